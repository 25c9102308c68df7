// Objects of the platform layer that live for the whole process: built on
// first use, never destroyed and never taken from the program's heaps
// (OSLasting). A heap's own lock can be contended in lockstep, and its
// contended path takes the clock lock: building the clock's lock or condition
// from a heap could then wait for itself.
#pragma once

#include "platform/os/OSLasting.h"

namespace OSDetail
{
// One object per Tag.
template <typename T, typename Tag> T& Lasting()
{
    static OSLasting<T> s_Object;
    return *s_Object;
}
} // namespace OSDetail

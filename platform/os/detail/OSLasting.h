// Objects of the platform layer that live for the whole process: built on
// first use in static storage, never destroyed (threads may still use them
// while the process exits), and never taken from the program's heaps. A heap's
// own lock can be contended in lockstep, and its contended path takes the
// clock lock: building the clock's lock or condition from a heap could then
// wait for itself.
#pragma once

#include <new>

namespace OSDetail
{
// One object per Tag.
template <typename T, typename Tag> T& Lasting()
{
    alignas(T) static unsigned char s_Storage[sizeof(T)];
    static T* const s_pObject = new (s_Storage) T();
    return *s_pObject;
}
} // namespace OSDetail

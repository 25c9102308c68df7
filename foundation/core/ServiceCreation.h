// Creation of the program's services: each is allocated from the global heap
// under its allocation name (global operator new with a name), and the creation
// is recorded on the host trace's "services" channel, so the order of start-up
// can be checked from outside. Services are created once and never destroyed.
// A service the heap cannot hold stops the program with one line naming its
// allocation (the halt status), before anything is built on the missing block.
#pragma once

#include <new>
#include <utility>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalOperators.h"
#include "platform/os/OS.h"

template <typename T, typename... Args> T* CreateService(const char* allocationName, Args&&... args)
{
    Trace::Line(Trace::kServices, "create %s", allocationName);
    void* block = NewNamedBlock(sizeof(T), allocationName);
    if (!block)
    {
        OSPanic("CreateService", __LINE__, "no room for service \"%s\" (%u bytes)", allocationName,
                static_cast<unsigned>(sizeof(T)));
    }
    return ::new (block) T(std::forward<Args>(args)...);
}

// A start-up step that creates nothing under a name of its own (an object that
// exists already, or one made inside another service).
inline void TraceServiceStep(const char* what)
{
    Trace::Line(Trace::kServices, "%s (no allocation name)", what);
}

// Creation of the program's services: each is allocated from the global heap
// under its allocation name (global operator new with a name), and the creation
// is recorded on the host trace's "services" channel, so the order of start-up
// can be checked from outside. Services are created once and never destroyed.
#pragma once

#include <utility>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalOperators.h"

template <typename T, typename... Args> T* CreateService(const char* allocationName, Args&&... args)
{
    Trace::Line(Trace::kServices, "create %s", allocationName);
    return new (allocationName) T(std::forward<Args>(args)...);
}

// A start-up step that creates nothing under a name of its own (an object that
// exists already, or one made inside another service).
inline void TraceServiceStep(const char* what)
{
    Trace::Line(Trace::kServices, "%s (no allocation name)", what);
}

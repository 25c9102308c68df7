// The mark-and-sweep collector of the collected values.
//
// A collection marks every collected value reachable from a root (a value
// with a non-zero collector root count, and what the runtime's global holders
// report), then deletes the rest, breaking the reference cycles that counting
// cannot. It runs only on request at the end of an update, never inside a
// script. The mark uses an explicit stack (kept between collections, grown on
// demand); when it cannot grow, the pools are walked again until a walk marks
// nothing new, so marking never depends on the host stack's depth.
#pragma once

#include "platform/os/OSTypes.h"

class KyvValue;

class KyvGC
{
public:
    static void Initialize();
    static void CleanUnreachable();
    static void CleanAll();
    // Frees the mark stack (update shutdown).
    static void Shutdown();

    // Reports the references of the runtime's global holders (movie targets,
    // extension registry) through the current hook; set by the runtime.
    static void (*spfnRegisterGlobalReferences)();

    // Collections run so far, and mark-stack fall-back walks (tests).
    static u32 snCollections;
    static u32 snFallbackWalks;
    // Mark-stack capacity limit in entries (tests shrink it); 0 = no limit.
    static u32 snMarkStackLimit;
};

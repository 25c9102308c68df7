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
    // Redirects the references to pValue (a clip becoming a zombie) to
    // pNewObj, or to the undefined value / empty clip when there is none.
    static void ReplaceReferences(KyvValue* pValue, KyvValue* pNewObj, KyvValue** pAllocatedValues,
                                  long nItemsInArray);
    // Cuts every reference, from the listed values and the global holders, to
    // values carrying the collector mark.
    static void RemoveReferences(KyvValue** pAllocatedValues, long nItemsInArray);
    // The same over every live collected value.
    static void RemoveReferencesFromLiveValues();

    // Lets the current simulation target's animation target report its clip
    // references through the current hook; set by the movie targets.
    static void (*spfnReportTargetClipReferences)();
    // 1: ReplaceReferences uses the caller's array when one is given.
    static int snUseNewWay;

    // Reports the references of the runtime's global holders (movie targets,
    // extension registry) through the current hook; set by the runtime.
    static void (*spfnRegisterGlobalReferences)();

    // Collections run so far, and mark-stack fall-back walks (tests).
    static u32 snCollections;
    static u32 snFallbackWalks;
    // Mark-stack capacity limit in entries (tests shrink it); 0 = no limit.
    static u32 snMarkStackLimit;
};

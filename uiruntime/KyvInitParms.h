// Start-up sizes of the UI movie runtime, and the limits this host adds.
//
// The constructor fills the defaults; the host may change fields before
// passing the record to KyvInitialize, which copies it (gKyvInitParms).
#pragma once

#include "platform/os/OSTypes.h"

struct KyvInitParmsT
{
    s32 iButtonSetSize = 512;
    s32 iInputSetSize = 512;
    s32 iListenerSetSize = 64;
    s32 iActionPoolSize = 256;
    s32 iMaxIntervalFunctions = 64;
    s32 iMaxButtonInstances = 256;
    s32 iMaxNewMovieClipsPerFrame = 384;
    s32 iMaxQueuedInputs = 64;
    s32 iStackSize = 384;
    s32 iCallStackDepth = 32;
    s32 iDeferedVectorSize = 256;
    s32 iStringPoolSize = 1024;
    s32 iRegArraySize = 128;
    s32 iLookupArraySize = 1024;
    s32 iZombieVectorSize = 8;
    bool bDefaultMouseWheelFlag = false;
    bool bPrintZombieDump = false;
    bool bCustomControlUseZid = false;
    bool bKyvDebuggerEnabled = false;
    bool bUseNewClassInitOrder = false;
    bool bSkipTraceBytecodes = false;
};

// The per-target copy of the sizes a movie target needs.
struct KyvTargetInitParams
{
    s32 iMaxIntervalFunctions = 64;
    s32 iMaxQueuedInputs = 64;
    s32 iListenerSetSize = 64;
    s32 iInputSetSize = 512;
    s32 iButtonSetSize = 512;
    s32 iActionPoolSize = 256;

    void CopyFrom(const KyvInitParmsT& parms)
    {
        iMaxIntervalFunctions = parms.iMaxIntervalFunctions;
        iMaxQueuedInputs = parms.iMaxQueuedInputs;
        iListenerSetSize = parms.iListenerSetSize;
        iInputSetSize = parms.iInputSetSize;
        iButtonSetSize = parms.iButtonSetSize;
        iActionPoolSize = parms.iActionPoolSize;
    }
};

// Limits of this host that the start-up record does not carry. Each guards a
// resource that scripts or data could otherwise grow without end; reaching
// one is reported once on the "uiruntime" trace channel and the excess is
// refused.
struct KyvHostLimits
{
    // Longest text a string can hold (its lengths are 16-bit).
    static constexpr u32 kMaxStringLength = 65535;
    // Frames one KyvUpdate steps at most; the rest of a long delta is dropped.
    static constexpr u32 kMaxFramesPerUpdate = 1000;
    // Links followed along a __proto__ chain before the walk gives up.
    static constexpr u32 kMaxProtoChain = 256;
    // A member table stops doubling at this many slots; further keys that find
    // no room in their window go to the table's overflow list.
    static constexpr s32 kMaxHashSlots = 65536;
    // Instructions the scripts of one movie may run in one frame step; past it
    // the running script aborts and the movie's later scripts of the step are
    // skipped. String and array work counts by what it touches
    // (KyvScriptBudget.h).
    static constexpr u32 kInstructionsPerStep = 10'000'000;
    // Instructions one call by name from the host may run, counted alike.
    static constexpr u32 kInstructionsPerHostCall = 10'000'000;
    // Elements an array may hold.
    static constexpr s32 kMaxArrayLength = 1 << 20;
    // Clips nested below a level: a placement deeper is refused, which bounds
    // every recursive walk of the display tree.
    static constexpr u32 kMaxClipNesting = 64;
    // Display instances (clips of every kind) alive at once in the runtime:
    // a placement or a new clip past it is refused.
    static constexpr u32 kMaxDisplayInstances = 4096;
};

// The copy taken by KyvUpdateInitialize.
extern KyvInitParmsT gKyvInitParms;

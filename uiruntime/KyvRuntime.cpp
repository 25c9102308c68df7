/*
 * Starts, steps, draws and shuts down the UI runtime, and lets the host call script functions by
 * name. The pools come first, through KyvAllocatorInitialize; the update and render halves then
 * start separately and share a common part, set up by the first to start and torn down by the last
 * to stop. In each frame KyvUpdate turns elapsed time into whole movie frames through KyvTick, and
 * KyvRender walks the levels of the render target. The state is global, and the three initialised
 * flags decide which calls have any effect.
 */
#include "uiruntime/KyvRuntime.h"

#include <cstdio>
#include <new>

#include "foundation/core/Trace.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipMethods.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvRand.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvValueInit.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvFiltersMovie.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/Render/KyvRenderWalk.h"
#include "uiruntime/Render/KyvRenderingContext.h"
#include "uiruntime/SDK/KyvExtObject.h"
#include "uiruntime/String/StringPool.h"
#include "uiruntime/detail/KyvActionHandlers.h"

KyvUserFunctions gKyvFuncs = {};
KyvInitParmsT gKyvInitParms;
bool gbUpdateInitialized = false;
bool gbRenderInitialized = false;
bool gbCommonInitialized = false;
// Runs in movie time: each stepped frame adds the root movie's frame time, and an update without a
// root movie adds 1.
u32 gnCurTick = 0;
// Set by KyvPartialGarbageCollection and consumed at the end of the next KyvUpdate, so a request
// never collects in the middle of a frame.
bool gbGarbageCollectThisFrame = false;
bool gbBackgroundColorSet = false;
u32 gKyvOptFlags = 0;
JxStringC gstrTempString;
KyvTarget* gpDefaultTarget = nullptr;
// Simulation and rendering each have a current target. Initialisation points both at the default
// one, or leaves both null when no default target is asked for.
KyvTarget* gpCurrentTargetSim = nullptr;
KyvTarget* gpCurrentTargetRender = nullptr;
// Handles waiting to be given back to the host. They are drained at the start of KyvRender and
// once more in KyvRenderShutdown.
KyvSafeQueueFixed sFreeTextureQueue;
KyvSafeQueueFixed sFreeCustomCtrlQueue;
bool bDefaultMouseWheel = false;
bool bPrintZombieReferences = false;

namespace
{
char s_szInitError[160] = "";

// Answers false so that callers can return it directly. fmt must contain exactly one %s, and a
// message longer than the buffer is cut.
bool Fail(const char* fmt, const char* what)
{
    std::snprintf(s_szInitError, sizeof s_szInitError, fmt, what);
    Trace::Line(Trace::kUiRuntime, "%s", s_szInitError);
    return false;
}

// Stands in for pfnMemFreeSize when the host gives none; the size is simply dropped.
void PassThroughFreeSize(void* block, u32)
{
    if (gKyvFuncs.pfnMemFree)
        gKyvFuncs.pfnMemFree(block);
}

// The callbacks the runtime calls without testing them.
const char* MissingCallback()
{
    struct Slot
    {
        const void* fn;
        const char* name;
    };
    // The first empty slot in this order is the one reported, so a host missing several callbacks
    // learns of them one start at a time.
    const Slot slots[] = {
        {reinterpret_cast<const void*>(gKyvFuncs.pfnMemAlloc), "pfnMemAlloc"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnMemFree), "pfnMemFree"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnLoadAnimation), "pfnLoadAnimation"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnFreeAnimation), "pfnFreeAnimation"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnFreeConstantTable), "pfnFreeConstantTable"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnLoadSound), "pfnLoadSound"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnFreeSound), "pfnFreeSound"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnBindTexture), "pfnBindTexture"},
        {reinterpret_cast<const void*>(gKyvFuncs.pfnLoadRenderingUnit), "pfnLoadRenderingUnit"},
    };
    for (const Slot& s : slots)
        if (!s.fn)
            return s.name;
    return nullptr;
}

void FreeTexture(void* item)
{
    // The queue stores the handle itself in the pointer, so the item is converted back and never
    // dereferenced.
    gKyvFuncs.pfnFreeTexture(static_cast<KyvHandle>(reinterpret_cast<std::uintptr_t>(item)));
}

void DestroyCustomControl(void* item)
{
    gKyvFuncs.pfnDestroyCustomControlZid(static_cast<KyvHandle>(reinterpret_cast<std::uintptr_t>(item)));
}

void DrainFreeQueues()
{
    // A queue whose callback the host left null is skipped, and its items stay queued.
    if (gKyvFuncs.pfnDestroyCustomControlZid)
        sFreeCustomCtrlQueue.DequeueAndFreeAll(DestroyCustomControl);
    if (gKyvFuncs.pfnFreeTexture)
        sFreeTextureQueue.DequeueAndFreeAll(FreeTexture);
}
} // namespace

KyvTarget* GetTargetSim()
{
    return gpCurrentTargetSim;
}
KyvTarget* GetTarget()
{
    return gpDefaultTarget;
}
KyvTarget* GetTargetRender()
{
    return gpCurrentTargetRender;
}

const char* KyvGetInitializeError()
{
    return s_szInitError;
}

bool KyvAllocatorInitialize(u32 nGCMainPoolSize, u32 nGCOverflowPoolSize, u32 nNonGCMainPoolSize,
                            u32 nNonGCOverflowPoolSize)
{
    s_szInitError[0] = 0;
    // Unlike the later initialisers, a second call fails here, because the sizes asked for could
    // not be applied to existing pools.
    if (gpNonGCPoolManager || gpGCPoolManager)
        return Fail("KyvAllocatorInitialize: the pools %s", "exist already");
    if (!gKyvFuncs.pfnMemAlloc || !gKyvFuncs.pfnMemFree)
        return Fail("KyvAllocatorInitialize: %s is null",
                    gKyvFuncs.pfnMemAlloc ? "pfnMemFree" : "pfnMemAlloc");
    gpNonGCPoolManager =
        new HULVA_PoolManager(nNonGCMainPoolSize, nNonGCOverflowPoolSize, 4, 256, 0, false, 0, true);
    gpGCPoolManager = new KyvValueGC_PoolManager(nGCMainPoolSize, nGCOverflowPoolSize);
    if (!gpNonGCPoolManager || !gpNonGCPoolManager->IsValid() || !gpGCPoolManager ||
        !gpGCPoolManager->IsValid())
    {
        // Copes with one pool missing or invalid, since deleting a null pointer does nothing.
        KyvAllocatorShutdown();
        return Fail("KyvAllocatorInitialize: the host gave %s", "no memory for the pools");
    }
    return true;
}

void KyvAllocatorShutdown()
{
    // Belongs after KyvShutdown: the render shutdown still hands its rendering context back
    // through KyvNonGCFree.
    delete gpGCPoolManager;
    gpGCPoolManager = nullptr;
    delete gpNonGCPoolManager;
    gpNonGCPoolManager = nullptr;
}

bool KyvInitialize(const KyvInitParmsT* pParms, bool bCreateDefaultTarget)
{
    if (!KyvUpdateInitialize(pParms, bCreateDefaultTarget))
        return false;
    if (!KyvRenderInitialize())
    {
        // Both halves are up or neither is. The render error text survives this, because the
        // shutdown does not touch it.
        KyvUpdateShutdown(1);
        return false;
    }
    return true;
}

bool KyvUpdateInitialize(const KyvInitParmsT* pParms, bool bCreateDefaultTarget)
{
    s_szInitError[0] = 0;
    // Already running counts as success, and the new parameters are ignored.
    if (gbUpdateInitialized)
        return true;
    if (!gpNonGCPoolManager || !gpGCPoolManager)
        return Fail("KyvUpdateInitialize: %s", "no pools (KyvAllocatorInitialize first)");
    // Tested before anything is changed, so this failure leaves nothing to undo.
    if (const char* missing = MissingCallback())
        return Fail("KyvUpdateInitialize: the host callback %s is null", missing);
    gKyvInitParms = pParms ? *pParms : KyvInitParmsT();
    KyvHighwaterMemoryMetricsImpl::Initialize(gKyvInitParms);
    KyvMovieClipLoader::Initialize(gKyvInitParms);
    gstrTempString.Validate();
    bDefaultMouseWheel = gKyvInitParms.bDefaultMouseWheelFlag;
    bPrintZombieReferences = gKyvInitParms.bPrintZombieDump;
    // Filled in before KyvCommonInitialize hands the callback table to MemInitialize.
    if (!gKyvFuncs.pfnMemFreeSize)
        gKyvFuncs.pfnMemFreeSize = PassThroughFreeSize;
    KyvResetRand(); // every start draws the same sequence
    KyvGC::Initialize();
    KyvGC::spfnRegisterGlobalReferences = KyvRegisterGlobalReferences;
    gKyvInterpreterView.pfnAnimationAtLevel = _KyvGetAnimationAtLevel;
    // The common part may exist already if the render half was started first. On failure nothing
    // needs unwinding here, as KyvCommonInitialize cleans up after itself.
    if (!gbCommonInitialized && !KyvCommonInitialize(&gKyvInitParms))
        return Fail("KyvUpdateInitialize: %s", "no memory for the string pool or the deferred vector");
    // From here a failure unwinds through the update shutdown.
    gbUpdateInitialized = true;
    // A size of 0 or less means no zombie vector at all, which is not a failure.
    if (gKyvInitParms.iZombieVectorSize > 0 &&
        !(gpZombieVector = KyvValueVector::Create(gKyvInitParms.iZombieVectorSize)))
    {
        KyvUpdateShutdown(1);
        return Fail("KyvUpdateInitialize: %s", "no memory for the zombie vector");
    }
    if (!KyvValueInitialize() || !KyvInstallGlobalFunctions())
    {
        KyvUpdateShutdown(1);
        return Fail("KyvUpdateInitialize: %s", "no memory for the runtime's values");
    }
    if (!gKyvActionInterpreter.initialize(gKyvInitParms))
    {
        KyvUpdateShutdown(1);
        return Fail("KyvUpdateInitialize: %s", "no memory for the interpreter's stacks");
    }
    gpDefaultTarget = nullptr;
    gpCurrentTargetSim = nullptr;
    gpCurrentTargetRender = nullptr;
    gbBackgroundColorSet = false;
    if (!KyvDisplayLists::SetupStaticData(gKyvInitParms.iMaxNewMovieClipsPerFrame) ||
        !KyvAnimationTarget::SetupStaticData(gKyvInitParms))
    {
        KyvUpdateShutdown(1);
        return Fail("KyvUpdateInitialize: %s",
                    "no memory for the new-clip, delayed-release and button instance lists");
    }
    // Set before a target is created, so that script work started by the built-in movie already
    // finds a runner.
    gpKyvScriptRunner = KyvQueueingScriptRunner();
    if (bCreateDefaultTarget)
    {
        // The default target, with the built-in filters movie on level 24.
        gpDefaultTarget = new (std::nothrow) KyvTarget();
        // Both current targets are set before the test; if the allocation failed they are null,
        // and KyvUpdateShutdown skips its target part.
        gpCurrentTargetSim = gpDefaultTarget;
        gpCurrentTargetRender = gpDefaultTarget;
        if (!gpDefaultTarget || !gpDefaultTarget->Pool().Initialize(gKyvInitParms))
        {
            KyvUpdateShutdown(1);
            return Fail("KyvUpdateInitialize: %s", "no memory for the action queue or the interval timers");
        }
        // Published only once the pool is initialised, because the timers, the action run and the
        // collector's global references go through this pointer whenever it is not null.
        gpKyvAnimationTarget = &gpDefaultTarget->Pool();
        if (!KyvPreloadFilterKYVFile(gpDefaultTarget))
        {
            KyvUpdateShutdown(1);
            return Fail("KyvUpdateInitialize: %s", "no memory for the default target's built-in movie");
        }
    }
    return true;
}

bool KyvRenderInitialize()
{
    if (gbRenderInitialized)
        return true;
    if (!gbCommonInitialized && !KyvCommonInitialize(&gKyvInitParms))
        return Fail("KyvRenderInitialize: %s", "no memory for the common part");
    // Set before the allocations, because KyvRenderShutdown returns at once without it and the
    // failures below rely on that call to clean up.
    gbRenderInitialized = true;
    // The context is allocated only if the clip stack succeeded, so the single null test below
    // covers both failures.
    void* context = KyvMath::ClipStackInit(128) ? KyvNonGCAlloc(sizeof(KyvRenderingContext)) : nullptr;
    // Built in place in pool memory, so it must be ended by an explicit destructor call and
    // KyvNonGCFree with the same size, as KyvRenderShutdown does, and not by delete.
    if (context)
        gpRenderingContext = new (context) KyvRenderingContext();
    if (!gpRenderingContext)
    {
        KyvRenderShutdown();
        return Fail("KyvRenderInitialize: %s", "no memory for the clip stack or the rendering context");
    }
    using M = KyvHighwaterMemoryMetrics;
    if (!sFreeTextureQueue.Initialize(1024, nullptr,
                                      KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_FREETEXTURES)) ||
        !sFreeCustomCtrlQueue.Initialize(512, nullptr,
                                         KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_FREECUSTCTRLS)))
    {
        KyvRenderShutdown();
        return Fail("KyvRenderInitialize: %s", "no memory for the free queues");
    }
    return true;
}

bool KyvCommonInitialize(const KyvInitParmsT* pParms)
{
    const KyvInitParmsT& parms = pParms ? *pParms : gKyvInitParms;
    MemInitialize(&gKyvFuncs);
    if (!StringPool::Initialize(parms.iStringPoolSize))
        return false;
    gpValuesToRelease = KyvValueVector::Create(parms.iDeferedVectorSize);
    if (!gpValuesToRelease)
    {
        // Undone by hand, since gbCommonInitialized is not set yet and KyvCommonShutdown would do
        // nothing.
        StringPool::Teardown();
        return false;
    }
    gbCommonInitialized = true;
    return true;
}

void KyvShutdown(int bQuiet)
{
    // The render half is still marked as running during this call, so the common part survives it;
    // KyvRenderShutdown then finds the update half gone and tears the common part down.
    KyvUpdateShutdown(bQuiet);
    KyvRenderShutdown();
    gbCommonInitialized = false;
}

void KyvUpdateShutdown(int bQuiet)
{
    if (!gbUpdateInitialized)
        return;
    // Makes the call-by-name functions return at once, so a host callback during the shutdown
    // cannot start a script.
    gKyvActionInterpreter.bShutDown = true;
    // Cleared before the work starts, so a nested shutdown returns at once and the update and
    // input entry points are already closed.
    gbUpdateInitialized = false;
    // Only the runtime's own runners are removed; one installed by the host stays in place.
    if (gpKyvScriptRunner == KyvFrameScriptRunner() || gpKyvScriptRunner == KyvQueueingScriptRunner())
        gpKyvScriptRunner = nullptr;
    // Targets first: their clips go and their files hand their images back,
    // releasing values.
    if (gpDefaultTarget)
    {
        // The host may have switched the current targets, so they are pointed back at the default
        // one for code that asks for the current target while clips go away.
        gpCurrentTargetSim = gpDefaultTarget;
        gpCurrentTargetRender = gpDefaultTarget;
        gpDefaultTarget->Shutdown();
        gpDefaultTarget->Pool().Shutdown();
    }
    gpKyvAnimationTarget = nullptr;
    delete gpDefaultTarget;
    gpDefaultTarget = nullptr;
    gpCurrentTargetSim = nullptr;
    gpCurrentTargetRender = nullptr;
    KyvDisplayLists::CleanupStaticData();
    KyvAnimationTarget::CleanupStaticData();
    // Shared method objects are released while the value system still works, which means before
    // KyvValueShutdown.
    KyvCleanClipMethods();
    KyvString::CleanNativeFunctions();
    KyvArray::CleanNativeFunctions();
    KyvCleanBuiltInNativeFunctions();
    KyvReleaseGlobalFunctions();
    KyvValueShutdown(bQuiet);
    KyvUpdateZombieVector(true);
    KyvGC::CleanAll();
    gpUndefinedCIH = nullptr;
    // The steps above can queue further releases, so the deferred vector is emptied after them.
    KyvReleaseDeferredValues();
    if (gpZombieVector)
    {
        KyvValueVector::Destroy(gpZombieVector);
        gpZombieVector = nullptr;
    }
    gKyvActionInterpreter.shutdown();
    KyvGC::Shutdown();
    // With the render half still up, the common part is left for KyvRenderShutdown to tear down.
    if (!gbRenderInitialized)
        KyvCommonShutdown();
}

void KyvRenderShutdown()
{
    if (!gbRenderInitialized)
        return;
    gbRenderInitialized = false;
    KyvMath::ClipStackShutdown();
    if (gpRenderingContext)
    {
        gpRenderingContext->~KyvRenderingContext();
        KyvNonGCFree(gpRenderingContext, sizeof(KyvRenderingContext));
        gpRenderingContext = nullptr;
    }
    // Handles still queued must reach the host before the queues are taken down, or it would never
    // learn that they are free.
    DrainFreeQueues();
    sFreeTextureQueue.Uninitialize();
    sFreeCustomCtrlQueue.Uninitialize();
    // The mirror of the test in KyvUpdateShutdown: the half that stops last tears the common part
    // down.
    if (!gbUpdateInitialized)
        KyvCommonShutdown();
}

void KyvCommonShutdown()
{
    if (!gbCommonInitialized)
        return;
    gbRenderInitialized = false;
    gpDefaultTarget = nullptr;
    gpCurrentTargetSim = nullptr;
    gpCurrentTargetRender = nullptr;
    KyvValueShutdownRemaining();
    gstrTempString.Clear();
    StringPool::Teardown();
    if (gpValuesToRelease)
    {
        // The vector's entries are released before the vector itself is destroyed.
        gpValuesToRelease->ReleaseValues();
        KyvValueVector::Destroy(gpValuesToRelease);
        gpValuesToRelease = nullptr;
    }
    KyvInteger::ClearPool();
    KyvFloat::ClearPool();
    StringPool::ClearTemporaryPool();
    MemUninitialize();
    gbCommonInitialized = false;
}

namespace
{
// Whether the first level still shows a movie after a stepped frame; a false
// answer is remembered, so no leftover is stored.
struct RootWatch
{
    KyvTarget* target;
    bool bLost = false;
    static bool Ask(void* c)
    {
        RootWatch* w = static_cast<RootWatch*>(c);
        w->bLost = !w->target->RootMovie();
        return !w->bLost;
    }
};
} // namespace

void KyvUpdate(unsigned int nDeltaTime, KyvAnimLevelE eAnimLevels)
{
    if (!gbUpdateInitialized)
        return;
    KyvTarget* target = GetTargetSim();
    // No file goes away during the update.
    KyvFilePtr held[KyvLoader::kMaxFiles];
    if (target)
        target->GetLoader()->GetFileVector(held, static_cast<int>(KyvLoader::kMaxFiles));
    KyvCIH* root = target ? target->RootMovie() : nullptr;
    if (root)
    {
        // KyvTick works on a copy of the leftover time, because a stepped frame may unload the
        // root movie and a pointer into it would then dangle.
        KyvMovieClock clock{KyvTarget::FrameTimeOf(root), root->AnimationInst()->mnLeftoverTime};
        RootWatch watch{target};
        KyvTick(nDeltaTime, eAnimLevels, clock, RootWatch::Ask, &watch);
        // The leftover goes to whichever movie is on the first level now, which may have replaced
        // the one the update began with.
        if (!watch.bLost)
            if (KyvCIH* now = target->RootMovie())
                now->AnimationInst()->mnLeftoverTime = clock.mnLeftoverTime;
    }
    else
    {
        // No movie on the first level: loads proceed, the clock moves by one
        // and the frame's input is dropped.
        gKyvActionInterpreter.NewStep();
        if (target)
            target->Pool().DropInputs();
        KyvLinkerUpdate();
        gnCurTick += 1;
    }
    // Runs after the stepped frames, with or without a root movie, so values deferred by scripts
    // last until the update's work is done.
    KyvReleaseDeferredValues();
    if (gbGarbageCollectThisFrame)
    {
        KyvGC::CleanUnreachable();
        gbGarbageCollectThisFrame = false;
    }
}

void KyvRender(unsigned long, KyvAnimLevelE eAnimLevels)
{
    // Reset even when nothing can be drawn, since it comes before the early return.
    KyvRenderItem::suCurrentRenderAnimLevel = 0;
    // Nothing to draw without a render target.
    if (!gbRenderInitialized || !gpCurrentTargetRender || !gpRenderingContext)
        return;
    // Queued textures and controls go back to the host before this frame's drawing starts. Without
    // a render target this point is not reached, so they wait.
    DrainFreeQueues();
    KyvFilePtr held[KyvLoader::kMaxFiles];
    gpCurrentTargetRender->GetLoader()->GetFileVector(held, static_cast<int>(KyvLoader::kMaxFiles));
    gpRenderingContext->NewFrame();
    KyvMath::ClipStackNewFrame();
    // If the unit entry cannot be pushed, nothing is drawn and there is nothing to pop.
    if (KyvMath::ClipStackPushUnit())
    {
        KyvDecoupleTreeTraversal(gpCurrentTargetRender->FirstLevel(), 0, gpRenderingContext,
                                 KyvMaskRenderOperation_None, 0, eAnimLevels, true);
        KyvMath::ClipStackPop();
    }
}

void KyvAddToInputQueue(KyvInputType eInput, KyvInputState eState, KyvInputController eController)
{
    // Queued on the simulation target's animation target; ignored without one.
    if (!gbUpdateInitialized || !gpCurrentTargetSim)
        return;
    gpCurrentTargetSim->Pool().AddInput(eInput, eState, eController);
}

void KyvDropQueuedInputs()
{
    if (gbUpdateInitialized && gpCurrentTargetSim)
        gpCurrentTargetSim->Pool().DropInputs();
}

void KyvSetMousePosition(int nX, int nY)
{
    if (!gbUpdateInitialized || !gpCurrentTargetSim)
        return;
    gpCurrentTargetSim->Pool().AddInput(static_cast<long>(nX), static_cast<long>(nY));
}

void KyvAddAnalogInput(const KyvAnalogStickInfo& info)
{
    if (!gbUpdateInitialized || !gpCurrentTargetSim)
        return;
    gpCurrentTargetSim->Pool().AddAnalogInput(info);
}

void KyvPartialGarbageCollection()
{
    gbGarbageCollectThisFrame = true;
}

void KyvRegisterGlobalReferences()
{
    // KyvUpdateInitialize gives this function to the collector as its hook for global references.
    if (gpKyvAnimationTarget)
        gpKyvAnimationTarget->RegisterReferences();
}

KyvValue* _KyvGetAnimationAtLevel(long nLevel)
{
    KyvTarget* target = GetTargetSim();
    return target ? target->GetAnimationAtLevel(nLevel) : nullptr;
}

// Steps whole frames and keeps the remainder. With a frame time of 33, a leftover of 10 and a
// delta of 60, t starts at 70, two frames are stepped and 4 is left for the next update. The
// return value is the number of frames stepped.
u32 KyvTick(unsigned int nDeltaTime, KyvAnimLevelE eAnimLevels, KyvMovieClock& root,
            bool (*pfnRootIsMovie)(void* context), void* context)
{
    const u32 frame = root.nMillisecondsPerFrame;
    // Without this test the loop would never end, as taking 0 from t changes nothing. The leftover
    // stays as it was and the clip pass is skipped.
    if (frame == 0)
    {
        KyvReportLimitOnce(KyvLimit_FrameTimeZero, "a root movie with a frame time of 0 steps no frames");
        return 0;
    }
    u32 t = nDeltaTime + root.mnLeftoverTime;
    u32 frames = 0;
    while (t >= frame)
    {
        if (frames == KyvHostLimits::kMaxFramesPerUpdate)
        {
            KyvReportLimitOnce(KyvLimit_FramesDropped,
                               "an update of %u ms stepped %u frames; the rest was dropped", nDeltaTime,
                               frames);
            // Whole frames are dropped but the part frame is kept: with 33 per frame and 100 left,
            // t becomes 1. This keeps a long stall from making every later update catch up.
            t %= frame;
            break;
        }
        // The order within a frame matters. Timers and level ticks come before the queued actions,
        // so scripts they queue run in the same frame; input is handled after those scripts, and
        // loads advance last.
        gKyvActionInterpreter.NewStep();
        KyvTickIntervalTimers(frame);
        KyvTickLevels(eAnimLevels);
        KyvRunQueuedActions();
        KyvProcessQueuedInputs();
        KyvLinkerUpdate();
        gnCurTick += frame;
        t -= frame;
        ++frames;
        // The frame that lost the root is already counted. Returning here leaves
        // root.mnLeftoverTime alone and skips the clip pass.
        if (pfnRootIsMovie && !pfnRootIsMovie(context))
            return frames;
    }
    // t is below one frame here, whether the loop ran out or the limit cut it short.
    root.mnLeftoverTime = t;
    KyvProcessClipPass(eAnimLevels);
    return frames;
}

void KyvTickIntervalTimers(u32 nMilliseconds)
{
    if (gpKyvAnimationTarget)
        gpKyvAnimationTarget->TickIntervalTimers(static_cast<long>(nMilliseconds));
}
void KyvTickLevels(KyvAnimLevelE eAnimLevels)
{
    if (KyvTarget* target = GetTargetSim())
        target->LevelList().tick(eAnimLevels, true);
}
void KyvRunQueuedActions()
{
    KyvRunQueuedFrameScripts(); // streams queued while no queue existed
    if (gpKyvAnimationTarget)
        gpKyvAnimationTarget->RunActions();
    // Clips the batch made get their first tick; removed ones still held go.
    KyvDisplayLists::TickNewInsts();
    KyvDisplayLists::CleanRemList();
}
void KyvProcessQueuedInputs()
{
    if (!gpCurrentTargetSim)
        return;
    gpCurrentTargetSim->Pool().ProcessInputs();
}
void KyvLinkerUpdate()
{
    if (gpCurrentTargetSim)
        gpCurrentTargetSim->GetLinker()->Update();
}

void KyvLoadAnimation(const char* szBaseName, const char* szTarget)
{
    KyvLoadAnimation(GetTargetSim(), szBaseName, szTarget);
}

void KyvReleaseUnloadedAnimation(KyvHandle userData)
{
    KyvTarget* target = GetTargetSim();
    // A handle of 0 stands for no animation and is ignored.
    if (target && userData != 0)
        static_cast<void>(target->GetLinker()->ReleaseUnloadedLevels(userData));
}

void KyvProcessClipPass(KyvAnimLevelE eAnimLevels)
{
    KyvAnimationTarget::ClearBIL();
    if (gpCurrentTargetSim)
        KyvCIH::ProcessLevels(gpCurrentTargetSim->FirstLevel(), eAnimLevels);
}

// Calls by name --------------------------------------------------------------

namespace
{
// Further arguments are dropped without an error, both when reading a variable list and when
// pushing.
constexpr int kMaxCallArguments = 34;

void WriteResult(char* out, u32 size, const char* text)
{
    if (!out || size == 0)
        return;
    u32 i = 0;
    // Leaves room for the terminator, so a longer text is cut: "hello" into a buffer of 4 gives
    // "hel". A null text writes an empty string.
    for (; text && text[i] && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = 0;
}

// Runs fn on self with the arguments already pushed; the result's text goes to
// the buffer.
void CallAndRead(KyvValue* self, KyvValue* fn, int n, char* out, u32 size, s32 base)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    in.callFunction(self, fn, n, nullptr, nullptr, false);
    // A stack no deeper than at entry means the call left no result, and reading the top would
    // then take a value belonging to an outer caller.
    if (in.Stopped() || in.stack.Depth() <= base)
    {
        WriteResult(out, size, "");
        return;
    }
    // The text is copied out before the pop, which may release the value.
    JxStringC text;
    in.stackAt(0)->toString(text);
    WriteResult(out, size, text.c_str());
    in.stackPop();
}

KyvValue* ThisFor(const char* szThisObject)
{
    // Without a name the call goes to the first level's movie, or to undefined when there is none.
    // A name is resolved as a variable path starting from that movie.
    KyvValue* level0 = _KyvGetAnimationAtLevel(0);
    if (!szThisObject)
        return level0 ? level0 : gpUndefinedValue;
    const JxStringC path(szThisObject);
    return getVariable(level0, nullptr, &path, 1, 1, 0);
}
} // namespace

void KyvCallFunctionSized(const char* szName, char* szReturnValue, u32 nReturnSize, const char* szThisObject,
                          int nNumParams, const char* const* aszParams)
{
    // Written first, so the early returns below leave an empty string and not old buffer contents.
    WriteResult(szReturnValue, nReturnSize, "");
    KyvActionInterpreter& in = gKyvActionInterpreter;
    if (!gbUpdateInitialized || !szName || in.bShutDown)
        return;
    if (nNumParams < 0)
        nNumParams = 0;
    if (nNumParams > kMaxCallArguments)
        nNumParams = kMaxCallArguments;
    KyvActionInterpreter::Entry e;
    in.BeginEntry(e, nullptr);
    KyvValue* self = ThisFor(szThisObject);
    // Held for the whole call, since making the arguments or running the function could otherwise
    // release the last reference to it.
    KyvHeld hold(self);
    // Pushed from last to first, which leaves argument 0 on top of the stack. A null array or
    // entry becomes an empty string, and the loop ends early if the interpreter stops.
    for (int i = nNumParams - 1; i >= 0 && !in.Stopped(); --i)
        in.PushNew(KyvString::Create(aszParams && aszParams[i] ? aszParams[i] : ""));
    if (!in.Stopped())
    {
        const JxStringC name(szName);
        KyvValue* fn = getVariable(self, nullptr, &name, 1, 1, 0);
        KyvHeld holdFn(fn);
        CallAndRead(self, fn, nNumParams, szReturnValue, nReturnSize, e.nStackBase);
    }
    // Reached on every path after BeginEntry, also when the interpreter stopped, so the two stay
    // paired.
    in.EndEntry(e);
}

void KyvCallFunctionV(const char* szName, char* szReturnValue, const char* szThisObject, int nNumParams,
                      va_list list)
{
    const char* params[kMaxCallArguments] = {};
    const int n = nNumParams < 0 ? 0 : (nNumParams > kMaxCallArguments ? kMaxCallArguments : nNumParams);
    // Reads no more than n entries from the list; the remaining slots stay null.
    for (int i = 0; i < n; ++i)
        params[i] = va_arg(list, const char*);
    // The size cannot be passed in by the caller, so szReturnValue must have room for
    // kKyvCallFunctionResultSize bytes unless it is null.
    KyvCallFunctionSized(szName, szReturnValue, kKyvCallFunctionResultSize, szThisObject, n, params);
}

void KyvCallFunction(const char* szName, char* szReturnValue, const char* szThisObject, int nNumParams, ...)
{
    va_list list;
    va_start(list, nNumParams);
    KyvCallFunctionV(szName, szReturnValue, szThisObject, nNumParams, list);
    va_end(list);
}

void KyvCallMemberFunctionV(const char* szName, char* szReturnValue, KyvValue* pThis, int nNumParams,
                            va_list list)
{
    WriteResult(szReturnValue, kKyvCallFunctionResultSize, "");
    KyvActionInterpreter& in = gKyvActionInterpreter;
    if (!gbUpdateInitialized || !szName || in.bShutDown)
        return;
    // The arguments are script values here, not texts, so they reach the function with their own
    // types. The list must really contain KyvValue pointers, as va_arg cannot check this.
    KyvValue* params[kMaxCallArguments] = {};
    const int n = nNumParams < 0 ? 0 : (nNumParams > kMaxCallArguments ? kMaxCallArguments : nNumParams);
    for (int i = 0; i < n; ++i)
        params[i] = va_arg(list, KyvValue*);
    KyvActionInterpreter::Entry e;
    in.BeginEntry(e, nullptr);
    // A null pThis falls back to the first level's movie, as a null object name does in
    // KyvCallFunctionSized.
    KyvValue* self = pThis ? pThis : ThisFor(nullptr);
    KyvHeld hold(self);
    // The same last-to-first order as for texts, but a null argument becomes undefined, not an
    // empty string.
    for (int i = n - 1; i >= 0 && !in.Stopped(); --i)
        in.stackPush(params[i] ? params[i] : gpUndefinedValue);
    if (!in.Stopped())
    {
        const JxStringC name(szName);
        KyvValue* fn = getVariable(self, nullptr, &name, 1, 1, 0);
        KyvHeld holdFn(fn);
        CallAndRead(self, fn, n, szReturnValue, kKyvCallFunctionResultSize, e.nStackBase);
    }
    in.EndEntry(e);
}

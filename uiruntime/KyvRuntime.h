// The outside face of the UI movie runtime.
//
// Calling order: fill gKyvFuncs -> KyvAllocatorInitialize -> adjust a
// KyvInitParmsT -> KyvInitialize -> KyvRegisterExtension for each native
// object -> each frame: input, KyvUpdate, KyvRender -> KyvShutdown ->
// KyvAllocatorShutdown. Everything runs on the host's thread; the runtime's
// locks are empty operations.
//
// Start-up answers false with a reason (KyvGetInitializeError) when the host
// gives no pools, a callback the runtime always calls is missing, or memory
// runs out; the runtime is then left shut down. Input and updates before
// start-up are ignored.
#pragma once

#include <cstdarg>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvInputTypes.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/String/JxStringC.h"

class KyvValue;
class KyvExtObject;
class KyvTarget;
class KyvSafeQueueFixed;

// Level selection: bit n selects level n.
enum KyvAnimLevelE : u32
{
    KyvAnimLevel_NONE = 0,
#define KYV_LEVEL(n) KyvAnimLevel_##n = 1u << n
    KYV_LEVEL(0),
    KYV_LEVEL(1),
    KYV_LEVEL(2),
    KYV_LEVEL(3),
    KYV_LEVEL(4),
    KYV_LEVEL(5),
    KYV_LEVEL(6),
    KYV_LEVEL(7),
    KYV_LEVEL(8),
    KYV_LEVEL(9),
    KYV_LEVEL(10),
    KYV_LEVEL(11),
    KYV_LEVEL(12),
    KYV_LEVEL(13),
    KYV_LEVEL(14),
    KYV_LEVEL(15),
    KYV_LEVEL(16),
    KYV_LEVEL(17),
    KYV_LEVEL(18),
    KYV_LEVEL(19),
    KYV_LEVEL(20),
    KYV_LEVEL(21),
    KYV_LEVEL(22),
    KYV_LEVEL(23),
    KYV_LEVEL(24),
    KYV_LEVEL(25),
    KYV_LEVEL(26),
    KYV_LEVEL(27),
    KYV_LEVEL(28),
    KYV_LEVEL(29),
    KYV_LEVEL(30),
    KYV_LEVEL(31),
#undef KYV_LEVEL
    KyvAnimLevel_ALL = 0xFFFFFFFFu,
};

// Runtime-wide state.
extern bool gbUpdateInitialized;
extern bool gbRenderInitialized;
extern bool gbCommonInitialized;
extern u32 gnCurTick;
extern bool gbGarbageCollectThisFrame;
extern bool gbBackgroundColorSet;
extern u32 gKyvOptFlags;
extern JxStringC gstrTempString;
extern KyvTarget* gpDefaultTarget;
extern KyvTarget* gpCurrentTargetSim;
extern KyvTarget* gpCurrentTargetRender;
extern KyvSafeQueueFixed sFreeTextureQueue;
extern KyvSafeQueueFixed sFreeCustomCtrlQueue;
extern bool bDefaultMouseWheel;
extern bool bPrintZombieReferences;

KyvTarget* GetTargetSim();
KyvTarget* GetTarget();
KyvTarget* GetTargetRender();

[[nodiscard]] bool KyvAllocatorInitialize(u32 nGCMainPoolSize, u32 nGCOverflowPoolSize,
                                          u32 nNonGCMainPoolSize, u32 nNonGCOverflowPoolSize);
void KyvAllocatorShutdown();

[[nodiscard]] bool KyvInitialize(const KyvInitParmsT* pParms, bool bCreateDefaultTarget);
[[nodiscard]] bool KyvUpdateInitialize(const KyvInitParmsT* pParms, bool bCreateDefaultTarget);
[[nodiscard]] bool KyvRenderInitialize();
[[nodiscard]] bool KyvCommonInitialize(const KyvInitParmsT* pParms);
// Why the last start-up failed ("" when it did not).
const char* KyvGetInitializeError();

void KyvShutdown(int bQuiet);
void KyvUpdateShutdown(int bQuiet);
void KyvRenderShutdown();
void KyvCommonShutdown();

void KyvUpdate(unsigned int nDeltaTime, KyvAnimLevelE eAnimLevels);
void KyvRender(unsigned long, KyvAnimLevelE eAnimLevels);
// Input for the next frame step, queued on the simulation target (ignored
// before start-up); a frame without a root movie drops its input.
void KyvAddToInputQueue(KyvInputType eInput, KyvInputState eState, KyvInputController eController);
// Empties the simulation target's input queue unrouted: input queued while the
// host plays no frames would otherwise act at its next frame.
void KyvDropQueuedInputs();
void KyvSetMousePosition(int nX, int nY);
void KyvAddAnalogInput(const KyvAnalogStickInfo& info);
void KyvPartialGarbageCollection();
void KyvRegisterGlobalReferences();
u32 KyvGetSizeOfKyvValue(const KyvValue* v);
float Kyv_atoff(const char* text);
s32 KyvGetMovieVersion();
extern s32 nMovieVersion;
bool KyvRegisterExtension(KyvExtObject* pExtObject);
void* KyvNonGCAllocSaveSize(unsigned long size);
void KyvNonGCFreeSavedSize(void* p);
KyvValue* _KyvGetAnimationAtLevel(long nLevel);
// Loads a movie (a trailing ".kyv" in any case dropped) into the simulation
// target's clip named szTarget (a level, "_level0"); clears the
// background-colour mark.
void KyvLoadAnimation(const char* szBaseName, const char* szTarget);
// Lets go of the movie the host loaded with that user data where the
// simulation target keeps it only for the level roots it was unloaded from
// (see KyvLinker::ReleaseUnloadedLevels): once nothing else holds it, its
// image goes back to the host (pfnFreeAnimation) and a later load of its name
// asks the host afresh. Nothing before start-up or for user data 0.
void KyvReleaseUnloadedAnimation(KyvHandle userData);

// The frame loop's clock of one root movie instance.
struct KyvMovieClock
{
    u32 nMillisecondsPerFrame = 0;
    u32 mnLeftoverTime = 0;
};

// The tick: steps whole frames of the root's frame time out of nDeltaTime plus
// the root's leftover, at most KyvHostLimits::kMaxFramesPerUpdate (whole
// frames beyond are dropped, reported once); a frame time of 0 steps nothing.
// pfnRootIsMovie is asked after each frame; when it answers false the loop
// ends and no leftover is stored. Answers the number of frames stepped.
u32 KyvTick(unsigned int nDeltaTime, KyvAnimLevelE eAnimLevels, KyvMovieClock& root,
            bool (*pfnRootIsMovie)(void* context), void* context);

// The steps of one frame, in order (filled by the display, input and loader
// parts of the runtime).
void KyvTickIntervalTimers(u32 nMilliseconds);
void KyvTickLevels(KyvAnimLevelE eAnimLevels);
void KyvRunQueuedActions();
void KyvProcessQueuedInputs();
void KyvLinkerUpdate();
// After the frames: button list cleared, then the per-clip pass.
void KyvProcessClipPass(KyvAnimLevelE eAnimLevels);

// Calls the function named szName on this (level 0's clip by default): the
// arguments are C strings; the result's text goes to szReturnValue, at most
// nReturnSize bytes with the terminator (nothing when null).
void KyvCallFunctionSized(const char* szName, char* szReturnValue, u32 nReturnSize, const char* szThisObject,
                          int nNumParams, const char* const* aszParams);
// The unsized forms write at most kKyvCallFunctionResultSize bytes.
inline constexpr u32 kKyvCallFunctionResultSize = 256;
void KyvCallFunction(const char* szName, char* szReturnValue, const char* szThisObject, int nNumParams, ...);
void KyvCallFunctionV(const char* szName, char* szReturnValue, const char* szThisObject, int nNumParams,
                      va_list list);
void KyvCallMemberFunctionV(const char* szName, char* szReturnValue, KyvValue* pThis, int nNumParams,
                            va_list list);

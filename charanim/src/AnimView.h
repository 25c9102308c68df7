// Animation views: what plays on one on-screen character.
//
// A view is initialised against a character (its flags, frame counters,
// instance-variable sets, bone-modifier block and scale), put into a state,
// stepped and evaluated, and de-initialised. Its variable sets and bone
// modifiers come from the character allocator, which the runtime's start-up
// sets. Secondary views chain behind a primary one through `next` and share
// its option bits. Main thread only.
#pragma once

#include <span>

#include "charanim/src/AnimTreeData.h"
#include "charanim/src/Character.h"
#include "charanim/src/Containers.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class IKZVEventHandler;
struct ChrCntl_MotionRef_s;

// View flags.
enum ChrCntl_ViewFlags : u32
{
    CHRCNTL_VIEW_ANIM_END = 0x1,
    CHRCNTL_VIEW_WRAPPED = 0x2,
    CHRCNTL_VIEW_RECALC_LENGTHS = 0x4,
    CHRCNTL_VIEW_SKIP_ADVANCE = 0x8,
    CHRCNTL_VIEW_LENGTH_DIRTY = 0x10,
    CHRCNTL_VIEW_STATE_ENTERED = 0x20,
    CHRCNTL_VIEW_EVAL_BACKWARD = 0x40,
    CHRCNTL_VIEW_FROZEN = 0x80,
    CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS = 0x200,
    CHRCNTL_VIEW_KEEP_PREVIOUS_TIMING = 0x400,
    CHRCNTL_VIEW_FORCED_TRANSITION = 0x800,
    CHRCNTL_VIEW_OPT_GAME_MOVEMENT_ONLY = 0x1000,
    CHRCNTL_VIEW_SELECT_FIRST = 0x2000,
    CHRCNTL_VIEW_OPT_COARSE_SLERP = 0x4000,
    CHRCNTL_VIEW_OPT_NO_GAME_MOVEMENT = 0x8000,
    CHRCNTL_VIEW_ANIMATED_UV = 0x10000,
    CHRCNTL_VIEW_PLAY_BACKWARD = 0x40000,
    CHRCNTL_VIEW_OPT_NO_PREVIOUS_BLEND = 0x100000,
    CHRCNTL_VIEW_HOLDING_LAST_FRAME = 0x200000,
    CHRCNTL_VIEW_REEVALUATING = 0x800000,
    CHRCNTL_VIEW_SNAP_SLERP = 0x1000000,
    CHRCNTL_VIEW_END_REQUESTED = 0x2000000,
    CHRCNTL_VIEW_STEP_MARK = 0x4000000,
    CHRCNTL_VIEW_SECONDARY_RESET_AT_END = 0x10000000,
    // The bits a game sets as options.
    CHRCNTL_VIEW_OPTION_BITS = 0x1000 | 0x4000 | 0x8000 | 0x100000,
};

// The instance variables of one state: slots the tree data assigns by index.
// Reading or writing past the end first grows the array to exactly that slot,
// new slots reading 0.
class ChrCntl_InstVars
{
public:
    ChrCntl_InstVars();
    ChrCntl_InstVars(const ChrCntl_InstVars&) = delete;
    ChrCntl_InstVars& operator=(const ChrCntl_InstVars&) = delete;

    // When the array cannot grow, a scratch slot that reads 0 (writes to it
    // are lost).
    f32& operator[](u32 pos);
    void Copy(const ChrCntl_InstVars* other);
    void Clear() { (void)m_Values.Resize(0); }
    u32 Size() const { return m_Values.Size(); }
    u32 Capacity() const { return m_Values.Capacity(); }

private:
    PELK::Common::ManagedArray<f32> m_Values;
    f32 m_Scratch = 0.0f;
};

// A state being blended out of: its tree (null: an empty slot), its own copy
// of the state's variables, the frame it was left at, its length, the rule's
// blend, the frame the next state started at, and whether it is blended from
// at all (a change without blending leaves a slot that is not).
struct ChrCntl_PrevStateInfo
{
    s32 stateId = -1;
    ChrCntl_AnimNode_s* animTree = nullptr;
    f32 frameNum = 0.0f;
    ChrCntl_InstVars* instVars = nullptr;
    f32 numFrames = 1.0f;
    ChrCntl_TransitionInfo_s transitionInfo{0.0f, 0.0f, CHRCNTL_LOOP, CHRCNTL_PLAY_LOOP, 0};
    f32 startFrame = 0.0f;
    s16 flagValidTransition = 0;
};

// A game's change to one bone's transform (boneIndex: the bone's model slot).
struct ChrCntl_BoneMod_s
{
    static constexpr u16 kAfterParent = 0x01;
    static constexpr u16 kRotation = 0x04;
    static constexpr u16 kTranslation = 0x08;
    static constexpr u16 kEnabled = 0x10;

    ChrCntl_Transform* transform;
    f32 (*preModMatrix)[4]; // where the unmodified matrix goes, or null
    s16 boneIndex;
    u16 flags;
};

struct ChrCntl_BlendVariable_s
{
    f32 setTime;
    f32 actual;
};

// A game-movement sample kept for reuse.
struct ChrCntl_GMCacheEntry_s
{
    f32 m_TimeOfLastUse = 0.0f;
    s32 m_FrameNum = -1;
    ChrCntl_Transform m_GameMovement{{0, 0, 0, 1}, {0, 0, 0, 1}};
};

struct ChrCntl_EventHistory_s
{
    f32 excludeUntil = 0.0f;
};

namespace Jx::KZV
{
inline constexpr s32 kBoneMods = 17;
inline constexpr s32 kPrevStates = 3;
inline constexpr s32 kGMCacheEntries = 8;
inline constexpr f32 kFramesPerSecond = 59.94f;
class DynamicSkeletonFilterRef;
} // namespace Jx::KZV

struct ChrCntl_AnimViewInfo_s
{
    u32 flags = 0;
    const ChrCntl_ChrInfo_s* character = nullptr;
    s16 modelIndex = -1;
    s16 skeletonIndex = -1;
    ChrCntl_AnimNode_s* animTree = nullptr;
    s32 stateId = -1;
    f32 frameNum = 0.0f;
    f32 prevFrameNum = -1.0f;
    f32 numFrames = 0.0f;
    f32 curTime = 0.0f;
    ChrCntl_Transform gameMovement{{0, 0, 0, 1}, {0, 0, 0, 1}};
    ChrCntl_Transform absoluteGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
    f32 scaleGMTranslation[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ChrCntl_BoneMod_s* boneMods = nullptr;
    s16 numBoneMods = 0;
    s32 maxBones = 0;
    f32 uniformScale = 1.0f;
    f32 invUniformScale = 1.0f;
    f32 (*boneMatrices)[4][4] = nullptr; // one matrix per bone, maxBones of them
    s16 numBlendShapes = 0;
    f32 aMorphTargetCtrl[Jx::KZV::kMaxBlendShapes] = {};
    IKZVEventHandler* pKZVEventHandler = nullptr;
    ChrCntl_EventHistory_s eventHistory[4];
    void* parentObject = nullptr;
    ChrCntl_PrevStateInfo prevState[Jx::KZV::kPrevStates];
    s16 prevStateHeadIndex = 0;
    ChrCntl_MotionRef_s* curMotion = nullptr;
    ChrCntl_InstVars* instVars = nullptr;
    Jx::KZV::DynamicSkeletonFilterRef* dynSkelFilt = nullptr;
    s32 loopFlag = 0;
    s32 secBlendDirection = 0;
    f32 secBlendTimeElapsed = 0.0f;
    f32 secBlendDuration = 0.0f;
    s32 secBlendInType = 0;
    bool secNoFrames = false;
    ChrCntl_AnimViewInfo_s* next = nullptr; // the next secondary view
    ChrCntl_BlendVariable_s* pBlendVariables = nullptr;
    s32 lastSelectChild = -1;
    f32 lastSelectFrameNum = -1.0f;
    void* m_Ragdoll = nullptr;
    ChrCntl_AnimFn m_RagdollAnimFnCallback = nullptr;            // a ragdoll leaf's pose
    ChrCntl_AnimFramesFn m_RagdollNumFramesFnCallback = nullptr; // and its length
    f32 m_AnimSpeed = 1.0f;
    s32 m_NumRelocatedBanks = 0;
    u32 m_RelocationFlags = 0;
    ChrCntl_GMCacheEntry_s m_GMCache[Jx::KZV::kGMCacheEntries];
    ChrCntl_MotionRef_s* m_MotionRef0 = nullptr;
    ChrCntl_MotionRef_s* m_MotionRef1 = nullptr;
    ChrCntl_MotionRef_s* m_LastMotionRef = nullptr;
    s32 m_NumGMCacheHits = 0;
    s32 m_NumGMCacheRequests = 0;
    bool bLogFlag = false;
    s32 m_NumAnimatedUVs = 0;
    f32 (*pAnimatedUVData)[2] = nullptr;
    ChrCntl_AnimViewInfo_s* m_AnimatedUVViewInfo = nullptr; // plays the animated-UV channels
    s32 m_WorldBone = -1;
    f32 m_WorldTransform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const char* modelName = nullptr; // the skin's model, as the game set the view up
    void* varBlock = nullptr;        // the block the four variable sets live in
};

// The character allocator: serves bone modifiers, blend variables and
// instance variables. Setting one retains it (and releases the previous one)
// and moves the transition-rule block pool onto it.
void Character_SetAllocator(Jx::Allocator::IAllocator* allocator);
Jx::Allocator::IAllocator* Character_GetAllocator();
Jx::Allocator::IAllocator* GetInstVarsAllocator();

// 1 when the view is ready; 0 when its variable sets could not be had (the
// view must not be used then). A ready view is known to the runtime until it
// is de-initialised, which must happen before its memory goes.
int Character_InitAnimViewInfo(ChrCntl_AnimViewInfo_s* view, void* parentObject,
                               const ChrCntl_ChrInfo_s* chr);
void Character_DeInitAnimViewInfo(ChrCntl_AnimViewInfo_s* view);
void ChrCntl_AnimView_Init(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* chr, void* parentObject);
bool ChrCntl_AnimView_InitInstVars(ChrCntl_AnimViewInfo_s* view, Jx::Allocator::IAllocator* allocator);
bool ChrCntl_AnimView_DeInitInstVars(ChrCntl_AnimViewInfo_s* view, Jx::Allocator::IAllocator* allocator);
// Every ready view stops using records that are about to go (a bank's): a
// view playing one of the trees keeps its state but has no tree (no pose
// until it is given one again), a previous state playing one is emptied, and
// references to the motions are dropped.
void ChrCntl_AnimView_ForgetRecords(std::span<ChrCntl_AnimNode_s* const> trees,
                                    std::span<const ChrCntl_MotionRef_s> motions);
// Empties the ring of previous states.
void ChrCntl_AnimView_ClearPrevStates(ChrCntl_AnimViewInfo_s* view);
// The frames the latest state change adds to the state's end: its blend's
// duration when it was a blend whose new state holds its first frame, else 0
// (a change without blending leaves a stale blend in its slot).
f32 ChrCntl_AnimView_HeldFirstFrames(const ChrCntl_AnimViewInfo_s* view);

// 1 and the id when the view's character has a state of that name (letters
// compared without case); 0 and the output untouched otherwise.
int Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id);
// On the view and every view chained behind it: the option bits become options.
void ChrCntl_AnimView_SetOptFlags(ChrCntl_AnimViewInfo_s* view, long options);
// 59.94 times the view's speed; a speed of 0 plays at 59.94.
f32 ChrCntl_GetFPS(const ChrCntl_AnimViewInfo_s* view);
// The character's skeleton the view plays; false when there is none.
bool ChrCntl_AnimView_GetCurrentSkeleton(const ChrCntl_AnimViewInfo_s* view, Jx::KZV::Skeleton& out);

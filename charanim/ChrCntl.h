// The character runtime's game-variable table and its animation views, as the
// game's animation modules see them.
//
// A game registers one table of named value callbacks; the runtime asks a
// callback for the value of variable `index` on behalf of one animation view.
// No character runtime runs on this host: the table is only kept, so that
// tests and tools can ask it as the runtime would. The table is not copied: it
// must outlive its registration (a later registration replaces it).
//
// The views are kept as the runtime keeps them (set up for a character,
// chained, their option bits, speed and state), but nothing evaluates a
// state's animation: states are not known (no character's state table is
// built), so entering one fails, and advancing a view and building its bone
// matrices answers false. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

struct ChrCntl_EventParamBlock;

// What a view reports its animation events to (the runtime owns none).
class IKZVEventHandler
{
public:
    virtual ~IKZVEventHandler() = default;
    virtual void HandleEvent(char* name, ChrCntl_EventParamBlock* params) = 0;
};

// The header of a character definition image (the "RCB" asset past the
// loader's 16-byte record). Hooking an image up (its offsets made pointers)
// and building a character's run-time tables (its state-name table among
// them) are not built on this host: a character is taken only when its
// version is valid, and then has no state, bone or locator to look up.
struct ChrCntl_ChrInfo_s
{
    static constexpr u32 kImageHeaderSize = 120;

    s32 offsetToRelocationTable = 0;
    s32 version = 0;
    u32 nameID[4] = {};

    // Versions 25 and 26 only.
    [[nodiscard]] bool ValidVersion() const { return version == 25 || version == 26; }
};

// One animation view: a character instance playing states of its character,
// with the frame, the length of the current animation in frames and the
// animation module that owns it (null for none). A secondary view chained
// behind a primary one follows it.
struct ChrCntl_AnimViewInfo_s
{
    u32 flags = 0; // option bits (0x1000: no matrices are built; 8: a state starts at frame 0)
    const ChrCntl_ChrInfo_s* character = nullptr;
    const void* animTree = nullptr; // the current state's animation tree
    s32 stateId = -1;
    f32 frameNum = 0.0f;
    f32 numFrames = 0.0f;
    s32 maxBones = 0;
    f32 (*boneMatrices)[4][4] = nullptr; // one matrix per bone, maxBones of them
    s32 prevStateHeadIndex = 0;
    f32 m_AnimSpeed = 1.0f; // speed factor
    void* parentObject = nullptr;
    IKZVEventHandler* eventHandler = nullptr;
    const char* modelName = nullptr;
    ChrCntl_AnimViewInfo_s* secondary = nullptr; // chained behind this view
    bool internalTransitions = false;
};

using ChrCntl_VariableFn = f32 (*)(ChrCntl_AnimViewInfo_s* view, s32 index);

struct ChrCntl_VariableFnEntry
{
    const char* name;
    ChrCntl_VariableFn evalFn; // null: the variable has no value
};

void ChrCntl_RegisterVariableFnTable(const ChrCntl_VariableFnEntry* entries, s32 count);

namespace ChrCntl
{

// The registered table and its length (null and 0 before any registration).
const ChrCntl_VariableFnEntry* RegisteredTable();
s32 RegisteredCount();
// What the runtime would read: the entry's callback for `index` on `view`;
// 0.0 for an index outside the table or an entry without a callback.
f32 EvaluateVariable(ChrCntl_AnimViewInfo_s* view, s32 index);

} // namespace ChrCntl

// Views: set up for a character (null handler and model name allowed), the
// secondary one chained behind the primary, and released (unchained).
void ChrCntl_AnimView_Setup(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* character,
                            void* parentObject, IKZVEventHandler* handler, u32 flags, const char* modelName);
void ChrCntl_AnimView_SetupSecondary(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary);
void ChrCntl_AnimView_Release(ChrCntl_AnimViewInfo_s* view);
// Sets the option bits of the view and of its chained secondary views.
void ChrCntl_AnimView_SetOptFlags(ChrCntl_AnimViewInfo_s* view, long flags);

struct RootBoneScaleCalc;
enum ChrCntl_MotionOut : s32
{
    CHRCNTL_MOTION_OUT_NONE = 0,
};
enum ChrCntl_MotionIn : s32
{
    CHRCNTL_MOTION_IN_NONE = 0,
};

// False: no state's animation is evaluated on this host.
bool ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(ChrCntl_AnimViewInfo_s* view, float seconds,
                                                    float (*boneOffsets)[4], int boneOffsetCount,
                                                    const RootBoneScaleCalc* rootScale);
// Whether the current animation has ended: a view in no state has nothing
// playing that could end.
bool ChrCntl_Extensions_AnimEnd(const ChrCntl_AnimViewInfo_s* view);
bool ChrCntl_Transition_CurrentlyTransitioning(const ChrCntl_AnimViewInfo_s* view, int entry);
// Bones and locators by name or name hash; -1 when the character has none.
s32 ChrCntl_Extensions_BoneIndexFromName(const ChrCntl_AnimViewInfo_s* view, const char* name);
s32 ChrCntl_Extensions_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash);
s32 ChrCntl_Locator_IndexFromName(const ChrCntl_AnimViewInfo_s* view, const char* name);
// False (out untouched) for a locator the character does not have.
bool ChrCntl_Locator_GetMatrix(const ChrCntl_AnimViewInfo_s* view, s32 index, float out[4][4]);
bool ChrCntl_Locator_GetPosition(const ChrCntl_AnimViewInfo_s* view, s32 index, float* out);
// Entering a state: false for a state the character does not have.
bool ChrCntl_Extensions_SetToStateById(ChrCntl_AnimViewInfo_s* view, long id);
bool ChrCntl_Extensions_TransitionToStateById(ChrCntl_AnimViewInfo_s* view, long id, bool useRules,
                                              bool force);
bool ChrCntl_Extensions_TransitionToStateByIdDynamic(ChrCntl_AnimViewInfo_s* view, long id, float startFrame,
                                                     float blendTime, ChrCntl_MotionOut out,
                                                     ChrCntl_MotionIn in, bool flag);
void ChrCntl_Extensions_SetUseInternalTransitionLogic(ChrCntl_AnimViewInfo_s* view, bool use);

namespace Jx::KZV
{

// A character's states (none is known without its state table).
bool Character_IsValidStateId(const ChrCntl_ChrInfo_s* character, long id);
const void* Character_GetStateNode(const ChrCntl_ChrInfo_s* character, long id);
const char* Character_GetStateName(const ChrCntl_ChrInfo_s* character, long id);
bool Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id);

} // namespace Jx::KZV

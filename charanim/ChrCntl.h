// The character runtime's C-style interface, as the game's animation modules
// see it: the game-variable table, animation views and their states, bones
// and locators.
//
// A game registers one table of named value callbacks; the runtime asks a
// callback for the value of variable `index` on behalf of one animation view.
// The table is not copied: it must outlive its registration (a later
// registration replaces it).
//
// Views are set up for a character (variable sets, bone modifiers and one
// identity bone matrix per bone), chained and released. States are those the
// character's motion banks registered; bones are found by name in the
// view's current skeleton. Each step the driver advances a view, poses it
// from its state's tree and builds its bone matrices. Main thread only.
#pragma once

#include "charanim/Transitions.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/Character.h"
#include "charanim/src/Events.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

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

// Views: set up for a character (null handler and model name allowed; false
// when the view's variable sets or bone matrices cannot be had), the
// secondary one set up from the primary and chained at the end of its views
// (false, and nothing changed, for a view already in the chain), and released (what set-up allocated is freed
// and the record cleared). The flags argument is not used.
bool ChrCntl_AnimView_Setup(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* character,
                            void* parentObject, IKZVEventHandler* handler, u32 flags, const char* modelName);
bool ChrCntl_AnimView_SetupSecondary(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary);
void ChrCntl_AnimView_Release(ChrCntl_AnimViewInfo_s* view);

// A leg-length correction: the root's translation is scaled so that the
// thigh and shin bones' translations add up to the desired leg length.
struct RootBoneScaleCalc
{
    s32 m_ThighBoneIx = -1;
    s32 m_ShinBoneIx = -1;
    f32 m_DesiredLegLength = 0.0f;
};

// One simulation step of the view and the secondary views chained behind it:
// advanced by `seconds`, posed, the root motion taken out into gameMovement
// and absoluteGM, bone translations replaced from `overrides` (one entry per
// bone of the current skeleton, `boneOffsetToIgnore` kept; null: none) after
// the leg-length correction, and the bone matrices built. A step of exactly 0
// poses the view again without advancing it (no events, no root motion).
// False when no pose came out: the matrices are then the bind pose.
bool ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(ChrCntl_AnimViewInfo_s* view, float seconds,
                                                    float (*overrides)[4], int boneOffsetToIgnore,
                                                    const RootBoneScaleCalc* rootScale);
// Whether the current animation has ended (a length of at most one frame
// counts as ended); true for no view.
bool ChrCntl_Extensions_AnimEnd(const ChrCntl_AnimViewInfo_s* view);
// Bones by name or name hash; -1 when the character has none. Locators: see
// charanim/src/Events.h.
s32 ChrCntl_Extensions_BoneIndexFromName(const ChrCntl_AnimViewInfo_s* view, const char* name);
s32 ChrCntl_Extensions_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash);
// A locator of the view's model by name, else a bone (isLocator says which);
// -1 when it has neither or there is no view.
s32 ChrCntl_Extensions_BoneOrLocatorFromName(const ChrCntl_AnimViewInfo_s* view, const char* name,
                                             bool& isLocator);
// The model-space matrix of bone (or locator) `index` as the game takes it:
// the rows with w 0, the translation times scale with w 1. The identity for
// no view, an index outside the view's bones, a locator the model lacks or no
// matrices.
void ChrCntl_Extensions_RootToBoneMatrix(const ChrCntl_AnimViewInfo_s* view, bool isLocator, s32 index,
                                         f32 scale, cMatrix& out);
// Entering a state by id: at once, blended by the character's rules (or the
// default blend), or with the game's own blend. False for no view, and for a
// state the character does not have or whose tree is not one a view plays
// (the state is then unchanged). The ended flags are cleared either way.
// `force` takes the root motion of a blend from the state entered.
bool ChrCntl_Extensions_SetToStateById(ChrCntl_AnimViewInfo_s* view, long id);
bool ChrCntl_Extensions_TransitionToStateById(ChrCntl_AnimViewInfo_s* view, long id, bool blend, bool force);
bool ChrCntl_Extensions_TransitionToStateByIdDynamic(ChrCntl_AnimViewInfo_s* view, long id, float toFrame,
                                                     float duration, ChrCntl_MotionOut out,
                                                     ChrCntl_MotionIn in, bool followPhase);
// The length in frames of the first motion down the first children of the
// state's tree; 0 for no view, a state the character lacks or a chain that
// ends before a motion.
long ChrCntl_LengthOfFirstMotionInState(const ChrCntl_AnimViewInfo_s* view, long stateId);
void ChrCntl_Extensions_SetUseInternalTransitionLogic(ChrCntl_AnimViewInfo_s* view, bool use);

// Secondary views fade in (the game starts them), are laid over or added onto
// the primary pose, and fade out: the weight of a fade this step (0: laid over
// in full); a fade-out that is over resets the view, which removes the layer.
float ChrCntl_Secondary_CalcBlendInfo(ChrCntl_AnimViewInfo_s* view, float fadeOutTime);
// Starts the fade-out.
void ChrCntl_Secondary_Reset(ChrCntl_AnimViewInfo_s* view);
// Takes the layer out at once: no fade, no state, no tree.
void ChrCntl_Secondary_ForceReset(ChrCntl_AnimViewInfo_s* view);

namespace Jx::KZV
{

// Installs the motion side in the trees' hooks: a motion leaf's pose comes
// from its bank's motion, and its events fire. Initialise does it.
void AnimTree_InstallMotionHooks();

bool Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id);

} // namespace Jx::KZV

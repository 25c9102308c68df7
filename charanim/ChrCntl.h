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
// view's current skeleton. The per-step driver does not run a view's tree
// yet: advancing a view and building its bone matrices answers false.
// Main thread only.
#pragma once

#include "charanim/Transitions.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/Character.h"
#include "charanim/src/Events.h"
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

struct RootBoneScaleCalc;

// False: no state's animation is evaluated on this host.
bool ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(ChrCntl_AnimViewInfo_s* view, float seconds,
                                                    float (*boneOffsets)[4], int boneOffsetCount,
                                                    const RootBoneScaleCalc* rootScale);
// Whether the current animation has ended: a view in no state has nothing
// playing that could end.
bool ChrCntl_Extensions_AnimEnd(const ChrCntl_AnimViewInfo_s* view);
// Bones by name or name hash; -1 when the character has none. Locators: see
// charanim/src/Events.h.
s32 ChrCntl_Extensions_BoneIndexFromName(const ChrCntl_AnimViewInfo_s* view, const char* name);
s32 ChrCntl_Extensions_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash);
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

bool Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id);

} // namespace Jx::KZV

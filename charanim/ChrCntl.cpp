#include "charanim/ChrCntl.h"

namespace
{
const ChrCntl_VariableFnEntry* s_pTable = nullptr;
s32 s_Count = 0;
} // namespace

void ChrCntl_RegisterVariableFnTable(const ChrCntl_VariableFnEntry* entries, s32 count)
{
    s_pTable = count > 0 ? entries : nullptr;
    s_Count = entries != nullptr && count > 0 ? count : 0;
}

namespace ChrCntl
{

const ChrCntl_VariableFnEntry* RegisteredTable()
{
    return s_pTable;
}

s32 RegisteredCount()
{
    return s_Count;
}

f32 EvaluateVariable(ChrCntl_AnimViewInfo_s* view, s32 index)
{
    if (s_pTable == nullptr || index < 0 || index >= s_Count || s_pTable[index].evalFn == nullptr)
        return 0.0f;
    return s_pTable[index].evalFn(view, index);
}

} // namespace ChrCntl

void ChrCntl_AnimView_Setup(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* character,
                            void* parentObject, IKZVEventHandler* handler, u32 flags, const char* modelName)
{
    if (view == nullptr)
        return;
    *view = ChrCntl_AnimViewInfo_s{};
    view->character = character;
    view->parentObject = parentObject;
    view->eventHandler = handler;
    view->flags = flags;
    view->modelName = modelName;
}

void ChrCntl_AnimView_SetupSecondary(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary)
{
    if (secondary == nullptr || primary == nullptr)
        return;
    ChrCntl_AnimView_Setup(secondary, primary->character, primary->parentObject, primary->eventHandler,
                           primary->flags, primary->modelName);
    ChrCntl_AnimViewInfo_s* tail = primary;
    while (tail->secondary != nullptr)
        tail = tail->secondary;
    tail->secondary = secondary;
}

void ChrCntl_AnimView_Release(ChrCntl_AnimViewInfo_s* view)
{
    if (view != nullptr)
        *view = ChrCntl_AnimViewInfo_s{};
}

void ChrCntl_AnimView_SetOptFlags(ChrCntl_AnimViewInfo_s* view, long flags)
{
    for (; view != nullptr; view = view->secondary)
        view->flags = static_cast<u32>(flags);
}

bool ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(ChrCntl_AnimViewInfo_s*, float, float (*)[4], int,
                                                    const RootBoneScaleCalc*)
{
    return false;
}

bool ChrCntl_Extensions_AnimEnd(const ChrCntl_AnimViewInfo_s* view)
{
    return view == nullptr || view->stateId == -1;
}

bool ChrCntl_Transition_CurrentlyTransitioning(const ChrCntl_AnimViewInfo_s*, int)
{
    return false;
}

s32 ChrCntl_Extensions_BoneIndexFromName(const ChrCntl_AnimViewInfo_s*, const char*)
{
    return -1;
}

s32 ChrCntl_Extensions_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s*, u32)
{
    return -1;
}

s32 ChrCntl_Locator_IndexFromName(const ChrCntl_AnimViewInfo_s*, const char*)
{
    return -1;
}

bool ChrCntl_Locator_GetMatrix(const ChrCntl_AnimViewInfo_s*, s32, float[4][4])
{
    return false;
}

bool ChrCntl_Locator_GetPosition(const ChrCntl_AnimViewInfo_s*, s32, float*)
{
    return false;
}

namespace
{

// Enters a state the character has (none is known here).
bool EnterState(ChrCntl_AnimViewInfo_s* view, long id)
{
    if (view == nullptr || !Jx::KZV::Character_IsValidStateId(view->character, id))
        return false;
    view->stateId = static_cast<s32>(id);
    view->animTree = Jx::KZV::Character_GetStateNode(view->character, id);
    view->frameNum = 0.0f;
    return true;
}

} // namespace

bool ChrCntl_Extensions_SetToStateById(ChrCntl_AnimViewInfo_s* view, long id)
{
    return EnterState(view, id);
}

bool ChrCntl_Extensions_TransitionToStateById(ChrCntl_AnimViewInfo_s* view, long id, bool, bool)
{
    return EnterState(view, id);
}

bool ChrCntl_Extensions_TransitionToStateByIdDynamic(ChrCntl_AnimViewInfo_s* view, long id, float, float,
                                                     ChrCntl_MotionOut, ChrCntl_MotionIn, bool)
{
    return EnterState(view, id);
}

void ChrCntl_Extensions_SetUseInternalTransitionLogic(ChrCntl_AnimViewInfo_s* view, bool use)
{
    if (view != nullptr)
        view->internalTransitions = use;
}

namespace Jx::KZV
{

bool Character_IsValidStateId(const ChrCntl_ChrInfo_s*, long)
{
    return false;
}

const void* Character_GetStateNode(const ChrCntl_ChrInfo_s*, long)
{
    return nullptr;
}

const char* Character_GetStateName(const ChrCntl_ChrInfo_s*, long)
{
    return nullptr;
}

bool Character_StateIdFromName(const char*, const ChrCntl_AnimViewInfo_s*, long* id)
{
    if (id != nullptr)
        *id = -1;
    return false;
}

} // namespace Jx::KZV

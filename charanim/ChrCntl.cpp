/*
 * Holds the registered table of variable callbacks and the small operations on a view: set-up,
 * chaining, release, name lookup and matrix read-out. Set-up wipes the record, lets the character
 * side fill it and then adds the bone matrices; release undoes this in turn. Looking up a name
 * gives an index and a locator flag, which together select the matrix to read. The table is the
 * only state kept here, and the other functions work on the view they are given.
 */
#include "charanim/ChrCntl.h"

#include <cstring>

#include "charanim/src/Lookup.h"
#include "foundation/math/FloatArrayMath.h"
#include "foundation/memory/SdbmHash.h"

namespace
{
const ChrCntl_VariableFnEntry* s_pTable = nullptr;
s32 s_Count = 0;
} // namespace

void ChrCntl_RegisterVariableFnTable(const ChrCntl_VariableFnEntry* entries, s32 count)
{
    // Pointer and count are normalised together: a null table, or a count of zero or less, leaves
    // null and 0, so no reader sees one without the other.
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
    // The callback gets the index too, so one function can serve several entries.
    return s_pTable[index].evalFn(view, index);
}

} // namespace ChrCntl

namespace
{

// Set-up and release both size the array with this, so the byte count given to Free follows the
// same formula as the one allocated.
constexpr u32 kMatrixBytes = sizeof(f32[4][4]);

} // namespace

bool ChrCntl_AnimView_Setup(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* character,
                            void* parentObject, IKZVEventHandler* handler, u32, const char* modelName)
{
    if (view == nullptr)
        return false;
    *view = ChrCntl_AnimViewInfo_s{};
    // The record has just been wiped, so a view that still holds matrices must be released before
    // it is set up again, or its pointer to them is lost.
    view->character = character;
    view->pKZVEventHandler = handler;
    view->modelName = modelName;
    if (Character_InitAnimViewInfo(view, parentObject, character) == 0)
        return false;
    Jx::Allocator::IAllocator* allocator = Character_GetAllocator();
    // A character without bones is a success with boneMatrices left null, which is why later
    // readers test that pointer.
    if (view->maxBones == 0)
        return true;
    const Jx::TagValuePair tag(Jx::kTagName,
                               static_cast<const void*>("KZV::SetupAnimViewInfo::BoneMatrices"));
    view->boneMatrices =
        static_cast<f32(*)[4][4]>(allocator->Alloc(static_cast<u32>(view->maxBones) * kMatrixBytes, tag));
    if (view->boneMatrices == nullptr)
    {
        // Undone here: a caller that gives back only the views it got leaves
        // none listed for a bank's unload to reach.
        Character_DeInitAnimViewInfo(view);
        return false;
    }
    for (s32 bone = 0; bone < view->maxBones; ++bone)
        mat44flt_Identify44(view->boneMatrices[bone]);
    return true;
}

bool ChrCntl_AnimView_SetupSecondary(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary)
{
    if (secondary == nullptr || primary == nullptr)
        return false;
    // A view already in the chain (the primary itself included) is refused:
    // set up again it would end the chain at itself and link to itself.
    ChrCntl_AnimViewInfo_s* tail = primary;
    // The walk does two jobs: it looks for the secondary view and stops with tail on the last
    // view, where the new one is linked.
    for (;; tail = tail->next)
    {
        if (tail == secondary)
            return false;
        if (tail->next == nullptr)
            break;
    }
    // Set-up clears the secondary's own link, so it has to come before the linking. If it fails,
    // tail is untouched and the chain is as it was.
    if (!ChrCntl_AnimView_Setup(secondary, primary->character, primary->parentObject,
                                primary->pKZVEventHandler, 0, primary->modelName))
    {
        return false;
    }
    tail->next = secondary;
    return true;
}

void ChrCntl_AnimView_Release(ChrCntl_AnimViewInfo_s* view)
{
    if (view == nullptr)
        return;
    Character_DeInitAnimViewInfo(view);
    // The size comes from maxBones, so the record is cleared only after the free. Clearing also
    // nulls boneMatrices, so a second release has no array to free.
    if (view->boneMatrices != nullptr && Character_GetAllocator() != nullptr)
        Character_GetAllocator()->Free(view->boneMatrices, static_cast<u32>(view->maxBones) * kMatrixBytes);
    *view = ChrCntl_AnimViewInfo_s{};
}

s32 ChrCntl_Extensions_BoneIndexFromName(const ChrCntl_AnimViewInfo_s* view, const char* name)
{
    return name != nullptr
               ? Jx::KZV::Character_BoneIndexFromHashedName(view, PELK::Common::HashString_SDBM(name))
               : -1;
}

s32 ChrCntl_Extensions_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash)
{
    return Jx::KZV::Character_BoneIndexFromHashedName(view, hash);
}

s32 ChrCntl_Extensions_BoneOrLocatorFromName(const ChrCntl_AnimViewInfo_s* view, const char* name,
                                             bool& isLocator)
{
    isLocator = false;
    if (view == nullptr || name == nullptr)
        return -1;
    // Locators are tried first, so a locator hides a bone of the same name. Bone and locator
    // indices are separate numberings: keep the result together with isLocator.
    const s32 locator = static_cast<s32>(ChrCntl_Locator_IndexFromName(view, name));
    isLocator = locator != -1;
    return isLocator ? locator : ChrCntl_Extensions_BoneIndexFromName(view, name);
}

void ChrCntl_Extensions_RootToBoneMatrix(const ChrCntl_AnimViewInfo_s* view, bool isLocator, s32 index,
                                         f32 scale, cMatrix& out)
{
    // Written first so that each early return below leaves a usable matrix.
    out.BuildIdentity();
    if (view == nullptr || index < 0 || index >= view->maxBones)
        return;
    f32 m[4][4] = {};
    if (isLocator)
    {
        if (!ChrCntl_Locator_GetMatrix(view, index, m))
            return;
    }
    else
    {
        if (view->boneMatrices == nullptr)
            return;
        std::memcpy(m, view->boneMatrices[index], sizeof(m));
    }
    out.xa.Set(m[0][0], m[0][1], m[0][2], 0.0f);
    out.ya.Set(m[1][0], m[1][1], m[1][2], 0.0f);
    out.za.Set(m[2][0], m[2][1], m[2][2], 0.0f);
    // Only the translation is scaled: with scale 100, a translation of (1, 2, 0) becomes (100,
    // 200, 0), while the three axis rows keep their length.
    out.wa.Set(m[3][0] * scale, m[3][1] * scale, m[3][2] * scale, 1.0f);
}

void ChrCntl_Extensions_SetUseInternalTransitionLogic(ChrCntl_AnimViewInfo_s* view, bool use)
{
    if (view == nullptr)
        return;
    // The flag has the opposite sense to the argument: true clears the bit, false sets it, and the
    // other flags are kept.
    if (use)
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS);
    else
        view->flags |= CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
}

namespace Jx::KZV
{

bool Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id)
{
    // The leading :: names the global function; without it, lookup would also find this wrapper
    // itself.
    return ::Character_StateIdFromName(name, view, id) != 0;
}

} // namespace Jx::KZV

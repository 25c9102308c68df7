/*
 * Keeps the lifetime and shared state of animation views. Initialisation resets a view, gives it
 * one block holding its current and previous variable sets, adds bone modifiers and scale, and
 * lists it as live; de-initialisation takes it off the list and returns the memory. That list lets
 * records of a departing bank be dropped from the views still using them. The character allocator
 * serves all of this memory, so it must be set before a view is initialised.
 */
#include "charanim/src/AnimView.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "charanim/src/MotionBank.h"
#include "foundation/math/FloatArrayMath.h"

namespace
{

Jx::Allocator::IAllocator* s_pCharacterAllocator = nullptr;

constexpr const char* kInstVarsTag = "KZV::ChrCntl_InstVars::ManagedArray";

// The four variable sets of a view, in one block.
struct VarBlock
{
    // Set 0 belongs to the current state and sets 1 to 3 to the previous-state slots, in slot
    // order.
    ChrCntl_InstVars sets[1 + Jx::KZV::kPrevStates];
};

Jx::TagValuePair Tag(const char* name)
{
    return Jx::TagValuePair(Jx::kTagName, static_cast<const void*>(name));
}

} // namespace

void Character_SetAllocator(Jx::Allocator::IAllocator* allocator)
{
    // The new allocator is retained before the old one is released, so setting the same one again
    // cannot drop its last reference in between.
    if (allocator != nullptr)
        allocator->AddRef();
    if (s_pCharacterAllocator != nullptr)
        s_pCharacterAllocator->Release();
    s_pCharacterAllocator = allocator;
    (void)Jx::KZV::g_TransitionBlockPool.Rebind(allocator);
}

Jx::Allocator::IAllocator* Character_GetAllocator()
{
    return s_pCharacterAllocator;
}

Jx::Allocator::IAllocator* GetInstVarsAllocator()
{
    return s_pCharacterAllocator;
}

// The allocator is looked up when the set is constructed, so a set takes whichever one is current
// at that moment.
ChrCntl_InstVars::ChrCntl_InstVars() : m_Values(GetInstVarsAllocator(), kInstVarsTag) {}

f32& ChrCntl_InstVars::operator[](u32 pos)
{
    if (pos >= m_Values.Size())
    {
        // For the largest index, pos + 1 would wrap to 0 and the reservation would ask for
        // nothing, so that index is refused outright.
        if (pos == 0xFFFFFFFFu || !m_Values.Reserve(pos + 1))
        {
            // Zeroed on each failed access, so a value written to the scratch slot earlier is not
            // read back through another index.
            m_Scratch = 0.0f;
            return m_Scratch;
        }
        // With 2 values and pos 5, room for 6 is reserved and 4 zeros are appended, which makes
        // slot 5 the last one.
        m_Values.Append(0.0f, pos + 1 - m_Values.Size());
    }
    return m_Values[pos];
}

void ChrCntl_InstVars::Copy(const ChrCntl_InstVars* other)
{
    // Copying a set onto itself must stop here, because the next step empties the destination and
    // would take the source with it.
    if (other == nullptr || other == this)
        return;
    (void)m_Values.Resize(0);
    // If the room cannot be had, the set stays empty rather than holding part of the other one.
    if (!m_Values.Reserve(other->m_Values.Size()))
        return;
    for (u32 i = 0; i < other->m_Values.Size(); ++i)
        m_Values.Add(other->m_Values[i]);
}

void ChrCntl_AnimView_Init(ChrCntl_AnimViewInfo_s* view, const ChrCntl_ChrInfo_s* chr, void* parentObject)
{
    // Assigned, not merged: options set on the view earlier are lost and have to be set again
    // after initialisation.
    view->flags = CHRCNTL_VIEW_SKIP_ADVANCE;
    view->character = chr;
    view->modelIndex = -1;
    view->skeletonIndex = -1;
    view->animTree = nullptr;
    view->stateId = -1;
    view->prevStateHeadIndex = -1;
    view->frameNum = 0.0f;
    view->prevFrameNum = -1.0f;
    view->numFrames = 1.0f;
    view->parentObject = parentObject;
    view->lastSelectChild = -1;
    view->lastSelectFrameNum = -1.0f;
    view->loopFlag = 0;
    for (s32 i = 0; i < 3; ++i)
        view->scaleGMTranslation[i] = 1.0f;
    view->instVars = nullptr;
    view->dynSkelFilt = nullptr;
    view->m_Ragdoll = nullptr;
    view->m_AnimSpeed = 1.0f;
    view->next = nullptr;
    view->m_AnimatedUVViewInfo = nullptr;
    view->m_WorldBone = -1;
    mat44flt_Identify44(view->m_WorldTransform);
    view->gameMovement.SetIdentity();
}

bool ChrCntl_AnimView_InitInstVars(ChrCntl_AnimViewInfo_s* view, Jx::Allocator::IAllocator* allocator)
{
    void* memory = allocator != nullptr
                       ? allocator->Alloc(sizeof(VarBlock), Tag("KZV::ChrCntl_AnimView_InitInstVars"))
                       : nullptr;
    if (memory == nullptr)
        return false;
    // The allocator returns raw memory, so the sets are constructed in place; the matching
    // teardown has to destroy them by hand before freeing.
    auto* block = new (memory) VarBlock();
    view->varBlock = block;
    view->instVars = &block->sets[0];
    for (s32 i = 0; i < Jx::KZV::kPrevStates; ++i)
        view->prevState[i].instVars = &block->sets[1 + i];
    return true;
}

bool ChrCntl_AnimView_DeInitInstVars(ChrCntl_AnimViewInfo_s* view, Jx::Allocator::IAllocator* allocator)
{
    // The block pointer is cleared after a teardown, so a second call stops here and returns
    // false.
    if (view->varBlock == nullptr || allocator == nullptr)
        return false;
    auto* block = static_cast<VarBlock*>(view->varBlock);
    block->~VarBlock();
    allocator->Free(block, sizeof(VarBlock));
    view->varBlock = nullptr;
    view->instVars = nullptr;
    for (ChrCntl_PrevStateInfo& slot : view->prevState)
        slot.instVars = nullptr;
    return true;
}

void ChrCntl_AnimView_ClearPrevStates(ChrCntl_AnimViewInfo_s* view)
{
    for (ChrCntl_PrevStateInfo& slot : view->prevState)
    {
        // Resetting the slot would also null its pointer into the variable block, so the pointer
        // is saved, put back, and the set it names is emptied instead.
        ChrCntl_InstVars* vars = slot.instVars;
        slot = ChrCntl_PrevStateInfo{};
        slot.instVars = vars;
        if (vars != nullptr)
            vars->Clear();
    }
    view->prevStateHeadIndex = 0;
}

f32 ChrCntl_AnimView_HeldFirstFrames(const ChrCntl_AnimViewInfo_s* view)
{
    constexpr s32 kSlots = Jx::KZV::kPrevStates;
    // The head is the slot after the latest one, so head 2 reads slot 1 and head 0 wraps to slot
    // 2. The clamp turns the -1 of a freshly reset view into 0.
    const s32 head = std::clamp<s32>(view->prevStateHeadIndex, 0, kSlots - 1);
    const ChrCntl_PrevStateInfo& latest = view->prevState[head == 0 ? kSlots - 1 : head - 1];
    return latest.flagValidTransition != 0 && latest.transitionInfo.inType == CHRCNTL_HOLD_FIRST
               ? latest.transitionInfo.duration
               : 0.0f;
}

namespace
{

// The views between their initialisation and de-initialisation.
std::vector<ChrCntl_AnimViewInfo_s*>& LiveViews()
{
    // Constructed on first use, so the list exists however early a view is initialised.
    static std::vector<ChrCntl_AnimViewInfo_s*> s_Views;
    return s_Views;
}

void Forget(ChrCntl_AnimViewInfo_s* view)
{
    std::vector<ChrCntl_AnimViewInfo_s*>& views = LiveViews();
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

} // namespace

void ChrCntl_AnimView_ForgetRecords(std::span<ChrCntl_AnimNode_s* const> trees,
                                    std::span<const ChrCntl_MotionRef_s> motions)
{
    // Trees are matched by their root node only, which is what views and previous-state slots
    // hold.
    const auto isTree = [trees](const ChrCntl_AnimNode_s* tree)
    { return tree != nullptr && std::find(trees.begin(), trees.end(), tree) != trees.end(); };
    // Motions are matched by address within the contiguous array, its end excluded.
    const auto isMotion = [motions](const ChrCntl_MotionRef_s* motion)
    { return !motions.empty() && motion >= motions.data() && motion < motions.data() + motions.size(); };
    for (ChrCntl_AnimViewInfo_s* view : LiveViews())
    {
        if (isTree(view->animTree))
            view->animTree = nullptr;
        for (ChrCntl_PrevStateInfo& slot : view->prevState)
        {
            if (isTree(slot.animTree))
            {
                slot.animTree = nullptr;
                // Clearing the flag along with the tree stops the slot counting as a blend, so its
                // held first frames also become 0.
                slot.flagValidTransition = 0;
            }
        }
        for (ChrCntl_MotionRef_s** motion :
             {&view->curMotion, &view->m_MotionRef0, &view->m_MotionRef1, &view->m_LastMotionRef})
        {
            if (isMotion(*motion))
                *motion = nullptr;
        }
    }
}

int Character_InitAnimViewInfo(ChrCntl_AnimViewInfo_s* view, void* parentObject, const ChrCntl_ChrInfo_s* chr)
{
    if (view == nullptr)
        return 0;
    // Removing the view first keeps it from being listed twice when initialised again, and leaves
    // it unlisted if this attempt fails.
    Forget(view);
    view->next = nullptr;
    view->curTime = 0.0f;
    view->secBlendDirection = 0;
    view->secBlendTimeElapsed = 0.0f;
    view->secBlendDuration = 0.0f;
    view->secBlendInType = 0;
    view->secNoFrames = false;
    view->curMotion = nullptr;
    view->m_NumRelocatedBanks = 0;
    view->m_RelocationFlags = 0;
    view->m_MotionRef0 = nullptr;
    view->m_MotionRef1 = nullptr;
    view->m_LastMotionRef = nullptr;
    view->m_NumGMCacheHits = 0;
    view->m_NumGMCacheRequests = 0;
    for (ChrCntl_GMCacheEntry_s& entry : view->m_GMCache)
    {
        entry.m_TimeOfLastUse = 0.0f;
        entry.m_FrameNum = -1;
    }
    // The order matters: the reset nulls the current set's pointer, so the sets are attached after
    // it, and the ring is cleared last because it empties those sets and moves the head from -1 to
    // 0.
    ChrCntl_AnimView_Init(view, chr, parentObject);
    const bool sets = ChrCntl_AnimView_InitInstVars(view, Character_GetAllocator());
    ChrCntl_AnimView_ClearPrevStates(view);
    if (!sets)
        return 0;

    view->pBlendVariables = nullptr;
    // A null allocator has already failed at the variable sets, so it can be used here without
    // another test.
    constexpr u32 kModBytes = Jx::KZV::kBoneMods * sizeof(ChrCntl_BoneMod_s);
    view->boneMods = static_cast<ChrCntl_BoneMod_s*>(
        Character_GetAllocator()->Alloc(kModBytes, Tag("KZV::Character_Alloc")));
    if (view->boneMods != nullptr)
        std::memset(view->boneMods, 0, kModBytes);
    view->modelIndex = 0;
    view->skeletonIndex = 0;
    view->numBoneMods = 0;
    view->maxBones = 0;
    // Finds the largest bone count among the character's skeletons: counts of 40 and 65 give 65. A
    // skeleton that cannot be read is skipped, and no character leaves 0.
    for (s32 i = 0; chr != nullptr && i < chr->numSkeletons; ++i)
    {
        Jx::KZV::Skeleton skeleton;
        if (Jx::KZV::Character_GetSkeleton(chr, i, skeleton) && skeleton.numBones > view->maxBones)
            view->maxBones = skeleton.numBones;
    }
    view->uniformScale = chr != nullptr ? chr->baseScale : 1.0f;
    view->invUniformScale = 1.0f / view->uniformScale;
    view->numBlendShapes = 0;
    view->flags |= CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
    for (ChrCntl_EventHistory_s& event : view->eventHistory)
        event = ChrCntl_EventHistory_s{};
    LiveViews().push_back(view);
    return 1;
}

void Character_DeInitAnimViewInfo(ChrCntl_AnimViewInfo_s* view)
{
    if (view == nullptr)
        return;
    // Done before any early return, since a listed view is written to whenever a bank's records
    // go, even after its own memory has been released.
    Forget(view);
    Jx::Allocator::IAllocator* allocator = Character_GetAllocator();
    (void)ChrCntl_AnimView_DeInitInstVars(view, allocator);
    if (allocator == nullptr)
        return;
    if (view->boneMods != nullptr)
        allocator->Free(view->boneMods, Jx::KZV::kBoneMods * sizeof(ChrCntl_BoneMod_s));
    view->boneMods = nullptr;
    if (view->pBlendVariables != nullptr)
        allocator->Free(view->pBlendVariables, 0);
    view->pBlendVariables = nullptr;
}

int Character_StateIdFromName(const char* name, const ChrCntl_AnimViewInfo_s* view, long* id)
{
    if (view == nullptr || view->character == nullptr)
        return 0;
    // The id is made from the name alone, so it says nothing about this character until the check
    // below.
    const u32 state = Jx::KZV::Character_MakeStateId(name);
    if (!Jx::KZV::Character_IsValidStateId(view->character, state))
        return 0;
    if (id != nullptr)
        *id = static_cast<long>(state);
    return 1;
}

void ChrCntl_AnimView_SetOptFlags(ChrCntl_AnimViewInfo_s* view, long options)
{
    // Old option bits are cleared before the new ones go in, other flags staying: 0x5008 with
    // options 0x8000 becomes 0x8008.
    for (; view != nullptr; view = view->next)
        view->flags = (view->flags & ~static_cast<u32>(CHRCNTL_VIEW_OPTION_BITS)) | static_cast<u32>(options);
}

f32 ChrCntl_GetFPS(const ChrCntl_AnimViewInfo_s* view)
{
    // No view also gives the base rate; a speed of 0.5 gives 29.97.
    return view == nullptr || view->m_AnimSpeed == 0.0f ? Jx::KZV::kFramesPerSecond
                                                        : Jx::KZV::kFramesPerSecond * view->m_AnimSpeed;
}

bool ChrCntl_AnimView_GetCurrentSkeleton(const ChrCntl_AnimViewInfo_s* view, Jx::KZV::Skeleton& out)
{
    return view != nullptr && Jx::KZV::Character_GetSkeleton(view->character, view->skeletonIndex, out);
}

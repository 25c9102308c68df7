/*
 * Keeps each clip's children in a linked list sorted by depth and carries placements, removals,
 * ticks and timeline jumps through to it. A place record is decoded and becomes a placement that
 * reuses, revives or creates the clip at its depth. Removal unlinks a clip and, if others still
 * hold it, parks it on a delayed release list shared by all display lists; new sprites and buttons
 * wait on a second shared list for their first tick. Scripts can run during placements and ticks,
 * so clips are held and checked again afterwards. SetupStaticData must run before the shared lists
 * can take clips.
 */
#include "uiruntime/Display/KyvDisplayList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvObject/KyvFilter.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvRenderItem.h"

using namespace KyvLayout;

namespace
{
constexpr s32 kMaxDepth = 32767;

// Guards insert, ChangeDepth and instantiateCharacter: SetDepth would cut a larger depth to 16
// bits and the list would lose its order. The -1 that an instance without an item answers is
// refused too.
bool DepthInRange(s32 depth)
{
    if (depth >= 0 && depth <= kMaxDepth)
        return true;
    KyvReportLimitOnce(KyvLimit_DepthRange, "a clip placed at depth %d was refused (depths are 0 to %d)",
                       static_cast<int>(depth), kMaxDepth);
    return false;
}

// Clips above clip up to its level (0 for a level root).
u32 NestingOf(const KyvCIH* clip)
{
    u32 n = 0;
    for (const KyvCIH* h = clip; h && h->GetParent() && n <= KyvHostLimits::kMaxClipNesting + 1;
         h = h->GetParent())
        ++n;
    return n;
}

bool NestingAllowed(const KyvCIH* parent)
{
    // The test is on the parent, whose child lies one level deeper: a parent one below the limit
    // may still take a child, one at the limit may not. A null parent is a level root and is
    // allowed.
    if (!parent || NestingOf(parent) < KyvHostLimits::kMaxClipNesting)
        return true;
    KyvReportLimitOnce(KyvLimit_ClipNesting, "a clip nested %u deep was refused (at most %u)",
                       NestingOf(parent) + 1, KyvHostLimits::kMaxClipNesting);
    return false;
}

// Called when a parentless clip at the front of its list is unlinked, so that the render tree
// starts from the clip that followed it.
void ReportRoot(KyvCIH* clip)
{
    if (KyvTarget* target = GetTargetSim())
        target->RenderTree().Update_SetRootItem(clip);
}

// The lists for every display list.
KyvCIH** sapNewInsts = nullptr;
u32 snNewInsts = 0;
KyvCIH** sapDelayedReleaseList = nullptr;
u32 snDelayedReleaseCount = 0;
u32 siMaxNewMovieClips = 0;
} // namespace

bool KyvLevelSelected(s32 depth, KyvAnimLevelE eAnimLevels)
{
    // Levels past 31 are never selected: the mask has 32 bits.
    return depth >= 0 && depth <= 31 && (static_cast<u32>(eAnimLevels) & (1u << depth)) != 0;
}

// The value set ----------------------------------------------------------------

bool KyvValueSet::Initialize(u16 capacity, KyvHighwaterMemoryMetrics* metrics)
{
    // Values of an earlier set are released before the fields are overwritten. With capacity 0
    // there is no array, and add then takes the path of a full set.
    Shutdown();
    mpMemMetrics = metrics;
    if (capacity == 0)
        return true;
    maElements = static_cast<KyvValue**>(KyvNonGCAlloc(capacity * sizeof(KyvValue*)));
    if (!maElements)
        return false;
    std::memset(maElements, 0, capacity * sizeof(KyvValue*));
    mnMaxElements = capacity;
    mnElements = 0;
    return true;
}

void KyvValueSet::Shutdown()
{
    u16 released = 0;
    // Stops once mnElements values are released, so the empty rest of a large set is not scanned.
    // Each slot is blanked before its Release, so the value is no longer found here while it goes.
    for (u16 i = 0; maElements && i < mnMaxElements && released < mnElements; ++i)
        if (KyvValue* v = maElements[i])
        {
            maElements[i] = nullptr;
            v->Release();
            ++released;
        }
    if (maElements)
        KyvNonGCFree(maElements, mnMaxElements * sizeof(KyvValue*));
    maElements = nullptr;
    mnMaxElements = 0;
    mnElements = 0;
}

// Stores the value in a free slot and takes a reference. Duplicates are not looked for, so a
// caller that wants a value once asks has first, as is done for the button set.
void KyvValueSet::add(KyvValue* value)
{
    if (!value)
        return;
    if (mnElements >= mnMaxElements)
    {
        if (mpMemMetrics)
        {
            mpMemMetrics->mHighwaterMaxCount = 0x7FFFFFFF;
            KyvHighwaterMemoryMetricsImpl::ReportOverflow(mpMemMetrics->mType, maElements, value);
        }
        return;
    }
    ++mnElements;
    // The search starts at the slot the new count points to and wraps round. With 4 slots and 2
    // values the count becomes 3, so slots 3, 0, 1 and 2 are tried in that order. A free one
    // exists because the count was below the capacity.
    u16 slot = mnElements == mnMaxElements ? 0 : mnElements;
    for (u16 n = 0; n < mnMaxElements; ++n, slot = static_cast<u16>(slot + 1 == mnMaxElements ? 0 : slot + 1))
        if (!maElements[slot])
        {
            maElements[slot] = value;
            value->AddRef();
            return;
        }
}

bool KyvValueSet::has(const KyvValue* value) const
{
    for (u16 i = 0; i < mnMaxElements; ++i)
        if (maElements[i] == value)
            return true;
    return false;
}

bool KyvValueSet::remove(KyvValue* value)
{
    if (mnElements == 0)
        return false;
    for (u16 i = 0; i < mnMaxElements; ++i)
        if (maElements[i] == value)
        {
            --mnElements;
            maElements[i] = nullptr;
            value->Release();
            return true;
        }
    return false;
}

void KyvValueSet::clear()
{
    mnElements = 0;
    if (maElements)
        std::memset(maElements, 0, mnMaxElements * sizeof(KyvValue*));
}

void KyvValueSet::RegisterReferences(const KyvValue* from, const char* label)
{
    // Removals leave holes anywhere, so the whole capacity is walked and not just the first
    // mnElements slots.
    for (u16 i = 0; i < mnMaxElements; ++i)
        if (maElements[i])
            KyvValue::RegisterReference(from, maElements[i], label, 2);
}

// The list state ---------------------------------------------------------------

void KyvDisplayListState::findInst(int nDepth, const JxStringC* pName, KyvCIH** ppPrev, KyvCIH** ppItem) const
{
    *ppPrev = nullptr;
    *ppItem = nullptr;
    if (!pHead)
        return;
    // A name is tried first and matches only clips that are no longer defined, at whatever depth,
    // so a clip that scripts kept can be revived. A defined clip of that name is passed over and
    // the search falls back to the depth.
    if (pName && !pName->IsEmpty())
    {
        KyvCIH* prev = nullptr;
        for (KyvCIH* c = pHead; c; prev = c, c = c->mpNext)
            if (!c->getIsDefined() && c->mName == *pName)
            {
                *ppPrev = prev;
                *ppItem = c;
                return;
            }
    }
    KyvCIH* prev = nullptr;
    // The list rises by depth, so prev ends as the last clip below nDepth, the one to insert
    // after. With depths 1, 5 and 9, asking for 5 gives prev 1 and item 5; asking for 6 gives prev
    // 5 and no item.
    for (KyvCIH* c = pHead; c && c->GetDepth() < nDepth; c = c->mpNext)
        prev = c;
    *ppPrev = prev;
    KyvCIH* next = prev ? prev->mpNext : pHead;
    *ppItem = next && next->GetDepth() == nDepth ? next : nullptr;
}

void KyvDisplayListState::findInst(int nDepth, const JxStringC* pName, KyvCIH** ppItem) const
{
    KyvCIH* prev;
    findInst(nDepth, pName, &prev, ppItem);
}

// Links the clip after pPrev, or at the head when pPrev is null, and takes the list's reference.
// The depth is not checked here: the caller must pass the pPrev that findInst gives for it.
KyvCIH* KyvDisplayListState::insert(KyvCIH* pPrev, KyvCIH* pNewItem)
{
    if (!pNewItem)
        return nullptr;
    pNewItem->mpInList = this;
    if (pPrev)
    {
        pNewItem->mpNext = pPrev->mpNext;
        pNewItem->mpPrev = pPrev;
        if (pPrev->mpNext)
            pPrev->mpNext->mpPrev = pNewItem;
        pPrev->mpNext = pNewItem;
    }
    else
    {
        pNewItem->mpPrev = nullptr;
        pNewItem->mpNext = pHead;
        if (pHead)
            pHead->mpPrev = pNewItem;
        pHead = pNewItem;
    }
    pNewItem->AddRef();
    KyvCharacterInst::ItemInserted(pNewItem);
    return pNewItem;
}

KyvCIH* KyvDisplayListState::insert(int nDepth, KyvCharacter pCharacter, KyvCIH* pParent)
{
    // The limits are tested before anything is made, so a refusal leaves nothing to undo.
    if (!DepthInRange(nDepth) || !NestingAllowed(pParent) || !KyvCharacterInst::RoomForOneMore())
        return nullptr;
    KyvCharacterInst* inst = KyvCharacterInst::CreateCharacterInst(pCharacter);
    if (!inst)
        return nullptr;
    KyvCIH* clip = KyvCIH::Create(pParent, inst);
    if (!clip)
        return nullptr;
    KyvCIH* linked = insert(nDepth, clip);
    clip->Release(); // the list's reference keeps it
    return linked;
}

KyvCIH* KyvDisplayListState::insert(int nDepth, KyvCIH* pItem)
{
    if (!pItem || !DepthInRange(nDepth))
        return nullptr;
    KyvCIH* prev;
    KyvCIH* at;
    findInst(nDepth, nullptr, &prev, &at);
    // The depth is set before linking, so the render tree hears of the clip with its new depth. A
    // clip already at that depth ends up behind the new one.
    if (pItem->mpCharacterInst)
        pItem->mpCharacterInst->SetDepth(nDepth);
    return insert(prev, pItem);
}

// Moves a clip of this list to another depth by unlinking it and linking it again. The list's
// reference and mpInList stay as they are, so nothing is released and no removal runs.
KyvCIH* KyvDisplayListState::ChangeDepth(int nDepth, KyvCIH* pItem)
{
    if (!pItem || !DepthInRange(nDepth) || pItem->mpInList != this)
        return nullptr;
    KyvCIH* oldNext = pItem->mpNext;
    // Read before the links are cleared, because the answer depends on them.
    const bool wasRoot = !pItem->mpPrev && !pItem->GetParent();
    if (pItem->mpPrev)
        pItem->mpPrev->mpNext = pItem->mpNext;
    else if (pHead == pItem)
        pHead = pItem->mpNext;
    if (pItem->mpNext)
        pItem->mpNext->mpPrev = pItem->mpPrev;
    pItem->mpPrev = nullptr;
    pItem->mpNext = nullptr;
    if (wasRoot && oldNext)
        ReportRoot(oldNext);
    KyvCIH* prev;
    KyvCIH* at;
    // Searched only once the clip is out of the chain; otherwise a clip moving from 3 to 7 could
    // be found as its own predecessor.
    findInst(nDepth, nullptr, &prev, &at);
    if (prev)
    {
        pItem->mpNext = prev->mpNext;
        pItem->mpPrev = prev;
        if (prev->mpNext)
            prev->mpNext->mpPrev = pItem;
        prev->mpNext = pItem;
    }
    else
    {
        pItem->mpNext = pHead;
        if (pHead)
            pHead->mpPrev = pItem;
        pHead = pItem;
    }
    if (pItem->mpCharacterInst)
        pItem->mpCharacterInst->SetDepth(nDepth);
    KyvCharacterInst::ItemInserted(pItem);
    return pItem;
}

// Exchanges both position and depth, which keeps the order: with p0 at 3 and p1 at 8, p1 takes
// p0's place with depth 3 and p0 takes p1's with depth 8. No reference changes.
void KyvDisplayListState::swapDepths(KyvCIH* p0, KyvCIH* p1)
{
    if (!p0 || !p1 || p0 == p1 || p0->mpInList != this || p1->mpInList != this)
        return;
    // Exchange the positions: the chain is rebuilt around both.
    KyvCIH* a0 = p0->mpPrev;
    KyvCIH* b0 = p0->mpNext;
    KyvCIH* a1 = p1->mpPrev;
    KyvCIH* b1 = p1->mpNext;
    // Neighbours need cases of their own: the general one would make each clip point at itself.
    if (b0 == p1)
    {
        // p0 p1 adjacent: a0 p1 p0 b1
        p1->mpPrev = a0;
        p1->mpNext = p0;
        p0->mpPrev = p1;
        p0->mpNext = b1;
        if (a0)
            a0->mpNext = p1;
        if (b1)
            b1->mpPrev = p0;
    }
    else if (b1 == p0)
    {
        p0->mpPrev = a1;
        p0->mpNext = p1;
        p1->mpPrev = p0;
        p1->mpNext = b0;
        if (a1)
            a1->mpNext = p0;
        if (b0)
            b0->mpPrev = p1;
    }
    else
    {
        p0->mpPrev = a1;
        p0->mpNext = b1;
        p1->mpPrev = a0;
        p1->mpNext = b0;
        if (a0)
            a0->mpNext = p1;
        if (b0)
            b0->mpPrev = p1;
        if (a1)
            a1->mpNext = p0;
        if (b1)
            b1->mpPrev = p0;
    }
    // pHead has not been touched yet, so it still tells which of the two was first.
    if (pHead == p0)
        pHead = p1;
    else if (pHead == p1)
        pHead = p0;
    const s32 d0 = p0->GetDepth(), d1 = p1->GetDepth();
    if (p0->mpCharacterInst)
        p0->mpCharacterInst->SetDepth(d1);
    if (p1->mpCharacterInst)
        p1->mpCharacterInst->SetDepth(d0);
    KyvCharacterInst::ItemInserted(p0);
    KyvCharacterInst::ItemInserted(p1);
}

// Unlinks only. The list's reference is not released but passes to the caller, who releases it, as
// clear does, or lets the clip's Remove do so. A clip that is not in this list comes back
// unchanged.
KyvCIH* KyvDisplayListState::removeItem(KyvCIH* pItem)
{
    if (!pItem || pItem->mpInList != this)
        return pItem;
    pItem->mpInList = nullptr;
    const bool wasRoot = !pItem->mpPrev && !pItem->GetParent();
    KyvCIH* next = pItem->mpNext;
    if (pItem->mpPrev)
        pItem->mpPrev->mpNext = pItem->mpNext;
    else if (pHead == pItem)
        pHead = pItem->mpNext;
    if (pItem->mpNext)
        pItem->mpNext->mpPrev = pItem->mpPrev;
    pItem->mpPrev = nullptr;
    pItem->mpNext = nullptr;
    if (wasRoot && next)
        ReportRoot(next);
    return pItem;
}

KyvCIH* KyvDisplayListState::remove(KyvCIH* pItem)
{
    if (!pItem || !pItem->mpInList)
        return nullptr;
    return pItem->mpInList->removeItem(pItem);
}

void KyvDisplayListState::AddToDelayReleaseList(KyvCIH* pItem, bool bDestroyGC)
{
    if (!pItem)
        return;
    // Held so the count can still be read after Remove. If only the list held the clip, the count
    // goes 1, 2, 1 and the last Release frees it at once; with one script reference it is 2 after
    // Remove, and the clip waits on the delayed release list.
    pItem->AddRef();
    remove(pItem);
    pItem->Remove(bDestroyGC); // releases the list's reference
    if (pItem->getRefCount() > 1)
        KyvDisplayLists::AddToRemList(pItem);
    pItem->Release();
}

void KyvDisplayListState::RegisterReferences(const KyvValue* pFrom)
{
    // The slot that points at each entry: the head, then each entry's next link.
    KyvValue* head = pHead;
    // The call gets a local KyvValue pointer, which is written back into the typed link in case
    // the call changed it.
    if (head)
    {
        KyvValue::RegisterReference(pFrom, head, "KyvDisplayListState::DisplayListItem", 2);
        pHead = static_cast<KyvCIH*>(head);
    }
    for (KyvCIH* c = pHead; c && c->mpNext; c = c->mpNext)
    {
        KyvValue* next = c->mpNext;
        KyvValue::RegisterReference(pFrom, next, "KyvDisplayListState::DisplayListItem", 2);
        c->mpNext = static_cast<KyvCIH*>(next);
    }
}

u32 KyvDisplayListState::Count() const
{
    u32 n = 0;
    for (KyvCIH* c = pHead; c; c = c->mpNext)
        ++n;
    return n;
}

// Place controls ----------------------------------------------------------------

bool KyvPlaceControl::Read(u32 control, KyvPlaceControl& out)
{
    const KyvCharacter r(control);
    // Reset first, so a refused record leaves defaults apart from kind, and a kPlaceObject2 record
    // keeps the default blend mode and filter fields.
    out = KyvPlaceControl{};
    out.kind = r.W(0);
    if (out.kind != kPlaceObject2 && out.kind != kPlaceObject3)
        return false;
    out.eFlags = r.W(kPlaceFlags);
    out.nDepth = r.S(kPlaceDepth);
    out.nCharacterID = r.S(kPlaceCharacter);
    out.matrix = r.Matrix(16);
    out.ncxform = {r.W(40), r.W(44)};
    out.fRatio = r.F(48);
    out.szName = r.Text(kPlaceName);
    out.nClipDepth = r.S(56);
    out.pActions = r.W(kPlaceActions);
    if (out.kind == kPlaceObject3)
    {
        out.nBlendMode = r.S(kPlaceBlendMode);
        out.nNumFilters = r.W(kPlaceFilterCount);
        out.ppFilters = r.W(kPlaceFilters);
    }
    return true;
}

// The display list --------------------------------------------------------------

KyvDisplayList::KyvDisplayList() = default;

KyvDisplayListState* KyvDisplayList::EnsureState()
{
    // Made on first use, so a list that never had a child has no state, and readers must allow for
    // a null pState.
    if (!pState)
        pState = new KyvDisplayListState();
    return pState;
}

KyvDisplayList::~KyvDisplayList()
{
    PreDestroy();
}

void KyvDisplayList::PreDestroy()
{
    if (!pState)
        return;
    // The clips are removed while the state still exists, because unlinking goes through it. A
    // second PreDestroy, as from the destructor, finds no state and returns.
    clear(false);
    delete pState;
    pState = nullptr;
}

namespace
{
constexpr u32 kFlagMove = 1, kFlagCharacter = 2, kFlagMatrix = 4, kFlagCXForm = 8, kFlagName = 32,
              kFlagActions = 128;
} // namespace

// Turns a decoded record into a placement. The character flag places that character, even with the
// move flag set; a move alone changes the clip at the depth, or places the record's character if
// none is there; with neither flag nothing happens.
KyvCIH* KyvDisplayList::placeObject(const KyvPlaceControl& ctl, KyvCIH* pParent)
{
    if (!EnsureState() || !pParent || !pParent->mpCharacterInst)
        return nullptr;
    const KyvCharacter parentChar = pParent->mpCharacterInst->GetCharacterConst();
    const bool three = ctl.kind == kPlaceObject3;
    const KyvMatrix* matrix = (ctl.eFlags & kFlagMatrix) ? &ctl.matrix : nullptr;
    const KyvUint32CXForm* cx = (ctl.eFlags & kFlagCXForm) ? &ctl.ncxform : nullptr;
    const u32 actions = (ctl.eFlags & kFlagActions) ? ctl.pActions : 0;
    const long blend = three ? ctl.nBlendMode : -1;
    const u32 nFilters = three ? ctl.nNumFilters : 0;
    const u32 filters = three ? ctl.ppFilters : 0;
    const auto placeNew = [&]() -> KyvCIH*
    {
        const s32 id = ctl.nCharacterID;
        if (id < 0 || static_cast<u32>(id) >= parentChar.TableSize())
            return nullptr;
        const KyvCharacter c = parentChar.Sibling(id);
        if (!c.IsValid())
            return nullptr; // a missing import
        const JxStringC name((ctl.eFlags & kFlagName) && ctl.szName ? ctl.szName : "");
        // The null item sends the placement through instantiateCharacter, which may still reuse
        // the clip at this depth. The name is null without the name flag, and empty when the flag
        // is set but the record has no string.
        return placeObjectNCXForm(nullptr, ctl.nDepth, c, (ctl.eFlags & kFlagName) ? &name : nullptr, pParent,
                                  false, ctl.nClipDepth, cx, matrix, actions, ctl.fRatio, blend, nFilters,
                                  filters);
    };
    if (ctl.eFlags & kFlagCharacter)
        return placeNew();
    if (!(ctl.eFlags & kFlagMove))
        return nullptr;
    KyvCIH* at = nullptr;
    pState->findInst(ctl.nDepth, nullptr, &at);
    if (!at)
        return placeNew();
    if (at->mbASChange)
        return nullptr; // a script drives it
    // With the clip given, instantiateCharacter is not run: the null name and the clip depth of -1
    // go unused, and the clip keeps its own.
    return placeObjectNCXForm(at, ctl.nDepth, at->mpCharacterInst->GetCharacterConst(), nullptr, pParent,
                              false, -1, cx, matrix, actions, ctl.fRatio, blend, nFilters, filters);
}

namespace
{
// The clip's "filters" array: one object per record its list names (console
// addresses), made in the clip's scope; records without a class are left out.
void SetRecordFilters(KyvCIH* clip, u32 nNumFilters, u32 ppFilters)
{
    KyvArray* array = KyvArray::Create();
    if (!array)
        return;
    array->AddRef(); // held while its objects are made
    for (u32 i = 0; i < nNumFilters; ++i)
    {
        // Entries are four-byte big-endian addresses: with the list at 0x1000, entry 2 is read at
        // 0x1008. The first entry outside console memory ends the list and the filters made so far
        // are kept.
        const u32 entry = ppFilters + 4 * i;
        if (!OSIsConsoleRange(entry, 4))
            break;
        const u32 record = Bytes::LoadBE32(static_cast<const u8*>(OSConsoleToHost(entry)));
        if (KyvValue* o = KyvFilter::CreateFilterObject(record, clip))
            if (!array->Push(o))
                break;
    }
    clip->Set(&StringPool::GetString(SC_filters), array);
    clip->mbHasFilters = true;
    KyvUnhold(array);
}
} // namespace

KyvCIH* KyvDisplayList::placeObjectNCXForm(KyvCIH* pItem, int nTargetDepth, KyvCharacter pCharacter,
                                           const JxStringC* pName, KyvCIH* pParent, bool bForceNewInstance,
                                           int nClipDepth, const KyvUint32CXForm* pCXForm,
                                           const KyvMatrix* pMatrix, u32 pActions, float fRatio,
                                           long nBlendMode, u32 nNumFilters, u32 ppFilters)
{
    KyvCXForm cx;
    // A null transform is passed on as null, so the clip's colour is left alone and not reset to
    // identity.
    if (pCXForm)
        cx.KyvUint32CXFormCopy(*pCXForm);
    return placeObject(pItem, nTargetDepth, pCharacter, pName, pParent, bForceNewInstance, nClipDepth,
                       pCXForm ? &cx : nullptr, pMatrix, pActions, fRatio, nullptr, nBlendMode, nNumFilters,
                       ppFilters);
}

// Applies a placement to pItem, or to the clip instantiateCharacter finds or makes when pItem is
// null. Null is returned when nothing was placed, but also when scripts run by the placement took
// the clip away, so null does not mean the list is unchanged.
KyvCIH* KyvDisplayList::placeObject(KyvCIH* pItem, int nTargetDepth, KyvCharacter pCharacter,
                                    const JxStringC* pName, KyvCIH* pParent, bool bForceNewInstance,
                                    int nClipDepth, const KyvCXForm* pCXForm, const KyvMatrix* pMatrix,
                                    u32 pActions, float fRatio, KyvValue* pInitObject, long nBlendMode,
                                    u32 nNumFilters, u32 ppFilters)
{
    KyvCIH* clip = pItem;
    bool bNew = false;
    if (!clip && !instantiateCharacter(nTargetDepth, pCharacter, pName, pParent, bForceNewInstance,
                                       nClipDepth, &clip, &bNew))
        return nullptr;
    if (!clip || !clip->mpCharacterInst)
        return nullptr;
    KyvCharacterInst* inst = clip->mpCharacterInst;
    if (pCXForm)
        if (KyvCXForm* own = inst->GetColorMatrixWritable())
            *own = *pCXForm;
    if (pMatrix)
        if (KyvMatrix* own = inst->GetPositionMatrixWritable())
            *own = *pMatrix;
    // Has to be set before _addToSetCaches below, which reads the event set from the instance.
    if (pActions)
        if (KyvCharacterSpriteInstBase* s = clip->SpriteInst())
            s->mpClipActions = pActions;
    if (inst->mnCharInstType == KyvCharacterType_Morph)
        static_cast<KyvCharacterMorphInst*>(inst)->SetRatio(fRatio);
    if (bNew)
    {
        // Initialise blocks run here and may take the clip away.
        clip->AddRef();
        _addToSetCaches(clip, true);
        // Worked out while the clip is held. An exchanged instance counts as gone too, since inst
        // would no longer belong to the clip.
        const bool gone = !clip->getIsDefined() || clip->mpCharacterInst != inst;
        clip->Release();
        if (gone)
            return nullptr;
    }
    const bool blendable = inst->IsSpriteBased() || inst->IsText() || inst->IsButton();
    clip->mbHasBlendMode = false;
    if (nBlendMode != -1 && blendable)
    {
        inst->SetBlendMode(static_cast<u32>(nBlendMode));
        clip->mbHasBlendMode = true;
    }
    clip->mbHasFilters = false;
    // A defined init object on a new sprite takes the place of the record's filters: its members
    // are copied to the clip and SetRecordFilters is skipped.
    const bool initialised = bNew && inst->IsSpriteBased() && pInitObject && pInitObject->getIsDefined();
    if (nNumFilters && ppFilters && blendable && !initialised)
        SetRecordFilters(clip, nNumFilters, ppFilters);
    if (initialised)
    {
        if (KyvNativeHash* table = pInitObject->GetNativeHashVirtual())
            for (KyvHashItem* it = table->GetFirstItem(); it; it = table->GetNextItem(it))
            {
                // These name the object's links to its class and are not plain members; copying
                // them would change what the clip inherits from.
                if (it->Key.EqualNoCase("__proto__") || it->Key.EqualNoCase("prototype"))
                    continue;
                setVariable(clip, nullptr, &it->Key, it->mValue, 1, 1, 0);
            }
    }
    // A class constructor may change this list (and take the clip away):
    // the placement is complete before it runs and nothing of the list is
    // used after it.
    if (bNew && inst->IsSpriteBased() && !clip->AssociateInstToClass())
        return nullptr;
    return clip;
}

// Finds or makes the clip for a depth and name in three ways: a defined clip at the depth is
// reused, an undefined one of the same name is revived, and otherwise a new one is inserted. On
// success pbNeedNewInst is false only for reuse, so the caller runs the starting events for the
// other two.
bool KyvDisplayList::instantiateCharacter(int nTargetDepth, KyvCharacter pCharacter, const JxStringC* pName,
                                          KyvCIH* pParent, bool bForceNewInstance, int nClipDepth,
                                          KyvCIH** ppCIH, bool* pbNeedNewInst)
{
    *ppCIH = nullptr;
    *pbNeedNewInst = false;
    if (!EnsureState() || !DepthInRange(nTargetDepth))
        return false;
    // A kind without an instance class places nothing.
    if (pCharacter.IsValid() && !KyvCharacterInst::HasInstanceClass(pCharacter))
        return false;
    KyvCIH* found = nullptr;
    pState->findInst(nTargetDepth, pName, &found);
    // Removing the defined clip frees the depth for a new one. removeObject leaves an undefined
    // clip where it is.
    if (found && bForceNewInstance)
    {
        removeObject(found);
        found = nullptr;
    }
    KyvCIH* clip = nullptr;
    bool reused = false;
    // findInst matches names only on undefined clips, so a defined result was found by its depth.
    // It keeps its name; pName is not applied to it.
    if (found && found->getIsDefined())
    {
        clip = found;
        reused = true;
    }
    else if (found && pName && !pName->IsEmpty() && found->mName == *pName)
    {
        // Revived: a clip scripts held, named again by the timeline.
        KyvCharacterInst* inst = KyvCharacterInst::CreateCharacterInst(pCharacter);
        if (!inst)
            return false;
        found->setIsDefined(true);
        if (found->GetDepth() != nTargetDepth)
        {
            // removeItem leaves the list's reference on the clip and insert adds another: a count
            // of 2 becomes 3, and the release makes it 2 again.
            pState->removeItem(found);
            pState->insert(nTargetDepth, found);
            found->Release(); // the relinking added a reference
        }
        found->SetCharacterInst(inst, true);
        clip = found;
    }
    else
    {
        if (!NestingAllowed(pParent))
            return false;
        clip = pState->insert(nTargetDepth, pCharacter, pParent);
        if (!clip)
            return false;
    }
    if (!reused)
    {
        // mergeState later compares this frame with a timeline entry to decide whether the clip
        // may stay. -1 is stored when the parent has no frame.
        const KyvCharacterSpriteInstBase* ps = pParent ? pParent->SpriteInst() : nullptr;
        clip->mnCreatedOnFrame = static_cast<s16>(ps ? ps->mnFrame : -1);
        if (pName)
        {
            clip->mName = *pName;
            if (pParent && !pName->IsEmpty())
            {
                // The clip becomes a member of its parent under its name, but a name that already
                // holds a clip keeps it: with two clips of one name, a lookup goes on finding the
                // first.
                KyvValue* held = pParent->Lookup(pName);
                const bool isClip = held && (held->GetKind() == KyvVFT_CharacterInstHandle ||
                                             held->GetKind() == KyvVFT_CIHNone);
                if (!isClip)
                    pParent->Set(pName, clip);
            }
        }
        KyvCharacterInst* inst = clip->mpCharacterInst;
        if (inst && (inst->IsSpriteBased() || inst->IsButton()))
            KyvDisplayLists::AddNewInst(clip);
        if (inst && inst->IsText())
        {
            KyvCharacterTextInst* text = static_cast<KyvCharacterTextInst*>(inst);
            // Has to come before SetText, which reads the variable name loaded here.
            text->InitialiseFromCharacter();
            text->SetText(pParent);
            if (KyvRenderItemDynamicText* t = text->Text())
                t->meFlags = (t->meFlags & ~1u) | 2u | 4u;
        }
    }
    else
    {
        if (clip->GetParent() != pParent)
            clip->SetParent(pParent);
        // With the same character the instance is kept, and with it the frame and the children.
        // Only another character exchanges it, and a failed creation leaves the old instance in
        // place.
        if (!(clip->mpCharacterInst->GetCharacterConst() == pCharacter))
        {
            KyvCharacterInst* inst = KyvCharacterInst::CreateCharacterInst(pCharacter);
            if (inst)
                clip->SetCharacterInst(inst, true);
        }
    }
    KyvCharacterInst* inst = clip->mpCharacterInst;
    if (inst && inst->mpRenderItem && !(inst->mpRenderItem->mpCharacter == pCharacter) && !reused)
        inst->mpRenderItem->SetCharacter(pCharacter);
    // A value of 0 or more keeps the clip out of GetBoundingRect; -1 is an ordinary clip.
    if (inst && inst->mpRenderItem)
        inst->mpRenderItem->mnClipDepth = static_cast<s16>(nClipDepth);
    if (inst && inst->IsButton())
        KyvAnimationTarget::GotoButtonState(clip, 1); // Up
    *ppCIH = clip;
    *pbNeedNewInst = !reused;
    return true;
}

void KyvDisplayList::removeObject(KyvCIH* pItem)
{
    if (!pItem || !pItem->getIsDefined())
        return;
    // The parent's member is removed only while it still names this clip; a script may have stored
    // something else there, or another clip of that name may own it.
    if (KyvCIH* parent = pItem->GetParent(); parent && !pItem->mName.IsEmpty())
        if (parent->Lookup(&pItem->mName) == pItem)
            parent->mNativeHash.Unset(&pItem->mName);
    KyvDisplayListState::AddToDelayReleaseList(pItem, true);
}

void KyvDisplayList::removeObject(int nDepth)
{
    if (!pState)
        return;
    KyvCIH* at = nullptr;
    pState->findInst(nDepth, nullptr, &at);
    removeObject(at);
}

void KyvDisplayList::removeClonedObject(KyvCIH* pItem)
{
    if (pItem)
        removeObject(pItem->GetDepth());
}

void KyvDisplayList::clear(bool bClean)
{
    if (!pState)
        return;
    for (KyvCIH* c = pState->pHead; c;)
    {
        // The successor is read before the removal clears the links, and the clip is held so it
        // can still be used once the list's reference is gone.
        KyvCIH* next = c->mpNext;
        c->AddRef();
        if (c->getIsDefined())
            removeObject(c);
        else
        {
            // Undefined entries (revivable names) leave with their reference.
            pState->removeItem(c);
            c->Release();
        }
        if (bClean)
        {
            c->setGCRoot(0);
            c->ClearCIH(true);
        }
        if (gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0 &&
            gKyvActionInterpreter.stack.Depth() == 0)
            KyvReleaseDeferredValues();
        c->Release();
        c = next;
    }
}

u32 KyvDisplayList::tick(KyvAnimLevelE eAnimLevels, bool bUseDepthCompare)
{
    u32 result = 0;
    for (KyvCIH* c = Head(); c;)
    {
        // Clips are chosen either by the bit of their depth in eAnimLevels, where depth 3 tests
        // the value 8, or, without the depth compare, by not being unloaded.
        const bool takes =
            bUseDepthCompare ? KyvLevelSelected(c->GetDepth(), eAnimLevels) : c->meState != KyvCIH::kUnloaded;
        KyvCharacterInst* inst = c->mpCharacterInst;
        if (!takes || !inst || !(inst->IsSpriteBased() || inst->IsButton()))
        {
            c = c->mpNext;
            continue;
        }
        c->AddRef();
        result |= c->tick();
        // quirk: the successor is read after the tick, so a clip linked
        // behind this one while it ticks is visited now (and a clip that took
        // itself off the list ends the walk). The reference keeps it readable.
        KyvCIH* next = c->mpNext;
        c->Release();
        c = next;
    }
    return result;
}

// Seek rebuild ------------------------------------------------------------------

namespace
{
// The highest depth that mergeState walks; it stops at the first live clip above this and leaves
// that one and those behind it alone.
constexpr s32 kTimelineDepths = 16383;

KyvMatrix EntryMatrix(const KyvPseudoEntry& e)
{
    float f[6];
    // The stored bits are reinterpreted, not converted: 0x3F800000 gives 1.0.
    for (u32 i = 0; i < 6; ++i)
        f[i] = std::bit_cast<float>(Bytes::LoadBE32(e.matrix + 4 * i));
    return KyvMatrix{f[0], f[1], f[2], f[3], f[4], f[5]};
}

KyvUint32CXForm EntryCXForm(const KyvPseudoEntry& e)
{
    return KyvUint32CXForm{Bytes::LoadBE32(e.cxform), Bytes::LoadBE32(e.cxform + 4)};
}

// The character a replayed entry places, from the parent's table.
KyvCharacter EntryCharacter(const KyvPseudoEntry& e, const KyvCIH* parent)
{
    // A move carries -1 and gives an invalid character, the same answer as an id that does not
    // resolve, so mergeState tells the two apart by the id itself.
    if (e.nCharacterID < 0 || !parent->mpCharacterInst)
        return KyvCharacter();
    const KyvCharacter table = parent->mpCharacterInst->GetCharacterConst();
    if (static_cast<u32>(e.nCharacterID) >= table.TableSize())
        return KyvCharacter();
    return table.Sibling(e.nCharacterID);
}

// The placement a staying clip takes again: colour (identity for an entry
// that places a character without one) and matrix, unless scripts drive it.
void Reapply(KyvCIH* clip, const KyvPseudoEntry& e, bool placesCharacter)
{
    KyvCharacterInst* inst = clip->mpCharacterInst;
    if (clip->mbASChange || !inst)
        return;
    if (e.eFlags & kFlagCXForm)
    {
        if (KyvCXForm* cx = inst->GetColorMatrixWritable())
            cx->KyvUint32CXFormCopy(EntryCXForm(e));
    }
    else if (placesCharacter)
    {
        if (KyvCXForm* cx = inst->GetColorMatrixWritable())
            *cx = gIdentityCXForm;
    }
    if (e.eFlags & kFlagMatrix)
        if (KyvMatrix* m = inst->GetPositionMatrixWritable())
            *m = EntryMatrix(e);
}

// A replayed placement made into a live clip of parent.
void AddToDisplayList(KyvDisplayList& list, const KyvPseudoEntry& e, KyvCIH* parent)
{
    const KyvCharacter c = EntryCharacter(e, parent);
    if (!c.IsValid())
        return;
    KyvFile* owner = parent->GetFile();
    // Init actions run before the clip is made. They are scripts and may destroy the parent, hence
    // the test after them; mergeState holds the parent meanwhile, so it can still be read.
    ExecuteInitActions(owner, parent, e.nCharacterID);
    KyvLinkCharacterFile(owner, e.nCharacterID);
    if (!parent->getIsDefined() || !parent->mpCharacterInst)
        return; // an init action took the parent away
    KyvPlaceControl ctl;
    const bool read = e.pControl && KyvPlaceControl::Read(e.pControl, ctl);
    const bool named = read && (ctl.eFlags & kFlagName) && ctl.szName;
    const JxStringC name(named ? ctl.szName : "");
    const KyvMatrix m = EntryMatrix(e);
    const KyvUint32CXForm cx = EntryCXForm(e);
    const bool three = read && ctl.kind == kPlaceObject3;
    // A new instance is forced, so a defined clip still at this depth is replaced and not reused.
    KyvCIH* clip = list.placeObjectNCXForm(
        nullptr, e.nDepth, c, named ? &name : nullptr, parent, true, read ? ctl.nClipDepth : -1,
        (e.eFlags & kFlagCXForm) ? &cx : nullptr, (e.eFlags & kFlagMatrix) ? &m : nullptr, e.pActions,
        std::bit_cast<float>(e.fRatio), three ? static_cast<s32>(e.nBlendMode) : -1,
        three ? e.nNumFilters : 0, three ? e.ppFilters : 0);
    if (!clip)
        return;
    // The placement stored the parent's current frame. The entry's own frame replaces it, so a
    // later merge recognises the clip as the same placement.
    clip->mnCreatedOnFrame = static_cast<s16>(e.nFrame); // the placement bound the name, as in play
}
} // namespace

// Brings the live list to the state of a replayed timeline, walking both in depth order, so the
// entries must rise by depth. With live clips at 1, 4 and 7, entries at 2, 4 and 9 and no jump
// ahead, 1 is removed, 2 placed, 4 kept if it is the same placement, 7 removed and 9 placed at the
// end.
void KyvDisplayList::mergeState(const KyvPseudoDisplayList& pseudo, KyvCIH* pParent, bool bJumpAhead)
{
    if (!pParent || !EnsureState())
        return;
    pParent->AddRef();
    const std::vector<KyvPseudoEntry>& entries = pseudo.Entries();
    size_t p = 0;
    const auto addBelow = [&](s32 depth)
    {
        for (; p < entries.size() && entries[p].nDepth < depth; ++p)
            if (!entries[p].bRemoved && pParent->getIsDefined())
                AddToDisplayList(*this, entries[p], pParent);
    };
    // Scripts run by removals and placements may change the list: the walk
    // goes on from the first live clip above the depth it has dealt with,
    // found from the last clip kept while that one is still linked here.
    s32 done = -1;
    KyvCIH* kept = nullptr; // held
    const auto keep = [&](KyvCIH* clip)
    {
        // The new clip is referenced before the old one is released, so keeping the same clip
        // twice does not free it.
        clip->AddRef();
        if (kept)
            kept->Release();
        kept = clip;
    };
    for (;;)
    {
        // Asked again on each round, as a script may have destroyed the list's state or the
        // parent.
        if (!pState || !pParent->getIsDefined())
            break;
        KyvCIH* live =
            kept && kept->mpInList == pState && kept->GetDepth() <= done ? kept->mpNext : pState->pHead;
        while (live && live->GetDepth() <= done)
            live = live->mpNext;
        if (!live || live->GetDepth() > kTimelineDepths)
            break;
        const s32 depth = live->GetDepth();
        if (p < entries.size() && entries[p].nDepth < depth)
        {
            addBelow(depth);
            // This is depth - 1 and not depth, because the live clip at depth has still to be
            // matched with its own entry.
            done = depth - 1; // the clips just made are not walked
            continue;
        }
        done = depth;
        if (p == entries.size() || depth < entries[p].nDepth)
        {
            // No entry names this depth. On a jump ahead that means nothing touched the clip, so
            // it stays; otherwise the state being built has no such clip.
            if (!bJumpAhead)
                removeObject(live);
            continue;
        }
        const KyvPseudoEntry& e = entries[p++];
        const KyvCharacterSpriteInstBase* sprite = live->SpriteInst();
        if (sprite && sprite->GetCreatedDynamic())
        {
            keep(live); // made by a script: the timeline leaves it
            continue;
        }
        if (e.bRemoved)
        {
            removeObject(live);
            continue;
        }
        // An entry that names a character places one, even when the id no
        // longer resolves (an import whose library lacks the export): the clip
        // there goes and nothing takes its place. Only a move keeps it (an
        // animation stays in any case, below).
        const bool placesCharacter = e.nCharacterID != -1;
        const KyvCharacter c = EntryCharacter(e, pParent);
        const bool animation = live->AnimationInst() != nullptr;
        // The same frame means the same placement: a clip made on frame 5 can stay for an entry of
        // frame 5, while an entry of frame 8 that names a character replaces it.
        bool stays = animation || e.nFrame == live->mnCreatedOnFrame;
        if (stays && placesCharacter && !animation)
        {
            const KyvCharacterInst* inst = live->mpCharacterInst;
            const KyvRenderItem* item = inst ? inst->GetRenderItem() : nullptr;
            const KyvCharacter shown = item   ? item->mpCharacter
                                       : inst ? inst->GetCharacterConst()
                                              : KyvCharacter();
            stays = c.IsValid() && inst && c.GetType() == inst->mnCharInstType && shown == c;
        }
        if (stays || !placesCharacter)
        {
            keep(live);
            Reapply(live, e, placesCharacter);
            continue;
        }
        removeObject(live);
        if (pParent->getIsDefined())
            AddToDisplayList(*this, e, pParent);
    }
    if (kept)
        kept->Release();
    // Places the entries left over after the walk; the bound lies above the depths a list accepts,
    // so none is held back.
    addBelow(0x7FFFFFFF);
    pParent->Release();
}

u32 KyvDisplayList::GeneralisedProcess(KyvClipProcess process, void* pVoid, KyvAnimLevelE eAnimLevels,
                                       bool bUseDepthCompare)
{
    u32 result = 0;
    // The next link is read after the call and the clip is not held, so process must leave the
    // clip alive and linked. A null process visits nothing and gives 0.
    for (KyvCIH* c = Head(); c && process; c = c->mpNext)
    {
        const bool takes =
            bUseDepthCompare ? KyvLevelSelected(c->GetDepth(), eAnimLevels) : c->meState != KyvCIH::kUnloaded;
        if (takes)
            result |= process(c, pVoid);
    }
    return result;
}

// Grows out by the shapes and static texts of the whole subtree without resetting it, so the
// caller starts with the rectangle it wants extended.
void KyvDisplayList::GetBoundingRect(const KyvMatrix* matrix, KyvRect& out) const
{
    for (KyvCIH* c = Head(); c; c = c->mpNext)
    {
        KyvCharacterInst* inst = c->mpCharacterInst;
        // Undefined clips, levels and clips with a clip depth are left out together with their
        // children.
        if (!c->getIsDefined() || !inst || inst->mnCharInstType == KyvCharacterType_Level ||
            inst->GetClipDepth() >= 0)
            continue;
        // The clip's matrix is joined to the one passed down: with plain offsets of 100 above and
        // 20 on the clip, its bounds are taken at 120, and its children get that matrix in turn.
        KyvMatrix m;
        KyvRenderingContext::multMatrix(matrix ? *matrix : gIdentityMatrix, inst->GetPositionMatrixConst(),
                                        m);
        inst->GetCharacterConst().GetBoundingRect(&m, out);
        if (KyvDisplayList* children = inst->GetDisplayList())
            children->GetBoundingRect(&m, out);
    }
}

// Registers a clip with the sets of the current animation target and, for sprites, gathers event
// bits. With bQueueClipEvents it runs scripts, so the caller must hold pItem, as placeObject does.
void KyvDisplayList::_addToSetCaches(KyvCIH* pItem, bool bQueueClipEvents)
{
    KyvAnimationTarget* target = gpKyvAnimationTarget;
    KyvCharacterInst* inst = pItem ? pItem->mpCharacterInst : nullptr;
    if (!target || !inst)
        return;
    switch (inst->mnCharInstType)
    {
    case KyvCharacterType_Button:
        if (!target->mButtonSet.has(pItem))
            target->mButtonSet.add(pItem);
        break;
    case KyvCharacterType_Sprite:
    {
        auto* s = static_cast<KyvCharacterSpriteInstBase*>(inst);
        const KyvCharacter set(s->mpClipActions);
        if (!set.IsValid())
            break;
        const u32 n = set.W(kEventSetCount), blocks = set.W(kEventSetBlocks);
        bool input = false;
        for (u32 i = 0; blocks && i < n; ++i)
        {
            const u32 triggers = KyvCharacter(blocks + i * kEventBlockSize).W(0);
            // The mask leaves out 0x200 and 0x40000, the initialise and construct bits: a block
            // with only those adds nothing, while one with 0x201 adds both of its bits.
            if (triggers & 0xBFDFFu)
                s->mnObjectClipActions |= triggers & 0xFFFFFFu;
            // Narrower than the mask above: 0x1 alone is recorded without putting the clip in the
            // input set, while 0x8 does both.
            if (triggers & 0xBFCF8u)
                input = true;
        }
        if (input && !target->mInputSet.has(pItem))
            target->mInputSet.add(pItem);
        if (bQueueClipEvents)
        {
            // The initialise and construct blocks run now, the first of each.
            constexpr u32 kInitialize = 0x200u, kConstruct = 0x40000u;
            s->mnObjectClipActions |= kInitialize | kConstruct;
            pItem->queueClipEvents(kInitialize, 0, true);
            // The initialise block may have removed the clip or given it another instance; s is
            // then no longer the clip's own and must not be touched.
            if (pItem->getIsDefined() && pItem->mpCharacterInst == s)
                pItem->queueClipEvents(kConstruct, 0, true);
            if (pItem->mpCharacterInst == s)
                s->mnObjectClipActions &= ~(kInitialize | kConstruct);
        }
        break;
    }
    case KyvCharacterType_Text:
        if (bDefaultMouseWheel)
        {
            target->mMouseListenerSet.add(pItem);
            target->mInputSet.add(pItem);
        }
        break;
    default:
        break;
    }
}

// The lists for every display list ----------------------------------------------

namespace KyvDisplayLists
{

bool SetupStaticData(s32 capacity)
{
    // The old arrays must go first, as they are freed by the old capacity, which the next line
    // replaces.
    CleanupStaticData();
    siMaxNewMovieClips = capacity > 0 ? static_cast<u32>(capacity) : 1;
    const u32 bytes = siMaxNewMovieClips * sizeof(KyvCIH*);
    sapNewInsts = static_cast<KyvCIH**>(KyvNonGCAlloc(bytes));
    sapDelayedReleaseList = static_cast<KyvCIH**>(KyvNonGCAlloc(bytes));
    if (!sapNewInsts || !sapDelayedReleaseList)
    {
        CleanupStaticData();
        return false;
    }
    std::memset(sapNewInsts, 0, bytes);
    std::memset(sapDelayedReleaseList, 0, bytes);
    snNewInsts = 0;
    snDelayedReleaseCount = 0;
    return true;
}

void CleanupStaticData()
{
    const u32 bytes = siMaxNewMovieClips * sizeof(KyvCIH*);
    if (sapNewInsts)
    {
        for (u32 i = 0; i < snNewInsts; ++i)
            if (KyvCIH* c = sapNewInsts[i])
                c->Release();
        KyvNonGCFree(sapNewInsts, bytes);
    }
    if (sapDelayedReleaseList)
    {
        CleanRemList();
        KyvNonGCFree(sapDelayedReleaseList, bytes);
    }
    sapNewInsts = nullptr;
    sapDelayedReleaseList = nullptr;
    snNewInsts = 0;
    snDelayedReleaseCount = 0;
}

void AddNewInst(KyvCIH* clip)
{
    if (!sapNewInsts || !clip)
        return;
    // A clip that does not fit stays placed, but gets no first tick from TickNewInsts.
    if (snNewInsts >= siMaxNewMovieClips)
    {
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_MOVIECLIP_INSTANCES,
                                                      sapNewInsts, clip);
        return;
    }
    clip->AddRef();
    sapNewInsts[snNewInsts++] = clip;
}

void AddToRemList(KyvCIH* clip)
{
    // The flag makes a second call for a listed clip do nothing, so a clip is listed once and with
    // one reference.
    if (!sapDelayedReleaseList || !clip || clip->mbInRemList)
        return;
    // A full list is cleaned to make room. While a cleaning is already running this call returns
    // at once and the list can stay full.
    if (snDelayedReleaseCount >= siMaxNewMovieClips)
        CleanRemList();
    if (snDelayedReleaseCount >= siMaxNewMovieClips)
        return; // full while it is being cleaned: the clip goes with its holders
    clip->AddRef();
    clip->mbInRemList = true;
    for (u32 i = 0; i < snDelayedReleaseCount; ++i)
        if (!sapDelayedReleaseList[i])
        {
            sapDelayedReleaseList[i] = clip;
            return;
        }
    sapDelayedReleaseList[snDelayedReleaseCount++] = clip;
}

void CleanRemList()
{
    static bool sbCleaning = false;
    if (!sapDelayedReleaseList || sbCleaning)
        return;
    sbCleaning = true;
    // Clips removed while cleaning (the children of a destroyed clip) join the
    // list again and are cleaned in the next round.
    while (snDelayedReleaseCount > 0)
    {
        // A removed clip still waiting for its first tick leaves that list
        // (it will never be ticked), in every round: a child that joined in
        // the last one may be destroyed in this one.
        for (u32 i = 0; sapNewInsts && i < snNewInsts; ++i)
            if (KyvCIH* c = sapNewInsts[i]; c && c->mbInRemList)
            {
                sapNewInsts[i] = nullptr;
                c->Release();
            }
        // The round is copied and the list emptied before its clips are touched, so clips added
        // meanwhile go to the freed slots and not into the vector being walked.
        std::vector<KyvCIH*> round(sapDelayedReleaseList, sapDelayedReleaseList + snDelayedReleaseCount);
        std::fill(sapDelayedReleaseList, sapDelayedReleaseList + snDelayedReleaseCount, nullptr);
        snDelayedReleaseCount = 0;
        std::vector<KyvCIH*> kept;
        for (KyvCIH* c : round)
        {
            if (!c)
                continue;
            c->mbInRemList = false;
            if (c->meState == KyvCIH::kZombie)
                continue; // leaves the list keeping its reference
            // A count above 1 means others hold the clip besides this list. It is emptied first,
            // which may drop references that led back to it; if only the list's own is left, it is
            // released like the rest.
            if (c->getRefCount() > 1)
            {
                c->PreDestroy();
                c->DestroyGCPointers();
                if (c->getRefCount() == 1)
                {
                    c->Release();
                    continue;
                }
                c->setGCMark(true);
                kept.push_back(c);
                continue;
            }
            c->Release();
        }
        if (kept.empty())
            continue;
        // Every reference a live value still holds on a staying clip goes.
        KyvGC::RemoveReferencesFromLiveValues();
        for (KyvCIH* c : kept)
        {
            c->setGCMark(false);
            // After the sweep a clip held by this list alone ends with a plain release. One that
            // is still counted elsewhere is deleted whatever its count.
            if (c->getRefCount() == 1)
                c->Release();
            else
                c->ForceDelete();
        }
    }
    sbCleaning = false;
}

void TickNewInsts()
{
    if (!sapNewInsts)
        return;
    // Clips a first tick places join this pass (their nesting is bounded).
    for (u32 i = 0; i < snNewInsts; ++i)
    {
        KyvCIH* c = sapNewInsts[i];
        // The slot is emptied before the tick, so CleanRemList cannot find the clip there and
        // release the same reference; this pass gives it back below.
        sapNewInsts[i] = nullptr;
        if (!c)
            continue;
        KyvCharacterInst* inst = c->mpCharacterInst;
        // Only state 0 and frame -1 are untouched; a button or sprite that was already started is
        // passed over.
        if (inst && inst->IsButton() && static_cast<KyvCharacterButtonInst*>(inst)->mnState == 0)
            KyvAnimationTarget::GotoButtonState(c, 1);
        else if (inst && inst->mnCharInstType == KyvCharacterType_Sprite &&
                 static_cast<KyvCharacterSpriteInstBase*>(inst)->mnFrame == -1)
            c->tick();
        c->Release();
    }
    // Slots are given back only here, so one pass shares the capacity: with 100 slots, 60 clips
    // waiting and 50 more placed by their ticks, AddNewInst refuses the last 10.
    snNewInsts = 0;
}

u32 NewInstCount()
{
    return snNewInsts;
}

u32 DelayedReleaseCount()
{
    return snDelayedReleaseCount;
}

void RegisterReferences()
{
    // These references belong to no value, hence the null origin. The pointer is written back as
    // in the list state, and blank slots are skipped.
    for (u32 i = 0; sapNewInsts && i < snNewInsts; ++i)
        if (sapNewInsts[i])
        {
            KyvValue* v = sapNewInsts[i];
            KyvValue::RegisterReference(nullptr, v, "KyvAnimationTarget::sapNewInsts", 2);
            sapNewInsts[i] = static_cast<KyvCIH*>(v);
        }
    for (u32 i = 0; sapDelayedReleaseList && i < snDelayedReleaseCount; ++i)
        if (sapDelayedReleaseList[i])
        {
            KyvValue* v = sapDelayedReleaseList[i];
            KyvValue::RegisterReference(nullptr, v, "KyvAnimationTarget::sapDelayedReleaseList", 2);
            sapDelayedReleaseList[i] = static_cast<KyvCIH*>(v);
        }
}

} // namespace KyvDisplayLists

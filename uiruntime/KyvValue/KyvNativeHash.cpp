/*
 * Stores, finds and removes the members of a script object, holding one reference per stored
 * value. Set routes the two link names to their own fields, then updates a key already in the
 * overflow list, and otherwise lets HashSet probe the window. HashSet doubles the table through
 * Expand, which re-inserts through HashSet, until the key fits or has to go to AddOverflow.
 * HashFindKey walks the window in the order HashSet fills it, so the two must change together.
 * Teardown and removal detach a value before releasing it, because the release can come back to
 * the table.
 */
#include "uiruntime/KyvValue/KyvNativeHash.h"

#include <new>

#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
bool IsPowerOfTwo(long n)
{
    // Clearing the lowest set bit leaves zero just when one bit was set: 8 & 7 is 0, but 12 & 11
    // is 8. Zero and negatives are refused first.
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

u32 KyvEventHandlerBit(const JxStringC& name)
{
    struct Entry
    {
        const char* name;
        u32 bit;
    };
    // The bits are tested as a mask, so two names must not share one. 0x200, 0x20000 and 0x40000
    // belong to no name here.
    static const Entry kBits[] = {
        {"onLoad", 0x1},        {"onEnterFrame", 0x2},     {"onUnload", 0x4},
        {"onMouseMove", 0x8},   {"onMouseDown", 0x10},     {"onMouseUp", 0x20},
        {"onKeyDown", 0x40},    {"onKeyUp", 0x80},         {"onData", 0x100},
        {"onPress", 0x400},     {"onRelease", 0x800},      {"onReleaseOutside", 0x1000},
        {"onRollOver", 0x2000}, {"onRollOut", 0x4000},     {"onDragOver", 0x8000},
        {"onDragOut", 0x10000}, {"onMouseWheel", 0x80000},
    };
    // Member names compare without case, so "ONPRESS" is the onPress member;
    // every handler's name starts with "on".
    const char* text = name.c_str();
    // Setting bit 0x20 folds 'O' (0x4F) to 'o' (0x6F). An empty name fails on its terminator, so
    // text[1] is not read.
    if ((text[0] | 0x20) != 'o' || (text[1] | 0x20) != 'n')
        return 0;
    for (const Entry& e : kBits)
        if (name.EqualNoCase(e.name))
            return e.bit;
    return 0;
}

int KyvLinkName(const JxStringC& key)
{
    // The hash rejects nearly every ordinary name cheaply; the text still decides, since another
    // name can share the hash. The two constants must equal what Hash() gives for these names, or
    // the links would be filed as ordinary members.
    const u16 h = const_cast<JxStringC&>(key).Hash();
    if (h == KyvNativeHash::kPrototypeHash && key.EqualNoCase("prototype"))
        return 1;
    if (h == KyvNativeHash::kProtoLinkHash && key.EqualNoCase("__proto__"))
        return 2;
    return 0;
}

KyvNativeHash::KyvNativeHash(long nSlots)
{
    // Rounds the request up to a power of two, which the home-slot mask needs: 20 gives 32, and 0
    // or a negative count gives 1. Rounding stops at the slot limit. No memory is taken here.
    long n = 1;
    while (n < nSlots && n < KyvHostLimits::kMaxHashSlots)
        n <<= 1;
    mnTotalSize = static_cast<s32>(IsPowerOfTwo(nSlots) ? nSlots : n);
}

KyvNativeHash::~KyvNativeHash()
{
    DestroyGCPointers();
}

KyvHashItem* KyvNativeHash::NewSlots(s32 n)
{
    auto* items = static_cast<KyvHashItem*>(KyvNonGCAlloc(static_cast<u32>(n) * sizeof(KyvHashItem)));
    if (!items)
        return nullptr;
    // The memory is raw, so each slot is constructed in place, then its key is made invalid, the
    // mark of a never-used slot that ends a probe.
    for (s32 i = 0; i < n; ++i)
    {
        new (&items[i]) KyvHashItem();
        items[i].Key.Invalidate();
    }
    return items;
}

// Destroys the keys but releases no value: the caller has either released them or moved their
// references elsewhere. The count must be the one given to NewSlots, as it sets the size handed
// back.
void KyvNativeHash::FreeSlots(KyvHashItem* items, s32 n)
{
    for (s32 i = 0; i < n; ++i)
        items[i].~KyvHashItem();
    KyvNonGCFree(items, static_cast<u32>(n) * sizeof(KyvHashItem));
}

// Gives the inclusive probe range, shifted at the table's ends so that it keeps 17 slots whenever
// the table has that many. With 32 slots, home 3 gives 0 to 16, home 12 gives 4 to 20 and home 30
// gives 15 to 31. A table of 16 slots or fewer is its own window.
void KyvNativeHash::Window(s32 home, s32& lo, s32& hi) const
{
    if (home - kWindowHalf < 0)
    {
        lo = 0;
        hi = mnTotalSize - 1 < 16 ? mnTotalSize - 1 : 16;
    }
    else if (home + kWindowHalf > mnTotalSize - 1)
    {
        lo = mnTotalSize - 17 > 0 ? mnTotalSize - 17 : 0;
        hi = mnTotalSize - 1;
    }
    else
    {
        lo = home - kWindowHalf;
        hi = home + kWindowHalf;
    }
}

namespace
{
bool KeysEqual(const KyvHashItem& item, const JxStringC& key)
{
    return item.IsInUse() && item.Key.EqualNoCaseHash(key);
}
} // namespace

long KyvNativeHash::HashFindKey(const JxStringC& key) const
{
    const s32 h = const_cast<JxStringC&>(key).Hash() & (mnTotalSize - 1);
    if (!mpData)
        return -1;
    s32 lo, hi;
    Window(h, lo, hi);
    // A never-used slot ends the search: HashSet would have taken it before going further, and no
    // slot goes back to never used while the array lives. Removed slots are valid and empty, so
    // they are passed over.
    if (!mpData[h].Key.IsValid())
        return -1;
    if (KeysEqual(mpData[h], key))
        return h;
    for (s32 i = h + 1; i <= hi; ++i)
    {
        if (!mpData[i].Key.IsValid())
            return -1;
        if (KeysEqual(mpData[i], key))
            return i;
    }
    // The lower half comes after the upper half, the order in which HashSet places keys.
    for (s32 i = h - 1; i >= lo; --i)
    {
        if (!mpData[i].Key.IsValid())
            return -1;
        if (KeysEqual(mpData[i], key))
            return i;
    }
    return -1;
}

// No in-use test is needed, because Unset unlinks a removed entry instead of leaving it empty.
KyvHashOverflowItem* KyvNativeHash::FindOverflow(const JxStringC& key) const
{
    for (KyvHashOverflowItem* o = mpOverflow; o; o = o->pNext)
        if (o->item.Key.EqualNoCaseHash(key))
            return o;
    return nullptr;
}

// Called on a full window to tell whether doubling can help. Keys with one hash share a home slot
// at any size, so if 17 of them fill a window, the 18th can't be separated by growing and goes to
// the overflow list.
bool KyvNativeHash::WindowSharesHash(s32 lo, s32 hi, u16 hash) const
{
    if (hi - lo + 1 < 2 * kWindowHalf + 1)
        return false; // a small table's window grows with the table
    for (s32 i = lo; i <= hi; ++i)
        if (mpData[i].IsInUse() && mpData[i].Key.GetHashValue() != hash)
            return false;
    return true;
}

bool KyvNativeHash::AddOverflow(const JxStringC& key, KyvValue* pValue, bool takeReference)
{
    auto* o = static_cast<KyvHashOverflowItem*>(KyvNonGCAlloc(sizeof(KyvHashOverflowItem)));
    if (!o)
        return false;
    new (o) KyvHashOverflowItem();
    o->item.Key = key;
    o->item.mValue = pValue;
    // Expand passes false, as the reference held by the old slot is carried over.
    if (takeReference && pValue)
        pValue->AddRef();
    // Appended, so iteration follows insertion within the list.
    KyvHashOverflowItem** tail = &mpOverflow;
    while (*tail)
        tail = &(*tail)->pNext;
    *tail = o;
    KyvReportLimitOnce(KyvLimit_HashOverflowList,
                       "a member table could not place \"%s\" in its window; it went to the overflow list",
                       key.c_str());
    return true;
}

KyvNativeHash::Place KyvNativeHash::HashSet(const JxStringC& key, KyvValue* pValue, bool takeReference)
{
    for (;;)
    {
        if (!mpData)
        {
            mpData = NewSlots(mnTotalSize);
            if (!mpData)
                return Place::NoMemory;
        }
        // The home slot depends on the size, so it is worked out again after each doubling: hash
        // 13 has home 5 in 8 slots and 13 in 16. The key's hash must have been computed
        // beforehand.
        const s32 h = key.GetHashValue() & (mnTotalSize - 1);
        s32 lo, hi;
        Window(h, lo, hi);
        auto place = [&](s32 i)
        {
            mpData[i].Key = key;
            mpData[i].mValue = pValue;
            if (takeReference && pValue)
                pValue->AddRef();
            return Place::Stored;
        };
        // A never-used slot can be taken at once, since the key can't stand further along the
        // probe.
        if (!mpData[h].Key.IsValid())
            return place(h);
        if (KeysEqual(mpData[h], key))
        {
            SetAt(h, pValue);
            return Place::Stored;
        }
        // A removed slot is just remembered here. The key may still stand later in the window, and
        // filling this slot before the scan ends would store it twice.
        s32 reusable = mpData[h].Key.IsEmpty() ? h : -1;
        for (s32 i = h + 1; i <= hi; ++i)
        {
            if (!mpData[i].Key.IsValid())
                return place(i);
            if (KeysEqual(mpData[i], key))
            {
                SetAt(i, pValue);
                return Place::Stored;
            }
            if (reusable < 0 && mpData[i].Key.IsEmpty())
                reusable = i;
        }
        for (s32 i = h - 1; i >= lo; --i)
        {
            if (!mpData[i].Key.IsValid())
                return place(i);
            if (KeysEqual(mpData[i], key))
            {
                SetAt(i, pValue);
                return Place::Stored;
            }
            if (reusable < 0 && mpData[i].Key.IsEmpty())
                reusable = i;
        }
        if (reusable >= 0)
            return place(reusable);
        // The hash has 16 bits, so at 65536 slots the mask already keeps all of it and more slots
        // would not move a home.
        if (mnTotalSize >= KyvHostLimits::kMaxHashSlots || WindowSharesHash(lo, hi, key.GetHashValue()))
            return Place::Full;
        if (!Expand())
            return Place::NoMemory;
    }
}

// Rebuilds the slots at twice the size, or leaves the table as it was and answers false. Entries
// already in the overflow list stay there.
bool KyvNativeHash::Expand()
{
    const s32 newSize = mnTotalSize * 2;
    KyvHashItem* items = NewSlots(newSize);
    if (!items)
        return false;
    KyvHashItem* old = mpData;
    const s32 oldSize = mnTotalSize;
    long overflowBefore = 0;
    for (KyvHashOverflowItem* o = mpOverflow; o; o = o->pNext)
        ++overflowBefore;
    // The members must point to the new array before the loop, because HashSet works on them. It
    // may itself call Expand when a new window fills up, so mpData and mnTotalSize can change
    // again during the loop.
    mpData = items;
    mnTotalSize = newSize;
    // The references move with the values: nothing is counted twice, and the
    // old slots keep theirs until the rebuild is complete.
    bool ok = true;
    for (s32 i = 0; ok && i < oldSize; ++i)
    {
        // Removed slots are left behind, so a rebuild also clears their marks out of the probe
        // path.
        if (!old[i].IsInUse())
            continue;
        Place p = HashSet(old[i].Key, old[i].mValue, false);
        if (p == Place::Full)
            p = AddOverflow(old[i].Key, old[i].mValue, false) ? Place::Stored : Place::NoMemory;
        ok = p == Place::Stored;
    }
    if (!ok)
    {
        // No memory to rebuild: back to the old table as it was.
        FreeSlots(mpData, mnTotalSize);
        // AddOverflow appends, so the entries past the first overflowBefore are those this rebuild
        // added. They are freed without a Release, because the old slots still hold the
        // references.
        KyvHashOverflowItem** link = &mpOverflow;
        for (long n = 0; n < overflowBefore; ++n)
            link = &(*link)->pNext;
        while (KyvHashOverflowItem* o = *link)
        {
            *link = o->pNext;
            o->~KyvHashOverflowItem();
            KyvNonGCFree(o, sizeof(KyvHashOverflowItem));
        }
        mpData = old;
        mnTotalSize = oldSize;
        return false;
    }
    // The values now belong to the new slots or the overflow list, so just the old keys are
    // destroyed.
    FreeSlots(old, oldSize);
    return true;
}

// The null-value test precedes the link names, so setting "prototype" to null also goes through
// Unset, which clears the link.
bool KyvNativeHash::Set(const JxStringC* pKey, KyvValue* pValue)
{
    if (!pKey)
        return true;
    if (!pValue)
    {
        Unset(pKey);
        return true;
    }
    if (pKey->IsEmpty())
        return true;
    switch (KyvLinkName(*pKey))
    {
    case 1:
        SetPrototype(pValue);
        return true;
    case 2:
        Set__Proto__(pValue);
        return true;
    default:
        break;
    }
    // Works on a copy whose hash is computed now, since HashSet and WindowSharesHash read the
    // cached value.
    JxStringC key(*pKey);
    key.Hash();
    // The overflow list is checked before the slots: a removal may have freed a slot in the window
    // since this key overflowed, and HashSet would then store it a second time.
    if (mpOverflow)
        if (KyvHashOverflowItem* o = FindOverflow(key))
        {
            KyvAssignRef(o->item.mValue, pValue);
            return true;
        }
    switch (HashSet(key, pValue, true))
    {
    case Place::Stored:
        return true;
    case Place::Full:
        return AddOverflow(key, pValue, true);
    default:
        return false;
    }
}

// The result is borrowed: no reference is added, so a caller that keeps it past a change to the
// table must take its own. The link names come last and cost a stored member nothing.
KyvValue* KyvNativeHash::Lookup(const JxStringC* pKey) const
{
    if (!pKey)
        return nullptr;
    const long slot = HashFindKey(*pKey);
    if (slot >= 0)
        return mpData[slot].mValue;
    if (mpOverflow)
        if (KyvHashOverflowItem* o = FindOverflow(*pKey))
            return o->item.mValue;
    switch (KyvLinkName(*pKey))
    {
    case 1:
        return mpPrototype;
    case 2:
        return mp__proto__;
    default:
        return nullptr;
    }
}

void KyvNativeHash::Unset(const JxStringC* pKey)
{
    if (!pKey || pKey->IsEmpty())
        return;
    const long slot = HashFindKey(*pKey);
    if (slot >= 0)
    {
        KyvValue* was = mpData[slot].mValue;
        // The key is cleared, not invalidated: an invalid key here would end probes early and hide
        // members placed beyond this slot. The slot is emptied before the Release, which may come
        // back to the table.
        mpData[slot].Key.Clear(); // removed: valid and empty
        mpData[slot].mValue = nullptr;
        if (was)
            was->Release();
        return;
    }
    // Walks the links rather than the entries, so the first entry is unlinked like the others. The
    // value is released last, once the list is whole again.
    for (KyvHashOverflowItem** link = &mpOverflow; *link; link = &(*link)->pNext)
    {
        if ((*link)->item.Key.EqualNoCaseHash(*pKey))
        {
            KyvHashOverflowItem* o = *link;
            *link = o->pNext;
            KyvValue* was = o->item.mValue;
            o->~KyvHashOverflowItem();
            KyvNonGCFree(o, sizeof(KyvHashOverflowItem));
            if (was)
                was->Release();
            return;
        }
    }
    switch (KyvLinkName(*pKey))
    {
    case 1:
        SetPrototype(nullptr);
        break;
    case 2:
        Set__Proto__(nullptr);
        break;
    default:
        break;
    }
}

// A link that is set counts as existing, because Lookup resolves the link names too.
KyvValue* KyvNativeHash::SetIfNotExists(const JxStringC* pKey, KyvValue* pValue)
{
    if (KyvValue* existing = Lookup(pKey))
        return existing;
    Set(pKey, pValue);
    return pValue;
}

void KyvNativeHash::SetAt(long slot, KyvValue* pValue)
{
    KyvAssignRef(mpData[slot].mValue, pValue);
}

void KyvNativeHash::SetPrototype(KyvValue* pValue)
{
    KyvAssignRef(mpPrototype, pValue);
}

void KyvNativeHash::Set__Proto__(KyvValue* pValue)
{
    KyvAssignRef(mp__proto__, pValue);
}

KyvHashItem* KyvNativeHash::GetFirstItem() const
{
    for (s32 i = 0; mpData && i < mnTotalSize; ++i)
        if (mpData[i].IsInUse())
            return &mpData[i];
    return mpOverflow ? &mpOverflow->item : nullptr;
}

// The position is the item's address. Removing a slot member leaves that address usable, but
// removing an overflow entry frees it, and a Set that doubles the table frees the whole array.
KyvHashItem* KyvNativeHash::GetNextItem(const KyvHashItem* item) const
{
    if (!item)
        return nullptr;
    if (mpData && item >= mpData && item < mpData + mnTotalSize)
    {
        for (s32 i = static_cast<s32>(item - mpData) + 1; i < mnTotalSize; ++i)
            if (mpData[i].IsInUse())
                return &mpData[i];
        return mpOverflow ? &mpOverflow->item : nullptr;
    }
    // Works because item is the first member of KyvHashOverflowItem, so both have the same
    // address. It must stay first.
    const auto* o = reinterpret_cast<const KyvHashOverflowItem*>(item);
    return o->pNext ? &o->pNext->item : nullptr;
}

void KyvNativeHash::DestroyGCPointers()
{
    // Each holder is detached before its value is released, so a release that
    // comes back to this table finds it empty.
    SetPrototype(nullptr);
    Set__Proto__(nullptr);
    if (mpData)
    {
        nEventHandlers = 0;
        KyvHashItem* items = mpData;
        // mnTotalSize is kept, so a later insertion can allocate the array again.
        mpData = nullptr;
        for (s32 i = 0; i < mnTotalSize; ++i)
        {
            KyvValue* v = items[i].Key.IsValid() ? items[i].mValue : nullptr;
            items[i].mValue = nullptr;
            items[i].Key.Invalidate();
            if (v)
                v->Release();
        }
        FreeSlots(items, mnTotalSize);
    }
    KyvHashOverflowItem* o = mpOverflow;
    mpOverflow = nullptr;
    while (o)
    {
        // The next entry and the value are read before the entry is freed; the Release comes
        // after.
        KyvHashOverflowItem* next = o->pNext;
        KyvValue* v = o->item.mValue;
        o->~KyvHashOverflowItem();
        KyvNonGCFree(o, sizeof(KyvHashOverflowItem));
        if (v)
            v->Release();
        o = next;
    }
}

// Whatever the table holds has to be reported here, or the collector would take a value reachable
// only through it for unreachable.
void KyvNativeHash::RegisterReferences(const KyvValue* pFromRef)
{
    KyvValue::RegisterReference(pFromRef, mp__proto__, "__proto__");
    KyvValue::RegisterReference(pFromRef, mpPrototype, "prototype");
    for (s32 i = 0; mpData && i < mnTotalSize; ++i)
        if (mpData[i].IsInUse())
            KyvValue::RegisterReference(pFromRef, mpData[i].mValue, mpData[i].Key.c_str());
    for (KyvHashOverflowItem* o = mpOverflow; o; o = o->pNext)
        KyvValue::RegisterReference(pFromRef, o->item.mValue, o->item.Key.c_str());
}

// Just updates the mask; Set and Unset do not call it, so the caller keeps the two in step. With a
// mask of 0x2, adding onPress gives 0x402 and removing it gives 0x2 again. Owners for which
// isCIH(false) is true are left alone.
void KyvNativeHash::UpdateObjectMethods(KyvValue* pOwner, const JxStringC* pVar, int bRemove)
{
    if (!pVar || (pOwner && pOwner->isCIH(false)))
        return;
    const u32 bit = KyvEventHandlerBit(*pVar);
    if (!bit)
        return;
    nEventHandlers = bRemove ? (nEventHandlers & ~bit) : (nEventHandlers | bit);
}

// Walks the slots and the overflow list, so the cost grows with the table size. The two links are
// not counted.
long KyvNativeHash::CountMembers() const
{
    long n = 0;
    for (KyvHashItem* item = GetFirstItem(); item; item = GetNextItem(item))
        ++n;
    return n;
}

bool KyvNativeHash::CheckInvariants() const
{
    if (!IsPowerOfTwo(mnTotalSize))
        return false;
    for (KyvHashItem* item = GetFirstItem(); item; item = GetNextItem(item))
    {
        if (KyvLinkName(item->Key) != 0 || !item->mValue)
            return false;
        // A stale cached hash would send the look-up to another home slot, so it is computed again
        // from the text.
        if (item->Key.GetHashValue() != CalculateHashValue(item->Key.c_str(), item->Key.GetLength()))
            return false;
        // The look-up finds this very item (so no key stands twice).
        const long slot = HashFindKey(item->Key);
        if (slot >= 0 ? &mpData[slot] != item
                      : FindOverflow(item->Key) == nullptr || &FindOverflow(item->Key)->item != item)
            return false;
    }
    return true;
}

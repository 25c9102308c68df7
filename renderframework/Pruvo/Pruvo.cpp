#include "renderframework/Pruvo/Pruvo.h"

#include <bit>
#include <cstring>
#include <new>

#include "foundation/core/ElfHash.h"
#include "foundation/memory/RecordPool.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/os/OSCache.h"

cTime PRUVO::mCutTime;
cTime PRUVO::mCutTimeEnd;

namespace
{

// The interpolator of a type made without one of its own: each member by its
// own type's interpolator, or the older sample's bytes for a type without
// members. Members past the variable's size are left alone.
class cPruvoInterpolatorDefault final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override
    {
        if (apType == nullptr || apSrc0 == nullptr || apDest == nullptr)
            return;
        if (apType->mChildCount == 0)
        {
            const u32 n = apType->mSize < aSizeBytes ? apType->mSize : aSizeBytes;
            std::memcpy(apDest, apSrc0, n);
            return;
        }
        const u8* s0 = static_cast<const u8*>(apSrc0);
        const u8* s1 = static_cast<const u8*>(apSrc1);
        u8* d = static_cast<u8*>(apDest);
        for (u32 c = 0; c < apType->mChildCount; ++c)
        {
            const cPruvoTypeChild& child = apType->mpChildren[c];
            const cPruvoType* type = child.mpType;
            if (type == nullptr || type->mpInterpolator == nullptr || type->mSize == 0)
                continue;
            const u32 count = child.mArrayCount == 0 ? 1 : child.mArrayCount;
            for (u32 e = 0; e < count; ++e)
            {
                const u64 at = u64(child.mOffset) + u64(e) * type->mSize;
                if (at + type->mSize > aSizeBytes)
                    break;
                type->mpInterpolator->Lerp(type, s0 + at, s1 + at, aWeight, d + at, type->mSize);
            }
        }
    }
};

const cPruvoInterpolatorDefault s_DefaultInterpolator;

// Takes item out of the singly linked list that starts at head.
template <class T> void Unlink(T*& head, T* item)
{
    T** link = &head;
    while (*link != nullptr && *link != item)
        link = &(*link)->mpNext;
    if (*link == item)
        *link = item->mpNext;
}

char* CopyName(const char* text, u32 length);

// Records in the small-block heap, at their host alignment.
template <class T> T* SmallNew()
{
    static_assert(sizeof(T) + alignof(T) <= TarskSmallAlloc::kMaxRequest,
                  "the record must fit a small block");
    void* p = TarskSmallAlloc::AlignedAlloc(sizeof(T), alignof(T));
    return p != nullptr ? new (p) T{} : nullptr;
}

void SmallFree(void* p)
{
    TarskSmallAlloc::AlignedDeAlloc(p);
}

// A record with a copy of the first length bytes of text: in the record's own
// block, right behind it, when both fit a small block, else in a block of its
// own. Null, with nothing taken, when either cannot be had.
template <class T> T* SmallNewNamed(const char* text, u32 length, char* T::*name)
{
    constexpr u32 kRecord = sizeof(T) + alignof(T);
    T* record = nullptr;
    if (u64(length) + 1 + kRecord <= TarskSmallAlloc::kMaxRequest)
    {
        void* p = TarskSmallAlloc::AlignedAlloc(sizeof(T) + length + 1, alignof(T));
        if (p == nullptr)
            return nullptr;
        record = new (p) T{};
        char* inside = reinterpret_cast<char*>(record + 1);
        std::memcpy(inside, text, length);
        inside[length] = 0;
        record->*name = inside;
        return record;
    }
    record = SmallNew<T>();
    if (record == nullptr)
        return nullptr;
    record->*name = CopyName(text, length);
    if (record->*name == nullptr)
    {
        SmallFree(record);
        return nullptr;
    }
    return record;
}

// Writers, readers and data groups, made and freed by the thousand as placed
// objects come and go, in pools of slabs from the AppInit allocator.
RecordPool s_WriterPool(sizeof(cPruvoWriter), "Pruvo::Writers::");
RecordPool s_ReaderPool(sizeof(cPruvoReader), "Pruvo::Readers::");
RecordPool s_GroupPool(sizeof(cPruvoDataGroup), "Pruvo::DataGroups::");

template <class T> RecordPool& PoolOf();
template <> RecordPool& PoolOf<cPruvoWriter>()
{
    return s_WriterPool;
}
template <> RecordPool& PoolOf<cPruvoReader>()
{
    return s_ReaderPool;
}
template <> RecordPool& PoolOf<cPruvoDataGroup>()
{
    return s_GroupPool;
}

template <class T> T* PoolNew()
{
    static_assert(alignof(T) <= 8, "pooled records are 8-aligned");
    void* p = PoolOf<T>().Alloc(PRUVO::GetAllocator());
    return p != nullptr ? new (p) T{} : nullptr;
}

template <class T> void PoolFree(T* record)
{
    PoolOf<T>().Free(record);
}

// Frees a record made by SmallNewNamed and its name.
template <class T> void SmallFreeNamed(T* record, char* T::*name)
{
    if (record == nullptr)
        return;
    if (record->*name != reinterpret_cast<char*>(record + 1))
        SmallFree(record->*name);
    SmallFree(record);
}

// A copy of the first length bytes of text; null when the small heap cannot
// hold it (248 characters or more).
char* CopyName(const char* text, u32 length)
{
    if (length + 1 + 4 > TarskSmallAlloc::kMaxRequest)
        return nullptr;
    char* p = static_cast<char*>(TarskSmallAlloc::AlignedAlloc(length + 1, 4));
    if (p != nullptr)
    {
        std::memcpy(p, text, length);
        p[length] = 0;
    }
    return p;
}

// The name hash of the first length bytes of text (none of them zero), as
// ELFHASH::BuildHash gives it for those bytes alone.
u32 HashOf(const char* text, u32 length)
{
    u32 h = 0;
    for (u32 i = 0; i < length; ++i)
        h = ELFHASH::HashStep(h, text[i]);
    return h;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool SameText(const char* a, const char* b, u32 length)
{
    for (u32 i = 0; i < length; ++i)
    {
        if (Lower(a[i]) != Lower(b[i]) || a[i] == 0)
            return false;
    }
    return a[length] == 0;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

u32 LengthTo(const char* text, char stop)
{
    u32 n = 0;
    while (text[n] != 0 && text[n] != stop)
        ++n;
    return n;
}

void* AllocTable(Jx::Allocator::ITaggedAllocator* allocator, u64 bytes, const char* name)
{
    if (allocator == nullptr || bytes == 0 || bytes > 0x7FFFFFFFu)
        return nullptr;
    return allocator->Alloc(static_cast<u32>(bytes), name, 0, 8, 0);
}

// Every node but the root by its parent and name hash. Open addressing over a
// power-of-two table; a removed node leaves a marker that searches step over,
// and the table is rebuilt without them as it fills. Without memory for the
// table it is given up until the next AppInit, and the siblings are walked.
class ChildIndex
{
public:
    // The child of parent with that hash and name; null when there is none.
    // Answers false when the index is not in use (the caller walks).
    bool Find(const cPruvoNode* parent, u32 id, const char* name, u32 length, cPruvoNode*& found) const
    {
        found = nullptr;
        if (m_bGivenUp)
            return false;
        if (m_pSlots == nullptr)
            return true; // no node yet
        for (u32 i = SlotOf(parent, id);; i = (i + 1) & (m_Capacity - 1))
        {
            const Slot& slot = m_pSlots[i];
            if (slot.node == nullptr)
                return true;
            if (slot.node != Removed() && slot.parent == parent && slot.id == id &&
                SameText(slot.node->mpLocalName, name, length))
            {
                found = slot.node;
                return true;
            }
        }
    }
    void Add(cPruvoNode* node)
    {
        if (m_bGivenUp)
            return;
        if ((m_Used + 1) * 2 > m_Capacity && !Grow())
        {
            GiveUp();
            return;
        }
        u32 i = SlotOf(node->mpParent, node->mLocalID);
        while (m_pSlots[i].node != nullptr && m_pSlots[i].node != Removed())
            i = (i + 1) & (m_Capacity - 1);
        if (m_pSlots[i].node == nullptr)
            ++m_Used;
        m_pSlots[i] = {node->mpParent, node, node->mLocalID};
        ++m_Live;
    }
    void Remove(const cPruvoNode* node)
    {
        if (m_bGivenUp || m_pSlots == nullptr)
            return;
        for (u32 i = SlotOf(node->mpParent, node->mLocalID); m_pSlots[i].node != nullptr;
             i = (i + 1) & (m_Capacity - 1))
        {
            if (m_pSlots[i].node == node)
            {
                m_pSlots[i].node = Removed();
                // An empty tree holds no table.
                if (--m_Live == 0)
                    Free();
                return;
            }
        }
    }
    // Empty again, and in use (AppInit and AppDeInit).
    void Reset()
    {
        Free();
        m_bGivenUp = false;
    }

private:
    struct Slot
    {
        const cPruvoNode* parent;
        cPruvoNode* node; // null: never used
        u32 id;
    };

    static cPruvoNode* Removed()
    {
        static cPruvoNode s_Removed;
        return &s_Removed;
    }
    // Multiplicative hashing of parent and hash together: the top bits of the
    // product (names that differ only early still spread, which the low bits
    // of an ELF hash would not).
    u32 SlotOf(const cPruvoNode* parent, u32 id) const
    {
        const u64 key =
            (static_cast<u64>(reinterpret_cast<uintptr_t>(parent)) >> 4) ^ (static_cast<u64>(id) << 29);
        return static_cast<u32>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(m_Capacity)));
    }
    bool Grow()
    {
        u32 capacity = 64;
        while (capacity < (m_Live + 1) * 4)
            capacity *= 2;
        Jx::Allocator::ITaggedAllocator* allocator = PRUVO::GetAllocator();
        auto* slots =
            static_cast<Slot*>(AllocTable(allocator, u64(capacity) * sizeof(Slot), "Pruvo::ChildIndex::"));
        if (slots == nullptr)
            return false;
        std::memset(slots, 0, u64(capacity) * sizeof(Slot));
        Slot* old = m_pSlots;
        const u32 oldCapacity = m_Capacity;
        m_pSlots = slots;
        m_Capacity = capacity;
        m_Used = m_Live = 0;
        for (u32 i = 0; i < oldCapacity; ++i)
        {
            if (old[i].node != nullptr && old[i].node != Removed())
            {
                u32 at = SlotOf(old[i].parent, old[i].id);
                while (m_pSlots[at].node != nullptr)
                    at = (at + 1) & (m_Capacity - 1);
                m_pSlots[at] = old[i];
                ++m_Used;
                ++m_Live;
            }
        }
        if (old != nullptr)
            m_pAllocator->Free(old, oldCapacity * static_cast<u32>(sizeof(Slot)));
        m_pAllocator = allocator;
        return true;
    }
    void GiveUp()
    {
        Free();
        m_bGivenUp = true;
    }
    void Free()
    {
        if (m_pSlots != nullptr)
            m_pAllocator->Free(m_pSlots, m_Capacity * static_cast<u32>(sizeof(Slot)));
        m_pSlots = nullptr;
        m_pAllocator = nullptr;
        m_Capacity = m_Used = m_Live = 0;
    }

    Slot* m_pSlots = nullptr;
    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr; // the one the table came from
    u32 m_Capacity = 0;
    u32 m_Used = 0; // slots live or removed
    u32 m_Live = 0;
    bool m_bGivenUp = false;
};
ChildIndex s_Children;

// The last path looked up: where it started, the node it found and the node
// after each of its first names. Nodes go only once they have no children, so
// while the node found lives every node on its way does, and the same text
// from the same start leads to the same nodes; the memo is dropped when the
// node found goes. Paths are compared by their exact text: one that differs
// only in case walks as before and finds the same nodes.
struct PathMemo
{
    static constexpr u32 kText = 96;
    static constexpr u32 kDepth = 8;
    static constexpr s32 kFound = -2;
    static constexpr s32 kNone = -1;

    // kFound when path is the one kept; else the deepest kept name after which
    // path goes on as a path of its own (its next byte a separator or its
    // end), or kNone.
    s32 Match(const cPruvoNode* start, const char* path) const
    {
        if (mpFound == nullptr || mpStart != start)
            return kNone;
        if (std::strcmp(path, mText) == 0)
            return kFound;
        u32 same = 0;
        while (path[same] == mText[same])
            ++same;
        for (u32 d = mDepth; d-- > 0;)
        {
            const u32 end = mEnds[d];
            if (end < same || (end == same && (path[end] == 0 || IsSeparator(path[end]))))
                return static_cast<s32>(d);
        }
        return kNone;
    }
    // Before a walk: nothing is kept while it goes (it records its names into
    // mEnds and mpNodes, the first ones already there when it walks on from
    // a kept name).
    void Begin() { mpFound = nullptr; }
    // After a walk that found a node: keeps path, of length bytes, and the
    // first depth names recorded, when its text fits.
    void Keep(const cPruvoNode* start, const char* path, u32 length, u32 depth, cPruvoNode* found)
    {
        if (length >= kText || path[length] != 0)
        {
            Clear();
            return;
        }
        std::memcpy(mText, path, length + 1);
        mDepth = depth;
        mpStart = start;
        mpFound = found;
    }
    void Clear()
    {
        mpFound = nullptr;
        mpStart = nullptr;
        mDepth = 0;
    }

    const cPruvoNode* mpStart = nullptr;
    cPruvoNode* mpFound = nullptr; // null: nothing kept
    u32 mDepth = 0;
    u32 mEnds[kDepth] = {};
    cPruvoNode* mpNodes[kDepth] = {};
    char mText[kText] = {};
};
PathMemo s_LastPath;

cPruvoNode* NodeCreate(cPruvoNode* parent, const char* name, u32 length, u32 id)
{
    cPruvoNode* node = SmallNewNamed(name, length, &cPruvoNode::mpLocalName);
    if (node == nullptr)
        return nullptr;
    node->mLocalID = id;
    node->mpParent = parent;
    if (parent != nullptr)
    {
        node->mpNext = parent->mpChild;
        if (node->mpNext != nullptr)
            node->mpNext->mpPrev = node;
        parent->mpChild = node;
        s_Children.Add(node);
    }
    return node;
}

// Takes node out of its parent's children.
void NodeUnlink(cPruvoNode* parent, cPruvoNode* node)
{
    s_Children.Remove(node);
    cPruvoNode*& link = node->mpPrev != nullptr ? node->mpPrev->mpNext : parent->mpChild;
    link = node->mpNext;
    if (node->mpNext != nullptr)
        node->mpNext->mpPrev = node->mpPrev;
    node->mpNext = node->mpPrev = nullptr;
}

cPruvoDataGroup* DataGroupFor(cPruvoNode* node)
{
    if (node->mpDataGroup == nullptr)
    {
        cPruvoDataGroup* group = PoolNew<cPruvoDataGroup>();
        if (group == nullptr)
            return nullptr;
        group->mpNode = node;
        node->mpDataGroup = group;
    }
    return node->mpDataGroup;
}

cPruvoVar* FindVar(cPruvoDataGroup* group, u32 id)
{
    for (cPruvoVar* v = group->mpVars; v != nullptr; v = v->mpNext)
    {
        if (v->mID == id)
            return v;
    }
    return nullptr;
}

void LinkVar(cPruvoDataGroup* group, cPruvoVar* var)
{
    var->mpGroup = group;
    var->mpNext = group->mpVars;
    group->mpVars = var;
}

const cPruvoTypeChild* FindChild(const cPruvoType* type, u32 id)
{
    for (u32 i = 0; type != nullptr && i < type->mChildCount; ++i)
    {
        if (type->mpChildren[i].mID == id)
            return &type->mpChildren[i];
    }
    return nullptr;
}

} // namespace

u32 iPruvoTypeConverter::GetSourceBytes() const
{
    return mpTypeSrc != nullptr ? mpTypeSrc->mSize : 0;
}

// ---- start and stop

bool PRUVO::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    AppDeInit();
    mpAllocator = allocator;
    s_Children.Reset();
    s_LastPath.Clear();
    mpRoot = NodeCreate(nullptr, "ROOT", 4, ELFHASH::BuildHash("ROOT"));
    if (mpRoot == nullptr)
        return false;
    mpRoot->mRefCount = 1;
    return true;
}

void PRUVO::AppDeInit()
{
    if (mpRoot != nullptr)
    {
        SmallFreeNamed(mpRoot, &cPruvoNode::mpLocalName);
        mpRoot = nullptr;
    }
    s_Children.Reset();
    s_LastPath.Clear();
}

// ---- nodes and events

cPruvoNode* PRUVO::NodeFind(cPruvoNode* node, const char* path, const cTime& time)
{
    if (node == nullptr)
        node = mpRoot;
    if (node == nullptr || path == nullptr)
        return node;
    const cPruvoNode* start = node;
    const char* p = path;
    u32 depth = 0;
    // A path found last time answers at once; one that shares whole leading
    // names with it walks on from the last of them.
    const s32 resume = s_LastPath.Match(start, path);
    if (resume == PathMemo::kFound)
        return s_LastPath.mpFound;
    if (resume >= 0)
    {
        depth = static_cast<u32>(resume) + 1;
        node = s_LastPath.mpNodes[resume];
        p = path + s_LastPath.mEnds[resume];
    }
    s_LastPath.Begin();
    bool named = depth > 0; // p stands right after a name
    for (;;)
    {
        if (named)
        {
            const char* rest = p;
            while (IsSeparator(*rest))
                ++rest;
            if (*p != 0 && *rest == 0)
            {
                // A path that ends in a separator names the empty-named child.
                cPruvoNode* empty = FindOrCreateChild(node, p, 0, time);
                if (empty != nullptr)
                    s_LastPath.Keep(start, path, static_cast<u32>(rest - path), depth, empty);
                return empty;
            }
        }
        while (IsSeparator(*p))
            ++p;
        if (*p == 0)
            break;
        u32 length = 0;
        while (p[length] != 0 && !IsSeparator(p[length]))
            ++length;
        cPruvoNode* child = FindOrCreateChild(node, p, length, time);
        if (child == nullptr)
            return nullptr;
        node = child;
        p += length;
        if (depth < PathMemo::kDepth)
        {
            s_LastPath.mEnds[depth] = static_cast<u32>(p - path);
            s_LastPath.mpNodes[depth] = node;
            ++depth;
        }
        named = true;
    }
    s_LastPath.Keep(start, path, static_cast<u32>(p - path), depth, node);
    return node;
}

cPruvoNode* PRUVO::FindOrCreateChild(cPruvoNode* parent, const char* segment, u32 length, const cTime& time)
{
    const u32 id = HashOf(segment, length);
    cPruvoNode* found = nullptr;
    if (s_Children.Find(parent, id, segment, length, found))
    {
        if (found != nullptr)
            return found;
    }
    else
    {
        for (cPruvoNode* child = parent->mpChild; child != nullptr; child = child->mpNext)
        {
            if (child->mLocalID == id && SameText(child->mpLocalName, segment, length))
                return child;
        }
    }
    cPruvoNode* child = NodeCreate(parent, segment, length, id);
    if (child == nullptr)
    {
        // Nothing half-made stays: the empty nodes of this path go again.
        NodeDestroyAttempt(parent, time);
        return nullptr;
    }
    NodeSendEvent(child, ePRUVO_CHILD_NODE_CREATED, time);
    return child;
}

void PRUVO::NodeSendEvent(cPruvoNode* node, u32 eventType, const cTime& time)
{
    if (node == nullptr)
        return;
    for (cPruvoNode* n = node->mpParent; n != nullptr; n = n->mpParent)
    {
        for (cPruvoNodeWatcher* w = n->mpWatchers; w != nullptr; w = w->mpNext)
        {
            auto* event =
                static_cast<sPruvoEvent*>(AllocTable(mpAllocator, sizeof(sPruvoEvent), "Pruvo::EventAdd::"));
            if (event == nullptr)
                continue;
            *event = {time, node, nullptr, eventType, w->mpEvents};
            w->mpEvents = event;
        }
    }
}

void PRUVO::NodeWatcherUpdate(cPruvoNodeWatcher* watcher, const cTime& time)
{
    if (watcher == nullptr)
        return;
    sPruvoEvent** link = &watcher->mpEvents;
    while (*link != nullptr)
    {
        sPruvoEvent* event = *link;
        // Later by the short way round: times wrap.
        if ((event->mTime - time).m_Ticks > 0)
        {
            link = &event->mpNext;
            continue;
        }
        *link = event->mpNext;
        if (iPruvoEventHandler* handler = watcher->mpEventHandler)
        {
            switch (event->mEventType)
            {
            case ePRUVO_CHILD_NODE_CREATED:
                handler->OnChildNodeCreate(watcher->mpNode, event->mpNode);
                break;
            case ePRUVO_CHILD_NODE_DESTROYED:
                handler->OnChildNodeDestroy(watcher->mpNode, event->mpNode);
                break;
            case ePRUVO_VAR_CREATED:
                handler->OnVarCreate(watcher->mpNode, event->mpNode, event->mpVar);
                break;
            case ePRUVO_VAR_DESTROYED:
                handler->OnVarDestroy(watcher->mpNode, event->mpNode, event->mpVar);
                break;
            default:
                break;
            }
        }
        mpAllocator->Free(event, sizeof(sPruvoEvent));
    }
}

void PRUVO::NodeDestroyAttempt(cPruvoNode* node, const cTime& time)
{
    while (node != nullptr && node != mpRoot)
    {
        if (node->mRefCount > 0 || node->mpWatchers != nullptr || node->mpDataGroup != nullptr ||
            node->mpChild != nullptr)
            return;
        NodeSendEvent(node, ePRUVO_CHILD_NODE_DESTROYED, time);
        if (node == s_LastPath.mpFound)
            s_LastPath.Clear();
        cPruvoNode* parent = node->mpParent;
        if (parent != nullptr)
            NodeUnlink(parent, node);
        SmallFreeNamed(node, &cPruvoNode::mpLocalName);
        node = parent;
    }
}

// ---- variables

cPruvoVar* PRUVO::VarCreate(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const u32 length = LengthTo(name, '.');
    cPruvoVar* var = SmallNewNamed(name, length, &cPruvoVar::mpName);
    if (var == nullptr)
        return nullptr;
    var->mID = HashOf(name, length);
    return var;
}

void PRUVO::VarDestroy(cPruvoVar* var, const cTime& time)
{
    if (var == nullptr || var->mpWriters != nullptr || var->mpReaders != nullptr)
        return;
    cPruvoDataGroup* group = var->mpGroup;
    if (group != nullptr)
    {
        NodeSendEvent(group->mpNode, ePRUVO_VAR_DESTROYED, time);
        Unlink(group->mpVars, var);
    }
    TypeUnRegister(var->mpType);
    var->FreeBuffers();
    SmallFreeNamed(var, &cPruvoVar::mpName);
    DataGroupDestroy(group, time);
}

void PRUVO::DataGroupDestroy(cPruvoDataGroup* group, const cTime& time)
{
    if (group == nullptr || group->mpVars != nullptr)
        return;
    cPruvoNode* node = group->mpNode;
    if (node != nullptr)
        node->mpDataGroup = nullptr;
    PoolFree(group);
    NodeDestroyAttempt(node, time);
}

bool cPruvoVar::AllocBuffers()
{
    const bool interpolate = (mFlags & kFlagInterpolate) != 0;
    if (interpolate ? mpData[0] != nullptr : mpInterData != nullptr)
        return true;
    if (mpType == nullptr)
        return false;
    if (mSize == 0)
        mSize = mpType->mSize;
    if (mSize == 0)
        return false;
    Jx::Allocator::ITaggedAllocator* allocator = PRUVO::GetAllocator();
    if (interpolate)
    {
        const u64 bytes = u64(mSize) * 3;
        const bool aligned = (mFlags & kFlagCacheAlign) != 0;
        if (allocator == nullptr || bytes > 0x7FFFFFFFu)
            return false;
        u8* block = static_cast<u8*>(
            allocator->Alloc(static_cast<u32>(bytes), "Pruvo::PruvoVar::Buffers::", 0, aligned ? 64 : 8, 0));
        if (block == nullptr)
            return false;
        std::memset(block, 0, bytes);
        if (aligned)
            DCFlushRange(block, static_cast<u32>(bytes));
        mBufferBytes = static_cast<u32>(bytes);
        mpData[0] = block;
        mpData[1] = block + mSize;
        mpInterData = block + 2 * mSize;
    }
    else if (mSize <= sizeof(mInterDataSmall))
    {
        mInterDataSmall = 0;
        mpInterData = &mInterDataSmall;
    }
    else
    {
        if (allocator == nullptr)
            return false;
        void* block = allocator->Alloc(mSize, "Pruvo::PruvoVar::BufferAllocInterData::", 0, 8, 0);
        if (block == nullptr)
            return false;
        std::memset(block, 0, mSize);
        mBufferBytes = mSize;
        mpInterData = block;
    }
    mFlags &= ~(kFlagWritten | kFlagInterTimeSet);
    return true;
}

void cPruvoVar::FreeBuffers()
{
    void* block = mpData[0] != nullptr ? mpData[0] : mpInterData;
    if (mBufferBytes != 0 && block != nullptr)
        PRUVO::GetAllocator()->Free(block, mBufferBytes);
    mBufferBytes = 0;
    mpData[0] = mpData[1] = nullptr;
    mpInterData = nullptr;
    mFlags &= ~(kFlagWritten | kFlagInterTimeSet);
}

bool cPruvoVar::UpdateOther(const void* data, const cTime& time)
{
    if (data == nullptr || !AllocBuffers())
        return false;
    const u32 i = mIndex;
    const u32 o = i ^ 1;
    const bool interpolate = mpData[0] != nullptr;
    const bool written = (mFlags & kFlagWritten) != 0;
    if (!PRUVO::InCutWindow(mTimes[o]))
    {
        if (interpolate)
        {
            // A later sample is written inline in Update; here the first.
            std::memcpy(mpData[i], data, mSize);
            mTimes[i] = time;
            mIndex = o;
            if (!written)
                std::memcpy(mpData[mIndex], data, mSize);
        }
        else
        {
            std::memcpy(mpInterData, data, mSize);
        }
    }
    else
    {
        // quirk: the cut window is [0, 0], so while the newest sample is
        // stamped 0 a write stamped 0 or earlier is taken as a repeated cut
        // and dropped; every clock of the program starts above 0.
        if (written && time.m_Ticks <= PRUVO::mCutTimeEnd.m_Ticks)
            return false;
        if (interpolate)
        {
            std::memcpy(mpData[0], data, mSize);
            std::memcpy(mpData[1], data, mSize);
        }
        else
        {
            std::memcpy(mpInterData, data, mSize);
        }
        mTimes[0] = mTimes[1] = time;
    }
    mFlags |= kFlagWritten;
    return true;
}

void* cPruvoVar::GetpData(const cTime& time)
{
    if (mpData[0] == nullptr)
        return mpInterData;
    // quirk: a read at the time of the last interpolation answers that result,
    // even after a write; the render time moves on every frame.
    if ((mFlags & kFlagInterTimeSet) != 0 && mInterTime == time)
        return mpInterData;
    const u32 older = mIndex;
    const u32 newer = older ^ 1;
    f32 weight = time.GetWeight(mTimes[older], mTimes[newer]);
    weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
    if (mpType == nullptr || mpType->mpInterpolator == nullptr)
        return mpData[newer]; // a type known only by name: the newest sample as it is
    if (PRUVO::InCutWindow(mTimes[newer]))
        weight = 0.0f;
    mpType->mpInterpolator->Lerp(mpType, mpData[older], mpData[newer], weight, mpInterData, mSize);
    mInterTime = time;
    mFlags |= kFlagInterTimeSet;
    return mpInterData;
}

// ---- writers

cPruvoWriter* PRUVO::WriterCreate(cPruvoNode* node, const char* path, const char* apVarName,
                                  const char* apTypeName, const cTime& aTime, u32 aVarSize,
                                  bool aInterpolateFlag, bool aCacheAlignFlag)
{
    if (apVarName == nullptr || apTypeName == nullptr || mpRoot == nullptr)
        return nullptr;
    cPruvoNode* at = NodeFind(node, path, aTime);
    if (at == nullptr)
        return nullptr;
    cPruvoDataGroup* group = DataGroupFor(at);
    if (group == nullptr)
    {
        NodeDestroyAttempt(at, aTime);
        return nullptr;
    }
    // The variable is named by the part before the first '.', for its hash as
    // for its text, so that a writer of "position.0" and a reader of
    // "position" meet on one variable.
    const u32 id = ELFHASH::BuildHash(apVarName, '.');
    cPruvoVar* var = FindVar(group, id);
    const bool made = var == nullptr;
    if (made)
    {
        var = VarCreate(apVarName);
        if (var != nullptr)
            var->mID = id;
    }
    cPruvoWriter* writer = var != nullptr ? PoolNew<cPruvoWriter>() : nullptr;
    cPruvoType* type = writer != nullptr ? TypeRegister(apTypeName) : nullptr;
    if (type == nullptr)
    {
        PoolFree(writer);
        if (made && var != nullptr)
        {
            SmallFreeNamed(var, &cPruvoVar::mpName);
        }
        DataGroupDestroy(group, aTime);
        return nullptr;
    }
    if (made)
    {
        LinkVar(group, var);
        NodeSendEvent(at, ePRUVO_VAR_CREATED, aTime);
    }
    const u32 flags = (aInterpolateFlag ? cPruvoVar::kFlagInterpolate : 0) |
                      (aCacheAlignFlag ? cPruvoVar::kFlagCacheAlign : 0);
    const u32 layout = cPruvoVar::kFlagInterpolate | cPruvoVar::kFlagCacheAlign;
    // Buffers made for another layout go too, so that the block always matches
    // the flags.
    if (aVarSize != var->mSize || (var->mFlags & layout) != flags)
        var->FreeBuffers();
    var->mFlags = (var->mFlags & ~layout) | flags;
    TypeUnRegister(var->mpType);
    var->mpType = type;
    var->mSize = aVarSize;
    writer->mpVar = var;
    writer->mpNext = var->mpWriters;
    var->mpWriters = writer;
    return writer;
}

void PRUVO::WriterDestroy(cPruvoWriter* writer, const cTime& time)
{
    if (writer == nullptr)
        return;
    while (cPruvoArray* array = writer->mpArrays)
    {
        writer->mpArrays = array->mpNext;
        FreeArray(array);
    }
    cPruvoVar* var = writer->mpVar;
    if (var != nullptr)
    {
        Unlink(var->mpWriters, writer);
    }
    PoolFree(writer);
    VarDestroy(var, time);
}

void PRUVO::WriterUpdateForTeleport(cPruvoWriter* writer, const void* data, const cTime& time)
{
    WriterUpdate(writer, data, time);
    WriterUpdate(writer, data, time);
}

void PRUVO::WriterUpdateGetPtrs(cPruvoWriter* writer, void*& apData0, void*& apData1, const cTime& time)
{
    apData0 = apData1 = nullptr;
    cPruvoVar* var = writer != nullptr ? writer->mpVar : nullptr;
    if (var == nullptr || !var->AllocBuffers())
        return;
    const u32 i = var->mIndex;
    const u32 o = i ^ 1;
    const bool written = (var->mFlags & cPruvoVar::kFlagWritten) != 0;
    const bool cut = InCutWindow(var->mTimes[o]);
    if (cut && written && time.m_Ticks <= mCutTimeEnd.m_Ticks)
        return; // dropped, as a write would be
    if (var->mpData[0] == nullptr)
    {
        apData0 = var->mpInterData;
        if (cut)
            var->mTimes[0] = var->mTimes[1] = time;
    }
    else if (!cut)
    {
        apData0 = var->mpData[i];
        var->mTimes[i] = time;
        var->mIndex = o;
        if (!written)
            apData1 = var->mpData[o];
    }
    else
    {
        apData0 = var->mpData[o];
        apData1 = var->mpData[i];
        var->mTimes[0] = var->mTimes[1] = time;
    }
    var->mFlags |= cPruvoVar::kFlagWritten;
}

void PRUVO::FreeArray(cPruvoArray* array)
{
    if (array == nullptr)
        return;
    if (array->mppElementNames != nullptr)
    {
        for (u32 i = 0; i < array->mCount; ++i)
            SmallFree(array->mppElementNames[i]);
        mpAllocator->Free(array->mppElementNames, array->mCount * sizeof(char*));
    }
    if (array->mpElementHashes != nullptr)
        mpAllocator->Free(array->mpElementHashes, array->mCount * sizeof(u32));
    TypeUnRegister(array->mpType);
    SmallFree(array);
}

void PRUVO::WriterDefineArray(cPruvoWriter* apWriter, const char* apArrayName, u32 aArrayCount,
                              const char* apTypeName, const char* const* appElementNames)
{
    if (apWriter == nullptr || apArrayName == nullptr || apTypeName == nullptr)
        return;
    cPruvoArray* array = SmallNew<cPruvoArray>();
    if (array == nullptr)
        return;
    array->mID = ELFHASH::BuildHash(apArrayName);
    array->mCount = aArrayCount;
    for (const char* p = apArrayName; *p != 0; ++p)
        array->mLevel += *p == '.' ? 1 : 0;
    array->mpType = TypeRegister(apTypeName);
    bool ok = array->mpType != nullptr;
    if (ok && aArrayCount > 0 && appElementNames != nullptr)
    {
        array->mpElementHashes = static_cast<u32*>(
            AllocTable(mpAllocator, u64(aArrayCount) * sizeof(u32), "Pruvo::ElementHases::"));
        array->mppElementNames = static_cast<char**>(
            AllocTable(mpAllocator, u64(aArrayCount) * sizeof(char*), "Pruvo::ElementNamesArray::"));
        if (array->mppElementNames != nullptr)
            std::memset(array->mppElementNames, 0, aArrayCount * sizeof(char*));
        ok = array->mpElementHashes != nullptr && array->mppElementNames != nullptr;
        for (u32 i = 0; ok && i < aArrayCount; ++i)
        {
            const char* name = appElementNames[i];
            if (name == nullptr)
            {
                ok = false;
                break;
            }
            const u32 length = LengthTo(name, 0);
            array->mppElementNames[i] = CopyName(name, length);
            array->mpElementHashes[i] = ELFHASH::BuildHash(name);
            ok = array->mppElementNames[i] != nullptr;
        }
    }
    if (!ok)
    {
        FreeArray(array); // nothing is linked
        return;
    }
    array->mpNext = apWriter->mpArrays;
    apWriter->mpArrays = array;
}

// ---- readers

cPruvoReader* PRUVO::ReaderCreate(cPruvoNode* node, const char* path, const char* apElementName,
                                  const char* apTypeName, const cTime& aTime, u32)
{
    // quirk: the size argument is ignored, as it always was; a reader delivers
    // what its resolution finds.
    if (apElementName == nullptr || apTypeName == nullptr || mpRoot == nullptr)
        return nullptr;
    u32 dots = 0;
    for (const char* p = apElementName; *p != 0; ++p)
        dots += *p == '.' ? 1 : 0;
    if (dots > cPruvoReader::kMaxHashCount)
        return nullptr; // more sub-names than the reader can count
    cPruvoNode* at = NodeFind(node, path, aTime);
    if (at == nullptr)
        return nullptr;
    cPruvoReader* reader = PoolNew<cPruvoReader>();
    cPruvoDataGroup* group = nullptr;
    bool ok = reader != nullptr;
    if (ok)
    {
        reader->SetHashCount(dots);
        reader->mVarHash = ELFHASH::BuildHash(apElementName, '.');
        reader->mpType = TypeRegister(apTypeName);
        ok = reader->mpType != nullptr;
    }
    if (ok && dots > 0)
    {
        reader->mpHashes =
            static_cast<u32*>(AllocTable(mpAllocator, u64(dots) * sizeof(u32), "Pruvo::Hashes::"));
        ok = reader->mpHashes != nullptr;
        const char* p = apElementName + LengthTo(apElementName, '.');
        for (u32 i = 0; ok && i < dots; ++i)
        {
            ++p; // past the '.'
            reader->mpHashes[i] = ELFHASH::BuildHash(p, '.');
            p += LengthTo(p, '.');
        }
    }
    if (ok)
    {
        group = DataGroupFor(at);
        ok = group != nullptr;
    }
    cPruvoVar* var = nullptr;
    bool made = false;
    if (ok)
    {
        var = FindVar(group, reader->mVarHash);
        if (var == nullptr)
        {
            var = VarCreate(apElementName);
            made = var != nullptr;
            ok = made;
        }
    }
    if (!ok)
    {
        FreeReader(reader);
        if (group != nullptr)
            DataGroupDestroy(group, aTime);
        else
            NodeDestroyAttempt(at, aTime);
        return nullptr;
    }
    if (made)
    {
        LinkVar(group, var);
        NodeSendEvent(at, ePRUVO_VAR_CREATED, aTime);
    }
    reader->mpVar = var;
    reader->mpNext = var->mpReaders;
    var->mpReaders = reader;
    ResolveReader(reader);
    return reader;
}

cPruvoReader* PRUVO::ReaderCreate(cPruvoReader* apReader, const char* apTypeName, const cTime& aTime)
{
    if (apReader == nullptr || apReader->mpVar == nullptr || apReader->mpVar->mpGroup == nullptr)
        return nullptr;
    cPruvoVar* var = apReader->mpVar;
    cPruvoReader* reader = PoolNew<cPruvoReader>();
    if (reader == nullptr)
        return nullptr;
    reader->mVarHash = var->mID;
    reader->mpType = TypeRegister(apTypeName);
    if (reader->mpType == nullptr)
    {
        FreeReader(reader);
        return nullptr;
    }
    (void)aTime;
    reader->mpVar = var;
    reader->mpNext = var->mpReaders;
    var->mpReaders = reader;
    ResolveReader(reader);
    return reader;
}

void PRUVO::FreeReader(cPruvoReader* reader)
{
    if (reader == nullptr)
        return;
    if (reader->mpHashes != nullptr)
        mpAllocator->Free(reader->mpHashes, reader->GetHashCount() * sizeof(u32));
    TypeUnRegister(reader->mpType);
    PoolFree(reader);
}

void PRUVO::ReaderDestroy(cPruvoReader* reader, const cTime& time)
{
    if (reader == nullptr)
        return;
    cPruvoVar* var = reader->mpVar;
    if (var != nullptr)
    {
        Unlink(var->mpReaders, reader);
    }
    FreeReader(reader);
    VarDestroy(var, time);
}

bool PRUVO::ResolveReader(cPruvoReader* reader)
{
    if ((reader->GetFlags() & cPruvoReader::kFlagResolved) != 0)
        return true;
    cPruvoVar* var = reader->mpVar;
    if (var == nullptr || var->mpInterData == nullptr || var->mpType == nullptr)
        return false;
    u64 offset = 0;
    u64 size = var->mSize;
    const cPruvoType* current = var->mpType;
    for (u32 h = 0; h < reader->GetHashCount(); ++h)
    {
        const u32 hash = reader->mpHashes[h];
        if (const cPruvoTypeChild* child = FindChild(current, hash))
        {
            offset += child->mOffset;
            current = child->mpType;
            size = current != nullptr ? current->mSize : 0;
            continue;
        }
        bool found = false;
        for (const cPruvoWriter* w = var->mpWriters; w != nullptr && !found; w = w->mpNext)
        {
            for (const cPruvoArray* a = w->mpArrays; a != nullptr && !found; a = a->mpNext)
            {
                if (a->mpElementHashes == nullptr || a->mpType == nullptr)
                    continue;
                for (u32 k = 0; k < a->mCount; ++k)
                {
                    if (a->mpElementHashes[k] == hash)
                    {
                        offset += u64(k) * a->mpType->mSize;
                        size = a->mpType->mSize;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found)
            return false;
    }
    if (current == nullptr)
        return false;
    const iPruvoTypeConverter* converter = nullptr;
    if (current != reader->mpType)
    {
        for (converter = current->mpConverters; converter != nullptr; converter = converter->mpNext)
        {
            if (converter->mpTypeDst != nullptr && converter->mpTypeDst->mID == reader->mpType->mID)
                break;
        }
        if (converter == nullptr)
            return false;
    }
    // A caller's buffer holds one value of the reader's type: a larger value
    // of that type (a writer's own size, a wider array element) gives its
    // first bytes only. A converter writes the size it converts to.
    if (converter == nullptr && reader->mpType->mSize != 0 && size > reader->mpType->mSize)
        size = reader->mpType->mSize;
    // The delivered bytes must lie inside the variable's value, and the size
    // must fit the reader's 17 bits: a wider resolution fails.
    const u64 reach = converter != nullptr ? converter->GetSourceBytes() : size;
    if (size == 0 || size > cPruvoReader::kMaxSize || offset + reach > var->mSize)
        return false;
    reader->mOffset = static_cast<u32>(offset);
    reader->SetSize(static_cast<u32>(size));
    reader->mpConverter = converter;
    reader->SetFlags(cPruvoReader::kFlagResolved | (converter != nullptr ? cPruvoReader::kFlagConvert : 0));
    return true;
}

bool PRUVO::StillInside(const cPruvoReader* reader)
{
    // A resolved reader stays resolved when the variable's size changes later;
    // it reads only while what it reads still lies inside the value.
    const u64 reach =
        reader->mpConverter != nullptr ? reader->mpConverter->GetSourceBytes() : reader->GetSize();
    return u64(reader->mOffset) + reach <= reader->mpVar->mSize;
}

bool PRUVO::ReaderUpdate(cPruvoReader* apReader, void* apData, const cTime& aTime)
{
    if (apReader == nullptr || apData == nullptr || !ResolveReader(apReader))
        return false;
    cPruvoVar* var = apReader->mpVar;
    if (!StillInside(apReader))
        return false;
    const u8* value = static_cast<const u8*>(var->GetpData(aTime));
    if (value == nullptr)
        return false;
    const u8* source = value + apReader->mOffset;
    if (apReader->mpConverter != nullptr)
        return apReader->mpConverter->Convert(source, apData, apReader->GetSize());
    std::memcpy(apData, source, apReader->GetSize());
    return true;
}

void* PRUVO::ReaderUpdateGetpIdata(cPruvoReader* reader, const cTime& time)
{
    if (reader == nullptr || !ResolveReader(reader) || reader->mpConverter != nullptr || !StillInside(reader))
        return nullptr;
    u8* value = static_cast<u8*>(reader->mpVar->GetpData(time));
    return value != nullptr ? value + reader->mOffset : nullptr;
}

bool PRUVO::ReaderGetArrayIndex(cPruvoReader* reader, const char* apArrayName, const char* apElementName,
                                u32& aIndex)
{
    aIndex = 0;
    if (reader == nullptr || reader->mpVar == nullptr || apArrayName == nullptr || apElementName == nullptr)
        return false;
    const u32 arrayId = ELFHASH::BuildHash(apArrayName);
    const u32 elementId = ELFHASH::BuildHash(apElementName);
    const u32 length = LengthTo(apElementName, 0);
    for (const cPruvoWriter* w = reader->mpVar->mpWriters; w != nullptr; w = w->mpNext)
    {
        for (const cPruvoArray* a = w->mpArrays; a != nullptr; a = a->mpNext)
        {
            if (a->mID != arrayId || a->mpElementHashes == nullptr || a->mppElementNames == nullptr)
                continue;
            for (u32 k = 0; k < a->mCount; ++k)
            {
                if (a->mpElementHashes[k] == elementId &&
                    SameText(a->mppElementNames[k], apElementName, length))
                {
                    aIndex = k;
                    return true;
                }
            }
        }
    }
    return false;
}

cPruvoNode* PRUVO::ReaderGetNode(const cPruvoReader* reader)
{
    if (reader == nullptr || reader->mpVar == nullptr || reader->mpVar->mpGroup == nullptr)
        return nullptr;
    return reader->mpVar->mpGroup->mpNode;
}

bool PRUVO::IsOnSameNode(const cPruvoReader* a, const cPruvoReader* b)
{
    const cPruvoNode* na = ReaderGetNode(a);
    return na != nullptr && na == ReaderGetNode(b);
}

bool PRUVO::IsOnAncestorNode(const cPruvoReader* a, const cPruvoReader* b)
{
    const cPruvoNode* na = ReaderGetNode(a);
    const cPruvoNode* nb = ReaderGetNode(b);
    if (na == nullptr || nb == nullptr)
        return false;
    for (const cPruvoNode* n = nb->mpParent; n != nullptr; n = n->mpParent)
    {
        if (n == na)
            return true;
    }
    return false;
}

// ---- types

namespace
{

// Types found by name, one per slot of their hash's low bits; a name is
// registered once (in any case), so a slot's type is the one the list walk
// finds. A type leaves its slot as it goes.
//
// Before the hash, the few types found last: a writer's or a reader's set-up
// names the same few types again and again, and a name spelt exactly as a
// type's is that type, whatever the hash, for no other can match it in any
// case.
struct TypeMemo
{
    static constexpr u32 kSlots = 64; // the shift below takes 6 bits
    static constexpr u32 kRecent = 4;
    cPruvoType* mpSlots[kSlots] = {};
    cPruvoType* mpRecent[kRecent] = {}; // the one found by its hash last first

    // The hash's low bits come mostly from a name's last two letters: its
    // bits are mixed first.
    cPruvoType*& SlotOf(u32 id) { return mpSlots[(id * 0x9E3779B1u) >> 26]; }
    cPruvoType* Recent(const char* name) const
    {
        for (cPruvoType* type : mpRecent)
        {
            if (type == nullptr)
                break;
            const char* a = type->mpName;
            u32 i = 0;
            while (a[i] == name[i] && a[i] != 0)
                ++i;
            if (a[i] == name[i])
                return type;
        }
        return nullptr;
    }
    void Found(cPruvoType* type)
    {
        // The type moves to the front; the oldest drops off the end.
        u32 i = 0;
        while (i + 1 < kRecent && mpRecent[i] != type)
            ++i;
        for (; i > 0; --i)
            mpRecent[i] = mpRecent[i - 1];
        mpRecent[0] = type;
    }
    void Forget(const cPruvoType* type)
    {
        cPruvoType*& slot = SlotOf(type->mID);
        if (slot == type)
            slot = nullptr;
        u32 kept = 0;
        for (cPruvoType* recent : mpRecent)
            if (recent != type)
                mpRecent[kept++] = recent;
        while (kept < kRecent)
            mpRecent[kept++] = nullptr;
    }
};
TypeMemo s_TypeMemo;

// A name none of the recent types has, by its hash.
[[gnu::noinline]] cPruvoType* FindByHash(const char* name)
{
    const u32 length = LengthTo(name, 0);
    const u32 id = ELFHASH::BuildHash(name);
    cPruvoType*& slot = s_TypeMemo.SlotOf(id);
    cPruvoType* found =
        slot != nullptr && slot->mID == id && SameText(slot->mpName, name, length) ? slot : nullptr;
    for (cPruvoType* t = PRUVO::GetTypes(); found == nullptr && t != nullptr; t = t->mpNext)
        if (t->mID == id && SameText(t->mpName, name, length))
            found = slot = t;
    if (found != nullptr)
        s_TypeMemo.Found(found);
    return found;
}

} // namespace

cPruvoType* PRUVO::TypeFind(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (cPruvoType* recent = s_TypeMemo.Recent(name))
        return recent;
    return FindByHash(name);
}

cPruvoType* PRUVO::TypeRegister(const char* name)
{
    if (name == nullptr || mpAllocator == nullptr)
        return nullptr;
    if (cPruvoType* found = TypeFind(name))
    {
        ++found->mRefCount;
        return found;
    }
    auto* type = static_cast<cPruvoType*>(AllocTable(mpAllocator, sizeof(cPruvoType), "Pruvo::Type::"));
    if (type == nullptr)
        return nullptr;
    *type = {};
    type->mpName = CopyName(name, LengthTo(name, 0));
    if (type->mpName == nullptr)
    {
        mpAllocator->Free(type, sizeof(cPruvoType));
        return nullptr;
    }
    type->mID = ELFHASH::BuildHash(name);
    type->mRefCount = 1;
    type->mpNext = mpTypes;
    mpTypes = type;
    return type;
}

void PRUVO::TypeUnRegister(cPruvoType* type)
{
    if (type != nullptr && --type->mRefCount <= 0)
        TypeDestroy(type);
}

namespace
{

void ReleaseChildren(cPruvoType* type, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        SmallFree(type->mpChildren[i].mpName);
        PRUVO::TypeUnRegister(type->mpChildren[i].mpType);
    }
    if (type->mpChildren != nullptr)
        PRUVO::GetAllocator()->Free(type->mpChildren, type->mChildCount * sizeof(cPruvoTypeChild));
    type->mpChildren = nullptr;
    type->mChildCount = 0;
}

} // namespace

void PRUVO::TypeDestroy(cPruvoType* type)
{
    if (type == nullptr)
        return;
    Unlink(mpTypes, type);
    s_TypeMemo.Forget(type);
    SmallFree(type->mpName);
    ReleaseChildren(type, type->mChildCount);
    mpAllocator->Free(type, sizeof(cPruvoType));
}

cPruvoType* PRUVO::TypeCreate(const char* name, const sPruvoMember* members, u32 size,
                              const iPruvoInterpolator* interpolator, const iPruvoTypeDumper* dumper)
{
    cPruvoType* type = TypeRegister(name);
    if (type == nullptr)
        return nullptr;
    u32 count = 0;
    while (members != nullptr && members[count].mpMemberName != nullptr)
        ++count;
    cPruvoTypeChild* children = nullptr;
    if (count > 0)
    {
        children = static_cast<cPruvoTypeChild*>(
            AllocTable(mpAllocator, u64(count) * sizeof(cPruvoTypeChild), "Pruvo::Child::"));
        if (children == nullptr)
        {
            TypeUnRegister(type);
            return nullptr;
        }
        std::memset(children, 0, count * sizeof(cPruvoTypeChild));
    }
    ReleaseChildren(type, type->mChildCount);
    type->mpChildren = children;
    type->mChildCount = count;
    for (u32 i = 0; i < count; ++i)
    {
        const sPruvoMember& m = members[i];
        cPruvoTypeChild& child = children[i];
        child.mpName = CopyName(m.mpMemberName, LengthTo(m.mpMemberName, 0));
        child.mID = ELFHASH::BuildHash(m.mpMemberName);
        child.mOffset = m.mOffset;
        child.mArrayCount = m.mArrayCount;
        child.mpType = TypeRegister(m.mpTypeName);
        if (child.mpName == nullptr || child.mpType == nullptr)
        {
            SmallFree(child.mpName);
            TypeUnRegister(child.mpType);
            child = {};
            ReleaseChildren(type, i);
            TypeUnRegister(type);
            return nullptr;
        }
    }
    type->mSize = size;
    type->mpDumper = dumper;
    type->mpInterpolator = interpolator != nullptr ? interpolator : &s_DefaultInterpolator;
    return type;
}

bool PRUVO::TypeConverterAttach(const char* srcName, const char* dstName, iPruvoTypeConverter* converter)
{
    if (converter == nullptr)
        return false;
    cPruvoType* src = TypeRegister(srcName);
    cPruvoType* dst = src != nullptr ? TypeRegister(dstName) : nullptr;
    if (dst == nullptr)
    {
        TypeUnRegister(src);
        return false;
    }
    converter->mpTypeSrc = src;
    converter->mpTypeDst = dst;
    converter->mpNext = src->mpConverters;
    src->mpConverters = converter;
    return true;
}

void PRUVO::TypeConverterDetach(iPruvoTypeConverter* converter)
{
    if (converter == nullptr || converter->mpTypeSrc == nullptr)
        return;
    cPruvoType* src = converter->mpTypeSrc;
    Unlink(src->mpConverters, converter);
    TypeUnRegister(converter->mpTypeDst);
    TypeUnRegister(src);
    converter->mpTypeSrc = converter->mpTypeDst = nullptr;
    converter->mpNext = nullptr;
}

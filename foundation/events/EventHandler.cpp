/*
 * Keeps a registry of messages by name and delivers each one sent to the handlers linked to it,
 * highest priority first. RegisterMsg binds an id to the entry of its name; LinkMsg hangs a node
 * for the handler on that entry, and SendMsg walks the nodes calling HandleEvents. Registering
 * comes first: an id without an entry neither links nor sends. HandlingEvent counts the walks in
 * progress on an entry: links dropped meanwhile are only cleared, and the last walk to end frees
 * them. Node pools hold entries and links; the event string heap holds name copies.
 */
#include "foundation/events/EventHandler.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "foundation/core/Trace.h"
#include "foundation/events/StringPool.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/LocalHeap.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"

namespace QXS
{

CEventId ERROR_NOT_A_VALID_MESSAGE_ID;
CEventId iMsgDeleteEventHandler;
CEventId iMsgDeleteEntity;
CEventId iMsgOnDeleteEntity;

namespace
{

constexpr u32 kPoolBlockNodes = 64;
constexpr u32 kStartBuckets = 64;
constexpr u32 kMinBuckets = 16;
constexpr u32 kEventStringHeapSize = 4096;

// Fixed-size nodes cut from blocks of the global allocator, kept on a free list.
// The program stays within the first block; a further block is added (with a
// report) rather than failing a registration.
template <typename T> class NodePool
{
public:
    // Being constexpr, it lets the pools be constant-initialised, so they are ready before any
    // dynamic initialiser runs.
    explicit constexpr NodePool(const char* name) : m_pName(name) {}

    // Hands out raw storage: Insert constructs its entry there with placement new, while LinkMsg
    // assigns the link's fields one by one.
    T* Take()
    {
        if (m_pFree == nullptr)
        {
            Grow();
        }
        FreeNode* node = m_pFree;
        m_pFree = node->pNext;
        ++m_InUse;
        return reinterpret_cast<T*>(node);
    }

    void Give(T* item)
    {
        FreeNode* node = reinterpret_cast<FreeNode*>(item);
        node->pNext = m_pFree;
        m_pFree = node;
        --m_InUse;
    }

    u32 InUse() const { return m_InUse; }

private:
    union FreeNode
    {
        // The free-list link lies in the item's own storage, so Give overwrites the start of the
        // item and nothing may read a node after returning it.
        FreeNode* pNext;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    void Grow()
    {
        if (m_Blocks != 0)
        {
            OSReport("%s: more than %u nodes in use, adding %u more\n", m_pName, m_Blocks * kPoolBlockNodes,
                     kPoolBlockNodes);
        }
        void* block = KESTRA::GlobalAllocator::GetSingleton().Alloc(
            static_cast<u32>(sizeof(FreeNode) * kPoolBlockNodes), m_pName, 0);
        FreeNode* nodes = static_cast<FreeNode*>(block);
        for (u32 i = 0; i < kPoolBlockNodes; ++i)
        {
            nodes[i].pNext = (i + 1 < kPoolBlockNodes) ? &nodes[i + 1] : m_pFree;
        }
        m_pFree = nodes;
        ++m_Blocks;
    }

    const char* m_pName;
    FreeNode* m_pFree = nullptr;
    u32 m_InUse = 0;
    u32 m_Blocks = 0;
};

NodePool<CRegisteredMsgs> s_RegisteredMsgPool("RegisteredMsgsPool");
NodePool<CLinkedMsg> globalLinkedMsgNodePool("globalLinkedMsgNodePool");

// The registry pRMsgs: name -> entry, chained buckets, a power-of-two count.
struct MsgRegistry
{
    CRegisteredMsgs** mpBuckets = nullptr;
    // Must stay a power of two, because hash & (count - 1) picks the bucket: with 64 buckets, hash
    // 0x1234 falls in bucket 0x34.
    u32 mBucketCount = 0;
    u32 mCount = 0;
};
MsgRegistry pRMsgs;

CRegisteredMsgs** AllocBuckets(u32 count)
{
    void* block = KESTRA::GlobalAllocator::GetSingleton().Alloc(
        static_cast<u32>(sizeof(CRegisteredMsgs*) * count), "QXS::pRMsgs", 0);
    CRegisteredMsgs** buckets = static_cast<CRegisteredMsgs**>(block);
    for (u32 i = 0; i < count; ++i)
    {
        buckets[i] = nullptr;
    }
    return buckets;
}

// Entries are relinked, not copied, so the pointers held in ids stay valid. The stored hash picks
// the new bucket without reading the name again.
void Rehash(u32 newCount)
{
    CRegisteredMsgs** buckets = AllocBuckets(newCount);
    for (u32 i = 0; i < pRMsgs.mBucketCount; ++i)
    {
        CRegisteredMsgs* e = pRMsgs.mpBuckets[i];
        while (e != nullptr)
        {
            CRegisteredMsgs* next = e->pNextInBucket;
            CRegisteredMsgs*& head = buckets[e->m_hash & (newCount - 1)];
            e->pNextInBucket = head;
            head = e;
            e = next;
        }
    }
    KESTRA::GlobalAllocator::GetSingleton().Free(
        pRMsgs.mpBuckets, static_cast<u32>(sizeof(CRegisteredMsgs*) * pRMsgs.mBucketCount));
    pRMsgs.mpBuckets = buckets;
    pRMsgs.mBucketCount = newCount;
}

void EnsureRegistry()
{
    if (pRMsgs.mpBuckets == nullptr)
    {
        pRMsgs.mpBuckets = AllocBuckets(kStartBuckets);
        pRMsgs.mBucketCount = kStartBuckets;
    }
}

CRegisteredMsgs* Find(const char* name, u32 hash)
{
    if (pRMsgs.mpBuckets == nullptr)
    {
        return nullptr;
    }
    for (CRegisteredMsgs* e = pRMsgs.mpBuckets[hash & (pRMsgs.mBucketCount - 1)]; e != nullptr;
         e = e->pNextInBucket)
    {
        if (e->m_hash == hash && std::strcmp(e->p_msgname, name) == 0)
        {
            return e;
        }
    }
    return nullptr;
}

CRegisteredMsgs* Insert(const char* name, u32 hash, const char* format)
{
    EnsureRegistry();
    // The 65th name doubles 64 buckets to 128. This has to happen before the bucket is chosen
    // below, as the mask changes with the count.
    if (pRMsgs.mCount == pRMsgs.mBucketCount)
    {
        Rehash(pRMsgs.mBucketCount * 2);
    }
    const u32 length = static_cast<u32>(std::strlen(name));
    char* copy =
        static_cast<char*>(GetEventStringHeap().allocate(length + 1, "QXS::CEventHandler::RegisterMsg"));
    std::memcpy(copy, name, length + 1);

    CRegisteredMsgs* e = new (s_RegisteredMsgPool.Take()) CRegisteredMsgs{};
    e->Erm = nullptr;
    e->p_msgname = copy;
    // Unlike the name, the format is kept by pointer, so its text must outlive the entry.
    e->p_format = const_cast<char*>(format);
    e->iCountRegistered = 0;
    e->PendingUnlink = 0;
    e->HandlingEvent = 0;
    e->m_hash = hash;
    CRegisteredMsgs*& head = pRMsgs.mpBuckets[hash & (pRMsgs.mBucketCount - 1)];
    e->pNextInBucket = head;
    head = e;
    ++pRMsgs.mCount;
    return e;
}

void Remove(CRegisteredMsgs* entry)
{
    CRegisteredMsgs** pp = &pRMsgs.mpBuckets[entry->m_hash & (pRMsgs.mBucketCount - 1)];
    while (*pp != nullptr && *pp != entry)
    {
        pp = &(*pp)->pNextInBucket;
    }
    if (*pp == nullptr)
    {
        return;
    }
    *pp = entry->pNextInBucket;
    --pRMsgs.mCount;

    // Measured while the text still exists, because Free is given the size Insert allocated: the
    // length plus the terminating zero.
    const u32 length = static_cast<u32>(std::strlen(entry->p_msgname));
    LocalHeap& heap = GetEventStringHeap();
    if (heap.GetHeap() != nullptr)
    {
        heap.GetHeap()->Free(entry->p_msgname, length + 1);
    }
    entry->~CRegisteredMsgs();
    s_RegisteredMsgPool.Give(entry);

    // Shrinks at a quarter full: 128 buckets become 64 when the count falls to 32. The table is
    // then half full, so the next insertion does not double it again. Equality is enough, as each
    // call removes one entry, and 16 buckets are never halved.
    if (pRMsgs.mCount == pRMsgs.mBucketCount / 4 && pRMsgs.mBucketCount / 2 >= kMinBuckets)
    {
        Rehash(pRMsgs.mBucketCount / 2);
    }
}

// Offering a format: kept only when the entry has none yet.
void OfferFormat(CRegisteredMsgs* entry, const char* format)
{
    if (entry->p_format == nullptr && format != nullptr)
    {
        entry->p_format = const_cast<char*>(format);
    }
}

// Removes node (found through pp) now, or clears it when its message is being
// dispatched; the dispatch frees it when it ends.
void DropLink(CRegisteredMsgs* entry, CLinkedMsg** pp)
{
    CLinkedMsg* node = *pp;
    if (entry->HandlingEvent != 0)
    {
        node->pCEventHandler = nullptr;
        entry->PendingUnlink = 1;
        return;
    }
    *pp = node->pNext;
    globalLinkedMsgNodePool.Give(node);
}

// Call only when HandlingEvent is 0; otherwise a walk in progress could be standing on a node
// freed here.
void PurgeClearedLinks(CRegisteredMsgs* entry)
{
    CLinkedMsg** pp = &entry->Erm;
    while (*pp != nullptr)
    {
        CLinkedMsg* node = *pp;
        if (node->pCEventHandler == nullptr)
        {
            *pp = node->pNext;
            globalLinkedMsgNodePool.Give(node);
        }
        else
        {
            pp = &node->pNext;
        }
    }
    entry->PendingUnlink = 0;
}

// Every link of handler, in every message.
void UnlinkEverywhere(const CEventHandler* handler)
{
    for (u32 b = 0; b < pRMsgs.mBucketCount; ++b)
    {
        for (CRegisteredMsgs* e = pRMsgs.mpBuckets[b]; e != nullptr; e = e->pNextInBucket)
        {
            CLinkedMsg** pp = &e->Erm;
            while (*pp != nullptr)
            {
                CLinkedMsg* node = *pp;
                if (node->pCEventHandler != handler)
                {
                    pp = &node->pNext;
                    continue;
                }
                Trace::Line(Trace::kMessages, "%s: link of a destroyed handler removed", e->p_msgname);
                // During a dispatch the cleared node stays in the list, so the walk steps past it.
                // Otherwise the node is freed, *pp already names its successor, and stepping would
                // skip that one.
                if (e->HandlingEvent != 0)
                {
                    DropLink(e, pp);
                    pp = &node->pNext;
                }
                else
                {
                    DropLink(e, pp);
                }
            }
        }
    }
}

void DeleteLinkedHandlers(CRegisteredMsgs* entry)
{
    if (entry == nullptr)
    {
        return;
    }
    // Held as a dispatch while the handlers go, so that their unlinks only clear
    // links and the entry stays in place until the loop is done.
    ++entry->HandlingEvent;
    for (;;)
    {
        // The search restarts at the head after every deletion, as one destructor can clear any
        // number of links. Linked handlers must have been allocated with new.
        CLinkedMsg* node = entry->Erm;
        while (node != nullptr && node->pCEventHandler == nullptr)
        {
            node = node->pNext;
        }
        if (node == nullptr)
        {
            break;
        }
        // The destructor clears every link of the handler, so the loop advances.
        delete node->pCEventHandler;
    }
    --entry->HandlingEvent;
    if (entry->HandlingEvent == 0 && entry->PendingUnlink != 0)
    {
        PurgeClearedLinks(entry);
    }
}

} // namespace

// FNV-1 (multiply, then XOR), except that each byte is sign-extended: 0xE9 enters as 0xFFFFFFE9,
// so names with bytes above 0x7F hash differently from the usual form. Null hashes like the empty
// string.
u32 MsgNameHash(const char* name)
{
    u32 hash = 0x811C9DC5u;
    if (name == nullptr)
    {
        return hash;
    }
    for (const char* p = name; *p != '\0'; ++p)
    {
        hash *= 16777619u;
        hash ^= static_cast<u32>(static_cast<s32>(static_cast<signed char>(*p)));
    }
    return hash;
}

LocalHeap& GetEventStringHeap()
{
    // Built on the first call, so globalStringPool can ask for it during static initialisation. It
    // is complete before the pool is, and is therefore destroyed after it.
    static LocalHeap s_EventStringHeap(kEventStringHeapSize, "EventStringHeap");
    return s_EventStringHeap;
}

// Built at static initialisation over the string heap; destroyed at exit.
StringPool globalStringPool(256, GetEventStringHeap());

u32 GetRegisteredMsgCount()
{
    return pRMsgs.mCount;
}

u32 GetRegistryBucketCount()
{
    return pRMsgs.mpBuckets ? pRMsgs.mBucketCount : kStartBuckets;
}

u32 GetLinkedMsgNodesInUse()
{
    return globalLinkedMsgNodePool.InUse();
}

CRegisteredMsgs* FindRegisteredMsg(const char* name)
{
    if (name == nullptr || *name == '\0')
    {
        return nullptr;
    }
    return Find(name, MsgNameHash(name));
}

CEventHandler::CEventHandler()
{
    ++refCountEventHandlersCreated;
}

CEventHandler::CEventHandler(const CEventHandler&)
{
    // A copy counts as a handler of its own but takes over no links, which name the source's
    // address.
    ++refCountEventHandlersCreated;
}

CEventHandler::~CEventHandler()
{
    // Sent first, while this handler's own links still stand. The derived parts are already
    // destroyed, so a listener may treat the pointer only as a CEventHandler.
    CMsg msg(iMsgOnDeleteEntity, this);
    SendMsg(msg);
    --refCountEventHandlersCreated;
    // UnLinkMsg also lowers the id's m_linked_count, whereas UnlinkEverywhere below touches only
    // the nodes.
    UnLinkMsg(iMsgDeleteEventHandler);
    UnLinkMsg(iMsgDeleteEntity);
    // A handler destroyed while still linked elsewhere would be called after its
    // death; its remaining links go with it.
    UnlinkEverywhere(this);
}

void CEventHandler::Open(unsigned int, unsigned int)
{
    RegisterMsg(iMsgDeleteEventHandler, "iMsgDeleteEventHandler", nullptr);
    RegisterMsg(iMsgDeleteEntity, "iMsgDeleteEntity", nullptr);
    RegisterMsg(iMsgOnDeleteEntity, "iMsgOnDeleteEntity", "CEventHandler*");
}

// Ids registered under the same name share one entry. Each id counts its own registrations and the
// entry counts them all: two ids registering a name once each leave 1 on each id and 2 on the
// entry.
void CEventHandler::RegisterMsg(CEventId& Id, const char* p_msgname, const char* p_formatstring)
{
    if (p_msgname == nullptr || *p_msgname == '\0')
    {
        Id.pEventId = nullptr;
        return;
    }
    CRegisteredMsgs* entry = nullptr;
    if (Id.m_registered_count != 0 && Id.pEventId != nullptr)
    {
        // quirk: an id that already carries registrations keeps its entry even
        // when another name is given; only the format is offered.
        entry = Id.pEventId;
        OfferFormat(entry, p_formatstring);
    }
    else
    {
        const u32 hash = MsgNameHash(p_msgname);
        entry = Find(p_msgname, hash);
        if (entry == nullptr)
        {
            entry = Insert(p_msgname, hash, p_formatstring);
        }
        else
        {
            OfferFormat(entry, p_formatstring);
        }
        Id.pEventId = entry;
    }
    ++entry->iCountRegistered;
    ++Id.m_registered_count;
}

void CEventHandler::UnRegisterMsg(CEventId& Id)
{
    CRegisteredMsgs* entry = Id.pEventId;
    if (entry == nullptr)
    {
        return;
    }
    if (Id.m_registered_count == 0)
    {
        Id.pEventId = nullptr;
        return;
    }
    --entry->iCountRegistered;
    --Id.m_registered_count;
    if (Id.m_registered_count == 0)
    {
        Id.pEventId = nullptr;
    }
    // Even a cleared link awaiting the end of a dispatch keeps Erm non-null, so a handler that
    // unregisters the message being sent does not free the entry under the running walk.
    if (entry->iCountRegistered == 0 && entry->Erm == nullptr)
    {
        Remove(entry);
        Id.pEventId = nullptr;
    }
}

void CEventHandler::LinkMsg(CEventId& Id, const char* format, unsigned short priority)
{
    CRegisteredMsgs* entry = Id.pEventId;
    if (entry == nullptr)
    {
        return;
    }
    // quirk: a link refused for its format still counts on the id, as callers
    // balance every LinkMsg with an UnLinkMsg.
    ++Id.m_linked_count;
    // Formats are compared only when both sides give one; a null on either side accepts the link.
    if (format != nullptr && entry->p_format != nullptr && std::strcmp(format, entry->p_format) != 0)
    {
        return;
    }
    CLinkedMsg* node = globalLinkedMsgNodePool.Take();
    node->pCEventHandler = this;
    // Every accepted call adds a node of its own, so a handler linked twice is called twice and
    // needs two unlinks.
    node->iCountLinked = 1;
    node->m_priority = priority;
    CLinkedMsg** pp = &entry->Erm;
    // Stops at the first link of equal or lower priority, so among equals the newest is called
    // first: adding 5 to the list 7, 5, 3 puts it directly after the 7.
    while (*pp != nullptr && (*pp)->m_priority > priority)
    {
        pp = &(*pp)->pNext;
    }
    node->pNext = *pp;
    *pp = node;
}

void CEventHandler::UnLinkMsg(CEventId& Id)
{
    CRegisteredMsgs* entry = Id.pEventId;
    if (entry == nullptr || Id.m_linked_count == 0)
    {
        return;
    }
    CLinkedMsg** pp = &entry->Erm;
    // A handler linked more than once loses its highest-priority link first.
    while (*pp != nullptr && (*pp)->pCEventHandler != this)
    {
        pp = &(*pp)->pNext;
    }
    if (*pp == nullptr)
    {
        return;
    }
    --Id.m_linked_count;
    CLinkedMsg* node = *pp;
    --node->iCountLinked;
    if (node->iCountLinked <= 0)
    {
        DropLink(entry, pp);
    }
}

int CEventHandler::IsLinked(const CEventId& Id) const
{
    if (Id.pEventId == nullptr)
    {
        return 0;
    }
    for (const CLinkedMsg* node = Id.pEventId->Erm; node != nullptr; node = node->pNext)
    {
        if (node->pCEventHandler == this)
        {
            return 1;
        }
    }
    return 0;
}

void CEventHandler::DeleteEventHandlers(const CEventId& Id)
{
    DeleteLinkedHandlers(Id.pEventId);
}

void CEventHandler::DeleteEventHandlers(const CMsg* msg)
{
    if (msg != nullptr)
    {
        DeleteLinkedHandlers(msg->Id);
    }
}

int SendMsg(CMsg& msg)
{
    if (msg.Id == nullptr)
    {
        return 0;
    }
    return _SendMsg(msg);
}

int SendMsg(const CEventId& id)
{
    if (id.pEventId == nullptr)
    {
        return 0;
    }
    CMsg msg(id, nullptr);
    return _SendMsg(msg);
}

// Needs a non-null msg.Id, which both SendMsg forms check. The result 1 means the links were
// walked, not that a handler acted on the message.
int _SendMsg(CMsg& msg)
{
    CRegisteredMsgs* entry = msg.Id;
    if (entry->Erm == nullptr)
    {
        return 0;
    }
    const bool trace = Trace::Enabled(Trace::kMessages);
    // A depth, not a flag: a nested send of this message must not free the
    // cleared links while an outer walk still stands on one of them.
    ++entry->HandlingEvent;
    // pNext is read after the handler returns, which works because no link of this entry is freed
    // while HandlingEvent is above 0. A link the handler adds further down the list is still
    // reached in this walk.
    for (CLinkedMsg* node = entry->Erm; node != nullptr; node = node->pNext)
    {
        CEventHandler* handler = node->pCEventHandler;
        if (handler == nullptr)
        {
            continue;
        }
        if (trace)
        {
            char name[160];
            // The type name is taken before the call, since the handler may be destroyed inside
            // HandleEvents.
            Trace::Line(Trace::kMessages, "%s -> %s", entry->p_msgname,
                        OSDemangleTypeName(typeid(*handler).name(), name, sizeof(name)));
        }
        handler->HandleEvents(msg);
    }
    --entry->HandlingEvent;
    // With a nested send the depth goes 1, 2, 1, 0: the inner walk ends at 1 and leaves cleared
    // links alone, and the outer one purges them at 0.
    if (entry->HandlingEvent == 0 && entry->PendingUnlink != 0)
    {
        PurgeClearedLinks(entry);
    }
    return 1;
}

} // namespace QXS

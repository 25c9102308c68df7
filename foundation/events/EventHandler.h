// The framework's named-message bus.
//
// A message is a name registered once in a program-wide registry; a CEventId is
// a handle to its entry (or the null message). Objects derived from
// CEventHandler link themselves to a message with a priority and receive every
// CMsg sent under it, synchronously, highest priority first and, among equal
// priorities, the newest link first. The null message is accepted everywhere
// and does nothing.
//
// A handler may send, link and unlink while it handles a message, also sends of
// the message being dispatched: unlinks from a message that is being dispatched
// only clear the link, and the cleared links are freed when the outermost
// dispatch of that message ends. A destroyed handler is unlinked from every
// message it is still linked to.
//
// Registry entries, links and name copies come from fixed pools (64 entries, 64
// links, a 4096-byte name heap); a send never allocates. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class LocalHeap;

namespace QXS
{

class CEventHandler;

// One link of a handler to a message.
struct CLinkedMsg
{
    CEventHandler* pCEventHandler; // null once unlinked during a dispatch
    s16 iCountLinked;              // 1 while linked
    u16 m_priority;
    CLinkedMsg* pNext; // next lower (or equal, older) priority
};

// The registry entry of one message name.
struct CRegisteredMsgs
{
    CLinkedMsg* Erm;      // links, highest priority first
    char* p_msgname;      // private copy in the event string heap
    char* p_format;       // data format given at registration, or null
    s16 iCountRegistered; // registrations of this name
    u8 PendingUnlink;     // a link was cleared during a dispatch
    u16 HandlingEvent;    // dispatches in progress (nested sends count)
    u32 m_hash;           // MsgNameHash of the name
    CRegisteredMsgs* pNextInBucket;
};

// A handle to a registered message.
struct CEventId
{
    CRegisteredMsgs* pEventId = nullptr; // null: the null message
    s16 m_linked_count = 0;              // links made through this id
    s16 m_registered_count = 0;          // registrations made through this id

    constexpr CEventId() = default;

    bool IsNull() const { return pEventId == nullptr; }
    // The registered name, or null for the null message.
    const char* GetName() const { return pEventId ? pEventId->p_msgname : nullptr; }
    // The registered data format, or null.
    const char* GetFormat() const { return pEventId ? pEventId->p_format : nullptr; }
};

// Never registered: stands for the null message.
extern CEventId ERROR_NOT_A_VALID_MESSAGE_ID;

// A message instance: the message and one pointer-sized data word.
struct CMsg
{
    CRegisteredMsgs* Id;
    void* pData;

    // Leaves both fields uninitialised.
    CMsg() = default;
    explicit CMsg(const CEventId& id, void* data = nullptr) : Id(id.pEventId), pData(data) {}

    // True when this is a sending of id (never for the null message).
    bool Is(const CEventId& id) const { return Id != nullptr && Id == id.pEventId; }
    const char* GetName() const { return Id ? Id->p_msgname : nullptr; }

    // The data word as a 32-bit number ("QxUInt32" messages such as the ticks).
    u32 GetDataU32() const { return static_cast<u32>(reinterpret_cast<std::uintptr_t>(pData)); }
    void SetDataU32(u32 value) { pData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }
};

class CEventHandler
{
public:
    CEventHandler();
    // A copy counts as a new handler; links are not copied.
    CEventHandler(const CEventHandler&);
    CEventHandler& operator=(const CEventHandler&) { return *this; }
    // Sends iMsgOnDeleteEntity with this handler as data, unlinks it from the
    // deletion messages and then from every other message it is still linked to.
    virtual ~CEventHandler();

    virtual void HandleEvents(CMsg& msg) = 0;

    // Registers the three deletion messages; the arguments are not used.
    static void Open(unsigned int, unsigned int);

    // Registers name under id (see the rules in EventHandler.cpp): the first
    // registered format of a name wins. A null or empty name makes id the null
    // message.
    static void RegisterMsg(CEventId& Id, const char* p_msgname, const char* p_formatstring = nullptr);
    static void UnRegisterMsg(CEventId& Id);

    // Links this handler to id. A format, when given, must equal the message's
    // registered format; a mismatch refuses the link silently.
    void LinkMsg(CEventId& Id, const char* format, unsigned short priority);
    // Removes this handler's first link to id.
    void UnLinkMsg(CEventId& Id);
    // 1 when this handler has a live link to id, else 0.
    int IsLinked(const CEventId& Id) const;

    // Deletes (destroys and frees) the handlers linked to the message until no
    // handler is linked; each handler's destructor removes its links.
    static void DeleteEventHandlers(const CEventId& Id);
    static void DeleteEventHandlers(const CMsg* msg);

    // Number of handlers alive.
    static inline s32 refCountEventHandlersCreated = 0;
};

// Sends msg: 0 for the null message or when no handler is linked, else 1.
int SendMsg(CMsg& msg);
// Sends id with data word 0.
int SendMsg(const CEventId& id);
// The send itself (msg.Id must not be null).
int _SendMsg(CMsg& msg);

// The registry's name hash: 32-bit FNV-1 (start 0x811C9DC5, multiply by
// 16777619, then exclusive-or with the byte taken as a signed character).
u32 MsgNameHash(const char* name);

// The deletion messages registered by CEventHandler::Open.
extern CEventId iMsgDeleteEventHandler;
extern CEventId iMsgDeleteEntity;
extern CEventId iMsgOnDeleteEntity; // data: the dying CEventHandler*

// Diagnostics of the registry and its pools.
u32 GetRegisteredMsgCount();     // entries in the registry
u32 GetRegistryBucketCount();    // 64 at start, between 16 and any power of two
u32 GetLinkedMsgNodesInUse();    // link nodes taken from the pool
LocalHeap& GetEventStringHeap(); // holds the name copies
// The registry entry of name, or null.
CRegisteredMsgs* FindRegisteredMsg(const char* name);

} // namespace QXS

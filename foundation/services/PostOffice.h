// The post office: typed mail between placed world objects and sound players.
//
// A mail message is data that starts with a cMailMessage header (class id and
// size). Its data comes from AllocateMessageData; NewMessage wraps it in a
// pooled reference record with the next sequence number, and from then on the
// reference owns the data. At most 64 references exist at once: when none is
// free, NewMessage frees the data it was given and returns null, so the caller
// must not touch the data after a failed send. Message classes are numbered
// 1, 2, 3 ... at the post office's initialisation, the class registered last
// first. The post office is a module ("PostOffice") that exists before the
// program starts. Its reference records live in a block allocator set up at
// pre-initialisation; before it no message can be sent. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "foundation/memory/TarskBlockAlloc.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

class cMailbox;

// The header at the start of every message's data.
struct cMailMessage
{
    u32 muID;   // the message class id
    u32 muSize; // bytes of the whole message
};

// One message class, registered before the program starts: the record goes to
// the head of one program-wide list.
class cMailMessageClassInfo
{
public:
    cMailMessageClassInfo(const char* name, u32* classID, u32 size);

    static cMailMessageClassInfo* GetFirst() { return spFirst; }

    const char* mpName;
    u32* mpClassID;
    u32 muSize;
    cMailMessageClassInfo* mpNext;

private:
    static inline cMailMessageClassInfo* spFirst = nullptr;
};

// A queued message.
struct cMailMessageReference
{
    u32 muSequenceNumber;
    cMailMessage* mpData; // owned
    u32 muDataSize;
    s32 muRefCount; // readers that still have to read it
    cMailMessageReference* mpPrevMessage;
    cMailMessageReference* mpNextMessage;
};

class cPostOffice final : public iModule
{
public:
    static constexpr u32 kReferenceCount = 64;

    cPostOffice() = default;

    const char* GetpModuleName() const override { return "PostOffice"; }
    // Keeps the allocator, restarts the sequence numbers and sets up the pool of
    // 64 reference records over the allocator.
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    // Releases the pool.
    eCallResult PostDeInit() override;
    // Numbers the message classes.
    eCallResult Init() override;
    eCallResult DeInit() override { return eCALL_SUCCESS; }

    // size bytes of message data ("cPostOffice::AllocateMessageData", flags 1),
    // null before pre-initialisation or when the allocator has none.
    [[nodiscard]] void* AllocateMessageData(unsigned long size);
    // Wraps data (size bytes); on failure data is freed and null returned.
    cMailMessageReference* NewMessage(cMailMessage* data, unsigned long size);
    // Frees the reference's data and the reference.
    void DeleteMessage(cMailMessageReference* ref);
    // The first mailbox whose name equals name ignoring case, or null.
    cMailbox* GetMailboxByName(const char* name) const;

    u32 GetMasterSequenceNumber() const { return muMasterSequenceNumber; }
    Jx::Allocator::ITaggedAllocator* GetAllocator() const { return mpAllocator; }
    u32 GetReferencesInUse() const { return mBlockAllocator.GetUsedCount(); }

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u32 muMasterSequenceNumber = 0;
    cTarskBlockAlloc mBlockAllocator; // the reference records
};

// The program-wide post office.
extern cPostOffice gPostOffice;

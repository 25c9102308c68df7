/*
 * Hands out mail message data, wraps it in pooled reference records and finds mailboxes by name.
 * PreInit has to run first, because it supplies both the allocator for message data and the record
 * pool. Class records link themselves into one list as they are constructed, and Init walks that
 * list once to number them. A message goes from AllocateMessageData through NewMessage to
 * DeleteMessage, which returns data and record to their separate sources.
 */
#include "foundation/services/PostOffice.h"

#include <cctype>
#include <new>

#include "foundation/services/Mailbox.h"

cPostOffice gPostOffice;

cMailMessageClassInfo::cMailMessageClassInfo(const char* name, u32* classID, u32 size)
    : mpName(name), mpClassID(classID), muSize(size), mpNext(spFirst)
{
    spFirst = this;
}

eCallResult cPostOffice::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    muMasterSequenceNumber = 0;
    (void)mBlockAllocator.Init(allocator, sizeof(cMailMessageReference), kReferenceCount);
    return eCALL_SUCCESS;
}

eCallResult cPostOffice::PostDeInit()
{
    mBlockAllocator.DeInit();
    return eCALL_SUCCESS;
}

eCallResult cPostOffice::Init()
{
    // Registering A, B, C leaves the list as C, B, A, so C gets 1 and A gets 3. A record with a
    // null mpClassID still uses up a number.
    u32 id = 1;
    for (cMailMessageClassInfo* info = cMailMessageClassInfo::GetFirst(); info != nullptr;
         info = info->mpNext)
    {
        if (info->mpClassID != nullptr)
        {
            *info->mpClassID = id;
        }
        ++id;
    }
    return eCALL_SUCCESS;
}

void* cPostOffice::AllocateMessageData(unsigned long size)
{
    if (mpAllocator == nullptr)
    {
        return nullptr;
    }
    Jx::Allocator::DebugParams params;
    params.mpName = "cPostOffice::AllocateMessageData";
    params.mpFile = __FILE__;
    params.mLine = __LINE__;
    return mpAllocator->AllocDebug(static_cast<u32>(size), params, 1);
}

cMailMessageReference* cPostOffice::NewMessage(cMailMessage* data, unsigned long size)
{
    void* record = mBlockAllocator.Alloc();
    if (record == nullptr)
    {
        // The caller's data goes too: a failed send leaves nothing to clean up.
        if (data != nullptr && mpAllocator != nullptr)
        {
            mpAllocator->Free(data, static_cast<u32>(size));
        }
        return nullptr;
    }
    cMailMessageReference* ref = new (record) cMailMessageReference{};
    // Counted only once a record is in hand, so a failed send leaves no gap in the sequence.
    ref->muSequenceNumber = muMasterSequenceNumber++;
    ref->mpData = data;
    ref->muDataSize = static_cast<u32>(size);
    ref->muRefCount = 0;
    ref->mpPrevMessage = nullptr;
    ref->mpNextMessage = nullptr;
    return ref;
}

void cPostOffice::DeleteMessage(cMailMessageReference* ref)
{
    if (ref == nullptr)
    {
        return;
    }
    if (ref->mpData != nullptr && mpAllocator != nullptr)
    {
        // The size kept by NewMessage is handed back here, so it must be the size the data was
        // allocated with.
        mpAllocator->Free(ref->mpData, ref->muDataSize);
    }
    ref->mpData = nullptr;
    (void)mBlockAllocator.DeAlloc(ref);
}

cMailbox* cPostOffice::GetMailboxByName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (cMailbox* box = cMailbox::GetFirstMailbox(); box != nullptr; box = box->mpNextMailbox)
    {
        const char* a = box->mName;
        const char* b = name;
        // Stops at the first difference or at either end. Only a full match leaves both at their
        // terminator: "Box" against "boxes" stops with b on 'e' and fails.
        while (*a != '\0' && *b != '\0' &&
               std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b)))
        {
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0')
        {
            return box;
        }
    }
    return nullptr;
}

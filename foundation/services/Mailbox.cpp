/*
 * Queues message references in doubly linked lists and gives them back to the post office once
 * they are read. A private mailbox has a single consumer that takes from the head; in a named
 * mailbox a message goes when its reference count runs out. The reference is unlinked before the
 * post office deletes it, so the list never keeps a pointer to a deleted one. Handles tie a reader
 * to a named mailbox and settle its unread mail on leaving.
 */
#include "foundation/services/Mailbox.h"

#include <cstring>

namespace
{

// Works for both mailbox classes, which share the names of their end pointers but no base class.
// Removing A from A, B, C makes B the first message with no predecessor; removing the only message
// empties both ends.
template <typename Box> void Unlink(Box& box, cMailMessageReference* ref)
{
    if (ref->mpPrevMessage != nullptr)
    {
        ref->mpPrevMessage->mpNextMessage = ref->mpNextMessage;
    }
    else if (box.mpFirstMessage == ref)
    {
        box.mpFirstMessage = ref->mpNextMessage;
    }
    if (ref->mpNextMessage != nullptr)
    {
        ref->mpNextMessage->mpPrevMessage = ref->mpPrevMessage;
    }
    else if (box.mpLastMessage == ref)
    {
        box.mpLastMessage = ref->mpPrevMessage;
    }
    ref->mpPrevMessage = nullptr;
    ref->mpNextMessage = nullptr;
}

} // namespace

// -- private mailbox -----------------------------------------------------------

cMailMessageReference* cPrivateMailbox::SendMail(cMailMessage* msg)
{
    if (msg == nullptr)
    {
        return nullptr;
    }
    // The size is read from the message itself, so muSize must be set before sending.
    cMailMessageReference* ref = gPostOffice.NewMessage(msg, msg->muSize);
    if (ref == nullptr)
    {
        return nullptr;
    }
    ref->mpPrevMessage = mpLastMessage;
    if (mpLastMessage != nullptr)
    {
        mpLastMessage->mpNextMessage = ref;
    }
    else
    {
        mpFirstMessage = ref;
    }
    mpLastMessage = ref;
    return ref;
}

cMailMessage* cPrivateMailbox::GetMail() const
{
    return mpFirstMessage ? mpFirstMessage->mpData : nullptr;
}

void cPrivateMailbox::SetMailAsReadAndDelete()
{
    cMailMessageReference* oldest = mpFirstMessage;
    if (oldest == nullptr)
    {
        return;
    }
    // The number is saved first because the reference must not be read once it is deleted.
    const u32 sequence = oldest->muSequenceNumber;
    DeleteMessage(oldest);
    muReadSequenceNumber = sequence + 1;
}

void cPrivateMailbox::DeleteMessage(cMailMessageReference* ref)
{
    if (ref == nullptr)
    {
        return;
    }
    Unlink(*this, ref);
    gPostOffice.DeleteMessage(ref);
}

int cPrivateMailbox::Deinit()
{
    // DeleteMessage moves mpFirstMessage on to the next message, which is what ends this loop.
    while (mpFirstMessage != nullptr)
    {
        DeleteMessage(mpFirstMessage);
    }
    return 1;
}

// -- named mailbox -------------------------------------------------------------

cMailbox::cMailbox(const char* name)
{
    Init();
    Register(name);
}

cMailbox::~cMailbox()
{
    // pp addresses the link that leads to a mailbox, so the head and a later mailbox are removed
    // in the same way.
    cMailbox** pp = &spFirstMailbox;
    while (*pp != nullptr && *pp != this)
    {
        pp = &(*pp)->mpNextMailbox;
    }
    if (*pp != nullptr)
    {
        *pp = mpNextMailbox;
    }
}

// Must not be called on a listed mailbox: clearing its link would cut off every mailbox behind it.
void cMailbox::Init()
{
    mName[0] = '\0';
    mpFirstMessage = nullptr;
    mpLastMessage = nullptr;
    mpNextMailbox = nullptr;
    muReadHandleCount = 0;
    mRegistered = 0;
}

void cMailbox::Register(const char* name)
{
    // Zeroing the whole buffer removes the old name and supplies the terminator, which strncpy
    // does not write when the name has 63 characters or more.
    std::memset(mName, 0, sizeof(mName));
    if (name != nullptr)
    {
        std::strncpy(mName, name, kNameSize - 1);
    }
    // Linking a listed mailbox again could make the list loop back on itself.
    if (mRegistered == 0)
    {
        mpNextMailbox = spFirstMailbox;
        spFirstMailbox = this;
        mRegistered = 1;
    }
}

void cMailbox::MarkMailAsRead(cMailMessageReference* ref)
{
    if (ref == nullptr)
    {
        return;
    }
    --ref->muRefCount;
    if (ref->muRefCount <= 0)
    {
        DeleteMail(ref);
    }
}

void cMailbox::DeleteMail(cMailMessageReference* ref)
{
    if (ref == nullptr)
    {
        return;
    }
    Unlink(*this, ref);
    gPostOffice.DeleteMessage(ref);
}

// -- handle --------------------------------------------------------------------

void cMailboxHandle::Create()
{
    mpMailbox = nullptr;
}

int cMailboxHandle::Init(cMailbox* mailbox, bool counted, bool flag)
{
    mpMailbox = mailbox;
    // Marks where this reader's mail begins: with a number of 7 left unchanged, Deinit marks
    // messages 7 and up and passes over 5 and 6.
    muReadSequenceNumber = gPostOffice.GetMasterSequenceNumber();
    muFlags = 0;
    if (counted)
    {
        muFlags |= kFlagCounted;
        if (mailbox != nullptr)
        {
            ++mailbox->muReadHandleCount;
        }
    }
    if (flag)
    {
        muFlags |= kFlagOption;
    }
    return 1;
}

int cMailboxHandle::Deinit()
{
    if ((muFlags & kFlagCounted) != 0 && mpMailbox != nullptr)
    {
        cMailMessageReference* ref = mpMailbox->mpFirstMessage;
        while (ref != nullptr)
        {
            // The successor is fetched first, since marking may delete ref.
            cMailMessageReference* next = ref->mpNextMessage;
            if (ref->muSequenceNumber >= muReadSequenceNumber)
            {
                mpMailbox->MarkMailAsRead(ref);
            }
            ref = next;
        }
        // The count is unsigned, so it must not be lowered from zero.
        if (mpMailbox->muReadHandleCount > 0)
        {
            --mpMailbox->muReadHandleCount;
        }
    }
    // With pointer and flags cleared, a second Deinit changes no mailbox.
    mpMailbox = nullptr;
    muFlags = 0;
    muReadSequenceNumber = 0;
    return 1;
}

// Mailboxes of the post office (PostOffice.h).
//
// A cPrivateMailbox belongs to one object and is read oldest first. A cMailbox
// is named (at most 63 characters kept) and listed program-wide so that readers
// find it by name; a reader joins it through a cMailboxHandle, and a counted
// reader that leaves marks the mail it has not read as read, so that messages
// every reader has read disappear. Messages are deleted through gPostOffice.
// Main thread only.
#pragma once

#include "foundation/services/PostOffice.h"
#include "platform/os/OSTypes.h"

class cPrivateMailbox
{
public:
    // The message queued at the end, or null when the post office has no free
    // reference (msg's data is freed then).
    cMailMessageReference* SendMail(cMailMessage* msg);
    // The data of the oldest message, or null.
    cMailMessage* GetMail() const;
    // Deletes the oldest message; the read sequence number becomes its number
    // plus one. An empty mailbox is left as it is.
    void SetMailAsReadAndDelete();
    // Unlinks ref and deletes it.
    void DeleteMessage(cMailMessageReference* ref);
    // Deletes every message; returns 1.
    int Deinit();

    cMailMessageReference* mpFirstMessage = nullptr; // oldest
    cMailMessageReference* mpLastMessage = nullptr;  // newest
    u32 muReadSequenceNumber = 0;
};

class cMailbox
{
public:
    static constexpr u32 kNameSize = 64;

    // Init, then Register(name).
    explicit cMailbox(const char* name);
    // Leaves the program-wide list.
    ~cMailbox();

    cMailbox(const cMailbox&) = delete;
    cMailbox& operator=(const cMailbox&) = delete;

    // Empty name, no messages, no list link, zero counts.
    void Init();
    // Keeps at most 63 characters of name and puts the mailbox at the head of
    // the list (a listed mailbox is only renamed).
    void Register(const char* name);
    // One reader less for ref; at 0 or less it is deleted.
    void MarkMailAsRead(cMailMessageReference* ref);
    // Unlinks ref and deletes it.
    void DeleteMail(cMailMessageReference* ref);

    static cMailbox* GetFirstMailbox() { return spFirstMailbox; }

    char mName[kNameSize];
    cMailMessageReference* mpFirstMessage;
    cMailMessageReference* mpLastMessage;
    cMailbox* mpNextMailbox;
    u32 muReadHandleCount; // counted readers
    u32 mRegistered;

private:
    static inline cMailbox* spFirstMailbox = nullptr;
};

class cMailboxHandle
{
public:
    static constexpr u32 kFlagCounted = 1u << 0;
    static constexpr u32 kFlagOption = 1u << 1;

    cMailboxHandle() = default;

    // Clears the mailbox pointer.
    void Create();
    // Binds to mailbox at the post office's current sequence number; counted
    // makes it a counted reader. Returns 1.
    int Init(cMailbox* mailbox, bool counted, bool flag);
    // A counted reader marks every message from its sequence number on as read
    // and leaves the reader count; then the handle is cleared. Returns 1.
    int Deinit();
    void Destroy() {}

    cMailbox* mpMailbox = nullptr;
    u32 muReadSequenceNumber = 0;
    u32 muFlags = 0;
};

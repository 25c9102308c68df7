/*
 * Runs the global gPostOffice, its private and named mailboxes and its reader handles against an
 * allocator that records each live block. The fixture hands that allocator to PreInit, tests send
 * mail built by NewMail, and TearDown requires that no record is in use and that PostDeInit leaves
 * no block behind. Mail must therefore be read, deleted or dropped with its mailbox by the time a
 * test body has returned. The last test uses its own office, on which PreInit has not been called.
 */
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/services/Mailbox.h"
#include "foundation/services/PostOffice.h"

namespace
{

// Host memory, recording each request's name and flags and every live block.
class RecordingAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 16, 0); }
    // The alignment is raised to at least 16 and the size rounded up to a multiple of 16, so a
    // 20-byte request takes 32 bytes while m_Live still records 20.
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32) override
    {
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 15) / 16 * 16);
        m_Live[block] = size;
        // A null name, as the TagValuePair overload passes, is kept as an empty string, because a
        // std::string cannot be built from a null pointer.
        m_Names.push_back(name ? name : "");
        m_Flags.push_back(flags);
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override
    {
        m_Live.erase(block);
        std::free(block);
    }
    // The count is constant because the fixture holds the allocator as a member, so a Release must
    // not destroy it.
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::map<void*, u32> m_Live;
    std::vector<std::string> m_Names;
    std::vector<u32> m_Flags;
};

struct TestMail : cMailMessage
{
    u32 mValue;
};

u32 g_ClassA = 0;
u32 g_ClassB = 0;
u32 g_ClassC = 0;
// Construction order matters: these register as A, B, C, and the numbering test expects the
// numbers to run the other way, for example C 1, B 2, A 3.
cMailMessageClassInfo g_InfoA("A", &g_ClassA, sizeof(TestMail));
cMailMessageClassInfo g_InfoB("B", &g_ClassB, sizeof(TestMail));
cMailMessageClassInfo g_InfoC("C", &g_ClassC, sizeof(TestMail));

class PostOfficeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(gPostOffice.PreInit(&m_Allocator), eCALL_SUCCESS);
        m_Blocks = m_Allocator.m_Live.size();
    }
    void TearDown() override
    {
        // The records are counted before PostDeInit gives the pool back, and the live map is
        // checked after it, so one check covers both mail data and pool.
        EXPECT_EQ(gPostOffice.GetReferencesInUse(), 0u);
        EXPECT_EQ(gPostOffice.PostDeInit(), eCALL_SUCCESS);
        EXPECT_TRUE(m_Allocator.m_Live.empty()) << "message data or the record pool leaked";
    }

    // The block arrives raw and no constructor runs, so the fields are filled by hand. SendMail
    // takes the block over, even when it refuses the mail.
    TestMail* NewMail(u32 value)
    {
        auto* mail = static_cast<TestMail*>(gPostOffice.AllocateMessageData(sizeof(TestMail)));
        mail->muID = g_ClassA;
        mail->muSize = sizeof(TestMail);
        mail->mValue = value;
        return mail;
    }

    RecordingAllocator m_Allocator;
    std::size_t m_Blocks = 0;
};

TEST_F(PostOfficeTest, IsTheModuleNamedPostOffice)
{
    EXPECT_STREQ(gPostOffice.GetpModuleName(), "PostOffice");
    EXPECT_EQ(gPostOffice.Init(), eCALL_SUCCESS);
    EXPECT_EQ(gPostOffice.DeInit(), eCALL_SUCCESS);
}

TEST_F(PostOfficeTest, NumbersClassesFromTheLastRegisteredOn)
{
    ASSERT_EQ(gPostOffice.Init(), eCALL_SUCCESS);
    EXPECT_GE(g_ClassC, 1u);
    EXPECT_EQ(g_ClassB, g_ClassC + 1);
    EXPECT_EQ(g_ClassA, g_ClassB + 1);
}

TEST_F(PostOfficeTest, PrivateMailIsReadOldestFirst)
{
    cPrivateMailbox box;
    // This is the number the next mail will get, so the three mails take first, first + 1 and
    // first + 2.
    const u32 first = gPostOffice.GetMasterSequenceNumber();
    for (u32 v = 1; v <= 3; ++v)
    {
        cMailMessageReference* ref = box.SendMail(NewMail(v));
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->muSequenceNumber, first + v - 1);
        EXPECT_EQ(ref->muDataSize, sizeof(TestMail));
    }
    // Still the latest request after three sends: SendMail takes its record from the pool and asks
    // the allocator for nothing.
    EXPECT_EQ(m_Allocator.m_Names.back(), "cPostOffice::AllocateMessageData");
    EXPECT_EQ(m_Allocator.m_Flags.back(), 1u);

    std::vector<u32> read;
    // GetMail only looks at the oldest mail. Without the delete below it, the loop would see mail
    // 1 forever.
    while (cMailMessage* mail = box.GetMail())
    {
        read.push_back(static_cast<TestMail*>(mail)->mValue);
        box.SetMailAsReadAndDelete();
        if (read.size() == 1)
        {
            EXPECT_EQ(box.muReadSequenceNumber, first + 1);
        }
    }
    EXPECT_EQ(read, (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(box.muReadSequenceNumber, first + 3);
    EXPECT_EQ(box.mpFirstMessage, nullptr);
    EXPECT_EQ(box.mpLastMessage, nullptr);

    // An empty mailbox is left as it is.
    box.SetMailAsReadAndDelete();
    EXPECT_EQ(box.muReadSequenceNumber, first + 3);
}

TEST_F(PostOfficeTest, SequenceNumbersRunAcrossMailboxes)
{
    cPrivateMailbox one;
    cPrivateMailbox two;
    const u32 a = one.SendMail(NewMail(1))->muSequenceNumber;
    const u32 b = two.SendMail(NewMail(2))->muSequenceNumber;
    const u32 c = one.SendMail(NewMail(3))->muSequenceNumber;
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);

    // Deleting from the middle keeps the queue linked.
    cMailMessageReference* middle = one.mpFirstMessage;
    // Box one holds mails 1 and 3, since mail 2 went to the other box. This removes the head and
    // must leave 3 as the first.
    one.DeleteMessage(middle);
    EXPECT_EQ(static_cast<TestMail*>(one.GetMail())->mValue, 3u);
    EXPECT_EQ(one.Deinit(), 1);
    EXPECT_EQ(two.Deinit(), 1);
    EXPECT_EQ(one.GetMail(), nullptr);
}

TEST_F(PostOfficeTest, WhenAllRecordsAreTakenTheMailIsFreedAndRefused)
{
    cPrivateMailbox box;
    for (u32 i = 0; i < cPostOffice::kReferenceCount; ++i)
    {
        ASSERT_NE(box.SendMail(NewMail(i)), nullptr) << i;
    }
    TestMail* refused = NewMail(99);
    // Counted after the refused mail was allocated, so a drop of exactly one is that mail's data.
    // From the send on, the pointer serves only as a map key.
    const std::size_t live = m_Allocator.m_Live.size();
    EXPECT_EQ(box.SendMail(refused), nullptr);
    EXPECT_EQ(m_Allocator.m_Live.size(), live - 1) << "the refused mail's data is freed";
    EXPECT_EQ(m_Allocator.m_Live.count(refused), 0u);

    box.SetMailAsReadAndDelete();
    EXPECT_NE(box.SendMail(NewMail(100)), nullptr) << "a freed record is used again";
    box.Deinit();
}

TEST_F(PostOfficeTest, NamedMailboxesAreFoundIgnoringCaseWithNamesCutTo63)
{
    cMailbox sound("SoundPlayers");
    const std::string longName(70, 'x');
    cMailbox big(longName.c_str());
    EXPECT_EQ(gPostOffice.GetMailboxByName("soundplayers"), &sound);
    EXPECT_EQ(gPostOffice.GetMailboxByName("SOUNDPLAYERS"), &sound);
    EXPECT_EQ(gPostOffice.GetMailboxByName("Sound"), nullptr);
    EXPECT_EQ(gPostOffice.GetMailboxByName(nullptr), nullptr);
    EXPECT_EQ(std::strlen(big.mName), 63u);
    // Only the stored name is cut, not the name looked up: the first 63 characters match, while
    // the full 70 match nothing.
    EXPECT_EQ(gPostOffice.GetMailboxByName(longName.substr(0, 63).c_str()), &big);
    EXPECT_EQ(gPostOffice.GetMailboxByName(longName.c_str()), nullptr);

    // A listed mailbox registered again is renamed, not listed twice.
    sound.Register("Renamed");
    EXPECT_EQ(gPostOffice.GetMailboxByName("renamed"), &sound);
    // The newest mailbox heads the list, so big stands before sound. Listing sound a second time
    // would have put it in front.
    EXPECT_EQ(cMailbox::GetFirstMailbox(), &big);
    EXPECT_EQ(big.mpNextMailbox, &sound);
}

TEST_F(PostOfficeTest, LeavingCountedReaderMarksItsUnreadMailRead)
{
    cMailbox box("Shared");
    // Appends a record by hand, so the test itself picks how many readers still owe a read. The
    // old tail is linked before mpLastMessage moves; in an empty box the record becomes the head
    // too.
    auto queue = [&box](cMailMessageReference* ref, s32 readers)
    {
        ref->muRefCount = readers;
        ref->mpPrevMessage = box.mpLastMessage;
        (box.mpLastMessage ? box.mpLastMessage->mpNextMessage : box.mpFirstMessage) = ref;
        box.mpLastMessage = ref;
    };
    queue(gPostOffice.NewMessage(NewMail(1), sizeof(TestMail)), 1); // before the reader joined

    cMailboxHandle reader;
    reader.Create();
    EXPECT_EQ(reader.Init(&box, true, true), 1);
    EXPECT_EQ(reader.muFlags, cMailboxHandle::kFlagCounted | cMailboxHandle::kFlagOption);
    EXPECT_EQ(box.muReadHandleCount, 1u);
    cMailMessageReference* sharedRef = gPostOffice.NewMessage(NewMail(2), sizeof(TestMail));
    queue(sharedRef, 2);
    queue(gPostOffice.NewMessage(NewMail(3), sizeof(TestMail)), 1);

    // Leaving counts down the mail queued since the reader joined: mail 2 goes from 2 to 1 and
    // stays, mail 3 goes from 1 to 0 and is deleted, which moves the tail back to mail 2.
    EXPECT_EQ(reader.Deinit(), 1);
    EXPECT_EQ(box.muReadHandleCount, 0u);
    EXPECT_EQ(reader.mpMailbox, nullptr);
    EXPECT_EQ(reader.muFlags, 0u);
    // Mail older than the reader stays; the mail it was the last reader of goes.
    ASSERT_NE(box.mpFirstMessage, nullptr);
    EXPECT_EQ(static_cast<TestMail*>(box.mpFirstMessage->mpData)->mValue, 1u);
    EXPECT_EQ(box.mpFirstMessage->mpNextMessage, sharedRef);
    EXPECT_EQ(sharedRef->muRefCount, 1);
    EXPECT_EQ(box.mpLastMessage, sharedRef);

    // The last read takes mail 2 from 1 to 0 and removes it. Mail 1 has no reader to count it
    // down, so it is deleted directly.
    box.MarkMailAsRead(sharedRef);
    box.DeleteMail(box.mpFirstMessage);
    EXPECT_EQ(box.mpFirstMessage, nullptr);
    EXPECT_EQ(box.mpLastMessage, nullptr);

    cMailboxHandle uncounted;
    uncounted.Init(&box, false, false);
    EXPECT_EQ(box.muReadHandleCount, 0u);
    EXPECT_EQ(uncounted.Deinit(), 1);
}

TEST(PostOfficeWithoutPreInit, GivesNoMessageData)
{
    cPostOffice office;
    EXPECT_EQ(office.AllocateMessageData(16), nullptr);
    EXPECT_EQ(office.NewMessage(nullptr, 0), nullptr);
}

} // namespace

/*
 * Checks a plain byte buffer and the network packet handler against bytes built by hand. The send
 * side turns a packet into one record inside a block padded with 0xff, and the receive side cuts a
 * block back into records that are then taken out one at a time. PutRecord writes its records
 * field by field, apart from the handler's own code, and can put a false length in one. Each test
 * builds its own objects, so the tests do not depend on each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/ByteReader.h"
#include "rules/MessageBuffer.h"
#include "rules/NetworkedPacketHandler.h"

namespace
{

using Packet = Tenz::cPacketHandler::sPacket;

// One record in the transport's layout, written by hand.
void PutRecord(Bytes::ByteWriter& w, u32 sender, u32 destination, u32 type, const std::vector<u8>& payload,
               u32 claimedLength)
{
    w.be32(sender);
    w.be32(destination);
    w.be32(type);
    w.be32(claimedLength);
    w.bytes(payload.data(), payload.size());
}

TEST(MessageBuffer, AllocatesCopiesAndRefusesShortSources)
{
    Tenz::cMessageBuffer a;
    Tenz::cMessageBuffer b;
    Tenz::cMessageBuffer small;
    ASSERT_TRUE(a.Init(Tenz::cMessageBuffer::kDefaultSize));
    ASSERT_TRUE(b.Init(Tenz::cMessageBuffer::kDefaultSize));
    ASSERT_TRUE(small.Init(16));
    EXPECT_EQ(a.m_Size, 1024);
    // The cast wraps at 256, so index 1023 holds 255.
    for (s32 i = 0; i < a.m_Size; ++i)
        a.m_pBuffer[i] = static_cast<u8>(i);
    ASSERT_TRUE(b.Copy(a));
    EXPECT_EQ(b.m_pBuffer[1023], static_cast<u8>(1023));

    // The copy takes this buffer's size: a smaller source is refused untouched.
    b.m_pBuffer[5] = 0xAA;
    EXPECT_FALSE(b.Copy(small));
    EXPECT_EQ(b.m_pBuffer[5], 0xAA);
    EXPECT_TRUE(small.Copy(a));

    Tenz::cMessageBuffer none;
    EXPECT_FALSE(none.Init(0));
    EXPECT_FALSE(none.Init(-4));
    EXPECT_EQ(none.m_pBuffer, nullptr);
    // A buffer without storage can be neither the target nor the source of a copy.
    EXPECT_FALSE(none.Copy(a));
    EXPECT_FALSE(a.Copy(none));
    a.Deinit();
    EXPECT_EQ(a.m_pBuffer, nullptr);
    EXPECT_EQ(a.m_Size, 0);
}

TEST(NetworkedPacketHandler, SendLaysOneRecordOutInAPaddedBlock)
{
    Tenz::cNetworkedPacketHandler h;
    ASSERT_TRUE(h.Init(false, 9));
    Packet p;
    p.uiDestinationID = 8;
    p.uiMessageID = 32;
    p.mData = {1, 2, 3};
    ASSERT_TRUE(h.SendMsg(8, p, Tenz::kNoUID));
    // With kNoUID the sender word is the handler's own id, 9. Destination 8, type 32 and length 3
    // follow as big-endian words, then the payload.
    const std::vector<u8> head = {0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0, 32, 0, 0, 0, 3, 1, 2, 3};
    EXPECT_EQ(std::vector<u8>(h.mData, h.mData + head.size()), head);
    for (std::size_t i = head.size(); i < sizeof(h.mData); ++i)
        ASSERT_EQ(h.mData[i], 0xff) << i;

    // A record longer than the block is refused and leaves it as it was.
    Packet big;
    // With the 16-byte header this record is one byte longer than the block. After pop_back it
    // fills the block exactly and is taken.
    big.mData.assign(Tenz::cNetworkedPacketHandler::kSendBlockSize - 15, 0x11);
    EXPECT_FALSE(h.SendMsg(8, big, 4));
    EXPECT_EQ(std::vector<u8>(h.mData, h.mData + head.size()), head);
    big.mData.pop_back();
    EXPECT_TRUE(h.SendMsg(8, big, 4));
    EXPECT_EQ(h.mData[3], 4);
    EXPECT_TRUE(h.SendMsgToAll(p));
}

TEST(NetworkedPacketHandler, ReceivedBlockIsReadUpToTheEndMarkOrADamagedRecord)
{
    struct Case
    {
        const char* name;
        bool damageSecond; // the second record claims more bytes than the block has
        bool endMark;
        u32 queued;
    };
    for (const Case& c : {Case{"end mark", false, true, 2}, Case{"block ends", false, false, 2},
                          Case{"cut short", true, false, 1}})
    {
        Tenz::cNetworkedPacketHandler h;
        ASSERT_TRUE(h.Init(false, 9));
        Bytes::ByteWriter w;
        PutRecord(w, 2, 13, 33, {0, 0, 0, 1, 0, 0, 0, 0}, 8);
        // The false claim is 40 bytes where only 4 follow, so this record is dropped while the
        // first is still delivered.
        PutRecord(w, 3, 8, 19, {0, 0, 0, 9}, c.damageSecond ? 40 : 4);
        if (c.endMark)
        {
            // A 0xff where the next record would start ends the block, so the whole record behind
            // it is not counted.
            w.u8v(0xff);
            PutRecord(w, 4, 13, 1, {}, 0);
        }
        EXPECT_EQ(h.RecieveData(w.buffer()), c.queued) << c.name;
        EXPECT_EQ(h.mCnt, c.queued);

        u32 sender = 0;
        Packet p;
        ASSERT_TRUE(h.ReceiveMsg(sender, p)) << c.name;
        EXPECT_EQ(sender, 2u);
        EXPECT_EQ(p.uiMessageID, 33u);
        EXPECT_EQ(p.mData.size(), 8u);
        if (c.queued == 2)
        {
            ASSERT_TRUE(h.ReceiveMsg(sender, p)) << c.name;
            EXPECT_EQ(sender, 3u);
            EXPECT_EQ(p.uiDestinationID, 8u);
            EXPECT_EQ(p.mData, (std::vector<u8>{0, 0, 0, 9}));
        }
        EXPECT_FALSE(h.ReceiveMsg(sender, p)) << c.name;
    }
}

TEST(NetworkedPacketHandler, ReceiveAreaThatIsFullQueuesNoMore)
{
    Tenz::cNetworkedPacketHandler h;
    ASSERT_TRUE(h.Init(false, 9));
    Bytes::ByteWriter w;
    // Each record takes 60016 bytes. The receive area has room for one but not for both, and the
    // one already queued stays readable.
    const std::vector<u8> payload(60000, 0x22);
    PutRecord(w, 2, 13, 33, payload, static_cast<u32>(payload.size()));
    PutRecord(w, 2, 13, 34, payload, static_cast<u32>(payload.size()));
    EXPECT_EQ(h.RecieveData(w.buffer()), 1u);
    u32 sender = 0;
    Packet p;
    ASSERT_TRUE(h.ReceiveMsg(sender, p));
    EXPECT_EQ(p.uiMessageID, 33u);
    EXPECT_FALSE(h.ReceiveMsg(sender, p));
}

} // namespace

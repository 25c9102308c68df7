/*
 * Tests the in-memory packet queues, the record format they hold, and the router that stands
 * between them in online play. A send maps an address to one of seven queues and appends a record
 * at its write head; a handler later reads the records back in order from the queue its id chose
 * at Init. The queues, the online flag, the send observer and the accepted-record counter are
 * static state, so the fixture sets up known queues before each of its tests and clears up
 * afterwards. Many tests compare full images of the queues, so that a refused send is shown to
 * change neither bytes nor heads nor counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "rules/NetworkRouter.h"
#include "rules/SharedMemoryPacketHandler.h"

namespace
{

using Tenz::cPacketHandler;
using Tenz::cSharedMemoryPacketHandler;
using Tenz::sPacketBuffer;
using Packet = cPacketHandler::sPacket;

// The sizes in the tests are worked out from this: a 16-byte header, a 2024-byte payload and 8
// bytes kept free make 2048.
constexpr u32 kQueueSize = 2048;

// The payload follows from its length alone (1, 8, 15, 22, 29, ...), so a test can rebuild the
// expected bytes from a size. The destination is only the field stored in the packet; the address
// that picks the queue is passed to SendMsg separately.
Packet MakePacket(u32 type, std::size_t payloadSize, u32 destination = Tenz::kNoUID)
{
    Packet p;
    p.uiMessageID = type;
    p.uiDestinationID = destination;
    p.mData.resize(payloadSize);
    for (std::size_t i = 0; i < payloadSize; ++i)
        p.mData[i] = static_cast<u8>(i * 7 + 1);
    return p;
}

// Gives the live queue, not a copy, so tests can also damage its bytes or its count.
sPacketBuffer& Queue(u32 index)
{
    return cSharedMemoryPacketHandler::m_MessageBuffers[index];
}

// What a queue holds, for checking that a refused send changed nothing.
struct QueueImage
{
    // Heads are compared as raw addresses, so an image also differs if a queue's storage has
    // moved.
    u8* writeHead;
    u8* readHead;
    u32 waiting;
    std::vector<u8> bytes;

    // Copies the whole buffer rather than the part up to the write head, so a stray write into the
    // free space shows up too. The queue must have its buffer.
    static QueueImage Of(const sPacketBuffer& q)
    {
        return {q.m_pWriteHead, q.m_pReadHead, q.m_uiNumMessagesWaiting,
                std::vector<u8>(q.m_pBuffer, q.m_pBuffer + q.m_uiBufferSize)};
    }
    bool operator==(const QueueImage&) const = default;
};

std::vector<QueueImage> AllQueues()
{
    std::vector<QueueImage> all;
    for (const sPacketBuffer& q : cSharedMemoryPacketHandler::m_MessageBuffers)
        all.push_back(QueueImage::Of(q));
    return all;
}

// Gives each test seven fresh queues in offline mode. Tests that need online play switch it on
// themselves after SetUp.
class PacketTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cSharedMemoryPacketHandler::SetOnlineMultiplayer(false);
        cPacketHandler::s_UseNetwork = false;
        cSharedMemoryPacketHandler::CreateMessageBuffers(kQueueSize);
        // Known bytes, so that a test can see what a send wrote and what it did not.
        for (sPacketBuffer& q : cSharedMemoryPacketHandler::m_MessageBuffers)
            std::memset(q.m_pBuffer, 0xCD, q.m_uiBufferSize);
    }
    void TearDown() override
    {
        // The observers set by the tests are locals of the test body and no longer exist here. A
        // failed ASSERT leaves the body early, so the pointer has to be dropped in this place as
        // well.
        cSharedMemoryPacketHandler::SetSendObserver(nullptr);
        // After the test that destroys the queues itself, this is a second call on queues already
        // gone.
        cSharedMemoryPacketHandler::DestroyMessageBuffers();
        cSharedMemoryPacketHandler::SetOnlineMultiplayer(false);
        cPacketHandler::s_UseNetwork = false;
    }
};

TEST_F(PacketTransport, CreatesSevenQueuesOnceAndDestroysThem)
{
    u8* first[cSharedMemoryPacketHandler::kNumMessageBuffers];
    for (u32 i = 0; i < cSharedMemoryPacketHandler::kNumMessageBuffers; ++i)
    {
        const sPacketBuffer& q = Queue(i);
        ASSERT_NE(q.m_pBuffer, nullptr);
        EXPECT_EQ(q.m_uiBufferSize, kQueueSize);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q.m_pBuffer) % 16, 0u);
        EXPECT_EQ(q.m_pWriteHead, q.m_pBuffer);
        // A null read head means that nothing is waiting. The first record sent sets it to the
        // start of the buffer.
        EXPECT_EQ(q.m_pReadHead, nullptr);
        EXPECT_EQ(q.m_uiNumMessagesWaiting, 0u);
        first[i] = q.m_pBuffer;
    }
    // Creating again while the queues exist changes nothing: the storage stays where it was and
    // the size remains 2048, not 4096.
    cSharedMemoryPacketHandler::CreateMessageBuffers(4096);
    for (u32 i = 0; i < cSharedMemoryPacketHandler::kNumMessageBuffers; ++i)
    {
        EXPECT_EQ(Queue(i).m_pBuffer, first[i]);
        EXPECT_EQ(Queue(i).m_uiBufferSize, kQueueSize);
    }

    cSharedMemoryPacketHandler::DestroyMessageBuffers();
    for (const sPacketBuffer& q : cSharedMemoryPacketHandler::m_MessageBuffers)
    {
        EXPECT_EQ(q.m_pBuffer, nullptr);
        EXPECT_EQ(q.m_uiBufferSize, 0u);
        EXPECT_EQ(q.m_pWriteHead, nullptr);
        EXPECT_EQ(q.m_uiNumMessagesWaiting, 0u);
    }
    // A handler cannot start on a queue that is gone, nor send into one.
    cSharedMemoryPacketHandler sim;
    EXPECT_FALSE(sim.Init(true, 9));
    EXPECT_FALSE(sim.SendMsg(13, MakePacket(33, 4), Tenz::kNoUID));
}

TEST_F(PacketTransport, RecordIsSixteenByteBigEndianHeaderThenPayload)
{
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(client.Init(false, 2));
    ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 5, 13), Tenz::kNoUID));
    ASSERT_TRUE(client.SendMsg(13, MakePacket(17, 0, 13), 4));

    const sPacketBuffer& q = Queue(1);
    // The first record is sender 2 (the client's own id, because of kNoUID), destination 13, type
    // 33, length 5 and five payload bytes, 21 in all. The second starts right at byte 21 with no
    // padding, carries the sender 4 it was given, and has only a header, which makes 37.
    const std::vector<u8> expected = {0,  0,  0, 2, 0, 0, 0, 13, 0, 0,  0, 33, 0, 0,  0, 5, 1, 8, 15,
                                      22, 29, 0, 0, 0, 4, 0, 0,  0, 13, 0, 0,  0, 17, 0, 0, 0, 0};
    ASSERT_EQ(q.m_pWriteHead - q.m_pBuffer, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<u8>(q.m_pBuffer, q.m_pWriteHead), expected);
    // The byte behind the last record still has the fill value, so the send wrote nothing past the
    // write head.
    EXPECT_EQ(q.m_pBuffer[expected.size()], 0xCD);
    EXPECT_EQ(q.m_pReadHead, q.m_pBuffer);
    EXPECT_EQ(q.m_uiNumMessagesWaiting, 2u);
}

// A record read from bytes: whole records in order, then a record cut short
// fails with the reader failed and the packet as it was.
TEST(PacketRecord, ReadsWholeRecordsAndStopsAtAShortOne)
{
    std::vector<u8> bytes(64, 0);
    const u8 payload[5] = {9, 8, 7, 6, 5};
    // WriteRecord returns the bytes it used, here 16 + 5 = 21, which is also where the next record
    // starts.
    const u32 first = cPacketHandler::WriteRecord(bytes, 3, 8, 57, payload);
    ASSERT_EQ(first, 21u);
    const u32 second = cPacketHandler::WriteRecord(std::span<u8>(bytes).subspan(first), 4, 13, 58, {});
    ASSERT_EQ(second, 16u);
    // Twenty bytes are one too few for this record, and the answer is 0.
    EXPECT_EQ(cPacketHandler::WriteRecord(std::span<u8>(bytes).first(20), 3, 8, 57, payload), 0u);

    // A cut at 37 keeps both records; a cut at 36 leaves the second header one byte short.
    for (const u32 cut : {first + second, first + second - 1, first + 15})
    {
        Bytes::ByteReader in(bytes.data(), cut);
        u32 sender = 0;
        Packet p;
        ASSERT_TRUE(cPacketHandler::ReadRecord(in, sender, p)) << cut;
        EXPECT_EQ(sender, 3u);
        EXPECT_EQ(p.uiDestinationID, 8u);
        EXPECT_EQ(p.uiMessageID, 57u);
        EXPECT_EQ(p.mData, std::vector<u8>(payload, payload + 5));
        EXPECT_EQ(in.tell(), first);
        const bool whole = cut == first + second;
        EXPECT_EQ(cPacketHandler::ReadRecord(in, sender, p), whole) << cut;
        EXPECT_EQ(in.ok(), whole) << cut;
        // After a failed read the sender and packet still hold the first record's values, so a
        // caller must go by the result and not by what they contain.
        EXPECT_EQ(sender, whole ? 4u : 3u) << cut;
        EXPECT_EQ(p.uiMessageID, whole ? 58u : 57u) << cut;
        EXPECT_EQ(p.mData.size(), whole ? 0u : 5u) << cut;
        // With both records read, the reader stands at its end, and asking for another fails it
        // just as a cut record does.
        EXPECT_FALSE(cPacketHandler::ReadRecord(in, sender, p)) << cut;
        EXPECT_FALSE(in.ok()) << cut;
    }
}

// Every payload length, across the short-copy sizes and past them, is copied
// whole into a packet that held a longer, a shorter or no payload before, and
// nothing after the payload's end is written.
TEST(PacketRecord, PayloadsOfEveryLengthAreCopiedWhole)
{
    // The source is longer than the largest size tried, 40, so copying too much would bring in
    // real source bytes. None of its values equals the 0xee filler.
    std::vector<u8> source(48);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<u8>(i * 7 + 1);
    for (std::size_t size = 0; size <= 40; ++size)
    {
        // The packet starts out empty, with half the length, or with 48 bytes, which is more than
        // any size tried here.
        for (const std::size_t before : {std::size_t{0}, size / 2, std::size_t{48}})
        {
            Packet p;
            p.mData.assign(before, 0xee);
            cPacketHandler::SetPayload(p, source.data(), size);
            EXPECT_EQ(p.mData, std::vector<u8>(source.begin(), source.begin() + static_cast<long>(size)))
                << size << " over " << before;
        }
        // A shorter payload in storage that has room for the longer one.
        Packet p;
        p.mData.assign(48, 0xee);
        // Shrinking a vector keeps its capacity, so the payload can grow again here without new
        // storage.
        p.mData.resize(size / 2);
        cPacketHandler::SetPayload(p, source.data(), size);
        EXPECT_EQ(p.mData, std::vector<u8>(source.begin(), source.begin() + static_cast<long>(size)))
            << size << " over a shortened payload";
        std::vector<u8> out(48, 0xee);
        cPacketHandler::CopyBytes(out.data(), source.data(), size);
        // At least 8 bytes of filler lie behind the copied part, even at size 40, and they have to
        // survive.
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < size ? source[i] : 0xee) << size << " at " << i;
    }
}

// One address given to SendMsg and the index of the queue that must receive the packet.
struct RouteCase
{
    u32 address;
    u32 queue;
};

class PacketRouting : public PacketTransport, public ::testing::WithParamInterface<RouteCase>
{
};

// The matching queue must hold one packet and the other six none, so a packet delivered twice
// fails as well.
TEST_P(PacketRouting, AddressReachesItsQueue)
{
    cSharedMemoryPacketHandler sender;
    ASSERT_TRUE(sender.Init(false, 3));
    ASSERT_TRUE(sender.SendMsg(GetParam().address, MakePacket(1, 4, GetParam().address), Tenz::kNoUID));
    for (u32 i = 0; i < cSharedMemoryPacketHandler::kNumMessageBuffers; ++i)
        EXPECT_EQ(Queue(i).m_uiNumMessagesWaiting, i == GetParam().queue ? 1u : 0u) << "queue " << i;
}

// Offline, ids 0 to 6 each have the queue of their own number, 8 shares queue 0, and 9 to 13 share
// queue 1. Address 7 is left out because it has no queue.
INSTANTIATE_TEST_SUITE_P(Addresses, PacketRouting,
                         ::testing::Values(RouteCase{8, 0}, RouteCase{9, 1}, RouteCase{10, 1},
                                           RouteCase{12, 1}, RouteCase{13, 1}, RouteCase{2, 2},
                                           RouteCase{5, 5}, RouteCase{0, 0}, RouteCase{1, 1}, RouteCase{6, 6},
                                           RouteCase{3, 3}, RouteCase{4, 4}, RouteCase{11, 1}));

TEST_F(PacketTransport, AddressWithoutQueueIsRefusedAndTouchesNothing)
{
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(client.Init(false, 2));
    const std::vector<QueueImage> before = AllQueues();
    // Address 7 lies between the ids that do have queues, and 14 is the first one past them. The
    // error text is captured per address, so each refusal has to report itself.
    for (u32 address : {7u, 14u, 15u, 16u, 100u, 0xffffu, 0xffffffffu})
    {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(client.SendMsg(address, MakePacket(33, 8), Tenz::kNoUID)) << address;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("has no buffer"), std::string::npos);
    }
    EXPECT_EQ(AllQueues(), before);
}

TEST_F(PacketTransport, RecordMustLeaveEightBytesFree)
{
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(client.Init(false, 2));

    // An empty 2048-byte queue takes a 2024-byte payload but not a 2025-byte one.
    const std::vector<QueueImage> before = AllQueues();
    ::testing::internal::CaptureStderr();
    // 16 + 2025 = 2041 bytes would leave only 7 free.
    EXPECT_FALSE(client.SendMsg(8, MakePacket(5, 2025), Tenz::kNoUID));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Message exceeds buffer size!\n");
    EXPECT_EQ(AllQueues(), before);
    EXPECT_TRUE(client.SendMsg(8, MakePacket(5, 2024), Tenz::kNoUID));
    EXPECT_EQ(Queue(0).m_pWriteHead, Queue(0).m_pBuffer + 2040);

    // After a first record, a record of exactly the bytes left is refused;
    // one that leaves eight free is taken.
    ASSERT_TRUE(client.SendMsg(9, MakePacket(5, 100), Tenz::kNoUID));
    // FreeBytes counts up to the end of the buffer and does not take off the 8 bytes that must
    // stay free. Here it gives 2048 - 116 = 1932.
    const u32 left = Queue(1).FreeBytes();
    ASSERT_EQ(left, kQueueSize - 116);
    const std::vector<QueueImage> full = AllQueues();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.SendMsg(9, MakePacket(5, left - 16), Tenz::kNoUID));
    // A payload of 1909 makes a record of 1925 bytes and leaves 7, one short of the limit. The
    // 1908-byte payload below leaves exactly 8.
    EXPECT_FALSE(client.SendMsg(9, MakePacket(5, left - 16 - 7), Tenz::kNoUID));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Message exceeds buffer size!\n"),
              std::string::npos);
    EXPECT_EQ(AllQueues(), full);
    EXPECT_TRUE(client.SendMsg(9, MakePacket(5, left - 16 - 8), Tenz::kNoUID));
    EXPECT_EQ(Queue(1).FreeBytes(), 8u);
}

TEST_F(PacketTransport, ReceivesInOrderAndRewindsWhenDrained)
{
    cSharedMemoryPacketHandler client;
    cSharedMemoryPacketHandler sim;
    ASSERT_TRUE(client.Init(false, 2));
    ASSERT_TRUE(sim.Init(true, 9));

    ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 8, 13), Tenz::kNoUID));
    ASSERT_TRUE(client.SendMsg(13, MakePacket(46, 32, 13), 4));
    // Addresses 13 and 9 lead to the same queue, so this packet has to come out after the two sent
    // to 13.
    ASSERT_TRUE(client.SendMsg(9, MakePacket(11, 0, 9), Tenz::kNoUID));

    const std::vector<u32> types = {33, 46, 11};
    const std::vector<u32> senders = {2, 4, 2};
    const std::vector<std::size_t> sizes = {8, 32, 0};
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        u32 sender = 0;
        Packet got;
        ASSERT_TRUE(sim.ReceiveMsg(sender, got));
        EXPECT_EQ(sender, senders[i]);
        EXPECT_EQ(got.uiMessageID, types[i]);
        // The payload does not depend on the type, so a packet of type 0 and the same size has the
        // expected bytes.
        EXPECT_EQ(got.mData, MakePacket(0, sizes[i]).mData);
        EXPECT_EQ(Queue(1).m_uiNumMessagesWaiting, types.size() - 1 - i);
    }
    u32 sender = 0;
    Packet none;
    // Once a read has found nothing, the write head is back at the start and the whole buffer can
    // be used again.
    EXPECT_FALSE(sim.ReceiveMsg(sender, none));
    EXPECT_EQ(Queue(1).m_pReadHead, nullptr);
    EXPECT_EQ(Queue(1).m_pWriteHead, Queue(1).m_pBuffer);

    // The next record goes to the start again.
    ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 8, 13), Tenz::kNoUID));
    // One record with 8 payload bytes takes 24.
    EXPECT_EQ(Queue(1).m_pWriteHead, Queue(1).m_pBuffer + 24);
    ASSERT_TRUE(sim.ReceiveMsg(sender, none));
    EXPECT_EQ(none.uiDestinationID, 13u);
}

TEST_F(PacketTransport, InitChoosesTheQueueToRead)
{
    struct Case
    {
        u32 uid;
        bool ok;
        u32 index;
    };
    // Ids 0, 2 and 6 read the queue of their own number, while 9, 12 and 20 read queue 1. Id 7
    // fails, yet it keeps 7 as its index, which is outside the seven queues.
    for (const Case& c : {Case{0, true, 0}, Case{2, true, 2}, Case{6, true, 6}, Case{9, true, 1},
                          Case{12, true, 1}, Case{20, true, 1}, Case{7, false, 7}})
    {
        cSharedMemoryPacketHandler h;
        EXPECT_EQ(h.Init(true, c.uid), c.ok) << c.uid;
        EXPECT_EQ(h.m_uiBufferIndex, c.index) << c.uid;
        EXPECT_EQ(h.GetUID(), c.uid);
        cSharedMemoryPacketHandler copy;
        // Starting from another handler takes over its queue index and gives the same result,
        // failure included.
        EXPECT_EQ(copy.Init(&h), c.ok);
        EXPECT_EQ(copy.m_uiBufferIndex, c.index);
    }

    // Id 7 has no queue: it reads nothing and its Deinit touches no queue.
    cSharedMemoryPacketHandler seventh;
    EXPECT_FALSE(seventh.Init(false, 7));
    // A handler whose Init failed can still send, since the queue comes from the address and not
    // from its own index.
    ASSERT_TRUE(seventh.SendMsg(6, MakePacket(1, 4), Tenz::kNoUID));
    // Taken after the send, so the image already contains the record waiting in queue 6.
    const std::vector<QueueImage> before = AllQueues();
    u32 sender = 0;
    Packet p;
    EXPECT_FALSE(seventh.ReceiveMsg(sender, p));
    seventh.Deinit();
    EXPECT_EQ(AllQueues(), before);
}

TEST_F(PacketTransport, DeinitEmptiesOnlyTheOwnQueue)
{
    cSharedMemoryPacketHandler dealer;
    ASSERT_TRUE(dealer.Init(false, 0));
    // Address 8 leads to queue 0, the one this handler reads, so the dealer has a packet of its
    // own waiting.
    ASSERT_TRUE(dealer.SendMsg(8, MakePacket(1, 4), Tenz::kNoUID));
    ASSERT_TRUE(dealer.SendMsg(13, MakePacket(1, 4), Tenz::kNoUID));
    dealer.Deinit();
    // Deinit leaves the write head null, unlike a drained queue, whose write head is at the start
    // of the buffer. The storage itself stays allocated, and the next send finds the start again.
    EXPECT_EQ(Queue(0).m_pWriteHead, nullptr);
    EXPECT_EQ(Queue(0).m_pReadHead, nullptr);
    EXPECT_EQ(Queue(0).m_uiNumMessagesWaiting, 0u);
    EXPECT_NE(Queue(0).m_pBuffer, nullptr);
    EXPECT_EQ(Queue(1).m_uiNumMessagesWaiting, 1u);
    // A queue reset this way starts again at its start.
    ASSERT_TRUE(dealer.SendMsg(8, MakePacket(1, 4), Tenz::kNoUID));
    EXPECT_EQ(Queue(0).m_pWriteHead, Queue(0).m_pBuffer + 20);
}

TEST_F(PacketTransport, SendToAllSkipsTheOwnQueueAndReportsAnyFailure)
{
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(client.Init(false, 2));
    EXPECT_TRUE(client.SendMsgToAll(MakePacket(34, 4)));
    for (u32 i = 0; i < cSharedMemoryPacketHandler::kNumMessageBuffers; ++i)
        EXPECT_EQ(Queue(i).m_uiNumMessagesWaiting, i == 2 ? 0u : 1u) << i;

    // With queue 4 full the others still get the packet, and the answer is false.
    ASSERT_TRUE(client.SendMsg(4, MakePacket(1, Queue(4).FreeBytes() - 24), Tenz::kNoUID));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.SendMsgToAll(MakePacket(34, 4)));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Queue(0).m_uiNumMessagesWaiting, 2u);
    // The two are the first broadcast and the filler; the second broadcast was refused here. Queue
    // 6, checked next, comes after the full one and still got its copy.
    EXPECT_EQ(Queue(4).m_uiNumMessagesWaiting, 2u);
    EXPECT_EQ(Queue(6).m_uiNumMessagesWaiting, 2u);
}

// One call of the send observer. The payload is copied out of the span, so the entry stays valid
// after the call returns.
struct Seen
{
    u32 queue, sender, destination, type;
    std::vector<u8> payload;
    bool operator==(const Seen&) const = default;
};
// Global because the observer's callback captures nothing and ignores its context argument. It
// keeps its entries between tests, so a test has to clear it before counting.
std::vector<Seen> g_Seen;

cSharedMemoryPacketHandler::sSendObserver SeeingObserver()
{
    cSharedMemoryPacketHandler::sSendObserver observer;
    observer.m_pOnSend = [](void*, u32 queue, u32 sender, u32 destination, u32 type,
                            std::span<const u8> payload) {
        g_Seen.push_back({queue, sender, destination, type, std::vector<u8>(payload.begin(), payload.end())});
    };
    return observer;
}

// One packet sent to several addresses at once, or sent as a record's fields,
// leaves every queue, report, observer call and record count as the same
// SendMsg calls in turn would: a refused address or a full queue in the
// middle stops nothing after it.
TEST_F(PacketTransport, SendingToEachAddressEqualsOneSendPerAddress)
{
    std::vector<Seen>& seen = g_Seen;
    const cSharedMemoryPacketHandler::sSendObserver observer = SeeingObserver();
    cSharedMemoryPacketHandler::SetSendObserver(&observer);

    cSharedMemoryPacketHandler sim;
    ASSERT_TRUE(sim.Init(false, 9));
    // Address 7 has no queue and queue 4 is too full, which leaves five accepted sends: 2, 3, 8, 3
    // and 5. Address 3 appears twice and must get two records.
    const u32 addresses[] = {2, 7, 3, 4, 8, 3, 5};
    struct Run
    {
        // Everything a send can change, kept together so that two ways of sending can be compared
        // with one ==.
        std::vector<QueueImage> queues;
        std::string reports;
        std::vector<Seen> seen;
        u64 accepted;
        bool all;
        bool operator==(const Run&) const = default;
    };
    enum class How
    {
        EachMsg,
        EachRecord,
        AtOnce
    };
    // Brings the queues to the same state, sends the packet in the chosen way and returns what
    // changed. Without the same start, the images of two runs could not be equal.
    const auto run = [&](How how, u32 sender, const Packet& packet)
    {
        // Queue 4 is nearly full, so the packet is refused there.
        for (sPacketBuffer& q : cSharedMemoryPacketHandler::m_MessageBuffers)
        {
            // Rewinding has to come before the filler send, whose size is worked out from
            // FreeBytes of an empty queue.
            q.Rewind();
            std::memset(q.m_pBuffer, 0xCD, q.m_uiBufferSize);
        }
        // The filler takes 2036 of the 2048 bytes. The 12 left are too few even for a packet
        // without payload, so each size tried below is refused at queue 4.
        EXPECT_TRUE(sim.SendMsg(4, MakePacket(1, Queue(4).FreeBytes() - 28), Tenz::kNoUID));
        // Cleared after the filler send, which the observer was told of as well. The counter is
        // read at this point for the same reason.
        seen.clear();
        Run r;
        const u64 acceptedBefore = cSharedMemoryPacketHandler::GetRecordsAccepted();
        ::testing::internal::CaptureStderr();
        if (how == How::AtOnce)
            r.all = sim.SendMsgToEach(addresses, std::size(addresses), packet, sender);
        else
        {
            r.all = true;
            // The send stands to the left of &&, so it is made even after an earlier one has
            // failed.
            for (u32 a : addresses)
                r.all = (how == How::EachMsg ? sim.SendMsg(a, packet, sender)
                                             : sim.SendRecord(a, packet.uiDestinationID, packet.uiMessageID,
                                                              packet.mData, sender)) &&
                        r.all;
        }
        r.reports = ::testing::internal::GetCapturedStderr();
        r.accepted = cSharedMemoryPacketHandler::GetRecordsAccepted() - acceptedBefore;
        r.queues = AllQueues();
        r.seen = seen;
        return r;
    };
    for (const std::size_t size : {0u, 3u, 12u, 40u})
        for (const u32 sender : {Tenz::kNoUID, 6u})
        {
            const Packet packet = MakePacket(33, size, 13);
            const Run each = run(How::EachMsg, sender, packet);
            EXPECT_FALSE(each.all);
            ASSERT_EQ(each.seen.size(), 5u);
            EXPECT_EQ(each.accepted, 5u);
            // The sender is 6 when one is given and otherwise the handler's own 9. The destination
            // is the packet's 13, although the address that chose queue 2 was 2.
            EXPECT_EQ(each.seen[0], (Seen{2, sender == 6u ? 6u : 9u, 13, 33, packet.mData}));
            for (const How how : {How::EachRecord, How::AtOnce})
            {
                const Run other = run(how, sender, packet);
                EXPECT_TRUE(other == each) << size << " " << static_cast<int>(how);
            }
        }
    cSharedMemoryPacketHandler::SetSendObserver(nullptr);
}

// An observer that asks for some types is told of those only, also through a
// send to several addresses; every accepted record is counted, a refused one
// is not.
TEST_F(PacketTransport, ObserverIsToldOnlyTheTypesItAsksFor)
{
    cSharedMemoryPacketHandler::sSendObserver observer = SeeingObserver();
    // WantOnly drops the default of asking for every type, and each Want after it adds one more.
    observer.WantOnly(83);
    observer.Want(0);
    observer.Want(127);
    observer.Want(5000); // beyond the mask: asks for nothing
    cSharedMemoryPacketHandler::SetSendObserver(&observer);
    g_Seen.clear();

    cSharedMemoryPacketHandler sim;
    ASSERT_TRUE(sim.Init(false, 9));
    const u64 before = cSharedMemoryPacketHandler::GetRecordsAccepted();
    const u32 twoClients[] = {2, 3};
    // 82 and 84 are the neighbours of 83, 64 and 128 were never asked for, and 5000 was asked for
    // without effect.
    for (const u32 type : {83u, 82u, 84u, 0u, 64u, 127u, 128u, 5000u})
    {
        ASSERT_TRUE(sim.SendRecord(13, 13, type, MakePacket(type, 4).mData, Tenz::kNoUID));
        ASSERT_TRUE(sim.SendMsgToEach(twoClients, 2, MakePacket(type, 2, 2), Tenz::kNoUID));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sim.SendRecord(7, 7, 83, {}, Tenz::kNoUID));
    // The payload alone is as large as the whole queue, so this is refused for its size, where the
    // send above it is refused for its address.
    EXPECT_FALSE(sim.SendRecord(2, 2, 83, std::vector<u8>(kQueueSize), Tenz::kNoUID));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // Eight types with three records each: one from SendRecord and two from SendMsgToEach.
    EXPECT_EQ(cSharedMemoryPacketHandler::GetRecordsAccepted() - before, 24u);

    std::vector<u32> told;
    for (const Seen& s : g_Seen)
        told.push_back(s.type);
    // Three calls for each type asked for, in the order of sending. The refused sends of type 83
    // add none.
    EXPECT_EQ(told, (std::vector<u32>{83, 83, 83, 0, 0, 0, 127, 127, 127}));

    // The default observer asks for every type.
    g_Seen.clear();
    const cSharedMemoryPacketHandler::sSendObserver every = SeeingObserver();
    cSharedMemoryPacketHandler::SetSendObserver(&every);
    for (const u32 type : {0u, 64u, 127u, 128u, 5000u})
        ASSERT_TRUE(sim.SendRecord(13, 13, type, {}, Tenz::kNoUID));
    // Types 128 and 5000 are reported here, so the limit of the mask matters only once an observer
    // has chosen its types.
    EXPECT_EQ(g_Seen.size(), 5u);

    // One without a function is none; sends are still counted.
    const cSharedMemoryPacketHandler::sSendObserver silent;
    // The pointer given is not null, but an observer without a function counts as none, and
    // GetSendObserver returns null.
    cSharedMemoryPacketHandler::SetSendObserver(&silent);
    EXPECT_EQ(cSharedMemoryPacketHandler::GetSendObserver(), nullptr);
    const u64 accepted = cSharedMemoryPacketHandler::GetRecordsAccepted();
    ASSERT_TRUE(sim.SendRecord(13, 13, 83, {}, Tenz::kNoUID));
    EXPECT_EQ(cSharedMemoryPacketHandler::GetRecordsAccepted(), accepted + 1);
    EXPECT_EQ(g_Seen.size(), 5u);
}

TEST_F(PacketTransport, DamagedRecordEmptiesTheQueueWithoutReadingPastIt)
{
    cSharedMemoryPacketHandler client;
    cSharedMemoryPacketHandler sim;
    ASSERT_TRUE(client.Init(false, 2));
    ASSERT_TRUE(sim.Init(true, 9));
    struct Case
    {
        const char* name;
        // Offset 12 is the length word in the 16-byte header. The count case does not use the
        // offset or the value.
        std::size_t offset; // of the word to overwrite in the second record
        u32 value;
        u32 extraWaiting;
    };
    // A length of 9 is one more than the 8 payload bytes present. For 0xFFFFFFF0, adding the
    // 16-byte header in 32 bits wraps to 0, so a bounds check made on that sum would let it
    // through. The last case leaves both records whole and raises the count to 3.
    for (const Case& c :
         {Case{"length past the write head", 12, 9, 0}, Case{"huge length", 12, 0xFFFFFFF0u, 0},
          Case{"count larger than the records", 0, 2, 1}})
    {
        ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 8, 13), Tenz::kNoUID));
        ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 8, 13), Tenz::kNoUID));
        // The first record takes 16 + 8 = 24 bytes, so the second one's length word is at byte 36.
        // This holds only because each round starts on a rewound queue.
        if (c.extraWaiting == 0)
            Bytes::StoreBE32(Queue(1).m_pBuffer + 24 + c.offset, c.value);
        Queue(1).m_uiNumMessagesWaiting += c.extraWaiting;

        u32 sender = 0;
        Packet p;
        ASSERT_TRUE(sim.ReceiveMsg(sender, p)) << c.name;
        if (c.extraWaiting != 0)
        {
            // With only the count wrong, the second record is still good, and the failure comes on
            // the third read.
            ASSERT_TRUE(sim.ReceiveMsg(sender, p)) << c.name;
        }
        // Marker values: a failed read must leave both arguments as they were.
        sender = 77;
        p = MakePacket(99, 3);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(sim.ReceiveMsg(sender, p)) << c.name;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos) << c.name;
        EXPECT_EQ(sender, 77u);
        EXPECT_EQ(p.uiMessageID, 99u);
        // The whole queue is given up, not just the bad record, since without a valid length the
        // start of the next one is unknown.
        EXPECT_EQ(Queue(1).m_pReadHead, nullptr) << c.name;
        EXPECT_EQ(Queue(1).m_pWriteHead, Queue(1).m_pBuffer) << c.name;
        EXPECT_EQ(Queue(1).m_uiNumMessagesWaiting, 0u) << c.name;
    }
}

TEST(PacketClientUIDs, ResetFromTheSimulatorIdThenAllocateInOrder)
{
    struct Case
    {
        u32 base;
        std::vector<u32> ids;
    };
    // Bases 8, 9 and 12 start at the base minus 7, so 12 gives 5 and then 6. The bases 0, 7, 13
    // and 20 start at 2.
    for (const Case& c : {Case{9, {2, 3, 4, 5}}, Case{20, {2, 3}}, Case{8, {1}}, Case{12, {5, 6}},
                          Case{7, {2}}, Case{13, {2}}, Case{0, {2}}})
    {
        cPacketHandler::ResetClientUIDs(c.base);
        for (u32 id : c.ids)
            EXPECT_EQ(cPacketHandler::AllocClientUID(), id) << "base " << c.base;
    }
    // The next id is static state, so it is put back to base 9, where the first client gets 2.
    cPacketHandler::ResetClientUIDs(9);
}

TEST(PacketParticipants, OnlySingleSimulatorAddressesHaveASimulatorIndex)
{
    struct Case
    {
        u32 id;
        bool single;
        u32 index;
    };
    // The index is the id minus 9, so 12 gives 3. Address 13 stands for every simulator and
    // therefore has no single index.
    for (const Case& c : {Case{8, false, 0}, Case{9, true, 0}, Case{12, true, 3}, Case{13, false, 0},
                          Case{0, false, 0}, Case{0xffff, false, 0}})
    {
        // 99 is no valid result here, so it shows that a refused id leaves the argument unwritten.
        u32 index = 99;
        EXPECT_EQ(Tenz::GetSimulatorIndex(c.id, index), c.single) << c.id;
        EXPECT_EQ(index, c.single ? c.index : 99u) << c.id;
    }
}

TEST_F(PacketTransport, LocalRouterFindsItsQueueEmpty)
{
    Tenz::cNetworkRouter router;
    ASSERT_TRUE(router.Init(true, 9));
    EXPECT_EQ(router.GetUID(), Tenz::kRouterUID);
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(client.Init(false, 2));
    ASSERT_TRUE(client.SendMsg(8, MakePacket(19, 8, 8), Tenz::kNoUID));
    // Offline, the packet for address 8 went straight to queue 0. The router reads queue 6, finds
    // nothing there, and Update still returns true.
    EXPECT_TRUE(router.Update());
    EXPECT_EQ(Queue(0).m_uiNumMessagesWaiting, 1u);
    EXPECT_EQ(Queue(6).m_uiNumMessagesWaiting, 0u);
}

TEST_F(PacketTransport, OnlineAddressesGoThroughTheRouter)
{
    // Switched on before the handlers start and before anything is sent, because from here on a
    // send to 8 or 13 goes to the router's queue 6.
    cSharedMemoryPacketHandler::SetOnlineMultiplayer(true);
    Tenz::cNetworkRouter router;
    cSharedMemoryPacketHandler dealer;
    cSharedMemoryPacketHandler sim;
    cSharedMemoryPacketHandler client;
    ASSERT_TRUE(router.Init(false, 9));
    ASSERT_TRUE(dealer.Init(false, 0));
    ASSERT_TRUE(sim.Init(true, 9));
    ASSERT_TRUE(client.Init(false, 3));
    EXPECT_TRUE(cPacketHandler::s_UseNetwork);

    // A packet to the dealer waits in the router's queue until the next update,
    // and is passed on only while this console hosts the dealer.
    ASSERT_TRUE(client.SendMsg(8, MakePacket(19, 8, 8), Tenz::kNoUID));
    EXPECT_EQ(Queue(0).m_uiNumMessagesWaiting, 0u);
    EXPECT_EQ(Queue(6).m_uiNumMessagesWaiting, 1u);
    // The router takes the packet out of its queue but drops it, as hosting the dealer has not
    // been set yet.
    router.Update();
    EXPECT_EQ(Queue(0).m_uiNumMessagesWaiting, 0u);
    EXPECT_EQ(Queue(6).m_uiNumMessagesWaiting, 0u);

    router.SetHostingDealer(true);
    ASSERT_TRUE(client.SendMsg(8, MakePacket(19, 8, 8), Tenz::kNoUID));
    // Simulator addresses: every simulator, this console's, none (kept), another console's (dropped).
    for (u32 destination : {13u, 9u, Tenz::kNoUID, 10u})
        ASSERT_TRUE(client.SendMsg(13, MakePacket(33, 4, destination), Tenz::kNoUID));
    EXPECT_EQ(Queue(1).m_uiNumMessagesWaiting, 0u);
    router.Update();

    u32 sender = 0;
    Packet p;
    ASSERT_TRUE(dealer.ReceiveMsg(sender, p));
    // The sender is still the client's 3 and not the router's id, so passing a packet on keeps its
    // origin.
    EXPECT_EQ(sender, 3u);
    EXPECT_EQ(p.uiMessageID, 19u);
    // Only the packet sent after SetHostingDealer arrives; the earlier one was dropped and not
    // held back for later.
    EXPECT_FALSE(dealer.ReceiveMsg(sender, p));
    for (u32 destination : {13u, 9u, Tenz::kNoUID})
    {
        ASSERT_TRUE(sim.ReceiveMsg(sender, p));
        EXPECT_EQ(sender, 3u);
        EXPECT_EQ(p.uiDestinationID, destination);
    }
    // The packet for simulator 10 would have been the fourth.
    EXPECT_FALSE(sim.ReceiveMsg(sender, p));
    // Ids of 7 and below still have their own queues.
    ASSERT_TRUE(client.SendMsg(2, MakePacket(8, 0), Tenz::kNoUID));
    EXPECT_EQ(Queue(2).m_uiNumMessagesWaiting, 1u);
}

} // namespace

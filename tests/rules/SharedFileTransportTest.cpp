/*
 * Runs cSharedFilePacketHandler against real files in a temporary folder, so that both the bytes
 * on disk and the packets read back can be checked. Sending appends a record to the addressee's
 * file; receiving looks into the handler's own file once a second of game time has passed. The
 * fixture therefore sets the game clock to zero and the tests move it by hand. Folder and clock
 * are static state, set before each test and put back after it. Records built by hand stand in for
 * other senders and for damaged or half-written data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "rules/SharedFilePacketHandler.h"

namespace
{

namespace fs = std::filesystem;
using Tenz::cPacketHandler;
using Tenz::cSharedFilePacketHandler;

class SharedFileTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_Folder = fs::temp_directory_path() / ("tenura-shared-files-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        cSharedFilePacketHandler::SetFolder(m_Folder.c_str());
        m_SavedTicks = Clock().m_Ticks;
        Clock().m_Ticks = 0;
    }
    void TearDown() override
    {
        // The clock is global, so later tests in the same process must find the value it had
        // before.
        Clock().m_Ticks = m_SavedTicks;
        cSharedFilePacketHandler::SetFolder(nullptr);
        fs::remove_all(m_Folder);
    }

    static cTime& Clock() { return KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline]; }
    // One millisecond is four ticks: the second between two looks is 4000 ticks.
    static void AdvanceMs(u32 ms) { Clock().m_Ticks += s32(ms) * 4; }

    // A missing file reads as an empty vector, because the stream fails to open; use fs::exists
    // where absent and empty must differ.
    std::vector<u8> File(const char* name) const
    {
        std::ifstream in(m_Folder / name, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Append(const char* name, const std::vector<u8>& bytes) const
    {
        std::ofstream out(m_Folder / name, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static cPacketHandler::sPacket Packet(u32 type, std::vector<u8> payload, u32 destination = Tenz::kNoUID)
    {
        cPacketHandler::sPacket p;
        p.uiMessageID = type;
        p.uiDestinationID = destination;
        p.mData = std::move(payload);
        return p;
    }

    // Builds the expected file bytes independently of the handler: four big-endian words (sender,
    // destination, type, payload length), then the payload. Record(9, 10, 42, {1, 2, 3}) is 19
    // bytes long with 3 stored at offset 12.
    static std::vector<u8> Record(u32 sender, u32 destination, u32 type, std::vector<u8> payload)
    {
        std::vector<u8> r(16 + payload.size());
        Bytes::StoreBE32(&r[0], sender);
        Bytes::StoreBE32(&r[4], destination);
        Bytes::StoreBE32(&r[8], type);
        Bytes::StoreBE32(&r[12], u32(payload.size()));
        std::copy(payload.begin(), payload.end(), r.begin() + 16);
        return r;
    }

    fs::path m_Folder;
    s32 m_SavedTicks = 0;
};

TEST_F(SharedFileTransport, RecordsGoToTheAddresseesFileAndArriveAtTheNextLook)
{
    cSharedFilePacketHandler simulator;
    cSharedFilePacketHandler other;
    ASSERT_TRUE(simulator.Init(false, 9)); // reads Client1.t
    ASSERT_TRUE(other.Init(false, 10));    // reads Client2.t
    EXPECT_STREQ(Tenz::s_TestSharedFiles[8], "Dealer.t");
    EXPECT_STREQ(Tenz::s_TestSharedFiles[9], "Server.t");

    // The record holds the sender's own id and the destination argument.
    ASSERT_TRUE(simulator.SendMsg(10, Packet(42, {1, 2, 3}, 13), 77));
    // Neither the packet's own destination 13 nor the last argument 77 reaches the file.
    EXPECT_EQ(File("Client2.t"), Record(9, 10, 42, {1, 2, 3}));

    u32 sender = 0;
    cPacketHandler::sPacket got;
    EXPECT_FALSE(other.ReceiveMsg(sender, got)) << "the first look waits a second of game time";
    AdvanceMs(999);
    EXPECT_FALSE(other.ReceiveMsg(sender, got));
    AdvanceMs(1);
    ASSERT_TRUE(other.ReceiveMsg(sender, got));
    EXPECT_EQ(sender, 9u);
    EXPECT_EQ(got.uiDestinationID, 10u);
    EXPECT_EQ(got.uiMessageID, 42u);
    EXPECT_EQ(got.mData, (std::vector<u8>{1, 2, 3}));

    // Two more arrive together, in order, at the next look only.
    ASSERT_TRUE(simulator.SendMsg(10, Packet(43, {4}), Tenz::kNoUID));
    ASSERT_TRUE(simulator.SendMsg(10, Packet(44, {}), Tenz::kNoUID));
    EXPECT_FALSE(other.ReceiveMsg(sender, got));
    AdvanceMs(1000);
    ASSERT_TRUE(other.ReceiveMsg(sender, got));
    EXPECT_EQ(got.uiMessageID, 43u);
    // The clock has not moved since the last call: one look takes in both records, and each call
    // hands out one.
    ASSERT_TRUE(other.ReceiveMsg(sender, got));
    EXPECT_EQ(got.uiMessageID, 44u);
    EXPECT_TRUE(got.mData.empty());
    AdvanceMs(1000);
    EXPECT_FALSE(other.ReceiveMsg(sender, got)) << "nothing new";

    // To every other simulator: files 1 to 3; destinations below 9 share file 0.
    ASSERT_TRUE(other.SendMsgToAll(Packet(50, {9})));
    EXPECT_EQ(File("Client1.t"), Record(10, 9, 50, {9}));
    // Three records lie here from before, with payloads of 3, 1 and 0 bytes: 48 + 4 = 52.
    EXPECT_EQ(File("Client2.t").size(), 3 * 16u + 4u) << "not to itself";
    EXPECT_EQ(File("Client3.t"), Record(10, 11, 50, {9}));
    EXPECT_EQ(File("Client4.t"), Record(10, 12, 50, {9}));
    ASSERT_TRUE(other.SendMsg(8, Packet(51, {}), Tenz::kNoUID));
    // The broadcast left 17 bytes here, and the empty message to destination 8 adds a bare header:
    // 33.
    EXPECT_EQ(File("Client1.t").size(), 2 * 16u + 1u);
}

TEST_F(SharedFileTransport, RefusesWhatHasNoFileOrDoesNotFit)
{
    cSharedFilePacketHandler h;
    ASSERT_TRUE(h.Init(false, 9));
    // The file index is the destination less 9, so 18 gives the last usable index and 19 is
    // refused.
    EXPECT_TRUE(h.SendMsg(18, Packet(1, {}), Tenz::kNoUID)); // index 9, "Server.t"
    EXPECT_EQ(File("Server.t").size(), 16u);
    EXPECT_FALSE(h.SendMsg(19, Packet(1, {}), Tenz::kNoUID));
    EXPECT_FALSE(h.SendMsg(0xFFFF, Packet(1, {}), Tenz::kNoUID));
    // Header and payload together may fill the area exactly; one byte more is refused, and the
    // size check below shows that the refused send wrote nothing.
    EXPECT_TRUE(h.SendMsg(10, Packet(1, std::vector<u8>(cSharedFilePacketHandler::kRecordAreaSize - 16)),
                          Tenz::kNoUID));
    EXPECT_FALSE(h.SendMsg(10, Packet(1, std::vector<u8>(cSharedFilePacketHandler::kRecordAreaSize - 15)),
                           Tenz::kNoUID));
    EXPECT_EQ(File("Client2.t").size(), cSharedFilePacketHandler::kRecordAreaSize);

    cSharedFilePacketHandler beyond;
    ASSERT_TRUE(beyond.Init(false, 30));
    // Moves past the wait before the first look, so that the empty result comes from id 30 having
    // no file and not from the clock.
    AdvanceMs(1000);
    u32 sender = 0;
    cPacketHandler::sPacket got;
    EXPECT_FALSE(beyond.ReceiveMsg(sender, got));
    EXPECT_FALSE(beyond.SendMsg(19, Packet(1, {}), Tenz::kNoUID));
}

TEST_F(SharedFileTransport, ClientModeStartsTheFirstFiveFilesAfresh)
{
    for (const char* name : {"Client1.t", "Client2.t", "Client3.t", "Client4.t", "Client5.t", "Client6.t"})
        Append(name, {1, 2, 3});
    cSharedFilePacketHandler h;
    ASSERT_TRUE(h.Init(true, 9));
    for (const char* name : {"Client1.t", "Client2.t", "Client3.t", "Client4.t", "Client5.t"})
        EXPECT_FALSE(fs::exists(m_Folder / name)) << name;
    EXPECT_TRUE(fs::exists(m_Folder / "Client6.t"));
    h.SetHostingDealer(false);
    EXPECT_FALSE(h.m_bClientMode);
}

TEST_F(SharedFileTransport, DamagedAndUnfinishedRecordsCostNoMoreThanThemselves)
{
    cSharedFilePacketHandler h;
    ASSERT_TRUE(h.Init(false, 9));
    u32 sender = 0;
    cPacketHandler::sPacket got;

    // Half a record: it waits until it is whole.
    const std::vector<u8> whole = Record(11, 9, 7, {5, 6, 7, 8});
    // The record is 20 bytes long, so this cut falls inside the header, before the length word.
    Append("Client1.t", std::vector<u8>(whole.begin(), whole.begin() + 10));
    AdvanceMs(1000);
    EXPECT_FALSE(h.ReceiveMsg(sender, got));
    Append("Client1.t", std::vector<u8>(whole.begin() + 10, whole.end()));
    AdvanceMs(1000);
    ASSERT_TRUE(h.ReceiveMsg(sender, got));
    EXPECT_EQ(sender, 11u);
    EXPECT_EQ(got.mData, (std::vector<u8>{5, 6, 7, 8}));

    // A record that says it is far longer than the read area: skipped with
    // the rest of the file; what is appended later arrives.
    testing::internal::CaptureStderr();
    std::vector<u8> huge = Record(11, 9, 8, {});
    // Adding the 16 header bytes to this length gives 0x80000000, one more than a signed 32-bit
    // value holds, so the size check must also withstand overflow.
    Bytes::StoreBE32(&huge[12], 0x7FFFFFF0u);
    Append("Client1.t", huge);
    // This record is whole but follows the damaged one in the same look; with a false length
    // nothing tells where it starts, so it is lost too.
    Append("Client1.t", Record(11, 9, 9, {1}));
    AdvanceMs(1000);
    EXPECT_FALSE(h.ReceiveMsg(sender, got));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not fit the 102400-byte read area"),
              std::string::npos);
    Append("Client1.t", Record(12, 9, 10, {2}));
    AdvanceMs(1000);
    ASSERT_TRUE(h.ReceiveMsg(sender, got));
    EXPECT_EQ(sender, 12u);
    EXPECT_EQ(got.uiMessageID, 10u);

    // More than the read area at once: taken whole record by whole record
    // over several looks.
    const std::vector<u8> big = Record(13, 9, 11, std::vector<u8>(40000, 0xAB));
    // Each record takes 40016 bytes: two fit the 102400-byte area, while three need 120048 and cut
    // the last one short.
    for (int i = 0; i < 3; ++i)
        Append("Client1.t", big);
    int received = 0;
    // Four looks are more than needed; only the total counts, not how many records each look
    // yields.
    for (int look = 0; look < 4; ++look)
    {
        AdvanceMs(1000);
        while (h.ReceiveMsg(sender, got))
        {
            EXPECT_EQ(got.mData.size(), 40000u);
            ++received;
        }
    }
    EXPECT_EQ(received, 3);
}

} // namespace

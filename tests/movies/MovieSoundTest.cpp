/*
 * Checks the movie sound code from the header parser up to the audio player. Two small builders,
 * TagWriter and SampleData, make the payloads; MovieWriter wraps them in chunks, which a
 * memory-fed stream hands to a sound channel through its "SC" tap. No sound hardware drives
 * playback here: a test runs the channel's service by hand and reports played samples itself, so
 * times and counts come out exact. Voices, the init flag and the allocation hooks are global
 * state, so tests put back the parts that others depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filesys/ChunkStream.h"
#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "movies/AudioPlayer.h"
#include "movies/AvPlayer.h"
#include "movies/GraphObject.h"
#include "movies/SndPlatform.h"
#include "movies/SndStream.h"
#include "platform/ax/AX.h"
#include "platform/os/OS.h"
#include "platform/os/OSTime.h"
#include "tests/movies/MovieTestSupport.h"

namespace
{

using MovieTest::MovieWriter;

// A tagged header list: entries {tag, length, big-endian value}.
class TagWriter
{
public:
    // The size is passed separately because the kind holds zero bytes, where a string length would
    // stop early.
    explicit TagWriter(const char* kind = "PT\0\0", u32 kindSize = 4) : m_Bytes(kind, kind + kindSize) {}
    // Writes the lowest `size` bytes of the value, highest first: 22050 in two bytes becomes 0x56,
    // 0x22. The reader extends the sign, so the top bit of the first byte written matters.
    TagWriter& Value(u8 tag, s64 value, u32 size)
    {
        m_Bytes.push_back(tag);
        m_Bytes.push_back(static_cast<u8>(size));
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // and stops without wrapping; size 0 writes no value bytes.
        for (u32 i = size; i-- > 0;)
            m_Bytes.push_back(static_cast<u8>(value >> (8 * i)));
        return *this;
    }
    // Adds bytes as they are, for markers without a length and for lists that are broken on
    // purpose.
    TagWriter& Raw(std::initializer_list<u8> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes);
        return *this;
    }
    TagWriter& End() { return Raw({0xFF}); }
    const std::vector<u8>& Bytes() const { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
};

// An "SCDl" payload: samples, one offset per channel, then the data.
std::vector<u8> SampleData(u32 samples, std::vector<u32> offsets, u32 dataBytes = 16)
{
    // With one channel and the default data size this gives 4 + 4 + 16 = 24 bytes. The sample
    // count is not tied to the data size, so a test can claim 800 samples over 16 bytes.
    std::vector<u8> payload(4 + 4 * offsets.size() + dataBytes, 0x11);
    Bytes::StoreBE32(&payload[0], samples);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        Bytes::StoreBE32(&payload[4 + 4 * i], offsets[i]);
    return payload;
}

TEST(SoundLibrary, IsNeverInitialisedAndAMovieAskedForSoundPlaysSilently)
{
    EXPECT_FALSE(Snd::System::IsInited());
    EXPECT_EQ(SNDPROFILE_outputlatency(), 0);
    QVLT::qvlt_sys.AllocMemFunc = &MovieTest::TestAlloc;
    QVLT::qvlt_sys.FreeMemFunc = &MovieTest::TestFree;
    VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    SceneTest::StartTextures();
    MovieTest::FakeDecoder::Install();
    // With a stepped clock, time moves when the test advances it, so the one-millisecond check
    // below does not depend on the speed of the machine.
    OSUseSteppedClock(true);
    (void)KESTRA::Clocks::Time::GetTime();
    MovieWriter w;
    w.Header(32, 16, 25, 1).Chunk("SCHl", TagWriter().Value(0x84, 22050, 2).End().Bytes());
    for (int i = 0; i < 4; ++i)
        w.Frame(true, static_cast<u8>(i)).Chunk("SCDl", SampleData(100, {0}));
    void* data = MovieTest::TestAlloc("movie", u32(w.Bytes().size()), 32, 0, 0);
    std::memcpy(data, w.Bytes().data(), w.Bytes().size());
    // Taken before the player exists, so that the comparison at the end covers its construction,
    // decoding and destruction.
    const u32 axCalls = AXTestGetCallCount();
    {
        // Sound is asked for, yet the player must fall back to SOUND_OFF because the library is
        // not initialised. The inner scope destroys the player before the movie memory it was
        // given is freed.
        QVLT::AV_PLAYER player(data, int(w.Bytes().size()), 0x140000, nullptr, 0, 0,
                               QVLT::AV_PLAYER::FROM_MEM, QVLT::AV_PLAYER::SOUND_ON);
        EXPECT_EQ(player.GetSoundMode(), QVLT::AV_PLAYER::SOUND_OFF);
        EXPECT_EQ(player.GetAudioStream(), 0);
        ASSERT_NE(player.GetFirstFrame(1, 0), nullptr);
        EXPECT_EQ(player.GetAudioPlayer(), nullptr);
        EXPECT_TRUE(player.IsAudioFinished());
        // The clock is the console's.
        EXPECT_FALSE(player.IsTimeForDecode());
        OSAdvanceClock(OSMillisecondsToTicks(1));
        EXPECT_TRUE(player.IsTimeForDecode());
        EXPECT_EQ(player.SyncedAudioTime(), 1u);
    }
    EXPECT_EQ(SNDSTRMI_numcreated(), 0);
    EXPECT_EQ(AXTestGetCallCount(), axCalls);
    MovieTest::TestFree(data);
    // The decoder table and the clock mode are global; left in place, they would carry over into
    // later tests.
    MovieTest::FakeDecoder::Remove();
    OSUseSteppedClock(false);
}

TEST(SoundLibraryDeathTest, AnAudioPlayerWithoutTheLibraryStopsTheProgram)
{
    // The threadsafe style starts the test program afresh for the child process instead of only
    // forking, which matters if other threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QVLT::AUDIO_PLAYER(1, 1), ::testing::ExitedWithCode(kOSHaltExitCode), "not initialised");
}

TEST(SoundLibrary, PlayOptionsDefaultAndClampTheTimeMultiplier)
{
    SNDPLAYOPTS o;
    SNDplaysetdef(&o);
    EXPECT_EQ(o.vol, 127);
    EXPECT_EQ(o.bend, 64);
    EXPECT_EQ(o.keynum, 60);
    EXPECT_EQ(o.pitchmult, 4096);
    EXPECT_EQ(o.lowpasscutoff, 0xFFFF);
    // Pairs of input and expected result. The limits are half and twice 4096 and both are
    // inclusive: 1000 rises to 2048, 9000 falls to 8192, and the limits themselves pass unchanged.
    const std::pair<u16, u16> cases[] = {
        {1000, 2048}, {2048, 2048}, {4096, 4096}, {8192, 8192}, {9000, 8192}};
    for (const auto& [in, out] : cases)
    {
        o.timemult = in;
        SNDI_checkplayopts(&o);
        EXPECT_EQ(o.timemult, out) << in;
    }
}

TEST(SoundLibrary, DetuneToLinearDoublesPerOctave)
{
    EXPECT_EQ(iSNDdetunetolinear(0), 4096);
    EXPECT_EQ(iSNDdetunetolinear(1200), 8192);
    EXPECT_EQ(iSNDdetunetolinear(-1200), 2048);
    // 3000 is two octaves plus 600. The half octave is rounded first, 4096 * sqrt(2) = 5793, and
    // then multiplied by 4, giving 23172; rounding only at the end would give 23170.
    EXPECT_EQ(iSNDdetunetolinear(2400 + 600), 4 * 5793);
    EXPECT_NEAR(iSNDdetunetolinear(-600), 2896, 1);
}

class SoundVoices : public ::testing::Test
{
protected:
    void SetUp() override { SNDVOICEI_reset(); }
    // Runs even when an ASSERT has ended the test early, so neither taken voices nor the steal
    // flag reach the next test.
    void TearDown() override
    {
        SNDVOICEI_reset();
        g_SndStealEqual = false;
    }
};

TEST_F(SoundVoices, FreeVoicesGoFirstThenTheLowestOldestPriorityIsStolen)
{
    s32 a = -1, b = -1, c = -1, d = -1;
    // The arguments are voice count, priority, handle out, first voice and the end of the range,
    // which is exclusive. The three calls use 2 + 1 + 1 voices and so fill the range 0 to 3.
    ASSERT_EQ(SNDVOICEI_alloc(2, 50, &a, 0, 4), 0);
    ASSERT_EQ(SNDVOICEI_alloc(1, 20, &b, 0, 4), 0);
    ASSERT_EQ(SNDVOICEI_alloc(1, 20, &c, 0, 4), 0);
    // A handle holds its first voice in the low byte and a serial above it that rises with each
    // sound. The first sound has voices 0 and 1, so the second starts at voice 2.
    EXPECT_EQ(a, 256 | 0);
    EXPECT_EQ(b, 512 | 2);
    EXPECT_EQ(c, 768 | 3);
    // Full: the older of the two priority-20 sounds goes.
    ASSERT_EQ(SNDVOICEI_alloc(1, 30, &d, 0, 4), 0);
    EXPECT_EQ(d & 0xFF, 2);
    // Voice 2 is in use again, but under a new serial, so the old handle no longer resolves.
    EXPECT_EQ(SNDVOICEI_get(b), kSndErrUnknownHandle);
    EXPECT_EQ(SNDVOICEI_get(c), 3);
    // The second voice of a two-voice sound points back to the first one, voice 0.
    EXPECT_EQ(SNDVOICEI_voice(1)->master, 0);
}

TEST_F(SoundVoices, NotEnoughVoicesAnswersNoRoomAndStopsNoSound)
{
    s32 low = -1, high = -1, guarded = -1, none = -1;
    ASSERT_EQ(SNDVOICEI_alloc(1, 10, &low, 0, 3), 0);
    ASSERT_EQ(SNDVOICEI_alloc(1, 60, &high, 0, 3), 0);
    ASSERT_EQ(SNDVOICEI_alloc(1, 120, &guarded, 0, 3), 0);
    EXPECT_EQ(SNDVOICEI_alloc(2, 50, &none, 0, 3), kSndErrNoRoom);  // only one voice is below 50
    EXPECT_EQ(SNDVOICEI_alloc(1, 200, &none, 2, 3), kSndErrNoRoom); // 101 and above are never stolen
    EXPECT_EQ(SNDVOICEI_alloc(1, 60, &none, 1, 2), kSndErrNoRoom);  // equal priority: no
    // A failed call leaves the handle untouched, and the sounds below still resolve: nothing is
    // stopped unless enough voices can be had.
    EXPECT_EQ(none, -1);
    EXPECT_EQ(SNDVOICEI_get(low), 0);
    EXPECT_EQ(SNDVOICEI_get(high), 1);
    EXPECT_EQ(SNDVOICEI_get(guarded), 2);
    // The flag lets a sound replace one of equal priority, so the call refused just above now
    // succeeds and takes voice 1.
    g_SndStealEqual = true;
    EXPECT_EQ(SNDVOICEI_alloc(1, 60, &none, 1, 2), 0);
    EXPECT_EQ(SNDVOICEI_get(high), kSndErrUnknownHandle);
}

// One header list with its expected result. Format and sample count are compared only when the
// list is meant to be read, so refused cases leave them empty.
struct HeaderCase
{
    const char* m_What;
    std::vector<u8> m_Bytes;
    bool m_Reads;
    SNDSAMPLEFORMAT m_Format;
    u32 m_Samples;
};

class SoundHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(SoundHeader, ReadsTheTaggedList)
{
    const HeaderCase& c = GetParam();
    SNDHDR h;
    // ASSERT leaves the test on a wrong answer, before the fields of a header that may not have
    // been filled are compared.
    ASSERT_EQ(SNDI_readheader(c.m_Bytes.data(), u32(c.m_Bytes.size()), &h), c.m_Reads) << c.m_What;
    if (c.m_Reads)
    {
        EXPECT_EQ(h.format, c.m_Format) << c.m_What;
        EXPECT_EQ(h.numsamples, c.m_Samples) << c.m_What;
    }
}

// Formats are given as rate, channels, codec. In the long-length case the bytes 0xFC to 0xFE stand
// alone, and length byte 0xFF announces a four-byte length: 3, then 0x007D00 = 32000. A rate of
// 0xFF in one byte reads as -1 and is refused, as are three channels, a missing end and lengths
// beyond the data. The last of these, 0xFFFFFFF0, would be -16 as a signed number and so pass a
// careless signed comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundHeader,
    ::testing::Values(
        HeaderCase{"patch defaults", TagWriter().End().Bytes(), true, {24000, 1, 7}, 0},
        HeaderCase{"patch format",
                   TagWriter()
                       .Value(0x82, 2, 1)
                       .Value(0x84, 22050, 2)
                       .Value(0xA0, 10, 1)
                       .Value(0x85, 4410, 4)
                       .End()
                       .Bytes(),
                   true,
                   {22050, 2, 10},
                   4410},
        HeaderCase{
            "padding, markers and a long length",
            TagWriter().Raw({0xFC, 0xFD, 0xFE, 0x84, 0xFF, 0, 0, 0, 3, 0, 0x7D, 0, 0xFC}).End().Bytes(),
            true,
            {32000, 1, 7},
            0},
        HeaderCase{"any other kind reads as a patch",
                   TagWriter("XY\0\0").Value(0x84, 11025, 2).End().Bytes(),
                   true,
                   {11025, 1, 7},
                   0},
        HeaderCase{"generic defaults",
                   TagWriter("GSTR\0\0\0\0", 8).Value(20, 7, 2).End().Bytes(),
                   true,
                   {48000, 1, 10},
                   0},
        HeaderCase{
            "a short value is sign-extended", TagWriter().Value(0x84, 0xFF, 1).End().Bytes(), false, {}, 0},
        HeaderCase{"no end", TagWriter().Value(0x84, 8000, 2).Bytes(), false, {}, 0},
        HeaderCase{"a length past the chunk", TagWriter().Raw({0x84, 9, 1, 2}).Bytes(), false, {}, 0},
        HeaderCase{"a long length past the chunk",
                   TagWriter().Raw({0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}).Bytes(),
                   false,
                   {},
                   0},
        HeaderCase{
            "more channels than a packet carries", TagWriter().Value(0x82, 3, 1).End().Bytes(), false, {}, 0},
        HeaderCase{"shorter than its kind", std::vector<u8>{'P', 'T'}, false, {}, 0}));

// Rates are bytes per second, worked out from rate, channels and codec. Codec 7 takes two bytes a
// sample, so 24000 gives 48000; codec 10 gives 48000 * 136 / 256 = 25500.
TEST(SoundLibrary, DataRatePerCodec)
{
    EXPECT_EQ(SNDSTRMI_calcdatarate({32000, 2, 4}), 32000 * 2 * 51 / 256);
    EXPECT_EQ(SNDSTRMI_calcdatarate({24000, 1, 7}), 48000);
    EXPECT_EQ(SNDSTRMI_calcdatarate({48000, 1, 10}), 25500);
    EXPECT_EQ(SNDSTRMI_calcdatarate({44100, 2, 22}), 44100 * 2 * 102 / 256);
    EXPECT_EQ(SNDSTRMI_calcdatarate({44100, 2, 16}), 16);
    EXPECT_EQ(SNDSTRMI_calcdatarate({44100, 2, 1}), 0);
    // Four times this rate does not fit in 32 bits; the result stays at the largest signed value
    // instead of wrapping to a negative one.
    EXPECT_EQ(SNDSTRMI_calcdatarate({0x7FFFFFFF, 2, 7}), 0x7FFFFFFF);
}

// A stream with an "SC" tap fed from memory, and a channel on it.
class SoundStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SNDVOICEI_reset();
        m_StreamMemory = MovieTest::TestAlloc("stream", kStreamBytes, 32, 0, 0);
        m_Stream = STREAM_create(2, 2, 1, m_StreamMemory, int(kStreamBytes));
        ASSERT_NE(m_Stream, 0);
        // 0x4353 is "SC" read as a little-endian 16-bit number, and the mask ignores the other two
        // tag bytes, so SCHl, SCDl, SCEl and even SCxx reach the tap.
        ASSERT_EQ(STREAM_setfilter(m_Stream, 1, 0xFFFF, 0x4353, 1), 1);
        ASSERT_EQ(STREAM_setfilter(m_Stream, 2, 0, 0, -2), 1);
    }
    // Order matters: the channel goes before the stream it reads, and the stream before its own
    // memory and the queued data.
    void TearDown() override
    {
        if (m_Channel >= 0)
        {
            EXPECT_EQ(SNDSTRM_destroy(m_Channel), 0);
        }
        EXPECT_EQ(SNDSTRMI_numcreated(), 0);
        STREAM_destroy(m_Stream);
        MovieTest::TestFree(m_StreamMemory);
        if (m_Data != nullptr)
            MovieTest::TestFree(m_Data);
        SNDVOICEI_reset();
    }
    // Call it once per test: m_Data keeps a single block, which must stay valid while the stream
    // reads it and is freed in TearDown.
    int Queue(const MovieWriter& w)
    {
        m_Data = MovieTest::TestAlloc("audio", u32(w.Bytes().size()), 32, 0, 0);
        std::memcpy(m_Data, w.Bytes().data(), w.Bytes().size());
        return STREAM_queuemem(m_Stream, m_Data, int(w.Bytes().size()), 0);
    }
    void Create(s32 packets = 30)
    {
        // Counted in u64 so that the memory is aligned to 8 bytes; dividing by 8 and adding 1
        // always covers the whole byte count. The channel lives in this memory, so it must not be
        // resized while the channel exists.
        m_Memory.assign(std::size_t(SNDSTRM_overheadtap(1, packets)) / 8 + 1, 0);
        m_Channel = SNDSTRM_createtap(m_Stream, nullptr, 1, packets, m_Memory.data(),
                                      SNDSTRM_overheadtap(1, packets));
        ASSERT_GE(m_Channel, 0);
    }

    static constexpr u32 kStreamBytes = 0x10000;
    void* m_StreamMemory = nullptr;
    void* m_Data = nullptr;
    int m_Stream = 0;
    // -1 means there is no channel for TearDown to destroy; a test that destroys its own channel
    // must set it back.
    s32 m_Channel = -1;
    std::vector<u64> m_Memory;
};

TEST_F(SoundStream, ChannelMemoryAndHandles)
{
    EXPECT_EQ(SNDPKTPLAY_overhead(30), 32 * 30 + 160);
    EXPECT_EQ(SNDSTRM_overheadtap(1, 30), 40 + 4 * kSndStreamChannels + 532 + 32 * 30 + 160);
    std::vector<u64> memory(std::size_t(SNDSTRM_overheadtap(1, 30)) / 8 + 1);
    // One byte less than the stated overhead is refused.
    EXPECT_EQ(SNDSTRM_createtap(m_Stream, nullptr, 1, 30, memory.data(), SNDSTRM_overheadtap(1, 30) - 1),
              kSndErrGeneric);
    Create();
    EXPECT_EQ(iSNDservernumclients(), 1);
    const s32 first = SNDSTRM_queuerequestid(m_Channel, -1, 7);
    // A request handle has the channel in its low four bits and a serial above them, so adding 16
    // below names a request that was never made.
    EXPECT_EQ(first, 16 | m_Channel);
    EXPECT_EQ(SNDSTRM_queuerequestid(m_Channel, -1, 8), kSndErrNoRoom); // one request record
    EXPECT_EQ(SNDSTRM_modifyhold(first + 16, 0), kSndErrUnknownHandle);
    EXPECT_EQ(SNDSTRM_pitchmult(m_Channel + 1, 4096), kSndErrUnknownHandle);
    SNDSTREAMSTATUS status{};
    ASSERT_EQ(SNDSTRM_status(m_Channel, &status), 0);
    EXPECT_EQ(status.outstandingrequests, 1);
    EXPECT_EQ(status.currentrequest, first);
    EXPECT_EQ(status.timebuffered, -1); // no format yet
    EXPECT_EQ(SNDSTRM_destroy(m_Channel), 0);
    m_Channel = -1;
    EXPECT_EQ(iSNDservernumclients(), 0);
    EXPECT_EQ(SNDSTRM_destroy(0), kSndErrUnknownHandle);
}

TEST_F(SoundStream, TheServicePlaysHeaderAndDataOfAReleasedRequest)
{
    MovieWriter w;
    w.Chunk("SCHl", TagWriter().Value(0x84, 16000, 2).Value(0x85, 1600, 2).End().Bytes())
        .Chunk("SCDl", SampleData(800, {0}))
        .Chunk("SCDl", SampleData(0, {0}))    // no samples: released at once
        .Chunk("SCDl", SampleData(800, {16})) // data outside the chunk: released unplayed
        .Chunk("SCxx", std::vector<u8>(8, 0)) // other chunks are released unread
        .Chunk("SCDl", SampleData(800, {4}, 32))
        .Chunk("SCEl", {});
    const int id = Queue(w);
    ASSERT_NE(id, 0);
    Create();
    // A hold of -1 keeps the request waiting until modifyhold sets it to 0.
    const s32 request = SNDSTRM_queuerequestid(m_Channel, -1, id);
    ASSERT_GE(request, 0);
    SNDSTRMI_service(m_Channel); // held: nothing is taken
    EXPECT_EQ(SNDSTRMI_state(m_Channel), SNDSTRM_CREATED);
    EXPECT_EQ(STREAM_gettable(m_Stream), int(w.Bytes().size()));

    ASSERT_EQ(SNDSTRM_modifyhold(request, 0), 0);
    SNDSTRMI_service(m_Channel);
    EXPECT_EQ(SNDSTRMI_state(m_Channel), SNDSTRM_PLAYING);
    SNDSTRMI_service(m_Channel);
    SNDPKTPLAY* player = SNDSTRMI_packetplayer(m_Channel);
    ASSERT_NE(player, nullptr);
    // Of the four SCDl chunks only the first and the last become packets: 2 * 800 = 1600 samples.
    EXPECT_EQ(player->used, 2);
    EXPECT_EQ(SNDPKTPLAY_framesoutstanding(player), 1600u);
    EXPECT_EQ(SNDPKTPLAY_submitspace(player), 30 - 2 - 1);
    // The audio interface is not started: the voice has no interface voice.
    ASSERT_GE(player->voicehandle, 0);
    EXPECT_FALSE(SNDPLATFORM_hasaxvoice(SNDVOICEI_get(player->voicehandle)));

    SNDREQUESTSTATUS r{};
    ASSERT_EQ(SNDSTRM_requeststatus(request, &r), 0);
    EXPECT_EQ(r.state, SNDREQ_PLAYING);
    EXPECT_EQ(r.currenttime, 0);
    // 1600 samples at 16000 Hz are 100 ms.
    EXPECT_EQ(r.timetoend, 100);
    EXPECT_EQ(r.timebuffered, 100);
    SNDSTREAMSTATUS s{};
    ASSERT_EQ(SNDSTRM_status(m_Channel, &s), 0);
    EXPECT_EQ(s.timebuffered, 100);

    // 1000 samples finish the first packet of 800 and 200 of the second. Both times are rounded
    // down, 62.5 to 62 and 37.5 to 37, so they add up to 99 rather than 100.
    SNDPKTPLAY_played(player, 1000); // the first packet is done and its chunk released
    EXPECT_EQ(player->used, 1);
    ASSERT_EQ(SNDSTRM_requeststatus(request, &r), 0);
    EXPECT_EQ(r.currenttime, 62);
    EXPECT_EQ(r.timetoend, 37);
    SNDPKTPLAY_played(player, 600); // all played: the request is removed
    EXPECT_EQ(player->used, 0);
    ASSERT_EQ(SNDSTRM_status(m_Channel, &s), 0);
    EXPECT_EQ(s.outstandingrequests, 0);
    EXPECT_EQ(s.currentrequest, -1);
    // The handle of a finished request still gets an answer, DONE, instead of an error.
    ASSERT_EQ(SNDSTRM_requeststatus(request, &r), 0);
    EXPECT_EQ(r.state, SNDREQ_DONE);
    EXPECT_EQ(r.timetoend, 0);
    EXPECT_TRUE(STREAM_isendofstream(m_Stream));
}

TEST_F(SoundStream, APacketRingKeepsOneSlotFree)
{
    Create(3);
    SNDPKTPLAY* player = SNDSTRMI_packetplayer(m_Channel);
    const void* data[kSndMaxChannels] = {};
    // A ring of three takes two packets, which keeps a full ring distinct from an empty one. The
    // refused third packet adds nothing, so 20 frames remain outstanding.
    EXPECT_EQ(SNDPKTPLAY_submitspace(player), 2);
    EXPECT_EQ(SNDPKTPLAY_submit(player, 10, data, nullptr), 0);
    EXPECT_EQ(SNDPKTPLAY_submit(player, 10, data, nullptr), 0);
    EXPECT_EQ(SNDPKTPLAY_submit(player, 10, data, nullptr), kSndErrNotNow);
    EXPECT_EQ(SNDPKTPLAY_framesoutstanding(player), 20u);
}

TEST_F(SoundStream, WithTheAudioInterfaceStartedVoicesRunAtTheirRateRatio)
{
    // Must come before the service pass that claims the voice, or the voice would get no interface
    // voice, as in the test above.
    AXInit();
    MovieWriter w;
    w.Chunk("SCHl", TagWriter().Value(0x84, 16000, 2).Value(0x85, 100, 1).End().Bytes());
    Create();
    // A hold of 0 queues the request already released, so one service pass over the header alone
    // is enough to claim a voice.
    const s32 request = SNDSTRM_queuerequestid(m_Channel, 0, Queue(w));
    ASSERT_GE(request, 0);
    SNDSTRMI_service(m_Channel);
    const SNDPKTPLAY* player = SNDSTRMI_packetplayer(m_Channel);
    // Kept in a local because the packet player cannot be asked once the channel is destroyed.
    const s32 voice = SNDVOICEI_get(player->voicehandle);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(SNDPLATFORM_hasaxvoice(voice));
    ASSERT_EQ(SNDSTRM_pitchmult(m_Channel, 20000), 0); // clamped to 4x
    // 4096 is normal pitch, so the limit is 4 * 4096 = 16384.
    EXPECT_EQ(SNDVOICEI_voice(voice)->pitchmult, 16384);
    // Destroyed here and not in TearDown, so that the voice is given back while the audio
    // interface is still running.
    EXPECT_EQ(SNDSTRM_destroy(m_Channel), 0);
    m_Channel = -1;
    EXPECT_FALSE(SNDPLATFORM_hasaxvoice(voice));
    AXQuit();
}

// The library is never started in the program; the flag is set here only to
// reach the audio player's own path.
TEST_F(SoundStream, TheAudioPlayerHoldsItsRequestUntilStartSound)
{
    // Without the flag the constructor below would end the program.
    Snd::System::g_InitFlag = 1;
    QVLT::qvlt_sys.AllocMemFunc = &MovieTest::TestAlloc;
    QVLT::qvlt_sys.FreeMemFunc = &MovieTest::TestFree;
    MovieWriter w;
    w.Chunk("SCHl", TagWriter().Value(0x84, 16000, 2).Value(0x85, 160, 2).End().Bytes())
        .Chunk("SCDl", SampleData(160, {0}));
    const int id = Queue(w);
    {
        // The player makes its own channel, so m_Channel stays -1. The scope ends the player
        // before the channel count is checked and before TearDown destroys the stream.
        QVLT::AUDIO_PLAYER audio(m_Stream, id);
        ASSERT_GE(audio.m_sndstreamhandle, 0);
        ASSERT_GE(audio.m_sndrequesthandle, 0);
        EXPECT_FLOAT_EQ(audio.m_speed, 1.0f);
        // With the flag set the answer is an error code; without it, it is 0.
        EXPECT_EQ(SNDPROFILE_outputlatency(), kSndErrPlatform);
        SNDSTRMI_service(audio.m_sndstreamhandle);
        EXPECT_EQ(SNDSTRMI_state(audio.m_sndstreamhandle), SNDSTRM_CREATED);
        audio.StartSound();
        SNDSTRMI_service(audio.m_sndstreamhandle);
        SNDSTRMI_service(audio.m_sndstreamhandle);
        EXPECT_FALSE(audio.IsAudioFinished());
        s32 ms = -1;
        ASSERT_TRUE(audio.GetPlayedTime(&ms));
        EXPECT_EQ(ms, 0);
        // 160 samples, 10 ms at 16000 Hz, are the whole request, so the audio counts as finished.
        SNDPKTPLAY_played(SNDSTRMI_packetplayer(audio.m_sndstreamhandle), 160);
        EXPECT_TRUE(audio.IsAudioFinished());
    }
    EXPECT_EQ(SNDSTRMI_numcreated(), 0);
    // The flag is global, and the first test expects the library to be uninitialised.
    Snd::System::g_InitFlag = 0;
}

} // namespace

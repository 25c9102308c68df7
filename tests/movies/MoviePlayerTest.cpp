/*
 * Plays small movies through AV_PLAYER and checks the tokens, the picture numbers, the clock and
 * the driver's texture. A MovieWriter builds the chunk stream, Play copies it into memory and
 * opens a player on it, GetFirstFrame takes the header and the first picture, and GetFrame takes
 * the rest until it answers null. Most tests swap the decoder's operations for a fake that logs
 * the pictures it decodes; the last ones use the real decoder. The decoder table, the stepped
 * clock and the shared shape FRAME::m_Shp are global, so the fixture prepares them and puts them
 * back around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "filesys/ChunkStream.h"
#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "movies/AvPlayer.h"
#include "movies/GraphObject.h"
#include "movies/VideoDriver.h"
#include "movies/Vp6Codec.h"
#include "movies/YuvConvert.h"
#include "platform/os/OSTime.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "tests/filesys/FileSysTestSupport.h"
#include "tests/movies/MovieTestSupport.h"
#include "tests/platform/vp6/Vp6KeyFrameWriter.h"
#include "tests/shadercore/TextureDrawSupport.h"

namespace
{

using MovieTest::FakeDecoder;
using MovieTest::MovieWriter;
using MovieTest::TestAlloc;
using MovieTest::TestFree;

// Owns the player and the memory blocks its movies are read from. A test that deletes the player
// itself has to null m_pPlayer, because Play and TearDown delete whatever it still points to.
class MoviePlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineMaterialManager::Init(nullptr);
        QVLT::qvlt_sys.AllocMemFunc = &TestAlloc;
        QVLT::qvlt_sys.FreeMemFunc = &TestFree;
        VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        SceneTest::StartTextures();
        // From here on time moves only through Advance, which makes the millisecond checks exact.
        OSUseSteppedClock(true);
        (void)KESTRA::Clocks::Time::GetTime();
        FakeDecoder::s_Decoded.clear();
        FakeDecoder::s_Starts = 0;
        // Without the fake the table keeps its default entries, which are the ones
        // MovieRealDecoder runs on.
        if (m_UseFake)
        {
            gVp6DecoderOps.StartDecoder = &FakeDecoder::Start;
            gVp6DecoderOps.StopDecoder = &FakeDecoder::Stop;
            gVp6DecoderOps.DecodeFrameToYUV = &FakeDecoder::Decode;
            gVp6DecoderOps.GetYUVConfig = &FakeDecoder::Config;
        }
    }
    void TearDown() override
    {
        // The order matters: the player reads from the blocks and stops its decoder through the
        // table, so it goes before the blocks are freed and the table is put back to its defaults.
        delete m_pPlayer;
        m_pPlayer = nullptr;
        for (void* block : m_Blocks)
            TestFree(block);
        gVp6DecoderOps = VP6_DECODER_OPS{};
        OSUseSteppedClock(false);
    }

    // Copies the bytes, so the writer may be a temporary. An earlier player is deleted before the
    // new one is made, while its block stays allocated until TearDown; a test may therefore call
    // this more than once.
    QVLT::AV_PLAYER* Play(const MovieWriter& movie)
    {
        void* data = TestAlloc("movie", u32(movie.Bytes().size()), 32, 0, 0);
        std::memcpy(data, movie.Bytes().data(), movie.Bytes().size());
        m_Blocks.push_back(data);
        delete m_pPlayer;
        m_pPlayer = new QVLT::AV_PLAYER(data, int(movie.Bytes().size()), 0x140000, nullptr, 0, 0,
                                        QVLT::AV_PLAYER::FROM_MEM, QVLT::AV_PLAYER::SOUND_ON);
        return m_pPlayer;
    }

    static void Advance(s64 ms) { OSAdvanceClock(OSMillisecondsToTicks(ms)); }

    // The one-texture driver of the movie's first picture.
    static QVLT::VIDEO_DRIVER* CreateDriver(QVLT::AV_PLAYER* p, QVLT::FRAME* f)
    {
        return QVLT::SHADERCORE_VD_create(p->GetDecoder(), f, "MovieGroup", 0, QVLT::VD_ARGB_8888, false);
    }

    // The number painted into the published picture.
    static int Shown()
    {
        // Answers -1 when there is no shape, no texture or no data, a value no painted number can
        // take, since those are bytes.
        VrelShape::ShapeElement* t =
            QVLT::FRAME::m_Shp != nullptr ? QVLT::FRAME::m_Shp->GetTexture() : nullptr;
        if (t == nullptr || t->GetData() == nullptr || t->GetDataSize() == 0)
            return -1;
        // 48 * (width + 97) is 48 * (width + 96) + 48: row 48, column 48 of a plane whose rows are
        // width + 96 bytes long, so the first pixel inside a 48-pixel border. At width 64 that is
        // byte 48 * 160 + 48 = 7728.
        return static_cast<const u8*>(t->GetData())[48 * (int(t->GetWidth()) + 97)];
    }

    // The cast is unchecked and needs a live player with a decoder. Tests use it to hand tokens
    // back with ReleaseFrame when no driver does that for them.
    VP6_CODEC_INTERNAL* Codec() const
    {
        return static_cast<VP6_CODEC_INTERNAL*>(m_pPlayer->GetDecoder()->GetCodec());
    }

    // SetUp reads this, so a derived fixture has to change it in its constructor; its own SetUp or
    // the test body would be too late.
    bool m_UseFake = true;
    QVLT::AV_PLAYER* m_pPlayer = nullptr;
    std::vector<void*> m_Blocks;
};

// A 25 fps movie of `frames` pictures, a key frame every `keyEvery`.
MovieWriter Movie(int frames, int keyEvery, u16 width = 64, u16 height = 48)
{
    MovieWriter w;
    w.Header(width, height, 25, 1);
    // Each picture is painted with its own index, which is how Shown and the decode log tell them
    // apart. Movie(30, 8) has key frames at 0, 8, 16 and 24.
    for (int i = 0; i < frames; ++i)
        w.Frame(i % keyEvery == 0, static_cast<u8>(i));
    return w;
}

TEST_F(MoviePlayer, FirstFrameDecodesAfterTheHeaderWithTwoTokens)
{
    QVLT::AV_PLAYER* p = Play(Movie(10, 5));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_FrameType, QVLT::FRAME_VP6);
    EXPECT_EQ(Shown(), 0);
    // The header counts as a token too: header 1, first picture 2. The codec's frame count below
    // agrees.
    EXPECT_EQ(p->GetDecoder()->GetCurrentFrameNumber(), 2u);
    EXPECT_FLOAT_EQ(p->GetDecoder()->GetFrameRate(), 25.0f);
    EXPECT_EQ(Codec()->GetFrameCount(), 2);
    EXPECT_EQ(QVLT::FRAME::m_Shp->GetTexture()->GetKind(), u32(VrelShape::GSH_YV12));
    EXPECT_EQ(QVLT::FRAME::m_Shp->GetTexture()->GetWidth(), 64u);
    EXPECT_EQ(QVLT::FRAME::m_Shp->GetTexture()->GetDataSize(), VP6_BlockBytes(64, 48));
    Codec()->ReleaseFrame(f);
}

TEST_F(MoviePlayer, PicturesAreDueByTheClockAndTheStreamEnds)
{
    QVLT::AV_PLAYER* p = Play(Movie(4, 4));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_FALSE(p->IsTimeForDecode()); // no time has passed
    Advance(1);
    ASSERT_TRUE(p->IsTimeForDecode());
    f = p->GetFrame(p->GetGoalFrame());
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(Shown(), 1);
    // Header, picture 0 and picture 1 make 3. At 25 pictures a second one lasts 40 ms, so the next
    // is due once the clock passes 120 ms.
    EXPECT_EQ(p->GetCurFrame(), 3u);
    Advance(118); // 119 ms: frame 2.975
    EXPECT_FALSE(p->IsTimeForDecode());
    // 121 ms is frame 3.025, past the current 3.
    Advance(2);
    EXPECT_TRUE(p->IsTimeForDecode());
    // The clock stays at 121 ms through the loop, yet both remaining pictures come: GetFrame does
    // not itself wait for the due time, which is IsTimeForDecode's question to answer.
    for (int shown = 2; shown < 4; ++shown)
    {
        f = p->GetFrame(p->GetGoalFrame());
        ASSERT_NE(f, nullptr);
        Codec()->ReleaseFrame(f);
        EXPECT_EQ(Shown(), shown);
    }
    EXPECT_EQ(p->GetFrame(p->GetGoalFrame()), nullptr); // end of stream
}

// One row of the lag table: how far the goal frame is ahead of the stream, and what a single
// GetFrame call does about it.
struct LagCase
{
    int m_Lag;
    std::vector<int> m_Decoded; // decodes made by the call
    int m_Shown;
};

class MoviePlayerLag : public MoviePlayer, public ::testing::WithParamInterface<LagCase>
{
};

TEST_P(MoviePlayerLag, LagDropsOnePictureOrSkipsToTheNextKeyFrame)
{
    QVLT::AV_PLAYER* p = Play(Movie(30, 8));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    // Drops the entry of picture 0, so that the log holds just the decodes of the one call under
    // test.
    FakeDecoder::s_Decoded.clear();
    // The lag counts from the chunk the call takes first: the header, the first
    // picture and that chunk make 3.
    f = p->GetFrame(static_cast<float>(3 + GetParam().m_Lag) + 0.5f);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(FakeDecoder::s_Decoded, GetParam().m_Decoded);
    EXPECT_EQ(Shown(), GetParam().m_Shown);
}

// With no lag picture 1 is decoded and shown. From 1 to 16 one picture is dropped: 1 is still
// decoded, because 2 builds on it, but only 2 comes out. At 17 the call stops decoding and runs
// ahead to the next key frame, which is picture 8 in Movie(30, 8). The rows at 16 and 17 pin the
// limit from both sides.
INSTANTIATE_TEST_SUITE_P(Table, MoviePlayerLag,
                         ::testing::Values(LagCase{0, {1}, 1}, LagCase{1, {1, 2}, 2}, LagCase{16, {1, 2}, 2},
                                           LagCase{17, {8}, 8}));

TEST_F(MoviePlayer, ASkipPastTheLastKeyFrameEndsTheMovie)
{
    // With keyEvery at 100 the only key frame is picture 0, and GetFirstFrame has already taken
    // it. A goal of 100 is far over the lag limit, so the skip finds no key frame before the
    // stream ends and the answer is null.
    QVLT::AV_PLAYER* p = Play(Movie(6, 100));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(p->GetFrame(100.0f), nullptr);
}

TEST_F(MoviePlayer, OtherChunksAreReleasedUnreadAndSoundChunksNeverArrive)
{
    MovieWriter w;
    w.Header(64, 48, 25, 1)
        .Chunk("MVxx", std::vector<u8>(16, 0xEE))
        .Chunk("SCHl", std::vector<u8>(16, 0xEE))
        .Chunk("SCDl", std::vector<u8>(16, 0xEE))
        .Chunk("ABCD", std::vector<u8>(16, 0xEE))
        .Frame(true, 0)
        .Chunk("SCDl", std::vector<u8>(16, 0xEE))
        .Frame(false, 1);
    QVLT::AV_PLAYER* p = Play(w);
    EXPECT_EQ(p->GetAudioStream(), 0); // sound is always off
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    // A goal of 0 is behind the stream, so there is no lag and the call takes the very next
    // picture. Later tests use it to walk through a movie one picture at a time.
    f = p->GetFrame(0.0f);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1}));
    EXPECT_EQ(p->GetFrame(0.0f), nullptr);
}

TEST_F(MoviePlayer, ARefusedPictureKeepsThePreviousOne)
{
    MovieWriter w;
    // The fake refuses the picture numbered 0xEE. Its token arrives all the same, but the shared
    // picture keeps number 0 until picture 2 is decoded.
    w.Header(64, 48, 25, 1).Frame(true, 0).Frame(false, 0xEE).Frame(false, 2);
    QVLT::AV_PLAYER* p = Play(w);
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    f = p->GetFrame(0.0f);
    ASSERT_NE(f, nullptr); // the token still comes
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(Shown(), 0);
    f = p->GetFrame(0.0f);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(Shown(), 2);
}

struct HeaderCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* m_Name;
    MovieWriter m_Movie;
    bool m_Plays;
};

class MoviePlayerHeader : public MoviePlayer, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(MoviePlayerHeader, OnlyAPlayableHeaderStartsTheMovie)
{
    QVLT::AV_PLAYER* p = Play(GetParam().m_Movie);
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    EXPECT_EQ(f != nullptr, GetParam().m_Plays);
    // The render loop's question never hangs and never divides by zero.
    Advance(40);
    (void)p->IsTimeForDecode();
    // A refused movie hands out no token, so there is nothing to give back.
    if (f != nullptr)
        Codec()->ReleaseFrame(f);
}

// Header plus one key frame. The denominator is passed as 32 bits so that a case can fill the
// upper half as well, and size lets a case cut the header short.
MovieWriter WithHeader(u16 w, u16 h, u32 num, u32 den, u32 size = 32)
{
    MovieWriter m;
    m.Header(w, h, num, den, size).Frame(true, 0);
    return m;
}

// A good header and a second key frame follow the early picture, and the movie still must not
// start: a picture ahead of the header is enough to refuse it.
MovieWriter FrameFirst()
{
    MovieWriter m;
    m.Frame(true, 0);
    m.Header(64, 48, 25, 1).Frame(true, 1);
    return m;
}

// The denominator cases show that its low 16 bits alone count: 0x00030001 is read as 1 and plays
// at 25 a second, while 0x00010000 is read as 0 and is refused. The rate must be at least one
// picture a second, so 7/7 plays and 1/2 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, MoviePlayerHeader,
    ::testing::Values(HeaderCase{"Plays", WithHeader(64, 48, 25, 1), true},
                      HeaderCase{"DenominatorLowBytesOnly", WithHeader(64, 48, 25, 0x00030001u), true},
                      HeaderCase{"ZeroRate", WithHeader(64, 48, 0, 1), false},
                      HeaderCase{"ZeroDenominator", WithHeader(64, 48, 25, 0x00010000u), false},
                      // The render loop waits for each next picture: a rate under one a
                      // second would hold it that long (1/65535: eighteen hours).
                      HeaderCase{"OnePerSecond", WithHeader(64, 48, 7, 7), true},
                      HeaderCase{"UnderOnePerSecond", WithHeader(64, 48, 1, 2), false},
                      HeaderCase{"OneIn65535Seconds", WithHeader(64, 48, 1, 65535), false},
                      HeaderCase{"ZeroWidth", WithHeader(0, 48, 25, 1), false},
                      HeaderCase{"OddSize", WithHeader(63, 47, 25, 1), true},
                      HeaderCase{"Huge", WithHeader(65534, 65534, 25, 1), false},
                      HeaderCase{"ShortHeader", WithHeader(64, 48, 25, 1, 24), false},
                      HeaderCase{"NoHeader", MovieWriter().Frame(true, 0), false},
                      HeaderCase{"FrameBeforeHeader", FrameFirst(), false},
                      HeaderCase{"Empty", MovieWriter().Chunk("ABCD", {1, 2, 3, 4}), false}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.m_Name); });

TEST_F(MoviePlayer, PausesNestAndPausedTimeDoesNotCount)
{
    QVLT::AV_PLAYER* p = Play(Movie(3, 3));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    // Were this one counted, the first Pause below would merely cancel it and the clock would run
    // on.
    p->UnPause(); // without a pause: nothing
    EXPECT_FALSE(p->IsPaused());
    Advance(100);
    p->Pause();
    p->Pause();
    Advance(500);
    p->UnPause();
    EXPECT_TRUE(p->IsPaused());
    Advance(500);
    p->UnPause();
    EXPECT_FALSE(p->IsPaused());
    Advance(20);
    // 100 ms before the pauses and 20 ms after them. The 500 ms under two pauses and the 500 ms
    // under the one left over are not counted.
    EXPECT_EQ(p->SyncedAudioTime(), 120u);
}

TEST_F(MoviePlayer, APauseAskedBeforeTheStartHoldsTheClockFromTheStart)
{
    QVLT::AV_PLAYER* p = Play(Movie(3, 3));
    p->Pause();
    Advance(5000);
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    EXPECT_TRUE(p->IsPaused());
    Advance(3000);
    p->UnPause();
    // Neither the 5000 ms before the first frame nor the 3000 ms after it count, as the pause
    // covers both.
    EXPECT_EQ(p->SyncedAudioTime(), 0u);
    Advance(40);
    EXPECT_EQ(p->SyncedAudioTime(), 40u);
}

// The disc-error handling pauses and un-pauses from its own thread while the
// main thread reads the clock: each reading sees a pause whole (the clock
// stands still here, so every reading is 0 whatever the interleaving).
TEST_F(MoviePlayer, PausesFromAnotherThreadAreCountedWholeByTheClocksReadings)
{
    QVLT::AV_PLAYER* p = Play(Movie(3, 3));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    Advance(100);
    // Taken before the thread starts. With the clock standing still, a later reading can differ
    // from it only if a pause was seen half done.
    const u32 start = p->SyncedAudioTime();
    std::atomic<bool> done{false};
    std::thread pauser(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                p->Pause();
                p->UnPause();
            }
            done.store(true);
        });
    // Mismatches are counted and checked once after the join, so a failure is reported as one
    // number and not once for each reading.
    u32 wrong = 0;
    while (!done.load())
    {
        (void)p->IsPaused();
        wrong += p->SyncedAudioTime() != start ? 1u : 0u;
    }
    pauser.join();
    EXPECT_EQ(wrong, 0u);
    // The thread made 2000 pauses and as many un-pauses, so a lost update on either side would
    // leave the player paused or its count unbalanced.
    EXPECT_FALSE(p->IsPaused());
    Advance(20);
    EXPECT_EQ(p->SyncedAudioTime(), start + 20u);
}

// An audio clock that the test sets by hand. It never reports the end of the sound; a time of 0 is
// what the player takes as not started yet.
class FakeAudioClock final : public iAV_PLAYER_ExternalAudioSync
{
public:
    s32 GetAudioTime() override { return m_Time; }
    bool IsAudioFinished() override { return false; }
    s32 m_Time = 0;
};

TEST_F(MoviePlayer, TheAudioClockCorrectsOnlyAboveTheThreshold)
{
    // Audio 264 ms ahead of the movie clock is tolerated and the reading stays 0. One millisecond
    // more triggers a correction, and the reading moves by 33 ms, not by the whole distance.
    for (const auto& [audio, elapsed] : std::vector<std::pair<s32, u32>>{{264, 0}, {265, 33}})
    {
        FakeAudioClock clock;
        // The file layer is not running here, so the movie itself never opens;
        // only the clock matters.
        delete m_pPlayer;
        m_pPlayer = new QVLT::AV_PLAYER("Movies/none.vp6", 0x140000, QVLT::AV_PLAYER::STREAM,
                                        QVLT::AV_PLAYER::SOUND_OFF, &clock);
        EXPECT_EQ(m_pPlayer->GetFirstFrame(1, 0), nullptr);
        EXPECT_FALSE(m_pPlayer->IsAudioStarted());
        EXPECT_EQ(m_pPlayer->SyncedAudioTime(), 0u); // held at zero until audio starts
        clock.m_Time = audio;
        EXPECT_EQ(m_pPlayer->SyncedAudioTime(), elapsed) << audio;
        EXPECT_TRUE(m_pPlayer->IsAudioStarted());
        // The player was given a pointer to clock, which ends with this pass of the loop, so the
        // player has to go first.
        delete m_pPlayer;
        m_pPlayer = nullptr;
    }
}

TEST_F(MoviePlayer, DeletingTheCodecFreesTheShapeAndTheNextMovieMakesItsOwn)
{
    QVLT::AV_PLAYER* p = Play(Movie(2, 2, 64, 48));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    ASSERT_NE(QVLT::FRAME::m_Shp, nullptr);
    delete m_pPlayer;
    m_pPlayer = nullptr;
    EXPECT_EQ(QVLT::FRAME::m_Shp, nullptr);
    // A different size shows that the shape is a new one: a shape left over from the first movie
    // would still be 64 x 48.
    p = Play(Movie(2, 2, 128, 96));
    f = p->GetFirstFrame(1, 0);
    Codec()->ReleaseFrame(f);
    ASSERT_NE(QVLT::FRAME::m_Shp, nullptr);
    EXPECT_EQ(QVLT::FRAME::m_Shp->GetTexture()->GetWidth(), 128u);
    EXPECT_EQ(QVLT::FRAME::m_Shp->GetTexture()->GetHeight(), 96u);
}

TEST_F(MoviePlayer, TheDriverUploadsOncePerPreFlipAndOnlyAfterADraw)
{
    QVLT::AV_PLAYER* p = Play(Movie(4, 4, 32, 16));
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    QVLT::VIDEO_DRIVER* base = CreateDriver(p, f);
    ASSERT_NE(base, nullptr);
    // The cast is unchecked; it holds because CreateDriver asks for the one-texture driver.
    auto* driver = static_cast<QVLT::SHADERCORE_VD_ONE_TEXTURE*>(base);
    const QVLT::SHADERCORE_SINGLEDRAW_YUV_RENDERER* r = driver->GetRenderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetWidth(), 32);
    EXPECT_EQ(r->GetHeight(), 16);
    EXPECT_EQ(r->GetV0(), 0); // upright
    // V runs from 0 at one end to 4096 at the other; the two values swapped would turn the picture
    // over.
    EXPECT_EQ(r->GetV1(), 4096);
    const EngineTexture* t = EngineTextureManager::FromHandle(r->GetTexture());
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "movietexture0_0");
    EXPECT_EQ(t->PSM, 15u);
    // The field holds the upper half of the flag word, so 0x40000 is found there as 4.
    EXPECT_EQ(t->flags, 0x40000u >> 16); // used in place
    EXPECT_EQ(t->Texels(), r->GetTextureData());
    // As the texture uses the renderer's buffer in place, the buffer itself has to meet the
    // 128-byte alignment.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t->Texels()) % 128, 0u);
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(driver->GetMaterialHandle());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
    EXPECT_EQ(m->rstate.zdepthtest_enable(), 1u);
    EXPECT_EQ(m->rstate.zwrite_enable(), 0u);

    // A frame before any Draw: nothing uploaded yet.
    MovieTest::ShownSceneFrame();
    EXPECT_FALSE(driver->HasUploaded());

    driver->Draw(f); // hands the token back at once
    f = p->GetFrame(0.0f);
    ASSERT_NE(f, nullptr);
    // A second Draw with no scene frame since the first. The uploads happen at the pre-flip, so
    // the two Draws together make one, and it takes picture 1, not picture 0.
    driver->Draw(f);
    MovieTest::ShownSceneFrame();
    EXPECT_TRUE(driver->HasUploaded());
    EXPECT_EQ(driver->GetUploadCount(), 1u);
    // The upload took the latest picture: frame 1 in the first Y pixel.
    EXPECT_EQ(r->GetTextureData()[0], 1);
    // No Draw came before this scene frame, so the count has to stay at 1.
    MovieTest::ShownSceneFrame();
    EXPECT_EQ(driver->GetUploadCount(), 1u);
    // Kept aside because the renderer, and r with it, ends with the driver.
    const long texture = r->GetTexture();
    // Deleting the driver has to take its pre-flip callback away, or the next scene frame would
    // call into freed memory.
    QVLT::SysDelete(base);
    EXPECT_EQ(Scene::msPreFlipCallback, nullptr);
    // Unregistered: no longer found by name, released at the next collection.
    EXPECT_EQ(EngineTextureManager::TextureGetFromName("movietexture0_0", false), nullptr);
    EngineTextureManager::GarbageCollect();
    EXPECT_EQ(EngineTextureManager::FromHandle(texture), nullptr);
}

TEST_F(MoviePlayer, AMovieStreamsFromTheDiscThroughTheFileSystem)
{
    TempDisc disc;
    ASSERT_TRUE(disc.Valid());
    MovieWriter w;
    w.Header(64, 48, 25, 1);
    // About 3 MB: more than twice the ring.
    for (int i = 0; i < 200; ++i)
    {
        // Picture sizes grow from 9000 to 12383 bytes, so chunks meet the end of the ring at
        // varying places. With the sound chunks the payload is 3138300 bytes against a ring of
        // 1310720. The numbers stop at 199, below the 0xEE that the fake refuses.
        w.Frame(i % 10 == 0, static_cast<u8>(i), 9000 + 17 * u32(i));
        w.Chunk("SCDl", std::vector<u8>(5000, 0xEE));
    }
    disc.Add("Movies/Neutral/Attract.vp6", w.Bytes());
    ASSERT_TRUE(disc.Mount());
    SetStreamingOptions();
    ASSERT_EQ(FILE_init(nullptr, 0), 1);
    m_pPlayer = new QVLT::AV_PLAYER("Movies/Neutral/Attract.vp6", 0x140000, QVLT::AV_PLAYER::STREAM,
                                    QVLT::AV_PLAYER::SOUND_ON, nullptr);
    QVLT::FRAME* f = m_pPlayer->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    while ((f = m_pPlayer->GetFrame(0.0f)) != nullptr)
        Codec()->ReleaseFrame(f);
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i)
        expected[std::size_t(i)] = i;
    // All 200 pictures in order: a goal of 0 drops nothing, and a chunk damaged where the ring
    // wraps would leave a gap or a wrong number here.
    EXPECT_EQ(FakeDecoder::s_Decoded, expected);
    // Deleted here and not in TearDown, because the player streams through the file layer that
    // FILE_restore shuts down next.
    delete m_pPlayer;
    m_pPlayer = nullptr;
    FILE_restore();
    SetDefaultOptions();
}

class MovieRealDecoder : public MoviePlayer
{
protected:
    MovieRealDecoder() { m_UseFake = false; }
};

TEST_F(MovieRealDecoder, OpensRejectsGarbageAndPublishesNothing)
{
    MovieWriter w;
    // The chunks carry proper picture tags around bytes that are no VP6 frame, so the failure
    // comes from the decoder and not from the chunk reader. The tokens still arrive.
    w.Header(64, 48, 25, 1)
        .Chunk("MV0K", std::vector<u8>(200, 0xFF))
        .Chunk("MV0F", std::vector<u8>(64, 0xFF));
    QVLT::AV_PLAYER* p = Play(w);
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(Shown(), -1); // the garbage never reached the picture
    f = p->GetFrame(0.0f);
    ASSERT_NE(f, nullptr);
    Codec()->ReleaseFrame(f);
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(p->GetFrame(0.0f), nullptr);
}

// The tiled 8-bit layout of one plane: tiles of 8 x 4 pixels, row of tiles by
// row of tiles.
std::vector<u8> Tiled(const u8* plane, int stride, int width, int height)
{
    std::vector<u8> out;
    // Both counts round up, so whole tiles are read even where the plane ends inside one: the
    // source needs readable bytes up to the next multiple of 8 columns and 4 rows. A 32 x 62 plane
    // gives 4 x 16 tiles of 32 bytes, 2048 in all, which the caller cuts to its 1984.
    for (int ty = 0; ty < (height + 3) / 4; ++ty)
    {
        for (int tx = 0; tx < (width + 7) / 8; ++tx)
        {
            for (int row = 0; row < 4; ++row)
            {
                const u8* from = plane + (ty * 4 + row) * stride + tx * 8;
                out.insert(out.end(), from, from + 8);
            }
        }
    }
    return out;
}

// A hand-made key frame through the whole path: the movie stream, the codec
// over the real decoder, the shared shape and the driver's tiled upload.
TEST_F(MovieRealDecoder, AHandMadeKeyFramePlaysUprightIntoTheTexture)
{
    // The coded frame is 2 x 4 blocks of 16 pixels, 32 x 64, in both passes. The second header
    // declares odd sides, which checks that the planes and the texture follow the rounded size.
    for (const auto& [width, height] : std::vector<std::pair<u16, u16>>{{32, 64}, {31, 61}})
    {
        Vp6Test::KeyFrame gradient = Vp6Test::Gradient(2, 4); // block row r holds DC r
        gradient.m_Quantizer = 20;
        const std::vector<u8> frame = Vp6Test::WriteKeyFrame(gradient);
        ASSERT_FALSE(frame.empty());
        MovieWriter w;
        // The same key frame twice: the first picture is needed to create the driver, the second
        // goes through GetFrame and a further Draw.
        w.Header(width, height, 25, 1).Chunk("MV0K", frame).Chunk("MV0K", frame);
        QVLT::AV_PLAYER* p = Play(w);
        QVLT::FRAME* f = p->GetFirstFrame(1, 0);
        ASSERT_NE(f, nullptr) << width;
        QVLT::VIDEO_DRIVER* base = CreateDriver(p, f);
        ASSERT_NE(base, nullptr);
        auto* driver = static_cast<QVLT::SHADERCORE_VD_ONE_TEXTURE*>(base);
        const QVLT::SHADERCORE_SINGLEDRAW_YUV_RENDERER* r = driver->GetRenderer();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetV0(), 0); // the quad is not flipped either
        driver->Draw(f);
        f = p->GetFrame(0.0f);
        ASSERT_NE(f, nullptr);
        driver->Draw(f);
        MovieTest::ShownSceneFrame();
        ASSERT_EQ(driver->GetUploadCount(), 1u);

        // The decoded planes in the shared shape: eight flat bands of eight
        // rows, top band mid-grey, each brighter than the one above.
        const VrelShape::ShapeElement* t = QVLT::FRAME::m_Shp->GetTexture();
        ASSERT_EQ(t->GetWidth(), width);
        ASSERT_EQ(t->GetHeight(), height);
        const QVLT::YUV_PLANES planes =
            QVLT::VD_PlaneStarts(static_cast<const u8*>(t->GetData()), width, height);
        const int evenWidth = VP6_LayoutSide(width);
        const int evenHeight = VP6_LayoutSide(height);
        for (int y = 0; y < evenHeight; ++y)
        {
            // The first pixel of the band's first row, against which the other pixels are
            // compared: row 13 belongs to the band starting at 13 / 8 * 8 = 8.
            const u8 band = planes.m_Y[(y / 8 * 8) * planes.m_YStride];
            for (int x = 0; x < evenWidth; ++x)
            {
                ASSERT_EQ(planes.m_Y[y * planes.m_YStride + x], band) << x << "," << y;
            }
            if (y % 8 == 0 && y > 0)
            {
                EXPECT_GT(band, planes.m_Y[(y - 8) * planes.m_YStride]) << "band at row " << y;
            }
        }
        EXPECT_EQ(planes.m_Y[0], 128);

        // The texture: the three planes tiled one after the other, the top
        // band first.
        std::vector<u8> expected = Tiled(planes.m_Y, planes.m_YStride, evenWidth, evenHeight);
        expected.resize(std::size_t(evenWidth * evenHeight));
        for (const u8* chroma : {planes.m_U, planes.m_V})
        {
            // The chroma planes have half the sides and half the row stride of the Y plane.
            std::vector<u8> tiled = Tiled(chroma, planes.m_YStride / 2, evenWidth / 2, evenHeight / 2);
            tiled.resize(std::size_t(evenWidth / 2 * evenHeight / 2));
            expected.insert(expected.end(), tiled.begin(), tiled.end());
        }
        const std::vector<u8> texture(r->GetTextureData(), r->GetTextureData() + expected.size());
        EXPECT_EQ(texture, expected) << width << "x" << height;
        EXPECT_EQ(texture[0], 128);
        // The driver was made over this player's decoder, so it goes before the next pass calls
        // Play, which deletes the player.
        QVLT::SysDelete(base);
    }
}

// The hand-made key frame as the movie texture shows it: its three planes
// through the video-frame program, drawn by the rasteriser. The picture is
// pinned by its hash; TENURA_MOVIE_PICTURE=FILE writes it as a PNG
// (tests/movies/pictures/movietexture0_0.png is the one looked at:
// magenta, with bands of green rising towards the bottom).
TEST_F(MovieRealDecoder, TheKeyFrameShowsAsAPictureThroughTheMovieTexture)
{
    Vp6Test::KeyFrame gradient = Vp6Test::Gradient(2, 4);
    gradient.m_Quantizer = 20;
    const std::vector<u8> frame = Vp6Test::WriteKeyFrame(gradient);
    ASSERT_FALSE(frame.empty());
    MovieWriter w;
    w.Header(32, 64, 25, 1).Chunk("MV0K", frame).Chunk("MV0K", frame);
    QVLT::AV_PLAYER* p = Play(w);
    QVLT::FRAME* f = p->GetFirstFrame(1, 0);
    ASSERT_NE(f, nullptr);
    QVLT::VIDEO_DRIVER* base = CreateDriver(p, f);
    ASSERT_NE(base, nullptr);
    auto* driver = static_cast<QVLT::SHADERCORE_VD_ONE_TEXTURE*>(base);
    const QVLT::SHADERCORE_SINGLEDRAW_YUV_RENDERER* r = driver->GetRenderer();
    driver->Draw(f);
    f = p->GetFrame(0.0f);
    ASSERT_NE(f, nullptr);
    driver->Draw(f);
    MovieTest::ShownSceneFrame();
    ASSERT_EQ(driver->GetUploadCount(), 1u);
    const EngineTexture* t = EngineTextureManager::FromHandle(r->GetTexture());
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "movietexture0_0");
    EngineMaterialTextureDescriptor stage{};
    stage.tex_handle = static_cast<u32>(r->GetTexture());
    stage.SetNotWrapping(true, true);
    // The source is set just for this quad and cleared right after it, so that no later test draws
    // through it.
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    TextureDraw::Quad(1, &stage, 32, 64);
    EngineMaterialManager::SetTextureSource(nullptr);
    const std::vector<u8> rgb = TextureDraw::Rgb(32, 64);
    if (const char* out = std::getenv("TENURA_MOVIE_PICTURE"))
    {
        EXPECT_TRUE(TextureDraw::WritePng(out, rgb, 32, 64));
    }
    // The frame's chroma planes decode flat at 255, not neutral: red and blue
    // saturate, and green (luminance less the chroma's share) follows the
    // bands, rising down the picture.
    EXPECT_EQ(t->Texels()[32 * 64], 255);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 32; ++x)
        {
            // Three bytes a pixel, row by row: x 5, y 2 starts at (2 * 32 + 5) * 3 = 207.
            const u8* px = &rgb[(y * 32 + x) * 3];
            ASSERT_EQ(px[0], 255) << x << "," << y;
            ASSERT_EQ(px[2], 255) << x << "," << y;
            ASSERT_EQ(px[1], rgb[(y * 32) * 3 + 1]) << x << "," << y;
            if (y > 0)
            {
                // Rows inside one band are equal, so green may stay level but not fall. A picture
                // of a single green would pass this too, hence the strict check of the last row
                // against the first below.
                ASSERT_GE(px[1], rgb[((y - 1) * 32) * 3 + 1]) << y;
            }
        }
    EXPECT_GT(rgb[(63 * 32) * 3 + 1], rgb[1]) << "brighter at the bottom";
    // Pins every byte of the picture, so a small change in the colour conversion or the rasteriser
    // fails here even when the checks above still hold.
    EXPECT_EQ(TextureDraw::Fnv1a(rgb), 0x041d154bd64ef725ull);
    QVLT::SysDelete(base);
}

} // namespace

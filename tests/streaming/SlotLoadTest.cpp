/*
 * Drives loads and unloads through the slot streaming layer and checks slot states, the order of
 * callbacks and what reaches the asset handlers. A test writes a packed container to the test disc
 * under an .rpk name, requests the same path with .str, steps the layer with LoadUpdate or
 * RunUntilIdle, then reads the event lists that TestHandler and Recorder filled. The slot manager,
 * the stream and the asset manager are global and outlive each test, so a test has to leave the
 * slots empty, its handlers unregistered and its callbacks cleared. All tests but one get this
 * from the SlotStreaming fixture; the archive test does its own setup and cleanup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetHandler.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/ResourceDePacker.h"
#include "tests/filesys/ArchiveWriter.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;
using StreamTest::Asset;
using StreamTest::Container;
using StreamTest::PackLiteral;
using StreamTest::Recorder;

// Records what the asset manager asks of the test extensions.
class TestHandler final : public cPloskAssetHandler
{
public:
    // Accepts whatever it is offered, so the type string given to AssetHandlerAdd is what
    // separates the text handler from the picture handler.
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        (void)size;
        // Reads the asset as a C string and ignores the size, so test assets must carry their own
        // terminating zero.
        events.push_back("init " + std::string(static_cast<const char*>(data)));
        contexts[static_cast<const char*>(data)] = PlatformResource::GetCurrentContext();
        lastData = data;
        return true;
    }
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        (void)size;
        // The text is read again here, so an asset's bytes must still be intact in the slot's
        // buffer when it is deinitialised.
        events.push_back("deinit " + std::string(static_cast<const char*>(data)));
        return true;
    }
    std::vector<std::string> events;
    std::map<std::string, unsigned long> contexts; // the resource context of each text's Init
    // Address given to the latest Init. DeInit does not reset it, so it can outlast the asset it
    // points to.
    void* lastData = nullptr;
};

// Builds an asset whose bytes are the text plus its terminating zero, which TestHandler relies on:
// Text("a.txt", "A") holds two bytes, 0x41 and 0x00.
Asset Text(const char* name, const char* text)
{
    return {name, std::vector<u8>(text, text + std::strlen(text) + 1)};
}

// Gives each test a disc, a file layer over loose files, two registered handlers and a callback
// recorder. Members are destroyed in reverse order, so the file layer goes before the disc it
// reads from.
class SlotStreaming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        // Lets anything still under way finish before this test's handlers are registered. A
        // negative result counts as never having settled.
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        gPloskAssetManager.AssetHandlerAdd(&text, "TXT");
        gPloskAssetManager.AssetHandlerAdd(&picture, "TGA");
    }
    void TearDown() override
    {
        // The order matters. Unloading makes the asset manager call DeInit, so the handlers must
        // stay registered until the unloads have run, and the recorder must outlive the clear
        // callbacks they send.
        for (s32 i = 0; i < slots->GetSlotCount(); ++i)
        {
            SlotId id;
            id.mSlotIDValue = i;
            SlotUnload(id);
        }
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
        // The slots keep the callbacks they were given; these go with the test.
        for (s32 i = 0; i < slots->GetSlotCount(); ++i)
        {
            SlotId id;
            id.mSlotIDValue = i;
            slots->GetSlotByID(id)->SetLoadCallback(nullptr);
        }
        gPloskAssetManager.AssetHandlerRemove(&text);
        gPloskAssetManager.AssetHandlerRemove(&picture);
    }

    // Finds a slot by group name, sub type and position within the group. The position is not the
    // global slot number: SSGToken's index 0 is slot 19 in the callback texts below.
    Slot* GroupSlot(const char* group, StreamSubType subType = eSST_NORMAL, s32 index = 0) const
    {
        return slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId(group), subType), index);
    }

    TestDisc disc;
    VoqStack files{false};
    GlobalSlotManager* slots = GlobalSlotManager::It();
    TestHandler text;
    TestHandler picture;
    Recorder cbs;
};

TEST_F(SlotStreaming, TheGameBundlesLoadIntoTheGlobalSlotsWithinThePerUpdateBudget)
{
    // A bundle of about 1 MB, so that unpacking takes several updates.
    std::vector<u8> big(0x100000, 'x');
    // The handler reads filler.txt as a C string too, so the last of the 0x100000 bytes has to end
    // it.
    big.back() = 0;
    disc.Write("game.rpk", PackLiteral(Container({Text("hello.txt", "HELLO"), {"filler.txt", big}})));
    disc.Write("game/localised/fr.rpk", PackLiteral(Container({Text("words.txt", "BONJOUR")})));

    Slot* global = GroupSlot("SSGGlobal");
    Slot* localised = GroupSlot("SSGGlobal", eSST_LOCALISED);
    ASSERT_TRUE(SlotLoad(global->GetSlotId(), "Game.str", nullptr, &cbs));
    ASSERT_TRUE(SlotLoad(localised->GetSlotId(), "Game/Localised/fr.str", nullptr, &cbs));
    // The slot is busy from the request on, before any update has run.
    EXPECT_TRUE(global->IsBusy());

    u32 largestStep = 0;
    int unpackingUpdates = 0;
    for (int n = 0; n < 200000 && !StreamTest::Idle();)
    {
        // State and output count are sampled before the update, because the update itself may
        // finish the unpacking and move the stream to another state.
        const bool unpacking = Stream::GetSingleton()->GetState() == STREAMSTATE_DECOMPRESSING;
        const u32 before = gResourceDePacker.GetOutputCount();
        StreamTest::LoadUpdate();
        if (unpacking)
        {
            ++unpackingUpdates;
            const u32 step = gResourceDePacker.GetOutputCount() - before;
            largestStep = step > largestStep ? step : largestStep;
        }
        // Only passes that PassCounts accepts use up the limit of 200000, so the loop may run more
        // updates than that while waiting.
        if (StreamTest::PassCounts())
        {
            ++n;
        }
    }
    ASSERT_TRUE(StreamTest::Idle());
    StreamTest::LoadUpdate();
    // One update may unpack at most 0x40000 bytes. The bundle is slightly over 0x100000 bytes,
    // which is more than four such steps, so at least four unpacking updates must be seen.
    EXPECT_LE(largestStep, 0x40000u);
    EXPECT_GE(unpackingUpdates, 4);

    EXPECT_EQ(global->GetState(), Slot::ssReady);
    EXPECT_EQ(localised->GetState(), Slot::ssReady);
    // The request said "Game.str", so equal hashes also show that case does not matter in file
    // names.
    EXPECT_EQ(global->GetCurrentFileName().mHashCode, FileName("game.str").mHashCode);
    // The global bundle holds two text assets, so event 1 is filler.txt with its 0xFFFFF x's, and
    // the localised bundle's text comes third.
    ASSERT_GE(text.events.size(), 3u);
    EXPECT_EQ(text.events[0], "init HELLO");
    EXPECT_EQ(text.events[2], "init BONJOUR");
    // The asset lives in the localised slot's buffer, and was handed over with
    // that buffer as the resource context.
    EXPECT_EQ(Stream::GetSingleton()->FindStreamBufferId(text.lastData).mStreamIndex,
              localised->GetSlotId().mSlotIDValue);
    // Each context equals the number of the slot that was loaded, which ties an Init to its buffer
    // even though both bundles go through one handler.
    EXPECT_EQ(text.contexts["HELLO"], static_cast<unsigned long>(global->GetSlotId().mSlotIDValue));
    EXPECT_EQ(text.contexts["BONJOUR"], static_cast<unsigned long>(localised->GetSlotId().mSlotIDValue));
    // The second request clears its slot while the first loads.
    EXPECT_EQ(cbs.events, (std::vector<std::string>{"start-clear 4", "cleared 4", "start-load 4 game.str",
                                                    "start-clear 5", "cleared 5", "loaded 4 game.str",
                                                    "start-load 5 game/localised/fr.str",
                                                    "loaded 5 game/localised/fr.str"}));
}

// Same two loads as above, but served from an archive. The fixture is not used because its file
// layer is built with false, while this test needs one built with true.
TEST(SlotArchive, TheGameBundlesLoadFromTheDataArchive)
{
    StreamTest::EnsureGameSlots();
    TestDisc disc;
    // The disc holds nothing but data.big, so a load that succeeds must have found its bundle
    // inside the archive.
    disc.Write("data.big",
               ArchiveFixture::WriteArchive(
                   ArchiveFixture::eForm::kFull,
                   {{"Game.rpk", PackLiteral(Container({Text("db.txt", "DATABASE")}))},
                    {"Game/Localised/de.rpk", PackLiteral(Container({Text("de.txt", "HALLO")}))}}));
    VoqStack files(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);
    TestHandler text;
    gPloskAssetManager.AssetHandlerAdd(&text, "TXT");
    GlobalSlotManager* slots = GlobalSlotManager::It();
    const SlotId global =
        slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId("SSGGlobal"), eSST_NORMAL), 0)->GetSlotId();
    // Reaches the localised slot through its twin, the global slot, instead of looking up the
    // group a second time.
    const SlotId localised = slots->GetSlotId(global, eSST_LOCALISED);

    ASSERT_TRUE(SlotLoad(global, "Game.str", nullptr, nullptr));
    ASSERT_TRUE(SlotLoad(localised, "Game/Localised/de.str", nullptr, nullptr));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(text.events, (std::vector<std::string>{"init DATABASE", "init HALLO"}));
    EXPECT_EQ(slots->GetSlotByID(localised)->GetState(), Slot::ssReady);

    SlotUnload(global);
    SlotUnload(localised);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    // Two inits from the loads plus two deinits from the unloads.
    EXPECT_EQ(text.events.size(), 4u);
    EXPECT_TRUE(slots->GetSlotByID(global)->IsEmpty());
    // The handler is a local, so it must be unregistered before the test returns. The unloads
    // above come first because their deinits still go to it.
    gPloskAssetManager.AssetHandlerRemove(&text);
}

// Pads the bundle with a top-level "PADD" chunk until its packed form is
// exactly `size` bytes.
std::vector<u8> PackedOfSize(const std::vector<Asset>& assets, size_t size)
{
    // Packed size with no padding chunk, the base from which the padding is estimated.
    const size_t bare = PackLiteral(Container(assets)).size();
    // Literal runs add one command byte per 112 bytes.
    const size_t guess = size > bare + 200 ? (size - bare) * 112 / 113 - 100 : 0;
    // Starts below the estimate and adds one byte at a time. With size 12288 and a bare size of
    // 100, the estimate is 12188 * 112 / 113 = 12080, less 100 gives 11980. The test for size >
    // bare + 200 keeps the unsigned subtraction from wrapping.
    for (size_t pad = guess; pad < size; ++pad)
    {
        std::vector<u8> bundle = Container(assets);
        StreamTest::Chunk(bundle, "PADD", std::vector<u8>(pad, 0));
        std::vector<u8> packed = PackLiteral(bundle);
        if (packed.size() == size)
        {
            return packed;
        }
        // The packed size can step over the target. Once it is past it, more padding cannot bring
        // it back, so the search ends.
        if (packed.size() > size)
        {
            break;
        }
    }
    // Marks the test as failed but does not stop it; the caller goes on with an empty file.
    ADD_FAILURE() << "no padding gives " << size << " bytes";
    return {};
}

TEST_F(SlotStreaming, AReadTheDiscKeepsPastTheWaitsLimitOfUpdatesStillSettles)
{
    // On a loaded machine the disc's threads may be kept from the processor for
    // any number of updates; the held drive stands for that, let go only once
    // the updates are well past the wait's limit.
    disc.Write("game.rpk", PackLiteral(Container({Text("hello.txt", "HELLO")})));
    Slot* global = GroupSlot("SSGGlobal");
    // The drive is held before the request is made, so the read cannot complete before the waiting
    // starts.
    DVDTestHoldDrive(true);
    ASSERT_TRUE(SlotLoad(global->GetSlotId(), "Game.str", nullptr, &cbs));
    // Frames are counted from here. The unsigned difference taken in the thread stays right even
    // if the counter wraps.
    const u32 start = StreamTest::TestFrames().load();
    std::atomic<bool> waited{false};
    std::thread release(
        [&]
        {
            // Lets the drive go after 5000 frames, or earlier if the main thread has stopped
            // waiting. Without the waited flag, a wait that gave up early would leave this loop
            // spinning and the join below would never return.
            while (!waited.load() && StreamTest::TestFrames().load() - start < 5000)
                std::this_thread::yield();
            DVDTestHoldDrive(false);
        });
    // The result may exceed the 1000 passed in, which is what the test is after: updates spent
    // while the disc holds the read back must not end the wait as a failure.
    const int updates = StreamTest::RunUntilIdle(1000);
    waited.store(true);
    release.join();
    EXPECT_GT(updates, 1000);
    StreamTest::LoadUpdate();
    EXPECT_EQ(global->GetState(), Slot::ssReady);
    ASSERT_FALSE(text.events.empty());
    EXPECT_EQ(text.events[0], "init HELLO");
}

TEST_F(SlotStreaming, AFileOfExactlyTheBudgetLoadsAndOneByteMoreIsRefused)
{
    Slot* slot = GroupSlot("SSGAudio");
    // 0x3000 is 12288, the budget named in the trace below; the second file is 12289 bytes. The
    // limit applies to the packed file and is inclusive.
    const u32 budget = 0x3000;
    disc.Write("audio/fits.rpk", PackedOfSize({Text("fits.txt", "FITS")}, budget));
    disc.Write("audio/over.rpk", PackedOfSize({Text("over.txt", "OVER")}, budget + 1));
    StreamTest::TraceCatcher trace;

    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "audio/fits.str", nullptr, nullptr));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(slot->GetState(), Slot::ssReady);
    EXPECT_EQ(text.events, std::vector<std::string>{"init FITS"});
    EXPECT_FALSE(trace.Has("SLOT BUDGET"));

    // Goes into the same slot without an unload in between, so it also shows what a refused file
    // does to the one already held.
    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "audio/over.str", nullptr, nullptr));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_TRUE(trace.Has("SLOT BUDGET buffer memory exceeded for audio/over.rpk! Stream cancelled!!\n"
                          "Actual:12289 Budget:12288\n"));
    // The request still completes: the slot reports the file, with nothing in it.
    EXPECT_EQ(slot->GetState(), Slot::ssReady);
    EXPECT_EQ(slot->GetCurrentFileName().mHashCode, FileName("audio/over.str").mHashCode);
    // The old asset is deinitialised although its replacement is refused: the slot is cleared
    // before the new file is turned down, and the old content does not come back.
    EXPECT_EQ(text.events, (std::vector<std::string>{"init FITS", "deinit FITS"}));
}

TEST_F(SlotStreaming, DamagedOrMissingBundlesCompleteWithNothingLoaded)
{
    Slot* slot = GroupSlot("SSGToken", eSST_NORMAL, 1);
    std::vector<u8> truncated = PackLiteral(Container({Text("cut.txt", "CUT")}));
    truncated.resize(truncated.size() - 4); // no end command
    std::vector<u8> oversized = PackLiteral(Container({Text("big.txt", "BIG")}));
    // Overwrites the four-byte size that follows the two magic bytes. 0x12A401 is 1221633, one
    // more than this slot's budget of 1221632, while the file itself stays tiny.
    StreamTest::SetBig32(oversized, 2, 0x12A401); // unpacked size beyond the budget
    disc.Write("tokens/cut.rpk", truncated);
    disc.Write("tokens/big.rpk", oversized);
    // Ends inside the header: the magic is there, but only one byte of the size field.
    disc.Write("tokens/tiny.rpk", {0x15, 0xFB, 0x00});
    disc.Write("tokens/empty.rpk", {});
    std::vector<u8> junk = PackLiteral({'J', 'U', 'N', 'K', 0, 0, 0, 9});
    disc.Write("tokens/junk.rpk", junk); // unpacks, but is no chunk list
    StreamTest::TraceCatcher trace;
    testing::internal::CaptureStderr();

    // The bundles go through one slot in turn with no unload between them, so each pass also shows
    // that the failure before it left the slot able to take another request.
    for (const char* name : {"tokens/missing.str", "tokens/cut.str", "tokens/big.str", "tokens/tiny.str",
                             "tokens/empty.str", "tokens/junk.str"})
    {
        ASSERT_TRUE(SlotLoad(slot->GetSlotId(), name, nullptr, nullptr)) << name;
        ASSERT_GE(StreamTest::RunUntilIdle(), 0) << name;
        EXPECT_EQ(slot->GetState(), Slot::ssReady) << name;
        EXPECT_EQ(slot->GetCurrentFileName().mHashCode, FileName(name).mHashCode) << name;
        // The parse state must be back to free after a failure, not left part way through the
        // damaged data.
        EXPECT_EQ(Stream::GetSingleton()->GetBuffer(slot->GetStreamBufferId())->mParseState, PARSESTATE_FREE)
            << name;
    }
    // Each leaves a diagnostic on the host.
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("\"tokens/missing.rpk\" could not be opened"), std::string::npos);
    EXPECT_NE(diagnostics.find("\"tokens/cut.rpk\" is damaged"), std::string::npos);
    EXPECT_NE(diagnostics.find("\"tokens/junk.rpk\" is damaged"), std::string::npos);
    EXPECT_TRUE(text.events.empty());
    EXPECT_TRUE(trace.Has("SLOT BUDGET buffer memory exceeded for tokens/big.rpk! Stream cancelled!!\n"
                          "Actual:1221633 Budget:1221632\n"));
}

// A load that fails hands its file operation back: a disc that lacks a file
// the game asks for many times still serves every later load (the file layer
// holds 256 operations).
TEST_F(SlotStreaming, FailedLoadsLeaveTheFileLayerItsOperations)
{
    Slot* slot = GroupSlot("SSGToken", eSST_NORMAL, 1);
    disc.Write("tokens/good.rpk", PackLiteral(Container({Text("good.txt", "GOOD")})));
    // Keeps the diagnostics of 300 failing loads out of the test output; the text is thrown away
    // after the loop.
    testing::internal::CaptureStderr();
    // 300 failures are more than the 256 operations available, so losing one per failure would
    // leave none for the good file at the end.
    for (int i = 0; i < 300; ++i)
    {
        // The two names alternate because a failed load still leaves the slot holding the
        // requested name. Asking for the same name again would be answered at once, without going
        // to the disc.
        ASSERT_TRUE(SlotLoad(slot->GetSlotId(), i % 2 ? "tokens/missing.str" : "tokens/absent.str", nullptr,
                             nullptr));
        ASSERT_GE(StreamTest::RunUntilIdle(), 0) << i;
    }
    (void)testing::internal::GetCapturedStderr();
    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "tokens/good.str", nullptr, nullptr));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(text.events, (std::vector<std::string>{"init GOOD"}));
}

// Chunks of no known kind are skipped by their size, and the bundle says so:
// one that loses its stream tag loads nothing, one that loses an asset's tag
// loads the rest.
TEST_F(SlotStreaming, ChunksOfNoKnownKindAreNamedWithTheirBundle)
{
    Slot* slot = GroupSlot("SSGToken", eSST_NORMAL, 1);
    struct Row
    {
        const char* name;
        size_t tagAt; // which chunk's tag is damaged
        const char* said;
        std::vector<std::string> loaded;
    };
    // Offset 0 is the stream chunk's tag, without which nothing loads. Offset 72 is the second
    // asset's tag, so ONE still loads and TWO is skipped.
    const Row rows[] = {
        {"tokens/nostream",
         0,
         "\"tokens/nostream.rpk\" is damaged (its chunks are of no known kind); nothing loaded",
         {}},
        {"tokens/noasset",
         32 + 40,
         "\"tokens/noasset.rpk\" holds 1 chunk of no known kind; skipped",
         {"init ONE"}},
    };
    for (const Row& row : rows)
    {
        std::vector<u8> bundle = Container({Text("one.txt", "ONE"), Text("two.txt", "TWO")});
        // Changes only the last letter of the four-letter tag, byte 3 or byte 75. The chunk's size
        // stays valid, which is what lets the loader step over it.
        bundle[row.tagAt + 3] = 'X';
        disc.Write(std::string(row.name) + ".rpk", PackLiteral(bundle));
        text.events.clear();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(SlotLoad(slot->GetSlotId(), (std::string(row.name) + ".str").c_str(), nullptr, nullptr));
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_EQ(slot->GetState(), Slot::ssReady);
        EXPECT_EQ(text.events, row.loaded) << row.name;
        // Empties the slot so that the deinit of this row's asset cannot turn up among the events
        // of a later row.
        SlotUnload(slot->GetSlotId());
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    }
}

// A damaged bundle costs one calm line that says why in words: bytes that are
// no bundle at all get no budget report, and each unpacking failure is named.
TEST_F(SlotStreaming, ADamagedBundleSaysWhyInWords)
{
    Slot* slot = GroupSlot("SSGToken", eSST_NORMAL, 1);
    // The bytes come from a fixed formula, so the noise is the same on each run, and its first
    // byte is 0 where a packed bundle has 0x15.
    std::vector<u8> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<u8>((i * 2654435761u) >> 13);           // 00 BC ...: no bundle's magic
    // The header is valid and promises only 16 bytes, so the file gets past the header and budget
    // checks and fails in the unpacking itself.
    std::vector<u8> backwards = {0x15, 0xFB, 0, 0, 0, 16, 0x00, 0x05}; // a copy from before the start
    struct Row
    {
        const char* name;
        std::vector<u8> bytes;
        const char* said;
    };
    const Row rows[] = {
        {"tokens/noise", noise,
         "\"tokens/noise.rpk\" is damaged (it does not start with a packed bundle's header)"},
        {"tokens/back", backwards,
         "\"tokens/back.rpk\" is damaged (a copy reaches back before its first byte"},
    };
    for (const Row& row : rows)
    {
        disc.Write(std::string(row.name) + ".rpk", row.bytes);
        // Made anew for each row, as is the stderr capture, so a budget report can only come from
        // the row being tested.
        StreamTest::TraceCatcher trace;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(SlotLoad(slot->GetSlotId(), (std::string(row.name) + ".str").c_str(), nullptr, nullptr));
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_EQ(said.find("SLOT BUDGET"), std::string::npos) << said;
        EXPECT_FALSE(trace.Has("SLOT BUDGET"));
        EXPECT_EQ(slot->GetState(), Slot::ssReady);
    }
    EXPECT_TRUE(text.events.empty());
}

TEST_F(SlotStreaming, UnloadingReleasesGraphicsDataTwoSceneFramesLater)
{
    Slot* slot = GroupSlot("SSGToken");
    // One bundle with an asset for each handler, so the time of release can be compared within a
    // single unload.
    disc.Write("tokens/t.rpk", PackLiteral(Container({Text("pic.tga", "PIC"), Text("note.txt", "NOTE")})));
    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "tokens/t.str", nullptr, &cbs));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    ASSERT_EQ(picture.events, std::vector<std::string>{"init PIC"});
    // Drops the events of the load, so that the check at the end sees the unload's callbacks
    // alone.
    cbs.events.clear();

    SlotUnload(slot->GetSlotId());
    // An unload takes the highest priority as soon as it is requested, before any update.
    EXPECT_EQ(slot->GetDesiredFilePriority(), 0x7FFFFFFF);
    EXPECT_TRUE(slot->IsBusy());
    StreamTest::LoadUpdate();
    // Text is released by the very first update; only the picture has to wait for scene frames.
    EXPECT_EQ(text.events.back(), "deinit NOTE");
    for (int i = 0; i < 5; ++i)
    {
        StreamTest::LoadUpdate(); // no scene frame: the pictures stay
    }
    EXPECT_EQ(picture.events, std::vector<std::string>{"init PIC"});
    StreamTest::SceneFrame();
    StreamTest::LoadUpdate();
    StreamTest::LoadUpdate();
    // One scene frame is not enough, however many updates follow it.
    EXPECT_EQ(picture.events.size(), 1u);
    StreamTest::SceneFrame();
    StreamTest::LoadUpdate(); // the second phase is due
    StreamTest::LoadUpdate(); // and runs
    EXPECT_EQ(picture.events, (std::vector<std::string>{"init PIC", "deinit PIC"}));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    // An unload reports only the clearing. No load follows, so there is no start-load or loaded
    // event.
    EXPECT_EQ(cbs.events, (std::vector<std::string>{"start-clear 19", "cleared 19"}));
    EXPECT_TRUE(slot->IsEmpty());
}

TEST_F(SlotStreaming, RequestsForHeldPendingAndEmptySlots)
{
    Slot* slot = GroupSlot("SSGMission");
    AsyncStreamManager* queue = AsyncStreamManager::GetSingleton();
    disc.Write("missions/m.rpk", PackLiteral(Container({Text("m.txt", "M")})));
    int userA = 0, userB = 0;

    // Resetting an empty slot queues nothing and answers no request.
    EXPECT_EQ(slot->Reset(nullptr), 0);
    EXPECT_FALSE(queue->StreamsPending());

    // LoadFile takes no listener, unlike SlotLoad, so the callback is set on the slot itself.
    slot->SetLoadCallback(&cbs);
    const s32 first = slot->LoadFile(FileName("missions/m.str"), 10, &userA);
    // Same file, same user data: only the priority changes.
    const s32 second = slot->LoadFile(FileName("missions/m.str"), 20, &userA);
    // The repeated request gets a new id although the queue still holds one entry. No update runs
    // between these calls, so the queue shows just what the requests did to it.
    EXPECT_NE(second, first);
    EXPECT_EQ(queue->GetQueue()->GetActiveCount(), 1);
    EXPECT_EQ(queue->GetQueue()->GetFirst()->GetPriority(), 20);
    // Other user data: cancelled and queued again with it.
    slot->LoadFile(FileName("missions/m.str"), 20, &userB);
    ASSERT_EQ(queue->GetQueue()->GetActiveCount(), 1);
    EXPECT_EQ(queue->GetQueue()->GetFirst()->GetUserData(), &userB);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(slot->GetUserData(), &userB);
    cbs.events.clear();

    // The file is held: told again at once, nothing queued.
    slot->LoadFile(FileName("Missions\\M.str"), 5, &userA);
    // The held file is recognised despite the capitals and the backslash, since names are
    // normalised before they are compared. The callback below reports the normalised form.
    EXPECT_FALSE(queue->StreamsPending());
    EXPECT_EQ(cbs.events, std::vector<std::string>{"loaded 11 missions/m.str"});
    // The user data is replaced even though nothing was queued.
    EXPECT_EQ(slot->GetUserData(), &userA);

    // Resetting it queues an unload at the highest priority.
    EXPECT_NE(slot->Reset(nullptr), 0);
    ASSERT_TRUE(queue->StreamsPending());
    EXPECT_EQ(queue->GetQueue()->GetFirst()->GetPriority(), 0x7FFFFFFF);
    // A path hash of zero, that of an empty name, is how the queue entry stands for an unload.
    EXPECT_EQ(queue->GetQueue()->GetFirst()->GetPath().mHashCode, 0u);
    slot->SetLoadCallback(nullptr);

    // Emptied, it answers no request again, not the finished unload's.
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    ASSERT_TRUE(slot->IsEmpty());
    EXPECT_EQ(slot->Reset(nullptr), 0);
    // Loading an empty name asks for an empty slot, so on a slot that is already empty it behaves
    // like Reset and returns 0.
    EXPECT_EQ(slot->LoadFile(FileName(), 1, nullptr), 0);
    EXPECT_FALSE(queue->StreamsPending());
}

TEST_F(SlotStreaming, AFailureIsPassedOnAndThenReportedAsLoaded)
{
    class FailureRecorder final : public cStreamCBs
    {
    public:
        void OnStreamLoaded(StreamBufferId, void*, const char* name) override
        {
            events.push_back(std::string("loaded ") + name);
        }
        void OnSlotOperationFailed(StreamBufferId, void*, const char* name, StreamSlotError error) override
        {
            events.push_back(std::string("failed ") + name + " " + std::to_string(error));
        }
        std::vector<std::string> events;
    } listener;
    Slot* slot = GroupSlot("SSGHead");
    slot->SetLoadCallback(&listener);
    int user = 0;
    slot->LoadFile(FileName("heads/h.str"), 1, &user);
    ASSERT_TRUE(slot->IsBusy());
    // The failure is delivered by hand, straight to the slot, while the real request is still
    // queued. The order of the callbacks can then be checked without running an update.
    slot->OnSlotOperationFailed(slot->GetStreamBufferId(), &user, "heads/h.str", sseFileNotFound);
    EXPECT_EQ(slot->GetState(), Slot::ssReady);
    EXPECT_EQ(slot->GetCurrentFileName().mHashCode, FileName("heads/h.str").mHashCode);
    // The listener hears of the failure first and then gets the usual loaded call, so code that
    // only waits for loaded still goes on. The 1 is the value of sseFileNotFound.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"failed heads/h.str 1", "loaded heads/h.str"}));
    EXPECT_TRUE(slot->IsSlotAssociatedWithFile(FileName("heads/h.str")));
    // An empty hash must not match a slot that holds a file.
    EXPECT_FALSE(slot->IsSlotAssociatedWithFile(FileNameHash()));
    // The queued request still points at the local user variable and reports to the local
    // listener, so it has to finish here. The callback is cleared next because TearDown unloads
    // the slot after both are gone.
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    slot->SetLoadCallback(nullptr);
}

TEST_F(SlotStreaming, TwinSlotsBuffersAndGroupQueries)
{
    const Slot* global = GroupSlot("SSGGlobal");
    // Slot 4 has slot 5 as its localised twin. A sub type for which the group has no twin gives
    // -1.
    EXPECT_EQ(slots->GetSlotId(global->GetSlotId(), eSST_LOCALISED).mSlotIDValue, 5);
    EXPECT_EQ(slots->GetSlotId(global->GetSlotId(), eSST_SHADER).mSlotIDValue, -1);
    const Slot* token2 = GroupSlot("SSGToken", eSST_NORMAL, 2);
    const Slot* token2Localised = GroupSlot("SSGToken", eSST_LOCALISED, 2);
    // The twin keeps the position within the group, index 2 to index 2, and the lookup works in
    // both directions.
    EXPECT_EQ(slots->GetSlotId(token2->GetSlotId(), eSST_LOCALISED).mSlotIDValue,
              token2Localised->GetSlotId().mSlotIDValue);
    EXPECT_EQ(slots->GetSlotId(token2Localised->GetSlotId(), eSST_NORMAL).mSlotIDValue,
              token2->GetSlotId().mSlotIDValue);
    EXPECT_EQ(slots->GetSlotId(GroupSlot("SSGEvent")->GetSlotId(), eSST_LOCALISED).mSlotIDValue, -1);

    StreamBufferId buffer;
    buffer.mStreamIndex = 26;
    // Buffers and slots share their numbering, so buffer 26 belongs to slot 26, and the invalid
    // index -1 stays -1.
    EXPECT_EQ(slots->GetSlotId(buffer).mSlotIDValue, 26);
    buffer.mStreamIndex = -1;
    EXPECT_EQ(slots->GetSlotId(buffer).mSlotIDValue, -1);
    EXPECT_EQ(slots->GetSlotGroupSubType(nullptr), eSST_INVALID);
    EXPECT_EQ(slots->GetSlotGroupId(nullptr).mGroupID, 0u);

    // One block of buffers: the table's sizes, end to end.
    u64 total = 0;
    for (s32 i = 0; i < Stream::GetSingleton()->GetBufferNum(); ++i)
    {
        buffer.mStreamIndex = i;
        const StreamBuffer* b = Stream::GetSingleton()->GetBuffer(buffer);
        ASSERT_NE(b->mBuffer, nullptr);
        if (i > 0)
        {
            // The id variable is reused for the buffer before this one; b has already been
            // fetched, so it is not affected.
            buffer.mStreamIndex = i - 1;
            const StreamBuffer* previous = Stream::GetSingleton()->GetBuffer(buffer);
            // Each buffer starts exactly where the one before it ends, with neither gap nor
            // overlap.
            EXPECT_EQ(b->mBuffer, previous->mBuffer + previous->mAllocLength);
        }
        total += b->mAllocLength;
    }
    EXPECT_EQ(total, 37720064u);
    // Number 99 lies outside the slot table, so the unload must be ignored and the group lookup
    // must give null.
    SlotId outside;
    outside.mSlotIDValue = 99;
    SlotUnload(outside); // nothing happens
    EXPECT_EQ(slots->GetSlotGroup(outside), nullptr);
}

// The buffer whose unload a finish notification begins (once), and the
// buffers whose unloads finished.
StreamBufferId g_UnloadNext;
// The notification receives only the finished buffer's id, so the test shares its state with the
// function through these globals.
std::vector<s32> g_Finished;

// Records the finished buffer and, if another unload is waiting, starts it from inside the
// notification.
void BeginNextUnload(StreamBufferId finished)
{
    g_Finished.push_back(finished.mStreamIndex);
    if (g_UnloadNext.mStreamIndex < 0)
    {
        return;
    }
    const StreamBufferId next = g_UnloadNext;
    // Cleared before the unload begins, because this function is called again when that buffer
    // finishes and must not start it a second time.
    g_UnloadNext.mStreamIndex = -1;
    EXPECT_TRUE(Stream::GetSingleton()->PloskUnload(next));
}

TEST_F(SlotStreaming, ASettledLayerStillTakesRequestsAndUnloadsBegunBetweenOrDuringSteps)
{
    // Nothing to do: the steps still count frames and mark no change.
    StreamTest::LoadUpdate();
    // Taken after one idle step, so changes left over from setup are not counted. Two more steps
    // must add 2 to the frame count and leave the last change alone.
    const u32 frame = slots->GetFrameCount();
    const u32 change = slots->GetLastChange();
    StreamTest::LoadUpdate();
    StreamTest::LoadUpdate();
    EXPECT_EQ(slots->GetFrameCount(), frame + 2);
    EXPECT_EQ(slots->GetLastChange(), change);

    // Requests made between steps: the next step sees the busy slots.
    Slot* first = GroupSlot("SSGToken", eSST_NORMAL, 0);
    Slot* second = GroupSlot("SSGToken", eSST_NORMAL, 1);
    disc.Write("tokens/a.rpk", PackLiteral(Container({Text("a.txt", "A")})));
    disc.Write("tokens/b.rpk", PackLiteral(Container({Text("b.txt", "B")})));
    ASSERT_TRUE(SlotLoad(first->GetSlotId(), "tokens/a.str", nullptr, nullptr));
    ASSERT_TRUE(SlotLoad(second->GetSlotId(), "tokens/b.str", nullptr, nullptr));
    StreamTest::LoadUpdate();
    // A step that finds busy slots records its own frame number as the last change.
    EXPECT_EQ(slots->GetLastChange(), slots->GetFrameCount());
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    ASSERT_EQ(text.events, (std::vector<std::string>{"init A", "init B"}));
    EXPECT_EQ(first->GetState(), Slot::ssReady);
    EXPECT_EQ(second->GetState(), Slot::ssReady);

    // The second buffer's finish begins the first one's unload, in the pass
    // that has already visited the first buffer: it is still carried through.
    ASSERT_LT(first->GetStreamBufferId().mStreamIndex, second->GetStreamBufferId().mStreamIndex);
    // The list is global and keeps its content between tests, so it is emptied before the hook is
    // installed.
    g_Finished.clear();
    g_UnloadNext = first->GetStreamBufferId();
    Stream::GetSingleton()->mProcessStreamFinshUnloadNotifications = &BeginNextUnload;
    SlotUnload(second->GetSlotId());
    // Updates and scene frames alternate, so both unloads get the steps and the frames they may
    // need.
    for (int i = 0; i < 20; ++i)
    {
        StreamTest::LoadUpdate();
        StreamTest::SceneFrame();
    }
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // The hook must be gone before TearDown unloads the slots, or those unloads would call it too.
    Stream::GetSingleton()->mProcessStreamFinshUnloadNotifications = nullptr;
    EXPECT_EQ(g_Finished, (std::vector<s32>{second->GetStreamBufferId().mStreamIndex,
                                            first->GetStreamBufferId().mStreamIndex}));
    EXPECT_EQ(text.events, (std::vector<std::string>{"init A", "init B", "deinit B", "deinit A"}));
    EXPECT_EQ(Stream::GetSingleton()->GetUnloadState(first->GetStreamBufferId()), UNLOADSTATE_NULL);
}

TEST_F(SlotStreaming, TheBusyScanMarksTheGroupsItReachesAndSkipsAGroupsSizePastABusySlot)
{
    // Group a's second slot, then group b, which follows a in the table.
    Slot* a1 = GroupSlot("SSGToken", eSST_NORMAL, 1);
    sSlotGroup* a = a1->GetSlotGroupHandle();
    SlotId id;
    // A group's slots are consecutive, so its first index plus its size is the first slot of the
    // next group.
    id.mSlotIDValue = a->mFirstSlotIndx + a->mGroupSize;
    Slot* b0 = slots->GetSlotByID(id);
    ASSERT_NE(b0, nullptr);
    sSlotGroup* b = b0->GetSlotGroupHandle();
    ASSERT_GE(b->mGroupSize, 2);
    Slot* b1 = slots->GetSlotFromGroup(b, 1);
    disc.Write("tokens/a.rpk", PackLiteral(Container({Text("a.txt", "A")})));
    disc.Write("tokens/b.rpk", PackLiteral(Container({Text("b.txt", "B")})));
    // Runs exactly one update after the two requests, so a group marked by that scan carries the
    // current frame number. Waiting for idle here would move the frame count on and spoil the
    // comparison.
    const auto loadBoth = [&](Slot* first, Slot* second)
    {
        ASSERT_TRUE(SlotLoad(first->GetSlotId(), "tokens/a.str", nullptr, nullptr));
        ASSERT_TRUE(SlotLoad(second->GetSlotId(), "tokens/b.str", nullptr, nullptr));
        StreamTest::LoadUpdate();
    };

    // quirk: past a's busy second slot the scan moves on a's size, over b's first slot.
    loadBoth(a1, b0);
    EXPECT_TRUE(b0->IsBusy());
    EXPECT_EQ(a->mLastChange, slots->GetFrameCount());
    // Slot b0 is busy, yet its group is not marked. Group a starts at 19 and a1 is slot 20, so the
    // scan goes on at 20 plus a's size, which is b's second slot, past b0 at 19 plus that size.
    EXPECT_NE(b->mLastChange, slots->GetFrameCount());
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    EXPECT_FALSE(a1->IsBusy());
    EXPECT_FALSE(b0->IsBusy());

    // b's second slot lies where the scan goes on: both groups are marked.
    SlotUnload(a1->GetSlotId());
    SlotUnload(b0->GetSlotId());
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // Works only because a1 was emptied first: had it still held tokens/a.str, the request would
    // be answered at once and the slot would not turn busy.
    loadBoth(a1, b1);
    EXPECT_EQ(a->mLastChange, slots->GetFrameCount());
    EXPECT_EQ(b->mLastChange, slots->GetFrameCount());
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    // With both loads finished, a further step must leave the last change where it is.
    const u32 change = slots->GetLastChange();
    StreamTest::LoadUpdate();
    EXPECT_EQ(slots->GetLastChange(), change) << "settled again";
}

} // namespace

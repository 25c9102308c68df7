/*
 * These tests build bundles in memory and run them through the load walk and the unload walk,
 * recording what each hands over. ParseData checks a bundle and either hands its assets over at
 * once or lists them for later ProcessAssets calls. The load walk turns the bundle's offsets into
 * console addresses in place, so the unload walk must be given the same buffer afterwards. Other
 * tests damage single fields and expect a given parse error, and the later ones connect the shared
 * reader to the global asset manager and check its handlers' calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Trace.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskStreamReader.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/streaming/BundleWriter.h"

namespace
{

using BundleWrite::Group;
using BundleWrite::MakeAsset;

// One handed-over asset. The names are copied, but data and extra point into the bundle and are
// good only while it exists.
struct Seen
{
    std::string group;
    std::string file;
    const void* data;
    u32 size;
    const void* extra;
};

// Records what the walk hands over, optionally moving the stepped clock.
template <class Base> class Recorder final : public Base
{
public:
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override
    {
        // A missing group header and a missing type name both read as "(none)", since a string
        // cannot be made from a null pointer.
        mSeen.push_back(Seen{group && group->mTypename ? group->mTypename : "(none)", resource->mFilename,
                             resource->mpData, resource->mDataSize, resource->mExtraDataPtr});
        if (mAdvanceMs != 0)
        {
            // The clock moves during the hand-over itself, so each asset appears to cost
            // mAdvanceMs of the budget.
            OSAdvanceClock(OSMillisecondsToTicks(mAdvanceMs));
        }
    }
    std::vector<Seen> mSeen;
    // Zero leaves the clock alone. A test that sets it also puts a SteppedClock in place.
    int mAdvanceMs = 0;
};

// The bundle most tests share: five assets in two groups, with sizes 40, 3, 9, 17 and 5. Many
// expectations below spell out these names, sizes and their order, and the damage table relies on
// the layout, so a change here reaches all of them.
std::vector<Group> TwoGroups()
{
    Group a{"Textures", 32, {MakeAsset("Wall", "TGA", 40, 1), MakeAsset("Floor", "TGA", 3, 2)}};
    // Floor alone gets extra data, so that a null and a set extra pointer can both be checked.
    a.assets[1].extra = true;
    Group b{"Strings",
            16,
            {MakeAsset("Game/Strings", "HAL", 9, 3), MakeAsset("Hero", "JX3", 17, 4),
             MakeAsset("Fire", "LEF", 5, 5)}};
    return {a, b};
}

std::vector<std::string> Files(const std::vector<Seen>& seen)
{
    std::vector<std::string> out;
    for (const Seen& s : seen)
        out.push_back(s.file);
    return out;
}

TEST(BundleReader, LoadingFixesTheHeadersUpAndListsEveryAssetInPlace)
{
    SteppedClock stepped; // the hand-over budget below is never reached
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(TwoGroups()));
    auto reader = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
    // With true as the last argument the assets are only listed. The reader stays busy until
    // ProcessAssets has handed them all over.
    ASSERT_TRUE(reader->ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_TRUE(reader->IsBusy());
    EXPECT_EQ(reader->mAssetList.assetCount, 5);
    unsigned long processed = 0;
    // The second argument picks the direction: true goes from the front of the list, false from
    // its end. The result is true once nothing is left.
    EXPECT_TRUE(reader->ProcessAssets(3, true, &processed));
    EXPECT_EQ(processed, 5u);
    EXPECT_FALSE(reader->IsBusy());
    ASSERT_EQ(reader->mSeen.size(), 5u);
    EXPECT_EQ(Files(reader->mSeen), (std::vector<std::string>{"Wall.TGA", "Floor.TGA", "Game/Strings.HAL",
                                                              "Hero.JX3", "Fire.LEF"}));
    EXPECT_EQ(reader->mSeen[0].group, "Textures");
    EXPECT_EQ(reader->mSeen[4].group, "Strings");
    for (const Seen& s : reader->mSeen)
    {
        // The whole range of each asset must lie inside the bundle, which shows that the data was
        // not copied out.
        const u8* d = static_cast<const u8*>(s.data);
        ASSERT_TRUE(d >= bundle.data() && d + s.size <= bundle.data() + bundle.size())
            << "used where it lies";
    }
    EXPECT_EQ(reader->mSeen[0].size, 40u);
    EXPECT_EQ(*static_cast<const u8*>(reader->mSeen[3].data), 4);
    EXPECT_EQ(reader->mSeen[0].extra, nullptr) << "an extra-data offset of 0 stays null";
    EXPECT_EQ(reader->mSeen[1].extra, reader->mSeen[1].data);

    // The fields now hold the console addresses of their targets.
    const u8* wallHeader = bundle.data() + 8 + 8 + 16 + 8;
    // The header starts at 8 + 8 + 16 + 8 = 40: the STRM and AGRP chunk headers, the whole GHDR
    // chunk and the ASET chunk header. Its data field is at +16 and its extra field at +28.
    EXPECT_EQ(Bytes::LoadBE32(wallHeader + 16), OSHostToConsole(reader->mSeen[0].data));
    // An absent extra field must stay 0. Adding the bundle's address to it would make it look
    // present.
    EXPECT_EQ(Bytes::LoadBE32(wallHeader + 28), 0u);

    // The unload walk reads the fixed-up bundle: groups last first, assets in order.
    auto unload = std::make_unique<Recorder<OOPChunkedStreamReaderBaseNoFixUp>>();
    ASSERT_TRUE(unload->ParseData(bundle.data(), int(bundle.size()), true));
    // The count of processed assets is optional, so null is accepted here.
    EXPECT_TRUE(unload->ProcessAssets(3, true, nullptr));
    EXPECT_EQ(Files(unload->mSeen), (std::vector<std::string>{"Game/Strings.HAL", "Hero.JX3", "Fire.LEF",
                                                              "Wall.TGA", "Floor.TGA"}));
    EXPECT_EQ(unload->mSeen[3].data, reader->mSeen[0].data);

    // Fixing up twice would read addresses as offsets: refused.
    EXPECT_FALSE(reader->ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_EQ(reader->GetError(), StreamReaderPro::peBadOffset);
}

TEST(BundleReader, HandOverIsBoundedByTheMillisecondBudgetButAlwaysMovesOn)
{
    // Held by pointer so that it can end at the reset below, before the part that has no budget.
    auto stepped = std::make_unique<SteppedClock>();
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(TwoGroups()));
    auto reader = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
    reader->mAdvanceMs = 1;
    ASSERT_TRUE(reader->ParseData(bundle.data(), int(bundle.size()), true));
    unsigned long processed = 0;
    EXPECT_FALSE(reader->ProcessAssets(0, false, &processed));
    EXPECT_EQ(processed, 1u) << "a budget of 0 ms still hands over one asset";
    // Each asset costs 1 ms. After the first the budget of 1 is used up but not exceeded, so a
    // second goes out before the call stops.
    EXPECT_FALSE(reader->ProcessAssets(1, false, &processed));
    EXPECT_EQ(processed, 2u);
    // Two of the five are left (1 + 2 + 2), and they fit in 5 ms, so this call reports the end.
    EXPECT_TRUE(reader->ProcessAssets(5, false, &processed));
    EXPECT_EQ(processed, 2u);
    EXPECT_EQ(Files(reader->mSeen).front(), "Fire.LEF") << "backwards from the end of the list";
    EXPECT_TRUE(reader->ProcessAssets(5, true, &processed)) << "idle: nothing to do";
    // The count is written even when there was nothing to do, so the earlier 2 does not linger.
    EXPECT_EQ(processed, 0u);
    stepped.reset();

    // Without a list the assets are handed over before ParseData returns.
    BundleWrite::ConsoleBytes again(BundleWrite::Write(TwoGroups()));
    auto direct = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
    ASSERT_TRUE(direct->ParseData(again.data(), int(again.size()), false));
    EXPECT_EQ(direct->mSeen.size(), 5u);
    EXPECT_FALSE(direct->IsBusy());
}

// One way to spoil the TwoGroups bundle and the error it must lead to.
struct Damage
{
    const char* what;
    // Takes the vector itself and not just its bytes, because one of the changes makes the bundle
    // longer.
    void (*apply)(std::vector<u8>& b);
    StreamReaderPro::eParseError error;
};

// Offsets into the TwoGroups bundle: STRM 0, AGRP 8, GHDR 16, first ASET 32.
const Damage kDamages[] = {
    {"chunk size 0", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 4, 0); },
     StreamReaderPro::peBadChunkSize},
    {"chunk size 7", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 20, 7); },
     StreamReaderPro::peBadChunkSize},
    {"child past parent",
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 12, Bytes::LoadBE32(b.data() + 4)); },
     StreamReaderPro::peBadChunkSize},
    {"outer past bundle", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 4, u32(b.size() + 4)); },
     StreamReaderPro::peBadChunkSize},
    {"trailing bytes",
     [](std::vector<u8>& b) {
         // The outer chunk keeps its old size, so these four bytes lie after it and belong to no
         // chunk.
         b.insert(b.end(), {0, 0, 0, 0});
     },
     StreamReaderPro::peBadChunkSize},
    {"data offset outside", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 40 + 16, u32(b.size())); },
     StreamReaderPro::peBadOffset},
    {"data size past end", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 40 + 20, u32(b.size())); },
     StreamReaderPro::peBadOffset},
    {"name not terminated",
     [](std::vector<u8>& b)
     {
         // The name now starts at the bundle's last byte, which is then made a letter, so no
         // terminator follows before the end.
         Bytes::StoreBE32(b.data() + 40 + 24, u32(b.size() - 1));
         b.back() = 'x';
     },
     StreamReaderPro::peBadOffset},
    {"extra outside", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 40 + 28, 0xFFFFFFF0u); },
     StreamReaderPro::peBadOffset},
    {"type name outside", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 28, 0x7FFFFFFFu); },
     StreamReaderPro::peBadOffset},
    {"short resource header", [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 36, 8 + 28); },
     StreamReaderPro::peBadChunkSize},
};

class BundleDamage : public testing::TestWithParam<Damage>
{
};

// Runs each damage with and without the list, since the walk must refuse the bundle either way.
TEST_P(BundleDamage, RejectsTheBundleAndListsNothing)
{
    std::vector<u8> raw = BundleWrite::Write(TwoGroups());
    GetParam().apply(raw);
    for (bool list : {true, false})
    {
        // A new copy for each pass, because a load walk writes into the bytes it is given.
        BundleWrite::ConsoleBytes copy(raw);
        auto reader = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
        EXPECT_FALSE(reader->ParseData(copy.data(), int(copy.size()), list));
        EXPECT_EQ(reader->GetError(), GetParam().error);
        EXPECT_FALSE(reader->IsBusy());
        auto unload = std::make_unique<Recorder<OOPChunkedStreamReaderBaseNoFixUp>>();
        // The unload walk gets the same bytes the load walk has just refused and must refuse them
        // too.
        EXPECT_FALSE(unload->ParseData(copy.data(), int(copy.size()), true));
    }
}

// Each row of the table becomes a test of its own, numbered from 0 in the table's order.
INSTANTIATE_TEST_SUITE_P(Damages, BundleDamage, testing::ValuesIn(kDamages));

TEST(BundleReader, UnknownChunksAreTracedAndSkippedAndAMissingGroupHeaderGivesNull)
{
    std::vector<u8> raw = BundleWrite::Write(TwoGroups());
    // Only the four magic bytes change. The chunk's size stays valid, so the walk can step over it
    // to the next one.
    std::memcpy(raw.data() + 16, "GHDX", 4); // the first group header becomes unknown
    BundleWrite::ConsoleBytes bundle(raw);
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kStreams);
    // A lambda that captures nothing can serve as the sink function, so the vector travels through
    // the context pointer.
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    auto reader = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
    EXPECT_TRUE(reader->ParseData(bundle.data(), int(bundle.size()), false));
    // The sink writes to a local vector, so it has to be taken away before that vector goes.
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Unrecognised chunk found during Plosk parse!");
    ASSERT_EQ(reader->mSeen.size(), 5u);
    // The assets of the group without a header still arrive, with a null group. Those of the
    // second group, from index 2 on, get their own header.
    EXPECT_EQ(reader->mSeen[0].group, "(none)");
    EXPECT_EQ(reader->mSeen[2].group, "Strings");
}

TEST(BundleReader, MoreAssetsThanTheListHoldsRejectTheBundle)
{
    Group g{"Many", 4, {}};
    // One asset more than the list holds. The names differ, so the limit on the count is what
    // refuses the bundle.
    for (u32 i = 0; i < OOPChunkedStreamReaderBase::kMaxAssets + 1; ++i)
        g.assets.push_back(MakeAsset("A" + std::to_string(i), "BNK", 1, 0));
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write({g}));
    auto reader = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
    EXPECT_FALSE(reader->ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_EQ(reader->GetError(), StreamReaderPro::peTooManyAssets);
    // Refusing the bundle must not hand over the assets that did fit.
    EXPECT_TRUE(reader->mSeen.empty());

    // An ordinary stack array instead of ConsoleBytes is refused as a bundle altogether. Its error
    // also replaces the one left by the previous parse.
    u8 host[64] = {};
    EXPECT_FALSE(reader->ParseData(host, sizeof host, true));
    EXPECT_EQ(reader->GetError(), StreamReaderPro::peBadBundle);
}

// Chunks nested inside each other, depth levels of the given kinds around one
// asset bundle's worth of padding: what a damaged bundle can hold in a few
// bytes a level.
std::vector<u8> Nested(u32 depth, const char* outer, const char* inner)
{
    // Each level costs one 8-byte chunk header, and a final PADD chunk of 8 bytes closes the nest:
    // depth 2 makes 24 bytes.
    std::vector<u8> b(std::size_t(depth) * 8 + 8);
    for (u32 i = 0; i <= depth; ++i)
    {
        std::memcpy(b.data() + 8 * i, i == depth ? "PADD" : i == 0 ? outer : inner, 4);
        // A chunk's size counts its own header and reaches to the end of the buffer, so at depth 2
        // the sizes are 24, 16 and 8.
        Bytes::StoreBE32(b.data() + 8 * i + 4, u32(b.size() - 8 * i));
    }
    return b;
}

TEST(BundleReader, ChunksNestedTooDeepRejectTheBundleInBothWalks)
{
    // Real bundles nest two containers (a stream, its groups); a damaged one
    // can nest as many as its size allows, and each level is a walk inside
    // the one before.
    for (u32 depth : {StreamReaderPro::kMaxNesting, StreamReaderPro::kMaxNesting + 1, 200000u})
    {
        // Both container kinds must count towards the depth, whichever one is repeated inside the
        // outer stream.
        for (const char* inner : {"STRM", "AGRP"})
        {
            SCOPED_TRACE(testing::Message() << depth << " " << inner);
            BundleWrite::ConsoleBytes bundle(Nested(depth, "STRM", inner));
            // The limit itself is still allowed and one more is not. The deepest case, 200,000
            // levels, takes only 1,600,008 bytes.
            const bool fits = depth <= StreamReaderPro::kMaxNesting;
            auto load = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
            EXPECT_EQ(load->ParseData(bundle.data(), int(bundle.size()), true), fits);
            EXPECT_EQ(load->GetError(), fits ? StreamReaderPro::peNone : StreamReaderPro::peTooDeep);
            auto unload = std::make_unique<Recorder<OOPChunkedStreamReaderBaseNoFixUp>>();
            EXPECT_EQ(unload->ParseData(bundle.data(), int(bundle.size()), true), fits);
            EXPECT_EQ(unload->GetError(), fits ? StreamReaderPro::peNone : StreamReaderPro::peTooDeep);
        }
    }
}

TEST(BundleReader, ABundleLoadsOnlyWhenItsUnloadWalkCanTakeEveryAssetOut)
{
    // The unload walk lists a stream's chunks to visit them last first; the
    // load walk must refuse a stream with more than that list holds, or its
    // assets would stay registered over a buffer that is reused.
    for (u32 padding : {StreamReaderPro::kMaxBackwardChunks - 2, StreamReaderPro::kMaxBackwardChunks - 1})
    {
        SCOPED_TRACE(padding);
        std::vector<u8> raw = BundleWrite::Write(TwoGroups()); // a stream of two groups
        for (u32 i = 0; i < padding; ++i)
        {
            // The smallest valid chunk: a header whose size of 8 covers just itself.
            const u8 padd[8] = {'P', 'A', 'D', 'D', 0, 0, 0, 8};
            raw.insert(raw.end(), padd, padd + 8);
        }
        // The outer stream must grow to cover the added chunks. Otherwise they would be trailing
        // bytes, and the bundle would be refused for a different reason.
        Bytes::StoreBE32(raw.data() + 4, u32(raw.size()));
        BundleWrite::ConsoleBytes bundle(raw);
        // The two groups count as well: kMaxBackwardChunks - 2 paddings fill the list exactly, and
        // one more goes over it.
        const bool fits = padding + 2 <= StreamReaderPro::kMaxBackwardChunks;
        auto load = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
        ASSERT_EQ(load->ParseData(bundle.data(), int(bundle.size()), false), fits);
        if (!fits)
        {
            EXPECT_EQ(load->GetError(), StreamReaderPro::peTooManyChunks);
            continue;
        }
        auto unload = std::make_unique<Recorder<OOPChunkedStreamReaderBaseNoFixUp>>();
        EXPECT_TRUE(unload->ParseData(bundle.data(), int(bundle.size()), false));
        // Whatever the load walk handed over, the unload walk must hand over as well.
        EXPECT_EQ(unload->mSeen.size(), load->mSeen.size());
    }
}

TEST(BundleReader, WriterMadeBundlesWithEmptyAssetsLoadAndUnload)
{
    // The writer gives an empty asset an empty data chunk: its bytes start
    // where the next chunk does, or just past the bundle's end.
    struct Case
    {
        const char* what;
        std::vector<Group> groups;
    };
    const Case cases[] = {
        {"an empty asset before another",
         {Group{"Banks", 16, {MakeAsset("E", "BNK", 0, 0), MakeAsset("A", "BNK", 40, 1)}}}},
        {"an empty asset ending a group before another",
         {Group{"Banks", 16, {MakeAsset("A", "BNK", 40, 1), MakeAsset("E", "BNK", 0, 0)}},
          Group{"Maps", 4, {MakeAsset("B", "MAP", 5, 2)}}}},
        {"an empty asset ending the bundle",
         {Group{"Banks", 16, {MakeAsset("A", "BNK", 40, 1), MakeAsset("E", "BNK", 0, 0)}}}},
        {"only an empty asset", {Group{"Banks", 16, {MakeAsset("E", "BNK", 0, 0)}}}},
    };
    // The two walks visit groups in opposite orders, so the entries are sorted before they are
    // compared. The size is included to show that an empty asset keeps its 0.
    auto sized = [](const std::vector<Seen>& seen)
    {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            out.push_back(s.file + " " + std::to_string(s.size));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BundleWrite::ConsoleBytes bundle(BundleWrite::Write(c.groups));
        auto load = std::make_unique<Recorder<OOPChunkedStreamReaderBase>>();
        EXPECT_TRUE(load->ParseData(bundle.data(), int(bundle.size()), false));
        // This reads the buffer the load walk has just rewritten, so the two walks cannot change
        // places.
        auto unload = std::make_unique<Recorder<OOPChunkedStreamReaderBaseNoFixUp>>();
        EXPECT_TRUE(unload->ParseData(bundle.data(), int(bundle.size()), false));
        // The expected list comes from the assets given to the writer, so a new case needs no list
        // of its own.
        std::vector<std::string> written;
        for (const Group& g : c.groups)
            for (const BundleWrite::Asset& a : g.assets)
                written.push_back(a.name + " " + std::to_string(a.data.size()));
        std::sort(written.begin(), written.end());
        EXPECT_EQ(sized(load->mSeen), written);
        EXPECT_EQ(sized(unload->mSeen), written);
    }
}

// Counts the handler calls of one extension in order.
class CallLog final : public cPloskAssetHandler
{
public:
    explicit CallLog(std::vector<std::string>* log) : mLog(log) {}
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Relocate(void*, u32 size, const cPloskFileIdentifier* f) override
    {
        return Note("Relocate", f, size);
    }
    bool Init(void*, u32 size, const cPloskFileIdentifier* f) override { return Note("Init", f, size); }
    bool DeInit(void*, u32 size, const cPloskFileIdentifier* f) override { return Note("DeInit", f, size); }
    bool Delocate(void*, u32 size, const cPloskFileIdentifier* f) override
    {
        return Note("Delocate", f, size);
    }

private:
    bool Note(const char* what, const cPloskFileIdentifier* f, u32 size)
    {
        // The short name keeps the slash before it: "Game/Strings.HAL" is logged as
        // "/Strings.HAL", while "Wall.TGA" has no directory and stays whole.
        mLog->push_back(std::string(what) + " " + f->GetpShortFileName() + " " + std::to_string(size));
        return true;
    }
    std::vector<std::string>* mLog;
};

TEST(BundleReader, BundlesLoadIntoTheAssetManagerAndUnloadInTwoPhases)
{
    SteppedClock stepped; // the hand-over budget below is never reached
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
    std::vector<std::string> log;
    // One handler for each extension, all writing to the same log, so the order between types
    // shows too.
    CallLog tga(&log), hal(&log), jx3(&log), lef(&log);
    gPloskAssetManager.AssetHandlerAdd(&tga, "TGA");
    gPloskAssetManager.AssetHandlerAdd(&hal, "HAL");
    gPloskAssetManager.AssetHandlerAdd(&jx3, "JX3");
    gPloskAssetManager.AssetHandlerAdd(&lef, "LEF");

    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(TwoGroups()));
    // This shared reader passes its assets to the global asset manager, which then calls the
    // handlers.
    ASSERT_TRUE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_TRUE(VOQ::reader.ProcessAssets(3, true, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Relocate Wall.TGA 40", "Init Wall.TGA 40", "Relocate Floor.TGA 3", "Init Floor.TGA 3",
                       "Relocate /Strings.HAL 9", "Init /Strings.HAL 9", "Relocate Hero.JX3 17",
                       "Init Hero.JX3 17", "Relocate Fire.LEF 5", "Init Fire.LEF 5"}));
    EXPECT_EQ(gPloskAssetList.mCount, 5u);

    log.clear();
    // Phase 0 takes out only the HAL asset and leaves the other four loaded.
    auto phase0 = std::make_unique<PloskStreamUnloader>(0);
    ASSERT_TRUE(phase0->ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_TRUE(phase0->ProcessAssets(3, true, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"DeInit /Strings.HAL 0", "Delocate /Strings.HAL 0"}));

    log.clear();
    auto phase1 = std::make_unique<PloskStreamUnloader>(1);
    // The same buffer is walked again, so phase 0 must have left its headers readable.
    ASSERT_TRUE(phase1->ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_TRUE(phase1->ProcessAssets(3, true, nullptr));
    // Phase 1 takes the rest in the unload walk's order: the last group first without its HAL
    // asset, then the textures.
    EXPECT_EQ(log,
              (std::vector<std::string>{"DeInit Hero.JX3 0", "Delocate Hero.JX3 0", "DeInit Fire.LEF 0",
                                        "Delocate Fire.LEF 0", "DeInit Wall.TGA 0", "Delocate Wall.TGA 0",
                                        "DeInit Floor.TGA 0", "Delocate Floor.TGA 0"}));
    EXPECT_EQ(gPloskAssetList.mCount, 0u);

    // The filtered parser picks one extension.
    std::vector<u32> sizes;
    // The parser's callback is a lambda that cannot capture, so it reaches the local vector
    // through this static pointer, which must be set before the parse.
    static std::vector<u32>* s_Sizes;
    s_Sizes = &sizes;
    auto filter = std::make_unique<PloskStreamFilteredParser>(cPloskFileIdentifier::HashExtension("TGA"),
                                                              [](void*, u32 size, const ResourceHeader*)
                                                              { s_Sizes->push_back(size); });
    ASSERT_TRUE(filter->ParseData(bundle.data(), int(bundle.size()), false));
    // Wall and Floor are the two TGA assets. The other three are passed over.
    EXPECT_EQ(sizes, (std::vector<u32>{40, 3}));
    // The handlers are locals of this test and the manager is global, so it must forget them
    // before they are destroyed.
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
}

// An asset of a type that no handler takes and that is not its group's (its
// type hash damaged) is said once as it loads, its name escaped, and stays as
// plain data. A type its group names, or one a handler takes, is not news.
TEST(BundleReader, AnAssetOfAnUnknownTypeIsSaidOnceAndKeptAsPlainData)
{
    SteppedClock stepped;
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
    std::vector<std::string> log;
    CallLog tga(&log);
    gPloskAssetManager.AssetHandlerAdd(&tga, "TGA");
    // Wall has both a handler and its group's type. Sky has neither, and its name holds an escape
    // byte that must not reach the output as it is.
    Group textures{"TGA", 16, {MakeAsset("Wall", "TGA", 4, 1), MakeAsset("Sky\x1b[2J", "TGX", 4, 2)}};
    // Floor's type is not its group's, but a handler takes it, so nothing is said.
    Group mixed{"Things", 16, {MakeAsset("Floor", "TGA", 4, 3)}};
    // NAV_DATA has no handler, but the group names that type, so this one passes quietly too.
    Group plain{"NAV_DATA", 16, {MakeAsset("Paths", "NAV_DATA", 4, 4)}};
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write({textures, mixed, plain}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), true));
    EXPECT_TRUE(VOQ::reader.ProcessAssets(3, true, nullptr));
    char expected[160];
    // The type hash is computed here instead of being written out. The name's escape byte must
    // appear as the four printable characters \x1B.
    std::snprintf(
        expected, sizeof expected,
        "streams: asset \"Sky\\x1B[2J.TGX\" is of an unknown type (0x%08X, not its group's \"TGA\"); it is "
        "kept as plain data\n",
        cPloskFileIdentifier::HashExtension("TGX"));
    // An exact comparison also proves that the other three assets caused no message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(log, (std::vector<std::string>{"Relocate Wall.TGA 4", "Init Wall.TGA 4", "Relocate Floor.TGA 4",
                                             "Init Floor.TGA 4"}));
    cPloskFileIdentifier sky;
    sky.SetFileName("Sky\x1b[2J", "TGX");
    const cPloskAsset* kept = gPloskAssetManager.Find(sky);
    // The asset is registered and loaded although no handler took it, so it can still be found by
    // name.
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsLoaded());
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
}

// Works on its bytes in place, as relocating handlers do.
class Scribbler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        // Whatever shares these bytes is lost after a load, so a name or header inside them could
        // no longer be read by the unload walk.
        std::memset(data, 'x', size);
        return true;
    }
};

// The offset of the first chunk with this magic in a bundle.
u32 FindChunk(const std::vector<u8>& b, const char* magic)
{
    // Looks at every fourth byte, so it finds magics at multiples of four. The bound keeps the
    // four-byte comparison inside the bundle.
    for (u32 at = 0; at + 4 <= b.size(); at += 4)
        if (std::memcmp(b.data() + at, magic, 4) == 0)
            return at;
    // Marks the test as failed and carries on with offset 0, so a missing chunk does not pass
    // unnoticed.
    ADD_FAILURE() << magic;
    return 0;
}

TEST(BundleReader, AssetBytesMustLieInADataChunkSoTheUnloadWalkReadsWhatTheLoadWalkRead)
{
    SteppedClock stepped; // the hand-over budget below is never reached
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
    Scribbler scribbler;
    gPloskAssetManager.AssetHandlerAdd(&scribbler, "BNK");
    const std::vector<u8> good = BundleWrite::Write({Group{"Banks", 16, {MakeAsset("Bank", "BNK", 40, 1)}}});
    // Skips the 8-byte chunk header, so the field offsets used below count from the resource
    // header itself.
    const u32 header = FindChunk(good, "ASET") + 8;
    const u32 strs = FindChunk(good, "STRS");
    const u32 data = FindChunk(good, "DATA");
    const u32 group = FindChunk(good, "GHDR") + 8;
    struct Case
    {
        const char* what;
        u32 offset;
        u32 size;
        bool loads;
        u32 nameAt = 0; // where the asset's name ("Bank.BNK") is moved, 0 to keep it
        u32 typeAt = 0; // the same for the group's type name ("Banks")
    };
    // "Bank.BNK" takes 9 bytes with its terminator. Moved to data + 8 it ends at data + 16, so
    // bytes starting at data + 17 are free of it, while bytes starting at data + 16 overlap the
    // terminator. Both ranges end at 48, the end of the chunk: 17 + 31 and 16 + 32.
    const Case cases[] = {
        {"in its data chunk", data + 8, 40, true},
        {"no bytes at its data chunk's start", data + 8, 0, true},
        {"over the names", strs + 8, Bytes::LoadBE32(good.data() + strs + 4) - 8, false},
        {"over its own header", header, 32, false},
        {"from its data chunk's header on", data, 48, false},
        {"past its data chunk", data + 8, 41, false},
        {"no bytes outside a data chunk", strs, 0, false},
        {"its name just before its bytes", data + 17, 31, true, data + 8},
        {"its name in its bytes", data + 8, 40, false, data + 8 + 20},
        {"its name's terminator on its first byte", data + 16, 32, false, data + 8},
        {"its group's type name in its bytes", data + 8, 40, false, 0, data + 8 + 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the undamaged bundle, so changes do not add up.
        std::vector<u8> raw = good;
        Bytes::StoreBE32(raw.data() + header + 16, c.offset);
        Bytes::StoreBE32(raw.data() + header + 20, c.size);
        // The same move is done for two fields: the asset's name at +24 of its header and the
        // group's type name at +4 of the group header.
        for (auto [field, at] : {std::pair{header + 24, c.nameAt}, std::pair{group + 4, c.typeAt}})
        {
            if (at != 0)
            {
                // The text is read from the untouched bundle, where the field still holds the
                // original offset.
                const char* text =
                    reinterpret_cast<const char*>(good.data() + Bytes::LoadBE32(good.data() + field));
                // The terminator is copied along, since one case depends on exactly where it
                // lands.
                std::memcpy(raw.data() + at, text, std::strlen(text) + 1);
                Bytes::StoreBE32(raw.data() + field, at);
            }
        }
        BundleWrite::ConsoleBytes bundle(raw);
        const bool loaded = VOQ::reader.ParseData(bundle.data(), int(bundle.size()), true);
        EXPECT_EQ(loaded, c.loads);
        if (!loaded)
        {
            EXPECT_EQ(VOQ::reader.GetError(), StreamReaderPro::peBadOffset);
            continue;
        }
        EXPECT_TRUE(VOQ::reader.ProcessAssets(3, true, nullptr));
        EXPECT_EQ(gPloskAssetList.mCount, 1u);
        // The handler has overwritten the asset's bytes by now. Both unload phases are run, and
        // together they must still find the asset and take it out.
        for (u32 phase : {0u, 1u})
        {
            auto unload = std::make_unique<PloskStreamUnloader>(phase);
            EXPECT_TRUE(unload->ParseData(bundle.data(), int(bundle.size()), false));
        }
        EXPECT_EQ(gPloskAssetList.mCount, 0u);
    }

    // Two assets over the same bytes: each handler would rewrite the other's.
    std::vector<u8> shared = BundleWrite::Write(
        {Group{"Banks", 16, {MakeAsset("A", "BNK", 40, 1), MakeAsset("B", "BNK", 40, 2)}}});
    // The second resource header follows 40 bytes after the first: the first header's 32 bytes and
    // the next chunk's own 8.
    const u32 second = FindChunk(shared, "ASET") + 8 + 40;
    // The first and the last of A's 40 bytes, so that an overlap of a single byte at either end is
    // caught.
    for (u32 from : {0u, 39u})
    {
        SCOPED_TRACE(from);
        // B's offset is worked out from A's, which stays unchanged in shared, so the second pass
        // does not build on the first.
        Bytes::StoreBE32(shared.data() + second + 16,
                         Bytes::LoadBE32(shared.data() + second - 40 + 16) + from);
        Bytes::StoreBE32(shared.data() + second + 20, 1);
        BundleWrite::ConsoleBytes bundle(shared);
        EXPECT_FALSE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), true));
        EXPECT_EQ(VOQ::reader.GetError(), StreamReaderPro::peBadOffset);
    }
    gPloskAssetManager.Init(nullptr);
    gPloskAssetList.Init();
}

} // namespace

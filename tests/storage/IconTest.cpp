/*
 * Registers icon buffers under their file names, through the asset manager or directly, and checks
 * what lookups and the banner description built from them give back. An entry points at the
 * caller's own bytes, is found by exact name and is dropped by data address, so a buffer has to
 * stay in place while it is registered. SetUpPictures then looks for the frames and the banner
 * among the entries. Each test declares its heap before the registry that uses it, so the heap is
 * destroyed last.
 */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/ICOAssetHandler.h"
#include "storage/Icon.h"
#include "storage/lib/cmn/VrelmcIface.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/storage/StorageHeap.h"

namespace
{

using KESTRA::MEMCARD::Icon;
using KESTRA::MEMCARD::SIconData;

// Loads bytes as an "ICO" asset of that file name through the asset manager.
void Load(std::vector<u8>& bytes, const char* name)
{
    cPloskFileIdentifier id;
    id.SetFileName(name, "ICO");
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(bytes.data(), static_cast<u32>(bytes.size()), &id)) << name;
}

// Takes the same buffer Load was given, because the entry is dropped by its data address; the size
// passed is 0.
void Unload(std::vector<u8>& bytes, const char* name)
{
    cPloskFileIdentifier id;
    id.SetFileName(name, "ICO");
    gPloskAssetManager.AssetUnLoad(bytes.data(), 0, &id);
}

TEST(Icon, AssetsRegisterUnderTheirNameAfterTheLastBackslash)
{
    StorageHeap heap;
    {
        // The inner block ends the registry first, so the heap can then be checked for blocks left
        // over and the singleton for null.
        Icon icons(&heap);
        struct Row
        {
            const char* path;
            const char* registered;
        } rows[] = {
            {"data\\save\\icon1.ico", "icon1.ico"},
            {"banner.ico", "banner.ico"},
            // quirk: a forward slash is no separator, so the frame is not found
            // by its name.
            {"data/save/icon2.ico", "data/save/icon2.ico"},
        };
        // All buffers are made before the first load, so the addresses the registry keeps do not
        // move during the loop.
        std::vector<std::vector<u8>> data(std::size(rows), std::vector<u8>(16));
        for (std::size_t i = 0; i < std::size(rows); ++i)
        {
            Load(data[i], rows[i].path);
            const SIconData* entry = icons.getIcon(rows[i].registered);
            ASSERT_NE(entry, nullptr) << rows[i].path;
            EXPECT_EQ(entry->mIconData, reinterpret_cast<char*>(data[i].data()))
                << "the data itself, no copy";
            EXPECT_EQ(entry->mIconDataSize, 16u);
        }
        // The third row was kept whole as "data/save/icon2.ico", so its last part alone finds
        // nothing.
        EXPECT_EQ(icons.getIcon("icon2.ico"), nullptr);
        EXPECT_EQ(icons.getIcon("ICON1.ICO"), nullptr) << "names match exactly";
        for (std::size_t i = 0; i < std::size(rows); ++i)
            Unload(data[i], rows[i].path);
        EXPECT_EQ(icons.GetCount(), 0u) << "unloading unregisters";
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);

    // Without the registry the handler is no longer the asset manager's.
    std::vector<u8> later(16);
    // The load is still expected to succeed here, although no registry exists to take the asset.
    Load(later, "icon1.ico");
    EXPECT_EQ(Icon::GetSingleton(), nullptr);
    Unload(later, "icon1.ico");
}

TEST(Icon, TheFirstOfTwoNamesWinsAndLongNamesAreCut)
{
    StorageHeap heap;
    Icon icons(&heap);
    unsigned char first[4] = {}, second[4] = {}, third[4] = {};
    ASSERT_TRUE(icons.RegisterAsset("icon1.ico", first, 4));
    ASSERT_TRUE(icons.RegisterAsset("icon1.ico", second, 4));
    EXPECT_EQ(icons.getIcon("icon1.ico")->mIconData, reinterpret_cast<char*>(first));
    // Removing the first entry uncovers the second of the same name, which had been registered all
    // along.
    icons.UnRegisterAsset(first);
    EXPECT_EQ(icons.getIcon("icon1.ico")->mIconData, reinterpret_cast<char*>(second));
    icons.UnRegisterAsset(first);
    EXPECT_EQ(icons.GetCount(), 1u) << "an address not registered changes nothing";

    // A 40-character name is stored as its first 31. The name asked for is not cut, so the full 40
    // no longer match.
    const std::string longName(40, 'n');
    ASSERT_TRUE(icons.RegisterAsset(longName.c_str(), third, 4));
    EXPECT_EQ(icons.getIcon(longName.substr(0, 31).c_str())->mIconData, reinterpret_cast<char*>(third));
    EXPECT_EQ(icons.getIcon(longName.c_str()), nullptr);

    // One byte of heap cannot hold an entry, so registering has to answer false and leave the
    // count at 0.
    StorageHeap full(1);
    Icon none(&full);
    EXPECT_FALSE(none.RegisterAsset("icon1.ico", first, 4)) << "no room: not registered";
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(Icon, TheBannerDescriptionHoldsTheLeadingWholeFramesAndAWholeBanner)
{
    struct Row
    {
        // The map walks the frames in ascending number, and a missing number is a gap in the set.
        std::map<int, u32> frames; // frame number -> bytes
        u32 bannerBytes;           // 0: none
        int numFrames;
        // Frames count from 1 up to the first one missing or short: 1, 2, 4 gives 2, and a frame 2
        // of 4607 bytes gives 1 although frame 3 is whole. A banner of 24575 bytes is one short
        // and left out. Larger data is accepted, as with 5000 and 30000 in the last row.
        bool banner;
    } rows[] = {
        {{{1, 4608}, {2, 4608}, {3, 4608}}, 24576, 3, true},
        {{{1, 4608}, {2, 4608}, {4, 4608}}, 24576, 2, true},
        {{{1, 4608}, {2, 4607}, {3, 4608}}, 24575, 1, false},
        {{}, 0, 0, false},
        {{{1, 4608}, {2, 4608}, {3, 4608}, {4, 4608}, {5, 4608}, {6, 4608}, {7, 4608}, {8, 5000}},
         30000,
         8,
         true},
    };
    for (const Row& row : rows)
    {
        StorageHeap heap;
        Icon icons(&heap);
        std::vector<std::vector<u8>> data;
        // Room for eight frames and a banner, the most a row has, so the outer vector never
        // reallocates while entries point into its buffers.
        data.reserve(9);
        for (const auto& [frame, bytes] : row.frames)
        {
            data.emplace_back(bytes);
            const std::string name = "icon" + std::to_string(frame) + ".ico";
            icons.RegisterAsset(name.c_str(), data.back().data(), bytes);
        }
        if (row.bannerBytes != 0)
        {
            data.emplace_back(row.bannerBytes);
            icons.RegisterAsset("banner.ico", data.back().data(), row.bannerBytes);
        }
        Vrelmc::REVIconDataInfo frames;
        Vrelmc::REVBannerDataInfo banner;
        VrelmcIface::REVSaveBanner save;
        icons.SetUpPictures(frames, banner, save, u"Title", u"Comment");
        EXPECT_EQ(frames.numIconFrames, row.numFrames);
        for (int i = 0; i < Vrelmc::kMaxIconFrames; ++i)
        {
            // Slot i holds frame i + 1; with frames 1, 2 and 4, slots 0 and 1 are set and the rest
            // stay null, frame 4 included.
            EXPECT_EQ(frames.imageData[i] != nullptr, i < row.numFrames) << "frame " << i + 1;
            EXPECT_EQ(frames.animationPause[i], Vrelmc::REVIS_8FRAMES);
        }
        if (row.numFrames > 0)
        {
            EXPECT_EQ(frames.imageData[0],
                      reinterpret_cast<const u16*>(icons.getIcon("icon1.ico")->mIconData));
        }
        EXPECT_EQ(frames.imageFormat, Vrelmc::REVIF_RGB5A3);
        EXPECT_EQ(frames.animationLoop, Vrelmc::REVIL_REPEAT);
        EXPECT_EQ(banner.imageData != nullptr, row.banner);
        EXPECT_EQ(banner.imageFormat, Vrelmc::REVIF_RGB5A3);
        EXPECT_EQ(std::u16string(save.mComment1), u"Title");
        EXPECT_EQ(std::u16string(save.mComment2), u"Comment");
        // The save keeps pointers to both descriptions, so they have to live as long as it is
        // used.
        EXPECT_EQ(save.mIconDataInfo, &frames);
        EXPECT_EQ(save.mBannerDataInfo, &banner);

        // Nothing reads the object afterwards; the global count is checked once it exists.
        // Neighbouring rows expect different counts (3, 2, 1, 0, 8), so a value left from the row
        // before would show.
        VrelmcIface::GameInfo game(u"Title", 1, false, &save);
        EXPECT_EQ(Vrelmc::gNumBannerIcons, row.numFrames) << "the space check counts the frames written";
    }
}

} // namespace

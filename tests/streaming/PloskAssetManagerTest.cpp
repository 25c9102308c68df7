/*
 * Checks how a file name and extension become hashes, and how the extension hash leads to the
 * handler that takes an asset. AssetHandlerAdd puts a handler at the front of the list and into a
 * bucket chosen by its extension. AssetHandlerFind then asks the handlers of that extension,
 * newest first, until one accepts through IsType. The manager is a global while the handlers live
 * on a test's stack, so the fixture initialises it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

TEST(PloskFileIdentifier, HashesTheBaseNameAndTheExtension)
{
    cPloskFileIdentifier id;
    // Both kinds of slash separate folders, and the name is cut at its first dot, leaving "title".
    // The extension is hashed without its dot, while the short name keeps the slash in front of
    // it.
    id.SetFileName("Game\\Fonts/Title.Bold.TTF", ".TTF");
    EXPECT_EQ(id.mNameHash, ELFHASH::BuildHash("title"));
    EXPECT_EQ(id.mExtHash, ELFHASH::BuildHash("ttf"));
    EXPECT_STREQ(id.GetpShortFileName(), "/Title.Bold.TTF");

    // Only the first 57 characters of a name are hashed. The short name is not cut, and without a
    // folder it is the whole string.
    const std::string longName(70, 'n');
    id.SetFileName(longName.c_str(), "HAL");
    EXPECT_EQ(id.mNameHash, ELFHASH::BuildHash(std::string(57, 'n').c_str()));
    EXPECT_STREQ(id.GetpShortFileName(), longName.c_str());

    id.SetFileName(nullptr, "SKU"); // no effect
    EXPECT_EQ(id.mExtHash, ELFHASH::BuildHash("hal"));

    // A name can also be given as a ready hash. It is stored as it is, and there is no text to
    // return.
    id.SetFileName(0x1234u, "SKU");
    EXPECT_EQ(id.mpFileName, nullptr);
    EXPECT_EQ(id.GetpShortFileName(), nullptr);
    EXPECT_EQ(id.mNameHash, 0x1234u);

    id.Clear();
    EXPECT_EQ(id.mNameHash, 0u);
    EXPECT_EQ(id.mExtHash, 0u);
}

// A handler that records its asks and takes assets as it is told.
class TestHandler final : public cPloskAssetHandler
{
public:
    explicit TestHandler(bool takes = true) : mTakes(takes) {}
    bool IsType(void*, u32, const cPloskFileIdentifier*) override
    {
        // Counted before the answer, so a refusal shows up as an ask too.
        ++mAsked;
        return mTakes;
    }
    bool mTakes;
    int mAsked = 0;
};

class AssetHandlers : public testing::Test
{
protected:
    void SetUp() override { gPloskAssetManager.Init(nullptr); }
    void TearDown() override { gPloskAssetManager.Init(nullptr); }

    static cPloskAsset Asset(const char* name, const char* ext)
    {
        cPloskAsset asset;
        asset.mFileID.SetFileName(name, ext);
        return asset;
    }
};

TEST_F(AssetHandlers, TheLastRegisteredHandlerOfAnExtensionIsAskedFirst)
{
    TestHandler first, second, other;
    gPloskAssetManager.AssetHandlerAdd(&first, "HAL");
    // The dot and the letter case make no difference, so this handler competes with the first one
    // for the same extension.
    gPloskAssetManager.AssetHandlerAdd(&second, ".hal");
    gPloskAssetManager.AssetHandlerAdd(&other, "SKU");
    const cPloskAsset table = Asset("Game\\Strings.HAL", "HAL");
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&table), &second);

    second.mTakes = false;
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&table), &first);
    // One ask for each search, first accepted and then refused. The SKU handler is never asked
    // about a HAL asset.
    EXPECT_EQ(second.mAsked, 2);
    EXPECT_EQ(other.mAsked, 0);

    gPloskAssetManager.AssetHandlerRemove(&first);
    // The only HAL handler left still refuses, so the search ends with nothing.
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&table), nullptr);
    const cPloskAsset unknown = Asset("x.ttf", "TTF");
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&unknown), nullptr);
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(nullptr), nullptr);
}

TEST_F(AssetHandlers, RegisteringAgainMovesTheHandlerAndKeepsTheListSound)
{
    TestHandler a, b;
    gPloskAssetManager.AssetHandlerAdd(&a, "SKU");
    gPloskAssetManager.AssetHandlerAdd(&b, "SKU");
    gPloskAssetManager.AssetHandlerAdd(&a, "SKU"); // e.g. a second Initialise
    gPloskAssetManager.AssetHandlerAdd(nullptr, "SKU");
    gPloskAssetManager.AssetHandlerAdd(&b, nullptr);

    std::vector<cPloskAssetHandler*> listed;
    // The limit of 10 ends the walk if the links ever form a loop, so the test fails instead of
    // hanging.
    for (cPloskAssetHandler* h = gPloskAssetManager.mpHandlers; h != nullptr && listed.size() < 10;
         h = h->mpNext)
    {
        listed.push_back(h);
    }
    // Adding a again moved it to the front without listing it twice, and the calls with a null
    // handler or a null extension added nothing.
    EXPECT_EQ(listed, (std::vector<cPloskAssetHandler*>{&a, &b}));
    const cPloskAsset sku = Asset("Region.sku", "SKU");
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&sku), &a);

    gPloskAssetManager.AssetHandlerRemove(&a);
    gPloskAssetManager.AssetHandlerRemove(&a); // not registered: nothing
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&sku), &b);
    EXPECT_EQ(gPloskAssetManager.mpHandlers, &b);
    EXPECT_EQ(b.mpNext, nullptr);
}

TEST_F(AssetHandlers, BucketsFoldTheExtensionHash)
{
    // The four bytes of the hash are XORed together, here to 0x44, so a bucket number stays below
    // 256.
    EXPECT_EQ(cPloskAssetManager::HandlerBucket(0x11223344u), (0x11u ^ 0x22u ^ 0x33u ^ 0x44u));
    TestHandler h;
    gPloskAssetManager.AssetHandlerAdd(&h, "FMP");
    EXPECT_EQ(gPloskAssetManager
                  .HashAssetHandlerTable[cPloskAssetManager::HandlerBucket(ELFHASH::BuildHash("FMP"))],
              &h);
}

} // namespace

/*
 * Checks that a font map asset reaches its handler through the asset manager, that a map cut short
 * is refused, and that loading and unloading fill and clear the shared font manager's first entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movies/FontMapAssetHandler.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/filesys/LocaleWriter.h"
#include "text/FontDataManager.h"

namespace
{

// Ends each string with a zero byte, so "2 Title" and "EOF" become 8 + 4 = 12 bytes.
std::vector<u8> Lines(const std::vector<std::string>& lines)
{
    std::vector<u8> bytes;
    for (const std::string& line : lines)
    {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

TEST(FontMapAssetHandler, RegistersForFontMapsAndPassesTheRealSize)
{
    gPloskAssetManager.Init(nullptr);
    FontMapAssetHandlers_Init();
    cPloskAsset record;
    record.mFileID.SetFileName("Fonts\\Map.fmp", "FMP");
    cPloskAssetHandler* handler = gPloskAssetManager.AssetHandlerFind(&record);
    ASSERT_EQ(handler, &gFontMapAssetHandler);

    KESTRA::FontDataManager& fonts = *KESTRA::FontDataManager::GetSingleton();
    LocaleFixture::ExactBuffer asset(Lines({"2 Title", "EOF"}));
    // The "EOF" line lies beyond the size given: the map is refused.
    EXPECT_FALSE(handler->Init(asset.data(), asset.size() - 4, &record.mFileID));
    // The 8 bytes given held the whole "2 Title" line, yet a refused map leaves no name behind.
    EXPECT_EQ(fonts.m_FontMap[0].pFontName, nullptr);

    ASSERT_TRUE(handler->Init(asset.data(), asset.size(), &record.mFileID));
    EXPECT_EQ(fonts.m_FontMap[0].Index, 2);
    EXPECT_STREQ(fonts.m_FontMap[0].pFontName, "Title");
    // Unloading passes size 0, so clearing the entry cannot depend on the size.
    ASSERT_TRUE(handler->DeInit(asset.data(), 0, &record.mFileID));
    EXPECT_EQ(fonts.m_FontMap[0].pFontName, nullptr);
    gPloskAssetManager.Init(nullptr);
}

} // namespace

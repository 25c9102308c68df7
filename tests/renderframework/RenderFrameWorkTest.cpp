#include <gtest/gtest.h>

#include "renderframework/RenderFrameWork.h"

namespace
{

int s_AssetListInits = 0;

void CountAssetListInit()
{
    ++s_AssetListInits;
}

TEST(RenderFrameWork, AppInitEmptiesTheAssetListOnce)
{
    cRenderFrameWork::SetAssetListInit(&CountAssetListInit);
    EXPECT_TRUE(cRenderFrameWork::GetMe()->AppInit(0, nullptr));
    EXPECT_EQ(s_AssetListInits, 1);
    EXPECT_TRUE(cRenderFrameWork::GetMe()->AppInit(0, nullptr)); // the start-up runs once
    EXPECT_EQ(s_AssetListInits, 1);
    cRenderFrameWork::SetAssetListInit(nullptr);
}

} // namespace

// The tints' full-screen passes drawn for real: through the scene's list
// walk and the host rasteriser into the shown picture, pinned by the
// picture's frame hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "effects/RenderMethods/ShaderCore/TarskPostProRenderSC.h"
#include "renderframework/LayerManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/renderframework/FrameGoldenSupport.h"

namespace
{

using FrameGolden::MaxDifference;

constexpr u32 kGrey = 0x80606060;

// One frame: a shown 640 x 448 region cleared grey, the draw made into it,
// drawn and waited for until shown.
template <class Draw> FrameGolden::Picture DrawFrame(Draw draw)
{
    SceneTest::Drawing drawing;
    EXPECT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("fullscreen", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 448);
    RenderRegionManager::SetClearColour(region, kGrey);
    RenderRegionManager::SetActiveRenderRegion(region);
    LayerManager::UpdateLayerMapping();
    draw();
    const u32 id = Scene::GetID();
    Scene::End(false);
    return FrameGolden::Shown(id);
}

void Pin(const char* name, const FrameGolden::Picture& p, u64 pinned)
{
    if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
        std::printf("golden %s %#llx\n", name, static_cast<unsigned long long>(p.mHash));
    if (const char* dir = std::getenv("TENURA_MODEL_PICTURES"))
    {
        EXPECT_TRUE(VIHostWritePng((std::string(dir) + "/" + name + ".png").c_str(), p.mBytes.data(),
                                   Screen::rmode->fbWidth, Screen::rmode->xfbHeight));
    }
    EXPECT_EQ(p.mHash, pinned) << name;
}

TEST(PostProGoldens, TheTintsLayTheirColourOverThePicture)
{
    FrameGolden::InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            LayerManager::Init();
            const u32 flexible = gTarskPostProFlexibleTintMaterialManager.Register(nullptr, 143, nullptr);
            const u32 texture = gTarskPostProTextureTintMaterialManager.Register(nullptr, 143, nullptr);
            ASSERT_NE(flexible, 0u);
            ASSERT_NE(texture, 0u);
            // A lower layer holds the picture the tints lay over.
            LayerManager::UpdateLayerMapping();
            const FrameGolden::Picture plain = DrawFrame([] {});
            const FrameGolden::Picture strips = DrawFrame(
                [&]
                {
                    TarskPostProSC::DrawFlexibleTint(
                        *gTarskPostProFlexibleTintMaterialManager.GetSet(flexible), 0x80204060u);
                });
            const FrameGolden::Picture ring = DrawFrame(
                [&]
                {
                    // Copy blend (key 0), four ring segments.
                    TarskPostProSC::DrawTextureTint(*gTarskPostProTextureTintMaterialManager.GetSet(texture),
                                                    {0x80204060u, 0, 2, 0, 0.5f, 2.0f, 1});
                });
            // Both change the grey picture, and differently.
            EXPECT_GT(MaxDifference(strips.mBytes, plain.mBytes), 0);
            EXPECT_GT(MaxDifference(ring.mBytes, plain.mBytes), 0);
            EXPECT_GT(MaxDifference(ring.mBytes, strips.mBytes), 0);
            Pin("flexible-tint", strips, 0x9e9212e2757764eull);
            Pin("texture-tint-ring", ring, 0x3073114f3eb2944eull);
            gTarskPostProFlexibleTintMaterialManager.UnRegister(flexible);
            gTarskPostProTextureTintMaterialManager.UnRegister(texture);
        });
}

} // namespace

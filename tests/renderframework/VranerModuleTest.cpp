// The animated-material module's handlers and the renderer's distance fog.
#include "renderframework/Vraners/VranerModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

TEST(VranerModule, AnimatedMaterialAndBindingGroupBlocksAttachWhileLoaded)
{
    cVranerModule* module = cVranerModule::GetSingleton();
    ASSERT_EQ(module->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);
    // The asset types by their hashes.
    EXPECT_EQ(gVranerGpbHandler.mExtHash, 0x00006E72u);
    EXPECT_EQ(gVranerGbbHandler.mExtHash, 0x00006D93u);

    std::vector<u8> gpr(64, 0xEE); // handed over unread
    std::vector<u8> gbs(32, 0x11);
    cPloskFileIdentifier a;
    a.SetFileName("fx_water", "GPR");
    cPloskFileIdentifier b;
    b.SetFileName("fx_water", "GBS");
    const u32 before = VRANERS::GetAttachedBlockCount();
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gpr.data(), static_cast<u32>(gpr.size()), &a));
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gbs.data(), static_cast<u32>(gbs.size()), &b));
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before + 2);
    gPloskAssetManager.AssetUnLoad(gpr.data(), static_cast<u32>(gpr.size()), &a);
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before + 1);
    gPloskAssetManager.AssetUnLoad(gbs.data(), static_cast<u32>(gbs.size()), &b);
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before);

    // quirk: the text forms have no handler: a block written as text goes to
    // the binary loader like any other, unread, and nothing is stored over
    // its first word.
    std::vector<u8> text = {'p', 'a', 's', 's', ' ', 'w', 'a', 't', 'e', 'r', ' ', '{', ' ', '}', '\n', 0};
    const std::vector<u8> written = text;
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(text.data(), static_cast<u32>(text.size()), &a));
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before + 1);
    EXPECT_EQ(text, written);
    gPloskAssetManager.AssetUnLoad(text.data(), static_cast<u32>(text.size()), &a);
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before);

    // Without the module the blocks find no handler.
    ASSERT_EQ(module->PostDeInit(), eCALL_SUCCESS);
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gpr.data(), static_cast<u32>(gpr.size()), &a));
    EXPECT_EQ(VRANERS::GetAttachedBlockCount(), before);
    gPloskAssetManager.AssetUnLoad(gpr.data(), static_cast<u32>(gpr.size()), &a);
}

f32 gFoggedAt = -1.0f;
const FogTableHook kTable{[] {},
                          [] {},
                          [](u32, f32, f32) {},
                          [](u32, f32) {},
                          [](u32, u32) {},
                          [] {},
                          [](f32 z, u32 rgba)
                          {
                              gFoggedAt = z;
                              return rgba ^ 0xFFu;
                          }};

TEST(VranerModule, FogBuildFogsByTheDistanceOfTheReadersMatrix)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
    ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    const cTime t = cTime::FromMs(100);
    cMatrix at;
    at.BuildTranslation(cVector(3.0f, 0.0f, 4.0f, 1.0f));
    cPruvoWriter* w =
        PRUVO::WriterCreate(nullptr, "fogbuild", "Locator", "cMatrix", t, sizeof(cMatrix), true, false);
    ASSERT_NE(w, nullptr);
    PRUVO::WriterUpdateForTeleport(w, &at, t);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "fogbuild", "Locator", "cMatrix", t, sizeof(cMatrix));
    ASSERT_NE(r, nullptr);
    cCamera cam;
    cam.mPos.Set(0.0f, 0.0f, 0.0f, 1.0f);
    cVranerRender_SC::SetCamera(cam);
    cVranerRender_SC::SetTime(t);

    u32 rgba = 0x80102030u;
    cFogMapRender::SetFogTable(nullptr);
    EXPECT_FALSE(gVranerRender_SC.FogBuild(r, rgba)); // no fog table
    cFogMapRender::SetFogTable(&kTable);
    EXPECT_FALSE(gVranerRender_SC.FogBuild(nullptr, rgba)); // no reader
    EXPECT_EQ(rgba, 0x80102030u);
    EXPECT_TRUE(gVranerRender_SC.FogBuild(r, rgba));
    EXPECT_FLOAT_EQ(gFoggedAt, 5.0f);
    EXPECT_EQ(rgba, 0x801020CFu);
    cFogMapRender::SetFogTable(nullptr);

    PRUVO::ReaderDestroy(r, t);
    PRUVO::WriterDestroy(w, t);
    cPruvoModule::GetSingleton()->PostDeInit();
    TarskSmallAlloc::DeInit();
}

} // namespace

/*
 * These tests run the effects module singleton through its start-up, render and shut-down calls
 * and check the state it leaves behind: the stored view pointer, the small heap and the installed
 * particle renderer. The module, its manager and the heap are shared by the whole process, so what
 * a test sets up has to be undone before the next one starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/ParticleRender.h"
#include "effects/TarskFX.h"
#include "effects/TarskModule.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "foundation/modules/ModuleManager.h"
#include "renderframework/RenderScene.h"

namespace
{

TEST(TarskModule, IsAStaticModuleThatKeepsTheLastRenderView)
{
    cTarskModule* module = cTarskModule::GetSingleton();
    EXPECT_EQ(cModuleManager::GetMe()->FindByName(module->GetpModuleName()), module);
    sRenderView view;
    view.mWorldIndex = 1;
    EXPECT_EQ(module->Render(view, cTime(0u)), eCALL_SUCCESS);
    EXPECT_EQ(module->mpView, &view);
    // The view is a local and the module outlives it, so the stored pointer is cleared before it
    // can dangle.
    module->mpView = nullptr;
}

// A module after the effects module that keeps a small-heap block from its
// pre-initialisation to its post-de-initialisation, as the render-data bridge
// keeps its names.
class HeapUser final : public iModule
{
public:
    const char* GetpModuleName() const override { return "TarskModuleTestHeapUser"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override
    {
        mpBlock = TarskSmallAlloc::Alloc(16);
        return mpBlock != nullptr ? eCALL_SUCCESS : eCALL_FAILURE;
    }
    eCallResult PostDeInit() override
    {
        TarskSmallAlloc::DeAlloc(mpBlock);
        mpBlock = nullptr;
        return eCALL_SUCCESS;
    }
    void* mpBlock = nullptr;
};

TEST(TarskModule, GivesTheSmallHeapBackOnlyOnceTheModulesAfterItHaveFreedTheirBlocks)
{
    // Nothing hands this object to the manager, yet the manager's PreInit reaches it: constructing
    // it is enough to enter the module list, behind the static effects module.
    HeapUser user;
    cModuleManager* modules = cModuleManager::GetMe();
    modules->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    ASSERT_TRUE(TarskSmallAlloc::IsInitialised());
    ASSERT_NE(user.mpBlock, nullptr);
    // The effects module comes first in the post-de-initialisation too: the
    // heap stays until the block comes back.
    modules->PostDeInit();
    EXPECT_EQ(user.mpBlock, nullptr);
    EXPECT_FALSE(TarskSmallAlloc::IsInitialised());

    // Without a block in use it gives the heap back at once.
    ASSERT_EQ(cTarskModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    EXPECT_EQ(cTarskModule::GetSingleton()->PostDeInit(), eCALL_SUCCESS);
    EXPECT_FALSE(TarskSmallAlloc::IsInitialised());
}

// A renderer that notes what the module asks of it.
class NotingRenderer final : public iParticleViewRender
{
public:
    void Render(sParticle*, const cMatrix* const*, u32, u32, cParticleEmitter*) override {}
    void TextureRegister(cParticleMaterial*, const char*) override {}
    void TextureUnRegister(cParticleMaterial*) override {}
    void RenderUpdate() override { log += "frame "; }
    void Init() override { log += "init "; }
    void DeInit() override { log += "deinit "; }
    void SetView(sRenderView* view) override { log += "view" + std::to_string(view->mWorldIndex) + " "; }

    std::string log;
};

TEST(TarskModule, DrivesTheInstalledParticleRendererViewByView)
{
    NotingRenderer renderer;
    // The renderer goes in before PreInit, which is where it becomes the one that cParticleRender
    // returns.
    cTarskModule::SetParticleRenderer(&renderer);
    cTarskModule* module = cTarskModule::GetSingleton();
    ASSERT_EQ(module->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    EXPECT_EQ(cParticleRender::GetRenderer(), &renderer);
    EXPECT_EQ(module->Init(), eCALL_SUCCESS);
    sRenderScene scene;
    scene.mViewCount = 2;
    // World indices run opposite to view positions (view 0 has 1, view 1 has 0), so the log shows
    // which view was passed and not merely its place in the loop.
    scene.mViews[0].mWorldIndex = 1;
    scene.mViews[1].mWorldIndex = 0;
    EXPECT_EQ(module->RenderUpdate(scene, cTime(0u)), eCALL_SUCCESS);
    EXPECT_EQ(module->Render(scene.mViews[0], cTime(0u)), eCALL_SUCCESS);
    EXPECT_EQ(module->Render(scene.mViews[1], cTime(0u)), eCALL_SUCCESS);
    EXPECT_EQ(module->DeInit(), eCALL_SUCCESS);
    EXPECT_EQ(module->PostDeInit(), eCALL_SUCCESS);
    // The renderer and the scene are locals, so both pointers to them are taken back before they
    // go out of scope.
    cTarskModule::SetParticleRenderer(nullptr);
    module->mpView = nullptr;
    // Two views are each set twice, but the frame update comes once, and one init is matched by
    // one deinit.
    EXPECT_EQ(renderer.log, "init view1 view0 view1 frame view0 deinit ");
}

} // namespace

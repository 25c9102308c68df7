#include <gtest/gtest.h>

#include "effects/TarskModule.h"
#include "foundation/modules/ModuleManager.h"

namespace
{

TEST(TarskModule, IsAStaticModuleThatKeepsTheLastRenderView)
{
    cTarskModule* module = cTarskModule::GetSingleton();
    EXPECT_EQ(cModuleManager::GetMe()->FindByName(module->GetpModuleName()), module);
    sRenderView* view = reinterpret_cast<sRenderView*>(&module->mpView);
    EXPECT_EQ(module->Render(*view, cTime(0u)), eCALL_SUCCESS);
    EXPECT_EQ(module->mpView, view);
}

} // namespace

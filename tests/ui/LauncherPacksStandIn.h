// The game launcher's pack requests, counted and never carried out: the
// screens' tests stream no packs.
#pragma once

#include "game/world/ManagerTenuraGameLauncher.h"

namespace UiTest
{

struct LauncherPacksStandIn final : Entities::ILauncherPacks
{
    void Load(u32, const char*) override {}
    void LoadPreview(u32, const char*) override { ++previews; }
    void LoadPreviewFILO(const char*, int) override { ++previews; }
    void UnloadAllSlots() override {}
    int previews = 0;
};

} // namespace UiTest

// The players' avatar renderer: a module that draws the console's avatars for
// the players. Created with the game's own services and initialised directly;
// the avatars come with the game services. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

class ManagerAvatarRendererConsole final : public iModule, public BasicSingleton<ManagerAvatarRendererConsole>
{
public:
    ManagerAvatarRendererConsole() : BasicSingleton<ManagerAvatarRendererConsole>(this) {}

    const char* GetpModuleName() const override { return "ManagerAvatarRendererConsole"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    // quirk: the avatar database is never reported corrupt; it is not read yet.
    bool IsPersonaDatabaseCorrupt() const { return false; }
    // Whether the avatars are drawn (the flag is kept; nothing is drawn yet).
    void SetRenderEnabled(bool enabled) { m_bRenderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_bRenderEnabled; }

private:
    bool m_bRenderEnabled = true;
};

// The players' avatar renderer: a module that draws the console's avatars for
// the players. Created with the game's own services and initialised directly;
// the avatars come with the game services. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

class ManagerAvatarRendererWii final : public iModule, public BasicSingleton<ManagerAvatarRendererWii>
{
public:
    ManagerAvatarRendererWii() : BasicSingleton<ManagerAvatarRendererWii>(this) {}

    const char* GetpModuleName() const override { return "ManagerAvatarRendererWii"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    // quirk: the avatar database is never reported corrupt; it is not read yet.
    bool IsMiiDatabaseCorrupt() const { return false; }
};

// The unlock manager: a module that tracks game-play time and the unlocks
// earned while playing. Created and initialised with the game services; the
// unlock records come with the entity framework. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "foundation/services/GameTimer.h"

class ManagerEntityUnlock final : public iModule, public BasicSingleton<ManagerEntityUnlock>
{
public:
    ManagerEntityUnlock() : BasicSingleton<ManagerEntityUnlock>(this) {}

    const char* GetpModuleName() const override { return "ManagerEntityUnlock"; }
    // Clears the game-play time and the pending unlocks.
    void Initialise();

    u32 GetGamePlayTime() const { return m_GamePlayTime; }
    s32 GetLastPendingIdx() const { return m_LastPendingIdx; }

private:
    GameTimer m_UnlockTimer;
    u32 m_GamePlayTime = 0;
    u32 m_PendingCount = 0;
    s32 m_LastPendingIdx = 0;
};

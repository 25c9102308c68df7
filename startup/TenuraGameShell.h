// The game shell that the script natives reach: the game module's fields (the
// multiplayer mode, the number of seats, the online game's status and whether
// it started), the launcher's online flag, the save manager's profile game, the
// colour groups gained and waiting to be shown, and sound events on the sound
// glue's game objects. What belongs to services not built yet (sound on a
// temporary object, the UI screens) gets the neutral shell's answers, which
// record the calls. A manager that does not exist gets the neutral answer as
// well. Start-up installs it; main thread only.
#pragma once

#include "script/GameShell.h"

namespace QXS::StartUp
{

class TenuraGameShell final : public Script::IGameShell
{
public:
    bool TriggerEvent(const char* event, u32 gameObject) override;
    bool TriggerEventUsingTempObject(const char* event, const cVector& position) override;
    bool StartSelectedScreen(s32 screen) override;
    void CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                 const char* const* arguments) override;
    [[nodiscard]] bool DoNewTenuriesExist() const override;
    [[nodiscard]] s32 GetFirstTenura() const override;
    void RemoveFirstTenura() override;
    void RemoveAllTenuries() override;
    [[nodiscard]] s32 GetLoadProfileGame() const override;
    [[nodiscard]] Script::MultiplayerMode::MultiplayerMode GetMultiplayerMode() const override;
    void SetUiMultiplayerMode(Script::MultiplayerMode::MultiplayerMode mode) override;
    void SetUiNumClients(s32 count) override;
    [[nodiscard]] bool IsOnlineGameStarted() const override;
    [[nodiscard]] Script::OnlineGameStatus::OnlineGameStatus GetOnlineGameStatus() const override;
    void SetIsOnlineGame(bool online) override;

    // The answers and records for what is not built yet.
    [[nodiscard]] Script::NeutralGameShell& GetNeutral() { return m_Neutral; }

private:
    Script::NeutralGameShell m_Neutral;
};

} // namespace QXS::StartUp

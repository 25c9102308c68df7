// Start-up's game presenters installed for one test and taken out after it,
// so that no later test meets them.
#pragma once

#include "game/TQGameSceneMessageBox.h"
#include "rules/Simulator.h"
#include "rules/clients/HudPopups.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQGameState.h"
#include "startup/GameSessionServices.h"

namespace StartUpTest
{

struct GamePresentersInstalled
{
    GamePresentersInstalled() { QXS::StartUp::InstallGamePresenters(); }
    ~GamePresentersInstalled()
    {
        Tenz::cTQCPlayerClient::SetDecisionTimerListener(nullptr);
        Tenz::iTQPresenterClients::Install(nullptr);
        Tenz::gTQGameSceneMessageBox.SetTextLookup(nullptr);
        Tenz::cTQGameState::SetTextLookup(nullptr);
        Tenz::cTQCSimulator::SetTurnSummary(nullptr);
        Tenz::cTQBoardSaveData::SetAvatars(nullptr);
        Tenz::HudPopups::Install(nullptr);
    }
    GamePresentersInstalled(const GamePresentersInstalled&) = delete;
    GamePresentersInstalled& operator=(const GamePresentersInstalled&) = delete;
};

} // namespace StartUpTest

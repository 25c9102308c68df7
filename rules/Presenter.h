// The services around the rules engine that show the game, given to the
// simulator as one bundle. A null entry is a service that does not exist
// (the simulator then skips what that service would show).
#pragma once

#include "rules/PresenterAuctionScreen.h"
#include "rules/PresenterBonusDie.h"
#include "rules/PresenterCardScreen.h"
#include "rules/PresenterGameScene.h"
#include "rules/PresenterGameShell.h"
#include "rules/PresenterHostCameo.h"
#include "rules/PresenterHud.h"
#include "rules/PresenterJailAnimation.h"
#include "rules/PresenterMessageBox.h"
#include "rules/PresenterPropertyManagement.h"
#include "rules/PresenterPropertyTag.h"
#include "rules/PresenterScreenManager.h"
#include "rules/PresenterSequenceSkipper.h"
#include "rules/PresenterTowerManager.h"
#include "rules/PresenterUIManager.h"

namespace Tenz
{

struct sTQPresenter
{
    iTQPresenterGameScene* m_pScene = nullptr;
    iTQPresenterMessageBox* m_pMessageBox = nullptr;
    iTQPresenterCardScreen* m_pCardScreen = nullptr;
    iTQPresenterAuctionScreen* m_pAuctionScreen = nullptr;
    iTQPresenterJailAnimation* m_pJailAnimation = nullptr;
    iTQPresenterPropertyTag* m_pPropertyTag = nullptr;
    iTQPresenterTowerManager* m_pTowerManager = nullptr;
    iTQPresenterGameShell* m_pGameShell = nullptr;
    iTQPresenterPropertyManagement* m_pPropertyManagement = nullptr;
    iTQPresenterUIManager* m_pUIManager = nullptr;
    iTQPresenterHostCameo* m_pHostCameo = nullptr;
    iTQPresenterSequenceSkipper* m_pSequenceSkipper = nullptr;
    iTQPresenterHud* m_pHud = nullptr;
    iTQPresenterBonusDie* m_pBonusDie = nullptr;
    iTQPresenterScreenManager* m_pScreenManager = nullptr;
};

} // namespace Tenz

/*
 * Joins the rules' game state to the screens, heads-up display and board entities that show it.
 * InstallGamePresenters sets the program-wide hooks, PlaceGameBoard chooses the entity set, and
 * GameSessionServices seats the tokens on that set and gathers the presenter and screens for one
 * game. The board's entity pointer carries the choice from the second step to the third, so the
 * board must be placed before the services are asked for. The objects defined here and handed out
 * live in static storage, which keeps their addresses valid from one game to the next.
 */
#include "startup/GameSessionServices.h"

#include <cstring>
#include <span>

#include "entities/KilnorMessage.h"
#include "game/GotoJainAnim.h"
#include "game/TQBoardFixture.h"
#include "game/TQBoardLevel.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/Simulator.h"
#include "rules/clients/HudPopups.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQCGameState.h"
#include "text/StringManager.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleHud.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/ModuleSpeedDie.h"
#include "ui/TQClientsPresenter.h"
#include "ui/UIScreenManager.h"

namespace QXS::StartUp
{

namespace
{

// The board level's entities (a world whose board chapter placed the board).
Tenz::cTQBoardLevel s_LevelEntities;
// Passed by address when the level's entities are placed. Static storage keeps that address valid
// after PlaceGameBoard has returned.
Tenz::cHybridPlacedObjects s_PlacedObjects;
// A world without a board level: the fixture's entities.
Tenz::cTQBoardFixture s_BoardEntities;

// The host's cameos ask about the live game only while it exists; the level's
// placed objects go with the board chapter.
void ReleaseGame()
{
    if (Entities::ManagerMrTenzCameo* cameo = Entities::ManagerMrTenzCameo::GetSingleton())
        cameo->Bind(nullptr);
    if (Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton())
        towers->BindGame(nullptr);
    // Only the level's entities are reset here. The fixture's are reset by PlaceGameBoard just
    // before it places them again.
    s_LevelEntities.Reset();
}

// A seat's decision-timer message goes to every entity (the timers listen).
void BroadcastDecisionTimerMessage(u32 message, const Entities::DecisionTimerData& data)
{
    // Showing a timer passes the client along, while hiding one needs only the transaction type
    // and the player. Any other message is dropped.
    if (message == Entities::KilnorMessage::MESSAGE_SHOW_DECISION_TIMER)
        Entities::BroadcastShowDecisionTimer(data.m_TransactionType, data.m_PlayerId, data.m_pClient);
    else if (message == Entities::KilnorMessage::MESSAGE_HIDE_DECISION_TIMER)
        Entities::BroadcastHideDecisionTimer(data.m_TransactionType, data.m_PlayerId);
}

// The string tables' text of a text id (the id itself where none holds it).
const char16_t* DisplayText(const char* id)
{
    return StringManager::Manager::GetMe()->GetString(id);
}

// A client's or the turn summary's popup on the heads-up display, while one is
// placed: its text filled in and cut between characters at 127 units; a text
// that does not fill shows nothing.
void ShowHudPopup(const char* textId, std::span<const Tenz::Locale::Param> params, u32 seconds)
{
    Entities::ModuleHud* hud = Entities::ModuleHud::GetModule();
    if (hud == nullptr)
        return;
    char16_t text[Tenz::TurnSummary::kMaxTextLength] = {};
    if (Tenz::Locale::FormatCut(text, Tenz::TurnSummary::kMaxTextLength, DisplayText(textId), params))
        hud->ShowMessagePopup(text, seconds);
}

// A saved game's avatar fields: the launcher's token choice and the avatar
// library's creation ids.
class SaveAvatars final : public Tenz::iTQSaveAvatars
{
public:
    bool IsTokenAvatar(s32 tokenId) const override
    {
        const Entities::ManagerTenuraGameLauncher* launcher =
            Entities::ManagerTenuraGameLauncher::GetSingleton();
        // The launcher is looked up at each call, so the one SaveAvatars object can be installed
        // before a launcher exists. Until then no token counts as an avatar.
        return launcher != nullptr && launcher->IsTokenAvatar(static_cast<u32>(tokenId));
    }
    s32 GetTokenPersonaIndex(s32 tokenId) const override
    {
        const Entities::ManagerTenuraGameLauncher* launcher =
            Entities::ManagerTenuraGameLauncher::GetSingleton();
        // A missing launcher gives -1, an index that GetCreateId below refuses.
        return launcher != nullptr
                   ? static_cast<s32>(launcher->GetTokenPersonaDBId(static_cast<u32>(tokenId)))
                   : -1;
    }
    bool GetCreateId(s32 index, u8 (&id)[Tenz::cTQBoardSaveData::kCreateIdLength]) const override
    {
        // Ties the save format's length to the library's id. The memcpy below copies sizeof id
        // bytes, which is the whole array because id is a reference to an array and not a pointer;
        // a size mismatch stops the build.
        static_assert(sizeof(PFLCreateID::data) == Tenz::cTQBoardSaveData::kCreateIdLength);
        ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
        PFLCreateID created;
        // The sign is tested before the cast, since -1 as a u32 would become 4294967295 and be
        // passed on as a database index. When this returns false, the caller's id has not been
        // written.
        if (avatars == nullptr || index < 0 ||
            !avatars->GetCreateIDFromDatabaseIndex(static_cast<u32>(index), &created))
            return false;
        std::memcpy(id, created.data, sizeof id);
        return true;
    }
};

SaveAvatars s_SaveAvatars;

} // namespace

void InstallGamePresenters()
{
    Tenz::cTQCPlayerClient::SetDecisionTimerListener(&BroadcastDecisionTimerMessage);
    Tenz::iTQPresenterClients::Install(Tenz::cTQClientsPresenter::GetSingleton());
    Tenz::gTQGameSceneMessageBox.SetTextLookup(&DisplayText);
    Tenz::cTQGameState::SetTextLookup(&DisplayText);
    Tenz::cTQCSimulator::SetTurnSummary(&Tenz::TurnSummary::Instance());
    Tenz::cTQBoardSaveData::SetAvatars(&s_SaveAvatars);
    Tenz::HudPopups::Install(&ShowHudPopup);
}

void PlaceGameBoard(const Tenz::iTQBoardData* levelBoard)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    // The entity set is given to the board before it is placed, in both branches below.
    // GameSessionServices later reads that pointer back to learn which branch ran.
    board.SetClassicBoard(true);
    if (levelBoard != nullptr)
    {
        board.SetEntities(&s_LevelEntities);
        s_LevelEntities.PlaceOnBoard(board, &s_PlacedObjects, levelBoard, nullptr);
    }
    else
    {
        s_BoardEntities.Reset();
        board.SetEntities(&s_BoardEntities);
        s_BoardEntities.PlaceOnBoard(board, nullptr);
    }
}

// Returns a reference to one static object, so the next call overwrites what an earlier caller
// still refers to. Call it once the game state has its players, because the tokens and the display
// are set up from them.
const TenuraSession::sServices& GameSessionServices(TenuraSession& session, Tenz::cTQCGameState& gameState)
{
    static Tenz::GotoJainAnim s_JailAnimation;
    static Tenz::cTQGameScenePropertyTags s_PropertyTags;
    static TenuraSession::sServices s_Services;
    // The animation object is static and may still be in place from the game before, so it is
    // removed before being offered again.
    s_JailAnimation.Remove();
    // The players' tokens, now that the game state has its players.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    // Comparing addresses tells which set PlaceGameBoard installed. Anything other than the
    // level's entities is treated as the fixture.
    if (board.GetEntities() == &s_LevelEntities)
        s_LevelEntities.SeatTokens(board, &gameState);
    else
        s_BoardEntities.SeatTokens(board, &gameState);
    Tenz::TurnSummary::Instance().Reset();
    if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
        hud->ResetForNewGame(gameState.GetNumPlayers());

    // Built fresh on each call and copied to the static at the end. The screen count therefore
    // starts over and no pointer from the last game survives, such as a tower manager that no
    // longer exists.
    TenuraSession::sServices services;
    Tenz::sTQPresenter& p = services.presenter;
    p.m_pMessageBox = &Tenz::gTQGameSceneMessageBox;
    p.m_pCardScreen = Entities::CardScreenPresenter::GetSingleton();
    p.m_pAuctionScreen = Entities::ModuleAuction::GetSingleton();
    p.m_pJailAnimation = &s_JailAnimation;
    p.m_pPropertyTag = &s_PropertyTags;
    p.m_pGameShell = Tenura::GetSingleton();
    p.m_pPropertyManagement = &Entities::ModulePropertyManagement::GetPortfolio();
    p.m_pHud = Entities::ModuleHud::GetPresenter();
    p.m_pBonusDie = Entities::ModuleSpeedDie::GetPresenter();
    p.m_pScreenManager = Mirel::UI::UIScreenManager::GetPresenter();
    p.m_pUIManager = Entities::ManagerTenuraKyv::GetSingleton();
    p.m_pSequenceSkipper = Entities::ManagerSequenceSkipper::GetSingleton();
    if (Entities::ManagerMrTenzCameo* cameo = Entities::ManagerMrTenzCameo::GetSingleton())
    {
        cameo->Bind(&gameState);
        p.m_pHostCameo = cameo;
    }

    Entities::ModuleAuction::GetSingleton()->Bind(&session.GetSceneCallbacks());
    // Screens are added in the order auction, cards, towers. The count ends at 3 with a tower
    // manager and at 2 without one.
    services.screens[services.numScreens++] = Entities::ModuleAuction::GetSingleton();
    services.screens[services.numScreens++] = Entities::CardScreenPresenter::GetSingleton();
    if (Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton())
    {
        // The towers get the scene callbacks and the game state before SetupHQs, so the set-up
        // runs with both bound. ReleaseGame later clears the game state binding alone.
        towers->Initialize();
        towers->Bind(&session.GetSceneCallbacks());
        towers->BindGame(&gameState);
        towers->SetupHQs();
        p.m_pTowerManager = towers;
        services.screens[services.numScreens++] = towers;
    }
    services.releaseGame = &ReleaseGame;
    s_Services = services;
    return s_Services;
}

void TearDownGameScreens()
{
    if (Entities::ManagerTenuraAccount* accounts = Entities::ManagerTenuraAccount::GetSingleton())
        accounts->ClearForGameEnd();
    Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = 0;
    // The overlay is switched off only while it is active, so a display without one is not
    // touched.
    if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule(); hud != nullptr && hud->m_OverlayActive)
        hud->DeactivateOverlay();
}

} // namespace QXS::StartUp

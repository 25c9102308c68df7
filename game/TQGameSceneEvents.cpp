// The scene events of the one game scene manager and the scene camera.
#include "game/TQGameSceneEvents.h"
#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQPropertyActions.h"
#include "game/TQTurnActions.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

cTQGameSceneManager cTQGameSceneManager::m_Manager;
cTQGameSceneCamera gTQGameSceneCamera;

namespace
{
cTQPropertyTile* AsProperty(cTQTile* tile)
{
    return tile != nullptr && tile->GetType() == eTT_Property ? static_cast<cTQPropertyTile*>(tile) : nullptr;
}

const char16_t* NameOf(const cTQBasePlayer* player)
{
    return player != nullptr ? player->GetName() : u"";
}
} // namespace

void cTQGameSceneManager::Init(iTQSceneCallbacks* simulator, cTQGameState* gameState)
{
    m_pSimulator = simulator;
    m_pGameState = gameState;
    m_bPausedForEvent = false;
    m_pBabblePauseElement = nullptr;
    m_eCurrentEvent = eTQE_NumEvents;
    m_pFormedPlayer = nullptr;
    m_pFormedTile = nullptr;
}

void cTQGameSceneManager::Deinit()
{
    m_pFormedPlayer = nullptr;
    m_pFormedTile = nullptr;
    m_pSimulator = nullptr;
    m_pGameState = nullptr;
    m_bPausedForEvent = false;
    m_pBabblePauseElement = nullptr;
    m_eCurrentEvent = eTQE_NumEvents;
}

void cTQGameSceneManager::WaitForEvent(eTQEvent event)
{
    SceneLog::Write("scene wait event %d", static_cast<int>(event));
    m_eCurrentEvent = event;
    m_bPausedForEvent = true;
}

void cTQGameSceneManager::EventEnded(eTQEvent event)
{
    // Whichever event's action ends lowers the wait (the token move's too,
    // whose event raises none).
    if (m_bPausedForEvent && gTQActionManager.IsEndingAction())
        SceneLog::Write("scene wait lowered event %d by the end of event %d's action",
                        static_cast<int>(m_eCurrentEvent), static_cast<int>(event));
    else if (m_bPausedForEvent)
        SceneLog::Write("scene wait lowered event %d at once", static_cast<int>(m_eCurrentEvent));
    m_bPausedForEvent = false;
}

void cTQGameSceneManager::TriggerEvent(eTQEvent event, s32 number, s32 data1, s32 data2)
{
    (void)number;
    (void)data1;
    (void)data2;
    m_eCurrentEvent = event;
}

void cTQGameSceneManager::TriggerEvent(eTQEvent event, cTQPlayerState* player, cTQTile* tile, bool flag1,
                                       bool flag2)
{
    m_pEventPlayer = player;
    const auto overhead = [this]
    {
        if (m_pBoard != nullptr)
            m_pBoard->SetOverheadCamera();
    };
    // Starts an action for a waiting event; one that finds no slot would hold
    // the wait for ever, so the wait ends at once.
    const auto startWaited = [this, &event](cTQAction& action)
    {
        if (!gTQActionManager.SetAction(&action))
        {
            SceneLog::Write("scene action refused event %d", static_cast<int>(event));
            EventEnded(event);
        }
    };
    cTQPropertyTile* property = AsProperty(tile);
    switch (event)
    {
    case eTQE_BeginGame:
        WaitForEvent(event);
        overhead();
        if (m_pBoard != nullptr)
            m_pBoard->ClearAllDice();
        EventEnded(event);
        break;
    case eTQE_BeginRound:
        overhead();
        break;
    case eTQE_EndRound:
        gTQGameSceneMessageBox.ClearGameMessage();
        break;
    case eTQE_ShowPodium:
        gTQGameSceneCamera.SwitchToScreen(2);
        overhead();
        FE::gFadeScreen.Fade(0.0f, 500);
        break;
    case eTQE_AllDicePicked:
        gTQGameSceneCamera.SwitchToScreen(3);
        overhead();
        break;
    case eTQE_BeginPlacingCounters:
        // The counter-dealing action comes with the quick-play board.
        gTQGameSceneCamera.SwitchToScreen(3);
        gTQGameSceneMessageBox.ClearGameMessage();
        break;
    case eTQE_UnownedPropertyTransferred:
    case eTQE_PropertyTransferred:
    case eTQE_TenuraDestroyed:
        // The rules tell only of the change of hands: a change that breaks
        // a lit colour group shows as the group's breaking, and one that
        // completes the new owner's group is followed by its celebration.
        if (event == eTQE_PropertyTransferred && BreaksLitGroup(property))
            event = eTQE_TenuraDestroyed;
        else if (property != nullptr && property->GetTenura() != nullptr && player != nullptr &&
                 property->GetTenura()->PlayerHoldsTenura(player))
        {
            m_pFormedPlayer = player;
            m_pFormedTile = tile;
        }
        WaitForEvent(event);
        gPropertyCelebrationAction.pPlayer = player;
        gPropertyCelebrationAction.pTile = tile;
        gPropertyCelebrationAction.destroyingTenura = event == eTQE_TenuraDestroyed;
        gPropertyCelebrationAction.eEvent = event;
        gPropertyCelebrationAction.bShowStamp = flag1;
        startWaited(gPropertyCelebrationAction);
        break;
    case eTQE_TenuraFormed:
        // Nothing for the banker; nothing to celebrate (and no wait) off a
        // property square.
        if (m_pGameState == nullptr || player == m_pGameState->GetBanker() || property == nullptr)
            break;
        WaitForEvent(event);
        gTenuraCelebrationAction.pTile = property;
        startWaited(gTenuraCelebrationAction);
        break;
    case eTQE_HouseOrHotelBuilt:
    {
        if (property == nullptr)
            break;
        WaitForEvent(event);
        const cTQTile* processing =
            m_pGameState != nullptr ? m_pGameState->GetCurrentlyProcessingTile() : nullptr;
        const s32 popup = property->m_PropertyCondition >= property->m_LockLevel ? eQPGP_HotelBuilt
                          : processing != nullptr && processing->GetType() == eTT_Skellan
                              ? eQPGP_HouseBuiltBySkellan
                              : eQPGP_HouseBuiltByLanding;
        static_cast<void>(gTQGameSceneMessageBox.DisplayGamePopup(popup, player, -1));
        gHouseOrHotelCelebrationAction.pTile = tile;
        startWaited(gHouseOrHotelCelebrationAction);
        break;
    }
    case eTQE_TakeUnownedProperty:
        gTQGameSceneMessageBox.DisplayGameMessage(
            eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, player, 10,
            {Locale::StringParam(NameOf(player)),
             Locale::StringParam(tile != nullptr ? tile->GetName() : u"")});
        break;
    case eTQE_NoPropertiesToGiveAsRent:
        gTQGameSceneMessageBox.DisplayGameMessage(
            eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, player, 13,
            {Locale::StringParam(NameOf(player)),
             Locale::StringParam(NameOf(property != nullptr ? property->m_pOwnedPlayer : nullptr))});
        break;
    case eTQE_MoveMrTenz:
        // No host-character move runs in this scene: the wait ends at once and
        // the next Update reports the move finished.
        WaitForEvent(event);
        EventEnded(event);
        break;
    case eTQE_BeginTileProcessing:
        WaitForEvent(event);
        startWaited(gBeginTileProcessedAction);
        break;
    case eTQE_EndTileProcessing:
        WaitForEvent(event);
        startWaited(gEndTileProcessedAction);
        break;
    case eTQE_StartAuction:
    case eTQE_StartAccounts:
    case eTQE_StartTrading:
        // The transition cut-scene is not shown here: nothing would end it.
        WaitForEvent(event);
        EventEnded(event);
        break;
    case eTQE_TolvaneChest:
        WaitForEvent(event);
        gTolvaneChestAction.pTile = tile;
        startWaited(gTolvaneChestAction);
        break;
    case eTQE_MoveToken:
        StartTokenMove(player, tile, flag2);
        break;
    default:
        // The dice roll comes with the quick-play board; the rest have
        // nothing to show.
        break;
    }
}

void cTQGameSceneManager::StartTokenMove(cTQPlayerState* player, cTQTile* tile, bool backwards)
{
    gMoveTokenAction.pPlayerState = player;
    gMoveTokenAction.pTile = tile;
    gMoveTokenAction.m_bBackwards = backwards;
    // A move that comes while the last one still runs (its token arrived and
    // it waits out its second) takes the token on from where it is.
    if (gTQActionManager.IsActionActive(&gMoveTokenAction))
    {
        gMoveTokenAction.mTrigger.active = false;
        gMoveTokenAction.Init();
        return;
    }
    if (gTQActionManager.SetAction(&gMoveTokenAction))
        return;
    // No slot for the move: the token is put on its square at once.
    SceneLog::Write("scene action refused event %d", static_cast<int>(eTQE_MoveToken));
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    if (player != nullptr && tile != nullptr)
        board.Teleport(player->GetTokenID(), static_cast<s32>(tile->GetTileID()));
}

void cTQGameSceneManager::Update()
{
    if (IsBusy())
        return;
    if (m_eCurrentEvent != eTQE_NumEvents)
        SceneLog::Write("scene event-ended %d", static_cast<int>(m_eCurrentEvent));
    switch (m_eCurrentEvent)
    {
    case eTQE_BeginGame:
        // The simulator's ContinueFromFrontEnd: nothing to do for the classic
        // game.
        SceneLog::Write("scene report continue-from-front-end");
        break;
    case eTQE_MoveMrTenz:
        // The simulator's TokenMoveFinished(-1): nothing to do for the
        // classic game.
        SceneLog::Write("scene report token-move-finished");
        break;
    case eTQE_EndTileProcessing:
        if (m_pSimulator != nullptr)
            m_pSimulator->EndRound();
        break;
    default:
        break;
    }
    m_eCurrentEvent = eTQE_NumEvents;
    m_pEventPlayer = nullptr;
    if (m_pFormedPlayer != nullptr)
    {
        cTQPlayerState* player = m_pFormedPlayer;
        cTQTile* tile = m_pFormedTile;
        m_pFormedPlayer = nullptr;
        m_pFormedTile = nullptr;
        TriggerEvent(eTQE_TenuraFormed, player, tile, false, false);
    }
}

bool cTQGameSceneManager::BreaksLitGroup(const cTQPropertyTile* property) const
{
    const cTQTenura* group = property != nullptr ? property->GetTenura() : nullptr;
    if (group == nullptr || group->AnyPlayerHoldsTenura())
        return false;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* p = group->GetProperty(i);
        const cTQGameSceneTile* tile =
            p != nullptr ? board.GetTile(static_cast<s32>(p->GetTileID())) : nullptr;
        if (tile != nullptr && (tile->mTenzRim.state == cTQGameSceneTile::TenzRim::ON ||
                                tile->mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_ON))
            return true;
    }
    return false;
}

void cTQGameSceneManager::BabbleQueued(Babble2Element* element, void* callState)
{
    (void)element;
    // The call state's first word is the element that holds the scene.
    m_pBabblePauseElement = callState != nullptr ? *static_cast<Babble2Element**>(callState) : nullptr;
}

void cTQGameSceneManager::BabblePlayEnd(Babble2Element* element, void* callState)
{
    (void)element;
    (void)callState;
    m_pBabblePauseElement = nullptr;
}

void cTQGameSceneCamera::Init(s32 mode)
{
    m_eActiveGameMode = mode;
    m_uCamIdx = 0;
    m_eCurrentScreen = 0xFFFFFFFFu;
    m_MovingToTarget = false;
    m_CurrentFOV = 0.0f;
    m_TargetFOV = 0.0f;
}

void cTQGameSceneCamera::SwitchToScreen(u32 screen)
{
    if (screen == m_eCurrentScreen)
        return;
    const u32 overheadScreen = m_eActiveGameMode == 0 ? 1u : 2u;
    if (screen == overheadScreen && m_pBoard != nullptr)
        m_pBoard->SetOverheadCamera();
    m_eCurrentScreen = screen;
}

} // namespace Tenz

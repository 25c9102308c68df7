// The simulator's game-state steps and the dealer's step packets.
#include "rules/Simulator.h"

#include "rules/state/RandomNumberChannelManager.h"

namespace Tenz
{

namespace
{
// Turn-start sound of a human player by token (-1: none).
s32 TurnStartAudioForToken(s32 token)
{
    // Tokens 4 and 6 have no case and fall to -1, as does the token -1 that StateBeginGame gives a
    // player who is not in play. ProcessBeginRound therefore tests for a result of 0 or more
    // before it triggers the sound.
    switch (token)
    {
    case 0:
        return 86;
    case 1:
        return 88;
    case 2:
        return 87;
    case 3:
        return 89;
    case 5:
        return 90;
    case 7:
        return 91;
    default:
        return -1;
    }
}
} // namespace

// Does its work once. While clients are still to connect it returns without touching anything, so
// it can be called again; after the first full pass m_bBeginGameDone turns later calls away, which
// keeps properties from being dealt twice.
void cTQCSimulator::StateBeginGame()
{
    if (m_NumClientsWaitingToConnect != 0 || m_bBeginGameDone)
        return;
    m_bBeginGameDone = true;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene != nullptr)
        scene->ClearAllDice();
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
    {
        cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (p == nullptr)
            continue;
        const ePlayerStatus status = p->GetPlayerStatus();
        if (!p->IsInPlay())
        {
            if (scene != nullptr)
                scene->HideToken(i);
            // A token of -1 marks the seat as having no piece: RunCameraOnTokenScript skips such a
            // player and no turn sound is found for it.
            p->m_TokenID = -1;
            continue;
        }
        if (scene != nullptr)
        {
            // A player without a current tile is placed on tile 0.
            const s32 tile =
                p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID()) : 0;
            // Only a loaded game can put a token straight into the cell. Without a shell, or in a
            // new game, the jail status is ignored for the placement.
            const bool inCell = m_Presenter.m_pGameShell != nullptr &&
                                m_Presenter.m_pGameShell->IsProfileGameLoaded() && status == ePS_InJail;
            scene->PlaceToken(i, tile, inCell);
        }
    }
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (rules != nullptr && rules->mPropertiesDealtAtStart != 0)
        DealOutProperties(rules->mPropertiesDealtAtStart);
    if (scene != nullptr)
        scene->SetOverheadCamera();
    // The ready flags are cleared before the message goes out, so that readiness left from this
    // step cannot satisfy the next wait on AllActivePlayersReady. The same pair, in the same
    // order, recurs in the State methods below.
    SetAllPlayerReady(false);
    SendReadyMessage();
    // Any value but 0 makes the test at the top return, so -1 closes this step a second way,
    // besides m_bBeginGameDone.
    m_NumClientsWaitingToConnect = -1;
    // A new game is saved to the profile once it is set up.
    iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
    if (shell != nullptr && !shell->IsProfileGameLoaded() && shell->IsSavingGameData())
        shell->SaveGameData();
    // A loaded game's buildings get their effects back.
    if (shell != nullptr && shell->IsProfileGameLoaded() && scene != nullptr)
        scene->BroadcastEntityMessage(MESSAGE_IMPROVER_RESTORESFX);
}

void cTQCSimulator::ProcessIntroIntro()
{
    m_pGameState->SetState(eTQCState::INTRO_INTRO);
}

void cTQCSimulator::StateIntroIntro()
{
    // One-shot flag: the popup, the timer and the cleared totals happen once per arming.
    // StateIntroStart arms it again, so a later return to this state runs the whole step anew.
    if (!m_IntroIntroBegin)
        return;
    m_IntroIntroBegin = false;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ShowGamePopup(38, "T_ClassicIntroText", nullptr);
    StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
    for (s32& total : m_StartDiceRoll)
        total = 0;
    m_PlayersInStartRoll = 0xf;
    SetAllPlayerReady(false);
    SendReadyMessage();
    // The start roll opens with player 0. StateIntroRollDice then hands the active flag on to
    // higher ids, one player at a time.
    SetPlayerActive(0, true);
}

void cTQCSimulator::ProcessIntroStart()
{
    m_pGameState->SetState(eTQCState::INTRO_START);
}

void cTQCSimulator::StateIntroStart()
{
    // Also a one-shot flag, armed again by StateIntroRollDicePrompt. As that method returns while
    // the flag is still set, each prompt has to be preceded by one run of this step.
    if (!m_IntroStartBegin)
        return;
    m_IntroIntroBegin = true;
    m_IntroStartBegin = false;
    const u32 active = GetActivePlayerID();
    // Dice are cleared only when the first player or player 0 begins, so the dice of those who
    // rolled earlier in the same pass stay on show while the others roll.
    if ((active == GetFirstPlayer() || active == 0) && m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ClearAllDice();
    m_pGameState->m_CurrentPlayer = static_cast<s32>(active);
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ClearGameMessage();
    const u32 address = GetClientAddress(active);
    if (address != kNoUID)
        Send(address, TenuraTransactionType::ROLL_DICE_FOR_INTRO_PROMPT, TH::sReadyId{active});
    else if (!IsPlayerLocal(active))
        SetPlayerReady(active, true);
    SetAllPlayerReady(false);
    SendReadyMessage();
}

void cTQCSimulator::ProcessIntroRollDicePrompt()
{
    m_pGameState->SetState(eTQCState::INTRO_ROLLDICE_PROMPT);
}

void cTQCSimulator::StateIntroRollDicePrompt()
{
    // A set m_IntroStartBegin means that StateIntroStart has not run for this roller yet, or that
    // this step is already done; in both cases there is nothing to throw.
    if (!AllActivePlayersReady() || m_IntroStartBegin)
        return;
    m_IntroStartBegin = true;
    const u32 active = GetActivePlayerID();
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene != nullptr)
    {
        scene->SetOverheadCamera();
        scene->PlayAvatarAnimation(-1, "DiceRoll");
        // Each player has a block of three die slots, of which this roll uses the first two:
        // player 2 throws dice 6 and 7. IntroDiceStep and StateIntroRollDice compute the same
        // first slot, so the stride must change in all three places together.
        scene->StartDiceRoll(active, static_cast<s32>(3 * active), 2);
    }
    ShowStopDiceRollCallout(active);
    m_IsDealingProperties = false;
    SetAllPlayerReady(false);
    SendReadyMessage();
}

void cTQCSimulator::ProcessIntroRollDice()
{
    m_pGameState->SetState(eTQCState::INTRO_ROLLDICE);
}

// Only decides, and changes nothing; StateIntroRollDice acts on the answer. Both dice must have
// reached the same stage: with one in DIESTATE_WORLD and the other in DIESTATE_AT_CORNER the
// answer is still Wait.
cTQCSimulator::eIntroDice cTQCSimulator::IntroDiceStep() const
{
    const u32 active = GetActivePlayerID();
    const iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (!AllActivePlayersReady() || !GetPlayerActive(active) || scene == nullptr)
        return eIntroDice::Wait;
    const s32 first = static_cast<s32>(3 * active);
    const eTQDieState a = scene->GetDieState(first);
    const eTQDieState b = scene->GetDieState(first + 1);
    if (a == DIESTATE_WORLD && b == DIESTATE_WORLD)
        return eIntroDice::FlyToCorner;
    if (a == DIESTATE_AT_CORNER && b == DIESTATE_AT_CORNER)
        return eIntroDice::Done;
    return eIntroDice::Wait;
}

void cTQCSimulator::StateIntroRollDice()
{
    const eIntroDice step = IntroDiceStep();
    const u32 active = GetActivePlayerID();
    const s32 first = static_cast<s32>(3 * active);
    if (step == eIntroDice::FlyToCorner)
    {
        // The scene needs no null test here, because IntroDiceStep answers Wait when there is
        // none.
        m_Presenter.m_pScene->FlyDiceToCorner(active, first, 2);
    }
    else if (step == eIntroDice::Done)
    {
        SetPlayerActive(active, false);
        const s32 next = GetNextInStartPlayer(static_cast<s32>(active));
        // Only a higher id carries the pass on. If player 1 has rolled and next is 3, player 3
        // becomes active; a result that is negative or not above the roller activates nobody, and
        // the pass is over.
        if (next > static_cast<s32>(active))
            SetPlayerActive(static_cast<u32>(next), true);
        SetAllPlayerReady(false);
        SendReadyMessage();
    }
}

void cTQCSimulator::ProcessIntroDecideFirstPlayer()
{
    m_pGameState->SetState(eTQCState::INTRO_DECIDEFIRSTPLAYER);
}

void cTQCSimulator::StateIntroDecideFirstPlayer()
{
    // m_bGameStarted is set at the end of the winner's branch, so the winner is announced once.
    // The tie branch returns before that and leaves the decision open for another pass.
    if (!AllActivePlayersReady() || m_pGameState->m_bGameStarted)
        return;
    const u32 winner = CalculateStartPlayer();
    // 255 is the answer for a tie, not a player id, and must be caught before it is used to look
    // up a player.
    if (winner == 255)
    {
        if (m_Presenter.m_pScene != nullptr)
            m_Presenter.m_pScene->ShowGamePopup(39, "T_IntroTie", nullptr);
        StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
        for (s32& total : m_StartDiceRoll)
            total = 0;
        // Starting from -1 puts the search before player 0, so that id 0 can be found too. A
        // negative result means that there is nobody to activate.
        const s32 firstTied = GetNextInStartPlayer(-1);
        if (firstTied >= 0)
            SetPlayerActive(static_cast<u32>(firstTied), true);
        SetAllPlayerReady(false);
        SendReadyMessage();
        return;
    }
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(winner));
    if (m_Presenter.m_pMessageBox != nullptr)
        m_Presenter.m_pMessageBox->DisplayMessagePopup(
            "T_IntroWinnerText", {Locale::StringParam(p != nullptr ? p->GetName() : nullptr)}, false);
    StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
    SetAllPlayerReady(false);
    SendReadyMessage();
    m_pGameState->m_bGameStarted = true;
}

void cTQCSimulator::ProcessBeginRound(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCBeginRound round;
    // A payload that cannot be read leaves everything as it was: no flag, seed or state changes.
    if (TransactionHelper::Get(packet.mData, round) != ePayloadResult::Ok)
        return;
    const u32 numPlayers = m_pGameState->GetNumPlayers();
    // Cleared for every player of the game, not only for those the packet names.
    for (u32 i = 0; i < numPlayers; ++i)
        if (cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i)))
            p->m_bJailEscape = false;

    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    for (u32 k = 0; k < round.numPlayers; ++k)
    {
        const u32 id = round.playerIDs[k];
        cTQPlayerState* p = GetPlayerByGlobalID(id);
        if (p == nullptr)
            continue; // a player this game does not have
        SetPlayerActive(id, true);
        if (IsPlayerLocal(id))
        {
            if (p->GetPlayerType() == ePT_Human && scene != nullptr)
            {
                const s32 audio = TurnStartAudioForToken(p->GetTokenID());
                if (audio >= 0)
                    scene->TriggerAudioEvent(audio);
            }
            SendBeginRoundMessage(id);
        }
        else
        {
            // Only a local player is sent the begin-round message. A player of another simulator
            // is marked ready at once, so that StateBeginRound does not wait here for an answer to
            // a message that was not sent.
            SetPlayerReady(id, true);
        }
        p->ResetDice();
        // With several ids the last one known to this game stays the current player: for 0, 2 and
        // an unknown id, that is 2.
        m_pGameState->m_CurrentPlayer = static_cast<s32>(id);
    }

    const u32 current = static_cast<u32>(m_pGameState->GetCurrentPlayerIdx());
    UpdateCurrentPlayerHud(current);
    if (cTQPlayerState* p = GetPlayerByGlobalID(current))
    {
        // Records the jail status as the turn begins, so that it can still be told after the
        // status changes during the turn.
        p->m_bWasInJail = p->GetPlayerStatus() == ePS_InJail;
        if (scene != nullptr)
        {
            // Standing on the jail tile is not enough: a player there without the status
            // ePS_InJail gets the ordinary turn message with the tile's name.
            const bool onJail = p->GetCurrentTile() != nullptr && p->GetCurrentTile()->GetType() == eTT_Jail;
            if (onJail && p->GetPlayerStatus() == ePS_InJail)
                scene->ShowGameMessage(44, "T_AIBeginTurnInJail", p->GetName(), nullptr, nullptr);
            else
                scene->ShowGameMessage(43, "T_AIBeginTurn", p->GetName(), nullptr,
                                       p->GetCurrentTile() != nullptr ? p->GetCurrentTile()->GetName()
                                                                      : nullptr);
        }
    }
    if (scene != nullptr)
        scene->SetOverheadCamera();
    RunCameraOnTokenScript();

    // Every simulator seeds the round's channels identically from the seed.
    cRandomNumberChannelManager& channels = g_RandomNumberChannelManager;
    channels.SetSeed(RAND_SIM, round.simSeed);
    // The three seeds are drawn from RAND_SIM in a fixed order: client, scene, dice. Swapping two
    // draws, or adding one in between, changes the numbers of the channels seeded after it, and a
    // simulator that does so no longer agrees with the others.
    const s32 c1 = channels.Rand(RAND_SIM, 0, cRandomNumberChannelManager::kSeedLimit);
    channels.SetSeed(RAND_CLIENT, c1);
    const s32 c2 = channels.Rand(RAND_SIM, 0, cRandomNumberChannelManager::kSeedLimit);
    channels.SetSeed(RAND_SCENE, c2);
    const s32 c3 = channels.Rand(RAND_SIM, 0, cRandomNumberChannelManager::kSeedLimit);
    channels.SetSeed(RAND_DICE, c3);

    if (iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
        shell != nullptr && shell->IsStorageOperationsEnabled())
        shell->SaveProfile(false);
    m_MoneyTransaction.Reset();
    m_pGameState->SetState(eTQCState::BEGIN_ROUND);
}

// Points the camera at one token: that of the first active player, by index, who has both a token
// and an entity in the scene. It relies on the active flags, so ProcessBeginRound calls it after
// setting them.
void cTQCSimulator::RunCameraOnTokenScript()
{
    iTQGameHost* host = m_pGameState->GetHost();
    const iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (host == nullptr || scene == nullptr)
        return;
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (p == nullptr || !GetPlayerActive(i) || p->GetTokenID() < 0)
            continue;
        const u32 entity = scene->GetTokenEntity(p->GetTokenID());
        if (entity == iTQPresenterGameScene::kNoTokenEntity)
            continue;
        const s32 script = host->FindScript("SetCameraOnToken");
        if (script != iTQGameHost::kNoScript)
            host->RunScript(script, static_cast<s32>(entity));
        // The search ends at the first fitting player even when the host has no such script; later
        // players are not tried.
        return;
    }
}

// Takes the same payload as ProcessBeginRound but continues the turn: the seed is not used, so the
// random channels run on, and the dice, the current player and the HUD are left alone.
void cTQCSimulator::ProcessBeginReroll(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCBeginRound round;
    if (TransactionHelper::Get(packet.mData, round) != ePayloadResult::Ok)
        return;
    m_pGameState->SetState(eTQCState::BEGIN_ROUND);
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
        if (cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i)))
            p->m_bJailEscape = false;
    for (u32 k = 0; k < round.numPlayers; ++k)
    {
        const u32 id = round.playerIDs[k];
        if (GetPlayerByGlobalID(id) == nullptr)
            continue;
        SetPlayerActive(id, true);
        if (IsPlayerLocal(id))
            SendBeginRoundMessage(id);
        else
            SetPlayerReady(id, true);
    }
}

void cTQCSimulator::StateBeginRound()
{
    if (!AllActivePlayersReady())
        return;
    const cTQPlayerState* p = GetPlayerByGlobalID(GetActivePlayerID());
    if (m_Presenter.m_pScene != nullptr)
    {
        // After a double the dice of the last throw stay on the table; they are also cleared when
        // no active player is found.
        if (p == nullptr || !p->WasDoubleRolled())
            m_Presenter.m_pScene->ClearAllDice();
        m_Presenter.m_pScene->SetOverheadCamera();
    }
    m_bAdvanceSpecialRent = false;
    m_InitialAuction = false;
    m_ConciergeId = -1;
    SetAllPlayerReady(false);
    SendReadyMessage();
}

void cTQCSimulator::ProcessBeginPreviewFlyby()
{
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->PlayAvatarAnimation(-1, "Thinking");
    m_NeedToResendBeginRoundToPlayer = true;
    m_pGameState->SetState(eTQCState::PREVIEW_CAM_FLYBY);
    StartDecisionTimer(1, TenuraTransactionType::DUMMYTRANSACTION_PREVIEW_TIMER);
}

void cTQCSimulator::StatePreviewCamFlyby()
{
    // Stands before the ready test, since the players can only answer once the begin-round message
    // has gone out to them. The flag, set by ProcessBeginPreviewFlyby, limits this to one sending
    // per flyby.
    if (m_NeedToResendBeginRoundToPlayer)
    {
        // Must name the same pair, 1 and the preview transaction, with which
        // ProcessBeginPreviewFlyby started the timer.
        StopDecisionTimer(1, TenuraTransactionType::DUMMYTRANSACTION_PREVIEW_TIMER);
        SendBeginRoundMessage(static_cast<u32>(m_pGameState->GetCurrentPlayerIdx()));
        m_NeedToResendBeginRoundToPlayer = false;
    }
    if (!AllActivePlayersReady())
        return;
    SetAllPlayerReady(false);
    SendReadyMessage();
}

void cTQCSimulator::StateCheckJailOptions()
{
    if (!AllActivePlayersReady())
        return;
    SetAllPlayerReady(false);
    SendReadyMessage();
}

void cTQCSimulator::ProcessRollDice()
{
    m_pGameState->SetState(eTQCState::ROLL_DICE);
    // Each simulator announces only its own active players, although the packet goes to all
    // simulators; announcing remote players as well would report one roll several times.
    for (u32 i = 0; i < m_NumLocalPlayers; ++i)
    {
        const sSimulatorPlayer* local = m_pLocalPlayers[i];
        if (local == nullptr || !local->m_bActive)
            continue;
        const u32 numDice = IsSpeedDieRoll(local->m_GlobalPlayerID) ? 3 : 2;
        Send(kAllSimulatorsAddress, TenuraTransactionType::DICE_ROLLED,
             TH::sDiceRoll{local->m_GlobalPlayerID, numDice, {}});
    }
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->SetOverheadCamera();
}

void cTQCSimulator::ProcessProcessBoard()
{
    m_pGameState->SetState(eTQCState::PROCESS_BOARD);
}

void cTQCSimulator::ProcessEndRound()
{
    m_pGameState->SetState(eTQCState::END_ROUND);
}

void cTQCSimulator::ProcessDiceStop()
{
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->SetDiceStopped(true);
}

} // namespace Tenz

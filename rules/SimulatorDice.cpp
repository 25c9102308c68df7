// The start roll, the turn roll with doubles and the bonus die, and the rent roll.
#include "rules/Simulator.h"

namespace Tenz
{

namespace
{
// Lies outside the player indices that CalculateStartPlayer loops over. SetPlayersInStartRoll
// turns it into an empty set, since it is not below 32.
constexpr u32 kNoWinner = 255;
}

// Faces 4 and 5 share one result, so that result is twice as likely as any other on a fair die. A
// face outside 1 to 6 becomes SPEEDDIERESULT_INVALID, which matches none of the special cases in
// DiceZoomFinishedToMove.
SpeedDieResult cTQCSimulator::ResultToSpeedDieResult(s32 face)
{
    switch (face)
    {
    case 1:
        return SPEEDDIERESULT_1;
    case 2:
        return SPEEDDIERESULT_2;
    case 3:
        return SPEEDDIERESULT_3;
    case 4:
    case 5:
        return SPEEDDIERESULT_MR_TENURA;
    case 6:
        return SPEEDDIERESULT_BUS;
    default:
        return SPEEDDIERESULT_INVALID;
    }
}

// Decides between two and three dice. Starting the roll, storing it, watching the zoom and moving
// each ask again, so the answer must not change between those steps: ZoomEnds would otherwise wait
// for a different number of dice than were thrown.
bool cTQCSimulator::IsSpeedDieRoll(u32 player) const
{
    const cTenuraProfile::ClassicRuleSet* rules =
        m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr;
    const cTQPlayerState* p =
        m_pGameState != nullptr ? m_pGameState->GetPlayer(static_cast<s32>(player)) : nullptr;
    if (rules == nullptr || p == nullptr || rules->mUseSpeedDie == SPEEDDIE_OFF)
        return false;
    // A jailed player rolls two dice whatever the setting. Either mark of being in jail is enough.
    if (p->m_bInJail || p->GetPlayerStatus() == ePS_InJail)
        return false;
    if (rules->mUseSpeedDie == SPEEDDIE_ON)
        return true;
    // Under SPEEDDIE_GO the third die joins only after the player has passed the start square.
    return rules->mUseSpeedDie == SPEEDDIE_GO && p->m_bHasPassedGo;
}

// Reads the third die without checking that it was part of the roll, so callers have to combine it
// with IsSpeedDieRoll.
SpeedDieResult cTQCSimulator::GetSpeedDieResult(u32 player) const
{
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(player));
    return p != nullptr ? ResultToSpeedDieResult(p->m_iDice[2]) : SPEEDDIERESULT_INVALID;
}

void cTQCSimulator::ShowStopDiceRollCallout(u32 player)
{
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(player));
    if (scene != nullptr && scene->HasHud() && p != nullptr && p->GetPlayerType() == ePT_Human &&
        IsPlayerLocal(player))
        scene->ShowStopDiceCallout(player);
}

// Takes the player from the roll stored last by ProcessDiceRolled and starts two dice, without
// asking IsSpeedDieRoll.
void cTQCSimulator::StartClassicDiceRoll()
{
    const u32 player = m_DiceRollTransaction.playerID;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->StartDiceRoll(player, 0, 2);
    ShowStopDiceRollCallout(player);
}

void cTQCSimulator::ProcessDiceRolled(u32, const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sDiceRoll roll;
    if (TransactionHelper::Get(packet.mData, roll) != ePayloadResult::Ok)
        return;
    if (GetPlayerByGlobalID(roll.playerID) == nullptr)
        return;
    // Stored only once the packet has been decoded and its player found, so a bad packet leaves
    // the previous roll in place.
    m_DiceRollTransaction = roll;
    const s32 numDice = IsSpeedDieRoll(roll.playerID) ? 3 : 2;
    if (m_Presenter.m_pScene != nullptr)
    {
        m_Presenter.m_pScene->SetDiceStopped(false);
        m_Presenter.m_pScene->StartDiceRoll(roll.playerID, 0, numDice);
    }
    ShowStopDiceRollCallout(roll.playerID);
    m_eDiceState = eDiceState_Rolling;
}

// Receives the faces when the dice come to rest, stores them and passes the result on according to
// the game state: start roll, rent roll or normal turn. At least two faces are needed, and the
// third is read only when numDice is 3.
void cTQCSimulator::DiceRollFinished(long player, long numDice, long* faces)
{
    if (player < 0 || faces == nullptr || numDice < 2)
        return;
    const u32 id = static_cast<u32>(player);
    cTQPlayerState* p = GetPlayerByGlobalID(id);
    if (p == nullptr)
        return;
    const s32 d1 = static_cast<s32>(faces[0]);
    const s32 d2 = static_cast<s32>(faces[1]);
    if (IsSpeedDieRoll(id) && numDice == 3)
    {
        p->m_bDeferMrTenuraMove = false;
        (void)m_pGameState->SetPlayerDice(static_cast<s32>(id), d1, d2, static_cast<s32>(faces[2]));
    }
    else
    {
        (void)m_pGameState->SetPlayerDice(static_cast<s32>(id), d1, d2);
    }
    // The bonus die is left out of the sum: 3, 4 and a bonus face of 2 give 7.
    p->m_iDieValue = p->m_iDice[0] + p->m_iDice[1];

    const eTQCState::eTQCState state = m_pGameState->GetCurrentState();
    if (state == eTQCState::INTRO_ROLLDICE || state == eTQCState::INTRO_ROLLDICE_PROMPT)
    {
        DiceRollFinishedIntro(id);
        return;
    }
    const cTQTile* tile = p->GetCurrentTile();
    // A rent roll needs the flag set by the card effect and a utility under the player. The tile
    // type is tested before the cast because only a property tile may be read as cTQPropertyTile.
    if (state == eTQCState::PROCESS_BOARD && m_bAdvanceSpecialRent && tile != nullptr &&
        tile->GetType() == eTT_Property &&
        static_cast<const cTQPropertyTile*>(tile)->GetPropertyType() == ePT_Utility)
    {
        DiceRollFinishedToPayRent(id);
        return;
    }
    DiceRollFinishedToDiceZoom(id);
}

void cTQCSimulator::DiceRollFinishedIntro(u32 player)
{
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(player));
    // The index is checked because m_StartDiceRoll is written with it directly.
    if (p == nullptr || player >= kMaxPlayers)
        return;
    m_StartDiceRoll[player] = p->m_iDice[0] + p->m_iDice[1];
    SetPlayerReady(player, true);
}

void cTQCSimulator::DiceRollFinishedToDiceZoom(u32 player)
{
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ZoomDiceToCentre(player, 0, IsSpeedDieRoll(player) ? 3 : 2);
    m_eDiceState = eDiceState_Zooming;
}

// Meant to be called repeatedly. One call sees the zoom end and sets the deadline, and a later one
// past that deadline finishes the roll. Without a scene it does nothing, as both the dice states
// and the clock come from there.
void cTQCSimulator::StateRollDice()
{
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene == nullptr)
        return;
    const u32 active = GetActivePlayerID();
    if (ZoomEnds(*scene, active))
    {
        m_eDiceState = eDiceState_StallCentreScreen;
        m_DiceTime = scene->GetGameTicks() + kStallCentreScreenDuration;
    }
    else if (m_eDiceState == eDiceState_StallCentreScreen && scene->GetGameTicks() > m_DiceTime)
    {
        // After a double the dice stay visible.
        const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(active));
        if (p == nullptr || !p->WasDoubleRolled())
            scene->HideDice(0, 3);
        // Marks the player ready and resets m_eDiceState, so neither branch above runs again for
        // this roll. It has to come before the readiness test below, which would otherwise miss
        // this player.
        DiceZoomFinishedToMove(active);
        if (AllActivePlayersReady())
        {
            SetAllPlayerReady(false);
            SendReadyMessage();
        }
    }
}

bool cTQCSimulator::ZoomEnds(const iTQPresenterGameScene& scene, u32 player) const
{
    if (m_eDiceState != eDiceState_Zooming)
        return false;
    const s32 n = IsSpeedDieRoll(player) ? 3 : 2;
    // One die still on its way is enough to keep the zoom running.
    for (s32 d = 0; d < n; ++d)
        if (scene.GetDieState(d) != DIESTATE_SELECTION)
            return false;
    return true;
}

// Chooses the next turn state, and the order of the tests matters: jail first, then triples, then
// the bus without a double, then doubles, then a plain move. The first three return early, so they
// do not raise the double count.
void cTQCSimulator::DiceZoomFinishedToMove(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    SetPlayerReady(player, true);
    m_eDiceState = eDiceState_None;
    const bool jailed = p->GetPlayerStatus() == ePS_InJail;
    ePTS next = jailed ? eTQPlayerTurnState::JAIL : eTQPlayerTurnState::WAIT_TO_MOVE;
    p->m_iDieValue = p->m_iDice[0] + p->m_iDice[1];
    // A roll made in jail ends here, so a double thrown there does not count towards three in a
    // row.
    if (p->m_bInJail || jailed)
    {
        (void)p->SetTurnState(next);
        return;
    }
    // The third die may hold a face that was not part of this roll, so each use of the result
    // below is tied to this flag.
    const bool speed = IsSpeedDieRoll(player);
    const bool dbl = p->WasDoubleRolled();
    const SpeedDieResult result = GetSpeedDieResult(player);
    iTQPresenterBonusDie* bonusDie = m_Presenter.m_pBonusDie;
    if (!dbl && speed && result == SPEEDDIERESULT_MR_TENURA && bonusDie != nullptr)
        bonusDie->ShowHost(player);
    if (speed && p->Was15Rolled() && p->GetPlayerType() == ePT_Human && scene != nullptr)
        scene->TriggerAchievement(player, 20);
    // Tested before the doubles, since three equal dice are also a double. Returning here keeps a
    // triple out of the count that leads to jail.
    if (speed && p->WasTripleRolled())
    {
        if (scene != nullptr)
            scene->PlayAvatarAnimation(static_cast<s32>(player), "Surprise");
        if (bonusDie != nullptr)
            bonusDie->ShowTriples(player);
        // The request goes to every simulator (which ignore it) and to the
        // player's own client, which chooses the square; a choice left from an
        // earlier roll of the turn is no answer to it.
        p->SetPlayerSpeedDieAnyTileChoice(-1);
        Send(kAllSimulatorsAddress, TenuraTransactionType::SPEED_DIE_ANY_TILE_CHOICE, TH::sReadyId{player});
        const u32 address = GetClientAddress(player);
        // The client address can be missing, and then the direct message is left out while the
        // turn state changes all the same.
        if (address != kNoUID)
            Send(address, TenuraTransactionType::SPEED_DIE_ANY_TILE_CHOICE, TH::sReadyId{player});
        if (p->GetPlayerType() == ePT_Human)
        {
            StartDecisionTimer(1, TenuraTransactionType::DUMMYTRANSACTION_PREVIEW_TIMER);
            if (scene != nullptr)
                scene->TriggerAchievement(player, 2);
        }
        (void)p->SetTurnState(eTQPlayerTurnState::SPEED_DIE_SELECT_TILE);
        return;
    }
    const bool bus = speed && result == SPEEDDIERESULT_BUS;
    // A bus together with a double is left to the branch below, because the double has to be
    // counted first.
    if (bus && !dbl)
    {
        if (scene != nullptr)
        {
            scene->TriggerAudioEvent(82);
            scene->PlayAvatarAnimation(-1, "Happy");
        }
        if (bonusDie != nullptr)
            bonusDie->ShowBus(player);
        // A choice left from an earlier roll of the turn is no answer.
        p->SetPlayerSpeedDieBusChoice(-1);
        const u32 address = GetClientAddress(player);
        if (address != kNoUID)
            Send(address, TenuraTransactionType::SPEED_DIE_BUS_CHOICE, TH::sReadyId{player});
        (void)p->SetTurnState(eTQPlayerTurnState::SPEED_DIE_BUS_CHOICE);
        return;
    }
    if (dbl)
    {
        if (scene != nullptr)
            scene->PlayAvatarAnimation(static_cast<s32>(player), "Surprise");
        p->IncrementDoubleCount();
        // Read after the increment, so it includes this roll. With two doubles before it, n is 3
        // and the player goes to jail. With one before it, n is 2 and the turn goes on.
        const s32 n = p->GetNumDoublesRolled();
        if (scene != nullptr && scene->HasHud() && n < 3)
            scene->ShowDoubles(player, n);
        if (n == 3)
        {
            if (scene != nullptr)
            {
                scene->TriggerAudioEvent(55);
                scene->ShowGameMessage(12, "T_ThreeDoubleInARowRollGoToJail", p->GetName(), nullptr, nullptr);
                scene->SetAvatarEmotion(player, 2);
                scene->PlayAvatarAnimation(-1, "Thinking");
            }
            StartDecisionTimer(player, TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
            // The third double overrides the bonus die: no bus choice is requested, and the player
            // is put on the jail tile instead of moving by the dice.
            p->SetCurrentTile(&m_pGameState->m_JailTiles[0]);
            if (m_Presenter.m_pJailAnimation != nullptr)
                m_Presenter.m_pJailAnimation->Start(player);
            next = eTQPlayerTurnState::JAIL;
        }
        else
        {
            if (scene != nullptr)
                scene->SetAvatarEmotion(player, 1);
            // The bus choice replaces WAIT_TO_MOVE as the next state, and the old answer is
            // cleared before the client is asked for a new one.
            if (bus)
            {
                if (scene != nullptr)
                    scene->TriggerAudioEvent(82);
                if (bonusDie != nullptr)
                    bonusDie->ShowBus(player);
                p->SetPlayerSpeedDieBusChoice(-1);
                const u32 address = GetClientAddress(player);
                if (address != kNoUID)
                    Send(address, TenuraTransactionType::SPEED_DIE_BUS_CHOICE, TH::sReadyId{player});
                next = eTQPlayerTurnState::SPEED_DIE_BUS_CHOICE;
            }
            else if (speed && result == SPEEDDIERESULT_MR_TENURA && bonusDie != nullptr)
            {
                bonusDie->ShowHost(player);
            }
        }
    }
    else
    {
        const s32 from =
            p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID()) : 0;
        DetermineGoodBadAnimation(from + p->m_iDieValue, player);
    }
    (void)p->SetTurnState(next);
}

// Finds the highest start roll in one pass and leaves the players who share it as bits in
// m_PlayersInStartRoll. Rolls of 7, 9, 9 and 4 set the best to 7, then 9, then add the third
// player as a tie. Bits 1 and 2 remain and the result is kNoWinner.
u32 cTQCSimulator::CalculateStartPlayer()
{
    s32 best = 0;
    u32 winner = kNoWinner;
    for (u32 i = 0; i < kMaxPlayers; ++i)
    {
        if (m_StartDiceRoll[i] == best)
        {
            m_PlayersInStartRoll |= 1u << i;
            winner = kNoWinner;
        }
        else if (m_StartDiceRoll[i] > best)
        {
            // A higher roll replaces the whole set, which drops those who were tied on a lower
            // one.
            m_PlayersInStartRoll = 1u << i;
            best = m_StartDiceRoll[i];
            winner = i;
        }
    }
    // A new game keeps its start-roll winner in the board save record; the
    // shell ignores the write when the slot holds no record.
    // quirk: a tie writes kNoWinner, which stands until the re-roll decides.
    if (iTQPresenterGameShell* shell = m_Presenter.m_pGameShell; shell && !shell->IsProfileGameLoaded())
        shell->SetSavedStartingPlayer(static_cast<s32>(winner));
    return winner;
}

// Gives the lowest player index in the set. An empty set also gives 0, the same answer as when
// player 0 is in it.
u32 cTQCSimulator::GetFirstPlayer() const
{
    for (u32 i = 0; i < 32; ++i)
        if ((m_PlayersInStartRoll >> i & 1u) != 0)
            return i;
    return 0;
}

bool cTQCSimulator::IsStartTied() const
{
    u32 bits = 0;
    for (u32 i = 0; i < kMaxPlayers; ++i)
        bits += (m_PlayersInStartRoll >> i) & 1u;
    return bits > 1;
}

// Walks round the table from the given index and skips players who are outside the set or out of
// play. With four players and the set {1, 3}, 1 leads to 3 and 3 leads back to 1. If nobody else
// qualifies, the starting index comes back.
s32 cTQCSimulator::GetNextInStartPlayer(s32 from) const
{
    const s32 n = static_cast<s32>(m_pGameState->GetNumPlayers());
    if (n <= 0)
        return from;
    s32 index = from;
    // The step limit ends the search when the starting index is not a seat at the table, since the
    // walk would then never meet it again.
    for (s32 step = 0; step < n + 1; ++step)
    {
        index = index + 1 >= n ? 0 : index + 1;
        if (index == from)
            return from;
        const cTQPlayerState* p = m_pGameState->GetPlayer(index);
        if ((m_PlayersInStartRoll >> index & 1u) != 0 && p != nullptr && p->IsInPlay())
            return index;
    }
    return from;
}

// Replaces the set with one player: 3 gives binary 1000. The range test is needed because shifting
// a 32-bit value by 32 or more is undefined.
void cTQCSimulator::SetPlayersInStartRoll(u32 player)
{
    m_PlayersInStartRoll = player < 32 ? 1u << player : 0;
}

void cTQCSimulator::PlayerRollDiceForRentPrompt(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ClearGameMessage();
    const u32 address = GetClientAddress(player);
    if (address != kNoUID)
        Send(address, TenuraTransactionType::ROLL_DICE_FOR_FINE_PROMPT, TH::sReadyId{player});
    (void)p->SetTurnState(eTQPlayerTurnState::ROLL_DICE_FOR_RENT_START);
    // The marks are cleared first, or the one set next would be lost. A remote player counts as
    // ready at once, while a local one stays unready and holds back PlayerRollDiceForRentStart.
    SetAllPlayerReady(false);
    if (!IsPlayerLocal(player))
        SetPlayerReady(player, true);
}

// Does nothing until the active players are ready, so it can be called again while waiting.
// Changing the state at the end keeps the roll from being started twice.
void cTQCSimulator::PlayerRollDiceForRentStart(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || !AllActivePlayersReady())
        return;
    // The new roll will overwrite the player's dice, so the faces of the turn roll are kept in
    // m_iOldDice. With two dice the third slot is set to 0 and not to an old face.
    const s32 n = IsSpeedDieRoll(player) ? 3 : 2;
    for (s32 d = 0; d < 3; ++d)
        m_iOldDice[d] = d < n ? p->m_iDice[d] : 0;
    if (m_Presenter.m_pScene != nullptr)
    {
        m_Presenter.m_pScene->SetOverheadCamera();
        m_Presenter.m_pScene->SetDiceStopped(false);
        m_Presenter.m_pScene->StartDiceRoll(player, 0, n);
    }
    ShowStopDiceRollCallout(player);
    (void)p->SetTurnState(eTQPlayerTurnState::ROLL_DICE_FOR_RENT);
}

} // namespace Tenz

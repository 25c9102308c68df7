// Jail: going in, the turns inside, and every way out.
#include "rules/Simulator.h"

namespace Tenz
{

// Moves only the token on the scene. Status and turn state are left to the callers, and the jail
// square stands in when the player has no current tile.
void cTQCSimulator::MovePlayerOutOfJail(u32 player)
{
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || m_Presenter.m_pScene == nullptr)
        return;
    const s32 tile = p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID())
                                                    : m_pGameState->GetJailSquare();
    m_Presenter.m_pScene->PlaceToken(player, tile, false);
}

// Handles a jail turn by the player's status. On the board he is sent in; already in jail, his
// roll is judged; with any other status he is jailed without the message or the elimination count.
void cTQCSimulator::PlayerJail(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    // Marks the player as jailed and restarts his count of turns inside. Both counters of the
    // metric pair rise together, because UpdatePlayerProfileStats reads [0] as the highest value
    // and [1] as the total.
    const auto countJailing = [&]()
    {
        p->m_CurrentPlayerStatus = ePS_InJail;
        ++p->m_MetricsNumberTimesInJail[0];
        ++p->m_MetricsNumberTimesInJail[1];
        if (p->m_MetricsNumberTimesInJail[0] >= 3 && p->GetPlayerType() == ePT_Human && scene != nullptr)
            scene->TriggerAchievement(player, 15);
        p->m_TurnsInJail = 0;
    };
    switch (p->GetPlayerStatus())
    {
    case ePS_OnBoard:
    {
        // Until the animation reports that it is done nothing has changed yet, so repeated calls
        // start from the same state and the jailing is counted once.
        if (m_Presenter.m_pJailAnimation != nullptr && !m_Presenter.m_pJailAnimation->Update(player))
            return;
        if (scene != nullptr)
        {
            scene->ClearGameMessage();
            scene->TriggerAudioEvent(56);
            scene->ShowDoubles(player, 0);
        }
        if (m_Presenter.m_pMessageBox != nullptr)
            m_Presenter.m_pMessageBox->DisplayMessagePopup("CLA_GOTO_JAIL",
                                                           {Locale::StringParam(p->GetName())}, true);
        countJailing();
        // A negative count is taken as 0, so the first jailing always gives 1.
        p->m_TimesSentToJail = (p->m_TimesSentToJail < 0 ? 0 : p->m_TimesSentToJail) + 1;
        // A rule of -1 turns elimination off. With a rule of 3 the third jailing removes the
        // player, and the token placing and turn state below are skipped.
        if (rules->mNumJailElimination != -1 && p->m_TimesSentToJail >= rules->mNumJailElimination)
        {
            JailEliminationPlayerRemoval(player);
            return;
        }
        if (scene != nullptr)
            scene->PlaceToken(player, m_pGameState->GetJailSquare(), true);
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    case ePS_InJail:
    {
        // The offer from ProcessCheckJailOptions is still open while the state is
        // eJS_WaitForInput. UpdateJail sets eJS_Enter again once it is answered, and only then is
        // the roll judged.
        if (p->m_eJailState != eJS_Enter)
            return;
        const bool dbl = p->m_iDice[0] == p->m_iDice[1];
        // With a limit of 3 the count runs 0, 1, 2, and 2 is the last turn. The cast keeps the
        // subtraction signed, so a limit of 0 makes the first failed roll the last one.
        const bool lastTurn = p->m_TurnsInJail >= static_cast<s32>(rules->mMaxNumTurnsInJail) - 1;
        p->m_bWasInJail = true;
        p->m_bJailEscape = false;
        // Doubles are tested before the last turn, so a double on the last turn frees the player
        // without a fine.
        if (dbl)
        {
            if (scene != nullptr)
                scene->TriggerAchievement(player, 8);
            p->m_bJailEscape = true;
            p->m_CurrentPlayerStatus = ePS_OnBoard;
            (void)p->SetTurnState(eTQPlayerTurnState::WAIT_TO_MOVE);
            MovePlayerOutOfJail(player);
        }
        else if (lastTurn)
        {
            // No choice is left on the last turn: the client is told that the fine is due and the
            // player waits. ProcessPayFineTimeUp carries on from there. With no client address
            // nothing is sent, but the player still waits.
            const u32 address = GetClientAddress(static_cast<u32>(m_pGameState->GetCurrentPlayerIdx()));
            if (address != kNoUID)
                Send(address, TenuraTransactionType::PAY_FINE_TIME_UP, TH::sReadyId{player});
            (void)p->SetTurnState(eTQPlayerTurnState::WAIT);
        }
        else
        {
            // Any other roll costs one turn, and the player stays inside.
            ++p->m_TurnsInJail;
            (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        }
        return;
    }
    default:
        countJailing();
        if (scene != nullptr)
            scene->PlaceToken(player, m_pGameState->GetJailSquare(), true);
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
}

// Offers the current player a way out before he rolls. A player who is not in jail has nothing to
// decide and is reported ready at once.
void cTQCSimulator::ProcessCheckJailOptions()
{
    m_pGameState->SetState(eTQCState::CHECK_JAIL_OPTIONS);
    const u32 current = static_cast<u32>(m_pGameState->GetCurrentPlayerIdx());
    cTQPlayerState* p = GetPlayerByGlobalID(current);
    if (p == nullptr)
        return;
    if (p->GetPlayerStatus() != ePS_InJail)
    {
        SetPlayerReady(current, true);
        return;
    }
    if (p->m_eJailState != eJS_Enter)
        return;
    const u32 address = GetClientAddress(current);
    if (address != kNoUID)
    {
        // A held card is offered in preference to the fine. The answer arrives at
        // ProcessUseGetOutOfJailFreeCard or ProcessPayFine.
        Send(address,
             p->GetNumGetOutOfJailCards() > 0 ? TenuraTransactionType::USE_GET_OUT_OF_JAIL_FREE
                                              : TenuraTransactionType::PAY_FINE,
             TH::sReadyId{current});
    }
    // Stops a repeated call from sending the offer again, by way of the eJS_Enter test above.
    p->m_eJailState = eJS_WaitForInput;
}

// Closes the jail offer for every answer. The ready flags are reset before the ready report goes
// out, and eJS_Enter lets PlayerJail go on. When released is false the player stays in jail and
// his roll decides.
void cTQCSimulator::UpdateJail(u32 player, bool released)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    if (released)
        p->m_CurrentPlayerStatus = ePS_OnBoard;
    SetAllPlayerReady(false);
    SendReadyMessage();
    p->m_eJailState = eJS_Enter;
}

// Passes a client's answer on to all simulators, so that each applies the same decision through
// the matching "used" or "paid" handler. A malformed answer or an unknown player goes no further.
void cTQCSimulator::RelayJailAnswer(const cPacketHandler::sPacket& packet, TT type)
{
    TH::sAccepted answer;
    if (TH::Get(packet.mData, answer) == ePayloadResult::Ok &&
        GetPlayerByGlobalID(answer.playerID) != nullptr)
        Send(kAllSimulatorsAddress, type, answer);
}

void cTQCSimulator::ProcessUseGetOutOfJailFreeCard(const cPacketHandler::sPacket& packet)
{
    RelayJailAnswer(packet, TenuraTransactionType::GET_OUT_OF_JAIL_FREE_USED);
}

void cTQCSimulator::ProcessPayFine(const cPacketHandler::sPacket& packet)
{
    RelayJailAnswer(packet, TenuraTransactionType::FINE_PAID);
}

// Applies the relayed card answer. A refusal and a card that is not held end alike: UpdateJail
// gets false and the player remains in jail.
void cTQCSimulator::ProcessGetOutOfJailFreeCardUsed(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(answer.playerID);
    if (p == nullptr)
        return;
    bool used = answer.bAccepted != 0;
    if (used)
    {
        // A card that is not held frees nobody.
        used = p->UseGetOutOfJailCard();
        if (used && m_Presenter.m_pScene != nullptr)
        {
            m_Presenter.m_pScene->TriggerAudioEvent(60);
            m_Presenter.m_pScene->ClearGameMessage();
            m_Presenter.m_pScene->ShowGameMessage(26, "T_GetOutOfJailCardUsed", p->GetName(), nullptr,
                                                  nullptr);
        }
    }
    UpdateJail(answer.playerID, used);
}

// Applies the relayed fine answer. When the player declines, no money moves and UpdateJail leaves
// him in jail to try his roll.
void cTQCSimulator::ProcessFinePaid(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(answer.playerID);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return;
    const bool paid = answer.bAccepted != 0;
    if (paid)
    {
        if (m_Presenter.m_pScene != nullptr)
            m_Presenter.m_pScene->TriggerAudioEvent(61);
        (void)PayToFreeParking(p, rules->mBailAmount, eTQPlayerTurnState::PAID_JAIL,
                               eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS);
        // This achievement is for paying although a card was in hand.
        if (p->GetNumGetOutOfJailCards() > 0 && m_Presenter.m_pScene != nullptr)
            m_Presenter.m_pScene->TriggerAchievement(answer.playerID, 29);
    }
    // The ready report answers the jail offer, so it goes out while the game is still in the jail-options
    // state. Sent after the switch to board processing it would tell the dealer the board is done and end
    // the turn while a bail paid on credit is still being raised.
    UpdateJail(answer.playerID, paid);
    if (paid)
        m_pGameState->SetState(eTQCState::PROCESS_BOARD);
}

// The card way out after time has run out. The card is spent inside the test itself, so nothing
// else changes if that fails. PlayerPostJail then moves the token and lets the player go.
void cTQCSimulator::ProcessUseGetOutOfJailFreeCardTimeUp(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(answer.playerID);
    if (p == nullptr || !p->UseGetOutOfJailCard())
        return; // no card to use: the player stays where it is
    m_pGameState->SetState(eTQCState::PROCESS_BOARD);
    (void)p->SetTurnState(eTQPlayerTurnState::POST_JAIL);
    if (m_Presenter.m_pScene != nullptr)
    {
        m_Presenter.m_pScene->ClearGameMessage();
        m_Presenter.m_pScene->ShowGameMessage(26, "T_GetOutOfJailCardUsed", p->GetName(), nullptr, nullptr);
    }
    p->m_CurrentPlayerStatus = ePS_OnBoard;
}

// Charges the fine after the last failed roll. The accepted flag is not consulted, because the
// player has no choice here.
void cTQCSimulator::ProcessPayFineTimeUp(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(answer.playerID);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->PlayAvatarAnimation(static_cast<s32>(answer.playerID), "Happy");
    const bool paid = PayToFreeParking(p, rules->mBailAmount, eTQPlayerTurnState::POST_JAIL,
                                       eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS);
    // The message appears only if cash covered the fine at once. The player counts as back on the
    // board in either case.
    if (paid && m_Presenter.m_pScene != nullptr)
    {
        m_Presenter.m_pScene->ClearGameMessage();
        m_Presenter.m_pScene->ShowGameMessage(27, "T_FinePaidToGetOutOfJail", p->GetName(), nullptr, nullptr);
    }
    m_pGameState->SetState(eTQCState::PROCESS_BOARD);
    p->m_CurrentPlayerStatus = ePS_OnBoard;
}

// Lets a player go who paid before rolling; ProcessFinePaid names PAID_JAIL as the state to follow
// the payment. He is reported ready in the jail-options state, since his roll is still to come.
void cTQCSimulator::PlayerPaidJail(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    MovePlayerOutOfJail(player);
    p->m_CurrentPlayerStatus = ePS_OnBoard;
    if (m_Presenter.m_pScene != nullptr)
    {
        m_Presenter.m_pScene->TriggerAudioEvent(57);
        m_Presenter.m_pScene->PlayAvatarAnimation(static_cast<s32>(player), "Happy");
        m_Presenter.m_pScene->ClearGameMessage();
        m_Presenter.m_pScene->ShowGameMessage(27, "T_FinePaidToGetOutOfJail", p->GetName(), nullptr, nullptr);
    }
    StartDecisionTimer(player, TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
    p->m_eJailState = eJS_Enter;
    // The status was set to ePS_OnBoard above, so this comes out false.
    p->m_bWasInJail = p->GetPlayerStatus() == ePS_InJail;
    // The state is set before the ready report, because that report answers the jail options.
    m_pGameState->SetState(eTQCState::CHECK_JAIL_OPTIONS);
    SetPlayerReady(player, true);
}

// Lets a player go whose roll was already made on his last turn in jail. Unlike PlayerPaidJail it
// goes straight to WAIT_TO_MOVE.
void cTQCSimulator::PlayerPostJail(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    MovePlayerOutOfJail(player);
    p->m_CurrentPlayerStatus = ePS_OnBoard;
    (void)p->SetTurnState(eTQPlayerTurnState::WAIT_TO_MOVE);
}

} // namespace Tenz

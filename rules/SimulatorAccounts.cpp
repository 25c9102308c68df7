// Accounts, raising cash and debts: the accounts step after a move, the
// computer players' three checks, raising money that is owed and the
// settlement of the pending payment on every simulator.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"

namespace Tenz
{

namespace
{

// The bank's id in messages. WireId maps the banker to it, and ProcessSettleDebt maps it back to
// the banker's player state.
constexpr u32 kBankerWireId = cTQCSimulator::kBankerWireId;

// A null player counts as the bank, so a pending payment without a payee can be passed in
// unchecked. Seat 2 gives 2; null and the banker both give kBankerWireId.
u32 WireId(const cTQPlayerState* player)
{
    return !player || player->IsBanker() ? kBankerWireId : static_cast<u32>(player->GetPlayerID());
}

} // namespace

// Leaves a known player in one of three turn states: END_TURN when out of play, the speed die
// move, or ACCOUNTS. The avatar reaction at the end runs after either of the last two.
void cTQCSimulator::PlayerStartAccounts(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->ClearGameMessage();
    const ePlayerStatus status = player->GetPlayerStatus();
    if (!player->IsInPlay())
    {
        (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
        return;
    }
    // The extra move takes the place of the accounts only if it has not been deferred. While
    // m_bDeferMrTenuraMove is set the ordinary accounts run, and the flag is dropped where a debt
    // is sent for settlement.
    if (status != ePS_InJail && IsSpeedDieRoll(playerId) &&
        GetSpeedDieResult(playerId) == SPEEDDIERESULT_MR_TENURA && !player->m_bDeferMrTenuraMove)
    {
        if (m_Presenter.m_pScene)
            m_Presenter.m_pScene->PlayAvatarAnimation(-1, "Thinking");
        (void)player->SetTurnState(eTQPlayerTurnState::SPEED_DIE_MR_TENURA_MOVE);
        // Must follow the test above, which still reads the die's result.
        player->ResetSpeedDie();
        if (m_Presenter.m_pBonusDie != nullptr)
            m_Presenter.m_pBonusDie->HideHost(playerId);
    }
    else
    {
        SendAccountsMessage(playerId, -1, 0, true);
        (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS);
        // Readiness reported before this step must not count here: the later accounts states move
        // on as soon as AllActivePlayersReady holds.
        SetAllPlayerReady(false);
    }
    // At most one reaction is played per call, low rent before high rent before free parking. The
    // flag that is picked is cleared even without a scene, so it cannot cause a second reaction
    // later; a lower-ranked flag stays set.
    const char* reaction = nullptr;
    if (player->m_bPayingLowRent)
    {
        player->m_bPayingLowRent = false;
        reaction = "Sad";
    }
    else if (player->m_bPayingHighRent)
    {
        player->m_bPayingHighRent = false;
        reaction = "Angry";
    }
    else if (player->m_bCollectingFreeParking)
    {
        player->m_bCollectingFreeParking = false;
        reaction = "Happy";
    }
    if (reaction && m_Presenter.m_pScene)
        m_Presenter.m_pScene->PlayAvatarAnimation(-1, reaction);
}

// The order of the tests matters. A remote player is only waited for, a busy scene postpones the
// rest, a computer player takes its own checks, and only then is a local human offered the
// overlay, made to raise a debt, or finished.
void cTQCSimulator::PlayerAccounts(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    if (m_ConciergeId != -1)
    {
        if (m_Presenter.m_pScene)
            m_Presenter.m_pScene->TriggerAchievement(static_cast<u32>(m_ConciergeId), 25);
        // Cleared with or without a scene, so that a stored id triggers once although this method
        // can run repeatedly while the scene is busy.
        m_ConciergeId = -1;
    }
    if (!IsPlayerLocal(playerId))
    {
        (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS_NON_LOCAL_PLAYER_WAIT);
        // Reset on entering the wait, because a value left over from an earlier turn could end it
        // before this player has finished.
        m_CurrentPlayerAccountsFinished = false;
        return;
    }
    // Returning without a new turn state keeps the player in this step, so a later call tries
    // again.
    if (IsSceneBusy())
        return;
    if (player->GetPlayerType() != ePT_Human)
    {
        // First of three checks, each answered by ready reports: houses, then trades, then
        // mortgages. PlayerAIAccountsUnmortgage closes the chain by announcing that the accounts
        // are finished.
        SendAIBuildHousesCheckMessage(playerId);
        (void)player->SetTurnState(eTQPlayerTurnState::AI_ACCOUNTS_BUILD_HOUSES);
        return;
    }
    if (CanShowAccountsOverlay())
    {
        // The buttons are set from the pending payment before the overlay appears, so it opens
        // with the right amount.
        SetupHudButtons();
        if (m_Presenter.m_pHud)
            m_Presenter.m_pHud->ActivateOverlay();
        (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS_SHOWING_OVERLAY);
        return;
    }
    // A debt cannot be raised by hand without the overlay: the money is raised
    // automatically and the debt settled, so that it never outlives the turn.
    if (HasPendingDebt(*player))
    {
        (void)player->SetTurnState(eTQPlayerTurnState::GENERATE_CASH);
        // This also clears the payer's ready flag, which PlayerGenerateCash then waits for.
        SendGenerateCashMessage(playerId, static_cast<u32>(m_MoneyTransaction.m_Amount));
        return;
    }
    SendAccountsFinishedMessage(playerId);
    (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
}

// The overlay is left in two ways: once the players are ready, for settlement or the end of the
// turn, or for ACCOUNTS_TRADING while a trade screen is open. Readiness is tested first and so
// wins over an open trade screen.
void cTQCSimulator::PlayerAccountsShowingOverlay(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    // When the payer is not the player whose turn it is, that seat's readiness alone is enough;
    // the other seats need not report.
    if (AllActivePlayersReady() || InactiveAccountsPlayerReady())
    {
        if (IsDebtPending() && m_MoneyTransaction.m_pPayer)
        {
            // Nothing is paid here. The message goes to the simulators, and ProcessSettleDebt
            // moves the money and picks the next turn state.
            SendSettleDebtMessage(WireId(m_MoneyTransaction.m_pPayer), WireId(m_MoneyTransaction.m_pPayee),
                                  static_cast<u32>(m_MoneyTransaction.m_Amount));
            (void)player->SetTurnState(eTQPlayerTurnState::SETTLE_DEBT);
            if (IsSpeedDieRoll(playerId))
                player->m_bDeferMrTenuraMove = false;
        }
        else
        {
            SendAccountsFinishedMessage(playerId);
            (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
        }
        return;
    }
    if (!IsSceneBusy() && m_Presenter.m_pHud && m_Presenter.m_pHud->IsTradeScreenShowing())
    {
        // Paired with the StopDecisionTimer call in PlayerAccountsTrading, which must name the
        // same player and transaction type.
        StartDecisionTimer(playerId, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_TRADESCREENS);
        (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS_TRADING);
    }
}

void cTQCSimulator::PlayerAccountsTrading(u32 playerId)
{
    // Back to the overlay once the trade screen has closed (or when there is
    // none to wait for).
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || (m_Presenter.m_pHud && m_Presenter.m_pHud->IsTradeScreenShowing()))
        return;
    StopDecisionTimer(playerId, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_TRADESCREENS);
    (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS_SHOWING_OVERLAY);
}

// Both conditions are needed: the finish message from the simulator that hosts the player, and
// readiness of all active players. Until then the state stays as it is.
void cTQCSimulator::PlayerAccountsNonLocalPlayerWait(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !m_CurrentPlayerAccountsFinished || !AllActivePlayersReady())
        return;
    m_CurrentPlayerAccountsFinished = false;
    (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
}

void cTQCSimulator::ProcessAccountsFinished(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady ready;
    if (TransactionHelper::Get(packet.mData, ready) != ePayloadResult::Ok)
        return;
    // Releases PlayerAccountsNonLocalPlayerWait, which clears the flag again once it has used it.
    m_CurrentPlayerAccountsFinished = true;
    SetPlayerReady(ready.id, true);
    if (m_Presenter.m_pHud)
        m_Presenter.m_pHud->PressMenuPopupButton(0);
}

void cTQCSimulator::PlayerAIAccountsBuildHouses(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !AllActivePlayersReady())
        return;
    (void)player->SetTurnState(eTQPlayerTurnState::AI_ACCOUNTS_TRADE_CHECK);
    SendAITradeCheckMessage(playerId);
    // Cleared after the request, so the trade check waits for fresh reports instead of passing on
    // those that ended the houses check.
    SetAllPlayerReady(false);
}

void cTQCSimulator::PlayerAIAccountsTrade(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !AllActivePlayersReady())
        return;
    (void)player->SetTurnState(eTQPlayerTurnState::AI_ACCOUNTS_UNMORTGAGE);
    SendAIUnmortgageCheckMessage(playerId);
    SetAllPlayerReady(false);
}

void cTQCSimulator::PlayerAIAccountsUnmortgage(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    // Unlike the two checks before it, this one also waits for the scene, since it is the step
    // that ends the turn.
    if (!player || !AllActivePlayersReady() || IsSceneBusy())
        return;
    SendAccountsFinishedMessage(playerId);
    (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
}

// Applies the choice between raising cash automatically and by hand. A seat that is neither active
// nor the inactive accounts player keeps its turn state.
void cTQCSimulator::ProcessGenerateCashMethod(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sGenerateCashMethod method;
    if (TransactionHelper::Get(packet.mData, method) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = GetPlayerByGlobalID(method.playerID);
    if (!player)
        return;
    const bool mayAct =
        GetPlayerActive(method.playerID) || static_cast<s32>(method.playerID) == m_InactiveAccountsPlayer;
    if (method.autoGenerate != 0)
    {
        if (mayAct)
            (void)player->SetTurnState(eTQPlayerTurnState::GENERATE_CASH);
        // Sent whether or not the state changed; SendGenerateCashMessage itself limits the client
        // message to local seats.
        SendGenerateCashMessage(method.playerID, static_cast<u32>(m_MoneyTransaction.m_Amount));
    }
    else if (mayAct)
    {
        (void)player->SetTurnState(eTQPlayerTurnState::GENERATE_CASH_MANUAL);
    }
}

// The parameter is ignored: the work concerns the payer of the pending payment, who need not be
// the player whose turn it is.
void cTQCSimulator::PlayerGenerateCash(u32)
{
    cTQPlayerState* payer = m_MoneyTransaction.m_pPayer;
    if (!payer || payer->IsBanker())
        return;
    const u32 payerId = static_cast<u32>(payer->GetPlayerID());
    const sSimulatorPlayer* seat = GetGlobalSimPlayerByGlobalID(payerId);
    // The ready flag was cleared when the cash was requested, so being set now means the client
    // has answered that request.
    if (!seat || !seat->m_bReady)
        return;
    // Without the overlay nobody can raise the rest by hand: the debt is settled
    // (or fails) at once.
    if (payer->GetMoney() < m_MoneyTransaction.m_Amount && CanShowAccountsOverlay())
    {
        (void)payer->SetTurnState(eTQPlayerTurnState::GENERATE_CASH_MANUAL);
        return;
    }
    // Reached with enough money, or without an overlay even when short. With 150 against a debt of
    // 200 and an overlay, the payer goes to GENERATE_CASH_MANUAL above; without one, the 200 is
    // sent for settlement as it stands.
    SendSettleDebtMessage(payerId, WireId(m_MoneyTransaction.m_pPayee),
                          static_cast<u32>(m_MoneyTransaction.m_Amount));
    (void)payer->SetTurnState(eTQPlayerTurnState::SETTLE_DEBT);
    if (IsSpeedDieRoll(payerId))
        payer->m_bDeferMrTenuraMove = false;
}

// Sends the player back to the start of the accounts, where the overlay can be offered.
void cTQCSimulator::PlayerGenerateCashManually(u32 playerId)
{
    if (cTQPlayerState* player = GetPlayerByGlobalID(playerId))
        (void)player->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
}

// Runs on each simulator that receives the message. It checks the message against the local
// pending payment, pays, chooses whose turn state moves on, completes a purchase that hung on the
// debt, and clears the payment.
void cTQCSimulator::ProcessSettleDebt(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sSettleDebt debt;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, debt) != ePayloadResult::Ok)
        return;
    cTQPlayerState* banker = m_pGameState->GetBanker();
    cTQPlayerState* payer = debt.payerID == kBankerWireId ? banker : GetPlayerByGlobalID(debt.payerID);
    cTQPlayerState* payee = debt.payeeID == kBankerWireId ? banker : GetPlayerByGlobalID(debt.payeeID);
    // Only the pending debt can be settled, and only for what it is.
    cTQPlayerState* pendingPayee = m_MoneyTransaction.m_pPayee ? m_MoneyTransaction.m_pPayee : banker;
    // A repeated message fails here, because m_Amount is set to 0 after the first settlement. The
    // test for a positive amount comes before the cast, so a negative value is never compared as a
    // huge unsigned one.
    if (!payer || !payee || payer != m_MoneyTransaction.m_pPayer || payee != pendingPayee ||
        m_MoneyTransaction.m_Amount <= 0 || debt.amount != static_cast<u32>(m_MoneyTransaction.m_Amount))
        return;

    const bool debtPaid = payer->Pay(payee, m_MoneyTransaction.m_Amount, false);
    const s32 active = static_cast<s32>(GetActivePlayerID());
    cTQPlayerState* chosen = nullptr;
    // One player at most carries the turn on. The active payer comes first, paid or not; then an
    // active payee, but only if paid; then an inactive payer. If none fits, no turn state changes.
    if (payer->GetPlayerID() == active && !payer->IsBanker())
    {
        chosen = payer;
    }
    else if (debtPaid && !payee->IsBanker() && payee->GetPlayerID() == active)
    {
        chosen = payee;
        if (payer->GetPlayerID() == m_InactiveAccountsPlayer)
            SetInactivePlayer(-1);
    }
    else if (!payer->IsBanker() && payer->GetPlayerID() == m_InactiveAccountsPlayer)
    {
        if (debtPaid)
        {
            SetInactivePlayer(-1);
            // The debtor was only called in to pay, so after payment the turn returns to the
            // current player.
            chosen = m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx());
        }
        else
        {
            // The debtor stays the inactive accounts player here and takes the bankruptcy state
            // itself.
            chosen = payer;
        }
    }

    if (debtPaid)
    {
        if (m_MoneyTransaction.m_bCreditsFreeParking)
            CreditFreeParking(m_MoneyTransaction.m_Amount);
        // A square is noted when a buyer could not pay at once, as EndAuction does. The property
        // changes hands only now that the money has arrived.
        if (m_MoneyTransaction.m_TileId != -1)
        {
            cTQPropertyTile* property = PropertyOnSquare(m_pGameState->GetTile(m_MoneyTransaction.m_TileId));
            if (property)
                CompletePurchase(*payer, *property);
            m_MoneyTransaction.m_TileId = -1;
        }
    }
    if (chosen)
    {
        // NONE as next state means a paid debt leaves the chosen player's state alone. A failed
        // payment takes the bankruptcy state without that test.
        if (debtPaid && m_MoneyTransaction.m_NextState != eTQPlayerTurnState::NONE)
            (void)chosen->SetTurnState(m_MoneyTransaction.m_NextState);
        else if (!debtPaid)
            (void)chosen->SetTurnState(m_MoneyTransaction.m_NextStateIfBankrupt);
    }
    // Done last, since the steps above still read these fields. Zero marks the payment as closed,
    // and BANKRUPT is the default outcome for the next one.
    m_MoneyTransaction.m_Amount = 0;
    m_MoneyTransaction.m_NextState = eTQPlayerTurnState::NONE;
    m_MoneyTransaction.m_NextStateIfBankrupt = eTQPlayerTurnState::BANKRUPT;
    m_MoneyTransaction.m_bCreditsFreeParking = false;
}

// A negative id means that no such player is set. It is ruled out before the cast, which would
// turn -1 into a huge index.
bool cTQCSimulator::InactiveAccountsPlayerReady() const
{
    if (m_InactiveAccountsPlayer < 0)
        return false;
    const u32 index = static_cast<u32>(m_InactiveAccountsPlayer);
    return index < kMaxPlayers && m_SimPlayers[index].m_bReady;
}

void cTQCSimulator::SetupHudButtons()
{
    if (!m_Presenter.m_pHud || !IsUserInputRequired())
        return;
    const s32 amount = m_MoneyTransaction.m_Amount;
    const cTQPlayerState* payer = m_MoneyTransaction.m_pPayer;
    // The auction button appears only for a purchase that is still owed. With 200 owed, a payer
    // holding 250 gets PayOffDebt; one holding 150, or a missing payer, gets Active.
    eTQAuctionButton auction = eTQAuctionButton_None;
    if (m_MoneyTransaction.m_NextStateIfBankrupt == eTQPlayerTurnState::FAILED_TO_BUY && amount > 0)
        auction =
            payer && payer->GetMoney() >= amount ? eTQAuctionButton_PayOffDebt : eTQAuctionButton_Active;
    m_Presenter.m_pHud->SetHudMenuButtons(amount, auction);
}

bool cTQCSimulator::HasPendingDebt(const cTQPlayerState& player) const
{
    // Compares the player object itself, so the reference must be to the player held by the game
    // state, not to a copy.
    return m_MoneyTransaction.m_pPayer == &player && IsDebtPending();
}

bool cTQCSimulator::CanShowAccountsOverlay() const
{
    return m_Presenter.m_pScene && m_Presenter.m_pScene->HasHud() && IsUserInputRequired();
}

void cTQCSimulator::SendAccountsMessage(u32 uPlayerID, s32 uPlayerOwedID, s32 iAmountOwed, bool lbCanBankrupt)
{
    if (!GetLocalSimPlayerByGlobalID(uPlayerID))
        return;
    // An owed id of -1 travels as the largest u32 value; PlayerStartAccounts uses it with an
    // amount of 0.
    SendToPlayerClient(uPlayerID, TenuraTransactionType::ACCOUNTS,
                       TH::sAccounts{uPlayerID, static_cast<u32>(uPlayerOwedID), iAmountOwed, lbCanBankrupt});
}

// Shared by requests whose only content is the player's id; the type alone tells the client what
// is asked.
void cTQCSimulator::SendPlayerRequest(u32 playerId, TT type)
{
    SendToPlayerClient(playerId, type, TH::sReady{playerId});
}

void cTQCSimulator::SendBankruptcyDangerMessage(u32 playerId)
{
    SendPlayerRequest(playerId, TenuraTransactionType::BANKRUPTCY_DANGER);
}

void cTQCSimulator::SendGenerateCashMessage(u32 uiPlayerID, u32 uAmount)
{
    // The debt is settled on a ready given after this request, never on an
    // earlier report of the seat.
    SetPlayerReady(uiPlayerID, false);
    // The ready flag above is cleared for remote seats too, while the request goes only to a
    // client of this simulator.
    if (!GetLocalSimPlayerByGlobalID(uiPlayerID))
        return;
    SendToPlayerClient(uiPlayerID, TenuraTransactionType::GENERATE_CASH,
                       TH::sGenerateCash{uiPlayerID, uAmount});
}

void cTQCSimulator::SendAIBuildHousesCheckMessage(u32 playerId)
{
    SendPlayerRequest(playerId, TenuraTransactionType::AI_BUILD_HOUSES_CHECK);
}

void cTQCSimulator::SendAITradeCheckMessage(u32 playerId)
{
    SendPlayerRequest(playerId, TenuraTransactionType::AI_TRADE_CHECK);
}

void cTQCSimulator::SendAIUnmortgageCheckMessage(u32 playerId)
{
    SendPlayerRequest(playerId, TenuraTransactionType::AI_UNMORTGAGE_CHECK);
}

void cTQCSimulator::SendAccountsFinishedMessage(u32 playerId)
{
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::ACCOUNTS_FINISHED, TH::sReady{playerId});
}

void cTQCSimulator::SendSettleDebtMessage(u32 uiPayerID, u32 uiPayeeID, u32 uAmount)
{
    // Only the simulator hosting the payer announces the debt, so the others do not repeat the
    // same settlement. A bank payer is never announced from here.
    if (uiPayerID == kBankerWireId || !IsPlayerLocal(uiPayerID))
        return;
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::SETTLE_DEBT,
               TH::sSettleDebt{uiPayerID, uiPayeeID, uAmount});
}

} // namespace Tenz

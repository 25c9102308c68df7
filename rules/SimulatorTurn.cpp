// The turn-state machine of the board state and the end of a player's turn.
#include "rules/Simulator.h"

namespace Tenz
{

// Gives each eligible player at most one step per call, in index order. The active flag is read as
// the loop reaches each player, so a handler that changes a later player's flag affects this same
// pass.
void cTQCSimulator::StateProcessBoard()
{
    const u32 n = m_pGameState->GetNumPlayers();
    // The second bound keeps i inside m_SimPlayers should the game state report more than
    // kMaxPlayers.
    for (u32 i = 0; i < n && i < kMaxPlayers; ++i)
    {
        // A player whose active flag is off is still stepped when the index matches
        // m_InactiveAccountsPlayer. That member is compared as signed, so a negative value matches
        // nobody.
        if (m_SimPlayers[i].m_bActive || static_cast<s32>(i) == m_InactiveAccountsPlayer)
            RunTurnStateStep(i);
    }
}

// Runs the one handler that belongs to the player's current state. The state is read once, at the
// switch, so a state set by that handler gets its own handler no sooner than the next call.
void cTQCSimulator::RunTurnStateStep(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    namespace S = eTQPlayerTurnState;
    switch (p->m_ePlayerState)
    {
    // Unlike the other cases, this one asks the player state object to look for a transition and
    // calls no simulator handler.
    case S::WAIT_FOR_PLAYER_SUB_STATE_HFSM:
        p->CheckForTurnStateTransition();
        break;
    case S::BUY_HOUSE:
        PlayerBuyHouse(player);
        break;
    case S::WAIT_TO_MOVE:
        PlayerMoveStarted(player);
        break;
    case S::MOVE:
        PlayerBeginMove(player);
        break;
    case S::MOVE_END:
        PlayerEndMove(player);
        break;
    // Both states share one handler, which receives only the player index, so the call itself does
    // not say which of the two states is current.
    case S::DO_GOTO_BACKWARDS_MOVE:
    case S::DO_GOTO_MOVE:
        PlayerDoGoToMove(player);
        break;
    case S::ENTER_BUY_PROPERTY:
        PlayerBuyProperty(player);
        break;
    case S::BUY_PROPERTY_TRANSACTION:
        PlayerBoughtPropertyTransaction(player);
        break;
    case S::POST_BUY_PROPERTY:
        PlayerPostBuyProperty(player);
        break;
    case S::FAILED_TO_BUY:
        PlayerFailedToBuy(player);
        break;
    case S::AUCTION:
        PlayerAuction(player);
        break;
    case S::PAY_RENT:
        PlayerPayRent(player);
        break;
    case S::PAY_TAX:
        PlayerPayTax(player);
        break;
    case S::ROLL_DICE_FOR_RENT_PROMPT:
        PlayerRollDiceForRentPrompt(player);
        break;
    case S::ROLL_DICE_FOR_RENT_START:
        PlayerRollDiceForRentStart(player);
        break;
    case S::ROLL_DICE_FOR_RENT:
        PlayerRollDiceForRent(player);
        break;
    case S::DRAW_CARD:
        PlayerDrawCard(player);
        break;
    case S::CARD_DISMISSED:
        PlayerCardDismissed(player);
        break;
    case S::CARD_EFFECT:
        PlayerCardEffect(player);
        break;
    case S::GOTO:
        PlayerGoTo(player);
        break;
    case S::MORTGAGE:
        PlayerMortgage(player);
        break;
    case S::UNMORTGAGE:
        PlayerUnMortgage(player);
        break;
    case S::JAIL:
        PlayerJail(player);
        break;
    case S::POST_JAIL:
        PlayerPostJail(player);
        break;
    case S::PAID_JAIL:
        PlayerPaidJail(player);
        break;
    case S::START_ACCOUNTS:
        PlayerStartAccounts(player);
        break;
    case S::ACCOUNTS:
        PlayerAccounts(player);
        break;
    case S::ACCOUNTS_NON_LOCAL_PLAYER_WAIT:
        PlayerAccountsNonLocalPlayerWait(player);
        break;
    case S::ACCOUNTS_SHOWING_OVERLAY:
        PlayerAccountsShowingOverlay(player);
        break;
    case S::ACCOUNTS_TRADING:
        PlayerAccountsTrading(player);
        break;
    case S::AI_ACCOUNTS_BUILD_HOUSES:
        PlayerAIAccountsBuildHouses(player);
        break;
    case S::AI_ACCOUNTS_TRADE_CHECK:
        PlayerAIAccountsTrade(player);
        break;
    case S::AI_ACCOUNTS_UNMORTGAGE:
        PlayerAIAccountsUnmortgage(player);
        break;
    case S::WAIT_FOR_TRADE:
        PlayerWaitForTrade(player);
        break;
    case S::GENERATE_CASH:
        PlayerGenerateCash(player);
        break;
    case S::GENERATE_CASH_MANUAL:
        PlayerGenerateCashManually(player);
        break;
    case S::SETTLE_DEBT:
        PlayerSettleDebt(player);
        break;
    case S::BANKRUPT:
        // The sound is optional. Without a scene the bankruptcy below still runs.
        if (m_Presenter.m_pScene != nullptr)
            m_Presenter.m_pScene->TriggerAudioEvent(29);
        PlayerBankrupt(player, true);
        break;
    case S::POST_BANKRUPT:
        PlayerPostBankrupt(player);
        break;
    case S::CARD_PAY_EVERYONE:
        PlayerCardPayEveryone(player);
        break;
    case S::CARD_COLLECT_EVERYONE:
        PlayerCardCollectEveryone(player);
        break;
    case S::WAIT:
        PlayerWait(player);
        break;
    case S::SPEED_DIE_MR_TENURA_MOVE:
        PlayerDoSpeedDieMrTenuraMove(player);
        break;
    case S::SPEED_DIE_BUS_CHOICE:
        PlayerDoSpeedDieBusChoice(player);
        break;
    case S::SPEED_DIE_SELECT_TILE:
        PlayerDoSpeedDieSelectTile(player);
        break;
    case S::INCOME_TAX_SELECT:
        PlayerDoIncomeTaxSelect(player);
        break;
    case S::END_TURN:
        PlayerEndTurn(player);
        break;
    default:
        break; // waiting states and values above END_TURN run nothing
    }
}

// Closes the player's turn: summary and portfolio first, then worth and win conditions, then the
// scene event or, without a scene, EndRound directly. Each presenter is tested for null before
// use, so the rules part also runs with none attached.
void cTQCSimulator::PlayerEndTurn(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    if (iTQPresenterTurnSummary* summary = GetTurnSummary())
        (void)summary->ShowSummary(p, nullptr);
    if (m_Presenter.m_pPropertyManagement != nullptr)
        m_Presenter.m_pPropertyManagement->ClearPortfolio();
    const bool inPlay = p->IsInPlay();
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    // -1 means no id is pending. If the player is not in play the id is kept, so a later turn end
    // can still use it.
    if (m_ConciergeId != -1 && inPlay)
    {
        if (scene != nullptr)
            scene->TriggerAchievement(static_cast<u32>(m_ConciergeId), 25);
        // Cleared even when no scene took the achievement, so one id is reported at most once.
        m_ConciergeId = -1;
    }
    // Must come before the win check, which compares total worth. Only the player ending the turn
    // is recomputed here.
    p->MetricsRecomputeTotalWorth();

    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    // The scan runs only if the rule set has a win condition other than WIN_ONLYPLAYERLEFT and at
    // least one target. A target of -1 is switched off: with worth -1 and tenuries 3, only the
    // tenuries test can succeed.
    if (rules != nullptr && rules->mWinCondition != WIN_ONLYPLAYERLEFT &&
        (rules->mNumTotalWorth != -1 || rules->mNumTenuries != -1))
    {
        // There is no early exit, so several players can each cause a message in one turn end.
        for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
        {
            cTQPlayerState* q = m_pGameState->GetPlayer(static_cast<s32>(i));
            if (q == nullptr || !q->IsInPlay())
                continue;
            // Every player in play is examined; the turn's end is still shown.
            if (rules->mNumTotalWorth != -1 && q->GetTotalWorth() >= rules->mNumTotalWorth)
            {
                (void)p->SetTurnState(eTQPlayerTurnState::NONE);
                // The message names player i, who reached the target, while the state set to NONE
                // is that of the player ending the turn. Worth is tested first, so a player who
                // meets both targets is reported for worth alone.
                SendEndGameConditionMessage(i, 3, rules->mNumTotalWorth);
            }
            else if (rules->mNumTenuries != -1 && q->NumTenuriesOwned() >= rules->mNumTenuries)
            {
                (void)p->SetTurnState(eTQPlayerTurnState::NONE);
                // Reached only when the worth test did not succeed. Meeting the target exactly is
                // enough, as it is for worth.
                SendEndGameConditionMessage(i, 2, rules->mNumTenuries);
            }
        }
    }

    if (scene != nullptr)
    {
        // A player without a current tile is reported to the scene as tile -1.
        const s32 tile =
            p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID()) : -1;
        scene->TriggerEvent(eTQE_EndTileProcessing, player, tile, false);
        // The doubles display is set to 0 only for a player who is not jailed. Either the flag or
        // the status counts as jailed.
        if (scene->HasHud() && !(p->m_bInJail || p->GetPlayerStatus() == ePS_InJail))
            scene->ShowDoubles(player, 0);
    }
    else
    {
        // No scene shows the end of the turn: nothing would call EndRound.
        EndRound();
    }
    if (m_Presenter.m_pBonusDie != nullptr)
        m_Presenter.m_pBonusDie->HideAll(player);
    // p is still used here, after EndRound may have run, so it must stay valid across that call.
    if (m_Presenter.m_pGameShell != nullptr && m_Presenter.m_pGameShell->IsProfileGameLoaded())
        p->m_bGOCheckedAtLoad = false;
}

// Leaves the choice to the game state and changes nothing in the simulator.
u32 cTQCSimulator::GetNextPlayer(u32 from) const
{
    return m_pGameState->GetNextPlayerInPlay(from);
}

} // namespace Tenz

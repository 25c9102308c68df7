// The end conditions, finishing the game, the ranking and the prizes.
#include "rules/Simulator.h"

#include <algorithm>

#include "rules/state/TQBoardSaveData.h"

namespace Tenz
{

namespace
{
constexpr u32 kPrizeProfileSlot = 0;

// What a place earns beyond its prize: the round bonus for a seat that was not
// bankrupt in the saved game, else 10 for each round up to his bankruptcy. The
// profile's board save record decides when there is one; it is stored data, so
// its round is held to what the payout can carry. Without a record the live
// bankruptcies stand in.
s32 PayoutBonus(const iTQPresenterGameShell* shell, s32 seat, const cTQPlayerState& player, s32 roundBonus,
                s32 prize)
{
    // These live values are the fallback. They stay in force when there is no shell, no save
    // record, or when the seat index lies outside the record's player array.
    s32 order = player.m_MetricBankruptcyOrder;
    s64 round = player.m_BankruptcyRound;
    const cTQBoardSaveData* saved = shell != nullptr ? shell->GetProfileSaveData() : nullptr;
    // The range test on seat guards the array index below; the caller passes a seat index taken
    // from the ranking.
    if (saved != nullptr && seat >= 0 && seat < static_cast<s32>(cTQBoardSaveData::kNumPlayers))
    {
        // quirk: the record of the last save decides, so a bankruptcy since then earns the round bonus.
        order = saved->m_pPlayers[seat].m_BankruptcyOrder;
        round = saved->m_pPlayers[seat].m_BankruptcyRound;
    }
    // An order of kNotBankrupt or more means the seat was still in play, so it earns the full
    // round bonus.
    if (order >= cTQPlayerState::kNotBankrupt)
        return roundBonus;
    // Rounds count from 0, so a bankruptcy in round 0 earns 10 and one in round 4 earns 50. The
    // sum is made in 64 bits because a large stored round would overflow 32.
    const s64 bonus = 10 * (round + 1);
    // The caller adds the prize to this bonus in 32 bits, so the cap leaves room for it: with a
    // prize of 500 the bonus may reach INT32_MAX - 500. A negative round gives at least 0.
    const s64 most = static_cast<s64>(INT32_MAX) - prize;
    return static_cast<s32>(std::clamp<s64>(bonus, 0, most));
}

// A message parameter's number as decimal text.
struct WideNumber
{
    // Twelve characters hold the longest case, "-2147483648" (11 characters), and its terminator.
    // The zero fill supplies the terminator, since the constructor writes none.
    char16_t text[12] = {};
    explicit WideNumber(s32 value)
    {
        char16_t digits[12];
        s32 n = 0;
        // Widened before the sign is flipped, because the magnitude of INT32_MIN does not fit in
        // an s32.
        s64 v = value < 0 ? -static_cast<s64>(value) : value;
        // The body runs at least once, so 0 becomes "0" and not an empty text.
        do
        {
            digits[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        s32 k = 0;
        if (value < 0)
            text[k++] = u'-';
        // The digits were produced lowest first, so they are copied back to front: -305 is
        // collected as 5, 0, 3 and comes out as "-305".
        while (n > 0)
            text[k++] = digits[--n];
    }
};
} // namespace

// Tells the client of each local player that an end condition is met, then shows the matching
// message. The kind picks the text: 0 bankruptcies, 1 turns, 2 tenuries, 3 worth; value is the
// number shown in it. The clients' answers come back through ProcessEndGameCondition.
void cTQCSimulator::SendEndGameConditionMessage(u32 player, u32 kind, s32 value)
{
    for (u32 i = 0; i < m_NumLocalPlayers; ++i)
    {
        // A negative client ID is skipped, as the cast to u32 would turn it into a huge address.
        const sSimulatorPlayer* local = m_pLocalPlayers[i];
        if (local != nullptr && local->m_ClientID >= 0)
            Send(static_cast<u32>(local->m_ClientID), TenuraTransactionType::END_GAME_CONDITION_MET,
                 TH::sReadyId{player});
    }
    // Set ahead of the scene test, so a simulator without a scene records the sent condition as
    // well.
    m_EndGameStateStatus = eEGS_ConditionSent;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene == nullptr)
        return;
    // The name may be null when player matches no seat. Kinds 0 and 1 do not use it.
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    const char16_t* name = p != nullptr ? p->GetName() : nullptr;
    const WideNumber number(value);
    switch (kind)
    {
    case 0:
        scene->TriggerAudioEvent(103);
        scene->TriggerAudioEvent(66);
        // A value of 1 takes the singular text, 2 or more the plural one.
        if (value < 2)
            scene->ShowGameMessage(54, "T_WinXBankruptSingle", number.text, nullptr, nullptr);
        else
            scene->ShowGameMessage(53, "T_WinXBankrupt", number.text, nullptr, nullptr);
        break;
    case 1:
        scene->TriggerAudioEvent(103);
        scene->TriggerAudioEvent(69);
        // Of the four kinds this one alone starts a decision timer, and it does so for the active
        // player, not for the player passed in.
        StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
        scene->ShowGameMessage(55, "T_WinXTurns", number.text, nullptr, nullptr);
        break;
    case 2:
        if (value < 2)
            scene->ShowGameMessage(57, "T_WinXTenuriesSingle", name, number.text, nullptr);
        else
            scene->ShowGameMessage(56, "T_WinXTenuries", name, number.text, nullptr);
        break;
    case 3:
        scene->TriggerAudioEvent(103);
        scene->TriggerAudioEvent(68);
        scene->ShowGameMessage(58, "T_WinXWorth", name, number.text, nullptr);
        break;
    default:
        break;
    }
}

// Finishes the game on an accepted answer from a known player. A malformed packet, a refusal or an
// unknown player leaves everything as it was. Several clients may accept; ProcessFinishGame lets
// the first one through.
void cTQCSimulator::ProcessEndGameCondition(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    if (answer.bAccepted != 0 && GetPlayerByGlobalID(answer.playerID) != nullptr)
        ProcessFinishGame();
}

// Leaves for the front end with the summary enabled, without the ranking, prizes and save clearing
// that ProcessFinishGame does.
void cTQCSimulator::ProcessChooseEndGame(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok || answer.bAccepted == 0)
        return;
    if (m_Presenter.m_pGameShell != nullptr)
        m_Presenter.m_pGameShell->EnableGameSummary();
    m_pGameState->SetState(eTQCState::EXIT_GAME_TO_FE);
}

// Ends the game once: it clears the presentation, ranks and pays if the shell asks for it, then
// goes to the summary or quits, drops the save slot and changes the game state.
void cTQCSimulator::ProcessFinishGame()
{
    if (m_EndGameStateStatus == eEGS_Finished)
        return; // a second confirmation (several local players) finishes nothing more
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene != nullptr)
    {
        scene->ClearGameMessage();
        scene->ClearAllDice();
    }
    if (m_Presenter.m_pSequenceSkipper != nullptr)
        m_Presenter.m_pSequenceSkipper->ForceSequenceSkip();
    if (m_Presenter.m_pCardScreen != nullptr)
        m_Presenter.m_pCardScreen->HideCard();
    if (scene != nullptr)
    {
        scene->CloseHudForGameEnd();
        scene->StopPlayingAll(kSoundObjectGame);
    }
    iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
    // Without a shell both flags are false: nobody is ranked or paid, but the state change at the
    // end still happens.
    const bool payWinners = shell != nullptr && shell->PayWinners();
    const bool summary = shell != nullptr && shell->ShowGameSummary();
    if (payWinners)
    {
        // The tutorial cameos end with the game for every person.
        if (m_Presenter.m_pHostCameo != nullptr)
        {
            for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
            {
                const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i));
                if (p != nullptr && p->GetPlayerType() == ePT_Human)
                    m_Presenter.m_pHostCameo->SetMrTenzTutorialMode(static_cast<s32>(i), false);
            }
        }
        // Fills and sorts m_WinningPlayers, so element 0 below is first place. Its PayoutBonus
        // reads the profile's board save record, and this call comes ahead of ClearSaveSlot
        // further down; keep that order.
        FindGameWinners();
        // The list is empty when no seat holds a player, and then there is no winner to read at
        // index 0.
        m_pWinnerPlayer = m_WinningPlayers.empty()
                              ? nullptr
                              : GetPlayerByGlobalID(static_cast<u32>(m_WinningPlayers[0].playerID));
        if (m_pWinnerPlayer != nullptr && m_pWinnerPlayer->GetPlayerType() == ePT_Human && scene != nullptr)
            scene->TriggerAchievement(static_cast<u32>(m_WinningPlayers[0].playerID), 1);
    }
    if (shell != nullptr)
    {
        if (summary)
            shell->EnableGameSummary();
        else
            shell->QuitGame();
        // The finished game is no longer a saved game to continue; a save left
        // pending (the profile's prizes and statistics) is started.
        bool cleared = false;
        // A game that ends with neither flag set and a person still in play keeps its save slot,
        // so it can be continued.
        if (payWinners || summary || m_pGameState->AreAllPlayersAIOrBankrupt())
        {
            const s32 saveIndex = shell->GetSaveGameIndex();
            // An index of -1 means the game has no save slot.
            if (saveIndex != -1)
            {
                ClearSaveSlot(saveIndex);
                cleared = true;
            }
        }
        // Paying changes the profile even when no slot was cleared, so either reason is enough.
        if (payWinners || cleared)
            shell->ActivateIfSaving();
    }
    // The test at the top relies on this mark. Without it a second confirmation would pay the
    // prizes again.
    m_EndGameStateStatus = eEGS_Finished;
    m_pGameState->SetState(eTQCState::EXIT_GAME_TO_FE);
    SetPlayerWithOnScreenControl(0);
}

s32 cTQCSimulator::ComparePlayers(const WinnersPlacement& lhs, const WinnersPlacement& rhs) const
{
    return ComparePlayers(m_pGameState->GetRuleSet(), lhs, rhs);
}

// Returns 1 when lhs places ahead of rhs and -1 otherwise, never 0. The keys apply in turn:
// tenuries owned (under WIN_MOSTTENURIES only), bankruptcy order, total worth, then the lower
// seat. Seats 1 and 3 with equal figures therefore rank 1 before 3.
s32 cTQCSimulator::ComparePlayers(const cTenuraProfile::ClassicRuleSet* rules, const WinnersPlacement& lhs,
                                  const WinnersPlacement& rhs)
{
    if (rules != nullptr && rules->mWinCondition == WIN_MOSTTENURIES &&
        lhs.numTenuriesOwned != rhs.numTenuriesOwned)
        return lhs.numTenuriesOwned > rhs.numTenuriesOwned ? 1 : -1;
    // The higher order wins. A seat still in play carries kNotBankrupt or more, which places it
    // above seats with a lower, bankrupt order.
    if (lhs.bankruptcyOrder != rhs.bankruptcyOrder)
        return lhs.bankruptcyOrder > rhs.bankruptcyOrder ? 1 : -1;
    if (lhs.totalWorth != rhs.totalWorth)
        return lhs.totalWorth > rhs.totalWorth ? 1 : -1;
    // Comparing an entry with itself gives -1, so the sort's "> 0" test is false for it, as a
    // strict ordering demands.
    return lhs.playerID < rhs.playerID ? 1 : -1;
}

WinnersPlacement cTQCSimulator::PlacementOf(s32 index, const cTQPlayerState& player)
{
    WinnersPlacement placement;
    // The seat index doubles as the global ID with which SortAndPayWinners looks the player up
    // again.
    placement.playerID = index;
    placement.totalWorth = player.GetTotalWorth();
    placement.numTenuriesOwned = player.NumTenuriesOwned();
    placement.bankruptcyOrder = player.m_MetricBankruptcyOrder;
    return placement;
}

// Rebuilds the ranking from every occupied seat, bankrupt ones included, since they hold a place
// and earn a payout too.
void cTQCSimulator::FindGameWinners()
{
    m_WinningPlayers.clear();
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (p == nullptr)
            continue;
        m_WinningPlayers.push_back(PlacementOf(static_cast<s32>(i), *p));
    }
    SortAndPayWinners();
}

void cTQCSimulator::SortAndPayWinners()
{
    std::stable_sort(m_WinningPlayers.begin(), m_WinningPlayers.end(),
                     [this](const WinnersPlacement& a, const WinnersPlacement& b)
                     { return ComparePlayers(a, b) > 0; });
    // Turn index 12 makes a bonus of 120 for a seat that PayoutBonus finds not bankrupt.
    const s32 roundBonus = 10 * m_pGameState->GetCurrentTurnIndex();
    // Comes before the loop because UpdatePlayerProfileStats copies m_onlineRank into the profile.
    m_pGameState->AdjustPlayersOnlineRank();
    const size_t n = m_WinningPlayers.size() < 4 ? m_WinningPlayers.size() : 4;
    iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
    for (size_t place = 0; place < n; ++place)
    {
        cTQPlayerState* p = GetPlayerByGlobalID(static_cast<u32>(m_WinningPlayers[place].playerID));
        if (p == nullptr)
            continue;
        // The row is the number of ranked players, at most 4, and the column the place: three
        // players read kTable[3][0] to kTable[3][2].
        const s32 prize = WinnerPrizes::kTable[n][place];
        const s32 payout =
            prize + PayoutBonus(shell, m_WinningPlayers[place].playerID, *p, roundBonus, prize);
        if (p->GetPlayerType() == ePT_Human)
        {
            // quirk: every human's prize goes to profile slot 0, like the statistics.
            if (payout != 0 && shell != nullptr)
                shell->DepositTenuraMoney(kPrizeProfileSlot, payout);
            UpdatePlayerProfileStats(static_cast<u32>(m_WinningPlayers[place].playerID),
                                     static_cast<s32>(place), payout);
        }
        // Computer players collect this figure too, though they deposit nothing. It is added after
        // UpdatePlayerProfileStats, which ends by clearing the saved metrics.
        p->m_MetricTenuraMoneyPayout += payout;
        iTQPresenterGameScene* scene = m_Presenter.m_pScene;
        if (p->GetPlayerType() != ePT_Human || scene == nullptr)
            continue;
        const u32 id = static_cast<u32>(m_WinningPlayers[place].playerID);
        if (p->GetTotalWorth() > 9000)
            scene->TriggerAchievement(id, 10);
        // Whole minutes, rounded down: a game of 20 minutes 59 seconds counts as 20 and still
        // qualifies.
        const s64 minutes = shell != nullptr ? shell->GetElapsedGameMilliseconds() / 60000 : 0;
        if (minutes <= 20 && m_pGameState->AllOtherPlayersBankrupt(static_cast<s32>(id)))
            scene->TriggerAchievement(id, 14);
        if (place == 0 && shell != nullptr && shell->AllOtherPlayersHardAI(id))
            scene->TriggerAchievement(id, 9);
    }
}

void cTQCSimulator::ClearSaveSlot(s32 index)
{
    if (m_Presenter.m_pGameShell != nullptr)
        m_Presenter.m_pGameShell->ClearSaveSlot(index);
}

// Quits through the shell at once, with no ranking, payout or change of m_EndGameStateStatus.
void cTQCSimulator::EndGame()
{
    if (m_Presenter.m_pGameShell != nullptr)
        m_Presenter.m_pGameShell->QuitGame();
}

} // namespace Tenz

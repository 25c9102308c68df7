#include "game/Tenura.h"

#include "input/InputManManager.h"
#include "rules/state/TQGameHost.h"

Tenura Tenura::s_Singleton;

Tenura* Tenura::GetSingleton()
{
    return &s_Singleton;
}

void Tenura::AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats)
{
    if (slot >= kNumProfileSlots)
        return;
    sSlotRecord& record = m_Slots[slot];
    ++record.m_NumStats;
    record.m_Last = stats;
    record.m_Totals.m_Houses += stats.m_Total[Tenz::sTQProfileGameStats::eHouses];
    record.m_Totals.m_Wins += stats.m_Wins;
    record.m_Totals.m_OnlineWins += stats.m_OnlineWins;
}

void Tenura::DepositTenuraMoney(u32 slot, s32 amount)
{
    if (slot < kNumProfileSlots)
        m_Slots[slot].m_Deposited += amount;
}

void Tenura::ResetForGame()
{
    // The profiles' lifetime totals outlast the game.
    for (sSlotRecord& record : m_Slots)
    {
        const Tenz::sTQProfileTotals totals = record.m_Totals;
        record = sSlotRecord();
        record.m_Totals = totals;
    }
    m_bQuitRequested = false;
    m_PayWinners = true;
    m_ShowGameSummary = false;
    m_TotalGameElapseTime = 0;
    m_Saves = sSaveRequests();
    m_SeatReplacements = 0;
}

void Tenura::ClearSaveSlot(s32 index)
{
    // The profile slots come with the game shell; until then only the request
    // is kept.
    if (index != -1)
        m_Saves.m_LastClearedSlot = index;
}

bool Tenura::GetProfileTotals(u32 slot, Tenz::sTQProfileTotals& totals) const
{
    if (slot >= kNumProfileSlots)
        return false;
    totals = m_Slots[slot].m_Totals;
    return true;
}

void Tenura::SaveProfile(bool endGame)
{
    ++m_Saves.m_Profile;
    if (endGame)
        ++m_Saves.m_ProfileEndGame;
}

bool Tenura::GetSavedStartingPlayer(s32& player) const
{
    if (!m_bHasSaveRecord)
        return false;
    player = m_SavedStartingPlayer;
    return true;
}

void Tenura::SetSavedStartingPlayer(s32 player)
{
    if (m_bHasSaveRecord)
        m_SavedStartingPlayer = player;
}

void Tenura::SetProfilePlayerType(u32 seat, s32 type)
{
    if (m_pLoadOptions != nullptr && seat < cTenuraProfile::LoadData::kNumSeats)
        m_pLoadOptions->mPlayerTypes[seat] = type;
}

s32 Tenura::GetControllerIndexFromPlayerIndex(s32 player) const
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    return input != nullptr ? input->GetControllerIndexFromPlayerIndex(player) : -1;
}

void Tenura::SetPlayerToControllerMap(s32 player, s32 controller)
{
    if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
        input->SetPlayerToControllerMap(player, controller);
}

void Tenura::ReplaceWithAiPlayer(u32 player, bool keepSimulator)
{
    if (m_pSeatReplacer != nullptr && m_pSeatReplacer(m_pSeatReplacerContext, player, keepSimulator))
        ++m_SeatReplacements;
}

bool Tenura::AllOtherPlayersHardAI(u32 player) const
{
    if (m_pGameHost == nullptr)
        return false;
    u32 hard = 0;
    for (s32 seat = 0; seat < static_cast<s32>(kNumProfileSlots); ++seat)
    {
        if (static_cast<u32>(seat) == player)
            continue;
        const s32 difficulty = m_pGameHost->GetClientDifficulty(seat);
        if (difficulty == Tenz::iTQGameHost::kNoClient)
            continue;
        if (difficulty != kHardDifficulty)
            return false;
        ++hard;
    }
    return hard == 3;
}

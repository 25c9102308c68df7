#include "game/Tenura.h"

#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQGameHost.h"

using namespace Tenz;

Tenura Tenura::s_Singleton;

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
    if (!OwnsGame() || !m_SaveSettings.m_TaskingEnabled)
        return;
    const bool maySave = MaySaveGame();
    // The end of a game is saved even within the minute after a round's save:
    // dropped, the finished game would stay resumable and its statistics unsaved.
    const bool held = m_AutoSaveTimer.IsRunning() && !endGame;
    if (maySave)
    {
        if (endGame)
            m_SlotFlags &= ~1u;
        else
            m_SlotFlags |= 1u;
        if (held)
            return;
        // The saved-game record comes with the profiles; none is filled yet.
        m_pSimulator->SaveGame(nullptr);
        StatisticsStep();
        StartStorageTask();
        return;
    }
    if (!m_SaveSettings.m_ProfileFlag2 || held)
        return;
    if (!m_bSavingGameData)
    {
        m_SaveGameIdx = 3;
        m_LoadGameIdx = 3;
    }
    StatisticsStep();
    StartStorageTask();
}

void Tenura::SaveGameData()
{
    ++m_Saves.m_GameData;
    if (!OwnsGame() || !m_SaveSettings.m_TaskingEnabled)
        return;
    const bool maySave = MaySaveGame();
    if (!maySave)
        return;
    m_pSimulator->SaveGame(nullptr);
    ++m_StorageActivations;
}

bool Tenura::MaySaveGame() const
{
    return (m_SaveSettings.m_ProfileOptionFlags & 2u) != 0 && m_SaveSettings.m_AutoSaveEnabled &&
           m_SaveSettings.m_ProfileFlag2 && m_bSavingGameData;
}

void Tenura::StatisticsStep()
{
    if (m_State != IN_GAME || m_pGameState == nullptr)
        return;
    for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
    {
        const cTQPlayerState* player = m_pGameState->GetPlayer(i);
        if (player != nullptr && player->GetPlayerType() == Tenz::ePT_Human)
            m_pSimulator->UpdatePlayerProfileStats(static_cast<u32>(player->GetPlayerID()), -1, 0);
    }
}

void Tenura::StartStorageTask()
{
    ++m_StorageActivations;
    m_AutoSaveTimer.Start(60.0f);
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

void Tenura::SetSeat(s32 seat, cTQCClient* client)
{
    m_pClients[seat] = client;
    if (client == nullptr)
        m_SeatKinds[seat] = eSeatKind::NONE;
    else if (client == m_HumanClients[seat])
        m_SeatKinds[seat] = eSeatKind::PERSON;
    else if (client == m_AIClients[seat])
        m_SeatKinds[seat] = eSeatKind::COMPUTER;
    else
        m_SeatKinds[seat] = eSeatKind::OTHER;
}

void Tenura::ClearSeats()
{
    for (s32 seat = 0; seat < kMaxClients; ++seat)
        SetSeat(seat, nullptr);
}

void Tenura::ReplaceWithAiPlayer(u32 player, bool keepSimulator)
{
    if (OwnsGame())
    {
        const s32 id = static_cast<s32>(player);
        for (s32 seat = 0; seat < kMaxClients; ++seat)
        {
            cTQCClient* client = m_pClients[seat];
            if (client == nullptr || !client->Ready() || client->GetPlayer() == nullptr ||
                client->GetPlayer()->GetPlayerID() != id)
                continue;
            client->AbortCurrentActions();
            static_cast<void>(m_AIClients[seat]->Init(client));
            SetSeat(seat, m_AIClients[seat]);
            if (cTQPlayerState* state = m_pGameState->GetPlayer(id))
                state->SetPlayerType(Tenz::ePT_AI);
            static_cast<void>(m_AIClients[seat]->Setup(id, m_pSimulator));
            m_pSimulator->SendPlayerDropReadyMessage();
            ++m_SeatReplacements;
            return;
        }
        // The seat count stays within the four seats: a full table takes no one.
        for (s32 seat = 0; seat < kMaxClients && m_NumClientsToInit < kMaxClients; ++seat)
        {
            if (m_pClients[seat] != nullptr)
                continue;
            cTQCAIClient* computer = m_AIClients[seat];
            static_cast<void>(computer->Init());
            computer->SetImmitatePreviousPlayer(true);
            static_cast<void>(computer->Setup(id, m_pSimulator));
            SetSeat(seat, computer);
            m_pSimulator->ChangeClientToAI(computer, id, keepSimulator);
            ++m_NumClientsToInit;
            ++m_SeatReplacements;
            return;
        }
        return;
    }
    if (m_pSeatReplacer != nullptr && m_pSeatReplacer(m_pSeatReplacerContext, player, keepSimulator))
        ++m_SeatReplacements;
}

bool Tenura::AllOtherPlayersHardAI(u32 player) const
{
    if (OwnsGame())
    {
        s32 hard = 0;
        for (s32 seat = 0; seat < kMaxClients; ++seat)
        {
            if (static_cast<u32>(seat) == player || m_pClients[seat] == nullptr)
                continue;
            if (m_pClients[seat] != m_AIClients[seat] ||
                m_AIClients[seat]->m_eDifficultyLevel != kHardDifficulty)
                return false;
            ++hard;
        }
        return hard == 3;
    }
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

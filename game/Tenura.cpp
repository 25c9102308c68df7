/*
 * Ties the running game to the profiles, the save manager, the scripts, the controllers and the
 * four seats. Many methods look their partner up on each call and do nothing, or return a neutral
 * value, when it is absent. A save request is first counted, then checked against ownership,
 * tasking and the profile; the record is filled in memory before StartStorageTask wakes the save
 * manager. Seat changes go through SetSeat, which keeps m_pClients and m_SeatKinds in step.
 * FillSaveRecord and the seat changes use m_pSimulator untested, so it must be set while this
 * object owns a game.
 */
#include "game/Tenura.h"

#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneBoard.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TenuraProfileHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/ManagerScriptKilnish.h"

using namespace Tenz;

Tenura Tenura::s_Singleton;

namespace
{

TenuraProfileManager* Profiles()
{
    return TenuraProfileManager::GetSingleton();
}

// The profile of that slot; null without profiles or for an unknown slot.
cTenuraProfile* Profile(u32 slot)
{
    TenuraProfileManager* profiles = Profiles();
    return profiles != nullptr && slot < TenuraProfileManager::kNumProfiles ? profiles->GetSlotIndexed(slot)
                                                                            : nullptr;
}

// Saves, rule template and tutorial flag use this current profile, while statistics and deposits
// name a slot; the two need not be the same profile.
cTenuraProfile* CurrentProfile()
{
    TenuraProfileManager* profiles = Profiles();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

} // namespace

void Tenura::AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats)
{
    cTenuraProfile* profile = Profile(slot);
    if (profile == nullptr)
        return;
    using S = Tenz::sTQProfileGameStats;
    // Binds one statistic to its two setters. The values are one game's amounts that are added to
    // the totals, so a second call for the same game would count it twice. They are cast to
    // unsigned and must not be negative: -1 would become 4294967295.
    const auto pair =
        [&](S::ePair which, void (cTenuraProfile::*total)(u32), void (cTenuraProfile::*best)(u32))
    {
        // The game's amount into the total (raising the best), then the
        // game's best into the best.
        (profile->*total)(static_cast<u32>(stats.m_Total[which]));
        (profile->*best)(static_cast<u32>(stats.m_Most[which]));
    };
    pair(S::eHotels, &cTenuraProfile::SetHotels, &cTenuraProfile::SetMostHotels);
    pair(S::eHouses, &cTenuraProfile::SetHouses, &cTenuraProfile::SetMostHouses);
    pair(S::eProperties, &cTenuraProfile::SetProperties, &cTenuraProfile::SetMostProperties);
    pair(S::eTenuries, &cTenuraProfile::SetTenuries, &cTenuraProfile::SetMostTenuries);
    pair(S::eJailStays, &cTenuraProfile::SetJailStays, &cTenuraProfile::SetMostJailStays);
    pair(S::ePassedGo, &cTenuraProfile::SetPassedGo, &cTenuraProfile::SetMostPassedGo);
    pair(S::eTaxesPaid, &cTenuraProfile::SetTaxesPaid, &cTenuraProfile::SetMostTaxesPaid);
    pair(S::eDoublesRolled, &cTenuraProfile::SetDoublesRolled, &cTenuraProfile::SetMostDoublesRolled);
    profile->SetOnlineAuctionWins(static_cast<u32>(stats.m_OnlineAuctionWins));
    // A place of -1 leaves out wealth, cash and the game count, while the counters above and the
    // wins and losses below are still recorded.
    if (stats.m_Place != -1)
    {
        profile->SetWealth(static_cast<u32>(stats.m_Wealth));
        profile->SetLargestWinCash(static_cast<u32>(stats.m_LargestWinCash));
        profile->SetTotalTenuraMoney(static_cast<u32>(stats.m_TotalTenuraMoney));
        // Nested on purpose of the data: a game is counted, with its rank and minutes, only when
        // it also has a place.
        if (stats.m_bCountsGame)
        {
            profile->SetGames(1);
            profile->SetRank(static_cast<u32>(stats.m_Rank));
            profile->SetTime(static_cast<u32>(stats.m_Minutes));
        }
    }
    // A win counts as a win by bankrupting the others.
    profile->SetWins(static_cast<u32>(stats.m_Wins));
    profile->SetWinByBankrupt(static_cast<u32>(stats.m_Wins));
    profile->SetLosses(static_cast<u32>(stats.m_Losses));
    profile->SetOnlineWins(static_cast<u32>(stats.m_OnlineWins));
}

void Tenura::DepositTenuraMoney(u32 slot, s32 amount)
{
    cTenuraProfile* profile = Profile(slot);
    // The sign is tested before the cast, since -5 would otherwise turn into a deposit of
    // 4294967291.
    if (profile != nullptr && amount > 0)
        static_cast<void>(profile->DepositTenuraMoney(static_cast<u32>(amount)));
}

void Tenura::ResetForGame()
{
    // The seats, m_SaveGameIdx and the auto-save timer are not touched, so a minute started by the
    // last save can reach into the next game.
    m_bQuitRequested = false;
    m_PayWinners = true;
    m_ShowGameSummary = false;
    m_TotalGameElapseTime = 0;
    m_Saves = sSaveRequests();
    m_SeatReplacements = 0;
}

void Tenura::ClearSaveSlot(s32 index)
{
    // The request is noted even if there is no profile or the index is outside the slots; only -1
    // is not recorded.
    if (index != -1)
        m_Saves.m_LastClearedSlot = index;
    cTenuraProfile* profile = CurrentProfile();
    if (profile == nullptr || !cTenuraProfile::ClassicGameSlot::IsSaveIndexValid(index))
        return;
    cTenuraProfile::ClassicGameSlot& slot = profile->mClassicGameSlot;
    Tenz::cTQBoardSaveData& record = *slot.GetSaveDataIndexed(index);
    record.ClearSavedGame();
    // Both indices and the save manager's load request are dropped, whichever record was cleared,
    // so none of them still leads to the emptied one.
    slot.mSaveGameIdx = -1;
    slot.mLoadGameIdx = -1;
    if (m_pSaveManager != nullptr)
        m_pSaveManager->SetLoadProfileGame(-1);
}

s32 Tenura::GetSaveGameIndex() const
{
    const cTenuraProfile* profile = CurrentProfile();
    // m_SaveGameIdx stands in when there is no profile; SaveProfile sets both to the working entry
    // together.
    return profile != nullptr ? profile->mClassicGameSlot.mSaveGameIdx : m_SaveGameIdx;
}

bool Tenura::GetProfileTotals(u32 slot, Tenz::sTQProfileTotals& totals) const
{
    const cTenuraProfile* profile = Profile(slot);
    // On false the caller's totals are left as they were.
    if (profile == nullptr)
        return false;
    totals.m_Houses = static_cast<s32>(profile->mTotalHouses);
    totals.m_Wins = static_cast<s32>(profile->mTotalWins);
    totals.m_OnlineWins = static_cast<s32>(profile->mOnlineWins);
    return true;
}

const Tenz::cTQBoardSaveData* Tenura::GetProfileSaveData() const
{
    cTenuraProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->mClassicGameSlot.GetSaveData() : nullptr;
}

bool Tenura::IsTutorialEnabled() const
{
    const cTenuraProfile* profile = CurrentProfile();
    return profile != nullptr && profile->IsTutorialEnabled();
}

void Tenura::SetTutorialEnabled(bool on)
{
    if (cTenuraProfile* profile = CurrentProfile())
        profile->SetTutorialEnabled(on);
}

void Tenura::TriggerAchievement(s32 playerId, s32 achievement)
{
    // Negative ids are no achievement.
    if (achievement > 0)
        Tenz::gAchievementManager.TriggerAchievement(playerId, static_cast<u32>(achievement), false);
}

s32 Tenura::FindScript(const char* name)
{
    const Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton();
    // A missing script manager, a null name and an unknown script all come out as kNoScript, so
    // callers have a single value to test.
    const s32 id = scripts != nullptr && name != nullptr ? scripts->GetScriptIdByName(name) : -1;
    return id >= 0 ? id : kNoScript;
}

void Tenura::RunScript(s32 scriptId, s32 argument)
{
    // The argument is passed as an array of one that lives in this call's own parameter, so the
    // pointer is good only until RunScript returns.
    if (Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton())
        static_cast<void>(
            scripts->ExecuteScript(scriptId, KESTRA::Clocks::GetActiveGameClock(), &argument, 1));
}

void Tenura::SetScriptGlobal(const char* name, s32 value)
{
    if (Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton())
        scripts->SetGlobalVariable(name, value);
}

s32 Tenura::GetProfilePropertiesBought() const
{
    // This reads slot 0, not the current slot.
    const cTenuraProfile* profile = Profile(0);
    return profile != nullptr ? static_cast<s32>(profile->mTotalProperties) : 0;
}

s32 Tenura::GetProfileRuleTemplate() const
{
    cTenuraProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->mClassicGameSlot.GetRuleSet()->mTemplateSet : -1;
}

bool Tenura::sAchievementPlayers::IsHumanPlayer(s32 playerId) const
{
    const cTQCGameState* game = Tenura::GetSingleton()->m_pGameState;
    const cTQPlayerState* player = game != nullptr ? game->GetPlayer(playerId) : nullptr;
    // Without a game, or for an unknown id, the answer is no.
    return player != nullptr && player->GetPlayerType() == Tenz::ePT_Human;
}

bool Tenura::sAchievementPlayers::IsLocalPlayer(s32 playerId) const
{
    const cTQCSimulator* simulator = Tenura::GetSingleton()->GetSimulator();
    // Here the default is the other way round: without a simulator a player counts as local.
    return simulator == nullptr || simulator->IsPlayerLocal(static_cast<u32>(playerId));
}

s32 Tenura::sAchievementPlayers::GetControllerIndexFromPlayerIndex(s32 playerId) const
{
    return Tenura::GetSingleton()->GetControllerIndexFromPlayerIndex(playerId);
}

void Tenura::SaveProfile(bool endGame)
{
    // The counters rise before the checks, so they count requests, not stored saves.
    ++m_Saves.m_Profile;
    if (endGame)
        ++m_Saves.m_ProfileEndGame;
    if (!OwnsGame() || !IsTaskingEnabled())
        return;
    cTenuraProfile* profile = CurrentProfile();
    // The end of a game is saved even within the minute after a round's save:
    // dropped, the finished game would stay resumable and its statistics unsaved.
    const bool held = m_AutoSaveTimer.IsRunning() && !endGame;
    // A true answer includes a current profile that is not null, which is why profile is used
    // below without a test.
    if (MaySaveGame())
    {
        cTenuraProfile::ClassicGameSlot& slot = profile->mClassicGameSlot;
        if (endGame)
            slot.mFlags &= ~cTenuraProfile::ClassicGameSlot::kUnfinishedGame;
        else
            slot.mFlags |= cTenuraProfile::ClassicGameSlot::kUnfinishedGame;
        // A held request stops after the flag has changed in memory but before the record is
        // written. After a save at second 0, a round's end at second 40 changes just the flag, one
        // at second 70 is stored, and a game's end at second 40 is stored at once.
        if (held)
            return;
        FillSaveRecord(*slot.GetSaveData());
        profile->mInUse = true;
        // The statistics go in before the storage task starts, so that they belong to the profile
        // it is asked to store.
        StatisticsStep();
        StartStorageTask();
        return;
    }
    // This route stores the profile without a new game record. It needs a valid profile, but not
    // the profile's auto-save option.
    if (!IsCurrentProfileValid() || held)
        return;
    // If the save manager does store games, the indices keep pointing at the game's own entry.
    if (!IsSaveManagerSavingGameData())
    {
        m_SaveGameIdx = cTenuraProfile::kWorkingEntry;
        profile->mClassicGameSlot.mSaveGameIdx = cTenuraProfile::kWorkingEntry;
        profile->mClassicGameSlot.mLoadGameIdx = cTenuraProfile::kWorkingEntry;
    }
    StatisticsStep();
    StartStorageTask();
}

void Tenura::ActivateIfSaving()
{
    ++m_Saves.m_Activations;
    if (!IsTaskingEnabled() || !AutoSavesToBackedProfile())
        return;
    // The record is not refilled, and false leaves the timer alone, so this neither starts nor
    // lengthens the minute that holds back SaveProfile.
    StartStorageTask(false);
}

void Tenura::SaveGameData()
{
    ++m_Saves.m_GameData;
    if (!OwnsGame() || !IsTaskingEnabled() || !MaySaveGame())
        return;
    cTenuraProfile* profile = CurrentProfile();
    // Unlike SaveProfile, this refreshes the record even within the held minute and leaves the
    // statistics and the unfinished flag alone.
    FillSaveRecord(*profile->mClassicGameSlot.GetSaveData());
    profile->mInUse = true;
    StartStorageTask(false);
}

void Tenura::FillSaveRecord(Tenz::cTQBoardSaveData& record)
{
    // The simulator writes the record first; play time, rule set, in-use mark and date are then
    // laid over it, so this call has to stay in front.
    m_pSimulator->SaveGame(&record);
    record.m_GameTime = static_cast<s32>(m_TotalGameElapseTime);
    if (m_pGameState != nullptr && m_pGameState->GetRuleSet() != nullptr)
        record.CreateCurrentRuleSet(*m_pGameState->GetRuleSet());
    record.m_InUse = true;
    const sTenuraProfileHooks& hooks = TenuraProfileHooks();
    // The zeroed buffers make a date or time without a hook come out as empty text.
    char16_t date[16] = {};
    char16_t time[16] = {};
    if (hooks.m_PrintDate != nullptr)
        hooks.m_PrintDate(date, 16);
    if (hooks.m_PrintTime != nullptr)
        hooks.m_PrintTime(time, 16);
    record.SetSaveTimeString(date, time);
}

bool Tenura::IsCurrentProfileValid()
{
    const TenuraProfileManager* profiles = Profiles();
    return profiles != nullptr &&
           profiles->GetFlag(TenuraProfileManager::PROFILE_VALID, profiles->GetCurrentSlotIndex());
}

Tenz::cTQBoardSaveData* Tenura::SlotRecord()
{
    cTenuraProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->mClassicGameSlot.GetSaveData() : nullptr;
}

bool Tenura::IsLoadingProfileGame() const
{
    // A game index in the save manager is not enough: there must also be a record to load from.
    return m_pSaveManager != nullptr && m_pSaveManager->GetLoadProfileGame() != -1 && SlotRecord() != nullptr;
}

bool Tenura::AutoSavesToBackedProfile() const
{
    const cTenuraProfile* profile = CurrentProfile();
    // Three separate consents are needed: the profile's own option, the save manager's switch and
    // the valid flag of the current slot.
    return profile != nullptr && (profile->mOptions.mFlags & cTenuraProfile::Options::kAutoSave) != 0 &&
           IsAutoSaveEnabled() && IsCurrentProfileValid();
}

bool Tenura::MaySaveGame() const
{
    // The first check passes without a save manager, the second does not, so game data needs one.
    return AutoSavesToBackedProfile() && IsSaveManagerSavingGameData();
}

bool Tenura::IsSaveManagerSavingGameData() const
{
    return m_pSaveManager != nullptr && m_pSaveManager->IsSavingGameData();
}

void Tenura::StatisticsStep()
{
    // Outside IN_GAME nothing is added, even if a game state is still there.
    if (m_State != IN_GAME || m_pGameState == nullptr)
        return;
    for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
    {
        const cTQPlayerState* player = m_pGameState->GetPlayer(i);
        // The loop walks player indices, but the simulator is given the player's own id. A player
        // handed over to the computer is no longer human here and is skipped.
        if (player != nullptr && player->GetPlayerType() == Tenz::ePT_Human)
            m_pSimulator->UpdatePlayerProfileStats(static_cast<u32>(player->GetPlayerID()), -1, 0);
    }
}

bool Tenura::IsTaskingEnabled() const
{
    return m_pSaveManager != nullptr && m_pSaveManager->IsTaskingEnabled();
}

bool Tenura::IsAutoSaveEnabled() const
{
    // A missing save manager counts as enabled here but as disabled in IsTaskingEnabled. The save
    // methods ask for tasking first, so without a manager they stop there.
    return m_pSaveManager == nullptr || m_pSaveManager->IsAutoSaveEnabled();
}

void Tenura::StartStorageTask(bool startTimer)
{
    ++m_StorageActivations;
    if (m_pSaveManager != nullptr)
        m_pSaveManager->ActivateSaveLoad(iTenuraSaveManager::MODE_AUTO_SAVE);
    // While this timer runs, SaveProfile holds back saves other than the end of a game.
    if (startTimer)
        m_AutoSaveTimer.Start(60.0f);
}

bool Tenura::GetSavedStartingPlayer(s32& player) const
{
    const Tenz::cTQBoardSaveData* record = GetProfileSaveData();
    if (record == nullptr)
        return false;
    // Written only on success; on false the caller's value stays.
    player = record->m_StartingPlayer;
    return true;
}

// The id is narrowed to 16 bits and has to fit.
void Tenura::SetSavedStartingPlayer(s32 player)
{
    if (cTenuraProfile* profile = CurrentProfile())
        profile->mClassicGameSlot.GetSaveData()->m_StartingPlayer = static_cast<s16>(player);
}

void Tenura::SetProfilePlayerType(u32 seat, s32 type)
{
    cTenuraProfile::LoadData* setup = GetProfileLoadOptions();
    // The seat is checked before it is used as an index; a seat outside the table is ignored.
    if (setup != nullptr && seat < cTenuraProfile::LoadData::kNumSeats)
        setup->mPlayerTypes[seat] = type;
}

cTenuraProfile::ClassicGameSlot* Tenura::GetClassicGameSlot()
{
    cTenuraProfile* profile = CurrentProfile();
    return profile != nullptr ? &profile->mClassicGameSlot : nullptr;
}

cTenuraProfile::LoadData* Tenura::GetProfileLoadOptions()
{
    cTenuraProfile::ClassicGameSlot* slot = GetClassicGameSlot();
    return slot != nullptr ? slot->GetLoadData(true) : nullptr;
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

void Tenura::MapControllers(bool loading)
{
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (m_MultiplayerMode != eMultiplayerMode::LOCAL || m_pGameState == nullptr || m_pWorld == nullptr ||
        input == nullptr)
        return;
    const iTenuraWorld::sLaunchSeats seats = m_pWorld->GetLaunchSeats();
    // Launch seats count once the selection is complete, but a loaded game takes them as they are.
    if (!seats.m_SelectionComplete && !loading)
        return;
    for (s32 seat = 0; seat < kMaxClients; ++seat)
    {
        // A controller outside the four names none (the launcher's unseated
        // seats answer -1).
        const s32 controller = seats.m_Controllers[seat];
        if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
            continue;
        if (loading)
            static_cast<void>(input->SetPlayerToControllerMapProfileGame(seat, controller));
        else
            static_cast<void>(input->SetPlayerToControllerMap(seat, controller));
    }
}

// The kind follows from comparing pointers with this seat's own clients, so a client that belongs
// to another seat counts as OTHER. Null is tested first, which makes an empty seat NONE whatever
// the client tables hold.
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
    // With its own game, this first looks for the seat that plays the id and swaps its client; if
    // there is none, it fills a free seat. Without one, the work is passed to the registered
    // replacer.
    if (OwnsGame())
    {
        const s32 id = static_cast<s32>(player);
        for (s32 seat = 0; seat < kMaxClients; ++seat)
        {
            cTQCClient* client = m_pClients[seat];
            if (client == nullptr || !client->Ready() || client->GetPlayer() == nullptr ||
                client->GetPlayer()->GetPlayerID() != id)
                continue;
            // The order matters: the old client stops its actions and is handed to the computer's
            // Init while it still holds the seat; only then is the seat overwritten and the new
            // client set up.
            client->AbortCurrentActions();
            static_cast<void>(m_AIClients[seat]->Init(client));
            SetSeat(seat, m_AIClients[seat]);
            // From here on the player fails the human tests for statistics and achievements.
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
            // A seat was added, so the count rises; in the swap above it stays the same.
            ++m_NumClientsToInit;
            ++m_SeatReplacements;
            return;
        }
        return;
    }
    // Only a replacement that the replacer confirms is counted.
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
            // The player id is compared with the seat number, so the two are taken to be equal
            // here.
            if (static_cast<u32>(seat) == player || m_pClients[seat] == nullptr)
                continue;
            if (m_pClients[seat] != m_AIClients[seat] ||
                m_AIClients[seat]->m_eDifficultyLevel != kHardDifficulty)
                return false;
            ++hard;
        }
        // Exactly three hard opponents are needed: a table of three with two hard computers gives
        // false, and a single person or easier computer has already ended the loop.
        return hard == 3;
    }
    if (m_pGameHost == nullptr)
        return false;
    u32 hard = 0;
    for (s32 seat = 0; seat < static_cast<s32>(kNumProfileSlots); ++seat)
    {
        if (static_cast<u32>(seat) == player)
            continue;
        // The same count by way of the host, which reports a difficulty or kNoClient for an empty
        // seat.
        const s32 difficulty = m_pGameHost->GetClientDifficulty(seat);
        if (difficulty == Tenz::iTQGameHost::kNoClient)
            continue;
        if (difficulty != kHardDifficulty)
            return false;
        ++hard;
    }
    return hard == 3;
}

void Tenura::ActivateToken(s32 playerId, u32 square)
{
    const Tenz::cTQPlayerState* player =
        m_pGameState != nullptr ? m_pGameState->GetPlayer(playerId) : nullptr;
    // An unknown player is ignored, but the board is used untested and must exist by then.
    if (player != nullptr)
        cTQGameSceneBoard::GetSingleton()->ActivateToken(player->GetTokenID(), static_cast<s32>(square));
}

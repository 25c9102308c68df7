// The top-level game module: a static module that runs the board game (the
// rules engine, its clients and the scene) once a game is set up. The game
// comes with the game shell; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
//
// Around a running game it is the game shell the rules engine reports to: the
// launcher's end-of-game flags (winners are paid, no summary screen), the quit
// to the front end, and the profile slots that receive statistics and store
// money, which it keeps until the profiles come with the game shell.
//
// Saving belongs to the save manager and the storage tasks, which come with
// the game shell: until then a save request is only counted, and no profile
// game is ever loaded. The seats' clients belong to the program that seats
// them: it answers the seats' difficulties (SetGameHost) and hands a seat to a
// computer client (SetSeatReplacer); without it a seat stays as it is.
#pragma once

#include "foundation/modules/Module.h"
#include "rules/PresenterGameShell.h"
#include "rules/state/TenuraProfile.h"

namespace Tenz
{
class iTQGameHost;
}

class Tenura final : public iModule, public Tenz::iTQPresenterGameShell
{
public:
    static constexpr u32 kNumProfileSlots = 4;
    static constexpr s32 kHardDifficulty = 3;

    static Tenura* GetSingleton();

    // What a profile slot received during the game.
    struct sSlotRecord
    {
        u32 m_NumStats = 0;
        Tenz::sTQProfileGameStats m_Last;
        s64 m_Deposited = 0;
        Tenz::sTQProfileTotals m_Totals; // lifetime: kept from game to game
    };
    // What the game asked of the save manager.
    struct sSaveRequests
    {
        u32 m_GameData = 0;
        u32 m_Profile = 0;
        u32 m_ProfileEndGame = 0;
        u32 m_Activations = 0;
        s32 m_LastClearedSlot = -1;
    };
    // Hands a seat to a computer client; false when no client could take it.
    using SeatReplacer = bool (*)(void* context, u32 player, bool keepSimulator);

    bool PayWinners() const override { return m_PayWinners; }
    bool ShowGameSummary() const override { return m_ShowGameSummary; }
    void EnableGameSummary() override { m_ShowGameSummary = true; }
    void QuitGame() override { m_bQuitRequested = true; }
    bool IsProfileGameLoaded() const override { return m_LoadProfileGame != -1; }
    bool IsOnlineGame() const override { return m_MultiplayerMode == eMultiplayerMode::ONLINE; }
    s64 GetElapsedGameMilliseconds() const override { return m_TotalGameElapseTime; }
    // Unknown slots are ignored.
    void AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats) override;
    void DepositTenuraMoney(u32 slot, s32 amount) override;
    void ClearSaveSlot(s32 index) override;
    bool GetProfileTotals(u32 slot, Tenz::sTQProfileTotals& totals) const override;
    bool IsSavingGameData() const override { return m_bSavingGameData; }
    void SaveGameData() override { ++m_Saves.m_GameData; }
    bool IsStorageOperationsEnabled() const override { return m_bStorageOperations; }
    void SaveProfile(bool endGame) override;
    void ActivateIfSaving() override { ++m_Saves.m_Activations; }
    s32 GetSaveGameIndex() const override { return m_SaveGameIdx; }
    bool GetSavedStartingPlayer(s32& player) const override;
    void SetSavedStartingPlayer(s32 player) override;
    void SetProfilePlayerType(u32 seat, s32 type) override;
    s32 GetControllerIndexFromPlayerIndex(s32 player) const override;
    void SetPlayerToControllerMap(s32 player, s32 controller) override;
    void ReplaceWithAiPlayer(u32 player, bool keepSimulator) override;
    bool AllOtherPlayersHardAI(u32 player) const override;

    // The game's set-up record (not owned; none: seat types are not kept).
    void SetProfileLoadOptions(cTenuraProfile::LoadData* loadData) { m_pLoadOptions = loadData; }
    [[nodiscard]] cTenuraProfile::LoadData* GetProfileLoadOptions() const { return m_pLoadOptions; }
    // The seats' clients (not owned).
    void SetGameHost(Tenz::iTQGameHost* host) { m_pGameHost = host; }
    void SetSeatReplacer(SeatReplacer replacer, void* context)
    {
        m_pSeatReplacer = replacer;
        m_pSeatReplacerContext = context;
    }
    // The current profile slot's board save record, reduced to the start-roll
    // winner that the game reads back: none until a record is given.
    void SetSaveRecord(bool exists, s32 startingPlayer)
    {
        m_bHasSaveRecord = exists;
        m_SavedStartingPlayer = startingPlayer;
    }
    // The current profile's tutorial setting (profiles come with the game shell).
    [[nodiscard]] bool IsTutorialEnabled() const { return m_bTutorialEnabled; }
    void SetTutorialEnabled(bool on) { m_bTutorialEnabled = on; }
    [[nodiscard]] const sSaveRequests& GetSaveRequests() const { return m_Saves; }
    [[nodiscard]] u32 GetSeatReplacements() const { return m_SeatReplacements; }

    // A new game: nothing received, no quit asked, the launcher's flags.
    void ResetForGame();
    [[nodiscard]] const sSlotRecord& GetSlotRecord(u32 slot) const
    {
        return m_Slots[slot < kNumProfileSlots ? slot : 0];
    }
    [[nodiscard]] bool IsQuitRequested() const { return m_bQuitRequested; }

    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;
    bool m_bQuitRequested = false;
    s64 m_TotalGameElapseTime = 0; // ms of play
    enum class eMultiplayerMode : s32
    {
        LOCAL = 0,
        ONLINE = 1,
    };
    eMultiplayerMode m_MultiplayerMode = eMultiplayerMode::LOCAL;
    bool m_bStorageOperations = false;
    s32 m_SaveGameIdx = -1;
    // The save manager's state, which comes with the game shell.
    bool m_bSavingGameData = false;
    s32 m_LoadProfileGame = -1; // -1: no profile game loaded

    const char* GetpModuleName() const override { return "f_Tenura"; }

    // quirk: always true; the chapter localisation is never waited for.
    bool CheckChapterLocalisationLoaded() const { return true; }

private:
    Tenura() = default;
    sSlotRecord m_Slots[kNumProfileSlots];
    sSaveRequests m_Saves;
    cTenuraProfile::LoadData* m_pLoadOptions = nullptr;
    Tenz::iTQGameHost* m_pGameHost = nullptr;
    SeatReplacer m_pSeatReplacer = nullptr;
    void* m_pSeatReplacerContext = nullptr;
    u32 m_SeatReplacements = 0;
    bool m_bHasSaveRecord = false;
    bool m_bTutorialEnabled = true;
    s32 m_SavedStartingPlayer = -1;
    static Tenura s_Singleton;
};

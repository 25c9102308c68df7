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
#pragma once

#include "foundation/modules/Module.h"
#include "rules/PresenterGameShell.h"

class Tenura final : public iModule, public Tenz::iTQPresenterGameShell
{
public:
    static constexpr u32 kNumProfileSlots = 4;

    static Tenura* GetSingleton();

    // What a profile slot received during the game.
    struct sSlotRecord
    {
        u32 m_NumStats = 0;
        Tenz::sTQProfileGameStats m_Last;
        s64 m_Deposited = 0;
    };

    bool PayWinners() const override { return m_PayWinners; }
    bool ShowGameSummary() const override { return m_ShowGameSummary; }
    void EnableGameSummary() override { m_ShowGameSummary = true; }
    void QuitGame() override { m_bQuitRequested = true; }
    bool IsProfileGameLoaded() const override { return false; }
    s64 GetElapsedGameMilliseconds() const override { return m_TotalGameElapseTime; }
    // Unknown slots are ignored.
    void AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats) override;
    void DepositTenuraMoney(u32 slot, s32 amount) override;
    void ClearSaveSlot(s32) override {}

    // A new game: nothing received, no quit asked, the launcher's flags.
    void ResetForGame();
    [[nodiscard]] const sSlotRecord& GetSlotRecord(u32 slot) const { return m_Slots[slot < kNumProfileSlots ? slot : 0]; }
    [[nodiscard]] bool IsQuitRequested() const { return m_bQuitRequested; }

    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;
    bool m_bQuitRequested = false;
    s64 m_TotalGameElapseTime = 0; // ms of play

    const char* GetpModuleName() const override { return "f_Tenura"; }

    // quirk: always true; the chapter localisation is never waited for.
    bool CheckChapterLocalisationLoaded() const { return true; }

private:
    Tenura() = default;
    sSlotRecord m_Slots[kNumProfileSlots];
    static Tenura s_Singleton;
};

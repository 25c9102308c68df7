// The game shell as the rules engine sees it (profiles, the set-up record, the
// seats' controllers and clients) and the board's ownership tags.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Tenura.h"
#include "input/InputManManager.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/platform/wpad/RemotePresses.h"

using namespace Tenz;

namespace
{

// A host whose answers a test can change between calls: the shell keeps only a pointer to it, and
// a new value in the array shows in the shell's next answer.
class SeatDifficulties final : public iTQGameHost
{
public:
    // Indexed by seat. Seat 0 plays as a person and the other three as hard computers, the one
    // arrangement in which seat 0 faces three hard opponents.
    s32 difficulty[4] = {0, 3, 3, 3};

    s32 GetClientDifficulty(s32 playerId) const override
    {
        // An id outside the table, such as -1 or 4, answers as an empty seat instead of reading
        // past the array.
        return playerId >= 0 && playerId < 4 ? difficulty[playerId] : kNoClient;
    }
    s32 FindScript(const char*) override { return kNoScript; }
    void RunScript(s32, s32) override {}
};

// The shell is a singleton that outlives each test, so the constructor resets it and the
// destructor takes back what a test hooked into it. The profiles are made afresh for every test.
struct GameShell : ::testing::Test
{
    Tenura& shell = *Tenura::GetSingleton();
    // Held by pointer so that a test can destroy the manager midway and see how the shell answers
    // without profiles.
    std::unique_ptr<TenuraProfileManager> profiles = std::make_unique<TenuraProfileManager>();
    GameShell()
    {
        profiles->SetDefaults();
        shell.ResetForGame();
    }
    ~GameShell() override
    {
        // The host and the replacer's context are locals of a test body, so pointers left in the
        // shell would dangle into the next test.
        shell.SetGameHost(nullptr);
        shell.SetSeatReplacer(nullptr, nullptr);
    }
    // Only valid while the manager exists: after profiles.reset() there is nothing to dereference.
    cTenuraProfile& Profile0() { return *profiles->GetSlotIndexed(0); }
};

TEST_F(GameShell, ProfileTotalsGatherWhatEachGameHandsOver)
{
    // The totals are compared with this starting point, so the checks don't depend on what the
    // defaults hold.
    sTQProfileTotals before;
    ASSERT_TRUE(shell.GetProfileTotals(0, before));
    sTQProfileGameStats stats;
    stats.m_Total[sTQProfileGameStats::eHouses] = 7;
    stats.m_Wins = 1;
    shell.AddProfileStats(0, stats);
    // Handing over the same record again adds it again: 7 + 7 houses make 14, and 1 + 1 wins make
    // 2.
    shell.AddProfileStats(0, stats);
    sTQProfileTotals totals;
    ASSERT_TRUE(shell.GetProfileTotals(0, totals));
    EXPECT_EQ(totals.m_Houses - before.m_Houses, 14);
    EXPECT_EQ(totals.m_Wins - before.m_Wins, 2);
    // The slot count is one past the last valid index, so the request is refused.
    EXPECT_FALSE(shell.GetProfileTotals(Tenura::kNumProfileSlots, totals));
    // A new game keeps the profile's lifetime totals.
    shell.ResetForGame();
    ASSERT_TRUE(shell.GetProfileTotals(0, totals));
    EXPECT_EQ(totals.m_Houses - before.m_Houses, 14);
}

TEST_F(GameShell, SeatTypesAreWrittenIntoTheCurrentProfilesSetUp)
{
    // This reference dies with the manager, so every check through it has to come before
    // profiles.reset().
    cTenuraProfile::LoadData& setup = *Profile0().mClassicGameSlot.GetLoadData(true);
    ASSERT_EQ(shell.GetProfileLoadOptions(), &setup);
    setup.mPlayerTypes[1] = 0;
    shell.SetProfilePlayerType(1, 2);
    shell.SetProfilePlayerType(9, 2); // no such seat
    EXPECT_EQ(setup.mPlayerTypes[1], 2);
    profiles.reset();
    EXPECT_EQ(shell.GetProfileLoadOptions(), nullptr);
    EXPECT_EQ(shell.GetClassicGameSlot(), nullptr);
    shell.SetProfilePlayerType(1, 0); // no profile: nothing to write
}

TEST_F(GameShell, TheSaveRecordKeepsTheStartingPlayerOnlyWhenThereIsOne)
{
    // A value no seat has, so the failed read further down can show that it leaves the output
    // untouched.
    s32 player = 9;
    // The save index chooses the record that the shell reads and writes, here mSaveData[1].
    Profile0().mClassicGameSlot.mSaveGameIdx = 1;
    shell.SetSavedStartingPlayer(2);
    ASSERT_TRUE(shell.GetSavedStartingPlayer(player));
    EXPECT_EQ(player, 2);
    EXPECT_EQ(Profile0().mClassicGameSlot.mSaveData[1].m_StartingPlayer, 2);
    EXPECT_EQ(shell.GetProfileSaveData(), &Profile0().mClassicGameSlot.mSaveData[1]);
    profiles.reset();
    player = 9;
    EXPECT_FALSE(shell.GetSavedStartingPlayer(player));
    EXPECT_EQ(player, 9);
    EXPECT_EQ(shell.GetProfileSaveData(), nullptr);
}

TEST_F(GameShell, ProfileZeroTakesTheStatisticsAsTheSettersMapThem)
{
    sTQProfileGameStats stats;
    stats.m_Total[sTQProfileGameStats::eHotels] = 3;
    stats.m_Most[sTQProfileGameStats::eHotels] = 2;
    stats.m_Place = 0;
    stats.m_Wealth = 5000;
    stats.m_LargestWinCash = 900;
    stats.m_TotalTenuraMoney = 40;
    stats.m_bCountsGame = true;
    stats.m_Rank = 1600;
    stats.m_Minutes = 12;
    stats.m_Wins = 1;
    shell.AddProfileStats(0, stats);
    const cTenuraProfile& p = Profile0();
    EXPECT_EQ(p.mTotalHotels, 3u);
    // The total of 3 lifts the most to 3, and the record's own most of 2 then doesn't lower it.
    EXPECT_EQ(p.mMostHotels, 3u); // raised by the total's setter first
    EXPECT_EQ(p.mLargestWinWealth, 5000u);
    EXPECT_EQ(p.mTotalWealth, 5000u);
    EXPECT_EQ(p.mLargestWinCash, 900u);
    EXPECT_EQ(p.mTotalTenuraMoney, 40u);
    EXPECT_EQ(p.mTotalGames, 1u);
    EXPECT_EQ(p.mRank, 1600u);
    EXPECT_EQ(p.mTotalTime, 12u);
    EXPECT_EQ(p.mTotalWins, 1u);
    EXPECT_EQ(p.mTotalWinByBankrupt, 1u);
    // A save during the game adds only the pairs.
    sTQProfileGameStats save;
    // m_bCountsGame is not set on this record, so its wealth is left out: the total stays 5000 and
    // doesn't become 5077.
    save.m_Wealth = 77;
    shell.AddProfileStats(0, save);
    EXPECT_EQ(p.mTotalWealth, 5000u);
    shell.DepositTenuraMoney(0, 250);
    // A negative deposit is ignored, so the balance stays at 250 and doesn't drop to 245.
    shell.DepositTenuraMoney(0, -5);
    EXPECT_EQ(p.mTenuraMoney, 250u);
    EXPECT_EQ(shell.GetProfilePropertiesBought(), 0);
    EXPECT_EQ(shell.GetProfileRuleTemplate(), 0);
}

TEST_F(GameShell, ClearSaveSlotForgetsTheSavedGameAndBothIndices)
{
    auto& slot = Profile0().mClassicGameSlot;
    Tenz::cTQBoardSaveData& record = slot.mSaveData[2];
    // Each field gets a value unlike its cleared one, so the checks below can't pass on a slot
    // that was empty from the start.
    record.m_InUse = true;
    record.m_GameStarted = 1;
    record.m_pPropertyTiles[0].m_PlayerOwnerIdx = 1;
    record.SetSaveTimeString(u"01/02/2026", u"10:00");
    slot.mSaveGameIdx = 2;
    slot.mLoadGameIdx = 2;
    shell.ClearSaveSlot(2);
    EXPECT_FALSE(record.m_InUse);
    EXPECT_EQ(record.m_GameStarted, 0u);
    // An unowned tile holds -1, because 0 is a valid player index.
    EXPECT_EQ(record.m_pPropertyTiles[0].m_PlayerOwnerIdx, -1);
    EXPECT_EQ(record.m_SaveTimeStr[0], 0);
    EXPECT_EQ(slot.mSaveGameIdx, -1);
    EXPECT_EQ(slot.mLoadGameIdx, -1);
}

TEST_F(GameShell, TheTutorialSwitchIsTheProfiles)
{
    shell.SetTutorialEnabled(true);
    EXPECT_TRUE(Profile0().mTutorialModeEnabled);
    EXPECT_TRUE(shell.IsTutorialEnabled());
    shell.SetTutorialEnabled(false);
    EXPECT_FALSE(shell.IsTutorialEnabled());
}

TEST_F(GameShell, AllOtherPlayersHardNeedsThreeHardComputerSeats)
{
    EXPECT_FALSE(shell.AllOtherPlayersHardAI(0)); // no clients known
    SeatDifficulties seats;
    shell.SetGameHost(&seats);
    EXPECT_TRUE(shell.AllOtherPlayersHardAI(0));
    EXPECT_FALSE(shell.AllOtherPlayersHardAI(1)); // seat 0 is a person
    seats.difficulty[3] = iTQGameHost::kNoClient; // three players: two others only
    EXPECT_FALSE(shell.AllOtherPlayersHardAI(0));
    // One computer seat below the hard value of 3 is enough to make the answer false.
    seats.difficulty[3] = 2;
    EXPECT_FALSE(shell.AllOtherPlayersHardAI(0));
}

TEST_F(GameShell, ASeatGoesToTheComputerThroughTheProgramThatSeatsTheClients)
{
    // With no replacer installed the request has no effect and isn't counted.
    shell.ReplaceWithAiPlayer(1, false);
    EXPECT_EQ(shell.GetSeatReplacements(), 0u);
    std::vector<u32> asked;
    // The callback reads this through a pointer, so changing it later alters the answer without
    // installing the callback again.
    bool accept = false;
    struct Context
    {
        std::vector<u32>* asked;
        bool* accept;
    } context{&asked, &accept};
    // The lambda captures nothing and reaches the test's locals through the context pointer, which
    // must stay alive as long as the shell may call it.
    shell.SetSeatReplacer(
        [](void* c, u32 player, bool)
        {
            auto* ctx = static_cast<Context*>(c);
            ctx->asked->push_back(player);
            return *ctx->accept;
        },
        &context);
    shell.ReplaceWithAiPlayer(1, false);
    accept = true;
    shell.ReplaceWithAiPlayer(2, false);
    EXPECT_EQ(asked, (std::vector<u32>{1, 2}));
    // Both seats were asked for, but only the accepted request counts: seat 1 was refused and seat
    // 2 taken, which gives 1.
    EXPECT_EQ(shell.GetSeatReplacements(), 1u);
}

TEST_F(GameShell, ControllersAreMappedThroughTheInputManager)
{
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), -1); // no input manager yet
    // The manager is never handed to the shell; constructing it is enough for the shell to find
    // it.
    Jx::Input::InputManManager input;
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 0); // every player starts on controller 0
    shell.SetPlayerToControllerMap(2, 1);                     // refused: controller 1 is not connected
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 0);
    // The manager's own call takes controller 3 although no remote has been connected yet, unlike
    // the shell's setter above.
    EXPECT_TRUE(input.SetPlayerToControllerMapProfileGame(2, 3));
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 3);
    // Remotes 0 and 1 connected through the remote library: now it is taken.
    WPADTest::RemotePresses remotes(input, 2);
    // The same call that was refused before now moves player 2 from controller 3 to 1.
    shell.SetPlayerToControllerMap(2, 1);
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 1);
}

} // namespace

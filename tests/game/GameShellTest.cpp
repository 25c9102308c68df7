// The game shell as the rules engine sees it (profiles, the set-up record, the
// seats' controllers and clients) and the board's ownership tags.
#include <gtest/gtest.h>

#include <vector>

#include "game/TQGameSceneTile.h"
#include "game/Tenura.h"
#include "input/InputManManager.h"
#include "rules/state/TQGameHost.h"

using namespace Tenz;

namespace
{

class SeatDifficulties final : public iTQGameHost
{
public:
    s32 difficulty[4] = {0, 3, 3, 3};

    s32 GetClientDifficulty(s32 playerId) const override
    {
        return playerId >= 0 && playerId < 4 ? difficulty[playerId] : kNoClient;
    }
    s32 FindScript(const char*) override { return kNoScript; }
    void RunScript(s32, s32) override {}
};

struct GameShell : ::testing::Test
{
    Tenura& shell = *Tenura::GetSingleton();
    GameShell() { shell.ResetForGame(); }
    ~GameShell() override
    {
        shell.SetGameHost(nullptr);
        shell.SetSeatReplacer(nullptr, nullptr);
        shell.SetProfileLoadOptions(nullptr);
        shell.SetSaveRecord(false, -1);
    }
};

TEST_F(GameShell, ProfileTotalsGatherWhatEachGameHandsOver)
{
    sTQProfileTotals before;
    ASSERT_TRUE(shell.GetProfileTotals(0, before));
    sTQProfileGameStats stats;
    stats.m_Total[sTQProfileGameStats::eHouses] = 7;
    stats.m_Wins = 1;
    shell.AddProfileStats(0, stats);
    shell.AddProfileStats(0, stats);
    sTQProfileTotals totals;
    ASSERT_TRUE(shell.GetProfileTotals(0, totals));
    EXPECT_EQ(totals.m_Houses - before.m_Houses, 14);
    EXPECT_EQ(totals.m_Wins - before.m_Wins, 2);
    EXPECT_FALSE(shell.GetProfileTotals(Tenura::kNumProfileSlots, totals));
    // A new game keeps the profile's lifetime totals.
    shell.ResetForGame();
    ASSERT_TRUE(shell.GetProfileTotals(0, totals));
    EXPECT_EQ(totals.m_Houses - before.m_Houses, 14);
}

TEST_F(GameShell, SeatTypesAreWrittenOnlyIntoAGivenSetUpRecord)
{
    shell.SetProfilePlayerType(1, -1); // no record: nothing to write
    cTenuraProfile::LoadData setup;
    setup.mPlayerTypes[1] = 0;
    shell.SetProfileLoadOptions(&setup);
    shell.SetProfilePlayerType(1, -1);
    shell.SetProfilePlayerType(9, -1);
    EXPECT_EQ(setup.mPlayerTypes[1], -1);
}

TEST_F(GameShell, TheSaveRecordKeepsTheStartingPlayerOnlyWhenThereIsOne)
{
    s32 player = 9;
    shell.SetSavedStartingPlayer(2);
    EXPECT_FALSE(shell.GetSavedStartingPlayer(player));
    shell.SetSaveRecord(true, -1);
    shell.SetSavedStartingPlayer(2);
    ASSERT_TRUE(shell.GetSavedStartingPlayer(player));
    EXPECT_EQ(player, 2);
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
    seats.difficulty[3] = 2;
    EXPECT_FALSE(shell.AllOtherPlayersHardAI(0));
}

TEST_F(GameShell, ASeatGoesToTheComputerThroughTheProgramThatSeatsTheClients)
{
    shell.ReplaceWithAiPlayer(1, false);
    EXPECT_EQ(shell.GetSeatReplacements(), 0u);
    std::vector<u32> asked;
    bool accept = false;
    struct Context
    {
        std::vector<u32>* asked;
        bool* accept;
    } context{&asked, &accept};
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
    EXPECT_EQ(shell.GetSeatReplacements(), 1u);
}

TEST_F(GameShell, ControllersAreMappedThroughTheInputManager)
{
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), -1); // no input manager yet
    Jx::Input::InputManManager input;
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 2);
    shell.SetPlayerToControllerMap(2, 0);
    EXPECT_EQ(shell.GetControllerIndexFromPlayerIndex(2), 0);
}

TEST(SceneTiles, APurchasePlacesTheTagAndTheBankRemovesIt)
{
    cTQGameSceneTile tiles;
    EXPECT_EQ(tiles.GetTagState(39), iTQPresenterPropertyTag::eTag_Empty);
    tiles.PurchaseProperty(39, 2);
    EXPECT_EQ(tiles.GetTagState(39), iTQPresenterPropertyTag::eTag_Placed);
    EXPECT_EQ(tiles.GetTagOwner(39), 2);
    tiles.RemoveTagBanker(39);
    EXPECT_EQ(tiles.GetTagState(39), iTQPresenterPropertyTag::eTag_Empty);
    EXPECT_EQ(tiles.GetTagOwner(39), cTQGameSceneTile::kNoOwner);
    // Squares off the board are ignored.
    tiles.PurchaseProperty(40, 1);
    tiles.PurchaseProperty(-1, 1);
    EXPECT_EQ(tiles.GetTagState(40), iTQPresenterPropertyTag::eTag_Empty);
}

} // namespace

// The property-management screen on the classic board: what filling shows,
// the building rules an edit keeps (whole groups, even building, the bank's
// buildings, mortgages), the mortgage toggle, the cash left, the confirmation
// and the batch it sends, closing, and a movie calling its natives with
// values it was never given.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/loop/Clocks.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/EmoticonScreens.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/HudWorld.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleHud.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using M = ModulePropertyManagement;

// Squares of the classic board: the two-street group, the three-street group,
// a station.
constexpr s32 kBrownA = 1;
constexpr s32 kBrownB = 3;
constexpr s32 kBlueA = 6;
constexpr s32 kBlueB = 8;
constexpr s32 kStation = 5;

// Fixture with one management screen placed on the classic board. The tests drive it through
// Screen() and judge it two ways: by the calls it logs for the movie, and by the per-square
// records it keeps while edits are pending.
class PropertyManagement : public UiTest::HudWorld
{
protected:
    void SetUp() override
    {
        // The base goes first, because the rule set, the entity manager and the players used below
        // belong to it. Even building is the default here, and a test that needs another rule sets
        // it before the edits it governs.
        HudWorld::SetUp();
        m_RuleSet.mEvenlyBuildHouses = EVEN_BUILD;
        BoardEntities::PlaceOne(*m_Manager, "Manage", new BlueprintModulePropertyManagement());
        ASSERT_NE(M::GetModule(), nullptr);
        // Every cash figure in the tests starts from this 1000 unless the test sets the money
        // again.
        Player(0).m_Money = 1000;
    }
    void TearDown() override
    {
        HudWorld::TearDown();
        // Checked after the base has torn the world down: the module must have withdrawn its
        // static pointer by then, or the next test would start with a stale screen.
        EXPECT_EQ(M::GetModule(), nullptr);
    }
    // Dereferences the module without a check, so it is only valid between SetUp and TearDown.
    static M& Screen() { return *M::GetModule(); }
    // The management screen's calls.
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, M::kScreenId, start);
    }
    bool Called(const std::string& call) const
    {
        return UiTest::ScreenCalled(m_Log.lines, M::kScreenId, call);
    }
    // The text id of the last refusal or notice, "" for none since the last
    // clear.
    std::string Refusal() const
    {
        std::string last;
        // The prefix is 16 characters long, so counting from it to the last space keeps the id and
        // drops the call's final argument. Later calls overwrite earlier ones, which leaves the
        // most recent message.
        for (const std::string& c : Calls("SetPopUpMessage "))
            last = c.substr(std::string("SetPopUpMessage ").size(), c.rfind(' ') - 16);
        return last;
    }
    // Reads the pending level, not the one on the board. It is -1 for a square the player does not
    // own, which the table of building rules relies on.
    s32 Desired(s32 square) const { return Screen().Record(square).numHousesDesired; }
};

TEST_F(PropertyManagement, FillingShowsTheOwnedSquaresInDisplayOrderWithTheirBuildings)
{
    // The squares are given out of order, 3 before 1, so the order checked below has to come from
    // the screen and not from the order of ownership.
    Give(0, kBrownB, 2);
    Give(0, kBrownA, 2);
    Give(0, kStation, 0, true);
    Give(1, kBlueA, 1);
    Screen().StartPropertyManagementScreen();
    EXPECT_TRUE(Screen().IsActive());
    std::vector<std::string> squares;
    // Takes the first argument of each call, the square: "SetPropertyData " is 16 characters, and
    // the next space ends the number.
    for (const std::string& call : Calls("SetPropertyData "))
        squares.push_back(call.substr(16, call.find(' ', 16) - 16));
    EXPECT_EQ(squares, (std::vector<std::string>{"1", "3", "5"})) << "streets first, then the station";
    // After the square come five building flags, so level 2 reads 1 1 0 0 0. The station is owned
    // and listed, yet gets no such call because it cannot be built on.
    EXPECT_EQ(Calls("SetImprovementData "),
              (std::vector<std::string>{"SetImprovementData 1 1 1 0 0 0", "SetImprovementData 3 1 1 0 0 0"}));
    EXPECT_TRUE(Called("OpenScreen"));
    // The count shown is what the bank has left, with every player's buildings taken off: 2 + 2 on
    // the brown streets and 1 on the other player's blue one make 5.
    EXPECT_EQ(Calls("SetTotalHouses ").back(),
              "SetTotalHouses " + std::to_string(m_RuleSet.mTotalNumHouses - 5))
        << "four of the player's, one of another's";

    const M::TenuraPropertyManagementData& brown = Screen().Record(kBrownA);
    EXPECT_TRUE(brown.isOwned && brown.isTenura);
    // The partners exclude the square itself, and kNoSquare marks the unused places. A two-street
    // group therefore has one partner, then the marker.
    EXPECT_EQ(brown.tenuraPartners[0], kBrownB);
    EXPECT_EQ(brown.tenuraPartners[1], M::kNoSquare);
    EXPECT_EQ(brown.options, M::kOptionsAll);
    const M::TenuraPropertyManagementData& station = Screen().Record(kStation);
    EXPECT_EQ(station.mortgageStateOriginal, M::TENURA_MORTGAGESTATE_MORTGAGED);
    EXPECT_EQ(station.options, M::kOptionsUnmortgageOnly);
    EXPECT_FALSE(Screen().Record(kBlueA).isOwned) << "another player's street";
    // -1 keeps "not the player's" apart from "owned with no buildings", which is 0.
    EXPECT_EQ(Screen().Record(kBlueA).numHousesOriginal, -1);
}

TEST_F(PropertyManagement, AnEditKeepsTheBuildingRules)
{
    struct Case
    {
        const char* what;
        eBuildRules rule;
        s32 option;
        s32 square;
        s32 brownA, brownB; // levels (-1: brown B not owned)
        bool mortgagedB;
        s32 bankHouses;
        const char* refusal; // "" when accepted
        s32 desiredA, desiredB;
    };
    // Levels run from 0 to 5, where 5 is a hotel. Even building lets a group differ by one:
    // building at 1 and 0 gives 2 and 1, selling at 2 and 3 gives 1 and 2. The bank is checked
    // against the whole result. With 2 houses in all, 2 + 1 is refused; with 8 in all, 4 and 4 may
    // become 5 and 4, since the hotel frees four. Breaking a hotel needs four houses, so with 3
    // the group drops to 0 and 0.
    const Case cases[] = {
        {"a build", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 0, 0, false, 32, "", 1, 0},
        {"even: the partner follows", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 1, 0, false, 32,
         "", 2, 1},
        {"free building: it does not", FREE_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 1, 0, false, 32,
         "", 2, 0},
        {"a group not held", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 0, -1, false, 32,
         "T_NotATenura", 0, -1},
        {"cities build without the group", CITIES_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 0, -1,
         false, 32, "", 1, -1},
        {"a station", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kStation, 0, 0, false, 32,
         "T_UnimprovableProperty", 0, 0},
        {"built up", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 5, 5, false, 32,
         "T_PropertyAlreadyBuiltUp", 5, 5},
        {"a mortgaged partner", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 0, 0, true, 32,
         "T_MustUnmortgagePropertyToBuild", 0, 0},
        {"the bank short of the partner's house too", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 1,
         0, false, 2, "T_NotEnoughHousesNorHotelsForTransaction", 1, 0},
        {"the hotel gives its houses back", EVEN_BUILD, M::TENURA_MANAGEMENT_BUY_HOUSE, kBrownA, 4, 4, false,
         8, "", 5, 4},
        {"a sale", EVEN_BUILD, M::TENURA_MANAGEMENT_SELL_HOUSE, kBrownA, 2, 2, false, 32, "", 1, 2},
        {"even: the partner comes down", EVEN_BUILD, M::TENURA_MANAGEMENT_SELL_HOUSE, kBrownA, 2, 3, false,
         32, "", 1, 2},
        {"nothing to sell", EVEN_BUILD, M::TENURA_MANAGEMENT_SELL_HOUSE, kBrownA, 0, 0, false, 32,
         "T_NoMoreHousesToRemove", 0, 0},
        {"a hotel broken without the houses: the group clears", EVEN_BUILD, M::TENURA_MANAGEMENT_SELL_HOUSE,
         kBrownA, 5, 5, false, 3, "", 0, 0},
        {"the unmortgage option changes nothing", EVEN_BUILD, M::TENURA_MANAGEMENT_UNMORTGAGE, kBrownA, 1, 1,
         false, 32, "", 1, 1},
        {"an option the screen has not", EVEN_BUILD, 9, kBrownA, 1, 1, false, 32, "", 1, 1},
    };
    for (const Case& c : cases)
    {
        // Each row needs a fresh deal, since the rows with brown B at -1 only hold if the street
        // given in an earlier row is no longer owned. The rule and the bank's stock are then set
        // before the screen opens.
        ASSERT_TRUE(UiTest::DealClassicBoard(Game(), m_RuleSet));
        Player(0).m_Money = 1000;
        m_RuleSet.mEvenlyBuildHouses = c.rule;
        m_RuleSet.mTotalNumHouses = static_cast<u8>(c.bankHouses);
        Give(0, kBrownA, c.brownA);
        Give(0, kStation);
        if (c.brownB >= 0)
            Give(0, kBrownB, c.brownB, c.mortgagedB);
        Screen().StartPropertyManagementScreen();
        // Drops what opening the screen logged, so the refusal and the update calls found below
        // come from the single edit.
        Clear();
        Screen().UpdateSelectedProperty(c.square, c.option);
        EXPECT_EQ(Refusal(), c.refusal) << c.what;
        EXPECT_EQ(Desired(kBrownA), c.desiredA) << c.what;
        EXPECT_EQ(Desired(kBrownB), c.desiredB) << c.what;
        // Only accepted builds and sales must redraw the buildings and the player's cash. The
        // comparison leans on the numeric order of the option constants, so renumbering them
        // changes which rows are checked here.
        if (*c.refusal == '\0' && c.option <= M::TENURA_MANAGEMENT_SELL_HOUSE)
        {
            EXPECT_FALSE(Calls("UpdateImprovementData ").empty()) << c.what;
            EXPECT_FALSE(Calls("UpdatePlayerData ").empty()) << c.what;
        }
        // Closes the screen so that the next row opens it afresh and carries over no pending
        // edits.
        Screen().ExitScreen();
    }
}

TEST_F(PropertyManagement, MortgagingABuiltStreetClearsTheGroupAndTogglingBackKeepsTheSale)
{
    Give(0, kBrownA, 2);
    Give(0, kBrownB, 2);
    Give(0, kStation);
    Screen().StartPropertyManagementScreen();
    Clear();
    // The message here is a notice and not a refusal: the edit still goes through. Under even
    // building, the houses of the whole group are put up for sale along with the mortgage.
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_MORTGAGE);
    EXPECT_EQ(Refusal(), "T_MustSellAllHousesOnTenura");
    EXPECT_EQ(Desired(kBrownA), 0);
    EXPECT_EQ(Desired(kBrownB), 0);
    EXPECT_TRUE(Called("UpdateMortgage 1 2"));
    Clear();
    // The same option is a toggle. The second press takes the mortgage back, but the levels stay
    // at 0, so a player who wants the houses again has to build them anew.
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_MORTGAGE);
    EXPECT_TRUE(Called("UpdateMortgage 1 0"));
    EXPECT_EQ(Desired(kBrownA), 0) << "the buildings are still sold";

    // A station without buildings toggles to mortgaged and back to as it was.
    const s64 before = Screen().ComputeCashAfterTransactions();
    // With no buildings to sell, the mortgage is the only change. The cash left rises by exactly
    // the mortgage value, and the second press returns it to the earlier figure.
    Screen().UpdateSelectedProperty(kStation, M::TENURA_MANAGEMENT_MORTGAGE);
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), before + Square(kStation).m_MortgageValue);
    Screen().UpdateSelectedProperty(kStation, M::TENURA_MANAGEMENT_MORTGAGE);
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), before);
    EXPECT_EQ(Screen().Record(kStation).mortgageStateDesired, M::TENURA_MORTGAGESTATE_UNMORTGAGED);

    // Free building: the other street keeps its houses.
    ASSERT_TRUE(UiTest::DealClassicBoard(Game(), m_RuleSet));
    // The screen is opened again without being closed first, and must take its records from the
    // new deal. The notice now names the property instead of the group, matching the fact that
    // only the one street is cleared.
    m_RuleSet.mEvenlyBuildHouses = FREE_BUILD;
    Give(0, kBrownA, 2);
    Give(0, kBrownB, 2);
    Screen().StartPropertyManagementScreen();
    Clear();
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_MORTGAGE);
    EXPECT_EQ(Refusal(), "T_MustSellAllHousesOnProperty");
    EXPECT_EQ(Desired(kBrownB), 2);
}

TEST_F(PropertyManagement, TheCashLeftCountsBuildingsSalesAndMortgages)
{
    // The two rates are percentages, set here so the expected sums can be worked out with the same
    // rules helpers the tiles use.
    m_RuleSet.mSellHouseRate = 50;
    m_RuleSet.mMortgageRate = 10;
    Give(0, kBrownA, 1);
    Give(0, kBrownB, 1);
    Give(0, kBlueA, 0, true);
    Give(0, kBlueB, 5);
    Give(0, kStation);
    const cTQPropertyTile& brown = Square(kBrownA);
    const cTQPropertyTile& blue = Square(kBlueB);
    m_RuleSet.mEvenlyBuildHouses = FREE_BUILD;
    // Leaves enough houses to break the blue hotel later. At that point brown holds 3 + 1 and the
    // hotel turns into 4, which makes 8 of 32, so the group is not cleared.
    m_RuleSet.mTotalNumHouses = 32;
    Screen().StartPropertyManagementScreen();
    // Only differences from the original state count. The buildings and the mortgage already in
    // place cost nothing, so an untouched screen leaves the full 1000.
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), 1000);
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_BUY_HOUSE);
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_BUY_HOUSE);
    // Brown A goes from 1 to 3, so two houses are paid for at the full price.
    s64 expected = 1000 - 2 * brown.GetHouseCost();
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), expected);
    // Selling the other group's hotel (its street mortgaged elsewhere in the
    // group is not this one's concern under free building): the hotel at the
    // sell rate, then a house.
    m_RuleSet.mEvenlyBuildHouses = CITIES_BUILD;
    Screen().UpdateSelectedProperty(kBlueB, M::TENURA_MANAGEMENT_SELL_HOUSE);
    Screen().UpdateSelectedProperty(kBlueB, M::TENURA_MANAGEMENT_SELL_HOUSE);
    // Level 5 to 4 refunds the hotel and 4 to 3 refunds a house. Each refund is worked out on its
    // own, as adding the costs first could round differently.
    expected += cTQPropertyTile::RefundFor(50, blue.GetHotelCost()) +
                cTQPropertyTile::RefundFor(50, blue.GetHouseCost());
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), expected);
    // Blue A began mortgaged, so the same toggle lifts the mortgage here. It costs the unmortgage
    // value at the rate of 10 instead of bringing money in.
    Screen().UpdateSelectedProperty(kBlueA, M::TENURA_MANAGEMENT_MORTGAGE);
    expected -= Square(kBlueA).GetUnMortgageValue(10);
    EXPECT_EQ(Screen().ComputeCashAfterTransactions(), expected);
    s32 houses = 0;
    s32 hotels = 0;
    Screen().ComputeTotalHousesAndHotelsUsed(houses, hotels);
    // Pending levels are counted: 3 on brown A, 1 on brown B and 3 on blue B. The hotel that was
    // broken no longer counts.
    EXPECT_EQ(houses, 3 + 1 + 3);
    EXPECT_EQ(hotels, 0);
}

// A screen that has never opened is closed: the movie's exit and confirmation
// neither close it nor hand the turn menu back.
TEST_F(PropertyManagement, BeforeItOpensTheScreenNeitherExitsNorHandsTheMenuBack)
{
    Give(0, kBrownA);
    Clear();
    Screen().ExitScreen();
    Screen().EnterButtonPressed();
    EXPECT_FALSE(Called("CloseScreen"));
    // The flag goes up when the turn menu is handed back, as the confirmation test shows, so it
    // has to stay down while the screen has never been open.
    EXPECT_FALSE(ModuleHud::GetModule()->m_OverlayActive);
}

TEST_F(PropertyManagement, ConfirmingSendsOneBatchOrRefusesWhatTheCashCannotCover)
{
    m_RuleSet.mEvenlyBuildHouses = FREE_BUILD;
    Give(0, kBrownA, 2);
    Give(0, kBrownB);
    Give(0, kStation);
    Tenz::cTQCPlayerClient client;
    client.m_pPlayer = &Player(0);
    ASSERT_TRUE(client.m_MessageBuffer.Init(Tenz::cMessageBuffer::kDefaultSize));
    // The first word of the buffer is the number of changes. Zeroing it beforehand makes a count
    // of 0 mean that no batch was written.
    std::fill_n(client.m_MessageBuffer.m_pBuffer, client.m_MessageBuffer.m_Size, u8{0});
    m_Kyv.RegisterTQCPlayerClient(&client);

    // No change: the screen closes and the turn menu comes back.
    Screen().StartPropertyManagementScreen();
    Screen().EnterButtonPressed();
    EXPECT_FALSE(Screen().IsActive());
    EXPECT_TRUE(ModuleHud::GetModule()->m_OverlayActive);
    EXPECT_EQ(Bytes::LoadBE32(client.m_MessageBuffer.m_pBuffer), 0u) << "nothing sent";

    // More than the cash covers.
    Player(0).m_Money = 10;
    Screen().StartPropertyManagementScreen();
    // One house costs more than the 10 in hand. The confirmation must then refuse the lot and keep
    // the screen open, so the player can still alter the edits.
    Screen().UpdateSelectedProperty(kBrownB, M::TENURA_MANAGEMENT_BUY_HOUSE);
    Clear();
    Screen().EnterButtonPressed();
    EXPECT_EQ(Refusal(), "T_NotEnoughCashForTransaction");
    EXPECT_TRUE(Screen().IsActive());

    // Two houses sold, one built, a station mortgaged: one word each.
    Player(0).m_Money = 1000;
    // The screen is still open with the refused house pending on brown B. Opening it again
    // discards that edit; otherwise the build below would come out as 2 houses instead of 1.
    Screen().StartPropertyManagementScreen();
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_SELL_HOUSE);
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_SELL_HOUSE);
    Screen().UpdateSelectedProperty(kBrownB, M::TENURA_MANAGEMENT_BUY_HOUSE);
    Screen().UpdateSelectedProperty(kStation, M::TENURA_MANAGEMENT_MORTGAGE);
    Screen().EnterButtonPressed();
    EXPECT_FALSE(Screen().IsActive());
    const u8* buffer = client.m_MessageBuffer.m_pBuffer;
    // The batch is big-endian words: the number of changes, the player, then one word per change
    // from byte 8 on. The count covers the changes alone, so 3 goes with five words in all.
    ASSERT_EQ(Bytes::LoadBE32(buffer), 3u);
    EXPECT_EQ(Bytes::LoadBE32(buffer + 4), 0u) << "the player";
    // A change word holds the property id, not the square, in its upper 16 bits. The kind of
    // change and the number of buildings share the lower half.
    const auto id = [](s32 square) { return static_cast<u32>(Game().GetPropertyID(square)) << 16; };
    // Both sales on the street are folded into one word with the count 2, because the batch is
    // built from the difference between original and desired levels, not from each press.
    EXPECT_EQ(Bytes::LoadBE32(buffer + 8), id(kBrownA) | M::kWordSell | 2u);
    EXPECT_EQ(Bytes::LoadBE32(buffer + 12), id(kBrownB) | M::kWordBuild | 1u);
    EXPECT_EQ(Bytes::LoadBE32(buffer + 16), id(kStation) | M::kWordMortgage);

    // Closed: edits, confirmation and exit are ignored.
    Clear();
    Screen().UpdateSelectedProperty(kBrownA, M::TENURA_MANAGEMENT_BUY_HOUSE);
    Screen().EnterButtonPressed();
    Screen().ExitScreen();
    // Selecting a square is also ignored while closed, so the selection stays at kNoSquare.
    Screen().SetPropertySelected(kBrownA);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Screen().m_CurrentPropertySelected, M::kNoSquare);
    // The client is a local object, so its address is withdrawn before the object goes out of
    // scope.
    m_Kyv.RegisterTQCPlayerClient(nullptr);
}

// The board's squares the portfolio reaches, each recording the messages it
// hears, and a tile improver at a level on those that have one.
class PortfolioOnTheBoard : public PropertyManagement
{
protected:
    void SetUp() override
    {
        PropertyManagement::SetUp();
        // The array and the portfolio are static and outlive a test, so both are emptied before
        // and after each one. The entities behind the pointers do not survive the world being torn
        // down.
        s_Squares.fill(nullptr);
        m_RuleSet.mHotelLockLevel = 5;
        GetPortfolio().ClearPortfolio();
    }
    void TearDown() override
    {
        GetPortfolio().ClearPortfolio();
        s_Squares.fill(nullptr);
        PropertyManagement::TearDown();
    }
    static TurnPortfolio& GetPortfolio() { return M::GetPortfolio(); }
    // Static so that its address can be passed to the screen as a plain lookup function, which is
    // also why the array is static. Squares past the end and squares without an entity both give
    // null.
    static Entity* SquareOf(u32 square) { return square < s_Squares.size() ? s_Squares[square] : nullptr; }
    // The portfolio lists hold property ids while the constants above are squares, so every entry
    // passes through this.
    static s32 Id(s32 square) { return Game().GetPropertyID(square); }
    // The square's entity, its messages logged as "T<square>:msg<id>@<sender>";
    // with an improver at the level unless level is negative.
    void PlaceSquare(s32 square, s32 level = -1)
    {
        EntityTest::ModuleScript script;
        script.name = "T" + std::to_string(square);
        script.messageIds = {KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_BUY,
                             KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_SELL,
                             KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE,
                             KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_CONSTRUCT,
                             KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_DESTRUCT,
                             KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_MORTGAGE,
                             KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_UNMORTGAGE};
        std::vector<BlueprintModuleBase*> modules{new EntityTest::RecordingBlueprintModule(script, m_Heard)};
        const u32 id = BoardEntities::PlaceOne(*m_Manager, script.name, modules);
        s_Squares[static_cast<size_t>(square)] = m_Manager->FindEntity(id);
        if (level < 0)
            return;
        // The improver is looked up on the square; its level is set as the
        // board would have it.
        auto* improver = new BlueprintModuleTileImprover();
        // The improver is tied to its tile by property id, not by square number.
        improver->m_PropertyIndex = Id(square);
        const u32 withImprover = BoardEntities::PlaceOne(*m_Manager, script.name + "I", {improver});
        Entity* entity = m_Manager->FindEntity(withImprover);
        ASSERT_NE(entity, nullptr);
        auto* module = static_cast<ModuleTileImprover*>(
            entity->FindModuleOfType(KindOf::KINDOF_TILE_IMPROVER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        ASSERT_NE(module, nullptr);
        module->m_PropertyCondition = level;
        // From here on the lookup gives the improver's entity in place of the recording one placed
        // first.
        s_Squares[static_cast<size_t>(square)] = entity;
    }

    std::vector<std::string> m_Heard;
    static inline std::array<Entity*, 40> s_Squares = {};
};

TEST_F(PortfolioOnTheBoard, TheListedSquaresHearTheirListsMessagesInOrder)
{
    for (const s32 square : {kBrownA, kBrownB, kBlueA, kStation})
        PlaceSquare(square);
    GetPortfolio().PlayerPortfolioAddBuy(Id(kBrownA));
    GetPortfolio().PlayerPortfolioAddBuy(Id(kBrownB));
    GetPortfolio().PlayerPortfolioAddSell(Id(kBlueA));
    GetPortfolio().PlayerPortfolioAddMortgage(Id(kStation));
    GetPortfolio().PlayerPortfolioAddUnMortgage(Id(kBrownA));
    GetPortfolio().PlayerPortfolioAddBuy(Id(kBlueB)); // no square entity: skipped
    // Any value other than -1 would do: it shows that executing the portfolio writes the -1
    // expected below instead of leaving an old value alone.
    Screen().m_PropertyIndexToView = 7;
    m_Heard.clear();
    Screen().PlayerPortfolioExecute(&SquareOf);
    const std::string from = "@" + std::to_string(static_cast<s32>(kNoEntity));
    // The lists are walked in the order buy, sell, mortgage, unmortgage, each in the order of
    // adding. Brown A is in two lists and hears both. The unmortgage list sends the same message
    // 36 as the mortgage list here, while the development pass below tells them apart as 42 and
    // 43.
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"T1:msg34" + from, "T3:msg34" + from, "T6:msg35" + from,
                                                 "T5:msg36" + from, "T1:msg36" + from}));
    EXPECT_EQ(Screen().m_PropertyIndexToView, -1) << "no square has an improver to stand on";

    // The lists are not filled again: executing them leaves them in place for the development
    // pass.
    m_Heard.clear();
    Screen().DevelopPortfolioBuildings(&SquareOf);
    EXPECT_TRUE(Screen().m_IsInPortfolioView);
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"T1:msg40" + from, "T3:msg40" + from, "T6:msg41" + from,
                                                 "T5:msg42" + from, "T1:msg43" + from}));
}

TEST_F(PortfolioOnTheBoard, ThePropertyToViewStandsHighestAndItsOwnerReacts)
{
    Give(2, kBrownA, 2);
    Give(2, kBrownB, 5);
    Give(1, kBlueA, 0, true);
    // The improver levels are set apart from the buildings given above and need not agree with
    // them: blue A has none but stands at HOTEL. This lets each row decide which square ranks
    // highest.
    PlaceSquare(kBrownA, ONEHOUSE);
    PlaceSquare(kBrownB, HOTEL);
    PlaceSquare(kBlueA, HOTEL);
    PlaceSquare(kBlueB, BUILDINGIDLE);
    struct Case
    {
        const char* what;
        std::vector<s32> buys, sells;
        s32 chosen;
        const char* reaction; // the owner's avatar, "" for none
    };
    // Brown B alone beats brown A, HOTEL against ONEHOUSE. Brown B and blue A tie at HOTEL, and
    // the higher id wins. Blue B is idle and owned by nobody, so listing it gives -1 and no
    // reaction.
    const Case cases[] = {
        {"nothing listed", {}, {}, -1, ""},
        {"the one entry at the top level", {kBrownA, kBrownB}, {}, kBrownB, "player 2 Surprise"},
        {"the highest id of two at the top level", {kBrownB}, {kBlueA}, kBlueA, "player 1 Sad"},
        {"one id in two lists counts twice", {kBrownA}, {kBrownA}, kBrownA, "player 2 Happy"},
        {"none at the level of a bank's square", {kBlueB}, {}, -1, ""},
    };
    for (const Case& c : cases)
    {
        GetPortfolio().ClearPortfolio();
        for (const s32 square : c.buys)
            GetPortfolio().PlayerPortfolioAddBuy(Id(square));
        for (const s32 square : c.sells)
            GetPortfolio().PlayerPortfolioAddSell(Id(square));
        Clear();
        // The result is a property id, so the row's square is converted first, while -1 for no
        // choice is compared as it stands.
        EXPECT_EQ(Screen().DeterminPortfolioPropertyToView(&SquareOf), c.chosen < 0 ? -1 : Id(c.chosen))
            << c.what;
        std::string reaction;
        // The prefix is 23 characters long. Taking 25 off the length also removes the last two
        // characters of the line, leaving text such as "player 1 Sad".
        for (const std::string& line : m_Log.lines)
            if (line.rfind("board avatar-animation ", 0) == 0)
                reaction = line.substr(23, line.size() - 25);
        EXPECT_EQ(reaction, c.reaction) << c.what;
    }
}

// A small management movie calling the natives with squares and values the
// screen never gave it.
class PropertyManagementMovie : public UiHostTest::WithUiHost<PropertyManagement>
{
};

TEST_F(PropertyManagementMovie, TheMoviesEditsReachTheScreenAndValuesItWasNotGivenDoNothing)
{
    m_RuleSet.mEvenlyBuildHouses = FREE_BUILD;
    Give(0, kBrownA);
    Give(0, kBrownB);
    Screen().StartPropertyManagementScreen();
    // Each call yields a piece of script text, so joining the pieces with + makes one movie that
    // runs the calls in order.
    const auto native = [](const char* name, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIPropertyManagement", name, arguments); };
    // Only "BuyHouse 1" and "AssetSelected 3" name owned squares, and they account for the one
    // house and the selection. The squares -7, 40, 41 and 99999 lie outside 0 to 39, one call has
    // no argument and one passes a string; none of them may alter a record or move the selection
    // off 3.
    UiHostTest::PlayScriptMovie("manage",
                                native("BuyHouse", {"1"}) + native("BuyHouse", {"-7"}) +
                                    native("SellHouse", {"40"}) + native("MortgageProperty", {"99999"}) +
                                    native("UnmortgageProperty") + native("AssetSelected", {"3"}) +
                                    native("AssetSelected", {"41"}) + native("BuyHouse", {"\"x\""}) +
                                    native("WarningContinuePressed"),
                                &Mirel::UI::UIPropertyManagement::RegisterExtension);
    EXPECT_EQ(Desired(kBrownA), 1);
    EXPECT_EQ(Desired(kBrownB), 0);
    EXPECT_EQ(Screen().m_CurrentPropertySelected, kBrownB);
    EXPECT_TRUE(Called("HidePopUpMessage"));
    EXPECT_TRUE(Screen().IsActive());
}

// While the screen is open its frames keep the management emoticon up for
// the player managing; closed, they raise nothing.
TEST_F(PropertyManagement, WhileOpenTheScreenKeepsTheManagementEmoticonUp)
{
    UiTest::EmoticonScreens screens;
    Give(0, kBrownA);
    const cTime later = KESTRA::Clocks::GetActiveGameClock() + cTime::FromMs(5000);
    EXPECT_EQ(Screen().Update(later), 0);
    EXPECT_TRUE(screens.shown.empty()) << "closed";
    Screen().StartPropertyManagementScreen();
    // Uses the same time as the closed update above, so opening the screen is the only thing that
    // makes the difference.
    EXPECT_EQ(Screen().Update(later), 0);
    EXPECT_EQ(screens.shown, std::vector<std::string>{"0:7"});
    Screen().ExitScreen();
    // Emptied after the exit, so that only what the last update raises is judged. That update runs
    // another 5000 ms on, which rules out a repeated time as the cause of the silence.
    screens.shown.clear();
    EXPECT_EQ(Screen().Update(later + cTime::FromMs(5000)), 0);
    EXPECT_TRUE(screens.shown.empty()) << "closed again";
}

} // namespace

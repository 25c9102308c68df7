// The deed viewer's cards (owner line, values, the dice total to the square,
// the rent-doubled mark), its replacement textures and script names; the
// headquarters display's lines and its closing; the bonus-die screen's
// messages, marks and movie reports; the auction entity's winning-bid script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "game/world/BoardScreens.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/ui/HudWorld.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModuleSpeedDie.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;
using UiTest::Money;
using Deeds = ModuleHudDeeds;

// Squares 1 and 3 together make one whole street group. Holding both is what brings up the
// rent-doubled mark in the values test, while square 1 alone serves as the ordinary street.
constexpr s32 kBrown1 = 1;
constexpr s32 kBrown2 = 3;
constexpr s32 kStations[] = {5, 15, 25, 35};
constexpr s32 kFreeParking = 20;

// The board's screens as a recorder: every material built, assigned and
// destroyed, in order.
class RecordingScreens final : public NeutralBoardScreens
{
public:
    // Materials are numbered from 1 in build order and handles are 100 plus that number, so the
    // eleventh build gives material 11 and handle 111. The tests read these numbers to tell which
    // load a destroyed pair came from.
    bool BuildReplacementMaterial(const char* texture, u16& material, u32& textureHandle) override
    {
        built.emplace_back(texture);
        material = static_cast<u16>(built.size());
        textureHandle = static_cast<u32>(100 + built.size());
        return true;
    }
    // Recorded as slot:material, so "26:1" is the first built material put into slot 26. The
    // handle is left out, since it follows from the material number.
    bool AssignReplacementTexture(s32 slot, u16 material, u32) override
    {
        assigned.push_back(std::to_string(slot) + ":" + std::to_string(material));
        return true;
    }
    void EnableReplacementTextures() override { ++enabled; }
    void DestroyReplacementMaterial(u16 material, u32 textureHandle) override
    {
        destroyed.push_back(std::to_string(material) + "/" + std::to_string(textureHandle));
    }

    std::vector<std::string> built, assigned, destroyed;
    int enabled = 0;
};

// Deed viewer fixture: the dealt board and the display from HudWorld, plus the Deeds entity and a
// recorder in place of the board's screens. Checks read either the movie calls of the viewer's own
// screen or the recorder's lists.
class DeedViewer : public UiTest::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        // The recorder goes in before the Deeds entity is placed, because the module builds its
        // textures while loading. Installed later, it would miss those ten builds.
        SetBoardScreens(&m_Screens);
        // The seats' ids, as the game's clients give them.
        for (s32 seat = 0; seat < 4; ++seat)
            Player(seat).m_PlayerID = seat;
        m_Deeds = BoardEntities::PlaceOne(*m_Manager, "Deeds", new BlueprintModuleHudDeeds());
        ASSERT_NE(Deeds::GetModule(), nullptr);
    }
    void TearDown() override
    {
        // The base teardown drops the entity manager first, and a Deeds module that goes away
        // gives its materials back through the board screens. The recorder therefore has to stay
        // installed until that is done.
        HudWorld::TearDown();
        SetBoardScreens(nullptr);
    }
    static Deeds& Viewer() { return *Deeds::GetModule(); }
    // The seat holds the square as given (again when it held it already).
    static void Hold(s32 seat, s32 square, s32 level = 0, bool mortgaged = false)
    {
        cTQPropertyTile& tile = Square(square);
        tile.m_pOwnedPlayer = &Player(seat);
        tile.m_PropertyCondition = level;
        tile.m_Mortgaged = mortgaged;
        // The result is dropped on purpose: several cases give the same seat the same square again
        // with another level or mortgage, and adding it again is not what they check.
        static_cast<void>(Player(seat).AddProperty(&tile));
    }
    std::vector<std::string> DeedCalls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, Deeds::kScreenId, start);
    }
    // The one call starting with start since the last clear ("" when none).
    std::string Only(const std::string& start) const
    {
        // Two or more matching calls also give "", so a line sent twice fails the caller's check
        // just as a missing one does.
        const std::vector<std::string> calls = DeedCalls(start);
        return calls.size() == 1 ? calls[0] : "";
    }
    // Shows the square's card afresh.
    void Show(s32 square, bool callout = false)
    {
        // Hiding comes first because the viewer ignores a request for the square it already shows.
        // The log is cleared after that, so the closing call of the old card is not among the
        // calls a test reads.
        Viewer().HideHudDeed();
        Clear();
        Viewer().ShowHudDeed(static_cast<u32>(square), callout);
    }
    // Gives the last words of a call by stepping back one space at a time: three words of
    // "SetPropertyData x 1 40 4" are "1 40 4". A call with fewer spaces than asked for comes back
    // whole. Counting from the end spares the tests from knowing the texts in front.
    static std::string EndOf(const std::string& call, u32 words)
    {
        std::string::size_type at = call.size();
        for (u32 i = 0; i < words && at != std::string::npos && at > 0; ++i)
            at = call.rfind(' ', at - 1);
        return at == std::string::npos ? call : call.substr(at + 1);
    }

    RecordingScreens m_Screens;
    u32 m_Deeds = kNoEntity;
};

TEST_F(DeedViewer, TheDiceTotalRunsFromTheCurrentPlayersSquareAroundTheBoard)
{
    struct Case
    {
        s32 standing, shown, total;
    };
    // The total is the way forward to the shown square, from 1 to 40. From 38 to 1 it is two steps
    // to the start and one more, so 3. The player's own square counts as a full round, 40 and not
    // 0, and the square just behind is 39.
    const Case cases[] = {{10, 10, 40}, {10, 9, 39}, {10, 12, 2}, {38, 1, 3}, {0, 39, 39}};
    for (const Case& c : cases)
    {
        Player(0).SetCurrentTile(Game().GetTile(c.standing));
        Show(c.shown);
        const std::string data = Only("SetPropertyData ");
        ASSERT_FALSE(data.empty()) << c.standing << " to " << c.shown;
        // The last three numbers: owned flag, dice total, houses to the hotel.
        const std::string tail = EndOf(data, 3);
        // Cuts out the middle of the three words. In "1 40 4" the first space is at 1 and the last
        // at 4, so two characters from position 2 give "40".
        EXPECT_EQ(tail.substr(tail.find(' ') + 1, tail.rfind(' ') - tail.find(' ') - 1),
                  std::to_string(c.total))
            << c.standing << " to " << c.shown << ": " << data;
        // The open call has to be the last one, after the card's data has been sent. Its number is
        // 0 for a plain showing and 1 when the callout flag is set.
        EXPECT_EQ(DeedCalls().back(), "OpenScreenAsset 0");
    }
    Show(kBrown1, true);
    EXPECT_EQ(DeedCalls().back(), "OpenScreenAsset 1") << "the bonus die's stop choice";
}

TEST_F(DeedViewer, TheOwnerLineShowsTheHoldingAndTheBankerSendsNone)
{
    struct Case
    {
        const char* what;
        s32 square, level;
        bool mortgaged;
        const char* ownerLevel; // null: no owner line, owned flag clear
    };
    // Two stations are dealt before the cases, so the case that adds square 25 makes three. The
    // level sent is then 2, one less than the stations held.
    Hold(1, kStations[0]);
    Hold(1, kStations[1]);
    // On a street the last word of the owner line is the building level, with 5 for the hotel. A
    // mortgage replaces it with 6, whatever the level field holds.
    const Case cases[] = {
        {"a street with a hotel", kBrown1, 5, false, "5"},
        {"a street with two houses", kBrown1, 2, false, "2"},
        {"a mortgaged street", kBrown1, 0, true, "6"},
        {"the third station of one owner", kStations[2], 0, false, "2"},
        {"a utility", 12, 0, false, "0"},
        {"the banker's street", kBrown1, 0, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // A square nobody has bought is owned by the banker, not by a null pointer, so the last
        // case sets the banker as owner to bring back that state.
        if (c.ownerLevel != nullptr)
            Hold(1, c.square, c.level, c.mortgaged);
        else
            Square(c.square).m_pOwnedPlayer = Game().GetBanker();
        Show(c.square);
        const std::string owner = Only("SetOwnerData ");
        const std::string data = Only("SetPropertyData ");
        if (c.ownerLevel == nullptr)
        {
            EXPECT_TRUE(DeedCalls("SetOwnerData").empty()) << c.what;
            // The first of the last three words is the owned flag. Comparing it with its trailing
            // space makes sure the whole word is 0.
            EXPECT_EQ(EndOf(data, 3).substr(0, 2), "0 ") << c.what << ": " << data;
            continue;
        }
        EXPECT_EQ(owner.rfind("SetOwnerData 1 ", 0), 0u) << c.what << ": " << owner;
        EXPECT_EQ(EndOf(owner, 1), c.ownerLevel) << c.what << ": " << owner;
        EXPECT_EQ(EndOf(data, 3).substr(0, 2), "1 ") << c.what << ": " << data;
    }
}

TEST_F(DeedViewer, TheValuesOfStreetsStationsAndTheOtherSquares)
{
    // A house-less street of a whole group pays double: its rent line says so.
    Hold(0, kBrown1);
    Hold(0, kBrown2);
    const cTQPropertyTile& street = Square(kBrown1);
    Show(kBrown1);
    std::string values = Only("SetPropertyValues ");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: purchase value first, then mortgage value, then the rents.
    EXPECT_EQ(
        values.rfind("SetPropertyValues " + Money(street.m_Value) + " " + Money(street.m_MortgageValue) + " ",
                     0),
        0u)
        << values;
    // The mark follows directly on the rent without houses, and the movie receives a real
    // backslash before the bracket. Checking amount and mark as one piece proves that the mark
    // belongs to this rent and no other.
    EXPECT_NE(values.find(Money(street.GetRentFromHouses(0)) + " \\[:2.5,2.5:RENT_DOUBLED] "),
              std::string::npos)
        << values;
    EXPECT_NE(values.find(" " + Money(street.GetRentFromHouses(5))), std::string::npos) << values;
    EXPECT_EQ(EndOf(Only("SetPropertyData "), 1), "4") << "four houses before the hotel";
    // The group is still complete here. Only the house has changed, and that alone must remove the
    // mark.
    Hold(0, kBrown1, 1);
    Show(kBrown1);
    EXPECT_EQ(Only("SetPropertyValues ").find("RENT_DOUBLED"), std::string::npos) << "one house: single rent";

    const cTQPropertyTile& station = Square(kStations[0]);
    Show(kStations[0]);
    std::string expected =
        "SetPropertyValues " + Money(station.m_Value) + " " + Money(station.m_MortgageValue);
    // A station sends a rent for every level, as a street does, and the whole line is compared, so
    // an added or missing amount fails.
    for (s32 level = 0; level < cTQPropertyTile::kNumLevels; ++level)
        expected += " " + Money(station.GetRentFromHouses(level));
    EXPECT_EQ(Only("SetPropertyValues "), expected);

    // Free parking: the pot when the payout is negative; owned once above 0.
    const std::string nothing = " " + Money(0) + " " + Money(0) + " " + Money(0) + " " + Money(0) + " " +
                                Money(0) + " " + Money(0) + " " + Money(0);
    struct Case
    {
        s32 payout, pot, shown;
        const char* owned;
    };
    // With payout -1 the card shows the pot: 0 leaves the owned flag clear and 250 sets it. With a
    // payout of 100 the pot of 250 is ignored and 100 is shown.
    for (const Case& c : {Case{-1, 0, 0, "0 "}, Case{-1, 250, 250, "1 "}, Case{100, 250, 100, "1 "}})
    {
        // The game was dealt with this rule set object, so changing its fields between cards is
        // enough for the next card to use them.
        m_RuleSet.mFreeParkingPayout = c.payout;
        Game().m_TaxBucket = c.pot;
        Show(kFreeParking);
        EXPECT_EQ(Only("SetPropertyValues "), "SetPropertyValues " + Money(c.shown) + nothing) << c.payout;
        EXPECT_EQ(EndOf(Only("SetPropertyData "), 3).substr(0, 2), c.owned) << c.payout << " " << c.pot;
    }
    m_RuleSet.mSalary = 200;
    m_RuleSet.mSalaryMultiplierOnGo = 2;
    Show(0);
    // The start square shows the salary for landing on it: 200 times 2 is 400. The other seven
    // amounts are still sent, as zeros.
    EXPECT_EQ(Only("SetPropertyValues "), "SetPropertyValues " + Money(400) + nothing);
    Show(10);
    EXPECT_TRUE(DeedCalls("SetPropertyValues").empty()) << "the jail shows no values";
}

TEST_F(DeedViewer, TheSameSquareIsShownOnceUntilTheCardIsHidden)
{
    Clear();
    Viewer().ShowHudDeed(kBrown1, false);
    EXPECT_TRUE(Viewer().isUp);
    // The second request differs only in its callout flag. It is still dropped, since the square
    // alone decides, so no "OpenScreenAsset 1" follows.
    Viewer().ShowHudDeed(kBrown1, true);
    EXPECT_EQ(DeedCalls("OpenScreenAsset"), (std::vector<std::string>{"OpenScreenAsset 0"}));
    Clear();
    Viewer().ShowHudDeed(kBrown2, false);
    EXPECT_EQ(DeedCalls().front(), "CloseDeedScreen") << "the previous card closes first";
    EXPECT_EQ(Viewer().m_CurrentTileId, static_cast<u32>(kBrown2));
    Viewer().HideHudDeed();
    EXPECT_FALSE(Viewer().isUp);
    EXPECT_EQ(Viewer().m_CurrentTileId, Deeds::kNoTile);
    Clear();
    Viewer().ShowHudDeed(kBrown2, false);
    EXPECT_EQ(DeedCalls().back(), "OpenScreenAsset 0") << "shown again after hiding";
    // No such square: nothing changes.
    Clear();
    // Squares run from 0 to 39, so 40 is the first one past the end. The refusal must come before
    // the old card is closed: no call is sent and the current square stays.
    Viewer().ShowHudDeed(40, false);
    Viewer().ShowHudDeed(Deeds::kNoTile - 1, false);
    EXPECT_TRUE(DeedCalls().empty());
    EXPECT_EQ(Viewer().m_CurrentTileId, static_cast<u32>(kBrown2));
}

TEST_F(DeedViewer, TheTexturesAreReplacedFromLoadingUntilTheModuleGoesAndScriptsNameThem)
{
    // The order matters: entry i goes to slot 26 + i and is also index i for the scripts. Names
    // are compared exactly, including the small r in "Railroad3".
    const std::vector<std::string> names = {"RailRoad0",  "RailRoad1",  "RailRoad2",  "Railroad3",
                                            "Utility0",   "Utility1",   "LuxuryTax0", "HUD_map",
                                            "HUD_map_GO", "HUD_deed_GO"};
    EXPECT_EQ(m_Screens.built, names);
    ASSERT_EQ(m_Screens.assigned.size(), 10u);
    EXPECT_EQ(m_Screens.assigned.front(), "26:1");
    EXPECT_EQ(m_Screens.assigned.back(), "35:10");
    EXPECT_EQ(m_Screens.enabled, 1);

    ModuleTest::RecordingScriptHost scripts;
    SetScriptHost(&scripts);
    // Scripts select the data function by the hash of its name, passed as a signed number, hence
    // the cast.
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleHudDeedsGet"));
    const s32 set = static_cast<s32>(ELFHASH::BuildHash("ModuleHudDeedsSet"));
    s32 id = -1;
    EXPECT_TRUE(Viewer().GetKilnishModuleData(get, 3, id));
    EXPECT_STREQ(scripts.GetStringLiteral(id), "Railroad3");
    const s32 other = scripts.RegisterStringLiteral("Board2_Map");
    EXPECT_TRUE(Viewer().SetKilnishModuleData(set, 7, other));
    EXPECT_TRUE(Viewer().GetKilnishModuleData(get, 7, id));
    EXPECT_STREQ(scripts.GetStringLiteral(id), "Board2_Map");
    // The ten names have indices 0 to 9, so these are the nearest values outside on either side.
    // Both reading and writing must refuse them.
    for (const s32 index : {-1, 10})
    {
        EXPECT_FALSE(Viewer().GetKilnishModuleData(get, index, id)) << index;
        EXPECT_FALSE(Viewer().SetKilnishModuleData(set, index, other)) << index;
    }
    EXPECT_FALSE(Viewer().SetKilnishModuleData(set, 0, 12345)) << "no such script string";
    // The script host is a local of this test, so it has to be taken out before the test ends and
    // the pointer goes stale.
    SetScriptHost(nullptr);

    // Loading again replaces the pairs; the new name is taken.
    Viewer().LoadPostProcess();
    EXPECT_EQ(m_Screens.destroyed.size(), 10u);
    // The first load built entries 0 to 9, so 17 is index 7 of the second load. It also shows that
    // setting the name built nothing by itself; an extra build would have shifted the list by one.
    EXPECT_EQ(m_Screens.built[17], "Board2_Map");
    m_Screens.destroyed.clear();
    EXPECT_TRUE(m_Manager->DeleteEntity(m_Deeds, false, false));
    EXPECT_EQ(Deeds::GetModule(), nullptr);
    EXPECT_EQ(m_Screens.destroyed.size(), 10u);
    // The pair destroyed first is the eleventh one built, so the module gives back the materials
    // of its second load. Those of the first went during the reload.
    EXPECT_EQ(m_Screens.destroyed.front(), "11/111");
}

// Fixture for the headquarters display and the bonus-die screen. Neither needs a dealt board here,
// so it stands on the plain entity world with just the two modules placed.
class HeadquartersDisplay : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        BoardEntities::PlaceOne(*m_Manager, "HQ", new BlueprintModuleHudHQ());
        BoardEntities::PlaceOne(*m_Manager, "Die", new BlueprintModuleSpeedDie());
        ASSERT_NE(ModuleHudHQ::GetModule(), nullptr);
        ASSERT_NE(ModuleSpeedDie::GetModule(), nullptr);
    }
    void TearDown() override
    {
        // Dropping the manager takes the entities and their modules with it. The two checks that
        // follow make sure no module pointer is left over for the next test.
        m_Manager.reset();
        EXPECT_EQ(ModuleHudHQ::GetModule(), nullptr);
        EXPECT_EQ(ModuleSpeedDie::GetModule(), nullptr);
        World::TearDown();
    }
    std::vector<std::string> Calls(s32 screen) const { return UiTest::ScreenCalls(m_Log.lines, screen); }

    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(HeadquartersDisplay, TheLinesGoToTheMovieAndOnlyAnOpenScreenCloses)
{
    ModuleHudHQ& hq = *ModuleHudHQ::GetModule();
    // The result tells whether a screen was really closed. The pair of closes further down gives
    // true and then false, and only one "CloseScreen" is in the final list.
    EXPECT_FALSE(hq.CloseScreen());
    EXPECT_TRUE(Calls(ModuleHudHQ::kScreenId).empty()) << "not open: nothing sent";
    hq.OpenScreen();
    hq.SetNumberPlayers(3);
    hq.SetPlayerInfo(2, "T_Player2", 1500);
    hq.UpdatePlayerNetWorth(2, 1750);
    EXPECT_TRUE(hq.CloseScreen());
    EXPECT_FALSE(hq.CloseScreen());
    EXPECT_EQ(
        Calls(ModuleHudHQ::kScreenId),
        (std::vector<std::string>{"OpenScreen", "SetNumPlayers 3", "SetPlayerNet 2 T_Player2 " + Money(1500),
                                  "UpdatePlayerNet 2 " + Money(1750), "CloseScreen"}));
    s32 value = 0;
    // This display has no script data, so even index 0 is refused.
    EXPECT_FALSE(hq.GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleHudHQGet")), 0, value));
}

TEST_F(HeadquartersDisplay, TheBonusDieScreenFollowsItsMessagesAndShowsThePlayersMarks)
{
    const char* text = "T_SpeedDie_Bus";
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGenericNoData<KilnorMessage::MESSAGE_LAUNCH_SPEEDDIESELECTION>(), kNoEntity));
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGeneric<const char*, KilnorMessage::MESSAGE_UPDATE_SPEEDDIESELECTION>(text), kNoEntity));
    // An update without its text changes nothing.
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGenericNoData<KilnorMessage::MESSAGE_UPDATE_SPEEDDIESELECTION>(), kNoEntity));
    // The rules engine's marks reach the movie through the screen's presenter.
    Tenz::iTQPresenterBonusDie& marks = *ModuleSpeedDie::GetPresenter();
    marks.ShowTriples(1);
    marks.ShowHost(2);
    marks.HideHost(2);
    marks.ShowBus(3);
    marks.HideAll(0);
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGenericNoData<KilnorMessage::MESSAGE_CLOSE_SPEEDDIESELECTION>(), kNoEntity));
    EXPECT_EQ(Calls(ModuleSpeedDie::kScreenId),
              (std::vector<std::string>{"OpenScreen", "UpdateHUDSpeedDie T_SpeedDie_Bus", "ShowTriples 1",
                                        "ShowMrTenz 2", "HideMrTenz 2", "ShowTheBus 3", "HideTriples 0",
                                        "HideMrTenz 0", "HideTheBus 0", "CloseScreen"}))
        << "hiding all sends the three even when nothing was shown";
}

TEST_F(HeadquartersDisplay, TheAuctionEntitysScriptRunsAtTheWinningBidWithTheEntitysId)
{
    ModuleTest::RecordingScriptHost scripts;
    scripts.m_Names = {"Other", "Music_Auction", "MusicScript"};
    SetScriptHost(&scripts);
    // The screen object exists without any auction entity, so a winning bid can be reported at any
    // time. The script runs only while an entity is attached and its script name is not empty.
    ModuleAuction& screen = *ModuleAuction::GetSingleton();
    screen.WinningBid(0, 100);
    EXPECT_TRUE(scripts.m_Runs.empty()) << "no auction entity: no script";

    auto* blueprint = new BlueprintModuleAuction();
    EXPECT_EQ(blueprint->m_MusicStartupScript, "MusicScript");
    // The name is changed on the blueprint before it is placed, so the new entity starts with it
    // in place of the default.
    blueprint->m_MusicStartupScript = "Music_Auction";
    const u32 id = BoardEntities::PlaceOne(*m_Manager, "Auction", blueprint);
    ASSERT_NE(screen.GetEntity(), nullptr);
    screen.WinningBid(1, 250);
    ASSERT_EQ(scripts.m_Runs.size(), 1u);
    EXPECT_EQ(scripts.m_Runs[0].name, "Music_Auction");
    EXPECT_EQ(scripts.m_Runs[0].values[0], static_cast<s32>(id));

    // The script data is asked of the entity's own module, not of the screen object used above.
    ModuleBase& module = *m_Manager->FindEntity(id)->GetModuleVectorRef().front();
    s32 value = -1;
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleAuctionGet"));
    EXPECT_TRUE(module.GetKilnishModuleData(get, 0, value));
    EXPECT_STREQ(scripts.GetStringLiteral(value), "Music_Auction");
    // Index 3 is accepted and gives 0, unlike in the deed viewer, which refuses an index it has no
    // name for.
    EXPECT_TRUE(module.GetKilnishModuleData(get, 3, value));
    EXPECT_EQ(value, 0);

    // The entity gone, no script runs; an entity with an empty name runs none.
    EXPECT_TRUE(m_Manager->DeleteEntity(id, false, false));
    EXPECT_EQ(screen.GetEntity(), nullptr);
    screen.WinningBid(1, 250);
    auto* quiet = new BlueprintModuleAuction();
    quiet->m_MusicStartupScript.clear();
    BoardEntities::PlaceOne(*m_Manager, "QuietAuction", quiet);
    ASSERT_NE(screen.GetEntity(), nullptr);
    screen.WinningBid(1, 250);
    // The count is still 1 from the first entity's bid, which covers both later bids: the one
    // without an entity and the one with the empty name.
    EXPECT_EQ(scripts.m_Runs.size(), 1u);
    SetScriptHost(nullptr);
}

// Adds the movie host to the headquarters fixture, so that a script movie can call the screens'
// natives and change the state of the real modules.
class BonusDieMovie : public UiHostTest::WithUiHost<HeadquartersDisplay>
{
protected:
    void TearDown() override
    {
        // The binding is kept by the screen manager, outside the fixture, so it is removed before
        // the host and its movie go away. Otherwise the next test would find a screen bound to a
        // movie that is gone.
        UIScreenManager::BindScreenMovie(ModuleSpeedDie::kScreenId, nullptr);
        WithUiHost<HeadquartersDisplay>::TearDown();
    }
    static bool Register()
    {
        return Mirel::UI::UISpeedDie::RegisterExtension() && Mirel::UI::UIHudHQ::RegisterExtension() &&
               Mirel::UI::UIHudDeeds::RegisterExtension();
    }
};

TEST_F(BonusDieMovie, TheMoviesReportsSetAndClearTheScreensActivity)
{
    const auto die = [](const char* native) { return UiHostTest::CallNative("UISpeedDie", native); };
    // The movie only defines two functions, each calling one native, so nothing is reported while
    // it loads. The test decides when each report is made.
    UiHostTest::PlayScriptMovie("die",
                                "DefineFunction \"Ready\" {\n" + die("ScreenIsReady") + "}\n" +
                                    "DefineFunction \"Closed\" {\n" + die("ScreenIsClosed") + "}\n",
                                &Register);
    // Binding the screen to the movie's root lets a call by screen number find the functions
    // defined there. Each call then runs the full way round: screen manager, movie function,
    // native, and the module's activity flag.
    UIScreenManager::BindScreenMovie(ModuleSpeedDie::kScreenId, "_level0");
    UIScreenManager::CallKyvFunctionNoArg(ModuleSpeedDie::kScreenId, "Ready");
    EXPECT_TRUE(ModuleSpeedDie::GetModule()->m_IsActive);
    UIScreenManager::CallKyvFunctionNoArg(ModuleSpeedDie::kScreenId, "Closed");
    EXPECT_FALSE(ModuleSpeedDie::GetModule()->m_IsActive);
}

} // namespace

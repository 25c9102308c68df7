/*
 * Plays the simulator's side against a computer player's client: a test sends a request, lets the
 * client update once and reads the replies, or looks at the player state where the decision is
 * stored there instead. A client must be initialised and then bound to a seat, which fixes its
 * difficulty, personality and mistake size, before it decides anything. Tests predict random
 * choices by copying the shared client channel, and make time pass by moving the game clock
 * themselves. The simulator end applies nothing to the board, so a test makes such changes itself.
 * The auction and accounts fixtures add helpers for their own message sequences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/MirelAudioManager.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/world/ManagerTenuraAudio.h"
#include "platform/sound/SoundEngine.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "rules/state/TenuraProfileHooks.h"
#include "tests/rules/clients/ClientTestSupport.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;
using AuctionSupportClasses::AuctionSliderDirection;

namespace
{

// The seat under test; seats 0, 2 and 3 are its opponents.
constexpr s32 kSeat = 1;

// Moves the active timeline of a global clock. The client notices at its next Update, so a Step or
// Request must follow.
void AdvanceClockMs(u32 ms)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] += cTime::FromMs(ms);
}

// The next FRand the client channel will give, without drawing it.
f32 PeekClientRand()
{
    // The draw advances the copy alone, so the real channel gives the client this same value next.
    RandomNumber copy = g_RandomNumberChannelManager.m_Channels[RAND_CLIENT];
    return copy.FRand();
}

std::vector<u8> SquarePayload(u32 square)
{
    TransactionHelper::sSelectedProperty r;
    r.playerID = kSeat;
    r.tile = square;
    return Payload(r);
}

class AIClient : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        setup.mPlayerTypes[0] = cTQCClient::ePT_Human;
        for (s32 i = 1; i < 4; ++i)
            setup.mPlayerTypes[i] = cTQCClient::ePT_HardAI;
        // The client class keeps this setup statically, and tests go on editing the member
        // afterwards; TearDown must clear it before the fixture's setup is destroyed.
        cTQCClient::SetGameSetup(&setup, false);
        game.state.SetHost(&host);
        host.difficulty[0] = StateTest::RecordingHost::kNoClient;
        for (s32 i = 1; i < 4; ++i)
            host.difficulty[i] = 3;
        ASSERT_TRUE(client.Init());
    }
    void TearDown() override
    {
        client.Deinit();
        cTQCClient::SetGameSetup(nullptr, false);
        TransportTest::TearDown();
    }

    // Binds the client to seat 1 as a computer of that seat type, with the
    // test's own personality (persona, editable) unless told otherwise.
    void Seat(s32 seatType, bool ownPersonality = true)
    {
        // The seat type goes into both the setup and the host, so the two sources of difficulty
        // agree.
        setup.mPlayerTypes[kSeat] = seatType;
        host.difficulty[kSeat] = seatType;
        // Forgets the difficulty settled by an earlier binding, so that one test can seat the
        // client several times with different types.
        Me().m_eAIDifficultyLevel = cTQPlayerState::kUnresolvedDifficulty;
        // Has to be set before the binding, which would otherwise draw a personality at random.
        if (ownPersonality)
            Me().m_pPersonalitySettings = &persona;
        // A failed ASSERT in a helper leaves the helper only, not the test that called it.
        ASSERT_TRUE(client.SetupAISeat(kSeat, nullptr, &game.state));
    }

    // Gives the client exactly one update. An answer that waits for the thinking pause comes back
    // empty here and is picked up by a later Step.
    std::vector<Reply> Request(u32 type, const std::vector<u8>& payload = {})
    {
        EXPECT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), type, payload));
        client.Update();
        return sim.Drain();
    }
    std::vector<Reply> Step()
    {
        client.Update();
        return sim.Drain();
    }
    // Steps until a reply comes (the thinking pause passing in 100 ms steps).
    std::vector<Reply> StepUntilReply(int maxSteps = 50)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            std::vector<Reply> r = Step();
            if (!r.empty())
                return r;
            AdvanceClockMs(100);
        }
        return {};
    }

    cTQPlayerState& Me() { return game.Player(kSeat); }

    cTenuraProfile::LoadData setup;
    StateTest::RecordingHost host;
    StateTest::Game game;
    // The player state points at this record, so thresholds changed after Seat still reach the
    // next decision. Mistake sizes are different: the client takes them when it is seated.
    Tenz::sTQPersonalityData persona;
    cTQCAIClient client;
    SimulatorEnd sim;
    RandomNumberManager randomNumbers;
    Entities::ManagerTenuraAudio audio;
};

TEST_F(AIClient, DifficultyAndMistakeSizeComeFromTheSeatType)
{
    struct Case
    {
        s32 seatType;
        cTQCClient::eSeatType difficulty;
        f32 mistakeSize;
    };
    const Tenz::sTQPersonalityData p;
    // Types outside 1 to 3, here 0 and 7, fall back to the hard difficulty.
    const Case cases[] = {
        {1, cTQCClient::ePT_EasyAI, p.m_MistakeSizeEasy},
        {2, cTQCClient::ePT_MediumAI, p.m_MistakeSizeMedium},
        {3, cTQCClient::ePT_HardAI, p.m_MistakeSizeHard},
        {0, cTQCClient::ePT_HardAI, p.m_MistakeSizeHard},
        {7, cTQCClient::ePT_HardAI, p.m_MistakeSizeHard},
    };
    for (const Case& c : cases)
    {
        setup.mPlayerTypes[kSeat] = c.seatType;
        ASSERT_TRUE(client.SetupAISeat(kSeat, nullptr, &game.state));
        EXPECT_EQ(client.m_eDifficultyLevel, c.difficulty) << c.seatType;
        EXPECT_FLOAT_EQ(client.m_MistakeSizeSetting, c.mistakeSize) << c.seatType;
        EXPECT_EQ(Me().GetPlayerType(), Tenz::ePT_AI);

        // The mistake factor stays within the size either side of 1 and,
        // drawn again and again, lands on both sides of 1 across most of it.
        f32 lowest = 2.0f;
        f32 highest = 0.0f;
        for (int i = 0; i < 64; ++i)
        {
            client.UpdateMistakeFactor();
            const f32 m = client.m_MistakeMultiplier;
            EXPECT_GE(m, 1.0f - c.mistakeSize) << c.seatType;
            EXPECT_LE(m, 1.0f + c.mistakeSize) << c.seatType;
            lowest = std::min(lowest, m);
            highest = std::max(highest, m);
        }
        // The draws must pass the halfway mark on each side: for a size of 0.2, below 0.9 and
        // above 1.1. With even draws the chance that 64 of them all miss one side is about one in
        // a hundred million.
        EXPECT_LT(lowest, 1.0f - 0.5f * c.mistakeSize) << c.seatType;
        EXPECT_GT(highest, 1.0f + 0.5f * c.mistakeSize) << c.seatType;
    }
}

TEST_F(AIClient, MistakeFactorIsClamped)
{
    Seat(3);
    // One plus or minus 100 would range from -99 to 101, so most draws fall outside the limits of
    // 0.1 and 10.
    client.m_MistakeSizeSetting = 100.0f;
    f32 lowest = 10.0f;
    f32 highest = 0.1f;
    for (int i = 0; i < 20; ++i)
    {
        client.UpdateMistakeFactor();
        EXPECT_GE(client.m_MistakeMultiplier, 0.1f);
        EXPECT_LE(client.m_MistakeMultiplier, 10.0f);
        lowest = std::min(lowest, client.m_MistakeMultiplier);
        highest = std::max(highest, client.m_MistakeMultiplier);
    }
    // So large a size reaches both limits.
    EXPECT_FLOAT_EQ(lowest, 0.1f);
    EXPECT_FLOAT_EQ(highest, 10.0f);
}

TEST_F(AIClient, PersonalityPinnedByNameIsKeptAndNamesTheSeat)
{
    // Chosen before seating; passing false below keeps the fixture's own personality from
    // replacing it.
    ASSERT_TRUE(Me().ChooseNamedPersonality("T_AIPER_STANDARD3"));
    Seat(2, false);
    EXPECT_STREQ(Me().GetPlayerPersonalityName(), "T_AIPER_STANDARD3");
    EXPECT_EQ(std::u16string(Me().GetName()), u"T_AIPER_STANDARD3_MALE");
    EXPECT_EQ(std::u16string(setup.mPlayerNames[kSeat]), u"T_AIPER_STANDARD3_MALE");
}

// The seat's name is the text the string tables give its personality's name
// id (the id itself while they give none).
TEST_F(AIClient, ASeatIsNamedByTheTextOfItsPersonalitysNameId)
{
    ASSERT_TRUE(Me().ChooseNamedPersonality("T_AIPER_STANDARD3"));
    // The hooks are global, so they are saved here and put back as soon as the seat is bound.
    const sTenuraProfileHooks saved = TenuraProfileHooks();
    TenuraProfileHooks().m_GetString = [](const char* id) -> const char16_t*
    { return std::strcmp(id, "T_AIPER_STANDARD3_MALE") == 0 ? u"Professor Quill" : nullptr; };
    Seat(2, false);
    // Runs even if seating failed, because an ASSERT inside Seat returns from Seat alone. The
    // checks come after it, so the name must have been stored while the hook was in place.
    TenuraProfileHooks() = saved;
    EXPECT_STREQ(Me().GetPlayerPersonalityName(), "T_AIPER_STANDARD3");
    EXPECT_EQ(std::u16string(Me().GetName()), u"Professor Quill");
    EXPECT_EQ(std::u16string(setup.mPlayerNames[kSeat]), u"Professor Quill");
}

// quirk: a computer whose first draw was the random entry plays the ordinary
// personality drawn next but is named by the random entry's text, not by it.
TEST_F(AIClient, ASeatDrawnAtRandomIsNamedByTheRandomEntrysText)
{
    // Recreates the state after a redraw without relying on the generator: an ordinary
    // personality, plus the flag saying that the first draw was the random entry.
    ASSERT_TRUE(Me().ChooseNamedPersonality("T_AIPER_STANDARD3"));
    Me().m_bPersonalityWasRandom = true;
    const sTenuraProfileHooks saved = TenuraProfileHooks();
    // Both ids have a text, so the resulting name shows which of the two was looked up.
    TenuraProfileHooks().m_GetString = [](const char* id) -> const char16_t*
    {
        if (std::strcmp(id, "T_AIPER_RANDOM_MALE") == 0)
            return u"The Stranger";
        return std::strcmp(id, "T_AIPER_STANDARD3_MALE") == 0 ? u"Professor Quill" : nullptr;
    };
    Seat(2, false);
    TenuraProfileHooks() = saved;
    EXPECT_STREQ(Me().GetPlayerPersonalityName(), "T_AIPER_STANDARD3");
    EXPECT_EQ(std::u16string(Me().GetName()), u"The Stranger");
}

TEST_F(AIClient, PersonalityDrawnAtRandomIsAnOrdinaryOne)
{
    const s32 clientSeed = g_RandomNumberChannelManager.m_Channels[RAND_CLIENT].GetSeed();
    // The dice channel is watched as well: a personality drawn from it would change the rolls of
    // the whole game.
    const s32 diceSeed = g_RandomNumberChannelManager.m_Channels[RAND_DICE].GetSeed();
    Seat(3, false);
    EXPECT_NE(g_RandomNumberChannelManager.m_Channels[RAND_CLIENT].GetSeed(), clientSeed)
        << "drawn on the client channel";
    EXPECT_EQ(g_RandomNumberChannelManager.m_Channels[RAND_DICE].GetSeed(), diceSeed);
    const std::string name = Me().GetPlayerPersonalityName();
    // Finding the text at position 0, searching from position 0, is a prefix test.
    EXPECT_EQ(name.rfind("T_AIPER_", 0), 0u) << name;
    EXPECT_NE(name, "T_AIPER_RANDOM");
    const std::u16string seatName(Me().GetName());
    EXPECT_EQ(seatName.substr(seatName.size() - 5), u"_MALE");
}

TEST_F(AIClient, ReservesAtGameStartAndTheJailCardValue)
{
    Seat(3);
    client.UpdateReserveLimits();
    // The highest rent is a bank-held station valued as a set of four: 200.
    EXPECT_EQ(client.m_Reserve.cash.currentLimit, 100);
    // With the default personality the three limits are half, none and twice that rent: 100, 0 and
    // 400.
    EXPECT_EQ(client.m_Reserve.mortgage.currentLimit, 0);
    EXPECT_EQ(client.m_Reserve.sellHouses.currentLimit, 400);
    EXPECT_EQ(cTQCAIClient::smGOOJValue, game.rules.mBailAmount / 2);
    Me().SetMoney(150);
    // 150 less the reserve of 100 leaves 50. With 60 the difference would be -40 and is held at 0;
    // passing false ignores the reserve.
    EXPECT_EQ(client.ReservedCashAvailable(true), 50);
    Me().SetMoney(60);
    EXPECT_EQ(client.ReservedCashAvailable(true), 0);
    EXPECT_EQ(client.ReservedCashAvailable(false), 60);
}

// The rents the reserves are held against are kept from one look to the next:
// each look answers what asking every property would, whatever moved in
// between (a group completed around an unchanged square, the second utility,
// a level or a hotel level written straight onto a square).
TEST_F(AIClient, TheHighestRentFollowsEveryOwnerAndLevelThatMoves)
{
    Seat(3);
    // Works the answer out afresh at each call, from every property that is not the seat's own, at
    // a roll of 12. It is the yardstick for the client's kept rents.
    const auto asked = [&]
    {
        s32 highest = 0;
        for (s32 i = 0; i < cTQCAIClient::kNumProperties; ++i)
        {
            const cTQPropertyTile* property = game.state.GetProperty(i);
            if (property->GetOwner() != &Me())
                highest = std::max(highest, property->GetRent(12));
        }
        return highest;
    };
    // The stations and utilities are mine, so the sites' rents lead.
    for (const s32 square : {5, 15, 25, 35, 12, 28})
        game.Give(kSeat, square);
    struct Change
    {
        const char* what;
        void (*apply)(StateTest::Game&);
    };
    // The order matters, since each change acts on the board the last one left: 37 completes the
    // group begun with 39, and 28 joins 12.
    const Change changes[] = {
        {"a site bought", [](StateTest::Game& g) { g.Give(2, 39); }},
        {"its group completed", [](StateTest::Game& g) { g.Give(2, 37); }},
        {"one utility handed over", [](StateTest::Game& g) { g.Give(2, 12); }},
        {"the second utility handed over", [](StateTest::Game& g) { g.Give(2, 28); }},
        {"a level written on the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(3); }},
        {"a hotel level written on the square", [](StateTest::Game& g) { g.OnSquare(39).m_LockLevel = 2; }},
        {"the square bought by me", [](StateTest::Game& g) { g.Give(kSeat, 39); }},
    };
    std::vector<s32> seen = {client.HighestRentAgainstMe()};
    EXPECT_EQ(seen.back(), asked()) << "at the start";
    for (const Change& c : changes)
    {
        c.apply(game);
        seen.push_back(client.HighestRentAgainstMe());
        EXPECT_EQ(seen.back(), asked()) << c.what;
        // Nothing moved in between, so a second look must repeat the first.
        EXPECT_EQ(client.HighestRentAgainstMe(), seen.back()) << c.what << ", asked twice";
    }
    std::sort(seen.begin(), seen.end());
    // At least five different values must turn up among the eight answers, or the comparison would
    // prove little about following changes. std::unique needs the sort before it.
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 5) << "the changes move the highest rent";
}

TEST_F(AIClient, ImitatingSeatTakesItsDifficultyFromItsStanding)
{
    struct Case
    {
        s32 others[3]; // money of seats 0, 2, 3
        cTQCClient::eSeatType expected;
    };
    // Seats at least as rich are weighed against poorer ones: more of them makes the client easy,
    // fewer makes it hard.
    const Case cases[] = {
        {{2000, 2000, 100}, cTQCClient::ePT_EasyAI}, // two at least as rich, one poorer
        {{1000, 2000, 100}, cTQCClient::ePT_EasyAI}, // equal worth counts as richer
        {{100, 100, 100}, cTQCClient::ePT_HardAI},   // all poorer
        {{2000, 100, 100}, cTQCClient::ePT_HardAI},  // one richer, two poorer
    };
    for (const Case& c : cases)
    {
        Me().SetMoney(1000);
        game.Player(0).SetMoney(c.others[0]);
        game.Player(2).SetMoney(c.others[1]);
        game.Player(3).SetMoney(c.others[2]);
        client.SetImmitatePreviousPlayer(true);
        // The configured type is easy, yet two of the rows expect hard, so standing overrides the
        // setup while the client imitates.
        setup.mPlayerTypes[kSeat] = 1;
        ASSERT_TRUE(client.SetupAISeat(kSeat, nullptr, &game.state));
        EXPECT_EQ(client.m_eDifficultyLevel, c.expected)
            << c.others[0] << " " << c.others[1] << " " << c.others[2];
    }
    // With three others an even split cannot happen; with a closed seat it can.
    game.Player(3).m_CurrentPlayerStatus = ePS_Inactive;
    // Closing a seat takes both the status and the player count. One richer and one poorer
    // opponent remain, and that even split gives medium.
    game.state.m_uiNumPlayers = 3;
    game.Player(0).SetMoney(2000);
    game.Player(2).SetMoney(100);
    ASSERT_TRUE(client.SetupAISeat(kSeat, nullptr, &game.state));
    EXPECT_EQ(client.m_eDifficultyLevel, cTQCClient::ePT_MediumAI);
}

TEST_F(AIClient, TakingOverAPersonsSeatMakesTheSeatAComputer)
{
    cTQCPlayerClient human;
    ASSERT_TRUE(human.Init());
    ASSERT_TRUE(human.SetupPlayerSeat(kSeat, nullptr, &game.state));
    ASSERT_EQ(Me().GetPlayerType(), Tenz::ePT_Human);
    // Takes over by Init alone, without being seated again: it inherits the person's client id and
    // turns the seat into a computer's at once. Its trade size and mistake factor must already
    // hold usable values.
    cTQCAIClient replacement;
    ASSERT_TRUE(replacement.Init(&human));
    EXPECT_EQ(Me().GetPlayerType(), Tenz::ePT_AI);
    EXPECT_EQ(replacement.GetClientID(), human.GetClientID());
    EXPECT_EQ(replacement.m_OpportunityTradeSize, 500);
    EXPECT_FLOAT_EQ(replacement.m_MistakeMultiplier, 1.0f);
    replacement.Deinit();
    human.Deinit();
}

TEST_F(AIClient, ThinksBeforeStartingItsRoundThenRenewsItsTurnState)
{
    Seat(3);
    // Fills the per-turn counters with leftovers, so the zeros checked at the end must come from
    // the new round.
    client.m_NumHousesBuiltThisTurn = 5;
    client.m_MoneySpentOnHousesThisTurn = 300;
    client.m_TradesDoneThisTurn = 2;
    client.m_AuctionStartedByMe = true;
    game.Player(0).SetCurrentTile(game.state.GetTile(0));
    EXPECT_TRUE(Request(TT::C_BEGIN_ROUND).empty());
    AdvanceClockMs(900);
    EXPECT_TRUE(Step().empty()) << "still thinking (at least one second)";
    // Brings the wait to 2600 ms in total, by which time the pause must have ended, whatever
    // length was drawn.
    AdvanceClockMs(1700);
    const std::vector<Reply> r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
    EXPECT_EQ(client.m_NumHousesBuiltThisTurn, 0);
    EXPECT_EQ(client.m_MoneySpentOnHousesThisTurn, 0);
    EXPECT_EQ(client.m_TradesDoneThisTurn, 0);
    EXPECT_FALSE(client.m_AuctionStartedByMe);
    EXPECT_EQ(client.m_Reserve.sellHouses.currentLimit, 400);
    // The landing odds are renewed with the round: a 7 from square 0 is an ordinary roll, so
    // square 7 can no longer be at zero.
    EXPECT_GT(client.m_Evaluator.GetProbabilityOfLandingOnTile(7), 0.0f)
        << "seat 0 rolls from the start square";
}

TEST_F(AIClient, ImmediateAndFixedAnswers)
{
    Seat(3);
    struct Case
    {
        u32 request;
        u32 replyType;
        u32 accepted; // word 1 of an accepted reply; ignored for a ready reply
    };
    const Case cases[] = {
        {TT::CHECK_JAIL_OPTIONS, TT::READY, 0},
        {TT::CONTINUE, TT::READY, 0},
        {TT::USE_GET_OUT_OF_JAIL_FREE, TT::USE_GET_OUT_OF_JAIL_FREE, 1},
        {TT::PAY_FINE_TIME_UP, TT::PAY_FINE_TIME_UP, 1},
        {TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 1},
    };
    for (const Case& c : cases)
    {
        const std::vector<Reply> r = Request(c.request, ReadyPayload(kSeat));
        ASSERT_EQ(r.size(), 1u) << c.request;
        EXPECT_EQ(r[0].type, c.replyType) << c.request;
        if (c.replyType != TT::READY)
        {
            // Accepted replies carry the player in word 0 and the flag in word 1.
            EXPECT_EQ(r[0].Word(1), c.accepted) << c.request;
        }
    }
    // No computer decision for these.
    EXPECT_TRUE(Request(TT::END_GAME_CONDITION_MET, ReadyPayload(kSeat)).empty());
    EXPECT_TRUE(Request(TT::BANKRUPTCY_DANGER, ReadyPayload(kSeat)).empty());
    // A further update brings nothing either, so the two requests were not merely put off.
    EXPECT_TRUE(Step().empty());
}

TEST_F(AIClient, NoPlayerNoDecision)
{
    // The client is initialised but bound to no seat, so the request must pass without a reply and
    // there is no input to report.
    EXPECT_TRUE(Request(TT::CHECK_JAIL_OPTIONS).empty());
    EXPECT_EQ(client.GetPlayerInput(), -1);
}

// The multiple the client values a purchase at (no premium, no mistake).
f32 BuyMultiple(cTQPlayerState& me, const cTQPropertyTile& property)
{
    // The what-if set holds the property itself, so it is valued as though the seat already owned
    // it, including what it does for a group.
    cTQPlayerState::sWhatIf mine{&me, {}};
    mine.mWhatIfProperties.Add(property.GetPropertyIndex());
    return me.WorthFactorOfProperty(&property, false, &mine, 1);
}

TEST_F(AIClient, BuysOrSendsToAuctionByTheValuedMultipleAndItsMistake)
{
    const s32 square = 39;
    Seat(3);
    const f32 m = BuyMultiple(Me(), game.OnSquare(square));
    // Between the two multiples the chance of an auction falls from 1 at the
    // always multiple to 0 at the avoid multiple, and the seat's draw decides:
    // multiples one apart put the chance at their distance above the valued
    // multiple, just above the draw to come or just below it.
    const f32 r = PeekClientRand();
    // Keeps both targets strictly between 0 and 1 for any draw inside that range: a draw of 0.5
    // gives 0.45 and 0.55, while a draw of 0.02 gives 0.01 and 0.03.
    const f32 margin = std::min({0.05f, 0.5f * r, 0.5f * (1.0f - r)});
    const f32 above = r + margin;
    const f32 below = r - margin;
    struct Case
    {
        const char* what;
        f32 mistake;
        f32 avoid;  // m_ProfitMultipleToAvoidAuction
        f32 always; // m_ProfitMultipleToAlwaysAuction
        s32 money;
        u32 accepted;
        bool startedAuction;
    };
    // The chance is (avoid - value) / (avoid - always). With the multiples one apart it equals
    // above or below, so it falls on a known side of r. In the money row 450 - 100 = 350 is less
    // than the price of 400, so the client declines without marking an auction as its own.
    const Case cases[] = {
        {"exactly at the avoid multiple", 1.0f, m, m - 0.5f, 1500, 1, false},
        {"below the always multiple", 1.0f, m + 0.5f, m + 0.01f, 1500, 0, true},
        {"the mistake takes it below the always multiple", 0.5f, m, 0.5f * m + 0.01f, 1500, 0, true},
        {"price above the usable money (reserve 100)", 1.0f, m - 0.5f, m - 1.0f, 450, 0, false},
        {"an auction chance just above the draw", 1.0f, m + above, m + above - 1.0f, 1500, 0, true},
        {"an auction chance just below the draw", 1.0f, m + below, m + below - 1.0f, 1500, 1, false},
    };
    for (const Case& c : cases)
    {
        persona.m_ProfitMultipleToAvoidAuction = c.avoid;
        persona.m_ProfitMultipleToAlwaysAuction = c.always;
        client.m_MistakeMultiplier = c.mistake;
        client.m_AuctionStartedByMe = false;
        Me().SetMoney(c.money);
        // The reserve has to be brought up to date after the money is set, as the usable amount is
        // taken from it.
        client.UpdateReserveLimits();
        // Gives every row the same draw. The check after it confirms that r, read just after
        // seating, was also the first draw from this seed.
        g_RandomNumberChannelManager.m_Channels[RAND_CLIENT].SetSeed(1);
        ASSERT_FLOAT_EQ(PeekClientRand(), r);
        const std::vector<Reply> reply = Request(TT::BUY_PROPERTY, SquarePayload(square));
        ASSERT_EQ(reply.size(), 1u) << c.what;
        EXPECT_EQ(reply[0].type, TT::BUY_PROPERTY) << c.what;
        EXPECT_EQ(reply[0].Word(1), c.accepted) << c.what;
        EXPECT_EQ(client.m_AuctionStartedByMe, c.startedAuction) << c.what;
    }
}

TEST_F(AIClient, JailPaysBailWhileAnyPropertyIsUnownedUnlessStayingPays)
{
    Seat(3);
    game.Give(kSeat, 39); // rent 50 on any roll
    // A certain landing makes the expected rent equal the full rent of 50, which the rows then set
    // against the threshold.
    client.m_Evaluator.m_fSquareProbability[39] = 1.0f;
    ASSERT_EQ(game.rules.mBailAmount, 50);
    struct Case
    {
        const char* what;
        s32 money;
        bool collectRentInJail;
        f32 stayThreshold;
        u32 pays;
    };
    // The threshold has to be exceeded: an expected 50 against 40 stays in jail, but 50 against 50
    // pays.
    const Case cases[] = {
        {"cannot afford the bail", 49, false, 500.0f, 0},
        {"affords it exactly", 50, false, 500.0f, 1},
        {"expected rent 50 exceeds the threshold", 1500, true, 40.0f, 0},
        {"expected rent 50 at the threshold", 1500, true, 50.0f, 1},
        {"no rent in jail: pays whatever the rent", 1500, false, 40.0f, 1},
    };
    for (const Case& c : cases)
    {
        Me().SetMoney(c.money);
        game.rules.mCollectRentInJail = c.collectRentInJail;
        persona.m_ExpectedRentToStayInJail = c.stayThreshold;
        const std::vector<Reply> r = Request(TT::PAY_FINE, ReadyPayload(kSeat));
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].type, TT::PAY_FINE) << c.what;
        EXPECT_EQ(r[0].Word(1), c.pays) << c.what;
    }
    // Once every property is owned it stays and rolls.
    for (s32 square = 1; square < 40; ++square)
        if (game.state.GetTile(square)->GetType() == eTT_Property && square != 39)
            game.Give(0, square);
    // Money, rent rule and threshold now match the last row, which paid; the one difference is
    // that no property is left unowned, and the answer turns to 0.
    game.rules.mCollectRentInJail = false;
    Me().SetMoney(1500);
    const std::vector<Reply> r = Request(TT::PAY_FINE, ReadyPayload(kSeat));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 0u);
}

// Walks the client through an auction's messages. The start message alone makes no plan; the
// limits and timings are settled when the next auction message is handled.
class AIAuction : public AIClient
{
protected:
    void Start(u32 square, bool mortgaging = true, u32 batch = 1)
    {
        TransactionHelper::AuctionStartDataMessage a;
        a.m_NumPlayers = 4;
        a.m_StartPlayerIndex = 0;
        a.m_TileId = square;
        a.m_bMortgagingAllowed = mortgaging;
        a.m_nPropertiesRemainingInBatch = batch;
        EXPECT_TRUE(Request(TT::AUCTION_START_AUCTION, Payload(a)).empty());
    }
    // Borrows the ready payload, whose first word here carries the seconds left instead of a seat.
    std::vector<Reply> Timer(u32 seconds) { return Request(TT::AUCTION_UPDATE_TIMER, ReadyPayload(seconds)); }
    // The rival is reported as stopped at the amount. Any reply the client gives to the message is
    // dropped, since DirectionAt asks for one separately.
    void RivalBid(u32 seat, u32 amount)
    {
        TransactionHelper::BidDirectionMessage b;
        b.m_PlayerId = seat;
        b.m_PlayerInput = AuctionSupportClasses::STOP;
        b.m_CurrentBidAmount = amount;
        static_cast<void>(Request(TT::AUCTION_PROPAGATE_BIDS, Payload(b)));
    }
    // The direction the client sends with its own bid standing at own.
    u32 DirectionAt(u32 own)
    {
        client.m_AuctionHandler.OverWriteBidAmount(kSeat, own);
        // Clears the direction last sent, so the client reports again even when its choice has not
        // changed.
        client.m_PrevAuctionInput[kSeat] = cTQCClient::kNoAuctionInput;
        const std::vector<Reply> r = Step();
        // 99 marks anything but a single bid update, so the caller's comparison with a direction
        // fails.
        if (r.size() != 1 || r[0].type != TT::AUCTION_UPDATE_BIDS)
            return 99;
        return r[0].Word(1);
    }
    // A plan made on a calm board: hard seat, no mistakes, money 1500.
    void Plan(s32 seatType, u32 square, s32 money, bool mortgaging = true, u32 batch = 1)
    {
        // Must come before Seat, which copies the mistake size; with zero sizes the factor is
        // exactly 1 and targets can be worked out.
        persona.m_MistakeSizeEasy = persona.m_MistakeSizeMedium = persona.m_MistakeSizeHard = 0.0f;
        Seat(seatType);
        Me().SetMoney(money);
        Start(square, mortgaging, batch);
        static_cast<void>(Timer(19));
    }
};

TEST_F(AIAuction, PlanIsTheValueWithABluffAndAReactiveTime)
{
    persona.m_MistakeSizeHard = 0.0f;
    Seat(3);
    Me().SetMoney(1500);
    const f32 worth = BuyMultiple(Me(), game.OnSquare(39)) * 400.0f;
    // Copied after seating and before the auction starts, so the copy goes through the same draws
    // as the plan: first the mistake factor, drawn even at size zero, then the bluff.
    RandomNumber copy = g_RandomNumberChannelManager.m_Channels[RAND_CLIENT];
    static_cast<void>(copy.FRand()); // the mistake factor
    const f32 r = copy.FRand();
    Start(39);
    EXPECT_TRUE(game.state.m_AuctionClientInitialRun[kSeat]);
    static_cast<void>(Timer(19));
    EXPECT_FALSE(game.state.m_AuctionClientInitialRun[kSeat]);
    EXPECT_EQ(client.m_AuctionTargetBid, static_cast<s32>(worth));
    // The draw moves the opening bid by up to an eighth either way: for a worth of 400, from 350
    // at a draw of 0 up to 450 at a draw of 1.
    EXPECT_EQ(client.m_AuctionInitialBid, static_cast<s32>(worth * (1.0f + (2.0f * r - 1.0f) * 0.125f)));
    EXPECT_GE(client.m_ReactiveBidTime, 12u);
    EXPECT_LE(client.m_ReactiveBidTime, 22u);
}

TEST_F(AIAuction, ANewAuctionDoesNotReadTheLastOnesClock)
{
    // The last auction's clock stood at 0; the first bid message of the next
    // one comes before its first timer update.
    persona.m_MistakeSizeHard = 0.0f;
    Seat(3);
    Me().SetMoney(1500);
    // Leaves the old clock in its last seconds, where the client would bid the rival's amount plus
    // 30.
    game.state.m_AuctionTimeLeft = 0;
    Start(39);
    RivalBid(2, 0);
    // Replaces the plan with round numbers. A client reading the stale clock would want 0 + 30 and
    // answer DOWN at 100, while the opening bid of 100 answers STOP.
    client.m_AuctionInitialBid = 100;
    client.m_AuctionTargetBid = 400;
    EXPECT_EQ(DirectionAt(100), static_cast<u32>(AuctionSupportClasses::STOP))
        << "the opening bid, not rival + 30";
}

TEST_F(AIAuction, TargetIsCappedByTheMoneyItMayUse)
{
    struct Case
    {
        const char* what;
        s32 seatType;
        s32 money;
        bool mortgaging;
        u32 batch;
        s32 budget; // expected cap of the target
    };
    // The reserve of 100 comes off first: 1500 leaves 1400, and 150 leaves 50. In a batch of
    // eight, 1100 leaves 1000, which medium and hard seats halve to 500 and an easy seat may use
    // in full.
    const Case cases[] = {
        {"cash above the reserve", 3, 1500, true, 1, 1400},
        {"no mortgaging: at most the cash over the reserve", 3, 150, false, 1, 50},
        {"below the mortgage value (200), cash covers it", 3, 250, true, 1, 200},
        {"below the mortgage value, raised by mortgaging what there is", 3, 150, true, 1, 150},
        {"a batch of 8 paces a hard seat to half", 3, 1100, true, 8, 500},
        {"a batch of 8 paces a medium seat too", 2, 1100, true, 8, 500},
        {"an easy seat does not pace", 1, 1100, true, 8, 1000},
    };
    for (const Case& c : cases)
    {
        Plan(c.seatType, 39, c.money, c.mortgaging, c.batch);
        const s32 worth = static_cast<s32>(BuyMultiple(Me(), game.OnSquare(39)) * 400.0f);
        // The budget is a ceiling: where the property is worth less than the budget, the worth is
        // the target.
        EXPECT_EQ(client.m_AuctionTargetBid, std::min(worth, c.budget)) << c.what;
    }
}

TEST_F(AIAuction, BidsFollowTheClockPhases)
{
    Plan(3, 39, 1500);
    // Overrides the planned figures, so that each phase can be worked out by hand.
    client.m_AuctionTargetBid = 300;
    client.m_AuctionInitialBid = 200;
    client.m_ReactiveBidTime = 15;
    struct Case
    {
        u32 timeLeft;
        u32 rival;
        u32 want;
    };
    // At 10 seconds (260 + 200) / 2 gives 230. At 9 a rival's 100 gives 101, raised to 300 - 80 =
    // 220, and 500 gives 501, cut to 380, which may pass the target. At 4 a rival's 290 gives 320,
    // cut back to 300.
    const Case cases[] = {
        {19, 100, 200},                 // before the reactive time: the opening bid
        {16, 290, 200}, {15, 100, 150}, // reactive: half way between the rival and the opening
        {10, 260, 230}, {9, 100, 220},  // rival + 1, no lower than target - 80
        {9, 250, 251},  {9, 500, 380},  // no higher than target + 80
        {4, 100, 130},                  // last seconds: rival + 30
        {4, 290, 300},                  // never above the target
        {1, 400, 300},
    };
    for (const Case& c : cases)
    {
        static_cast<void>(Timer(c.timeLeft));
        RivalBid(2, c.rival);
        // STOP at the wanted bid, UP one below it and DOWN one above it pin the amount exactly.
        EXPECT_EQ(DirectionAt(c.want), static_cast<u32>(AuctionSupportClasses::STOP))
            << c.timeLeft << " " << c.rival;
        EXPECT_EQ(DirectionAt(c.want - 1), static_cast<u32>(AuctionSupportClasses::UP)) << c.timeLeft;
        EXPECT_EQ(DirectionAt(c.want + 1), static_cast<u32>(AuctionSupportClasses::DOWN)) << c.timeLeft;
    }
}

TEST_F(AIAuction, LargeGapsSlideFirstThenJumpAndPlayTheSeatsSound)
{
    Plan(3, 39, 1500);
    client.m_AuctionInitialBid = 200;
    // The clock still shows 19, before the reactive time, so the client wants its opening bid of
    // 200 throughout this test.
    client.m_ReactiveBidTime = 15;
    // With the timer stopped no jump delay is running, so the slide below is due to the standstill
    // alone.
    client.m_Timer.Stop();
    client.m_AuctionHandler.UpdateBidDirection(kSeat, AuctionSupportClasses::STOP);
    EXPECT_EQ(DirectionAt(0), static_cast<u32>(AuctionSupportClasses::UP)) << "from a standstill it slides";
    // The jump sound of the seat (its game event is the seat's number) reaches
    // the sound engine on the global object.
    MirelAudioManager glue;
    audio.AddAudioEventMapping(static_cast<TenuraAudioEvent::TenuraAudioEvent>(kSeat), "Jump_Seat");
    SNDTestClearLog();
    // The same gap of 200 now jumps, because the client is already sliding up.
    EXPECT_EQ(DirectionAt(0), static_cast<u32>(AuctionSupportClasses::JUMP_UP));
    EXPECT_EQ(SNDTestCountPosts("Jump_Seat", 22), 1u);
    // Puts the direction back to a slide after the jump, so the delay is the one thing that can
    // hold back the next jump.
    client.m_AuctionHandler.UpdateBidDirection(kSeat, AuctionSupportClasses::UP);
    EXPECT_EQ(DirectionAt(0), static_cast<u32>(AuctionSupportClasses::UP)) << "no jump while the delay runs";
    AdvanceClockMs(300);
    EXPECT_EQ(DirectionAt(0), static_cast<u32>(AuctionSupportClasses::JUMP_UP)) << "the delay is over";

    // Down: within 15 it slides, beyond it jumps once sliding.
    client.m_Timer.Stop();
    client.m_AuctionHandler.UpdateBidDirection(kSeat, AuctionSupportClasses::DOWN);
    // The wanted bid is 200: 215 is exactly 15 above it and still slides, while 216 is 16 above
    // and jumps.
    EXPECT_EQ(DirectionAt(215), static_cast<u32>(AuctionSupportClasses::DOWN));
    EXPECT_EQ(DirectionAt(216), static_cast<u32>(AuctionSupportClasses::JUMP_DOWN));
}

TEST_F(AIAuction, ValuationFloorsAndBoostsByDifficulty)
{
    // At the start nobody owns the top group: an easy seat values it at its
    // price, a medium one by the payoff table only, a hard one adds the
    // unowned-group and group-breaking boosts.
    Plan(1, 39, 1500);
    EXPECT_EQ(client.m_AuctionTargetBid, 400);
    Plan(2, 39, 1500);
    const s32 medium = client.m_AuctionTargetBid;
    Plan(3, 39, 1500);
    // The two boosts multiply to 1.5 * 1.03125, so a medium target of 400 would become about 619.
    // The tolerance covers bids cut to whole numbers.
    EXPECT_NEAR(client.m_AuctionTargetBid, medium * 1.5 * (1.0 + 1.0625) / 2.0, 1.5);

    // A hated group never falls below 0.45 of the price.
    static const AIPersonalityLoveHatePropGroup hate[] = {{TenuraPropertyGroups::BLUE, 0.1f}};
    persona.m_OpinionatedPropertyGroups = hate;
    for (s32 type : {1, 2, 3})
    {
        Plan(type, 39, 1500);
        // A weight of 0.1 alone would bring the price of 400 down to 40; the floor holds it at
        // 0.45 * 400 = 180 at every difficulty.
        EXPECT_EQ(client.m_AuctionTargetBid, 180) << type;
    }
}

// Asks the client for its building, mortgage and cash decisions. The requests are answered on
// paper only, so houses asked for do not appear on the board and mortgages stay as the test set
// them.
class AIAccounts : public AIClient
{
protected:
    void OwnBrown()
    {
        game.Give(kSeat, 1);
        game.Give(kSeat, 3);
        // 0.2 counts as close to the opponents, which lets medium and hard seats include mortgage
        // value in a building budget. Set it after Seat, as the tests do.
        client.m_Evaluator.m_fSquareProbability[1] = 0.2f;
        client.m_Evaluator.m_fSquareProbability[3] = 0.2f;
    }
    std::vector<Reply> Check(u32 type) { return Request(type, ReadyPayload(kSeat)); }
    // Build requests until the client answers ready; the buildings it asked for.
    int BuildUntilReady(int limit = 30)
    {
        // Each request raises the client's own per-turn counters, and these end the loop. The
        // limit of 30 is twice the largest expected count, so it stops a runaway client without
        // hiding an error.
        int built = 0;
        for (int i = 0; i < limit; ++i)
        {
            const std::vector<Reply> r = Check(TT::AI_BUILD_HOUSES_CHECK);
            if (r.size() != 1 || r[0].type != TT::BUY_SELL_HOUSE)
                break;
            ++built;
        }
        return built;
    }
};

TEST_F(AIAccounts, BuildsOnTheHeldGroupWithinItsTurnLimit)
{
    struct Case
    {
        s32 seatType;
        int expected;
    };
    for (const Case& c : {Case{1, 3}, Case{2, 15}, Case{3, 15}})
    {
        Seat(c.seatType);
        OwnBrown();
        // More money than the houses can use up, so the limit per turn decides and not the budget.
        Me().SetMoney(100000);
        client.UpdateReserveLimits();
        // The same client is seated three times within one game, so the houses counted for the
        // last seat type must be cleared.
        client.m_NumHousesBuiltThisTurn = 0;
        client.m_MoneySpentOnHousesThisTurn = 0;
        EXPECT_EQ(BuildUntilReady(), c.expected) << c.seatType;
    }
    // The building goes on the group's last member that may build.
    Seat(3);
    client.m_NumHousesBuiltThisTurn = 0;
    const std::vector<Reply> r = Check(TT::AI_BUILD_HOUSES_CHECK);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::BUY_SELL_HOUSE);
    // The group is squares 1 and 3, so its last member is square 3; the reply names it by property
    // index, not by square.
    EXPECT_EQ(static_cast<s32>(r[0].Word(1)), game.OnSquare(3).GetPropertyIndex());
    EXPECT_EQ(r[0].Word(3), 1u);
}

TEST_F(AIAccounts, BuildingBudgetByDifficultyAndProximity)
{
    struct Case
    {
        const char* what;
        s32 seatType;
        s32 money;
        f32 probability; // of each member
        bool builds;
    };
    // House cost 50; cash reserve 100; the two sites mortgage for 30 each.
    const Case cases[] = {
        {"cash 50 and mortgages 60, 75% of 110", 3, 150, 0.2f, true},
        {"mortgages 60 only, 75% of 60 is short", 3, 100, 0.2f, false},
        {"easy uses cash only: 75% of 40", 1, 140, 0.2f, false},
        {"hard counts mortgages: 75% of 100", 3, 140, 0.2f, true},
        {"far from the opponents: cash only", 3, 140, 0.1f, false},
    };
    // A house costs 50, and 75% of the funds must cover it. Hard with 150 has 50 + 60 = 110,
    // giving 82.5, and builds; with 100 it has 60, giving 45, and does not. At 140 easy has 40,
    // giving 30, while hard has 100, giving 75. Far from opponents hard drops to the same 30.
    for (const Case& c : cases)
    {
        Seat(c.seatType);
        OwnBrown();
        // Replaces the odds that OwnBrown set, as two rows differ in nothing but this.
        client.m_Evaluator.m_fSquareProbability[1] = c.probability;
        client.m_Evaluator.m_fSquareProbability[3] = c.probability;
        Me().SetMoney(c.money);
        client.UpdateReserveLimits();
        client.m_NumHousesBuiltThisTurn = 0;
        client.m_MoneySpentOnHousesThisTurn = 0;
        const std::vector<Reply> r = Check(TT::AI_BUILD_HOUSES_CHECK);
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].type, c.builds ? TT::BUY_SELL_HOUSE : TT::READY) << c.what;
    }
}

TEST_F(AIAccounts, AFrenzyRaisesCashOutsideTheGroupAndADoubleWaits)
{
    persona.m_SingleColorTenurist = true;
    Seat(3);
    OwnBrown();
    game.Give(kSeat, 39);
    // 20 is less than the price of a house, so building must begin by raising cash, and square 39
    // is the one holding outside the group.
    Me().SetMoney(20);
    client.UpdateReserveLimits();
    std::vector<Reply> r = Check(TT::AI_BUILD_HOUSES_CHECK);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::MORTGAGE_PROPERTY);
    EXPECT_EQ(r[0].Word(0), 39u);
    EXPECT_EQ(client.m_pSingleColourTenuraFrenzy, game.OnSquare(1).GetTenura());

    // After a double the checks wait for the next roll, unless jailed.
    Me().SetMoney(100000);
    // Two equal dice mean another roll is coming, so the client answers ready although it could
    // afford to build.
    Me().m_iDice[0] = Me().m_iDice[1] = 3;
    r = Check(TT::AI_BUILD_HOUSES_CHECK);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
    // A double thrown in jail brings no further roll, so there is nothing to wait for.
    Me().m_bInJail = true;
    r = Check(TT::AI_BUILD_HOUSES_CHECK);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::BUY_SELL_HOUSE);
}

TEST_F(AIAccounts, LiftsMortgagesCompletingGroupsFirstWithinItsBudget)
{
    struct Case
    {
        const char* what;
        bool holdBrown;
        s32 money;
        s32 lifted; // square, -1 none
    };
    // Lifting costs 33 for a brown site and 220 for square 39; budget =
    // min(cash over 100, half of it).
    const Case cases[] = {
        {"a held group first", true, 1000, 1},
        {"budget 35 fits a brown site", true, 170, 1},
        {"budget 25 fits none", true, 150, -1},
        {"no held group: the first that fits", false, 1000, 39},
        {"no held group, 39 too dear", false, 400, 3},
    };
    // Cash over the reserve is halved: 1000 gives 450, enough for either kind of site, so holding
    // the brown group decides between square 1 and square 39. 400 gives 150, which rules out 39 at
    // 220 and leaves square 3 at 33.
    for (const Case& c : cases)
    {
        // All rows share one board, so ownership is cleared before each new layout.
        for (s32 square : {39, 1, 3})
            cTQPlayerState::DisownProperty(&game.OnSquare(square));
        Seat(3);
        game.Give(kSeat, 39);
        // Handing square 1 to seat 0 breaks the group, and leaves 39 and 3 as the seat's own
        // mortgaged sites.
        game.Give(c.holdBrown ? kSeat : 0, 1);
        game.Give(kSeat, 3);
        for (s32 square : {39, 1, 3})
            game.OnSquare(square).SetMortgaged(true);
        Me().SetMoney(c.money);
        client.UpdateReserveLimits();
        client.m_MoneySpentOnUnmortgagingThisTurn = 0;
        const std::vector<Reply> r = Check(TT::AI_UNMORTGAGE_CHECK);
        ASSERT_EQ(r.size(), 1u) << c.what;
        if (c.lifted < 0)
        {
            EXPECT_EQ(r[0].type, TT::READY) << c.what;
            continue;
        }
        EXPECT_EQ(r[0].type, TT::MORTGAGE_PROPERTY) << c.what;
        EXPECT_EQ(static_cast<s32>(r[0].Word(0)), c.lifted) << c.what;
        // Lifting uses the same transaction as mortgaging, with 0 in word 1 where mortgaging has
        // 1.
        EXPECT_EQ(r[0].Word(1), 0u) << c.what;
    }
}

TEST_F(AIAccounts, RaisesOwedCashByMortgagingOrAnswersReady)
{
    Seat(3);
    TransactionHelper::sGenerateCash owed;
    owed.playerID = kSeat;
    owed.amount = 500;
    const std::vector<u8> payload = Payload(owed);
    Me().SetMoney(1000);
    std::vector<Reply> r = Request(TT::GENERATE_CASH, payload);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
    // Having the money closes the transaction at once, so later updates send nothing more for it.
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);

    game.Give(kSeat, 39);
    Me().SetMoney(10);
    r = Request(TT::GENERATE_CASH, payload);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::MORTGAGE_PROPERTY);
    EXPECT_EQ(r[0].Word(0), 39u);
    // One request brings one step. The next sale or mortgage waits until the simulator asks again.
    EXPECT_TRUE(Step().empty());

    // Carries out the mortgage the client asked for, but leaves the money at 10.
    game.OnSquare(39).SetMortgaged(true);
    r = Request(TT::GENERATE_CASH, payload);
    ASSERT_EQ(r.size(), 1u);
    // Still far short of 500, yet it must answer, or the simulator would go on waiting for it.
    EXPECT_EQ(r[0].type, TT::READY) << "nothing left to raise";
}

TEST_F(AIClient, IncomeTaxPaysThePercentageOnlyWhenItIsCheaper)
{
    Seat(3);
    ASSERT_EQ(game.rules.mIncomeTaxPercent, 10);
    ASSERT_EQ(game.rules.mIncomeTaxAmount, 200);
    // Choice 9 is the percentage and 8 the fixed 200. Ten percent is rounded to the nearest whole:
    // 1994 gives 199, which is cheaper, but 1995 gives 200, and a tie goes to the fixed amount.
    for (auto [worth, choice] : {std::pair{1994, 9}, std::pair{1995, 8}, std::pair{0, 9}, std::pair{5000, 8}})
    {
        Me().SetMoney(worth);
        // Clears the last choice, so each row has to make its own.
        Me().SetIncomeTaxChoice(-1);
        // There is no reply to this request: the choice is left on the player state.
        EXPECT_TRUE(Request(TT::PAY_INCOMETAX, ReadyPayload(kSeat)).empty());
        EXPECT_EQ(Me().m_bIncomeTaxChoice, choice) << worth;
    }
}

TEST_F(AIClient, SquareBenefits)
{
    Seat(3);
    game.Give(kSeat, 1);
    game.Give(0, 3);
    game.Give(0, 6);
    game.OnSquare(6).SetMortgaged(true);
    Me().SetMoney(1500);
    const s32 unowned39 =
        static_cast<s32>(Me().WorthFactorOfProperty(&game.OnSquare(39), false, nullptr, 0) * 400.0f);
    // Repeats the rounding of the percentage: adding 50 before dividing by 100 rounds to the
    // nearest whole, and 200 is the ceiling.
    const s32 incomeTax = std::min<s32>((Me().GetTotalWorth() * 10 + 50) / 100, 200);
    struct Case
    {
        s32 square;
        s32 benefit;
    };
    // Squares -1 and 40 lie just off the board; their -1000 is worse than any square listed here.
    const Case cases[] = {
        {-1, -1000},
        {40, -1000},
        {1, 0},          // mine
        {3, -4},         // another's: its rent
        {6, 0},          // another's, mortgaged
        {39, unowned39}, // unowned: its valued price
        {30, -50},       // go to jail: the bail
        {4, -incomeTax}, // income tax: the cheaper of 10% and 200
        {38, -game.rules.mLuxuryTaxAmount},
        {0, game.rules.mSalary * game.rules.mSalaryMultiplierOnGo},
        {20, 0},
        {7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client.LandingOnSquareBenefit(c.square), c.benefit) << c.square;

    // With rent collected in jail the expected income is set against the bail.
    game.rules.mCollectRentInJail = true;
    client.m_Evaluator.m_fSquareProbability[1] = 1.0f;
    // The rent of 2 on square 1, certain to be landed on, is set against the bail of 50 and gives
    // -48.
    EXPECT_EQ(client.LandingOnSquareBenefit(30), 2 - 50);

    // Stored charges at the ends of the range: the expected gain saturates.
    game.rules.mSalary = INT_MAX;
    game.rules.mSalaryMultiplierOnGo = 2;
    // Negating INT_MIN does not fit in 32 bits, nor does INT_MAX times 2 for the salary, so the
    // sums must be made wider and then held at INT_MAX.
    game.rules.mBailAmount = game.rules.mLuxuryTaxAmount = game.rules.mIncomeTaxAmount = INT_MIN;
    game.rules.mIncomeTaxPercent = INT_MAX;
    for (const s32 square : {0, 30, 38, 4})
        EXPECT_EQ(client.LandingOnSquareBenefit(square), INT_MAX) << square;
    // Goes through the branch without rent in jail as well, where the bail is negated on its own.
    game.rules.mCollectRentInJail = false;
    EXPECT_EQ(client.LandingOnSquareBenefit(30), INT_MAX);
}

TEST_F(AIClient, BonusDieChoosesTheBestSquareAndKeepsTheEarlierOnTies)
{
    Seat(3);
    Me().SetMoney(1500);
    Me().SetCurrentTile(game.state.GetTile(0));
    game.Give(0, 1); // another's: -2; square 2 holds cards: 0; squares 3, 5, 6 unowned; 4 is a tax
    struct Case
    {
        s32 d1, d2;
        s32 choice;
    };
    // Choice 5 is the first die, 6 the second and 7 their sum. For 1 and 3 the squares are 1, 3
    // and 4: a rent, an unowned site and a tax, so the second die wins.
    const Case first[] = {
        {1, 2, 7},            // -2, 0, unowned: the sum is strictly best
        {2, 1, 7}, {1, 1, 7}, // -2, -2, 0
        {2, 2, 5},            // 0, 0, tax: the dice tie, the first is kept
        {1, 3, 6},            // -2, unowned, tax
    };
    for (const Case& c : first)
    {
        Me().m_iDice[0] = c.d1;
        Me().m_iDice[1] = c.d2;
        EXPECT_TRUE(Request(TT::SPEED_DIE_BUS_CHOICE, ReadyPayload(kSeat)).empty());
        EXPECT_EQ(Me().m_SpeedDieBusChoice, c.choice) << c.d1 << "+" << c.d2;
    }
    // A sum only as good as the first die keeps the first die.
    game.Give(kSeat, 3);
    Me().m_iDice[0] = 2;
    Me().m_iDice[1] = 1;
    EXPECT_TRUE(Request(TT::SPEED_DIE_BUS_CHOICE, ReadyPayload(kSeat)).empty());
    // Square 3 is now the seat's own and worth 0, the same as square 2 from the first die. The
    // same dice chose the sum while square 3 was unowned.
    EXPECT_EQ(Me().m_SpeedDieBusChoice, 5);
}

TEST_F(AIClient, AnyTileChoiceTakesTheOnlyGoodSquare)
{
    Seat(3);
    // Takes away the gain on square 0, which would otherwise compete with the unowned site.
    game.rules.mSalary = 0;
    for (s32 square = 1; square < 40; ++square)
        if (game.state.GetTile(square)->GetType() == eTT_Property && square != 16)
            game.Give(kSeat, square);
    EXPECT_TRUE(Request(TT::SPEED_DIE_ANY_TILE_CHOICE, ReadyPayload(kSeat)).empty());
    // 16 is the last unowned property and so the one square with a positive benefit.
    EXPECT_EQ(Me().m_SpeedDieAnyTileChoice, 16);
    game.Give(kSeat, 16);
    EXPECT_TRUE(Request(TT::SPEED_DIE_ANY_TILE_CHOICE, ReadyPayload(kSeat)).empty());
    EXPECT_EQ(Me().m_SpeedDieAnyTileChoice, 0) << "all equal: the lowest square";
}

TEST(SquareEvaluator, RollsAreBoundedAndDoublesRollAgain)
{
    StateTest::Game game;
    cTQCSquareEvaluator e;
    e.SetGameState(&game.state);
    // Starting at the depth limit must return at once; this is what ends the recursion when
    // doubles keep rolling again.
    e.EvaluateRoll(10, cTQCSquareEvaluator::kMaxDepth, 1.0f);
    for (s32 s = 0; s < 40; ++s)
        EXPECT_EQ(e.GetProbabilityOfLandingOnTile(s), 0.0f) << "beyond three rolls nothing is added";

    // The last allowed roll from square 10 reaches 12-22; only 17 and 22 hold cards.
    e.EvaluateRoll(10, cTQCSquareEvaluator::kMaxDepth - 1, 1.0f);
    // Square 16 is 6 away, which 5 of the 36 throws make; square 20 is 10 away, made by 3. One
    // level below the limit, doubles add no second roll to these odds.
    EXPECT_FLOAT_EQ(e.GetProbabilityOfLandingOnTile(16), 5.0f / 36.0f);
    EXPECT_FLOAT_EQ(e.GetProbabilityOfLandingOnTile(20), 3.0f / 36.0f);
    EXPECT_EQ(e.GetProbabilityOfLandingOnTile(40), 0.0f);

    // A full evaluation from square 10: doubles roll again, so more than one
    // landing is expected in all, and a double 1-1 from 10 lands on 12, then 14...
    e.ResetProbability();
    e.EvaluateRoll(10, 0, 1.0f);
    f32 total = 0.0f;
    for (s32 s = 0; s < 40; ++s)
        total += e.GetProbabilityOfLandingOnTile(s);
    EXPECT_GT(total, 1.1f);
    // One landing, plus a sixth for a second roll and a thirty-sixth for a third, is about 1.19;
    // the remaining 0.5 is slack for landings beyond those of the dice.
    EXPECT_LT(total, 1.0f + 1.0f / 6.0f + 1.0f / 36.0f + 0.5f);
    EXPECT_GT(e.GetProbabilityOfLandingOnTile(14), 3.0f / 36.0f) << "4 directly, and 2 after a double 1-1";
}

// Builds its own game and client instead of using the AIClient fixture, because the list of
// personalities must be emptied before the game is made.
TEST_F(TransportTest, ASeatWithoutAnyPersonalityPlaysOnTheDefaults)
{
    StateTest::EditableWorld world;
    world.personalities.clear();
    StateTest::Game game(0, world.Build());
    cTQCAIClient client;
    ASSERT_TRUE(client.Init());
    ASSERT_TRUE(client.SetupAISeat(kSeat, nullptr, &game.state));
    ASSERT_EQ(game.Player(kSeat).m_pPersonalitySettings, nullptr);
    // With no personality to name the seat, it gets the random entry's id, shown as it stands
    // since no text is supplied for it.
    EXPECT_EQ(std::u16string(game.Player(kSeat).GetName()), u"T_AIPER_RANDOM_MALE");
    const Tenz::sTQPersonalityData defaults;
    EXPECT_FLOAT_EQ(client.m_MistakeSizeSetting, defaults.m_MistakeSizeHard);
    client.UpdateReserveLimits();
    EXPECT_EQ(client.m_Reserve.sellHouses.currentLimit, 400);

    // Valued at its price (multiple 1): auctioned with chance (1.0625 - 1) / (1.0625 - 0.75).
    const f32 r0 = PeekClientRand();
    SimulatorEnd sim;
    ASSERT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), TT::BUY_PROPERTY, SquarePayload(39)));
    client.Update();
    const std::vector<Reply> r = sim.Drain();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::BUY_PROPERTY);
    // The chance is 0.0625 / 0.3125 = 0.2, so a draw below that sends the property to auction (0)
    // and a draw from 0.2 up buys it (1).
    EXPECT_EQ(r[0].Word(1), r0 < 0.2f ? 0u : 1u);
    client.Deinit();
}

} // namespace

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "rules/state/BoardVersion.h"

namespace
{

using namespace StateTest;
using Tenz::cTQCCardDeck;
using Tenz::cTQCGameState;
namespace S = eTQCState;

TEST(GameStateMachineTest, WithoutASubMachineTheFirstReaderCompletesTheMove)
{
    cTQCGameState s;
    RecordingHost host;
    s.SetHost(&host);
    EXPECT_EQ(s.GetNextState(), S::NO_NEXT_STATE);
    ASSERT_TRUE(s.SetState(S::ROLL_DICE));
    // The checks on the pending move come before the first GetCurrentState, because that read is
    // what completes the move. Reading the current state earlier would clear the target and make
    // these expectations fail.
    EXPECT_TRUE(s.IsTransitioning());
    EXPECT_EQ(s.GetNextState(), S::ROLL_DICE);
    EXPECT_EQ(s.GetCurrentState(), S::ROLL_DICE);
    // The previous state is the transitional marker, not BEGIN_GAME: the machine passes through
    // the marker on its way to ROLL_DICE.
    EXPECT_EQ(s.GetPreviousState(), S::TRANSITIONING_TO_NEXT_STATE);
    EXPECT_EQ(s.GetNextState(), S::NO_NEXT_STATE);
    EXPECT_FALSE(s.IsTransitioning());
    EXPECT_EQ(host.ran, (std::vector<s32>{S::ROLL_DICE}));
    // Further readers change nothing and run nothing.
    EXPECT_EQ(s.GetCurrentState(), S::ROLL_DICE);
    EXPECT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.lookups, 1); // the script id is looked up once
    ASSERT_TRUE(s.SetState(S::PROCESS_BOARD));
    EXPECT_EQ(s.GetCurrentState(), S::PROCESS_BOARD);
    EXPECT_EQ(host.ran, (std::vector<s32>{S::ROLL_DICE, S::PROCESS_BOARD}));
    EXPECT_EQ(host.lookups, 1);
}

TEST(GameStateMachineTest, ASubMachineHoldsTheMoveUntilDone)
{
    cTQCGameState s;
    RecordingMachine auction, roll;
    ASSERT_TRUE(s.RegisterSubMachineForState(S::AUCTION, &auction));
    ASSERT_TRUE(s.RegisterSubMachineForState(S::ROLL_DICE, &roll));
    RecordingMachine other;
    EXPECT_FALSE(s.RegisterSubMachineForState(S::AUCTION, &other)); // the first binding stays
    EXPECT_FALSE(s.RegisterSubMachineForState(20, &other));
    EXPECT_FALSE(s.RegisterSubMachineForState(-1, &other));

    auction.done = true; // done already: restarted on entry
    ASSERT_TRUE(s.SetState(S::AUCTION));
    EXPECT_EQ(auction.activations, 1);
    // The recording machine's Restart clears its done flag. That is why the reads below still find
    // the move held although done was set to true before entry.
    EXPECT_EQ(auction.restarts, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.GetCurrentState(), S::TRANSITIONING_TO_NEXT_STATE);
    auction.done = true;
    EXPECT_EQ(s.GetCurrentState(), S::AUCTION);

    // Leaving a state deactivates its machine.
    ASSERT_TRUE(s.SetState(S::ROLL_DICE));
    EXPECT_EQ(auction.deactivations, 1);
    EXPECT_EQ(roll.activations, 1);
    // This machine was not done when its state was entered, so it is activated without a restart.
    EXPECT_EQ(roll.restarts, 0);
    EXPECT_EQ(s.GetCurrentState(), S::TRANSITIONING_TO_NEXT_STATE);
    roll.done = true;
    EXPECT_EQ(s.GetCurrentState(), S::ROLL_DICE);
    EXPECT_EQ(s.GetPreviousState(), S::TRANSITIONING_TO_NEXT_STATE);
}

TEST(GameStateMachineTest, UnknownStatesAndMissingScripts)
{
    cTQCGameState s;
    for (s32 bad : {-1, 20, 1000})
    {
        // A refused state must leave no trace: the current state stays BEGIN_GAME and no move is
        // left pending.
        EXPECT_FALSE(s.SetState(bad));
        EXPECT_EQ(s.GetCurrentState(), S::BEGIN_GAME);
        EXPECT_EQ(s.GetNextState(), S::NO_NEXT_STATE);
    }
    // Without the script the move completes and the look-up is tried again at the
    // next completed move.
    RecordingHost host;
    host.knowsScript = false;
    s.SetHost(&host);
    ASSERT_TRUE(s.SetState(S::BEGIN_ROUND));
    EXPECT_EQ(s.GetCurrentState(), S::BEGIN_ROUND);
    ASSERT_TRUE(s.SetState(S::END_ROUND));
    EXPECT_EQ(s.GetCurrentState(), S::END_ROUND);
    // Two completed moves give two look-ups, since a failed look-up is not remembered. Compare the
    // single look-up for two moves when the script is found.
    EXPECT_EQ(host.lookups, 2);
    EXPECT_TRUE(host.ran.empty());
    host.knowsScript = true;
    ASSERT_TRUE(s.SetState(S::END_GAME));
    EXPECT_EQ(s.GetCurrentState(), S::END_GAME);
    // States entered while the script was unknown are not caught up on: BEGIN_ROUND and END_ROUND
    // are absent.
    EXPECT_EQ(host.ran, (std::vector<s32>{S::END_GAME}));
}

TEST(PlayerTurnStateTest, SubMachinesOfTheCurrentPlayerWaitForTheBoard)
{
    Game g;
    auto& p = g.Player(0);
    RecordingMachine machine;
    ASSERT_TRUE(p.RegisterSubMachineForState(eTQPlayerTurnState::JAIL, &machine));
    EXPECT_FALSE(p.RegisterSubMachineForState(60, &machine));
    EXPECT_FALSE(p.SetTurnState(static_cast<eTQPlayerTurnState::eTQPlayerTurnState>(60)));

    // Not the board yet: activation waits for the next check.
    ASSERT_TRUE(p.SetTurnState(eTQPlayerTurnState::JAIL));
    // While the move waits, the visible state is the waiting marker and the real target is kept in
    // the pending field.
    EXPECT_EQ(p.m_ePlayerState, eTQPlayerTurnState::WAIT_FOR_PLAYER_SUB_STATE_HFSM);
    EXPECT_EQ(p.m_ePendingPlayerState, eTQPlayerTurnState::JAIL);
    EXPECT_EQ(machine.activations, 0);
    // Two checks are needed off the board: this one activates the machine, and the one after done
    // is set moves JAIL from pending to current.
    p.CheckForTurnStateTransition();
    EXPECT_EQ(machine.activations, 1);
    EXPECT_EQ(p.m_ePlayerState, eTQPlayerTurnState::WAIT_FOR_PLAYER_SUB_STATE_HFSM);
    machine.done = true;
    p.CheckForTurnStateTransition();
    EXPECT_EQ(p.m_ePlayerState, eTQPlayerTurnState::JAIL);
    EXPECT_EQ(p.m_ePendingPlayerState, eTQPlayerTurnState::NONE);

    // On the board the machine starts at once (and leaving JAIL deactivates it).
    ASSERT_TRUE(g.state.SetState(eTQCState::PROCESS_BOARD));
    // The flag has to be true before JAIL is entered again, as a machine found done on entry is
    // the case that gets a restart. END_TURN has no machine here, so it takes effect at once in
    // between.
    machine.done = true;
    ASSERT_TRUE(p.SetTurnState(eTQPlayerTurnState::END_TURN));
    EXPECT_EQ(machine.deactivations, 1);
    EXPECT_EQ(p.m_ePlayerState, eTQPlayerTurnState::END_TURN);
    ASSERT_TRUE(p.SetTurnState(eTQPlayerTurnState::JAIL));
    EXPECT_EQ(machine.activations, 2);
    EXPECT_EQ(machine.restarts, 1);

    // Another player's state changes at once, machine or not.
    auto& q = g.Player(1);
    RecordingMachine other;
    ASSERT_TRUE(q.RegisterSubMachineForState(eTQPlayerTurnState::JAIL, &other));
    ASSERT_TRUE(q.SetTurnState(eTQPlayerTurnState::JAIL));
    EXPECT_EQ(q.m_ePlayerState, eTQPlayerTurnState::JAIL);
    EXPECT_EQ(other.activations, 0);
}

// The deck orders of a game whose dealer channel starts at seed 5.
TEST(CardDeckTest, GameStartSeedingThenLoadShufflesBothDecks)
{
    // The channels are global and keep what earlier tests left in them, so each one is given a
    // known seed before the game seeding runs.
    for (RandomNumber& channel : g_RandomNumberChannelManager.m_Channels)
        channel.SetSeed(1);
    g_RandomNumberChannelManager.SeedForGameStart(5);
    cTQCGameState s;
    ASSERT_TRUE(s.Load(Tenz::GetClassicBoard()));
    // Both tables depend on the exact sequence of random draws, so a change to the generator or to
    // the shuffle shows up here.
    const s32 skellan[16] = {5, 8, 15, 4, 11, 0, 12, 13, 3, 6, 14, 1, 9, 2, 10, 7};
    const s32 chest[16] = {11, 10, 8, 6, 7, 1, 12, 3, 9, 13, 0, 5, 2, 15, 4, 14};
    for (s32 i = 0; i < 16; ++i)
    {
        EXPECT_EQ(s.GetSkellanCards().m_CardDeck[i], skellan[i]) << i;
        EXPECT_EQ(s.GetTolvaneChestCards().m_CardDeck[i], chest[i]) << i;
    }
    // The first round: two draws of the dealer channel as the decks left it,
    // the second the round seed 18335.
    RandomNumber expected;
    // The copy is taken before NextRoundSeed, which moves the dealer channel on; taken afterwards
    // it would be two draws too far.
    expected.SetSeed(g_RandomNumberChannelManager.GetSeed(RAND_DEALER));
    (void)expected.FRand();
    (void)expected.FRand();
    EXPECT_EQ(g_RandomNumberChannelManager.NextRoundSeed(), 18335);
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DEALER), expected.GetSeed());
}

TEST(CardDeckTest, ShuffleSeedsReplayAndRestoreTheDealerChannel)
{
    Game g;
    cTQCCardDeck& deck = g.state.GetSkellanCards();
    // Set after the game is built, because the Game constructor puts every channel back to seed 1.
    g_RandomNumberChannelManager.SetSeed(RAND_DEALER, 4242);
    deck.ShuffleDeck(999);
    std::vector<s32> first(deck.m_CardDeck, deck.m_CardDeck + 16);
    EXPECT_EQ(deck.m_ShuffleSeed, 999);
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DEALER), 4242);
    deck.ShuffleDeck(999);
    // The second shuffle starts from an already shuffled deck and still gives the same order, so
    // the result depends on the seed and not on the order before it.
    EXPECT_EQ(std::vector<s32>(deck.m_CardDeck, deck.m_CardDeck + 16), first);
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DEALER), 4242);

    // A fresh shuffle uses the channel's seed and leaves it 200 draws on.
    RandomNumber expected;
    expected.SetSeed(4242);
    for (int i = 0; i < 200; ++i)
        (void)expected.FRand();
    deck.ShuffleDeck(cTQCCardDeck::kFreshSeed);
    // The recorded seed is the channel's value before the 200 draws, not the one left after them.
    EXPECT_EQ(deck.m_ShuffleSeed, 4242);
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DEALER), expected.GetSeed());
    // Sorting must give 0 to 15, which shows that the shuffle neither lost nor doubled a card.
    std::vector<s32> sorted(deck.m_CardDeck, deck.m_CardDeck + 16);
    std::sort(sorted.begin(), sorted.end());
    for (s32 i = 0; i < 16; ++i)
        EXPECT_EQ(sorted[i], i);
}

TEST(CardDeckTest, DrawsAreCyclicFromTheFirstEntry)
{
    Game g;
    cTQCCardDeck& deck = g.state.GetTolvaneChestCards();
    deck.ShuffleDeck(31);
    std::vector<s32> drawn;
    // Seventeen draws from sixteen cards: the last one wraps round to entry 0.
    for (int i = 0; i < 17; ++i)
        drawn.push_back(deck.DrawCardID());
    EXPECT_EQ(drawn[0], deck.m_CardDeck[0]);
    EXPECT_EQ(drawn[15], deck.m_CardDeck[15]);
    EXPECT_EQ(drawn[16], deck.m_CardDeck[0]);
}

TEST(CardDeckTest, GetOutOfJailCardIsPassedOverOnlyWhileTwoAreHeld)
{
    Game g;
    cTQCCardDeck& deck = g.state.GetSkellanCards();
    deck.ShuffleDeck(31);
    s32 position = -1;
    for (s32 i = 0; i < 16; ++i)
        if (deck.GetCard(deck.m_CardDeck[i])->m_CardType == CardType::GETOUTOFJAILFREE)
            position = i;
    ASSERT_GE(position, 0);
    auto drawAt = [&](s32 at)
    {
        // A draw steps the head on before it reads, so the head is parked one entry earlier. For
        // entry 0 that is the last entry, 15 in a deck of 16.
        deck.m_Head = at - 1 < 0 ? deck.m_NumCards - 1 : at - 1;
        return deck.DrawCardID();
    };
    g.Player(0).AddGetOutOfJailCard();
    EXPECT_EQ(drawAt(position), deck.m_CardDeck[position]); // one held: it can be drawn
    g.Player(2).AddGetOutOfJailCard();
    // The draw moves on to the next entry; the remainder covers a card in the last place, where
    // entry 15 is followed by entry 0.
    EXPECT_EQ(drawAt(position), deck.m_CardDeck[(position + 1) % 16]);
    g.Player(2).m_CurrentPlayerStatus = ePS_Bankrupt; // a bankrupt seat's card is not in play
    EXPECT_EQ(drawAt(position), deck.m_CardDeck[position]);
}

TEST(CardDeckTest, ADeckOfHeldGetOutOfJailCardsStillDraws)
{
    EditableWorld w;
    w.cards.clear();
    for (int i = 0; i < 3; ++i)
    {
        Tenz::sTQCardData card;
        card.m_DeckType = DeckType::SKELLAN;
        card.m_CardType = CardType::GETOUTOFJAILFREE;
        w.cards.push_back(card);
    }
    Game g(0, w.Build());
    g.Player(0).AddGetOutOfJailCard();
    g.Player(1).AddGetOutOfJailCard();
    // Two cards are held, so every entry is one to pass over. The draw must still come to an end
    // and return a valid id.
    const s32 id = g.state.GetSkellanCards().DrawCardID();
    EXPECT_GE(id, 0);
    EXPECT_LT(id, 3);
    EXPECT_EQ(g.state.GetTolvaneChestCards().DrawCardID(), -1); // empty deck
    EXPECT_EQ(g.state.GetTolvaneChestCards().GetCard(0), nullptr);
}

TEST(CardDeckTest, CardsAreFiledByDeckTypeAndASeventeenthIsDropped)
{
    EditableWorld w;
    w.cards.clear();
    for (int i = 0; i < 17; ++i)
    {
        Tenz::sTQCardData card;
        // Odd records carry a deck type that is neither deck's. The values read back below run
        // from 0 to 15 without gaps, so such cards are filed in the Skellan deck too.
        card.m_DeckType = i % 2 == 0 ? DeckType::SKELLAN : static_cast<DeckType::DeckType>(7);
        // The value repeats the record's index, so a card's id can be compared with its place in
        // the records. The record with value 16 is the one dropped.
        card.m_Value = i;
        card.m_DescriptionString = "T_A_Card_Text_Id_Longer_Than_31_Characters";
        w.cards.push_back(card);
    }
    Tenz::sTQCardData chest;
    chest.m_DeckType = DeckType::TOLVANE_CHEST;
    chest.m_CardType = CardType::REPAIR;
    chest.m_DialogCardType = DialogCardType::REPAIRS;
    chest.m_Value = 40;
    chest.m_SecondaryValue = 115;
    w.cards.push_back(chest);
    Game g(0, w.Build());
    const cTQCCardDeck& skellan = g.state.GetSkellanCards();
    EXPECT_EQ(skellan.GetNumCards(), 16);
    for (s32 id = 0; id < 16; ++id)
        EXPECT_EQ(skellan.GetCard(id)->m_Value, id);
    // The text id is cut to its first 31 characters.
    EXPECT_EQ(std::string(skellan.GetCard(0)->m_DescriptionStringID), "T_A_Card_Text_Id_Longer_Than_31");
    EXPECT_EQ(skellan.GetCard(16), nullptr);
    EXPECT_EQ(skellan.GetCard(-1), nullptr);
    const cTQCCardDeck& tolvane = g.state.GetTolvaneChestCards();
    ASSERT_EQ(tolvane.GetNumCards(), 1);
    const cTQCard* card = tolvane.GetCard(0);
    EXPECT_EQ(card->m_CardType, CardType::REPAIR);
    EXPECT_EQ(card->m_DialogCardType, DialogCardType::REPAIRS);
    EXPECT_EQ(card->m_Value, 40);
    EXPECT_EQ(card->m_SecondaryValue, 115);
    EXPECT_EQ(card->m_ePopup, Tenz::eQPGP_NumOfGamePopupMessages);
}

// Whatever a board load sets up moves the layout count (those who derive
// figures from the squares and cards redo them then); shuffles, draws and the
// seats' play do not.
TEST(CardDeckTest, TheLayoutCountMovesWithTheBoardAndTheCardsOnly)
{
    Game g;
    ASSERT_TRUE(g.loaded && g.initialised);
    cTQCCardDeck& deck = g.state.GetSkellanCards();
    ASSERT_GT(deck.GetNumCards(), 2);
    const auto moves = [](const char* what, bool expected, auto&& change)
    {
        // Compares for a difference only, so a change may move the count by more than one step.
        const u64 before = Tenz::sBoardVersion::GetLayout();
        change();
        EXPECT_EQ(Tenz::sBoardVersion::GetLayout() != before, expected) << what;
    };
    // A copy, so editing its value leaves the deck alone until SetCard is called.
    cTQCard card = *deck.GetCard(1);
    card.m_Value = 7;
    moves("a card replaced", true, [&] { EXPECT_TRUE(deck.SetCard(1, card)); });
    moves("no card outside the deck", false, [&] { EXPECT_FALSE(deck.SetCard(16, card)); });
    // Cutting a card from the full deck makes the room that the registration after it needs: 16
    // becomes 15, then 16 again.
    moves("a card cut", true, [&] { deck.SetNumCards(deck.GetNumCards() - 1); });
    moves("a card registered", true, [&] { EXPECT_TRUE(deck.RegisterCard(Tenz::sTQCardData{})); });
    moves("a shuffle", false, [&] { deck.ShuffleDeck(5); });
    moves("a draw", false, [&] { EXPECT_GE(deck.DrawCardID(), 0); });
    moves("a purchase", false, [&] { g.Give(0, 1); });
    moves("a building", false, [&] { EXPECT_TRUE(g.OnSquare(1).AddBuilding()); });
    // Comes after the draw, since an empty deck would answer -1 there.
    moves("the deck cleared", true, [&] { deck.Clear(); });
    moves("the board loaded", true, [&] { EXPECT_TRUE(g.state.Load(Tenz::GetClassicBoard())); });
    // The count is shared by all games: building an unrelated state moves it as well.
    moves("a new game", true, [] { const Tenz::cTQCGameState fresh; });
    // Sizes outside the range are clamped, not refused: 40 becomes kMaxCards and -2 becomes 0.
    deck.SetNumCards(40);
    EXPECT_EQ(deck.GetNumCards(), cTQCCardDeck::kMaxCards);
    deck.SetNumCards(-2);
    EXPECT_EQ(deck.GetNumCards(), 0);
}

} // namespace

// The landing estimate summed from recorded walks against the full walk, bit
// for bit: every start square, several seats to leave out, a seat off the
// board, three rule templates and changed decks.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/clients/TQCAIClient.h"
#include "rules/state/TQCGameState.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{
using Tenz::cTQCSquareEvaluator;
constexpr s32 kSquares = cTQCSquareEvaluator::kNumSquares;

u32 Bits(f32 value)
{
    u32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Estimate
{
    u32 bits[kSquares] = {};
};

Estimate Eager(StateTest::Game& game, s32 playerId)
{
    cTQCSquareEvaluator e;
    e.SetGameState(&game.state);
    e.EvaluateProbabilityOfLandingEagerly(playerId);
    Estimate out;
    for (s32 s = 0; s < kSquares; ++s)
        out.bits[s] = Bits(e.m_fSquareProbability[s]);
    return out;
}

// Read from the last square down, so no cell leans on an earlier read.
void ExpectLazyMatches(cTQCSquareEvaluator& lazy, const Estimate& eager, const char* what, s32 start)
{
    for (s32 s = kSquares - 1; s >= 0; --s)
        ASSERT_EQ(Bits(lazy.GetProbabilityOfLandingOnTile(s)), eager.bits[s])
            << what << ": start " << start << ", square " << s;
}

void PlaceSeats(StateTest::Game& game, s32 start)
{
    game.Player(0).SetCurrentTile(game.state.GetTile(start));
    game.Player(1).SetCurrentTile(game.state.GetTile((start * 7 + 3) % kSquares));
    game.Player(2).SetCurrentTile(game.state.GetTile((start + 20) % kSquares));
    game.Player(3).SetCurrentTile(game.state.GetTile((start * 13 + 7) % kSquares));
}

TEST(SquareEvaluatorLazy, EveryStartSquareMatchesTheFullWalkBitForBit)
{
    for (const u32 ruleTemplate : {0u, 4u, 5u})
    {
        StateTest::Game game(ruleTemplate);
        ASSERT_TRUE(game.loaded && game.initialised);
        for (s32 start = 0; start < kSquares; ++start)
        {
            PlaceSeats(game, start);
            for (const s32 seat : {1, 3})
            {
                const s32 playerId = game.Player(seat).GetPlayerID();
                const Estimate eager = Eager(game, playerId);
                cTQCSquareEvaluator lazy;
                lazy.SetGameState(&game.state);
                lazy.EvaluateProbabilityOfLanding(playerId);
                ExpectLazyMatches(lazy, eager, "all seats", start);
                // A second estimate on the same board replays the kept walks.
                lazy.EvaluateProbabilityOfLanding(playerId);
                ExpectLazyMatches(lazy, eager, "kept walks", start);
            }
            // A seat off the board rolls from nowhere.
            game.Player(2).SetCurrentTile(nullptr);
            const s32 playerId = game.Player(0).GetPlayerID();
            const Estimate eager = Eager(game, playerId);
            cTQCSquareEvaluator lazy;
            lazy.SetGameState(&game.state);
            lazy.EvaluateProbabilityOfLanding(playerId);
            ExpectLazyMatches(lazy, eager, "a seat off the board", start);
        }
    }
}

TEST(SquareEvaluatorLazy, TheEstimateKeepsTheDecksItWasMadeOn)
{
    StateTest::Game game;
    ASSERT_TRUE(game.loaded && game.initialised);
    PlaceSeats(game, 2);
    const s32 playerId = game.Player(0).GetPlayerID();
    Tenz::cTQCCardDeck& deck = game.state.GetSkellanCards();
    ASSERT_GT(deck.GetNumCards(), 1);

    const Estimate before = Eager(game, playerId);
    cTQCSquareEvaluator lazy;
    lazy.SetGameState(&game.state);
    lazy.EvaluateProbabilityOfLanding(playerId);

    // Changed cards make another board: the estimate already made still reads the
    // old one, a new estimate the new one.
    const cTQCard saved = deck.m_Cards[0];
    cTQCard moveBack = saved;
    moveBack.m_CardType = CardType::MOVEBACK;
    moveBack.m_Value = 3;
    ASSERT_TRUE(deck.SetCard(0, moveBack));
    const Estimate changed = Eager(game, playerId);
    EXPECT_NE(std::memcmp(before.bits, changed.bits, sizeof before.bits), 0) << "the card moves a player";
    ExpectLazyMatches(lazy, before, "made before the change", 2);
    lazy.EvaluateProbabilityOfLanding(playerId);
    ExpectLazyMatches(lazy, changed, "moved back", 2);

    deck.SetNumCards(deck.GetNumCards() - 1);
    const Estimate shorter = Eager(game, playerId);
    lazy.EvaluateProbabilityOfLanding(playerId);
    ExpectLazyMatches(lazy, shorter, "one card fewer", 2);

    deck.SetNumCards(deck.GetNumCards() + 1);
    ASSERT_TRUE(deck.SetCard(0, saved));
    lazy.EvaluateProbabilityOfLanding(playerId);
    ExpectLazyMatches(lazy, before, "restored", 2);
}

} // namespace

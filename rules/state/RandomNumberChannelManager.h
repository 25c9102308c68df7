// The board game's random numbers: seven independent, separately seeded channels.
//
// What must be identical on every simulator (the dice, the dealer's shuffles, the
// simulator's own choices) never shares a channel with what is local or cosmetic
// (computer-player behaviour, scene effects). Each channel is a RandomNumber with
// its own seed; one program-wide instance, g_RandomNumberChannelManager, exists
// before the program starts, every channel at seed 1.
//
// The seeding rules every participant depends on are here too: the game start
// (SeedForGameStart), the dealer's round seed (NextRoundSeed) and the seeding of
// every simulator from that round seed (SeedForRound). A channel value outside
// the seven is a caller's mistake; it draws nothing and changes nothing (FRand
// gives 0, Rand gives min, GetSeed gives 0). Main thread only; no locks.
#pragma once

#include "foundation/services/RandomNumber.h"
#include "platform/os/OSTypes.h"

enum eRandChannels : s32
{
    RAND_DICE = 0,     // die faces and their throw
    RAND_DEALER = 1,   // the dealer's round seeds, the deck shuffles, the game-start seeding
    RAND_SIM = 2,      // the simulator's choices and the per-round re-seeding
    RAND_CLIENT = 3,   // computer-player behaviour and the random personality
    RAND_SCENE = 4,    // seeded every round; nothing draws from it
    RAND_MINIGAME = 5, // seeded at game start only
    RAND_THEME = 6,    // never seeded or drawn
    RAND_NUM_CHANNELS = 7,
};

class cRandomNumberChannelManager
{
public:
    // Seeds handed out by the seeding rules lie in [0, kSeedLimit).
    static constexpr s32 kSeedLimit = 0x7fff;

    RandomNumber m_Channels[RAND_NUM_CHANNELS];

    // A float in [0, 1) from the channel.
    f32 FRand(eRandChannels channel);
    // min + (max - min) * FRand(channel).
    f32 FRand(eRandChannels channel, f32 min, f32 max);
    // min + the truncation towards zero of FRand(channel) * (max - min): an integer
    // in [min, max), the upper bound exclusive (Rand(ch, 1, 7) gives 1 to 6). There
    // is no range test: Rand(ch, 5, 5) is 5.
    s32 Rand(eRandChannels channel, s32 min, s32 max);

    // The channel's raw (stored) seed; re-seeding with the same value replays the
    // same sequence.
    [[nodiscard]] s32 GetSeed(eRandChannels channel) const;
    void SetSeed(eRandChannels channel, s32 seed);

    // Game start: the dealer channel takes dealerSeed (the game shell's start
    // seed), then the dice, simulation, client, scene and mini-game channels, in
    // this order, each take a fresh Rand(RAND_DEALER, 0, kSeedLimit).
    void SeedForGameStart(s32 dealerSeed);
    // The dealer's step of each round: two draws of the dealer channel, the
    // second the round seed sent to every simulator. The channel keeps its full
    // state from round to round (it is never re-seeded with a draw of its own).
    [[nodiscard]] s32 NextRoundSeed();
    // Every simulator's step of each round: with c = roundSeed, the simulation,
    // client and scene channels in this order each take c, then c becomes
    // Rand(RAND_SIM, 0, kSeedLimit); the dice channel takes the last c. Every
    // simulator given the same round seed throws the same dice.
    void SeedForRound(s32 roundSeed);

private:
    [[nodiscard]] RandomNumber* Channel(eRandChannels channel);
};

extern cRandomNumberChannelManager g_RandomNumberChannelManager;

// The program-wide channels.
inline f32 FRand(eRandChannels channel)
{
    return g_RandomNumberChannelManager.FRand(channel);
}

inline f32 FRand(eRandChannels channel, f32 min, f32 max)
{
    return g_RandomNumberChannelManager.FRand(channel, min, max);
}

inline s32 Rand(eRandChannels channel, s32 min, s32 max)
{
    return g_RandomNumberChannelManager.Rand(channel, min, max);
}

// A record for picks that avoid recent results, built at start-up; nothing picks
// through it yet. Every remembered result starts as -1.
struct cRandomSelection
{
    static constexpr s32 kMaxMemory = 6;

    s32 mSetSize;
    s32 mMemory;
    s32 mPrevious[kMaxMemory];
    eRandChannels mRandomChannel;

    cRandomSelection(s32 setSize, s32 memory, eRandChannels channel);
};

// Debug messages of the rules engine (never shown to players): formats a wide
// message and writes it, as 8-bit text, to the platform's debug output.
// Conversions: %ls (const char16_t*), %s (const char*), %d and %i (int), %u and
// %x (unsigned int), %c (int, a character), %%. Characters outside 7-bit ASCII
// are written as '?'; a message is cut at 255 characters.
void TenzPrint(const char16_t* format, ...);

// Tests and the table program catch the messages instead of writing them; a
// null sink writes again.
using TenzPrintSink = void (*)(const char* text, void* context);
void SetTenzPrintSink(TenzPrintSink sink, void* context);

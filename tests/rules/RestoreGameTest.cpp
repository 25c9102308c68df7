// A game played through the dealer and the simulator, saved, written out, read
// back and restored into a fresh game state; and damaged records that a fresh
// state refuses.
#include <vector>

#include "tests/rules/ScriptedGameTable.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;

// Four scripted seats that answer every request at once (ready, buy what they
// can pay, leave jail) and a scene that finishes every roll.
struct PlayedGame : ScriptedGameTable
{
    void TestBody() override {}

    PlayedGame() : ScriptedGameTable(0) {}

    void Play(s32 seed, s32 rounds)
    {
        g_RandomNumberChannelManager.SeedForGameStart(seed);
        for (int frame = 0; frame < 200000 && game.state.GetCurrentTurnIndex() < rounds; ++frame)
        {
            Frame();
        }
        ASSERT_EQ(game.state.GetCurrentTurnIndex(), rounds) << "the game stalled";
    }
};

// Everything of a game that a restore must bring back.
struct Snapshot
{
    std::vector<s32> money, squares, status, turnsInJail, jailCards, owners, levels, decks;
    std::vector<bool> mortgaged;
    s32 pot = 0, currentPlayer = 0, turn = 0;
    bool started = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Tenz::cTQCGameState& gs)
{
    Snapshot s;
    for (s32 i = 0; i < 4; ++i)
    {
        const Tenz::cTQPlayerState& p = *gs.GetPlayer(i);
        s.money.push_back(p.GetMoney());
        s.squares.push_back(p.GetCurrentTile() ? static_cast<s32>(p.GetCurrentTile()->GetTileID()) : -1);
        s.status.push_back(p.GetPlayerStatus());
        s.turnsInJail.push_back(p.GetTurnsInJail());
        s.jailCards.push_back(p.GetNumGetOutOfJailCards());
    }
    for (s32 i = 0; i < 28; ++i)
    {
        const cTQPropertyTile& t = *gs.GetProperty(i);
        s.owners.push_back(t.GetOwner() ? t.GetOwner()->GetPlayerID() : -2);
        s.levels.push_back(t.GetLevel());
        s.mortgaged.push_back(t.IsMortgaged());
    }
    for (const Tenz::cTQCCardDeck* deck : {&gs.m_SkellanCards, &gs.m_TolvaneChestCards})
    {
        s.decks.insert(s.decks.end(), deck->m_CardDeck, deck->m_CardDeck + deck->m_NumCards);
        s.decks.push_back(deck->m_Head);
        s.decks.push_back(deck->m_GOOJFInUse ? 1 : 0);
    }
    s.pot = gs.m_TaxBucket;
    s.currentPlayer = gs.GetCurrentPlayerIdx();
    s.turn = gs.GetCurrentTurnIndex();
    s.started = gs.m_bGameStarted;
    return s;
}

std::vector<u8> Stored(const Tenz::cTQBoardSaveData& record)
{
    Bytes::ByteWriter writer;
    EXPECT_TRUE(record.Serialise(writer));
    return writer.buffer();
}

// A game of three rounds, with what the scripted seats do not reach by
// themselves (buildings, a mortgage, a jailed player, a card held, a pot,
// decks drawn part-way) set on top, saved and written out.
struct SavedGame
{
    Tenz::cTQBoardSaveData record;
    Snapshot before;
    std::vector<u8> bytes;

    SavedGame()
    {
        PlayedGame played;
        played.game.state.m_SkellanCards.ShuffleDeck(4242);
        played.game.state.m_TolvaneChestCards.ShuffleDeck(777);
        played.Play(5, 3);
        Tenz::cTQCGameState& gs = played.game.state;
        played.game.Give(2, 37);
        played.game.Give(2, 39);
        played.game.OnSquare(39).SetLevel(3);
        played.game.Give(1, 15);
        played.game.OnSquare(15).SetMortgaged(true);
        Tenz::cTQPlayerState& jailed = played.P(3);
        jailed.m_CurrentPlayerStatus = ePS_InJail;
        jailed.SetCurrentTile(gs.GetTile(10));
        jailed.m_TurnsInJail = 2;
        played.P(0).AddGetOutOfJailCard();
        gs.m_TaxBucket = 425;
        gs.m_SkellanCards.m_Head = 6;
        gs.m_TolvaneChestCards.m_GOOJFInUse = true;
        before = Take(gs);
        played.sim.SaveGame(&record);
        bytes = Stored(record);
    }
};

TEST(RestoreGame, APlayedGameSavedWrittenAndReadBackRestoresIntoAFreshGameState)
{
    const SavedGame saved;
    ASSERT_EQ(saved.bytes.size(), Tenz::cTQBoardSaveData::kStoredSize);
    ASSERT_EQ(saved.before.turn, 3);

    Tenz::cTQBoardSaveData record;
    Bytes::ByteReader reader(saved.bytes);
    ASSERT_TRUE(record.Deserialise(reader));

    StateTest::Game fresh{0};
    const Snapshot untouched = Take(fresh.state);
    ASSERT_NE(untouched, saved.before);
    ASSERT_TRUE(fresh.state.Initialise(fresh.setup, &record, &fresh.rules, true));
    const Snapshot after = Take(fresh.state);
    EXPECT_EQ(after.money, saved.before.money);
    EXPECT_EQ(after.squares, saved.before.squares);
    EXPECT_EQ(after.status, saved.before.status);
    EXPECT_EQ(after.turnsInJail, saved.before.turnsInJail);
    EXPECT_EQ(after.jailCards, saved.before.jailCards);
    EXPECT_EQ(after.owners, saved.before.owners);
    EXPECT_EQ(after.levels, saved.before.levels);
    EXPECT_EQ(after.mortgaged, saved.before.mortgaged);
    EXPECT_EQ(after.decks, saved.before.decks);
    EXPECT_EQ(after.pot, 425);
    EXPECT_EQ(after.currentPlayer, saved.before.currentPlayer);
    EXPECT_EQ(after.turn, 3);
    EXPECT_EQ(after.started, saved.before.started);
    EXPECT_TRUE(after.started) << "three rounds were played";
    // Each owner's list holds what it owns.
    for (s32 i = 0; i < 4; ++i)
        for (s32 k = 0; k < fresh.Player(i).GetNumOwnedProperties(); ++k)
            EXPECT_EQ(fresh.Player(i).GetOwnedProperties()[k]->GetOwner(), &fresh.Player(i));

    // Saving the restored game gives the same record back.
    Tenz::cTQBoardSaveData again;
    fresh.state.SaveGame(&again);
    again.m_GameTime = record.m_GameTime;
    EXPECT_EQ(Stored(again), saved.bytes);

    // A new game from the same record leaves the pot empty.
    StateTest::Game other{0};
    ASSERT_TRUE(other.state.Initialise(other.setup, &record, &other.rules, false));
    EXPECT_EQ(other.state.m_TaxBucket, 0);
}

// A seat's name is kept in the set-up record with every backslash twice (the
// screens' text markup then shows it as given); the name the game holds is
// that stored form, the same in a new game and in one resumed from its save
// after the record has gone through the profile's bytes.
TEST(RestoreGame, ASeatsNameReadsTheSameInANewGameAndInTheGameResumedFromItsSave)
{
    const SavedGame saved;
    Tenz::cTQBoardSaveData record;
    Bytes::ByteReader recordReader(saved.bytes);
    ASSERT_TRUE(record.Deserialise(recordReader));
    struct Case
    {
        const char16_t* given;
        const char16_t* stored;
    };
    for (const Case c :
         {Case{u"Ann\\Bee", u"Ann\\\\Bee"}, Case{u"Dot \"the\" Dare", u"Dot \"the\" Dare"},
          Case{u"Ren\\X00e9e", u"Ren\\\\X00e9e"}, Case{u"Ren\u00e9e \u00fc", u"Ren\u00e9e \u00fc"}})
    {
        const std::u16string stored(c.stored);
        cTenuraProfile::LoadData given;
        given.SetPlayerName(0, c.given);
        ASSERT_EQ(std::u16string(given.mPlayerNames[0]), stored);
        Bytes::ByteWriter out;
        ASSERT_TRUE(given.Serialise(out));
        const std::vector<u8> bytes = out.take();

        StateTest::Game fresh{0};
        Bytes::ByteReader freshIn(bytes);
        ASSERT_TRUE(fresh.setup.Deserialise(freshIn));
        ASSERT_TRUE(fresh.state.Initialise(fresh.setup, &fresh.rules));
        EXPECT_EQ(std::u16string(fresh.Player(0).GetName()), stored);

        StateTest::Game resumed{0};
        Bytes::ByteReader resumedIn(bytes);
        ASSERT_TRUE(resumed.setup.Deserialise(resumedIn));
        ASSERT_TRUE(resumed.state.Initialise(resumed.setup, &record, &resumed.rules, true));
        EXPECT_EQ(std::u16string(resumed.Player(0).GetName()), stored);
        // Saved again, the record keeps the name as it was stored.
        Bytes::ByteWriter again;
        ASSERT_TRUE(resumed.setup.Serialise(again));
        EXPECT_EQ(again.take(), bytes);
    }
}

// Puts a 32-bit big-endian value into a stored record.
void Patch32(std::vector<u8>& bytes, u32 offset, u32 value)
{
    for (u32 i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<u8>(value >> (24 - 8 * i));
}

TEST(RestoreGame, DamagedRecordsAreRefusedAndTheFreshStateIsUntouched)
{
    const SavedGame saved;
    struct Damage
    {
        const char* what;
        u32 offset;
        u32 value;
    };
    // Stored offsets: property i at 568 + 8i, player p at 16 + 138p.
    const Damage damages[] = {
        {"an owner beyond the seats", 568 + 8 * 5, 4},
        {"an owner below none", 568 + 8 * 5, 0xfffffffeu},
        {"a building level beyond the hotel", 568 + 8 * 27 + 4, 0x00060000u},
        {"a square beyond the board", 16 + 138 * 2 + 8, 40},
        {"a status no player has", 16 + 138 * 1 + 4, 7},
        {"a negative count of jail cards", 16 + 16, 0xffffffffu},
        {"a deck position beyond its cards", 792 + 4, 16},
    };
    for (const Damage& d : damages)
    {
        std::vector<u8> bytes = saved.bytes;
        Patch32(bytes, d.offset, d.value);
        Tenz::cTQBoardSaveData record;
        Bytes::ByteReader reader(bytes);
        EXPECT_FALSE(record.Deserialise(reader)) << d.what;
    }

    // A record held in memory is checked again by the game it goes into.
    Tenz::cTQBoardSaveData good;
    Bytes::ByteReader reader(saved.bytes);
    ASSERT_TRUE(good.Deserialise(reader));
    using Edit = void (*)(Tenz::cTQBoardSaveData&);
    const std::pair<const char*, Edit> edits[] = {
        {"an owner beyond the seats",
         [](Tenz::cTQBoardSaveData& r) { r.m_pPropertyTiles[3].m_PlayerOwnerIdx = 9; }},
        {"a current player beyond the seats", [](Tenz::cTQBoardSaveData& r) { r.m_CurrentPlayerIdx = 4; }},
        {"a negative turn", [](Tenz::cTQBoardSaveData& r) { r.m_CurrentTurnIdx = -1; }},
        {"a square beyond the board",
         [](Tenz::cTQBoardSaveData& r) { r.m_pPlayers[0].m_CurrentTileIdx = 80; }},
        {"a building level beyond the hotel",
         [](Tenz::cTQBoardSaveData& r) { r.m_pPropertyTiles[0].m_PropertyCondition = 9; }},
        {"a deck position beyond its cards",
         [](Tenz::cTQBoardSaveData& r) { r.m_TolvaneChestCardDeck.m_Head = 99; }},
        {"a status no player has", [](Tenz::cTQBoardSaveData& r) { r.m_pPlayers[3].m_BoardStatus = -1; }},
    };
    for (const auto& [what, edit] : edits)
    {
        Tenz::cTQBoardSaveData record = good;
        edit(record);
        StateTest::Game fresh{0};
        fresh.state.m_TaxBucket = 11;
        const Snapshot untouched = Take(fresh.state);
        EXPECT_FALSE(fresh.state.Initialise(fresh.setup, &record, &fresh.rules, true)) << what;
        EXPECT_EQ(Take(fresh.state), untouched) << what;
    }
    StateTest::Game fresh{0};
    EXPECT_FALSE(fresh.state.Initialise(fresh.setup, nullptr, &fresh.rules, true));
    EXPECT_FALSE(fresh.state.Initialise(fresh.setup, &good, nullptr, true));
}

} // namespace

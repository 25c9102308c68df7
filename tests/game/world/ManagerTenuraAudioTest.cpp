// The game's audio events through the sound glue and the sound stand-in's call
// log, on a real entity manager and, where a game runs, the game module's own
// game state.
#include "game/world/ManagerTenuraAudio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "game/SceneAudio.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

using namespace Entities;
namespace W = SoundBankWriter;
namespace E = TenuraAudioEvent;

// These pin the numbers behind the names, so an event inserted or removed in the middle stops the
// build instead of silently shifting the ones after it. The tests below write the bounds as plain
// numbers: 145 is the last event that takes a binding and 146 the first that does not.
static_assert(E::TenuraAudioEvent_TOTAL == 146);
static_assert(E::UI_SELECTION_CONFIRM == 8 && E::UI_TRADE_TAB_RIGHT == 12 && E::UI_TRADE_TAB_LEFT == 13);
static_assert(E::HQ_TOWER_1 == 43 && E::HQ_TOWER_1_STOP == 47 && E::HQ_METAL_TO_GOLD == 51);
static_assert(E::HQ_GOLD_TO_METAL == 52 && E::VO_AVATAR_BORED == 94 && E::VO_AVATAR_HAPPY == 97);
static_assert(E::VO_AVATAR_SAD == 99 && E::VO_AVATAR_THINKING == 100 && E::VO_STOP_ALL == 103);

// Lets the game module run without a board: loading one is refused, the session services are
// default-built and the manager state is a constant 0.
class NoBoardWorld final : public iTenuraWorld
{
public:
    bool LoadBoard(cTQCGameState&) override { return false; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, cTQCGameState&) override
    {
        return m_Services;
    }
    s32 GetGameStateManagerState() const override { return 0; }
    TenuraSession::sServices m_Services;
};

// Builds the exact log line expected for one post. The event name is hashed to its id, and answer
// is the playing id that the post returned. Whole strings are compared, so this format has to
// match the log's character for character.
std::string PostLine(const char* event, u32 object, u32 flags, u32 answer)
{
    // The longest line, with three ten-digit numbers, needs 69 bytes with its terminator.
    char line[96];
    std::snprintf(line, sizeof line, "Post event=%08x object=%u flags=%u -> %u", SNDGetIdFromString(event),
                  object, flags, answer);
    return line;
}

class GameAudio : public EntityTest::World
{
protected:
    void SetUp() override
    {
        EntityTest::World::SetUp();
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        // From here time moves only when a test advances the clock, which lets a cue's end be
        // pinned to an exact step.
        OSUseSteppedClock(true);
        m_Glue = std::make_unique<MirelAudioManager>();
        ASSERT_EQ(m_Glue->Init(), eCALL_SUCCESS);
        ASSERT_EQ(m_Audio.Init(), eCALL_SUCCESS);
        W::BankSpec bank;
        bank.name = "Common";
        W::Sound s;
        s.name = "Short";
        s.length = 4800;
        W::Sound l;
        l.name = "OneAndAHalf";
        // 72000 samples last 1.5 s, so the rate is 48000 a second and the short sound's 4800
        // samples last 0.1 s.
        l.length = 72000;
        bank.sounds = {s, l};
        for (const char* name : {"Dice_Global", "Dice_Token2", "Jail_Global", "Music_A", "Music_B"})
            bank.events.push_back({name, {{W::kPlay, 0, "Short", "", 0.0f}}});
        bank.events.push_back({"VO_Line", {{W::kPlay, 0, "OneAndAHalf", "", 0.0f}}});
        // The engine is handed a pointer into these bytes. They live in the fixture so that they
        // outlast the engine reset in TearDown.
        m_Bank = W::WriteBank(bank);
        ASSERT_EQ(SNDLoadBank(m_Bank.data(), static_cast<u32>(m_Bank.size()), nullptr), SND_SUCCESS);
        // Drops what the setup itself logged, so that tests count only their own calls.
        SNDTestClearLog();
    }
    void TearDown() override
    {
        EndGame();
        // The scene board is a singleton that outlives the fixture; a token left in a slot would
        // be seen by the next test. Token -1 with entity 0xFFFFFFFF empties the slot.
        for (s32 slot = 0; slot < 4; ++slot)
            cTQGameSceneBoard::GetSingleton()->SetToken(slot, -1, 0xFFFFFFFF);
        m_Glue.reset();
        SNDTestReset();
        EntityTest::World::TearDown();
    }

    // A game of the game module (no board): its game state is live.
    cTQCGameState& StartGame()
    {
        Tenura& game = *Tenura::GetSingleton();
        game.SetWorld(&m_World);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(game.Init(), eCALL_SUCCESS);
        (void)game.SimUpdate(cTime(0u));
        EXPECT_TRUE(game.InitGameUpdate());
        m_bGame = true;
        return *game.GetGameState();
    }
    void EndGame()
    {
        // TearDown calls this for each test, also for those that never started a game.
        if (!m_bGame)
            return;
        Tenura& game = *Tenura::GetSingleton();
        (void)game.Init();
        // The game singleton survives the test while m_World goes with the fixture, so the pointer
        // must not stay behind.
        game.SetWorld(nullptr);
        m_bGame = false;
    }

    // An entity with a sound object, as the player's token in the scene.
    u32 MakeToken(s32 slot, s32 tokenId, const char* name)
    {
        const std::string blueprintName = std::string("Token") + name;
        auto blueprint =
            std::make_unique<Blueprint>(SmallString(blueprintName.c_str(), SmallString::STRING_DYNAMIC));
        blueprint->AddBlueprintModule(new BlueprintModuleSoundObject);
        Blueprints().AddBlueprint(std::move(blueprint));
        const u32 id = Create(blueprintName.c_str(), name);
        // The cue finds its entity through this entry. The player's m_TokenID has to be set to the
        // same tokenId by the test.
        cTQGameSceneBoard::GetSingleton()->SetToken(slot, tokenId, id);
        return id;
    }

    std::vector<std::string> Posts() { return SNDTestFindLog("Post "); }

    NoBoardWorld m_World;
    TenuraProfileManager m_Profiles;
    bool m_bGame = false;
    // Held by pointer so that it is built after the engine reset in SetUp and destroyed before the
    // one in TearDown.
    std::unique_ptr<MirelAudioManager> m_Glue;
    ManagerTenuraAudio m_Audio;
    std::vector<u8> m_Bank;
};

TEST_F(GameAudio, BindingsKeepToTheirEventsAndSlots)
{
    struct Case
    {
        long event;
        long slot; // -9: a global binding
        bool kept;
    };
    // Both edges of each range are tried: events 0 and 145 are kept, -1 and 146 are not; slots 0
    // and 3 are kept, -1 and 4 are not.
    const Case cases[] = {
        {0, -9, true},  {145, -9, true}, {146, -9, false}, {-1, -9, false}, {0, 0, true},
        {145, 3, true}, {10, 4, false},  {10, -1, false},  {146, 0, false}, {-1, 2, false},
    };
    for (const Case& c : cases)
    {
        // Starts each case with no bindings, otherwise the count would include those of earlier
        // cases.
        ASSERT_EQ(m_Audio.Init(), eCALL_SUCCESS);
        const auto event = static_cast<E::TenuraAudioEvent>(c.event);
        if (c.slot == -9)
            m_Audio.AddAudioEventMapping(event, "Dice_Global");
        else
            m_Audio.AddTokenAudioEventMapping(event, "Dice_Token2", c.slot);
        // Counts bindings over the whole table instead of looking at one place. If slot 4 of event
        // 10 spilled into a neighbouring entry, the count would be 1 instead of 0.
        u32 bound = 0;
        for (s32 e = 0; e < 146; ++e)
        {
            bound += m_Audio.GetAudioEventId(e) != 0;
            for (s32 slot = 0; slot < 4; ++slot)
                bound += m_Audio.GetTokenAudioEventId(e, slot) != 0;
        }
        EXPECT_EQ(bound, c.kept ? 1u : 0u) << c.event << " " << c.slot;
    }
}

TEST_F(GameAudio, TheFrontEndPlaysOnlyGlobalCuesAndOutOfRangeEventsPlayNothing)
{
    m_Audio.AddAudioEventMapping(E::DICE_THROW, "Dice_Global");
    m_Audio.AddTokenAudioEventMapping(E::DICE_THROW, "Dice_Token2", 2);
    // Player -1 means the current player. No game runs here, so there is none, and the binding for
    // slot 2 must stay unused.
    const u32 playing = m_Audio.TriggerTenuraAudioEvent(E::DICE_THROW, -1);
    EXPECT_NE(playing, 0u);
    // 22 is the global sound object, on which cues without a token of their own are posted.
    EXPECT_EQ(Posts(), std::vector<std::string>{PostLine("Dice_Global", 22, 0, playing)});
    SNDTestClearLog();
    EXPECT_EQ(m_Audio.TriggerTenuraAudioEvent(E::BANKRUPTCY, -1), 0u) << "unbound";
    EXPECT_EQ(m_Audio.TriggerTenuraAudioEvent(static_cast<E::TenuraAudioEvent>(146), -1), 0u);
    EXPECT_EQ(m_Audio.TriggerTenuraAudioEvent(static_cast<E::TenuraAudioEvent>(-1), 2), 0u);
    EXPECT_EQ(m_Audio.TriggerTenuraAudioEventWithCallback(static_cast<E::TenuraAudioEvent>(200), 5, -1), 0u);
    // A return of 0 alone could hide a post that failed, so the log must be empty as well.
    EXPECT_EQ(SNDTestCountPosts(nullptr), 0u);
}

TEST_F(GameAudio, APlayerCueSoundsAtTheTokenAndTheGlobalCueOnTheGlobalObject)
{
    cTQCGameState& state = StartGame();
    state.m_CurrentPlayer = 2;
    // Matches the token id given to MakeToken below; slot, token id and entity together lead from
    // the player to the sound's place.
    state.GetPlayer(2)->m_TokenID = 7;
    const u32 token = MakeToken(2, 7, "Car");
    EntityOf(token).SetPosition(cVector(4.0f, 0.0f, 9.0f), nullptr, false);
    m_Audio.AddAudioEventMapping(E::DICE_THROW, "Dice_Global");
    m_Audio.AddTokenAudioEventMapping(E::DICE_THROW, "Dice_Token2", 2);
    SNDTestClearLog();

    const u32 playing = m_Audio.TriggerTenuraAudioEvent(E::DICE_THROW, -1);
    const std::vector<std::string> posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    // The token's cue is posted first and the global one second. Playing ids rise by one for each
    // post and the caller gets the later one, so the token's cue has playing - 1.
    EXPECT_EQ(posts[0], PostLine("Dice_Token2", token, 0, playing - 1));
    EXPECT_EQ(posts[1], PostLine("Dice_Global", 22, 0, playing));
    SNDVector at, facing;
    ASSERT_TRUE(SNDTestGetPosition(token, &at, &facing));
    // The sound engine's x axis runs the other way: the entity at x = 4 is heard at x = -4, while
    // z stays 9.
    EXPECT_EQ(at.x, -4.0f);
    EXPECT_EQ(at.z, 9.0f);

    // Player 4 has no per-player cue: the global one plays alone.
    SNDTestClearLog();
    // 4 is also past the last token slot, so the lookup must not read a binding beyond slot 3.
    EXPECT_NE(m_Audio.TriggerTenuraAudioEvent(E::DICE_THROW, 4), 0u);
    EXPECT_EQ(SNDTestCountPosts(nullptr), 1u);

    // quirk: a bound player cue without its token silences the global cue too.
    cTQGameSceneBoard::GetSingleton()->SetToken(2, -1, 0xFFFFFFFF);
    SNDTestClearLog();
    EXPECT_EQ(m_Audio.TriggerTenuraAudioEvent(E::DICE_THROW, 2), 0u);
    EXPECT_EQ(SNDTestCountPosts(nullptr), 0u);
    // A player without a per-player cue plays the global one.
    EXPECT_NE(m_Audio.TriggerTenuraAudioEvent(E::DICE_THROW, 1), 0u);
}

TEST_F(GameAudio, ACallbackCuePlaysOneCueAndItsEndSendsTheMessageToItsEntity)
{
    const u32 listener =
        AddBlueprint("Listener", {[]
                                  {
                                      EntityTest::ModuleScript s = EntityTest::Module("L");
                                      // The module listens for this one message, which shows up in
                                      // the log as msg262.
                                      s.messageIds = {KilnorMessage::MESSAGE_AUDIO_EVENT_COMPLETE};
                                      return s;
                                  }()});
    (void)listener;
    const u32 host = Create("Listener", "Host");
    m_Audio.AddAudioEventMapping(E::MR_TENURA_PAID_BAIL, "VO_Line");
    // Bound only to show that it is passed over while no game runs; it becomes the chosen cue in
    // the second half.
    m_Audio.AddTokenAudioEventMapping(E::MR_TENURA_PAID_BAIL, "Dice_Token2", 0);
    // Without a game: the global cue, with the callback, on the caller's object.
    const u32 playing = m_Audio.TriggerTenuraAudioEventWithCallback(E::MR_TENURA_PAID_BAIL, host, -1);
    // The flag asks the engine to report the end of the event, and the post goes to the host
    // entity instead of object 22.
    EXPECT_EQ(Posts(), std::vector<std::string>{PostLine("VO_Line", host, kSNDEndOfEvent, playing)});
    // 1.5 s: the message comes in the 38th step of 40 ms.
    for (int step = 1; step <= 38; ++step)
    {
        // 37 steps make 1480 ms, short of the cue's 1500 ms; the 38th reaches 1520 ms. The time
        // comes from this clock, so the update below can be passed a zero time.
        OSAdvanceClock(OSMillisecondsToTicks(40));
        (void)m_Glue->SimUpdate(cTime(0u));
        EXPECT_EQ(Lines("L:msg262").size(), step == 38 ? 1u : 0u) << step;
    }
    EXPECT_EQ(Lines("L:msg262@-1").size(), 1u);

    // In a game the player's cue is the one cue.
    cTQCGameState& state = StartGame();
    state.m_CurrentPlayer = 0;
    SNDTestClearLog();
    // Unlike the trigger without a callback, which posts both cues, this posts only the player's.
    // It stays on the host, so the player needs no token in the scene.
    const u32 own = m_Audio.TriggerTenuraAudioEventWithCallback(E::MR_TENURA_PAID_BAIL, host, -1);
    EXPECT_EQ(Posts(), std::vector<std::string>{PostLine("Dice_Token2", host, kSNDEndOfEvent, own)});

    // An entity gone before its cue ends gets nothing, and nothing breaks.
    m_Log.clear();
    (void)m_Audio.TriggerTenuraAudioEventWithCallback("VO_Line", 987654);
    // Calls the end callback directly, with an id that belongs to no entity. The log was emptied
    // first, or the message from the first half would be found.
    ManagerTenuraAudio::AudioFinishedCallback(987654);
    EXPECT_TRUE(Lines("msg262").empty());
}

TEST_F(GameAudio, MusicIsRememberedAndAChapterExitStopsTheGlobalObject)
{
    m_Audio.TriggerTenuraMusicEvent("Music_A");
    const u32 first = m_Audio.GetMusicPlayingId();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(m_Audio.GetMusicEventId(), SNDGetIdFromString("Music_A"));
    m_Audio.AddAudioEventMapping(E::UI_MUSIC, "Music_B");
    m_Audio.TriggerTenuraMusicEvent(E::UI_MUSIC);
    EXPECT_EQ(m_Audio.GetMusicEventId(), SNDGetIdFromString("Music_B"));
    // A later post has a higher playing id, so this proves that the remembered id was replaced.
    EXPECT_GT(m_Audio.GetMusicPlayingId(), first);
    const u32 last = m_Audio.GetMusicPlayingId();
    SNDTestClearLog();
    m_Audio.OnExitChapter();
    EXPECT_EQ(SNDTestFindLog("StopAll 22").size(), 1u);
    EXPECT_EQ(m_Audio.GetMusicEventId(), 0u);
    // The exit forgets the event but keeps the playing id, so code that needs to know whether
    // music is set must look at the event id.
    EXPECT_EQ(m_Audio.GetMusicPlayingId(), last);
    m_Audio.StopTenuraAudioEvent(last);
    EXPECT_EQ(SNDTestFindLog("StopPlaying").size(), 1u);
    // An unbound music event posts id 0, which plays nothing.
    m_Audio.TriggerTenuraMusicEvent(E::MUSIC_AUCTION_10SEC);
    // The failed post still overwrites the remembered playing id with 0.
    EXPECT_EQ(m_Audio.GetMusicPlayingId(), 0u);
}

} // namespace

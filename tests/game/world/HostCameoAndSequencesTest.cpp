// The host's cameo settings and the skippable sequences as the rules engine
// uses them.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

// Collects each SceneLog line for as long as it lives. The sink holds a raw pointer to this
// object, so the destructor has to clear it before the vector goes away.
struct LogRecorder
{
    std::vector<std::string> lines;
    LogRecorder() { SceneLog::SetSink(&LogRecorder::Record, this); }
    ~LogRecorder() { SceneLog::SetSink(nullptr, nullptr); }
    static void Record(void* self, const char* line)
    {
        static_cast<LogRecorder*>(self)->lines.emplace_back(line);
    }
};

TEST(SequenceSkipper, ASkipGoesToTheLastRegistrationAndDropsItOnly)
{
    LogRecorder log;
    Entities::ManagerSequenceSkipper skipper;
    skipper.Initialize();
    skipper.ForceSequenceSkip(); // nothing runs: nothing is sent
    EXPECT_TRUE(log.lines.empty());

    // The list keeps duplicates and registration order: 7, 9, 9 count as three, and removing the
    // unknown 42 changes nothing.
    skipper.RegisterSkippable(7);
    skipper.RegisterSkippable(9);
    skipper.RegisterSkippable(9);
    skipper.UnregisterSkippable(42); // never registered
    EXPECT_EQ(skipper.GetSkippableCount(), 3u);

    // The message goes to the last entry, 9, and one copy of it is dropped, which leaves {7, 9}.
    // The sender 4294967295 is a u32 with all bits set.
    skipper.ForceSequenceSkip();
    EXPECT_EQ(skipper.m_RegisteredSkippables, (std::vector<u32>{7, 9}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"skipper entity 9 message 29 sender 4294967295"}));

    // This removes the remaining 9, so the next skip reaches 7 and empties the list, adding the
    // second log line.
    skipper.UnregisterSkippable(9);
    skipper.ForceSequenceSkip();
    EXPECT_TRUE(skipper.m_RegisteredSkippables.empty());
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(SequenceSkipper, RegistrationsStopAtTheCapWithOneLine)
{
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kEntities);
    // A lambda without captures converts to a plain function pointer, so the vector has to travel
    // through the void* argument.
    Trace::SetSink([](Trace::Channel, const char* text, void* to)
                   { static_cast<std::vector<std::string>*>(to)->emplace_back(text); },
                   &lines);
    Entities::ManagerSequenceSkipper skipper;
    skipper.Initialize();
    // Ids 0 to 1028 are offered. 0 to 1023 fit and the last five are refused, but only the first
    // refusal, 1024, is traced.
    for (u32 i = 0; i < Entities::ManagerSequenceSkipper::kMaxRegistrations + 5; ++i)
        skipper.RegisterSkippable(i);
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(skipper.GetSkippableCount(), Entities::ManagerSequenceSkipper::kMaxRegistrations);
    EXPECT_EQ(lines, (std::vector<std::string>{"skipper: 1024 sequences registered, entity 1024 refused"}));
    // Without a game nothing asks for a skip, and the prompt follows the list.
    EXPECT_FALSE(skipper.CheckToSkip());
    // The flag changes in SimUpdate: a full list turns it on, and after Initialize has emptied the
    // list it takes another update to turn it off.
    static_cast<void>(skipper.SimUpdate(cTime(0u)));
    EXPECT_TRUE(skipper.m_SkipDialogVisible);
    skipper.Initialize();
    static_cast<void>(skipper.SimUpdate(cTime(0u)));
    EXPECT_FALSE(skipper.m_SkipDialogVisible);
}

struct HostCameo : ::testing::Test
{
    StateTest::Game game{0};
    Entities::ManagerMrTenzCameo cameo;
    std::unique_ptr<TenuraProfileManager> profiles = std::make_unique<TenuraProfileManager>();
    bool savedTutorial = Tenura::GetSingleton()->IsTutorialEnabled();

    HostCameo()
    {
        cameo.Initialize();
        game.Player(0).m_ePlayerType = Tenz::ePT_Human;
        game.Player(1).m_ePlayerType = Tenz::ePT_AI;
    }
    // The destructor body runs before the members are destroyed, so the profile manager still
    // exists when the saved setting is written back.
    ~HostCameo() override { Tenura::GetSingleton()->SetTutorialEnabled(savedTutorial); }
};

TEST_F(HostCameo, TheTutorialAppliesWhileAPersonIsTheCurrentPlayer)
{
    Tenura::GetSingleton()->SetTutorialEnabled(true);
    EXPECT_FALSE(cameo.GetMrTenzTutorialMode(0)); // no live game
    cameo.Bind(&game.state);

    // quirk kept: the current player is answered for, whoever is asked about.
    game.state.m_CurrentPlayer = 0;
    // Seat 0 is the human, so asking about the AI in seat 1 still gives true.
    EXPECT_TRUE(cameo.GetMrTenzTutorialMode(1));
    game.state.m_CurrentPlayer = 1;
    EXPECT_FALSE(cameo.GetMrTenzTutorialMode(0));
    game.state.m_CurrentPlayer = 9; // no such seat
    EXPECT_FALSE(cameo.GetMrTenzTutorialMode(0));

    // Switching it off is the profile's setting, for everyone.
    game.state.m_CurrentPlayer = 0;
    // Seat 3 is named, yet the shared setting goes off. With the human current again, the final
    // false can come only from that setting.
    cameo.SetMrTenzTutorialMode(3, false);
    EXPECT_FALSE(Tenura::GetSingleton()->IsTutorialEnabled());
    EXPECT_FALSE(cameo.IsTutorialEnabled());
    EXPECT_FALSE(cameo.GetMrTenzTutorialMode(0));
}

} // namespace

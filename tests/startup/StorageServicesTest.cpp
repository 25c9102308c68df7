// The program's answers to the save storage's questions where no popup
// screen can show them: on the pass after a question, its second button, or
// its first where the second leaves the game; a button's text, even an empty
// one, never decides whether the question is answered.
#include "startup/StorageServices.h"

#include <string>

#include <gtest/gtest.h>

#include "game/TQGameSceneMessageBox.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"
#include "tests/startup/StorageGameInUse.h"

namespace
{

TEST(StorageServices, AnUnseenQuestionGetsTheButtonThatStaysInTheGame)
{
    QXS::StartUp::InstallStorageServices();
    StorageTasks::IStorageGame* host = StorageTasks::GetStorageGame();
    ASSERT_NE(host, nullptr);
    const struct
    {
        const char16_t* button0;
        const char16_t* button1;
        int leaving;
        long answer;
    } cases[] = {
        {u"Continue without saving", u"Return to menu", 1, 0},
        {u"Continue without loading", u"Delete", -1, 1},
        {u"No", u"Yes", 0, 1},
        {u"", u"", -1, 1}, // a disc table with empty texts still gets an answer
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        long answered = -1;
        host->DisplayPopup(u"Question", c.button0, c.button1, c.leaving,
                           Callback1<long>([](void* context, long result)
                                           { *static_cast<long*>(context) = result; },
                                           &answered));
        EXPECT_EQ(answered, -1) << "not inside the call";
        QXS::StartUp::AnswerStorageQuestion();
        EXPECT_EQ(answered, c.answer);
        answered = -1;
        QXS::StartUp::AnswerStorageQuestion();
        EXPECT_EQ(answered, -1) << "answered once";
    }
    host->ClearPopup();
    StorageTasks::SetStorageGame(nullptr);
}

// Each popup has its line, the same text twice as well; a popup shown again
// on a later pass while nobody has answered it is the same popup.
TEST(StorageServices, EveryPopupIsOnTheLogOnce)
{
    QXS::StartUp::InstallStorageServices();
    StorageTasks::IStorageGame* host = StorageTasks::GetStorageGame();
    ASSERT_NE(host, nullptr);
    const Callback1<long> ignore([](void*, long) {}, nullptr);
    testing::internal::CaptureStderr();
    host->DisplayPopup(u"VMC", u"VMC", u"VMC", -1, ignore);
    host->DisplayPopup(u"VMC", u"VMC", u"VMC", -1, ignore); // the next pass, not answered yet
    QXS::StartUp::AnswerStorageQuestion();
    host->DisplayPopup(u"VMC", u"VMC", u"VMC", 1, ignore); // another question
    QXS::StartUp::AnswerStorageQuestion();
    host->DisplayPopup(u"VMC", nullptr, nullptr, -1, ignore); // a notice, shown on two passes
    host->DisplayPopup(u"VMC", nullptr, nullptr, -1, ignore);
    const std::string log = testing::internal::GetCapturedStderr();
    host->ClearPopup();
    // The notice paused the message box; a press lets it go for the next test.
    Tenz::gTQGameSceneMessageBox.OnButtonPress(0);
    StorageTasks::SetStorageGame(nullptr);
    EXPECT_EQ(log, "storage: system popup \"VMC\" (2 buttons)\n"
                   "storage: no popup screen asks \"VMC\": answered \"VMC\"\n"
                   "storage: system popup \"VMC\" (2 buttons)\n"
                   "storage: no popup screen asks \"VMC\": answered \"VMC\"\n"
                   "storage: system popup \"VMC\" (0 buttons)\n");
}

// A popup's text from the disc stays on its one line: a line break or another
// control character prints as '?'.
TEST(StorageServices, APopupsLineHoldsNoControlCharacters)
{
    QXS::StartUp::InstallStorageServices();
    StorageTasks::IStorageGame* host = StorageTasks::GetStorageGame();
    ASSERT_NE(host, nullptr);
    const Callback1<long> ignore([](void*, long) {}, nullptr);
    testing::internal::CaptureStderr();
    host->DisplayPopup(u"Saved\ngame\x1b[2J", u"OK\r", u"No", -1, ignore);
    QXS::StartUp::AnswerStorageQuestion();
    const std::string log = testing::internal::GetCapturedStderr();
    host->ClearPopup();
    StorageTasks::SetStorageGame(nullptr);
    EXPECT_EQ(log, "storage: system popup \"Saved?game?[2J\" (2 buttons)\n"
                   "storage: no popup screen asks \"Saved?game?[2J\": answered \"No\"\n");
}

// The start's storage steps stop while the library waits for an answer that
// no popup is up to give: the tasks go on with the game's ticks.
TEST(StorageServices, TheStartStopsWhileTheLibraryWaitsForAnAnswerNoPopupAsks)
{
    QXS::StartUp::InstallStorageServices();
    NStorage::VrelmcGame game;
    const StartUpTest::StorageGameInUse storage(game);
    (void)StorageTasks::TaskHandler::GetSingleton()->Init();
    ASSERT_TRUE(StorageTasks::gEventHandler.RunCommandString("Storage.Bootup"));
    // Without the library's interface the check never ends.
    EXPECT_TRUE(QXS::StartUp::StepStorageStart());
    EXPECT_TRUE(QXS::StartUp::StepStorageStart());
    game.m_TRCMessages.m_bWaitingForResponse = true;
    EXPECT_FALSE(QXS::StartUp::StepStorageStart());
    game.m_TRCMessages.m_bWaitingForResponse = false;
    (void)StorageTasks::TaskHandler::GetSingleton()->Init();
    StorageTasks::SetStorageGame(nullptr);
}

} // namespace

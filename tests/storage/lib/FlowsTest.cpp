// The guideline flows as message sequences: each row a script of replies, the
// messages the flow posts (kind, guideline id, options, text through the table
// "%1 %2 %3 %4", done result and status) and the flash folder afterwards.
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/CoreFixture.h"
#include "tests/storage/lib/FlowDriver.h"

namespace
{

using namespace Vrelmc;
using Lines = std::vector<std::string>;

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// One line per message: "61 [43] text", "done 4 0 0" (kind, result, status) ...
std::string Describe(const FlowDriver::Event& e)
{
    switch (e.msg)
    {
    case LMSG_TRC:
    {
        std::string line = std::to_string(e.id) + " [";
        for (std::size_t i = 0; i < e.options.size(); ++i)
            line += (i ? " " : "") + std::to_string(e.options[i]);
        return line + "] " + Utf8(e.text);
    }
    case LMSG_FILE_INFO:
        return "file " + e.file;
    case LMSG_IS_IT_YOUR_FILE:
        return "yours? " + e.file;
    case LMSG_OPEN_FILE_DONE:
        return "opened";
    case LMSG_READ_READY:
        return "read ready";
    case LMSG_READ_DONE:
        return "read";
    case LMSG_WRITE_READY:
        return "write ready";
    case LMSG_WRITE_DONE:
        return "written";
    case LMSG_CHECK_DATA_INTEGRITY:
        return "check";
    default:
        return "done " + std::to_string(e.msg) + " " + std::to_string(e.result) + " " +
               std::to_string(e.status);
    }
}

// The flash calls of a kind in the call log.
int LoggedCalls(const char* call)
{
    int calls = 0;
    for (const std::string& line : NANDTestCallLog())
        calls += line.rfind(call, 0) == 0;
    return calls;
}

Lines Describe(const std::vector<FlowDriver::Event>& events)
{
    Lines lines;
    for (const FlowDriver::Event& e : events)
        lines.push_back(Describe(e));
    return lines;
}

struct Flows : ::testing::Test
{
    Flows() : driver(f.core)
    {
        SetBannerFrames(8);
        f.flash.Put("banner.bin", std::vector<u8>(61600));
    }
    std::vector<u8> Container() const { return SaveFixture::Container(driver.header, driver.body); }
    void PutSave() { f.flash.Put("VORLAINE0", Container()); }
    // The interface learns the file's length first; then arm sets any knob.
    Lines Load(void (*arm)() = nullptr)
    {
        const FileInfo info = driver.SaveInfo();
        driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
        if (arm != nullptr)
            arm();
        f.core->TrcLoadFile(CardID{}, info);
        return Describe(driver.Run());
    }
    Lines Save(SaveTaskType type = SAVETASK_SAVE, u32 blocks = 0, u32 files = 0)
    {
        const FileInfo info = driver.SaveInfo();
        f.core->TrcSaveFile(CardID{}, info, type, blocks, files);
        return Describe(driver.Run());
    }
    Lines StartGame(u32 blocks, u32 files)
    {
        StartGameInfo info;
        info.fileInfo.fileName = const_cast<char*>("*");
        info.fileInfo.fileTypeName = u"Type";
        info.fileInfo.deleteScreen = u"Data";
        info.totalBlocksNeeded = blocks;
        info.totalFilesNeeded = files;
        f.core->TrcStartGame(info);
        return Describe(driver.Run());
    }
    void Replies(std::initializer_list<UserMessage> replies) { driver.replies.assign(replies); }

    CoreFixture f;
    FlowDriver driver;
};

const UserMessage O1 = UMSG_OPTION1;
const UserMessage O2 = UMSG_OPTION2;

// ---- Start of game, presence, information --------------------------------

TEST_F(Flows, StartGameWithEverythingFittingAsksOnlyAboutTheFiles)
{
    f.flash.Put("VORLAINE0", std::vector<u8>(32768));
    f.flash.Put("VORLAINE1", std::vector<u8>(32768));
    driver.yourFile = {UMSG_YES, UMSG_YES};
    EXPECT_EQ(StartGame(4, 2), (Lines{"yours? VORLAINE0", "yours? VORLAINE1", "done 1 0 0"}));
    EXPECT_FALSE(REVDriver::mMounted);
}

TEST_F(Flows, StartGameShortOfHomeBlocksSaysHowManyToFree)
{
    NANDQuotas q;
    q.homeBlocks = 10;
    NANDTestSetQuotas(q);
    Replies({O1});
    NANDTestSetCallLog(true);
    const Lines lines = StartGame(20, 1);
    EXPECT_EQ(lines, (Lines{"10 [50] Type Data 3 blocks", "done 1 2 10"}));
}

TEST_F(Flows, StartGameShortOfSystemBlocksCanGoToTheMenu)
{
    NANDTestSetCheckBits(NAND_CHECK_SYSTEM_BLOCKS);
    Replies({O2});
    EXPECT_EQ(StartGame(8, 1), (Lines{"22 [50 42] 1 block %3 %4", "done 1 4 8"}));
}

TEST_F(Flows, StartGameUnmountsBeforeItAsks)
{
    NANDTestSetCheckBits(NAND_CHECK_HOME_FILES);
    const StartGameInfo info = []
    {
        StartGameInfo i;
        i.fileInfo.fileName = const_cast<char*>("*");
        i.fileInfo.fileTypeName = u"Type";
        i.fileInfo.deleteScreen = u"Data";
        i.totalBlocksNeeded = 1;
        i.totalFilesNeeded = 1;
        return i;
    }();
    f.core->TrcStartGame(info);
    Message message;
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.info.trc.mMsgId, u32{LC_BOOTUP_HOMEINODE_SINGLE_FILE_TYPE});
    EXPECT_EQ(Wide(message.info.trc.mMsg), u"Type Data %3 %4");
    // quirk: the start-of-game flow has unmounted by the time it shows a shortage.
    EXPECT_FALSE(REVDriver::mMounted);
    f.core->SendMessage(O1, 0);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 1 2 11"}));
}

TEST_F(Flows, StartGameGivesUpAfterThreeStartsOverOfAFailingQuery)
{
    setenv("TENURA_FLASH_FAULT", "damaged", 1);
    ::testing::internal::CaptureStderr();
    f.flash.Restart();
    ::testing::internal::GetCapturedStderr();
    NANDTestSetCallLog(true);
    EXPECT_EQ(StartGame(4, 1), (Lines{"done 1 1 26"}));
    EXPECT_EQ(LoggedCalls("NANDGetAvailableArea"), 4) << "the first query and three starts over";
    unsetenv("TENURA_FLASH_FAULT");
}

TEST_F(Flows, StartGameStartsOverAfterAFailedPlatformCheck)
{
    // The platform's space answer failing is a failed reading, as a failing
    // free-space query is: the flow starts over and then has its answer.
    NANDTestFailCall(NANDCall::Check, 1, NAND_RESULT_HOST);
    NANDTestSetCallLog(true);
    EXPECT_EQ(StartGame(4, 1), (Lines{"done 1 0 0"}));
    EXPECT_EQ(LoggedCalls("NANDCheck"), 2) << "the failed answer and the one after the start over";
}

// The flash always mounts, so the mount's answer is rewritten between passes:
// a mount that asks again, or finds the storage changed, every time. The flow
// starts over three times, then fails as storage that keeps failing does.
TEST_F(Flows, StartGameGivesUpAfterThreeStartsOverOfAMountThatKeepsAskingAgain)
{
    static TaskResult s_Result;
    static CardStatus s_Status;
    static int s_Mounts;
    const struct
    {
        TaskResult result;
        CardStatus status;
    } rows[] = {{RESULT_FAILED, STATUS_CARD_CHANGED}, {RESULT_RETRY, STATUS_OK}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.result);
        s_Result = row.result;
        s_Status = row.status;
        s_Mounts = 0;
        driver.frame = [](u64)
        {
            TaskTrcMount& mount = REVInterface::mTaskTrcMount;
            const TaskTrcStartGame& flow = REVInterface::mTaskTrcStartGame;
            if (flow.mState == TS_MOUNT && flow.mSubstate == TS_CHECK_MOUNT_RESULT &&
                mount.mState == TS_DONE && mount.mTaskResult == RESULT_SUCCESS)
            {
                mount.mTaskResult = s_Result;
                mount.mCardStatus = s_Status;
                ++s_Mounts;
            }
        };
        NANDTestSetCallLog(true);
        EXPECT_EQ(StartGame(4, 1), (Lines{"done 1 1 26"}));
        EXPECT_EQ(s_Mounts, 4) << "the first mount and three starts over";
        EXPECT_EQ(LoggedCalls("NANDGetAvailableArea"), 0) << "no space check without a mount";
    }
}

// The starts over the flow makes by itself are counted from the player's last
// retry: three changed mounts use them up, a damaged one asks the player, and
// after the retry three more changed mounts still start over before a mount
// that holds.
TEST_F(Flows, StartGameCountsItsStartsOverAgainAfterThePlayersRetry)
{
    struct Answer
    {
        TaskResult result;
        CardStatus status;
    };
    static const Answer s_Script[] = {
        {RESULT_FAILED, STATUS_CARD_CHANGED}, {RESULT_FAILED, STATUS_CARD_CHANGED},
        {RESULT_FAILED, STATUS_CARD_CHANGED}, {RESULT_FAILED, STATUS_CARD_DAMAGED},
        {RESULT_FAILED, STATUS_CARD_CHANGED}, {RESULT_FAILED, STATUS_CARD_CHANGED},
        {RESULT_FAILED, STATUS_CARD_CHANGED}};
    static std::size_t s_Mounts;
    s_Mounts = 0;
    driver.frame = [](u64)
    {
        TaskTrcMount& mount = REVInterface::mTaskTrcMount;
        const TaskTrcStartGame& flow = REVInterface::mTaskTrcStartGame;
        if (flow.mState == TS_MOUNT && flow.mSubstate == TS_CHECK_MOUNT_RESULT && mount.mState == TS_DONE &&
            mount.mTaskResult == RESULT_SUCCESS && s_Mounts < std::size(s_Script))
        {
            mount.mTaskResult = s_Script[s_Mounts].result;
            mount.mCardStatus = s_Script[s_Mounts].status;
            ++s_Mounts;
        }
    };
    Replies({O1}); // retry
    EXPECT_EQ(StartGame(4, 1), (Lines{"49 [44 50] %1 %2 %3 %4", "done 1 0 0"}))
        << "the damaged storage's question, then a mount that holds";
    EXPECT_EQ(s_Mounts, std::size(s_Script));
}

TEST_F(Flows, PresenceAndInformation)
{
    f.core->TrcCardExists(CardID{});
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 2 0 0"}));
    EXPECT_FALSE(REVDriver::mMounted);

    f.core->TrcGetCardInfo(CardID{});
    std::vector<FlowDriver::Event> events = driver.Run();
    EXPECT_EQ(Describe(events), (Lines{"done 3 0 0"}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].freeBlocks, 8192 - 4);
    EXPECT_EQ(events[0].freeFiles, 4096 - 1);

    NANDTestFailCall(NANDCall::GetAvailableArea, 1, NAND_RESULT_CORRUPT);
    f.core->TrcGetCardInfo(CardID{});
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 3 0 0"})) << "the status message's status";
}

// ---- Load -------------------------------------------------------------------

TEST_F(Flows, LoadOfAGoodFile)
{
    PutSave();
    Replies({O1});
    EXPECT_EQ(Load(), (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "opened", "read ready", "read",
                             "read", "read", "check", "done 4 0 0"}));
    EXPECT_TRUE(driver.dataGood);
    EXPECT_EQ(driver.loadedBody, driver.body);
    EXPECT_EQ(driver.loadedHeader, driver.header);
}

TEST_F(Flows, LoadOfAMissingFile)
{
    Replies({O1, O1});
    EXPECT_EQ(Load(), (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "46 [44 52] Type Content %3 %4",
                             "done 4 3 12"}));

    // Without a type name the first argument is the one character U+0008.
    FileInfo info = driver.SaveInfo();
    info.fileTypeName = nullptr;
    Replies({O1, O2});
    f.core->TrcLoadFile(CardID{}, info);
    const std::vector<FlowDriver::Event> events = driver.Run();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].text, u"\u0008 Content %3 %4");
    EXPECT_EQ(Describe(events[3]), "done 4 2 12");
}

TEST_F(Flows, LoadOfACorruptFileOffersItsDeleteAndKeepsItInTheTrash)
{
    std::vector<u8> file = Container();
    file[20000] ^= 1;
    f.flash.Put("VORLAINE0", file);
    Replies({O1, O2, O2});
    driver.expireDelays = false;
    driver.elapsedPerPass = 100;
    EXPECT_EQ(Load(), (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "opened", "read ready", "read",
                             "read", "read", "check", "29 [52 47] %1 %2 %3 %4", "48 [52 47] %1 %2 %3 %4",
                             "37 [] %1 %2 %3 %4", "done 4 1 21"}));
    EXPECT_FALSE(driver.dataGood);
    EXPECT_FALSE(f.flash.Has("VORLAINE0"));
    EXPECT_EQ(f.flash.Get(".trash/VORLAINE0.1"), file) << "the deleted save waits in the trash";
    EXPECT_FALSE(f.flash.Has("banner.bin")) << "the banner went with the last save";
}

TEST_F(Flows, LoadWhoseDeleteFailsOnDamagedStorage)
{
    std::vector<u8> file = Container();
    file[100] ^= 1;
    f.flash.Put("VORLAINE0", file);
    NANDTestFailCall(NANDCall::Delete, 1, NAND_RESULT_CORRUPT);
    Replies({O1, O2, O2, O1});
    const Lines lines = Load();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"49 [44 52] %1 %2 %3 %4", "done 4 3 4"}));
    EXPECT_TRUE(f.flash.Has("VORLAINE0"));
}

TEST_F(Flows, LoadWaitsThroughARepliesItDoesNotOffer)
{
    std::vector<u8> file = Container();
    file[100] ^= 1;
    f.flash.Put("VORLAINE0", file);
    Replies({O1, UMSG_OK});
    driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
    f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
    const Lines first = Describe(driver.Run(200));
    EXPECT_EQ(first.back(), "29 [52 47] %1 %2 %3 %4");
    // quirk: UMSG_OK is no answer to "continue or delete": the flow waits.
    EXPECT_TRUE(f.core->IsBusy());
    f.core->SendMessage(O1, 0);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 4 2 16"}));
}

TEST_F(Flows, ALoadWhoseReadFailsShowsDamagedStorageNotCorruptData)
{
    PutSave();
    NANDTestFailCall(NANDCall::Read, 2, NAND_RESULT_HOST); // the second sector
    Replies({O1, O2});
    EXPECT_EQ(Load(), (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "opened", "read ready", "read",
                             "read", "read", "49 [44 52] %1 %2 %3 %4", "done 4 2 26"}));
    EXPECT_TRUE(f.flash.Has("VORLAINE0"));
}

TEST_F(Flows, ALoadWhoseOpenFailsOnTheDriverOffersARetry)
{
    PutSave();
    Replies({O1, O1});
    EXPECT_EQ(Load([] { NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_HOST); }),
              (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "49 [44 52] %1 %2 %3 %4", "done 4 3 26"}));
    Replies({O1, O1});
    EXPECT_EQ(Load([] { NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_DATA); }),
              (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "29 [52 47] %1 %2 %3 %4", "done 4 2 16"}))
        << "a file the flash calls corrupt: the corrupt path";
}

// A file shorter than the driver's 8-byte prefix cannot be a save: the load
// shows corrupt data and offers its delete; the player going on keeps it.
TEST_F(Flows, ALoadOfAFileShorterThanItsPrefixShowsCorruptData)
{
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{7}})
    {
        SCOPED_TRACE(length);
        std::vector<u8> file = Container();
        file.resize(length);
        f.flash.Put("VORLAINE0", file);
        Replies({O1, O1});
        EXPECT_EQ(Load(), (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "29 [52 47] %1 %2 %3 %4",
                                 "done 4 2 16"}));
        EXPECT_EQ(f.flash.Get("VORLAINE0"), file);
    }
}

// A file whose length the flash cannot give is a storage fault, not a short
// file: the load shows damaged storage with its retry and the save stays.
TEST_F(Flows, ALoadWhoseLengthQueryFailsShowsDamagedStorageAndKeepsTheFile)
{
    static const struct
    {
        s32 fault;
        const char* done;
    } rows[] = {{NAND_RESULT_HOST, "done 4 3 26"}, {NAND_RESULT_NO_STORAGE, "done 4 3 1"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.fault);
        static s32 armed;
        armed = row.fault;
        PutSave();
        Replies({O1, O1});
        EXPECT_EQ(Load([] { NANDTestFailCall(NANDCall::GetLength, 1, armed); }),
                  (Lines{"61 [43] %1 %2 %3 %4", "62 [] %1 %2 %3 %4", "49 [44 52] %1 %2 %3 %4", row.done}));
        EXPECT_EQ(f.flash.Get("VORLAINE0"), Container());
    }
}

// ---- Save check and save ---------------------------------------------------

TEST_F(Flows, ANewSave)
{
    Replies({O1});
    EXPECT_EQ(Save(), (Lines{"26 [43] %1 %2 %3 %4", "27 [] %1 %2 %3 %4", "opened", "write ready", "written",
                             "written", "written", "done 6 0 0"}));
    EXPECT_EQ(f.flash.Get("VORLAINE0"), Container());
}

TEST_F(Flows, AnExistingFileIsOverwrittenOnlyWithAYes)
{
    const std::vector<u8> old =
        SaveFixture::Container(SaveFixture::Pattern(56, 5), SaveFixture::Pattern(24576, 6));
    f.flash.Put("VORLAINE0", old);
    Replies({O1});
    EXPECT_EQ(Save(), (Lines{"25 [41 40] Title Type Content %4", "done 6 2 0"}));
    EXPECT_EQ(f.flash.Get("VORLAINE0"), old);
    Replies({O2, UMSG_YES});
    const Lines lines = Save();
    EXPECT_EQ(lines.front(), "25 [41 40] Title Type Content %4");
    EXPECT_EQ(lines.back(), "done 6 0 0");
    EXPECT_EQ(f.flash.Get("VORLAINE0"), Container());
    EXPECT_EQ(f.flash.Get(".backup/VORLAINE0"), old);
}

TEST_F(Flows, TheSaveCheckOfAnExistingFile)
{
    PutSave();
    Replies({O2});
    EXPECT_EQ(Save(SAVETASK_CHECK, 2, 1), (Lines{"24 [41 40] %1 %2 %3 %4", "done 5 0 0"}));
}

TEST_F(Flows, ShortOfHomeBlocksBothFlowsSayHowMany)
{
    NANDQuotas q;
    q.homeBlocks = 10;
    NANDTestSetQuotas(q);
    // quirk: the check shows the caller's need, the save the check's shortfall.
    Replies({O1});
    EXPECT_EQ(Save(SAVETASK_CHECK, 20, 1), (Lines{"20 [50] Type Data 3 blocks", "done 5 0 10"}));
    driver.body.assign(16384 * 20 - 100, 7);
    Replies({O1});
    EXPECT_EQ(Save(), (Lines{"20 [50] Type Data 3 blocks", "done 6 2 10"}));
}

TEST_F(Flows, ShortOfSystemBlocksTheSaveGoesToTheMenuAndTheCheckAsksFirst)
{
    NANDTestSetCheckBits(NAND_CHECK_SYSTEM_BLOCKS);
    Replies({O2});
    EXPECT_EQ(Save(), (Lines{"22 [50 42] 1 block %3 %4", "done 6 4 8"}));
    Replies({O2, O2});
    EXPECT_EQ(Save(SAVETASK_CHECK, 2, 1),
              (Lines{"22 [50 42] 1 block %3 %4", "34 [41 40] %1 %2 %3 %4", "done 5 4 8"}));
    Replies({O2, O1});
    EXPECT_EQ(Save(SAVETASK_CHECK, 2, 1).back(), "done 5 2 8");
}

TEST_F(Flows, ASaveWithAFailedPlatformCheckStartsOver)
{
    // As after a failing free-space query: no shortage; the flow starts over
    // and then saves.
    NANDTestFailCall(NANDCall::Check, 1, NAND_RESULT_HOST);
    EXPECT_EQ(Save(SAVETASK_CHECK, 2, 1), (Lines{"done 5 0 0"}));
    NANDTestFailCall(NANDCall::Check, 1, NAND_RESULT_HOST);
    Replies({O1});
    NANDTestSetCallLog(true);
    EXPECT_EQ(Save(), (Lines{"26 [43] %1 %2 %3 %4", "27 [] %1 %2 %3 %4", "opened", "write ready", "written",
                             "written", "written", "done 6 0 0"}));
    EXPECT_EQ(LoggedCalls("NANDCheck"), 2) << "the failed answer and the one after the start over";
    EXPECT_EQ(f.flash.Get("VORLAINE0"), Container());
}

// Storage that cannot be read at all: both flows start over three times, then
// fail, instead of asking the game for a retry that would repeat them for ever.
TEST_F(Flows, ASaveOnStorageThatCannotBeReadGivesUpAfterThreeStartsOver)
{
    setenv("TENURA_FLASH_FAULT", "damaged", 1);
    ::testing::internal::CaptureStderr();
    f.flash.Restart();
    ::testing::internal::GetCapturedStderr();
    for (const SaveTaskType type : {SAVETASK_SAVE, SAVETASK_CHECK})
    {
        NANDTestSetCallLog(true);
        EXPECT_EQ(Save(type, 2, 1), (Lines{type == SAVETASK_SAVE ? "done 6 1 26" : "done 5 1 26"}));
        EXPECT_EQ(LoggedCalls("NANDGetAvailableArea"), 4) << "the first query and three starts over";
        EXPECT_FALSE(REVDriver::mMounted);
    }
    unsetenv("TENURA_FLASH_FAULT");
}

TEST_F(Flows, ACloseFailingOnDamagedStorage)
{
    NANDDelete("banner.bin"); // nothing listed, so the commit is the first close
    NANDTestFailCall(NANDCall::Close, 1, NAND_RESULT_CORRUPT);
    Replies({O1, O1});
    const Lines lines = Save();
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"49 [50] %1 %2 %3 %4", "done 6 2 4"}));
    EXPECT_FALSE(f.flash.Has("VORLAINE0"));
}

// A close that fails is no save, whichever way its message is answered: a
// storage taken out ends through the remount check, a reply the message did
// not offer ends at once, and neither reports the save made.
TEST_F(Flows, AFailedCloseIsNeverASuccessWhateverTheAnswer)
{
    struct Row
    {
        s32 close;
        UserMessage answer;
        const char* failure;
        const char* done;
    } rows[] = {
        {NAND_RESULT_NO_STORAGE, O2, "28 [50] %1 %2 %3 %4", "done 6 5 2"},
        {NAND_RESULT_NO_STORAGE, O1, "28 [50] %1 %2 %3 %4", "done 6 2 2"},
        {NAND_RESULT_CORRUPT, UMSG_OK, "49 [50] %1 %2 %3 %4", "done 6 5 4"},
        {NAND_RESULT_HOST, UMSG_OPTION3, "28 [50] %1 %2 %3 %4", "done 6 5 26"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.done);
        NANDDelete("VORLAINE0");
        NANDDelete("banner.bin"); // nothing listed, so the commit is the first close
        NANDTestFailCall(NANDCall::Close, 1, row.close);
        Replies({O1, row.answer});
        const Lines lines = Save();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], row.failure);
        EXPECT_EQ(lines.back(), row.done);
        EXPECT_FALSE(f.flash.Has("VORLAINE0"));
    }
}

TEST_F(Flows, ADescriptionWithoutATypeName)
{
    PutSave();
    FileInfo info = driver.SaveInfo();
    info.fileTypeName = nullptr;
    Replies({O1});
    f.core->TrcSaveFile(CardID{}, info, SAVETASK_SAVE, 0, 0);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"25 [41 40] Title \b Content %4", "done 6 2 0"}));
    NANDQuotas q;
    q.homeBlocks = 1;
    NANDTestSetQuotas(q);
    Replies({O1});
    f.core->TrcSaveFile(CardID{}, info, SAVETASK_CHECK, 20, 1);
    EXPECT_EQ(Describe(driver.Run()).front(), "20 [50] Content Data 3 blocks") << "named by its content";
}

TEST_F(Flows, AFailedWriteIsAFailedSaveAndTheOldOneStays)
{
    const std::vector<u8> old =
        SaveFixture::Container(SaveFixture::Pattern(56, 5), SaveFixture::Pattern(24576, 6));
    for (const auto& [code, line] : {std::pair{NAND_RESULT_CORRUPT, std::string("49 [50] %1 %2 %3 %4")},
                                     std::pair{NAND_RESULT_HOST, std::string("28 [50] %1 %2 %3 %4")}})
    {
        f.flash.Put("VORLAINE0", old);
        NANDTestFailCall(NANDCall::Write, 1, code);
        Replies({O2, O1, O1});
        const Lines lines = Save();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], line);
        EXPECT_EQ(lines.back(), code == NAND_RESULT_CORRUPT ? "done 6 2 4" : "done 6 2 26");
        EXPECT_EQ(f.flash.Get("VORLAINE0"), old);
    }
}

// ---- Delete and list -----------------------------------------------------

TEST_F(Flows, DeleteConfirmedDeclinedAndVanished)
{
    PutSave();
    FileInfo info = driver.SaveInfo();
    Replies({O1});
    f.core->TrcDeleteFile(CardID{}, info);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"48 [53 47] %1 %2 %3 %4", "done 7 2 0"}));
    EXPECT_TRUE(f.flash.Has("VORLAINE0"));

    Replies({O2});
    f.core->TrcDeleteFile(CardID{}, info);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"48 [53 47] %1 %2 %3 %4", "37 [] %1 %2 %3 %4", "done 7 0 0"}));
    EXPECT_FALSE(f.flash.Has("VORLAINE0"));
    EXPECT_TRUE(f.flash.Has(".trash/VORLAINE0.1"));

    for (const UserMessage reply : {O1, UMSG_OK})
    {
        Replies({O2, reply});
        f.core->TrcDeleteFile(CardID{}, info);
        EXPECT_EQ(Describe(driver.Run()), (Lines{"48 [53 47] %1 %2 %3 %4", "37 [] %1 %2 %3 %4",
                                                 "38 [44 53] %1 %2 %3 %4", "done 7 3 12"}));
    }
}

// The task thread takes the next step at once only after a pass that moved the
// flow on without a word for the game; a flow waiting on a reply must not ask
// for more passes (the thread would spin instead of sleeping).
TEST_F(Flows, APassAsksForTheNextOnlyWhenTheFlowMovedOnSilently)
{
    PutSave();
    EXPECT_FALSE(REVInterface::RunOnePass()) << "no task";
    f.core->TrcDeleteFile(CardID{}, driver.SaveInfo());
    Message* question = nullptr;
    for (int pass = 0; pass < 50 && question == nullptr; ++pass)
    {
        const bool more = REVInterface::RunOnePass();
        question = f.core->GetMessage(0);
        EXPECT_FALSE(more && question != nullptr) << "a pass that posted asked for more";
        if (question != nullptr && question->mMsg != LMSG_TRC)
        {
            REVInterface::ReleaseMessage();
            question = nullptr;
        }
    }
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->info.trc.mMsgId, 48);
    EXPECT_FALSE(REVInterface::RunOnePass()) << "the question is in hand";
    REVInterface::ReleaseMessage();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(REVInterface::RunOnePass()) << "waiting on the reply";
    EXPECT_EQ(f.core->GetMessage(0), nullptr);
    f.core->SendMessage(UMSG_OPTION1, 0);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 7 2 0"}));
}

TEST_F(Flows, ListOverTwoFilesAndOverNone)
{
    FileInfo pattern;
    pattern.fileName = const_cast<char*>("VORLAINE*");
    f.core->TrcListFiles(CardID{}, pattern, LISTTASK_DEFAULT);
    // quirk: a list that finds nothing is a success with STATUS_FILE_NOT_FOUND.
    EXPECT_EQ(Describe(driver.Run()), (Lines{"done 8 0 12"}));
    f.flash.Put("VORLAINE1", std::vector<u8>(32768));
    f.flash.Put("VORLAINE0", std::vector<u8>(32768));
    f.core->TrcListFiles(CardID{}, pattern, LISTTASK_DEFAULT);
    EXPECT_EQ(Describe(driver.Run()), (Lines{"file VORLAINE0", "file VORLAINE1", "done 8 0 0"}));
}

// ---- Storage that cannot be read --------------------------------------------

// The storage failing at one of the listing's readings (the count of names,
// then the names) or at the platform's space answer, with an I/O error (what
// the stand-in answers for every call once the power is cut), another host
// failure or the storage taken out: every scan and every flow
// that meets it ends with the storage's failure, never as "no file" or as a
// shortage. The space check ends as it does when its free-space reading fails:
// a retry, on which its flows start over, or the storage gone.
TEST_F(Flows, AStorageFailureAtAListingOrASpaceReadingIsReportedAsSuch)
{
    struct Row
    {
        const char* what;
        NANDCall call;
        u32 nth;
        s32 fault;
        ICardResult driver;
        const char* scan; // the find task's and the list's result and status
    } rows[] = {
        {"an I/O error at the count", NANDCall::ReadDir, 1, NAND_RESULT_CORRUPT, CR_DAMAGED, "1 4"},
        {"an I/O error at the names", NANDCall::ReadDir, 2, NAND_RESULT_CORRUPT, CR_DAMAGED, "1 4"},
        {"a host failure at the names", NANDCall::ReadDir, 2, NAND_RESULT_HOST, CR_ERROR, "1 26"},
        {"storage out at the count", NANDCall::ReadDir, 1, NAND_RESULT_NO_STORAGE, CR_NOCARD, "1 1"},
        {"an I/O error at the space answer", NANDCall::Check, 1, NAND_RESULT_CORRUPT, CR_ERROR, nullptr},
        {"storage out at the space answer", NANDCall::Check, 1, NAND_RESULT_NO_STORAGE, CR_NOCARD, nullptr},
    };
    const std::vector<u8> old = Container();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const bool listing = row.call == NANDCall::ReadDir;
        // The listing's rows read over a save (two names with the banner);
        // the space answer is asked only for a new one.
        if (listing)
            f.flash.Put("VORLAINE0", old);
        else
            NANDDelete("VORLAINE0");

        REVDriver& d = *REVInterface::Driver();
        if (listing)
        {
            FindInfoStruct found;
            NANDTestFailCall(row.call, row.nth, row.fault);
            EXPECT_EQ(d.FindFirst(CardID{}, &found), row.driver);
            for (const LibMessage scan : {LMSG_FIND_FILE_DONE, LMSG_TRC_LISTFILES_DONE})
            {
                NANDTestFailCall(row.call, row.nth, row.fault);
                FileInfo pattern;
                pattern.fileName = const_cast<char*>("*");
                if (scan == LMSG_FIND_FILE_DONE)
                    f.core->FindFile(CardID{}, nullptr, "*");
                else
                    f.core->TrcListFiles(CardID{}, pattern, LISTTASK_DEFAULT);
                EXPECT_EQ(Describe(driver.Run()), (Lines{"done " + std::to_string(scan) + " " + row.scan}));
            }
        }
        else
        {
            bool enough[4] = {false, false, false, false};
            ICardResult failure = CR_SUCCESS;
            NANDTestFailCall(row.call, row.nth, row.fault);
            EXPECT_FALSE(d.IsSufficientSpace(2, 1, &enough[0], &enough[1], &enough[2], &enough[3], &failure));
            EXPECT_EQ(failure, row.driver);
            EXPECT_TRUE(enough[0] && enough[1] && enough[2] && enough[3]) << "no limit is marked short";
            EXPECT_TRUE(d.IsSufficientSpace(2, 1, &enough[0], &enough[1], &enough[2], &enough[3], &failure));
            EXPECT_EQ(failure, CR_SUCCESS);
        }

        // The save starts over, and the player is asked before the save the
        // listing could not show is replaced; without the storage it ends.
        const bool gone = row.driver == CR_NOCARD;
        Replies({O2, O1});
        NANDTestFailCall(row.call, row.nth, row.fault);
        const Lines saved = Save();
        if (gone)
        {
            EXPECT_EQ(saved, (Lines{"done 6 1 1"}));
            EXPECT_EQ(f.flash.Has("VORLAINE0"), listing);
        }
        else
        {
            EXPECT_EQ(saved.front(), listing ? "25 [41 40] Title Type Content %4" : "26 [43] %1 %2 %3 %4");
            EXPECT_EQ(saved.back(), "done 6 0 0");
        }
        driver.replies.clear();
        if (!listing)
            NANDDelete("VORLAINE0");

        // The start of a game starts over after a failed reading (and then
        // asks about the file); without the storage it ends.
        NANDTestFailCall(row.call, row.nth, row.fault);
        Lines started{gone ? "done 1 1 1" : "done 1 0 0"};
        if (listing && !gone)
            started.insert(started.begin(), "yours? VORLAINE0");
        EXPECT_EQ(StartGame(4, 1), started);
    }
}

#ifndef NDEBUG
TEST(FlowsDeathTest, NoOtherScanStartsWhileAListRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreFixture f;
            f.flash.Put("VORLAINE0", std::vector<u8>(16384));
            f.flash.Put("VORLAINE1", std::vector<u8>(16384));
            FileInfo pattern;
            pattern.fileName = const_cast<char*>("*");
            f.core->TrcListFiles(CardID{}, pattern, LISTTASK_DEFAULT);
            Message message;
            while (f.Next(message) && message.mMsg != LMSG_FILE_INFO)
            {
            }
            f.core->FindFile(CardID{}, nullptr, "*");
            f.Drain();
        },
        "a scan started while a list flow's scan runs");
}
#endif

} // namespace

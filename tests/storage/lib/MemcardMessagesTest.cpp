/*
 * Checks how the library's terms become the game's: task results, card statuses, the decision
 * whether a message is shown or answered unseen, and the cutting of a path down to a file name.
 * The conversions are called directly, with no driver, card or shared state, so the tests do not
 * depend on their order. The expectations are largely tables, and a changed mapping means a
 * changed row.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "storage/lib/cmn/MemcardMessages.h"
#include "storage/lib/rev/REVTask.h"

namespace
{

namespace G = VrelmcIface;
namespace L = Vrelmc;

TEST(MemcardMessages, ResultsAndStatusesInTheGamesTerms)
{
    // The two enums agree number for number from RESULT_SUCCESS to RESULT_MENU_SCREEN, so the
    // expected value is a plain cast. A result inserted into one enum alone would shift the others
    // and fail here.
    for (int r = L::RESULT_SUCCESS; r <= L::RESULT_MENU_SCREEN; ++r)
        EXPECT_EQ(G::TranslateTaskResult(static_cast<L::TaskResult>(r)), static_cast<G::TaskResult>(r));
    EXPECT_EQ(G::TranslateTaskResult(L::RESULT_UNKNOWN), G::RESULT_UNKNOWN);
    EXPECT_EQ(G::TranslateTaskResult(static_cast<L::TaskResult>(-1)), G::RESULT_UNKNOWN);

    // Several library statuses share one game status, so the conversion cannot be reversed: a
    // missing file, entry or directory becomes STATUS_ENTRY_NOT_FOUND, and a range error counts as
    // a corrupted entry. The value 99 checks that an unexpected number falls to STATUS_UNKNOWN.
    const std::pair<L::CardStatus, G::CardStatus> rows[] = {
        {L::STATUS_OK, G::STATUS_OK},
        {L::STATUS_NO_CARD, G::STATUS_NO_CARD},
        {L::STATUS_CARD_CHANGED, G::STATUS_CARD_CHANGED},
        {L::STATUS_CARD_UNFORMATTED, G::STATUS_CARD_UNFORMATTED},
        {L::STATUS_CARD_DAMAGED, G::STATUS_CARD_DAMAGED},
        {L::STATUS_WRONG_DEVICE, G::STATUS_WRONG_DEVICE},
        {L::STATUS_CARD_FULL, G::STATUS_UNKNOWN}, // quirk
        {L::STATUS_ACCESS_DENIED, G::STATUS_WRONG_DEVICE},
        {L::STATUS_INSUFFICIENT_SYS_BLOCK, G::STATUS_INSUFFICIENT_SYS_BLOCK},
        {L::STATUS_INSUFFICIENT_SYS_FILE, G::STATUS_INSUFFICIENT_SYS_FILE},
        {L::STATUS_INSUFFICIENT_HOME_BLOCK, G::STATUS_INSUFFICIENT_HOME_BLOCK},
        {L::STATUS_INSUFFICIENT_HOME_FILE, G::STATUS_INSUFFICIENT_HOME_FILE},
        {L::STATUS_FILE_NOT_FOUND, G::STATUS_ENTRY_NOT_FOUND},
        {L::STATUS_ENTRY_NOT_FOUND, G::STATUS_ENTRY_NOT_FOUND},
        {L::STATUS_ENTRY_ALREADY_EXISTS, G::STATUS_CARD_ERROR},
        {L::STATUS_FILE_NOT_OPENED, G::STATUS_CARD_ERROR},
        {L::STATUS_FILE_CORRUPTED, G::STATUS_ENTRY_CORRUPTED},
        {L::STATUS_DIRECTORY_NOT_FOUND, G::STATUS_ENTRY_NOT_FOUND},
        {L::STATUS_DIRECTORY_NOT_EMPTY, G::STATUS_CARD_ERROR},
        {L::STATUS_TOO_MANY_OPENED_FILES, G::STATUS_CARD_ERROR},
        {L::STATUS_CANNOTMOUNT, G::STATUS_CANNOTMOUNT},
        {L::STATUS_FILE_DELETED, G::STATUS_ENTRY_DELETED},
        {L::STATUS_RANGE_ERROR, G::STATUS_ENTRY_CORRUPTED},
        {L::STATUS_CARD_REMOVED, G::STATUS_CARD_REMOVED},
        {L::STATUS_INACCESSIBLE_CARD, G::STATUS_CARD_ERROR},
        {L::STATUS_EXIT_TO_CARD_MANAGER, G::STATUS_EXIT_TO_CARD_MANAGER},
        {L::STATUS_FAILED, G::STATUS_CARD_ERROR},
        {L::STATUS_UNKNOWN, G::STATUS_UNKNOWN},
        {static_cast<L::CardStatus>(99), G::STATUS_UNKNOWN},
    };
    for (const auto& [library, game] : rows)
        EXPECT_EQ(G::TranslateCardStatus(library), game) << library;
}

TEST(MemcardMessages, HiddenClassesAreAnsweredUnseen)
{
    // The first five fields are HiddenReply's inputs, the last two its expected outcome. A bit in
    // hidden or filtered silences a class of messages, and the same bit in forced brings it back:
    // LC_SAVE_WARNING with hidden 0x200 is answered UMSG_EXPIRE_DELAY, but with forced 0x200 as
    // well it is shown. LC_SAVE_SYSBLOCK and id 31 stay shown even with hidden 0xffffffff.
    struct Row
    {
        int id;
        u32 hidden;
        u32 forced;
        bool autosave;
        u32 filtered;
        bool unseen;
        L::UserMessage reply;
    } rows[] = {
        {L::LC_SAVE_WARNING, 0, 0, false, 0, false, L::UMSG_NONE},
        {L::LC_SAVE_WARNING, 0x200, 0, false, 0, true, L::UMSG_EXPIRE_DELAY},
        {L::LC_SAVE_WARNING, 0x200, 0x200, false, 0, false, L::UMSG_NONE},
        {L::LC_LOAD_WARNING, 0x2000, 0, false, 0, true, L::UMSG_EXPIRE_DELAY},
        {L::LC_DELETE_WARNING, 0, 0, false, 0x20000, true, L::UMSG_EXPIRE_DELAY},
        {L::LC_DAMAGED_NAND, 0x4, 0, false, 0, true, L::UMSG_OPTION2},
        {L::LC_SAVE_ERROR, 0x800, 0, false, 0, true, L::UMSG_OPTION2},
        {L::LC_LOAD_READY, 0x1000, 0, false, 0, true, L::UMSG_OPTION1},
        {L::LC_FILE_CORRUPT, 0x8000, 0, false, 0, true, L::UMSG_OPTION2},
        {L::LC_LOAD_ERROR, 0x8000, 0, false, 0, true, L::UMSG_OPTION2},
        {L::LC_DELETE_CONFIRM, 0x10000, 0, false, 0, true, L::UMSG_OPTION2},
        {L::LC_DELETE_FAILED, 0x80000, 0, false, 0, true, L::UMSG_OPTION2},
        // quirk: with autosave on the save's questions are answered unseen:
        // "yes" to the overwrite (safe: every write is a transaction).
        {L::LC_SAVE_OVERWRITE_CONFIRM, 0, 0, true, 0, true, L::UMSG_OPTION2},
        {L::LC_FILE_EXISTS_OK_TO_PROCEED, 0, 0, true, 0, true, L::UMSG_OPTION2},
        {L::LC_SAVE_READY, 0, 0, true, 0, true, L::UMSG_OPTION1},
        {L::LC_SAVE_READY, 0, 0x100, true, 0, false, L::UMSG_NONE},
        {L::LC_SAVE_OVERWRITE_CONFIRM, 0, 0, false, 0, false, L::UMSG_NONE},
        // quirk: the exit-to-menu confirmation is answered "menu", never shown.
        {L::LC_CONFIRM_EXIT_MENU, 0, 0xffffffff, false, 0, true, L::UMSG_OPTION2},
        {L::LC_SAVE_SYSBLOCK, 0xffffffff, 0, true, 0xffffffff, false, L::UMSG_NONE},
        {31, 0xffffffff, 0, false, 0, false, L::UMSG_NONE},
    };
    for (const Row& row : rows)
    {
        // Starting from UMSG_NONE lets the row of a shown message also catch a reply that was
        // written although the call returned false.
        L::UserMessage reply = L::UMSG_NONE;
        EXPECT_EQ(G::HiddenReply(row.id, row.hidden, row.forced, row.autosave, row.filtered, &reply),
                  row.unseen)
            << row.id << " hidden " << row.hidden;
        EXPECT_EQ(reply, row.reply) << row.id;
    }
}

TEST(MemcardMessages, APathEndsInANameOfAtMostTwelveCharacters)
{
    const std::pair<std::string, std::string> rows[] = {
        {"saves\\VORLAINE0", "VORLAINE0"},
        {"a/b\\c/VORLAINE0", "VORLAINE0"},
        {"VORLAINE0", "VORLAINE0"},
        {"\\VORLAINE0", "\\VORLAINE0"}, // a separator at the start is not one
        {"dir\\averyveryverylongname", "averyveryver"},
        {std::string(200, 'x') + "\\VORLAINE0", "VORLAINE0"},
        {std::string(200, 'y'), std::string(12, 'y')},
        {"dir\\", ""},
        {"", ""},
    };
    for (const auto& [path, name] : rows)
    {
        char out[13];
        // Filling with '#' leaves no zero byte by chance, so the terminator has to come from
        // SplitPath. Thirteen bytes hold twelve characters and that terminator, as for
        // "averyveryver".
        std::memset(out, '#', sizeof(out));
        G::SplitPath(path.c_str(), out);
        EXPECT_EQ(std::string(out), name) << path;
    }
    char out[13] = "unchanged";
    // A null path is accepted input and gives an empty name, replacing what the buffer held.
    G::SplitPath(nullptr, out);
    EXPECT_EQ(std::string(out), "");
}

} // namespace

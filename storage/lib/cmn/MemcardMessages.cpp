/*
 * Turns the library core's answers into what the game sees, with functions that keep no state
 * between calls. Results and statuses go through one translator each. For a guideline message,
 * HiddenReply merges the hide masks, takes the forced bits out and asks GuidelineClassOf for the
 * class bit to test and the reply to give in the player's place. Apart from these, SplitPath cuts
 * a file name out of a path into a fixed buffer.
 */
#include "storage/lib/cmn/MemcardMessages.h"

#include <cstring>

#include "storage/lib/rev/REVTask.h"

namespace VrelmcIface
{

TaskResult TranslateTaskResult(Vrelmc::TaskResult result)
{
    // Both enums number these five results 0 to 4 alike, which makes the cast valid; a negative
    // value or one above 4 falls through.
    if (result >= Vrelmc::RESULT_SUCCESS && result <= Vrelmc::RESULT_MENU_SCREEN)
    {
        return static_cast<TaskResult>(result);
    }
    return RESULT_UNKNOWN;
}

CardStatus TranslateCardStatus(Vrelmc::CardStatus status)
{
    // A cast would be wrong: 3 is an unformatted card in the core but a removed card for the game.
    // Several core statuses share one answer, so the mapping cannot be reversed.
    switch (status)
    {
    case Vrelmc::STATUS_OK:
        return VrelmcIface::STATUS_OK;
    case Vrelmc::STATUS_NO_CARD:
        return VrelmcIface::STATUS_NO_CARD;
    case Vrelmc::STATUS_CARD_CHANGED:
        return VrelmcIface::STATUS_CARD_CHANGED;
    case Vrelmc::STATUS_CARD_UNFORMATTED:
        return VrelmcIface::STATUS_CARD_UNFORMATTED;
    case Vrelmc::STATUS_CARD_DAMAGED:
        return VrelmcIface::STATUS_CARD_DAMAGED;
    case Vrelmc::STATUS_WRONG_DEVICE:
    case Vrelmc::STATUS_ACCESS_DENIED:
        return VrelmcIface::STATUS_WRONG_DEVICE;
    case Vrelmc::STATUS_INSUFFICIENT_SYS_BLOCK:
        return VrelmcIface::STATUS_INSUFFICIENT_SYS_BLOCK;
    case Vrelmc::STATUS_INSUFFICIENT_SYS_FILE:
        return VrelmcIface::STATUS_INSUFFICIENT_SYS_FILE;
    case Vrelmc::STATUS_INSUFFICIENT_HOME_BLOCK:
        return VrelmcIface::STATUS_INSUFFICIENT_HOME_BLOCK;
    case Vrelmc::STATUS_INSUFFICIENT_HOME_FILE:
        return VrelmcIface::STATUS_INSUFFICIENT_HOME_FILE;
    case Vrelmc::STATUS_FILE_NOT_FOUND:
    case Vrelmc::STATUS_ENTRY_NOT_FOUND:
    case Vrelmc::STATUS_DIRECTORY_NOT_FOUND:
        return VrelmcIface::STATUS_ENTRY_NOT_FOUND;
    case Vrelmc::STATUS_ENTRY_ALREADY_EXISTS:
    case Vrelmc::STATUS_FILE_NOT_OPENED:
    case Vrelmc::STATUS_DIRECTORY_NOT_EMPTY:
    case Vrelmc::STATUS_TOO_MANY_OPENED_FILES:
    case Vrelmc::STATUS_INACCESSIBLE_CARD:
    case Vrelmc::STATUS_FAILED:
        return VrelmcIface::STATUS_CARD_ERROR;
    case Vrelmc::STATUS_FILE_CORRUPTED:
    case Vrelmc::STATUS_RANGE_ERROR:
        return VrelmcIface::STATUS_ENTRY_CORRUPTED;
    case Vrelmc::STATUS_CANNOTMOUNT:
        return VrelmcIface::STATUS_CANNOTMOUNT;
    case Vrelmc::STATUS_FILE_DELETED:
        return VrelmcIface::STATUS_ENTRY_DELETED;
    case Vrelmc::STATUS_CARD_REMOVED:
        return VrelmcIface::STATUS_CARD_REMOVED;
    case Vrelmc::STATUS_EXIT_TO_CARD_MANAGER:
        return VrelmcIface::STATUS_EXIT_TO_CARD_MANAGER;
    default:
        // quirk: a full storage (STATUS_CARD_FULL) reaches the game as unknown.
        return VrelmcIface::STATUS_UNKNOWN;
    }
}

GuidelineClass GuidelineClassOf(int messageId)
{
    using namespace Vrelmc;
    // An id without a case gets class 0, which no mask can hide.
    switch (messageId)
    {
    case LC_DAMAGED_NAND:
        return {0x4, UMSG_OPTION2};
    case LC_FILE_EXISTS_OK_TO_PROCEED:
    case LC_SAVE_OVERWRITE_CONFIRM:
        return {kClassSaveQuestions, UMSG_OPTION2};
    case LC_SAVE_READY:
        return {kClassSaveQuestions, UMSG_OPTION1};
    case LC_SAVE_WARNING:
        return {0x200, UMSG_EXPIRE_DELAY};
    case LC_SAVE_ERROR:
        return {0x800, UMSG_OPTION2};
    case LC_LOAD_READY:
        return {0x1000, UMSG_OPTION1};
    case LC_LOAD_WARNING:
        return {0x2000, UMSG_EXPIRE_DELAY};
    case LC_FILE_CORRUPT:
    case LC_LOAD_ERROR:
        return {0x8000, UMSG_OPTION2};
    case LC_DELETE_CONFIRM:
        return {0x10000, UMSG_OPTION2};
    case LC_DELETE_WARNING:
        return {0x20000, UMSG_EXPIRE_DELAY};
    case LC_DELETE_FAILED:
        return {0x80000, UMSG_OPTION2};
    case LC_CONFIRM_EXIT_MENU:
        return {0, UMSG_OPTION2};
    default:
        return {};
    }
}

bool HiddenReply(int messageId, u32 hiddenMask, u32 forcedMask, bool autosave, u32 filtered,
                 Vrelmc::UserMessage* reply)
{
    u32 hidden = hiddenMask | (autosave ? kClassSaveQuestions : 0) | filtered;
    // Forcing wins over all three sources. With hiddenMask 0x800, autosave on and filtered 0x200,
    // hidden is 0xB00; forcing 0x100 leaves 0xA00, so the overwrite question is shown again.
    if (forcedMask != 0)
    {
        hidden &= ~forcedMask;
    }
    const GuidelineClass kind = GuidelineClassOf(messageId);
    // quirk: the exit-to-menu confirmation is never shown; it is answered
    // "menu" at once.
    const bool unseen = messageId == Vrelmc::LC_CONFIRM_EXIT_MENU || (kind.mClassBit & hidden) != 0;
    // A message that will be shown leaves *reply untouched.
    if (unseen && reply != nullptr)
    {
        *reply = kind.mReply;
    }
    return unseen;
}

void SplitPath(const char* path, char (&name)[13])
{
    name[0] = 0;
    if (path == nullptr)
    {
        return;
    }
    // The whole path is searched in place: no work copy, so no length of path
    // overflows anything.
    const char* start = path;
    // Starting at the second character keeps a leading separator: "/save" stays "/save", while
    // "/a/save" gives "save". An empty path starts at its terminator, so nothing past it is read.
    // A path ending in a separator gives an empty name.
    for (const char* p = path + (path[0] != 0 ? 1 : 0); *p != 0; ++p)
    {
        if (*p == '\\' || *p == '/')
        {
            start = p + 1;
        }
    }
    std::size_t length = std::strlen(start);
    // The array reference makes sizeof 13, which leaves room for the terminator after 12
    // characters.
    length = length < sizeof(name) - 1 ? length : sizeof(name) - 1;
    std::memcpy(name, start, length);
    name[length] = 0;
}

} // namespace VrelmcIface

// What the game-facing interface makes of the library's answers: the library's
// results and statuses in the game's terms, the classes of guideline messages
// the game may hide or force, and the reply a hidden message gets at once.
#pragma once

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/cmn/VrelmcTypes.h"

namespace VrelmcIface
{

// RESULT_SUCCESS to RESULT_MENU_SCREEN keep their value, anything else is
// RESULT_UNKNOWN.
[[nodiscard]] TaskResult TranslateTaskResult(Vrelmc::TaskResult result);
// The game's status of a library status; one it does not know is
// STATUS_UNKNOWN.
[[nodiscard]] CardStatus TranslateCardStatus(Vrelmc::CardStatus status);

// A guideline message's class bit (0: none) and the reply it gets when hidden.
struct GuidelineClass
{
    u32 mClassBit = 0;
    Vrelmc::UserMessage mReply = Vrelmc::UMSG_NONE;
};
[[nodiscard]] GuidelineClass GuidelineClassOf(int messageId);

// Message class bits the interface itself adds.
inline constexpr u32 kClassSaveQuestions = 0x100; // hidden while autosave is on

// Whether the message is answered unseen, and with what: its class bit is in
// hidden (the game's mask, the save questions while autosave is on, the task
// manager's filter; the forced bits taken out), or it is the exit-to-menu
// confirmation, which is never shown.
[[nodiscard]] bool HiddenReply(int messageId, u32 hiddenMask, u32 forcedMask, bool autosave, u32 filtered,
                               Vrelmc::UserMessage* reply);

// The file name at the end of a path: at most 12 characters after the last
// '\' or '/' past the first character (the path's start when there is none).
void SplitPath(const char* path, char (&name)[13]);

} // namespace VrelmcIface

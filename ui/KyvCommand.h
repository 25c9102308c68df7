// The movies' named commands: a movie issues a command name with one argument
// text through the runtime's command hook (KyvCallbackCommand), and the
// command manager runs the command of that name that takes as many argument
// words as the text holds (words are runs of characters other than the
// space). A command that takes a negative count takes any number.
//
// Names are matched exactly (case counts) and hold at most 31 characters; a
// name and count registered once are refused the second time. A command name
// no command takes, or the wrong number of words, does nothing. The manager
// is made with the UI service and lives as long as the program. Main thread
// only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

using KyvCommandFunction = void* (*)(const char* args);

struct KyvCommand
{
    static constexpr u32 kNameSize = 32;

    char name[kNameSize];
    s32 argc; // argument words; negative: any number
    KyvCommandFunction func;
};

class KyvCommandManager final : public BasicSingleton<KyvCommandManager>
{
public:
    static constexpr u32 kReserved = 16;
    static constexpr u32 kWordSize = KyvCommand::kNameSize;

    KyvCommandManager();

    // False when the name is null, has kNameSize characters or more, or a
    // command already answers to it with this count, or func is null.
    bool AddCommand(const char* name, long argc, KyvCommandFunction func);
    // The first command of that exact name whose count equals argc or is
    // negative; -1 when none.
    [[nodiscard]] s32 FindCommandIndex(const char* name, long argc) const;
    [[nodiscard]] const KyvCommand* FindCommand(const char* name, long argc) const;
    // The result of the command that takes args' word count, null when none
    // does (a null args counts as no words).
    void* InvokeCommand(const char* name, const char* args) const;
    [[nodiscard]] u32 GetCommandCount() const { return static_cast<u32>(m_Commands.size()); }

    // The words of a text (runs of characters other than the space).
    [[nodiscard]] static u32 CountWords(const char* text);
    // The first three words of text into the buffers (kWordSize bytes each,
    // every one terminated, longer words cut); true when the text holds
    // exactly three words.
    static bool GetCommandParms(const char* text, char* w1, char* w2, char* w3);

private:
    std::vector<KyvCommand> m_Commands;
};

// The runtime's command hook: the manager's InvokeCommand, nothing without
// a manager.
void KyvCallbackCommand(const char* name, const char* args);

} // namespace Mirel::Kyv

/*
 * Keeps a list of named commands and runs the one that fits a name and the number of words in its
 * argument text. KyvCallbackCommand passes a movie's command to InvokeCommand, which counts the
 * words, takes the first fitting entry in order of registration and hands it the whole text. A
 * command that wants its words apart calls GetCommandParms on that text.
 */
#include "ui/KyvCommand.h"

#include <cstring>

namespace Mirel::Kyv
{

KyvCommandManager::KyvCommandManager() : BasicSingleton<KyvCommandManager>(this)
{
    m_Commands.reserve(kReserved);
}

bool KyvCommandManager::AddCommand(const char* name, long argc, KyvCommandFunction func)
{
    // The lookup doubles as the duplicate test. An entry with count -1 therefore blocks every
    // later entry of its name, while -1 can still follow a fixed count of 1, which then keeps
    // winning for one word.
    if (name == nullptr || func == nullptr || std::strlen(name) >= KyvCommand::kNameSize ||
        FindCommandIndex(name, argc) >= 0)
        return false;
    KyvCommand command{};
    std::memcpy(command.name, name, std::strlen(name) + 1);
    command.argc = static_cast<s32>(argc);
    command.func = func;
    m_Commands.push_back(command);
    return true;
}

s32 KyvCommandManager::FindCommandIndex(const char* name, long argc) const
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_Commands.size(); ++i)
    {
        const KyvCommand& command = m_Commands[i];
        if (std::strcmp(command.name, name) == 0 && (command.argc < 0 || command.argc == argc))
            return static_cast<s32>(i);
    }
    return -1;
}

const KyvCommand* KyvCommandManager::FindCommand(const char* name, long argc) const
{
    const s32 index = FindCommandIndex(name, argc);
    return index >= 0 ? &m_Commands[static_cast<size_t>(index)] : nullptr;
}

void* KyvCommandManager::InvokeCommand(const char* name, const char* args) const
{
    const KyvCommand* command = FindCommand(name, CountWords(args));
    return command != nullptr ? command->func(args != nullptr ? args : "") : nullptr;
}

u32 KyvCommandManager::CountWords(const char* text)
{
    u32 words = 0;
    if (text == nullptr)
        return 0;
    // The test for the first character comes before c[-1], so nothing ahead of the text is read.
    // "a  b" counts 2.
    for (const char* c = text; *c != 0; ++c)
        if (*c != ' ' && (c == text || c[-1] == ' '))
            ++words;
    return words;
}

bool KyvCommandManager::GetCommandParms(const char* text, char* w1, char* w2, char* w3)
{
    char* const words[] = {w1, w2, w3};
    for (char* word : words)
        word[0] = 0;
    if (text == nullptr)
        return false;
    u32 word = 0;
    u32 length = 0;
    bool inWord = false;
    // Stopping at word 3 keeps a fourth word from indexing past the three buffers.
    for (const char* c = text; *c != 0 && word < 3; ++c)
    {
        if (*c == ' ')
        {
            if (inWord)
            {
                ++word;
                length = 0;
                inWord = false;
            }
            continue;
        }
        inWord = true;
        // Leaves room for the terminator: 31 characters are stored, the rest of the word is
        // skipped.
        if (length + 1 < kWordSize)
        {
            words[word][length++] = *c;
            words[word][length] = 0;
        }
    }
    return CountWords(text) == 3;
}

void KyvCallbackCommand(const char* name, const char* args)
{
    if (const KyvCommandManager* manager = KyvCommandManager::GetSingleton())
        static_cast<void>(manager->InvokeCommand(name, args));
}

} // namespace Mirel::Kyv

// The movies' command texts over untrusted bytes: a name and an argument text
// from the input, dispatched to a command of every word count the text could
// have; each command splits its text into three words. Every word is
// terminated and short, the split agrees with the word count, and a command
// runs only when its count matches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "ui/KyvCommand.h"

namespace
{
using Mirel::Kyv::KyvCommandManager;

u32 s_Ran = 0;
long s_Expected = 0;

void* Split(const char* args)
{
    char w1[KyvCommandManager::kWordSize], w2[KyvCommandManager::kWordSize], w3[KyvCommandManager::kWordSize];
    std::memset(w1, 'x', sizeof w1);
    std::memset(w2, 'x', sizeof w2);
    std::memset(w3, 'x', sizeof w3);
    const bool three = KyvCommandManager::GetCommandParms(args, w1, w2, w3);
    FUZZ_CHECK(three == (KyvCommandManager::CountWords(args) == 3));
    for (const char* word : {w1, w2, w3})
    {
        FUZZ_CHECK(std::memchr(word, 0, KyvCommandManager::kWordSize) != nullptr);
        FUZZ_CHECK(std::strchr(word, ' ') == nullptr);
    }
    ++s_Ran;
    return &s_Ran;
}

template <long Count> void* Counted(const char* args)
{
    FUZZ_CHECK(s_Expected == Count);
    return Split(args);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static KyvCommandManager* s_Commands = []
    {
        auto* commands = new KyvCommandManager();
        FUZZ_CHECK(commands->AddCommand("a", 0, &Counted<0>));
        FUZZ_CHECK(commands->AddCommand("a", 1, &Counted<1>));
        FUZZ_CHECK(commands->AddCommand("a", 3, &Counted<3>));
        FUZZ_CHECK(commands->AddCommand("any", -1, &Split));
        return commands;
    }();
    // The first byte splits the input: name, then argument text.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t cut = size == 0 ? 0 : std::min<size_t>(static_cast<u8>(bytes[0]) % 8, size - 1);
    const std::string name = size == 0 ? "" : bytes.substr(1, cut);
    const std::string args = size == 0 ? "" : bytes.substr(1 + cut);
    const char* text = args.c_str(); // up to the first zero byte, as a movie's text
    s_Expected = static_cast<long>(KyvCommandManager::CountWords(text));
    const u32 before = s_Ran;
    void* answer = s_Commands->InvokeCommand(name.c_str(), text);
    const bool known =
        std::strcmp(name.c_str(), "any") == 0 ||
        (std::strcmp(name.c_str(), "a") == 0 && (s_Expected == 0 || s_Expected == 1 || s_Expected == 3));
    FUZZ_CHECK((answer != nullptr) == known);
    FUZZ_CHECK(s_Ran == before + (known ? 1u : 0u));
    static_cast<void>(Split(text));
    return 0;
}

// Bytes become action code in an assembled movie shell with a fixed constant
// table: the body of a DefineFunction and of a DefineFunction2 function, and
// the script of frames 1 and 2. A movie the validator accepts is loaded on
// level 0, runs its frames and is called by name, under small instruction
// budgets; after each step the stacks must be back at their base, and after
// the runtime stops the host must have every block back. An empty corpus
// folder is seeded with the interpreter tests' snippets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "tests/uiruntime/InterpreterSnippets.h"
#include "tests/uiruntime/ObjectSnippets.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvMovieValidator.h"

namespace
{

// Streams start with this instruction (five bytes), so the code after it has
// the same alignment in a seed and in the shell.
const char* kLead = "PushDWord 1592614637\n"; // b7 5e ed 5e ed
const char* kTail = "PushDWord 1592650192\n"; // b7 5e ed e9 d0

std::string Raw(const uint8_t* data, size_t size)
{
    if (size == 0)
        return "";
    std::string s = "Raw";
    char hex[4];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(hex, sizeof hex, " %02x", data[i]);
        s += hex;
    }
    return s + "\n";
}

KyvAsm::Movie Shell(const std::string& code)
{
    const std::string body = std::string(kLead) + code;
    const std::string defs =
        "DefineDictionary \"a\" \"b\" \"f\" \"g\" \"x\" \"length\" 0 1\n"
        "Push \"s\" 1 -1 2.5 0.0 true false undefined reg:1 reg:2 lookup:0 lookup:3 \"this\" 7\n"
        "DefineFunction \"f\" \"x\" \"y\" {\n" +
        body + "}\nDefineFunction2 \"g\" 6 21 1:\"a\" 0:\"b\" {\n" + body + "}\nEnd\n";
    KyvAsm::Movie m = ScriptHarness::FramesMovie({defs, body + "End\n", body + "End\n"});
    return m;
}

void CheckBase()
{
    if (gKyvActionInterpreter.stack.Depth() != 0 || gKyvActionInterpreter.thisStack.depth() != 0 ||
        gKyvActionInterpreter.withStack.depth() != 0 ||
        KyvScriptFunctionBase::snRegBlockCurrentFrameBase != 0 ||
        gKyvActionInterpreter.mpCurrentFunction != nullptr || gKyvActionInterpreter.mpThrownValue != nullptr)
        std::abort();
}

void Seed(const std::filesystem::path& dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec))
        return;
    int n = 0;
    std::vector<std::string> scripts;
    for (std::size_t t = 0; t < InterpreterSnippets::kAllTables.size(); ++t)
        for (std::size_t i = 0; i < InterpreterSnippets::kTableSizes[t]; ++i)
            scripts.push_back(InterpreterSnippets::kAllTables[t][i].script);
    for (const auto& s : ObjectSnippets::kCreation)
        scripts.push_back(std::string(ObjectSnippets::kClassC) + s.script);
    for (const auto& s : ObjectSnippets::kGlobals)
        scripts.push_back(s.script);
    for (const std::string& script : scripts)
    {
        const std::string text = std::string(kLead) + script + "\n" + kTail + "End\n";
        std::vector<u8> image, consts;
        if (!KyvAsm::WriteMovie(ScriptHarness::FramesMovie({text}), image, consts))
            continue;
        const u8 lead[5] = {0xb7, 0x5e, 0xed, 0x5e, 0xed}, tail[5] = {0xb7, 0x5e, 0xed, 0xe9, 0xd0};
        auto at = [&](const u8(&m)[5], std::size_t from) -> std::size_t
        {
            for (std::size_t k = from; k + 5 <= image.size(); ++k)
                if (std::equal(m, m + 5, image.begin() + static_cast<std::ptrdiff_t>(k)))
                    return k;
            return image.size();
        };
        const std::size_t a = at(lead, 0), b = at(tail, a);
        if (b >= image.size())
            continue;
        std::ofstream out(dir / ("snippet" + std::to_string(n++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data() + a + 5),
                  static_cast<std::streamsize>(b - a - 5));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (const char* folder = FuzzCorpusFolder(*argc, *argv))
        Seed(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // The shell is made and written once per input: the validator and the
    // load read the same image.
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(Shell(Raw(data, size)), image, consts))
        return 0;
    if (!KyvValidateMovie(image, consts).ok())
        return 0;
    if (!StartRuntime())
        std::abort();
    gKyvActionInterpreter.mnStepBudget = 20000;
    gKyvActionInterpreter.mnHostCallBudget = 20000;
    KyvUpdate(0, KyvAnimLevel_ALL);
    {
        ScriptHarness harness;
        if (!harness.LoadImage("fuzz", std::move(image), std::move(consts)))
            std::abort(); // validated, so it must attach
        CheckBase();
        ScriptHarness::Step({{0, 1}});
        CheckBase();
        ScriptHarness::Step({{0, 2}});
        CheckBase();
        char buf[kKyvCallFunctionResultSize];
        KyvCallFunction("f", buf, nullptr, 2, "a", "b");
        CheckBase();
        KyvCallFunction("g", buf, nullptr, 1, "a");
        CheckBase();
        KyvPartialGarbageCollection();
        KyvUpdate(0, KyvAnimLevel_ALL);
        CheckBase();
        KyvShutdown(1);
    }
    StopRuntime();
    if (RecordingHost::Get().LiveBlocks() != 0)
        std::abort(); // every block back
    return 0;
}

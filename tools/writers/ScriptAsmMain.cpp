// script-asm IN OUT: assembles the script text IN into the compiled stream OUT.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/ScriptAssembler.h"
#include "tools/writers/ToolFiles.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: script-asm IN OUT";
    // A status of 0 or more is an answer already given and becomes the exit code; a negative one
    // lets the run go on.
    if (const int status = ToolFiles::AnswerOptions(argc, argv, kUsage); status >= 0)
        return status;
    if (argc != 3)
    {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::string text;
    if (!ToolFiles::ReadText(argv[1], text))
    {
        std::fprintf(stderr, "script-asm: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<u8> bytes;
    std::string error;
    // The whole text is assembled in memory before OUT is written, so a script with a bad line
    // ends with exit code 1 and leaves OUT as it was.
    if (!Script::AssembleScript(text, bytes, &error))
    {
        std::fprintf(stderr, "script-asm: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!ToolFiles::WriteBytes(argv[2], bytes))
    {
        std::fprintf(stderr, "script-asm: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

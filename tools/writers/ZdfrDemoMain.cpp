// zdfr-demo NAME OUT: writes the demo level NAME as a model block to OUT, and
// each texture it names beside it as NAME.tga. zdfr-demo --list names them.
#include <cstdio>
#include <string>

#include "tools/writers/ToolFiles.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
// The usage line, with the demos' names.
std::string UsageText()
{
    std::string usage = "usage: zdfr-demo NAME OUT | zdfr-demo --list (NAME one of:";
    for (const std::string& n : ZdfrWriter::DemoNames())
    {
        usage += " " + n;
    }
    return usage + ")";
}

// The usage line, after what was wrong when there is something.
int Usage(const std::string& what = "")
{
    std::fprintf(stderr, "%s%s%s\n", what.c_str(), what.empty() ? "" : "; ", UsageText().c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (const int status = ToolFiles::AnswerOptions(argc, argv, UsageText(), {"--list"}); status >= 0)
    {
        return status;
    }
    if (argc == 2 && std::string(argv[1]) == "--list")
    {
        for (const std::string& n : ZdfrWriter::DemoNames())
        {
            std::printf("%s\n", n.c_str());
        }
        return 0;
    }
    if (argc != 3)
    {
        return Usage();
    }
    ZdfrWriter::Level model;
    if (!ZdfrWriter::Demo(argv[1], model))
    {
        return Usage(std::string("zdfr-demo: no demo level \"") + argv[1] + "\"");
    }
    const std::string out = argv[2];
    if (!ToolFiles::WriteBytes(out, ZdfrWriter::Write(model)))
    {
        std::fprintf(stderr, "zdfr-demo: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

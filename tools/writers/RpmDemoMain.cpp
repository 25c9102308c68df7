// rpm-demo NAME OUT: writes the demo model NAME as a model block to OUT, and
// each texture it names beside it as NAME.tga. rpm-demo --list names them.
#include <cstdio>
#include <string>

#include "tools/writers/RpmWriter.h"
#include "tools/writers/ToolFiles.h"

namespace
{
// The usage line, with the demos' names.
std::string UsageText()
{
    std::string usage = "usage: rpm-demo NAME OUT | rpm-demo --list (NAME one of:";
    for (const std::string& n : RpmWriter::DemoNames())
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
        for (const std::string& n : RpmWriter::DemoNames())
        {
            std::printf("%s\n", n.c_str());
        }
        return 0;
    }
    if (argc != 3)
    {
        return Usage();
    }
    RpmWriter::Model model;
    if (!RpmWriter::Demo(argv[1], model))
    {
        return Usage(std::string("rpm-demo: no demo model \"") + argv[1] + "\"");
    }
    const std::string out = argv[2];
    if (!ToolFiles::WriteBytes(out, RpmWriter::Write(model)))
    {
        std::fprintf(stderr, "rpm-demo: cannot write %s\n", out.c_str());
        return 1;
    }
    const size_t slash = out.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : out.substr(0, slash + 1);
    for (const auto& [name, targa] : RpmWriter::DemoTextures(model))
    {
        if (!ToolFiles::WriteBytes(folder + name + ".tga", targa))
        {
            std::fprintf(stderr, "rpm-demo: cannot write %s%s.tga\n", folder.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}

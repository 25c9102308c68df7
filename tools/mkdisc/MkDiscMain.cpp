// mkdisc SOURCE DISC: writes the sample disc from the source tables of the
// folder SOURCE into the folder DISC. Exit status 0 when written, 2 on bad
// arguments (an empty folder name among them: a script's unset variable would
// otherwise write the disc into the current folder), 1 when a source table
// cannot be read or the disc cannot be written (one line says which and why).
#include <cstdio>
#include <string>

#include "tools/mkdisc/SampleDisc.h"
#include "tools/writers/ToolFiles.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: mkdisc SOURCE-FOLDER DISC-FOLDER";
    if (const int status = ToolFiles::AnswerOptions(argc, argv, kUsage); status >= 0)
        return status;
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0')
    {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    MkDisc::Source source;
    std::vector<MkDisc::DiscFile> files;
    std::string error;
    if (!MkDisc::ReadSource(argv[1], source, error) || !MkDisc::BuildDisc(source, files, error) ||
        !MkDisc::WriteDisc(files, argv[2], error))
    {
        std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

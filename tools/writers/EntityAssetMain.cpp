// entity-asset IN OUT: writes the "Entity" image of the object text IN to OUT.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/EntityAssetWriter.h"
#include "tools/writers/ToolFiles.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: entity-asset IN OUT (IN: an object text, OUT: its Entity image)";
    // A negative status means no option was answered and the run goes on; zero or more is the exit
    // code to end with.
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
        std::fprintf(stderr, "entity-asset: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<u8> image;
    std::string error;
    // The whole image is built in memory before OUT is opened, so a text that does not parse
    // leaves an existing OUT as it was.
    if (!EntityAssetWriter::FromText(text, image, error))
    {
        std::fprintf(stderr, "entity-asset: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!ToolFiles::WriteBytes(argv[2], image))
    {
        std::fprintf(stderr, "entity-asset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

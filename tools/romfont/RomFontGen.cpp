// Makes the host console's boot-memory fonts from GNU Unifont's hex files at
// build time: writes a C++ source holding both images.
//
//   tenura-romfont-gen OUT.cpp UNIFONT.hex UNIFONT_JP.hex
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/OSFont.h"
#include "platform/os/OSFontRom.h"
#include "tools/writers/ToolFiles.h"

namespace
{

// Emits one array definition whose explicit length is image.size(), so the sizeof in the accessor
// that main writes later equals the image's byte count.
void WriteImage(std::FILE* out, const char* name, const std::vector<u8>& image)
{
    std::fprintf(out, "alignas(32) const u8 %s[%zu] = {\n", name, image.size());
    for (size_t i = 0; i < image.size(); ++i)
    {
        // Bytes go out in decimal, 24 to a row: the break follows i = 23, 47 and so on. The comma
        // after the last byte is legal in an initializer.
        std::fprintf(out, "%u,%s", image[i], (i % 24) == 23 ? "\n" : "");
    }
    std::fprintf(out, "\n};\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s OUT.cpp UNIFONT.hex UNIFONT_JP.hex\n", argv[0]);
        return 2;
    }
    std::string latin;
    std::string japanese;
    // Each path is paired with the string it fills, so one loop reads both files and stops at the
    // first failure.
    for (const auto& [path, text] : {std::pair{argv[2], &latin}, std::pair{argv[3], &japanese}})
    {
        if (!ToolFiles::ReadText(path, *text))
        {
            std::fprintf(stderr, "%s: cannot read %s (GNU Unifont: Debian package unifont)\n", argv[0], path);
            return 1;
        }
    }
    std::vector<u8> ansi;
    std::vector<u8> sjis;
    std::string error;
    // The SJIS build also takes the Latin text, and is skipped if the ANSI build fails, so error
    // holds the first problem.
    if (!OSFontRomBuild(OS_FONT_ENCODE_ANSI, latin, {}, &ansi, &error) ||
        !OSFontRomBuild(OS_FONT_ENCODE_SJIS, japanese, latin, &sjis, &error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    // Opening with "w" truncates, so this waits until both images exist; an earlier failure leaves
    // an existing output as it was.
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made at build time from GNU Unifont; not to be edited or committed.\n"
                      "#include \"platform/os/OSFontRom.h\"\n\nnamespace\n{\n");
    WriteImage(out, "kAnsi", ansi);
    WriteImage(out, "kSjis", sjis);
    // The names here must match those given to WriteImage. Any encoding but SJIS gets the ANSI
    // image.
    std::fprintf(out,
                 "} // namespace\n\n"
                 "OSFontRomImage OSFontRomBuiltIn(u16 encoding)\n{\n"
                 "    return encoding == OS_FONT_ENCODE_SJIS ? OSFontRomImage{kSjis, sizeof(kSjis)}\n"
                 "                                           : OSFontRomImage{kAnsi, sizeof(kAnsi)};\n}\n");
    // fclose flushes buffered text, so a write failing at that point still gives exit code 1.
    const bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}

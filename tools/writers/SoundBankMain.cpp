// sound-bank IN OUT: writes the sound bank of a bank text (and the package of
// its packaged sounds, when it names one, next to OUT).
#include <cstdio>
#include <string>

#include "tools/writers/SoundBankWriter.h"
#include "tools/writers/ToolFiles.h"

namespace
{
// Only '/' counts as a separator: "a/b.txt" gives "a", a bare "b.txt" gives ".", and "/b.txt"
// gives an empty string, to which the caller's "/" can still be added.
std::string Folder(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: sound-bank IN OUT";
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
        std::fprintf(stderr, "sound-bank: cannot read %s\n", argv[1]);
        return 1;
    }
    SoundBankWriter::BankSpec bank;
    std::string error;
    // Sound files named in the text are looked up from the folder of IN, not from the working
    // directory.
    if (!SoundBankWriter::ParseText(text, Folder(argv[1]), &bank, &error))
    {
        std::fprintf(stderr, "sound-bank: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!ToolFiles::WriteBytes(argv[2], SoundBankWriter::WriteBank(bank)))
    {
        std::fprintf(stderr, "sound-bank: cannot write %s\n", argv[2]);
        return 1;
    }
    // A bank text without a package line makes only OUT. The bank is already on disk here, so a
    // failed package write ends with code 1 but leaves the new bank behind.
    if (!bank.packageFile.empty())
    {
        const std::string path = Folder(argv[2]) + "/" + bank.packageFile;
        if (!ToolFiles::WriteBytes(path, SoundBankWriter::WritePackage(bank)))
        {
            std::fprintf(stderr, "sound-bank: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

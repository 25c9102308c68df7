// sound-bank IN OUT: writes the sound bank of a bank text (and the package of
// its packaged sounds, when it names one, next to OUT).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/writers/SoundBankWriter.h"

namespace
{
bool WriteFile(const std::string& path, const std::vector<u8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Folder(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sound-bank IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "sound-bank: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    SoundBankWriter::BankSpec bank;
    std::string error;
    if (!SoundBankWriter::ParseText(text.str(), Folder(argv[1]), &bank, &error))
    {
        std::fprintf(stderr, "sound-bank: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!WriteFile(argv[2], SoundBankWriter::WriteBank(bank)))
    {
        std::fprintf(stderr, "sound-bank: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!bank.packageFile.empty())
    {
        const std::string path = Folder(argv[2]) + "/" + bank.packageFile;
        if (!WriteFile(path, SoundBankWriter::WritePackage(bank)))
        {
            std::fprintf(stderr, "sound-bank: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

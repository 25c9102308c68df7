// zdfr-demo NAME OUT: writes the demo level NAME as a model block to OUT, and
// each texture it names beside it as NAME.tga. zdfr-demo --list names them.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/writers/ZdfrWriter.h"

namespace
{
bool WriteFile(const std::string& path, const std::vector<u8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Usage()
{
    std::fprintf(stderr, "usage: zdfr-demo NAME OUT | zdfr-demo --list (NAME one of:");
    for (const std::string& n : ZdfrWriter::DemoNames())
    {
        std::fprintf(stderr, " %s", n.c_str());
    }
    std::fprintf(stderr, ")\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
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
        std::fprintf(stderr, "zdfr-demo: no demo level \"%s\"\n", argv[1]);
        return Usage();
    }
    const std::string out = argv[2];
    if (!WriteFile(out, ZdfrWriter::Write(model)))
    {
        std::fprintf(stderr, "zdfr-demo: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

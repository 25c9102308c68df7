// entity-asset IN OUT: writes the "Entity" image of the object text IN to OUT.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/writers/EntityAssetWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: entity-asset IN OUT (IN: an object text, OUT: its Entity image)\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "entity-asset: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<u8> image;
    std::string error;
    if (!EntityAssetWriter::FromText(text, image, error))
    {
        std::fprintf(stderr, "entity-asset: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out)
    {
        std::fprintf(stderr, "entity-asset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

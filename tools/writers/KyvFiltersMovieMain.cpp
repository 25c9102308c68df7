// kyv-filters-movie OUT: writes the runtime's built-in filters movie, as a C++
// source of its two byte arrays, to OUT.
#include <cstdio>
#include <string>

#include "tools/writers/KyvFiltersMovie.h"
#include "tools/writers/ToolFiles.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: kyv-filters-movie OUT";
    if (const int status = ToolFiles::AnswerOptions(argc, argv, kUsage); status >= 0)
        return status;
    if (argc != 2)
    {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::vector<u8> image, consts;
    std::string error;
    if (!KyvAsm::WriteMovie(KyvAsm::FiltersMovie(), image, consts, &error))
    {
        std::fprintf(stderr, "kyv-filters-movie: %s\n", error.c_str());
        return 1;
    }
    if (!ToolFiles::WriteBytes(argv[1], KyvAsm::FiltersMovieSource(image, consts)))
    {
        std::fprintf(stderr, "kyv-filters-movie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// The source of the runtime's built-in filters movie: the classes of the
// kyvui.filters package and one effect class, defined by the init actions of
// eleven empty sprites, and a frame script declaring the movie's variables.
// KyvFiltersMovieData.cpp in the runtime holds its assembled bytes; a test
// assembles this source again and compares.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "tools/writers/KyvMovieAssembler.h"

namespace KyvAsm
{

Movie FiltersMovie();

// The two files as a C++ source defining g_arrFiltersKyvFile and
// g_arrFiltersConstFile.
std::string FiltersMovieSource(const std::vector<u8>& image, const std::vector<u8>& consts);

} // namespace KyvAsm

// The game's movies known by name: the attract movie and the legal notice, both
// with no separate audio, not localised and streamed from the disc.
// FMVDataInit adds them to PlayInfoMap, which start-up hands to the movie
// controller's name table (the table points into it, so it lives as long as the
// program).
#pragma once

#include "movies/MoviePlayerController.h"

namespace FE
{

extern const char* const gpMovieName_Attract;
extern const char* const gpMovieName_JxLegal;

extern KESTRA::FMV::FMVideoToArgsList PlayInfoMap;

void FMVDataInit();

} // namespace FE

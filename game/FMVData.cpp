/*
 * Appends an entry for each of the two named movies to PlayInfoMap; a second call would append
 * both again.
 */
#include "game/FMVData.h"

namespace FE
{

const char* const gpMovieName_Attract = "Attract";
const char* const gpMovieName_JxLegal = "JxBrand";

KESTRA::FMV::FMVideoToArgsList PlayInfoMap;

void FMVDataInit()
{
    KESTRA::FMV::SFMVideoToArgsMap movie;
    movie.m_pVideoFileName = gpMovieName_Attract;
    PlayInfoMap.push_back(movie);
    movie.m_pVideoFileName = gpMovieName_JxLegal;
    PlayInfoMap.push_back(movie);
}

} // namespace FE

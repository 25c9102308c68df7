/*
 * Keeps a fixed table of pointers to the movie entries given to Initialise and finds their default
 * arguments by exact name, while GetAsset does the like for movies held in memory. Both searches
 * are linear and answer null for a null or unknown name.
 */
#include "streaming/movies/MoviePlayerController.h"

#include <cstring>

namespace KESTRA::FMV
{
namespace
{
constexpr u32 kMaxKnownMovies = 32;
const SFMVideoToArgsMap* s_Known[kMaxKnownMovies] = {};
u32 s_KnownCount = 0;
} // namespace

bool Initialise(FMVideoToArgsList* list)
{
    if (list == nullptr)
    {
        return false;
    }
    for (const SFMVideoToArgsMap& entry : *list)
    {
        // The search also sees entries added earlier in this loop, so the first of two equal names
        // wins and a repeated call with the same list adds nothing.
        if (entry.m_pVideoFileName == nullptr || FindDefaultArgs(entry.m_pVideoFileName) != nullptr)
        {
            continue;
        }
        if (s_KnownCount < kMaxKnownMovies)
        {
            s_Known[s_KnownCount++] = &entry;
        }
    }
    return true;
}

const SFMVDefaultArgs* FindDefaultArgs(const char* movieName)
{
    if (movieName == nullptr)
    {
        return nullptr;
    }
    for (u32 i = 0; i < s_KnownCount; ++i)
    {
        if (std::strcmp(s_Known[i]->m_pVideoFileName, movieName) == 0)
        {
            return &s_Known[i]->m_DefaultArgs;
        }
    }
    return nullptr;
}

u32 GetKnownMovieCount()
{
    return s_KnownCount;
}

} // namespace KESTRA::FMV

namespace KESTRA
{

const FMVDataManager::FMVAsset* FMVDataManager::GetAsset(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const FMVAsset& asset : m_Asset)
    {
        if (asset.m_pAsset != nullptr && std::strncmp(asset.m_Name, name, sizeof(asset.m_Name)) == 0)
        {
            return &asset;
        }
    }
    return nullptr;
}

} // namespace KESTRA

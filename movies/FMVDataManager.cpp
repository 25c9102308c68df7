/*
 * Records movies loaded as streamed assets in a small fixed table. The global handler forwards
 * loads and unloads to the manager singleton, which stores only the pointer, size and short name
 * and never frees the data. A null data pointer marks a free record.
 */
#include "movies/FMVDataManager.h"

#include <cstring>

#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace KESTRA
{

cFMVAssetHandler gFMVAssetHandler;

FMVDataManager::FMVDataManager() : Singleton<FMVDataManager>(this)
{
    gPloskAssetManager.AssetHandlerAdd(&gFMVAssetHandler, "MEM");
}

FMVDataManager::~FMVDataManager()
{
    gPloskAssetManager.AssetHandlerRemove(&gFMVAssetHandler);
}

void FMVDataManager::AddAsset(void* data, u32 size, const char* fileName)
{
    for (FMVAsset& asset : m_Asset)
    {
        if (asset.m_pAsset != nullptr)
        {
            continue;
        }
        asset.m_pAsset = data;
        asset.m_AssetSize = size;
        asset.m_Name[0] = '\0';
        // Only the part after the last backslash is kept, so "a\b\intro.x" is stored as "intro.x".
        const char* last = fileName != nullptr ? std::strrchr(fileName, '\\') : nullptr;
        // quirk: a name without a backslash, or a last part of 32 characters or
        // more, leaves the record nameless, so GetAsset cannot find it.
        if (last != nullptr && std::strlen(last + 1) < kNameSize - 1)
        {
            std::strcpy(asset.m_Name, last + 1);
        }
        return;
    }
}

void FMVDataManager::RemoveAsset(void* data)
{
    for (FMVAsset& asset : m_Asset)
    {
        if (asset.m_pAsset == data)
        {
            // Resetting the whole record also clears the name, so a later search cannot match an
            // asset that has gone.
            asset = FMVAsset{};
            return;
        }
    }
}

bool FMVDataManager::GetAsset(const char* name, void** data, u32* size) const
{
    if (name == nullptr)
    {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const FMVAsset& asset : m_Asset)
    {
        // The comparison covers only the length of name, so "intro" also matches "intro2.x" if
        // that record comes first. On failure data and size are not written.
        if (std::strncmp(asset.m_Name, name, length) == 0)
        {
            *data = asset.m_pAsset;
            *size = asset.m_AssetSize;
            return true;
        }
    }
    return false;
}

bool cFMVAssetHandler::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

// Reports success even when no manager exists; the asset is then simply not recorded.
bool cFMVAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (FMVDataManager* movies = FMVDataManager::GetSingleton())
    {
        movies->AssetLoad(data, size, file != nullptr ? file->mpFileName : nullptr);
    }
    return true;
}

// The record is found by address, so data must be the pointer that Init was given.
bool cFMVAssetHandler::DeInit(void* data, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    if (FMVDataManager* movies = FMVDataManager::GetSingleton())
    {
        movies->AssetUnLoad(data);
    }
    return true;
}

} // namespace KESTRA

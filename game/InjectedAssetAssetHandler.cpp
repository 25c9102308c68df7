/*
 * Keeps a small fixed table of pointers to asset data held in memory and looks assets up by file
 * name. The asset manager reaches the global handler once it is added under "InjectedAsset"; Init
 * then fills records, DeInit clears them, and FindByFilename scans the same table. Records hold
 * pointers only: nothing here copies or frees the data. A null data pointer alone marks a free
 * record, which is why Init and DeInit refuse null.
 */
#include "game/InjectedAssetAssetHandler.h"

#include <cctype>

#include "streaming/PloskAssetManager.h"

InjectedAssetAssetHandler gInjectedAssetAssetHandler;

namespace
{

// Equal ignoring letter case, within the handler's name bound.
bool SameName(const char* a, const char* b)
{
    // The inclusive bound lets a terminator at index 255 count, so a 255-character name can match.
    for (u32 i = 0; i <= InjectedAssetAssetHandler::kMaxNameLength; ++i)
    {
        // tolower needs an unsigned char value; a negative char would be undefined behaviour.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return false;
}

} // namespace

bool InjectedAssetAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (data == nullptr)
        return false;
    for (sData& record : m_Assets)
    {
        if (record.m_pData == nullptr)
        {
            record = sData{data, size, file};
            return true;
        }
    }
    return false;
}

bool InjectedAssetAssetHandler::DeInit(void* data, u32 size, const cPloskFileIdentifier* file)
{
    (void)size, (void)file;
    if (data == nullptr)
        return false;
    for (sData& record : m_Assets)
    {
        if (record.m_pData == data)
        {
            // Leaves a gap that the next Init fills first, so table order need not be loading
            // order.
            record = sData{};
            return true;
        }
    }
    return false;
}

bool InjectedAssetAssetHandler::FindByFilename(const char* name, void*& data, u32& size, u32& nameHash) const
{
    if (name == nullptr)
    {
        // A free first record has nothing to answer.
        if (m_Assets[0].m_pData == nullptr)
            return false;
        // nameHash stays as the caller set it on this path.
        data = m_Assets[0].m_pData;
        size = m_Assets[0].m_Size;
        return true;
    }
    for (const sData& record : m_Assets)
    {
        if (record.m_pData == nullptr || record.m_pFileName == nullptr)
            continue;
        const char* stored = record.m_pFileName->GetpShortFileName();
        if (stored == nullptr)
            continue;
        if (*stored == '/' || *stored == '\\')
            ++stored;
        if (SameName(stored, name))
        {
            data = record.m_pData;
            size = record.m_Size;
            nameHash = record.m_pFileName->mNameHash;
            return true;
        }
    }
    return false;
}

void InjectedAssetAssetHandler_Init()
{
    gPloskAssetManager.AssetHandlerAdd(&gInjectedAssetAssetHandler, "InjectedAsset");
}

void InjectedAssetAssetHandler_DeInit()
{
    gPloskAssetManager.AssetHandlerRemove(&gInjectedAssetAssetHandler);
}

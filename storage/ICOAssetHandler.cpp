/*
 * Hands each loaded picture to the icon registry on load and takes it out again on unload; the
 * asset handler itself stores nothing, so both steps look the registry up afresh.
 */
#include "storage/ICOAssetHandler.h"

#include <cstring>

#include "storage/Icon.h"
#include "streaming/PloskFileIdentifier.h"

cICOAssetHandler cICOAssetHandler::s_Singleton;

cICOAssetHandler* cICOAssetHandler::GetSingleton()
{
    return &s_Singleton;
}

bool cICOAssetHandler::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool cICOAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    KESTRA::MEMCARD::Icon* registry = KESTRA::MEMCARD::Icon::GetSingleton();
    if (registry == nullptr)
    {
        return false;
    }
    // A missing file record or name becomes an empty string, because strrchr must not be given
    // null.
    const char* name = file != nullptr && file->mpFileName != nullptr ? file->mpFileName : "";
    // quirk: only a backslash separates folders; a name with '/' keeps its
    // folders, so the set-up never finds it.
    if (const char* last = std::strrchr(name, '\\'))
    {
        // "save\icon1.ico" is registered as "icon1.ico", the form SetUpPictures asks for.
        name = last + 1;
    }
    registry->RegisterAsset(name, static_cast<unsigned char*>(data), size);
    return true;
}

bool cICOAssetHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    if (KESTRA::MEMCARD::Icon* registry = KESTRA::MEMCARD::Icon::GetSingleton())
    {
        registry->UnRegisterAsset(static_cast<unsigned char*>(data));
    }
    return true;
}

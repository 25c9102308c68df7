/*
 * Passes font and glyph-list assets from the asset manager on to the registries and turns their
 * answers into taken or refused. A registry that does not exist is skipped. The handlers keep no
 * state: on unloading, the data pointer alone tells a registry what to drop.
 */
#include "text/FontAssetHandlers.h"

#include "streaming/PloskFileIdentifier.h"
#include "text/AltFontDataManager.h"
#include "text/FontDataManager.h"
#include "text/TextAssetLines.h"

cFontAssetHandler gFontAssetHandler;
cGlyphAssetHandler gGlyphAssetHandler;

namespace
{
// Null when there is no identifier; the registries receive that null as the name.
const char* FileName(const cPloskFileIdentifier* file)
{
    return file != nullptr ? file->mpFileName : nullptr;
}
} // namespace

bool cFontAssetHandler::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

bool cFontAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    bool taken = false;
    if (KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton())
    {
        taken = fonts->AssetLoad(data, size, FileName(file));
    }
    if (KESTRA::alt::FontDataManager* fonts = KESTRA::alt::FontDataManager::GetSingleton())
    {
        // The call stands left of the || so that it runs even when the first registry took the
        // font.
        taken = fonts->AssetLoad(data, size, FileName(file)) || taken;
    }
    return taken;
}

// Both registries are told, whichever took the font; one that does not know the data ignores it.
bool cFontAssetHandler::DeInit(void* data, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    if (KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton())
    {
        fonts->AssetUnLoad(data);
    }
    if (KESTRA::alt::FontDataManager* fonts = KESTRA::alt::FontDataManager::GetSingleton())
    {
        fonts->AssetUnLoad(data);
    }
    return true;
}

bool cGlyphAssetHandler::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

bool cGlyphAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton();
    if (fonts == nullptr)
    {
        return false;
    }
    // The status is traced even when the list is accepted.
    const u32 status = fonts->GlyphAssetLoad(data, size, FileName(file));
    KESTRA::Text::TraceTextAssetStatus("glyph list", FileName(file), status);
    return !KESTRA::Text::IsRefused(status);
}

bool cGlyphAssetHandler::DeInit(void* data, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    if (KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton())
    {
        fonts->GlyphAssetUnLoad(data);
    }
    return true;
}

/*
 * Connects streamed "FMP" assets to the font data manager: loading passes the data on and turns
 * the returned status into success or failure, and unloading withdraws it by pointer.
 */
#include "movies/FontMapAssetHandler.h"

#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "text/FontDataManager.h"
#include "text/TextAssetLines.h"

cFontMapAssetHandler gFontMapAssetHandler;

void FontMapAssetHandlers_Init()
{
    gPloskAssetManager.AssetHandlerAdd(&gFontMapAssetHandler, "FMP");
}

bool cFontMapAssetHandler::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

// Without a font data manager the load fails, whereas DeInit then still succeeds because there is
// nothing to withdraw.
bool cFontMapAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton();
    if (fonts == nullptr)
    {
        return false;
    }
    const char* name = file != nullptr ? file->mpFileName : nullptr;
    // The real size goes on: with none the font map could not be bounded.
    const u32 status = fonts->FontMapAssetLoad(data, size, name);
    // The status is traced before it is judged, so refused and accepted maps are both reported.
    KESTRA::Text::TraceTextAssetStatus("font map", name, status);
    return !KESTRA::Text::IsRefused(status);
}

bool cFontMapAssetHandler::DeInit(void* data, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    if (KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton())
    {
        fonts->FontMapAssetUnLoad(data);
    }
    return true;
}

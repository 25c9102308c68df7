// The loader of font-map assets ("FMP"): hands each one to the font registry
// (text/FontDataManager.h) with its real size, so the registry can
// keep every read inside the asset. It answers false for a refused font map
// (no "EOF" line), which the asset manager then keeps unloaded.
// FontMapAssetHandlers_Init registers it (start-up calls it just before the
// font registry's Init); main thread only.
#pragma once

#include "streaming/PloskAssetHandler.h"

class cFontMapAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern cFontMapAssetHandler gFontMapAssetHandler;

// Registers gFontMapAssetHandler for "FMP" with the asset manager.
void FontMapAssetHandlers_Init();

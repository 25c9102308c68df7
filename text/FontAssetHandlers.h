// The loaders of font assets ("TTF", feeding both font registries) and of
// custom glyph lists ("GLY"). Both take every asset of their extension; they
// are registered by the alternative font registry's Init. A loader answers
// false only when the asset was not taken at all, so that the asset manager
// does not count it as loaded. Main thread only.
#pragma once

#include "streaming/PloskAssetHandler.h"

class cFontAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Both registries' AssetLoad; false when neither took the font.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

class cGlyphAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // GlyphAssetLoad; false when the list is refused.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern cFontAssetHandler gFontAssetHandler;
extern cGlyphAssetHandler gGlyphAssetHandler;

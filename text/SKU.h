// The product region (SKU) of the disc: its code and key, and the languages
// this edition offers, from the "SKU" asset.
//
// The asset is text lines (TextAssetLines.h): "SKUKEY:<key>", "SKUCODE:<code>"
// and one "LANGUAGE:<code>" per offered language, in menu order; other lines
// are ignored. Key and code keep at most 31 characters; at most 32 languages
// are listed, later ones are dropped. The list points into the asset and is
// valid while the asset stays loaded. An asset without its "EOF" line is
// refused and leaves the list empty. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

class cSKU final : public cPloskAssetHandler
{
public:
    static constexpr u32 kTextSize = 32;
    static constexpr u32 kMaxLanguages = 32;

    char sSKUCode[kTextSize] = {};
    char sSKUKey[kTextSize] = {};
    const char* m_SKULanguagesList[kMaxLanguages] = {};
    u32 m_SKULanguageCount = 0;
    bool m_USSKU = false; // cleared at start, never set

    cSKU() = default;
    // Removes the object from the asset manager's handlers.
    ~cSKU();
    cSKU(const cSKU&) = delete;
    cSKU& operator=(const cSKU&) = delete;

    // Clears flag, key, code and list and registers as the handler of "SKU".
    void Initialise();

    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // LoadSKUAsset; false when the asset is refused.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // UnloadSKUAsset.
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Empties the list and reads the asset's lines; the eTextAssetStatus bits.
    [[nodiscard]] u32 LoadSKUAsset(void* data, u32 size);
    // Empties the list.
    void UnloadSKUAsset();

    [[nodiscard]] int LanguageCount() const;
    // The code at a 0-based index, or null.
    [[nodiscard]] const char* GetLanguage(int index) const;
    // True when a listed code equals code (false for null).
    [[nodiscard]] bool HasLanguage(const char* code) const;
    [[nodiscard]] const char* GetSKUKey() const { return sSKUKey; }
    [[nodiscard]] const char* GetSKUCode() const { return sSKUCode; }

    static char* ReadLine(char* buffer, const char* end, char** line);
};

// The handler of the "InjectedAsset" type: up to six assets put into memory by
// name (a board save injected for testing), kept while loaded and found again
// by their short file name. Registered with the asset manager while the game
// module runs. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"
#include "streaming/PloskFileIdentifier.h"

class InjectedAssetAssetHandler final : public cPloskAssetHandler
{
public:
    static constexpr u32 kMaxAssets = 6;
    // Names compared are bounded: longer ones never match.
    static constexpr u32 kMaxNameLength = 255;

    struct sData
    {
        void* m_pData = nullptr; // null: the record is free
        u32 m_Size = 0;
        const cPloskFileIdentifier* m_pFileName = nullptr;
    };

    InjectedAssetAssetHandler() = default;

    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    // The first free record; false when all six are taken (or no data).
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Frees the record holding that data; false when none does.
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Without a name: the first record's data and size (false when it is
    // free). Else the asset whose short file name (a leading separator
    // skipped) equals name in any letter case: its data, size and name hash.
    bool FindByFilename(const char* name, void*& data, u32& size, u32& nameHash) const;

    sData m_Assets[kMaxAssets];
};

extern InjectedAssetAssetHandler gInjectedAssetAssetHandler;

void InjectedAssetAssetHandler_Init();
void InjectedAssetAssetHandler_DeInit();

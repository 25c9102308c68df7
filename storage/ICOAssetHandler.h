// The loader of the save's pictures ("ICO" assets: raw icon frames and the
// banner image): a static asset handler that registers every such asset in the
// icon registry under its file name. The registry adds it to the asset manager
// when it is made and removes it when it goes. Main thread only.
#pragma once

#include "streaming/PloskAssetHandler.h"

class cICOAssetHandler final : public cPloskAssetHandler
{
public:
    static cICOAssetHandler* GetSingleton();

    // Every asset of the extension is an icon picture.
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Registers the asset under the part of its file name after the last
    // backslash (the whole name when it has none); false without a registry.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Unregisters the asset by its data address.
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

private:
    cICOAssetHandler() = default;
    static cICOAssetHandler s_Singleton;
};

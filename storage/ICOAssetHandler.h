// The loader of the save banner's icon images ("ICO" assets): a static asset
// handler. The save banner comes with the save storage; until then it takes no
// asset.
#pragma once

#include "streaming/PloskAssetHandler.h"

class cICOAssetHandler final : public cPloskAssetHandler
{
public:
    static cICOAssetHandler* GetSingleton();

private:
    cICOAssetHandler() = default;
    static cICOAssetHandler s_Singleton;
};

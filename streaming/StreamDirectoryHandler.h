// An asset handler that accepts every asset and does nothing with it. It is
// not registered in this program.
#pragma once

#include "streaming/PloskAssetHandler.h"

namespace VOQ
{

class StreamDirectoryHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool DeInit(void*, u32, const cPloskFileIdentifier*) override { return true; }
};

} // namespace VOQ

// The string-table service: registers the loader of string-table assets
// ("HAL") with the asset manager while it exists and hands each asset to the
// string-table database (LexmoorDataBase.h).
//
// The loader passes the asset's real size on, so the database can check the
// asset, and answers false for a table the database does not register (no
// free slot, or data that does not fit): the asset manager then keeps the
// asset unloaded, and the host trace (channel "streams") says why. Created at
// service creation; main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "streaming/PloskAssetHandler.h"
#include "text/LexmoorDataBase.h"

class cStringTableAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

namespace KESTRA
{

class StringTableDataManager final : public Singleton<StringTableDataManager>
{
public:
    // Registers the "HAL" loader; the destructor removes it.
    StringTableDataManager();
    ~StringTableDataManager();

    [[nodiscard]] static eStringTableStatus AssetLoad(void* data, u32 size, const char* name);
    static void AssetUnLoad(void* data);

    // The loader registered for "HAL".
    [[nodiscard]] static cStringTableAssetHandler& GetAssetHandler();
};

} // namespace KESTRA

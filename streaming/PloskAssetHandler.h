// The loader of one file extension of streamed assets.
//
// A handler registers with the asset manager under an extension; the manager
// asks it, for each asset of that extension, whether it takes the asset
// (IsType), then to relocate and initialise the data in place on load, and to
// de-initialise and delocate it on unload. Every operation answers whether it
// succeeded; a refused Relocate or Init leaves the asset registered but not
// loaded, so its clients are not told and DeInit is never called for it.
// Unload calls pass size 0. Handlers belong to the subsystems that use the
// assets and usually live for the whole run. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class cPloskFileIdentifier;

class cPloskAssetHandler
{
public:
    u32 mExtHash = 0;                                     // set by AssetHandlerAdd
    cPloskAssetHandler* mpNext = nullptr;                 // list of every handler
    cPloskAssetHandler* mpHashAssetHandlerNext = nullptr; // chain of its hash bucket

    virtual bool IsType(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return false;
    }
    virtual bool Relocate(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool Delocate(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool Init(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }

protected:
    cPloskAssetHandler() = default;
    // quirk: the base has no virtual destructor, as in the engine's handler
    // layout; handlers are never deleted through a base pointer.
    ~cPloskAssetHandler() = default;
    cPloskAssetHandler(const cPloskAssetHandler&) = default;
    cPloskAssetHandler& operator=(const cPloskAssetHandler&) = default;
};

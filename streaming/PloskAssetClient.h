// A user of one streamed asset: told when the asset arrives, when it leaves and
// when it moves to another copy of the same file.
//
// A client attaches through gPloskAssetManager.AssetClientAdd, possibly before
// any bundle holds the asset; while the asset is loaded mpData and mSize are
// copies of its data. Unload callbacks receive size 0. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class cPloskFileIdentifier;
struct cPloskAsset;

class cPloskAssetClient
{
public:
    cPloskAsset* mpAsset = nullptr;
    void* mpData = nullptr;
    u32 mSize = 0;
    cPloskAssetClient* mpNext = nullptr;
    // Host only: the client before this one in its asset's list (null for the
    // first), so that taking a client out does not search the list.
    cPloskAssetClient* mpPrev = nullptr;

    virtual ~cPloskAssetClient() = default;
    virtual bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file)
    {
        (void)data, (void)size, (void)file;
        return true;
    }
    virtual bool IsLoaded() const { return mpData != nullptr; }
};

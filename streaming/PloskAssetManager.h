// The registry of streamed assets and of the handlers that load them.
//
// Handlers register by file extension. They are kept in one list and in 256
// buckets chosen by folding the extension hash h: (h ^ h>>8 ^ h>>16 ^ h>>24) &
// 0xFF. A handler added later is put at the head of its bucket, so for one
// extension the handler registered last is asked first. Adding a handler that
// is already registered moves it (to the head, under the new extension).
//
// There is one manager, gPloskAssetManager; it needs no construction at run
// time, so handlers may register from static constructors. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAsset.h"
#include "streaming/PloskAssetHandler.h"

class cPloskAssetList;

class cPloskAssetManager
{
public:
    static constexpr u32 kHandlerBuckets = 256;

    cPloskAssetHandler* mpHandlers = nullptr;
    cPloskAssetList* mpAssets = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cPloskAssetHandler* HashAssetHandlerTable[kHandlerBuckets] = {};

    // Empties the handler list and buckets and keeps the allocator.
    void Init(Jx::Allocator::ITaggedAllocator* allocator);
    void DeInit() {}

    // Ignored for a null handler or extension; a leading '.' is skipped.
    void AssetHandlerAdd(cPloskAssetHandler* handler, const char* extension);
    // Unlinks the handler from its bucket and the list; nothing for one that is
    // not registered.
    void AssetHandlerRemove(cPloskAssetHandler* handler);
    // The first handler of the asset's bucket whose extension hash equals the
    // asset's and whose IsType takes the asset; null when none does.
    [[nodiscard]] cPloskAssetHandler* AssetHandlerFind(const cPloskAsset* asset) const;

    [[nodiscard]] static u32 HandlerBucket(u32 extHash);

private:
    bool IsRegistered(const cPloskAssetHandler* handler) const;
};

extern cPloskAssetManager gPloskAssetManager;

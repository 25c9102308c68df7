// The registry of streamed assets and of the handlers that load them.
//
// Handlers register by file extension. They are kept in one list and in 256
// buckets chosen by folding the extension hash h: (h ^ h>>8 ^ h>>16 ^ h>>24) &
// 0xFF. A handler added later is put at the head of its bucket, so for one
// extension the handler registered last is asked first. Adding a handler that
// is already registered moves it (to the head, under the new extension).
//
// Assets: each asset a bundle carries is reported by AssetLoad (its bytes stay
// where they lie) and taken out by AssetUnLoad. The handler of the asset's
// extension relocates and initialises it on load (Relocate, then Init) and
// de-initialises and delocates it on unload (DeInit, then Delocate, size 0);
// an asset no handler takes stays raw and counts as loaded. Clients
// (AssetClientAdd) may attach before the asset exists and are told when it
// arrives (OnLoad), leaves (OnUnLoad) or moves to another copy of the same
// file (OnRelocate). A second copy loaded while one is in memory becomes a
// duplicate record; new clients attach to the most recent copy.
//
// There is one manager, gPloskAssetManager; it needs no construction at run
// time, so handlers may register from static constructors. Its record table
// is gPloskAssetList unless Init was given another. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAsset.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskAssetHandler.h"
#include "streaming/PloskAssetList.h"

extern cPloskAssetList gPloskAssetList;

class cPloskAssetManager
{
public:
    static constexpr u32 kHandlerBuckets = 256;

    cPloskAssetHandler* mpHandlers = nullptr;
    cPloskAssetList* mpAssets = &gPloskAssetList;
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
    // Whether a handler is registered under the extension hash.
    [[nodiscard]] bool HasHandlerFor(u32 extHash) const;

    [[nodiscard]] static u32 HandlerBucket(u32 extHash);

    // Registers an asset of a loaded bundle. True when it is in the table and
    // loaded (its handler accepted it, or it has none); false when the handler
    // refused it (the record keeps the data, clients are not told) or the
    // table is full (reported; nothing is registered).
    bool AssetLoad(void* data, u32 size, const cPloskFileIdentifier* id);
    // Takes out the copy of the asset whose data is data; nothing when no copy
    // holds it. size is not used.
    void AssetUnLoad(void* data, u32 size, const cPloskFileIdentifier* id);
    // Attaches a client; answers OnLoad's result when the asset is loaded now,
    // else true; false (0) when no record could be made. A record made here
    // keeps the identifier's name pointer until the asset loads, and other
    // clients of the file may keep the record after this one leaves: give a
    // name that outlives every client of the file (a constant), or an
    // identifier of hashes alone.
    bool AssetClientAdd(cPloskAssetClient* client, const cPloskFileIdentifier* id);
    void AssetClientRemove(cPloskAssetClient* client);
    // OnUnLoad then OnLoad with the asset's data, when it is loaded.
    void AssetClientReload(cPloskAssetClient* client);

    // The record of an identifier, or null.
    [[nodiscard]] cPloskAsset* Find(const cPloskFileIdentifier& id) const;

private:
    bool IsRegistered(const cPloskAssetHandler* handler) const;
};

extern cPloskAssetManager gPloskAssetManager;

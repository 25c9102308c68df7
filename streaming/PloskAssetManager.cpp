/*
 * Ties together bundle assets, the handlers of their types and the clients that use them.
 * AssetLoad finds or makes a record, fills it, runs the handler and then tells the waiting
 * clients; AssetUnLoad runs the other way, clients before handler, and then moves the clients to
 * another loaded copy or gives the record back. Copies of one file hang off the main record
 * through mpDuplicates, and each record heads its own client list. A record is kept while it has
 * data or clients, so both AssetUnLoad and AssetClientRemove can release it.
 */
#include "streaming/PloskAssetManager.h"

#include "streaming/PloskFileIdentifier.h"

cPloskAssetManager gPloskAssetManager;

namespace
{

// Makes client the first of target's clients.
void PushClient(cPloskAsset* target, cPloskAssetClient* client)
{
    // Overwrites both of the client's links without reading them, so the client must already be
    // out of its old list, or that list must be one the caller is abandoning.
    client->mpAsset = target;
    client->mpPrev = nullptr;
    client->mpNext = target->mpClients;
    if (client->mpNext != nullptr)
        client->mpNext->mpPrev = client;
    target->mpClients = client;
}

// Takes client out of record's list: through its back link, or, should the
// links not agree with the list, by searching it.
void UnlinkClient(cPloskAsset* record, cPloskAssetClient* client)
{
    cPloskAssetClient* prev = client->mpPrev;
    cPloskAssetClient** link = prev != nullptr ? &prev->mpNext : &record->mpClients;
    if (*link != client)
    {
        // The back link was wrong, so prev is rebuilt during the search; the node after the client
        // receives it as its new back link. A client that is not found leaves the list untouched.
        prev = nullptr;
        cPloskAssetClient* c = record->mpClients;
        while (c != nullptr && c != client)
        {
            prev = c;
            c = c->mpNext;
        }
        if (c == nullptr)
            return;
        link = prev != nullptr ? &prev->mpNext : &record->mpClients;
    }
    *link = client->mpNext;
    if (client->mpNext != nullptr)
        client->mpNext->mpPrev = prev;
}

} // namespace

u32 cPloskAssetManager::HandlerBucket(u32 h)
{
    // Folds all four bytes into one, so hashes that differ only in high bytes still spread out.
    // Example: 0x00007AD1 gives 0xD1 ^ 0x7A = 0xAB.
    return (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xFFu;
}

void cPloskAssetManager::Init(Jx::Allocator::ITaggedAllocator* allocator)
{
    // Handlers added earlier are forgotten and must be added again. The asset table and its
    // records are left alone.
    mpHandlers = nullptr;
    for (cPloskAssetHandler*& head : HashAssetHandlerTable)
    {
        head = nullptr;
    }
    mpAllocator = allocator;
}

bool cPloskAssetManager::IsRegistered(const cPloskAssetHandler* handler) const
{
    for (const cPloskAssetHandler* h = mpHandlers; h != nullptr; h = h->mpNext)
    {
        if (h == handler)
        {
            return true;
        }
    }
    return false;
}

void cPloskAssetManager::AssetHandlerAdd(cPloskAssetHandler* handler, const char* extension)
{
    if (handler == nullptr || extension == nullptr)
    {
        return;
    }
    // A second registration would link the handler to itself.
    AssetHandlerRemove(handler);
    // Set only after the removal above, which uses the old hash to find the bucket the handler is
    // still linked in.
    handler->mExtHash = cPloskFileIdentifier::HashExtension(extension);
    cPloskAssetHandler*& head = HashAssetHandlerTable[HandlerBucket(handler->mExtHash)];
    handler->mpHashAssetHandlerNext = head;
    head = handler;
    handler->mpNext = mpHandlers;
    mpHandlers = handler;
}

void cPloskAssetManager::AssetHandlerRemove(cPloskAssetHandler* handler)
{
    // Registration is checked by walking the main list and comparing pointers, so nothing is read
    // from a handler that was never added.
    if (handler == nullptr || !IsRegistered(handler))
    {
        return;
    }
    for (cPloskAssetHandler** link = &HashAssetHandlerTable[HandlerBucket(handler->mExtHash)];
         *link != nullptr; link = &(*link)->mpHashAssetHandlerNext)
    {
        if (*link == handler)
        {
            *link = handler->mpHashAssetHandlerNext;
            break;
        }
    }
    for (cPloskAssetHandler** link = &mpHandlers; *link != nullptr; link = &(*link)->mpNext)
    {
        if (*link == handler)
        {
            *link = handler->mpNext;
            break;
        }
    }
    handler->mpNext = nullptr;
    handler->mpHashAssetHandlerNext = nullptr;
}

cPloskAssetHandler* cPloskAssetManager::AssetHandlerFind(const cPloskAsset* asset) const
{
    if (asset == nullptr)
    {
        return nullptr;
    }
    const u32 extHash = asset->mFileID.mExtHash;
    for (cPloskAssetHandler* h = HashAssetHandlerTable[HandlerBucket(extHash)]; h != nullptr;
         h = h->mpHashAssetHandlerNext)
    {
        // One bucket can hold several extensions (0x00007AD1 and 0x000000AB both fold to 0xAB), so
        // the full hash is compared before IsType is asked. IsType reads the record's data, size
        // and identifier, which must be filled in by then.
        if (h->mExtHash == extHash && h->IsType(asset->mpData, asset->mSize, &asset->mFileID))
        {
            return h;
        }
    }
    return nullptr;
}

bool cPloskAssetManager::HasHandlerFor(u32 extHash) const
{
    for (const cPloskAssetHandler* h = HashAssetHandlerTable[HandlerBucket(extHash)]; h != nullptr;
         h = h->mpHashAssetHandlerNext)
    {
        if (h->mExtHash == extHash)
        {
            return true;
        }
    }
    return false;
}

// constinit stops the build if the table ever needs construction at run time. Such construction
// could run after a static constructor elsewhere had already put records in, and would wipe them.
constinit cPloskAssetList gPloskAssetList;

cPloskAsset* cPloskAssetManager::Find(const cPloskFileIdentifier& id) const
{
    return mpAssets != nullptr ? mpAssets->Find(id) : nullptr;
}

bool cPloskAssetManager::AssetLoad(void* data, u32 size, const cPloskFileIdentifier* id)
{
    if (id == nullptr || mpAssets == nullptr)
    {
        return false;
    }
    cPloskAsset* record = mpAssets->Find(*id);
    // A record without data was made by AssetClientAdd or emptied by AssetUnLoad; it is filled in
    // place, so the clients waiting on it are told below. Only a record that already holds data
    // leads to a duplicate.
    if (record != nullptr && record->mpData != nullptr)
    {
        cPloskAsset* duplicate = mpAssets->AllocDuplicate();
        if (duplicate == nullptr)
        {
            return false;
        }
        // Linked directly behind the main record, so the chain runs from newest to oldest
        // duplicate. AssetClientAdd relies on this to reach the latest copy in one step.
        duplicate->mpDuplicates = record->mpDuplicates;
        record->mpDuplicates = duplicate;
        record = duplicate;
    }
    else if (record == nullptr)
    {
        record = mpAssets->Alloc(*id);
        if (record == nullptr)
        {
            return false;
        }
    }
    record->mpData = data;
    record->mSize = size;
    // Also replaces a name pointer left by AssetClientAdd with the one of the bundle now carrying
    // the asset.
    record->mFileID = *id;
    cPloskAssetHandler* handler = AssetHandlerFind(record);
    record->mFlags |= cPloskAsset::kLoaded;
    bool loaded = true;
    if (handler != nullptr)
    {
        loaded =
            handler->Relocate(data, size, &record->mFileID) && handler->Init(data, size, &record->mFileID);
    }
    if (!loaded)
    {
        // The record keeps its data, so AssetUnLoad can still find it by pointer, and a further
        // load of the same file becomes a duplicate.
        record->mFlags &= ~cPloskAsset::kLoaded;
        return false;
    }
    for (cPloskAssetClient* client = record->mpClients; client != nullptr;)
    {
        // Read before the callback, because a client that removes itself in OnLoad has its mpNext
        // cleared.
        cPloskAssetClient* next = client->mpNext;
        client->mpData = data;
        client->mSize = size;
        (void)client->OnLoad(data, size, &record->mFileID);
        client = next;
    }
    return true;
}

void cPloskAssetManager::AssetUnLoad(void* data, u32 /*size*/, const cPloskFileIdentifier* id)
{
    if (id == nullptr || mpAssets == nullptr)
    {
        return;
    }
    cPloskAsset* main = mpAssets->Find(*id);
    cPloskAsset* previous = nullptr;
    cPloskAsset* record = main;
    // Copies share one identifier, so the data pointer is what tells them apart.
    while (record != nullptr && record->mpData != data)
    {
        previous = record;
        record = record->mpDuplicates;
    }
    if (record == nullptr || data == nullptr)
    {
        return;
    }
    // Zeroed before the callbacks: AssetClientRemove calls OnUnLoad only for a non-zero size, so a
    // client that removes itself inside OnUnLoad is not told twice.
    record->mSize = 0;
    if (record->IsLoaded())
    {
        for (cPloskAssetClient* client = record->mpClients; client != nullptr;)
        {
            cPloskAssetClient* next = client->mpNext;
            (void)client->OnUnLoad(data, 0, &record->mFileID);
            client->mpData = nullptr;
            client->mSize = 0;
            client = next;
        }
        // The handler is looked up afresh with mSize already 0, so IsType must recognise its asset
        // without relying on the size. Delocate runs only when DeInit succeeds.
        if (cPloskAssetHandler* handler = AssetHandlerFind(record))
        {
            if (handler->DeInit(data, 0, &record->mFileID))
            {
                (void)handler->Delocate(data, 0, &record->mFileID);
            }
        }
    }
    // Cleared only after the callbacks. While mpData is set, AssetClientRemove keeps the record,
    // so a client leaving in OnUnLoad cannot release it during the loop.
    record->mpData = nullptr;
    record->mSize = 0;
    // The text lies in the bundle that is leaving. The hashes stay, and they still identify the
    // record.
    record->mFileID.mpFileName = nullptr;
    record->mFlags &= ~cPloskAsset::kLoaded;

    cPloskAsset* other = nullptr;
    for (cPloskAsset* r = main; r != nullptr; r = r->mpDuplicates)
    {
        // The search starts at the main record, so a loaded main copy is preferred to any
        // duplicate.
        if (r != record && r->IsLoaded() && r->mpData != nullptr)
        {
            other = r;
            break;
        }
    }
    if (other != nullptr)
    {
        for (cPloskAssetClient* client = record->mpClients; client != nullptr;)
        {
            // PushClient overwrites mpNext, so the rest of the old list must be remembered first.
            // The clients arrive in reverse order.
            cPloskAssetClient* next = client->mpNext;
            PushClient(other, client);
            client->mpData = other->mpData;
            client->mSize = other->mSize;
            (void)client->OnRelocate(other->mpData, other->mSize, &other->mFileID);
            client = next;
        }
        record->mpClients = nullptr;
    }
    else if (record->mpClients != nullptr)
    {
        return; // stays, empty, for its clients' next load
    }
    if (previous != nullptr)
    {
        // Only a duplicate has a predecessor; it is cut out of the chain before its record is
        // released.
        previous->mpDuplicates = record->mpDuplicates;
        record->mpDuplicates = nullptr;
    }
    mpAssets->Remove(record);
}

bool cPloskAssetManager::AssetClientAdd(cPloskAssetClient* client, const cPloskFileIdentifier* id)
{
    if (client == nullptr || id == nullptr || mpAssets == nullptr)
    {
        return false;
    }
    if (client->mpAsset != nullptr)
    {
        // Linked twice, the client lists would loop.
        AssetClientRemove(client);
    }
    cPloskAsset* record = mpAssets->Find(*id);
    if (record == nullptr)
    {
        record = mpAssets->Alloc(*id);
        if (record == nullptr)
        {
            return false;
        }
        record->mFileID = *id;
    }
    // The first duplicate is the most recently loaded copy; without duplicates the main record is
    // used.
    cPloskAsset* target = record->mpDuplicates != nullptr ? record->mpDuplicates : record;
    PushClient(target, client);
    if (target->mpData != nullptr && target->IsLoaded())
    {
        client->mpData = target->mpData;
        client->mSize = target->mSize;
        // A false answer from OnLoad does not detach the client; it stays linked until
        // AssetClientRemove.
        return client->OnLoad(target->mpData, target->mSize, &target->mFileID);
    }
    client->mpData = nullptr;
    client->mSize = 0;
    return true;
}

void cPloskAssetManager::AssetClientRemove(cPloskAssetClient* client)
{
    if (client == nullptr || client->mpAsset == nullptr || mpAssets == nullptr)
    {
        return;
    }
    cPloskAsset* record = client->mpAsset;
    if (record->IsLoaded() && record->mpData != nullptr && record->mSize != 0)
    {
        (void)client->OnUnLoad(record->mpData, record->mSize, &record->mFileID);
    }
    client->mpData = nullptr;
    client->mSize = 0;
    // Must come before the client's links are cleared, since unlinking reads them.
    UnlinkClient(record, client);
    client->mpAsset = nullptr;
    client->mpNext = nullptr;
    client->mpPrev = nullptr;
    if (record->mpClients != nullptr || record->mpData != nullptr)
    {
        return;
    }
    if (mpAssets->IsDuplicate(record))
    {
        // Duplicates are linked one way only, so the predecessor is found by walking from the main
        // record.
        for (cPloskAsset* r = mpAssets->Find(record->mFileID); r != nullptr; r = r->mpDuplicates)
        {
            if (r->mpDuplicates == record)
            {
                r->mpDuplicates = record->mpDuplicates;
                break;
            }
        }
        record->mpDuplicates = nullptr;
    }
    mpAssets->Remove(record);
}

void cPloskAssetManager::AssetClientReload(cPloskAssetClient* client)
{
    if (client == nullptr || client->mpAsset == nullptr)
    {
        return;
    }
    // The client stays linked throughout, so its place in the list does not change.
    cPloskAsset* record = client->mpAsset;
    if (!record->IsLoaded() || record->mpData == nullptr)
    {
        return;
    }
    (void)client->OnUnLoad(record->mpData, record->mSize, &record->mFileID);
    client->mpData = record->mpData;
    client->mSize = record->mSize;
    (void)client->OnLoad(record->mpData, record->mSize, &record->mFileID);
}

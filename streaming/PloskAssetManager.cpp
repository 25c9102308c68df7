#include "streaming/PloskAssetManager.h"

#include "streaming/PloskFileIdentifier.h"

cPloskAssetManager gPloskAssetManager;

u32 cPloskAssetManager::HandlerBucket(u32 h)
{
    return (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xFFu;
}

void cPloskAssetManager::Init(Jx::Allocator::ITaggedAllocator* allocator)
{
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
    handler->mExtHash = cPloskFileIdentifier::HashExtension(extension);
    cPloskAssetHandler*& head = HashAssetHandlerTable[HandlerBucket(handler->mExtHash)];
    handler->mpHashAssetHandlerNext = head;
    head = handler;
    handler->mpNext = mpHandlers;
    mpHandlers = handler;
}

void cPloskAssetManager::AssetHandlerRemove(cPloskAssetHandler* handler)
{
    if (handler == nullptr || !IsRegistered(handler))
    {
        return;
    }
    for (cPloskAssetHandler** link = &HashAssetHandlerTable[HandlerBucket(handler->mExtHash)]; *link != nullptr;
         link = &(*link)->mpHashAssetHandlerNext)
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
        if (h->mExtHash == extHash && h->IsType(asset->mpData, asset->mSize, &asset->mFileID))
        {
            return h;
        }
    }
    return nullptr;
}

// One record of the asset registry: a streamed asset that is in memory, or
// that clients are waiting for.
//
// A record is free when its name hash is 0. Records with the same identifier
// (the same file loaded by two bundles) are chained through mpDuplicates.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskFileIdentifier.h"

class cPloskAssetClient;

struct cPloskAsset
{
    static constexpr u32 kLoaded = 1u << 31; // mFlags: the handler accepted the data

    cPloskFileIdentifier mFileID;
    cPloskAsset* mpDuplicates = nullptr;
    void* mpData = nullptr;
    u32 mSize = 0;
    cPloskAssetClient* mpClients = nullptr;
    u32 mFlags = 0;

    bool IsFree() const { return mFileID.mNameHash == 0; }
    bool IsLoaded() const { return (mFlags & kLoaded) != 0; }
};

/*
 * Passes the resources of a bundle to the asset manager one at a time. Loading and unloading build
 * the identifier with the same function, so an unload looks for the record under the hashes the
 * bundle stores. Unloading takes two passes over a bundle, phase 0 and then phase 1, and each
 * asset is taken out in exactly one of them. The filtered parser leaves the manager out and hands
 * matching resources to a function.
 */
#include "streaming/PloskStreamReader.h"

#include "foundation/core/ElfHash.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "streaming/PloskAssetManager.h"

namespace VOQ
{
PloskStreamReader reader;
} // namespace VOQ

// The header spells these hashes as numbers; a change to the hash function stops the build here
// instead of sending types to the wrong unload phase.
static_assert(PloskStreamUnloader::kLateReleaseHashes[0] == ELFHASH::BuildHash("TGA"));
static_assert(PloskStreamUnloader::kLateReleaseHashes[1] == ELFHASH::BuildHash("JX3"));
static_assert(PloskStreamUnloader::kLateReleaseHashes[2] == ELFHASH::BuildHash("LEF"));

cPloskFileIdentifier MakeFileIdentifier(const ResourceHeader& resource)
{
    cPloskFileIdentifier id;
    // mGuid[0] is the name hash and mGuid[1] the extension hash. The identifier borrows the
    // header's file name.
    id.SetFileName(resource.mFilename, resource.mGuid[0], resource.mGuid[1]);
    return id;
}

void PloskStreamReader::OnResource(const GroupHeader* group, const ResourceHeader* resource)
{
    const cPloskFileIdentifier id = MakeFileIdentifier(*resource);
    // An asset of a type no handler takes stays plain data. Where that type is
    // not its group's either, its type hash was damaged: said once per load.
    if (group != nullptr && group->mTypename != nullptr &&
        resource->mGuid[1] != cPloskFileIdentifier::HashExtension(group->mTypename) &&
        !gPloskAssetManager.HasHandlerFor(resource->mGuid[1]))
    {
        OSReport(
            "streams: asset \"%s\" is of an unknown type (0x%08X, not its group's \"%s\"); it is kept as "
            "plain data\n",
            OSHostShownValue(resource->mFilename).text, resource->mGuid[1],
            OSHostShownValue(group->mTypename).text);
    }
    (void)gPloskAssetManager.AssetLoad(resource->mpData, resource->mDataSize, &id);
}

bool PloskStreamUnloader::IsLateRelease(u32 extHash)
{
    for (u32 h : kLateReleaseHashes)
    {
        if (h == extHash)
        {
            return true;
        }
    }
    return false;
}

void PloskStreamUnloader::OnResource(const GroupHeader* /*group*/, const ResourceHeader* resource)
{
    // Example for a "TGA" asset: in phase 0, false != true, so it is skipped; in phase 1, true !=
    // true fails, so it is unloaded. Any phase other than 1 acts as phase 0.
    if ((mPhase == 1) != IsLateRelease(resource->mGuid[1]))
    {
        return;
    }
    const cPloskFileIdentifier id = MakeFileIdentifier(*resource);
    gPloskAssetManager.AssetUnLoad(resource->mpData, resource->mDataSize, &id);
}

void PloskStreamFilteredParser::OnResource(const GroupHeader* /*group*/, const ResourceHeader* resource)
{
    if (mFunction != nullptr && resource->mGuid[1] == mExtHash)
    {
        mFunction(resource->mpData, resource->mDataSize, resource);
    }
}

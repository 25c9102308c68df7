// The bundle readers of the streaming layer: load every asset of a bundle into
// the asset manager, take them out again in two phases, or pick the assets of
// one extension.
//
// The unload phases: phase 0 takes every asset except the late-release types
// (textures, models and effect files, "TGA", "JX3" and "LEF"); phase 1, run
// once the graphics processor no longer draws them, takes only those.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/StreamReaderPro.h"

// Loads each asset with gPloskAssetManager.AssetLoad.
class PloskStreamReader final : public OOPChunkedStreamReaderBase
{
public:
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override;
};

class PloskStreamUnloader final : public OOPChunkedStreamReaderBaseNoFixUp
{
public:
    static constexpr u32 kLateReleaseHashes[3] = {0x00007AD1u, 0x000071B3u, 0x000072B6u}; // TGA JX3 LEF

    explicit PloskStreamUnloader(u32 phase) : mPhase(phase) {}

    // Unloads the asset when (phase == 1) equals (it is a late-release type).
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override;

    [[nodiscard]] static bool IsLateRelease(u32 extHash);

    u32 mPhase;
};

// Calls a function for the assets of one extension only.
class PloskStreamFilteredParser final : public OOPChunkedStreamReaderBaseNoFixUp
{
public:
    using Function = void (*)(void* data, u32 size, const ResourceHeader* resource);

    PloskStreamFilteredParser(u32 extHash, Function function) : mExtHash(extHash), mFunction(function) {}
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override;

    u32 mExtHash;
    Function mFunction;
};

// The identifier of a resource header (its file name and stored hashes).
cPloskFileIdentifier MakeFileIdentifier(const ResourceHeader& resource);

namespace VOQ
{
// The reader every bundle load uses.
extern PloskStreamReader reader;
} // namespace VOQ

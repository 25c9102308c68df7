// Drives the bundle readers with arbitrary unpacked bundles: the load walk with
// fix-ups (listing and handing over the assets), then the unload walk over the
// fixed-up bytes. The bundle is copied into console memory at the end of a
// block, so a read past it leaves the block. Every asset handed over must lie
// inside the bundle with its name terminated there, and is read whole, then
// written over as a handler working in place would; the unload walk must still
// give every asset back, each at the same bytes under the same names.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/os/OSMemory.h"
#include "streaming/StreamReaderPro.h"

namespace
{

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr u32 kMaxBundle = 1 << 18;
u8* s_pBlock = nullptr;
const u8* s_pBundle = nullptr;
u32 s_Size = 0;
volatile u8 s_Sink = 0;
u32 s_Loaded = 0;
u32 s_Unloaded = 0;
u64 s_LoadedSum = 0; // of Inspect's answers, in any order
u64 s_UnloadedSum = 0;

u64 Mix(u64 h, const void* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const u8*>(bytes)[i]) * 0x100000001B3ull;
    return h;
}

// Checks what a walk hands over and answers a hash of what the loaders use:
// where the bytes lie, how many, and the name.
u64 Inspect(const GroupHeader* group, const ResourceHeader* r)
{
    if (group != nullptr && group->mTypename != nullptr)
        s_Sink = s_Sink + u8(std::strlen(group->mTypename));
    const u8* d = static_cast<const u8*>(r->mpData);
    Check(d >= s_pBundle && r->mDataSize <= s_Size && d + r->mDataSize <= s_pBundle + s_Size);
    for (u32 i = 0; i < r->mDataSize; ++i)
        s_Sink = s_Sink + d[i];
    const u8* n = reinterpret_cast<const u8*>(r->mFilename);
    Check(n >= s_pBundle && n < s_pBundle + s_Size);
    Check(std::memchr(n, 0, size_t(s_pBundle + s_Size - n)) != nullptr);
    const std::size_t at = std::size_t(d - s_pBundle);
    u64 h = Mix(0xCBF29CE484222325ull, &at, sizeof at);
    h = Mix(h, &r->mDataSize, sizeof r->mDataSize);
    h = Mix(h, n, std::strlen(r->mFilename) + 1);
    return h;
}

class Loader final : public OOPChunkedStreamReaderBase
{
public:
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override
    {
        s_LoadedSum += Inspect(group, resource);
        // Handlers work on their bytes in place; writing over them shows when
        // they hold anything the unload walk reads (no zero, so no name's end
        // survives).
        std::memset(resource->mpData, 0xA5, resource->mDataSize);
        ++s_Loaded;
    }
};

class Unloader final : public OOPChunkedStreamReaderBaseNoFixUp
{
public:
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override
    {
        s_UnloadedSum += Inspect(group, resource);
        ++s_Unloaded;
    }
};

Loader s_Loader;
Unloader s_Unloader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxBundle)
        return 0;
    if (s_pBlock == nullptr)
        s_pBlock = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kMaxBundle, 32));
    Check(s_pBlock != nullptr);
    u8* bundle = s_pBlock + kMaxBundle - size;
    std::memcpy(bundle, data, size);
    s_pBundle = bundle;
    s_Size = u32(size);
    s_Loaded = 0;
    s_LoadedSum = 0;
    const bool loaded = s_Loader.ParseData(bundle, int(size), true);
    if (loaded)
    {
        while (!s_Loader.ProcessAssets(1000, true, nullptr))
        {
        }
        if (s_Unloader.ParseData(bundle, int(size), true))
        {
            while (!s_Unloader.ProcessAssets(1000, false, nullptr))
            {
            }
        }
    }
    Check(!s_Loader.IsBusy());
    // The stream's unload walk: a bundle that loaded gives every asset back as it
    // was handed over.
    s_Unloaded = 0;
    s_UnloadedSum = 0;
    const bool unloaded = s_Unloader.ParseData(bundle, int(size), false);
    Check(!loaded || (unloaded && s_Unloaded == s_Loaded && s_UnloadedSum == s_LoadedSum));
    return 0;
}

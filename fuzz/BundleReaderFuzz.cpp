// Drives the bundle readers with arbitrary unpacked bundles: the load walk with
// fix-ups (listing and handing over the assets), then the unload walk over the
// fixed-up bytes. The bundle is copied into console memory at the end of a
// block, so a read past it leaves the block. Every asset handed over must lie
// inside the bundle with its name terminated there, and is read whole.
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

void Inspect(const ResourceHeader* r)
{
    const u8* d = static_cast<const u8*>(r->mpData);
    Check(d >= s_pBundle && r->mDataSize <= s_Size && d + r->mDataSize <= s_pBundle + s_Size);
    for (u32 i = 0; i < r->mDataSize; ++i)
        s_Sink = s_Sink + d[i];
    const u8* n = reinterpret_cast<const u8*>(r->mFilename);
    Check(n >= s_pBundle && n < s_pBundle + s_Size);
    Check(std::memchr(n, 0, size_t(s_pBundle + s_Size - n)) != nullptr);
}

class Loader final : public OOPChunkedStreamReaderBase
{
public:
    void OnResource(const GroupHeader* group, const ResourceHeader* resource) override
    {
        if (group != nullptr && group->mTypename != nullptr)
            s_Sink = s_Sink + u8(std::strlen(group->mTypename));
        Inspect(resource);
        ++s_Loaded;
    }
};

class Unloader final : public OOPChunkedStreamReaderBaseNoFixUp
{
public:
    void OnResource(const GroupHeader*, const ResourceHeader* resource) override
    {
        Inspect(resource);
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
    // The stream's unload walk: a bundle that loaded gives every asset back.
    s_Unloaded = 0;
    const bool unloaded = s_Unloader.ParseData(bundle, int(size), false);
    Check(!loaded || (unloaded && s_Unloaded == s_Loaded));
    return 0;
}

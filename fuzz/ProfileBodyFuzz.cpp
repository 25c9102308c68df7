// Profile save bodies from arbitrary bytes. An input with an odd first byte is
// read as a raw body. Otherwise the rest of the input is laid over a body from
// offset 16 (after the purse's place) and the harness fixes the length, the
// magic, the version and the checksum, so that the fields themselves are
// reached. A body that is taken must write back a body that reads again and
// writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "rules/state/TenuraProfileManager.h"

namespace
{
constexpr u32 kSize = TenuraProfileManager::kBodySize;

std::vector<u8> Written(const TenuraProfileManager& profiles)
{
    std::vector<u8> body(kSize);
    profiles.Serialise(std::span<u8, kSize>(body.data(), kSize));
    return body;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TenuraProfileManager* s_Profiles = []
    {
        auto* profiles = new TenuraProfileManager();
        profiles->SetDefaults();
        return profiles;
    }();
    if (size == 0)
        return 0;
    std::vector<u8> body;
    if ((data[0] & 1u) != 0)
    {
        body.assign(data + 1, data + size);
    }
    else
    {
        body.assign(kSize, TenuraProfileManager::kPadding);
        std::memcpy(body.data() + 16, data + 1, std::min<size_t>(size - 1, kSize - 16));
        Bytes::StoreBE32(body.data() + 4, kSize);
        Bytes::StoreBE32(body.data() + 8, 0x54515344);
        Bytes::StoreBE32(body.data() + 12, 30);
        Bytes::StoreBE32(body.data(), s_Profiles->GetSlot()->MakeCheckSum(body.data() + 8, kSize - 8));
    }
    if (!s_Profiles->Deserialise(std::span<const u8>(body)))
        return 0;
    const std::vector<u8> first = Written(*s_Profiles);
    if (!s_Profiles->Deserialise(std::span<const u8>(first)) || Written(*s_Profiles) != first)
        std::abort();
    return 0;
}

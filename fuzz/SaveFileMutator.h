// A mutator for targets whose input is a whole save file: the fuzzer's own
// mutation, then, for every other mutation, the container's three checksums
// written again over what the mutated header says the parts are. Bytes
// changed at random almost never keep the checksums right, so without this the
// inputs stop at the checksum checks and the reads after them are rarely
// reached; the other half keeps the checksums as the mutation left them, so
// the checks themselves stay fuzzed.
//
// Layout (big-endian): the driver's prefix {file size, user data size}, then
// at 8 "MC02", the length on flash, H, B, the CRCs of the user header (24), the
// body (28) and the header's first 24 bytes (32), then the user header at 36
// and the body after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/core/ByteReader.h"
#include "storage/lib/cmn/VrelmcUtils.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace SaveFileMutator
{

// Writes the checksums again where the file holds what they cover: a part
// that does not fit in the file keeps its checksum as it is.
inline void Sign(std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kParts = 36;
    if (size < kParts)
        return;
    const std::uint64_t h = Bytes::LoadBE32(data + 16);
    const std::uint64_t b = Bytes::LoadBE32(data + 20);
    if (h <= size - kParts)
        Bytes::StoreBE32(data + 24, VrelmcUtils::Crc32(data + kParts, static_cast<int>(h)));
    if (h + b <= size - kParts)
        Bytes::StoreBE32(data + 28, VrelmcUtils::Crc32(data + kParts + h, static_cast<int>(b)));
    Bytes::StoreBE32(data + 32, VrelmcUtils::Crc32(data + 8, 24));
}

inline std::size_t Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if ((seed & 1u) != 0)
        Sign(data, size);
    return size;
}

} // namespace SaveFileMutator

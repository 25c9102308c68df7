/*
 * Carves one allocation into equal blocks with their bitmap right behind them, so no bookkeeping
 * is written into the blocks themselves. Init sets the bits, Alloc clears one and DeAlloc sets it
 * again, with the used count moving in step. DeInit returns the whole allocation, which ends the
 * life of every block still held.
 */
#include "foundation/memory/TarskBlockAlloc.h"

#include <cstdint>

namespace
{
constexpr u32 kBlockAlign = 16;
constexpr u32 kBitsPerWord = 32;
} // namespace

bool cTarskBlockAlloc::Init(Jx::Allocator::ITaggedAllocator* allocator, unsigned long blockSize,
                            unsigned long blockCount)
{
    DeInit();
    if (allocator == nullptr || blockSize == 0 || blockCount == 0 || blockSize > 0x10000000ul ||
        blockCount > 0x100000ul)
    {
        return false;
    }
    // A blockSize of 20 gives 35 & ~15 = 32; the upper limit checked above keeps this 32-bit sum
    // from wrapping.
    const u32 size = (static_cast<u32>(blockSize) + kBlockAlign - 1) & ~(kBlockAlign - 1);
    const u32 count = static_cast<u32>(blockCount);
    const u32 words = (count + kBitsPerWord - 1) / kBitsPerWord;
    // Summed in 64 bits so that an oversized product is caught below rather than wrapped: 40
    // blocks of 32 bytes need 1280 + 2 * 4 = 1288.
    const u64 total = static_cast<u64>(size) * count + static_cast<u64>(words) * sizeof(u32);
    if (total > 0xFFFFFFFFull)
    {
        return false;
    }
    void* memory = allocator->Alloc(static_cast<u32>(total), "cTarskBlockAlloc", 0, kBlockAlign, 0);
    if (memory == nullptr)
    {
        return false;
    }
    mpAllocator = allocator;
    mpBlocks = static_cast<u8*>(memory);
    mpFreeBits = reinterpret_cast<u32*>(mpBlocks + static_cast<std::size_t>(size) * count);
    mBlockSize = size;
    mBlockCount = count;
    mUsedCount = 0;
    mWordLast = 0;
    mAllocSize = static_cast<u32>(total);
    for (u32 w = 0; w < words; ++w)
    {
        // With 40 blocks the second word covers 8, giving 0xFF; its other bits stay clear, so
        // Alloc can't hand out an index past the last block.
        const u32 bitsHere =
            (w + 1 == words && count % kBitsPerWord != 0) ? count % kBitsPerWord : kBitsPerWord;
        // A full word is set apart because shifting a 32-bit value by 32 is undefined.
        mpFreeBits[w] = bitsHere == kBitsPerWord ? 0xFFFFFFFFu : ((1u << bitsHere) - 1u);
    }
    return true;
}

void cTarskBlockAlloc::DeInit()
{
    if (mpBlocks != nullptr && mpAllocator != nullptr)
    {
        mpAllocator->Free(mpBlocks, mAllocSize);
    }
    mpAllocator = nullptr;
    mpBlocks = nullptr;
    mpFreeBits = nullptr;
    mBlockSize = 0;
    mBlockCount = 0;
    mUsedCount = 0;
    mWordLast = 0;
    mAllocSize = 0;
}

void* cTarskBlockAlloc::Alloc()
{
    if (mpBlocks == nullptr)
    {
        return nullptr;
    }
    // From the word the last block came from, wrapping after the last word.
    const u32 words = (mBlockCount + kBitsPerWord - 1) / kBitsPerWord;
    u32 w = mWordLast < words ? mWordLast : 0;
    for (u32 n = 0; n < words; ++n, w = w + 1 < words ? w + 1 : 0)
    {
        const u32 bits = mpFreeBits[w];
        if (bits == 0)
        {
            continue;
        }
        // Needs a nonzero word, which the check above ensures.
        const u32 bit = static_cast<u32>(__builtin_ctz(bits));
        mpFreeBits[w] = bits & ~(1u << bit);
        mWordLast = w;
        ++mUsedCount;
        return mpBlocks + static_cast<std::size_t>(w * kBitsPerWord + bit) * mBlockSize;
    }
    return nullptr;
}

bool cTarskBlockAlloc::DeAlloc(void* block)
{
    if (block == nullptr || mpBlocks == nullptr)
    {
        return false;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(mpBlocks);
    // The range test keeps the index inside the bitmap, and the remainder test refuses pointers
    // into the middle of a block.
    if (at < first || at >= first + static_cast<std::uintptr_t>(mBlockSize) * mBlockCount ||
        (at - first) % mBlockSize != 0)
    {
        return false;
    }
    const u32 index = static_cast<u32>((at - first) / mBlockSize);
    u32& word = mpFreeBits[index / kBitsPerWord];
    const u32 mask = 1u << (index % kBitsPerWord);
    if (word & mask)
    {
        return false; // already free
    }
    word |= mask;
    --mUsedCount;
    return true;
}

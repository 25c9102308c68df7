// Test packer for stream bundles, written from the token format: header forms,
// literal runs, the three back-reference commands and the end command. Greedy
// matching over a 16 KiB window; raw command writers build hostile streams.
// Its buffers come from host memory: a benchmark corpus is larger than the
// program's heaps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace BundlePack
{

template <class T> struct HostAllocator
{
    using value_type = T;
    HostAllocator() = default;
    template <class U> HostAllocator(const HostAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        // One byte more than asked, so that nothing is ever a zero-size block.
        if (n > (std::size_t{PTRDIFF_MAX} - 1) / sizeof(T))
            std::abort();
        void* p = std::malloc(n * sizeof(T) + 1);
        if (p == nullptr)
            std::abort();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U> bool operator==(const HostAllocator<U>&) const noexcept { return true; }
};

using Bytes = std::vector<uint8_t, HostAllocator<uint8_t>>;

enum class Header
{
    Six,   // 0x15FB, u32 size
    Five,  // 0x10FB, u24 size
    Eight, // 0x11FB, u24 packed size, u24 size
};

inline void PutHeader(Bytes& out, Header form, uint32_t size)
{
    switch (form)
    {
    case Header::Six:
        out.insert(out.end(),
                   {0x15, 0xFB, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
        break;
    case Header::Five:
        out.insert(out.end(), {0x10, 0xFB, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
        break;
    case Header::Eight:
        out.insert(out.end(), {0x11, 0xFB, 0, 0, 0, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
        break;
    }
}

// Literal runs of 4..112 bytes until fewer than 4 are left; answers how many
// remain for the next command.
inline size_t PutLiteralRuns(Bytes& out, const uint8_t* p, size_t n)
{
    while (n >= 4)
    {
        const size_t run = std::min<size_t>(112, n & ~size_t{3});
        out.push_back(uint8_t(0xE0 | (run / 4 - 1)));
        out.insert(out.end(), p, p + run);
        p += run;
        n -= run;
    }
    return n;
}

// One back-reference command with 0..3 literals in front of it.
inline void PutMatch(Bytes& out, const uint8_t* lits, uint32_t nLits, uint32_t length, uint32_t distance)
{
    const uint32_t d = distance - 1;
    if (length <= 10 && distance <= 1024)
    {
        out.push_back(uint8_t(((d >> 8) << 5) | ((length - 3) << 2) | nLits));
        out.push_back(uint8_t(d));
    }
    else if (length <= 67)
    {
        out.push_back(uint8_t(0x80 | (length - 4)));
        out.push_back(uint8_t((nLits << 6) | (d >> 8)));
        out.push_back(uint8_t(d));
    }
    else
    {
        const uint32_t l = length - 5;
        out.push_back(uint8_t(0xC0 | ((l >> 8) << 2) | nLits));
        out.push_back(uint8_t(d >> 8));
        out.push_back(uint8_t(d));
        out.push_back(uint8_t(l));
    }
    out.insert(out.end(), lits, lits + nLits);
}

inline void PutEnd(Bytes& out, const uint8_t* lits, uint32_t nLits)
{
    out.push_back(uint8_t(0xFC | nLits));
    out.insert(out.end(), lits, lits + nLits);
}

inline Bytes PackLiterals(const Bytes& data, Header form = Header::Six)
{
    Bytes out;
    PutHeader(out, form, uint32_t(data.size()));
    const size_t rest = PutLiteralRuns(out, data.data(), data.size());
    PutEnd(out, data.data() + data.size() - rest, uint32_t(rest));
    return out;
}

// Greedy packer: longest match among the last few positions with the same
// three-byte hash, at most 16,384 back and 1,028 long.
inline Bytes PackGreedy(const Bytes& data, Header form = Header::Six)
{
    Bytes out;
    PutHeader(out, form, uint32_t(data.size()));
    constexpr size_t kWindow = 16384, kMaxLen = 1028, kChain = 16;
    std::vector<int64_t, HostAllocator<int64_t>> head(1 << 16, -1), prev(data.size(), -1);
    auto hash = [&](size_t i)
    { return ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2] * 2654435761u) & 0xFFFF; };
    size_t litStart = 0, i = 0;
    auto insert = [&](size_t at)
    {
        if (at + 2 < data.size())
        {
            const uint32_t h = hash(at);
            prev[at] = head[h];
            head[h] = int64_t(at);
        }
    };
    while (i < data.size())
    {
        size_t bestLen = 0, bestDist = 0;
        if (i + 2 < data.size())
        {
            int64_t cand = head[hash(i)];
            for (size_t k = 0; k < kChain && cand >= 0 && i - size_t(cand) <= kWindow; ++k, cand = prev[cand])
            {
                size_t len = 0;
                const size_t max = std::min(kMaxLen, data.size() - i);
                while (len < max && data[size_t(cand) + len] == data[i + len])
                    ++len;
                if (len > bestLen)
                {
                    bestLen = len;
                    bestDist = i - size_t(cand);
                }
            }
        }
        const bool usable = bestLen >= 4 || (bestLen == 3 && bestDist <= 1024);
        if (!usable)
        {
            insert(i);
            ++i;
            continue;
        }
        const size_t rest = PutLiteralRuns(out, data.data() + litStart, i - litStart);
        PutMatch(out, data.data() + i - rest, uint32_t(rest), uint32_t(bestLen), uint32_t(bestDist));
        for (size_t k = 0; k < bestLen; ++k)
            insert(i + k);
        i += bestLen;
        litStart = i;
    }
    const size_t rest = PutLiteralRuns(out, data.data() + litStart, data.size() - litStart);
    PutEnd(out, data.data() + data.size() - rest, uint32_t(rest));
    return out;
}

} // namespace BundlePack

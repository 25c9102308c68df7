#include "streaming/ResourceDePacker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSCache.h"

namespace VOQ
{

bool LockedCache::msLCEnabled = false;
ResourceDePacker gResourceDePacker;

namespace
{
constexpr u32 kWindowMask = ResourceDePacker::kWindowSize - 1;
static_assert(ResourceDePacker::kWindowSize == kLCSize);

// Copies n bytes front to back in 8-byte steps, each loaded before it is
// stored: exact for separate ranges, for a source at least 8 bytes behind the
// destination and for any source ahead of it (the window's older bytes).
inline void CopyForward(u8* d, const u8* s, u32 n)
{
    u32 i = 0;
    for (; i + 8 <= n; i += 8)
    {
        u64 v;
        std::memcpy(&v, s + i, 8);
        std::memcpy(d + i, &v, 8);
    }
    for (; i < n; ++i)
    {
        d[i] = s[i];
    }
}
// Fixed-width copy of 16 bytes through registers.
inline void Copy16(u8* d, const u8* s)
{
    u8 v[16];
    std::memcpy(v, s, 16);
    std::memcpy(d, v, 16);
}

// Copies n bytes in 16-byte pieces, writing and reading up to 15 bytes past
// the end; exact when the source is at least 16 bytes behind the destination
// or the ranges are apart.
inline void WideCopy16(u8* d, const u8* s, u32 n)
{
    u8* const end = d + n;
    do
    {
        Copy16(d, s);
        d += 16;
        s += 16;
    } while (d < end);
}

// The same in 8-byte pieces, for a source 8 to 15 bytes behind.
inline void WideCopy8(u8* d, const u8* s, u32 n)
{
    u8* const end = d + n;
    do
    {
        u64 v;
        std::memcpy(&v, s, 8);
        std::memcpy(d, &v, 8);
        d += 8;
        s += 8;
    } while (d < end);
}

// The straight working area of the long runs: the window unrolled, laps one
// after the other, the lap before the one being filled always in front of it,
// with room behind for the longest command and the wide copies' overshoot.
// When the area is full the last two laps move to its start. Like the locked
// cache it belongs to the decoder inside Decompress.
constexpr u32 kLap = ResourceDePacker::kWindowSize;
constexpr u32 kStraightLaps = 5;
constexpr u32 kLongestCommand = 3 + 1028; // three literals and the longest copy
alignas(64) u8 sStraight[kStraightLaps * kLap + kLongestCommand + 64];
} // namespace

void ResourceDePacker::Initialise()
{
    State = esStart;
    NeededBytes = 0;
    RunLength2 = 0;
    AvailableBytes = 0;
    pSrc = nullptr;
    pDst = nullptr;
    DepackLength = 0;
    RefData_WriteOffset = 0;
    RefData_ReadOffset = 0;
    FinishedFlag = false;
    Type = 0;
    Command = 0;
    Data[0] = Data[1] = Data[2] = 0;
    mCountLeft = 0;
    mReadLeftOver = 0;
    mpSrcEnd = nullptr;
    mpDstBegin = nullptr;
    mpDstEnd = nullptr;
    mbInPlace = false;
    mOutputCount = 0;
    mError = deNotSetUp;
}

u32 ResourceDePacker::GetDecompressedSize(const unsigned char* packed)
{
    return Bytes::LoadBE32(packed + 2);
}

bool ResourceDePacker::GetDecompressedSize(const unsigned char* packed, u32 length, u32& size)
{
    if (packed == nullptr || length < 6)
    {
        return false;
    }
    size = GetDecompressedSize(packed);
    return true;
}

bool ResourceDePacker::HasBundleHeader(const unsigned char* packed, u32 length)
{
    if (packed == nullptr || length < 6)
    {
        return false;
    }
    const u16 magic = Bytes::LoadBE16(packed);
    return magic == 0x15FB || magic == 0x16FB;
}

const char* ResourceDePacker::ErrorText(eError error)
{
    switch (error)
    {
    case deNone:
        return "no error";
    case deTruncated:
        return "its packed bytes end before its size is reached";
    case deOutputOverrun:
        return "it unpacks to more than its header's size or its slot";
    case deBadDistance:
        return "a copy reaches back before its first byte or past the window";
    case deOvertaken:
        return "unpacking it would overwrite packed bytes not read yet";
    case deShortOutput:
        return "it ends before its header's size is reached";
    case deNotSetUp:
        return "the unpacker was not given it";
    }
    return "an unknown unpacking error";
}

void ResourceDePacker::SetUp(const void* src, u32 srcLength, void* dst, u32 dstCapacity)
{
    Initialise();
    if ((src == nullptr && srcLength != 0) || (dst == nullptr && dstCapacity != 0))
    {
        return;
    }
    pSrc = static_cast<const u8*>(src);
    AvailableBytes = srcLength;
    mpSrcEnd = pSrc + srcLength;
    pDst = static_cast<u8*>(dst);
    mpDstBegin = pDst;
    mpDstEnd = pDst + dstCapacity;
    // Compared as integers: the two ranges may belong to different objects.
    const auto s = reinterpret_cast<std::uintptr_t>(pSrc);
    const auto d = reinterpret_cast<std::uintptr_t>(mpDstBegin);
    mbInPlace = s >= d && s < d + dstCapacity;
    NeededBytes = 2;
    mError = deNone;
}

bool ResourceDePacker::Fail(eError error)
{
    // Input that runs out once the header's size has been produced ends a
    // complete bundle, end command or not.
    if (error == deTruncated && mError == deNone && State >= esCommand && mOutputCount == DepackLength &&
        PendingInCommand() == 0)
    {
        FinishedFlag = true;
        return false;
    }
    if (mError == deNone)
    {
        mError = error;
    }
    return false;
}

u32 ResourceDePacker::OutputLimit() const
{
    const std::size_t capacity = static_cast<std::size_t>(mpDstEnd - mpDstBegin);
    return static_cast<u32>(std::min<std::size_t>(DepackLength, capacity));
}

bool ResourceDePacker::Flush(u32 bytes)
{
    if (bytes == 0)
    {
        return true;
    }
    const std::size_t room = static_cast<std::size_t>(mpDstEnd - pDst);
    if (bytes > room)
    {
        return Fail(deOutputOverrun);
    }
    const bool unread = mbInPlace && !FinishedFlag && pSrc < mpSrcEnd;
    const std::uintptr_t flushEnd = reinterpret_cast<std::uintptr_t>(pDst) + bytes;
    if (unread && flushEnd > reinterpret_cast<std::uintptr_t>(pSrc))
    {
        return Fail(deOvertaken);
    }
    WriteRefCacheToDest(bytes);
    return true;
}

void ResourceDePacker::WriteRefCacheToDest(unsigned long bytes)
{
    const u32 n = static_cast<u32>(std::min<unsigned long>(bytes, kWindowSize));
    // The console rounds both transfers up to 32 bytes; the host copies exactly
    // what was produced, so the last flush never passes the output's end.
    DCInvalidateRange(pDst, n);
    LCStoreData(pDst, LCGetBase(), n);
    pDst += n;
    LCQueueWait(0);
}

// Copies count literals from the input into the window; answers how many.
u32 ResourceDePacker::PutLiterals(u8* window, u32 count)
{
    u32 done = 0;
    while (done < count)
    {
        const u32 chunk = std::min(count - done, kWindowSize - RefData_WriteOffset);
        std::memcpy(window + RefData_WriteOffset, pSrc, chunk);
        pSrc += chunk;
        AvailableBytes -= chunk;
        RefData_WriteOffset += chunk;
        done += chunk;
        if (RefData_WriteOffset == kWindowSize)
        {
            RefData_WriteOffset = 0;
            if (!Flush(kWindowSize))
            {
                break;
            }
        }
    }
    mOutputCount += done;
    return done;
}

// Copies count bytes of earlier output inside the window; answers how many.
u32 ResourceDePacker::PutCopy(u8* window, u32 count)
{
    const u32 offset = mReadLeftOver;
    u32 done = 0;
    while (done < count)
    {
        u32 w = RefData_WriteOffset;
        u32 r = RefData_ReadOffset;
        const u32 chunk = std::min({count - done, kWindowSize - w, kWindowSize - r});
        if (r >= w)
        {
            // Every source byte is read before the copy reaches it.
            std::memmove(window + w, window + r, chunk);
        }
        else if (offset >= chunk)
        {
            std::memcpy(window + w, window + r, chunk);
        }
        else if (offset == 1)
        {
            std::memset(window + w, window[r], chunk);
        }
        else
        {
            for (u32 i = 0; i < chunk; ++i)
            {
                window[w + i] = window[r + i];
            }
        }
        w += chunk;
        r += chunk;
        done += chunk;
        RefData_ReadOffset = r & kWindowMask;
        RefData_WriteOffset = w & kWindowMask;
        if (w == kWindowSize && !Flush(kWindowSize))
        {
            break;
        }
    }
    mOutputCount += done;
    return done;
}

// Decodes the command at the input: stores its bytes and sets the pending
// literal count and copy. False (with the error set) on damaged data or when
// the input cannot hold the command and its literals.
bool ResourceDePacker::StartCommand()
{
    const u8 b0 = pSrc[0];
    u32 bytes = 1;
    u32 literals = 0;
    u32 length = 0;
    u32 offset = 0;
    u32 next = esCommand;
    if (b0 < 0x80)
    {
        bytes = 2;
        next = esCmd2Literals;
    }
    else if (b0 < 0xC0)
    {
        bytes = 3;
        next = esCmd3Literals;
    }
    else if (b0 < 0xE0)
    {
        bytes = 4;
        next = esCmd4Literals;
    }
    else if (b0 < 0xFC)
    {
        literals = ((b0 & 0x1Fu) + 1) * 4;
        next = esLiteralRun;
    }
    else
    {
        literals = b0 & 3u;
        next = esEnd;
    }
    if (AvailableBytes < bytes)
    {
        NeededBytes = bytes;
        return Fail(deTruncated);
    }
    Command = b0;
    for (u32 i = 1; i < bytes; ++i)
    {
        Data[i - 1] = pSrc[i];
    }
    switch (bytes)
    {
    case 2:
        literals = b0 & 3u;
        length = ((b0 >> 2) & 7u) + 3;
        offset = ((b0 & 0x60u) << 3) + Data[0] + 1;
        break;
    case 3:
        literals = Data[0] >> 6;
        length = (b0 & 0x3Fu) + 4;
        offset = ((Data[0] & 0x3Fu) << 8) + Data[1] + 1;
        break;
    case 4:
        literals = b0 & 3u;
        length = ((b0 & 0x0Cu) << 6) + Data[2] + 5;
        offset = ((b0 & 0x10u) << 12) + (u32{Data[0]} << 8) + Data[1] + 1;
        break;
    default:
        break;
    }
    if (AvailableBytes - bytes < literals)
    {
        NeededBytes = bytes + literals;
        return Fail(deTruncated);
    }
    // The copy starts after the literals, so it may reach back into them.
    if (length != 0 && (offset > kWindowSize || offset > mOutputCount + literals))
    {
        return Fail(deBadDistance);
    }
    if (u64{mOutputCount} + literals + length > OutputLimit())
    {
        return Fail(deOutputOverrun);
    }
    pSrc += bytes;
    AvailableBytes -= bytes;
    mCountLeft = literals;
    RunLength2 = length;
    mReadLeftOver = offset;
    State = next;
    NeededBytes = 0;
    return true;
}

// Whole commands that lie inside the window without wrapping, with input and
// budget to spare: the common case, without the per-step bookkeeping. Leaves
// the decoder at a command boundary; answers the bytes produced.
u32 ResourceDePacker::FastCommands(u8* window, u32 budget)
{
    constexpr u32 kInputMargin = 4 + 112;
    constexpr u32 kOutputMargin = 1028 + 112;
    const u32 limit = OutputLimit();
    u32 produced = 0;
    u32 w = RefData_WriteOffset;
    const u8* src = pSrc;
    u32 available = AvailableBytes;
    u32 out = mOutputCount;
    while (available >= kInputMargin && budget - produced >= kOutputMargin)
    {
        const u8 b0 = src[0];
        u32 bytes, literals, length, offset;
        if (b0 < 0x80)
        {
            bytes = 2;
            literals = b0 & 3u;
            length = ((b0 >> 2) & 7u) + 3;
            offset = ((b0 & 0x60u) << 3) + src[1] + 1;
        }
        else if (b0 < 0xC0)
        {
            bytes = 3;
            literals = src[1] >> 6;
            length = (b0 & 0x3Fu) + 4;
            offset = ((src[1] & 0x3Fu) << 8) + src[2] + 1;
        }
        else if (b0 < 0xE0)
        {
            bytes = 4;
            literals = b0 & 3u;
            length = ((b0 & 0x0Cu) << 6) + src[3] + 5;
            offset = ((b0 & 0x10u) << 12) + (u32{src[1]} << 8) + src[2] + 1;
        }
        else if (b0 < 0xFC)
        {
            bytes = 1;
            literals = ((b0 & 0x1Fu) + 1) * 4;
            length = 0;
            offset = 0;
        }
        else
        {
            break; // the end command takes the careful path
        }
        const u32 total = literals + length;
        if (w + total > kWindowSize || out + total > limit)
        {
            break;
        }
        u32 r = 0;
        if (length != 0)
        {
            if (offset > kWindowSize || offset > out + literals)
            {
                break; // reported by the careful path
            }
            r = (w + literals - offset) & kWindowMask;
            if (r + length > kWindowSize)
            {
                break;
            }
        }
        src += bytes;
        CopyForward(window + w, src, literals);
        src += literals;
        available -= bytes + literals;
        w += literals;
        if (length != 0)
        {
            u8* d = window + w;
            const u8* from = window + r;
            if (r > w || offset >= 8)
            {
                CopyForward(d, from, length);
            }
            else if (offset == 1)
            {
                std::memset(d, *from, length);
            }
            else
            {
                for (u32 i = 0; i < length; ++i)
                {
                    d[i] = from[i];
                }
            }
            w += length;
        }
        out += total;
        produced += total;
        if (w == kWindowSize)
        {
            pSrc = src;
            AvailableBytes = available;
            mOutputCount = out;
            RefData_WriteOffset = 0;
            if (!Flush(kWindowSize))
            {
                return produced;
            }
            w = 0;
        }
    }
    pSrc = src;
    AvailableBytes = available;
    mOutputCount = out;
    RefData_WriteOffset = w;
    return produced;
}

// Runs of whole commands for large budgets, with no ring arithmetic and every
// copy in one piece of wide copies: over the straight working area, or
// (kDirect) right in the output while the wide copies' overshoot can touch
// neither the output's end nor unread input. A command is taken only once all
// its checks pass, including those of the window flush it completes; anything
// else (the end command, a damaged command, the last commands of the budget,
// the input or the room) is left at the command boundary for the next way on,
// and the careful path reports it exactly as it would have without this run.
// Answers the bytes produced.
template <bool kDirect> u32 ResourceDePacker::LongCommands(u32 budget)
{
    // The longest command and literals, plus the literal copy's overshoot.
    constexpr u32 kInputMargin = 4 + 112 + 16;
    // What the wide copies may write past a command's output.
    constexpr u32 kOvershoot = 32;
    if (AvailableBytes < kInputMargin || budget < kLongestCommand)
    {
        return 0;
    }
    u8* const ring = LCGetBase();
    const u32 w0 = RefData_WriteOffset;
    const u32 out0 = mOutputCount;
    const u32 limit = OutputLimit();
    const u8* src = pSrc;
    // The output index where the bytes of a direct run stop being safe to
    // touch: the output limit, and for in place the unread input.
    u32 safeEnd = 0;
    u8* area = nullptr;
    u32 c = 0;
    u32 lapEnd = 0; // the end of the lap being filled
    if constexpr (kDirect)
    {
        const auto s = reinterpret_cast<std::uintptr_t>(pSrc);
        const auto e = reinterpret_cast<std::uintptr_t>(mpSrcEnd);
        const auto b = reinterpret_cast<std::uintptr_t>(mpDstBegin);
        const auto de = reinterpret_cast<std::uintptr_t>(mpDstEnd);
        safeEnd = limit;
        if (mbInPlace)
        {
            safeEnd = static_cast<u32>(std::min<std::uintptr_t>(limit, s - b));
        }
        else if (s < de && e > b)
        {
            return 0; // input and output overlap in some other way: no early writes
        }
        if (u64{out0} + kOvershoot > safeEnd)
        {
            return 0;
        }
        // The lap being filled exists only in the ring so far.
        area = mpDstBegin;
        std::memcpy(pDst, ring, w0);
        c = out0;
        lapEnd = out0 - w0 + kWindowSize;
    }
    else
    {
        // The whole ring is the lap before (its bytes from w0 on are the oldest
        // output); its first w0 bytes are also the start of the lap being filled.
        area = sStraight;
        std::memcpy(area, ring, kWindowSize);
        std::memcpy(area + kLap, ring, w0);
        c = kLap + w0;
        lapEnd = 2 * kLap;
    }

    const u32 stop = limit - out0 < budget ? limit : out0 + budget;
    const u8* const srcStop = mpSrcEnd - kInputMargin;
    u32 out = out0;
    while (src <= srcStop)
    {
        const u32 b0 = src[0];
        const u32 b1 = src[1];
        const u32 b2 = src[2];
        const u32 b3 = src[3];
        u32 bytes, literals, length, offset;
        if (b0 >= 0xE0)
        {
            if (b0 >= 0xFC)
            {
                break; // the end command takes the careful path
            }
            bytes = 1;
            literals = ((b0 & 0x1Fu) + 1) * 4;
            length = 0;
            offset = 0;
        }
        else
        {
            // The three copy forms, chosen without jumps: the form is the
            // least predictable thing in the stream.
            const u32 four = b0 >> 6 == 3 ? 1u : 0u;
            const u32 three = b0 >> 6 == 2 ? 1u : 0u;
            const u32 m2 = (three | four) - 1u; // all ones for the two-byte form
            const u32 m3 = 0u - three;
            const u32 m4 = 0u - four;
            bytes = 2 + three + 2 * four;
            literals = ((b1 >> 6) & m3) | (b0 & 3u & ~m3);
            length = ((((b0 >> 2) & 7u) + 3) & m2) | (((b0 & 0x3Fu) + 4) & m3) |
                     ((((b0 & 0x0Cu) << 6) + b3 + 5) & m4);
            offset = ((((b0 & 0x60u) << 3) + b1 + 1) & m2) | ((((b1 & 0x3Fu) << 8) + b2 + 1) & m3) |
                     ((((b0 & 0x10u) << 12) + (b1 << 8) + b2 + 1) & m4);
        }
        const u32 total = literals + length;
        // Reported by the careful path: too much output or budget, a copy
        // reaching before the output or past the window.
        const u64 reach = std::min<u64>(u64{out} + literals, kWindowSize);
        if (total > stop - out || offset > reach)
        {
            break;
        }
        if constexpr (kDirect)
        {
            // Room for the overshoot; in place the input read so far moves
            // the safe end on.
            if (mbInPlace)
            {
                const auto readEnd =
                    reinterpret_cast<std::uintptr_t>(src) - reinterpret_cast<std::uintptr_t>(area);
                safeEnd = static_cast<u32>(std::min<std::uintptr_t>(limit, readEnd));
            }
            if (u64{out} + total + kOvershoot > safeEnd)
            {
                break;
            }
        }
        const u8* const lits = src + bytes;
        if (c + total >= lapEnd)
        {
            // This command fills the lap: the flush happens when its last
            // byte is made, with the input read up to that byte's source.
            const u32 k = lapEnd - c; // bytes of this command in the lap
            const u8* const readTo = lits + std::min(k, literals);
            const bool unread = mbInPlace && readTo < mpSrcEnd;
            const std::uintptr_t flushEnd = reinterpret_cast<std::uintptr_t>(pDst) + kWindowSize;
            if (static_cast<std::size_t>(mpDstEnd - pDst) < kWindowSize ||
                (unread && flushEnd > reinterpret_cast<std::uintptr_t>(readTo)))
            {
                break;
            }
        }
        u8* d = area + c;
        if (length == 0)
        {
            WideCopy16(d, lits, literals);
        }
        else
        {
            // At most three literals: one word, the copy writes over the rest.
            std::memcpy(d, lits, 4);
            d += literals;
            const u8* from = d - offset;
            if (offset >= 16)
            {
                // Most copies are short: two pieces without a loop.
                Copy16(d, from);
                Copy16(d + 16, from + 16);
                if (length > 32)
                {
                    WideCopy16(d + 32, from + 32, length - 32);
                }
            }
            else if (offset >= 8)
            {
                WideCopy8(d, from, length);
            }
            else if (offset == 1)
            {
                std::memset(d, *from, length);
            }
            else
            {
                for (u32 i = 0; i < length; ++i)
                {
                    d[i] = from[i];
                }
            }
        }
        src = lits + literals;
        out += total;
        c += total;
        if (c >= lapEnd)
        {
            // Checked above: room for the lap and no unread input under it.
            if constexpr (kDirect)
            {
                // The lap is in place already.
                pDst += kWindowSize;
                lapEnd += kLap;
            }
            else
            {
                DCInvalidateRange(pDst, kWindowSize);
                std::memcpy(pDst, area + lapEnd - kLap, kWindowSize);
                pDst += kWindowSize;
                lapEnd += kLap;
                if (lapEnd > kStraightLaps * kLap)
                {
                    // The lap just written becomes the first, the lap before.
                    const u32 from = lapEnd - 2 * kLap;
                    std::memmove(area, area + from, c - from);
                    c -= from;
                    lapEnd = 2 * kLap;
                }
            }
        }
    }
    const u32 produced = out - out0;
    AvailableBytes -= static_cast<u32>(src - pSrc);
    pSrc = src;
    mOutputCount = out;
    const u32 lap = lapEnd - kLap;
    const u32 w = c - lap;
    RefData_WriteOffset = w;
    // Back into the ring: the lap being filled, then the rest of the lap
    // before (as far as there was output before it).
    std::memcpy(ring, area + lap, w);
    const u32 before = kDirect && lap < kLap ? kLap - lap : 0u;
    const u32 from = std::max(w, before);
    if (from < kWindowSize)
    {
        std::memcpy(ring + from, area + (lap + from - kLap), kWindowSize - from);
    }
    return produced;
}

bool ResourceDePacker::Update(long& aDepackByteCount)
{
    u32 budget = aDepackByteCount > 0 ? static_cast<u32>(std::min<long>(aDepackByteCount, 0x7FFFFFFF)) : 0u;
    aDepackByteCount = 0;
    if (mError != deNone || FinishedFlag)
    {
        return true;
    }
    if (AvailableBytes < NeededBytes)
    {
        return !Fail(deTruncated);
    }
    u8* const window = LCGetBase();
    u32 produced = 0;
    for (;;)
    {
        switch (State)
        {
        case esStart:
        case esMagic:
            if (AvailableBytes < 2)
            {
                NeededBytes = 2;
                Fail(deTruncated);
                return true;
            }
            Type = Bytes::LoadBE16(pSrc);
            pSrc += 2;
            AvailableBytes -= 2;
            State = Type == 0x11FB ? esPackedSize : esSize24;
            NeededBytes = 3;
            break;
        case esPackedSize:
        case esSize24:
            if (AvailableBytes < 3)
            {
                Fail(deTruncated);
                return true;
            }
            if (State == esSize24)
            {
                DepackLength = (u32{pSrc[0]} << 16) | (u32{pSrc[1]} << 8) | pSrc[2];
            }
            pSrc += 3;
            AvailableBytes -= 3;
            if (State == esPackedSize)
            {
                State = esSize24;
                NeededBytes = 3;
            }
            else if (Type == 0x15FB || Type == 0x16FB)
            {
                State = esSizeByte4;
                NeededBytes = 1;
            }
            else
            {
                State = esCommand;
                NeededBytes = 1;
                if (DepackLength > OutputLimit())
                {
                    Fail(deOutputOverrun);
                    return true;
                }
            }
            break;
        case esSizeByte4:
            if (AvailableBytes < 1)
            {
                Fail(deTruncated);
                return true;
            }
            DepackLength = (DepackLength << 8) | *pSrc;
            ++pSrc;
            --AvailableBytes;
            State = esCommand;
            NeededBytes = 1;
            if (static_cast<std::size_t>(DepackLength) > static_cast<std::size_t>(mpDstEnd - mpDstBegin))
            {
                Fail(deOutputOverrun);
                return true;
            }
            break;
        case esCommand:
            produced += FastCommands(window, budget - produced);
            if (mError != deNone)
            {
                aDepackByteCount = produced;
                return true;
            }
            if (produced == budget && budget != 0)
            {
                aDepackByteCount = produced;
                return false;
            }
            if (AvailableBytes < 1)
            {
                NeededBytes = 1;
                Fail(deTruncated);
                return true;
            }
            if (!StartCommand())
            {
                aDepackByteCount = produced;
                return true;
            }
            break;
        case esCmd2:
        case esCmd3:
        case esCmd4:
            State = esCommand;
            break;
        case esCmd2Literals:
        case esCmd3Literals:
        case esCmd4Literals:
        case esLiteralRun:
        case esEnd:
        {
            const u32 n = PutLiterals(window, std::min(mCountLeft, budget - produced));
            produced += n;
            mCountLeft -= n;
            if (mError != deNone)
            {
                aDepackByteCount = produced;
                return true;
            }
            if (mCountLeft != 0)
            {
                aDepackByteCount = produced;
                return false;
            }
            if (State == esEnd)
            {
                FinishedFlag = true;
                if (mOutputCount != DepackLength)
                {
                    Fail(deShortOutput);
                }
                aDepackByteCount = produced;
                return true;
            }
            if (State == esLiteralRun)
            {
                State = esCommand;
                NeededBytes = 1;
            }
            else
            {
                RefData_ReadOffset = (RefData_WriteOffset - mReadLeftOver) & kWindowMask;
                State += 1;
            }
            break;
        }
        case esCmd2Copy:
        case esCmd3Copy:
        case esCmd4Copy:
        {
            const u32 n = PutCopy(window, std::min(RunLength2, budget - produced));
            produced += n;
            RunLength2 -= n;
            if (mError != deNone)
            {
                aDepackByteCount = produced;
                return true;
            }
            if (RunLength2 != 0)
            {
                aDepackByteCount = produced;
                return false;
            }
            State = esCommand;
            NeededBytes = 1;
            break;
        }
        default:
            Fail(deTruncated);
            return true;
        }
        if (produced == budget && State == esCommand && budget != 0)
        {
            aDepackByteCount = produced;
            return false;
        }
    }
}

// Output left of the command in hand (0 at a command boundary).
u32 ResourceDePacker::PendingInCommand() const
{
    switch (State)
    {
    case esCmd2Literals:
    case esCmd3Literals:
    case esCmd4Literals:
        return mCountLeft + RunLength2;
    case esLiteralRun:
    case esEnd:
        return mCountLeft;
    case esCmd2Copy:
    case esCmd3Copy:
    case esCmd4Copy:
        return RunLength2;
    default:
        return 0;
    }
}

bool ResourceDePacker::Decompress(long requestedBytes)
{
    if (mError != deNone || FinishedFlag)
    {
        return true;
    }
    LCEnable();
    LockedCache::msLCEnabled = true;
    if (DepackLength != 0)
    {
        LCLoadData(LCGetBase(), ReferenceData, kWindowSize);
        LCQueueWait(0);
    }
    long remaining = requestedBytes > 0 ? requestedBytes : 0;
    bool finished = false;
    bool straight = true;
    for (;;)
    {
        // Large budgets run in long straight stretches; the careful steps
        // take what those leave (budget or input ends, damage, the end) and
        // first finish a command a previous call stopped inside.
        long step = std::min<long>(remaining, kStepBytes);
        if (straight && mError == deNone && remaining >= kStraightBudget)
        {
            if (State == esCommand)
            {
                u32 made = LongCommands<true>(static_cast<u32>(std::min<long>(remaining, 0x7FFFFFFF)));
                if (State == esCommand && mError == deNone && remaining - made >= kStraightBudget)
                {
                    made +=
                        LongCommands<false>(static_cast<u32>(std::min<long>(remaining - made, 0x7FFFFFFF)));
                }
                remaining -= made;
                straight = made >= kStraightBudget;
                if (remaining == 0)
                {
                    break;
                }
                step = std::min<long>(remaining, kStepBytes);
            }
            else
            {
                const u32 pending = PendingInCommand();
                if (pending != 0 && pending < step)
                {
                    step = pending;
                }
            }
        }
        const long asked = step;
        if (Update(step))
        {
            if (mError == deNone && FinishedFlag && RefData_WriteOffset != 0)
            {
                const u32 partial = RefData_WriteOffset;
                RefData_WriteOffset = 0;
                Flush(partial);
            }
            finished = true;
            break;
        }
        if (step >= remaining || step < asked)
        {
            break;
        }
        remaining -= step;
    }
    if (!finished)
    {
        LCStoreData(ReferenceData, LCGetBase(), kWindowSize);
        LCQueueWait(0);
    }
    LCDisable();
    LockedCache::msLCEnabled = false;
    return finished;
}

} // namespace VOQ

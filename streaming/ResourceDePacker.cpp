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
    if (mbInPlace && !FinishedFlag &&
        pSrc<mpSrcEnd&& reinterpret_cast<std::uintptr_t>(pDst) + bytes> reinterpret_cast<std::uintptr_t>(
            pSrc))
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
    for (;;)
    {
        long step = std::min<long>(remaining, kStepBytes);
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

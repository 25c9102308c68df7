#include "streaming/StreamReaderPro.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/Trace.h"
#include "platform/os/OSTime.h"

namespace
{
constexpr u32 kSTRM = MakeChunkMagic("STRM");
constexpr u32 kAGRP = MakeChunkMagic("AGRP");
constexpr u32 kGHDR = MakeChunkMagic("GHDR");
constexpr u32 kASET = MakeChunkMagic("ASET");
constexpr u32 kDATA = MakeChunkMagic("DATA");
constexpr u32 kPADD = MakeChunkMagic("PADD");
constexpr u32 kSTRS = MakeChunkMagic("STRS");

// A chunk record at p, which has remaining bytes up to the end of its parent;
// false when the chunk does not fit.
bool ReadChunk(const u8* p, std::size_t remaining, Chunk& chunk)
{
    if (remaining < StreamReaderPro::kChunkHeaderSize)
    {
        return false;
    }
    chunk.mMagic = Bytes::LoadBE32(p);
    chunk.mSize = Bytes::LoadBE32(p + 4);
    chunk.mpStart = p;
    return chunk.mSize >= StreamReaderPro::kChunkHeaderSize && chunk.mSize <= remaining;
}

// Calls take(from, to) with the contents of every "DATA" chunk in [from, to)
// of a walked bundle and in its containers, in address order.
template <class Take> void ForEachDataChunk(const u8* bundle, u32 from, u32 to, u32 depth, Take& take)
{
    for (u32 at = from; at < to;)
    {
        Chunk chunk;
        if (!ReadChunk(bundle + at, to - at, chunk))
        {
            return;
        }
        if ((chunk.mMagic == kSTRM || chunk.mMagic == kAGRP) && depth < StreamReaderPro::kMaxNesting)
        {
            ForEachDataChunk(bundle, at + StreamReaderPro::kChunkHeaderSize, at + chunk.mSize, depth + 1,
                             take);
        }
        else if (chunk.mMagic == kDATA)
        {
            take(at + StreamReaderPro::kChunkHeaderSize, at + chunk.mSize);
        }
        at += chunk.mSize;
    }
}

// True when a zero-terminated text starts at offset of a buffer of size bytes.
bool TerminatedAt(const u8* data, u32 size, u32 offset)
{
    return offset < size && std::memchr(data + offset, 0, size - offset) != nullptr;
}
} // namespace

bool StreamReaderPro::Reject(eParseError error)
{
    if (mError == peNone)
    {
        mError = error;
    }
    return false;
}

bool StreamReaderPro::Parse(const void* data, int length)
{
    return WalkForward(data, length, kUncapped);
}

bool StreamReaderPro::ParseCapped(const void* data, int length)
{
    return WalkForward(data, length, kMaxBackwardChunks);
}

bool StreamReaderPro::WalkForward(const void* data, int length, u32 maxChunks)
{
    const u8* p = static_cast<const u8*>(data);
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::size_t at = 0;
    for (u32 count = 0; at < size; ++count)
    {
        Chunk chunk;
        if (!ReadChunk(p + at, size - at, chunk))
        {
            // A size of 0 would never advance; a size past the parent reads outside it.
            return Reject(peBadChunkSize);
        }
        if (count == maxChunks)
        {
            return Reject(peTooManyChunks);
        }
        if (!OnChunk(&chunk))
        {
            return false;
        }
        at += chunk.mSize;
    }
    return true;
}

bool StreamReaderPro::Descend(Chunk* chunk, RangeWalk walk)
{
    if (mDepth == kMaxNesting)
    {
        return Reject(peTooDeep);
    }
    ++mDepth;
    const bool walked =
        (this->*walk)(chunk->mpStart + kChunkHeaderSize, static_cast<int>(chunk->mSize - kChunkHeaderSize));
    --mDepth;
    return walked;
}

bool StreamReaderPro::Parse(Chunk* chunk)
{
    return Descend(chunk, &StreamReaderPro::Parse);
}

bool StreamReaderPro::ParseBackwards(const void* data, int length)
{
    // The chunks are listed first (bounded, no recursion per sibling), then
    // visited last to first.
    const u8* p = static_cast<const u8*>(data);
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    u32 starts[kMaxBackwardChunks];
    u32 count = 0;
    std::size_t at = 0;
    while (at < size)
    {
        Chunk chunk;
        if (!ReadChunk(p + at, size - at, chunk))
        {
            return Reject(peBadChunkSize);
        }
        if (count == kMaxBackwardChunks)
        {
            return Reject(peTooManyChunks);
        }
        starts[count++] = static_cast<u32>(at);
        at += chunk.mSize;
    }
    while (count > 0)
    {
        Chunk chunk;
        const u32 start = starts[--count];
        (void)ReadChunk(p + start, size - start, chunk);
        if (!OnChunk(&chunk))
        {
            return false;
        }
    }
    return true;
}

bool StreamReaderPro::ParseWalkableBack(Chunk* chunk)
{
    return Descend(chunk, &StreamReaderPro::ParseCapped);
}

bool StreamReaderPro::ParseBackwards(Chunk* chunk)
{
    return Descend(chunk, &StreamReaderPro::ParseBackwards);
}

void OOPChunkedStreamReaderBase::Reset()
{
    mData = nullptr;
    mSize = 0;
    mAssetIndex = -1;
    mAssetList.assetCount = -1;
    mpGroupHdr = kNoGroup;
    mImage = Bytes::ConsoleImage();
}

bool OOPChunkedStreamReaderBase::ParseData(void* data, int size, bool buildAssetList)
{
    Reset();
    mError = peNone;
    mUnknownChunks = 0;
    if (data == nullptr || size <= 0)
    {
        return Reject(peBadBundle);
    }
    mImage = Bytes::ConsoleImage(data, static_cast<u32>(size));
    if (!mImage.valid())
    {
        Reset();
        return Reject(peBadBundle);
    }
    mData = static_cast<u8*>(data);
    mSize = static_cast<u32>(size);
    // Handlers work on their assets' bytes in place: loading lists every asset
    // first and hands none over unless all their bytes lie in data chunks,
    // apart from each other and from the names, so no handler writes over the
    // headers and names the unload walk reads.
    const bool fixesUp = FixesUp();
    mBuildAssetList = buildAssetList || fixesUp;
    mAssetList.assetCount = 0;
    mAssetIndex = 0;
    const bool walked = Parse(data, size);
    if (!walked || mError != peNone)
    {
        Reset();
        return Reject(peBadChunkSize);
    }
    if (fixesUp && !AssetsInDataChunks())
    {
        Reset();
        return Reject(peBadOffset);
    }
    if (!buildAssetList)
    {
        while (!ProcessAssets(~0u, true, nullptr))
        {
        }
        Reset();
    }
    return true;
}

bool OOPChunkedStreamReaderBase::AssetsInDataChunks() const
{
    struct Range
    {
        u32 start;
        u32 end;
    };
    Range ranges[kMaxAssets];
    const u32 count = static_cast<u32>(mAssetList.assetCount);
    for (u32 i = 0; i < count; ++i)
    {
        ResourceHeader resource;
        if (!ReadResourceHeader(mAssetList.assetEntry[i].mResourceHeader, resource))
        {
            return false;
        }
        const u32 start = static_cast<u32>(static_cast<const u8*>(resource.mpData) - mData);
        ranges[i] = Range{start, start + resource.mDataSize};
    }
    std::sort(ranges, ranges + count, [](const Range& a, const Range& b) { return a.start < b.start; });
    // The data chunks come in address order: each asset, by its start, must
    // lie wholly in the one it starts in (no bytes may sit at its end), and no
    // two assets may share bytes, or one handler would rewrite the other's.
    u32 next = 0;
    u32 taken = 0; // where the bytes of the assets so far end
    bool inside = true;
    auto take = [&](u32 from, u32 to)
    {
        for (; next < count &&
               (ranges[next].start < to || (ranges[next].start == to && ranges[next].end == to));
             ++next)
        {
            const Range& r = ranges[next];
            inside = inside && r.start >= from && r.end <= to && (r.start == r.end || r.start >= taken);
            taken = r.end > taken ? r.end : taken;
        }
    };
    ForEachDataChunk(mData, 0, mSize, 0, take);
    if (!inside || next != count)
    {
        return false;
    }
    // Nor may a name the unload walk reads (terminator included) lie in any
    // asset's bytes. The assets with bytes now lie apart in address order.
    Range* const end =
        std::remove_if(ranges, ranges + count, [](const Range& r) { return r.start == r.end; });
    auto clear = [&](const char* name)
    {
        const u32 from = static_cast<u32>(reinterpret_cast<const u8*>(name) - mData);
        const u32 to = from + static_cast<u32>(std::strlen(name)) + 1;
        // The last asset starting before the name ends is the only one that
        // can reach into it.
        const Range* after =
            std::lower_bound(ranges, end, to, [](const Range& r, u32 at) { return r.start < at; });
        return after == ranges || (after - 1)->end <= from;
    };
    for (u32 i = 0; i < count; ++i)
    {
        const AssetEntry& entry = mAssetList.assetEntry[i];
        ResourceHeader resource;
        GroupHeader group;
        if (!ReadResourceHeader(entry.mResourceHeader, resource) || !clear(resource.mFilename) ||
            (entry.mGroupHeader != kNoGroup && (!ReadGroupHeader(entry.mGroupHeader, group) ||
                                                (group.mTypename != nullptr && !clear(group.mTypename)))))
        {
            return false;
        }
    }
    return true;
}

bool OOPChunkedStreamReaderBase::OnChunk(Chunk* chunk)
{
    const u32 offset = static_cast<u32>(chunk->mpStart - mData) + kChunkHeaderSize;
    const u32 content = chunk->mSize - kChunkHeaderSize;
    switch (chunk->mMagic)
    {
    case kSTRM:
        if (!FixesUp())
        {
            // Unloading takes the groups of a bundle last first.
            return ParseBackwards(chunk);
        }
        // A bundle is only loaded when its unload walk can take every asset
        // out again.
        return ParseWalkableBack(chunk);
    case kAGRP:
        return Parse(chunk);
    case kGHDR:
        if (content < GroupHeader::kSize)
        {
            return Reject(peBadChunkSize);
        }
        if (FixesUp() && !FixUpGroup(offset))
        {
            return Reject(peBadOffset);
        }
        {
            GroupHeader check;
            if (!ReadGroupHeader(offset, check))
            {
                return Reject(peBadOffset);
            }
        }
        mpGroupHdr = offset;
        return true;
    case kASET:
        if (content < ResourceHeader::kSize)
        {
            return Reject(peBadChunkSize);
        }
        if (FixesUp() && !FixUpResource(offset))
        {
            return Reject(peBadOffset);
        }
        {
            ResourceHeader check;
            if (!ReadResourceHeader(offset, check))
            {
                return Reject(peBadOffset);
            }
        }
        if (mBuildAssetList)
        {
            return AddAsset(offset);
        }
        return Deliver(AssetEntry{mpGroupHdr, offset});
    case kDATA:
    case kPADD:
    case kSTRS:
        return true;
    default:
        Trace::Line(Trace::kStreams, "Unrecognised chunk found during Plosk parse!");
        ++mUnknownChunks;
        return true;
    }
}

bool OOPChunkedStreamReaderBaseNoFixUp::OnChunk(Chunk* chunk)
{
    return OOPChunkedStreamReaderBase::OnChunk(chunk);
}

bool OOPChunkedStreamReaderBase::FixUpGroup(u32 offset)
{
    const u32 nameOffset = Bytes::LoadBE32(mData + offset + 4);
    if (nameOffset != 0 && !TerminatedAt(mData, mSize, nameOffset))
    {
        return false;
    }
    return mImage.FixUp(offset + 4);
}

bool OOPChunkedStreamReaderBase::FixUpResource(u32 offset)
{
    const u8* h = mData + offset;
    const u32 dataOffset = Bytes::LoadBE32(h + 16);
    const u32 dataSize = Bytes::LoadBE32(h + 20);
    const u32 nameOffset = Bytes::LoadBE32(h + 24);
    const u32 extraOffset = Bytes::LoadBE32(h + 28);
    // Everything is checked before any field is written.
    if (dataOffset > mSize || dataSize > mSize - dataOffset || !TerminatedAt(mData, mSize, nameOffset) ||
        (extraOffset != 0 && extraOffset >= mSize))
    {
        return false;
    }
    if (dataOffset == mSize)
    {
        // An empty asset in the bundle's last chunk starts just past its end,
        // which the fix-up takes for no target.
        Bytes::StoreBE32(mData + offset + 16, mImage.base() + mSize);
    }
    else if (!mImage.FixUp(offset + 16, false))
    {
        return false;
    }
    return mImage.FixUp(offset + 24, false) && mImage.FixUp(offset + 28, true);
}

bool OOPChunkedStreamReaderBase::ReadGroupHeader(u32 offset, GroupHeader& out) const
{
    if (!Bytes::InRange(mSize, offset, GroupHeader::kSize))
    {
        return false;
    }
    out.mAlignment = Bytes::LoadBE32(mData + offset);
    const u32 name = Bytes::LoadBE32(mData + offset + 4);
    out.mTypename = nullptr;
    if (name != 0)
    {
        if (!mImage.Contains(name, 1) || !TerminatedAt(mData, mSize, name - mImage.base()))
        {
            return false;
        }
        out.mTypename = reinterpret_cast<const char*>(mData + (name - mImage.base()));
    }
    return true;
}

bool OOPChunkedStreamReaderBase::ReadResourceHeader(u32 offset, ResourceHeader& out) const
{
    if (!Bytes::InRange(mSize, offset, ResourceHeader::kSize))
    {
        return false;
    }
    const u8* h = mData + offset;
    for (u32 i = 0; i < 4; ++i)
    {
        out.mGuid[i] = Bytes::LoadBE32(h + 4 * i);
    }
    const u32 data = Bytes::LoadBE32(h + 16);
    out.mDataSize = Bytes::LoadBE32(h + 20);
    const u32 name = Bytes::LoadBE32(h + 24);
    const u32 extra = Bytes::LoadBE32(h + 28);
    if (!mImage.Contains(data, out.mDataSize) || !mImage.Contains(name, 1) ||
        !TerminatedAt(mData, mSize, name - mImage.base()) || (extra != 0 && !mImage.Contains(extra, 1)))
    {
        return false;
    }
    out.mpData = mData + (data - mImage.base());
    out.mFilename = reinterpret_cast<const char*>(mData + (name - mImage.base()));
    out.mExtraDataPtr = extra != 0 ? mData + (extra - mImage.base()) : nullptr;
    return true;
}

bool OOPChunkedStreamReaderBase::AddAsset(u32 resourceOffset)
{
    if (mAssetList.assetCount < 0 || static_cast<u32>(mAssetList.assetCount) >= kMaxAssets)
    {
        return Reject(peTooManyAssets);
    }
    mAssetList.assetEntry[mAssetList.assetCount++] = AssetEntry{mpGroupHdr, resourceOffset};
    return true;
}

bool OOPChunkedStreamReaderBase::Deliver(const AssetEntry& entry)
{
    ResourceHeader resource;
    if (!ReadResourceHeader(entry.mResourceHeader, resource))
    {
        return Reject(peBadOffset);
    }
    GroupHeader group;
    const bool hasGroup = entry.mGroupHeader != kNoGroup && ReadGroupHeader(entry.mGroupHeader, group);
    OnResource(hasGroup ? &group : nullptr, &resource);
    return true;
}

bool OOPChunkedStreamReaderBase::ProcessAssets(unsigned maxMilliseconds, bool forward,
                                               unsigned long* processed)
{
    unsigned long handled = 0;
    if (mAssetList.assetCount < 0)
    {
        if (processed != nullptr)
        {
            *processed = 0;
        }
        return true;
    }
    const OSTime start = OSGetTime();
    while (mAssetIndex < mAssetList.assetCount)
    {
        const s32 index = forward ? mAssetIndex : mAssetList.assetCount - 1 - mAssetIndex;
        ++mAssetIndex;
        (void)Deliver(mAssetList.assetEntry[index]);
        ++handled;
        if (OSTicksToMilliseconds(OSGetTime() - start) > static_cast<s64>(maxMilliseconds))
        {
            break;
        }
    }
    if (processed != nullptr)
    {
        *processed = handled;
    }
    if (mAssetIndex >= mAssetList.assetCount)
    {
        Reset();
        return true;
    }
    return false;
}

// Readers of unpacked stream bundles: a tree of chunks, used where it lies.
//
// A chunk is a big-endian u32 magic (four characters, the first in the most
// significant byte) and a u32 size of the whole chunk including these 8 bytes;
// "STRM" and "AGRP" hold further chunks, "GHDR" is a group header (u32
// alignment, u32 offset of the type name), "ASET" the 32-byte resource header
// of one asset (u32 guid[4], u32 offset of the data, u32 data size, u32 offset
// of the file name, u32 offset of extra data or 0), "DATA", "PADD" and "STRS"
// hold bytes the headers point to.
//
// Loading fixes the headers up in place: each stored offset becomes the console
// address of its target inside the bundle (the bundle lives in console memory),
// written back big-endian; the unload walk reads those addresses. Every chunk
// size, offset, data range and name is checked against the bundle before use:
// a chunk smaller than its header or reaching past its parent, containers
// nested more than kMaxNesting deep, a stream of more chunks than the unload
// walk can take last first (kMaxBackwardChunks), an offset or range outside
// the bundle, asset bytes that do not lie in one "DATA" chunk, that two
// assets share or that hold an asset's name or a group's type name (loading;
// the handlers work on them in place), a name not terminated inside the
// bundle, or more than kMaxAssets assets rejects the bundle (ParseData answers
// false, GetError says why, and an asset list built so far is dropped). So
// every bundle that loads also unloads while each handler writes only its own
// asset's bytes. An unknown chunk is traced and skipped by its size.
//
// Main thread only. The bundle must stay where it is while a reader holds it.
#pragma once

#include "foundation/core/ConsolePtr.h"
#include "platform/os/OSTypes.h"

// The chunk record: magic and size, as read from the bundle.
struct Chunk
{
    u32 mMagic = 0;
    u32 mSize = 0;
    const u8* mpStart = nullptr; // the chunk's first byte (its magic)
};

constexpr u32 MakeChunkMagic(const char (&s)[5])
{
    return (u32(u8(s[0])) << 24) | (u32(u8(s[1])) << 16) | (u32(u8(s[2])) << 8) | u32(u8(s[3]));
}

// Walks a sequence of chunks. OnChunk answers whether to go on.
class StreamReaderPro
{
public:
    enum eParseError : s32
    {
        peNone = 0,
        peBadChunkSize = 1,  // size below 8 or past the enclosing range
        peBadOffset = 2,     // a header offset, data range or name outside the bundle
        peTooManyAssets = 3, // more than kMaxAssets in one bundle
        peBadBundle = 4,     // not in console memory, or empty
        peTooManyChunks = 5, // more sibling chunks than a backward walk can hold
        peTooDeep = 6,       // containers nested more than kMaxNesting deep
    };

    static constexpr u32 kMaxBackwardChunks = 4096;
    // Containers inside containers: a bundle nests two (the stream, its
    // groups); each level is a walk inside the one before.
    static constexpr u32 kMaxNesting = 8;

    static constexpr u32 kChunkHeaderSize = 8;

    virtual ~StreamReaderPro() = default;
    virtual bool OnChunk(Chunk* chunk) = 0;

    // Forward walk of the chunks in [data, data + length).
    bool Parse(const void* data, int length);
    bool Parse(Chunk* chunk);
    // The same chunks, last first; at most kMaxBackwardChunks of them.
    bool ParseBackwards(const void* data, int length);
    bool ParseBackwards(Chunk* chunk);
    // A forward walk of a chunk's contents that refuses what a backward walk
    // would (more than kMaxBackwardChunks chunks), so whatever it accepts can
    // be walked back.
    bool ParseWalkableBack(Chunk* chunk);

    [[nodiscard]] eParseError GetError() const { return mError; }

protected:
    // Records the first error and stops the walk (answers false).
    bool Reject(eParseError error);
    eParseError mError = peNone;

private:
    // A walk of the chunks in a range, as Parse(data, length) is.
    using RangeWalk = bool (StreamReaderPro::*)(const void* data, int length);
    static constexpr u32 kUncapped = 0xFFFFFFFFu; // no limit on a walk's chunks

    // Walks a chunk's contents one level further in.
    bool Descend(Chunk* chunk, RangeWalk walk);
    bool ParseCapped(const void* data, int length);
    bool WalkForward(const void* data, int length, u32 maxChunks);
    u32 mDepth = 0;
};

// Group header of the assets that follow it ("GHDR"), decoded.
struct GroupHeader
{
    static constexpr u32 kSize = 8;
    u32 mAlignment = 0;
    const char* mTypename = nullptr; // null when the bundle had none
};

// Resource header of one asset ("ASET"), decoded; the pointers lie in the bundle.
struct ResourceHeader
{
    static constexpr u32 kSize = 32;
    u32 mGuid[4] = {}; // [0] base-name hash, [1] extension hash
    void* mpData = nullptr;
    u32 mDataSize = 0;
    const char* mFilename = nullptr;
    void* mExtraDataPtr = nullptr; // null when the stored offset was 0
};

// The walker that collects the assets of a bundle and hands them over.
class OOPChunkedStreamReaderBase : public StreamReaderPro
{
public:
    static constexpr u32 kMaxAssets = 2048;

    // One listed asset: where its group header and resource header lie in the
    // bundle (byte offsets; kNoGroup when no "GHDR" came before it).
    struct AssetEntry
    {
        u32 mGroupHeader;
        u32 mResourceHeader;
    };
    static constexpr u32 kNoGroup = 0xFFFFFFFFu;

    struct AssetList
    {
        s32 assetCount = -1;
        AssetEntry assetEntry[kMaxAssets] = {};
    };

    u8* mData = nullptr;
    u32 mSize = 0;
    s32 mAssetIndex = -1;
    bool mBuildAssetList = false;
    AssetList mAssetList;
    u32 mpGroupHdr = kNoGroup; // offset of the current group header

    bool OnChunk(Chunk* chunk) override;
    // Called for each asset with its decoded headers; group is null when no
    // group header came before the asset.
    virtual void OnResource(const GroupHeader* group, const ResourceHeader* resource) = 0;

    // Sets the bundle, empties the list and walks it. With buildAssetList the
    // assets are listed for ProcessAssets; without, OnResource runs for each
    // before ParseData returns (during the walk when it does not fix up; after
    // the whole bundle was checked when it does). False when the bundle was
    // rejected (then nothing is listed or handed over).
    [[nodiscard]] bool ParseData(void* data, int size, bool buildAssetList);

    // Hands listed assets to OnResource for about maxMilliseconds (at least
    // one per call), from the start of the list or, without forward, from its
    // end. processed (may be null) receives the number handed over. True when
    // the list is done; the reader is then idle again.
    bool ProcessAssets(unsigned maxMilliseconds, bool forward, unsigned long* processed);

    // True while a list is being handed over.
    [[nodiscard]] bool IsBusy() const { return mAssetList.assetCount >= 0; }
    // The chunks of no known kind the last walk skipped.
    [[nodiscard]] u32 UnknownChunks() const { return mUnknownChunks; }
    // Back to idle, dropping any list.
    void Reset();

protected:
    // False when the bundle is rejected.
    bool ReadGroupHeader(u32 offset, GroupHeader& out) const;
    bool ReadResourceHeader(u32 offset, ResourceHeader& out) const;
    bool FixUpResource(u32 offset);
    bool FixUpGroup(u32 offset);
    bool AddAsset(u32 resourceOffset);
    bool Deliver(const AssetEntry& entry);
    // Whether the bytes of every listed asset lie in one "DATA" chunk, apart
    // from every other asset's and from every listed name and type name.
    bool AssetsInDataChunks() const;

    virtual bool FixesUp() const { return true; }

    Bytes::ConsoleImage mImage;
    u32 mUnknownChunks = 0;
};

// The same walker over a bundle that was fixed up already (the unload walk):
// "STRM" is walked backwards, so the groups come last first, the assets of a
// group in order.
class OOPChunkedStreamReaderBaseNoFixUp : public OOPChunkedStreamReaderBase
{
public:
    bool OnChunk(Chunk* chunk) override;

protected:
    bool FixesUp() const override { return false; }
};

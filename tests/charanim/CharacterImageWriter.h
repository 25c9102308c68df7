// Test fixtures: character definition assets written from the layout the
// runtime reads (the loader's 16-byte record, the 120-byte header, then the
// records and the relocation table), and a copy of such bytes in console
// memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/SdbmHash.h"
#include "platform/os/OSTypes.h"

namespace CharacterTest
{

// Turns plain layout structs into the big-endian bytes of a character asset and holds such bytes
// in console memory. A test fills a CharacterImageWriter, calls Build for the block, and hands
// that to a ConsoleBlock for loading. While building, the private writers append their records to
// one growing image and return offsets into it, and Point stores such an offset and notes its
// place for relocation. The relocation table therefore has to be written last, when every pointer
// is known. Offsets count from the image, not from the 16 loader bytes before it.
struct SkeletonLayout
{
    u32 nameID = 0;
    std::vector<std::string> bones;            // bone i's name
    std::vector<std::vector<s32>> models = {}; // per model: the frame slot of each bone, then the bones used
    // Per bone when given; else a chain (parent b - 1), animated, binding b.
    std::vector<s32> parents = {};
    std::vector<s32> bindTypes = {};
    std::vector<s32> bindSources = {};
    std::vector<s32> bindTables = {};
    std::vector<std::array<f32, 16>> invBindMats = {}; // else the identity
};

// One filter: an id, the number of bones it covers and its raw words. The same layout serves the
// filters and the uvFilters.
struct FilterLayout
{
    s32 id = 0;
    s32 boneCount = 0;
    std::vector<u32> words;
};

struct LocatorLayout
{
    std::string name;
    std::array<f32, 4> rotation = {0, 0, 0, 1};
    std::array<f32, 3> translation = {0, 0, 0};
    s32 bone = 0;
};

// Appends big-endian words to an image being written; gives the offset of
// the first.
inline u32 WriteWords(std::vector<u8>& image, const std::vector<u32>& words)
{
    // Taken before the resize, so it is the offset of the first new word. An empty list adds
    // nothing and returns the current end.
    const u32 start = static_cast<u32>(image.size());
    image.resize(start + 4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        Bytes::StoreBE32(image.data() + start + 4 * i, words[i]);
    return start;
}

class CharacterImageWriter
{
public:
    s32 version = 25;
    u32 nameId = 0x77u;
    f32 baseScale = 1.0f;
    std::vector<SkeletonLayout> skeletons;
    std::vector<FilterLayout> filters;
    std::vector<FilterLayout> uvFilters;
    std::vector<u32> blendShapeHashes;
    std::vector<std::string> blendShapeNames;         // when given, one per hash
    std::vector<std::array<f32, 8>> bindings;         // rotation x, y, z, w, translation x, y, z, w
    std::vector<std::vector<LocatorLayout>> locators; // per model
    std::vector<u32> sharedBanks;                     // the name ids of the shared banks it uses

    // The whole asset block: 16 loader bytes, then the image.
    std::vector<u8> Build()
    {
        // Starts over with a zeroed header, so Build can be called again on the same writer.
        // Header fields that are not set below stay zero.
        m_Image.assign(120, 0);
        m_Relocs.clear();
        Put(0, 0);
        Put(4, static_cast<u32>(version));
        Put(8, nameId);
        Put(24, static_cast<u32>(skeletons.size()));
        Put(32, static_cast<u32>(filters.size()));
        Put(56, Bytes::FloatToBits(baseScale));
        Put(96, static_cast<u32>(uvFilters.size()));
        // This count comes from the hashes alone; no separate count is written for the names.
        Put(108, static_cast<u32>(blendShapeHashes.size()));
        // An empty list leaves its pointer word zero and out of the relocation table.
        if (!skeletons.empty())
            Point(28, WriteSkeletons());
        if (!filters.empty())
            Point(36, WriteFilters(filters));
        if (!uvFilters.empty())
            Point(100, WriteFilters(uvFilters));
        if (!blendShapeHashes.empty())
            Point(116, WriteWords(m_Image, blendShapeHashes));
        if (!blendShapeNames.empty())
            Point(112, WriteNames(blendShapeNames));
        Put(84, static_cast<u32>(bindings.size()));
        if (!bindings.empty())
        {
            std::vector<u32> words;
            // Eight floats to a binding, so each takes 32 bytes and bindTables entry 2 means the
            // one at byte 64.
            for (const auto& t : bindings)
            {
                for (f32 f : t)
                    words.push_back(Bytes::FloatToBits(f));
            }
            Point(88, WriteWords(m_Image, words));
        }
        if (!locators.empty())
            Point(64, WriteLocators());
        Put(68, static_cast<u32>(sharedBanks.size()));
        if (!sharedBanks.empty())
            Point(72, WriteWords(m_Image, sharedBanks));
        const u32 table = Size();
        // Word 0 of the header gives the offset of the relocation table, known only now that all
        // the records are in place.
        Put(0, table);
        for (u32 at : m_Relocs)
            Append(at);
        // Zero can end the table because no pointer lives at offset 0; that word holds the table's
        // own offset.
        Append(0);
        // The 16 leading bytes stay zero.
        std::vector<u8> block(16 + m_Image.size(), 0);
        std::memcpy(block.data() + 16, m_Image.data(), m_Image.size());
        return block;
    }

private:
    // Each model's locator records, then the headers (count, records) of the models.
    u32 WriteLocators()
    {
        std::vector<u32> lists;
        for (const auto& model : locators)
        {
            std::vector<u32> words;
            for (const LocatorLayout& l : model)
            {
                // A record is 12 words, 48 bytes: the name's hash, three zeros, four of rotation,
                // three of translation and the bone.
                words.insert(words.end(), {PELK::Common::HashString_SDBM(l.name.c_str()), 0, 0, 0});
                for (f32 f : l.rotation)
                    words.push_back(Bytes::FloatToBits(f));
                for (f32 f : l.translation)
                    words.push_back(Bytes::FloatToBits(f));
                words.push_back(static_cast<u32>(l.bone));
            }
            // Zero marks a model without locators. It cannot be a real offset, since the header
            // fills the first 120 bytes.
            lists.push_back(model.empty() ? 0 : WriteWords(m_Image, words));
        }
        const u32 headers = Size();
        for (std::size_t m = 0; m < locators.size(); ++m)
        {
            // The headers are written in one run after all the records, so they form an array of
            // 8-byte entries, one per model. An empty model keeps a count of 0 and a zero pointer.
            const u32 at = Append(static_cast<u32>(locators[m].size()));
            (void)Append(0);
            if (lists[m] != 0)
                Point(at + 4, lists[m]);
        }
        return headers;
    }

    // The zero-terminated names (each on a word boundary), then the array of
    // pointers to them.
    u32 WriteNames(const std::vector<std::string>& names)
    {
        std::vector<u32> at;
        for (const std::string& name : names)
        {
            at.push_back(Size());
            m_Image.insert(m_Image.end(), name.begin(), name.end());
            // Rounds up to the next multiple of 4 strictly past the end, so at least one zero
            // always follows the name: a size of 125 becomes 128, and 124 also becomes 128.
            m_Image.resize((m_Image.size() + 4) / 4 * 4, 0);
        }
        const u32 array = Size();
        // Appends an empty word, then fills that same word with the name's offset.
        for (u32 offset : at)
            Point(Append(0), offset);
        return array;
    }
    u32 Size() const { return static_cast<u32>(m_Image.size()); }
    // Overwrites a word that must already exist; it does not grow the image as Append does.
    void Put(u32 at, u32 value) { Bytes::StoreBE32(m_Image.data() + at, value); }
    u32 Append(u32 value) { return WriteWords(m_Image, {value}); }
    // A pointer word at `at` to image offset `target`, listed for relocation.
    void Point(u32 at, u32 target)
    {
        // Both values are offsets rather than addresses, because growing the image may move its
        // storage.
        Put(at, target);
        m_Relocs.push_back(at);
    }
    u32 WriteFilters(const std::vector<FilterLayout>& filterLayouts)
    {
        const u32 refs = Size();
        // Reserves the whole array of (id, pointer) pairs first, so it stays contiguous while the
        // filters and their words go in behind it.
        m_Image.resize(refs + 8 * static_cast<u32>(filterLayouts.size()));
        for (std::size_t i = 0; i < filterLayouts.size(); ++i)
        {
            const u32 filter = Size();
            Append(0);
            Append(static_cast<u32>(filterLayouts[i].boneCount));
            // The filter's first word, appended as zero above, becomes the pointer to its words.
            // Without words it stays zero.
            if (!filterLayouts[i].words.empty())
                Point(filter, WriteWords(m_Image, filterLayouts[i].words));
            const u32 ref = refs + 8 * static_cast<u32>(i);
            Put(ref, static_cast<u32>(filterLayouts[i].id));
            Point(ref + 4, filter);
        }
        return refs;
    }
    u32 WriteSkeletons()
    {
        const u32 records = Size();
        // The 24-byte records are reserved together and filled in through Put and Point as the
        // data behind them is written.
        m_Image.resize(records + 24 * static_cast<u32>(skeletons.size()));
        for (std::size_t s = 0; s < skeletons.size(); ++s)
        {
            const SkeletonLayout& layout = skeletons[s];
            const u32 rec = records + 24 * static_cast<u32>(s);
            const u32 n = static_cast<u32>(layout.bones.size());
            Put(rec, layout.nameID);
            Put(rec + 4, n);
            if (n > 0)
            {
                const u32 bones = Size();
                // Falls back bone by bone, so a list shorter than the skeleton is allowed and the
                // bones past its end get the default.
                const auto pick = [](const std::vector<s32>& given, u32 b, s32 otherwise)
                { return static_cast<u32>(b < given.size() ? given[b] : otherwise); };
                for (u32 b = 0; b < n; ++b)
                {
                    // The default parent of bone 0 is -1, stored as 0xFFFFFFFF, which makes it the
                    // root; bone 2 gets parent 1.
                    Append(pick(layout.parents, b, static_cast<s32>(b) - 1));
                    Append(pick(layout.bindTables, b, static_cast<s32>(b)));
                    Append(pick(layout.bindSources, b, 0));
                    Append(pick(layout.bindTypes, b, 1));
                    Append(0);
                }
                Point(rec + 8, bones);
                const u32 matrices = Size();
                for (u32 b = 0; b < n; ++b)
                {
                    for (u32 k = 0; k < 16; ++k)
                        Append(Bytes::FloatToBits(b < layout.invBindMats.size()
                                                      ? layout.invBindMats[b][k]
                                                      : (k % 5 == 0 ? 1.0f : 0.0f)));
                }
                Point(rec + 12, matrices);
                std::vector<std::pair<u32, u32>> sorted;
                for (u32 b = 0; b < n; ++b)
                    sorted.emplace_back(PELK::Common::HashString_SDBM(layout.bones[b].c_str()), b);
                // Orders the lookup by unsigned hash, and by bone index where hashes are equal.
                // Each row keeps the bone's index, since its place in the list no longer tells it.
                std::sort(sorted.begin(), sorted.end());
                const u32 lookup = Size();
                for (const auto& [hash, index] : sorted)
                {
                    Append(hash);
                    Append(0);
                    Append(0);
                    Append(0);
                    Append(index);
                }
                Point(rec + 16, lookup);
            }
            if (!layout.models.empty())
            {
                const u32 tables = Size();
                m_Image.resize(tables + 4 * static_cast<u32>(layout.models.size()));
                for (std::size_t m = 0; m < layout.models.size(); ++m)
                {
                    const u32 table = Size();
                    // The table carries no length of its own: it holds one slot per bone, then the
                    // number of bones used.
                    for (s32 v : layout.models[m])
                        Append(static_cast<u32>(v));
                    Point(tables + 4 * static_cast<u32>(m), table);
                }
                Point(rec + 20, tables);
            }
        }
        return records;
    }

    std::vector<u8> m_Image;
    std::vector<u32> m_Relocs;
};

// A copy of an asset block in console memory.
class ConsoleBlock
{
public:
    explicit ConsoleBlock(const std::vector<u8>& bytes) : m_Size(static_cast<u32>(bytes.size()))
    {
        // An empty block still asks for one byte. The destructor has to work out the same size for
        // Free.
        m_pData = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(m_Size == 0 ? 1 : m_Size,
                                                                                 "Test character", 0, 16, 0));
        if (!bytes.empty())
            std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    ~ConsoleBlock() { KESTRA::GlobalAllocator::GetSingleton().Free(m_pData, m_Size == 0 ? 1 : m_Size); }
    ConsoleBlock(const ConsoleBlock&) = delete;
    ConsoleBlock& operator=(const ConsoleBlock&) = delete;

    u8* data() const { return m_pData; }
    u32 size() const { return m_Size; }
    // The image past the loader's record.
    u8* image() const { return m_pData + 16; }

private:
    u8* m_pData = nullptr;
    u32 m_Size = 0;
};

// A walking character: one skeleton of three bones, one model using them all.
inline CharacterImageWriter Walker()
{
    CharacterImageWriter w;
    w.baseScale = 2.0f;
    // The model's list is slots 0, 1 and 2 for the three bones, then 3 as the count. Parents and
    // bindings are left out, so the bones form a chain.
    w.skeletons.push_back(SkeletonLayout{0x51u, {"Root", "Spine", "Head"}, {{0, 1, 2, 3}}});
    w.filters.push_back(FilterLayout{7, 3, {0x5u}});
    return w;
}

} // namespace CharacterTest

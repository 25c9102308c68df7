// The type records of the placed objects (hybrids) and of their plugins, the
// attribute tables that say where an asset's values go in a seed, and the seed
// records from which objects are built.
//
// Every hybrid class and every plugin class has one static record, defined by
// the library of the class. Nothing links a record at static initialisation:
// the start-up registration (registration/) calls Register on each attribute
// table and record, in the game units' order, so that each list runs newest
// first and the hybrid manager numbers the types the same way in every build.
//
// Seeds are host structures, built in a scratch buffer from a type's defaults
// and the values of an "Entity" asset, and never stored in data. A seed record
// starts with its HybridSeed or HybridPluginSeed member, so a pointer to the
// record is a pointer to that member; attribute offsets are offsetof of the host
// records. Main thread only.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "foundation/core/ConsolePtr.h"
#include "foundation/math/Matrix.h"
#include "foundation/services/ResourceIdentifier.h"
#include "platform/os/OSTypes.h"

class Hybrid;

// Every plugin enum lies below this (the first-plugin table has one entry each).
inline constexpr u32 kHybridPluginEnumCount = 102;

enum HybridSeedType : u32
{
    HYBRIDSEED_HYBRID = 0,
    HYBRIDSEED_PLUGIN = 1,
    HYBRIDSEED_END = 2,
};

struct HybridSeedHeader
{
    u32 mType;  // HybridSeedType
    u32 mID;    // the hybrid type id, or the plugin enum
    u32 mIndex; // a plugin seed's occurrence among the plugin seeds of its enum
    u32 mSize;  // bytes to the next header, a multiple of 16
};

struct alignas(16) HybridSeed
{
    HybridSeedHeader mHeader;
    const char* mpEntityName; // into the asset; null without a name
    u32 mFlags;
    cMatrix mPosition;
};

struct alignas(16) HybridPluginSeed
{
    HybridSeedHeader mHeader;
};

// The default initialisers: everything after the header zeroed (up to the
// header's mSize); a hybrid seed also gets the identity matrix. Null is ignored.
void HybridSeed_Init(HybridSeed* seed);
void HybridPluginSeed_Init(HybridPluginSeed* seed);

// Walks a seed chain record by record.
class HybridSeedIterator
{
public:
    explicit HybridSeedIterator(HybridSeedHeader* first) : mpCurrent(first) {}
    // Stays on the end record (false); else steps by the current record's size
    // and answers whether the new record is not the end record.
    bool Next();
    HybridSeedHeader* mpCurrent;
};

// One plugin member of a hybrid class. Word 1 holds the plugin enum in bits
// 31-16, the run-time plugin type id in bits 15-1 and the has-update flag in
// bit 0; the manager fills the id and the flag at pre-initialisation.
struct HybridPluginOffset
{
    static constexpr u32 kEndEnum = 0xFFFF;
    static constexpr u32 kTypeIdMask = 0x7FFF;

    u32 mOffset;
    u32 mBits;

    static constexpr HybridPluginOffset Entry(u32 offset, u32 pluginEnum)
    {
        return {offset, pluginEnum << 16};
    }
    static constexpr HybridPluginOffset End() { return {0xFFFFFFFFu, 0xFFFFFFFEu}; }

    constexpr u32 Enum() const { return mBits >> 16; }
    constexpr u32 PluginTypeID() const { return (mBits >> 1) & kTypeIdMask; }
    constexpr bool HasSimUpdate() const { return (mBits & 1u) != 0; }
    constexpr bool IsEnd() const { return Enum() == kEndEnum; }
    void SetPlugin(u32 typeId, bool hasSimUpdate)
    {
        mBits = (mBits & 0xFFFF0000u) | ((typeId & kTypeIdMask) << 1) | (hasSimUpdate ? 1u : 0u);
    }
};

// One settable seed value: its width in the asset (4, or 16 for a vector or a
// resource identifier), whether it is a text (a console address in the asset, a
// host const char* in the seed), its offset in the seed record, its index in
// the table (the code Tweak takes) and its key.
struct HybridAttributeEntry
{
    u32 mTypeSize;
    u32 mTypePointerFlag;
    u32 mOffset;
    u32 mEnum;
    const char* mpName; // null ends a table
    u32 mNameHash;
};

// The widths an entry may have; the host field must have the matching size.
template <class Field>
constexpr HybridAttributeEntry HybridAttributeWord(std::size_t offset, const char* name)
{
    static_assert(sizeof(Field) == 4, "a word attribute fills a 4-byte field");
    return {4, 0, static_cast<u32>(offset), 0, name, 0};
}
template <class Field>
constexpr HybridAttributeEntry HybridAttributeQuad(std::size_t offset, const char* name)
{
    static_assert(sizeof(Field) == 16, "a 16-byte attribute fills a vector or a resource identifier");
    return {16, 0, static_cast<u32>(offset), 0, name, 0};
}
template <class Field>
constexpr HybridAttributeEntry HybridAttributeText(std::size_t offset, const char* name)
{
    static_assert(std::is_same_v<Field, const char*>, "a text attribute fills a const char*");
    return {4, 1, static_cast<u32>(offset), 0, name, 0};
}
inline constexpr HybridAttributeEntry kHybridAttributeEnd = {0, 0, 0, 0, nullptr, 0};

#define HYBRID_ATTRIBUTE_FIELD(Seed, field) std::remove_reference_t<decltype(std::declval<Seed&>().field)>
// A word, 16-byte or text attribute of a seed record.
#define HYBRID_WORD(Seed, field, name)                                                                       \
    HybridAttributeWord<HYBRID_ATTRIBUTE_FIELD(Seed, field)>(offsetof(Seed, field), name)
#define HYBRID_QUAD(Seed, field, name)                                                                       \
    HybridAttributeQuad<HYBRID_ATTRIBUTE_FIELD(Seed, field)>(offsetof(Seed, field), name)
#define HYBRID_TEXT(Seed, field, name)                                                                       \
    HybridAttributeText<HYBRID_ATTRIBUTE_FIELD(Seed, field)>(offsetof(Seed, field), name)

class HybridAttributeTable
{
public:
    constexpr explicit HybridAttributeTable(HybridAttributeEntry* entries)
        : mpEntries(entries), mEntryCount(0)
    {
    }

    // Counts the entries up to the null-named one, storing each one's name hash
    // and index; a null list stays empty.
    void Register();

    // The first entry of that key, or null.
    [[nodiscard]] const HybridAttributeEntry* Find(u32 nameHash) const;

    enum Result
    {
        ATTRIBUTE_COPIED,
        ATTRIBUTE_UNKNOWN,     // no entry has the key (or no value or seed)
        ATTRIBUTE_SHORT,       // the value is shorter than the entry's width
        ATTRIBUTE_TEXT_OUTSIDE // a text's address is not a terminated text of the image
    };
    // Copies one value of the image into the seed field of the first entry of
    // that key: mTypeSize / 4 big-endian words as native words (float bits
    // kept), or for a text the console address read back as a host pointer
    // into the image (0 stays null).
    Result BuildAttribute(u32 nameHash, std::span<const u8> value, const Bytes::ConsoleImage& image,
                          void* seed) const;

    HybridAttributeEntry* mpEntries;
    u32 mEntryCount;
};

struct HybridInfo
{
    using Construct = Hybrid* (*)(void* memory);
    using SeedInit = void (*)(HybridSeed* seed);
    static constexpr u8 kNoPlugin = 0xFF;

    constexpr HybridInfo(const char* name, Construct construct, HybridPluginOffset* offsets, u32* baseId,
                         u32 size, u32 seedSize, HybridAttributeTable* attributes, SeedInit seedInit)
        : mpName(name), mNameHash(0), mfConstruct(construct), mfSeedInit(seedInit),
          mpOffsets(offsets), mpFirstPluginOffset{}, mpBaseID(baseId), mSize(size), mSeedSize(seedSize),
          mPlugInCount(0), mUsageCount(0), mpAttributeTable(attributes), mpNext(nullptr)
    {
    }

    // Hashes the name, takes HybridSeed_Init when no initialiser was given,
    // fills the first-plugin table and the plugin count from the offset table
    // and links the record at the head of the hybrid type list.
    void Register();
    // Whether any offset entry's enum lies beyond the first-plugin table.
    [[nodiscard]] bool HasPluginEnumOutOfRange() const;

    const char* mpName;
    u32 mNameHash;
    Construct mfConstruct;
    SeedInit mfSeedInit;
    HybridPluginOffset* mpOffsets;
    u8 mpFirstPluginOffset[kHybridPluginEnumCount];
    u32* mpBaseID;
    u32 mSize;
    u32 mSeedSize;
    u32 mPlugInCount;
    u32 mUsageCount;
    HybridAttributeTable* mpAttributeTable;
    HybridInfo* mpNext;
};

struct HybridPluginInfo
{
    using SeedInit = void (*)(HybridPluginSeed* seed);

    constexpr HybridPluginInfo(const char* name, u32* baseId, u32 pluginEnum, u32 size, u32 seedSize,
                               HybridAttributeTable* attributes, SeedInit seedInit)
        : mpName(name), mNameHash(0), mpBaseID(baseId), mEnum(pluginEnum), mSize(size), mSeedSize(seedSize),
          mUsageCount(0), mfPluginSeedInit(seedInit), mpAttributeTable(attributes), mpNext(nullptr)
    {
    }

    // Hashes the name and links the record at the head of the plugin type list.
    void Register();

    const char* mpName;
    u32 mNameHash;
    u32* mpBaseID;
    u32 mEnum;
    u32 mSize;
    u32 mSeedSize;
    u32 mUsageCount;
    SeedInit mfPluginSeedInit; // may be null
    HybridAttributeTable* mpAttributeTable;
    HybridPluginInfo* mpNext;
};

// The two registration lists, newest first (the hybrid manager numbers them).
struct HybridTypeLists
{
    static inline HybridInfo* spHybridInfos = nullptr;
    static inline HybridPluginInfo* spPluginInfos = nullptr;
};

// A seed record's size in a chain: rounded up to 16 bytes.
constexpr u32 HybridSeedRecordSize(u32 seedSize)
{
    return (seedSize + 15u) & ~15u;
}

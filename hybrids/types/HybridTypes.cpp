/*
 * Prepares seed blocks, walks chains of them, fills their fields from big-endian attribute values,
 * and links type descriptions into global lists. Registration comes first: it hashes the names and
 * counts the entries that later look-ups rely on. BuildAttribute then finds an entry by hash and
 * writes the converted value at that entry's offset in the seed.
 */
#include "hybrids/types/HybridTypes.h"

#include <cstring>

#include "foundation/core/ElfHash.h"

void HybridSeed_Init(HybridSeed* seed)
{
    if (seed == nullptr)
        return;
    // The header is left out of the clear because its size drives the clear and the iterator's
    // step.
    const u32 size = seed->mHeader.mSize;
    if (size > sizeof(HybridSeedHeader))
        std::memset(reinterpret_cast<u8*>(seed) + sizeof(HybridSeedHeader), 0,
                    size - sizeof(HybridSeedHeader));
    // Set after the clear, which would otherwise wipe the identity transform.
    seed->mpEntityName = nullptr;
    seed->mFlags = 0;
    seed->mPosition.BuildIdentity();
}

void HybridPluginSeed_Init(HybridPluginSeed* seed)
{
    if (seed == nullptr)
        return;
    const u32 size = seed->mHeader.mSize;
    if (size > sizeof(HybridSeedHeader))
        std::memset(reinterpret_cast<u8*>(seed) + sizeof(HybridSeedHeader), 0,
                    size - sizeof(HybridSeedHeader));
}

bool HybridSeedIterator::Next()
{
    // The iterator stays on the end entry, so further calls keep returning false.
    if (mpCurrent->mType == HYBRIDSEED_END)
        return false;
    // The size counts bytes from the start of the header, not from its end.
    mpCurrent = reinterpret_cast<HybridSeedHeader*>(reinterpret_cast<u8*>(mpCurrent) + mpCurrent->mSize);
    return mpCurrent->mType != HYBRIDSEED_END;
}

void HybridAttributeTable::Register()
{
    mEntryCount = 0;
    if (mpEntries == nullptr)
        return;
    for (HybridAttributeEntry* entry = mpEntries; entry->mpName != nullptr; ++entry)
    {
        entry->mNameHash = ELFHASH::BuildHash(entry->mpName);
        // Numbers follow table order, so an entry's mEnum is also its index.
        entry->mEnum = mEntryCount++;
    }
}

const HybridAttributeEntry* HybridAttributeTable::Find(u32 nameHash) const
{
    // With equal hashes the earliest entry wins.
    for (u32 i = 0; i < mEntryCount; ++i)
    {
        if (mpEntries[i].mNameHash == nameHash)
            return &mpEntries[i];
    }
    return nullptr;
}

HybridAttributeTable::Result HybridAttributeTable::BuildAttribute(u32 nameHash, std::span<const u8> value,
                                                                  const Bytes::ConsoleImage& image,
                                                                  void* seed) const
{
    const HybridAttributeEntry* entry = seed != nullptr && value.data() != nullptr ? Find(nameHash) : nullptr;
    if (entry == nullptr)
        return ATTRIBUTE_UNKNOWN;
    // quirk: a value shorter than the entry's width is refused and the default
    // kept, where the console copied the width all the same (reading past the
    // value into whatever followed it).
    if (value.size() < entry->mTypeSize)
        return ATTRIBUTE_SHORT;
    u8* field = static_cast<u8*>(seed) + entry->mOffset;
    if (entry->mTypePointerFlag != 0)
    {
        const u32 address = Bytes::LoadBE32(value.data());
        const char* text = nullptr;
        // Address 0 stores a null pointer and still counts as copied.
        if (address != 0)
        {
            if (!Bytes::ConsolePtr<char>(address).Valid(image))
                return ATTRIBUTE_TEXT_OUTSIDE;
            // With base 0x1000 and address 0x1010 the rest starts at byte 16. The terminator must
            // lie inside the image, and the stored pointer refers into it, so the image must
            // outlive the seed's use of the text.
            const std::span<const u8> rest = image.bytes().subspan(address - image.base());
            if (std::memchr(rest.data(), 0, rest.size()) == nullptr)
                return ATTRIBUTE_TEXT_OUTSIDE;
            text = reinterpret_cast<const char*>(rest.data());
        }
        std::memcpy(field, &text, sizeof(text));
        return ATTRIBUTE_COPIED;
    }
    // Each word is converted on its own: a width of 16 gives four, at offsets 0, 4, 8 and 12.
    for (u32 word = 0; word < entry->mTypeSize / 4; ++word)
    {
        const u32 native = Bytes::LoadBE32(value.data() + 4 * word);
        std::memcpy(field + 4 * word, &native, 4);
    }
    return ATTRIBUTE_COPIED;
}

void HybridInfo::Register()
{
    mNameHash = ELFHASH::BuildHash(mpName);
    if (mfSeedInit == nullptr)
        mfSeedInit = &HybridSeed_Init;
    std::memset(mpFirstPluginOffset, kNoPlugin, sizeof(mpFirstPluginOffset));
    mPlugInCount = 0;
    if (mpOffsets != nullptr)
    {
        for (u32 i = 0; !mpOffsets[i].IsEnd(); ++i)
        {
            // The first offset of each enum is kept: enums 3, 3, 5 record index 0 for 3 and 2 for
            // 5.
            const u32 pluginEnum = mpOffsets[i].Enum();
            // An enum past the table cannot be described; pre-initialisation
            // refuses the type.
            if (pluginEnum < kHybridPluginEnumCount && mpFirstPluginOffset[pluginEnum] == kNoPlugin)
                mpFirstPluginOffset[pluginEnum] = static_cast<u8>(i);
            // Out-of-range entries count too, which lets HasPluginEnumOutOfRange find them.
            mPlugInCount = i + 1;
        }
    }
    // Pushed at the head, so the latest registration is met first.
    mpNext = HybridTypeLists::spHybridInfos;
    HybridTypeLists::spHybridInfos = this;
}

bool HybridInfo::HasPluginEnumOutOfRange() const
{
    for (u32 i = 0; i < mPlugInCount; ++i)
    {
        if (mpOffsets[i].Enum() >= kHybridPluginEnumCount)
            return true;
    }
    return false;
}

void HybridPluginInfo::Register()
{
    mNameHash = ELFHASH::BuildHash(mpName);
    mpNext = HybridTypeLists::spPluginInfos;
    HybridTypeLists::spPluginInfos = this;
}

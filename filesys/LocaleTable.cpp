/*
 * Validates a string table once and afterwards follows its stored offsets directly. LOCALE_create
 * runs LOCALE_check first and touches the strings only when that passes; LOCALE_getstate and
 * LOCALE_getstrA repeat none of the structural checks, so they depend on that earlier acceptance.
 * No state is kept here: each call finds its block again from the table pointer, decoding the
 * header fields as little-endian each time.
 */
#include "filesys/LocaleTable.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/core/ByteReader.h"

namespace
{

constexpr u32 kHeaderSize = 16;
constexpr u32 kBlockHeaderSize = 16;
constexpr u32 kIndexHeaderSize = 16;

const u8* AsBytes(const void* table)
{
    return static_cast<const u8*>(table);
}

u32 LanguageBlock(const void* table, u32 language)
{
    // Does no range check of its own: language must be below the count at +12. Language 2, for
    // example, has its offset at 16 + 4 * 2 = 24.
    return Bytes::LoadLE32(AsBytes(table) + kHeaderSize + 4 * language);
}

u32 CurrentBlock(const void* table)
{
    return LanguageBlock(table, Bytes::LoadLE16(AsBytes(table) + 14));
}

// The offset of the last zero unit on an even address inside the data, or -1.
// Strings lie on even addresses, so one ends inside the data exactly when it
// starts at or before this unit: one scan, however many strings share text.
s64 LastZeroUnit(const u8* data, u32 size)
{
    // Evenness is judged on the address, not the offset: if data itself starts on an odd address,
    // the units to scan lie at offsets 1, 3, 5 and so on.
    const u32 first = (reinterpret_cast<std::uintptr_t>(data) & 1) != 0 ? 1u : 0u;
    if (size < first + 2)
    {
        return -1;
    }
    // Starts at the last whole unit: with first 0 and size 7 that is offset 4, leaving byte 6 out.
    // The test at the bottom of the loop returns before at, which is unsigned, could step below
    // first and wrap.
    for (u32 at = first + ((size - first - 2) & ~1u);; at -= 2)
    {
        if (Bytes::LoadLE16(data + at) == 0)
        {
            return at;
        }
        if (at < first + 2)
        {
            return -1;
        }
    }
}

LOCALESTATUS CheckBlock(const u8* data, u32 size, u32 block, s64 lastZero)
{
    if (!Bytes::InRange(size, block, kBlockHeaderSize))
    {
        return LOCALE_ERR_BLOCK;
    }
    const u32 count = Bytes::LoadLE32(data + block + 12);
    // The count comes from the table, so it is widened before the multiplication; in 32 bits a
    // huge count could wrap to a small length and pass.
    if (!Bytes::InRange(size, block + kBlockHeaderSize, u64{count} * 4))
    {
        return LOCALE_ERR_BLOCK;
    }
    for (u32 i = 0; i < count; ++i)
    {
        // Summed in 64 bits so that a large string offset cannot wrap round to a position inside
        // the table.
        const u64 at = u64{block} + Bytes::LoadLE32(data + block + kBlockHeaderSize + 4 * i);
        if (at >= size || (reinterpret_cast<std::uintptr_t>(data + at) & 1) != 0)
        {
            return LOCALE_ERR_STRING;
        }
        // A string starting exactly at lastZero is an empty one and passes. When the data has no
        // zero unit, lastZero is -1 and every string fails here.
        if (static_cast<s64>(at) > lastZero)
        {
            return LOCALE_ERR_UNTERMINATED;
        }
    }
    return LOCALE_OK;
}

// Converts the units of one checked string in place to the machine's order.
void ToMachineOrder(u8* unit)
{
    for (;; unit += 2)
    {
        const char16_t value = Bytes::LoadLE16(unit);
        std::memcpy(unit, &value, 2);
        if (value == 0)
        {
            return;
        }
    }
}

} // namespace

LOCALESTATUS LOCALE_check(const void* table, u32 size)
{
    if (table == nullptr)
    {
        return LOCALE_ERR_NODATA;
    }
    const u8* data = AsBytes(table);
    if (size < kHeaderSize)
    {
        return LOCALE_ERR_HEADER;
    }
    const u32 languages = Bytes::LoadLE16(data + 12);
    if (!Bytes::InRange(size, kHeaderSize, u64{languages} * 4))
    {
        return LOCALE_ERR_HEADER;
    }
    // This also refuses a table with no languages, since any current language is then out of
    // range.
    if (Bytes::LoadLE16(data + 14) >= languages)
    {
        return LOCALE_ERR_LANGUAGE;
    }
    const s64 lastZero = LastZeroUnit(data, size);
    for (u32 language = 0; language < languages; ++language)
    {
        const LOCALESTATUS status = CheckBlock(data, size, LanguageBlock(table, language), lastZero);
        if (status != LOCALE_OK)
        {
            return status;
        }
    }
    if ((Bytes::LoadLE32(data + 8) & 1) != 0)
    {
        const u32 index = Bytes::LoadLE32(data + 4);
        if (!Bytes::InRange(size, index, kIndexHeaderSize))
        {
            return LOCALE_ERR_INDEX;
        }
        // Only the extent of the index is checked, not the string numbers in its entries;
        // LOCALE_getstrA compares those with the current block's count at each lookup.
        const u32 entries = Bytes::LoadLE32(data + index + 8);
        if (!Bytes::InRange(size, u64{index} + kIndexHeaderSize, u64{entries} * 4))
        {
            return LOCALE_ERR_INDEX;
        }
    }
    return LOCALE_OK;
}

void* LOCALE_create(void* table, u32 size, int swap, LOCALESTATUS* status)
{
    const LOCALESTATUS checked = LOCALE_check(table, size);
    if (status != nullptr)
    {
        *status = checked;
    }
    if (checked != LOCALE_OK)
    {
        return nullptr;
    }
    // The units are little-endian: on a little-endian machine they already are
    // in its order, and nothing is converted.
    if (swap != 0 && std::endian::native != std::endian::little)
    {
        u8* data = static_cast<u8*>(table);
        const u32 languages = Bytes::LoadLE16(data + 12);
        for (u32 language = 0; language < languages; ++language)
        {
            const u32 block = LanguageBlock(table, language);
            const u32 count = Bytes::LoadLE32(data + block + 12);
            for (u32 i = 0; i < count; ++i)
            {
                ToMachineOrder(data + block + Bytes::LoadLE32(data + block + kBlockHeaderSize + 4 * i));
            }
        }
    }
    return table;
}

s32 LOCALE_getstate(const void* table, LOCALESTATE what)
{
    if (table == nullptr)
    {
        return 0;
    }
    const u8* data = AsBytes(table);
    switch (what)
    {
    case LOCALESTATE_LANGUAGE:
        return Bytes::LoadLE16(data + 14);
    case LOCALESTATE_LANGUAGES:
        return Bytes::LoadLE16(data + 12);
    case LOCALESTATE_STRINGS:
        // The cast keeps the value: the check made count * 4 fit in a 32-bit size, so the count is
        // below 2^30.
        return static_cast<s32>(Bytes::LoadLE32(data + CurrentBlock(table) + 12));
    case LOCALESTATE_INDEXED:
        return static_cast<s32>(Bytes::LoadLE32(data + 8) & 1);
    }
    return 0;
}

const char16_t* LOCALE_getstrA(const void* table, int id)
{
    if (table == nullptr)
    {
        return nullptr;
    }
    const u8* data = AsBytes(table);
    s64 number = id;
    if ((Bytes::LoadLE32(data + 8) & 1) != 0)
    {
        const u8* index = data + Bytes::LoadLE32(data + 4);
        const u16 key = static_cast<u16>(id);
        u32 low = 0;
        u32 high = Bytes::LoadLE32(index + 8);
        number = -1;
        // Binary search over the half-open range low to high. With ids 10, 20, 30 and key 30, mid
        // is 1, low becomes 2, and entry 2 matches. An absent id, or an empty index, leaves number
        // at -1.
        while (low < high)
        {
            const u32 mid = low + (high - low) / 2;
            const u8* entry = index + kIndexHeaderSize + 4 * mid;
            const u16 entryId = Bytes::LoadLE16(entry);
            if (entryId == key)
            {
                number = Bytes::LoadLE16(entry + 2);
                break;
            }
            if (entryId < key)
            {
                low = mid + 1;
            }
            else
            {
                high = mid;
            }
        }
    }
    const u32 block = CurrentBlock(table);
    const u32 count = Bytes::LoadLE32(data + block + 12);
    // Catches a negative id used directly, an id the index lacks, and an index entry whose number
    // exceeds this language's strings. The signed 64-bit number keeps -1 from turning into a large
    // unsigned value.
    if (number < 0 || number >= count)
    {
        return nullptr;
    }
    const u32 offset = Bytes::LoadLE32(data + block + kBlockHeaderSize + 4 * static_cast<u32>(number));
    // The result points into the table itself, so it stays usable only as long as the table's
    // memory does.
    return reinterpret_cast<const char16_t*>(data + block + offset);
}

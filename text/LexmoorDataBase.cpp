/*
 * Registers string-table assets in parallel slot arrays and answers text look-ups from them
 * without copying strings. OnLoad fills one position in each array once its checks pass; OnUnload
 * clears the same position, and a null m_pResource entry marks it free. An id becomes a hash,
 * FindStringIndex turns the hash into a string number, and LOCALE_getstrA turns the number into
 * text. The asset and its name must outlive the registration, since pointers into both are kept.
 */
#include "text/LexmoorDataBase.h"

#include <cstring>

#include "foundation/core/ByteReader.h"

namespace KESTRA
{
namespace
{

constexpr u32 kIndexHeaderSize = 8;
constexpr u32 kIndexEntrySize = 8;

CLexmoorDataBase s_LexmoorDataBase;

const char* TableName(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const char* slash = std::strrchr(name, '\\');
    return slash != nullptr ? slash + 1 : name;
}

} // namespace

const char* StringTableStatusText(eStringTableStatus status)
{
    switch (status)
    {
    case kStringTableOk:
        return "loaded";
    case kStringTableNoData:
        return "no data";
    case kStringTableNoSlot:
        return "all 8 string-table slots are in use";
    case kStringTableAlreadyLoaded:
        return "the same data is loaded already";
    case kStringTableTruncated:
        return "the asset is shorter than its index";
    case kStringTableBadIndex:
        return "the index entries do not fit the index";
    case kStringTableBadLocale:
        return "the LOCALE table does not fit the asset";
    }
    return "unknown status";
}

// Compares rather than subtracts: hashes 0xF0000000 and 0x10000000 differ by 0xE0000000, which as
// a signed int is negative and would reverse the order.
int StringIndexEntryComparer(const void* a, const void* b)
{
    const u32 ha = Bytes::LoadBE32(static_cast<const u8*>(a));
    const u32 hb = Bytes::LoadBE32(static_cast<const u8*>(b));
    return ha < hb ? -1 : (ha > hb ? 1 : 0);
}

// Binary search by hash alone, so the entries must be sorted, and two ids with the same hash
// cannot be told apart. As an example, "A" hashes to 0xFFFFFFFF * 33 + 65, which is 32 modulo
// 2^32.
s32 FindStringIndex(const void* index, u32 indexSize, const char* id)
{
    if (index == nullptr || id == nullptr || indexSize < kIndexHeaderSize)
    {
        return -1;
    }
    const u8* data = static_cast<const u8*>(index);
    const u32 count = Bytes::LoadBE32(data + 4);
    // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
    // and pass. Once this holds, the entry offsets below stay inside the index.
    if (!Bytes::InRange(indexSize, kIndexHeaderSize, u64{count} * kIndexEntrySize))
    {
        return -1;
    }
    u8 key[kIndexEntrySize] = {};
    Bytes::StoreBE32(key, ComputeHash(id));
    u32 low = 0;
    u32 high = count;
    while (low < high)
    {
        const u32 mid = low + (high - low) / 2;
        const u8* entry = data + kIndexHeaderSize + kIndexEntrySize * mid;
        const int order = StringIndexEntryComparer(key, entry);
        if (order == 0)
        {
            return static_cast<s32>(Bytes::LoadBE32(entry + 4));
        }
        if (order > 0)
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    return -1;
}

eStringTableStatus CLexmoorDataBase::OnLoad(u8* data, u32 size, const char* name, LOCALESTATUS* localeStatus)
{
    if (localeStatus != nullptr)
    {
        *localeStatus = LOCALE_OK;
    }
    if (data == nullptr)
    {
        return kStringTableNoData;
    }
    // The loop goes on after finding a free slot because the same data may sit further along: with
    // slot 0 free and the data in slot 2, this must report a duplicate.
    s32 slot = -1;
    for (u32 i = 0; i < kMaxTables; ++i)
    {
        if (m_pResource[i] == data)
        {
            return kStringTableAlreadyLoaded;
        }
        if (m_pResource[i] == nullptr && slot < 0)
        {
            slot = static_cast<s32>(i);
        }
    }
    if (slot < 0)
    {
        return kStringTableNoSlot;
    }
    u32 indexSize = 0;
    if (!Bytes::be32({data, size}, 0, indexSize) || !Bytes::InRange(size, 4, indexSize))
    {
        return kStringTableTruncated;
    }
    const u8* index = data + 4;
    if (indexSize < kIndexHeaderSize ||
        !Bytes::InRange(indexSize, kIndexHeaderSize, u64{Bytes::LoadBE32(index + 4)} * kIndexEntrySize))
    {
        return kStringTableBadIndex;
    }
    // Two entries give an index size of 24, so the table starts at byte 28. The range check above
    // keeps the remaining size from wrapping below zero.
    u8* table = data + 4 + indexSize;
    void* locale = LOCALE_create(table, size - 4 - indexSize, 1, localeStatus);
    if (locale == nullptr)
    {
        return kStringTableBadLocale;
    }
    // No slot array is written before this point, so a refusal leaves the slot free.
    m_pResource[slot] = data;
    m_StringDatabase[slot] = locale;
    m_StringIndex[slot] = index;
    m_StringIndexSize[slot] = indexSize;
    m_pFilename[slot] = TableName(name);
    return kStringTableOk;
}

void CLexmoorDataBase::OnUnload(const u8* data)
{
    if (data == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < kMaxTables; ++i)
    {
        if (m_pResource[i] == data)
        {
            m_pResource[i] = nullptr;
            m_StringDatabase[i] = nullptr;
            m_StringIndex[i] = nullptr;
            m_StringIndexSize[i] = 0;
            m_pFilename[i] = nullptr;
            return;
        }
    }
}

const char16_t* CLexmoorDataBase::FindLocalizedString(const char* id) const
{
    if (id == nullptr)
    {
        return nullptr;
    }
    for (u32 i = 0; i < kMaxTables; ++i)
    {
        if (m_pResource[i] == nullptr)
        {
            continue;
        }
        const s32 number = FindStringIndex(m_StringIndex[i], m_StringIndexSize[i], id);
        if (number < 0)
        {
            continue;
        }
        // A table that knows the id but yields no text does not end the search; later slots are
        // still tried.
        if (const char16_t* text = LOCALE_getstrA(m_StringDatabase[i], number))
        {
            return text;
        }
    }
    return nullptr;
}

const char16_t* CLexmoorDataBase::GetLocalizedString(const char* id, const char* /*table*/) const
{
    return FindLocalizedString(id);
}

s32 CLexmoorDataBase::FindTable(const char* table) const
{
    if (table == nullptr)
    {
        return -1;
    }
    for (u32 i = 0; i < kMaxTables; ++i)
    {
        // Case matters and the extension counts. Of two tables with one name, the lower slot wins.
        if (m_pResource[i] != nullptr && m_pFilename[i] != nullptr && std::strcmp(m_pFilename[i], table) == 0)
        {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

s32 CLexmoorDataBase::GetStringIndex(const char* id, const char* table) const
{
    const s32 slot = FindTable(table);
    if (slot < 0)
    {
        return -1;
    }
    return FindStringIndex(m_StringIndex[slot], m_StringIndexSize[slot], id);
}

const char16_t* CLexmoorDataBase::GetLocalizedString(int number, const char* table) const
{
    const s32 slot = FindTable(table);
    if (slot < 0)
    {
        return nullptr;
    }
    return LOCALE_getstrA(m_StringDatabase[slot], number);
}

u32 CLexmoorDataBase::GetTableCount() const
{
    u32 count = 0;
    for (const u8* resource : m_pResource)
    {
        count += resource != nullptr ? 1 : 0;
    }
    return count;
}

} // namespace KESTRA

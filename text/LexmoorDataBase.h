// The string-table database: the display texts of the loaded string tables.
//
// A string-table asset ("HAL") holds, big-endian, a u32 index size, the index
// (+4 u32 entry count, +8 entries {u32 id hash, u32 string number} sorted by
// hash as unsigned values), then a little-endian LOCALE table of the strings
// (filesys/LocaleTable.h). Ids are hashed with ComputeHash.
//
// Eight tables can be loaded at once; a look-up by id tries them in slot order,
// so the table loaded first shadows later ones that hold the same id. OnLoad
// checks the whole asset against its size before it keeps anything: a refused
// table (or one for which no slot is free) is not registered and the status
// says why. Registered tables point into their assets and must be unloaded
// before the asset memory goes. Texts returned point into the assets.
// Main thread only.
#pragma once

#include "filesys/LocaleTable.h"
#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace KESTRA
{

// The id hash of the string tables: h := 0xFFFFFFFF, then h := h * 33 + b for
// each byte b of the id taken as a signed 8-bit value, modulo 2^32.
[[nodiscard]] constexpr u32 ComputeHash(const char* id)
{
    u32 h = 0xFFFFFFFFu;
    for (; *id != 0; ++id)
    {
        h = h * 33u + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*id)));
    }
    return h;
}

// Orders two 8-byte index entries (big-endian) by their hash as unsigned values:
// negative, 0 or positive.
[[nodiscard]] int StringIndexEntryComparer(const void* a, const void* b);

// The string number of id in an index of indexSize bytes, or -1 (also for an
// index whose entries do not fit its size).
[[nodiscard]] s32 FindStringIndex(const void* index, u32 indexSize, const char* id);

enum eStringTableStatus : s32
{
    kStringTableOk = 0,
    kStringTableNoData,        // no asset data
    kStringTableNoSlot,        // all eight slots are in use
    kStringTableAlreadyLoaded, // the same asset data is registered already
    kStringTableTruncated,     // shorter than its index-size word, or the index passes the end
    kStringTableBadIndex,      // the index is shorter than its header, or its entries pass it
    kStringTableBadLocale,     // the LOCALE table was refused
};

[[nodiscard]] const char* StringTableStatusText(eStringTableStatus status);

class CLexmoorDataBase final : public Singleton<CLexmoorDataBase>
{
public:
    static constexpr u32 kMaxTables = 8;
    static constexpr u32 kBufferChars = 1024;

    u8* m_pResource[kMaxTables] = {};         // asset data; null = slot free
    void* m_StringDatabase[kMaxTables] = {};  // the LOCALE tables
    const u8* m_StringIndex[kMaxTables] = {}; // the indexes
    u32 m_StringIndexSize[kMaxTables] = {};   // their sizes in bytes
    const char* m_pFilename[kMaxTables] = {}; // table names (into the asset names)
    char16_t m_ErrorStringBuffer[kBufferChars] = {};
    char16_t m_FormattedStringsBuffer[kBufferChars] = {};

    CLexmoorDataBase() : Singleton(this) {}

    // Registers the asset of size bytes in the first free slot under the text
    // after the last '\\' of name (name whole without one). Its strings are
    // converted to machine order in place. localeStatus, when given, receives
    // the LOCALE table's check.
    [[nodiscard]] eStringTableStatus OnLoad(u8* data, u32 size, const char* name,
                                            LOCALESTATUS* localeStatus = nullptr);
    // Clears the slot holding data; nothing for unknown data.
    void OnUnload(const u8* data);

    // The text of id from the first slot that holds it, or null.
    [[nodiscard]] const char16_t* FindLocalizedString(const char* id) const;
    // As FindLocalizedString: the table argument is not used.
    [[nodiscard]] const char16_t* GetLocalizedString(const char* id, const char* table) const;
    // The string number of id in the table named table, or -1.
    [[nodiscard]] s32 GetStringIndex(const char* id, const char* table) const;
    // String number in the table named table, or null.
    [[nodiscard]] const char16_t* GetLocalizedString(int number, const char* table) const;

    [[nodiscard]] u32 GetTableCount() const;

private:
    [[nodiscard]] s32 FindTable(const char* table) const;
};

} // namespace KESTRA

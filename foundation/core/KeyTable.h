// Static look-up tables keyed by 32-bit numbers: key to value, and key to string.
//
// The tables do not own their entries; the caller keeps the array alive. Searches
// are linear and the first matching entry wins. A key-string table stores each
// string's name hash in its entry when it is built, and matches a string by that
// hash first, then by a comparison that ignores ASCII case.
#pragma once

#include "platform/os/OSTypes.h"

struct sKeyValue
{
    u32 mKey;
    u32 mValue;
};

class cKeyValueTable
{
public:
    cKeyValueTable(sKeyValue* data, u32 count) : mCount(count), mpData(data) {}

    // The value of the first entry with this key, 0 when none.
    [[nodiscard]] u32 GetValue(u32 key) const;

    u32 mCount;
    sKeyValue* mpData;
};

struct sKeyString
{
    u32 mKey;
    char* mpString;
    u32 mHash; // ELFHASH::BuildHash of mpString, written by the table
};

class cKeyStringTable
{
public:
    // Stores the entries and fills in their hashes.
    cKeyStringTable(sKeyString* data, u32 count);

    // Hashes every entry's string; an entry without a string keeps its hash and is
    // reported.
    void BuildHashes();
    // The key of the first entry holding this string (ignoring case), 0 for none or
    // for a null string.
    [[nodiscard]] u32 GetKey(const char* string) const;
    [[nodiscard]] bool IsStringInTable(const char* string) const;
    // The string of the first entry with this key, null when none.
    [[nodiscard]] const char* GetpString(u32 key) const;

    u32 mCount;
    sKeyString* mpData;

private:
    const sKeyString* Find(const char* string) const;
};

/*
 * Searches caller-owned arrays from the front, by number or by text. Text lookups share one search
 * that relies on the hashes stored at construction, so a string changed later is matched reliably
 * only after BuildHashes runs again.
 */
#include "foundation/core/KeyTable.h"

#include "foundation/core/ElfHash.h"
#include "platform/os/OS.h"

namespace
{

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (FoldCase(*a) != FoldCase(*b))
            return false;
        // Both characters are equal here, so one zero test ends both strings; a shorter string has
        // already failed against the longer one's next character.
        if (*a == 0)
            return true;
    }
}

} // namespace

// A stored value of 0 looks the same to the caller as a missing key.
u32 cKeyValueTable::GetValue(u32 key) const
{
    for (u32 i = 0; i < mCount; ++i)
        if (mpData[i].mKey == key)
            return mpData[i].mValue;
    return 0;
}

cKeyStringTable::cKeyStringTable(sKeyString* data, u32 count) : mCount(count), mpData(data)
{
    BuildHashes();
}

void cKeyStringTable::BuildHashes()
{
    for (u32 i = 0; i < mCount; ++i)
    {
        if (mpData[i].mpString == nullptr)
        {
            OSReport("uh oh\n");
            continue;
        }
        mpData[i].mHash = ELFHASH::BuildHash(mpData[i].mpString, 0, 0);
    }
}

const sKeyString* cKeyStringTable::Find(const char* string) const
{
    if (string == nullptr)
        return nullptr;
    const u32 h = ELFHASH::BuildHash(string, 0, 0);
    for (u32 i = 0; i < mCount; ++i)
    {
        const sKeyString& e = mpData[i];
        // The hash folds A-Z as well, so "Door" and "DOOR" both get past it; the text comparison
        // then rejects collisions. An entry skipped by BuildHashes can hold any hash, hence the
        // null test.
        if (e.mHash == h && e.mpString != nullptr && EqualIgnoringCase(e.mpString, string))
            return &e;
    }
    return nullptr;
}

u32 cKeyStringTable::GetKey(const char* string) const
{
    const sKeyString* e = Find(string);
    return e != nullptr ? e->mKey : 0;
}

// Unlike GetKey, this tells an entry whose key is 0 from an absent string.
bool cKeyStringTable::IsStringInTable(const char* string) const
{
    return Find(string) != nullptr;
}

const char* cKeyStringTable::GetpString(u32 key) const
{
    for (u32 i = 0; i < mCount; ++i)
        if (mpData[i].mKey == key)
            return mpData[i].mpString;
    return nullptr;
}

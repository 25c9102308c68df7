// LOCALE tables: compact, relocatable tables of UTF-16 strings for one or more
// languages, used where they lie after loading.
//
// Layout (every number little-endian, offsets in bytes from the table start
// unless said otherwise):
//   +0  u32  not read
//   +4  u32  offset of the id index
//   +8  u32  flags; bit 0: string ids go through the id index
//   +12 u16  number of languages
//   +14 u16  current language (0-based)
//   +16 u32  offset of each language block, one per language
// Language block (offsets from the block start): +12 u32 number of strings,
// +16 u32 offset of each string. A string is UTF-16 code units ending with a
// zero unit. Id index (from its start): +8 u32 number of entries, +16 entries
// {u16 string id, u16 string number} sorted by ascending id.
//
// A table comes from disc and is untrusted: LOCALE_create checks it whole
// against its size (every offset inside, every string even-aligned and ended
// inside, the current language one of its languages, the index inside when it
// is used) and refuses it with a status before anything reads it. Its strings
// are then converted once, in place, from little-endian to the machine's order.
// LOCALE_getstate and LOCALE_getstrA take only tables that LOCALE_create has
// accepted; they read the header as little-endian and never write.
#pragma once

#include "platform/os/OSTypes.h"

enum LOCALESTATE : s32
{
    LOCALESTATE_LANGUAGE = 0,  // the current language
    LOCALESTATE_LANGUAGES = 1, // the number of languages
    LOCALESTATE_STRINGS = 2,   // the number of strings of the current language
    LOCALESTATE_INDEXED = 3,   // flag bit 0: ids go through the id index
};

enum LOCALESTATUS : s32
{
    LOCALE_OK = 0,
    LOCALE_ERR_NODATA,       // no table
    LOCALE_ERR_HEADER,       // the header or its language offsets pass the end
    LOCALE_ERR_LANGUAGE,     // the current language is not one of the languages
    LOCALE_ERR_BLOCK,        // a language block or its offsets pass the end
    LOCALE_ERR_STRING,       // a string starts outside the table or on an odd address
    LOCALE_ERR_UNTERMINATED, // a string has no zero unit inside the table
    LOCALE_ERR_INDEX,        // the id index or its entries pass the end
};

// Checks a table of size bytes; LOCALE_OK when every later read stays inside.
[[nodiscard]] LOCALESTATUS LOCALE_check(const void* table, u32 size);

// Checks the table and, when swap is non-zero, converts every unit of every
// string of every language from little-endian to the machine's order (no change
// on a little-endian machine). Returns the table, or null (nothing written)
// when it is refused; status, when given, receives the reason. Call once per
// loaded table: a second conversion would undo the first on a big-endian
// machine.
[[nodiscard]] void* LOCALE_create(void* table, u32 size, int swap, LOCALESTATUS* status = nullptr);

// The state value asked for; 0 for any other question.
[[nodiscard]] s32 LOCALE_getstate(const void* table, LOCALESTATE what);

// The string of the current language for id: through the id index (its low 16
// bits) when the table says so, else id is the string number. Null for an
// unknown id or a number out of range.
[[nodiscard]] const char16_t* LOCALE_getstrA(const void* table, int id);

// The enumeration registry: turns the name hash of an enumerator (or of a module
// property) back into its value, the position of the hash in its table.
//
// Each InfoEnums record names one table by the hash of its name and points at
// its MetaEnum array (one name hash per value, closed by a 0) and, for the few
// enumerations that keep them, at the parallel MetaEnumName texts. Records link
// themselves at the head of g_InfoEnums when constructed, so the list runs from
// the newest record to the oldest and a look-up answers the newest of two
// records with one hash. Records live in static storage, are linked by the
// start-up registration before the program's own threads start, and are
// read-only afterwards; every look-up is main-thread or read-only. A miss answers
// null or -1 and writes a line on the trace channel "names".
//
// BuildIndex (called once at the end of start-up registration) makes look-ups
// constant-time; until the list changes again they answer exactly what the
// list walk would.
#pragma once

#include <bitset>

#include "platform/os/OSTypes.h"

struct MetaEnum
{
    u32 m_HashName; // name hash of one enumerator or property; 0 closes the array
};

struct MetaEnumName
{
    const char* m_pName; // the enumerator's name text
};

class InfoEnums
{
public:
    // An unlinked, empty record (static storage before registration).
    constexpr InfoEnums() = default;
    // Stores the three values and links the record at the head of g_InfoEnums.
    InfoEnums(u32 hash, MetaEnum* metaEnum, const MetaEnumName* metaEnumName);

    // The newest record with that hash, or null.
    [[nodiscard]] static const InfoEnums* GetInfoEnum(u32 enumHash);
    // The value of valueHash in the enumeration enumHash; -1 when either is unknown.
    [[nodiscard]] static s32 GetValue(u32 enumHash, u32 valueHash);
    // The lowest position whose hash equals valueHash, scanning to the closing 0;
    // -1 when absent (at once for a record without an array).
    [[nodiscard]] s32 GetValue(u32 valueHash) const;

    // Builds the read-only look-up index over the list as it stands and traces
    // every hash that two records share. A later change of the list (a new link
    // or a reset head) makes look-ups walk the list again until the next build.
    static void BuildIndex();
    static void DropIndex();

    u32 m_HashName = 0;
    MetaEnum* m_pMetaEnum = nullptr;
    const MetaEnumName* m_pMetaEnumName = nullptr;
    InfoEnums* m_pNext = nullptr;

private:
    [[nodiscard]] s32 ScanValue(u32 valueHash) const;
};

// Head of the enumeration list; constant-initialised, so a record may link at
// any time.
extern constinit InfoEnums* g_InfoEnums;

namespace Entities
{

inline constexpr u32 kKindOfBitCount = 233;
using KindOfBits = std::bitset<kKindOfBitCount>;

// Clears every bit, then sets the bit of each of the count values; values above
// the last kind are skipped.
void EnumToBitSet(KindOfBits& bits, u32 count, const u32* values);

} // namespace Entities

// Names for the enumerators whose real names are not known.
//
// Those enumerators are registered under invented names that begin with
// "UNNAMED_" ("UNNAMED_TENURASPACE_01": the enumeration's name in capitals and
// the position), so their positions stay right and every later enumerator of
// the table stays reachable; data that names one by its real name does not
// resolve until the name is known. This table gives such names: each entry
// replaces the invented name at {enumeration, position} before the names are
// hashed. An entry is refused (with a line on the trace channel "names", the
// invented name staying) when the position holds no invented name, when the new
// name is empty or hashes to 0, or when its hash equals that of another name of
// the enumeration. The table ships empty.
#pragma once

#include <span>

#include "entities/Enums/InfoEnums.h"
#include "platform/os/OSTypes.h"

namespace Registration
{

struct EnumNameReplacement
{
    const char* m_EnumName; // the enumeration's name, exact text
    u32 m_Position;
    const char* m_Name; // the replacement, in static storage
};

// The shipped table.
std::span<const EnumNameReplacement> EnumNameReplacements();

// Applies the entries of replacements that name enumName to names[0..count)
// (count includes the closing text, which is never replaced); answers how many
// were applied.
u32 ApplyEnumNameReplacements(const char* enumName, MetaEnumName* names, u32 count,
                              std::span<const EnumNameReplacement> replacements);

} // namespace Registration

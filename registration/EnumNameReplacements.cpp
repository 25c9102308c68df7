/*
 * Puts chosen names in place of the placeholders in an enum's name table, changing the caller's
 * array. ApplyEnumNameReplacements picks one enum's entries, asks Refusal about each, and stores
 * the name or traces the reason. Entries are judged in order against the table as it then stands,
 * so earlier replacements count in later checks.
 */
#include "registration/EnumNameReplacements.h"

#include <array>
#include <cstring>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{
// Empty as shipped. One entry a line, for example {"TenuraSpace", 1, "SomeName"},
// with the array's size raised to match.
constexpr std::array<EnumNameReplacement, 0> kReplacements{};

bool IsPlaceholder(const char* name)
{
    return name != nullptr && std::strncmp(name, kPlaceholderPrefix, std::strlen(kPlaceholderPrefix)) == 0;
}

// Null means accepted. The count test comes first because count - 1 would wrap at 0. With a count
// of 5, positions 0 to 3 are open.
const char* Refusal(const EnumNameReplacement& entry, const MetaEnumName* names, u32 count)
{
    // The last position is the closing text; no position wraps past it.
    if (count == 0 || entry.m_Position >= count - 1 || !IsPlaceholder(names[entry.m_Position].m_pName))
        return "the position holds no invented name";
    if (entry.m_Name == nullptr || entry.m_Name[0] == '\0')
        return "the name is empty";
    const u32 hash = ELFHASH::BuildHash(entry.m_Name);
    if (hash == 0)
        return "the name hashes to 0";
    for (u32 i = 0; i < count; ++i)
    {
        // The entry's own position is skipped, since its name is about to go.
        if (i != entry.m_Position && ELFHASH::BuildHash(names[i].m_pName) == hash)
            return "the name's hash is another name's";
    }
    return nullptr;
}
} // namespace

std::span<const EnumNameReplacement> EnumNameReplacements()
{
    return kReplacements;
}

u32 ApplyEnumNameReplacements(const char* enumName, MetaEnumName* names, u32 count,
                              std::span<const EnumNameReplacement> replacements)
{
    u32 applied = 0;
    for (const EnumNameReplacement& entry : replacements)
    {
        if (entry.m_EnumName == nullptr || std::strcmp(entry.m_EnumName, enumName) != 0)
            continue;
        const char* refusal = Refusal(entry, names, count);
        if (refusal != nullptr)
        {
            Trace::Line(Trace::kNames, "name \"%s\" for %s position %u refused: %s",
                        entry.m_Name != nullptr ? entry.m_Name : "", enumName, entry.m_Position, refusal);
            continue;
        }
        // Stores only the pointer, so the entry's text must outlive the table.
        names[entry.m_Position].m_pName = entry.m_Name;
        ++applied;
    }
    return applied;
}

} // namespace Registration

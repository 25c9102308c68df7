/*
 * Keeps a list of font name hashes, not the names, so names whose hashes collide count as the same
 * font.
 */
#include "text/ManagerFont.h"

#include "foundation/core/ElfHash.h"

namespace Entities
{

ManagerFont::ManagerFont() : BasicSingleton<ManagerFont>(this)
{
    LoadFont(kConsoleFont);
}

bool ManagerFont::LoadFont(const char* name)
{
    // A known font succeeds without a second entry, even when the list is full, because this test
    // comes before the count.
    if (name == nullptr || HasFont(name))
    {
        return name != nullptr;
    }
    if (m_FontCount >= kMaxFonts)
    {
        return false;
    }
    m_FontHashes[m_FontCount++] = ELFHASH::BuildHash(name);
    return true;
}

bool ManagerFont::HasFont(const char* name) const
{
    if (name == nullptr)
    {
        return false;
    }
    const u32 hash = ELFHASH::BuildHash(name);
    for (u32 i = 0; i < m_FontCount; ++i)
    {
        if (m_FontHashes[i] == hash)
        {
            return true;
        }
    }
    return false;
}

} // namespace Entities

/*
 * Loads fonts into a map at most once per name and group, starting with the console font.
 */
#include "input/game/ManagerFont.h"

#include "foundation/core/Trace.h"

namespace Entities
{

ManagerFont::ManagerFont() : BasicSingleton<ManagerFont>(this)
{
    LoadFont(kConsoleFont, kGroupFE, kConsoleFontLayer);
}

void ManagerFont::LoadFont(const char* name, const char* group, u16 layer)
{
    const Key key{name, group};
    auto [entry, added] = m_LoadedFonts.try_emplace(key);
    if (!added)
        return;
    if (entry->second.Load(name, nullptr, 0, group, layer))
        return;
    Trace::Line(Trace::kServices, "font \"%s\" in group \"%s\" did not load", name, group);
    // Replaces whatever the failed Load left with a default FONT; the key stays, so a repeat call
    // returns early.
    m_LoadedFonts.erase(entry);
    m_LoadedFonts.try_emplace(key);
}

} // namespace Entities

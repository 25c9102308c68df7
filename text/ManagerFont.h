// The font manager of the entities: a map of the fonts loaded by name. Its
// constructor loads "ConsoleFont". The font data itself comes from the font
// services once the font's stream is loaded. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ManagerFont final : public BasicSingleton<ManagerFont>
{
public:
    static constexpr u32 kMaxFonts = 8;
    static constexpr const char* kConsoleFont = "ConsoleFont";

    ManagerFont();

    // Adds the font to the map (once); false when the map is full.
    bool LoadFont(const char* name);
    // True when a font of that name is in the map.
    [[nodiscard]] bool HasFont(const char* name) const;
    u32 GetFontCount() const { return m_FontCount; }

private:
    u32 m_FontHashes[kMaxFonts] = {};
    u32 m_FontCount = 0;
};

} // namespace Entities

// The font manager: the fonts the game loads once at start-up, by name and
// layer group. Creating it loads the built-in "ConsoleFont" into the "FE"
// group at layer 143. A font that fails to load is reported once (trace
// "services") and its entry stays a default, unloaded font. Keys compare by the
// texts of name and group. Main thread only.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"
#include "text/fonts/Font.h"

namespace Entities
{

class ManagerFont final : public BasicSingleton<ManagerFont>
{
public:
    static constexpr const char* kConsoleFont = "ConsoleFont";
    static constexpr const char* kGroupFE = "FE";
    static constexpr u16 kConsoleFontLayer = 143;

    struct Key
    {
        std::string name;
        const char* group; // a group name of the layer manager's, never freed

        bool operator<(const Key& other) const
        {
            if (name != other.name)
                return name < other.name;
            return std::strcmp(group != nullptr ? group : "", other.group != nullptr ? other.group : "") < 0;
        }
    };
    using FontMap = std::map<Key, FONT>;

    ManagerFont();

    [[nodiscard]] const FontMap& GetLoadedFonts() const { return m_LoadedFonts; }

private:
    // Loads the font into a new entry of the map; a failure leaves it default.
    void LoadFont(const char* name, const char* group, u16 layer);

    FontMap m_LoadedFonts;
};

} // namespace Entities

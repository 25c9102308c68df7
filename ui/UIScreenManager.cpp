#include "ui/UIScreenManager.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/memory/GlobalOperators.h"
#include "game/world/ManagerTenuraKyv.h"
#include "platform/sc/SC.h"
#include "text/Locale.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiHost.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/String/JxStringC.h"

namespace Mirel::UI
{

namespace
{
class CurrentPlayerPresenter final : public Tenz::iTQPresenterScreenManager
{
public:
    void SetCurrentPlayer(s32 player) override { UIScreenManager::m_CurrentPlayerIndex = player; }
};
// The clips the screens' calls reach, by screen id (empty: none).
std::string s_ScreenMovies[UIScreenManager::kMaxScreens];

// Appends a wide text as UTF-8, at most max bytes (whole characters only); an
// unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, const char16_t* text, size_t max)
{
    for (size_t i = 0; text[i] != 0; ++i)
    {
        u32 c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        char bytes[4];
        const size_t n = static_cast<size_t>(JxStringC::UTF8_SetCharacter(bytes, c) - bytes);
        if (out.size() + n > max)
            return;
        out.append(bytes, n);
    }
}
// The movies' names by screen id.
constexpr const char* kScreenNames[UIScreenManager::kScreenRows] = {
    "base",
    "TextureSwap",
    "MENU_Keyboard",
    "TEST_Online",
    "MENU_Popup",
    "HUD_Main",
    "HUD_CC",
    "HUD_Auction",
    "ONLINE_Lobby",
    "HUD_Trade",
    "HUD_Management",
    "MENU_Token",
    "HUD_Pause",
    "MENU_Main",
    "MENU_Background",
    "MENU_HouseRules",
    "MENU_GameSetup",
    "MENU_Store",
    "HUD_SpeedDie",
    "TRC_Pull",
    "MENU_SavedGame",
    "MENU_Profile",
    "MENU_Options",
    "MENU_Bonus",
    "ONLINE_Browser",
    "ONLINE_LeaderBoard",
    "HUD_GameSummary",
    "HUD_Deeds",
    "HUD_HQ",
    "strap_en_us",
    "strap_sp_us",
    "strap_fr_us",
    "strap_en_eu",
    "strap_sp_eu",
    "strap_fr_eu",
    "strap_du_eu",
    "strap_ge_eu",
    "strap_it_eu",
    "MENU_Title",
    "LOAD_00",
    "LOAD_01",
    "LOAD_02",
    "LOAD_03",
    "LOAD_04",
    "LOAD_05",
    "LOAD_06",
    "LOAD_07",
    "MENU_Language",
    "MENU_Remote_EN-US",
    "MENU_Remote_DE-DE",
    "MENU_Remote_EN-GB",
    "MENU_Remote_ES-ES",
    "MENU_Remote_FR-FR",
    "MENU_Remote_IT-IT",
    "MENU_Remote_NL-NL",
    "reticles",
};
constexpr s32 kProfileScreen = 21;
constexpr s32 kFirstStrapScreen = 29;
constexpr s32 kLastStrapScreen = 37;

bool IsClosedOnlyByForce(s32 screen)
{
    return screen == 2 || screen == 4 || screen == 19;
}

bool CallScreenMovie(s32 screen, const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(screen, function);
    return true;
}

bool CallScreenMovieText(s32 screen, const char* function, const char* format, const void* text)
{
    if (format != nullptr && format[0] == '%' && format[1] == 'L')
        UIScreenManager::CallKyvFunctionMultiArgFormat(screen, function, "%L",
                                                       static_cast<const char16_t*>(text));
    else
        UIScreenManager::CallKyvFunctionMultiArgFormat(screen, function, "%s",
                                                       static_cast<const char*>(text));
    return true;
}
} // namespace

void UIScreenManager::SetUiScreenFinishedClosing(s32 screen)
{
    SceneLog::Write("ui screen %d closed", static_cast<int>(screen));
    if (Entities::ManagerTenuraKyv* manager = Entities::ManagerTenuraKyv::GetSingleton())
        static_cast<void>(manager->SetUiScreenFinishedClosing(screen));
}

const char* UIScreenManager::GetScreenNameFromScreenEnum(s32 screen)
{
    return screen >= 0 && screen < kScreenRows ? kScreenNames[screen] : nullptr;
}

bool UIScreenManager::HasScreenObject(s32 screen)
{
    return screen > 0 && screen < kScreenRows && screen != kProfileScreen &&
           (screen < kFirstStrapScreen || screen > kLastStrapScreen);
}

bool UIScreenManager::IsScreenShowing(s32 screen)
{
    return HasScreenObject(screen) && HasScreenMovie(screen);
}

bool UIScreenManager::CloseSelectedScreen(s32 screen, bool force)
{
    if (screen < 0 || screen >= kScreenRows)
        return false;
    if (IsClosedOnlyByForce(screen) && !force)
        return true;
    BindScreenMovie(screen, nullptr);
    return true;
}

void UIScreenManager::InstallScreenCalls()
{
    Entities::ManagerTenuraKyv::SetScreenMovieCall(&CallScreenMovie);
    Entities::ManagerTenuraKyv::SetScreenMovieTextCall(&CallScreenMovieText);
    Entities::ManagerTenuraKyv::SetStrapScreenSource(&GetStrapID);
}

s32 UIScreenManager::GetStrapID()
{
    switch (SCGetLanguage())
    {
    case SC_LANG_GERMAN:
        return 49;
    case SC_LANG_FRENCH:
        return 52;
    case SC_LANG_SPANISH:
        return 51;
    case SC_LANG_ITALIAN:
        return 53;
    case SC_LANG_DUTCH:
        return 54;
    default:
        break;
    }
    return KESTRA::Modules::Locale::IsEuropeanProduct() ? 50 : 48;
}

void UIScreenManager::BindScreenMovie(s32 screen, const char* clipPath)
{
    if (screen < 0 || screen >= kMaxScreens)
        return;
    s_ScreenMovies[screen] = clipPath != nullptr ? std::string(clipPath).substr(0, kArgumentChars - 1) : "";
}

bool UIScreenManager::HasScreenMovie(s32 screen)
{
    return screen >= 0 && screen < kMaxScreens && !s_ScreenMovies[screen].empty() &&
           Kyv::KyvUiHost::Running();
}

void UIScreenManager::ForceInput(KyvInputType type)
{
    m_ForcedInput = type;
    m_ShouldForceInput = true;
    SceneLog::Write("ui forced-input %d", static_cast<int>(type));
}

void UIScreenManager::QueueForcedInput()
{
    if (!m_ShouldForceInput)
        return;
    m_ShouldForceInput = false;
    KyvAddToInputQueue(m_ForcedInput, KyvInputState_Pressed, KyvInputController_Keyboard);
}

void UIScreenManager::CallKyvFunctionNoArg(s32 screen, const char* function)
{
    CallKyvFunction(screen, function, 0, nullptr);
}

void UIScreenManager::CallKyvFunctionMultiArgFormat(s32 screen, const char* function, const char* format, ...)
{
    std::string texts[kMaxArguments];
    u32 count = 0;
    va_list list;
    va_start(list, format);
    for (const char* f = format != nullptr ? format : ""; *f != 0 && count < kMaxArguments; ++f)
    {
        if (f[0] != '%' || f[1] == 0)
            continue;
        std::string& text = texts[count];
        switch (*++f)
        {
        case 'd':
            text = std::to_string(va_arg(list, int));
            break;
        case 's':
            if (const char* s = va_arg(list, const char*))
                text = std::string(s).substr(0, kArgumentChars - 1);
            break;
        case 'L':
            if (const char16_t* s = va_arg(list, const char16_t*))
                AppendUtf8(text, s, kArgumentChars - 1);
            break;
        default:
            continue;
        }
        ++count;
    }
    va_end(list);
    const char* arguments[kMaxArguments];
    for (u32 i = 0; i < count; ++i)
        arguments[i] = texts[i].c_str();
    CallKyvFunction(screen, function, count, arguments);
}

void UIScreenManager::CallKyvFunction(s32 screen, const char* function, u32 count,
                                      const char* const* arguments)
{
    if (function == nullptr)
        return;
    if (SceneLog::Wants("kyv %d %s%s"))
    {
        std::string line;
        for (u32 i = 0; i < count; ++i)
            line.append(" ").append(arguments[i]);
        SceneLog::WriteWanted("kyv %d %s%s", static_cast<int>(screen), function, line.c_str());
    }
    if (!HasScreenMovie(screen))
        return;
    char result[kKyvCallFunctionResultSize];
    KyvCallFunctionSized(function, result, sizeof result, s_ScreenMovies[screen].c_str(),
                         static_cast<int>(count), arguments);
}

Tenz::iTQPresenterScreenManager* UIScreenManager::GetPresenter()
{
    static CurrentPlayerPresenter s_Presenter;
    return &s_Presenter;
}

void UIScreenManager::InitializeService(Jx::Allocator::IAllocator* allocator)
{
    InstallScreenCalls();
    if (Kyv::KyvManager::GetSingleton() != nullptr)
    {
        return;
    }
    s_pAllocator = allocator;
    new ("Mirel::Kyv::KyvManager") Kyv::KyvManager();
}

} // namespace Mirel::UI

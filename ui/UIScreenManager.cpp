/*
 * Runs a fixed table of UI screens and feeds controller input to their movies. A container that
 * streams in marks its row loaded and requested; ProcessScreenManagement, the movie manager's
 * pre-update callback, then opens rows that are loaded, registered and requested, and turns the
 * active player's buttons, stick or pointer into queued UI events. Calls into a movie end in
 * CallKyvFunction, which refuses a screen that is not showing. Table and input state are static;
 * the table builds itself on first use, while InitializeService hooks up the callbacks that drive
 * it.
 */
#include "ui/UIScreenManager.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "entities/ManagerGameState.h"
#include "foundation/memory/GlobalOperators.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"
#include "input/game/InputModules.h"
#include "movies/MoviePlayerController.h"
#include "platform/sc/SC.h"
#include "streaming/PloskAssetManager.h"
#include "text/Locale.h"
#include "ui/KyvAnimationManager.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvManager.h"
#include "ui/KyvSystem.h"
#include "ui/KyvUiHost.h"
#include "ui/ScreenInput.h"
#include "ui/ScreenObjects.h"
#include "ui/UIScreen.h"
#include "uiruntime/KyvRuntime.h"

namespace Mirel::UI
{

namespace
{
class CurrentPlayerPresenter final : public Tenz::iTQPresenterScreenManager
{
public:
    // The index set here picks whose controller SetActiveCursorPos reads in pad mode; the pointer
    // branch uses the player it is passed instead.
    void SetCurrentPlayer(s32 player) override { UIScreenManager::m_CurrentPlayerIndex = player; }
};
using Row = UIScreenManager::UIScreenScreenListEntry;
// A row with just this flag belongs to the chapter that is current when it opens, and
// CloseChapterScreens closes it with that chapter.
constexpr u32 kRequested = UIScreenManager::kScreenRequested;
// The forced-close bit makes CloseSelectedScreen leave the screen alone unless force is true, and
// the global bit keeps it out of chapter closes.
constexpr u32 kPinned =
    UIScreenManager::kScreenRequested | UIScreenManager::kScreenForcedClose | UIScreenManager::kScreenGlobal;
// Global without forced close: a chapter's end leaves the screen open, but a plain
// CloseSelectedScreen closes it.
constexpr u32 kOneShot = UIScreenManager::kScreenRequested | UIScreenManager::kScreenGlobal;

// A row's place in kRows is its screen id. kObjectOrder, kReticles and GetStrapID hold such ids as
// plain numbers, so inserting or moving a row means changing them too.
struct RowData
{
    const char* name;
    const char* level;
    u32 flags;
    u32 size;
};
// The rows as the program starts: every screen but the base row asks to open
// once its movie has loaded. Every row's sequence holds 32 steps.
constexpr RowData kRows[UIScreenManager::kScreenRows + 1] = {
    {"base", nullptr, UIScreenManager::kScreenNeverOpens, 0},
    {"TextureSwap", "_level14", kOneShot, 4},
    {"MENU_Keyboard", "_level18", kPinned, 12},
    {"TEST_Online", "_level3", kRequested, 6},
    {"MENU_Popup", "_level19", kPinned, 3},
    {"HUD_Main", "_level4", kRequested, 18},
    {"HUD_CC", "_level9", kRequested, 4},
    {"HUD_Auction", "_level10", kRequested, 4},
    {"ONLINE_Lobby", "_level8", kRequested, 6},
    {"HUD_Trade", "_level7", kRequested, 19},
    {"HUD_Management", "_level11", kRequested, 14},
    {"MENU_Token", "_level5", kRequested, 10},
    {"HUD_Pause", "_level20", kRequested, 13},
    {"MENU_Main", "_level6", kRequested, 24},
    {"MENU_Background", "_level1", kRequested, 4},
    {"MENU_HouseRules", "_level9", kRequested, 11},
    {"MENU_GameSetup", "_level10", kRequested, 11},
    {"MENU_Store", "_level12", kRequested, 11},
    {"HUD_SpeedDie", "_level3", kRequested, 4},
    {"TRC_Pull", "_level22", kPinned, 5},
    {"MENU_SavedGame", "_level11", kRequested, 9},
    {"MENU_Profile", "_level13", kRequested, 5},
    {"MENU_Options", "_level14", kRequested, 9},
    {"MENU_Bonus", "_level2", kRequested, 12},
    {"ONLINE_Browser", "_level16", kRequested, 7},
    {"ONLINE_LeaderBoard", "_level4", kRequested, 9},
    {"HUD_GameSummary", "_level12", kRequested, 5},
    {"HUD_Deeds", "_level13", kRequested, 4},
    {"HUD_HQ", "_level14", kRequested, 4},
    {"strap_en_us", "_level21", kOneShot, 1},
    {"strap_sp_us", "_level21", kOneShot, 1},
    {"strap_fr_us", "_level21", kOneShot, 1},
    {"strap_en_eu", "_level21", kOneShot, 1},
    {"strap_sp_eu", "_level21", kOneShot, 1},
    {"strap_fr_eu", "_level21", kOneShot, 1},
    {"strap_du_eu", "_level21", kOneShot, 1},
    {"strap_ge_eu", "_level21", kOneShot, 1},
    {"strap_it_eu", "_level21", kOneShot, 1},
    {"MENU_Title", "_level21", kOneShot, 1},
    {"LOAD_00", "_level21", kOneShot, 1},
    {"LOAD_01", "_level21", kOneShot, 1},
    {"LOAD_02", "_level21", kOneShot, 1},
    {"LOAD_03", "_level21", kOneShot, 1},
    {"LOAD_04", "_level21", kOneShot, 1},
    {"LOAD_05", "_level21", kOneShot, 1},
    {"LOAD_06", "_level21", kOneShot, 1},
    {"LOAD_07", "_level21", kOneShot, 1},
    {"MENU_Language", "_level21", kOneShot, 1},
    {"MENU_Remote_EN-US", "_level21", kOneShot, 1},
    {"MENU_Remote_DE-DE", "_level21", kOneShot, 1},
    {"MENU_Remote_EN-GB", "_level21", kOneShot, 1},
    {"MENU_Remote_ES-ES", "_level21", kOneShot, 1},
    {"MENU_Remote_FR-FR", "_level21", kOneShot, 1},
    {"MENU_Remote_IT-IT", "_level21", kOneShot, 1},
    {"MENU_Remote_NL-NL", "_level21", kOneShot, 1},
    {"reticles", "_level23", kOneShot, 1},
    {nullptr, nullptr, UIScreenManager::kScreenNeverOpens, 0},
};
constexpr u32 kSequenceSize = 32;
// The rows that get a screen object, in the order they are made: every row
// but the base row, the profile screen (21), the strap screens (29 to 37)
// and the table's end.
constexpr s32 kObjectOrder[] = {55, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 1,  48, 49,
                                50, 51, 52, 53, 54, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};

// Live state of the rows, with one more entry for the table's end. The screen objects are held by
// plain pointer and are not deleted here.
Row s_Rows[UIScreenManager::kScreenRows + 1];
bool s_bRowsSet = false;

void SetRows()
{
    // The object pointer is saved across the wipe and the registered bit rebuilt from it, since
    // the objects are made once and would not register again after a reset. On the first pass the
    // pointers are null, and the bit comes later from RegisterKyvScreenClass.
    for (s32 id = 0; id <= UIScreenManager::kScreenRows; ++id)
    {
        Row& row = s_Rows[id];
        UIScreen* object = row.screenPtr;
        row = Row{};
        row.screenID = static_cast<u32>(id);
        row.screenName = kRows[id].name;
        row.level = kRows[id].level;
        row.screenBitFlags = kRows[id].flags | (object != nullptr ? UIScreenManager::kScreenRegistered : 0);
        row.screenSize = kRows[id].size;
        row.screenSequenceSize = kRows[id].size != 0 ? kSequenceSize : 0;
        row.screenPtr = object;
    }
}

// The table, its objects made on first use.
Row* Rows()
{
    if (!s_bRowsSet)
    {
        // Set before the objects are made: each UIScreen constructor asks for its row's sizes and
        // registers itself, which comes back through Rows(). With the flag still false those calls
        // would start the set-up again without end.
        s_bRowsSet = true;
        SetRows();
        UIScreenManager::CreateUIScreens();
    }
    return s_Rows;
}

// The row of a screen id (0 to kScreenRows - 1), or null.
Row* RowOf(s32 screen)
{
    return screen >= 0 && screen < UIScreenManager::kScreenRows ? &Rows()[screen] : nullptr;
}

// name without its folders, held to 47 characters, without its extension.
void ScreenBaseName(const char* name, char (&out)[UIScreenManager::kChapterNameChars])
{
    out[0] = 0;
    if (name == nullptr)
        return;
    // Only backslashes count as folder separators, so "ui\hud_main.uix" gives "hud_main" while a
    // path with forward slashes keeps its folders.
    if (const char* slash = std::strrchr(name, '\\'))
        name = slash + 1;
    // The cut to length comes before the extension is looked for, so in a very long name a dot
    // beyond the limit is already gone.
    std::strncpy(out, name, sizeof out - 1);
    out[sizeof out - 1] = 0;
    if (char* dot = std::strrchr(out, '.'))
        *dot = 0;
}

// Appends a wide text, characters from escapeFrom up as the fonts' escape
// "\\X" and four hex digits, at most max bytes (whole characters only).
void AppendEscaped(std::string& out, const char16_t* text, u32 escapeFrom, size_t max)
{
    for (size_t i = 0; text[i] != 0; ++i)
    {
        // The longest output is an escape of six characters, so eight bytes hold it with its
        // terminator. With escapeFrom 128, "A" stays one byte and U+00E9 becomes "\X00e9". Each
        // 16-bit unit is handled alone, so a surrogate pair gives two escapes.
        char bytes[8];
        const u32 c = text[i];
        const int n = c < escapeFrom
                          ? std::snprintf(bytes, sizeof bytes, "%c", static_cast<char>(c))
                          : std::snprintf(bytes, sizeof bytes, "\\X%04x", static_cast<unsigned>(c));
        // Stops at the first character that does not fit instead of cutting an escape in half; the
        // rest of the text is dropped.
        if (out.size() + static_cast<size_t>(n) > max)
            return;
        out.append(bytes, static_cast<size_t>(n));
    }
}

// The texts of a format's conversions (at most kMaxArguments); their count.
u32 ConvertArguments(const char* format, va_list list, u32 escapeFrom,
                     std::string (&texts)[UIScreenManager::kMaxArguments])
{
    constexpr size_t kMax = UIScreenManager::kArgumentChars - 1;
    u32 count = 0;
    // Only bare one-letter conversions are understood, and literal text between them is ignored.
    // For example "%d%s%b" with 7, a null pointer and 5 gives the three texts "7", "" and "1".
    // Each argument's type must match its letter, as va_arg cannot check it.
    for (const char* f = format != nullptr ? format : ""; *f != 0 && count < UIScreenManager::kMaxArguments;
         ++f)
    {
        if (f[0] != '%')
            continue;
        if (f[1] == 0)
            break;
        std::string& text = texts[count];
        switch (*++f)
        {
        case 'd':
        case 'u':
            text = std::to_string(va_arg(list, int));
            break;
        case 'f':
        {
            char number[kMax + 1];
            std::snprintf(number, sizeof number, "%f", va_arg(list, double));
            text = number;
            break;
        }
        case 's':
            // A null string leaves the text empty but is still counted, so the arguments after it
            // keep their positions.
            if (const char* s = va_arg(list, const char*))
                text = std::string(s).substr(0, kMax);
            break;
        case 'L':
            if (const char16_t* s = va_arg(list, const char16_t*))
                AppendEscaped(text, s, escapeFrom, kMax);
            break;
        case 'b':
        case 'B':
            text.assign(1, va_arg(list, int) != 0 ? '1' : '0');
            break;
        default:
            // Continues the outer loop, so an unknown letter adds no text and takes nothing from
            // the list. Widths and flags end up here as well, which is why formats must not use
            // them.
            continue;
        }
        ++count;
    }
    return count;
}

using namespace Entities::ScreenInput;

constexpr u32 kPlusSlot = 13;

// The buttons button mode feeds, in the order a press is taken.
struct ButtonInput
{
    u32 slot;
    KyvInputType type;
};
// The order is a priority: SetActiveCursorPos lets one press through per update, so when up and
// accept go down together, up is the one taken.
constexpr ButtonInput kButtonInputs[] = {
    {INPUT_UP, KyvInputType_Up},       {INPUT_DOWN, KyvInputType_Down},    {INPUT_LEFT, KyvInputType_Left},
    {INPUT_RIGHT, KyvInputType_Right}, {INPUT_ACCEPT, KyvInputType_Enter}, {INPUT_BACK, KyvInputType_Escape},
    {INPUT_FACE_A, KyvInputType_Tab},  {INPUT_START, KyvInputType_PgUp},   {kPlusSlot, KyvInputType_PgDn},
    {INPUT_FACE_B, KyvInputType_Home},
};
constexpr f32 kStickDeflection = 0.3f;
// A stick held over is pressed again when the countdown from 550 has 50 or less left, so about 500
// ms after the last press, plus one update.
constexpr u32 kStickRepeatMs = 550;
constexpr u32 kStickReleaseMs = 50;
constexpr u32 kPointerButton = INPUT_ACCEPT;
constexpr u32 kPointerHome = INPUT_BACK;
constexpr s32 kReticles = 55; // the screen the pointer belongs to

// The player whose pad or pointer was handled last, or -1 for none. A change of player is seen by
// comparing with this, and the newcomer's first update is treated as a handover.
s32 s_LastActivePlayer = -1;
bool s_LastPointerPressed = false;

bool InHomeButtonMenu()
{
    return Jx::Input::InputNeighbours().InHomeButtonMenu();
}

const Jx::Input::ControllerState* ControllerOf(s32 controller)
{
    // Gives null without an input manager or for an index out of range. The -1 from
    // ControllerOfPlayer can therefore be passed straight in.
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr || controller < 0 ||
        controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return nullptr;
    return &input->GetControllerState(static_cast<u32>(controller));
}

s32 ControllerOfPlayer(s32 player)
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    return input != nullptr ? input->GetControllerIndexFromPlayerIndex(player) : -1;
}

// One stick axis as presses with its repeat (see AddToKyvInput_AnalogX).
bool AddStickInput(s32 controller, bool pressAllowed, u32 slot, KyvInputType negative, KyvInputType positive,
                   KyvInputType& previous, bool& pressed, GameTimer& timer)
{
    // pressed and timer carry the stick's state from one update to the next. They are left
    // untouched when there is no controller or the home button menu is up.
    const Jx::Input::ControllerState* state = ControllerOf(controller);
    if (state == nullptr || InHomeButtonMenu())
        return false;
    const f32 value = state->mState[slot];
    const bool deflected = value <= -kStickDeflection || value >= kStickDeflection;
    // Follows the stick even between presses, so a repeat uses the direction held at that moment.
    if (deflected)
        previous = value <= -kStickDeflection ? negative : positive;
    bool pressDue = false;
    bool releaseDue = false;
    if (deflected && pressed)
        timer.Update();
    else if (deflected)
    {
        // The press counts as begun even if pressAllowed is false. The event is then dropped, and
        // the next chance comes with the repeat.
        pressed = true;
        timer.Reset();
        timer.CountDownMs(kStickRepeatMs);
        pressDue = true;
    }
    else if (pressed)
    {
        pressed = false;
        timer.Reset();
        releaseDue = true;
    }
    else
        timer.Reset();
    // Clearing pressed while the stick is still held makes the next update see a fresh deflection
    // and press again, which is the repeat. pressDue keeps this from ending a press that began in
    // this same update.
    if (pressed && !pressDue &&
        (timer.m_State != GameTimer::STATE_COUNTING_DOWN || timer.m_Time <= kStickReleaseMs))
    {
        pressed = false;
        timer.Reset();
        releaseDue = true;
    }
    // Tested after the state above has moved on, so the stick is tracked while input is disabled
    // and only the events are lost.
    if (!UIScreenManager::b_enableKyvInput)
        return false;
    if (pressDue && pressAllowed)
    {
        KyvAddToInputQueue(previous, KyvInputState_Pressed, KyvInputController_Keyboard);
        return true;
    }
    // A release that comes from the repeat timer is not queued, because the stick is still over;
    // only a return to the centre queues one.
    if (releaseDue && !deflected)
        KyvAddToInputQueue(previous, KyvInputState_Released, KyvInputController_Keyboard);
    return false;
}

// The UI manager's calls to a screen's movie, made or refused as any call is:
// a screen whose movie does not show (its container has not streamed in)
// keeps its state.
bool CallScreenMovie(s32 screen, const char* function)
{
    return UIScreenManager::CallKyvFunctionNoArg(screen, function);
}

bool CallScreenMovieText(s32 screen, const char* function, const char* format, const void* text)
{
    // Just the first two characters choose the type: "%L" means text points to wide characters,
    // anything else that it points to plain chars. A null text reaches the movie as an empty
    // argument.
    if (format != nullptr && format[0] == '%' && format[1] == 'L')
        return UIScreenManager::CallKyvFunctionMultiArgFormat(screen, function, "%L",
                                                              static_cast<const char16_t*>(text));
    return UIScreenManager::CallKyvFunctionMultiArgFormat(screen, function, "%s",
                                                          static_cast<const char*>(text));
}
} // namespace

void UIScreenManager::SetUiScreenFinishedClosing(s32 screen)
{
    // Logged before the manager is looked up, so the line appears even when there is no manager to
    // tell.
    SceneLog::Write("ui screen %d closed", static_cast<int>(screen));
    if (Entities::ManagerTenuraKyv* manager = Entities::ManagerTenuraKyv::GetSingleton())
        static_cast<void>(manager->SetUiScreenFinishedClosing(screen));
}

void UIScreenManager::CreateUIScreens()
{
    static bool s_bMade = false;
    if (s_bMade)
        return;
    // Set before Rows(), which itself calls this function on first use. That inner call then
    // returns at once and the loop below runs a single time, whichever of the two functions is
    // entered first.
    s_bMade = true;
    static_cast<void>(Rows());
    // The pointer from new is dropped because the constructor registers the object in its row, and
    // the table is what holds it from then on.
    for (s32 id : kObjectOrder)
        static_cast<void>(new ("Mirel::UI::UIScreen") UIScreen(static_cast<u32>(id)));
}

bool UIScreenManager::RegisterKyvScreenClass(u32 screen, UIScreen* object)
{
    // The base row has no object, so its registration is accepted and ignored.
    if (screen == 0)
        return true;
    if (screen >= static_cast<u32>(kScreenRows))
        return false;
    Row& row = Rows()[screen];
    row.screenPtr = object;
    SetScreenBit(&row, kScreenRegistered);
    return true;
}

void UIScreenManager::ResetScreenList()
{
    if (!s_bRowsSet)
        return; // never used: nothing to put back
    // Forced, so that pinned screens close as well. The order matters: the closes need the open
    // bits that SetRows wipes, and the objects are reset before their rows return to the starting
    // flags. Loaded bits are gone afterwards, so a screen opens again only once its container is
    // reported loaded or a movie is bound.
    CloseAllScreens(true);
    for (const Row& row : s_Rows)
        if (row.screenPtr != nullptr)
            row.screenPtr->Reset();
    SetRows();
}

UIScreen* UIScreenManager::GetKyvScreenPointer(s32 screen)
{
    const Row* row = RowOf(screen);
    return row != nullptr ? row->screenPtr : nullptr;
}

const char* UIScreenManager::GetScreenNameFromScreenEnum(s32 screen)
{
    // Reads the constant table, so it works without building the rows or making any objects.
    return screen >= 0 && screen < kScreenRows ? kRows[screen].name : nullptr;
}

u32 UIScreenManager::GetScreenSizeFromScreenEnum(s32 screen)
{
    const Row* row = RowOf(screen);
    return row != nullptr ? row->screenSize : 0;
}

u32 UIScreenManager::GetScreenSequenceSizeFromScreenEnum(s32 screen)
{
    const Row* row = RowOf(screen);
    return row != nullptr ? row->screenSequenceSize : 0;
}

UIScreenManager::UIScreenScreenListEntry* UIScreenManager::GetScreenListEntryFromScreenEnum(s32 screen)
{
    return RowOf(screen);
}

s32 UIScreenManager::FindScreenEnumFromScreenName(const char* name)
{
    if (name == nullptr)
        return kScreenRows;
    // An exact, case-sensitive match, unlike GetScreenListEntryFromScreenName; kScreenRows stands
    // for not found, and callers must test for it before using the result as an id.
    for (s32 id = 0; id < kScreenRows; ++id)
        if (std::strcmp(kRows[id].name, name) == 0)
            return id;
    return kScreenRows;
}

UIScreenManager::UIScreenScreenListEntry* UIScreenManager::GetScreenListEntryFromScreenName(const char* name)
{
    // Accepts a container's file name: folder, extension and letter case are ignored, so
    // "ui\hud_main.uix" finds row 5, "HUD_Main". A null name compares as empty and matches no row.
    for (s32 id = 0; id < kScreenRows; ++id)
        if (StricmpScreenNames(kRows[id].name, name) == 0)
            return &Rows()[id];
    return nullptr;
}

int UIScreenManager::StricmpScreenNames(const char* a, const char* b)
{
    char left[kChapterNameChars];
    char right[kChapterNameChars];
    ScreenBaseName(a, left);
    ScreenBaseName(b, right);
    for (size_t i = 0;; ++i)
    {
        const int l = std::tolower(static_cast<unsigned char>(left[i]));
        const int r = std::tolower(static_cast<unsigned char>(right[i]));
        // Equal terminators end the loop, which cannot run past the arrays because ScreenBaseName
        // always terminates its output. The result's sign gives the order, as with strcmp.
        if (l != r || l == 0)
            return l - r;
    }
}

bool UIScreenManager::IsScreenBitSet(const UIScreenScreenListEntry* row, u32 bits)
{
    // True if any one of the bits is set, not all of them. A caller that needs several together
    // must compare the mask itself, as ProcessScreenManagement does with kReady.
    return row != nullptr && (row->screenBitFlags & bits) != 0;
}

void UIScreenManager::SetScreenBit(UIScreenScreenListEntry* row, u32 bits)
{
    if (row != nullptr)
        row->screenBitFlags |= bits;
}

void UIScreenManager::ClearScreenBit(UIScreenScreenListEntry* row, u32 bits)
{
    if (row != nullptr)
        row->screenBitFlags &= ~bits;
}

bool UIScreenManager::HasScreenObject(s32 screen)
{
    return GetKyvScreenPointer(screen) != nullptr;
}

bool UIScreenManager::IsScreenShowing(s32 screen)
{
    // Needs both the row's open bit and the object's own flag: the bit is set when opening starts,
    // the flag only when the show completes, so a screen that is still loading does not count.
    const Row* row = RowOf(screen);
    return row != nullptr && row->screenPtr != nullptr && IsScreenBitSet(row, kScreenOpen) &&
           row->screenPtr->IsShowing();
}

bool UIScreenManager::HasScreenMovie(s32 screen)
{
    // Asks for more than IsScreenShowing: the object must be visible with a non-empty movie path,
    // and either the UI host runs or the movie manager is activated. CallKyvFunction uses the gap
    // between the two.
    const Row* row = RowOf(screen);
    const UIScreen* object = row != nullptr ? row->screenPtr : nullptr;
    const Kyv::KyvManager* movies = Kyv::KyvManager::GetSingleton();
    return object != nullptr && IsScreenBitSet(row, kScreenOpen) &&
           object->GetState() == Kyv::KyvScreen::STATE_VISIBLE && object->GetPath()[0] != 0 &&
           (Kyv::KyvUiHost::Running() || (movies != nullptr && movies->IsActivated()));
}

void UIScreenManager::BindScreenMovie(s32 screen, const char* clipPath)
{
    Row* row = RowOf(screen);
    if (row == nullptr || row->screenPtr == nullptr)
        return;
    if (clipPath == nullptr)
    {
        // A null path unbinds the movie. The forced-close bit is lifted for the close and then put
        // back from the starting table, so a pinned screen is pinned again afterwards.
        ClearScreenBit(row, kScreenForcedClose);
        static_cast<void>(CloseSelectedScreen(screen, true));
        row->screenPtr->Reset();
        row->screenBitFlags |= kRows[screen].flags & kScreenForcedClose;
        return;
    }
    // The movie already plays, so the row goes straight to loaded and open. Dropping the request
    // as well keeps it from opening the screen a second time after a later close.
    SetScreenBit(row, kScreenLoaded | kScreenOpen);
    ClearScreenBit(row, kScreenRequested);
    row->screenPtr->ShowAt(clipPath);
}

bool UIScreenManager::StartSelectedScreen(s32 screen)
{
    Row* row = RowOf(screen);
    if (row != nullptr && !IsScreenBitSet(row, kScreenOpen | kScreenNeverOpens))
        SetScreenBit(row, kScreenRequested);
    // Tells whether a request is pending, not whether the screen is open. An open screen normally
    // gives false, since its request was cleared on opening.
    return IsScreenBitSet(row, kScreenRequested);
}

bool UIScreenManager::OpenSelectedScreen(s32 screen)
{
    Row* row = RowOf(screen);
    if (row == nullptr || IsScreenBitSet(row, kScreenOpen | kScreenNeverOpens))
        return false;
    // Only leaves a request; the opening happens in ProcessScreenManagement once the row is also
    // loaded and registered. An open screen or one that never opens is refused.
    SetScreenBit(row, kScreenRequested);
    return true;
}

bool UIScreenManager::SetScreenDataLoaded(const char* fileName, const void* data)
{
    Row* row = GetScreenListEntryFromScreenName(fileName);
    if (row == nullptr)
        return false;
    row->screenData = data;
    SetScreenBit(row, kScreenLoaded);
    // Loading a movie is itself a request to open it, so no separate call to OpenSelectedScreen is
    // needed. If the screen is already open that request is refused and only the data pointer and
    // the loaded bit change.
    if (!IsScreenBitSet(row, kScreenNeverOpens))
        static_cast<void>(OpenSelectedScreen(static_cast<s32>(row->screenID)));
    return true;
}

bool UIScreenManager::SetScreenDataUnloaded(const char*, const void*)
{
    // An unload leaves the table as it is; the loaded bit and data pointer are dropped by
    // CloseSelectedScreen instead.
    return false;
}

bool UIScreenManager::CloseSelectedScreen(s32 screen, bool force)
{
    Row* row = RowOf(screen);
    if (row == nullptr)
        return false;
    // Reports true though nothing closed: the result says that the id names a row, not that the
    // screen went away.
    if (IsScreenBitSet(row, kScreenForcedClose) && !force)
        return true;
    if (IsScreenBitSet(row, kScreenOpen))
    {
        if (row->screenPtr != nullptr)
            row->screenPtr->Close(2);
        row->screenData = nullptr;
    }
    // The loaded bit goes too, so the container must be reported again before the row can open. A
    // pending request is kept and takes effect then.
    ClearScreenBit(row, kScreenOpen | kScreenLoaded);
    return true;
}

void UIScreenManager::CloseChapterScreens(const char* chapterName)
{
    if (chapterName == nullptr || chapterName[0] == 0)
        return;
    s32 closed = 0;
    for (s32 id = 0; id < kScreenRows; ++id)
    {
        const Row& row = Rows()[id];
        // chapterOwner is filled in when a screen opens and is not cleared by a close. A row that
        // closed earlier can therefore match again, which only adds to the number of updates run
        // below.
        if (IsScreenBitSet(&row, kScreenGlobal) || StricmpScreenNames(row.chapterOwner, chapterName) != 0)
            continue;
        static_cast<void>(CloseSelectedScreen(id, false));
        ++closed;
    }
    // The closes' steps run (and their movies unload) before the chapter's
    // containers go.
    Kyv::KyvManager* movies = Kyv::KyvManager::GetSingleton();
    const bool host = Kyv::KyvUiHost::Running();
    if (!host && (movies == nullptr || !Kyv::KyvManager::RuntimeRunning()))
        return;
    // One update for each matching row and one more, so three matches give four runs. The garbage
    // collection after each run lets go of what the closed movies held.
    for (s32 run = 0; run <= closed; ++run)
    {
        if (host)
            Kyv::KyvUiHost::Update(0);
        else
            movies->TickUpdate();
        KyvPartialGarbageCollection();
    }
}

void UIScreenManager::CloseAllScreens(bool force)
{
    for (s32 id = 0; id < kScreenRows; ++id)
        static_cast<void>(CloseSelectedScreen(id, force));
}

void UIScreenManager::ProcessScreenManagement()
{
    const Kyv::KyvManager* manager = Kyv::KyvManager::GetSingleton();
    const bool pointer = manager != nullptr && manager->UseMousePointer();
    for (s32 player = 0; player < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++player)
    {
        // Players other than the active one keep mode 0, and SetActiveCursorPos then queues
        // nothing and leaves the last active player alone.
        u32 mode = 0;
        if (player == Entities::ModuleGUICursor::ActivePlayer())
            mode = pointer ? kCursorMove | kCursorButtons | kCursorPointer : kCursorPad;
        const s32 controller = ControllerOfPlayer(player);
        if (controller < 0)
            continue;
        f32 x = 0.0f;
        f32 y = 0.0f;
        // The input manager is there at this point: without one ControllerOfPlayer gives -1 and
        // the loop has moved on.
        static_cast<void>(Jx::Input::InputManManager::GetSingleton()->GetPointerPosition(
            static_cast<u32>(controller), x, y));
        SetActiveCursorPos(kReticles, mode, player, x, y);
    }
    constexpr u32 kReady = kScreenLoaded | kScreenRegistered | kScreenRequested;
    for (s32 id = 0; id < kScreenRows; ++id)
    {
        Row& row = Rows()[id];
        // The masked flags are compared with kReady because all three bits are needed, while
        // IsScreenBitSet would accept any one of them.
        if (row.screenPtr == nullptr || (row.screenBitFlags & kReady) != kReady ||
            IsScreenBitSet(&row, kScreenOpen | kScreenNeverOpens))
            continue;
        row.screenPtr->Open(nullptr, row.level);
        // The request is used up by opening, so a screen closed later stays closed until something
        // asks for it again.
        ClearScreenBit(&row, kScreenRequested);
        SetScreenBit(&row, kScreenOpen);
        if (IsScreenBitSet(&row, kScreenGlobal))
            continue;
        const ManagerGameState* state = ManagerGameState::GetSingleton();
        // Records the owner that CloseChapterScreens looks for. Without a game state manager it
        // stays empty, and the screen is then not tied to a named chapter.
        ScreenBaseName(state != nullptr ? state->GetCurrentChapterName().c_str() : "", row.chapterOwner);
    }
}

void UIScreenManager::SetActiveCursorPos(s32, u32 mode, s32 player, f32 x, f32 y)
{
    // While a full-screen movie plays unpaused no UI input is taken, and the last active player
    // stays as it was.
    if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
        movies != nullptr && movies->IsStarted() && !movies->IsPaused())
        return;
    ConvertVirtualScreenToKYVCoordinates(x, y);
    if ((mode & kCursorPad) != 0)
    {
        const s32 controller = ControllerOfPlayer(m_CurrentPlayerIndex);
        // In the first update after the active player changes no pad input is read, so a button
        // still down from the handover does not act at once. The forced input below is queued all
        // the same.
        if (player == s_LastActivePlayer && ControllerOf(controller) != nullptr)
        {
            bool pressed = false;
            // The call stands to the left of || so that it runs for every button: once a press has
            // been taken, further presses are refused but releases still go out. The stick axes
            // then follow the same rule.
            for (const ButtonInput& button : kButtonInputs)
                pressed = AddToKyvInput(button.slot, controller, button.type, !pressed) || pressed;
            pressed = AddToKyvInput_AnalogX(controller, !pressed) || pressed;
            static_cast<void>(AddToKyvInput_AnalogY(controller, !pressed));
        }
        QueueForcedInput();
    }
    if ((mode & kCursorPointer) != 0)
    {
        const s32 controller = ControllerOfPlayer(player);
        if (const Jx::Input::ControllerState* state = ControllerOf(controller))
        {
            if ((mode & kCursorMove) != 0)
                KyvSetMousePosition(static_cast<int>(x), static_cast<int>(y));
            bool down = state->mState[kPointerButton] != 0.0f;
            bool changed = down != s_LastPointerPressed;
            // A change of player sends a release, so the button is not left held on the former
            // player's behalf. If the new player is holding it, the next update sees a change from
            // false to true and sends the press.
            if (player != s_LastActivePlayer)
            {
                down = false;
                changed = true;
            }
            // Stored even when input is disabled, so a change made in that time is not sent later.
            s_LastPointerPressed = down;
            if ((mode & kCursorButtons) != 0 && !InHomeButtonMenu() && b_enableKyvInput && changed)
                KyvAddToInputQueue(KyvInputType_MouseButton0,
                                   down ? KyvInputState_Pressed : KyvInputState_Released,
                                   KyvInputController_Mouse);
            if ((mode & kCursorButtons) != 0 && !InHomeButtonMenu() && b_enableKyvInput)
                static_cast<void>(AddToKyvInput(kPointerHome, controller, KyvInputType_Home, true));
        }
    }
    // Calls with mode 0 must not get here, or the loop over all players would make every update
    // look like a change of player.
    if ((mode & (kCursorPointer | kCursorPad)) != 0)
        s_LastActivePlayer = player;
}

bool UIScreenManager::AddToKyvInput(u32 slot, s32 controller, KyvInputType type, bool pressAllowed)
{
    const Jx::Input::ControllerState* state = ControllerOf(controller);
    if (state == nullptr || slot >= Jx::Input::ControllerState::kNumSlots || InHomeButtonMenu() ||
        !b_enableKyvInput)
        return false;
    // Works on the change, not the level: a button held down gives no further press. The result is
    // true only when a press was queued, which is how the caller knows to refuse the next ones.
    if (state->mState[slot] != 0.0f && state->mChangedOn[slot] && pressAllowed)
    {
        KyvAddToInputQueue(type, KyvInputState_Pressed, KyvInputController_Keyboard);
        return true;
    }
    // Sent whatever pressAllowed says, so that refusing presses does not hold back a release.
    if (state->mState[slot] == 0.0f && state->mChangedOff[slot])
        KyvAddToInputQueue(type, KyvInputState_Released, KyvInputController_Keyboard);
    return false;
}

bool UIScreenManager::AddToKyvInput_AnalogX(s32 controller, bool pressAllowed)
{
    // The axes differ in slot, key types and saved state; each has its own timer, so they repeat
    // independently.
    return AddStickInput(controller, pressAllowed, INPUT_STICK_X, KyvInputType_Left, KyvInputType_Right,
                         m_PrevAnalogStickDirectionX, m_AnalogPressedX, m_KeyHeldTimerX);
}

bool UIScreenManager::AddToKyvInput_AnalogY(s32 controller, bool pressAllowed)
{
    return AddStickInput(controller, pressAllowed, INPUT_STICK_Y, KyvInputType_Down, KyvInputType_Up,
                         m_PrevAnalogStickDirectionY, m_AnalogPressedY, m_KeyHeldTimerY);
}

void UIScreenManager::ConvertVirtualScreenToKYVCoordinates(f32& x, f32& y)
{
    // Without a renderer or a screen size the position is left unconverted, which also keeps the
    // divisions below from dividing by zero.
    const Kyv::KyvAuxRender* render = Kyv::KyvAuxRender::Get();
    if (render == nullptr || render->GetScreenWidth() <= 0 || render->GetScreenHeight() <= 0)
        return;
    const f32 width = static_cast<f32>(render->GetScreenWidth());
    const f32 height = static_cast<f32>(render->GetScreenHeight());
    const f32 stageWidth = render->GetStageWidth();
    const f32 stageHeight = render->GetStageHeight();
    y = y * stageHeight / height;
    const bool wideStage = stageHeight > 0.0f && stageWidth / stageHeight > 1.5f;
    if (render->Is4x3In16x9Mode() && wideStage)
    {
        // The picture fills the middle 12 of the stage's 16 units. With a 1280 by 720 stage s is
        // 80, so the left edge maps to 160 and the right edge to 160 + 960 = 1120.
        const f32 s = stageWidth / 16.0f;
        x = 2.0f * s + 12.0f * x * s / width;
    }
    else if (render->Is4x3In16x9Mode())
    {
        // Here the stage itself is the 12 units and the screen reaches two units past it on each
        // side. With a 960 by 720 stage s is 80: the left edge maps to -160, the centre to 480 and
        // the right edge to 1120.
        const f32 s = stageWidth / 12.0f;
        x = 16.0f * x * s / width - 2.0f * s;
    }
    else
        x = x * stageWidth / width;
}

void UIScreenManager::ResetInput()
{
    // The directions are mere placeholders, since a deflection sets its own before a press is
    // queued; likewise m_ForcedInput means nothing while its flag is false.
    m_PrevAnalogStickDirectionX = KyvInputType_Up;
    m_PrevAnalogStickDirectionY = KyvInputType_Up;
    m_AnalogPressedX = false;
    m_AnalogPressedY = false;
    m_KeyHeldTimerX.Reset();
    m_KeyHeldTimerY.Reset();
    m_ForcedInput = KyvInputType_Up;
    m_ShouldForceInput = false;
    // With no last player, the next active player goes through the handover update again.
    s_LastActivePlayer = -1;
    s_LastPointerPressed = false;
}

void UIScreenManager::InstallScreenCalls()
{
    // Plain function pointers through which ManagerTenuraKyv reaches this class; setting them
    // again does no harm, as each call stores the same functions.
    Entities::ManagerTenuraKyv::SetScreenMovieCall(&CallScreenMovie);
    Entities::ManagerTenuraKyv::SetScreenMovieTextCall(&CallScreenMovieText);
    Entities::ManagerTenuraKyv::SetStrapScreenSource(&GetStrapID);
    Mirel::Kyv::KyvSystem::m_KyvCallbackFunction = &Entities::ManagerTenuraKyv::GenericKyvCallback;
}

s32 UIScreenManager::GetStrapID()
{
    // The results are ids of the MENU_Remote rows, 48 to 54, not of the strap rows 29 to 37.
    // German gives 49, "MENU_Remote_DE-DE"; a language without a case gets the English row, 50 for
    // a European product and 48 otherwise.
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

void UIScreenManager::ForceInput(KyvInputType type)
{
    // There is room for one forced input: a second call before the next pad update replaces the
    // first.
    m_ForcedInput = type;
    m_ShouldForceInput = true;
    SceneLog::Write("ui forced-input %d", static_cast<int>(type));
}

void UIScreenManager::QueueForcedInput()
{
    if (!m_ShouldForceInput)
        return;
    // Cleared first so the input goes out once. Only a press is queued, with no release, and
    // b_enableKyvInput is not consulted.
    m_ShouldForceInput = false;
    KyvAddToInputQueue(m_ForcedInput, KyvInputState_Pressed, KyvInputController_Keyboard);
}

bool UIScreenManager::CallKyvFunctionNoArg(s32 screen, const char* function)
{
    return CallKyvFunction(screen, function, 0, nullptr);
}

bool UIScreenManager::CallKyvFunctionOneArg(s32 screen, const char* function, s32 value)
{
    const std::string text = std::to_string(value);
    const char* argument = text.c_str();
    return CallKyvFunction(screen, function, 1, &argument);
}

bool UIScreenManager::CallKyvFunctionMultiArgFormat(s32 screen, const char* function, const char* format, ...)
{
    va_list list;
    va_start(list, format);
    // Escapes from 128 up, whereas the overload that takes a screen name starts at 127. The two
    // differ only for character 127, which is passed as it is here and as "\X007f" there.
    const bool made = CallKyvFunctionFormatted(screen, function, format, list, 128);
    va_end(list);
    return made;
}

bool UIScreenManager::CallKyvFunctionMultiArgFormat(const char* screenName, const char* function,
                                                    const char* format, ...)
{
    const s32 screen = FindScreenEnumFromScreenName(screenName);
    // An unknown name is refused here, so unlike a call by id it leaves no line in the scene log.
    if (screen == kScreenRows)
        return false;
    va_list list;
    va_start(list, format);
    const bool made = CallKyvFunctionFormatted(screen, function, format, list, 127);
    va_end(list);
    return made;
}

bool UIScreenManager::CallKyvFunctionFormatted(s32 screen, const char* function, const char* format,
                                               va_list list, u32 escapeFrom)
{
    std::string texts[kMaxArguments];
    const u32 count = ConvertArguments(format, list, escapeFrom, texts);
    const char* arguments[kMaxArguments];
    // The pointers lead into texts, so they are taken once all conversions are done and stay valid
    // only until this function returns.
    for (u32 i = 0; i < count; ++i)
        arguments[i] = texts[i].c_str();
    return CallKyvFunction(screen, function, count, arguments);
}

bool UIScreenManager::CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count, ...)
{
    if (count < 0 || count > static_cast<s32>(kMaxArguments))
        return false;
    const char* arguments[kMaxArguments];
    va_list list;
    va_start(list, count);
    for (s32 i = 0; i < count; ++i)
    {
        const char* text = va_arg(list, const char*);
        // Null becomes an empty string because CallKyvFunction appends each argument to its log
        // line and needs real text.
        arguments[i] = text != nullptr ? text : "";
    }
    va_end(list);
    return CallKyvFunction(screen, function, static_cast<u32>(count), arguments);
}

bool UIScreenManager::CallKyvFunction(s32 screen, const char* function, u32 count,
                                      const char* const* arguments)
{
    if (function == nullptr)
        return false;
    // Logged ahead of the checks, so refused calls show up as well. The line is built only if the
    // log wants it.
    if (SceneLog::Wants("kyv %d %s%s"))
    {
        std::string line;
        for (u32 i = 0; i < count; ++i)
            line.append(" ").append(arguments[i]);
        SceneLog::WriteWanted("kyv %d %s%s", static_cast<int>(screen), function, line.c_str());
    }
    if (!IsScreenShowing(screen))
        return false;
    // A showing screen without a running movie counts as called although nothing runs, so true
    // means accepted, not executed.
    if (!HasScreenMovie(screen))
        return true;
    char result[kKyvCallFunctionResultSize];
    // The movie's answer lands in a local buffer and is discarded; callers learn only whether the
    // call was accepted.
    KyvCallFunctionSized(function, result, sizeof result, GetKyvScreenPointer(screen)->GetPath(),
                         static_cast<int>(count), arguments);
    return true;
}

Tenz::iTQPresenterScreenManager* UIScreenManager::GetPresenter()
{
    // One object shared by all callers, made on the first call; it must not be deleted.
    static CurrentPlayerPresenter s_Presenter;
    return &s_Presenter;
}

void UIScreenManager::InitializeService(Jx::Allocator::IAllocator* allocator)
{
    // Done before the test for an existing manager, so the calls are installed even when the rest
    // of the set-up is skipped.
    InstallScreenCalls();
    if (Kyv::KyvManager::GetSingleton() != nullptr)
    {
        return;
    }
    s_pAllocator = allocator;
    // Containers streamed in reach the screen table.
    Kyv::KyvResourceHandler& containers = Kyv::KyvResourceHandler::Get();
    // The callbacks are in place before the handler is added for "uix", so a container handled
    // from then on reaches the table.
    containers.SetUixLoadCallback(&SetScreenDataLoaded);
    containers.SetUixUnloadCallback(&SetScreenDataUnloaded);
    gPloskAssetManager.AssetHandlerAdd(&containers, "uix");
    Kyv::KyvManager* movies =
        new ("Mirel::Kyv::KyvManager") Kyv::KyvManager(allocator, Kyv::KyvManager::GameOptions());
    movies->SetPreUpdateCallback(&ProcessScreenManagement);
    movies->SetObjectRegistrations(ScreenObjectRegistrations());
    CreateUIScreens();
    // Started once the screens are made, so the movies find their script objects.
    static_cast<void>(movies->StartKyvService());
}

} // namespace Mirel::UI

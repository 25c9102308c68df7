// The UI screen layer's service: it keeps the UI's allocator and starts the UI
// movie runtime, whose movie manager (Mirel::Kyv::KyvManager) it creates, and
// the UI's current player: the one the rules engine gives the on-screen
// control (through the presenter below), 0 when no game runs.
//
// It keeps the screen table: one row per screen id with the movie's name and
// level, the row's state bits and its screen object (UIScreen), made once. A
// row opens once its movie's container has loaded (SetScreenDataLoaded) and
// its opening is requested: the next ProcessScreenManagement opens it on its
// level and records the chapter that opened it; rows close one by one, by
// chapter or all together.
//
// The screens call their movies by screen id. Every call is written to the
// scene log ("kyv <screen> <function>" and its arguments as texts); it is
// made only while the row is open and its screen shows, and then reaches
// the movie when the movie runtime runs: the function of that name on the
// screen's path is called with the arguments as texts. A movie lacking the
// function ignores the call: a movie is data, and what it lacks costs its
// screen only. Main thread only.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "foundation/core/SceneLog.h"
#include "foundation/memory/Allocator.h"
#include "foundation/services/GameTimer.h"
#include "platform/os/OSTypes.h"
#include "rules/PresenterScreenManager.h"
#include "uiruntime/KyvInputTypes.h"

namespace Mirel::UI
{

class UIScreen;

class UIScreenManager
{
public:
    // Once: later calls keep the first allocator and manager.
    static void InitializeService(Jx::Allocator::IAllocator* allocator);
    static Jx::Allocator::IAllocator* GetAllocator() { return s_pAllocator; }

    // The player who holds the on-screen control (a computer's popup closes
    // by itself). The buttons a screen reads stay player 0's whatever this is.
    static inline s32 m_CurrentPlayerIndex = 0;
    // What the rules engine tells of the on-screen control: it sets the
    // current player.
    static Tenz::iTQPresenterScreenManager* GetPresenter();
    // Closes the open screens the chapter opened (global rows excepted; names
    // compared as StricmpScreenNames does), then runs the movies once more
    // than the count closed, each run followed by a partial collection of
    // the movie runtime. A null or empty name does nothing.
    static void CloseChapterScreens(const char* chapterName);
    // CloseSelectedScreen for every row.
    static void CloseAllScreens(bool force);

    // Whether the movie runtime takes the controllers' input; a screen that
    // reads its controller itself (the pause screen) switches it off.
    static inline bool b_enableKyvInput = true;
    // Whether the movies' pointer reticle is wanted (the menu popup switches
    // it on while it is up); the flag changes nothing in the input routing.
    static inline bool b_UseKyvReticle = false;
    static void EnableKyvReticle(bool enable) { b_UseKyvReticle = enable; }
    [[nodiscard]] static bool IsKyvReticleEnabled() { return b_UseKyvReticle; }

    static constexpr u32 kMaxArguments = 10;
    static constexpr u32 kArgumentChars = 256;
    static constexpr size_t kChapterNameChars = 48;

    // The screen table's rows: ids 0 to kScreenRows - 1 name screens, the
    // row kScreenRows ends the table.
    static constexpr s32 kScreenRows = 56;
    // Bits of a row's screenBitFlags.
    static constexpr u32 kScreenLoaded = 0x01;      // the movie's container has loaded
    static constexpr u32 kScreenRegistered = 0x02;  // a screen object is in the row
    static constexpr u32 kScreenOpen = 0x04;        // the screen is open
    static constexpr u32 kScreenNeverOpens = 0x08;  // the base row and the table's end
    static constexpr u32 kScreenRequested = 0x10;   // opening is asked for
    static constexpr u32 kScreenForcedClose = 0x20; // closed only by a forced close
    static constexpr u32 kScreenGlobal = 0x100;     // of no chapter: chapter closes skip it

    struct UIScreenScreenListEntry
    {
        u32 screenID;
        const char* screenName; // null for the table's end
        const char* level;      // "_level<n>"; null for the base row and the end
        u32 screenBitFlags;
        u32 screenSize;
        u32 screenSequenceSize;
        UIScreen* screenPtr;
        const void* screenData; // what the container loader reported; cleared on close
        char chapterOwner[kChapterNameChars];
    };

    // Makes the screen object of every row that has one (once; the service's
    // start does it, and so does the first use of the table).
    static void CreateUIScreens();
    // Puts the object in the row; id 0 is accepted and changes nothing, an id
    // past the table is refused.
    static bool RegisterKyvScreenClass(u32 screen, UIScreen* object);
    // Closes every row (forced) and puts it back to its first state; the
    // objects stay, their open and close steps dropped (KyvScreen::Reset).
    // For a host whose movies all went (and tests).
    static void ResetScreenList();

    // Look-ups by id; an id outside the table gives null or 0.
    [[nodiscard]] static UIScreen* GetKyvScreenPointer(s32 screen);
    // The movie's name of the screen (also the base name of its container
    // file and event stream).
    [[nodiscard]] static const char* GetScreenNameFromScreenEnum(s32 screen);
    [[nodiscard]] static u32 GetScreenSizeFromScreenEnum(s32 screen);
    [[nodiscard]] static u32 GetScreenSequenceSizeFromScreenEnum(s32 screen);
    [[nodiscard]] static UIScreenScreenListEntry* GetScreenListEntryFromScreenEnum(s32 screen);
    // The first row whose name is exactly name (case counts); kScreenRows
    // when none is, or for null.
    [[nodiscard]] static s32 FindScreenEnumFromScreenName(const char* name);
    // The first row whose name matches as StricmpScreenNames says; null when
    // none does.
    [[nodiscard]] static UIScreenScreenListEntry* GetScreenListEntryFromScreenName(const char* name);
    // 0 when the names are one: each loses its folders (up to the last '\\'),
    // is held to 47 characters and loses its extension (from the last '.'),
    // and the two are compared without regard to case.
    [[nodiscard]] static int StricmpScreenNames(const char* a, const char* b);
    [[nodiscard]] static bool IsScreenBitSet(const UIScreenScreenListEntry* row, u32 bits);
    static void SetScreenBit(UIScreenScreenListEntry* row, u32 bits);
    static void ClearScreenBit(UIScreenScreenListEntry* row, u32 bits);

    // Whether the screen has a screen object: every named row but the base
    // row, the profile screen (21) and the strap screens (29 to 37), which
    // never open.
    [[nodiscard]] static bool HasScreenObject(s32 screen);
    // Whether the row is open and its screen shows.
    [[nodiscard]] static bool IsScreenShowing(s32 screen);
    // Whether the screen's calls reach a movie: the row is open, its screen
    // not closed and at a path, and the movie runtime runs. False from the
    // close on, though the close's steps take the movie off its level later.
    [[nodiscard]] static bool HasScreenMovie(s32 screen);
    // The screen's movie shows at clipPath (a path such as "_level0"), as if
    // its container had loaded and the row had opened: for a host that plays
    // the screen's movie itself (and tests). Null closes the row, forced,
    // and hides the screen at once (KyvScreen::Reset).
    // Rows without a screen object are left as they are.
    static void BindScreenMovie(s32 screen, const char* clipPath);

    // Asks for the row to open once loaded: unless it is open or never opens.
    // StartSelectedScreen answers whether opening is asked for afterwards,
    // OpenSelectedScreen whether it asked.
    static bool StartSelectedScreen(s32 screen);
    static bool OpenSelectedScreen(s32 screen);
    // The container loader's callbacks with the loaded file's name: a row of
    // that name (StricmpScreenNames) keeps data, counts as loaded and is asked
    // to open (unless it never opens); false when no row has the name. The
    // unload changes nothing.
    static bool SetScreenDataLoaded(const char* fileName, const void* data);
    static bool SetScreenDataUnloaded(const char* fileName, const void* data);
    // Closes the screen: an open one is hidden and forgets its data; the row
    // is no longer open or loaded. A row closed only by force (the keyboard,
    // the menu popup, the system popup) is left as it is otherwise (answering
    // true). False for an unknown id.
    static bool CloseSelectedScreen(s32 screen, bool force);
    // The movie manager's step before each movie update: the forced input,
    // then every requested, loaded row that is not open opens on its level.
    static void ProcessScreenManagement();

    // The calls answer true when the call was made, false when refused: an
    // id with no screen object, a row that is not open or a screen that does
    // not show. Nothing says whether the movie has the function.
    static bool CallKyvFunctionNoArg(s32 screen, const char* function);
    static bool CallKyvFunctionOneArg(s32 screen, const char* function, s32 value);
    // The arguments follow format, a list of conversions each taking one
    // argument: "%d" and "%u" an int (both printed signed), "%f" a double
    // (six decimals), "%s" a narrow text, "%L" a wide (char16_t) text whose
    // characters from 128 up go as the fonts' escape "\X" and four hex
    // digits, "%b" and "%B" an int as "1" or "0". Anything else in the format
    // is skipped and takes no argument. At most kMaxArguments are taken, each
    // cut to kArgumentChars - 1 bytes; null texts go as empty ones.
    static bool CallKyvFunctionMultiArgFormat(s32 screen, const char* function, const char* format, ...);
    // The same, the screen named by its row's name (exactly); the wide texts'
    // escape starts at 127 in this form.
    static bool CallKyvFunctionMultiArgFormat(const char* screenName, const char* function,
                                              const char* format, ...);
    // count texts (0 to kMaxArguments, else refused), passed as they are.
    static bool CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count, ...);
    // A UI sound (the screens' clicks and warnings) by its index in the UI's
    // sound list; it is written to the scene log (no UI sound bank is loaded).
    static void PlaySound(s32 index) { SceneLog::Write("ui sound %d", static_cast<int>(index)); }
    // A screen's movie finished closing: the UI manager's state of the screen
    // becomes closed.
    static void SetUiScreenFinishedClosing(s32 screen);
    // Hands the UI manager the movie call it opens and closes screens with
    // (the service's start does it; again changes nothing).
    static void InstallScreenCalls();
    // The strap-reminder screen of the console's language: German 49,
    // French 52, Spanish 51, Italian 53, Dutch 54; any other 50 on a
    // European console, else 48.
    [[nodiscard]] static s32 GetStrapID();

    // A press the movie with the input gets once, from the keyboard, at the
    // next movie update (a decision timer presses its default button so);
    // a later one replaces one not yet given.
    static void ForceInput(KyvInputType type);
    // Gives the forced press to the movie runtime, once.
    static void QueueForcedInput();
    static inline KyvInputType m_ForcedInput = KyvInputType_Up;
    static inline bool m_ShouldForceInput = false;

    // The input modes of SetActiveCursorPos.
    static constexpr u32 kCursorMove = 0x1;    // the movies' mouse follows the pointer
    static constexpr u32 kCursorButtons = 0x2; // the pointer's buttons click
    static constexpr u32 kCursorPointer = 0x4; // pointer mode
    static constexpr u32 kCursorPad = 0x8;     // button mode
    // One player's input of this frame for the movies (x, y: the pointer in
    // render-region pixels). Button mode feeds player 0's buttons, at most
    // one press a frame, in a fixed order (the remote held sideways: its pad
    // right is up), then the stick with its repeat, then a forced input;
    // pointer mode moves the movies' mouse and clicks with button 1. Nothing
    // while a full-motion movie plays.
    static void SetActiveCursorPos(s32 screen, u32 mode, s32 player, f32 x, f32 y);
    // Queues type pressed (from the keyboard) when the slot went down this
    // frame and presses are allowed (answering true), released when it went
    // up; nothing while the home-button menu shows or the movies take no
    // input. A held button presses once.
    static bool AddToKyvInput(u32 slot, s32 controller, KyvInputType type, bool pressAllowed);
    // The stick's X (left, right) or Y (down, up) as presses: deflected past
    // 0.3 it presses once, then again every 500 ms with no release between;
    // back to the middle it releases.
    static bool AddToKyvInput_AnalogX(s32 controller, bool pressAllowed);
    static bool AddToKyvInput_AnalogY(s32 controller, bool pressAllowed);
    // A render-region position (pixels) on the movies' stage.
    static void ConvertVirtualScreenToKYVCoordinates(f32& x, f32& y);
    // Puts the analog and pointer state back as at start (a host's restart,
    // and tests).
    static void ResetInput();

    // The stick's last direction, whether it presses and its repeat timers
    // (counting down in milliseconds of game time).
    static inline KyvInputType m_PrevAnalogStickDirectionX = KyvInputType_Up;
    static inline KyvInputType m_PrevAnalogStickDirectionY = KyvInputType_Up;
    static inline bool m_AnalogPressedX = false;
    static inline bool m_AnalogPressedY = false;
    static inline GameTimer m_KeyHeldTimerX;
    static inline GameTimer m_KeyHeldTimerY;

private:
    // The movie call with the texts of format's conversions; wide texts'
    // characters from escapeFrom up go escaped.
    static bool CallKyvFunctionFormatted(s32 screen, const char* function, const char* format, va_list list,
                                         u32 escapeFrom);
    static bool CallKyvFunction(s32 screen, const char* function, u32 count, const char* const* arguments);

    static inline Jx::Allocator::IAllocator* s_pAllocator = nullptr;
};

} // namespace Mirel::UI

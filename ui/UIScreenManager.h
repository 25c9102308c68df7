// The UI screen layer's service: it keeps the UI's allocator and starts the UI
// movie runtime, whose movie manager (Mirel::Kyv::KyvManager) it creates, and
// the UI's current player: the one the rules engine gives the on-screen
// control (through the presenter below), 0 when no game runs. The screens come
// with the game UI.
//
// The screens call their movies by screen id. Every call is written to the
// scene log ("kyv <screen> <function>" and its arguments as texts); when a
// movie clip is bound to the screen and the movie runtime runs, the clip's
// function of that name is called with the arguments as texts. A movie
// lacking the function, or the clip, ignores the call: a movie is data, and
// what it lacks costs its screen only. Main thread only.
#pragma once

#include "foundation/core/SceneLog.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "rules/PresenterScreenManager.h"
#include "uiruntime/KyvInputTypes.h"

namespace Mirel::UI
{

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
    // Closes the screens opened for a chapter; no screen is registered yet, so
    // it closes nothing.
    static void CloseChapterScreens(const char* chapterName) { (void)chapterName; }

    // Whether the movie runtime takes the controllers' input; a screen that
    // reads its controller itself (the pause screen) switches it off.
    static inline bool b_enableKyvInput = true;
    // Whether the movies' pointer reticle is wanted (the menu popup switches
    // it on while it is up); the flag changes nothing in the input routing.
    static inline bool b_UseKyvReticle = false;
    static void EnableKyvReticle(bool enable) { b_UseKyvReticle = enable; }
    [[nodiscard]] static bool IsKyvReticleEnabled() { return b_UseKyvReticle; }

    static constexpr s32 kMaxScreens = 64;
    static constexpr u32 kMaxArguments = 10;
    static constexpr u32 kArgumentChars = 256;
    // The clip (a path such as "_level3") whose functions screen's calls
    // reach; null unbinds. Paths past kArgumentChars - 1 are cut.
    static void BindScreenMovie(s32 screen, const char* clipPath);
    // Whether the screen's movie is bound and the movie runtime runs: its
    // calls reach it and it can report back.
    [[nodiscard]] static bool HasScreenMovie(s32 screen);
    static void CallKyvFunctionNoArg(s32 screen, const char* function);
    // The arguments follow format, one conversion each: "%d" an int, "%s" a
    // narrow text, "%L" a wide (char16_t) text, sent as UTF-8. At most
    // kMaxArguments are taken, each cut to kArgumentChars - 1 bytes; anything
    // else in the format is skipped. Null texts go as empty ones.
    static void CallKyvFunctionMultiArgFormat(s32 screen, const char* function, const char* format, ...);
    // A UI sound (the screens' clicks and warnings) by its index in the UI's
    // sound list; it is written to the scene log (no UI sound bank is loaded).
    static void PlaySound(s32 index) { SceneLog::Write("ui sound %d", static_cast<int>(index)); }
    // A screen's movie finished closing: the UI manager's state of the screen
    // becomes closed.
    static void SetUiScreenFinishedClosing(s32 screen);

    // The screen table's rows: ids 0 to kScreenRows - 1 name screens, the
    // row kScreenRows ends the table.
    static constexpr s32 kScreenRows = 56;
    // The movie's name of the screen (also the base name of its container
    // file and event stream); null for the table's end and unknown ids.
    [[nodiscard]] static const char* GetScreenNameFromScreenEnum(s32 screen);
    // Whether the screen has a screen object: every named row but the base
    // row, the profile screen (21) and the strap screens (29 to 37), which
    // never open.
    [[nodiscard]] static bool HasScreenObject(s32 screen);
    // Whether the screen's object shows its movie: it has an object and its
    // movie is bound and running (the movie is bound once shown and unbound
    // by its close).
    [[nodiscard]] static bool IsScreenShowing(s32 screen);
    // Closes the screen: its movie stops showing (unbound). The keyboard,
    // the menu popup and the system popups (2, 4, 19) close only when forced
    // and are left as they are otherwise (answering true). False for an
    // unknown id.
    static bool CloseSelectedScreen(s32 screen, bool force);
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
    // Gives the forced press to the movie runtime, once; the host's update
    // calls it before the movie runs.
    static void QueueForcedInput();
    static inline KyvInputType m_ForcedInput = KyvInputType_Up;
    static inline bool m_ShouldForceInput = false;

private:
    static void CallKyvFunction(s32 screen, const char* function, u32 count, const char* const* arguments);

    static inline Jx::Allocator::IAllocator* s_pAllocator = nullptr;
};

} // namespace Mirel::UI

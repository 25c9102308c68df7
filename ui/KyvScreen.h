// The base of every UI screen: one movie loaded at a target path, with its
// open and close flow, the screen that opened it (parent) and the one to go
// back to (predecessor), an input listener and a step queue that spreads the
// flow over UI ticks.
//
// Open makes the screen visible with its input disabled and queues: the load
// of its movie (a screen without one skips it), a stall until the movie says
// "LoadComplete" (OnLoadComplete with its path), input enabled, shown
// (OnShowComplete). Close makes it hidden with input disabled, lets a pending
// stall pass, and queues: the unload (the movie is taken off its path only
// with kCloseUnload), the subclass's close steps, the listener's release,
// input enabled and hidden (OnHideComplete); a parent's sequence waits for
// the child's close. Open on a visible screen and Close on a hidden one do
// nothing.
//
// Every screen is listed in one registry of kMaxScreens, in construction
// order, so the movies' reports reach a screen by its path; a screen past
// that is not listed. The first activation by any screen switches the UI on
// and the screens never switch it off: the count of activations only grows.
// A UI switched off since (by the manager itself) goes on again with the next
// screen that opens. Screens are made
// once and kept, so the flow holds no counted references to them. Main
// thread only.
#pragma once

#include <deque>
#include <string>

#include "platform/os/OSTypes.h"
#include "ui/KyvListener.h"
#include "ui/KyvSequence.h"

namespace Mirel::Kyv
{

class KyvScreen;

// A screen's listener: its input goes to the screen.
class KyvScreenListener final : public KyvListener
{
public:
    explicit KyvScreenListener(KyvScreen& parent) : KyvListener(PRIORITY_SCREEN), m_Parent(parent) {}
    void HandleInput(eUIController controller, eUIEvent event) override;
    void HandleInputHeld(eUIController controller, eUIEvent event) override;
    void HandleInputReleased(eUIController controller, eUIEvent event) override;

private:
    KyvScreen& m_Parent;
};

class KyvScreen
{
public:
    enum eScreenState : s32
    {
        STATE_HIDDEN = 0,
        STATE_VISIBLE = 1,
    };

    // Close flags.
    static constexpr u32 kCloseKeepPredecessor = 0x1;
    static constexpr u32 kCloseUnload = 0x2;
    static constexpr u32 kCloseInheritController = 0x4; // CloseAndOpen only

    static constexpr u32 kMaxScreens = 128;

    // name loses its extension (from the last '.'). The listener always
    // takes PRIORITY_SCREEN; extra methods and priority are not used here.
    KyvScreen(const char* name, long extraMethods, u32 sequenceSize, eUIPriority priority);
    virtual ~KyvScreen();
    KyvScreen(const KyvScreen&) = delete;
    KyvScreen& operator=(const KyvScreen&) = delete;

    // The screen's name; without one the parent's; "" without a parent.
    virtual const char* GetName();
    virtual void Open(KyvScreen* parent, const char* name);
    virtual void Close(u32 flags);
    virtual void NotifyOpenScreen() {}
    // Where a subclass queues its own steps into the flow.
    virtual void BuildCustomCloseScreenSequence() {}
    virtual void BuildCustomOpenScreenSequence() {}
    virtual void OnShowComplete() {}
    virtual void OnHideComplete() {}
    virtual void OnCloseChild(KyvScreen*) {}
    virtual void OnPlaySound(const char*) {}
    // Calls the movie's "HandleInput" on the screen's path.
    virtual void HandleInput(eUIController controller, eUIEvent event);
    virtual void HandleInputHeld(eUIController, eUIEvent) {}
    virtual void HandleInputReleased(eUIController, eUIEvent) {}

    // The name of the screen's movie; empty: the screen has none.
    void SetScreen(const char* movie) { m_Screen = movie != nullptr ? movie : ""; }
    [[nodiscard]] const char* GetScreen() const { return m_Screen.c_str(); }
    // The movie's path while loaded, else "".
    [[nodiscard]] const char* GetPath() const { return m_Path.c_str(); }

    // Closes with flags and hands the flow to target: with
    // kCloseKeepPredecessor target comes back here on Back, with
    // kCloseInheritController it takes this screen's controllers. Nothing
    // unless visible.
    void CloseAndOpen(KyvScreen* target, u32 flags);
    // Back to the predecessor, else a close that unloads.
    void Back();
    // Only when none is set.
    void SetPredecessor(KyvScreen* predecessor);
    [[nodiscard]] bool HasPredecessor() const { return m_Predecessor != nullptr; }
    [[nodiscard]] KyvScreen* GetPredecessor() const { return m_Predecessor; }
    // Does nothing in this base.
    void OpenChild(KyvScreen*, const char*, u32) {}

    // Drops the flow at once: the queued steps go, the screen is hidden
    // (OnHideComplete) without parent, predecessor or path, and its listener
    // is released with its input enabled. For a host that plays the movies
    // itself and is done with them (and tests).
    void Reset();

    [[nodiscard]] eScreenState GetState() const { return m_State; }
    [[nodiscard]] KyvScreen* GetParent() const { return m_Parent; }
    KyvSequence& GetSequence() { return m_Sequence; }
    KyvScreenListener& GetListener() { return m_Listener; }

    // The flags of the movies' "CloseAndOpen" options text: "save_flow" keeps
    // the predecessor, "inherit_controller" passes the controllers (any case).
    [[nodiscard]] static u32 CloseAndOpenFlags(const char* options);

    // Switches the UI on (nothing while it is on); answers true for the first
    // activation; every call counts. Deactivation switches it off only if no
    // screen ever activated.
    static bool ActivateKyv();
    static bool DeactivateKyv();
    [[nodiscard]] static u32 GetActiveCount() { return s_Active; }
    // The UI manager's switch, installed by the UI service.
    static void SetUiSwitch(void (*activate)(), void (*deactivate)());

    // The movie at path has loaded: the first listed screen of that path
    // leaves its stall. Null (nothing released) when no screen has it.
    static KyvScreen* OnLoadComplete(const char* path);
    // The movie at path asks for a sound: the first listed screen of that
    // path gets OnPlaySound; null when none has it.
    static KyvScreen* OnPlaySoundRequest(const char* path, const char* sound);
    [[nodiscard]] static u32 GetScreenCount() { return s_Count; }
    [[nodiscard]] static KyvScreen* GetListedScreen(u32 index)
    {
        return index < s_Count ? s_Screens[index] : nullptr;
    }

protected:
    // The movie already shows at path (a host that plays it itself): visible
    // and shown at once, input on; steps still queued are dropped.
    void ShowAt(const char* path);

private:
    // Drops the queued steps and the listener's listen and disable counts.
    void DropFlow();
    static eKyvSequenceStatus LoadStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus UnloadStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus EnableInputStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus ReleaseControllerStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus ShowStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus HideStep(void* instance, u32 count, void* data);
    static KyvScreen* FindByPath(const char* path);

    std::string m_Name;
    std::string m_Screen;
    eScreenState m_State = STATE_HIDDEN;
    KyvScreen* m_Parent = nullptr;
    KyvScreen* m_Predecessor = nullptr;
    KyvSequence m_Sequence;
    // The paths the queued load steps put the movie on, oldest first.
    std::deque<std::string> m_PendingPaths;
    std::string m_Path;
    KyvScreenListener m_Listener;

    static inline KyvScreen* s_Screens[kMaxScreens] = {};
    static inline u32 s_Count = 0;
    static inline u32 s_Active = 0;
    static inline void (*s_pActivate)() = nullptr;
    static inline void (*s_pDeactivate)() = nullptr;
};

} // namespace Mirel::Kyv

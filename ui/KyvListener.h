// The UI's input listeners: the objects that want controller events by
// priority (the game, a screen, a popup, an error message).
//
// A listener accepts the controllers and events whose bits are set in its two
// masks (both empty at construction). It joins the listener manager on its
// first ControllerListen and leaves it on the matching last ControllerRelease;
// while its disable count is above 0 the events it would take are dropped.
//
// The manager keeps at most kMaxListeners listening listeners, highest
// priority first (equal priorities in the order they joined), and a queue of
// kQueueSize controller events. ExecuteInput, run on every UI tick, hands each
// queued event to one listener: scanning from the lowest priority up, the
// first whose masks take the event's controller and event decides, receiving
// it by button state unless it is disabled. The game's own controller input
// reaches the movies through the movie runtime's queue; nothing in the game
// queues events here, so delivery finds the queue empty. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

enum eUIPriority : s32
{
    PRIORITY_GAME = 0,
    PRIORITY_SCREEN = 1,
    PRIORITY_POPUP = 2,
    PRIORITY_ERROR = 3,
    NUM_PRIORITIES = 4,
};

enum eUIController : s32
{
    UI_CONTROLLER_ONE = 0,
    UI_CONTROLLER_TWO = 1,
    UI_CONTROLLER_THREE = 2,
    UI_CONTROLLER_FOUR = 3,
    UI_CONTROLLER_FIVE = 4,
    UI_CONTROLLER_SIX = 5,
    UI_CONTROLLER_SEVEN = 6,
    UI_CONTROLLER_EIGHT = 7,
    NUM_UI_CONTROLLERS = 8,
};

enum eUIEvent : s32
{
    UI_EVENT_BOGUS = -1,
    UI_EVENT_PAUSE = 0,
    UI_EVENT_SELECT = 1,
    UI_EVENT_PAD_LEFT = 2,
    UI_EVENT_PAD_RIGHT = 3,
    UI_EVENT_PAD_UP = 4,
    UI_EVENT_PAD_DOWN = 5,
    UI_EVENT_ACCEPT = 6,
    UI_EVENT_CANCEL = 7,
    UI_EVENT_L1 = 8,
    UI_EVENT_R1 = 9,
    UI_EVENT_L2 = 10,
    UI_EVENT_R2 = 11,
    UI_EVENT_OPTION = 12,
    UI_EVENT_HELP = 13,
    UI_EVENT_Z = 14,
    NUM_UI_EVENTS = 15,
};

enum eUIBtnState : s32
{
    UI_BTN_STATE_PRESSED = 0,
    UI_BTN_STATE_HELD = 1,
    UI_BTN_STATE_RELEASED = 2,
};

struct ControllerEvent
{
    eUIController cid;
    eUIEvent event;
    eUIBtnState state;
};

class KyvListener
{
public:
    explicit KyvListener(eUIPriority priority) : m_Priority(priority) {}
    // Leaves the manager whatever its listen count.
    virtual ~KyvListener();
    KyvListener(const KyvListener&) = delete;
    KyvListener& operator=(const KyvListener&) = delete;

    virtual void HandleInput(eUIController controller, eUIEvent event) = 0;
    virtual void HandleInputHeld(eUIController, eUIEvent) {}
    virtual void HandleInputReleased(eUIController, eUIEvent) {}
    virtual void HandleDPD(float, float) {}

    // Counted: the first joins the manager, the matching last release leaves
    // it. A release with no listen outstanding does nothing.
    void ControllerListen();
    void ControllerRelease();
    // NUM_UI_CONTROLLERS stands for all eight; another value outside 0 to 7
    // changes nothing.
    void SetController(eUIController controller, bool on);
    void SetAllControllers(bool on);
    void SetEvent(eUIEvent event, bool on);
    void SetAllEvents(bool on);

    void IncreaseDisableCount() { ++m_DisableCount; }
    // Never below 0.
    void DecreaseDisableCount();

    [[nodiscard]] eUIPriority GetPriority() const { return m_Priority; }
    [[nodiscard]] u32 GetControllerMask() const { return m_ControllerMask; }
    void SetControllerMask(u32 mask) { m_ControllerMask = mask; }
    [[nodiscard]] u32 GetEventMask() const { return m_EventMask; }
    [[nodiscard]] u32 GetListenCount() const { return m_ListenCount; }
    [[nodiscard]] u32 GetDisableCount() const { return m_DisableCount; }
    // Whether the masks take the event from the controller.
    [[nodiscard]] bool Accepts(eUIController controller, eUIEvent event) const;

private:
    eUIPriority m_Priority;
    u32 m_EventMask = 0;
    u32 m_ControllerMask = 0;
    u32 m_ListenCount = 0;
    u32 m_DisableCount = 0;
};

class KyvListenerManager final : public BasicSingleton<KyvListenerManager>
{
public:
    static constexpr u32 kMaxListeners = 20;
    static constexpr u32 kQueueSize = 16;

    KyvListenerManager() : BasicSingleton<KyvListenerManager>(this) {}

    // Ignored for null, with kMaxListeners present or when already listening.
    void AddKyvListener(KyvListener* listener);
    void RemoveKyvListener(KyvListener* listener);
    // Queues an event for the next delivery; false when the queue is full.
    bool QueueEvent(const ControllerEvent& event);
    void ExecuteInput();

    void EnableInput(bool on) { m_bInputEnabled = on; }
    [[nodiscard]] bool IsInputEnabled() const { return m_bInputEnabled; }
    [[nodiscard]] u32 GetListenerCount() const { return m_Count; }
    [[nodiscard]] KyvListener* GetListener(u32 index) const
    {
        return index < m_Count ? m_Listeners[index] : nullptr;
    }

private:
    KyvListener* m_Listeners[kMaxListeners] = {};
    u32 m_Count = 0;
    ControllerEvent m_Queue[kQueueSize] = {};
    u32 m_QueueFront = 0;
    u32 m_QueueCount = 0;
    bool m_bInputEnabled = true;
};

} // namespace Mirel::Kyv

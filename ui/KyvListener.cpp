/*
 * Routes queued controller events to listeners kept in a fixed array sorted by priority. A
 * listener's first ControllerListen inserts it and its last ControllerRelease takes it out;
 * QueueEvent fills a ring that ExecuteInput empties, asking each listener's masks through Accepts.
 */
#include "ui/KyvListener.h"

#include <algorithm>

namespace Mirel::Kyv
{

namespace
{
// One bit per value: 8 controllers give 0xFF, 15 events give 0x7FFF.
constexpr u32 kAllControllers = (1u << NUM_UI_CONTROLLERS) - 1;
constexpr u32 kAllEvents = (1u << NUM_UI_EVENTS) - 1;

void SetBit(u32& mask, s32 bit, bool on)
{
    if (on)
        mask |= 1u << bit;
    else
        mask &= ~(1u << bit);
}
} // namespace

KyvListener::~KyvListener()
{
    // The manager holds plain pointers, so a listener that stayed in the array would be called
    // after its destruction.
    if (KyvListenerManager* manager = KyvListenerManager::GetSingleton())
        manager->RemoveKyvListener(this);
}

void KyvListener::ControllerListen()
{
    if (m_ListenCount == 0)
    {
        if (KyvListenerManager* manager = KyvListenerManager::GetSingleton())
            manager->AddKyvListener(this);
    }
    ++m_ListenCount;
}

void KyvListener::ControllerRelease()
{
    if (m_ListenCount == 0)
        return;
    if (--m_ListenCount == 0)
    {
        if (KyvListenerManager* manager = KyvListenerManager::GetSingleton())
            manager->RemoveKyvListener(this);
    }
}

void KyvListener::SetController(eUIController controller, bool on)
{
    if (controller == NUM_UI_CONTROLLERS)
        m_ControllerMask = on ? kAllControllers : 0;
    else if (controller >= UI_CONTROLLER_ONE && controller < NUM_UI_CONTROLLERS)
        SetBit(m_ControllerMask, controller, on);
}

void KyvListener::SetAllControllers(bool on)
{
    for (s32 c = UI_CONTROLLER_ONE; c < NUM_UI_CONTROLLERS; ++c)
        SetController(static_cast<eUIController>(c), on);
}

void KyvListener::SetEvent(eUIEvent event, bool on)
{
    if (event >= UI_EVENT_PAUSE && event < NUM_UI_EVENTS)
        SetBit(m_EventMask, event, on);
}

void KyvListener::SetAllEvents(bool on)
{
    m_EventMask = on ? kAllEvents : 0;
}

void KyvListener::DecreaseDisableCount()
{
    if (m_DisableCount != 0)
        --m_DisableCount;
}

bool KyvListener::Accepts(eUIController controller, eUIEvent event) const
{
    // The range test guards the shifts below; UI_EVENT_BOGUS is -1 and would shift by a negative
    // amount.
    if (controller < UI_CONTROLLER_ONE || controller >= NUM_UI_CONTROLLERS || event < UI_EVENT_PAUSE ||
        event >= NUM_UI_EVENTS)
        return false;
    return (m_ControllerMask & (1u << controller)) != 0 && (m_EventMask & (1u << event)) != 0;
}

void KyvListenerManager::AddKyvListener(KyvListener* listener)
{
    if (listener == nullptr || m_Count == kMaxListeners)
        return;
    // m_Count means that no lower priority was found yet. The scan goes on after a place is found,
    // because the listener may already stand further down. Adding priority 1 to 3, 1, 0 gives
    // place 2, behind its equal.
    u32 at = m_Count;
    for (u32 i = 0; i < m_Count; ++i)
    {
        if (m_Listeners[i] == listener)
            return;
        if (at == m_Count && m_Listeners[i]->GetPriority() < listener->GetPriority())
            at = i;
    }
    // Moves from the end so that no entry is overwritten before it is copied.
    for (u32 i = m_Count; i > at; --i)
        m_Listeners[i] = m_Listeners[i - 1];
    m_Listeners[at] = listener;
    ++m_Count;
}

void KyvListenerManager::RemoveKyvListener(KyvListener* listener)
{
    KyvListener** end = m_Listeners + m_Count;
    KyvListener** at = std::find(m_Listeners, end, listener);
    if (at == end)
        return;
    std::copy(at + 1, end, at);
    m_Listeners[--m_Count] = nullptr;
}

bool KyvListenerManager::QueueEvent(const ControllerEvent& event)
{
    if (m_QueueCount == kQueueSize)
        return false;
    // The ring wraps: with front 14 and 3 events queued, the next goes to slot (14 + 3) % 16 = 1.
    m_Queue[(m_QueueFront + m_QueueCount) % kQueueSize] = event;
    ++m_QueueCount;
    return true;
}

void KyvListenerManager::ExecuteInput()
{
    while (m_QueueCount != 0)
    {
        // Copied out and its slot freed before delivery, so a handler may queue further events;
        // this same loop delivers them.
        const ControllerEvent event = m_Queue[m_QueueFront];
        m_QueueFront = (m_QueueFront + 1) % kQueueSize;
        --m_QueueCount;
        // Events met while input is off are discarded, not kept for later.
        if (event.event == UI_EVENT_BOGUS || !m_bInputEnabled)
            continue;
        for (u32 i = m_Count; i-- > 0;)
        {
            KyvListener* listener = m_Listeners[i];
            if (!listener->Accepts(event.cid, event.event))
                continue;
            // Ends the scan instead of moving on, so a disabled listener still hides the event
            // from those of higher priority.
            if (listener->GetDisableCount() != 0)
                break;
            switch (event.state)
            {
            case UI_BTN_STATE_PRESSED:
                listener->HandleInput(event.cid, event.event);
                break;
            case UI_BTN_STATE_HELD:
                listener->HandleInputHeld(event.cid, event.event);
                break;
            case UI_BTN_STATE_RELEASED:
                listener->HandleInputReleased(event.cid, event.event);
                break;
            }
            // Nothing touches the array or the listener after the handler returns, so a handler
            // may leave the manager.
            break;
        }
    }
}

} // namespace Mirel::Kyv

/*
 * Tests how input listeners are ordered, counted and served with queued events. Listeners join the
 * fixture's manager through ControllerListen without being handed it. Events wait in the queue
 * until ExecuteInput delivers them, and each handler writes a line to the fixture's log, which the
 * tests compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/KyvListener.h"

namespace
{

using namespace Mirel::Kyv;

// Records every delivery as "<name> <kind> <controller> <event>".
class RecordingListener final : public KyvListener
{
public:
    // Takes every controller and every event to begin with; tests narrow this down where they need
    // to.
    RecordingListener(eUIPriority priority, std::string name, std::vector<std::string>& log)
        : KyvListener(priority), m_name(std::move(name)), m_log(log)
    {
        SetAllControllers(true);
        SetAllEvents(true);
    }
    void HandleInput(eUIController c, eUIEvent e) override { Log("pressed", c, e); }
    void HandleInputHeld(eUIController c, eUIEvent e) override { Log("held", c, e); }
    void HandleInputReleased(eUIController c, eUIEvent e) override { Log("released", c, e); }
    const std::string& Name() const { return m_name; }

private:
    void Log(const char* kind, eUIController c, eUIEvent e)
    {
        m_log.push_back(m_name + " " + kind + " " + std::to_string(c) + " " + std::to_string(e));
    }
    std::string m_name;
    // The log belongs to the fixture and so outlives the listeners, which are locals of the test
    // bodies.
    std::vector<std::string>& m_log;
};

class KyvListenerTest : public ::testing::Test
{
protected:
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        // The cast holds because these tests add no other kind of listener.
        for (u32 i = 0; i < m_manager.GetListenerCount(); ++i)
            names.push_back(static_cast<RecordingListener*>(m_manager.GetListener(i))->Name());
        return names;
    }
    void Queue(eUIController c, eUIEvent e, eUIBtnState s = UI_BTN_STATE_PRESSED)
    {
        ASSERT_TRUE(m_manager.QueueEvent({c, e, s}));
    }

    // Being a fixture member, the manager is still there when the listeners of a test body are
    // destroyed and leave it.
    KyvListenerManager m_manager;
    std::vector<std::string> m_log;
};

TEST_F(KyvListenerTest, ListenersStandByPriorityAndEqualOnesKeepTheirOrder)
{
    RecordingListener a(PRIORITY_SCREEN, "a", m_log), b(PRIORITY_ERROR, "b", m_log),
        c(PRIORITY_SCREEN, "c", m_log), d(PRIORITY_GAME, "d", m_log);
    for (KyvListener* l : {static_cast<KyvListener*>(&a), static_cast<KyvListener*>(&b),
                           static_cast<KyvListener*>(&c), static_cast<KyvListener*>(&d)})
        l->ControllerListen();
    // "a" and "c" have the same priority, and "a" listened first.
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "a", "c", "d"}));

    m_manager.RemoveKyvListener(&a);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "c", "d"}));
    m_manager.RemoveKyvListener(&a); // absent: nothing
    EXPECT_EQ(m_manager.GetListenerCount(), 3u);
}

TEST_F(KyvListenerTest, ListenAndReleaseAreCountedAndADestroyedListenerLeaves)
{
    RecordingListener a(PRIORITY_SCREEN, "a", m_log);
    a.ControllerListen();
    a.ControllerListen();
    a.ControllerRelease();
    // Two listens make one entry, and it stays until the second release.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a"}));
    a.ControllerRelease();
    EXPECT_TRUE(Order().empty());
    // The count is unsigned and has to stop at 0. The single listen below then adds the listener
    // again.
    a.ControllerRelease(); // none outstanding
    EXPECT_EQ(a.GetListenCount(), 0u);
    a.ControllerListen();
    EXPECT_EQ(m_manager.GetListenerCount(), 1u);
    {
        // Destroyed at the end of this block while still listening, which must take it out of the
        // manager.
        RecordingListener gone(PRIORITY_POPUP, "gone", m_log);
        gone.ControllerListen();
        EXPECT_EQ(m_manager.GetListenerCount(), 2u);
    }
    EXPECT_EQ(Order(), (std::vector<std::string>{"a"}));
}

TEST_F(KyvListenerTest, ATwentyFirstListenerIsNotAdded)
{
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    // The loop runs 21 times, naming the listeners "0" to "20". The last one is turned away, so
    // "19" ends the list.
    for (u32 i = 0; i <= KyvListenerManager::kMaxListeners; ++i)
    {
        // Each listener is allocated on its own, so its address stays the same when the vector
        // grows.
        listeners.push_back(std::make_unique<RecordingListener>(PRIORITY_ERROR, std::to_string(i), m_log));
        listeners.back()->ControllerListen();
    }
    ASSERT_EQ(m_manager.GetListenerCount(), KyvListenerManager::kMaxListeners);
    EXPECT_EQ(Order().back(), "19");
}

TEST_F(KyvListenerTest, AnEventGoesToTheLowestPriorityListenerThatTakesItByItsState)
{
    RecordingListener screen(PRIORITY_SCREEN, "screen", m_log), popup(PRIORITY_POPUP, "popup", m_log);
    // The screen stands before the popup but leaves controller one to it.
    screen.SetController(UI_CONTROLLER_ONE, false);
    screen.ControllerListen();
    popup.ControllerListen();

    Queue(UI_CONTROLLER_TWO, UI_EVENT_ACCEPT);
    Queue(UI_CONTROLLER_TWO, UI_EVENT_CANCEL, UI_BTN_STATE_HELD);
    Queue(UI_CONTROLLER_TWO, UI_EVENT_Z, UI_BTN_STATE_RELEASED);
    Queue(UI_CONTROLLER_ONE, UI_EVENT_ACCEPT); // the screen does not take controller one
    Queue(UI_CONTROLLER_TWO, UI_EVENT_BOGUS);
    Queue(UI_CONTROLLER_TWO, UI_EVENT_ACCEPT, static_cast<eUIBtnState>(5));
    m_manager.ExecuteInput();
    // Six events give four lines: the bogus event and the unknown state 5 reach nobody. Controller
    // two is logged as 1, and the button state picks the handler.
    EXPECT_EQ(m_log, (std::vector<std::string>{"screen pressed 1 6", "screen held 1 7",
                                               "screen released 1 14", "popup pressed 0 6"}));

    m_log.clear();
    m_manager.ExecuteInput(); // the queue emptied
    EXPECT_TRUE(m_log.empty());
}

TEST_F(KyvListenerTest, ADisabledListenerSwallowsWhatItWouldTakeAndDisabledDeliveryDropsAll)
{
    RecordingListener screen(PRIORITY_SCREEN, "screen", m_log), popup(PRIORITY_POPUP, "popup", m_log);
    screen.SetAllEvents(false);
    screen.SetEvent(UI_EVENT_ACCEPT, true);
    screen.ControllerListen();
    popup.ControllerListen();
    // A disabled listener keeps its place in the order.
    screen.IncreaseDisableCount();

    Queue(UI_CONTROLLER_ONE, UI_EVENT_ACCEPT);
    Queue(UI_CONTROLLER_ONE, UI_EVENT_PAD_UP);
    m_manager.ExecuteInput();
    // The accept event stops at the disabled screen and does not pass on to the popup. The screen
    // does not take the pad event, so that one goes through.
    EXPECT_EQ(m_log, (std::vector<std::string>{"popup pressed 0 4"}));

    m_log.clear();
    screen.DecreaseDisableCount();
    m_manager.EnableInput(false);
    Queue(UI_CONTROLLER_ONE, UI_EVENT_ACCEPT);
    m_manager.ExecuteInput();
    EXPECT_TRUE(m_log.empty());
    m_manager.EnableInput(true);
    Queue(UI_CONTROLLER_ONE, UI_EVENT_ACCEPT);
    m_manager.ExecuteInput();
    // One line for two presses: the one executed while input was off was dropped, not kept for
    // later.
    EXPECT_EQ(m_log, (std::vector<std::string>{"screen pressed 0 6"}));
}

TEST_F(KyvListenerTest, ControllerMaskTakesAllOrOneAndTheQueueHoldsSixteen)
{
    RecordingListener a(PRIORITY_GAME, "a", m_log);
    a.SetAllControllers(false);
    // The number of controllers, used as a controller, means all of them and sets all eight bits.
    a.SetController(NUM_UI_CONTROLLERS, true);
    EXPECT_EQ(a.GetControllerMask(), 0xFFu);
    // Controller eight is bit 7, so 0xFF becomes 0x7F. The value 9 used below is out of range and
    // changes nothing.
    a.SetController(UI_CONTROLLER_EIGHT, false);
    EXPECT_EQ(a.GetControllerMask(), 0x7Fu);
    a.SetController(static_cast<eUIController>(9), true);
    EXPECT_EQ(a.GetControllerMask(), 0x7Fu);
    a.SetController(NUM_UI_CONTROLLERS, false);
    EXPECT_EQ(a.GetControllerMask(), 0u);

    // Nothing is executed in between, so these 16 events fill the queue and the next one is
    // refused.
    for (u32 i = 0; i < KyvListenerManager::kQueueSize; ++i)
        Queue(UI_CONTROLLER_ONE, UI_EVENT_SELECT);
    EXPECT_FALSE(m_manager.QueueEvent({UI_CONTROLLER_ONE, UI_EVENT_SELECT, UI_BTN_STATE_PRESSED}));
}

} // namespace

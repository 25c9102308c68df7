/*
 * Writes controller records into the input manager and checks how ManagerController reads them: a
 * button's state bits, whether anything is pressed, and which controller belongs to a player.
 * Records stay in place until the next Feed for the same controller.
 */
#include "tests/input/game/InputGameSupport.h"

namespace InputGameTest
{
namespace
{

using Controllers = World;

TEST_F(Controllers, ButtonStatesFollowTheRecordsEdges)
{
    // Button 1 reads slot 16 (A): down, held, released, gone.
    struct Step
    {
        Slot a;
        u32 state;
    };
    // Bit 0 says the button is down and bit 1 that it changed in this record: press 1 + 2 = 3,
    // held 1, release 2, idle 0.
    const Step steps[] = {{{16, 1, true}, 3}, {{16, 1}, 1}, {{16, 0, false, true}, 2}, {{16, 0}, 0}};
    for (const Step& s : steps)
    {
        Feed(2, {s.a});
        EXPECT_EQ(m_Controllers->GetPhysicalButtonState(CONTROLLER_3, PHYSICAL_BUTTON_1), s.state);
        EXPECT_EQ(m_Controllers->GetPhysicalButtonState(CONTROLLER_1, PHYSICAL_BUTTON_1), 0u);
    }
    // The button is pressed again so that the zeros below come from the refused numbers, not from
    // an idle button.
    Feed(2, {{16, 1, true}});
    for (const s32 c : {-1, 4, 5, 6})
        EXPECT_EQ(m_Controllers->GetPhysicalButtonState(static_cast<ControllerNum>(c), PHYSICAL_BUTTON_1),
                  0u);
    EXPECT_EQ(m_Controllers->GetPhysicalButtonState(CONTROLLER_3, PHYSICAL_BUTTON_0), 0u) << "no slot";
    EXPECT_EQ(m_Controllers->GetPhysicalButtonState(CONTROLLER_3, NUM_PHYSICAL_BUTTONTYPES), 0u);
}

TEST_F(Controllers, AnyButtonButCAndZCountsAsPressed)
{
    struct Case
    {
        const char* what;
        u32 controller, slot;
        ControllerNum asked;
        bool pressed;
    };
    const Case cases[] = {
        {"C alone", 0, 19, CONTROLLER_1, false},
        {"Z alone", 0, 20, CONTROLLER_1, false},
        {"B", 1, 17, CONTROLLER_2, true},
        {"B on another controller", 1, 17, CONTROLLER_1, false},
        {"two, asked of all", 3, 15, CONTROLLER_MAX, true},
        {"minus, asked of all", 2, 12, CONTROLLER_ALL, true},
        {"a slot without a button", 0, 18, CONTROLLER_1, false},
    };
    for (const Case& c : cases)
    {
        // All four records are emptied first; a press left over from the previous case would
        // otherwise answer for CONTROLLER_MAX or CONTROLLER_ALL.
        for (u32 k = 0; k < 4; ++k)
            Feed(k, {});
        Feed(c.controller, {{c.slot, 1}});
        EXPECT_EQ(m_Controllers->IsAnyPhysicalButtonPressed(c.asked), c.pressed) << c.what;
    }
}

TEST_F(Controllers, EachPlayerHasItsOwnController)
{
    for (s32 p = 0; p < 4; ++p)
        EXPECT_EQ(m_Controllers->GetControllerNum(static_cast<PlayerNum>(p)), p);
    // The map is not the input manager's: a remapped player keeps its controller.
    m_Input->SetPlayerToControllerMap(2, 0);
    EXPECT_EQ(m_Controllers->GetControllerNum(PLAYER_3), CONTROLLER_3);
    for (const s32 p : {-1, 4, 5, 6, 255})
        EXPECT_EQ(m_Controllers->GetControllerNum(static_cast<PlayerNum>(p)), CONTROLLER_NONE) << p;
}

} // namespace
} // namespace InputGameTest

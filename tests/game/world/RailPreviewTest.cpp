// The board preview and the bus-stop choice: where the choice may move and
// stop, the buttons that must be seen released before a press counts, and the
// kill scripts that end both.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleRailPreview.h"
#include "input/InputManManager.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace Entities;

class RailPreviews : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        m_Kill = m_Scripts.AddScript("KillPreview");
    }
    void TearDown() override
    {
        m_Manager->ClearAllEntities();
        World::TearDown();
    }

    // Holds (value 1) or releases the slot on controller 0.
    void Press(u32 slot, f32 value = 1.0f)
    {
        m_Pad.mState[slot] = value;
        m_Input.SetControllerState(0, m_Pad);
    }
    ModuleLocomotorRailMatrixPreviewBusChoice& BusChoice(u32 a, u32 b, u32 c)
    {
        auto* print = static_cast<BlueprintModuleLocomotorRailMatrixPreviewBusChoice*>(
            BlueprintModuleLocomotorRailMatrixPreviewBusChoice::Construct());
        print->m_KillScript = "KillPreview";
        print->m_ValidTile1 = a;
        print->m_ValidTile2 = b;
        print->m_ValidTile3 = c;
        AddBlueprint("PrintBus", {print});
        const u32 id = Create("PrintBus", "Bus");
        auto& module = *ModuleOf<ModuleLocomotorRailMatrixPreviewBusChoice>(
            id, KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE);
        module.OnStreamLoadFinished();
        return module;
    }
    ModuleLocomotorRailMatrixPreview& Preview()
    {
        auto* print = static_cast<BlueprintModuleLocomotorRailMatrixPreview*>(
            BlueprintModuleLocomotorRailMatrixPreview::Construct());
        print->m_KillScript = "KillPreview";
        AddBlueprint("PrintPreview", {print});
        m_Preview = Create("PrintPreview", "Preview");
        auto& module =
            *ModuleOf<ModuleLocomotorRailMatrixPreview>(m_Preview, KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW);
        module.OnStreamLoadFinished();
        return module;
    }
    [[nodiscard]] size_t Kills() const { return m_Scripts.m_Runs.size(); }

    Jx::Input::InputManManager m_Input;
    Jx::Input::ControllerState m_Pad;
    s32 m_Kill = -1;
    u32 m_Preview = 0;
};

// Only at the bus's stops: no move past the first stop one way or the last
// the other, and nothing before a stop is chosen; anywhere, always.
TEST_F(RailPreviews, TheBusChoiceMovesAndStopsOnlyWhereTheBusMay)
{
    ModuleLocomotorRailMatrixPreviewBusChoice& bus = BusChoice(101, 102, 103);
    bus.ResetCamera(false);
    EXPECT_EQ(bus.GetTileChoice(), kNoEntity);
    struct Case
    {
        u32 choice;
        bool left, right;
    };
    for (const Case& c : {Case{kNoEntity, false, false}, Case{101, true, false}, Case{102, true, true},
                          Case{103, false, true}})
    {
        bus.m_TileChoice = c.choice;
        EXPECT_EQ(bus.CanMoveLeft(), c.left) << c.choice;
        EXPECT_EQ(bus.CanMoveRight(), c.right) << c.choice;
    }
    EXPECT_TRUE(bus.IsAValidStopTile(102));
    EXPECT_FALSE(bus.IsAValidStopTile(104)) << "passed by";
    bus.ResetCamera(true);
    EXPECT_TRUE(bus.IsAValidStopTile(104));
    EXPECT_TRUE(bus.CanMoveLeft());
    EXPECT_TRUE(bus.CanMoveRight());
}

// A new choice sets off forwards from standing; the accept button must be seen
// released, and a confirm before any square was chosen runs no script but
// still wants the button released again.
TEST_F(RailPreviews, TheBusChoiceConfirmsAChosenSquareAfterARelease)
{
    ModuleLocomotorRailMatrixPreviewBusChoice& bus = BusChoice(101, 102, 103);
    Press(PreviewController::kAccept);
    bus.ResetCamera(false);
    SetTransitionValue(bus.m_ContinueStopTransition, 0.0f); // standing
    bus.DoUpdateLocomotor(cTime(4000u));
    EXPECT_FALSE(bus.m_CameraReset);
    EXPECT_EQ(bus.m_ContinueStopTransition.GetEnd(), 1.0f) << "moving forwards";
    EXPECT_FALSE(bus.m_AcceptButtonCleared) << "held since before the choice";
    Press(PreviewController::kAccept, 0.0f);
    bus.DoUpdateLocomotor(cTime(4200u));
    EXPECT_TRUE(bus.m_AcceptButtonCleared);
    Press(PreviewController::kAccept);
    bus.DoUpdateLocomotor(cTime(4400u));
    EXPECT_EQ(Kills(), 0u) << "no square chosen";
    EXPECT_FALSE(bus.m_AcceptButtonCleared);
    bus.m_TileChoice = 102;
    bus.DoUpdateLocomotor(cTime(4600u));
    EXPECT_EQ(Kills(), 0u) << "still held";
    Press(PreviewController::kAccept, 0.0f);
    bus.DoUpdateLocomotor(cTime(4800u));
    Press(PreviewController::kAccept);
    bus.DoUpdateLocomotor(cTime(5000u));
    ASSERT_EQ(Kills(), 1u);
    EXPECT_EQ(m_Scripts.m_Runs[0].values[0], static_cast<s32>(bus.GetEntity().GetId()));
}

// A decline held when the preview starts does not end it; released and
// pressed again it does. A forced end runs the kill script at once.
TEST_F(RailPreviews, ThePreviewEndsOnASecondDeclineOrWhenForced)
{
    ModuleLocomotorRailMatrixPreview& preview = Preview();
    Press(PreviewController::kDecline);
    preview.Activate(false);
    preview.DoUpdateLocomotor(cTime(4000u));
    preview.DoUpdateLocomotor(cTime(4200u));
    EXPECT_EQ(Kills(), 0u);
    Press(PreviewController::kDecline, 0.0f);
    preview.DoUpdateLocomotor(cTime(4400u));
    EXPECT_TRUE(preview.m_DeclineButtonCleared);
    EXPECT_EQ(Kills(), 0u);
    Press(PreviewController::kDecline);
    preview.DoUpdateLocomotor(cTime(4600u));
    EXPECT_EQ(Kills(), 1u);
    EXPECT_FALSE(preview.m_DeclineButtonCleared);

    const MessageGenericNoData<KilnorMessage::MESSAGE_FORCE_TO_END_RAILSPLINE> force;
    EXPECT_TRUE(m_Manager->SendMessageToEntity(m_Preview, force, m_Preview));
    EXPECT_EQ(Kills(), 2u);
    EXPECT_TRUE(preview.m_Quitting);
    const MessageGeneric<f32, KilnorMessage::MESSAGE_CAMERA_SET_RAILSPLINE> place(0.25f);
    static_cast<void>(m_Manager->SendMessageToEntity(m_Preview, place, m_Preview));
    EXPECT_EQ(preview.m_CurrentT, 0.25f);
    const MessageGeneric<f32, KilnorMessage::MESSAGE_CAMERA_SET_RAILSPLINE> lost(
        std::numeric_limits<f32>::quiet_NaN());
    static_cast<void>(m_Manager->SendMessageToEntity(m_Preview, lost, m_Preview));
    EXPECT_EQ(preview.m_CurrentT, 0.25f) << "a position that is no number is not taken";
}

} // namespace

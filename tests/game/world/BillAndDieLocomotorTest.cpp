// The money locomotor's flight of a bill and the die locomotor, on the
// stepped clock through the entity manager.
#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ModuleEvents.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleDice.h"
#include "game/world/Modules/Shared/ModuleMoney.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace Entities;

class Locomotors : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
    }
    template <typename Print> Print* Construct(const char* type)
    {
        return static_cast<Print*>(
            ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type))->GetConstructor()());
    }
    // A bill whose flight starts at (0, 0, 0), ends its first leg at (0, 100,
    // 0) and its second at (5, 0, 7).
    u32 Bill(f32 start, f32 duration, f32 hang, f32 final)
    {
        auto* b = Construct<BlueprintModuleLocomotorMoney>("BlueprintModuleLocomotorMoney");
        b->m_StartScale = 1.0f;
        b->m_EndScale = 3.0f;
        b->m_FinalScale = 0.5f;
        b->m_StartDurationMS = start;
        b->m_DurationMS = duration;
        b->m_HangTimeMS = hang;
        b->m_FinalDurationMS = final;
        b->m_FinalPosition = cVector(5.0f, 0.0f, 7.0f, 0.0f);
        const std::string name = "Bill" + std::to_string(m_Bills++);
        AddBlueprint(("Print" + name).c_str(), {b});
        return Create(("Print" + name).c_str(), name.c_str());
    }
    // One update at the flight's elapsed time (from the first update).
    void At(u32 ms)
    {
        KESTRA::Clocks::m_GameClock[0] = cTime(m_Start + ms * 4);
        m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
    }
    u32 m_Bills = 0;
    u32 m_Start = kStartMs * 4;
};

// S = 0, D = 1000, H = F = 0: at 500 ms a quarter of the way (t = 0.25) and
// the scale Lerp(1, 3, 0.25); past 1000 ms at the final position and out of
// the world. Added again, the flight starts over.
TEST_F(Locomotors, ABillFliesAQuarterOfTheWayAtHalfTime)
{
    const u32 id = Bill(0.0f, 1000.0f, 0.0f, 0.0f);
    Entity& bill = EntityOf(id);
    At(0);
    EXPECT_EQ(bill.GetPosition().y, 0.0f);
    At(500);
    EXPECT_FLOAT_EQ(bill.GetPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(bill.GetWorldMatrix().xa.x, 1.5f);
    EXPECT_FLOAT_EQ(bill.GetWorldMatrix().ya.y, 1.5f);
    EXPECT_TRUE(bill.IsInWorld());
    At(1000);
    EXPECT_FLOAT_EQ(bill.GetPosition().y, 100.0f);
    At(1040);
    EXPECT_EQ(bill.GetPosition().x, 5.0f);
    EXPECT_EQ(bill.GetPosition().z, 7.0f);
    EXPECT_FLOAT_EQ(bill.GetWorldMatrix().xa.x, 0.5f);
    EXPECT_FALSE(bill.IsInWorld());

    bill.OnAddToWorld(true);
    m_Start += 5000 * 4;
    At(0);
    EXPECT_TRUE(bill.IsInWorld());
    EXPECT_EQ(bill.GetPosition().y, 0.0f) << "from the start again";
    At(250);
    EXPECT_FLOAT_EQ(bill.GetPosition().y, 6.25f);
}

// Wait, first leg, hang and second leg by their lengths; the squared time
// fraction in both legs.
TEST_F(Locomotors, TheFlightsPhasesFollowTheirLengths)
{
    const u32 id = Bill(100.0f, 400.0f, 200.0f, 400.0f);
    Entity& bill = EntityOf(id);
    const struct
    {
        u32 ms;
        f32 x, y, scale;
    } cases[] = {
        {0, 0.0f, 0.0f, 1.0f},       {100, 0.0f, 0.0f, 1.0f},   // waiting
        {300, 0.0f, 25.0f, 1.5f},                               // (200 / 400)^2
        {500, 0.0f, 100.0f, 3.0f},   {700, 0.0f, 100.0f, 3.0f}, // the end of the leg, hanging
        {900, 1.25f, 75.0f, 2.375f},                            // second leg, t = 0.25
        {1100, 5.0f, 0.0f, 0.5f},                               // at the last moment
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ms);
        At(c.ms);
        EXPECT_FLOAT_EQ(bill.GetPosition().x, c.x);
        EXPECT_FLOAT_EQ(bill.GetPosition().y, c.y);
        EXPECT_FLOAT_EQ(bill.GetWorldMatrix().xa.x, c.scale);
        EXPECT_TRUE(bill.IsInWorld());
    }
    At(1101);
    EXPECT_FALSE(bill.IsInWorld());
}

// quirk: a leg of length 0 is never entered (no division by zero); a clock
// that went back before the start hides the bill at its start.
TEST_F(Locomotors, ZeroLengthLegsAndAClockGoingBack)
{
    const u32 instant = Bill(0.0f, 0.0f, 0.0f, 0.0f);
    At(0);
    EXPECT_EQ(EntityOf(instant).GetPosition().y, 0.0f) << "waits at e = 0";
    At(40);
    EXPECT_FALSE(EntityOf(instant).IsInWorld());
    EXPECT_EQ(EntityOf(instant).GetPosition().x, 5.0f);

    const u32 back = Bill(0.0f, 1000.0f, 0.0f, 0.0f);
    At(400);
    auto* locomotor = static_cast<ModuleLocomotorMoney*>(EntityOf(back).FindModuleOfType(
        KindOf::KINDOF_LOCOMOTORMONEY, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    locomotor->DoUpdateLocomotor(cTime(m_Start));
    EXPECT_FALSE(EntityOf(back).IsInWorld());
    EXPECT_FALSE(locomotor->mIsInitialized);
    EXPECT_EQ(locomotor->GetLocomotorWorld().wa.y, 0.0f);
}

// Scripts reach the scales and times as bits; the three positions refused.
TEST_F(Locomotors, TheBillsSettingsAsScriptWords)
{
    const u32 id = Bill(0.0f, 1000.0f, 0.0f, 0.0f);
    auto& m = *ModuleOf<ModuleLocomotorMoney>(id, KindOf::KINDOF_LOCOMOTORMONEY);
    s32 out = 0;
    for (s32 index : {0, 1, 8})
    {
        EXPECT_FALSE(m.GetKilnishModuleData(Hash("ModuleLocomotorMoneyGet"), index, out)) << index;
        EXPECT_FALSE(m.SetKilnishModuleData(Hash("ModuleLocomotorMoneySet"), index, 0)) << index;
    }
    ASSERT_TRUE(m.GetKilnishModuleData(Hash("ModuleLocomotorMoneyGet"), 4, out));
    EXPECT_EQ(out, FloatBits(1000.0f));
    EXPECT_TRUE(m.SetKilnishModuleData(Hash("ModuleLocomotorMoneySet"), 9, FloatBits(2.0f)));
    EXPECT_EQ(m.m_FinalScale, 2.0f);
    EXPECT_FALSE(m.GetKilnishModuleData(Hash("ModuleLocomotorMoneyGet"), 10, out));
}

// The money pool's bills fly when handed out: TakeBill puts the least
// recently used bill of a denomination into the world, it flies its path and
// leaves the world at the end; handed out again, it flies again from the start.
TEST_F(Locomotors, AHandedOutBillFliesAndReturnsToThePool)
{
    auto* flight = Construct<BlueprintModuleLocomotorMoney>("BlueprintModuleLocomotorMoney");
    flight->m_DurationMS = 200.0f;
    const u32 bill = AddBlueprint("PrintPoolBill", {flight});
    auto* pool = Construct<BlueprintModuleMoney>("BlueprintModuleMoney");
    pool->m_NumberOfDenominations = 1;
    pool->m_NumberOfBillsPerDenomination = 1;
    ASSERT_TRUE(pool->m_BlueprintIdArray.AllocateForLoad(1, nullptr));
    pool->m_BlueprintIdArray[0] = bill;
    AddBlueprint("PrintPool", {pool});
    ModuleMoney& money = *ModuleOf<ModuleMoney>(Create("PrintPool", "Pool"), KindOf::KINDOF_MONEY);
    Step();
    ASSERT_EQ(money.mBills.size(), 1u);
    Entity& note = EntityOf(money.mBills[0]);
    EXPECT_FALSE(note.IsInWorld());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(money.TakeBill(0), &note);
        Step();
        EXPECT_TRUE(note.IsInWorld());
        EXPECT_EQ(note.GetPosition().y, 0.0f) << "at the start";
        Step();
        Step();
        EXPECT_GT(note.GetPosition().y, 0.0f);
        EXPECT_LT(note.GetPosition().y, 100.0f);
        for (int i = 0; i < 6; ++i)
            Step();
        EXPECT_FALSE(note.IsInWorld()) << "back in the pool";
        EXPECT_EQ(note.GetPosition().y, 100.0f);
    }
}

// The die locomotor moves nothing by itself, answers every message and
// refuses every index of its own keys; other keys reach the generic
// locomotor's.
TEST_F(Locomotors, TheDieLocomotorAddsNoMotion)
{
    auto* b = Construct<BlueprintModuleLocomotorDie>("BlueprintModuleLocomotorDie");
    b->m_Seed = 9;
    AddBlueprint("PrintDie", {b});
    const u32 id = Create("PrintDie", "Die", cVector(1.0f, 2.0f, 3.0f));
    auto& die = *ModuleOf<ModuleLocomotorDie>(id, KindOf::KINDOF_LOCOMOTORDIE);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(EntityOf(id).GetPosition().x, 1.0f);
    EXPECT_EQ(EntityOf(id).GetPosition().z, 3.0f);
    EXPECT_TRUE(die.HandleMessage(MessageDataDrivenNoData(KilnorMessage::MESSAGE_IMPROVER_LOCOMOTOR), 0));
    s32 out = 0;
    for (s32 index : {-1, 0, 1, 12})
    {
        EXPECT_FALSE(die.GetKilnishModuleData(Hash("ModuleLocomotorDieGet"), index, out));
        EXPECT_FALSE(die.SetKilnishModuleData(Hash("ModuleLocomotorDieSet"), index, 1));
    }
    ASSERT_TRUE(die.GetKilnishModuleData(Hash("ModuleBaseGet"), 1, out));
    EXPECT_EQ(out, 9);
}

} // namespace

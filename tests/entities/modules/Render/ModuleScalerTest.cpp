#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "entities/modules/Render/ModuleScaler.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;
namespace Msg = KilnorMessage;

class Scalers : public World
{
protected:
    ModuleScaler& Place(const std::function<void(BlueprintModuleScaler&)>& edit = {})
    {
        auto* blueprint = static_cast<BlueprintModuleScaler*>(BlueprintModuleScaler::Construct());
        if (edit)
            edit(*blueprint);
        const std::string name = "Grower" + std::to_string(m_Placed++);
        AddBlueprint(name.c_str(), {blueprint});
        m_Id = Create(name.c_str(), name.c_str());
        return *ModuleOf<ModuleScaler>(m_Id, KindOf::KINDOF_SCALER);
    }
    const cVector& EntityScale() { return EntityOf(m_Id).GetScale(); }
    void StepFor(u32 ms)
    {
        for (u32 t = 0; t < ms; t += kStepMs)
            Step();
    }

    u32 m_Id = kNoEntity;
    u32 m_Placed = 0;
};

// 1 to 2 over two seconds along the S-curve: 1.5 at half-time, exactly 2
// from the end on; a second request during it starts from the scale reached.
TEST_F(Scalers, AWokenScalerFollowsTheCurveToTheTarget)
{
    ModuleScaler& scaler = Place();
    Step();
    EXPECT_EQ(EntityScale().x, 1.0f);
    scaler.OnScale(cVector(2, 2, 2, 0), 2000);
    StepFor(1000);
    Step(); // the update at one second
    EXPECT_FLOAT_EQ(EntityScale().x, 1.5f);
    EXPECT_FLOAT_EQ(EntityScale().z, 1.5f);
    StepFor(1000);
    EXPECT_EQ(EntityScale().y, 2.0f);
    EXPECT_FALSE(scaler.IsChanging());

    scaler.OnScale(cVector(4, 4, 4, 0), 1000);
    Step();
    const f32 reached = EntityScale().x;
    scaler.OnScale(cVector(1, 1, 1, 0), 400);
    EXPECT_EQ(scaler.m_ScaleTransition.m_StartPoint.x, reached);
    StepFor(400);
    Step();
    EXPECT_EQ(EntityScale().x, 1.0f);

    // The entity's scale is left alone while no change is under way.
    EntityOf(m_Id).SetScale(cVector(3, 3, 3, 0));
    StepFor(200);
    EXPECT_EQ(EntityScale().x, 3.0f);
}

// A message asks for the change, which runs from the time of the request; a
// request of 0 ms lands at the next update; an inactive scaler follows
// nothing.
TEST_F(Scalers, RequestsRunFromTheirTimeAndNeedAnActiveScaler)
{
    ModuleScaler& scaler = Place();
    MoveXYZData data;
    data.location = cVector(3, 3, 3, 0);
    data.msecs = 400;
    EXPECT_TRUE(EntityOf(m_Id).HandleMessage(MessageGeneric<MoveXYZData, Msg::MESSAGE_SCALER_CHANGE>(data),
                                             kNoEntity));
    Advance(200); // no update meanwhile
    EXPECT_EQ(EntityScale().x, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(EntityScale().x, 2.0f) << "half-way along the curve, counted from the request";
    StepFor(400);
    EXPECT_EQ(EntityScale().x, 3.0f);

    scaler.OnScale(cVector(0.25f, 0.25f, 0.25f, 0.0f), 0);
    Step();
    EXPECT_EQ(EntityScale().x, 0.25f) << "0 ms: at the next update";

    scaler.Deactivate();
    scaler.OnScale(cVector(5, 5, 5, 0), 0);
    StepFor(200);
    EXPECT_EQ(EntityScale().x, 0.25f);
    EXPECT_EQ(scaler.Update(cTime()), 0);
}

// Where it starts from: the blueprint's Scale with UseOverride (when finite),
// else the entity blueprint's scale; a target that is not finite, or a
// message without the payload, changes nothing.
TEST_F(Scalers, TheStartAndBadTargets)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    ModuleScaler& own = Place(
        [](BlueprintModuleScaler& b)
        {
            b.m_UseOverride = true;
            b.m_Scale = cVector(2, 3, 4, 0);
        });
    EXPECT_EQ(own.GetScale().y, 3.0f);
    ModuleScaler& broken = Place(
        [nan](BlueprintModuleScaler& b)
        {
            b.m_UseOverride = true;
            b.m_Scale = cVector(nan, 1, 1, 0);
        });
    EXPECT_EQ(broken.GetScale().x, 1.0f);
    ModuleScaler& plain = Place([](BlueprintModuleScaler& b) { b.m_Scale = cVector(9, 9, 9, 0); });
    EXPECT_EQ(plain.GetScale().x, 1.0f);
    plain.OnScale(cVector(nan, 2, 2, 0), 0);
    EXPECT_TRUE(EntityOf(m_Id).HandleMessage(MessageGenericNoData<Msg::MESSAGE_SCALER_CHANGE>(), kNoEntity));
    StepFor(200);
    EXPECT_FALSE(plain.IsChanging());
    EXPECT_EQ(EntityScale().x, 1.0f);

    s32 value = 0;
    ASSERT_TRUE(
        own.GetKilnishModuleData(Hash("ModuleScalerGet"), Index("ModuleScalerGet", "UseOverride"), value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(own.GetKilnishModuleData(Hash("ModuleScalerGet"), Index("ModuleScalerGet", "Scale"), value));
}

} // namespace

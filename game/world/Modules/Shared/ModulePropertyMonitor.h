// Numbers that steer the characters' animation graphs, as named float
// channels of an entity. The property monitor (kind property monitor) measures
// one property of its own entity each frame: speed, forward speed, turn,
// pitch or roll rate (degrees per second, held to +-90), the change of the
// change of one of those, or (property 11) the value last set through its
// channel by message 27 or SetDataChannel. The filter (kind property monitor
// filter) reads another channel of the same entity and reshapes it through a
// trapezoid band and a rate limit into a channel of its own. FindMonitor finds
// a channel by name. A frame of no time (dt <= 0) measures nothing. Script
// access: "ModulePropertyMonitorGet" 0-1, "ModulePropertyMonitorFilterGet"
// 0-8 (texts as string-literal ids, floats as bits); the set keys refuse
// every index. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"

namespace Entities
{

// The payload of message 27: the channel's name and its new value.
struct PropertyMonitorData
{
    const char* dataChannel = nullptr;
    f32 dataValue = 0.0f;
};

class BlueprintModulePropertyMonitor final : public BlueprintModuleBase
{
public:
    BlueprintModulePropertyMonitor() { SetKindOf(KindOf::KINDOF_PROPERTYMONITOR); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_MonitorProperty = 0;
    std::string m_OutputDataChannel;
};

class ModulePropertyMonitor final : public ModuleBase
{
public:
    enum eProperty : s32
    {
        NOTHING = 0,
        SPEED = 1,
        FORWARD_SPEED = 2,
        TURN_RATE = 3,
        PITCH_RATE = 4,
        ROLL_RATE = 5,
        CHANGE_OF_CHANGE_FIRST = 6, // 6-10: the change of the change of 1-5
        CHANGE_OF_CHANGE_LAST = 10,
        SET_VALUE = 11,
    };
    // Degrees per radian as the monitors use it: a single-precision factor one
    // unit in the last place below the value nearest to 180/pi.
    static constexpr f32 kDegreesPerRadian = 57.2957763671875f;

    ModulePropertyMonitor(BlueprintModulePropertyMonitor* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Takes the value when the monitor carries set values (property 11) and
    // the channel is its own.
    bool SetDataChannel(const PropertyMonitorData& data);

    [[nodiscard]] const BlueprintModulePropertyMonitor& Data() const
    {
        return *static_cast<const BlueprintModulePropertyMonitor*>(m_pBlueprint);
    }

    // The property measured: MonitorProperty as loaded, held to 0 (nothing)
    // outside 0-11.
    s32 m_Property = NOTHING;
    cTime m_PreviousFrame;
    cVector m_EntityValue{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_PrevValue = 0.0f;
    f32 m_CurrentValue = 0.0f;
    f32 m_OutputValue = 0.0f;

private:
    // The property's value over dt seconds; stores the new reference vector.
    f32 Measure(s32 property, f32 dt);
};

class BlueprintModulePropertyMonitorFilter final : public BlueprintModuleBase
{
public:
    BlueprintModulePropertyMonitorFilter() { SetKindOf(KindOf::KINDOF_PROPERTYMONITORFILTER); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_InputDataChannel;
    std::string m_OutputDataChannel;
    f32 m_RampInStart = 0.0f;
    f32 m_RampInComplete = 0.25f;
    f32 m_RampOutStart = 0.5f;
    f32 m_RampOutComplete = 1.0f;
    f32 m_MaxChangeSpeed = 0.0f;
    f32 m_RampOuterValue = 0.0f;
    f32 m_RampInnerValue = 100.0f;
};

class ModulePropertyMonitorFilter final : public ModuleBase
{
public:
    ModulePropertyMonitorFilter(BlueprintModulePropertyMonitorFilter* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    void Deactivate() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const f32* GetOutputChannel() const { return &m_OutputValue; }
    // The band's output for input a (before the rate limit).
    [[nodiscard]] f32 Band(f32 a) const;

    [[nodiscard]] const BlueprintModulePropertyMonitorFilter& Data() const
    {
        return *static_cast<const BlueprintModulePropertyMonitorFilter*>(m_pBlueprint);
    }

    const f32* m_InputValue = nullptr;
    bool m_First = true;
    f32 m_PrevValue = 0.0f;
    f32 m_OutputValue = 0.0f;
};

namespace MonitorHelpers
{
// The channel of the first monitor or filter of the entity (in module order)
// whose output channel is named name; null for none and for an empty name. The
// pointer stays valid while that module lives.
[[nodiscard]] const f32* FindMonitor(Entity& entity, const std::string& name);
} // namespace MonitorHelpers

} // namespace Entities

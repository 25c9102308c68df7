/*
 * Keeps a named float per module that other code of the entity reads through a pointer. A monitor
 * compares the entity's world matrix with a vector kept from the measurement before, and a filter
 * reads its input through the pointer that FindMonitor gave it at load. The load step must
 * therefore seed the same kind of vector that Measure later compares and replaces. In the updates
 * an output changes only while its module is activated, but a monitor goes on measuring while
 * inactive.
 */
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/Trace.h"
#include "foundation/math/FastMath.h"

namespace Entities
{
namespace
{

// The arc sine as the monitors take it: pi/2 - atan(sqrt(1 - x^2) / |x|) with
// the sign of x; 0 for 0.
f32 MonitorAsin(f32 x)
{
    // Zero is answered first because |x| is the divisor below. The formula needs |x| <= 1, which
    // AngleRate's clamp ensures. For x = 0.5 the root over |x| is about 1.732, its arc tangent 60
    // degrees, and 90 - 60 leaves 30.
    if (x == 0.0f)
        return 0.0f;
    const f32 a = std::fabs(x);
    const f32 r = kMathHalfPi - std::atan(qsqrtf(1.0f - a * a) / a);
    return x < 0.0f ? -r : r;
}

// The angle between two unit axes of one frame and the next, in degrees per
// second, held to +-90.
f32 AngleRate(const cVector& before, const cVector& after, f32 dt)
{
    // Rounding can take the dot of two unit axes slightly past 1, and MonitorAsin would then take
    // the root of a negative number.
    const f32 dot = std::clamp(before.Dot(after), -1.0f, 1.0f);
    const f32 rate = MonitorAsin(dot) * ModulePropertyMonitor::kDegreesPerRadian / dt;
    // quirk: the rate, not the angle, is held to 90.
    return std::clamp(rate, -90.0f, 90.0f);
}

cVector Axis(const cVector& axis)
{
    // w is cleared so that it cannot enter the dot products taken with the axis.
    cVector out = axis;
    out.w = 0.0f;
    SafeNormalise(out);
    return out;
}

// The base property 1-5 of a monitored property.
s32 BaseProperty(s32 property)
{
    // 7 gives 2, for example; 0 and 11 pass through unchanged.
    return property >= ModulePropertyMonitor::CHANGE_OF_CHANGE_FIRST &&
                   property <= ModulePropertyMonitor::CHANGE_OF_CHANGE_LAST
               ? property - 5
               : property;
}

} // namespace

void ModulePropertyMonitor::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModulePropertyMonitor::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SET_PROPERTY_MONITOR, this);
    m_Property = Data().m_MonitorProperty;
    if (m_Property < NOTHING || m_Property > SET_VALUE)
    {
        Trace::Line(Trace::kEntities, "property monitor \"%s\": property %d held to 0",
                    Data().m_OutputDataChannel.c_str(), static_cast<int>(m_Property));
        m_Property = NOTHING;
    }
    const cMatrix& world = m_Entity.GetWorldMatrix();
    // The seed must match what Measure compares for the property, or the first measurement would
    // set unlike vectors against each other and put out a false value.
    switch (BaseProperty(m_Property))
    {
    case SPEED:
    case FORWARD_SPEED:
        m_EntityValue = world.wa;
        break;
    case TURN_RATE:
    case PITCH_RATE:
        m_EntityValue = Axis(world.za);
        break;
    case ROLL_RATE:
        m_EntityValue = Axis(world.xa);
        break;
    default:
        break;
    }
    m_PrevValue = 0.0f;
    m_CurrentValue = 0.0f;
    m_OutputValue = 0.0f;
}

// Needs dt above zero. Each call replaces m_EntityValue, so a second call in the same frame would
// find no movement.
f32 ModulePropertyMonitor::Measure(s32 property, f32 dt)
{
    const cMatrix& world = m_Entity.GetWorldMatrix();
    switch (property)
    {
    case SPEED:
    case FORWARD_SPEED:
    {
        cVector moved = world.wa - m_EntityValue;
        moved.w = 0.0f;
        m_EntityValue = world.wa;
        if (property == SPEED)
            return qsqrtf(moved.Dot(moved)) / dt;
        // The signed part of the movement along the forward axis: 2 units straight back in 0.5 s
        // give -4, where SPEED gives 4.
        return moved.Dot(Axis(world.za)) / dt;
    }
    case TURN_RATE:
    case PITCH_RATE:
    {
        const cVector forward = Axis(world.za);
        // The old forward axis is set against the new side or up axis. Without rotation these are
        // at right angles and the dot is 0; its sign tells the direction of the turn.
        const f32 v = AngleRate(m_EntityValue, Axis(property == TURN_RATE ? world.xa : world.ya), dt);
        m_EntityValue = forward;
        return v;
    }
    case ROLL_RATE:
    {
        const cVector side = Axis(world.xa);
        const f32 v = AngleRate(m_EntityValue, Axis(world.ya), dt);
        m_EntityValue = side;
        return v;
    }
    default:
        return 0.0f;
    }
}

s32 ModulePropertyMonitor::Update(const cTime& time)
{
    const f32 dt = time.GetTimeDiffSeconds(m_PreviousFrame);
    // A frame without time leaves m_PreviousFrame alone, so the next measurement spans the whole
    // gap.
    if (dt > 0.0f)
    {
        m_PreviousFrame = time;
        const s32 property = m_Property;
        if (property == SET_VALUE)
        {
            if (IsActivated())
                m_OutputValue = m_CurrentValue;
        }
        else if (property >= CHANGE_OF_CHANGE_FIRST && property <= CHANGE_OF_CHANGE_LAST)
        {
            // Measured even when inactive, so that the reference vector and the history stay
            // current.
            const f32 v = Measure(BaseProperty(property), dt);
            // The difference of two differences, not divided by dt: values 1, 3, 6 give (6 - 3) -
            // (3 - 1) = 1.
            if (IsActivated())
                m_OutputValue = (v - m_CurrentValue) - (m_CurrentValue - m_PrevValue);
            m_PrevValue = m_CurrentValue;
            m_CurrentValue = v;
        }
        else
        {
            const f32 v = Measure(property, dt);
            if (IsActivated())
                m_OutputValue = v;
        }
    }
    static_cast<void>(ModuleBase::Update(time));
    return 0;
}

bool ModulePropertyMonitor::SetDataChannel(const PropertyMonitorData& data)
{
    if (m_Property != SET_VALUE || data.dataChannel == nullptr ||
        Data().m_OutputDataChannel != data.dataChannel)
        return false;
    // Only stored here; Update copies it to the output while the monitor is activated.
    m_CurrentValue = data.dataValue;
    return true;
}

bool ModulePropertyMonitor::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_SET_PROPERTY_MONITOR)
        return false;
    const PropertyMonitorData* data = GetPayload<PropertyMonitorData>(message);
    return data != nullptr && SetDataChannel(*data);
}

void ModulePropertyMonitorFilter::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModulePropertyMonitorFilter::LoadPostProcess()
{
    m_InputValue = MonitorHelpers::FindMonitor(m_Entity, Data().m_InputDataChannel);
    m_First = true;
}

void ModulePropertyMonitorFilter::Deactivate()
{
    // The first value after a pause passes without the rate limit.
    m_First = true;
    ModuleBase::Deactivate();
}

// With the default ramps, 0.125 and 0.75 both give e = 0.5 and so 50, and 0.3 gives 100. Two equal
// ramp ends make a step: no input lies strictly between them, so neither division meets a zero.
f32 ModulePropertyMonitorFilter::Band(f32 a) const
{
    const BlueprintModulePropertyMonitorFilter& d = Data();
    f32 e = 1.0f;
    if (a <= d.m_RampInStart || a >= d.m_RampOutComplete)
        e = 0.0f;
    else if (a < d.m_RampInComplete)
        e = (a - d.m_RampInStart) / (d.m_RampInComplete - d.m_RampInStart);
    else if (a > d.m_RampOutStart)
        e = (d.m_RampOutComplete - a) / (d.m_RampOutComplete - d.m_RampOutStart);
    return d.m_RampOuterValue + e * (d.m_RampInnerValue - d.m_RampOuterValue);
}

s32 ModulePropertyMonitorFilter::Update(const cTime& time)
{
    if (IsActivated() && m_InputValue != nullptr)
    {
        f32 g = Band(*m_InputValue);
        if (m_First)
        {
            m_PrevValue = m_OutputValue = g;
            m_First = false;
        }
        else
        {
            // The limit is per update, without regard to dt. With a limit of 5, a first output of
            // 0 and a band value of 100, the outputs run 0, 5, 5, 10, 10.
            const f32 limit = Data().m_MaxChangeSpeed;
            // quirk: the limit is taken against the output before the last one.
            if (limit > 0.0f)
                g = std::clamp(g, m_PrevValue - limit, m_PrevValue + limit);
            m_PrevValue = m_OutputValue;
            m_OutputValue = g;
        }
    }
    static_cast<void>(ModuleBase::Update(time));
    return 0;
}

namespace MonitorHelpers
{

const f32* FindMonitor(Entity& entity, const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (ModuleBase* module : entity.GetModuleVectorRef())
    {
        const KindOfBits& kinds = module->GetKindOfBitSet();
        if (kinds.test(KindOf::KINDOF_PROPERTYMONITOR))
        {
            // The kind bit alone justifies the static_cast, so no other module class may carry it.
            auto* monitor = static_cast<ModulePropertyMonitor*>(module);
            if (monitor->Data().m_OutputDataChannel == name)
                return &monitor->m_OutputValue;
        }
        else if (kinds.test(KindOf::KINDOF_PROPERTYMONITORFILTER))
        {
            auto* filter = static_cast<ModulePropertyMonitorFilter*>(module);
            if (filter->Data().m_OutputDataChannel == name)
                return filter->GetOutputChannel();
        }
    }
    return nullptr;
}

} // namespace MonitorHelpers

} // namespace Entities

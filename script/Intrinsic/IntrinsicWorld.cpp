#include "script/Intrinsic/IntrinsicWorld.h"

#include <cstdio>
#include <utility>

namespace Script
{

namespace
{

IIntrinsicWorld* s_World = nullptr;

// Built on first use, so it needs no start-up order, and its log and settings persist while
// another world is installed.
IntrinsicWorldStandIn& StandIn()
{
    static IntrinsicWorldStandIn s_StandIn;
    return s_StandIn;
}

std::string Format(const char* format, auto... values)
{
    // snprintf cuts longer text to 255 characters and the terminator, so a very long chapter name
    // loses its tail.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

IntrinsicWorldStandIn::IntrinsicWorldStandIn()
{
    // m_Exclusions has no initialiser, so its slots must be marked free before the first search.
    RemoveAllEntitiesFromFaderExclusionList();
    m_Calls.clear();
}

void IntrinsicWorldStandIn::Record(std::string line)
{
    if (m_Calls.size() >= kRecordLimit)
        m_Calls.erase(m_Calls.begin());
    m_Calls.push_back(std::move(line));
}

bool IntrinsicWorldStandIn::AddEntityToFaderExclusionList(u32 entityId)
{
    // Takes the first free slot without looking for duplicates: an id added twice fills two slots
    // and needs two removals. A full list answers false.
    for (u32& slot : m_Exclusions)
    {
        if (slot == 0xFFFFFFFFu)
        {
            slot = entityId;
            return true;
        }
    }
    return false;
}

bool IntrinsicWorldStandIn::RemoveEntityFromFaderExclusionList(u32 entityId)
{
    for (u32& slot : m_Exclusions)
    {
        // The second test stops the free marker, passed as an id, from matching an empty slot and
        // answering true.
        if (slot == entityId && slot != 0xFFFFFFFFu)
        {
            slot = 0xFFFFFFFFu;
            return true;
        }
    }
    return false;
}

void IntrinsicWorldStandIn::RemoveAllEntitiesFromFaderExclusionList()
{
    for (u32& slot : m_Exclusions)
        slot = 0xFFFFFFFFu;
}

void IntrinsicWorldStandIn::FadeAllButExclusionList(s32 method, f32 seconds)
{
    Record(Format("FadeAllButExclusionList(%d, %g)", method, seconds));
}

void IntrinsicWorldStandIn::FadeEntity(u32 entityId, s32 method, f32 seconds)
{
    Record(Format("FadeEntity(%X, %d, %g)", entityId, method, seconds));
}

void IntrinsicWorldStandIn::TriggerShake(s32 type, f32 period, const cVector& direction, f32 magnitude,
                                         f32 sustainPeriod, f32 decayPeriod, bool shakeTarget)
{
    if (m_Shakes.size() >= kRecordLimit)
        m_Shakes.erase(m_Shakes.begin());
    m_Shakes.push_back({type, period, direction, magnitude, sustainPeriod, decayPeriod, shakeTarget});
    Record(Format("TriggerShake(%d, %g, (%g, %g, %g, %g), %g, %g, %g, %d)", type, period, direction.x,
                  direction.y, direction.z, direction.w, magnitude, sustainPeriod, decayPeriod,
                  shakeTarget ? 1 : 0));
}

void IntrinsicWorldStandIn::ResetShake()
{
    Record("ResetShake()");
}

bool IntrinsicWorldStandIn::InView2(const cVector& centre, f32 squaredRadius) const
{
    // Must come before the squaring below, which would turn a radius of -1 into a reach of 1.
    if (m_ViewRadius < 0.0f)
        return false;
    const cVector d = centre - m_ViewCentre;
    const f32 reach = m_ViewRadius * m_ViewRadius + squaredRadius;
    return d.Dot(d) <= reach;
}

void IntrinsicWorldStandIn::LoadChapter(const char* name, f32 waitTime)
{
    Record(Format("LoadChapter(%s, %g)", name != nullptr ? name : "", waitTime));
}

void IntrinsicWorldStandIn::FixUpUnlocks()
{
    Record("FixUpUnlocks()");
}

IIntrinsicWorld& GetIntrinsicWorld()
{
    return s_World != nullptr ? *s_World : StandIn();
}

void SetIntrinsicWorld(IIntrinsicWorld* world)
{
    // Only the pointer is kept; ownership stays with the caller.
    s_World = world;
}

} // namespace Script

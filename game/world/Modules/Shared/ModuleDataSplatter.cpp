#include "game/world/Modules/Shared/ModuleDataSplatter.h"

#include "foundation/services/DebugGlobals.h"

namespace Entities
{

namespace
{

bool DebugSplinesOn()
{
    const Debug::DebugGlobals* debug = Debug::DebugGlobals::GetSingleton();
    return debug != nullptr && debug->IsDebugSplineEnabled();
}

} // namespace

void ModuleDataSplatter::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = DebugSplinesOn() ? 0 : -1;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleDataSplatter::Update(const cTime& time)
{
    const s32 asleep = ModuleBase::Update(time);
    if (!DebugSplinesOn() || !SplatterData().m_DebugDraw)
        return asleep;
    // The points would be drawn here in DebugColor, kDebugPointSize across;
    // debug drawing is not built into this configuration.
    return 0;
}

} // namespace Entities

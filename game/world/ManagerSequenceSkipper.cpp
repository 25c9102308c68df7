#include "game/world/ManagerSequenceSkipper.h"

#include "foundation/core/SceneLog.h"

namespace Entities
{

void ManagerSequenceSkipper::UnregisterSkippable(u32 entityId)
{
    for (auto it = m_RegisteredSkippables.begin(); it != m_RegisteredSkippables.end(); ++it)
    {
        if (*it == entityId)
        {
            m_RegisteredSkippables.erase(it);
            return;
        }
    }
}

void ManagerSequenceSkipper::ForceSequenceSkip()
{
    if (m_RegisteredSkippables.empty())
        return;
    const u32 entity = m_RegisteredSkippables.back();
    m_RegisteredSkippables.pop_back();
    SceneLog::Write("skipper entity %u message %u sender %u", static_cast<unsigned>(entity),
                    static_cast<unsigned>(kMessageSkipSequence), static_cast<unsigned>(kSenderNone));
    ++m_SkipsSent;
}

} // namespace Entities

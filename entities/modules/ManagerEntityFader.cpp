#include "entities/modules/ManagerEntityFader.h"

namespace Entities
{

ManagerEntityFader::ManagerEntityFader() : BasicSingleton<ManagerEntityFader>(this)
{
    for (u32 i = 0; i < kFaderCount; ++i)
    {
        m_Faders[i] = Fader{i, kInvalidEntityId, 0.0f, false};
    }
    for (u32& id : m_EntityIds)
    {
        id = kInvalidEntityId;
    }
}

} // namespace Entities

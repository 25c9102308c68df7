#include "ui/ModulePropertyManagement.h"

#include "foundation/core/SceneLog.h"

namespace Entities
{

ModulePropertyManagement* ModulePropertyManagement::GetSingleton()
{
    static ModulePropertyManagement s_Screen;
    return &s_Screen;
}

void ModulePropertyManagement::Add(eEntry kind, s32 property)
{
    if (m_Portfolio.size() >= kMaxEntries)
        return;
    static constexpr const char* kNames[] = {"buy", "sell", "mortgage", "unmortgage"};
    SceneLog::Write("property-management portfolio %s %d", kNames[static_cast<s32>(kind)],
                    static_cast<int>(property));
    m_Portfolio.push_back({kind, property});
}

} // namespace Entities

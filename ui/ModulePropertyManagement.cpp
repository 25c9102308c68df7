#include "ui/ModulePropertyManagement.h"

#include <algorithm>

#include "foundation/core/SceneLog.h"

namespace Entities
{

namespace
{

// Takes the id's first entry out of the list; whether there was one.
bool Remove(std::vector<s32>& list, s32 property)
{
    const auto at = std::find(list.begin(), list.end(), property);
    if (at == list.end())
        return false;
    list.erase(at);
    return true;
}

void AddOnce(std::vector<s32>& list, s32 property)
{
    if (list.size() < ModulePropertyManagement::kMaxEntries &&
        std::find(list.begin(), list.end(), property) == list.end())
        list.push_back(property);
}

void Log(const char* kind, s32 property)
{
    SceneLog::Write("property-management portfolio %s %d", kind, static_cast<int>(property));
}

} // namespace

ModulePropertyManagement* ModulePropertyManagement::GetSingleton()
{
    static ModulePropertyManagement s_Screen;
    return &s_Screen;
}

void ModulePropertyManagement::PlayerPortfolioAddBuy(s32 property)
{
    Log("buy", property);
    static_cast<void>(Remove(m_Sells, property));
    AddOnce(m_Buys, property);
}

void ModulePropertyManagement::PlayerPortfolioAddSell(s32 property)
{
    Log("sell", property);
    static_cast<void>(Remove(m_Buys, property));
    AddOnce(m_Sells, property);
}

void ModulePropertyManagement::PlayerPortfolioAddMortgage(s32 property)
{
    Log("mortgage", property);
    if (!Remove(m_UnMortgages, property))
        AddOnce(m_Mortgages, property);
}

void ModulePropertyManagement::PlayerPortfolioAddUnMortgage(s32 property)
{
    Log("unmortgage", property);
    if (!Remove(m_Mortgages, property))
        AddOnce(m_UnMortgages, property);
}

void ModulePropertyManagement::StartPropertyManagementScreen()
{
    SceneLog::Write("property-management open");
}

void ModulePropertyManagement::ExitScreen()
{
    SceneLog::Write("property-management close");
}

void ModulePropertyManagement::ClearPortfolio()
{
    m_Buys.clear();
    m_Sells.clear();
    m_Mortgages.clear();
    m_UnMortgages.clear();
}

bool ModulePropertyManagement::HasChangesToShow(bool classicBoard) const
{
    if (classicBoard)
        return !m_Buys.empty();
    return !m_Buys.empty() || !m_Mortgages.empty() || !m_UnMortgages.empty();
}

} // namespace Entities

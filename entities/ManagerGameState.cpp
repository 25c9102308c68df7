/*
 * Keeps one list of level managers per machine level, answers whether a level is done, and starts
 * or stops the simulation in the entity manager and then in the script host. A level manager
 * enters its list in its base constructor and leaves it in its base destructor, so the lists own
 * nothing.
 */
#include "entities/ManagerGameState.h"

#include <algorithm>

#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "foundation/events/FrameworkMessages.h"

ManagerGameState::ManagerGameState() : BasicSingleton<ManagerGameState>(this)
{
    LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
}

ManagerGameState::~ManagerGameState()
{
    UnLinkMsg(QXS::iMsgPausedTick);
}

void ManagerGameState::HandleEvents(QXS::CMsg&) {}

void ManagerGameState::RegisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level)
{
    if (manager != nullptr && level >= 0 && level < MachineLevel::MachineLevel_TOTAL)
        m_LevelManagers[level].push_back(manager);
}

void ManagerGameState::UnregisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level)
{
    if (level < 0 || level >= MachineLevel::MachineLevel_TOTAL)
        return;
    std::vector<IManagerLevelState*>& list = m_LevelManagers[level];
    // Drops each entry equal to manager and keeps the order of the rest; an unknown pointer
    // changes nothing.
    list.erase(std::remove(list.begin(), list.end(), manager), list.end());
}

bool ManagerGameState::IsMachineLevelDone(s32 level) const
{
    if (level < 0 || level >= MachineLevel::MachineLevel_TOTAL)
        return true;
    for (IManagerLevelState* manager : m_LevelManagers[level])
    {
        // One unfinished manager settles the answer; an empty list counts as done.
        if (!manager->IsLevelManagerDone())
            return false;
    }
    return true;
}

void ManagerGameState::BeginSimulation()
{
    if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        entities->BeginSimulation();
    Entities::GetScriptHost().BeginSimulation();
}

void ManagerGameState::StopSimulation()
{
    if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        entities->StopSimulation();
    Entities::GetScriptHost().StopSimulation();
}

IManagerLevelState::IManagerLevelState(MachineLevel::MachineLevel level) : m_Level(level)
{
    if (ManagerGameState* manager = ManagerGameState::GetSingleton())
        manager->RegisterLevelManager(this, level);
}

IManagerLevelState::~IManagerLevelState()
{
    // m_Level must still be the level given at construction, or the search runs in the wrong list
    // and the pointer stays behind in the other.
    if (ManagerGameState* manager = ManagerGameState::GetSingleton())
        manager->UnregisterLevelManager(this, m_Level);
}

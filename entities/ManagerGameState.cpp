#include "entities/ManagerGameState.h"

#include <algorithm>
#include <cstring>

#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "platform/os/OSFloatToInt.h"

namespace
{

class NeutralGameStateHost final : public IGameStateHost
{
public:
    void DeactivateFrontEndScreen() override {}
    void EnterLoading(const LoadLevelRequest&) override {}
    void CloseChapterScreens(const char*) override {}
    void ClearAllEffects() override {}
    void CleanCameras() override {}
    void SetAvatarRenderEnabled(bool) override {}
};

NeutralGameStateHost s_NeutralHost;
IGameStateHost* s_pHost = &s_NeutralHost;

} // namespace

IGameStateHost& GetGameStateHost()
{
    return *s_pHost;
}

void SetGameStateHost(IGameStateHost* host)
{
    s_pHost = host != nullptr ? host : &s_NeutralHost;
}

ManagerGameState::ManagerGameState() : BasicSingleton<ManagerGameState>(this)
{
    m_ChapterName.reserve(kChapterNameReserve);
    m_NextChapterName.reserve(kChapterNameReserve);
    LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
}

ManagerGameState::~ManagerGameState()
{
    UnLinkMsg(QXS::iMsgPausedTick);
    for (std::vector<IManagerLevelState*>& list : m_LevelManagers)
        list.clear();
}

void ManagerGameState::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgPausedTick))
        SimUpdate(KESTRA::Clocks::GetActiveGameClock());
}

s32 ManagerGameState::FrameClockMs()
{
    return KESTRA::Clocks::m_Clocks[0].m_Ticks >> 2;
}

void ManagerGameState::LoadChapter(const char* name, f32 delaySeconds)
{
    m_NextChapterName = name != nullptr ? name : "";
    m_LoadTimeLeftMs = FloatToS32(delaySeconds * 1000.0f);
    m_LoadLastTimeMs = FrameClockMs();
    m_State = GAMESTATE_WAITING_LOADCHAPTER;
}

void ManagerGameState::LoadCurrentChapter()
{
    LoadLevelRequest data;
    const size_t length = std::min<size_t>(m_ChapterName.size(), LoadLevelRequest::kLevelNameSize - 1);
    if (length < m_ChapterName.size())
        Trace::Line(Trace::kEntities, "chapter name of %u characters cut to %u for loading",
                    static_cast<unsigned>(m_ChapterName.size()), static_cast<unsigned>(length));
    std::memcpy(data.m_LevelName, m_ChapterName.data(), length);
    data.m_LevelName[length] = '\0';
    data.m_LoadType = LoadLevelRequest::LT_LOADING_LEVEL_ONLY;
    GetGameStateHost().EnterLoading(data);
    m_State = GAMESTATE_WAITING_LOADCHAPTER;
}

void ManagerGameState::CleanCurrentChapter()
{
    IGameStateHost& host = GetGameStateHost();
    host.CloseChapterScreens(m_ChapterName.c_str());
    host.ClearAllEffects();
    Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    if (entities != nullptr)
        entities->ClearSpawnedEntities();
    host.CleanCameras();
    if (entities != nullptr && entities->GamePaused())
        entities->UnpauseGame();
}

eCallResult ManagerGameState::SimUpdate(const cTime& time)
{
    m_Now = time;
    switch (m_State)
    {
    case GAMESTATE_INITIAL:
        GetGameStateHost().DeactivateFrontEndScreen();
        break;
    case GAMESTATE_WAITING_GAMESTREAM:
        if (!Entities::ManagerEntity::StreamsPending())
            m_State = m_LevelManagers[MachineLevel::TOPLEVEL].empty() ? GAMESTATE_LOAD_STARTUPCHAPTER
                                                                      : GAMESTATE_LEVELMANAGER_CONTROL;
        break;
    case GAMESTATE_LOAD_STARTUPCHAPTER:
        LoadChapter("Frontend", 0.0f);
        break;
    case GAMESTATE_WAITING_LOADCHAPTER:
    {
        const s32 now = FrameClockMs();
        m_LoadTimeLeftMs = static_cast<s32>(static_cast<u32>(m_LoadTimeLeftMs) -
                                            (static_cast<u32>(now) - static_cast<u32>(m_LoadLastTimeMs)));
        m_LoadLastTimeMs = now;
        if (m_LoadTimeLeftMs <= 0)
            m_State = GAMESTATE_LOADCHAPTER;
        break;
    }
    case GAMESTATE_LOADCHAPTER:
        CleanCurrentChapter();
        m_ChapterName = m_NextChapterName;
        LoadCurrentChapter();
        m_State = GAMESTATE_WAITING_FOR_LEVELMANAGER;
        break;
    case GAMESTATE_WAITING_FOR_LEVELMANAGER:
        if (HasLevelManager())
            m_State = GAMESTATE_LEVELMANAGER_CONTROL;
        break;
    case GAMESTATE_LEVELMANAGER_CONTROL:
    {
        bool called = false;
        for (std::vector<IManagerLevelState*>& list : m_LevelManagers)
        {
            // By index: a manager may register or leave while it runs.
            for (size_t i = 0; i < list.size(); ++i)
            {
                list[i]->UpdateGameState(m_Now);
                called = true;
            }
        }
        if (!called)
            m_State = GAMESTATE_ENDINGCHAPTER;
        break;
    }
    case GAMESTATE_ENDINGCHAPTER:
        m_State = GAMESTATE_ENDEDCHAPTER;
        break;
    case GAMESTATE_ENDEDCHAPTER:
        // quirk: an ended chapter is cleaned again on every step until the next request.
        CleanCurrentChapter();
        break;
    }
    return eCALL_SUCCESS;
}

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
    list.erase(std::remove(list.begin(), list.end(), manager), list.end());
}

bool ManagerGameState::HasLevelManager() const
{
    for (const std::vector<IManagerLevelState*>& list : m_LevelManagers)
    {
        if (!list.empty())
            return true;
    }
    return false;
}

bool ManagerGameState::IsMachineLevelDone(s32 level) const
{
    if (level < 0 || level >= MachineLevel::MachineLevel_TOTAL)
        return true;
    for (IManagerLevelState* manager : m_LevelManagers[level])
    {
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
    GetGameStateHost().SetAvatarRenderEnabled(false);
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
    if (ManagerGameState* manager = ManagerGameState::GetSingleton())
        manager->UnregisterLevelManager(this, m_Level);
}

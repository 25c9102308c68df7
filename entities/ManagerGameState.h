// The game-state manager: a module and message handler that follows the load
// of the game database and the chapters.
//
// Created with the game services; it links itself to iMsgPausedTick (0x8000)
// when constructed, which gives it its place among that message's handlers.
// LoadGame marks the game database stream as awaited. Level managers register
// under their machine level; a level is done when all of its managers are (an
// empty level is). Beginning and stopping the simulation reach the entity
// manager and the script host. Its state machine, its chapter loads and its
// paused-tick work come with the entity framework. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

namespace MachineLevel
{
enum MachineLevel : s32
{
    TOPLEVEL = 0,
    GAMELEVEL = 1,
    MINIGAMELEVEL = 2,
    LOWLEVEL = 3,
    MachineLevel_TOTAL = 4,
};
} // namespace MachineLevel

// A level manager: registered with the game-state manager under its level
// while it exists (and the manager does).
class IManagerLevelState
{
public:
    explicit IManagerLevelState(MachineLevel::MachineLevel level);
    virtual ~IManagerLevelState();
    IManagerLevelState(const IManagerLevelState&) = delete;
    IManagerLevelState& operator=(const IManagerLevelState&) = delete;

    virtual s32 UpdateGameState(const cTime& time) = 0;
    [[nodiscard]] virtual bool IsLevelManagerDone() = 0;

    MachineLevel::MachineLevel m_Level;
};

class ManagerGameState final : public iModule,
                               public QXS::CEventHandler,
                               public BasicSingleton<ManagerGameState>
{
public:
    enum eState : s32
    {
        GAMESTATE_NONE = 0,
        GAMESTATE_WAITING_GAMESTREAM = 1,
    };

    ManagerGameState();
    ~ManagerGameState() override;

    const char* GetpModuleName() const override { return "ManagerGameState"; }
    void HandleEvents(QXS::CMsg& msg) override;

    void LoadGame() { m_State = GAMESTATE_WAITING_GAMESTREAM; }
    eState GetState() const { return m_State; }

    // Levels outside the machine levels are ignored (and are done).
    void RegisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level);
    void UnregisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level);
    [[nodiscard]] bool IsMachineLevelDone(s32 level) const;
    void BeginSimulation();
    void StopSimulation();

private:
    eState m_State = GAMESTATE_NONE;
    std::vector<IManagerLevelState*> m_LevelManagers[MachineLevel::MachineLevel_TOTAL];
};

// The game-flow controller: the top state machine of the game and the source
// of the running and paused ticks.
//
// Each simulation step's iMsgGSCRunningTick runs Process: outside level loading
// it sends the paused triple (iMsgPausedPreTick, iMsgPausedTick,
// iMsgPausedPostTick) while the game is paused, else the running triple, the
// tick carrying the controller's own frame counter, which then grows by one.
// While a level loads (GAMESTATE_LOAD_LEVEL before its run-while-loading
// stage) it runs the state machine and the modules' load update instead and
// sends no ticks. iMsgRunningTick and iMsgPausedTick run the state machine.
// The states' own work (menus, level loading) comes with the game shell; until
// then the state machine only keeps its state. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

enum GameFlowStateId : s32
{
    GAMESTATE_NULL = 0,
    GAMESTATE_IDLE = 1,
    GAMESTATE_GUI_CONTROL_GAME_PAUSED = 2,
    GAMESTATE_GAME_RUNNING = 3,
    GAMESTATE_ENTER_LOADING = 4,
    GAMESTATE_LOAD_LEVEL = 5,
    GAMESTATE_LOAD_FAIL = 6,
    GAMESTATE_COUNT = 7,
};

class GameFlowStateController final : public QXS::CEventHandler,
                                      public BasicSingleton<GameFlowStateController>
{
public:
    struct StateData
    {
        static constexpr u32 kLevelNameSize = 256;
        char mLevelName[kLevelNameSize] = {};
        bool mLoadFlag = false;
    };

    GameFlowStateController();
    ~GameFlowStateController() override;

    // Makes the five links and enters GAMESTATE_IDLE.
    void Initialise();
    void HandleEvents(QXS::CMsg& msg) override;
    void Process();

    GameFlowStateId GetState() const { return m_State; }
    // False for an id outside the seven states; the data is copied.
    bool SetState(GameFlowStateId state, const StateData* data);
    const StateData& GetStateData() const { return m_StateData; }
    u32 GetFrameNumber() const { return s_FrameNumber; }
    // Runs of the state machine (diagnostics).
    u32 GetStateMachineRuns() const { return m_StateMachineRuns; }

private:
    void ProcessStateMachine() { ++m_StateMachineRuns; }

    GameFlowStateId m_State = GAMESTATE_NULL;
    StateData m_StateData;
    bool m_bLinked = false;
    u32 m_StateMachineRuns = 0;
    static inline u32 s_FrameNumber = 0;
};

// The game-flow controller: the top state machine of the game and the source
// of the running and paused ticks.
//
// Each simulation step's iMsgGSCRunningTick runs Process: while a level loads
// (GAMESTATE_LOAD_LEVEL outside its run-while-loading stages 13-16) it runs the
// machine once and the modules' load update and sends no ticks, and the frame
// counter stands; otherwise it sends the paused triple (iMsgPausedPreTick,
// iMsgPausedTick, iMsgPausedPostTick) while any pause flag is set, else the
// running triple, the tick carrying the frame counter, which then grows by one.
// iMsgRunningTick and iMsgPausedTick run the machine.
//
// The machine "GameFlowStateMachine" holds the five game states (GameFlowStates.h)
// under their ids; no state exists for GAMESTATE_LOAD_FAIL, so SetState refuses
// it, and SetState also refuses a level load whose load type is unknown (it could
// never leave its first stage). A temporary state (a save task's pause) keeps the
// state it interrupted until RestoreFromTemporaryState; a second one keeps the
// first saved state. Level names are cut to 255 characters and a terminator.
//
// What the loading states ask of services above this library (the level-load
// screen, the level services, the hybrid chapter, the visibility level) goes
// through GameFlowServices, which start-up installs; an absent service is
// skipped and answers as having nothing (no screen, no chapter, no level).
// Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "game/finite_state_machine/FiniteStateMachine.h"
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
    GAMESTATE_AMOUNT = 7,
};

enum LoadType : s32
{
    LT_LOADING_LEVEL_ONLY = 0,
    LT_LOADING_SAVE_GAME = 1,
    LT_LOADING_QXS_DESIGN_STREAM = 2,
};

struct LoadLevelData
{
    static constexpr u32 kLevelNameSize = 256;
    char m_LevelName[kLevelNameSize] = {};
    bool m_LargeLevelCollision = false;
    LoadType m_LoadType = LT_LOADING_LEVEL_ONLY;
    s32 m_LevelConfiguration = 0;

    // The defaults; the name is kept.
    void SetDefaults()
    {
        m_LargeLevelCollision = false;
        m_LoadType = LT_LOADING_LEVEL_ONLY;
        m_LevelConfiguration = 0;
    }
    // Copies at most 255 characters and ends the name.
    void SetLevelName(const char* name);
};

struct PauseData
{
    s32 m_JoypadId = 255;
    s32 m_ControllerId = 255;
    bool m_IsDropIn = false;
    bool m_IsDeath = false;

    void SetDefaults() { *this = PauseData(); }
};

struct ResetData
{
    bool m_ResetToStart = false;
};

struct StateData
{
    LoadLevelData m_LoadLevelData;
    PauseData m_PauseData;
    ResetData m_ResetData;
};

// The level load's progress: the stage and nine flags.
struct LoadLevelStateInfo
{
    s32 m_LoadLevelState = 0;
    u32 m_IsLoadingFromMenu : 1 = 0;
    u32 m_IsChapterLoaded : 1 = 0;
    u32 m_FirstZoneLoadingComplete : 1 = 0;
    u32 m_HeadLoadingComplete : 1 = 0;
    u32 m_BodyLoadingComplete : 1 = 0;
    u32 m_FmvFading : 1 = 0;
    u32 m_HasFMVPlaybackBeenAttempted : 1 = 0;
    u32 m_HasFMVBegunPreparing : 1 = 0;
    u32 m_HasFMVStartedPlaying : 1 = 0;

    void SetDefaults();
};

// The services above this library that the loading states call; each may be null.
struct GameFlowServices
{
    // The level-load screen.
    void (*mpPreload)() = nullptr;
    void (*mpLoadLevelCallback)() = nullptr;
    void (*mpSetSafeToSkipFMV)() = nullptr;
    // A level load has ended and the level runs.
    void (*mpLevelRunning)() = nullptr;
    // The level services, closed and opened again between two levels.
    void (*mpLevelServicesClose)() = nullptr;
    void (*mpLevelServicesOpen)() = nullptr;
    // Whether a hybrid chapter is current (none: never).
    bool (*mpIsHybridChapterCurrent)() = nullptr;
    // The loaded visibility level's zone count, -1 when no level is loaded
    // (none: no level).
    s32 (*mpGetVisibilityZoneCount)() = nullptr;
};

class GameFlowStateController final : public QXS::CEventHandler,
                                      public BasicSingleton<GameFlowStateController>
{
public:
    using StateData = ::StateData;
    // The stages a wait may last before it writes a "flow" trace line (ten
    // seconds of steps); the wait itself goes on.
    static constexpr s32 kWaitTraceSteps = 250;

    GameFlowStateController();
    ~GameFlowStateController() override;

    // Makes the five links, builds the machine of the five states and enters
    // GAMESTATE_IDLE.
    void Initialise();
    void HandleEvents(QXS::CMsg& msg) override;
    void Process();

    [[nodiscard]] GameFlowStateId GetState() const;
    // False for GAMESTATE_LOAD_FAIL, an id without a state and a level load of
    // an unknown load type; the data is copied (defaults without it).
    bool SetState(GameFlowStateId state, const StateData* data);
    bool SetTemporaryState(GameFlowStateId state, const StateData* data);
    // Back to the state saved by the first temporary one, while the flow still
    // stands in the last temporary state; false (the saved state dropped) when
    // another change has moved it on, or nothing is saved.
    bool RestoreFromTemporaryState();
    [[nodiscard]] GameFlowStateId GetStackedState() const { return m_StackedState; }

    [[nodiscard]] const StateData& GetStateData() const { return m_StateData; }
    [[nodiscard]] StateData& GetStateDataForStates() { return m_StateData; }
    [[nodiscard]] LoadLevelStateInfo& GetLoadLevelStateInfo() { return m_LoadLevelState; }
    [[nodiscard]] s32 GetStartMessageCount() const { return m_StartMessageCount; }
    void SetStartMessageCount(s32 count) { m_StartMessageCount = count; }
    [[nodiscard]] FiniteStateMachine& GetMachine() { return m_GameFlowStateMachine; }
    [[nodiscard]] static u32 GetFrameNumber() { return static_cast<u32>(s_FrameNumber); }

    static void SetServices(const GameFlowServices& services) { s_Services = services; }
    [[nodiscard]] static const GameFlowServices& GetServices() { return s_Services; }

private:
    void LinkEvents();

    FiniteStateMachine m_GameFlowStateMachine;
    StateData m_StateData;
    StateData m_StackedStateData;
    GameFlowStateId m_StackedState = GAMESTATE_NULL;
    GameFlowStateId m_TemporaryState = GAMESTATE_NULL; // the last one set, while one is saved
    LoadLevelStateInfo m_LoadLevelState;
    s32 m_StartMessageCount = 0;
    bool m_bLinked = false;
    static inline s32 s_FrameNumber = 0;
    static inline GameFlowServices s_Services;
};

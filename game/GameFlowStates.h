// The five states of the game-flow machine: idle, paused by the menus, running,
// entering a level load (the fade to black) and loading the level (the stages
// below), each registered under its GameFlowStateId.
//
// The level load advances at most one stage a step. Its waits have no time-out
// (a level that never finishes holds the load); a wait that lasts past the
// controller's threshold writes one "flow" trace line naming its stage, and one
// more every threshold after. The loaded-stream and movie callbacks set the load's
// flags only while the level-load state exists. Main thread only.
#pragma once

#include "game/GameFlowStateController.h"
#include "script/FSMState.h"

namespace GameState
{

class Idle final : public FSMState
{
public:
    s32 GetFSMStateId() override { return GAMESTATE_IDLE; }
    const char* GetDescriptor() override { return "Idle"; }
};

class GuiControlGamePaused final : public FSMState
{
public:
    s32 GetFSMStateId() override { return GAMESTATE_GUI_CONTROL_GAME_PAUSED; }
    const char* GetDescriptor() override { return "GuiControlGamePaused"; }
};

class GameRunning final : public FSMState
{
public:
    s32 GetFSMStateId() override { return GAMESTATE_GAME_RUNNING; }
    const char* GetDescriptor() override { return "GameRunning"; }
};

class EnterLoadingState final : public FSMState
{
public:
    enum InternalState : s32
    {
        EL_BEGIN_LOADING = 0,
        EL_WAITING_FOR_AUDIO_TO_CLEAR = 1,
        EL_WAITING_FOR_FADE_TO_BLACK = 2,
    };

    explicit EnterLoadingState(GameFlowStateController* owner);
    ~EnterLoadingState() override;

    bool Process() override;
    void Enter() override;
    void Exit() override { m_internalState = EL_BEGIN_LOADING; }
    s32 GetFSMStateId() override { return GAMESTATE_ENTER_LOADING; }
    const char* GetDescriptor() override { return "EnterLoadingState"; }

    [[nodiscard]] InternalState GetInternalState() const { return m_internalState; }
    static inline EnterLoadingState* m_pThis = nullptr;

private:
    GameFlowStateController* m_pOwner;
    InternalState m_internalState = EL_BEGIN_LOADING;
};

class LoadLevelState final : public FSMState
{
public:
    enum InternalState : s32
    {
        IS_INACTIVE = 0,
        IS_CLEANING_UP_AND_KICKING_OFF_FMV_LOAD = 1,
        IS_REQUESTING_ALL_ZONES_TO_CLEAR = 2,
        IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD = 3,
        IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD_SUBTASK = 4,
        IS_REQUESTING_AUDIO_SLOTS_TO_CLEAR = 5,
        IS_BLOCKED_WHILE_HANDING_BACK_CONTROL = 6,
        IS_BLOCKED_WHILE_CHAPTER_UNLOADS = 7,
        IS_PHYSIC_BURST_AND_START_THE_FMV = 8,
        IS_WAITING_FOR_FMV_ATTEMPT_AND_ALL_ZONES_TO_UNLOAD = 9,
        IS_ONCE_LEVEL_UNLOADS_RESTART_LEVEL_SERVICES = 10,
        IS_WAITING_FOR_HEADS_TO_UNLOAD = 11,
        IS_STARTING_NEW_LEVEL_LOAD = 12,
        IS_WAITING_FOR_FIRST_ZONE_TO_LOAD = 13,
        IS_WAITING_FOR_EVENT_SLOTS_TO_LOAD = 14,
        IS_WAITING_FOR_HEADS_TO_LOAD = 15,
        IS_WAITING_FOR_FMV_TO_END = 16,
        IS_WAITING_FOR_INTRO_CUTSCENE_TO_START = 17,
        IS_WAITING_FOR_TRANSITION_AUDIO_TO_END = 18,
        IS_DONE = 19,
        IS_LOADING_QXS_DESIGN_STREAM = 20,
        IS_NUM_STATES = 21,
    };

    // Installs the stream and movie callbacks; the destructor takes them back.
    explicit LoadLevelState(GameFlowStateController* owner);
    ~LoadLevelState() override;

    bool Process() override;
    void Enter() override;
    NEXT_STATE_STATUS NextStateRequired() override { return NEXT_STATE_SOMETIMES; }
    s32 GetFSMStateId() override { return GAMESTATE_LOAD_LEVEL; }
    const char* GetDescriptor() override { return "LoadLevelState"; }

    // The stage while this state exists and the controller loads a level, else 0.
    static s32 GetState();
    // Stages 13-16, in which the game runs while the level loads.
    static bool IsAtRunWhileLoadingStage();

    // The callbacks (public for the stream layer's and the tests' sake).
    static void StreamLoadedNotification(s32 buffer);
    static void StreamPreStartUnloadNotification(s32 buffer);
    static void StreamStartUnloadNotification(s32 buffer);
    static bool AudioBankLoadProcess() { return false; }
    static bool IsSafeToFree() { return true; }
    static void PlaybackAttempted(s32 kind);

    static inline LoadLevelState* m_pThis = nullptr;

private:
    void Advance();
    // A wait: counts its steps and writes the trace line past the threshold.
    void Waiting(const char* what);
    static bool StreamsBusy();
    static void FinishLevelLoad();
    // The level runs: the game's running state, then the services' hook.
    void EnterGameRunning();
    void LevelStreamCallback();

    GameFlowStateController* m_pOwner;
    u32 m_NoCutSceneOnNextChapterLoad : 1 = 0;
    bool m_LevelForcedToUnload = false;
    s32 m_WaitSteps = 0;
    s32 m_WaitStage = -1;
};

} // namespace GameState

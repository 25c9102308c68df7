// The game-state manager: a module and message handler that follows the load
// of the game database and of the chapters, then hands each simulation step to
// the chapter's level managers.
//
// Created with the game services; it links itself to iMsgPausedTick (0x8000)
// when constructed, so chapter loading goes on while the game is paused (the
// paused tick runs its step with the game clock). LoadGame waits for idle
// streams, then loads "Frontend" unless a top-level manager already exists;
// LoadChapter(name, delay) loads after delay seconds of the frame clock
// (KESTRA::Clocks::m_Clocks[0]). Level managers register under their machine
// level; while any is registered each step calls them by level, and when the
// last one leaves the chapter ends. What the manager asks of the game above the
// entity framework (the loading state, the chapter's screens, effects, cameras,
// the avatar renderer) goes through the installed IGameStateHost. Chapter
// names longer than the loading state's 255 characters are cut (traced on
// "entities"). Main thread only.
#pragma once

#include <string>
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

// The level-only load request handed to the game flow's loading state (the
// host turns it into the flow's own load-level data).
struct LoadLevelRequest
{
    enum LoadType : s32
    {
        LT_LOADING_LEVEL_ONLY = 0,
    };
    static constexpr u32 kLevelNameSize = 256;

    char m_LevelName[kLevelNameSize] = {};
    LoadType m_LoadType = LT_LOADING_LEVEL_ONLY;
};

// What the game-state manager asks of the game; start-up installs the game's
// implementation, and until then the neutral host does nothing.
class IGameStateHost
{
public:
    // Deactivates the current front-end screen if one is current and active.
    virtual void DeactivateFrontEndScreen() = 0;
    // The game flow enters its loading state with the data.
    virtual void EnterLoading(const LoadLevelRequest& data) = 0;
    virtual void CloseChapterScreens(const char* chapterName) = 0;
    virtual void ClearAllEffects() = 0;
    virtual void CleanCameras() = 0;
    virtual void SetAvatarRenderEnabled(bool enabled) = 0;

protected:
    ~IGameStateHost() = default;
};

IGameStateHost& GetGameStateHost();
// Installs a host (null: the neutral one again). The host must outlive its use.
void SetGameStateHost(IGameStateHost* host);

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
    enum MGSGameState : s32
    {
        GAMESTATE_INITIAL = 0,
        GAMESTATE_WAITING_GAMESTREAM = 1,
        GAMESTATE_LOAD_STARTUPCHAPTER = 2,
        GAMESTATE_WAITING_LOADCHAPTER = 3,
        GAMESTATE_LOADCHAPTER = 4,
        GAMESTATE_WAITING_FOR_LEVELMANAGER = 5,
        GAMESTATE_LEVELMANAGER_CONTROL = 6,
        GAMESTATE_ENDINGCHAPTER = 7,
        GAMESTATE_ENDEDCHAPTER = 8,
    };
    static constexpr u32 kChapterNameReserve = 48;

    ManagerGameState();
    ~ManagerGameState() override;

    const char* GetpModuleName() const override { return "ManagerGameState"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }
    void HandleEvents(QXS::CMsg& msg) override;

    void LoadGame() { m_State = GAMESTATE_WAITING_GAMESTREAM; }
    void LoadChapter(const char* name, f32 delaySeconds);
    void LoadCurrentChapter();
    void CleanCurrentChapter();
    [[nodiscard]] const std::string& GetCurrentChapterName() const { return m_ChapterName; }
    // The chapter LoadChapter asked for last.
    [[nodiscard]] const std::string& GetNextChapterName() const { return m_NextChapterName; }
    [[nodiscard]] MGSGameState GetState() const { return m_State; }

    // Levels outside the machine levels are ignored (and are done).
    void RegisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level);
    void UnregisterLevelManager(IManagerLevelState* manager, MachineLevel::MachineLevel level);
    [[nodiscard]] bool HasLevelManager() const;
    [[nodiscard]] bool IsMachineLevelDone(s32 level) const;
    void BeginSimulation();
    void StopSimulation();

private:
    [[nodiscard]] static s32 FrameClockMs();

    std::string m_ChapterName;
    std::string m_NextChapterName;
    MGSGameState m_State = GAMESTATE_INITIAL;
    s32 m_LoadLastTimeMs = 0;
    s32 m_LoadTimeLeftMs = 0;
    cTime m_Now;
    std::vector<IManagerLevelState*> m_LevelManagers[MachineLevel::MachineLevel_TOTAL];
};

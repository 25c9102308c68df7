// What the script natives ask of the game above the framework: the sound
// engine, the UI screen manager, the colour groups gained and waiting to be
// shown, and the fields of the game module, its launcher and the save manager
// that the intro and online natives read and write. The game installs its
// shell at start-up; until then the neutral shell answers as a local game
// without a profile to load: mode LOCAL, status UNKNOWN, not started, no
// gained groups (the first is -1), no sound engine and no screens (every
// request answers false), and records the sound and UI calls it is asked for.
// Texts handed in live only for the call. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Script
{

namespace MultiplayerMode
{
enum MultiplayerMode : s32
{
    LOCAL = 0,
    ONLINE = 1,
};
} // namespace MultiplayerMode

namespace OnlineGameStatus
{
enum OnlineGameStatus : s32
{
    UNKNOWN = 0,
    CREATING_GAME = 1,
    GAME_CREATED = 2,
    WAITING_FOR_GAME = 3,
    GAME_FOUND = 4,
    JOINED_GAME = 5,
};
} // namespace OnlineGameStatus

class IGameShell
{
public:
    static constexpr u32 kGlobalSoundObject = 22;

    virtual ~IGameShell() = default;

    // Sound: an event on a game object of the sound engine, or on a temporary
    // object at a position; true when the engine took it.
    virtual bool TriggerEvent(const char* event, u32 gameObject) = 0;
    virtual bool TriggerEventUsingTempObject(const char* event, const cVector& position) = 0;

    // UI: whether the start of the screen was requested; a call of a function
    // of a screen's movie with count text arguments.
    virtual bool StartSelectedScreen(s32 screen) = 0;
    virtual void CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                         const char* const* arguments) = 0;

    // Colour groups gained: the queue waiting to be shown (-1: empty).
    [[nodiscard]] virtual bool DoNewTenuriesExist() const = 0;
    [[nodiscard]] virtual s32 GetFirstTenura() const = 0;
    virtual void RemoveFirstTenura() = 0;
    virtual void RemoveAllTenuries() = 0;

    // The save manager's profile game to load (-1 none) and the game module's
    // and launcher's fields.
    [[nodiscard]] virtual s32 GetLoadProfileGame() const = 0;
    [[nodiscard]] virtual MultiplayerMode::MultiplayerMode GetMultiplayerMode() const = 0;
    virtual void SetUiMultiplayerMode(MultiplayerMode::MultiplayerMode mode) = 0;
    virtual void SetUiNumClients(s32 count) = 0;
    [[nodiscard]] virtual bool IsOnlineGameStarted() const = 0;
    [[nodiscard]] virtual OnlineGameStatus::OnlineGameStatus GetOnlineGameStatus() const = 0;
    virtual void SetIsOnlineGame(bool online) = 0;
};

class NeutralGameShell : public IGameShell
{
public:
    static constexpr u32 kRecordLimit = 256;

    bool TriggerEvent(const char* event, u32 gameObject) override;
    bool TriggerEventUsingTempObject(const char* event, const cVector& position) override;
    bool StartSelectedScreen(s32 screen) override;
    void CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                 const char* const* arguments) override;
    [[nodiscard]] bool DoNewTenuriesExist() const override { return false; }
    [[nodiscard]] s32 GetFirstTenura() const override { return -1; }
    void RemoveFirstTenura() override {}
    void RemoveAllTenuries() override {}
    [[nodiscard]] s32 GetLoadProfileGame() const override { return -1; }
    [[nodiscard]] MultiplayerMode::MultiplayerMode GetMultiplayerMode() const override { return m_Mode; }
    void SetUiMultiplayerMode(MultiplayerMode::MultiplayerMode mode) override { m_Mode = mode; }
    void SetUiNumClients(s32 count) override { m_NumClients = count; }
    [[nodiscard]] bool IsOnlineGameStarted() const override { return false; }
    [[nodiscard]] OnlineGameStatus::OnlineGameStatus GetOnlineGameStatus() const override
    {
        return OnlineGameStatus::UNKNOWN;
    }
    void SetIsOnlineGame(bool online) override { m_IsOnlineGame = online; }

    // The sound and UI calls asked for, oldest first (the last kRecordLimit),
    // as "Name(arguments)" lines.
    std::vector<std::string> m_Calls;
    MultiplayerMode::MultiplayerMode m_Mode = MultiplayerMode::LOCAL;
    s32 m_NumClients = 0;
    bool m_IsOnlineGame = false;

private:
    void Record(std::string line);
};

// The installed shell, or a process-wide neutral one.
IGameShell& GetGameShell();
// Installs a shell (null: the neutral one again). It must outlive its use.
void SetGameShell(IGameShell* shell);

} // namespace Script

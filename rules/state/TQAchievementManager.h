// The achievements the rules engine raises for the people at the console.
//
// Each achievement (ids 1-40) is awarded at most once per controller while the
// manager lives; an award waits in a short queue that Update empties (the
// console offers no achievement service to hand it to). Only the controllers
// of local human players take part (AddPlayer); which players those are, and
// their controllers, the game shell answers through iTQAchievementPlayers
// (none: nothing is awarded). Awards live in memory only; Init forgets them.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQAchievementPlayers
{
public:
    // The player's type is human.
    [[nodiscard]] virtual bool IsHumanPlayer(s32 playerId) const = 0;
    // True when there is no simulator, else whether it reports the player as
    // local.
    [[nodiscard]] virtual bool IsLocalPlayer(s32 playerId) const = 0;
    // -1 when the player has none.
    [[nodiscard]] virtual s32 GetControllerIndexFromPlayerIndex(s32 playerId) const = 0;

protected:
    ~iTQAchievementPlayers() = default;
};

class cTQAchievementManager
{
public:
    static constexpr u32 kMaxControllers = 4;
    static constexpr u32 kNumAchievements = 40; // ids 1-40
    static constexpr s32 kQueueEntries = 5;
    // quirk: the queue has five entries and takes four awards between updates.
    static constexpr s32 kQueueAccepts = 4;

    struct sWaitingUnlocks
    {
        s32 gamerIndex = -1; // controller
        u32 achievement = 0;
    };

    // Forgets every award, controller and queued award.
    void Init();
    void Deinit() {}
    // Empties the queue.
    void Update();
    // The controller is used by a local human player (ignored outside 0-3).
    void AddPlayer(s32 controller);
    // Awards the achievement to the player's controller (player 0's when
    // lockedToPassportHolder), unless the player id is outside 0-3, the id
    // outside 1-40, the player not a local human, the controller none or not
    // added, the award already made, or four awards already wait. A fifth
    // award is not recorded, so a later trigger can still make it.
    void TriggerAchievement(s32 playerId, u32 achievement, bool lockedToPassportHolder);

    // The game shell's answers (not owned; null: none).
    void SetPlayers(const iTQAchievementPlayers* players) { m_pPlayers = players; }

    [[nodiscard]] bool IsPlayerInitialised(s32 controller) const;
    [[nodiscard]] bool IsUnlocked(s32 controller, u32 achievement) const;
    [[nodiscard]] s32 GetNumWaitingUnlocks() const { return m_NumWaitingUnlocks; }
    [[nodiscard]] const sWaitingUnlocks& GetWaitingUnlock(s32 i) const { return m_WaitingUnlocks[i]; }

private:
    sWaitingUnlocks m_WaitingUnlocks[kQueueEntries];
    s32 m_NumWaitingUnlocks = 0;
    bool m_bPlayerInitialised[kMaxControllers] = {};
    bool m_bAchievementUnlocked[kMaxControllers][kNumAchievements] = {};
    const iTQAchievementPlayers* m_pPlayers = nullptr;
};

extern cTQAchievementManager gAchievementManager;

} // namespace Tenz

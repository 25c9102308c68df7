// The platform achievements of the people at the console: which controllers
// take part in the game and which achievements are awarded. Without the
// platform's achievement service an award is only kept here (once per player
// and number). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class cTQAchievementManager
{
public:
    static constexpr u32 kMaxPlayers = 4;
    static constexpr u32 kNumAchievements = 64;

    static cTQAchievementManager* GetSingleton()
    {
        static cTQAchievementManager s_Manager;
        return &s_Manager;
    }

    // The controller takes part (ignored outside 0-3).
    void AddPlayer(s32 controller)
    {
        if (controller >= 0 && controller < static_cast<s32>(kMaxPlayers))
            m_bPlaying[controller] = true;
    }
    [[nodiscard]] bool IsPlaying(s32 controller) const
    {
        return controller >= 0 && controller < static_cast<s32>(kMaxPlayers) && m_bPlaying[controller];
    }
    // Awards an achievement to a player once; players above 3 and unknown numbers
    // are ignored.
    void TriggerAchievement(s32 player, u32 achievement, bool /*lockedToPassportHolder*/)
    {
        if (player < 0 || player >= static_cast<s32>(kMaxPlayers) || achievement >= kNumAchievements)
            return;
        m_Awarded[player] |= u64{1} << achievement;
    }
    [[nodiscard]] bool IsAwarded(s32 player, u32 achievement) const
    {
        return player >= 0 && player < static_cast<s32>(kMaxPlayers) && achievement < kNumAchievements &&
               (m_Awarded[player] >> achievement & 1u) != 0;
    }
    void Reset() { *this = cTQAchievementManager(); }

private:
    bool m_bPlaying[kMaxPlayers] = {};
    u64 m_Awarded[kMaxPlayers] = {};
};

} // namespace Tenz

// The go-to-jail animation that carries a token into the jail cell. Without a
// picture it has nothing to play: an animation started for a player is
// finished at the first Update that asks about it. Main thread only.
#pragma once

#include "foundation/core/SceneLog.h"
#include "rules/PresenterJailAnimation.h"

namespace Tenz
{

class GotoJainAnim final : public iTQPresenterJailAnimation
{
public:
    static constexpr u32 kNumPlayers = 4;

    void Start(u32 player) override
    {
        if (player < kNumPlayers)
            m_bRunning[player] = true;
        SceneLog::Write("jail-animation start player %u", static_cast<unsigned>(player));
    }
    // True once the animation started for the player has finished (and for a
    // player with none started).
    bool Update(u32 player) override
    {
        if (player >= kNumPlayers)
            return true;
        if (m_bRunning[player])
            SceneLog::Write("jail-animation end player %u", static_cast<unsigned>(player));
        m_bRunning[player] = false;
        return true;
    }
    void Remove() { *this = GotoJainAnim(); }

private:
    bool m_bRunning[kNumPlayers] = {};
};

} // namespace Tenz

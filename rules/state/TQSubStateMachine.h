// A scripted sub-state machine that a game state or a player's turn state can be
// bound to: the state is not entered until its machine reports done.
//
// The game and the player states only hold the machines they are given; whoever
// binds one keeps it alive for the game. Main thread only.
#pragma once

namespace Tenz
{

class iTQSubStateMachine
{
public:
    virtual ~iTQSubStateMachine() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    [[nodiscard]] virtual bool IsDone() const = 0;
    // Starts the machine again from its beginning.
    virtual void Restart() = 0;
};

} // namespace Tenz

// What pausing the game and clearing the entities ask of the game shell, the
// input layer, the game's audio and the movie player, as an interface the
// entity framework declares: start-up implements it over those services and
// installs it. Until one is installed the neutral host answers as a game with
// none of them: the game-flow state is 0 and stays so, nothing plays, and the
// other calls do nothing. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities
{

class IPauseHost
{
public:
    // The game-flow controller's state (its state ids; 2 is the paused-game state).
    [[nodiscard]] virtual s32 GetState() const = 0;
    virtual void SetState(s32 state) = 0;
    // The game's own pause flag.
    virtual void SetPausedONLYCallFromGameFlowStateController(bool paused) = 0;
    virtual void StopAllRumble() = 0;
    virtual void TriggerTenuraAudioEvent(s32 event, s32 player) = 0;
    // The movie player: whether a movie is started, paused; pause and resume it.
    [[nodiscard]] virtual bool IsMoviePlaying() = 0;
    [[nodiscard]] virtual bool IsMoviePaused() = 0;
    virtual void PauseMovie() = 0;
    virtual void ResumeMovie() = 0;
    // The entity input layer drops every entity registration.
    virtual void UnRegisterAllEntities() = 0;

protected:
    ~IPauseHost() = default;
};

IPauseHost& GetPauseHost();
// Installs a host (null: the neutral one again). The host must outlive its use.
void SetPauseHost(IPauseHost* host);

} // namespace Entities

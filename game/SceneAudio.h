// What the board scene's presenter asks of the game's audio: play a game audio
// event (for a player, -1 the current one) and stop every sound of a sound
// game object. Declared here, implemented by start-up over the game's audio
// events and the sound glue and installed there; until one is installed
// nothing plays. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class ISceneAudio
{
public:
    // The playing id of the event's global cue, 0 when none plays.
    virtual u32 TriggerAudioEvent(s32 event, s32 player) = 0;
    virtual void StopPlayingAll(u32 soundObject) = 0;

protected:
    ~ISceneAudio() = default;
};

ISceneAudio& GetSceneAudio();
// Installs a host (null: the silent one again). The host must outlive its use.
void SetSceneAudio(ISceneAudio* audio);

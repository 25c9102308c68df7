// The game's audio events: a module that turns game events into sound-engine
// events. Created with the game's own services and initialised directly (which
// can be repeated): it clears its event tables. The events come with the
// audio glue. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerTenuraAudio final : public iModule, public BasicSingleton<ManagerTenuraAudio>
{
public:
    ManagerTenuraAudio() : BasicSingleton<ManagerTenuraAudio>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraAudio"; }
    eCallResult Init() override
    {
        m_PlayingCount = 0;
        m_LastEvent = -1;
        return eCALL_SUCCESS;
    }

    // Plays a game audio event; without the audio glue it only counts and
    // remembers it.
    void TriggerTenuraAudioEvent(s32 event)
    {
        ++m_PlayingCount;
        m_LastEvent = event;
    }
    [[nodiscard]] s32 GetLastEvent() const { return m_LastEvent; }
    [[nodiscard]] u32 GetTriggeredCount() const { return m_PlayingCount; }

private:
    u32 m_PlayingCount = 0;
    s32 m_LastEvent = -1;
};

} // namespace Entities

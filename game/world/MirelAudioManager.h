// The sound-engine glue: a module and message handler that starts the sound
// engine and posts its events. Created and initialised with the framework's
// services, then moved to the continuous timeline so that sound runs while the
// game is paused. The sound engine comes with the audio glue: until then Init
// starts nothing and every event is accepted and plays nothing. The singleton
// may be absent; callers check it. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

class MirelAudioManager final : public iModule,
                                public QXS::CEventHandler,
                                public BasicSingleton<MirelAudioManager>
{
public:
    MirelAudioManager() : BasicSingleton<MirelAudioManager>(this) {}

    const char* GetpModuleName() const override { return "MirelAudioManager"; }
    eCallResult Init() override;
    eCallResult SimUpdate(const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    // Posts an event on a sound object; the playing id (0: nothing plays).
    u32 TriggerEvent(const char* event, unsigned long object);
    void StopPlayingAll(unsigned long object);

    bool IsEngineStarted() const { return m_bEngineStarted; }

private:
    bool m_bEngineStarted = false;
};

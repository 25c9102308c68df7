// The game's broadcasts on the framework ticks.
//
// The event manager registers nine "SMDH" broadcasts and turns the running and
// paused pre-ticks and ticks into "PreProcess", "Process" then "UpdateCameras",
// "PausedPreProcess" and "PausedProcess", each with a fresh payload of type
// MESSAGEDATATYPE_NULL that is released right after the send. When every pooled
// payload is held, the broadcast still goes out, carrying a static null
// payload, so that no game step is lost. The other four broadcasts are sent by
// the level-load game state. Created once during service creation, after the
// payload pool; main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/events/MessageDataManager.h"

class EventManager : public QXS::CEventHandler, public BasicSingleton<EventManager>
{
public:
    static QXS::CEventId ms_PreProcess;
    static QXS::CEventId ms_Process;
    static QXS::CEventId ms_PausedPreProcess;
    static QXS::CEventId ms_PausedProcess;
    static QXS::CEventId ms_UpdateCameras;
    static QXS::CEventId ms_DebugRender;
    static QXS::CEventId ms_CloseStream;
    static QXS::CEventId ms_LevelStreamEnd;
    static QXS::CEventId ms_LevelStarting;

    EventManager();
    // Unlinks from the four ticks.
    ~EventManager() override;

    // RegisterEvents, then links to the running and paused pre-ticks and ticks
    // with priority 0x8000 and no format.
    void Initialise();
    // Registers the nine broadcasts in the order of the ids above.
    void RegisterEvents();
    void HandleEvents(QXS::CMsg& msg) override;

    // Sends id with a fresh null payload (or the static one when the pool is
    // exhausted or absent) and releases it after the send.
    static void Broadcast(const QXS::CEventId& id);
    // The payload sent when no pooled block is free.
    static StandardMessageDataHeader* GetStaticNullPayload();
};

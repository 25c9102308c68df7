/*
 * Turns the framework's pre-ticks and ticks into game broadcasts from inside the handler, so the
 * whole chain is synchronous: a tick reaches HandleEvents, which picks the ids, and Broadcast
 * sends each one with a payload. Initialise has to run once the tick messages are registered,
 * because a link to a null message does nothing. The broadcast ids are static, so other code can
 * link to them without an EventManager instance.
 */
#include "foundation/events/EventManager.h"

#include "foundation/events/FrameworkMessages.h"

QXS::CEventId EventManager::ms_PreProcess;
QXS::CEventId EventManager::ms_Process;
QXS::CEventId EventManager::ms_PausedPreProcess;
QXS::CEventId EventManager::ms_PausedProcess;
QXS::CEventId EventManager::ms_UpdateCameras;
QXS::CEventId EventManager::ms_DebugRender;
QXS::CEventId EventManager::ms_CloseStream;
QXS::CEventId EventManager::ms_LevelStreamEnd;
QXS::CEventId EventManager::ms_LevelStarting;

namespace
{
// Middle of the 16-bit range: a handler linked to a tick above 0x8000 runs before the broadcasts
// go out, one linked below it runs after they have returned.
constexpr unsigned short kTickPriority = 0x8000;
MessageBigPad s_StaticNullPayload{};
} // namespace

EventManager::EventManager() : BasicSingleton<EventManager>(this) {}

EventManager::~EventManager()
{
    // UnLinkMsg removes one link per call, which matches the single link Initialise makes to each
    // tick.
    UnLinkMsg(QXS::iMsgRunningPreTick);
    UnLinkMsg(QXS::iMsgRunningTick);
    UnLinkMsg(QXS::iMsgPausedPreTick);
    UnLinkMsg(QXS::iMsgPausedTick);
}

void EventManager::Initialise()
{
    // Registering first means no tick can arrive while the broadcast ids are still null messages,
    // which Send drops.
    RegisterEvents();
    // A null format skips the format comparison, so the link is accepted whatever format the tick
    // was registered with.
    LinkMsg(QXS::iMsgRunningPreTick, nullptr, kTickPriority);
    LinkMsg(QXS::iMsgRunningTick, nullptr, kTickPriority);
    LinkMsg(QXS::iMsgPausedPreTick, nullptr, kTickPriority);
    LinkMsg(QXS::iMsgPausedTick, nullptr, kTickPriority);
}

void EventManager::RegisterEvents()
{
    MessageDataManager::RegisterBroadcast(ms_PreProcess, 0, "PreProcess");
    MessageDataManager::RegisterBroadcast(ms_Process, 0, "Process");
    MessageDataManager::RegisterBroadcast(ms_PausedPreProcess, 0, "PausedPreProcess");
    MessageDataManager::RegisterBroadcast(ms_PausedProcess, 0, "PausedProcess");
    MessageDataManager::RegisterBroadcast(ms_UpdateCameras, 0, "UpdateCameras");
    MessageDataManager::RegisterBroadcast(ms_DebugRender, 0, "DebugRender");
    MessageDataManager::RegisterBroadcast(ms_CloseStream, 0, "CloseStream");
    MessageDataManager::RegisterBroadcast(ms_LevelStreamEnd, 0, "LevelStreamEnd");
    MessageDataManager::RegisterBroadcast(ms_LevelStarting, 0, "LevelStarting");
}

StandardMessageDataHeader* EventManager::GetStaticNullPayload()
{
    return &s_StaticNullPayload;
}

void EventManager::Broadcast(const QXS::CEventId& id)
{
    MessageDataManager* pool = MessageDataManager::GetSingleton();
    StandardMessageDataHeader* payload = pool ? pool->CreateMsg(MESSAGEDATATYPE_NULL) : nullptr;
    if (payload == nullptr)
    {
        // Every pooled block is held: the step still gets its broadcast, with a
        // null payload that no one releases into the pool.
        s_StaticNullPayload.m_Type = MESSAGEDATATYPE_NULL;
        // Both fields are set again on each use, since handlers of an earlier send can have
        // changed them.
        s_StaticNullPayload.m_RefCount = 1;
        MessageDataManager::Send(id, &s_StaticNullPayload);
        return;
    }
    MessageDataManager::Send(id, payload);
    // Drops only the sender's reference: if a handler raised the count to 2, it falls to 1 and the
    // block stays held.
    pool->ReleaseMsg(payload);
}

void EventManager::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgRunningPreTick))
    {
        Broadcast(ms_PreProcess);
    }
    else if (msg.Is(QXS::iMsgRunningTick))
    {
        Broadcast(ms_Process);
        // Sent after every Process handler has returned, so camera handlers see the results of
        // that step.
        Broadcast(ms_UpdateCameras);
    }
    else if (msg.Is(QXS::iMsgPausedPreTick))
    {
        Broadcast(ms_PausedPreProcess);
    }
    else if (msg.Is(QXS::iMsgPausedTick))
    {
        Broadcast(ms_PausedProcess);
    }
}

// Console alarms: handlers called at a time, once or periodically.
//
// On the console an alarm handler runs in interrupt context; here every handler
// runs on one host alarm thread, in time order. Data a handler shares with other
// threads needs a lock or a double buffer. Alarms follow the clock in use: on
// the stepped clock they fire when OSAdvanceClock passes their time.
#pragma once

#include "platform/os/OSTime.h"

struct OSContext; // the interrupted context; always null on the host
struct OSAlarm;
using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);

struct OSAlarm
{
    OSAlarmHandler m_pHandler = nullptr;
    OSTime m_Fire = 0;
    OSTime m_Period = 0; // 0: once
    u32 m_Tag = 0;
    void* m_pUserData = nullptr;
    OSAlarm* m_pNext = nullptr; // pending list, guarded by the alarm lock
    bool m_bPending = false;
};

void OSCreateAlarm(OSAlarm* alarm);
// Calls handler once, ticks from now.
void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler);
// Calls handler at start and then every period ticks.
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
// After it returns the handler is not called again (unless set anew); a handler
// that is running on the alarm thread finishes first, unless it is the caller.
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmUserData(OSAlarm* alarm, void* data);
void* OSGetAlarmUserData(const OSAlarm* alarm);

// The program-wide ids of the framework's own messages.
//
// They start as the null message and become live when their owners register
// them: the main loop's logic (mode and tick messages), its render step (render
// messages, data format "QxCamera*") and the main loop itself (system start and
// stop). The three deletion messages are declared with the handler base in
// EventHandler.h. Ids that nothing registers stay the null message, so links
// and sends through them do nothing.
#pragma once

#include "foundation/events/EventHandler.h"

namespace QXS
{

// Registered by the main loop's logic.
extern CEventId iMsgSetRunningMode;
extern CEventId iMsgSetPausedMode;
extern CEventId iMsgSetFrozenMode;
extern CEventId iMsgRunningPreTick;
extern CEventId iMsgRunningTick; // data "QxUInt32": the frame number
extern CEventId iMsgRunningPostTick;
extern CEventId iMsgPausedPreTick;
extern CEventId iMsgPausedTick; // data "QxUInt32"
extern CEventId iMsgPausedPostTick;
extern CEventId iMsgGSCRunningPreTick;
extern CEventId iMsgGSCRunningTick; // data "QxUInt32"
extern CEventId iMsgGSCRunningPostTick;
extern CEventId iMsgGSCPausedPreTick;
extern CEventId iMsgGSCPausedTick; // data "QxUInt32"
extern CEventId iMsgGSCPausedPostTick;

// Registered by the main loop's render step.
extern CEventId iMsgDoRender; // data "QxCamera*"
extern CEventId iMsgDoRenderDirectorsCamera;
extern CEventId iMsgPreShowRaster;

// Registered by the main loop.
extern CEventId iMsgStartSystem;
extern CEventId iMsgStopSystem;

// Declared with the others but registered by nothing.
extern CEventId iMsg_SetEnableDirectorsCamera;
extern CEventId iMsg_SetDisableDirectorsCamera;
extern CEventId iMsgRequestCurrentCameraMatrix;

// The data formats the framework registers its messages with.
inline constexpr const char* kFormatUInt32 = "QxUInt32";
inline constexpr const char* kFormatCamera = "QxCamera*";
inline constexpr const char* kFormatEventHandler = "CEventHandler*";

} // namespace QXS

/*
 * Defines the framework's shared message ids; the constexpr default constructor makes each one a
 * null message before any dynamic initialisation runs, so static constructors elsewhere can use
 * them in any order.
 */
#include "foundation/events/FrameworkMessages.h"

namespace QXS
{

CEventId iMsgSetRunningMode;
CEventId iMsgSetPausedMode;
CEventId iMsgSetFrozenMode;
CEventId iMsgRunningPreTick;
CEventId iMsgRunningTick;
CEventId iMsgRunningPostTick;
CEventId iMsgPausedPreTick;
CEventId iMsgPausedTick;
CEventId iMsgPausedPostTick;
CEventId iMsgGSCRunningPreTick;
CEventId iMsgGSCRunningTick;
CEventId iMsgGSCRunningPostTick;
CEventId iMsgGSCPausedPreTick;
CEventId iMsgGSCPausedTick;
CEventId iMsgGSCPausedPostTick;
CEventId iMsgDoRender;
CEventId iMsgDoRenderDirectorsCamera;
CEventId iMsgPreShowRaster;
CEventId iMsgStartSystem;
CEventId iMsgStopSystem;
CEventId iMsg_SetEnableDirectorsCamera;
CEventId iMsg_SetDisableDirectorsCamera;
CEventId iMsgRequestCurrentCameraMatrix;

} // namespace QXS

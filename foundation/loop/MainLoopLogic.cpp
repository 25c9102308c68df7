/*
 * Registers the framework's mode and tick messages and sends one pre-tick, tick and post-tick per
 * simulation step. Open has to come before Running, which announces the mode and chooses the three
 * messages; Poll then sends that stored set, so the choice is made once and not at each step.
 */
#include "foundation/loop/MainLoopLogic.h"

#include "foundation/events/FrameworkMessages.h"

namespace QXS::MainLoop::Logic
{
namespace
{
u32 frame_number = 0;
// The three messages hold an invalid id until Running replaces them, so Poll must not be called
// earlier.
CMsg msg_MsgPreTick(ERROR_NOT_A_VALID_MESSAGE_ID);
CMsg msg_MsgTick(ERROR_NOT_A_VALID_MESSAGE_ID);
CMsg msg_MsgPostTick(ERROR_NOT_A_VALID_MESSAGE_ID);
} // namespace

void Open()
{
    CEventHandler::RegisterMsg(iMsgSetRunningMode, "iMsgSetRunningMode");
    CEventHandler::RegisterMsg(iMsgSetPausedMode, "iMsgSetPausedMode");
    CEventHandler::RegisterMsg(iMsgSetFrozenMode, "iMsgSetFrozenMode");
    CEventHandler::RegisterMsg(iMsgRunningPreTick, "iMsgRunningPreTick");
    // The tick messages carry a 32-bit number, matching SetDataU32 in Poll; the others are
    // registered without a data format.
    CEventHandler::RegisterMsg(iMsgRunningTick, "iMsgRunningTick", kFormatUInt32);
    CEventHandler::RegisterMsg(iMsgRunningPostTick, "iMsgRunningPostTick");
    CEventHandler::RegisterMsg(iMsgPausedPreTick, "iMsgPausedPreTick");
    CEventHandler::RegisterMsg(iMsgPausedTick, "iMsgPausedTick", kFormatUInt32);
    CEventHandler::RegisterMsg(iMsgPausedPostTick, "iMsgPausedPostTick");
    CEventHandler::RegisterMsg(iMsgGSCRunningPreTick, "iMsgGSCRunningPreTick");
    CEventHandler::RegisterMsg(iMsgGSCRunningTick, "iMsgGSCRunningTick", kFormatUInt32);
    CEventHandler::RegisterMsg(iMsgGSCRunningPostTick, "iMsgGSCRunningPostTick");
    CEventHandler::RegisterMsg(iMsgGSCPausedPreTick, "iMsgGSCPausedPreTick");
    CEventHandler::RegisterMsg(iMsgGSCPausedTick, "iMsgGSCPausedTick", kFormatUInt32);
    CEventHandler::RegisterMsg(iMsgGSCPausedPostTick, "iMsgGSCPausedPostTick");
}

void Running()
{
    SendMsg(iMsgSetRunningMode);
    msg_MsgPreTick = CMsg(iMsgGSCRunningPreTick);
    msg_MsgTick = CMsg(iMsgGSCRunningTick);
    msg_MsgPostTick = CMsg(iMsgGSCRunningPostTick);
}

void Poll()
{
    SendMsg(msg_MsgPreTick);
    msg_MsgTick.SetDataU32(frame_number);
    // The count grows before the tick is sent, so a handler of the first tick receives 0 while
    // GetFrameNumber already returns 1.
    ++frame_number;
    SendMsg(msg_MsgTick);
    SendMsg(msg_MsgPostTick);
    // Deletion waits until all three messages have gone out, so a handler queued during the tick
    // still exists for the post-tick.
    CEventHandler::DeleteEventHandlers(iMsgDeleteEntity);
}

u32 GetFrameNumber()
{
    return frame_number;
}

const CMsg& GetPreTick()
{
    return msg_MsgPreTick;
}

const CMsg& GetTick()
{
    return msg_MsgTick;
}

const CMsg& GetPostTick()
{
    return msg_MsgPostTick;
}

} // namespace QXS::MainLoop::Logic

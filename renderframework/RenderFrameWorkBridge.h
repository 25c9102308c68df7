// The bridge between the framework's messages and the module passes.
//
// Linked at 0x8000 to iMsgRunningTick, iMsgRunningPostTick, iMsgPausedTick and
// iMsgDoRender (which it registers with the format "QxCamera*"):
//  - running tick: the simulation-update pass on the continuous timeline with
//    the continuous game clock, then on the in-game timeline with the in-game
//    clock (the active timeline ends in-game);
//  - running post-tick: the load-update pass with the active timeline's clock;
//  - paused tick: the continuous simulation-update pass, then the load-update
//    pass with the in-game clock;
//  - render: the render clock goes to the render framework and it updates one
//    frame.
// Main thread only.
#pragma once

#include "foundation/events/EventHandler.h"

namespace QXS
{

class cRenderFrameWorkBridge final : public CEventHandler
{
public:
    static cRenderFrameWorkBridge* GetSingleton();

    // Registers the render message, makes the four links and creates the
    // directors' camera slot (once).
    void Init();
    u16 GetDirectorsCam() const { return mDirectorsCam; }
    void HandleEvents(CMsg& msg) override;
    bool IsOpen() const { return mbOpen; }

private:
    cRenderFrameWorkBridge() = default;
    bool mbOpen = false;
    u16 mDirectorsCam = 0xFFFF;
};

} // namespace QXS

// The main loop: its opening (which creates the services) and its pass, the
// loop's receiver of the clock dispatcher's steps and the render step.
//
// Open runs once from the start-up: the game's stream slots, the clock
// dispatcher (25 simulation steps a second, the render step from the display),
// the message system, the logic and render messages, two render steps for the
// first frames, the render framework's game start-up, then the services. Poll
// is one pass of the dispatcher: at most one simulation step (Logic::Poll) and
// one render step (Render::Poll), or the streaming module's load update.
//
// Render::Poll sets the screen's render region (full screen, narrowed or
// letterboxed by the display and render aspects; multisample surfaces "msaa"
// and "msaaZ" with their resolve material when anti-aliasing is on) and sends
// iMsgDoRender and iMsgPreShowRaster inside one scene frame. A pass allocates
// nothing once the first render step has run. Main thread only.
#pragma once

#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "platform/os/OSTypes.h"

namespace QXS::MainLoop
{

void Open(int width, int height);
// True when a simulation or a render step ran.
bool Poll();
bool AreServicesOpen();

namespace Render
{
void Open();
// Nothing to register: the render step reads no stream chunks.
void RegisterStreamChunkHandlers();
void Poll();
// Render steps so far.
u32 GetFrameCount();
// The multisample textures and their resolve material (invalid before the
// first render step).
long GetMsaaTexture();
long GetMsaaZTexture();
short GetResolveMaterial();
} // namespace Render

} // namespace QXS::MainLoop

// The loop's receiver of the dispatcher's steps. After SetDoRender(true) the
// next five render steps draw nothing and the sixth draws again; after
// SetDoRender(false) nothing is drawn until SetDoRender(true).
class cLoopDispatcher final : public KESTRA::Clocks::Dispatcher::iDispatch
{
public:
    void SimUpdate(const cTime& time) override;
    void RenderUpdate(const cTime& time) override;
    void SetDoRender(bool doRender) override;

    static inline bool sDoRender = true;
    static inline s32 sDoRenderCount = 0;
};

extern cLoopDispatcher gLoopDispatch;

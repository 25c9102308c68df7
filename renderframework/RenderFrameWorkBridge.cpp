/*
 * Turns tick and render messages into module passes and frame updates. Init links the object to
 * its four messages, and HandleEvents then does the work as they arrive. The active timeline is
 * shared state: it is set before each simulation pass, and the value left behind picks the clock
 * for the post-tick load pass and for the game time of the next running tick.
 */
#include "renderframework/RenderFrameWorkBridge.h"

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalOperators.h"
#include "foundation/modules/ModuleManager.h"
#include "renderframework/CameraMan.h"
#include "renderframework/RenderFrameWork.h"

namespace QXS
{

cRenderFrameWorkBridge* cRenderFrameWorkBridge::GetSingleton()
{
    // Made on first use (the framework's game initialisation) and never
    // destroyed: the links live as long as the bus.
    static cRenderFrameWorkBridge* s_pBridge = new ("RFW::GameInit::Bridge") cRenderFrameWorkBridge();
    return s_pBridge;
}

void cRenderFrameWorkBridge::Init()
{
    // A second call would link the messages again and take another camera slot.
    if (mbOpen)
    {
        return;
    }
    mbOpen = true;
    CEventHandler::RegisterMsg(iMsgDoRender, "iMsgDoRender", kFormatCamera);
    LinkMsg(iMsgRunningTick, nullptr, 0x8000);
    LinkMsg(iMsgRunningPostTick, nullptr, 0x8000);
    LinkMsg(iMsgPausedTick, nullptr, 0x8000);
    LinkMsg(iMsgDoRender, kFormatCamera, 0x8000);
    mDirectorsCam = CameraMan::CameraCreate();
}

void cRenderFrameWorkBridge::HandleEvents(CMsg& msg)
{
    using namespace KESTRA::Clocks;
    cModuleManager* modules = cModuleManager::GetMe();
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    if (msg.Is(iMsgRunningTick))
    {
        framework->RenderTimeHandler(m_Clocks[1]);
        // Must be read before the timeline switches below, or the game time would come from the
        // continuous timeline.
        framework->GameTimeHandler(m_GameRenderClock[m_ActiveTimeline]);
        m_ActiveTimeline = eTIMELINE_CONTINUOUS;
        modules->SimUpdate(m_GameClock[eTIMELINE_CONTINUOUS]);
        m_ActiveTimeline = eTIMELINE_INGAME;
        modules->SimUpdate(m_GameClock[eTIMELINE_INGAME]);
    }
    else if (msg.Is(iMsgRunningPostTick))
    {
        modules->LoadUpdate(m_GameClock[m_ActiveTimeline]);
    }
    else if (msg.Is(iMsgPausedTick))
    {
        m_ActiveTimeline = eTIMELINE_CONTINUOUS;
        modules->SimUpdate(m_GameClock[eTIMELINE_CONTINUOUS]);
        m_ActiveTimeline = eTIMELINE_INGAME;
        modules->LoadUpdate(m_GameClock[eTIMELINE_INGAME]);
    }
    else if (msg.Is(iMsgDoRender))
    {
        // Paused ticks hand no clocks over, so the render time is refreshed here too.
        framework->RenderTimeHandler(m_Clocks[1]);
        framework->Update();
    }
}

} // namespace QXS

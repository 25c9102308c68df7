/*
 * Feeds the start screen the system clock and draws its dots, both from Render and only for the
 * full view of world 0; the time passed to Render is ignored.
 */
#include "renderframework/LoadingScreen/StartScreenModule.h"

#include "foundation/core/TimeStamp.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/LoadingScreen/StartScreen.h"
#include "renderframework/RenderScene.h"

cStartScreenModule cStartScreenModule::s_Singleton;

cStartScreenModule* cStartScreenModule::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cStartScreenModule::Init()
{
    mLastTime = cTime();
    return eCALL_SUCCESS;
}

eCallResult cStartScreenModule::Render(sRenderView& view, const cTime&)
{
    if (view.mViewType == RENDERVIEW_FULL && view.mWorldIndex == 0)
    {
        const s64 ms =
            KESTRA::Clocks::Time::GetTimeStamp().ticks / KESTRA::Clocks::TimeStamp::kOneMillisecond;
        cStartScreen* screen = cStartScreen::GetSingleton();
        // Comes before the draw, which reads the count and fade set here.
        screen->Update(cTime::FromMs(static_cast<u32>(ms)));
        // Until the screen is switched off, its dots show in the loop's frames
        // as well.
        screen->Render();
    }
    return eCALL_SUCCESS;
}

#include "renderframework/Vraners/VranerModule.h"

#include "effects/Vraners/Vraner.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "renderframework/Vraners/VranerShower.h"

cVranerModule cVranerModule::s_Singleton;

cVranerModule* cVranerModule::GetSingleton()
{
    return &s_Singleton;
}

void cVranerModule::SetVranerTime(const cTime& time)
{
    cVranerRender_SC::SetTime(time);
    VRANERSHOWER::SetTime(time);
}

const cTime& cVranerModule::GetVranerTime()
{
    return VRANERSHOWER::mTime;
}

eCallResult cVranerModule::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    VRANERS::AppInit(allocator);
    VRANERS::SetpRenderer(&gVranerRender_SC);
    return eCALL_SUCCESS;
}

eCallResult cVranerModule::PostDeInit()
{
    VRANERS::AppDeInit();
    mpAllocator = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cVranerModule::RenderUpdate(sRenderScene&, const cTime& time)
{
    SetVranerTime(time);
    return eCALL_SUCCESS;
}

eCallResult cVranerModule::Render(sRenderView& view, const cTime& time)
{
    if (view.mViewType == RENDERVIEW_FULL)
    {
        cVranerRender_SC::SetTime(time);
        cVranerRender_SC::SetCamera(view.mCam);
        VRANERSHOWER::SetCamera(view.mCam);
        VRANERSHOWER::SetTime(view.mTime);
    }
    return eCALL_SUCCESS;
}

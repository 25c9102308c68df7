#include "renderframework/Vraners/VranerModule.h"

#include "effects/Vraners/Vraner.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "renderframework/Vraners/VranerShower.h"
#include "streaming/PloskAssetManager.h"

cVranerModule cVranerModule::s_Singleton;
cVranerGpbHandler gVranerGpbHandler;
cVranerGbbHandler gVranerGbbHandler;

// quirk: the text forms of both files have handlers the module never
// registers; only the binary blocks load.
bool cVranerGpbHandler::Init(void* data, u32, const cPloskFileIdentifier*)
{
    VRANERS::VranerBinLoad(data);
    return true;
}

bool cVranerGpbHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    VRANERS::VranerBinUnLoad(data);
    return true;
}

bool cVranerGbbHandler::Init(void* data, u32, const cPloskFileIdentifier*)
{
    VRANERS::BindGroupBinLoad(data);
    return true;
}

bool cVranerGbbHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    VRANERS::BindGroupBinUnLoad(data);
    return true;
}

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

eCallResult cVranerModule::Init()
{
    gPloskAssetManager.AssetHandlerAdd(&gVranerGpbHandler, "GPR");
    gPloskAssetManager.AssetHandlerAdd(&gVranerGbbHandler, "GBS");
    return eCALL_SUCCESS;
}

eCallResult cVranerModule::PostDeInit()
{
    gPloskAssetManager.AssetHandlerRemove(&gVranerGpbHandler);
    gPloskAssetManager.AssetHandlerRemove(&gVranerGbbHandler);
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

/*
 * Connects the asset manager, the animated-material system and the render loop. Loaded blocks come
 * in through the two handlers, which pass them to the system and log a refusal. The module starts
 * the system before its handlers are registered and removes them before stopping it. Its render
 * calls keep the clocks and cameras that later draws read.
 */
#include "renderframework/Vraners/VranerModule.h"

#include "effects/Vraners/Vraner.h"
#include "effects/Vraners/VranerImage.h"
#include "platform/os/OS.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "renderframework/Vraners/VranerShower.h"
#include "streaming/PloskAssetManager.h"

cVranerModule cVranerModule::s_Singleton;
cVranerGpbHandler gVranerGpbHandler;
cVranerGbbHandler gVranerGbbHandler;

namespace
{

// One line for an image the system refused.
void Refused(const cPloskFileIdentifier* file)
{
    // The reason is the image system's last one, so read it straight after the failed load.
    const char* why = VranerImage::GetLastRefusal();
    if (file != nullptr && file->mpFileName != nullptr)
    {
        OSReport("vraner: \"%s\" refused: %s\n", file->mpFileName, why);
    }
    else
    {
        OSReport("vraner: \"0x%08X\" refused: %s\n", file != nullptr ? file->mNameHash : 0u, why);
    }
}

} // namespace

// quirk: the text forms of both files have handlers the module never
// registers; only the binary images load.
bool cVranerGpbHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (VRANERS::VranerBinLoad(data, size) == nullptr)
    {
        Refused(file);
    }
    // The answer is true even for a refused block, so only the log line tells of the refusal.
    return true;
}

bool cVranerGpbHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    VRANERS::VranerBinUnLoad(data);
    return true;
}

bool cVranerGbbHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (VRANERS::BindGroupBinLoad(data, size) == nullptr)
    {
        Refused(file);
    }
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
    // There are two clocks: the renderer's is used to read fog positions and texture matrices, the
    // shower's picks the state of the passes.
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
    // The handlers go first, so that no block reaches the system once AppDeInit has stopped it.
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
        // The renderer takes the time passed in, while the shower takes the view's own. Other view
        // types leave the times and cameras as they were.
        cVranerRender_SC::SetTime(time);
        cVranerRender_SC::SetCamera(view.mCam);
        VRANERSHOWER::SetCamera(view.mCam);
        VRANERSHOWER::SetTime(view.mTime);
    }
    return eCALL_SUCCESS;
}

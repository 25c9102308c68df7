#include "effects/TarskModule.h"

#include "foundation/memory/TarskSmallAlloc.h"

cTarskModule cTarskModule::s_Singleton;

eCallResult cTarskModule::Render(sRenderView& view, const cTime&)
{
    mpView = &view;
    return eCALL_SUCCESS;
}

eCallResult cTarskModule::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    return TarskSmallAlloc::Init(allocator, 65536, 4096) ? eCALL_SUCCESS : eCALL_FAILURE;
}

eCallResult cTarskModule::PostDeInit()
{
    // The modules after this one (the render-data bridge among them) give
    // their blocks back in their own post-de-initialisation, after this one's.
    TarskSmallAlloc::DeInitWhenFree();
    return eCALL_SUCCESS;
}

#include "renderframework/ModelInstanceManager.h"

#include "foundation/modules/ModuleManager.h"
#include "renderframework/FogMapRender.h"

cModelInstanceManager cModelInstanceManager::s_Singleton;

cModelInstanceManager* cModelInstanceManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelInstanceManager::Render(sRenderView&, const cTime&)
{
    if (!cModuleManager::GetMe()->CheckDependency(cFogMapRender::GetSingleton()))
    {
        return eCALL_DEFER;
    }
    return eCALL_SUCCESS;
}

#include "renderframework/Models/ModelSkinManager.h"

#include "foundation/modules/ModuleManager.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelInstanceManager.h"

cModelSkinManager cModelSkinManager::s_Singleton;

cModelSkinManager* cModelSkinManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelSkinManager::Render(sRenderView&, const cTime&)
{
    cModuleManager* modules = cModuleManager::GetMe();
    if (!modules->CheckDependency(cFogMapRender::GetSingleton()) ||
        !modules->CheckDependency(cModelInstanceManager::GetSingleton()))
    {
        return eCALL_DEFER;
    }
    return eCALL_SUCCESS;
}

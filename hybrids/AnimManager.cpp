#include "hybrids/AnimManager.h"

#include "streaming/PloskAssetManager.h"

AnimManager AnimManager::s_Singleton;
AnimAssetHandler AnimManager::s_Handler;

AnimManager* AnimManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult AnimManager::Init()
{
    // Once, however often the module is started.
    gPloskAssetManager.AssetHandlerRemove(&s_Handler);
    gPloskAssetManager.AssetHandlerAdd(&s_Handler, "ANIM");
    return eCALL_SUCCESS;
}

eCallResult AnimManager::DeInit()
{
    gPloskAssetManager.AssetHandlerRemove(&s_Handler);
    // Unloads no longer reach the handler: no file it read stays to be found.
    AnimAssetHandler::ForgetFiles();
    return eCALL_SUCCESS;
}

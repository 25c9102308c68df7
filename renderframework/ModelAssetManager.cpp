/*
 * Defines the single cModelAssetManager object and hands out its address.
 */
#include "renderframework/ModelAssetManager.h"

cModelAssetManager cModelAssetManager::s_Singleton;

cModelAssetManager* cModelAssetManager::GetSingleton()
{
    return &s_Singleton;
}

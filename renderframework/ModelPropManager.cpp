#include "renderframework/ModelPropManager.h"

cModelPropManager cModelPropManager::s_Singleton;

cModelPropManager* cModelPropManager::GetSingleton()
{
    return &s_Singleton;
}

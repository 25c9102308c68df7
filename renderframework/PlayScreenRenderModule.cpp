#include "renderframework/PlayScreenRenderModule.h"

PlayScreenRenderModule PlayScreenRenderModule::s_Singleton;

PlayScreenRenderModule* PlayScreenRenderModule::GetSingleton()
{
    return &s_Singleton;
}

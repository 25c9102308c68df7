#include "renderframework/ShadowRender.h"

ShadowRender ShadowRender::s_Singleton;

ShadowRender* ShadowRender::GetSingleton()
{
    return &s_Singleton;
}

#include "renderframework/FogMapRender.h"

cFogMapRender cFogMapRender::s_Singleton;

cFogMapRender* cFogMapRender::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cFogMapRender::Render(sRenderView&, const cTime&)
{
    return eCALL_SUCCESS;
}

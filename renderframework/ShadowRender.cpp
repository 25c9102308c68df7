#include "renderframework/ShadowRender.h"

ShadowRender ShadowRender::s_Singleton;

ShadowRender* ShadowRender::GetSingleton()
{
    return &s_Singleton;
}

void ShadowRender::ResetCallCounts()
{
    for (u32& c : mCalls)
    {
        c = 0;
    }
}

bool ShadowRender::Create(bool, bool)
{
    Count(kCallCreate);
    return false;
}

bool ShadowRender::Next()
{
    Count(kCallNext);
    return false;
}

bool ShadowRender::Destroy()
{
    Count(kCallDestroy);
    return false;
}

bool ShadowRender::SetupShadowPrepass(short&, short&, s32&)
{
    Count(kCallSetupShadowPrepass);
    return false;
}

void ShadowRender::ReleaseShadowPrepass(short&, short&, s32&)
{
    Count(kCallReleaseShadowPrepass);
}

bool ShadowRender::SetPrepassTextureMemory(s32)
{
    Count(kCallSetPrepassTextureMemory);
    return false;
}

void ShadowRender::RenderQShadow(const sRenderView&, const cMatrix&, const cVector&, const cVector&, short,
                                 u32, bool)
{
    Count(kCallRenderQShadow);
}

void ShadowRender::RenderQProjectedShadow(const sRenderView&, const cVector&, const cVector&, const cVector&,
                                          short, u32)
{
    Count(kCallRenderQProjectedShadow);
}

bool ShadowRender::CalcShadowProj(const cMatrix&, const cVector&, const cVector&, const cVector&,
                                  cMatrix& shadow_proj)
{
    Count(kCallCalcShadowProj);
    shadow_proj.BuildIdentity();
    return false;
}

void ShadowRender::RenderStaticShadow(const sRenderView&, const cVector&, cModelRender&, const cMatrix&,
                                      const cBound&, const cVector&, cMatrix& shadowRender)
{
    Count(kCallRenderStaticShadow);
    shadowRender.BuildIdentity();
}

void ShadowRender::RenderProjectedGeometryShadow(const sRenderView&, const cVector&, cModelRender&,
                                                 const cMatrix&, const cBound&, const cVector&, u32)
{
    Count(kCallRenderProjectedGeometryShadow);
}

#include "renderframework/FadeRender.h"

#include "foundation/loop/Clocks.h"

cFadeRender cFadeRender::m_Singleton;

cFadeRender& cFadeRender::operator=(const cFadeRender& other)
{
    mActive = other.mActive;
    mCurrentTime = other.mCurrentTime;
    mDuration = other.mDuration;
    mFadeOut = other.mFadeOut;
    mFade = other.mFade;
    mColour = other.mColour;
    mLastTimeDiff = other.mLastTimeDiff;
    return *this;
}

eCallResult cFadeRender::PreInit(Jx::Allocator::ITaggedAllocator*)
{
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    return eCALL_SUCCESS;
}

void cFadeRender::FadeRequest(const cFadeRequest& request)
{
    mColour = request.colour;
    mDuration = request.duration;
    mFadeOut = request.type == Fade::E_FADE_OUT;
    if (request.restart)
    {
        mCurrentTime = 0.0f;
    }
    else
    {
        mCurrentTime = mFadeOut ? mDuration * mFade : mDuration * (1.0f - mFade);
    }
    mActive = true;
    if (mDuration - mCurrentTime < 0.01f)
    {
        mFade = mFadeOut ? 1.0f : 0.0f;
        mActive = mFadeOut;
        mDuration = 0.0f;
        mCurrentTime = 0.0f;
    }
}

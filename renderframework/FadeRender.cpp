#include "renderframework/FadeRender.h"

cFadeRender cFadeRender::m_Singleton;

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

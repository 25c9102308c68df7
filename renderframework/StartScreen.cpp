#include "renderframework/StartScreen.h"

cStartScreen* cStartScreen::GetMe()
{
    static cStartScreen s_StartScreen;
    return &s_StartScreen;
}

void cStartScreen::AppInit()
{
    mbBuilt = true;
    mStep = 0;
}

void cStartScreen::Next()
{
    if (mbBuilt)
    {
        ++mStep;
    }
}

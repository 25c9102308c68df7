#include "effects/MotionBlurRenderCG.h"

cMotionBlurRenderCG cMotionBlurRenderCG::s_Singleton;

cMotionBlurRenderCG* cMotionBlurRenderCG::GetSingleton()
{
    return &s_Singleton;
}

// Where a fractional frame number falls between two whole data frames.
#pragma once

#include "platform/os/OSTypes.h"

struct ChrCntl_FrameSlerp
{
    s32 m_left = 0;
    s32 m_right = 0;
    f32 m_factor = 0.0f; // the weight of the right frame
    bool m_wrapped = false;

    // Bones: past the last data frame the motion runs on into its first.
    void CalcForRegularBones(f32 frameNum, f32 animFrameCount, s32 dataFrameCount, f32 scale);
    // Root motion never wraps: outside the data it extrapolates from the end
    // pair.
    void CalcForGameMovement(f32 frameNum, s32 dataFrameCount, f32 scale);
};

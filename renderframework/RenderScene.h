// The per-frame arguments of the render calls: the views of one frame.
//
// The render framework builds up to kMaxViews views each render step and hands
// the scene to every module's render update and each view to every module's
// render.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Camera.h"

enum RENDERVIEW_TYPE : s32
{
    RENDERVIEW_NONE = 0,
    RENDERVIEW_FULL = 1,
    RENDERVIEW_PRESENTATIONFULL = 2,
};

struct sRenderView
{
    cMatrix mProjMat;     // the region's projection
    cMatrix mRenderMat;   // world to camera: the camera's view matrix
    cMatrix mCullMat;     // view times the camera's own projection
    cMatrix mCullScisMat; // the scissor culling matrix (as mCullMat)
    cMatrix mCullTileMatrices[4];
    cMatrix mViewProjMat; // view times mProjMat
    cCamera mCam;
    u64* mRenderMatRef = nullptr; // the scene's copy of mRenderMat, valid for its frame
    long mViewID = 0;
    u32 mWorldIndex = 0; // 0 is the main world view
    long mRegionHandle = 0;
    RENDERVIEW_TYPE mViewType = RENDERVIEW_NONE;
    cTime mTime;
};

struct sRenderScene
{
    static constexpr u32 kMaxViews = 8;

    long mRegionHandle = 0;
    RENDERVIEW_TYPE mViewType = RENDERVIEW_NONE;
    u32 mViewCount = 0;
    sRenderView mViews[kMaxViews];
};

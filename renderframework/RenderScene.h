// The per-frame arguments of the render calls: the views of one frame.
//
// The render framework builds up to kMaxViews views each render step and hands
// the scene to every module's render update and each view to every module's
// render.
#pragma once

#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

enum eRenderViewType : s32
{
    RENDERVIEW_FULL = 0,
};

struct sRenderView
{
    cMatrix mProjection;
    cMatrix mRenderMatrix;
    cMatrix mCullMatrix;
    const void* mpCamera; // the camera the view was built from; null for the default view
    s32 mViewId;
    s32 mWorldIndex;
    s32 mRegion; // render region handle
};

struct sRenderScene
{
    static constexpr s32 kMaxViews = 8;

    sRenderView mViews[kMaxViews];
    s32 mViewCount;
    s32 mRegion;
    eRenderViewType mViewType;
};

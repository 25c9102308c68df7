// The material shower: one model primitive of a material slot turned into the
// shader core's submissions, one per pass of the slot's animated material, or
// one with the slot's base material when it has none.
//
// The caller's flags carry 0x2000 (fog wanted), 0x200 (environment
// reflection) and 0x80 (spherical environment map); they are taken out of the
// primitive's flags (bits 0x2282) and decide what the record gets. A slot
// whose base material is the invalid handle draws nothing. Matrices, lights
// and fog projections the parameters name lie in the open frame's stream.
// Main thread only, between Scene::Begin and Scene::End.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Camera.h"
#include "shadercore/Scene.h"

class Fogmap;

class VRANERSHOWER
{
public:
    struct VranerShowerParams
    {
        VranerShowerParams(u32 aModulatedColor, const cMatrix* apModelInstance, const cMatrix* apXYZ16_xform,
                           const cBound* apXYZ16_bounds)
            : mModulatedColor(aModulatedColor), mModelInstance(apModelInstance), mXYZ16_xform(apXYZ16_xform),
              mXYZ16_bounds(apXYZ16_bounds)
        {
        }

        const u64* mLights = nullptr;    // the scene lights, or null
        const u64* mPreLights = nullptr; // pre-lit lights, or null (takes precedence)
        const u64* mMatRef = nullptr;    // the object's render matrix
        const cMatrix* mMatPalRef = nullptr;
        const u8* mbonelist = nullptr;
        const u64* mShadowMapMatRef = nullptr;
        s32 mShadowMapTex = -1;
        u32 mColour = 0;
        u32 mFlatColour = 0;
        u32 mModulatedColor;
        f32 mSkinScale = 1.0f;
        const Fogmap* mFogInfo = nullptr;
        const u64* mFogmapRef = nullptr;
        const cMatrix* mModelInstance; // one matrix, or mNumInstances 64 bytes apart
        u32 mNumInstances = 1;
        const cMatrix* mXYZ16_xform;
        const cBound* mXYZ16_bounds;
    };

    static void Render(u16 slot, const void* primitive, const VranerShowerParams& params, f32 near, f32 far,
                       u32 flags);
    static void RenderFade(u16 slot, const void* primitive, const VranerShowerParams& params, f32 near,
                           f32 far, u32 flags);
    static void RenderFlat(u16 slot, const void* primitive, const VranerShowerParams& params, f32 near,
                           f32 far, u32 flags);

    // Environment data of each instance in the frame's stream; null when the
    // stream refuses it. With the fast reflection off (the configuration),
    // the reflection is the spherical map.
    static const u64* GetEnvReflection(u32 num_instances, const cMatrix* model_instance,
                                       const cBound* xyz16_model_bounds, f32 skin_scale,
                                       bool envmap_camera_relative);
    static const u64* GetEnvSpherical(u32 num_instances, const cMatrix* model_instance,
                                      const cBound* xyz16_model_bounds, f32 skin_scale,
                                      bool envmap_camera_relative);

    static void SetTime(const cTime& time) { mTime = time; }
    static void SetCamera(const cCamera& camera) { mCamera = camera; }

    static cTime mTime;
    static cCamera mCamera;
    static const u32 mCullFlags[4];
};

// The console address of a frame-stream block (0 for null).
u32 FrameAddress(const void* p);

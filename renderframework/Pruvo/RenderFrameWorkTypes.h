// The render framework's records carried by the render-data bridge: the camera
// update (written by the simulation's cameras, read by the camera manager), the
// skin bone set and the blend-shape weight set (written by the animation code,
// read by the skins), with their interpolators and the skin-bones-to-matrix
// converter.
//
// The records are native host structs: they never reach the disc or the
// graphics processor, so they keep the host's byte order (the console's are
// big-endian like all its data). Their offsets are fixed, as writers and
// readers exchange them as raw bytes. Main thread only.
#pragma once

#include <cstddef>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "renderframework/Pruvo/Pruvo.h"

enum eProjectionType : u32
{
    ORTHOGRAPHIC = 0,
    PERSPECTIVE = 1,
};

struct sCameraUpdate
{
    cVector Pos;
    cVector Up;
    cVector Dir;
    cVector Right;
    f32 FovV;
    f32 Near;
    f32 Far;
    f32 FocusDistance;
    f32 FocusRange;
    u32 Index;
    bool CutFlag; // marks a cut; no member of the type, never interpolated
    u8 mPad[3];
    eProjectionType ProjectionType;
};

static_assert(sizeof(sCameraUpdate) == 96);
static_assert(offsetof(sCameraUpdate, Pos) == 0 && offsetof(sCameraUpdate, Up) == 16 &&
              offsetof(sCameraUpdate, Dir) == 32 && offsetof(sCameraUpdate, Right) == 48);
static_assert(offsetof(sCameraUpdate, FovV) == 64 && offsetof(sCameraUpdate, Near) == 68 &&
              offsetof(sCameraUpdate, Far) == 72 && offsetof(sCameraUpdate, FocusDistance) == 76 &&
              offsetof(sCameraUpdate, FocusRange) == 80 && offsetof(sCameraUpdate, Index) == 84 &&
              offsetof(sCameraUpdate, CutFlag) == 88 && offsetof(sCameraUpdate, ProjectionType) == 92);

class cSkinBones
{
public:
    static constexpr u32 kMaxBones = 150;

    // The variable size for count bones: the record cut after the last bone.
    static constexpr u32 GetSize(u32 count) { return 128 + 64 * (count < kMaxBones ? count : kMaxBones); }
    // The bones a variable of the size holds.
    static constexpr u32 GetCapacity(u32 sizeBytes)
    {
        return sizeBytes < 128 ? 0
                               : ((sizeBytes - 128) / 64 < kMaxBones ? (sizeBytes - 128) / 64 : kMaxBones);
    }

    u32 mCount;
    u32 mPad[15];
    cMatrix mOrigin;
    cMatrix mBones[kMaxBones];
};

static_assert(sizeof(cSkinBones) == 9728 && cSkinBones::GetSize(150) == 9728);
static_assert(offsetof(cSkinBones, mOrigin) == 64 && offsetof(cSkinBones, mBones) == 128);

class cSkinBlendShapes
{
public:
    static constexpr u32 kMaxWeights = 128;

    static constexpr u32 GetCapacity(u32 sizeBytes)
    {
        return sizeBytes < 4 ? 0 : ((sizeBytes - 4) / 4 < kMaxWeights ? (sizeBytes - 4) / 4 : kMaxWeights);
    }
    // Every weight 0; the count is left.
    void BuildZero();

    u32 mCount;
    f32 mWeights[kMaxWeights];
};

static_assert(sizeof(cSkinBlendShapes) == 516 && offsetof(cSkinBlendShapes, mWeights) == 4);

// Pos, Up, Dir, Right and the five distances and angles blend linearly; Index
// and ProjectionType come from the older sample; CutFlag is not written.
class cCameraUpdateInterpolator final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

// mCount and mOrigin from the older sample, then that many bones blended
// element by element (held to what the variable's size holds); the bones
// beyond are left as they were.
class cSkinBonesInterpolator final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

class cSkinBlendShapesInterpolator final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

// quirk: delivers the matrix 64 bytes past the addressed point, as the skins'
// data was always read: a cMatrix reader of a whole skin-bones variable gets
// mOrigin, and element k of a bones array bone k - 1 (the origin for k = 0).
class cSkinBonesMatrixConverter final : public iPruvoTypeConverter
{
public:
    bool Convert(const void* src, void* dst, u32 size) const override;
    u32 GetSourceBytes() const override { return 128; }
};

namespace nRenderFrameWorkTypes
{
// Creates "cSkinBones", "cSkinBlendShapes" and "sCameraUpdate" and attaches the
// converter to "cMatrix"; false (none kept) when one cannot be made.
bool Register();
void UnRegister();

extern const sPruvoMember mSkinBonesMembers[];
extern const sPruvoMember mSkinBlendShapesMembers[];
extern const sPruvoMember mCameraUpdateMembers[];
} // namespace nRenderFrameWorkTypes

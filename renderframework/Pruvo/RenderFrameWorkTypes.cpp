/*
 * Interpolates and registers the camera, skin-bone and blend-shape records. The two skin
 * interpolators take the element count from the first sample, hold it to what the variable can
 * store, and blend that many elements; the camera one blends a fixed run of floats and copies the
 * rest. Register creates the types and attaches the matrix converter, and UnRegister reverses it,
 * also serving as the clean-up for a failed or repeated Register.
 */
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

#include <cstdint>
#include <cstring>

#include "renderframework/Pruvo/PruvoDefaultTypes.h"

using PruvoValue::LerpFloats;
using PruvoValue::LoadF;
using PruvoValue::StoreF;

void cSkinBlendShapes::BuildZero()
{
    // Clears all 128 slots whatever mCount says, so raising the count afterwards exposes zeros and
    // not stale weights.
    for (f32& w : mWeights)
        w = 0.0f;
}

void cCameraUpdateInterpolator::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                                     void* apDest, u32 aSizeBytes) const
{
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < sizeof(sCameraUpdate))
        return;
    // The four vectors and the five floats after them: 21 floats.
    LerpFloats(apSrc0, apSrc1, aWeight, apDest, 21);
    // quirk: Index and ProjectionType follow the older sample, and CutFlag is
    // not written, so an interpolated record keeps the false its buffer was
    // made with and a view never sees a cut.
    u8* d = static_cast<u8*>(apDest);
    const u8* a = static_cast<const u8*>(apSrc0);
    // Two separate copies, because CutFlag and its padding lie between the fields at bytes 88 to
    // 91 and must stay untouched.
    std::memcpy(d + offsetof(sCameraUpdate, Index), a + offsetof(sCameraUpdate, Index), 4);
    std::memcpy(d + offsetof(sCameraUpdate, ProjectionType), a + offsetof(sCameraUpdate, ProjectionType), 4);
}

void cSkinBonesInterpolator::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                                  void* apDest, u32 aSizeBytes) const
{
    // Computed ahead of the size check, which is harmless as sizes under 128 give 0. A 1408-byte
    // variable gives (1408 - 128) / 64 = 20 bones, so a stored count of 30 becomes 20.
    const u32 capacity = cSkinBones::GetCapacity(aSizeBytes);
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < 128)
        return;
    const u8* a = static_cast<const u8*>(apSrc0);
    const u8* b = static_cast<const u8*>(apSrc1);
    u8* d = static_cast<u8*>(apDest);
    u32 count;
    // The second sample's count is never consulted, so its buffer must be readable for as many
    // bones as the first one's held count.
    std::memcpy(&count, a, sizeof count);
    if (count > capacity)
        count = capacity; // a count past the variable's size is held to it
    std::memcpy(d, &count, sizeof count);
    // quirk: the origin is the older sample's, not blended; static skins read
    // only the origin.
    std::memcpy(d + offsetof(cSkinBones, mOrigin), a + offsetof(cSkinBones, mOrigin), sizeof(cMatrix));
    const f32 keep = 1.0f - aWeight;
    const u32 floats = count * 16;
    const u8* ba = a + offsetof(cSkinBones, mBones);
    const u8* bb = b + offsetof(cSkinBones, mBones);
    u8* bd = d + offsetof(cSkinBones, mBones);
    // Or-ing the addresses tests all three at once: a low bit set in any of them survives the mask
    // and sends the work to the byte-wise loop at the end.
    if (((reinterpret_cast<uintptr_t>(ba) | reinterpret_cast<uintptr_t>(bb) |
          reinterpret_cast<uintptr_t>(bd)) &
         (alignof(f32) - 1)) == 0)
    {
        // The buffers of a skin variable are cache-aligned: whole floats, two
        // at a time where the processor pairs them.
        const f32* __restrict fa = reinterpret_cast<const f32*>(ba);
        // __restrict promises that the destination bones overlap neither source, so this path does
        // not allow blending in place.
        const f32* __restrict fb = reinterpret_cast<const f32*>(bb);
        f32* __restrict fd = reinterpret_cast<f32*>(bd);
        for (u32 i = 0; i < floats; ++i)
            fd[i] = keep * fa[i] + aWeight * fb[i];
        return;
    }
    // Same formula as the aligned path, so alignment does not change the intended result. The
    // fourth components blend like the others here, unlike in cPruvoType_cMatrix.
    for (u32 i = 0; i < floats; ++i)
        StoreF(bd, i, keep * LoadF(ba, i) + aWeight * LoadF(bb, i));
}

void cSkinBlendShapesInterpolator::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1,
                                        f32 aWeight, void* apDest, u32 aSizeBytes) const
{
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < 4)
        return;
    u32 count;
    std::memcpy(&count, apSrc0, sizeof count);
    const u32 capacity = cSkinBlendShapes::GetCapacity(aSizeBytes);
    // A 20-byte variable holds (20 - 4) / 4 = 4 weights, so a count of 6 is stored as 4. Weights
    // past the count keep what the destination had.
    if (count > capacity)
        count = capacity;
    std::memcpy(apDest, &count, sizeof count);
    LerpFloats(static_cast<const u8*>(apSrc0) + 4, static_cast<const u8*>(apSrc1) + 4, aWeight,
               static_cast<u8*>(apDest) + 4, count);
}

bool cSkinBonesMatrixConverter::Convert(const void* src, void* dst, u32) const
{
    if (src == nullptr || dst == nullptr)
        return false;
    // Reads bytes 64 to 127 of src, hence the 128 from GetSourceBytes. The size argument is
    // ignored, so dst needs room for a whole cMatrix.
    std::memcpy(dst, static_cast<const u8*>(src) + 64, sizeof(cMatrix));
    return true;
}

namespace nRenderFrameWorkTypes
{

// Offsets repeat the record layout by hand and must move with it. mOrigin at 64 has no row; the
// converter is what delivers it.
const sPruvoMember mSkinBonesMembers[] = {
    {"U32", "Count", 0, 1}, {"cMatrix", "Bones", 128, 1}, {nullptr, nullptr, 0, 0}};
const sPruvoMember mSkinBlendShapesMembers[] = {
    {"U32", "Count", 0, 1}, {"FP32", "Weights", 4, 1}, {nullptr, nullptr, 0, 0}};
const sPruvoMember mCameraUpdateMembers[] = {
    {"cVector", "Pos", 0, 1},    {"cVector", "Up", 16, 1},         {"cVector", "Dir", 32, 1},
    {"cVector", "Right", 48, 1}, {"FP32", "FovV", 64, 1},          {"FP32", "Near", 68, 1},
    {"FP32", "Far", 72, 1},      {"FP32", "FocusDistance", 76, 1}, {"FP32", "FocusRange", 80, 1},
    {"U32", "Index", 84, 1},     {"U32", "ProjectionType", 92, 1}, {nullptr, nullptr, 0, 0}};

namespace
{

const cSkinBonesInterpolator s_SkinBones;
const cSkinBlendShapesInterpolator s_SkinBlendShapes;
const cCameraUpdateInterpolator s_CameraUpdate;
cSkinBonesMatrixConverter s_SkinBonesMatrix;
cPruvoType* s_pTypes[3] = {};
// Remembers whether the attach succeeded, so that UnRegister detaches only a converter that is in
// place.
bool s_ConverterAttached = false;

} // namespace

bool Register()
{
    UnRegister();
    s_pTypes[0] =
        PRUVO::TypeCreate("cSkinBones", mSkinBonesMembers, sizeof(cSkinBones), &s_SkinBones, nullptr);
    // The registered sizes are those of the full records; the interpolators go by the aSizeBytes
    // they are handed, which may be smaller.
    s_pTypes[1] = PRUVO::TypeCreate("cSkinBlendShapes", mSkinBlendShapesMembers, sizeof(cSkinBlendShapes),
                                    &s_SkinBlendShapes, nullptr);
    s_pTypes[2] = PRUVO::TypeCreate("sCameraUpdate", mCameraUpdateMembers, sizeof(sCameraUpdate),
                                    &s_CameraUpdate, nullptr);
    // Names a type made by cPruvoDefaultTypes::Init, which cPruvoModule::PreInit runs before
    // Register.
    s_ConverterAttached = PRUVO::TypeConverterAttach("cSkinBones", "cMatrix", &s_SkinBonesMatrix);
    if (s_pTypes[0] == nullptr || s_pTypes[1] == nullptr || s_pTypes[2] == nullptr || !s_ConverterAttached)
    {
        UnRegister();
        return false;
    }
    return true;
}

void UnRegister()
{
    // The converter goes first, while the cSkinBones type it was attached to is still registered.
    if (s_ConverterAttached)
        PRUVO::TypeConverterDetach(&s_SkinBonesMatrix);
    s_ConverterAttached = false;
    for (cPruvoType*& type : s_pTypes)
    {
        PRUVO::TypeUnRegister(type);
        type = nullptr;
    }
}

} // namespace nRenderFrameWorkTypes

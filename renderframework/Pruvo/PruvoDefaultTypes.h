// The render-data bridge's types known from start-up: S8, U8, S16, U16, S32,
// U32, FP32, cMatrix, cQuat and cVector, in that order, each with its
// interpolator (the scalars also with a dumper of one value as text).
//
// Integer types blend by a + trunc(w x (b - a)), the difference taken as a
// signed 32-bit number, stored wrapping in the type's width. FP32 and cVector
// values are arrays as long as the variable; cQuat blends spherically; a
// cMatrix blends element by element, not re-orthonormalised, its axes' fourth
// components set to 0 and the translation's to 1. An interpolator handed fewer
// bytes than one value writes nothing. Values are read and written byte-wise,
// so no alignment is asked of the buffers. Main thread only.
#pragma once

#include <cstring>

#include "foundation/memory/Allocator.h"
#include "renderframework/Pruvo/Pruvo.h"

extern const sPruvoMember gPruvoMembers_cMatrix[];
extern const sPruvoMember gPruvoMembers_cQuat[];
extern const sPruvoMember gPruvoMembers_cVector[];

template <class T> class cPruvoTypeInteger final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

using cPruvoType_S8 = cPruvoTypeInteger<s8>;
using cPruvoType_U8 = cPruvoTypeInteger<u8>;
using cPruvoType_S16 = cPruvoTypeInteger<s16>;
using cPruvoType_U16 = cPruvoTypeInteger<u16>;
using cPruvoType_S32 = cPruvoTypeInteger<s32>;
using cPruvoType_U32 = cPruvoTypeInteger<u32>;

// aSizeBytes / 4 floats, each a + w x (b - a).
class cPruvoType_FP32 final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

// aSizeBytes / 16 vectors, all four components.
class cPruvoType_cVector final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

class cPruvoType_cQuat final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

class cPruvoType_cMatrix final : public iPruvoInterpolator
{
public:
    void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight, void* apDest,
              u32 aSizeBytes) const override;
};

// One value as "%d" (the integer types, widened with their sign) or "%f".
template <class T> class cPruvoTypeDumper final : public iPruvoTypeDumper
{
public:
    void Dump(const cPruvoType* type, const void* data, iPruvoDumper* dumper) const override;
};

using cPruvoTypeDumper_S8 = cPruvoTypeDumper<s8>;
using cPruvoTypeDumper_U8 = cPruvoTypeDumper<u8>;
using cPruvoTypeDumper_S16 = cPruvoTypeDumper<s16>;
using cPruvoTypeDumper_U16 = cPruvoTypeDumper<u16>;
using cPruvoTypeDumper_S32 = cPruvoTypeDumper<s32>;
using cPruvoTypeDumper_U32 = cPruvoTypeDumper<u32>;
using cPruvoTypeDumper_FP32 = cPruvoTypeDumper<f32>;

class cPruvoDefaultTypes
{
public:
    static constexpr u32 kTableSize = 12;
    static constexpr u32 kTypeCount = 10;

    // Creates the ten types; false (and none kept) when one cannot be made.
    static bool Init(Jx::Allocator::ITaggedAllocator* allocator);
    // Releases every entry of the table.
    static void DeInit();
    static cPruvoType* Get(u32 index) { return index < kTableSize ? mpTypes[index] : nullptr; }

private:
    static inline cPruvoType* mpTypes[kTableSize] = {};
};

// Float access to values that may sit at any byte offset of a buffer.
namespace PruvoValue
{
inline f32 LoadF(const void* p, u32 index)
{
    f32 v;
    std::memcpy(&v, static_cast<const u8*>(p) + 4 * index, sizeof v);
    return v;
}
inline void StoreF(void* p, u32 index, f32 v)
{
    std::memcpy(static_cast<u8*>(p) + 4 * index, &v, sizeof v);
}
// count floats of dest = a + w x (b - a).
inline void LerpFloats(const void* a, const void* b, f32 w, void* dest, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        const f32 fa = LoadF(a, i);
        StoreF(dest, i, fa + w * (LoadF(b, i) - fa));
    }
}
} // namespace PruvoValue

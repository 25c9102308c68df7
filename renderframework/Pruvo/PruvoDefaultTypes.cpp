/*
 * Blends, dumps and registers the bridge's built-in value types. The Lerp methods work on raw
 * bytes: they read values out of both sources, mix them by weight and write the result to the
 * destination. A static table ties type names to sizes, member lists, interpolators and dumpers;
 * Init hands its rows to PRUVO::TypeCreate and keeps the returned pointers in mpTypes. DeInit
 * gives those pointers back, at shutdown and also when Init has to undo a partial start.
 */
#include "renderframework/Pruvo/PruvoDefaultTypes.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "foundation/core/FloatToInt.h"
#include "foundation/math/Quat.h"

// TypeCreate gets this list without a length, so the null row marks its end. The offsets step by
// 16, the size of a cVector, and fill the 64 bytes given for cMatrix in s_Defaults.
const sPruvoMember gPruvoMembers_cMatrix[] = {{"cVector", "AxisX", 0, 1},
                                              {"cVector", "AxisY", 16, 1},
                                              {"cVector", "AxisZ", 32, 1},
                                              {"cVector", "AxisW", 48, 1},
                                              {nullptr, nullptr, 0, 0}};
const sPruvoMember gPruvoMembers_cQuat[] = {{"FP32", "X", 0, 1},
                                            {"FP32", "Y", 4, 1},
                                            {"FP32", "Z", 8, 1},
                                            {"FP32", "W", 12, 1},
                                            {nullptr, nullptr, 0, 0}};
const sPruvoMember gPruvoMembers_cVector[] = {{"FP32", "X", 0, 1},
                                              {"FP32", "Y", 4, 1},
                                              {"FP32", "Z", 8, 1},
                                              {"FP32", "W", 12, 1},
                                              {nullptr, nullptr, 0, 0}};

using PruvoValue::LerpFloats;
using PruvoValue::LoadF;
using PruvoValue::StoreF;

template <class T>
void cPruvoTypeInteger<T>::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                                void* apDest, u32 aSizeBytes) const
{
    // Only one value is blended, however large aSizeBytes is; integer arrays are not walked as
    // FP32 ones are.
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < sizeof(T))
        return;
    T a, b;
    std::memcpy(&a, apSrc0, sizeof a);
    std::memcpy(&b, apSrc1, sizeof b);
    // The difference as a signed 32-bit number (U32 and S32 wrap into it).
    using Wide = std::conditional_t<std::is_signed_v<T>, s32, u32>;
    // Subtracting as u32 avoids signed overflow, and the cast back gives the short way round: for
    // U32, a = 4294967295 and b = 1 give d = 2. For U8, a = 200 and b = 100 give d = -100, so
    // weight 0.25 steps by -25 and stores 175.
    const s32 d =
        static_cast<s32>(static_cast<u32>(static_cast<Wide>(b)) - static_cast<u32>(static_cast<Wide>(a)));
    // An f32 holds whole numbers exactly only up to 16777216, so larger differences are rounded
    // before the weight applies.
    const s32 step = FloatToS32(aWeight * static_cast<f32>(d));
    const T r = static_cast<T>(static_cast<u32>(static_cast<Wide>(a)) + static_cast<u32>(step));
    std::memcpy(apDest, &r, sizeof r);
}

// The template bodies live in this source file, so other files can link only against the
// instantiations listed here; a new integer type needs its own line.
template class cPruvoTypeInteger<s8>;
template class cPruvoTypeInteger<u8>;
template class cPruvoTypeInteger<s16>;
template class cPruvoTypeInteger<u16>;
template class cPruvoTypeInteger<s32>;
template class cPruvoTypeInteger<u32>;

void cPruvoType_FP32::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                           void* apDest, u32 aSizeBytes) const
{
    if (apSrc0 != nullptr && apSrc1 != nullptr && apDest != nullptr)
        LerpFloats(apSrc0, apSrc1, aWeight, apDest, aSizeBytes / 4);
}

void cPruvoType_cVector::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                              void* apDest, u32 aSizeBytes) const
{
    // Dividing before multiplying drops a partial vector: 40 bytes give 2 vectors, so 8 floats,
    // and the last 8 bytes stay unwritten.
    if (apSrc0 != nullptr && apSrc1 != nullptr && apDest != nullptr)
        LerpFloats(apSrc0, apSrc1, aWeight, apDest, aSizeBytes / 16 * 4);
}

void cPruvoType_cQuat::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                            void* apDest, u32 aSizeBytes) const
{
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < sizeof(cQuat))
        return;
    // Working on local copies keeps Slerp off the possibly unaligned buffers, and lets apDest be
    // the same buffer as a source.
    cQuat a, b, r;
    std::memcpy(&a, apSrc0, sizeof a);
    std::memcpy(&b, apSrc1, sizeof b);
    r.Slerp(a, b, aWeight);
    std::memcpy(apDest, &r, sizeof r);
}

void cPruvoType_cMatrix::Lerp(const cPruvoType*, const void* apSrc0, const void* apSrc1, f32 aWeight,
                              void* apDest, u32 aSizeBytes) const
{
    if (apSrc0 == nullptr || apSrc1 == nullptr || apDest == nullptr || aSizeBytes < 64)
        return;
    // Weighting both sides makes finite inputs come out as exactly the second matrix at weight 1,
    // where a + w x (b - a) can miss it by rounding.
    const f32 keep = 1.0f - aWeight;
    for (u32 i = 0; i < 16; ++i)
        StoreF(apDest, i, keep * LoadF(apSrc0, i) + aWeight * LoadF(apSrc1, i));
    // These must follow the loop, which has just written blended values into the same four slots.
    StoreF(apDest, 3, 0.0f);
    StoreF(apDest, 7, 0.0f);
    StoreF(apDest, 11, 0.0f);
    StoreF(apDest, 15, 1.0f);
}

template <class T>
void cPruvoTypeDumper<T>::Dump(const cPruvoType*, const void* data, iPruvoDumper* dumper) const
{
    if (data == nullptr || dumper == nullptr)
        return;
    T v;
    std::memcpy(&v, data, sizeof v);
    // Room enough for the longest finite f32: a sign, 39 digits, the point and 6 decimals make 47
    // characters.
    char text[64];
    if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    dumper->Dump(text);
}

template class cPruvoTypeDumper<s8>;
template class cPruvoTypeDumper<u8>;
template class cPruvoTypeDumper<s16>;
template class cPruvoTypeDumper<u16>;
template class cPruvoTypeDumper<s32>;
template class cPruvoTypeDumper<u32>;
template class cPruvoTypeDumper<f32>;

namespace
{

const cPruvoType_S8 s_S8;
const cPruvoType_U8 s_U8;
const cPruvoType_S16 s_S16;
const cPruvoType_U16 s_U16;
const cPruvoType_S32 s_S32;
const cPruvoType_U32 s_U32;
const cPruvoType_FP32 s_FP32;
const cPruvoType_cMatrix s_cMatrix;
const cPruvoType_cQuat s_cQuat;
const cPruvoType_cVector s_cVector;
const cPruvoTypeDumper_S8 s_DumpS8;
const cPruvoTypeDumper_U8 s_DumpU8;
const cPruvoTypeDumper_S16 s_DumpS16;
const cPruvoTypeDumper_U16 s_DumpU16;
const cPruvoTypeDumper_S32 s_DumpS32;
const cPruvoTypeDumper_U32 s_DumpU32;
const cPruvoTypeDumper_FP32 s_DumpFP32;

// One row of the start-up table. Its pointers lead to objects of static storage, so they stay
// valid while registered types use them; a null mpMembers marks a scalar, a null mpDumper a type
// without text output.
struct sDefaultType
{
    const char* mpName;
    u32 mSize;
    const sPruvoMember* mpMembers;
    const iPruvoInterpolator* mpInterpolator;
    const iPruvoTypeDumper* mpDumper;
};

// Row order fixes the index that Get answers to. kTypeCount must match the number of rows: a
// surplus row does not compile, while a missing one leaves a zeroed row that Init would still pass
// on.
const sDefaultType s_Defaults[cPruvoDefaultTypes::kTypeCount] = {
    {"S8", 1, nullptr, &s_S8, &s_DumpS8},
    {"U8", 1, nullptr, &s_U8, &s_DumpU8},
    {"S16", 2, nullptr, &s_S16, &s_DumpS16},
    {"U16", 2, nullptr, &s_U16, &s_DumpU16},
    {"S32", 4, nullptr, &s_S32, &s_DumpS32},
    {"U32", 4, nullptr, &s_U32, &s_DumpU32},
    {"FP32", 4, nullptr, &s_FP32, &s_DumpFP32},
    {"cMatrix", 64, gPruvoMembers_cMatrix, &s_cMatrix, nullptr},
    {"cQuat", 16, gPruvoMembers_cQuat, &s_cQuat, nullptr},
    {"cVector", 16, gPruvoMembers_cVector, &s_cVector, nullptr},
};

} // namespace

bool cPruvoDefaultTypes::Init(Jx::Allocator::ITaggedAllocator*)
{
    // Releases what an earlier Init made, since the loop below overwrites the pointers.
    DeInit();
    for (u32 i = 0; i < kTypeCount; ++i)
    {
        const sDefaultType& t = s_Defaults[i];
        mpTypes[i] = PRUVO::TypeCreate(t.mpName, t.mpMembers, t.mSize, t.mpInterpolator, t.mpDumper);
        if (mpTypes[i] == nullptr)
        {
            DeInit();
            return false;
        }
    }
    return true;
}

void cPruvoDefaultTypes::DeInit()
{
    // Walks all twelve slots, though Init fills ten, so TypeUnRegister is also called with null.
    // Clearing each slot keeps a repeated call from releasing a type twice.
    for (cPruvoType*& type : mpTypes)
    {
        PRUVO::TypeUnRegister(type);
        type = nullptr;
    }
}

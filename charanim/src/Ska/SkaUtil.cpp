/*
 * Holds the reading steps both SKA generations share: mask lookups, angle and translation reads,
 * and the placing of translation and scale readers on a frame. A class's index is -1 until
 * SKAUtil_PlaceOffsets sets it to 0, and a negative index is refused, so a bone that names an
 * absent class fails. SKAUtil_ExpandTrans moves data reader, base reader and index together; they
 * have to stay in step.
 */
#include "charanim/src/Ska/SkaUtil.h"

#include "foundation/math/FloatArrayMath.h"

namespace
{

s32 MaskCode(std::span<const u8> mask, s32 k, s32 bits)
{
    const s32 perWord = 32 / bits;
    u32 word = 0;
    if (k < 0 || !Bytes::be32(mask, std::size_t(k / perWord) * 4, word))
    {
        return -1;
    }
    // The first code sits in the lowest bits of its word. With 4-bit codes, entry 9 is in the
    // second word, shifted down by 4.
    return s32((word >> (bits * (k % perWord))) & ((1u << bits) - 1));
}

} // namespace

s32 SKAUtil_GetRotAxisMask(std::span<const u8> mask, s32 k)
{
    return MaskCode(mask, k, 4);
}

s32 SKAUtil_GetAxisMask(std::span<const u8> mask, s32 k)
{
    return MaskCode(mask, k, 2);
}

void SKAUtil_EulerToQuat(f32 c0, f32 c1, f32 c2, f32 out[4])
{
    const f32 k = Jx::KZV::kSkaAngleUnit;
    // The stored components are reordered as 1, 2, 0 and negated.
    Quat_BuildFromEulerAnglesPYR(-k * c1, -k * c2, -k * c0, out);
}

bool SKAUtil_ReadAngles(Bytes::ByteReader& reader, f32 out[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = f32(reader.be16());
    }
    return reader.ok();
}

bool SKAUtil_ReadFloat3(Bytes::ByteReader& reader, f32 out[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = reader.befloat();
    }
    return reader.ok();
}

bool SKAUtil_ExpandOffset(Bytes::ByteReader& data, Bytes::ByteReader& base, s32 code, bool sixteenBit,
                          f32* out)
{
    f32 value[3];
    if (!SKAUtil_ReadFloat3(base, value))
    {
        return false;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Code 0 stores an offset for all three axes; code 2, for example, stores one value, for
        // axis 1. Offsets are unsigned, so they only add to the base.
        if (code == 0 || code == axis + 1)
        {
            const u32 stored = sixteenBit ? data.be16() : data.u8v();
            value[axis] += f32(stored) * Jx::KZV::kSkaOffsetUnit;
        }
    }
    if (!data.ok())
    {
        return false;
    }
    if (out)
    {
        out[0] = value[0];
        out[1] = value[1];
        out[2] = value[2];
    }
    return true;
}

bool SKAUtil_CopyTrans(Bytes::ByteReader& reader, s32& index, f32* out)
{
    f32 value[3];
    if (index < 0 || !SKAUtil_ReadFloat3(reader, value))
    {
        return false;
    }
    ++index;
    out[0] = value[0];
    out[1] = value[1];
    out[2] = value[2];
    return true;
}

bool SKAUtil_ExpandTrans(Bytes::ByteReader& data, Bytes::ByteReader& base, std::span<const u8> mask,
                         s32& index, bool sixteenBit, f32* out)
{
    const s32 code = SKAUtil_GetAxisMask(mask, index);
    if (code < 0 || !SKAUtil_ExpandOffset(data, base, code, sixteenBit, out))
    {
        return false;
    }
    ++index;
    return true;
}

Bytes::ByteReader SKAUtil_ReaderAt(std::span<const u8> section, s64 offset)
{
    Bytes::ByteReader reader(section);
    // A frame start outside the section gives a failed reader, which shows only when a bone reads
    // from it.
    if (offset < 0 || !reader.seek(std::size_t(offset)))
    {
        return Bytes::ByteReader::Failed();
    }
    return reader;
}

void SKAUtil_PlaceOffsets(const SKA_OffsetSections& a, int frame, SKA_OffsetCursor& c)
{
    if (a.iNum8BitTBones >= 1)
    {
        c.p8BitTrans = SKAUtil_ReaderAt(a.p8BitTFrames, s64(frame) * a.i8BitTransFramePitch);
        c.p8BitBaseTrans = Bytes::ByteReader(a.p8BitBaseTFrames);
        c.p8BitTransMask = a.bone8BitTranslationMask;
        c.i8BitTransIndex = 0;
    }
    if (a.iNum16BitTBones >= 1)
    {
        c.p16BitTrans = SKAUtil_ReaderAt(a.p16BitTFrames, 2 * s64(frame) * a.i16BitTransFramePitch);
        c.p16BitBaseTrans = Bytes::ByteReader(a.p16BitBaseTFrames);
        c.p16BitTransMask = a.bone16BitTranslationMask;
        c.i16BitTransIndex = 0;
    }
    if (a.iNumFloatTBones >= 1)
    {
        // Floats have no stored pitch: at 12 bytes per bone, frame 2 with 5 bones starts at byte
        // 120.
        c.pFloatTrans = SKAUtil_ReaderAt(a.pFloatTFrames, 12 * s64(frame) * a.iNumFloatTBones);
        c.iFloatTransIndex = 0;
    }
    // This is placed without a count check, since a bone with no translation flag falls back to
    // it.
    c.pStaticTrans = Bytes::ByteReader(a.pStaticTFrames);
    c.iStaticTransIndex = 0;
    if (a.iNum16BitSBones >= 1)
    {
        c.p16BitScale = SKAUtil_ReaderAt(a.p16BitSFrames, 2 * s64(frame) * a.i16BitScaleFramePitch);
        c.p16BitBaseScale = Bytes::ByteReader(a.p16BitBaseSFrames);
        c.p16BitScaleMask = a.bone16BitScaleMask;
        c.i16BitScaleIndex = 0;
    }
}

s32 SKAUtil_AngleComponent(s32 code)
{
    // Codes 2 and 3 select components 2 and 1, unlike the axis codes of SKAUtil_ExpandOffset.
    // Other codes, 0 included, give -1, which callers take as all three.
    return code == 1 ? 0 : code == 3 ? 1 : code == 2 ? 2 : -1;
}

/*
 * Decodes or skips channel curves one after another from a shared cursor, each introduced by a
 * two-byte header with its type and count. Decode handles sequences by recursion and hands the
 * scalar kinds to DecodeScalar. Skip and SkipScalar mirror them and must consume exactly the same
 * bytes, or the next channel would start at the wrong place. The public functions string such
 * calls together for bones and blend shapes. Errors travel in the cursor: once it has failed,
 * later reads fail too, so a run of channels can be checked once at its end.
 */
#include "charanim/src/Tricky/Tricky.h"

#include "foundation/core/FloatToInt.h"

namespace Jx::KZV::Tricky
{

f32 _get3Float(Bytes::ByteReader& cursor)
{
    // Separate statements fix the read order, which the operands of one expression would not.
    // Bytes 00 80 3F give 0x3F800000, which is 1.0; the lowest mantissa byte is always zero.
    const u32 b0 = cursor.u8v();
    const u32 b1 = cursor.u8v();
    const u32 b2 = cursor.u8v();
    return Bytes::BitsToFloat((b2 << 24) | (b1 << 16) | (b0 << 8));
}

f32 _getFloat(Bytes::ByteReader& cursor)
{
    return cursor.lefloat();
}

u16 _getShort(Bytes::ByteReader& cursor)
{
    return cursor.le16();
}

TablePosition TableAt(f32 f, s32 n)
{
    const s32 i = FloatToS32(f);
    if (i < 0 || n <= 0)
    {
        return {0, 0.0f};
    }
    // The last sample has no successor, so its fraction is 0 and ReadTable does not read a second
    // one: with n = 10, f = 3.25 gives {3, 0.25} and f = 9.5 gives {9, 0}.
    if (i >= n - 1)
    {
        return {n - 1, 0.0f};
    }
    return {i, f - f32(i)};
}

} // namespace Jx::KZV::Tricky

namespace Jx::KZV::Tricky
{

f32 DecodeScalar(Bytes::ByteReader& cursor, u32 type, s32 n, f32 f)
{
    f32 value = 0.0f;
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        value = _get3Float(cursor);
        // Horner's scheme, highest power first: for type 2, coefficients 1, 2, 3 at f = 2 give (1
        // * 2 + 2) * 2 + 3 = 11.
        for (u32 k = 0; k < type; ++k)
        {
            value = value * f + _get3Float(cursor);
        }
        break;
    case 4:
        ReadTable<1>(cursor, f, n, 4, TableBlend::Difference, &value,
                     [](Bytes::ByteReader& r, f32* v) { v[0] = _getFloat(r); });
        break;
    case 6:
    case 7:
    {
        const f32 base = _get3Float(cursor);
        const f32 scale = _get3Float(cursor);
        const bool sixteenBit = type == 7;
        ReadTable<1>(cursor, f, n, sixteenBit ? 2 : 1, TableBlend::Weighted, &value,
                     [&](Bytes::ByteReader& r, f32* v)
                     { v[0] = base + f32(sixteenBit ? _getShort(r) : r.u8v()) * scale; });
        break;
    }
    case 8:
    case 9:
        // The payload is stepped over and the value stays 0.
        cursor.skip(type == 8 ? 2 : 1);
        break;
    case 13:
        value = 1.0f;
        break;
    default:
        break;
    }
    return cursor.ok() ? value : 0.0f;
}

bool SkipScalar(Bytes::ByteReader& cursor, u32 type, std::size_t n)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        // There are type + 1 coefficients of three bytes, so a cubic takes 12.
        return cursor.skip(3 * (type + 1));
    case 4:
        return cursor.skip(4 * n);
    case 6:
        // The six bytes are the base and the scale, three each, ahead of the samples.
        return cursor.skip(6 + n);
    case 7:
        return cursor.skip(6 + 2 * n);
    case 8:
        return cursor.skip(2);
    case 9:
        return cursor.skip(1);
    default:
        return cursor.ok();
    }
}

bool FailCursor(Bytes::ByteReader& cursor)
{
    cursor.seek(cursor.size() + 1);
    return false;
}

} // namespace Jx::KZV::Tricky

namespace
{

using namespace Jx::KZV::Tricky;

tCTHeader ReadHeader(Bytes::ByteReader& cursor)
{
    tCTHeader h;
    h.b0 = cursor.u8v();
    h.b1 = cursor.u8v();
    return h;
}

tCTHeader PeekHeader(const Bytes::ByteReader& cursor)
{
    // The sub-reader leaves the cursor in place, because Decode or Skip reads the same header
    // again.
    Bytes::ByteReader peek = cursor.sub(cursor.tell(), cursor.remaining() < 2 ? cursor.remaining() : 2);
    return ReadHeader(peek);
}

bool Skip(Bytes::ByteReader& cursor, int depth);

f32 Decode(Bytes::ByteReader& cursor, f32 f, int depth)
{
    const tCTHeader h = ReadHeader(cursor);
    const s32 n = s32(h.GetNum());
    if (!cursor.ok())
    {
        return 0.0f;
    }
    if (h.GetType() != 5)
    {
        if (IsScalarKind(h.GetType()))
        {
            return DecodeScalar(cursor, h.GetType(), n, f);
        }
        FailCursor(cursor);
        return 0.0f;
    }
    // The data controls the recursion, so this limit bounds the stack it can use.
    if (depth >= kMaxNesting)
    {
        FailCursor(cursor);
        return 0.0f;
    }
    for (s32 k = 0; k < n; ++k)
    {
        // Neighbouring channels share their boundary frame, so a table of 5 samples spans 4
        // frames. With counts 5 and 4, f = 6 passes the first channel and reads the second at 2.
        const f32 span = f32(PeekHeader(cursor).GetNum()) - 1.0f;
        if (f <= span)
        {
            const f32 value = Decode(cursor, f, depth + 1);
            // The rest of the sequence is passed over so that the cursor ends where the next
            // channel begins.
            for (s32 rest = k + 1; rest < n && cursor.ok(); ++rest)
            {
                Skip(cursor, depth + 1);
            }
            return cursor.ok() ? value : 0.0f;
        }
        if (!Skip(cursor, depth + 1))
        {
            return 0.0f;
        }
        f -= span;
    }
    return 0.0f;
}

bool Skip(Bytes::ByteReader& cursor, int depth)
{
    const tCTHeader h = ReadHeader(cursor);
    const std::size_t n = h.GetNum();
    if (!cursor.ok())
    {
        return false;
    }
    if (IsScalarKind(h.GetType()))
    {
        return SkipScalar(cursor, h.GetType(), n);
    }
    if (h.GetType() != 5 || depth >= kMaxNesting)
    {
        return FailCursor(cursor);
    }
    for (std::size_t k = 0; k < n; ++k)
    {
        if (!Skip(cursor, depth + 1))
        {
            return false;
        }
    }
    return true;
}

bool DecodeBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum, u32 scaleChannels)
{
    // Decoding into a copy keeps the target unchanged on failure and carries over the fields no
    // channel writes.
    ChrCntl_Transform t = *target;
    for (f32& v : t.rotation)
    {
        v = Decode(cursor, frameNum, 0);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        t.translation[axis] = Decode(cursor, frameNum, 0);
    }
    // This also reports a failure of the seven decodes above, even when scaleChannels is 0, since
    // it ends by testing the cursor.
    if (!TrickySkipChannels(cursor, scaleChannels))
    {
        return false;
    }
    *target = t;
    return true;
}

} // namespace

f32 TrickyDecode(Bytes::ByteReader& cursor, f32 frameNum)
{
    return Decode(cursor, frameNum, 0);
}

bool TrickySkipChannel(Bytes::ByteReader& cursor)
{
    return Skip(cursor, 0);
}

bool TrickySkipChannels(Bytes::ByteReader& cursor, u32 count)
{
    for (u32 k = 0; k < count; ++k)
    {
        if (!Skip(cursor, 0))
        {
            return false;
        }
    }
    return cursor.ok();
}

bool TrickyDecodeNextBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum)
{
    return DecodeBone(target, cursor, frameNum, 3);
}

bool TrickyDecodeNextBoneWithoutScale(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum)
{
    return DecodeBone(target, cursor, frameNum, 0);
}

bool TrickySkipNextBone(Bytes::ByteReader& cursor)
{
    // Four rotation, three translation and three scale channels.
    return TrickySkipChannels(cursor, 10);
}

bool TrickySkipNextBoneWithoutScale(Bytes::ByteReader& cursor)
{
    return TrickySkipChannels(cursor, 7);
}

bool TrickyDecodeBlendShapes(ChrCntl_AnimFrame* target, Bytes::ByteReader& cursor, f32 frameNum,
                             int numBlendShapes)
{
    // The weights are gathered first, so a damaged channel leaves the target untouched. Channels
    // past the frame's limit stay unread in the cursor.
    f32 weights[CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES];
    const int count = numBlendShapes < CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES ? numBlendShapes
                                                                         : CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES;
    for (int i = 0; i < count; ++i)
    {
        weights[i] = Decode(cursor, frameNum, 0);
    }
    if (!cursor.ok())
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        target->blendShapeWeight[i] = weights[i];
    }
    return true;
}

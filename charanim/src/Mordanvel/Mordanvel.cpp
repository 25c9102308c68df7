/*
 * Evaluates compressed animation channels at a fractional frame number, reading them in sequence
 * from a byte cursor. A channel is a three-byte header, giving a type and a count, and then data
 * laid out by type: a scalar, polynomial, table or nested run of segments. Decode evaluates a
 * channel and Skip passes over it; both must consume the same bytes for a type, since the next
 * channel is found only by where the last one ended. The bone and blend-shape functions gather
 * results in local copies and store them once every channel has been read.
 */
#include "charanim/src/Mordanvel/Mordanvel.h"

#include <algorithm>

#include "charanim/src/Tricky/Tricky.h"

namespace Jx::KZV::Mordanvel
{

void _getVector3(Bytes::ByteReader& cursor, f32 out[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = Tricky::_getFloat(cursor);
    }
}

} // namespace Jx::KZV::Mordanvel

namespace
{

using Jx::KZV::Mordanvel::tCTHeader;
namespace Tricky = Jx::KZV::Tricky;

constexpr f32 kQuatUnit = 1.0f / 32768.0f;

// A polynomial of `terms` coefficients of K components, highest first.
template <int K, class Read> int Polynomial(Bytes::ByteReader& cursor, f32 f, int terms, f32* out, Read read)
{
    f32 value[4];
    read(cursor, value);
    // Horner's scheme: coefficients 2, 3, 4 at f = 2 go 2, then 2 * 2 + 3 = 7, then 7 * 2 + 4 =
    // 18.
    for (int k = 1; k < terms; ++k)
    {
        f32 next[4];
        read(cursor, next);
        for (int c = 0; c < K; ++c)
        {
            value[c] = value[c] * f + next[c];
        }
    }
    if (!cursor.ok())
    {
        return 0;
    }
    std::copy_n(value, K, out);
    return K;
}

void Vector(Bytes::ByteReader& r, f32* out)
{
    Jx::KZV::Mordanvel::_getVector3(r, out);
}
void Quat(Bytes::ByteReader& r, f32* out)
{
    for (int c = 0; c < 4; ++c)
    {
        // The stored value is offset by 32768, so 0 gives -1 and 16384 gives -0.5.
        out[c] = (f32(Tricky::_getShort(r)) - 32768.0f) * kQuatUnit;
    }
}

tCTHeader ReadHeader(Bytes::ByteReader& cursor)
{
    tCTHeader h;
    h.type = cursor.u8v();
    h.n0 = cursor.u8v();
    h.n1 = cursor.u8v();
    return h;
}

bool Skip(Bytes::ByteReader& cursor, int depth);

// Returns how many floats were written, at most four, so out needs room for four. The count alone
// does not show failure: an unknown type returns 1 with the cursor failed, and a type without data
// returns 0 with it good.
int Decode(Bytes::ByteReader& cursor, f32 f, f32* out, int depth)
{
    const tCTHeader h = ReadHeader(cursor);
    if (!cursor.ok())
    {
        return 0;
    }
    const s32 n = s32(h.GetNum());
    // With n = 10, frame 12 becomes 9 while 9.5 stays as it is. Polynomials and segment runs take
    // the unclamped f instead.
    const f32 clamped = f >= f32(n) ? f32(n - 1) : f;
    if (Tricky::IsScalarKind(h.type))
    {
        const f32 value = Tricky::DecodeScalar(cursor, h.type, n, clamped);
        if (!cursor.ok())
        {
            return 0;
        }
        out[0] = value;
        return 1;
    }
    switch (h.type)
    {
    case 5:
    {
        // Segments may themselves be runs, so the depth limit bounds the recursion that data can
        // cause.
        if (depth >= Tricky::kMaxNesting)
        {
            return Tricky::FailCursor(cursor);
        }
        // A segment of c frames covers c - 1 steps. With counts 11 and 6, frame 12 passes the
        // first span of 10 and is decoded as frame 2 of the second; frame 10 still belongs to the
        // first.
        for (s32 k = 0; k < n; ++k)
        {
            // The header is read through a separate reader, so the cursor still stands at it when
            // Decode or Skip reads it again.
            Bytes::ByteReader peek = cursor.sub(cursor.tell(), std::min<std::size_t>(cursor.remaining(), 3));
            const f32 span = f32(ReadHeader(peek).GetNum()) - 1.0f;
            if (f <= span)
            {
                f32 value[4];
                const int written = Decode(cursor, f, value, depth + 1);
                // The segments after the chosen one must be passed too, or the next channel would
                // be read from the middle of this run.
                for (s32 rest = k + 1; rest < n && cursor.ok(); ++rest)
                {
                    Skip(cursor, depth + 1);
                }
                if (!cursor.ok())
                {
                    return 0;
                }
                std::copy_n(value, written, out);
                return written;
            }
            if (!Skip(cursor, depth + 1))
            {
                return 0;
            }
            f -= span;
        }
        // A frame beyond the last segment writes nothing and leaves the cursor after the run.
        return 0;
    }
    case 14:
    case 15:
    case 16:
    case 17:
        // The type gives the number of coefficients, from 1 for type 14 (a constant) to 4 for type
        // 17 (a cubic).
        return Polynomial<3>(cursor, f, h.type - 13, out, Vector);
    case 18:
        return Tricky::ReadTable<3>(cursor, clamped, n, 12, Tricky::TableBlend::Difference, out, Vector);
    case 20:
    case 21:
    {
        // Entries are quantized against these two vectors: base 1, scale 0.5 and a stored 4 give
        // 3.
        f32 base[3];
        f32 scale[3];
        Vector(cursor, base);
        Vector(cursor, scale);
        const bool sixteenBit = h.type == 21;
        return Tricky::ReadTable<3>(
            cursor, clamped, n, sixteenBit ? 6 : 3, Tricky::TableBlend::Difference, out,
            [&](Bytes::ByteReader& r, f32* v)
            {
                for (int c = 0; c < 3; ++c)
                {
                    const f32 q = sixteenBit ? f32(Tricky::_getShort(r)) : f32(r.u8v());
                    v[c] = base[c] + q * scale[c];
                }
            });
    }
    case 22:
        std::fill_n(out, 3, 0.0f);
        return 3;
    case 23:
    case 24:
    case 25:
    case 26:
        return Polynomial<4>(cursor, f, h.type - 22, out, Quat);
    case 27:
        return Tricky::ReadTable<4>(cursor, clamped, n, 8, Tricky::TableBlend::Difference, out, Quat);
    case 29:
    case 30:
    {
        // Components are signed fractions of their scale: a stored byte of 127 gives the scale
        // itself, -127 its negative.
        f32 scale[4];
        for (f32& s : scale)
        {
            s = Tricky::_getFloat(cursor);
        }
        const bool sixteenBit = h.type == 30;
        return Tricky::ReadTable<4>(cursor, clamped, n, sixteenBit ? 8 : 4, Tricky::TableBlend::Difference,
                                    out,
                                    [&](Bytes::ByteReader& r, f32* v)
                                    {
                                        for (int c = 0; c < 4; ++c)
                                        {
                                            v[c] = sixteenBit
                                                       ? scale[c] * f32(s16(Tricky::_getShort(r))) / 32767.0f
                                                       : scale[c] * f32(s8(r.u8v())) / 127.0f;
                                        }
                                    });
    }
    // Writes nothing, so the bone and blend-shape functions keep the value the target already had.
    case 31:
        return 0;
    default:
        out[0] = 0.0f;
        Tricky::FailCursor(cursor);
        return 1;
    }
}

// The sizes here mirror what Decode reads, so a type changed in one must be changed in the other.
bool Skip(Bytes::ByteReader& cursor, int depth)
{
    const tCTHeader h = ReadHeader(cursor);
    if (!cursor.ok())
    {
        return false;
    }
    const std::size_t n = h.GetNum();
    if (Tricky::IsScalarKind(h.type))
    {
        return Tricky::SkipScalar(cursor, h.type, n);
    }
    switch (h.type)
    {
    case 5:
        if (depth >= Tricky::kMaxNesting)
        {
            return Tricky::FailCursor(cursor);
        }
        for (std::size_t k = 0; k < n; ++k)
        {
            if (!Skip(cursor, depth + 1))
            {
                return false;
            }
        }
        return true;
    case 22:
    case 31:
        return true;
    case 14:
    case 15:
    case 16:
    case 17:
        // Each coefficient is three 4-byte floats, so type 17 skips 48 bytes.
        return cursor.skip(12 * (h.type - 13u));
    case 18:
        return cursor.skip(12 * n);
    case 20:
        // The 24 bytes are the base and scale vectors; ten entries make 54 in all.
        return cursor.skip(24 + 3 * n);
    case 21:
        return cursor.skip(24 + 6 * n);
    case 23:
    case 24:
    case 25:
    case 26:
        return cursor.skip(8 * (h.type - 22u));
    case 27:
        return cursor.skip(8 * n);
    case 29:
        return cursor.skip(16 + 4 * n);
    case 30:
        return cursor.skip(16 + 8 * n);
    // The length of an unknown type cannot be told, so nothing after it could be located.
    default:
        return Tricky::FailCursor(cursor);
    }
}

// Decodes one channel into `room` floats at out.
bool DecodeSlot(Bytes::ByteReader& cursor, f32 frameNum, f32* out, int room)
{
    // Decode may write four floats even where the slot has room for one; the surplus is dropped
    // here.
    f32 value[4];
    const int written = Decode(cursor, frameNum, value, 0);
    std::copy_n(value, std::min(written, room), out);
    return cursor.ok();
}

bool DecodeBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum)
{
    // Starting from the target's values matters, as a channel may write nothing. The second
    // channel comes after the first because it replaces the fourth rotation component.
    ChrCntl_Transform t = *target;
    if (!DecodeSlot(cursor, frameNum, t.rotation, 4) || !DecodeSlot(cursor, frameNum, &t.rotation[3], 1) ||
        !DecodeSlot(cursor, frameNum, t.translation, 3))
    {
        return false;
    }
    *target = t;
    return true;
}

} // namespace

namespace Jx::KZV::Mordanvel
{

int Decode(Bytes::ByteReader& cursor, f32 frameNum, f32* lparOut, bool)
{
    // Without the leading :: this call would pick the function itself, the 0 converting to bool,
    // and recurse without end.
    return ::Decode(cursor, frameNum, lparOut, 0);
}

bool SkipChannel(Bytes::ByteReader& cursor)
{
    return Skip(cursor, 0);
}

bool SkipChannels(Bytes::ByteReader& cursor, u32 channelCount)
{
    for (u32 k = 0; k < channelCount; ++k)
    {
        if (!Skip(cursor, 0))
        {
            return false;
        }
    }
    return cursor.ok();
}

} // namespace Jx::KZV::Mordanvel

bool MordanvelDecodeNextBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum)
{
    return DecodeBone(target, cursor, frameNum);
}

bool MordanvelDecodeNextBoneWithoutScale(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum)
{
    return DecodeBone(target, cursor, frameNum);
}

bool MordanvelSkipNextBone(Bytes::ByteReader& cursor)
{
    // Three matches the channels DecodeBone reads for a bone.
    return Jx::KZV::Mordanvel::SkipChannels(cursor, 3);
}

bool MordanvelSkipNextBoneWithoutScale(Bytes::ByteReader& cursor)
{
    return Jx::KZV::Mordanvel::SkipChannels(cursor, 3);
}

bool MordanvelDecodeBlendShapes(ChrCntl_AnimFrame* target, Bytes::ByteReader& cursor, f32 frameNum,
                                int numBlendShapes)
{
    f32 weights[CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES];
    const int count = std::min(numBlendShapes, CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES);
    for (int i = 0; i < count; ++i)
    {
        // Preloaded because a channel may leave its slot unwritten. If any channel fails, none of
        // the target's weights change.
        weights[i] = target->blendShapeWeight[i];
        if (!DecodeSlot(cursor, frameNum, &weights[i], 1))
        {
            return false;
        }
    }
    // A negative count reads and copies nothing; a count above the frame's room leaves the extra
    // channels unread.
    std::copy_n(weights, std::max(count, 0), target->blendShapeWeight);
    return true;
}

// Tricky compressed motions: every animated scalar is its own channel curve.
//
// A channel is a constant, a polynomial in the frame position, a table of
// samples at whole frames (floats, or 8- or 16-bit values on a linear scale) or
// a sequence of channels one after another in time. A bone is a fixed run of
// channels: rotation x, y, z, w, translation x, y, z and, when the motion has
// scale, scale x, y, z (passed over: a transform has no scale). Blend-shape
// weights follow the bones, one channel each. All values are little-endian.
//
// The channels are read through a bounds-checked cursor over the motion's
// stream: decoding and skipping move it past exactly one channel. A channel
// that runs past the stream, nests sequences too deeply or has an undefined
// type fails the cursor, and every later read of it gives nothing. Table
// positions outside a table are held to its first or last sample. A decoded
// bone does not write the translation's w. Main thread only.
#pragma once

#include <algorithm>

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV::Tricky
{

// Sequences inside sequences deeper than this fail the cursor.
constexpr int kMaxNesting = 16;

// A 24-bit float: the single whose top three bytes are b2, b1, b0.
f32 _get3Float(Bytes::ByteReader& cursor);
f32 _getFloat(Bytes::ByteReader& cursor);
u16 _getShort(Bytes::ByteReader& cursor);

// Where frame position f falls in a table of n samples: sample i and the
// fraction t past it (0 when i is held to the table's ends).
struct TablePosition
{
    s32 i;
    f32 t;
};
TablePosition TableAt(f32 f, s32 n);
// The interpolation threshold of the table kinds: below it the sample at i is
// taken alone.
constexpr f32 kLerpThreshold = 0.01f;

// How a table blends toward its next sample past the threshold.
enum class TableBlend
{
    Difference, // s[i] + t (s[i + 1] - s[i])
    Weighted,   // s[i] (1 - t) + s[i + 1] t
};

// A table of n samples of K components, `width` bytes each, at the cursor:
// `sample` reads one into K floats. Writes K floats to out and returns K, or 0
// (and the cursor failed) when the table runs past the stream. An empty table
// is K zeros.
template <int K, class Sample>
int ReadTable(Bytes::ByteReader& cursor, f32 f, s32 n, std::size_t width, TableBlend blend, f32* out,
              Sample sample)
{
    Bytes::ByteReader table(cursor.bytes(std::size_t(n) * width));
    if (!cursor.ok())
    {
        return 0;
    }
    if (n == 0)
    {
        std::fill_n(out, K, 0.0f);
        return K;
    }
    const TablePosition at = TableAt(f, n);
    table.seek(std::size_t(at.i) * width);
    f32 v0[K];
    sample(table, v0);
    if (at.t < kLerpThreshold)
    {
        std::copy_n(v0, K, out);
        return K;
    }
    f32 v1[K];
    sample(table, v1);
    for (int c = 0; c < K; ++c)
    {
        out[c] = blend == TableBlend::Difference ? v0[c] + at.t * (v1[c] - v0[c])
                                                 : v0[c] * (1.0f - at.t) + v1[c] * at.t;
    }
    return K;
}

// The scalar channel kinds both curve encodings share: types 0-4 and 6-13
// (every defined type but the sequence, 5). Their payloads follow the header.
constexpr bool IsScalarKind(u32 type)
{
    return type <= 13 && type != 5;
}
// The value of a scalar kind's payload at f, the cursor moved past it (0.0 and
// the cursor failed when it runs past the stream).
f32 DecodeScalar(Bytes::ByteReader& cursor, u32 type, s32 n, f32 f);
bool SkipScalar(Bytes::ByteReader& cursor, u32 type, std::size_t n);
// Fails the cursor: every later read of it gives nothing.
bool FailCursor(Bytes::ByteReader& cursor);

} // namespace Jx::KZV::Tricky

// The two header bytes of a channel: type in the low four bits of the first, a
// 12-bit count above it.
struct tCTHeader
{
    u8 b0;
    u8 b1;
    u32 GetType() const { return b0 & 0x0Fu; }
    u32 GetNum() const { return u32(b0 >> 4) | (u32(b1) << 4); }
};

// The channel's value at frame position frameNum; the cursor moves past it (0.0
// and the cursor failed for a damaged channel).
f32 TrickyDecode(Bytes::ByteReader& cursor, f32 frameNum);
// Moves past one channel, or count of them; false (and the cursor failed) at an
// undefined type or past the stream.
bool TrickySkipChannel(Bytes::ByteReader& cursor);
bool TrickySkipChannels(Bytes::ByteReader& cursor, u32 count);

// One bone into the transform (rotation, then translation x, y, z); false and
// the transform untouched when its channels are damaged.
bool TrickyDecodeNextBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum);
bool TrickyDecodeNextBoneWithoutScale(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum);
bool TrickySkipNextBone(Bytes::ByteReader& cursor);
bool TrickySkipNextBoneWithoutScale(Bytes::ByteReader& cursor);
// Weights 0 .. numBlendShapes - 1 of the frame (at most the frame's 64), one
// channel each; false when a channel is damaged.
bool TrickyDecodeBlendShapes(ChrCntl_AnimFrame* target, Bytes::ByteReader& cursor, f32 frameNum,
                             int numBlendShapes);

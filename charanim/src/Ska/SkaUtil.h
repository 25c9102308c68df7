// The quantisation helpers both SKA generations share: axis masks, angle
// triples turned into quaternions and the expanders of quantised offsets.
//
// Data is read through bounds-checked readers over one section each: a read
// past a section fails the reader (and every later read of it), so a damaged
// image can cost a decode, never a read outside the image.
#pragma once

#include <span>

#include "charanim/src/Ska/Ska.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

// 2^-10, the unit of quantised translations and scales.
constexpr f32 kSkaOffsetUnit = 1.0f / 1024.0f;
// One 16-bit angle unit in radians (2 pi / 65536 in single precision).
constexpr f32 kSkaAngleUnit = 9.58738e-5f;

} // namespace Jx::KZV

// A bone's code in an axis mask: the 4-bit code of rotation masks and the
// 2-bit code of the others, for bone k of its class. -1 when k lies outside the
// mask.
s32 SKAUtil_GetRotAxisMask(std::span<const u8> mask, s32 k);
s32 SKAUtil_GetAxisMask(std::span<const u8> mask, s32 k);

// The angle an axis code replaces: code 1 c0, 3 c1 and 2 c2; -1 for the other
// codes, which carry all three.
s32 SKAUtil_AngleComponent(s32 code);

// The quaternion (x, y, z, w) of the angle triple (c0, c1, c2), in 16-bit angle
// units (not wrapped).
void SKAUtil_EulerToQuat(f32 c0, f32 c1, f32 c2, f32 out[4]);

// An angle triple: three big-endian u16.
bool SKAUtil_ReadAngles(Bytes::ByteReader& reader, f32 out[3]);
// A float triple: three big-endian floats.
bool SKAUtil_ReadFloat3(Bytes::ByteReader& reader, f32 out[3]);

// A quantised offset: the axes the 2-bit code selects (1 X, 2 Y, 3 Z, 0 all three
// in X, Y, Z order) are base + value * 2^-10 for an unsigned value of 8 or 16
// bits; the others are the base's. The base triple is read from `base` (three
// big-endian floats). null out: the data is only passed over.
bool SKAUtil_ExpandOffset(Bytes::ByteReader& data, Bytes::ByteReader& base, s32 code, bool sixteenBit,
                          f32* out);

// The next bone of a class of float triples (float or constant translations):
// false when the class is absent (index -1) or its data runs out.
bool SKAUtil_CopyTrans(Bytes::ByteReader& reader, s32& index, f32* out);
// The next bone of a quantised translation (or scale) class: its code from the
// class's mask, then the offset; the class index moves on.
bool SKAUtil_ExpandTrans(Bytes::ByteReader& data, Bytes::ByteReader& base, std::span<const u8> mask,
                         s32& index, bool sixteenBit, f32* out);
// A reader over a section placed `offset` bytes in; failed when that lies
// outside it.
Bytes::ByteReader SKAUtil_ReaderAt(std::span<const u8> section, s64 offset);
// Places the translation and 16-bit scale classes' readers on frame `frame`:
// a present class's frame data at the frame's pitch, its base and mask from
// the start; the constant translations are always placed.
void SKAUtil_PlaceOffsets(const SKA_OffsetSections& a, int frame, SKA_OffsetCursor& c);

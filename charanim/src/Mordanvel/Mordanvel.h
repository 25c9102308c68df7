// Mordanvel compressed motions: the channel curves of the Tricky encoding with
// a wider header, frame positions held to a curve's length, and channels that
// carry a three-component vector (or a four-component quaternion) per curve.
//
// A bone is three channels: rotation x, y, z (a vector channel), rotation w (a
// scalar one) and the translation (a vector channel), with or without scale.
// Blend-shape weights follow the bones, one scalar channel each. All values are
// little-endian.
//
// Channels are read through a bounds-checked cursor: decoding and skipping move
// it past exactly one channel. A channel that runs past the stream, nests
// sequences too deeply or has an undefined type fails the cursor. A decoded
// bone does not write the translation's w, and a channel writes no more
// components than its slot of the bone holds. Main thread only.
//
// Stored quaternions are four unsigned 16-bit values, each (v - 32768) / 32768.
// Types 29 and 30 hold four floats of scale and then per frame four signed
// values (8-bit over 127, 16-bit over 32767) that the scales multiply.
#pragma once

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV::Mordanvel
{

// The three header bytes of a channel: its type and a 16-bit count.
struct tCTHeader
{
    u8 type;
    u8 n0;
    u8 n1;
    u32 GetNum() const { return u32(n0) | (u32(n1) << 8); }
};

// Writes the channel's value at frameNum (one, three or four floats; nothing
// for a sequence no sub-channel of which takes the frame, or for type 31) into
// lparOut, which has room for four, and moves the cursor past it. Returns the
// number of floats written. An undefined type writes 0.0 to the first float and
// fails the cursor. isVector is handed on to nested channels.
int Decode(Bytes::ByteReader& cursor, f32 frameNum, f32* lparOut, bool isVector);
// Moves past one channel, or channelCount of them; false (and the cursor
// failed) at an undefined type or past the stream.
bool SkipChannel(Bytes::ByteReader& cursor);
bool SkipChannels(Bytes::ByteReader& cursor, u32 channelCount);

// A vector: three little-endian floats.
void _getVector3(Bytes::ByteReader& cursor, f32 out[3]);

} // namespace Jx::KZV::Mordanvel

// One bone into the transform; false and the transform untouched when its
// channels are damaged.
bool MordanvelDecodeNextBone(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum);
bool MordanvelDecodeNextBoneWithoutScale(ChrCntl_Transform* target, Bytes::ByteReader& cursor, f32 frameNum);
bool MordanvelSkipNextBone(Bytes::ByteReader& cursor);
bool MordanvelSkipNextBoneWithoutScale(Bytes::ByteReader& cursor);
// Weights 0 .. numBlendShapes - 1 of the frame (at most the frame's 64); false
// when a channel is damaged.
bool MordanvelDecodeBlendShapes(ChrCntl_AnimFrame* target, Bytes::ByteReader& cursor, f32 frameNum,
                                int numBlendShapes);

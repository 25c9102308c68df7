// SKA compressed motions: the container, its loader and the decoders of its two
// generations.
//
// Every motion decoder of the runtime keeps one contract. A motion's stream
// holds only the bones the motion animates, in increasing skeleton order; the
// frame constructor walks the skeleton and, for every bone the motion carries,
// either expands the next bone into a transform (rotation quaternion x, y, z,
// w, then translation) or skips it. Skipping moves every stream exactly as
// expanding would, so later bones stay aligned. Blend-shape weights, where an
// encoding has them, follow the bones. SKA places its cursor on a whole frame.
//
// An SKA image starts 16-byte aligned; its first big-endian word is 0 for the
// Euler generation and the quaternion generation's flags otherwise. Images are
// disc data: the loader checks the header and lays every section out inside
// the image, and each expansion reads only inside its sections. A bone whose
// data runs past its section fails (false) and leaves its transform as it was.
// The image itself is not written: the section table lives in the motion
// record beside it. Main thread only.
#pragma once

#include <span>

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

// The translation and 16-bit scale classes of either generation: their counts,
// frame pitches, masks and sections (an empty span for an absent one).
struct SKA_OffsetSections
{
    s16 iNumFloatTBones = 0, iNum16BitTBones = 0, iNum8BitTBones = 0, iNum16BitSBones = 0;
    s16 i16BitTransFramePitch = 0, i8BitTransFramePitch = 0; // 16-bit units; bytes
    u16 i16BitScaleFramePitch = 0;                           // 16-bit units

    std::span<const u8> bone16BitTranslationMask, bone8BitTranslationMask, bone16BitScaleMask;
    std::span<const u8> pFloatTFrames, p16BitTFrames, p8BitTFrames, pStaticTFrames, p16BitBaseTFrames,
        p8BitBaseTFrames, p16BitSFrames, p16BitBaseSFrames;
};

// The Euler generation: its header's fields that decoding reads and its sections
// (an empty span for an absent one).
struct TSkeletonAnimationS : SKA_OffsetSections
{
    static constexpr u32 kHeaderSize = 144;
    static constexpr u32 kBoneRecordsOffset = 240; // past the header and the 96-byte pointer block
    static constexpr u32 kBoneRecordSize = 8;

    s16 iNumFrames = 0;
    s32 iNumBones = 0;
    s32 iBoneAnimInfoByteSize = 0;
    s32 iTotalByteSize = 0;
    s16 iNum16BitBones = 0, iNum8BitBones = 0, iNumStaticBones = 0;
    s16 i16BitYPRFramePitch = 0, i8BitYPRFramePitch = 0; // 16-bit units; bytes

    std::span<const u8> boneAnimInfo;
    std::span<const u8> bone16BitRotationMask, bone8BitRotationMask;
    std::span<const u8> pStaticYPRFrames, p8BITYPRFrameBaseAngle, p16BITYPRFrameBaseAngle, p16BITYPRFrames,
        p8BITYPRFrameDeltas;
};

// The quaternion generation (see SkaQuat.cpp for its kinds).
struct SkeletonAnimationS : SKA_OffsetSections
{
    static constexpr u32 kHeaderSize = 88;
    static constexpr u32 kBoneRecordsOffset = 208; // past the header and the 120-byte pointer block
    static constexpr u32 kBoneRecordSize = 2;

    u32 flags = 0;
    u16 iNumFrames = 0;
    u16 iNumBones = 0;
    u16 iBoneAnimInfoByteSize = 0;
    s16 iQuatRotFramePitch = 0;
    s16 iNum16BitBones = 0, iNumStaticBones = 0;
    u16 iNumUVAnims = 0;
    u16 iNumBlendShapes = 0;
    const u8* pShared = nullptr;

    std::span<const u8> boneAnimInfo;
    std::span<const u8> bone16BitRotationMask;
    std::span<const u8> pStaticYPRFrames, p16BITYPRFrameBaseAngle, pRotBitsOffsets, pRotBits, pQuatFrames,
        pScaleBitsOffsets, pScaleBits, pStaticSFrames, pAnimatedUVFrames, pAnimatedUVOffsets,
        pBlendShapeFrames, pBlendShapeOffsets;
};

// A loaded SKA motion of either generation.
struct SKA_Motion
{
    bool quaternion = false;
    TSkeletonAnimationS euler;
    SkeletonAnimationS quat;

    // The number of frames the motion holds (0: nothing to decode).
    s32 NumFrames() const { return quaternion ? s32(quat.iNumFrames) : s32(euler.iNumFrames); }
};

// Lays out the SKA image that starts at `data` rounded up to `align` (a power of
// two), inside `region` (the motion's bytes). The Euler generation hands back its
// total byte size through iSize when given; `shared` is the bank's shared
// buffer (or null), kept by the quaternion generation. Returns the image's
// address, or null when the image is damaged (a bad alignment, a header or a
// section outside the region, a negative size).
const u8* SKA_LoadFromMem(std::span<const u8> region, long* iSize, u32 align, const u8* shared,
                          SKA_Motion* out);

// The translation and 16-bit scale classes' readers of either generation's
// cursor (index -1 for an absent class).
struct SKA_OffsetCursor
{
    Bytes::ByteReader p8BitTrans, p8BitBaseTrans;
    std::span<const u8> p8BitTransMask;
    s32 i8BitTransIndex = -1;
    Bytes::ByteReader p16BitTrans, p16BitBaseTrans;
    std::span<const u8> p16BitTransMask;
    s32 i16BitTransIndex = -1;
    Bytes::ByteReader pFloatTrans;
    s32 iFloatTransIndex = -1;
    Bytes::ByteReader pStaticTrans;
    s32 iStaticTransIndex = -1;
    Bytes::ByteReader p16BitScale, p16BitBaseScale;
    std::span<const u8> p16BitScaleMask;
    s32 i16BitScaleIndex = -1;
};

// The Euler generation's cursor: each class's readers are placed on a frame.
struct TAnimDataCursorS : SKA_OffsetCursor
{
    Bytes::ByteReader p8BitDeltas, p8BitBaseAngles;
    std::span<const u8> p8BitMask;
    s32 i8BitIndex = -1;
    Bytes::ByteReader p16BitCurrAngles, p16BitBaseAngles;
    std::span<const u8> p16BitMask;
    s32 i16BitIndex = -1;
    Bytes::ByteReader pStaticAngles;
    s32 iStaticIndex = -1;
    Bytes::ByteReader pBoneAnimInfo;
};

// Places the cursor on frame `frame` (0 .. NumFrames - 1; false for another).
bool SKA_InitCursor(TAnimDataCursorS* cursor, const TSkeletonAnimationS* anim, int frame);
bool SKA_ExpandNextBone(TAnimDataCursorS* cursor, ChrCntl_Transform* out);
bool SKA_SkipNextBone(TAnimDataCursorS* cursor);

// The quaternion generation's rotation bit stream: prefix codes read most
// significant bit first, each starting on a bit pair; `bitPos` (7, 5, 3 or 1) is
// the next unread pair of the byte at `byte`.
struct SKA_BitStream
{
    std::span<const u8> bytes;
    std::size_t byte = 0;
    u8 bitPos = 7;
    bool ok = true;
};

// One prefix code: "11" 0, "10" and 4 bits, "01" and 8 bits, "00" and 12 bits.
// Past the stream's end the stream fails and the value is 0.
u32 SKAUtil_GetDelta(SKA_BitStream& stream);

// The quaternion generation's cursor.
struct AnimDataCursorS : SKA_OffsetCursor
{
    SKA_BitStream rotBits;
    Bytes::ByteReader p16BitRotationBaseAngles;
    std::span<const u8> p16BitRotationMask;
    s32 i16BitRotationIndex = -1;
    Bytes::ByteReader pStaticRotationCurrAngles;
    s32 iStaticRotationIndex = -1;
    SKA_BitStream scaleBits;
    Bytes::ByteReader pStaticScale;
    s32 iStaticScaleIndex = -1;
    Bytes::ByteReader pBoneAnimInfo;
    s32 iBoneIndex = 0;
    const u8* pShared = nullptr;
    Bytes::ByteReader pQuatRotations;
    s32 iUVIndex = -1;
    std::span<const u8> pAnimatedUV, pAnimatedUVOffsets;
    s32 iNumAnimBlendShapes = 0;
    s32 iBlendShapeIndex = 0;
    std::span<const u8> pBlendShape, pBlendShapeOffsets;
    s32 iFrameIndex = 0;
};

bool SKA_InitCursor(AnimDataCursorS* cursor, const SkeletonAnimationS* anim, int frame);
// Only the animated-UV fields and the frame.
bool SKA_InitCursorAnimatedUV(AnimDataCursorS* cursor, const SkeletonAnimationS* anim, int frame);
bool SKA_ExpandNextBone(AnimDataCursorS* cursor, ChrCntl_Transform* out);
bool SKA_SkipNextBone(AnimDataCursorS* cursor);
// The next blend-shape channel's weight at the cursor's frame and its
// identifier (0 for channels without one). Past the last channel, and for a
// damaged channel (false), weight 0 and id -1.
bool SKA_ExpandNextBlendShape(AnimDataCursorS* cursor, float& weight, unsigned long& id);

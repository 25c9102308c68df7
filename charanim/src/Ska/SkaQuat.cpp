/*
 * Lays out and decodes motions whose rotations are quaternions or Euler angles, stored plain or
 * packed into variable-length codes. LoadQuat reads the header and cuts the image into spans,
 * SKA_InitCursor turns the spans into readers placed on one frame, and each NextBone call reads a
 * flag word and runs Rotation, Translation and PassScale. Several encodings share a reader, a mask
 * and an index, so a bone that moved them by the wrong amount would misplace the bones after it.
 * Blend-shape weights go through their own offset table and depend only on the cursor's frame and
 * channel index.
 */
#include "charanim/src/Ska/Ska.h"
#include "charanim/src/Ska/SkaUtil.h"
#include "charanim/src/Ska/detail/SkaLayout.h"

namespace
{

// Bone record flags (little-endian u16). Rotation kinds in the order tested.
constexpr u32 kRotConstQuat = 0x0080;
constexpr u32 kRotConstEuler = 0x0001;
constexpr u32 kRotQuat16Deltas = 0x0100;
constexpr u32 kRotEulerBits = 0x0002;
constexpr u32 kRotQuatAbsolute = 0x0040;
constexpr u32 kRotQuatBits9 = 0x0400;
constexpr u32 kRotQuatBits11 = 0x4000;
constexpr u32 kRotQuatBits12 = 0x2000;
constexpr u32 kTrans8Bit = 0x0010;
constexpr u32 kTrans16Bit = 0x0008;
constexpr u32 kTransFloat = 0x0004;
constexpr u32 kTransKeep = 0x0020;
constexpr u32 kScale16Bit = 0x0200;
constexpr u32 kScaleBits = 0x0800;
constexpr u32 kScaleConst = 0x1000;

constexpr u32 kFlagQuatBytesOn16 = 2;
constexpr f32 kQuatUnit = 1.0f / 4096.0f;

// Takes bits one at a time and crosses byte ends as needed. A count of 0 returns 0 without
// touching the stream, so a code that is only a prefix may end exactly at the last byte.
u32 ReadBits(SKA_BitStream& s, int count)
{
    u32 value = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!s.ok || s.byte >= s.bytes.size())
        {
            s.ok = false;
            return 0;
        }
        value = (value << 1) | ((s.bytes[s.byte] >> s.bitPos) & 1u);
        if (s.bitPos == 0)
        {
            s.bitPos = 7;
            ++s.byte;
        }
        else
        {
            --s.bitPos;
        }
    }
    return value;
}

// The words are signed, with 4096 for 1.0, so 2048 reads as 0.5.
bool ReadQuat(Bytes::ByteReader& reader, f32 q[4])
{
    for (int i = 0; i < 4; ++i)
    {
        q[i] = f32(reader.bes16()) * kQuatUnit;
    }
    return reader.ok();
}

// The quaternion components a 4-bit code selects: 0 all four, else bit 1 x,
// bit 2 y, bit 4 z, bit 8 w.
bool Selected(s32 code, int component)
{
    return code == 0 || (code & (1 << component)) != 0;
}

// q must hold the identity on entry, since a bone with no rotation flag returns without writing
// it. The two constant kinds share a reader and an index but use 8 and 6 bytes. The animated kinds
// share the mask index, which moves only after a successful read. On failure q may be partly
// written; NextBone discards it.
bool Rotation(AnimDataCursorS* c, u32 f, f32 q[4])
{
    if (f & kRotConstQuat)
    {
        if (c->iStaticRotationIndex < 0 || !ReadQuat(c->pStaticRotationCurrAngles, q))
            return false;
        ++c->iStaticRotationIndex;
        return true;
    }
    if (f & kRotConstEuler)
    {
        f32 angles[3];
        if (c->iStaticRotationIndex < 0 || !SKAUtil_ReadAngles(c->pStaticRotationCurrAngles, angles))
            return false;
        ++c->iStaticRotationIndex;
        SKAUtil_EulerToQuat(angles[0], angles[1], angles[2], q);
        return true;
    }
    if (!(f & (kRotQuat16Deltas | kRotEulerBits | kRotQuatAbsolute | kRotQuatBits9 | kRotQuatBits11 |
               kRotQuatBits12)))
    {
        return true; // identity
    }
    // Each animated kind uses up one mask code, even the absolute one, which needs no selection.
    const s32 code = SKAUtil_GetRotAxisMask(c->p16BitRotationMask, c->i16BitRotationIndex);
    if (code < 0)
    {
        return false;
    }
    bool ok = true;
    if (f & kRotQuat16Deltas)
    {
        // Deltas are unsigned and count up from the base: base word 1024 and delta 512 give 0.25 +
        // 0.125 = 0.375. Components that are not selected keep the base and have no word in the
        // frame.
        ok = ReadQuat(c->p16BitRotationBaseAngles, q);
        for (int i = 0; i < 4; ++i)
        {
            if (Selected(code, i))
                q[i] += f32(c->pQuatRotations.be16()) * kQuatUnit;
        }
        ok = ok && c->pQuatRotations.ok();
    }
    else if (f & kRotEulerBits)
    {
        f32 angles[3];
        ok = SKAUtil_ReadAngles(c->p16BitRotationBaseAngles, angles);
        const s32 component = SKAUtil_AngleComponent(code);
        for (int i = 0; i < 3; ++i)
        {
            // Steps of 16 go down from the base, as in the Euler generation's 8-bit class: base
            // 8192 and code value 300 give 8192 - 4800 = 3392.
            if (component < 0 || component == i)
                angles[i] -= 16.0f * f32(SKAUtil_GetDelta(c->rotBits));
        }
        ok = ok && c->rotBits.ok;
        SKAUtil_EulerToQuat(angles[0], angles[1], angles[2], q);
    }
    else if (f & kRotQuatAbsolute)
    {
        // The frame holds the full quaternion, so the base reader must not move for this bone.
        ok = ReadQuat(c->pQuatRotations, q);
    }
    else
    {
        // The flag changes only the weight of a delta; base words stay in 1/4096. With the 1/512
        // step, base word 2048 and delta 64 give 0.5 + 0.125 = 0.625.
        const f32 unit = (f & kRotQuatBits9)    ? 1.0f / 512.0f
                         : (f & kRotQuatBits11) ? 1.0f / 2048.0f
                                                : 1.0f / 4096.0f;
        ok = ReadQuat(c->p16BitRotationBaseAngles, q);
        for (int i = 0; i < 4; ++i)
        {
            if (Selected(code, i))
                q[i] += f32(SKAUtil_GetDelta(c->rotBits)) * unit;
        }
        ok = ok && c->rotBits.ok;
    }
    if (ok)
    {
        ++c->i16BitRotationIndex;
    }
    return ok;
}

bool Translation(AnimDataCursorS* c, u32 f, f32 t[3])
{
    if (f & kTrans8Bit)
        return SKAUtil_ExpandTrans(c->p8BitTrans, c->p8BitBaseTrans, c->p8BitTransMask, c->i8BitTransIndex,
                                   false, t);
    if (f & kTrans16Bit)
        return SKAUtil_ExpandTrans(c->p16BitTrans, c->p16BitBaseTrans, c->p16BitTransMask,
                                   c->i16BitTransIndex, true, t);
    if (f & kTransFloat)
        return SKAUtil_CopyTrans(c->pFloatTrans, c->iFloatTransIndex, t);
    // NextBone has already copied the caller's translation into t, so leaving t alone keeps it,
    // and no stream moves.
    if (f & kTransKeep)
        return true;
    return SKAUtil_CopyTrans(c->pStaticTrans, c->iStaticTransIndex, t);
}

// Scale is located and passed over, never decoded: each kind moves its streams.
bool PassScale(AnimDataCursorS* c, u32 f)
{
    if (f & kScale16Bit)
    {
        const s32 code = SKAUtil_GetAxisMask(c->p16BitScaleMask, c->i16BitScaleIndex);
        if (code < 0)
            return false;
        // Three words are stored when the code is 0 and one otherwise, while the base takes 6
        // bytes either way.
        c->p16BitScale.skip(code == 0 ? 6 : 2);
        c->p16BitBaseScale.skip(6);
        ++c->i16BitScaleIndex;
        return c->p16BitScale.ok() && c->p16BitBaseScale.ok();
    }
    if (f & kScaleBits)
    {
        const s32 code = SKAUtil_GetAxisMask(c->p16BitScaleMask, c->i16BitScaleIndex);
        if (code < 0)
            return false;
        // Codes vary in length, so they have to be read to be passed; the values are dropped.
        // Mask, index and base reader are shared with the 16-bit kind, so both kinds must advance
        // them alike.
        for (int i = 0; i < (code == 0 ? 3 : 1); ++i)
            SKAUtil_GetDelta(c->scaleBits);
        c->p16BitBaseScale.skip(6);
        ++c->i16BitScaleIndex;
        return c->scaleBits.ok && c->p16BitBaseScale.ok();
    }
    if (f & kScaleConst)
    {
        if (c->iStaticScaleIndex < 0 || !c->pStaticScale.skip(6))
            return false;
        ++c->iStaticScaleIndex;
    }
    return true;
}

// One bone into `out` (null: only the streams move). A damaged bone leaves
// the transform as it was.
bool NextBone(AnimDataCursorS* c, ChrCntl_Transform* out)
{
    const u32 f = c->pBoneAnimInfo.le16();
    if (!c->pBoneAnimInfo.ok())
        return false;
    // The old transform is copied in for the kind that keeps its translation, while the rotation
    // restarts from the identity for each bone.
    ChrCntl_Transform t;
    if (out)
        t = *out;
    t.rotation[0] = t.rotation[1] = t.rotation[2] = 0.0f;
    t.rotation[3] = 1.0f;
    const bool ok = Rotation(c, f, t.rotation) && Translation(c, f, t.translation) && PassScale(c, f);
    if (!ok)
        return false;
    t.translation[3] = 1.0f;
    ++c->iBoneIndex;
    if (out)
        *out = t;
    return true;
}

// Where frame `frame` starts in a bit stream: t[f] when t[0] is 0, else a fixed
// pitch t[0] plus the signed correction t[f] (frame 0 at the start).
bool BitStreamAt(std::span<const u8> offsets, std::span<const u8> bits, int frame, SKA_BitStream& out)
{
    out = SKA_BitStream();
    out.bytes = bits;
    u16 first = 0;
    u16 entry = 0;
    if (bits.empty() || !Bytes::be16(offsets, 0, first) ||
        !Bytes::be16(offsets, std::size_t(frame) * 2, entry))
    {
        out.ok = false;
        return false;
    }
    // With t[0] = 0 and t[3] = 290, frame 3 starts at byte 290; with t[0] = 100 and t[3] = 0xFFFC
    // it starts at 300 - 4 = 296. Under a pitch, frame 0 needs its own case because t[0] then
    // holds the pitch, not a correction.
    const s64 offset = first == 0 ? s64(entry) : frame == 0 ? 0 : s64(frame) * first + s16(entry);
    // An offset equal to the size is accepted; such a stream fails only when a bit is read from
    // it.
    if (offset < 0 || u64(offset) > bits.size())
    {
        out.ok = false;
        return false;
    }
    out.byte = std::size_t(offset);
    return true;
}

} // namespace

u32 SKAUtil_GetDelta(SKA_BitStream& stream)
{
    // The prefix indexes the payload length: bits 10 0101 give 5 and use six bits, 11 alone gives
    // 0 and uses two. Values run from 0 to 4095, and each code has an even length, which keeps the
    // next one on a bit pair.
    static constexpr int kBits[4] = {12, 8, 4, 0}; // after "00", "01", "10", "11"
    const u32 prefix = ReadBits(stream, 2);
    return stream.ok ? ReadBits(stream, kBits[prefix]) : 0;
}

namespace Jx::KZV::SkaDetail
{

bool LoadQuat(std::span<const u8> image, const u8* shared, SkeletonAnimationS& a)
{
    if (image.size() < SkeletonAnimationS::kBoneRecordsOffset)
        return false;
    // Fields are read strictly in stored order, so a read has to stay even where its value is
    // dropped. A false return can leave `a` partly filled.
    Bytes::ByteReader h(image.first(SkeletonAnimationS::kHeaderSize));
    a.flags = h.be32();
    const s32 totalStaticYPRFrameBytes = h.bes32();
    const s32 totalFloatTFramesBytes = h.bes32();
    const s32 totalStaticTFramesBytes = h.bes32();
    const s32 totalStaticSFramesBytes = h.bes32();
    a.iQuatRotFramePitch = h.bes16();
    h.bes16(); // padding
    const s32 total16BitYPRFrameBaseAngleBytes = h.bes32();
    a.iNumBones = h.be16();
    a.iBoneAnimInfoByteSize = h.be16();
    const u16 total16BitBaseTFrameBytes = h.be16();
    const u16 total8BitBaseTFrameBytes = h.be16();
    const u16 total16BitTFrameBytes = h.be16();
    const u16 total8BitTFrameBytes = h.be16();
    a.iNumFrames = h.be16();
    const u16 rotBitsOffsetsBytes = h.be16();
    const u16 rotBitsWords = h.be16();
    a.iNum16BitBones = h.bes16();
    a.iNumStaticBones = h.bes16();
    const u16 totalQuatRotBytes = h.be16();
    a.iNumFloatTBones = h.bes16();
    a.iNum16BitTBones = h.bes16();
    a.iNum8BitTBones = h.bes16();
    a.i16BitTransFramePitch = h.bes16();
    a.i8BitTransFramePitch = h.bes16();
    a.i16BitScaleFramePitch = h.be16();
    a.iNum16BitSBones = h.bes16();
    const s16 total16BitBaseSFrameBytes = h.bes16();
    const s16 total16BitSFrameBytes = h.bes16();
    const u16 scaleBitsOffsetsBytes = h.be16();
    const u16 scaleBitsWords = h.be16();
    const s16 numStaticSBones = h.bes16();
    a.iNumUVAnims = h.be16();
    const u16 totalUVAnimBytes = h.be16();
    a.iNumBlendShapes = h.be16();
    const u16 totalBlendShapeBytes = h.be16();
    const s16 maskPadBytes = h.bes16();
    if (!h.ok())
        return false;
    a.pShared = shared;

    SectionLayout data(image, 0);
    if (!BoneRecordsAndData(image, SkeletonAnimationS::kBoneRecordsOffset, a.iBoneAnimInfoByteSize,
                            a.boneAnimInfo, data))
        return false;
    // The second argument is the number of codes in a 32-bit mask word, which has to agree with
    // the mask lookups: eight 4-bit codes for rotation, sixteen 2-bit codes for the other classes.
    // The calls from here on follow the order of the sections in the image.
    data.TakeMask(a.iNum16BitBones, 8, a.bone16BitRotationMask);
    data.TakeMask(a.iNum16BitTBones, 16, a.bone16BitTranslationMask);
    data.TakeMask(a.iNum8BitTBones, 16, a.bone8BitTranslationMask);
    data.TakeMask(a.iNum16BitSBones, 16, a.bone16BitScaleMask);
    data.Skip(maskPadBytes);
    data.Take(totalStaticYPRFrameBytes, totalStaticYPRFrameBytes != 0, a.pStaticYPRFrames);
    data.Take(total16BitYPRFrameBaseAngleBytes, total16BitYPRFrameBaseAngleBytes != 0,
              a.p16BITYPRFrameBaseAngle);
    data.Take(totalFloatTFramesBytes, totalFloatTFramesBytes != 0, a.pFloatTFrames);
    data.Take(total16BitTFrameBytes, total16BitTFrameBytes != 0, a.p16BitTFrames);
    data.Take(total8BitTFrameBytes, total8BitTFrameBytes != 0, a.p8BitTFrames);
    data.Take(totalStaticTFramesBytes, totalStaticTFramesBytes != 0, a.pStaticTFrames);
    data.Take(total16BitBaseTFrameBytes, total16BitBaseTFrameBytes != 0, a.p16BitBaseTFrames);
    data.Take(total8BitBaseTFrameBytes, total8BitBaseTFrameBytes != 0, a.p8BitBaseTFrames);
    data.Take(rotBitsOffsetsBytes, rotBitsOffsetsBytes != 0, a.pRotBitsOffsets);
    data.Take(s64(rotBitsWords) * 4, rotBitsWords != 0, a.pRotBits);
    // A 16-bit byte count ends at 65535; with the flag set it counts units of 16, so 5000 stands
    // for 80000 bytes.
    const s64 quatBytes =
        (a.flags & kFlagQuatBytesOn16) ? s64(totalQuatRotBytes) * 16 : s64(totalQuatRotBytes);
    data.Take(quatBytes, quatBytes != 0, a.pQuatFrames);
    data.Take(total16BitBaseSFrameBytes, total16BitBaseSFrameBytes != 0, a.p16BitBaseSFrames);
    data.Take(total16BitSFrameBytes, total16BitSFrameBytes != 0, a.p16BitSFrames);
    data.Take(scaleBitsOffsetsBytes, scaleBitsOffsetsBytes != 0, a.pScaleBitsOffsets);
    data.Take(s64(scaleBitsWords) * 4, scaleBitsWords != 0, a.pScaleBits);
    // Presence depends on the bone count here, not on the byte size as for the sections around it.
    data.Take(totalStaticSFramesBytes, numStaticSBones != 0, a.pStaticSFrames);
    data.Take(totalUVAnimBytes, totalUVAnimBytes != 0, a.pAnimatedUVFrames);
    data.Take(s64(a.iNumUVAnims) * 2, a.iNumUVAnims != 0, a.pAnimatedUVOffsets);
    data.Take(totalBlendShapeBytes, totalBlendShapeBytes != 0, a.pBlendShapeFrames);
    // There is one entry more than there are channels, because a channel ends where the next one
    // begins: 4 channels take 5 entries, or 10 bytes.
    data.Take((s64(a.iNumBlendShapes) + 1) * 2, a.iNumBlendShapes != 0, a.pBlendShapeOffsets);
    return data.ok();
}

} // namespace Jx::KZV::SkaDetail

bool SKA_InitCursorAnimatedUV(AnimDataCursorS* cursor, const SkeletonAnimationS* a, int frame)
{
    if (frame < 0 || frame >= a->iNumFrames)
        return false;
    // The remaining cursor fields are left alone, and a rejected frame changes nothing. The frame
    // stored below also serves blend-shape decoding.
    cursor->iUVIndex = a->iNumUVAnims != 0 ? 0 : -1;
    cursor->pAnimatedUV = a->iNumUVAnims != 0 ? a->pAnimatedUVFrames : std::span<const u8>();
    cursor->pAnimatedUVOffsets = a->iNumUVAnims != 0 ? a->pAnimatedUVOffsets : std::span<const u8>();
    cursor->iFrameIndex = frame;
    return true;
}

bool SKA_InitCursor(AnimDataCursorS* cursor, const SkeletonAnimationS* a, int frame)
{
    *cursor = AnimDataCursorS();
    // This call does the range check for the whole function. It has to follow the reset, which
    // would otherwise wipe the fields it sets.
    if (!SKA_InitCursorAnimatedUV(cursor, a, frame))
        return false;
    AnimDataCursorS& c = *cursor;
    if (a->iNum16BitBones >= 1)
    {
        // An absent stream leaves the bit reader failed: only the bit-packed kinds need it.
        BitStreamAt(a->pRotBitsOffsets, a->pRotBits, frame, c.rotBits);
        c.p16BitRotationBaseAngles = Bytes::ByteReader(a->p16BITYPRFrameBaseAngle);
        c.p16BitRotationMask = a->bone16BitRotationMask;
        c.i16BitRotationIndex = 0;
    }
    if (a->iNumStaticBones >= 1)
    {
        c.pStaticRotationCurrAngles = Bytes::ByteReader(a->pStaticYPRFrames);
        c.iStaticRotationIndex = 0;
    }
    SKAUtil_PlaceOffsets(*a, frame, c);
    if (a->iNum16BitSBones >= 1)
        BitStreamAt(a->pScaleBitsOffsets, a->pScaleBits, frame, c.scaleBits);
    if (!a->pStaticSFrames.empty())
    {
        c.pStaticScale = Bytes::ByteReader(a->pStaticSFrames);
        c.iStaticScaleIndex = 0;
    }
    c.pBoneAnimInfo = a->iNumBones != 0 ? Bytes::ByteReader(a->boneAnimInfo) : Bytes::ByteReader::Failed();
    c.iBoneIndex = 0;
    c.pShared = a->pShared;
    // This pitch is in bytes. The 16-bit delta kind and the absolute kind both read from here.
    c.pQuatRotations = SKAUtil_ReaderAt(a->pQuatFrames, s64(frame) * a->iQuatRotFramePitch);
    c.iNumAnimBlendShapes = a->iNumBlendShapes;
    c.iBlendShapeIndex = 0;
    if (a->iNumBlendShapes != 0)
    {
        c.pBlendShape = a->pBlendShapeFrames;
        c.pBlendShapeOffsets = a->pBlendShapeOffsets;
    }
    return true;
}

bool SKA_ExpandNextBone(AnimDataCursorS* cursor, ChrCntl_Transform* out)
{
    return NextBone(cursor, out);
}

bool SKA_SkipNextBone(AnimDataCursorS* cursor)
{
    return NextBone(cursor, nullptr);
}

namespace
{

// The weight of a channel's bytes at frame f.
bool ChannelWeight(std::span<const u8> channel, s32 f, f32& weight, unsigned long& id)
{
    Bytes::ByteReader r(channel);
    u8 type = r.u8v();
    id = 0;
    // Types 2 and 3 are types 0 and 1 with a 4-byte identifier after the type byte, so subtracting
    // 2 lets them share the decoding below.
    if (type == 2 || type == 3)
    {
        id = r.le32();
        type -= 2;
    }
    if (!r.ok() || type > 1)
        return false;
    if (type == 1)
    {
        // Type 1 has one signed byte per frame, so frame f lies f bytes further on; 127 stands for
        // weight 1.
        if (!r.skip(std::size_t(f)))
            return false;
        weight = f32(s8(r.u8v())) / 127.0f;
        return r.ok();
    }
    s32 keyFrame = 0;
    // Type 0 opens with the value at frame 0, followed by pairs of a frame step and a signed
    // value. Past the last pair the value holds.
    f32 value = f32(s8(r.u8v()));
    if (!r.ok())
        return false;
    while (keyFrame < f && r.remaining() >= 2)
    {
        const s32 nextFrame = keyFrame + r.u8v();
        const f32 nextValue = f32(s8(r.u8v()));
        // From value 0 at frame 0, the pair (10, 127) and f = 5 give 5/10 * 127 = 63.5, a weight
        // of 0.5. The loop runs only while keyFrame < f, so the divisor is at least 1. A pair with
        // step 0 just replaces the value.
        if (nextFrame >= f && nextFrame > keyFrame)
        {
            value += f32(f - keyFrame) / f32(nextFrame - keyFrame) * (nextValue - value);
            keyFrame = f;
            break;
        }
        keyFrame = nextFrame;
        value = nextValue;
    }
    weight = value / 127.0f;
    return true;
}

} // namespace

bool SKA_ExpandNextBlendShape(AnimDataCursorS* c, float& weight, unsigned long& id)
{
    weight = 0.0f;
    id = static_cast<unsigned long>(-1);
    if (c->iBlendShapeIndex >= c->iNumAnimBlendShapes)
        return true;
    // The index moves before the checks, so a damaged channel is passed and the next call gets the
    // one after it.
    const s32 index = c->iBlendShapeIndex++;
    u16 begin = 0;
    u16 end = 0;
    if (!Bytes::be16(c->pBlendShapeOffsets, std::size_t(index) * 2, begin) ||
        !Bytes::be16(c->pBlendShapeOffsets, std::size_t(index) * 2 + 2, end) || end < begin ||
        end > c->pBlendShape.size())
        return false;
    // ChannelWeight can set the id and then fail; the locals keep that from reaching the outputs.
    f32 value = 0.0f;
    unsigned long channelId = 0;
    if (!ChannelWeight(c->pBlendShape.subspan(begin, end - begin), c->iFrameIndex, value, channelId))
        return false;
    weight = value;
    id = channelId;
    return true;
}

/*
 * Turns one frame of an Euler-angle motion into bone transforms, one bone per call. SKA_InitCursor
 * gives each kind of data the motion has its own reader; expanding and skipping then share
 * NextBone, which takes one bone record and lets its flags choose the streams to read. Readers and
 * mask indices live in the cursor and move only forward, so another frame or an earlier bone needs
 * a new SKA_InitCursor call.
 */
#include "charanim/src/Ska/Ska.h"
#include "charanim/src/Ska/SkaUtil.h"
#include "charanim/src/Ska/detail/SkaLayout.h"

namespace
{

// Bone record flags.
constexpr u32 kRotStatic = 0x10;
constexpr u32 kRotAnimated = 0x20;
constexpr u32 kRot8Bit = 0x200;
constexpr u32 kTransFloat = 0x40;
constexpr u32 kTrans16Bit = 0x80;
constexpr u32 kTrans8Bit = 0x100;
constexpr u32 kScale16Bit = 0x800;

// The base angles are read even when the frame replaces all three, because the base reader has to
// step six bytes per bone. A code that names one component takes one word from the frame and keeps
// the base for the other two; otherwise the frame supplies three words. These words are absolute
// angles, not offsets from the base.
bool Rotation16(TAnimDataCursorS* c, f32* quat)
{
    const s32 code = SKAUtil_GetRotAxisMask(c->p16BitMask, c->i16BitIndex);
    f32 angles[3];
    if (code < 0 || !SKAUtil_ReadAngles(c->p16BitBaseAngles, angles))
    {
        return false;
    }
    const s32 component = SKAUtil_AngleComponent(code);
    if (component >= 0)
    {
        angles[component] = f32(c->p16BitCurrAngles.be16());
    }
    else if (!SKAUtil_ReadAngles(c->p16BitCurrAngles, angles))
    {
        return false;
    }
    if (!c->p16BitCurrAngles.ok())
    {
        return false;
    }
    ++c->i16BitIndex;
    if (quat)
    {
        SKAUtil_EulerToQuat(angles[0], angles[1], angles[2], quat);
    }
    return true;
}

bool Rotation8(TAnimDataCursorS* c, f32* quat)
{
    const s32 code = SKAUtil_GetAxisMask(c->p8BitMask, c->i8BitIndex);
    f32 angles[3];
    if (code < 0 || !SKAUtil_ReadAngles(c->p8BitBaseAngles, angles))
    {
        return false;
    }
    const s32 component = SKAUtil_AngleComponent(code);
    // Each byte lowers its base angle in steps of 16: base 4096 with byte 10 gives 3936. When the
    // code names one component, only one byte is read.
    for (s32 i = 0; i < 3; ++i)
    {
        if (component < 0 || component == i)
        {
            angles[i] -= 16.0f * f32(c->p8BitDeltas.u8v());
        }
    }
    if (!c->p8BitDeltas.ok())
    {
        return false;
    }
    ++c->i8BitIndex;
    if (quat)
    {
        SKAUtil_EulerToQuat(angles[0], angles[1], angles[2], quat);
    }
    return true;
}

bool RotationStatic(TAnimDataCursorS* c, f32* quat)
{
    f32 angles[3];
    if (c->iStaticIndex < 0 || !SKAUtil_ReadAngles(c->pStaticAngles, angles))
    {
        return false;
    }
    ++c->iStaticIndex;
    if (quat)
    {
        SKAUtil_EulerToQuat(angles[0], angles[1], angles[2], quat);
    }
    return true;
}

// One bone; null out only moves the streams.
bool NextBone(TAnimDataCursorS* c, ChrCntl_Transform* out)
{
    const u32 flags = c->pBoneAnimInfo.be32();
    const s16 numAxis = c->pBoneAnimInfo.bes16();
    c->pBoneAnimInfo.bes16(); // numTAxis
    if (!c->pBoneAnimInfo.ok())
    {
        return false;
    }
    // Decoding goes into a local and is copied out only once every read has succeeded. A bone
    // without rotation data keeps the identity rotation set here.
    ChrCntl_Transform t;
    t.SetIdentity();
    bool ok = true;
    if (flags & kRotStatic)
    {
        ok = RotationStatic(c, t.rotation);
    }
    else if ((flags & kRotAnimated) && numAxis > 0)
    {
        ok = (flags & kRot8Bit) ? Rotation8(c, t.rotation) : Rotation16(c, t.rotation);
    }
    if (ok && (flags & kTransFloat))
    {
        ok = SKAUtil_CopyTrans(c->pFloatTrans, c->iFloatTransIndex, t.translation);
    }
    else if (ok && (flags & kTrans16Bit))
    {
        ok = SKAUtil_ExpandTrans(c->p16BitTrans, c->p16BitBaseTrans, c->p16BitTransMask, c->i16BitTransIndex,
                                 true, t.translation);
    }
    else if (ok && (flags & kTrans8Bit))
    {
        ok = SKAUtil_ExpandTrans(c->p8BitTrans, c->p8BitBaseTrans, c->p8BitTransMask, c->i8BitTransIndex,
                                 false, t.translation);
    }
    else if (ok)
    {
        // A bone with no translation flag still uses up one static entry, so this branch has to
        // run for it.
        ok = SKAUtil_CopyTrans(c->pStaticTrans, c->iStaticTransIndex, t.translation);
    }
    if (ok && (flags & kScale16Bit))
    {
        // A transform has no scale: the bone's scale is passed over.
        f32 scale[3];
        ok = SKAUtil_ExpandTrans(c->p16BitScale, c->p16BitBaseScale, c->p16BitScaleMask, c->i16BitScaleIndex,
                                 true, scale);
    }
    if (ok && out)
    {
        *out = t;
    }
    return ok;
}

} // namespace

bool SKA_InitCursor(TAnimDataCursorS* cursor, const TSkeletonAnimationS* a, int frame)
{
    *cursor = TAnimDataCursorS();
    // The cursor is already reset at this point, so after a rejected frame all class indices are
    // -1.
    if (frame < 0 || frame >= a->iNumFrames)
    {
        return false;
    }
    TAnimDataCursorS& c = *cursor;
    if (a->iNum8BitBones >= 1)
    {
        c.p8BitDeltas = SKAUtil_ReaderAt(a->p8BITYPRFrameDeltas, s64(frame) * (a->i8BitYPRFramePitch));
        c.p8BitBaseAngles = Bytes::ByteReader(a->p8BITYPRFrameBaseAngle);
        c.p8BitMask = a->bone8BitRotationMask;
        c.i8BitIndex = 0;
    }
    if (a->iNum16BitBones >= 1)
    {
        // The pitch counts 16-bit units, hence the factor 2: frame 3 at pitch 10 starts at byte
        // 60. The 8-bit pitch above is already in bytes.
        c.p16BitCurrAngles =
            SKAUtil_ReaderAt(a->p16BITYPRFrames, s64(frame) * (2 * s64(a->i16BitYPRFramePitch)));
        c.p16BitBaseAngles = Bytes::ByteReader(a->p16BITYPRFrameBaseAngle);
        c.p16BitMask = a->bone16BitRotationMask;
        c.i16BitIndex = 0;
    }
    if (a->iNumStaticBones >= 1)
    {
        c.pStaticAngles = Bytes::ByteReader(a->pStaticYPRFrames);
        c.iStaticIndex = 0;
    }
    SKAUtil_PlaceOffsets(*a, frame, c);
    c.pBoneAnimInfo = a->iNumBones >= 1 ? Bytes::ByteReader(a->boneAnimInfo) : Bytes::ByteReader::Failed();
    return true;
}

bool SKA_ExpandNextBone(TAnimDataCursorS* cursor, ChrCntl_Transform* out)
{
    return NextBone(cursor, out);
}

bool SKA_SkipNextBone(TAnimDataCursorS* cursor)
{
    return NextBone(cursor, nullptr);
}

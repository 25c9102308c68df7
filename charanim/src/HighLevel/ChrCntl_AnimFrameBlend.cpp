/*
 * Combines two pose frames into a third: blend, add, subtract, overlay, or scale one alone. Each
 * frame operation supplies a rule for one transform entry and a rule for one blend-shape weight,
 * and Combine applies them to the game movement, the bones and the weights of a slot from the
 * blend stack. The filters decide per entry whether a source takes part, and the result's filter
 * records what it holds. A full pool can hand back an input's own slot as the result, so sources
 * are read before the matching target entry is written. Inputs are not released here.
 */
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"

#include <algorithm>

#include "foundation/math/FloatArrayMath.h"

namespace
{

const f32 kIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The inverse of B stands on the left so that adding the difference to B gives A back: B *
// (inverse B * A) = A, and for positions B + (A - B) = A. The local copy lets trg be either
// source.
void Subtract(ChrCntl_Transform* trg, const ChrCntl_Transform* srcA, const ChrCntl_Transform* srcB)
{
    f32 inverse[4];
    Quat_Invert(srcB->rotation, inverse);
    ChrCntl_Transform t;
    Quat_Multiply(inverse, srcA->rotation, t.rotation);
    vec4flt_Subtract3(srcA->translation, srcB->translation, t.translation);
    t.translation[3] = 1.0f;
    *trg = t;
}

// The entry is written as well as disconnected, since a slot is not cleared when handed out and
// code that ignores the filter would otherwise find an earlier user's transform.
void Identity(ChrCntl_AnimFrameCursor& trg)
{
    trg.transform->SetIdentity();
    trg.filter->Disconnect(trg.bone);
}

// The rule every two-input entry operation keeps: both connected combine, one
// alone passes through, neither gives the identity. The sources are read before
// the target is written, so the target may be one of them.
template <class Both>
void CombineEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                    const ChrCntl_AnimFrameCursor& srcB, Both both)
{
    const bool a = srcA.IsConnected();
    const bool b = srcB.IsConnected();
    if (!a && !b)
    {
        Identity(trg);
        return;
    }
    ChrCntl_Transform result;
    if (a && b)
    {
        both(&result, srcA.transform, srcB.transform);
    }
    else
    {
        result = a ? *srcA.transform : *srcB.transform;
    }
    *trg.transform = result;
    trg.filter->Connect(trg.bone);
}

// Counts are clamped because they index fixed arrays: 200 bones become 130, and a negative count
// becomes 0 and skips the loop.
s32 Bones(const ChrCntl_FrameCounts& counts)
{
    return std::clamp(counts.numBones, 0, CHRCNTL_ANIMFRAME_MAX_BONES);
}

s32 Shapes(const ChrCntl_FrameCounts& counts)
{
    return std::clamp(counts.numBlendShapes, 0, CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES);
}

// Walks three cursors in step over the first n bones. Filter bits from n upwards are not touched
// and stay as Allocate left them.
template <class Entry>
void EachBone(s32 n, ChrCntl_AnimFrameRef* trg, ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b, Entry entry)
{
    ChrCntl_AnimFrameCursor t, ca, cb;
    t.SetToFirstBone(trg);
    ca.SetToFirstBone(a);
    cb.SetToFirstBone(b);
    for (s32 i = 0; i < n; ++i)
    {
        entry(t, ca, cb);
        t.Advance();
        ca.Advance();
        cb.Advance();
    }
}

template <class Entry>
void GameMovement(ChrCntl_AnimFrameRef* trg, ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b, Entry entry)
{
    ChrCntl_AnimFrameCursor t, ca, cb;
    t.SetToGameMovement(trg);
    ca.SetToGameMovement(a);
    cb.SetToGameMovement(b);
    entry(t, ca, cb);
}

// Weights have no filter bits, so both inputs count for each shape, even where a frame holds no
// bones.
template <class Weight>
void Weights(s32 n, ChrCntl_AnimFrameRef* trg, const ChrCntl_AnimFrameRef* a, const ChrCntl_AnimFrameRef* b,
             Weight weight)
{
    for (s32 j = 0; j < n; ++j)
    {
        trg->frame.blendShapeWeight[j] = weight(a->frame.blendShapeWeight[j], b->frame.blendShapeWeight[j]);
    }
}

// Steps every frame operation shares: the result slot, the game-movement step
// unless it is left out, the bones and weights unless only game movement is
// asked for, the flags, and the first input's accumulated root movement (so
// that a result never carries what its slot held from an earlier use).
template <class GameMovementStep, class BoneStep, class Weight>
ChrCntl_AnimFrameRef* Combine(const ChrCntl_FrameCounts& counts, ChrCntl_AnimFrameRef* a,
                              ChrCntl_AnimFrameRef* b, int flags, GameMovementStep gameMovement,
                              BoneStep bones, Weight weight)
{
    // A missing input gives a null result, so a failure further down a chain of operations carries
    // through to its end.
    if (!a || !b)
    {
        return nullptr;
    }
    ChrCntl_AnimFrameRef* trg = ChrCntl_AnimFrame_AllocateFrame();
    if (!trg)
    {
        // Without a pool the first input itself comes back unchanged, so a caller cannot take the
        // result for a separate frame.
        return a;
    }
    // Read before anything is written, as the result may share a slot with an input. The AND keeps
    // a flag only when both frames have it: 0x80000000 with 0 gives 0, so one input with scale
    // channels clears the no-scale flag.
    const u32 frameFlags = a->frame.flags & b->frame.flags;
    const ChrCntl_Transform absoluteGM = a->frame.absoluteGM;
    if (!(flags & CHRCNTL_EVAL_NO_GAME_MOVEMENT))
    {
        gameMovement(trg, a, b);
    }
    // With only game movement asked for, the bones and weights keep whatever the slot held before,
    // and a caller must not read them.
    if (!(flags & CHRCNTL_EVAL_GAME_MOVEMENT_ONLY))
    {
        bones(Bones(counts), trg, a, b);
        Weights(Shapes(counts), trg, a, b, weight);
    }
    trg->frame.flags = frameFlags;
    trg->frame.absoluteGM = absoluteGM;
    return trg;
}

// The same entry operation on the game movement and on every bone.
template <class Entry, class Weight>
ChrCntl_AnimFrameRef* TwoFrames(const ChrCntl_FrameCounts& counts, ChrCntl_AnimFrameRef* a,
                                ChrCntl_AnimFrameRef* b, int flags, Entry entry, Weight weight)
{
    return Combine(
        counts, a, b, flags,
        [&](ChrCntl_AnimFrameRef* t, ChrCntl_AnimFrameRef* ca, ChrCntl_AnimFrameRef* cb)
        { GameMovement(t, ca, cb, entry); },
        [&](s32 n, ChrCntl_AnimFrameRef* t, ChrCntl_AnimFrameRef* ca, ChrCntl_AnimFrameRef* cb)
        { EachBone(n, t, ca, cb, entry); },
        weight);
}

// Ratio 0 gives a and 1 gives b; from 0.2 to 0.6 at 0.25 the result is 0.3. The ratio is not
// clamped, so a value outside 0 to 1 runs past the inputs.
f32 Interpolated(f32 a, f32 b, f32 ratio)
{
    return a + ratio * (b - a);
}

} // namespace

// Factor 0 gives A and 1 gives B. The result is built in a local so that trg may be one of the
// sources.
ChrCntl_Transform* ChrCntl_Transform_Slerp(ChrCntl_Transform* trg, const ChrCntl_Transform* srcA,
                                           const ChrCntl_Transform* srcB, float factor)
{
    ChrCntl_Transform t;
    Quat_Slerp(factor, srcA->rotation, srcB->rotation, t.rotation);
    vec4flt_Interpolate3(srcA->translation, srcB->translation, factor, t.translation);
    t.translation[3] = 1.0f;
    *trg = t;
    return trg;
}

// Positions are summed component by component and B's is not turned by A's rotation, so this is
// not a parent-child concatenation. The rotation product depends on the order, so swapping A and B
// gives a different result.
ChrCntl_Transform* ChrCntl_Transform_Add(ChrCntl_Transform* trg, const ChrCntl_Transform* srcA,
                                         const ChrCntl_Transform* srcB)
{
    ChrCntl_Transform t;
    Quat_Multiply(srcA->rotation, srcB->rotation, t.rotation);
    for (int i = 0; i < 3; ++i)
    {
        t.translation[i] = srcA->translation[i] + srcB->translation[i];
    }
    t.translation[3] = 1.0f;
    *trg = t;
    return trg;
}

// Scales the distance from identity: 0 gives no movement and 1 the source. At 0.5 a turn of 90
// degrees becomes 45 and the position (2, 0, 4) becomes (1, 0, 2).
ChrCntl_Transform* ChrCntl_Transform_Scale(ChrCntl_Transform* trg, const ChrCntl_Transform* src, float factor)
{
    ChrCntl_Transform t;
    Quat_Slerp(factor, kIdentityRotation, src->rotation, t.rotation);
    for (int i = 0; i < 3; ++i)
    {
        t.translation[i] = factor * src->translation[i];
    }
    t.translation[3] = 1.0f;
    *trg = t;
    return trg;
}

// The factor matters only where both sources are connected. A bone that B alone holds arrives in
// full even at factor 0.25; it is not faded in.
void _SlerpFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                        const ChrCntl_AnimFrameCursor& srcB, float factor)
{
    CombineEntries(trg, srcA, srcB,
                   [factor](ChrCntl_Transform* t, const ChrCntl_Transform* a, const ChrCntl_Transform* b)
                   { ChrCntl_Transform_Slerp(t, a, b, factor); });
    // Overrides the fourth component in all three cases, including a passed-through copy and the
    // identity.
    trg.transform->translation[3] = 0.0f;
}

void _AddFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                      const ChrCntl_AnimFrameCursor& srcB)
{
    CombineEntries(trg, srcA, srcB,
                   [](ChrCntl_Transform* t, const ChrCntl_Transform* a, const ChrCntl_Transform* b)
                   { ChrCntl_Transform_Add(t, a, b); });
}

void _SubtractFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                           const ChrCntl_AnimFrameCursor& srcB)
{
    CombineEntries(trg, srcA, srcB, Subtract);
}

// B replaces A wherever B is connected, so A shows through only in the entries B lacks.
void _OverlayFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                          const ChrCntl_AnimFrameCursor& srcB)
{
    CombineEntries(trg, srcA, srcB,
                   [](ChrCntl_Transform* t, const ChrCntl_Transform*, const ChrCntl_Transform* b)
                   { *t = *b; });
}

// A disconnected source stays disconnected instead of becoming a connected identity, so later
// operations still treat the bone as absent.
void _ScaleFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& src, float factor)
{
    if (!src.IsConnected())
    {
        Identity(trg);
        return;
    }
    ChrCntl_Transform_Scale(trg.transform, src.transform, factor);
    trg.filter->Connect(trg.bone);
}

// Differs from the other operations in supplying its own two steps: the game movement can come
// from B alone, and frames with equal filters skip the per-entry tests.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_SlerpFrames(const ChrCntl_FrameCounts& counts,
                                                    ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b,
                                                    float ratioAB, int flags)
{
    auto entry = [ratioAB](ChrCntl_AnimFrameCursor& t, const ChrCntl_AnimFrameCursor& ca,
                           const ChrCntl_AnimFrameCursor& cb) { _SlerpFrameEntries(t, ca, cb, ratioAB); };
    auto gameMovement = [&](ChrCntl_AnimFrameRef* trg, ChrCntl_AnimFrameRef* ra, ChrCntl_AnimFrameRef* rb)
    {
        if (flags & CHRCNTL_EVAL_GM_FROM_SECOND)
        {
            // B's movement is taken whole: ratioAB does not affect it and the filters are not
            // consulted.
            trg->frame.gameMovement = rb->frame.gameMovement;
        }
        else
        {
            GameMovement(trg, ra, rb, entry);
        }
    };
    auto bones = [&](s32 n, ChrCntl_AnimFrameRef* trg, ChrCntl_AnimFrameRef* ra, ChrCntl_AnimFrameRef* rb)
    {
        // With every slot in use the result can be A's own slot, whose
        // game-movement entry the step before has already rewritten: the
        // filters can then differ only there and take the per-entry path,
        // which gives the same bones but for the translation w.
        if (!(ra->sfRef.GetFilter() == rb->sfRef.GetFilter()))
        {
            EachBone(n, trg, ra, rb, entry);
            return;
        }
        // Both hold the same bones: no per-entry cases.
        Jx::KZV::SkeletonFilter& filter = trg->sfRef.GetFilter();
        // A fresh slot's filter counts 131 bits while an input's may have been cut down, so the
        // count is brought into line before the bits are copied.
        filter.SetBoneCount(ra->sfRef.GetFilter().BoneCount());
        filter = ra->sfRef.GetFilter();
        for (s32 i = 0; i < n; ++i)
        {
            ChrCntl_Transform& t = trg->frame.transform[i];
            if (filter.IsConnected(i))
            {
                ChrCntl_Transform_Slerp(&t, &ra->frame.transform[i], &rb->frame.transform[i], ratioAB);
            }
            else
            {
                // The copied filter already marks this bone as absent, so only the transform is
                // written, with the same fourth component of 0 that the per-entry path leaves.
                t.SetIdentity();
                t.translation[3] = 0.0f;
            }
        }
    };
    return Combine(counts, a, b, flags, gameMovement, bones,
                   [ratioAB](f32 wa, f32 wb) { return Interpolated(wa, wb, ratioAB); });
}

// Weights are capped at 1, so 0.7 and 0.6 give 1 and not 1.3. B's rotation is the right-hand
// factor, which makes the order of the inputs matter.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AddFrames(const ChrCntl_FrameCounts& counts, ChrCntl_AnimFrameRef* a,
                                                  ChrCntl_AnimFrameRef* b, int flags)
{
    return TwoFrames(counts, a, b, flags, _AddFrameEntries,
                     [](f32 wa, f32 wb) { return std::min(wa + wb, 1.0f); });
}

// Weights stop at 0, so 0.3 less 0.5 gives 0. Adding the result to B then yields the larger of the
// two weights, not always A's.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_SubtractFrames(const ChrCntl_FrameCounts& counts,
                                                       ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b,
                                                       int flags)
{
    return TwoFrames(counts, a, b, flags, _SubtractFrameEntries,
                     [](f32 wa, f32 wb) { return std::max(wa - wb, 0.0f); });
}

// Weights cannot follow the replace rule of the bones, having no filter bits to show which frame
// sets them, so the larger wins: 0.4 and 0.7 give 0.7.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_OverlayFrames(const ChrCntl_FrameCounts& counts,
                                                      ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b,
                                                      int flags)
{
    return TwoFrames(counts, a, b, flags, _OverlayFrameEntries,
                     [](f32 wa, f32 wb) { return std::max(wa, wb); });
}

// Lays B over A at partial strength: shared bones are blended by the ratio, and the rest come
// whole from the frame that has them. The result's game-movement entry is not written, so it must
// not be read as this step's movement, though the accumulated movement is still A's.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_BlendedOverlayFrames(const ChrCntl_FrameCounts& counts,
                                                             ChrCntl_AnimFrameRef* a, ChrCntl_AnimFrameRef* b,
                                                             float ratioAB)
{
    return TwoFrames(
        counts, a, b, CHRCNTL_EVAL_NO_GAME_MOVEMENT,
        [ratioAB](ChrCntl_AnimFrameCursor& t, const ChrCntl_AnimFrameCursor& ca,
                  const ChrCntl_AnimFrameCursor& cb) { _SlerpFrameEntries(t, ca, cb, ratioAB); },
        [ratioAB](f32 wa, f32 wb) { return Interpolated(wa, wb, ratioAB); });
}

// The frame is passed as both inputs, so the shared steps keep its flags unchanged and copy its
// accumulated root movement unscaled. Weights are capped at 1: 0.6 at factor 2 gives 1. The factor
// itself is not limited for bones.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_ScaleFrame(const ChrCntl_FrameCounts& counts,
                                                   ChrCntl_AnimFrameRef* frameRef, float scaleFactor,
                                                   int flags)
{
    return TwoFrames(
        counts, frameRef, frameRef, flags,
        [scaleFactor](ChrCntl_AnimFrameCursor& t, const ChrCntl_AnimFrameCursor& src,
                      const ChrCntl_AnimFrameCursor&) { _ScaleFrameEntries(t, src, scaleFactor); },
        [scaleFactor](f32 w, f32) { return std::min(scaleFactor * w, 1.0f); });
}

/*
 * Evaluates a tree of animation nodes into a pose for a given frame. AnimTree_Evaluate picks a
 * function by the node's kind, and functions for nodes with children come back through it, so the
 * depth and visit counts are kept in statics and evaluations must not overlap on different
 * threads. Two more tables, indexed by the same kind, give node lengths and update variables.
 * Lengths are kept in the instance variables and read back through Len, so
 * ChrCntl_AnimTree_EvalNumFrames has to store them before a pose is evaluated. A returned frame is
 * a reference that the receiver must release or hand on, and null means there is no pose.
 */
#include "charanim/AnimTree.h"

#include <algorithm>
#include <cmath>

#include "charanim/AnimTreeNodes.h"
#include "charanim/ChrCntl.h"
#include "charanim/src/FrameConstruction.h"
#include "charanim/src/Lookup.h"
#include "foundation/math/FloatArrayMath.h"

// Sum of old length minus new length over the changes made while evaluating backward: going from
// 30 frames to 24 adds 6.
f32 gNumFramesAdjust = 0.0f;
f32 gNumFramesFrameRateAdjust = 0.0f;

namespace Jx::KZV
{

namespace
{

AnimTreeHooks s_Hooks;

// One bone's change in a pose adjustment: rotation, translation, bone.
struct PoseDelta
{
    // Four rotation floats, three translation floats and a 32-bit bone index: 16 + 12 + 4 = 32
    // bytes. ChrCntl_AnimFrame_AdjustPose reads the fields in that order.
    static constexpr u32 kSize = 32;
};

} // namespace

void AnimTree_SetHooks(const AnimTreeHooks& hooks)
{
    s_Hooks = hooks;
}

const AnimTreeHooks& AnimTree_Hooks()
{
    return s_Hooks;
}

// The kind must be below kNodeKinds because it indexes the function tables. The upper limit on the
// slot is inclusive.
bool AnimTree_IsSensibleRoot(const ChrCntl_AnimNode_s* node)
{
    return node != nullptr && node->Kind() < kNodeKinds && node->numFramesInstVarIndex >= 0 &&
           node->numFramesInstVarIndex <= kMaxRootInstVarSlot;
}

namespace Tree
{

// Takes over the caller's references: a and b are both released whatever the blend returns, so the
// caller must not use or release them afterwards.
ChrCntl_AnimFrameRef* SlerpAndRelease(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimFrameRef* a,
                                      ChrCntl_AnimFrameRef* b, f32 w, int flags)
{
    ChrCntl_AnimFrameRef* result = ChrCntl_AnimFrame_SlerpFrames(Character_FrameCounts(view), a, b, w, flags);
    Release(a);
    Release(b);
    return result;
}

f32 Variable(ChrCntl_AnimViewInfo_s* view, s32 index)
{
    return ChrCntl::EvaluateVariable(view, index);
}

namespace
{

// Leaves.

// The first motion an evaluation meets picks the model it is drawn with.
void TakeModelIndex(ChrCntl_AnimViewInfo_s* view, const TreeMotion& motion)
{
    // -1 marks a view whose model is not chosen yet. Later motions leave the choice alone, so the
    // order in which children are evaluated matters.
    if (view->modelIndex == -1)
        view->modelIndex = static_cast<s16>(motion.modelIndex);
}

// The motion leaf's stretch: the node's length over the motion's frames.
ChrCntl_AnimFrameRef* SampleMotion(ChrCntl_AnimViewInfo_s* view, const TreeMotion& motion, f32 f, f32 pf,
                                   f32 length, f32 scaleFactor, int flags)
{
    TakeModelIndex(view, motion);
    // The flag is only added to here, so one looping motion marks the view and a later motion that
    // does not loop cannot clear it.
    view->loopFlag |= motion.isLooping;
    if (motion.ref != nullptr)
        view->curMotion = motion.ref;
    // Without a hook there is no pose, but the model index, loop flag and current motion have
    // already been recorded.
    if (s_Hooks.sampleMotion == nullptr)
        return nullptr;
    return s_Hooks.sampleMotion(view, motion, f, pf, length, motion.numFrames, scaleFactor, flags);
}

CHRCNTL_ANIM_FN(MotionFn)
{
    (void)s;
    if (node->motion.address == 0)
        return nullptr;
    // The node's length can differ from the motion's own frame count. A length of 60 over a
    // 30-frame motion gives a scale factor of 2.
    const f32 length = Len(vars, node);
    return SampleMotion(view, node->motion, f, pf, length, length / static_cast<f32>(node->motion.numFrames),
                        flags);
}

CHRCNTL_ANIM_FN(PrimaryFn)
{
    (void)s;
    const TreeMotion& motion = node->motion;
    if (motion.address == 0)
        return nullptr;
    // A lengths-only pass leaves before events are processed or the motion is sampled, but it
    // still settles the view's model.
    if ((flags & CHRCNTL_EVAL_LENGTHS_ONLY) != 0)
    {
        TakeModelIndex(view, motion);
        return nullptr;
    }
    const f32 length = Len(vars, node);
    // Events see the frame number as it came in, before the clamp below, and are held back when a
    // previous state is being evaluated.
    if ((flags & CHRCNTL_EVAL_PREVIOUS_STATE) == 0 && s_Hooks.processEvents != nullptr)
        s_Hooks.processEvents(motion, view, f, pf, length, flags);
    const f32 startFrame = node->InfoFloat(0);
    const f32 endFrame = node->InfoFloat(1);
    // The upper limit depends on the start frame: a range of 0 to 30 lets f reach 30, while 10 to
    // 30 stops it at 29. The previous frame number is passed on unclamped.
    f = std::min(f, startFrame == 0.0f ? endFrame : endFrame - 1.0f);
    return SampleMotion(view, motion, f, pf, length, node->InfoFloat(2), flags);
}

CHRCNTL_ANIM_FN(RagdollFn)
{
    return view->m_RagdollAnimFnCallback != nullptr
               ? view->m_RagdollAnimFnCallback(view, node, vars, f, pf, flags, s)
               : nullptr;
}

CHRCNTL_ANIM_FN(StitchFn)
{
    (void)view, (void)node, (void)vars, (void)f, (void)pf, (void)flags, (void)s;
    return nullptr;
}

CHRCNTL_FRAMES_FN(NumFramesMotionFn)
{
    (void)view, (void)vars;
    return node->motion.address != 0 ? static_cast<f32>(node->motion.numFrames) : 1.0f;
}

// Both ends of the range count, so 10 to 30 is 21 frames.
CHRCNTL_FRAMES_FN(NumFramesPrimaryFn)
{
    (void)view, (void)vars;
    return node->motion.address != 0 ? node->InfoFloat(1) - node->InfoFloat(0) + 1.0f : 1.0f;
}

CHRCNTL_FRAMES_FN(NumFramesOneFn)
{
    (void)view, (void)node, (void)vars;
    return 1.0f;
}

// With no callback the length is 0, where a leaf without a motion counts as 1.
CHRCNTL_FRAMES_FN(NumFramesRagdollFn)
{
    return view->m_RagdollNumFramesFnCallback != nullptr
               ? view->m_RagdollNumFramesFnCallback(view, node, vars)
               : 0.0f;
}

// The position is the node kind, so the same position in all three tables must serve the same
// kind. A new kind needs an entry in each: a shorter list still compiles and leaves null at the
// end, and this table and the next are called without a null check.
constexpr ChrCntl_AnimFn kAnimFnTable[kNodeKinds] = {
    MotionFn,         TransitionFn,
    SequenceFn,       RandomSelectFn,
    ReverseFn,        VariableBlendFn,
    VariableSelectFn, BlendFn,
    FrameRateFn,      FrameRangeFn,
    ScaleGMTransFn,   EventCheckFn,
    StitchFn,         AddFn,
    SubtractFn,       ScaleFn,
    VariableScaleFn,  RepeatFn,
    OverlayFn,        VariableFrameRateFn,
    FrameRateIntFn,   VariableBlendPoseFn,
    PrimaryFn,        VariableSelectFrameFn,
    RagdollFn,        AdjustPoseFn,
};

constexpr ChrCntl_AnimFramesFn kAnimFnTableFrames[kNodeKinds] = {
    NumFramesMotionFn,      NumFramesTransitionFn,
    NumFramesSumChildrenFn, NumFramesSelectFn,
    NumFramesSumChildrenFn, NumFramesVariableBlendFn,
    NumFramesSelectFn,      NumFramesBlendFn,
    NumFramesFrameRateFn,   NumFramesFrameRangeFn,
    NumFramesFirstChildFn,  NumFramesFirstChildFn,
    NumFramesOneFn,         NumFramesMaxChildFn,
    NumFramesMaxChildFn,    NumFramesFirstChildFn,
    NumFramesFirstChildFn,  NumFramesRepeatFn,
    NumFramesOverlayFn,     NumFramesVariableFrameRateFn,
    NumFramesFrameRateFn,   NumFramesVariableBlendPoseFn,
    NumFramesPrimaryFn,     NumFramesVariableSelectFrameFn,
    NumFramesRagdollFn,     NumFramesFirstChildFn,
};

// Null means the kind has no variables of its own to update. Only kinds 5, 19, 21 and 23 have a
// function.
constexpr ChrCntl_AnimVariablesFn kAnimFnTableVariables[kNodeKinds] = {
    nullptr, nullptr,          nullptr, nullptr,
    nullptr, VariablesBlendFn, nullptr, nullptr,
    nullptr, nullptr,          nullptr, nullptr,
    nullptr, nullptr,          nullptr, nullptr,
    nullptr, nullptr,          nullptr, VariablesFrameRateFn,
    nullptr, VariablesBlendFn, nullptr, VariablesSelectFrameFn,
    nullptr, nullptr,
};

// The most node evaluations one top-level evaluation makes: blend and
// re-timing nodes evaluate their children more than once, so a deep chain of
// them could otherwise take exponential time. Past it nodes have no pose.
constexpr s32 kMaxVisits = 1 << 15;
// Nesting level of AnimTree_Evaluate. Zero tells it that a call is a top-level one, which starts a
// new visit count.
s32 s_Depth = 0;
s32 s_Visits = 0;

} // namespace

} // namespace Tree

} // namespace Jx::KZV

using namespace Jx::KZV;
using namespace Jx::KZV::Tree;

ChrCntl_AnimFrameRef* AnimTree_Evaluate(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                        ChrCntl_InstVars* vars, f32 frameNum, f32 prevFrameNum, int flags,
                                        f32 frameRateScale)
{
    if (view == nullptr || node == nullptr || vars == nullptr || node->Kind() >= kNodeKinds)
        return nullptr;
    if (s_Depth == 0)
        s_Visits = 0;
    // The limit of 32768 visits covers the whole tree under one top-level call. This return comes
    // before the depth is raised, so the depth stays balanced.
    if (++s_Visits > kMaxVisits)
        return nullptr;
    // The two depth changes must enclose the call. A return between them would leave the depth
    // above zero, the visits would no longer be reset, and in time every evaluation would return
    // null.
    ++s_Depth;
    ChrCntl_AnimFrameRef* frame =
        kAnimFnTable[node->Kind()](view, node, vars, frameNum, prevFrameNum, flags, frameRateScale);
    --s_Depth;
    return frame;
}

// Stores the length as well as returning it, and an unknown kind is stored as 1. With a null node
// or null variables it returns 1 and stores nothing.
f32 ChrCntl_AnimTree_EvalNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                   ChrCntl_InstVars* vars)
{
    if (node == nullptr || vars == nullptr)
        return 1.0f;
    const f32 length = node->Kind() < kNodeKinds ? kAnimFnTableFrames[node->Kind()](view, node, vars) : 1.0f;
    Len(vars, node) = length;
    return length;
}

void ChrCntl_AnimTree_EvalVariables(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                    ChrCntl_InstVars* vars)
{
    if (node == nullptr || vars == nullptr || node->Kind() >= kNodeKinds)
        return;
    // The node's own update runs before its children are visited, and a kind without one still
    // passes the walk on to them.
    if (ChrCntl_AnimVariablesFn fn = kAnimFnTableVariables[node->Kind()])
        fn(view, node, vars);
    // Motion records under leaves are not nodes: the decoded leaves hold none
    // among their children.
    for (ChrCntl_AnimNode_s* child : node->children)
        ChrCntl_AnimTree_EvalVariables(view, child, vars);
}

// Gives the pose between two whole frames. With left 12, right 13 and factor 0.25, both frames are
// evaluated and blended a quarter of the way towards 13.
ChrCntl_AnimFrameRef* AnimTree_EvaluateSlerped(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                               ChrCntl_InstVars* vars, ChrCntl_FrameSlerp* slerp,
                                               f32 prevFrameNum, int flags, f32 frameRateScale)
{
    if (slerp == nullptr)
        return nullptr;
    f32 factor = slerp->m_factor;
    // Snapping picks one of the two frames instead of blending; exactly 0.5 goes to the left one.
    if ((view->flags & CHRCNTL_VIEW_SNAP_SLERP) != 0)
        factor = factor > 0.5f ? 1.0f : 0.0f;
    const f32 left = static_cast<f32>(slerp->m_left);
    const f32 right = static_cast<f32>(slerp->m_right);
    // Close to either end a single evaluation is enough. This matters in nested trees, where each
    // doubled evaluation counts towards kMaxVisits.
    if (std::fabs(factor) < 0.001f)
        return AnimTree_Evaluate(view, node, vars, left, prevFrameNum, flags, frameRateScale);
    if (std::fabs(1.0f - factor) < 0.001f)
        return AnimTree_Evaluate(view, node, vars, right, prevFrameNum, flags, frameRateScale);
    ChrCntl_AnimFrameRef* a = AnimTree_Evaluate(view, node, vars, left, prevFrameNum, flags, frameRateScale);
    ChrCntl_AnimFrameRef* b = AnimTree_Evaluate(view, node, vars, right, prevFrameNum, flags, frameRateScale);
    // A blend needs both poses, so if one is missing the other is released here and does not leak.
    if (a == nullptr || b == nullptr)
    {
        Release(a);
        Release(b);
        return nullptr;
    }
    return SlerpAndRelease(view, a, b, factor, flags);
}

f32 ChrCntl_AnimTree_WrapFrameNum(f32 frameNum, f32 numFrames)
{
    return Jx::KZV::WrapLoopFrame(frameNum, numFrames);
}

// The tolerance is absolute. From 2 upwards neighbouring floats lie further apart than this, so
// there it amounts to an exact comparison.
f32 AnimTree_CorrectFrameNum(f32 a, f32 b)
{
    return std::fabs(a - b) <= 1.1920929e-07f ? b : a;
}

// Detects a start or a wrap by the frame number moving against the direction of play. Forward, 29
// to 1 counts, and so does coming from a negative frame to 0 or above; towards zero, 1 to 29
// counts. An unchanged frame number does not.
bool _IsFirstFrameOfAnim(f32 frameNum, f32 prevFrameNum, int flags)
{
    if (TowardsZero(flags))
        return prevFrameNum < frameNum;
    return prevFrameNum > frameNum || (prevFrameNum < 0.0f && frameNum >= 0.0f);
}

s32 Round_float_to_int32(f32 x)
{
    const s32 t = TruncateToInt(x);
    // A fraction of exactly one half goes up: 2.5 gives 3, while 2.4 gives 2.
    return x - static_cast<f32>(t) >= 0.5f ? t + 1 : t;
}

// Dividing the frames stretches the child: with a factor of 2, frame 30 samples the child at 15.
// The rate scale is divided too, so nested re-timings combine. The factor must not be zero.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustFrameRate(ChrCntl_AnimViewInfo_s* view,
                                                        ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                                                        f32 frameNum, f32 prevFrameNum, int flags,
                                                        f32 scaleFactor, f32 frameRateScale)
{
    return AnimTree_Evaluate(view, node, vars, frameNum / scaleFactor, prevFrameNum / scaleFactor, flags,
                             frameRateScale / scaleFactor);
}

// Evaluates the child at the frames chosen by two separate slerps, one for the bones and one for
// the game movement, which can take up to four evaluations of the child.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustFrameRateInt(ChrCntl_AnimViewInfo_s* view,
                                                           ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                                                           f32 frameNum, f32 prevFrameNum, int flags,
                                                           f32 scaleFactor, f32 frameRateScale)
{
    if (node == nullptr || vars == nullptr)
        return nullptr;
    const f32 count = Len(vars, node);
    const s32 intCount = TruncateToInt(count);
    const f32 cur = frameNum / scaleFactor;
    // If the frame has not moved, the previous frame is rounded down to a whole one: frame 25 with
    // a factor of 2 gives 12, not 12.5.
    const f32 prev = frameNum == prevFrameNum ? std::floor(cur) : prevFrameNum / scaleFactor;
    const f32 rate = frameRateScale / scaleFactor;
    ChrCntl_FrameSlerp bones;
    bones.CalcForRegularBones(cur, count, intCount, 1.0f);
    ChrCntl_AnimFrameRef* pose = AnimTree_EvaluateSlerped(view, node, vars, &bones, prev, flags, rate);
    if (pose == nullptr)
        return nullptr;
    ChrCntl_FrameSlerp movement;
    movement.CalcForGameMovement(cur, intCount, 1.0f);
    ChrCntl_AnimFrameRef* root = AnimTree_EvaluateSlerped(view, node, vars, &movement, prev,
                                                          flags | CHRCNTL_EVAL_GAME_MOVEMENT_ONLY, rate);
    if (root == nullptr)
    {
        Release(pose);
        return nullptr;
    }
    // The result keeps the bones of the first pose and takes only the movement of the second,
    // which must be copied before its reference is released.
    pose->frame.gameMovement = root->frame.gameMovement;
    Release(root);
    return pose;
}

// Changes the frame in place and returns the same pointer, so no reference changes hands. The
// first readable adjustment whose id matches the node's is used, and later ones with that id are
// ignored. Without a match the frame comes back unchanged.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustPose(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimFrameRef* frame,
                                                   const ChrCntl_AnimNode_s* node)
{
    if (frame == nullptr || view == nullptr || view->character == nullptr || node == nullptr)
        return frame;
    const ChrCntl_ChrInfo_s& chr = *view->character;
    const s32 id = node->InfoInt(0);
    for (s32 i = 0; i < chr.numPoseAdjustments; ++i)
    {
        Bytes::ByteReader r = Character_Element(chr.poseAdjustments, i).Get(chr.image);
        const s32 adjustmentId = r.bes32();
        const s32 numDeltas = r.bes32();
        const auto deltas = Bytes::ConsolePtr<PoseDelta>::Read(r);
        if (!r.ok() || adjustmentId != id)
            continue;
        if (numDeltas <= 0)
            return frame;
        Bytes::ByteReader d = deltas.Get(chr.image, static_cast<u32>(numDeltas));
        for (s32 k = 0; k < numDeltas && d.ok(); ++k)
        {
            f32 rotation[4];
            f32 translation[3];
            for (f32& c : rotation)
                c = d.befloat();
            for (f32& c : translation)
                c = d.befloat();
            const s32 bone = d.bes32();
            // All of a record's fields are read before this test, so skipping a bad bone leaves
            // the reader at the start of the next record. The bound keeps the index inside the
            // frame's transforms.
            if (!d.ok() || bone < 0 || bone >= CHRCNTL_ANIMFRAME_MAX_BONES)
                continue;
            ChrCntl_Transform& t = frame->frame.transform[bone];
            // A fourth component of exactly 1 is taken as no rotation. The product goes through a
            // temporary because t.rotation is both an input and the target.
            if (rotation[3] != 1.0f)
            {
                f32 product[4];
                Quat_Multiply(rotation, t.rotation, product);
                std::copy(product, product + 4, t.rotation);
            }
            for (s32 c = 0; c < 3; ++c)
                t.translation[c] += translation[c];
        }
        return frame;
    }
    return frame;
}

void ChrCntl_AnimView_AddNumFramesFrameRateAdjust(f32 frames)
{
    gNumFramesFrameRateAdjust += frames;
}

// Replaces the node's stored length and returns the frame number to go on from. An equal length
// returns early and leaves the view's flags alone.
f32 ChrCntl_AnimView_ChangeNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                     ChrCntl_InstVars* vars, f32 newNumFrames, f32 oldNumFrames, f32 frameNum,
                                     int flags)
{
    if (newNumFrames == oldNumFrames)
        return frameNum;
    if ((flags & CHRCNTL_EVAL_BACKWARD) != 0)
        gNumFramesAdjust += oldNumFrames - newNumFrames;
    // Playing towards zero restarts from the last frame of the new length: 24 frames give 23.
    // Otherwise the frame number is kept as it is.
    if (TowardsZero(flags))
        frameNum = newNumFrames - 1.0f;
    view->flags |= CHRCNTL_VIEW_RECALC_LENGTHS | CHRCNTL_VIEW_LENGTH_DIRTY;
    Len(vars, node) = newNumFrames;
    return frameNum;
}

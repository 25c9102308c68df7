/*
 * Computes, for the node kinds of an animation tree, the pose at a frame, the length in frames and
 * the working values taken from game variables. Length functions work bottom-up: they evaluate
 * children, whose lengths land in instance-variable slots, and combine the results. Pose functions
 * then read those slots to pick, shift or stretch time before evaluating children, so lengths must
 * be in place before a pose is asked for. Selections, weights and repeat counts share the same
 * slots and can change during play; the pose functions report a resulting length change through
 * ChrCntl_AnimView_ChangeNumFrames. Frames from children are passed up, or combined and released.
 */
#include "charanim/AnimTreeNodes.h"

#include <algorithm>
#include <cmath>

#include "charanim/Transitions.h"
#include "charanim/src/Events.h"
#include "charanim/src/GameMovement.h"
#include "charanim/src/Lookup.h"

namespace Jx::KZV::Tree
{

namespace
{

ChrCntl_AnimNode_s* Child(const ChrCntl_AnimNode_s* node, s32 i)
{
    // An index outside the child list gives null, which also covers a selection slot holding a
    // stale or negative number.
    return i >= 0 && i < node->NumChildren() ? node->children[static_cast<size_t>(i)] : nullptr;
}

ChrCntl_AnimFrameRef* Eval(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                           f32 f, f32 pf, int flags, f32 s)
{
    return AnimTree_Evaluate(view, node, vars, f, pf, flags, s);
}

f32 ChildLength(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars, s32 i)
{
    // Evaluates the child afresh instead of reading its slot. Callers that discard the result
    // still need the call, because it refreshes the length slots the pose functions read.
    return ChrCntl_AnimTree_EvalNumFrames(view, Child(node, i), vars);
}

f32 Clamp01(f32 x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// The scaled length of a re-timed child: continuous, or rounded to whole
// frames by `whole`; 0 becomes 1.
f32 RetimedLength(f32 k, f32 childLength, bool continuous, f32 (*whole)(f32))
{
    // Whole-frame lengths scale the gaps between frames, not the frames: 11 frames have 10 gaps,
    // so k = 2 gives 2 * 10 + 1 = 21, while a continuous child of length 11 gives 22.
    const f32 length = continuous ? k * childLength : whole(k * (childLength - 1.0f) + 1.0f);
    // Lengths are used as divisors when frames are rescaled, so zero must not get out of here.
    return length == 0.0f ? 1.0f : length;
}

// Differs from Truncated on fractional lengths: k = 1.3 on 3 frames gives 3.6, which becomes 4
// here and 3 there.
f32 Rounded(f32 x)
{
    return static_cast<f32>(Round_float_to_int32(x));
}

f32 Truncated(f32 x)
{
    return static_cast<f32>(TruncateToInt(x));
}

} // namespace

// Timing kinds.

f32 PreserveRelativeFrameNum(f32 nodeNumFrames, f32 newNumFrames, f32 frameNum, f32 frameRateScale, int flags)
{
    // In these three passes the process-wide counter correction must stay untouched, so the frame
    // comes back unscaled. The blend functions rescale by themselves for a previous state.
    if ((flags & (CHRCNTL_EVAL_PREVIOUS_STATE | CHRCNTL_EVAL_LENGTHS_ONLY | CHRCNTL_EVAL_OVERLAY)) != 0)
        return frameNum;
    // Keeps the same relative position when the length changes: frame 10 of 20 becomes 15 of 30.
    // nodeNumFrames must not be zero.
    const f32 r = frameNum * newNumFrames / nodeNumFrames;
    // Collects the jump so that the frame counter can follow it at the end of the evaluation. In
    // the example above the jump is 5; with a frameRateScale of 2 it adds 2.5.
    gNumFramesFrameRateAdjust += (r - frameNum) / frameRateScale;
    return r;
}

// Plays child 0, then a cross-fade, then child 1. With delay 5 and duration 10, frames below 5
// come from child 0, frames from 15 on from child 1, and those between from both.
CHRCNTL_ANIM_FN(TransitionFn)
{
    if (node->NumChildren() < 2)
        return nullptr;
    ChrCntl_TransitionInfo_s info{node->InfoFloat(0), node->InfoFloat(1), node->InfoInt(2), node->InfoInt(3),
                                  node->InfoInt(4)};
    const f32 delay = info.delay;
    const f32 duration = info.duration;
    // The step since the last evaluation. It is subtracted from each shifted frame number, so a
    // child sees the same amount of movement whatever its offset.
    const f32 d = f - pf;
    const bool holdFirst = info.inType == CHRCNTL_HOLD_FIRST;
    if (f < delay)
        return Eval(view, Child(node, 0), vars, f, pf, flags, s);
    if (f >= delay + duration)
    {
        // Child 1 normally starts at the delay, so it has reached frame 10 when a 10-frame fade
        // ends. When held on its first frame during the fade, it starts moving here, from frame 0.
        const f32 g = f - delay - (holdFirst ? duration : 0.0f);
        return Eval(view, Child(node, 1), vars, g, g - d, flags, s);
    }
    f32 p = ChrCntl_Transition_PrevNodeFrameNum(&info, delay, Len(vars, node), f);
    if (info.outType == CHRCNTL_LOOP)
        p = ChrCntl_AnimTree_WrapFrameNum(p, Len(vars, node));
    ChrCntl_AnimFrameRef* a = Eval(view, Child(node, 0), vars, p, p - d, flags, s);
    const f32 g = holdFirst ? 0.0f : f - delay;
    ChrCntl_AnimFrameRef* b = Eval(view, Child(node, 1), vars, g, g - d, flags, s);
    // The added ones keep the fade's whole frames strictly between the two poses: for delay 5 and
    // duration 10 the weight runs from 1/11 at frame 5 to 10/11 at frame 14.
    return SlerpAndRelease(view, a, b, (f - delay + 1.0f) / (duration + 1.0f), flags);
}

// Child 0 does not supply the returned length directly, but it is evaluated so that the slots in
// its sub-tree are current. The length itself is worked out from child 1 and the transition's
// settings.
CHRCNTL_FRAMES_FN(NumFramesTransitionFn)
{
    if (node->NumChildren() < 2)
        return 1.0f;
    ChrCntl_TransitionInfo_s info{node->InfoFloat(0), node->InfoFloat(1), node->InfoInt(2), node->InfoInt(3),
                                  node->InfoInt(4)};
    (void)ChildLength(view, node, vars, 0);
    return ChrCntl_Transition_numFramesTransitionDo(view, Child(node, 1), vars, &info);
}

// Finds the child covering f by adding up stored lengths. With lengths 10 and 20, frame 12 is
// frame 2 of the second child. A frame exactly on a boundary belongs to the next child.
CHRCNTL_ANIM_FN(SequenceFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    f32 start = 0.0f;
    for (ChrCntl_AnimNode_s* child : node->children)
    {
        const f32 length = Len(vars, child);
        // The previous frame is shifted by the same start, so it turns negative when the step
        // crossed into this child: a step from 9 to 12 becomes -1 to 2.
        if (start + length > f)
            return Eval(view, child, vars, f - start, pf - start, flags, s);
        start += length;
    }
    // Reached when f is at or past the total. By now start includes the last child too, so with a
    // total of 30, frame 32 gives the last child frame 2.
    return Eval(view, node->children.back(), vars, f - start, pf - start, flags, s);
}

CHRCNTL_FRAMES_FN(NumFramesSumChildrenFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    f32 sum = 0.0f;
    for (ChrCntl_AnimNode_s* child : node->children)
        sum += ChrCntl_AnimTree_EvalNumFrames(view, child, vars);
    return sum;
}

// Mirrors both frames about the node's length: of 10 frames, 0 becomes 9 and 9 becomes 0. The flag
// is toggled, not set, so that a reversal nested in another cancels out.
CHRCNTL_ANIM_FN(ReverseFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    const f32 n = Len(vars, node);
    return SequenceFn(view, node, vars, n - 1.0f - f, n - 1.0f - pf, flags ^ CHRCNTL_EVAL_REVERSED, s);
}

// Loops the child sequence and draws a new repeat count whenever the animation starts or wraps.
// The node's length must equal one cycle times (1 + count), since the cycle is recovered from
// those two slots.
CHRCNTL_ANIM_FN(RepeatFn)
{
    if (_IsFirstFrameOfAnim(f, pf, flags))
    {
        const f32 old = Slot(vars, node->InfoInt(1));
        const f32 low = node->InfoFloat(2);
        const f32 high = node->InfoFloat(3);
        // Without a real range the low bound is taken as it is and no random number is drawn.
        const f32 drawn = high > low ? low + (1.0f + high - low) * ChrCntl_RandFloatZeroToOne() : low;
        Slot(vars, node->InfoInt(1)) = drawn;
        if (drawn != old)
        {
            const f32 length = Len(vars, node);
            // Dividing by the old count gives one cycle back: length 30 with count 2 is a cycle of
            // 10, and a new count of 3 makes the length 40.
            const f32 longer = length / (1.0f + old) * (1.0f + drawn);
            f = ChrCntl_AnimView_ChangeNumFrames(view, node, vars, longer, length, f, flags);
            // The new count is already in its slot, so the length must be stored before the cycle
            // is computed below, or the two would disagree.
            Len(vars, node) = longer;
        }
    }
    const f32 cycle = Len(vars, node) / (1.0f + Slot(vars, node->InfoInt(1)));
    // The wrap period is one frame shorter than the cycle, because the last frame doubles as frame
    // 0 of the next loop: for a cycle of 10, frame 12 becomes 3.
    return SequenceFn(view, node, vars, ChrCntl_AnimTree_WrapFrameNum(f, cycle),
                      ChrCntl_AnimTree_WrapFrameNum(pf, cycle), flags, s);
}

CHRCNTL_FRAMES_FN(NumFramesRepeatFn)
{
    const f32 sum = NumFramesSumChildrenFn(view, node, vars);
    // Uses the count currently in the slot and draws none; a count of 0 plays the children once.
    return sum * (1.0f + Slot(vars, node->InfoInt(1)));
}

CHRCNTL_ANIM_FN(FrameRateFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    return ChrCntl_AnimFrame_AdjustFrameRate(view, Child(node, 0), vars, f, pf, flags, node->InfoFloat(0), s);
}

CHRCNTL_ANIM_FN(FrameRateIntFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    return ChrCntl_AnimFrame_AdjustFrameRateInt(view, Child(node, 0), vars, f, pf, flags, node->InfoFloat(0),
                                                s);
}

CHRCNTL_FRAMES_FN(NumFramesFrameRateFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    const f32 n = ChildLength(view, node, vars, 0);
    return RetimedLength(node->InfoFloat(0), n, Child(node, 0)->continuousLength != 0, Rounded);
}

// Turns a speed into a length factor: 2 gives 0.5 and halves the length, 0.5 gives 2 and doubles
// it. Zero is replaced by a factor of 1000 to avoid the division, and very small positive speeds
// are capped at 10000.
CHRCNTL_VARIABLES_FN(VariablesFrameRateFn)
{
    const f32 v = Variable(view, node->InfoInt(1));
    Slot(vars, node->InfoInt(0)) = v != 0.0f ? std::min(1.0f / v, 10000.0f) : 1000.0f;
}

CHRCNTL_FRAMES_FN(NumFramesVariableFrameRateFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    const f32 n = ChildLength(view, node, vars, 0);
    // Truncates just as VariableFrameRateFn does. If the two rounded differently, the pose pass
    // would see a length change with an unchanged factor.
    return RetimedLength(Slot(vars, node->InfoInt(0)), n, Child(node, 0)->continuousLength != 0, Truncated);
}

CHRCNTL_ANIM_FN(VariableFrameRateFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    // The factor follows the variable on every evaluation if the node asks for it; otherwise it is
    // fixed when the animation starts or wraps.
    if (node->InfoInt(2) != 0 || _IsFirstFrameOfAnim(f, pf, flags))
        VariablesFrameRateFn(view, node, vars);
    const f32 k = Slot(vars, node->InfoInt(0));
    ChrCntl_AnimNode_s* child = Child(node, 0);
    // Compares the length the current factor calls for with the stored one. For an 11-frame child
    // whose factor goes from 1 to 2, the length goes from 11 to 21 and frame 5 moves to about 9.5.
    const f32 required = RetimedLength(k, Len(vars, child), child->continuousLength != 0, Truncated);
    const f32 length = Len(vars, node);
    const f32 frame = PreserveRelativeFrameNum(length, required, f, s, flags);
    ChrCntl_AnimFrameRef* result =
        ChrCntl_AnimFrame_AdjustFrameRate(view, child, vars, frame, pf, flags, k, s);
    (void)ChrCntl_AnimView_ChangeNumFrames(view, node, vars, required, length, frame, flags);
    return result;
}

CHRCNTL_ANIM_FN(FrameRangeFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    // Offsets into the child and holds the last frame: for a range of 10 to 20, frame 3 reads 13
    // and frame 15 reads 20.
    return Eval(view, Child(node, 0), vars, std::min(f + node->InfoFloat(0), node->InfoFloat(1)), pf, flags,
                s);
}

CHRCNTL_FRAMES_FN(NumFramesFrameRangeFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    const f32 n = ChildLength(view, node, vars, 0);
    // Both ends count, so 10 to 20 is 11 frames, but the range cannot be longer than the child.
    return std::min(node->InfoFloat(1) - node->InfoFloat(0) + 1.0f, n);
}

CHRCNTL_VARIABLES_FN(VariablesSelectFrameFn)
{
    const f32 v = Variable(view, node->InfoInt(0));
    // The second number is a span, not an upper bound: base 10 and span 20 map a value of 15 to
    // 0.25. Values outside the span stick to the child's first or last frame.
    Slot(vars, node->InfoInt(3)) = Clamp01((v - node->InfoFloat(1)) / node->InfoFloat(2));
}

// The game variable, not time, drives the child: a fraction of 0.25 on 21 frames reads frame 5.
// Current and previous frames are the same, so the child sees no step.
CHRCNTL_ANIM_FN(VariableSelectFrameFn)
{
    (void)f, (void)pf;
    if (node->NumChildren() == 0)
        return nullptr;
    VariablesSelectFrameFn(view, node, vars);
    const f32 g = (Len(vars, Child(node, 0)) - 1.0f) * Slot(vars, node->InfoInt(3));
    return Eval(view, Child(node, 0), vars, g, g, flags, s);
}

CHRCNTL_FRAMES_FN(NumFramesVariableSelectFrameFn)
{
    // The child's length does not affect the result of 1, but the pose function multiplies by it
    // and needs the slot filled.
    if (node->NumChildren() > 0)
        (void)ChildLength(view, node, vars, 0);
    return 1.0f;
}

// Selection and blend kinds.

namespace
{

using ChooseFn = s32 (*)(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                         f32 frameNum, int flags);

// Weighted draw over the children, leaving out the last choice if the node forbids repeats. With
// weights 1, 1, 2 and child 2 excluded, the sum is 2 and a draw of 1.5 lands on child 1. The
// summing and the picking loop must skip the same child.
s32 SelectRandomChild(ChrCntl_AnimViewInfo_s*, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars, f32, int)
{
    const s32 last = TruncateToInt(Slot(vars, node->InfoInt(0)));
    const bool notTwice = node->InfoInt(1) != 0;
    f32 sum = 0.0f;
    for (s32 i = 0; i < node->NumChildren(); ++i)
        if (!(notTwice && i == last))
            sum += Child(node, i)->childWeight;
    const f32 r = ChrCntl_RandFloatZeroToOne() * sum;
    f32 running = 0.0f;
    for (s32 i = 0; i < node->NumChildren(); ++i)
    {
        if (notTwice && i == last)
            continue;
        running += Child(node, i)->childWeight;
        // Strictly greater, so a child of weight 0 is not picked by the draw.
        if (running > r)
            return i;
    }
    // Reached when nothing could be drawn, for example with a single child that may not repeat.
    return 0;
}

// Both range ends are inclusive and the first match wins, so child order settles overlaps. Child 0
// is the fallback when no range holds the value.
s32 SelectVariableChild(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars*, f32, int)
{
    const f32 v = Variable(view, node->InfoInt(1));
    for (s32 i = 0; i < node->NumChildren(); ++i)
    {
        const ChrCntl_AnimNode_s* child = Child(node, i);
        if (child->hasRange && child->rangeMin <= v && v <= child->rangeMax)
            return i;
    }
    return 0;
}

// Shared by both selecting kinds: decides whether to choose again, records what was playing,
// switches, then evaluates the current child and fades from the old one. A duration of 0 or less
// turns off the fade and its bookkeeping.
ChrCntl_AnimFrameRef* SelectFn(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                               f32 f, f32 pf, int flags, ChooseFn choose, s32 everyFrame, f32 s, f32 duration)
{
    const s32 chosenSlot = node->InfoInt(0);
    if (Slot(vars, chosenSlot) >= static_cast<f32>(node->NumChildren()))
        return nullptr;
    bool change = everyFrame != 0 || _IsFirstFrameOfAnim(f, pf, flags);
    // A view standing still must not choose again on repeated evaluations. Views of one frame or
    // less are exempt, as equal frame numbers say nothing there.
    if (view->numFrames > 1.0f && view->frameNum == view->prevFrameNum)
        change = false;
    // Comes last so that it overrides the standstill test: with no current motion, a choice has to
    // be made.
    if (view->curMotion == nullptr)
        change = true;
    const bool blend = duration > 0.0f;
    if (change)
    {
        if (blend)
        {
            // A negative last child means nothing was selected before, so the flag suppresses the
            // fade for this first choice.
            if (view->lastSelectChild < 0)
                view->flags |= CHRCNTL_VIEW_SELECT_FIRST;
            else
                view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_SELECT_FIRST);
            // Must be read before the slot is overwritten below, as this is the child to fade
            // from.
            view->lastSelectChild = TruncateToInt(Slot(vars, chosenSlot));
            // A negative previous frame is carried back to the end of the loop: -1 in a view of 20
            // frames becomes 18.
            view->lastSelectFrameNum = pf >= 0.0f ? pf : view->numFrames + pf - 1.0f;
        }
        s32 chosen = choose(view, node, vars, f, flags);
        if (chosen < 0 || chosen >= node->NumChildren())
            chosen = 0;
        // The node takes over the chosen child's length, and f may be moved to suit it, so
        // everything below must use the returned frame.
        f = ChrCntl_AnimView_ChangeNumFrames(view, node, vars, Len(vars, Child(node, chosen)),
                                             Len(vars, node), f, flags);
        Slot(vars, chosenSlot) = static_cast<f32>(chosen);
    }
    const s32 current = TruncateToInt(Slot(vars, chosenSlot));
    ChrCntl_AnimFrameRef* result = Eval(view, Child(node, current), vars, f, pf, flags, s);
    if (blend && (view->flags & CHRCNTL_VIEW_SELECT_FIRST) == 0 && view->lastSelectChild >= 0 &&
        view->lastSelectChild != current)
    {
        // The last child is kept on the view, not per node, so another selecting node with more
        // children may have written an index that does not exist here.
        if (view->lastSelectChild >= node->NumChildren())
            view->lastSelectChild = 0;
        // The new child's weight grows with its frame: frame 2 of an 8-frame fade gives 0.25. From
        // frame 8 on the old child is not evaluated.
        const f32 t = f / duration;
        if (t < 1.0f)
        {
            // The old child is frozen where it was left; equal current and previous frames give it
            // no step.
            ChrCntl_AnimFrameRef* old = Eval(view, Child(node, view->lastSelectChild), vars,
                                             view->lastSelectFrameNum, view->lastSelectFrameNum, flags, s);
            result = SlerpAndRelease(view, old, result, t, flags);
        }
    }
    return result;
}

// Plays child `which` alone, stretched to its own length.
ChrCntl_AnimFrameRef* BlendOneChild(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                    ChrCntl_InstVars* vars, f32 f, f32 pf, int flags, f32 s, s32 which)
{
    ChrCntl_AnimNode_s* child = Child(node, which);
    const f32 length = Len(vars, node);
    const f32 childLength = Len(vars, child);
    // Maps the node's frame to the child's: frame 10 of 20 becomes 15 of 30. A state being blended
    // out of is rescaled directly, since its jump must not reach the shared counter correction.
    const f32 fc = (flags & CHRCNTL_EVAL_PREVIOUS_STATE) != 0
                       ? f * childLength / length
                       : PreserveRelativeFrameNum(length, childLength, f, s, flags);
    ChrCntl_AnimFrameRef* result = Eval(view, child, vars, fc, pf * childLength / length, flags, s);
    if (length != childLength)
        (void)ChrCntl_AnimView_ChangeNumFrames(view, node, vars, childLength, length, fc, flags);
    return result;
}

f32 BlendLength(f32 a, f32 b, f32 w, bool interpLengths)
{
    // For lengths 10 and 20 with weight 0.25, interpolation gives 12.5 and the other mode gives
    // 20.
    return interpLengths ? a + w * (b - a) : std::max(a, b);
}

// Brings both children to one common length so that they stay in step, then mixes their poses.
// Weights at or beyond 0 and 1 play one child alone, which also handles unclamped weights from a
// game variable.
ChrCntl_AnimFrameRef* BlendChildren(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                    ChrCntl_InstVars* vars, f32 f, f32 pf, int flags, f32 w, f32 s,
                                    bool interpLengths)
{
    if (node->NumChildren() < 2)
        return nullptr;
    if (w <= 0.0f)
        return BlendOneChild(view, node, vars, f, pf, flags, s, 0);
    if (w >= 1.0f)
        return BlendOneChild(view, node, vars, f, pf, flags, s, 1);
    ChrCntl_AnimNode_s* a = Child(node, 0);
    ChrCntl_AnimNode_s* b = Child(node, 1);
    // Equal lengths need no retiming, so the trial passes are skipped.
    if (Len(vars, a) == Len(vars, b))
    {
        ChrCntl_AnimFrameRef* ra = Eval(view, a, vars, f, pf, flags, s);
        ChrCntl_AnimFrameRef* rb = Eval(view, b, vars, f, pf, flags, s);
        return SlerpAndRelease(view, ra, rb, w, flags);
    }
    f32 required = BlendLength(Len(vars, a), Len(vars, b), w, interpLengths);
    // Let nested nodes settle their lengths at this speed first.
    const int lengthsOnly = flags | CHRCNTL_EVAL_LENGTHS_ONLY;
    // Run for its effect on the nested length slots; the pose is thrown away. For lengths 10 and
    // 20 at weight 0.5, the common length is 15 and the factors are 1.5 and 0.75.
    Release(ChrCntl_AnimFrame_AdjustFrameRate(view, a, vars, f, pf, lengthsOnly, required / Len(vars, a), s));
    Release(ChrCntl_AnimFrame_AdjustFrameRate(view, b, vars, f, pf, lengthsOnly, required / Len(vars, b), s));
    // Computed again because the two passes may have changed either child's length.
    required = BlendLength(Len(vars, a), Len(vars, b), w, interpLengths);
    const f32 length = Len(vars, node);
    const f32 fr = (flags & CHRCNTL_EVAL_PREVIOUS_STATE) != 0
                       ? required * f / length
                       : PreserveRelativeFrameNum(length, required, f, s, flags);
    const f32 pr = required * pf / length;
    ChrCntl_AnimFrameRef* ra =
        ChrCntl_AnimFrame_AdjustFrameRate(view, a, vars, fr, pr, flags, required / Len(vars, a), s);
    ChrCntl_AnimFrameRef* rb =
        ChrCntl_AnimFrame_AdjustFrameRate(view, b, vars, fr, pr, flags, required / Len(vars, b), s);
    // Recorded after both children are sampled, since the frames above were scaled from the node's
    // old length.
    if (required != length)
        (void)ChrCntl_AnimView_ChangeNumFrames(view, node, vars, required, length, fr, flags);
    return SlerpAndRelease(view, ra, rb, w, flags);
}

f32 NumFramesBlendChildren(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                           f32 w, bool interpLengths)
{
    if (node->NumChildren() < 2)
        return 1.0f;
    // Both children are evaluated before any early return, because the pose function reads both
    // slots whatever the weight.
    const f32 a = ChildLength(view, node, vars, 0);
    const f32 b = ChildLength(view, node, vars, 1);
    if (!interpLengths)
        return std::max(a, b);
    if (w <= 0.0f || a == b)
        return a;
    if (w >= 1.0f)
        return b;
    return a + w * (b - a);
}

} // namespace

CHRCNTL_ANIM_FN(RandomSelectFn)
{
    // The 0 limits the draw to starts and wraps, apart from SelectFn's own case of a view without
    // a motion; drawing on every frame would make the pose flicker between children.
    return SelectFn(view, node, vars, f, pf, flags, SelectRandomChild, 0, s, node->InfoFloat(2));
}

CHRCNTL_ANIM_FN(VariableSelectFn)
{
    // Here the node decides whether the variable is checked on every evaluation or just when the
    // animation starts or wraps.
    return SelectFn(view, node, vars, f, pf, flags, SelectVariableChild, node->InfoInt(2), s,
                    node->InfoFloat(3));
}

CHRCNTL_FRAMES_FN(NumFramesSelectFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    // All children are evaluated, not just the chosen one, because SelectFn takes the length of
    // whichever child it switches to from its slot.
    for (ChrCntl_AnimNode_s* child : node->children)
        (void)ChrCntl_AnimTree_EvalNumFrames(view, child, vars);
    const ChrCntl_AnimNode_s* chosen = Child(node, TruncateToInt(Slot(vars, node->InfoInt(0))));
    return chosen != nullptr ? Len(vars, chosen) : 1.0f;
}

CHRCNTL_VARIABLES_FN(VariablesBlendFn)
{
    const f32 v = Variable(view, node->InfoInt(0));
    // Left unclamped: base 10 and span 10 turn a value of 25 into 1.5, which the blend functions
    // treat as child 1 alone.
    Slot(vars, node->InfoInt(3)) = (v - node->InfoFloat(1)) / node->InfoFloat(2);
}

CHRCNTL_ANIM_FN(BlendFn)
{
    return BlendChildren(view, node, vars, f, pf, flags, node->InfoFloat(0), s, true);
}

CHRCNTL_ANIM_FN(VariableBlendFn)
{
    // Refreshes the weight first, so that the blend follows the variable while the animation
    // plays.
    VariablesBlendFn(view, node, vars);
    return BlendChildren(view, node, vars, f, pf, flags, Slot(vars, node->InfoInt(3)), s, true);
}

CHRCNTL_ANIM_FN(VariableBlendPoseFn)
{
    VariablesBlendFn(view, node, vars);
    // The final false makes the common length the longer child's, so between the two ends the
    // weight changes the pose but not the timing.
    return BlendChildren(view, node, vars, f, pf, flags, Slot(vars, node->InfoInt(3)), s, false);
}

CHRCNTL_FRAMES_FN(NumFramesBlendFn)
{
    return NumFramesBlendChildren(view, node, vars, node->InfoFloat(0), true);
}

CHRCNTL_FRAMES_FN(NumFramesVariableBlendFn)
{
    // Reads the weight without computing it, so VariablesBlendFn must have filled the slot
    // beforehand.
    return NumFramesBlendChildren(view, node, vars, Slot(vars, node->InfoInt(3)), true);
}

CHRCNTL_FRAMES_FN(NumFramesVariableBlendPoseFn)
{
    return NumFramesBlendChildren(view, node, vars, Slot(vars, node->InfoInt(3)), false);
}

// Frame arithmetic and modifier kinds.

namespace
{

// Child i looping on its own length.
ChrCntl_AnimFrameRef* EvalLooping(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                  ChrCntl_InstVars* vars, s32 i, f32 f, f32 pf, int flags, f32 s)
{
    ChrCntl_AnimNode_s* child = Child(node, i);
    const f32 length = Len(vars, child);
    const f32 fc = ChrCntl_AnimTree_WrapFrameNum(f, length);
    // Rebuilds the previous frame from the step instead of wrapping it separately, which keeps the
    // two in order across a loop. For a length of 10, a step from 19 to 20 becomes 1 to 2.
    f32 pc = fc - (f - pf);
    // Before the first wrap the result should be pf itself; this removes the rounding error of the
    // subtraction.
    if (f < length)
        pc = AnimTree_CorrectFrameNum(pc, pf);
    return Eval(view, child, vars, fc, pc, flags, s);
}

using CombineFn = ChrCntl_AnimFrameRef* (*)(const ChrCntl_FrameCounts&, ChrCntl_AnimFrameRef*,
                                            ChrCntl_AnimFrameRef*, int);

// A op B for two children; A op (B - C) for three or more (the rest unused).
ChrCntl_AnimFrameRef* Arithmetic(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                 ChrCntl_InstVars* vars, f32 f, f32 pf, int flags, f32 s, CombineFn op)
{
    if (node->NumChildren() < 2)
        return nullptr;
    ChrCntl_AnimFrameRef* a = EvalLooping(view, node, vars, 0, f, pf, flags, s);
    ChrCntl_AnimFrameRef* b = EvalLooping(view, node, vars, 1, f, pf, flags, s);
    // The counts only once the children have picked the view's model.
    const ChrCntl_FrameCounts counts = Character_FrameCounts(view);
    if (node->NumChildren() >= 3)
    {
        ChrCntl_AnimFrameRef* c = EvalLooping(view, node, vars, 2, f, pf, flags, s);
        ChrCntl_AnimFrameRef* difference = ChrCntl_AnimFrame_SubtractFrames(counts, b, c, flags);
        // Both inputs are released before b is replaced, so the release at the end covers the
        // difference and nothing is freed twice.
        Release(b);
        Release(c);
        b = difference;
    }
    ChrCntl_AnimFrameRef* result = op(counts, a, b, flags);
    Release(a);
    Release(b);
    return result;
}

ChrCntl_AnimFrameRef* ScaleChild(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                 ChrCntl_InstVars* vars, f32 f, f32 pf, int flags, f32 s, f32 factor)
{
    if (node->NumChildren() == 0)
        return nullptr;
    ChrCntl_AnimFrameRef* a = Eval(view, Child(node, 0), vars, f, pf, flags, s);
    ChrCntl_AnimFrameRef* result =
        ChrCntl_AnimFrame_ScaleFrame(Character_FrameCounts(view), a, factor, flags);
    Release(a);
    return result;
}

} // namespace

CHRCNTL_ANIM_FN(AddFn)
{
    return Arithmetic(view, node, vars, f, pf, flags, s, ChrCntl_AnimFrame_AddFrames);
}

CHRCNTL_ANIM_FN(SubtractFn)
{
    return Arithmetic(view, node, vars, f, pf, flags, s, ChrCntl_AnimFrame_SubtractFrames);
}

CHRCNTL_FRAMES_FN(NumFramesMaxChildFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    f32 longest = 0.0f;
    for (ChrCntl_AnimNode_s* child : node->children)
        longest = std::max(longest, ChrCntl_AnimTree_EvalNumFrames(view, child, vars));
    return longest;
}

// Lays child 1, looping on its own length, over child 0. The overlay flag goes to child 1 alone
// and keeps length changes below it from shifting the frame-counter correction; the combining step
// gets the original flags.
CHRCNTL_ANIM_FN(OverlayFn)
{
    if (node->NumChildren() < 2)
        return nullptr;
    ChrCntl_AnimFrameRef* base = Eval(view, Child(node, 0), vars, f, pf, flags, s);
    ChrCntl_AnimFrameRef* overlay =
        Eval(view, Child(node, 1), vars, ChrCntl_AnimTree_WrapFrameNum(f, Len(vars, Child(node, 1))), pf,
             flags | CHRCNTL_EVAL_OVERLAY, s);
    ChrCntl_AnimFrameRef* result =
        ChrCntl_AnimFrame_OverlayFrames(Character_FrameCounts(view), base, overlay, flags);
    Release(base);
    Release(overlay);
    return result;
}

CHRCNTL_FRAMES_FN(NumFramesOverlayFn)
{
    if (node->NumChildren() == 0)
        return 1.0f;
    const f32 base = ChildLength(view, node, vars, 0);
    if (node->NumChildren() == 1)
        return base;
    // The shorter child sets the length: a base of 30 with an overlay of 10 gives 10.
    return std::min(base, ChildLength(view, node, vars, 1));
}

CHRCNTL_ANIM_FN(ScaleFn)
{
    return ScaleChild(view, node, vars, f, pf, flags, s, node->InfoFloat(0));
}

CHRCNTL_ANIM_FN(VariableScaleFn)
{
    const f32 v = Variable(view, node->InfoInt(0));
    return ScaleChild(view, node, vars, f, pf, flags, s,
                      Clamp01((v - node->InfoFloat(1)) / node->InfoFloat(2)));
}

CHRCNTL_ANIM_FN(ScaleGMTransFn)
{
    if (node->NumChildren() == 0)
        return nullptr;
    const f32 scale[3] = {node->InfoFloat(0), node->InfoFloat(1), node->InfoFloat(2)};
    // Stored on the view before the child is evaluated, and left there afterwards.
    std::copy(scale, scale + 3, view->scaleGMTranslation);
    ChrCntl_AnimFrameRef* frame = Eval(view, Child(node, 0), vars, f, pf, flags, s);
    if (frame != nullptr)
        ChrCntl_GameMovement_ScaleTranslation(&frame->frame.gameMovement, scale[0], scale[1], scale[2]);
    return frame;
}

CHRCNTL_ANIM_FN(EventCheckFn)
{
    // The trial passes of a blend evaluate this node as well; returning early keeps events from
    // firing once more for each of them.
    if ((flags & CHRCNTL_EVAL_LENGTHS_ONLY) != 0 || node->NumChildren() == 0)
        return nullptr;
    // A state being blended out of fires no events but still delivers its pose below.
    if ((flags & CHRCNTL_EVAL_PREVIOUS_STATE) == 0 && AnimTree_Hooks().processEvents != nullptr)
    {
        // The motion three levels down the first-child chain; a node there
        // that is not a motion leaf has none.
        const ChrCntl_AnimNode_s* leaf = node;
        for (s32 level = 0; level < 3 && leaf != nullptr; ++level)
            leaf = Child(leaf, 0);
        if (leaf != nullptr && leaf->motion.address != 0)
            AnimTree_Hooks().processEvents(leaf->motion, view, f, pf, Len(vars, node), flags);
    }
    return Eval(view, Child(node, 0), vars, f, pf, flags, s);
}

CHRCNTL_ANIM_FN(AdjustPoseFn)
{
    // The sequence's frame is adjusted in place and passed on, so no second frame has to be
    // released.
    return ChrCntl_AnimFrame_AdjustPose(view, SequenceFn(view, node, vars, f, pf, flags, s), node);
}

CHRCNTL_FRAMES_FN(NumFramesFirstChildFn)
{
    // Only the first child's length slots are refreshed here.
    return node->NumChildren() > 0 ? ChildLength(view, node, vars, 0) : 1.0f;
}

} // namespace Jx::KZV::Tree

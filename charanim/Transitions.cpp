/*
 * Moves a character view from one animation state to another and builds its pose. NextFrame
 * advances the frame counter and offers the step to the character's rules; a rule that passes goes
 * to ExecuteTransition, which pushes the outgoing state into the view's ring and installs the
 * target. CalcFrame then evaluates the current tree, with TransitionFromPrev recursing back
 * through the ring to blend in the states left behind. The two halves communicate through the
 * view's flags. CalcFrame ends by setting prevFrameNum to frameNum, so a step runs NextFrame
 * first.
 */
#include "charanim/Transitions.h"

#include <algorithm>
#include <cmath>

#include "charanim/AnimTreeNodes.h"
#include "charanim/ConditionTree.h"
#include "charanim/src/GameMovement.h"

f32 sDefaultBlendDuration = 10.0f;

namespace
{

using Jx::KZV::TruncateToInt;

// A just-entered state's previous frame: its first frame counts as reached.
constexpr f32 kJustBefore = 2.384185791015625e-07f;

constexpr int kPrevStates = Jx::KZV::kPrevStates;

// The slot before ring position k, for a view or a const one.
template <class View> auto* PrevSlot(View* view, int k)
{
    // In C++ the remainder of a negative number is negative, so kPrevStates is added before the
    // second remainder. With three slots, k = 0 gives -1 and then 2, the last slot.
    const int index = ((k - 1) % kPrevStates + kPrevStates) % kPrevStates;
    auto* slot = &view->prevState[index];
    // The head slot is the next one to be overwritten, so arriving there means the walk has gone
    // round the ring; with three slots, at most two earlier states are blended. A slot pushed
    // without blend parameters ends the walk too, which hides the older states behind it.
    if (index == view->prevStateHeadIndex || slot->animTree == nullptr || slot->flagValidTransition == 0)
        slot = nullptr;
    return slot;
}

f32 Frac(f32 x)
{
    // The sign is kept: 2.5 gives 0.5 and -1.25 gives -0.25.
    return x - std::trunc(x);
}

// Such a state has nothing to evaluate: it counts as one frame long and gives no pose.
bool IsEmptyState(const ChrCntl_AnimNode_s* tree)
{
    return (tree->animFnIndex & 0x80) != 0 && tree->NumChildren() == 0;
}

// The target's working values and lengths, into vars; its length.
f32 PrepareTarget(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* tree, ChrCntl_InstVars& vars)
{
    // The variables come first because the length is evaluated from them. They go into the
    // caller's set rather than the view's, which must still hold the outgoing state's values when
    // SetPreviousAnim copies them.
    ChrCntl_AnimTree_EvalVariables(view, tree, &vars);
    return ChrCntl_AnimTree_EvalNumFrames(view, tree, &vars);
}

// The frame the target starts on; n is the target's length. The two option flags decide whether
// toFrame is a frame number, a fraction of n, or a factor on the view's current frame or phase. A
// negative result counts back from the target's end.
f32 StartFrame(const ChrCntl_AnimViewInfo_s* view, const ChrCntl_StateTransition_s* rule, f32 n)
{
    const s32 options =
        rule->parameters.flags & (CHRCNTL_START_RELATIVE_TO_LENGTH | CHRCNTL_START_FOLLOW_FRAME);
    const f32 to = rule->toFrame;
    switch (options)
    {
    case CHRCNTL_START_RELATIVE_TO_LENGTH | CHRCNTL_START_FOLLOW_FRAME:
        // At frame 15 of 20 the phase is 0.75, so a 40-frame target with toFrame 1 starts at 30.
        // With toFrame -1 it starts at -30 + 40 = 10.
        return n * Frac(view->frameNum / view->numFrames) * to + (to < 0.0f ? n : 0.0f);
    case CHRCNTL_START_RELATIVE_TO_LENGTH:
        // For a 40-frame target, toFrame 0.25 starts at 10 and -0.25 at 30.
        return to * n + (to < 0.0f ? n : 0.0f);
    case CHRCNTL_START_FOLLOW_FRAME:
    {
        // Here toFrame scales the current frame number itself, whole cycles included, and the sign
        // of the product decides whether n is added.
        const f32 product = view->frameNum * to;
        return product + (product < 0.0f ? n : 0.0f);
    }
    default:
        return to;
    }
}

// The view now plays `tree` as state `to`, with the variables given.
void EnterState(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* tree, s32 to, const ChrCntl_InstVars& vars)
{
    view->animTree = tree;
    view->stateId = to;
    if (view->instVars != nullptr)
        view->instVars->Copy(&vars);
    // Without this a view that had stopped at the end of a non-looping state would stay stopped,
    // since NextFrame returns early on this flag.
    view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_ANIM_END);
    // The dirty flag makes the length evaluation below do real work. Keep-previous-timing stops
    // that evaluation from rescaling the blend just pushed into the ring, whose delay and duration
    // are already counted in the new state's frames.
    view->flags |= CHRCNTL_VIEW_KEEP_PREVIOUS_TIMING | CHRCNTL_VIEW_STATE_ENTERED | CHRCNTL_VIEW_LENGTH_DIRTY;
    if (view->instVars != nullptr)
        (void)ChrCntl_Transition_EvaluateCurrentNumFrames(view, tree, view->instVars);
    view->lastSelectChild = -1;
}

void StartAt(ChrCntl_AnimViewInfo_s* view, f32 frame)
{
    // Has to run after EnterState, whose length evaluation can shift frameNum by whole cycles of
    // the state being left.
    view->frameNum = frame;
    view->prevFrameNum = frame - kJustBefore;
}

// The target's tree when the view can play it.
ChrCntl_AnimNode_s* TargetTree(const ChrCntl_AnimViewInfo_s* view, s32 to)
{
    // The id is checked before the node is fetched. Callers ask for the tree before they change
    // the view, so a refused target leaves the view as it was.
    if (view->character == nullptr || !Jx::KZV::Character_IsValidStateId(view->character, to))
        return nullptr;
    ChrCntl_AnimNode_s* tree = Jx::KZV::Character_GetStateNode(view->character, to);
    return Jx::KZV::AnimTree_IsSensibleRoot(tree) ? tree : nullptr;
}

bool ExecuteTransition(ChrCntl_AnimViewInfo_s* view, ChrCntl_StateTransition_s* rule, bool haveStartFrame,
                       f32 startFrame)
{
    // Common path of rule, requested and dynamic transitions. The target's variables, length and
    // start frame are all worked out while the view still describes the outgoing state; only then
    // is that state pushed and replaced.
    ChrCntl_AnimNode_s* tree = TargetTree(view, rule->toStateId);
    if (tree == nullptr)
        return false;
    ChrCntl_InstVars vars;
    const f32 n = PrepareTarget(view, tree, vars);
    // The blend has to end inside the target's length: a duration of 10 into an 8-frame target
    // becomes 7. The shorter value is written to the rule itself, so a character's rule keeps it
    // for later transitions.
    if (rule->parameters.duration >= n)
        rule->parameters.duration = n > 0.0f ? n - 1.0f : 0.0f;
    if (!haveStartFrame)
        startFrame = StartFrame(view, rule, n);
    f32 leftAt = view->frameNum;
    // After a wrap frameNum already belongs to the next cycle, so the outgoing state is recorded
    // at the last frame it showed. The flag is cleared because it described the state being left.
    if ((view->flags & CHRCNTL_VIEW_WRAPPED) != 0)
    {
        leftAt = view->prevFrameNum;
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_WRAPPED);
    }
    // Must come before EnterState, because it copies the state id, tree, variables and length from
    // the view.
    ChrCntl_Transition_SetPreviousAnim(view, &rule->parameters, leftAt, startFrame);
    EnterState(view, tree, rule->toStateId, vars);
    StartAt(view, startFrame);
    return true;
}

// Handed to RulePasses through the enumeration's untyped pointer. It lives on the caller's stack
// for that one call, and the wrapped frame is computed once for all the rules tested.
struct RuleCheck
{
    ChrCntl_AnimViewInfo_s* view;
    int eventIndex;
    f32 wrapped;
};

bool InWindow(const ChrCntl_StateTransition_s* rule, f32 wrapped)
{
    // Both ends belong to the window: 5 to 10 holds 10 but not 10.5, and a window whose start
    // equals its end holds that one frame.
    return rule->startFrame <= wrapped && wrapped <= rule->endFrame;
}

u32 RulePasses(ChrCntl_StateTransition_s* rule, void* user)
{
    const RuleCheck& check = *static_cast<const RuleCheck*>(user);
    ChrCntl_AnimViewInfo_s* view = check.view;
    // A fromStateId of -1 matches any state, and an onEventIndex of -4 matches any step. The
    // target is checked here so that a rule into a state the character lacks doesn't block the
    // rules after it. The condition tree runs only once state, target and event have matched.
    const bool passes =
        (rule->fromStateId == -1 || rule->fromStateId == view->stateId) &&
        Jx::KZV::Character_IsValidStateId(view->character, rule->toStateId) &&
        (rule->onEventIndex == -4 || rule->onEventIndex == check.eventIndex) &&
        (rule->condition == nullptr || ChrCntl_ConditionTree_Evaluate(rule->condition, view) != 0.0f) &&
        InWindow(rule, check.wrapped);
    return passes ? 1u : 0u;
}

u32 WindowHolds(ChrCntl_StateTransition_s* rule, void* user)
{
    // Only the window is tested: a transition the game asks for ignores the event and condition of
    // the rule it borrows.
    return InWindow(rule, *static_cast<const f32*>(user)) ? 1u : 0u;
}

// The pose of a state with the states it was reached from (ring position k).
ChrCntl_AnimFrameRef* TransitionFromPrev(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* tree,
                                         ChrCntl_InstVars* vars, f32 f, f32 pf, f32 n, int flags, int k)
{
    if (!Jx::KZV::AnimTree_IsSensibleRoot(tree) || vars == nullptr)
        return nullptr;
    // A null slot ends the recursion. The state is then played alone, at full weight.
    ChrCntl_PrevStateInfo* prev = _ChrCntl_Transition_GetPrev(view, k);
    const f32 d = f - pf;
    if (prev == nullptr)
    {
        if (f < 0.0f)
            return AnimTree_Evaluate(view, tree, vars, f, pf, flags, 1.0f);
        const f32 wrapped = ChrCntl_AnimTree_WrapFrameNum(f, n);
        f32 previous = wrapped - d;
        if (f < n)
            previous = AnimTree_CorrectFrameNum(previous, pf);
        return AnimTree_Evaluate(view, tree, vars, wrapped, previous, flags, 1.0f);
    }
    const ChrCntl_TransitionInfo_s& info = prev->transitionInfo;
    // Blend time is counted in the current state's frames from the one it started on. With start
    // 0, delay 2 and duration 10, the outgoing state plays alone before frame 2, the two blend up
    // to frame 12, and the target plays alone from there.
    const f32 since = f - prev->startFrame;
    const f32 delay = info.delay;
    const f32 duration = info.duration;
    const bool holdFirst = info.inType == CHRCNTL_HOLD_FIRST;
    const int prevFlags = flags | CHRCNTL_EVAL_PREVIOUS_STATE;
    if (since < delay)
    {
        // During the delay the outgoing state runs on from the frame it was left at, as if nothing
        // had changed. Going to k - 1 lets it still be blending out of its own predecessor.
        return TransitionFromPrev(view, prev->animTree, prev->instVars, prev->frameNum + since,
                                  prev->frameNum + (pf - prev->startFrame), prev->numFrames, prevFlags,
                                  k - 1);
    }
    const f32 length = Jx::KZV::Tree::Len(vars, tree);
    if (since >= delay + duration)
    {
        // The target doesn't advance during the delay, nor during the blend when its first frame
        // is held. In the example above, frame 12 shows target frame 10, or 0 with the hold, which
        // continues what the blend was showing.
        f32 g = holdFirst ? f - delay - duration : f - delay;
        g = ChrCntl_AnimTree_WrapFrameNum(g, length);
        return AnimTree_Evaluate(view, tree, vars, g, g - d, flags, 1.0f);
    }
    // With this option the target still waits out the delay, but then replaces the outgoing state
    // without any mixing.
    const bool noBlend = (view->flags & CHRCNTL_VIEW_OPT_NO_PREVIOUS_BLEND) != 0;
    f32 w = 1.0f;
    ChrCntl_AnimFrameRef* outgoing = nullptr;
    if (!noBlend)
    {
        const bool phase = (info.flags & 3) == 3;
        // When both start options are set, the outgoing state is stretched to stay in phase with
        // the target: 8 frames into a 40-frame target move a 20-frame outgoing state by 4.
        const f32 elapsed = phase ? prev->numFrames / length * since : since;
        const f32 pt = ChrCntl_Transition_PrevNodeFrameNum(&info, prev->frameNum, prev->numFrames, elapsed);
        outgoing = TransitionFromPrev(view, prev->animTree, prev->instVars, pt, pt - d, prev->numFrames,
                                      prevFlags, k - 1);
        // Rises from 0 at the end of the delay towards 1: with delay 2 and duration 10, frame 7
        // gives 0.5.
        if (duration > 0.0f)
            w = (since - delay) / duration;
    }
    if ((view->flags & CHRCNTL_VIEW_RECALC_LENGTHS) != 0 && prev->animTree != nullptr &&
        prev->instVars != nullptr)
    {
        const f32 old = prev->numFrames;
        const f32 now = ChrCntl_AnimTree_EvalNumFrames(view, prev->animTree, prev->instVars);
        if (now != old && old != 0.0f)
        {
            prev->frameNum = prev->frameNum * now / old;
            prev->numFrames = now;
        }
    }
    int targetFlags = flags;
    f32 target = f - delay;
    if (holdFirst)
    {
        // The target stands on frame 0 for the whole blend, so its events are switched off while
        // that frame is evaluated again and again.
        targetFlags |= CHRCNTL_EVAL_NO_EVENTS;
        target = 0.0f;
    }
    target = ChrCntl_AnimTree_WrapFrameNum(target, length);
    f32 targetPrev = target - d;
    if (target < length)
        targetPrev = AnimTree_CorrectFrameNum(targetPrev, pf);
    // Reset between the two evaluations, so the target begins with the same scale of one that
    // CalcFrame set before the outgoing state was evaluated.
    std::fill(view->scaleGMTranslation, view->scaleGMTranslation + 3, 1.0f);
    ChrCntl_AnimFrameRef* current =
        AnimTree_Evaluate(view, tree, vars, target, targetPrev, targetFlags, 1.0f);
    if (noBlend)
        return current;
    return Jx::KZV::Tree::SlerpAndRelease(view, outgoing, current, w, flags);
}

} // namespace

s32 ChrCntl_Transition_ConsiderTransitions(ChrCntl_AnimViewInfo_s* view, int eventIndex)
{
    if (view == nullptr || view->character == nullptr ||
        (view->flags & CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS) != 0)
        return 0;
    RuleCheck check{view, eventIndex, ChrCntl_AnimTree_WrapFrameNum(view->frameNum, view->numFrames)};
    // The enumeration stops at the first rule that passes and gives its ordered index, negative
    // for none. Adding one to the result leaves 0 free to mean that no rule matched.
    const s32 index = Jx::KZV::Character_EnumerateTransitions(view->character, RulePasses, &check);
    if (index < 0)
        return 0;
    (void)ExecuteTransition(view, view->character->transitionRulesList->Ordered(static_cast<u32>(index)),
                            false, 0.0f);
    return index + 1;
}

ChrCntl_StateTransition_s* ChrCntl_Transition_TransitionToState(ChrCntl_AnimViewInfo_s* view, int to,
                                                                bool override, f32 startFrame)
{
    if (view == nullptr || view->character == nullptr)
        return nullptr;
    // The search uses the wrapped frame because a looping view's counter runs on past its length,
    // while rule windows are given within one cycle.
    f32 wrapped = ChrCntl_AnimTree_WrapFrameNum(view->frameNum, view->numFrames);
    const s32 index = Jx::KZV::Character_EnumerateTransitionsFromTo(view->character, view->stateId, to,
                                                                    WindowHolds, &wrapped);
    if (index >= 0)
    {
        ChrCntl_StateTransition_s* rule =
            view->character->transitionRulesList->Ordered(static_cast<u32>(index));
        (void)ExecuteTransition(view, rule, override, startFrame);
        return rule;
    }
    static ChrCntl_StateTransition_s s_DefaultRule;
    // Filled in again on each use: ExecuteTransition may have shortened the duration for the last
    // target, and sDefaultBlendDuration may have changed since.
    s_DefaultRule = ChrCntl_StateTransition_s{};
    s_DefaultRule.toStateId = to;
    s_DefaultRule.parameters = {0.0f, sDefaultBlendDuration, CHRCNTL_PLAY_TILL_LAST, CHRCNTL_PLAY_LOOP, 0};
    (void)ExecuteTransition(view, &s_DefaultRule, override, startFrame);
    return nullptr;
}

bool ChrCntl_Transition_TransitionToStateDynamic(ChrCntl_AnimViewInfo_s* view, int to, f32 toFrame, f32 delay,
                                                 f32 duration, ChrCntl_MotionOut outType,
                                                 ChrCntl_MotionIn inType, bool followPhase)
{
    if (view == nullptr)
        return false;
    // A temporary rule is enough, because SetPreviousAnim copies the parameters into the ring
    // slot. ExecuteTransition reads only the target id, toFrame and the parameters; the window and
    // event set here are not tested.
    ChrCntl_StateTransition_s rule;
    rule.fromStateId = view->stateId;
    rule.startFrame = 0.0f;
    rule.endFrame = view->numFrames + 1.0f;
    rule.onEventIndex = -3;
    rule.toStateId = to;
    rule.toFrame = toFrame;
    // With followPhase, toFrame is a factor on the phase and not a frame: 1 keeps the phase, 0
    // starts at the beginning.
    rule.parameters = {delay, duration, outType, inType,
                       followPhase ? CHRCNTL_START_RELATIVE_TO_LENGTH | CHRCNTL_START_FOLLOW_FRAME : 0};
    return ExecuteTransition(view, &rule, false, 0.0f);
}

bool ChrCntl_Transition_ChangeStateWithoutTransition(ChrCntl_AnimViewInfo_s* view, int to, bool override,
                                                     f32 startFrame)
{
    if (view == nullptr)
        return false;
    ChrCntl_AnimNode_s* tree = TargetTree(view, to);
    if (tree == nullptr)
        return false;
    ChrCntl_InstVars vars;
    (void)PrepareTarget(view, tree, vars);
    // Null parameters mark the slot as not blended from. That also cuts off blends still running
    // from older states, since the walk through the ring stops at this slot.
    ChrCntl_Transition_SetPreviousAnim(view, nullptr, view->frameNum, 0.0f);
    EnterState(view, tree, to, vars);
    StartAt(view, override ? startFrame : 0.0f);
    return true;
}

f32 ChrCntl_TransitionStartFrame(ChrCntl_AnimViewInfo_s* view, const ChrCntl_StateTransition_s* rule)
{
    if (view == nullptr || rule == nullptr)
        return 0.0f;
    ChrCntl_AnimNode_s* tree = TargetTree(view, rule->toStateId);
    // Without a playable target the length counts as 0: a start relative to the length comes out
    // as 0, and a plain toFrame is returned unchanged.
    if (tree == nullptr)
        return StartFrame(view, rule, 0.0f);
    ChrCntl_InstVars vars;
    return StartFrame(view, rule, PrepareTarget(view, tree, vars));
}

bool ChrCntl_Transition_CurrentlyTransitioning(const ChrCntl_AnimViewInfo_s* view, int slot)
{
    const ChrCntl_PrevStateInfo* prev = view != nullptr ? PrevSlot(view, slot) : nullptr;
    // The delay counts as part of the transition: entered at frame 5 with delay 2 and duration 10,
    // this holds until frame 17.
    return prev != nullptr &&
           view->frameNum - prev->startFrame < prev->transitionInfo.delay + prev->transitionInfo.duration;
}

void ChrCntl_Transition_SetPreviousAnim(ChrCntl_AnimViewInfo_s* view, const ChrCntl_TransitionInfo_s* info,
                                        f32 frameNum, f32 startFrame)
{
    // Clamped before use as an index, so a head outside the ring still writes to a real slot.
    const s32 head = std::clamp<s32>(view->prevStateHeadIndex, 0, kPrevStates - 1);
    ChrCntl_PrevStateInfo& slot = view->prevState[head];
    slot.stateId = view->stateId;
    slot.animTree = view->animTree;
    if (slot.instVars != nullptr)
        slot.instVars->Copy(view->instVars);
    slot.frameNum = frameNum;
    slot.numFrames = view->numFrames;
    if (info != nullptr)
        slot.transitionInfo = *info;
    // This flag is what PrevSlot tests; the parameters themselves are left over from an earlier
    // push when info is null.
    slot.flagValidTransition = info != nullptr ? 1 : 0;
    slot.startFrame = startFrame;
    // Moves past the slot just written, so that PrevSlot at the new head finds it. From the last
    // slot the head returns to 0, and the oldest entry is the next to go.
    view->prevStateHeadIndex = static_cast<s16>((head + 1) % kPrevStates);
}

ChrCntl_PrevStateInfo* _ChrCntl_Transition_GetPrev(ChrCntl_AnimViewInfo_s* view, int k)
{
    return PrevSlot(view, k);
}

ChrCntl_AnimFrameRef* ChrCntl_Transition_EvaluateCurrentTransition(ChrCntl_AnimViewInfo_s* view,
                                                                   ChrCntl_AnimNode_s* tree,
                                                                   ChrCntl_InstVars* vars, f32 frameNum,
                                                                   f32 prevFrameNum, int flags, int head)
{
    if (view == nullptr || tree == nullptr || vars == nullptr || IsEmptyState(tree))
        return nullptr;
    if ((view->flags & CHRCNTL_VIEW_RECALC_LENGTHS) != 0)
    {
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_RECALC_LENGTHS);
        // A loop that wrapped asks for its length to be evaluated again. The dirty flag must be
        // set first, or the call below would just return the stored length, and the old length is
        // read beforehand because that call overwrites it.
        view->flags |= CHRCNTL_VIEW_LENGTH_DIRTY;
        const f32 old = view->numFrames;
        const f32 now = ChrCntl_Transition_EvaluateCurrentNumFrames(view, tree, vars);
        frameNum = ChrCntl_AnimView_ChangeNumFrames(view, tree, vars, now, old, frameNum, flags);
    }
    return TransitionFromPrev(view, tree, vars, frameNum, prevFrameNum, view->numFrames, flags, head);
}

f32 ChrCntl_Transition_EvaluateCurrentNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* tree,
                                                ChrCntl_InstVars* vars)
{
    if (tree == nullptr || vars == nullptr)
        return view->numFrames;
    if (IsEmptyState(tree))
    {
        view->numFrames = 1.0f;
        return 1.0f;
    }
    if ((view->flags & CHRCNTL_VIEW_LENGTH_DIRTY) == 0)
        return view->numFrames;
    const f32 old = view->numFrames;
    const f32 now = ChrCntl_AnimTree_EvalNumFrames(view, tree, vars);
    if (now != old)
    {
        // A cycle advances old - 1 frames. At frame 45 of a 21-frame state two cycles are done; if
        // the length becomes 31, the counter moves by 10 * 2 to 65, still 5 frames into the third
        // cycle. A length of 1 would divide by zero, so it counts as no cycles.
        const f32 cycles = old != 1.0f ? std::trunc(view->frameNum / (old - 1.0f)) : 0.0f;
        view->frameNum += (now - old) * cycles;
        // A state that was 0 frames long gives no ratio: its previous
        // state's timing is left as it was.
        if ((view->flags & CHRCNTL_VIEW_KEEP_PREVIOUS_TIMING) == 0 && old != 0.0f)
        {
            if (ChrCntl_PrevStateInfo* prev = _ChrCntl_Transition_GetPrev(view, view->prevStateHeadIndex))
            {
                // The latest blend is timed in this state's frames, so it stretches with them:
                // from 20 to 30 frames, a delay of 2 becomes 3 and a duration of 10 becomes 15.
                const f32 ratio = now / old;
                prev->startFrame *= ratio;
                prev->transitionInfo.delay *= ratio;
                prev->transitionInfo.duration *= ratio;
            }
        }
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_KEEP_PREVIOUS_TIMING);
    }
    view->numFrames = now;
    view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_LENGTH_DIRTY);
    return now;
}

f32 ChrCntl_Transition_PrevNodeFrameNum(const ChrCntl_TransitionInfo_s* info, f32 frameNum, f32 numFrames,
                                        f32 elapsed)
{
    switch (info->outType)
    {
    case CHRCNTL_HOLD:
        return frameNum;
    case CHRCNTL_LOOP:
        return frameNum + elapsed;
    default:
        // Stops on the last frame of the cycle it was left in. Left at frame 15 of 20 it goes no
        // further than 19; left at 25, in the second cycle, no further than 39.
        return std::min(frameNum + elapsed, numFrames * (std::trunc(frameNum / numFrames) + 1.0f) - 1.0f);
    }
}

f32 ChrCntl_Transition_numFramesTransitionDo(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* toNode,
                                             ChrCntl_InstVars* vars, const ChrCntl_TransitionInfo_s* info)
{
    const f32 n = ChrCntl_AnimTree_EvalNumFrames(view, toNode, vars);
    // A held target begins its n frames only after the blend, while otherwise they overlap it.
    // With delay 2, duration 10 and n = 30 that makes 42 frames against 32.
    if (info->inType == CHRCNTL_HOLD_FIRST)
        return info->delay + info->duration + n;
    return info->delay + std::max(info->duration, n);
}

// Stepping and evaluation.

s32 ChrCntl_AnimView_NextFrame(ChrCntl_AnimViewInfo_s* view, f32 dt)
{
    if (view == nullptr)
        return 0;
    if (view->loopFlag != 0)
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_ANIM_END);
    // A non-looping state that has ended returns here before the rules are checked, so the rules
    // see its end event in one step only. A change of state clears the end flag and lets the view
    // step again.
    if ((view->flags & (CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_FROZEN)) != 0)
        return 0;
    if (view->animTree == nullptr)
    {
        view->frameNum += dt;
        return 0;
    }
    view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_WRAPPED);
    int event = -4;
    // Holds the counter still for one step, while the rules are still checked with no event.
    if ((view->flags & CHRCNTL_VIEW_SKIP_ADVANCE) != 0)
    {
        view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_SKIP_ADVANCE);
        return ChrCntl_Transition_ConsiderTransitions(view, event);
    }
    const f32 held = ChrCntl_AnimView_HeldFirstFrames(view);
    view->frameNum += dt;
    const f32 effective = view->numFrames + held;
    const f32 wNew = ChrCntl_AnimTree_WrapFrameNum(view->frameNum, effective);
    const f32 wOld = ChrCntl_AnimTree_WrapFrameNum(view->prevFrameNum, effective);
    const bool first = view->prevFrameNum == -1.0f && view->frameNum >= view->numFrames - 1.0f;
    const bool backward = (view->flags & CHRCNTL_VIEW_PLAY_BACKWARD) != 0;
    // Played forward, the wrapped frame normally grows, so a drop means the end was passed. A step
    // as long as the animation could land further on without a drop and is tested separately, as
    // is a previous frame of -1 with the counter already at the last frame.
    const bool ended = backward ? (wOld < wNew || -dt >= view->numFrames || first)
                                : (wOld > wNew || dt >= view->numFrames || first);
    if (ended)
    {
        view->flags |= CHRCNTL_VIEW_ANIM_END;
        if (view->loopFlag == 0)
            view->frameNum = backward ? 1.0f : view->numFrames - 1.0f + held;
        else
        {
            // The wrapped flag tells ExecuteTransition, later in this same step, to leave from the
            // previous frame. The other one makes the next evaluation work out the length again.
            // Played forward, the counter isn't reduced here; readers wrap it themselves.
            view->flags |= CHRCNTL_VIEW_WRAPPED | CHRCNTL_VIEW_RECALC_LENGTHS;
            if (backward)
                view->frameNum = view->numFrames - 1.0f;
        }
        event = -2;
    }
    return ChrCntl_Transition_ConsiderTransitions(view, event);
}

ChrCntl_AnimFrameRef* ChrCntl_AnimView_CalcFrame(ChrCntl_AnimViewInfo_s* view,
                                                 ChrCntl_Transform* gameMovement)
{
    if (view == nullptr || !Jx::KZV::AnimTree_IsSensibleRoot(view->animTree) ||
        view->animTree->animFnIndex >= Jx::KZV::kNodeKinds || view->instVars == nullptr)
        return nullptr;
    // Global totals read back after the evaluation, so they are cleared here to keep one view's
    // corrections out of the next.
    gNumFramesAdjust = 0.0f;
    gNumFramesFrameRateAdjust = 0.0f;
    int flags = 0;
    const u32 v = view->flags;
    if ((v & CHRCNTL_VIEW_EVAL_BACKWARD) != 0)
        flags |= CHRCNTL_EVAL_BACKWARD;
    if ((v & CHRCNTL_VIEW_FORCED_TRANSITION) != 0)
        flags |= CHRCNTL_EVAL_GM_FROM_SECOND;
    if ((v & CHRCNTL_VIEW_OPT_GAME_MOVEMENT_ONLY) != 0)
        flags |= CHRCNTL_EVAL_GAME_MOVEMENT_ONLY;
    if ((v & CHRCNTL_VIEW_OPT_NO_GAME_MOVEMENT) != 0)
        flags |= CHRCNTL_EVAL_NO_GAME_MOVEMENT;
    // Passed on for the first evaluation after a state change only, since the view's flag is
    // cleared at the end.
    if ((v & CHRCNTL_VIEW_STATE_ENTERED) != 0)
        flags |= CHRCNTL_EVAL_ANIM_STARTED;
    if ((v & CHRCNTL_VIEW_ANIMATED_UV) != 0)
        flags |= CHRCNTL_EVAL_NO_EVENTS | CHRCNTL_EVAL_ANIMATED_UV;
    // -1 marks the index as not set during this evaluation; if it is still there afterwards, it
    // becomes 0.
    view->modelIndex = -1;
    std::fill(view->scaleGMTranslation, view->scaleGMTranslation + 3, 1.0f);
    ChrCntl_AnimFrameRef* pose =
        ChrCntl_Transition_EvaluateCurrentTransition(view, view->animTree, view->instVars, view->frameNum,
                                                     view->prevFrameNum, flags, view->prevStateHeadIndex);
    if (view->modelIndex == -1)
        view->modelIndex = 0;
    if (pose != nullptr && gameMovement != nullptr)
        ChrCntl_GameMovement_SetFromFrame(*gameMovement, pose->frame);
    (void)ChrCntl_Transition_EvaluateCurrentNumFrames(view, view->animTree, view->instVars);
    // The adjustment applies only when the counter moved in this step; the frame-rate one below
    // applies either way. Both must be in before prevFrameNum is stored, or the next step would
    // take them for movement.
    if (view->frameNum != view->prevFrameNum)
        view->frameNum -= gNumFramesAdjust;
    view->frameNum += gNumFramesFrameRateAdjust;
    view->prevFrameNum = view->frameNum;
    view->flags &= ~static_cast<u32>(CHRCNTL_VIEW_STATE_ENTERED);
    return pose;
}

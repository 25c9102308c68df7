// The per-step driver: a view and its secondary views advanced, posed from
// their trees and turned into bone matrices, and the game's state changes.
#include <algorithm>
#include <cmath>

#include "charanim/AnimTreeNodes.h"
#include "charanim/ChrCntl.h"
#include "charanim/src/BoneMatrices.h"
#include "charanim/src/FrameBuilder.h"
#include "charanim/src/GameMovement.h"
#include "charanim/src/Lookup.h"

namespace
{

// In seconds, like the steps that AdvanceOne adds to secBlendTimeElapsed. Fading in uses the
// view's own secBlendDuration instead.
constexpr f32 kSecondaryFadeOutTime = 0.3f;
// At or below this length the legs give no usable ratio, and dividing by a length near zero would
// throw the root far away.
constexpr f32 kLegLengthThreshold = 0.001f;
// A state root a game may ask for by id.
constexpr s32 kMaxRootChildren = 15;
// Exclusive bound: slots 0 to 127 pass.
constexpr s32 kMaxRootLengthSlot = 128;

// Marks left by the state being quit. State changes clear them before testing the new id, so a
// refused change has cleared them too.
constexpr u32 kEndedFlags =
    CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_END_REQUESTED | CHRCNTL_VIEW_SECONDARY_RESET_AT_END;

void Clear(ChrCntl_AnimViewInfo_s* view, u32 bits)
{
    view->flags &= ~bits;
}

// The motion side of a motion leaf: its bank's motion sampled through the
// character's filters.
ChrCntl_AnimFrameRef* SampleMotion(ChrCntl_AnimViewInfo_s* view, const Jx::KZV::TreeMotion& motion,
                                   f32 frameNum, f32 prevFrameNum, f32 animFrameCount, s32 dataFrameCount,
                                   f32 scaleFactor, int flags)
{
    // A leaf without a bound motion gives no frame, and without a character there is nothing to
    // look the filters up in.
    if (motion.ref == nullptr || view->character == nullptr)
        return nullptr;
    Jx::KZV::SkeletonFilterRef filter;
    Jx::KZV::SkeletonFilterRef uvFilter;
    const bool haveFilter =
        Jx::KZV::Character_GetSkeletonFilterById(view->character, motion.skeletonFilterId, filter);
    const bool haveUVFilter =
        Jx::KZV::Character_GetAnimatedUVFilterById(view->character, motion.animatedUVFilterId, uvFilter);
    // The builder gets pointers to the two local filters, so they must live until the frame is
    // constructed. A filter id that was not found is passed on as null.
    ChrCntl_FrameBuilder builder(view, motion.ref, haveFilter ? &filter : nullptr,
                                 haveUVFilter ? &uvFilter : nullptr);
    if ((flags & CHRCNTL_EVAL_GAME_MOVEMENT_ONLY) != 0)
        return builder.ConstructGameMovementFrame(frameNum, prevFrameNum, animFrameCount, dataFrameCount,
                                                  scaleFactor, flags);
    return builder.ConstructFullAnimationFrame(frameNum, prevFrameNum, animFrameCount, dataFrameCount,
                                               scaleFactor, flags);
}

void ProcessEvents(const Jx::KZV::TreeMotion& motion, ChrCntl_AnimViewInfo_s* view, f32 frameNum,
                   f32 prevFrameNum, f32 numFrames, int flags)
{
    if (motion.ref != nullptr)
        ChrCntl_Motion_ProcessEvents(motion.ref, view, frameNum, prevFrameNum, numFrames, flags);
}

void CheckSecondaryResetOnAnimEnd(ChrCntl_AnimViewInfo_s* view)
{
    const u32 both = CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_SECONDARY_RESET_AT_END;
    // The request waits until the animation has ended. Its flag is taken down before the reset,
    // because a second reset on the next step would put the elapsed time back to 0 and the
    // fade-out would never finish.
    if (view->loopFlag == 0 && (view->flags & both) == both)
    {
        Clear(view, CHRCNTL_VIEW_SECONDARY_RESET_AT_END);
        ChrCntl_Secondary_Reset(view);
    }
}

// One view's step; true when it reached the last frame it holds.
bool AdvanceOne(ChrCntl_AnimViewInfo_s* view, bool secondary, f32 dt, f32* lastFrameAdvanceAmount)
{
    if (dt < 0.0f)
        view->flags |= CHRCNTL_VIEW_PLAY_BACKWARD;
    else
        Clear(view, CHRCNTL_VIEW_PLAY_BACKWARD);
    if (secondary)
        CheckSecondaryResetOnAnimEnd(view);
    // Seconds become frames here: at 30 frames per second a dt of 0.1 is a step of 3. Frames count
    // from 0, so a view of 10 frames has 9 as its last.
    const f32 step = ChrCntl_GetFPS(view) * dt;
    const f32 last = view->numFrames - 1.0f;
    bool held = false;
    // A holding view is moved just as far as its last frame. With last 9, frame 8 and a step of 3,
    // it moves by 1.
    if ((view->flags & CHRCNTL_VIEW_HOLDING_LAST_FRAME) != 0 && view->frameNum + step >= last)
    {
        (void)ChrCntl_AnimView_NextFrame(view, last - view->frameNum);
        if (lastFrameAdvanceAmount != nullptr)
            *lastFrameAdvanceAmount = last - view->frameNum;
        held = true;
    }
    else
    {
        (void)ChrCntl_AnimView_NextFrame(view, step);
    }
    if (view->frameNum > 0.0f && view->frameNum + step >= last && view->numFrames == 1.0f)
        view->flags |= CHRCNTL_VIEW_HOLDING_LAST_FRAME;
    // The fade clock runs in seconds, apart from the frame rate, and stands still while no fade is
    // on.
    if (view->secBlendDirection != 0)
        view->secBlendTimeElapsed += dt;
    view->curTime += dt;
    return held;
}

// The view and each secondary view behind it.
bool AdvanceChain(ChrCntl_AnimViewInfo_s* view, f32 dt, f32* lastFrameAdvanceAmount)
{
    bool held = false;
    // The call stands left of the || on purpose: the other way round, one held view would stop the
    // views behind it from being advanced. Only the head of the chain counts as not secondary.
    for (ChrCntl_AnimViewInfo_s* v = view; v != nullptr; v = v->next)
        held = AdvanceOne(v, v != view, dt, lastFrameAdvanceAmount) || held;
    return held;
}

bool AdvanceFrame(ChrCntl_AnimViewInfo_s* view, f32 dt, f32* lastFrameAdvanceAmount)
{
    bool held = AdvanceChain(view, dt, lastFrameAdvanceAmount);
    ChrCntl_AnimViewInfo_s* uv = view->m_AnimatedUVViewInfo;
    // The animated UV view has a chain of its own. When it is the same view as the main one it
    // must not be stepped twice.
    if (uv != nullptr && uv != view)
        held = AdvanceChain(uv, dt, lastFrameAdvanceAmount) || held;
    return held;
}

// A secondary view whose tree's root starts with a subtract node adds its
// difference onto the pose.
bool IsAdditiveLayer(const ChrCntl_AnimNode_s* tree)
{
    // The test looks at the root's first child, not at the root's own kind, and an empty root is
    // not additive.
    return tree != nullptr && tree->NumChildren() > 0 && tree->children[0] != nullptr &&
           tree->children[0]->Kind() == Jx::KZV::kSubtractNode;
}

// The secondary view's layer over the pose so far (which it takes over).
ChrCntl_AnimFrameRef* LayOver(ChrCntl_AnimViewInfo_s* s, ChrCntl_AnimFrameRef* frame)
{
    // A state of -1 is a layer that ChrCntl_Secondary_ForceReset has switched off. The early
    // returns hand the incoming frame back unreleased, so the caller still owns one frame.
    if (s->stateId == -1)
        return frame;
    // Cleared before the evaluation, as CalcFrame does for the primary view.
    // CheckSecondaryResetOnAnimEnd acts in the next step only if it is still 0.
    s->loopFlag = 0;
    // Undoes what AdvanceOne just added, so the layer stays on its first frame while it fades in.
    // Once the blend info sets the direction to 0 the frame number is left to run.
    if (s->secBlendDirection == 1 && s->secBlendInType == CHRCNTL_HOLD_FIRST)
        s->frameNum = 0.0f;
    ChrCntl_AnimFrameRef* layer = ChrCntl_AnimView_CalcFrame(s, nullptr);
    if (layer == nullptr)
        return frame;
    // This call also changes the view: a finished fade-in sets the direction to 0 and a finished
    // fade-out sets the state to -1. It must therefore come before the tests below, which read
    // both.
    const f32 ratio = ChrCntl_Secondary_CalcBlendInfo(s, kSecondaryFadeOutTime);
    // The fade-out may have ended just now, which also cleared animTree. The layer is then dropped
    // and the pose below it stays as it was.
    if (s->secNoFrames || s->stateId == -1)
    {
        Jx::KZV::Tree::Release(layer);
        return frame;
    }
    const ChrCntl_FrameCounts counts = Jx::KZV::Character_FrameCounts(s);
    ChrCntl_AnimFrameRef* result = nullptr;
    // Tested first, so a difference is added without the ratio. The ratio matters only for an
    // overlay that is still fading; a settled one is laid over plainly.
    if (IsAdditiveLayer(s->animTree))
        result = ChrCntl_AnimFrame_AddFrames(counts, frame, layer, 0);
    else if (s->secBlendDirection != 0)
        result = ChrCntl_AnimFrame_BlendedOverlayFrames(counts, frame, layer, ratio);
    else
        result = ChrCntl_AnimFrame_OverlayFrames(counts, frame, layer, 0);
    // The merged frame replaces both inputs, so both references are given up here. A null result
    // ends the layering in CalcFrame and the step has no pose.
    Jx::KZV::Tree::Release(frame);
    Jx::KZV::Tree::Release(layer);
    return result;
}

ChrCntl_AnimFrameRef* CalcFrame(ChrCntl_AnimViewInfo_s* view)
{
    if (view->animTree == nullptr)
        return nullptr;
    // The blend stack is global, not per view. It is started over once per evaluation, before the
    // primary view, and the secondary layers run without another reset.
    if (gpAnimFrameBlendStack != nullptr)
        gpAnimFrameBlendStack->Reset();
    view->loopFlag = 0;
    ChrCntl_Transform gm;
    gm.SetIdentity();
    ChrCntl_AnimFrameRef* frame = ChrCntl_AnimView_CalcFrame(view, &gm);
    for (ChrCntl_AnimViewInfo_s* s = view->next; s != nullptr && frame != nullptr; s = s->next)
        frame = LayOver(s, frame);
    // Layering may have put another frame in place of the primary's, so the primary view's
    // movement is written onto whichever frame came out last. The layers are evaluated without gm
    // and cannot change it.
    if (frame != nullptr && (view->flags & CHRCNTL_VIEW_OPT_NO_GAME_MOVEMENT) == 0)
    {
        ChrCntl_Transform& out = frame->frame.gameMovement;
        std::copy_n(gm.rotation, 4, out.rotation);
        std::copy_n(gm.translation, 3, out.translation);
    }
    return frame;
}

f32 TranslationLength(const ChrCntl_Transform& t)
{
    return std::sqrt(t.translation[0] * t.translation[0] + t.translation[1] * t.translation[1] +
                     t.translation[2] * t.translation[2]);
}

bool IsBoneSlot(s32 index)
{
    return index >= 0 && index < CHRCNTL_ANIMFRAME_MAX_BONES;
}

// Replaces the bones' translations and keeps their rotations. overrides needs an entry for each
// bone of the current skeleton, up to the frame's limit. Without a skeleton the pose is left
// alone.
void OverrideFrameTransforms(const ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimFrameRef* frame,
                             const f32 (*overrides)[4], s32 boneOffsetToIgnore, const RootBoneScaleCalc* legs)
{
    Jx::KZV::Skeleton skeleton;
    if (!ChrCntl_AnimView_GetCurrentSkeleton(view, skeleton))
        return;
    const s32 n = std::min(skeleton.numBones, CHRCNTL_ANIMFRAME_MAX_BONES);
    ChrCntl_Transform* bones = frame->frame.transform;
    s32 start = 0;
    if (legs != nullptr && IsBoneSlot(legs->m_ThighBoneIx) && IsBoneSlot(legs->m_ShinBoneIx))
    {
        // Measured before the loop below overwrites these translations, so this is the animated
        // leg length.
        const f32 length =
            TranslationLength(bones[legs->m_ThighBoneIx]) + TranslationLength(bones[legs->m_ShinBoneIx]);
        if (length > kLegLengthThreshold)
        {
            // Fits the root's offset to the wanted legs: with thigh and shin 0.5 each and a
            // desired length of 0.9 the scale is 0.9, and a root at height 1.0 comes down to 0.9.
            const f32 scale = legs->m_DesiredLegLength / length;
            for (s32 axis = 0; axis < 3; ++axis)
                bones[0].translation[axis] *= scale;
            // Keeps the loop from overwriting the scaled root. When no scaling was done, bone 0
            // takes its override like the others.
            start = 1;
        }
    }
    for (s32 i = start; i < n; ++i)
    {
        // This bone keeps its animated translation. An index outside the loop's range, such as -1,
        // spares none.
        if (i == boneOffsetToIgnore)
            continue;
        std::copy_n(overrides[i], 3, bones[i].translation);
        bones[i].translation[3] = 1.0f;
    }
}

// A root a game may enter by id: a kind of the table, 1 to 15 children (a
// leaf's motion counts as its one child) and a length slot below 128.
bool NodeContainsSensibleData(const ChrCntl_AnimNode_s* node)
{
    if (node == nullptr)
        return false;
    const s32 children = node->NumChildren() + (node->motion.address != 0 ? 1 : 0);
    return node->Kind() < Jx::KZV::kNodeKinds && children >= 1 && children <= kMaxRootChildren &&
           node->numFramesInstVarIndex >= 0 && node->numFramesInstVarIndex < kMaxRootLengthSlot;
}

// The id is checked before the node is fetched with it, and a null node is turned down by the
// second test.
bool SaneState(const ChrCntl_AnimViewInfo_s* view, long id)
{
    return view->character != nullptr && Jx::KZV::Character_IsValidStateId(view->character, id) &&
           NodeContainsSensibleData(Jx::KZV::Character_GetStateNode(view->character, id));
}

// Shared by the plain and the blended state changes. After a blend, true only says that the state
// passed SaneState, as the transition's own result is dropped; without a blend a refused change
// gives false.
bool TransitionToStateById(ChrCntl_AnimViewInfo_s* view, long id, bool blend, bool override, f32 startFrame)
{
    Clear(view, kEndedFlags);
    if (!SaneState(view, id))
        return false;
    const int to = static_cast<int>(id);
    if (blend)
        (void)ChrCntl_Transition_TransitionToState(view, to, override, startFrame);
    else if (!ChrCntl_Transition_ChangeStateWithoutTransition(view, to, override, startFrame))
        return false;
    // The hold belonged to the old state. Left up, it would make AdvanceOne stop the new state at
    // its last frame.
    Clear(view, CHRCNTL_VIEW_HOLDING_LAST_FRAME);
    return true;
}

} // namespace

namespace Jx::KZV
{

void AnimTree_InstallMotionHooks()
{
    AnimTreeHooks hooks;
    hooks.sampleMotion = SampleMotion;
    hooks.processEvents = ProcessEvents;
    AnimTree_SetHooks(hooks);
}

} // namespace Jx::KZV

// Zero seconds poses the view again where it stands; any other time, negative included, goes
// through advance, evaluation, game movement, overrides and matrices, in that order. False means
// no view or no pose, while a zero step answers true even without a tree.
bool ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(ChrCntl_AnimViewInfo_s* view, float seconds,
                                                    float (*overrides)[4], int boneOffsetToIgnore,
                                                    const RootBoneScaleCalc* rootScale)
{
    if (view == nullptr)
        return false;
    Clear(view, CHRCNTL_VIEW_STEP_MARK);
    if (seconds == 0.0f)
    {
        if (view->animTree != nullptr)
        {
            // The mark is up only around CalcFrame, so that code run by the evaluation can tell
            // this pass from a real step.
            view->flags |= CHRCNTL_VIEW_REEVALUATING;
            // Remembered and put back, so a pass that takes no time cannot use up the mark before
            // the next real step.
            const bool entered = (view->flags & CHRCNTL_VIEW_STATE_ENTERED) != 0;
            ChrCntl_AnimFrameRef* frame = CalcFrame(view);
            Clear(view, CHRCNTL_VIEW_REEVALUATING);
            if (entered)
                view->flags |= CHRCNTL_VIEW_STATE_ENTERED;
            if (frame != nullptr)
            {
                // No time has passed, so the character must not be moved again by the last step's
                // movement.
                view->gameMovement.SetIdentity();
                ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(view, frame);
            }
        }
        Clear(view, CHRCNTL_VIEW_SKIP_ADVANCE);
        return true;
    }
    f32 lastFrameAdvanceAmount = 0.0f;
    (void)AdvanceFrame(view, seconds, &lastFrameAdvanceAmount);
    ChrCntl_AnimFrameRef* frame = CalcFrame(view);
    if (frame == nullptr)
    {
        // The bones get the bind pose rather than keeping the matrices of an earlier step.
        ChrCntl_BuildMatrices_SetAnimationFrameMatricesToBindPose(view);
        return false;
    }
    if ((view->flags & CHRCNTL_VIEW_OPT_NO_GAME_MOVEMENT) != 0)
    {
        view->gameMovement.SetIdentity();
        view->absoluteGM.SetIdentity();
    }
    else
    {
        view->gameMovement = frame->frame.gameMovement;
        view->absoluteGM = frame->frame.absoluteGM;
    }
    // Must come before the matrices are built from the frame, or the overrides would not show in
    // them.
    if (overrides != nullptr)
        OverrideFrameTransforms(view, frame, overrides, boneOffsetToIgnore, rootScale);
    ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(view, frame);
    return true;
}

// A null view counts as ended, and so does a view of one frame or less, which has nothing to play.
bool ChrCntl_Extensions_AnimEnd(const ChrCntl_AnimViewInfo_s* view)
{
    return view == nullptr || view->numFrames <= 1.0f ||
           (view->flags & (CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_END_REQUESTED)) != 0;
}

bool ChrCntl_Extensions_SetToStateById(ChrCntl_AnimViewInfo_s* view, long id)
{
    if (view == nullptr)
        return false;
    // -1 only clears the end marks: the view keeps its state and the answer is false.
    if (id == -1)
    {
        Clear(view, kEndedFlags);
        return false;
    }
    return TransitionToStateById(view, id, false, false, 0.0f);
}

bool ChrCntl_Extensions_TransitionToStateById(ChrCntl_AnimViewInfo_s* view, long id, bool blend, bool force)
{
    if (view == nullptr)
        return false;
    // force travels as a flag on the view, set before the change is tried; the override argument
    // stays false. An unforced call takes down the flag of an earlier forced one.
    if (force)
        view->flags |= CHRCNTL_VIEW_FORCED_TRANSITION;
    else
        Clear(view, CHRCNTL_VIEW_FORCED_TRANSITION);
    return TransitionToStateById(view, id, blend, false, 0.0f);
}

bool ChrCntl_Extensions_TransitionToStateByIdDynamic(ChrCntl_AnimViewInfo_s* view, long id, float toFrame,
                                                     float duration, ChrCntl_MotionOut out,
                                                     ChrCntl_MotionIn in, bool followPhase)
{
    if (view == nullptr)
        return false;
    Clear(view, kEndedFlags);
    if (id == -1 || !ChrCntl_Transition_TransitionToStateDynamic(view, static_cast<int>(id), toFrame, 0.0f,
                                                                 duration, out, in, followPhase))
        return false;
    Clear(view, CHRCNTL_VIEW_HOLDING_LAST_FRAME);
    return true;
}

// Goes down through first children to the first motion or primary node and gives its frame count.
// That node settles the answer: if it has no motion the result is 0, and its siblings are not
// tried.
long ChrCntl_LengthOfFirstMotionInState(const ChrCntl_AnimViewInfo_s* view, long stateId)
{
    if (view == nullptr || view->character == nullptr ||
        !Jx::KZV::Character_IsValidStateId(view->character, stateId))
        return 0;
    // A decoded tree is finite and has no loops.
    for (const ChrCntl_AnimNode_s* node = Jx::KZV::Character_GetStateNode(view->character, stateId);
         node != nullptr; node = node->NumChildren() > 0 ? node->children[0] : nullptr)
    {
        if (node->Kind() == Jx::KZV::kMotionNode || node->Kind() == Jx::KZV::kPrimaryNode)
            return node->motion.address != 0 ? node->motion.numFrames : 0;
    }
    return 0;
}

// Gives the layer's weight and also closes a fade that is done. With no fade running it returns 0,
// which LayOver does not use in its plain overlay.
float ChrCntl_Secondary_CalcBlendInfo(ChrCntl_AnimViewInfo_s* view, float fadeOutTime)
{
    constexpr f32 kHalfPi = 1.57079632679f;
    if (view == nullptr)
        return 0.0f;
    f32 ratio = 0.0f;
    if (view->secBlendDirection == 1)
    {
        // A duration of 0 counts as finished at once and avoids dividing by it.
        const f32 t =
            view->secBlendDuration == 0.0f ? 1.0f : view->secBlendTimeElapsed / view->secBlendDuration;
        // Half way in, t is 0.5 and the weight sin(45 degrees), about 0.71. From 1 on t is used as
        // it is, because the sine would fall again: t = 2 would give 0 and the fade-in would not
        // end.
        ratio = t < 1.0f ? std::sin(t * kHalfPi) : t;
        if (ratio >= 1.0f)
            view->secBlendDirection = 0;
    }
    else if (view->secBlendDirection == -1)
    {
        if (fadeOutTime > 0.0f)
        {
            // With a fade-out of 0.3 s and 0.2 s gone, t is 1/3 and the weight 0.5. At 0.3 s it
            // reaches 0 and the view is reset below. A fadeOutTime of 0 resets at once.
            const f32 t = 1.0f - view->secBlendTimeElapsed / fadeOutTime;
            ratio = t > 0.0f ? std::sin(t * kHalfPi) : t;
        }
        if (ratio <= 0.0f)
            ChrCntl_Secondary_ForceReset(view);
    }
    return ratio;
}

// Starts a fade-out and keeps the state and tree, which are still needed to pose the layer until
// ChrCntl_Secondary_CalcBlendInfo ends it.
void ChrCntl_Secondary_Reset(ChrCntl_AnimViewInfo_s* view)
{
    if (view == nullptr)
        return;
    view->secBlendDirection = -1;
    view->secBlendTimeElapsed = 0.0f;
}

// Switches the layer off with no fade. The tree is only let go of here, not freed.
void ChrCntl_Secondary_ForceReset(ChrCntl_AnimViewInfo_s* view)
{
    if (view == nullptr)
        return;
    view->secBlendDirection = 0;
    view->stateId = -1;
    view->animTree = nullptr;
}

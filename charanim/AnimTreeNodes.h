// The node kinds' functions, as the tree's three tables reach them, and the
// small helpers they share. Internal to the tree's evaluation.
#pragma once

#include "charanim/AnimTree.h"

namespace Jx::KZV::Tree
{

// Exactly one of backward and reversed: playing towards frame 0.
inline bool TowardsZero(int flags)
{
    return ((flags & CHRCNTL_EVAL_BACKWARD) != 0) != ((flags & CHRCNTL_EVAL_REVERSED) != 0);
}

// The node's length slot.
inline f32& Len(ChrCntl_InstVars* vars, const ChrCntl_AnimNode_s* node)
{
    return (*vars)[static_cast<u32>(node->numFramesInstVarIndex)];
}
inline f32& Slot(ChrCntl_InstVars* vars, s32 slot)
{
    return (*vars)[static_cast<u32>(slot)];
}
inline void Release(ChrCntl_AnimFrameRef* frame)
{
    if (frame != nullptr)
        ChrCntl_AnimFrame_ReleaseFrame(frame);
}
// The slerp of a and b by w, both released.
ChrCntl_AnimFrameRef* SlerpAndRelease(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimFrameRef* a,
                                      ChrCntl_AnimFrameRef* b, f32 w, int flags);
// A game variable's value on the view (0 for one the game does not have).
f32 Variable(ChrCntl_AnimViewInfo_s* view, s32 index);

#define CHRCNTL_ANIM_FN(name)                                                                                \
    ChrCntl_AnimFrameRef* name(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,                       \
                               ChrCntl_InstVars* vars, f32 f, f32 pf, int flags, f32 s)
#define CHRCNTL_FRAMES_FN(name)                                                                              \
    f32 name(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars)
#define CHRCNTL_VARIABLES_FN(name)                                                                           \
    void name(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars)

// Timing kinds.
f32 PreserveRelativeFrameNum(f32 nodeNumFrames, f32 newNumFrames, f32 frameNum, f32 frameRateScale,
                             int flags);
CHRCNTL_ANIM_FN(TransitionFn);
CHRCNTL_ANIM_FN(SequenceFn);
CHRCNTL_ANIM_FN(ReverseFn);
CHRCNTL_ANIM_FN(RepeatFn);
CHRCNTL_ANIM_FN(FrameRateFn);
CHRCNTL_ANIM_FN(FrameRateIntFn);
CHRCNTL_ANIM_FN(VariableFrameRateFn);
CHRCNTL_ANIM_FN(FrameRangeFn);
CHRCNTL_ANIM_FN(VariableSelectFrameFn);
CHRCNTL_FRAMES_FN(NumFramesTransitionFn);
CHRCNTL_FRAMES_FN(NumFramesSumChildrenFn);
CHRCNTL_FRAMES_FN(NumFramesRepeatFn);
CHRCNTL_FRAMES_FN(NumFramesFrameRateFn);
CHRCNTL_FRAMES_FN(NumFramesVariableFrameRateFn);
CHRCNTL_FRAMES_FN(NumFramesFrameRangeFn);
CHRCNTL_FRAMES_FN(NumFramesVariableSelectFrameFn);
CHRCNTL_VARIABLES_FN(VariablesFrameRateFn);
CHRCNTL_VARIABLES_FN(VariablesSelectFrameFn);

// Selection and blend kinds.
CHRCNTL_ANIM_FN(RandomSelectFn);
CHRCNTL_ANIM_FN(VariableSelectFn);
CHRCNTL_ANIM_FN(BlendFn);
CHRCNTL_ANIM_FN(VariableBlendFn);
CHRCNTL_ANIM_FN(VariableBlendPoseFn);
CHRCNTL_FRAMES_FN(NumFramesSelectFn);
CHRCNTL_FRAMES_FN(NumFramesBlendFn);
CHRCNTL_FRAMES_FN(NumFramesVariableBlendFn);
CHRCNTL_FRAMES_FN(NumFramesVariableBlendPoseFn);
CHRCNTL_VARIABLES_FN(VariablesBlendFn);

// Frame arithmetic and modifier kinds.
CHRCNTL_ANIM_FN(AddFn);
CHRCNTL_ANIM_FN(SubtractFn);
CHRCNTL_ANIM_FN(OverlayFn);
CHRCNTL_ANIM_FN(ScaleFn);
CHRCNTL_ANIM_FN(VariableScaleFn);
CHRCNTL_ANIM_FN(ScaleGMTransFn);
CHRCNTL_ANIM_FN(EventCheckFn);
CHRCNTL_ANIM_FN(AdjustPoseFn);
CHRCNTL_FRAMES_FN(NumFramesMaxChildFn);
CHRCNTL_FRAMES_FN(NumFramesOverlayFn);
CHRCNTL_FRAMES_FN(NumFramesFirstChildFn);

} // namespace Jx::KZV::Tree

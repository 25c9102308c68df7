// State changes: the character's transition rules checked each step, the
// game's own requests, and blending out of the states left behind.
//
// Taking a rule pushes the outgoing state into the view's ring of three
// previous states, with the rule's blend (delay, duration, how the outgoing
// state plays on and how the new one starts); the view's pose is then the
// new state blended out of the ring, deepest first. A change without blending
// leaves a slot that is never blended from. A target state the character does
// not have, or whose tree's root is not one a view plays, changes nothing.
// Main thread only.
#pragma once

#include "charanim/AnimTree.h"
#include "charanim/src/AnimTreeData.h"
#include "charanim/src/AnimView.h"

// The blend length of the rule used when a game asks for a transition that no
// rule describes (10 frames).
extern f32 sDefaultBlendDuration;

// The step's rule check: the first rule in priority order from the view's
// state (or any state) into a state the character has, waiting for this
// event (-4: any step), whose condition holds and whose window holds the
// view's wrapped frame, is taken. Its ordered index + 1, or 0.
s32 ChrCntl_Transition_ConsiderTransitions(ChrCntl_AnimViewInfo_s* view, int eventIndex);
// The first rule from the view's state into `to` whose window holds the
// wrapped frame, else the default rule; with `override` the target starts at
// startFrame. The rule used, or null for the default one.
ChrCntl_StateTransition_s* ChrCntl_Transition_TransitionToState(ChrCntl_AnimViewInfo_s* view, int to,
                                                                bool override, f32 startFrame);
// A transition with the game's own blend; `followPhase` starts the target at
// the same phase of its length as the current frame has of the state's. True
// when the state changed.
bool ChrCntl_Transition_TransitionToStateDynamic(ChrCntl_AnimViewInfo_s* view, int to, f32 toFrame, f32 delay,
                                                 f32 duration, ChrCntl_MotionOut outType,
                                                 ChrCntl_MotionIn inType, bool followPhase);
// The state changes at once: the new one starts at startFrame with
// `override`, else at 0. True when the state changed.
bool ChrCntl_Transition_ChangeStateWithoutTransition(ChrCntl_AnimViewInfo_s* view, int to, bool override,
                                                     f32 startFrame);
// The frame at which the rule's target starts.
f32 ChrCntl_TransitionStartFrame(ChrCntl_AnimViewInfo_s* view, const ChrCntl_StateTransition_s* rule);
// Whether the blend out of the ring slot before position `slot` is still
// running (the view's head asks about the latest transition).
bool ChrCntl_Transition_CurrentlyTransitioning(const ChrCntl_AnimViewInfo_s* view, int slot);

// The ring. Writing at the head: the view's current tree, a copy of its
// variables, frameNum, its length, the blend (valid only with info; without,
// the slot keeps the blend it held) and startFrame; the head moves on.
void ChrCntl_Transition_SetPreviousAnim(ChrCntl_AnimViewInfo_s* view, const ChrCntl_TransitionInfo_s* info,
                                        f32 frameNum, f32 startFrame);
// The slot before ring position k; null when that is the head, empty or not
// blended from.
ChrCntl_PrevStateInfo* _ChrCntl_Transition_GetPrev(ChrCntl_AnimViewInfo_s* view, int k);
// The view's pose: the state's tree blended out of the ring.
ChrCntl_AnimFrameRef* ChrCntl_Transition_EvaluateCurrentTransition(ChrCntl_AnimViewInfo_s* view,
                                                                   ChrCntl_AnimNode_s* tree,
                                                                   ChrCntl_InstVars* vars, f32 frameNum,
                                                                   f32 prevFrameNum, int flags, int head);
// The state's length, evaluated again when the view marks it dirty (the
// frame counter keeps its place in the current cycle).
f32 ChrCntl_Transition_EvaluateCurrentNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* tree,
                                                ChrCntl_InstVars* vars);
// The frame of an outgoing state left at frameNum, `elapsed` frames on.
f32 ChrCntl_Transition_PrevNodeFrameNum(const ChrCntl_TransitionInfo_s* info, f32 frameNum, f32 numFrames,
                                        f32 elapsed);
// The length of an in-tree transition into toNode.
f32 ChrCntl_Transition_numFramesTransitionDo(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* toNode,
                                             ChrCntl_InstVars* vars, const ChrCntl_TransitionInfo_s* info);

// Stepping and evaluating a view.
//
// A step moves the frame counter and lets the rules react, with the event
// -2 in the step in which the animation ends or wraps (a non-looping one then
// stays on its last frame until the state changes); the evaluation gives the
// pose of the state with its previous states and closes the step's interval.
s32 ChrCntl_AnimView_NextFrame(ChrCntl_AnimViewInfo_s* view, f32 deltaFrameNum);
// Valid until the next blend-stack reset; null without a playable tree. The
// pose's root motion goes to gameMovement when both are there.
ChrCntl_AnimFrameRef* ChrCntl_AnimView_CalcFrame(ChrCntl_AnimViewInfo_s* view,
                                                 ChrCntl_Transform* gameMovement);

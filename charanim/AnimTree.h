// Evaluating animation trees.
//
// Every state of a character is a tree: leaves sample motions, inner nodes
// sequence, select, blend, retime, add, overlay and scale what their children
// give. One tree serves many views: what changes while it plays (lengths,
// selections, weights, repeat counts) lives in the view's instance variables.
// A node is reached through three tables by its kind: its pose at a frame,
// its length in frames (stored in its length slot) and the working values it
// derives from game variables. Frame numbers are in the node's own time. A
// returned frame belongs to the caller, which releases it to the blend stack
// once it has combined it; null means no pose. Main thread only: the
// evaluation's frame-counter corrections are process-wide.
#pragma once

#include "charanim/src/AnimTreeData.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/FrameSlerp.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "platform/os/OSTypes.h"

// Evaluation flags the tree adds to those the frame operations read.
enum : int
{
    CHRCNTL_EVAL_PREVIOUS_STATE = 0x0008, // evaluating a state being blended out of
    CHRCNTL_EVAL_LENGTHS_ONLY = 0x0020,   // a pass that only lets nested nodes update their lengths
    CHRCNTL_EVAL_OVERLAY = 0x0040,        // under an overlay node's overlay child
};

namespace Jx::KZV
{

// What the tree asks of the motion side: sampling a motion leaf (the pose, or
// only its root motion, at frameNum with the movement since prevFrameNum, the
// motion's dataFrameCount frames stretched over animFrameCount) and firing
// a motion's events between two frames. Without a sampler a motion leaf has
// no pose; without an event handler nothing fires.
struct AnimTreeHooks
{
    ChrCntl_AnimFrameRef* (*sampleMotion)(ChrCntl_AnimViewInfo_s* view, const TreeMotion& motion,
                                          f32 frameNum, f32 prevFrameNum, f32 animFrameCount,
                                          s32 dataFrameCount, f32 scaleFactor, int flags) = nullptr;
    void (*processEvents)(const TreeMotion& motion, ChrCntl_AnimViewInfo_s* view, f32 frameNum,
                          f32 prevFrameNum, f32 numFrames, int flags) = nullptr;
};
void AnimTree_SetHooks(const AnimTreeHooks& hooks);
const AnimTreeHooks& AnimTree_Hooks();

// A root a state may have: its kind below 26 and its length slot in 0-255.
// (A view evaluates a root only when its whole kind byte is below 26: an
// empty state's marker bit, or bit 6, leaves it without a pose.)
bool AnimTree_IsSensibleRoot(const ChrCntl_AnimNode_s* node);

} // namespace Jx::KZV

// The node's pose; null for a kind of 26 or more.
ChrCntl_AnimFrameRef* AnimTree_Evaluate(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                        ChrCntl_InstVars* vars, f32 frameNum, f32 prevFrameNum, int flags,
                                        f32 frameRateScale);
// The node's length, also stored in its length slot (1 for a kind of 26 or
// more).
f32 ChrCntl_AnimTree_EvalNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                   ChrCntl_InstVars* vars);
// Every node's working values, the node before its children.
void ChrCntl_AnimTree_EvalVariables(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                    ChrCntl_InstVars* vars);
// The pose between two whole frames (m_factor the right frame's weight).
ChrCntl_AnimFrameRef* AnimTree_EvaluateSlerped(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                               ChrCntl_InstVars* vars, ChrCntl_FrameSlerp* currFrameSlerp,
                                               f32 prevFrameNum, int flags, f32 frameRateScale);

// A frame inside a loop of numFrames - 1 frames (frame numFrames - 1 is frame
// 0 of the next loop); a length of 1 keeps the fraction. Frames at or below
// the loop's end, negative ones too, are unchanged.
f32 ChrCntl_AnimTree_WrapFrameNum(f32 frameNum, f32 numFrames);
// b when a is within single-precision epsilon of it, else a.
f32 AnimTree_CorrectFrameNum(f32 a, f32 b);
// Whether the step from prevFrameNum to frameNum started or wrapped the
// animation (in the direction it plays).
bool _IsFirstFrameOfAnim(f32 frameNum, f32 prevFrameNum, int flags);
s32 Round_float_to_int32(f32 x);

// The node's sub-tree re-timed by scaleFactor: evaluated at frameNum and
// prevFrameNum divided by it. The whole-frame form samples the sub-tree at
// whole frames only and interpolates between them.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustFrameRate(ChrCntl_AnimViewInfo_s* view,
                                                        ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                                                        f32 frameNum, f32 prevFrameNum, int flags,
                                                        f32 scaleFactor, f32 frameRateScale);
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustFrameRateInt(ChrCntl_AnimViewInfo_s* view,
                                                           ChrCntl_AnimNode_s* node, ChrCntl_InstVars* vars,
                                                           f32 frameNum, f32 prevFrameNum, int flags,
                                                           f32 scaleFactor, f32 frameRateScale);
// The character's pose adjustment the node names, applied to the frame in
// place (unchanged without a match).
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AdjustPose(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimFrameRef* frame,
                                                   const ChrCntl_AnimNode_s* node);

// Frame-counter corrections an evaluation collects and applies at its end:
// frames to subtract, and frames to add.
extern f32 gNumFramesAdjust;
extern f32 gNumFramesFrameRateAdjust;
void ChrCntl_AnimView_AddNumFramesFrameRateAdjust(f32 frames);
// Records a length change of node during an evaluation; the frame to use.
f32 ChrCntl_AnimView_ChangeNumFrames(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                     ChrCntl_InstVars* vars, f32 newNumFrames, f32 oldNumFrames, f32 frameNum,
                                     int flags);

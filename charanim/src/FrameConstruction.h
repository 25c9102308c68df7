// Frame construction: one data frame of one motion as an animation frame.
//
// Which bones to decode comes from combining the motion's filter with the
// view's skeleton (and its own filter), asked of the skeleton-filter cache
// first. The decoded bones are looked up in the decoded-frame cache, keyed by
// the motion, its data, the data frame and the selection of bones, and decoded
// by the motion's codec on a miss; the compact result (only the decoded bones,
// in bone order) is then spread over the frame's bone slots, every other slot
// taking the identity. A stream that runs out part-way leaves the bones it
// could not decode as the identity. Main thread only.
#pragma once

#include "charanim/src/AnimView.h"
#include "charanim/src/FilterCache.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "charanim/src/MotionBank.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

// The filter record a reference names in the character's image, read into
// words of its own (bones past the frame's 130 are dropped). False, and an
// empty filter, when the record or its words lie outside the image.
bool Character_ReadSkeletonFilter(const ChrCntl_ChrInfo_s* chr, const SkeletonFilterRef& ref,
                                  StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_MAX_BONES>& out);

// Spreads a compact frame (or nothing) over the frame: bone i < numEvaluated
// whose filter bit is set takes the next compact transform, every other bone of
// the filter the identity. With a compact frame its first numBlendShapes
// weights and its flags are copied too.
void FrameUtil_AssembleAnimationFrame(ChrCntl_AnimFrame* animationFrame,
                                      const ChrCntl_AnimFrame* extractedFrame,
                                      const SkeletonFilter* animationFilter, long numEvaluatedBones,
                                      long numBlendShapes);

// A stored transform: the rotation quaternion and the position x, y, z as
// big-endian floats (the position's w is 1).
ChrCntl_Transform ReadTransform(Bytes::ByteReader& r);

// A frame number of a looping motion numFrames long brought into its loop:
// one loop covers numFrames - 1 frames (the last frame is the first one's
// pose); a motion of one frame keeps the fraction. Numbers at or below the
// loop's end are returned as they are.
f32 WrapLoopFrame(f32 frameNum, f32 numFrames);

} // namespace Jx::KZV

// The data frame a whole frame number names: looping motions wrap with a
// period of numFrames - 1, others stop at their last frame; never below 0.
f32 ChrCntl_Motion_DataFrame(const ChrCntl_MotionRef_s* motionRef, f32 frameNum);

// The pose of one data frame as a blend-stack frame, or null without a filter
// reference, motion, skeleton, registered data or free slot. The animated-UV
// filter is not read.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_ConstructFrame(ChrCntl_AnimViewInfo_s* viewInfo,
                                                       ChrCntl_MotionRef_s* motionRef,
                                                       Jx::KZV::SkeletonFilterRef* filterRef,
                                                       Jx::KZV::Skeleton* skeleton, f32 frameNum,
                                                       Jx::KZV::SkeletonFilterRef* animatedUVFilterRef);

// One bone (a model bone index) of one data frame into target, translation w
// 1: the identity when the motion's filter does not have the bone, target as
// it was for a motion without a codec. Null without a motion, registered data
// or filter reference, or when the bone's data is damaged.
ChrCntl_Transform* ChrCntl_AnimFrame_ConstructBoneTransform(ChrCntl_Transform* target,
                                                            ChrCntl_AnimViewInfo_s* viewInfo,
                                                            ChrCntl_MotionRef_s* motionRef,
                                                            Jx::KZV::SkeletonFilterRef* filterRef,
                                                            f32 frameNum, int boneIdx);

// Motion sampling: the pose of a motion at any frame number, and the root
// motion of a step.
//
// A motion's data is whole data frames, played at fractional frame numbers
// and often stretched over another number of frames. The builder finds the two
// data frames around a frame number, decodes them and interpolates them (or
// takes one alone when the weight is within a tolerance of 0 or 1), and takes
// the game movement of the step from the previous frame number to the current
// one out of the motion's game-movement bone. Root motion never wraps: past
// the motion's ends it extrapolates from the last two (or first two) frames.
//
// Game-movement samples are kept in the view's cache, eight entries in two
// halves each owned by one motion: a motion keeps its half until two other
// motions have been sampled after it, and its sample of data frame 0 (needed
// by every evaluation) is never replaced while it does. A builder lives for
// one call. Main thread only.
#pragma once

#include "charanim/src/AnimView.h"
#include "charanim/src/FrameConstruction.h"
#include "charanim/src/FrameSlerp.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "charanim/src/MotionBank.h"
#include "platform/os/OSTypes.h"

class ChrCntl_FrameBuilder
{
public:
    struct Params
    {
        long first = 0;
        long last = 0;
        long total = 0;
        ChrCntl_Transform initGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
        ChrCntl_Transform currGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
        ChrCntl_Transform prevGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
        ChrCntl_Transform firstGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
        ChrCntl_Transform lastGM{{0, 0, 0, 1}, {0, 0, 0, 1}};
    };

    ChrCntl_FrameBuilder(ChrCntl_AnimViewInfo_s* viewInfo, ChrCntl_MotionRef_s* motionRef,
                         Jx::KZV::SkeletonFilterRef* filterRef,
                         Jx::KZV::SkeletonFilterRef* animatedUVFilterRef);

    // The pose at currFrameNum with the game movement since prevFrameNum;
    // null when a decode it needs fails.
    ChrCntl_AnimFrameRef* ConstructFullAnimationFrame(f32 currFrameNum, f32 prevFrameNum, f32 animFrameCount,
                                                      long dataFrameCount, f32 animScaleFactor, long flags);
    // A frame whose only meaningful entry is the game movement.
    ChrCntl_AnimFrameRef* ConstructGameMovementFrame(f32 currFrameNum, f32 prevFrameNum, f32 animFrameCount,
                                                     long dataFrameCount, f32 animScaleFactor, long flags);
    // The step's game movement into target; null on a failed decode.
    ChrCntl_Transform* ConstructGameMovement(ChrCntl_Transform* target, f32 currFrameNum, f32 prevFrameNum,
                                             f32 animFrameCount, long dataFrameCount, f32 animScaleFactor,
                                             long flags);

private:
    bool HasGameMovementBone() const;
    bool FilterHasGameMovementBone() const;
    ChrCntl_AnimFrameRef* _DecompressSingleFrame(long n);
    ChrCntl_AnimFrameRef* _ConstructSingleFrame(const ChrCntl_Transform& init, long n);
    ChrCntl_AnimFrameRef* _ConstructSlerpedFrame(const ChrCntl_Transform& init,
                                                 const ChrCntl_FrameSlerp& slerp, long flags);
    ChrCntl_Transform* _DecompressSingleGM(ChrCntl_Transform* trg, long n);
    ChrCntl_Transform* _ConstructSingleGM(ChrCntl_Transform* trg, const ChrCntl_Transform& init, long n);
    ChrCntl_Transform* _ConstructSingleGM(ChrCntl_Transform* trg, const ChrCntl_Transform& init,
                                          const ChrCntl_Transform& src);
    ChrCntl_Transform* _ConstructSlerpedGM(ChrCntl_Transform* trg, const ChrCntl_Transform& init,
                                           const ChrCntl_FrameSlerp& slerp);
    // Steps 3-6 of a game-movement computation into params; false on failure.
    bool SampleGameMovement(Params& params, f32 currFrameNum, f32 prevFrameNum, long dataFrameCount,
                            f32 scale, bool started);
    void ScaleToView(ChrCntl_Transform& gameMovement) const;

    ChrCntl_AnimViewInfo_s* m_viewInfo;
    ChrCntl_MotionRef_s* m_motionRef;
    Jx::KZV::SkeletonFilterRef* m_filterRef;
    Jx::KZV::Skeleton m_skeletonRecord;
    Jx::KZV::Skeleton* m_skeleton = nullptr; // null when the view has none
    Jx::KZV::SkeletonFilterRef* m_animatedUVFilterRef;
};

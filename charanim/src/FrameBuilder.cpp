/*
 * Builds a pose or a root-motion step by decoding one or two whole data frames and blending them.
 * The public methods turn frame numbers into frame pairs and weights, sample the game movement
 * against the motion's data frame 0, and combine the previous and current samples into a step. Raw
 * game-movement samples go through the view's cache, which outlives the builder; extraction and
 * view scaling are applied afterwards, on every call. Frames come back owned by the caller, and
 * intermediate ones are released here.
 */
#include "charanim/src/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "charanim/src/GameMovement.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "charanim/src/Lookup.h"

namespace
{

// Weights this close to 0 or 1 use one data frame and save a decode and a blend. With 0.05, a
// weight of 0.04 takes the left frame and 0.96 the right; the coarse value blends only in about
// the middle third.
constexpr f32 kFrameSlerpTolerance = 0.05f;
constexpr f32 kCoarseFrameSlerpTolerance = 0.333f;
constexpr f32 kGameMovementSlerpTolerance = 0.01f;
constexpr s32 kHalfEntries = Jx::KZV::kGMCacheEntries / 2;

ChrCntl_Transform Identity()
{
    ChrCntl_Transform t;
    t.SetIdentity();
    return t;
}

// The frame's filter spans the game-movement bit, which says whether the
// frame carries the motion's root motion.
void MarkGameMovement(ChrCntl_AnimFrameRef* frame, bool has)
{
    Jx::KZV::SkeletonFilter& filter = frame->sfRef.GetFilter();
    filter.SetBoneCount(CHRCNTL_ANIMFRAME_FILTER_BITS);
    if (has)
        filter.Connect(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
    else
        filter.Disconnect(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
}

} // namespace

// m_skeleton points at this object's own m_skeletonRecord, so a copied builder would still refer
// to the first one's record.
ChrCntl_FrameBuilder::ChrCntl_FrameBuilder(ChrCntl_AnimViewInfo_s* viewInfo, ChrCntl_MotionRef_s* motionRef,
                                           Jx::KZV::SkeletonFilterRef* filterRef,
                                           Jx::KZV::SkeletonFilterRef* animatedUVFilterRef)
    : m_viewInfo(viewInfo), m_motionRef(motionRef), m_filterRef(filterRef),
      m_animatedUVFilterRef(animatedUVFilterRef)
{
    if (ChrCntl_AnimView_GetCurrentSkeleton(viewInfo, m_skeletonRecord))
        m_skeleton = &m_skeletonRecord;
}

bool ChrCntl_FrameBuilder::HasGameMovementBone() const
{
    return m_motionRef != nullptr && m_motionRef->gameMovementBone >= 0 &&
           m_motionRef->gameMovementBone < CHRCNTL_ANIMFRAME_MAX_BONES;
}

// Tells whether the motion's filter really connects the bone, which is a separate question from
// the motion naming one. The filter is read from the character's image on each call.
bool ChrCntl_FrameBuilder::FilterHasGameMovementBone() const
{
    if (!HasGameMovementBone() || m_filterRef == nullptr)
        return false;
    Jx::KZV::StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_MAX_BONES> filter;
    return Jx::KZV::Character_ReadSkeletonFilter(m_viewInfo->character, *m_filterRef, filter) &&
           filter.GetFilter().IsConnected(m_motionRef->gameMovementBone);
}

ChrCntl_AnimFrameRef* ChrCntl_FrameBuilder::_DecompressSingleFrame(long n)
{
    ChrCntl_AnimFrameRef* frame = ChrCntl_AnimFrame_ConstructFrame(
        m_viewInfo, m_motionRef, m_filterRef, m_skeleton, static_cast<f32>(n), m_animatedUVFilterRef);
    if (frame != nullptr)
        MarkGameMovement(frame, FilterHasGameMovementBone());
    return frame;
}

// Extracts the root motion from the decoded bone relative to init. A motion without a
// game-movement bone gets identity, so blending two such frames still has defined input.
ChrCntl_AnimFrameRef* ChrCntl_FrameBuilder::_ConstructSingleFrame(const ChrCntl_Transform& init, long n)
{
    ChrCntl_AnimFrameRef* frame = _DecompressSingleFrame(n);
    if (frame == nullptr)
        return nullptr;
    if (!HasGameMovementBone())
    {
        frame->frame.gameMovement.SetIdentity();
        return frame;
    }
    ChrCntl_GameMovement_Extract(&frame->frame.gameMovement,
                                 &frame->frame.transform[m_motionRef->gameMovementBone], &init,
                                 m_motionRef->gameMovementFlags);
    return frame;
}

ChrCntl_AnimFrameRef* ChrCntl_FrameBuilder::_ConstructSlerpedFrame(const ChrCntl_Transform& init,
                                                                   const ChrCntl_FrameSlerp& slerp,
                                                                   long flags)
{
    if (slerp.m_left == slerp.m_right)
        return _ConstructSingleFrame(init, slerp.m_left);
    const f32 tolerance = (m_viewInfo->flags & CHRCNTL_VIEW_OPT_COARSE_SLERP) != 0
                              ? kCoarseFrameSlerpTolerance
                              : kFrameSlerpTolerance;
    // The absolute values matter for weights outside 0 to 1: one slightly below 0 or above 1 also
    // settles on a single frame.
    if (std::fabs(slerp.m_factor) <= tolerance)
        return _ConstructSingleFrame(init, slerp.m_left);
    if (std::fabs(1.0f - slerp.m_factor) < tolerance)
        return _ConstructSingleFrame(init, slerp.m_right);
    ChrCntl_AnimFrameRef* a = _ConstructSingleFrame(init, slerp.m_left);
    ChrCntl_AnimFrameRef* b = _ConstructSingleFrame(init, slerp.m_right);
    // If only one decode succeeded, its frame stands in for the blend; null comes back only when
    // both failed.
    if (a == nullptr || b == nullptr)
        return a != nullptr ? a : b;
    ChrCntl_AnimFrameRef* result = ChrCntl_AnimFrame_SlerpFrames(
        Jx::KZV::Character_FrameCounts(m_viewInfo), a, b, slerp.m_factor, static_cast<int>(flags));
    // The blend may return one of its inputs, so each is released only if it is not the result.
    // When the blend fails both are released.
    if (a != result)
        ChrCntl_AnimFrame_ReleaseFrame(a);
    if (b != result)
        ChrCntl_AnimFrame_ReleaseFrame(b);
    return result;
}

// Returns the raw bone transform of data frame n, from the cache when possible. Nothing relative
// to init and no view scale is stored, so an entry serves any later step of the motion. Motions
// without the bone get identity and are not counted as requests.
ChrCntl_Transform* ChrCntl_FrameBuilder::_DecompressSingleGM(ChrCntl_Transform* trg, long n)
{
    if (!HasGameMovementBone())
    {
        trg->SetIdentity();
        return trg;
    }
    ChrCntl_AnimViewInfo_s& view = *m_viewInfo;
    ++view.m_NumGMCacheRequests;
    // Halves are matched by motion pointer. If half 0 holds A and half 1 holds B, and B was served
    // last, a request for C takes half 0 and B's samples survive, so two motions blended in turn
    // do not evict each other.
    s32 half = 0;
    bool search = true;
    if (view.m_MotionRef0 == m_motionRef)
        half = 0;
    else if (view.m_MotionRef1 == m_motionRef)
        half = 1;
    else
    {
        // Take over the half not served last, without a search.
        half = view.m_LastMotionRef == view.m_MotionRef0 ? 1 : 0;
        (half == 0 ? view.m_MotionRef0 : view.m_MotionRef1) = m_motionRef;
        // Entry 0 is the slot filled next; its old frame number goes too, so a
        // failed decode cannot leave the previous motion's sample to be found.
        for (s32 i = 0; i < kHalfEntries; ++i)
        {
            view.m_GMCache[half * kHalfEntries + i].m_FrameNum = -1;
            view.m_GMCache[half * kHalfEntries + i].m_TimeOfLastUse = 0.0f;
        }
        // The whole half was just emptied, so there is nothing to find and entry 0 is filled
        // directly.
        search = false;
    }
    view.m_LastMotionRef = m_motionRef;
    ChrCntl_GMCacheEntry_s* entries = &view.m_GMCache[half * kHalfEntries];
    ChrCntl_GMCacheEntry_s* slot = &entries[0];
    if (search)
    {
        // The victim is the least recently used entry and, at equal times, the one with the lowest
        // frame number. With frames 0, 5 (time 1.0), 7 and 8 (both 2.0), a request for 9 replaces
        // 5, and the next new frame replaces 7.
        ChrCntl_GMCacheEntry_s* victim = nullptr;
        for (s32 i = 0; i < kHalfEntries; ++i)
        {
            ChrCntl_GMCacheEntry_s& e = entries[i];
            if (e.m_FrameNum == n)
            {
                ++view.m_NumGMCacheHits;
                e.m_TimeOfLastUse = view.curTime;
                *trg = e.m_GameMovement;
                return trg;
            }
            // Data frame 0 stays while the motion keeps the half.
            if (e.m_FrameNum != 0 &&
                (victim == nullptr || e.m_TimeOfLastUse < victim->m_TimeOfLastUse ||
                 (e.m_TimeOfLastUse == victim->m_TimeOfLastUse && e.m_FrameNum < victim->m_FrameNum)))
            {
                victim = &e;
            }
        }
        if (victim != nullptr)
            slot = victim;
    }
    // The slot is written only after a successful decode, so a failure leaves the entry chosen for
    // replacement as it was.
    if (ChrCntl_AnimFrame_ConstructBoneTransform(trg, m_viewInfo, m_motionRef, m_filterRef,
                                                 static_cast<f32>(n),
                                                 m_motionRef->gameMovementBone) == nullptr)
    {
        return nullptr;
    }
    slot->m_TimeOfLastUse = view.curTime;
    slot->m_FrameNum = static_cast<s32>(n);
    slot->m_GameMovement = *trg;
    return trg;
}

// On a failed decode trg is set to identity as well as null being returned, so it never holds a
// partial sample.
ChrCntl_Transform* ChrCntl_FrameBuilder::_ConstructSingleGM(ChrCntl_Transform* trg,
                                                            const ChrCntl_Transform& init, long n)
{
    ChrCntl_Transform sample = Identity();
    if (_DecompressSingleGM(&sample, n) == nullptr)
    {
        trg->SetIdentity();
        return nullptr;
    }
    return ChrCntl_GameMovement_Extract(trg, &sample, &init, m_motionRef->gameMovementFlags);
}

ChrCntl_Transform* ChrCntl_FrameBuilder::_ConstructSingleGM(ChrCntl_Transform* trg,
                                                            const ChrCntl_Transform& init,
                                                            const ChrCntl_Transform& src)
{
    // Extraction takes the sample through a non-const pointer, and src may be the same object as
    // init, as it is for firstGM. The copy keeps both untouched.
    ChrCntl_Transform sample = src;
    return ChrCntl_GameMovement_Extract(trg, &sample, &init, m_motionRef->gameMovementFlags);
}

// Weights outside 0 to 1 reach the slerp unchanged, which is how movement continues past the
// motion's ends: 1.5 goes half a frame interval beyond the right sample. If one of the two samples
// fails, the other is used alone.
ChrCntl_Transform* ChrCntl_FrameBuilder::_ConstructSlerpedGM(ChrCntl_Transform* trg,
                                                             const ChrCntl_Transform& init,
                                                             const ChrCntl_FrameSlerp& slerp)
{
    if (slerp.m_left == slerp.m_right || std::fabs(slerp.m_factor) < kGameMovementSlerpTolerance)
        return _ConstructSingleGM(trg, init, slerp.m_left);
    if (std::fabs(1.0f - slerp.m_factor) < kGameMovementSlerpTolerance)
        return _ConstructSingleGM(trg, init, slerp.m_right);
    ChrCntl_Transform a = Identity();
    ChrCntl_Transform b = Identity();
    const bool hasA = _ConstructSingleGM(&a, init, slerp.m_left) != nullptr;
    const bool hasB = _ConstructSingleGM(&b, init, slerp.m_right) != nullptr;
    if (hasA && hasB)
        return ChrCntl_Transform_Slerp(trg, &a, &b, slerp.m_factor);
    if (!hasA && !hasB)
        return nullptr;
    *trg = hasA ? a : b;
    return trg;
}

bool ChrCntl_FrameBuilder::SampleGameMovement(Params& params, f32 currFrameNum, f32 prevFrameNum,
                                              long dataFrameCount, f32 scale, bool started)
{
    params.last = dataFrameCount - 1;
    params.total = dataFrameCount;
    ChrCntl_FrameSlerp current;
    ChrCntl_FrameSlerp previous;
    current.CalcForGameMovement(currFrameNum, dataFrameCount, scale);
    previous.CalcForGameMovement(prevFrameNum, dataFrameCount, scale);
    // This must come first, since every later sample is extracted relative to initGM. For a motion
    // new to the cache it also puts data frame 0 in the half before the other samples.
    if (_DecompressSingleGM(&params.initGM, 0) == nullptr)
        return false;
    // firstGM is frame 0 extracted relative to itself. It is sampled only on the starting step and
    // otherwise keeps its identity default.
    if (started && _ConstructSingleGM(&params.firstGM, params.initGM, params.initGM) == nullptr)
        return false;
    return _ConstructSlerpedGM(&params.prevGM, params.initGM, previous) != nullptr &&
           _ConstructSlerpedGM(&params.currGM, params.initGM, current) != nullptr;
}

// Scales the translation alone, and only on the finished step, so the cached samples do not depend
// on the view's scale.
void ChrCntl_FrameBuilder::ScaleToView(ChrCntl_Transform& gameMovement) const
{
    const f32 s = m_viewInfo->uniformScale;
    if (s != 1.0f)
        ChrCntl_GameMovement_ScaleTranslation(&gameMovement, s, s, s);
}

ChrCntl_AnimFrameRef* ChrCntl_FrameBuilder::ConstructFullAnimationFrame(f32 currFrameNum, f32 prevFrameNum,
                                                                        f32 animFrameCount,
                                                                        long dataFrameCount,
                                                                        f32 animScaleFactor, long flags)
{
    if (m_viewInfo == nullptr || m_motionRef == nullptr)
        return nullptr;
    // Pose and game movement find their frame pairs separately: only the pose calculation takes
    // animFrameCount, so the two can use different data frames and weights in one call.
    ChrCntl_FrameSlerp bones;
    bones.CalcForRegularBones(currFrameNum, animFrameCount, dataFrameCount, animScaleFactor);
    // No step is sampled on this path: the bone is extracted relative to identity, and absoluteGM
    // and the view scale are not applied.
    if ((flags & CHRCNTL_EVAL_NO_GAME_MOVEMENT) != 0)
        return _ConstructSlerpedFrame(Identity(), bones, flags);
    Params params;
    const bool started = (flags & CHRCNTL_EVAL_ANIM_STARTED) != 0;
    // Sampled before the pose is built, so a failure here has no frame to release.
    if (!SampleGameMovement(params, currFrameNum, prevFrameNum, dataFrameCount, animScaleFactor, started))
        return nullptr;
    ChrCntl_AnimFrameRef* frame = _ConstructSlerpedFrame(params.initGM, bones, flags);
    if (frame == nullptr)
        return nullptr;
    ChrCntl_GameMovement_Apply(&frame->frame.gameMovement, &params.currGM, &params.prevGM, &params.firstGM,
                               started);
    // Keeps the movement at prevFrameNum relative to data frame 0, without the view's scale,
    // unlike the step in gameMovement.
    frame->frame.absoluteGM = params.prevGM;
    ScaleToView(frame->frame.gameMovement);
    return frame;
}

// The same step as in ConstructFullAnimationFrame, without decoding a pose. animFrameCount has no
// effect, as the game-movement weights come from the data frame count and the scale factor. On
// failure target is left as it was.
ChrCntl_Transform* ChrCntl_FrameBuilder::ConstructGameMovement(ChrCntl_Transform* target, f32 currFrameNum,
                                                               f32 prevFrameNum, f32 /*animFrameCount*/,
                                                               long dataFrameCount, f32 animScaleFactor,
                                                               long flags)
{
    if (target == nullptr || m_viewInfo == nullptr || m_motionRef == nullptr)
        return nullptr;
    Params params;
    const bool started = (flags & CHRCNTL_EVAL_ANIM_STARTED) != 0;
    if (!SampleGameMovement(params, currFrameNum, prevFrameNum, dataFrameCount, animScaleFactor, started))
        return nullptr;
    ChrCntl_GameMovement_Apply(target, &params.currGM, &params.prevGM, &params.firstGM, started);
    ScaleToView(*target);
    return target;
}

ChrCntl_AnimFrameRef* ChrCntl_FrameBuilder::ConstructGameMovementFrame(f32 currFrameNum, f32 prevFrameNum,
                                                                       f32 animFrameCount,
                                                                       long dataFrameCount,
                                                                       f32 animScaleFactor, long flags)
{
    // The movement goes into a local first, and a frame is allocated only once it has succeeded.
    ChrCntl_Transform gameMovement = Identity();
    if (ConstructGameMovement(&gameMovement, currFrameNum, prevFrameNum, animFrameCount, dataFrameCount,
                              animScaleFactor, flags) == nullptr)
    {
        return nullptr;
    }
    ChrCntl_AnimFrameRef* frame = ChrCntl_AnimFrame_AllocateFrame();
    if (frame == nullptr)
        return nullptr;
    // The bit tells a reader of the frame whether gameMovement comes from the motion. A motion
    // whose filter lacks the bone still yields a frame, with the bit clear.
    MarkGameMovement(frame, m_filterRef != nullptr && FilterHasGameMovementBone());
    frame->frame.gameMovement = gameMovement;
    return frame;
}

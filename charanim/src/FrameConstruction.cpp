/*
 * Builds a pose, or a single bone of one, from one data frame of a motion.
 * ChrCntl_AnimFrame_ConstructFrame reads the motion's bone filter, lets SelectBones work out which
 * bones to decode, runs ExpandFrame into a compact frame and spreads that over the bone slots.
 * ChrCntl_AnimFrame_ConstructBoneTransform goes a shorter way, with flags of its own and no cache.
 * The codecs hand WalkBones their decode and skip steps, so bone order and damaged data are
 * handled alike. The selection may live in the shared table gSkeletonDecompressionFlags, so it has
 * to be used before the next selection is made.
 */
#include "charanim/src/FrameConstruction.h"

#include <algorithm>
#include <cmath>

#include "charanim/src/HighLevel/AnimFrameCache.h"
#include "charanim/src/Mordanvel/Mordanvel.h"
#include "charanim/src/Tricky/Tricky.h"
#include "foundation/memory/SdbmHash.h"

namespace Jx::KZV
{

bool Character_ReadSkeletonFilter(const ChrCntl_ChrInfo_s* chr, const SkeletonFilterRef& ref,
                                  StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_MAX_BONES>& out)
{
    SkeletonFilter& filter = out.GetFilter();
    // The count is raised to the maximum so that clearing covers the whole filter, then dropped to
    // 0; an early return below thus leaves an empty filter.
    filter.SetBoneCount(CHRCNTL_ANIMFRAME_MAX_BONES);
    filter.DisconnectAll();
    filter.SetBoneCount(0);
    if (chr == nullptr)
        return false;
    Bytes::ByteReader record = ref.m_filter.Get(chr->image);
    const auto wordsAt = Bytes::ConsolePtr<Word>::Read(record);
    const s32 stored = record.bes32();
    // The std::min below caps only the upper end, so a negative count has to be turned away here.
    if (!record.ok() || stored < 0)
        return false;
    const s32 bones = std::min(stored, CHRCNTL_ANIMFRAME_MAX_BONES);
    const s32 count = SkeletonFilter::WordsFor(bones);
    Bytes::ByteReader in = wordsAt.Get(chr->image, static_cast<u32>(count));
    for (s32 w = 0; w < count; ++w)
        filter.Words()[w] = in.be32();
    // The reader is checked once, after the loop, so words already copied from a table that ran
    // out are wiped. The bone count is still 0 at this point.
    if (!in.ok())
    {
        std::fill_n(filter.Words(), count, 0u);
        return false;
    }
    filter.SetBoneCount(bones);
    // Bits past the bone count take no part.
    for (s32 b = bones; b < count * 32; ++b)
        filter.Words()[b >> 5] &= ~(1u << (b & 31));
    return true;
}

// Undoes the packing done by WalkBones: next moves on only for a decoded bone, so both must see
// the same bones in the same order. With bits 0 and 2 set out of three bones, slot 0 takes compact
// transform 0, slot 1 the identity and slot 2 compact transform 1.
void FrameUtil_AssembleAnimationFrame(ChrCntl_AnimFrame* animationFrame,
                                      const ChrCntl_AnimFrame* extractedFrame,
                                      const SkeletonFilter* animationFilter, long numEvaluatedBones,
                                      long numBlendShapes)
{
    // Slots from this count upwards keep what they held.
    const long bones =
        std::clamp<long>(animationFilter != nullptr ? animationFilter->BoneCount() : numEvaluatedBones, 0,
                         CHRCNTL_ANIMFRAME_MAX_BONES);
    long next = 0;
    for (long i = 0; i < bones; ++i)
    {
        const bool decoded = extractedFrame != nullptr && i < numEvaluatedBones &&
                             (animationFilter == nullptr || animationFilter->IsConnected(i));
        if (decoded)
            animationFrame->transform[i] = extractedFrame->transform[next++];
        else
            animationFrame->transform[i].SetIdentity();
    }
    // With no compact frame the weights and flags of the target stay as they were.
    if (extractedFrame != nullptr)
    {
        const long weights = std::clamp<long>(numBlendShapes, 0, CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES);
        std::copy_n(extractedFrame->blendShapeWeight, weights, animationFrame->blendShapeWeight);
        animationFrame->flags = extractedFrame->flags;
    }
}

} // namespace Jx::KZV

namespace
{

using Jx::KZV::Flags8;
using Jx::KZV::kFlagDecoded;
using Jx::KZV::kFlagInStream;

// No motion holds more data frames than this (whole frame numbers stay exact
// and fit an int).
constexpr f32 kMaxDataFrame = 16777216.0f;

constexpr u32 kUncompressedHeaderSize = 16;
// ReadTransform takes 28 bytes of a record (seven floats); the addressing steps over the other 12.
constexpr u32 kUncompressedRecordSize = 40;

// The bones a frame expansion decodes: flags per data bone, the bones it
// visits, and how many compact slots the frame holds.
struct BoneWalk
{
    // One entry per data bone: kFlagInStream says the bone has data to consume, kFlagDecoded that
    // this data is wanted.
    const Flags8* flags;
    long numEvaluated;
    // Once this many slots are filled, further bones are skipped even if flagged as decoded.
    long capacity;
};

void FillIdentity(ChrCntl_AnimFrame* compact, long from, long to)
{
    for (long k = from; k < to; ++k)
        compact->transform[k].SetIdentity();
}

// Visits the data bones in order: absent ones cost nothing, stepped-over ones
// are skipped in the stream, decoded ones fill the next compact slot. A
// failure (false) leaves the remaining slots as the identity.
template <class Expand, class Skip>
bool WalkBones(ChrCntl_AnimFrame* compact, const BoneWalk& walk, Expand expand, Skip skip)
{
    long next = 0;
    bool ok = true;
    // A failed step ends the walk, since in a sequential stream the position of the following
    // bones is then unknown.
    for (long i = 0; ok && i < walk.numEvaluated; ++i)
    {
        const Flags8 f = walk.flags[i];
        if ((f & kFlagInStream) == 0)
            continue;
        // A bone that finds no free slot is still skipped through the stream, which keeps the
        // cursor right for what follows, such as the blend shapes.
        const bool decode = (f & kFlagDecoded) != 0 && next < walk.capacity;
        ok = decode ? expand(i, &compact->transform[next]) : skip(i);
        // A slot counts only once its bone has decoded, so one left half written by a failure is
        // overwritten below. With capacity 3 and the second decode failing, slot 0 stays and slots
        // 1 and 2 become the identity.
        next += decode && ok ? 1 : 0;
    }
    FillIdentity(compact, next, walk.capacity);
    return ok;
}

// The view's count arrives here as it is, so the clamp keeps the fill inside the weight array.
void ZeroWeights(ChrCntl_AnimFrame* compact, long count)
{
    std::fill_n(compact->blendShapeWeight, std::clamp<long>(count, 0, CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES),
                0.0f);
}

bool NoScale(const ChrCntl_Motion_s& motion)
{
    return (motion.compression & CHRCNTL_ANIMFRAME_FLAG_NO_SCALE) != 0;
}

// The quaternion generation's blend-shape weights, placed by name hash.
void ExpandSkaBlendShapes(ChrCntl_AnimFrame* compact, AnimDataCursorS& cursor, const ChrCntl_ChrInfo_s* chr,
                          long numBlendShapes)
{
    const s32 n = chr != nullptr ? chr->mNumBlendShapes : 0;
    // A character below version 26 is treated as having no blend shapes; only the view's own
    // weights are cleared then.
    if (chr == nullptr || chr->version < 26 || n <= 0)
    {
        ZeroWeights(compact, numBlendShapes);
        return;
    }
    // Placement by hash can reach a slot past the view's count, so the whole array starts from 0.
    ZeroWeights(compact, CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES);
    u32 hashes[Jx::KZV::kMaxBlendShapes] = {};
    // Only as many hashes as the local table holds are compared, while the loop below still steps
    // through all n weights of the stream.
    const s32 known = std::min(n, Jx::KZV::kMaxBlendShapes);
    Bytes::ByteReader r = chr->mBlendShapeHashes.Get(chr->image, static_cast<u32>(known));
    for (s32 j = 0; j < known; ++j)
        hashes[j] = r.be32();
    for (s32 v = 0; v < n; ++v)
    {
        f32 weight = 0.0f;
        unsigned long id = 0;
        (void)SKA_ExpandNextBlendShape(&cursor, weight, id);
        // An id without a match, or a hash table that could not be read, places nothing and leaves
        // the weights at 0.
        const u32* found = std::find(hashes, hashes + known, static_cast<u32>(id));
        if (r.ok() && found != hashes + known)
            compact->blendShapeWeight[found - hashes] = weight;
    }
}

bool ExpandFrame_SKA(ChrCntl_AnimFrame* compact, const ChrCntl_AnimViewInfo_s* view,
                     const ChrCntl_Motion_s& motion, const BoneWalk& walk, f32 frameNum, long numBlendShapes)
{
    const SKA_Motion& ska = motion.ska;
    if (ska.NumFrames() == 0)
    {
        // A motion of no frames expands nothing; data the reader refused
        // gives no frame.
        FillIdentity(compact, 0, walk.capacity);
        // Success when no slot was asked for or the motion simply holds no frames; refused data
        // with bones wanted is a failure.
        return walk.capacity == 0 || !motion.skaRefused;
    }
    // The fraction is cut off: 12.9 decodes data frame 12.
    const int frame = static_cast<int>(frameNum);
    if (!ska.quaternion)
    {
        TAnimDataCursorS cursor;
        if (!SKA_InitCursor(&cursor, &ska.euler, frame))
        {
            FillIdentity(compact, 0, walk.capacity);
            return false;
        }
        return WalkBones(
            compact, walk,
            [&](long, ChrCntl_Transform* t)
            {
                t->translation[3] = 1.0f;
                return SKA_ExpandNextBone(&cursor, t);
            },
            [&](long) { return SKA_SkipNextBone(&cursor); });
    }
    AnimDataCursorS cursor;
    bool ok = true;
    if ((view->flags & CHRCNTL_VIEW_ANIMATED_UV) != 0)
    {
        (void)SKA_InitCursorAnimatedUV(&cursor, &ska.quat, frame);
        // ConstructFrame selects no bones for such a view, so capacity is 0 and nothing is filled;
        // a single-bone request has capacity 1 and gets the identity.
        FillIdentity(compact, 0, walk.capacity);
    }
    else if (!SKA_InitCursor(&cursor, &ska.quat, frame))
    {
        FillIdentity(compact, 0, walk.capacity);
        ok = false;
    }
    else
    {
        ok = WalkBones(
            compact, walk,
            [&](long, ChrCntl_Transform* t)
            {
                t->translation[3] = 1.0f;
                return SKA_ExpandNextBone(&cursor, t);
            },
            [&](long) { return SKA_SkipNextBone(&cursor); });
    }
    // Reads on from where the bones left the cursor, so it has to follow the walk.
    ExpandSkaBlendShapes(compact, cursor, view->character, numBlendShapes);
    return ok;
}

// A curve codec's bone and blend-shape decoders.
struct CurveCodec
{
    bool (*decode)(ChrCntl_Transform*, Bytes::ByteReader&, f32);
    bool (*decodeWithoutScale)(ChrCntl_Transform*, Bytes::ByteReader&, f32);
    // A skip must consume the same bytes as its decoder, otherwise the later bones would be read
    // from the wrong place.
    bool (*skip)(Bytes::ByteReader&);
    bool (*skipWithoutScale)(Bytes::ByteReader&);
    // Reads what follows the bones in the stream; false makes ExpandCurves clear the weights.
    bool (*blendShapes)(ChrCntl_AnimFrame*, Bytes::ByteReader&, f32, int);
};
constexpr CurveCodec kTricky{&TrickyDecodeNextBone, &TrickyDecodeNextBoneWithoutScale, &TrickySkipNextBone,
                             &TrickySkipNextBoneWithoutScale, &TrickyDecodeBlendShapes};
constexpr CurveCodec kMordanvel{&MordanvelDecodeNextBone, &MordanvelDecodeNextBoneWithoutScale,
                                &MordanvelSkipNextBone, &MordanvelSkipNextBoneWithoutScale,
                                &MordanvelDecodeBlendShapes};

// The curve codecs: bones (with or without scale channels, as the motion
// says), then their blend-shape channels, from one cursor.
bool ExpandCurves(ChrCntl_AnimFrame* compact, const ChrCntl_Motion_s& motion, const BoneWalk& walk,
                  f32 frameNum, long numBlendShapes, const CurveCodec& codec)
{
    // One choice holds for the whole motion: decode and skip have to agree on whether scale
    // channels are present.
    const bool noScale = NoScale(motion);
    const auto decode = noScale ? codec.decodeWithoutScale : codec.decode;
    const auto skip = noScale ? codec.skipWithoutScale : codec.skip;
    // The lambdas take this cursor by reference, so the blend shapes start at the byte where the
    // bone walk stopped.
    Bytes::ByteReader cursor(motion.data);
    const bool ok = WalkBones(
        compact, walk, [&](long, ChrCntl_Transform* t) { return decode(t, cursor, frameNum); },
        [&](long) { return skip(cursor); });
    // Failing blend-shape data costs only the weights; the returned value speaks for the bones
    // alone.
    if (!codec.blendShapes(compact, cursor, frameNum, static_cast<int>(numBlendShapes)))
        ZeroWeights(compact, numBlendShapes);
    return ok;
}

// Data bone `bone` of data frame `frame` of the uncompressed layout into t
// (translation w 1); false when the record is not in the data.
bool ReadUncompressed(const ChrCntl_Motion_s& motion, s32 frame, long bone, ChrCntl_Transform* t)
{
    // The byte at offset 5 is the number of bones per frame, which sets the stride between frames.
    Bytes::ByteReader data(motion.data);
    (void)data.skip(5);
    const u32 numBones = data.u8v();
    if (!data.ok() || frame < 0 || bone < 0 || static_cast<u32>(bone) >= numBones)
        return false;
    // Records lie frame by frame and, within a frame, bone by bone. With 20 bones, bone 3 of frame
    // 2 is at 16 + (2 * 20 + 3) * 40 = 1736. The sum is done in 64 bits because large frame
    // numbers would overflow 32.
    const u64 at = kUncompressedHeaderSize + (u64(frame) * numBones + u64(bone)) * kUncompressedRecordSize;
    // Checked before the offset is narrowed to size_t for sub.
    if (at > motion.data.size())
        return false;
    Bytes::ByteReader r = data.sub(static_cast<std::size_t>(at), kUncompressedRecordSize);
    // Read into a local first, so that t is untouched when the record is cut short.
    const ChrCntl_Transform read = Jx::KZV::ReadTransform(r);
    if (!r.ok())
        return false;
    *t = read;
    return true;
}

bool ExpandFrame_Uncompressed(ChrCntl_AnimFrame* compact, const ChrCntl_Motion_s& motion,
                              const BoneWalk& walk, f32 frameNum, long numBlendShapes)
{
    const s32 frame = static_cast<s32>(frameNum);
    // Records are addressed directly, so stepping over a bone needs no work and cannot fail.
    const bool ok = WalkBones(
        compact, walk,
        [&](long bone, ChrCntl_Transform* t) { return ReadUncompressed(motion, frame, bone, t); },
        [](long) { return true; });
    ZeroWeights(compact, numBlendShapes);
    return ok;
}

// Runs the motion's codec over the compact frame: false when its data ran out
// (the bones it could not decode are the identity). Codec 2 and unknown
// codecs expand nothing.
bool ExpandFrame(ChrCntl_AnimFrame* compact, const ChrCntl_AnimViewInfo_s* view,
                 const ChrCntl_Motion_s& motion, const BoneWalk& walk, f32 frameNum, long numBlendShapes)
{
    switch (motion.Codec())
    {
    case CHRCNTL_CODEC_SKA:
        return ExpandFrame_SKA(compact, view, motion, walk, frameNum, numBlendShapes);
    case CHRCNTL_CODEC_TRICKY:
        return ExpandCurves(compact, motion, walk, frameNum, numBlendShapes, kTricky);
    case CHRCNTL_CODEC_UNCOMPRESSED:
        return ExpandFrame_Uncompressed(compact, motion, walk, frameNum, numBlendShapes);
    case CHRCNTL_CODEC_MORDANVEL:
        return ExpandCurves(compact, motion, walk, frameNum, numBlendShapes, kMordanvel);
    default:
        return true;
    }
}

// Must name the same codecs as the cases of ExpandFrame: ChrCntl_AnimFrame_ConstructBoneTransform
// relies on it to tell when a compact frame would stay unwritten.
bool HasCodec(const ChrCntl_Motion_s& motion)
{
    const u32 codec = motion.Codec();
    return codec == CHRCNTL_CODEC_SKA || codec == CHRCNTL_CODEC_TRICKY ||
           codec == CHRCNTL_CODEC_UNCOMPRESSED || codec == CHRCNTL_CODEC_MORDANVEL;
}

// The frame flags a compact frame carries (the no-scale flag does not apply
// to uncompressed data).
u32 FrameFlags(const ChrCntl_Motion_s& motion)
{
    // The flags sit in the upper 16 bits of the compression word; the lower half is dropped.
    const u32 flags = motion.compression & 0xFFFF0000u;
    return motion.Codec() == CHRCNTL_CODEC_UNCOMPRESSED ? flags & ~CHRCNTL_ANIMFRAME_FLAG_NO_SCALE : flags;
}

// Which bones get decoded for the frame: its filter, the working flags and
// the two counts, from the view's own filter, the cache or a fresh
// combination.
const Flags8* SelectBones(const ChrCntl_AnimViewInfo_s* view, const Jx::KZV::SkeletonFilterRef& filterRef,
                          const Jx::KZV::SkeletonFilter& motionFilter, const Jx::KZV::Skeleton& skeleton,
                          ChrCntl_AnimFrameRef* result, long& numEvaluated, long& numExtracted)
{
    Flags8* working = Jx::KZV::gSkeletonDecompressionFlags;
    Jx::KZV::SkeletonFilter& target = result->sfRef.GetFilter();
    // A view with a filter of its own goes past the cache, whose key covers only the motion's
    // filter, the skeleton and the model.
    if (view->dynSkelFilt != nullptr && view->dynSkelFilt->GetFilter() != nullptr)
    {
        Jx::KZV::_CombineSkeletonFilters(numEvaluated, numExtracted, working, &target, skeleton,
                                         &motionFilter, view);
        return working;
    }
    // The answer depends on the model's mapping table as well as the
    // skeleton, so views of other models of one skeleton ask for their own.
    const long skeletonKey = static_cast<long>(
        static_cast<s32>(skeleton.nameID + static_cast<u32>(view->modelIndex) * 0x9E3779B1u));
    Jx::KZV::SkeletonFilterCache* cache = Jx::KZV::SkeletonFilterCache::GetSingleton();
    // Points at the caller's counts and the result's filter, so a hit has to deliver its answer
    // through these pointers, and the same block later shows UpdateCacheEntry the freshly combined
    // values.
    Jx::KZV::CacheParms_s parms{&numEvaluated, &numExtracted, &result->sfRef, working};
    unsigned long handle = 0;
    if (cache != nullptr &&
        cache->CacheSkeletonFilter(filterRef.m_ID, skeletonKey, skeleton.numBones, parms, handle))
        return parms.pFlags;
    Jx::KZV::FrameUtil_CombineSkeletonFilters(numEvaluated, numExtracted, working, &target, skeleton,
                                              &motionFilter, nullptr, 0, view);
    // Must follow the combination, which fills in what parms points at.
    if (cache != nullptr)
        cache->UpdateCacheEntry(handle, parms);
    return working;
}

// The identity of a selection of decoded bones: its filter's words.
u32 SelectionId(const Jx::KZV::SkeletonFilter& filter)
{
    // The number of decoded bones cannot tell bones 0 and 1 from bones 0 and 2, so the frame cache
    // gets this hash as part of its key.
    return PELK::Common::HashMem_SDBM(filter.Words(), filter.WordCount() * static_cast<int>(sizeof(u32)));
}

} // namespace

// Takes 28 bytes, rotation first, and reports no failure itself: check r.ok() before using the
// result.
ChrCntl_Transform Jx::KZV::ReadTransform(Bytes::ByteReader& r)
{
    ChrCntl_Transform t;
    for (f32& c : t.rotation)
        c = r.befloat();
    for (s32 c = 0; c < 3; ++c)
        t.translation[c] = r.befloat();
    t.translation[3] = 1.0f;
    return t;
}

f32 Jx::KZV::WrapLoopFrame(f32 frameNum, f32 numFrames)
{
    // A one-frame motion would have a loop of length 0 to divide by. Here 2.75 becomes 0.75.
    if (numFrames == 1.0f)
        return frameNum - std::trunc(frameNum);
    // One loop covers numFrames - 1 frames: the last frame is the first
    // frame's pose again.
    const f32 loop = numFrames - 1.0f;
    // With 31 frames the loop is 30: 65 gives 5 and 60 gives 0, but exactly 30 stays 30, because
    // only greater numbers wrap. With numFrames 0 the loop is negative and the number is returned
    // unchanged.
    return loop > 0.0f && frameNum > loop ? frameNum - loop * std::trunc(frameNum / loop) : frameNum;
}

f32 ChrCntl_Motion_DataFrame(const ChrCntl_MotionRef_s* motionRef, f32 frameNum)
{
    const f32 numFrames = static_cast<f32>(motionRef->motion.numFrames);
    f32 f = frameNum;
    if (motionRef->isLooping != 0)
        f = Jx::KZV::WrapLoopFrame(f, numFrames);
    else if (f >= numFrames - 1.0f)
        f = numFrames - 1.0f;
    // NaN passes through the steps above and ends as 0, as does infinity on a looping motion;
    // without looping, positive infinity has already become the last frame. An empty motion that
    // does not loop can give -1 above, which is raised to 0.
    return std::isfinite(f) ? std::clamp(f, 0.0f, kMaxDataFrame) : 0.0f;
}

ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_ConstructFrame(ChrCntl_AnimViewInfo_s* viewInfo,
                                                       ChrCntl_MotionRef_s* motionRef,
                                                       Jx::KZV::SkeletonFilterRef* filterRef,
                                                       Jx::KZV::Skeleton* skeleton, f32 frameNum,
                                                       Jx::KZV::SkeletonFilterRef* /*animatedUVFilterRef*/)
{
    if (viewInfo == nullptr || filterRef == nullptr || motionRef == nullptr || skeleton == nullptr)
        return nullptr;
    // From here on a failing path has to release this slot before returning null.
    ChrCntl_AnimFrameRef* result = ChrCntl_AnimFrame_AllocateFrame();
    if (result == nullptr)
        return nullptr;
    const ChrCntl_Motion_s& motion = motionRef->motion;
    if (motion.compressedData == 0)
    {
        ChrCntl_AnimFrame_ReleaseFrame(result);
        return nullptr;
    }
    const f32 frame = ChrCntl_Motion_DataFrame(motionRef, frameNum);

    // A filter that cannot be read comes back empty, which is not treated as an error.
    Jx::KZV::StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_MAX_BONES> motionFilter;
    (void)Jx::KZV::Character_ReadSkeletonFilter(viewInfo->character, *filterRef, motionFilter);
    // Every bit clear, the game-movement bit too, before the bone count is set.
    Jx::KZV::SkeletonFilter& resultFilter = result->sfRef.GetFilter();
    resultFilter.SetBoneCount(CHRCNTL_ANIMFRAME_FILTER_BITS);
    resultFilter.DisconnectAll();
    resultFilter.SetBoneCount(motionFilter.GetFilter().BoneCount());
    const Flags8* flags = Jx::KZV::gSkeletonDecompressionFlags;
    long numEvaluated = 0;
    long numExtracted = 0;
    // For an animated-UV view the result's filter stays clear and both counts stay 0, so its bones
    // end up as the identity.
    if ((viewInfo->flags & CHRCNTL_VIEW_ANIMATED_UV) == 0)
        flags = SelectBones(viewInfo, *filterRef, motionFilter.GetFilter(), *skeleton, result, numEvaluated,
                            numExtracted);

    ChrCntl_AnimFrame* compact = nullptr;
    ChrCntl_AnimFrameRef* temporary = nullptr;
    const long numBlendShapes = viewInfo->numBlendShapes;
    // Bones are not the only reason to decode: a view with animated UVs needs this step even at 0
    // bones. Otherwise compact stays null and the assembly writes identities.
    if (numEvaluated > 0 || viewInfo->m_NumAnimatedUVs != 0)
    {
        bool cached = false;
        Jx::KZV::AnimFrameCache* cache = Jx::KZV::AnimFrameCache::GetSingleton();
        if (cache != nullptr && numExtracted > 0)
        {
            // Can return false and still set compact: the frame is then decoded straight into the
            // slot the cache provided.
            cached = cache->CacheFrame(static_cast<u32>(motionRef->id), motion.compressedData,
                                       static_cast<s32>(frame), static_cast<s32>(numExtracted), &compact,
                                       SelectionId(resultFilter));
        }
        if (compact == nullptr)
        {
            temporary = ChrCntl_AnimFrame_AllocateFrame();
            // The working slot must differ from the result, because the assembly reads one while
            // writing the other. In both failing cases result is the only slot to release.
            if (temporary == nullptr || temporary == result)
            {
                ChrCntl_AnimFrame_ReleaseFrame(result);
                return nullptr;
            }
            compact = &temporary->frame;
            cached = false;
        }
        compact->flags = FrameFlags(motion);
        // The outcome is ignored on purpose of the pose: bones whose data ran out are already the
        // identity in the compact frame.
        if (!cached)
            (void)ExpandFrame(compact, viewInfo, motion, BoneWalk{flags, numEvaluated, numExtracted}, frame,
                              numBlendShapes);
    }
    Jx::KZV::FrameUtil_AssembleAnimationFrame(&result->frame, compact, &resultFilter, numEvaluated,
                                              numBlendShapes);
    // Released only after the copy, since compact may point into it. It is null when the cache
    // supplied the slot or nothing was decoded.
    ChrCntl_AnimFrame_ReleaseFrame(temporary);
    return result;
}

ChrCntl_Transform* ChrCntl_AnimFrame_ConstructBoneTransform(ChrCntl_Transform* target,
                                                            ChrCntl_AnimViewInfo_s* viewInfo,
                                                            ChrCntl_MotionRef_s* motionRef,
                                                            Jx::KZV::SkeletonFilterRef* filterRef,
                                                            f32 frameNum, int boneIdx)
{
    if (target == nullptr || viewInfo == nullptr || motionRef == nullptr || filterRef == nullptr ||
        motionRef->motion.compressedData == 0)
    {
        return nullptr;
    }
    const ChrCntl_Motion_s& motion = motionRef->motion;
    Jx::KZV::StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_MAX_BONES> read;
    (void)Jx::KZV::Character_ReadSkeletonFilter(viewInfo->character, *filterRef, read);
    const Jx::KZV::SkeletonFilter& filter = read.GetFilter();
    if (!filter.IsConnected(boneIdx))
    {
        target->SetIdentity();
        return target;
    }
    // The bones of the stream up to this one: those below it are stepped
    // over, this one decoded.
    Flags8 walkFlags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};
    // If the filter has bones 0, 2 and 5 and bone 5 is wanted, 0 and 2 are skipped in the stream,
    // while 1, 3 and 4 have no data to pass.
    for (s32 i = 0; i < boneIdx; ++i)
        walkFlags[i] = filter.IsConnected(i) ? kFlagInStream : 0;
    walkFlags[boneIdx] = kFlagInStream | kFlagDecoded;
    // Nothing wraps here, unlike in ChrCntl_AnimFrame_ConstructFrame: frame 40 of a looping motion
    // of 31 frames is held at 30, where the other gives 10. The 64-bit subtraction turns 0 frames
    // into -1, which the inner clamp raises to 0.
    const f32 frame =
        std::clamp(std::isfinite(frameNum) ? frameNum : 0.0f, 0.0f,
                   std::clamp(static_cast<f32>(s64{motion.numFrames} - 1), 0.0f, kMaxDataFrame));
    // ExpandFrame would report success here with compact never written, so this is caught first;
    // only the target's w changes.
    if (!HasCodec(motion))
    {
        target->translation[3] = 1.0f;
        return target;
    }
    ChrCntl_AnimFrame compact;
    // With boneIdx + 1 bones and one slot, the walk ends at the wanted bone, whose transform lands
    // in slot 0. A failure returns before target is written.
    if (!ExpandFrame(&compact, viewInfo, motion, BoneWalk{walkFlags, boneIdx + 1, 1}, frame, 0))
        return nullptr;
    *target = compact.transform[0];
    target->translation[3] = 1.0f;
    return target;
}

// Reads arbitrary bytes as a character asset (the loader's 16-byte record,
// then the image): a character the runtime takes is hooked up and checked,
// then a view is set up on it, its bones, models, filters and states are
// looked up, its bone matrices are built from a frame and the bind pose, and
// each of its filters is combined with the view's skeleton through the filter
// cache. The block is then taken twice, given back, and taken again from the
// bytes already hooked up. The character runtime is built with the fuzzer and
// sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/BoneMatrices.h"
#include "charanim/src/FilterCache.h"
#include "charanim/src/Lookup.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{
constexpr size_t kMaxAsset = 1u << 20;
const char* const kNames[] = {"Root", "Spine", "Head", "", "HAND"};
ChrCntl_AnimFrameRef* const s_pFrame = new ChrCntl_AnimFrameRef();
// Motion filters are read up to this many bones.
constexpr s32 kFilterBones = 256;

// Each of the character's filters as a motion's filter, its answer for the
// view's skeleton asked of the cache first and stored there on a miss.
void CombineFilters(const ChrCntl_ChrInfo_s* chr, const ChrCntl_AnimViewInfo_s& view)
{
    Jx::KZV::Skeleton skeleton;
    if (!ChrCntl_AnimView_GetCurrentSkeleton(&view, skeleton))
        return;
    Jx::KZV::SkeletonFilterCache* cache = Jx::KZV::SkeletonFilterCache::GetSingleton();
    for (s32 i = 0; i < chr->numSkeletonFilters; ++i)
    {
        Jx::KZV::SkeletonFilterRef ref;
        if (!Jx::KZV::Character_GetSkeletonFilterByIndex(chr, i, ref) || ref.m_filter.IsNull())
            continue;
        Bytes::ByteReader record = ref.m_filter.Get(chr->image);
        const auto wordsAt = Bytes::ConsolePtr<Jx::KZV::Word>::Read(record);
        const s32 bones = std::min(record.bes32(), kFilterBones);
        if (!record.ok() || bones < 0)
            continue;
        const s32 count = Jx::KZV::SkeletonFilter::WordsFor(bones);
        u32 words[kFilterBones / 32] = {};
        Bytes::ByteReader in = wordsAt.Get(chr->image, static_cast<u32>(count));
        for (s32 w = 0; w < count; ++w)
            words[w] = in.be32();
        const Jx::KZV::SkeletonFilter motion(words, bones);
        long evaluated = 0;
        long extracted = 0;
        ChrCntl_AnimFrameSFRef target;
        Jx::KZV::Flags8 flags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};
        Jx::KZV::CacheParms_s parms{&evaluated, &extracted, &target, flags};
        unsigned long handle = 0;
        if (cache != nullptr && cache->CacheSkeletonFilter(ref.m_ID, static_cast<long>(skeleton.nameID),
                                                           skeleton.numBones, parms, handle))
            continue;
        Jx::KZV::_CombineSkeletonFilters(evaluated, extracted, flags, &target.GetFilter(), skeleton, &motion,
                                         &view);
        if (cache != nullptr)
            cache->UpdateCacheEntry(handle, parms);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxAsset)
        return 0;
    Jx::KZV::Initialise(nullptr);
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    const u32 bytes = static_cast<u32>(size == 0 ? 1 : size);
    u8* block = static_cast<u8*>(heap.Alloc(bytes, "fuzzed character", 0, 16, 0));
    if (block == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(block, data, size);
    if (ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(block, static_cast<u32>(size)))
    {
        ChrCntl_AnimViewInfo_s view;
        if (ChrCntl_AnimView_Setup(&view, chr, nullptr, nullptr, 0, nullptr))
        {
            for (s16 skeleton = -1; skeleton < 3; ++skeleton)
            {
                view.skeletonIndex = skeleton;
                for (s16 model = -1; model < 4; ++model)
                {
                    view.modelIndex = model;
                    (void)Jx::KZV::Character_NumBones(&view);
                }
                for (const char* name : kNames)
                    (void)ChrCntl_Extensions_BoneIndexFromName(&view, name);
                view.modelIndex = 0;
                view.m_WorldBone = skeleton;
                view.numBoneMods = skeleton > 0 ? 1 : 0;
                if (view.boneMods != nullptr)
                    view.boneMods[0] =
                        ChrCntl_BoneMod_s{nullptr, nullptr, 0, static_cast<u16>(0x15 + 8 * skeleton)};
                ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(&view, s_pFrame);
                ChrCntl_BuildMatrices_SetAnimationFrameMatricesToBindPose(&view);
            }
            for (s16 model = -1; model < 3; ++model)
            {
                view.modelIndex = model;
                f32 m[4][4];
                for (long locator = -1; locator < 3; ++locator)
                    (void)ChrCntl_Locator_GetMatrix(&view, locator, m);
                (void)ChrCntl_Locator_IndexFromName(&view, "HAND");
            }
            view.skeletonIndex = 0;
            view.modelIndex = 0;
            CombineFilters(chr, view);
            (*view.instVars)[7] = 1.0f;
        }
        ChrCntl_AnimView_Release(&view);
        Jx::KZV::SkeletonFilterRef ref;
        for (int id = -2; id < 10; ++id)
        {
            (void)Jx::KZV::Character_GetSkeletonFilterById(chr, id, ref);
            (void)Jx::KZV::Character_GetAnimatedUVFilterById(chr, id, ref);
        }
        (void)Jx::KZV::Character_AddState(chr, "Idle", nullptr);
        (void)Jx::KZV::Character_IsValidStateId(chr, Jx::KZV::Character_MakeStateId("IDLE"));
        // A second take gives the same record; each take is given back.
        if (Jx::KZV::Character_FromLoadedAsset(block, static_cast<u32>(size)) != chr)
            std::abort();
        Jx::KZV::Character_ReleaseLoadedAsset(block);
        Jx::KZV::Character_ReleaseLoadedAsset(block);
        if (Jx::KZV::LoadedCharacterCount() != 0)
            std::abort();
        // Taken again from the bytes already hooked up.
        if (Jx::KZV::Character_FromLoadedAsset(block, static_cast<u32>(size)) != nullptr)
            Jx::KZV::Character_ReleaseLoadedAsset(block);
    }
    heap.Free(block, bytes);
    return 0;
}

// Reads arbitrary bytes as a character asset (the loader's 16-byte record,
// then the image): a character the runtime takes is hooked up and checked,
// then a view is set up on it, its bones, models, filters and states are
// looked up, and its bone matrices are built from a frame and the bind pose. The character runtime is built
// with the fuzzer and sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/BoneMatrices.h"
#include "charanim/src/Lookup.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{
constexpr size_t kMaxAsset = 1u << 20;
const char* const kNames[] = {"Root", "Spine", "Head", "", "HAND"};
ChrCntl_AnimFrameRef* const s_pFrame = new ChrCntl_AnimFrameRef();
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
        Jx::KZV::Character_ReleaseLoadedAsset(block);
    }
    heap.Free(block, bytes);
    return 0;
}

// Reads arbitrary bytes as a motion bank image: a bank the runtime takes is
// hooked up and checked, registered with a written character, and every one of
// its motions is turned into frames (at frame numbers in and out of range,
// under the motion's filter and a narrower one, with and without the view's
// own filter, as a bone view and an animated-UV view), into single bones and
// into poses sampled between data frames with their root motion, and its
// events are fired over steps forwards, backwards and across the wrap (to a
// handler that reads their names and string parameters); its
// states' trees and rules are played by a view through the per-step driver.
// The bank is then unregistered, read again from the bytes already hooked up
// and freed. The character runtime and the decoders are built with the fuzzer
// and sanitizers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/Events.h"
#include "charanim/src/FrameBuilder.h"
#include "charanim/src/FrameConstruction.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "charanim/src/Lookup.h"
#include "charanim/src/MotionBank.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/charanim/CharacterImageWriter.h"

namespace
{
constexpr size_t kMaxImage = 1u << 20;
const f32 kFrames[] = {0.0f, 1.0f, 2.5f, 9.0f, -4.0f, 1e9f, std::numeric_limits<f32>::quiet_NaN()};

struct Character
{
    CharacterTest::ConsoleBlock* block = nullptr;
    ChrCntl_ChrInfo_s* chr = nullptr;
    ChrCntl_AnimViewInfo_s view;
    Jx::KZV::Skeleton skeleton;
    Jx::KZV::SkeletonFilterRef filters[2];
};

// A character of five bones over two models, blend shapes named, with a
// filter of every bone (id 7) and one of bones 0, 2 and 4 (id 8); made once.
Character& TheCharacter()
{
    static Character* s_Character = []
    {
        Jx::KZV::Initialise(nullptr);
        CharacterTest::CharacterImageWriter w;
        w.version = 26;
        w.skeletons.push_back(CharacterTest::SkeletonLayout{
            0x51u, {"Root", "Spine", "Head", "Arm", "Hand"}, {{0, 1, 2, 3, 4, 5}, {4, 3, 7, 1, 0, 5}}});
        w.filters = {CharacterTest::FilterLayout{7, 5, {0x1Fu}}, CharacterTest::FilterLayout{8, 5, {0x15u}}};
        w.blendShapeHashes = {0x10u, 0x20u};
        auto* c = new Character();
        c->block = new CharacterTest::ConsoleBlock(w.Build());
        c->chr = Jx::KZV::Character_FromLoadedAsset(c->block->data(), c->block->size());
        if (c->chr == nullptr || !ChrCntl_AnimView_Setup(&c->view, c->chr, nullptr, nullptr, 0, nullptr) ||
            !ChrCntl_AnimView_GetCurrentSkeleton(&c->view, c->skeleton) ||
            !Jx::KZV::Character_GetSkeletonFilterByIndex(c->chr, 0, c->filters[0]) ||
            !Jx::KZV::Character_GetSkeletonFilterByIndex(c->chr, 1, c->filters[1]))
        {
            std::abort();
        }
        c->view.numBlendShapes = 2;
        return c;
    }();
    return *s_Character;
}

// A handler that reads what the game's handlers read of an event: its name
// and, within the block's count, every string parameter to its end (the
// total kept where the compiler cannot drop the reads).
volatile size_t g_EventTextRead = 0;
class ReadingHandler final : public IKZVEventHandler
{
public:
    void HandleEvent(char* name, ChrCntl_EventParamBlock* params) override
    {
        size_t read = name != nullptr ? std::strlen(name) : 0;
        for (u32 i = 0; params != nullptr && i < params->numParams; ++i)
        {
            if (const char* text = params->params[i].string)
                read += std::strlen(text);
        }
        g_EventTextRead = g_EventTextRead + read;
    }
};

void Sample(Character& c, ChrCntl_MotionRef_s* motion)
{
    u32 ownWords[1] = {0x0Bu};
    const Jx::KZV::SkeletonFilter own(ownWords, 5);
    const Jx::KZV::SkeletonFilter* list[] = {&own};
    Jx::KZV::DynamicSkeletonFilterRef dyn{0, 1, list, nullptr};
    for (int pass = 0; pass < 4; ++pass)
    {
        c.view.dynSkelFilt = pass == 1 ? &dyn : nullptr;
        c.view.modelIndex = pass == 2 ? 1 : 0;
        c.view.flags = pass == 3 ? (c.view.flags | CHRCNTL_VIEW_ANIMATED_UV)
                                 : (c.view.flags & ~CHRCNTL_VIEW_ANIMATED_UV);
        c.view.m_NumAnimatedUVs = pass == 3 ? 1 : 0;
        for (f32 frame : kFrames)
        {
            for (Jx::KZV::SkeletonFilterRef& filter : c.filters)
            {
                if (ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_ConstructFrame(&c.view, motion, &filter,
                                                                                 &c.skeleton, frame, nullptr))
                {
                    ChrCntl_AnimFrame_ReleaseFrame(ref);
                }
                // Sampled between data frames, stretched and squeezed.
                ChrCntl_FrameBuilder builder(&c.view, motion, &filter, nullptr);
                const long n = motion->motion.numFrames;
                for (f32 scale : {1.0f, 2.0f, 0.5f})
                {
                    const f32 count = static_cast<f32>(n) * scale;
                    if (ChrCntl_AnimFrameRef* ref = builder.ConstructFullAnimationFrame(
                            frame + 0.5f, frame, count, n, scale, pass * 16))
                        ChrCntl_AnimFrame_ReleaseFrame(ref);
                }
                c.view.curTime += 1.0f;
                for (int bone = -1; bone < 6; ++bone)
                {
                    ChrCntl_Transform t;
                    t.SetIdentity();
                    (void)ChrCntl_AnimFrame_ConstructBoneTransform(&t, &c.view, motion, &filter, frame, bone);
                }
            }
        }
    }
    // Events over steps forwards, backwards and across the wrap.
    const f32 n = static_cast<f32>(motion->motion.numFrames);
    const std::array<f32, 2> steps[] = {{0, 0.5f}, {n - 1.5f, 1.5f}, {-1, 2}, {3, 0.25f}, {2 * n, 1}};
    ReadingHandler handler;
    c.view.pKZVEventHandler = &handler;
    for (const std::array<f32, 2>& step : steps)
    {
        ChrCntl_Motion_ProcessEvents(motion, &c.view, step[1], step[0], n, 0);
        ChrCntl_Motion_ProcessEvents(motion, &c.view, step[1], step[0], n, CHRCNTL_EVAL_REVERSED);
        c.view.curTime += 0.25f;
    }
    c.view.pKZVEventHandler = nullptr;
    c.view.dynSkelFilt = nullptr;
    c.view.modelIndex = 0;
    c.view.flags &= ~CHRCNTL_VIEW_ANIMATED_UV;
    c.view.m_NumAnimatedUVs = 0;
    gpAnimFrameBlendStack->Reset();
}
// The bank's states played by a view of their own through the per-step
// driver, with a secondary view laid over it (fading in, steady, fading out):
// entered, stepped forwards, not at all and backwards with the rules taking
// it on, with bone overrides and a leg-length correction, and left for the
// next state with a blend. The views go before the bank does.
void PlayStates(Character& c, const ChrCntl_MotionBankHeader_s* bank)
{
    constexpr f32 kStep = 1.0f / 59.94f;
    static f32 s_Overrides[CHRCNTL_ANIMFRAME_MAX_BONES][4] = {};
    const RootBoneScaleCalc legs{1, 2, 1.8f};
    ChrCntl_AnimViewInfo_s view;
    ChrCntl_AnimViewInfo_s layer;
    if (ChrCntl_AnimView_Setup(&view, c.chr, nullptr, nullptr, 0, nullptr) &&
        ChrCntl_AnimView_SetupSecondary(&layer, &view))
    {
        ChrCntl_Extensions_SetUseInternalTransitionLogic(&view, true);
        const s32 states = std::min(bank->numStates, 8);
        for (s32 i = 0; i < states; ++i)
        {
            const long id = static_cast<long>(Jx::KZV::Character_MakeStateId(bank->stateRefs[i].stateName));
            (void)ChrCntl_LengthOfFirstMotionInState(&view, id);
            if (i % 2 == 0)
                (void)ChrCntl_Extensions_SetToStateById(&view, id);
            else
                (void)ChrCntl_Extensions_TransitionToStateById(&view, id, true, i % 4 == 1);
            const long other = static_cast<long>(
                Jx::KZV::Character_MakeStateId(bank->stateRefs[(i + 1) % states].stateName));
            if (ChrCntl_Extensions_SetToStateById(&layer, other))
            {
                layer.secBlendDirection = 1 - i % 3;
                layer.secBlendDuration = 4 * kStep;
                layer.secBlendTimeElapsed = 0.0f;
            }
            for (const f32 step : {0.0f, kStep, 5 * kStep, -2 * kStep, 40 * kStep})
                (void)ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(
                    &view, step, i % 2 == 0 ? s_Overrides : nullptr, 1, &legs);
        }
    }
    ChrCntl_AnimView_Release(&layer);
    ChrCntl_AnimView_Release(&view);
    gpAnimFrameBlendStack->Reset();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxImage)
        return 0;
    Character& c = TheCharacter();
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    Jx::Allocator::IAllocator* allocator = heap.GetIAllocator();
    const u32 bytes = static_cast<u32>(size == 0 ? 1 : size);
    u8* image = static_cast<u8*>(heap.Alloc(bytes, "fuzzed bank", 0, 16, 0));
    if (image == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(image, data, size);
    if (ChrCntl_MotionBankHeader_s* bank = Jx::KZV::MotionBank_Load(image, static_cast<u32>(size), allocator))
    {
        if (Character_RegisterMotionBank(bank, c.chr))
        {
            for (s32 i = 0; i < bank->numMotions; ++i)
                Sample(c, &bank->motionRefs[i]);
            PlayStates(c, bank);
            Character_UnregisterMotionBank(bank, c.chr);
        }
        Jx::KZV::MotionBank_Free(bank);
        // Read again from the bytes already hooked up.
        Jx::KZV::MotionBank_Free(Jx::KZV::MotionBank_Load(image, static_cast<u32>(size), allocator));
    }
    heap.Free(image, bytes);
    return 0;
}

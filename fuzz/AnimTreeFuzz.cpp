// Reads arbitrary bytes as a motion bank's tree records: a count and list of
// 16-bit pointer-field offsets (the bank's relocations), then the bank. From
// its byte 16 on, four words name tree roots, the next two rules and the next
// one a condition (always relocated); eight words of settings follow. Every tree that decodes becomes a state
// of a small character; the rules are registered, and a view enters the states, steps and evaluates them,
// takes rules and the game's requests and blends out of its previous states, with game variables read from
// the bank. The character runtime is built with the fuzzer and sanitizers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "charanim/AnimTree.h"
#include "charanim/ChrCntl.h"
#include "charanim/ConditionTree.h"
#include "charanim/KZV.h"
#include "charanim/Transitions.h"
#include "fuzz/FuzzCorpus.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/TreeBankWriter.h"

namespace
{

// Limits the whole input, offset list included, to 65536 bytes, so a 16-bit offset can reach every
// byte of the bank.
constexpr size_t kMaxBank = 1u << 16;
// The seven table words take bank bytes 16 to 43 and the settings 44 to 75; Place, Exercise and
// the seed must agree on this layout.
constexpr u32 kTable = 16;
constexpr u32 kRoots = 4;
constexpr u32 kRules = 2;
const char* const kStateNames[kRoots] = {"S0", "S1", "S2", "S3"};

f32 s_Variables[4] = {};

// The index is used unchecked, so it must be 0 to 3.
f32 ReadVariable(ChrCntl_AnimViewInfo_s*, s32 index)
{
    return s_Variables[index];
}
// One function serves all four names; only the index tells them apart.
const ChrCntl_VariableFnEntry kVariables[] = {
    {"a", ReadVariable}, {"b", ReadVariable}, {"c", ReadVariable}, {"d", ReadVariable}};

// Answers the runtime's sampling without animation data: the motion's filter id and the asked
// frame go into the game movement, so blends work on values that depend on both. Returns null when
// no frame can be allocated.
ChrCntl_AnimFrameRef* Sample(ChrCntl_AnimViewInfo_s*, const Jx::KZV::TreeMotion& motion, f32 f, f32, f32, s32,
                             f32, int)
{
    ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_AllocateFrame();
    if (ref == nullptr)
        return nullptr;
    ref->frame.flags = 0;
    // Disconnect first, then connect: the other order would also clear the game movement bit, the
    // one part this frame fills.
    ref->sfRef.GetFilter().DisconnectAll();
    ref->sfRef.GetFilter().Connect(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
    ref->frame.gameMovement = {{0, 0, 0, 1}, {static_cast<f32>(motion.skeletonFilterId), f, 0, 1}};
    return ref;
}

// A motion that got through decoding must have at least one frame; the abort makes the fuzzer
// report one that does not.
void Events(const Jx::KZV::TreeMotion& motion, ChrCntl_AnimViewInfo_s*, f32, f32, f32, int)
{
    if (motion.numFrames < 1)
        std::abort();
}

// The bank in console memory with its listed fields and its first words
// relocated.
std::unique_ptr<CharacterTest::ConsoleBlock> Place(const uint8_t* data, size_t size,
                                                   Bytes::ConsoleImage& image)
{
    if (size < 2)
        return nullptr;
    // A count above 256 is cut, and the offsets beyond it become bank bytes: 300 gives a header of
    // 514 bytes, and the other 44 offsets start the bank.
    const u32 count = std::min<u32>(Bytes::LoadBE16(data), 256);
    const size_t header = 2 + 2 * static_cast<size_t>(count);
    if (size < header)
        return nullptr;
    std::vector<u8> bytes(16, 0);
    bytes.insert(bytes.end(), data + header, data + size);
    auto block = std::make_unique<CharacterTest::ConsoleBlock>(bytes);
    // The length leaves out the 16 zero bytes put in front of the bank.
    image = Bytes::ConsoleImage(block->image(), static_cast<u32>(size - header));
    for (u32 i = 0; i < count; ++i)
        (void)image.FixUp(Bytes::LoadBE16(data + 2 + 2 * i));
    // These seven fix-ups happen even with a count of zero, so an input need not list the table's
    // own fields to reach a tree.
    for (u32 word = 0; word < kRoots + kRules + 1; ++word)
        (void)image.FixUp(kTable + 4 * word);
    // The image was built over this block's memory, so the caller holds the block for as long as
    // it reads the bank.
    return block;
}

void Exercise(ChrCntl_AnimViewInfo_s& view, const Bytes::ConsoleImage& bank)
{
    // Starts at byte 16 + 4 * 7 = 44. The reads below advance through it, so their order is the
    // settings' layout: four variables, step, target frame, duration, options.
    Bytes::ByteReader r = bank.ReaderAt(bank.base() + kTable + 4 * (kRoots + kRules + 1), 32);
    for (f32& v : s_Variables)
        v = r.befloat();
    const f32 step = r.befloat();
    const f32 toFrame = r.befloat();
    const f32 duration = r.befloat();
    const u32 options = r.be32();
    // Only the four flags in the mask can come from the input, and internal transitions are always
    // allowed.
    view.flags = (view.flags & ~static_cast<u32>(CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS)) |
                 (options & (CHRCNTL_VIEW_PLAY_BACKWARD | CHRCNTL_VIEW_OPT_NO_PREVIOUS_BLEND |
                             CHRCNTL_VIEW_SNAP_SLERP | CHRCNTL_VIEW_EVAL_BACKWARD));
    // The finite test comes first because clamp would pass a NaN through. A step of 250 becomes
    // 100, and an infinite one 1.
    const f32 dt = std::isfinite(step) ? std::clamp(step, -100.0f, 100.0f) : 1.0f;
    for (u32 state = 0; state < kRoots; ++state)
    {
        const s32 id = static_cast<s32>(Jx::KZV::Character_MakeStateId(kStateNames[state]));
        // Two option bits per state pick how it is entered. With 0x24, states 0 and 3 change
        // directly, state 1 transitions and state 2 takes the dynamic path, which also serves the
        // value 3.
        switch ((options >> (2 * state)) & 3)
        {
        case 0:
            (void)ChrCntl_Transition_ChangeStateWithoutTransition(&view, id, (options & 0x100) != 0, toFrame);
            break;
        case 1:
            (void)ChrCntl_Transition_TransitionToState(&view, id, (options & 0x200) != 0, toFrame);
            break;
        default:
            (void)ChrCntl_Transition_TransitionToStateDynamic(
                &view, id, toFrame, 2.0f, duration, static_cast<ChrCntl_MotionOut>(options >> 28 & 3),
                static_cast<ChrCntl_MotionIn>(options >> 30 & 1), (options & 0x400) != 0);
            break;
        }
        // Eight frames per state, after which the next request comes whether or not a transition
        // is still running.
        for (int frame = 0; frame < 8; ++frame)
        {
            gpAnimFrameBlendStack->Reset();
            (void)ChrCntl_AnimView_NextFrame(&view, dt);
            ChrCntl_Transform movement;
            (void)ChrCntl_AnimView_CalcFrame(&view, &movement);
            (void)ChrCntl_Transition_CurrentlyTransitioning(&view, view.prevStateHeadIndex);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Seeds: a sequence, a blend and a select, a rule with a condition.
    CharacterTest::TreeBankWriter w;
    // The 15 words are reserved before anything else so that they land at kTable; their values are
    // patched in once the records have addresses.
    const u32 words = w.Words(std::vector<u32>(kRoots + kRules + 1 + 8, 0));
    if (words != kTable)
        std::abort();
    auto leaf = [&](s32 id, s32 frames, s16 slot)
    { return w.Node(0, slot, 0, {w.Motion(id, frames, id % 2 == 0)}); };
    const u32 sequence = w.Node(2, 0, 0, {leaf(1, 10, 1), leaf(2, 20, 2)});
    const u32 blend = w.Node(7, 0, w.Floats({0.25f}), {leaf(3, 20, 1), leaf(4, 40, 2)});
    const u32 select = w.Node(6, 0, w.Words({1, 0, 1, Bytes::FloatToBits(4)}),
                              {w.Node(0, 2, 0, {w.Motion(5, 12)}, w.Floats({0, 1})),
                               w.Node(0, 3, 0, {w.Motion(6, 30)}, w.Floats({1, 2}))});
    const u32 condition = w.Condition(6, {w.Condition(10, {}, 0, 0), w.Condition(11, {}, 0.5f)});
    CharacterTest::TreeBankWriter::Rule rule;
    rule.to = static_cast<s32>(Jx::KZV::Character_MakeStateId("S1"));
    rule.duration = 6;
    rule.condition = condition;
    const u32 taken = w.WriteRule(rule);
    // Table order: four roots, two rules, one condition. The sequence fills two states and the one
    // rule both rule slots, so shared records are tried too.
    const u32 values[] = {sequence, blend, select, sequence, taken, taken, condition};
    for (u32 i = 0; i < 7; ++i)
        w.Patch(words + 4 * i, values[i]);
    // Offsets 28, 44, 48 and 52 set the first variable, step, target frame and duration; options
    // stay zero, so the seed enters each state directly.
    w.Patch(words + 28, Bytes::FloatToBits(1.0f));
    w.Patch(words + 44, Bytes::FloatToBits(1.0f));
    w.Patch(words + 48, Bytes::FloatToBits(3.0f));
    w.Patch(words + 52, Bytes::FloatToBits(8.0f));
    auto be16 = [](std::vector<u8>& out, u32 v) {
        out.insert(out.end(), {static_cast<u8>(v >> 8), static_cast<u8>(v)});
    };
    // Same order as Place reads: count, offsets, bank.
    std::vector<u8> seed;
    be16(seed, static_cast<u32>(w.PointerFields().size()));
    for (u32 field : w.PointerFields())
        be16(seed, field);
    seed.insert(seed.end(), w.Data().begin(), w.Data().end());
    SeedEmptyCorpus(FuzzCorpusFolder(*argc, *argv), {seed});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBank)
        return 0;
    Jx::KZV::Initialise(nullptr);
    Bytes::ConsoleImage bank;
    std::unique_ptr<CharacterTest::ConsoleBlock> placed = Place(data, size, bank);
    if (placed == nullptr || !bank.valid())
        return 0;

    // The character's bytes are built once, but each input loads them from a new block.
    static const std::vector<u8> s_Character = CharacterTest::Walker().Build();
    CharacterTest::ConsoleBlock block(s_Character);
    ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(block.data(), block.size());
    if (chr == nullptr)
        std::abort();
    Jx::KZV::AnimTreeHooks hooks;
    hooks.sampleMotion = Sample;
    hooks.processEvents = Events;
    Jx::KZV::AnimTree_SetHooks(hooks);
    ChrCntl_RegisterVariableFnTable(kVariables, 4);

    // Trees, rules and conditions come from the store as plain pointers that nothing here frees,
    // so the teardown below detaches them while it still exists.
    Jx::KZV::TreeStore store;
    Jx::KZV::TreeStatus status;
    for (u32 i = 0; i < kRoots; ++i)
    {
        const u32 root = Bytes::ConsolePtr<Jx::KZV::Word>::ReadAt(bank, kTable + 4 * i).address();
        // A refused root only leaves its state out, but a null tree with an Ok status contradicts
        // itself and aborts.
        if (ChrCntl_AnimNode_s* tree = store.DecodeTree(bank, root, status))
            (void)Jx::KZV::Character_AddState(chr, kStateNames[i], tree);
        else if (status == Jx::KZV::TreeStatus::Ok)
            std::abort();
    }
    ChrCntl_StateTransition_s* rules[kRules] = {};
    u32 numRules = 0;
    for (u32 i = 0; i < kRules; ++i)
    {
        const u32 at = Bytes::ConsolePtr<Jx::KZV::Word>::ReadAt(bank, kTable + 4 * (kRoots + i)).address();
        // Decoded rules are packed to the front: if only the second decodes, it sits in rules[0]
        // and numRules is 1.
        if (ChrCntl_StateTransition_s* rule = store.DecodeRule(bank, at, status))
            rules[numRules++] = rule;
    }
    const u32 conditionAt =
        Bytes::ConsolePtr<Jx::KZV::Word>::ReadAt(bank, kTable + 4 * (kRoots + kRules)).address();
    if (const ChrCntl_ConditionNode_s* condition = store.DecodeCondition(bank, conditionAt, status))
        (void)ChrCntl_ConditionTree_Evaluate(condition, nullptr);
    if (numRules > 0)
        (void)chr->transitionRulesList->AddTransitionBlock(numRules, rules);

    ChrCntl_AnimViewInfo_s view;
    if (ChrCntl_AnimView_Setup(&view, chr, nullptr, nullptr, 0, nullptr))
        Exercise(view, bank);
    // The view goes first, before the rules and states it may still refer to.
    ChrCntl_AnimView_Release(&view);

    // Removal passes the same array that was added, so it must stay in scope until here.
    if (numRules > 0)
        chr->transitionRulesList->RemoveTransitionBlock(rules);
    for (const char* name : kStateNames)
        Jx::KZV::Character_RemoveState(chr, Jx::KZV::Character_MakeStateId(name));
    Jx::KZV::Character_ReleaseLoadedAsset(block.data());
    // Hooks and the variable table are global, so they are cleared before the next input.
    Jx::KZV::AnimTree_SetHooks({});
    ChrCntl_RegisterVariableFnTable(nullptr, 0);
    return 0;
}

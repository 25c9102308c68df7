// Animation trees, condition trees and transition rules, as the runtime holds
// them.
//
// A motion bank stores its states' trees, its rules and their conditions as
// big-endian records linked by console addresses. The bank's reader decodes
// each record once, through the bounds-checked accessors, into the host
// records below, owned by a TreeStore; the evaluators walk only these. A
// damaged record costs the tree or rule it belongs to: every address, count
// and instance-variable slot is checked, the depth of a tree and the number of
// records one decode may produce are bounded, and a record that would be
// reached again through its own descendants is refused, so a decoded tree
// never loops. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "foundation/core/ConsolePtr.h"
#include "platform/os/OSTypes.h"

struct ChrCntl_MotionRef_s;
struct ChrCntl_AnimViewInfo_s;
struct ChrCntl_AnimFrameRef;
struct ChrCntl_AnimNode_s;
class ChrCntl_InstVars;

// A node kind's pose, length and working-value functions.
using ChrCntl_AnimFn = ChrCntl_AnimFrameRef* (*)(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                                 ChrCntl_InstVars* vars, f32 frameNum, f32 prevFrameNum,
                                                 int flags, f32 frameRateScale);
using ChrCntl_AnimFramesFn = f32 (*)(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                     ChrCntl_InstVars* vars);
using ChrCntl_AnimVariablesFn = void (*)(ChrCntl_AnimViewInfo_s* view, ChrCntl_AnimNode_s* node,
                                         ChrCntl_InstVars* vars);

namespace Jx::KZV
{

inline constexpr s32 kNodeKinds = 26;
// The deepest tree and the most records one decode produces.
inline constexpr s32 kMaxTreeDepth = 48;
inline constexpr s32 kMaxDecodedRecords = 4096;
// Instance-variable slots a tree may name (a state root's length: 0-255).
inline constexpr s32 kMaxInstVarSlots = 1024;
inline constexpr s32 kMaxRootInstVarSlot = 255;

// Node kinds (bits 0-5 of a node's kind byte).
enum AnimNodeKind : s32
{
    kMotionNode = 0,
    kTransitionNode = 1,
    kSequenceNode = 2,
    kRandomSelectNode = 3,
    kReverseNode = 4,
    kVariableBlendNode = 5,
    kVariableSelectNode = 6,
    kBlendNode = 7,
    kFrameRateNode = 8,
    kFrameRangeNode = 9,
    kScaleGMTransNode = 10,
    kEventCheckNode = 11,
    kStitchNode = 12,
    kAddNode = 13,
    kSubtractNode = 14,
    kScaleNode = 15,
    kVariableScaleNode = 16,
    kRepeatNode = 17,
    kOverlayNode = 18,
    kVariableFrameRateNode = 19,
    kFrameRateIntNode = 20,
    kVariableBlendPoseNode = 21,
    kPrimaryNode = 22,
    kVariableSelectFrameNode = 23,
    kRagdollNode = 24,
    kAdjustPoseNode = 25,
};

// The fields of a motion record a tree reads, and the bank's record itself
// when the bank's reader resolved it.
struct TreeMotion
{
    u32 address = 0; // 0: the leaf has no motion
    ChrCntl_MotionRef_s* ref = nullptr;
    s32 isLooping = 0;
    s32 skeletonFilterId = 0;
    s32 animatedUVFilterId = 0;
    s32 numFrames = 0;
    s32 modelIndex = 0;
};

// What a decode gives when a record is refused.
enum class TreeStatus
{
    Ok,
    OutsideImage,   // a record or a referenced array lies outside the bank
    TooDeep,        // deeper than kMaxTreeDepth
    TooManyRecords, // more than kMaxDecodedRecords
    Loops,          // a record is reached again through its own descendants
    BadCount,       // a negative child or event count
    BadSlot,        // an instance-variable slot outside 0 .. kMaxInstVarSlots - 1
    MissingInfo,    // a node kind that needs its info record has none
    BadMotion,      // a motion record with fewer than 1 frame
};
const char* TreeStatusText(TreeStatus status);

// The whole part of x (toward zero) as an int; NaN gives 0 and far values are
// held well inside the int range, so data values can never overflow it.
inline s32 TruncateToInt(f32 x)
{
    if (!(x == x))
        return 0;
    const f32 held = x < -1.0e9f ? -1.0e9f : (x > 1.0e9f ? 1.0e9f : x);
    return static_cast<s32>(held);
}

} // namespace Jx::KZV

// A node of an animation tree.
struct ChrCntl_AnimNode_s
{
    u8 animFnIndex = 0; // bits 0-5: kind; bit 7: empty marker
    s16 numFramesInstVarIndex = 0;
    u32 info[5] = {}; // the kind's info record, word by word (big-endian values)
    // What the parent reads about this node (by the parent's kind).
    f32 childWeight = 0.0f; // a random select's child
    bool hasRange = false;  // a variable select's child: chosen for rangeMin <= v <= rangeMax
    f32 rangeMin = 0.0f;
    f32 rangeMax = 0.0f;
    u32 continuousLength = 0; // a frame-rate node's child: non-zero scales its length continuously
    std::vector<ChrCntl_AnimNode_s*> children; // none for motion and primary leaves
    Jx::KZV::TreeMotion motion;                // motion and primary leaves

    s32 Kind() const { return animFnIndex & 0x3F; }
    s32 NumChildren() const { return static_cast<s32>(children.size()); }
    f32 InfoFloat(s32 word) const { return Bytes::BitsToFloat(info[word]); }
    s32 InfoInt(s32 word) const { return static_cast<s32>(info[word]); }
};

// A node of a condition tree.
struct ChrCntl_ConditionNode_s
{
    u8 conditionFnIndex = 0;
    s16 variableIndex = 0;
    f32 constant = 0.0f;
    std::vector<ChrCntl_ConditionNode_s*> child;
};

struct ChrCntl_TransitionInfo_s
{
    f32 delay = 0.0f;
    f32 duration = 0.0f;
    s32 outType = 0;
    s32 inType = 0;
    s32 flags = 0;
};

// How an outgoing state plays while the new one blends in, and how the new
// one starts.
enum ChrCntl_MotionOut : s32
{
    CHRCNTL_PLAY_TILL_LAST = 0,
    CHRCNTL_LOOP = 1,
    CHRCNTL_HOLD = 2,
};
enum ChrCntl_MotionIn : s32
{
    CHRCNTL_PLAY_LOOP = 0,
    CHRCNTL_HOLD_FIRST = 1,
};

// Start-frame options of a rule.
enum : s32
{
    CHRCNTL_START_RELATIVE_TO_LENGTH = 0x1,
    CHRCNTL_START_FOLLOW_FRAME = 0x2,
};

struct ChrCntl_StateTransition_s
{
    u32 address = 0; // where the record lies in console memory
    s32 fromStateId = -1;
    f32 startFrame = 0.0f;
    f32 endFrame = 0.0f;
    s32 onEventIndex = -4;
    ChrCntl_ConditionNode_s* condition = nullptr;
    s32 toStateId = 0;
    f32 toFrame = 0.0f;
    ChrCntl_TransitionInfo_s parameters;
    s32 numEvents = 0;
    u32 events = 0; // console address of the rule's event records
};

namespace Jx::KZV
{

// Resolves the motion record at a console address of the bank to the bank's
// own record (null when it has none).
using MotionResolver = ChrCntl_MotionRef_s* (*)(void* user, u32 address);

// Owns what the decodes of one bank produced; the records stay where they
// are until the store goes.
class TreeStore
{
public:
    TreeStore() = default;
    TreeStore(const TreeStore&) = delete;
    TreeStore& operator=(const TreeStore&) = delete;

    // The tree whose root node lies at `address`; null and the reason when
    // refused (nothing of it is kept then).
    ChrCntl_AnimNode_s* DecodeTree(const Bytes::ConsoleImage& bank, u32 address, TreeStatus& status,
                                   MotionResolver resolve = nullptr, void* user = nullptr);
    // The rule record (56 bytes) at `address` with its condition tree.
    ChrCntl_StateTransition_s* DecodeRule(const Bytes::ConsoleImage& bank, u32 address, TreeStatus& status);
    ChrCntl_ConditionNode_s* DecodeCondition(const Bytes::ConsoleImage& bank, u32 address,
                                             TreeStatus& status);
    // The records the decodes went through, those of refused trees included
    // (the work the store has done).
    std::size_t NumRecords() const { return m_NumRecords; }

private:
    // One list per decoded tree (a deque keeps its elements in place when
    // it is moved).
    std::deque<std::deque<ChrCntl_AnimNode_s>> m_Trees;
    std::deque<std::deque<ChrCntl_ConditionNode_s>> m_ConditionTrees;
    std::deque<ChrCntl_StateTransition_s> m_Rules;
    std::size_t m_NumRecords = 0;
};

} // namespace Jx::KZV

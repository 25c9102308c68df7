/*
 * Decodes animation trees, condition trees and transition rules from a bank image into linked
 * records that the TreeStore keeps. A Decoder follows record addresses recursively, checking
 * bounds, depth, loops and counts as it goes, and builds into its own scratch lists. The first
 * failure fixes the status and travels up as a null pointer. Keep then either moves the whole
 * scratch list into the store or lets it go with the Decoder. A rule decodes its condition the
 * same way before it is stored.
 */
#include "charanim/src/AnimTreeData.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Jx::KZV
{

const char* TreeStatusText(TreeStatus status)
{
    switch (status)
    {
    case TreeStatus::Ok:
        return "ok";
    case TreeStatus::OutsideImage:
        return "a record lies outside the bank";
    case TreeStatus::TooDeep:
        return "the tree is too deep";
    case TreeStatus::TooManyRecords:
        return "the tree has too many records";
    case TreeStatus::Loops:
        return "a record is its own descendant";
    case TreeStatus::BadCount:
        return "a count is negative";
    case TreeStatus::BadSlot:
        return "an instance-variable slot is out of range";
    case TreeStatus::MissingInfo:
        return "a node has no info record";
    case TreeStatus::BadMotion:
        return "a motion has no frames";
    }
    return "unknown";
}

namespace
{

// One byte of kind, one of child count, a two-byte length slot and two four-byte addresses. A
// node's child pointers follow straight after.
constexpr u32 kNodeHeaderSize = 12;
constexpr u32 kConditionSize = 12;
// Fourteen fields of four bytes each.
constexpr u32 kRuleSize = 56;
// The fields read take up the first 36 bytes, but the whole record must lie inside the bank.
constexpr u32 kMotionRecordSize = 52;

// Words of each kind's info record.
constexpr s32 kInfoWords[kNodeKinds] = {0, 5, 0, 3, 0, 4, 4, 1, 1, 2, 3, 0, 0,
                                        0, 0, 1, 3, 4, 0, 3, 1, 4, 3, 4, 0, 1};

bool SlotOk(s32 slot)
{
    return slot >= 0 && slot < kMaxInstVarSlots;
}

// The info words of a kind that name instance-variable slots hold valid ones.
bool InfoSlotsOk(s32 kind, const u32 (&info)[5])
{
    // Info words are stored unsigned; the cast turns a word with its top bit set into a negative
    // slot, which SlotOk refuses.
    auto slot = [&](s32 word) { return SlotOk(static_cast<s32>(info[word])); };
    switch (kind)
    {
    case kRandomSelectNode:
    case kVariableSelectNode:
    case kVariableFrameRateNode:
        return slot(0);
    case kVariableBlendNode:
    case kVariableBlendPoseNode:
    case kVariableSelectFrameNode:
        return slot(3);
    // This kind names two slots, and both must be valid.
    case kRepeatNode:
        return slot(0) && slot(1);
    default:
        return true;
    }
}

// Decodes into a scratch list first, so a refused tree leaves the store as
// it was.
class Decoder
{
public:
    // Keeps only a reference to the bank, which must outlive the decoder. The resolver may be
    // null; motions then get a null ref.
    Decoder(const Bytes::ConsoleImage& bank, MotionResolver resolve, void* user)
        : m_Bank(bank), m_Resolve(resolve), m_User(user)
    {
    }

    TreeStatus status = TreeStatus::Ok;

    // The first reason wins: a caller higher up may report its own failure on the way out without
    // hiding the cause. Returning false lets a check fail in one statement.
    bool Fail(TreeStatus why)
    {
        if (status == TreeStatus::Ok)
            status = why;
        return false;
    }

    // Does the same for functions that return a pointer; nullptr_t converts to both the node and
    // the condition type.
    std::nullptr_t Refuse(TreeStatus why)
    {
        Fail(why);
        return nullptr;
    }

    // Each successful call needs one Leave. The path holds only the ancestors of the current
    // record, so a record shared by two branches is accepted and decoded twice, while one that
    // leads back to itself is refused.
    bool Enter(u32 address)
    {
        if (static_cast<s32>(m_Path.size()) >= kMaxTreeDepth)
            return Fail(TreeStatus::TooDeep);
        if (std::find(m_Path.begin(), m_Path.end(), address) != m_Path.end())
            return Fail(TreeStatus::Loops);
        // Depth alone doesn't bound the work, since shared subtrees are decoded again for each
        // parent. The record count caps the total.
        if (++m_Records > kMaxDecodedRecords)
            return Fail(TreeStatus::TooManyRecords);
        m_Path.push_back(address);
        return true;
    }
    void Leave() { m_Path.pop_back(); }
    // The records entered so far, those of a refused tree included.
    s32 Entered() const { return m_Records; }

    // Records a range failure but still returns the reader, so the caller has to test ok() before
    // using what it read.
    Bytes::ByteReader At(u32 address, u32 length)
    {
        Bytes::ByteReader r = m_Bank.ReaderAt(address, length);
        if (!r.ok())
            Fail(TreeStatus::OutsideImage);
        return r;
    }

    bool ReadChildInfo(ChrCntl_AnimNode_s& node, s32 parentKind, u32 childInfo)
    {
        // An address of 0 means the parent gave no data for this child, and the node keeps its
        // default values.
        if (childInfo == 0)
            return true;
        // The layout depends on the parent's kind, not the child's own. A root is decoded with
        // parent kind -1 and so takes the default branch.
        switch (parentKind)
        {
        case kRandomSelectNode:
        {
            Bytes::ByteReader r = At(childInfo, 4);
            node.childWeight = r.befloat();
            return r.ok();
        }
        case kVariableSelectNode:
        {
            Bytes::ByteReader r = At(childInfo, 8);
            node.rangeMin = r.befloat();
            node.rangeMax = r.befloat();
            // Set only when both limits were read, so a range is never half filled.
            node.hasRange = r.ok();
            return r.ok();
        }
        case kFrameRateNode:
        case kVariableFrameRateNode:
        case kFrameRateIntNode:
        {
            Bytes::ByteReader r = At(childInfo, 4);
            node.continuousLength = r.be32();
            return r.ok();
        }
        default:
            return true;
        }
    }

    bool ReadMotion(ChrCntl_AnimNode_s& node, u32 address)
    {
        // A motion node without a record is accepted, with its motion left at the defaults.
        if (address == 0)
            return true;
        Bytes::ByteReader r = At(address, kMotionRecordSize);
        (void)r.skip(8);
        TreeMotion& m = node.motion;
        m.isLooping = r.bes32();
        (void)r.skip(8);
        m.skeletonFilterId = r.bes32();
        m.animatedUVFilterId = r.bes32();
        m.numFrames = r.bes32();
        m.modelIndex = r.bes32();
        if (!r.ok())
            return false;
        // A motion must have at least one frame, so a length of zero or less refuses the whole
        // tree.
        if (m.numFrames < 1)
            return Fail(TreeStatus::BadMotion);
        m.address = address;
        // The resolver's answer is stored as it is; a null one doesn't refuse the tree.
        m.ref = m_Resolve != nullptr ? m_Resolve(m_User, address) : nullptr;
        return true;
    }

    ChrCntl_AnimNode_s* Node(u32 address, s32 parentKind)
    {
        if (!Enter(address))
            return nullptr;
        // The reading is a separate function so that Leave runs whichever way it returns.
        ChrCntl_AnimNode_s* node = ReadNode(address, parentKind);
        Leave();
        return node;
    }

    ChrCntl_AnimNode_s* ReadNode(u32 address, s32 parentKind)
    {
        Bytes::ByteReader r = At(address, kNodeHeaderSize);
        const u8 kindByte = r.u8v();
        const s8 numChildren = static_cast<s8>(r.u8v());
        const s16 lengthSlot = r.bes16();
        const u32 info = r.be32();
        const u32 childInfo = r.be32();
        // The fields above are meaningless if the header went past the bank, so none is used
        // before this test.
        if (!r.ok())
            return nullptr;
        // The count is a signed byte: 0x80 and above come out negative, which leaves 127 as the
        // largest count.
        if (numChildren < 0)
            return Refuse(TreeStatus::BadCount);
        if (!SlotOk(lengthSlot))
            return Refuse(TreeStatus::BadSlot);
        // The whole pointer table is checked before a node is made: three children need 12 bytes
        // right after the header.
        Bytes::ByteReader pointers = At(address + kNodeHeaderSize, 4u * static_cast<u32>(numChildren));
        if (!pointers.ok())
            return nullptr;

        // A deque keeps its elements in place when it grows at the end, so this reference and the
        // child pointers survive the recursion below. A vector would move them.
        ChrCntl_AnimNode_s& node = nodes.emplace_back();
        node.animFnIndex = kindByte;
        node.numFramesInstVarIndex = lengthSlot;
        const s32 kind = node.Kind();
        // Kinds beyond the table carry no info words; their info address is not looked at.
        const s32 words = kind < kNodeKinds ? kInfoWords[kind] : 0;
        if (words > 0)
        {
            if (info == 0)
                return Refuse(TreeStatus::MissingInfo);
            Bytes::ByteReader ir = At(info, 4u * static_cast<u32>(words));
            for (s32 w = 0; w < words; ++w)
                node.info[w] = ir.be32();
            if (!ir.ok())
                return nullptr;
            if (!InfoSlotsOk(kind, node.info))
                return Refuse(TreeStatus::BadSlot);
        }
        if (!ReadChildInfo(node, parentKind, childInfo))
            return nullptr;

        // For these two kinds the first pointer leads to a motion record and not to a child node,
        // so the recursion ends here.
        if (kind == kMotionNode || kind == kPrimaryNode)
            return numChildren == 0 || ReadMotion(node, pointers.be32()) ? &node : nullptr;
        for (s8 c = 0; c < numChildren; ++c)
        {
            const u32 child = pointers.be32();
            // A null child pointer is a damaged record: the counts would no
            // longer match what the node's kind reads.
            if (child == 0)
                return Refuse(TreeStatus::OutsideImage);
            ChrCntl_AnimNode_s* decoded = Node(child, kind);
            if (decoded == nullptr)
                return nullptr;
            // Children are kept in the order of the pointer table.
            node.children.push_back(decoded);
        }
        return &node;
    }

    // Shares the depth, loop and record limits with Node; Leave again runs on each way out of the
    // read.
    ChrCntl_ConditionNode_s* Condition(u32 address)
    {
        if (!Enter(address))
            return nullptr;
        ChrCntl_ConditionNode_s* node = ReadCondition(address);
        Leave();
        return node;
    }

    ChrCntl_ConditionNode_s* ReadCondition(u32 address)
    {
        Bytes::ByteReader r = At(address, kConditionSize);
        ChrCntl_ConditionNode_s& node = conditions.emplace_back();
        node.conditionFnIndex = r.u8v();
        const s8 numChildren = static_cast<s8>(r.u8v());
        node.variableIndex = r.bes16();
        node.constant = r.befloat();
        const u32 children = r.be32();
        if (!r.ok())
            return nullptr;
        if (numChildren < 0)
            return Refuse(TreeStatus::BadCount);
        // A leaf needs no pointer table, so its children address is ignored.
        if (numChildren == 0)
            return &node;
        // Unlike a node's, this table lies at an address of its own instead of following the
        // record.
        Bytes::ByteReader pointers = At(children, 4u * static_cast<u32>(numChildren));
        for (s8 c = 0; c < numChildren && pointers.ok(); ++c)
        {
            const u32 child = pointers.be32();
            ChrCntl_ConditionNode_s* decoded = child != 0 ? Condition(child) : nullptr;
            // Covers a null pointer as well as a child that failed. In the second case the child's
            // own reason is already recorded, and Fail keeps it.
            if (decoded == nullptr)
                return Refuse(TreeStatus::OutsideImage);
            node.child.push_back(decoded);
        }
        return pointers.ok() ? &node : nullptr;
    }

    std::deque<ChrCntl_AnimNode_s> nodes;
    std::deque<ChrCntl_ConditionNode_s> conditions;

private:
    const Bytes::ConsoleImage& m_Bank;
    MotionResolver m_Resolve;
    void* m_User;
    std::vector<u32> m_Path;
    s32 m_Records = 0;
};

} // namespace

namespace
{

// A decoded root and its records kept, or the reason it was refused. The
// records point at one another: the scratch list is handed over whole, so
// they stay where it made them.
template <class T>
T* Keep(T* root, const Decoder& d, std::deque<T>& scratch, std::deque<std::deque<T>>& into,
        TreeStatus& status)
{
    // A refused root reports the decoder's first failure; its partly built records stay in the
    // scratch list and are destroyed with the decoder.
    status = root != nullptr ? TreeStatus::Ok : d.status;
    if (root != nullptr)
        into.push_back(std::move(scratch));
    return root;
}

} // namespace

ChrCntl_AnimNode_s* TreeStore::DecodeTree(const Bytes::ConsoleImage& bank, u32 address, TreeStatus& status,
                                          MotionResolver resolve, void* user)
{
    Decoder d(bank, resolve, user);
    ChrCntl_AnimNode_s* root = d.Node(address, -1);
    // Adds up the decoding work done, so records of a refused tree count too.
    m_NumRecords += static_cast<std::size_t>(d.Entered());
    return Keep(root, d, d.nodes, m_Trees, status);
}

ChrCntl_ConditionNode_s* TreeStore::DecodeCondition(const Bytes::ConsoleImage& bank, u32 address,
                                                    TreeStatus& status)
{
    // Conditions contain no motions, so no resolver is needed.
    Decoder d(bank, nullptr, nullptr);
    ChrCntl_ConditionNode_s* root = d.Condition(address);
    m_NumRecords += static_cast<std::size_t>(d.Entered());
    return Keep(root, d, d.conditions, m_ConditionTrees, status);
}

ChrCntl_StateTransition_s* TreeStore::DecodeRule(const Bytes::ConsoleImage& bank, u32 address,
                                                 TreeStatus& status)
{
    Bytes::ByteReader r = bank.ReaderAt(address, kRuleSize);
    ChrCntl_StateTransition_s rule;
    rule.address = address;
    rule.fromStateId = r.bes32();
    rule.startFrame = r.befloat();
    rule.endFrame = r.befloat();
    rule.onEventIndex = r.bes32();
    const u32 condition = r.be32();
    rule.toStateId = r.bes32();
    rule.toFrame = r.befloat();
    rule.parameters.delay = r.befloat();
    rule.parameters.duration = r.befloat();
    rule.parameters.outType = r.bes32();
    rule.parameters.inType = r.bes32();
    rule.parameters.flags = r.bes32();
    rule.numEvents = r.bes32();
    rule.events = r.be32();
    status = TreeStatus::Ok;
    // The event count can be judged only once the whole record is known to have been read.
    if (!r.ok())
        status = TreeStatus::OutsideImage;
    else if (rule.numEvents < 0)
        status = TreeStatus::BadCount;
    if (status != TreeStatus::Ok)
        return nullptr;
    // A rule with address 0 here keeps a null condition, which RulePasses treats as met. If the
    // condition is refused, the rule is refused with the same status, because without it the rule
    // would pass too easily.
    if (condition != 0)
    {
        rule.condition = DecodeCondition(bank, condition, status);
        if (rule.condition == nullptr)
            return nullptr;
    }
    // The rule itself counts only once accepted; its condition's records were already added by
    // DecodeCondition.
    ++m_NumRecords;
    return &m_Rules.emplace_back(rule);
}

} // namespace Jx::KZV

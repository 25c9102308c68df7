/*
 * Evaluates a condition tree by recursion: the public function picks a handler from a table by the
 * node's kind, and handlers with children call back into it. Leaves take their value from the
 * registered variable callbacks or from the node.
 */
#include "charanim/ConditionTree.h"

#include <functional>
#include <iterator>

#include "charanim/ChrCntl.h"

namespace
{

using ConditionFn = f32 (*)(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view);

// Gives exactly 1.0 for true, the one value that or and xor accept from a child.
f32 Truth(bool value)
{
    return value ? 1.0f : 0.0f;
}

// Stops at the first child that gives 0.0, so later callbacks are not run. No children gives 1.0.
f32 AndFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    for (const ChrCntl_ConditionNode_s* child : node->child)
        if (ChrCntl_ConditionTree_Evaluate(child, view) == 0.0f)
            return 0.0f;
    return 1.0f;
}

// Stops at the first 1.0; a child giving 2.0 does not count. No children gives 0.0.
f32 OrFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    for (const ChrCntl_ConditionNode_s* child : node->child)
        if (ChrCntl_ConditionTree_Evaluate(child, view) == 1.0f)
            return 1.0f;
    return 0.0f;
}

f32 XorFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    s32 trues = 0;
    for (const ChrCntl_ConditionNode_s* child : node->child)
        trues += ChrCntl_ConditionTree_Evaluate(child, view) == 1.0f ? 1 : 0;
    // Tests for an odd count: three true children give 1.0, two give 0.0.
    return Truth(trues % 2 == 1);
}

// A missing child reads as 0.0, so a not node without children gives 1.0.
f32 ChildValue(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view, size_t i)
{
    return i < node->child.size() ? ChrCntl_ConditionTree_Evaluate(node->child[i], view) : 0.0f;
}

f32 NotFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    return Truth(ChildValue(node, view, 0) == 0.0f);
}

// Child 1 is evaluated before child 0.
template <class Compare> f32 Comparison(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    const f32 b = ChildValue(node, view, 1);
    const f32 a = ChildValue(node, view, 0);
    return Truth(Compare{}(a, b));
}

f32 VariableFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    return ChrCntl::EvaluateVariable(view, node->variableIndex);
}

f32 ConstantFn(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s*)
{
    return node->constant;
}

// The position is the kind stored in the node, from 0 for and to 11 for constants, so reordering
// entries changes what existing data means.
constexpr ConditionFn kConditionFnTable[] = {
    AndFn,
    OrFn,
    XorFn,
    NotFn,
    Comparison<std::equal_to<f32>>,
    Comparison<std::not_equal_to<f32>>,
    Comparison<std::greater<f32>>,
    Comparison<std::less<f32>>,
    Comparison<std::greater_equal<f32>>,
    Comparison<std::less_equal<f32>>,
    VariableFn,
    ConstantFn,
};

} // namespace

f32 ChrCntl_ConditionTree_Evaluate(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view)
{
    if (node == nullptr || node->conditionFnIndex >= std::size(kConditionFnTable))
        return 0.0f;
    return kConditionFnTable[node->conditionFnIndex](node, view);
}

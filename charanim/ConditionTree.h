// Conditions of transition rules: small expression trees over game variables
// and constants. Every node gives a float; a rule's condition holds when its
// root gives anything but 0.0. And, not and the rule treat any non-zero value
// as true; or and xor count a child as true only when it gives exactly 1.0.
#pragma once

#include "charanim/src/AnimTreeData.h"
#include "charanim/src/AnimView.h"

// The node's value; 0.0 for an unknown kind (12 or more).
f32 ChrCntl_ConditionTree_Evaluate(const ChrCntl_ConditionNode_s* node, ChrCntl_AnimViewInfo_s* view);

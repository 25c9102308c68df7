// The native libraries built so far: each answers its records in registration
// order, and the registry's table (IntrinsicInfo.cpp) lists them unit by unit
// (the entity action, animation and online natives: Intrinsic/ActionIntrinsics.h).
//
// State-machine natives: the machine of an entity is its first module of kind
// 147 (inactive ones too); a state is named after its state script. A native
// answers 0 without doing anything when an entity id names no entity, the
// entity has no machine or a script id names no loaded script (but
// AddTransitionToExistingHFSM answers 1 when only scripts are missing).
// Spawner natives answer from the entity's first active spawner module (0,
// or 0xFFFFFFFF for the last spawn and 1 for completion, without one).
// Condition natives answer 1 or 0, write nothing and change nothing; their
// module searches count active modules only.
#pragma once

#include <span>

#include "script/IntrinsicInfo.h"

namespace Script
{

// "AddScriptToHFSMGeneric" .. "IsMachineLevelDone" (10).
std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit1();
// "SetGoalEntity", "GetGoalEntity".
std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit6();
// The spawner natives, "GetNumSpawned" .. "GetSpawningComplete" (5).
std::span<IntrinsicInfo* const> SpawnerIntrinsicsUnit7();
// The 31 condition natives, "IsMoving" .. "IsGameInWidescreen".
std::span<IntrinsicInfo* const> ConditionIntrinsicsUnit8();
// "IsStreamLoadFinished", "BeginSimulation", "StopSimulation".
std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit9();

} // namespace Script

// What string and array work costs a running script, and how it runs out of
// memory.
//
// A script pays for its work from the instruction budget of its run
// (KyvActionInterpreter): each instruction costs one unit, and string and
// array operations cost units by the bytes and elements they copy, compare or
// search, so that a frame step's budget bounds the time its scripts take
// whatever they do. A unit stands for about the time of one instruction. When
// the budget is spent the run aborts at its next instruction; a native loop
// that asks (Charge answers false) stops at once. Outside a script run nothing
// is counted and Charge always answers true.
#pragma once

#include "platform/os/OSTypes.h"

namespace KyvScriptBudget
{

// Bytes per unit: copied; compared or searched a block at a time; walked a
// byte or a character at a time (case-blind comparison, hashing, UTF-8
// counting, number parsing).
inline constexpr u32 kCopiedBytesPerUnit = 32;
inline constexpr u32 kScannedBytesPerUnit = 64;
inline constexpr u32 kWalkedBytesPerUnit = 16;

// Charges units to the running script; false once its budget is spent.
bool Charge(u64 units);
// A copy of n bytes (one unit for the call besides the bytes).
inline bool ChargeCopy(u64 n)
{
    return Charge(1 + n / kCopiedBytesPerUnit);
}
inline bool ChargeScan(u64 n)
{
    return n < kScannedBytesPerUnit || Charge(n / kScannedBytesPerUnit);
}
inline bool ChargeWalk(u64 n)
{
    return n < kWalkedBytesPerUnit || Charge(n / kWalkedBytesPerUnit);
}
inline bool ChargeElements(u64 n)
{
    return Charge(n);
}

// Memory for a value's growth ran out: a running script aborts ("out of
// memory"), as when a value cannot be created.
void OutOfMemory();

} // namespace KyvScriptBudget

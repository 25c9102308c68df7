// The character runtime's game-variable table and its animation views, as the
// game's animation modules see them.
//
// A game registers one table of named value callbacks; the runtime asks a
// callback for the value of variable `index` on behalf of one animation view.
// No character runtime runs on this host: the table is only kept, so that
// tests and tools can ask it as the runtime would. The table is not copied: it
// must outlive its registration (a later registration replaces it). Main
// thread only.
#pragma once

#include "platform/os/OSTypes.h"

// One playing animation of a character: its frame, its length in frames and
// the animation module that owns it (null for none).
struct ChrCntl_AnimViewInfo_s
{
    f32 frameNum = 0.0f;
    f32 numFrames = 0.0f;
    void* parentObject = nullptr;
};

using ChrCntl_VariableFn = f32 (*)(ChrCntl_AnimViewInfo_s* view, s32 index);

struct ChrCntl_VariableFnEntry
{
    const char* name;
    ChrCntl_VariableFn evalFn; // null: the variable has no value
};

void ChrCntl_RegisterVariableFnTable(const ChrCntl_VariableFnEntry* entries, s32 count);

namespace ChrCntl
{

// The registered table and its length (null and 0 before any registration).
const ChrCntl_VariableFnEntry* RegisteredTable();
s32 RegisteredCount();
// What the runtime would read: the entry's callback for `index` on `view`;
// 0.0 for an index outside the table or an entry without a callback.
f32 EvaluateVariable(ChrCntl_AnimViewInfo_s* view, s32 index);

} // namespace ChrCntl

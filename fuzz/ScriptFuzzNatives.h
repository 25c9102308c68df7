// Natives the script fuzz targets register: they read, write and read past
// their arguments as the game's natives may.
#pragma once

#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "script/ScriptTypes.h"

namespace ScriptFuzz
{

// Reads two arguments, the second past its first element.
inline s32 Record(Script::RegisterSlot** args)
{
    return args[0]->Get(0) + args[1]->Get(1);
}

// Writes its first arguments and reads past what was pushed.
inline s32 Scribble(Script::RegisterSlot** args)
{
    for (u32 k = 0; k < 8; ++k)
        args[k]->Set(static_cast<u32>(args[k]->Get(0)), static_cast<s32>(k));
    return args[63]->Get(0);
}

inline Script::IntrinsicInfo g_Record{"Record", &Record};
inline Script::IntrinsicInfo g_Scribble{"Scribble", &Scribble};

// Registers the two natives above, and sets the small line budget under which
// the targets run their scripts.
inline void RegisterSharedNatives()
{
    Script::RegisterIntrinsic(g_Record);
    Script::RegisterIntrinsic(g_Scribble);
    Script::ScriptKilnish::SetLineBudget(20000);
}

} // namespace ScriptFuzz

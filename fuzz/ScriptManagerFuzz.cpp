// Compiled-script assets from arbitrary bytes, run by the real script manager:
// up to three assets loaded as the asset handler loads them, stepped, one of
// them unloaded while its scripts may be waiting, lending registers by
// reference or running nested, stepped again, then everything cleared. The
// third asset may instead load after the first steps, while the others' scripts
// wait or hold the ids they resolved. Natives record, write their arguments and
// run scripts by value and by reference.
//
// Input: byte 0 picks the asset to unload (bits 0-1, mod 4; 3 unloads none) and
// whether the third asset loads late (bit 2); bytes 1 and 2 the lengths of the
// first two assets (each mod what is left); the rest is the assets back to back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/ScriptFuzzNatives.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "script/ScriptKilnish.h"
#include "streaming/PlatformResource.h"

namespace
{

using namespace Script;

cTime s_Now;

bool NoStreamsPending()
{
    return false;
}

// Runs the script its first argument names with the next two arguments, by
// value (Run) or lending them by reference (RunByReference).
s32 Run(RegisterSlot** args)
{
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        scripts->ExecuteScript(args[0]->Get(0), s_Now, args + 1, 2, IT_EXEC);
    return 1;
}

s32 RunByReference(RegisterSlot** args)
{
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        scripts->ExecuteScript(args[0]->Get(0), s_Now, args + 1, 2, IT_WAITEXEC);
    return 1;
}

// Runs the script its first argument names from game code, by value.
s32 RunFromGame(RegisterSlot** args)
{
    s32 values[2] = {args[1]->Get(0), args[2]->Get(0)};
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        return scripts->ExecuteScript(args[0]->Get(0), s_Now, values, 2) ? values[0] : 0;
    return 0;
}

s32 Halt(RegisterSlot** args)
{
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        scripts->HaltScriptExecution(args[0]->Get(0));
    return 1;
}

IntrinsicInfo s_Run{"Run", &Run};
IntrinsicInfo s_RunByReference{"RunByReference", &RunByReference};
IntrinsicInfo s_RunFromGame{"RunFromGame", &RunFromGame};
IntrinsicInfo s_Halt{"Halt", &Halt};

void Steps(ManagerScriptKilnish& scripts, u32 first, u32 count)
{
    for (u32 step = first; step < first + count; ++step)
    {
        s_Now = cTime(4u + step * 160u);
        scripts.SimUpdate(s_Now);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = []
    {
        ScriptFuzz::RegisterSharedNatives();
        RegisterIntrinsic(s_Run);
        RegisterIntrinsic(s_RunByReference);
        RegisterIntrinsic(s_RunFromGame);
        RegisterIntrinsic(s_Halt);
        ManagerScriptKilnish::SetStreamsPendingQuery(&NoStreamsPending);
        return true;
    }();
    (void)registered;
    if (size < 3)
        return 0;

    const u32 unload = data[0] & 3u;
    const bool lateThird = (data[0] & 4u) != 0;
    std::vector<std::vector<u8>> assets;
    std::size_t at = 3;
    for (u32 k = 0; k < 3; ++k)
    {
        const std::size_t left = size - at;
        std::size_t length = left;
        if (k < 2)
            length = left == 0 ? 0 : data[1 + k] % (left + 1);
        assets.emplace_back(data + at, data + at + length);
        at += length;
    }

    {
        ManagerScriptKilnish scripts;
        scripts.Init();
        for (std::size_t k = 0; k < assets.size(); ++k)
        {
            if (k < 2 || !lateThird)
                scripts.LoadScripts(assets[k].data(), static_cast<u32>(assets[k].size()));
        }
        scripts.StreamLoaded(PlatformResource::GetCurrentContext());
        Steps(scripts, 0, 4);
        u32 step = 4;
        if (lateThird)
        {
            scripts.LoadScripts(assets[2].data(), static_cast<u32>(assets[2].size()));
            scripts.StreamLoaded(PlatformResource::GetCurrentContext());
            Steps(scripts, step, 4);
            step += 4;
        }
        if (unload < assets.size())
            scripts.UnloadScripts(assets[unload].data(), static_cast<u32>(assets[unload].size()));
        Steps(scripts, step, 40);
        scripts.ClearScripts();
    }
    return 0;
}

// Compiled scripts from arbitrary bytes: loaded back to back as an asset is, then
// each run for a few passes under a small line budget, with natives that record,
// write their arguments and run scripts.
#include <cstddef>
#include <cstdint>

#include "fuzz/ScriptFuzzNatives.h"
#include "script/IScriptServices.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "tools/writers/ScriptTableServices.h"

namespace
{

using namespace Script;

// Entities, blueprints and enumerators answer from their hashes' low bits.
class FuzzWorld final : public ScriptTableServices
{
public:
    u32 FindEntityByHash(u32 hash) override { return (hash & 1) != 0 ? hash >> 1 : kNoEntity; }
    bool BlueprintExists(u32 hash) override { return (hash & 2) != 0; }
    bool GetEnumValue(u32, u32 valueHash, s32& value) override
    {
        value = static_cast<s32>(valueHash & 0xFF);
        return (valueHash & 4) != 0;
    }
};

FuzzWorld* s_World = nullptr;
cTime s_Now;

// Runs the script its first argument names, as natives that run scripts do.
s32 Run(RegisterSlot** args)
{
    if (s_World != nullptr)
        s_World->ExecuteScript(args[0]->Get(0), s_Now, args + 1, 2, IT_EXEC);
    return 1;
}

IntrinsicInfo s_Run{"Run", &Run};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = []
    {
        ScriptFuzz::RegisterSharedNatives();
        RegisterIntrinsic(s_Run);
        return true;
    }();
    (void)registered;

    FuzzWorld world;
    s_World = &world;
    for (s32 consumed : world.LoadScripts(data, size))
    {
        if (consumed < 1)
            __builtin_trap();
    }
    // A few steps of every script, as the manager runs them.
    for (u32 step = 0; step < 3; ++step)
    {
        s_Now = cTime(step * 400u);
        for (std::size_t i = 0; i < world.m_Scripts.size(); ++i)
        {
            ScriptKilnish& script = *world.m_Scripts[i];
            script.UpdateActivated();
            if (script.IsWaiting(s_Now))
                continue;
            if (!script.WasWaiting() && !script.MatchesFrequency(s_Now, step == 0 ? SRS_STARTUP : SRS_NORMAL))
                script.m_AsyncCallInitiated = true;
            script.ResolvePendingLookups();
            script.Execute(s_Now);
        }
    }
    s_World = nullptr;
    return 0;
}

// Compiled scripts from arbitrary bytes: loaded back to back as an asset is, then
// each run for a few passes under a small line budget, with natives that record,
// write their arguments and run scripts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/IScriptServices.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"

namespace
{

using namespace Script;

class FuzzWorld final : public IScriptServices
{
public:
    std::vector<std::unique_ptr<ScriptKilnish>> m_Scripts;
    std::vector<std::string> m_Literals;

    u32 FindEntityByHash(u32 hash) override { return (hash & 1) != 0 ? hash >> 1 : kNoEntity; }
    bool BlueprintExists(u32 hash) override { return (hash & 2) != 0; }
    bool GetEnumValue(u32, u32 valueHash, s32& value) override
    {
        value = static_cast<s32>(valueHash & 0xFF);
        return (valueHash & 4) != 0;
    }
    u32 RegisterStringLiteral(const char* text) override
    {
        for (std::size_t i = 0; i < m_Literals.size(); ++i)
        {
            if (m_Literals[i] == text)
                return static_cast<u32>(i);
        }
        m_Literals.emplace_back(text);
        return static_cast<u32>(m_Literals.size() - 1);
    }
    s32 GetScriptIdByHash(u32 hash) override
    {
        for (std::size_t i = 0; i < m_Scripts.size(); ++i)
        {
            if (m_Scripts[i]->GetNameHash() == hash)
                return static_cast<s32>(i);
        }
        return -1;
    }
    ScriptKilnish* GetScript(s32 id) override
    {
        return id >= 0 && static_cast<std::size_t>(id) < m_Scripts.size()
                   ? m_Scripts[static_cast<std::size_t>(id)].get()
                   : nullptr;
    }
    void ExecuteScript(s32 id, const cTime& now, RegisterSlot** args, s32 count, InstructionType how) override
    {
        ScriptKilnish* script = GetScript(id);
        if (script == nullptr)
            return;
        script->ResolvePendingLookups();
        if (!script->HasPendingLookups())
            script->Execute(now, args, count, how);
    }
};

FuzzWorld* s_World = nullptr;
cTime s_Now;
u32 s_Calls = 0;

s32 Record(RegisterSlot** args)
{
    ++s_Calls;
    return args[0]->Get(0) + args[1]->Get(1);
}

// Writes its first arguments and reads past what was pushed.
s32 Scribble(RegisterSlot** args)
{
    for (u32 k = 0; k < 8; ++k)
        args[k]->Set(static_cast<u32>(args[k]->Get(0)), static_cast<s32>(k));
    return args[63]->Get(0);
}

// Runs the script its first argument names, as natives that run scripts do.
s32 Run(RegisterSlot** args)
{
    if (s_World != nullptr)
        s_World->ExecuteScript(args[0]->Get(0), s_Now, args + 1, 2, IT_EXEC);
    return 1;
}

IntrinsicInfo s_Record{"Record", &Record};
IntrinsicInfo s_Scribble{"Scribble", &Scribble};
IntrinsicInfo s_Run{"Run", &Run};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = []
    {
        RegisterIntrinsic(s_Record);
        RegisterIntrinsic(s_Scribble);
        RegisterIntrinsic(s_Run);
        ScriptKilnish::SetLineBudget(20000);
        return true;
    }();
    (void)registered;

    FuzzWorld world;
    s_World = &world;
    std::size_t at = 0;
    while (at < size)
    {
        auto script = std::make_unique<ScriptKilnish>(world);
        const s32 consumed = script->Load(data + at, static_cast<u32>(size - at));
        if (consumed < 1 || static_cast<std::size_t>(consumed) > size - at)
            __builtin_trap();
        at += static_cast<std::size_t>(consumed);
        world.m_Scripts.push_back(std::move(script));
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

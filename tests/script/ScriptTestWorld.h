// A table-backed world for script tests: entities, blueprints and enumerators
// from tables, string literals, scripts by position, and a recording native.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "script/IScriptServices.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "tools/writers/ScriptAssembler.h"
#include "tools/writers/ScriptTableServices.h"

namespace ScriptTest
{

using namespace Script;

class World : public ScriptTableServices
{
public:
    // Assembles text and loads every script in it, as the manager does with an
    // asset; answers the first script added.
    ScriptKilnish& Load(std::string_view text)
    {
        std::vector<u8> bytes;
        std::string error;
        EXPECT_TRUE(AssembleScript(text, bytes, &error)) << error;
        m_Bytes.push_back(std::make_unique<std::vector<u8>>(std::move(bytes)));
        const std::size_t first = m_Scripts.size();
        LoadBytes(*m_Bytes.back());
        if (m_Scripts.size() == first)
            m_Scripts.push_back(std::make_unique<ScriptKilnish>(*this));
        return *m_Scripts[first];
    }
    std::vector<s32> LoadBytes(const std::vector<u8>& bytes)
    {
        return LoadScripts(bytes.data(), bytes.size());
    }

    // One step of the manager for one script: waits, activation, frequency,
    // look-ups, then a pass.
    static bool Step(ScriptKilnish& script, const cTime& now, ScriptRunState state = SRS_NORMAL)
    {
        script.UpdateActivated();
        if (script.IsWaiting(now))
            return false;
        if (script.WasWaiting())
        {
            script.Execute(now);
            return true;
        }
        if (!script.IsActive() || !script.MatchesFrequency(now, state))
            return false;
        script.ResolvePendingLookups();
        if (script.HasPendingLookups())
            return false;
        script.Execute(now);
        return true;
    }

private:
    std::vector<std::unique_ptr<std::vector<u8>>> m_Bytes;
};

// Element k of the register (type, index) of a script, or a marker when absent.
inline s32 Reg(const ScriptKilnish& script, RegType type, u8 index, u32 k = 0)
{
    for (const RegisterSlot* reg : script.m_Registers)
    {
        if (reg != nullptr && reg->regType == type && reg->regIndex == index)
            return k < reg->count ? reg->values[k] : 0x7EADBEEF;
    }
    return 0x7EADBEEF;
}
inline constexpr s32 kAbsent = 0x7EADBEEF;

inline s32 FloatBitsOf(f32 f)
{
    u32 bits;
    std::memcpy(&bits, &f, 4);
    return static_cast<s32>(bits);
}

// A registry of test natives, emptied around each test.
class NativeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearIntrinsics();
        s_Calls.clear();
    }
    void TearDown() override
    {
        ClearIntrinsics();
        ScriptKilnish::SetLineBudget(0);
    }

    // Records the first three arguments' element 0 and answers 1.
    static s32 Record(RegisterSlot** args)
    {
        s_Calls.push_back({args[0]->Get(0), args[1]->Get(0), args[2]->Get(0)});
        return 1;
    }
    // Answers the sum of its two arguments.
    static s32 Add(RegisterSlot** args)
    {
        return static_cast<s32>(static_cast<u32>(args[0]->Get(0)) + static_cast<u32>(args[1]->Get(0)));
    }

    static inline std::vector<std::vector<s32>> s_Calls;
    IntrinsicInfo m_Record{"Record", &Record};
    IntrinsicInfo m_Add{"Add", &Add};
    World m_World;
};

} // namespace ScriptTest

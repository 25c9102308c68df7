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

namespace ScriptTest
{

using namespace Script;

class World : public IScriptServices
{
public:
    std::map<u32, u32> m_Entities;
    std::vector<u32> m_Blueprints;
    std::map<std::pair<u32, u32>, s32> m_Enums;
    std::vector<std::string> m_Literals;
    std::vector<std::unique_ptr<ScriptKilnish>> m_Scripts;

    u32 FindEntityByHash(u32 hash) override
    {
        const auto it = m_Entities.find(hash);
        return it != m_Entities.end() ? it->second : kNoEntity;
    }
    bool BlueprintExists(u32 hash) override
    {
        for (u32 b : m_Blueprints)
        {
            if (b == hash)
                return true;
        }
        return false;
    }
    bool GetEnumValue(u32 typeHash, u32 valueHash, s32& value) override
    {
        const auto it = m_Enums.find({typeHash, valueHash});
        if (it == m_Enums.end())
            return false;
        value = it->second;
        return true;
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
    // Loads scripts back to back from bytes; answers the bytes each consumed.
    std::vector<s32> LoadBytes(const std::vector<u8>& bytes)
    {
        std::vector<s32> consumed;
        std::size_t at = 0;
        while (at < bytes.size())
        {
            auto script = std::make_unique<ScriptKilnish>(*this);
            const s32 n = script->Load(bytes.data() + at, static_cast<u32>(bytes.size() - at));
            consumed.push_back(n);
            m_Scripts.push_back(std::move(script));
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        return consumed;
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

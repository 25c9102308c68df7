// A table-backed world for compiled scripts outside the game: entities,
// blueprints and enumerators from tables, a string-literal table, and scripts
// numbered by their position, run as the script manager runs a call. Used by
// the tests, the fuzz target and the benchmarks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/IScriptServices.h"
#include "script/ScriptKilnish.h"

namespace Script
{

class ScriptTableServices : public IScriptServices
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

    // Loads scripts back to back from a buffer, as the manager loads an asset;
    // answers the bytes each Load consumed.
    std::vector<s32> LoadScripts(const u8* data, std::size_t size)
    {
        std::vector<s32> consumed;
        std::size_t at = 0;
        while (at < size)
        {
            auto script = std::make_unique<ScriptKilnish>(*this);
            const s32 n = script->Load(data + at, static_cast<u32>(size - at));
            consumed.push_back(n);
            m_Scripts.push_back(std::move(script));
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        return consumed;
    }
};

} // namespace Script

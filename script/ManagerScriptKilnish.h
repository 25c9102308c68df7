// The script manager of the entity scripts: a module that holds the compiled
// scripts, their string space and the script globals.
//
// Created with the game services; Init reserves room for kMaxScripts scripts,
// kStringSpace string literals and kMaxGlobals globals. It is the entity
// framework's script host. Compiled scripts (ScriptKilnish.h) and the native
// registry (IntrinsicInfo.h) exist; the asset handler and the step that loads
// and runs them come with the rest of the manager: until then no script is
// loaded, every look-up finds none and nothing runs; the string-literal table
// is real (one index per distinct text, case-sensitive). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "entities/ScriptHost.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "script/IntrinsicInfo.h"

namespace Script
{

class ManagerScriptKilnish final : public iModule,
                                   public Entities::IScriptHost,
                                   public BasicSingleton<ManagerScriptKilnish>
{
public:
    static constexpr u32 kMaxScripts = 350;
    static constexpr u32 kStringSpace = 450;
    static constexpr u32 kMaxGlobals = 128;

    ManagerScriptKilnish() : BasicSingleton<ManagerScriptKilnish>(this) {}

    const char* GetpModuleName() const override { return "Script::ManagerScriptKilnish"; }
    eCallResult Init() override;

    // The id of the loaded script of that name, or -1.
    [[nodiscard]] s32 GetScriptIdByName(const char* name) const override;
    [[nodiscard]] s32 GetScriptIdByHash(u32 nameHash) const override;
    void CreateAllScriptsForEntity(Entities::Entity& entity) override;
    void DestroyAllScriptsForEntity(Entities::Entity& entity) override;
    void CreateScriptForEntity(Entities::Entity& entity, s32 blueprintTemplateId,
                               s32 kindOfTemplateId) override;
    bool ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count) override;
    // The index of the first equal text, the text appended when absent.
    s32 RegisterStringLiteral(const char* text) override;
    // Null for an index the table does not hold.
    [[nodiscard]] const char* GetStringLiteral(s32 index) const override;
    void BeginSimulation() override {}
    void StopSimulation() override {}

    // The native registry (IntrinsicInfo.h): a native's handle by name (0 when
    // none), and a call through a handle (0 without a call for no native).
    [[nodiscard]] static s32 GetIntrinsicIdByName(const char* name)
    {
        return Script::GetIntrinsicIdByName(name);
    }
    static s32 CallIntrinsic(s32 handle, RegisterSlot** args) { return Script::CallIntrinsic(handle, args); }

    bool IsEnabled() const { return m_bEnabled; }
    u32 GetScriptCapacity() const { return m_ScriptCapacity; }

private:
    bool m_bEnabled = true;
    u32 m_ScriptCapacity = 0;
    u32 m_StringCapacity = 0;
    u32 m_GlobalCapacity = 0;
    std::vector<std::string> m_StringLiteralsVec;
};

} // namespace Script

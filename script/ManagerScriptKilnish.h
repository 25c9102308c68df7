// The script manager of the entity scripts: a module that owns every loaded
// script and runs them once per simulation step, the string literals of all
// scripts, the script globals and the script-id space.
//
// Four populations: global scripts (one instance each), blueprint and kind-of
// templates (never run themselves) and the instances cloned from templates for
// entities. Script ids are places, given from 0 in the order the global
// scripts and instances are added, -1 none: with the globals loaded before any
// instance, 0 .. G-1 name the globals and G .. G+C-1 the instances. A script
// keeps its id while others come and go: globals loaded while instances exist
// take the next ids, and a script that goes (an unloaded global, the instance
// of a deleted entity) leaves its place empty, so an id a module, a state
// machine or another script still holds names nothing (GetScript null, calls
// do nothing) instead of another script; only ClearScripts gives the places
// again. GetScriptCount counts the places, empty ones included. Empty places
// cost nothing: the step, the look-ups and an entity's creation and deletion
// walk the live scripts only (ScriptPlaces.h).
//
// String literals keep their addresses for the manager's whole life: a native
// may hand a literal's text to a message while a handler registers another.
// A destroyed script first hands back the registers it lent to scripts it
// called by reference (their tables point at their own registers again).
//
// It is the entity framework's script host and the scripts' look-up services.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "entities/ScriptHost.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "script/IScriptServices.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "script/ScriptPlaces.h"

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

    struct GlobalVar
    {
        u32 varHashName;
        s32 value;
    };

    ManagerScriptKilnish();
    ~ManagerScriptKilnish() override;
    ManagerScriptKilnish(const ManagerScriptKilnish&) = delete;
    ManagerScriptKilnish& operator=(const ManagerScriptKilnish&) = delete;

    // Module calls.
    const char* GetpModuleName() const override { return "ManagerScriptKilnish"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }
    // Reserves the tables and registers the "KilnishScript" asset handler.
    eCallResult Init() override;
    // The step: pending activations, the loading flag, the run state, then every
    // global script and every instance in id order.
    eCallResult SimUpdate(const cTime& now) override;
    void AttemptScriptExecution(ScriptKilnish& script, const cTime& now, ScriptRunState state);

    // Assets: every script of a whole "KilnishScript" asset, back to back.
    // A script that does not read whole stays loaded and runs as far as it was
    // read; in a named asset (a disc file) it is said in one line naming both.
    void LoadScripts(const u8* pData, u32 size, const char* asset = nullptr);
    // The global scripts and templates of that asset go; instances stay.
    void UnloadScripts(const u8* pData, u32 size);
    // Marks the scripts of a stream buffer loaded; answers 1.
    s32 StreamLoaded(u32 streamBufferId);
    void ClearScripts();

    // Entity instances (the entity framework's script host).
    void CreateAllScriptsForEntity(Entities::Entity& entity) override;
    void DestroyAllScriptsForEntity(Entities::Entity& entity) override;
    void CreateScriptForEntity(Entities::Entity& entity, s32 blueprintTemplateId,
                               s32 kindOfTemplateId) override;

    // Ids and control.
    [[nodiscard]] s32 GetScriptIdByName(const char* name) const override;
    [[nodiscard]] s32 GetScriptIdByHash(u32 nameHash) const override;
    // The id of the entity's instance of the template called name, or -1.
    [[nodiscard]] s32 GetBlueprintScriptIdByName(u32 entityId, const char* name) const;
    [[nodiscard]] ScriptKilnish* GetScript(s32 id) const;
    // The slots a step walks: the live global scripts and instances, and those
    // that went since the last step began.
    [[nodiscard]] u32 GetHeldSlotCount() const
    {
        return static_cast<u32>(m_GlobalScripts.SlotCount() + m_ClonedScripts.SlotCount());
    }
    [[nodiscard]] s32 GetScriptCount() const { return static_cast<s32>(m_NextPlace); }
    void ActivateScript(s32 id);
    void DeactivateScript(s32 id);
    void HaltScriptExecution(s32 id);
    // A call by value from game code; answers whether the script ran.
    bool ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count) override;
    // A call from a script (IT_EXEC, IT_WAITEXEC) with the caller's arguments.
    void ExecuteScript(s32 scriptId, const cTime& now, RegisterSlot** args, s32 count, InstructionType how);
    void BeginSimulation() override { m_SimulationPaused = false; }
    void StopSimulation() override { m_SimulationPaused = true; }
    [[nodiscard]] bool IsSimulationPaused() const { return m_SimulationPaused; }

    // Globals: Add sets every entry of the name or appends one; Set never
    // appends; Get answers the first entry's value, -1 when none.
    void AddGlobalVariable(const char* name, s32 value);
    void SetGlobalVariable(const char* name, s32 value);
    [[nodiscard]] s32 GetGlobalVariable(const char* name) const;

    // The index of the first equal text (exact, case-sensitive), the text
    // appended when absent; -1 for null.
    s32 RegisterStringLiteral(const char* text) override;
    // "" for an index the table does not hold.
    [[nodiscard]] const char* GetStringLiteral(s32 index) const override;
    [[nodiscard]] bool HasStringLiteral(s32 index) const override
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_StringLiteralsVec.size();
    }

    // The native registry (IntrinsicInfo.h): a native's handle by name (0 when
    // none), and a call through a handle (0 without a call for no native).
    [[nodiscard]] static s32 GetIntrinsicIdByName(const char* name)
    {
        return Script::GetIntrinsicIdByName(name);
    }
    static s32 CallIntrinsic(s32 handle, RegisterSlot** args) { return Script::CallIntrinsic(handle, args); }

    // The cut-scene flag the scripts keep through their natives.
    bool m_InIGC = false;

    // The scripts' look-up services (what a compiled script asks of the world).
    [[nodiscard]] IScriptServices& GetServices() { return m_Services; }
    [[nodiscard]] u32 GetScriptCapacity() const { return m_ScriptCapacity; }
    [[nodiscard]] u32 GetBlueprintTemplateCount() const
    {
        return static_cast<u32>(m_BlueprintScripts.size());
    }
    [[nodiscard]] u32 GetKindOfTemplateCount() const { return static_cast<u32>(m_KindOfScripts.size()); }

    // Where the step asks whether streams are pending (tests install their own;
    // null restores the stream manager's answer).
    using StreamsPendingQuery = bool (*)();
    static void SetStreamsPendingQuery(StreamsPendingQuery query);
    // Whether an asynchronous stream load is pending (through that query).
    [[nodiscard]] static bool StreamsPending();

private:
    class Services final : public IScriptServices
    {
    public:
        explicit Services(ManagerScriptKilnish& manager) : m_Manager(manager) {}
        u32 FindEntityByHash(u32 hash) override;
        bool BlueprintExists(u32 hash) override;
        bool GetEnumValue(u32 typeHash, u32 valueHash, s32& value) override;
        u32 RegisterStringLiteral(const char* text) override;
        s32 GetScriptIdByHash(u32 hash) override { return m_Manager.GetScriptIdByHash(hash); }
        ScriptKilnish* GetScript(s32 id) override { return m_Manager.GetScript(id); }
        void ExecuteScript(s32 id, const cTime& now, RegisterSlot** args, s32 count,
                           InstructionType how) override
        {
            m_Manager.ExecuteScript(id, now, args, count, how);
        }

    private:
        ManagerScriptKilnish& m_Manager;
    };

    using ScriptList = std::vector<std::unique_ptr<ScriptKilnish>>;

    // Clones a template for an entity unless the entity has its instance.
    void CloneForEntity(const ScriptKilnish& templateScript, const Entities::Entity& entity);
    // Empties a place: scripts that borrowed the script's registers get theirs back.
    void Destroy(std::unique_ptr<ScriptKilnish>& place);
    // Empties a slot of the places and notes it.
    void Destroy(ScriptPlaces& places, ScriptPlaces::Slot& slot);
    // Drops the emptied slots unless a step is walking them.
    void CompactPlaces();
    // The id of the first instance with the name hash, or -1.
    [[nodiscard]] s32 FindInstance(u32 nameHash) const;

    Services m_Services{*this};
    bool m_StartUp = true;
    bool m_Loading = false;
    bool m_JustLoaded = false;
    bool m_SimulationPaused = false;
    u32 m_ScriptCapacity = 0;
    // Steps walking the places now (a pass in a step may run another step's
    // work, but the slots must not move under a walk).
    u32 m_Walking = 0;
    ScriptPlaces m_GlobalScripts;
    ScriptPlaces m_ClonedScripts;
    // The place (id) the next global script or instance gets.
    u32 m_NextPlace = 0;
    ScriptList m_BlueprintScripts;
    ScriptList m_KindOfScripts;
    std::vector<GlobalVar> m_GlobalVars;
    std::deque<std::string> m_StringLiteralsVec;
};

} // namespace Script

// What the interaction module tests share: an effect blueprint module that
// records each execution, a module that records the messages it is registered
// for, and the payload messages these modules read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entities/Enums/FXParams.h"
#include "entities/Message.h"
#include "entities/ModuleBase.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace InteractionTest
{

using namespace Entities;

struct FXRun
{
    u32 entity;
    u32 seed;
    s32 forcePercent;
    s32 callingSeed;
    s32 priority;
    bool useOverride;
    cVector overridePosition;
    cVector offsetPosition;
};

// An effect: every Execute is recorded with its parameters.
class RecordingFX final : public BlueprintModuleBase
{
public:
    explicit RecordingFX(std::vector<FXRun>& runs) : m_Runs(runs) {}
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override
    {
        const FXParams defaults;
        const FXParams& p = params != nullptr ? *params : defaults;
        m_Runs.push_back({entity.GetId(), seed, p.GetS32Param(FXParamType::FORCE_PERCENT),
                          p.GetS32Param(FXParamType::CALLING_SEED),
                          p.GetS32Param(FXParamType::COLLIDE_FX_PRIORITY), p.useOverridePosition,
                          p.overridePosition, p.offsetPosition});
    }

private:
    std::vector<FXRun>& m_Runs;
};

struct Received
{
    u32 entity;
    s32 id;
    u32 sender;
    const Message* message; // valid only inside the handler
};

// Records the messages of the ids it is given; an optional reaction runs inside
// the handler.
class RecorderModule final : public ModuleBase
{
public:
    RecorderModule(BlueprintModuleBase* blueprint, Entity& entity, std::vector<s32> ids,
                   std::vector<Received>& log, std::function<void(const Message&, Entity&)> react)
        : ModuleBase(blueprint, entity), m_Ids(std::move(ids)), m_Log(log), m_React(std::move(react))
    {
    }
    bool HandleMessage(const Message& message, u32 sender) override
    {
        m_Log.push_back({m_Entity.GetId(), message.GetId(), sender, nullptr});
        if (m_React)
            m_React(message, m_Entity);
        return true;
    }
    void LoadPostProcess() override
    {
        for (s32 id : m_Ids)
            m_Entity.DoRegisterForMessage(id, this);
    }

private:
    std::vector<s32> m_Ids;
    std::vector<Received>& m_Log;
    std::function<void(const Message&, Entity&)> m_React;
};

class RecorderBlueprint final : public BlueprintModuleBase
{
public:
    RecorderBlueprint(std::vector<s32> ids, std::vector<Received>& log,
                      std::vector<KindOf::KindOf> kinds = {},
                      std::function<void(const Message&, Entity&)> react = {})
        : m_Ids(std::move(ids)), m_Log(log), m_React(std::move(react))
    {
        for (KindOf::KindOf kind : kinds)
            SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new RecorderModule(this, entity, m_Ids, m_Log, m_React);
    }

private:
    std::vector<s32> m_Ids;
    std::vector<Received>& m_Log;
    std::function<void(const Message&, Entity&)> m_React;
};

// The ids of the log, in order, for one message id.
inline std::vector<u32> Receivers(const std::vector<Received>& log, s32 id)
{
    std::vector<u32> out;
    for (const Received& r : log)
    {
        if (r.id == id)
            out.push_back(r.entity);
    }
    return out;
}

} // namespace InteractionTest

namespace InteractionTest
{

// A script host over the recording one whose named scripts may act: a hook runs
// when its script is executed (a creation script building a machine, a script
// that sends a message). The test installs it (SetScriptHost).
class HookedScriptHost final : public IScriptHost
{
public:
    using Hook = std::function<void(s32* values, u32 count)>;

    explicit HookedScriptHost(ModuleTest::RecordingScriptHost& inner) : m_Inner(inner) {}
    HookedScriptHost(const HookedScriptHost&) = delete;
    HookedScriptHost& operator=(const HookedScriptHost&) = delete;

    void On(const std::string& name, Hook hook)
    {
        if (m_Inner.GetScriptIdByName(name.c_str()) < 0)
            m_Inner.AddScript(name);
        m_Hooks[name] = std::move(hook);
    }

    void CreateAllScriptsForEntity(Entity& entity) override { m_Inner.CreateAllScriptsForEntity(entity); }
    void DestroyAllScriptsForEntity(Entity& entity) override { m_Inner.DestroyAllScriptsForEntity(entity); }
    void CreateScriptForEntity(Entity& entity, s32 a, s32 b) override
    {
        m_Inner.CreateScriptForEntity(entity, a, b);
    }
    s32 GetScriptIdByName(const char* name) const override { return m_Inner.GetScriptIdByName(name); }
    s32 GetScriptIdByHash(u32 hash) const override { return m_Inner.GetScriptIdByHash(hash); }
    bool ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count) override
    {
        if (!m_Inner.ExecuteScript(scriptId, now, values, count))
            return false;
        auto hook = m_Hooks.find(m_Inner.m_Names[static_cast<size_t>(scriptId)]);
        if (hook != m_Hooks.end())
            hook->second(values, count);
        return true;
    }
    s32 RegisterStringLiteral(const char* text) override { return m_Inner.RegisterStringLiteral(text); }
    const char* GetStringLiteral(s32 id) const override { return m_Inner.GetStringLiteral(id); }
    void BeginSimulation() override { m_Inner.BeginSimulation(); }
    void StopSimulation() override { m_Inner.StopSimulation(); }

private:
    ModuleTest::RecordingScriptHost& m_Inner;
    std::map<std::string, Hook> m_Hooks;
};

} // namespace InteractionTest

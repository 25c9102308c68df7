// The module tests' world: the registered module types, a started entity
// manager, seeded random streams, a recording script host and the stepped
// clock. Step() advances the console's stepped clock and the game and frame
// clocks by one 40-ms simulation step; the clocks start above 0.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "foundation/services/RandomNumberManager.h"
#include "platform/os/OSTime.h"
#include "registration/Registration.h"

namespace ModuleTest
{

using namespace Entities;

// Named scripts; every run is recorded with its time and six values, and a
// script may write answers back into the values.
class RecordingScriptHost final : public IScriptHost
{
public:
    struct Run
    {
        std::string name;
        s32 time; // game clock in milliseconds
        s32 values[6];
    };

    s32 AddScript(const std::string& name)
    {
        m_Names.push_back(name);
        return static_cast<s32>(m_Names.size()) - 1;
    }

    void CreateAllScriptsForEntity(Entity&) override {}
    void DestroyAllScriptsForEntity(Entity&) override {}
    void CreateScriptForEntity(Entity&, s32, s32) override {}
    s32 GetScriptIdByName(const char* name) const override
    {
        ++m_Lookups;
        for (size_t i = 0; i < m_Names.size(); ++i)
        {
            if (m_Names[i] == name)
                return static_cast<s32>(i);
        }
        return -1;
    }
    s32 GetScriptIdByHash(u32 nameHash) const override
    {
        ++m_Lookups;
        for (size_t i = 0; i < m_Names.size(); ++i)
        {
            if (ELFHASH::BuildHash(m_Names[i].c_str()) == nameHash)
                return static_cast<s32>(i);
        }
        return -1;
    }
    bool ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count) override
    {
        if (scriptId < 0 || static_cast<size_t>(scriptId) >= m_Names.size())
            return false;
        Run run{m_Names[static_cast<size_t>(scriptId)], now.m_Ticks / 4, {}};
        for (u32 i = 0; i < count && i < 6; ++i)
            run.values[i] = values[i];
        m_Runs.push_back(run);
        auto answer = m_Answers.find(run.name);
        if (answer != m_Answers.end())
        {
            for (u32 i = 0; i < count && i < answer->second.size(); ++i)
                values[i] = answer->second[i];
        }
        return true;
    }
    s32 RegisterStringLiteral(const char* text) override
    {
        for (size_t i = 0; i < m_Literals.size(); ++i)
        {
            if (m_Literals[i] == text)
                return static_cast<s32>(i);
        }
        m_Literals.emplace_back(text);
        return static_cast<s32>(m_Literals.size()) - 1;
    }
    const char* GetStringLiteral(s32 id) const override
    {
        return id >= 0 && static_cast<size_t>(id) < m_Literals.size()
                   ? m_Literals[static_cast<size_t>(id)].c_str()
                   : "";
    }
    bool HasStringLiteral(s32 id) const override
    {
        return id >= 0 && static_cast<size_t>(id) < m_Literals.size();
    }
    void BeginSimulation() override { ++m_Begins; }
    void StopSimulation() override { ++m_Stops; }

    std::vector<std::string> m_Names;
    std::vector<Run> m_Runs;
    std::map<std::string, std::vector<s32>> m_Answers; // values written back by a script
    std::vector<std::string> m_Literals;
    mutable s32 m_Lookups = 0;
    s32 m_Begins = 0;
    s32 m_Stops = 0;
};

// A message a listener received: the listener's name, the id, the sender and
// the game clock in milliseconds.
struct Heard
{
    std::string who;
    s32 id;
    u32 sender;
    s32 ms;
    bool operator==(const Heard&) const = default;
};

class ListenerModule final : public ModuleBase
{
public:
    ListenerModule(BlueprintModuleBase* blueprint, Entity& entity, const std::vector<s32>& ids,
                   std::vector<Heard>& log)
        : ModuleBase(blueprint, entity), m_Ids(ids), m_Log(log)
    {
    }
    bool HandleMessage(const Message& message, u32 sender) override
    {
        m_Log.push_back({m_Entity.GetName().c_str(), message.GetId(), sender,
                         KESTRA::Clocks::GetActiveGameClock().m_Ticks / 4});
        return false;
    }
    void LoadPostProcess() override
    {
        for (s32 id : m_Ids)
            m_Entity.DoRegisterForMessage(id, this);
    }

private:
    const std::vector<s32>& m_Ids;
    std::vector<Heard>& m_Log;
};

class ListenerBlueprint final : public BlueprintModuleBase
{
public:
    ListenerBlueprint(std::vector<s32> ids, std::vector<Heard>& log) : m_Ids(std::move(ids)), m_Log(log) {}
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ListenerModule(this, entity, m_Ids, m_Log);
    }

private:
    std::vector<s32> m_Ids;
    std::vector<Heard>& m_Log;
};

class World : public ::testing::Test
{
protected:
    static constexpr u32 kStepMs = 40;
    static constexpr u32 kStartMs = 10000;

    void SetUp() override
    {
        Entities::InstallModuleTypes();
        Registration::RegisterAll();
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        OSUseSteppedClock(true);
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime(kStartMs * 4);
        KESTRA::Clocks::m_Clocks[0] = cTime(kStartMs * 4);
        m_Random = std::make_unique<RandomNumberManager>();
        m_Random->SetCriticalSeed(1234);
        m_Random->SetNonCriticalSeed(5678);
        SetScriptHost(&m_Scripts);
        m_Manager = std::make_unique<ManagerEntity>();
        ASSERT_EQ(m_Manager->Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        m_Manager.reset();
        // The camera made current last outlives a world; each test's world
        // starts with none.
        ModuleCamera::sm_ActiveCamera = kNoEntity;
        SetScriptHost(nullptr);
        m_Random.reset();
        ManagerEntity::SetStreamsPendingQuery(nullptr);
        OSUseSteppedClock(false);
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }

    // A blueprint of the given modules (owned by the blueprint); answers its id.
    u32 AddBlueprint(const char* name, std::vector<BlueprintModuleBase*> modules)
    {
        auto blueprint = std::make_unique<Blueprint>(SmallString(std::string(name)));
        for (BlueprintModuleBase* module : modules)
            blueprint->AddBlueprintModule(module);
        const u32 id = blueprint->GetNameHash();
        m_Manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        return id;
    }
    u32 Create(const char* blueprint, const char* name, const cVector& at = cVector(0, 0, 0))
    {
        cMatrix matrix;
        matrix.BuildIdentity();
        matrix.wa = at;
        matrix.wa.w = 1.0f;
        const SmallString entityName{std::string(name)};
        return m_Manager->CreateEntity(blueprint, &matrix, &entityName, true, true, false);
    }
    Entity& EntityOf(u32 id)
    {
        Entity* entity = m_Manager->FindEntity(id);
        EXPECT_NE(entity, nullptr);
        return *entity;
    }
    template <typename T> T* ModuleOf(u32 id, KindOf::KindOf kind)
    {
        return static_cast<T*>(EntityOf(id).FindModuleOfType(kind, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    // One simulation step at the current time, then the clocks move on.
    void Step()
    {
        m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        Advance(kStepMs);
    }
    // Moves the clocks without a step; paused moves only the frame clock.
    void Advance(u32 ms, bool paused = false)
    {
        OSAdvanceClock(OSMillisecondsToTicks(ms));
        if (!paused)
            KESTRA::Clocks::m_GameClock[0] =
                cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + ms * 4);
        KESTRA::Clocks::m_Clocks[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_Clocks[0].m_Ticks) + ms * 4);
    }
    [[nodiscard]] static s32 NowMs() { return KESTRA::Clocks::m_GameClock[0].m_Ticks / 4; }
    // The get or set index of a property name in a module's table, through the registry.
    [[nodiscard]] static s32 Index(const char* table, const char* property)
    {
        return InfoEnums::GetValue(ELFHASH::BuildHash(table), ELFHASH::BuildHash(property));
    }
    [[nodiscard]] static s32 Hash(const char* text) { return static_cast<s32>(ELFHASH::BuildHash(text)); }

    // An entity that records the given message ids into m_Heard.
    u32 Listener(const char* name, std::vector<s32> ids)
    {
        const std::string blueprint = std::string("Listener") + name;
        AddBlueprint(blueprint.c_str(), {new ListenerBlueprint(std::move(ids), m_Heard)});
        return Create(blueprint.c_str(), name);
    }
    // The ids heard, in order, with their times.
    std::vector<std::pair<s32, s32>> HeardIds(const std::string& who = "") const
    {
        std::vector<std::pair<s32, s32>> out;
        for (const Heard& h : m_Heard)
        {
            if (who.empty() || h.who == who)
                out.emplace_back(h.id, h.ms);
        }
        return out;
    }

    std::vector<Heard> m_Heard;
    RecordingScriptHost m_Scripts;
    std::unique_ptr<RandomNumberManager> m_Random;
    std::unique_ptr<ManagerEntity> m_Manager;
};

} // namespace ModuleTest

// The entity tests' world: a started entity manager, blueprints built from
// recording module types, and a log that the modules write to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/Trace.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"

namespace EntityTest
{

using namespace Entities;

// What a recording module does; shared by every module of one blueprint module.
struct ModuleScript
{
    // Starts each line the module logs, as in "M:update"; give the modules of a test different
    // names when Lines() has to tell them apart.
    std::string name = "M";
    std::vector<KindOf::KindOf> kinds;
    UpdateChannelId::UpdateChannelId channel = UpdateChannelId::CHANNEL_NO_UPDATE_NEEDED;
    std::vector<s32> answers;    // Update answers in turn; the last one repeats
    std::vector<s32> messageIds; // registered in LoadPostProcess
    bool handles = true;         // HandleMessage's answer
    bool initialActivated = true;
    s32 seed = 0;
    // Runs inside HandleMessage (after logging); may send, create, flag.
    std::function<void(const Message&, Entity&)> onMessage;
    std::function<void(Entity&)> onUpdate;
};

class World;

// Holds references to a script and a log that it doesn't own: the script belongs to the
// RecordingBlueprintModule that made it, the log to the World. Both must outlive the module.
// Because the script isn't copied, a change to the blueprint module's m_Script also reaches
// modules that already exist.
class RecordingModule final : public ModuleBase
{
public:
    RecordingModule(BlueprintModuleBase* blueprint, Entity& entity, const ModuleScript& script,
                    std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Script(script), m_Log(log)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override
    {
        // The sender is printed as signed, so 0xFFFFFFFF reads as -1: message 7 from that sender
        // to module "M" gives "M:msg7@-1".
        m_Log.push_back(m_Script.name + ":msg" + std::to_string(message.GetId()) + "@" +
                        std::to_string(static_cast<s32>(sender)));
        // Counted and logged before the callback runs, so a message sent from inside onMessage
        // lands in the log after the one that caused it.
        ++m_MessagesHandled;
        if (m_Script.onMessage)
            m_Script.onMessage(message, m_Entity);
        return m_Script.handles;
    }
    s32 Update(const cTime& time) override
    {
        ModuleBase::Update(time);
        m_Log.push_back(m_Script.name + ":update");
        if (m_Script.onUpdate)
            m_Script.onUpdate(m_Entity);
        const size_t n = m_Script.answers.size();
        // An empty script answers -1. The return also keeps n - 1 below from wrapping around at n
        // = 0.
        if (n == 0)
            return -1;
        // With answers {2, 5} the calls give 2, 5, 5, 5: m_Calls goes on counting, but the index
        // is held at n - 1 = 1.
        return m_Script.answers[std::min(m_Calls++, n - 1)];
    }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override
    {
        sleepFrames = -1;
        channel = m_Script.channel;
    }
    void LoadPostProcess() override
    {
        for (s32 id : m_Script.messageIds)
            m_Entity.DoRegisterForMessage(id, this);
    }
    void OnStreamLoadFinished() override { m_Log.push_back(m_Script.name + ":loaded"); }
    void OnAddToWorld() override { m_Log.push_back(m_Script.name + ":added"); }
    void OnRemoveFromWorld(Entity*, bool destroy) override
    {
        m_Log.push_back(m_Script.name + (destroy ? ":destroyed" : ":removed"));
    }
    void Activate(bool deactivateOthers) override
    {
        // Asked before the base call, so the line marks a call on an inactive module. A repeated
        // Activate on an active one logs nothing but is still passed on to the base.
        if (!IsActivated())
            m_Log.push_back(m_Script.name + ":activated");
        ModuleBase::Activate(deactivateOthers);
    }

    u32 m_MessagesHandled = 0;

private:
    const ModuleScript& m_Script;
    std::vector<std::string>& m_Log;
    size_t m_Calls = 0;
};

class RecordingBlueprintModule final : public BlueprintModuleBase
{
public:
    RecordingBlueprintModule(ModuleScript script, std::vector<std::string>& log)
        : m_Script(std::move(script)), m_Log(log)
    {
        // Reads the member, since the parameter has already been moved from.
        for (KindOf::KindOf kind : m_Script.kinds)
            SetKindOf(kind);
        m_InitialActivated = m_Script.initialActivated;
        m_Seed = m_Script.seed;
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        // The new module refers to this object's m_Script, so this blueprint module has to stay
        // alive as long as the modules it makes.
        return new RecordingModule(this, entity, m_Script, m_Log);
    }

    ModuleScript m_Script;

private:
    std::vector<std::string>& m_Log;
};

// A started manager with the message system open, the game clock at 0 and the
// trace caught.
class World : public ::testing::Test
{
protected:
    // The clock and the trace sink are set before the manager exists, so Init runs at time 0 and
    // what it traces on the entities channel ends up in m_Trace. A failed ASSERT here makes gtest
    // skip the test body, but TearDown still runs.
    void SetUp() override
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime(0u);
        Trace::SetChannels(Trace::kEntities);
        Trace::SetSink(&CatchTrace, &m_Trace);
        m_Manager = std::make_unique<ManagerEntity>();
        ASSERT_EQ(m_Manager->Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        // The manager goes first, while the sink and both logs still stand, because modules may
        // write to them on their way out. The sink must then be cleared: it holds a pointer to
        // m_Trace, which dies with this fixture.
        m_Manager.reset();
        ManagerEntity::SetStreamsPendingQuery(nullptr);
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }

    // Static so that it can serve as a plain function pointer; the vector to fill comes in through
    // context, which has to be the address SetUp passed.
    static void CatchTrace(Trace::Channel, const char* text, void* context)
    {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }

    // Registers a blueprint of recording modules; answers its id.
    u32 AddBlueprint(const char* name, std::vector<ModuleScript> modules)
    {
        auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        for (ModuleScript& script : modules)
            blueprint->AddBlueprintModule(new RecordingBlueprintModule(std::move(script), m_Log));
        // Read before the move: afterwards the unique_ptr is null and can't be asked for its hash.
        const u32 id = blueprint->GetNameHash();
        Blueprints().AddBlueprint(std::move(blueprint));
        return id;
    }

    u32 Create(const char* blueprint, const char* name)
    {
        const SmallString entityName(name, SmallString::STRING_STATIC);
        return m_Manager->CreateEntity(blueprint, nullptr, &entityName, true, true, false);
    }

    ManagerBlueprint& Blueprints() { return *m_Manager->GetBlueprintManager(); }
    Entity& EntityOf(u32 id)
    {
        Entity* entity = m_Manager->FindEntity(id);
        EXPECT_NE(entity, nullptr);
        return *entity;
    }
    // Updates at the present time and advances the clock afterwards, at 4 ticks per millisecond.
    // With the default of 40 ms the first Step runs at tick 0, the second at 160, the third at
    // 320; between steps the clock already shows the time of the next update.
    void Step(u32 ms = 40)
    {
        m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        KESTRA::Clocks::m_GameClock[0] =
            cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + ms * 4);
    }
    // The log lines that contain text, in order.
    std::vector<std::string> Lines(const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_Log)
        {
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        }
        return out;
    }

    std::vector<std::string> m_Log;
    std::vector<std::string> m_Trace;
    // Declared after the logs, so that even without TearDown it would be destroyed before the
    // vectors its modules refer to.
    std::unique_ptr<ManagerEntity> m_Manager;
};

// Sets the three fields given here; the others keep the defaults of ModuleScript, and a test
// changes them on the returned value before handing it to AddBlueprint.
inline ModuleScript
Module(std::string name, std::vector<KindOf::KindOf> kinds = {},
       UpdateChannelId::UpdateChannelId channel = UpdateChannelId::CHANNEL_NO_UPDATE_NEEDED)
{
    ModuleScript script;
    script.name = std::move(name);
    script.kinds = std::move(kinds);
    script.channel = channel;
    return script;
}

} // namespace EntityTest

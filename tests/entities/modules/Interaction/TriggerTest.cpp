// Triggers watching moving entities on the stepped clock, and the message
// handler.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/HandleMessage/ModuleHandleMessage.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/Trigger/ModuleTrigger.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;
constexpr s32 kPumped = 40; // a game message id without payload

// The fixture pairs a box trigger with recording walkers. A test fills in a trigger blueprint,
// places walkers and a gate, and calls Step, which is when the trigger compares positions with its
// volume. Messages pumped to a walker land in m_Received, so the tests read results from there.
class TriggerTest : public ModuleTest::World
{
protected:
    // Gives the trigger a cube centred on its entity. Size is the full edge, so the default 2
    // reaches 1 unit each way: a walker at 0.5 is inside and one at 1.5 is not. The watched kind
    // must match the one Walker gives its recorder, or no walker is noticed.
    template <typename T> T* Box(T* blueprint, f32 size = 2.0f)
    {
        blueprint->Type = "Box";
        blueprint->Size = cVector(size, size, size);
        blueprint->m_KindOfTrigger = KindOf::KINDOF_AI_PEDESTRIAN;
        return blueprint;
    }
    u32 Walker(const char* name, const cVector& at)
    {
        // The walkers share one blueprint, so it is registered by the first call and later calls
        // only create another entity from it. The rail locomotor is there for the rail switch
        // test.
        if (m_Manager->GetBlueprintManager()->GetBlueprintByName("Walker") == nullptr)
            AddBlueprint("Walker",
                         {new RecorderBlueprint({kPumped}, m_Received, {KindOf::KINDOF_AI_PEDESTRIAN}),
                          new BlueprintModuleLocomotorRail()});
        return Create("Walker", name, at);
    }
    // Moves the entity at once without advancing the clock, so several calls before a Step leave
    // just the last position for the trigger to test. The w component is forced to 1 because the
    // value is a point.
    void MoveTo(u32 id, const cVector& at)
    {
        cVector position = at;
        position.w = 1.0f;
        EntityOf(id).SetPosition(position, nullptr, false);
    }
    // Collects across steps and across walkers until a test clears it; Receivers then picks out
    // who got a given message id.
    std::vector<Received> m_Received;
};

TEST_F(TriggerTest, StateSevenSendsTwiceOnEntryThenOncePerFrameAndOnExit)
{
    auto* trigger = Box(new BlueprintModuleTriggerMessage());
    trigger->m_MessageToPump = kPumped;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER_TRIGGERING_ONEXIT;
    // The message goes to the entity that set off the trigger, so the list of receivers also tells
    // which walker was noticed.
    trigger->m_SendMethod = TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY;
    AddBlueprint("Gate", {trigger});
    const u32 walker = Walker("W1", cVector(5, 0, 0));
    Create("Gate", "Gate1");
    // The walker comes in, stays a frame, and leaves; a second one enters and
    // leaves between two tests and is never seen.
    const u32 quick = Walker("W2", cVector(-5, 0, 0));
    struct Row
    {
        cVector at;
        size_t messages;
    };
    // With the box reaching 1 unit, the rows read: outside, nothing; at 0.5 the entry message plus
    // the triggering message of the same frame, 2; still inside, 1; at 9 the exit message, 1;
    // still outside, 0. The order matters because each row starts from the inside mark left by the
    // one before.
    const Row rows[] = {{cVector(5, 0, 0), 0},
                        {cVector(0.5f, 0, 0), 2},
                        {cVector(0, 0.5f, 0), 1},
                        {cVector(9, 0, 0), 1},
                        {cVector(9, 0, 0), 0}};
    for (const Row& row : rows)
    {
        MoveTo(walker, row.at);
        // The second walker passes through the centre but is back at -5 before Step, and the
        // trigger samples positions only when it is updated.
        MoveTo(quick, cVector(0, 0, 0));
        MoveTo(quick, cVector(-5, 0, 0));
        m_Received.clear();
        Step();
        // The expected list is the walker's id repeated, so the check covers both the number of
        // messages and that the quick walker got none.
        EXPECT_EQ(Receivers(m_Received, kPumped), std::vector<u32>(row.messages, walker));
    }
}

TEST_F(TriggerTest, FirstTestInsideRangeAndDoubleListing)
{
    auto* trigger = Box(new BlueprintModuleTriggerMessage());
    trigger->m_MessageToPump = kPumped;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER;
    trigger->m_SendMethod = TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY;
    // A range of 4 reaches beyond the box: the walker at 3 is outside the volume but counts as
    // entering, while the one at 5 is out of range. All three stand still, so this also shows that
    // being in range at the first test counts as an entry.
    trigger->m_TriggerRange = 4.0f;
    const u32 inside = Walker("Inside", cVector(0, 0, 0));
    const u32 near = Walker("Near", cVector(3, 0, 0));
    const u32 far = Walker("Far", cVector(5, 0, 0));
    // quirk: the inside walker is listed by its kind and again as an extra entity.
    ASSERT_TRUE(trigger->m_ExtraEntityTriggers.Assign(&inside, 1));
    AddBlueprint("Gate", {trigger});
    Create("Gate", "Gate1");
    Step();
    std::vector<u32> got = Receivers(m_Received, kPumped);
    // Each listing keeps its own state and sends its own entry message, hence 2 for the walker
    // listed twice and 1 for the one found by kind alone.
    EXPECT_EQ(std::count(got.begin(), got.end(), inside), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), near), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), far), 0);
}

TEST_F(TriggerTest, RangeZeroTestsTheVolumeOnly)
{
    // The trigger range is left at its default here, so the walker at 1.5 is judged by the box
    // alone, which ends at 1, and is not reported.
    auto* trigger = Box(new BlueprintModuleTriggerMessage());
    trigger->m_MessageToPump = kPumped;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER;
    trigger->m_SendMethod = TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY;
    const u32 inside = Walker("Inside", cVector(0.5f, 0, 0));
    Walker("Near", cVector(1.5f, 0, 0));
    AddBlueprint("Gate", {trigger});
    Create("Gate", "Gate1");
    Step();
    EXPECT_EQ(Receivers(m_Received, kPumped), std::vector<u32>{inside});
}

// quirk: an entry skipped while out of the world keeps its inside mark, so its
// exit is seen only once it is back.
TEST_F(TriggerTest, ASkippedEntryKeepsItsInsideMark)
{
    auto* trigger = Box(new BlueprintModuleTriggerMessage());
    trigger->m_MessageToPump = kPumped;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONEXIT;
    trigger->m_SendMethod = TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY;
    const u32 walker = Walker("W1", cVector(0, 0, 0));
    AddBlueprint("Gate", {trigger});
    const u32 gate = Create("Gate", "Gate1");
    // The first step sets the inside mark. Nothing is sent yet, since this state reports exits
    // alone.
    Step();
    EntityOf(walker).OnRemoveFromWorld(false);
    // The walker is moved outside the box while it is out of the world, so position alone would
    // already make this an exit. The step that follows must skip the entry instead of reporting
    // it.
    MoveTo(walker, cVector(9, 0, 0));
    Step();
    EXPECT_TRUE(m_Received.empty());
    // The walker is the one watched entity, so entry 0 is its entry. The mark still being set is
    // what lets the later step recognise an exit.
    EXPECT_TRUE(ModuleOf<ModuleTriggerBase>(gate, KindOf::KINDOF_TRIGGER)->GetTriggerList()[0].bInside);
    EntityOf(walker).OnAddToWorld(true);
    Step();
    EXPECT_EQ(Receivers(m_Received, kPumped), std::vector<u32>{walker});
}

// The walker stands in the box and does enter, but the blueprint names no kind to multicast to.
// The entering walker is not used as a fallback receiver.
TEST_F(TriggerTest, MulticastToNoKindSendsNothing)
{
    auto* trigger = Box(new BlueprintModuleTriggerMessage());
    trigger->m_MessageToPump = kPumped;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER;
    trigger->m_SendMethod = TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_MULTICAST;
    AddBlueprint("Gate", {trigger});
    Walker("W1", cVector(0, 0, 0));
    Create("Gate", "Gate1");
    Step();
    EXPECT_TRUE(Receivers(m_Received, kPumped).empty());
}

TEST_F(TriggerTest, ScriptParametersTwoToFiveLastFromRunToRun)
{
    auto* trigger = Box(new BlueprintModuleTriggerScript());
    trigger->m_EnterScript = "Enter";
    trigger->m_InsideScript = "Inside";
    trigger->m_EntityParam1 = 11;
    AddBlueprint("Gate", {trigger});
    m_Scripts.AddScript("Enter");
    m_Scripts.AddScript("Inside");
    // The recording host writes these values back into the parameter array when Enter runs. Slots
    // 2 to 5 become 77, 78, 79 and 80, which the next script run then sees.
    m_Scripts.m_Answers["Enter"] = {0, 0, 77, 78, 79, 80};
    const u32 walker = Walker("W1", cVector(0, 0, 0));
    const u32 gate = Create("Gate", "Gate1");
    Step();
    // Entry and inside scripts both run in the first step, in that order; the checks below depend
    // on it. Slot 0 holds the entering entity, slot 1 the trigger's own entity, and slots 2 to 5
    // the entity parameters, with -1 for one that is not set.
    ASSERT_EQ(m_Scripts.m_Runs.size(), 2u);
    EXPECT_EQ(m_Scripts.m_Runs[0].values[0], static_cast<s32>(walker));
    EXPECT_EQ(m_Scripts.m_Runs[0].values[1], static_cast<s32>(gate));
    EXPECT_EQ(m_Scripts.m_Runs[0].values[2], 11);
    EXPECT_EQ(m_Scripts.m_Runs[0].values[3], -1);
    EXPECT_EQ(m_Scripts.m_Runs[1].name, "Inside");
    // The blueprint's 11 would be here if the parameters were reloaded before each run. Finding 77
    // shows that the module keeps one array and passes on what the last script left in it.
    EXPECT_EQ(m_Scripts.m_Runs[1].values[2], 77);
    EXPECT_EQ(m_Scripts.m_Runs[1].values[5], 80);
}

TEST_F(TriggerTest, CameraTargetOffsetOnlyFromXZeroOn)
{
    std::vector<Received> camera;
    AddBlueprint("Camera", {new RecorderBlueprint({110, 111, 112, 122, 123, 124, 125, 142}, camera)});
    const u32 cam = Create("Camera", "Cam");
    // The two values sit on either side of the condition: -1 suppresses the offset message, while
    // 0 already counts as a real offset. The pan is requested in both passes, so one message is
    // expected either way.
    for (f32 x : {-1.0f, 0.0f})
    {
        camera.clear();
        auto* trigger = Box(new BlueprintModuleTriggerCamera());
        trigger->m_CameraEntity.m_Data[0] = cam;
        trigger->m_TargetOffset.x = x;
        trigger->m_DoPan = true;
        trigger->m_Pan = 90.0f;
        // Each pass needs its own blueprint name; the casts give CamGate-1 and CamGate0.
        const std::string name = "CamGate" + std::to_string(static_cast<s32>(x));
        AddBlueprint(name.c_str(), {trigger});
        const u32 walker = Walker(("W" + name).c_str(), cVector(0, 0, 0));
        const u32 gate = Create(name.c_str(), (name + "_A").c_str());
        Step();
        std::vector<s32> ids;
        for (const Received& r : camera)
            ids.push_back(r.id);
        const std::vector<s32> expected = x < 0 ? std::vector<s32>{142} : std::vector<s32>{123, 142};
        // The vectors are compared whole, so the order is checked too: 123 has to arrive before
        // 142.
        EXPECT_EQ(ids, expected);
        // Both entities are removed so that the old gate cannot react to the next pass's walker
        // and add messages to its list.
        m_Manager->DeleteEntity(gate, false, false);
        m_Manager->DeleteEntity(walker, false, false);
    }
}

TEST_F(TriggerTest, TransitionTimesBecomeMillisecondsWithoutOverflow)
{
    std::vector<u32> msecs;
    std::vector<Received> camera;
    AddBlueprint("Camera",
                 {new RecorderBlueprint({KilnorMessage::MESSAGE_CAMERA_TARGET_OFFSET}, camera, {},
                                        [&msecs](const Message& message, Entity&)
                                        {
                                            // Only messages that carry an offset payload add a
                                            // time. A missing or mistyped payload therefore
                                            // shortens the list and fails the comparison at the
                                            // end.
                                            if (const auto* data = GetPayload<CameraOffsetData>(message))
                                                msecs.push_back(data->msecs);
                                        })});
    const u32 cam = Create("Camera", "Cam");
    s32 n = 0;
    for (f32 seconds : {1.5f, 1.0e12f, -3.0f, std::nanf("")})
    {
        auto* trigger = Box(new BlueprintModuleTriggerCamera());
        trigger->m_CameraEntity.m_Data[0] = cam;
        // An x of at least 0 is needed for the offset message to be sent at all, and that message
        // carries the time under test.
        trigger->m_TargetOffset.x = 0.0f;
        trigger->m_TransitionTime = seconds;
        const std::string name = "Timed" + std::to_string(n++);
        const u32 walker = Walker(("W" + name).c_str(), cVector(0, 0, 0));
        AddBlueprint(name.c_str(), {trigger});
        const u32 gate = Create(name.c_str(), (name + "_A").c_str());
        Step();
        m_Manager->DeleteEntity(gate, false, false);
        m_Manager->DeleteEntity(walker, false, false);
    }
    // Seconds are multiplied by 1000 and limited to what a signed 32-bit value holds: 1.5 gives
    // 1500, 1.0e12 stops at 0x7FFFFFFF, and both -3 and a NaN give 0.
    EXPECT_EQ(msecs, (std::vector<u32>{1500u, 0x7FFFFFFFu, 0u, 0u}));
}

TEST_F(TriggerTest, RailSwitchWithAndWithoutPrecate)
{
    AddBlueprint("Spline", {});
    // The spline entity has no modules; the test needs just an id that the walker's rail can be
    // attached to.
    const u32 spline = Create("Spline", "SplineB");
    for (bool precate : {true, false})
    {
        auto* trigger = Box(new BlueprintModuleTriggerLocomotor());
        trigger->m_AttachedSplineName.m_Data[0] = spline;
        trigger->m_PrecateSpline = precate;
        const std::string name = precate ? "RailGateP" : "RailGate";
        AddBlueprint(name.c_str(), {trigger});
        const u32 walker = Walker(("W" + name).c_str(), cVector(0, 0, 0));
        const u32 gate = Create(name.c_str(), (name + "_A").c_str());
        auto* rail = ModuleOf<ModuleLocomotorRail>(walker, KindOf::KINDOF_LOCOMOTOR_RAIL);
        Step();
        // With precate the rail takes the new spline in the step the walker enters. Without it the
        // switch waits, so the ids must still differ here.
        EXPECT_EQ(rail->GetAttachedSplineEntityID() == spline, precate);
        // Stands in for the walker reaching the end of its rail, which is the moment the delayed
        // switch waits for. After the next step both variants must be on the new spline.
        rail->m_IsAtLastStepOfSpline = true;
        Step();
        EXPECT_EQ(rail->GetAttachedSplineEntityID(), spline);
        EXPECT_TRUE(rail->m_IsAttached);
        m_Manager->DeleteEntity(gate, false, false);
        m_Manager->DeleteEntity(walker, false, false);
    }
}

// Each test makes an entity whose one module runs the script OnIt for a chosen message id and
// sender. Ping sends kPumped to it, and the runs kept by the recording script host show whether it
// was accepted.
class HandleMessageTest : public ModuleTest::World
{
protected:
    u32 Handler(s32 messageId, u32 sender)
    {
        auto* blueprint = new BlueprintModuleHandleMessage();
        blueprint->m_MessageId = messageId;
        blueprint->m_MessageScript = "OnIt";
        blueprint->m_Sender.m_Data[0] = sender;
        // The counter keeps blueprint and entity names unique, so a test can create several
        // handlers side by side.
        const std::string name = "Handler" + std::to_string(++m_Count);
        AddBlueprint(name.c_str(), {blueprint});
        return Create(name.c_str(), (name + "_A").c_str());
    }
    // Delivery happens inside this call: the tests look at the script runs straight afterwards
    // without a Step. The sender id need not belong to an existing entity.
    void Ping(u32 to, u32 from)
    {
        m_Manager->SendMessageToEntity(to, MessageDataDrivenNoData(kPumped), from);
    }
    s32 m_Count = 0;
};

TEST_F(HandleMessageTest, SendersAndTheInvalidId)
{
    m_Scripts.AddScript("OnIt");
    struct Row
    {
        s32 messageId;
        u32 sender;
        size_t runs;
    };
    // The invalid message id never runs the script, even with no sender set. For a valid id both 0
    // and kNoEntity mean any sender, so the ping from 1234 is accepted.
    const Row rows[] = {{KilnorMessage::MESSAGE_INVALID, 0, 0}, {kPumped, 0, 1}, {kPumped, kNoEntity, 1}};
    for (const Row& row : rows)
    {
        m_Scripts.m_Runs.clear();
        const u32 handler = Handler(row.messageId, row.sender);
        Ping(handler, 1234);
        EXPECT_EQ(m_Scripts.m_Runs.size(), row.runs);
    }
}

TEST_F(HandleMessageTest, ASenderThatAppearsLaterAndIsDeleted)
{
    m_Scripts.AddScript("OnIt");
    AddBlueprint("Sender", {});
    // Entity ids are the hash of the entity's name, so the handler can be given its sender before
    // that entity exists. The check on Create below confirms that the two ids agree.
    const u32 senderId = ELFHASH::BuildHash("Sender1");
    const u32 handler = Handler(kPumped, senderId);
    Ping(handler, senderId);
    // A ping that carries the right id is still refused as long as no entity with that id exists.
    EXPECT_TRUE(m_Scripts.m_Runs.empty());
    EXPECT_EQ(Create("Sender", "Sender1"), senderId);
    Ping(handler, senderId);
    Ping(handler, 999);
    // The sender now exists, so its ping runs the script, while the one from 999 is refused by the
    // filter.
    EXPECT_EQ(m_Scripts.m_Runs.size(), 1u);
    // The sender goes; the handler keeps its id and reads no freed entity.
    m_Manager->DeleteEntity(senderId, false, false);
    Step();
    Ping(handler, senderId);
    Ping(handler, 999);
    // Exactly one of the two pings after the deletion adds a run, taking the total from 1 to 2.
    // Had the filter fallen open when the sender went, the count would be 3.
    EXPECT_EQ(m_Scripts.m_Runs.size(), 2u);
}

// quirk: a changed MessageId does not change what the entity routes here.
TEST_F(HandleMessageTest, AChangedMessageIdDoesNotReroute)
{
    m_Scripts.AddScript("OnIt");
    const u32 handler = Handler(kPumped, 0);
    Entity& entity = EntityOf(handler);
    entity.SetKilnishModuleData(Hash("ModuleHandleMessageSet"), Index("ModuleHandleMessageSet", "MessageId"),
                                41, 0, false, false, true);
    s32 value = 0;
    // Reading the value back proves that the write took effect, so the empty run list below cannot
    // be explained by a failed write.
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleHandleMessageGet"),
                                            Index("ModuleHandleMessageGet", "MessageId"), value, 0, false,
                                            false));
    EXPECT_EQ(value, 41);
    // The entity still routes by the id the module had at creation, so message 41 does not reach
    // the module.
    m_Manager->SendMessageToEntity(handler, MessageDataDrivenNoData(41), 1);
    Ping(handler, 1); // still routed here, and no longer the module's id
    EXPECT_TRUE(m_Scripts.m_Runs.empty());
}

TEST_F(HandleMessageTest, TwoMessagesInAFrameRunTwiceWithTheUpdateTime)
{
    m_Scripts.AddScript("OnIt");
    const u32 handler = Handler(kPumped, 0);
    Step();
    // Step moves the clock on after the update, so the time the module saw is one step behind the
    // present one. Scripts run by a message get that stored time, not the current clock.
    const s32 updated = NowMs() - static_cast<s32>(kStepMs);
    Ping(handler, 1);
    Ping(handler, 2);
    // Equal messages in one frame are not merged; each has its own run.
    ASSERT_EQ(m_Scripts.m_Runs.size(), 2u);
    EXPECT_EQ(m_Scripts.m_Runs[0].time, updated);
    EXPECT_EQ(m_Scripts.m_Runs[1].time, updated);
    EXPECT_EQ(m_Scripts.m_Runs[0].values[0], static_cast<s32>(handler));
}

TEST_F(HandleMessageTest, AScriptThatSendsItsOwnMessageStopsAtTheDispatchLimit)
{
    const s32 id = m_Scripts.AddScript("OnIt");
    const u32 handler = Handler(kPumped, 0);
    // The script's run sends the handled message to its own entity again.
    class Sending final : public IScriptHost
    {
    public:
        Sending(ModuleTest::RecordingScriptHost& inner, ManagerEntity& manager)
            : m_Inner(inner), m_Manager(manager)
        {
        }
        void CreateAllScriptsForEntity(Entity&) override {}
        void DestroyAllScriptsForEntity(Entity&) override {}
        void CreateScriptForEntity(Entity&, s32, s32) override {}
        // Lookups go to the recording host, so OnIt resolves to the same script id as before the
        // swap.
        s32 GetScriptIdByName(const char* name) const override { return m_Inner.GetScriptIdByName(name); }
        s32 GetScriptIdByHash(u32 hash) const override { return m_Inner.GetScriptIdByHash(hash); }
        // Slot 0 holds the handling entity's own id, so the send re-enters the handler before this
        // call returns. The run is counted first, so the nested ones are included.
        bool ExecuteScript(s32, const cTime&, s32* values, u32) override
        {
            ++m_Runs;
            m_Manager.SendMessageToEntity(static_cast<u32>(values[0]), MessageDataDrivenNoData(kPumped), 0);
            return true;
        }
        s32 RegisterStringLiteral(const char* text) override { return m_Inner.RegisterStringLiteral(text); }
        const char* GetStringLiteral(s32 id) const override { return m_Inner.GetStringLiteral(id); }
        void BeginSimulation() override {}
        void StopSimulation() override {}
        s32 m_Runs = 0;

    private:
        ModuleTest::RecordingScriptHost& m_Inner;
        ManagerEntity& m_Manager;
    } sending(m_Scripts, *m_Manager);
    (void)id;
    // The handler was created under the recording host; only the dispatch runs under this one. The
    // recording host is put back before the local object goes out of scope.
    SetScriptHost(&sending);
    Ping(handler, 1);
    SetScriptHost(&m_Scripts);
    // More than one run shows that the nested sends really are dispatched, and the upper bound
    // shows that the manager's depth limit ends the recursion.
    EXPECT_GT(sending.m_Runs, 1);
    EXPECT_LE(sending.m_Runs, static_cast<s32>(ManagerEntity::kMaxDispatchDepth));
}

} // namespace

namespace
{

using namespace InteractionTest;

class TriggerRegistryTest : public ModuleTest::World
{
};

// Checks that what blueprint files and scripts reach by hashed name matches the C++ types:
// constructors, field offsets, enumeration values and script indexes.
TEST_F(TriggerRegistryTest, TypesAndEnumerationsAgreeWithTheRegistry)
{
    for (const char* type :
         {"BlueprintModuleTriggerMessage", "BlueprintModuleTriggerScript", "BlueprintModuleTriggerCamera",
          "BlueprintModuleTriggerActivation", "BlueprintModuleTriggerLocomotor"})
    {
        SCOPED_TRACE(type);
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->GetConstructor(), nullptr);
        // Both fields are looked up through each concrete type, so an offset of 0 or more shows
        // that the settings common to triggers are registered for it as well.
        EXPECT_GE(info->GetVarOffset(ELFHASH::BuildHash("TriggerRange")), 0);
        EXPECT_GE(info->GetVarOffset(ELFHASH::BuildHash("Size")), 0);
    }
    const InfoBlueprintModule* base =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleTriggerBase"));
    ASSERT_NE(base, nullptr);
    // The base type is registered but offers no constructor, unlike the concrete types above.
    EXPECT_EQ(base->GetConstructor(), nullptr);
    EXPECT_EQ(InfoEnums::GetValue(ELFHASH::BuildHash("TriggerMessageState"),
                                  ELFHASH::BuildHash("TRIGGERMESSAGEEVENT_STATE_ONENTER_TRIGGERING_ONEXIT")),
              TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER_TRIGGERING_ONEXIT);
    EXPECT_EQ(InfoEnums::GetValue(ELFHASH::BuildHash("TriggerMessageSendMethod"),
                                  ELFHASH::BuildHash("TRIGGERMESSAGEEVENT_SENDMETHOD_BROADCAST")),
              TriggerMessageSendMethod::TRIGGERMESSAGEEVENT_SENDMETHOD_BROADCAST);
    // Script reads by the registered indexes.
    auto* trigger = new BlueprintModuleTriggerMessage();
    trigger->m_MessageToPump = 41;
    trigger->m_TriggerRange = 2.5f;
    AddBlueprint("Gate", {trigger});
    Entity& gate = EntityOf(Create("Gate", "Gate1"));
    s32 value = 0;
    ASSERT_TRUE(gate.GetKilnishModuleData(Hash("ModuleTriggerMessageGet"),
                                          Index("ModuleTriggerMessageGet", "MessageToPump"), value, 0, false,
                                          false));
    EXPECT_EQ(value, 41);
    ASSERT_TRUE(gate.GetKilnishModuleData(
        Hash("ModuleTriggerBaseGet"), Index("ModuleTriggerBaseGet", "TriggerRange"), value, 0, false, false));
    // Script values are 32-bit integers, so a float is handed over as its bit pattern: 2.5f reads
    // as 0x40200000, not as 2.
    EXPECT_EQ(value, std::bit_cast<s32>(2.5f));
}

} // namespace

/*
 * Pins the message ids, kinds and payload access to fixed values, then checks how an entity hands
 * a message to its modules. In the World tests a ModuleScript lists the ids its module registers
 * for, AddBlueprint and Create turn the scripts into an entity, and SendMessageToEntity dispatches
 * to it. Called modules write lines such as "A:msg214@7" to the shared m_Log: module name, message
 * id and the last argument of the send. Creating an entity can write to that log too, so it is
 * cleared before a send whose calls are compared.
 */
#include <algorithm>
#include <limits>
#include <set>

#include "entities/Enums/InfoEnums.h"
#include "foundation/core/ElfHash.h"
#include "registration/Registration.h"
#include "tests/entities/CodeEnumerators.h"
#include "tests/entities/EntityTestSupport.h"

namespace EntityTest
{
namespace
{

using ELFHASH::BuildHash;
namespace M = KilnorMessage;

TEST(Messages, ClassesAnswerTheirIdsAndCarryTheirPayloads)
{
    const MessageGeneric<ScoreData, M::MESSAGE_SCORE_ADD> score(ScoreData{7, sat_Death});
    EXPECT_EQ(score.GetId(), 172);
    // Asserted rather than expected, because the next lines dereference the pointer.
    ASSERT_NE(GetPayload<ScoreData>(score), nullptr);
    EXPECT_EQ(GetPayload<ScoreData>(score)->score, 7);
    EXPECT_EQ(GetPayload<ScoreData>(score)->type, sat_Death);

    const MessageDataDrivenNoData driven(214);
    EXPECT_EQ(driven.GetId(), 214);
    // A message without data answers null for a payload request, so receivers have to test the
    // pointer before they read.
    EXPECT_EQ(GetPayload<VariableData>(driven), nullptr);

    const MessageGenericNoData<M::MESSAGE_IMPROVER_BUYHOUSE> none;
    EXPECT_EQ(none.GetId(), 32);
    EXPECT_EQ(GetPayload<u32>(none), nullptr);

    InputEventData input;
    input.playerIndex = PLAYER_3;
    const MessageDynamic<InputEventData> dynamic(260, input);
    EXPECT_EQ(dynamic.GetId(), 260);
    ASSERT_NE(GetPayload<InputEventData>(dynamic), nullptr);
    EXPECT_EQ(GetPayload<InputEventData>(dynamic)->playerIndex, PLAYER_3);
    EXPECT_EQ(GetPayload<AnalogData>(dynamic), nullptr) << "another type is not read";
    EXPECT_EQ(sizeof(Jx::Input::DeviceInfo), 140u);
}

// The id list: 100 typed ids, 61 sent without data and 105 without a fixed
// class, together exactly 0-265.
TEST(Messages, IdCensus)
{
    const std::set<int> noData = {11,  14,  17,  18,  26,  28,  29,  30,  31,  32,  33,  34,  35,
                                  36,  37,  40,  41,  42,  43,  44,  45,  46,  53,  57,  58,  63,
                                  64,  68,  69,  81,  82,  83,  84,  85,  86,  92,  131, 153, 160,
                                  164, 166, 170, 173, 179, 185, 186, 187, 188, 189, 190, 191, 194,
                                  195, 199, 238, 239, 242, 243, 254, 255, 262};
    const std::set<int> noClass = {0,   1,   4,   10,  20,  21,  22,  27,  38,  48,  49,  59,  70,  72,  73,
                                   74,  75,  76,  77,  78,  79,  80,  87,  88,  89,  94,  95,  104, 106, 107,
                                   108, 126, 127, 128, 129, 130, 134, 136, 137, 138, 143, 146, 147, 161, 162,
                                   163, 167, 169, 174, 175, 177, 178, 180, 181, 182, 183, 192, 193, 196, 197,
                                   198, 200, 201, 203, 204, 205, 206, 210, 211, 212, 213, 215, 216, 217, 218,
                                   219, 220, 221, 222, 223, 224, 226, 227, 229, 230, 231, 234, 235, 244, 245,
                                   246, 247, 248, 249, 250, 251, 252, 253, 256, 257, 258, 259, 260, 261, 265};
    // A set drops duplicates, so an id written twice above shows up here as a smaller size.
    EXPECT_EQ(noData.size(), 61u);
    EXPECT_EQ(noClass.size(), 105u);
    int typed = 0;
    for (int id = 0; id < M::KilnorMessage_TOTAL; ++id)
    {
        EXPECT_FALSE(noData.count(id) && noClass.count(id)) << id;
        // Counts the ids found in neither list: 266 - 61 - 105 = 100. An entry outside 0-265 would
        // exclude nothing and push the result above 100.
        typed += !noData.count(id) && !noClass.count(id);
    }
    EXPECT_EQ(typed, 100);
    EXPECT_EQ(M::KilnorMessage_TOTAL, 266);
    EXPECT_EQ(M::MESSAGE_INVALID, 87);
    EXPECT_EQ(M::MESSAGE_PAUSE_UPDATE, 236);
    EXPECT_EQ(M::MESSAGE_ONLINE_INVITE, 265);
    EXPECT_EQ(std::size(kCodeMessages), 266u);
}

TEST(Messages, KindCensus)
{
    // The values are spread over the enumeration because an entry inserted or removed shifts those
    // behind it: if 86 and 87 hold but 207 fails, the change lies between them.
    EXPECT_EQ(KindOf::KindOf_TOTAL, 233);
    EXPECT_EQ(KindOf::KINDOF_NONE, 86);
    EXPECT_EQ(KindOf::KINDOF_ANY, 87);
    EXPECT_EQ(KindOf::KINDOF_TIMER, 231);
    EXPECT_EQ(KindOf::KINDOF_COUNTER, 232);
    EXPECT_EQ(KindOf::KINDOF_SPAWN_LAYER, 207);
    EXPECT_EQ(KindOf::KINDOF_STREAMENTITY_NOADDTOWORLD, 229);
    EXPECT_EQ(std::size(kCodeKinds), 233u);
}

// Data names kinds and ids through the registered tables: each code value is
// the position of its name there.
TEST(Messages, CodeEnumerationsAgreeWithTheRegisteredTables)
{
    // Has to run before the lookups, which search the registered tables by the hash of the
    // enumeration's name and the hash of the entry's name.
    Registration::RegisterAll();
    for (const CodeEnumerator& kind : kCodeKinds)
        EXPECT_EQ(InfoEnums::GetValue(BuildHash("KindOf"), BuildHash(kind.name)), kind.value) << kind.name;
    for (const CodeEnumerator& id : kCodeMessages)
        EXPECT_EQ(InfoEnums::GetValue(BuildHash("KilnorMessage"), BuildHash(id.name)), id.value) << id.name;
}

using MessageWorld = World;

TEST_F(MessageWorld, RegistrationBitsListsAndOrder)
{
    ModuleScript first = Module("A");
    // The repeated id is kept as two registrations, though the entity's bit set can show it just
    // once.
    first.messageIds = {214, 214};
    ModuleScript second = Module("B");
    second.messageIds = {214, 300}; // 300 sets no bit
    AddBlueprint("Plain", {Module("P")});
    AddBlueprint("Listener", {first, second});

    const u32 plain = Create("Plain", "plain");
    MessageBits defaults;
    // An entity listens to these four ids even when its modules register for nothing, as with
    // "Plain".
    for (int id : {94, 95, 196, 197})
        defaults.set(static_cast<size_t>(id));
    EXPECT_EQ(EntityOf(plain).GetMessageBitSet(), defaults);
    for (int id : {94, 95, 196, 197})
    {
        const auto& list = *m_Manager->GetMessageList(id);
        EXPECT_NE(std::find(list.begin(), list.end(), &EntityOf(plain)), list.end()) << id;
    }

    const u32 listener = Create("Listener", "listener");
    // The four defaults and 214 make five; the repeated 214 adds no bit.
    EXPECT_EQ(EntityOf(listener).GetMessageBitSet().count(), 5u);
    m_Log.clear();
    // A data-driven 214 reaches the modules registered for it, in registration
    // order (a double registration is a double call).
    EXPECT_TRUE(m_Manager->SendMessageToEntity(listener, MessageDataDrivenNoData(214), 7));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"A:msg214@7", "A:msg214@7", "B:msg214@7"}));

    // The address is kept only to search the lists. After the deletion it must not be
    // dereferenced.
    Entity* gone = &EntityOf(listener);
    EXPECT_TRUE(m_Manager->DeleteEntity(listener, false, false));
    // Goes through the full id range, so that the default lists are checked as well as 214: a
    // pointer left in one of them would dangle.
    for (int id = 0; id < KilnorMessage::KilnorMessage_TOTAL; ++id)
    {
        const auto& list = *m_Manager->GetMessageList(id);
        EXPECT_EQ(std::find(list.begin(), list.end(), gone), list.end()) << id;
    }
}

// Registrations in any order, ids no message carries among them: each id
// reaches exactly its modules, in registration order, and the ids between them
// reach none.
TEST_F(MessageWorld, EachIdReachesItsOwnModulesWhateverTheOrderOfRegistration)
{
    ModuleScript a = Module("A");
    // The ids are deliberately unsorted, and -3 lies below the valid range as 300 does above it.
    // Such registrations must not disturb the lookup of the valid ones.
    a.messageIds = {40, 10, -3, 25};
    ModuleScript b = Module("B");
    b.messageIds = {25, 300, 10, 5};
    ModuleScript c = Module("C");
    c.messageIds = {5, -1, 40, 40, 265};
    AddBlueprint("Mixed", {a, b, c});
    const u32 mixed = Create("Mixed", "mixed");

    // The ids with an empty log are mostly neighbours of registered ones, such as 4 and 6 around 5
    // or 26 after 25, where a lookup that is off by one would find a foreign module. For 25, A
    // precedes B although A lists it last: the order of the modules decides, not the place in a
    // module's list.
    const struct
    {
        s32 id;
        std::vector<std::string> log;
    } cases[] = {
        {5, {"B:msg5@1", "C:msg5@1"}},
        {10, {"A:msg10@1", "B:msg10@1"}},
        {25, {"A:msg25@1", "B:msg25@1"}},
        {40, {"A:msg40@1", "C:msg40@1", "C:msg40@1"}},
        {265, {"C:msg265@1"}},
        {0, {}},
        {4, {}},
        {6, {}},
        {26, {}},
        {41, {}},
        {264, {}},
        // The extremes reach no module and none of the entity's own handling
        // (which would log each module's ":loaded").
        {std::numeric_limits<s32>::min(), {}},
        {std::numeric_limits<s32>::max(), {}},
    };
    for (const auto& row : cases)
    {
        m_Log.clear();
        // The send reports true exactly when a module was called, so the expected result follows
        // from the expected log.
        EXPECT_EQ(m_Manager->SendMessageToEntity(mixed, MessageDataDrivenNoData(row.id), 1), !row.log.empty())
            << row.id;
        EXPECT_EQ(m_Log, row.log) << row.id;
    }
}

// A module registering for lower ids while it handles a message moves the
// entries after them: every module of the message is still called once,
// whichever of them registers.
TEST_F(MessageWorld, ARegistrationDuringHandlingCallsNoModuleTwice)
{
    const char* const names[] = {"A", "B", "C"};
    const char* const blueprints[] = {"GrowingA", "GrowingB", "GrowingC"}; // names are kept, not copied
    bool registered[3] = {}; // outlives the loop, as the entities do
    // Each round lets another module register, so the growth happens while the first, the middle
    // or the last receiver of 40 is running.
    for (size_t registrar = 0; registrar < 3; ++registrar)
    {
        SCOPED_TRACE(names[registrar]);
        std::vector<ModuleScript> scripts;
        for (const char* name : names)
            scripts.push_back(Module(name));
        scripts[0].messageIds = {40};
        // The 20 makes the registered ids span 20 to 40 before the send, which is what places 30
        // inside the range and 5 below it.
        scripts[1].messageIds = {20, 40};
        scripts[2].messageIds = {40};
        // The flags are captured by reference because they must persist between calls, the loop
        // index by value because the callback is stored and runs after this statement.
        scripts[registrar].onMessage = [&registered, registrar](const Message& message, Entity& entity)
        {
            // Registers on the first 40 only. Without the guard the second 40 would add 5 and 30
            // again, and those messages would then be logged twice.
            if (registered[registrar] || message.GetId() != 40)
                return;
            registered[registrar] = true;
            ModuleBase* self = entity.GetModuleVectorRef()[registrar];
            entity.DoRegisterForMessage(30, self); // inside the index's range
            entity.DoRegisterForMessage(5, self);  // below it
        };
        AddBlueprint(blueprints[registrar], std::move(scripts));
        const u32 growing = Create(blueprints[registrar], blueprints[registrar]);

        const std::string self = names[registrar];
        // The first 40 triggers the registrations during its own dispatch, and the second runs on
        // the grown table. The other rows show that 5 and 30 reach the registrar alone and that 20
        // still reaches B.
        const struct
        {
            s32 id;
            std::vector<std::string> log;
        } cases[] = {
            {40, {"A:msg40@1", "B:msg40@1", "C:msg40@1"}},
            {40, {"A:msg40@1", "B:msg40@1", "C:msg40@1"}},
            {5, {self + ":msg5@1"}},
            {30, {self + ":msg30@1"}},
            {20, {"B:msg20@1"}},
        };
        for (const auto& row : cases)
        {
            m_Log.clear();
            EXPECT_TRUE(m_Manager->SendMessageToEntity(growing, MessageDataDrivenNoData(row.id), 1))
                << row.id;
            EXPECT_EQ(m_Log, row.log) << row.id;
        }
    }
}

// An entity takes 65,535 registrations and refuses the next: the ones it holds
// keep reaching their module (220 sits at the last position the index can
// name; one more 214 before it would have pushed it past).
TEST_F(MessageWorld, ARegistrationPastTheLastIndexablePositionIsRefused)
{
    // The largest value of an unsigned 16-bit number.
    constexpr size_t kEntries = 65535;
    ModuleScript a = Module("A");
    // One entry more than fits: a single 220 and 65,535 times 214. The 220 stands first so that it
    // is already held when the limit is reached.
    a.messageIds.assign(kEntries + 1, 214);
    a.messageIds.front() = 220;
    AddBlueprint("Crowded", {a});
    const u32 crowded = Create("Crowded", "crowded");

    m_Log.clear();
    EXPECT_TRUE(m_Manager->SendMessageToEntity(crowded, MessageDataDrivenNoData(220), 1));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"A:msg220@1"}));
    m_Log.clear();
    EXPECT_TRUE(m_Manager->SendMessageToEntity(crowded, MessageDataDrivenNoData(214), 1));
    // Of the 65,535 registrations held, one is the 220, which leaves 65,534 calls; the last 214
    // was refused.
    EXPECT_EQ(m_Log.size(), kEntries - 1);
}

// A receiver that reads a VariableData payload meets a data-driven 214 without
// one: it reads nothing and ignores the message.
TEST_F(MessageWorld, AReceiverIgnoresAMessageWithoutItsPayload)
{
    std::vector<std::string> read;
    ModuleScript variable = Module("V");
    variable.messageIds = {M::MESSAGE_VARIABLE_SET};
    variable.onMessage = [&](const Message& message, Entity&)
    {
        if (const VariableData* data = GetPayload<VariableData>(message))
            read.emplace_back(data->varName); // copied: the text lives only for the send
    };
    AddBlueprint("Var", {variable});
    const u32 id = Create("Var", "var");

    // True although nothing was read: the result tells that a module received the message, not
    // that it could use it.
    EXPECT_TRUE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(214), kNoEntity));
    EXPECT_TRUE(read.empty());
    // The failed payload read leaves one trace entry, and the entry names the message id.
    ASSERT_EQ(m_Trace.size(), 1u);
    EXPECT_NE(m_Trace[0].find("214"), std::string::npos);

    {
        // The message carries just a pointer into this string. Both end with the block, so the
        // check after it passes only because the receiver made a copy.
        std::string name = "Lives";
        const MessageGeneric<VariableData, M::MESSAGE_VARIABLE_SET> set(VariableData{name.c_str(), 3});
        EXPECT_TRUE(m_Manager->SendMessageToEntity(id, set, kNoEntity));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"Lives"}));

    // The entity's own ids without their payloads change nothing.
    EXPECT_FALSE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(94), kNoEntity));
    EXPECT_FALSE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(95), kNoEntity));
    EXPECT_FALSE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(178), kNoEntity));
    EXPECT_EQ(EntityOf(id).GetAssociatedPlayer(), PLAYER_NONE);
    EXPECT_TRUE(EntityOf(id).GetModuleVectorRef()[0]->IsActivated());
    // With their payloads the association and the deactivation do take effect, so the unchanged
    // state above is due to the absent data.
    const MessageGeneric<PlayerNum, M::MESSAGE_ENTITY_ASSOCIATE> associate(PLAYER_2);
    m_Manager->SendMessageToEntity(id, associate, kNoEntity);
    EXPECT_EQ(EntityOf(id).GetAssociatedPlayer(), PLAYER_2);
    ChangeActivationData change;
    // V declares no kind of its own and is still reached through KINDOF_ANY.
    change.kindOf.set(KindOf::KINDOF_ANY);
    change.activationType = ModuleActivationType::DEACTIVATE_ALL;
    const MessageGeneric<ChangeActivationData, M::MESSAGE_MODULE_CHANGE_ACTIVATION> deactivate(change);
    m_Manager->SendMessageToEntity(id, deactivate, kNoEntity);
    EXPECT_FALSE(EntityOf(id).GetModuleVectorRef()[0]->IsActivated());
}

} // namespace
} // namespace EntityTest

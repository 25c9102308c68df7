// Entity life cycles from arbitrary bytes: four blueprints of modules whose
// kinds, update channels and registered messages come from the input; then a
// sequence of steps, renders, creations, deletions (flagged, immediate and by
// clearing the spawned entities), messages (to one entity, broadcast and
// multicast), loading notices, activation changes and walks of the shared
// iterator. Every module, when it handles a message, updates, enters or
// leaves the world or hears that loading ended, takes its next action from
// the input too (create, flag, send, broadcast, multicast, take or drop a
// reference, walk the iterator, change its entity's activation or
// container), so deliveries nest and entities come and go in the middle of
// every walk. Nothing may crash or read freed memory; a few steps after the
// input ends no flagged entity is left, and once every entity is gone no
// blueprint holds a reference.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/EntityRef.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "streaming/PlatformResource.h"

namespace
{

using namespace Entities;

constexpr u32 kBlueprints = 4;
constexpr u32 kNames = 8;
// Actions the modules may take in one input, so a cycle of sends ends.
constexpr u32 kActionBudget = 4000;

const KindOf::KindOf kKinds[] = {KindOf::KINDOF_TIMER,    KindOf::KINDOF_TRIGGER,     KindOf::KINDOF_COUNTER,
                                 KindOf::KINDOF_VARIABLE, KindOf::KINDOF_SPAWN_LAYER, KindOf::KINDOF_BODY};
const s32 kMessages[] = {3, KilnorMessage::MESSAGE_ENTITY_BIRTH, KilnorMessage::MESSAGE_ENTITY_DEATH,
                         KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED, 200};

struct Tape
{
    FuzzInput* input = nullptr;
    u32 budget = 0;
    bool Take()
    {
        if (input == nullptr || !input->More() || budget == 0)
        {
            return false;
        }
        --budget;
        return true;
    }
};
Tape s_Tape;
bool s_StreamsPending = false;

ManagerEntity* Manager()
{
    return ManagerEntity::GetSingleton();
}

const char* NameOf(u32 n)
{
    static const char* const kText[kNames] = {"e0", "e1", "e2", "e3", "E0", "e5", "e6", "e7"};
    return kText[n % kNames]; // "E0" names the same entity as "e0"
}

u32 IdOf(u32 n)
{
    return ELFHASH::BuildHash(NameOf(n));
}

const char* BlueprintName(u32 b)
{
    static const char* const kText[kBlueprints] = {"B0", "B1", "B2", "B3"};
    return kText[b % kBlueprints];
}

KindOfBits KindsOf(u8 byte)
{
    KindOfBits bits;
    for (u32 k = 0; k < std::size(kKinds); ++k)
    {
        if ((byte >> k) & 1u)
            bits.set(kKinds[k]);
    }
    if ((byte & 0xC0) == 0xC0)
        bits.set(KindOf::KINDOF_ANY);
    return bits;
}

void Create(u8 a, u8 b)
{
    const SmallString name(NameOf(a), SmallString::STRING_DYNAMIC);
    const bool named = (b & 0x80) == 0;
    if ((b & 0x40) != 0)
    {
        PlatformResource::SetCurrentContext(b & 3u);
        (void)Manager()->CreateEntityFromStream(BlueprintName(b), nullptr, &name);
    }
    else
    {
        (void)Manager()->CreateEntity(BlueprintName(b), nullptr, named ? &name : nullptr, (b & 0x20) != 0,
                                      true, (b & 0x10) != 0);
    }
}

void Send(u8 a, u8 b, u32 sender)
{
    const MessageDataDrivenNoData message(kMessages[b % std::size(kMessages)]);
    switch (a % 3)
    {
    case 0:
        (void)Manager()->SendMessageToEntity(IdOf(b >> 3), message, sender);
        break;
    case 1:
        (void)Manager()->BroadcastMessage(message, sender);
        break;
    default:
        (void)Manager()->MulticastMessage(KindsOf(b), message, sender);
        break;
    }
}

void Walk(u8 steps)
{
    ManagerEntity::iterator& it = Manager()->GetGlobalIterator();
    if ((steps & 0x80) != 0)
        it.Restart(KindsOf(steps), static_cast<KindOfBitMatch>(steps % 3));
    // As the scripts' natives walk it: by id (the entity at the position may
    // have gone since the last step).
    for (u32 i = 0; i < (steps & 7u) && !it.end(); ++i)
    {
        ++it;
        FUZZ_CHECK(it.end() || it.GetEntity()->GetId() == it.GetId()); // just stepped to: it lives
    }
}

class FuzzModule final : public ModuleBase
{
public:
    FuzzModule(BlueprintModuleBase* blueprint, Entity& entity, UpdateChannelId::UpdateChannelId channel,
               std::vector<s32> messages)
        : ModuleBase(blueprint, entity), m_Channel(channel), m_Messages(std::move(messages))
    {
    }

    bool HandleMessage(const Message&, u32) override
    {
        Act();
        return true;
    }
    s32 Update(const cTime& time) override
    {
        ModuleBase::Update(time);
        const s32 answers[] = {0, 0, 1, 2, -1};
        return answers[Act() % std::size(answers)];
    }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override
    {
        sleepFrames = 0;
        channel = m_Channel;
    }
    void LoadPostProcess() override
    {
        for (s32 id : m_Messages)
            m_Entity.DoRegisterForMessage(id, this);
    }
    void OnStreamLoadFinished() override { (void)Act(); }
    void OnAddToWorld() override { (void)Act(); }
    // Also while its entity is being deleted or cleared away.
    void OnRemoveFromWorld(Entity*, bool) override { (void)Act(); }

private:
    // One action from the input; answers its first byte.
    u8 Act()
    {
        if (!s_Tape.Take())
            return 0;
        FuzzInput& in = *s_Tape.input;
        const u8 op = in.Byte();
        const u8 a = in.Byte();
        const u8 b = in.Byte();
        switch (op % 10)
        {
        case 0:
            Create(a, b);
            break;
        case 1:
            (void)Manager()->FlagEntityForDelete(IdOf(a), b);
            break;
        case 2:
            Send(a, b, m_Entity.GetId());
            break;
        case 3:
            m_Ref.Register(IdOf(a));
            (void)m_Ref.GetEntity();
            break;
        case 4:
            m_ModuleRef.Init(IdOf(a), kKinds[b % std::size(kKinds)],
                             static_cast<ModuleSearchType::ModuleSearchType>(b % 8), 0);
            (void)m_ModuleRef.GetModule();
            break;
        case 5:
            Walk(a);
            break;
        case 6:
        {
            ChangeActivationData data;
            data.kindOf = KindsOf(a);
            data.activationType = b % 10;
            data.seed = (b & 0x80) != 0 ? 0 : kAnySeed;
            (void)Manager()->SendMessageToEntity(
                (a & 1) != 0 ? m_Entity.GetId() : IdOf(b),
                MessageGeneric<ChangeActivationData, KilnorMessage::MESSAGE_MODULE_CHANGE_ACTIVATION>(data),
                m_Entity.GetId());
            break;
        }
        case 7:
            m_Entity.SetIsContained((a & 1) != 0 ? CONTAINED_BY_ENTITY : NOT_CONTAINED, IdOf(b));
            break;
        case 8:
            if (Entity* other = m_Ref.GetEntity())
                (void)other->GetDependencyLevel();
            if (ModuleBase* module = m_ModuleRef.GetModule())
                (void)module->IsActivated();
            break;
        default:
            m_Ref.UnRegister();
            m_ModuleRef.Deinit();
            break;
        }
        return op;
    }

    UpdateChannelId::UpdateChannelId m_Channel;
    std::vector<s32> m_Messages;
    EntityRef m_Ref;
    ModuleRef<ModuleBase*> m_ModuleRef;
};

class FuzzBlueprintModule final : public BlueprintModuleBase
{
public:
    FuzzBlueprintModule(u8 kinds, u8 channel, u8 messages, bool active)
        : m_Channel(static_cast<UpdateChannelId::UpdateChannelId>(channel % 18))
    {
        const KindOfBits bits = KindsOf(kinds);
        for (size_t k = 0; k < bits.size(); ++k)
        {
            if (bits.test(k))
                SetKindOf(static_cast<KindOf::KindOf>(k));
        }
        for (u32 m = 0; m < std::size(kMessages); ++m)
        {
            if ((messages >> m) & 1u)
                m_Messages.push_back(kMessages[m]);
        }
        m_InitialActivated = active;
        m_Seed = messages >> 7;
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new FuzzModule(this, entity, m_Channel, m_Messages);
    }

private:
    UpdateChannelId::UpdateChannelId m_Channel;
    std::vector<s32> m_Messages;
};

void Step(u32 ms)
{
    KESTRA::Clocks::m_GameClock[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + ms * 4);
    (void)Manager()->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Open = []
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        return true;
    }();
    (void)s_Open;
    FuzzInput in(data, size);
    KESTRA::Clocks::m_GameClock[0] = cTime(0u);
    s_StreamsPending = false;
    ManagerEntity::SetStreamsPendingQuery([] { return s_StreamsPending; });
    auto manager = std::make_unique<ManagerEntity>();
    (void)manager->Init();
    for (u32 b = 0; b < kBlueprints; ++b)
    {
        auto blueprint =
            std::make_unique<Blueprint>(SmallString(BlueprintName(b), SmallString::STRING_STATIC));
        const u32 modules = 1 + in.Byte() % 3;
        for (u32 m = 0; m < modules; ++m)
        {
            const u8 kinds = in.Byte();
            const u8 channel = in.Byte();
            const u8 messages = in.Byte();
            blueprint->AddBlueprintModule(
                new FuzzBlueprintModule(kinds, channel, messages, (channel & 0x80) == 0));
        }
        (void)manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    }
    s_Tape = Tape{&in, kActionBudget};
    // The manager only keeps the view for its modules; these never read it.
    int viewStandIn = 0;
    sRenderView& view = *reinterpret_cast<sRenderView*>(&viewStandIn);
    while (in.More())
    {
        const u8 op = in.Byte();
        const u8 a = in.Byte();
        const u8 b = in.Byte();
        switch (op % 11)
        {
        case 0:
        case 1:
            Create(a, b);
            break;
        case 2:
            (void)manager->FlagEntityForDelete(IdOf(a), b);
            break;
        case 3:
            (void)manager->DeploskEntity(IdOf(a));
            break;
        case 4:
            manager->ClearSpawnedEntities();
            break;
        case 5:
            Send(a, b, kNoEntity);
            break;
        case 6:
            Step(a);
            break;
        case 7:
            (void)manager->Render(view, KESTRA::Clocks::m_GameClock[0]);
            break;
        case 8:
            Walk(a);
            break;
        case 9:
            if ((a & 1) != 0)
                s_StreamsPending = !s_StreamsPending;
            manager->StreamLoaded(b & 3u);
            break;
        default:
            if ((a & 1) != 0)
                manager->StopSimulation();
            else
                manager->BeginSimulation();
            break;
        }
    }
    s_Tape = Tape{};
    s_StreamsPending = false;
    for (u32 i = 0; i < 4; ++i)
        Step(300);
    // Every delay was under 300 ms: whatever was flagged has gone.
    for (ManagerEntity::iterator it; !it.end(); ++it)
    {
        FUZZ_CHECK(!it.GetEntity()->IsFlagged());
    }
    manager->ClearAllEntities();
    for (u32 b = 0; b < kBlueprints; ++b)
    {
        // a reference an entity took and never gave back
        FUZZ_CHECK(manager->GetBlueprintManager()->GetReferenceCount(BlueprintName(b)) == 0);
    }
    manager.reset();
    return 0;
}

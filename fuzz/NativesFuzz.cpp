// The entity action, animation, online and game natives with arbitrary
// argument words, as a compiled script may push them in the front end (no game
// in play): each call picks a native of the
// registry's table and fills its argument registers from the input (entity
// ids of the few entities alive or any word, one- or two-element registers,
// floats of any bits, string-literal indices in and out of the table, the
// input, remap and cursor modules' table hashes beside any index). Nothing
// may crash, read outside a register or convert out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "entities/Blueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "fuzz/NativeUnits.h"
#include "game/natives/GameNatives.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/game/InputModules.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"

namespace
{

using namespace Script;
using namespace Entities;

constexpr s32 kModules = 5;

// The modules of an entity share the messages from 100 on: each takes every
// fifth, so that every such message reaches one module of every entity (and an
// entity is made in a few hundred registrations).
class PlainModule final : public ModuleBase
{
public:
    PlainModule(BlueprintModuleBase* blueprint, Entity& entity, s32 share)
        : ModuleBase(blueprint, entity), m_Share(share)
    {
    }
    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override
    {
        for (s32 id = 100 + m_Share; id < KilnorMessage::KilnorMessage_TOTAL; id += kModules)
            m_Entity.DoRegisterForMessage(id, this);
    }

private:
    s32 m_Share;
};

class PlainBlueprintModule final : public BlueprintModuleBase
{
public:
    PlainBlueprintModule(KindOf::KindOf kind, s32 share) : m_Share(share)
    {
        SetKindOf(kind);
        m_Seed = static_cast<s32>(kind) & 3;
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new PlainModule(this, entity, m_Share); }

private:
    s32 m_Share;
};

constexpr u32 kEntities = 4;

// The script tables of the input modules: scripts name them by these hashes.
constexpr u32 kInputTables[] = {0x00C08104u, 0x00C09504u, 0x08346484u, 0x08347084u, 0x0548CB24u, 0x0548DF24u};

// The entity input layer the input modules register with and remap.
class FuzzEntityInput final : public ManagerEntityInput
{
};

struct World
{
    std::unique_ptr<ManagerEntity> entities;
    std::unique_ptr<ManagerScriptKilnish> scripts;
    std::unique_ptr<FuzzEntityInput> input;
    // The launcher and the memory-card glue the set-up natives fill.
    std::unique_ptr<ManagerTenuraGameLauncher> launcher = std::make_unique<ManagerTenuraGameLauncher>();
    std::unique_ptr<ManagerTenuraVrelMemCard> memCard = std::make_unique<ManagerTenuraVrelMemCard>();
    u32 ids[kEntities] = {};
    std::span<IntrinsicInfo* const> natives[6];
    u32 count = 0;
};

World& TheWorld()
{
    static World* s_World = []
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        auto* w = new World;
        w->entities = std::make_unique<ManagerEntity>();
        w->entities->Init();
        w->scripts = std::make_unique<ManagerScriptKilnish>();
        w->scripts->Init();
        SetScriptHost(w->scripts.get());
        auto blueprint = std::make_unique<Blueprint>(SmallString("Thing", SmallString::STRING_STATIC));
        const KindOf::KindOf kinds[kModules] = {KindOf::KINDOF_LOCOMOTOR, KindOf::KINDOF_ANIMATE,
                                                KindOf::KINDOF_CONTAIN, KindOf::KINDOF_VRANER,
                                                KindOf::KINDOF_TIMEALARM};
        for (s32 share = 0; share < kModules; ++share)
            blueprint->AddBlueprintModule(new PlainBlueprintModule(kinds[share], share));
        w->input = std::make_unique<FuzzEntityInput>();
        blueprint->AddBlueprintModule(BlueprintModuleInput::Construct());
        blueprint->AddBlueprintModule(BlueprintModuleInputRemap::Construct());
        blueprint->AddBlueprintModule(BlueprintModuleGUICursor::Construct());
        w->entities->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        w->natives[0] = ActionIntrinsicsUnit5();
        w->natives[1] = AnimationIntrinsicsUnit7();
        w->natives[2] = OnlineIntrinsicsUnit8();
        w->natives[3] = GameNativesUnit6();
        w->natives[4] = GameNativesUnit7();
        w->natives[5] = GameNativesUnit9();
        for (const auto& unit : w->natives)
            w->count += static_cast<u32>(unit.size());
        w->scripts->RegisterStringLiteral("Thing");
        w->scripts->RegisterStringLiteral("Head");
        return w;
    }();
    return *s_World;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = TheWorld();
    for (u32 k = 0; k < kEntities; ++k)
    {
        if (w.entities->FindEntity(w.ids[k]) == nullptr)
        {
            const SmallString name(k == 0   ? "A"
                                   : k == 1 ? "B"
                                   : k == 2 ? "C"
                                            : "D",
                                   SmallString::STRING_STATIC);
            w.ids[k] = w.entities->CreateEntity("Thing", nullptr, &name, false, true, true);
        }
    }
    RegisterSlot slots[16];
    RegisterSlot* args[16];
    std::size_t at = 0;
    auto take = [&](std::size_t n) -> u32
    {
        u32 v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = (v << 8) | (at < size ? data[at++] : 0u);
        return v;
    };
    for (u32 call = 0; call < 32 && at < size; ++call)
    {
        IntrinsicInfo* native = NativeAt(w.natives, take(2) % w.count);
        // The one native that leaves the program (for the console's menu).
        if (native->m_Ptr == &ReturnToConsoleMenu)
            continue;
        for (u32 k = 0; k < 16; ++k)
        {
            const u32 shape = take(1);
            slots[k].Allocate((shape & 0x80) != 0 ? 2 : 1);
            u32 word = take(4);
            switch (shape & 3)
            {
            case 0: // an entity alive
                word = w.ids[word % kEntities];
                break;
            case 1: // a small number: kinds, slots, literal indices, counts
                word &= 0xFF;
                break;
            default:
                break;
            }
            slots[k].Set(0, static_cast<s32>(word));
            u32 second = take(4);
            if ((shape & 0x40) != 0) // a module table: the word above is its index
                second = kInputTables[second % std::size(kInputTables)];
            slots[k].Set(1, static_cast<s32>(second));
            args[k] = &slots[k];
        }
        (void)native->m_Ptr(args);
    }
    // Every input starts from the same few entities.
    w.entities->ClearAllEntities();
    return 0;
}

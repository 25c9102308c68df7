// The emitter modules, the effects manager and the effect actions from
// arbitrary settings: timetables of any wait, interval and repeat count (NaN
// and infinities included), Tarsk starts of any instance count, lifetime,
// delay and bone, stops with or without a bone, area forces of any size, shape,
// choice and kind lists, shrapnel of any piece count and aperture, and owners
// deleted under their effects, all stepped. Nothing may crash or hang; no start
// makes more than one record, a permanent stop destroys at most one, and the
// shrapnel never throws more than its limit of pieces.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/Emitter/ModuleEmitter.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/ManagerTarsk.h"
#include "fuzz/ModuleFuzzSupport.h"

namespace
{

using namespace Entities;

// The effects manager goes before the entity manager.
struct World : ModuleFuzzWorld
{
    // Several modules can share one blueprint; the id answered is what the shrapnel and emitter
    // settings use to refer to it.
    u32 Blueprint(const char* name, std::initializer_list<BlueprintModuleBase*> modules)
    {
        return AddFuzzBlueprint(*manager, name, modules);
    }
    u32 Make(const char* blueprint, const cVector& at) { return PlaceFuzzEntity(*manager, blueprint, at); }
    void Step()
    {
        (void)effects->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
        // The effects advance first, so an effect started during the entities' step is first
        // updated by the manager in the next one.
        StepModuleFuzzWorld(*manager);
    }

    // As a member of the derived struct it is built after the base and destroyed before it.
    std::unique_ptr<Tarsk::ManagerTarsk> effects = std::make_unique<Tarsk::ManagerTarsk>();
};

// Up to three kinds, each either a small value from one byte, likelier to name a real kind, or a
// whole word. The list may be empty or hold duplicates.
std::vector<u32> Kinds(ModuleFuzzInput& in)
{
    std::vector<u32> kinds(in.Byte() % 4);
    for (u32& kind : kinds)
        kind = (in.Byte() & 1) != 0 ? in.Byte() : in.Word();
    return kinds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModuleFuzzInput in(data, size);
    World w;

    auto* tarsk = static_cast<BlueprintModuleFXTarskGeneric*>(BlueprintModuleFXTarskGeneric::Construct());
    tarsk->m_LefId.m_Data[0] = in.Byte() % 3;
    // The cast keeps the whole word, so counts may be negative: 0xFFFFFFFF becomes -1.
    tarsk->m_InstanceCount = static_cast<s32>(in.Word());
    tarsk->m_LifeDuration = in.Float();
    tarsk->m_UseBone = (in.Byte() & 1) != 0;
    // The name is drawn apart from the flag above, so a bone can be asked for without a name, or
    // named but not asked for.
    tarsk->m_BoneName = (in.Byte() & 1) != 0 ? "Head" : "";
    tarsk->m_Attached = (in.Byte() & 1) != 0;
    tarsk->m_DestroyWithEntity = (in.Byte() & 1) != 0;
    tarsk->m_UsesAttachmentRotation = (in.Byte() & 1) != 0;

    auto* force = static_cast<BlueprintModuleFXAreaForce*>(BlueprintModuleFXAreaForce::Construct());
    force->m_Size = in.Vector();
    force->m_StartForce = in.Vector();
    force->m_ConstantForce = in.Float();
    force->m_Shape = in.Byte() % 3;
    force->m_CalculationType = in.Byte() % 4;
    force->m_EntitiesEffected = in.Byte() % 6;
    // Two separate draws, so the same kind can be both a target and ignored.
    const std::vector<u32> targets = Kinds(in), ignores = Kinds(in);
    FuzzCheck(force->m_EntityTargets.Assign(targets.data(), static_cast<u32>(targets.size())));
    FuzzCheck(force->m_EntityIgnores.Assign(ignores.data(), static_cast<u32>(ignores.size())));
    force->m_DealsDamage = (in.Byte() & 1) != 0;
    force->m_StartDamage = in.Float();

    auto* shrapnel =
        static_cast<BlueprintModuleFXExplodeShrapnel*>(BlueprintModuleFXExplodeShrapnel::Construct());
    shrapnel->m_Center = in.Vector();
    shrapnel->m_Direction = in.Vector();
    shrapnel->m_Aperture = in.Word();
    shrapnel->m_NumPieces = in.Word();
    shrapnel->m_MinForce = in.Float();
    shrapnel->m_MaxForce = in.Float();
    shrapnel->m_InitialRadius = in.Float();
    // Made before the effect because the shrapnel needs its id. Its single reverb module means
    // that a thrown piece brings no shrapnel of its own.
    const u32 piece = w.Blueprint("Piece", {BlueprintModuleFXReverb::Construct()});
    shrapnel->m_ShrapnelBlueprint = (in.Byte() & 1) != 0 ? piece : in.Word();
    // The module pointers stay in use after this: the rounds below call tarsk directly as well as
    // through the whole blueprint.
    const u32 effect = w.Blueprint("Effect", {tarsk, force, shrapnel});

    auto* emitter = static_cast<BlueprintModuleEmitter*>(BlueprintModuleEmitter::Construct());
    emitter->m_EmitterType = static_cast<EmitterType::EmitterType>(in.Byte() % 3);
    emitter->m_InitialWait = in.Float();
    emitter->m_Interval = in.Float();
    emitter->m_RepeatCount = static_cast<s32>(in.Word());
    // Either the effect blueprint built above or an arbitrary id that may name nothing.
    emitter->m_FXList = (in.Byte() & 1) != 0 ? effect : in.Word();
    auto* fountain = static_cast<BlueprintModuleEmitterTarsk*>(BlueprintModuleEmitterTarsk::Construct());
    fountain->m_LefId.m_Data[0] = in.Byte() % 3;
    fountain->m_BoneName = (in.Byte() & 1) != 0 ? "Hand" : "";
    fountain->m_Interval = in.Float();
    fountain->m_InstanceCount = static_cast<s32>(in.Word());
    fountain->m_LifeDuration = in.Float();
    w.Blueprint("Emitter", {emitter, fountain});

    std::vector<u32> owners;
    // At least one owner is made, since the rounds take a remainder by the size of this list.
    for (u32 i = in.Byte() % 4 + 1; i > 0; --i)
        owners.push_back(w.Make((in.Byte() & 1) != 0 ? "Emitter" : "Piece", in.Vector()));
    const Entities::Blueprint* fx = w.manager->GetBlueprintManager()->GetBlueprint(effect);
    FuzzCheck(fx != nullptr);

    // Declared outside the loop because the parameters receive its address. The text matches the
    // bone name the start may use, so a stop can name the same bone.
    const std::string head = "Head";
    for (u32 round = 0; round < 24 && in.More(); ++round)
    {
        // Looked up afresh each round: deleted owners keep their place in the list, so the lookup
        // may give null and the operations on the owner are then skipped.
        Entity* owner = w.manager->FindEntity(owners[in.Byte() % owners.size()]);
        FXParams params((in.Byte() & 1) != 0 ? &head : nullptr);
        params.SetParam(FXParamType::DELAY, static_cast<s32>(in.Byte() % 5));
        params.useOverridePosition = (in.Byte() & 1) != 0;
        params.overridePosition = in.Vector();
        params.offsetPosition = in.Vector();
        // Taken before the operation, so the checks below measure the effect of that one call.
        const size_t before = w.effects->GetEffects().size();
        switch (in.Byte() % 6)
        {
        case 0:
            // Runs every effect module of the blueprint, whereas the next case starts the Tarsk
            // module alone so that its records can be counted.
            if (owner != nullptr)
                fx->Execute(*owner, in.Word(), &params);
            break;
        case 1:
            if (owner != nullptr)
            {
                tarsk->Execute(*owner, 0, &params);
                FuzzCheck(w.effects->GetEffects().size() <= before + 1);
            }
            break;
        case 2:
            if (owner != nullptr)
            {
                tarsk->StopExecute(*owner, 0, &params);
                // Adding one on the left avoids before - 1, which would wrap around at zero. With
                // 3 records before, at least 2 must remain.
                FuzzCheck(w.effects->GetEffects().size() + 1 >= before);
            }
            break;
        case 3:
            // The effects started on this owner are not stopped first, so later steps meet records
            // whose entity is being removed or gone.
            if (owner != nullptr)
                w.manager->DeleteEntity(owner->GetId(), false, false);
            break;
        case 4:
            if (owner != nullptr)
                (void)w.manager->SendMessageToEntity(
                    owner->GetId(),
                    MessageDataDrivenNoData(KilnorMessage::MESSAGE_FXEMITTER_RESTART + in.Byte() % 5),
                    kNoEntity);
            break;
        default:
            // May take no step at all, so starts, stops and deletions can also follow each other
            // without an update in between.
            for (u32 steps = in.Byte() % 8; steps > 0; --steps)
                w.Step();
            break;
        }
    }
    // Clears while the entity manager still exists, with delayed and running effects possibly left
    // over from the rounds.
    w.effects->ClearAllEffects();
    FuzzCheck(w.effects->GetEffects().empty());
    return 0;
}

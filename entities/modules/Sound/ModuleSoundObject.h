// The sound-object module (kind KINDOF_SOUNDOBJECT): its entity's sound game
// object, registered under the entity's id with the sound glue while the entity
// is in the world and placed at the entity whenever it plays.
//
// It plays sound events at the entity by id or by name and sets switches on
// the entity's object; the answers are the glue's (0, false without one). The
// movement modules' full sound object (emitters, attached sounds) is not built:
// this module carries only what the game's audio layer and the natives call.
// Its blueprint takes the four settings blueprint files give it (the start
// and end sounds, their delay and the update interval); the module does not
// act on them yet. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/SoundObjectView.h"
#include "entities/modules/ModuleDeclare.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

class BlueprintModuleSoundObject final : public BlueprintModuleBase
{
public:
    BlueprintModuleSoundObject() { SetKindOf(KindOf::KINDOF_SOUNDOBJECT); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_UpdateFrequency = -1;
    std::string m_InitSoundEventName;
    std::string m_DeInitSoundEventName;
    u32 m_MaxDelayUntilSoundTrigger = 5;
};

class ModuleSoundObject final : public ModuleBase, public ISoundObjectView
{
public:
    ModuleSoundObject(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}
    // The object goes with the module, also when the entity is deleted out of
    // the world after a play registered it again.
    ~ModuleSoundObject() override;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;

    u32 PlaySoundEvent(u32 eventId) override;
    u32 PlaySoundEvent(const char* name) override;
    bool TriggerSwitch(const char* group, const char* state) override;

private:
    // Places the entity's object at the entity (registering it first if needed).
    void Place();
    void Unregister();
    bool m_bRegistered = false;
};

// The sound object's module type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> SoundObjectModuleTypes();

} // namespace Entities

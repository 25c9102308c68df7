// The sound-object module (kind KINDOF_SOUNDOBJECT): its entity's sound game
// object, registered under the entity's id with the sound glue while the entity
// is in the world and placed at the entity whenever it plays.
//
// It plays sound events at the entity by id or by name and sets switches on
// the entity's object; the answers are the glue's (0, false without one). The
// movement modules' full sound object (emitters, attached sounds) is not built:
// this module carries only what the game's audio layer and the natives call.
// Main thread only.
#pragma once

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/SoundObjectView.h"
#include "entities/modules/ModuleDeclare.h"

namespace Entities
{

class BlueprintModuleSoundObject final : public BlueprintModuleBase
{
public:
    BlueprintModuleSoundObject() { SetKindOf(KindOf::KINDOF_SOUNDOBJECT); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleSoundObject final : public ModuleBase, public ISoundObjectView
{
public:
    ModuleSoundObject(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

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
    bool m_bRegistered = false;
};

} // namespace Entities

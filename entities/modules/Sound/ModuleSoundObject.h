// The sound-object module (kind KINDOF_SOUNDOBJECT): its entity as a sound
// source, a game object of the sound glue under the entity's id and name.
//
// Added to the world, the entity's object is registered afresh (its sounds
// stopped first) and the start sound (InitSoundEventName) is due after a random
// 0 to MaxDelayUntilSoundTrigger activated updates: 0 plays it at once, k > 0
// counts k updates down and plays in the next. Each activated update places the
// object at the entity (its position, its facing); the update answers
// UpdateFrequency to the entity manager (-1 sleeps). Leaving the world posts the
// end sound (DeInitSoundEventName), stops the entity's sounds and unregisters
// the object; so does the destructor. Other code plays events and sets switches
// on the entity through it; the answers are the glue's (0 or false without one).
// A play places the object at the entity first, registering it again when it
// was played out of the world. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/SoundObjectView.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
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
    ModuleSoundObject(BlueprintModuleSoundObject* blueprint, Entity& entity);
    ~ModuleSoundObject() override;

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    u32 PlaySoundEvent(u32 eventId) override;
    u32 PlaySoundEvent(const char* name) override;
    bool TriggerSwitch(const char* group, const char* state) override;
    // Places the object at the entity moved by offset, when the module updates
    // (UpdateFrequency > 0) or the offset is longer than 0.1; else nothing.
    void UpdateObjectPositionIfNeeded(const cVector& offset) const;

    [[nodiscard]] s32 GetFramesUntilSoundTrigger() const { return m_FramesUntilSoundTrigger; }

    s32 m_FramesUntilSoundTrigger = -1; // updates before the start sound; -1 none due
    s32 m_UpdateFrequency;
    std::string m_InitSoundEventName;
    std::string m_DeInitSoundEventName;
    u32 m_MaxDelayUntilSoundTrigger;

private:
    // Places the object at the entity (registering it first if needed).
    void Place();
    void PlayStartSound();
    // Stops the entity's sounds and unregisters its object.
    void Unregister();
    bool m_bRegistered = false;
};

// The sound object's module type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> SoundObjectModuleTypes();

} // namespace Entities

// The dice's presence in the entity world. The dice module (kind dice) sits on
// the entity named "Dice": it notes when that entity has been caught by its
// container and where (the translation of its world matrix in the last frame
// it was contained; once set, the flag never clears), and hides the first four
// of the board's dice when a script asks for it ("ModuleDiceSet" 0 with any
// non-zero value; the request clears on the next active update). The die
// locomotor (kind die locomotor) is a generic locomotor that adds no motion of
// its own: a die's path is set from outside. Main thread only.
#pragma once

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"

namespace Entities
{

class BlueprintModuleDice final : public BlueprintModuleBase
{
public:
    BlueprintModuleDice() { SetKindOf(KindOf::KINDOF_DICE); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_HideDice = false;
};

class ModuleDice final : public ModuleBase
{
public:
    ModuleDice(BlueprintModuleDice* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity), m_HideDice(blueprint->m_HideDice)
    {
    }

    // The first active dice module of the entity named "Dice", or null.
    [[nodiscard]] static ModuleDice* GetP();
    [[nodiscard]] bool GetHasBeenContained() const { return mHasBeenContained; }

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    cVector mThrowStartPosition{0.0f, 0.0f, 0.0f, 0.0f};
    // quirk: set once the entity has been contained; never cleared here.
    bool mHasBeenContained = false;
    bool m_HideDice;
};

// A die's locomotor: the generic locomotor's attributes and behaviour, no
// motion of its own. Its script keys ("ModuleLocomotorDieGet"/"Set") are its
// own and answer false for every index.
class BlueprintModuleLocomotorDie final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorDie() { SetKindOf(KindOf::KINDOF_LOCOMOTORDIE); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleLocomotorDie final : public ModuleLocomotorGeneric
{
public:
    ModuleLocomotorDie(BlueprintModuleLocomotorDie* blueprint, Entity& entity)
        : ModuleLocomotorGeneric(blueprint, entity)
    {
    }

    bool HandleMessage(const Message& message, u32 senderId) override
    {
        static_cast<void>(ModuleLocomotorGeneric::HandleMessage(message, senderId));
        return true;
    }
    void DoUpdateLocomotor(const cTime&) override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

} // namespace Entities

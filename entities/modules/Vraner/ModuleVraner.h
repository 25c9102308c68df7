// The animated-material module (kind KINDOF_VRANER): drives an animated
// material of its entity's model by writing a 32-bit state value and a colour
// tint (with a use-tint switch) into render-data variables on the model's
// render node, where the material's bind group reads them.
//
// The node is the one the entity's mesh render module writes:
// "<blueprint>//<entity object>//<seed or 0>//<model id>"; the variables are
// VarName (type "U32"), VarName + "RGBATint" and VarName + "UseRGBATint". A
// state-change message naming VarName sets the value; a tint message naming
// it, or a seeded tint message with the module's Seed, sets the tint and
// switches it on. The module is never updated; the entity's 3-D render module
// of the same seed activates and deactivates it, and an inactive module
// swallows every message. An empty name writes no value. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/RegistrationTables.h"
#include "script/Intrinsic/ActionModuleViews.h"

class cPruvoWriter;

namespace Entities
{

class BlueprintModuleVraner final : public BlueprintModuleBase
{
public:
    BlueprintModuleVraner() { SetKindOf(KindOf::KINDOF_VRANER); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_ModelId;
    std::string m_VarName{"None"};
    s32 m_Value = 0;
    bool m_BindToModelUsingSeed = true;
    u32 m_RGBATint = 0xFFFFFFFFu;
    bool m_UseRGBATint = false;
};

class ModuleVraner : public ModuleBase, public Script::IVranerView
{
public:
    ModuleVraner(BlueprintModuleBase* blueprint, Entity& entity);
    // Destroys the writers at the current game time.
    ~ModuleVraner() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    // The Get table of its blueprint values; nothing is settable.
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32& kilnishParam) override;

    // The script natives reach the module through its view: the blueprint's
    // variable name and seed, and the state value.
    [[nodiscard]] const char* GetVarName() const override { return Data().m_VarName.c_str(); }
    [[nodiscard]] s32 GetSeed() const override { return m_pBlueprint->m_Seed; }
    void SetVranerValue(u32 value) override;
    [[nodiscard]] u32 GetVranerValue() const override { return m_Value; }
    virtual void SetVranerRGBATint(u32 rgba, bool use);
    [[nodiscard]] virtual u32 GetVranerRGBATint() const { return m_RGBATint; }
    // New writers for the name under the model's node (an empty name: no
    // value writer), each written with the current setting.
    virtual void SetVranerVarName(const std::string& name);

    // The render node the writers stand on.
    [[nodiscard]] std::string BuildNodeName() const;
    [[nodiscard]] bool GetUseRGBATint() const { return m_UseRGBATint != 0; }

private:
    [[nodiscard]] const BlueprintModuleVraner& Data() const
    {
        return *static_cast<const BlueprintModuleVraner*>(m_pBlueprint);
    }

    u32 m_Value = 0;
    u32 m_RGBATint = 0;
    u32 m_UseRGBATint = 0;
    cPruvoWriter* m_pWriter = nullptr;
    cPruvoWriter* m_pWriterRGBA = nullptr;
    cPruvoWriter* m_pWriterUseRGBA = nullptr;
};

// The animated-material module's type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> VranerModuleTypes();

} // namespace Entities

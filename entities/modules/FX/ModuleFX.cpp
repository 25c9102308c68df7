#include "entities/modules/FX/ModuleFX.h"

#include "entities/Entity.h"
#include "entities/modules/ManagerTarsk.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

#define KILNOR_ACTION_FACTORY(BlueprintClass)                                                                \
    BlueprintModuleBase* BlueprintClass::Construct()                                                         \
    {                                                                                                        \
        return ConstructBlueprintModule<BlueprintClass>("Generated" #BlueprintClass);                        \
    }

namespace
{

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsFXTarskGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXTarskGeneric),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "LefId", m_LefId, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "InstanceCount", m_InstanceCount, "S32"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "LifeDuration", m_LifeDuration, "FP32"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "UseBone", m_UseBone, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "BoneName", m_BoneName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "Attached", m_Attached, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "DestroyWithEntity", m_DestroyWithEntity, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "UsesAttachmentRotation", m_UsesAttachmentRotation, "bool"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoFXTarskGeneric;

const Registration::ModuleTypeRow kEffectActionTypes[] = {
    KILNOR_TYPE_ROW(3, 3, BlueprintModuleFXTarskGeneric, s_InfoFXTarskGeneric, s_VarsFXTarskGeneric),
};

// A request without parameters reads as the default set.
const FXParams& Or(const FXParams* params)
{
    static const FXParams kDefault;
    return params != nullptr ? *params : kDefault;
}

} // namespace

std::span<const Registration::ModuleTypeRow> EffectActionModuleTypes()
{
    return kEffectActionTypes;
}

KILNOR_ACTION_FACTORY(BlueprintModuleFXTarskGeneric)

void BlueprintModuleFXTarskGeneric::Execute(Entity& entity, u32 seed, const FXParams* params) const
{
    Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton();
    if (!m_InitialActivated || effects == nullptr)
        return;
    const FXParams& p = Or(params);
    effects->StartEffect(m_LefId, *this, entity, static_cast<s32>(seed), p.pBoneName,
                         p.useOverridePosition ? &p.overridePosition : nullptr,
                         static_cast<u32>(p.GetS32Param(FXParamType::DELAY)),
                         static_cast<u32>(p.GetS32Param(FXParamType::TINT_COLOR)), p.offsetPosition);
}

void BlueprintModuleFXTarskGeneric::StopExecute(Entity& entity, u32, const FXParams* params) const
{
    Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton();
    if (effects == nullptr)
        return;
    if (params != nullptr && params->pBoneName != nullptr && !params->pBoneName->empty())
        effects->StopEffect(m_LefId, entity, *this, *params->pBoneName);
    else
        effects->StopEffect(m_LefId, *this, entity, Tarsk::ManagerTarsk::NOT_A_BONE_NAME);
}

} // namespace Entities

/*
 * Gives screen 21 its module and hands ticks and script reads and writes on to shared code, adding
 * no state or behaviour of its own.
 */
#include "ui/ModuleMenuProfile.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleMenuProfile, ModuleMenuProfile)

ModuleMenuProfile::ModuleMenuProfile(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuProfile* ModuleMenuProfile::GetModule()
{
    // Null when the UI manager holds no module for this screen or one of another class, so callers
    // test the result.
    return dynamic_cast<ModuleMenuProfile*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

bool ModuleMenuProfile::HandleMessage(const Message&, u32)
{
    // The base class's handler is not called here, although Update does call the base's.
    return true;
}

s32 ModuleMenuProfile::Update(const cTime& time)
{
    return ModuleKyvScreenBase::Update(time);
}

bool ModuleMenuProfile::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuProfileGet", typeHash,
                                                                 attribute, out);
}

bool ModuleMenuProfile::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuProfileSet", typeHash,
                                                                 attribute, value);
}

} // namespace Entities

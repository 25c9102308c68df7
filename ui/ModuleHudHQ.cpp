/*
 * Passes the player count, names and net worths to a movie screen by function name, and opens and
 * closes that screen. The player setters store nothing and don't check whether the screen is open;
 * m_IsActive is touched only by OpenScreen and CloseScreen.
 */
#include "ui/ModuleHudHQ.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/MoneyText.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

using Mirel::UI::UIScreenManager;

KILNOR_MODULE_FACTORY(BlueprintModuleHudHQ, ModuleHudHQ)

ModuleHudHQ::ModuleHudHQ(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleHudHQ* ModuleHudHQ::GetModule()
{
    // Null when the screen has no module or one of another type, so callers must check.
    return dynamic_cast<ModuleHudHQ*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

bool ModuleHudHQ::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    // This screen adds no attributes of its own; the helper gets the hash name and the base class
    // to answer from.
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleHudHQGet", typeHash, attribute,
                                                                 out);
}

bool ModuleHudHQ::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleHudHQSet", typeHash, attribute,
                                                                 value);
}

void ModuleHudHQ::SetNumberPlayers(s32 count) const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetNumPlayers", "%d", static_cast<int>(count));
}

void ModuleHudHQ::SetPlayerInfo(s32 player, const char* nameId, s64 netWorth) const
{
    // The name goes as a narrow text (%s) and the money as a wide one (%L); the formatted
    // temporary lives until the call returns.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetPlayerNet", "%d%s%L", static_cast<int>(player), nameId, FormatMoney(netWorth).text);
}

void ModuleHudHQ::UpdatePlayerNetWorth(s32 player, s64 netWorth) const
{
    // Sends the amount alone, without the name that SetPlayerInfo sends.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdatePlayerNet", "%d%L",
                                                   static_cast<int>(player), FormatMoney(netWorth).text);
}

void ModuleHudHQ::OpenScreen()
{
    m_IsActive = true;
    CallKyvFunctionNoArg("OpenScreen");
}

bool ModuleHudHQ::CloseScreen()
{
    // A close without an open screen makes no movie call and returns false, so of two closes in a
    // row only the first returns true.
    if (!m_IsActive)
        return false;
    m_IsActive = false;
    CallKyvFunctionNoArg("CloseScreen");
    return true;
}

} // namespace Entities

namespace Mirel::UI
{

void UIHudHQ::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<Entities::ModuleHudHQ::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIHudHQ::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIHudHQ>();
}

} // namespace Mirel::UI

#include "ui/ScreenModuleTypes.h"

#include "entities/modules/ModuleRows.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePauseScreen.h"

namespace Entities
{

namespace
{

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_HudTradeRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHudTrade), KILNOR_END_ROW};
MetaBlueprintModuleVar s_PauseScreenRows[] = {KILNOR_BASE_ROWS(BlueprintModulePauseScreen), KILNOR_END_ROW};
KILNOR_ROWS_END

InfoBlueprintModule s_HudTradeInfo;
InfoBlueprintModule s_PauseScreenInfo;

// At their places in the registration units (the unit's list counted from 0).
const Registration::ModuleTypeRow kScreenTypes[] = {
    KILNOR_TYPE_ROW(1, 14, BlueprintModuleHudTrade, s_HudTradeInfo, s_HudTradeRows),
    KILNOR_TYPE_ROW(7, 13, BlueprintModulePauseScreen, s_PauseScreenInfo, s_PauseScreenRows),
};

} // namespace

std::span<const Registration::ModuleTypeRow> ScreenModuleTypes()
{
    return kScreenTypes;
}

void InstallScreenModuleTypes()
{
    (void)Registration::AddModuleTypes(kScreenTypes);
}

} // namespace Entities

#include "ui/ScreenModuleTypes.h"

#include "entities/modules/ModuleRows.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleDecisionTimer.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ModuleKyvScreenBase.h"
#include "ui/ModuleMenuGameSetup.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleMenuStore.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSystemPopups.h"

namespace Entities
{

namespace
{

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_KyvScreenBaseRows[] = {KILNOR_BASE_ROWS(BlueprintModuleKyvScreenBase),
                                                KILNOR_END_ROW};
MetaBlueprintModuleVar s_KYVScreenRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleKYVScreen),
    KILNOR_ROW(BlueprintModuleKYVScreen, "ScreenID", m_ScreenID, "U32"), KILNOR_END_ROW};
MetaBlueprintModuleVar s_MenuMainRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuMain), KILNOR_END_ROW};
MetaBlueprintModuleVar s_LandingRows[] = {KILNOR_BASE_ROWS(BlueprintModulePreGameLandingScreen),
                                          KILNOR_END_ROW};
MetaBlueprintModuleVar s_GameSetupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuGameSetup), KILNOR_END_ROW};
MetaBlueprintModuleVar s_StoreRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleMenuStore),
    KILNOR_ROW(BlueprintModuleMenuStore, "PersonaCost", m_PersonaCost, "U32"), KILNOR_END_ROW};
MetaBlueprintModuleVar s_HudTradeRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHudTrade), KILNOR_END_ROW};
MetaBlueprintModuleVar s_HudRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHud), KILNOR_END_ROW};
MetaBlueprintModuleVar s_PauseScreenRows[] = {KILNOR_BASE_ROWS(BlueprintModulePauseScreen), KILNOR_END_ROW};
MetaBlueprintModuleVar s_PropertyManagementRows[] = {KILNOR_BASE_ROWS(BlueprintModulePropertyManagement),
                                                     KILNOR_END_ROW};
MetaBlueprintModuleVar s_MenuPopupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuPopup), KILNOR_END_ROW};
MetaBlueprintModuleVar s_TRCPopupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleTRCPopup), KILNOR_END_ROW};
MetaBlueprintModuleVar s_ControllerChangedPopupRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleControllerChangedPopup), KILNOR_END_ROW};
using Timer = BlueprintModuleDecisionTimer;
MetaBlueprintModuleVar s_DecisionTimerRows[] = {
    KILNOR_BASE_ROWS(Timer),
    KILNOR_ROW(Timer, "TimeToDecision", m_TimeToDecision, "FP32"),
    KILNOR_ROW(Timer, "DefaultPlayerInput", m_DefaultPlayerInput, "S32"),
    KILNOR_ROW(Timer, "TransactionNeedingInput", m_TransactionNeedingInput,
               "TenuraTransactionType::TenuraTransactionType"),
    KILNOR_ROW(Timer, "DefaultButtonPressed", m_DefaultButtonPressed, "ButtonPress::ButtonPress"),
    KILNOR_ROW(Timer, "ChoiceDialogButtonPress", m_ChoiceDialogButtonPress, "S32"),
    KILNOR_END_ROW};
KILNOR_ROWS_END

InfoBlueprintModule s_KyvScreenBaseInfo;
InfoBlueprintModule s_KYVScreenInfo;
InfoBlueprintModule s_MenuMainInfo;
InfoBlueprintModule s_LandingInfo;
InfoBlueprintModule s_GameSetupInfo;
InfoBlueprintModule s_StoreInfo;
InfoBlueprintModule s_HudTradeInfo;
InfoBlueprintModule s_HudInfo;
InfoBlueprintModule s_PauseScreenInfo;
InfoBlueprintModule s_DecisionTimerInfo;
InfoBlueprintModule s_PropertyManagementInfo;
InfoBlueprintModule s_MenuPopupInfo;
InfoBlueprintModule s_TRCPopupInfo;
InfoBlueprintModule s_ControllerChangedPopupInfo;

// At their places in the registration units (the unit's list counted from 0).
const Registration::ModuleTypeRow kScreenTypes[] = {
    KILNOR_TYPE_ROW(1, 13, BlueprintModuleKyvScreenBase, s_KyvScreenBaseInfo, s_KyvScreenBaseRows),
    KILNOR_TYPE_ROW(6, 4, BlueprintModuleKYVScreen, s_KYVScreenInfo, s_KYVScreenRows),
    KILNOR_TYPE_ROW(7, 12, BlueprintModuleMenuMain, s_MenuMainInfo, s_MenuMainRows),
    KILNOR_TYPE_ROW(8, 14, BlueprintModulePreGameLandingScreen, s_LandingInfo, s_LandingRows),
    KILNOR_TYPE_ROW(3, 13, BlueprintModuleMenuGameSetup, s_GameSetupInfo, s_GameSetupRows),
    KILNOR_TYPE_ROW(3, 14, BlueprintModuleMenuStore, s_StoreInfo, s_StoreRows),
    KILNOR_TYPE_ROW(1, 14, BlueprintModuleHudTrade, s_HudTradeInfo, s_HudTradeRows),
    KILNOR_TYPE_ROW(7, 11, BlueprintModuleHud, s_HudInfo, s_HudRows),
    KILNOR_TYPE_ROW(7, 13, BlueprintModulePauseScreen, s_PauseScreenInfo, s_PauseScreenRows),
    KILNOR_TYPE_ROW(5, 12, BlueprintModuleDecisionTimer, s_DecisionTimerInfo, s_DecisionTimerRows),
    KILNOR_TYPE_ROW(1, 16, BlueprintModulePropertyManagement, s_PropertyManagementInfo,
                    s_PropertyManagementRows),
    KILNOR_TYPE_ROW(9, 15, BlueprintModuleMenuPopup, s_MenuPopupInfo, s_MenuPopupRows),
    KILNOR_TYPE_ROW(4, 17, BlueprintModuleTRCPopup, s_TRCPopupInfo, s_TRCPopupRows),
    KILNOR_TYPE_ROW(4, 14, BlueprintModuleControllerChangedPopup, s_ControllerChangedPopupInfo,
                    s_ControllerChangedPopupRows),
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

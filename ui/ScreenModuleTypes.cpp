/*
 * Describes the game screens' module classes to the start-up registration as static data. Each
 * class has a table of variable rows and an info object, and its entry in kScreenTypes names the
 * class and ties the two together with its place in the registration units.
 * InstallScreenModuleTypes passes the whole list on, while ScreenModuleTypes lets a caller read
 * the same list without registering anything. A new screen module needs its include, a variable
 * table, an info object and a type row, and the table and the object must stand above
 * kScreenTypes, whose initializers name them.
 */
#include "ui/ScreenModuleTypes.h"

#include "entities/modules/ModuleRows.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleDecisionTimer.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ModuleKyvScreenBase.h"
#include "ui/ModuleMenuBonus.h"
#include "ui/ModuleMenuGameSetup.h"
#include "ui/ModuleMenuHouseRules.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/ModuleMenuLanguage.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleMenuOptions.h"
#include "ui/ModuleMenuProfile.h"
#include "ui/ModuleMenuSavedGame.h"
#include "ui/ModuleMenuStore.h"
#include "ui/ModuleOnlineBrowser.h"
#include "ui/ModuleOnlineLeaderboard.h"
#include "ui/ModuleOnlineLobby.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/ModuleSpeedDie.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/ModuleTestOnline.h"

namespace Entities
{

namespace
{

// The variable tables share one shape: KILNOR_BASE_ROWS for the class, then a KILNOR_ROW for each
// variable the class itself adds, then KILNOR_END_ROW. New rows go between the first and the last,
// so that the end row stays at the end. A KILNOR_ROW gives the class, the variable's name as text,
// the member that holds it and the member's type as text. A renamed or retyped member therefore
// needs its texts looked at too, since data that refers to the variable by name depends on them.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_KyvScreenBaseRows[] = {KILNOR_BASE_ROWS(BlueprintModuleKyvScreenBase),
                                                KILNOR_END_ROW};
// This class differs from the one above only by the capitals in KYV, and the same goes for the
// tables and the info objects. The two are separate types with separate type rows, (1, 13) for the
// base and (6, 4) for this one, so take care not to swap them. Only this one adds a variable, the
// unsigned ScreenID.
MetaBlueprintModuleVar s_KYVScreenRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleKYVScreen),
    KILNOR_ROW(BlueprintModuleKYVScreen, "ScreenID", m_ScreenID, "U32"), KILNOR_END_ROW};
// A table with no KILNOR_ROW is still needed, because the type row takes a table for every class.
// Here it says that the main menu adds no variable of its own.
MetaBlueprintModuleVar s_MenuMainRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuMain), KILNOR_END_ROW};
MetaBlueprintModuleVar s_LandingRows[] = {KILNOR_BASE_ROWS(BlueprintModulePreGameLandingScreen),
                                          KILNOR_END_ROW};
MetaBlueprintModuleVar s_GameSetupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuGameSetup), KILNOR_END_ROW};
// The store's one own variable is its persona cost, an unsigned whole number, so a negative cost
// cannot be expressed.
MetaBlueprintModuleVar s_StoreRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleMenuStore),
    KILNOR_ROW(BlueprintModuleMenuStore, "PersonaCost", m_PersonaCost, "U32"), KILNOR_END_ROW};
// The trade screen and the three classes after it add no variables. Should one of them gain a
// variable, its row goes in before the end row and nothing else in this file has to change.
MetaBlueprintModuleVar s_HudTradeRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHudTrade), KILNOR_END_ROW};
MetaBlueprintModuleVar s_HudRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHud), KILNOR_END_ROW};
MetaBlueprintModuleVar s_PauseScreenRows[] = {KILNOR_BASE_ROWS(BlueprintModulePauseScreen), KILNOR_END_ROW};
MetaBlueprintModuleVar s_PropertyManagementRows[] = {KILNOR_BASE_ROWS(BlueprintModulePropertyManagement),
                                                     KILNOR_END_ROW};
// The three popup classes have a table each, although the tables look alike, because
// KILNOR_BASE_ROWS is given the class it stands for. A table cannot be shared between classes by
// pointing two type rows at it.
MetaBlueprintModuleVar s_MenuPopupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuPopup), KILNOR_END_ROW};
MetaBlueprintModuleVar s_TRCPopupRows[] = {KILNOR_BASE_ROWS(BlueprintModuleTRCPopup), KILNOR_END_ROW};
MetaBlueprintModuleVar s_ControllerChangedPopupRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleControllerChangedPopup), KILNOR_END_ROW};
// The test screen and the three online screens are listed like any other screen, with base rows
// alone.
MetaBlueprintModuleVar s_TestOnlineRows[] = {KILNOR_BASE_ROWS(BlueprintModuleTestOnline), KILNOR_END_ROW};
MetaBlueprintModuleVar s_OnlineLobbyRows[] = {KILNOR_BASE_ROWS(BlueprintModuleOnlineLobby), KILNOR_END_ROW};
MetaBlueprintModuleVar s_OnlineBrowserRows[] = {KILNOR_BASE_ROWS(BlueprintModuleOnlineBrowser),
                                                KILNOR_END_ROW};
MetaBlueprintModuleVar s_OnlineLeaderboardRows[] = {KILNOR_BASE_ROWS(BlueprintModuleOnlineLeaderboard),
                                                    KILNOR_END_ROW};
using Timer = BlueprintModuleDecisionTimer;
// Five variables with four different type texts. The time is a FP32, two inputs are plain S32
// numbers, and the transaction and the default button are enumerations, whose texts repeat the
// name because each enumeration sits in a namespace of the same name. Timer only shortens the
// rows; the type row further down uses the full class name.
MetaBlueprintModuleVar s_DecisionTimerRows[] = {
    KILNOR_BASE_ROWS(Timer),
    KILNOR_ROW(Timer, "TimeToDecision", m_TimeToDecision, "FP32"),
    KILNOR_ROW(Timer, "DefaultPlayerInput", m_DefaultPlayerInput, "S32"),
    KILNOR_ROW(Timer, "TransactionNeedingInput", m_TransactionNeedingInput,
               "TenuraTransactionType::TenuraTransactionType"),
    KILNOR_ROW(Timer, "DefaultButtonPressed", m_DefaultButtonPressed, "ButtonPress::ButtonPress"),
    KILNOR_ROW(Timer, "ChoiceDialogButtonPress", m_ChoiceDialogButtonPress, "S32"),
    KILNOR_END_ROW};
// The keyboard and house-rules menus add no variables, so their tables hold no more than the base
// and end rows.
MetaBlueprintModuleVar s_MenuKeyboardRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuKeyboard), KILNOR_END_ROW};
MetaBlueprintModuleVar s_MenuHouseRulesRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuHouseRules),
                                                 KILNOR_END_ROW};
using Options = BlueprintModuleMenuOptions;
// The defaults come in two kinds: two switches typed bool and three volumes typed U32. A volume is
// a whole number here, not a fraction, so a value such as 0.5 has no place in these rows.
MetaBlueprintModuleVar s_MenuOptionsRows[] = {
    KILNOR_BASE_ROWS(Options),
    KILNOR_ROW(Options, "DefaultTutorialMode", m_DefaultTutorialMode, "bool"),
    KILNOR_ROW(Options, "DefaultSkipMovement", m_DefaultSkipMovement, "bool"),
    KILNOR_ROW(Options, "DefaultSFXVolume", m_DefaultSFXVolume, "U32"),
    KILNOR_ROW(Options, "DefaultMusicVolume", m_DefaultMusicVolume, "U32"),
    KILNOR_ROW(Options, "DefaultVoVolume", m_DefaultVoVolume, "U32"),
    KILNOR_END_ROW};
// The profile menu is registered as a module type like the others, with no variables of its own.
MetaBlueprintModuleVar s_MenuProfileRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuProfile), KILNOR_END_ROW};
using Bonus = BlueprintModuleMenuBonus;
// Both music names are text variables, one for the credits and one for the main menu, so either
// can be changed in data without touching the module's code.
MetaBlueprintModuleVar s_MenuBonusRows[] = {
    KILNOR_BASE_ROWS(Bonus), KILNOR_ROW(Bonus, "CreditMusicName", m_CreditMusicName, "jxstl::string"),
    KILNOR_ROW(Bonus, "MainMenuMusicName", m_MainMenuMusicName, "jxstl::string"), KILNOR_END_ROW};
// The language and saved-game menus again have base rows alone.
MetaBlueprintModuleVar s_MenuLanguageRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuLanguage), KILNOR_END_ROW};
MetaBlueprintModuleVar s_MenuSavedGameRows[] = {KILNOR_BASE_ROWS(BlueprintModuleMenuSavedGame),
                                                KILNOR_END_ROW};
using Deeds = BlueprintModuleHudDeeds;
// Ten texture names, all strings. The numbered ones count from 0, so the four railroads are 0 to 3
// and the two utilities 0 and 1. Each number is part of a separate variable's name, not an index
// into an array, so a further texture needs its own member and its own row.
MetaBlueprintModuleVar s_HudDeedsRows[] = {
    KILNOR_BASE_ROWS(Deeds),
    KILNOR_ROW(Deeds, "RailRoadTexture0Name", m_RailRoadTexture0Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "RailRoadTexture1Name", m_RailRoadTexture1Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "RailRoadTexture2Name", m_RailRoadTexture2Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "RailRoadTexture3Name", m_RailRoadTexture3Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "UtilityTexture0Name", m_UtilityTexture0Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "UtilityTexture1Name", m_UtilityTexture1Name, "jxstl::string"),
    KILNOR_ROW(Deeds, "LuxuryTaxTextureName", m_LuxuryTaxTextureName, "jxstl::string"),
    KILNOR_ROW(Deeds, "HudMapTextureName", m_HudMapTextureName, "jxstl::string"),
    KILNOR_ROW(Deeds, "HudMapGOTextureName", m_HudMapGOTextureName, "jxstl::string"),
    KILNOR_ROW(Deeds, "DeedGoCornerTextureName", m_DeedGoCornerTextureName, "jxstl::string"),
    KILNOR_END_ROW};
// The headquarters display, the bonus die and the card screen add no variables to their base rows.
MetaBlueprintModuleVar s_HudHQRows[] = {KILNOR_BASE_ROWS(BlueprintModuleHudHQ), KILNOR_END_ROW};
MetaBlueprintModuleVar s_SpeedDieRows[] = {KILNOR_BASE_ROWS(BlueprintModuleSpeedDie), KILNOR_END_ROW};
MetaBlueprintModuleVar s_SkellanCardRows[] = {KILNOR_BASE_ROWS(BlueprintModuleSkellanCard), KILNOR_END_ROW};
using Summary = BlueprintModuleGameSummary;
// Twenty-one thresholds, all typed FP32, even those that count whole things such as houses, hotels
// or doubles. A new threshold needs a member in the class and a row here; a member without a row
// is not described by this table. Each row names its member outright, so the order of the rows
// need not follow the class.
MetaBlueprintModuleVar s_GameSummaryRows[] = {
    KILNOR_BASE_ROWS(Summary),
    KILNOR_ROW(Summary, "MoneyPayoutThreshold", m_MoneyPayoutThreshold, "FP32"),
    KILNOR_ROW(Summary, "TotalWorthThreshold", m_TotalWorthThreshold, "FP32"),
    KILNOR_ROW(Summary, "TimesInJailThreshold", m_TimesInJailThreshold, "FP32"),
    KILNOR_ROW(Summary, "AmountRentPaidThreshold", m_AmountRentPaidThreshold, "FP32"),
    KILNOR_ROW(Summary, "AmountTaxesPaidThreshold", m_AmountTaxesPaidThreshold, "FP32"),
    KILNOR_ROW(Summary, "LossesFromPropertyRepairsThreshold", m_LossesFromPropertyRepairsThreshold, "FP32"),
    KILNOR_ROW(Summary, "LossesFromSellingAndUnmortgagingThreshold",
               m_LossesFromSellingAndUnmortgagingThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberHousesSoldThreshold", m_NumberHousesSoldThreshold, "FP32"),
    KILNOR_ROW(Summary, "HighestAmountOverpaidInAuctonThreshold", m_HighestAmountOverpaidInAuctonThreshold,
               "FP32"),
    KILNOR_ROW(Summary, "HighestAmountEarnedFromAPropertyThreshold",
               m_HighestAmountEarnedFromAPropertyThreshold, "FP32"),
    KILNOR_ROW(Summary, "AmountCollectedInRentThreshold", m_AmountCollectedInRentThreshold, "FP32"),
    KILNOR_ROW(Summary, "HighestAmountCollectedInRentFromPlayerThreshold",
               m_HighestAmountCollectedInRentFromPlayerThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberAuctionsWonThreshold", m_NumberAuctionsWonThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberDoublesRolledThreshold", m_NumberDoublesRolledThreshold, "FP32"),
    KILNOR_ROW(Summary, "BestBargainInAuctionThreshold", m_BestBargainInAuctionThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberHotelsBuiltThreshold", m_NumberHotelsBuiltThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberHousesBuiltThreshold", m_NumberHousesBuiltThreshold, "FP32"),
    KILNOR_ROW(Summary, "HighestCashOnHandThreshold", m_HighestCashOnHandThreshold, "FP32"),
    KILNOR_ROW(Summary, "HighestTotalWorthThreshold", m_HighestTotalWorthThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberMedalsWonThreshold", m_NumberMedalsWonThreshold, "FP32"),
    KILNOR_ROW(Summary, "NumberTimesPassedGoThreshold", m_NumberTimesPassedGoThreshold, "FP32"),
    KILNOR_END_ROW};
// The auction's one variable is the name of a script, held as a string, and not the script itself.
MetaBlueprintModuleVar s_AuctionRows[] = {
    KILNOR_BASE_ROWS(BlueprintModuleAuction),
    KILNOR_ROW(BlueprintModuleAuction, "MusicStartupScript", m_MusicStartupScript, "jxstl::string"),
    KILNOR_END_ROW};
// Closes the stretch opened by KILNOR_ROWS_BEGIN. A further variable table belongs above this
// line, with the others.
KILNOR_ROWS_END

InfoBlueprintModule s_KyvScreenBaseInfo;
// One info object for each class, with no initial values given here. They are not const, unlike
// the list of type rows that names them. Each is used in exactly one type row: sharing one would
// make two classes use the same object.
InfoBlueprintModule s_KYVScreenInfo;
InfoBlueprintModule s_MenuMainInfo;
InfoBlueprintModule s_LandingInfo;
InfoBlueprintModule s_GameSetupInfo;
InfoBlueprintModule s_StoreInfo;
InfoBlueprintModule s_HudTradeInfo;
InfoBlueprintModule s_HudInfo;
InfoBlueprintModule s_PauseScreenInfo;
// The info objects do not follow the order of the tables: the decision timer stands before
// property management here and after it above. That does no harm, because the type rows join table
// and object by name and not by position.
InfoBlueprintModule s_DecisionTimerInfo;
InfoBlueprintModule s_PropertyManagementInfo;
InfoBlueprintModule s_MenuPopupInfo;
InfoBlueprintModule s_TRCPopupInfo;
InfoBlueprintModule s_ControllerChangedPopupInfo;
InfoBlueprintModule s_TestOnlineInfo;
InfoBlueprintModule s_OnlineLobbyInfo;
InfoBlueprintModule s_OnlineBrowserInfo;
InfoBlueprintModule s_OnlineLeaderboardInfo;
InfoBlueprintModule s_MenuKeyboardInfo;
InfoBlueprintModule s_MenuHouseRulesInfo;
InfoBlueprintModule s_MenuOptionsInfo;
InfoBlueprintModule s_MenuProfileInfo;
InfoBlueprintModule s_MenuBonusInfo;
InfoBlueprintModule s_MenuLanguageInfo;
InfoBlueprintModule s_MenuSavedGameInfo;
InfoBlueprintModule s_HudDeedsInfo;
InfoBlueprintModule s_HudHQInfo;
InfoBlueprintModule s_SpeedDieInfo;
InfoBlueprintModule s_SkellanCardInfo;
InfoBlueprintModule s_AuctionInfo;
// The type rows that follow start with a pair of numbers that fixes a type's place, so their order
// in the list is not the order of the places. Property management, for example, has (1, 16) and
// stands before the profile menu with (1, 15). No two rows carry the same pair, and a new row must
// keep it so.
InfoBlueprintModule s_GameSummaryInfo;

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
    KILNOR_TYPE_ROW(3, 15, BlueprintModuleTestOnline, s_TestOnlineInfo, s_TestOnlineRows),
    KILNOR_TYPE_ROW(6, 16, BlueprintModuleOnlineLobby, s_OnlineLobbyInfo, s_OnlineLobbyRows),
    KILNOR_TYPE_ROW(4, 16, BlueprintModuleOnlineBrowser, s_OnlineBrowserInfo, s_OnlineBrowserRows),
    KILNOR_TYPE_ROW(5, 14, BlueprintModuleOnlineLeaderboard, s_OnlineLeaderboardInfo,
                    s_OnlineLeaderboardRows),
    KILNOR_TYPE_ROW(5, 13, BlueprintModuleMenuKeyboard, s_MenuKeyboardInfo, s_MenuKeyboardRows),
    KILNOR_TYPE_ROW(4, 15, BlueprintModuleMenuHouseRules, s_MenuHouseRulesInfo, s_MenuHouseRulesRows),
    KILNOR_TYPE_ROW(8, 13, BlueprintModuleMenuOptions, s_MenuOptionsInfo, s_MenuOptionsRows),
    KILNOR_TYPE_ROW(1, 15, BlueprintModuleMenuProfile, s_MenuProfileInfo, s_MenuProfileRows),
    KILNOR_TYPE_ROW(2, 13, BlueprintModuleMenuBonus, s_MenuBonusInfo, s_MenuBonusRows),
    KILNOR_TYPE_ROW(6, 15, BlueprintModuleMenuLanguage, s_MenuLanguageInfo, s_MenuLanguageRows),
    KILNOR_TYPE_ROW(2, 14, BlueprintModuleMenuSavedGame, s_MenuSavedGameInfo, s_MenuSavedGameRows),
    KILNOR_TYPE_ROW(8, 12, BlueprintModuleHudDeeds, s_HudDeedsInfo, s_HudDeedsRows),
    KILNOR_TYPE_ROW(9, 14, BlueprintModuleHudHQ, s_HudHQInfo, s_HudHQRows),
    KILNOR_TYPE_ROW(2, 15, BlueprintModuleSpeedDie, s_SpeedDieInfo, s_SpeedDieRows),
    KILNOR_TYPE_ROW(3, 12, BlueprintModuleSkellanCard, s_SkellanCardInfo, s_SkellanCardRows),
    KILNOR_TYPE_ROW(2, 12, BlueprintModuleAuction, s_AuctionInfo, s_AuctionRows),
    KILNOR_TYPE_ROW(6, 14, BlueprintModuleGameSummary, s_GameSummaryInfo, s_GameSummaryRows),
};

} // namespace

// The returned span points into the static list, so it stays valid for the whole run and owns
// nothing. Reading it does not register the types.
std::span<const Registration::ModuleTypeRow> ScreenModuleTypes()
{
    return kScreenTypes;
}

// Hands over the complete list in one call and drops the result, so a caller gets no sign of
// whether rows were added. It has to run before the registration goes through its types, or the
// screens' classes will not be among them.
void InstallScreenModuleTypes()
{
    (void)Registration::AddModuleTypes(kScreenTypes);
}

} // namespace Entities

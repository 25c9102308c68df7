// The registration records of the game's natives, unit by unit in the order
// the registry takes them.
#include "game/natives/GameNatives.h"

namespace Script
{

// Each record pairs a name string with the address of the C++ function that answers to it. The
// compiler checks the function, which must be declared through the header included above, but it
// can't check the string: a misspelt name still builds and simply registers under that spelling.
// When renaming a native, treat the string as data that others may look up, and the function and
// object names as code that can change freely.
IntrinsicInfo intrinsicIsPreGameLandingScreenDisplaying_Offline{"IsPreGameLandingScreenDisplaying_Offline",
                                                                &IsPreGameLandingScreenDisplaying_Offline};

// The intrinsic prefix on the object isn't decoration. The handler GetLastButtonPressAndClearQueue
// is visible here under its bare name, and a variable of the same name in this namespace would
// clash with it or hide it. Keep the prefix on new records so that the address-of expression still
// finds the function.
IntrinsicInfo intrinsicGetLastButtonPressAndClearQueue{"GetLastButtonPressAndClearQueue",
                                                       &GetLastButtonPressAndClearQueue};
// The records are plain objects with external linkage, because they are neither const nor static.
// Their names must therefore be unique across the whole Script namespace in every source file of
// the program, and a record that is left out of the tables below causes no unused-variable
// warning.
IntrinsicInfo intrinsicGetLastButtonPress{"GetLastButtonPress", &GetLastButtonPress};
IntrinsicInfo intrinsicClearButtonQueue{"ClearButtonQueue", &ClearButtonQueue};
// The order of these definitions is not the order of registration. This record is the fifth one
// defined but stands at index 10 of kUnit6, after StartOnlineLobby. Only the arrays further down
// decide positions, so moving a definition changes nothing for the registry.
IntrinsicInfo intrinsicIsLastButtonPressClearQueue{"IsLastButtonPressClearQueue",
                                                   &IsLastButtonPressClearQueue};
// Defined among the button natives, but listed at index 70 of kUnit6, between AllowSaveMenu and
// PushMenuState. Look in the array, not here, when a position matters.
IntrinsicInfo intrinsicSetLastButtonPressed{"SetLastButtonPressed", &SetLastButtonPressed};
// Also out of step with its array: it is the seventh record defined, while kUnit6 holds it at
// index 66, after InitialMenuBonusSetup and before InitialOnlineBrowserSetup.
IntrinsicInfo intrinsicInitialMenuSavedGameSetup{"InitialMenuSavedGameSetup", &InitialMenuSavedGameSetup};
IntrinsicInfo intrinsicSetMenuState{"SetMenuState", &SetMenuState};
IntrinsicInfo intrinsicIsNextScreen{"IsNextScreen", &IsNextScreen};
// This name has no function of its own; it is bound to AnswerOne, as are PlayerStartingMove,
// PlayerRollingDice and AllowSaveMenu. The four remain separate records with separate names and
// positions. To give one of them real behaviour, write a new handler and change the pointer in
// that record alone, since an edit to AnswerOne would alter all four at once.
IntrinsicInfo intrinsicBeginningPlayerRound{"BeginningPlayerRound", &AnswerOne};
IntrinsicInfo intrinsicPlayerStartingMove{"PlayerStartingMove", &AnswerOne};
IntrinsicInfo intrinsicPlayerRollingDice{"PlayerRollingDice", &AnswerOne};
IntrinsicInfo intrinsicStartTestOnline{"StartTestOnline", &StartTestOnline};
IntrinsicInfo intrinsicStartOnlineLobby{"StartOnlineLobby", &StartOnlineLobby};
IntrinsicInfo intrinsicClosePopup{"ClosePopup", &ClosePopup};
IntrinsicInfo intrinsicGenerateInformationalPopup{"GenerateInformationalPopup", &GenerateInformationalPopup};
// The popup natives come in ordinary and TRC variants whose names differ by three letters, such as
// ClosePopup and CloseTRCPopup. Each variant has its own handler, so check string and pointer
// together when editing: a record whose string says one variant and whose pointer names the other
// gives the compiler no mismatch to report.
IntrinsicInfo intrinsicCloseTRCPopup{"CloseTRCPopup", &CloseTRCPopup};
IntrinsicInfo intrinsicGenerateTRCInformationalPopup{"GenerateTRCInformationalPopup",
                                                     &GenerateTRCInformationalPopup};
IntrinsicInfo intrinsicGenerateAutoDismissPopup{"GenerateAutoDismissPopup", &GenerateAutoDismissPopup};
IntrinsicInfo intrinsicGeneratePopup{"GeneratePopup", &GeneratePopup};
IntrinsicInfo intrinsicGenerateWaitingPopup{"GenerateWaitingPopup", &GenerateWaitingPopup};
IntrinsicInfo intrinsicGenerateTRCPopup{"GenerateTRCPopup", &GenerateTRCPopup};
// The suffix is part of the registered name, and the counterpart ending in _Online is a separate
// record with a separate handler. In kUnit6 the two are far apart, at index 19 for this one and
// index 77 for the online one, so a change meant for both has to be made in two places.
IntrinsicInfo intrinsicLaunchPreGameLandingScreen_Offline{"LaunchPreGameLandingScreen_Offline",
                                                          &LaunchPreGameLandingScreen_Offline};
IntrinsicInfo intrinsicIsSkipPreGameLaunchScreen{"IsSkipPreGameLaunchScreen", &IsSkipPreGameLaunchScreen};
IntrinsicInfo intrinsicLaunchHouseRulesMenu{"LaunchHouseRulesMenu", &LaunchHouseRulesMenu};
IntrinsicInfo intrinsicLaunchSpeedDiePropertySelectionScreen{"LaunchSpeedDiePropertySelectionScreen",
                                                             &LaunchSpeedDiePropertySelectionScreen};
IntrinsicInfo intrinsicCloseSpeedDiePropertySelectionScreen{"CloseSpeedDiePropertySelectionScreen",
                                                            &CloseSpeedDiePropertySelectionScreen};
IntrinsicInfo intrinsicIsKyvScreenClosed{"IsKyvScreenClosed", &IsKyvScreenClosed};
IntrinsicInfo intrinsicSetLoadScreenTip{"SetLoadScreenTip", &SetLoadScreenTip};
IntrinsicInfo intrinsicShouldDisplayStrapScreens{"ShouldDisplayStrapScreens", &ShouldDisplayStrapScreens};
// In kUnit6 this sits at index 35, inside the run of strap screen entries:
// ShouldDisplayStrapScreens is at 34 and UnloadKyvStrapScreenEvent at 36. Sorting the array by
// subject would shift those neighbours as well.
IntrinsicInfo intrinsicCloseAllScreens{"CloseAllScreens", &CloseAllScreens};
// The screen event natives form parallel sets of load, unload, is-loaded and is-unloaded, one for
// the Kyv screen and one for the Kyv strap screen. The loaded and unloaded queries are two
// independent handlers, so neither should be assumed to be the plain negation of the other without
// reading both.
IntrinsicInfo intrinsicLoadKyvScreenEvent{"LoadKyvScreenEvent", &LoadKyvScreenEvent};
IntrinsicInfo intrinsicUnloadKyvScreenEvent{"UnloadKyvScreenEvent", &UnloadKyvScreenEvent};
IntrinsicInfo intrinsicIsKyvScreenEventLoaded{"IsKyvScreenEventLoaded", &IsKyvScreenEventLoaded};
IntrinsicInfo intrinsicIsKyvScreenEventUnloaded{"IsKyvScreenEventUnloaded", &IsKyvScreenEventUnloaded};
// Defined ahead of the strap load and unload records, yet registered after all of them, at index
// 41 of kUnit6, where it closes the strap group.
IntrinsicInfo intrinsicGetStrapScreenID{"GetStrapScreenID", &GetStrapScreenID};
IntrinsicInfo intrinsicLoadKyvStrapScreenEvent{"LoadKyvStrapScreenEvent", &LoadKyvStrapScreenEvent};
IntrinsicInfo intrinsicUnloadKyvStrapScreenEvent{"UnloadKyvStrapScreenEvent", &UnloadKyvStrapScreenEvent};
// The trailing 2 belongs to the string, the handler and the object alike, while the matching
// unloaded query has no digit. Dropping it from the string for the sake of symmetry would register
// a different name and leave the old one unanswered by this record.
IntrinsicInfo intrinsicIsKyvStrapScreenEventLoaded2{"IsKyvStrapScreenEventLoaded2",
                                                    &IsKyvStrapScreenEventLoaded2};
IntrinsicInfo intrinsicIsKyvStrapScreenEventUnloaded{"IsKyvStrapScreenEventUnloaded",
                                                     &IsKyvStrapScreenEventUnloaded};
// This and the three records after it are defined behind the strap screen group, but kUnit6 places
// them ahead of it at indexes 26 to 29, just before SetLoadScreenTip at 30. The array also keeps
// them in the order start, loaded, unloaded, close.
IntrinsicInfo intrinsicStartRandomKyvLoadScreenEvent{"StartRandomKyvLoadScreenEvent",
                                                     &StartRandomKyvLoadScreenEvent};
IntrinsicInfo intrinsicIsRandomKyvLoadScreenEventLoaded{"IsRandomKyvLoadScreenEventLoaded",
                                                        &IsRandomKyvLoadScreenEventLoaded};
IntrinsicInfo intrinsicIsRandomKyvLoadScreenEventUnloaded{"IsRandomKyvLoadScreenEventUnloaded",
                                                          &IsRandomKyvLoadScreenEventUnloaded};
IntrinsicInfo intrinsicCloseRandomKyvLoadScreenEvent{"CloseRandomKyvLoadScreenEvent",
                                                     &CloseRandomKyvLoadScreenEvent};
// From here to the end of unit 6 the definitions run in the same order as the array, which reaches
// this record at index 42. Two entries break the parallel, because InitialMenuSavedGameSetup and
// SetLastButtonPressed are defined near the top and slotted in later by the array.
IntrinsicInfo intrinsicEnableHomeButtonBanIconDisplay{"EnableHomeButtonBanIconDisplay",
                                                      &EnableHomeButtonBanIconDisplay};
IntrinsicInfo intrinsicEnableSystemButtonHandling{"EnableSystemButtonHandling", &EnableSystemButtonHandling};
IntrinsicInfo intrinsicSetUiScreenStateOpen{"SetUiScreenStateOpen", &SetUiScreenStateOpen};
IntrinsicInfo intrinsicCallOpenScreen{"CallOpenScreen", &CallOpenScreen};
IntrinsicInfo intrinsicCallCloseScreen{"CallCloseScreen", &CallCloseScreen};
IntrinsicInfo intrinsicIsScreenOpenedAndShowing{"IsScreenOpenedAndShowing", &IsScreenOpenedAndShowing};
IntrinsicInfo intrinsicIsScreenClosed{"IsScreenClosed", &IsScreenClosed};
IntrinsicInfo intrinsicIsAnyPhysicalButtonPressed{"IsAnyPhysicalButtonPressed", &IsAnyPhysicalButtonPressed};
IntrinsicInfo intrinsicSwitchDPDOffForAllControllers{"SwitchDPDOffForAllControllers",
                                                     &SwitchDPDOffForAllControllers};
// The line break after the opening brace only makes room for a long name; the record has the same
// two parts as its neighbours, string first and handler second.
IntrinsicInfo intrinsicDetectButtonPressAndDecideActiveController{
    "DetectButtonPressAndDecideActiveController", &DetectButtonPressAndDecideActiveController};
IntrinsicInfo intrinsicClearControllerAssignment{"ClearControllerAssignment", &ClearControllerAssignment};
IntrinsicInfo intrinsicHasPlayer1ReleasedAcceptKey{"HasPlayer1ReleasedAcceptKey",
                                                   &HasPlayer1ReleasedAcceptKey};
IntrinsicInfo intrinsicSetPastTitleScreen{"SetPastTitleScreen", &SetPastTitleScreen};
// The InitialMenu and InitialOnline setup natives each have their own handler, with no shared
// function taking a screen number. A new setup screen therefore needs a handler, a record here and
// an entry in kUnit6. With the first two alone the code still builds, but the native is never
// handed to the registry.
IntrinsicInfo intrinsicInitialMenuGameSetupMap{"InitialMenuGameSetupMap", &InitialMenuGameSetupMap};
IntrinsicInfo intrinsicInitialMenuGameSetupRules{"InitialMenuGameSetupRules", &InitialMenuGameSetupRules};
IntrinsicInfo intrinsicInitialMenuProfileSetup{"InitialMenuProfileSetup", &InitialMenuProfileSetup};
IntrinsicInfo intrinsicInitialMenuLanguageSetup{"InitialMenuLanguageSetup", &InitialMenuLanguageSetup};
IntrinsicInfo intrinsicIsPopupActive{"IsPopupActive", &IsPopupActive};
IntrinsicInfo intrinsicIsMapScreenClosed{"IsMapScreenClosed", &IsMapScreenClosed};
IntrinsicInfo intrinsicInitialGameSummarySetup{"InitialGameSummarySetup", &InitialGameSummarySetup};
IntrinsicInfo intrinsicIsGameSummaryScreenDone{"IsGameSummaryScreenDone", &IsGameSummaryScreenDone};
IntrinsicInfo intrinsicInitialMenuStoreSetup{"InitialMenuStoreSetup", &InitialMenuStoreSetup};
IntrinsicInfo intrinsicInitialMenuOptionsSetup{"InitialMenuOptionsSetup", &InitialMenuOptionsSetup};
IntrinsicInfo intrinsicInitialMenuBonusSetup{"InitialMenuBonusSetup", &InitialMenuBonusSetup};
IntrinsicInfo intrinsicInitialOnlineBrowserSetup{"InitialOnlineBrowserSetup", &InitialOnlineBrowserSetup};
IntrinsicInfo intrinsicInitialOnlineLeaderboardSetup{"InitialOnlineLeaderboardSetup",
                                                     &InitialOnlineLeaderboardSetup};
// Another name bound to AnswerOne. It stands apart from the three player-round records that use
// the same handler, so it is easy to overlook when that handler is about to change.
IntrinsicInfo intrinsicAllowSaveMenu{"AllowSaveMenu", &AnswerOne};
IntrinsicInfo intrinsicPushMenuState{"PushMenuState", &PushMenuState};
// PopMenuStateVerify and PopMenuState are different natives with different handlers, at indexes 72
// and 74 of kUnit6 with GetPreviousMenuStackState between them. They aren't aliases, so don't fold
// one into the other on the strength of the names.
IntrinsicInfo intrinsicPopMenuStateVerify{"PopMenuStateVerify", &PopMenuStateVerify};
IntrinsicInfo intrinsicGetPreviousMenuStackState{"GetPreviousMenuStackState", &GetPreviousMenuStackState};
IntrinsicInfo intrinsicPopMenuState{"PopMenuState", &PopMenuState};
IntrinsicInfo intrinsicGetMenuStackSize{"GetMenuStackSize", &GetMenuStackSize};
IntrinsicInfo intrinsicClearMenuState{"ClearMenuState", &ClearMenuState};
IntrinsicInfo intrinsicLaunchPreGameLandingScreen_Online{"LaunchPreGameLandingScreen_Online",
                                                         &LaunchPreGameLandingScreen_Online};
IntrinsicInfo intrinsicShowCallout{"ShowCallout", &ShowCallout};
IntrinsicInfo intrinsicHideCallout{"HideCallout", &HideCallout};
IntrinsicInfo intrinsicShowHudDeed{"ShowHudDeed", &ShowHudDeed};
IntrinsicInfo intrinsicHideHudDeed{"HideHudDeed", &HideHudDeed};
IntrinsicInfo intrinsicHidePropertyDeed{"HidePropertyDeed", &HidePropertyDeed};
// Unit 9 registers a similarly named InHQCameoSequence with a handler of its own. The two live in
// different units, so both the name and the unit number are needed to tell which one a position
// refers to.
IntrinsicInfo intrinsicInHQSequence{"InHQSequence", &InHQSequence};
IntrinsicInfo intrinsicHideDeedCallouts{"HideDeedCallouts", &HideDeedCallouts};
IntrinsicInfo intrinsicHudHideAllPlayers{"HudHideAllPlayers", &HudHideAllPlayers};
IntrinsicInfo intrinsicHudHideSpeedDieHud{"HudHideSpeedDieHud", &HudHideSpeedDieHud};
IntrinsicInfo intrinsicSetHudHQNumPlayers{"SetHudHQNumPlayers", &SetHudHQNumPlayers};
// SetHudHQPlayerInfo and UpdateHudHQPlayerInfo are adjacent in the array, at indexes 88 and 89,
// and lead to separate functions. Swapping the pointers by accident would still give two
// well-formed records.
IntrinsicInfo intrinsicSetHudHQPlayerInfo{"SetHudHQPlayerInfo", &SetHudHQPlayerInfo};
IntrinsicInfo intrinsicUpdateHudHQPlayerInfo{"UpdateHudHQPlayerInfo", &UpdateHudHQPlayerInfo};
IntrinsicInfo intrinsicOpenHudHQScreen{"OpenHudHQScreen", &OpenHudHQScreen};
IntrinsicInfo intrinsicCloseHudHQScreen{"CloseHudHQScreen", &CloseHudHQScreen};
IntrinsicInfo intrinsicEnableMousePointer{"EnableMousePointer", &EnableMousePointer};
IntrinsicInfo intrinsicEnableKyvReticle{"EnableKyvReticle", &EnableKyvReticle};
IntrinsicInfo intrinsicHudShowAllPlayers{"HudShowAllPlayers", &HudShowAllPlayers};
IntrinsicInfo intrinsicEnableScreenDimming{"EnableScreenDimming", &EnableScreenDimming};
IntrinsicInfo intrinsicIsCorruptPersonaDatabase{"IsCorruptPersonaDatabase", &IsCorruptPersonaDatabase};
IntrinsicInfo intrinsicReturnToConsoleMenu{"ReturnToConsoleMenu", &ReturnToConsoleMenu};
// The name reads like an action, but the record points at AnswerZero and not at a function called
// ClearOnlineTokenSelectScreenState. Follow the pointer to see what a call runs. It is the one
// record here that uses AnswerZero; the other stand-alone answers use AnswerOne.
IntrinsicInfo intrinsicClearOnlineTokenSelectScreenState{"ClearOnlineTokenSelectScreenState", &AnswerZero};
// This is the hundredth and last record of unit 6, at index 99 of its array. The blank line that
// follows marks the change of unit for the reader only; the grouping that counts is which array a
// record is listed in.
IntrinsicInfo intrinsicSetMenuBackgroundTitle{"SetMenuBackgroundTitle", &SetMenuBackgroundTitle};

// The records of unit 7 start here. Unlike those of unit 6, they are defined in exactly the order
// of their array, so the two lists can be compared entry by entry. Keep them in step when adding
// one, since nothing else shows at a glance that a definition was never listed.
IntrinsicInfo intrinsicSetDemoPlayer{"SetDemoPlayer", &SetDemoPlayer};
IntrinsicInfo intrinsicSetDemoOwnership{"SetDemoOwnership", &SetDemoOwnership};
IntrinsicInfo intrinsicSetAvatarMood{"SetAvatarMood", &SetAvatarMood};
IntrinsicInfo intrinsicSetAvatarPayStatus{"SetAvatarPayStatus", &SetAvatarPayStatus};
IntrinsicInfo intrinsicSynchAvatarLastPosition{"SynchAvatarLastPosition", &SynchAvatarLastPosition};
IntrinsicInfo intrinsicSynchLocomotorLastPosition{"SynchLocomotorLastPosition", &SynchLocomotorLastPosition};
IntrinsicInfo intrinsicContainDiceToCharacter{"ContainDiceToCharacter", &ContainDiceToCharacter};
// The set and clear forms are two natives at indexes 7 and 8 of kUnit7, each with its own handler.
// A change to how the variable is identified has to be carried through both functions.
IntrinsicInfo intrinsicSetKZVBooleanVar{"SetKZVBooleanVar", &SetKZVBooleanVar};
IntrinsicInfo intrinsicClearKZVBooleanVar{"ClearKZVBooleanVar", &ClearKZVBooleanVar};
IntrinsicInfo intrinsicPauseAvatar{"PauseAvatar", &PauseAvatar};
IntrinsicInfo intrinsicUnpauseAvatar{"UnpauseAvatar", &UnpauseAvatar};
IntrinsicInfo intrinsicHasReceivedSkipRequest{"HasReceivedSkipRequest", &HasReceivedSkipRequest};
IntrinsicInfo intrinsicSetAvatarMovementStatus{"SetAvatarMovementStatus", &SetAvatarMovementStatus};
IntrinsicInfo intrinsicConstructBuilding{"ConstructBuilding", &ConstructBuilding};
IntrinsicInfo intrinsicDemolishBuilding{"DemolishBuilding", &DemolishBuilding};
// This is a separate native from IsCurrentPlayerPropertyMortgaged in unit 9. Each is bound to a
// handler of its own name, so a change to one leaves the other as it was.
IntrinsicInfo intrinsicIsPropertyMortgaged{"IsPropertyMortgaged", &IsPropertyMortgaged};
IntrinsicInfo intrinsicStartHQAnimating{"StartHQAnimating", &StartHQAnimating};
IntrinsicInfo intrinsicStartSingleHQAnimating{"StartSingleHQAnimating", &StartSingleHQAnimating};
IntrinsicInfo intrinsicDisplayHQ{"DisplayHQ", &DisplayHQ};
IntrinsicInfo intrinsicStartPiPs{"StartPiPs", &StartPiPs};
IntrinsicInfo intrinsicIsHQGrowth{"IsHQGrowth", &IsHQGrowth};
IntrinsicInfo intrinsicIsHQDecay{"IsHQDecay", &IsHQDecay};
IntrinsicInfo intrinsicIsHQBankrupt{"IsHQBankrupt", &IsHQBankrupt};
// The significant-change natives are a trio: this query, ClearHQSignificantChange and
// DetermineHQSignificantChange, at indexes 23 to 25 of kUnit7. Read the three handlers together
// before altering one, because the names point to a common condition that is queried, cleared and
// determined through different entry points.
IntrinsicInfo intrinsicIsHQChangeSignificant{"IsHQChangeSignificant", &IsHQChangeSignificant};
IntrinsicInfo intrinsicClearHQSignificantChange{"ClearHQSignificantChange", &ClearHQSignificantChange};
IntrinsicInfo intrinsicDetermineHQSignificantChange{"DetermineHQSignificantChange",
                                                    &DetermineHQSignificantChange};
IntrinsicInfo intrinsicSetHQVraner{"SetHQVraner", &SetHQVraner};
IntrinsicInfo intrinsicStopPedestrians{"StopPedestrians", &StopPedestrians};

// The records of unit 9 start here and run to the end of the definitions, again in the same order
// as their array. The unit number goes from 7 to 9; the number is an argument passed at
// registration, not a count of the tables, so it must not be closed up to 8.
IntrinsicInfo intrinsicIsLanguageLoaded{"IsLanguageLoaded", &IsLanguageLoaded};
IntrinsicInfo intrinsicHasSelectedLanguage{"HasSelectedLanguage", &HasSelectedLanguage};
IntrinsicInfo intrinsicSelectDefaultLanguage{"SelectDefaultLanguage", &SelectDefaultLanguage};
IntrinsicInfo intrinsicLoadGameLocalised{"LoadGameLocalised", &LoadGameLocalised};
IntrinsicInfo intrinsicAreTenuraStreamsLoaded{"AreTenuraStreamsLoaded", &AreTenuraStreamsLoaded};
IntrinsicInfo intrinsicIsPausedForTRCMessage{"IsPausedForTRCMessage", &IsPausedForTRCMessage};
IntrinsicInfo intrinsicIsRestartForSignIn{"IsRestartForSignIn", &IsRestartForSignIn};
IntrinsicInfo intrinsicIsProfileValid{"IsProfileValid", &IsProfileValid};
IntrinsicInfo intrinsicIsTaskingEnabled{"IsTaskingEnabled", &IsTaskingEnabled};
// The spelling Intialized is the same in the string, the handler and the object. Correcting it in
// the function and object is a rename the compiler can follow, but correcting it in the string
// changes the name under which the native is registered.
IntrinsicInfo intrinsicIsVMCIntialized{"IsVMCIntialized", &IsVMCIntialized};
IntrinsicInfo intrinsicEnableAutoSave{"EnableAutoSave", &EnableAutoSave};
IntrinsicInfo intrinsicStartVMCTasking{"StartVMCTasking", &StartVMCTasking};
IntrinsicInfo intrinsicRunTaskCommandString{"RunTaskCommandString", &RunTaskCommandString};
IntrinsicInfo intrinsicRefreshDLC{"RefreshDLC", &RefreshDLC};
IntrinsicInfo intrinsicRefreshOnlineStore{"RefreshOnlineStore", &RefreshOnlineStore};
// Three state queries stand together here, for the store refresh, the pack refresh and the store
// download. They have separate handlers at indexes 15, 16 and 17 of kUnit9, so a new state value
// added to one isn't automatically known to the other two.
IntrinsicInfo intrinsicGetOnlineStoreRefreshState{"GetOnlineStoreRefreshState", &GetOnlineStoreRefreshState};
IntrinsicInfo intrinsicGetPackRefreshState{"GetPackRefreshState", &GetPackRefreshState};
IntrinsicInfo intrinsicGetOnlineStoreDownloadState{"GetOnlineStoreDownloadState",
                                                   &GetOnlineStoreDownloadState};
IntrinsicInfo intrinsicHasMissingContent{"HasMissingContent", &HasMissingContent};
IntrinsicInfo intrinsicHasNewContent{"HasNewContent", &HasNewContent};
IntrinsicInfo intrinsicDownloadMissingContent{"DownloadMissingContent", &DownloadMissingContent};
IntrinsicInfo intrinsicDownloadNewContent{"DownloadNewContent", &DownloadNewContent};
IntrinsicInfo intrinsicIsLoadingProfileGame{"IsLoadingProfileGame", &IsLoadingProfileGame};
IntrinsicInfo intrinsicClearSaveLoadStatus{"ClearSaveLoadStatus", &ClearSaveLoadStatus};
// Determine, Check and IsSelected are three different save slot natives, each with its own
// function. The names alone don't say which of them changes state, so read the handlers before
// replacing one call with another.
IntrinsicInfo intrinsicDetermineValidSaveSlot{"DetermineValidSaveSlot", &DetermineValidSaveSlot};
IntrinsicInfo intrinsicCheckValidSaveSlot{"CheckValidSaveSlot", &CheckValidSaveSlot};
IntrinsicInfo intrinsicIsSelectedSaveSlotValid{"IsSelectedSaveSlotValid", &IsSelectedSaveSlotValid};
IntrinsicInfo intrinsicAllowPlayNoAutoSave{"AllowPlayNoAutoSave", &AllowPlayNoAutoSave};
IntrinsicInfo intrinsicCheckAutoSave{"CheckAutoSave", &CheckAutoSave};
IntrinsicInfo intrinsicPlayerPortfolioExecute{"PlayerPortfolioExecute", &PlayerPortfolioExecute};
IntrinsicInfo intrinsicDoesPlayerHaveAPortfolio{"DoesPlayerHaveAPortfolio", &DoesPlayerHaveAPortfolio};
IntrinsicInfo intrinsicClearPlayerPortfolio{"ClearPlayerPortfolio", &ClearPlayerPortfolio};
IntrinsicInfo intrinsicHidePortfolioViewBuilding{"HidePortfolioViewBuilding", &HidePortfolioViewBuilding};
IntrinsicInfo intrinsicClearPortfolioViewBuilding{"ClearPortfolioViewBuilding", &ClearPortfolioViewBuilding};
IntrinsicInfo intrinsicGetPortfolioProperty{"GetPortfolioProperty", &GetPortfolioProperty};
IntrinsicInfo intrinsicPropertyHasAHotel{"PropertyHasAHotel", &PropertyHasAHotel};
IntrinsicInfo intrinsicTenurizeProperty{"TenurizeProperty", &TenurizeProperty};
IntrinsicInfo intrinsicActivatePortfolioLocomotors{"ActivatePortfolioLocomotors",
                                                   &ActivatePortfolioLocomotors};
IntrinsicInfo intrinsicDevelopPortfolioBuildings{"DevelopPortfolioBuildings", &DevelopPortfolioBuildings};
IntrinsicInfo intrinsicDoEntityAttachCameraTransition{"DoEntityAttachCameraTransition",
                                                      &DoEntityAttachCameraTransition};
IntrinsicInfo intrinsicDoEntityTargetCameraTransition{"DoEntityTargetCameraTransition",
                                                      &DoEntityTargetCameraTransition};
IntrinsicInfo intrinsicAreDiceStoppedOnScreen{"AreDiceStoppedOnScreen", &AreDiceStoppedOnScreen};
IntrinsicInfo intrinsicActivateTokens{"ActivateTokens", &ActivateTokens};
IntrinsicInfo intrinsicSetupTenuraDefaults{"SetupTenuraDefaults", &SetupTenuraDefaults};
IntrinsicInfo intrinsicSetupTenuraSavedGame{"SetupTenuraSavedGame", &SetupTenuraSavedGame};
IntrinsicInfo intrinsicLaunchSavedGame{"LaunchSavedGame", &LaunchSavedGame};
IntrinsicInfo intrinsicDoesSavedGameUseDeletedPersona{"DoesSavedGameUseDeletedPersona",
                                                      &DoesSavedGameUseDeletedPersona};
IntrinsicInfo intrinsicEndGameWithoutPayout{"EndGameWithoutPayout", &EndGameWithoutPayout};
IntrinsicInfo intrinsicShowGameSummary{"ShowGameSummary", &ShowGameSummary};
IntrinsicInfo intrinsicAddTenuraAudioEvent{"AddTenuraAudioEvent", &AddTenuraAudioEvent};
IntrinsicInfo intrinsicAddTenuraTokenAudioEvent{"AddTenuraTokenAudioEvent", &AddTenuraTokenAudioEvent};
IntrinsicInfo intrinsicTriggerTenuraAudioEvent{"TriggerTenuraAudioEvent", &TriggerTenuraAudioEvent};
IntrinsicInfo intrinsicTriggerTenuraMusicEvent{"TriggerTenuraMusicEvent", &TriggerTenuraMusicEvent};
IntrinsicInfo intrinsicAudioChapterCleanup{"AudioChapterCleanup", &AudioChapterCleanup};
IntrinsicInfo intrinsicPlayBuyPropertySound{"PlayBuyPropertySound", &PlayBuyPropertySound};
IntrinsicInfo intrinsicPlayMortgagePropertySound{"PlayMortgagePropertySound", &PlayMortgagePropertySound};
IntrinsicInfo intrinsicStopTenuraAudioEvent{"StopTenuraAudioEvent", &StopTenuraAudioEvent};
IntrinsicInfo intrinsicLocomotorRailMatrixAddToSplineNearPoint{"LocomotorRailMatrixAddToSplineNearPoint",
                                                               &LocomotorRailMatrixAddToSplineNearPoint};
// The longer names are wrapped after the brace, which puts string and handler on one line. The
// string has to stay one unbroken literal equal to the registered name; if it is ever split,
// adjacent literals join with nothing between them, so a stray space inside the quotes would
// become part of the name.
IntrinsicInfo intrinsicLocomotorRailMatrixPreviewSetInitialProperty{
    "LocomotorRailMatrixPreviewSetInitialProperty", &LocomotorRailMatrixPreviewSetInitialProperty};
IntrinsicInfo intrinsicSetDangerZoneView{"SetDangerZoneView", &SetDangerZoneView};
IntrinsicInfo intrinsicGetCurrentPlayerTileEntity{"GetCurrentPlayerTileEntity", &GetCurrentPlayerTileEntity};
// Two natives yield a player's tile entity: GetCurrentPlayerTileEntity, and this one, which is
// named for a token. They keep separate handlers and the neighbouring indexes 60 and 61 of kUnit9.
IntrinsicInfo intrinsicGetPlayerTileEntityFromToken{"GetPlayerTileEntityFromToken",
                                                    &GetPlayerTileEntityFromToken};
IntrinsicInfo intrinsicIsCurrentPlayerTileProperty{"IsCurrentPlayerTileProperty",
                                                   &IsCurrentPlayerTileProperty};
IntrinsicInfo intrinsicIsCurrentPlayerPropertyMortgaged{"IsCurrentPlayerPropertyMortgaged",
                                                        &IsCurrentPlayerPropertyMortgaged};
IntrinsicInfo intrinsicIsCurrentPlayerTileSkellan{"IsCurrentPlayerTileSkellan", &IsCurrentPlayerTileSkellan};
IntrinsicInfo intrinsicGetTileEntityRelativeToThis{"GetTileEntityRelativeToThis",
                                                   &GetTileEntityRelativeToThis};
IntrinsicInfo intrinsicUnownedPropertyExists{"UnownedPropertyExists", &UnownedPropertyExists};
IntrinsicInfo intrinsicMoveTokenOnBoard{"MoveTokenOnBoard", &MoveTokenOnBoard};
IntrinsicInfo intrinsicMoveTokenOffBoard{"MoveTokenOffBoard", &MoveTokenOffBoard};
IntrinsicInfo intrinsicGetTokenOwner{"GetTokenOwner", &GetTokenOwner};
IntrinsicInfo intrinsicMoveTokenIntoJail{"MoveTokenIntoJail", &MoveTokenIntoJail};
IntrinsicInfo intrinsicStartDiceRollClassic{"StartDiceRollClassic", &StartDiceRollClassic};
IntrinsicInfo intrinsicHideAllDice{"HideAllDice", &HideAllDice};
IntrinsicInfo intrinsicSetFollowModuleOffset{"SetFollowModuleOffset", &SetFollowModuleOffset};
IntrinsicInfo intrinsicIsFollowModuleAtRest{"IsFollowModuleAtRest", &IsFollowModuleAtRest};
IntrinsicInfo intrinsicSkipClassicPlayerMovementCamera{"SkipClassicPlayerMovementCamera",
                                                       &SkipClassicPlayerMovementCamera};
// IsClassicMode and SetClassicMode occupy indexes 76 and 77 of kUnit9. An entry inserted anywhere
// above them in the array moves both, along with every later entry of the unit, which matters to
// anything that refers to natives by position.
IntrinsicInfo intrinsicIsClassicMode{"IsClassicMode", &IsClassicMode};
IntrinsicInfo intrinsicSetClassicMode{"SetClassicMode", &SetClassicMode};
IntrinsicInfo intrinsicIsSpeedDieRoll{"IsSpeedDieRoll", &IsSpeedDieRoll};
IntrinsicInfo intrinsicGetSpeedDieResult{"GetSpeedDieResult", &GetSpeedDieResult};
IntrinsicInfo intrinsicSetSpeedDieAnyTileChoice{"SetSpeedDieAnyTileChoice", &SetSpeedDieAnyTileChoice};
IntrinsicInfo intrinsicResetSpeedDieBusCamera{"ResetSpeedDieBusCamera", &ResetSpeedDieBusCamera};
IntrinsicInfo intrinsicSetSpeedDieBusChoice{"SetSpeedDieBusChoice", &SetSpeedDieBusChoice};
IntrinsicInfo intrinsicGetSpeedDieBusTiles{"GetSpeedDieBusTiles", &GetSpeedDieBusTiles};
IntrinsicInfo intrinsicIsCurrentPlayerHuman{"IsCurrentPlayerHuman", &IsCurrentPlayerHuman};
IntrinsicInfo intrinsicIsCurrentPlayerLocal{"IsCurrentPlayerLocal", &IsCurrentPlayerLocal};
IntrinsicInfo intrinsicCurrentPlayerHasPassedGoThisGame{"CurrentPlayerHasPassedGoThisGame",
                                                        &CurrentPlayerHasPassedGoThisGame};
// The speed die choices have two separate queries, this one for selecting a tile and the next for
// the bus choice. Their names differ only near the end, so compare the whole string with the whole
// function name after an edit.
IntrinsicInfo intrinsicCurrentPlayerHasMadeSpeedDieSelectATileChoice{
    "CurrentPlayerHasMadeSpeedDieSelectATileChoice", &CurrentPlayerHasMadeSpeedDieSelectATileChoice};
IntrinsicInfo intrinsicCurrentPlayerHasMadeSpeedDieBusChoice{"CurrentPlayerHasMadeSpeedDieBusChoice",
                                                             &CurrentPlayerHasMadeSpeedDieBusChoice};
IntrinsicInfo intrinsicStartMrTenzCameo{"StartMrTenzCameo", &StartMrTenzCameo};
IntrinsicInfo intrinsicTriggerMrTenzCameoVO{"TriggerMrTenzCameoVO", &TriggerMrTenzCameoVO};
IntrinsicInfo intrinsicTriggerAvatarCameoVO{"TriggerAvatarCameoVO", &TriggerAvatarCameoVO};
IntrinsicInfo intrinsicTriggerInactiveAvatarCameoVO{"TriggerInactiveAvatarCameoVO",
                                                    &TriggerInactiveAvatarCameoVO};
IntrinsicInfo intrinsicWaitingOnMrTenzVO{"WaitingOnMrTenzVO", &WaitingOnMrTenzVO};
IntrinsicInfo intrinsicIsMrTenzCameoDone{"IsMrTenzCameoDone", &IsMrTenzCameoDone};
IntrinsicInfo intrinsicForceMrTenzCameoEnd{"ForceMrTenzCameoEnd", &ForceMrTenzCameoEnd};
IntrinsicInfo intrinsicPauseMrTenzCameo{"PauseMrTenzCameo", &PauseMrTenzCameo};
IntrinsicInfo intrinsicIsMrTenzCameoPaused{"IsMrTenzCameoPaused", &IsMrTenzCameoPaused};
IntrinsicInfo intrinsicGetCameoMrTenz{"GetCameoMrTenz", &GetCameoMrTenz};
IntrinsicInfo intrinsicInMrTenzTutorialMode{"InMrTenzTutorialMode", &InMrTenzTutorialMode};
IntrinsicInfo intrinsicRegisterSubstateForSkipping{"RegisterSubstateForSkipping",
                                                   &RegisterSubstateForSkipping};
IntrinsicInfo intrinsicUnregisterSubstateForSkipping{"UnregisterSubstateForSkipping",
                                                     &UnregisterSubstateForSkipping};
IntrinsicInfo intrinsicWasSubstateSequenceSkipped{"WasSubstateSequenceSkipped", &WasSubstateSequenceSkipped};
IntrinsicInfo intrinsicInitializePlayerPositionForHQ{"InitializePlayerPositionForHQ",
                                                     &InitializePlayerPositionForHQ};
IntrinsicInfo intrinsicInHQCameoSequence{"InHQCameoSequence", &InHQCameoSequence};
IntrinsicInfo intrinsicGetTallestTowerHeight{"GetTallestTowerHeight", &GetTallestTowerHeight};
IntrinsicInfo intrinsicGetTowerHeight{"GetTowerHeight", &GetTowerHeight};
IntrinsicInfo intrinsicGetTowerValueChange{"GetTowerValueChange", &GetTowerValueChange};
IntrinsicInfo intrinsicInIntroCameoSequence{"InIntroCameoSequence", &InIntroCameoSequence};
IntrinsicInfo intrinsicInEndgameCameoSequence{"InEndgameCameoSequence", &InEndgameCameoSequence};
IntrinsicInfo intrinsicMovePlayersToFromHQ{"MovePlayersToFromHQ", &MovePlayersToFromHQ};
IntrinsicInfo intrinsicAnimatePlayersAtHQ{"AnimatePlayersAtHQ", &AnimatePlayersAtHQ};
IntrinsicInfo intrinsicIdlePlayersAtHQ{"IdlePlayersAtHQ", &IdlePlayersAtHQ};
IntrinsicInfo intrinsicLineUpCharacters{"LineUpCharacters", &LineUpCharacters};
// Three records here have names that are easily confused: IsPlayerBankruptThisRound,
// IsThisPlayerBankrupt and GetPlayerBankruptThisRound. Each goes to the function of exactly the
// same name. Keep that one-to-one match, as a crossed pair would be visible only in what the
// natives answer.
IntrinsicInfo intrinsicIsPlayerBankruptThisRound{"IsPlayerBankruptThisRound", &IsPlayerBankruptThisRound};
IntrinsicInfo intrinsicIsThisPlayerBankrupt{"IsThisPlayerBankrupt", &IsThisPlayerBankrupt};
IntrinsicInfo intrinsicGetPlayerBankruptThisRound{"GetPlayerBankruptThisRound", &GetPlayerBankruptThisRound};
IntrinsicInfo intrinsicGetCurrentPlayerMoney{"GetCurrentPlayerMoney", &GetCurrentPlayerMoney};
IntrinsicInfo intrinsicGetCurrentPlayerNumOwnedProperties{"GetCurrentPlayerNumOwnedProperties",
                                                          &GetCurrentPlayerNumOwnedProperties};
IntrinsicInfo intrinsicIsCurrentPlayerOnATenura{"IsCurrentPlayerOnATenura", &IsCurrentPlayerOnATenura};
IntrinsicInfo intrinsicIsCurrentPlayerOnOwnTenura{"IsCurrentPlayerOnOwnTenura", &IsCurrentPlayerOnOwnTenura};
IntrinsicInfo intrinsicDoesCurrentPlayerOwnATenura{"DoesCurrentPlayerOwnATenura",
                                                   &DoesCurrentPlayerOwnATenura};
IntrinsicInfo intrinsicPropertyTradeExists{"PropertyTradeExists", &PropertyTradeExists};
IntrinsicInfo intrinsicGetCurrentPlayerNumberDoublesRolled{"GetCurrentPlayerNumberDoublesRolled",
                                                           &GetCurrentPlayerNumberDoublesRolled};
IntrinsicInfo intrinsicHasCurrentPlayerRolledTriples{"HasCurrentPlayerRolledTriples",
                                                     &HasCurrentPlayerRolledTriples};
IntrinsicInfo intrinsicIsCurrentPlayerInJail{"IsCurrentPlayerInJail", &IsCurrentPlayerInJail};
IntrinsicInfo intrinsicDidPlayerJustDrawGoToJailCard{"DidPlayerJustDrawGoToJailCard",
                                                     &DidPlayerJustDrawGoToJailCard};
// Reset and Clear are distinct natives for the jail animation of all players and sit side by side
// at indexes 126 and 127 of kUnit9. Neither record is a synonym kept for the other; both handlers
// need attention when that animation state changes.
IntrinsicInfo intrinsicResetAllPlayersInJailAnimation{"ResetAllPlayersInJailAnimation",
                                                      &ResetAllPlayersInJailAnimation};
IntrinsicInfo intrinsicClearAllPlayersInJailAnimation{"ClearAllPlayersInJailAnimation",
                                                      &ClearAllPlayersInJailAnimation};
IntrinsicInfo intrinsicIsCurrentPlayerInGame{"IsCurrentPlayerInGame", &IsCurrentPlayerInGame};
IntrinsicInfo intrinsicWasCurrentPlayerInJail{"WasCurrentPlayerInJail", &WasCurrentPlayerInJail};
IntrinsicInfo intrinsicDidCurrentPlayerEscapeFromJail{"DidCurrentPlayerEscapeFromJail",
                                                      &DidCurrentPlayerEscapeFromJail};
IntrinsicInfo intrinsicClearPlayerEscapeFromJail{"ClearPlayerEscapeFromJail", &ClearPlayerEscapeFromJail};
IntrinsicInfo intrinsicBankruptPlayer{"BankruptPlayer", &BankruptPlayer};
IntrinsicInfo intrinsicMakeWinnerSpecial{"MakeWinnerSpecial", &MakeWinnerSpecial};
// The winner is exposed through two identifiers, a token ID here and an avatar ID in the next
// record, at indexes 135 and 136 of kUnit9. The handlers are separate, so the two kinds of ID
// shouldn't be treated as interchangeable.
IntrinsicInfo intrinsicGetWinnerTokenID{"GetWinnerTokenID", &GetWinnerTokenID};
IntrinsicInfo intrinsicGetWinnerAvatarID{"GetWinnerAvatarID", &GetWinnerAvatarID};
IntrinsicInfo intrinsicLoadTokenStreams{"LoadTokenStreams", &LoadTokenStreams};
IntrinsicInfo intrinsicUnloadTokenStreams{"UnloadTokenStreams", &UnloadTokenStreams};
IntrinsicInfo intrinsicLoadSelectedChapter{"LoadSelectedChapter", &LoadSelectedChapter};
IntrinsicInfo intrinsicSetSelectedChapter{"SetSelectedChapter", &SetSelectedChapter};
IntrinsicInfo intrinsicIsButtonLeftHeld{"IsButtonLeftHeld", &IsButtonLeftHeld};
IntrinsicInfo intrinsicIsButtonRightHeld{"IsButtonRightHeld", &IsButtonRightHeld};
IntrinsicInfo intrinsicGetLeftAnalogStickValues{"GetLeftAnalogStickValues", &GetLeftAnalogStickValues};
IntrinsicInfo intrinsicIsButtonDeclineHeld{"IsButtonDeclineHeld", &IsButtonDeclineHeld};
IntrinsicInfo intrinsicIsButtonAcceptHeld{"IsButtonAcceptHeld", &IsButtonAcceptHeld};
IntrinsicInfo intrinsicNumberRailroadsOwned{"NumberRailroadsOwned", &NumberRailroadsOwned};
IntrinsicInfo intrinsicIsAvatar{"IsAvatar", &IsAvatar};
IntrinsicInfo intrinsicHideBankruptPlayer{"HideBankruptPlayer", &HideBankruptPlayer};
IntrinsicInfo intrinsicShowBankruptPlayers{"ShowBankruptPlayers", &ShowBankruptPlayers};
IntrinsicInfo intrinsicIsChapterSelected{"IsChapterSelected", &IsChapterSelected};
IntrinsicInfo intrinsicRestoreAudioLevelsFromProfile{"RestoreAudioLevelsFromProfile",
                                                     &RestoreAudioLevelsFromProfile};
IntrinsicInfo intrinsicPayCurrentPlayer{"PayCurrentPlayer", &PayCurrentPlayer};
IntrinsicInfo intrinsicCheckForDisconnectedControllers{"CheckForDisconnectedControllers",
                                                       &CheckForDisconnectedControllers};
IntrinsicInfo intrinsicIsDealingProperties{"IsDealingProperties", &IsDealingProperties};
IntrinsicInfo intrinsicRemoveInactiveTokens{"RemoveInactiveTokens", &RemoveInactiveTokens};
IntrinsicInfo intrinsicMovePlayerToBankruptPositionClassic{"MovePlayerToBankruptPositionClassic",
                                                           &MovePlayerToBankruptPositionClassic};
IntrinsicInfo intrinsicSetIsPlayingTenurizeSeq{"SetIsPlayingTenurizeSeq", &SetIsPlayingTenurizeSeq};
// The last record of unit 9, at index 158 of its array. All definitions have to come before the
// arrays below, because an array entry takes the address of an object that must already be
// declared.
IntrinsicInfo intrinsicLoadedGameNeedsToPassGo{"LoadedGameNeedsToPassGo", &LoadedGameNeedsToPassGo};

namespace
{

// The position in this array is the registration order of unit 6, counted from 0, so
// GetLastButtonPressAndClearQueue is index 0 and SetMenuBackgroundTitle index 99. Insert, remove
// or reorder entries only if nothing depends on those positions. The const applies to the
// pointers, not to what they point at: the list is fixed, while the records stay writable for
// whoever receives them. A repeated entry would compile and hand over the same record twice.
IntrinsicInfo* const kUnit6[] = {
    &intrinsicGetLastButtonPressAndClearQueue,
    &intrinsicGetLastButtonPress,
    &intrinsicClearButtonQueue,
    &intrinsicSetMenuState,
    &intrinsicIsNextScreen,
    &intrinsicBeginningPlayerRound,
    &intrinsicPlayerStartingMove,
    &intrinsicPlayerRollingDice,
    &intrinsicStartTestOnline,
    &intrinsicStartOnlineLobby,
    &intrinsicIsLastButtonPressClearQueue,
    &intrinsicClosePopup,
    &intrinsicGenerateInformationalPopup,
    &intrinsicCloseTRCPopup,
    &intrinsicGenerateTRCInformationalPopup,
    &intrinsicGenerateAutoDismissPopup,
    &intrinsicGeneratePopup,
    &intrinsicGenerateWaitingPopup,
    &intrinsicGenerateTRCPopup,
    &intrinsicLaunchPreGameLandingScreen_Offline,
    &intrinsicIsPreGameLandingScreenDisplaying_Offline,
    &intrinsicIsSkipPreGameLaunchScreen,
    &intrinsicLaunchHouseRulesMenu,
    &intrinsicLaunchSpeedDiePropertySelectionScreen,
    &intrinsicCloseSpeedDiePropertySelectionScreen,
    &intrinsicIsKyvScreenClosed,
    &intrinsicStartRandomKyvLoadScreenEvent,
    &intrinsicIsRandomKyvLoadScreenEventLoaded,
    &intrinsicIsRandomKyvLoadScreenEventUnloaded,
    &intrinsicCloseRandomKyvLoadScreenEvent,
    &intrinsicSetLoadScreenTip,
    &intrinsicLoadKyvScreenEvent,
    &intrinsicUnloadKyvScreenEvent,
    &intrinsicLoadKyvStrapScreenEvent,
    &intrinsicShouldDisplayStrapScreens,
    &intrinsicCloseAllScreens,
    &intrinsicUnloadKyvStrapScreenEvent,
    &intrinsicIsKyvScreenEventLoaded,
    &intrinsicIsKyvScreenEventUnloaded,
    &intrinsicIsKyvStrapScreenEventLoaded2,
    &intrinsicIsKyvStrapScreenEventUnloaded,
    &intrinsicGetStrapScreenID,
    &intrinsicEnableHomeButtonBanIconDisplay,
    &intrinsicEnableSystemButtonHandling,
    &intrinsicSetUiScreenStateOpen,
    &intrinsicCallOpenScreen,
    &intrinsicCallCloseScreen,
    &intrinsicIsScreenOpenedAndShowing,
    &intrinsicIsScreenClosed,
    &intrinsicIsAnyPhysicalButtonPressed,
    &intrinsicSwitchDPDOffForAllControllers,
    &intrinsicDetectButtonPressAndDecideActiveController,
    &intrinsicClearControllerAssignment,
    &intrinsicHasPlayer1ReleasedAcceptKey,
    &intrinsicSetPastTitleScreen,
    &intrinsicInitialMenuGameSetupMap,
    &intrinsicInitialMenuGameSetupRules,
    &intrinsicInitialMenuProfileSetup,
    &intrinsicInitialMenuLanguageSetup,
    &intrinsicIsPopupActive,
    &intrinsicIsMapScreenClosed,
    &intrinsicInitialGameSummarySetup,
    &intrinsicIsGameSummaryScreenDone,
    &intrinsicInitialMenuStoreSetup,
    &intrinsicInitialMenuOptionsSetup,
    &intrinsicInitialMenuBonusSetup,
    &intrinsicInitialMenuSavedGameSetup,
    &intrinsicInitialOnlineBrowserSetup,
    &intrinsicInitialOnlineLeaderboardSetup,
    &intrinsicAllowSaveMenu,
    &intrinsicSetLastButtonPressed,
    &intrinsicPushMenuState,
    &intrinsicPopMenuStateVerify,
    &intrinsicGetPreviousMenuStackState,
    &intrinsicPopMenuState,
    &intrinsicGetMenuStackSize,
    &intrinsicClearMenuState,
    &intrinsicLaunchPreGameLandingScreen_Online,
    &intrinsicShowCallout,
    &intrinsicHideCallout,
    &intrinsicShowHudDeed,
    &intrinsicHideHudDeed,
    &intrinsicHidePropertyDeed,
    &intrinsicInHQSequence,
    &intrinsicHideDeedCallouts,
    &intrinsicHudHideAllPlayers,
    &intrinsicHudHideSpeedDieHud,
    &intrinsicSetHudHQNumPlayers,
    &intrinsicSetHudHQPlayerInfo,
    &intrinsicUpdateHudHQPlayerInfo,
    &intrinsicOpenHudHQScreen,
    &intrinsicCloseHudHQScreen,
    &intrinsicEnableMousePointer,
    &intrinsicEnableKyvReticle,
    &intrinsicHudShowAllPlayers,
    &intrinsicEnableScreenDimming,
    &intrinsicIsCorruptPersonaDatabase,
    &intrinsicReturnToConsoleMenu,
    &intrinsicClearOnlineTokenSelectScreenState,
    &intrinsicSetMenuBackgroundTitle,
};
// The bound is left out so that the compiler counts the entries, 28 here. There is no terminating
// null pointer, so a reader must rely on the length and not search for an end mark; adding a null
// as a terminator would make it count as a twenty-ninth native.
IntrinsicInfo* const kUnit7[] = {
    &intrinsicSetDemoPlayer,
    &intrinsicSetDemoOwnership,
    &intrinsicSetAvatarMood,
    &intrinsicSetAvatarPayStatus,
    &intrinsicSynchAvatarLastPosition,
    &intrinsicSynchLocomotorLastPosition,
    &intrinsicContainDiceToCharacter,
    &intrinsicSetKZVBooleanVar,
    &intrinsicClearKZVBooleanVar,
    &intrinsicPauseAvatar,
    &intrinsicUnpauseAvatar,
    &intrinsicHasReceivedSkipRequest,
    &intrinsicSetAvatarMovementStatus,
    &intrinsicConstructBuilding,
    &intrinsicDemolishBuilding,
    &intrinsicIsPropertyMortgaged,
    &intrinsicStartHQAnimating,
    &intrinsicStartSingleHQAnimating,
    &intrinsicDisplayHQ,
    &intrinsicStartPiPs,
    &intrinsicIsHQGrowth,
    &intrinsicIsHQDecay,
    &intrinsicIsHQBankrupt,
    &intrinsicIsHQChangeSignificant,
    &intrinsicClearHQSignificantChange,
    &intrinsicDetermineHQSignificantChange,
    &intrinsicSetHQVraner,
    &intrinsicStopPedestrians,
};
// The largest of the arrays, with 159 entries. It holds only addresses of objects with static
// storage, so it is filled in at compile time and needs no start-up code. Whether the records
// themselves are ready that early depends on how IntrinsicInfo is constructed, which is a reason
// to register from normal program flow and not from another file's global initialiser.
IntrinsicInfo* const kUnit9[] = {
    &intrinsicIsLanguageLoaded,
    &intrinsicHasSelectedLanguage,
    &intrinsicSelectDefaultLanguage,
    &intrinsicLoadGameLocalised,
    &intrinsicAreTenuraStreamsLoaded,
    &intrinsicIsPausedForTRCMessage,
    &intrinsicIsRestartForSignIn,
    &intrinsicIsProfileValid,
    &intrinsicIsTaskingEnabled,
    &intrinsicIsVMCIntialized,
    &intrinsicEnableAutoSave,
    &intrinsicStartVMCTasking,
    &intrinsicRunTaskCommandString,
    &intrinsicRefreshDLC,
    &intrinsicRefreshOnlineStore,
    &intrinsicGetOnlineStoreRefreshState,
    &intrinsicGetPackRefreshState,
    &intrinsicGetOnlineStoreDownloadState,
    &intrinsicHasMissingContent,
    &intrinsicHasNewContent,
    &intrinsicDownloadMissingContent,
    &intrinsicDownloadNewContent,
    &intrinsicIsLoadingProfileGame,
    &intrinsicClearSaveLoadStatus,
    &intrinsicDetermineValidSaveSlot,
    &intrinsicCheckValidSaveSlot,
    &intrinsicIsSelectedSaveSlotValid,
    &intrinsicAllowPlayNoAutoSave,
    &intrinsicCheckAutoSave,
    &intrinsicPlayerPortfolioExecute,
    &intrinsicDoesPlayerHaveAPortfolio,
    &intrinsicClearPlayerPortfolio,
    &intrinsicHidePortfolioViewBuilding,
    &intrinsicClearPortfolioViewBuilding,
    &intrinsicGetPortfolioProperty,
    &intrinsicPropertyHasAHotel,
    &intrinsicTenurizeProperty,
    &intrinsicActivatePortfolioLocomotors,
    &intrinsicDevelopPortfolioBuildings,
    &intrinsicDoEntityAttachCameraTransition,
    &intrinsicDoEntityTargetCameraTransition,
    &intrinsicAreDiceStoppedOnScreen,
    &intrinsicActivateTokens,
    &intrinsicSetupTenuraDefaults,
    &intrinsicSetupTenuraSavedGame,
    &intrinsicLaunchSavedGame,
    &intrinsicDoesSavedGameUseDeletedPersona,
    &intrinsicEndGameWithoutPayout,
    &intrinsicShowGameSummary,
    &intrinsicAddTenuraAudioEvent,
    &intrinsicAddTenuraTokenAudioEvent,
    &intrinsicTriggerTenuraAudioEvent,
    &intrinsicTriggerTenuraMusicEvent,
    &intrinsicAudioChapterCleanup,
    &intrinsicPlayBuyPropertySound,
    &intrinsicPlayMortgagePropertySound,
    &intrinsicStopTenuraAudioEvent,
    &intrinsicLocomotorRailMatrixAddToSplineNearPoint,
    &intrinsicLocomotorRailMatrixPreviewSetInitialProperty,
    &intrinsicSetDangerZoneView,
    &intrinsicGetCurrentPlayerTileEntity,
    &intrinsicGetPlayerTileEntityFromToken,
    &intrinsicIsCurrentPlayerTileProperty,
    &intrinsicIsCurrentPlayerPropertyMortgaged,
    &intrinsicIsCurrentPlayerTileSkellan,
    &intrinsicGetTileEntityRelativeToThis,
    &intrinsicUnownedPropertyExists,
    &intrinsicMoveTokenOnBoard,
    &intrinsicMoveTokenOffBoard,
    &intrinsicGetTokenOwner,
    &intrinsicMoveTokenIntoJail,
    &intrinsicStartDiceRollClassic,
    &intrinsicHideAllDice,
    &intrinsicSetFollowModuleOffset,
    &intrinsicIsFollowModuleAtRest,
    &intrinsicSkipClassicPlayerMovementCamera,
    &intrinsicIsClassicMode,
    &intrinsicSetClassicMode,
    &intrinsicIsSpeedDieRoll,
    &intrinsicGetSpeedDieResult,
    &intrinsicSetSpeedDieAnyTileChoice,
    &intrinsicResetSpeedDieBusCamera,
    &intrinsicSetSpeedDieBusChoice,
    &intrinsicGetSpeedDieBusTiles,
    &intrinsicIsCurrentPlayerHuman,
    &intrinsicIsCurrentPlayerLocal,
    &intrinsicCurrentPlayerHasPassedGoThisGame,
    &intrinsicCurrentPlayerHasMadeSpeedDieSelectATileChoice,
    &intrinsicCurrentPlayerHasMadeSpeedDieBusChoice,
    &intrinsicStartMrTenzCameo,
    &intrinsicTriggerMrTenzCameoVO,
    &intrinsicTriggerAvatarCameoVO,
    &intrinsicTriggerInactiveAvatarCameoVO,
    &intrinsicWaitingOnMrTenzVO,
    &intrinsicIsMrTenzCameoDone,
    &intrinsicForceMrTenzCameoEnd,
    &intrinsicPauseMrTenzCameo,
    &intrinsicIsMrTenzCameoPaused,
    &intrinsicGetCameoMrTenz,
    &intrinsicInMrTenzTutorialMode,
    &intrinsicRegisterSubstateForSkipping,
    &intrinsicUnregisterSubstateForSkipping,
    &intrinsicWasSubstateSequenceSkipped,
    &intrinsicInitializePlayerPositionForHQ,
    &intrinsicInHQCameoSequence,
    &intrinsicGetTallestTowerHeight,
    &intrinsicGetTowerHeight,
    &intrinsicGetTowerValueChange,
    &intrinsicInIntroCameoSequence,
    &intrinsicInEndgameCameoSequence,
    &intrinsicMovePlayersToFromHQ,
    &intrinsicAnimatePlayersAtHQ,
    &intrinsicIdlePlayersAtHQ,
    &intrinsicLineUpCharacters,
    &intrinsicIsPlayerBankruptThisRound,
    &intrinsicIsThisPlayerBankrupt,
    &intrinsicGetPlayerBankruptThisRound,
    &intrinsicGetCurrentPlayerMoney,
    &intrinsicGetCurrentPlayerNumOwnedProperties,
    &intrinsicIsCurrentPlayerOnATenura,
    &intrinsicIsCurrentPlayerOnOwnTenura,
    &intrinsicDoesCurrentPlayerOwnATenura,
    &intrinsicPropertyTradeExists,
    &intrinsicGetCurrentPlayerNumberDoublesRolled,
    &intrinsicHasCurrentPlayerRolledTriples,
    &intrinsicIsCurrentPlayerInJail,
    &intrinsicDidPlayerJustDrawGoToJailCard,
    &intrinsicResetAllPlayersInJailAnimation,
    &intrinsicClearAllPlayersInJailAnimation,
    &intrinsicIsCurrentPlayerInGame,
    &intrinsicWasCurrentPlayerInJail,
    &intrinsicDidCurrentPlayerEscapeFromJail,
    &intrinsicClearPlayerEscapeFromJail,
    &intrinsicBankruptPlayer,
    &intrinsicMakeWinnerSpecial,
    &intrinsicGetWinnerTokenID,
    &intrinsicGetWinnerAvatarID,
    &intrinsicLoadTokenStreams,
    &intrinsicUnloadTokenStreams,
    &intrinsicLoadSelectedChapter,
    &intrinsicSetSelectedChapter,
    &intrinsicIsButtonLeftHeld,
    &intrinsicIsButtonRightHeld,
    &intrinsicGetLeftAnalogStickValues,
    &intrinsicIsButtonDeclineHeld,
    &intrinsicIsButtonAcceptHeld,
    &intrinsicNumberRailroadsOwned,
    &intrinsicIsAvatar,
    &intrinsicHideBankruptPlayer,
    &intrinsicShowBankruptPlayers,
    &intrinsicIsChapterSelected,
    &intrinsicRestoreAudioLevelsFromProfile,
    &intrinsicPayCurrentPlayer,
    &intrinsicCheckForDisconnectedControllers,
    &intrinsicIsDealingProperties,
    &intrinsicRemoveInactiveTokens,
    &intrinsicMovePlayerToBankruptPositionClassic,
    &intrinsicSetIsPlayingTenurizeSeq,
    &intrinsicLoadedGameNeedsToPassGo,
};

} // namespace

// The arrays have internal linkage, so other source files reach them through these accessors. The
// span is only a pointer and a length; no entry is copied, and callers see the same records that
// are defined above.
std::span<IntrinsicInfo* const> GameNativesUnit6()
{
    // The array converts to a span whose length comes from its type, here 100, so an added entry
    // is counted without another edit. Returning it is valid because the array lives as long as
    // the program; a local array in its place would leave the span dangling.
    return kUnit6;
}

// The element type is a const pointer, matching the array. A span of plain IntrinsicInfo pointers
// could not be built from it, because that would let a caller replace entries in the list.
std::span<IntrinsicInfo* const> GameNativesUnit7()
{
    return kUnit7;
}

// All three accessors return the same type whatever the length of the array, so the compiler can't
// tell the units apart. The match between accessor and array rests on the digit in the two names.
std::span<IntrinsicInfo* const> GameNativesUnit9()
{
    return kUnit9;
}

// Submits the three units one after another, 100 + 28 + 159 = 287 records in all. It keeps no flag
// of its own, so a second call would pass the same records under the same unit numbers again; call
// it once during start-up, before anything needs these natives.
void AddGameNatives()
{
    // The number and the accessor have to agree, as nothing checks one against the other: passing
    // 6 with the span of unit 7 would compile and file 28 records under the wrong unit. The cast
    // to void states that the result of AddIntrinsics is dropped on purpose, so nothing in this
    // function branches on it.
    static_cast<void>(AddIntrinsics(6, GameNativesUnit6()));
    // Runs whatever the call for unit 6 returned, since that result isn't kept.
    static_cast<void>(AddIntrinsics(7, GameNativesUnit7()));
    // The literal 9 follows 7 directly here. If a unit is ever added to this function, give it its
    // own array, accessor and call with its own number, and leave the existing numbers as they
    // are.
    static_cast<void>(AddIntrinsics(9, GameNativesUnit9()));
}

} // namespace Script

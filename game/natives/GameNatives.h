// The game's natives: what compiled scripts call to set up and start a game,
// ask about the players and the board, and drive the board scene, the host's
// cameos, the portfolio view, the game's audio, the characters and the towers.
//
// They keep the conventions of the entity action natives (script/Intrinsic/
// IntrinsicArgs.h): slot n is argument n, an out slot is written only on
// success, module searches find the first active module of a kind. A native
// that needs a running game (a simulator, a game state and a current player)
// answers 0 and writes nothing without one; a native whose entity, module or
// manager is missing does nothing and answers as the tables in the tests say.
// A text argument is a string-literal id; an id the script table never
// returned reads as the empty text, and a native that needs a name does
// nothing for it and answers 0. Player, property and square numbers from a
// script are checked against their tables. Main thread only.
//
// The library hands its records to the native registry (AddGameNatives) before
// RegisterScriptIntrinsics: 87 at the end of unit 6, 28 at the end of unit 7,
// 159 at the end of unit 9.
#pragma once

#include <span>

#include "script/IntrinsicInfo.h"

namespace Script
{

// The front end's button queue and the saved-games menu (NativesMenus.cpp).
s32 GetLastButtonPressAndClearQueue(RegisterSlot** args);
s32 GetLastButtonPress(RegisterSlot** args);
s32 ClearButtonQueue(RegisterSlot** args);
s32 IsLastButtonPressClearQueue(RegisterSlot** args);
s32 SetLastButtonPressed(RegisterSlot** args);
s32 IsNextScreen(RegisterSlot** args);
s32 SetMenuState(RegisterSlot** args);
s32 PushMenuState(RegisterSlot** args);
s32 PopMenuStateVerify(RegisterSlot** args);
s32 PopMenuState(RegisterSlot** args);
s32 GetPreviousMenuStackState(RegisterSlot** args);
s32 GetMenuStackSize(RegisterSlot** args);
s32 ClearMenuState(RegisterSlot** args);
s32 SetMenuBackgroundTitle(RegisterSlot** args);
s32 InitialMenuSavedGameSetup(RegisterSlot** args);

// The UI's popups, the screens the flow scripts open and close, the loading
// screen's tips and the menus' set-ups (NativesUiScreens.cpp).
s32 GenerateInformationalPopup(RegisterSlot** args);
s32 GeneratePopup(RegisterSlot** args);
s32 GenerateWaitingPopup(RegisterSlot** args);
s32 ClosePopup(RegisterSlot** args);
s32 GenerateTRCInformationalPopup(RegisterSlot** args);
s32 GenerateTRCPopup(RegisterSlot** args);
s32 CloseTRCPopup(RegisterSlot** args);
s32 GenerateAutoDismissPopup(RegisterSlot** args);
s32 IsPopupActive(RegisterSlot** args);
s32 StartTestOnline(RegisterSlot** args);
s32 StartOnlineLobby(RegisterSlot** args);
s32 LaunchPreGameLandingScreen_Offline(RegisterSlot** args);
s32 IsPreGameLandingScreenDisplaying_Offline(RegisterSlot** args);
s32 LaunchPreGameLandingScreen_Online(RegisterSlot** args);
s32 IsSkipPreGameLaunchScreen(RegisterSlot** args);
s32 LaunchHouseRulesMenu(RegisterSlot** args);
s32 LaunchSpeedDiePropertySelectionScreen(RegisterSlot** args);
s32 CloseSpeedDiePropertySelectionScreen(RegisterSlot** args);
s32 IsKyvScreenClosed(RegisterSlot** args);
s32 SetUiScreenStateOpen(RegisterSlot** args);
s32 CallOpenScreen(RegisterSlot** args);
s32 CallCloseScreen(RegisterSlot** args);
s32 IsScreenOpenedAndShowing(RegisterSlot** args);
s32 IsScreenClosed(RegisterSlot** args);
s32 CloseAllScreens(RegisterSlot** args);
s32 ShouldDisplayStrapScreens(RegisterSlot** args);
s32 SetLoadScreenTip(RegisterSlot** args);
s32 LoadKyvScreenEvent(RegisterSlot** args);
s32 UnloadKyvScreenEvent(RegisterSlot** args);
s32 IsKyvScreenEventLoaded(RegisterSlot** args);
s32 IsKyvScreenEventUnloaded(RegisterSlot** args);
s32 GetStrapScreenID(RegisterSlot** args);
s32 LoadKyvStrapScreenEvent(RegisterSlot** args);
s32 UnloadKyvStrapScreenEvent(RegisterSlot** args);
s32 IsKyvStrapScreenEventLoaded2(RegisterSlot** args);
s32 IsKyvStrapScreenEventUnloaded(RegisterSlot** args);
s32 StartRandomKyvLoadScreenEvent(RegisterSlot** args);
s32 IsRandomKyvLoadScreenEventLoaded(RegisterSlot** args);
s32 IsRandomKyvLoadScreenEventUnloaded(RegisterSlot** args);
s32 CloseRandomKyvLoadScreenEvent(RegisterSlot** args);
s32 InitialMenuGameSetupMap(RegisterSlot** args);
s32 InitialMenuGameSetupRules(RegisterSlot** args);
s32 InitialMenuProfileSetup(RegisterSlot** args);
s32 InitialMenuLanguageSetup(RegisterSlot** args);
s32 InitialGameSummarySetup(RegisterSlot** args);
s32 InitialMenuStoreSetup(RegisterSlot** args);
s32 InitialMenuOptionsSetup(RegisterSlot** args);
s32 InitialMenuBonusSetup(RegisterSlot** args);
s32 InitialOnlineBrowserSetup(RegisterSlot** args);
s32 InitialOnlineLeaderboardSetup(RegisterSlot** args);
s32 IsMapScreenClosed(RegisterSlot** args);
s32 IsGameSummaryScreenDone(RegisterSlot** args);

// The heads-up display, the controllers, the pointer, the home-button menu and
// the console (NativesUiSystem.cpp).
s32 ShowCallout(RegisterSlot** args);
s32 HideCallout(RegisterSlot** args);
s32 ShowHudDeed(RegisterSlot** args);
s32 HideHudDeed(RegisterSlot** args);
s32 HideDeedCallouts(RegisterSlot** args);
s32 HidePropertyDeed(RegisterSlot** args);
s32 InHQSequence(RegisterSlot** args);
s32 HudHideAllPlayers(RegisterSlot** args);
s32 HudShowAllPlayers(RegisterSlot** args);
s32 HudHideSpeedDieHud(RegisterSlot** args);
s32 SetHudHQNumPlayers(RegisterSlot** args);
s32 SetHudHQPlayerInfo(RegisterSlot** args);
s32 UpdateHudHQPlayerInfo(RegisterSlot** args);
s32 OpenHudHQScreen(RegisterSlot** args);
s32 CloseHudHQScreen(RegisterSlot** args);
s32 IsAnyPhysicalButtonPressed(RegisterSlot** args);
s32 SwitchDPDOffForAllControllers(RegisterSlot** args);
s32 DetectButtonPressAndDecideActiveController(RegisterSlot** args);
s32 ClearControllerAssignment(RegisterSlot** args);
s32 HasPlayer1ReleasedAcceptKey(RegisterSlot** args);
s32 EnableMousePointer(RegisterSlot** args);
s32 EnableKyvReticle(RegisterSlot** args);
s32 EnableHomeButtonBanIconDisplay(RegisterSlot** args);
s32 EnableSystemButtonHandling(RegisterSlot** args);
s32 EnableScreenDimming(RegisterSlot** args);
s32 ReturnToConsoleMenu(RegisterSlot** args);
s32 IsCorruptPersonaDatabase(RegisterSlot** args);
s32 SetPastTitleScreen(RegisterSlot** args);
// "BeginningPlayerRound", "PlayerStartingMove", "PlayerRollingDice" and
// "AllowSaveMenu" answer 1, "ClearOnlineTokenSelectScreenState" 0; none does
// anything.
s32 AnswerOne(RegisterSlot** args);
s32 AnswerZero(RegisterSlot** args);

// Start-up, language, profiles and saving (NativesStartup.cpp).
s32 IsLanguageLoaded(RegisterSlot** args);
s32 HasSelectedLanguage(RegisterSlot** args);
s32 SelectDefaultLanguage(RegisterSlot** args);
s32 LoadGameLocalised(RegisterSlot** args);
s32 AreTenuraStreamsLoaded(RegisterSlot** args);
s32 IsPausedForTRCMessage(RegisterSlot** args);
s32 IsRestartForSignIn(RegisterSlot** args);
s32 IsProfileValid(RegisterSlot** args);
s32 IsTaskingEnabled(RegisterSlot** args);
s32 IsVMCIntialized(RegisterSlot** args);
s32 EnableAutoSave(RegisterSlot** args);
s32 StartVMCTasking(RegisterSlot** args);
s32 RunTaskCommandString(RegisterSlot** args);
s32 IsLoadingProfileGame(RegisterSlot** args);
s32 ClearSaveLoadStatus(RegisterSlot** args);
s32 DetermineValidSaveSlot(RegisterSlot** args);
s32 CheckValidSaveSlot(RegisterSlot** args);
s32 IsSelectedSaveSlotValid(RegisterSlot** args);
s32 AllowPlayNoAutoSave(RegisterSlot** args);
s32 CheckAutoSave(RegisterSlot** args);
s32 RestoreAudioLevelsFromProfile(RegisterSlot** args);
s32 RefreshDLC(RegisterSlot** args);
s32 RefreshOnlineStore(RegisterSlot** args);
s32 GetOnlineStoreRefreshState(RegisterSlot** args);
s32 GetPackRefreshState(RegisterSlot** args);
s32 GetOnlineStoreDownloadState(RegisterSlot** args);
s32 HasMissingContent(RegisterSlot** args);
s32 HasNewContent(RegisterSlot** args);
s32 DownloadMissingContent(RegisterSlot** args);
s32 DownloadNewContent(RegisterSlot** args);

// Game set-up, chapters and controller input (NativesSetup.cpp).
s32 SetupTenuraDefaults(RegisterSlot** args);
s32 SetupTenuraSavedGame(RegisterSlot** args);
s32 LaunchSavedGame(RegisterSlot** args);
s32 DoesSavedGameUseDeletedPersona(RegisterSlot** args);
s32 LoadedGameNeedsToPassGo(RegisterSlot** args);
s32 EndGameWithoutPayout(RegisterSlot** args);
s32 ShowGameSummary(RegisterSlot** args);
s32 LoadTokenStreams(RegisterSlot** args);
s32 UnloadTokenStreams(RegisterSlot** args);
s32 SetSelectedChapter(RegisterSlot** args);
s32 LoadSelectedChapter(RegisterSlot** args);
s32 IsChapterSelected(RegisterSlot** args);
s32 IsClassicMode(RegisterSlot** args);
s32 SetClassicMode(RegisterSlot** args);
s32 IsAvatar(RegisterSlot** args);
s32 CheckForDisconnectedControllers(RegisterSlot** args);
s32 IsButtonLeftHeld(RegisterSlot** args);
s32 IsButtonRightHeld(RegisterSlot** args);
s32 IsButtonAcceptHeld(RegisterSlot** args);
s32 IsButtonDeclineHeld(RegisterSlot** args);
s32 GetLeftAnalogStickValues(RegisterSlot** args);

// Players, board squares, dice and the speed die (NativesPlayers.cpp).
s32 GetCurrentPlayerTileEntity(RegisterSlot** args);
s32 GetPlayerTileEntityFromToken(RegisterSlot** args);
s32 IsCurrentPlayerTileProperty(RegisterSlot** args);
s32 IsCurrentPlayerPropertyMortgaged(RegisterSlot** args);
s32 IsCurrentPlayerTileSkellan(RegisterSlot** args);
s32 GetTileEntityRelativeToThis(RegisterSlot** args);
s32 UnownedPropertyExists(RegisterSlot** args);
s32 GetTokenOwner(RegisterSlot** args);
s32 IsSpeedDieRoll(RegisterSlot** args);
s32 GetSpeedDieResult(RegisterSlot** args);
s32 SetSpeedDieAnyTileChoice(RegisterSlot** args);
s32 SetSpeedDieBusChoice(RegisterSlot** args);
s32 GetSpeedDieBusTiles(RegisterSlot** args);
s32 IsCurrentPlayerHuman(RegisterSlot** args);
s32 IsCurrentPlayerLocal(RegisterSlot** args);
s32 CurrentPlayerHasPassedGoThisGame(RegisterSlot** args);
s32 CurrentPlayerHasMadeSpeedDieSelectATileChoice(RegisterSlot** args);
s32 CurrentPlayerHasMadeSpeedDieBusChoice(RegisterSlot** args);
s32 IsPlayerBankruptThisRound(RegisterSlot** args);
s32 IsThisPlayerBankrupt(RegisterSlot** args);
s32 GetPlayerBankruptThisRound(RegisterSlot** args);
s32 GetCurrentPlayerMoney(RegisterSlot** args);
s32 GetCurrentPlayerNumOwnedProperties(RegisterSlot** args);
s32 IsCurrentPlayerOnATenura(RegisterSlot** args);
s32 IsCurrentPlayerOnOwnTenura(RegisterSlot** args);
s32 DoesCurrentPlayerOwnATenura(RegisterSlot** args);
s32 PropertyTradeExists(RegisterSlot** args);
s32 GetCurrentPlayerNumberDoublesRolled(RegisterSlot** args);
s32 HasCurrentPlayerRolledTriples(RegisterSlot** args);
s32 IsCurrentPlayerInJail(RegisterSlot** args);
s32 DidPlayerJustDrawGoToJailCard(RegisterSlot** args);
s32 IsCurrentPlayerInGame(RegisterSlot** args);
s32 WasCurrentPlayerInJail(RegisterSlot** args);
s32 DidCurrentPlayerEscapeFromJail(RegisterSlot** args);
s32 ClearPlayerEscapeFromJail(RegisterSlot** args);
s32 GetWinnerTokenID(RegisterSlot** args);
s32 GetWinnerAvatarID(RegisterSlot** args);
s32 NumberRailroadsOwned(RegisterSlot** args);
s32 PayCurrentPlayer(RegisterSlot** args);
s32 IsDealingProperties(RegisterSlot** args);

// The board scene: tokens, dice, cameras, the headquarters scene (NativesBoard.cpp).
s32 MoveTokenOnBoard(RegisterSlot** args);
s32 MoveTokenOffBoard(RegisterSlot** args);
s32 MoveTokenIntoJail(RegisterSlot** args);
s32 RemoveInactiveTokens(RegisterSlot** args);
s32 ActivateTokens(RegisterSlot** args);
s32 MovePlayerToBankruptPositionClassic(RegisterSlot** args);
s32 StartDiceRollClassic(RegisterSlot** args);
s32 HideAllDice(RegisterSlot** args);
s32 AreDiceStoppedOnScreen(RegisterSlot** args);
s32 DoEntityAttachCameraTransition(RegisterSlot** args);
s32 DoEntityTargetCameraTransition(RegisterSlot** args);
s32 SetFollowModuleOffset(RegisterSlot** args);
s32 IsFollowModuleAtRest(RegisterSlot** args);
s32 SkipClassicPlayerMovementCamera(RegisterSlot** args);
s32 LocomotorRailMatrixAddToSplineNearPoint(RegisterSlot** args);
s32 LocomotorRailMatrixPreviewSetInitialProperty(RegisterSlot** args);
s32 ResetSpeedDieBusCamera(RegisterSlot** args);
s32 SetDangerZoneView(RegisterSlot** args);
s32 InitializePlayerPositionForHQ(RegisterSlot** args);
s32 MovePlayersToFromHQ(RegisterSlot** args);
s32 InHQCameoSequence(RegisterSlot** args);
s32 InIntroCameoSequence(RegisterSlot** args);
s32 InEndgameCameoSequence(RegisterSlot** args);
s32 GetTallestTowerHeight(RegisterSlot** args);
s32 GetTowerHeight(RegisterSlot** args);
s32 GetTowerValueChange(RegisterSlot** args);
s32 AnimatePlayersAtHQ(RegisterSlot** args);
s32 IdlePlayersAtHQ(RegisterSlot** args);
s32 LineUpCharacters(RegisterSlot** args);
s32 ResetAllPlayersInJailAnimation(RegisterSlot** args);
s32 ClearAllPlayersInJailAnimation(RegisterSlot** args);
s32 BankruptPlayer(RegisterSlot** args);
s32 HideBankruptPlayer(RegisterSlot** args);
s32 ShowBankruptPlayers(RegisterSlot** args);
s32 MakeWinnerSpecial(RegisterSlot** args);
s32 SetIsPlayingTenurizeSeq(RegisterSlot** args);

// Host cameos, skippable sub-states, the portfolio and audio (NativesCameo.cpp).
s32 StartMrTenzCameo(RegisterSlot** args);
s32 TriggerMrTenzCameoVO(RegisterSlot** args);
s32 TriggerAvatarCameoVO(RegisterSlot** args);
s32 TriggerInactiveAvatarCameoVO(RegisterSlot** args);
s32 WaitingOnMrTenzVO(RegisterSlot** args);
s32 IsMrTenzCameoDone(RegisterSlot** args);
s32 ForceMrTenzCameoEnd(RegisterSlot** args);
s32 PauseMrTenzCameo(RegisterSlot** args);
s32 IsMrTenzCameoPaused(RegisterSlot** args);
s32 GetCameoMrTenz(RegisterSlot** args);
s32 InMrTenzTutorialMode(RegisterSlot** args);
s32 RegisterSubstateForSkipping(RegisterSlot** args);
s32 UnregisterSubstateForSkipping(RegisterSlot** args);
s32 WasSubstateSequenceSkipped(RegisterSlot** args);
s32 PlayerPortfolioExecute(RegisterSlot** args);
s32 DoesPlayerHaveAPortfolio(RegisterSlot** args);
s32 ClearPlayerPortfolio(RegisterSlot** args);
s32 DevelopPortfolioBuildings(RegisterSlot** args);
s32 ActivatePortfolioLocomotors(RegisterSlot** args);
s32 HidePortfolioViewBuilding(RegisterSlot** args);
s32 ClearPortfolioViewBuilding(RegisterSlot** args);
s32 GetPortfolioProperty(RegisterSlot** args);
s32 PropertyHasAHotel(RegisterSlot** args);
s32 TenurizeProperty(RegisterSlot** args);
s32 PlayBuyPropertySound(RegisterSlot** args);
s32 PlayMortgagePropertySound(RegisterSlot** args);
s32 AddTenuraAudioEvent(RegisterSlot** args);
s32 AddTenuraTokenAudioEvent(RegisterSlot** args);
s32 TriggerTenuraAudioEvent(RegisterSlot** args);
s32 TriggerTenuraMusicEvent(RegisterSlot** args);
s32 StopTenuraAudioEvent(RegisterSlot** args);
s32 AudioChapterCleanup(RegisterSlot** args);

// Characters, the demo game, buildings, towers and pedestrians (NativesCharacters.cpp).
s32 SetDemoPlayer(RegisterSlot** args);
s32 SetDemoOwnership(RegisterSlot** args);
s32 SetAvatarMood(RegisterSlot** args);
s32 SetAvatarPayStatus(RegisterSlot** args);
s32 SynchAvatarLastPosition(RegisterSlot** args);
s32 SynchLocomotorLastPosition(RegisterSlot** args);
s32 ContainDiceToCharacter(RegisterSlot** args);
s32 SetKZVBooleanVar(RegisterSlot** args);
s32 ClearKZVBooleanVar(RegisterSlot** args);
s32 PauseAvatar(RegisterSlot** args);
s32 UnpauseAvatar(RegisterSlot** args);
s32 HasReceivedSkipRequest(RegisterSlot** args);
s32 SetAvatarMovementStatus(RegisterSlot** args);
s32 ConstructBuilding(RegisterSlot** args);
s32 DemolishBuilding(RegisterSlot** args);
s32 IsPropertyMortgaged(RegisterSlot** args);
s32 StartHQAnimating(RegisterSlot** args);
s32 StartSingleHQAnimating(RegisterSlot** args);
s32 DisplayHQ(RegisterSlot** args);
s32 StartPiPs(RegisterSlot** args);
s32 IsHQGrowth(RegisterSlot** args);
s32 IsHQDecay(RegisterSlot** args);
s32 IsHQBankrupt(RegisterSlot** args);
s32 IsHQChangeSignificant(RegisterSlot** args);
s32 ClearHQSignificantChange(RegisterSlot** args);
s32 DetermineHQSignificantChange(RegisterSlot** args);
s32 SetHQVraner(RegisterSlot** args);
s32 StopPedestrians(RegisterSlot** args);

// The records by unit, in registration order.
std::span<IntrinsicInfo* const> GameNativesUnit6();
std::span<IntrinsicInfo* const> GameNativesUnit7();
std::span<IntrinsicInfo* const> GameNativesUnit9();
// Hands the three lists to the registry (once; later calls change nothing).
void AddGameNatives();

// What start-up gives the natives that lives above this library: the load of
// the current language's localised game data (none: the native only answers 1).
using LoadGameLocalisedHook = int (*)(const char* language);
void SetLoadGameLocalised(LoadGameLocalisedHook hook);

} // namespace Script

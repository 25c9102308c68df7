// The heads-up display, the controllers, the pointer, the home-button menu and
// the console, as the flow scripts drive them.
//
// The display's, the deed viewer's, the bonus-die panel's and the
// headquarters display's natives do nothing without their screen's module
// (the headquarters lines also need the players' towers). The controller
// natives read the input
// manager's records (slot 14 is the accept button) and do nothing without it.
// The pointer and the reticle can only be switched off: the option that would
// let a script switch them on is never given. Main thread only.
#include <cstdio>

#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "input/ConsoleResetButton.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/game/ManagerController.h"
#include "platform/vi/VI.h"
#include "rules/state/TQBoardSize.h"
#include "ui/KyvManager.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModuleSpeedDie.h"
#include "ui/UIScreenManager.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraKyv;
using Entities::ModuleHud;
using Entities::ModuleHudDeeds;
using Entities::ModuleHudHQ;
using Jx::Input::InputManManager;

namespace
{

// Indexes both mState and mChangedOn, so the press test and the release test below look at the
// same button.
constexpr u32 kAcceptSlot = 14;

// The live record of player 0's controller; null without one.
const Jx::Input::ControllerState* PlayerZeroController()
{
    // The result points into the input manager's own records, so it is fetched anew for each query
    // and not kept.
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr)
        return nullptr;
    const s32 controller = input->GetControllerIndexFromPlayerIndex(0);
    // The index is checked while still signed: an answer of -1 would turn into 4294967295 in the
    // cast below and index far outside the records.
    if (controller < 0 || controller >= static_cast<s32>(InputManManager::kControllerCount))
        return nullptr;
    return &input->GetControllerState(static_cast<u32>(controller));
}

} // namespace

s32 ShowCallout(RegisterSlot** args)
{
    // The display shows at most three call-outs.
    constexpr u32 kMaxCallouts = 3;
    ModuleHud* hud = ModuleHud::GetModule();
    const u32 count = Id(args, 0);
    // The count is unsigned, so one upper bound is enough: 0 to 3 go through, 4 answers 0 and
    // shows nothing. All three texts are handed over whatever the count is.
    if (hud == nullptr || count > kMaxCallouts)
        return 0;
    hud->ShowCalloutPopup(count, Text(args, 1), Text(args, 2), Text(args, 3));
    return 1;
}

s32 HideCallout(RegisterSlot**)
{
    ModuleHud* hud = ModuleHud::GetModule();
    // Unlike the other hide natives here, this one answers 0 when there was nothing to hide, be it
    // a missing module or a display that is not active.
    if (hud == nullptr || !hud->IsActive())
        return 0;
    hud->HideCallouts();
    return 1;
}

s32 ShowHudDeed(RegisterSlot** args)
{
    // The square is checked here before it reaches the board's screens. The first one refused at
    // the top is kBoardSquares itself, and a refused square still answers 1, so the script cannot
    // tell it from a shown deed.
    const s32 square = Int(args, 0);
    if (square >= 0 && square < static_cast<s32>(Tenz::kBoardSquares))
        Entities::BoardScreens().ShowHudDeed(square, false);
    return 1;
}

// The answer is 1 with or without the module, so it says only that the call was made, not that a
// deed was hidden.
s32 HideHudDeed(RegisterSlot**)
{
    if (ModuleHudDeeds* deeds = ModuleHudDeeds::GetModule())
        deeds->HideHudDeed();
    return 1;
}

s32 HideDeedCallouts(RegisterSlot**)
{
    if (const ModuleHudDeeds* deeds = ModuleHudDeeds::GetModule())
        deeds->HideCallouts();
    return 1;
}

s32 HidePropertyDeed(RegisterSlot**)
{
    // This deed belongs to the heads-up display's module, not to the deed viewer that HideHudDeed
    // and HideDeedCallouts work on.
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->HidePropertyDeed();
    return 1;
}

s32 InHQSequence(RegisterSlot** args)
{
    const bool on = Bool(args, 0);
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->InHQSequence(on);
    // Runs for both values of the argument: leaving the sequence clears the property deed and the
    // overlay just as entering it does. Only the UI manager is told which of the two it is.
    if (ModuleHud* hud = ModuleHud::GetModule())
    {
        hud->HidePropertyDeed();
        hud->DeactivateOverlay();
    }
    return 1;
}

s32 HudHideAllPlayers(RegisterSlot**)
{
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->HideAllPlayers();
    return 1;
}

s32 HudShowAllPlayers(RegisterSlot**)
{
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->ShowAllPlayers();
    return 1;
}

s32 HudHideSpeedDieHud(RegisterSlot**)
{
    const Entities::ModuleSpeedDie* speedDie = Entities::ModuleSpeedDie::GetModule();
    // The simulator is asked for only once the game's singleton exists. It is needed because
    // HideAll takes the active player's id, so without a game the panel is left as it is.
    const cTQCSimulator* simulator = Tenura::GetSingleton() != nullptr ? Simulator() : nullptr;
    if (speedDie != nullptr && simulator != nullptr)
        speedDie->HideAll(simulator->GetActivePlayerID());
    return 1;
}

// The headquarters display counts the players of the towers' game (the
// running one).
s32 SetHudHQNumPlayers(RegisterSlot**)
{
    const ModuleHudHQ* hq = ModuleHudHQ::GetModule();
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    // The number comes from the towers' game, so without a game state the display is not given a
    // new one.
    if (hq != nullptr && towers != nullptr && towers->GetGameState() != nullptr)
        hq->SetNumberPlayers(towers->GetNumberOfPlayers());
    return 1;
}

// Each player whose tower stands gets a line: "T_Player1" to "T_Player4" and
// the worth the tower started the sequence from.
s32 SetHudHQPlayerInfo(RegisterSlot**)
{
    const ModuleHudHQ* hq = ModuleHudHQ::GetModule();
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    if (hq == nullptr || towers == nullptr)
        return 1;
    for (s32 player = 0; player < towers->GetNumberOfPlayers(); ++player)
    {
        const Entities::ModuleHQTower* tower = towers->FindTower(player);
        if (tower == nullptr)
            continue;
        // Large enough for any 32-bit number: 8 characters of prefix, at most 11 for the number
        // and the terminator make 20. The buffer lasts for one pass of the loop only.
        char name[24];
        std::snprintf(name, sizeof name, "T_Player%d", static_cast<int>(player + 1));
        hq->SetPlayerInfo(player, name, tower->mDisplayWorth);
    }
    return 1;
}

s32 UpdateHudHQPlayerInfo(RegisterSlot** args)
{
    if (const ModuleHudHQ* hq = ModuleHudHQ::GetModule())
        hq->UpdatePlayerNetWorth(Int(args, 0), Int(args, 1));
    return 1;
}

s32 OpenHudHQScreen(RegisterSlot**)
{
    if (ModuleHudHQ* hq = ModuleHudHQ::GetModule())
        hq->OpenScreen();
    return 1;
}

s32 CloseHudHQScreen(RegisterSlot**)
{
    // Whether the screen really closed is dropped here; the script gets 1 either way.
    if (ModuleHudHQ* hq = ModuleHudHQ::GetModule())
        static_cast<void>(hq->CloseScreen());
    return 1;
}

s32 IsAnyPhysicalButtonPressed(RegisterSlot**)
{
    const Entities::ManagerController* controllers = Entities::ManagerController::GetSingleton();
    return Answer(controllers != nullptr &&
                  controllers->IsAnyPhysicalButtonPressed(Entities::CONTROLLER_MAX));
}

s32 SwitchDPDOffForAllControllers(RegisterSlot**)
{
    FE::ConsoleHomeMenuController::TurnDPDOffForAllControllers();
    return 1;
}

// One call makes one test and does not wait, so a script has to repeat it until it answers 1. Only
// controller 0 is looked at, and only it can become the active one.
s32 DetectButtonPressAndDecideActiveController(RegisterSlot**)
{
    InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr)
        return 0;
    const Jx::Input::ControllerState& state = input->GetControllerState(0);
    // Being down is not enough: a button still held, with its mChangedOn no longer set, answers 0.
    // The press has to be a fresh one.
    if (state.mState[kAcceptSlot] == 0.0f || !state.mChangedOn[kAcceptSlot])
        return 0;
    InputManManager::SetActiveControllerIndex(0);
    // Maps player 0 to controller 0, the pairing that the natives below look up when they ask for
    // player 0's controller.
    static_cast<void>(input->SetPlayerToControllerMap(0, 0));
    return 1;
}

// Does not empty the map: every player after the first is pointed at player 0's controller. If
// player 0 holds controller 2, players 1 and up are all mapped to 2 as well.
s32 ClearControllerAssignment(RegisterSlot**)
{
    if (InputManManager* input = InputManManager::GetSingleton())
    {
        const s32 controller = input->GetControllerIndexFromPlayerIndex(0);
        for (s32 player = 1; player < static_cast<s32>(InputManManager::kControllerCount); ++player)
            static_cast<void>(input->SetPlayerToControllerMap(player, controller));
    }
    return 1;
}

// Tests the button's present state, not the moment of release, so a button that was never pressed
// also answers 1. Without a controller record the answer is 0, and a script waiting for the
// release goes on waiting.
s32 HasPlayer1ReleasedAcceptKey(RegisterSlot**)
{
    const Jx::Input::ControllerState* state = PlayerZeroController();
    return Answer(state != nullptr && state->mState[kAcceptSlot] == 0.0f);
}

s32 EnableMousePointer(RegisterSlot**)
{
    if (Mirel::Kyv::KyvManager* movies = Mirel::Kyv::KyvManager::GetSingleton())
        movies->EnableMousePointer(false);
    return 1;
}

s32 EnableKyvReticle(RegisterSlot**)
{
    Mirel::UI::UIScreenManager::EnableKyvReticle(false);
    return 1;
}

s32 EnableHomeButtonBanIconDisplay(RegisterSlot** args)
{
    FE::gConsoleHomeMenuController.SetDisplayBanIcon(Bool(args, 0));
    return 1;
}

s32 EnableSystemButtonHandling(RegisterSlot** args)
{
    static_cast<void>(FE::gConsoleHomeMenuController.EnableHomeButtonMenu(Bool(args, 0)));
    return 1;
}

s32 EnableScreenDimming(RegisterSlot** args)
{
    static_cast<void>(VIEnableDimming(Bool(args, 0)));
    return 1;
}

s32 ReturnToConsoleMenu(RegisterSlot**)
{
    ConsoleResetButton::ReturnToMenu();
}

s32 IsCorruptPersonaDatabase(RegisterSlot**)
{
    ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    // Without the UI manager the answer is 0, the same as for a database that is not corrupt.
    return Answer(kyv != nullptr && kyv->IsCorruptPersonaDatabase());
}

s32 SetPastTitleScreen(RegisterSlot**)
{
    // Only ever set to true here, so repeated calls change nothing. Without the launcher the mark
    // is not kept for later, though the answer is still 1.
    if (Entities::ManagerTenuraGameLauncher* launcher = Entities::ManagerTenuraGameLauncher::GetSingleton())
        launcher->m_PassedTitleScreen = true;
    return 1;
}

// Reads no arguments and touches no state, so it can stand behind any native whose answer is a
// fixed 1; AnswerZero is its counterpart for 0.
s32 AnswerOne(RegisterSlot**)
{
    return 1;
}

s32 AnswerZero(RegisterSlot**)
{
    return 0;
}

} // namespace Script

// The front end's menus: the UI manager's queue of button presses, which the
// screens push and the flow scripts poll, and the saved-games menu's set-up.
// Without the UI manager the queue reads as empty (64) and nothing changes;
// without either form of the menu its set-up does nothing.
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ModuleMenuSavedGame.h"
#include "ui/SavedGameMenuRemotes.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraKyv;

s32 GetLastButtonPressAndClearQueue(RegisterSlot**)
{
    ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? kyv->GetLastButtonPressAndClearQueue() : ManagerTenuraKyv::kButtonTotal;
}

s32 GetLastButtonPress(RegisterSlot**)
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? kyv->GetLastButtonPressed() : ManagerTenuraKyv::kButtonTotal;
}

s32 ClearButtonQueue(RegisterSlot**)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->ClearButtonQueue();
    return 1;
}

s32 IsLastButtonPressClearQueue(RegisterSlot** args)
{
    ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return Answer(kyv != nullptr && kyv->IsLastButtonPressClearQueue(Int(args, 0)));
}

s32 SetLastButtonPressed(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(Int(args, 0)));
    return 0;
}

s32 InitialMenuSavedGameSetup(RegisterSlot**)
{
    // The saved-game screen fills its movie; a disc without it gets the menu
    // the remotes answer.
    if (Entities::ModuleMenuSavedGame* menu = Entities::ModuleMenuSavedGame::GetModule())
        menu->InitialSetup();
    else if (Entities::SavedGameMenuRemotes* remotes = Entities::SavedGameMenuRemotes::GetSingleton())
        remotes->InitialSetup();
    return 1;
}

} // namespace Script

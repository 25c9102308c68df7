// The front end's menus: the UI manager's queue of button presses, which the
// screens push and the flow scripts poll, and the saved-games menu's set-up.
// Without the UI manager the queue reads as empty (64) and nothing changes;
// without the menu its set-up does nothing.
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ModuleMenuSavedGame.h"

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
    if (Entities::ModuleMenuSavedGame* menu = Entities::ModuleMenuSavedGame::GetSingleton())
        menu->InitialSetup();
    return 1;
}

} // namespace Script

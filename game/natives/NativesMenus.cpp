// The front end's menus: the UI manager's queue of button presses, which the
// screens push and the flow scripts poll, its stack of menu states, the main
// menu's state and the menu background's title, and the saved-games menu's
// set-up. Without the UI manager the queue reads as empty (64), the stack as
// empty with no previous state (29) and nothing changes; the two movie calls
// go out whether or not it exists. Without either form of the saved-games
// menu its set-up does nothing.
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleMenuSavedGame.h"
#include "ui/SavedGameMenuRemotes.h"
#include "ui/UIScreenManager.h"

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

s32 IsNextScreen(RegisterSlot**)
{
    static_cast<void>(GetLastButtonPress(nullptr));
    return 1;
}

s32 SetMenuState(RegisterSlot** args)
{
    // A state without a remembered selection starts at the list's top.
    const s32 state = Int(args, 0);
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    const u32 index = kyv != nullptr ? kyv->GetLastButtonIndex(static_cast<u32>(state)) : 0;
    using Mirel::UI::UIScreenManager;
    UIScreenManager::CallKyvFunctionMultiArgFormat(Entities::ModuleMenuMain::kScreenId, "SetMenuState", "%d",
                                                   static_cast<int>(state));
    UIScreenManager::CallKyvFunctionMultiArgFormat(Entities::ModuleMenuMain::kScreenId, "SetMenuButtonIndex",
                                                   "%d", static_cast<int>(index));
    return 1;
}

s32 PushMenuState(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->PushMenuState(Int(args, 0));
    return 0;
}

s32 PopMenuStateVerify(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->PopMenuState(Int(args, 0)));
    return 0;
}

s32 PopMenuState(RegisterSlot**)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->PopMenuState(ManagerTenuraKyv::kNoMenuState));
    return 0;
}

s32 GetPreviousMenuStackState(RegisterSlot**)
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? kyv->GetPreviousMenuStackState() : ManagerTenuraKyv::kNoMenuState;
}

s32 GetMenuStackSize(RegisterSlot**)
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? static_cast<s32>(kyv->GetMenuStackSize()) : 0;
}

s32 ClearMenuState(RegisterSlot**)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->ClearMenuStackStack();
    return 1;
}

s32 SetMenuBackgroundTitle(RegisterSlot** args)
{
    Mirel::UI::UIScreenManager::CallKyvFunctionMultiArgFormat(Mirel::UI::UIMenuBackground::kScreenId,
                                                              "SetNewTitle", "%s", Text(args, 0));
    return 1;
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

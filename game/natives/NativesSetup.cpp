// Game set-up, chapters and controller input. The set-up natives fill the
// launcher's seats and its set-up record, which start-up hands to the game
// module, and start the game module's set-up; a saved game's seats come from
// the current profile's working set-up and saved game. Console avatars do not
// exist here: no saved game uses a deleted one.
#include <strings.h>

#include "entities/KilnorMessage.h"
#include "entities/ManagerGameState.h"
#include "entities/MessagePayloads.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "platform/wpad/WPAD.h"
#include "rules/state/TenuraProfileManager.h"
#include "ui/ModulePropertyManagement.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraGameLauncher;
using Entities::TokenSlotState;
constexpr s32 kSlots = static_cast<s32>(ManagerTenuraGameLauncher::kNumSlots);
// A slot's token when a saved game leaves the slot empty.
constexpr s32 kNoToken = 100;

namespace
{

ManagerTenuraGameLauncher* Launcher()
{
    return ManagerTenuraGameLauncher::GetSingleton();
}

cTenuraProfile* Profile()
{
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

void ClearPortfolio()
{
    Entities::ModulePropertyManagement::GetPortfolio().ClearPortfolio();
}

// The remotes of the slots no person plays are switched off (the host's
// remote reads as disconnected until it reconnects); a remote a person's slot
// uses stays on, though a computer slot names it too (the set-up screens give
// the computers the first person's controller).
void DisconnectComputerRemotes(const ManagerTenuraGameLauncher& launcher)
{
    constexpr s32 kControllers = static_cast<s32>(Jx::Input::InputManManager::kControllerCount);
    bool personal[kControllers] = {};
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        const TokenSlotState kind = launcher.m_PlayerType[static_cast<u32>(slot)];
        const s32 controller = launcher.m_SlotToControllerMapping[static_cast<u32>(slot)];
        if ((kind == Entities::HUMAN || kind == Entities::RESERVED_SLOT) && controller >= 0 &&
            controller < kControllers)
            personal[controller] = true;
    }
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        const TokenSlotState kind = launcher.m_PlayerType[static_cast<u32>(slot)];
        const s32 controller = launcher.m_SlotToControllerMapping[static_cast<u32>(slot)];
        if (kind != Entities::HUMAN && kind != Entities::RESERVED_SLOT && controller >= 0 &&
            controller < kControllers && !personal[controller])
            WPADDisconnect(controller);
    }
}

// The game module builds the game from the launcher's set-up and keeps its
// end-of-game switches. The answer is the natives': 0 once the disc's board
// has been refused, so that a front end can stay instead of loading the board
// chapter for a game that is not set up; else 1.
s32 StartGameSetUp(const ManagerTenuraGameLauncher& launcher)
{
    Tenura& game = Game();
    static_cast<void>(game.InitGameUpdate());
    game.m_PayWinners = launcher.m_PayWinners;
    game.m_ShowGameSummary = launcher.m_ShowGameSummary;
    return Answer(!game.IsBoardRefused());
}

TokenSlotState SlotKindOfSavedType(s32 type)
{
    switch (type)
    {
    case 0:
        return Entities::HUMAN;
    case 1:
        return Entities::EASY_AI;
    case 2:
        return Entities::MEDIUM_AI;
    case 3:
        return Entities::HARD_AI;
    default:
        return Entities::INVALID_SLOT;
    }
}

s32 HumanCount(const cTenuraProfile::LoadData& setup)
{
    s32 count = 0;
    for (const s32 type : setup.mPlayerTypes)
        count += type == 0 ? 1 : 0;
    return count;
}

// The state of the controller of a token's slot; null for a token no slot
// holds or a controller outside the four.
const Jx::Input::ControllerState* TokenController(RegisterSlot* const* args)
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (launcher == nullptr || input == nullptr)
        return nullptr;
    const s32 controller = launcher->GetControllerForToken(Id(args, 0));
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return nullptr;
    return &input->GetControllerState(static_cast<u32>(controller));
}

s32 Held(RegisterSlot* const* args, u32 slot)
{
    const Jx::Input::ControllerState* state = TokenController(args);
    return Answer(state != nullptr && state->mState[slot] != 0.0f);
}

} // namespace

s32 SetupTenuraDefaults(RegisterSlot** args)
{
    ManagerTenuraGameLauncher* launcher = Launcher();
    if (launcher == nullptr)
        return 1;
    if (cTenuraProfile* profile = Profile())
    {
        cTenuraProfile::ClassicGameSlot& slot = profile->mClassicGameSlot;
        Tenz::cTQBoardSaveData& save = *slot.GetSaveData();
        save.ClearTurn();
        const cTenuraProfile::ClassicRuleSet& rules = *slot.GetRuleSet();
        for (Tenz::cTQBoardSaveData::cPlayerInfo& player : save.m_pPlayers)
        {
            player.m_Money = rules.mStartCash;
            player.m_BankruptcyOrder = 4;
        }
        save.SetRulesName(rules.mRulesName);
        save.CreateCurrentRuleSet(rules);
    }
    if (!launcher->m_TokenSelectionComplete)
    {
        // Slots 0 .. h-1 of the four; h is held to 0-4.
        const s32 h = Int(args, 0);
        const s32 humans = h < 0 ? 0 : (h > kSlots ? kSlots : h);
        for (s32 slot = 0; slot < kSlots; ++slot)
            launcher->m_PlayerType[slot] = slot < humans ? Entities::HUMAN : Entities::EASY_AI;
    }
    launcher->m_PayWinners = true;
    launcher->m_ShowGameSummary = true;
    if (Entities::ManagerTenuraVrelMemCard* memCard = Entities::ManagerTenuraVrelMemCard::GetSingleton())
        memCard->m_LoadProfileGame = -1;
    launcher->SetProfilePlayers();
    // The seats' names from the texts the disc has now (the profile's
    // defaults were set before any string table was loaded).
    launcher->SetProfileNames();
    launcher->SetProfileBoard();
    ClearPortfolio();
    const s32 started = StartGameSetUp(*launcher);
    DisconnectComputerRemotes(*launcher);
    return started;
}

s32 SetupTenuraSavedGame(RegisterSlot**)
{
    ManagerTenuraGameLauncher* launcher = Launcher();
    if (launcher == nullptr)
        return 1;
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        launcher->m_PlayerType[slot] = Entities::INVALID_SLOT;
        launcher->m_TokenList[slot] = kNoToken;
        launcher->m_AvatarCreation[slot] = false;
    }
    cTenuraProfile* profile = Profile();
    const cTenuraProfile::LoadData* setup = ManagerTenuraGameLauncher::GetGameSetUp();
    if (profile != nullptr && setup != nullptr)
    {
        cTenuraProfile::ClassicGameSlot& slot = profile->mClassicGameSlot;
        s32 total = slot.GetNumberTotalPlayers(*setup, -1);
        total = total < 0 ? 0 : (total > kSlots ? kSlots : total);
        launcher->m_NumPlayers = static_cast<u32>(total);
        launcher->m_NumHumanPlayers = static_cast<u32>(HumanCount(*setup));
        Game().SetUiNumClients(total);
        const Tenz::cTQBoardSaveData& save = *slot.GetSaveData();
        static_cast<void>(save.RestoreCurrentRuleSet(*slot.GetRuleSet()));
        for (s32 j = 0; j < total; ++j)
        {
            // The token catalogue is the token ids themselves until the
            // launcher's catalogue lands.
            launcher->m_TokenList[j] = setup->mPlayerTokenID[j];
            launcher->m_AvatarCreation[j] = false;
            launcher->m_SlotToControllerMapping[j] = setup->GetControllerIndex(static_cast<u32>(j));
            launcher->m_PlayerType[j] = SlotKindOfSavedType(save.m_OriginalPlayerTypes[j]);
        }
    }
    launcher->m_PayWinners = true;
    launcher->m_ShowGameSummary = true;
    ClearPortfolio();
    return 1;
}

s32 LaunchSavedGame(RegisterSlot**)
{
    ManagerTenuraGameLauncher* launcher = Launcher();
    if (launcher == nullptr)
        return 1;
    launcher->SetProfilePlayers();
    const s32 started = StartGameSetUp(*launcher);
    if (cTQCGameState* state = GameState())
        state->m_uiNumPlayers = static_cast<u32>(launcher->m_NumPlayers);
    DisconnectComputerRemotes(*launcher);
    return started;
}

s32 DoesSavedGameUseDeletedPersona(RegisterSlot**)
{
    return 0;
}

s32 LoadedGameNeedsToPassGo(RegisterSlot**)
{
    const Entities::ManagerTenuraVrelMemCard* memCard = Entities::ManagerTenuraVrelMemCard::GetSingleton();
    cTQCGameState* state = GameState();
    if (memCard == nullptr || memCard->m_LoadProfileGame == -1 || state == nullptr)
        return 0;
    Tenz::cTQPlayerState* player = state->GetPlayer(state->GetCurrentPlayerIdx());
    if (player == nullptr || !player->m_bGOCheckedAtLoad)
        return 0;
    player->m_bGOCheckedAtLoad = false;
    return 1;
}

s32 EndGameWithoutPayout(RegisterSlot**)
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    return Answer(launcher != nullptr && !launcher->m_PayWinners);
}

s32 ShowGameSummary(RegisterSlot**)
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    return Answer(launcher != nullptr && launcher->m_ShowGameSummary);
}

s32 LoadTokenStreams(RegisterSlot**)
{
    if (ManagerTenuraGameLauncher* launcher = Launcher())
        launcher->LoadTokenStreams();
    return 1;
}

s32 UnloadTokenStreams(RegisterSlot**)
{
    if (ManagerTenuraGameLauncher* launcher = Launcher())
        launcher->UnloadTokenStreams();
    return 1;
}

s32 SetSelectedChapter(RegisterSlot** args)
{
    const char* name = Name(args, 0);
    ManagerTenuraGameLauncher* launcher = Launcher();
    if (name == nullptr || launcher == nullptr)
        return 0;
    launcher->SetSelectedChapterStream(name);
    return 1;
}

s32 LoadSelectedChapter(RegisterSlot**)
{
    if (ManagerTenuraGameLauncher* launcher = Launcher())
        launcher->LoadSelectedChapterStream();
    return 1;
}

s32 IsChapterSelected(RegisterSlot** args)
{
    const char* name = Name(args, 0);
    const ManagerGameState* manager = ManagerGameState::GetSingleton();
    return Answer(name != nullptr && manager != nullptr &&
                  strcasecmp(name, manager->GetCurrentChapterName().c_str()) == 0);
}

s32 IsClassicMode(RegisterSlot**)
{
    return Answer(Game().m_StartGameOptions.m_IsClassicBoard);
}

s32 SetClassicMode(RegisterSlot** args)
{
    Game().m_StartGameOptions.m_IsClassicBoard = Bool(args, 0);
    return 1;
}

s32 IsAvatar(RegisterSlot** args)
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    const Entity* token = EntityArg(args, 0);
    return Answer(launcher != nullptr && token != nullptr && launcher->IsTokenAvatar(token->GetId()));
}

s32 CheckForDisconnectedControllers(RegisterSlot**)
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    Entities::ManagerEntity* entities = Manager();
    if (input == nullptr)
        return 1;
    for (s32 player = 0; player < 4; ++player)
    {
        const s32 controller = input->GetControllerIndexFromPlayerIndex(player);
        if (input->IsControllerConnected(controller))
            continue;
        Entities::ControllerChangedData data;
        data.m_DeviceInfo.mnIndex = static_cast<u32>(controller < 0 ? 0 : controller);
        if (Jx::Input::InputMan* inputMan = Jx::Input::GetInputMan(); inputMan != nullptr && controller >= 0)
        {
            if (Jx::Input::Device* device =
                    inputMan->GetDevice(Jx::Input::kDeviceTypeController, static_cast<u32>(controller)))
                device->GetDeviceInfo(data.m_DeviceInfo);
        }
        data.m_Available = false;
        if (entities != nullptr)
            static_cast<void>(entities->BroadcastMessage(
                Entities::MessageGeneric<Entities::ControllerChangedData,
                                         Entities::KilnorMessage::MESSAGE_CONTROLLER_CHANGED_STARTSCREEN>(
                    data),
                kNoSender));
    }
    return 1;
}

s32 IsButtonLeftHeld(RegisterSlot** args)
{
    return Held(args, 9);
}

s32 IsButtonRightHeld(RegisterSlot** args)
{
    return Held(args, 11);
}

s32 IsButtonAcceptHeld(RegisterSlot** args)
{
    return Held(args, 14);
}

s32 IsButtonDeclineHeld(RegisterSlot** args)
{
    return Held(args, 15);
}

s32 GetLeftAnalogStickValues(RegisterSlot** args)
{
    const Jx::Input::ControllerState* state = TokenController(args);
    SetFloat(args, 1, state != nullptr ? state->mState[0] : 0.0f);
    SetFloat(args, 2, state != nullptr ? state->mState[1] : 0.0f);
    return 1;
}

} // namespace Script

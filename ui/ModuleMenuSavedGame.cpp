/*
 * Fills the saved-game movie from the current profile and carries out the player's choice or
 * deletion of a game. InitialSetup sends the three rows through FillSlot, and the natives at the
 * end bring the movie's events back to the module before they queue a button for the flow. A
 * deletion takes two events, with m_SlotSelected carrying the slot from the first to the second.
 * The game slot's load and save indices and the memory card manager's m_LoadProfileGame are set
 * and cleared together.
 */
#include "ui/ModuleMenuSavedGame.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/InputManManager.h"
#include "rules/state/TenuraProfileManager.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleMenuSavedGame::kScreenId;

// Keeps out both kNoSlot and the working entry 3, so a slot that passes can index m_SlotInUse.
bool IsMenuSlot(s32 slot)
{
    return slot >= 0 && slot < ModuleMenuSavedGame::kNumSlots;
}

// The name of the console's avatar with that creation id; false when the
// avatar is not (or no longer) on the console.
bool AvatarName(const Tenz::cTQBoardSaveData::cPlayerInfo& player, std::u16string& name)
{
    ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    if (avatars == nullptr)
        return false;
    PFLCreateID id;
    // The id is copied as raw bytes, so both arrays must have the same size; a change to either
    // stops the build here.
    static_assert(sizeof id.data == sizeof player.m_PersonaCreateID);
    std::memcpy(id.data, player.m_PersonaCreateID, sizeof id.data);
    u32 index = 0;
    // The index is used only after the first lookup has succeeded. On false, the caller keeps the
    // name stored with the game.
    return avatars->GetDatabaseIndexFromCreateId(&id, &index) &&
           avatars->GetPersonaNameFromDatabaseIndex(index, name);
}

bool IsAvatarDatabaseDamaged()
{
    const ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    // A missing manager counts as undamaged; AvatarName then fails for each player and the stored
    // names stay.
    return avatars != nullptr && avatars->IsPersonaDatabaseCorrupt();
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuSavedGame, ModuleMenuSavedGame)

ModuleMenuSavedGame::ModuleMenuSavedGame(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuSavedGame* ModuleMenuSavedGame::GetModule()
{
    return dynamic_cast<ModuleMenuSavedGame*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleMenuSavedGame::LoadPostProcess()
{
    ModuleKyvScreenBase::LoadPostProcess();
    // These are the two messages HandleMessage reacts to.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PLAYER_SIGNIN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_MU_PULLED, this);
}

bool ModuleMenuSavedGame::HandleMessage(const Message& message, u32 sender)
{
    // The base's answer is dropped, since this handler returns true for any message.
    static_cast<void>(ModuleKyvScreenBase::HandleMessage(message, sender));
    const s32 id = message.GetId();
    if ((id == KilnorMessage::MESSAGE_PLAYER_SIGNIN || id == KilnorMessage::MESSAGE_MU_PULLED) &&
        IsActivated() && IsScreenShowing())
    {
        // The rows are sent before the movie is told to open. A message that comes while the
        // screen is hidden changes nothing here.
        InitialSetup();
        CallKyvFunctionNoArg("OpenScreen");
    }
    return true;
}

bool ModuleMenuSavedGame::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuSavedGameGet", typeHash,
                                                                 attribute, out);
}

bool ModuleMenuSavedGame::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuSavedGameSet", typeHash,
                                                                 attribute, value);
}

void ModuleMenuSavedGame::InitialSetup()
{
    // Without a valid profile the rows are blanked and the method returns before m_Initialized is
    // set.
    if (!Tenura::IsCurrentProfileValid())
    {
        SetSaveProfile();
        for (s32 slot = 0; slot < kNumSlots; ++slot)
            ClearSavedData(slot);
        DisplayProfileLoaded(0);
        return;
    }
    DisplayProfileLoaded(1);
    if (Tenura::GetProfileLoadOptions() != nullptr)
    {
        SetSaveProfile();
        for (s32 slot = 0; slot < kNumSlots; ++slot)
            FillSlot(slot);
    }
    m_Initialized = true;
}

void ModuleMenuSavedGame::FillSlot(s32 slot)
{
    // The row is blanked first, so a slot without a game does not go on showing an earlier one.
    ClearSavedData(slot);
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    if (game == nullptr)
        return;
    const cTenuraProfile::LoadData& setup = *game->GetLoadDataIndexed(slot);
    const s32 players = game->GetNumberTotalPlayers(setup, slot);
    m_NameString0 = setup.mPlayerNames[0];
    m_NameString1 = setup.mPlayerNames[1];
    // The name strings are members that live from one slot to the next. Without this, a two-player
    // game listed after a four-player game would still carry the third and fourth names of the
    // other.
    m_NameString2.clear();
    m_NameString3.clear();
    if (players > 2)
        m_NameString2 = setup.mPlayerNames[2];
    if (players > 3)
        m_NameString3 = setup.mPlayerNames[3];
    const Tenz::cTQBoardSaveData& record = *game->GetSaveDataIndexed(slot);
    // With a damaged avatar database no lookup is tried, and the names saved with the game are
    // shown.
    if (!IsAvatarDatabaseDamaged())
    {
        std::u16string* names[] = {&m_NameString0, &m_NameString1, &m_NameString2, &m_NameString3};
        // The limit of 4 keeps the index inside the names array, whatever the player count says.
        for (s32 i = 0; i < players && i < 4; ++i)
        {
            const Tenz::cTQBoardSaveData::cPlayerInfo& player = record.m_pPlayers[i];
            std::u16string name;
            if (player.m_PlayerWasAvatar == 0 || !AvatarName(player, name))
                continue;
            // Only characters the front end's font shows.
            if (ModuleMenuKeyboard::GetModule() != nullptr)
                ModuleMenuKeyboard::MakeKeyboardSafeWstring(std::u16string(name), name);
            *names[i] = name;
        }
    }
    m_SlotInUse[slot] = record.m_InUse;
    // A rules name that fills its bytes has no terminator.
    const std::string rules(record.GetRulesName(),
                            strnlen(record.GetRulesName(), Tenz::cTQBoardSaveData::kRulesNameLength));
    // The turn index counts from 0 and the movie shows rounds from 1, so index 0 is sent as round
    // 1. An unused record sends nothing, and its row stays as blanked above.
    if (record.m_InUse)
        SetSaveData(slot, record.GetBoardName(), record.m_SaveTimeStr, record.m_CurrentTurnIdx + 1,
                    rules.c_str(), m_NameString0.c_str(), m_NameString1.c_str(), m_NameString2.c_str(),
                    m_NameString3.c_str());
}

void ModuleMenuSavedGame::SetSaveData(s32 slot, const char* boardName, const char16_t* saveTime,
                                      s32 roundNumber, const char* rulesName, const char16_t* player1,
                                      const char16_t* player2, const char16_t* player3,
                                      const char16_t* player4)
{
    // The format must match the arguments in number, order and type: %d takes an int, %s a char
    // string and %L a char16_t string.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetSaveData", "%d%s%L%d%s%L%L%L%L", static_cast<int>(slot), boardName, saveTime,
        static_cast<int>(roundNumber), rulesName, player1, player2, player3, player4);
}

void ModuleMenuSavedGame::ClearSavedData(s32 slot)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "ClearSavedData", "%d", static_cast<int>(slot));
}

void ModuleMenuSavedGame::SetSaveProfile()
{
    // Without an input manager the player index is 0, which gives "T_Player1".
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    const s32 player =
        input != nullptr
            ? input->GetPlayerIndexFromControllerIndex(Jx::Input::InputManManager::mActiveController)
            : 0;
    // Large enough for any number: 8 letters, at most 11 characters for the int and the terminator
    // make 20.
    char id[24];
    std::snprintf(id, sizeof id, "T_Player%d", static_cast<int>(player) + 1);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetSaveProfile", "%s", id);
}

void ModuleMenuSavedGame::DisplayProfileLoaded(s32 loaded)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "ProfileLoaded", "%d", static_cast<int>(loaded));
}

void ModuleMenuSavedGame::ShowConfirmPopup(const char16_t* textId)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "ShowConfirmPopup", "%L", textId);
}

void ModuleMenuSavedGame::DeleteOptionSelected(s32 slot)
{
    m_SlotSelected = slot;
    ShowConfirmPopup(u"T_DeleteSaveMessage");
}

void ModuleMenuSavedGame::ConfirmYesSelected(s32)
{
    // The movie's argument is ignored, and the slot comes from DeleteOptionSelected. Once
    // m_SlotSelected is back at kNoSlot, a second yes is refused by DeleteSavedGame and does
    // nothing.
    DeleteSavedFile(m_SlotSelected);
    m_SlotSelected = kNoSlot;
}

void ModuleMenuSavedGame::ConfirmNoSelected(s32)
{
    m_SlotSelected = kNoSlot;
}

void ModuleMenuSavedGame::DeleteSavedFile(s32 slot)
{
    // DeleteSavedGame returns true for slots 0 to 2 alone, which keeps the array index below in
    // range.
    if (!DeleteSavedGame(slot))
        return;
    m_SlotInUse[slot] = false;
    SetSaveProfile();
    ClearSavedData(slot);
}

void ModuleMenuSavedGame::ChooseSavedGame(s32 slot)
{
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    // All three managers are needed, so nothing is changed by halves when one is missing.
    if (game == nullptr || memCard == nullptr || profiles == nullptr)
        return;
    // The range test comes first, so the save data is not asked for a slot such as -1 or 3 here.
    // An empty or foreign slot also cancels a choice made earlier.
    if (!IsMenuSlot(slot) || !game->GetSaveDataIndexed(slot)->m_InUse)
    {
        game->mLoadGameIdx = kNoSlot;
        game->mSaveGameIdx = kNoSlot;
        memCard->m_LoadProfileGame = kNoSlot;
        return;
    }
    // Load and save get the same index, so the continued game is saved back into the slot it came
    // from.
    game->mLoadGameIdx = slot;
    game->mSaveGameIdx = slot;
    memCard->m_LoadProfileGame = slot;
    memCard->m_AllowPlayWithoutProfile = false;
    cTenuraProfile::Options& options = profiles->GetSlot()->mOptions;
    // Both the memory card manager's switch and the profile's flag must be on to stop here. If
    // just one is on, for example the switch without the flag, both are set again below.
    if (memCard->m_AutoSaveEnabled && (options.mFlags & cTenuraProfile::Options::kAutoSave) != 0)
        return;
    memCard->EnableAutoSave(true);
    options.mFlags |= cTenuraProfile::Options::kAutoSave;
    options.RefreshGameState();
    profiles->SetFlag(TenuraProfileManager::PROFILE_VALID, profiles->GetCurrentSlotIndex());
}

bool ModuleMenuSavedGame::DeleteSavedGame(s32 slot)
{
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    // kNoSlot leaves everything untouched. Slot 3 passes this test: its data is not cleared and
    // the result is false, but the pending load is still dropped and the save still started.
    if (slot == kNoSlot || game == nullptr)
        return false;
    Tenura* shell = Tenura::GetSingleton();
    const bool cleared = IsMenuSlot(slot) && shell != nullptr;
    if (cleared)
        shell->ClearSaveSlot(slot);
    // The pending choice is dropped whichever slot was deleted, even if another one had been
    // chosen.
    game->mSaveGameIdx = kNoSlot;
    game->mLoadGameIdx = kNoSlot;
    if (ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton())
        memCard->m_LoadProfileGame = kNoSlot;
    // Started after the slot is cleared and the indices are reset, so the deletion is part of what
    // gets saved.
    ScreenModules::StartProfileAutoSave();
    return cleared;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ManagerTenuraKyv;
using Entities::ModuleMenuSavedGame;
using ScreenNatives::Undefined;

void Queue(s32 button)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(button));
}

KyvValue* ScreenIsClosed(KyvValue*, int)
{
    if (ModuleMenuSavedGame* menu = ModuleMenuSavedGame::GetModule())
        menu->ScreenIsClosed();
    // The UI manager is told of the closing even when there is no module.
    UIScreenManager::SetUiScreenFinishedClosing(ModuleMenuSavedGame::kScreenId);
    return Undefined();
}

KyvValue* BackButtonPressed(KyvValue*, int)
{
    if (ModuleMenuSavedGame* menu = ModuleMenuSavedGame::GetModule())
        menu->BackButtonPressed();
    // The module's own handler does nothing; the queued button is what the flow sees.
    Queue(ManagerTenuraKyv::kSavedGameCancelButton);
    return Undefined();
}

KyvValue* SaveSlotSelected(KyvValue* self, int count)
{
    // The module makes the choice before the button is queued, so whoever reads the button finds
    // the load index already set. The button is queued for an empty slot too, with the index then
    // at kNoSlot.
    static_cast<void>(
        ScreenNatives::Forward<ModuleMenuSavedGame, &ModuleMenuSavedGame::SaveSlotSelected, 1>(self, count));
    Queue(ManagerTenuraKyv::kSavedGameSlotSelectedButton);
    return Undefined();
}

} // namespace

void UIMenuSavedGame::Initialize()
{
    using M = ModuleMenuSavedGame;
    // The names are those the movie calls, and the number after a forwarded member is its argument
    // count. ShowingDeleteConfirm ends in a method that does nothing; a deletion runs through
    // DeleteOptionSelected and then one of the two confirm entries.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenIsClosed},
        {"BackButtonPressed", &BackButtonPressed},
        {"ShowingDeleteConfirm", &ScreenNatives::Forward<M, &M::ConfirmDeleteSlot, 1>},
        {"SaveSlotSelected", &SaveSlotSelected},
        {"DeleteOptionSelected", &ScreenNatives::Forward<M, &M::DeleteOptionSelected, 1>},
        {"ConfirmNoSelected", &ScreenNatives::Forward<M, &M::ConfirmNoSelected, 1>},
        {"ConfirmYesSelected", &ScreenNatives::Forward<M, &M::ConfirmYesSelected, 1>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuSavedGame::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuSavedGame>();
}

} // namespace Mirel::UI

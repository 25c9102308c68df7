// The entity modules that connect entities to player input:
//  - the input module makes its entity a receiver of the input messages, for
//    the players it watches, as far as the entity's message set holds them;
//  - the remap module writes its blueprint's button and motion settings into
//    the entity input layer's remap tables for every player when it is built,
//    and switches a player's main trigger and message delivery;
//  - the cursor module moves its entity's 2-D sprites to one player's pointer
//    and keeps that player's cursor-visibility flag.
// Blueprint values are disc data: an action outside 0-24 reads as none, a
// cursor player outside 0-3 shows nothing, a threshold that is not a number
// reads 0. Scripts read the settings through the modules' "Get" tables by
// index; the remap and input "Set" tables accept nothing, the cursor's writes
// its three fields. Main thread only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/MessagePayloads.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "input/game/ManagerEntityInput.h"
#include "platform/os/OSTypes.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

// The types' rows for the start-up registration.
std::span<const Registration::ModuleTypeRow> InputModuleTypes();
// Hands the rows to the registration (before Registration::RegisterAll).
void InstallInputModuleTypes();

class BlueprintModuleInput final : public BlueprintModuleBase
{
public:
    BlueprintModuleInput() { SetKindOf(KindOf::KINDOF_INPUT); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_WatchPlayer1 = true;
    bool m_WatchPlayer2 = false;
    bool m_WatchPlayer3 = false;
    bool m_WatchPlayer4 = false;
};

class ModuleInput final : public ModuleBase
{
public:
    ModuleInput(BlueprintModuleInput* blueprint, Entity& entity);
    ~ModuleInput() override;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] bool GetWatchPlayer(PlayerNum player) const
    {
        return player >= 0 && player < PLAYER_MAX && m_Watch[player];
    }
    [[nodiscard]] bool IsRegistered() const { return m_bRegistered; }
    void RegisterForEntityInputMessages();
    void UnRegisterForEntityInputMessages();
    // f for every message id of the input messages, then the game's own.
    void DoRegistrationForAll(ManagerEntityInput::RegistrationFunction f);
    // f(message, entity, p) for each watched player, when the entity's message
    // set holds the message.
    void DoRegistration(ManagerEntityInput::RegistrationFunction f, s32 messageId);

private:
    [[nodiscard]] const BlueprintModuleInput& Data() const
    {
        return *static_cast<BlueprintModuleInput*>(m_pBlueprint);
    }

    bool m_bRegistered = false;
    bool m_Watch[PLAYER_MAX] = {};
};

class BlueprintModuleInputRemap final : public BlueprintModuleBase
{
public:
    static constexpr u32 kFields = 37;

    BlueprintModuleInputRemap() { SetKindOf(KindOf::KINDOF_INPUTREMAP); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_UsePointer = true;
    bool m_UseAnalog = true;
    bool m_UseAccelerometer1 = true;
    bool m_UseAccelerometer2 = false;
    bool m_UseGesture1 = true;
    bool m_UseGesture2 = true;
    bool m_UseGesture3 = true;
    bool m_UseGesture4 = true;
    // Actions (InputType values; data may hold any number).
    s32 m_ButtonUp = InputType::INPUT_NONE;
    s32 m_ButtonLeft = InputType::INPUT_NONE;
    s32 m_ButtonDown = InputType::INPUT_NONE;
    s32 m_ButtonRight = InputType::INPUT_NONE;
    s32 m_ButtonA = InputType::INPUT_NONE;
    s32 m_ButtonB = InputType::INPUT_NONE;
    s32 m_ButtonPlus = InputType::INPUT_NONE;
    s32 m_ButtonMinus = InputType::INPUT_NONE;
    s32 m_ButtonHome = InputType::INPUT_NONE;
    s32 m_ButtonOne = InputType::INPUT_NONE;
    s32 m_ButtonTwo = InputType::INPUT_NONE;
    s32 m_ButtonC = InputType::INPUT_NONE;
    s32 m_ButtonZ = InputType::INPUT_NONE;
    s32 m_Button10 = InputType::INPUT_NONE;
    s32 m_Button11 = InputType::INPUT_NONE;
    s32 m_Button12 = InputType::INPUT_NONE;
    s32 m_Gesture1 = InputType::INPUT_NONE;
    s32 m_Gesture2 = InputType::INPUT_NONE;
    s32 m_Gesture3 = InputType::INPUT_NONE;
    s32 m_Gesture4 = InputType::INPUT_NONE;
    bool m_Player1HasInput = true;
    bool m_Player2HasInput = true;
    bool m_Player3HasInput = true;
    bool m_Player4HasInput = true;
    u32 m_AccelerometerSmoothing = 3;
    f32 m_Gesture1Threshold = 0.5f;
    f32 m_Gesture2Threshold = 0.5f;
    f32 m_Gesture3Threshold = 0.5f;
    f32 m_Gesture4Threshold = 0.5f;
};

class ModuleInputRemap final : public ModuleBase
{
public:
    // Fills every player's remap table.
    ModuleInputRemap(BlueprintModuleInputRemap* blueprint, Entity& entity);

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // One player (0-3) or every player (PLAYER_ALL); the queries answer the
    // AND over all players for PLAYER_ALL, false for any other player.
    void EnableMainTrigger(PlayerNum player) { SetFlag(player, REMAP_CANUSEMAINTRIGGER, true); }
    void DisableMainTrigger(PlayerNum player) { SetFlag(player, REMAP_CANUSEMAINTRIGGER, false); }
    [[nodiscard]] bool CanUseMainTrigger(PlayerNum player) const
    {
        return GetFlag(player, REMAP_CANUSEMAINTRIGGER);
    }
    void EnableMessages(PlayerNum player) { SetFlag(player, REMAP_CANMESSAGE, true); }
    void DisableMessages(PlayerNum player) { SetFlag(player, REMAP_CANMESSAGE, false); }
    [[nodiscard]] bool CanMessage(PlayerNum player) const { return GetFlag(player, REMAP_CANMESSAGE); }

private:
    void SetFlag(PlayerNum player, RemapEnumBool k, bool value);
    [[nodiscard]] bool GetFlag(PlayerNum player, RemapEnumBool k) const;
};

class BlueprintModuleGUICursor final : public BlueprintModuleBase
{
public:
    BlueprintModuleGUICursor() { SetKindOf(KindOf::KINDOF_GUI_CURSOR); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_PlayerIndex = 0;
    bool m_ActivatedByController = false;
    bool m_Backup = false;
};

class ModuleGUICursor final : public ModuleBase
{
public:
    static constexpr s32 kTextureCount = 40;

    ModuleGUICursor(BlueprintModuleGUICursor* blueprint, Entity& entity);

    // Pointer messages of its player move the entity's 2-D sprites; pointer
    // and pause-update messages then run the update. quirk: answers true for
    // every message.
    bool HandleMessage(const Message& message, u32 sender) override;
    // Registers for the pointer (97) and pause-update (236) messages.
    void LoadPostProcess() override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    // While active and activated by controller: player 0's cursor shows, any
    // other player's while its controller is connected.
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetVisible(bool visible);
    // False while the home-button menu is open or a loading screen shows.
    [[nodiscard]] bool Visible() const;
    // The index, or 0 for one outside 0-39.
    void setTextureIndex(s32 index) { m_TextureIndex = index >= 0 && index < kTextureCount ? index : 0; }
    [[nodiscard]] s32 TextureIndex() const { return m_TextureIndex; }
    [[nodiscard]] s32 GetPlayerIndex() const { return m_PlayerIndex; }
    [[nodiscard]] static s32 ActivePlayer() { return s_ActivePlayer; }
    [[nodiscard]] static bool IsPlayerVisible(s32 player)
    {
        return player >= 0 && player < PLAYER_MAX && s_Visible[player];
    }
    // Clears the class-level flags (the program starts with them clear).
    static void ResetClassState();

    static bool m_LoadingScreenActivated;

private:
    [[nodiscard]] bool HasPlayer() const { return m_PlayerIndex >= 0 && m_PlayerIndex < PLAYER_MAX; }

    s32 m_TextureIndex = 0;
    s32 m_PlayerIndex = 0;
    bool m_ActivatedByController = false;
    bool m_Backup = false;

    static bool s_Visible[PLAYER_MAX];
    static s32 s_ActivePlayer;
};

} // namespace Entities

// The UI screens' entity modules as the game's trigger entity reaches them,
// without their movies: the menu popup (kind KINDOF_MENUPOPUP) and the card
// screen (KINDOF_SKELLAN_CARD). The heads-up display is ModuleHud's.
//
// The menu popup is up from its start message until a button is pressed
// (PressButton, as the movie's button would) or a close message arrives; the
// press sends MESSAGE_KYV_POPUP_RETURN to the entity the start message named,
// and a button with a return value (not kKyvTenuraButtonNone) queues it with
// the UI manager for the front end's scripts and tells the message box, once;
// every press also broadcasts MESSAGE_HIDE_DECISION_TIMER for the UI's current
// player.
// A popup opened while a computer has the on-screen control (the UI's current
// player) closes by itself, without an answer, 3 s of game time after it
// opened: the computer answers through the rules engine.
// The card screen hands a drawn card to the headless ModuleSkellanCard. Each
// writes its screen's calls to the scene log. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/services/GameTimer.h"
#include "game/TenuraUIMessage.h"

namespace Entities
{

class ModuleMenuPopup final : public ModuleBase, public iKyvScreenActivity
{
public:
    static constexpr u32 kNoButton = 3;

    ModuleMenuPopup(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuPopup() override;
    // The one popup, or null.
    [[nodiscard]] static ModuleMenuPopup* GetModule() { return s_pModule; }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    // Registers for MESSAGE_KYV_POPUP_STARTSCREEN and MESSAGE_KYV_POPUP_CLOSESCREEN.
    void LoadPostProcess() override;

    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    [[nodiscard]] bool IsKyvScreenActive() const override { return m_IsActive; }
    // The button with this index is pressed; ignored while no popup is up.
    void PressButton(s32 index);
    // Closes the popup without an answer.
    void CloseKyvScreen();

    bool m_IsActive = false;
    u32 m_NumButtons = 0;
    u32 m_buttonID = kNoButton;
    u32 m_ParentEntityId = 0;
    s32 m_ButtonReturnValues[3] = {kKyvTenuraButtonNone, kKyvTenuraButtonNone, kKyvTenuraButtonNone};
    // The self-closing countdown of a computer's popup: 5 s, closed when
    // less than 2 s are left.
    static constexpr f32 kCountDownSeconds = 5.0f;
    static constexpr u32 kCloseBelowMs = 2000;
    GameTimer m_CountDownTimer;

private:
    void Open(const KyvStartPopupData& popup);

    static inline ModuleMenuPopup* s_pModule = nullptr;
};

class ModuleSkellanCardScreen final : public ModuleBase, public iKyvScreenActivity
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message& message, u32 sender) override;
    // Registers for MESSAGE_LAUNCH_SKELLAN_CARD.
    void LoadPostProcess() override;
    // The headless card screen shows a card.
    [[nodiscard]] bool IsKyvScreenActive() const override;
};

// The blueprints, one per kind.
template <class ModuleType, KindOf::KindOf Kind>
class BlueprintModuleKyvScreen final : public BlueprintModuleBase
{
public:
    BlueprintModuleKyvScreen() { SetKindOf(Kind); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleType(this, entity); }
};
using BlueprintModuleMenuPopup = BlueprintModuleKyvScreen<ModuleMenuPopup, KindOf::KINDOF_MENUPOPUP>;
using BlueprintModuleSkellanCard =
    BlueprintModuleKyvScreen<ModuleSkellanCardScreen, KindOf::KINDOF_SKELLAN_CARD>;

} // namespace Entities

// The menu popup's entity module (kind KINDOF_MENUPOPUP, screen 4) as the
// game's trigger entity reaches it. The heads-up display is ModuleHud's and
// the card screen ModuleSkellanCard's.
//
// The menu popup is the game's modal message box: its start message fills the
// movie ("SetPopupData", "SetConnecting") and opens it; it is up until a
// button is pressed (the movie's "PopUpButtonPressed" native, the decision
// timer or the simulator), a close message arrives or the movie reports the
// screen closed. The press sends MESSAGE_KYV_POPUP_RETURN to the entity the
// start message named, and a button with a return value (not
// kKyvTenuraButtonNone) queues it with the UI manager for the front end's
// scripts and tells the message box, once; every press also hides the HUD's
// deed and broadcasts MESSAGE_HIDE_DECISION_TIMER for the UI's current player.
// The pointer reticle is on while the popup is up and goes back as it was.
// A popup opened while a computer has the on-screen control (the UI's current
// player) closes by itself, without an answer, 3 s of game time after it
// opened: the computer answers through the rules engine.
// Its screen's calls are written to the scene log. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/GameTimer.h"
#include "game/TenuraUIMessage.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuPopup final : public ModuleBase, public iKyvScreenActivity
{
public:
    static constexpr s32 kScreenId = 4; // UI_SCREEN_MENUPOPUP
    static constexpr u32 kMaxButtons = 3;
    static constexpr u32 kNoButton = 3;

    ModuleMenuPopup(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuPopup() override;
    // The one popup, or null.
    [[nodiscard]] static ModuleMenuPopup* GetModule() { return s_pModule; }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    // Registers for MESSAGE_KYV_POPUP_STARTSCREEN and MESSAGE_KYV_POPUP_CLOSESCREEN.
    void LoadPostProcess() override;
    // "ModuleMenuPopupGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    [[nodiscard]] bool IsKyvScreenActive() const override { return m_IsActive; }
    // The button with this index is pressed; ignored while no popup is up.
    void PopUpButtonPressed(s32 index);
    // Closes the popup without an answer.
    void CloseKyvScreen();
    // The movie finished closing the screen.
    void ScreenIsClosed();

    bool m_IsActive = false;
    u32 m_NumButtons = 0;
    u32 m_buttonID = kNoButton;
    u32 m_ParentEntityId = 0;
    bool m_PrevReticleState = false;
    // The next popup is a waiting one (a connecting animation, no answer
    // expected); consumed when its data goes to the movie.
    bool m_IsWaitingType = false;
    s32 m_ButtonReturnValues[kMaxButtons] = {kKyvTenuraButtonNone, kKyvTenuraButtonNone,
                                             kKyvTenuraButtonNone};
    // The self-closing countdown of a computer's popup: 5 s, closed when
    // less than 2 s are left.
    static constexpr f32 kCountDownSeconds = 5.0f;
    static constexpr u32 kCloseBelowMs = 2000;
    GameTimer m_CountDownTimer;

private:
    void Open(const KyvStartPopupData& popup);
    void SetPopupData(const KyvStartPopupData& popup);

    static inline ModuleMenuPopup* s_pModule = nullptr;
};

class BlueprintModuleMenuPopup final : public BlueprintModuleBase
{
public:
    BlueprintModuleMenuPopup() { SetKindOf(KindOf::KINDOF_MENUPOPUP); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleMenuPopup(this, entity); }
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The menu popup movie's object, "UIMenuPopup": its natives (each reads
// integer arguments and answers undefined) reach the popup module.
class UIMenuPopup final : public KyvExtObject
{
public:
    UIMenuPopup() : KyvExtObject(4) {}
    const char* GetName() override { return "UIMenuPopup"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

// The UI trigger entity's module: turns the game's screen launch messages into
// the start messages of the UI's screens and hands a popup's answer to the
// game's message box.
//
// A popup or a choice goes to the first menu-popup entity (broadcast start
// message, the trigger as the entity that receives the answer), an information
// message to the first heads-up display entity and a drawn card to the first
// card-screen entity; a kind without an entity shows nothing. Texts reach the
// screens as 8-bit texts of at most kKyvScreenTextBytes bytes, cut between
// characters. An answer whose button the last popup did not have is ignored.
//
// The module is the message box's view of the trigger entity
// (iTQKyvTriggerView): it installs itself in gTQGameSceneMessageBox when built
// (the last one built wins) and takes itself out when destroyed. Main thread
// only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TenuraUIMessage.h"

namespace Entities
{

enum ScreenModal : s32
{
    MODAL_SCREEN = 0,
    NONMODAL_SCREEN = 1,
};

class BlueprintModuleKyvTrigger;

class ModuleKyvTrigger final : public ModuleBase, public Tenz::iTQKyvTriggerView
{
public:
    ModuleKyvTrigger(BlueprintModuleKyvTrigger* blueprint, Entity& entity);
    ~ModuleKyvTrigger() override;

    // Answers false while the module is deactivated.
    bool HandleMessage(const Message& message, u32 sender) override;
    // Sleeps.
    s32 Update(const cTime& time) override;
    // Registers for MESSAGE_LAUNCH_SCREEN and MESSAGE_KYV_POPUP_RETURN.
    void LoadPostProcess() override;
    // The module's own script-data names do nothing and answer false.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // The first popup entity's screen, or the first card entity's, is up.
    [[nodiscard]] bool IsKyvScreenActive() const override;
    // MESSAGE_LAUNCH_SCREEN to this entity (a record is copied into a
    // message; a message is sent as it is); true when a screen was launched.
    void LaunchScreen(const TenuraUIMessage& message) override;
    bool LaunchBuiltScreen(const Tenz::KyvLaunchMessage& launch) override;
    void StartTRCPopup(const KyvStartPopupData& popup) override;
    void CloseTRCPopup() override;

    Tenz::DialogResult m_PopupResult = Tenz::OKBUTTON;
    u32 m_NumButtons = 0;
    // quirk: modal from construction on; nothing changes it.
    ScreenModal m_ModalFlag = MODAL_SCREEN;

private:
    // True when a screen for the message was launched (false: no such
    // screen entity, or a type no screen shows).
    bool OnLaunchScreen(const TenuraUIMessage& message);
    void OnPopupReturn(s32 index);
    [[nodiscard]] u32 OwnId() { return GetEntity().GetId(); }

    // The screens' text buffer, lent to each launch message.
    std::string m_ScreenText;
    // The last launch message handled launched a screen.
    bool m_bLaunched = false;
};

class BlueprintModuleKyvTrigger final : public BlueprintModuleBase
{
public:
    BlueprintModuleKyvTrigger() { SetKindOf(KindOf::KINDOF_KYVTRIGGER); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleKyvTrigger(this, entity); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleKyvTrigger>("GeneratedBlueprintModuleKyvTrigger");
    }

    // Read by nobody: the screens are found by their kinds.
    KilnorArray<TenuraGameMessageBoxType> m_TenuraUIScreenType;
    KilnorArray<u32> m_ScreenId;
};

// The first entity of the kind, or null (also without an entity manager).
[[nodiscard]] Entity* FindFirstEntityOfKind(KindOf::KindOf kind);

} // namespace Entities

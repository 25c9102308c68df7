// The system popups' screen (screen 19): the console's modal messages that must
// be answered before play goes on (the save system's notices and questions),
// the disc-access icon while a save is written, each remote's low-battery icon,
// and a notice for each remote a player depends on that went away.
//
// ModuleTRCPopup runs the modal popup of up to three buttons. While it is up
// the movie runtime's own input is off: the module reads the current player's
// controller itself and hands the movie "UpPressed", "DownPressed" and
// "EnterPressed"; the movie answers through its "PopupButtonPressed" native.
// The answer goes to the entity the opening message named
// (MESSAGE_TRC_POPUP_RETURN), to the front end's scripts (the button's return
// value, once) and to the game message box, which hands it to the save
// system. The save system and the input manager reach the icons through the
// module.
//
// ModuleControllerChangedPopup shows one notice per remote that went away
// and matters to the game, and pauses a local game until it comes back. A
// notice that arrives while a loading screen is up or the game is paused
// waits until play has run 31 update frames.
//
// The movie's object, UITrcPopup, reaches the popup module through the UI
// manager's screen modules (nothing happens when there is none). Main thread
// only.
#pragma once

#include <bitset>
#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/MessagePayloads.h"
#include "entities/ModuleBase.h"
#include "foundation/core/cTime.h"
#include "game/TenuraUIMessage.h"
#include "ui/ModuleKyvScreenBase.h"
#include "ui/ScreenInput.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleTRCPopup final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 19; // UI_SCREEN_TRCPOPUP
    static constexpr u32 kMaxButtons = 3;
    static constexpr u32 kNoButton = 3;
    static constexpr u32 kNoParent = 0xFFFFFFFFu;
    static constexpr u32 kStickRepeatMs = 500;
    static constexpr f32 kDeadBand = 0.2f;
    using enum ScreenInput::Slot;

    ModuleTRCPopup(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleTRCPopup() override;
    // The screen's popup module, or null.
    [[nodiscard]] static ModuleTRCPopup* GetModule();
    // The system popup is up on its screen: no other screen reads input.
    [[nodiscard]] static bool IsHighPriorityPopupVisible()
    {
        const ModuleTRCPopup* popup = GetModule();
        return popup != nullptr && popup->m_ScreenIsVisible;
    }

    // MESSAGE_TRC_POPUP_STARTSCREEN opens a popup, MESSAGE_TRC_POPUP_CLOSESCREEN
    // closes it unanswered.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleTRCPopupGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // The movie's answer: button index of the popup up. Ignored while none is
    // up, and for a button the popup does not have.
    void PopupButtonPressed(s32 index);
    // Closes the popup up without an answer.
    void CloseKyvScreen();
    // The movie is ready for the controller, or has finished closing.
    void ScreenIsReady() { m_OkToPoll = true; }
    void ScreenIsClosed();

    void ShowDiskIcon();
    void FadeDiskIcon();
    // critical: the remote's battery is all but empty.
    void ShowLowBatteryIcon(u32 controller, bool critical);
    void HideLowBatteryIcon(u32 controller);

    // Whether a popup is up on a movie bound to the screen: a person sees it
    // and answers it.
    [[nodiscard]] bool IsShownOnScreen() const;

    bool m_OkToPoll = false;
    bool m_ScreenIsVisible = false;
    bool m_resetTimer = false;
    u32 m_NumButtons = 0;
    u32 m_buttonID = kNoButton;
    // "CloseScreen" calls the movie has not yet reported closed.
    u32 m_ClosesSent = 0;
    u32 m_ParentEntityId = kNoParent;
    s32 m_ButtonReturnValues[kMaxButtons] = {kKyvTenuraButtonNone, kKyvTenuraButtonNone,
                                             kKyvTenuraButtonNone};
    cTime m_StickTime;

private:
    void Open(const KyvStartPopupData& popup);
    void Poll(const cTime& now);
};

class ModuleControllerChangedPopup final : public ModuleKyvScreenBase
{
public:
    static constexpr u32 kControllers = 4;
    // Update frames of play, without loading or pause, before a notice may
    // pause the game.
    static constexpr u32 kIntroFrames = 30;
    static constexpr u32 kMessageChars = 512;

    ModuleControllerChangedPopup(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleControllerChangedPopup() override;
    [[nodiscard]] static ModuleControllerChangedPopup* GetModule() { return s_pModule; }

    // MESSAGE_CONTROLLER_CHANGED_STARTSCREEN (answered as not handled before
    // the title screen is passed), and the loading and pause messages.
    bool HandleMessage(const Message& message, u32 sender) override;
    // Updated every frame: it counts the frames of play.
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleControllerChangedPopupGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // Whether remote k going away matters: in a one-player game it is the
    // active controller; in a game of more players it is a human player's who
    // is still in play; outside a game it is the active controller or one
    // the landing screen up gives a seat. In every case a player is on it.
    [[nodiscard]] static bool ControllerMatters(u32 controller);

    std::string m_Message;
    bool m_HaveWePausedGame = false;
    bool m_AreWeInALoadingScreen = false;
    bool m_SimulationPaused = false;
    bool m_PastIntroInGame = true;
    u32 m_FramesIntoChapter = 0;
    std::bitset<kControllers> m_ControllerConnectedFlags;
    std::bitset<kControllers> m_QueuePauseControllerFlags;

private:
    bool ControllerChanged(const ControllerChangedData& change);
    void ShowNotice(u32 controller);
    void PauseForNotice(u32 controller);

    // The notices that took a pause of the game: a returning remote gives
    // back only its own, and the module gives back what it still holds when
    // it goes.
    std::bitset<kControllers> m_PausedFor;
    void ChapterStateChanged();

    static inline ModuleControllerChangedPopup* s_pModule = nullptr;
};

class BlueprintModuleTRCPopup final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleTRCPopup() { SetKindOf(KindOf::KINDOF_TRCPOPUP); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

class BlueprintModuleControllerChangedPopup final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleControllerChangedPopup() { SetKindOf(KindOf::KINDOF_CONTROLLERCHANGEDPOPUP); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The system popups movie's object, "UITrcPopup": its natives (each reads
// integer arguments and answers undefined) reach the popup module.
class UITrcPopup final : public KyvExtObject
{
public:
    UITrcPopup() : KyvExtObject(8) {}
    const char* GetName() override { return "UITrcPopup"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

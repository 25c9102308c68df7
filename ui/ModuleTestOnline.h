// The test login screen (screen 3): it collects an account address and a
// password for online play and hands both to the entity that opened it.
//
// The start message (MESSAGE_KYV_ONLINE_STARTSCREEN) opens the screen while it
// is not already open. The movie's buttons ask the 8-bit keyboard for either
// text (the screen closes while the keyboard is up); its answer
// (MESSAGE_KYV_KEYBOARD_RETURN) is kept and the screen opens again. An address
// that fails EmailAddressVerified is never kept: a two-button popup offers to
// enter it again or to go back. Connect and abort close the screen, answer the
// opener with MESSAGE_KYV_ONLINE_RETURN (no answer for the opener -1) and
// queue CONNECT_ONLINE_TEST or ABORT_ONLINE_TEST for the front end's scripts.
// The connect buttons show only while both texts are set; the pointer
// reticle is on while the screen is open.
//
// The password is the account's secret: the movie gets one mask character
// per character, so it reaches no movie call and no log; it leaves the module
// only in the return message, and the module wipes its copy once it has
// handed it on and when it goes.
//
// The keyboard of this program answers only its wide-text request, so no
// answer comes to the 8-bit request: the screen stays closed in its entering
// state until an answer arrives. The movie's object, UITestOnline, reaches the
// one module (nothing happens when there is none). Main thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "game/KyvOnlineMessages.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

enum TestOnlineState : s32
{
    TESTONLINESTATE_INACTIVE = 0,
    TESTONLINESTATE_AWAITING_BUTTON_PRESS = 1,
    TESTONLINESTATE_ENTERING_PASSWORD = 2,
    TESTONLINESTATE_ENTERING_EMAIL_ADDRESS = 3,
    TESTONLINESTATE_INVALID_EMAIL_ADDRESS = 4,
};

class ModuleTestOnline final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 3; // UI_SCREEN_TESTONLINE
    // The movie's buttons.
    enum Button : s32
    {
        BUTTON_PASSWORD = 0,
        BUTTON_EMAIL = 1,
        BUTTON_CONNECT = 2,
        BUTTON_ABORT = 3,
    };
    // The front end's button ids the screen queues.
    static constexpr s32 kConnectOnlineTest = 6; // CONNECT_ONLINE_TEST
    static constexpr s32 kAbortOnlineTest = 7;   // ABORT_ONLINE_TEST
    static constexpr char kPasswordMask = '*';

    ModuleTestOnline(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleTestOnline() override;
    // The one test login module, or null.
    [[nodiscard]] static ModuleTestOnline* GetModule() { return s_pModule; }

    // The start message, the keyboard's answer and the invalid-address
    // popup's answer.
    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // "ModuleTestOnlineGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // A movie button (Button); ignored while the screen is not open (also
    // while a text is typed) and for any other number.
    void ButtonPressed(s32 button);
    // Not empty, exactly one "@" and one ".", the "@" not first, the "." at
    // least two characters after it and followed by at least one.
    [[nodiscard]] static bool EmailAddressVerified(const std::string& address);

    bool m_ScreenCanceled = false;
    std::string m_Password;
    std::string m_EmailAddress;
    TestOnlineState m_CurrentState = TESTONLINESTATE_INACTIVE;
    u32 m_ParentEntityId = 0;
    bool m_PrevReticleState = false;

private:
    void Start(u32 parent);
    void KeyboardAnswered(const KyvKeyboardData& answer);
    void PopupAnswered(s32 button);
    void RequestKeyboard(TestOnlineState entering);
    void ShowTexts();
    // Closes the screen and answers the opener with how it was left.
    void Leave(KyvReturnValue how);
    void ForgetPassword();

    static inline ModuleTestOnline* s_pModule = nullptr;
};

class BlueprintModuleTestOnline final : public BlueprintModuleBase
{
public:
    BlueprintModuleTestOnline() { SetKindOf(KindOf::KINDOF_TESTONLINE); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The test login movie's object, "UITestOnline": "PlaySound", "ScreenIsClosed"
// and the four button natives (each answers undefined).
class UITestOnline final : public KyvExtObject
{
public:
    UITestOnline() : KyvExtObject(8) {}
    const char* GetName() override { return "UITestOnline"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

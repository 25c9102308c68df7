// The objects the front-end screens share: a full-screen fader, the on-screen
// pointer overlay, an input-idle timer and the system-notification overlay
// that prompts for a missing controller or extension.
//
// The fader draws a black quad over the "fullscreen" region whose alpha eases
// out of the linear one; a fade's length is its milliseconds per unit times
// the distance still to go. The pointer overlay keeps the pointer at the
// origin (nothing moves it). The notification overlay shows its prompts from
// the controller status and the current screen and never holds the screen
// back; nothing sets the status yet, so its prompts stay off.
// Times are the main loop's wall clock in milliseconds. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "input/frontend_screen_implementation/UIComponents.h"
#include "platform/os/OSTypes.h"

namespace FE
{

class FadeScreen final : public ISharedObject
{
public:
    void Initialise() override;
    void DeInitialise() override;
    // From the alpha reached at the last render to target (0 clear .. 1
    // black).
    void Fade(f32 targetAlpha, u32 msPerUnit);
    [[nodiscard]] bool IsFading() const;
    bool Process(Screen*, s32) override { return true; }
    void Render(Screen* screen, s32 layer) override;

    [[nodiscard]] f32 GetCurrentAlpha() const { return m_CurrentAlpha; }
    // The quad's alpha byte for a linear alpha: 128 (1 - (1 - a)^2).
    [[nodiscard]] static u32 AlphaByte(f32 alpha);

private:
    u32 m_SourceTime = 0;
    u32 m_TargetTime = 0;
    f32 m_SourceAlpha = 0.0f;
    f32 m_TargetAlpha = 0.0f;
    f32 m_CurrentAlpha = 0.0f;
    short m_Material = -1;
};

class InputPointer final : public ISharedObject
{
public:
    void Initialise() override { m_PointerPos = cVector(0.0f, 0.0f, 0.0f, 0.0f); }
    void DeInitialise() override { m_RootGroup.UnRegister(); }
    bool Process(Screen*, s32) override { return true; }
    void Render(Screen*, s32) override {}
    void Enable(bool) {}
    void TriggerMouseDown() {}
    void TriggerMouseUp() {}

    [[nodiscard]] const cVector& Position() const { return m_PointerPos; }
    [[nodiscard]] bool IsEnabled() const { return m_Enabled; }

private:
    UIComponentGroup m_RootGroup;
    UIComponentBitmap m_Pointer;
    cVector m_PointerPos = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_Enabled = false;
};

class InputTimeout
{
public:
    void Activate();
    bool Process() { return true; }
    // Milliseconds since Activate.
    [[nodiscard]] u32 GetIdleTime() const;

private:
    cTime m_TimeOut;
};

class ConsoleSystemNotification final : public ISharedObject
{
public:
    // No controller at all; every controller fine.
    static constexpr s32 kNoController = -1;
    static constexpr s32 kControllersFine = 0;

    void Initialise() override;
    void DeInitialise() override {}
    bool Process(Screen* screen, s32 layer) override;
    void Render(Screen* screen, s32 layer) override;

    // Gives each prompt its string number once the string table has it.
    void CheckTextElements();
    // A prompt is up.
    [[nodiscard]] bool NeedsPauseTransition() const;

    void SetPadStatus(s32 status) { m_PadStatus = status; }
    void SetSystemErrorHandling(bool on) { m_SystemErrHandlingEnabled = on; }
    [[nodiscard]] bool IsTextLoaded() const { return m_TextLoaded; }
    [[nodiscard]] const UIComponentText& NoControllerPrompt() const { return m_NoControllerPrompt; }
    [[nodiscard]] const UIComponentText& ExtensionPrompt() const { return m_NunchuckUnattachedPrompt; }
    [[nodiscard]] const UIComponentBitmap& LowBatteryIcon() const { return m_LowBattery; }

private:
    cMatrix m_Transform = UIComponent::IdentityMatrix();
    bool m_SystemErrHandlingEnabled = true;
    bool m_bPadInfoResultPending[4] = {};
    s32 m_PadStatus = kControllersFine;
    UIComponentBitmap m_LowBattery;
    UIComponentText m_NunchuckUnattachedPrompt;
    UIComponentText m_NoControllerPrompt;
    f32 m_NunchuckDisconnectTime = -1.0f;
    bool m_TextLoaded = false;
};

extern ConsoleSystemNotification gConsoleSystemNotification;
extern InputPointer gInputPointer;

// Where the pointer is, for the buttons' bounds.
[[nodiscard]] const cVector& PointerPosition();

} // namespace FE

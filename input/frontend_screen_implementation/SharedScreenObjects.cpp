/*
 * Runs the shared overlays from the main loop's clock. Fade only records the start and end of a
 * fade; Render works out the current alpha from them and draws the quad, so the alpha moves only
 * when the fader is rendered. The notification overlay decides in Process which prompts are
 * enabled, from the controller status and the current screen, and its Render then draws them.
 */
#include "input/frontend_screen_implementation/SharedScreenObjects.h"

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "input/RemoteSpeaker.h"
#include "input/frontend_screen_implementation/ScreenDraw.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "text/LexmoorDataBase.h"

namespace FE
{

ConsoleSystemNotification gConsoleSystemNotification;
InputPointer gInputPointer;

namespace
{
constexpr u32 kFadeFlags = 0x8030;
constexpr u32 kPromptColour = 0x80F3F3F3u;
} // namespace

const cVector& PointerPosition()
{
    return gInputPointer.Position();
}

// Fader.

void FadeScreen::Initialise()
{
    m_Material = RegisterFlatMaterial(LayerManager::GROUP_DEFAULT_MISC, 0, &m_Material);
    if (m_Material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    // Blends over what is already drawn; with Z writes off the quad leaves the depth buffer as it
    // was.
    EngineMaterialManager::SetAlphaMode(m_Material, BLENDMODE_SRCALPHA);
    EngineMaterialManager::SetZCompareEnable(m_Material, true);
    EngineMaterialManager::SetZWriteEnable(m_Material, false);
    EngineMaterialManager::SetIsWrapping(m_Material, 0, 0);
    EngineMaterialManager::SetTexturingEnable(m_Material, false);
}

void FadeScreen::DeInitialise()
{
    if (m_Material != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        (void)LayerManager::UnRegister_Material(m_Material);
    // Marking the handle invalid makes a second call skip the unregistering.
    m_Material = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
}

void FadeScreen::Fade(f32 targetAlpha, u32 msPerUnit)
{
    const u32 now = NowMs();
    const f32 distance =
        targetAlpha > m_CurrentAlpha ? targetAlpha - m_CurrentAlpha : m_CurrentAlpha - targetAlpha;
    m_SourceTime = now;
    // With msPerUnit 1000, going from 0.25 to 1.0 covers 0.75 and takes 750 ms. With msPerUnit 0
    // the end time is now, so IsFading is false at once and the next Render jumps to the target.
    m_TargetTime = now + static_cast<u32>(static_cast<f32>(msPerUnit) * distance);
    // Starting from the current alpha lets a new fade interrupt a running one without a jump.
    m_SourceAlpha = m_CurrentAlpha;
    m_TargetAlpha = targetAlpha;
}

bool FadeScreen::IsFading() const
{
    return NowMs() < m_TargetTime;
}

u32 FadeScreen::AlphaByte(f32 alpha)
{
    // An alpha of 0.5 gives 128 * (1 - 0.25) = 96, already three quarters of the full 128. The
    // clamp below holds inputs outside 0 to 1 within the byte range used.
    const f32 clear = 1.0f - alpha;
    const s32 a = FloatToS32(128.0f * (1.0f - clear * clear));
    return static_cast<u32>(a < 0 ? 0 : (a > 128 ? 128 : a));
}

void FadeScreen::Render(Screen*, s32)
{
    const u32 now = NowMs();
    // Inside this branch the end time is later than the start time, so the division is never by
    // zero.
    if (now < m_TargetTime)
        m_CurrentAlpha = m_SourceAlpha + static_cast<f32>(now - m_SourceTime) /
                                             static_cast<f32>(m_TargetTime - m_SourceTime) *
                                             (m_TargetAlpha - m_SourceAlpha);
    else
        m_CurrentAlpha = m_TargetAlpha;
    // Tested after the update above, so a fade that ends clear still settles on its target before
    // drawing stops.
    if (m_CurrentAlpha <= 0.0f)
        return;
    const long fullscreen = RenderRegionManager::GetRegionHandle("fullscreen");
    const RenderRegion* region = RenderRegionManager::GetRegion(fullscreen);
    if (region == nullptr)
        return;
    // The active region is shared state, so it is remembered here and put back after the quad,
    // provided its handle still resolves to a region.
    const long previous = RenderRegionManager::active_RenderRegion;
    RenderRegionManager::SetActiveRenderRegion(fullscreen);
    FillScreenRect(m_Material, 0.0f, 0.0f, static_cast<f32>(region->VirtualWidth),
                   static_cast<f32>(region->VirtualHeight), AlphaByte(m_CurrentAlpha) << 24, kFadeFlags);
    if (RenderRegionManager::GetRegion(previous) != nullptr)
        RenderRegionManager::SetActiveRenderRegion(previous);
}

// Idle timer.

void InputTimeout::Activate()
{
    m_TimeOut = KESTRA::Clocks::m_Clocks[0];
}

u32 InputTimeout::GetIdleTime() const
{
    return NowMs() - static_cast<u32>(m_TimeOut.ToMs());
}

// System notification.

void ConsoleSystemNotification::Initialise()
{
    UIComponentBitmap::SRegisterInfo icon;
    icon.pName = u"BDTop";
    icon.pFilename = "tf_low_battery";
    icon.m_Transform.BuildTranslation(cVector(Screen::MapToScreenX(80.0f), Screen::MapToScreenY(5.0f), 0.0f));
    icon.Screen = ScrRect{Screen::MapToScreenX(10.0f), Screen::MapToScreenY(10.0f)};
    m_LowBattery.Register(&icon);
    m_LowBattery.SetEnabled(false);

    UIComponentText::SRegisterInfo prompt;
    prompt.pName = u"";
    prompt.Screen = ScrRect{Screen::MapToScreenX(61.71875f), Screen::MapToScreenY(13.888889f)};
    prompt.m_Transform.BuildTranslation(
        cVector(Screen::MapToScreenX(1.09375f), Screen::MapToScreenY(4.3055558f), 0.0f));
    prompt.Colour = kPromptColour;
    m_NunchuckUnattachedPrompt.Register(&prompt);
    m_NunchuckUnattachedPrompt.SetEnabled(false);
    m_NunchuckDisconnectTime = -1.0f;
    // The second prompt reuses the same register info, so it shares the first one's position,
    // width and colour and differs only in height.
    prompt.Screen.h = Screen::MapToScreenY(19.444445f);
    m_NoControllerPrompt.Register(&prompt);
    m_NoControllerPrompt.SetEnabled(false);
    m_Transform.BuildIdentity();
}

void ConsoleSystemNotification::CheckTextElements()
{
    const KESTRA::CLexmoorDataBase* strings = KESTRA::CLexmoorDataBase::GetSingleton();
    const auto give = [strings](UIComponentText& prompt, const char* id)
    {
        // A prompt that already has its text is left alone, which lets Process call this every
        // tick until both are filled.
        if (prompt.GetText() != nullptr || strings == nullptr)
            return;
        const s32 index = strings->GetStringIndex(id, kFrontendStringTable);
        if (index != -1)
            prompt.SetText(index, kFrontendStringTable);
    };
    give(m_NunchuckUnattachedPrompt, "GUI_ATTATCH_NUNCHUCK");
    give(m_NoControllerPrompt, "CONSOLE_BATTERY_CHARGE");
    // Both texts are needed; if one string is still not found, the next Process tries again.
    m_TextLoaded =
        m_NunchuckUnattachedPrompt.GetText() != nullptr && m_NoControllerPrompt.GetText() != nullptr;
}

bool ConsoleSystemNotification::Process(Screen*, s32)
{
    if (!m_SystemErrHandlingEnabled)
        return true;
    if (!m_TextLoaded)
        CheckTextElements();
    if (!gRemoteSpeaker.IsSending(0))
        m_bPadInfoResultPending[0] = false;
    const bool inGame =
        Screen::CurrentScreenIs(gpScreenName_Paused) || Screen::CurrentScreenIs(gpScreenName_Play);
    if (m_PadStatus == kNoController)
    {
        m_LowBattery.SetEnabled(false);
        m_NunchuckUnattachedPrompt.SetEnabled(false);
        // The prompt is switched on only in the play and paused screens. A status other than the
        // two tested here leaves the prompts as they were.
        if (inGame)
            m_NoControllerPrompt.SetEnabled(true);
    }
    else if (m_PadStatus == kControllersFine)
    {
        m_NoControllerPrompt.SetEnabled(false);
        if (Screen::CurrentScreenIs(gpScreenName_StrapReminder))
            m_LowBattery.SetEnabled(false);
        m_NunchuckUnattachedPrompt.SetEnabled(false);
    }
    m_NunchuckDisconnectTime = -1.0f;
    // Catches a prompt left on from an earlier tick. If it came up in the play screen and the
    // current screen then changes to the credits, it is switched off here.
    if (!inGame && NeedsPauseTransition())
    {
        m_NunchuckUnattachedPrompt.SetEnabled(false);
        m_NoControllerPrompt.SetEnabled(false);
    }
    return true;
}

bool ConsoleSystemNotification::NeedsPauseTransition() const
{
    return m_SystemErrHandlingEnabled &&
           (m_NunchuckUnattachedPrompt.IsEnabled() || m_NoControllerPrompt.IsEnabled());
}

void ConsoleSystemNotification::Render(Screen* screen, s32)
{
    m_NunchuckUnattachedPrompt.Render(screen, m_Transform);
    m_NoControllerPrompt.Render(screen, m_Transform);
}

} // namespace FE

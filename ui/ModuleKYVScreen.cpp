/*
 * Carries a screen's stream bundle from request to release through the one policy its screen id
 * shares. LoadPostProcess builds the bundle name, LoadStream hands it to the policy and enables
 * it, and UnloadStream undoes both. Closing is spread over updates: Close asks the screen manager
 * to close the screen, and Update polls until it has gone before releasing the policy.
 */
#include "ui/ModuleKYVScreen.h"

#include <cstdio>

#include "entities/Enums/InfoBlueprintModule.h"
#include "streaming/YXEventSlotManager.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/UIScreenManager.h"

// A null name gives an empty one; a name of 300 characters keeps its first 255.
void KyvEventPolicy::SetSlot(const char* name)
{
    size_t length = 0;
    for (; name != nullptr && name[length] != '\0' && length + 1 < kStreamNameSize; ++length)
        m_StreamName[length] = name[length];
    m_StreamName[length] = '\0';
}

KyvEventPolicyManager* KyvEventPolicyManager::It()
{
    static KyvEventPolicyManager s_Manager;
    return &s_Manager;
}

KyvEventPolicy* KyvEventPolicyManager::GetPolicy(u32 screen)
{
    // The unsigned test also turns away kNoScreen, so a blueprint without a ScreenID gets null
    // here.
    return screen < kNumPolicies ? &m_KyvPolicies[screen] : nullptr;
}

void KyvEventPolicyManager::Register()
{
    for (u32 i = 0; i < kNumPolicies; ++i)
        static_cast<void>(YXEventSlotManager::It()->SetPolicy(
            YXEventSlotManager::kUIEventPolicyFirst + static_cast<s32>(i), &m_KyvPolicies[i]));
}

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleKYVScreen, ModuleKYVScreen)

ModuleKYVScreen::~ModuleKYVScreen()
{
    // Releases the stream at once, without the wait for the screen to stop showing that a normal
    // close goes through.
    UnloadStream();
}

bool ModuleKYVScreen::HandleMessage(const Message&, u32)
{
    return false;
}

s32 ModuleKYVScreen::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    switch (m_State)
    {
    // Spends one update without testing the screen, so the earliest unload after Close comes in
    // the third update (states 2 to 3, 3 to 5, 5 to 6).
    case KYVSTREAM_STATE_START_WAIT_TO_CLOSE:
        m_State = KYVSTREAM_STATE_AWAITING_CLOSE;
        break;
    case KYVSTREAM_STATE_AWAITING_CLOSE:
        if (!IsShowing())
            m_State = KYVSTREAM_STATE_CLOSING;
        break;
    case KYVSTREAM_STATE_CLOSING:
        UnloadStream();
        // A policy switched off meanwhile leaves nothing to unload: the close
        // still ends.
        m_State = KYVSTREAM_STATE_UNLOADED;
        break;
    default:
        break;
    }
    return 0;
}

void ModuleKYVScreen::Activate(bool deactivateOthers)
{
    ModuleBase::Activate(deactivateOthers);
    LoadStream();
}

void ModuleKYVScreen::Deactivate()
{
    ModuleBase::Deactivate();
    Close();
}

void ModuleKYVScreen::LoadPostProcess()
{
    // Must run before Activate: until then the name is empty and LoadStream asks for nothing.
    const char* name = Mirel::UI::UIScreenManager::GetScreenNameFromScreenEnum(static_cast<s32>(GetScreen()));
    if (name == nullptr)
        m_StreamName[0] = '\0';
    else
        std::snprintf(m_StreamName, sizeof(m_StreamName), "Events/%s.str", name);
}

bool ModuleKYVScreen::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleKYVScreenGet"))
        return ModuleBase::GetKilnishModuleData(typeHash, attribute, out);
    if (attribute != 0)
        return false;
    out = static_cast<s32>(GetScreen());
    return true;
}

bool ModuleKYVScreen::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    if (ScreenModules::IsOwnScriptData(typeHash, "ModuleKYVScreenSet"))
        return true;
    return ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
}

u32 ModuleKYVScreen::GetScreen() const
{
    return static_cast<const BlueprintModuleKYVScreen*>(m_pBlueprint)->m_ScreenID;
}

KyvEventPolicy* ModuleKYVScreen::Policy() const
{
    return KyvEventPolicyManager::It()->GetPolicy(GetScreen());
}

bool ModuleKYVScreen::IsStreamInUse() const
{
    const KyvEventPolicy* policy = Policy();
    // Either answer counts: a policy can be enabled before its bundle has arrived.
    return policy != nullptr && (policy->IsLoaded() || policy->IsEnabled());
}

bool ModuleKYVScreen::IsShowing() const
{
    return Mirel::UI::UIScreenManager::IsScreenShowing(static_cast<s32>(GetScreen()));
}

void ModuleKYVScreen::LoadStream()
{
    KyvEventPolicy* policy = Policy();
    // A screen without a movie name has no stream to ask for.
    if (policy == nullptr || IsStreamInUse() || m_StreamName[0] == '\0')
        return;
    // The name goes in before the policy is enabled, because an enabled policy asks for its bundle
    // by that name.
    policy->SetSlot(m_StreamName);
    policy->Enable(true);
    m_State = KYVSTREAM_STATE_LOADED;
}

void ModuleKYVScreen::Close()
{
    // Calling this again during a running close is allowed, but sets the state back to
    // START_WAIT_TO_CLOSE and so restarts the wait.
    if (!IsStreamInUse())
        return;
    static_cast<void>(Mirel::UI::UIScreenManager::CloseSelectedScreen(static_cast<s32>(GetScreen()), false));
    m_State = KYVSTREAM_STATE_START_WAIT_TO_CLOSE;
}

void ModuleKYVScreen::UnloadStream()
{
    KyvEventPolicy* policy = Policy();
    // Also covers a null policy, which counts as not in use, so the calls below can use the
    // pointer.
    if (!IsStreamInUse())
        return;
    policy->ClearSlot();
    policy->Enable(false);
    m_State = KYVSTREAM_STATE_UNLOADED;
}

bool ModuleKYVScreen::IsLoaded() const
{
    const KyvEventPolicy* policy = Policy();
    // The state test makes this false as soon as Close has run, even while the movie still shows.
    return policy != nullptr && policy->IsLoaded() && m_State == KYVSTREAM_STATE_LOADED && IsShowing();
}

bool ModuleKYVScreen::IsUnloaded() const
{
    const KyvEventPolicy* policy = Policy();
    if (policy == nullptr)
        return true;
    return !policy->IsLoaded() && m_State == KYVSTREAM_STATE_UNLOADED && !IsShowing();
}

} // namespace Entities

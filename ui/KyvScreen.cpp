/*
 * Takes a screen through opening and closing by queueing steps on its own sequence, while its
 * visible or hidden state changes at once. Open queues the movie's load and a stall, then the
 * steps that enable input and report the screen shown; OnLoadComplete finds the screen by path and
 * releases the stall. Close cancels stalls and queues the unload, controller release and hide
 * steps. Each raise of the listener's disable count is paired with a queued EnableInputStep, so
 * dropping the queue means unwinding the counts by hand, as DropFlow does. The list of screens and
 * the UI switch are shared by all screens.
 */
#include "ui/KyvScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "ui/KyvAnimationManager.h"
#include "ui/KyvScreenObject.h"
#include "ui/KyvUiHost.h"
#include "uiruntime/KyvRuntime.h"

namespace Mirel::Kyv
{

namespace
{
// Whether text holds word, compared without regard to case.
bool ContainsNoCase(const char* text, const char* word)
{
    const size_t length = std::strlen(word);
    for (const char* at = text; *at != 0; ++at)
    {
        size_t i = 0;
        // Only the text is lowered, so word has to be given in lower case. The zero test keeps
        // at[i] from running past the text's end.
        while (i < length && at[i] != 0 &&
               std::tolower(static_cast<unsigned char>(at[i])) == static_cast<unsigned char>(word[i]))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}
std::string WithoutExtension(const char* name)
{
    std::string text = name != nullptr ? name : "";
    // Cuts at the last dot only: "menu.main.ext" becomes "menu.main".
    if (const size_t dot = text.rfind('.'); dot != std::string::npos)
        text.erase(dot);
    return text;
}
} // namespace

void KyvScreenListener::HandleInput(eUIController controller, eUIEvent event)
{
    m_Parent.HandleInput(controller, event);
}

void KyvScreenListener::HandleInputHeld(eUIController controller, eUIEvent event)
{
    m_Parent.HandleInputHeld(controller, event);
}

void KyvScreenListener::HandleInputReleased(eUIController controller, eUIEvent event)
{
    m_Parent.HandleInputReleased(controller, event);
}

// m_Sequence is built from m_Name's characters, so m_Name has to be declared before it in the
// class, whatever the order written here.
KyvScreen::KyvScreen(const char* name, long, u32 sequenceSize, eUIPriority)
    : m_Name(WithoutExtension(name)), m_Sequence(m_Name.c_str(), sequenceSize), m_Listener(*this)
{
    if (s_Count < kMaxScreens)
        s_Screens[s_Count++] = this;
}

KyvScreen::~KyvScreen()
{
    KyvScreenObject::Forget(this);
    KyvScreen** end = s_Screens + s_Count;
    if (KyvScreen** at = std::find(s_Screens, end, this); at != end)
    {
        // Closes the gap, since FindByPath dereferences every entry below s_Count. The order of
        // the remaining screens is kept.
        std::copy(at + 1, end, at);
        s_Screens[--s_Count] = nullptr;
    }
}

const char* KyvScreen::GetName()
{
    if (!m_Name.empty())
        return m_Name.c_str();
    // A screen without a name answers with its parent's, up the chain. Close clears the parent, so
    // the borrowed name is gone after that.
    return m_Parent != nullptr ? m_Parent->GetName() : "";
}

void KyvScreen::Open(KyvScreen* parent, const char* name)
{
    if (m_State != STATE_HIDDEN)
        return;
    m_State = STATE_VISIBLE;
    m_Parent = parent;
    NotifyOpenScreen();
    // Input stays disabled until EnableInputStep runs, which for a screen with a movie is after
    // the load.
    m_Listener.IncreaseDisableCount();
    m_Listener.ControllerListen();
    BuildCustomOpenScreenSequence();
    if (!m_Screen.empty())
    {
        static_cast<void>(ActivateKyv());
        std::string path = name != nullptr ? name : "";
        // A child is addressed beneath its parent's movie: parent path "a.b" and name "c" give
        // "a.b.c". A parent without a path adds nothing.
        if (parent != nullptr && parent->GetPath()[0] != 0)
            path = std::string(parent->GetPath()) + "." + path;
        // Paths wait in a queue because the screen can be closed and opened again before an
        // earlier LoadStep has run. Each queued LoadStep takes one, so a refused step must take
        // its path back out.
        m_PendingPaths.push_back(path);
        if (!m_Sequence.AddToSequence(this, &LoadStep, nullptr))
            m_PendingPaths.pop_back();
        // Placed after LoadStep so that the load is requested first, and before the input and show
        // steps so that they wait for the movie.
        static_cast<void>(m_Sequence.AddStall());
    }
    static_cast<void>(m_Sequence.AddToSequence(this, &EnableInputStep, nullptr));
    static_cast<void>(m_Sequence.AddToSequence(this, &ShowStep, nullptr));
}

void KyvScreen::Close(u32 flags)
{
    if (m_State != STATE_VISIBLE)
        return;
    m_State = STATE_HIDDEN;
    m_Listener.IncreaseDisableCount();
    // A movie whose load was never reported would otherwise hold up the closing steps queued
    // below.
    m_Sequence.CancelStalls();
    // The flags travel inside the data pointer itself, so nothing has to outlive this call;
    // UnloadStep casts them back.
    if (!m_Screen.empty())
        static_cast<void>(m_Sequence.AddToSequence(
            this, &UnloadStep, reinterpret_cast<void*>(static_cast<std::uintptr_t>(flags))));
    BuildCustomCloseScreenSequence();
    static_cast<void>(m_Sequence.AddToSequence(this, &ReleaseControllerStep, nullptr));
    static_cast<void>(m_Sequence.AddToSequence(this, &EnableInputStep, nullptr));
    if (m_Parent != nullptr)
    {
        m_Parent->m_Sequence.WaitFor(m_Sequence);
        m_Parent = nullptr;
    }
    static_cast<void>(m_Sequence.AddToSequence(this, &HideStep, nullptr));
    if (m_Predecessor != nullptr && (flags & kCloseKeepPredecessor) == 0)
        m_Predecessor = nullptr;
}

void KyvScreen::CloseAndOpen(KyvScreen* target, u32 flags)
{
    if (m_State != STATE_VISIBLE)
        return;
    // Taken first because Close clears m_Parent.
    KyvScreen* parent = m_Parent;
    Close(flags);
    if (parent != nullptr)
        parent->OpenChild(target, target != nullptr ? target->GetName() : "", flags);
    if (target == nullptr)
        return;
    if ((flags & kCloseKeepPredecessor) != 0)
        target->SetPredecessor(this);
    if ((flags & kCloseInheritController) != 0)
        target->m_Listener.SetControllerMask(m_Listener.GetControllerMask());
}

void KyvScreen::Back()
{
    // The predecessor is passed by value, so it survives Close clearing the member. Flags of 0
    // leave out kCloseUnload; without a predecessor the movie is unloaded instead.
    if (m_Predecessor != nullptr)
        CloseAndOpen(m_Predecessor, 0);
    else
        Close(kCloseUnload);
}

void KyvScreen::SetPredecessor(KyvScreen* predecessor)
{
    // The first predecessor stays until Close or Reset clears it, and a screen cannot become its
    // own, which would make Back reopen it.
    if (m_Predecessor == nullptr && predecessor != this)
        m_Predecessor = predecessor;
}

void KyvScreen::DropFlow()
{
    // The dropped steps include those that would have released the controller and enabled input,
    // so the loops below bring both counts to zero directly.
    m_Sequence.Clear();
    m_PendingPaths.clear();
    while (m_Listener.GetListenCount() != 0)
        m_Listener.ControllerRelease();
    while (m_Listener.GetDisableCount() != 0)
        m_Listener.DecreaseDisableCount();
}

void KyvScreen::Reset()
{
    DropFlow();
    m_State = STATE_HIDDEN;
    m_Parent = nullptr;
    m_Predecessor = nullptr;
    m_Path.clear();
    // Called directly, because a queued HideStep went with the rest of the flow.
    OnHideComplete();
}

void KyvScreen::HandleInput(eUIController, eUIEvent)
{
    // The path is empty before LoadStep and after UnloadStep, so input in those spans has no movie
    // to go to and is dropped.
    if (m_Path.empty() || !KyvUiHost::Running())
        return;
    char result[kKyvCallFunctionResultSize];
    KyvCallFunction("HandleInput", result, m_Path.c_str(), 0);
}

u32 KyvScreen::CloseAndOpenFlags(const char* options)
{
    if (options == nullptr)
        return 0;
    // The words may stand anywhere in the text and in any case: "Save_Flow inherit_controller"
    // gives both flags.
    return (ContainsNoCase(options, "save_flow") ? kCloseKeepPredecessor : 0) |
           (ContainsNoCase(options, "inherit_controller") ? kCloseInheritController : 0);
}

bool KyvScreen::ActivateKyv()
{
    const bool first = s_Active == 0;
    // Every activation, not only the first: a UI the manager switched off
    // since (the home-button menu, a stopped service) would otherwise never
    // come back.
    if (s_pActivate != nullptr)
        s_pActivate();
    ++s_Active;
    return first;
}

bool KyvScreen::DeactivateKyv()
{
    if (s_Active != 0)
        return false;
    if (s_pDeactivate != nullptr)
        s_pDeactivate();
    return true;
}

void KyvScreen::SetUiSwitch(void (*activate)(), void (*deactivate)())
{
    s_pActivate = activate;
    s_pDeactivate = deactivate;
}

KyvScreen* KyvScreen::FindByPath(const char* path)
{
    // Screens that have no movie loaded have an empty m_Path, so an empty argument would match one
    // of them.
    if (path == nullptr || path[0] == 0)
        return nullptr;
    for (u32 i = 0; i < s_Count; ++i)
        if (s_Screens[i]->m_Path == path)
            return s_Screens[i];
    return nullptr;
}

KyvScreen* KyvScreen::OnLoadComplete(const char* path)
{
    KyvScreen* screen = FindByPath(path);
    if (screen != nullptr)
        screen->m_Sequence.ReleaseStall();
    return screen;
}

KyvScreen* KyvScreen::OnPlaySoundRequest(const char* path, const char* sound)
{
    KyvScreen* screen = FindByPath(path);
    if (screen != nullptr)
        screen->OnPlaySound(sound != nullptr ? sound : "");
    return screen;
}

void KyvScreen::ShowAt(const char* path)
{
    // Steps left from an earlier open or close would load over, or hide, the
    // movie the host now shows.
    DropFlow();
    // Has to follow DropFlow, which takes the listen count down to zero.
    m_Listener.ControllerListen();
    m_State = STATE_VISIBLE;
    m_Path = path != nullptr ? path : "";
    OnShowComplete();
}

eKyvSequenceStatus KyvScreen::LoadStep(void* instance, u32, void*)
{
    auto* self = static_cast<KyvScreen*>(instance);
    if (!self->m_PendingPaths.empty())
    {
        self->m_Path = self->m_PendingPaths.front();
        self->m_PendingPaths.pop_front();
    }
    // m_Path is set before the load is requested because OnLoadComplete looks the screen up by it.
    KyvUiHost::Load(self->m_Screen.c_str(), self->m_Path.c_str());
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvScreen::UnloadStep(void* instance, u32, void* data)
{
    auto* self = static_cast<KyvScreen*>(instance);
    const auto flags = static_cast<u32>(reinterpret_cast<std::uintptr_t>(data));
    if ((flags & kCloseUnload) != 0 && !self->m_Path.empty())
    {
        KyvUiHost::Load("", self->m_Path.c_str());
        // Follows the Load call, so that the movie just replaced at this path can be among those
        // released.
        AnimationManager::ReleaseUnloadedMovies();
    }
    self->m_Path.clear();
    static_cast<void>(DeactivateKyv());
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvScreen::EnableInputStep(void* instance, u32, void*)
{
    static_cast<KyvScreen*>(instance)->m_Listener.DecreaseDisableCount();
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvScreen::ReleaseControllerStep(void* instance, u32, void*)
{
    static_cast<KyvScreen*>(instance)->m_Listener.ControllerRelease();
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvScreen::ShowStep(void* instance, u32, void*)
{
    static_cast<KyvScreen*>(instance)->OnShowComplete();
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvScreen::HideStep(void* instance, u32, void*)
{
    static_cast<KyvScreen*>(instance)->OnHideComplete();
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

} // namespace Mirel::Kyv

/*
 * Runs the movie runtime for a program that has no movie manager of its own. Movies are added to
 * the animation table by name, Start builds the memory and render services and then the runtime,
 * and Update and Render drive it each frame. Stop takes it all down again. The services must
 * outlive the runtime, which sets the order in both Start and Stop.
 */
#include "ui/KyvUiHost.h"

#include <memory>

#include "ui/KyvAnimationManager.h"
#include "ui/KyvAuxMemory.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvAuxSound.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiText.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"

namespace Mirel::Kyv
{
namespace
{
std::unique_ptr<KyvAuxMemory> s_pMemory;
std::unique_ptr<KyvAuxRender> s_pRender;
bool s_bRunning = false;
} // namespace

bool KyvUiHost::AddMovie(const char* name, std::span<const u8> image, std::span<const u8> constants,
                         std::span<const u8> units)
{
    return AnimationManager::AddMovie(name, image, constants, units);
}

bool KyvUiHost::AddContainer(std::span<u8> file)
{
    const KyvAnimationInfo* slot = AnimationManager::LoadContainer(file, nullptr, true);
    if (slot == nullptr)
        return false;
    // The movie is stored by now, so the screen manager's answer does not change the result.
    static_cast<void>(Mirel::UI::UIScreenManager::SetScreenDataLoaded(slot->kyvFileName, slot));
    return true;
}

bool KyvUiHost::Start(const Options& options)
{
    // A second Start keeps the running runtime and ignores the new options.
    if (s_bRunning)
        return true;
    // The heap serves all of the runtime's memory here.
    if (KyvAuxMemory::Get() == nullptr)
        s_pMemory = std::make_unique<KyvAuxMemory>(nullptr, 0, 0);
    KyvManager::FillCallbacks(gKyvFuncs);
    AnimationManager::RefuseUnknownMovies(true);
    s_pRender = std::make_unique<KyvAuxRender>();
    s_pRender->SetStageDimensions(options.stageWidth, options.stageHeight);
    if (!KyvManager::StartRuntime(options.poolSize, KyvInitParmsT{}))
    {
        s_pRender.reset();
        s_pMemory.reset();
        return false;
    }
    s_bRunning = true;
    return true;
}

void KyvUiHost::Load(const char* name, const char* target)
{
    // Asks the manager and not s_bRunning, since the movie manager may have started the runtime
    // instead of this host.
    if (KyvManager::RuntimeRunning())
        KyvLoadAnimation(name, target);
}

void KyvUiHost::Update(u32 milliseconds)
{
    if (!s_bRunning)
        return;
    // Screen changes are handled first, then the movies advance.
    Mirel::UI::UIScreenManager::ProcessScreenManagement();
    KyvUpdate(milliseconds, KyvAnimLevel_ALL);
}

void KyvUiHost::Render()
{
    if (!s_bRunning)
        return;
    s_pRender->SetScreenViewport();
    s_pRender->Render();
}

// The runtime stops first, while its render and memory services still exist, and the memory
// service goes last. The resets below run even when nothing was started, because movies can be
// added before Start and would otherwise stay in the table.
void KyvUiHost::Stop()
{
    if (s_bRunning)
    {
        KyvManager::StopRuntime();
        s_bRunning = false;
    }
    Mirel::UI::UIScreenManager::ResetScreenList();
    KyvDiscData::Reset();
    KyvUiText::Reset();
    KyvAuxSound::Reset();
    s_pRender.reset();
    AnimationManager::Reset();
    s_pMemory.reset();
}

bool KyvUiHost::Running()
{
    return s_bRunning;
}

KyvAuxRender* KyvUiHost::GetRender()
{
    return s_pRender.get();
}

} // namespace Mirel::Kyv

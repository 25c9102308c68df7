/*
 * Runs the movie runtime for the game: it makes the services the runtime calls back into, starts
 * and stops the runtime, switches the UI on and off and advances it on every tick message. The
 * constructor fills the callback table, which has to happen before StartKyvService brings the
 * runtime up. Activate and Deactivate link and unlink the render event, so drawing reaches the
 * render service only while the UI is on. HoldOff suspends that switch and remembers what to
 * restore. Tick and Render are driven by messages arriving in HandleEvents.
 */
#include "ui/KyvManager.h"

#include <cstdlib>
#include <memory>

#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "platform/os/OSTime.h"
#include "ui/KyvAnimationManager.h"
#include "ui/KyvAuxDebug.h"
#include "ui/KyvAuxMemory.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvAuxSound.h"
#include "ui/KyvCommand.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvListener.h"
#include "ui/KyvScreen.h"
#include "ui/KyvScreenObject.h"
#include "ui/KyvSystem.h"
#include "ui/KyvUiText.h"
#include "ui/KyvXmlExpat.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"

namespace Mirel::Kyv
{

QXS::CEventId iMsgKyvActivate;
QXS::CEventId iMsgKyvTick;
QXS::CEventId iMsgKyvDeactivate;

namespace
{
// Each pool of the runtime's collected and uncollected values, main and overflow.
constexpr u32 kServicePoolSize = 16384;
constexpr s32 kServiceStackSize = 400;

// True only while both the allocator and the runtime are up; StopRuntime relies on it to shut the
// two down together.
bool s_bRuntimeRunning = false;
// The services the manager made (null when another owner, the tools' host, made them).
std::unique_ptr<KyvAuxMemory> s_pMemory;
std::unique_ptr<KyvAuxRender> s_pRender;
std::unique_ptr<KyvCommandManager> s_pCommands;
std::unique_ptr<KyvListenerManager> s_pListeners;

// The console clock: the host's time, or the fixed calendar under the
// stepped clock (lockstep runs), where local time and UTC agree.
void GetRealTimeClock(KyvSysClock* clock, bool bLocal)
{
    if (clock == nullptr)
        return;
    OSCalendarTime t{};
    if (bLocal)
        OSTicksToCalendarTime(OSGetTime(), &t);
    else
        OSTicksToUtcCalendarTime(OSGetTime(), &t);
    *clock = KyvSysClock{t.sec, t.min, t.hour, t.wday, t.mday, t.mon, t.year, t.msec};
}

KyvValue* NoVariables(const char*)
{
    return nullptr;
}

// Looks the handler up on each call, so a locale handler that is set or changed after
// FillCallbacks still takes effect.
ILocaleHandler* ManagerLocale()
{
    const KyvManager* manager = KyvManager::GetSingleton();
    return manager != nullptr ? manager->GetLocaleHandler() : nullptr;
}

// The game's named commands.
void* VideoPlay(const char* args)
{
    KyvManager::CommandVideoPlay(args);
    return nullptr;
}

void* VideoEnd(const char*)
{
    KyvManager::CommandVideoEnd();
    return nullptr;
}

void* StartSoundStream(const char* args)
{
    char name[KyvCommandManager::kWordSize];
    char loop[KyvCommandManager::kWordSize];
    char value[KyvCommandManager::kWordSize];
    if (KyvCommandManager::GetCommandParms(args, name, loop, value))
        KyvAuxSound::StartSoundStream(name, loop, value);
    return nullptr;
}

void* SetCurrentLanguage(const char* args)
{
    KyvManager::CommandSetCurrentLanguage(args);
    return nullptr;
}

void AddGameCommands(KyvCommandManager& commands)
{
    // The count -1 lets VideoPlay take a text of several words whole, while VideoEnd with even one
    // word finds no command. Where the command manager already holds these entries, the repeats
    // are refused and its list stays as it was.
    static_cast<void>(commands.AddCommand("VideoPlay", -1, &VideoPlay));
    static_cast<void>(commands.AddCommand("VideoEnd", 0, &VideoEnd));
    static_cast<void>(commands.AddCommand("StartSoundStream", 3, &StartSoundStream));
    static_cast<void>(commands.AddCommand("SetCurrentLanguage", 1, &SetCurrentLanguage));
}

// The screens' UI switch: the first screen that opens switches the movies on.
void ActivateManager()
{
    if (KyvManager* manager = KyvManager::GetSingleton())
        manager->Activate();
}

void DeactivateManager()
{
    if (KyvManager* manager = KyvManager::GetSingleton())
        manager->Deactivate();
}

u32 InGameMs()
{
    using namespace KESTRA::Clocks;
    return static_cast<u32>(m_GameClock[eTIMELINE_INGAME].ToMs());
}
} // namespace

KyvManager::KyvManager(Jx::Allocator::IAllocator* allocator, const KyvManagerOptions_s& options)
    : BasicSingleton<KyvManager>(this), m_options(options)
{
    // The ids are registered first because the links at the end of the constructor use them. The
    // render event is registered here too, but only Activate links it.
    RegisterMsg(iMsgKyvActivate, "iMsgKyvActivate");
    RegisterMsg(iMsgKyvTick, "iMsgKyvTick");
    RegisterMsg(iMsgKyvDeactivate, "iMsgKyvDeactivate");
    // Each service is made only if none exists yet. Otherwise the pointer stays null, and the
    // destructor leaves the other owner's service alone.
    if (KyvAuxMemory::Get() == nullptr)
        s_pMemory = std::make_unique<KyvAuxMemory>(allocator, options.pageSize, options.numPages);
    if (KyvCommandManager::GetSingleton() == nullptr)
        s_pCommands = std::make_unique<KyvCommandManager>();
    if (KyvListenerManager::GetSingleton() == nullptr)
        s_pListeners = std::make_unique<KyvListenerManager>();
    FillCallbacks(gKyvFuncs);
    // Relies on the command manager existing, which the step above has ensured.
    AddGameCommands(*KyvCommandManager::GetSingleton());
    RegisterMsg(m_renderEvent, "iMsgDoRenderFullScreen", QXS::kFormatCamera);
    LinkMsg(QXS::iMsgRunningTick, nullptr, kTickPriority);
    LinkMsg(QXS::iMsgPausedTick, nullptr, kTickPriority);
    LinkMsg(iMsgKyvTick, nullptr, kTickPriority);
    KyvScreen::SetUiSwitch(&ActivateManager, &DeactivateManager);
}

KyvManager::~KyvManager()
{
    // Has to come first: stopping sends the deactivate message, unlinks the render event and shuts
    // the runtime down, which needs the message ids and the services still in place.
    StopKyvService();
    KyvScreen::SetUiSwitch(nullptr, nullptr);
    UnLinkMsg(QXS::iMsgRunningTick);
    UnLinkMsg(QXS::iMsgPausedTick);
    UnLinkMsg(iMsgKyvTick);
    UnRegisterMsg(m_renderEvent);
    UnRegisterMsg(iMsgKyvActivate);
    UnRegisterMsg(iMsgKyvTick);
    UnRegisterMsg(iMsgKyvDeactivate);
    s_pRender.reset();
    s_pListeners.reset();
    s_pCommands.reset();
    // The memory service goes last, since the runtime's allocation callbacks lead to it.
    s_pMemory.reset();
}

KyvManagerOptions_s KyvManager::GameOptions()
{
    KyvManagerOptions_s options;
    options.bTextRenderFlow = true;
    options.stageWidth = 1280.0f;
    options.stageHeight = 720.0f;
    options.pageSize = 0xC000;
    options.numPages = 48;
    return options;
}

void KyvManager::FillCallbacks(KyvUserFunctions& f)
{
    // Empties the whole table first, so a hook set by anyone before this call is lost and one not
    // filled below stays null.
    f = {};
    f.pfnMemAlloc = &KyvAuxMemory::KyvCallback_MemAlloc;
    f.pfnMemFree = &KyvAuxMemory::KyvCallback_MemFree;
    f.pfnMemFreeSize = &KyvAuxMemory::KyvCallback_MemFreeSize;
    KyvAuxDebug::FillCallbacks(f);
    f.pfnLoadAnimation = &AnimationManager::KyvCallback_LoadAnimation;
    f.pfnFreeAnimation = &AnimationManager::KyvCallback_FreeAnimation;
    f.pfnFreeConstantTable = &AnimationManager::KyvCallback_FreeConstantTable;
    f.pfnLoadAnimationCompleted = &AnimationManager::KyvCallback_LoadAnimationCompleted;
    f.pfnLoadRenderingUnit = &AnimationManager::KyvCallback_LoadRenderingUnit;
    f.pfnSetExternVariable = [](const char*, const char*) {};
    f.pfnGetExternVariable = &NoVariables;
    f.pfnGetRealTimeClock = &GetRealTimeClock;
    f.pfnCommand = &KyvCallbackCommand;
    KyvAuxSound::FillCallbacks(f);
    KyvDiscData::FillCallbacks(f);
    KyvAuxRender::FillCallbacks(f);
    KyvUiText::FillCallbacks(f);
    KyvUiText::SetLocaleSource(&ManagerLocale);
}

bool KyvManager::StartRuntime(u32 poolSize, const KyvInitParmsT& parms)
{
    // A second start succeeds without looking at its pool size or parameters; the running runtime
    // keeps its own.
    if (s_bRuntimeRunning)
        return true;
    gpKyvXmlImpl = &KyvXmlExpat::Get();
    // The size applies to each of the four pools, so 16384 makes 65536 in all.
    if (!KyvAllocatorInitialize(poolSize, poolSize, poolSize, poolSize))
    {
        Trace::Line(Trace::kUi, "the movie runtime did not start: %s", KyvGetInitializeError());
        return false;
    }
    if (!KyvInitialize(&parms, true))
    {
        Trace::Line(Trace::kUi, "the movie runtime did not start: %s", KyvGetInitializeError());
        // Undoes the allocator's start, so that a later attempt begins from nothing.
        KyvAllocatorShutdown();
        return false;
    }
    s_bRuntimeRunning = true;
    return true;
}

void KyvManager::StopRuntime()
{
    if (s_bRuntimeRunning)
    {
        KyvShutdown(0);
        KyvAllocatorShutdown();
        s_bRuntimeRunning = false;
    }
    // Outside the test because StartRuntime sets the pointer before the steps that can fail,
    // leaving it set when the runtime never came up.
    gpKyvXmlImpl = nullptr;
}

bool KyvManager::RuntimeRunning()
{
    return s_bRuntimeRunning;
}

bool KyvManager::StartKyvService()
{
    if (m_bServiceStarted)
        return true;
    if (KyvAuxMemory* memory = KyvAuxMemory::Get(); memory != nullptr && !memory->StartKyvService())
    {
        Trace::Line(Trace::kUi, "the movie runtime did not start: no memory for its %u pages",
                    m_options.numPages);
        return false;
    }
    gKyvOptFlags &= ~1u;
    KyvInitParmsT parms;
    parms.iStackSize = kServiceStackSize;
    if (!StartRuntime(kServicePoolSize, parms))
        return false;
    // Objects can be registered only once the runtime is up. A failure here is traced but does not
    // stop the service from starting.
    if (!KyvSystem::RegisterExtension())
        Trace::Line(Trace::kUi, "the movies' system object was not registered");
    static_cast<void>(KyvScreenObject::RegisterScreenObjects());
    for (const KyvObjectRegistration& object : m_ObjectRegistrations)
        if (!object.registerObject())
            Trace::Line(Trace::kUi, "the movie object %s was not registered", object.name);
    m_bServiceStarted = true;
    return true;
}

void KyvManager::StopKyvService()
{
    if (!m_bServiceStarted)
        return;
    // Must precede StopRuntime, because Deactivate still calls into the runtime to load, collect
    // and update.
    Deactivate();
    StopRuntime();
    m_bServiceStarted = false;
}

KyvAuxRender* KyvManager::GetRender() const
{
    return s_pRender != nullptr ? s_pRender.get() : KyvAuxRender::Get();
}

void KyvManager::Activate()
{
    // During a hold the request is only noted; HoldOff(false) carries it out.
    if (m_bHeldOff)
    {
        m_bOnAfterHold = true;
        return;
    }
    // Activations are not counted: one Deactivate undoes any number of them.
    if (m_isActivated)
        return;
    // The render service's materials are made when the UI first shows.
    if (s_pRender == nullptr && KyvAuxRender::Get() == nullptr)
    {
        s_pRender = std::make_unique<KyvAuxRender>();
        s_pRender->SetStageDimensions(m_options.stageWidth, m_options.stageHeight);
        s_pRender->SetScreenViewport();
    }
    LinkMsg(m_renderEvent, nullptr, 0);
    // Set before the message goes out, so whoever receives iMsgKyvActivate finds the UI already on
    // and the base movie requested.
    m_isActivated = true;
    KyvLoadAnimation("base", "_level0");
    QXS::SendMsg(iMsgKyvActivate);
}

void KyvManager::Deactivate()
{
    // Cleared even when the UI is already off, so a Deactivate during a hold cancels the restart
    // that was waiting.
    m_bOnAfterHold = false;
    if (!m_isActivated)
        return;
    // Sent while the UI still counts as on and before level 0 is replaced, so receivers can still
    // reach their movies.
    QXS::SendMsg(iMsgKyvDeactivate);
    KyvLoadAnimation("", "_level0");
    m_isActivated = false;
    UnLinkMsg(m_renderEvent);
    KyvPartialGarbageCollection();
    KyvUpdate(0, KyvAnimLevel_ALL);
}

void KyvManager::HoldOff(bool held)
{
    // Holds do not nest: two calls with true are ended by a single false.
    if (held == m_bHeldOff)
        return;
    if (held)
    {
        // Read before Deactivate, which clears both m_isActivated and m_bOnAfterHold, and stored
        // after it. With the UI on, hold and release bring it back; with it off, the release
        // leaves it off unless Activate was called in between.
        const bool on = m_isActivated;
        Deactivate();
        m_bOnAfterHold = on;
        m_bHeldOff = true;
        return;
    }
    // Must be cleared before Activate, which would otherwise just note the request again and
    // return.
    m_bHeldOff = false;
    if (m_bOnAfterHold)
        Activate();
    m_bOnAfterHold = false;
}

// Advances by the fixed step kFixedTickMs instead of the clock. It leaves m_LastTickMs alone, so
// the next Tick still counts all the clock time since the previous Tick.
void KyvManager::TickUpdate()
{
    if (m_pInputHandler != nullptr)
        m_pInputHandler->TickInput();
    if (m_isActivated)
        KyvUpdate(kFixedTickMs, KyvAnimLevel_ALL);
    else
        QXS::SendMsg(iMsgKyvTick);
}

bool KyvManager::IsAnimationLoaded(const char* name)
{
    return AnimationManager::GetAnimation(name) != nullptr;
}

void KyvManager::SetPreUpdateCallback(void (*fn)())
{
    // Null is ignored, so a callback can be replaced but not taken away.
    if (fn != nullptr)
        m_pPreUpdateCallback = fn;
}

void KyvManager::CommandVideoPlay(const char* argument)
{
    const KyvManager* manager = GetSingleton();
    if (manager != nullptr && manager->m_pVideoHandler != nullptr)
        manager->m_pVideoHandler->PlayVideo(argument != nullptr ? argument : "");
}

void KyvManager::CommandVideoEnd()
{
    const KyvManager* manager = GetSingleton();
    if (manager != nullptr && manager->m_pVideoHandler != nullptr)
        manager->m_pVideoHandler->EndVideo();
}

void KyvManager::CommandSetCurrentLanguage(const char* argument)
{
    const KyvManager* manager = GetSingleton();
    // Text that does not start with a number gives 0, and that 0 is passed on like any other
    // language; "2" gives 2.
    if (manager != nullptr && manager->m_pLocaleHandler != nullptr && argument != nullptr)
        manager->m_pLocaleHandler->SetCurrentLanguage(std::strtoul(argument, nullptr, 10));
}

eCallResult KyvManager::Render(sRenderView&, const cTime&)
{
    if (m_isActivated)
    {
        // Draws nothing itself: the event comes back through HandleEvents to the other Render,
        // which calls the render service.
        QXS::CMsg msg(m_renderEvent, nullptr);
        QXS::SendMsg(msg);
    }
    return eCALL_SUCCESS;
}

void KyvManager::Render(QxCamera*)
{
    // The runtime is tested as well because Activate links the event without checking that the
    // service was started.
    if (KyvAuxRender* render = GetRender(); render != nullptr && s_bRuntimeRunning)
        render->Render();
}

void KyvManager::Tick()
{
    // Runs before input and update, so what it queues or switches counts in this same tick.
    if (m_pPreUpdateCallback != nullptr)
        m_pPreUpdateCallback();
    const u32 now = InGameMs();
    // Unsigned subtraction stays right when the millisecond count wraps: from 4294967290 to 5 it
    // gives 11.
    const u32 elapsed = now - m_LastTickMs;
    // Kept up to date while the UI is off too, so the first update after an activation does not
    // get the whole idle time at once.
    m_LastTickMs = now;
    if (m_pInputHandler != nullptr)
        m_pInputHandler->TickInput();
    if (m_isActivated)
        KyvUpdate(elapsed, KyvAnimLevel_ALL);
    else
    {
        // No movie plays: what the callback queued for the movies goes, so
        // no stale press acts once the UI is on.
        KyvDropQueuedInputs();
        QXS::SendMsg(iMsgKyvTick);
    }
    // Handled at the end of the tick, when KyvUpdate has returned, so the runtime is not shut down
    // in the middle of its own update. The request is used up either way: with the UI on it lapses
    // and has to be made again.
    if (m_bStopServiceRequested)
    {
        m_bStopServiceRequested = false;
        if (!m_isActivated)
            StopKyvService();
    }
}

void KyvManager::HandleEvents(QXS::CMsg& msg)
{
    // Both messages lead to Tick, so the UI is ticked while the game is paused as well.
    if (msg.Is(QXS::iMsgRunningTick) || msg.Is(QXS::iMsgPausedTick))
        Tick();
    else if (msg.Is(m_renderEvent))
        Render(static_cast<QxCamera*>(msg.pData));
    else if (msg.Is(iMsgKyvTick))
    {
        // Sequences advance on the same message through their own links.
        if (KyvListenerManager* listeners = KyvListenerManager::GetSingleton())
            listeners->ExecuteInput();
    }
}

} // namespace Mirel::Kyv

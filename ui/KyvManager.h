// The UI movie manager: the module and message handler that owns the UI movie
// runtime for the game.
//
// Its constructor registers the UI's three messages (below) and the render
// message "iMsgDoRenderFullScreen" ("QxCamera*"), fills the runtime's callback
// table (FillCallbacks) and links iMsgRunningTick, iMsgPausedTick and
// iMsgKyvTick at 0x8000 (made late, it runs ahead of the other handlers of
// the ticks). StartKyvService starts the runtime once. Every tick, running or
// paused: the pre-update callback, then the in-game clock's milliseconds since
// the last tick (the first tick passes the whole clock); while the UI is
// active the runtime advances by them, otherwise iMsgKyvTick is sent so that
// listeners and sequences still advance. Activate loads the base movie "base"
// into level 0 and has the movies drawn on every module render; Deactivate
// unloads it. The movies come from the animation table (KyvAnimationManager.h),
// which the "uix" asset handler fills. Main thread only.
#pragma once

#include <span>

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace Jx::Allocator
{
class IAllocator;
}
struct KyvInitParmsT;
struct KyvUserFunctions;
class QxCamera;

namespace Mirel::Kyv
{

class KyvAuxRender;

// The UI's messages, registered by the manager's constructor, no data.
extern QXS::CEventId iMsgKyvActivate;   // the UI became active
extern QXS::CEventId iMsgKyvTick;       // one UI tick (the base movie's "Tick", or an inactive tick)
extern QXS::CEventId iMsgKyvDeactivate; // the UI is about to go inactive

// The source of the UI movies' localised texts.
class ILocaleHandler
{
public:
    virtual ~ILocaleHandler() = default;
    // The text of a text id, or null when there is none.
    virtual const char16_t* GetLocalisedText(const char* textId) = 0;
    virtual void ClearLastErrorString() const {}
    virtual const char16_t* GetLastErrorString() const { return nullptr; }
    virtual u32 GetNumLanguages() const { return 0; }
    virtual u32 GetCurrentLanguage() const { return 0; }
    // The movies' "SetCurrentLanguage" command.
    virtual void SetCurrentLanguage(unsigned long language) { static_cast<void>(language); }
};

// Plays the movies' sounds; the game gives the manager none.
class ISoundHandler
{
public:
    virtual ~ISoundHandler() = default;
    // A sound the movies start, by its sound name (".emx").
    virtual void StartSound(const char* name) = 0;
    // A sound stream the movies start ("StartSoundStream").
    virtual void StartSoundStream(const char* path, bool looping, float value) = 0;
};

// Runs once per tick when set; the game sets none.
class IInputHandler
{
public:
    virtual ~IInputHandler() = default;
    virtual void TickInput() = 0;
};

// Plays and ends full-screen videos for the movies; the game sets none.
class IVideoHandler
{
public:
    virtual ~IVideoHandler() = default;
    virtual void PlayVideo(const char* argument) = 0;
    virtual void EndVideo() = 0;
};

struct KyvManagerOptions_s
{
    bool bTextRenderFlow = false;
    float stageWidth = 512.0f;
    float stageHeight = 448.0f;
    u32 pageSize = 0; // bytes of one page of the runtime's page pool
    u32 numPages = 0; // pages in the pool (0: none, every request from the heap)
};

// One movie-side object the service registers each time the runtime starts:
// its name, for the line said when it is refused, and the call that makes it
// and registers it with the running runtime (false when refused).
struct KyvObjectRegistration
{
    const char* name;
    bool (*registerObject)();
};

class KyvManager final : public iModule, public QXS::CEventHandler, public BasicSingleton<KyvManager>
{
public:
    static constexpr u16 kTickPriority = 0x8000;
    // Milliseconds TickUpdate advances the runtime by.
    static constexpr u32 kFixedTickMs = 16;

    // allocator: where the memory service's heap requests and pool go (null:
    // the global heap's).
    explicit KyvManager(Jx::Allocator::IAllocator* allocator = nullptr,
                        const KyvManagerOptions_s& options = KyvManagerOptions_s{});
    ~KyvManager() override;

    const char* GetpModuleName() const override { return "Mirel::Kyv::KyvManager"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    // The game's options: text flow, the 1280 x 720 stage, 48 pages of 49152 bytes.
    static KyvManagerOptions_s GameOptions();

    // Fills every entry of the runtime's callback table the UI serves (the
    // others null), for the manager and for the tools' host alike.
    static void FillCallbacks(KyvUserFunctions& funcs);
    // The runtime's start with those pool sizes and start-up sizes; false
    // (the runtime's reason on the "ui" trace word) when it cannot start.
    static bool StartRuntime(u32 poolSize, const KyvInitParmsT& parms);
    static void StopRuntime();
    // Whether the runtime runs (started by the manager or the tools' host).
    static bool RuntimeRunning();

    // Starts the runtime once with the game's sizes and registers the movies'
    // system object, every screen's flow object (KyvScreenObject.h) and the
    // objects given below (each refused one said on the "ui" trace word; the
    // service starts all the same); false when the runtime did not start.
    bool StartKyvService();
    // The objects registered at every later start of the service (the list
    // is kept, not copied; none by default).
    void SetObjectRegistrations(std::span<const KyvObjectRegistration> registrations)
    {
        m_ObjectRegistrations = registrations;
    }
    [[nodiscard]] bool IsServiceStarted() const { return m_bServiceStarted; }
    // Stops the runtime (and the page pool) when started; the UI is deactivated first.
    void StopKyvService();

    // Switch the UI on and off; while the UI is held off (below) Activate
    // only marks the UI to come back on at the hold's end, and Deactivate
    // clears that mark.
    void Activate();
    void Deactivate();
    [[nodiscard]] bool IsActivated() const { return m_isActivated; }
    // The console's home-button menu holds the UI off while it shows: the
    // hold switches the UI off, and its end brings the UI back as it was when
    // the hold began, or as it was asked to be since (a screen that opened
    // under the menu switches it on, a stopped service leaves it off).
    // Holding again while held, or ending no hold, does nothing.
    void HoldOff(bool held);
    [[nodiscard]] bool IsHeldOff() const { return m_bHeldOff; }
    // One fixed tick outside the frame: the input handler, then 16 ms of the
    // runtime when active, otherwise iMsgKyvTick.
    void TickUpdate();
    // Draws the movies (the render service's frame) when the UI is active.
    void Render(QxCamera* camera);

    // Whether the animation table holds a loaded container of that name.
    static bool IsAnimationLoaded(const char* name);

    // Stores fn unless it is null (a null argument keeps the previous one).
    void SetPreUpdateCallback(void (*fn)());

    void RegisterLocaleHandler(ILocaleHandler* handler) { m_pLocaleHandler = handler; }
    ILocaleHandler* GetLocaleHandler() const { return m_pLocaleHandler; }
    void RegisterSoundHandler(ISoundHandler* handler) { m_pSoundHandler = handler; }
    ISoundHandler* GetSoundHandler() const { return m_pSoundHandler; }
    void RegisterInputHandler(IInputHandler* handler) { m_pInputHandler = handler; }
    void RegisterVideoHandler(IVideoHandler* handler) { m_pVideoHandler = handler; }
    IVideoHandler* GetVideoHandler() const { return m_pVideoHandler; }
    const KyvManagerOptions_s& GetOptions() const { return m_options; }
    // The render service (made when the UI is first activated; null before).
    KyvAuxRender* GetRender() const;

    // The named commands of the manager and its render service, for the
    // command manager to dispatch with their words: "VideoPlay" (the argument
    // text to the video handler's play), "VideoEnd", "SetCurrentLanguage" (a
    // decimal language to the locale handler); each does nothing without its
    // handler. "StartSoundStream" is KyvAuxSound::StartSoundStream.
    static void CommandVideoPlay(const char* argument);
    static void CommandVideoEnd();
    static void CommandSetCurrentLanguage(const char* argument);

    // Whether the movies show the on-screen pointer (off until switched on).
    [[nodiscard]] bool UseMousePointer() const { return b_UseMousePointer; }
    void EnableMousePointer(bool on) { b_UseMousePointer = on; }

private:
    void Tick();

    void (*m_pPreUpdateCallback)() = nullptr;
    QXS::CEventId m_renderEvent;
    bool m_isActivated = false;
    bool m_bHeldOff = false;
    bool m_bOnAfterHold = false; // the UI comes back on as the hold ends
    bool m_bServiceStarted = false;
    bool m_bStopServiceRequested = false;
    ISoundHandler* m_pSoundHandler = nullptr;
    IInputHandler* m_pInputHandler = nullptr;
    ILocaleHandler* m_pLocaleHandler = nullptr;
    IVideoHandler* m_pVideoHandler = nullptr;
    KyvManagerOptions_s m_options;
    std::span<const KyvObjectRegistration> m_ObjectRegistrations;
    bool b_UseMousePointer = false;
    u32 m_LastTickMs = 0; // the in-game clock at the previous tick, in ms
};

} // namespace Mirel::Kyv

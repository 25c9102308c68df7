// The disc-error handler: watches the drive from a thread of its own and stops
// the game while the disc cannot be read.
//
// On no disc, a wrong disc, an open cover, a read retry or a fatal error it asks
// the main thread to pause the game (the run-time error Begin request), waits
// for the renderer's frame, suspends the main thread (a cooperative gate: the
// main thread parks at its next safe point), stops the pads' motors, mutes the
// game's sound and paints the console's standard message for the language over
// a saved band of the screen. The first clean poll restores the band, sends the
// End request and resumes the main thread; the sound comes back after more
// than ten clean polls. A fatal error keeps its message for good and inhibits
// reset. While the HOME menu is open every state but a fatal error counts as
// clean.
//
// The handler sits below the scene, sound and reset-button code, so it asks
// them through ErrorHandlerServices, which start-up installs. The messages are
// in the console's language; the message band is drawn through a
// DiscMessageWriter. Texts are single-byte Windows-1252 (Shift-JIS for
// Japanese), drawn at x = half the screen width. An icon painter, when one is
// set, draws over each message painted (the home-button menu's "not
// available" icon).
#pragma once

#include <atomic>

#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"
#include "platform/os/OSWord.h"

namespace VOQ
{

inline constexpr int kDiscLanguages = 15;

// The built-in-font writer of the message band.
class DiscMessageWriter
{
public:
    virtual ~DiscMessageWriter() = default;
    // Saves the band [top, top + height) and clears it with the colours.
    virtual void Store(s32 x, s32 top, s32 height, s32 foreground, s32 background) = 0;
    virtual void PaintBackground(s32 top, s32 height, s32 foreground, s32 background) = 0;
    virtual void Printf(s32 x, s32 y, const char* text) = 0;
    virtual void Restore() = 0;
    virtual void RestoreFrameBuffer() = 0;
    // Shows the picture (video not black, flushed) and waits for the retrace
    // that shows it, so that the handler repaints once a frame.
    virtual void Show() = 0;
};

// What the handler asks of the game: the run-time error requests, the scene's
// frame handshake, the reset button, the sound, the pads' motors and the
// screen's width; and of the host, the drive's state and the error thread's
// sleeps. Each operation's default is what the handler does without the game:
// the game's parts are skipped (no scene, no reset button, no sound), the
// screen is 640 wide, the drive is asked (DVDGetDriveStatus) and the thread
// sleeps on the console's time base until the time has come or stop holds
// (a timed wait on the stop word). Called on the error thread.
class ErrorHandlerServices
{
public:
    virtual ~ErrorHandlerServices() = default;

    virtual void RunTimeErrorBegin() {}
    virtual void RunTimeErrorEnd() {}
    // The scene's frame handshake.
    [[nodiscard]] virtual bool SceneIsInit() { return false; }
    virtual void SetSceneErrorHandlerActive(bool /*active*/) {}
    [[nodiscard]] virtual bool SceneInScene() { return false; }
    virtual void SceneWaitRender(bool /*wait*/) {}
    // The reset button.
    virtual void CheckResetStatus() {}
    [[nodiscard]] virtual bool IsResetInhibited() { return false; }
    virtual void InhibitReset(bool /*inhibit*/) {}
    virtual void SetResetDVDCoverStatus(bool /*open*/) {}
    virtual void SetDVDErrorActive(bool /*active*/) {}
    // The audio manager: false from AudioExists skips the sound events.
    [[nodiscard]] virtual bool AudioExists() { return false; }
    virtual void AudioTriggerEvent(const char* /*event*/, u32 /*soundObject*/) {}
    virtual void AudioSimUpdate() {}
    virtual void ControlMotor(s32 /*pad*/, u32 /*command*/) {}
    [[nodiscard]] virtual s32 ScreenWidth() { return 640; }
    [[nodiscard]] virtual s32 GetDriveStatus();
    // Sleeps until the OS time base reaches end; returns early once stop
    // holds (the handler is shutting down).
    virtual void Sleep(OSTime end, OSWord& stop);
};

class ErrorHandler
{
public:
    static constexpr u32 kStackSize = 16384;
    static constexpr s32 kThreadPriority = 16;
    static constexpr s32 kBandTop = 238;
    static constexpr s32 kBandHeight = 80;
    static constexpr s32 kBandX = 14;
    static constexpr u32 kAudioSoundObject = 22;
    static constexpr u32 kCleanPollsBeforeUnmute = 10;

    u8 mStack[kStackSize] = {};
    OSThread mThread;
    OSThread* mpMainThread = nullptr;
    // Whether the disc's error muted the sound; the handler's thread writes it,
    // start-up and tests read it.
    std::atomic<u8> mMuted{0};
    // kIdle, kBegun (the error thread stopped the game) or kStopBefore (a
    // host stop came first: the handler no longer begins). The error thread
    // moves it between kIdle and kBegun, a stop from kIdle to kStopBefore,
    // each in one exchange; other threads ask IsBegun.
    static constexpr u8 kIdle = 0;
    static constexpr u8 kBegun = 1;
    static constexpr u8 kStopBefore = 2;
    std::atomic<u8> mBegun{kIdle};

    // Set by the main thread while the HOME menu is open.
    static std::atomic<u8> sm_HomeMenuIsActive;

    ErrorHandler() = default;

    // Records the calling thread as the main thread and starts the error thread.
    // False when the thread could not be made.
    [[nodiscard]] bool Init();
    // Host only: asks the error thread to end at its next poll (also out of the
    // fatal loop), wakes it from its sleep and waits for it. Not to be called
    // from the main thread while the handler stops the game: the thread then
    // waits for that thread to park at its gate.
    void Shutdown();
    // Host only: asks the error thread to end and, in the same act as the
    // look at its state, keeps it from stopping the game from now on. True
    // when it had not stopped the game (Shutdown may then wait for it); false
    // when it holds the game stopped (it then waits for the main thread at
    // its gate before it ends).
    [[nodiscard]] bool StopBeforeBegin();

    // The game's services (null: none); kept, not copied.
    void SetServices(ErrorHandlerServices* services);
    void SetWriter(DiscMessageWriter* writer) { mpWriter = writer; }

    // What draws over the message each time the error thread paints it (with
    // the drive's state), straight into the frame buffer; it answers 1 when it
    // drew. Called on the error thread while the main thread is held, and
    // only while a message is shown (a writer is set). Null: nothing.
    using IconPainter = s32 (*)(long state);
    void SetIconPainter(IconPainter painter) { mIconPainter.store(painter, std::memory_order_release); }
    [[nodiscard]] IconPainter GetIconPainter() const { return mIconPainter.load(std::memory_order_acquire); }

    void ThreadSleep(s64 ticks);
    void WaitInhibit(int ms);
    // False when a host stop came first: nothing is begun and the game goes
    // on to its end.
    bool BeginErrorHandler();
    void EndErrorHandler();
    // The message of a drive state, in the console's language or in the
    // language of that number.
    void PrintDVDErrorMsg(s32 state);
    void PrintDVDErrorMsg(s32 state, int language);
    void PrintDVDReadingMessage();
    void PrintDVDReadingMessage(int language);
    void HandleAudioDVDStatus(u8 clean);
    void PrintDVDNoDisk(int language);
    void PrintDVDCoverOpen(int language);
    void PrintDVDRetry(int language);
    void PrintDVDFatalError(int language);
    // The number of the language of a code (null or empty: the console's
    // language); English for a code it has no messages for.
    int GetLanguage(const char* code) const;

    // One pass of the error thread: poll, handle an error until it clears,
    // count clean polls, end the stop, sleep. False once Shutdown was asked.
    bool Poll();

    // Whether the game is stopped for a disc error (the band saved, the main
    // thread held or about to be). Safe from any thread.
    [[nodiscard]] bool IsBegun() const { return mBegun.load(std::memory_order_acquire) == kBegun; }
    // Whether the error thread is in one of its sleeps and the time it wakes
    // at has not come: until the time base reaches it, the thread does
    // nothing. False while it runs, and once its time has come but it has not
    // yet taken up its work again. Safe from any thread.
    [[nodiscard]] bool IsSleepingUntilLater() const;

    bool StopRequested() const { return OSLoadWord(&mStop) != 0; }
    // The store wakes a sleep on the word (on the stepped clock nothing else would).
    void RequestStop() { OSStoreWord(&mStop, 1); }

private:
    s32 DriveStatus();
    void StopMotors();
    void PaintBand();
    void Print(const struct DiscMessage& message);

    static ErrorHandlerServices s_NoServices;
    ErrorHandlerServices* mpServices = &s_NoServices;
    DiscMessageWriter* mpWriter = nullptr;
    std::atomic<IconPainter> mIconPainter{nullptr};
    OSWord mStop;
    bool mbThreadStarted = false;
    // The time the error thread's sleep ends at; kAwake while it runs.
    static constexpr OSTime kAwake = -1;
    std::atomic<OSTime> mSleepEnd{kAwake};
};

// The reading animation and the clean polls since muting.
extern int numdots;
extern int dottycounter;
extern std::atomic<u32> hack_AudioRestartFrameCounter;

// The one handler of the program.
ErrorHandler* VOQ_geterrorhandler();

} // namespace VOQ

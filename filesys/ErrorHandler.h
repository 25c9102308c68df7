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
// The handler sits below the scene, sound, reset-button and language code, so
// it reaches them through ErrorHandlerServices, which start-up fills in; an
// absent service is skipped. The message band is drawn through a
// DiscMessageWriter. Texts are single-byte Windows-1252 (Shift-JIS for
// Japanese), drawn at x = half the screen width.
#pragma once

#include <atomic>

#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"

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
    // Shows the picture (video not black, flushed).
    virtual void Show() = 0;
};

struct ErrorHandlerServices
{
    void (*mpRunTimeErrorBegin)() = nullptr;
    void (*mpRunTimeErrorEnd)() = nullptr;
    // The scene's frame handshake.
    bool (*mpSceneIsInit)() = nullptr;
    void (*mpSetSceneErrorHandlerActive)(bool active) = nullptr;
    bool (*mpSceneInScene)() = nullptr;
    void (*mpSceneWaitRender)(bool wait) = nullptr;
    // The reset button.
    void (*mpCheckResetStatus)() = nullptr;
    bool (*mpIsResetInhibited)() = nullptr;
    void (*mpInhibitReset)(bool inhibit) = nullptr;
    void (*mpSetResetDVDCoverStatus)(bool open) = nullptr;
    void (*mpSetDVDErrorActive)(bool active) = nullptr;
    // The audio manager: false from mpAudioExists skips the sound events.
    bool (*mpAudioExists)() = nullptr;
    void (*mpAudioTriggerEvent)(const char* event, u32 soundObject) = nullptr;
    void (*mpAudioSimUpdate)() = nullptr;
    // The console language's code, and the language module's code of each
    // language number (entries may be null).
    const char* (*mpGetLanguageCode)() = nullptr;
    const char* const* mpLanguageCodes = nullptr;
    void (*mpControlMotor)(s32 pad, u32 command) = nullptr;
    s32 (*mpScreenWidth)() = nullptr; // 640 when absent
    // The drive state; DVDGetDriveStatus when absent.
    s32 (*mpGetDriveStatus)() = nullptr;
    // Sleeps of the error thread; OSSleepTicks when absent.
    void (*mpSleep)(s64 ticks) = nullptr;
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
    u8 mMuted = 0;
    // Written by the error thread only; other threads ask IsBegun.
    std::atomic<u8> mBegun{0};

    // Set by the main thread while the HOME menu is open.
    static std::atomic<u8> sm_HomeMenuIsActive;

    ErrorHandler() = default;

    // Records the calling thread as the main thread and starts the error thread.
    // False when the thread could not be made.
    [[nodiscard]] bool Init();
    // Host only: asks the error thread to end at its next poll (also out of the
    // fatal loop) and waits for it.
    void Shutdown();

    void SetServices(const ErrorHandlerServices& services) { mServices = services; }
    void SetWriter(DiscMessageWriter* writer) { mpWriter = writer; }

    void ThreadSleep(s64 ticks);
    void WaitInhibit(int ms);
    void BeginErrorHandler();
    void EndErrorHandler();
    void PrintDVDErrorMsg(s32 state);
    void PrintDVDReadingMessage();
    void HandleAudioDVDStatus(u8 clean);
    void PrintDVDNoDisk(int language);
    void PrintDVDCoverOpen(int language);
    void PrintDVDRetry(int language);
    void PrintDVDFatalError(int language);
    int GetLanguage(const char* code) const;

    // One pass of the error thread: poll, handle an error until it clears,
    // count clean polls, end the stop, sleep. False once Shutdown was asked.
    bool Poll();

    // Whether the game is stopped for a disc error (the band saved, the main
    // thread held or about to be). Safe from any thread.
    [[nodiscard]] bool IsBegun() const { return mBegun.load(std::memory_order_acquire) != 0; }

    bool StopRequested() const { return mbStop.load(std::memory_order_relaxed); }
    void RequestStop() { mbStop.store(true, std::memory_order_relaxed); }

private:
    s32 DriveStatus();
    void StopMotors();
    void PaintBand();
    void Print(const struct DiscMessage& message);

    ErrorHandlerServices mServices;
    DiscMessageWriter* mpWriter = nullptr;
    std::atomic<bool> mbStop{false};
    bool mbThreadStarted = false;
};

// The reading animation and the clean polls since muting.
extern int numdots;
extern int dottycounter;
extern u32 hack_AudioRestartFrameCounter;

// The one handler of the program.
ErrorHandler* VOQ_geterrorhandler();

} // namespace VOQ

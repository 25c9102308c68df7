// The window: one thread makes every SDL call; the retrace hands it pictures.
#include "platform/vi/detail/VIWindow.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSReset.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIHostInput.h"

#ifdef TENURA_HAVE_SDL
#include <SDL.h>
#endif

namespace
{
std::atomic<u32> s_Shown{0};
// Set once the window and its renderer exist and not cleared afterwards: closing the window only
// presses the power button.
std::atomic<bool> s_bOpen{false};

#ifdef TENURA_HAVE_SDL
// One slot between the retrace side and the window thread. A newer picture overwrites one not yet
// taken, so a slow window skips pictures instead of building up a queue.
struct Mailbox
{
    std::mutex mLock;
    u8* mRgb = nullptr; // the newest picture, host memory
    // Bytes allocated at mRgb; 0 when the allocation failed.
    u32 mCapacity = 0;
    u32 mWidth = 0, mHeight = 0;
    bool mbWide = false;
    bool mbNew = false;
};
// The window thread is detached and nothing joins it, so it can still be using this lock while the
// process exits.
OSLasting<Mailbox> s_MailboxHeld; // lives for the process
Mailbox& s_Mailbox = *s_MailboxHeld;
// Goes true with the first picture handed over; it keeps a second thread from starting.
std::atomic<bool> s_bStarted{false};
std::atomic<bool> s_bFailed{false};

// The input side: the hook, the controllers' motor commands and the waits of
// VIHostSyncInput.
struct InputBox
{
    // Guards every other field here. The window thread drops it before calling the hook or SDL.
    std::mutex mLock;
    std::condition_variable mSynced;
    VIHostInputHook mHook = nullptr;
    // Goes up at every install, so the window thread notices a new hook even when the same pointer
    // is set again.
    u64 mHookGeneration = 0;
    // Tickets: each waiter raises mSyncAsked and sleeps until mSyncDone reaches its own number.
    u64 mSyncAsked = 0;
    u64 mSyncDone = 0;
    // Commands wait here for one pass of the window thread; those that arrive while the queue is
    // full are dropped.
    static constexpr u32 kMotorQueue = 32;
    struct Motor
    {
        s32 mDevice;
        bool mbOn;
    } mMotors[kMotorQueue];
    u32 mMotorCount = 0;
};
OSLasting<InputBox> s_InputHeld; // lives for the process
InputBox& s_Input = *s_InputHeld;

// What the window thread keeps of its controllers.
struct Pad
{
    SDL_GameController* mpController = nullptr;
    s32 mId = -1;
    // First index 0 left, 1 right; second index 0 x, 1 y. SDL reports one axis at a time while the
    // hook gets both, so the other axis is remembered here.
    f32 mStick[2][2] = {};
};
constexpr u32 kMaxPads = 8;

// Turns SDL events into hook calls and owns the open controllers. Only the window thread uses it,
// so its members need no lock; what other threads supply is copied out of s_Input first.
class WindowInput
{
public:
    void Send(const VIHostInput& input)
    {
        if (m_Hook != nullptr)
            m_Hook(input);
    }
    void Send(VIHostInputKind kind, s32 device = -1, s32 code = 0, f32 x = 0, f32 y = 0, f32 z = 0)
    {
        Send(VIHostInput{kind, device, code, x, y, z});
    }

    // A new hook first hears what is already there.
    void TakeHook(bool open)
    {
        VIHostInputHook hook = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_Input.mLock);
            // Both generations start at 0, so nothing happens until the first install.
            if (s_Input.mHookGeneration == m_Generation)
                return;
            m_Generation = s_Input.mHookGeneration;
            hook = s_Input.mHook;
        }
        // Done after the lock is released, so a hook may queue a motor command from inside its
        // call without deadlocking. The previous hook can still be called until this point is
        // reached.
        m_Hook = hook;
        if (open)
            Send(VI_INPUT_WINDOW_OPEN);
        for (const Pad& pad : m_Pads)
        {
            if (pad.mpController != nullptr)
                Send(VI_INPUT_PAD_ADDED, pad.mId);
        }
    }

    // Empties the queue under the lock, then makes the SDL calls without it, so VIHostPadMotor
    // never waits for a controller. Commands run in the order they were queued, so the last one
    // for a controller wins.
    void RunMotors()
    {
        InputBox::Motor motors[InputBox::kMotorQueue];
        u32 count = 0;
        {
            std::lock_guard<std::mutex> lock(s_Input.mLock);
            count = s_Input.mMotorCount;
            std::memcpy(motors, s_Input.mMotors, sizeof(InputBox::Motor) * count);
            s_Input.mMotorCount = 0;
        }
        for (u32 i = 0; i < count; ++i)
        {
            // Looked up by instance id at this moment: a controller unplugged since the command
            // was queued gives null and is skipped.
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(motors[i].mDevice))
            {
                const Uint16 strength = motors[i].mbOn ? 0xC000 : 0;
                // The duration is in milliseconds, so a motor left on stops by itself after a
                // minute unless it is switched on again.
                SDL_GameControllerRumble(c, strength, strength, motors[i].mbOn ? 60000 : 0);
            }
        }
    }

    // shownW and shownH are the logical size given to the renderer, 0 before the window exists.
    void Handle(const SDL_Event& e, int shownW, int shownH)
    {
        switch (e.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key makes SDL repeat its key-down; only the first is passed on. The code is
            // the scancode, the same number VIHostKeyCode answers.
            if (e.key.repeat == 0)
                Send(e.type == SDL_KEYDOWN ? VI_INPUT_KEY_DOWN : VI_INPUT_KEY_UP, -1,
                     static_cast<s32>(e.key.keysym.scancode));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            Send(e.type == SDL_MOUSEBUTTONDOWN ? VI_INPUT_MOUSE_DOWN : VI_INPUT_MOUSE_UP, -1,
                 e.button.button);
            break;
        case SDL_MOUSEMOTION:
            // SDL reports the mouse in the renderer's logical coordinates, so this holds after a
            // resize. With shownW 640, x = 0 gives -1 and x = 320 gives 0.
            if (shownW > 0 && shownH > 0)
                Send(VI_INPUT_MOUSE_MOVE, -1, 0,
                     2.0f * static_cast<f32>(e.motion.x) / static_cast<f32>(shownW) - 1.0f,
                     2.0f * static_cast<f32>(e.motion.y) / static_cast<f32>(shownH) - 1.0f);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE)
                Send(VI_INPUT_MOUSE_LEAVE);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            Open(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Send(e.type == SDL_CONTROLLERBUTTONDOWN ? VI_INPUT_PAD_DOWN : VI_INPUT_PAD_UP, e.cbutton.which,
                 e.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The four stick axes come first in SDL's numbering (0 to 3); the triggers after them
            // are left out. Axis 3 gives stick 1, component 1: the right stick's y.
            if (Pad* pad = Find(e.caxis.which); pad != nullptr && e.caxis.axis <= SDL_CONTROLLER_AXIS_RIGHTY)
            {
                const u32 stick = e.caxis.axis / 2;
                pad->mStick[stick][e.caxis.axis % 2] = static_cast<f32>(e.caxis.value) / 32767.0f;
                Send(VI_INPUT_PAD_STICK, pad->mId, static_cast<s32>(stick), pad->mStick[stick][0],
                     pad->mStick[stick][1]);
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                Send(VI_INPUT_PAD_ACCEL, e.csensor.which, 0, e.csensor.data[0], e.csensor.data[1],
                     e.csensor.data[2]);
            break;
        default:
            break;
        }
    }

private:
    Pad* Find(SDL_JoystickID id)
    {
        for (Pad& pad : m_Pads)
        {
            if (pad.mpController != nullptr && pad.mId == id)
                return &pad;
        }
        return nullptr;
    }

    // SDL's added event carries a device index, while the other controller events carry the
    // instance id, which is why the id is fetched and kept after opening. With all kMaxPads slots
    // taken the controller is ignored.
    void Open(int index)
    {
        for (Pad& pad : m_Pads)
        {
            if (pad.mpController != nullptr)
                continue;
            pad.mpController = SDL_GameControllerOpen(index);
            if (pad.mpController == nullptr)
                return;
            pad.mId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.mpController));
            // SDL delivers no sensor events until the sensor is enabled.
            if (SDL_GameControllerHasSensor(pad.mpController, SDL_SENSOR_ACCEL))
                SDL_GameControllerSetSensorEnabled(pad.mpController, SDL_SENSOR_ACCEL, SDL_TRUE);
            Send(VI_INPUT_PAD_ADDED, pad.mId);
            return;
        }
    }

    void Close(SDL_JoystickID id)
    {
        // A controller that never got a slot is not found, so no removal is reported for it.
        // Resetting the slot makes it free for the next Open.
        if (Pad* pad = Find(id))
        {
            SDL_GameControllerClose(pad->mpController);
            *pad = Pad();
            Send(VI_INPUT_PAD_REMOVED, id);
        }
    }

    VIHostInputHook m_Hook = nullptr;
    u64 m_Generation = 0;
    Pad m_Pads[kMaxPads];
};

// Each pass takes a new hook, drains the events, runs the motors, answers the sync waiters and
// then shows the newest picture, if there is one. The loop ends only when the window or renderer
// cannot be made.
void WindowThread()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        // Stored before the wake-up, because the waiters test it to learn that no pass will answer
        // them.
        s_bFailed.store(true);
        s_Input.mSynced.notify_all();
        return;
    }
    // Without game controllers the keyboard and the mouse still work.
    (void)SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    WindowInput input;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    u32 texW = 0, texH = 0;
    int shownW = 0, shownH = 0;
    u8* rgb = nullptr;
    u32 capacity = 0;
    for (;;)
    {
        // Must be read before the events are drained: a ticket taken during the drain may follow
        // events this pass has not seen, so it has to wait for the next pass.
        u64 asked = 0;
        {
            std::lock_guard<std::mutex> lock(s_Input.mLock);
            asked = s_Input.mSyncAsked;
        }
        input.TakeHook(window != nullptr);
        SDL_Event e;
        // The 5 ms limit lets pictures, hooks, motor commands and sync tickets be noticed while no
        // event arrives.
        bool any = SDL_WaitEventTimeout(&e, 5) != 0;
        while (any)
        {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            {
                OSPressPowerButton();
            }
            input.Handle(e, shownW, shownH);
            any = SDL_PollEvent(&e) != 0;
        }
        input.RunMotors();
        {
            std::lock_guard<std::mutex> lock(s_Input.mLock);
            s_Input.mSyncDone = asked;
        }
        s_Input.mSynced.notify_all();
        u32 w = 0, h = 0;
        bool wide = false;
        {
            std::lock_guard<std::mutex> lock(s_Mailbox.mLock);
            // Also reached before the window exists, so input and sync waiters are served even
            // without a picture.
            if (!s_Mailbox.mbNew)
            {
                continue;
            }
            w = s_Mailbox.mWidth;
            h = s_Mailbox.mHeight;
            wide = s_Mailbox.mbWide;
            // The buffer only grows. Copying the picture out lets the drawing below run without
            // the lock, which ShowInWindow needs for the next picture.
            if (capacity < w * h * 3)
            {
                std::free(rgb);
                rgb = static_cast<u8*>(std::malloc(w * h * 3));
                capacity = rgb ? w * h * 3 : 0;
            }
            if (rgb != nullptr)
            {
                std::memcpy(rgb, s_Mailbox.mRgb, w * h * 3);
            }
            s_Mailbox.mbNew = false;
        }
        if (rgb == nullptr)
        {
            continue;
        }
        if (window == nullptr)
        {
            // The width comes from the height and the aspect, not from the picture's width: 480
            // lines give 853 wide or 640 otherwise. It is fixed when the window is made.
            shownW = static_cast<int>(wide ? h * 16 / 9 : h * 4 / 3);
            shownH = static_cast<int>(h);
            window = SDL_CreateWindow("tenura", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shownW,
                                      shownH, SDL_WINDOW_RESIZABLE);
            renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
            if (renderer == nullptr)
            {
                s_bFailed.store(true);
                s_Input.mSynced.notify_all();
                return;
            }
            // Resizing the window then scales the picture and keeps its proportions.
            SDL_RenderSetLogicalSize(renderer, shownW, shownH);
            s_bOpen.store(true);
            input.Send(VI_INPUT_WINDOW_OPEN);
        }
        // A texture's size is fixed, so a mode change needs a new one. If creation fails, the null
        // texture makes the next picture try again.
        if (texture == nullptr || texW != w || texH != h)
        {
            if (texture != nullptr)
            {
                SDL_DestroyTexture(texture);
            }
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        static_cast<int>(w), static_cast<int>(h));
            texW = w;
            texH = h;
        }
        if (texture != nullptr)
        {
            SDL_UpdateTexture(texture, nullptr, rgb, static_cast<int>(w * 3));
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            s_Shown.fetch_add(1);
        }
    }
}

// One non-empty setting is enough. Without this test a run on a machine with no display would
// start the thread just to have it fail.
bool DisplayThere()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    {
        const char* v = OSGetHostSetting(name);
        if (v != nullptr && *v != '\0')
        {
            return true;
        }
    }
    return false;
}
#endif
} // namespace

namespace VIDetail
{
// Converts into the mailbox on the caller's thread and returns without waiting for the drawing;
// the caller's picture is not used after the return.
void ShowInWindow(const u8* picture, u32 width, u32 height, bool wide)
{
#ifdef TENURA_HAVE_SDL
    if (s_bFailed.load() || !DisplayThere())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_Mailbox.mLock);
        const u32 bytes = width * height * 3;
        if (s_Mailbox.mCapacity < bytes)
        {
            std::free(s_Mailbox.mRgb);
            s_Mailbox.mRgb = static_cast<u8*>(std::malloc(bytes));
            s_Mailbox.mCapacity = s_Mailbox.mRgb ? bytes : 0;
            if (s_Mailbox.mRgb == nullptr)
            {
                return;
            }
        }
        ToRgb(picture, width, height, s_Mailbox.mRgb);
        s_Mailbox.mWidth = width;
        s_Mailbox.mHeight = height;
        s_Mailbox.mbWide = wide;
        s_Mailbox.mbNew = true;
    }
    // Started only after the first picture is in the mailbox and its lock released, so the
    // thread's first pass can already open the window.
    if (!s_bStarted.exchange(true))
    {
        std::thread(&WindowThread).detach();
    }
#else
    (void)picture;
    (void)width;
    (void)height;
    (void)wide;
#endif
}
} // namespace VIDetail

bool VIHostHasWindow()
{
    return s_bOpen.load();
}

u32 VIHostWindowFrames()
{
    return s_Shown.load();
}

bool VIHostWindowFailed()
{
#ifdef TENURA_HAVE_SDL
    return s_bFailed.load();
#else
    return false;
#endif
}

// Only records the hook; the window thread picks it up at its next pass, and a hook set before
// that thread starts is kept for it.
void VIHostSetInputHook(VIHostInputHook hook)
{
#ifdef TENURA_HAVE_SDL
    std::lock_guard<std::mutex> lock(s_Input.mLock);
    s_Input.mHook = hook;
    ++s_Input.mHookGeneration;
#else
    (void)hook;
#endif
}

bool VIHostHasInput()
{
#ifdef TENURA_HAVE_SDL
    return true;
#else
    return false;
#endif
}

s32 VIHostKeyCode(const char* name)
{
#ifdef TENURA_HAVE_SDL
    // The name lookup uses SDL's built-in table and works before the window thread has initialised
    // SDL.
    const SDL_Scancode code = name != nullptr ? SDL_GetScancodeFromName(name) : SDL_SCANCODE_UNKNOWN;
    return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<s32>(code);
#else
    (void)name;
    return -1;
#endif
}

s32 VIHostPadButtonCode(const char* name)
{
#ifdef TENURA_HAVE_SDL
    const SDL_GameControllerButton button =
        name != nullptr ? SDL_GameControllerGetButtonFromString(name) : SDL_CONTROLLER_BUTTON_INVALID;
    return button == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<s32>(button);
#else
    (void)name;
    return -1;
#endif
}

void VIHostPadMotor(s32 device, bool on)
{
#ifdef TENURA_HAVE_SDL
    std::lock_guard<std::mutex> lock(s_Input.mLock);
    if (s_Input.mMotorCount < InputBox::kMotorQueue)
        s_Input.mMotors[s_Input.mMotorCount++] = InputBox::Motor{device, on};
#else
    (void)device;
    (void)on;
#endif
}

// Must not be called from the hook: the hook runs on the window thread, which would then wait for
// its own pass to finish.
void VIHostSyncInput()
{
#ifdef TENURA_HAVE_SDL
    if (!s_bStarted.load())
        return;
    std::unique_lock<std::mutex> lock(s_Input.mLock);
    // With mSyncAsked at 4 this caller gets 5. A pass that had already read 4 stores 4 and leaves
    // it asleep; the next one reads 5 and releases it.
    const u64 ticket = ++s_Input.mSyncAsked;
    s_Input.mSynced.wait(lock, [&] { return s_Input.mSyncDone >= ticket || s_bFailed.load(); });
#endif
}

// Live input from the window, the mappings and the host settings.
//
// The game holds the remote sideways, a quarter turn from upright, so the
// Control Pad's directions map to the arrows turned the same way: Up is the
// pad's right, Down its left, Left its up and Right its down.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/os/HostAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"
#include "platform/vi/VIHostInput.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/detail/WPADInternal.h"

namespace
{
using namespace WPADDetail;

// A button of the remote and what drives it: a key and a controller button.
struct Binding
{
    const char* mpButton; // the script's name, or "reset" (the console's)
    // Zero marks the console's reset, which is no button of a remote: OnInput sends it as a
    // console event, and ReadMapping refuses it on a controller.
    u16 mBit;
    // Default names, resolved by DefaultCodes. A mapping setting replaces the code, not the name.
    const char* mpKey;
    const char* mpPad;
    // -1 while nothing drives the button, as with reset on a controller, whose mpPad is null.
    s32 mKeyCode = -1;
    s32 mPadCode = -1;
};

// The codes are written and read with Live's mLock held. Two rows may share a code, and one key or
// controller button then drives both.
Binding s_Bindings[] = {
    {"right", WPAD_BUTTON_RIGHT, "Up", "dpup"}, {"left", WPAD_BUTTON_LEFT, "Down", "dpdown"},
    {"up", WPAD_BUTTON_UP, "Left", "dpleft"},   {"down", WPAD_BUTTON_DOWN, "Right", "dpright"},
    {"one", WPAD_BUTTON_1, "Return", "a"},      {"two", WPAD_BUTTON_2, "Backspace", "b"},
    {"a", WPAD_BUTTON_A, "Space", "x"},         {"b", WPAD_BUTTON_B, "B", "y"},
    {"minus", WPAD_BUTTON_MINUS, "-", "back"},  {"plus", WPAD_BUTTON_PLUS, "=", "start"},
    {"home", WPAD_BUTTON_HOME, "H", "guide"},   {"c", WPAD_BUTTON_C, "C", "leftshoulder"},
    {"z", WPAD_BUTTON_Z, "Z", "rightshoulder"}, {"reset", 0, "F5", nullptr},
};
constexpr f64 kGravity = 9.80665; // metres per second squared a g

// The name is not terminated at length (it runs on into "=KEY"), so both checks are needed:
// without the first, "on" would match "one", as its two characters agree.
Binding* FindBinding(const char* name, size_t length)
{
    for (Binding& b : s_Bindings)
    {
        if (std::strlen(b.mpButton) == length && std::strncmp(b.mpButton, name, length) == 0)
            return &b;
    }
    return nullptr;
}

// Reads "button=NAME,button=NAME" into the bindings; the words it cannot use
// go into unknown.
void ReadMapping(const char* setting, bool pad, HostString& unknown)
{
    // With "a=K,foo=L,,home", a is bound to K, the empty word is skipped, and unknown ends as
    // "foo=L", "home", each in quotes. When a button is named twice, the later usable word wins.
    // The caller holds mLock and has run DefaultCodes.
    const char* list = OSGetHostSetting(setting);
    if (list == nullptr)
        return;
    for (const char* p = list; *p != '\0';)
    {
        const char* end = std::strchr(p, ',');
        if (end == nullptr)
            end = p + std::strlen(p);
        const HostString word(p, static_cast<size_t>(end - p));
        // Steps over a comma, but stays on the terminator so that the loop ends there.
        p = *end == ',' ? end + 1 : end;
        if (word.empty())
            continue;
        const size_t eq = word.find('=');
        Binding* b = eq == HostString::npos ? nullptr : FindBinding(word.c_str(), eq);
        s32 code = -1;
        // Row reset has no remote bit, so a controller mapping of it is left at code -1 and
        // reported with the unknown words.
        if (b != nullptr && !(pad && b->mBit == 0))
        {
            const HostString name = word.substr(eq + 1);
            code = pad ? VIHostPadButtonCode(name.c_str()) : VIHostKeyCode(name.c_str());
        }
        // Covers a word without "=", an unknown button and an unknown key or controller name
        // alike. The binding keeps the code it had.
        if (code < 0)
        {
            unknown += unknown.empty() ? "\"" : ", \"";
            unknown += word;
            unknown += "\"";
            continue;
        }
        (pad ? b->mPadCode : b->mKeyCode) = code;
    }
}

// Overwrites every code, so it must run before ReadMapping: a later run would undo the user's
// mappings. mbMapped keeps StartLiveInput from doing that.
void DefaultCodes()
{
    for (Binding& b : s_Bindings)
    {
        b.mKeyCode = VIHostKeyCode(b.mpKey);
        b.mPadCode = b.mpPad != nullptr ? VIHostPadButtonCode(b.mpPad) : -1;
    }
}

// The live remotes: which controller drives each, and what was last posted.
struct Live
{
    // Guards the fields below and the codes in s_Bindings.
    std::mutex mLock;
    bool mbMapped = false;
    // Set once remote 0's connection is posted, so further window-open inputs post none until
    // StartLiveInput clears it.
    bool mbWindow = false;
    // Indexed by remote, holding the controller's device number; -1 is a free slot.
    s32 mPad[WPAD_MAX_CONTROLLERS] = {-1, -1, -1, -1};
    s32 mPointer[WPAD_MAX_CONTROLLERS][2] = {};
    // Whether mPointer holds the target last posted. While false, the next target is posted even
    // if its numbers are unchanged.
    bool mbPointer[WPAD_MAX_CONTROLLERS] = {};
    s32 mAcc[WPAD_MAX_CONTROLLERS][3] = {};
};

Live& L()
{
    static OSLasting<Live> s_Live;
    return *s_Live;
}

// The device must not be -1, the mark of a free slot, or the first free remote would be answered.
// The caller holds mLock.
s32 RemoteOf(const Live& l, s32 device)
{
    for (s32 r = 0; r < WPAD_MAX_CONTROLLERS; ++r)
    {
        if (l.mPad[r] == device)
            return r;
    }
    return -1;
}

// bit may carry several buttons at once; they travel in one event.
void PostButton(s8 remote, u16 bit, bool down)
{
    WPADHostEvent e;
    e.mKind = down ? WPAD_EV_DOWN : WPAD_EV_UP;
    e.mRemote = remote;
    e.mButtons = bit;
    PostLive(e);
}

// Drops a target equal to the last one, so movements too small to change the rounded numbers add
// no events to the stream or a recording. The caller holds mLock.
void PostPointer(Live& l, s8 remote, s32 x, s32 y)
{
    if (l.mbPointer[remote] && l.mPointer[remote][0] == x && l.mPointer[remote][1] == y)
        return;
    l.mbPointer[remote] = true;
    l.mPointer[remote][0] = x;
    l.mPointer[remote][1] = y;
    WPADHostEvent e;
    e.mKind = WPAD_EV_POINTER;
    e.mRemote = remote;
    e.mArgs[0] = x;
    e.mArgs[1] = y;
    PostLive(e);
}

void PostSimple(WPADHostEventKind kind, s8 remote)
{
    WPADHostEvent e;
    e.mKind = kind;
    e.mRemote = remote;
    PostLive(e);
}

// Halves go away from zero (0.5 to 1, -0.5 to -1), so left and right, or up and down, are treated
// alike; a plain cast would pull values towards 0.
s32 Round(f64 v)
{
    return static_cast<s32>(std::lround(v));
}

// Turns one window input into remote events. The lock is held across PostLive, which keeps the
// events in the order of the state changes. The mutex is not recursive, so nothing PostLive runs
// may come back into OnInput or LiveMotor on the same thread.
void OnInput(const VIHostInput& in)
{
    Live& l = L();
    std::lock_guard<std::mutex> guard(l.mLock);
    switch (in.mKind)
    {
    case VI_INPUT_WINDOW_OPEN:
        if (!l.mbWindow)
        {
            l.mbWindow = true;
            PostSimple(WPAD_EV_CONNECT, 0);
        }
        break;
    case VI_INPUT_KEY_DOWN:
    case VI_INPUT_KEY_UP:
    {
        const bool down = in.mKind == VI_INPUT_KEY_DOWN;
        // Gathers every button on this key into one event: with "a=K,b=K", K gives 0x0800 | 0x0400
        // = 0x0C00.
        u16 bits = 0;
        for (const Binding& b : s_Bindings)
        {
            if (b.mKeyCode != in.mCode)
                continue;
            if (b.mBit == 0)
                PostSimple(down ? WPAD_EV_RESET_DOWN : WPAD_EV_RESET_UP, kWPADHostConsole);
            bits |= b.mBit;
        }
        if (bits != 0)
            PostButton(0, bits, down);
        break;
    }
    case VI_INPUT_MOUSE_DOWN:
    case VI_INPUT_MOUSE_UP:
        // Fixed, whatever the mappings say: code 1 is A, code 3 is B, and other codes are dropped.
        if (in.mCode == 1 || in.mCode == 3)
            PostButton(0, in.mCode == 1 ? WPAD_BUTTON_A : WPAD_BUTTON_B, in.mKind == VI_INPUT_MOUSE_DOWN);
        break;
    case VI_INPUT_MOUSE_MOVE:
        // A position of (0.5, -0.25) becomes the target (320, -100).
        PostPointer(l, 0, Round(in.mX * 640.0), Round(in.mY * 400.0));
        break;
    case VI_INPUT_MOUSE_LEAVE:
        // Posted only after a target, so repeated leaves give one event. Clearing the flag lets a
        // return to the same spot be posted.
        if (l.mbPointer[0])
        {
            l.mbPointer[0] = false;
            PostSimple(WPAD_EV_POINTER_OFF, 0);
        }
        break;
    case VI_INPUT_PAD_ADDED:
        if (RemoteOf(l, in.mDevice) >= 0)
            break;
        // The first free place is remote 0, which the window connects, so taking it posts no
        // connection. Controllers already on remotes 1-3 stay there when this slot frees up.
        if (l.mPad[0] < 0)
        {
            l.mPad[0] = in.mDevice;
            break;
        }
        // With all four slots taken the loop finds nothing, and the controller is ignored: its
        // later inputs fail RemoteOf.
        for (s8 r = 1; r < WPAD_MAX_CONTROLLERS; ++r)
        {
            if (l.mPad[r] < 0)
            {
                l.mPad[r] = in.mDevice;
                PostSimple(WPAD_EV_CONNECT, r);
                break;
            }
        }
        break;
    case VI_INPUT_PAD_REMOVED:
    {
        const s32 r = RemoteOf(l, in.mDevice);
        if (r < 0)
            break;
        l.mPad[r] = -1;
        // Remote 0 stays connected without a controller, since the keyboard and mouse still drive
        // it.
        if (r > 0)
            PostSimple(WPAD_EV_DISCONNECT, static_cast<s8>(r));
        break;
    }
    case VI_INPUT_PAD_DOWN:
    case VI_INPUT_PAD_UP:
    {
        const s32 r = RemoteOf(l, in.mDevice);
        if (r < 0)
            break;
        u16 bits = 0;
        for (const Binding& b : s_Bindings)
        {
            if (b.mPadCode == in.mCode)
                bits |= b.mBit;
        }
        if (bits != 0)
            PostButton(static_cast<s8>(r), bits, in.mKind == VI_INPUT_PAD_DOWN);
        break;
    }
    case VI_INPUT_PAD_STICK:
    {
        const s32 r = RemoteOf(l, in.mDevice);
        // Only the stick with code 0 points. At rest it gives (0, 0), the centre, rather than
        // turning the pointer off.
        if (r >= 0 && in.mCode == 0)
            PostPointer(l, static_cast<s8>(r), Round(in.mX * 640.0), Round(in.mY * 400.0));
        break;
    }
    case VI_INPUT_PAD_ACCEL:
    {
        const s32 r = RemoteOf(l, in.mDevice);
        if (r < 0)
            break;
        // Lying flat the controller reads gravity up its y axis; the remote at
        // rest reads it on z.
        const s32 acc[3] = {Round(in.mX / kGravity * 100.0), Round(in.mZ / kGravity * 100.0),
                            Round(in.mY / kGravity * 100.0)};
        // Compares rounded counts, so sensor noise within one count posts nothing: 9.81 on the y
        // axis gives 100.03, still 100.
        if (std::memcmp(acc, l.mAcc[r], sizeof acc) == 0)
            break;
        std::memcpy(l.mAcc[r], acc, sizeof acc);
        WPADHostEvent e;
        e.mKind = WPAD_EV_ACCEL;
        e.mRemote = static_cast<s8>(r);
        for (u32 i = 0; i < 3; ++i)
            e.mArgs[i] = std::max(-32768, std::min(32767, acc[i]));
        PostLive(e);
        break;
    }
    }
}

std::atomic<bool> s_bSettingsRead{false};
bool s_bSettingsOk = true;

// Reads a script file; false with one line on stderr when it is refused.
bool LoadScriptFile(const char* path)
{
    struct stat st = {};
    // Cleared so that a path which exists but is no regular file is reported as "not a file"
    // instead of with an older error.
    errno = 0;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    {
        const int error = errno;
        OSReport("TENURA_INPUT=%s: cannot be read (%s); it names an input script\n",
                 OSHostShownValue(path).text, error != 0 ? std::strerror(error) : "not a file");
        return false;
    }
    // Checked before allocating, as the buffer is sized from the file.
    if (st.st_size > (16 << 20))
    {
        OSReport("TENURA_INPUT=%s: larger than 16 MiB\n", OSHostShownValue(path).text);
        return false;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        const int error = errno;
        OSReport("TENURA_INPUT=%s: cannot be read (%s)\n", OSHostShownValue(path).text, std::strerror(error));
        return false;
    }
    // The extra byte shows growth after the check: a file of exactly 16777216 bytes that has grown
    // reads as 16777217 and is refused below.
    HostVector<char> text(static_cast<size_t>(st.st_size) + 1);
    const size_t got = std::fread(text.data(), 1, static_cast<size_t>(st.st_size) + 1, file);
    std::fclose(file);
    if (got > static_cast<size_t>(16 << 20))
    {
        OSReport("TENURA_INPUT=%s: larger than 16 MiB\n", OSHostShownValue(path).text);
        return false;
    }
    WPADScriptStatus status;
    WPADScript* script = WPADHostReadScript(text.data(), static_cast<u32>(got), &status);
    if (script == nullptr)
    {
        if (status.mLine != 0)
            OSReport("TENURA_INPUT=%s: line %u: %s\n", OSHostShownValue(path).text, status.mLine,
                     status.mProblem);
        else
            OSReport("TENURA_INPUT=%s: %s\n", OSHostShownValue(path).text, status.mProblem);
        return false;
    }
    WPADHostUseScript(script);
    return true;
}
} // namespace

namespace WPADDetail
{
// Forgets controllers and pointer targets from an earlier run, but keeps the mappings. The default
// codes are filled in here only if the settings were not loaded.
void StartLiveInput()
{
    Live& l = L();
    {
        std::lock_guard<std::mutex> guard(l.mLock);
        if (!l.mbMapped)
        {
            DefaultCodes();
            l.mbMapped = true;
        }
        l.mbWindow = false;
        for (s32 r = 0; r < WPAD_MAX_CONTROLLERS; ++r)
        {
            l.mPad[r] = -1;
            l.mbPointer[r] = false;
        }
    }
    // Set last and outside the lock: from here on OnInput may run, and it needs both the fresh
    // state and the lock.
    VIHostSetInputHook(&OnInput);
}

void StopLiveInput()
{
    VIHostSetInputHook(nullptr);
}

// Copies the device number under the lock and drives the motor after releasing it. A channel out
// of range or without a controller, such as remote 0 on the keyboard alone, does nothing.
void LiveMotor(s32 chan, bool on)
{
    Live& l = L();
    s32 device = -1;
    {
        std::lock_guard<std::mutex> guard(l.mLock);
        if (chan >= 0 && chan < WPAD_MAX_CONTROLLERS)
            device = l.mPad[chan];
    }
    if (device >= 0)
        VIHostPadMotor(device, on);
}
} // namespace WPADDetail

bool WPADHostLoadSettings()
{
    // The exchange lets one call do the work.
    if (s_bSettingsRead.exchange(true))
        return s_bSettingsOk;
    {
        Live& l = L();
        std::lock_guard<std::mutex> guard(l.mLock);
        DefaultCodes();
        l.mbMapped = true;
        // Without window input the two mappings are not read, so their mistakes are not reported
        // either.
        if (VIHostHasInput())
        {
            HostString unknown;
            ReadMapping("TENURA_KEYS", false, unknown);
            if (!unknown.empty())
                OSReport(
                    "TENURA_KEYS: ignoring %s (BUTTON=KEY: a remote button or reset, and SDL's name of a "
                    "key)\n",
                    OSHostShownValue(unknown.c_str()).text);
            // Emptied so that the second report does not repeat the keyboard's words.
            unknown.clear();
            ReadMapping("TENURA_PAD", true, unknown);
            if (!unknown.empty())
                OSReport(
                    "TENURA_PAD: ignoring %s (BUTTON=NAME: a remote button, and SDL's name of a controller "
                    "button)\n",
                    OSHostShownValue(unknown.c_str()).text);
        }
    }
    const char* input = OSGetHostSetting("TENURA_INPUT");
    // A refused script returns before the recording is opened.
    if (input != nullptr && *input != '\0' && !LoadScriptFile(input))
    {
        s_bSettingsOk = false;
        return false;
    }
    const char* record = OSGetHostSetting("TENURA_RECORD");
    if (record == nullptr || *record == '\0')
        return true;
    // A recording of the script being replayed would overwrite it as it starts.
    if (OSHostWritesInputScript("TENURA_RECORD", record, "nothing is recorded"))
        return true;
    // A failed recording is reported, but the answer stays true: the program runs on without it.
    if (!WPADHostRecordTo(record))
    {
        const int error = errno;
        OSReport("TENURA_RECORD=%s: cannot be written (%s); nothing is recorded\n",
                 OSHostShownValue(record).text, std::strerror(error));
    }
    return true;
}

// What the remote library's parts share (platform/wpad only).
#pragma once

#include "platform/os/HostAllocator.h"
#include "platform/wpad/WPADHost.h"

struct WPADScript
{
    HostVector<WPADHostEvent> mEvents;
};

namespace WPADDetail
{
// The remote button names of the script and the mappings, with their bits;
// classic ones carry their bit in the classic word.
struct ButtonName
{
    const char* mpName;
    u16 mBit;
    bool mbClassic;
};
extern const ButtonName kButtonNames[];
extern const u32 kButtonNameCount;
// The entry of a name (case ignored), or null.
const ButtonName* FindButton(const char* name, u32 length);

// True when the event kind changes what the remote's samples carry (as opposed
// to connections and the console's buttons).
bool IsSampleKind(WPADHostEventKind kind);

// Live input: start and stop listening to the window (platform/vi).
void StartLiveInput();
void StopLiveInput();
// The live remote's motor (a game controller's).
void LiveMotor(s32 chan, bool on);
// Posts a live event, taken by the next sample (any thread).
void PostLive(const WPADHostEvent& event);
// True when TENURA_TRACE has "input" (or "all").
bool TraceOn();
} // namespace WPADDetail

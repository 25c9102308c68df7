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

// The whole numbers argument i of an event kind takes, as the script reads
// them (a point's three arguments repeat for each point): false for an
// argument the kind does not have.
struct ArgRange
{
    s32 mLow;
    s32 mHigh;
};
bool EventArgRange(WPADHostEventKind kind, u32 i, ArgRange& range);
// The attachment kind an event's argument names: one the library does not
// know reads as WPAD_DEV_OTHER.
s32 AttachKind(s32 arg);
// The remote buttons and the classic ones a script can name.
u16 NamedButtons(bool classic);
// Brings an event of the host's twin within what a script can say, as a
// remote's sensors would: every argument held to its range, an attachment of
// a kind the library does not know read as "other", no more than four
// points, none at all read as the pointer off, buttons no name has dropped.
// False when nothing is left to happen (a press or release of no button).
bool NormaliseEvent(WPADHostEvent& event);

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

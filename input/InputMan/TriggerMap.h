// Trigger maps: raw inputs (an input id with modifier bits) translated into
// trigger codes, and groups of triggers that count only together, checked
// against a dispatcher's active trigger events.
//
// The package carries the lookups only: nothing in the game builds a map or
// dispatches events (the game reads the controllers' slots directly), so the
// maps are filled by their owner through AddEntry / AddGroup and a
// dispatcher's events through Activate. The trigger-map text's lexer is its
// character classes alone. Main thread only.
#pragma once

#include <vector>

#include "platform/os/OSTypes.h"

namespace Jx::Input
{

class TriggerDispatcher;
class TriggerHook;

// Modifier bits the lookups know: a continuous entry, and "partial", which
// takes no part in the modifier comparison.
inline constexpr u16 kTriggerModifierContinuous = 0x0400;
inline constexpr u16 kTriggerModifierPartial = 0x2000;

struct TriggerEvent
{
    TriggerHook* mpReceiver = nullptr;
    u32 mTriggerCode = 0;
    u32 mGroupCode = 0;
    u32 mInputCode = 0;
    f32 mInputValue = 0.0f;
    f32 mInputValue2 = 0.0f;
    s8 mDeviceType = 0;
    s8 mDeviceIndex = 0;
    u16 mModifiers = 0;
    u16 mbNested = 0;
};

class ITriggerMap
{
public:
    virtual ~ITriggerMap() = default;
    // The trigger code of the event's input and modifiers (0: none); sets the
    // entry's modifiers and group code when one matches.
    virtual u32 Translate(const TriggerEvent& event, u32& modifiers, u32& groupCode) = 0;
    // The first continuous entry of the event's input (0: none).
    virtual u32 FindContinuousEntry(const TriggerEvent& event, u32& modifiers) = 0;
    // Whether every trigger of the group is active in the dispatcher.
    virtual bool EvaluateGroup(u32 groupCode, const TriggerDispatcher* dispatcher) = 0;
};

class TriggerMap final : public ITriggerMap
{
public:
    struct Entry
    {
        u32 mInputCode = 0;
        u32 mTriggerCode = 0;
        u16 mModifiers = 0;
        u16 mModifierMask = 0;
        u32 mGroupCode = 0;
    };
    struct Group
    {
        u32 mTriggerCode = 0;
        u32 mTriggers[4] = {}; // 0: empty
    };

    void AddEntry(const Entry& entry)
    {
        mEntryMap.push_back(entry);
        mbResort = true;
    }
    void AddGroup(const Group& group) { mGroups.push_back(group); }

    u32 Translate(const TriggerEvent& event, u32& modifiers, u32& groupCode) override;
    u32 FindContinuousEntry(const TriggerEvent& event, u32& modifiers) override;
    bool EvaluateGroup(u32 groupCode, const TriggerDispatcher* dispatcher) override;
    [[nodiscard]] const Group* FindGroup(u32 groupCode) const;

private:
    // The entries of the input code, in lookup order.
    std::pair<const Entry*, const Entry*> EntriesOf(u32 inputCode);

    std::vector<Entry> mEntryMap;
    std::vector<Group> mGroups;
    bool mbResort = false;
};

// A receiver of trigger events: a priority, its map, a callback.
class TriggerHook
{
public:
    using Callback = void (*)(u32 action, const TriggerEvent& event, void* context);
    virtual ~TriggerHook() = default;

    s32 mPriority = 0;
    ITriggerMap* mpMap = nullptr;
    Callback mpCallback = nullptr;
    void* mpCallbackContext = nullptr;
    u8 mFlags = 0;
    s8 mDeviceIndex = 0;
};

// A hook whose handlers do nothing unless a receiver overrides them.
class TriggerHookAdapter : public TriggerHook
{
public:
    virtual void OnTriggerDown(const TriggerEvent&) {}
    virtual void OnTriggerUp(const TriggerEvent&) {}
    virtual void OnTriggerOutOfScope(const TriggerEvent&) {}
};

class TriggerDispatcher
{
public:
    static constexpr u32 kMaxActiveEvents = 32;
    // Any device index or type.
    static constexpr s32 kAnyDeviceIndex = -2;
    static constexpr s32 kAnyDeviceType = 7;

    // Adds an active event; false when 32 are active.
    bool Activate(const TriggerEvent& event);
    // Whether an active event has the trigger code (never for 0) on the device.
    [[nodiscard]] bool IsActive(u32 triggerCode, s32 deviceIndex, s32 deviceType) const;

private:
    std::vector<TriggerHook*> mHookList;
    TriggerEvent mActiveEvents[kMaxActiveEvents];
    u32 mActiveEventCount = 0;
    // Kept with the dispatcher's state; nothing sets or reads them yet.
    [[maybe_unused]] s32 mDeviceMask = 0;
    [[maybe_unused]] bool mIsEnabled = true;
};

// The trigger-map text's character classes.
namespace Lexer
{
struct CharClass
{
    const char* mName;
};
inline constexpr CharClass LowerCase{"a-z"};
inline constexpr CharClass UpperCase{"A-Z"};
inline constexpr CharClass Digit{"0-9"};
inline constexpr CharClass Space{"space"};
inline constexpr CharClass Newline{"newline"};
inline constexpr CharClass Return{"return"};
inline constexpr CharClass Whitespace{"whitespace"};
inline constexpr CharClass Any{"any"};
inline constexpr CharClass Printable{"printable"};
} // namespace Lexer

} // namespace Jx::Input

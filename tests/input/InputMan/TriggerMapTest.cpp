// The trigger-map lookups: the entry order, the modifier comparison, groups
// and the dispatcher's active events.
#include <gtest/gtest.h>

#include "input/InputMan/TriggerMap.h"

namespace
{
using Jx::Input::TriggerDispatcher;
using Jx::Input::TriggerEvent;
using Jx::Input::TriggerMap;

// Defaults give trigger code 0 on device index 0 of type 1, so the lookup cases need to name only
// the input and its modifiers.
TriggerEvent Event(u32 input, u16 modifiers, u32 trigger = 0, s8 index = 0, s8 type = 1)
{
    TriggerEvent e;
    e.mInputCode = input;
    e.mModifiers = modifiers;
    e.mTriggerCode = trigger;
    e.mDeviceIndex = index;
    e.mDeviceType = type;
    return e;
}

TEST(TriggerMap, TranslateTriesTheMoreSpecificMaskFirst)
{
    TriggerMap map;
    // Added in the wrong order; the lookup sorts them.
    map.AddEntry({2014, 10, 0x0001, 0x0001, 0});
    // Two entries share input 2014. Held modifiers 0x0003 satisfy both masks, so code 11 comes
    // back only if this two-bit entry is tried before the one-bit entry added ahead of it.
    map.AddEntry({2014, 11, 0x0003, 0x0003, 7});
    map.AddEntry({2016, 12, 0x2001, 0x0001, 0}); // partial: compared as 0x0001
    map.AddEntry({2016, 13, 0x0400, 0x0000, 0}); // continuous: found by its bit alone
    struct Case
    {
        u32 input;
        u16 modifiers;
        u32 trigger;
        u32 modifiersOut;
    };
    // 0x0002 misses both 2014 entries, since each needs bit 0x0001. The partial entry is matched
    // on 0x0001 but hands back its full 0x2001.
    const Case cases[] = {
        {2014, 0x0003, 11, 0x0003}, {2014, 0x0001, 10, 0x0001}, {2014, 0x0002, 0, 99},
        {2016, 0x0001, 12, 0x2001}, {2016, 0x0000, 0, 99},      {2015, 0x0003, 0, 99},
    };
    for (const Case& c : cases)
    {
        // 99 marks the output as unwritten: a lookup that finds nothing returns 0 and must leave
        // the modifiers as they were.
        u32 modifiers = 99, group = 99;
        EXPECT_EQ(map.Translate(Event(c.input, c.modifiers), modifiers, group), c.trigger)
            << c.input << " " << c.modifiers;
        EXPECT_EQ(modifiers, c.modifiersOut);
    }
    u32 modifiers = 0, group = 0;
    // The extra bit 0x0004 does not spoil the match, because only the bits in the entry's mask are
    // compared.
    EXPECT_EQ(map.Translate(Event(2014, 0x0007), modifiers, group), 11u);
    EXPECT_EQ(group, 7u);
    EXPECT_EQ(map.FindContinuousEntry(Event(2016, 0), modifiers), 13u);
    EXPECT_EQ(map.FindContinuousEntry(Event(2014, 0), modifiers), 0u);
}

TEST(TriggerMap, GroupsAndActiveEvents)
{
    TriggerMap map;
    TriggerMap::Group group;
    group.mTriggerCode = 40;
    group.mTriggers[0] = 5;
    map.AddGroup(group);
    TriggerDispatcher dispatcher;
    EXPECT_FALSE(map.EvaluateGroup(40, &dispatcher));
    EXPECT_FALSE(map.EvaluateGroup(41, &dispatcher)) << "no such group";
    ASSERT_TRUE(dispatcher.Activate(Event(2014, 0, 5, 2, 1)));
    EXPECT_TRUE(map.EvaluateGroup(40, &dispatcher));
    EXPECT_TRUE(dispatcher.IsActive(5, 2, 1));
    EXPECT_FALSE(dispatcher.IsActive(5, 3, 1));
    EXPECT_FALSE(dispatcher.IsActive(5, 2, 2));
    EXPECT_TRUE(
        dispatcher.IsActive(5, TriggerDispatcher::kAnyDeviceIndex, TriggerDispatcher::kAnyDeviceType));
    // Code 0 is never active, even with an active event of code 0.
    ASSERT_TRUE(dispatcher.Activate(Event(2015, 0, 0)));
    EXPECT_FALSE(dispatcher.IsActive(0, -2, 7));
    // Starts at 2 because codes 5 and 0 already hold two places; the event of code 0 takes one
    // although it never reads as active.
    for (u32 i = 2; i < TriggerDispatcher::kMaxActiveEvents; ++i)
        EXPECT_TRUE(dispatcher.Activate(Event(2000, 0, 100 + i)));
    EXPECT_FALSE(dispatcher.Activate(Event(2000, 0, 200))) << "32 at most";
}

} // namespace

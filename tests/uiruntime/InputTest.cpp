// The movie target's input: the packed words and the queue, the analogue
// records, and the routing of each word to clips (pointer press, release,
// roll and drag tracking, key events), listeners and handler arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/uiruntime/InputFixture.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;
namespace W = KyvInputWord;

constexpr u32 kMouse = KyvInputController_Mouse;

class InputTest : public InputFixture
{
protected:
    // Shape 1 spans (0, 0)-(10, 10); sprite 2 shows it. The root places
    // sprite "a" at (0, 0) and "b" at (5, 0) above it (and more when given),
    // then frame 1 runs the script.
    KyvCIH* Stage(const std::string& script, std::vector<Control> more = {})
    {
        std::vector<Control> frame0 = {Place(1, 2, "a"), At(Place(2, 2, "b"), 5, 0)};
        frame0.insert(frame0.end(), more.begin(), more.end());
        KyvAsm::Movie m = Movie(3, frame0);
        m.characters[1].kind = kShape;
        const float bounds[4] = {0, 0, 10, 10};
        std::copy(std::begin(bounds), std::end(bounds), m.characters[1].bounds);
        m.characters[2].kind = kSprite;
        m.characters[2].frames = {{Place(1, 1)}};
        m.characters[0].frames.push_back({Control::DoAction(script + "End\n")});
        KyvCIH* root = Load(m);
        ScriptHarness::Step({{0, 1}});
        KyvRunQueuedActions();
        ScriptHarness::Lines();
        return root;
    }
};

TEST_F(InputTest, WordsPackAndTheQueueCollapsesRepeats)
{
    Stage("");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    KyvAddToInputQueue(KyvInputType_Up, KyvInputState_Pressed, KyvInputController_Gamepad0);
    KyvAddToInputQueue(KyvInputType_MouseButton0, KyvInputState_Released, KyvInputController_Mouse);
    KyvAddToInputQueue(KyvInputType_MouseButton0, KyvInputState_Released, KyvInputController_Mouse);
    KyvSetMousePosition(640, 480);
    KyvSetMousePosition(-5, -5);
    KyvAddToInputQueue(KyvInputType_MouseButton0, KyvInputState_Released, KyvInputController_Mouse);
    const std::vector<u32> words = {0x001C0009u, 0x00000405u, 0x05000780u, 0xFFF7FFECu, 0x00000405u};
    ASSERT_EQ(t.QueuedInputs(), static_cast<s32>(words.size()));
    for (s32 i = 0; i < t.QueuedInputs(); ++i)
        EXPECT_EQ(t.QueuedInput(i), words[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(W::PointerButton(KyvInputState_Pressed), 5u);
    t.ProcessInputs();
    EXPECT_EQ(t.QueuedInputs(), 0);
    // The last pointer word decodes back to (-5, -5).
    EXPECT_EQ(KyvAnimationTarget::snXMousePos, -5);
    EXPECT_EQ(KyvAnimationTarget::snYMousePos, -5);
}

TEST_F(InputTest, AFullQueueReportsAndDrops)
{
    Stage("");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    for (s32 i = 0; i < 64; ++i)
        EXPECT_TRUE(t.AddInput(Move(i, 0)));
    EXPECT_FALSE(t.AddInput(Move(100, 0)));
    EXPECT_EQ(t.QueuedInputs(), 64);
    EXPECT_EQ(KyvHighwaterMemoryMetricsImpl::GetMetrics(KyvHighwaterMemoryMetrics::TYPE_QUEUED_INPUTS)
                  ->mHighwaterMaxCount,
              0x7FFFFFFF);
    // Words of no known type, state or controller route nowhere.
    t.ProcessInputs();
    EXPECT_EQ(Route({0xFFFFFFFDu, 0xFFFFFFFFu, W::Key(9999, 99, 200)}), Lines{});
}

TEST_F(InputTest, AnalogueRecordsByControllerAndSide)
{
    Stage("");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    KyvAddAnalogInput({0.5f, -0.25f, 3, KyvInputType_RightAnalogStick});
    EXPECT_EQ(KyvAnimationTarget::sgAStickRight[3].fYAxisValue, -0.25f);
    ASSERT_EQ(t.QueuedInputs(), 1);
    EXPECT_EQ(t.QueuedInput(0), W::Key(KyvInputType_RightAnalogStick, KyvInputState_Pressed, 3));
    // Controllers past the tenth are ignored, not stored out of bounds.
    KyvAddAnalogInput({1.0f, 1.0f, 10, KyvInputType_LeftAnalogStick});
    KyvAddAnalogInput({1.0f, 1.0f, 255, KyvInputType_PadR2});
    EXPECT_EQ(t.QueuedInputs(), 1);
    // quirk: the left trigger ignores 0 where the right trigger stores it.
    KyvAddAnalogInput({0.75f, 0.0f, 2, KyvInputType_PadL2});
    KyvAddAnalogInput({0.0f, 0.0f, 2, KyvInputType_PadL2});
    EXPECT_EQ(KyvAnimationTarget::sgATriggers[2].fLeft, 0.75f);
    KyvAddAnalogInput({0.0f, 0.0f, 2, KyvInputType_PadR2});
    EXPECT_EQ(KyvAnimationTarget::sgATriggers[2].fLeft, 0.0f);
    EXPECT_EQ(KyvAnimationTarget::sgATriggers[2].fRight, 0.0f);
}

TEST_F(InputTest, PointerPressReleaseRollAndDrag)
{
    std::string script;
    for (const char* e :
         {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOut", "onDragOver"})
        script += Handler("a", e) + Handler("b", e);
    Stage(script);
    struct Row
    {
        std::vector<u32> words;
        Lines traced;
    };
    // One batch a frame: handlers other than roll-over and roll-out are
    // queued at the front, so each event here is a frame of its own.
    const std::vector<Row> rows = {
        // b lies above a where they overlap.
        {{Move(7, 5)}, {"b onRollOver"}},
        {{Move(2, 5)}, {"b onRollOut", "a onRollOver"}},
        {{Mouse(KyvInputState_Pressed)}, {"a onPress"}},
        {{Mouse(KyvInputState_Released)}, {"a onRelease"}},
        // While pressed: one drag-out on leaving, one drag-over on coming back.
        {{Mouse(KyvInputState_Pressed)}, {"a onPress"}},
        {{Move(30, 30), Move(31, 30)}, {"a onDragOut"}},
        {{Move(3, 3), Move(4, 4)}, {"a onDragOver"}},
        {{Move(30, 30)}, {"a onDragOut"}},
        {{Mouse(KyvInputState_Released)}, {"a onReleaseOutside"}},
        // The roll-over clip was dropped by the drag-out: back on a, it rolls over again.
        {{Move(40, 40)}, {}},
        {{Move(2, 5)}, {"a onRollOver"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Route(r.words), r.traced);
}

TEST_F(InputTest, HandlersMadeInAnotherClipRunInTheClipTheyServe)
{
    // The root makes both handlers: a's own onKeyDown (a listener) and the
    // onPress b inherits from P. Each runs in its clip: the variable it sets
    // by name is that clip's, not the root's.
    const auto handler = [](const char* clip, const char* name)
    {
        return "Push \"" + std::string(clip) + "\"\nGetVariable\nPush \"" + name +
               "\"\nDefineFunction \"\" {\n Push \"ran\"\n Trace\n Push \"seen\" 1\n "
               "SetVariable\n}\nSetMember\n";
    };
    KyvCIH* root = Stage(handler("a", "onKeyDown") + "Push \"P\" 0\nInitObject\nSetVariable\n" +
                         handler("P", "onPress") +
                         "Push \"b\"\nGetVariable\nPush \"__proto__\"\nPush \"P\"\nGetVariable\nSetMember\n");
    // The sets as a class binding would leave them.
    gpKyvAnimationTarget->mListenerSet.add(Child(root, "a"));
    gpKyvAnimationTarget->mInputSet.add(Child(root, "b"));
    const JxStringC seen("seen");
    const auto seenIn = [&](const char* clip)
    {
        const KyvValue* v = Child(root, clip)->Lookup(&seen);
        return v && v->toInteger() == 1;
    };
    EXPECT_EQ(Route({Key(65, KyvInputState_Pressed)}), (Lines{"ran"}));
    EXPECT_TRUE(seenIn("a"));
    EXPECT_EQ(Route({Move(12, 5)}), Lines{});
    EXPECT_EQ(Route({Mouse(KyvInputState_Pressed)}), (Lines{"ran"}));
    EXPECT_TRUE(seenIn("b"));
    EXPECT_EQ(root->Lookup(&seen), nullptr);
    // The copies go with their calls.
    const u32 live = gpGCPoolManager->mnItemsAllocated;
    for (int i = 0; i < 3; ++i)
        Route({Key(65, KyvInputState_Released), Key(65, KyvInputState_Pressed), Mouse(KyvInputState_Released),
               Mouse(KyvInputState_Pressed)});
    EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, live);
}

TEST_F(InputTest, OnlyTheFirstInputOfAFrameFindsTheTopmostClip)
{
    Stage(Handler("a", "onPress") + Handler("b", "onPress"));
    Route({Move(2, 5)});
    // The pointer moves onto b, but the press still goes to a, found first.
    EXPECT_EQ(Route({Move(40, 40), Move(7, 5), Mouse(KyvInputState_Pressed)}), Lines{});
    EXPECT_EQ(Route({Move(7, 5), Mouse(KyvInputState_Pressed)}), (Lines{"b onPress"}));
}

TEST_F(InputTest, KeyPressesReachTheFirstAnsweringClipListenersAndTheMask)
{
    // Both clips answer key 65 with a key-press block; only the first that
    // answers runs its block. Key down reaches both, and the key listener.
    Control a = Place(3, 2, "k1"), b = Place(4, 2, "k2");
    a.hasEvents = b.hasEvents = true;
    a.flags |= 128;
    b.flags |= 128;
    a.events = {{0x20000, 65, "Push \"k1 press\"\nTrace\nEnd\n"},
                {0x40, 0, "Push \"k1 down\"\nTrace\nEnd\n"}};
    b.events = {{0x20000, 65, "Push \"k2 press\"\nTrace\nEnd\n"},
                {0x40, 0, "Push \"k2 down\"\nTrace\nEnd\n"}};
    KyvCIH* root =
        Stage("Push \"L\" 0\nInitObject\nSetVariable\n" + Handler("L", "onKeyDown") + Handler("L", "onKeyUp"),
              {a, b});
    const JxStringC name("L");
    gpKyvAnimationTarget->mListenerSet.add(root->Lookup(&name));
    Lines l = Route({Key(65, KyvInputState_Pressed)});
    std::sort(l.begin(), l.end());
    ASSERT_EQ(l.size(), 4u) << ::testing::PrintToString(l);
    EXPECT_EQ(
        std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("press") != s.npos; }), 1);
    EXPECT_EQ(l[0], "L onKeyDown");
    EXPECT_EQ(l[1], "k1 down");
    EXPECT_EQ(l.back(), "k2 down");
    EXPECT_EQ(Route({Key(65, KyvInputState_Released)}), (Lines{"L onKeyUp"}));
    // With k1 as the input mask, k2 hears nothing; listeners still do.
    gpKyvAnimationTarget->SetInputMask(Child(root, "k1"));
    l = Route({Key(66, KyvInputState_Pressed)});
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l, (Lines{"L onKeyDown", "k1 down"}));
    gpKyvAnimationTarget->SetInputMask(nullptr);
}

// Member names compare without case, so a listener's "ONKEYDOWN" is its
// onKeyDown handler.
TEST_F(InputTest, AListenersHandlerNamedInAnotherCaseIsItsHandler)
{
    KyvCIH* root = Stage("Push \"L\" 0\nInitObject\nSetVariable\n" + Handler("L", "ONKEYDOWN") +
                         Handler("L", "onkeyup"));
    const JxStringC name("L");
    gpKyvAnimationTarget->mListenerSet.add(root->Lookup(&name));
    EXPECT_EQ(Route({Key(65, KyvInputState_Pressed)}), (Lines{"L ONKEYDOWN"}));
    EXPECT_EQ(Route({Key(65, KyvInputState_Released)}), (Lines{"L onkeyup"}));
}

TEST_F(InputTest, TheInputMaskKeepsPointerEventsFromOtherClips)
{
    KyvCIH* root = Stage(Handler("a", "onRollOver") + Handler("b", "onRollOver"));
    gpKyvAnimationTarget->SetInputMask(Child(root, "a"));
    EXPECT_EQ(Route({Move(7, 5)}), (Lines{"a onRollOver"}));
}

TEST_F(InputTest, WheelListenersGetTheAmountThenTheClipUnderThePointer)
{
    // A listener declaring a third parameter reads it undefined.
    KyvCIH* root = Stage(Handler("a", "onPress") + "Push \"L\" 0\nInitObject\nSetVariable\n" +
                         Handler("L", "onMouseWheel", {"d", "c", "x"}) + Handler("L", "onMouseDown"));
    const JxStringC name("L");
    gpKyvAnimationTarget->mMouseListenerSet.add(root->Lookup(&name));
    EXPECT_EQ(Route({Move(2, 5), W::Key(3, KyvInputState_WheelUp, kMouse)}),
              (Lines{"L onMouseWheel", "3", "_level0.a", "undefined"}));
    EXPECT_EQ(Route({Move(40, 40), W::Key(2, KyvInputState_WheelDown, kMouse)}),
              (Lines{"L onMouseWheel", "-2", "undefined", "undefined"}));
    EXPECT_EQ(Route({Mouse(KyvInputState_Pressed)}), (Lines{"L onMouseDown"}));
}

TEST_F(InputTest, ARemovedClipLeavesNoPointerReference)
{
    KyvCIH* root = Stage(Handler("a", "onPress") + Handler("a", "onRelease"));
    Route({Move(2, 5), Mouse(KyvInputState_Pressed)});
    KyvCIH* a = Child(root, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gpKyvAnimationTarget->OnPress(), a);
    EXPECT_EQ(gpKyvAnimationTarget->TopMostSprite(), a);
    KyvDisplayListState::AddToDelayReleaseList(a, true);
    EXPECT_NE(gpKyvAnimationTarget->OnPress(), a);
    EXPECT_NE(gpKyvAnimationTarget->TopMostSprite(), a);
    EXPECT_EQ(Route({Mouse(KyvInputState_Released)}), Lines{});
}

} // namespace

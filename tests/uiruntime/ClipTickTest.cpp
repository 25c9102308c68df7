// Clips playing their frames: the per-frame tick (advance, wrap, one-frame
// movies, enterFrame and load events) and seeks, whose rebuilt lists must
// equal the target frame played from the start.
#include <string>
#include <vector>

#include "tests/uiruntime/ClipSnapshot.h"
#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderItem.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class ClipTickTest : public DisplayFixture
{
protected:
    static KyvCharacter Id(KyvCIH* movie, s32 id)
    {
        return movie->GetCharacterInst()->GetCharacterConst().Sibling(id);
    }
    static long FrameOf(KyvCIH* clip) { return clip->SpriteInst()->mnFrame; }
    static Control Traced(const std::string& text)
    {
        return Control::DoAction("Push \"" + text + "\"\nTrace\nEnd\n");
    }
    static Control WithEvents(Control c, std::vector<KyvAsm::Event> events)
    {
        c.hasEvents = true;
        c.flags |= 128;
        c.events = std::move(events);
        return c;
    }
    static KyvAsm::Event On(u32 triggers, const std::string& text)
    {
        return {triggers, 0, "Push \"" + text + "\"\nTrace\nEnd\n"};
    }
    static std::vector<std::string> Snapshot(KyvCIH* parent) { return ClipSnapshot::Of(parent, true); }
    static void PlayTo(KyvCIH* clip, s32 f) { ClipSnapshot::PlayTo(clip, f); }
};

TEST_F(ClipTickTest, PlayingSpritesAdvanceWrapAndOneFrameSpritesStay)
{
    // Sprite 1: three frames that trace, place and remove shapes (3); sprite
    // 2: one frame. Both have an enterFrame clip action.
    KyvAsm::Movie m = Movie(4, {WithEvents(Place(1, 1, "s"), {On(0x2, "enter s")}),
                                WithEvents(Place(2, 2, "one"), {On(0x2, "enter one")})});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Traced("s0"), Place(1, 3, "x")},
                              {Traced("s1"), Place(2, 3, "y")},
                              {Traced("s2"), Control::Remove(1)}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{Traced("one0")}};
    m.characters[3].kind = kShape;
    KyvCIH* root = Load(m);
    KyvCIH* s = Child(root, "s");
    KyvCIH* one = Child(root, "one");
    ASSERT_TRUE(s && one);
    // The first tick: frame 0, no enterFrame for a just-placed sprite.
    EXPECT_EQ(FrameOf(s), 0);
    struct Step
    {
        long frame;
        Lines lines;
        std::vector<std::string> children;
    };
    // enterFrame is queued at the front, each clip's in front of the last.
    const Step steps[] = {
        {1, {"enter one", "enter s", "s1"}, {"1:x", "2:y"}},
        {2, {"enter one", "enter s", "s2"}, {"2:y"}},
        {0, {"enter one", "enter s", "s0"}, {"1:x"}}, // past the last: a seek back to frame 0
        {1, {"enter one", "enter s", "s1"}, {"1:x", "2:y"}},
    };
    for (const Step& st : steps)
    {
        ScriptHarness::Pump();
        EXPECT_EQ(FrameOf(s), st.frame);
        EXPECT_EQ(FrameOf(one), 0);
        EXPECT_EQ(ScriptHarness::Lines(), st.lines) << st.frame;
        std::vector<std::string> children;
        for (KyvCIH* c = s->FirstChild(); c; c = c->mpNext)
            children.push_back(std::to_string(c->GetDepth()) + ":" + c->mName.c_str());
        EXPECT_EQ(children, st.children) << st.frame;
    }
    // A stopped sprite stays, its enterFrame still runs.
    s->SetIsPlaying(false);
    ScriptHarness::Pump();
    EXPECT_EQ(FrameOf(s), 1);
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"enter one", "enter s"}));
}

TEST_F(ClipTickTest, AJustPlacedSpriteGetsLoadButNotEnterFrame)
{
    KyvAsm::Movie m = Movie(2, {WithEvents(Place(1, 1, "s"), {On(0x1, "load"), On(0x2, "enter")})});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}, {}};
    ASSERT_TRUE(harness.Load("m", m, 0));
    Lines atLoad = ScriptHarness::Lines();
    ASSERT_NE(Child(ScriptHarness::Clip(0), "s"), nullptr);
    ScriptHarness::Pump();
    Lines first = ScriptHarness::Lines();
    ScriptHarness::Pump();
    Lines second = ScriptHarness::Lines();
    // The first tick (in the load's update) runs the load event only;
    // enterFrame comes from the second on.
    EXPECT_EQ(atLoad, (Lines{"load"}));
    EXPECT_EQ(first, (Lines{"enter"}));
    EXPECT_EQ(second, (Lines{"enter"}));
}

TEST_F(ClipTickTest, SeeksLeaveTheListOfTheTargetFramePlayedFromTheStart)
{
    // Sprite 1 over six frames; shapes 3 and 4. Moves set x.
    const auto move = [](u32 depth, float x)
    {
        Control c = Control::Place(depth, -1);
        c.flags = 1; // a move
        c.hasMatrix = true;
        c.matrix[4] = x;
        return c;
    };
    // quirk: a staying clip takes only the matrix its placements carry, so
    // these placements carry one (a replayed placement without one would
    // leave the clip where a later frame moved it).
    KyvAsm::Movie m = Movie(5, {Place(1, 1, "s"), Place(2, 1, "fresh")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {
        {At(Place(1, 3, "a"), 0, 0), At(Place(2, 3, "b"), 0, 0)},
        {At(Place(3, 4, "c"), 0, 0), move(1, 10)},
        {Control::Remove(2), At(Place(4, 4, "d"), 0, 0)},
        {At(Place(2, 4, "b2"), 0, 0)},
        {Control::Remove(3)},
        {At(Place(5, 3, "e"), 0, 0), move(1, 50)},
    };
    m.characters[3].kind = kShape;
    m.characters[4].kind = kShape;
    KyvCIH* root = Load(m);
    KyvCIH* s = Child(root, "s");
    KyvCIH* fresh = Child(root, "fresh");
    ASSERT_TRUE(s && fresh);
    s->SetIsPlaying(false);
    fresh->SetIsPlaying(false);
    const std::pair<s32, s32> seeks[] = {{5, 2}, {2, 5}, {0, 3}, {3, 0}, {4, 1}, {5, 0}, {1, 4}, {0, 5}};
    for (const auto& [from, to] : seeks)
    {
        // From the start each time: the fresh clip is the reference.
        s->jumpToFrame(0);
        PlayTo(s, from);
        ASSERT_EQ(FrameOf(s), from);
        KyvCIH* a = Child(s, "a");
        s->jumpToFrame(to);
        EXPECT_EQ(FrameOf(s), to);
        EXPECT_EQ(Snapshot(s), ClipSnapshot::Replayed(fresh, to, true)) << from << " -> " << to;
        // The clip placed by frame 0 at depth 1 keeps its identity.
        EXPECT_EQ(Child(s, "a"), a) << from << " -> " << to;
    }
}

TEST_F(ClipTickTest, ASeekKeepsScriptDrivenTransformsAndScriptClips)
{
    KyvAsm::Movie m = Movie(4, {Place(1, 1, "s")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 3, "a"), Place(2, 3, "b")}, {Control::Remove(2)}, {}};
    m.characters[3].kind = kShape;
    KyvCIH* root = Load(m);
    KyvCIH* s = Child(root, "s");
    ASSERT_NE(s, nullptr);
    s->SetIsPlaying(false);
    PlayTo(s, 2);
    // A script moves "a" and makes an empty clip at timeline depth 2 and one
    // above the timeline depths.
    KyvCIH* a = Child(s, "a");
    a->SetProceduralProperty(KyvCIH::kPropX, 77.0f, true);
    KyvCIH* dyn = KyvCIH::Create(s, 2, KyvCIH::kSprite, "dyn");
    dyn->SpriteInst()->SetCreatedDynamic(true);
    dyn->Release();
    KyvCIH* high = KyvCIH::Create(s, 16384 + 5, KyvCIH::kSprite, "high");
    high->Release();
    s->jumpToFrame(0); // frame 0 places "b" at the script clip's depth: not made
    EXPECT_EQ(Child(s, "a"), a);
    EXPECT_EQ(a->GetProceduralProperty(KyvCIH::kPropX), 77.0f);
    std::vector<std::string> children;
    for (KyvCIH* c = s->FirstChild(); c; c = c->mpNext)
        children.push_back(std::to_string(c->GetDepth()) + ":" + c->mName.c_str());
    EXPECT_EQ(children, (std::vector<std::string>{"1:a", "2:dyn", "16389:high"}));
}

TEST_F(ClipTickTest, ASeekToAPlacementWhoseCharacterIsGoneRemovesTheClipThere)
{
    // Frame 1 places id 2, an import its library does not export, over "a";
    // "b" is only moved.
    Control move = Control::Place(2, -1);
    move.flags = 1;
    KyvAsm::Movie m = Movie(4, {Place(1, 1, "s")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 3, "a"), Place(2, 3, "b")}, {Place(1, 2, "gone"), move}, {}};
    m.characters[3].kind = kShape;
    m.imports.push_back({"lib", "Gone", 2});
    ASSERT_TRUE(harness.LoadWithLibrary("main", m, "lib", KyvAsm::NewMovie()));
    KyvCIH* s = Child(ScriptHarness::Clip(0), "s");
    ASSERT_NE(s, nullptr);
    s->SetIsPlaying(false);
    const std::pair<s32, s32> seeks[] = {{2, 1}, {0, 2}};
    for (const auto& [from, to] : seeks)
    {
        s->jumpToFrame(0);
        PlayTo(s, from);
        KyvCIH* b = Child(s, "b");
        ASSERT_NE(b, nullptr);
        // quirk: playing frame 1 places nothing and keeps "a"; a seek removes it
        ASSERT_NE(Child(s, "a"), nullptr);
        s->jumpToFrame(to);
        std::vector<std::string> children;
        for (KyvCIH* c = s->FirstChild(); c; c = c->mpNext)
            children.push_back(std::to_string(c->GetDepth()) + ":" + c->mName.c_str());
        EXPECT_EQ(children, (std::vector<std::string>{"2:b"})) << from << " -> " << to;
        EXPECT_EQ(Child(s, "b"), b) << from << " -> " << to;
    }
}

// A member function set by frame 0's script: member of clip, tracing text,
// then the extra body.
std::string Handler(const std::string& clip, const std::string& member, const std::string& text,
                    const std::string& then = "")
{
    return "Push \"" + clip + "\"\nGetVariable\nPush \"" + member + "\"\nDefineFunction \"\" {\n Push \"" +
           text + "\"\n Trace\n" + then + "}\nSetMember\n";
}

TEST_F(ClipTickTest, ARemovedClipRunsItsUnloadAtOnceAndNoneOfItsQueuedHandlers)
{
    // b's enterFrame (queued in front of a's) removes a: a's unload clip
    // action, then its onUnload, run inside b's handler; a's own queued
    // enterFrame then finds it gone.
    KyvAsm::Movie m = Movie(
        2, {WithEvents(Place(1, 1, "a"), {On(0x4, "unload action")}), Place(2, 1, "b"),
            Control::DoAction(
                Handler("a", "onUnload", "onUnload") + Handler("a", "onEnterFrame", "a enter") +
                Handler("b", "onEnterFrame", "b enter", " Push \"_level0.a\"\n RemoveSprite\n") + "End\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    KyvCIH* root = Load(m);
    ASSERT_NE(Child(root, "a"), nullptr);
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"b enter", "unload action", "onUnload"}));
    EXPECT_EQ(Child(root, "a"), nullptr);
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"b enter"}));
}

TEST_F(ClipTickTest, AnUnloadHandlerCannotPutItsRemovedClipBackIntoTheInputSet)
{
    // a's onUnload gives a an onPress: the removed clip must not be left in
    // the set the pointer is routed through.
    KyvAsm::Movie m = Movie(
        2, {Place(1, 1, "a"), Control::DoAction(Handler("a", "onUnload", "onUnload",
                                                        " Push \"this\"\n GetVariable\n Push \"onPress\"\n"
                                                        " DefineFunction \"\" {\n }\n SetMember\n") +
                                                "End\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    KyvCIH* root = Load(m);
    KyvCIH* a = Child(root, "a");
    ASSERT_NE(a, nullptr);
    const JxStringC keep("keep");
    root->Set(&keep, a); // a script holds a
    root->GetDisplayList()->removeObject(a);
    KyvDisplayLists::CleanRemList();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"onUnload"}));
    EXPECT_FALSE(gpKyvAnimationTarget->mInputSet.has(a));
}

TEST_F(ClipTickTest, ASeekGivesAPlacedClipItsClipActionsOnlyWhenThePlacementSaysSo)
{
    // Frame 0 of s places c with a clip-event set its flags do not name;
    // frame 1 removes it. Played, c has no clip actions; seeking back to
    // frame 0 must place it the same way.
    Control placed = WithEvents(Place(1, 2, "c"), {On(0x2, "enter c")});
    placed.flags &= ~128u;
    KyvAsm::Movie m = Movie(3, {Place(1, 1, "s")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{placed}, {Control::Remove(1)}, {}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}};
    KyvCIH* root = Load(m);
    KyvCIH* s = Child(root, "s");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(Child(s, "c"), nullptr);
    EXPECT_EQ(Child(s, "c")->HasClipEvent(0x2), 0u);
    PlayTo(s, 2);
    ASSERT_EQ(Child(s, "c"), nullptr);
    s->jumpToFrame(0);
    ASSERT_NE(Child(s, "c"), nullptr);
    EXPECT_EQ(Child(s, "c")->HasClipEvent(0x2), 0u);
}

TEST_F(ClipTickTest, ASeekNamesAClipAsPlayDoesWhenTwoPlacementsShareAName)
{
    // Frame 0 of s places two clips named "a"; the name stays with the first,
    // played or rebuilt by a seek back from frame 2.
    KyvAsm::Movie m = Movie(3, {Place(1, 1, "s")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {
        {Place(1, 2, "a"), Place(2, 2, "a")}, {Control::Remove(1), Control::Remove(2)}, {}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}};
    KyvCIH* root = Load(m);
    KyvCIH* s = Child(root, "s");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(Child(s, "a"), nullptr);
    EXPECT_EQ(Child(s, "a")->GetDepth(), 1);
    PlayTo(s, 2);
    s->jumpToFrame(0);
    ASSERT_NE(Child(s, "a"), nullptr);
    EXPECT_EQ(Child(s, "a")->GetDepth(), 1);
}

TEST_F(ClipTickTest, AClipWaitingForItsFirstTickGoesWithItsRemovedParent)
{
    // p and its child c wait for their first tick; p is removed while a
    // script holds it, so c goes in a later cleaning round: the waiting list must let go of it
    // then (a freed clip would be ticked next).
    KyvAsm::Movie m = Movie(2, {});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}, {}};
    KyvCIH* root = Load(m);
    KyvDisplayLists::TickNewInsts();
    const JxStringC np("p"), nc("c");
    const KyvCharacter sprite = Id(root, 1);
    KyvCIH* p = root->GetDisplayList()->placeObject(nullptr, 5, sprite, &np, root, false, -1, nullptr,
                                                    nullptr, 0, 0.0f, nullptr, -1, 0, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->GetDisplayList()->placeObject(nullptr, 1, sprite, &nc, p, false, -1, nullptr, nullptr, 0,
                                               0.0f, nullptr, -1, 0, 0),
              nullptr);
    EXPECT_EQ(KyvDisplayLists::NewInstCount(), 2u);
    const JxStringC keep("keep");
    root->Set(&keep, p); // a script holds p
    root->GetDisplayList()->removeObject(p);
    KyvDisplayLists::CleanRemList();
    KyvDisplayLists::TickNewInsts();
    EXPECT_EQ(KyvDisplayLists::NewInstCount(), 0u);
    EXPECT_EQ(Child(root, "keep"), nullptr);
}

TEST_F(ClipTickTest, OneFrameStepRunsTimersThenTheTickThenTheQueueThenInput)
{
    // A timer, the next frame's script (queued by the level tick) and a
    // pointer press heard by a listener, given in one step.
    ASSERT_TRUE(harness.Load(
        "order", ScriptHarness::FramesMovie({"DefineFunction \"t\" {\n Push \"timer\"\n Trace\n}\n"
                                             "Push \"L\" 0\nInitObject\nSetVariable\n" +
                                                 Handler("L", "onMouseDown", "input") + "End\n",
                                             "Push \"frame 1\"\nTrace\nEnd\n"},
                                            '7', true)));
    ScriptHarness::Lines();
    KyvCIH* root = ScriptHarness::Clip(0);
    const JxStringC t("t"), l("L");
    KyvAnimationTarget& target = *gpKyvAnimationTarget;
    ASSERT_GT(target.AddIntervalTimer(root->Lookup(&t), nullptr, 0.0f, nullptr, 0), 0);
    target.mMouseListenerSet.add(root->Lookup(&l));
    target.AddInput(
        KyvInputWord::Key(KyvInputType_MouseButton0, KyvInputState_Pressed, KyvInputController_Mouse));
    // The input is routed after the batch: its handler is queued behind it
    // and runs in the next step's batch, after that step's timers.
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer", "frame 1"}));
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer", "input"}));
}

TEST_F(ClipTickTest, ThePassGivesMasksTheirStageMatrixAndAtLeastAlpha51)
{
    // holder (at x 10) holds the mask m and the clip c it masks.
    KyvAsm::Movie m = Movie(3, {At(Place(1, 1, "holder"), 10, 0)});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 2, "m"), Place(2, 2, "c")}, {}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}};
    KyvCIH* root = Load(m);
    KyvCIH* holder = Child(root, "holder");
    ASSERT_NE(holder, nullptr);
    KyvCIH* mask = Child(holder, "m");
    ASSERT_TRUE(mask && Child(holder, "c"));
    KyvSetClipMask(Child(holder, "c"), mask);
    struct Row
    {
        float alpha;
        s32 channel;
    };
    for (const Row& r : {Row{0.0f, 51}, Row{50.0f, 127}})
    {
        mask->SetProceduralProperty(KyvCIH::kPropAlpha, r.alpha, true);
        ScriptHarness::Pump();
        EXPECT_EQ(mask->GetCharacterInst()->GetColorMatrixConst().scale.GetValue(0), r.channel) << r.alpha;
        const KyvMatrix* at = mask->GetCharacterInst()->GetRenderItem()->GetMaskPositionMatrix();
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->tx, 10.0f);
    }
}

TEST_F(ClipTickTest, OnlyClipsWithWorkBelowThemTick)
{
    // holder (two frames) holds kid (three frames) and a shape.
    KyvAsm::Movie m = Movie(4, {Place(1, 1, "holder")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 2, "kid"), Place(2, 3, "shape")}, {}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}, {}, {}};
    m.characters[3].kind = kShape;
    KyvCIH* root = Load(m);
    KyvCIH* holder = Child(root, "holder");
    KyvCIH* kid = holder ? Child(holder, "kid") : nullptr;
    KyvCIH* shape = holder ? Child(holder, "shape") : nullptr;
    ASSERT_TRUE(kid && shape);
    holder->SetIsPlaying(false);
    kid->SetIsPlaying(false);
    ScriptHarness::Pump();
    const long stopped = FrameOf(kid);
    EXPECT_FALSE(holder->IsDirty());
    EXPECT_FALSE(kid->IsDirty());
    EXPECT_FALSE(shape->IsDirty());
    shape->SetDirtyState(true, true); // a shape never has work
    EXPECT_FALSE(shape->IsDirty());
    EXPECT_FALSE(holder->IsDirty());
    // Playing marks the clip and its parents; the clip then moves on.
    kid->SetIsPlaying(true);
    EXPECT_TRUE(kid->IsDirty());
    EXPECT_TRUE(holder->IsDirty());
    ScriptHarness::Pump();
    EXPECT_EQ(FrameOf(kid), (stopped + 1) % 3);
    EXPECT_TRUE(holder->IsDirty()); // a child still plays
    kid->SetIsPlaying(false);
    ScriptHarness::Pump();
    EXPECT_FALSE(holder->IsDirty());
    // An enterFrame handler keeps a stopped clip ticking.
    const JxStringC enter("onEnterFrame");
    holder->SetEventMember(enter, KyvGlobalFunctionNamed(JxStringC("isNaN")));
    EXPECT_TRUE(holder->IsDirty());
    ScriptHarness::Pump();
    EXPECT_TRUE(holder->IsDirty());
    EXPECT_FALSE(kid->IsDirty());
}

TEST_F(ClipTickTest, ClipCountsGoBelowSpritesOnlyWhenAsked)
{
    KyvAsm::Movie m = Movie(4, {Place(1, 1, "holder")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 2, "kid"), Place(2, 3), Place(3, 3)}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{Place(1, 3)}};
    m.characters[3].kind = kShape;
    KyvCIH* holder = Child(Load(m), "holder");
    ASSERT_NE(holder, nullptr);
    KyvCIH::MovieclipInformation flat, deep;
    holder->GetMovieclipInfo(flat, false);
    holder->GetMovieclipInfo(deep, true);
    EXPECT_EQ(flat.nMovieClips, 1u);
    EXPECT_EQ(flat.nShapes, 0u);
    EXPECT_EQ(deep.nMovieClips, 2u);
    EXPECT_EQ(deep.nShapes, 3u);
}

TEST_F(ClipTickTest, EventsRunAtOnceOrQueueAtTheFrontOrTheBackByKind)
{
    // s has two initialise blocks; its own onPress and onRollOut trace.
    const std::string handlers = "Push \"s\"\nGetVariable\nPush \"onPress\"\nDefineFunction \"\" {\n Push "
                                 "\"press\"\n Trace\n}\nSetMember\n"
                                 "Push \"s\"\nGetVariable\nPush \"onRollOut\"\nDefineFunction \"\" {\n Push "
                                 "\"out\"\n Trace\n}\nSetMember\n";
    KyvAsm::Movie m = Movie(2, {WithEvents(Place(1, 1, "s"), {On(0x200, "init 1"), On(0x200, "init 2")}),
                                Control::DoAction(handlers + "End\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    std::string error;
    ASSERT_TRUE(harness.Load("events", m, 0, &error)) << error;
    // Only the first initialise block runs, at once, when s is placed.
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"init 1"}));
    KyvCIH* s = Child(ScriptHarness::Clip(0), "s");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->queueClipEvents(0x200, 0, true)); // and never again
    // A press goes to the front and a roll-out to the back, whichever came first.
    for (const bool pressFirst : {true, false})
    {
        for (const u32 kind : pressFirst ? std::vector<u32>{0x400, 0x4000} : std::vector<u32>{0x4000, 0x400})
            EXPECT_TRUE(s->queueClipEvents(kind, 0, true));
        KyvRunQueuedActions();
        EXPECT_EQ(ScriptHarness::Lines(), (Lines{"press", "out"})) << pressFirst;
    }
}

std::vector<std::string> sVisited;
KyvCIH* sLevel = nullptr;
u32 Visit(KyvCIH* clip, void*)
{
    if (clip->GetRoot() == sLevel)
        sVisited.push_back(clip->GetParent() ? clip->mName.c_str() : "root");
    return 0;
}

TEST_F(ClipTickTest, ThePassOffersVisibleClipsToItsHooksAndPutsThemBack)
{
    // holder holds the controls cc (typed) and plain; hidden holds the
    // typed control hc.
    KyvAsm::Movie m = Movie(4, {Place(1, 1, "holder"), Place(2, 3, "hidden")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 2, "cc"), Place(2, 2, "plain")}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}};
    m.characters[3].kind = kSprite;
    m.characters[3].frames = {{Place(1, 2, "hc")}};
    KyvCIH* root = Load(m);
    sLevel = root;
    KyvCIH* holder = Child(root, "holder");
    KyvCIH* hidden = Child(root, "hidden");
    ASSERT_TRUE(holder && hidden);
    KyvCIH* cc = Child(holder, "cc");
    KyvCIH* plain = Child(holder, "plain");
    KyvCIH* hc = Child(hidden, "hc");
    ASSERT_TRUE(cc && plain && hc);
    hidden->SetProceduralProperty(KyvCIH::kPropVisible, 0, true);
    const JxStringC type("_type"), value("_value");
    for (KyvCIH* c : {cc, hc})
    {
        c->Set(&type, KyvString::Create("slider"));
        c->Set(&value, KyvInteger::Create(3));
    }
    sVisited.clear();
    KyvCIH::sCIHProcessCb = Visit;
    KyvProcessClipPass(KyvAnimLevel_ALL);
    KyvCIH::sCIHProcessCb = nullptr;
    // Drawing order; the hidden clip and all below it are passed over.
    EXPECT_EQ(sVisited, (std::vector<std::string>{"root", "holder", "cc", "plain"}));
    EXPECT_EQ(KyvCIH::sCIHProcessCb1, nullptr);
    EXPECT_EQ(KyvCIH::sCIHProcessCb2, nullptr);
    EXPECT_EQ(KyvCIH::sCIHButtonProcessCb, nullptr);
    const auto kind = [](KyvCIH* c) { return c->GetCharacterInst()->GetRenderItem()->GetKind(); };
    ASSERT_EQ(kind(cc), KyvCharacterType_CustomControl);
    const auto* item =
        static_cast<const KyvRenderItemCustomControl*>(cc->GetCharacterInst()->GetRenderItem());
    EXPECT_STREQ(item->m_szType.c_str(), "slider");
    EXPECT_STREQ(item->m_szTarget.c_str(), "/holder/cc");
    EXPECT_STREQ(item->m_szProperties.c_str(), ""); // the host answered false
    const auto update = gKyvFuncs.pfnCustomControlUpdate;
    gKyvFuncs.pfnCustomControlUpdate = nullptr; // none: the members go every frame
    KyvProcessClipPass(KyvAnimLevel_ALL);
    gKyvFuncs.pfnCustomControlUpdate = update;
    EXPECT_STREQ(item->m_szProperties.c_str(), "_value=3");
    EXPECT_EQ(kind(plain), KyvCharacterType_Sprite);
    EXPECT_EQ(kind(hc), KyvCharacterType_Sprite); // not reached while hidden
    // The answer is kept: a clip found to be no control stays none.
    plain->Set(&type, KyvString::Create("knob"));
    KyvProcessClipPass(KyvAnimLevel_ALL);
    EXPECT_EQ(kind(plain), KyvCharacterType_Sprite);
}

TEST_F(ClipTickTest, ARegisteredClassBindsAPlacedClipWhoseConstructorMayChangeTheList)
{
    // Frame 0 registers "Item" (the export of sprite 1) with a constructor
    // that makes and removes a clip in the list its clip is placed into, and
    // an onEnterFrame on its prototype; frame 1 places the sprite.
    const std::string trace =
        " Push \"this\"\n GetVariable\n Push \"_name\"\n GetMember\n StringAdd\n Trace\n";
    const std::string script =
        "DefineFunction \"Item\" {\n Push \"ctor \"\n" + trace +
        " Push 5 \"e\" 2\n Push \"_level0\"\n GetVariable\n Push \"createEmptyMovieClip\"\n CallMethod\n "
        "Pop\n"
        " Push 0\n Push \"_level0\"\n GetVariable\n Push \"e\"\n GetMember\n Push \"removeMovieClip\"\n"
        " CallMethod\n Pop\n}\n"
        "Push \"Item\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"onEnterFrame\"\n"
        "DefineFunction \"\" {\n Push \"enter \"\n" +
        trace +
        "}\nSetMember\n"
        "Push \"Item\"\nGetVariable\nPush \"Item\" 2\nPush \"Object\"\nGetVariable\nPush \"registerClass\"\n"
        "CallMethod\nPop\nEnd\n";
    KyvAsm::Movie m = Movie(2, {Control::DoAction(script)});
    m.characters[0].frames.push_back({Place(1, 1, "it"), Control::DoAction("Stop\nEnd\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    m.exports = {{"Item", 1}};
    KyvCIH* root = Load(m);
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"ctor it", "enter it"}));
    KyvCIH* it = Child(root, "it");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(Child(root, "e"), nullptr);
    EXPECT_EQ(root->FirstChild(), it);
    EXPECT_EQ(it->mpNext, nullptr);
    EXPECT_FALSE(it->mbInCtor);
    ScriptHarness::Pump();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"enter it"}));
}

} // namespace

TEST_F(ClipTickTest, EveryPlacedClipReachesTheMovieClipPrototypeThroughAPrototypeOfItsOwn)
{
    // Frame 0 adds a method to the MovieClip prototype and makes an empty
    // clip; a and b are plain placed sprites of no class.
    const std::string script =
        "Push \"MovieClip\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"hello\"\n"
        "DefineFunction \"\" {\n Push \"hi \"\n Push \"this\"\n GetVariable\n"
        " Push \"_name\"\n GetMember\n StringAdd\n Trace\n}\nSetMember\n"
        "Push 7 \"e\" 2\nPush \"_level0\"\nGetVariable\nPush \"createEmptyMovieClip\"\n"
        "CallMethod\nPop\n"
        "Push 0\nPush \"a\"\nGetVariable\nPush \"hello\"\nCallMethod\nPop\n"
        "Push 0\nPush \"e\"\nGetVariable\nPush \"hello\"\nCallMethod\nPop\nEnd\n";
    KyvAsm::Movie m = Movie(2, {Place(1, 1, "a"), Place(2, 1, "b"), Control::DoAction(script)});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    std::string error;
    ASSERT_TRUE(harness.Load("protos", m, 0, &error)) << error;
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"hi a", "hi e"}));
    KyvCIH* root = ScriptHarness::Clip(0);
    KyvCIH* a = Child(root, "a");
    KyvCIH* b = Child(root, "b");
    KyvCIH* e = Child(root, "e");
    ASSERT_TRUE(a && b && e);
    for (KyvCIH* c : {a, b, e})
        EXPECT_EQ(c->mNativeHash.mp__proto__, gpGlobalMovieclipPrototype) << c->mName.c_str();
    ASSERT_NE(a->mNativeHash.mpPrototype, nullptr);
    EXPECT_NE(a->mNativeHash.mpPrototype, b->mNativeHash.mpPrototype);
    EXPECT_EQ(a->mNativeHash.mpPrototype->GetKind(), KyvVFT_Prototype);
}

TEST_F(ClipTickTest, AnInheritedHandlerMadeInAnotherClipRunsAsACopyBoundToTheClip)
{
    // The root's frame script gives the class Item an onPress that traces
    // the _name its scope resolves; a and b are placed Items.
    const std::string script =
        "DefineFunction \"Item\" {\n}\n"
        "Push \"Item\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"onPress\"\n"
        "DefineFunction \"\" {\n Push \"_name\"\n GetVariable\n Trace\n}\nSetMember\n"
        "Push \"Item\"\nGetVariable\nPush \"Item\" 2\nPush \"Object\"\nGetVariable\nPush \"registerClass\"\n"
        "CallMethod\nPop\nEnd\n";
    KyvAsm::Movie m = Movie(2, {Control::DoAction(script)});
    m.characters[0].frames.push_back({Place(1, 1, "a"), Place(2, 1, "b"), Control::DoAction("Stop\nEnd\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    m.exports = {{"Item", 1}};
    KyvCIH* root = Load(m);
    ScriptHarness::Pump();
    KyvCIH* a = Child(root, "a");
    KyvCIH* b = Child(root, "b");
    ASSERT_TRUE(a && b);
    const JxStringC press("onPress");
    EXPECT_EQ(a->Lookup(&press), nullptr); // only the prototype has it
    for (KyvCIH* c : {a, b, a})
        EXPECT_TRUE(c->queueClipEvents(0x400, 0, true));
    KyvRunQueuedActions();
    // Each runs in the clip it was queued for.
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"a", "b", "a"}));
    auto* original = static_cast<KyvScriptFunctionBase*>(a->findChild(&press, a));
    EXPECT_EQ(original->mpCIH, root); // the prototype's function is left as it was
}

// A clip's event members are named exactly ("onPress"): "ONPRESS" assigned to
// a placed clip is a plain member and no handler. Binding a clip to its class
// looks each handler's name up through the clip's members, whose names
// compare without case, so there an "ONPRESS" member the constructor gave it
// is found as the onPress handler.
TEST_F(ClipTickTest, AnOnPressInCapitalsIsAHandlerFoundByTheClassBindingOnly)
{
    const std::string press =
        "Push \"ONPRESS\"\nDefineFunction \"\" {\n Push \"pressed\"\n Trace\n}\nSetMember\n";
    const std::string script = "DefineFunction \"Item\" {\n Push \"this\"\n GetVariable\n " + press +
                               "}\n"
                               "Push \"Item\"\nGetVariable\nPush \"Item\" 2\nPush \"Object\"\nGetVariable\n"
                               "Push \"registerClass\"\nCallMethod\nPop\nEnd\n";
    KyvAsm::Movie m = Movie(3, {Control::DoAction(script)});
    m.characters[0].frames.push_back(
        {Place(1, 1, "bound"), Place(2, 2, "plain"),
         Control::DoAction("Push \"plain\"\nGetVariable\n" + press + "Stop\nEnd\n")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{}};
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{}};
    m.exports = {{"Item", 1}};
    KyvCIH* root = Load(m);
    ScriptHarness::Pump();
    KyvCIH* bound = Child(root, "bound");
    KyvCIH* plain = Child(root, "plain");
    ASSERT_TRUE(bound && plain);
    const JxStringC member("onpress");
    ASSERT_NE(plain->Lookup(&member), nullptr) << "stored as a plain member";
    EXPECT_EQ(plain->HasEventMember(0x400), 0u);
    EXPECT_FALSE(plain->queueClipEvents(0x400, 0, true));
    EXPECT_EQ(bound->HasEventMember(0x400), 0x400u);
    EXPECT_TRUE(bound->queueClipEvents(0x400, 0, true));
    KyvRunQueuedActions();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"pressed"}));
}

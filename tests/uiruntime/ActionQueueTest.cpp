#include <string>
#include <vector>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvGC.h"

namespace
{

std::vector<std::string> sLog;
KyvNativeFunction* sFront = nullptr;
KyvNativeFunction* sBack = nullptr;

KyvValue* Front(KyvValue*, int)
{
    sLog.push_back("front");
    return nullptr;
}

KyvValue* Back(KyvValue*, int)
{
    sLog.push_back("back");
    return nullptr;
}

// Queues one handler at each end of the running batch.
KyvValue* First(KyvValue*, int)
{
    sLog.push_back("first");
    gpKyvAnimationTarget->Queue().AddFunctionFront(nullptr, sFront, 0, 0);
    gpKyvAnimationTarget->Queue().AddFunctionBack(nullptr, sBack, 0, 0);
    return nullptr;
}

class ActionQueueTest : public NativesFixture
{
protected:
    void SetUp() override
    {
        NativesFixture::SetUp();
        sLog.clear();
        sFront = Native(Front);
        sBack = Native(Back);
    }
    static KyvNativeFunction* Native(KyvNativeFunctionPtr body)
    {
        KyvNativeFunction* f = KyvNativeFunction::Create(body);
        SetMember(gpGlobalGlobalObject, body == Front ? "front" : body == Back ? "back" : "other", f);
        return f;
    }
    static KyvValue* Member(KyvValue* on, const char* name)
    {
        const JxStringC nm(name);
        return on->GetNativeHashVirtual()->Lookup(&nm);
    }
    // Steps one frame of 83 ms through the tick.
    static void Tick()
    {
        KyvMovieClock clock{83, 0};
        EXPECT_EQ(KyvTick(83, KyvAnimLevel_ALL, clock, nullptr, nullptr), 1u);
    }
};

TEST_F(ActionQueueTest, AFrontInsertionDuringABatchIsDroppedABackOneRuns)
{
    KyvActionQueueC& q = gpKyvAnimationTarget->Queue();
    ASSERT_TRUE(q.AddFunctionBack(nullptr, Native(First), 0, 0));
    q.RunActions();
    // quirk: the front insertion lies before the walk and is discarded
    EXPECT_EQ(sLog, (std::vector<std::string>{"first", "back"}));
    EXPECT_EQ(q.GetDequeSize(), 0);
}

TEST_F(ActionQueueTest, WhatTheQueueAndTheTimersHoldSurvivesACollection)
{
    // Held only by a queue entry and a timer: reported to the collector.
    KyvNativeFunction* queued = KyvNativeFunction::Create(Back);
    KyvNativeFunction* timed = KyvNativeFunction::Create(Front);
    KyvObject* context = KyvObject::Create();
    ASSERT_TRUE(gpKyvAnimationTarget->Queue().AddFunctionBack(context, queued, 0, 0));
    ASSERT_NE(gpKyvAnimationTarget->AddIntervalTimer(timed, nullptr, 0.0f, nullptr, 0), 0);
    KyvReleaseDeferredValues();
    KyvGC::CleanUnreachable();
    Tick();
    EXPECT_EQ(sLog, (std::vector<std::string>{"front", "back"}));
}

TEST_F(ActionQueueTest, ACapacityOfNHoldsNMinusOne)
{
    KyvActionQueueC q;
    ASSERT_TRUE(q.Initialize(4));
    KyvHighwaterMemoryMetrics* m =
        KyvHighwaterMemoryMetricsImpl::GetMetrics(KyvHighwaterMemoryMetrics::TYPE_ACTIONPOOL);
    m->mHighwaterMaxCount = 0;
    EXPECT_TRUE(q.AddFunctionBack(nullptr, sBack, 0, 0));
    EXPECT_TRUE(q.AddFunctionFront(nullptr, sFront, 0, 0));
    EXPECT_TRUE(q.AddActionBack(0, Root(), 0));
    EXPECT_EQ(m->mHighwaterMaxCount, 0);
    EXPECT_FALSE(q.AddFunctionFront(nullptr, sFront, 0, 0));
    EXPECT_FALSE(q.AddActionBack(0, Root(), 0));
    EXPECT_EQ(m->mHighwaterMaxCount, 2147483647);
    EXPECT_EQ(q.GetDequeSize(), 3);
    ASSERT_NE(q.GetDequeLocation(0), nullptr);
    EXPECT_EQ(q.GetDequeLocation(0)->pFuncDef, sFront); // the ring wrapped
    q.RemoveActionFor(Root());
    EXPECT_EQ(q.GetDequeSize(), 2);
    q.RunActions();
    EXPECT_EQ(sLog, (std::vector<std::string>{"front", "back"}));
    q.Shutdown();
}

TEST_F(ActionQueueTest, AQueuedFunctionsMissingArgumentsAreUndefined)
{
    const Lines lines =
        RunWith("DefineFunction \"f\" \"a\" \"b\" {\n Push \"a\"\n GetVariable\n TypeOf\n Trace\n "
                "Push \"b\"\n GetVariable\n TypeOf\n Trace\n}\nPush 7 8",
                [](KyvCIH*) {});
    EXPECT_TRUE(lines.empty());
    KyvValue* f = Member(Root(), "f");
    ASSERT_NE(f, nullptr);
    gpKyvAnimationTarget->Queue().AddFunctionBack(Root(), f, 2, 0);
    gpKyvAnimationTarget->RunActions();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"undefined", "undefined"}));
}

TEST_F(ActionQueueTest, TimersFireOnceAStepAndBeforeQueuedFrameScripts)
{
    ASSERT_TRUE(harness.Load(
        "timers", ScriptHarness::FramesMovie({"DefineFunction \"t\" \"x\" {\n Push \"timer \"\n Push \"x\"\n "
                                              "GetVariable\n StringAdd\n Trace\n}\nEnd\n",
                                              "Push \"frame\"\nTrace\nEnd\n"})));
    KyvValue* t = Member(Root(), "t");
    ASSERT_NE(t, nullptr);
    KyvValue* arg = Str("a");
    arg->AddRef();
    KyvAnimationTarget& target = *gpKyvAnimationTarget;
    const long every = target.AddIntervalTimer(t, nullptr, 0.0f, &arg, 1);
    const long slow = target.AddIntervalTimer(t, nullptr, 100.0f, nullptr, 0);
    EXPECT_GT(every, 0);
    EXPECT_EQ(slow, every + 1);
    // A frame script queued for this step runs after the timers.
    KyvCIH* clip = ScriptHarness::Clip(0);
    KyvMovieFrames::Of(clip).queueFrameActions(clip, 1);
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer a", "frame"}));
    Tick(); // 100 - 83 - 83 < 0: the slow one is due
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer a", "timer undefined"}));
    target.ClearInterval(9999); // no such timer
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer a", "timer undefined"}));
    target.ClearInterval(every);
    target.ClearInterval(slow);
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{}));
    // quirk: a 10 ms timer in an 83 ms step fires once per step
    target.AddIntervalTimer(t, nullptr, 10.0f, &arg, 1);
    Tick();
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"timer a", "timer a"}));
    arg->Release();
}

TEST_F(ActionQueueTest, ATimerOfAGoneClipCancelsItself)
{
    Run("DefineFunction \"t\" {\n Push \"t\"\n Trace\n}\n");
    KyvValue* t = Member(Root(), "t");
    ASSERT_NE(t, nullptr);
    KyvAnimationTarget& target = *gpKyvAnimationTarget;
    target.AddIntervalTimer(t, nullptr, 0.0f, nullptr, 0);
    target.RemoveTimerFunctions(Root());
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{}));
    EXPECT_EQ(target.Timer(0)->bValid, 0);
}

// A clip's timers go with what the clip shows: a second handle to the same
// instance takes them too, and a clip emptied since loses them as well.
TEST_F(ActionQueueTest, RemovingAClipsTimersFollowsItsInstance)
{
    RunWith("DefineFunction \"t\" {\n}\n",
            [](KyvCIH* root) { KyvCIH::Create(root, 1, KyvCIH::kSprite, "s")->Release(); });
    KyvCIH* s = static_cast<KyvCIH*>(Member(Root(), "s"));
    KyvValue* t = Member(Root(), "t");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(t, nullptr);
    // The same function as the child's own.
    KyvValue* u = static_cast<KyvScriptFunctionBase*>(t)->Duplicate(s);
    ASSERT_NE(u, nullptr);
    u->AddRef();
    KyvAnimationTarget& target = *gpKyvAnimationTarget;
    target.AddIntervalTimer(t, nullptr, 0.0f, nullptr, 0);
    target.AddIntervalTimer(u, nullptr, 0.0f, nullptr, 0);
    // A handle that shows nothing takes no timers.
    KyvCIH* alias = KyvCIH::Create(nullptr, nullptr);
    target.RemoveTimerFunctions(alias);
    EXPECT_EQ(target.Timer(0)->bValid, 1);
    EXPECT_EQ(target.Timer(1)->bValid, 1);
    // The same instance through another handle: the root's timer goes, the
    // live child's stays.
    KyvCharacterInst* own = alias->mpCharacterInst;
    alias->mpCharacterInst = Root()->mpCharacterInst;
    target.RemoveTimerFunctions(alias);
    alias->mpCharacterInst = own;
    alias->Release();
    EXPECT_EQ(target.Timer(0)->bValid, 0);
    EXPECT_EQ(target.Timer(1)->bValid, 1);
    // Once the child is emptied, as unloading its movie does, its timer goes
    // with the next clip's.
    s->SetCharacterInst(KyvCharacterInst::CreateCharacterInst(KyvCharacter()), true);
    EXPECT_EQ(target.Timer(1)->bValid, 1);
    target.AddIntervalTimer(t, nullptr, 0.0f, nullptr, 0);
    target.RemoveTimerFunctions(Root());
    EXPECT_EQ(target.Timer(0)->bValid, 0);
    EXPECT_EQ(target.Timer(1)->bValid, 0);
    u->Release();
}

} // namespace

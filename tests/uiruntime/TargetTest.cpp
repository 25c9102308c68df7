#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvTarget.h"

using namespace MovieFixtures;
using KyvAsm::Control;

namespace
{

class QueueRunner final : public IKyvScriptRunner
{
public:
    void RunStream(u32, const KyvFile*, KyvCIH*, bool init) override { log.push_back(init ? "init" : "run"); }
    void QueueStream(u32, KyvCIH*) override { log.push_back("queue"); }
    std::vector<std::string> log;
};

std::vector<int> g_Notices;

int Count(const std::string& call)
{
    const auto& calls = RecordingHost::Get().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class TargetTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        gpKyvScriptRunner = &runner;
        g_Notices.clear();
        KyvSetClipLoaderListener([](void*, const KyvClipLoaderNotice& n) { g_Notices.push_back(n.kind); },
                                 nullptr);
        nMovieVersion = 0;
        KyvAsm::Movie m = KyvAsm::NewMovie(3);
        m.characters[1].kind = KyvLayout::kSprite;
        m.characters[2].kind = KyvLayout::kSprite;
        m.version = '6';
        m.characters[0].frames = {{Control::Background(0xFFFFFFFFu), Control::DoAction("End\n"),
                                   Control::InitAction(1, "End\n"), Control::InitAction(2, "End\n")}};
        ASSERT_TRUE(disc.Add("menu", m));
    }
    void TearDown() override
    {
        target.reset();
        gpKyvScriptRunner = nullptr;
        KyvSetClipLoaderListener(nullptr, nullptr);
        disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }
    KyvFilePtr Requested(const char* name) { return target->GetLoader()->findFile(name); }

    QueueRunner runner;
    Disc disc;
    std::unique_ptr<KyvTarget> target = std::make_unique<KyvTarget>();
};

} // namespace

TEST_F(TargetTest, LoadAnimationDropsATrailingKyvInAnyCase)
{
    KyvLoadAnimation(target.get(), "menu.KYV", "_level0");
    KyvLoadAnimation(target.get(), "menu.kyv.bak", "_level1");
    KyvLoadAnimation(target.get(), "ignored", "someClip"); // not a level: nothing yet
    target->GetLinker()->Update();
    EXPECT_EQ(Count("pfnLoadAnimation(\"menu\")"), 1);
    EXPECT_EQ(Count("pfnLoadAnimation(\"menu.kyv.bak\")"), 1);
    EXPECT_EQ(Count("pfnLoadAnimation(\"ignored\")"), 0);
}

TEST_F(TargetTest, AnAttachedMovieRunsFrameZeroAndTellsTheHost)
{
    KyvLoadAnimation(target.get(), "menu", "_level3");
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    EXPECT_EQ(runner.log, std::vector<std::string>{});
    target->GetLinker()->Update();
    KyvCIH* level = target->GetAnimationAtLevel(3);
    EXPECT_EQ(level->GetFile(), Requested("menu").get());
    EXPECT_EQ(level->SpriteInst()->mnFrame, 0);
    // Init actions in control order, then the frame script through the queue.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init", "init", "queue"}));
    EXPECT_EQ(Count("pfnSetBackgroundColour(0xffffffff)"), 1);
    EXPECT_EQ(Count("pfnLoadAnimationCompleted(\"menu\",\"_level3\")"), 1);
    EXPECT_EQ(nMovieVersion, 6);
    // The levels stay in depth order.
    target->GetAnimationAtLevel(1);
    target->GetAnimationAtLevel(24);
    std::vector<long> depths;
    for (KyvCIH* l = target->FirstLevel(); l; l = l->mpNext)
        depths.push_back(l->GetDepth());
    EXPECT_EQ(depths, (std::vector<long>{1, 3, 24}));
}

TEST_F(TargetTest, ALoadedFileAttachesAgainWithoutTheHostAndItsLoaderHearsCompleteAtOnce)
{
    KyvLoadAnimation(target.get(), "menu", "_level0");
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    target->GetLinker()->Update();
    RecordingHost::Get().calls.clear();
    g_Notices.clear();
    KyvValue* clipLoader = KyvString::Create("loader");
    clipLoader->AddRef();
    target->GetLinker()->Load("MENU", "_level2", clipLoader);
    EXPECT_EQ(g_Notices, std::vector<int>{1});
    target->GetLinker()->Update();
    EXPECT_EQ(Count("pfnLoadAnimation(\"MENU\")"), 0);
    EXPECT_EQ(target->GetAnimationAtLevel(2)->GetFile(), Requested("menu").get());
    EXPECT_EQ(g_Notices, std::vector<int>{1}); // no onLoadInit from that request
    clipLoader->Release();
}

TEST_F(TargetTest, ASecondRequestForOneClipReplacesTheFirst)
{
    ASSERT_TRUE(disc.Add("other", KyvAsm::NewMovie()));
    target->GetLinker()->Load("menu", "_level0", nullptr);
    target->GetLinker()->Load("other", "_level0", nullptr);
    // The first request's file has no user left: it is gone.
    EXPECT_FALSE(Requested("menu"));
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("other").get(), "other"));
    target->GetLinker()->Update();
    EXPECT_EQ(target->GetAnimationAtLevel(0)->GetFile(), Requested("other").get());
}

TEST_F(TargetTest, ShutdownHandsEveryImageBackRestored)
{
    KyvLoadAnimation(target.get(), "menu", "_level0");
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    target->GetLinker()->Update();
    target->Shutdown();
    EXPECT_TRUE(disc.Restored("menu"));
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 1);
}

TEST_F(TargetTest, ReplacingAClipsMovieReArmsItsFirstInitActionAndDropsItsReferences)
{
    ASSERT_TRUE(disc.Add("other", KyvAsm::NewMovie()));
    KyvLoadAnimation(target.get(), "menu", "_level0");
    KyvLoadAnimation(target.get(), "menu", "_level1"); // keeps the file after level 0 changes
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    target->GetLinker()->Update();
    // Each attach arms the first frame's init actions again: level 1 runs both too.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init", "init", "queue", "init", "init", "queue"}));
    runner.log.clear();
    KyvLoadAnimation(target.get(), "other", "_level0");
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("other").get(), "other"));
    target->GetLinker()->Update();
    // quirk: ending level 0's instance re-armed only the first init action.
    KyvMovieFrames(Requested("menu").get(), Requested("menu")->GetMainCharacter())
        .doFrameControls(nullptr, target->GetAnimationAtLevel(1), 0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init"}));
    target->Shutdown();
    EXPECT_TRUE(disc.Restored("menu")); // reference counts are back at 0
}

TEST_F(TargetTest, UnloadingALevelRootOnlyMarksItAndDropsItsRequest)
{
    ASSERT_TRUE(disc.Add("other", KyvAsm::NewMovie()));
    KyvLoadAnimation(target.get(), "menu", "_level0");
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    target->GetLinker()->Update();
    KyvCIH* level0 = target->GetAnimationAtLevel(0);
    ASSERT_EQ(level0->GetFile(), Requested("menu").get());
    KyvLoadAnimation(target.get(), "other", "_level0");
    EXPECT_TRUE(target->GetLinker()->HasRequest(level0));
    target->GetLinker()->Load("", "_level0", nullptr);
    EXPECT_FALSE(target->GetLinker()->HasRequest(level0));
    EXPECT_TRUE(level0->IsUnloaded());
    // The root keeps its movie, which still paces the target, until another
    // is attached there.
    target->GetLinker()->Update();
    target->GetLinker()->Update();
    EXPECT_EQ(level0->GetFile(), Requested("menu").get());
    EXPECT_EQ(target->RootMovie(), level0);
}

// The host's letting go of a movie empties only the level roots that were
// unloaded and asked for nothing since, and only for that movie: another
// level still showing it keeps the file, and the image goes back with the
// last root. A root script functions still name waits as a zombie.
TEST_F(TargetTest, ReleasingUnloadedLevelsEmptiesOnlyThatMoviesIdleRoots)
{
    ASSERT_TRUE(disc.Add("other", KyvAsm::NewMovie()));
    KyvLinker* linker = target->GetLinker();
    for (const char* level : {"_level0", "_level1"})
        KyvLoadAnimation(target.get(), "menu", level);
    KyvLoadAnimation(target.get(), "other", "_level2");
    linker->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    ASSERT_TRUE(disc.Complete(Requested("other").get(), "other", 0x20));
    linker->Update();
    KyvFile* menu = Requested("menu").get();
    KyvCIH* level1 = target->GetAnimationAtLevel(1);
    ASSERT_EQ(level1->GetFile(), menu);
    linker->Load("", "_level0", nullptr);
    linker->Load("", "_level2", nullptr);

    // Level 1 still shows the movie; level 2 shows another.
    EXPECT_EQ(linker->ReleaseUnloadedLevels(0x10), 1u);
    EXPECT_EQ(target->GetAnimationAtLevel(0)->GetFile(), nullptr);
    EXPECT_EQ(level1->GetFile(), menu);
    EXPECT_NE(target->GetAnimationAtLevel(2)->GetFile(), nullptr);
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 0);

    // Unloaded, then asked for another movie: it waits for that one.
    linker->Load("", "_level1", nullptr);
    KyvLoadAnimation(target.get(), "other", "_level1");
    EXPECT_EQ(linker->ReleaseUnloadedLevels(0x10), 0u);
    EXPECT_EQ(level1->GetFile(), menu);

    // Unloaded for good while a script function names it.
    linker->Load("", "_level1", nullptr);
    level1->IncZombieCount();
    EXPECT_EQ(linker->ReleaseUnloadedLevels(0x10), 1u);
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 1);
    EXPECT_FALSE(Requested("menu")) << "a later load asks the host again";
    KyvCIH* fresh = target->GetAnimationAtLevel(1);
    EXPECT_NE(fresh, level1);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    EXPECT_EQ(level1->meState, KyvCIH::kZombie);
    ASSERT_EQ(gpZombieVector->GetNumValues(), 1);
    level1->AddRef();
    level1->DecZombieCount();
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    level1->Release();

    EXPECT_EQ(linker->ReleaseUnloadedLevels(0x10), 0u) << "nothing left of it";
    EXPECT_EQ(linker->ReleaseUnloadedLevels(0x20), 1u);
    linker->Update(); // level 1's dropped request had it waiting to link
    EXPECT_EQ(Count("pfnFreeAnimation(0x20)"), 1);
}

TEST_F(TargetTest, TheLinkerRunsTheQueueAfterAttachingAndOnlyThen)
{
    gpKyvScriptRunner = KyvQueueingScriptRunner();
    KyvAsm::Movie m = KyvAsm::NewMovie(1);
    m.characters[0].frames = {{Control::DoAction("Push \"zero\"\nTrace\nEnd\n")}};
    ASSERT_TRUE(disc.Add("traced", m));
    KyvActionQueueC& queue = gpKyvAnimationTarget->Queue();
    // An update that attaches nothing leaves the queue alone.
    ASSERT_TRUE(queue.AddActionBack(0, (target->GetAnimationAtLevel(5)), 0));
    KyvLoadAnimation(target.get(), "traced", "_level0");
    target->GetLinker()->Update();
    EXPECT_EQ(queue.GetDequeSize(), 1);
    queue.ClearActions();
    ASSERT_TRUE(disc.Complete(Requested("traced").get(), "traced"));
    RecordingHost::Get().prints.clear();
    target->GetLinker()->Update();
    // Frame 0's script ran within the update that attached the movie.
    EXPECT_EQ(RecordingHost::Get().prints, std::vector<std::string>{"KyvTrace: zero\n"});
    EXPECT_EQ(queue.GetDequeSize(), 0);
}

namespace
{
KyvValue* Member(KyvValue* on, const char* name)
{
    const JxStringC key(name);
    return on->GetNativeHashVirtual()->Lookup(&key);
}

// A clip "holder" at depth 5 under level 0 with "menu" loaded into it.
KyvCIH* LoadIntoHolder(KyvTarget& target, Disc& disc)
{
    KyvCIH* holder = KyvCIH::Create((target.GetAnimationAtLevel(0)), 5, KyvCIH::kSprite, "holder");
    target.GetLinker()->Load("menu", "holder", nullptr);
    target.GetLinker()->Update();
    if (!disc.Complete(target.GetLoader()->findFile("menu").get(), "menu"))
        return holder;
    target.GetLinker()->Update();
    return holder;
}
} // namespace

TEST_F(TargetTest, AMovieLoadsIntoAClipNamedByItsPathAndOtherNamesAreIgnored)
{
    KyvCIH* holder = LoadIntoHolder(*target, disc);
    ASSERT_NE(holder->AnimationInst(), nullptr);
    EXPECT_EQ(holder->GetFile(), Requested("menu").get());
    EXPECT_EQ(Count("pfnLoadAnimationCompleted(\"menu\",\"_level0.holder\")"), 1);
    // A name that is no clip, or names nothing: no request.
    (target->GetAnimationAtLevel(0))->Set(&static_cast<const JxStringC&>(JxStringC("text")), Str("x"));
    target->GetLinker()->Load("other", "text", nullptr);
    target->GetLinker()->Load("other", "nothing.here", nullptr);
    target->GetLinker()->Update();
    EXPECT_EQ(Count("pfnLoadAnimation(\"other\")"), 0);
    holder->Release();
}

TEST_F(TargetTest, AMovieLoadsIntoANestedClipByAnyFormOfItsPath)
{
    KyvCIH* level0 = target->GetAnimationAtLevel(0);
    KyvCIH* outer = KyvCIH::Create(level0, 5, KyvCIH::kSprite, "outer");
    KyvCIH* inner = KyvCIH::Create(outer, 1, KyvCIH::kSprite, "inner");
    for (const char* path : {"outer.inner", "_level0.outer.inner", "/outer/inner", "_root.outer.inner"})
    {
        target->GetLinker()->Load("menu", path, nullptr);
        EXPECT_TRUE(target->GetLinker()->HasRequest(inner)) << path;
        target->GetLinker()->CancelLoad(inner);
    }
    target->GetLinker()->Load("menu", "outer.inner", nullptr);
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(target->GetLoader()->findFile("menu").get(), "menu"));
    target->GetLinker()->Update();
    EXPECT_NE(inner->AnimationInst(), nullptr); // the clip shows the movie now
    EXPECT_EQ(outer->AnimationInst(), nullptr);
    EXPECT_EQ(Count("pfnLoadAnimationCompleted(\"menu\",\"_level0.outer.inner\")"), 1);
    inner->Release();
    outer->Release();
}

TEST_F(TargetTest, AClipThatGoesAwayDropsItsPendingLoad)
{
    ASSERT_TRUE(disc.Add("other", KyvAsm::NewMovie()));
    KyvCIH* level0 = (target->GetAnimationAtLevel(0));
    KyvCIH* holder = KyvCIH::Create(level0, 5, KyvCIH::kSprite, "holder");
    target->GetLinker()->Load("other", "holder", nullptr);
    ASSERT_TRUE(target->GetLinker()->HasRequest(holder));
    // Only the sim target's linker hears of the clip going; this one's
    // request is cancelled by hand, as the display list does.
    target->GetLinker()->CancelLoad(holder);
    level0->mNativeHash.Unset(&holder->mName);
    holder->Release();
    target->GetLinker()->Update();
    EXPECT_FALSE(Requested("other")); // no user left
}

TEST_F(TargetTest, UnloadingAClipEmptiesItAtTheNextUpdate)
{
    KyvCIH* holder = LoadIntoHolder(*target, disc);
    KyvCIH* clip = holder;
    ASSERT_NE(clip->GetFile(), nullptr);
    target->GetLinker()->Load("", "holder", nullptr);
    EXPECT_TRUE(target->GetLinker()->HasRequest(clip)); // the empty name's own request
    EXPECT_TRUE(holder->IsUnloaded());
    target->GetLinker()->Update();
    EXPECT_EQ(clip->GetFile(), nullptr);
    EXPECT_FALSE(target->GetLinker()->HasRequest(clip));
    EXPECT_EQ(holder->meState, KyvCIH::kNormal);
    EXPECT_TRUE(holder->getIsDefined());
    EXPECT_EQ(Member((target->GetAnimationAtLevel(0)), "holder"), holder);
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    holder->Release();
}

TEST_F(TargetTest, UnloadingAClipScriptStillNamesMakesAZombieAndAFreshClipTakesItsPlace)
{
    KyvCIH* holder = LoadIntoHolder(*target, disc);
    KyvObject* keeper = KyvObject::Create();
    keeper->AddRef();
    const JxStringC key("clip");
    keeper->Set(&key, holder);
    holder->IncZombieCount(); // a script function made in its movie
    target->GetLinker()->Load("", "holder", nullptr);
    target->GetLinker()->Update();
    KyvCIH* fresh = static_cast<KyvCIH*>(Member((target->GetAnimationAtLevel(0)), "holder"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, holder);
    EXPECT_EQ(holder->meState, KyvCIH::kZombie);
    EXPECT_TRUE(holder->getIsDefined());
    EXPECT_EQ(holder->mpInList, nullptr); // out of the display
    EXPECT_EQ(fresh->GetDepth(), 5);      // at its depth, with its name
    EXPECT_STREQ(fresh->mName.c_str(), "holder");
    EXPECT_EQ(holder->GetFile(), nullptr);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    EXPECT_EQ(Member(keeper, "clip"), fresh); // values follow the fresh clip
    EXPECT_FALSE(target->GetLinker()->HasRequest(holder));
    ASSERT_EQ(gpZombieVector->GetNumValues(), 1);
    EXPECT_EQ(gpZombieVector->mpValues[0], holder);
    EXPECT_EQ(holder->getGCRoot(), 1u);
    // The last function goes: the zombie leaves the vector.
    holder->DecZombieCount();
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    EXPECT_EQ(holder->meState, KyvCIH::kNormal);
    EXPECT_EQ(holder->getGCRoot(), 0u);
    holder->Release();
    keeper->Release();
}

TEST_F(TargetTest, ZombieConversionOfLevelRootsAndItsRefusals)
{
    KyvLinker* linker = target->GetLinker();
    KyvCIH* root = target->GetAnimationAtLevel(2);
    // No zombie: only marked unloaded.
    EXPECT_EQ(linker->ConvertToZombie(root), root);
    EXPECT_EQ(root->meState, KyvCIH::kUnloaded);
    // No zombie vector: reported, the clip stays.
    root->meState = KyvCIH::kZombie;
    KyvValueVector* vector = gpZombieVector;
    gpZombieVector = nullptr;
    EXPECT_EQ(linker->ConvertToZombie(root), root);
    gpZombieVector = vector;
    EXPECT_EQ(root->meState, KyvCIH::kUnloaded);
    // A level root: the level keeps its place under a fresh handle.
    root->meState = KyvCIH::kZombie;
    root->IncZombieCount();
    KyvCIH* fresh = linker->ConvertToZombie(root);
    ASSERT_NE(fresh, root);
    EXPECT_EQ(target->GetAnimationAtLevel(2), fresh);
    EXPECT_EQ(fresh->mnLevel, 2);
    EXPECT_EQ(root->mpInList, nullptr);
    EXPECT_EQ(gpZombieVector->GetNumValues(), 1);
    // Cleaning mode lets every zombie go, named or not.
    root->AddRef();
    KyvUpdateZombieVector(true);
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    EXPECT_EQ(root->meState, KyvCIH::kNormal);
    EXPECT_EQ(root->getGCRoot(), 0u);
    root->Release();
}

TEST_F(TargetTest, TheClipLoadersListenersHearEachNoticeByNameWithItsClip)
{
    static std::vector<std::string> heard;
    heard.clear();
    KyvSetClipLoaderListener(
        [](void* context, const KyvClipLoaderNotice& n)
        {
            char line[96];
            std::snprintf(line, sizeof line, "%s %s %s", n.event, n.fileName,
                          n.target ? (n.target->mnLevel >= 0 ? "level" : "clip") : "-");
            heard.push_back(line);
            EXPECT_EQ(context, &heard);
        },
        &heard);
    KyvValue* clipLoader = KyvObject::Create();
    clipLoader->AddRef();
    target->GetLinker()->Load("menu", "_level1", clipLoader);
    target->GetLinker()->Update();
    ASSERT_TRUE(disc.Complete(Requested("menu").get(), "menu"));
    target->GetLinker()->Update();
    // Loaded already: "onLoadComplete" at once, with the clip.
    target->GetLinker()->Load("menu", "_level2", clipLoader);
    target->GetLinker()->Load("absent", "_level3", clipLoader);
    target->GetLinker()->Load("", "_level3", nullptr); // the request goes: so does its file
    EXPECT_EQ(heard, (std::vector<std::string>{"onLoadComplete menu -", "onLoadInit menu level",
                                               "onLoadComplete menu level", "onLoadError absent -"}));
    EXPECT_STREQ(KyvClipLoaderEventName(0), "");
    clipLoader->Release();
}

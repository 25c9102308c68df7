// The UI movie manager: the animation table and its references, the "uix"
// asset handler feeding the screen table, the page pool, the sound handles,
// and the manager's activation, ticks and render message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/RenderScene.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "tests/ui/UixWriter.h"
#include "ui/KyvAnimationManager.h"
#include "ui/KyvAuxMemory.h"
#include "ui/KyvAuxSound.h"
#include "ui/KyvCommand.h"
#include "ui/KyvListener.h"
#include "ui/KyvManager.h"
#include "ui/KyvScreen.h"
#include "ui/KyvUiHost.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvRuntime.h"

namespace
{

using Mirel::Kyv::AnimationManager;
using Mirel::Kyv::KyvAnimationInfo;
using Mirel::Kyv::KyvManager;
using Mirel::Kyv::KyvUiHost;
using UixWriter::Data;

// A one-frame movie whose frame traces text (and defines "Got", which traces
// its argument).
void TracingMovie(const std::string& text, Data& image, Data& constants)
{
    KyvAsm::Movie movie = KyvAsm::NewMovie(1);
    movie.characters[0].frames = {{KyvAsm::Control::DoAction(
        "Push \"" + text +
        "\"\nTrace\nDefineFunction \"Got\" \"a\" {\n Push \"a\"\n GetVariable\n Trace\n}\nStop\nEnd\n")}};
    std::string error;
    ASSERT_TRUE(KyvAsm::WriteMovie(movie, image, constants, &error)) << error;
}

// A container whose movie image and constants start on word boundaries when
// the file does (a skipped chunk pads after the title), or, with aligned
// false, one byte past them.
Data Container(const std::string& title, const Data& image, const Data& constants, bool aligned = true)
{
    const size_t header = 16 + title.size() + 1;
    Data pad = UixWriter::Chunk("pad ", Data((8 - (header + 8) % 4 + (aligned ? 0 : 1)) % 4 + 4, 0));
    Data ends = UixWriter::Chunk("pad ", Data((4 - image.size() % 4) % 4 + (aligned ? 0 : 3), 0));
    return UixWriter::Join({UixWriter::Header(title), pad, UixWriter::Chunk("apti", image), ends,
                            UixWriter::Chunk("cons", constants),
                            UixWriter::Chunk("rubi", KyvUnits::WriteUnits({}))});
}

Data Container(const std::string& title, const std::string& text, bool aligned = true)
{
    Data image, constants;
    TracingMovie(text, image, constants);
    return Container(title, image, constants, aligned);
}

// The base movie, which sends the UI tick from each of its frames.
void AddTickingBase()
{
    const std::string tick = UiHostTest::CallNative("system", "Tick") + "End\n";
    KyvAsm::Movie base = KyvAsm::NewMovie(1);
    base.characters[0].frames = {{KyvAsm::Control::DoAction(tick)}, {KyvAsm::Control::DoAction(tick)}};
    Data image, constants;
    std::string error;
    ASSERT_TRUE(KyvAsm::WriteMovie(base, image, constants, &error)) << error;
    ASSERT_TRUE(AnimationManager::AddMovie("base", image, constants, KyvUnits::WriteUnits({})));
}

// Game ticks of 33 ms on the in-game clock, set back at the end; the base
// movie sends a UI tick a frame.
class GameTicks
{
public:
    GameTicks() = default;
    GameTicks(const GameTicks&) = delete;
    GameTicks& operator=(const GameTicks&) = delete;
    ~GameTicks() { KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime(); }
    void operator()(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Ms += 33;
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime::FromMs(m_Ms);
            QXS::SendMsg(QXS::iMsgRunningTick);
        }
    }

private:
    u32 m_Ms = 0;
};

bool Traced(const std::string& line)
{
    for (const std::string& l : UiHostTest::TraceLines())
        if (l == line)
            return true;
    return false;
}

// The "uix" handler feeding the screen table while it lives, told of
// "UI\\HUD_Main.uix".
struct ScreenFeed
{
    ScreenFeed()
    {
        file.mpFileName = "UI\\HUD_Main.uix";
        handler.SetUixLoadCallback(&Mirel::UI::UIScreenManager::SetScreenDataLoaded);
        handler.SetUixUnloadCallback(&Mirel::UI::UIScreenManager::SetScreenDataUnloaded);
    }
    ~ScreenFeed()
    {
        handler.SetUixLoadCallback(nullptr);
        handler.SetUixUnloadCallback(nullptr);
    }
    ScreenFeed(const ScreenFeed&) = delete;
    ScreenFeed& operator=(const ScreenFeed&) = delete;

    Mirel::Kyv::KyvResourceHandler& handler = Mirel::Kyv::KyvResourceHandler::Get();
    cPloskFileIdentifier file;
};

class KyvManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { UiHostTest::Start(); }
    void TearDown() override
    {
        KyvUiHost::Stop();
        AnimationManager::Reset();
        UiHostTest::Stop();
    }
};

TEST_F(KyvManagerTest, AMovieIsFoundByItsNameAfterItsFoldersInAnyCase)
{
    const Data image(16, 1), constants(8, 2);
    ASSERT_TRUE(AnimationManager::AddMovie("mainmenu", image, constants, KyvUnits::WriteUnits({})));
    const KyvAnimationInfo* slot = AnimationManager::GetAnimation("mainmenu");
    ASSERT_NE(slot, nullptr);
    for (const char* name : {"MainMenu", "ui/menus/MAINMENU", "ui\\menus\\mainMenu", "a/b\\MainMenu"})
        EXPECT_EQ(AnimationManager::GetAnimation(name), slot) << name;
    for (const char* name : {"mainmenu/", "mainmenu.kyv", "main", "ui/mainmenux"})
        EXPECT_EQ(AnimationManager::GetAnimation(name), nullptr) << name;
    EXPECT_EQ(AnimationManager::GetAnimation(slot->pRawData), slot);
    EXPECT_TRUE(KyvManager::IsAnimationLoaded("UI/MainMenu"));
    EXPECT_FALSE(AnimationManager::AddMovie("MAINMENU", image, constants, KyvUnits::WriteUnits({})));
    // A title with folders is kept by the name after them, so loads find it.
    ASSERT_TRUE(AnimationManager::AddMovie("ui\\menus/Options", image, constants, {}));
    ASSERT_NE(AnimationManager::GetAnimation("options"), nullptr);
    EXPECT_STREQ(AnimationManager::GetAnimation("options")->kyvFileName, "Options");
    // A name of folders only is no name: a request ending in a folder would find it.
    EXPECT_FALSE(AnimationManager::AddMovie("ui/menus/", image, constants, {}));
    Data folders = Container("ui\\menus\\", "folders");
    EXPECT_FALSE(Mirel::Kyv::KyvResourceHandler::Get().Init(folders.data(), static_cast<u32>(folders.size()),
                                                            nullptr));
    EXPECT_TRUE(Traced("UI container refused: it has no title"));
    EXPECT_EQ(AnimationManager::GetAnimation("ui/"), nullptr);
}

TEST_F(KyvManagerTest, TheTableHoldsOneHundredAndTwentyEightContainers)
{
    const Data image(16, 1), constants(8, 2);
    for (u32 i = 0; i < AnimationManager::kSlots; ++i)
        ASSERT_TRUE(AnimationManager::AddMovie(("m" + std::to_string(i)).c_str(), image, constants, {})) << i;
    EXPECT_FALSE(AnimationManager::AddMovie("one-more", image, constants, {}));
    EXPECT_EQ(AnimationManager::GetUnusedAnimation(), nullptr);
    Data file = Container("late", "late");
    EXPECT_FALSE(
        Mirel::Kyv::KyvResourceHandler::Get().Init(file.data(), static_cast<u32>(file.size()), nullptr));
    EXPECT_TRUE(Traced("UI container refused: all 128 container slots are in use"));
    // One unloaded: its slot is the next one taken.
    KyvAnimationInfo* m5 = AnimationManager::GetAnimation("m5");
    AnimationManager::ReleaseContainer(m5);
    EXPECT_EQ(AnimationManager::GetUnusedAnimation(), m5);
}

// A slot leaves its loaded state only when every load of it is freed; a free
// that arrives after its container went, or after the slot was reused for
// another container, changes nothing.
TEST_F(KyvManagerTest, ASlotIsFreedWithItsLastReferenceAndStaleFreesAreIgnored)
{
    const Data image(16, 1), constants(8, 2);
    ASSERT_TRUE(AnimationManager::AddMovie("twice", image, constants, {}));
    KyvAnimationInfo* slot = AnimationManager::GetAnimation("twice");
    const KyvHandle handle = slot->Handle();
    slot->m_RefCount = 2; // two loads served
    slot->SetUsageInfo(Mirel::Kyv::LOADED_AND_USED);
    AnimationManager::KyvCallback_FreeAnimation(handle);
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::LOADED_AND_USED);
    AnimationManager::KyvCallback_FreeAnimation(handle);
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::LOADED_NOT_USED);
    EXPECT_EQ(slot->m_RefCount, 0);
    AnimationManager::KyvCallback_FreeAnimation(0);

    // Unloaded while held: found no more, released with its last free; the
    // slot's next container is not touched by the old holder's free.
    slot->m_RefCount = 1;
    AnimationManager::ReleaseContainer(slot);
    EXPECT_TRUE(slot->canFree);
    EXPECT_EQ(AnimationManager::GetAnimation("twice"), nullptr);
    EXPECT_NE(AnimationManager::GetUnusedAnimation(), slot);
    AnimationManager::Slot(1).SetUsageInfo(Mirel::Kyv::NOT_USED);
    AnimationManager::KyvCallback_FreeAnimation(handle);
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::NOT_USED);
    ASSERT_TRUE(AnimationManager::AddMovie("next", image, constants, {}));
    ASSERT_EQ(AnimationManager::GetAnimation("next"), slot);
    slot->m_RefCount = 1;
    AnimationManager::KyvCallback_FreeAnimation(handle);
    EXPECT_EQ(slot->m_RefCount, 1);
    AnimationManager::KyvCallback_FreeAnimation(slot->Handle());
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::LOADED_NOT_USED);
}

// A container streamed in reaches the screen table by its file name and plays
// on its screen's level; its unload takes it out of the table; a damaged one
// costs nothing but itself. The asset in console memory is used in place, one
// elsewhere copied.
TEST_F(KyvManagerTest, AStreamedContainerOpensItsScreenAndItsUnloadReleasesIt)
{
    using Mirel::UI::UIScreenManager;
    Mirel::Kyv::KyvResourceHandler& handler = Mirel::Kyv::KyvResourceHandler::Get();
    handler.SetUixLoadCallback(&UIScreenManager::SetScreenDataLoaded);
    handler.SetUixUnloadCallback(&UIScreenManager::SetScreenDataUnloaded);
    ASSERT_TRUE(KyvUiHost::Start());
    const Data bytes = Container("hud_main", "hud");
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    auto* asset = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "asset", 0, 32, 0));
    std::copy(bytes.begin(), bytes.end(), asset);
    cPloskFileIdentifier file;
    file.mpFileName = "UI\\HUD_Main.uix";

    Data damaged = bytes;
    damaged[0] = 'x';
    EXPECT_FALSE(handler.Init(damaged.data(), static_cast<u32>(damaged.size()), &file));
    EXPECT_TRUE(Traced("UI container refused: not a UI container"));
    ASSERT_TRUE(handler.Init(asset, static_cast<u32>(bytes.size()), &file));
    const KyvAnimationInfo* slot = AnimationManager::GetAnimation("HUD_MAIN");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->kyvId, 0u) << "the damaged container's slot is free again";
    EXPECT_FALSE(slot->ownsCopies) << "used in place";
    EXPECT_GE(slot->kyvData.data(), asset);
    EXPECT_LT(slot->kyvData.data(), asset + bytes.size());
    UiTest::OpenThroughHost("_level4");
    ASSERT_TRUE(UIScreenManager::IsScreenShowing(5));
    UiHostTest::TraceLines().clear();
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 12));
    EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{"KyvTrace: 12"});

    // Its unload frees the asset while the closed screen's movie is still
    // loaded: the runtime holds the slot's copy.
    UIScreenManager::CloseAllScreens(true);
    UiTest::UiTick();
    KyvUiHost::Update(33);
    EXPECT_TRUE(slot->ownsCopies);
    EXPECT_TRUE(handler.DeInit(asset, 0, &file));
    heap.Free(asset, 0);
    EXPECT_EQ(AnimationManager::GetAnimation("hud_main"), nullptr);
    EXPECT_EQ(AnimationManager::GetAnimation(static_cast<const void*>(asset)), nullptr);
    EXPECT_TRUE(handler.DeInit(asset, 0, &file)) << "an image no slot holds releases nothing";

    // Its movie off word boundaries: copied.
    Data host = Container("other", "other", false);
    ASSERT_TRUE(handler.Init(host.data(), static_cast<u32>(host.size()), nullptr));
    const KyvAnimationInfo* copied = AnimationManager::GetAnimation("other");
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->ownsCopies);
    EXPECT_EQ(AnimationManager::GetAnimation(static_cast<const void*>(host.data())), copied);
    handler.SetUixLoadCallback(nullptr);
    handler.SetUixUnloadCallback(nullptr);
    KyvUiHost::Stop(); // the runtime lets go of the movie
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::NOT_USED);
}

// In the game a streamed container's screen opens and its movie is loaded
// once the UI is on; the movie stays loaded after the screen closes. The container's unload frees the asset
// at once: the runtime plays on and stops without reading it.
TEST_F(KyvManagerTest, AContainerUnloadedUnderItsLoadedMovieLeavesTheRuntimeItsCopy)
{
    using Mirel::UI::UIScreenManager;
    Mirel::Kyv::KyvResourceHandler& handler = Mirel::Kyv::KyvResourceHandler::Get();
    handler.SetUixLoadCallback(&UIScreenManager::SetScreenDataLoaded);
    const bool registered = QXS::iMsgRunningTick.IsNull();
    if (registered)
        QXS::CEventHandler::RegisterMsg(QXS::iMsgRunningTick, "iMsgRunningTick", QXS::kFormatUInt32);
    AddTickingBase();
    const Data bytes = Container("hud_main", "hud");
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    auto* asset = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "asset", 0, 32, 0));
    std::copy(bytes.begin(), bytes.end(), asset);
    const KyvAnimationInfo* slot = nullptr;
    {
        KyvManager manager(nullptr, KyvManager::GameOptions());
        manager.SetPreUpdateCallback(&UIScreenManager::ProcessScreenManagement);
        ASSERT_TRUE(manager.StartKyvService());
        ASSERT_TRUE(handler.Init(asset, static_cast<u32>(bytes.size()), nullptr));
        slot = AnimationManager::GetAnimation("hud_main");
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->ownsCopies) << "used in place until the runtime takes it";
        // The row's screen opens and switches the UI on; the screen's load is
        // served at the next ticks.
        GameTicks ticks;
        ticks(1);
        EXPECT_TRUE(manager.IsActivated());
        ticks(3);
        EXPECT_EQ(slot->m_RefCount, 1);
        EXPECT_TRUE(slot->ownsCopies);
        UIScreenManager::CloseAllScreens(true);
        ticks(1);
        EXPECT_TRUE(handler.DeInit(asset, 0, nullptr));
        heap.Free(asset, 0);
        EXPECT_FALSE(KyvManager::IsAnimationLoaded("hud_main"));
        ticks(3);
    }
    EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::NOT_USED) << "released with the runtime's free";
    handler.SetUixLoadCallback(nullptr);
    if (registered)
        QXS::CEventHandler::UnRegisterMsg(QXS::iMsgRunningTick);
    UIScreenManager::ResetScreenList();
}

// Requests of exactly the page size come from the pool while pages are left
// (then null, with no heap fall-back); any other size from the heap, and a
// heap block's free never touches the pool.
TEST_F(KyvManagerTest, ThePagePoolServesExactPageRequestsOnly)
{
    const Mirel::Kyv::KyvManagerOptions_s game = KyvManager::GameOptions();
    Mirel::Kyv::KyvAuxMemory memory(nullptr, game.pageSize, game.numPages);
    using Mirel::Kyv::KyvAuxMemory;
    void* before = KyvAuxMemory::KyvCallback_MemAlloc(game.pageSize);
    EXPECT_FALSE(memory.InPool(before)) << "before the start every request is the heap's";
    KyvAuxMemory::KyvCallback_MemFree(before);
    ASSERT_TRUE(memory.StartKyvService());
    struct Row
    {
        u32 size;
        bool pooled;
    };
    for (const Row& r : {Row{49152, true}, Row{49151, false}, Row{49153, false}, Row{16, false}})
    {
        void* p = KyvAuxMemory::KyvCallback_MemAlloc(r.size);
        ASSERT_NE(p, nullptr) << r.size;
        EXPECT_EQ(memory.InPool(p), r.pooled) << r.size;
        const u32 free = memory.FreePages();
        KyvAuxMemory::KyvCallback_MemFreeSize(p, r.size);
        EXPECT_EQ(memory.FreePages(), free + (r.pooled ? 1 : 0)) << r.size;
    }
    std::vector<void*> pages;
    for (u32 i = 0; i < game.numPages; ++i)
        pages.push_back(KyvAuxMemory::KyvCallback_MemAlloc(game.pageSize));
    for (void* p : pages)
        ASSERT_TRUE(memory.InPool(p));
    EXPECT_EQ(KyvAuxMemory::KyvCallback_MemAlloc(game.pageSize), nullptr) << "the 49th page";
    KyvAuxMemory::KyvCallback_MemFree(pages.back());
    pages.back() = KyvAuxMemory::KyvCallback_MemAlloc(game.pageSize);
    EXPECT_TRUE(memory.InPool(pages.back()));
    for (void* p : pages)
        KyvAuxMemory::KyvCallback_MemFree(p);
    EXPECT_EQ(memory.FreePages(), game.numPages);
}

struct SoundLog final : Mirel::Kyv::ISoundHandler
{
    std::vector<std::string> lines;
    void StartSound(const char* name) override { lines.push_back(std::string("sound ") + name); }
    void StartSoundStream(const char* path, bool looping, float value) override
    {
        lines.push_back(std::string("stream ") + path + (looping ? " loop " : " once ") +
                        std::to_string(value));
    }
};

TEST_F(KyvManagerTest, SoundsAreNamedByTheirEmxFileAndGoToTheSoundHandler)
{
    using Mirel::Kyv::KyvAuxSound;
    KyvManager manager;
    const KyvHandle click = KyvAuxSound::KyvCallbackLoadSound(0, 3, "sounds\\click.wav");
    const KyvHandle bare = KyvAuxSound::KyvCallbackLoadSound(0, 4, "beep");
    ASSERT_NE(click, 0u);
    EXPECT_STREQ(KyvAuxSound::SoundName(click), "sounds\\click.emx");
    EXPECT_STREQ(KyvAuxSound::SoundName(bare), "beep.emx");
    EXPECT_EQ(KyvAuxSound::ActiveSounds(), 2u);
    KyvAuxSound::KyvCallbackStartSound(click, nullptr); // no handler: nothing plays
    KyvAuxSound::StartSoundStream("music", "true", "1");
    SoundLog log;
    manager.RegisterSoundHandler(&log);
    KyvAuxSound::KyvCallbackStartSound(click, nullptr);
    KyvAuxSound::KyvCallbackStartSound(99, nullptr);
    KyvAuxSound::StartSoundStream("music", "TRUE", "0.5");
    KyvAuxSound::StartSoundStream("theme.aif", "false", "2");
    KyvAuxSound::StartSoundStream("jingle.wav", "yes", "x");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound sounds\\click.emx",
                                                   "stream audiostreams\\music.exa loop 0.500000",
                                                   "stream audiostreams\\theme.exa once 2.000000",
                                                   "stream audiostreams\\jingle.wav once 0.000000"}));
    KyvAuxSound::KyvCallbackFreeSound(click);
    KyvAuxSound::KyvCallbackFreeSound(click);
    EXPECT_EQ(KyvAuxSound::ActiveSounds(), 1u);
    EXPECT_EQ(KyvAuxSound::SoundName(click), nullptr);
    KyvAuxSound::Reset();
}

struct CommandLog final : Mirel::Kyv::ILocaleHandler, Mirel::Kyv::IVideoHandler
{
    std::vector<std::string> lines;
    const char16_t* GetLocalisedText(const char*) override { return nullptr; }
    void SetCurrentLanguage(unsigned long language) override
    {
        lines.push_back("language " + std::to_string(language));
    }
    void PlayVideo(const char* argument) override { lines.push_back(std::string("play ") + argument); }
    void EndVideo() override { lines.push_back("end"); }
};

TEST_F(KyvManagerTest, TheManagersCommandsReachTheirHandlersOnly)
{
    KyvManager manager;
    KyvManager::CommandSetCurrentLanguage("3"); // no handlers: nothing happens
    KyvManager::CommandVideoPlay("intro");
    KyvManager::CommandVideoEnd();
    CommandLog log;
    manager.RegisterLocaleHandler(&log);
    manager.RegisterVideoHandler(&log);
    KyvManager::CommandSetCurrentLanguage("3");
    KyvManager::CommandVideoPlay("intro 1");
    KyvManager::CommandVideoEnd();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"language 3", "play intro 1", "end"}));

    // The movies reach them by name through the runtime's command hook, with
    // the word counts they take.
    log.lines.clear();
    ASSERT_EQ(gKyvFuncs.pfnCommand, &Mirel::Kyv::KyvCallbackCommand);
    gKyvFuncs.pfnCommand("VideoPlay", "intro 2");
    gKyvFuncs.pfnCommand("VideoEnd", "now"); // takes no words: nothing
    gKyvFuncs.pfnCommand("VideoEnd", "");
    gKyvFuncs.pfnCommand("SetCurrentLanguage", "4");
    gKyvFuncs.pfnCommand("SetCurrentLanguage", "4 5");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"play intro 2", "end", "language 4"}));
}

// Counts the UI's messages.
class Listener final : public QXS::CEventHandler
{
public:
    int activates = 0, deactivates = 0, ticks = 0, renders = 0;
    QXS::CEventId render;

    Listener()
    {
        RegisterMsg(render, "iMsgDoRenderFullScreen", QXS::kFormatCamera);
        LinkMsg(Mirel::Kyv::iMsgKyvActivate, nullptr, 1);
        LinkMsg(Mirel::Kyv::iMsgKyvDeactivate, nullptr, 1);
        LinkMsg(Mirel::Kyv::iMsgKyvTick, nullptr, 1);
        LinkMsg(render, nullptr, 1);
    }
    ~Listener() override { UnRegisterMsg(render); }
    void HandleEvents(QXS::CMsg& msg) override
    {
        activates += msg.Is(Mirel::Kyv::iMsgKyvActivate) ? 1 : 0;
        deactivates += msg.Is(Mirel::Kyv::iMsgKyvDeactivate) ? 1 : 0;
        ticks += msg.Is(Mirel::Kyv::iMsgKyvTick) ? 1 : 0;
        renders += msg.Is(render) ? 1 : 0;
    }
};

int s_PreUpdates = 0;

// The framework's running tick, registered for the test when nothing has.
class RunningTick
{
public:
    RunningTick()
    {
        if (!QXS::iMsgRunningTick.IsNull())
            return;
        QXS::CEventHandler::RegisterMsg(QXS::iMsgRunningTick, "iMsgRunningTick", QXS::kFormatUInt32);
        m_registered = true;
    }
    ~RunningTick()
    {
        if (m_registered)
            QXS::CEventHandler::UnRegisterMsg(QXS::iMsgRunningTick);
    }
    RunningTick(const RunningTick&) = delete;
    RunningTick& operator=(const RunningTick&) = delete;

private:
    bool m_registered = false;
};

// Inactive, a tick sends iMsgKyvTick and the module render sends nothing;
// Activate loads the base movie into level 0, which plays on the ticks by the
// in-game clock, and the module render sends the render message; activating
// or deactivating twice counts once.
TEST_F(KyvManagerTest, ActivationPlaysTheBaseMovieOnTheTicksAndSendsEachMessageOnce)
{
    const RunningTick running;
    Data image, constants;
    TracingMovie("base frame", image, constants);
    ASSERT_TRUE(AnimationManager::AddMovie("base", image, constants, KyvUnits::WriteUnits({})));
    {
        KyvManager manager(nullptr, KyvManager::GameOptions());
        Listener listener;
        s_PreUpdates = 0;
        manager.SetPreUpdateCallback([] { ++s_PreUpdates; });
        manager.SetPreUpdateCallback(nullptr);
        ASSERT_TRUE(manager.StartKyvService());
        EXPECT_TRUE(KyvManager::RuntimeRunning());
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime::FromMs(1000);
        QXS::SendMsg(QXS::iMsgRunningTick);
        EXPECT_EQ(listener.ticks, 1);
        EXPECT_EQ(s_PreUpdates, 1) << "a null callback keeps the one set";
        sRenderView view{};
        EXPECT_EQ(static_cast<iModule&>(manager).Render(view, cTime()), eCALL_SUCCESS);
        EXPECT_EQ(listener.renders, 0);
        manager.Deactivate();
        EXPECT_EQ(listener.deactivates, 0);

        manager.Activate();
        manager.Activate();
        EXPECT_EQ(listener.activates, 1);
        for (u32 ms = 1033; ms < 1200; ms += 33)
        {
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime::FromMs(ms);
            QXS::SendMsg(QXS::iMsgRunningTick);
        }
        EXPECT_EQ(listener.ticks, 1) << "the runtime advances instead";
        EXPECT_TRUE(Traced("KyvTrace: base frame"));
        static_cast<iModule&>(manager).Render(view, cTime());
        EXPECT_EQ(listener.renders, 1);
        manager.TickUpdate();
        EXPECT_EQ(listener.ticks, 1);

        manager.Deactivate();
        manager.Deactivate();
        EXPECT_EQ(listener.deactivates, 1);
        manager.TickUpdate();
        EXPECT_EQ(listener.ticks, 2);
        static_cast<iModule&>(manager).Render(view, cTime());
        EXPECT_EQ(listener.renders, 1);
    }
    EXPECT_FALSE(KyvManager::RuntimeRunning());
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime();
}

// Input the pre-update callback queues while the UI is off goes with the
// tick: none of it waits for the first active frame.
TEST_F(KyvManagerTest, InputQueuedWhileTheUiIsOffIsDropped)
{
    const RunningTick running;
    KyvManager manager(nullptr, KyvManager::GameOptions());
    manager.SetPreUpdateCallback(
        [] { KyvAddToInputQueue(KyvInputType_Enter, KyvInputState_Pressed, KyvInputController_Keyboard); });
    ASSERT_TRUE(manager.StartKyvService());
    ASSERT_FALSE(manager.IsActivated());
    ASSERT_NE(gpKyvAnimationTarget, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        QXS::SendMsg(QXS::iMsgRunningTick);
        EXPECT_EQ(gpKyvAnimationTarget->QueuedInputs(), 0) << i;
    }
}

// Records the controller events that reach it.
class InputRecorder final : public Mirel::Kyv::KyvListener
{
public:
    int taken = 0;
    InputRecorder() : KyvListener(Mirel::Kyv::PRIORITY_ERROR)
    {
        SetAllControllers(true);
        SetAllEvents(true);
        ControllerListen();
    }
    void HandleInput(Mirel::Kyv::eUIController, Mirel::Kyv::eUIEvent) override { ++taken; }
};

// The game's path: a container streamed in opens its row's screen on the
// manager's tick, which switches the UI on; the screen's movie loads on a UI
// tick the base movie sends, and the screen shows once the movie reports
// "LoadComplete"; its listener takes the controller's input until its close
// releases it; the close takes the movie off its level.
TEST_F(KyvManagerTest, AStreamedScreenOpensShowsTakesInputAndCloses)
{
    using Mirel::Kyv::KyvListenerManager;
    using Mirel::UI::UIScreenManager;
    const RunningTick running;
    AddTickingBase();
    KyvAsm::Movie screen = KyvAsm::NewMovie(1);
    screen.characters[0].frames = {{KyvAsm::Control::DoAction(
        UiHostTest::CallNative("system", "LoadComplete", {"\"_level4\""}) +
        "DefineFunction \"Got\" \"a\" {\n Push \"a\"\n GetVariable\n Trace\n}\nStop\nEnd\n")}};
    Data image, constants;
    std::string error;
    ASSERT_TRUE(KyvAsm::WriteMovie(screen, image, constants, &error)) << error;
    const Data bytes = Container("hud_main", image, constants);
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    auto* asset = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "asset", 0, 32, 0));
    std::copy(bytes.begin(), bytes.end(), asset);
    const ScreenFeed feed;
    Mirel::Kyv::KyvResourceHandler& handler = feed.handler;
    const cPloskFileIdentifier& file = feed.file;
    {
        KyvManager manager(nullptr, KyvManager::GameOptions());
        manager.SetPreUpdateCallback(&UIScreenManager::ProcessScreenManagement);
        ASSERT_TRUE(manager.StartKyvService());
        KyvListenerManager* listeners = KyvListenerManager::GetSingleton();
        ASSERT_NE(listeners, nullptr);
        GameTicks ticks;
        InputRecorder recorder; // above the screens: gets what no screen takes
        const auto press = [&]
        {
            const int before = recorder.taken;
            EXPECT_TRUE(listeners->QueueEvent({Mirel::Kyv::UI_CONTROLLER_ONE, Mirel::Kyv::UI_EVENT_ACCEPT,
                                               Mirel::Kyv::UI_BTN_STATE_PRESSED}));
            ticks(4);
            return recorder.taken - before;
        };
        ASSERT_TRUE(handler.Init(asset, static_cast<u32>(bytes.size()), &file));
        const KyvAnimationInfo* slot = AnimationManager::GetAnimation("hud_main");
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->ownsCopies) << "played in place";
        ticks(1);
        EXPECT_TRUE(manager.IsActivated());
        EXPECT_FALSE(UIScreenManager::IsScreenShowing(5)) << "its movie has not loaded";
        ticks(8);
        ASSERT_TRUE(UIScreenManager::IsScreenShowing(5));
        EXPECT_EQ(slot->m_RefCount, 1);
        UiHostTest::TraceLines().clear();
        EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 12));
        EXPECT_TRUE(Traced("KyvTrace: 12"));
        EXPECT_EQ(press(), 0) << "the screen's listener takes it";
        EXPECT_TRUE(UIScreenManager::HasScreenMovie(5));

        static_cast<void>(UIScreenManager::CloseSelectedScreen(5, true));
        EXPECT_FALSE(UIScreenManager::IsScreenShowing(5));
        EXPECT_FALSE(UIScreenManager::HasScreenMovie(5)) << "from the close, before its steps run";
        EXPECT_EQ(press(), 1) << "the closed screen listens no more";
        EXPECT_STREQ(UIScreenManager::GetKyvScreenPointer(5)->GetPath(), "") << "its movie is off its level";
        UiHostTest::TraceLines().clear();
        EXPECT_FALSE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 13)) << "refused";
        EXPECT_FALSE(Traced("KyvTrace: 13"));
    }
    EXPECT_FALSE(KyvManager::RuntimeRunning());
    EXPECT_TRUE(handler.DeInit(asset, 0, &file));
    EXPECT_EQ(AnimationManager::GetAnimation("hud_main"), nullptr);
    heap.Free(asset, 0);
}

// A screen movie on level 4: its first frame reports the load and defines
// "Got", which traces word.
Data ScreenContainer(const std::string& word)
{
    KyvAsm::Movie screen = KyvAsm::NewMovie(1);
    screen.characters[0].frames = {{KyvAsm::Control::DoAction(
        UiHostTest::CallNative("system", "LoadComplete", {"\"_level4\""}) +
        "DefineFunction \"Got\" \"a\" {\n Push \"" + word + "\"\n Trace\n}\nStop\nEnd\n")}};
    Data image, constants;
    std::string error;
    EXPECT_TRUE(KyvAsm::WriteMovie(screen, image, constants, &error)) << error;
    return Container("hud_main", image, constants);
}

// Screens opened, closed and their containers unloaded again and again, the
// UI switched off between: each opening switches the UI on again; each unload
// lets the runtime's hold on the movie go, so its slot and copy are free at
// once (or, for a container unloaded while its screen shows, at the screen's
// close), and a container streamed in again with other bytes is read afresh
// and shows its own movie.
TEST_F(KyvManagerTest, AnUnloadedContainersMovieIsLetGoAndAStreamedAgainOneIsReadAfresh)
{
    using Mirel::UI::UIScreenManager;
    const RunningTick running;
    AddTickingBase();
    const ScreenFeed feed;
    Mirel::Kyv::KyvResourceHandler& handler = feed.handler;
    const cPloskFileIdentifier& file = feed.file;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    {
        KyvManager manager(nullptr, KyvManager::GameOptions());
        manager.SetPreUpdateCallback(&UIScreenManager::ProcessScreenManagement);
        ASSERT_TRUE(manager.StartKyvService());
        GameTicks ticks;
        for (const char* word : {"first", "second", "third"})
        {
            SCOPED_TRACE(word);
            const Data bytes = ScreenContainer(word);
            auto* asset = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "asset", 0, 32, 0));
            std::copy(bytes.begin(), bytes.end(), asset);
            ASSERT_TRUE(handler.Init(asset, static_cast<u32>(bytes.size()), &file));
            KyvAnimationInfo* slot = AnimationManager::GetAnimation("hud_main");
            ASSERT_NE(slot, nullptr);
            ticks(1);
            EXPECT_TRUE(manager.IsActivated()) << "the screen switches the UI on, again after a switch off";
            ticks(8);
            ASSERT_TRUE(UIScreenManager::IsScreenShowing(5));
            UiHostTest::TraceLines().clear();
            EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 1));
            EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{std::string("KyvTrace: ") + word});
            EXPECT_EQ(slot->m_RefCount, 1);

            // The last container goes while its screen shows: the movie plays
            // on until the close takes it off its level.
            const bool whileShowing = std::string(word) == "third";
            if (whileShowing)
            {
                EXPECT_TRUE(handler.DeInit(asset, 0, &file));
                heap.Free(asset, 0);
                ticks(2);
                EXPECT_EQ(slot->m_RefCount, 1);
                UiHostTest::TraceLines().clear();
                EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 1));
                EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{"KyvTrace: third"});
            }
            static_cast<void>(UIScreenManager::CloseSelectedScreen(5, true));
            ticks(4);
            if (!whileShowing)
            {
                EXPECT_TRUE(handler.DeInit(asset, 0, &file));
                heap.Free(asset, 0);
            }
            EXPECT_EQ(slot->m_RefCount, 0) << "the runtime let the movie go";
            EXPECT_EQ(slot->m_IsUsed, Mirel::Kyv::NOT_USED);
            EXPECT_FALSE(slot->ownsCopies) << "its copy is freed";
            ticks(2);
            manager.Deactivate(); // as the home-button menu does
        }
    }
}

// The home-button menu holds the UI off while it shows: nothing switches it
// on under the menu, and as the menu closes the UI is as it was before, or as
// it was asked to be since (a screen opened: on; switched off or the service
// stopped: off). The menu holds it again on every frame it shows.
TEST_F(KyvManagerTest, TheHomeMenusHoldKeepsTheUiOffAndGivesItBackAsItWas)
{
    Data image, constants;
    TracingMovie("base frame", image, constants);
    ASSERT_TRUE(AnimationManager::AddMovie("base", image, constants, KyvUnits::WriteUnits({})));
    enum Under
    {
        kNothing,
        kScreenOpens,
        kSwitchedOff,
        kServiceStops
    };
    const struct
    {
        bool onBefore;
        Under under;
        bool onAfter;
    } cases[] = {
        {true, kNothing, true},        {false, kNothing, false},    {true, kScreenOpens, true},
        {false, kScreenOpens, true},   {true, kSwitchedOff, false}, {true, kServiceStops, false},
        {false, kServiceStops, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.onBefore << " " << c.under);
        KyvManager manager(nullptr, KyvManager::GameOptions());
        Listener listener;
        ASSERT_TRUE(manager.StartKyvService());
        if (c.onBefore)
            manager.Activate();
        const int activates = listener.activates;
        const int deactivates = listener.deactivates;
        manager.HoldOff(true);
        EXPECT_TRUE(manager.IsHeldOff());
        EXPECT_FALSE(manager.IsActivated());
        EXPECT_EQ(listener.deactivates, deactivates + (c.onBefore ? 1 : 0));
        switch (c.under)
        {
        case kNothing:
            break;
        case kScreenOpens:
            static_cast<void>(Mirel::Kyv::KyvScreen::ActivateKyv()); // the screens' switch
            break;
        case kSwitchedOff:
            manager.Deactivate();
            break;
        case kServiceStops:
            manager.StopKyvService();
            break;
        }
        manager.HoldOff(true);
        EXPECT_FALSE(manager.IsActivated()) << "nothing switches the UI on under the menu";
        EXPECT_EQ(listener.activates, activates);
        if (c.under == kNothing || c.under == kScreenOpens)
        {
            EXPECT_EQ(listener.deactivates, deactivates + (c.onBefore ? 1 : 0)) << "held once";
        }

        manager.HoldOff(false);
        EXPECT_FALSE(manager.IsHeldOff());
        EXPECT_EQ(manager.IsActivated(), c.onAfter);
        EXPECT_EQ(listener.activates, activates + (c.onAfter ? 1 : 0));
        manager.HoldOff(false);
        EXPECT_EQ(manager.IsActivated(), c.onAfter) << "no hold to end";
    }
}

// The menu opens, a screen's container streams in and its screen opens under
// the menu, the menu closes: the screen's movie neither plays nor shows until
// the menu has closed, then the UI is on and the screen shows.
TEST_F(KyvManagerTest, AScreenOpeningUnderTheHomeMenuShowsOnceTheMenuCloses)
{
    using Mirel::UI::UIScreenManager;
    const RunningTick running;
    AddTickingBase();
    const ScreenFeed feed;
    Mirel::Kyv::KyvResourceHandler& handler = feed.handler;
    const cPloskFileIdentifier& file = feed.file;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    const Data bytes = ScreenContainer("under the menu");
    auto* asset = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "asset", 0, 32, 0));
    std::copy(bytes.begin(), bytes.end(), asset);
    {
        KyvManager manager(nullptr, KyvManager::GameOptions());
        manager.SetPreUpdateCallback(&UIScreenManager::ProcessScreenManagement);
        ASSERT_TRUE(manager.StartKyvService());
        GameTicks ticks;
        manager.HoldOff(true);
        ASSERT_TRUE(handler.Init(asset, static_cast<u32>(bytes.size()), &file));
        for (int i = 0; i < 12; ++i)
        {
            ticks(1);
            manager.HoldOff(true); // every frame the menu shows
        }
        EXPECT_FALSE(manager.IsActivated());
        EXPECT_FALSE(UIScreenManager::IsScreenShowing(5));

        manager.HoldOff(false);
        EXPECT_TRUE(manager.IsActivated()) << "the screen asked for the UI under the menu";
        ticks(8);
        ASSERT_TRUE(UIScreenManager::IsScreenShowing(5));
        UiHostTest::TraceLines().clear();
        EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 1));
        EXPECT_TRUE(Traced("KyvTrace: under the menu"));
        static_cast<void>(UIScreenManager::CloseSelectedScreen(5, true));
        ticks(4);
    }
    EXPECT_TRUE(handler.DeInit(asset, 0, &file));
    heap.Free(asset, 0);
}

} // namespace

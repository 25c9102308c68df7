// A game of the game module in play on the stepped clock, free of the test
// framework, for the natives' benchmark and fuzz target: an empty disc folder
// of its own (the game's stream requests complete as missing), the file layer
// and the stream slots on it, a visibility level with the world zone, the
// classic board's entities with their improvers, start-up's world of the game
// module and the game natives registered. Start runs the front end's set-up
// through the natives (a person and three computers, the board chapter, the
// tokens) and steps until the game is in play; the person's prompts are
// answered as the message box does without a UI, and it rolls by pressing
// accept. Main thread only; one at a time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleTypes.h"
#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "game/TQGameScene.h"
#include "game/Tenura.h"
#include "game/natives/GameNatives.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "input/InputManManager.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSThread.h"
#include "registration/Registration.h"
#include "renderframework/Models/ModelRender.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/GameShell.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "shadercore/Scene.h"
#include "startup/ProgramTenuraWorld.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/ManagerStreamingPacks.h"
#include "streaming/PlatformResource.h"
#include "streaming/Stream.h"
#include "streaming/VOQModule.h"
#include "streaming/YXStreamSetup.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/streaming/FakeVisibility.h"
#include "tests/streaming/StreamTestSupport.h"
#include "tools/writers/ScriptAssembler.h"

namespace NativesGame
{

// The stream buffers come from the host's heap: the game's slots take most of
// the engine heap, which a fuzzer's own allocations share (nothing is ever
// streamed into them from the empty disc).
class HostStreamMemory final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 0, 0); }
    void* Alloc(u32 size, const char*, u32, u32 align, u32) override
    {
        const std::size_t a = align < 16 ? 16 : align;
        return std::aligned_alloc(a, (size + a - 1) / a * a);
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override { std::free(block); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

inline u32 SceneFrameId()
{
    static u32 s_Frames = 0;
    return s_Frames;
}

// The disc, the file layer and the stream slots; kept for the program's life
// once made (the file layer's timer thread and the slots stay up).
struct Disc
{
    std::filesystem::path root;
    StreamTest::FakeVisibility visibility;
    bool ready = false;

    Disc()
    {
        root = std::filesystem::temp_directory_path() /
               ("natives-game-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
        DVDInit();
        if (!DVDTestSetDiscRoot(root.c_str()))
            return;
        static HostStreamMemory s_Memory;
        if (!VOQ::GlobalSlotManager::It()->IsInitialised())
        {
            VOQ::Stream::GetSingleton()->AppInit(&s_Memory);
            YXStreamSlotSetup();
        }
        VOQ::Stream::GetSingleton()->SetRenderCallbacks(&cModelRender::IsPrepareComplete, &SceneFrameId);
        if (VOQ::VOQModule::GetSingleton()->PreInit(nullptr) != eCALL_SUCCESS)
            return;
        // No archives: the big file system's buffer is not needed.
        VOQ_init("", 0, Location_Disc, DiscType_DVD, nullptr);
        visibility.AddZone("Zone_World1");
        visibility.MakeCurrent();
        ready = true;
    }
    ~Disc()
    {
        if (ready)
        {
            FILE_restore();
            // The timer thread the file layer started would outlive the program's end.
            TIMER_restore();
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

constexpr u32 kStepMs = 40;

class Game
{
public:
    Tenura& game = *Tenura::GetSingleton();
    Entities::ManagerHQTowers towers;
    Entities::ManagerTenuraKyv uiManager;
    Entities::ManagerMrTenzCameo cameo;
    Entities::ManagerSequenceSkipper skipper;
    Entities::ManagerTenuraGameLauncher launcher;
    Entities::ManagerTenuraVrelMemCard memCard;
    Jx::Input::InputManManager input;
    // The game's set-up and rules come from the current profile's slot.
    TenuraProfileManager profiles;
    cTenuraProfile::LoadData& setUp = *profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
    std::unique_ptr<Entities::ManagerEntity> entities;
    std::unique_ptr<Script::ManagerScriptKilnish> scripts;
    std::vector<u32> squares; // the square entities, by square
    u32 now = 0;

    Game()
    {
        static Disc s_Disc;
        m_Ready = s_Disc.ready;
        Entities::InstallModuleTypes();
        Entities::InstallBoardModuleTypes();
        Registration::RegisterAll();
        QXS::CEventHandler::Open(0, 0);
        entities = std::make_unique<Entities::ManagerEntity>();
        m_Ready = m_Ready && entities->Init() == eCALL_SUCCESS;
        squares = BoardEntities::Place(*entities, Tenz::GetClassicBoard(), true);
        QXS::StartUp::InstallTenuraWorld();
        towers.Initialize();
        cameo.Initialize();
        skipper.Initialize();
        KESTRA::Clocks::PreOpen();
        KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
        profiles.SetDefaults();
        m_Ready = m_Ready && game.Init() == eCALL_SUCCESS;
        Script::AddGameNatives();
        Script::ClearIntrinsics();
        Script::RegisterScriptIntrinsics();
        scripts = std::make_unique<Script::ManagerScriptKilnish>();
        m_Ready = m_Ready && scripts->Init() == eCALL_SUCCESS;
        Entities::SetScriptHost(scripts.get());
    }
    ~Game()
    {
        static_cast<void>(game.Init());
        Tenura::sbRandomNumberSeedRandom = true;
        Tenura::sRandomNumberSeed = 5;
        game.SetWorld(nullptr);
        Script::SetGameShell(nullptr);
        Script::SetIntrinsicWorld(nullptr);
        Tenz::iTQPresenterClients::Install(nullptr);
        Tenz::cTQCSimulator::SetTurnSummary(nullptr);
        Entities::SetScriptHost(nullptr);
        scripts.reset();
        Script::ClearIntrinsics();
        entities.reset();
        // The slots are emptied and the queue runs dry before the next game.
        ManagerStreamingPacks::It()->UnloadAllSlots();
        for (s32 i = 0; i < 200000 && !StreamsIdle();)
        {
            Frame();
            if (StreamTest::PassCounts())
                ++i;
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The front end's set-up through the natives, then steps until the game
    // is in play (false when it never got there).
    bool Start(s32 seed)
    {
        if (!m_Ready)
            return false;
        Tenura::sbRandomNumberSeedRandom = false;
        Tenura::sRandomNumberSeed = seed;
        if (game.GetState() != Tenura::FRONTEND && game.GetState() != Tenura::IN_GAME)
            static_cast<void>(game.Init());
        if (game.GetState() == Tenura::IN_GAME)
            return true;
        Frame();
        if (!RunFrontEndScript())
            return false;
        // The token packs the launcher streams (it only records the request
        // until its catalogue exists): one pack load the game waits for.
        ManagerStreamingPacks::It()->Load(2, "Tokens/MissingNativesGame.str");
        return RunUntil(Tenura::IN_GAME, 20000);
    }

    // Steps until the game module is in the state (at most cap steps that
    // found the disc's threads at rest).
    bool RunUntil(Tenura::State state, s32 cap)
    {
        for (s32 i = 0; i < cap && game.GetState() != state;)
        {
            Frame();
            if (StreamTest::PassCounts())
                ++i;
        }
        return game.GetState() == state;
    }

    // The front-end chapter's script: SetupTenuraDefaults(1), the board
    // chapter "Board_Classic", the tokens, the chapter's load; true when the
    // set-up built the game.
    bool RunFrontEndScript()
    {
        std::vector<u8> asset;
        if (!Script::AssembleScript("NAME \"FrontEnd\"\nRUNONCALL\n"
                                    "DEFFP FUNCTION#0 \"SetupTenuraDefaults\"\n"
                                    "DEFFP FUNCTION#1 \"SetSelectedChapter\"\n"
                                    "DEFFP FUNCTION#2 \"LoadTokenStreams\"\n"
                                    "DEFFP FUNCTION#3 \"LoadSelectedChapter\"\n"
                                    "DEFI INT#1 \"1\"\nDEFSTR STR#0 \"Board_Classic\"\n"
                                    "VARDECL INT#10\nVARDECL INT#11\nVARDECL INT#12\nVARDECL INT#13\n"
                                    "CODE\n"
                                    "PUSHARG INT#1\nCALL INT#10 FUNCTION#0\n"
                                    "PUSHARG STR#0\nCALL INT#11 FUNCTION#1\n"
                                    "CALL INT#12 FUNCTION#2\n"
                                    "CALL INT#13 FUNCTION#3\n",
                                    asset, nullptr))
            return false;
        if (scripts->GetScriptIdByName("FrontEnd") < 0)
        {
            scripts->LoadScripts(asset.data(), static_cast<u32>(asset.size()));
            scripts->StreamLoaded(PlatformResource::GetCurrentContext());
        }
        const s32 id = scripts->GetScriptIdByName("FrontEnd");
        return id >= 0 && scripts->GetScript(id)->m_Valid &&
               scripts->ExecuteScript(id, cTime(now), nullptr, 0) && game.GetGameState() != nullptr;
    }

    void Frame()
    {
        PressForThePerson();
        VOQ::VOQModule::GetSingleton()->LoadUpdate(cTime());
        if (Scene::Begin())
            Scene::End(false);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
        game.GetSession().Pass(cTime(now));
        now += static_cast<u32>(cTime::MsToTicks(kStepMs));
    }

    // Calls a native by name with element 0 of each argument; the registers
    // stay readable in args afterwards.
    std::vector<Script::RegisterSlot> args;
    s32 Call(const char* native, const std::vector<s32>& values)
    {
        args.assign(8, Script::RegisterSlot());
        Script::RegisterSlot* pointers[8];
        for (std::size_t i = 0; i < args.size(); ++i)
        {
            args[i].Allocate(1);
            args[i].Set(0, i < values.size() ? values[i] : -1);
            pointers[i] = &args[i];
        }
        return Script::CallIntrinsic(Script::GetIntrinsicIdByName(native), pointers);
    }

private:
    static bool StreamsIdle()
    {
        return !VOQ::AsyncStreamManager::GetSingleton()->StreamsPending() &&
               !VOQ::Stream::GetSingleton()->PloskUnloadPending() &&
               VOQ::Stream::GetSingleton()->GetState() == VOQ::STREAMSTATE_NULL;
    }

    // The person rolls: accept pressed every other frame while its round
    // waits for it or its dice tumble.
    void PressForThePerson()
    {
        const s32 controller = input.GetControllerIndexFromPlayerIndex(0);
        const Tenz::cTQCPlayerClient* person = game.GetSeatPerson(0);
        const Tenz::cTQGameScene* scene = game.GetSession().GetScene();
        if (controller < 0 || person == nullptr || game.GetEngineSimulator() == nullptr)
            return;
        const bool asked =
            person->m_CurrentTransaction == TenuraTransactionType::C_BEGIN_ROUND ||
            (scene != nullptr && scene->IsRolling() && game.GetEngineSimulator()->GetActivePlayerID() == 0);
        Jx::Input::ControllerState state;
        if (asked && (now / static_cast<u32>(cTime::MsToTicks(kStepMs))) % 2 == 0)
        {
            state.mState[Tenz::cTQCPlayerClient::kSlotAccept] = 1.0f;
            state.mChangedOn[Tenz::cTQCPlayerClient::kSlotAccept] = true;
        }
        input.SetControllerState(static_cast<u32>(controller), state);
    }

    bool m_Ready = false;
};

} // namespace NativesGame

// A game on the program's own game-module path, on the stepped clock: start-up's
// world of the game module (the board read from the classic board's entities,
// placed as a disc's board chapter would place them, the default
// rules, the complete presenter of GameSessionServices), the game's own services
// the program creates, three computer seats and a person at seat 0 played by the
// test through the seat's controller (the program has no UI trigger entity, so
// the message box reads every choice as its second button: a property the
// person may buy goes to auction). The game's session steps it, passing over the frames in which
// no participant has work, until an auction has run to its end. Each property
// square's entity carries a tile improver, which the rules' messages reach
// through the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/core/Trace.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "game/TQBoardLevel.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/TenuraSession.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuriesGained.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "input/InputManManager.h"
#include "registration/Registration.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/GameShell.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "startup/ProgramTenuraWorld.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/game/GameTestDisc.h"
#include "tests/game/world/BoardEntities.h"
#include "ui/ModuleAuction.h"

using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

constexpr u32 kStepMs = 40;

// The person at seat 0: presses accept (every other frame) while the round
// waits for the seat or its dice tumble and turns every trade down (a property
// it may buy goes to auction: the box's second button).
class Person final : public iTenuraSessionObserver
{
public:
    cTQCPlayerClient* client = nullptr;
    const cTQCSimulator* simulator = nullptr;
    const cTQGameScene* scene = nullptr;
    u32 frame = 0;

    void BeforeClients() override
    {
        Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        const s32 controller = input->GetControllerIndexFromPlayerIndex(0);
        if (controller < 0)
            return;
        const bool asked = client->m_CurrentTransaction == TT::C_BEGIN_ROUND ||
                           (scene->IsRolling() && simulator->GetActivePlayerID() == 0);
        Jx::Input::ControllerState state;
        if (asked && frame % 2 == 0)
        {
            state.mState[cTQCPlayerClient::kSlotAccept] = 1.0f;
            state.mChangedOn[cTQCPlayerClient::kSlotAccept] = true;
        }
        input->SetControllerState(static_cast<u32>(controller), state);
    }
    void AfterClients() override
    {
        const cPacketHandler::sPacket& packet = client->m_CurrentPacket;
        TransactionHelper::sCTradeOffer offer;
        if (client->m_CurrentTransaction == TT::SEND_TRADE_OFFER &&
            packet.uiMessageID == TT::SEND_TRADE_OFFER &&
            TransactionHelper::Get(packet.mData, offer) == ePayloadResult::Ok && offer.bOffer)
        {
            TenzTradeData answer;
            answer.Initialise(static_cast<s32>(offer.FromPlayerID), static_cast<s32>(offer.ToPlayerID),
                              offer.GivePropertyList, offer.WantPropertyList, offer.Money, offer.NumGOJ,
                              nullptr, false, false, false);
            static_cast<void>(client->SendProposeTradeMessage(answer));
            client->CloseTrading(false);
        }
        if (client->m_CurrentTransaction == TT::SPEED_DIE_BUS_CHOICE)
            client->GetPlayer()->SetPlayerSpeedDieBusChoice(7);
        else if (client->m_CurrentTransaction == TT::SPEED_DIE_ANY_TILE_CHOICE)
            client->GetPlayer()->SetPlayerSpeedDieAnyTileChoice(0);
    }
};

struct ProgramGame : ::testing::Test
{
    Tenura& game = *Tenura::GetSingleton();
    // The game's own services the program creates that its presenter reaches.
    Entities::ManagerHQTowers towers;
    Entities::ManagerTenuraKyv uiManager;
    Entities::ManagerMrTenzCameo cameo;
    Entities::ManagerSequenceSkipper skipper;
    Entities::ManagerTenuriesGained gained;
    Jx::Input::InputManManager input;
    // The game's set-up and rules come from the current profile's slot.
    TenuraProfileManager profiles;
    cTenuraProfile::LoadData& setup = *profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
    GameTest::Table table{true};
    Person person;
    u32 now = 0; // game time of the next pass, in ticks

    // The board chapter's entities.
    std::unique_ptr<Entities::ManagerEntity> entities;

    ProgramGame()
    {
        // Registration runs once per program: with every table the game's
        // tests need, whichever test runs first.
        BoardCameraFixture::RegisterEveryType();
        QXS::CEventHandler::Open(0, 0);
        entities = std::make_unique<Entities::ManagerEntity>();
        EXPECT_EQ(entities->Init(), eCALL_SUCCESS);
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
        // The squares register with the board as their stream's load ends.
        for (u32 id : BoardEntities::Place(*entities, Tenz::GetClassicBoard(), true))
            static_cast<void>(entities->FindEntity(id)->HandleMessage(
                Entities::MessageGenericNoData<Entities::KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED>(), 0));
        QXS::StartUp::InstallTenuraWorld();
        towers.Initialize();
        cameo.Initialize();
        skipper.Initialize();
        Tenz_CLI::InitCommonCLICommands();
        Tenura::sbRandomNumberSeedRandom = false;
        Tenura::sRandomNumberSeed = 11;
        KESTRA::Clocks::PreOpen();
        KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
        profiles.SetDefaults();
        EXPECT_EQ(game.Init(), eCALL_SUCCESS);
        for (s32 seat = 0; seat < 4; ++seat)
            setup.mPlayerTypes[seat] = seat;
        game.SetUiNumClients(4);
    }
    ~ProgramGame() override
    {
        game.GetSession().SetObserver(nullptr);
        static_cast<void>(game.Init());
        game.SetWorld(nullptr);
        Script::SetGameShell(nullptr);
        Script::SetIntrinsicWorld(nullptr);
        iTQPresenterClients::Install(nullptr);
        cTQCSimulator::SetTurnSummary(nullptr);
        SetTenzPrintSink(nullptr, nullptr);
        Tenura::sbRandomNumberSeedRandom = true;
        Tenura::sRandomNumberSeed = 5;
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
        entities.reset();
    }

    // One frame: the stream layer, the session's pass, the clock's step.
    void Frame()
    {
        StreamTest::LoadUpdate();
        StreamTest::SceneFrame();
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
        game.GetSession().Pass(cTime(now));
        now += static_cast<u32>(cTime::MsToTicks(kStepMs));
        ++person.frame;
    }
    // Passes over the frames in which no participant has work; answers how many.
    u32 PassOverIdleFrames()
    {
        TenuraSession& session = game.GetSession();
        const u32 frames = session.IdleFrames(static_cast<u32>(cTime::TicksToMs(now)), kStepMs);
        if (frames == 0 || frames == TenuraSession::kNoFrames)
            return 0;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
        session.PassOver(frames, kStepMs);
        now += static_cast<u32>(cTime::MsToTicks(static_cast<s64>(frames) * kStepMs));
        person.frame += frames;
        return frames;
    }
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
};

// The rules' own prints (a bankruptcy) are the game's trace, not the
// program's output.
TEST_F(ProgramGame, TheRulesPrintsGoToTheGamesTrace)
{
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kGame);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    TenzPrint(u"%ls is Bankrupt!\n", u"Player 4");
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(lines, (std::vector<std::string>{"game: Player 4 is Bankrupt!"}));
}

TEST_F(ProgramGame, AnAuctionOfTheProgramsGameRunsToItsEndThroughTheSession)
{
    EXPECT_EQ(cTQCSimulator::GetTurnSummary(), &TurnSummary::Instance()) << "start-up installs the summary";
    Frame();
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingProgramGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();

    // The simulator shows the game through the complete presenter.
    cTQCSimulator& simulator = *game.GetEngineSimulator();
    const sTQPresenter& presenter = simulator.GetPresenter();
    TenuraSession& session = game.GetSession();
    EXPECT_EQ(presenter.m_pScene, session.GetScene());
    const void* const services[] = {
        presenter.m_pScene,         presenter.m_pMessageBox,    presenter.m_pCardScreen,
        presenter.m_pAuctionScreen, presenter.m_pJailAnimation, presenter.m_pPropertyTag,
        presenter.m_pTowerManager,  presenter.m_pGameShell,     presenter.m_pPropertyManagement,
        presenter.m_pUIManager,     presenter.m_pHostCameo,     presenter.m_pSequenceSkipper,
        presenter.m_pHud,           presenter.m_pBonusDie,
    };
    for (const void* service : services)
        EXPECT_NE(service, nullptr);

    person.client = game.GetSeatPerson(0);
    person.simulator = &simulator;
    person.scene = session.GetScene();
    ASSERT_NE(person.client, nullptr);
    session.SetObserver(&person);

    // Play, passing over the idle frames, until an auction's screen has opened
    // and closed again: the screen's close ends the auction for the rules.
    bool opened = false;
    bool closed = false;
    u32 framesPassed = 0;
    for (u32 i = 0; i < 20000 && !closed && game.GetState() == Tenura::IN_GAME; ++i)
    {
        Frame();
        const bool open = Entities::ModuleAuction::GetModule() != nullptr;
        closed = opened && !open;
        opened = opened || open;
        framesPassed += PassOverIdleFrames();
    }
    ASSERT_TRUE(closed) << "no auction ran to its end; state " << game.GetGameState()->m_State;
    EXPECT_GT(framesPassed, 0u);
    // The rules go on after the auction: the game is still played, out of the
    // auction's state.
    for (s32 i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(game.GetState(), Tenura::IN_GAME);
    EXPECT_NE(game.GetGameState()->m_State, eTQCState::AUCTION);
}

// The players' tokens are seated on the board chapter's own entities: once
// shown, each player's token stands on a square of the level.
TEST_F(ProgramGame, ThePlayersTokensAreSeatedOnTheLevelsEntities)
{
    Frame();
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingSeatedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    const auto* level = dynamic_cast<const cTQBoardLevel*>(cTQGameSceneBoard::GetSingleton()->GetEntities());
    ASSERT_NE(level, nullptr);
    const cTQCGameState& state = *game.GetGameState();
    const auto allPlaced = [&]
    {
        for (u32 seat = 0; seat < 4; ++seat)
            if (state.GetPlayer(static_cast<s32>(seat)) != nullptr && level->GetTokenSquare(seat) < 0)
                return false;
        return true;
    };
    for (u32 i = 0; i < 2000 && !allPlaced() && game.GetState() == Tenura::IN_GAME; ++i)
        Frame();
    for (u32 seat = 0; seat < 4; ++seat)
    {
        SCOPED_TRACE(seat);
        ASSERT_NE(state.GetPlayer(static_cast<s32>(seat)), nullptr);
        EXPECT_GE(level->GetTokenSquare(seat), 0);
    }
}

// In play the rules' messages reach the squares' improvers: every square shows
// its property as the rules hold it (the bank's, owned, its houses, its
// mortgage), and a colour group one player completed by buying its last
// property waits once in the gained-groups queue.
TEST_F(ProgramGame, TheSquaresImproversFollowTheRulesInPlay)
{
    Frame();
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingImproverGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    TenuraSession& session = game.GetSession();
    person.client = game.GetSeatPerson(0);
    person.simulator = game.GetEngineSimulator();
    person.scene = session.GetScene();
    session.SetObserver(&person);
    const cTQCGameState& state = *game.GetGameState();
    const auto anyGroupHeld = [&]
    {
        for (s32 p = 0; p < 28; ++p)
            if (state.GetProperty(p)->GetTenura() != nullptr &&
                state.GetProperty(p)->GetTenura()->AnyPlayerHoldsTenura())
                return true;
        return false;
    };
    for (u32 i = 0; i < 20000 && !anyGroupHeld() && game.GetState() == Tenura::IN_GAME; ++i)
    {
        Frame();
        static_cast<void>(PassOverIdleFrames());
    }
    ASSERT_EQ(game.GetState(), Tenura::IN_GAME);
    const s32 hotel = static_cast<s32>(state.GetRuleSet()->mHotelLockLevel);
    u32 owned = 0;
    for (s32 p = 0; p < 28; ++p)
    {
        const cTQPropertyTile& property = *state.GetProperty(p);
        SCOPED_TRACE(p);
        const Entities::ModuleTileImprover* improver =
            Entities::ModuleTileImprover::ForSquare(static_cast<s32>(property.GetTileID()));
        ASSERT_NE(improver, nullptr);
        ASSERT_EQ(improver->GetPropertyIndex(), p);
        const s32 level = property.GetLevel();
        const s32 shown = improver->m_PropertyCondition;
        if (property.IsMortgaged())
            EXPECT_EQ(shown, Entities::MORTGAGEDSHACK);
        else if (property.GetOwner() == state.GetBanker())
            EXPECT_EQ(shown, Entities::NOTIMPROVED);
        else if (level == 0)
            EXPECT_TRUE(shown == Entities::IMPROVED || shown == Entities::TENURIZED) << shown;
        else
            EXPECT_EQ(shown, level == hotel ? static_cast<s32>(Entities::HOTEL)
                                            : static_cast<s32>(Entities::ONEHOUSE) + level - 1);
        owned += property.GetOwner() != state.GetBanker() ? 1 : 0;
    }
    EXPECT_GT(owned, 0u);
    // Each group at most once; with no trade accepted a held group was
    // completed by a purchase, so it waits in the queue.
    const u32 count = gained.GetQueueCount();
    std::vector<s32> queued;
    for (u32 k = 0; k < count; ++k)
    {
        EXPECT_EQ(std::count(queued.begin(), queued.end(), gained.GetFirst()), 0);
        queued.push_back(gained.GetFirst());
        gained.RemoveFirst();
    }
    if (anyGroupHeld() && game.GetEngineSimulator()->m_NumTradesAccepted == 0)
    {
        EXPECT_GE(count, 1u);
    }
}

} // namespace

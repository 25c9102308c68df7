// A game set up and started by a front-end script, on the program's game-module
// path and the stepped clock: start-up's world of the game module, the classic
// board's entities placed as a board chapter places them, the game natives
// registered at their units. The script seats a person and three computers,
// chooses the board chapter, asks for the tokens and loads the chapter; the
// game reaches play, the board natives answer from it, and once the game is
// ended the game module goes back to the front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/Tenura.h"
#include "game/natives/GameNatives.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleRailPreview.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "input/InputManManager.h"
#include "registration/Registration.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/TQClassicBoard.h"
#include "script/GameShell.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "startup/ProgramTenuraWorld.h"
#include "streaming/PlatformResource.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/natives/NativesGame.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/ScreenCalls.h"
#include "tools/writers/ScriptAssembler.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSpeedDie.h"

using namespace Tenz;

namespace
{

constexpr u32 kStepMs = 40;

// A module of one kind that does nothing (a skinned model stand-in).
class KindPrint final : public Entities::BlueprintModuleBase
{
public:
    explicit KindPrint(Entities::KindOf::KindOf kind) { SetKindOf(kind); }
    Entities::ModuleBase* InstantiateModule(Entities::Entity& entity) override
    {
        return new Plain(this, entity);
    }

private:
    class Plain final : public Entities::ModuleBase
    {
    public:
        using ModuleBase::ModuleBase;
        bool HandleMessage(const Entities::Message&, u32) override { return false; }
        void LoadPostProcess() override {}
    };
};

// The property-management screen, viewing a property the test names.
class ViewingScreens final : public Entities::NeutralBoardScreens
{
public:
    bool HasPropertyManagement() const override { return true; }
    s32 GetPropertyIndexToView() const override { return viewed; }
    s32 viewed = -1;
};

// The person's prompts are answered as the message box does without a UI
// trigger entity: its second button; the person rolls by pressing accept.
struct ScriptedGame : ::testing::Test
{
    NativesGame::Game world;
    Tenura& game = world.game;
    Entities::ManagerTenuraGameLauncher& launcher = world.launcher;
    Entities::ManagerTenuraVrelMemCard& memCard = world.memCard;
    cTenuraProfile::LoadData& setUp = world.setUp;
    std::unique_ptr<Entities::ManagerEntity>& entities = world.entities;
    const std::vector<u32>& squareIds = world.squares; // the placed square entities, by square
    std::vector<Script::RegisterSlot>& args = world.args;

    ScriptedGame()
    {
        Tenura::sbRandomNumberSeedRandom = false;
        Tenura::sRandomNumberSeed = 11;
    }
    ~ScriptedGame() override { Entities::SetBoardScreens(nullptr); }

    void Frame() { world.Frame(); }
    bool RunUntil(Tenura::State state, s32 cap) { return world.RunUntil(state, cap); }
    s32 Call(const char* native, const std::vector<s32>& values) { return world.Call(native, values); }
    void RunFrontEndScript() { ASSERT_TRUE(world.RunFrontEndScript()); }
};

TEST_F(ScriptedGame, AFrontEndScriptSeatsThePlayersAndTheGameIsPlayedUntilItEnds)
{
    Frame();
    EXPECT_EQ(Call("AreTenuraStreamsLoaded", {}), 0);
    RunFrontEndScript();
    const std::vector<Entities::TokenSlotState> slots(launcher.m_PlayerType, launcher.m_PlayerType + 4);
    EXPECT_EQ(slots, (std::vector<Entities::TokenSlotState>{Entities::HUMAN, Entities::EASY_AI,
                                                            Entities::EASY_AI, Entities::EASY_AI}));
    EXPECT_EQ(setUp.mPlayerTypes[0], 0);
    EXPECT_EQ(setUp.mPlayerTypes[3], 1);
    EXPECT_TRUE(launcher.m_bTokensLoaded);
    ASSERT_NE(game.GetGameState(), nullptr) << "the set-up built the game";
    // The token packs the launcher streams (it only records the request until
    // its catalogue exists): one pack load the game waits for.
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    EXPECT_EQ(Call("AreTenuraStreamsLoaded", {}), 1);
    EXPECT_TRUE(game.IsSeatHuman(0));
    EXPECT_NE(game.GetSeatComputer(3), nullptr);

    // A turn played through once the order of play is rolled: the first
    // player to leave GO ends the turn, and the next player's money and
    // square are what the natives answer.
    const auto mover = [this]
    {
        for (s32 q = 0; q < 4; ++q)
            if (game.GetGameState()->GetPlayer(q)->GetCurrentTile()->GetTileID() != 0)
                return q;
        return -1;
    };
    for (s32 i = 0; i < 5000 && mover() < 0; ++i)
        Frame();
    const s32 first = mover();
    ASSERT_GE(first, 0) << "nobody moved";
    for (s32 i = 0; i < 5000 && game.GetGameState()->GetCurrentPlayerIdx() == first; ++i)
        Frame();
    const s32 next = game.GetGameState()->GetCurrentPlayerIdx();
    ASSERT_NE(next, first) << "the turn ended";
    ASSERT_EQ(game.GetState(), Tenura::IN_GAME);
    const cTQPlayerState& nextPlayer = *game.GetGameState()->GetPlayer(next);
    EXPECT_EQ(Call("GetCurrentPlayerMoney", {-7}), 1);
    EXPECT_EQ(args[0].Get(0), nextPlayer.GetMoney());
    ASSERT_NE(nextPlayer.GetCurrentTile(), nullptr);
    EXPECT_EQ(Call("GetCurrentPlayerTileEntity", {-7}), 0);
    EXPECT_EQ(args[0].Get(0), static_cast<s32>(squareIds[nextPlayer.GetCurrentTile()->GetTileID()]));

    // Board natives answer from the game in play.
    const cTQPlayerState& current =
        *game.GetGameState()->GetPlayer(game.GetGameState()->GetCurrentPlayerIdx());
    EXPECT_EQ(Call("GetCurrentPlayerMoney", {-7}), 1);
    EXPECT_EQ(args[0].Get(0), current.GetMoney());
    EXPECT_EQ(Call("IsCurrentPlayerInGame", {}), 1);

    // The squares are the board's tile entities: 38 + 5 is square 3, 2 - 5
    // square 37.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    std::vector<u32> squares(40, Entities::kNoEntity);
    for (u32 i = 0; i < board.GetTileEntityCount(); ++i)
    {
        Entities::Entity* tile = entities->FindEntity(board.GetTileEntityId(i));
        auto* module =
            tile != nullptr
                ? dynamic_cast<Entities::ModuleTile*>(tile->FindModuleOfType(
                      Entities::KindOf::KINDOF_TILE, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0x7FFFFFFF))
                : nullptr;
        if (module != nullptr && module->Data().m_TQTileIndex >= 0 && module->Data().m_TQTileIndex < 40)
            squares[static_cast<u32>(module->Data().m_TQTileIndex)] = tile->GetId();
    }
    ASSERT_NE(squares[38], Entities::kNoEntity) << board.GetTileEntityCount() << " tile entities";
    struct Step
    {
        s32 from, offset, to;
    };
    for (const Step& step : {Step{38, 5, 3}, Step{2, -5, 37}, Step{10, 0, 10}, Step{0, 80, 0}})
    {
        EXPECT_EQ(
            Call("GetTileEntityRelativeToThis", {static_cast<s32>(squares[step.from]), step.offset, -7}), 0);
        EXPECT_EQ(args[2].Get(0), static_cast<s32>(squares[step.to])) << step.from << " + " << step.offset;
    }
    // quirk: below minus the board's size one correction leaves no square.
    Call("GetTileEntityRelativeToThis", {static_cast<s32>(squares[2]), -45, -7});
    EXPECT_EQ(args[2].Get(0), -7);

    // The speed die's bus squares from the current player's square: the
    // smaller die's square first, then the other, then both (dice 2 and 5
    // from square 10, either way round).
    cTQPlayerState& player = *game.GetGameState()->GetPlayer(game.GetGameState()->GetCurrentPlayerIdx());
    cTQTile* const wasOn = player.GetCurrentTile();
    const s32 wasDice[2] = {player.m_iDice[0], player.m_iDice[1]};
    player.SetCurrentTile(game.GetGameState()->GetTile(10));
    for (const auto& dice : {std::pair{2, 5}, std::pair{5, 2}})
    {
        player.m_iDice[0] = dice.first;
        player.m_iDice[1] = dice.second;
        EXPECT_EQ(Call("GetSpeedDieBusTiles", {0, -7, -7, -7}), 1);
        EXPECT_EQ(args[1].Get(0), static_cast<s32>(squares[12]));
        EXPECT_EQ(args[2].Get(0), static_cast<s32>(squares[15]));
        EXPECT_EQ(args[3].Get(0), static_cast<s32>(squares[17]));
    }
    EXPECT_EQ(Call("GetSpeedDieBusTiles", {-1, -7, -7, -7}), 0);
    EXPECT_EQ(args[1].Get(0), -7);
    EXPECT_EQ(Call("GetCurrentPlayerTileEntity", {-7}), 0);
    EXPECT_EQ(args[0].Get(0), static_cast<s32>(squares[10]));
    player.SetCurrentTile(game.GetGameState()->GetTile(5));
    EXPECT_EQ(Call("IsCurrentPlayerTileProperty", {-7}), 1);
    EXPECT_EQ(args[0].Get(0), 2) << "a station";
    EXPECT_EQ(Call("UnownedPropertyExists", {}), 1);
    EXPECT_EQ(Call("PropertyTradeExists", {}), 0);
    player.SetCurrentTile(wasOn);
    player.m_iDice[0] = wasDice[0];
    player.m_iDice[1] = wasDice[1];

    // A loaded game's current player passes GO once.
    memCard.m_LoadProfileGame = 0;
    player.m_bGOCheckedAtLoad = true;
    EXPECT_EQ(Call("LoadedGameNeedsToPassGo", {}), 1);
    EXPECT_EQ(Call("LoadedGameNeedsToPassGo", {}), 0);
    memCard.m_LoadProfileGame = -1;

    // The avatars: the line-up ends for every player; a jailed player is sad
    // on the classic board and in jail on the others.
    const u32 animations = board.GetAvatarAnimationCount();
    EXPECT_EQ(Call("LineUpCharacters", {0}), 1);
    EXPECT_EQ(board.GetAvatarAnimationCount(), animations + 4);
    EXPECT_STREQ(board.GetLastAvatarAnimation().m_Name, "LineUp");
    EXPECT_FALSE(board.GetLastAvatarAnimation().m_bValue);
    cTQPlayerState& jailed = *game.GetGameState()->GetPlayer(3);
    const ePlayerStatus status = jailed.m_CurrentPlayerStatus;
    jailed.m_CurrentPlayerStatus = ePS_InJail;
    EXPECT_EQ(Call("ResetAllPlayersInJailAnimation", {}), 1);
    EXPECT_TRUE(jailed.m_bWasInJail);
    EXPECT_EQ(board.GetLastAvatarAnimation().m_Player, 3);
    EXPECT_STREQ(board.GetLastAvatarAnimation().m_Name, "Sad");
    EXPECT_TRUE(board.GetLastAvatarAnimation().m_bValue);
    game.m_StartGameOptions.m_IsClassicBoard = false;
    EXPECT_EQ(Call("ResetAllPlayersInJailAnimation", {}), 1);
    EXPECT_STREQ(board.GetLastAvatarAnimation().m_Name, "InJail");
    game.m_StartGameOptions.m_IsClassicBoard = true;
    jailed.m_CurrentPlayerStatus = status;
    // Idling at the towers clears the avatars of the towers' players, and
    // nobody's while the towers have no game, though one runs.
    {
        SceneLogTest::Recorder log(false);
        Entities::ManagerHQTowers& towers = world.towers;
        Tenz::cTQGameState* const bound = towers.GetGameState();
        towers.BindGame(game.GetGameState());
        EXPECT_EQ(Call("IdlePlayersAtHQ", {}), 1);
        towers.BindGame(nullptr);
        EXPECT_EQ(Call("IdlePlayersAtHQ", {}), 1);
        towers.BindGame(bound);
        std::vector<std::string> clears;
        for (const std::string& line : log.lines)
            if (line.rfind("board avatar-clear", 0) == 0)
                clears.push_back(line);
        EXPECT_EQ(clears,
                  (std::vector<std::string>{"board avatar-clear player 0", "board avatar-clear player 1",
                                            "board avatar-clear player 2", "board avatar-clear player 3"}));
    }

    // A token parks on a square's spot: its placement marker.
    Entities::Entity* square0 = entities->FindEntity(squares[0]);
    auto* tile0 = dynamic_cast<Entities::ModuleTile*>(square0->FindModuleOfType(
        Entities::KindOf::KINDOF_TILE, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0x7FFFFFFF));
    ASSERT_NE(tile0, nullptr);
    tile0->m_TokenPosition[0] = squares[1]; // a marker entity
    const u32 token = squares[20];          // any entity stands for seat 0's token here
    board.SetPlayerToken(0, entities->FindEntity(token));
    EXPECT_EQ(Call("MoveTokenOffBoard", {static_cast<s32>(token), static_cast<s32>(squares[0]), 0}), 1);
    EXPECT_EQ(tile0->m_InactiveToken[0], entities->FindEntity(token)) << "parked on its marker";
    EXPECT_EQ(Call("MoveTokenOnBoard", {static_cast<s32>(token), static_cast<s32>(squares[0]), 0}), 1);
    EXPECT_EQ(tile0->m_InactiveToken[0], nullptr) << "taken off its spot";
    board.SetPlayerToken(0, nullptr);

    // The game's audio events play through the game's audio manager.
    EXPECT_EQ(Call("TriggerTenuraAudioEvent", {3}), 1);
    EXPECT_EQ(Call("SetDangerZoneView", {0}), 0);

    // The game ends; the game module leaves play and, once the game flow has
    // the front-end chapter loading, tears the game down and is back in the
    // front end.
    game.ImmediatelyEndGame();
    for (s32 i = 0; i < 200 && game.GetState() == Tenura::IN_GAME; ++i)
        Frame();
    ASSERT_EQ(game.GetState(), Tenura::DEINIT_GAME);
    EXPECT_EQ(Call("GetCurrentPlayerMoney", {-7}), 0) << "no game in play";
    ManagerGameState chapters;
    chapters.LoadChapter("Frontend", 0.0f);
    // The front-end chapter's level manager takes control once it has loaded.
    struct FrontEndLevel final : IManagerLevelState
    {
        FrontEndLevel() : IManagerLevelState(MachineLevel::TOPLEVEL) {}
        s32 UpdateGameState(const cTime&) override { return 0; }
        bool IsLevelManagerDone() override { return false; }
    };
    std::unique_ptr<FrontEndLevel> frontEnd;
    for (s32 i = 0; i < 2000 && game.GetState() != Tenura::FRONTEND;)
    {
        static_cast<void>(chapters.SimUpdate(cTime(world.now)));
        if (frontEnd == nullptr &&
            chapters.GetState() == ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER)
            frontEnd = std::make_unique<FrontEndLevel>();
        Frame();
        if (StreamTest::PassCounts())
            ++i;
    }
    EXPECT_EQ(game.GetState(), Tenura::FRONTEND);
    EXPECT_EQ(chapters.GetCurrentChapterName(), "Frontend");
    EXPECT_EQ(game.GetGameState(), nullptr) << "the engine is gone";
    frontEnd.reset();
}

// The board natives over the game's own modules in play: the speed die's
// triple and choices, the squares' improvers, the viewed property and a
// token's owner.
TEST_F(ScriptedGame, BoardNativesDriveTheGamesModulesInPlay)
{
    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    cTQCGameState& state = *game.GetGameState();
    cTQPlayerState& player = *state.GetPlayer(state.GetCurrentPlayerIdx());
    const cTQPlayerState saved = player;
    // The game's rules with the speed die on.
    cTenuraProfile::ClassicRuleSet rules = *state.GetRuleSet();
    rules.mUseSpeedDie = SPEEDDIE_ON;
    const cTenuraProfile::ClassicRuleSet* const wasRules = state.m_pRuleSet;
    state.m_pRuleSet = &rules;
    player.m_CurrentPlayerStatus = ePS_OnBoard;
    player.m_bInJail = false;

    // A speed-die triple is no double: 0 written, 0 answered.
    struct Roll
    {
        s32 dice[3];
        s32 answer, written, triples;
    };
    for (const Roll& roll : {Roll{{2, 2, 2}, 0, 0, 1}, Roll{{3, 3, 0}, 1, player.GetNumDoublesRolled(), 0},
                             Roll{{3, 3, 5}, 1, player.GetNumDoublesRolled(), 0},
                             Roll{{1, 4, 2}, 0, player.GetNumDoublesRolled(), 0}})
    {
        for (s32 d = 0; d < 3; ++d)
            player.m_iDice[d] = roll.dice[d];
        EXPECT_EQ(Call("GetCurrentPlayerNumberDoublesRolled", {-7}), roll.answer)
            << roll.dice[0] << roll.dice[2];
        EXPECT_EQ(args[0].Get(0), roll.written);
        EXPECT_EQ(Call("HasCurrentPlayerRolledTriples", {}), roll.triples);
    }

    // The bus choice: dice 2 and 5 from square 10 store 5 for square 12, 6
    // for 15, 7 for 17; swapped dice swap the first two; another square
    // stores nothing.
    const u32 chooser = BoardEntities::PlaceOne(
        *entities, "Chooser",
        static_cast<Entities::BlueprintModuleBase*>(
            Entities::BlueprintModuleLocomotorRailMatrixPreviewBusChoice::Construct()));
    ASSERT_NE(entities->FindEntity(chooser), nullptr);
    auto& choice = *dynamic_cast<Entities::ModuleLocomotorRailMatrixPreviewBusChoice*>(
        entities->FindEntity(chooser)->FindModuleOfType(
            Entities::KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE,
            Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    EXPECT_EQ(Call("ResetSpeedDieBusCamera", {static_cast<s32>(chooser), 0}), 1);
    EXPECT_FALSE(choice.m_StopAtAllTiles);
    EXPECT_TRUE(choice.m_CameraReset);
    EXPECT_EQ(Call("ResetSpeedDieBusCamera", {-1, 0}), 0);
    EXPECT_EQ(Call("ResetSpeedDieBusCamera", {static_cast<s32>(squareIds[3]), 0}), 0) << "no bus choice";
    player.SetCurrentTile(state.GetTile(10));
    struct Choice
    {
        s32 d0, d1, square, answer, stored;
    };
    for (const Choice& c :
         {Choice{2, 5, 12, 1, 5}, Choice{2, 5, 15, 1, 6}, Choice{2, 5, 17, 1, 7}, Choice{5, 2, 15, 1, 5},
          Choice{5, 2, 12, 1, 6}, Choice{5, 2, 17, 1, 7}, Choice{2, 5, 20, 0, -1}, Choice{2, 5, -1, 0, -1}})
    {
        player.m_iDice[0] = c.d0;
        player.m_iDice[1] = c.d1;
        player.m_iDice[2] = 0;
        player.m_SpeedDieBusChoice = -1;
        choice.m_TileChoice = c.square >= 0 ? squareIds[static_cast<u32>(c.square)] : Entities::kNoEntity;
        EXPECT_EQ(Call("SetSpeedDieBusChoice", {static_cast<s32>(chooser)}), c.answer) << c.square;
        EXPECT_EQ(player.m_SpeedDieBusChoice, c.stored) << c.d0 << "," << c.d1 << " to " << c.square;
        EXPECT_EQ(Call("CurrentPlayerHasMadeSpeedDieBusChoice", {}), c.answer);
    }
    EXPECT_EQ(Call("SetSpeedDieBusChoice", {-1}), 0) << "no chooser";
    choice.m_TileChoice = squareIds[20];
    EXPECT_EQ(Call("SetSpeedDieAnyTileChoice", {static_cast<s32>(squareIds[3])}), 0) << "no preview";
    EXPECT_EQ(Call("SetSpeedDieAnyTileChoice", {static_cast<s32>(chooser)}), 1);
    EXPECT_EQ(player.m_SpeedDieAnyTileChoice, 20);
    EXPECT_EQ(Call("CurrentPlayerHasMadeSpeedDieSelectATileChoice", {}), 1);
    choice.m_TileChoice = chooser; // an entity without a tile module
    EXPECT_EQ(Call("SetSpeedDieAnyTileChoice", {static_cast<s32>(chooser)}), 0);

    // The squares' improvers: the last property (27) is square 39.
    const s32 boardwalk = static_cast<s32>(squareIds[39]);
    const s32 go = static_cast<s32>(squareIds[0]);
    cTQPropertyTile& property = *state.GetProperty(27);
    Entities::ModuleTileImprover& improver = *Entities::ModuleTileImprover::ForSquare(39);
    ASSERT_EQ(improver.GetPropertyIndex(), 27);
    EXPECT_EQ(Call("IsPropertyMortgaged", {boardwalk}), 0);
    property.SetMortgaged(true);
    EXPECT_EQ(Call("IsPropertyMortgaged", {boardwalk}), 1);
    property.SetMortgaged(false);
    EXPECT_EQ(Call("PropertyHasAHotel", {boardwalk}), 0);
    property.SetLevel(rules.mHotelLockLevel);
    EXPECT_EQ(Call("PropertyHasAHotel", {boardwalk}), 1);
    for (const char* native : {"TenurizeProperty", "PlayBuyPropertySound", "PlayMortgagePropertySound",
                               "IsPropertyMortgaged", "PropertyHasAHotel"})
        EXPECT_EQ(Call(native, {go}), 0) << native << " on a square without an improver";
    EXPECT_EQ(Call("TenurizeProperty", {boardwalk}), 1);
    EXPECT_EQ(Call("PlayBuyPropertySound", {boardwalk}), 1);
    EXPECT_EQ(Call("ConstructBuilding", {boardwalk, Entities::HOTEL}), 1);
    EXPECT_EQ(Call("DemolishBuilding", {boardwalk, 12345}), 1) << "a state of no building";

    // The viewed property: none while nothing is viewed, else its square,
    // marker, hotel and view height.
    ViewingScreens screens;
    Entities::SetBoardScreens(&screens);
    EXPECT_EQ(Call("GetPortfolioProperty", {-7, -7, -7, -7}), 0);
    EXPECT_EQ(args[0].Get(0), -7);
    EXPECT_EQ(args[3].Get(0), -7);
    screens.viewed = 27;
    EXPECT_EQ(Call("GetPortfolioProperty", {-7, -7, -7, -7}), 1);
    EXPECT_EQ(args[0].Get(0), boardwalk);
    EXPECT_EQ(args[1].Get(0), -7) << "no marker";
    EXPECT_EQ(args[2].Get(0), 1) << "a hotel";
    EXPECT_EQ(args[3].Get(0), static_cast<s32>(std::bit_cast<u32>(improver.m_HotelViewHeight)));
    improver.m_ViewState = Entities::HOTEL;
    EXPECT_EQ(Call("HidePortfolioViewBuilding", {}), 1);
    EXPECT_EQ(Call("ClearPortfolioViewBuilding", {}), 0); // quirk
    EXPECT_EQ(improver.m_ViewState, Entities::BUILDINGIDLE);
    screens.viewed = 28;
    EXPECT_EQ(Call("HidePortfolioViewBuilding", {}), 0);
    Entities::SetBoardScreens(nullptr);
    property.SetLevel(0);

    // The demo game's record: player 2 owns property 5 with a hotel; a
    // mortgage takes the houses; an owner beyond the game's players changes
    // nothing; a player's start is counted each time.
    const u32 demo = BoardEntities::PlaceOne(
        *entities, "Demo",
        static_cast<Entities::BlueprintModuleBase*>(Entities::BlueprintModuleAIDemoGame::Construct()));
    auto& demoGame = *dynamic_cast<Entities::ModuleAIDemoGame*>(entities->FindEntity(demo)->FindModuleOfType(
        Entities::KindOf::KINDOF_AI_DEMOGAME, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    const auto& tiles = demoGame.m_pSaveData->m_pPropertyTiles;
    demoGame.OnStreamLoadFinished(); // with a game: nobody owns anything yet
    EXPECT_TRUE(demoGame.m_Initialized);
    for (const auto& tile : tiles)
        EXPECT_EQ(tile.m_PlayerOwnerIdx, -1);
    EXPECT_EQ(Call("SetDemoOwnership", {static_cast<s32>(demo), 2, 5, 5, 0}), 1);
    EXPECT_EQ(tiles[5].m_PlayerOwnerIdx, 2);
    EXPECT_EQ(tiles[5].m_PropertyCondition, 5);
    EXPECT_EQ(tiles[5].m_MortgageValue, 0);
    EXPECT_EQ(Call("SetDemoOwnership", {static_cast<s32>(demo), 1, 27, 5, 1}), 1);
    EXPECT_EQ(tiles[27].m_PropertyCondition, 0) << "mortgaged: no houses";
    EXPECT_EQ(tiles[27].m_MortgageValue, 1);
    const u32 wasPlayers = state.m_uiNumPlayers;
    const s32 sixthOwner = tiles[6].m_PlayerOwnerIdx;
    state.m_uiNumPlayers = 2;
    EXPECT_EQ(Call("SetDemoOwnership", {static_cast<s32>(demo), 3, 6, 1, 0}), 1);
    EXPECT_EQ(tiles[6].m_PlayerOwnerIdx, sixthOwner) << "no fourth player: unchanged";
    state.m_uiNumPlayers = wasPlayers;
    EXPECT_EQ(Call("SetDemoPlayer", {static_cast<s32>(demo), 1, 900, 39}), 1);
    EXPECT_EQ(Call("SetDemoPlayer", {static_cast<s32>(demo), 1, 800, 12}), 1);
    EXPECT_EQ(demoGame.m_pSaveData->m_pPlayers[1].m_Money, 800);
    EXPECT_EQ(demoGame.m_pSaveData->m_pPlayers[1].m_CurrentTileIdx, 12);
    EXPECT_EQ(demoGame.m_StartingSpaces, (std::vector<s32>{39, 12}));
    EXPECT_EQ(demoGame.m_nNumbPlayers, 2u);
    demoGame.OnStreamLoadFinished();
    EXPECT_EQ(tiles[5].m_PlayerOwnerIdx, 2) << "the start runs once";

    // A token's owner is its module's; bankrupt when that player is.
    auto* tokenPrint = new Entities::BlueprintModuleToken();
    const u32 token = BoardEntities::PlaceOne(*entities, "LateToken", tokenPrint);
    const s32 owner = Call("GetTokenOwner", {static_cast<s32>(token)});
    const Entities::ModuleToken* module =
        dynamic_cast<Entities::ModuleToken*>(entities->FindEntity(token)->FindModuleOfType(
            Entities::KindOf::KINDOF_TOKEN, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0x7FFFFFFF));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(owner, module->m_tokenOwner);
    if (owner >= 0)
    {
        cTQPlayerState& held = *state.GetPlayer(owner);
        const ePlayerStatus status = held.m_CurrentPlayerStatus;
        EXPECT_EQ(Call("IsThisPlayerBankrupt", {static_cast<s32>(token)}), 0);
        held.m_CurrentPlayerStatus = ePS_Bankrupt;
        EXPECT_EQ(Call("IsThisPlayerBankrupt", {static_cast<s32>(token)}), 1);
        held.m_CurrentPlayerStatus = status;
    }
    EXPECT_EQ(Call("IsThisPlayerBankrupt", {go}), 0);

    // The winner's avatar: the avatar character the winner's token stands for.
    const u32 avatar = BoardEntities::PlaceOne(
        *entities, "WinnerAvatar",
        static_cast<Entities::BlueprintModuleBase*>(Entities::BlueprintModuleAICharacterAvatar::Construct()));
    auto* winnerPrint = new Entities::BlueprintModuleToken();
    winnerPrint->m_AvatarEntityID = avatar;
    const u32 winnerToken = BoardEntities::PlaceOne(*entities, "WinnerToken", winnerPrint);
    cTQGameSceneBoard& scene = *cTQGameSceneBoard::GetSingleton();
    cTQGameSceneToken* record = scene.GetToken(player.GetTokenID());
    ASSERT_NE(record, nullptr);
    const u32 ownToken = record->m_EntityId;
    cTQCSimulator& simulator = *game.GetSimulator();
    EXPECT_EQ(Call("GetWinnerAvatarID", {-7}), 0);
    EXPECT_EQ(world.args[0].Get(0), -7) << "no winner yet";
    simulator.m_pWinnerPlayer = &player;
    record->m_EntityId = winnerToken;
    EXPECT_EQ(Call("GetWinnerAvatarID", {-7}), 0);
    EXPECT_EQ(world.args[0].Get(0), static_cast<s32>(avatar));
    winnerPrint->m_AvatarEntityID = winnerToken; // a token is no avatar character
    EXPECT_EQ(Call("GetWinnerAvatarID", {-7}), 0);
    EXPECT_EQ(world.args[0].Get(0), -7);
    record->m_EntityId = ownToken;
    simulator.m_pWinnerPlayer = nullptr;

    // A bankrupt active player's token and avatar lose their skinned models.
    cTQPlayerState& active = *state.GetPlayer(static_cast<s32>(simulator.GetActivePlayerID()));
    const u32 hiddenAvatar = BoardEntities::PlaceOne(
        *entities, "HiddenAvatar", new KindPrint(Entities::KindOf::KINDOF_RENDER_3D_SKINNED));
    auto* hiddenPrint = new Entities::BlueprintModuleToken();
    hiddenPrint->m_AvatarEntityID = hiddenAvatar;
    const u32 hiddenToken =
        BoardEntities::PlaceOne(*entities, "HiddenToken",
                                std::vector<Entities::BlueprintModuleBase*>{
                                    hiddenPrint, new KindPrint(Entities::KindOf::KINDOF_RENDER_3D_SKINNED)});
    cTQGameSceneToken* activeRecord = scene.GetToken(active.GetTokenID());
    ASSERT_NE(activeRecord, nullptr);
    const u32 activeToken = activeRecord->m_EntityId;
    activeRecord->m_EntityId = hiddenToken;
    const auto skinned = [&](u32 id)
    {
        return entities->FindEntity(id)
            ->FindModuleOfType(Entities::KindOf::KINDOF_RENDER_3D_SKINNED,
                               Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0)
            ->IsActivated();
    };
    const ePlayerStatus activeStatus = active.m_CurrentPlayerStatus;
    EXPECT_EQ(Call("HideBankruptPlayer", {}), 0) << "not bankrupt";
    EXPECT_TRUE(skinned(hiddenToken));
    active.m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_EQ(Call("HideBankruptPlayer", {}), 1);
    EXPECT_FALSE(skinned(hiddenToken));
    EXPECT_FALSE(skinned(hiddenAvatar));
    active.m_CurrentPlayerStatus = activeStatus;
    activeRecord->m_EntityId = activeToken;

    // A player the rules take off the board in another's turn (a bankrupt
    // payer, a jail elimination) loses them too: the scene's hide, not the
    // board script's, is all he gets.
    const u32 otherSeat = (simulator.GetActivePlayerID() + 1) % state.GetNumPlayers();
    cTQGameSceneToken* otherRecord =
        scene.GetToken(state.GetPlayer(static_cast<s32>(otherSeat))->GetTokenID());
    ASSERT_NE(otherRecord, nullptr);
    const u32 otherToken = otherRecord->m_EntityId;
    for (const u32 id : {hiddenToken, hiddenAvatar})
        ASSERT_TRUE(entities->FindEntity(id)->ChangeModuleActivation(
            Entities::MakeKindOfBits({Entities::KindOf::KINDOF_RENDER_3D_SKINNED}),
            Entities::ModuleActivationType::ACTIVATE_ALL, Entities::kAnySeed));
    ASSERT_TRUE(skinned(hiddenToken));
    ASSERT_TRUE(skinned(hiddenAvatar));
    otherRecord->m_EntityId = hiddenToken;
    ASSERT_NE(simulator.GetPresenter().m_pScene, nullptr);
    simulator.GetPresenter().m_pScene->HideToken(otherSeat);
    EXPECT_FALSE(skinned(hiddenToken));
    EXPECT_FALSE(skinned(hiddenAvatar));
    otherRecord->m_EntityId = otherToken;

    state.m_pRuleSet = wasRules;
    player = saved;
}

// The rules' own scripts are the loaded scripts of the script manager: the
// game-state machine runs "OnGameStateEnter" with each state it enters, and
// each round's start runs "SetCameraOnToken" with the first active player's
// token.
TEST_F(ScriptedGame, TheRulesScriptsAreTheLoadedScriptsOfTheirNames)
{
    static std::vector<std::pair<s32, s32>> s_Runs; // (which script, its value)
    s_Runs.clear();
    static Script::IntrinsicInfo record{"RecordRulesScript", [](Script::RegisterSlot** a)
                                        {
                                            s_Runs.emplace_back(a[0]->Get(0), a[1]->Get(0));
                                            return 1;
                                        }};
    ASSERT_TRUE(Script::RegisterIntrinsic(record));
    const auto recorder = [](const char* name, const char* which)
    {
        return std::string("NAME \"") + name + "\"\nRUNONCALL\nPARAM INT#0\n" +
               "DEFFP FUNCTION#0 \"RecordRulesScript\"\nDEFI INT#1 \"" + which + "\"\nVARDECL INT#2\n" +
               "CODE\nPUSHARG INT#1\nPUSHARG INT#0\nCALL INT#2 FUNCTION#0\n";
    };
    std::vector<u8> asset;
    ASSERT_TRUE(Script::AssembleScript(recorder("SetCameraOnToken", "1") + recorder("OnGameStateEnter", "2"),
                                       asset, nullptr));
    world.scripts->LoadScripts(asset.data(), static_cast<u32>(asset.size()));
    world.scripts->StreamLoaded(PlatformResource::GetCurrentContext());
    ASSERT_GE(game.FindScript("SetCameraOnToken"), 0);
    EXPECT_EQ(game.FindScript("NoSuchScript"), iTQGameHost::kNoScript);

    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    const auto ran = [](s32 which, s32 value)
    { return std::find(s_Runs.begin(), s_Runs.end(), std::make_pair(which, value)) != s_Runs.end(); };
    // The camera script gets the first player's token entity.
    const cTQGameSceneToken* token =
        cTQGameSceneBoard::GetSingleton()->GetToken(game.GetGameState()->GetPlayer(0)->GetTokenID());
    ASSERT_NE(token, nullptr);
    const s32 tokenEntity = static_cast<s32>(token->m_EntityId);
    for (s32 i = 0; i < 20000 && !(ran(1, tokenEntity) && ran(2, eTQCState::ROLL_DICE)); ++i)
        Frame();
    EXPECT_TRUE(ran(1, tokenEntity)) << "the first round's start";
    EXPECT_TRUE(ran(2, eTQCState::BEGIN_ROUND));
    EXPECT_TRUE(ran(2, eTQCState::ROLL_DICE));
}

// The portfolio native answers whether the acting person has changes to show:
// on the classic board buildings bought; sales, and a mortgage lifted in the
// same turn, show nothing; a computer's changes never show.
TEST_F(ScriptedGame, ThePortfolioNativeAnswersTheActingPersonsChangesToShow)
{
    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    cTQCGameState& state = *game.GetGameState();
    cTQPlayerState& player = *state.GetPlayer(static_cast<s32>(game.GetSimulator()->GetActivePlayerID()));
    const eTQPlayerType wasType = player.GetPlayerType();
    player.m_ePlayerType = ePT_Human;
    Entities::TurnPortfolio& screen = Entities::ModulePropertyManagement::GetPortfolio();
    screen.ClearPortfolio();
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 0);
    screen.PlayerPortfolioAddSell(4);
    screen.PlayerPortfolioAddMortgage(6);
    screen.PlayerPortfolioAddUnMortgage(6);
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 0) << "a sale and a cancelled mortgage";
    screen.PlayerPortfolioAddMortgage(7);
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 0) << "a mortgage shows off the classic board only";
    screen.PlayerPortfolioAddBuy(4);
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 1);
    player.m_ePlayerType = ePT_AI;
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 0) << "a computer";
    player.m_ePlayerType = wasType;
    EXPECT_EQ(Call("ClearPlayerPortfolio", {}), 1);
    EXPECT_EQ(Call("DoesPlayerHaveAPortfolio", {}), 0);
}

// The flow script hides the bonus-die marks of the seat whose turn it is, and
// so does the start of the towers' scene; without the panel the native only
// answers.
TEST_F(ScriptedGame, TheBonusDiePanelHidesTheActiveSeatsMarksOnTheScriptsWord)
{
    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    SceneLogTest::Recorder log(false);
    EXPECT_EQ(Call("HudHideSpeedDieHud", {}), 1);
    BoardEntities::PlaceOne(*entities, "Die", new Entities::BlueprintModuleSpeedDie());
    ASSERT_NE(Entities::ModuleSpeedDie::GetModule(), nullptr);
    ASSERT_NE(game.GetSimulator(), nullptr);
    const std::string seat = std::to_string(game.GetSimulator()->GetActivePlayerID());
    const std::vector<std::string> hidden = {"HideTriples " + seat, "HideMrTenz " + seat,
                                             "HideTheBus " + seat};
    EXPECT_EQ(Call("HudHideSpeedDieHud", {}), 1);
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Entities::ModuleSpeedDie::kScreenId), hidden);
    // The headquarters towers' scene takes them off as it starts.
    log.lines.clear();
    EXPECT_EQ(Call("StartHQAnimating", {}), 1);
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Entities::ModuleSpeedDie::kScreenId), hidden);
}

// The program's screens put the board world's emoticons on the heads-up
// display and a tower's read-out on the headquarters display, each only when
// the screen is there; a player below 0 shows no emoticon.
TEST_F(ScriptedGame, TheHudAndTheHeadquartersDisplayShowTheBoardWorldsEmoticonsAndNetWorths)
{
    SceneLogTest::Recorder log(false);
    Entities::BoardScreens().ShowEmoticon(1, Entities::TENURA_HUD_EMOTICON_TYPE_TRADE);
    Entities::BoardScreens().UpdateHQNetWorth(2, 1750);
    EXPECT_TRUE(UiTest::ScreenCalls(log.lines, Entities::ModuleHud::kScreenId).empty()) << "no display";
    EXPECT_TRUE(UiTest::ScreenCalls(log.lines, Entities::ModuleHudHQ::kScreenId).empty()) << "no display";

    BoardEntities::PlaceOne(*entities, "Hud", new Entities::BlueprintModuleHud());
    BoardEntities::PlaceOne(*entities, "HQ", new Entities::BlueprintModuleHudHQ());
    ASSERT_NE(Entities::ModuleHud::GetModule(), nullptr);
    ASSERT_NE(Entities::ModuleHudHQ::GetModule(), nullptr);
    Entities::BoardScreens().ShowEmoticon(1, Entities::TENURA_HUD_EMOTICON_TYPE_TRADE);
    Entities::BoardScreens().ShowEmoticon(-1, Entities::TENURA_HUD_EMOTICON_TYPE_TRADE);
    Entities::BoardScreens().UpdateHQNetWorth(2, 1750);
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Entities::ModuleHud::kScreenId, "EmoticonSelected"),
              std::vector<std::string>{"EmoticonSelected 5 1"});
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Entities::ModuleHudHQ::kScreenId),
              std::vector<std::string>{"UpdatePlayerNet 2 " + UiTest::Money(1750)});
}

// Both board previews, the free one and the bus-stop choice, show the
// map-preview emoticon beside the player whose turn it is, at most every four
// seconds.
TEST_F(ScriptedGame, TheBoardPreviewsShowTheCurrentPlayersMapPreviewEmoticon)
{
    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    BoardEntities::PlaceOne(*entities, "Hud", new Entities::BlueprintModuleHud());
    const auto moduleOf = [&](u32 entity, Entities::KindOf::KindOf kind)
    {
        return dynamic_cast<Entities::ModuleLocomotorRailMatrix*>(
            entities->FindEntity(entity)->FindModuleOfType(kind, Entities::ModuleSearchType::MS_FIRST_OF_TYPE,
                                                           0));
    };
    Entities::ModuleLocomotorRailMatrix* preview = moduleOf(
        BoardEntities::PlaceOne(*entities, "Preview",
                                static_cast<Entities::BlueprintModuleBase*>(
                                    Entities::BlueprintModuleLocomotorRailMatrixPreview::Construct())),
        Entities::KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW);
    Entities::ModuleLocomotorRailMatrix* bus =
        moduleOf(BoardEntities::PlaceOne(
                     *entities, "Bus",
                     static_cast<Entities::BlueprintModuleBase*>(
                         Entities::BlueprintModuleLocomotorRailMatrixPreviewBusChoice::Construct())),
                 Entities::KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(bus, nullptr);
    // The second seat's turn, so that the player shown is not the first.
    cTQCGameState& state = *game.GetGameState();
    const s32 wasCurrent = state.m_CurrentPlayer;
    state.m_CurrentPlayer = 1;
    const std::string shown =
        "EmoticonSelected " + std::to_string(Entities::TENURA_HUD_EMOTICON_TYPE_MAP_PREVIEW) + " 1";
    // A picked emoticon stamps the player's time (the UI manager was made
    // before the test's clock began).
    const cTime start = KESTRA::Clocks::GetActiveGameClock();
    world.uiManager.UpdateEmoticonStatus(1, Entities::TENURA_HUD_EMOTICON_TYPE_HAPPY, start);
    SceneLogTest::Recorder log(false);
    preview->DoUpdateLocomotor(start + cTime::FromMs(5000));
    bus->DoUpdateLocomotor(start + cTime::FromMs(6000));
    bus->DoUpdateLocomotor(start + cTime::FromMs(10000));
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Entities::ModuleHud::kScreenId, "EmoticonSelected"),
              (std::vector<std::string>{shown, shown}));
    state.m_CurrentPlayer = wasCurrent;
}

TEST_F(ScriptedGame, TheSummaryEndsTheGameAtThePersonsAcceptPressOnceTheCalloutShows)
{
    Frame();
    RunFrontEndScript();
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingScriptedGame.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 20000)) << game.GetState();
    // The seats' clients are handed out once every one is ready.
    for (s32 i = 0; i < 2000 && game.GetClient(0) == nullptr; ++i)
        Frame();
    ASSERT_NE(game.GetClient(0), nullptr);
    BoardEntities::PlaceOne(*entities, "Summary", new Entities::BlueprintModuleGameSummary());
    Entities::ModuleGameSummary* summary = Entities::ModuleGameSummary::GetModule();
    ASSERT_NE(summary, nullptr);
    const s32 controller = world.input.GetControllerIndexFromPlayerIndex(0);
    ASSERT_GE(controller, 0);
    // The flow script sets the summary up and polls it through its natives.
    EXPECT_EQ(Call("InitialGameSummarySetup", {}), 1);
    EXPECT_TRUE(summary->m_IsActive);
    EXPECT_EQ(Call("IsGameSummaryScreenDone", {}), 0);
    const cTime start = summary->m_StartTime;
    const auto frame = [&](u32 ms, bool pressed)
    {
        Jx::Input::ControllerState state;
        state.mState[Entities::ModuleGameSummary::kAcceptInput] = pressed ? 1.0f : 0.0f;
        state.mChangedOn[Entities::ModuleGameSummary::kAcceptInput] = pressed;
        world.input.SetControllerState(static_cast<u32>(controller), state);
        static_cast<void>(summary->Update(start + cTime::FromMs(ms)));
    };
    // The person's press counts only after the delay.
    frame(1000, true);
    EXPECT_FALSE(summary->IsScreenDismissed()) << "within the delay";
    frame(1300, false);
    EXPECT_TRUE(summary->m_TimeHasElapsed);
    EXPECT_FALSE(summary->IsScreenDismissed()) << "no press";
    frame(1340, true);
    EXPECT_TRUE(summary->IsScreenDismissed());
    EXPECT_EQ(Call("IsGameSummaryScreenDone", {}), 1);
    EXPECT_FALSE(summary->m_IsActive);
    EXPECT_FALSE(summary->m_TimeHasElapsed);
    EXPECT_NE(game.GetState(), Tenura::IN_GAME) << "the game is ended";
}

} // namespace

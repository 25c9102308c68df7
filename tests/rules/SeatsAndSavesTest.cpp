// How seats leave the game (the bankruptcy hand-over, the towers' scene, a
// dropped person), the wait on the ownership tag after a purchase, what the
// game asks of the shell (saves, the saved start-roll winner, the camera
// script) and the achievements read from the profile.
#include "tests/rules/SimulatorFlowTestSupport.h"

#include <algorithm>

#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQGameHost.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;
using TurnState = eTQPlayerTurnState::eTQPlayerTurnState;

// Takes the place of the towers' scene and only notes what it was asked to start. Nothing here
// moves money or property, so while the simulator leaves the hand-over to the towers, the payer is
// still not bankrupt when the test looks.
class RecordingTowers final : public Tenz::iTQPresenterTowerManager
{
public:
    // Off by default, so tests that don't set it take the path where the simulator hands over by
    // itself.
    bool enabled = false;
    // Each entry is (payer, payee) in the order of the calls; an empty list shows that the scene
    // was not asked for.
    std::vector<std::pair<u32, s32>> started;

    void StartBankruptcy(u32 payer, s32 payee) override { started.emplace_back(payer, payee); }
    void TransferOwnership(s32, s32) override {}
    bool IsTowerSceneEnabled() const override { return enabled; }
};

// Tags that stay in flight after a purchase until the test places them.
class RecordingTags final : public Tenz::iTQPresenterPropertyTag
{
public:
    // Indexed directly by board square, 0 to 39, with no range check. The tests write to it to
    // play the part of the tag animation.
    eTagState states[40] = {};

    void Refresh(s32) override {}
    void PurchaseProperty(s32 square, s32) override { states[square] = eTag_Placing; }
    void RemoveTagBanker(s32 square) override { states[square] = eTag_Empty; }
    eTagState GetTagState(s32 square) const override { return states[square]; }
};

// A game host that knows at most one script and logs the runs instead of running anything. It
// answers kNoClient for the difficulty of every seat.
class RecordingHost final : public Tenz::iTQGameHost
{
public:
    // What the camera script's name resolves to. It starts as kNoScript, so a test must set a
    // number before a turn can run the script.
    s32 cameraScript = kNoScript;
    std::vector<std::pair<s32, s32>> runs; // (script, argument)

    s32 GetClientDifficulty(s32) const override { return kNoClient; }
    s32 FindScript(const char* name) override
    {
        // The name is made a std::string because comparing two char pointers with == would compare
        // addresses and not text.
        return std::string(name) == "SetCameraOnToken" ? cameraScript : kNoScript;
    }
    void RunScript(s32 script, s32 argument) override { runs.emplace_back(script, argument); }
};

// Seats 0 and 1 are people, 2 and 3 computer players, all on this console.
struct Seats : Table
{
    RecordingTowers towers;
    RecordingTags tags;

    // The table's own scene and shell go into the presenter together with the two recorders above.
    // Services not set here keep the presenter's defaults; Cameo adds its own later.
    Seats()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        presenter.m_pGameShell = &shell;
        presenter.m_pTowerManager = &towers;
        presenter.m_pPropertyTag = &tags;
        sim.SetPresenter(presenter);
        for (s32 i = 0; i < 4; ++i)
        {
            P(i).m_ePlayerType = i < 2 ? Tenz::ePT_Human : Tenz::ePT_AI;
            MakeLocal(static_cast<u32>(i));
        }
        // The seat's type changes only through this callback. A test that clears it gets a shell
        // that cannot put a computer player in a person's place.
        shell.onReplace = [this](u32 player) { P(static_cast<s32>(player)).m_ePlayerType = Tenz::ePT_AI; };
    }
    // Tells whether the achievement was awarded at least once since the list was last cleared, so
    // tests with several cases clear scene.achievements before each one.
    bool Achieved(s32 achievement) const
    {
        for (s32 a : scene.achievements)
            if (a == achievement)
                return true;
        return false;
    }
    // The player is the second word of the payload. The handler is called directly, without
    // passing through the dealer or the packet queue.
    void BeginRound(u32 player) { sim.ProcessBeginRound(Packet(T::C_BEGIN_ROUND, {1, player, 100})); }
};

using Pairs = std::vector<std::pair<s32, s32>>;

// Seat 0 goes out with payee -1, which names no seat. Its type is recorded as -1, the closed seat,
// and the computer seats are given to the person who is left.
TEST_F(Seats, ABankruptPersonClosesHisSeatAndHandsTheComputersToTheNextPerson)
{
    sim.BankruptPlayer(0, -1);
    EXPECT_EQ(shell.playerTypes, (std::vector<std::pair<u32, s32>>{{0, -1}}));
    // Seat 1's controller (11 in the recording shell) drives seats 2 and 3.
    EXPECT_EQ(shell.controllers, (Pairs{{2, 11}, {3, 11}}));

    // A computer payer's seat is left alone.
    sim.BankruptPlayer(2, -1);
    // The size is still 1, so the second bankruptcy added no entry for seat 2.
    EXPECT_EQ(shell.playerTypes.size(), 1u);

    // Jail elimination closes a person's seat too.
    sim.JailEliminationPlayerRemoval(1);
    EXPECT_EQ(shell.playerTypes.back(), (std::pair<u32, s32>{1, -1}));
}

// The two runs use different payers, seat 0 and then seat 1, so the second starts with a seat the
// first has not touched. Both owe seat 3.
TEST_F(Seats, ThePostBankruptcyStepWaitsForTheTowersOnlyWhileTheirSceneIsOn)
{
    for (const bool sceneOn : {true, false})
    {
        SCOPED_TRACE(sceneOn);
        towers.enabled = sceneOn;
        towers.started.clear();
        const s32 seat = sceneOn ? 0 : 1;
        // With 10 in cash against a debt of 500, the payer cannot settle.
        P(seat).SetMoney(10);
        sim.m_MoneyTransaction.m_pPayer = &P(seat);
        sim.m_MoneyTransaction.m_pPayee = &P(3);
        sim.m_MoneyTransaction.m_Amount = 500;
        sim.PlayerBankrupt(static_cast<u32>(seat), true);
        EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::ENDGAMESTATE_BANKRUPTCY);
        sim.PlayerPostBankrupt(static_cast<u32>(seat));
        // The turn ends in both runs; whether the towers' scene is on changes only who carries out
        // the hand-over.
        EXPECT_EQ(P(seat).m_ePlayerState, eTQPlayerTurnState::END_TURN);
        if (sceneOn)
        {
            // The towers hand over when their scene ends.
            EXPECT_EQ(towers.started, (std::vector<std::pair<u32, s32>>{{0, 3}}));
            EXPECT_NE(P(seat).GetPlayerStatus(), ePS_Bankrupt);
        }
        else
        {
            EXPECT_TRUE(towers.started.empty());
            EXPECT_EQ(P(seat).GetPlayerStatus(), ePS_Bankrupt);
            // The payee gets the 10 the payer had and not the 500 owed: 1500 + 10 = 1510. It also
            // shows that the first run paid nothing, since a hand-over there would have made it
            // 1520.
            EXPECT_EQ(P(3).GetMoney(), 1510);
        }
        // The debt is cleared even while the towers still have to hand over, so the payee they
        // need is the one passed to StartBankruptcy.
        EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 0);
    }
}

// Whether the game goes on depends on a person being left: after seat 0 drops, seat 1 still plays;
// after seat 1 drops, all four seats are computers.
TEST_F(Seats, ADroppedLocalPersonGoesToTheComputerAndAComputerOnlyGameIsOver)
{
    sim.ProcessDropPlayer(Packet(T::DROP_PLAYER, {0, 0}));
    EXPECT_EQ(shell.replaced, (std::vector<u32>{0}));
    EXPECT_EQ(P(0).GetPlayerType(), Tenz::ePT_AI);
    EXPECT_NE(sim.m_EndGameStateStatus, Tenz::eEGS_Finished);
    // Seat 0 is in the list because it is a computer seat by the time controllers are given out.
    // The type must therefore change before that step; otherwise only seats 2 and 3 would appear.
    EXPECT_EQ(shell.controllers, (Pairs{{0, 11}, {2, 11}, {3, 11}}));

    // A computer seat is not dropped; the last person's drop ends the game.
    sim.ProcessDropPlayer(Packet(T::DROP_PLAYER, {2, 0}));
    EXPECT_EQ(shell.replaced.size(), 1u);
    sim.ProcessDropPlayer(Packet(T::DROP_PLAYER, {1, 0}));
    EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_Finished);
    EXPECT_EQ(game.state.GetCurrentState(), eTQCState::EXIT_GAME_TO_FE);
}

// With no replacement made, seat 1 stays a person and the game is not finished, but the
// controllers are still given out: seats 2 and 3 go to seat 0's controller, 10 in the recording
// shell.
TEST_F(Seats, ADropTheShellCannotServeKeepsTheSeatAndTheGame)
{
    shell.onReplace = nullptr;
    sim.ProcessDropPlayer(Packet(T::DROP_PLAYER, {1, 0}));
    EXPECT_EQ(P(1).GetPlayerType(), Tenz::ePT_Human);
    EXPECT_NE(sim.m_EndGameStateStatus, Tenz::eEGS_Finished);
    EXPECT_EQ(shell.controllers, (Pairs{{2, 10}, {3, 10}}));
}

// PlayerPostBuyProperty is a step that can be called again and again: it leaves the state alone
// while the tag is in flight and moves on to START_ACCOUNTS once the tag is placed.
TEST_F(Seats, TheBuyerWaitsUntilTheOwnershipTagIsPlaced)
{
    P(0).SetCurrentTile(game.state.GetTile(1));
    sim.ProcessPropertyBought(Packet(T::PROPERTY_BOUGHT, {0, 1}));
    ASSERT_EQ(game.OnSquare(1).GetOwner(), &P(0));
    ASSERT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::POST_BUY_PROPERTY);
    // The purchase has left the tag at eTag_Placing, so this call must change nothing.
    sim.PlayerPostBuyProperty(0);
    EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::POST_BUY_PROPERTY);
    tags.states[1] = Tenz::iTQPresenterPropertyTag::eTag_Placed;
    sim.PlayerPostBuyProperty(0);
    EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::START_ACCOUNTS);

    // A square without a property has no tag to wait for.
    P(1).SetCurrentTile(game.state.GetTile(0));
    (void)P(1).SetTurnState(eTQPlayerTurnState::POST_BUY_PROPERTY);
    // Seat 1 was put into the state by hand, without a purchase, and goes on at the first call.
    sim.PlayerPostBuyProperty(1);
    EXPECT_EQ(P(1).m_ePlayerState, eTQPlayerTurnState::START_ACCOUNTS);
}

// The payee is seat 1, yet the rule sends the property to the bank. The tag is set to placed
// beforehand, so eTag_Empty at the end can come only from RemoveTagBanker.
TEST_F(Seats, TheBankTakingASquareBackRemovesItsTag)
{
    game.Give(0, 39);
    tags.states[39] = Tenz::iTQPresenterPropertyTag::eTag_Placed;
    game.rules.mPropertiesOnBankrupt = PROPBANKRUPT_BANK;
    sim.BankruptPlayer(0, 1);
    EXPECT_EQ(tags.states[39], Tenz::iTQPresenterPropertyTag::eTag_Empty);
}

// The game is saved at set-up only if it was not loaded and saving is on; each of the other two
// cases breaks one of these conditions. The profile save at a turn depends on storage being
// present.
TEST_F(Seats, ANewGameIsSavedOnceSetUpAndTheProfileAtEachTurn)
{
    struct Case
    {
        bool loaded, saving;
        int saves;
    } const cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases)
    {
        shell.profileGameLoaded = c.loaded;
        shell.savingGameData = c.saving;
        shell.gameDataSaves = 0;
        // Put back for each case, as is the count of waiting clients, so that StateBeginGame goes
        // through the set-up again instead of finding it done.
        sim.m_bBeginGameDone = false;
        sim.m_NumClientsWaitingToConnect = 0;
        sim.StateBeginGame();
        EXPECT_EQ(shell.gameDataSaves, c.saves) << c.loaded << c.saving;
    }

    BeginRound(1);
    EXPECT_TRUE(shell.profileSaves.empty());
    shell.storage = true;
    BeginRound(1);
    // One entry after two turns: the turn before storage was there is not made up for later.
    EXPECT_EQ(shell.profileSaves, (std::vector<bool>{false}));
}

// The whole message list is compared, so a new game must send no entity message at all and a
// loaded one exactly this one.
TEST_F(Seats, ALoadedGameRestoresTheBuildingsEffects)
{
    for (const bool loaded : {false, true})
    {
        shell.profileGameLoaded = loaded;
        scene.entityMessages.clear();
        sim.m_bBeginGameDone = false;
        sim.m_NumClientsWaitingToConnect = 0;
        sim.StateBeginGame();
        const Pairs expected = loaded ? Pairs{{-1, Tenz::MESSAGE_IMPROVER_RESTORESFX}} : Pairs{};
        EXPECT_EQ(scene.entityMessages, expected) << loaded;
    }
}

TEST_F(Seats, SavingTheGameFillsTheRecordWithTheShellsGameTime)
{
    game.state.m_CurrentTurnIndex = 3;
    P(2).SetMoney(777);
    shell.elapsedMs = 90000;
    Tenz::cTQBoardSaveData record;
    sim.SaveGame(&record);
    // A null record is accepted and ignored. The checks below still see the values written by the
    // call before.
    sim.SaveGame(nullptr);
    EXPECT_EQ(record.m_CurrentTurnIdx, 3);
    EXPECT_EQ(record.m_pPlayers[2].m_Money, 777);
    EXPECT_EQ(record.m_GameTime, 90000);
    // The shell counts milliseconds in 64 bits and the record holds at most 0x7fffffff. The time
    // must stop at that limit; a plain cut to 32 bits would store 0 here, since the low 32 bits of
    // 1 << 40 are all zero.
    shell.elapsedMs = s64{1} << 40; // beyond the record's range
    sim.SaveGame(&record);
    EXPECT_EQ(record.m_GameTime, 0x7fffffff);
}

// The tutorial flag answers for every player alike. Setting the mode is only logged and does not
// change the flag, so later reads still return what the test chose.
class RecordingCameo final : public Tenz::iTQPresenterHostCameo
{
public:
    bool skip = false;
    bool tutorial = false;
    std::vector<std::pair<s32, bool>> set;

    bool GetSkipMrTenzSequences() const override { return skip; }
    bool GetMrTenzTutorialMode(s32) const override { return tutorial; }
    void SetMrTenzTutorialMode(s32 player, bool on) override { set.emplace_back(player, on); }
    bool IsTutorialEnabled() const override { return tutorial; }
};

// Counts the requests to skip, so a test can tell one skip from none or several.
class RecordingSkipper final : public Tenz::iTQPresenterSequenceSkipper
{
public:
    int skips = 0;
    void ForceSequenceSkip() override { ++skips; }
};

// The host's cameo settings and the skippable sequences around a bankruptcy
// and the end of the game.
struct Cameo : Seats
{
    RecordingCameo cameo;
    RecordingSkipper skipper;

    // The base constructor has already set a presenter. It is read back and extended, because a
    // new one would lose the scene, shell, towers and tags.
    Cameo()
    {
        Tenz::sTQPresenter presenter = sim.GetPresenter();
        presenter.m_pHostCameo = &cameo;
        presenter.m_pSequenceSkipper = &skipper;
        sim.SetPresenter(presenter);
    }
    // Sets up a debt that cannot be paid: 10 in cash against 500 owed to seat 3. It must come
    // before PlayerBankrupt, which works from the pending money transaction.
    void OweTheCreditor(s32 seat)
    {
        P(seat).SetMoney(10);
        sim.m_MoneyTransaction.m_pPayer = &P(seat);
        sim.m_MoneyTransaction.m_pPayee = &P(3);
        sim.m_MoneyTransaction.m_Amount = 500;
    }
    bool Played(s32 audio) const
    {
        return std::find(scene.audio.begin(), scene.audio.end(), audio) != scene.audio.end();
    }
};

// Exactly one of the two lines is heard in each run. Only PlayerBankrupt is called, not the step
// after it, so seat 0 can go through it twice.
TEST_F(Cameo, ABankruptPersonHearsTheTutorialLineWhileTheTutorialApplies)
{
    for (const bool tutorial : {false, true})
    {
        cameo.tutorial = tutorial;
        scene.audio.clear();
        OweTheCreditor(0);
        sim.PlayerBankrupt(0, true);
        EXPECT_EQ(Played(Tenz::cTQCSimulator::kAudioTutorialBankruptcy), tutorial);
        EXPECT_EQ(Played(Tenz::cTQCSimulator::kAudioBankruptcy), !tutorial);
    }
}

// The towers' scene is on, which alone would delay the hand-over; the skip setting takes
// precedence, and the towers are never asked to start.
TEST_F(Cameo, SkippedHostSequencesHandOverAtOnceDespiteTheTowers)
{
    towers.enabled = true;
    cameo.skip = true;
    OweTheCreditor(0);
    sim.PlayerBankrupt(0, true);
    sim.PlayerPostBankrupt(0);
    EXPECT_TRUE(towers.started.empty());
    EXPECT_EQ(P(0).GetPlayerStatus(), ePS_Bankrupt);
    EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::END_TURN);
}

// The running sequence is skipped whether or not winners are paid, while the tutorials are
// switched off only when they are.
TEST_F(Cameo, FinishingTheGameSkipsTheRunningSequenceAndEndsEveryPersonsTutorial)
{
    for (const bool pay : {false, true})
    {
        shell.payWinners = pay;
        cameo.set.clear();
        skipper.skips = 0;
        // ProcessFinishGame is run once per case, so the status is put back first; otherwise the
        // second case would begin with the first one's outcome.
        sim.m_EndGameStateStatus = Tenz::eEGS_None;
        sim.ProcessFinishGame();
        EXPECT_EQ(skipper.skips, 1) << pay;
        // Seats 0 and 1 are the people.
        using Set = std::vector<std::pair<s32, bool>>;
        const Set expected = pay ? Set{{0, false}, {1, false}} : Set{};
        EXPECT_EQ(cameo.set, expected) << pay;
    }
}

// The packets go through ProcessTransaction and not straight to a handler, so the choice of
// handler by message type is tested as well.
TEST_F(Cameo, SkipAndTutorialPacketsReachTheirServices)
{
    using Tenz::cPacketHandler;
    // The packet is taken by value so that a temporary gets an address to pass on.
    auto send = [this](cPacketHandler::sPacket packet)
    { (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &packet); };
    send(Packet(T::SKIP_SEQUENCE, {1}));
    EXPECT_EQ(skipper.skips, 1);
    send(Packet(T::PROFILE_TUTORIAL_CHANGE, {1, 1}));
    send(Packet(T::PROFILE_TUTORIAL_CHANGE, {1, 0}));
    send(Packet(T::PROFILE_TUTORIAL_CHANGE, {7, 1})); // no such player
    send(Packet(T::PROFILE_TUTORIAL_CHANGE, {}));     // no payload
    // Exactly two entries: the packets for player 7 and without a payload reached no service.
    EXPECT_EQ(cameo.set, (std::vector<std::pair<s32, bool>>{{1, true}, {1, false}}));

    // The change sent carries the profile's setting.
    (void)Drain(Tenz::kFirstSimulatorID);
    // The queue was emptied just before, so the single message counted below is the one sent here.
    cameo.tutorial = true;
    sim.SendProfileTutorialMessage(2);
    const auto sent = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(sent.size(), 1u);
    // The change is read in the layout of the ready message: id holds the player and state the
    // tutorial setting as 0 or 1.
    Tenz::TransactionHelper::sReady change;
    ASSERT_EQ(Tenz::TransactionHelper::Get(sent[0].mData, change), Tenz::ePayloadResult::Ok);
    EXPECT_EQ(change.id, 2u);
    EXPECT_EQ(change.state, 1u);
}

// An index of -1 means there is no saved game to clear, but the pending save is still started.
// Without paid winners neither happens, even with a valid index.
TEST_F(Seats, AFinishedGameForgetsItsSavedGameAndStartsThePendingSave)
{
    struct Case
    {
        bool pay;
        s32 saveIndex;
        std::vector<s32> cleared;
        int activations;
    } const cases[] = {{true, 2, {2}, 1}, {true, -1, {}, 1}, {false, 2, {}, 0}};
    for (const Case& c : cases)
    {
        shell.payWinners = c.pay;
        shell.saveIndex = c.saveIndex;
        shell.cleared.clear();
        shell.activations = 0;
        sim.m_EndGameStateStatus = Tenz::eEGS_None;
        sim.ProcessFinishGame();
        EXPECT_EQ(shell.cleared, c.cleared) << c.pay << c.saveIndex;
        EXPECT_EQ(shell.activations, c.activations) << c.pay << c.saveIndex;
    }
}

TEST_F(Seats, TheStartRollWinnerIsKeptInTheSaveRecordAndCountsTheRoundsOfALoadedGame)
{
    shell.hasSaveRecord = true;
    sim.m_StartDiceRoll[0] = 5;
    sim.m_StartDiceRoll[2] = 9;
    // Seat 2's 9 beats seat 0's 5. Once seat 1 has 9 as well, the result is 255, which stands for
    // no winner.
    EXPECT_EQ(sim.CalculateStartPlayer(), 2u);
    EXPECT_EQ(shell.savedStartingPlayer, 2);
    sim.m_StartDiceRoll[1] = 9; // a tie is written as no winner until the re-roll
    EXPECT_EQ(sim.CalculateStartPlayer(), 255u);
    EXPECT_EQ(shell.savedStartingPlayer, 255);

    // A loaded game writes nothing and counts rounds from the saved winner.
    shell.profileGameLoaded = true;
    shell.savedStartingPlayer = 3;
    sim.m_StartDiceRoll[3] = 12;
    (void)sim.CalculateStartPlayer();
    EXPECT_EQ(shell.savedStartingPlayer, 3);
    // This sets the start roll's winner to seat 1, so the dealer has two candidates. The saved
    // seat 3 counts only in a loaded game and only if it names a seat; 255, or a game that was not
    // loaded, gives seat 1.
    sim.SetPlayersInStartRoll(1);
    EXPECT_EQ(dealer.GetRoundFirstPlayer(), 3);
    shell.savedStartingPlayer = 255; // a record naming no seat: the start roll's winner
    EXPECT_EQ(dealer.GetRoundFirstPlayer(), 1);
    shell.savedStartingPlayer = 3;
    shell.profileGameLoaded = false;
    EXPECT_EQ(dealer.GetRoundFirstPlayer(), 1);
}

// The script's number is looked up by name through the host. With kNoScript the turn begins
// without a camera move.
TEST_F(Seats, TheTurnPointsTheCameraAtTheTokenThroughTheGamesScript)
{
    RecordingHost host;
    game.state.SetHost(&host);
    BeginRound(2);
    EXPECT_TRUE(host.runs.empty());
    host.cameraScript = 7;
    BeginRound(2);
    // The script gets the token's entity.
    EXPECT_EQ(host.runs, (Pairs{{7, static_cast<s32>(0x700u + static_cast<u32>(P(2).GetTokenID()))}}));
    // A token the scene has no entity for is passed over.
    host.runs.clear();
    // The token is looked up in the scene before the script runs, so a missing entity means no run
    // at all, not a run with a bad argument.
    scene.tokensWithoutEntity = {P(2).GetTokenID()};
    BeginRound(2);
    EXPECT_TRUE(host.runs.empty());
    // The host is local to this test while the game state belongs to the fixture, so the pointer
    // is taken back before the host is destroyed.
    game.state.SetHost(nullptr);
}

// The totals are those before this win: 9 becomes 10 and earns the achievement, 8 becomes 9 and
// does not. 11 becomes 12 and earns nothing, so only the tenth win counts. An online game looks at
// the online wins alone, even with 9 wins in the other total.
TEST_F(Seats, TheTenthWinAtTheConsoleOrOnlineEarnsItsAchievement)
{
    struct Case
    {
        bool online;
        s32 wins, onlineWins;
        bool console, onlineAchievement;
    } const cases[] = {
        {false, 8, 0, false, false}, {false, 9, 0, true, false}, {false, 11, 3, false, false},
        {true, 9, 8, false, false},  {true, 9, 9, false, true},
    };
    for (const Case& c : cases)
    {
        scene.achievements.clear();
        shell.online = c.online;
        shell.totals.m_Wins = c.wins;
        shell.totals.m_OnlineWins = c.onlineWins;
        sim.UpdatePlayerProfileStats(0, 0, 0);
        EXPECT_EQ(Achieved(3), c.console) << c.online << c.wins << c.onlineWins;
        EXPECT_EQ(Achieved(39), c.onlineAchievement) << c.online << c.wins << c.onlineWins;
    }
    // Online, a seat no client of this console plays has no statistics here.
    sim.m_NumLocalPlayers = 1;
    // The shell is still online from the last case, which this check needs. With one local player,
    // seat 2 is not played here and no statistics slot may be added.
    const size_t before = shell.statsSlots.size();
    sim.UpdatePlayerProfileStats(2, 1, 0);
    EXPECT_EQ(shell.statsSlots.size(), before);
}

TEST_F(Seats, EndOfGameAchievementsForAQuickWinAndForBeatingHardComputers)
{
    // With seats 1 to 3 bankrupt, seat 0 is the only winner left.
    for (s32 i = 1; i < 4; ++i)
        P(i).m_CurrentPlayerStatus = ePS_Bankrupt;
    struct Case
    {
        s64 minutes;
        bool hard;
        bool quick, beatHard;
    } const cases[] = {{20, false, true, false}, {21, true, false, true}};
    for (const Case& c : cases)
    {
        scene.achievements.clear();
        // Each time is one millisecond short of the next minute. 20 gives 1,259,999 ms and still
        // counts as quick, 21 gives 1,319,999 ms and does not, so the minutes must not be rounded
        // up.
        shell.elapsedMs = c.minutes * 60000 + 59999;
        shell.allOthersHard = c.hard;
        sim.FindGameWinners();
        EXPECT_EQ(Achieved(14), c.quick) << c.minutes;
        EXPECT_EQ(Achieved(9), c.beatHard) << c.minutes;
    }
}

// The house bought here is added to the lifetime total: 98 becomes 99 and earns nothing, 99
// becomes 100, 499 becomes 500. Unlike the tenth win, the hundred is also awarded in the last
// case, when the total is well past it.
TEST_F(Seats, LifetimeHousesEarnTheBuildersAchievements)
{
    struct Case
    {
        s32 lifetime;
        bool hundred, fiveHundred;
    } const cases[] = {{98, false, false}, {99, true, false}, {499, true, true}};
    for (const Case& c : cases)
    {
        scene.achievements.clear();
        shell.totals.m_Houses = c.lifetime;
        game.Give(0, 1);
        game.Give(0, 3);
        // Both squares go back to no buildings, because the case before left a house on square 1.
        game.OnSquare(1).SetLevel(0);
        game.OnSquare(3).SetLevel(0);
        P(0).m_MetricsNumberHousesBuilt[1] = 0;
        sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {0, 0, 1, 1}));
        // Checked first, because a refused purchase would also earn nothing and the case with 98
        // would pass for the wrong reason.
        ASSERT_EQ(game.OnSquare(1).m_PropertyCondition, 1);
        EXPECT_EQ(Achieved(4), c.hundred) << c.lifetime;
        EXPECT_EQ(Achieved(5), c.fiveHundred) << c.lifetime;
    }
}

} // namespace

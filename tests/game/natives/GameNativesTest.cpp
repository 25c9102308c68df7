/*
 * Calls the game's script natives by name against a scripted test world and checks what each
 * returns, which argument slots it writes and what reaches the modules. Most checks are rows
 * handed to Run: name, arguments, expected result, then optionally slot and value pairs for
 * written arguments and the log lines the call must cause. Recorder modules made here write those
 * lines into the fixture's shared log, prefixed with their entity's name, and blueprints put them
 * onto entities under the kind a native searches for. The fixture supplies the managers the
 * natives reach and resets the shared game object afterwards. Tests that swap the game shell, the
 * board's entities, the sound engine or the clock put them back themselves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/Blueprint.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerGameState.h"
#include "game/TQDie.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/natives/GameNatives.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/ManagerTenuriesGained.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "platform/sound/SoundEngine.h"
#include "platform/wpad/WPADHost.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/TaskHandler.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/TowerCallbacks.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"
#include "tests/script/ScriptTestWorld.h"
#include "tests/ui/ScreenCalls.h"
#include "tools/writers/SoundBankWriter.h"
#include "ui/ModuleHudHQ.h"

namespace ActionTest
{
namespace
{

using Entities::ManagerTenuraGameLauncher;

// Records the low message ids the stand-in modules leave to the entity: the
// controller change, the danger zone and the pedestrians.
class LowMessageRecorder final : public ModuleBase
{
public:
    LowMessageRecorder(Entities::BlueprintModuleBase* blueprint, Entity& entity,
                       std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Log(log)
    {
    }
    // Returns true to claim the message and logs the entity's name with the numeric id, so a
    // broadcast that reaches an entity named Walker shows up as "Walker msg64".
    bool HandleMessage(const Message& message, u32) override
    {
        m_Log.push_back(std::string(m_Entity.GetName().c_str()) + " msg" + std::to_string(message.GetId()));
        return true;
    }
    // Registers this module with its entity for the five ids listed. The danger zone and
    // pedestrian tests count on these registrations to see messages 57, 58, 63 and 64 in the log.
    void LoadPostProcess() override
    {
        namespace M = Entities::KilnorMessage;
        for (const s32 id :
             {M::MESSAGE_CONTROLLER_CHANGED_STARTSCREEN, M::MESSAGE_DANGERZONE_SHOW,
              M::MESSAGE_DANGERZONE_HIDE, M::MESSAGE_PEDESTRIAN_START, M::MESSAGE_PEDESTRIAN_STOP})
            m_Entity.DoRegisterForMessage(id, this);
    }

private:
    std::vector<std::string>& m_Log;
};

// Gives each entity it is used on its own recorder, all of them writing to the one log passed in.
// The log is held by reference and must outlive both blueprint and modules.
class LowMessageBlueprint final : public Entities::BlueprintModuleBase
{
public:
    explicit LowMessageBlueprint(std::vector<std::string>& log) : m_Log(log)
    {
        SetKindOf(KindOf::KINDOF_VARIABLE);
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new LowMessageRecorder(this, entity, m_Log);
    }

private:
    std::vector<std::string>& m_Log;
};

// What a view recorder answers.
struct ViewAnswers
{
    const char* diceBone = "DiceBone";
    u32 tileChoice = Entities::kNoEntity;
    // Off by default; the avatar test turns it on to see the answer come back through
    // HasReceivedSkipRequest.
    bool skipRequest = false;
};

// A module of the board world's views the natives drive (the demo game, the
// avatar, the character's animation flags, the bus-choice preview), of one
// kind; it logs every call.
class ViewRecorder final : public ModuleBase,
                           public Entities::IDemoGameView,
                           public Entities::IAvatarCharacterView,
                           public Entities::ITenuraCharacterAnimationView,
                           public Entities::IBusChoicePreviewView,
                           public Entities::IBoardPreviewView
{
public:
    // Takes the answers by reference from the blueprint that makes the module, not as a copy of
    // its own.
    ViewRecorder(Entities::BlueprintModuleBase* blueprint, Entity& entity, const ViewAnswers& answers,
                 std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Answers(answers), m_Log(log)
    {
    }
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void SetDemoPlayer(s32 player, s32 money, s32 square) override
    {
        Log("SetDemoPlayer " + std::to_string(player) + " " + std::to_string(money) + " " +
            std::to_string(square));
    }
    // Labels each number in the log line. The native takes the owner before the property while
    // this call takes the property first, and with labels a swapped pair cannot pass unnoticed.
    void SetDemoOwnership(s32 property, s32 owner, s32 house, s32 mortgage) override
    {
        Log("SetDemoOwnership property " + std::to_string(property) + " owner " + std::to_string(owner) +
            " house " + std::to_string(house) + " mortgage " + std::to_string(mortgage));
    }
    void SetAvatarMood() override { Log("SetAvatarMood"); }
    void SetAvatarPayStatus() override { Log("SetAvatarPayStatus"); }
    void SynchLastPosition() override { Log("SynchLastPosition"); }
    void StartMovementSequence() override { Log("StartMovementSequence"); }
    void EndMovementSequence() override { Log("EndMovementSequence"); }
    // Like the other two const queries below, it returns the configured answer and leaves no
    // record, so rows that only ask a question expect no log line.
    bool HasReceivedSkipRequest() const override { return m_Answers.skipRequest; }
    // The bool is written as 1 or 0, so switching on Cheer reads "SetCharacterAnimation Cheer 1".
    void SetCharacterAnimation(const char* name, bool on) override
    {
        Log(std::string("SetCharacterAnimation ") + name + " " + std::to_string(on));
    }
    void ClearKZVBooleanVariable() override { Log("ClearKZVBooleanVariable"); }
    const char* GetDiceBoneName() const override { return m_Answers.diceBone; }
    u32 GetTileChoice() const override { return m_Answers.tileChoice; }
    void ResetCamera(bool stopAtAllTiles) override { Log("ResetCamera " + std::to_string(stopAtAllTiles)); }
    // The token id is logged in hexadecimal without a prefix: 0x77 appears as "77".
    void SetInitialProperty(u32 token) override { Log("SetInitialProperty " + StandInModule::Hex(token)); }

private:
    // Puts the entity's name in front of each record, so a test with several recorders can tell
    // which entity was reached.
    void Log(const std::string& what)
    {
        m_Log.push_back(std::string(m_Entity.GetName().c_str()) + " " + what);
    }
    // Refers to the blueprint's m_Answers. The blueprint must therefore outlive the module, and a
    // change made to its answers later is seen by the module at the next query.
    const ViewAnswers& m_Answers;
    std::vector<std::string>& m_Log;
};

// Makes view recorders under a kind chosen by the test. The natives look a module up by kind and
// then need its view, so one class can stand in for the demo game, the avatar, the animation flags
// or either rail preview.
class ViewRecorderBlueprint final : public Entities::BlueprintModuleBase
{
public:
    ViewRecorderBlueprint(KindOf::KindOf kind, std::vector<std::string>& log, ViewAnswers answers = {})
        : m_Answers(answers), m_Log(log)
    {
        SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ViewRecorder(this, entity, m_Answers, m_Log);
    }
    // Public so that a test can change an answer on the blueprint after constructing it, as the
    // avatar test does with skipRequest.
    ViewAnswers m_Answers;

private:
    std::vector<std::string>& m_Log;
};

// Fixture shared by the tests below. It adds the game's natives and managers to the script world
// of ActionWorld, whose Run, Call, Make, MakeWith and Take do the work in most tests.
class GameNatives : public ActionWorld
{
protected:
    void SetUp() override
    {
        // The game's lists are handed in before the base set-up. The first test shows the same
        // order: lists are given with AddGameNatives and the table is then built by
        // RegisterScriptIntrinsics.
        AddGameNatives();
        ActionWorld::SetUp();
        m_Profiles.SetDefaults();
    }
    // The game object is a singleton that outlives the fixture. Without this reset, a test that
    // switches to online play or changes the start options would pass that state on to the next
    // one.
    void TearDown() override
    {
        Tenura& game = *Tenura::GetSingleton();
        game.m_StartGameOptions = Tenura::sStartGameOptions();
        game.m_MultiplayerMode = Tenura::eMultiplayerMode::LOCAL;
        ActionWorld::TearDown();
    }

    // Makes an entity whose only module is a message recorder and returns its id. Its records
    // carry the name given here.
    u32 MakeListener(const char* name) { return MakeWith(name, {new LowMessageBlueprint(m_Log)}); }
    // A tower entity of the player ("Tower<player>"): height = worth / 100
    // from 0 to 1900; 0 when its table cannot be made.
    u32 MakeTower(s32 player)
    {
        auto* tower =
            static_cast<Entities::BlueprintModuleHQTower*>(Entities::BlueprintModuleHQTower::Construct());
        // The player's number goes into m_Seed, which ties the tower to that player: the tower
        // tests ask for heights by player and get the tower made with the same number.
        tower->m_Seed = player;
        if (!tower->m_StateLevels.AllocateForLoad(2, &Entities::TowerInfoRecord::Construct))
        {
            // Uses ADD_FAILURE with a return because the fatal ASSERT macros need a function
            // returning void. The callers check for the 0 and stop there.
            ADD_FAILURE() << "no table";
            return 0;
        }
        // Each record pairs a height with a worth, and these two span the table. A worth of 500
        // lies at 19 * 500 / 1900, which is height 5, and 1200 gives 12, the values
        // TowerNativesDriveTheTowers expects.
        tower->m_StateLevels[0] = {0, 0};
        tower->m_StateLevels[1] = {19, 1900};
        const std::string name = "Tower" + std::to_string(player);
        // The second module holds the tower's motion state, which a test reads through
        // m_StartMove. The kind bits mark the entity itself as a headquarters tower in addition to
        // the kinds of its modules.
        return MakeWith(name.c_str(),
                        {tower, Entities::BlueprintModuleAnimateTenuraHeadquarters::Construct()},
                        Entities::MakeKindOfBits({KindOf::KINDOF_AIENTITY_HQTOWER}));
    }

    ManagerTenuraGameLauncher m_Launcher;
    Entities::ManagerTenuraVrelMemCard m_MemCard;
    Entities::ManagerHQTowers m_Towers;
    Entities::ManagerMrTenzCameo m_Cameo;
    TenuraProfileManager m_Profiles;
    // Bound while the fixture is constructed, so it has to be declared after m_Profiles. SetUp
    // calls SetDefaults only later, and the tests rely on the reference still naming the slot's
    // record after that.
    cTenuraProfile::LoadData& m_SetUp = *m_Profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
};

TEST_F(GameNatives, TheGameNativesTakeTheirPlacesInUnitsSixSevenAndNine)
{
    // The total covers all nine units, not just the game's. Adding or removing a native anywhere
    // changes it together with the places checked below.
    EXPECT_EQ(GetIntrinsicCount(), 668u);
    // New natives go to the front of the linked list while their numbers count up from 1, so the
    // head is the one with the highest number, 668.
    EXPECT_STREQ(g_pIntrinsics->m_Name, "LoadedGameNeedsToPassGo") << "the last of unit 9 heads the list";
    EXPECT_STREQ(GetIntrinsic(1)->m_Name, "AddScriptToHFSMGeneric");
    // Unit 6: the UI's natives after the goal natives, in their order; unit 7:
    // the 28 after the spawner and animation natives; unit 8 follows
    // unchanged.
    EXPECT_STREQ(GetIntrinsic(286)->m_Name, "GetGoalEntity");
    // The game's part of unit 6 runs from here to 386, which is 100 natives. With the two goal
    // natives before it that makes the 102 counted below.
    EXPECT_STREQ(GetIntrinsic(287)->m_Name, "GetLastButtonPressAndClearQueue");
    EXPECT_STREQ(GetIntrinsic(307)->m_Name, "IsPreGameLandingScreenDisplaying_Offline");
    EXPECT_STREQ(GetIntrinsic(312)->m_Name, "IsKyvScreenClosed");
    EXPECT_STREQ(GetIntrinsic(313)->m_Name, "StartRandomKyvLoadScreenEvent");
    EXPECT_STREQ(GetIntrinsic(316)->m_Name, "CloseRandomKyvLoadScreenEvent");
    EXPECT_STREQ(GetIntrinsic(317)->m_Name, "SetLoadScreenTip");
    EXPECT_STREQ(GetIntrinsic(320)->m_Name, "LoadKyvStrapScreenEvent");
    EXPECT_STREQ(GetIntrinsic(322)->m_Name, "CloseAllScreens");
    EXPECT_STREQ(GetIntrinsic(323)->m_Name, "UnloadKyvStrapScreenEvent");
    EXPECT_STREQ(GetIntrinsic(328)->m_Name, "GetStrapScreenID");
    EXPECT_STREQ(GetIntrinsic(330)->m_Name, "EnableSystemButtonHandling");
    EXPECT_STREQ(GetIntrinsic(357)->m_Name, "SetLastButtonPressed");
    EXPECT_STREQ(GetIntrinsic(386)->m_Name, "SetMenuBackgroundTitle");
    EXPECT_STREQ(GetIntrinsic(387)->m_Name, "GetNumSpawned");
    EXPECT_STREQ(GetIntrinsic(407)->m_Name, "IsCurrentAnimationNamed");
    // The game's 28 natives of unit 7 fill places 408 to 435. A native inserted among them would
    // shift each later number by one.
    EXPECT_STREQ(GetIntrinsic(408)->m_Name, "SetDemoPlayer");
    EXPECT_STREQ(GetIntrinsic(435)->m_Name, "StopPedestrians");
    EXPECT_STREQ(GetIntrinsic(436)->m_Name, "IsMoving");
    // Unit 9: the framework's three, then the game's 159.
    EXPECT_STREQ(GetIntrinsic(507)->m_Name, "IsStreamLoadFinished");
    EXPECT_STREQ(GetIntrinsic(509)->m_Name, "StopSimulation");
    // Places 510 to 668 are the game's 159 natives, following the three at 507 to 509.
    EXPECT_STREQ(GetIntrinsic(510)->m_Name, "IsLanguageLoaded");
    EXPECT_STREQ(GetIntrinsic(668)->m_Name, "LoadedGameNeedsToPassGo");
    // The census so far: unit 6 all 102, unit 7 forty-nine, unit 9 all 162.
    EXPECT_EQ(GameNativesUnit6().size() + 2, 102u);
    // The 21 natives in places 387 to 407 come from elsewhere and the list holds the other 28,
    // together 49.
    EXPECT_EQ(GameNativesUnit7().size() + 21, 49u);
    EXPECT_EQ(GameNativesUnit9().size() + 3, 162u);
    EXPECT_FALSE(HasDuplicateIntrinsicHash());
    // Handing the lists in again changes nothing.
    AddGameNatives();
    // Clears the table and builds it again from the lists. Had the second AddGameNatives appended
    // its lists once more, the count would be 668 + 100 + 28 + 159 = 955.
    ClearIntrinsics();
    RegisterScriptIntrinsics();
    EXPECT_EQ(GetIntrinsicCount(), 668u);
}

TEST_F(GameNatives, TheRegistryRefusesAUnitOutsideOneToNine)
{
    // Static storage because the registry is handed pointers, which would dangle after the test if
    // it kept them. The refused units 0 and 10 are the first ones beyond either end of the range.
    static IntrinsicInfo record{"Nothing", nullptr};
    static IntrinsicInfo* const list[] = {&record};
    EXPECT_FALSE(AddIntrinsics(0, list));
    EXPECT_FALSE(AddIntrinsics(10, list));
}

// Start-up, language, profiles and saving, in the front end.
TEST_F(GameNatives, StartUpAndSavingNativesAnswerFromTheMemoryCardGlueAndTheProfile)
{
    cTenuraProfile& profile = *m_Profiles.GetSlot();
    // With tasking off, a profile counts as valid whatever it holds. The test turns tasking on
    // further down to reach the stricter answer.
    m_MemCard.m_TaskingEnabled = false;
    Run({
        {"IsRestartForSignIn", {}, 0},
        {"IsPreGameLandingScreenDisplaying_Offline", {}, 0},
        {"IsProfileValid", {}, 1}, // tasking off: valid whatever the profile
        {"IsTaskingEnabled", {}, 0},
        {"AreTenuraStreamsLoaded", {}, 0},
        {"IsPausedForTRCMessage", {}, 0},
        {"RefreshDLC", {}, 0},
        {"GetOnlineStoreDownloadState", {}, 0},
        {"HasMissingContent", {}, 1},
        {"DownloadNewContent", {}, 1},
        {"RunTaskCommandString", {Lit("Storage.Create")}, 1},
        {"RunTaskCommandString", {9999}, 0}, // a literal never returned
        {"RunTaskCommandString", {Lit("Storage.Unknown")}, 0},
        {"StartVMCTasking", {}, 1},
    });
    // The command and the memory-card glue's start each queue a create task.
    StorageTasks::TaskHandler* tasks = StorageTasks::TaskHandler::GetSingleton();
    // Only two rows queue something. The command with an unknown name and the literal that was
    // never returned give 0 and add no task.
    ASSERT_EQ(tasks->GetTaskCount(), 2u);
    EXPECT_STREQ(tasks->GetHead()->m_pState->GetTaskName(), "Task_Create");
    EXPECT_STREQ(tasks->GetHead()->m_pNext->m_pState->GetTaskName(), "Task_Create");
    (void)tasks->Init();

    // From here on IsProfileValid depends on the profile flag or on the permission to play without
    // a profile. Both are missing at first, so the answer is 0.
    m_MemCard.m_TaskingEnabled = true;
    EXPECT_EQ(Call("IsProfileValid", {}), 0) << "no flag 2, no play without a profile";
    // One argument drives two settings in opposite directions: 1 turns auto-save off and allows
    // play without a profile, and 0 further down reverses both.
    EXPECT_EQ(Call("AllowPlayNoAutoSave", {1}), 1);
    EXPECT_FALSE(m_MemCard.m_AutoSaveEnabled);
    EXPECT_TRUE(m_MemCard.m_AllowPlayWithoutProfile);
    EXPECT_EQ(Call("IsProfileValid", {}), 1);
    // Sets the bit by hand so that the following check can show it being cleared. CheckAutoSave
    // copies the manager's setting into the profile: off clears the bit, on sets it again.
    profile.mOptions.mFlags |= cTenuraProfile::Options::kAutoSave;
    EXPECT_EQ(Call("CheckAutoSave", {}), 1);
    EXPECT_EQ(profile.mOptions.mFlags & cTenuraProfile::Options::kAutoSave, 0) << "the bit is cleared";
    EXPECT_EQ(Call("AllowPlayNoAutoSave", {0}), 1);
    EXPECT_TRUE(m_MemCard.m_AutoSaveEnabled);
    EXPECT_FALSE(m_MemCard.m_AllowPlayWithoutProfile);
    EXPECT_EQ(Call("CheckAutoSave", {}), 1);
    EXPECT_NE(profile.mOptions.mFlags & cTenuraProfile::Options::kAutoSave, 0);
    EXPECT_EQ(Call("EnableAutoSave", {0}), 1);
    EXPECT_FALSE(m_MemCard.m_AutoSaveEnabled);

    // Save slots: the profile's flag 2 decides.
    EXPECT_EQ(Call("CheckValidSaveSlot", {}), 1) << "flag 2 clear";
    m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    // An index of -1 stands for no saved game chosen. DetermineValidSaveSlot replaces it with 0
    // here, after which the slot passes the check.
    profile.mClassicGameSlot.mSaveGameIdx = -1;
    EXPECT_EQ(Call("CheckValidSaveSlot", {}), 0);
    EXPECT_EQ(Call("DetermineValidSaveSlot", {}), 1);
    EXPECT_EQ(profile.mClassicGameSlot.mSaveGameIdx, 0) << "the first free saved game";
    EXPECT_EQ(Call("CheckValidSaveSlot", {}), 1);
    EXPECT_EQ(Call("IsLoadingProfileGame", {}), 0);
    EXPECT_EQ(Call("IsSelectedSaveSlotValid", {}), 0);
    // Marks a profile game as being loaded. This alone turns both IsLoadingProfileGame and
    // IsSelectedSaveSlotValid from 0 to 1.
    m_MemCard.m_LoadProfileGame = 1;
    EXPECT_EQ(Call("IsLoadingProfileGame", {}), 1);
    EXPECT_EQ(Call("IsSelectedSaveSlotValid", {}), 1);
    // Resets three indices together: the manager's game to load and the slot's save and load
    // index, each to -1.
    EXPECT_EQ(Call("ClearSaveLoadStatus", {}), 1);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
    EXPECT_EQ(profile.mClassicGameSlot.mSaveGameIdx, -1);
    EXPECT_EQ(profile.mClassicGameSlot.mLoadGameIdx, -1);
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
}

// Set-up and chapters; the game module refuses the set-up outside the front
// end, so the slots are what is checked here.
TEST_F(GameNatives, SetupTenuraDefaultsSeatsTheFirstHPlayersAsPeopleWithHHeldToFour)
{
    // One input and the four seats expected from it. The argument is held to the range 0 to 4, so
    // 7 seats four people, while -3 and INT32_MIN seat none.
    struct Case
    {
        s32 h;
        std::vector<Entities::TokenSlotState> slots;
    };
    const Entities::TokenSlotState P = Entities::HUMAN, C = Entities::EASY_AI;
    for (const Case& c : std::vector<Case>{{2, {P, P, C, C}},
                                           {0, {C, C, C, C}},
                                           {4, {P, P, P, P}},
                                           {7, {P, P, P, P}},
                                           {-3, {C, C, C, C}},
                                           {INT32_MIN, {C, C, C, C}}})
    {
        // Both values are set to the opposite of what is expected before each call, so the checks
        // below show that the call itself changed them and not an earlier round.
        m_MemCard.m_LoadProfileGame = 2;
        m_Launcher.m_PayWinners = false;
        EXPECT_EQ(Call("SetupTenuraDefaults", {c.h}), 1);
        // Copies the launcher's four seat kinds out of its plain array, so that a mismatch is
        // reported as one whole line-up.
        const std::vector<Entities::TokenSlotState> slots(m_Launcher.m_PlayerType,
                                                          m_Launcher.m_PlayerType + 4);
        EXPECT_EQ(slots, c.slots) << "h = " << c.h;
        EXPECT_TRUE(m_Launcher.m_PayWinners);
        EXPECT_TRUE(m_Launcher.m_ShowGameSummary);
        EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
        // The set-up record the game is built from: person 0, computer 1.
        for (u32 seat = 0; seat < 4; ++seat)
            EXPECT_EQ(m_SetUp.mPlayerTypes[seat], c.slots[seat] == P ? 0 : 1) << seat;
    }
    EXPECT_EQ(m_Profiles.GetSlot()->mClassicGameSlot.GetSaveData()->m_pPlayers[2].m_BankruptcyOrder, 4);

    // The selected board's name goes into the set-up and the slot's save
    // record with the players and names.
    Entities::BoardInformation board;
    board.boardName = "BoardSample";
    // The board is selected by its index in this list. Index 0 has to be this entry, so no other
    // board may be registered before it in this test.
    m_Launcher.m_BoardInfos.push_back(board);
    m_Launcher.m_SelectedBoard = 0;
    EXPECT_EQ(Call("SetupTenuraDefaults", {1}), 1);
    EXPECT_STREQ(m_SetUp.mBoardNamesStream, "BoardSample");
    EXPECT_STREQ(m_Profiles.GetSlot()->mClassicGameSlot.GetSaveData()->GetBoardName(), "BoardSample");

    // A completed token selection keeps the launcher's kinds.
    m_Launcher.m_TokenSelectionComplete = true;
    // With an argument of 4 and no completed selection this seat would become a person. It stays
    // HARD_AI, which the set-up record holds as 3.
    m_Launcher.m_PlayerType[3] = Entities::HARD_AI;
    EXPECT_EQ(Call("SetupTenuraDefaults", {4}), 1);
    EXPECT_EQ(m_Launcher.m_PlayerType[3], Entities::HARD_AI);
    EXPECT_EQ(m_SetUp.mPlayerTypes[3], 3);

    // The computers' remotes are switched off, never one a person's slot
    // uses, though a computer's slot names it too.
    const Entities::TokenSlotState kinds[4] = {Entities::EASY_AI, Entities::MEDIUM_AI, Entities::HUMAN,
                                               Entities::HARD_AI};
    // Slot by slot: controllers 0 and 2 belong to computers, 0 again to the person in slot 2, and
    // 3 to a computer. Controller 0 is shared with a person and must stay connected, so only 2 and
    // 3 are switched off.
    const s32 controllers[4] = {0, 2, 0, 3};
    for (u32 slot = 0; slot < 4; ++slot)
    {
        m_Launcher.m_PlayerType[slot] = kinds[slot];
        m_Launcher.m_SlotToControllerMapping[slot] = controllers[slot];
    }
    // The log is emptied and switched on only around the call, so that controller calls made
    // before or after it do not mix with the ones being checked.
    WPADHostClearCallLog();
    WPADHostLogCalls(true);
    // The token selection still counts as complete, so the argument 1 does not overwrite the seat
    // kinds assigned in the loop above.
    EXPECT_EQ(Call("SetupTenuraDefaults", {1}), 1);
    WPADHostLogCalls(false);
    std::vector<std::string> disconnected;
    // The rfind call with position 0 tests whether a line starts with the name. Other controller
    // calls in the log are skipped, and the order of the calls is kept.
    for (u32 i = 0; i < WPADHostCallLogSize(); ++i)
        if (std::string(WPADHostCallLogLine(i)).rfind("WPADDisconnect", 0) == 0)
            disconnected.emplace_back(WPADHostCallLogLine(i));
    WPADHostClearCallLog();
    EXPECT_EQ(disconnected, (std::vector<std::string>{"WPADDisconnect(2)", "WPADDisconnect(3)"}));
}

TEST_F(GameNatives, ASavedGameOfThreePlayersLeavesTheFourthSlotInvalidWithNoToken)
{
    // The client count checked at the end lives on this shared game object, not in the fixture.
    Tenura& game = *Tenura::GetSingleton();
    cTenuraProfile::LoadData& setup = m_SetUp;
    setup.mPlayerTypes[0] = 0;
    setup.mPlayerTypes[1] = 1;
    setup.mPlayerTypes[2] = 3;
    // A type of -1 marks a seat without a player. It must come out as INVALID_SLOT and must not be
    // counted among the players.
    setup.mPlayerTypes[3] = -1;
    setup.mPlayerTokenID[1] = 7;
    Tenz::cTQBoardSaveData& save = *m_Profiles.GetSlot()->mClassicGameSlot.GetSaveData();
    // The same types go into the save record's original types as into the set-up record, so that
    // the two describe the same game.
    const s32 types[4] = {0, 1, 3, -1};
    for (u32 j = 0; j < 4; ++j)
        save.m_OriginalPlayerTypes[j] = types[j];
    EXPECT_EQ(Call("SetupTenuraSavedGame", {}), 1);
    const std::vector<Entities::TokenSlotState> slots(m_Launcher.m_PlayerType, m_Launcher.m_PlayerType + 4);
    EXPECT_EQ(slots, (std::vector<Entities::TokenSlotState>{Entities::HUMAN, Entities::EASY_AI,
                                                            Entities::HARD_AI, Entities::INVALID_SLOT}));
    // The token follows the set-up record's mPlayerTokenID for that seat, while the empty fourth
    // seat gets 100, the mark for no token.
    EXPECT_EQ(m_Launcher.m_TokenList[1], 7);
    EXPECT_EQ(m_Launcher.m_TokenList[3], 100);
    // Types 0, 1 and 3 count as players and -1 does not, giving three; only type 0 is a person,
    // giving one.
    EXPECT_EQ(m_Launcher.m_NumPlayers, 3u);
    EXPECT_EQ(m_Launcher.m_NumHumanPlayers, 1u);
    EXPECT_EQ(game.GetNumClientsToInit(), 3);
    // The game object is shared between tests, so the count of three must not carry over to the
    // next one.
    game.SetUiNumClients(4);
}

TEST_F(GameNatives, ChaptersAreChosenLoadedAndComparedInAnyLetterCase)
{
    // Needed so that the chosen chapter is really loaded: IsChapterSelected compares against the
    // chapter this manager holds as current.
    ManagerGameState chapters;
    // A board chapter is chosen by its stream among the registered boards.
    m_Launcher.m_BoardInfos.emplace_back();
    // SetSelectedChapter finds a board by this stream name, and bIsClassic is what IsClassicMode
    // is expected to report afterwards.
    m_Launcher.m_BoardInfos.back().streamName = "Board_Classic";
    m_Launcher.m_BoardInfos.back().bIsClassic = true;
    Run({
        {"SetSelectedChapter", {12345}, 0}, // a literal never returned: nothing chosen
        {"SetSelectedChapter", {Lit("Board_Classic")}, 1},
        {"LoadTokenStreams", {}, 1},
        {"LoadSelectedChapter", {}, 1},
    });
    EXPECT_TRUE(m_Launcher.m_bTokensLoaded);
    // The game-state manager loads the chosen chapter.
    static_cast<void>(chapters.SimUpdate(cTime(0u)));
    static_cast<void>(chapters.SimUpdate(cTime(0u)));
    // Fatal on failure, because the comparisons below mean nothing unless this chapter is the
    // current one.
    ASSERT_EQ(chapters.GetCurrentChapterName(), "Board_Classic");
    // Letter case is ignored but the whole name must match, so the prefix "Board" gives 0. In the
    // last row both stick values start as 9 and are overwritten with 0, and the call still returns
    // 1 for a token that no slot holds.
    Run({
        {"IsChapterSelected", {Lit("board_classic")}, 1},
        {"IsChapterSelected", {Lit("BOARD_CLASSIC")}, 1},
        {"IsChapterSelected", {Lit("Board")}, 0},
        {"IsChapterSelected", {777}, 0},
        {"UnloadTokenStreams", {}, 1},
        {"IsClassicMode", {}, 1},
        {"SetClassicMode", {0}, 1},
        {"IsClassicMode", {}, 0},
        {"EndGameWithoutPayout", {}, 0},
        {"LoadedGameNeedsToPassGo", {}, 0}, // no game
        {"DoesSavedGameUseDeletedPersona", {}, 0},
        {"IsAvatar", {1}, 0},
        {"IsButtonAcceptHeld", {55}, 0}, // a token no slot holds: controller 0, not held
        {"GetLeftAnalogStickValues", {55, 9, 9}, 1, {{1, 0}, {2, 0}}},
    });
    EXPECT_FALSE(m_Launcher.m_bTokensLoaded);
}

// Without a running game every player native answers 0 and writes nothing.
TEST_F(GameNatives, PlayerNativesNeedAGame)
{
    // The -7 is a marker put into each output argument. A pair such as {2, -7} says that argument
    // 2, counted from 0, must still hold -7 after the call, which shows that nothing was written.
    Run({
        {"GetCurrentPlayerMoney", {-7}, 0, {{0, -7}}},
        {"GetCurrentPlayerNumOwnedProperties", {-7}, 0, {{0, -7}}},
        {"GetCurrentPlayerTileEntity", {-7}, 0, {{0, -7}}},
        {"IsCurrentPlayerTileProperty", {-7}, 0, {{0, -7}}},
        {"GetTileEntityRelativeToThis", {1, 5, -7}, 0, {{2, -7}}},
        {"GetCurrentPlayerNumberDoublesRolled", {-7}, 0, {{0, -7}}},
        {"GetSpeedDieBusTiles", {0, -7, -7, -7}, 0, {{1, -7}, {2, -7}, {3, -7}}},
        {"IsCurrentPlayerHuman", {}, 0},
        {"IsSpeedDieRoll", {}, 0},
        {"GetSpeedDieResult", {}, 5}, // quirk: 5 without a game
        {"PayCurrentPlayer", {}, 0},  // quirk
        {"GetTokenOwner", {1}, -1},
        {"NumberRailroadsOwned", {5, -7}, 0, {{1, -7}}},
        {"GetPlayerBankruptThisRound", {9}, 0},
        {"GetWinnerTokenID", {-7}, 0, {{0, -7}}},
        {"UnownedPropertyExists", {}, 0},
        {"SetSpeedDieBusChoice", {-1}, 0},
    });
}

TEST_F(GameNatives, BoardSceneNativesWithoutTheirModules)
{
    // The square has a module but no tile module, and the token can only be animated. The natives
    // therefore find their entities but not the parts they would work on. Id 4242 stands for an
    // entity that does not exist.
    const s32 square = static_cast<s32>(Make("Square", {{{KindOf::KINDOF_VARIABLE}}}));
    const s32 token = static_cast<s32>(Make("Token", {{{KindOf::KINDOF_ANIMATE}}}));
    // The two GetTowerHeight rows differ on purpose: player 2 is in range but has no tower, so 0
    // is written, while player 4 is out of range and the argument keeps its -7. Both return 0.
    Run({
        {"MoveTokenOffBoard", {token, square, 0}, 1}, // a square without a tile module
        {"MoveTokenOffBoard", {token, 4242, 0}, 0},
        {"MoveTokenOnBoard", {token, square, 0}, 1},
        {"MoveTokenIntoJail", {token, square, 0}, 0},
        {"MovePlayerToBankruptPositionClassic", {token, square, 0}, 1}, // no offset module: stays
        {"MovePlayerToBankruptPositionClassic", {4242, square, 0}, 0},
        {"StartDiceRollClassic", {}, 0},
        {"HideAllDice", {}, 1},
        {"AreDiceStoppedOnScreen", {}, 0}, // no die has rolled
        {"SkipClassicPlayerMovementCamera", {}, 0},
        {"DoEntityAttachCameraTransition", {token, square, 1}, 0},
        {"GetTowerHeight", {2, -7}, 0, {{1, 0}}},
        {"GetTowerHeight", {4, -7}, 0, {{1, -7}}},
        {"HideBankruptPlayer", {}, 0},
        {"MakeWinnerSpecial", {-7}, 0, {{0, -7}}},
        {"InHQCameoSequence", {1}, 1},
        {"InIntroCameoSequence", {1}, 1},
        {"LocomotorRailMatrixAddToSplineNearPoint",
         {token, square, 0, 0, 0},
         1,
         {},
         {"Token msg154 ChangeSpline " + StandInModule::Hex(static_cast<u32>(square)) + " 0 0"}},
    });
    // The rows above returned 1 for both sequence natives; these checks confirm that the flags on
    // the two managers were really set.
    EXPECT_TRUE(m_Towers.mInTowerCameo);
    EXPECT_TRUE(m_Cameo.m_InIntroRoll);
}

// The follow locomotor takes a finite offset; the generic one synchronises its
// last position.
TEST_F(GameNatives, FollowAndLocomotorNativesReachTheirModules)
{
    using ScriptTest::FloatBitsOf;
    // The follow locomotor is the only module given to the entity, which is why the lambda below
    // can fetch it at index 0.
    const u32 id = MakeWith("Follower", {new Entities::BlueprintModuleLocomotorFollow()});
    const s32 follower = static_cast<s32>(id);
    // Returns a copy of the module's current offset, so each use below reads the value as it
    // stands at that moment.
    const auto offset = [&]
    {
        return dynamic_cast<Entities::ModuleLocomotorFollow&>(*EntityOf(id).GetModuleVectorRef().at(0))
            .m_FollowOffset;
    };
    // Script arguments are 32-bit integers, so a float travels as its bit pattern. Passing a plain
    // 1 instead of FloatBitsOf(1) would arrive as a tiny number close to zero.
    const s32 nan = FloatBitsOf(std::numeric_limits<f32>::quiet_NaN());
    const s32 inf = FloatBitsOf(std::numeric_limits<f32>::infinity());
    Run({
        {"SetFollowModuleOffset", {follower, FloatBitsOf(1), FloatBitsOf(2), FloatBitsOf(3)}, 1},
        {"IsFollowModuleAtRest", {follower}, 1}, // not moving
        {"SynchLocomotorLastPosition", {follower}, 1},
    });
    EXPECT_EQ(offset().x, 1.0f);
    EXPECT_EQ(offset().z, 3.0f);
    // Both calls return 1 although the offset is refused, so the return value only tells that the
    // entity was found. The offset has to be read back to see the refusal.
    Run({
        {"SetFollowModuleOffset", {follower, nan, FloatBitsOf(0), FloatBitsOf(0)}, 1},
        {"SetFollowModuleOffset", {follower, FloatBitsOf(0), inf, FloatBitsOf(0)}, 1},
    });
    EXPECT_EQ(offset().x, 1.0f) << "a non-finite offset is not taken";
    // The y value came from the first, finite call. One bad component rejects the whole offset:
    // the second row's finite x of 0 did not get in either.
    EXPECT_EQ(offset().y, 2.0f);
    const s32 plain = static_cast<s32>(Make("Plain", {{{KindOf::KINDOF_LOCOMOTOR}}}));
    // An entity without a follow module still gives 1 for the offset but 0 for the other two
    // questions. An id without an entity gives 0.
    Run({
        {"SetFollowModuleOffset", {plain, FloatBitsOf(1), FloatBitsOf(2), FloatBitsOf(3)}, 1},
        {"IsFollowModuleAtRest", {plain}, 0},
        {"SynchLocomotorLastPosition", {plain}, 0}, // a locomotor of the kind that is not generic
        {"SetFollowModuleOffset", {4242, 0, 0, 0}, 0},
    });
}

// A camera transition goes to the camera's camera locomotor as its attach or
// target message; a negative length is none.
TEST_F(GameNatives, CameraTransitionsReachTheCameraLocomotor)
{
    const s32 camera = static_cast<s32>(Make("Cam", {{{KindOf::KINDOF_LOCOMOTOR_CAMERA}}}));
    const s32 target = static_cast<s32>(Make("Target", {}));
    const s32 plain = static_cast<s32>(Make("Plain", {{{KindOf::KINDOF_LOCOMOTOR}}}));
    // Entity ids appear in the message records in hexadecimal, so the expected lines are built
    // with the same helper.
    const std::string to = StandInModule::Hex(static_cast<u32>(target));
    // Message 110 is the attach form and 111 the target form. The call fails when either the
    // camera or the target does not exist, or when the entity has a locomotor but no camera
    // locomotor. A length of -5 is sent as 0.
    Run({
        {"DoEntityAttachCameraTransition",
         {camera, target, 500},
         1,
         {},
         {"Cam msg110 Entity " + to + " 500"}},
        {"DoEntityTargetCameraTransition",
         {camera, target, 250},
         1,
         {},
         {"Cam msg111 Entity " + to + " 250"}},
        {"DoEntityTargetCameraTransition", {camera, target, -5}, 1, {}, {"Cam msg111 Entity " + to + " 0"}},
        {"DoEntityAttachCameraTransition", {camera, 4242, 500}, 0},
        {"DoEntityAttachCameraTransition", {4242, target, 500}, 0},
        {"DoEntityTargetCameraTransition", {plain, target, 500}, 0}, // no camera locomotor
    });
}

// The danger zone shows and hides on every square the board knows.
TEST_F(GameNatives, TheDangerZoneViewReachesEverySquare)
{
    // The board is shared between tests, so tiles left by others are removed first; otherwise the
    // count of 40 below would not hold.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.ClearBoardEntities();
    // The names live as long as the entities' static names may be read.
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (s32 i = 0; i < 40; ++i)
            names.push_back("Square" + std::to_string(i));
        return names;
    }();
    for (const std::string& name : s_Names)
        board.AddTile(m_Manager->FindEntity(MakeListener(name.c_str())));
    ASSERT_EQ(board.GetTileEntityCount(), 40u);
    // Builds a checker for one message. Each of the 40 records must contain the text, so a square
    // that was skipped shows up in the count and a wrong message shows up in the search.
    const auto all = [](const char* message)
    {
        return [message](const std::vector<std::string>& records)
        {
            EXPECT_EQ(records.size(), 40u);
            for (const std::string& line : records)
                EXPECT_NE(line.find(message), std::string::npos) << line;
        };
    };
    // Argument 0 sends message 58 and 1 sends 57. Both calls return 0 even though the squares are
    // reached, so only the records show the effect.
    Run({
        {"SetDangerZoneView", {0}, 0, {}, {}, all(" msg58")},
        {"SetDangerZoneView", {1}, 0, {}, {}, all(" msg57")},
    });
    // The tiles belong to this test's entities, which do not outlive it, so the shared board must
    // let go of them.
    board.ClearBoardEntities();
}

TEST_F(GameNatives, CameoPortfolioAndAudioNativesWithoutTheirModules)
{
    const s32 host = static_cast<s32>(Make("Host", {{{KindOf::KINDOF_VARIABLE}}}));
    // An entity without a cameo machine reads as both done and paused, so a script waiting for the
    // cameo's end is not held up. The four portfolio arguments keep their markers.
    Run({
        {"IsMrTenzCameoDone", {host}, 1},
        {"IsMrTenzCameoPaused", {host}, 1},
        {"StartMrTenzCameo", {host}, 0},
        {"TriggerMrTenzCameoVO", {host, 888}, 0},
        {"WaitingOnMrTenzVO", {host}, 0},
        {"WasSubstateSequenceSkipped", {host}, 0},
        {"GetPortfolioProperty", {-7, -7, -7, -7}, 0, {{0, -7}, {1, -7}, {2, -7}, {3, -7}}},
        {"ActivatePortfolioLocomotors", {}, 0},
        {"AddTenuraTokenAudioEvent", {host, 3, Lit("Play_Token")}, 0}, // no player's token
        {"AddTenuraAudioEvent", {3, 999}, 0},                          // a literal never returned
        {"TriggerTenuraMusicEvent", {999}, 0},
        {"TriggerTenuraAudioEvent", {3}, 1},
        {"AudioChapterCleanup", {}, 1},
    });
}

// The cameo natives on a real cameo machine (no skipper, no sound bank): its
// answers follow the machine from inactive through started to forced off.
TEST_F(GameNatives, CameoNativesDriveTheCameoMachine)
{
    const s32 host = static_cast<s32>(Make("CameoHost", {{{KindOf::KINDOF_VARIABLE}}}));
    auto* data = static_cast<Entities::BlueprintModuleHFStateMachineMrTenzCameo*>(
        Entities::BlueprintModuleHFStateMachineMrTenzCameo::Construct());
    // This id is what GetCameoMrTenz must hand back below. Asked of the host itself, which has no
    // cameo machine, the same native fails and leaves its argument alone.
    data->m_CameoMrTenz = static_cast<u32>(host);
    // Keeps the machine inactive after creation, so that the first row can see the state before
    // StartMrTenzCameo.
    data->m_InitialActivated = false;
    const s32 cameo = static_cast<s32>(MakeWith("Cameo", {data}));
    const s32 token = static_cast<s32>(MakeWith("CameoToken", {Entities::BlueprintModuleToken::Construct()}));
    const auto moduleOf = [&](s32 id, KindOf::KindOf kind)
    {
        return m_Manager->FindEntity(static_cast<u32>(id))
            ->FindModuleOfType(kind, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    };
    auto* tokenModule = static_cast<Entities::ModuleToken*>(moduleOf(token, KindOf::KINDOF_TOKEN));
    ASSERT_NE(tokenModule, nullptr);
    // Gives the token a seat, which TriggerInactiveAvatarCameoVO needs in order to know whose line
    // to play. The end of the test takes the seat away again.
    tokenModule->m_tokenOwner = 2;
    // The rows depend on their order, since each one acts on the state the earlier ones left:
    // started, paused, resumed, forced to end. The line in no bank is accepted with 1 but makes no
    // sound, so there is nothing to wait for.
    Run({
        {"IsMrTenzCameoDone", {cameo}, 1}, // not started: done without asking
        {"IsMrTenzCameoPaused", {cameo}, 0},
        {"StartMrTenzCameo", {cameo}, 1},
        {"IsMrTenzCameoDone", {cameo}, 0},
        {"GetCameoMrTenz", {cameo, -7}, 1, {{1, host}}},
        {"GetCameoMrTenz", {host, -7}, 0, {{1, -7}}},
        {"TriggerMrTenzCameoVO", {cameo, 999}, 0}, // a literal never returned
        {"TriggerMrTenzCameoVO", {cameo, Lit("VO_InNoBank")}, 1},
        {"WaitingOnMrTenzVO", {cameo}, 0}, // nothing plays: not waited for
        {"TriggerAvatarCameoVO", {cameo, 97}, 1},
        {"TriggerInactiveAvatarCameoVO", {cameo, token, 97}, 1},
        {"TriggerInactiveAvatarCameoVO", {cameo, host, 97}, 0}, // no token module
        {"PauseMrTenzCameo", {cameo, 1}, 1},
        {"IsMrTenzCameoPaused", {cameo}, 1},
        {"IsMrTenzCameoDone", {cameo}, 1}, // paused reads as done
        {"PauseMrTenzCameo", {cameo, 0}, 1},
        {"InMrTenzTutorialMode", {cameo}, 0}, // no live game
        {"ForceMrTenzCameoEnd", {cameo}, 1},
        {"IsMrTenzCameoDone", {cameo}, 1},
        {"ForceMrTenzCameoEnd", {host}, 0},
    });
    // A forced end also deactivates the module, which IsMrTenzCameoDone alone would not show,
    // since a paused cameo reads as done too.
    EXPECT_FALSE(moduleOf(cameo, KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO)->IsActivated());
    // A token without a seat would play the current player's line: nothing.
    tokenModule->m_tokenOwner = -1;
    Run({{"TriggerInactiveAvatarCameoVO", {cameo, token, 97}, 0}});
}

// A whole cameo driven by scripts on the stepped clock: the cameo's creation
// script builds its machine (a state in which the host speaks a line of 2 s,
// then a done state once he is silent); a scene script starts the cameo; a
// poll script reads whether he still speaks and whether the cameo is done,
// once a step, until it is.
TEST_F(GameNatives, ScriptsPlayAWholeCameo)
{
    namespace W = SoundBankWriter;
    // Time now moves only through OSAdvanceClock, so the length of the spoken line can be checked
    // to the exact step, however fast the test runs.
    OSUseSteppedClock(true);
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    // Held by pointer so that the glue can be destroyed before the sound engine is reset at the
    // end, while the test is still running.
    auto glue = std::make_unique<MirelAudioManager>();
    ASSERT_EQ(glue->Init(), eCALL_SUCCESS);
    Entities::ManagerTenuraAudio audio;
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    W::BankSpec bank;
    bank.name = "Cameo";
    W::Sound line;
    line.name = "TwoSeconds";
    // A length of 96000 for a sound of 2 s means 48000 samples a second. The step counts at the
    // end follow from it.
    line.length = 96000;
    bank.sounds = {line};
    bank.events.push_back({"VO_Line", {{W::kPlay, 0, "TwoSeconds", "", 0.0f}}});
    const std::vector<u8> image = W::WriteBank(bank);
    ASSERT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_SUCCESS);

    // The speaking state has the host speak a line as it is entered (phase 0).
    LoadAsset("NAME \"Speak\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\n"
              "DEFFP FUNCTION#0 \"TriggerMrTenzCameoVO\"\nDEFSTR STR#0 \"VO_Line\"\nDEFI INT#9 \"0\"\nCODE\n"
              "JUMPT (INT#1, INT#9) INT#7\nPUSHARG INT#2\nPUSHARG STR#0\nCALL INT#8 FUNCTION#0\nLABEL INT#7\n"
              "NAME \"Over\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nCODE\n"
              // The condition: the host is silent.
              "NAME \"Silent\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\n"
              "DEFFP FUNCTION#0 \"WaitingOnMrTenzVO\"\nDEFI INT#9 \"0\"\nCODE\n"
              "PUSHARG INT#2\nCALL INT#8 FUNCTION#0\nNOT INT#1 (INT#8, INT#9)\n"
              "NAME \"CameoMachine\"\nRUNONCALL\nPARAM INT#1\n"
              "DEFFP FUNCTION#0 \"AddTransitionToHFSMGeneric\"\nDEFFP FUNCTION#1 \"DefineHFSMGenericState\"\n"
              "DEFFP FUNCTION#2 \"DefineParentDoneState\"\n"
              "DEFSCR SCRIPT#0 \"Speak\"\nDEFSCR SCRIPT#1 \"Over\"\nDEFSCR SCRIPT#2 \"Silent\"\nCODE\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#2\nCALL INT#9 FUNCTION#0\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#0\nCALL INT#9 FUNCTION#1\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#1\nCALL INT#9 FUNCTION#2\n"
              "NAME \"CameoScene\"\nRUNONCALL\nPARAM INT#1\n"
              "DEFFP FUNCTION#0 \"StartMrTenzCameo\"\nDEFFP FUNCTION#1 \"WaitingOnMrTenzVO\"\nCODE\n"
              "PUSHARG INT#1\nCALL INT#10 FUNCTION#0\n"
              "PUSHARG INT#1\nCALL INT#11 FUNCTION#1\n"
              "NAME \"CameoPoll\"\nRUNONCALL\nPARAM INT#1\n"
              "DEFFP FUNCTION#0 \"WaitingOnMrTenzVO\"\nDEFFP FUNCTION#1 \"IsMrTenzCameoDone\"\nCODE\n"
              "PUSHARG INT#1\nCALL INT#10 FUNCTION#0\n"
              "PUSHARG INT#1\nCALL INT#11 FUNCTION#1\n");
    // The host owns no cameo module itself; it is the entity that speaks. The machine sits on the
    // separate entity made below and refers to the host by id.
    const s32 host = static_cast<s32>(Make("SceneHost", {{{KindOf::KINDOF_VARIABLE}}}));
    auto* data = static_cast<Entities::BlueprintModuleHFStateMachineMrTenzCameo*>(
        Entities::BlueprintModuleHFStateMachineMrTenzCameo::Construct());
    data->m_CameoMrTenz = static_cast<u32>(host);
    // Names the CameoMachine script loaded above, which defines the states and the transition of
    // this cameo.
    data->m_CreationScriptName = "CameoMachine";
    data->m_InitialActivated = false;
    const s32 cameo = static_cast<s32>(MakeWith("SceneCameo", {data}));
    auto& machine = *static_cast<Entities::ModuleHFStateMachineMrTenzCameo*>(
        m_Manager->FindEntity(static_cast<u32>(cameo))
            ->FindModuleOfType(KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO,
                               Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    machine.OnStreamLoadFinished();
    // The two states are Speak and Over. The script's transition call names only the target Over
    // and the condition Silent; the state it leaves is the one defined right after it, so those
    // calls must keep their order.
    ASSERT_EQ(machine.GetMachine().GetNumberOfStates(), 2);

    // Runs a script with the cameo as its single argument and compares registers 10 and 11, where
    // both scripts leave their results. For CameoScene these are started and speaking, for
    // CameoPoll speaking and done.
    const auto run = [&](const char* name, s32 first, s32 second)
    {
        const s32 id = m_Scripts->GetScriptIdByName(name);
        s32 values[1] = {cameo};
        EXPECT_TRUE(m_Scripts->ExecuteScript(id, cTime(0u), values, 1)) << name;
        ScriptKilnish& script = *m_Scripts->GetScript(id);
        EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 10), first) << name;
        EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 11), second) << name;
    };
    SNDTestClearLog();
    // Register 11 is already 1 in the same run that starts the cameo, so the start enters the
    // speaking state at once instead of waiting for the next update.
    run("CameoScene", 1, 1);
    EXPECT_TRUE(machine.IsActivated());
    EXPECT_EQ(SNDTestCountPosts("VO_Line"), 1u) << "the first start enters the speaking state once";
    cTime now(4000u);
    s32 steps = 0;
    s32 silentAt = -1;
    // The limit of 100 steps, or 4 s, keeps the test from hanging if the cameo does not end. A
    // normal run leaves through the break.
    for (; steps < 100; ++steps)
    {
        const s32 id = m_Scripts->GetScriptIdByName("CameoPoll");
        s32 values[1] = {cameo};
        ASSERT_TRUE(m_Scripts->ExecuteScript(id, now, values, 1));
        const ScriptKilnish& poll = *m_Scripts->GetScript(id);
        // Keeps only the first step at which the host is silent; later silent polls do not move
        // it.
        if (silentAt < 0 && ScriptTest::Reg(poll, RT_INT, 10) == 0)
            silentAt = steps;
        if (ScriptTest::Reg(poll, RT_INT, 11) == 1)
            break;
        // The clock and the world's time must advance together: 40 ms here against 160 ticks
        // below, which is 4 ticks a millisecond. Changing only one of them would let the sound and
        // the machine drift apart.
        OSAdvanceClock(OSMillisecondsToTicks(40));
        now = cTime(static_cast<u32>(now.m_Ticks) + 160u);
        (void)glue->SimUpdate(now);
        // The entities are updated after the sound glue. The machine's Silent condition is then
        // evaluated against sound state already brought up to this step's time.
        m_Manager->SimUpdate(now);
    }
    // The line ends in the 50th step (2 s); the machine leaves its speaking
    // state at its next update, and the poll after that sees the cameo done.
    EXPECT_EQ(silentAt, 50);
    // Poll n runs after n clock steps, so poll 50 is the first at 50 * 40 ms = 2000 ms. One more
    // update takes the machine to its done state. A value of 100 here would mean that the loop ran
    // out instead.
    EXPECT_EQ(steps, 51);
    EXPECT_FALSE(machine.IsActivated()) << "ended";
    run("CameoPoll", 0, 1);
    // The glue goes before the engine it works with is reset, and the normal clock comes back last
    // so that later tests do not stand still in time.
    glue.reset();
    SNDTestReset();
    OSUseSteppedClock(false);
}

TEST_F(GameNatives, CharacterNativesPauseTheTokenAndBroadcastToPedestrians)
{
    const s32 token = static_cast<s32>(Make("Token", {{{KindOf::KINDOF_ANIMATE}}}));
    static_cast<void>(MakeListener("Walker"));
    // PauseAvatar returns 1 even for an id without an entity. StartSingleHQAnimating goes by the
    // player's number alone: 9 is refused, while 1 is accepted although no tower exists in this
    // test.
    Run({
        {"PauseAvatar", {token}, 1, {}, {"Token PauseAnimation"}}, // no avatar: the token alone
        {"UnpauseAvatar", {token}, 1, {}, {"Token UnpauseAnimation"}},
        {"PauseAvatar", {4242}, 1},
        {"StopPedestrians", {1}, 1, {}, {"Walker msg64"}},
        {"StopPedestrians", {0}, 1, {}, {"Walker msg63"}},
        {"SetDemoOwnership", {token, 2, 5, 5, 0}, 0},
        {"SetDemoPlayer", {token, 9, 1500, 0}, 0},
        {"ContainDiceToCharacter", {token, 1}, 0},
        {"SetKZVBooleanVar", {token, 999, 1}, 0},
        {"SetAvatarMood", {token}, 0},
        {"HasReceivedSkipRequest", {token}, 0},
        {"StartSingleHQAnimating", {9}, 0},
        {"StartSingleHQAnimating", {1}, 1},
        {"IsPropertyMortgaged", {token}, 0},
        {"ConstructBuilding", {token, 5}, 0},
        {"PropertyHasAHotel", {token}, 0},
        {"TenurizeProperty", {token}, 0},
        {"PlayBuyPropertySound", {token}, 0},
    });
}

// The towers of players 0 and 1 (height = worth / 100) in a game of four:
// heights, the once-only questions after a change, the scene's start, the
// players' moods and the bankruptcies the scripts carry out.
TEST_F(GameNatives, TowerNativesDriveTheTowers)
{
    StateTest::Game game;
    TowerTest::BankruptcyRecorder callbacks;
    // The game must be bound and the money set before SetupHQs runs, since the towers take their
    // first heights from the players' worth.
    m_Towers.Initialize();
    m_Towers.BindGame(&game.state);
    m_Towers.Bind(&callbacks);
    const s32 worths[] = {500, 1200, 0, 0};
    for (s32 p = 0; p < 4; ++p)
        game.Player(p).SetMoney(worths[p]);
    s32 towers[2] = {};
    for (s32 p = 0; p < 2; ++p)
    {
        towers[p] = static_cast<s32>(MakeTower(p));
        ASSERT_NE(towers[p], 0);
    }
    // Has a module of the tower kind that is not a real tower, to show that a native checks more
    // than the kind before using it.
    const s32 plain = static_cast<s32>(Make("Plain", {{{KindOf::KINDOF_HQTOWER}}}));
    m_Towers.SetupHQs();
    // Fetches a tower's motion module. The cast yields null if the module found is of another
    // type, and the uses below do not check for that.
    const auto motion = [&](s32 p)
    {
        return dynamic_cast<Entities::ModuleAnimateTenuraHeadquarters*>(
            EntityOf(static_cast<u32>(towers[p]))
                .FindModuleOfType(KindOf::KINDOF_ANIMATETENURAHEADQUARTERS,
                                  Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    };
    // Cleared first, so that the row StartSingleHQAnimating with player 1 is what sets it.
    motion(1)->m_StartMove = false;
    // Worths of 500 and 1200 give heights 5 and 12, so the tallest is 12. Player 2 has no tower
    // and gets a written 0, while player -1 is out of range and leaves the argument untouched.
    Run({
        {"GetTowerHeight", {0, -7}, 1, {{1, 5}}},
        {"GetTowerHeight", {1, -7}, 1, {{1, 12}}},
        {"GetTowerHeight", {2, -7}, 0, {{1, 0}}}, // no tower
        {"GetTowerHeight", {-1, -7}, 0, {{1, -7}}},
        {"GetTallestTowerHeight", {-7}, 1, {{0, 12}}},
        {"StartSingleHQAnimating", {4}, 0},
        {"StartSingleHQAnimating", {-1}, 0},
        {"StartSingleHQAnimating", {1}, 1},
        {"DisplayHQ", {towers[0], 1}, 1},
        {"DisplayHQ", {plain, 1}, 0},    // a module of the kind that is no tower
        {"SetHQVraner", {towers[0]}, 0}, // no animated materials
        {"SetHQVraner", {4242}, 0},
        {"IsHQChangeSignificant", {}, 0},
    });
    EXPECT_TRUE(motion(1)->m_StartMove);
    // Raises player 1 from 1200 to 1500, that is from height 12 to 15, while player 0 stays as it
    // was. Only tower 1 may report growth.
    game.Player(1).SetMoney(1500);
    // DetermineHQSignificantChange has to come first, because the questions after it read what it
    // found. The first IsHQGrowth uses the answer up, so the second gives 0. GetTowerValueChange
    // writes 1, not the 300 of money or the 3 of height.
    Run({
        {"DetermineHQSignificantChange", {}, 1},
        {"IsHQChangeSignificant", {}, 1},
        {"IsHQGrowth", {towers[1]}, 1},
        {"IsHQGrowth", {towers[1]}, 0}, // once a change
        {"IsHQDecay", {towers[1]}, 0},
        {"IsHQBankrupt", {towers[1]}, 0},
        {"IsHQGrowth", {towers[0]}, 0},
        {"IsHQGrowth", {plain}, 0},
        {"GetTowerValueChange", {1, -7}, 1, {{1, 1}}},
        {"GetTowerValueChange", {9, -7}, 0, {{1, -7}}},
        {"ClearHQSignificantChange", {}, 1},
        {"IsHQChangeSignificant", {}, 0},
        {"StartHQAnimating", {}, 1},
        {"StartPiPs", {}, 1},
        {"AnimatePlayersAtHQ", {}, 1},
    });
    EXPECT_TRUE(m_Towers.mProcessedFirstMoneyTransfer);
    EXPECT_TRUE(m_Towers.mStartThePiPs);
    const cTQGameSceneBoard::sAvatarAnimationRequest& mood =
        cTQGameSceneBoard::GetSingleton()->GetLastAvatarAnimation();
    EXPECT_EQ(mood.m_Player, 1);
    EXPECT_STREQ(mood.m_Name, "Happy") << "the leader, whose tower grew";
    // Only puts the bankruptcy of player 0 to player 1 on record. The callback is expected once
    // the native BankruptPlayer has run.
    m_Towers.StartBankruptcy(0, 1);
    Run({{"BankruptPlayer", {}, 1}});
    EXPECT_EQ(callbacks.bankrupted, (std::vector<std::pair<s32, s32>>{{0, 1}}));
    // Game and callbacks are locals of this test, while the tower manager belongs to the fixture
    // and outlives them, so both are unbound here.
    m_Towers.BindGame(nullptr);
    m_Towers.Bind(nullptr);
    Run({{"GetTowerHeight", {1, -7}, 0, {{1, 0}}}}); // no game: no players
}

// The headquarters display's natives: the towers' game's player count, a
// line for each player whose tower stands (players 0 and 2 of four) with the
// worth the tower starts from, a player's update, and the screen's opening
// and closing; without the display nothing is sent.
TEST_F(GameNatives, TheHeadquartersDisplayTakesItsLinesFromTheTowers)
{
    Entities::ManagerTenuraKyv kyv;
    SceneLogTest::Recorder log{false};
    StateTest::Game game;
    m_Towers.Initialize();
    m_Towers.BindGame(&game.state);
    const s32 worths[] = {500, 800, 1200, 0};
    for (s32 p = 0; p < 4; ++p)
        game.Player(p).SetMoney(worths[p]);
    // Only two of the four players get a tower, which lets the expected lines tell a count of
    // players from a count of towers.
    for (const s32 p : {0, 2})
        ASSERT_NE(MakeTower(p), 0u);
    m_Towers.SetupHQs();
    // Kept in a list because the same calls run twice, first without and then with the display.
    // Each row returns 1 both times, so only the screen log shows the difference.
    const std::vector<Row> script = {
        {"SetHudHQNumPlayers", {}, 1}, {"SetHudHQPlayerInfo", {}, 1}, {"UpdateHudHQPlayerInfo", {2, 1750}, 1},
        {"OpenHudHQScreen", {}, 1},    {"CloseHudHQScreen", {}, 1},   {"CloseHudHQScreen", {}, 1},
    };
    Run(script);
    constexpr s32 kHQ = Entities::ModuleHudHQ::kScreenId;
    EXPECT_TRUE(UiTest::ScreenCalls(log.lines, kHQ).empty()) << "no display";

    // Creating this entity is what makes the display available: the module is reached through the
    // static GetModule, not through an id passed by the script.
    static_cast<void>(MakeWith("HQ", {new Entities::BlueprintModuleHudHQ()}));
    ASSERT_NE(Entities::ModuleHudHQ::GetModule(), nullptr);
    log.lines.clear();
    Run(script);
    // The player count is 4 although only players 0 and 2 get a line. The names count from 1, so
    // player 2 is T_Player3. The update shows the 1750 passed by the script, not the tower's 1200.
    EXPECT_EQ(
        UiTest::ScreenCalls(log.lines, kHQ),
        (std::vector<std::string>{"SetNumPlayers 4", "SetPlayerNet 0 T_Player1 " + UiTest::Money(500),
                                  "SetPlayerNet 2 T_Player3 " + UiTest::Money(1200),
                                  "UpdatePlayerNet 2 " + UiTest::Money(1750), "OpenScreen", "CloseScreen"}))
        << "a screen that is not open does not close again";

    m_Towers.BindGame(nullptr);
    log.lines.clear();
    Run({{"SetHudHQNumPlayers", {}, 1}, {"SetHudHQPlayerInfo", {}, 1}});
    EXPECT_TRUE(UiTest::ScreenCalls(log.lines, kHQ).empty()) << "no game: no players";
}

// The demo game, the avatar and the character's animation flags through
// their views; a module of the kind without the view counts as missing.
TEST_F(GameNatives, CharacterAndDemoNativesDriveTheirModules)
{
    const s32 demo =
        static_cast<s32>(MakeWith("Demo", {new ViewRecorderBlueprint(KindOf::KINDOF_AI_DEMOGAME, m_Log)}));
    // Carries three of the kinds searched for here but none of the views, so each native that
    // finds it must still answer 0.
    const s32 plain =
        static_cast<s32>(Make("Plain", {{{KindOf::KINDOF_AI_DEMOGAME, KindOf::KINDOF_AI_CHARACTERAVATAR,
                                          KindOf::KINDOF_ANIMATETENURACHARACTER}}}));
    auto* avatarPrint = new ViewRecorderBlueprint(KindOf::KINDOF_AI_CHARACTERAVATAR, m_Log);
    // The module reads its answers through the blueprint, so setting this here is enough for
    // HasReceivedSkipRequest to return 1.
    avatarPrint->m_Answers.skipRequest = true;
    const s32 avatar = static_cast<s32>(MakeWith("Avatar", {avatarPrint}));
    const s32 flags = static_cast<s32>(
        MakeWith("Flags", {new ViewRecorderBlueprint(KindOf::KINDOF_ANIMATETENURACHARACTER, m_Log)}));
    // The refused rows mark the limits: players 0 to 3, properties 0 to 27, houses 0 to 5 and
    // squares 0 to 39. The values 4, 28, 6 and 40 are the first ones outside, and a refused call
    // must not reach the module.
    Run({
        // The property comes first in the module's call: player 2 owns
        // property 5 with a hotel, not mortgaged.
        {"SetDemoOwnership",
         {demo, 2, 5, 5, 0},
         1,
         {},
         {"Demo SetDemoOwnership property 5 owner 2 house 5 mortgage 0"}},
        {"SetDemoOwnership",
         {demo, 3, 27, 0, 1},
         1,
         {},
         {"Demo SetDemoOwnership property 27 owner 3 house 0 mortgage 1"}},
        {"SetDemoOwnership", {demo, 4, 5, 5, 0}, 0},
        {"SetDemoOwnership", {demo, -1, 5, 5, 0}, 0},
        {"SetDemoOwnership", {demo, 2, 28, 5, 0}, 0},
        {"SetDemoOwnership", {demo, 2, -1, 5, 0}, 0},
        {"SetDemoOwnership", {demo, 2, 5, 6, 0}, 0},
        {"SetDemoOwnership", {plain, 2, 5, 5, 0}, 0},
        {"SetDemoPlayer", {demo, 1, 1500, 39}, 1, {}, {"Demo SetDemoPlayer 1 1500 39"}},
        {"SetDemoPlayer", {demo, 4, 1500, 0}, 0},
        {"SetDemoPlayer", {demo, 1, 1500, 40}, 0},
        {"SetDemoPlayer", {demo, 1, 1500, INT32_MIN}, 0},
        {"SetAvatarMood", {avatar}, 1, {}, {"Avatar SetAvatarMood"}},
        {"SetAvatarPayStatus", {avatar}, 1, {}, {"Avatar SetAvatarPayStatus"}},
        {"SynchAvatarLastPosition", {avatar}, 1, {}, {"Avatar SynchLastPosition"}},
        {"SetAvatarMovementStatus", {avatar, 1}, 1, {}, {"Avatar StartMovementSequence"}},
        {"SetAvatarMovementStatus", {avatar, 0}, 1, {}, {"Avatar EndMovementSequence"}},
        {"HasReceivedSkipRequest", {avatar}, 1},
        {"SetAvatarMood", {plain}, 0},
        {"SetKZVBooleanVar", {flags, Lit("Cheer"), 1}, 1, {}, {"Flags SetCharacterAnimation Cheer 1"}},
        {"SetKZVBooleanVar", {flags, 999, 1}, 0}, // a literal never returned
        {"ClearKZVBooleanVar", {flags}, 1, {}, {"Flags ClearKZVBooleanVariable"}},
        {"ClearKZVBooleanVar", {plain}, 0},
    });
}

// The rail previews through their views: the board preview starts from the
// token's square, the bus choice begins again; a module of the kind without
// the view counts as missing.
TEST_F(GameNatives, RailPreviewNativesReachTheirModules)
{
    const s32 preview = static_cast<s32>(
        MakeWith("Preview", {new ViewRecorderBlueprint(KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW, m_Log)}));
    const s32 bus = static_cast<s32>(MakeWith(
        "Bus", {new ViewRecorderBlueprint(KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE, m_Log)}));
    const s32 plain = static_cast<s32>(Make(
        "Plain",
        {{{KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW, KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE}}}));
    // The two natives report a missing module differently: the initial property call returns 1
    // even without a view or an entity, while the camera reset returns 0.
    Run({
        {"LocomotorRailMatrixPreviewSetInitialProperty",
         {preview, 0x77},
         1,
         {},
         {"Preview SetInitialProperty 77"}},
        {"LocomotorRailMatrixPreviewSetInitialProperty", {plain, 0x77}, 1},
        {"LocomotorRailMatrixPreviewSetInitialProperty", {4242, 0x77}, 1},
        {"ResetSpeedDieBusCamera", {bus, 1}, 1, {}, {"Bus ResetCamera 1"}},
        {"ResetSpeedDieBusCamera", {bus, 0}, 1, {}, {"Bus ResetCamera 0"}},
        {"ResetSpeedDieBusCamera", {plain, 1}, 0},
        {"ResetSpeedDieBusCamera", {-1, 1}, 0},
        {"ResetSpeedDieBusCamera", {4242, 1}, 0},
    });
}

// The die goes to the character's dice bone, -1 for a bone its model lacks,
// and the dice are no longer thrown either way.
TEST_F(GameNatives, ContainDiceToCharacterSendsTheDiceBoneAndClearsTheThrow)
{
    struct Case
    {
        const char* name;
        const char* bone;
        std::string record;
    };
    // Both cases expect the same message and a return value of 1. Only the bone differs: index 4
    // for the name in the table and -1 for the unknown one.
    for (const Case& c :
         {Case{"Character", "DiceBone", "Character msg171 Bone 4 " + StandInModule::Hex(0x77)},
          Case{"Stranger", "NoSuchBone", "Stranger msg171 Bone -1 " + StandInModule::Hex(0x77)}})
    {
        ViewAnswers answers;
        answers.diceBone = c.bone;
        const u32 id = MakeWith(
            c.name, {new StandInBlueprint(ModuleSpec{{KindOf::KINDOF_ANIMATE}}, m_Log),
                     new ViewRecorderBlueprint(KindOf::KINDOF_ANIMATETENURACHARACTER, m_Log, answers)});
        AnswersOf(id).bones["DiceBone"] = 4;
        // Set again before each round, because the first call clears it and the second would
        // otherwise prove nothing.
        cTQDie::mThrowDice = true;
        Run({{"ContainDiceToCharacter", {static_cast<s32>(id), 0x77}, 1, {}, {c.record}}});
        EXPECT_FALSE(cTQDie::mThrowDice) << c.bone;
    }
    // Without the animation flags nothing is sent and the throw stays.
    const s32 bare = static_cast<s32>(Make("Bare", {{{KindOf::KINDOF_ANIMATE}}}));
    cTQDie::mThrowDice = true;
    Run({{"ContainDiceToCharacter", {bare, 0x77}, 0}});
    EXPECT_TRUE(cTQDie::mThrowDice);
    // A static that outlives the test, so the throw left standing above must not reach the next
    // one.
    cTQDie::mThrowDice = false;
}

// A token's avatar is the one its token module names: both pause.
TEST_F(GameNatives, PauseAvatarPausesTheTokenAndTheAvatarItsModuleNames)
{
    // Empties the shared board so that the token made below takes its first slot. GetTokenOwner is
    // expected to answer 0, which is that slot.
    cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
    // Made before the token, since the token's blueprint needs this entity's id.
    const u32 avatar = Make("Avatar", {{{KindOf::KINDOF_ANIMATE}}});
    auto* print = new Entities::BlueprintModuleToken();
    print->m_AvatarEntityID = avatar;
    const s32 token = static_cast<s32>(
        MakeWith("Token", {print, new StandInBlueprint(ModuleSpec{{KindOf::KINDOF_ANIMATE}}, m_Log)}));
    // The token is handled before its avatar, and the order of the records is part of the check.
    // The avatar itself is no token, so asking for its owner gives -1.
    Run({
        {"PauseAvatar", {token}, 1, {}, {"Token PauseAnimation", "Avatar PauseAnimation"}},
        {"UnpauseAvatar", {token}, 1, {}, {"Token UnpauseAnimation", "Avatar UnpauseAnimation"}},
        {"GetTokenOwner", {token}, 0}, // the board scene's first token slot
        {"GetTokenOwner", {static_cast<s32>(avatar)}, -1},
        {"IsThisPlayerBankrupt", {token}, 0}, // no game
    });
    cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
}

// The rail is put onto the spline named, at its point nearest the point
// given; a point that is not finite leaves the rail where it is.
TEST_F(GameNatives, AddToSplineNearPointPutsTheRailAtTheNearestPoint)
{
    using ScriptTest::FloatBitsOf;
    auto* line =
        static_cast<Entities::BlueprintModuleDataSpline*>(Entities::BlueprintModuleDataSpline::Construct());
    // Five points at x = 0, 10, 20, 30 and 40, which make a straight track 40 long.
    std::vector<LocomotorTest::MatrixPoint> points;
    for (u32 i = 0; i < 5; ++i)
        points.push_back({cVector(10.0f * static_cast<f32>(i), 0.0f, 0.0f, 0.0f), 1.0f});
    LocomotorTest::BuildMatrixPolyline(line->m_MatrixSpline, points);
    const u32 track = MakeWith("NearTrack", {line});
    auto* print = static_cast<Entities::BlueprintModuleLocomotorRailMatrix*>(
        Entities::BlueprintModuleLocomotorRailMatrix::Construct());
    // With a speed of 0 the rail stays where the native puts it, so its position can be compared
    // directly.
    print->m_LocomotorSpeed = 0.0f;
    const u32 rider = MakeWith("NearRider", {print});
    auto& rail = dynamic_cast<Entities::ModuleLocomotorRailMatrix&>(*EntityOf(rider).FindModuleOfType(
        KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    const s32 r = static_cast<s32>(rider);
    const s32 t = static_cast<s32>(track);
    EXPECT_EQ(Call("LocomotorRailMatrixAddToSplineNearPoint", {r, t, FloatBitsOf(25), 0, 0}), 1);
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), track);
    // The point x = 25 lies on the track itself, and 25 / 40 gives the expected 0.625.
    EXPECT_NEAR(rail.m_CurrentT, 0.625f, 0.01f);
    const s32 nan = FloatBitsOf(std::numeric_limits<f32>::quiet_NaN());
    // Had the point been taken, x = 5 would move the rail to 5 / 40 = 0.125. The unchanged
    // position shows the refusal, since the call returns 1 either way.
    EXPECT_EQ(Call("LocomotorRailMatrixAddToSplineNearPoint", {r, t, FloatBitsOf(5), nan, 0}), 1);
    EXPECT_NEAR(rail.m_CurrentT, 0.625f, 0.01f);
}

// An avatar character that stands for another token than the one given
// leaves the world; the one standing for it, one already out of the world and
// an entity without the character stay as they are.
TEST_F(GameNatives, RemoveInactiveTokensTakesOutAvatarsOfOtherTokens)
{
    auto* print = static_cast<Entities::BlueprintModuleAICharacterAvatar*>(
        Entities::BlueprintModuleAICharacterAvatar::Construct());
    // The ids 0x7001 and 0x7002 are only compared with each other here; no entity is made for
    // them.
    print->m_TokenEntity = 0x7001;
    const u32 avatar = MakeWith("InactiveAvatar", {print});
    const u32 plain = Make("PlainEntity", {{{KindOf::KINDOF_ANIMATE}}});
    const s32 a = static_cast<s32>(avatar);
    // Three cases that must change nothing: the avatar's own token, an entity without the
    // character module and an id without an entity. The native returns 1 for each, so the world
    // has to be asked afterwards.
    Run({
        {"RemoveInactiveTokens", {a, 0x7001}, 1},
        {"RemoveInactiveTokens", {static_cast<s32>(plain), 0x7002}, 1},
        {"RemoveInactiveTokens", {4242, 0x7002}, 1},
    });
    EXPECT_TRUE(EntityOf(avatar).IsInWorld()) << "it stands for that token";
    EXPECT_TRUE(EntityOf(plain).IsInWorld());
    EXPECT_EQ(Call("RemoveInactiveTokens", {a, 0x7002}), 1);
    EXPECT_FALSE(EntityOf(avatar).IsInWorld());
    EXPECT_EQ(Call("RemoveInactiveTokens", {a, 0x7002}), 1) << "already out of the world";
    EXPECT_FALSE(EntityOf(avatar).IsInWorld());
}

// The game module is the scripts' game shell.
TEST_F(GameNatives, TheGameModuleIsTheScriptsGameShell)
{
    Tenura& game = *Tenura::GetSingleton();
    // Replaces the fixture's recording shell, so the natives now reach the real game object. The
    // end of the test puts m_Shell back.
    SetGameShell(&game);
    // With no world: the neutral answers; sound without the glue is recorded.
    EXPECT_EQ(Call("DoNewTenuriesExist", {}), 0);
    EXPECT_EQ(Call("SkipIntro", {}), 0);
    EXPECT_EQ(Call("IsOnlineGame", {}), 0);
    // Switches the shared game object to online play. TearDown returns it to LOCAL.
    EXPECT_EQ(Call("SetUiMultiplayerMode", {}), 1);
    EXPECT_EQ(Call("IsOnlineGame", {}), 1);
    EXPECT_TRUE(game.IsOnlineGame());
    EXPECT_EQ(Call("SkipIntro", {}), 1) << "an online game skips the intro";
    game.GetNeutralShell().m_Calls.clear();
    // No sound glue exists in this test, so the call reports false and is noted by the neutral
    // shell. The next test shows the same path with the glue in place.
    EXPECT_FALSE(game.TriggerEventUsingTempObject("Boom", cVector(1, 2, 3, 0)));
    EXPECT_EQ(game.GetNeutralShell().m_Calls,
              (std::vector<std::string>{"TriggerEventUsingTempObject(Boom, (1, 2, 3))"}));
    game.GetNeutralShell().m_Calls.clear();
    SetGameShell(&m_Shell);
}

// A sound of an entity without a sound object plays on a temporary object of
// the sound glue, placed where the entity stands.
TEST_F(GameNatives, ATemporaryObjectPostReachesTheSoundEngineThroughTheGameShell)
{
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    {
        // Lives in an inner block so that it is destroyed before the sound engine is reset after
        // it.
        MirelAudioManager audio;
        ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
        SNDTestClearLog();
        Tenura& game = *Tenura::GetSingleton();
        SetGameShell(&game);
        game.GetNeutralShell().m_Calls.clear();
        const s32 thing = static_cast<s32>(Make("Thing", {{{KindOf::KINDOF_VARIABLE}}}, cVector(1, 2, 3, 0)));
        static_cast<void>(Call("TriggerWwiseEvent", {thing, Lit("Play_Boom")}));
        char post[64];
        // The event is logged by its numeric id in eight hexadecimal digits, so the expected line
        // is built from the same name the script passes.
        std::snprintf(post, sizeof post, "Post event=%08x object=2 flags=0 -> 0",
                      SNDGetIdFromString("Play_Boom"));
        // The position must be set before the event is posted, or the sound would start in the
        // wrong place. The entity stands at (1, 2, 3), and the engine receives x with its sign
        // turned, as -1.
        EXPECT_EQ(SNDTestGetLog(),
                  (std::vector<std::string>{"SetPosition 2 pos=(-1,2,3) orient=(-0,0,1) -> 1", post}));
        EXPECT_TRUE(game.GetNeutralShell().m_Calls.empty()) << "the glue took it";
        // The post used object 2, so the next temporary object is 3.
        EXPECT_EQ(audio.GetNextTempObjectId(), 3u);
        SetGameShell(&m_Shell);
    }
    SNDTestReset();
}

// A world that hands the gained groups through.
struct GainedWorld final : iTenuraWorld
{
    Entities::ManagerTenuriesGained gained;
    bool LoadBoard(cTQCGameState&) override { return false; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, cTQCGameState&) override
    {
        // Static because the function returns a reference, which must stay valid after the call.
        static const TenuraSession::sServices s_None{};
        return s_None;
    }
    s32 GetGameStateManagerState() const override { return 0; }
    bool DoNewTenuriesExist() const override { return gained.DoNewTenuriesExist(); }
    s32 GetFirstTenura() const override { return gained.GetFirst(); }
    void RemoveFirstTenura() override { gained.RemoveFirst(); }
    void RemoveAllTenuries() override { gained.RemoveAll(); }
};

TEST_F(GameNatives, TheGainedGroupsDrainThroughTheGameShell)
{
    Tenura& game = *Tenura::GetSingleton();
    GainedWorld world;
    // The world is a local object handed to the shared game by pointer, so it has to be taken out
    // again before this test ends.
    game.SetWorld(&world);
    SetGameShell(&game);
    world.gained.AddNewTenura(4);
    world.gained.AddNewTenura(6);
    // The groups come out in the order they went in: 4 is read, removed, and 6 follows. Reading
    // does not remove, so a script has to call RemoveFirstTenura to move on.
    Run({
        {"DoNewTenuriesExist", {}, 1},
        {"GetTenuraColorGroup", {-7}, 1, {{0, 4}}},
        {"RemoveFirstTenura", {}, 1},
        {"GetTenuraColorGroup", {-7}, 1, {{0, 6}}},
        {"RemoveAllTenuries", {}, 1},
        {"DoNewTenuriesExist", {}, 0},
    });
    game.SetWorld(nullptr);
    SetGameShell(&m_Shell);
}

// A compiled script names one native of each group in lower case and reaches
// the same record.
TEST_F(GameNatives, AScriptCallsOneNativeOfEachPartByItsLowerCaseName)
{
    static_cast<void>(MakeListener("Walker"));
    LoadAsset(
        "NAME \"Each\"\nRUNONCALL\n"
        "DEFFP FUNCTION#0 \"isrestartforsignin\"\nDEFFP FUNCTION#1 \"setselectedchapter\"\n"
        "DEFFP FUNCTION#2 \"getspeeddieresult\"\nDEFFP FUNCTION#3 \"hidealldice\"\n"
        "DEFFP FUNCTION#4 \"ismrtenzcameodone\"\nDEFFP FUNCTION#5 \"stoppedestrians\"\n"
        "DEFSTR STR#0 \"Board_Classic\"\nDEFI INT#1 \"1\"\n"
        "VARDECL INT#10\nVARDECL INT#11\nVARDECL INT#12\nVARDECL INT#13\nVARDECL INT#14\nVARDECL INT#15\n"
        "CODE\n"
        "CALL INT#10 FUNCTION#0\n"
        "PUSHARG STR#0\nCALL INT#11 FUNCTION#1\n"
        "CALL INT#12 FUNCTION#2\n"
        "CALL INT#13 FUNCTION#3\n"
        "PUSHARG INT#1\nCALL INT#14 FUNCTION#4\n"
        "PUSHARG INT#1\nCALL INT#15 FUNCTION#5\n");
    const s32 id = m_Scripts->GetScriptIdByName("Each");
    ASSERT_GE(id, 0);
    ScriptKilnish& script = *m_Scripts->GetScript(id);
    EXPECT_TRUE(script.m_Valid) << "every name resolved";
    ASSERT_TRUE(m_Scripts->ExecuteScript(id, cTime(0u), nullptr, 0));
    // The six results match the earlier tests without a game: no restart, chapter accepted, 5 for
    // the speed die, dice hidden, and a cameo that reads as done because entity 1 has no cameo
    // machine.
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 10), 0);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 11), 1);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 12), 5);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 13), 1);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 14), 1);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 15), 1);
    // The script passes 1 to the pedestrian native, which sends the stop message, 64, to the
    // listener made at the start.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Walker msg64"}));
    for (const char* name : {"IsRestartForSignIn", "SetSelectedChapter", "GetSpeedDieResult", "HideAllDice",
                             "IsMrTenzCameoDone", "StopPedestrians"})
    {
        std::string lower = name;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(GetIntrinsicIdByName(lower.c_str()), GetIntrinsicIdByName(name)) << name;
        // Numbers start at 1, so 0 stands for no native. Without this check, two failed lookups
        // would compare equal above and pass.
        EXPECT_NE(GetIntrinsicIdByName(name), 0) << name;
    }
}

} // namespace
} // namespace ActionTest

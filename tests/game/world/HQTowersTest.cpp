// The headquarters towers: worth to height, the players' ranks at the top and
// at the start of the scene, what counts as a change, bankruptcies carried out
// by the scripts, the animated-material switches and the towers' motion on
// the stepped clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "platform/sound/SoundEngine.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/game/world/TowerCallbacks.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

using namespace Entities;

// Keeps the animation states and animated-material switches the tower hears.
class TowerEar final : public ModuleBase
{
public:
    TowerEar(BlueprintModuleBase* blueprint, Entity& entity, std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Log(log)
    {
    }
    bool HandleMessage(const Message& message, u32) override
    {
        namespace M = KilnorMessage;
        const auto* const* state = GetPayload<const char*>(message);
        const auto* vraner = GetPayload<VariableData>(message);
        if (message.GetId() == M::MESSAGE_ANIMATION_SETSTATE && state != nullptr)
            m_Log.push_back(std::string("state ") + *state);
        else if (message.GetId() == M::MESSAGE_VRANER_STATE_CHANGE && vraner != nullptr)
            m_Log.push_back(std::string(vraner->varName) + "=" + std::to_string(vraner->varState));
        return true;
    }
    void LoadPostProcess() override
    {
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ANIMATION_SETSTATE, this);
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_VRANER_STATE_CHANGE, this);
    }

private:
    std::vector<std::string>& m_Log;
};

class TowerEarBlueprint final : public BlueprintModuleBase
{
public:
    explicit TowerEarBlueprint(std::vector<std::string>& log, KindOf::KindOf kind = KindOf::KINDOF_VARIABLE)
        : m_Log(log)
    {
        SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new TowerEar(this, entity, m_Log); }

private:
    std::vector<std::string>& m_Log;
};

// An id as the sound log writes it.
std::string Hex(u32 id)
{
    char text[16];
    std::snprintf(text, sizeof text, "event=%08x", static_cast<unsigned>(id));
    return text;
}

class HQTowers : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        m_Towers.Initialize();
        m_Towers.Bind(&m_Callbacks);
        m_Towers.BindGame(&m_Game.state);
        for (s32 p = 0; p < 4; ++p)
            m_Game.Player(p).SetMoney(0);
    }
    void TearDown() override
    {
        m_Manager->ClearAllEntities();
        World::TearDown();
    }

    // One worth-to-height row per pair (height, worth).
    static void Levels(BlueprintModuleHQTower& tower, const std::vector<std::pair<s32, s32>>& rows)
    {
        ASSERT_TRUE(
            tower.m_StateLevels.AllocateForLoad(static_cast<u32>(rows.size()), &TowerInfoRecord::Construct));
        for (u32 i = 0; i < rows.size(); ++i)
        {
            tower.m_StateLevels[i].m_HeightLevel = rows[i].first;
            tower.m_StateLevels[i].m_HeightValue = rows[i].second;
        }
    }
    static void Vraners(BlueprintModuleHQTower& tower, const std::vector<std::pair<s32, const char*>>& rows)
    {
        ASSERT_TRUE(tower.m_VranerLevels.AllocateForLoad(static_cast<u32>(rows.size()),
                                                         &VranerInfoRecord::Construct));
        for (u32 i = 0; i < rows.size(); ++i)
        {
            tower.m_VranerLevels[i].m_VranerHeight = rows[i].first;
            tower.m_VranerLevels[i].m_VranerName = rows[i].second;
        }
    }
    // A tower entity of the player: height = worth / 100 from 0 to 1900
    // unless other rows are given; answers its tower module.
    ModuleHQTower& Tower(s32 player, std::vector<std::pair<s32, s32>> rows = {{0, 0}, {19, 1900}},
                         std::vector<std::pair<s32, const char*>> vraners = {})
    {
        auto* tower = static_cast<BlueprintModuleHQTower*>(BlueprintModuleHQTower::Construct());
        tower->m_Seed = player;
        Levels(*tower, rows);
        Vraners(*tower, vraners);
        auto* animate = static_cast<BlueprintModuleAnimateTenuraHeadquarters*>(
            BlueprintModuleAnimateTenuraHeadquarters::Construct());
        animate->m_MoveDurationMS = 1000;
        const std::string print = "PrintTower" + std::to_string(player);
        AddBlueprint(print.c_str(), {tower, animate, new TowerEarBlueprint(m_Log)});
        m_Manager->GetBlueprintManager()
            ->GetBlueprintByName(print.c_str())
            ->SetKindOfBitSet(MakeKindOfBits({KindOf::KINDOF_AIENTITY_HQTOWER}));
        m_Ids[player] = Create(print.c_str(), ("Tower" + std::to_string(player)).c_str());
        return *ModuleOf<ModuleHQTower>(m_Ids[player], KindOf::KINDOF_HQTOWER);
    }
    ModuleAnimateTenuraHeadquarters& Motion(s32 player)
    {
        return *ModuleOf<ModuleAnimateTenuraHeadquarters>(m_Ids[player],
                                                          KindOf::KINDOF_ANIMATETENURAHEADQUARTERS);
    }
    void Worths(std::initializer_list<s32> worths)
    {
        s32 p = 0;
        for (const s32 worth : worths)
            m_Game.Player(p++).SetMoney(worth);
    }

    StateTest::Game m_Game;
    TowerTest::BankruptcyRecorder m_Callbacks;
    ManagerHQTowers m_Towers;
    std::vector<std::string> m_Log;
    u32 m_Ids[4] = {};
};

// Between two rows the height follows the worth; below the first row it is 1,
// from the last row's worth up 20, whatever the table's own heights (the last
// row's own worth is checked before the last pair is reached); with fewer
// than two rows the height stays.
TEST_F(HQTowers, WorthTurnsIntoHeightThroughTheTable)
{
    ModuleHQTower& tower = Tower(0, {{1, 500}, {10, 1500}, {18, 3000}});
    const std::pair<u32, s32> cases[] = {
        {100, 1}, {500, 1}, {1000, 5}, {1500, 10}, {2250, 14}, {2999, 17}, {3000, 20}, {90000, 20},
    };
    for (const auto& [worth, height] : cases)
        EXPECT_EQ(tower.DetermineHeight(worth), height) << "worth " << worth;
    ModuleHQTower& single = Tower(1, {{7, 500}});
    single.m_CurrentDeterminedValue.towerHeight = 3;
    EXPECT_EQ(single.DetermineHeight(90000), 3);
    // Equal worths in two rows: the lower row's height, a hundredth of the way.
    ModuleHQTower& flat = Tower(2, {{4, 500}, {14, 500}});
    EXPECT_EQ(flat.DetermineHeight(500), 4);
}

// Heights from data at the ends of the 32-bit range: a point between two rows
// that comes to 2^31 is held to the largest height, not wrapped to the
// smallest (nor left to an undefined conversion).
TEST_F(HQTowers, HeightsAtTheEndsOfTheRangeAreHeld)
{
    constexpr s32 kMost = std::numeric_limits<s32>::max();
    constexpr s32 kLeast = std::numeric_limits<s32>::min();
    ModuleHQTower& high = Tower(0, {{kMost, 0}, {kMost, 1000}});
    EXPECT_EQ(high.DetermineHeight(500), kMost);
    ModuleHQTower& wide = Tower(1, {{kLeast, 0}, {kMost, 1000}});
    EXPECT_EQ(wide.DetermineHeight(1000), kMost);
    EXPECT_EQ(wide.DetermineHeight(0), kLeast);
}

// The set-up takes each player's worth, names the starting state with one 0
// before the height, and switches on the materials of the height.
TEST_F(HQTowers, SetUpStartsEachTowerAtItsPlayersWorth)
{
    Worths({500, 1200, 0, 0});
    Tower(0, {{0, 0}, {19, 1900}}, {{1, "Low"}, {10, "High"}});
    Tower(1, {{0, 0}, {19, 1900}}, {{1, "Low"}, {10, "High"}});
    m_Towers.SetupHQs();
    EXPECT_EQ(m_Towers.m_HQTowerEntitiesIDList.size(), 2u);
    EXPECT_EQ(m_Towers.TowerHeight(0), 5);
    EXPECT_EQ(m_Towers.TowerHeight(1), 12);
    EXPECT_EQ(m_Towers.TowerHeight(2), 0) << "no tower";
    EXPECT_EQ(m_Towers.TowerHeight(7), 0);
    EXPECT_EQ(m_Towers.TallestTowerHeight(), 12);
    const std::vector<std::string> heard = {"state 05_Node", "Low=0",  "High=0", "Low=1", "state 012_Node",
                                            "Low=0",         "High=0", "Low=1",  "High=1"};
    EXPECT_EQ(m_Log, heard);
    EXPECT_TRUE(Motion(0).m_StartMove);
    EXPECT_TRUE(m_Towers.IsTowerSceneEnabled());
}

// Two players tied for the most worth: nobody leads, so neither reaches the
// top; a sole leader does.
TEST_F(HQTowers, OnlyASoleLeaderReachesTheTop)
{
    for (s32 p = 0; p < 3; ++p)
        Tower(p);
    m_Towers.SetupHQs();
    Worths({5000, 5000, 100, 0});
    for (s32 p = 0; p < 3; ++p)
        EXPECT_TRUE(m_Towers.FindTower(p)->SetHeightAndWorth(p));
    EXPECT_FALSE(m_Towers.PlayerIsInLead(0));
    EXPECT_EQ(m_Towers.TowerHeight(0), 19);
    EXPECT_EQ(m_Towers.TowerHeight(1), 19);
    EXPECT_EQ(m_Towers.TowerHeight(2), 1);
    Worths({5100, 5000, 100, 0});
    EXPECT_TRUE(m_Towers.FindTower(0)->SetHeightAndWorth(0));
    EXPECT_EQ(m_Towers.TowerHeight(0), 20);
    EXPECT_TRUE(m_Towers.PlayerIsInLast(3));
}

// Before the first money transfer a rise counts even without a new height;
// each question answers once per change.
TEST_F(HQTowers, ChangesCountOnceAndARiseCountsBeforeTheFirstTransfer)
{
    for (s32 p = 0; p < 4; ++p)
        Tower(p);
    Worths({1000, 1230, 1460, 1690}); // heights 10, 12, 14, 16
    m_Towers.SetupHQs();
    m_Game.Player(0).SetMoney(1050); // the same height 10
    m_Towers.DetermineChangeSignificance();
    EXPECT_TRUE(m_Towers.IsChangeSignificant());
    ModuleHQTower& tower = *m_Towers.FindTower(0);
    EXPECT_FALSE(tower.IsHQGrowth()) << "no new height";
    EXPECT_EQ(tower.GetTowerValueChange(), 1) << "the worth rose";
    m_Towers.ClearSignificantChange();
    m_Towers.StartAllAnimationSequences();
    EXPECT_TRUE(m_Towers.mProcessedFirstMoneyTransfer);

    m_Game.Player(0).SetMoney(1080);
    m_Towers.DetermineChangeSignificance();
    EXPECT_FALSE(m_Towers.IsChangeSignificant()) << "after the first transfer a rise needs a new height";
    m_Game.Player(1).SetMoney(1500);
    m_Game.Player(2).SetMoney(300);
    m_Towers.DetermineChangeSignificance();
    EXPECT_TRUE(m_Towers.IsChangeSignificant());
    ModuleHQTower& up = *m_Towers.FindTower(1);
    ModuleHQTower& down = *m_Towers.FindTower(2);
    EXPECT_TRUE(up.IsHQGrowth());
    EXPECT_FALSE(up.IsHQGrowth()) << "answered once";
    EXPECT_FALSE(up.IsHQDecay());
    EXPECT_TRUE(down.IsHQDecay());
    EXPECT_FALSE(down.IsHQDecay());
    EXPECT_EQ(down.m_HQStatus, TOWER_DECAY);
}

// Equal heights at the start of the scene: the leader's tower rises one, the
// last player's falls one.
TEST_F(HQTowers, TheSceneSeparatesTiedHeightsAtTheEnds)
{
    for (s32 p = 0; p < 4; ++p)
        Tower(p);
    Worths({1150, 500, 1120, 520});
    m_Towers.SetupHQs();
    m_Towers.StartAllAnimationSequences();
    EXPECT_EQ(m_Towers.TowerHeight(0), 12);
    EXPECT_EQ(m_Towers.TowerHeight(1), 4);
    EXPECT_EQ(m_Towers.TowerHeight(2), 11);
    EXPECT_EQ(m_Towers.TowerHeight(3), 5);
}

// A marked player's tower collapses; the scripts carry the bankruptcy out,
// except for a creditor beyond the seats.
TEST_F(HQTowers, MarkedBankruptciesAreCarriedOutByTheScripts)
{
    for (s32 p = 0; p < 4; ++p)
        Tower(p);
    Worths({1000, 1000, 1000, 1000});
    m_Towers.SetupHQs();
    m_Towers.StartBankruptcy(2, 1);
    EXPECT_TRUE(m_Towers.mBankruptPlayer[2]);
    EXPECT_FALSE(m_Towers.IsBankruptcyShowing()) << "the scene is the scripts'";
    m_Towers.DetermineChangeSignificance();
    EXPECT_TRUE(m_Towers.FindTower(2)->IsHQBankrupt());
    EXPECT_EQ(m_Towers.TowerHeight(2), 0);
    EXPECT_FALSE(m_Towers.FindTower(1)->IsHQBankrupt());
    m_Towers.BankruptPlayer();
    EXPECT_EQ(m_Callbacks.bankrupted, (std::vector<std::pair<s32, s32>>{{2, 1}}));
    m_Towers.SetBankruptPlayer(3, 9);
    m_Towers.SetBankruptPlayer(9, 1);
    EXPECT_EQ(m_Towers.mBankruptingPlayer, 9) << "a player beyond the seats is not marked";
    m_Callbacks.bankrupted.clear();
    m_Towers.BankruptPlayer();
    EXPECT_TRUE(m_Callbacks.bankrupted.empty());
    m_Towers.ClearSignificantChange();
    EXPECT_EQ(m_Towers.mBankruptingPlayer, -1);
}

// Without towers a bankruptcy scene has nothing to show and ends at the next
// step.
TEST_F(HQTowers, WithoutTowersABankruptcyEndsAtTheNextStep)
{
    m_Towers.SetupHQs();
    EXPECT_FALSE(m_Towers.IsTowerSceneEnabled());
    m_Towers.StartBankruptcy(1, -1);
    EXPECT_TRUE(m_Towers.IsBankruptcyShowing());
    m_Towers.Step(0);
    EXPECT_EQ(m_Callbacks.bankrupted, (std::vector<std::pair<s32, s32>>{{1, -1}}));
}

// The animated materials of a height: all off, then the row the height is in,
// or the two top rows from the last row's height up.
TEST_F(HQTowers, TheMaterialsOfAHeight)
{
    ModuleHQTower& tower = Tower(0, {{0, 0}, {19, 1900}}, {{5, "Low"}, {10, "Mid"}, {15, "High"}});
    const auto vraners = [&](u32 height)
    {
        m_Log.clear();
        tower.m_CurrentDeterminedValue.towerHeight = height;
        const bool on = m_Towers.SetHQVraners(&EntityOf(m_Ids[0]), true);
        return std::make_pair(on, m_Log);
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(vraners(7), std::make_pair(true, Log{"Low=0", "Mid=0", "High=0", "Low=1"}));
    EXPECT_EQ(vraners(3), std::make_pair(false, Log{"Low=0", "Mid=0", "High=0"}));
    EXPECT_EQ(vraners(15), std::make_pair(true, Log{"Low=0", "Mid=0", "High=0", "Mid=1", "High=1"}));
    EXPECT_FALSE(m_Towers.SetHQVraners(nullptr, true));
}

// A move runs over the blueprint's duration towards the tower's height, at a
// speed of the heights covered a second.
TEST_F(HQTowers, ATowerMovesToItsHeightOverTheDuration)
{
    Tower(0);
    Worths({1300});
    m_Towers.SetupHQs();
    ModuleAnimateTenuraHeadquarters& motion = Motion(0);
    Step();
    EXPECT_TRUE(motion.m_IsMoving);
    EXPECT_FALSE(motion.m_StartMove);
    EXPECT_EQ(motion.mHQState, 13.0f);
    EXPECT_FLOAT_EQ(motion.mHQSpeed, 10.0f); // from 3 to 13 in one second
    for (u32 ms = 0; ms < 960; ms += kStepMs)
        Step();
    EXPECT_TRUE(motion.m_IsMoving);
    Step();
    EXPECT_FALSE(motion.m_IsMoving);
    EXPECT_EQ(motion.mStartHeight, 13.0f);
}

// The headquarters display's lines as a tower's read-out sends them.
class NetWorthScreens final : public NeutralBoardScreens
{
public:
    void UpdateHQNetWorth(s32 player, s64 worth) override { shown.emplace_back(player, worth); }
    std::vector<std::pair<s32, s64>> shown;
};

// Once the scene has begun and the read-out is started, a tower that moves
// counts its player's worth on the display from where it last settled to the
// new worth, and ends on it.
TEST_F(HQTowers, AMovingTowerCountsItsPlayersWorthOnTheDisplay)
{
    NetWorthScreens screens;
    SetBoardScreens(&screens);
    Tower(1);
    Worths({0, 1000});
    m_Towers.SetupHQs();
    for (u32 ms = 0; ms < 1200; ms += kStepMs)
        Step();
    EXPECT_TRUE(screens.shown.empty()) << "before the first transfer nothing counts";

    m_Towers.StartAllAnimationSequences();
    m_Towers.StartNetWorthPiP();
    for (u32 ms = 0; ms < 1200; ms += kStepMs)
        Step();
    m_Game.Player(1).SetMoney(1500);
    m_Towers.DetermineChangeSignificance();
    screens.shown.clear();
    m_Towers.StartAnimationSequence(1);
    for (u32 ms = 0; ms < 1200; ms += kStepMs)
        Step();
    SetBoardScreens(nullptr);
    ASSERT_GE(screens.shown.size(), 3u);
    EXPECT_EQ(screens.shown.front(), (std::pair<s32, s64>{1, 1000}));
    EXPECT_EQ(screens.shown.back(), (std::pair<s32, s64>{1, 1500}));
    for (std::size_t i = 1; i < screens.shown.size(); ++i)
    {
        EXPECT_EQ(screens.shown[i].first, 1);
        EXPECT_GE(screens.shown[i].second, screens.shown[i - 1].second) << i;
    }
}

// A rise to the top: its start sound (the change needs it, after the first
// transfer), the parameter following the move, the metal-to-gold sound on
// each frame of the last 5 % before the end, then the stop sound.
TEST_F(HQTowers, ARiseToTheTopSoundsMetalToGoldOnItsLastFrames)
{
    namespace W = SoundBankWriter;
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    auto glue = std::make_unique<MirelAudioManager>();
    ASSERT_EQ(glue->Init(), eCALL_SUCCESS);
    ManagerTenuraAudio audio;
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    W::BankSpec bank;
    bank.name = "Towers";
    W::Sound blip;
    blip.name = "Blip";
    blip.length = 480;
    bank.sounds = {blip};
    const std::pair<TenuraAudioEvent::TenuraAudioEvent, const char*> events[] = {
        {TenuraAudioEvent::HQ_TOWER_1, "Tower_Up"},
        {TenuraAudioEvent::HQ_TOWER_1_STOP, "Tower_Stop"},
        {TenuraAudioEvent::HQ_METAL_TO_GOLD, "Tower_Gold"}};
    for (const auto& [event, name] : events)
        bank.events.push_back({name, {{W::kPlay, 0, "Blip", "", 0.0f}}});
    bank.parameters.push_back({"Tower_Rise", "", 0.0f, {{0.0f, 0.0f}, {100.0f, 1.0f}}});
    const std::vector<u8> bytes = W::WriteBank(bank);
    ASSERT_EQ(SNDLoadBank(bytes.data(), static_cast<u32>(bytes.size()), nullptr), SND_SUCCESS);
    for (const auto& [event, name] : events)
        audio.AddAudioEventMapping(event, name);

    Tower(0);
    Worths({5000, 100, 100, 100}); // the leader: the top, 20
    m_Towers.SetupHQs();
    ModuleAnimateTenuraHeadquarters& motion = Motion(0);
    motion.m_MoveDurationMS = 2000;
    motion.mStartHeight = 3.0f;
    auto* print = static_cast<BlueprintModuleAnimateTenuraHeadquarters*>(motion.GetBlueprintModule());
    print->m_AudioRTPC = "Tower_Rise";
    m_Towers.mProcessedFirstMoneyTransfer = true;
    m_Towers.FindTower(0)->mTowerNeedsChangingAudio = true;
    ASSERT_EQ(m_Towers.TowerHeight(0), 20);
    const auto posts = [&]
    {
        std::vector<std::string> names;
        for (const std::string& line : SNDTestFindLog("Post "))
            for (const auto& [event, name] : events)
                if (line.find(Hex(SNDGetIdFromString(name))) != std::string::npos)
                    names.push_back(name);
        SNDTestClearLog();
        return names;
    };
    static_cast<void>(posts());
    Step(); // the move starts
    EXPECT_EQ(posts(), std::vector<std::string>{"Tower_Up"});
    for (u32 ms = kStepMs; ms < 1880; ms += kStepMs)
        Step();
    EXPECT_TRUE(posts().empty());
    f32 rise = 0.0f;
    bool own = false;
    ASSERT_EQ(
        SNDGetParameter(SNDGetIdFromString("Tower_Rise"), ManagerTenuraAudio::kGlobalObject, &rise, &own),
        SND_SUCCESS);
    EXPECT_EQ(rise, 92.0f) << "at 1840 ms of 2000";
    Step(); // 1880: 94 %
    Step(); // 1920: 96 %
    Step(); // 1960: 98 %
    Step(); // 2000: the end
    EXPECT_EQ(posts(), (std::vector<std::string>{"Tower_Gold", "Tower_Gold", "Tower_Stop"}));
    EXPECT_FALSE(motion.m_IsMoving);
    glue.reset();
    SNDTestReset();
}

// The set-up hides every tower and top, then shows those of the players in
// the game: a tower and the top its player's token names; a seat beyond the
// game's players keeps its tower hidden.
TEST_F(HQTowers, SetUpShowsTheTowersAndTopsOfThePlayersInTheGame)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    u32 tops[3] = {};
    for (s32 p = 0; p < 3; ++p)
    {
        Tower(p);
        const std::string top = "Top" + std::to_string(p);
        AddBlueprint(("Print" + top).c_str(),
                     {new TowerEarBlueprint(m_Log, KindOf::KINDOF_RENDER_3D_NONSKINNED)});
        tops[p] = Create(("Print" + top).c_str(), top.c_str());
        auto* token = static_cast<BlueprintModuleToken*>(BlueprintModuleToken::Construct());
        token->m_HQTopEntityID = tops[p];
        const std::string name = "Token" + std::to_string(p);
        AddBlueprint(("Print" + name).c_str(), {token});
        board.SetToken(p, m_Game.Player(p).GetTokenID(), Create(("Print" + name).c_str(), name.c_str()));
    }
    m_Game.state.m_uiNumPlayers = 2;
    m_Towers.SetupHQs();
    for (s32 p = 0; p < 3; ++p)
    {
        const bool shown = p < 2;
        EXPECT_EQ(ModuleOf<ModuleHQTower>(m_Ids[p], KindOf::KINDOF_HQTOWER)->IsActivated(), shown) << p;
        EXPECT_EQ(Motion(p).IsActivated(), shown) << p;
    }
    for (s32 p = 0; p < 2; ++p)
    {
        EXPECT_EQ(m_Towers.FindTowerTopEntity(p), &EntityOf(tops[p])) << p;
        EXPECT_TRUE(EntityOf(tops[p]).GetModuleVectorRef().at(0)->IsActivated()) << p;
    }
    // The third seat is not in the game: no token, so no top to find; its
    // tower is hidden all the same.
    EXPECT_EQ(m_Towers.FindTowerTopEntity(2), nullptr);
    m_Towers.ShowHQEntities(0, false);
    EXPECT_FALSE(Motion(0).IsActivated());
    EXPECT_FALSE(EntityOf(tops[0]).GetModuleVectorRef().at(0)->IsActivated());
    for (s32 p = 0; p < 3; ++p)
        board.SetToken(p, -1, kNoEntity);
}

} // namespace

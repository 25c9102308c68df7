// The tile improver on a live rules state: each message of its table on a
// square whose buildings carry scalers and models, the gained-groups queue,
// the sounds through the sound stand-in's log, the screen's rules and the
// blueprint values it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleScaler.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuriesGained.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "platform/sound/SoundEngine.h"
#include "rules/state/TQPlayerState.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

using namespace Entities;

// A model that only counts its activations.
class BlueprintTestModel final : public BlueprintModuleBase
{
public:
    BlueprintTestModel()
    {
        SetKindOf(KindOf::KINDOF_RENDER_3D_NONSKINNED);
        m_InitialActivated = false;
    }
    ModuleBase* InstantiateModule(Entity& entity) override;
};

class TestModel final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
};

ModuleBase* BlueprintTestModel::InstantiateModule(Entity& entity)
{
    return new TestModel(this, entity);
}

// A square's state machine that records the states it is set to.
class RecordingMachine final : public ModuleHFStateMachineGeneric
{
public:
    using ModuleHFStateMachineGeneric::ModuleHFStateMachineGeneric;
    using ModuleHFStateMachineGeneric::SetCurrentState;
    void SetCurrentState(const std::string& name) override { states.push_back(name); }
    std::vector<std::string> states;
};

class BlueprintRecordingMachine final : public BlueprintModuleHFStateMachineGeneric
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new RecordingMachine(this, entity); }
};

// An effect blueprint that counts where it runs.
class CountingEffect final : public Blueprint
{
public:
    CountingEffect(const char* name, std::vector<u32>& runs) : Blueprint(SmallString(name)), m_Runs(runs) {}
    void Execute(Entity& entity, u32, const FXParams*) const override { m_Runs.push_back(entity.GetId()); }

private:
    std::vector<u32>& m_Runs;
};

class Screens final : public NeutralBoardScreens
{
public:
    bool HasPropertyManagement() const override { return present; }
    bool IsInPortfolioView() const override { return portfolio; }
    s32 GetPropertyIndexToView() const override { return viewed; }

    bool present = true;
    bool portfolio = false;
    s32 viewed = -1;
};

// The buildings of a square, in the order of their improvement states.
constexpr eImprovementState kBuilt[] = {MORTGAGEDSHACK, ONEHOUSE, TWOHOUSES, THREEHOUSES, FOURHOUSES, HOTEL};

class Improvers : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        Board().ClearBoardEntities();
        Board().SetSimulator(nullptr, &G().state);
        SetBoardScreens(&m_Screens);
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        m_Audio = std::make_unique<MirelAudioManager>();
        ASSERT_EQ(m_Audio->Init(), eCALL_SUCCESS);
        SNDTestClearLog();
        for (const auto& [name, id] : {std::pair{"HouseFX", &m_HouseFX}, std::pair{"HotelFX", &m_HotelFX},
                                       std::pair{"MortgageFX", &m_MortgageFX}})
        {
            auto effect = std::make_unique<CountingEffect>(name, m_Effects);
            *id = effect->GetNameHash();
            m_Manager->GetBlueprintManager()->AddBlueprint(std::move(effect));
        }
        Trace::SetChannels(Trace::kEntities);
        Trace::SetSink([](Trace::Channel, const char* text, void* lines)
                       { static_cast<std::vector<std::string>*>(lines)->push_back(text); },
                       &m_Lines);
    }
    void TearDown() override
    {
        Board().SetSimulator(nullptr, nullptr);
        Board().ClearBoardEntities();
        SetBoardScreens(nullptr);
        m_Audio.reset();
        SNDTestReset();
        World::TearDown();
    }
    static cTQGameSceneBoard& Board() { return *cTQGameSceneBoard::GetSingleton(); }

    struct Square
    {
        ModuleTileImprover* improver = nullptr;
        RecordingMachine* machine = nullptr;
        u32 buildings[std::size(kBuilt)] = {};
    };
    // A property square's entity (tile, improver, state machine) with its six
    // buildings, each a model and a scaler, registered with the board as its
    // stream loads. edit changes the improver's blueprint first.
    Square& Place(s32 square, const std::function<void(BlueprintModuleTileImprover&)>& edit = {})
    {
        Square& s = m_Squares.emplace_back();
        auto* improver = static_cast<BlueprintModuleTileImprover*>(
            ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleTileImprover"))
                ->GetConstructor()());
        improver->m_PropertyIndex = G().state.GetPropertyID(square);
        for (u32 b = 0; b < std::size(kBuilt); ++b)
        {
            const std::string name = "Building" + std::to_string(square) + "_" + std::to_string(b) + "_" +
                                     std::to_string(m_Placed);
            AddBlueprint(("Print" + name).c_str(), {new BlueprintTestModel(), new BlueprintModuleScaler()});
            s.buildings[b] = Create(("Print" + name).c_str(), name.c_str());
        }
        const u32 ids[] = {IE_MORTGAGED_SHACK, IE_ONE_HOUSE,  IE_TWO_HOUSE,
                           IE_THREE_HOUSE,     IE_FOUR_HOUSE, IE_HOTEL};
        for (u32 b = 0; b < std::size(kBuilt); ++b)
            improver->m_EntityIds[ids[b]] = s.buildings[b];
        improver->m_BuyHouseFX = m_HouseFX;
        improver->m_BuyHotelFX = m_HotelFX;
        improver->m_BuyMortgageFX = m_MortgageFX;
        improver->m_BuyPropertySound = "Buy" + std::to_string(square);
        improver->m_MortgageSound = "Mortgage" + std::to_string(square);
        if (edit)
            edit(*improver);
        auto* tile = static_cast<BlueprintModuleTile*>(BlueprintModuleTile::Construct());
        tile->m_TQTileIndex = square;
        const std::string name = "Square" + std::to_string(square) + "_" + std::to_string(m_Placed++);
        AddBlueprint(("Print" + name).c_str(), {tile, improver, new BlueprintRecordingMachine()});
        const u32 id = Create(("Print" + name).c_str(), name.c_str());
        Entity& entity = EntityOf(id);
        ModuleOf<ModuleTile>(id, KindOf::KINDOF_TILE)->OnStreamLoadFinished();
        s.improver = ModuleOf<ModuleTileImprover>(id, KindOf::KINDOF_TILE_IMPROVER);
        s.machine = dynamic_cast<RecordingMachine*>(
            entity.FindModuleOfType(KindOf::KINDOF_HFSTATEMACHINE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        ClearRequests();
        return s;
    }
    ModuleScaler& ScalerOf(u32 building) { return *ModuleOf<ModuleScaler>(building, KindOf::KINDOF_SCALER); }
    void ClearRequests()
    {
        for (Square& s : m_Squares)
            for (u32 b : s.buildings)
                ScalerOf(b).m_Changing = false;
        m_Effects.clear();
    }
    // Per building of a square: 'R' raised, 'D' taken down, '.' nothing.
    std::string Requests(const Square& s)
    {
        std::string out;
        for (u32 b : s.buildings)
        {
            const ModuleScaler& scaler = ScalerOf(b);
            out += !scaler.IsChanging() ? '.' : scaler.m_ScaleTransition.m_EndPoint.y == 1.0f ? 'R' : 'D';
        }
        return out;
    }
    bool Send(const Square& s, s32 id) { return s.improver->HandleMessage(MessageDataDrivenNoData(id), 0); }
    size_t ImproverLines() const
    {
        size_t n = 0;
        for (const std::string& line : m_Lines)
            n += line.find("tile improver") != std::string::npos ? 1 : 0;
        return n;
    }
    static std::vector<std::string> Posts() { return SNDTestFindLog("Post "); }
    static std::string PostOf(const char* event, u32 object)
    {
        char line[96];
        std::snprintf(line, sizeof line, "Post event=%08x object=%u", SNDGetIdFromString(event), object);
        return line;
    }

    StateTest::Game& G() { return *m_Game; }

    std::unique_ptr<StateTest::Game> m_Game = std::make_unique<StateTest::Game>();
    ManagerTenuriesGained m_Gained;
    Screens m_Screens;
    std::unique_ptr<MirelAudioManager> m_Audio;
    std::deque<Square> m_Squares;
    std::vector<u32> m_Effects;
    std::vector<std::string> m_Lines;
    u32 m_Placed = 0;
    u32 m_HouseFX = 0;
    u32 m_HotelFX = 0;
    u32 m_MortgageFX = 0;
};

TEST_F(Improvers, TheScriptKeysAreTheNameHashes)
{
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTileImproverGet"), 0x0FB27484u);
    Square& s = Place(1);
    s32 out = 0;
    ASSERT_TRUE(s.improver->GetKilnishModuleData(Hash("moduletileimproverget"), 36, out));
    EXPECT_EQ(out, 0) << "PropertyIndex of square 1";
    EXPECT_FALSE(s.improver->SetKilnishModuleData(Hash("ModuleTileImproverSet"), 36, 4)) << "read-only";
    ASSERT_TRUE(s.improver->GetKilnishModuleData(Hash("ModuleTileImproverGet"), 32, out));
    EXPECT_EQ(out, 750);
    ASSERT_TRUE(s.improver->GetKilnishModuleData(Hash("ModuleTileImproverGet"), 33, out));
    EXPECT_EQ(out, FloatBits(10.0f));
    // quirk: a script may write any condition; the demo set-up ignores one
    // outside 1-9.
    EXPECT_TRUE(s.improver->SetKilnishModuleData(Hash("ModuleTileImproverSet"), 0, 42));
    G().OnSquare(1).SetLevel(1); // so that no step rewrites the condition
    EXPECT_EQ(s.improver->m_PropertyCondition, 42);
    EXPECT_TRUE(Send(s, KilnorMessage::MESSAGE_IMPROVER_SETUPDEMO));
    EXPECT_TRUE(s.machine->states.empty()) << "bank-owned: the condition stays 42";
}

// Each message of the table on square 1 of the brown group (squares 1 and 3)
// and its steps' effects: the condition shown, the buildings raised or
// taken down, the effects run, the groups queued and the answer.
TEST_F(Improvers, EachMessageRunsItsSteps)
{
    struct Case
    {
        const char* what;
        s32 id;
        std::function<void(StateTest::Game&, Screens&)> setup;
        s32 condition;        // of square 1 after the message
        const char* requests; // shack, houses 1-4, hotel of square 1
        u32 effects;
        u32 queued;
        bool handled;
    };
    using St = StateTest::Game;
    const auto both = [](St& g, Screens&) { g.Give(0, 1), g.Give(0, 3); };
    const Case cases[] = {
        {"restore sounds", 30, both, NOTIMPROVED, "......", 0, 0, true},
        {"buy, group incomplete", 31, [](St& g, Screens&) { g.Give(0, 1); }, IMPROVED, "......", 0, 0, true},
        {"buy the last of the group", 31, both, TENURIZED, "......", 0, 1, true},
        {"buy a second house", 32, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(2); },
         TWOHOUSES, "......", 0, 0, true},
        {"a hotel", 32, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(5); }, HOTEL, "......", 0,
         0, true},
        {"sell the last house of a held group", 33, both, IMPROVED, "......", 0, 0, true},
        {"accept buys", 34, both, IMPROVED, "......", 0, 1, true},
        {"accept sells", 35, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(1); }, ONEHOUSE,
         "......", 0, 0, true},
        {"accept a mortgage", 36, [](St& g, Screens&) { g.Give(0, 1), g.OnSquare(1).SetMortgaged(true); },
         MORTGAGEDSHACK, "......", 1, 0, true},
        {"demo set-up", 37, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(3); }, THREEHOUSES,
         ".RRR..", 3, 0, true},
        {"saved set-up", 38, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(5); }, HOTEL,
         ".....R", 1, 0, true},
        {"locomotor", 39, both, NOTIMPROVED, "......", 0, 0, true},
        {"portfolio construct", 40, [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(2); },
         NOTIMPROVED, ".RR...", 2, 0, true},
        {"portfolio destruct to one house", 41,
         [&](St& g, Screens& s) { both(g, s), g.OnSquare(1).SetLevel(1); }, ONEHOUSE, ".RDDD.", 1, 0, true},
        {"portfolio mortgage", 42, [](St& g, Screens&) { g.Give(0, 1), g.OnSquare(1).SetMortgaged(true); },
         MORTGAGEDSHACK, "......", 1, 0, true},
        {"portfolio lift", 43, [](St& g, Screens&) { g.Give(0, 1); }, NOTIMPROVED, "......", 0, 0, true},
        {"mortgage", 44, [](St& g, Screens&) { g.Give(0, 1), g.OnSquare(1).SetMortgaged(true); },
         MORTGAGEDSHACK, "......", 1, 0, true},
        // quirk: 45 and 46 run their steps and answer not handled.
        {"transfer ownership", 45, both, TENURIZED, "......", 0, 1, false},
        {"transfer a group", 46, both, IMPROVED, "......", 0, 1, false},
        {"not an improver message", 47, both, NOTIMPROVED, "......", 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Game = std::make_unique<StateTest::Game>();
        Board().SetSimulator(nullptr, &G().state);
        Board().ClearBoardEntities();
        m_Gained.RemoveAll();
        m_Screens = Screens();
        m_Squares.clear();
        Square& one = Place(1);
        Place(3);
        c.setup(G(), m_Screens);
        EXPECT_EQ(Send(one, c.id), c.handled);
        EXPECT_EQ(one.improver->m_PropertyCondition, c.condition);
        EXPECT_EQ(Requests(one), c.requests);
        EXPECT_EQ(m_Effects.size(), c.effects);
        EXPECT_EQ(m_Gained.GetQueueCount(), c.queued);
    }
}

// 31 on the last property of a group queues it once; a later 33 does not
// notify; the other member shows the group too. The demo set-up empties the
// queue.
TEST_F(Improvers, CompletingAGroupQueuesItOnce)
{
    Square& one = Place(1);
    Square& three = Place(3);
    G().Give(0, 3);
    EXPECT_TRUE(Send(three, KilnorMessage::MESSAGE_IMPROVER_BUYPROPERTY));
    EXPECT_EQ(m_Gained.GetQueueCount(), 0u);
    G().Give(0, 1);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_BUYPROPERTY));
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_BUYPROPERTY));
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_SELLHOUSE));
    ASSERT_EQ(m_Gained.GetQueueCount(), 1u);
    EXPECT_EQ(m_Gained.GetFirst(), 0) << "the brown group";
    EXPECT_EQ(three.improver->m_PropertyCondition, TENURIZED);
    EXPECT_EQ(one.improver->m_currentOwnerPlayerID, 0);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_SETUPSAVED));
    EXPECT_EQ(m_Gained.GetQueueCount(), 0u);
    EXPECT_EQ(one.machine->states, std::vector<std::string>{"Improved"});
}

// A trade's transfer sets every member of the group by its own state.
TEST_F(Improvers, TransferringAGroupSetsEachMemberByItsState)
{
    Square& one = Place(1);
    Square& three = Place(3);
    G().Give(0, 1);
    G().Give(1, 3);
    G().OnSquare(3).SetMortgaged(true);
    EXPECT_FALSE(Send(one, KilnorMessage::MESSAGE_IMPROVER_TRANSFERTENURA));
    EXPECT_EQ(one.improver->m_PropertyCondition, IMPROVED);
    EXPECT_EQ(three.improver->m_PropertyCondition, MORTGAGEDSHACK);
    // The bank taking a property back: its state machine shows it unowned.
    G().OnSquare(1).m_pOwnedPlayer = G().state.GetBanker();
    EXPECT_FALSE(Send(one, KilnorMessage::MESSAGE_IMPROVER_TRANSFEROWNERSHIP));
    EXPECT_EQ(one.improver->m_PropertyCondition, NOTIMPROVED);
    EXPECT_EQ(one.machine->states, std::vector<std::string>{"NotImproved"});
}

// quirk: with the hotel at level 4, four houses show as the hotel, and
// taking buildings down at level 4 takes the four houses.
TEST_F(Improvers, AHotelAtLevelFourIsTestedBeforeTheHouses)
{
    G().rules.mHotelLockLevel = 4;
    Square& one = Place(1);
    G().Give(0, 1);
    G().Give(0, 3);
    G().OnSquare(1).SetLevel(4);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE));
    EXPECT_EQ(one.improver->m_PropertyCondition, HOTEL);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_CONSTRUCT));
    EXPECT_EQ(Requests(one), ".....R");
    ClearRequests();
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_DESTRUCT));
    EXPECT_EQ(Requests(one), ".DDDDR") << "the four houses down, the hotel up again";
}

// Buildings scale to (1, 1, 1, 0) with the state's effect and their models on,
// and to (1, 0, 1, 0) without one, over ConstructionTime; without the screen
// nothing rises; in the screen's close view only the state is noted.
TEST_F(Improvers, BuildingsRiseAndFallOnlyWithTheScreen)
{
    Square& one = Place(1);
    one.improver->ConstructBuilding(HOTEL);
    const ModuleScaler& hotel = ScalerOf(one.buildings[5]);
    EXPECT_TRUE(hotel.IsChanging());
    EXPECT_EQ(hotel.m_ScaleTransition.m_EndPoint.x, 1.0f);
    EXPECT_EQ(hotel.m_ScaleTransition.m_EndPoint.y, 1.0f);
    EXPECT_EQ(hotel.m_ScaleTransition.m_EndPoint.w, 0.0f);
    EXPECT_EQ(hotel.m_ScaleTransition.m_Duration, 750);
    EXPECT_EQ(m_Effects, std::vector<u32>{one.buildings[5]});
    EXPECT_TRUE(
        EntityOf(one.buildings[5])
            .FindModuleOfType(KindOf::KINDOF_RENDER_3D_NONSKINNED, ModuleSearchType::MS_FIRST_OF_TYPE, 0)
            ->IsActivated());
    one.improver->DemolishBuilding(TWOHOUSES);
    const ModuleScaler& two = ScalerOf(one.buildings[2]);
    EXPECT_EQ(two.m_ScaleTransition.m_EndPoint.y, 0.0f);
    EXPECT_EQ(two.m_ScaleTransition.m_EndPoint.x, 1.0f);
    EXPECT_EQ(m_Effects.size(), 1u) << "no effect on the way down";
    EXPECT_EQ(one.improver->m_ViewState, BUILDINGIDLE);

    ClearRequests();
    m_Screens.present = false;
    one.improver->ConstructBuilding(ONEHOUSE);
    EXPECT_EQ(Requests(one), "......");

    m_Screens.present = true;
    m_Screens.viewed = 0;
    one.improver->ConstructBuilding(ONEHOUSE);
    EXPECT_EQ(Requests(one), "......") << "the close view";
    EXPECT_EQ(one.improver->m_ViewState, ONEHOUSE);
    m_Screens.portfolio = true;
    one.improver->ConstructBuilding(TWOHOUSES);
    EXPECT_EQ(Requests(one), "..R...") << "the portfolio view";
    EXPECT_EQ(one.improver->m_ViewState, TWOHOUSES);
    EXPECT_EQ(one.improver->GetEntityForPropertyState(IMPROVED), nullptr);
    EXPECT_EQ(one.improver->GetEntityForPropertyState(MORTGAGEDSHACK), &EntityOf(one.buildings[0]));
}

// The sounds by name at the square's entity: the purchase sound for an owned
// property, the mortgage sound for a mortgaged one, none for the bank's and
// none for an empty name.
TEST_F(Improvers, RestoringSoundsPlaysWhatTheOwnershipCalls)
{
    Square& one = Place(1);
    Square& three = Place(3, [](BlueprintModuleTileImprover& b) { b.m_BuyPropertySound.clear(); });
    const u32 entity = one.improver->m_Entity.GetId();
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_RESTORESFX));
    EXPECT_EQ(SNDTestCountPosts(nullptr), 0u) << "the bank's";
    G().Give(0, 1);
    G().Give(0, 3);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_RESTORESFX));
    EXPECT_TRUE(Send(three, KilnorMessage::MESSAGE_IMPROVER_RESTORESFX));
    G().OnSquare(1).SetMortgaged(true);
    EXPECT_TRUE(Send(one, KilnorMessage::MESSAGE_IMPROVER_RESTORESFX));
    const std::vector<std::string> posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].rfind(PostOf("Buy1", entity), 0), 0u) << posts[0];
    EXPECT_EQ(posts[1].rfind(PostOf("Mortgage1", entity), 0), 0u) << posts[1];
}

// Without a game, with a property number naming nothing and with a negative
// construction time: nothing happens, or at once, with one line each.
TEST_F(Improvers, BadBlueprintValuesAndNoGame)
{
    Square& none = Place(1, [](BlueprintModuleTileImprover& b) { b.m_PropertyIndex = 28; });
    EXPECT_EQ(ImproverLines(), 1u);
    G().Give(0, 1);
    for (s32 id = 30; id <= 46; ++id)
        Send(none, id);
    EXPECT_EQ(none.improver->m_PropertyCondition, NOTIMPROVED);
    m_Lines.clear();
    Square& fast = Place(3, [](BlueprintModuleTileImprover& b) { b.m_ConstructionTime = -5; });
    EXPECT_EQ(ImproverLines(), 1u);
    fast.improver->ConstructBuilding(ONEHOUSE);
    EXPECT_EQ(ScalerOf(fast.buildings[1]).m_ScaleTransition.m_Duration, 0);
    Board().SetSimulator(nullptr, nullptr);
    G().Give(0, 3);
    EXPECT_TRUE(Send(fast, KilnorMessage::MESSAGE_IMPROVER_BUYPROPERTY));
    EXPECT_EQ(fast.improver->m_PropertyCondition, NOTIMPROVED) << "no game";
}

// The rules' messages reach a square's improver through the board: to the
// square's registered tile entity, or to every entity.
TEST_F(Improvers, TheBoardRoutesTheRulesMessagesToTheSquaresImprover)
{
    Square& one = Place(1);
    Square& three = Place(3);
    G().Give(0, 1);
    G().OnSquare(1).SetLevel(4);
    EXPECT_TRUE(Board().SendTileEntityMessage(1, KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE));
    EXPECT_EQ(one.improver->m_PropertyCondition, FOURHOUSES);
    EXPECT_EQ(three.improver->m_PropertyCondition, NOTIMPROVED);
    EXPECT_FALSE(Board().SendTileEntityMessage(2, KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE)) << "no tile";
    EXPECT_FALSE(Board().SendTileEntityMessage(40, KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE));
    Board().BroadcastEntityMessage(KilnorMessage::MESSAGE_IMPROVER_RESTORESFX);
    EXPECT_EQ(SNDTestCountPosts(nullptr), 1u) << "square 1's purchase sound; square 3 is the bank's";
}

} // namespace

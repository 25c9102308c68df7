// The danger zone: the dice range and its emitter index, the square tests
// on a live rules state, and the emitters a square lights and stops.
#include <gtest/gtest.h>

#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileDangerZone.h"
#include "rules/state/TQSquareTests.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

using namespace Entities;

// An effect emitter that records its activation and the stop message.
class BlueprintTestEmitter final : public BlueprintModuleBase
{
public:
    BlueprintTestEmitter() { SetKindOf(KindOf::KINDOF_EMITTER_FXLIST); }
    ModuleBase* InstantiateModule(Entity& entity) override;
};

class TestEmitter final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message& message, u32) override
    {
        if (message.GetId() == KilnorMessage::MESSAGE_FXEMITTER_STOP)
        {
            ++stops;
            Deactivate();
        }
        return true;
    }
    void LoadPostProcess() override
    {
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FXEMITTER_STOP, this);
    }
    int stops = 0;
};

ModuleBase* BlueprintTestEmitter::InstantiateModule(Entity& entity)
{
    return new TestEmitter(this, entity);
}

class DangerZone : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        m_Marker = Emitters();
    }
    // The marker: safe emitters with seeds 1-11, dangerous ones 13-23.
    u32 Emitters()
    {
        std::vector<BlueprintModuleBase*> modules;
        for (s32 seed = 0; seed < 24; ++seed)
        {
            auto* b = new BlueprintTestEmitter();
            b->m_Seed = seed;
            b->m_InitialActivated = false;
            modules.push_back(b);
        }
        AddBlueprint("PrintMarker", modules);
        return Create("PrintMarker", "Marker");
    }
    // Square i's entity: a tile module and a danger-zone module.
    ModuleTileDangerZone& Square(s32 index, s32 minPayment = 50)
    {
        auto* tile = static_cast<BlueprintModuleTile*>(BlueprintModuleTile::Construct());
        tile->m_TQTileIndex = index;
        auto* zone = static_cast<BlueprintModuleTileDangerZone*>(BlueprintModuleTileDangerZone::Construct());
        zone->m_MarkerEntity = m_Marker;
        zone->m_MinDangerPayment = minPayment;
        const std::string name = "Square" + std::to_string(index) + "_" + std::to_string(m_Squares++);
        const std::string print = "Print" + name;
        AddBlueprint(print.c_str(), {tile, zone});
        const u32 id = Create(print.c_str(), name.c_str());
        auto& module = *ModuleOf<ModuleTileDangerZone>(id, KindOf::KINDOF_TILE_DANGERZONE);
        module.OnStreamLoadFinished();
        return module;
    }
    // The marker's active emitter seeds.
    std::vector<s32> Lit()
    {
        std::vector<s32> seeds;
        for (s32 seed = 0; seed < 24; ++seed)
        {
            if (EntityOf(m_Marker)
                    .FindModuleOfType(KindOf::KINDOF_EMITTER_FXLIST, ModuleSearchType::MS_FIRST_WITH_SEED,
                                      seed)
                    ->IsActivated())
                seeds.push_back(seed);
        }
        return seeds;
    }
    u32 m_Marker = 0;
    u32 m_Squares = 0;
};

// 2-12 squares on, across square 39; the emitter index is the distance - 1.
TEST_F(DangerZone, TheRangeIsTwoToTwelveOnAcrossTheLastSquare)
{
    const struct
    {
        s32 from;
        std::vector<s32> lit;
    } cases[] = {
        {0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {38, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {30, {0, 1, 2, 32, 33, 34, 35, 36, 37, 38, 39}},
        // quirk: from + 12 = 40 lights square 0 (twelve on).
        {28, {0, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
    };
    ModuleTileDangerZone& zone = Square(5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        std::vector<s32> lit;
        for (s32 to = 0; to < 40; ++to)
        {
            if (zone.IsThisTileInRangeOfTheDice(c.from, to))
            {
                lit.push_back(to);
                EXPECT_EQ(zone.GetDiceIndex(), (to - c.from + 40) % 40 - 1) << to;
            }
            else
            {
                EXPECT_EQ(zone.GetDiceIndex(), -1);
            }
        }
        EXPECT_EQ(lit, c.lit);
    }
}

// The square tests on a live rules state.
TEST(SquareTests, OwnersRentsAndFixedSquares)
{
    StateTest::Game g;
    ASSERT_TRUE(g.loaded && g.initialised);
    const Tenz::cTQGameState& s = g.state;
    g.Give(1, 1);
    EXPECT_TRUE(IsThisTileUnOwned(s, 3));
    EXPECT_FALSE(IsThisTileUnOwned(s, 1));
    EXPECT_FALSE(IsThisTileUnOwned(s, 2)) << "not a property";
    EXPECT_TRUE(IsThisTileOwnedByPlayer(s, 1, 1));
    EXPECT_TRUE(IsThisTileOwnedBySomeoneElse(s, 1, 0));
    EXPECT_FALSE(IsThisTileOwnedBySomeoneElse(s, 1, 7)) << "no such player";
    EXPECT_FALSE(IsThisTileOwnedByPlayer(s, 41, 1));
    EXPECT_TRUE(IsThisTileGoingToPay(0));
    EXPECT_TRUE(IsThisTileSafe(10) && IsThisTileSafe(20) && !IsThisTileSafe(30));
    EXPECT_TRUE(IsThisTileCostDangerous(4) && IsThisTileCostDangerous(30) && IsThisTileCostDangerous(38));
    // The rent as it stands against the threshold, exactly at it and below.
    g.OnSquare(1).SetLevel(3);
    const s32 rent = g.OnSquare(1).GetRent(3);
    EXPECT_TRUE(IsThisTileRentDangerous(s, 1, 0, rent));
    EXPECT_FALSE(IsThisTileRentDangerous(s, 1, 0, rent + 1));
}

// Lit squares: own and unowned properties, the start, jail and free squares
// safe; an opponent's site dangerous only at the threshold's rent; tax
// squares dangerous; card squares nothing; hide stops the marker.
TEST_F(DangerZone, SquaresLightByWhatLandingCosts)
{
    StateTest::Game g;
    ASSERT_TRUE(g.loaded && g.initialised);
    g.Give(1, 6);
    g.Give(0, 8);
    g.OnSquare(6).SetLevel(2);
    const s32 rent = g.OnSquare(6).GetRent(2);
    g.Player(0).SetCurrentTile(g.state.GetTile(0));
    const struct
    {
        s32 square;
        s32 minPayment;
        std::vector<s32> lit;
        TileDangerState state;
    } cases[] = {
        {6, rent, {5 + 12}, TDS_DANGEROUS}, // the opponent's site at the threshold
        {6, rent + 1, {5}, TDS_SAFE},       // below it
        {8, 50, {7}, TDS_SAFE},             // own
        {9, 50, {8}, TDS_SAFE},             // unowned
        {10, 50, {9}, TDS_SAFE},            // jail
        {4, 50, {3 + 12}, TDS_DANGEROUS},   // tax
        {7, 50, {}, TDS_NOT_SET},           // a card square
        {1, 50, {}, TDS_NOT_SET},           // one on: out of range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.square);
        ModuleTileDangerZone& zone = Square(c.square, c.minPayment);
        zone.ShowFor(&g.state, 0);
        EXPECT_EQ(Lit(), c.lit);
        EXPECT_EQ(zone.GetDangerState(), c.state);
        ASSERT_TRUE(m_Manager->SendMessageToEntity(
            zone.m_Entity.GetId(), MessageGenericNoData<KilnorMessage::MESSAGE_DANGERZONE_HIDE>(), 0));
        EXPECT_EQ(zone.GetDangerState(), TDS_NOT_SET);
        EXPECT_TRUE(Lit().empty()) << "message 199 stopped the marker";
    }
}

// Without a game nothing lights; MinDangerPayment reaches no simulator that
// does not exist.
TEST_F(DangerZone, WithoutAGameNothingLights)
{
    ModuleTileDangerZone& zone = Square(6);
    zone.ShowFor(nullptr, 0);
    zone.SetDangerZoneStatus();
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(zone.GetDangerState(), TDS_NOT_SET);
}

} // namespace

/*
 * Checks region modules, which answer whether a point or entity lies inside a shape, hand out
 * random points and keep a list of the entities they contain. Most tests build a blueprint with
 * the file's helper, register it under a name, create an entity from that name and fetch the
 * region module from the entity. Queries then go straight to the module, with a last argument that
 * forces an answer from an inactive region. The remaining tests look at the type registry: the
 * variable table, construction and cloning, and the order in which module types are linked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/Spawner/ModuleSpawnerBase.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// Fills only the first kind filter; a test that needs another one sets the field on the returned
// blueprint before registering it.
BlueprintModuleDataRegion* Region(const char* type, const cVector& size, s32 kind1 = KindOf::KINDOF_ANY)
{
    auto* blueprint = static_cast<BlueprintModuleDataRegion*>(BlueprintModuleDataRegion::Construct());
    blueprint->Type = type;
    blueprint->Size = size;
    blueprint->KindOf1 = kind1;
    return blueprint;
}

class RegionTest : public World
{
protected:
    // Blueprint and entity share one name taken from the type, so a test wanting two regions from
    // this helper gives them different types.
    ModuleDataRegion* MakeRegion(const char* type, const cVector& size, const cVector& at = cVector(0, 0, 0))
    {
        // An empty type still reaches the blueprint as empty; only the name is replaced.
        const char* name = type[0] == '\0' ? "RegionDefault" : type;
        AddBlueprint(name, {Region(type, size)});
        const u32 id = Create(name, name, at); // entity ids follow from the names
        return ModuleOf<ModuleDataRegion>(id, KindOf::KINDOF_DATABLOB_REGION);
    }
};

struct PointCase
{
    const char* type;
    cVector point;
    bool inside;
};

class RegionShapes : public RegionTest, public ::testing::WithParamInterface<PointCase>
{
};

TEST_P(RegionShapes, SizeTwoAtTheOrigin)
{
    const PointCase& c = GetParam();
    ModuleDataRegion* region = MakeRegion(c.type, cVector(2, 2, 2));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->IsPointInRegion(c.point, false), c.inside)
        << c.type << " (" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")";
}

INSTANTIATE_TEST_SUITE_P(Bounds, RegionShapes,
                         ::testing::Values(PointCase{"Box", cVector(1, 0, 0), true},
                                           PointCase{"Box", cVector(1.01f, 0, 0), false},
                                           PointCase{"", cVector(-1, -1, -1), true},
                                           PointCase{"Cylinder", cVector(0, -1, 0), true},
                                           PointCase{"Cylinder", cVector(0, 1, 0), false},
                                           PointCase{"Cylinder", cVector(0.8f, 0, 0.8f), false},
                                           PointCase{"Sphere", cVector(0.6f, 0.6f, 0.5f), true},
                                           PointCase{"Sphere", cVector(0.7f, 0.7f, 0.5f), false},
                                           PointCase{"Null", cVector(0, 0, 0), false}));

TEST_F(RegionTest, TheTestRunsInTheEntitysFrame)
{
    AddBlueprint("Turned", {Region("Box", cVector(4, 2, 2))});
    cMatrix matrix;
    matrix.BuildIdentity();
    // Local x along world z, local z along world -x; placed at (10, 0, 0).
    matrix.xa = cVector(0, 0, 1, 0);
    // With y left as it was, x cross y gives (-1, 0, 0), so the matrix stays a pure rotation
    // without mirroring.
    matrix.za = cVector(-1, 0, 0, 0);
    matrix.wa = cVector(10, 0, 0, 1);
    const SmallString name("Turned", SmallString::STRING_STATIC);
    // Created through the manager because the orientation matters here, and a position alone could
    // not carry it.
    const u32 id = m_Manager->CreateEntity("Turned", &matrix, &name, true, true, false);
    auto* region = ModuleOf<ModuleDataRegion>(id, KindOf::KINDOF_DATABLOB_REGION);
    ASSERT_NE(region, nullptr);
    // The offset (0, 0, 1.9) is 1.9 along local x, within the half size 2. An unturned box would
    // reach only 1 along world z and refuse it.
    EXPECT_TRUE(region->IsPointInRegion(cVector(10, 0, 1.9f), false)) << "local x reaches 2";
    // The offset (1.9, 0, 0) is -1.9 along local z, beyond the half size 1, though an unturned box
    // would accept it. Together the two points tell a turned box from an unturned one.
    EXPECT_FALSE(region->IsPointInRegion(cVector(11.9f, 0, 0), false)) << "local z reaches 1 only";

    for (int i = 0; i < 50; ++i)
    {
        // Feeding each random point back to the inside test shows that both use the same frame.
        const cVector p = region->GetRandomPointInRegion();
        EXPECT_TRUE(region->IsPointInRegion(p, false)) << p.x << " " << p.y << " " << p.z;
        // The w of 1 in the matrix's position row must not leak into the point.
        EXPECT_EQ(p.w, 0.0f);
    }
}

TEST_F(RegionTest, RandomPointsLieOnTheSurfaceOrSide)
{
    ModuleDataRegion* sphere = MakeRegion("Sphere", cVector(2, 4, 6));
    ModuleDataRegion* cylinder = MakeRegion("Cylinder", cVector(2, 4, 6), cVector(5, 0, 0));
    for (int i = 0; i < 50; ++i)
    {
        const cVector s = sphere->GetRandomPointInRegion();
        // The half sizes are 1, 2 and 3, so the squares are divided by 1, 4 and 9; (0, 2, 0) gives
        // 4 / 4 = 1. A sum of 1 means the points lie on the surface, not within the volume.
        EXPECT_NEAR(s.x * s.x + s.y * s.y / 4 + s.z * s.z / 9, 1.0f, 1e-4f);
        // The entity is not rotated, so subtracting its position is enough to return to the local
        // frame.
        const cVector c = cylinder->GetRandomPointInRegion() - cVector(5, 0, 0);
        EXPECT_NEAR(c.x * c.x + c.z * c.z / 9, 1.0f, 1e-4f) << c.x << " " << c.y << " " << c.z;
        // Height is free along the side, up to half of 4 either way.
        EXPECT_LE(std::fabs(c.y), 2.0f);
    }
}

TEST_F(RegionTest, ANullRegionHoldsNothingAndPointsAtItsEntity)
{
    // The large size would take in the entity's own position if the type were read as a box.
    ModuleDataRegion* region = MakeRegion("N", cVector(100, 100, 100), cVector(3, 4, 5));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRegionType(), NullRegion);
    // Forced, so the refusal comes from the type and not from the activation state.
    EXPECT_FALSE(region->IsPointInRegion(cVector(3, 4, 5), true));
    EXPECT_FALSE(region->IsEntityInRegion(region->GetEntity().GetId(), true));
    const cVector p = region->GetRandomPointInRegion();
    // The random point is one the region itself refuses, so callers cannot expect the two methods
    // to agree for a null region.
    EXPECT_EQ(p, cVector(3, 4, 5));
}

TEST_F(RegionTest, TheSearchWalksFromTheNewestId)
{
    ModuleDataRegion* region = MakeRegion("Box", cVector(0, 0, 0), cVector(50, 50, 50));
    // Drops whatever the region listed at creation, which may include itself, so the search starts
    // from a known list.
    region->m_ContainedVec.clear();
    EXPECT_EQ(region->FindFirstEntityInRegion(), kNoEntity);
    region->m_ContainedVec = {7, 9};
    // The walk goes from the back of the list to the front: 9, then 7, then none. Once exhausted
    // it keeps returning none and does not wrap around.
    EXPECT_EQ(region->FindFirstEntityInRegion(), 9u);
    EXPECT_EQ(region->FindNextEntityInRegion(), 7u);
    EXPECT_EQ(region->FindNextEntityInRegion(), kNoEntity);
    EXPECT_EQ(region->FindNextEntityInRegion(), kNoEntity);
}

TEST_F(RegionTest, AnInactiveRegionAnswersOnlyWhenForced)
{
    ModuleDataRegion* region = MakeRegion("Box", cVector(2, 2, 2));
    const u32 self = region->GetEntity().GetId();
    region->Deactivate();
    EXPECT_FALSE(region->IsPointInRegion(cVector(0, 0, 0), false));
    EXPECT_TRUE(region->IsPointInRegion(cVector(0, 0, 0), true));
    EXPECT_FALSE(region->IsEntityInRegion(self, false));
    EXPECT_TRUE(region->IsEntityInRegion(self, true));
    // Forcing skips only the activation check; the entity must still exist.
    EXPECT_FALSE(region->IsEntityInRegion(0x12345u, true)) << "no entity has that id";
}

TEST_F(RegionTest, TheListHoldsEntitiesInsideAtLoadAndAtBirthOfTheRightKinds)
{
    AddBlueprint("Thing", {});
    const u32 before = Create("Thing", "Before", cVector(0.5f, 0, 0));
    Create("Thing", "Outside", cVector(5, 0, 0));
    AddBlueprint("Zone", {Region("Box", cVector(2, 2, 2))});
    // Same box and place as the other zone, so an empty list can come only from the kind filter,
    // which also keeps the zone itself out.
    AddBlueprint("TimerZone", {Region("Box", cVector(2, 2, 2), KindOf::KINDOF_TIMER)});
    const u32 zone = Create("Zone", "Zone");
    const u32 timerZone = Create("TimerZone", "TimerZone");
    auto* region = ModuleOf<ModuleDataRegion>(zone, KindOf::KINDOF_DATABLOB_REGION);
    auto* timerRegion = ModuleOf<ModuleDataRegion>(timerZone, KindOf::KINDOF_DATABLOB_REGION);
    ASSERT_NE(region, nullptr);
    ASSERT_NE(timerRegion, nullptr);
    // The zone sees the earlier entity, itself (it is inside) and the later zone.
    EXPECT_EQ(region->GetContainedEntities(), (std::vector<u32>{before, zone, timerZone}));
    EXPECT_TRUE(timerRegion->GetContainedEntities().empty()) << "no timers here";

    const u32 born = Create("Thing", "Born", cVector(0, 0.9f, 0));
    Create("Thing", "BornOutside", cVector(0, 3, 0));
    // A newborn is appended, so the list stays in order of arrival and the search finds it first.
    EXPECT_EQ(region->GetContainedEntities(), (std::vector<u32>{before, zone, timerZone, born}));
    EXPECT_EQ(region->FindFirstEntityInRegion(), born);

    ASSERT_TRUE(m_Manager->DeleteEntity(before, true, false));
    // Deletion takes the id out and keeps the order of the rest.
    EXPECT_EQ(region->GetContainedEntities(), (std::vector<u32>{zone, timerZone, born}));
}

TEST_F(RegionTest, ScriptsReadTheTypeAndKindsThroughTheRegistry)
{
    auto* blueprint = Region("Cylinder", cVector(1, 1, 1), KindOf::KINDOF_TIMER);
    // KindOf2 is left at its default between two set fields, so a read that mixed up neighbouring
    // indices would show.
    blueprint->KindOf3 = KindOf::KINDOF_COUNTER;
    AddBlueprint("Scripted", {blueprint});
    const u32 id = Create("Scripted", "Scripted");
    Entity& entity = EntityOf(id);
    const s32 get = Hash("ModuleDataRegionGet");
    s32 value = -7;
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleDataRegionGet", "Type"), value, 0, false, false));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(value), "Cylinder");
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleDataRegionGet", "KindOf1"), value, 0, false, false));
    EXPECT_EQ(value, KindOf::KINDOF_TIMER);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleDataRegionGet", "KindOf2"), value, 0, false, false));
    EXPECT_EQ(value, KindOf::KINDOF_NONE);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleDataRegionGet", "KindOf3"), value, 0, false, false));
    EXPECT_EQ(value, KindOf::KINDOF_COUNTER);
    // Reset to a marker, so the check below proves that a refused read leaves the output
    // untouched.
    value = -7;
    EXPECT_FALSE(
        entity.GetKilnishModuleData(get, Index("ModuleDataRegionGet", "Size"), value, 0, false, false));
    EXPECT_EQ(value, -7);
    // The base's table still answers.
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleBaseGet"), 0, value, 0, false, false));
    EXPECT_EQ(value, 1);
}

TEST_F(RegionTest, TheTypeIsRegisteredWithItsTable)
{
    const InfoBlueprintModule* info =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleDataRegion"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetConstructor(), nullptr);
    const char* names[] = {"InitialActivated", "Seed",    "StringSeed", "Type", "KindOf1",
                           "KindOf2",          "KindOf3", "KindOf4",    "Size"};
    // Compared by position, so inserting or reordering a variable fails here too.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_STREQ(info->m_pMetaVars[i].m_VarName, names[i]);
    // The table ends with an entry whose name hash is zero; here that is index 9, after the nine
    // names.
    EXPECT_EQ(info->m_pMetaVars[std::size(names)].m_HashName, 0u);
    EXPECT_STREQ(info->m_pMetaVars[8].m_TypeName, "cVector");

    BlueprintModuleBase* made = info->GetConstructor()();
    ASSERT_NE(made, nullptr);
    auto* region = static_cast<BlueprintModuleDataRegion*>(made);
    EXPECT_EQ(region->KindOf1, KindOf::KINDOF_ANY);
    EXPECT_EQ(region->KindOf4, KindOf::KINDOF_NONE);
    EXPECT_TRUE(region->GetKindOfBitSet().test(KindOf::KINDOF_DATABLOB_REGION));
    region->Type = "Sphere";
    region->m_PloskHash = ELFHASH::BuildHash("BlueprintModuleDataRegion");
    BlueprintModuleBase* clone = region->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<BlueprintModuleDataRegion*>(clone)->Type, "Sphere");
    // Neither object was given to a blueprint list, so the test frees both; the clone is a
    // separate allocation.
    delete clone;
    delete made;
}

} // namespace

namespace
{

// The module types of these libraries register in their units, in the units' order.
TEST(ModuleTypeRegistration, TypesLinkInUnitOrder)
{
    Entities::InstallModuleTypes();
    Registration::RegisterAll();
    const char* kOrder[] = {"BlueprintModuleSpawnGeneric",
                            "BlueprintModuleDataRegion",
                            "BlueprintModuleSpawnLayer",
                            "BlueprintModuleTimeAlarm",
                            "BlueprintModuleVariable",
                            "BlueprintModuleCounter",
                            "BlueprintModuleScore",
                            "BlueprintModuleTimer",
                            "BlueprintModuleSpawned",
                            "BlueprintModuleTimeStopwatch",
                            "BlueprintModuleSpawner",
                            "BlueprintModuleUnlockExplicit",
                            "SpawnInfo",
                            "PhaseInfo",
                            "BlueprintModuleSpawnerBase",
                            "BlueprintModulePooledGeneric",
                            "BlueprintModuleSpawnerMulti",
                            "BlueprintModuleBase",
                            "BlueprintModuleSpawnerSingle"};
    std::vector<u32> expected;
    for (const char* name : kOrder)
        expected.push_back(ELFHASH::BuildHash(name));
    // The list runs from the newest record back to the first; other libraries' types are skipped.
    std::vector<u32> linked;
    for (const Entities::InfoBlueprintModule* r = Entities::g_InfoBlueprintModule; r != nullptr;
         r = r->m_pNext)
    {
        // Inserting at the front reverses the newest-first walk: records met as C, B, A end up as
        // A, B, C. Comparing whole vectors then catches a missing or repeated type as well as a
        // wrong order.
        if (std::find(expected.begin(), expected.end(), r->m_HashName) != expected.end())
            linked.insert(linked.begin(), r->m_HashName);
    }
    EXPECT_EQ(linked, expected);
    const Entities::InfoBlueprintModule* base =
        Entities::ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleSpawnerBase"));
    ASSERT_NE(base, nullptr);
    // The type has a record but cannot be built, so code that constructs by name must check for
    // null first.
    EXPECT_EQ(base->GetConstructor(), nullptr) << "an abstract base";
    const Entities::InfoBlueprintModule* record =
        Entities::ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("SpawnInfo"));
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->GetStructConstructor(), nullptr);
    EXPECT_EQ(record->GetTypeSize(ELFHASH::BuildHash("SpawnInfo")),
              static_cast<s32>(sizeof(Entities::SpawnInfo)));
}

} // namespace

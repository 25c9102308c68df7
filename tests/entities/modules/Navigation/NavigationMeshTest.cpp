#include <gtest/gtest.h>

#include <memory>

#include "entities/modules/Navigation/ModuleNavigationMesh.h"
#include "streaming/PloskAssetList.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/hybrids/NavTestSupport.h"

namespace
{

using namespace NavTest;
using Entities::BlueprintModuleNavigationMesh;
namespace W = NavDataWriter;

class NavigationMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnregisterAll();
        SetNavVisibility(&kTwoCells);
        gPloskAssetList.Init();
    }
    void TearDown() override
    {
        UnregisterAll();
        SetNavVisibility(nullptr);
    }
    static cPloskFileIdentifier File(const char* name)
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, "NAV_DATA");
        return id;
    }
    ConsoleImage m_Kitchen{W::Write(W::Square(0, 0, 1, 0))};
};

// The file's name designates the zone ("ZONE_" + base name) and cell; names
// that match none, or no level, give zone -1 and cell 0x7FFF. The mesh is
// registered while the file is resident.
TEST_F(NavigationMeshTest, TheFileNameNamesTheZoneAndCell)
{
    struct Case
    {
        const char* name;
        bool level;
        u32 zone, cell;
    };
    const Case cases[] = {
        {"Nav\\NAVMESH_00_Kitchen.nav", true, 0, 1},
        {"Nav\\Deep\\NAVMESH_00_Hall.nav", true, 1, 2},
        {"Nav\\NAVMESH_00_Attic.nav", true, 0xFFFFFFFFu, 0x7FFFu},
        {"Nav\\NAVMESH_00_Kitchen.nav", false, 0xFFFFFFFFu, 0x7FFFu},
        {"Nav\\short.nav", true, 0xFFFFFFFFu, 0x7FFFu},
    };
    for (const Case& c : cases)
    {
        SetNavVisibility(c.level ? &kTwoCells : nullptr);
        Entities::NavigationMesh mesh;
        const cPloskFileIdentifier id = File(c.name);
        (void)mesh.OnLoad(m_Kitchen.data(), m_Kitchen.size(), &id);
        EXPECT_EQ(mesh.m_Mesh.m_ZoneId, c.zone) << c.name;
        EXPECT_EQ(mesh.m_Mesh.m_CellId, c.cell) << c.name;
        EXPECT_EQ(mesh.m_Mesh.m_SlotId, gNavManager.FindSlotIndex(m_Kitchen.data())) << c.name;
        EXPECT_TRUE(gNavManager.IsLoaded(c.zone, c.cell)) << c.name;
        (void)mesh.OnUnLoad(m_Kitchen.data(), 0, &id);
        EXPECT_EQ(mesh.m_Mesh.m_ZoneId, 0xFFFFFFFFu);
        EXPECT_EQ(mesh.m_Mesh.m_CellId, 0xFFFFFFFFu);
        EXPECT_EQ(gNavManager.FindSlotIndex(m_Kitchen.data()), -1) << c.name;
    }
}

// Through the asset manager: the blueprint asks for its file by MeshID, the
// mesh registers when the file loads and goes when it unloads, twice in turn;
// de-initialised, the blueprint is told of no later load. An empty MeshID asks
// for nothing.
TEST_F(NavigationMeshTest, TheBlueprintFollowsItsFileThroughTheAssetManager)
{
    const cPloskFileIdentifier id = File("Nav\\NAVMESH_00_Kitchen.nav");
    auto blueprint = std::make_unique<BlueprintModuleNavigationMesh>();
    blueprint->m_MeshID.m_Data[0] = id.mNameHash;
    blueprint->Init();
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(gPloskAssetManager.AssetLoad(m_Kitchen.data(), m_Kitchen.size(), &id));
        EXPECT_EQ(blueprint->m_NavigationMesh.m_Mesh.m_CellId, 1u) << round;
        EXPECT_TRUE(gNavManager.IsLoaded(0, 1)) << round;
        gPloskAssetManager.AssetUnLoad(m_Kitchen.data(), 0, &id);
        EXPECT_FALSE(gNavManager.IsLoaded(0, 1)) << round;
        EXPECT_EQ(blueprint->m_NavigationMesh.m_Mesh.m_ZoneId, 0xFFFFFFFFu);
    }
    blueprint->DeInit();
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(m_Kitchen.data(), m_Kitchen.size(), &id));
    EXPECT_FALSE(gNavManager.IsLoaded(0, 1)) << "no client after de-initialisation";
    gPloskAssetManager.AssetUnLoad(m_Kitchen.data(), 0, &id);

    BlueprintModuleNavigationMesh empty;
    empty.Init();
    EXPECT_EQ(empty.m_NavigationMesh.mpAsset, nullptr);
}

} // namespace

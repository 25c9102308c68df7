/*
 * Checks how layers are given out and in what order the scene draws them. Tests register groups,
 * layers and materials, call `UpdateLayerMapping` to rebuild the draw order, and compare the
 * result with the scene's own remap table. The layer manager and material manager hold static
 * state shared by all the tests, so the fixture starts both afresh and hands its materials back at
 * the end. Expected indices rest on that fresh start: 25 default groups, numbered 0 to 24, and no
 * layer in use.
 */
#include "renderframework/LayerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"

namespace
{
using LM = LayerManager;

class LayerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineMaterialManager::Init(nullptr);
        LM::Init();
    }
    void TearDown() override
    {
        for (short& m : materials)
        {
            // Materials go back before the collection below, while the layer tables they were
            // registered in are still set up.
            LM::UnRegister_Material(m);
        }
        EngineMaterialManager::GarbageCollect();
    }
    // Registers through the layer manager and remembers the handle for `TearDown`. A refused
    // registration gives the invalid handle, which is returned but not stored, so tests can also
    // use this to check failures.
    short Material(const char* group, short offset, LM::LayerType type)
    {
        const short m = LM::_Register_Material(1, group, offset, 0, 0, type, nullptr);
        if (m != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        {
            materials.push_back(m);
        }
        return m;
    }
    // The handle must be valid: the material is dereferenced without a check.
    static u16 EngineLayer(short material) { return EngineMaterialManager::GetMaterial(material)->layer; }
    // The draw order as the scene got it, as engine layers; the same as the
    // layer manager keeps.
    static std::vector<int> DrawOrder()
    {
        std::vector<int> order;
        EXPECT_EQ(Scene::LayerRemapSize, static_cast<u32>(LM::GetLayerRemapCount()));
        for (u32 i = 0; i < Scene::LayerRemapSize; ++i)
        {
            // The manager's table holds signed chars, so layers above 127 are negative there; the
            // cast brings them back, for example -126 to 130.
            EXPECT_EQ(Scene::LayerRemap[i], static_cast<u8>(LM::GetLayerRemap()[i])) << i;
            order.push_back(Scene::LayerRemap[i]);
        }
        return order;
    }
    // Handles still registered, in order of creation. A test that unregisters one itself must
    // erase it here, or `TearDown` would unregister it a second time.
    std::vector<short> materials;
};

TEST_F(LayerManagerTest, DefaultGroupsInDrawOrder)
{
    EXPECT_EQ(LM::GetGroups(), 25);
    EXPECT_EQ(LM::GetGroupIndex("WORLD"), 2);
    EXPECT_EQ(LM::GetGroupIndex("world"), -1);
    EXPECT_EQ(LM::GetGroupIndex(nullptr), -1);
    EXPECT_FALSE(LM::LayerGroupExists("NOPE"));
    EXPECT_STREQ(LM::GROUP_DEFAULT_FE, "FE");
    EXPECT_STREQ(LM::GROUP_DEFAULT_MSAA_DOWNSAMPLE, "MSAA_DOWNSAMPLE");
    EXPECT_EQ(LM::GetGroupIndex(LM::GROUP_DEFAULT_FE), 21);
    EXPECT_EQ(LM::GetGroupIndex(LM::GROUP_DEFAULT_MSAA_DOWNSAMPLE), 10);
    EXPECT_STREQ(LM::GetLayerGroupName(24), "FEDEBUG");
    EXPECT_EQ(LM::GetLayerGroupName(25), nullptr);
    // This name comes from the mapping, so it is unknown until `UpdateLayerMapping` has run, while
    // `GetLayerGroupName` above answers at once.
    EXPECT_STREQ(LM::GetGroupName(24), "( ? )");
    LM::UpdateLayerMapping();
    EXPECT_STREQ(LM::GetGroupName(24), "FEDEBUG");
    EXPECT_STREQ(LM::GetGroupName(-1), "( ? )");
}

TEST_F(LayerManagerTest, ForcedTypesAndRepeatedOffsets)
{
    LM::LayerGroup* fe = LM::RegisterGroup("FE", LM::LT_OPAQUE);
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->type_forced, LM::LT_TRANSPARENT); // an existing group keeps its type
    const u16 a = fe->RegisterLayer(3, LM::LT_OPAQUE);
    EXPECT_EQ(LM::GetLayerMap(a)->type, LM::LT_TRANSPARENT);
    EXPECT_EQ(fe->first_layer[LM::LT_TRANSPARENT], LM::GetLayerMap(a));
    EXPECT_EQ(fe->first_layer[LM::LT_OPAQUE], nullptr);
    // The forced type replaces the requested one before the lookup, so offset 3 finds the same
    // transparent layer and the count stays 1.
    EXPECT_EQ(fe->RegisterLayer(3, LM::LT_PRIORITY), a);
    EXPECT_EQ(fe->layers, 1);
    // A group that forces nothing has no list for LT_NONE.
    LM::LayerGroup* world = LM::RegisterGroup("WORLD", LM::LT_NONE);
    EXPECT_EQ(world->RegisterLayer(0, LM::LT_NONE), LM::kNoLayer);
    EXPECT_EQ(world->layers, 0);
    // Offsets are kept in ascending order.
    world->RegisterLayer(5, LM::LT_OPAQUE);
    world->RegisterLayer(-2, LM::LT_OPAQUE);
    world->RegisterLayer(1, LM::LT_OPAQUE);
    std::vector<int> offsets;
    for (const LM::LayerMap* l = world->first_layer[LM::LT_OPAQUE]; l != nullptr; l = l->next_layer)
    {
        offsets.push_back(l->layer_offset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{-2, 1, 5}));
}

TEST_F(LayerManagerTest, DrawOrderMergesPriorityLayersByOffset)
{
    const short a5 = Material("A", 5, LM::LT_PRIORITY);
    const short a0 = Material("A", 0, LM::LT_PRIORITY);
    const short b5 = Material("B", 5, LM::LT_PRIORITY);
    const short b2 = Material("B", 2, LM::LT_PRIORITY);
    const short worldT = Material("WORLD", 0, LM::LT_TRANSPARENT);
    const short feT = Material("FE", 1, LM::LT_TRANSPARENT);
    const short worldO = Material("WORLD", 4, LM::LT_OPAQUE);
    const short shadowO = Material("SHADOWMAP", 9, LM::LT_TRANSPARENT); // forced opaque
    EXPECT_EQ(LM::GetGroupIndex("A"), 25);
    EXPECT_EQ(LM::GetGroupIndex("B"), 26);
    LM::UpdateLayerMapping();
    // Opaque layers come first, then priority, then transparent. Opaque and transparent layers
    // follow group order before offset, so SHADOWMAP at 9 precedes WORLD at 4. Priority layers are
    // merged across groups by offset: 0, 2, 5, 5, with the tie going to the lower group index, A
    // (25) before B (26).
    const std::vector<int> expected = {EngineLayer(shadowO), EngineLayer(worldO), EngineLayer(a0),
                                       EngineLayer(b2),      EngineLayer(a5),     EngineLayer(b5),
                                       EngineLayer(worldT),  EngineLayer(feT)};
    EXPECT_EQ(DrawOrder(), expected);
    EXPECT_EQ(LM::GetGroup(EngineLayer(b2)), 26);
    EXPECT_EQ(LM::GetGroup(EngineLayer(feT)), 21);
    EXPECT_EQ(LM::GetGroup(100), -1);
    // The order counts from zero: a5 is the fifth entry above.
    EXPECT_EQ(LM::GetLayerMap(EngineLayer(a5))->engine_order, 4);
}

TEST_F(LayerManagerTest, FreedLayersAreReusedMostRecentFirst)
{
    const short only = Material("FX", 0, LM::LT_TRANSPARENT);
    const short shared1 = Material("FX", 1, LM::LT_TRANSPARENT);
    const short shared2 = Material("FX", 1, LM::LT_TRANSPARENT);
    const u16 freed = EngineLayer(only);
    const u16 kept = EngineLayer(shared1);
    // Same group, type and offset means one layer for both materials, so three materials use two
    // layers.
    EXPECT_EQ(EngineLayer(shared2), kept);
    EXPECT_EQ(LM::GetActiveLayers(), 2);
    short m = only;
    EXPECT_TRUE(LM::UnRegister_Material(m));
    materials.erase(materials.begin());
    short s1 = shared1;
    EXPECT_TRUE(LM::UnRegister_Material(s1));
    // With the first handle gone, `shared1` is now at the front; `shared2` stays for `TearDown`.
    materials.erase(materials.begin());
    // The shared layer still carries a material; the freed one comes back next.
    EXPECT_EQ(LM::GetLayerMap(kept)->group, LM::RegisterGroup("FX", LM::LT_NONE));
    EXPECT_EQ(LM::GetActiveLayers(), 1);
    const short next = Material("DEBUG", 7, LM::LT_TRANSPARENT);
    EXPECT_EQ(EngineLayer(next), freed);
    short invalid = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    EXPECT_FALSE(LM::UnRegister_Material(invalid));
}

TEST_F(LayerManagerTest, ExhaustedTablesRegisterNothing)
{
    LM::LayerGroup* misc = LM::RegisterGroup("MISC", LM::LT_NONE);
    // On fresh tables layers are handed out in rising order, so offset i gets layer i, up to 142,
    // and the table is then full.
    for (int i = 0; i < 143; ++i)
    {
        EXPECT_EQ(misc->RegisterLayer(static_cast<short>(i), LM::LT_TRANSPARENT), i);
    }
    EXPECT_EQ(misc->RegisterLayer(500, LM::LT_TRANSPARENT), LM::kNoLayer);
    EXPECT_EQ(LM::AssignLayer(), LM::kNoLayer);
    EXPECT_EQ(misc->layers, 143);
    EXPECT_EQ(Material("MISC", 600, LM::LT_TRANSPARENT), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    // An existing offset still answers its layer.
    const short onExisting = Material("MISC", 130, LM::LT_TRANSPARENT);
    ASSERT_NE(onExisting, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(EngineLayer(onExisting), 130);
    LM::UpdateLayerMapping();
    ASSERT_EQ(LM::GetLayerRemapCount(), 143);
    // Layer 130 reaches the scene's signed table as the byte 130.
    EXPECT_EQ(LM::GetLayerRemap()[130], static_cast<signed char>(-126));
    EXPECT_EQ(DrawOrder()[130], 130);

    // Starting over drops the 143 layers and leaves the 25 default groups, so the loop below adds
    // seven, G25 to G31, to reach the limit of 32.
    LM::Init();
    for (int i = 25; i < LM::kMaxGroups; ++i)
    {
        ASSERT_NE(LM::RegisterGroup(("G" + std::to_string(i)).c_str(), LM::LT_NONE), nullptr);
    }
    EXPECT_EQ(LM::RegisterGroup("G33", LM::LT_NONE), nullptr);
    EXPECT_EQ(Material("G33", 0, LM::LT_OPAQUE), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(Material(nullptr, 0, LM::LT_OPAQUE), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(LM::GetGroups(), 32);
    // The refused materials must not have taken a layer on their way to failing.
    EXPECT_EQ(LM::GetActiveLayers(), 0);
}

TEST_F(LayerManagerTest, LongGroupNamesFindTheGroupTheyWereStoredAs)
{
    const std::string name(40, 'x');
    LM::LayerGroup* g = LM::RegisterGroup(name.c_str(), LM::LT_NONE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::string(g->name), std::string(31, 'x'));
    // Lookup has to compare names as cut to 31 characters; comparing all 40 would miss the stored
    // group and add another. Names that differ only after the 31st character therefore share a
    // group, as the next line shows.
    EXPECT_EQ(LM::RegisterGroup(name.c_str(), LM::LT_NONE), g);
    EXPECT_EQ(LM::RegisterGroup((name + "y").c_str(), LM::LT_NONE), g);
    EXPECT_EQ(LM::GetGroupIndex(name.c_str()), g->index);
    EXPECT_EQ(LM::GetGroups(), 26);
}

} // namespace

// The framework natives reaching the state modules through their views.
#include <gtest/gtest.h>

#include <vector>

#include "entities/modules/Counter/ModuleCounter.h"
#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/Spawner/ModuleSpawner.h"
#include "entities/modules/Timer/ModuleTimer.h"
#include "script/IntrinsicInfo.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// Place puts a module under test into the world and returns its entity's id. Call then passes that
// id to a native by name, and the tests check the return value, the slots written back or the
// module itself.
class ModuleNatives : public World
{
protected:
    // Calls a native with element 0 of each argument; m_Args keeps what it wrote.
    s32 Call(const char* native, std::vector<s32> values)
    {
        Script::RegisterScriptIntrinsics();
        // Fresh slots on every call, so nothing carries over from the previous native. The vector
        // keeps its size from here on because list points into it.
        m_Args.assign(4, Script::RegisterSlot());
        Script::RegisterSlot* list[4];
        for (size_t k = 0; k < 4; ++k)
        {
            m_Args[k].Allocate(4);
            // Missing arguments are filled with -1: {3} reaches the native as 3, -1, -1, -1.
            m_Args[k].Set(0, k < values.size() ? values[k] : -1);
            list[k] = &m_Args[k];
        }
        // Handle 0 means the name is not registered.
        const s32 handle = Script::GetIntrinsicIdByName(native);
        EXPECT_NE(handle, 0) << native;
        return Script::CallIntrinsic(handle, list);
    }
    // The blueprint and its one entity share the name, and the entity stands at the origin. Set
    // the module's fields before calling this, as the entity is created here.
    template <typename B> u32 Place(const char* name, B* blueprint)
    {
        AddBlueprint(name, {blueprint});
        return Create(name, name);
    }

    std::vector<Script::RegisterSlot> m_Args;
};

TEST_F(ModuleNatives, TimersCountersAndScores)
{
    auto* timer = static_cast<BlueprintModuleTimer*>(BlueprintModuleTimer::Construct());
    // No step runs in this test, so the 100 ms cannot elapse and only TimerStop can end the run.
    timer->DurationMS = 100;
    const u32 timerId = Place("Clock", timer);
    EXPECT_EQ(Call("TimerStart", {static_cast<s32>(timerId)}), 1);
    EXPECT_TRUE(ModuleOf<ModuleTimer>(timerId, KindOf::KINDOF_TIMER)->IsRunning());
    Call("TimerStop", {static_cast<s32>(timerId)});
    EXPECT_FALSE(ModuleOf<ModuleTimer>(timerId, KindOf::KINDOF_TIMER)->IsRunning());

    const u32 counterId =
        Place("Count", static_cast<BlueprintModuleCounter*>(BlueprintModuleCounter::Construct()));
    Call("CounterIncrement", {static_cast<s32>(counterId)});
    Call("CounterIncrement", {static_cast<s32>(counterId)});
    EXPECT_EQ(ModuleOf<ModuleCounter>(counterId, KindOf::KINDOF_COUNTER)->GetValue(), 2);

    const u32 scoreId =
        Place("Scorer", static_cast<BlueprintModuleScore*>(BlueprintModuleScore::Construct()));
    Call("AddToScore", {static_cast<s32>(scoreId), 12});
    EXPECT_EQ(Call("GetScore", {static_cast<s32>(scoreId)}), 12);
}

TEST_F(ModuleNatives, RegionsAndSpawnLayers)
{
    auto* region = static_cast<BlueprintModuleDataRegion*>(BlueprintModuleDataRegion::Construct());
    region->Size = cVector(2, 2, 2);
    const u32 zone = Place("Zone", region);
    // The zone is the only entity in the world, so the first search returns it and the next finds
    // nothing. Read slot 1 before calling again, since Call replaces the slots.
    EXPECT_EQ(Call("FindFirstEntityInRegion", {static_cast<s32>(zone)}), 1);
    EXPECT_EQ(m_Args[1].Get(0), static_cast<s32>(zone)) << "the zone lies in itself";
    EXPECT_EQ(Call("FindNextEntityInRegion", {static_cast<s32>(zone)}), 0);
    EXPECT_EQ(m_Args[1].Get(0), -1);

    const u32 marked = AddBlueprint("Marked", {BlueprintModuleSpawned::Construct()});
    auto* layer = static_cast<BlueprintModuleSpawnLayer*>(BlueprintModuleSpawnLayer::Construct());
    // AddBlueprint's id is the name hash, which GetBlueprintId is compared with below.
    layer->BlueprintIdentifier = marked;
    layer->SpawnList = 3;
    Place("Point", layer);
    Call("LayerSpawn", {3});
    // LayerSpawn's result is not used here, so the spawned entity is looked up by blueprint in the
    // kind-of caches.
    u32 made = kNoEntity;
    for (const auto& cache : m_Manager->GetKindOfCacheList())
        for (const auto& entry : cache.entityList)
            if (entry.pEntity->GetBlueprintId() == marked)
                made = entry.id;
    ASSERT_NE(made, kNoEntity);
    EXPECT_EQ(Call("GetSpawnedLayer", {static_cast<s32>(made)}), 3);
}

} // namespace

/*
 * Exercises the natives that find, spawn, message and delete entities, and those that query
 * regions, point lists and the view. One long table covers return values, written slots and
 * records, with callbacks for rows whose result is a new entity. The remaining tests need several
 * steps: deletion is carried out by the manager as time advances, and the search by kind keeps its
 * position between calls. The table depends on order as well, since a FindNext row continues from
 * the FindFirst row before it.
 */
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class LifeNatives : public ActionWorld
{
};

TEST_F(LifeNatives, Table)
{
    // Two modules, so a message to Mover leaves two identical records. The spawned kind is what
    // lets GetSpawnedLayer answer 1 for it; Region has no such module and gives -1.
    const s32 e = static_cast<s32>(
        Make("Mover", {{{KindOf::KINDOF_ANIMATE}}, {{KindOf::KINDOF_SPAWNED}}}, cVector(1, 2, 3, 1)));
    const s32 region =
        static_cast<s32>(Make("Region", {{{KindOf::KINDOF_DATABLOB_REGION}}, {{KindOf::KINDOF_POINTLIST}}}));
    // Natives that spawn take the hash of the blueprint's name, not an entity id.
    // GetBlueprintFromEntity accepts such a hash too and hands it back unchanged.
    const s32 crate = static_cast<s32>(ELFHASH::BuildHash("Crate"));
    // Makes the blueprint known, so the spawn rows can create further entities from it. Its rail
    // module is there to log the two messages of SpawnFromSpline.
    Make("Crate", {{{KindOf::KINDOF_LOCOMOTOR_RAIL}}});
    const s32 missing = 0x1234567;
    AnswersOf(static_cast<u32>(e)).bones = {{"Hand", 4}};
    // Added to Mover's position (1,2,3), this puts the entity spawned at the bone at (1,3,3).
    AnswersOf(static_cast<u32>(e)).bone.SetTrans(0.0f, 1.0f, 0.0f);
    AnswersOf(static_cast<u32>(region)).regionEntities = {static_cast<u32>(e)};
    // Index 1 is the point list module. It holds one point, so index 0 is the only valid one and
    // both 1 and -1 are refused.
    AnswersOf(static_cast<u32>(region), 1).points = {cVector(4, 5, 6, 0)};
    // The direction for SpawnInScreenSpace: 10 units along z from Mover at (1,2,3) ends at
    // (1,2,13).
    m_World.m_AimVector = cVector(0, 0, 1, 0);
    m_World.m_ViewCentre = cVector(1, 2, 3, 0);
    // With a view radius of 0, only the radius passed by the row counts. The origin is sqrt(14),
    // about 3.74, from the view centre, so Region, made without a position, is out of view at 0
    // and in view at 4.
    m_World.m_ViewRadius = 0.0f;

    // The spawned entity stands at the position given.
    const auto spawnedAt = [this](f32 x, f32 y, f32 z, std::size_t slot = 1)
    {
        // The values are captured by copy because the returned check runs later, inside Run, when
        // the parameters of spawnedAt no longer exist.
        return [this, x, y, z, slot](const std::vector<std::string>&)
        {
            const Entity* spawned = m_Manager->FindEntity(static_cast<u32>(Out(slot)));
            // A failed ASSERT leaves only this lambda, which keeps the lines below from using a
            // null pointer.
            ASSERT_NE(spawned, nullptr);
            EXPECT_EQ(spawned->GetBlueprintId(), ELFHASH::BuildHash("Crate"));
            EXPECT_EQ(V(spawned->GetPosition()), V(cVector(x, y, z, 1)));
        };
    };

    // What a failure leaves in the slot differs by family: the searches write -1, while the spawn
    // natives leave the 77 that was passed in. SpawnInScreenSpace takes the aiming entity first,
    // so its new id arrives in slot 2 instead of 1.
    Run({
        {"AddToWorld", {e}, 1},
        {"AddToWorld", {missing}, 1},
        {"RemoveFromWorld", {e}, 1},
        {"RemoveFromWorld", {missing}, 1},
        {"FindEntityByName", {Lit("Mover"), 9}, 1, {{1, e}}},
        {"FindEntityByName", {Lit("Nobody"), 9}, 0, {{1, -1}}},
        {"FindFirstEntity", {KindOf::KINDOF_DATABLOB_REGION, 9}, 1, {{1, region}}},
        {"FindNextEntity", {KindOf::KINDOF_DATABLOB_REGION, 9}, 0, {{1, -1}}},
        {"FindNextEntity", {KindOf::KINDOF_DATABLOB_REGION, 9}, 0, {{1, -1}}},
        {"FindFirstEntity", {KindOf::KINDOF_TIMER, 9}, 0, {{1, -1}}},
        {"GetBlueprintFromEntity", {e, 5}, 1, {{1, static_cast<s32>(ELFHASH::BuildHash("Mover"))}}},
        {"GetBlueprintFromEntity", {missing, crate}, 1, {{1, crate}}},
        {"GetBlueprintFromEntity", {missing, 5}, 0, {{1, 5}}},
        {"GetPlayerID", {e}, PLAYER_NONE},
        {"GetPlayerID", {missing}, 0},
        {"SendMessage", {e, 150}, 1, {}, {"Mover msg150 -", "Mover msg150 -"}},
        {"SendMessage", {missing, 150}, 1},
        {"DebugEntity", {e}, 0},
        {"SpawnXYZ", {crate, 77, F(1), F(2), F(3)}, 1, {}, {}, spawnedAt(1, 2, 3)},
        {"SpawnXYZ",
         {static_cast<s32>(ELFHASH::BuildHash("NoSuchBlueprint")), 77, F(1), F(2), F(3)},
         0,
         {{1, 77}}},
        {"SpawnFromEntity", {crate, 77, e}, 1, {}, {}, spawnedAt(1, 2, 3)},
        {"SpawnFromEntity", {crate, 77, missing}, 0, {{1, 77}}},
        {"SpawnFromBone", {crate, 77, e, Lit("Hand")}, 1, {}, {}, spawnedAt(1, 3, 3)},
        {"SpawnFromBone", {crate, 77, region, Lit("Hand")}, 0, {{1, 77}}},
        {"SpawnInScreenSpace", {e, crate, 77, F(0.5f), F(0.5f), F(10)}, 1, {}, {}, spawnedAt(1, 2, 13, 2)},
        {"SpawnInScreenSpace", {missing, crate, 77, F(0.5f), F(0.5f), F(10)}, 0, {{2, 77}}},
        // quirk: placed by its rail messages; the stand-in rail locomotor does
        // not move it, so it stays at y = -1000.
        {"SpawnFromSpline",
         {crate, 77, 0x55, F(0.25f)},
         1,
         {},
         {},
         [&](const std::vector<std::string>& records)
         {
             spawnedAt(0, -1000, 0)(records);
             // Its module's activation at creation, then the two rail messages.
             ASSERT_EQ(records.size(), 3u) << ::testing::PrintToString(records);
             // Matched as a part of the record, so the name in front of the message number does
             // not matter. The spline id 0x55 is printed in hex.
             EXPECT_NE(records[1].find(" msg154 ChangeSpline 55 1 0"), std::string::npos) << records[1];
             EXPECT_NE(records[2].find(" msg156 f 0.25"), std::string::npos) << records[2];
         }},
        {"SpawnFromSpline", {crate + 1, 77, 0x55, F(0.25f)}, 0, {{1, 77}}},
        {"Spawn", {e}, 1, {}, {"Mover msg179 -", "Mover msg179 -"}},
        {"LayerSpawn", {1}, 1},
        {"LayerSpawn", {INT_MIN}, 1},
        {"GetSpawnedLayer", {e}, 1},
        {"GetSpawnedLayer", {region}, -1},
        {"GetSpawnedLayer", {missing}, -1},
        {"GetRandomPointInRegion", {region, 9, 9, 9}, 1, {{1, F(1)}, {2, F(2)}, {3, F(3)}}},
        {"GetRandomPointInRegion", {e, 9, 9, 9}, 0, {{1, 9}, {2, 9}, {3, 9}}},
        {"FindFirstEntityInRegion", {region, 9}, 1, {{1, e}}},
        {"FindNextEntityInRegion", {region, 9}, 0, {{1, -1}}},
        {"FindFirstEntityInRegion", {missing, 9}, 0, {{1, -1}}},
        {"FindNextEntityInRegion", {e, 9}, 0, {{1, -1}}},
        {"GetPointListCount", {region}, 1},
        {"GetPointListCount", {e}, 0},
        {"GetPointListPoint", {region, 0, 9, 9, 9}, 1, {{2, F(4)}, {3, F(5)}, {4, F(6)}}},
        {"GetPointListPoint", {region, 1, 9, 9, 9}, 0, {{2, 9}}},
        {"GetPointListPoint", {region, -1, 9, 9, 9}, 0, {{2, 9}}},
        // Radius 0 tests the position as a point.
        {"IsEntityInView", {e, F(0)}, 1},
        {"IsEntityInView", {region, F(0)}, 0},
        {"IsEntityInView", {region, F(4)}, 1},
        {"IsEntityInView", {missing, F(100)}, 0},
        {"PreLoadZoneEntityIsIn", {e}, 0},
        {"IsZoneEntityIsInLoaded", {e}, 0}, // no level: no zone holds it
        {"IsZoneEntityIsInLoaded", {missing}, 0},
    });
}

TEST_F(LifeNatives, WorldMembership)
{
    const u32 e = Make("Mover", {});
    Entity& entity = EntityOf(e);
    Call("AddToWorld", {static_cast<s32>(e)});
    EXPECT_TRUE(entity.IsInWorld());
    Call("RemoveFromWorld", {static_cast<s32>(e)});
    EXPECT_FALSE(entity.IsInWorld());
    EXPECT_NE(m_Manager->FindEntity(e), nullptr) << "removed, not destroyed";
    const u32 other = Make("Other", {});
    // Both deletions are requested before the same step, so the checks after it tell the immediate
    // one from the delayed one.
    Call("DelayedDestroy", {static_cast<s32>(e), 100});
    Call("Destroy", {static_cast<s32>(other)});
    Step();
    EXPECT_EQ(m_Manager->FindEntity(other), nullptr);
    EXPECT_NE(m_Manager->FindEntity(e), nullptr) << "not due for 100 ms";
    // This brings the clock to the due time; the further step gives the manager an update in which
    // to carry out the deletion.
    Step(100);
    Step();
    EXPECT_EQ(m_Manager->FindEntity(e), nullptr);
}

// SendMessage carries no payload: a handler that expects one for the id reads
// none and ignores the message.
TEST_F(LifeNatives, SendMessageCarriesNoPayload)
{
    const u32 e = Make("Mover", {{{KindOf::KINDOF_LOCOMOTOR}}});
    // Starts as true so that false at the end proves two things: the handler ran, and it found no
    // payload.
    bool read = true;
    AnswersOf(e).onMessage = [&read](const Message& m)
    { read = Entities::GetPayload<Entities::MoveXYZData>(m) != nullptr; };
    EXPECT_EQ(
        Call("SendMessage", {static_cast<s32>(e), Entities::KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE}),
        1);
    EXPECT_FALSE(read);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mover msg141 -"}));
}

// A script enumerates a kind across steps while entities are deleted between
// its calls: every survivor is found once and nothing breaks.
TEST_F(LifeNatives, EnumerationSurvivesDeletionsBetweenSteps)
{
    std::vector<u32> ids;
    for (const char* name : {"A", "B", "C", "D", "E"})
        ids.push_back(Make(name, {{{KindOf::KINDOF_TIMER}}}));
    std::vector<s32> seen;
    ASSERT_EQ(Call("FindFirstEntity", {KindOf::KINDOF_TIMER, 0}), 1);
    seen.push_back(Out(1));
    // Flags one entity the search has not reached yet. The one already found is skipped, because
    // its deletion would not show whether the search copes with losing an entity that lies ahead.
    for (u32 id : ids)
    {
        if (static_cast<s32>(id) != seen.front())
        {
            m_Manager->FlagEntityForDelete(id, 0);
            break;
        }
    }
    // Flagging does not remove anything by itself; the step does, so the next search call meets a
    // changed set of entities.
    Step();
    while (Call("FindNextEntity", {KindOf::KINDOF_TIMER, 0}) == 1)
    {
        seen.push_back(Out(1));
        ASSERT_NE(m_Manager->FindEntity(static_cast<u32>(Out(1))), nullptr);
        // The entity just found is deleted too, so the search has to go on from a position whose
        // entity is gone.
        m_Manager->FlagEntityForDelete(static_cast<u32>(Out(1)), 0);
        Step();
        // Stops the test if the search keeps starting over, which would otherwise loop without
        // end.
        ASSERT_LT(seen.size(), 10u);
    }
    EXPECT_EQ(Out(1), -1);
    EXPECT_GE(seen.size(), 2u);
    // Five entities were made and one was deleted before it could be found, which leaves four at
    // most.
    EXPECT_LE(seen.size(), 4u);
}

// quirk: one iterator serves every script; a second enumeration restarts the
// first one's position.
TEST_F(LifeNatives, TwoEnumerationsShareOneIterator)
{
    const s32 a = static_cast<s32>(Make("A", {{{KindOf::KINDOF_TIMER}}}));
    const s32 b = static_cast<s32>(Make("B", {{{KindOf::KINDOF_TIMER}}}));
    // The search runs in ascending id order, not in order of creation, so the expected sequence is
    // sorted out first.
    const s32 first = a < b ? a : b;
    const s32 second = a < b ? b : a;
    ASSERT_EQ(Call("FindFirstEntity", {KindOf::KINDOF_TIMER, 0}), 1);
    EXPECT_EQ(Out(1), first);
    ASSERT_EQ(Call("FindNextEntity", {KindOf::KINDOF_TIMER, 0}), 1);
    EXPECT_EQ(Out(1), second);
    ASSERT_EQ(Call("FindFirstEntity", {KindOf::KINDOF_TIMER, 0}), 1); // another script starts
    ASSERT_EQ(Call("FindNextEntity", {KindOf::KINDOF_TIMER, 0}), 1);
    EXPECT_EQ(Out(1), second) << "the first script sees the second entity again";
}

} // namespace
} // namespace ActionTest

/*
 * Checks that the arrays own their elements: Assign copies from plain memory, while Clone, copy
 * construction and assignment give a second array with buffers of its own, down to arrays nested
 * in records. MakePhases builds a three-level sample and ExpectPhases reads it back, also after
 * another copy has been destroyed. VectorPointer is held to the same rules of ownership.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/math/Vector.h"

namespace
{

using Entities::KilnorArray;

// Record types shaped like the spawner's: a spawn record holds arrays, a phase
// holds an array of spawn records.
struct SpawnRecord
{
    u8 IGNORE_ME = 0;
    u32 m_Count = 0;
    KilnorArray<u32> m_Blueprints;
    KilnorArray<cVector> m_Markers;
};

struct PhaseRecord
{
    u8 IGNORE_ME = 0;
    float m_Delay = 0.0f;
    KilnorArray<SpawnRecord> m_Spawns;
};

// Phase 0 holds both spawn records and phase 1 only the second, whose single blueprint is 0x22.
// The local arrays die on return, so the result is good only if Assign copied the nested arrays
// too. EXPECT is used because ASSERT needs a function returning void.
KilnorArray<PhaseRecord> MakePhases()
{
    const u32 ids[] = {0x11, 0x22, 0x33};
    const cVector markers[] = {cVector(1, 2, 3, 0), cVector(4, 5, 6, 0)};
    SpawnRecord spawns[2];
    EXPECT_TRUE(spawns[0].m_Blueprints.Assign(ids, 3));
    EXPECT_TRUE(spawns[0].m_Markers.Assign(markers, 2));
    EXPECT_TRUE(spawns[1].m_Blueprints.Assign(ids + 1, 1));
    PhaseRecord phases[2];
    phases[0].m_Delay = 1.5f;
    EXPECT_TRUE(phases[0].m_Spawns.Assign(spawns, 2));
    EXPECT_TRUE(phases[1].m_Spawns.Assign(spawns + 1, 1));
    KilnorArray<PhaseRecord> outer;
    EXPECT_TRUE(outer.Assign(phases, 2));
    return outer;
}

// The counts are asserted before the elements are indexed. A failed ASSERT leaves only this
// function, and the calling test goes on.
void ExpectPhases(const KilnorArray<PhaseRecord>& phases)
{
    ASSERT_EQ(phases.GetCount(), 2u);
    EXPECT_EQ(phases[0].m_Delay, 1.5f);
    ASSERT_EQ(phases[0].m_Spawns.GetCount(), 2u);
    ASSERT_EQ(phases[0].m_Spawns[0].m_Blueprints.GetCount(), 3u);
    EXPECT_EQ(phases[0].m_Spawns[0].m_Blueprints[2], 0x33u);
    ASSERT_EQ(phases[0].m_Spawns[0].m_Markers.GetCount(), 2u);
    EXPECT_EQ(phases[0].m_Spawns[0].m_Markers[1].y, 5.0f);
    ASSERT_EQ(phases[1].m_Spawns.GetCount(), 1u);
    ASSERT_EQ(phases[1].m_Spawns[0].m_Blueprints.GetCount(), 1u);
    EXPECT_EQ(phases[1].m_Spawns[0].m_Blueprints[0], 0x22u);
}

TEST(KilnorArray, AVectorArrayClonesIntoItsOwnBuffer)
{
    const cVector values[] = {cVector(1, 2, 3, 4), cVector(5, 6, 7, 8), cVector(9, 10, 11, 12)};
    KilnorArray<cVector> source;
    ASSERT_TRUE(source.Assign(values, 3));
    EXPECT_EQ(source.GetCount(), 3u);
    EXPECT_EQ(source.GetElementSize(), sizeof(cVector));
    // Three vectors of 16 bytes each, the length compared by memcmp below.
    EXPECT_EQ(source.GetElementSize() * source.GetCount(), 48u);

    KilnorArray<cVector> clone;
    ASSERT_TRUE(source.Clone(&clone));
    EXPECT_EQ(clone.GetCount(), 3u);
    EXPECT_NE(clone.GetData(), source.GetData());
    EXPECT_EQ(std::memcmp(clone.GetData(), source.GetData(), 48), 0);

    KilnorArray<cVector> empty;
    // The destination still holds three vectors from the clone above and must let them go.
    ASSERT_TRUE(empty.Clone(&clone)) << "cloning an empty array empties the destination";
    EXPECT_EQ(clone.GetCount(), 0u);
    EXPECT_EQ(clone.GetData(), nullptr);
    const KilnorArray<cVector> copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.GetCount(), 0u);
    EXPECT_EQ(copyOfEmpty.GetData(), nullptr);
}

TEST(KilnorArray, ACloneNeedsTheSameElementType)
{
    const u32 ids[] = {1, 2};
    KilnorArray<u32> source;
    ASSERT_TRUE(source.Assign(ids, 2));
    KilnorArray<float> other;
    const float f = 3.0f;
    ASSERT_TRUE(other.Assign(&f, 1));
    // Both element types are four bytes wide, so a matching size is not enough. The refused clone
    // still empties the destination, which loses its 3.0f.
    EXPECT_FALSE(source.Clone(&other));
    EXPECT_EQ(other.GetCount(), 0u);
    EXPECT_FALSE(source.Clone(nullptr));
}

// Destroying the source first, then the clone, and the other way round: each
// owns its inner buffers, so nothing is freed twice or read after it is gone.
TEST(KilnorArray, RecordArraysHoldingArraysCloneDeepAndDieInEitherOrder)
{
    for (const bool sourceFirst : {true, false})
    {
        // Held by pointer so that the loop decides which of the two is destroyed first.
        auto* source = new KilnorArray<PhaseRecord>(MakePhases());
        auto* clone = new KilnorArray<PhaseRecord>();
        ASSERT_TRUE(source->Clone(clone));
        // Compares the innermost buffers, two arrays down; a copy of only the outer records would
        // share them.
        EXPECT_NE((*clone)[0].m_Spawns[0].m_Blueprints.GetData(),
                  (*source)[0].m_Spawns[0].m_Blueprints.GetData());
        if (sourceFirst)
        {
            delete source;
            ExpectPhases(*clone);
            delete clone;
        }
        else
        {
            delete clone;
            ExpectPhases(*source);
            delete source;
        }
    }
}

TEST(KilnorArray, CopiesAndAssignmentsReplaceTheElements)
{
    KilnorArray<PhaseRecord> phases = MakePhases();
    KilnorArray<PhaseRecord> copy(phases);
    ExpectPhases(copy);
    KilnorArray<PhaseRecord> assigned;
    assigned = copy;
    // The target already holds elements here, so this assignment has to replace them rather than
    // fill an empty array.
    assigned = phases;
    ExpectPhases(assigned);
    const KilnorArray<PhaseRecord>& self = assigned;
    // Assigning an array to itself must keep its elements; releasing the old buffer before copying
    // would lose them.
    assigned = self;
    ExpectPhases(assigned);
}

TEST(KilnorArray, AnAdoptedBufferIsFreedWithTheArray)
{
    void* buffer = ::operator new(8);
    std::memset(buffer, 7, 8);
    // Two elements of four bytes fill the 8-byte buffer. The array takes the buffer over, so the
    // test does not free it, and a second delete here would free it twice.
    Entities::KilnorArrayBase adopted(2, buffer, 4);
    EXPECT_EQ(adopted.GetCount(), 2u);
    // A count of 5 without a buffer is stored as 0, so the count never promises elements that are
    // not there.
    Entities::KilnorArrayBase empty(5, nullptr, 4);
    EXPECT_EQ(empty.GetCount(), 0u) << "no buffer, no elements";
}

TEST(VectorPointer, ACloneOwnsItsCopyAndKnowsItsLength)
{
    const cVector values[] = {cVector(1, 2, 3, 0), cVector(4, 5, 6, 0)};
    Entities::VectorPointer source;
    ASSERT_TRUE(source.Assign(values, 2));
    Entities::VectorPointer clone;
    ASSERT_TRUE(source.Clone(clone));
    EXPECT_EQ(clone.GetCount(), 2u);
    EXPECT_NE(clone.GetData(), source.GetData());
    EXPECT_EQ(clone.GetData()[1].z, 6.0f);
    source.Clear();
    // Still readable after the source was cleared, since the clone has its own copy.
    EXPECT_EQ(clone.GetData()[0].x, 1.0f);
    // Cloning the cleared source succeeds and drops the two vectors the clone held.
    ASSERT_TRUE(source.Clone(clone));
    EXPECT_EQ(clone.GetData(), nullptr) << "a clone of nothing is nothing";
    EXPECT_EQ(clone.GetCount(), 0u);
}

} // namespace

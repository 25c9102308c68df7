/*
 * Exercises the path of a value from a writer through a named variable to its readers. A writer
 * and a reader created with the same node and variable name meet at one shared variable; writes
 * leave time-stamped samples there, and reads blend, convert or copy them out. The fixtures add a
 * ready-made writer to the bridge's own setup, and the test bodies destroy their readers before
 * that writer goes in TearDown. Several tests look straight into the variable's buffers and
 * stamps, or make the test heap fail, to pin down behaviour that a read alone would not show.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using PruvoTest::Bridge;

// Member table of an eight-byte pair: one U32 at offset 0, one at offset 4, closed by a row of
// nulls. The table is static because its address is handed out and has to outlive the call.
const sPruvoMember* PruvoDefaultTypesMembers()
{
    static const sPruvoMember members[] = {
        {"U32", "Low", 0, 1}, {"U32", "High", 4, 1}, {nullptr, nullptr, 0, 0}};
    return members;
}
using PruvoTest::T;

// Reads one float at the given time and expects the read to succeed. The result starts at -1,
// which no test here writes, so a read that stored nothing cannot pass for a good value.
f32 ReadF(cPruvoReader* r, u32 time)
{
    f32 v = -1.0f;
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &v, T(time)));
    return v;
}

// Fixture with one interpolating FP32 variable, "v" on node "n". Size 0 leaves the size to the
// type, four bytes here. The writer is made after the base's SetUp and destroyed ahead of the
// base's TearDown, so it lives wholly inside the bridge's lifetime.
class Fp32 : public Bridge
{
protected:
    void SetUp() override
    {
        Bridge::SetUp();
        m_Writer = PRUVO::WriterCreate(nullptr, "n", "v", "FP32", T(1), 0, true, false);
        ASSERT_NE(m_Writer, nullptr);
    }
    void TearDown() override
    {
        PRUVO::WriterDestroy(m_Writer, T(1));
        Bridge::TearDown();
    }
    // Takes the value by copy so that a literal can be written: the update wants an address, and
    // the parameter provides one for the length of the call.
    void Write(f32 v, u32 time) { PRUVO::WriterUpdate(m_Writer, &v, T(time)); }

    cPruvoWriter* m_Writer = nullptr;
};

TEST_F(Fp32, AReaderBeforeTheFirstWriteResolvesAfterIt)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    f32 untouched = 42.0f;
    // With no sample stored, the read reports failure and leaves the caller's value alone; 42
    // would be lost if it wrote a default.
    EXPECT_FALSE(PRUVO::ReaderUpdate(r, &untouched, T(5)));
    EXPECT_EQ(untouched, 42.0f);
    Write(3.0f, 10);
    EXPECT_EQ(ReadF(r, 10), 3.0f);
    // Time 1000 lies far past the stamp of 10. As both samples hold 3, there is nothing to blend
    // and no slope to follow.
    EXPECT_EQ(ReadF(r, 1000), 3.0f) << "the first write fills both samples";
    PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(Bridge, AWriterNamesItsVariableByThePartBeforeTheFirstDot)
{
    // The name is cut at its first dot, so "position.0" and the reader's plain "position" must end
    // at the same variable, which the pointer comparison below confirms.
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "node", "position.0", "FP32", T(1), 0, true, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "node", "position", "FP32", T(1), 0);
    const f32 v = 2.5f;
    PRUVO::WriterUpdate(w, &v, T(10));
    EXPECT_EQ(ReadF(r, 10), 2.5f);
    EXPECT_EQ(w->mpVar, r->mpVar);
    EXPECT_STREQ(w->mpVar->mpName, "position");
    PRUVO::ReaderDestroy(r, T(10));
    PRUVO::WriterDestroy(w, T(10));
}

TEST_F(Fp32, ReadsBlendTheTwoNewestSamplesWithoutExtrapolating)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    Write(10.0f, 10);
    Write(20.0f, 20);
    // Time 15 is halfway between 10 at time 10 and 20 at time 20, giving 15. Times outside the two
    // stamps clamp to the nearer sample: 25 gives 20 and 5 gives 10.
    EXPECT_EQ(ReadF(r, 15), 15.0f);
    EXPECT_EQ(ReadF(r, 25), 20.0f);
    EXPECT_EQ(ReadF(r, 5), 10.0f);
    Write(40.0f, 30); // the samples alternate: 20 is now the older
    // The samples are now 20 at time 20 and 40 at time 30, so time 25 gives 20 + 0.5 * 20 = 30.
    EXPECT_EQ(ReadF(r, 25), 30.0f);

    // A teleport replaces both samples, so nothing slides from the old place to the new. Had just
    // one been replaced, time 35 would blend 40 and 100 into 70. The cast gives the literal an
    // address, valid until the end of this statement.
    PRUVO::WriterUpdateForTeleport(m_Writer, &(const f32&)100.0f, T(40));
    for (u32 t : {35u, 40u, 41u, 90u})
        EXPECT_EQ(ReadF(r, t), 100.0f) << t;
    PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(Fp32, ANullSampleAfterOthersStoresNothing)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    Write(10.0f, 10);
    Write(20.0f, 20);
    PRUVO::WriterUpdate(m_Writer, nullptr, T(30));
    // Had the null write still stamped the older buffer with 30, the sample of 10 would have lost
    // its time and this blend would no longer come to 15.
    EXPECT_EQ(ReadF(r, 15), 15.0f) << "both samples and their stamps kept";
    EXPECT_EQ(ReadF(r, 25), 20.0f);
    PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(Fp32, QuirkAReadAtAnUnchangedTimeKeepsItsResult)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    Write(1.0f, 10);
    // This read matters for what follows: it leaves the result for time 12 cached, and the next
    // read at 12 returns that in place of the new sample. Time 13 forces a fresh calculation.
    EXPECT_EQ(ReadF(r, 12), 1.0f);
    Write(5.0f, 12);
    EXPECT_EQ(ReadF(r, 12), 1.0f) << "quirk: the cached interpolation of time 12";
    EXPECT_EQ(ReadF(r, 13), 5.0f);
    PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(Fp32, QuirkWritesAtTimeZeroAfterAFirstOneAreDropped)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    // A first write fills both samples and marks its own time as a cut. At time 0 that window is
    // [0, 0], and a further write stamped 0 falls inside it.
    Write(1.0f, 0);
    Write(2.0f, 0);
    EXPECT_EQ(ReadF(r, 7), 1.0f) << "quirk: the cut window [0, 0] drops the second write";
    Write(3.0f, 8); // stamped after the window: taken as a cut, both samples
    EXPECT_EQ(ReadF(r, 9), 3.0f);
    // Time 2 shows that both samples were replaced: blending 1 at time 0 with 3 at time 8 would
    // have given 1.5.
    EXPECT_EQ(ReadF(r, 2), 3.0f);
    PRUVO::ReaderDestroy(r, T(1));
}

// quirk: a write stamped as a teleport's two are makes the older sample the
// teleport's value with the same stamp: reads show the teleport's value until
// a later write (a jump then a move in one game step shows the jump's place).
TEST_F(Fp32, QuirkAWriteAtATeleportsTimeShowsTheTeleportUntilALaterWrite)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    Write(10.0f, 10);
    PRUVO::WriterUpdateForTeleport(m_Writer, &(const f32&)100.0f, T(20));
    // This write takes the stamp the teleport gave both samples, so the two samples differ in
    // value but not in time and there is no span to blend across.
    Write(50.0f, 20);
    EXPECT_EQ(ReadF(r, 20), 100.0f);
    EXPECT_EQ(ReadF(r, 24), 100.0f);
    // The later write replaces the sample that held the teleport's 100, leaving 50 at time 20 and
    // 60 at time 30. Time 25 then gives 55; a blend from the teleport would have given 80.
    Write(60.0f, 30);
    EXPECT_EQ(ReadF(r, 25), 55.0f) << "from the write, not the teleport";
    PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(Fp32, AWriterMadeAgainWithAnotherSizeDropsTheBuffers)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "FP32", T(1), 0);
    Write(1.0f, 10);
    Write(2.0f, 20);
    EXPECT_EQ(ReadF(r, 15), 1.5f); // resolved: four bytes
    // The same names lead to the same variable, but eight bytes in place of four no longer fit its
    // buffers, so they are let go and the next write counts as a first one.
    cPruvoWriter* again = PRUVO::WriterCreate(nullptr, "n", "v", "FP32", T(1), 8, true, false);
    ASSERT_EQ(again->mpVar, m_Writer->mpVar);
    EXPECT_EQ(again->mpVar->mpData[0], nullptr);
    EXPECT_EQ(again->mpVar->mSize, 8u);
    const f32 pair[2] = {7.0f, 9.0f};
    PRUVO::WriterUpdate(again, pair, T(30));
    // With eight-byte values the block reads as floats in pairs: 0 and 1 are the first sample, 2
    // and 3 the second, 4 and 5 the result. Index 3 is therefore the second float of the second
    // sample.
    const f32* block = static_cast<const f32*>(again->mpVar->mpData[0]);
    EXPECT_EQ(block[0], 7.0f) << "a first write: both samples";
    EXPECT_EQ(block[3], 9.0f);
    EXPECT_EQ(block[4], 0.0f) << "the result part starts zero-filled";
    // The reader resolved to four bytes while the variable was that small. It still copies four,
    // so it gets the first float and the single f32 behind the read is not overrun.
    EXPECT_EQ(ReadF(r, 25), 7.0f) << "the reader keeps its first resolution";
    PRUVO::WriterDestroy(again, T(1));
    PRUVO::ReaderDestroy(r, T(1));
}

// A type known only by name has no interpolator: readers get the newest
// sample, not whichever buffer happens to come first.
TEST_F(Bridge, AVariableOfANamedOnlyTypeReadsItsNewestSample)
{
    // Registering a name gives the type no size, so the writer below has to state its eight bytes
    // itself.
    cPruvoType* blob = PRUVO::TypeRegister("Blob");
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "b", "Blob", T(1), 8, true, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "b", "Blob", T(1), 0);
    const u64 first = 0x1111, second = 0x2222, third = 0x3333;
    PRUVO::WriterUpdate(w, &first, T(10));
    PRUVO::WriterUpdate(w, &second, T(20));
    u64 out = 0;
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &out, T(15)));
    // Time 15 lies between two samples, yet the result is the newest one whole. The second and
    // third values land in different buffers, so a read tied to one fixed buffer would fail one of
    // the two checks.
    EXPECT_EQ(out, second);
    PRUVO::WriterUpdate(w, &third, T(30));
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &out, T(25)));
    EXPECT_EQ(out, third);
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
    PRUVO::TypeUnRegister(blob);
}

TEST_F(Bridge, WritingInPlaceHandsOutTheBuffersAWriteWouldFill)
{
    // The pointers handed out are the caller's to fill. Two pointers mean that both samples need
    // the value, one means a normal write, and none means that the sample is dropped or has
    // nowhere to go.
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "v", "U32", T(1), 0, true, false);
    cPruvoVar* var = w->mpVar;
    void* d0 = nullptr;
    void* d1 = nullptr;
    // First write: the newest stamp lies in the cut window: both buffers.
    PRUVO::WriterUpdateGetPtrs(w, d0, d1, T(10));
    EXPECT_EQ(d0, var->mpData[1]);
    EXPECT_EQ(d1, var->mpData[0]);
    EXPECT_EQ(var->mTimes[0], T(10));
    EXPECT_EQ(var->mTimes[1], T(10));
    // Normal case: the older buffer, stamped; the index flips.
    PRUVO::WriterUpdateGetPtrs(w, d0, d1, T(20));
    EXPECT_EQ(d0, var->mpData[0]);
    EXPECT_EQ(d1, nullptr);
    EXPECT_EQ(var->mIndex, 1u);
    // Normal case right after new buffers: the other one too, unstamped.
    cPruvoWriter* again = PRUVO::WriterCreate(nullptr, "n", "v", "U32", T(1), 4 * 3, true, false);
    // Twelve bytes in place of four dropped the buffers, but the variable and its stamps remain.
    // The new buffer for sample 0 has no value yet, so it is handed out as well, while its stamp
    // stays at 20.
    PRUVO::WriterUpdateGetPtrs(again, d0, d1, T(30));
    EXPECT_EQ(d0, var->mpData[1]);
    EXPECT_EQ(d1, var->mpData[0]);
    EXPECT_EQ(var->mTimes[0], T(20));
    // Not interpolating: the one buffer.
    cPruvoWriter* flat = PRUVO::WriterCreate(nullptr, "n", "f", "U32", T(1), 0, false, false);
    // Four bytes fit the word inside the variable, so a value that is not interpolated needs no
    // block from the heap.
    PRUVO::WriterUpdateGetPtrs(flat, d0, d1, T(10));
    EXPECT_EQ(d0, &flat->mpVar->mInterDataSmall);
    EXPECT_EQ(d1, nullptr);
    // A dropped sample: stamped 0 after a write stamped 0.
    cPruvoWriter* cut = PRUVO::WriterCreate(nullptr, "n", "c", "U32", T(1), 0, true, false);
    const u32 v = 5;
    // The first write, stamped 0, leaves the cut window [0, 0]. The request after it carries the
    // same stamp and falls inside, so neither pointer is set.
    PRUVO::WriterUpdate(cut, &v, T(0));
    PRUVO::WriterUpdateGetPtrs(cut, d0, d1, T(0));
    EXPECT_EQ(d0, nullptr);
    EXPECT_EQ(d1, nullptr);
    // No buffers to be had: nothing.
    cPruvoWriter* failing = PRUVO::WriterCreate(nullptr, "n", "x", "U32", T(1), 0, true, false);
    // Makes the next heap request fail. It is set after the writer is created, so that the failure
    // strikes the buffers and not the writer itself.
    m_Heap.m_FailCountdown = 1;
    PRUVO::WriterUpdateGetPtrs(failing, d0, d1, T(10));
    EXPECT_EQ(d0, nullptr);
    for (cPruvoWriter* each : {w, again, flat, cut, failing})
        PRUVO::WriterDestroy(each, T(1));
}

TEST_F(Bridge, BuffersAreOneZeroedBlockOrTheInlineWord)
{
    // Each row gives a variable and the heap request it should cause. An interpolated value needs
    // room for two samples and a result, so a 16-byte cVector asks for 3 * 16 = 48 bytes and 320
    // bytes of bones for 960. Without interpolation one copy is enough.
    const struct
    {
        const char* type;
        // Zero takes the size from the type.
        u32 size;
        bool interpolate, aligned;
        const char* name; // null: the inline word
        u32 bytes, alignment;
    } cases[] = {
        {"cVector", 0, true, false, "Pruvo::PruvoVar::Buffers::", 48, 8},
        {"cSkinBones", 320, true, true, "Pruvo::PruvoVar::Buffers::", 960, 64},
        {"U16", 0, false, false, nullptr, 0, 0},
        {"U32", 0, false, true, nullptr, 0, 0},
        {"cVector", 0, false, false, "Pruvo::PruvoVar::BufferAllocInterData::", 16, 8},
    };
    for (const auto& c : cases)
    {
        cPruvoWriter* w =
            PRUVO::WriterCreate(nullptr, "n", "v", c.type, T(1), c.size, c.interpolate, c.aligned);
        cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", c.type, T(1), 0);
        // Counted once the writer and reader exist, so that whatever they allocate for themselves
        // is left out and one further request can mean just the buffers.
        const size_t before = m_Heap.m_Requests.size();
        // The output starts as 0xEE, so zeros found in it later must have come from the read.
        std::vector<u8> zero(9728, 0), out(9728, 0xEE);
        void* a = nullptr;
        void* b = nullptr;
        PRUVO::WriterUpdateGetPtrs(w, a, b, T(10)); // buffers made, nothing written
        cPruvoVar* var = w->mpVar;
        if (c.name == nullptr)
        {
            EXPECT_EQ(m_Heap.m_Requests.size(), before) << c.type;
            EXPECT_EQ(var->mpInterData, &var->mInterDataSmall) << c.type;
        }
        else
        {
            ASSERT_EQ(m_Heap.m_Requests.size(), before + 1) << c.type;
            const auto& request = m_Heap.m_Requests.back();
            EXPECT_EQ(request.name, c.name) << c.type;
            EXPECT_EQ(request.size, c.bytes) << c.type;
            EXPECT_GE(request.align, c.alignment) << c.type;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(request.block) % c.alignment, 0u) << c.type;
            EXPECT_EQ(std::memcmp(request.block, zero.data(), c.bytes), 0) << c.type;
            if (c.interpolate)
            {
                // The parts lie end to end in the block: for 320 bytes of bones the second sample
                // starts at 320 and the result at 640.
                EXPECT_EQ(var->mpData[1], static_cast<u8*>(request.block) + var->mSize);
                EXPECT_EQ(var->mpInterData, static_cast<u8*>(request.block) + 2 * var->mSize);
            }
        }
        ASSERT_TRUE(PRUVO::ReaderUpdate(r, out.data(), T(10))) << c.type;
        EXPECT_EQ(std::memcmp(out.data(), zero.data(), var->mSize), 0)
            << c.type << ": an unwritten sample reads as zeros";
        // All rows use the same node and variable names, so both ends are released before the next
        // row asks for another type or size.
        PRUVO::ReaderDestroy(r, T(1));
        PRUVO::WriterDestroy(w, T(1));
    }

    // No memory for the buffers: the write stores nothing and reads fail.
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "v", "cMatrix", T(1), 0, true, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "cMatrix", T(1), 0);
    cMatrix m;
    m.BuildIdentity();
    // One failure is armed. The write at time 10 uses it up and leaves no sample; the write at 20
    // gets its buffers, and the same reader then succeeds without being made again.
    m_Heap.m_FailCountdown = 1;
    PRUVO::WriterUpdate(w, &m, T(10));
    EXPECT_FALSE(PRUVO::ReaderUpdate(r, &m, T(10)));
    PRUVO::WriterUpdate(w, &m, T(20));
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &m, T(20)));
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

TEST_F(Bridge, ElementPathsResolveThroughMembersArraysAndConverters)
{
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "cam", "c", "sCameraUpdate", T(1), 96, true, false);
    sCameraUpdate record{};
    record.Pos.Set(1.0f, 2.0f, 3.0f, 0.0f);
    record.Far = 500.0f;
    PRUVO::WriterUpdate(w, &record, T(10));

    // The first part of the path names the variable and the later parts step through members,
    // without regard to case. Pos starts the record and its y is one float in, hence the offset of
    // 4.
    cPruvoReader* y = PRUVO::ReaderCreate(nullptr, "cam", "c.pos.Y", "FP32", T(1), 0);
    EXPECT_EQ(y->mOffset, 4u);
    EXPECT_EQ(y->GetSize(), 4u);
    EXPECT_EQ(ReadF(y, 10), 2.0f);
    cPruvoReader* far = PRUVO::ReaderCreate(nullptr, "cam", "C.FAR", "FP32", T(1), 0);
    EXPECT_EQ(ReadF(far, 10), 500.0f);
    cPruvoReader* pos = PRUVO::ReaderCreate(nullptr, "cam", "c.Pos", "cVector", T(1), 0);
    cVector p;
    EXPECT_TRUE(PRUVO::ReaderUpdate(pos, &p, T(10)));
    EXPECT_EQ(p.z, 3.0f);
    // A pointer into the variable's own data can be handed out here because the cVector needs no
    // conversion.
    EXPECT_NE(PRUVO::ReaderUpdateGetpIdata(pos, T(10)), nullptr);
    // Two ways for a path to lead nowhere: a member that does not exist, and a cVector asked for
    // as a cMatrix with no converter between them. Both reads must fail before storing anything,
    // as the float passed to them is far smaller than a matrix.
    cPruvoReader* none = PRUVO::ReaderCreate(nullptr, "cam", "c.Nothing", "FP32", T(1), 0);
    cPruvoReader* noConverter = PRUVO::ReaderCreate(nullptr, "cam", "c.Pos", "cMatrix", T(1), 0);
    f32 untouched = 9.0f;
    EXPECT_FALSE(PRUVO::ReaderUpdate(none, &untouched, T(10)));
    EXPECT_FALSE(PRUVO::ReaderUpdate(noConverter, &untouched, T(10)));
    EXPECT_EQ(untouched, 9.0f);
    // A reader made from another shares its node and variable but not its path: y went down to one
    // float, while this one has no path parts and delivers the whole record.
    cPruvoReader* second = PRUVO::ReaderCreate(y, "sCameraUpdate", T(1));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(PRUVO::IsOnSameNode(y, second));
    EXPECT_EQ(second->GetHashCount(), 0u);
    sCameraUpdate whole{};
    EXPECT_TRUE(PRUVO::ReaderUpdate(second, &whole, T(10)));
    EXPECT_EQ(whole.Far, 500.0f);
    for (cPruvoReader* r : {y, far, pos, none, noConverter, second})
        PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

// Fixture with a three-bone skin record, written once at time 10 and so present in both samples.
// The writer also defines an array that gives the bones names, which lets a reader's path end in a
// bone.
class SkinBones : public Bridge
{
protected:
    static constexpr u32 kBones = 3;

    void SetUp() override
    {
        Bridge::SetUp();
        m_Writer = PRUVO::WriterCreate(nullptr, "skin", "BONESTACK", "cSkinBones", T(1),
                                       cSkinBones::GetSize(kBones), true, true);
        const char* names[kBones] = {"Root", "Spine", "Head"};
        PRUVO::WriterDefineArray(m_Writer, "BONES", kBones, "cMatrix", names);
        m_Record.mCount = kBones;
        // Index 0 is the origin and index m is bone m - 1, each moved by x = m. The x of a matrix
        // read back thus tells which one it was: 0 the origin, 1 Root, 2 Spine, 3 Head.
        for (u32 m = 0; m < 1 + kBones; ++m)
        {
            cMatrix& target = m == 0 ? m_Record.mOrigin : m_Record.mBones[m - 1];
            target.BuildTranslation(cVector(f32(m), f32(10 * m), 0.0f));
        }
        PRUVO::WriterUpdate(m_Writer, &m_Record, T(10));
    }
    void TearDown() override
    {
        PRUVO::WriterDestroy(m_Writer, T(1));
        Bridge::TearDown();
    }

    cPruvoWriter* m_Writer = nullptr;
    cSkinBones m_Record{};
};

TEST_F(SkinBones, ArraysAndTheConverterAddressBones)
{
    // "BONESTACK.BONES.<name>": the member moves 128 bytes in, the element
    // 64 per bone; the current type is cMatrix and the copy direct.
    cPruvoReader* head = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK.Bones.HEAD", "cMatrix", T(1), 0);
    EXPECT_EQ(head->mOffset, 128u + 2 * 64);
    EXPECT_EQ(head->GetFlags() & cPruvoReader::kFlagConvert, 0u);
    cMatrix m;
    ASSERT_TRUE(PRUVO::ReaderUpdate(head, &m, T(10)));
    EXPECT_EQ(m.wa.x, 3.0f);

    // quirk: through the converter element k is bone k - 1, the origin for 0.
    cPruvoReader* whole = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK", "cMatrix", T(1), 0);
    // Without "Bones" in the path the offset starts at the record itself. Element 1 is 64 bytes in
    // and the converter adds another 64, which gives 128, where bone 0 begins; its x is 1.
    cPruvoReader* spine = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK.spine", "cMatrix", T(1), 0);
    cPruvoReader* root = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK.Root", "cMatrix", T(1), 0);
    ASSERT_TRUE(PRUVO::ReaderUpdate(whole, &m, T(10)));
    EXPECT_EQ(m.wa.x, 0.0f) << "the origin";
    ASSERT_TRUE(PRUVO::ReaderUpdate(spine, &m, T(10)));
    EXPECT_EQ(m.wa.x, 1.0f) << "bone 0 for element 1";
    ASSERT_TRUE(PRUVO::ReaderUpdate(root, &m, T(10)));
    EXPECT_EQ(m.wa.x, 0.0f) << "the origin for element 0";
    EXPECT_EQ(PRUVO::ReaderUpdateGetpIdata(spine, T(10)), nullptr) << "a converting reader has no pointer";
    EXPECT_NE(PRUVO::ReaderUpdateGetpIdata(head, T(10)), nullptr);

    // Starts at 9 so that both outcomes show: a match stores the element's position, while a
    // failed search puts the index back to 0.
    u32 index = 9;
    EXPECT_TRUE(PRUVO::ReaderGetArrayIndex(whole, "bones", "head", index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(PRUVO::ReaderGetArrayIndex(whole, "WEIGHTS", "head", index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(PRUVO::ReaderGetArrayIndex(whole, "BONES", "Tail", index));
    for (cPruvoReader* r : {head, whole, spine, root})
        PRUVO::ReaderDestroy(r, T(1));
}

TEST_F(SkinBones, ReadsPastTheVariableFailAndFailedArraysLinkNothing)
{
    // An array longer than the variable: its last elements lie past the value.
    const char* names[200];
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i)
        texts.push_back("b" + std::to_string(i));
    // The pointers are taken in a second loop, once the vector has stopped growing. Growth can
    // move the strings, and a short string's characters may move with it, which would leave
    // earlier pointers dangling.
    for (int i = 0; i < 200; ++i)
        names[i] = texts[i].c_str();
    PRUVO::WriterDefineArray(m_Writer, "MORE", 200, "cMatrix", names);
    // The value is 128 + 3 * 64 = 320 bytes. Element 3 starts at 192, the converter adds 64 and
    // the matrix takes 64, ending exactly at 320. Element 4 would end at 384, so its read is
    // refused.
    cPruvoReader* inside = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK.b3", "cMatrix", T(1), 0);
    cPruvoReader* past = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK.b4", "cMatrix", T(1), 0);
    cMatrix m;
    EXPECT_TRUE(PRUVO::ReaderUpdate(inside, &m, T(10))) << "element 3 plus the converter's 64 ends the value";
    EXPECT_FALSE(PRUVO::ReaderUpdate(past, &m, T(10)));

    // The head of the writer's list is kept for comparison: a definition that fails for a null
    // name or for lack of memory must leave it unchanged.
    const cPruvoArray* arrays = m_Writer->mpArrays;
    const char* withNull[2] = {"x", nullptr};
    PRUVO::WriterDefineArray(m_Writer, "BAD", 2, "cMatrix", withNull);
    // A count of 2 lets the first request through and fails the second, so the definition breaks
    // off when it is partly built. The small allocator gets the same treatment below.
    m_Heap.m_FailCountdown = 2;
    PRUVO::WriterDefineArray(m_Writer, "BAD", 2, "cMatrix", names);
    TarskSmallAlloc::SetFailCountdown(2);
    PRUVO::WriterDefineArray(m_Writer, "BAD", 2, "cMatrix", names);
    EXPECT_EQ(m_Writer->mpArrays, arrays);
    PRUVO::ReaderDestroy(inside, T(1));
    PRUVO::ReaderDestroy(past, T(1));
}

TEST_F(Bridge, QuirkReaderCreateIgnoresItsSizeArgument)
{
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "v", "U32", T(1), 0, true, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v", "U32", T(1), 1);
    // The four bytes all differ and none is zero, so a copy of fewer bytes would show in the
    // comparison.
    const u32 v = 0x01020304;
    PRUVO::WriterUpdate(w, &v, T(10));
    u32 out = 0;
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &out, T(10)));
    EXPECT_EQ(out, v) << "quirk: four bytes, not the one asked for";
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

TEST_F(Bridge, TablesAndEventsCarryTheirAllocationNames)
{
    cPruvoType* named = PRUVO::TypeCreate("Pair", PruvoDefaultTypesMembers(), 8, nullptr, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_NE(m_Heap.LastNamed("Pruvo::Type::"), nullptr);
    EXPECT_NE(m_Heap.LastNamed("Pruvo::Child::"), nullptr);
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "v", "Pair", T(1), 0, true, false);
    const char* names[2] = {"First", "Second"};
    PRUVO::WriterDefineArray(w, "Halves", 2, "U32", names);
    // Two elements with a four-byte hash each make 8 bytes; the name table holds one pointer for
    // each element.
    EXPECT_EQ(m_Heap.LastNamed("Pruvo::ElementHases::")->size, 8u);
    EXPECT_EQ(m_Heap.LastNamed("Pruvo::ElementNamesArray::")->size, 2 * sizeof(char*));
    // An array element keeps the variable's type current: a reader of that
    // type reads the element's four bytes.
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "v.Second", "Pair", T(1), 0);
    // A single path part follows the variable's name, so the reader keeps one four-byte hash.
    EXPECT_EQ(m_Heap.LastNamed("Pruvo::Hashes::")->size, 4u);
    const u32 pair[2] = {5, 6};
    PRUVO::WriterUpdate(w, pair, T(10));
    u32 out = 0;
    EXPECT_TRUE(PRUVO::ReaderUpdate(r, &out, T(10)));
    EXPECT_EQ(out, 6u) << "the element of a writer's array";
    u32 index = 0;
    EXPECT_TRUE(PRUVO::ReaderGetArrayIndex(r, "HALVES", "second", index));
    EXPECT_EQ(index, 1u);

    cPruvoNodeWatcher watcher{PRUVO::GetRoot(), nullptr, nullptr, nullptr};
    // The watcher is a local hung on the root by hand. An event sent to the reader's node still
    // reaches it there, and it has to be unhooked before it goes out of scope, or the root would
    // keep a dangling pointer.
    PRUVO::GetRoot()->mpWatchers = &watcher;
    PRUVO::NodeSendEvent(PRUVO::ReaderGetNode(r), ePRUVO_VAR_CREATED, T(5));
    EXPECT_NE(m_Heap.LastNamed("Pruvo::EventAdd::"), nullptr);
    PRUVO::NodeWatcherUpdate(&watcher, T(5)); // no handler: the event is dropped and freed
    EXPECT_EQ(watcher.mpEvents, nullptr);
    PRUVO::GetRoot()->mpWatchers = nullptr;
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
    PRUVO::TypeUnRegister(named);
}

// The caller's buffer holds one value of the reader's type: a larger value of
// that type, or a larger array element, delivers only the first one.
TEST_F(Bridge, AReadDeliversNoMoreThanOneValueOfTheReadersType)
{
    cPruvoType* named = PRUVO::TypeRegister("NamedOnly");
    const char* elements[2] = {"first", "second"};
    struct Row
    {
        const char* type;
        u32 varSize;
        const char* element; // read through a writer's array of cMatrix, or null
        const char* readerType;
        // Bytes the read should store: one value of the reader's type. NamedOnly has no size of
        // its own, so there the variable's whole 12 bytes count as one value.
        u32 delivered;
    };
    for (const Row r : {Row{"U32", 8, nullptr, "U32", 4}, Row{"U32", 4, nullptr, "U32", 4},
                        Row{"cMatrix", 128, nullptr, "cMatrix", 64}, Row{"FP32", 20, nullptr, "FP32", 4},
                        Row{"U32", 256, "second", "U32", 4}, Row{"cMatrix", 256, "second", "cMatrix", 64},
                        Row{"NamedOnly", 12, nullptr, "NamedOnly", 12}})
    {
        cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "v", r.type, T(1), r.varSize, false, false);
        ASSERT_NE(w, nullptr);
        if (r.element != nullptr)
        {
            PRUVO::WriterDefineArray(w, "A", 2, "cMatrix", elements);
        }
        std::vector<u8> value(r.varSize);
        for (u32 i = 0; i < r.varSize; ++i)
        {
            // Each byte is its position plus one, so the output tells where the copy began. The
            // second array element starts at 64, and a U32 read from it delivers 65, 66, 67, 68.
            value[i] = static_cast<u8>(i + 1);
        }
        PRUVO::WriterUpdate(w, value.data(), T(10));
        const std::string path = r.element != nullptr ? std::string("v.") + r.element : std::string("v");
        cPruvoReader* reader = PRUVO::ReaderCreate(nullptr, "n", path.c_str(), r.readerType, T(1), 0);
        ASSERT_NE(reader, nullptr);
        // Twice the largest variable in the table, so a read that copies too much stays inside the
        // vector and shows up as changed 0xCD bytes.
        std::vector<u8> out(512, 0xCD);
        EXPECT_TRUE(PRUVO::ReaderUpdate(reader, out.data(), T(10))) << r.type << " " << r.varSize;
        // Compared whole, so a failing row still lets go of its reader and
        // writer and the rows after it start clean.
        const u32 at = r.element != nullptr ? 64 : 0;
        std::vector<u8> want(out.size(), 0xCD);
        for (u32 i = 0; i < r.delivered; ++i)
        {
            want[i] = static_cast<u8>(at + i + 1);
        }
        EXPECT_EQ(out, want) << r.type << " " << r.varSize;
        PRUVO::ReaderDestroy(reader, T(1));
        PRUVO::WriterDestroy(w, T(1));
    }
    PRUVO::TypeUnRegister(named);
}

TEST_F(Bridge, ReadersRefuseCountsAndSizesTheyCannotHold)
{
    std::string path = "v";
    // Builds 4,096 parts behind the variable's name, one more than a reader accepts. The refusal
    // must come before any node is made, so the root is still without a child.
    for (int i = 0; i < 4096; ++i)
        path += ".m";
    EXPECT_EQ(PRUVO::ReaderCreate(nullptr, "n", path.c_str(), "U32", T(1), 0), nullptr);
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr);
    // Cutting two characters removes one ".m" and leaves 4,095 parts, the largest count that is
    // accepted.
    path.resize(path.size() - 2);
    cPruvoReader* most = PRUVO::ReaderCreate(nullptr, "n", path.c_str(), "U32", T(1), 0);
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(most->GetHashCount(), 4095u);
    PRUVO::ReaderDestroy(most, T(1));

    // A value of 131,072 bytes is one byte too wide for a reader.
    cPruvoType* wide = PRUVO::TypeCreate("Wide", nullptr, 131072, nullptr, nullptr);
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "n", "w", "Wide", T(1), 0, false, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "w", "Wide", T(1), 0);
    std::vector<u8> bytes(131072, 1);
    PRUVO::WriterUpdate(w, bytes.data(), T(10));
    // The write itself is not refused; the limit applies to the reader, which fails when it comes
    // to resolve the value's size.
    EXPECT_FALSE(PRUVO::ReaderUpdate(r, bytes.data(), T(10)));
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
    PRUVO::TypeUnRegister(wide);
}

} // namespace

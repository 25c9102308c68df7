/*
 * Submits primitives into an open scene frame and reads the resulting records back from console
 * memory, checking their flags, sizes, links and references. A shared fixture opens the frame with
 * two regions, and its teardown closes the frame if a test has not done so. Sorted records hang
 * from a list per region and material, unsorted ones from a list per layer, and both kinds are
 * written at one moving stream cursor. Many cases therefore note the cursor or the skip counter
 * first and compare it afterwards. The colour field often serves as a tag telling which submission
 * a record came from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneReflection.h"
#include "tests/shadercore/MaterialTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using EMM = EngineMaterialManager;
using MaterialTest::Textures;
using Record = Scene::PrimitiveParameters;

// A primitive in console memory: the 32-byte header ('P', 'H', format word,
// data size, four array addresses) and `reserve` bytes of data filled with 0xAA.
struct Primitive
{
    // The data size goes only into the header, while the reserve alone decides how much is
    // allocated. A test can thus declare more data than the block holds, as the refused copy does
    // with 0x7FFFFF00 over 256 bytes.
    explicit Primitive(u32 dataSize, u32 reserve = 256)
    {
        mBlock =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(32 + reserve, "prim", 0, 32, 0));
        // The filler is not zero, so bytes that a copy should have cleared can be told from bytes
        // it took from here.
        std::memset(mBlock, 0xAA, 32 + reserve);
        mBlock[0] = 'P';
        mBlock[1] = 'H';
        Bytes::StoreBE16(mBlock + 2, 4);
        Bytes::StoreBE16(mBlock + 4, 2);
        Bytes::StoreBE16(mBlock + 6, 0);
        Bytes::StoreBE32(mBlock + 8, 0x0400001Au);
        Bytes::StoreBE32(mBlock + 12, dataSize);
        for (u32 i = 0; i < 4; ++i)
        {
            // The four addresses differ (0x00100000, 0x00200000, 0x00300000, 0x00400000), so a
            // test can tell that each was moved by the same distance and none swapped.
            Bytes::StoreBE32(mBlock + 16 + 4 * i, 0x00100000u * (i + 1));
        }
    }
    ~Primitive() { KESTRA::GlobalAllocator::GetSingleton().Free(mBlock, 0); }
    // The destructor frees the block, so a copied object would free it a second time.
    Primitive(const Primitive&) = delete;
    Primitive& operator=(const Primitive&) = delete;

    u8* mBlock;
};

// Records link by console address, with 0 ending a list. Turning 0 into a null pointer is what
// stops the loops in List and Unsorted.
const Record* Host(u32 address)
{
    return address != 0 ? static_cast<const Record*>(OSConsoleToHost(address)) : nullptr;
}

// An open frame with two regions, "a" active.
class Submission : public MaterialTest::Materials
{
protected:
    // Regions are created after Begin, inside the frame. Region "a" is 320 by 224 but is also
    // given 400 by 300 as its last two sizes, and the projection test depends on that second pair.
    void SetUp() override
    {
        SceneTest::StartScene();
        MaterialTest::Materials::SetUp();
        ASSERT_TRUE(Scene::Begin());
        mRegionA = RenderRegionManager::Create("a", 0, 0, 320, 224, 0x36, -1, 7, 48, 400, 300);
        mRegionB = RenderRegionManager::Create("b", 320, 0, 320, 224, 0x36, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(mRegionA);
    }
    // Some tests end the frame themselves, so End runs here only while one is open. It comes
    // before the base teardown because ending the frame walks the records, which refer to the
    // materials.
    void TearDown() override
    {
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
        MaterialTest::Materials::TearDown();
    }
    // Flag 1 sends the material's records to the unsorted list of its layer; with 0 they go to the
    // lists of the active region.
    static short Material(u32 texture, s32 layer, u32 flags = 0)
    {
        return EMM::_Register_Material(Textures::Handle(texture), layer, 0, flags, "test");
    }
    // The records of a material's list in a region, in list order.
    static std::vector<const Record*> List(long region, short material)
    {
        std::vector<const Record*> records;
        // The mask decides whether the material has a list in this region. The start entry is read
        // only when the bit is set, so a pointer left by an earlier frame is not followed.
        if ((Scene::RenderRegionList_MaterialMask[material] & (1u << region)) == 0)
        {
            return records;
        }
        for (const Record* r = RenderRegionManager::PrimitiveList_list[region].start[material]; r != nullptr;
             r = Host(r->next))
        {
            records.push_back(r);
        }
        return records;
    }
    // A layer has one list for all regions, so a record carries its own region and material. The
    // link is the address of the whole 64-byte record, hence the cast back from the smaller type.
    static std::vector<const UnsortedPrimitiveParameters*> Unsorted(u32 layer)
    {
        std::vector<const UnsortedPrimitiveParameters*> records;
        for (const UnsortedPrimitiveParameters* r = Scene::m_UnsortedPrim_Start[layer]; r != nullptr;
             r = reinterpret_cast<const UnsortedPrimitiveParameters*>(Host(r->params.next)))
        {
            records.push_back(r);
        }
        return records;
    }
    // The primitive is stored as an address and not copied, so it must outlive the walk at the end
    // of the frame. The colour is a tag for the test, and is lost if the flags allow the short
    // form.
    static Record Params(const Primitive& prim, u32 flags, u32 rgba = 0)
    {
        Record p;
        p.Init();
        p.prim = OSHostToConsole(prim.mBlock);
        p.flags = flags;
        p.rgba = rgba;
        p.next = 0xDEADBEEFu; // the caller's value is never linked
        return p;
    }

    long mRegionA = -1;
    long mRegionB = -1;
    // As a member it is freed after TearDown, so the records listed by a test still point at live
    // memory when the frame is ended there.
    Primitive mPrim{64};
};

// The byte count is how far the stream cursor must advance for one submission with these flags.
struct SizeCase
{
    u32 flags;
    bool unsorted;
    u32 bytes;
};

// Joins the open-frame fixture to the parameter, so each size case runs in a fresh frame.
class RecordSize : public Submission, public ::testing::WithParamInterface<SizeCase>
{
};

// Flags within 0x40000000, 0x8000, 0x400, 0x20 and 0x10 keep the 16-byte
// short form; any other flag takes the full 48 bytes; unsorted records 64.
TEST_P(RecordSize, InTheStream)
{
    const SizeCase& c = GetParam();
    const short m = Material(10, 4, c.unsorted ? 1 : 0);
    // Aligning first keeps padding out of the measured advance and makes the noted cursor the
    // address of the record itself.
    Scene::AlignPrimitive64();
    const u8* before = Scene::PrimDmaDataPtr;
    Scene::AddPrimitive(m, Params(mPrim, c.flags, 0x11223344u));
    EXPECT_EQ(static_cast<u32>(Scene::PrimDmaDataPtr - before), c.bytes);
    // An unsorted record begins with the same fields as the others, so this one cast serves all
    // three sizes.
    const Record* r = reinterpret_cast<const Record*>(before);
    EXPECT_EQ(r->flags, c.flags);
    EXPECT_EQ(r->prim, OSHostToConsole(mPrim.mBlock));
    EXPECT_EQ(r->next, 0u);
    // The colour lies beyond the 16 bytes of the short form, where reading it would leave the
    // record.
    if (c.bytes > Scene::kShortRecordSize)
    {
        EXPECT_EQ(r->rgba, 0x11223344u);
    }
}

// For example, 0x40008430 is made up of exactly the five permitted flags and stays at 16 bytes,
// while 0x40000100 adds 0x100 and takes 48. The two unsorted cases take 64 whether or not their
// flags would fit the short form.
INSTANTIATE_TEST_SUITE_P(Cases, RecordSize,
                         ::testing::Values(SizeCase{0, false, 16}, SizeCase{0x40000000u, false, 16},
                                           SizeCase{0x40008430u, false, 16}, SizeCase{0x00000010u, false, 16},
                                           SizeCase{0x00000008u, false, 48}, SizeCase{0x00000001u, false, 48},
                                           SizeCase{0x40000100u, false, 48}, SizeCase{0x00020000u, false, 48},
                                           SizeCase{0x80000000u, false, 48}, SizeCase{0x02000000u, false, 48},
                                           SizeCase{0x00000000u, true, 64}, SizeCase{0x40000008u, true, 64}));

// The colours 1 to 7 number the submissions in order. Those of one material are interleaved with
// other materials and a change of region, so each list must pick out its own numbers and keep them
// ascending.
TEST_F(Submission, ListsKeepSubmissionOrderPerRegionAndPerLayer)
{
    const short a = Material(10, 4);
    const short b = Material(11, 4);
    const short u = Material(12, 5, 1);
    Scene::AddPrimitive(a, Params(mPrim, 0, 1));
    // The flags have bits 15 and 16 set, so shifting down by 15 gives the mask 3 expected below.
    Scene::AddPrimitive(u, Params(mPrim, 0x00018000u, 2));
    Scene::AddPrimitive(a, Params(mPrim, 0x8, 3));
    RenderRegionManager::SetActiveRenderRegion(mRegionB);
    Scene::AddPrimitive(a, Params(mPrim, 0x8, 4));
    Scene::AddPrimitive(u, Params(mPrim, 0x8, 5));
    Scene::AddPrimitive(b, Params(mPrim, 0x8, 6));
    RenderRegionManager::SetActiveRenderRegion(mRegionA);
    Scene::AddPrimitive(a, Params(mPrim, 0x8, 7));

    const std::vector<const Record*> inA = List(mRegionA, a);
    // Submissions 1, 3 and 7 belong here. The last came after a visit to region b, so it must join
    // the existing tail and not start a new list.
    ASSERT_EQ(inA.size(), 3u);
    EXPECT_EQ(inA[0]->flags, 0u); // the short form: its colour is not kept
    EXPECT_EQ(inA[1]->rgba, 3u);
    EXPECT_EQ(inA[2]->rgba, 7u);
    EXPECT_EQ(inA[2]->next, 0u);
    // The current entry is the tail, where the next record will be linked.
    EXPECT_EQ(RenderRegionManager::PrimitiveList_list[mRegionA].curr[a], inA[2]);
    const std::vector<const Record*> inB = List(mRegionB, a);
    ASSERT_EQ(inB.size(), 1u);
    EXPECT_EQ(inB[0]->rgba, 4u);
    EXPECT_EQ(Scene::RenderRegionList_MaterialMask[a], (1u << mRegionA) | (1u << mRegionB));
    EXPECT_EQ(Scene::RenderRegionList_MaterialMask[b], 1u << mRegionB);
    EXPECT_TRUE(List(mRegionA, b).empty());

    const std::vector<const UnsortedPrimitiveParameters*> layer = Unsorted(5);
    // Submissions 2 and 5 were made in different regions yet share the list of layer 5.
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer[0]->params.rgba, 2u);
    EXPECT_EQ(layer[0]->region, static_cast<u32>(mRegionA));
    EXPECT_EQ(layer[0]->material(), u);
    EXPECT_EQ(layer[0]->mipmapmask(), 0x0003u); // the flags shifted down by 15
    EXPECT_EQ(layer[1]->params.rgba, 5u);
    EXPECT_EQ(layer[1]->region, static_cast<u32>(mRegionB));
    EXPECT_EQ(layer[1]->params.next, 0u);
    EXPECT_EQ(Scene::m_UnsortedPrim_Curr[5], layer[1]);
    // Two materials use layer 4, but they are sorted ones and leave its unsorted list alone.
    EXPECT_TRUE(Unsorted(4).empty());

    // The next frame starts with empty lists.
    Scene::End(false);
    ASSERT_TRUE(Scene::Begin());
    EXPECT_EQ(Scene::RenderRegionList_MaterialMask[a], 0u);
    EXPECT_EQ(Scene::m_UnsortedPrim_Start[5], nullptr);
}

TEST_F(Submission, ScreenSpaceRecordsAndMarkers)
{
    const short m = Material(10, 4);
    Scene::Add2DPrimitive(m, mPrim.mBlock, 0x8030);
    Scene::AddFlat2DPrimitive(m, mPrim.mBlock, 0, 0x80402010u);
    Scene::AddResolvePrimitive(m);
    Scene::AddTextureBindingResetPrimitive(m);
    Scene::AddTextureResolvePrimitive(m);
    const std::vector<const Record*> records = List(mRegionA, m);
    // All five kinds of submission go into the one material list, so a marker keeps its place
    // among the primitives around it.
    ASSERT_EQ(records.size(), 5u);
    const u32 ident = OSHostToConsole(Scene::ident_ref);
    EXPECT_EQ(records[0]->flags, 0x40008030u);
    EXPECT_EQ(records[0]->matref1, ident);
    // The call adds 0x8 as well as the screen-space flag 0x40000000. As 0x8 is outside the short
    // form's set, the record is a full one and has room for the colour.
    EXPECT_EQ(records[1]->flags, 0x40000008u);
    EXPECT_EQ(records[1]->rgba, 0x80402010u);
    // This is the 0x40008030 of an ordinary screen primitive plus 0x04000000, with no primitive
    // behind it.
    EXPECT_EQ(records[2]->flags, 0x44008030u);
    EXPECT_EQ(records[2]->matref1, ident);
    EXPECT_EQ(records[2]->prim, 0u);
    EXPECT_EQ(records[3]->flags, 0x80000000u);
    EXPECT_EQ(records[4]->flags, 0x08000000u);
    // The mip-maps-used table marks the stage-0 texture.
    const u32 slot = Scene::GetID() % Scene::PrimNumDmaBuffers;
    // The table has a row per stream buffer, chosen by the frame's id modulo the number of
    // buffers. The column is the texture number, 10, given to the material above.
    EXPECT_EQ(Scene::TextureInUse[slot][10], 0x3F);
}

TEST_F(Submission, NonPowerOfTwoTexturesAloneGetATextureMatrix)
{
    mTextures.mNonPowerOfTwo[21] = true;
    const short pow2 = Material(20, 4);
    const short np2 = Material(21, 4);
    Scene::Add2DPrimitiveNP2T(pow2, mPrim.mBlock, 0x8030);
    Scene::Add2DPrimitiveNP2T(np2, mPrim.mBlock, 0x8030);
    const Record* plain = List(mRegionA, pow2).at(0);
    const Record* scaled = List(mRegionA, np2).at(0);
    EXPECT_EQ(plain->flags, 0x40008030u);
    // The difference from the plain record is 0x100, which marks the second matrix and also forces
    // the full-size form that can hold it.
    EXPECT_EQ(scaled->flags, 0x40008130u);
    EXPECT_EQ(scaled->matref1, OSHostToConsole(Scene::ident_ref));
    ASSERT_NE(scaled->matref2, 0u);
    const u8* mtx = static_cast<const u8*>(OSConsoleToHost(scaled->matref2));
    // The matrix is stored row by row as big-endian floats, so element (1, 1) is at byte (1 * 4 +
    // 1) * 4 = 20. The bits are loaded in that byte order and then copied into a float, which
    // works on a host of either order.
    auto at = [mtx](u32 row, u32 col)
    {
        const u32 bits = Bytes::LoadBE32(mtx + (row * 4 + col) * 4);
        f32 f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    EXPECT_EQ(at(0, 0), 0.625f);
    EXPECT_EQ(at(1, 1), 0.75f);
    EXPECT_EQ(at(0, 1), 0.0f);
    EXPECT_EQ(at(1, 0), 0.0f);

    // The flat and matrix forms.
    const u8* own = Scene::ident_ref;
    Scene::AddFlat2DPrimitiveNP2T(pow2, mPrim.mBlock, own, 0, 0x12u);
    // Index 1, because the plain screen primitive submitted earlier is the first record of this
    // material.
    const Record* flat = List(mRegionA, pow2).at(1);
    EXPECT_EQ(flat->flags, 0x40000008u);
    EXPECT_EQ(flat->rgba, 0x12u);
}

TEST_F(Submission, AnInstanceListFillsItsOwn64ByteBlocks)
{
    // Its data size is 32 against 64 for the other primitive, so the head comparison below shows
    // that the first instance supplied the head.
    Primitive second(32);
    const void* instances[3] = {mPrim.mBlock, second.mBlock, mPrim.mBlock};
    const u32 flags[3] = {1, 2, 3};
    // A 32-byte boundary need not be a 64-byte one, so the call has to find the stricter alignment
    // by itself.
    Scene::AlignPrimitive32();
    u8* list = Scene::AddInstanceListPrimitive(3, instances, flags);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(OSHostToConsole(list) % 64, 0u);
    EXPECT_EQ(Scene::PrimDmaDataPtr, list + 64); // 16 + 3 x 8 = 40 bytes, then the next boundary
    EXPECT_EQ(list[0], 0x4D);
    EXPECT_EQ(list[1], 0x48);
    EXPECT_EQ(Bytes::LoadBE16(list + 2), 3u);
    EXPECT_EQ(std::memcmp(list + 4, mPrim.mBlock + 8, 8), 0); // format word and data size
    for (u32 i = 0; i < 3; ++i)
    {
        // Entries are pairs of address and flags, 8 bytes apart from byte 16; the third is at 32
        // and 36. An instance named twice gets two entries with their own flags.
        EXPECT_EQ(Bytes::LoadBE32(list + 16 + 8 * i), OSHostToConsole(instances[i]));
        EXPECT_EQ(Bytes::LoadBE32(list + 20 + 8 * i), flags[i]);
    }

    // No instances: nothing to copy the head from.
    const u32 skipped = Scene::GetSkippedSubmissions();
    const u8* cursor = Scene::PrimDmaDataPtr;
    // A refused list must leave the cursor where it was, so that no stream space is used up.
    EXPECT_EQ(Scene::AddInstanceListPrimitive(0, instances, flags), nullptr);
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped + 1);
    EXPECT_EQ(Scene::PrimDmaDataPtr, cursor);
}

TEST_F(Submission, ACopiedPrimitiveReadsOnlyItsDataAndMovesItsArrays)
{
    Primitive source(40);
    u8* copy = Scene::CopyPrimitive(source.mBlock);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OSHostToConsole(copy) % 32, 0u);
    // Only the first 16 bytes can match, since the next 16 hold the array addresses that the copy
    // adjusts.
    EXPECT_EQ(std::memcmp(copy, source.mBlock, 16), 0);
    EXPECT_EQ(std::memcmp(copy + 32, source.mBlock + 32, 40), 0);
    // Header and data end at 32 + 40 = 72, and the block is filled up to 96. The source holds 0xAA
    // past its data, so zeros here show that the copy stopped at the declared size.
    for (u32 i = 72; i < 96; ++i)
    {
        EXPECT_EQ(copy[i], 0) << i; // the rest of the last block
    }
    EXPECT_EQ(Scene::PrimDmaDataPtr, copy + 96);
    // Unsigned subtraction wraps if the copy lies below the source, and adding the distance wraps
    // back, so the expected addresses hold either way.
    const u32 distance = OSHostToConsole(copy) - OSHostToConsole(source.mBlock);
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Bytes::LoadBE32(copy + 16 + 4 * i), 0x00100000u * (i + 1) + distance);
    }
    // A data size past the primitive's memory is refused.
    Primitive bad(0x7FFFFF00u);
    EXPECT_EQ(Scene::CopyPrimitive(bad.mBlock), nullptr);
}

TEST_F(Submission, ARefusedStreamWriteSkipsTheSubmission)
{
    const short m = Material(10, 4);
    const u32 refused = Scene::GetRefusedWrites();
    const Record* last = nullptr;
    u32 added = 0;
    while (Scene::GetRefusedWrites() == refused)
    {
        // The flag 0x8 gives the full form, so all the records filling the stream have the same
        // size and the colour counts them.
        Scene::AddPrimitive(m, Params(mPrim, 0x8, added));
        // The submission that ends the loop is itself refused, so it must neither be counted nor
        // taken as the last record.
        if (Scene::GetRefusedWrites() == refused)
        {
            last = RenderRegionManager::PrimitiveList_list[mRegionA].curr[m];
            ++added;
        }
    }
    // Read after the loop, so the refusal that ended it is not part of the two expected below.
    const u32 skipped = Scene::GetSkippedSubmissions();
    Scene::AddPrimitive(m, Params(mPrim, 0x8, 0xFFFF));
    Scene::AddFlat2DPrimitive(m, mPrim.mBlock, 0, 1);
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped + 2);
    EXPECT_EQ(RenderRegionManager::PrimitiveList_list[mRegionA].curr[m], last);
    ASSERT_NE(last, nullptr);
    // The old tail must still end the list: linking it before the write was known to succeed would
    // leave it pointing at a record that does not exist.
    EXPECT_EQ(last->next, 0u);
    EXPECT_EQ(last->rgba, added - 1);
    // The cursor stops early enough to keep the minimum display list's space free at the end of
    // the buffer.
    EXPECT_LE(Scene::PrimDmaDataPtr + Scene::kMinDisplayList, Scene::PrimDmaDataBase + Scene::PrimBufferSize);
}

TEST_F(Submission, BadSubmissionsAreSkipped)
{
    const short m = Material(10, 4);
    const u32 skipped = Scene::GetSkippedSubmissions();
    Scene::AddPrimitive(3000, Params(mPrim, 0)); // a free slot
    Scene::AddPrimitive(-1, Params(mPrim, 0));
    u8 onTheStack[64] = {};
    Scene::Add2DPrimitive(m, onTheStack, 0); // the processor cannot read it
    // A callback record without a function is refused as well.
    Scene::AddCallbackPrimitive(m, nullptr, nullptr);
    // Set directly to stand for a frame with no active region; the material is valid, so the
    // missing region is the only cause of the skip.
    RenderRegionManager::active_RenderRegion = -1;
    Scene::AddPrimitive(m, Params(mPrim, 0));
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped + 5);
    RenderRegionManager::SetActiveRenderRegion(mRegionA);
    EXPECT_TRUE(List(mRegionA, m).empty());
    Scene::End(false);
    // The sixth skip comes from the closed frame alone, as material, primitive and region are all
    // good by now.
    Scene::AddPrimitive(m, Params(mPrim, 0)); // no frame open
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped + 6);
}

// Adds the material number and not one, so the total shows which material was passed as well as
// that the call was made.
void CountCall(short material, void* userdata)
{
    *static_cast<int*>(userdata) += material;
}

TEST_F(Submission, ACallbackRecordNamesItsFunctionAndMaterial)
{
    const short m = Material(10, 4);
    // The frame's walk calls it again when the fixture ends the frame, after
    // this body has returned: the count must outlive it.
    static int calls;
    // A static keeps the sum of an earlier run in the same process, so it is cleared before use.
    calls = 0;
    Scene::AddCallbackPrimitive(m, &CountCall, &calls);
    const Record* r = List(mRegionA, m).at(0);
    EXPECT_EQ(r->flags, 0x02000000u);
    EXPECT_EQ(r->matref2, static_cast<u32>(m));
    Scene::PrimitiveCallbackFn fn = nullptr;
    void* data = nullptr;
    ASSERT_TRUE(Scene::GetCallback(*r, fn, data));
    // The material number comes from the record's second matrix reference, as it would for a
    // reader that has only the record.
    fn(static_cast<short>(r->matref2), data);
    EXPECT_EQ(calls, m);

    Record other = Params(mPrim, 0);
    // The record lacks the flag 0x02000000, so its fields must not be taken for a function and its
    // data.
    EXPECT_FALSE(Scene::GetCallback(other, fn, data));
}

TEST_F(Submission, FogGoesInOneRecordOrTwo)
{
    const short image = Material(10, 4);
    const short fog = Material(11, 4);
    const u8* fogMatrix = Scene::nrmtexmtx_ref;
    Scene::AddFogPrimitive(image, fog, mPrim.mBlock, Params(mPrim, 0x1), Scene::ident_ref, nullptr, nullptr,
                           fogMatrix, 0x80FFFFFFu, 0, 0);
    const Record* one = List(mRegionA, image).at(0);
    // The caller's 0x1 gains 0x2000, and the fog matrix and colour travel in the same record,
    // leaving the fog material's list empty.
    EXPECT_EQ(one->flags, 0x2001u);
    EXPECT_EQ(one->matref6, OSHostToConsole(fogMatrix));
    EXPECT_EQ(one->rgba2, 0x80FFFFFFu);
    EXPECT_TRUE(List(mRegionA, fog).empty());

    // Turning the switch off asks for fog as a second pass. It is a global, so it is put back to 1
    // after the call.
    Scene::MultiTextureFog = 0;
    Scene::BonePalettes bones{};
    ASSERT_TRUE(Scene::Allocate_MatrixPalette(3, bones, false));
    EXPECT_EQ(bones.mPaletteSize, 3u);
    EXPECT_EQ(bones.mBonePaletteRef % 32, 0u);
    Scene::AddFogPrimitive(image, fog, mPrim.mBlock, Params(mPrim, 0x1), Scene::ident_ref, &bones,
                           Scene::zeromtx_ref, fogMatrix, 0x80FFFFFFu, 0, 0x4);
    Scene::MultiTextureFog = 1;
    // Without 0x2000 the image record carries no fog; the fog material's record takes the matrix
    // and colour instead, in its second reference and its first colour.
    EXPECT_EQ(List(mRegionA, image).at(1)->flags, 0x1u);
    const Record* pass = List(mRegionA, fog).at(0);
    EXPECT_EQ(pass->flags, 0x804Du);
    EXPECT_EQ(pass->matref1, OSHostToConsole(Scene::ident_ref));
    EXPECT_EQ(pass->matref2, OSHostToConsole(fogMatrix));
    EXPECT_EQ(pass->matref3, bones.mBonePaletteRef);
    EXPECT_EQ(pass->matref4, OSHostToConsole(Scene::zeromtx_ref));
    EXPECT_EQ(pass->rgba, 0x80FFFFFFu);
}

TEST_F(Submission, APixelFormatChangeNeedsItsTexture)
{
    const short wrong = Material(10, 4);
    const u32 skipped = Scene::GetSkippedSubmissions();
    Scene::AddChangeRegionPSMPrimitive(wrong, mRegionB, 1, 3);
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped + 1);
    EXPECT_TRUE(List(mRegionB, wrong).empty());
    // A refused change must leave no trace: no record in the region and no texture bound to it.
    EXPECT_EQ(mTextures.mBoundRegion, -1);

    const short psm = Material(3, 4);
    Scene::AddChangeRegionPSMPrimitive(psm, mRegionB, 1, 3);
    EXPECT_EQ(mTextures.mBoundTexture, Textures::Handle(3));
    EXPECT_EQ(mTextures.mBoundRegion, mRegionB);
    EXPECT_EQ(mTextures.mBoundMemory, Scene::ZTextureCopyBuffer);
    EXPECT_EQ(RenderRegionManager::active_RenderRegion, mRegionA); // restored
    // The records belong to region b, named in the call, although region a is active before and
    // after.
    const std::vector<const Record*> records = List(mRegionB, psm);
    ASSERT_EQ(records.size(), 2u);
    // The first is the same marker that AddTextureBindingResetPrimitive makes, and it must come
    // before the record that follows.
    EXPECT_EQ(records[0]->flags, 0x80000000u);
    EXPECT_EQ(records[1]->flags, 0x50008030u);
    EXPECT_EQ(records[1]->cmd(), 0u);
    EXPECT_EQ(records[1]->litref1, 3u);
    const EngineMaterial* m = EMM::GetMaterial(psm);
    // These states are read from the registered material and not from the records: depth writes
    // must be off and the blend a plain copy of the colour.
    EXPECT_EQ(m->rstate.zwrite_enable(), 0u);
    EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_COPYRGB});
}

TEST_F(Submission, TheOriginProjectsToTheRegionsCentre)
{
    const f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    f32 pos[3] = {0, 0, 0};
    Scene::Get2D_Coord(identity, pos);
    EXPECT_EQ(pos[0], 200.0f); // of 400 x 300
    EXPECT_EQ(pos[1], 150.0f);
    // Coordinates run from -1 to 1 and y is turned over: x gives (1 + 1) / 2 * 400 = 400, y gives
    // (1 + 1) / 2 * 300 = 300. The result replaces the input in place.
    f32 corner[3] = {1, -1, 0};
    Scene::Get2D_Coord(identity, corner);
    EXPECT_EQ(corner[0], 400.0f);
    EXPECT_EQ(corner[1], 300.0f);
}
} // namespace

namespace
{
TEST_F(Submission, AReflectedRecordGetsItsConvertedPrimitiveOrDrawsWithout)
{
    const short m = Material(10, 4);
    // An arbitrary handle other than 1, so that the fallback to 1 at the end can be told from a
    // handle left alone.
    EMM::SetPixelShaderHandle(m, 7);
    cMatrix ident;
    ident.BuildIdentity();
    const u8* env = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1);
    ASSERT_NE(env, nullptr);

    // A float-position quad with normals and one texture set.
    PRIM_VERTEX v[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // The corners run (0, 0), (1, 0), (0, 1), (1, 1), all at depth 1.
        v[i].Set_XYZ_32(static_cast<f32>(i & 1), static_cast<f32>(i >> 1), 1.0f);
        v[i].normal.normal32.Z = 127;
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(0x2012, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    const unsigned long* quad = builder.End();
    ASSERT_NE(quad, nullptr);
    Record p;
    p.Init();
    p.prim = OSHostToConsole(quad);
    p.matref1 = OSHostToConsole(Scene::ident_ref);
    p.matref2 = OSHostToConsole(env);
    // The flag 0x200 asks for the reflection, whose data is in the second matrix reference.
    // Conversion replaces the primitive and clears the flag, so a flag still set marks a record
    // listed unconverted.
    p.flags = 0x200;
    Scene::AddPrimitive(m, p);
    const Record* converted = List(mRegionA, m).at(0);
    EXPECT_NE(converted->prim, p.prim);
    EXPECT_EQ(converted->flags & 0x200u, 0u);
    EXPECT_EQ(EMM::GetPixelShaderHandle(m), 7u);

    // Data the conversion cannot read: listed as it is, drawn without the
    // reflection.
    p.prim = OSHostToConsole(mPrim.mBlock);
    Scene::AddPrimitive(m, p);
    const Record* kept = List(mRegionA, m).at(1);
    EXPECT_EQ(kept->prim, p.prim);
    EXPECT_EQ(kept->flags, 0x200u);
    // The reflection is dropped by changing the material's handle, since the record itself is left
    // as submitted.
    EXPECT_EQ(EMM::GetPixelShaderHandle(m), 1u);
}
} // namespace

namespace
{
// An End without a Begin builds a frame, but not from the last frame's
// records, whose buffer it may reuse.
TEST_F(Submission, AnEndWithoutABeginForgetsTheLastFramesLists)
{
    const short m = Material(10, 4);
    // One sorted and one unsorted material, so both kinds of list hold a record that has to be
    // forgotten.
    const short u = Material(11, 4, 1);
    Scene::Add2DPrimitive(m, mPrim.mBlock, 0);
    Scene::Add2DPrimitive(u, mPrim.mBlock, 0);
    Scene::End(false);
    EXPECT_NE(Scene::RenderRegionList_MaterialMask[m], 0u); // kept to the end of the frame
    // No frame is open here, so there has been no Begin to empty the lists and End must do it.
    Scene::End(false);
    EXPECT_EQ(Scene::RenderRegionList_MaterialMask[m], 0u);
    EXPECT_EQ(Scene::RenderRegionList_MaterialMask[u], 0u);
    EXPECT_EQ(Scene::m_UnsortedPrim_Start[4], nullptr);
}
} // namespace

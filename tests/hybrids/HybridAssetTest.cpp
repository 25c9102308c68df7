/*
 * Builds entity images from text, loads them through the entity loader and checks what then stands
 * in the hybrid manager, the reference buckets and the trace. Loading works inside the image:
 * pointers are fixed up in place, and references and texts stay in its buffer, so an image has to
 * outlive the objects made from it. The first half follows good images through creation, linking,
 * reload and unload. The second half damages single words of a good image and expects a refusal
 * with one explaining line, no object, no reference left in a bucket and the bytes as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/core/ByteReader.h"
#include "hybrids/HybridRef.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginLight.h"
#include "hybrids/PluginRender.h"
#include "streaming/PloskAssetManager.h"
#include "tests/entities/Sha256.h"

namespace
{

using namespace HybridTest;
using EntityAssetTest = Hybrids;

// The static_cast checks nothing at run time, so the type ID is compared first. A null object or
// one of another type gives null, which the callers catch with an ASSERT before they use the
// result.
cHybridRender* AsRender(Hybrid* object)
{
    return object != nullptr && object->mTypeID == cHybridRender::mBaseID
               ? static_cast<cHybridRender*>(object)
               : nullptr;
}

// The render plugin does not hold the instance itself: the value in m_pModel is handed to the
// instance manager, which answers with the instance. The board must not be null here.
const cModelInstance* RenderModel(const cHybridRender* board)
{
    return cModelPropManager::GetSingleton()->GetModelInstance(board->mRender.mDynamicMesh.m_pModel);
}

// Follows one image from text to objects and back out, and fixes the numbers that later tests rely
// on: the size, the bytes, the name hash and the two bucket indexes.
TEST_F(EntityAssetTest, TheWorkedFixtureCreatesTheBoardWithItsPluginSeedAndAWaitingReference)
{
    const std::vector<u8> bytes = FromText(kBoardText);
    ASSERT_EQ(bytes.size(), 192u);
    // The digest pins each byte that the text turns into. The damage cases further down write to
    // fixed offsets in these same 192 bytes, so a change in the layout shows up here first.
    EXPECT_EQ(TestHash::Sha256(bytes), "56c603b377e317b553190d6e239ea38fe620fbd367997354d7e06b9b38d67d8d");

    Image image(bytes);
    ASSERT_EQ(image.Create("Board01"), 1u);
    cHybridRender* board = AsRender(gHybridManager.GetpHybridFromEntityName("Board01", 0));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mEntityNameHash, 0x09588751u);
    // 135 is 0x87, the second lowest byte of 0x09588751. The buckets of waiting references use the
    // lowest byte instead, so the two tables give different indexes for the same hash.
    EXPECT_EQ(HybridManager::NameBucket(board->mEntityNameHash), 135u);
    EXPECT_EQ(gHybridManager.HashNameTable[135], board);
    EXPECT_EQ(board->mPosition.wa.x, 1.0f);
    EXPECT_EQ(board->mPosition.wa.y, 2.0f);
    EXPECT_EQ(board->mPosition.wa.z, 3.0f);
    EXPECT_EQ(board->mPosition.wa.w, 1.0f);
    const cModelInstance* model = RenderModel(board);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mFileId.mNameHash, 0xDEADBEEFu);
    EXPECT_TRUE(board->mRender.mHidden);
    EXPECT_EQ(model->mLightingType, cModelInstanceManager::eNONE)
        << "the seed's default (lit) is asked for; the instance manager sets only flat lighting";
    EXPECT_EQ(board->mRender.mpHybrid, board);
    // Creation alone leaves the object deferred. It becomes active only when the deferred objects
    // are linked, which this test never does.
    EXPECT_EQ(board->mbIsDeferred_loading, 1u);

    const std::span<HybridRef> refs = HybridLoader_GetImageReferences(image.data());
    // The object this reference names does not exist, so it waits with a null pointer in the
    // bucket of its hash: 0x083C82A1 ends in 0xA1, which is 161. The bucket points straight at the
    // record inside the image, which is why an unload must take it out.
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].mNameHash, 0x083C82A1u);
    EXPECT_EQ(refs[0].mpHybrid, nullptr);
    EXPECT_EQ(gpHybridRefUnbounds[161], &refs[0]);

    // Unloaded under the entity's own name: the object goes, the reference too.
    EXPECT_EQ(image.Delete("Board01"), 1u);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityNameHash(0x09588751u), nullptr);
    EXPECT_EQ(gpHybridRefUnbounds[161], nullptr);
}

// Goes through the asset manager instead of calling the loader directly, which also shows that the
// handler is registered for this extension. The unload is given size 0 and still removes the
// object.
TEST_F(EntityAssetTest, TheHandlerTakesEntityAssetsThroughTheAssetManager)
{
    EXPECT_EQ(g_HybridAssetHandler.mExtHash, 0x06C5B0B9u);
    Image image(kBoardText);
    cPloskFileIdentifier id;
    id.SetFileName("Board01.Entity", "Entity");
    gPloskAssetList.Init();
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(image.data(), image.size(), &id));
    EXPECT_NE(gHybridManager.GetpHybridFromEntityName("Board01", 0), nullptr);
    gPloskAssetManager.AssetUnLoad(image.data(), 0, &id);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Board01", 0), nullptr);

    // One changed byte of the magic: refused, and the handler leaves it as it was.
    Image wrong(kBoardText);
    wrong.data()[3] = 0x02;
    // The copy is taken after the magic was changed, so the comparison shows only what the refused
    // load itself wrote. A loader that applied its fix-ups before it checked the magic would fail
    // here.
    std::vector<u8> before(wrong.data(), wrong.data() + wrong.size());
    TraceLines trace;
    EXPECT_EQ(wrong.Create(), 0u);
    EXPECT_EQ(std::vector<u8>(wrong.data(), wrong.data() + wrong.size()), before);
    EXPECT_EQ(trace.Count("not an entity image"), 1);
}

TEST_F(EntityAssetTest, AnImageWithoutAttributesGetsTheTypesDefaultsItsNameAndPlacement)
{
    // The four matrix rows land in xa, ya, za and wa in that order: row one gives xa.y = 1, row
    // two gives ya.x = -1 and the last row gives the position 4 5 6. There is no attribute line,
    // so the light values checked below come from the defaults of the type.
    Image image(std::string("type HybridLight\nname Lamp\nmatrix 0 1 0 0  -1 0 0 0  0 0 1 0  4 5 6 1\n"));
    ASSERT_EQ(image.Create(), 1u);
    auto* lamp = static_cast<cHybridLight*>(gHybridManager.GetpHybridFromEntityName("Lamp", 0));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->mTypeID, cHybridLight::mBaseID);
    EXPECT_EQ(lamp->mPosition.xa.y, 1.0f);
    EXPECT_EQ(lamp->mPosition.ya.x, -1.0f);
    EXPECT_EQ(lamp->mPosition.wa.z, 6.0f);
    EXPECT_EQ(lamp->mLight.mType, 2u);
    EXPECT_EQ(lamp->mLight.mColour.w, 1.0f);
    EXPECT_EQ(lamp->mLight.mIntensity, 2.0f);
    EXPECT_EQ(lamp->mLight.mLocalLight, 1u);
}

TEST_F(EntityAssetTest, UnknownPluginTypesKeysAndShortValuesAreSteppedOver)
{
    // The first MeshName belongs to the unknown plugin and must not reach the render plugin: the
    // model has to end with 0xDEADBEEF, not 1. Each thing skipped is followed by something that
    // must still be read, so a step of the wrong length would lose the later values.
    Image image(std::string(R"(type HybridRender
name Board01
plugin NoSuchPlugin
attribute MeshName words 1 2 3 4
plugin PluginRender
attribute NoSuchKey words 7 7 7 7
attribute Hidden bytes 00 01
attribute MeshName words 0xDEADBEEF 0 0 0
attribute "recieve SHADOW" word 0
)"));
    ASSERT_EQ(image.Create(), 1u);
    cHybridRender* board = AsRender(gHybridManager.GetpHybridFromEntityName("Board01", 0));
    ASSERT_NE(board, nullptr);
    const cModelInstance* model = RenderModel(board);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mFileId.mNameHash, 0xDEADBEEFu);
    // quirk: a two-byte value of a word attribute is refused; the default stays.
    EXPECT_FALSE(board->mRender.mHidden);
    EXPECT_FALSE(model->mShadowReceive) << "keys match in any case";
}

TEST_F(EntityAssetTest, TextAttributesPointIntoTheImage)
{
    Image image(std::string(R"(type HybridTQAnimatedEntity
name Walker
attribute LoopAnimName text "stone hall"
)"));
    ASSERT_EQ(image.Create(), 1u);
    auto* walker =
        static_cast<cHybridTQAnimatedEntity*>(gHybridManager.GetpHybridFromEntityName("Walker", 0));
    ASSERT_NE(walker, nullptr);
    const char* text = walker->m_LoopAnimName;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "stone hall");
    // The pointer has to lie within the buffer of the image, from its first byte up to but not
    // including its end. The object therefore borrows the text, and releasing the image first
    // would leave the pointer dangling.
    EXPECT_GE(reinterpret_cast<const u8*>(text), image.data());
    EXPECT_LT(reinterpret_cast<const u8*>(text), image.data() + image.size());

    // Puts a number behind a text twice, once among the attributes of the object and once in those
    // of its plugin. Both floats come out right only if the loader steps over each text value by
    // its stored size.
    Image reverbImage(std::string(R"(type HybridReverbPlayer
name Reverb
attribute SetReverbMsg text "cave"
attribute Level float 0.75
plugin PluginReverb
attribute SoftwareName text "stone hall"
attribute "NG Decay" float 2.5
)"));
    ASSERT_EQ(reverbImage.Create(), 1u);
    auto* reverb = static_cast<cHybridReverbPlayer*>(gHybridManager.GetpHybridFromEntityName("Reverb", 0));
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->mReverbPlayerAttributes.mLevel, 0.75f) << "the values after a text are read in place";
    EXPECT_EQ(reverb->mReverb.mNGDecay, 2.5f);
}

// The lamp stays loaded through both rounds because its image owns the reference under test. In
// each round the reference binds when the board is linked, and it goes back to waiting when the
// board is unloaded.
TEST_F(EntityAssetTest, ReloadingAnImageBindsTheReferencesOfOthersAgain)
{
    const std::string lampText = "type HybridLight\nname Lamp01\nreference Board01\n";
    Image lamp(lampText);
    ASSERT_EQ(lamp.Create(), 1u);
    for (int round = 0; round < 2; ++round)
    {
        Image board(kBoardText); // a fresh copy each load, as from the disc
        ASSERT_EQ(board.Create(), 1u);
        gHybridManager.LinkDeferredHybrids();
        Hybrid* object = gHybridManager.GetpHybridFromEntityName("Board01", 0);
        ASSERT_EQ(HybridLoader_GetImageReferences(lamp.data())[0].mpHybrid, object) << round;
        EXPECT_EQ(board.Delete(), 1u);
        EXPECT_EQ(HybridLoader_GetImageReferences(lamp.data())[0].mpHybrid, nullptr) << round;
        // After the unload the reference keeps the hash of "Board01" although its pointer is null.
        // The next round can bind only because of that.
        EXPECT_EQ(HybridLoader_GetImageReferences(lamp.data())[0].mNameHash, 0x09588751u) << round;
    }
    EXPECT_EQ(lamp.Delete(), 1u);
}

TEST_F(EntityAssetTest, UnloadDestroysWhatTheImageCreatedWhateverTheAssetIsNamed)
{
    Image image(kBoardText);
    // The asset name given here differs from the entity name in the image. The delete still finds
    // "Board01", so the unload must go by what the image created and not by the name of the asset.
    ASSERT_EQ(image.Create("NotTheBoard"), 1u);
    Hybrid* board = gHybridManager.GetpHybridFromEntityName("Board01", 0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(image.Delete("NotTheBoard"), 1u);
    EXPECT_EQ(gHybridManager.mpActiveHybrids, nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Board01", 0), nullptr);
}

TEST_F(EntityAssetTest, AnImageIsCreatedOnceAndAnObjectGoneBeforeItsUnloadIsReported)
{
    Image image(kBoardText);
    ASSERT_EQ(image.Create(), 1u);
    {
        TraceLines trace;
        // The image already has its fix-ups applied, and its references are registered from its
        // own memory. A second creation would work on changed words, so it is refused and answers
        // 0.
        EXPECT_EQ(image.Create(), 0u);
        EXPECT_EQ(trace.Count("is loaded already"), 1);
    }
    EXPECT_EQ(gHybridManager.mpActiveHybrids->mpNext, nullptr) << "one object";

    // The buffer's sweep took the object first (it outlived its asset).
    gHybridManager.HybridDestroy(gHybridManager.GetpHybridFromEntityName("Board01", 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(image.Delete("Board01"), 0u);
    // quirk: the debug line of a missing object, with the asset's name hash.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "not found - 9588751\n");
    EXPECT_EQ(gpHybridRefUnbounds[161], nullptr) << "its references went all the same";
}

TEST_F(EntityAssetTest, ObjectsStillOfAnUnloadedBufferAreDestroyedWithALine)
{
    // The current context at the time of creation becomes the buffer number of the object. It is
    // set back to 0 before "Kept" is made, so the two objects belong to different buffers and only
    // "Stray" may be swept.
    PlatformResource::SetCurrentContext(3);
    Hybrid* stray = CreateDefault("HybridLight", "Stray");
    PlatformResource::SetCurrentContext(0);
    Hybrid* kept = CreateDefault("HybridLight", "Kept");
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->mbufferId, 3u);
    TraceLines trace;
    VOQ::StreamBufferId three;
    three.mStreamIndex = 3;
    gHybridManager.DestroyBufferHybrids(three);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Stray", 0), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Kept", 0), kept);
    EXPECT_EQ(trace.Count("\"Stray\" outlived its asset in stream buffer 3"), 1);
}

// ---- damaged images -------------------------------------------------------------------

void Put(std::vector<u8>& bytes, std::size_t at, u32 value)
{
    Bytes::StoreBE32(bytes.data() + at, value);
}

// One way to spoil the fixture. For example, its only reference record fills 0xA0 to 0xB4, which
// is 20 bytes; with the table moved to 0xB0 the record would end at 0xC4, behind the 0xC0 bytes of
// the image.
struct DamagedCase
{
    const char* mName;
    // Runs on a good image before it is loaded. The wrapping counts are chosen so that their byte
    // size overflows 32 bits to a small number: 0x40000001 fix-ups of 4 bytes give 4, and
    // 0x0CCCCCCD references of 20 bytes give 4 as well. A check that multiplied in 32 bits would
    // let them pass.
    std::function<void(std::vector<u8>&)> mDamage;
    // A part of the expected trace line. It names the check that has to catch the damage: the
    // image cut at 0x80 is refused for its fix-up table at 0xB4, not for the value it was cut in.
    const char* mReason;
};

// The worked fixture: fix-ups at 0xB4 (one, 0x18), references at 0xA0, the
// plugin record at 0x68 with its attributes at 0x74 and 0x90, the name at 0xB8.
const DamagedCase kDamaged[] = {
    {"shorter than the header", [](std::vector<u8>& b) { b.resize(0x60); }, "shorter than its header"},
    {"references past the end", [](std::vector<u8>& b) { Put(b, 0x10, 0xB0); }, "references lie outside"},
    {"cut inside a value", [](std::vector<u8>& b) { b.resize(0x80); }, "fix-up table lies outside"},
    {"a fix-up table past the end", [](std::vector<u8>& b) { Put(b, 0x08, 0xFFFFFFF0u); },
     "fix-up table lies outside"},
    {"a fix-up count that wraps", [](std::vector<u8>& b) { Put(b, 0x04, 0x40000001u); },
     "fix-up table lies outside"},
    {"a reference count that wraps", [](std::vector<u8>& b) { Put(b, 0x0C, 0x0CCCCCCDu); },
     "references lie outside"},
    {"a fix-up off a word", [](std::vector<u8>& b) { Put(b, 0xB4, 0x19); }, "off a word"},
    {"a fix-up past the end", [](std::vector<u8>& b) { Put(b, 0xB4, 0x1000); }, "lies outside or off a word"},
    {"a fix-up whose target is past the end", [](std::vector<u8>& b) { Put(b, 0x18, 0x1000); },
     "points outside the image"},
    {"a fix-up on the attribute count", [](std::vector<u8>& b) { Put(b, 0xB4, 0x60); },
     "changes a word the loader reads"},
    {"a fix-up on the plugin count", [](std::vector<u8>& b) { Put(b, 0xB4, 0x64); },
     "changes a word the loader reads"},
    {"an attribute count past the end", [](std::vector<u8>& b) { Put(b, 0x60, 0x100); },
     "attribute count runs past"},
    {"a plugin count past the end", [](std::vector<u8>& b) { Put(b, 0x64, 0x100); },
     "plugin count runs past"},
    {"a value size past the end", [](std::vector<u8>& b) { Put(b, 0x78, 0x1000); },
     "value runs past the end"},
    {"a value size that wraps", [](std::vector<u8>& b) { Put(b, 0x78, 0xFFFFFFF8u); },
     "value runs past the end"},
    {"a name that is not fixed up", [](std::vector<u8>& b) { Put(b, 0x04, 0); }, "entity name lies outside"},
    {"a name without its end", [](std::vector<u8>& b) { b.back() = 'x'; }, "not terminated"},
    {"an unknown type", [](std::vector<u8>& b) { Put(b, 0x1C, 0x12345678u); },
     "names no known type (hash 12345678)"},
};

class DamagedEntityTest : public Hybrids, public ::testing::WithParamInterface<DamagedCase>
{
};

// A refusal has to be complete. The single line must name both the asset and the reason, and since
// the reference records live in the image, a bucket still pointing at one would dangle once the
// image is gone.
TEST_P(DamagedEntityTest, IsRefusedWithOneLineAndLeftAsItWas)
{
    std::vector<u8> bytes = FromText(kBoardText);
    GetParam().mDamage(bytes);
    Image image(bytes);
    TraceLines trace;
    EXPECT_EQ(image.Create("Board01.Entity"), 0u);
    EXPECT_TRUE(image.Unchanged());
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("entity \"Board01.Entity\""), std::string::npos) << trace.Lines()[0];
    EXPECT_NE(trace.Lines()[0].find(GetParam().mReason), std::string::npos) << trace.Lines()[0];
    EXPECT_EQ(gHybridManager.mpActiveHybrids, nullptr);
    for (HybridRef* bucket : gpHybridRefUnbounds)
        EXPECT_EQ(bucket, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedEntityTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& param)
                         {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: "a fix-up off a word" turns
                             // into a_fix_up_off_a_word. Two cases must still differ after that,
                             // as duplicate names are rejected.
                             std::string name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values other than EOF.
                             for (const char* c = param.param.mName; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(EntityAssetTest, TextsMustBeFixedUpInsideTheImageAndListedOnce)
{
    const std::string text = "type HybridMusicPlayer\nname Music\nattribute PlayMsg text \"go\"\n";
    const std::vector<u8> good = FromText(text);
    u32 table = 0;
    // The position of the fix-up table depends on the text, so it is read from the header instead
    // of being written down as in the fixed cases above.
    ASSERT_TRUE(Bytes::be32(good, 0x08, table));
    for (int damage = 0; damage < 2; ++damage)
    {
        // Each round starts from the good bytes, so only one fault is present at a time. The good
        // image has two fix-ups, the name first and the text second: a count of 1 drops the text,
        // and 0x18 written over the second entry repeats the name.
        std::vector<u8> bytes = good;
        if (damage == 0)
            Put(bytes, 0x04, 1); // the text's fix-up left out: its word stays an offset
        else
            Put(bytes, table + 4, 0x18); // the name's fix-up listed twice
        Image image(bytes);
        TraceLines trace;
        EXPECT_EQ(image.Create(), 0u) << damage;
        EXPECT_TRUE(image.Unchanged()) << damage;
        EXPECT_EQ(trace.Count(damage == 0 ? "text attribute lies outside" : "listed twice"), 1) << damage;
    }
    // The same bytes without damage load, so the refusals above came from the changed word alone
    // and left nothing behind that blocks a later load.
    Image image(good);
    EXPECT_EQ(image.Create(), 1u);
}

TEST_F(EntityAssetTest, WithoutTheTraceARefusalGoesToTheHostOutput)
{
    std::vector<u8> bytes = FromText(kBoardText);
    Put(bytes, 0x1C, 0x12345678u);
    Image image(bytes);
    // No TraceLines object lives in this test, which is what sends the line to stderr. The capture
    // has to start before the load, and the comparison covers the whole output, so a second line
    // would fail it too.
    testing::internal::CaptureStderr();
    EXPECT_EQ(image.Create("Board01.Entity"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "hybrids: entity \"Board01.Entity\" names no known type (hash 12345678); nothing created\n");
}

} // namespace

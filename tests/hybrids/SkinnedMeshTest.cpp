// The skinned mesh: a skin of the two-bone model bound to a character's
// skeleton and posed through the render-data bridge.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "charanim/KZV.h"
#include "charanim/src/AnimView.h"
#include "foundation/memory/GlobalAllocator.h"
#include "hybrids/PluginRenderSkinned.h"
#include "hybrids/SkinnedMesh.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/hybrids/SkinnedSceneSupport.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/renderframework/SkinTestSupport.h"

namespace
{

// SetResource and BindAnimation are both given this one node name, so the skin's readers and the
// animation's writers meet on the same variables.
constexpr const char* kNode = "walker//0001";

cModelSkinManager* Skins()
{
    return cModelSkinManager::GetSingleton();
}

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// Each test builds on a loaded model: Character() fills m_View, Mesh() makes the skin,
// BindAnimation creates the writers, and UpdateAnimation copies the pose and weights into them.
// The view and the pose buffer are members, so a test changes them in place between updates.
class SkinnedMeshes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkinnedScene::Start();
        Jx::KZV::Initialise(nullptr);
        // Past the bridge's start, so that writes are not taken for a cut's.
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime(40000);
        // The model is registered under the base name whose hash goes into m_Id below. The two
        // strings must agree, or SetResource in Mesh() would ask for a model that was not loaded.
        m_Model.Load("walker", "Jx3", RpmWriter::Write(SkinTest::TwoBoneModel()));
        ASSERT_TRUE(m_Model.loaded);
        m_Id.m_Data[0] = cPloskFileIdentifier::HashBaseName("walker");
    }
    void TearDown() override
    {
        // The mesh goes first, while its model and the skin manager still exist.
        // SkinnedScene::Stop comes last because it shuts down the managers that the earlier steps
        // rely on.
        m_Mesh.reset();
        for (auto& block : m_Characters)
            Jx::KZV::Character_ReleaseLoadedAsset(block.data());
        // The blocks are freed only after every character in them has been released, since the
        // release call is given the block's own memory.
        m_Characters.clear();
        m_Model.Unload();
        SkinnedScene::Stop();
    }

    // A character of one skeleton of those bones, and a view on it whose bone
    // matrices are m_Pose.
    const ChrCntl_ChrInfo_s* Character(CharacterTest::CharacterImageWriter w)
    {
        // The loaded character lives inside the block's memory, so the block must not move. A
        // deque keeps its existing elements in place when another is appended, which a vector
        // would not.
        const CharacterTest::ConsoleBlock& block = m_Characters.emplace_back(w.Build());
        const ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(block.data(), block.size());
        EXPECT_NE(chr, nullptr);
        m_View.character = chr;
        m_View.skeletonIndex = 0;
        // This is the number of matrices m_Pose has room for. A test may lower it to pose fewer
        // bones, but must not raise it above the array's first dimension.
        m_View.maxBones = 4;
        m_View.boneMatrices = m_Pose;
        return chr;
    }
    // The bone order given here is the skeleton's index order, which the tests expect back from
    // IndexOf. Blend shapes are added by the caller to the returned writer, before Build().
    static CharacterTest::CharacterImageWriter Writer(std::vector<std::string> bones, s32 version = 26)
    {
        CharacterTest::CharacterImageWriter w;
        w.version = version;
        w.skeletons.push_back(CharacterTest::SkeletonLayout{0x51u, std::move(bones)});
        return w;
    }
    SkinnedMesh& Mesh()
    {
        // A second call destroys the earlier mesh, so a reference returned before it must not be
        // used afterwards.
        m_Mesh = std::make_unique<SkinnedMesh>();
        m_Mesh->SetResource(m_Id, kNode);
        EXPECT_TRUE(m_Mesh->IsLoaded());
        return *m_Mesh;
    }
    // Where the element sits in the array of a variable the skin reads; -1
    // when it is not there.
    s32 IndexOf(const char* var, const char* array, const char* element) const
    {
        // Any name other than "BONESTACK" selects the blend-shape reader. The update call below is
        // made for its effect on the reader, which has to pick up the writer's current data before
        // an element name can be looked up in it.
        cPruvoReader* reader = std::strcmp(var, "BONESTACK") == 0 ? m_Mesh->m_pSkin->mpPruvoBoneReader
                                                                  : m_Mesh->m_pSkin->mpPruvoBlendShapeReader;
        (void)PRUVO::ReaderUpdateGetpIdata(reader, Now());
        u32 index = 0;
        return PRUVO::ReaderGetArrayIndex(reader, array, element, index) ? static_cast<s32>(index) : -1;
    }
    // A time slot of an interpolated variable; an uninterpolated one has one
    // sample.
    template <class T> static const T& Slot(const cPruvoWriter* writer, u32 slot)
    {
        const cPruvoVar& var = *writer->mpVar;
        // With no buffer in mpData[0] the variable holds a single sample, and the slot argument is
        // then ignored.
        return *static_cast<const T*>(var.mpData[0] != nullptr ? var.mpData[slot] : var.mpInterData);
    }
    void SetBone(u32 bone, const cVector& translation)
    {
        // The matrix is copied over one 4x4 block of m_Pose, so bone must be below 4. The mesh
        // sees the change at the next UpdateAnimation, because m_View points at this array.
        const cMatrix m = SkinTest::Translation(translation.x, translation.y, translation.z);
        std::memcpy(m_Pose[bone], &m, sizeof(m));
    }

    ModelTest::LoadedAsset m_Model;
    ResourceIdentifier m_Id;
    std::deque<CharacterTest::ConsoleBlock> m_Characters;
    // One 4x4 matrix for each of up to four bones. They start as zeros, not as identities, so a
    // test that checks a bone's position sets it first.
    f32 m_Pose[4][4][4] = {};
    ChrCntl_AnimViewInfo_s m_View;
    std::unique_ptr<SkinnedMesh> m_Mesh;
};

} // namespace

// The index an element name resolves to is the bone's place in the skeleton, not in the model.
// Here "Arm-1" is 0, "Spine" is 1 and "root" is 2, so the matrices can be written in skeleton
// order while the skin finds its own bones by name.
TEST_F(SkinnedMeshes, BindingNamesEachAnimationBoneByTheModelBoneItDrives)
{
    // The model's bones are "root" and "Arm-1"; the skeleton puts them in
    // another order and has one the model lacks.
    CharacterTest::CharacterImageWriter w = Writer({"Arm-1", "Spine", "root"});
    w.blendShapeHashes = {1, 2, 3, 4};
    w.blendShapeNames = {"face.smile", "a.b.blink", "wink", ""};
    Character(w);
    SkinnedMesh& mesh = Mesh();
    mesh.BindAnimation(&m_View, kNode);
    ASSERT_NE(mesh.m_Bones.mpWriter, nullptr);
    // The variable is sized for all three skeleton bones, although the model can use only two of
    // them. "Spine" keeps its place, which is why "root" stays at 2.
    EXPECT_EQ(mesh.m_Bones.mpWriter->mpVar->mSize, cSkinBones::GetSize(3));
    EXPECT_EQ(IndexOf("BONESTACK", "BONES", "Arm-1"), 0);
    EXPECT_EQ(IndexOf("BONESTACK", "BONES", "root"), 2);
    EXPECT_EQ(IndexOf("BONESTACK", "BONES", "Spine"), -1) << "a bone the model lacks names nothing";
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "smile"), 0);
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "blink"), 1) << "only what follows the last dot";
    // A name without a dot is used whole.
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "wink"), 2);
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "face.smile"), -1);
    EXPECT_EQ(Skins()->IsBoneRemapValid(mesh.m_pSkin), false) << "nothing read yet";
}

// The image is written as version 25 yet still carries a shape name and hash, which must be
// ignored: neither a name nor a weight may come from them.
TEST_F(SkinnedMeshes, ACharacterBeforeBlendShapesPosesWithNone)
{
    CharacterTest::CharacterImageWriter w = Writer({"root", "Arm-1"}, 25);
    w.blendShapeHashes = {1};
    w.blendShapeNames = {"smile"};
    Character(w);
    SkinnedMesh& mesh = Mesh();
    mesh.BindAnimation(&m_View, kNode);
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "smile"), -1);
    // A weight other than zero is put in the view, so that the zero expected below shows it was
    // not copied.
    m_View.aMorphTargetCtrl[0] = 0.5f;
    mesh.UpdateAnimation(&m_View, true);
    EXPECT_EQ(m_View.numBlendShapes, 0);
    const auto& shapes = Slot<cSkinBlendShapes>(mesh.m_BlendShapes.mpWriter, 0);
    EXPECT_EQ(shapes.mCount, 0u);
    EXPECT_EQ(shapes.mWeights[0], 0.0f);
}

// The first update writes one pose and the second, flagged as a teleport, a different one. If the
// teleport filled only the current slot, the other would still hold bone 1 at y = 1 and a weight
// of 0.25, and interpolation would sweep between the two places.
TEST_F(SkinnedMeshes, APoseIsPlacedInTheWorldFrameAndATeleportFillsBothTimeSlots)
{
    CharacterTest::CharacterImageWriter w = Writer({"root", "Arm-1"});
    w.blendShapeHashes = {1, 2};
    w.blendShapeNames = {"smile", "blink"};
    Character(w);
    SkinnedMesh& mesh = Mesh();
    mesh.BindAnimation(&m_View, kNode);
    // The pose matrices are relative to this frame. Bone 1 at (0, 2, 0) therefore ends up at (10,
    // 2, 0) in the variable, and mOrigin keeps the frame itself.
    mesh.SetWorldFrame(SkinTest::Translation(10, 0, 0));
    SetBone(0, cVector(0, 0, 0));
    SetBone(1, cVector(0, 1, 0));
    m_View.aMorphTargetCtrl[1] = 0.25f;
    mesh.UpdateAnimation(&m_View, false);
    // UpdateAnimation writes the character's shape count back into the view.
    EXPECT_EQ(m_View.numBlendShapes, 2);

    SetBone(1, cVector(0, 2, 0));
    m_View.aMorphTargetCtrl[1] = 0.75f;
    mesh.UpdateAnimation(&m_View, true);
    for (u32 slot : {0u, 1u})
    {
        const auto& bones = Slot<cSkinBones>(mesh.m_Bones.mpWriter, slot);
        EXPECT_EQ(bones.mCount, 2u) << slot;
        EXPECT_EQ(bones.mOrigin.wa.x, 10.0f) << slot;
        EXPECT_EQ(bones.mBones[1].wa.x, 10.0f) << slot;
        EXPECT_EQ(bones.mBones[1].wa.y, 2.0f) << slot << ": the teleport's pose in both";
        const auto& shapes = Slot<cSkinBlendShapes>(mesh.m_BlendShapes.mpWriter, slot);
        EXPECT_EQ(shapes.mCount, 2u) << slot;
        EXPECT_EQ(shapes.mWeights[1], 0.75f) << slot;
    }
}

TEST_F(SkinnedMeshes, NamesAndIndicesOutsideTheCharactersDataAreDropped)
{
    CharacterTest::CharacterImageWriter w = Writer({"root", "Arm-1"});
    w.blendShapeHashes = {1, 2};
    w.blendShapeNames = {"smile", "blink"};
    const ChrCntl_ChrInfo_s* chr = Character(w);
    ASSERT_NE(chr, nullptr);
    // Damage the loaded image: the look-up entry of the first bone by hash
    // gives an index past the skeleton, and the second blend-shape name
    // points outside the image.
    Jx::KZV::Skeleton skeleton;
    // The damage is done before BindAnimation, which is where the names and indices are read.
    ASSERT_TRUE(Jx::KZV::Character_GetSkeleton(chr, 0, skeleton));
    u8* image = chr->image.bytes().data();
    const u32 lookup = skeleton.boneIndexLookupTable.OffsetIn(chr->image);
    // Hash order decides which bone the first entry belongs to, so the test reads the index before
    // overwriting it. If it was 1, "Arm-1" loses its name and "root" must still be found at 0; if
    // it was 0, "root" is lost and "Arm-1" stays at 1.
    const u32 damagedBone = Bytes::LoadBE32(image + lookup + 16);
    Bytes::StoreBE32(image + lookup + 16, 500);
    // The name table holds 4-byte entries, so offset 4 is the second shape's name.
    Bytes::StoreBE32(image + chr->mBlendShapeNames.OffsetIn(chr->image) + 4, chr->image.base() + 0x7FFFFFu);

    SkinnedMesh& mesh = Mesh();
    mesh.BindAnimation(&m_View, kNode);
    // Listed in the skeleton's order, so that damagedBone can index it directly.
    const char* names[] = {"root", "Arm-1"};
    EXPECT_EQ(IndexOf("BONESTACK", "BONES", names[damagedBone]), -1);
    EXPECT_EQ(IndexOf("BONESTACK", "BONES", names[1 - damagedBone]), static_cast<s32>(1 - damagedBone));
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", "smile"), 0);
    // The shape with the bad name keeps slot 1 under an empty name, so the numbering of the shapes
    // does not shift.
    EXPECT_EQ(IndexOf("BLENDSHAPES", "WEIGHTS", ""), 1) << "a name outside the data is empty";

    // A view holding fewer matrices than the skeleton has bones poses those.
    m_View.maxBones = 1;
    mesh.UpdateAnimation(&m_View, false);
    EXPECT_EQ(Slot<cSkinBones>(mesh.m_Bones.mpWriter, 0).mCount, 1u);
}

// A mesh that was never given a resource must accept each call without creating a writer. The
// second half gives a mesh a skin and takes it away again, after which the manager's visible and
// hidden lists must both be empty.
TEST_F(SkinnedMeshes, WithoutASkinNothingIsMadeOrWritten)
{
    Character(Writer({"root"}));
    SkinnedMesh mesh;
    EXPECT_FALSE(mesh.IsValid());
    EXPECT_FALSE(mesh.IsLoaded());
    EXPECT_STREQ(mesh.GetModelName(), "UNKNOWN");
    mesh.SetHidden(true);
    mesh.SetClipNode("clip");
    mesh.BindAnimation(&m_View, kNode);
    mesh.UpdateAnimation(&m_View, true);
    EXPECT_EQ(mesh.m_Bones.mpWriter, nullptr);
    EXPECT_EQ(mesh.m_BlendShapes.mpWriter, nullptr);

    SkinnedMesh& skinned = Mesh();
    skinned.RemoveResource();
    EXPECT_FALSE(skinned.IsValid());
    EXPECT_EQ(Skins()->GetSkins(), nullptr);
    EXPECT_EQ(Skins()->GetHiddenSkins(), nullptr);
}

// The subordinate has no list entry of its own to check: it hangs on the parent skin's
// mpSubordinates, and RemoveResource must unlink it there while the parent is still alive.
TEST_F(SkinnedMeshes, ASubordinateRidesOnItsParentsSkin)
{
    SkinnedMesh& mesh = Mesh();
    SkinnedMeshSubordinate hat;
    EXPECT_FALSE(hat.IsLoaded());
    hat.SetResource(*mesh.m_pSkin, m_Id, kNode);
    ASSERT_TRUE(hat.IsValid());
    EXPECT_TRUE(hat.IsLoaded());
    EXPECT_EQ(mesh.m_pSkin->mpSubordinates, hat.m_pSkinSub);
    hat.SetHidden(true);
    EXPECT_EQ(hat.m_pSkinSub->mHiddenFlag, 1u);
    hat.RemoveResource();
    EXPECT_EQ(mesh.m_pSkin->mpSubordinates, nullptr);
}

// The animated model on an object of no registered type: its character
// definition loaded through the asset manager after its skin's model.
TEST_F(SkinnedMeshes, TheAnimatedModelBuildsItsViewsOnceItsCharacterAndModelHaveLoaded)
{
    Hybrid object;
    cPluginAnimModel plugin;
    plugin.mpHybrid = &object;
    cPluginSeedAnimModel seed{};
    seed.mMeshName = m_Id;
    seed.mRcbName.m_Data[0] = cPloskFileIdentifier::HashBaseName("walker");
    seed.mpAnimStateName = "Idle";
    // The counter is static and shared by every plugin, so the test compares it with its value
    // before Init and not with a fixed number.
    const u32 initialised = cPluginAnimModel::smUidModel;
    plugin.Init(&seed.mBase);
    EXPECT_EQ(cPluginAnimModel::smUidModel, initialised + 1);
    ASSERT_NE(plugin.mpSkin, nullptr);
    EXPECT_EQ(plugin.mAnimState, "Idle");
    // The skin's model is loaded at this point but the character is not, and a step in that state
    // must neither create views nor start the animation state.
    plugin.SimUpdate(Now());
    EXPECT_EQ(plugin.m_pAnimViewInfo, nullptr) << "no view before the character";
    EXPECT_FALSE(plugin.mRunning);

    ModelTest::LoadedAsset character;
    // The load itself builds both views and binds the bones, with no step in between; the checks
    // that follow depend on that. The skeleton order here puts "root" at index 1.
    character.Load("walker", "RCB", Writer({"Arm-1", "root"}).Build());
    ASSERT_TRUE(character.loaded);
    ASSERT_NE(plugin.m_pAnimViewInfo, nullptr);
    ASSERT_NE(plugin.m_pSecondaryAnimViewInfo, nullptr);
    EXPECT_EQ(plugin.m_pAnimViewInfo->next, plugin.m_pSecondaryAnimViewInfo);
    ASSERT_NE(plugin.m_Bones.mpWriter, nullptr);
    EXPECT_EQ(plugin.m_Bones.mpWriter->mpVar->mSize, cSkinBones::GetSize(2));
    u32 index = 0;
    ASSERT_TRUE(PRUVO::ReaderGetArrayIndex(plugin.mpSkin->mpPruvoBoneReader, "BONES", "root", index));
    EXPECT_EQ(index, 1u);

    // The first step starts the state (the character has none, so the view
    // keeps its pose); later steps pose the skin from the identity.
    plugin.SimUpdate(Now());
    EXPECT_TRUE(plugin.mRunning);
    plugin.SimUpdate(Now());
    EXPECT_EQ(Slot<cSkinBones>(plugin.m_Bones.mpWriter, 0).mCount, 2u);
    EXPECT_EQ(Slot<cSkinBones>(plugin.m_Bones.mpWriter, 0).mOrigin.wa, cVector(0, 0, 0, 1));

    // The character's data going takes the views with it.
    character.Unload();
    EXPECT_EQ(plugin.m_pAnimViewInfo, nullptr);
    EXPECT_EQ(plugin.m_pSecondaryAnimViewInfo, nullptr);
    // A step without views must still be accepted, as the plugin outlives the character's data.
    plugin.SimUpdate(Now());
    // The plugin is shut down explicitly while its object and the scene's managers still exist.
    plugin.DeInit();
}

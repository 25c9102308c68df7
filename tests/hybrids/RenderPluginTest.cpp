/*
 * Tests the plugins that put models on game objects: objects are made from edited seeds, a text
 * image or a streamed bundle, the clock and manager are stepped, and what reached the model side
 * is checked. A plugin with a node in the Pruvo bridge is checked through readers on the model's
 * prop, while the model plugin is checked directly on its instance. The managers, the game clock,
 * the flow state and the list of registered types are global, so the fixture sets them up before
 * each test and puts the type list back afterwards. Objects have to be destroyed before the
 * managers below them stop, and a test has to give back the readers it creates itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "HybridTestSupport.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/PluginRender.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskStreamReader.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"
#include "tests/streaming/BundleWriter.h"

// The plugin offsets of a type with a virtual table, as every type's record
// takes them.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using namespace HybridTest;

cModelPropManager& Props()
{
    return *cModelPropManager::GetSingleton();
}

cModelInstanceManager& Instances()
{
    return *cModelInstanceManager::GetSingleton();
}

// Sets the clock of the active timeline and no other. Tests call it just after a change, so that
// the tick at which they read lies later than the change itself.
void SetClock(u32 ticks)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(ticks);
}

// The props and the instances (shown and hidden) alive.
u32 PropCount()
{
    u32 n = 0;
    for (const cModelProp* p = Props().GetProps(); p != nullptr; p = p->mpNext)
        ++n;
    return n;
}
u32 InstanceCount()
{
    u32 n = 0;
    for (const cModelInstance* i = Instances().GetInstances(); i != nullptr; i = i->mpNext)
        ++n;
    for (const cModelInstance* i = Instances().GetHiddenInstances(); i != nullptr; i = i->mpNext)
        ++n;
    return n;
}

// The stamp of the newest value written to the variable a reader reads.
cTime NewestStamp(const cPruvoReader* reader)
{
    // The variable keeps its samples in two slots and mIndex is not the newest one: with mIndex 0
    // the newest stamp is in slot 1, with mIndex 1 in slot 0. The reader must not be null here, so
    // tests check it first where it may be missing.
    const cPruvoVar* var = reader->mpVar;
    return var->mTimes[var->mIndex ^ 1];
}

// Spells the node name as type name, two slashes and eight lower-case hex digits. For an object of
// type RenderSet at console address 0x1000, an addend of 2 gives "RenderSet//00001002". Two
// objects of one type therefore differ only in the digits.
std::string NodeOf(const Hybrid* object, u32 addend = 0)
{
    char node[64];
    std::snprintf(node, sizeof(node), "%s//%08x", gHybridManager.GetpHybridName(object->mTypeID),
                  OSHostToConsole(object) + addend);
    return node;
}

// True when reader reads the variable element of node (a reader of the
// test's own on that node finds the same variable).
bool ReadsFrom(const cPruvoReader* reader, const std::string& node, const char* element, const char* type,
               u32 size)
{
    cPruvoReader* own = PRUVO::ReaderCreate(nullptr, node.c_str(), element, type, cTime(1000), size);
    // Comparing the variable pointers proves more than comparing values, since two variables may
    // hold equal matrices. The result is taken before own is destroyed, because own->mpVar can't
    // be read after that. A missing reader on either side counts as false.
    const bool same = own != nullptr && reader != nullptr && own->mpVar == reader->mpVar;
    if (own != nullptr)
        PRUVO::ReaderDestroy(own, cTime(1000));
    return same;
}

template <class T> T Read(cPruvoReader* reader, u32 ticks)
{
    // Zeroed first, so that after a failed update the caller compares against zeros rather than
    // leftover stack bytes. The failure is recorded by the expectation but does not end the test.
    T value{};
    EXPECT_TRUE(PRUVO::ReaderUpdate(reader, &value, cTime(ticks)));
    return value;
}

// A type of the tests' own with the multi-render and model plugins.
class cRenderSet final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginMultiRender mMulti;
    cPluginModel mModel;
};
u32 cRenderSet::mBaseID = 0;
// Each entry ties the place of a plugin inside cRenderSet to that plugin's kEnum, and End closes
// the list. A plugin added to the class needs an entry here too.
HybridPluginOffset gRenderSetOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cRenderSet, mMulti), PluginMultiRender::kEnum),
    HybridPluginOffset::Entry(offsetof(cRenderSet, mModel), cPluginModel::kEnum),
    HybridPluginOffset::End(),
};
// The type has no attributes of its own, just the end mark. The tests change values by calling
// Tweak on a plugin directly, with that plugin's own attribute index.
HybridAttributeEntry gRenderSetAttributes[] = {kHybridAttributeEnd};
HybridAttributeTable gRenderSetAttributeTable(gRenderSetAttributes);

// The bridge, textures, materials and layers started, the manager with the
// registered types and the test's own; afterwards nothing may be left in the
// bridge, the model managers or the material table.
class RenderPlugins : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        PruvoTest::Bridge::SetUp();
        // TearDown collects textures but never shuts this manager down, so it is still running
        // when the next test starts and must not be initialised twice.
        if (!EngineTextureManager::IsInitialised())
        {
            ASSERT_TRUE(EngineTextureManager::Init(&KESTRA::GlobalAllocator::GetSingleton(),
                                                   &KESTRA::GlobalAllocator::GetSingleton()));
        }
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
        StartHybrids();
        // The head of the type list is saved before Register adds m_Info, which is a member of
        // this fixture. TearDown puts the head back, otherwise the list would go on pointing into
        // a fixture that no longer exists.
        m_Hybrids = HybridTypeLists::spHybridInfos;
        m_Info.Register();
        // Comes after Register so that the manager starts with RenderSet among its types; Create
        // looks the type up by the hash of that name.
        ASSERT_EQ(gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        SetClock(1000);
    }
    void TearDown() override
    {
        // The objects go first because their plugins own the props and instances counted next. A
        // count above zero here means that a plugin did not release its model.
        DestroyAll();
        EXPECT_EQ(PropCount(), 0u);
        EXPECT_EQ(InstanceCount(), 0u);
        StopHybrids();
        // The old head must be back before PreInit runs again, so that the manager is rebuilt from
        // a list without this fixture's type.
        HybridTypeLists::spHybridInfos = m_Hybrids;
        (void)gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton());
        // Dropped materials and textures stay in their tables until they are collected, so this
        // waits until DestroyAll has made the plugins let go of them.
        EngineMaterialManager::GarbageCollect();
        EngineTextureManager::GarbageCollect();
        PruvoTest::Bridge::TearDown();
    }

    // A default object of the type with its plugin seed of that name changed,
    // linked as a loaded bundle's objects are.
    template <class Seed>
    Hybrid* Create(const char* type, const char* plugin, void (*edit)(Seed&), const cMatrix* at = nullptr)
    {
        // Static, so there is one buffer for each Seed type and every call with that type
        // overwrites the seeds of the call before. A pointer kept into the chain would see the
        // next object's values.
        alignas(16) static u8 s_Chain[kHybridSeedChainSize];
        auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
        EXPECT_NE(CreateHybridSeed(ELFHASH::BuildHash(type), chain), nullptr);
        // The position and the plugin seed have to be changed before HybridCreate, since the
        // plugins take their starting values from the chain when the object is made.
        if (at != nullptr)
            chain->mPosition = *at;
        // The seed is found by the hash of the plugin name and then cast without a check, so the
        // name has to belong to a plugin of this type and Seed has to be that plugin's seed type.
        edit(*reinterpret_cast<Seed*>(FindSeed(chain, ELFHASH::BuildHash(plugin), 0)));
        Hybrid* object = gHybridManager.HybridCreate(chain);
        gHybridManager.LinkDeferredHybrids();
        return object;
    }
    static void Run(bool running) { s_FlowState = running ? HybridManager::kGameFlowRunning : 1; }
    static void Step(u32 ticks)
    {
        // The clock and the time passed to SimUpdate are kept equal. Tests rely on this when they
        // compare the stamp of a written value with the tick of the step that wrote it.
        SetClock(ticks);
        (void)gHybridManager.SimUpdate(cTime(ticks));
    }

    HybridInfo* m_Hybrids = nullptr;
    // The seed size is that of a plain HybridSeed because cRenderSet adds no seed fields of its
    // own; its plugins bring theirs along in the chain.
    HybridInfo m_Info{
        "RenderSet",        &ConstructHybrid<cRenderSet>, gRenderSetOffsets,         &cRenderSet::mBaseID,
        sizeof(cRenderSet), sizeof(HybridSeed),           &gRenderSetAttributeTable, nullptr};
};

cMatrix At(float x, float y, float z)
{
    cMatrix m;
    m.BuildIdentity();
    m.SetTrans(x, y, z);
    return m;
}

void WithMesh(PluginSeedRender& s)
{
    // A render plugin with an all-zero mesh name makes no model, so one non-zero word is enough to
    // get a prop and an instance.
    s.mMeshName.m_Data[0] = 0x1234u;
}

// Follows one object from its text image to the model side: the mesh name has to arrive in the
// instance, and the matrix and hidden flag have to arrive through the bridge.
TEST_F(RenderPlugins, TheWorkedFixtureHandsItsModelItsMatrixAndItsVisibility)
{
    Image image(kBoardText);
    ASSERT_EQ(image.Create("Board01"), 1u);
    auto* board = static_cast<cHybridRender*>(gHybridManager.GetpHybridFromEntityName("Board01", 0));
    ASSERT_NE(board, nullptr);
    const cModelProp* prop = board->mRender.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(prop->mpInstance, nullptr);
    EXPECT_EQ(prop->mpInstance->mFileId.mNameHash, 0xDEADBEEFu);

    // The prop's own readers, and one of the test's on the object's node.
    EXPECT_EQ(Read<u32>(prop->mpHiddenReader, 1000), 1u);
    // A second reader, made from the node name alone, shows that the matrix can be found by name
    // and not just through the prop. The 64 bytes are the sixteen floats of a cMatrix.
    cPruvoReader* position =
        PRUVO::ReaderCreate(nullptr, NodeOf(board).c_str(), "position", "cMatrix", cTime(1000), 64);
    ASSERT_NE(position, nullptr);
    const cMatrix placed = Read<cMatrix>(position, 1000);
    EXPECT_EQ(placed.wa.x, 1.0f);
    EXPECT_EQ(placed.wa.y, 2.0f);
    EXPECT_EQ(placed.wa.z, 3.0f);
    EXPECT_EQ(Read<cMatrix>(prop->mpLocatorReader, 1000).wa.z, 3.0f);
    // The test made this reader, so the test gives it back; the fixture expects the bridge to be
    // empty afterwards.
    PRUVO::ReaderDestroy(position, cTime(1000));

    EXPECT_TRUE(ReadsFrom(prop->mpLocatorReader, NodeOf(board), "position", "cMatrix", 64));
    EXPECT_TRUE(ReadsFrom(prop->mpHiddenReader, NodeOf(board), "hidden0", "U32", 4));
}

// The node path is written by hand; it must read as the formatter would, cut
// or not.
TEST_F(RenderPlugins, TheNodePathReadsAsTheFormatterWritesItAtEverySize)
{
    Image image(kBoardText);
    ASSERT_EQ(image.Create("Board01"), 1u);
    const Hybrid* board = gHybridManager.GetpHybridFromEntityName("Board01", 0);
    ASSERT_NE(board, nullptr);
    // The addends change different digits: 0 leaves the address alone, 0x2F works on the low
    // digits and 0x7FFFFFFF reaches the high ones.
    for (const u32 addend : {0u, 0x2Fu, 0x7FFFFFFFu})
    {
        const std::string full = NodeOf(board, addend);
        // The sizes sit around the joints of "HybridRender//xxxxxxxx", which is 12 + 2 + 8 = 22
        // characters. Size 13 keeps just the name, 14 one slash, 15 both, 22 loses the last digit
        // and 23 is the first to hold it all.
        for (const u32 size : {1u, 2u, 12u, 13u, 14u, 15u, 20u, 22u, 23u, kHybridNodePathSize})
        {
            char ours[kHybridNodePathSize];
            // The filler makes a missing terminator visible: the string compared below would run
            // on into the '#' characters.
            std::memset(ours, '#', sizeof(ours));
            BuildHybridNodePath(*board, addend, ours, size);
            // The size includes the terminator, so size - 1 characters are expected. Size 1 must
            // give an empty string.
            EXPECT_EQ(std::string(ours), full.substr(0, size - 1)) << "size " << size << " addend " << addend;
        }
    }
}

TEST_F(RenderPlugins, AnAllZeroMeshNameMakesNoModelButStillAsksForWorldIndexAndShadowReceive)
{
    Hybrid* object = Create<PluginSeedRender>("HybridRender", "PluginRender",
                                              [](PluginSeedRender& s) { s.mWorldIndex = 3; });
    ASSERT_NE(object, nullptr);
    // The world index and shadow receive are asked for all the same: of no
    // prop, which the managers take as nothing to do.
    EXPECT_EQ(PropCount(), 0u);
    EXPECT_EQ(InstanceCount(), 0u);
    // The root having no child shows that the plugin did not even create its node, which it would
    // otherwise share with a model.
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << "no writer without a model";
}

// Traces the blob matrix through rest, movement and a degenerate turn. The stamps tell whether a
// step wrote the blob, and the values tell how it was built from the object's matrix.
TEST_F(RenderPlugins, TheBlobFollowsOnlyAMovingObjectHalfAUnitAboveItWithFlattenedAxesAtLevelOne)
{
    // Tilted about z by 45 degrees: the x axis has a y part to drop; the y
    // axis is left as it is.
    cMatrix at = At(4, 5, 6);
    // About 0.7071, the sine and cosine of 45 degrees, which keeps both tilted axes at unit
    // length.
    const float h = std::sqrt(0.5f);
    at.xa = cVector(h, h, 0, 0);
    at.ya = cVector(-h, h, 0, 0);
    auto* object = static_cast<cHybridRender*>(Create<PluginSeedRender>(
        "HybridRender", "PluginRender",
        [](PluginSeedRender& s)
        {
            WithMesh(s);
            s.mShadow = SHADOW_FAST_BLOB;
        },
        &at));
    ASSERT_NE(object, nullptr);
    const cModelProp* prop = object->mRender.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(prop->mpShadowLocatorReader, nullptr);
    EXPECT_TRUE(ReadsFrom(prop->mpShadowLocatorReader, NodeOf(object), "shadowLoc", "cMatrix", 64));

    Run(true);
    Step(1100);
    // Taken after the first step, which may write the blob. The two steps after it leave the
    // object where it is and so must not change the stamp.
    const cTime first = NewestStamp(prop->mpShadowLocatorReader);
    Step(1200);
    Step(1300);
    EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader), first) << "a still object writes its blob once";
    EXPECT_EQ(prop->mpInstance->mShadowLevel, 1.0f) << "quirk: no ray is cast, the level is 1";
    const cMatrix blob = Read<cMatrix>(prop->mpShadowLocatorReader, 1300);
    EXPECT_FLOAT_EQ(blob.wa.x, 4.0f);
    // The object stands at height 5, and 5 + 0.5 = 5.5.
    EXPECT_FLOAT_EQ(blob.wa.y, 5.5f);
    EXPECT_FLOAT_EQ(blob.wa.z, 6.0f);
    // The object's x axis (0.7071, 0.7071, 0) loses its y part and becomes (0.7071, 0, 0), which
    // is then brought back to unit length as (1, 0, 0).
    EXPECT_FLOAT_EQ(blob.xa.x, 1.0f);
    EXPECT_EQ(blob.xa.y, 0.0f);
    // Exactly 1 although the object's own y axis has about 0.7071 there, so the blob does not copy
    // the tilted axis.
    EXPECT_EQ(blob.ya.y, 1.0f);
    EXPECT_FLOAT_EQ(blob.za.z, 1.0f);

    // Moved, and turned so that its x axis points straight up: that axis
    // flattens to nothing and stays zero.
    object->mPosition.xa = cVector(0, 1, 0, 0);
    object->mPosition.wa = cVector(7, 5, 6, 1);
    Step(1400);
    EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader), cTime(1400u));
    const cMatrix moved = Read<cMatrix>(prop->mpShadowLocatorReader, 1400);
    EXPECT_FLOAT_EQ(moved.wa.x, 7.0f);
    // The axis (0, 1, 0) without its y part has length zero and can't be scaled to unit length.
    // Plain division would give NaN, which these comparisons with zero would catch.
    EXPECT_EQ(moved.xa.x, 0.0f);
    EXPECT_EQ(moved.xa.y, 0.0f);
    EXPECT_EQ(moved.xa.z, 0.0f);
}

TEST_F(RenderPlugins, AShadowTweakStartsAndStopsTheBlobStep)
{
    auto* object = static_cast<cHybridRender*>(Create<PluginSeedRender>("HybridRender", "PluginRender",
                                                                        [](PluginSeedRender& s)
                                                                        {
                                                                            WithMesh(s);
                                                                            s.mShadow = SHADOW_FAST_BLOB;
                                                                        }));
    ASSERT_NE(object, nullptr);
    const cModelProp* prop = object->mRender.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    Run(true);
    // Each row: the shadow type tweaked in, then the object moved and
    // stepped; the blob is written at that step or keeps its stamp.
    struct Row
    {
        u32 shadow;
        bool follows;
    };
    // The object starts with a fast blob, so the rows stop the step, start it, stop it and start
    // it again. Both fast kinds follow the object; SHADOW_BLOB and SHADOW_NONE do not.
    const Row rows[] = {
        {SHADOW_BLOB, false}, {SHADOW_FAST_SQUARE, true}, {SHADOW_NONE, false}, {SHADOW_FAST_BLOB, true}};
    u32 ticks = 1100;
    for (const Row& row : rows)
    {
        object->mRender.Tweak(5, &row.shadow);
        // The prop keeps its blob reader even for the kinds that no longer write, which is why its
        // stamp can still be read in those rows.
        ASSERT_NE(prop->mpShadowLocatorReader, nullptr);
        // Read after the tweak and before the step, so that anything the tweak itself may write is
        // not mistaken for the work of the step.
        const cTime before = NewestStamp(prop->mpShadowLocatorReader);
        // A still object does not write its blob again, so without this move the following rows
        // would keep their old stamp as well.
        object->mPosition.wa.x += 1.0f;
        ticks += 100;
        Step(ticks);
        EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader) == cTime(ticks), row.follows) << row.shadow;
        if (!row.follows)
        {
            EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader), before) << row.shadow;
        }
    }
    // The model's own matrix follows at every step whatever the shadow.
    EXPECT_EQ(NewestStamp(prop->mpLocatorReader), cTime(ticks));
}

// The model is hidden when either the object is off or its hidden attribute is set. Tweaks made
// while the object is off are stored and take effect when it comes on.
TEST_F(RenderPlugins, HiddenWhileTheOwnerIsOffWaitsForItToComeOn)
{
    auto* object = static_cast<cHybridRender*>(
        Create<PluginSeedRender>("HybridRender", "PluginRender", [](PluginSeedRender& s) { WithMesh(s); }));
    ASSERT_NE(object, nullptr);
    cPruvoReader* hidden = object->mRender.mDynamicMesh.m_pModel->mpHiddenReader;
    EXPECT_EQ(Read<u32>(hidden, 1000), 0u);

    object->SetOff(1);
    SetClock(1100);
    EXPECT_EQ(Read<u32>(hidden, 1100), 1u) << "an object switched off hides its model";
    const u32 show = 0;
    object->mRender.Tweak(4, &show);
    SetClock(1200);
    EXPECT_EQ(Read<u32>(hidden, 1200), 1u) << "the attribute is kept, not shown";
    const u32 hide = 1;
    // Hides and then shows while the object is still off. The last value stored is the one that
    // counts, so the model must appear once SetOff(0) runs.
    object->mRender.Tweak(4, &hide);
    object->mRender.Tweak(4, &show);
    object->SetOff(0);
    SetClock(1300);
    EXPECT_EQ(Read<u32>(hidden, 1300), 0u) << "on again, the stored attribute shows it";
}

TEST_F(RenderPlugins, AMeshTweakRemakesTheModelWithTheSeedsAttachType)
{
    auto* object =
        static_cast<cHybridRender*>(Create<PluginSeedRender>("HybridRender", "PluginRender",
                                                             [](PluginSeedRender& s)
                                                             {
                                                                 WithMesh(s);
                                                                 s.mAttachType =
                                                                     cModelInstanceManager::eATTACH_MATRIX;
                                                             }));
    ASSERT_NE(object, nullptr);
    ResourceIdentifier other{};
    other.m_Data[0] = 5; // once taken for the attach type
    object->mRender.Tweak(0, &other);
    // The prop is fetched after the tweak because the tweak replaces the model; a pointer taken
    // earlier would belong to the old one.
    const cModelProp* prop = object->mRender.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->mpInstance->mFileId.mNameHash, 5u);
    // The attach type has to come from the kept seed value. The first word of the new name is 5,
    // so a mode of 5 would mean that the name had been read as the mode.
    EXPECT_EQ(prop->mpInstance->mAttachMode, cModelInstanceManager::eATTACH_MATRIX);
    EXPECT_EQ(PropCount(), 1u) << "the old model went";
}

TEST_F(RenderPlugins, AShadowTextureGetsAShadowMaterialReleasedWithThePlugin)
{
    auto* object = static_cast<cHybridRender*>(Create<PluginSeedRender>("HybridRender", "PluginRender",
                                                                        [](PluginSeedRender& s)
                                                                        {
                                                                            WithMesh(s);
                                                                            s.mTexture = "blobshadow";
                                                                        }));
    ASSERT_NE(object, nullptr);
    // Copied out of the plugin, like the texture handle below, because both are needed after the
    // object has been destroyed. A handle of 0 means that no material was made.
    const short material = object->mRender.m_ShadowMaterial;
    ASSERT_NE(material, 0);
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
    ASSERT_NE(m, nullptr);
    const LayerManager::LayerMap* layer = LayerManager::GetLayerMap(m->layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->group->name, "SHADOW");
    EXPECT_EQ(layer->layer_offset, 8);
    // The shadow is tested against the depth buffer but does not write to it, so it is hidden by
    // nearer things without hiding anything drawn later.
    EXPECT_EQ(m->rstate.zwrite_enable(), 0u);
    EXPECT_EQ(m->rstate.zdepthtest_enable(), 1u);
    EXPECT_EQ(m->texture_list[0].texture_mode(), 1u);
    EXPECT_EQ(object->mRender.mDynamicMesh.m_pModel->mpInstance->mShadowMaterial, material);
    EXPECT_EQ(object->mRender.mDynamicMesh.m_pModel->mpInstance->mShadowOffset.x, 0.5f);
    EXPECT_EQ(object->mRender.mDynamicMesh.m_pModel->mpInstance->mShadowScale.y, 1.0f);
    const long texture = object->mRender.m_ShadowTexture;
    ASSERT_NE(EngineTextureManager::FromHandle(texture), nullptr);
    EXPECT_EQ(EngineTextureManager::FromHandle(texture)->refcount, 1u);

    gHybridManager.HybridDestroy(object);
    // Destroying the object only gives the material up; the entry leaves the table at this
    // collection.
    EngineMaterialManager::GarbageCollect();
    EXPECT_EQ(EngineMaterialManager::GetMaterial(material), nullptr);
    // The texture record can still be read at a count of zero, because textures are not collected
    // until TearDown.
    EXPECT_EQ(EngineTextureManager::FromHandle(texture)->refcount, 0u);
}

// This plugin splits its output over two nodes: the model's matrix goes to the address plus
// mThisIndex, the blob to the object's own address. Just the blob follows a later move.
TEST_F(RenderPlugins, TheMultiRenderModelHasANodeOfItsOwnAndItsFrameIsWrittenOnce)
{
    const cMatrix at = At(1, 0, 0);
    auto* set = static_cast<cRenderSet*>(Create<PluginSeedMultiRender>(
        "RenderSet", "PluginMultiRender",
        [](PluginSeedMultiRender& s)
        {
            s.mMeshName.m_Data[0] = 9;
            s.mThisIndex = 2;
            s.mShadow = SHADOW_FAST_SQUARE;
        },
        &at));
    ASSERT_NE(set, nullptr);
    const cModelProp* prop = set->mMulti.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(ReadsFrom(prop->mpLocatorReader, NodeOf(set, 2), "position", "cMatrix", 64))
        << "the model's node: the address plus the index";
    EXPECT_TRUE(ReadsFrom(prop->mpShadowLocatorReader, NodeOf(set), "shadowLoc", "cMatrix", 64))
        << "the blob's: the object's own";

    Run(true);
    set->mPosition.wa = cVector(8, 0, 0, 1);
    Step(1100);
    // quirk: the world frame was written at Init alone.
    EXPECT_EQ(Read<cMatrix>(prop->mpLocatorReader, 1100).wa.x, 1.0f);
    const cMatrix blob = Read<cMatrix>(prop->mpShadowLocatorReader, 1100);
    // The blob has moved to x = 8 while the model still stands at 1. Its height is 0 + 0.1, where
    // PluginRender's blob in the test further up lies 0.5 above the object.
    EXPECT_EQ(blob.wa.x, 8.0f);
    EXPECT_FLOAT_EQ(blob.wa.y, 0.1f);
}

// The model plugin's colour, layer and light set go to its instance.
void WithModel(cPluginSeedModel& s)
{
    s.mMeshName.m_Data[0] = 0x77u;
}

// For 0x11223344, Init keeps the top byte and reverses the other three, giving 0x11443322, while
// Tweak moves the lowest byte to the top, giving 0x44112233. Equal bytes, as in 0x80808080, hide
// the difference, so the first case is the one that tells the orders apart.
TEST_F(RenderPlugins, TheModelsColourOrdersDifferBetweenInitAndTweak)
{
    struct Case
    {
        u32 colour;
        u32 atInit;
        u32 byTweak;
    };
    for (const Case c :
         {Case{0x11223344u, 0x11443322u, 0x44112233u}, Case{0x80808080u, 0x80808080u, 0x80808080u}})
    {
        // Create takes a plain function pointer, and a lambda converts to one only if it captures
        // nothing. The loop's value therefore reaches the lambda through a static.
        static u32 s_Colour;
        s_Colour = c.colour;
        auto* set = static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel",
                                                                      [](cPluginSeedModel& s)
                                                                      {
                                                                          WithModel(s);
                                                                          s.mColour = s_Colour;
                                                                      }));
        ASSERT_NE(set, nullptr);
        // quirk: Init and Tweak order the bytes differently.
        EXPECT_EQ(set->mModel.mpIns->mRGBA, c.atInit) << std::hex << c.colour;
        set->mModel.Tweak(4, &c.colour);
        EXPECT_EQ(set->mModel.mpIns->mRGBA, c.byTweak) << std::hex << c.colour;
        gHybridManager.HybridDestroy(set);
    }
}

// Both camera attach modes put the model in the BACKDROP context with the seed's layer as base
// layer. A later layer tweak moves it to WORLD along with the new layer.
TEST_F(RenderPlugins, AModelAttachedToTheCameraIsABackdropUntilALayerTweak)
{
    for (const u32 attach : {1u, 2u})
    {
        static u32 s_Attach;
        s_Attach = attach;
        auto* set = static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel",
                                                                      [](cPluginSeedModel& s)
                                                                      {
                                                                          WithModel(s);
                                                                          s.mCameraAttach = s_Attach;
                                                                          s.mRenderLayer = 4;
                                                                      }));
        ASSERT_NE(set, nullptr);
        EXPECT_STREQ(set->mModel.mpIns->mModel.pContextName, "BACKDROP") << attach;
        EXPECT_EQ(set->mModel.mpIns->mModel.base_layer, 4);
        EXPECT_EQ(set->mModel.mpIns->mAttachMode, attach);
        const u32 layer = 6;
        set->mModel.Tweak(5, &layer);
        EXPECT_STREQ(set->mModel.mpIns->mModel.pContextName, "WORLD") << attach;
        EXPECT_EQ(set->mModel.mpIns->mModel.base_layer, 6);
        gHybridManager.HybridDestroy(set);
    }
    auto* plain = static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel", &WithModel));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->mModel.mpIns->mModel.pContextName, "WORLD");
}

// The light set is a bit mask that starts at 1; people adds 2, creature 4 and prop 8. All three
// flags give 1 + 2 + 4 + 8 = 15, and a creature alone gives 1 + 4 = 5.
TEST_F(RenderPlugins, TheModelsLightSetComesFromItsThreeFlags)
{
    struct Case
    {
        u32 people, creature, prop, set;
    };
    for (const Case c :
         {Case{0, 0, 0, 1}, Case{1, 0, 0, 3}, Case{0, 1, 0, 5}, Case{0, 0, 1, 9}, Case{1, 1, 1, 15}})
    {
        static Case s_Case;
        s_Case = c;
        auto* set = static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel",
                                                                      [](cPluginSeedModel& s)
                                                                      {
                                                                          WithModel(s);
                                                                          s.mLightPeople = s_Case.people;
                                                                          s.mLightCreature = s_Case.creature;
                                                                          s.mLightProp = s_Case.prop;
                                                                      }));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->mModel.mpIns->mLightSet, c.set);
        gHybridManager.HybridDestroy(set);
    }
    auto* set = static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel", &WithModel));
    const u32 on = 1;
    const u32 off = 0;
    // Attribute 12 is the creature flag: the set goes from 1 to 5 and back to 1, so the tweak must
    // clear its bit as well as set it.
    set->mModel.Tweak(12, &on);
    EXPECT_EQ(set->mModel.mpIns->mLightSet, 5u);
    set->mModel.Tweak(12, &off);
    EXPECT_EQ(set->mModel.mpIns->mLightSet, 1u);
}

TEST_F(RenderPlugins, TheModelFollowsItsOwnerAndHidesWithIt)
{
    const cMatrix at = At(2, 0, 0);
    auto* set =
        static_cast<cRenderSet*>(Create<cPluginSeedModel>("RenderSet", "cPluginModel", &WithModel, &at));
    ASSERT_NE(set, nullptr);
    cModelInstance* ins = set->mModel.mpIns;
    EXPECT_EQ(ins->mLocator.wa.x, 2.0f);
    EXPECT_EQ(ins->mShadowLocator.wa.x, 2.0f);
    EXPECT_EQ(ins->mLightingType, cModelInstanceManager::eNONE) << "lit asked for; only flat is set";
    EXPECT_TRUE(ins->mShadowReceive);
    Run(true);
    set->mPosition.wa.x = 3.0f;
    // The matrix reaches the instance at a step, not when the position is changed. Hiding, checked
    // below, works at once without a step.
    Step(1100);
    EXPECT_EQ(ins->mLocator.wa.x, 3.0f);
    set->SetOff(1);
    EXPECT_EQ(ins->mHiddenFlag, 1u);
    set->SetOff(0);
    EXPECT_EQ(ins->mHiddenFlag, 0u);
}

} // namespace

namespace
{

// A bundle of the worked fixture and a second render object with a quick blob
// shadow, streamed in as buffer 4, linked at the loaded notification and stepped
// with the flow running while the test moves the second one; the render side's
// reader of its "position" follows, interpolated between the two newest
// samples. Unloaded, nothing of either is left in the bridge.
TEST_F(RenderPlugins, ABundlesRenderObjectsHandTheirMatricesOverUntilUnloaded)
{
    const std::vector<u8> board = FromText(kBoardText);
    const std::vector<u8> mover = FromText(R"(type HybridRender
name Mover01
plugin PluginRender 0
attribute MeshName words 0x600D 0 0 0
attribute Shadow word 1
)");
    // The asset list is global and outlives the test, so it is started anew here and again at the
    // end.
    gPloskAssetList.Init();
    // The bytes are needed twice, first to load the bundle and later by both unloaders, so this
    // object has to live until the unloading is done.
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(
        {{"Entity",
          16,
          {{"Board01.Entity", "Entity", board, false}, {"Mover01.Entity", "Entity", mover, false}}}}));
    // The bundle is parsed with context 4 as the current one, and the same number goes to
    // StreamPrepareCallback as the buffer to link. The two must agree, and the context is set back
    // to 0 as soon as parsing ends.
    PlatformResource::SetCurrentContext(4);
    ASSERT_TRUE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), false));
    PlatformResource::SetCurrentContext(0);
    gHybridManager.StreamPrepareCallback(VOQ::StreamBufferId{4});
    Hybrid* moving = gHybridManager.GetpHybridFromEntityName("Mover01", 0);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(gHybridManager.GetpHybridFromEntityName("Board01", 0), nullptr);
    EXPECT_NE(NodeOf(moving), NodeOf(gHybridManager.GetpHybridFromEntityName("Board01", 0)));

    cPruvoReader* position =
        PRUVO::ReaderCreate(nullptr, NodeOf(moving).c_str(), "position", "cMatrix", cTime(1000), 64);
    ASSERT_NE(position, nullptr);
    const cModelProp* prop = static_cast<cHybridRender*>(moving)->mRender.mDynamicMesh.m_pModel;
    ASSERT_NE(prop, nullptr);
    Run(true);
    for (u32 step = 1; step <= 4; ++step)
    {
        moving->mPosition.wa.x = static_cast<float>(step);
        Step(1000 + 100 * step);
        // Each read lies halfway between two steps. For step 1 the samples are 0 at tick 1000 and
        // 1 at 1100, so tick 1050 gives 0.5; for step 4 they are 3 and 4, and tick 1350 gives 3.5.
        EXPECT_FLOAT_EQ(Read<cMatrix>(position, 950 + 100 * step).wa.x, static_cast<float>(step) - 0.5f)
            << step;
        EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader), cTime(1000 + 100 * step))
            << "a blob for each move";
    }
    Step(1500);
    Step(1600);
    EXPECT_EQ(NewestStamp(prop->mpShadowLocatorReader), cTime(1400u)) << "and none while it stands";
    // The model's matrix is written at every step even for a still object, so both newest samples
    // hold 4 and any point between them gives 4.
    EXPECT_FLOAT_EQ(Read<cMatrix>(position, 1550).wa.x, 4.0f);
    // Given back before the unloading, so that the check for an empty bridge below speaks of the
    // plugins alone and not of the test's reader.
    PRUVO::ReaderDestroy(position, cTime(1600));

    // Unloading takes two passes over the same bytes, 0 and then 1. The objects and their nodes
    // are checked only after both have run.
    PloskStreamUnloader early(0);
    ASSERT_TRUE(early.ParseData(bundle.data(), int(bundle.size()), false));
    PloskStreamUnloader late(1);
    EXPECT_TRUE(late.ParseData(bundle.data(), int(bundle.size()), false));
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Mover01", 0), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Board01", 0), nullptr);
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << "no node of either object is left";
    EXPECT_EQ(PropCount(), 0u);
    gPloskAssetList.Init();
}

} // namespace

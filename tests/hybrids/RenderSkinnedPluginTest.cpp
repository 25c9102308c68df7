// The skinned render plugins on an object of the tests' own: the skin under
// the object's node, its frame, blob, hiding and the subordinates riding on
// it. The models are never loaded (the skins and their render data exist all
// the same).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HybridTestSupport.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/SdbmHash.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginRenderSkinned.h"
#include "platform/os/OSMemory.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

// The plugin offsets of a type with a virtual table, as every type's record
// takes them.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using namespace HybridTest;

cModelSkinManager& Skins()
{
    return *cModelSkinManager::GetSingleton();
}

// All four plugins sit on one object because they work together: the skinned plugin hands its clip
// bone to the animation, and both subordinates need the skin that it makes.
class cSkinnedSet final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginAnimate mAnimate;
    PluginRenderSkinned mSkinned;
    PluginRenderSkinnedSubordinate mSubordinate;
    PluginRenderSkinnedSubordinateSimple mSimple;
};
u32 cSkinnedSet::mBaseID = 0;
HybridPluginOffset gSkinnedSetOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cSkinnedSet, mAnimate), PluginAnimate::kEnum),
    HybridPluginOffset::Entry(offsetof(cSkinnedSet, mSkinned), PluginRenderSkinned::kEnum),
    HybridPluginOffset::Entry(offsetof(cSkinnedSet, mSubordinate), PluginRenderSkinnedSubordinate::kEnum),
    HybridPluginOffset::Entry(offsetof(cSkinnedSet, mSimple), PluginRenderSkinnedSubordinateSimple::kEnum),
    HybridPluginOffset::End(),
};
HybridAttributeEntry gSkinnedSetAttributes[] = {kHybridAttributeEnd};
HybridAttributeTable gSkinnedSetAttributeTable(gSkinnedSetAttributes);

// References into the seed chain, so a change made through them reaches the object even though the
// struct is passed by value. They hold only during the edit call, as the next Create reuses the
// chain. Both kinds of subordinate share one seed type.
struct Seeds
{
    PluginSeedRenderSkinned& skinned;
    PluginSeedRenderSkinnedSubordinate& subordinate;
    PluginSeedRenderSkinnedSubordinate& simple;
};

// Starts the skin manager before any object can ask it for a skin and shuts it down after the
// objects and the type record are gone. Clearing the objects first lets TearDown check that the
// plugins released their skins themselves.
class SkinnedPlugins : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        PruvoTest::Bridge::SetUp();
        ASSERT_EQ(Skins().PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        StartHybrids();
        // Saved before m_Info is registered and put back in TearDown, because that record is
        // destroyed together with the fixture.
        m_Hybrids = HybridTypeLists::spHybridInfos;
        m_Info.Register();
        ASSERT_EQ(gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(1000);
    }
    void TearDown() override
    {
        DestroyAll();
        EXPECT_EQ(Skins().GetSkins(), nullptr) << "the plugins leave no skin";
        EXPECT_EQ(Skins().GetHiddenSkins(), nullptr);
        StopHybrids();
        HybridTypeLists::spHybridInfos = m_Hybrids;
        (void)gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton());
        (void)Skins().PostDeInit();
        PruvoTest::Bridge::TearDown();
    }

    // An object with its seeds changed, at (1, 2, 3).
    template <class Edit> cSkinnedSet* Create(Edit edit)
    {
        // One buffer for each kind of edit passed in, filled again on every call. Unlike a
        // function pointer, the template parameter also accepts lambdas that capture.
        alignas(16) static u8 s_Chain[kHybridSeedChainSize];
        auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
        EXPECT_NE(CreateHybridSeed(ELFHASH::BuildHash("SkinnedSet"), chain), nullptr);
        chain->mPosition.BuildIdentity();
        chain->mPosition.SetTrans(1, 2, 3);
        // Looks up the first seed of a plugin by the hash of its name. The casts below are
        // unchecked, so each name must be paired with its own seed type.
        auto seed = [chain](const char* name) { return FindSeed(chain, ELFHASH::BuildHash(name), 0); };
        edit(Seeds{
            *reinterpret_cast<PluginSeedRenderSkinned*>(seed("PluginRenderSkinned")),
            *reinterpret_cast<PluginSeedRenderSkinnedSubordinate*>(seed("PluginRenderSkinnedSubordinate")),
            *reinterpret_cast<PluginSeedRenderSkinnedSubordinate*>(
                seed("PluginRenderSkinnedSubordinateSimple"))});
        Hybrid* object = gHybridManager.HybridCreate(chain);
        gHybridManager.LinkDeferredHybrids();
        return static_cast<cSkinnedSet*>(object);
    }
    static std::string NodeOf(const Hybrid* object)
    {
        char node[64];
        // The type name is written out and has to match the one in m_Info, otherwise the node
        // comparison fails.
        std::snprintf(node, sizeof(node), "SkinnedSet//%08x", OSHostToConsole(object));
        return node;
    }

    HybridInfo* m_Hybrids = nullptr;
    HybridInfo m_Info{"SkinnedSet",
                      &ConstructHybrid<cSkinnedSet>,
                      gSkinnedSetOffsets,
                      &cSkinnedSet::mBaseID,
                      sizeof(cSkinnedSet),
                      sizeof(HybridSeed),
                      &gSkinnedSetAttributeTable,
                      nullptr};
};

// Gives the three mesh-carrying plugins a non-zero name each, the least that yields a skin and two
// subordinates. Tests call it first and then change single fields.
void Walker(Seeds s)
{
    s.skinned.mMeshName.m_Data[0] = 0x5150u;
    s.subordinate.mMeshName.m_Data[0] = 0x4A7u;
    s.simple.mMeshName.m_Data[0] = 0x4A8u;
}

} // namespace

TEST_F(SkinnedPlugins, TheSkinTakesTheSeedUnderTheObjectsNodeAndTellsTheAnimationItsClipBone)
{
    cSkinnedSet* object = Create(
        [](Seeds s)
        {
            Walker(s);
            s.skinned.mRigidFlag = 1;
            s.skinned.mHidden = 1;
            s.skinned.mClipNode = "Hips";
            s.skinned.mShadow = SHADOW_FAST_BLOB;
            s.skinned.mWorldIndex = 2;
            s.skinned.mSpecularLevel = 5;
        });
    ASSERT_NE(object, nullptr);
    const cModelSkin* skin = object->mSkinned.mSkinnedMesh.m_pSkin;
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(object->mSkinned.mSkinnedMesh.m_NodeName, NodeOf(object));
    EXPECT_TRUE(skin->mRigidAnimationFlag);
    EXPECT_EQ(skin->mHiddenFlag, 1u);
    EXPECT_EQ(skin->mWorldIndex, 2u);
    EXPECT_EQ(skin->mSpecularLevel, 5);
    // The seed's SHADOW_FAST_BLOB is turned into the skin manager's own kind, eQBLOB; the two
    // enumerations are separate.
    EXPECT_EQ(skin->mShadowType, cModelSkinManager::eQBLOB);
    EXPECT_NE(skin->mpClipLocatorReader, nullptr);
    // The clip bone named in the skinned plugin's seed ends up as an SDBM hash in the animation
    // plugin, which shows that one plugin sets the other up.
    EXPECT_EQ(object->mAnimate.m_ClipNodeHash, PELK::Common::HashString_SDBM("Hips"));
    EXPECT_EQ(object->mSkinned.mSkinnedMesh.GetWorldFrame().wa, cVector(1, 2, 3, 1));

    // Each step places the frame, scaled, and the blob 0.1 above the origin.
    object->mSkinned.mScale = 2.0f;
    object->mPosition.SetTrans(4, 5, 6);
    // Set away from 1 on purpose, so that the level of 1 found at the end must have been written
    // by the step.
    Skins().SetShadowLevel(object->mSkinned.mSkinnedMesh.m_pSkin, 0.5f);
    // Called on the plugin itself rather than through the manager, so the flow state plays no
    // part. The time equals the clock set in SetUp.
    object->mSkinned.SimUpdate(cTime(1000));
    const cMatrix& frame = object->mSkinned.mSkinnedMesh.GetWorldFrame();
    // The scale of 2 acts on the axes, turning (0, 1, 0) into (0, 2, 0), and leaves the
    // translation (4, 5, 6) as it is.
    EXPECT_EQ(frame.ya, cVector(0, 2, 0, 0));
    EXPECT_EQ(frame.wa, cVector(4, 5, 6, 1));
    cMatrix blob;
    ASSERT_TRUE(PRUVO::ReaderUpdate(skin->mpShadowLocatorReader, &blob, cTime(1000)));
    // The height is 5 + 0.1 = 5.1. The blob's axes stay at unit length even though the frame is
    // scaled.
    EXPECT_EQ(blob.wa, cVector(4, 5.1f, 6, 1));
    EXPECT_EQ(blob.xa, cVector(1, 0, 0, 0));
    EXPECT_EQ(skin->mShadowLevel, 1.0f);
}

// Calls the plugins' on and off handlers directly, so the object's own state plays no part. While
// off, the skin stays hidden and new values are just stored; turning on applies the stored one.
TEST_F(SkinnedPlugins, HidingFollowsTheAttributeOnlyWhileTheObjectIsOn)
{
    cSkinnedSet* object = Create(Walker);
    ASSERT_NE(object, nullptr);
    const cModelSkin* skin = object->mSkinned.mSkinnedMesh.m_pSkin;
    const cModelSkinSubordinate* simple = object->mSimple.mSkinnedMeshSubordinate.m_pSkinSub;
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(skin->mHiddenFlag, 0u);

    object->mSkinned.HybridTurnedOff();
    object->mSimple.HybridTurnedOff();
    EXPECT_EQ(skin->mHiddenFlag, 1u);
    EXPECT_EQ(simple->mHiddenFlag, 1u);
    object->mSkinned.SetHiddenFlag(false);
    EXPECT_EQ(skin->mHiddenFlag, 1u) << "kept while the object is off";
    const u32 hidden = 1;
    // Attribute 6 is the hidden flag. It overrides the false stored just before, so the skin stays
    // hidden after turning on while the simple subordinate, which had no such tweak, appears.
    object->mSkinned.Tweak(6, &hidden);
    object->mSkinned.HybridTurnedOn();
    object->mSimple.HybridTurnedOn();
    EXPECT_EQ(skin->mHiddenFlag, 1u) << "the attribute's value when it comes on";
    EXPECT_EQ(simple->mHiddenFlag, 0u);
    object->mSkinned.SetHiddenFlag(false);
    EXPECT_EQ(skin->mHiddenFlag, 0u);
}

TEST_F(SkinnedPlugins, SubordinatesRideOnTheObjectsSkinAndWithoutItGetNoModel)
{
    cSkinnedSet* object = Create(
        [](Seeds s)
        {
            Walker(s);
            s.subordinate.mHidden = 1;
        });
    ASSERT_NE(object, nullptr);
    const cModelSkin* skin = object->mSkinned.mSkinnedMesh.m_pSkin;
    ASSERT_NE(skin, nullptr);
    const cModelSkinSubordinate* main = object->mSubordinate.mSkinnedMeshSubordinateMain.m_pSkinSub;
    ASSERT_NE(main, nullptr);
    ASSERT_NE(object->mSimple.mSkinnedMeshSubordinate.m_pSkinSub, nullptr);
    EXPECT_EQ(main->mHiddenFlag, 1u);
    // Walker names one mesh for this plugin, which fills the main slot; the alternate slot stays
    // empty.
    EXPECT_FALSE(object->mSubordinate.mSkinnedMeshSubordinateAlternate.IsValid());
    EXPECT_EQ(object->mSubordinate.GetVisibleMesh(), nullptr) << "hidden, and not loaded";
    EXPECT_FALSE(object->mSubordinate.HasSimUpdate());

    // A new model in place of the main one.
    ResourceIdentifier hat;
    hat.m_Data[0] = 0x4A9u;
    // Replaces the main model, so its pointer is read from the plugin again below; the one held in
    // main belongs to the model that was replaced.
    object->mSubordinate.Tweak(0, &hat);
    ASSERT_TRUE(object->mSubordinate.mSkinnedMeshSubordinateMain.IsValid());
    EXPECT_NE(object->mSubordinate.mSkinnedMeshSubordinateMain.m_pSkinSub, nullptr);

    // No mesh name on the skinned plugin: no skin, no hiding, no shadow,
    // and the subordinates get no model.
    cSkinnedSet* bare = Create(
        [](Seeds s)
        {
            Walker(s);
            s.skinned.mMeshName.Clear();
            s.skinned.mHidden = 1;
            s.skinned.mShadow = SHADOW_FAST_BLOB;
        });
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->mSkinned.mSkinnedMesh.IsValid());
    // The seed asked for hiding and a blob, but without a skin neither request is kept and no
    // writer is made.
    EXPECT_FALSE(bare->mSkinned.mHidden);
    EXPECT_EQ(bare->mSkinned.mShadowType, SHADOW_NONE);
    EXPECT_EQ(bare->mSkinned.mpPruvoWriter, nullptr);
    EXPECT_FALSE(bare->mSubordinate.mSkinnedMeshSubordinateMain.IsValid());
    EXPECT_FALSE(bare->mSimple.mSkinnedMeshSubordinate.IsValid());
    // A step must also pass on a plugin with neither skin nor writer; reaching the end without a
    // crash is the whole check.
    bare->mSkinned.SimUpdate(cTime(1000));
}

// The interaction, reaction, information and physics plugins: seeds and live
// changes, a reaction that ends with its last caster, the character registry
// entry while an object is initialised, and the neutral physics interface.
#include <gtest/gtest.h>

#include <cstring>

#include "HybridTestSupport.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "hybrids/CharacterHybridRef.h"
#include "hybrids/PluginInteraction.h"

namespace
{

using namespace HybridTest;
using namespace NonCombatReactions;

TEST(Interactables, TheSeedAndLiveChangesSetTheTargetingFields)
{
    PluginSeedInteractable seed{};
    PluginSeedInteractable_Init(&seed.mBase);
    // The switch is seeded as 4, not 1, to show that another nonzero number also becomes a plain
    // true in the plugin.
    seed.mOnlyTargetableFromInFront = 4;
    PluginInteractable plugin;
    plugin.Init(&seed.mBase);
    EXPECT_TRUE(plugin.m_Targetable);
    EXPECT_TRUE(plugin.m_TargetableFromInFrontOnly);
    EXPECT_EQ(plugin.m_CameraOffset.z, 1.0f);
    EXPECT_EQ(plugin.m_FieldOfView, 90.0f);
    EXPECT_EQ(plugin.m_Timer, 2.0f);
    const cVector offset(1, 2, 3, 0);
    // Tweak takes a field code and an untyped pointer, so the code alone decides what is read
    // through it. Here 3 reads a vector, 5 an f32 and 0 a u32 switch; a pointer to another type
    // would be misread.
    plugin.Tweak(3, &offset);
    const f32 fov = 45.0f;
    plugin.Tweak(5, &fov);
    const u32 no = 0;
    plugin.Tweak(0, &no);
    EXPECT_EQ(plugin.m_CameraOffset.y, 2.0f);
    EXPECT_EQ(plugin.m_FieldOfView, 45.0f);
    EXPECT_FALSE(plugin.m_Targetable);
    // A vector's bytes may lie on any boundary.
    alignas(16) u8 bytes[20] = {};
    const cVector moved(4, 5, 6, 0);
    // The array starts on a 16-byte boundary, so bytes + 4 is certain to miss one. Tweak must
    // therefore copy the vector bytewise, as memcpy does here; an aligned load from this address
    // could fault.
    std::memcpy(bytes + 4, &moved, sizeof(moved));
    plugin.Tweak(1, bytes + 4);
    EXPECT_EQ(plugin.m_TargetOffset.y, 5.0f);
    EXPECT_EQ(plugin.m_TargetOffset.z, 6.0f);
}

class Reactions : public Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        // The clocks are static and outlast a test, so timeline and time are set afresh here and
        // the time is reset again in TearDown.
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime();
        m_Owner = CreateDefault("HybridScriptGlobal", "Statue");
        m_Caster = CreateDefault("HybridScriptGlobal", "Caster");
        // The owner has to be set before Init, because Init already marks the owner's flags.
        m_Plugin.mpHybrid = m_Owner;
        PluginSeedNonCombat seed{};
        HybridPluginSeedNonCombat_Init(&seed.mBase);
        m_Plugin.Init(&seed.mBase);
    }
    void TearDown() override
    {
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime();
        // The plugin is a member and is destroyed only after TearDown has run, so its caster
        // references are dropped by hand before the base class tears down what it set up.
        for (PluginNonCombat::CasterInfo& c : m_Plugin.m_Casters)
            c.m_Character.UnRegister();
        Hybrids::TearDown();
    }

    Hybrid* m_Owner = nullptr;
    Hybrid* m_Caster = nullptr;
    PluginNonCombat m_Plugin;
};

TEST_F(Reactions, TheSeedMarksTheOwnerAndSetsTheReactionSettings)
{
    EXPECT_NE(m_Owner->mFlags & Hybrid::kFlagTargetingRelated, 0u);
    EXPECT_EQ(m_Plugin.m_SpellReactions, 63u);
    EXPECT_EQ(m_Plugin.m_CastersRequired, 1);
    EXPECT_EQ(m_Plugin.m_QuendalHeight, 1.5f);
    EXPECT_EQ(m_Plugin.m_CurrentReaction, NONE);
    EXPECT_TRUE(m_Plugin.m_WallFound);
    EXPECT_TRUE(m_Plugin.m_bCanBeShotByCombatSpell);
    const f32 radius = 4.0f;
    m_Plugin.Tweak(8, &radius);
    EXPECT_EQ(m_Plugin.m_SnapToRadius, 4.0f);
}

TEST_F(Reactions, AReactionLastsWhileACasterRemainsAndItsCasterIsLetGoWhenItsTimeIsUp)
{
    // Slot 2 is taken while 0 and 1 stay empty, so the count has to look past empty slots rather
    // than stop at the first one.
    PluginNonCombat::CasterInfo& caster = m_Plugin.m_Casters[2];
    caster.m_Character.Register(m_Caster);
    m_Plugin.SetCurrentReaction(QUENDAL);
    m_Plugin.m_PharrowelSnapTo = true;
    // A step of zero lets no time pass: what the update changes follows from the casters and the
    // reaction alone.
    m_Plugin.SimUpdate(cTime(0));
    EXPECT_EQ(m_Plugin.m_CurrentReaction, QUENDAL);
    EXPECT_FALSE(m_Plugin.m_PharrowelSnapTo) << "no snapping during a reaction";
    EXPECT_EQ(m_Plugin.GetCurrentNumberOfCasters(), 1u);

    // The cast finishes: the caster counts no more, the reaction ends.
    caster.m_ToBeRemoved = true;
    // The removal flag alone takes the caster out of the count. The running timer only delays the
    // release of the reference, and with zero steps its one second cannot run out.
    caster.m_TimeSinceCastFinished.Start(1.0f);
    m_Plugin.SimUpdate(cTime(0));
    EXPECT_EQ(m_Plugin.m_CurrentReaction, NONE);
    EXPECT_EQ(caster.m_Character.mpHybrid, m_Caster) << "kept until its time is up";
    // Stopping the timer stands for its time being up. UpdateCasters then drops the reference and
    // clears the flag, which leaves the slot as it was before the cast.
    caster.m_TimeSinceCastFinished.Stop();
    m_Plugin.UpdateCasters();
    EXPECT_EQ(caster.m_Character.mpHybrid, nullptr);
    EXPECT_FALSE(caster.m_ToBeRemoved);
}

TEST_F(Reactions, InformationRegistersItsOwnerUnderItsIdWhileInitialised)
{
    // The manager must exist and be initialised before the plugin's Init, which enters the owner
    // there, and must stay until DeInit has taken the entry out.
    CharacterIdentifierManager characters(&CharacterHybridRef::Create);
    characters.Initialise();
    PluginSeedInformation seed{};
    seed.mCharId = CharacterId::PLAYER;
    PluginInformation info;
    info.mpHybrid = m_Owner;
    info.Init(&seed.mBase);
    EXPECT_TRUE(info.m_FirstUpdate);
    EXPECT_EQ(characters.FindCharacter(CharacterId::PLAYER), m_Owner);
    info.SimUpdate(cTime(0));
    EXPECT_FALSE(info.m_FirstUpdate);
    // fixed: a new id moves the entry, so DeInit leaves none behind.
    const u32 none = CharacterId::UNK_UNKNOWN;
    info.Tweak(0, &none);
    EXPECT_EQ(characters.FindCharacter(CharacterId::PLAYER), nullptr);
    // The id is put back so that DeInit has an entry to remove; with the unknown id still set, the
    // last lookup would find nothing whatever DeInit did.
    info.Tweak(0, &seed.mCharId);
    info.DeInit();
    EXPECT_EQ(characters.FindCharacter(CharacterId::PLAYER), nullptr);
    characters.Deinitialise();
}

TEST(Physics, TheInterfaceWithoutABackEndAnswersNeutralValues)
{
    PluginPhysics physics;
    // A start value of 0.5 is neither end of a 0 to 1 range, so a miss that wrote 0 or 1 into the
    // result would show.
    f32 hit = 0.5f;
    EXPECT_FALSE(physics.CastSphereOnShape(1.0f, cVector(0, 0, 0), cVector(0, 0, 10), hit));
    EXPECT_EQ(hit, 0.5f);
    cVector velocity(1, 2, 3, 0);
    physics.GetLinearVelocity(velocity);
    EXPECT_EQ(velocity.y, 2.0f) << "left as given";
    EXPECT_FALSE(physics.SpellEffectInProgress());
    EXPECT_TRUE(physics.HasSimUpdate());
}

} // namespace

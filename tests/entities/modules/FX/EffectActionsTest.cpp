/*
 * Runs effect actions directly through Execute on an entity and judges them by what they leave
 * behind: messages, manager state, new entities, or calls on fakes. The fixture builds small
 * entities from listener, damage log, input and collide blueprints; a test then fills the public
 * fields of an action and executes it. Results come back through logs shared with the modules,
 * through managers local to a test, or through the script and sound test hooks. The controller
 * hook and the sound engine are global, so the tests that use them put them back at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerGameState.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "hybrids/CameraManager.h"
#include "platform/sound/SoundEngine.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// A module that keeps the damage messages its entity receives.
class DamageLog final : public ModuleBase
{
public:
    // The log is held by reference, so the vector must outlive the module.
    DamageLog(BlueprintModuleBase* blueprint, Entity& entity, std::vector<BodyDamageData>& log)
        : ModuleBase(blueprint, entity), m_Log(log)
    {
    }
    bool HandleMessage(const Message& message, u32) override
    {
        // GetPayload gives null when a message lacks this payload; such a message stays out of the
        // log instead of being read as damage.
        if (const auto* data = GetPayload<BodyDamageData>(message))
            m_Log.push_back(*data);
        return false;
    }
    void LoadPostProcess() override
    {
        // Registration goes by message id alone. The payload check in HandleMessage is still
        // needed, since a data-driven message can carry the same id with no payload.
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_BODY_DAMAGE, this);
    }

private:
    std::vector<BodyDamageData>& m_Log;
};

// Passes one log on to the modules it makes, so several targets write to the same vector and a
// test can count hits across them.
class DamageLogBlueprint final : public BlueprintModuleBase
{
public:
    explicit DamageLogBlueprint(std::vector<BodyDamageData>& log) : m_Log(log) {}
    ModuleBase* InstantiateModule(Entity& entity) override { return new DamageLog(this, entity, m_Log); }

private:
    std::vector<BodyDamageData>& m_Log;
};

// A module of the input kind, for the controller actions.
class InputKind final : public BlueprintModuleBase
{
public:
    // The kind is what sets this blueprint apart from a ListenerBlueprint: the controller actions
    // answer for an entity made with it and stay silent for a plain listener.
    explicit InputKind(std::vector<Heard>& log) : m_Log(log) { SetKindOf(KindOf::KINDOF_INPUT); }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ListenerModule(this, entity, m_Ids, m_Log);
    }

private:
    // Stays empty, so the listener is given no message ids; only the kind of the blueprint matters
    // to the tests.
    std::vector<s32> m_Ids;
    std::vector<Heard>& m_Log;
};

// Writes each controller call as one line of text, so a test can compare the order and the
// arguments of the calls in a single check.
class FakeControllers final : public IControllerActions
{
public:
    // Gives the same answer whichever module asks, so a test steers the actions through m_Watched
    // alone.
    s32 GetWatchedPlayer(const ModuleBase&) const override { return m_Watched; }
    void Rumble(s32 player, f32 seconds, f32 strength) override
    {
        // std::to_string prints a float with six decimals, so 0.5 seconds reads "0.500000" in the
        // expected text.
        m_Calls.push_back("rumble " + std::to_string(player) + " " + std::to_string(seconds) + " " +
                          std::to_string(strength));
    }
    void PlaySpeakerSound(s32 player, s32 sound) override
    {
        m_Calls.push_back("speaker " + std::to_string(player) + " " + std::to_string(sound));
    }
    // -1 means that no player is watched, the state in which the actions must make no call.
    s32 m_Watched = -1;
    std::vector<std::string> m_Calls;
};

// Adds short ways to make entities to the shared World fixture, plus the damage log that the
// targets write to.
class EffectActionsTest : public World
{
protected:
    // One name serves for both the blueprint and the entity, so the name given here is also the
    // one a test finds in the "who" of a heard message. The returned id is that of the entity.
    u32 Make(const char* name, std::vector<BlueprintModuleBase*> modules,
             const cVector& at = cVector(0, 0, 0))
    {
        AddBlueprint(name, std::move(modules));
        return Create(name, name, at);
    }
    // Makes an entity that logs its damage. With collide false it has no collide box, which lets a
    // test show that being in reach is not enough to be hit.
    u32 Target(const char* name, const cVector& at, bool collide = true)
    {
        std::vector<BlueprintModuleBase*> modules{new DamageLogBlueprint(m_Damage)};
        if (collide)
            modules.push_back(new BlueprintModuleCollideBox());
        return Make(name, modules, at);
    }
    // Shared by the targets of a test, so it has to be cleared before each execution whose hits
    // are counted.
    std::vector<BodyDamageData> m_Damage;
};

// The chapter loader asks for its chapter after its delay; without a name it
// asks for nothing.
TEST_F(EffectActionsTest, TheChapterLoaderLoadsANamedChapter)
{
    // The loader is not handed this manager, yet the request is read back from it, so it has to
    // exist before the first Execute.
    ManagerGameState states;
    const u32 owner = Make("Owner", {new ListenerBlueprint({}, m_Heard)});
    BlueprintModuleFXChapterLoader loader;
    loader.Execute(EntityOf(owner), 0, nullptr);
    // Only the waiting state is ruled out here, so the check does not depend on which state the
    // manager starts in.
    EXPECT_NE(states.GetState(), ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER) << "an empty name";
    loader.m_ChapterName = "Attic";
    loader.Execute(EntityOf(owner), 0, nullptr);
    EXPECT_EQ(states.GetState(), ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER);
    EXPECT_EQ(states.GetNextChapterName(), "Attic");
}

// The force and damage at a point: linear falloff to the rim of a sphere of
// radius |Size| (half of StartForce at half the radius), constant inside with
// CalculationType 0, nothing with an unknown calculation, a non-sphere shape or
// a null point.
TEST_F(EffectActionsTest, TheAreaForceFallsOffInsideItsSphere)
{
    const u32 source = Make("Source", {new ListenerBlueprint({}, m_Heard)});
    Entity* s = &EntityOf(source);
    struct Case
    {
        u32 shape, calculation;
        cVector at;
        bool inside;
        f32 force, damage;
    };
    const f32 half = 0.5f; // (0.5, 0.5, 0.5) lies at half the radius sqrt(3)
    // The radius is the length of (1, 1, 1), about 1.732. At (0.5, 0.5, 0.5) the distance is
    // 0.866, which leaves 10 * 0.5 = 5 of the force and 4 * 0.5 = 2 of the damage. (1, 1, 1) lies
    // on the rim and already counts as outside. At x = 1.7 about 0.19 of the force is left, which
    // a box reaching only to 1 would not give. An unknown calculation still reports inside, but an
    // unknown shape does not.
    const Case cases[] = {
        {0, 1, cVector(half, half, half), true, 5.0f, 2.0f},
        {0, 1, cVector(1, 1, 1), false, 0.0f, 0.0f},
        {0, 1, cVector(1.7f, 0, 0), true, 10.0f * (std::sqrt(3.0f) - 1.7f) / std::sqrt(3.0f), 0.0f},
        {0, 0, cVector(half, half, half), true, 10.0f, 4.0f},
        {0, 2, cVector(half, half, half), true, 0.0f, 0.0f},
        {1, 1, cVector(half, half, half), false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        BlueprintModuleFXAreaForce force;
        force.m_Shape = c.shape;
        force.m_CalculationType = c.calculation;
        force.m_StartDamage = 4.0f;
        // Starts as the opposite of the expected answer, so the check fails if GetForceAt leaves
        // the flag unwritten.
        bool inside = !c.inside;
        const cVector f = force.GetForceAt(s, &c.at, inside);
        EXPECT_EQ(inside, c.inside) << c.at.x;
        // The falloff scales the start force and does not turn it away from the centre: at (1.7,
        // 0, 0) a push outwards would have no z part, yet x and z are both expected at about 0.19.
        EXPECT_NEAR(f.x, c.force, 1e-4f) << c.at.x;
        EXPECT_NEAR(f.z, c.force, 1e-4f) << c.at.x;
        // A damage of 0 in a row means that the damage is not checked there, not that it has to be
        // 0.
        if (c.damage > 0.0f)
        {
            EXPECT_NEAR(force.GetDamageAt(s, &c.at, inside), c.damage, 1e-4f);
        }
    }
    BlueprintModuleFXAreaForce force;
    // Starts true, so the null point has to clear it.
    bool inside = true;
    (void)force.GetForceAt(s, nullptr, inside);
    EXPECT_FALSE(inside);
}

// Execute damages the entities in reach that have an active collide module,
// picked by EntitiesEffected; ignored kinds are always skipped.
TEST_F(EffectActionsTest, TheAreaForceDamagesTheEntitiesItPicks)
{
    // The source has no collide module, so it cannot add itself to the hits although it stands at
    // the centre. Near is 0.866 away and can be hit, Far at 2 is past the radius of 1.732, and
    // Loose is in reach but has no collide module.
    const u32 source = Make("Source", {new ListenerBlueprint({}, m_Heard)});
    (void)Target("Near", cVector(0.5f, 0.5f, 0.5f));
    (void)Target("Far", cVector(2, 0, 0));
    (void)Target("Loose", cVector(0, 0.5f, 0), false);
    struct Case
    {
        u32 effected;
        std::vector<u32> targets, ignores;
        size_t hits;
    };
    // Near is the only candidate, so each row expects 1 hit or 0. Choices 0 and 3 need no target
    // list, choice 1 hits only kinds in the list, and the unknown choice 9 picks nothing. The
    // ignore list wins over choice 0 as well as over choice 3.
    const Case cases[] = {
        {0, {}, {}, 1},
        {3, {}, {}, 1},
        {3, {}, {KindOf::KINDOF_COLLIDE}, 0},
        {1, {KindOf::KINDOF_COLLIDE}, {}, 1},
        {1, {KindOf::KINDOF_SOUNDOBJECT}, {}, 0},
        {0, {}, {KindOf::KINDOF_COLLIDE}, 0},
        {9, {}, {}, 0},
    };
    for (const Case& c : cases)
    {
        BlueprintModuleFXAreaForce force;
        force.m_DealsDamage = true;
        force.m_StartDamage = 10.0f;
        force.m_EntitiesEffected = c.effected;
        // An empty vector is passed with a count of 0, where data() may be null; Assign has to
        // accept that and still report success.
        ASSERT_TRUE(force.m_EntityTargets.Assign(c.targets.data(), u32(c.targets.size())));
        ASSERT_TRUE(force.m_EntityIgnores.Assign(c.ignores.data(), u32(c.ignores.size())));
        m_Damage.clear();
        force.Execute(EntityOf(source), 0, nullptr);
        ASSERT_EQ(m_Damage.size(), c.hits) << "choice " << c.effected;
        if (c.hits > 0)
        {
            // Near lies at half the radius, so half of the start damage of 10 arrives.
            EXPECT_NEAR(m_Damage[0].damage, 5.0f, 1e-4f);
            // The executing entity is named as the projectile, and the attacker is left empty. A
            // receiver that looks only at the attacker will not learn the source.
            EXPECT_EQ(m_Damage[0].projectileEntityId, source);
            EXPECT_EQ(m_Damage[0].attackerEntityId, kNoEntity);
        }
    }
    // Set up like the row with choice 0 that scores a hit, apart from the activation flag, so an
    // empty log can only come from the flag.
    BlueprintModuleFXAreaForce off;
    off.m_DealsDamage = true;
    off.m_StartDamage = 10.0f;
    off.m_InitialActivated = false;
    m_Damage.clear();
    off.Execute(EntityOf(source), 0, nullptr);
    EXPECT_TRUE(m_Damage.empty()) << "an inactive action does nothing";
}

// The message action sends nothing at its defaults, reaches the executing
// entity alone with only MessageId set, and every entity of a kind otherwise;
// the animation action does the same with its state name.
TEST_F(EffectActionsTest, MessagesGoToTheEntityOrToAKind)
{
    const s32 id = KilnorMessage::MESSAGE_EMITTER_STOP;
    // Both entities listen for the same two messages, and only Other has a sound object. The name
    // in the log therefore tells whether a message went to the executing entity or to the kind.
    const u32 self =
        Make("Self", {new ListenerBlueprint({id, KilnorMessage::MESSAGE_ANIMATION_SETSTATE}, m_Heard)});
    (void)Make("Other", {new ListenerBlueprint({id, KilnorMessage::MESSAGE_ANIMATION_SETSTATE}, m_Heard),
                         new BlueprintModuleSoundObject});
    BlueprintModuleFXMessageGeneric message;
    message.Execute(EntityOf(self), 0, nullptr);
    EXPECT_TRUE(m_Heard.empty());
    message.m_MessageId = id;
    message.Execute(EntityOf(self), 0, nullptr);
    ASSERT_EQ(m_Heard.size(), 1u);
    EXPECT_EQ(m_Heard[0].who, "Self");
    // The message action names no sender, unlike the animation action below, which sends in the
    // name of the executing entity.
    EXPECT_EQ(m_Heard[0].sender, kNoEntity);
    // Setting a kind replaces the executing entity as the receiver instead of adding to it: the
    // log grows from 1 to 2 entries, and the new one belongs to Other.
    message.m_MulticastKindOf = KindOf::KINDOF_SOUNDOBJECT;
    message.Execute(EntityOf(self), 0, nullptr);
    ASSERT_EQ(m_Heard.size(), 2u);
    EXPECT_EQ(m_Heard[1].who, "Other");

    m_Heard.clear();
    BlueprintModuleFXAnimation animation;
    animation.Execute(EntityOf(self), 0, nullptr);
    EXPECT_TRUE(m_Heard.empty()) << "no name";
    animation.m_AnimationName = "Cheer";
    animation.Execute(EntityOf(self), 0, nullptr);
    ASSERT_EQ(m_Heard.size(), 1u);
    EXPECT_EQ(m_Heard[0].who, "Self");
    EXPECT_EQ(m_Heard[0].sender, self);
}

// With Aperture 0 every direction component gains 1 before the clamp, so a
// zero Direction throws every piece along (1, 1, 1); each piece is an entity
// of the shrapnel blueprint at the centre plus InitialRadius along it.
TEST_F(EffectActionsTest, ShrapnelFliesAlongTheSpreadDirection)
{
    BlueprintModuleFXExplodeShrapnel shrapnel;
    // Direction (0, 0, 0) becomes (1, 1, 1) and is then brought to length 1, so each component is
    // 1 / sqrt 3, about 0.577.
    const cVector d = shrapnel.PieceDirection();
    const f32 k = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(d.x, k, 1e-5f);
    EXPECT_NEAR(d.y, k, 1e-5f);
    EXPECT_NEAR(d.z, k, 1e-5f);
    // The added 1 cancels the -1 in z, which leaves (1, 1, 0). Its normalised x is 1 / sqrt 2,
    // about 0.707, the same as k * sqrt 1.5.
    shrapnel.m_Direction = cVector(0, 0, -1);
    const cVector down = shrapnel.PieceDirection();
    EXPECT_NEAR(down.x, k * std::sqrt(1.5f), 1e-5f) << "(1, 1, 0) normalised";
    EXPECT_NEAR(down.z, 0.0f, 1e-5f);

    const u32 piece = AddBlueprint("Piece", {new ListenerBlueprint({}, m_Heard)});
    const u32 source = Make("Bomb", {new ListenerBlueprint({}, m_Heard)}, cVector(10, 0, 0));
    shrapnel.m_Direction = cVector(0, 0, 0);
    shrapnel.m_NumPieces = 3;
    shrapnel.m_InitialRadius = 1.0f;
    shrapnel.m_ShrapnelBlueprint = piece;
    // With every kind bit set and a match on any bit, the iterator picks entities by whatever
    // kinds they have, so the count needs no knowledge of the kind of a piece.
    KindOfBits all;
    all.set();
    const auto count = [&all]
    {
        s32 n = 0;
        // A piece ends up at x = 10 + 0.577, past the limit of 10.5, while the bomb itself stays
        // at 10 and is not counted.
        for (ManagerEntity::iterator it(all, MatchAnyBits); !it.end(); ++it)
            n += it.GetEntity()->GetPosition().x > 10.5f ? 1 : 0;
        return n;
    };
    shrapnel.Execute(EntityOf(source), 0, nullptr);
    EXPECT_EQ(count(), 3) << "three pieces at (10, 0, 0) + (1, 1, 1) / sqrt 3";
    // With this many pieces, an action that looked at its activation flag only after it had begun
    // to spawn would be impossible to miss.
    shrapnel.m_NumPieces = 0xFFFFFFFFu;
    shrapnel.m_InitialActivated = false;
    shrapnel.Execute(EntityOf(source), 0, nullptr);
    EXPECT_EQ(count(), 3) << "an inactive action does nothing";
}

// The script action runs a script by name with the entity, the seed, Param3
// and the calling seed; a name no script has runs nothing.
TEST_F(EffectActionsTest, TheScriptActionRunsItsScript)
{
    const u32 self = Make("Self", {new ListenerBlueprint({}, m_Heard)});
    (void)m_Scripts.AddScript("Boom");
    BlueprintModuleFXScriptGeneric script;
    script.m_ScriptName = "Boom";
    script.m_Param3 = 7;
    FXParams params;
    // The calling seed of 9 differs from the seed of 3 passed to Execute, so mixed-up arguments
    // would show in the values below.
    params.SetParam(FXParamType::CALLING_SEED, 9);
    script.Execute(EntityOf(self), 3, &params);
    ASSERT_EQ(m_Scripts.m_Runs.size(), 1u);
    const s32* v = m_Scripts.m_Runs[0].values;
    EXPECT_EQ(v[0], static_cast<s32>(self));
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], 9);
    script.Execute(EntityOf(self), 3, nullptr);
    EXPECT_EQ(m_Scripts.m_Runs.back().values[3], 0) << "no parameters";
    // An unknown name must leave the run count at 2, from the two runs of "Boom" above.
    script.m_ScriptName = "Nothing";
    script.Execute(EntityOf(self), 3, nullptr);
    EXPECT_EQ(m_Scripts.m_Runs.size(), 2u);
}

// The speaker and rumble actions reach the watched player's controller, and do
// nothing without an input module or a watched player.
TEST_F(EffectActionsTest, ControllerActionsNeedAWatchedPlayer)
{
    // A local object behind a global pointer: it has to be installed before the first Execute and
    // taken out before the test returns.
    FakeControllers controllers;
    SetControllerActions(&controllers);
    const u32 player = Make("Player", {new InputKind(m_Heard)});
    const u32 plain = Make("Plain", {new ListenerBlueprint({}, m_Heard)});
    BlueprintModuleFXRumbleGeneric rumble;
    rumble.m_RumbleTime = 0.5f;
    BlueprintModuleFXSoundRemote speaker;
    speaker.m_SoundIndex = 4;
    rumble.Execute(EntityOf(player), 0, nullptr);
    speaker.Execute(EntityOf(player), 0, nullptr);
    EXPECT_TRUE(controllers.m_Calls.empty()) << "no watched player";
    // From here on a player is watched, so the silence of the plain entity can only come from its
    // missing input module.
    controllers.m_Watched = 2;
    rumble.Execute(EntityOf(plain), 0, nullptr);
    EXPECT_TRUE(controllers.m_Calls.empty()) << "no input module";
    rumble.Execute(EntityOf(player), 0, nullptr);
    speaker.Execute(EntityOf(player), 0, nullptr);
    // Player 2 comes from m_Watched, 0.5 and 4 from the fields set above, and the strength of 1 is
    // the default of the action.
    EXPECT_EQ(controllers.m_Calls, (std::vector<std::string>{"rumble 2 0.500000 1.000000", "speaker 2 4"}));
    // Without this the global pointer would still point at the local fake after the test ends.
    SetControllerActions(nullptr);
}

// The camera shake with default attributes lasts 1.4 s: its period, sustain
// and decay are fractions of that, along the vertical.
TEST_F(EffectActionsTest, TheCameraShakeScalesItsPhasesByItsLength)
{
    const u32 self = Make("Self", {new ListenerBlueprint({}, m_Heard)});
    BlueprintModuleFXCameraShakeGeneric shake;
    shake.Execute(EntityOf(self), 0, nullptr); // no camera manager: nothing
    CameraManager cameras;
    // The action that did nothing a moment ago works now, so it looks for the camera manager on
    // every Execute and keeps no earlier answer.
    shake.Execute(EntityOf(self), 0, nullptr);
    const CameraShake& started = cameras.GetDirector().GetShake();
    EXPECT_TRUE(started.IsActive());
    EXPECT_EQ(started.m_Type, 2);
    // The three phases are 0.29, 0.14 and 0.57 of the length, which add up to 1: 1.4 * 0.29 =
    // 0.406, 1.4 * 0.14 = 0.196 and 1.4 * 0.57 = 0.798.
    EXPECT_NEAR(started.m_Period, 0.406f, 1e-5f);
    EXPECT_NEAR(started.m_SustainPeriod, 0.196f, 1e-5f);
    EXPECT_NEAR(started.m_DecayPeriod, 0.798f, 1e-5f);
    EXPECT_FLOAT_EQ(started.m_Direction.y, 1.0f);
    EXPECT_FLOAT_EQ(started.m_Magnitude, 0.05f);
}

// The sound action posts its event on the entity's active sound object and the
// stop event when stopped; without a sound object nothing is posted.
TEST_F(EffectActionsTest, TheSoundActionPostsOnTheSoundObject)
{
    // Post counts belong to the engine, not to the test, so they are cleared before use to keep
    // earlier posts out of the checks.
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    MirelAudioManager glue;
    ASSERT_EQ(glue.Init(), eCALL_SUCCESS);
    const u32 speaker = Make("Speaker", {new BlueprintModuleSoundObject});
    const u32 mute = Make("Mute", {new ListenerBlueprint({}, m_Heard)});
    BlueprintModuleFXSoundGeneric sound;
    sound.m_SoundEventName = "Ding";
    sound.m_StopExecuteSoundEventName = "Dong";
    sound.m_ForceBasedRTPCName = "Force";
    sound.Execute(EntityOf(speaker), 0, nullptr);
    sound.Execute(EntityOf(mute), 0, nullptr);
    sound.StopExecute(EntityOf(speaker), 0, nullptr);
    // The count for the speaker and the total are both 1, which together show that the mute entity
    // posted nothing.
    EXPECT_EQ(SNDTestCountPosts("Ding", speaker), 1u);
    EXPECT_EQ(SNDTestCountPosts("Ding"), 1u) << "nothing on the entity without a sound object";
    EXPECT_EQ(SNDTestCountPosts("Dong", speaker), 1u);
    // The manager belongs to the fixture and would outlive the local glue. Releasing it here lets
    // the sound object go while the audio is still initialised.
    m_Manager.reset();
    (void)glue.DeInit();
    SNDTestReset();
}

// Every effect action type is registered with its table, and its blueprint
// leaves no module on an entity.
TEST_F(EffectActionsTest, TheActionTypesAreRegisteredAndMakeNoModule)
{
    const u32 self = Make("Self", {new ListenerBlueprint({}, m_Heard)});
    const char* types[] = {"BlueprintModuleFXAreaForce",
                           "BlueprintModuleFXChapterLoader",
                           "BlueprintModuleFXSoundRemote",
                           "BlueprintModuleFXRumbleGeneric",
                           "BlueprintModuleFXTarskGeneric",
                           "BlueprintModuleFXMessageGeneric",
                           "BlueprintModuleFXAnimation",
                           "BlueprintModuleFXScriptGeneric",
                           "BlueprintModuleFXCameraShakeGeneric",
                           "BlueprintModuleFXSoundGeneric",
                           "BlueprintModuleFXMixerSnapshot",
                           "BlueprintModuleFXAmbientGeneric",
                           "BlueprintModuleFXReverb",
                           "BlueprintModuleFXExplodeShrapnel"};
    for (const char* type : types)
    {
        // Types are looked up by the hash of their name, so a renamed or unregistered type shows
        // up here as a null entry.
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        ASSERT_NE(info, nullptr) << type;
        ASSERT_NE(info->GetConstructor(), nullptr) << type;
        // The first entry of the table has to be the activation flag for all of these types, so a
        // new attribute must not be put in front of it.
        EXPECT_STREQ(info->m_pMetaVars[0].m_VarName, "InitialActivated") << type;
        // The constructor hands over a new blueprint, which the unique_ptr deletes at the end of
        // the pass.
        std::unique_ptr<BlueprintModuleBase> blueprint(info->GetConstructor()());
        ASSERT_NE(blueprint, nullptr) << type;
        EXPECT_EQ(blueprint->InstantiateModule(EntityOf(self)), nullptr) << type;
    }
    // The emitters and the navigation mesh make modules; the emitters' base
    // only lends its table.
    for (const char* type :
         {"BlueprintModuleEmitter", "BlueprintModuleEmitterTarsk", "BlueprintModuleNavigationMesh"})
    {
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(info->GetConstructor(), nullptr) << type;
    }
    const InfoBlueprintModule* base =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleEmitterBase"));
    ASSERT_NE(base, nullptr);
    // A null constructor marks a type that is registered for its table only and cannot be created
    // by name.
    EXPECT_EQ(base->GetConstructor(), nullptr);
    // Pins the position as well as the name: adding or removing an attribute before RepeatCount
    // moves it away from index 7.
    EXPECT_STREQ(base->m_pMetaVars[7].m_VarName, "RepeatCount");
}

} // namespace

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "effects/TarskInstance.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/Emitter/ModuleEmitter.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/ManagerTarsk.h"
#include "entities/modules/ModuleEvents.h"
#include "tests/effects/TarskEffectFiles.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// An effect module that records each run: the time, the seed given, the bone
// name and the calling seed and tint parameters.
struct ActionRun
{
    bool stop;
    s32 ms;
    u32 seed;
    std::string bone;
    s32 callingSeed;
    s32 tint;
};

class RecordingAction final : public BlueprintModuleBase
{
public:
    explicit RecordingAction(std::vector<ActionRun>& runs) : m_Runs(runs) {}
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void Execute(Entity&, u32 seed, const FXParams* params) const override { Record(false, seed, params); }
    void StopExecute(Entity&, u32 seed, const FXParams* params) const override { Record(true, seed, params); }

private:
    void Record(bool stop, u32 seed, const FXParams* params) const
    {
        m_Runs.push_back({stop, KESTRA::Clocks::m_GameClock[0].m_Ticks / 4, seed,
                          params->pBoneName != nullptr ? *params->pBoneName : "<none>",
                          params->GetS32Param(FXParamType::CALLING_SEED),
                          params->GetS32Param(FXParamType::TINT_COLOR)});
    }
    std::vector<ActionRun>& m_Runs;
};

class EmitterTest : public World
{
protected:
    // An FX-list emitter entity over a recording effect.
    ModuleEmitter& Emitter(EmitterType::EmitterType type, f32 wait, f32 interval, s32 repeats)
    {
        const u32 list =
            AddBlueprint(("List" + std::to_string(m_Count)).c_str(), {new RecordingAction(m_Runs)});
        auto* blueprint = new BlueprintModuleEmitter;
        blueprint->m_EmitterType = type;
        blueprint->m_InitialWait = wait;
        blueprint->m_Interval = interval;
        blueprint->m_RepeatCount = repeats;
        blueprint->m_FXList = list;
        blueprint->m_BoneName = "Hand";
        blueprint->m_Seed = 42;
        const std::string name = "Emitter" + std::to_string(m_Count++);
        AddBlueprint(name.c_str(), {blueprint});
        m_Id = Create(name.c_str(), name.c_str());
        return *ModuleOf<ModuleEmitter>(m_Id, KindOf::KINDOF_EMITTER_FXLIST);
    }
    // Firing times in milliseconds since the first step.
    std::vector<s32> Firings() const
    {
        std::vector<s32> out;
        for (const ActionRun& run : m_Runs)
        {
            if (!run.stop)
                out.push_back(run.ms - static_cast<s32>(kStartMs));
        }
        return out;
    }
    template <s32 N> void Send() const
    {
        (void)m_Manager->SendMessageToEntity(m_Id, MessageGenericNoData<N>(), kNoEntity);
    }

    std::vector<ActionRun> m_Runs;
    u32 m_Id = 0;
    s32 m_Count = 0;
};

struct Timetable
{
    EmitterType::EmitterType type;
    f32 wait, interval;
    s32 repeats;
    std::vector<s32> firings; // ms after the first update
};

// The timetable over 6 s of 40-ms steps: a MORTAL emitter fires after its
// wait, then every interval, RepeatCount times (forever with 0); an IMMORTAL
// one fires once whatever its interval.
TEST_F(EmitterTest, TheTimetableFiresAfterTheWaitThenEveryIntervalRepeatCountTimes)
{
    const Timetable cases[] = {
        {EmitterType::MORTAL, 2.0f, 1.0f, 3, {2000, 3000, 4000}},
        {EmitterType::IMMORTAL, 0.5f, 0.3f, 0, {520}},
        {EmitterType::MORTAL, 0.0f, 1.9f, 0, {0, 1920, 3840, 5760}},
        {EmitterType::MORTAL, 5.0f, 0.1f, 1, {5000}},
    };
    for (const Timetable& c : cases)
    {
        m_Runs.clear();
        KESTRA::Clocks::m_GameClock[0] = cTime(kStartMs * 4);
        ModuleEmitter& emitter = Emitter(c.type, c.wait, c.interval, c.repeats);
        for (s32 t = 0; t <= 6000; t += static_cast<s32>(kStepMs))
            Step();
        EXPECT_EQ(Firings(), c.firings) << "wait " << c.wait << " interval " << c.interval;
        EXPECT_EQ(emitter.m_ExecutionCount, static_cast<s32>(c.firings.size()));
        m_Manager->DeleteEntity(m_Id, false, false);
    }
}

// Each firing runs the FX list on the entity with no seed, the emitter's bone,
// its blueprint's seed as the calling seed and its particle colour, which the
// tint message changes; the stop message stops the list and the timetable, the
// restart message starts it again from the initial wait.
TEST_F(EmitterTest, MessagesStopRestartAndTintTheFXList)
{
    ModuleEmitter& emitter = Emitter(EmitterType::MORTAL, 0.1f, 0.5f, 0);
    for (int i = 0; i < 4; ++i)
        Step();
    ASSERT_EQ(m_Runs.size(), 1u);
    EXPECT_EQ(m_Runs[0].seed, kNoEntity);
    EXPECT_EQ(m_Runs[0].bone, "Hand");
    EXPECT_EQ(m_Runs[0].callingSeed, 42);
    EXPECT_EQ(m_Runs[0].tint, -1) << "the default colour 0xFFFFFFFF";

    (void)m_Manager->SendMessageToEntity(
        m_Id, MessageGeneric<u32, KilnorMessage::MESSAGE_EMITTER_SET_PARTICLE_TINT_RGBA>(0x11223344u),
        kNoEntity);
    EXPECT_EQ(emitter.m_ParticleColor, 0x11223344u);
    Send<KilnorMessage::MESSAGE_EMITTER_STOP>();
    EXPECT_EQ(emitter.m_State, STATE_STOPPED);
    ASSERT_EQ(m_Runs.size(), 2u);
    EXPECT_TRUE(m_Runs[1].stop) << "the list is stopped with the same parameters";
    EXPECT_EQ(m_Runs[1].tint, 0x11223344);
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(m_Runs.size(), 2u) << "stopped";

    Send<KilnorMessage::MESSAGE_FXEMITTER_RESTART>();
    EXPECT_EQ(emitter.m_State, STATE_WAITINGINITIAL);
    const s32 restartMs = NowMs();
    for (int i = 0; i < 4; ++i)
        Step();
    ASSERT_EQ(m_Runs.size(), 3u);
    EXPECT_EQ(m_Runs[2].ms - restartMs, 120) << "the initial wait again";
    EXPECT_EQ(emitter.m_ExecutionCount, 1) << "the count starts again";

    // Deactivation stops it; activation restarts it.
    emitter.Deactivate();
    EXPECT_EQ(emitter.m_State, STATE_STOPPED);
    emitter.Activate(false);
    EXPECT_EQ(emitter.m_State, STATE_WAITINGINITIAL);
}

// Scripts read the base settings and read and write the emitter's own.
TEST_F(EmitterTest, ScriptsReadTheTimetableAndWriteTheColour)
{
    ModuleEmitter& emitter = Emitter(EmitterType::IMMORTAL, 0.25f, 1.5f, 7);
    s32 value = 0;
    const s32 base = Hash("ModuleEmitterBaseGet");
    ASSERT_TRUE(emitter.GetKilnishModuleData(base, 0, value));
    EXPECT_EQ(value, EmitterType::IMMORTAL);
    ASSERT_TRUE(emitter.GetKilnishModuleData(base, 1, value));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(value), "Hand");
    ASSERT_TRUE(emitter.GetKilnishModuleData(base, 3, value));
    EXPECT_EQ(BitsFloat(value), 1.5f);
    ASSERT_TRUE(emitter.GetKilnishModuleData(base, 4, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(emitter.SetKilnishModuleData(Hash("ModuleEmitterBaseSet"), 4, 1)) << "nothing to write";
    ASSERT_TRUE(emitter.SetKilnishModuleData(Hash("ModuleEmitterSet"), 0, 0x01020304));
    ASSERT_TRUE(emitter.GetKilnishModuleData(Hash("ModuleEmitterGet"), 0, value));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_FALSE(emitter.GetKilnishModuleData(Hash("ModuleEmitterGet"), 2, value));
}

// The effects manager with effect-action and Tarsk-emitter starts.
class EffectsTest : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Files.Start();
        // Effect files (without elements) for every effect the tests play.
        for (u32 i = 0; i < kFiles; ++i)
            m_Files.Load(0xE1 + i, TarskTest::EmptyEffect());
        m_Effects = std::make_unique<Tarsk::ManagerTarsk>();
        m_Lef.m_Data[0] = 0xE1;
    }
    void TearDown() override
    {
        m_Effects.reset();
        m_Files.Stop();
        World::TearDown();
    }
    // A step of the entities and of the manager.
    void EffectsStep()
    {
        (void)m_Effects->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        Step();
    }
    // A MORTAL Tarsk-emitter entity of the effect; its id.
    u32 TarskEmitter(const char* name, f32 interval, f32 lifeDuration, s32 repeats)
    {
        auto* blueprint = new BlueprintModuleEmitterTarsk;
        blueprint->m_LefId = m_Lef;
        blueprint->m_EmitterType = EmitterType::MORTAL;
        blueprint->m_Interval = interval;
        blueprint->m_LifeDuration = lifeDuration;
        blueprint->m_RepeatCount = repeats;
        AddBlueprint(name, {blueprint});
        return Create(name, name);
    }
    u32 Plain(const char* name, const cVector& at = cVector(0, 0, 0))
    {
        AddBlueprint(name, {new ListenerBlueprint({}, m_Heard)});
        return Create(name, name, at);
    }
    std::vector<Tarsk::TarskFX*> Records() const
    {
        std::vector<Tarsk::TarskFX*> out;
        for (const auto& record : m_Effects->GetEffects())
            out.push_back(record.get());
        return out;
    }
    // Where the record's effect is placed now.
    static cVector PlacedAt(Tarsk::TarskFX& record)
    {
        cTarskFX::Update(KESTRA::Clocks::m_GameClock[0], 0);
        return record.m_Effect.GetLocator()->GetMat().wa;
    }
    [[nodiscard]] size_t Playing() const
    {
        size_t n = 0;
        for (const auto& record : m_Effects->GetEffects())
            n += record->m_IsUsed ? 1 : 0;
        return n;
    }

    // The late effect file arrives (a damaged version word makes it refused).
    void LoadLate(u32 version = TarskImage::kVersion)
    {
        TarskTest::ImageWriter image;
        image.Word(0, version);
        m_Files.Load(kLateName, image.Data());
    }
    void UnloadLate() { m_Files.Unload(kLateName); }

    static constexpr u32 kFiles = 4;
    TarskTest::EffectFiles m_Files;
    static constexpr u32 kLateName = 0xE9;
    std::unique_ptr<Tarsk::ManagerTarsk> m_Effects;
    ResourceIdentifier m_Lef;
    BlueprintModuleFXTarskGeneric m_Action;
};

// Within one step, five starts make five records and the sixth starts nothing;
// after a manager update the sixth takes over the one started first.
TEST_F(EffectsTest, TheInstanceCountLimitsRecordsAndTheOldestIsTakenOver)
{
    m_Action.m_LefId = m_Lef;
    const u32 owner = Plain("Owner");
    for (int i = 0; i < 6; ++i)
        m_Action.Execute(EntityOf(owner), 0, nullptr);
    EXPECT_EQ(Records().size(), 5u);
    EXPECT_EQ(Playing(), 5u);

    const std::vector<Tarsk::TarskFX*> before = Records();
    EffectsStep(); // stamps them all at once
    m_Action.Execute(EntityOf(owner), 0, nullptr);
    EXPECT_EQ(Records().size(), 5u);
    EXPECT_EQ(before[0]->m_StartStamp.m_Ticks, 0) << "the first record started again";
    EXPECT_NE(before[1]->m_StartStamp.m_Ticks, 0);

    // Another effect's records keep this effect's together.
    BlueprintModuleFXTarskGeneric other;
    other.m_LefId.m_Data[0] = 0xE2;
    other.Execute(EntityOf(owner), 0, nullptr);
    m_Action.m_InstanceCount = 6;
    m_Action.Execute(EntityOf(owner), 0, nullptr);
    ASSERT_EQ(Records().size(), 7u);
    EXPECT_EQ(Records()[5]->m_Lef, m_Lef) << "inserted before the other effect's";
    EXPECT_EQ(Records()[6]->m_Lef, other.m_LefId);
}

// The lifetime ends an effect (seconds after its first update); a permanent
// one plays on, and an emitter entity does not start it twice.
TEST_F(EffectsTest, LifetimesEndEffectsAndAnEmitterStartsAPermanentOneOnce)
{
    const u32 fountain = TarskEmitter("Fountain", 0.1f, 0.0f, 3);
    for (int i = 0; i < 20; ++i)
        EffectsStep();
    EXPECT_EQ(ModuleOf<ModuleEmitterTarsk>(fountain, KindOf::KINDOF_EMITTERTARSK)->m_ExecutionCount, 3);
    EXPECT_EQ(Records().size(), 1u) << "one permanent instance";
    EXPECT_EQ(Playing(), 1u);
    (void)m_Manager->SendMessageToEntity(
        fountain, MessageGenericNoData<KilnorMessage::MESSAGE_EMITTER_RESTART>(), kNoEntity);
    EXPECT_EQ(ModuleOf<ModuleEmitterTarsk>(fountain, KindOf::KINDOF_EMITTERTARSK)->m_State, STATE_STOPPED)
        << "a Tarsk emitter ignores restarts";

    m_Action.m_LefId.m_Data[0] = 0xE3;
    m_Action.m_LifeDuration = 0.5f;
    m_Action.Execute(EntityOf(Plain("Owner")), 0, nullptr);
    Tarsk::TarskFX* timed = Records().back();
    for (int i = 0; i < 13; ++i) // stamped at the first, 0.48 s later at the 13th
        EffectsStep();
    EXPECT_TRUE(timed->m_IsUsed);
    EffectsStep();
    EXPECT_FALSE(timed->m_IsUsed) << "past 0.5 s";
    EXPECT_FALSE(timed->m_Effect.GetIsOn());
    EXPECT_EQ(Records().size(), 2u) << "a finished record stays for reuse";
}

// A boneless emitter with a lifetime reuses its one record, and every firing
// plays the effect again: after the effect's end, and after a stop that left
// the record in use.
TEST_F(EffectsTest, AnEmitterPlaysItsEffectAgainAtEveryFiring)
{
    const u32 sparks = TarskEmitter("Sparks", 1.0f, 0.2f, 0);
    const auto* emitter = ModuleOf<ModuleEmitterTarsk>(sparks, KindOf::KINDOF_EMITTERTARSK);
    std::vector<bool> onAtFiring;
    for (int i = 0, fired = 0; i < 100; ++i)
    {
        EffectsStep();
        if (emitter->m_ExecutionCount == fired)
            continue;
        fired = emitter->m_ExecutionCount;
        ASSERT_EQ(Records().size(), 1u);
        onAtFiring.push_back(Records()[0]->m_Effect.GetIsOn());
    }
    EXPECT_GE(onAtFiring.size(), 3u);
    EXPECT_EQ(onAtFiring, std::vector<bool>(onAtFiring.size(), true));

    const std::string bone = "Any";
    FXParams named(&bone);
    m_Action.m_LefId = m_Lef;
    m_Action.StopExecute(EntityOf(sparks), 0, &named); // gives the instance up, leaves it in use
    ASSERT_FALSE(Records()[0]->m_Effect.GetIsOn());
    m_Effects->StartEffect(m_Lef, *emitter, EntityOf(sparks));
    EXPECT_TRUE(Records()[0]->m_Effect.GetIsOn()) << "started again before the next update";
}

// An effect started before its file has loaded waits for it and plays from its
// arrival, tinted, at full size and placed; a refused file ends it, and so
// does an unload once it has played.
TEST_F(EffectsTest, AnEffectWhoseFileArrivesLatePlaysFromItsArrival)
{
    m_Action.m_LefId.m_Data[0] = kLateName;
    FXParams params;
    params.SetParam(FXParamType::TINT_COLOR, 0x11223344u);
    m_Action.Execute(EntityOf(Plain("Owner", cVector(6, 0, 0))), 0, &params);
    Tarsk::TarskFX* record = Records().at(0);
    EffectsStep();
    EffectsStep();
    EXPECT_TRUE(record->m_IsUsed) << "waiting for its file";
    EXPECT_EQ(record->m_Effect.GetEffect(), nullptr);

    LoadLate();
    EffectsStep();
    ASSERT_TRUE(record->m_IsUsed);
    EXPECT_TRUE(record->m_Effect.GetIsOn());
    ASSERT_NE(record->m_Effect.GetEffect(), nullptr);
    EXPECT_EQ(record->m_Effect.GetEffect()->mBindings.mParticleTint.m_RGBA, 0x44332211u);
    EXPECT_EQ(record->m_Effect.GetScaler()->mScale, 1.0f);
    EXPECT_FLOAT_EQ(PlacedAt(*record).x, 6.0f);
    EffectsStep();
    EXPECT_TRUE(record->m_Effect.GetIsOn()) << "plays on";

    UnloadLate();
    EffectsStep();
    EXPECT_FALSE(record->m_IsUsed) << "its file went after it had played";

    m_Effects->ClearAllEffects();
    m_Action.Execute(EntityOf(Plain("Other")), 0, nullptr);
    EffectsStep();
    LoadLate(0x00020000);
    EXPECT_TRUE(Records().at(0)->m_IsUsed);
    EffectsStep();
    EXPECT_FALSE(Records().at(0)->m_IsUsed) << "a refused file";
}

// A delay of 3 starts the effect on the third manager update; the tint goes to
// the runtime lowest byte first; placement follows the owner, its offset and
// the override position.
TEST_F(EffectsTest, DelayTintAndPlacement)
{
    m_Action.m_LefId = m_Lef;
    const u32 owner = Plain("Owner", cVector(1, 2, 3));
    FXParams params;
    params.SetParam(FXParamType::DELAY, 3);
    params.SetParam(FXParamType::TINT_COLOR, 0x11223344u);
    params.offsetPosition = cVector(0, 1, 0);
    m_Action.Execute(EntityOf(owner), 0, &params);
    Tarsk::TarskFX* record = Records().at(0);
    EXPECT_FALSE(record->m_IsUsed);
    EffectsStep();
    EffectsStep();
    EXPECT_FALSE(record->m_IsUsed);
    EffectsStep();
    EXPECT_TRUE(record->m_IsUsed) << "the third update";
    EXPECT_FLOAT_EQ(PlacedAt(*record).y, 3.0f) << "the owner moved by the offset";

    params.SetParam(FXParamType::DELAY, 0);
    params.useOverridePosition = true;
    params.overridePosition = cVector(9, 8, 7);
    m_Action.Execute(EntityOf(owner), 0, &params);
    Tarsk::TarskFX* fixed = Records().at(1);
    EXPECT_EQ(fixed->m_Effect.GetEffect()->mBindings.mParticleTint.m_RGBA, 0x44332211u);
    EXPECT_EQ(fixed->m_Effect.GetScaler()->mScale, 1.0f) << "played at full size";
    EffectsStep();
    EXPECT_FLOAT_EQ(PlacedAt(*fixed).x, 9.0f);
}

// A negative delay starts the effect at once; a delay too long to count waits
// as long as the countdown holds, still counting.
TEST_F(EffectsTest, ANegativeDelayIsNoDelayAndALongOneCountsDown)
{
    m_Action.m_LefId = m_Lef;
    const u32 owner = Plain("Owner");
    FXParams params;
    for (const s32 delay : {-1, -2, std::numeric_limits<s32>::min()})
    {
        params.SetParam(FXParamType::DELAY, delay);
        m_Action.Execute(EntityOf(owner), 0, &params);
        EXPECT_TRUE(Records().back()->m_IsUsed) << delay;
        m_Effects->ClearAllEffects();
    }
    m_Effects->StartEffect(m_Lef, m_Action, EntityOf(owner), 0, nullptr, nullptr, 0xFFFFFFFFu, 0, cVector());
    Tarsk::TarskFX* record = Records().at(0);
    EXPECT_FALSE(record->m_IsUsed);
    EffectsStep();
    EXPECT_EQ(record->m_Delay, std::numeric_limits<s32>::max() - 2);
}

// An attached effect whose owner goes stays where it was, unless it is to go
// with its owner.
TEST_F(EffectsTest, AnOwnersDeletionLeavesOrEndsItsEffects)
{
    m_Action.m_LefId = m_Lef;
    const u32 stays = Plain("Stays", cVector(4, 0, 0));
    m_Action.Execute(EntityOf(stays), 0, nullptr);
    m_Action.m_DestroyWithEntity = true;
    const u32 goes = Plain("Goes", cVector(5, 0, 0));
    m_Action.Execute(EntityOf(goes), 0, nullptr);
    EffectsStep();
    m_Manager->DeleteEntity(stays, false, false);
    m_Manager->DeleteEntity(goes, false, false);
    EffectsStep();
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_TRUE(Records()[0]->m_IsUsed);
    EXPECT_FALSE(Records()[0]->m_Attached);
    EXPECT_FLOAT_EQ(PlacedAt(*Records()[0]).x, 4.0f);
    EXPECT_FALSE(Records()[1]->m_IsUsed);
}

// A bone-using blueprint started without a bone in the request plays at its
// own BoneName: a stop without a bone leaves it, a stop naming that bone ends
// it (at the next update, as the owner-first stop leaves it marked). Without a
// bone, a stop without a bone ends the effect at once.
TEST_F(EffectsTest, StopsMatchTheBoneTheEffectWasStartedWith)
{
    m_Action.m_LefId = m_Lef;
    m_Action.m_UseBone = true;
    m_Action.m_BoneName = "Head";
    const u32 owner = Plain("Owner");
    m_Action.Execute(EntityOf(owner), 0, nullptr);
    Tarsk::TarskFX* record = Records().at(0);
    m_Action.StopExecute(EntityOf(owner), 0, nullptr);
    EXPECT_TRUE(record->m_IsUsed);
    EXPECT_TRUE(record->m_Effect.GetIsOn()) << "still playing";

    const std::string head = "Head";
    FXParams named(&head);
    m_Action.StopExecute(EntityOf(owner), 0, &named);
    EXPECT_FALSE(record->m_Effect.GetIsOn());
    EffectsStep();
    EffectsStep();
    EXPECT_FALSE(record->m_IsUsed) << "finished by the update";

    BlueprintModuleFXTarskGeneric plain;
    plain.m_LefId.m_Data[0] = 0xE4;
    plain.m_LifeDuration = 0.0f;
    plain.Execute(EntityOf(owner), 0, nullptr);
    ASSERT_EQ(Records().size(), 2u);
    plain.StopExecute(EntityOf(owner), 0, nullptr);
    EXPECT_EQ(Records().size(), 1u) << "a permanent effect's record is destroyed";

    m_Effects->ClearAllEffects();
    EXPECT_TRUE(Records().empty());
}

} // namespace

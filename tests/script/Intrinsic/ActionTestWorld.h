// The action natives' test world: a script manager and entities whose modules
// are one recording stand-in that implements every view the natives use. Each
// module writes what it is told (messages with their payload fields, view
// calls with their arguments) to one log, as "<entity> <what>" lines; its
// answers are settable. A recording presentation world and a recording game
// shell are installed for each test. Natives are called by name through the
// registry, with element 0 of each argument set; the argument registers stay
// readable afterwards (out slots).
#pragma once

#include <bit>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "entities/Blueprint.h"
#include "entities/Enums/FXParams.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "foundation/core/ElfHash.h"
#include "foundation/services/Timer.h"
#include "script/GameShell.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "tests/script/ScriptManagerWorld.h"

namespace ActionTest
{

using namespace Script;
using Entities::Entity;
using Entities::Message;
using Entities::ModuleBase;
namespace KindOf = Entities::KindOf;

// Argument registers hold s32, so a float travels as its bit pattern and not as a converted
// number: F(1.0f) is 0x3F800000, while a plain cast would give 1.
inline s32 F(f32 f)
{
    return std::bit_cast<s32>(f);
}
// The inverse of F: 0x40000000 reads as 2.0f.
inline f32 AsFloat(s32 bits)
{
    return std::bit_cast<f32>(bits);
}
// A float as %g; within 1e-5 of 0 it reads 0 (rotation matrices' rounding).
inline std::string G(f32 f)
{
    // Negative zero also falls in this range, so it prints as "0" and not "-0". Both bounds are
    // exclusive, and a NaN fails the comparisons and is printed as it is.
    if (f > -1e-5f && f < 1e-5f)
        f = 0.0f;
    char text[32];
    // %g keeps six significant digits: 59.94f prints as "59.94" and 1234567 as "1.23457e+06". Two
    // floats that differ only beyond that give the same line.
    std::snprintf(text, sizeof text, "%g", f);
    return text;
}
// Starts without a space, so callers put it straight after a word, as in "Move(1,2,3,0)". The w
// component is printed too, and an expected line must include it.
inline std::string V(const cVector& v)
{
    return "(" + G(v.x) + "," + G(v.y) + "," + G(v.z) + "," + G(v.w) + ")";
}

// What one stand-in module answers.
struct Answers
{
    cVector position{0, 0, 0, 0};
    // The identity matrix, as is the bone matrix below, so a test that sets neither gets results
    // without rotation or offset.
    cMatrix world{cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 0, 1)};
    cVector velocity{0, 0, 0, 0};
    f32 targetSpeed = 0.0f;
    // Independent of splineNodes: by default a module says it has a spline but counts no points on
    // it.
    bool hasSpline = true;
    std::vector<cVector> splineNodes;
    bool isStatic = false;
    std::vector<u32> contained;
    // Bone ids by exact name; a name that is not in the map answers -1.
    std::map<std::string, s32> bones;
    cMatrix bone{cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 0, 1)};
    // RestartAnimation starts this same id again, which is why its record reads
    // "StartAnimationById 7 1 0".
    s32 animation = 7;
    f32 animSpeed = 1.0f, frames = 30.0f, frame = 3.0f, animScale = 1.0f;
    bool animComplete = false, transitionComplete = false;
    const char* animName = "Idle";
    s32 spawnList = 0;
    std::vector<cVector> points;
    std::vector<u32> regionEntities;
    // Index into regionEntities, kept between a FindFirstEntityInRegion call and the
    // FindNextEntityInRegion calls after it.
    u32 regionCursor = 0;
    cVector randomPoint{1, 2, 3, 0};
    // The two ids differ, so a native that answers one in place of the other fails its row.
    u32 cameraTarget = 0xAAAAu, cameraAttach = 0xBBBBu;
    cVector attachOffset{0, 0, 0, 0};
    f32 attachDistance = 0.0f;
    // The answer of both PlaySoundEvent and TriggerSwitch; the call is logged whichever way it is
    // set.
    bool soundTaken = true;
    const char* varName = "Glow";
    s32 vranerValue = 0;
    bool hideShadows = false;
    s32 alarm = 0;
    s32 score = 0;
    f32 multiplier = 1.0f;
    // The timer itself is handed out by GetStopwatchTimer, while GetTime_Seconds answers
    // stopwatchSeconds. Changing one does not move the other.
    Timer stopwatch;
    f32 stopwatchSeconds = 0.0f;
    // Runs after a message is logged.
    std::function<void(const Message&)> onMessage;
};

// The message's payload, formatted; "-" without one.
std::string Payload(const Message& message);

// Setters log their arguments and getters read Answers. A few setters also store the value, so the
// matching getter sees it: static state, animation speed and scale, vraner value and the
// hide-shadows flag. The others leave Answers alone; after SetPosition, GetPosition still gives
// what the test put there.
class StandInModule final : public ModuleBase,
                            public ILocomotorGenericView,
                            public ILocomotorRailControlView,
                            public ISplineDataView,
                            public ICollideView,
                            public ILocomotorPostProcessView,
                            public IContainGenericView,
                            public IAnimateView,
                            public ISpawnedView,
                            public IRegionDataView,
                            public IPointListView,
                            public ICameraLocomotorView,
                            public ISoundObjectView,
                            public IVranerView,
                            public IRender3DShadowView,
                            public ITimerView,
                            public ICounterView,
                            public IStopwatchView,
                            public IAlarmView,
                            public IScoreView,
                            public IBodyControlView
{
public:
    // Keeps references to answers and log, so both must outlive the module.
    StandInModule(Entities::BlueprintModuleBase* blueprint, Entity& entity, Answers& answers,
                  std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Answers(answers), m_Log(log)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    void Activate(bool deactivateOthers) override
    {
        // Reads the state before the base call below, so a line appears only when the module was
        // not active yet. A repeated Activate adds no line but is still passed on.
        if (!IsActivated())
            Log("Activate");
        ModuleBase::Activate(deactivateOthers);
    }
    void Deactivate() override
    {
        // The mirror of Activate: a module that is already inactive logs nothing, and the base is
        // called either way.
        if (IsActivated())
            Log("Deactivate");
        ModuleBase::Deactivate();
    }
    void WakeFromSleep() override { Log("WakeFromSleep"); }
    // "StandInSet" takes any attribute (logged); the base type's fields read
    // as ModuleBase's.
    bool SetKilnishModuleData(s32 typeHash, s32 id, s32 value) override
    {
        // Any other type hash answers false and leaves no line, so a test can tell a refused
        // attribute from a taken one.
        if (static_cast<u32>(typeHash) != ELFHASH::BuildHash("StandInSet"))
            return false;
        Log("SetKilnishModuleData " + std::to_string(id) + " " + std::to_string(value));
        return true;
    }

    cVector GetPosition() const override { return m_Answers.position; }
    void SetPosition(const cVector& p) override { Log("SetPosition" + V(p)); }
    cMatrix GetWorldMatrix() const override { return m_Answers.world; }
    // Logs the wa and xa rows only; a difference in the other two does not show in the record.
    void SetWorldMatrix(const cMatrix& m) override { Log("SetWorldMatrix" + V(m.wa) + V(m.xa)); }
    // Of the matrix only the wa row is logged, so a record does not show its rotation.
    void SetLerpingMatrix(const cMatrix& m, s32 msecs) override
    {
        Log("SetLerpingMatrix" + V(m.wa) + " " + std::to_string(msecs));
    }
    cVector GetCurrentVelocity() const override { return m_Answers.velocity; }
    void SetDriveControlled(bool c) override { Log("SetDriveControlled " + std::to_string(c)); }
    void SetDriveLinearForce(f32 v) override { Log("SetDriveLinearForce " + G(v)); }
    void SetDriveAngularForce(f32 v) override { Log("SetDriveAngularForce " + G(v)); }
    void SetDriveLinearVelocity(f32 v) override { Log("SetDriveLinearVelocity " + G(v)); }
    void SetDriveAngularVelocity(f32 v) override { Log("SetDriveAngularVelocity " + G(v)); }
    void SetUseContainOffsetLockFlag(bool l) override
    {
        Log("SetUseContainOffsetLockFlag " + std::to_string(l));
    }

    f32 GetTargetSpeed() const override { return m_Answers.targetSpeed; }
    void SetLoopingSpline(bool b) override { Log("SetLoopingSpline " + std::to_string(b)); }
    void SetReversingSpline(bool b) override { Log("SetReversingSpline " + std::to_string(b)); }

    bool HasSpline() const override { return m_Answers.hasSpline; }
    u32 GetCountSplinePoints() const override { return static_cast<u32>(m_Answers.splineNodes.size()); }
    // An index at or past the end answers false and leaves p untouched. With three nodes, 0 to 2
    // are answered and 3 is refused.
    bool GetSplineNode(u32 index, cVector& p) const override
    {
        if (index >= m_Answers.splineNodes.size())
            return false;
        p = m_Answers.splineNodes[index];
        return true;
    }

    void ApplyImpulse(const cVector& v, s32 point) override
    {
        Log("ApplyImpulse" + V(v) + " " + std::to_string(point));
    }
    void SetLinearVelocity(const cVector& v) override { Log("SetLinearVelocity" + V(v)); }
    void SetAngularVelocity(const cVector& v) override { Log("SetAngularVelocity" + V(v)); }
    // Stores the state as well as logging it, so GetStaticState answers the new value from then
    // on.
    void SetStaticState(bool s) override
    {
        m_Answers.isStatic = s;
        Log("SetStaticState " + std::to_string(s));
    }
    bool GetStaticState() const override { return m_Answers.isStatic; }
    void SplitAggregate(bool s) override { Log("SplitAggregate " + std::to_string(s)); }

    void TurnOn(s32 msecs) override { Log("TurnOn " + std::to_string(msecs)); }
    void TurnOff(s32 msecs) override { Log("TurnOff " + std::to_string(msecs)); }
    void SetCycleRandomness(f32 v) override { Log("SetCycleRandomness " + G(v)); }

    u32 GetNumberContainedEntites() const override { return static_cast<u32>(m_Answers.contained.size()); }
    // at() throws std::out_of_range for an index past the contained list, so a native that walks
    // too far fails the test instead of reading a stray id.
    u32 GetContainedEntityID(u32 i) const override { return m_Answers.contained.at(i); }
    void OnReleaseFromContainer(u32 id) override { Log("OnReleaseFromContainer " + Hex(id)); }

    s32 GetBoneIdFromName(const char* name) const override
    {
        const auto it = m_Answers.bones.find(name);
        return it != m_Answers.bones.end() ? it->second : -1;
    }
    // The bone id is ignored: all bones share the one matrix in Answers.
    cMatrix GetRootToBoneMatrix(s32) const override { return m_Answers.bone; }
    void StartAnimationById(s32 id, bool restart, bool blend) override
    {
        Log("StartAnimationById " + std::to_string(id) + " " + std::to_string(restart) + " " +
            std::to_string(blend));
    }
    s32 GetCurrentAnimation() const override { return m_Answers.animation; }
    // The stored speed is what GetAnimSpeed reads back, so a table can set it in one row and check
    // it in the next.
    void SetAnimSpeed(f32 f) override
    {
        m_Answers.animSpeed = f;
        Log("SetAnimSpeed " + G(f));
    }
    f32 GetAnimSpeed() const override { return m_Answers.animSpeed; }
    f32 GetNumFrames() const override { return m_Answers.frames; }
    f32 GetCurrentFrame() const override { return m_Answers.frame; }
    f32 GetAnimRawFPS() const override { return 59.94f; }
    void SetScale(f32 s) override
    {
        m_Answers.animScale = s;
        Log("SetScale " + G(s));
    }
    f32 GetScale() const override { return m_Answers.animScale; }
    void PauseAnimation() override { Log("PauseAnimation"); }
    void UnpauseAnimation() override { Log("UnpauseAnimation"); }
    bool IsAnimationComplete() const override { return m_Answers.animComplete; }
    bool IsTransitionComplete() const override { return m_Answers.transitionComplete; }
    const char* GetCurrentAnimationName() const override { return m_Answers.animName; }

    s32 GetSpawnList() const override { return m_Answers.spawnList; }

    cVector GetRandomPointInRegion() override { return m_Answers.randomPoint; }
    // Rewinds the cursor, so a new search starts over wherever the last one stopped. With entities
    // A and B, the first call gives A, the next ones B and then kNoEntity.
    u32 FindFirstEntityInRegion() override
    {
        m_Answers.regionCursor = 0;
        return RegionAt();
    }
    u32 FindNextEntityInRegion() override
    {
        // Moves on before reading, so FindFirstEntityInRegion must come first or entry 0 is
        // skipped. Past the end the cursor keeps growing and the answer stays kNoEntity.
        ++m_Answers.regionCursor;
        return RegionAt();
    }

    s32 GetPointListCount() const override { return static_cast<s32>(m_Answers.points.size()); }
    bool GetPoint(s32 index, cVector& p) const override
    {
        // The index is signed, so negative values are refused along with those past the end. With
        // two points, -1 and 2 answer false and p keeps its old value.
        if (index < 0 || static_cast<std::size_t>(index) >= m_Answers.points.size())
            return false;
        p = m_Answers.points[static_cast<std::size_t>(index)];
        return true;
    }

    u32 GetTargetIdentifier() const override { return m_Answers.cameraTarget; }
    u32 GetAttachIdentifier() const override { return m_Answers.cameraAttach; }
    cVector GetAttachmentOffset() const override { return m_Answers.attachOffset; }
    f32 GetAttachmentOffsetDistance() const override { return m_Answers.attachDistance; }

    // e must not be null, as it is appended to a string.
    bool PlaySoundEvent(const char* e) override
    {
        Log(std::string("PlaySoundEvent ") + e);
        return m_Answers.soundTaken;
    }
    bool TriggerSwitch(const char* g, const char* s) override
    {
        Log(std::string("TriggerSwitch ") + g + " " + s);
        return m_Answers.soundTaken;
    }

    const char* GetVarName() const override { return m_Answers.varName; }
    // Comes from the blueprint, where ModuleSpec's seed was put, and not from Answers. Modules
    // made from one blueprint module therefore share it.
    s32 GetSeed() const override { return m_pBlueprint->m_Seed; }
    u32 GetVranerValue() const override { return static_cast<u32>(m_Answers.vranerValue); }
    // The value is stored and logged as signed, though the view passes it unsigned: 0xFFFFFFFF is
    // logged as -1 and GetVranerValue gives 0xFFFFFFFF back.
    void SetVranerValue(u32 v) override
    {
        m_Answers.vranerValue = static_cast<s32>(v);
        Log("SetVranerValue " + std::to_string(m_Answers.vranerValue));
    }

    void SetHideShadowsFlag(bool h) override
    {
        m_Answers.hideShadows = h;
        Log("SetHideShadowsFlag " + std::to_string(h));
    }
    bool GetHideShadowsFlag() const override { return m_Answers.hideShadows; }
    void SetShadow(s32 t) override { Log("SetShadow " + std::to_string(t)); }
    void SetShadowScale(f32 v) override { Log("SetShadowScale " + G(v)); }
    void SetShadowHeightOffset(f32 v) override { Log("SetShadowHeightOffset " + G(v)); }
    void SetShadowRayCastTopOffset(f32 v) override { Log("SetShadowRayCastTopOffset " + G(v)); }
    void SetShadowRayCastBottomOffset(f32 v) override { Log("SetShadowRayCastBottomOffset " + G(v)); }
    void SetShadowUsesRayCast(bool b) override { Log("SetShadowUsesRayCast " + std::to_string(b)); }
    void SetShadowModifyOpacity(bool b) override { Log("SetShadowModifyOpacity " + std::to_string(b)); }
    void SetShadowBoneName(const char* n) override { Log(std::string("SetShadowBoneName ") + n); }

    void Start() override { Log("Start"); }
    void Stop() override { Log("Stop"); }
    void Increment() override { Log("Increment"); }
    void Decrement() override { Log("Decrement"); }
    // Counter calls are only logged; they do not change the score that OnGetScore answers.
    void SetNewValue(s32 v, bool ignore) override
    {
        Log("SetNewValue " + std::to_string(v) + " " + std::to_string(ignore));
    }
    // Hands out a reference, so the caller works on the timer in Answers directly and nothing is
    // logged.
    Timer& GetStopwatchTimer() override { return m_Answers.stopwatch; }
    f32 GetTime_Seconds() const override { return m_Answers.stopwatchSeconds; }
    void ResetAlarmSeconds(f32 s) override { Log("ResetAlarmSeconds " + G(s)); }
    // Reading does not clear the alarm, and ResetAlarmSeconds does not touch it; it stays as the
    // test set it.
    s32 IsAlarmTriggered() override { return m_Answers.alarm; }
    s32 OnGetScore() const override { return m_Answers.score; }
    f32 GetMultiplier() const override { return m_Answers.multiplier; }
    void SetAbsoluteHealth(f32 h, u32 attacker) override
    {
        Log("SetAbsoluteHealth " + G(h) + " " + Hex(attacker));
    }

    Answers& GetAnswers() { return m_Answers; }

    // Upper case, with no prefix or padding: 255 gives "FF" and 0 gives "0". Static, so the
    // blueprint and the payload formatter can use it without a module.
    static std::string Hex(u32 v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }

private:
    void Log(const std::string& what)
    {
        // The prefix is the entity's name alone, so lines from two modules of one entity look
        // alike apart from what they say.
        m_Log.push_back(std::string(m_Entity.GetName().c_str()) + " " + what);
    }
    // The bounds test covers an empty list too, for which even the first search answers kNoEntity.
    u32 RegionAt() const
    {
        return m_Answers.regionCursor < m_Answers.regionEntities.size()
                   ? m_Answers.regionEntities[m_Answers.regionCursor]
                   : Entities::kNoEntity;
    }

    // Owned by the StandInBlueprint that made this module; a test changes the same object through
    // AnswersOf.
    Answers& m_Answers;
    std::vector<std::string>& m_Log;
};

// One stand-in module of a blueprint.
struct ModuleSpec
{
    // Set as kind bits on the blueprint module. An empty list sets none.
    std::vector<KindOf::KindOf> kinds;
    bool active = true;
    s32 seed = 0;
};

// Makes a StandInModule for each entity and keeps the Answers of all of them, so it must live as
// long as those modules do.
class StandInBlueprint final : public Entities::BlueprintModuleBase
{
public:
    StandInBlueprint(const ModuleSpec& spec, std::vector<std::string>& log) : m_Log(log)
    {
        // What the spec says is copied into the base's fields here; the spec itself is not kept
        // and may be a temporary.
        for (KindOf::KindOf kind : spec.kinds)
            SetKindOf(kind);
        m_InitialActivated = spec.active;
        m_Seed = spec.seed;
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        // Each Answers sits in its own heap block, so references held by modules and tests stay
        // valid when the vector grows. Two entities of one blueprint get separate answers.
        m_Answers.push_back(std::make_unique<Answers>());
        return new StandInModule(this, entity, *m_Answers.back(), m_Log);
    }
    // An effect: the parameters it was run with.
    void Execute(Entity& entity, u32 seed, const Entities::FXParams* params) const override;
    void StopExecute(Entity& entity, u32 seed, const Entities::FXParams* params) const override;

    std::vector<std::unique_ptr<Answers>> m_Answers;

private:
    std::vector<std::string>& m_Log;
};

class ActionWorld : public ScriptTest::ScriptManagerWorld
{
protected:
    ActionWorld() : ScriptManagerWorld(true) {}
    void SetUp() override;
    void TearDown() override;

    // An entity named name, of a blueprint of the same name with those stand-in
    // modules, at position; answers its id.
    u32 Make(const char* name, std::vector<ModuleSpec> modules,
             const cVector& position = cVector(0, 0, 0, 0));
    // The same with those blueprint modules (the blueprint takes them) and,
    // when any, those kinds for the blueprint.
    u32 MakeWith(const char* name, const std::vector<Entities::BlueprintModuleBase*>& modules,
                 const Entities::KindOfBits& kinds = {}, const cVector& position = cVector(0, 0, 0, 0));
    // The answers of the entity's n-th module.
    Answers& AnswersOf(u32 id, std::size_t n = 0);
    // Argument elements are s32, so text is passed as the value the script manager gives for the
    // registered literal.
    s32 Lit(const char* text) { return m_Scripts->RegisterStringLiteral(text); }
    // Calls a native by name with element 0 of each argument (the rest read
    // -1); the arguments stay in m_Args.
    s32 Call(const char* native, const std::vector<s32>& values);
    // Valid after a Call, for slots 0 to 15. Slots count from the first argument, so for {actor,
    // 9} the 9 sits in slot 1. A float result comes back as bits; compare it with F or read it
    // with AsFloat.
    s32 Out(std::size_t slot) const { return m_Args[slot].Get(0); }
    // As Call, with every element of each register given.
    s32 CallRegisters(const char* native, const std::vector<std::vector<s32>>& registers);
    // The log lines since the last call of Take, and the recorders' calls.
    std::vector<std::string> Take();

    // One row of a native's table: the call, its answer, the out slots after
    // it and what the modules, the presentation world and the shell recorded.
    struct Row
    {
        // Rows are written as brace lists in this field order, and the defaulted fields at the end
        // may be left out. A row without records still checks something: that the call logged
        // nothing at all.
        const char* native;
        std::vector<s32> args;
        s32 answer;
        // Pairs of slot number and the expected element 0 of that slot.
        std::vector<std::pair<std::size_t, s32>> outs = {};
        std::vector<std::string> records = {};
        // When set, checks the records (and anything else) instead.
        std::function<void(const std::vector<std::string>&)> check = {};
    };
    void Run(const std::vector<Row>& rows);

    IntrinsicWorldStandIn m_World;
    NeutralGameShell m_Shell;
    // Kept after the call so that Out can read what the native wrote.
    std::vector<RegisterSlot> m_Args;
};

} // namespace ActionTest

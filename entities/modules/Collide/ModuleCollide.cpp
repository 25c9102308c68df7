/*
 * Answers script reads and writes of the collision modules' properties and turns impact messages
 * into effects. A script call carries a table hash and an index: a module compares the hash with
 * its own class's tables and otherwise hands the call to its parent class, up to ModuleBase. Reads
 * come mostly from the blueprint, and the one property these tables let a script write is the
 * effect of ModuleCollideFX. That module registers for the impact message in LoadPostProcess,
 * filters it in HandleMessage, and lets PlayImpactEffect test kind, count, velocity and force
 * before it executes the effect.
 */
#include "entities/modules/Collide/ModuleCollide.h"

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/FloatToInt.h"

namespace Entities
{

namespace
{
// The hashes are constexpr values built from the strings. The text is the contract with the
// scripts: a changed string changes the hash a caller has to send.
constexpr u32 kBaseGet = ELFHASH::BuildHash("ModuleCollideBaseGet");
constexpr u32 kBaseSet = ELFHASH::BuildHash("ModuleCollideBaseSet");
constexpr u32 kPrimitiveGet = ELFHASH::BuildHash("ModuleCollidePrimitiveGet");
constexpr u32 kPrimitiveSet = ELFHASH::BuildHash("ModuleCollidePrimitiveSet");
constexpr u32 kBoxGet = ELFHASH::BuildHash("ModuleCollideBoxGet");
constexpr u32 kBoxSet = ELFHASH::BuildHash("ModuleCollideBoxSet");
constexpr u32 kCapsuleGet = ELFHASH::BuildHash("ModuleCollideCapsuleGet");
constexpr u32 kCapsuleSet = ELFHASH::BuildHash("ModuleCollideCapsuleSet");
constexpr u32 kCylinderGet = ELFHASH::BuildHash("ModuleCollideCylinderGet");
constexpr u32 kCylinderSet = ELFHASH::BuildHash("ModuleCollideCylinderSet");
constexpr u32 kSphereGet = ELFHASH::BuildHash("ModuleCollideSphereGet");
constexpr u32 kSphereSet = ELFHASH::BuildHash("ModuleCollideSphereSet");
constexpr u32 kMeshGet = ELFHASH::BuildHash("ModuleCollideMeshGet");
constexpr u32 kMeshSet = ELFHASH::BuildHash("ModuleCollideMeshSet");
constexpr u32 kAggregateGet = ELFHASH::BuildHash("ModuleCollideAggregateGet");
constexpr u32 kAggregateSet = ELFHASH::BuildHash("ModuleCollideAggregateSet");
// The separable strings contain the word Aggregate although the constants do not, so a string
// cannot be derived from its constant's name.
constexpr u32 kSeparableGet = ELFHASH::BuildHash("ModuleCollideAggregateSeparableGet");
constexpr u32 kSeparableSet = ELFHASH::BuildHash("ModuleCollideAggregateSeparableSet");
constexpr u32 kAssemblyGet = ELFHASH::BuildHash("ModuleCollideAssemblyGet");
constexpr u32 kAssemblySet = ELFHASH::BuildHash("ModuleCollideAssemblySet");
constexpr u32 kFXGet = ELFHASH::BuildHash("ModuleCollideFXGet");
constexpr u32 kFXSet = ELFHASH::BuildHash("ModuleCollideFXSet");

// One value of a get table: a word, or an index that answers 0 (a vector or an
// array, which a script word cannot hold).
struct GetRow
{
    // When false, Answer reports failure and does not look at the value.
    bool present;
    s32 value;
};

// Turns a row into the convention of the get functions: true with out written, or false with out
// left as the caller had it. A caller must test the result before it uses out.
bool Answer(const GetRow& row, s32& out)
{
    if (!row.present)
        return false;
    out = row.value;
    return true;
}

constexpr GetRow kNoRow = {false, 0};
// A read of such an index succeeds with 0, whereas kNoRow makes the read fail.
constexpr GetRow kZeroRow = {true, 0};

// The overloads choose the encoding from the field's type. A u32 converts equally well to s32, f32
// and bool, so passing one directly is ambiguous and does not compile; u32 fields are cast to s32
// first. The cast keeps the bits: 0xFFFFFFFF goes out as -1.
GetRow Word(s32 value)
{
    return {true, value};
}
// A float goes out through FloatBits and not through a numeric cast, which would cut a value such
// as 0.2 to 0. The reader has to take the word as a float again.
GetRow Word(f32 value)
{
    return {true, FloatBits(value)};
}
GetRow Word(bool value)
{
    return {true, value ? 1 : 0};
}
// The text does not fit in a word, so the script host registers it and the value it returns
// becomes the answer. Registration is requested again on every read.
GetRow Literal(const std::string& text)
{
    return {true, GetScriptHost().RegisterStringLiteral(text.c_str())};
}

// An unchecked downcast, so the caller must be sure of the blueprint's class. Capsule, cylinder,
// sphere and mesh inherit a constructor that accepts any primitive blueprint, so the compiler does
// not enforce the match.
template <typename T> T* As(BlueprintModuleBase* blueprint)
{
    return static_cast<T*>(blueprint);
}
} // namespace

// Each line pairs a blueprint class with its module class. The pair must agree with the type the
// module's accessors cast m_pBlueprint to.
KILNOR_MODULE_FACTORY(BlueprintModuleCollideBox, ModuleCollideBox)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideCapsule, ModuleCollideCapsule)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideCylinder, ModuleCollideCylinder)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideSphere, ModuleCollideSphere)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideMesh, ModuleCollideMesh)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideAggregate, ModuleCollideAggregate)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideAggregateSeparable, ModuleCollideAggregateSeparable)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideAssembly, ModuleCollideAssembly)
KILNOR_MODULE_FACTORY(BlueprintModuleCollideFX, ModuleCollideFX)

// ---- the collision base ----

ModuleCollideBase::ModuleCollideBase(BlueprintModuleCollideBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_InitialStatic(blueprint->m_InitialStatic),
      m_DamageMultiplier(blueprint->m_InitialDamageMultiplier)
{
    // quirk: the constructed activation stays; Activate and Deactivate do nothing.
    m_Activated = blueprint->m_InitialActivated;
    // The field stays the identity until something writes it; the transform getters ask the entity
    // and do not read it.
    m_RigidBodyTransform.BuildIdentity();
}

// Returns false for every message, including the two LoadPostProcess registers for.
bool ModuleCollideBase::HandleMessage(const Message&, u32)
{
    return false;
}

// Runs the base update for its effects and drops its result.
s32 ModuleCollideBase::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return 0;
}

// Both parameters are outputs. The 0 sleep frames go with the 0 that Update returns.
void ModuleCollideBase::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_PHYSICS;
}

void ModuleCollideBase::Activate(bool) {}

void ModuleCollideBase::Deactivate() {}

void ModuleCollideBase::OnRemoveFromWorld(Entity*, bool) {}

// An override in a derived class has to call this one, or both registrations are lost.
void ModuleCollideBase::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_DELAYED_DEACTIVATE_COLLIDE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_DELAYED_DEACTIVATE_COLLIDE_SEED, this);
}

cVector ModuleCollideBase::GetPosition() const
{
    return m_Entity.GetPosition();
}

// GetRigidBodyTransform and the centre-of-mass placement in ModuleCollideFX both go through this
// virtual method, so a change here moves both.
cMatrix ModuleCollideBase::GetTransform() const
{
    return m_Entity.GetWorldMatrix();
}

// This does not follow the entity. When the entity is turned, GetTransform carries the turn and
// this does not, so code that needs the orientation has to take it from the matrix.
cQuat ModuleCollideBase::GetRotation() const
{
    return cQuat(0.0f, 0.0f, 0.0f, 1.0f);
}

// Zero for every part; the number is not checked.
cVector ModuleCollideBase::GetInertia(s32) const
{
    return cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

// The get functions chain by table: a hash of another table goes up to the parent class, while an
// unknown index in this table ends the search with false. Each table numbers its entries from 0,
// so index 1 is m_InitialStatic under kBaseGet but m_Mass under kPrimitiveGet.
bool ModuleCollideBase::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBaseGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleCollideBase& data = BaseData();
    switch (index)
    {
    case 0:
        return Answer(Word(data.m_MaxAngularVelocity), out);
    case 1:
        return Answer(Word(data.m_InitialStatic), out);
    case 2:
        // Asks the virtual getter, which answers 0 in this class, and not the blueprint's
        // m_CollideFXPriority.
        return Answer(Word(GetCollideFXPriority()), out);
    case 3:
        return Answer(Word(data.m_AllowDebugDraw), out);
    case 4:
        return Answer(Word(static_cast<s32>(data.m_DebugDrawColor)), out);
    case 5:
        // This is the blueprint's starting value. The module's own m_DamageMultiplier can differ
        // later and is not reported here.
        return Answer(Word(data.m_InitialDamageMultiplier), out);
    default:
        return false;
    }
}

// The module's own set table is refused here and not passed on, as nothing in it can be written.
// Other hashes go on to ModuleBase.
bool ModuleCollideBase::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    if (IsTable(hash, kBaseSet))
        return false;
    return ModuleBase::SetKilnishModuleData(hash, index, value);
}

// ---- primitives ----

ModuleCollidePrimitive::ModuleCollidePrimitive(BlueprintModuleCollidePrimitive* blueprint, Entity& entity)
    : ModuleCollideBase(blueprint, entity)
{
}

// The values come from the blueprint and not from GetMass or the getters ending in Safe, which
// answer 0.
bool ModuleCollidePrimitive::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kPrimitiveGet))
        return ModuleCollideBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleCollidePrimitive& data = PrimitiveData();
    switch (index)
    {
    // By field order, indices 0 and 10 fall on the vectors m_CollisionOffset and
    // m_OverriddenCenterOfMass.
    case 0:
    case 10:
        return Answer(kZeroRow, out);
    case 1:
        return Answer(Word(data.m_Mass), out);
    case 2:
        return Answer(Word(data.m_Friction), out);
    case 3:
        return Answer(Word(data.m_Restitution), out);
    case 4:
        return Answer(Word(data.m_LinDamping), out);
    case 5:
        return Answer(Word(data.m_AngDamping), out);
    case 6:
        return Answer(Word(data.m_RestrictXRotation), out);
    case 7:
        return Answer(Word(data.m_RestrictYRotation), out);
    case 8:
        return Answer(Word(data.m_RestrictZRotation), out);
    case 9:
        return Answer(Word(data.m_OverrideCenterOfMass), out);
    default:
        return false;
    }
}

bool ModuleCollidePrimitive::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    if (IsTable(hash, kPrimitiveSet))
        return false;
    return ModuleCollideBase::SetKilnishModuleData(hash, index, value);
}

bool ModuleCollideBox::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBoxGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    // The box's one property of its own is a vector, so index 0 succeeds with 0 and every other
    // index fails with out untouched.
    return Answer(index == 0 ? kZeroRow : kNoRow, out);
}

bool ModuleCollideBox::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    // The && covers both cases: a kBoxSet hash gives false at once, and any other hash is decided
    // by the parent. The set functions of the other shapes, the aggregates and the assembly have
    // the same form.
    return !IsTable(hash, kBoxSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

bool ModuleCollideCapsule::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kCapsuleGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    const auto& data = *As<BlueprintModuleCollideCapsule>(m_pBlueprint);
    switch (index)
    {
    case 0:
        return Answer(Word(data.m_CapsuleHeight), out);
    case 1:
        return Answer(Word(data.m_CapsuleRadius), out);
    case 2:
        return Answer(kZeroRow, out);
    default:
        return false;
    }
}

bool ModuleCollideCapsule::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kCapsuleSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

bool ModuleCollideCylinder::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kCylinderGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    const auto& data = *As<BlueprintModuleCollideCylinder>(m_pBlueprint);
    switch (index)
    {
    case 0:
        return Answer(Word(data.m_CylinderHeight), out);
    case 1:
        return Answer(Word(data.m_InnerRadius), out);
    case 2:
        return Answer(Word(data.m_OuterRadius), out);
    case 3:
        return Answer(kZeroRow, out);
    default:
        return false;
    }
}

bool ModuleCollideCylinder::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kCylinderSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

bool ModuleCollideSphere::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kSphereGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    const auto& data = *As<BlueprintModuleCollideSphere>(m_pBlueprint);
    switch (index)
    {
    case 0:
        // Goes through the getter, so a blueprint radius of 0.5 still reads as 0 here.
        return Answer(Word(GetCollisionRadius()), out);
    case 1:
        return Answer(Literal(data.m_RollingSound), out);
    case 2:
        return Answer(Word(data.m_RollingMinVelocity), out);
    case 3:
        return Answer(Word(data.m_RollingMaxVelocity), out);
    case 4:
        return Answer(Word(data.m_RollingSoundRetriggerTime), out);
    default:
        return false;
    }
}

bool ModuleCollideSphere::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kSphereSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

// Skips ModuleBase::Update, which box, capsule, cylinder and sphere run through the inherited
// ModuleCollideBase::Update.
s32 ModuleCollideMesh::Update(const cTime&)
{
    return 0;
}

bool ModuleCollideMesh::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kMeshGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    const auto& data = *As<BlueprintModuleCollideMesh>(m_pBlueprint);
    switch (index)
    {
    case 0:
        return Answer(kZeroRow, out);
    case 1:
        return Answer(Word(data.m_IsWorld), out);
    default:
        return false;
    }
}

bool ModuleCollideMesh::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kMeshSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

// ---- aggregates ----

ModuleCollideAggregate::ModuleCollideAggregate(BlueprintModuleCollideAggregate* blueprint, Entity& entity)
    : ModuleCollidePrimitive(blueprint, entity),
      m_ActiveAnimate(&entity, KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)
{
    m_BoneMatrixInverse.BuildIdentity();
}

s32 ModuleCollideAggregate::Update(const cTime& time)
{
    // quirk: nothing initialises an aggregate, so an active one never runs the
    // base update.
    if (!IsActivated() || m_AggregateInitialized)
        return ModuleCollideBase::Update(time);
    // Reached by an active aggregate that is not initialised. The other path also returns 0, so
    // the one difference is whether ModuleBase::Update runs.
    return 0;
}

bool ModuleCollideAggregate::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kAggregateGet))
        return ModuleCollidePrimitive::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleCollideAggregate& data = AggregateData();
    switch (index)
    {
    case 0:
        return Answer(Word(static_cast<s32>(data.m_Origin)), out);
    // By field order, indices 1 to 4 are the four volume arrays, and 7 and 8 are the two bone
    // offset vectors.
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
        return Answer(kZeroRow, out);
    case 5:
        return Answer(Word(data.m_AttachedToBone), out);
    case 6:
        return Answer(Literal(data.m_BoneName), out);
    case 9:
        return Answer(Word(data.m_CylinderFatness), out);
    default:
        return false;
    }
}

bool ModuleCollideAggregate::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kAggregateSet) && ModuleCollidePrimitive::SetKilnishModuleData(hash, index, value);
}

ModuleCollideAggregateSeparable::ModuleCollideAggregateSeparable(
    BlueprintModuleCollideAggregateSeparable* blueprint, Entity& entity)
    : ModuleCollideAggregate(blueprint, entity),
      m_ActiveBody(&entity, KindOf::KINDOF_BODY_GENERIC, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)
{
}

// Adds nothing to the aggregate's update, including its rule about when the base update runs.
s32 ModuleCollideAggregateSeparable::Update(const cTime& time)
{
    (void)ModuleCollideAggregate::Update(time);
    return 0;
}

// Each piece number, even a negative one, gets the matrix of the whole entity.
cMatrix ModuleCollideAggregateSeparable::GetTransform(s32) const
{
    return m_Entity.GetWorldMatrix();
}

bool ModuleCollideAggregateSeparable::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kSeparableGet))
        return ModuleCollideAggregate::GetKilnishModuleData(hash, index, out);
    const auto& data = *As<BlueprintModuleCollideAggregateSeparable>(m_pBlueprint);
    switch (index)
    {
    case 0:
        return Answer(Word(data.m_BreakingForce), out);
    case 1:
        return Answer(Word(data.m_ActivatingForce), out);
    case 2:
        return Answer(Word(data.m_RequireDeathToBreak), out);
    case 3:
        return Answer(Word(data.m_TimeToDelete), out);
    case 4:
        return Answer(Word(data.m_RandomTimeToDelete), out);
    // By field order these are the arrays m_DeleteFX, m_CubeTriggerArray and m_TriggerFX.
    case 5:
    case 6:
    case 8:
        return Answer(kZeroRow, out);
    case 7:
        return Answer(Word(data.m_TriggerSplitsAggregate), out);
    case 9:
        return Answer(Word(data.m_RandomLinearForce), out);
    case 10:
        return Answer(Word(data.m_RandomAngularForce), out);
    case 11:
        return Answer(Word(data.m_BiasExplosionUpward), out);
    case 12:
        return Answer(Word(data.m_InheriteLocomotorVelocity), out);
    default:
        return false;
    }
}

bool ModuleCollideAggregateSeparable::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kSeparableSet) && ModuleCollideAggregate::SetKilnishModuleData(hash, index, value);
}

// An assembly is not a primitive and passes foreign hashes straight to the collision base, so a
// kPrimitiveGet read runs on to ModuleBase.
bool ModuleCollideAssembly::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kAssemblyGet))
        return ModuleCollideBase::GetKilnishModuleData(hash, index, out);
    return Answer(index == 0 ? kZeroRow : kNoRow, out);
}

bool ModuleCollideAssembly::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kAssemblySet) && ModuleCollideBase::SetKilnishModuleData(hash, index, value);
}

// ---- collide FX ----

ModuleCollideFX::ModuleCollideFX(BlueprintModuleCollideFX* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_CollideFX(blueprint->m_CollideFX)
{
}

// HandleMessage relies on this registration to be told of impacts on its entity.
void ModuleCollideFX::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_COLLIDE_FX_ON_IMPACT, this);
}

s32 ModuleCollideFX::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return -1;
}

// Looks the id up on every call, so an effect set by a script is used from the next impact on. The
// result can be null, and PlayImpactEffect then stops.
Blueprint* ModuleCollideFX::GetCollideFXBlueprint() const
{
    return FindBlueprint(m_CollideFX);
}

// Tests the message id and activation first, then the payload, the collision limit and the seed,
// and passes what remains to PlayImpactEffect. The answer is false on every path, also after an
// effect has played.
bool ModuleCollideFX::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_COLLIDE_FX_ON_IMPACT || !IsActivated())
        return false;
    const CollideFXData* data = GetPayload<CollideFXData>(message);
    if (data == nullptr)
        return false;
    const BlueprintModuleCollideFX& blueprint = Data();
    // A null result does not end the handling: the collision limit is skipped and the effect can
    // still play without a known cause.
    Entity* causing = FindEntity(data->entityId);
    // A negative limit, such as the default -1, turns the test off. The limit is inclusive: with
    // 3, counts 0 to 3 pass and 4 is refused.
    if (blueprint.m_MaxCollisionsOnTriggerer >= 0 && causing != nullptr)
    {
        // The static_cast keeps null as null but checks no type, so it relies on every module
        // found as KINDOF_COLLIDE being a ModuleCollideBase.
        const auto* collide = static_cast<const ModuleCollideBase*>(
            causing->FindModuleOfType(KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
        if (collide != nullptr && blueprint.m_MaxCollisionsOnTriggerer < collide->GetCollisionCount())
            return false;
    }
    // Without m_UseSeed any seed passes. The same m_Seed later goes to the effect as CALLING_SEED.
    if (blueprint.m_UseSeed && data->seed != blueprint.m_Seed)
        return false;
    PlayImpactEffect(causing, *data);
    return false;
}

// Maps the force linearly onto the range. With the default 0 to 1000, a force of 250 gives 25,
// 1500 gives 150 and is capped at 100, and -10 falls below 0 and gives -1.
s32 ModuleCollideFX::ForcePercent(f32 force) const
{
    const f32 minimum = Data().m_MinFXForce;
    const f32 maximum = Data().m_MaxFXForce;
    // A range without width (or an inverted one) is a threshold: full effect
    // from the minimum on.
    if (!(maximum > minimum))
        return force >= minimum ? 100 : -1;
    // The test above leaves only a maximum greater than the minimum, so the divisor is positive.
    const f32 percent = 100.0f * (force - minimum) / (maximum - minimum);
    // Written as a negation so that a NaN, which fails every comparison, counts as no effect and
    // does not reach the integer conversion.
    if (!(percent >= 0.0f))
        return -1;
    // The cap is applied to the float before the conversion, so a huge force cannot overflow the
    // s32.
    return percent > 100.0f ? 100 : FloatToS32(percent);
}

// The order of the tests decides what counts as a trigger. An impact refused for its kind leaves
// the counter alone; one that stops at the velocity, at a missing effect or at a weak force has
// already used up a turn.
void ModuleCollideFX::PlayImpactEffect(Entity* causingEntity, const CollideFXData& data)
{
    // Tested again because this public method can be called without going through HandleMessage.
    if (!IsActivated())
        return;
    // Without an entity there is no kind to test, so such an impact passes the filter.
    if (causingEntity != nullptr)
    {
        const s32 wanted = GetCollideFXKindOf();
        const s32 ignored = GetIgnoreCollideFXKindOf();
        if (!causingEntity->IsKindOf(static_cast<KindOf::KindOf>(wanted)) ||
            causingEntity->IsKindOf(static_cast<KindOf::KindOf>(ignored)))
            return;
    }
    const BlueprintModuleCollideFX& blueprint = Data();
    // 0 means no limit. The counter starts at 1, so with a limit of 2 the test passes at 1 and 2
    // and refuses at 3, which gives exactly two turns.
    if (blueprint.m_NumTimesToTrigger != 0 && m_NumTimesTriggered > blueprint.m_NumTimesToTrigger)
        return;
    ++m_NumTimesTriggered;
    // An impact exactly at the threshold passes.
    if (data.velocity < blueprint.m_VelocityThreshold)
        return;
    Blueprint* effect = GetCollideFXBlueprint();
    if (effect == nullptr)
        return;
    const s32 percent = ForcePercent(data.force);
    // A result of 0 still plays: a force equal to the minimum is enough.
    if (percent < 0)
        return;
    FXParams params;
    params.SetParam(FXParamType::CALLING_SEED, blueprint.m_Seed);
    params.SetParam(FXParamType::FORCE_PERCENT, percent);
    params.SetParam(FXParamType::USE_COLLIDE_FX_PRIORITY, true);
    params.SetParam(FXParamType::COLLIDE_FX_PRIORITY, data.priority);
    // At most one placement applies: the attached point first, then the world point, then the
    // centre of mass. With no flag set, or no active collision module found for the last one,
    // params keeps its own position defaults.
    if (blueprint.m_UseImpactPointAttached)
    {
        // The inverse world matrix takes the impact point into the entity's own space, and the
        // result is stored as an offset. useOverridePosition is not set on this path.
        m_Entity.GetWorldMatrix().Invert4x4().Apply(data.impactPoint, params.offsetPosition);
    }
    else if (blueprint.m_UseImpactPoint)
    {
        params.useOverridePosition = true;
        params.overridePosition = data.impactPoint;
    }
    else if (blueprint.m_PlayAtCollideCenterOfMass)
    {
        const auto* collide = static_cast<const ModuleCollideBase*>(
            m_Entity.FindModuleOfType(KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
        if (collide != nullptr)
        {
            params.useOverridePosition = true;
            // The centre of mass is taken through the module's transform because overridePosition
            // holds a world position, as in the branch above.
            params.overridePosition = collide->GetTransform().Apply(collide->GetCenterOfMass());
        }
    }
    // params is a local object, so the pointer is valid only during this call and the effect must
    // not keep it. An unknown cause is passed as kNoEntity.
    effect->Execute(m_Entity, causingEntity != nullptr ? causingEntity->GetId() : kNoEntity, &params);
}

bool ModuleCollideFX::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kFXGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleCollideFX& data = Data();
    switch (index)
    {
    case 0:
        // The module's own id, which a script may have replaced; the other rows show the
        // blueprint.
        return Answer(Word(static_cast<s32>(m_CollideFX)), out);
    case 1:
        return Answer(Word(data.m_KindOfFlag), out);
    case 2:
        return Answer(Word(data.m_IgnoreKindOfFlag), out);
    case 3:
        return Answer(Word(data.m_UseImpactPoint), out);
    case 4:
        return Answer(Word(data.m_UseImpactPointAttached), out);
    case 5:
        return Answer(Word(data.m_PlayAtCollideCenterOfMass), out);
    case 6:
        return Answer(Word(data.m_NumTimesToTrigger), out);
    case 7:
        return Answer(Word(data.m_VelocityThreshold), out);
    case 8:
        return Answer(Word(data.m_MinFXForce), out);
    case 9:
        return Answer(Word(data.m_MaxFXForce), out);
    case 10:
        return Answer(Word(data.m_MaxCollisionsOnTriggerer), out);
    case 11:
        return Answer(Word(data.m_UseSeed), out);
    default:
        return false;
    }
}

// Unlike the collision tables, this one has a writable entry: index 0, the index under which
// kFXGet reports the same id. Other indices fail and change nothing.
bool ModuleCollideFX::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    if (!IsTable(hash, kFXSet))
        return ModuleBase::SetKilnishModuleData(hash, index, value);
    if (index != 0)
        return false;
    // The change stays in this module and leaves the blueprint as it was. The id is not checked
    // here.
    m_CollideFX = static_cast<u32>(value);
    return true;
}

} // namespace Entities

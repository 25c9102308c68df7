/*
 * Turns what modules, the world and the shell are told into text lines, and runs tables of native
 * calls against them. Make and MakeWith build entities whose modules write to one log. Call wraps
 * its values for CallRegisters, which fills the argument registers, finds the native by name and
 * runs it. Take then joins and empties the three logs, and Run compares the result with each row.
 * SetUp installs the world and the shell that the natives work on, and TearDown removes them.
 */
#include "tests/script/Intrinsic/ActionTestWorld.h"

#include "entities/KilnorMessage.h"
#include "script/IntrinsicInfo.h"

namespace ActionTest
{

namespace
{

// Each payload type has its own kGenericPayload<T>, so the tag's address identifies the exact
// type: a u32 payload is not found as s32. The pointer returned points into m and lasts no longer
// than it.
template <typename T> const T* As(const Message& m)
{
    if (m.m_PayloadTag == &Entities::detail::kGenericPayload<T>)
        return &static_cast<const Entities::MessageGenericData<T>&>(m).m_Data;
    return nullptr;
}

std::string Id(u32 id)
{
    return StandInModule::Hex(id);
}

} // namespace

// The tags differ by type, so at most one branch matches and their order is free. A payload type
// without a branch here shows up as "?".
std::string Payload(const Message& m)
{
    using namespace Entities;
    if (const auto* d = As<MoveXYZData>(m))
        return "Move" + V(d->location) + " " + std::to_string(d->msecs);
    if (const auto* d = As<RotateXYZData>(m))
        return "Rotate(" + G(d->newAngleX) + "," + G(d->newAngleY) + "," + G(d->newAngleZ) + ") " +
               std::to_string(d->time) + " " + std::to_string(d->rotationType);
    if (const auto* d = As<ChangeFloat>(m))
        return "ChangeFloat " + G(d->newVal) + " " + std::to_string(d->time);
    if (const auto* d = As<ChangeSplineData>(m))
        return "ChangeSpline " + Id(d->splineEntityId) + " " + std::to_string(d->bRestart) + " " +
               std::to_string(d->bPrecate);
    if (const auto* d = As<RailTetherData>(m))
        return "Tether " + std::to_string(d->bSet) + " " + Id(d->tetheredEntity);
    if (const auto* d = As<CameraEntityData>(m))
        return "Entity " + Id(d->entityId) + " " + std::to_string(d->msecs);
    if (const auto* d = As<CameraOffsetData>(m))
        return "Offset" + V(d->offset) + " " + G(d->distance) + " " + std::to_string(d->msecs) + " " +
               std::to_string(d->rotType);
    if (const auto* d = As<ChangeBoilData>(m))
        return "Boil " + std::to_string(d->axis) + " " + G(d->val);
    if (const auto* d = As<ContainOffsetData>(m))
        return "Contain" + V(d->offset) + " " + Id(d->entityId);
    if (const auto* d = As<ContainAtBoneData>(m))
        return "Bone " + std::to_string(d->boneId) + " " + Id(d->entityId);
    if (const auto* d = As<ScoreData>(m))
        return "Score " + std::to_string(d->score) + " " + std::to_string(d->type);
    // A null name must not reach the string concatenation, so it is spelled out.
    if (const auto* d = As<VariableData>(m))
        return std::string("Variable ") + (d->varName != nullptr ? d->varName : "(null)") + " " +
               Id(d->varState);
    if (const auto* d = As<std::pair<s32, u32>>(m))
        return "Seed " + std::to_string(d->first) + " " + Id(d->second);
    // Bare numbers carry a letter for their type: 16 reads "i 16" as s32 but "u 10" as u32, which
    // is printed in hex.
    if (const auto* d = As<f32>(m))
        return "f " + G(*d);
    if (const auto* d = As<s32>(m))
        return "i " + std::to_string(*d);
    if (const auto* d = As<u32>(m))
        return "u " + Id(*d);
    if (const auto* d = As<const char*>(m))
        return std::string("text ") + (*d != nullptr ? *d : "(null)");
    return m.m_PayloadTag == nullptr ? "-" : "?";
}

bool StandInModule::HandleMessage(const Message& message, u32 sender)
{
    Log("msg" + std::to_string(message.GetId()) + " " + Payload(message) +
        (sender == Entities::kNoEntity ? "" : " from " + Hex(sender)));
    // Runs after the logging above, so lines the callback causes follow the message's own line.
    // Calling an empty std::function would throw, hence the test.
    if (m_Answers.onMessage)
        m_Answers.onMessage(message);
    return true;
}

void StandInModule::LoadPostProcess()
{
    // Every id but the framework's own few (birth, load, activation, wake,
    // association), which the entity handles itself.
    for (s32 id = 100; id < Entities::KilnorMessage::KilnorMessage_TOTAL; ++id)
        m_Entity.DoRegisterForMessage(id, this);
}

// p must not be null, since its fields are read directly. This const method can still append,
// because m_Log is a reference and its target stays writable.
void StandInBlueprint::Execute(Entity& entity, u32 seed, const Entities::FXParams* p) const
{
    m_Log.push_back(std::string(entity.GetName().c_str()) + " Execute " + StandInModule::Hex(seed) +
                    " offset" + V(p->offsetPosition) + " score " +
                    std::to_string(p->GetS32Param(Entities::FXParamType::PIP_SCORE)) + " sign " +
                    std::to_string(p->GetS32Param(Entities::FXParamType::PIP_SCORE_SIGN)) + " tint " +
                    StandInModule::Hex(static_cast<u32>(p->GetS32Param(Entities::FXParamType::TINT_COLOR))));
}

void StandInBlueprint::StopExecute(Entity& entity, u32 seed, const Entities::FXParams*) const
{
    m_Log.push_back(std::string(entity.GetName().c_str()) + " StopExecute " + StandInModule::Hex(seed));
}

void ActionWorld::SetUp()
{
    ScriptManagerWorld::SetUp();
    SetIntrinsicWorld(&m_World);
    SetGameShell(&m_Shell);
}

// The installed pointers lead to members of this fixture, so they are cleared while those members
// still exist.
void ActionWorld::TearDown()
{
    SetIntrinsicWorld(nullptr);
    SetGameShell(nullptr);
    ScriptManagerWorld::TearDown();
}

u32 ActionWorld::Make(const char* name, std::vector<ModuleSpec> modules, const cVector& position)
{
    std::vector<Entities::BlueprintModuleBase*> blueprints;
    for (const ModuleSpec& spec : modules)
        blueprints.push_back(new StandInBlueprint(spec, m_Log));
    return MakeWith(name, blueprints, {}, position);
}

u32 ActionWorld::MakeWith(const char* name, const std::vector<Entities::BlueprintModuleBase*>& modules,
                          const Entities::KindOfBits& kinds, const cVector& position)
{
    auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(name, SmallString::STRING_STATIC));
    for (Entities::BlueprintModuleBase* module : modules)
        blueprint->AddBlueprintModule(module);
    // An empty set is not passed on, so the default argument leaves the blueprint's kinds as they
    // are.
    if (kinds.any())
        blueprint->SetKindOfBitSet(kinds);
    Blueprints().AddBlueprint(std::move(blueprint));
    cMatrix m;
    m.BuildIdentity();
    m.SetTrans(position);
    const SmallString entityName(name, SmallString::STRING_STATIC);
    const u32 id = m_Manager->CreateEntity(name, &m, &entityName, true, true, false);
    EXPECT_NE(id, Entities::kNoEntity) << name;
    // Drops the lines that creation caused, such as "Activate", and any still waiting from before,
    // so that a test's records start with its own calls.
    Take();
    return id;
}

// The cast throws std::bad_cast when the n-th module is not a StandInModule, which can happen with
// blueprint modules given to MakeWith.
Answers& ActionWorld::AnswersOf(u32 id, std::size_t n)
{
    return dynamic_cast<StandInModule&>(*EntityOf(id).GetModuleVectorRef().at(n)).GetAnswers();
}

s32 ActionWorld::Call(const char* native, const std::vector<s32>& values)
{
    std::vector<std::vector<s32>> registers;
    for (s32 v : values)
        registers.push_back({v});
    return CallRegisters(native, registers);
}

s32 ActionWorld::CallRegisters(const char* native, const std::vector<std::vector<s32>>& registers)
{
    // Fresh slots for each call, so Out reads the latest call only. The size is fixed before the
    // pointers are taken below; growing m_Args later would leave them dangling.
    m_Args.assign(16, RegisterSlot());
    RegisterSlot* list[16];
    for (std::size_t k = 0; k < 16; ++k)
    {
        // With two registers given, slots 0 and 1 take their values and slots 2 to 15 hold a
        // single -1.
        const std::vector<s32> values = k < registers.size() ? registers[k] : std::vector<s32>{-1};
        m_Args[k].Allocate(static_cast<u16>(values.size()));
        for (std::size_t e = 0; e < values.size(); ++e)
            m_Args[k].Set(static_cast<u32>(e), values[e]);
        list[k] = &m_Args[k];
    }
    const s32 handle = GetIntrinsicIdByName(native);
    EXPECT_NE(handle, 0) << native;
    return CallIntrinsic(handle, list);
}

// The lines are grouped by source: modules, then world, then shell. Order holds within a group
// only, so a module line comes first even if it was logged after a world call.
std::vector<std::string> ActionWorld::Take()
{
    std::vector<std::string> out = m_Log;
    for (const std::string& line : m_World.m_Calls)
        out.push_back("world " + line);
    for (const std::string& line : m_Shell.m_Calls)
        out.push_back("shell " + line);
    m_Log.clear();
    m_World.m_Calls.clear();
    m_Shell.m_Calls.clear();
    return out;
}

// Rows run in order on the same entities, so a later row sees what an earlier one set. Both
// branches at the end call Take, which leaves the log empty for the next row.
void ActionWorld::Run(const std::vector<Row>& rows)
{
    Take();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.native);
        EXPECT_EQ(Call(row.native, row.args), row.answer);
        for (const auto& [slot, value] : row.outs)
            EXPECT_EQ(Out(slot), value) << "slot " << slot;
        if (row.check)
            row.check(Take());
        else
            EXPECT_EQ(Take(), row.records);
    }
}

} // namespace ActionTest

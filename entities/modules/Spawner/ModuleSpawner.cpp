/*
 * Describes the spawner blueprints to the registration tables and implements their modules. The
 * phased, single and multi spawners share ModuleSpawnerBase and mainly tell it what comes next:
 * the phased and multi ones read the cursor m_PhasesComplete and m_PhaseNumSpawned to find the
 * current phase and spawn, and SpawnEntity hands that spawn's points, offsets and entities to
 * SpawnAt. The generic and layer modules instead create one entity at their own entity's matrix
 * when a spawn message arrives. Script reads and writes name a table by hash, and a module passes
 * tables that are not its own to its base class.
 */
#include "entities/modules/Spawner/ModuleSpawner.h"

#include <cstring>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"

namespace Entities
{
namespace
{

using BS = BlueprintModuleSpawner;
using B1 = BlueprintModuleSpawnerSingle;
using BM = BlueprintModuleSpawnerMulti;
using BG = BlueprintModuleSpawnGeneric;
using BL = BlueprintModuleSpawnLayer;
using BP = BlueprintModulePooledGeneric;
using BB = BlueprintModuleSpawnerBase;

const KilnorArray<cVector> kNoPoints;
const KilnorArray<u32> kNoEntities;

// The three settings shared by the spawner blueprints. The blueprint class is a parameter so that
// each table reaches the fields through its own type.
#define SPAWNER_ROWS(T)                                                                                      \
    KILNOR_ROW(T, "WaitForTrigger", WaitForTrigger, "bool"),                                                 \
        KILNOR_ROW(T, "InitialDelay", InitialDelay, "FP32"),                                                 \
        KILNOR_ROW(T, "NumIterations", NumIterations, "U32")
// P is the word used in the row name, p the phase's index from 0 and N the spawn's number from 1.
// One, 0 and 2 give "PhaseOneSpawn2Delay" for Phase[0].Spawn[1].Delay.
#define MULTI_SPAWN_ROWS(P, p, N)                                                                            \
    KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Delay", Phase[p].Spawn[N - 1].Delay, "FP32"),                      \
        KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Blueprint", Phase[p].Spawn[N - 1].Blueprint, "BlueprintID"),   \
        KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Entity", Phase[p].Spawn[N - 1].Entity, "EntityID"),            \
        KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Points", Phase[p].Spawn[N - 1].Points,                         \
                   "KilnorArray<cVector>"),                                                                  \
        KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Offsets", Phase[p].Spawn[N - 1].Offsets,                       \
                   "KilnorArray<cVector>"),                                                                  \
        KILNOR_ROW(BM, "Phase" #P "Spawn" #N "Markers", Phase[p].Spawn[N - 1].Markers,                       \
                   "KilnorArray<EntityID>")
// A phase takes 4 rows of its own and 6 for each of its 5 spawns, 34 in all, so four phases make
// 136. The multi spawner's script getter indexes these rows by position, so adding, removing or
// reordering one changes what scripts read.
#define MULTI_PHASE_ROWS(P, p)                                                                               \
    KILNOR_ROW(BM, "Phase" #P "Delay", Phase[p].Delay, "FP32"),                                              \
        KILNOR_ROW(BM, "Phase" #P "EntityLimit", Phase[p].EntityLimit, "U32"),                               \
        KILNOR_ROW(BM, "Phase" #P "EntityLimitKind", Phase[p].EntityLimitKind, "KindOf::KindOf"),            \
        KILNOR_ROW(BM, "Phase" #P "NumSpawns", Phase[p].NumSpawns, "U32"), MULTI_SPAWN_ROWS(P, p, 1),        \
        MULTI_SPAWN_ROWS(P, p, 2), MULTI_SPAWN_ROWS(P, p, 3), MULTI_SPAWN_ROWS(P, p, 4),                     \
        MULTI_SPAWN_ROWS(P, p, 5)

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsSpawnerBase[] = {
    KILNOR_BASE_ROWS(BB),
    SPAWNER_ROWS(BB),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawner[] = {
    KILNOR_BASE_ROWS(BS),
    SPAWNER_ROWS(BS),
    KILNOR_ROW(BS, "Phases", Phases, "KilnorArray< PhaseInfo >"),
    KILNOR_ROW(BS, "SpawnCount", SpawnCount, "S32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawnerSingle[] = {
    KILNOR_BASE_ROWS(B1),
    SPAWNER_ROWS(B1),
    KILNOR_ROW(B1, "SpawnDelay", SpawnDelay, "FP32"),
    KILNOR_ROW(B1, "SpawnBlueprint", SpawnBlueprint, "BlueprintID"),
    KILNOR_ROW(B1, "SpawnEntity", SpawnEntity, "EntityID"),
    KILNOR_ROW(B1, "LocationPoints", LocationPoints, "KilnorArray<cVector>"),
    KILNOR_ROW(B1, "LocationOffsets", LocationOffsets, "KilnorArray<cVector>"),
    KILNOR_ROW(B1, "LocationEntities", LocationEntities, "KilnorArray<EntityID>"),
    KILNOR_ROW(B1, "SpawnCount", SpawnCount, "S32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawnerMulti[] = {
    KILNOR_BASE_ROWS(BM),
    SPAWNER_ROWS(BM),
    MULTI_PHASE_ROWS(One, 0),
    MULTI_PHASE_ROWS(Two, 1),
    MULTI_PHASE_ROWS(Three, 2),
    MULTI_PHASE_ROWS(Four, 3),
    KILNOR_ROW(BM, "NumPhases", NumPhases, "U32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawnGeneric[] = {
    KILNOR_BASE_ROWS(BG),
    KILNOR_ROW(BG, "BlueprintIdentifier", BlueprintIdentifier, "BlueprintID"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawnLayer[] = {
    KILNOR_BASE_ROWS(BL),
    KILNOR_ROW(BL, "BlueprintIdentifier", BlueprintIdentifier, "BlueprintID"),
    KILNOR_ROW(BL, "SpawnList", SpawnList, "U32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpawned[] = {
    KILNOR_BASE_ROWS(BlueprintModuleSpawned),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsPooledGeneric[] = {
    KILNOR_BASE_ROWS(BP),
    KILNOR_ROW(BP, "PooledNumber", PooledNumber, "U32"),
    KILNOR_ROW(BP, "PooledMin", PooledMin, "U32"),
    KILNOR_ROW(BP, "ForceCreationOfInitialEntities", ForceCreationOfInitialEntities, "bool"),
    KILNOR_END_ROW,
};
// SpawnInfo and PhaseInfo are data nested in a phased spawner, not module blueprints, so their
// tables open with a row for the type itself, with its size and no offset, instead of the base
// rows.
MetaBlueprintModuleVar s_VarsSpawnInfo[] = {
    {"SpawnInfo", 0, kNoOffset, sizeof(SpawnInfo), "SpawnInfo"},
    KILNOR_ROW(SpawnInfo, "Delay", Delay, "FP32"),
    KILNOR_ROW(SpawnInfo, "SpawnBlueprint", SpawnBlueprint, "BlueprintID"),
    KILNOR_ROW(SpawnInfo, "SpawnEntity", SpawnEntity, "EntityID"),
    KILNOR_ROW(SpawnInfo, "SpawnPoints", SpawnPoints, "KilnorArray< cVector >"),
    KILNOR_ROW(SpawnInfo, "SpawnOffsets", SpawnOffsets, "KilnorArray< cVector >"),
    KILNOR_ROW(SpawnInfo, "SpawnEntities", SpawnEntities, "KilnorArray< EntityID >"),
    KILNOR_END_ROW,
};
// The nesting goes by type text: the spawner's Phases row names PhaseInfo as its element, and the
// SpawnInfo row here names the element type of the table above.
MetaBlueprintModuleVar s_VarsPhaseInfo[] = {
    {"PhaseInfo", 0, kNoOffset, sizeof(PhaseInfo), "PhaseInfo"},
    KILNOR_ROW(PhaseInfo, "Delay", Delay, "FP32"),
    KILNOR_ROW(PhaseInfo, "SpawnLimit", SpawnLimit, "U32"),
    KILNOR_ROW(PhaseInfo, "SpawnLimitKind", SpawnLimitKind, "KindOf::KindOf"),
    KILNOR_ROW(PhaseInfo, "SpawnInfo", SpawnInfo, "KilnorArray< SpawnInfo >"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END
#undef MULTI_PHASE_ROWS
#undef MULTI_SPAWN_ROWS
#undef SPAWNER_ROWS

InfoBlueprintModule s_InfoSpawnerBase;
InfoBlueprintModule s_InfoSpawner;
InfoBlueprintModule s_InfoSpawnerSingle;
InfoBlueprintModule s_InfoSpawnerMulti;
InfoBlueprintModule s_InfoSpawnGeneric;
InfoBlueprintModule s_InfoSpawnLayer;
InfoBlueprintModule s_InfoSpawned;
InfoBlueprintModule s_InfoPooledGeneric;
InfoBlueprintModule s_InfoSpawnInfo;
InfoBlueprintModule s_InfoPhaseInfo;

// Module blueprints give their Construct in the fifth field, the two nested data types in the
// sixth. The spawner base has neither: its fields are described, but the row offers no way to
// build one.
const Registration::ModuleTypeRow kSpawnerTypes[] = {
    {1, 10, "BlueprintModuleSpawnGeneric", &s_InfoSpawnGeneric, &BG::Construct, nullptr, s_VarsSpawnGeneric},
    {2, 9, "BlueprintModuleSpawnLayer", &s_InfoSpawnLayer, &BL::Construct, nullptr, s_VarsSpawnLayer},
    {5, 8, "BlueprintModuleSpawned", &s_InfoSpawned, &BlueprintModuleSpawned::Construct, nullptr,
     s_VarsSpawned},
    {6, 9, "BlueprintModuleSpawner", &s_InfoSpawner, &BS::Construct, nullptr, s_VarsSpawner},
    {7, 7, "BlueprintModuleSpawnerBase", &s_InfoSpawnerBase, nullptr, nullptr, s_VarsSpawnerBase},
    {8, 6, "BlueprintModulePooledGeneric", &s_InfoPooledGeneric, &BP::Construct, nullptr,
     s_VarsPooledGeneric},
    {8, 8, "BlueprintModuleSpawnerMulti", &s_InfoSpawnerMulti, &BM::Construct, nullptr, s_VarsSpawnerMulti},
    {9, 10, "BlueprintModuleSpawnerSingle", &s_InfoSpawnerSingle, &B1::Construct, nullptr,
     s_VarsSpawnerSingle},
    {6, 21, "SpawnInfo", &s_InfoSpawnInfo, nullptr, &SpawnInfo::Construct, s_VarsSpawnInfo},
    {6, 22, "PhaseInfo", &s_InfoPhaseInfo, nullptr, &PhaseInfo::Construct, s_VarsPhaseInfo},
};

// Scripts pass the table hash as an s32, so it is cast back to compare the same 32 bits that
// BuildHash returns.
bool IsOwn(s32 hash, const char* name)
{
    return static_cast<u32>(hash) == ELFHASH::BuildHash(name);
}

// The phase and the single spawner take one script write of their own table:
// the spawn count (attribute 0). Other tables go to the spawner base.
template <class Spawner>
bool SetSpawnCount(Spawner& spawner, const char* table, s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                   s32 kilnishParam)
{
    // The qualified name is needed: a plain virtual call would land in the spawner's override,
    // which calls this helper again, without end.
    if (!IsOwn(variableEnumTypeHash, table))
        return spawner.ModuleSpawnerBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                               kilnishParam);
    // The table matched, so an unknown attribute is refused here rather than offered to the base.
    if (variableEnumAttributeId != 0)
        return false;
    spawner.m_SpawnCount = kilnishParam;
    return true;
}

} // namespace

std::span<const Registration::ModuleTypeRow> SpawnerModuleTypes()
{
    return kSpawnerTypes;
}

// ---- ModuleSpawner

KILNOR_MODULE_FACTORY(BlueprintModuleSpawner, ModuleSpawner)

ModuleSpawner::ModuleSpawner(BlueprintModuleSpawner* blueprint, Entity& entity)
    : ModuleSpawnerBase(blueprint, entity), m_SpawnCount(blueprint->SpawnCount)
{
    // Runs in this constructor's body, when m_SpawnCount is already set and virtual calls reach
    // this class; from the base's constructor they would not.
    OnResetSpawn();
}

// The number of completed phases doubles as the index of the current one. With three phases, 0 to
// 2 pick a phase and 3 gives null, as does an empty list, so callers must test the result.
const PhaseInfo* ModuleSpawner::CurrentPhase() const
{
    return m_PhasesComplete < Data().Phases.GetCount() ? &Data().Phases[m_PhasesComplete] : nullptr;
}

// Null once the phases have run out, and also when the current phase has no spawn left at the
// cursor, which includes a phase with an empty list. The accessors below turn that null into a
// neutral answer.
const SpawnInfo* ModuleSpawner::CurrentSpawn() const
{
    const PhaseInfo* phase = CurrentPhase();
    if (phase == nullptr || m_PhaseNumSpawned >= phase->SpawnInfo.GetCount())
        return nullptr;
    return &phase->SpawnInfo[m_PhaseNumSpawned];
}

// Counts one pass through the phases: lists of 2 and 3 spawns give 5. Unlike the multi spawner's
// total, it is not multiplied by the iterations.
u32 ModuleSpawner::GetTotalSpawnCount() const
{
    u32 total = 0;
    for (const PhaseInfo& phase : Data().Phases)
        total += phase.SpawnInfo.GetCount();
    return total;
}

// Past the last spawn the answer is 0xFFFFFFFF, not 0, so a caller must compare with that value to
// detect the end.
u32 ModuleSpawner::GetCurrentSpawnBlueprint() const
{
    const SpawnInfo* spawn = CurrentSpawn();
    return spawn != nullptr ? spawn->SpawnBlueprint : 0xFFFFFFFFu;
}

u32 ModuleSpawner::GetCurrentSpawnEntity() const
{
    const SpawnInfo* spawn = CurrentSpawn();
    return spawn != nullptr ? spawn->SpawnEntity : kNoEntity;
}

// An answer of 0 can mean a spawn without delay or no current spawn at all; the two cannot be told
// apart here.
f32 ModuleSpawner::GetCurrentSpawnDelay() const
{
    const SpawnInfo* spawn = CurrentSpawn();
    return spawn != nullptr ? spawn->Delay : 0.0f;
}

u32 ModuleSpawner::GetPhaseCount() const
{
    return Data().Phases.GetCount();
}

u32 ModuleSpawner::GetCurrentPhaseSpawnCount() const
{
    const PhaseInfo* phase = CurrentPhase();
    return phase != nullptr ? phase->SpawnInfo.GetCount() : 0;
}

f32 ModuleSpawner::GetCurrentPhaseDelay() const
{
    const PhaseInfo* phase = CurrentPhase();
    return phase != nullptr ? phase->Delay : 0.0f;
}

// With no phase left there is no limit to apply, so the answer is true. It therefore does not show
// that something remains to be spawned.
bool ModuleSpawner::IsRoomToSpawnNext() const
{
    const PhaseInfo* phase = CurrentPhase();
    return phase == nullptr || IsRoomInPhase(phase->SpawnLimit, phase->SpawnLimitKind);
}

// What to create comes from the caller, but where comes from the cursor, so the cursor must still
// stand on the spawn being made when this is called. Without a current spawn, SpawnAt gets three
// empty lists.
u32 ModuleSpawner::SpawnEntity(u32 blueprintId)
{
    const SpawnInfo* spawn = CurrentSpawn();
    if (spawn == nullptr)
        return SpawnAt(blueprintId, {&kNoPoints, &kNoPoints, &kNoEntities});
    return SpawnAt(blueprintId, {&spawn->SpawnPoints, &spawn->SpawnOffsets, &spawn->SpawnEntities});
}

bool ModuleSpawner::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32& kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnerGet"))
        return ModuleSpawnerBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    // The module's own count, which a script may have changed, rather than the SpawnCount the
    // blueprint started it with.
    kilnishParam = m_SpawnCount;
    return true;
}

bool ModuleSpawner::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32 kilnishParam)
{
    return SetSpawnCount(*this, "ModuleSpawnerSet", variableEnumTypeHash, variableEnumAttributeId,
                         kilnishParam);
}

// ---- ModuleSpawnerSingle

KILNOR_MODULE_FACTORY(BlueprintModuleSpawnerSingle, ModuleSpawnerSingle)

ModuleSpawnerSingle::ModuleSpawnerSingle(BlueprintModuleSpawnerSingle* blueprint, Entity& entity)
    : ModuleSpawnerBase(blueprint, entity), m_SpawnCount(blueprint->SpawnCount)
{
    // As in the phased spawner, the reset waits until m_SpawnCount has been taken from the
    // blueprint.
    OnResetSpawn();
}

// There is no cursor here: each spawn is given the same three location lists of the blueprint.
u32 ModuleSpawnerSingle::SpawnEntity(u32 blueprintId)
{
    return SpawnAt(blueprintId, {&Data().LocationPoints, &Data().LocationOffsets, &Data().LocationEntities});
}

bool ModuleSpawnerSingle::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnerSingleGet"))
        return ModuleSpawnerBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    // Attribute 0 reads the module's live count, while 1 to 3 read the blueprint, which is why the
    // setter takes attribute 0 alone.
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_SpawnCount;
        return true;
    case 1:
        // The answer is an s32, so the float delay is passed through FloatBits instead of being
        // converted and losing its fraction.
        kilnishParam = FloatBits(Data().SpawnDelay);
        return true;
    case 2:
        kilnishParam = static_cast<s32>(Data().SpawnBlueprint);
        return true;
    case 3:
        kilnishParam = static_cast<s32>(Data().SpawnEntity);
        return true;
    default:
        return false;
    }
}

bool ModuleSpawnerSingle::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    return SetSpawnCount(*this, "ModuleSpawnerSingleSet", variableEnumTypeHash, variableEnumAttributeId,
                         kilnishParam);
}

// ---- ModuleSpawnerMulti

KILNOR_MODULE_FACTORY(BlueprintModuleSpawnerMulti, ModuleSpawnerMulti)

ModuleSpawnerMulti::ModuleSpawnerMulti(BlueprintModuleSpawnerMulti* blueprint, Entity& entity)
    : ModuleSpawnerBase(blueprint, entity), m_NumPhases(blueprint->NumPhases)
{
    // m_NumPhases is the module's copy and is set before this reset; scripts can change it later
    // without touching the blueprint.
    OnResetSpawn();
}

// Returns a reference, so it needs a phase to answer with even past the end: once m_PhasesComplete
// reaches kPhases it falls back to phase 0. The limit is the size of the array, not m_NumPhases.
const MultiPhaseBlock& ModuleSpawnerMulti::CurrentPhase() const
{
    return Data().Phase[m_PhasesComplete < BlueprintModuleSpawnerMulti::kPhases ? m_PhasesComplete : 0];
}

// If either index is out of range the answer is the first spawn of the first phase, not the first
// spawn of the current one. This keeps both array accesses in bounds.
const MultiSpawnBlock& ModuleSpawnerMulti::CurrentSpawn() const
{
    if (m_PhasesComplete >= BlueprintModuleSpawnerMulti::kPhases ||
        m_PhaseNumSpawned >= BlueprintModuleSpawnerMulti::kSpawns)
        return Data().Phase[0].Spawn[0];
    return Data().Phase[m_PhasesComplete].Spawn[m_PhaseNumSpawned];
}

u32 ModuleSpawnerMulti::GetTotalSpawnCount() const
{
    // A script can set m_NumPhases to any value, -1 arriving as 4294967295, and the loop below
    // indexes a fixed array with it. Counts outside 1 to kPhases therefore total 0.
    if (m_NumPhases < 1 || m_NumPhases > BlueprintModuleSpawnerMulti::kPhases)
        return 0;
    u32 sum = 0;
    for (u32 p = 0; p < m_NumPhases; ++p)
        sum += Data().Phase[p].NumSpawns;
    // Phases of 2 and 3 spawns run for 4 iterations give 20; with 0 iterations the total is 0.
    return sum * m_NumIterations;
}

bool ModuleSpawnerMulti::IsRoomToSpawnNext() const
{
    return IsRoomInPhase(CurrentPhase().EntityLimit, CurrentPhase().EntityLimitKind);
}

// The current spawn's markers fill the same place as the entity lists of the other spawners. As
// there, the cursor decides the location and the caller the blueprint.
u32 ModuleSpawnerMulti::SpawnEntity(u32 blueprintId)
{
    const MultiSpawnBlock& spawn = CurrentSpawn();
    return SpawnAt(blueprintId, {&spawn.Points, &spawn.Offsets, &spawn.Markers});
}

bool ModuleSpawnerMulti::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnerMultiGet"))
        return ModuleSpawnerBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    // Attribute 0 is the live phase count; the higher attributes read the blueprint through its
    // row table, which saves a case for each field.
    const s32 i = variableEnumAttributeId;
    if (i == 0)
    {
        kilnishParam = static_cast<s32>(m_NumPhases);
        return true;
    }
    // Indexes 1 to 136 name the phase rows (table row index + 5); the array rows answer nothing.
    if (i < 1 || i > 136)
        return false;
    // Attribute 1 is row 6, "PhaseOneDelay", and attribute 35 is row 40, "PhaseTwoDelay", 34 rows
    // on. The 5 depends on how many rows come before the phases, so it must change with them.
    const MetaBlueprintModuleVar& row = s_VarsSpawnerMulti[i + 5];
    // Comparing the first 11 characters catches both the vector and the entity arrays. The size
    // test then refuses whatever would not fill the s32 exactly.
    if (std::strncmp(row.m_TypeName, "KilnorArray", 11) == 0 || row.m_Size != sizeof(s32))
        return false;
    // Copies the field's raw bytes at its offset in the blueprint, so a float delay reaches the
    // script as its bit pattern, not as a rounded number. Using memcpy avoids reading a float
    // through an integer pointer.
    std::memcpy(&kilnishParam, reinterpret_cast<const char*>(&Data()) + row.m_Offset, sizeof(s32));
    return true;
}

bool ModuleSpawnerMulti::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnerMultiSet"))
        return ModuleSpawnerBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    m_NumPhases = static_cast<u32>(kilnishParam);
    return true;
}

// ---- the simple spawn modules

KILNOR_MODULE_FACTORY(BlueprintModuleSpawnGeneric, ModuleSpawnGeneric)

void ModuleSpawnGeneric::LoadPostProcess()
{
    // HandleMessage acts on this message alone, so spawning by message depends on this
    // registration.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SPAWN_ENTITY, this);
}

bool ModuleSpawnGeneric::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_SPAWN_ENTITY)
        (void)OnSpawn();
    // The answer is false whether or not the message caused a spawn, and the new entity's id is
    // dropped; code that needs the id calls OnSpawn itself.
    return false;
}

// Creates the blueprint's entity at this entity's world matrix and answers its id, or 0 on
// failure. The generic and layer spawns both build on it.
u32 ModuleSpawnGeneric::CreateHere()
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    // A missing manager or an unknown blueprint ends the spawn before anything is created.
    if (manager == nullptr || manager->GetBlueprintManager() == nullptr ||
        !manager->GetBlueprintManager()->BlueprintExists(GenericData().BlueprintIdentifier))
        return 0;
    // CreateEntity takes a pointer, so the matrix is kept in a local that lasts through the call.
    const cMatrix matrix = m_Entity.GetWorldMatrix();
    const u32 id = manager->CreateEntity(GenericData().BlueprintIdentifier, &matrix, true, true, false);
    // Folds kNoEntity into 0, leaving callers a single failure value to test.
    return id != kNoEntity ? id : 0;
}

u32 ModuleSpawnGeneric::OnSpawn()
{
    return CreateHere();
}

bool ModuleSpawnGeneric::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnGenericGet"))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = static_cast<s32>(GenericData().BlueprintIdentifier);
    return true;
}

bool ModuleSpawnGeneric::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    // Nothing in the module's own table can be set, so it is refused at once; other tables still
    // get their chance in ModuleBase.
    if (IsOwn(variableEnumTypeHash, "ModuleSpawnGenericSet"))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

KILNOR_MODULE_FACTORY(BlueprintModuleSpawnLayer, ModuleSpawnLayer)

u32 ModuleSpawnLayer::OnSpawn()
{
    // The entity is created first and given its spawn list afterwards, so code that runs during
    // its creation does not see the list yet.
    const u32 id = CreateHere();
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (id == 0 || manager == nullptr)
        return id;
    // The new entity is looked up again by id, as creation answers an id and not a pointer. If it
    // is not found, the id is still returned.
    if (Entity* entity = manager->FindEntity(id))
    {
        // The cast gives null when the entity has no such module or it is of another class. The
        // spawn then still counts as successful, just without a spawn list.
        if (auto* spawned = dynamic_cast<ModuleSpawned*>(
                entity->FindModuleOfType(KindOf::KINDOF_SPAWNED, ModuleSearchType::MS_FIRST_OF_TYPE, 0)))
            spawned->SetSpawnList(GetSpawnListZero());
    }
    return id;
}

bool ModuleSpawnLayer::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    // Attribute 0 depends on the table: here it is SpawnList, while the same number under
    // "ModuleSpawnGenericGet" passes to the parent and reads BlueprintIdentifier.
    if (!IsOwn(variableEnumTypeHash, "ModuleSpawnLayerGet"))
        return ModuleSpawnGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = static_cast<s32>(static_cast<const BlueprintModuleSpawnLayer*>(m_pBlueprint)->SpawnList);
    return true;
}

bool ModuleSpawnLayer::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    // Refuses its own table; the parent then refuses the generic one, and what remains goes to
    // ModuleBase.
    if (IsOwn(variableEnumTypeHash, "ModuleSpawnLayerSet"))
        return false;
    return ModuleSpawnGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                    kilnishParam);
}

KILNOR_MODULE_FACTORY(BlueprintModuleSpawned, ModuleSpawned)

bool ModuleSpawned::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32& kilnishParam)
{
    // The module has a table name but no values under it, so a read fails and leaves kilnishParam
    // untouched.
    if (IsOwn(variableEnumTypeHash, "ModuleSpawnedGet"))
        return false;
    return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleSpawned::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32 kilnishParam)
{
    if (IsOwn(variableEnumTypeHash, "ModuleSpawnedSet"))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

KILNOR_MODULE_FACTORY(BlueprintModulePooledGeneric, ModulePooledGeneric)

bool ModulePooledGeneric::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    if (!IsOwn(variableEnumTypeHash, "ModulePooledGenericGet"))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const auto& data = *static_cast<const BlueprintModulePooledGeneric*>(m_pBlueprint);
    // Attributes 0 to 2 follow the order of the blueprint's rows and read the blueprint directly.
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(data.PooledNumber);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(data.PooledMin);
        return true;
    case 2:
        kilnishParam = data.ForceCreationOfInitialEntities ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModulePooledGeneric::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    // The pool settings are read-only for scripts: a write to this table fails whatever the
    // attribute.
    if (IsOwn(variableEnumTypeHash, "ModulePooledGenericSet"))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities

/*
 * Connects the game's modules to the entity system: it answers their script-data requests, sets up
 * the board module and supplies the tables from which the blueprints are registered. The row
 * arrays describe blueprint fields by name, byte offset, size and type name, and kTenuraTypes
 * pairs each array with a Construct function. InstallTenuraModuleTypes passes that table to the
 * registration. A board module publishes itself on the board scene singleton when built and
 * withdraws when destroyed.
 */
#include "game/TenuraModules.h"

#include <cstddef>

#include "foundation/core/ElfHash.h"
#include "game/ModuleKyvTrigger.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

bool ModuleTenuraBase::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    // The cast matters because hashes are stored unsigned: a request of -1 compares as 4294967295.
    // On refusal, out is left untouched.
    if (static_cast<u32>(typeHash) == m_GetHash)
        return false;
    return ModuleBase::GetKilnishModuleData(typeHash, attribute, out);
}

bool ModuleTenuraBase::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    // Only the Set hash is refused for writes; a write with the Get hash still goes to the base.
    if (static_cast<u32>(typeHash) == m_SetHash)
        return false;
    return ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
}

ModuleTenuraDealer::ModuleTenuraDealer(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleTenuraBase(blueprint, entity, ELFHASH::BuildHash("ModuleTenuraDealerGet"),
                       ELFHASH::BuildHash("ModuleTenuraDealerSet"))
{
}

ModuleTenuraSimulator::ModuleTenuraSimulator(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleTenuraBase(blueprint, entity, ELFHASH::BuildHash("ModuleTenuraSimulatorGet"),
                       ELFHASH::BuildHash("ModuleTenuraSimulatorSet"))
{
}

ModuleTenuraClient::ModuleTenuraClient(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleTenuraBase(blueprint, entity, ELFHASH::BuildHash("ModuleTenuraClientGet"),
                       ELFHASH::BuildHash("ModuleTenuraClientSet"))
{
}

ModuleTenuraBoard::ModuleTenuraBoard(BlueprintModuleTenuraBoard* blueprint, Entity& entity)
    : ModuleTenuraBase(blueprint, entity, ELFHASH::BuildHash("ModuleTenuraBoardGet"),
                       ELFHASH::BuildHash("ModuleTenuraBoardSet")),
      m_pBoardBlueprint(blueprint)
{
    // The matrices are built once here, so a later change to the blueprint's offsets does not
    // reach them by itself, while GetBuildingOffset reads the blueprint on each call.
    m_RimMatrix.BuildTranslation(blueprint->m_RimOffset);
    m_TagMatrix.BuildTranslation(blueprint->m_TagOffset);
    m_MortgageMatrix.BuildTranslation(blueprint->m_MortgageOffset);
    cTQGameSceneBoard::GetSingleton()->mpModuleTenuraBoard = this;
    // Comes last, so that whoever reads the offsets afterwards finds the new module with its
    // matrices already built.
    cTQGameSceneTile::NoteOffsetsChanged();
}

ModuleTenuraBoard::~ModuleTenuraBoard()
{
    // The board scene must not keep a module that is gone.
    cTQGameSceneBoard* board = cTQGameSceneBoard::GetSingleton();
    // If module B was built after A, the pointer names B, and destroying A must leave it and the
    // offsets alone.
    if (board->mpModuleTenuraBoard == this)
    {
        board->mpModuleTenuraBoard = nullptr;
        cTQGameSceneTile::NoteOffsetsChanged();
    }
}

s32 ModuleTenuraBoard::Update(const cTime& time)
{
    // The base still gets its step, but its answer is dropped: this module returns -1 to sleep,
    // not 0 to run again next frame.
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

cVector ModuleTenuraBoard::GetBuildingOffset(s32 status) const
{
    switch (status)
    {
    // The hotel's value 5 shares the first offset with value 1, while 2, 3 and 4 each have their
    // own.
    case ONEHOUSE:
    case HOTEL:
        return m_pBoardBlueprint->m_Building1Offset;
    case TWOHOUSES:
        return m_pBoardBlueprint->m_Building2Offset;
    case THREEHOUSES:
        return m_pBoardBlueprint->m_Building3Offset;
    case FOURHOUSES:
        return m_pBoardBlueprint->m_Building4Offset;
    default:
        return cVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

namespace
{

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Makes one table row from a blueprint member. Offset and size follow the member when it is moved
// or resized, but the type name is a plain string and must be changed by hand. The blueprints have
// virtual functions, so offsetof on them draws the warning silenced above.
#define TENURA_ROW(Type, name, field, type)                                                                  \
    {                                                                                                        \
        name, 0, static_cast<u32>(offsetof(Type, field)), static_cast<u32>(sizeof(Type::field)), type        \
    }
// The concrete Type is named, so the offsets count from the start of that blueprint class.
#define TENURA_BASE_ROWS(Type)                                                                               \
    TENURA_ROW(Type, "InitialActivated", m_InitialActivated, "bool"),                                        \
        TENURA_ROW(Type, "Seed", m_Seed, "S32"),                                                             \
        TENURA_ROW(Type, "StringSeed", m_StringSeed, "jxstl::string")
// Closes each array, because kTenuraTypes names the arrays without a row count. New rows go before
// it.
#define TENURA_END_ROW                                                                                       \
    {                                                                                                        \
        "", 0, kNoOffset, 0, ""                                                                              \
    }

MetaBlueprintModuleVar s_DealerRows[] = {TENURA_BASE_ROWS(BlueprintModuleTenuraDealer), TENURA_END_ROW};
MetaBlueprintModuleVar s_SimulatorRows[] = {TENURA_BASE_ROWS(BlueprintModuleTenuraSimulator), TENURA_END_ROW};
MetaBlueprintModuleVar s_ClientRows[] = {TENURA_BASE_ROWS(BlueprintModuleTenuraClient), TENURA_END_ROW};
// A new board offset needs both a member in the blueprint and a row here; without the row, the
// table does not describe it.
MetaBlueprintModuleVar s_BoardRows[] = {
    TENURA_BASE_ROWS(BlueprintModuleTenuraBoard),
    TENURA_ROW(BlueprintModuleTenuraBoard, "RimOffset", m_RimOffset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "TagOffset", m_TagOffset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "Building1Offset", m_Building1Offset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "Building2Offset", m_Building2Offset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "Building3Offset", m_Building3Offset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "Building4Offset", m_Building4Offset, "cVector"),
    TENURA_ROW(BlueprintModuleTenuraBoard, "MortgageOffset", m_MortgageOffset, "cVector"),
    TENURA_END_ROW,
};
// The size recorded for the two array fields is that of the member itself, however many elements
// it holds at run time.
MetaBlueprintModuleVar s_KyvTriggerRows[] = {
    TENURA_BASE_ROWS(BlueprintModuleKyvTrigger),
    TENURA_ROW(BlueprintModuleKyvTrigger, "TenuraUIScreenType", m_TenuraUIScreenType,
               "KilnorArray< TenuraGameMessageBoxType::TenuraGameMessageBoxType >"),
    TENURA_ROW(BlueprintModuleKyvTrigger, "ScreenId", m_ScreenId, "KilnorArray< U32 >"),
    TENURA_END_ROW,
};
#undef TENURA_END_ROW
#undef TENURA_BASE_ROWS
#undef TENURA_ROW
#pragma GCC diagnostic pop

// Each type has its own info object. They have static lifetime, so the addresses held in
// kTenuraTypes stay valid until the program ends.
InfoBlueprintModule s_DealerInfo;
InfoBlueprintModule s_SimulatorInfo;
InfoBlueprintModule s_ClientInfo;
InfoBlueprintModule s_BoardInfo;
InfoBlueprintModule s_KyvTriggerInfo;

} // namespace

// At their places in the registration units (the unit's list counted from 0).
const Registration::ModuleTypeRow kTenuraTypes[] = {
    {1, 17, "BlueprintModuleTenuraDealer", &s_DealerInfo, &BlueprintModuleTenuraDealer::Construct, nullptr,
     s_DealerRows},
    {2, 16, "BlueprintModuleTenuraSimulator", &s_SimulatorInfo, &BlueprintModuleTenuraSimulator::Construct,
     nullptr, s_SimulatorRows},
    {7, 14, "BlueprintModuleKyvTrigger", &s_KyvTriggerInfo, &BlueprintModuleKyvTrigger::Construct, nullptr,
     s_KyvTriggerRows},
    {8, 15, "BlueprintModuleTenuraBoard", &s_BoardInfo, &BlueprintModuleTenuraBoard::Construct, nullptr,
     s_BoardRows},
    {9, 16, "BlueprintModuleTenuraClient", &s_ClientInfo, &BlueprintModuleTenuraClient::Construct, nullptr,
     s_ClientRows},
};

// The span views the static table without copying it, so it can be kept.
std::span<const Registration::ModuleTypeRow> TenuraModuleTypes()
{
    return kTenuraTypes;
}

void InstallTenuraModuleTypes()
{
    (void)Registration::AddModuleTypes(kTenuraTypes);
}

} // namespace Entities

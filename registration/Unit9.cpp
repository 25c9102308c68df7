// Start-up registration of game unit 9: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include <cstddef>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Value names in order, the first row being 0: INITIAL_AUCTION is 6 and BEGIN_GAME is 7. A name
// inserted in the middle moves every later value up by one, so stored numbers would then mean a
// different entry. The KILNOR_ENUM_TOTAL row comes after the last real name, so its position
// equals the number of names above it; a new name belongs before it.
MetaEnumName s_NameTenuraTransactionType[] = {
    {"INTRO_INTRO"},
    {"INTRO_START"},
    {"ROLL_DICE_FOR_INTRO_PROMPT"},
    {"INTRO_ROLL_DICE"},
    {"INTRO_DECIDE_FIRST_PLAYER"},
    {"INTRO_REQUEST_AUCTION"},
    {"INITIAL_AUCTION"},
    {"BEGIN_GAME"},
    {"C_BEGIN_ROUND"},
    {"C_END_ROUND"},
    {"BEGIN_REROLL"},
    {"BEGIN_PREVIEW_FLYBY"},
    {"CHECK_JAIL_OPTIONS"},
    {"ROLL_DICE"},
    {"ROLL_DICE_FOR_FINE_PROMPT"},
    {"PROCESS_BOARD"},
    {"DRAW_CARD"},
    {"CARD_DISMISSED"},
    {"SET_PLAYER"},
    {"NEW_PLAYER"},
    {"REPLACE_PLAYER_TO_NEW_SIMULATOR"},
    {"FINISH_GAME"},
    {"DICE_ROLLED"},
    {"PROPERTY_SELECTED"},
    {"PROPERTY_BOUGHT"},
    {"BUILD_HOUSES"},
    {"GET_OUT_OF_JAIL_FREE_USED"},
    {"FINE_PAID"},
    {"PROPERTY_MORTGAGED"},
    {"HOUSE_BOUGHT_SOLD"},
    {"RESTORE_GAME"},
    {"SEND_TRADE_OFFER"},
    {"SIM_READY"},
    {"READY"},
    {"CONTINUE"},
    {"CANCEL"},
    {"SELECT_PROPERTY"},
    {"BUY_PROPERTY"},
    {"USE_GET_OUT_OF_JAIL_FREE"},
    {"PAY_FINE"},
    {"USE_GET_OUT_OF_JAIL_FREE_TIME_UP"},
    {"PAY_FINE_TIME_UP"},
    {"MORTGAGE_PROPERTY"},
    {"BUY_SELL_HOUSE"},
    {"BUY_SELL_HOUSE_SET"},
    {"MULTI_PROPERTY_TRANSACTION"},
    {"PROPOSE_TRADE_OFFER"},
    {"ACCOUNTS"},
    {"ACCOUNTS_FINISHED"},
    {"BANKRUPTCY_DANGER"},
    {"BANKRUPT"},
    {"GENERATE_CASH"},
    {"GENERATE_CASH_METHOD"},
    {"SETTLE_DEBT"},
    {"MOVE_MR_TENZ"},
    {"DEMO_MODE_CHOOSEENDGAME"},
    {"AUCTION_START_AUCTION"},
    {"AUCTION_UPDATE_BIDS"},
    {"AUCTION_PROPAGATE_BIDS"},
    {"AUCTION_START_TIMER"},
    {"AUCTION_WINNING_BID"},
    {"AUCTION_UPDATE_TIMER"},
    {"AUCTION_PROPAGATE_STATE"},
    {"SKIP_SEQUENCE"},
    {"AI_BUILD_HOUSES_CHECK"},
    {"AI_TRADE_CHECK"},
    {"AI_UNMORTGAGE_CHECK"},
    {"PREPARE_TRADE_OFFER"},
    {"SPEED_DIE_BUS_CHOICE"},
    {"SPEED_DIE_BUS_CHOICE_FINISHED"},
    {"SPEED_DIE_ANY_TILE_CHOICE"},
    {"SPEED_DIE_ANY_TILE_CHOICE_FINISHED"},
    {"PAY_INCOMETAX"},
    {"FORFEIT"},
    {"DROP_PLAYER"},
    {"REMOVE_SIMULATOR"},
    {"END_GAME_CONDITION_MET"},
    {"CREATE_LOCAL_SIMULATOR"},
    {"DUMMYTRANSACTION_SIMULATE_POPUP_INPUT"},
    {"DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN"},
    {"DUMMYTRANSACTION_DISMISS_HUD"},
    {"DUMMYTRANSACTION_DISMISS_TRADESCREENS"},
    {"PROFILE_TUTORIAL_CHANGE"},
    {"DICE_STOPPED"},
    {"DUMMYTRANSACTION_PREVIEW_TIMER"},
    {"DUMMYTRANSACTION_FREE_PARKING_TIMER"},
    {"KILNOR_ENUM_TOTAL( TenuraTransactionType )"},
    {""},
};
// One slot for each row of the name table, the closing row included. Taking the length from
// std::size keeps the two arrays in step when a row is added, with no count to edit by hand.
MetaEnum s_MetaTenuraTransactionType[std::size(s_NameTenuraTransactionType)];
// Its address is stored in this enumeration's row of g_Unit9Enums, so it needs static storage and
// can't become a local of the registration function.
InfoEnums s_InfoTenuraTransactionType;

// SKELLAN is 0, TOLVANE_CHEST 1 and INVALID 2, which puts the total row at 3. The array has five
// rows and g_Unit9Enums passes std::size minus 1, so 4: the total row is counted, the closing row
// is not.
MetaEnumName s_NameDrawCardType[] = {
    {"SKELLAN"}, {"TOLVANE_CHEST"}, {"INVALID"}, {"KILNOR_ENUM_TOTAL( DrawCardType )"}, {""},
};
MetaEnum s_MetaDrawCardType[std::size(s_NameDrawCardType)];
InfoEnums s_InfoDrawCardType;

// INVALID is an ordinary value here, 3, and is part of the total of 4. A new kind of player placed
// before it would shift INVALID as well as the total.
MetaEnumName s_NameSkellanCard_PlayerType[] = {
    {"LOCAL_HUMAN"},
    {"NONLOCAL_HUMAN"},
    {"AI"},
    {"INVALID"},
    {"KILNOR_ENUM_TOTAL( SkellanCard_PlayerType )"},
    {""},
};
// Six rows give six slots, while the count passed on is 5.
MetaEnum s_MetaSkellanCard_PlayerType[std::size(s_NameSkellanCard_PlayerType)];
InfoEnums s_InfoSkellanCard_PlayerType;

// Positions run left to right and then down, since the layout packs three names to a line:
// InitialStatic is 1, AllowDebugDraw 3 and InitialDamageMultiplier 5. Changing the line breaks
// alters nothing; changing the order does.
constexpr const char* kPropModuleCollideBase[] = {
    "MaxAngularVelocity", "InitialStatic",  "CollideFXPriority",
    "AllowDebugDraw",     "DebugDrawColor", "InitialDamageMultiplier",
};
// Unlike the enumeration tables, a property list has no closing row of its own, so the extra slot
// is added here: six names give seven slots, while the count in g_Unit9PropertyTables stays 6. The
// property lists below follow the same rule.
MetaEnum s_MetaModuleCollideBase[std::size(kPropModuleCollideBase) + 1];
// The Get and Set enumerations are separate objects, but their table row gives them one name list
// and one slot array, so a property has the same position in both.
InfoEnums s_InfoModuleCollideBaseGet;
InfoEnums s_InfoModuleCollideBaseSet;

constexpr const char* kPropModuleContainGeneric[] = {
    "EntityToContain",
};
MetaEnum s_MetaModuleContainGeneric[std::size(kPropModuleContainGeneric) + 1];
InfoEnums s_InfoModuleContainGenericGet;
InfoEnums s_InfoModuleContainGenericSet;

// Positions start at 0 while the names count from 1: WatchPlayer1 is 0 and WatchPlayer4 is 3. Code
// that turns a player number into a property position has to allow for that shift.
constexpr const char* kPropModuleInput[] = {
    "WatchPlayer1",
    "WatchPlayer2",
    "WatchPlayer3",
    "WatchPlayer4",
};
MetaEnum s_MetaModuleInput[std::size(kPropModuleInput) + 1];
InfoEnums s_InfoModuleInputGet;
InfoEnums s_InfoModuleInputSet;

// With no properties there is no name list, and the length is the same rule with zero names, 0 +
// 1. The table row still passes this array, and standard C++ has no arrays of length 0. Giving the
// module its first property means adding a list, sizing this array from it, and replacing the
// nullptr and 0 in g_Unit9PropertyTables.
MetaEnum s_MetaModuleLocomotorProjectile[1];
InfoEnums s_InfoModuleLocomotorProjectileGet;
InfoEnums s_InfoModuleLocomotorProjectileSet;

constexpr const char* kPropModuleLocomotorPostProcessRotate[] = {
    "RotationType",
    "Angles",
};
MetaEnum s_MetaModuleLocomotorPostProcessRotate[std::size(kPropModuleLocomotorPostProcessRotate) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessRotateGet;
InfoEnums s_InfoModuleLocomotorPostProcessRotateSet;

constexpr const char* kPropModuleRender2DBase[] = {
    "LayerNumber",
};
MetaEnum s_MetaModuleRender2DBase[std::size(kPropModuleRender2DBase) + 1];
InfoEnums s_InfoModuleRender2DBaseGet;
InfoEnums s_InfoModuleRender2DBaseSet;

constexpr const char* kPropModuleRender3DSprite[] = {
    "Size",
    "TextureName",
};
MetaEnum s_MetaModuleRender3DSprite[std::size(kPropModuleRender3DSprite) + 1];
InfoEnums s_InfoModuleRender3DSpriteGet;
InfoEnums s_InfoModuleRender3DSpriteSet;

// Seven names on two source lines, four and then three: SpawnEntity is 3, LocationPoints 4 and
// LocationEntities 6. Appending after LocationEntities is the one place for a new name that leaves
// the existing positions alone.
constexpr const char* kPropModuleSpawnerSingle[] = {
    "SpawnCount",     "SpawnDelay",      "SpawnBlueprint",   "SpawnEntity",
    "LocationPoints", "LocationOffsets", "LocationEntities",
};
MetaEnum s_MetaModuleSpawnerSingle[std::size(kPropModuleSpawnerSingle) + 1];
InfoEnums s_InfoModuleSpawnerSingleGet;
InfoEnums s_InfoModuleSpawnerSingleSet;

constexpr const char* kPropModuleTriggerLocomotor[] = {
    "AttachedSplineName",
    "PrecateSpline",
};
MetaEnum s_MetaModuleTriggerLocomotor[std::size(kPropModuleTriggerLocomotor) + 1];
InfoEnums s_InfoModuleTriggerLocomotorGet;
InfoEnums s_InfoModuleTriggerLocomotorSet;

// DebugDrawHFSMInfo ends the first line at 2 and DebugDrawHFSMLine starts the second at 3.
constexpr const char* kPropModuleHFStateMachineGeneric[] = {
    "CreationScriptName", "DebugKindOf",    "DebugDrawHFSMInfo",
    "DebugDrawHFSMLine",  "DebugDrawNames", "DebugDrawStates",
};
MetaEnum s_MetaModuleHFStateMachineGeneric[std::size(kPropModuleHFStateMachineGeneric) + 1];
InfoEnums s_InfoModuleHFStateMachineGenericGet;
InfoEnums s_InfoModuleHFStateMachineGenericSet;

constexpr const char* kPropModuleDataSplatter[] = {
    "SplatterPoints",
    "DebugDraw",
    "DebugColor",
};
MetaEnum s_MetaModuleDataSplatter[std::size(kPropModuleDataSplatter) + 1];
InfoEnums s_InfoModuleDataSplatterGet;
InfoEnums s_InfoModuleDataSplatterSet;

// Another module with no properties: its Get and Set enumerations are still registered, with a
// count of 0.
MetaEnum s_MetaModuleHudHQ[1];
InfoEnums s_InfoModuleHudHQGet;
InfoEnums s_InfoModuleHudHQSet;

MetaEnum s_MetaModuleMenuPopup[1];
InfoEnums s_InfoModuleMenuPopupGet;
InfoEnums s_InfoModuleMenuPopupSet;

MetaEnum s_MetaModuleTenuraClient[1];
InfoEnums s_InfoModuleTenuraClientGet;
InfoEnums s_InfoModuleTenuraClientSet;

constexpr const char* kPropModulePlayer[] = {
    "PlayerIndex",
    "CursorTextureName",
};
MetaEnum s_MetaModulePlayer[std::size(kPropModulePlayer) + 1];
InfoEnums s_InfoModulePlayerGet;
InfoEnums s_InfoModulePlayerSet;

// PipDisplay closes the first line at 3, StateLevels opens the second at 4 and CashCompareValue is
// 6, so the slot array below has eight entries.
constexpr const char* kPropModuleHQTower[] = {
    "MoveDurationMS", "MinimumHQHeight", "MaximumHQHeight",  "PipDisplay",
    "StateLevels",    "VranerLevels",    "CashCompareValue",
};
MetaEnum s_MetaModuleHQTower[std::size(kPropModuleHQTower) + 1];
InfoEnums s_InfoModuleHQTowerGet;
InfoEnums s_InfoModuleHQTowerSet;

constexpr const char* kPropModuleUnlockToken[] = {
    "TokenId",
};
// One name gives two slots. A length of 1, as for ModuleHudHQ, is kept for modules without any
// property.
MetaEnum s_MetaModuleUnlockToken[std::size(kPropModuleUnlockToken) + 1];
InfoEnums s_InfoModuleUnlockTokenGet;
InfoEnums s_InfoModuleUnlockTokenSet;

// quirk: offsetof on a polymorphic class is conditionally supported; with single
// inheritance and no virtual bases both compilers give the exact offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
Entities::MetaBlueprintModuleVar s_VarsBlueprintModuleBase[] = {
    {"InitialActivated", 0, offsetof(Entities::BlueprintModuleBase, m_InitialActivated), sizeof(bool),
     "bool"},
    {"Seed", 0, offsetof(Entities::BlueprintModuleBase, m_Seed), sizeof(s32), "S32"},
    {"StringSeed", 0, offsetof(Entities::BlueprintModuleBase, m_StringSeed), sizeof(std::string),
     "jxstl::string"},
    {"", 0, Entities::kNoOffset, 0, ""},
};
#pragma GCC diagnostic pop
// Filled from the variable table above when RegisterUnit9 runs. Offsets and sizes there come from
// the class itself, so moving a member needs no edit. The type names are typed by hand: a member
// whose type changes needs both its sizeof and its type text changed, or the row describes the
// wrong kind of data.
Entities::InfoBlueprintModule s_InfoBlueprintModuleBase;

} // namespace

// clang-format off
const EnumTable g_Unit9Enums[] = {
    {"TenuraTransactionType", s_NameTenuraTransactionType, std::size(s_NameTenuraTransactionType) - 1, s_MetaTenuraTransactionType, true, &s_InfoTenuraTransactionType},
    {"DrawCardType", s_NameDrawCardType, std::size(s_NameDrawCardType) - 1, s_MetaDrawCardType, false, &s_InfoDrawCardType},
    {"SkellanCard_PlayerType", s_NameSkellanCard_PlayerType, std::size(s_NameSkellanCard_PlayerType) - 1, s_MetaSkellanCard_PlayerType, false, &s_InfoSkellanCard_PlayerType},
};

// One row per module, in the order of the declarations above: the Get and Set names, the property
// names with their count, the shared slot array and the two info objects. The count leaves out the
// extra slot. The four modules without properties pass nullptr and 0, so the name pointer may be
// read only when the count is above 0. The compiler doesn't check that the parts of a row belong
// to the same module, so a row copied for a new module needs each of its fields changed.
const PropertyTable g_Unit9PropertyTables[] = {
    {"ModuleCollideBaseGet", "ModuleCollideBaseSet", kPropModuleCollideBase, std::size(kPropModuleCollideBase), s_MetaModuleCollideBase, &s_InfoModuleCollideBaseGet, &s_InfoModuleCollideBaseSet},
    {"ModuleContainGenericGet", "ModuleContainGenericSet", kPropModuleContainGeneric, std::size(kPropModuleContainGeneric), s_MetaModuleContainGeneric, &s_InfoModuleContainGenericGet, &s_InfoModuleContainGenericSet},
    {"ModuleInputGet", "ModuleInputSet", kPropModuleInput, std::size(kPropModuleInput), s_MetaModuleInput, &s_InfoModuleInputGet, &s_InfoModuleInputSet},
    {"ModuleLocomotorProjectileGet", "ModuleLocomotorProjectileSet", nullptr, 0, s_MetaModuleLocomotorProjectile, &s_InfoModuleLocomotorProjectileGet, &s_InfoModuleLocomotorProjectileSet},
    {"ModuleLocomotorPostProcessRotateGet", "ModuleLocomotorPostProcessRotateSet", kPropModuleLocomotorPostProcessRotate, std::size(kPropModuleLocomotorPostProcessRotate), s_MetaModuleLocomotorPostProcessRotate, &s_InfoModuleLocomotorPostProcessRotateGet, &s_InfoModuleLocomotorPostProcessRotateSet},
    {"ModuleRender2DBaseGet", "ModuleRender2DBaseSet", kPropModuleRender2DBase, std::size(kPropModuleRender2DBase), s_MetaModuleRender2DBase, &s_InfoModuleRender2DBaseGet, &s_InfoModuleRender2DBaseSet},
    {"ModuleRender3DSpriteGet", "ModuleRender3DSpriteSet", kPropModuleRender3DSprite, std::size(kPropModuleRender3DSprite), s_MetaModuleRender3DSprite, &s_InfoModuleRender3DSpriteGet, &s_InfoModuleRender3DSpriteSet},
    {"ModuleSpawnerSingleGet", "ModuleSpawnerSingleSet", kPropModuleSpawnerSingle, std::size(kPropModuleSpawnerSingle), s_MetaModuleSpawnerSingle, &s_InfoModuleSpawnerSingleGet, &s_InfoModuleSpawnerSingleSet},
    {"ModuleTriggerLocomotorGet", "ModuleTriggerLocomotorSet", kPropModuleTriggerLocomotor, std::size(kPropModuleTriggerLocomotor), s_MetaModuleTriggerLocomotor, &s_InfoModuleTriggerLocomotorGet, &s_InfoModuleTriggerLocomotorSet},
    {"ModuleHFStateMachineGenericGet", "ModuleHFStateMachineGenericSet", kPropModuleHFStateMachineGeneric, std::size(kPropModuleHFStateMachineGeneric), s_MetaModuleHFStateMachineGeneric, &s_InfoModuleHFStateMachineGenericGet, &s_InfoModuleHFStateMachineGenericSet},
    {"ModuleDataSplatterGet", "ModuleDataSplatterSet", kPropModuleDataSplatter, std::size(kPropModuleDataSplatter), s_MetaModuleDataSplatter, &s_InfoModuleDataSplatterGet, &s_InfoModuleDataSplatterSet},
    {"ModuleHudHQGet", "ModuleHudHQSet", nullptr, 0, s_MetaModuleHudHQ, &s_InfoModuleHudHQGet, &s_InfoModuleHudHQSet},
    {"ModuleMenuPopupGet", "ModuleMenuPopupSet", nullptr, 0, s_MetaModuleMenuPopup, &s_InfoModuleMenuPopupGet, &s_InfoModuleMenuPopupSet},
    {"ModuleTenuraClientGet", "ModuleTenuraClientSet", nullptr, 0, s_MetaModuleTenuraClient, &s_InfoModuleTenuraClientGet, &s_InfoModuleTenuraClientSet},
    {"ModulePlayerGet", "ModulePlayerSet", kPropModulePlayer, std::size(kPropModulePlayer), s_MetaModulePlayer, &s_InfoModulePlayerGet, &s_InfoModulePlayerSet},
    {"ModuleHQTowerGet", "ModuleHQTowerSet", kPropModuleHQTower, std::size(kPropModuleHQTower), s_MetaModuleHQTower, &s_InfoModuleHQTowerGet, &s_InfoModuleHQTowerSet},
    {"ModuleUnlockTokenGet", "ModuleUnlockTokenSet", kPropModuleUnlockToken, std::size(kPropModuleUnlockToken), s_MetaModuleUnlockToken, &s_InfoModuleUnlockTokenGet, &s_InfoModuleUnlockTokenSet},
};
// clang-format on

const UnitTables g_Unit9Tables = {g_Unit9Enums, g_Unit9PropertyTables};

// Runs the unit's registration in a fixed order: enumerations, the base module type, the unit's
// other module types, its hybrid types, and last the property enumerations. The tables are handed
// over by reference and stay in static storage, so pointers into them remain valid after this
// returns.
void RegisterUnit9()
{
    // Goes through the table from the top, so the row order in g_Unit9Enums is also the
    // registration order.
    for (const EnumTable& table : g_Unit9Enums)
        RegisterEnum(table);
    // BlueprintModuleBase is registered by hand, with the variable table from above, and before
    // the calls that register the rest of the unit's types by number.
    RegisterModuleType(s_InfoBlueprintModuleBase, "BlueprintModuleBase", nullptr, nullptr,
                       s_VarsBlueprintModuleBase);
    // These two calls take only the unit number and find their types elsewhere, so the 9 has to
    // agree with the number those types are listed under.
    RegisterModuleTypesOfUnit(9);
    RegisterHybridTypesOfUnit(9);
    // One call for each row covers a Get and Set pair, so these 17 rows describe 34 enumerations.
    for (const PropertyTable& table : g_Unit9PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

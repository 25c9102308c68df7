// The board modules' attribute tables (what blueprint files may set), their
// script tables (what scripts may read and write by index), their factories
// and their places in the registration units.
#include "game/world/Modules/Shared/BoardModuleTypes.h"

#include "foundation/memory/GlobalOperators.h"
#include "game/world/Modules/Shared/ModuleAIPersonality.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCard.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleDataSplatter.h"
#include "game/world/Modules/Shared/ModuleDice.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"
#include "game/world/Modules/Shared/ModuleMoney.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "game/world/Modules/Shared/ModuleRailPreview.h"
#include "game/world/Modules/Shared/ModuleRegister.h"
#include "game/world/Modules/Shared/ModuleSubStateMachines.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileDangerZone.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "game/world/Modules/Shared/ModuleToken.h"

// Each blueprint's factory and its module, allocated under the module class's
// name.
#define BOARD_MODULE_FACTORY(BlueprintClass, ModuleClass)                                                    \
    BlueprintModuleBase* BlueprintClass::Construct()                                                         \
    {                                                                                                        \
        return ConstructBlueprintModule<BlueprintClass>("Generated" #BlueprintClass);                        \
    }                                                                                                        \
    ModuleBase* BlueprintClass::InstantiateModule(Entity& entity)                                            \
    {                                                                                                        \
        return new (#ModuleClass) ModuleClass(this, entity);                                                 \
    }

namespace Entities
{

// Each pairing defines two members: Construct, which makes a blueprint, and InstantiateModule,
// which makes the runtime module for one entity. For BlueprintModuleTile the first passes the name
// GeneratedBlueprintModuleTile to ConstructBlueprintModule, and the second returns new
// ("ModuleTile") ModuleTile(this, entity), so the module is handed the blueprint that made it.
// Both names come from the macro arguments by stringizing, so renaming a class also renames its
// allocations. A class paired twice would define the same members twice and fail to compile.
BOARD_MODULE_FACTORY(BlueprintModuleTile, ModuleTile)
BOARD_MODULE_FACTORY(BlueprintModuleDice, ModuleDice)
BOARD_MODULE_FACTORY(BlueprintModuleCard, ModuleCard)
BOARD_MODULE_FACTORY(BlueprintModulePlayer, ModulePlayer)
BOARD_MODULE_FACTORY(BlueprintModuleMoney, ModuleMoney)
BOARD_MODULE_FACTORY(BlueprintModulePropertyMonitor, ModulePropertyMonitor)
BOARD_MODULE_FACTORY(BlueprintModulePropertyMonitorFilter, ModulePropertyMonitorFilter)
BOARD_MODULE_FACTORY(BlueprintModuleAIPersonality, ModuleAIPersonality)
BOARD_MODULE_FACTORY(BlueprintModuleRegisterBoard, ModuleRegisterBoard)
BOARD_MODULE_FACTORY(BlueprintModuleLocomotorFollow, ModuleLocomotorFollow)
BOARD_MODULE_FACTORY(BlueprintModuleTileDangerZone, ModuleTileDangerZone)
BOARD_MODULE_FACTORY(BlueprintModuleToken, ModuleToken)
BOARD_MODULE_FACTORY(BlueprintModuleRegisterToken, ModuleRegisterToken)
BOARD_MODULE_FACTORY(BlueprintModuleUnlockBoard, ModuleUnlockBoard)
BOARD_MODULE_FACTORY(BlueprintModuleUnlockToken, ModuleUnlockToken)
BOARD_MODULE_FACTORY(BlueprintModuleTileImprover, ModuleTileImprover)
BOARD_MODULE_FACTORY(BlueprintModuleLocomotorDie, ModuleLocomotorDie)
BOARD_MODULE_FACTORY(BlueprintModuleLocomotorMoney, ModuleLocomotorMoney)
BOARD_MODULE_FACTORY(BlueprintModuleHFStateMachineTenzSub, ModuleHFStateMachineTenzSub)
BOARD_MODULE_FACTORY(BlueprintModuleHFStateMachinePlayerSub, ModuleHFStateMachinePlayerSub)
BOARD_MODULE_FACTORY(BlueprintModuleAICharacterBase, ModuleAICharacterBase)
BOARD_MODULE_FACTORY(BlueprintModuleAICharacterAvatar, ModuleAICharacterAvatar)
BOARD_MODULE_FACTORY(BlueprintModuleAICharacterMrTenura, ModuleAICharacterMrTenura)
BOARD_MODULE_FACTORY(BlueprintModuleAIDemoGame, ModuleAIDemoGame)
BOARD_MODULE_FACTORY(BlueprintModuleAIPedestrian, ModuleAIPedestrian)
BOARD_MODULE_FACTORY(BlueprintModuleAnimateGenericTenura, ModuleAnimateGenericTenura)
BOARD_MODULE_FACTORY(BlueprintModuleAnimateTenuraCharacter, ModuleAnimateTenuraCharacter)
BOARD_MODULE_FACTORY(BlueprintModuleHFStateMachineMrTenzCameo, ModuleHFStateMachineMrTenzCameo)
BOARD_MODULE_FACTORY(BlueprintModuleHQTower, ModuleHQTower)
BOARD_MODULE_FACTORY(BlueprintModuleLocomotorRailMatrixPreview, ModuleLocomotorRailMatrixPreview)
BOARD_MODULE_FACTORY(BlueprintModuleLocomotorRailMatrixPreviewBusChoice,
                     ModuleLocomotorRailMatrixPreviewBusChoice)
BOARD_MODULE_FACTORY(BlueprintModuleAnimateTenuraHeadquarters, ModuleAnimateTenuraHeadquarters)
BOARD_MODULE_FACTORY(BlueprintModuleDataSplatter, ModuleDataSplatter)

void LoveHatePropGroupRecord::Construct(void* place)
{
    // A null place is accepted and leaves nothing constructed. Otherwise the record is built in
    // the caller's memory, so the place needs room for sizeof(LoveHatePropGroupRecord), the size
    // given in the first row of s_VarsLoveHate. Nothing is returned, which lets the registration
    // row take this function's address directly, without a wrapper such as ConstructMonitorInfo.
    if (place != nullptr)
        ConstructStruct<LoveHatePropGroupRecord>(place);
}

namespace
{

using Tile = BlueprintModuleTile;
using Dice = BlueprintModuleDice;
using Card = BlueprintModuleCard;
using Player = BlueprintModulePlayer;
using Money = BlueprintModuleMoney;
using Monitor = BlueprintModulePropertyMonitor;
using Filter = BlueprintModulePropertyMonitorFilter;
using Personality = BlueprintModuleAIPersonality;
using LoveHate = LoveHatePropGroupRecord;
using RegisterBoard = BlueprintModuleRegisterBoard;
using Follow = BlueprintModuleLocomotorFollow;
using DangerZone = BlueprintModuleTileDangerZone;
using Token = BlueprintModuleToken;
using RegisterToken = BlueprintModuleRegisterToken;
using UnlockBoard = BlueprintModuleUnlockBoard;
using UnlockToken = BlueprintModuleUnlockToken;
using Improver = BlueprintModuleTileImprover;
using DieLocomotor = BlueprintModuleLocomotorDie;
using MoneyLocomotor = BlueprintModuleLocomotorMoney;
using GameSub = BlueprintModuleHFStateMachineTenzSub;
using TurnSub = BlueprintModuleHFStateMachinePlayerSub;
using CharacterBase = BlueprintModuleAICharacterBase;
using CharacterAvatar = BlueprintModuleAICharacterAvatar;
using CharacterHost = BlueprintModuleAICharacterMrTenura;
using DemoGame = BlueprintModuleAIDemoGame;
using Pedestrian = BlueprintModuleAIPedestrian;
using AnimateTenura = BlueprintModuleAnimateGenericTenura;
using AnimateCharacter = BlueprintModuleAnimateTenuraCharacter;
using Cameo = BlueprintModuleHFStateMachineMrTenzCameo;
using MonitorInfo = CharacterMonitorInfo;
using Tower = BlueprintModuleHQTower;
using TowerAnimate = BlueprintModuleAnimateTenuraHeadquarters;
using TowerLevel = TowerInfoRecord;
using TowerVraner = VranerInfoRecord;
using Preview = BlueprintModuleLocomotorRailMatrixPreview;
using BusChoice = BlueprintModuleLocomotorRailMatrixPreviewBusChoice;
using Splatter = BlueprintModuleDataSplatter;

// From here to KILNOR_ROWS_END stand the attribute tables and then the script tables. An attribute
// row gives the blueprint class, the attribute's name, the field that holds it and the field's
// type as text. In the rows written by hand the name and type are plain strings, so renaming a C++
// field leaves the attribute's name alone, while changing a field's type means changing its text
// as well. Each attribute table closes with KILNOR_END_ROW, and new rows go before it.
KILNOR_ROWS_BEGIN

// ---- attribute tables

#define TILE_MARKER_ROWS(Name, field)                                                                        \
    KILNOR_ROW(Tile, #Name "1", field[0], "EntityID"), KILNOR_ROW(Tile, #Name "2", field[1], "EntityID"),    \
        KILNOR_ROW(Tile, #Name "3", field[2], "EntityID"), KILNOR_ROW(Tile, #Name "4", field[3], "EntityID")
MetaBlueprintModuleVar s_VarsTile[] = {
    KILNOR_BASE_ROWS(Tile),
    KILNOR_ROW(Tile, "TQTileIndex", m_TQTileIndex, "S32"),
    KILNOR_ROW(Tile, "TQTileType", m_TQTileType, "TQTileTypes::TQTileTypes"),
    KILNOR_ROW(Tile, "TQTilePropertyTypes", m_TQTilePropertyTypes,
               "TQTilePropertyTypes::TQTilePropertyTypes"),
    KILNOR_ROW(Tile, "TQTileValue", m_TQTileValue, "S32"),
    KILNOR_ROW(Tile, "TQTileGroup", m_TQTileGroup, "S32"),
    KILNOR_ROW(Tile, "TQTileAlternateExit", m_TQTileAlternateExit, "S32"),
    KILNOR_ROW(Tile, "TQTileDisplayName", m_TQTileDisplayName, "jxstl::string"),
    KILNOR_ROW(Tile, "TQTileMortgageValue", m_TQTileMortgageValue, "S32"),
    KILNOR_ROW(Tile, "TQTileRentNoHouse", m_TQTileRentNoHouse, "S32"),
    KILNOR_ROW(Tile, "TQTileRent1House", m_TQTileRent1House, "S32"),
    KILNOR_ROW(Tile, "TQTileRent2Houses", m_TQTileRent2Houses, "S32"),
    KILNOR_ROW(Tile, "TQTileRent3Houses", m_TQTileRent3Houses, "S32"),
    KILNOR_ROW(Tile, "TQTileRent4Houses", m_TQTileRent4Houses, "S32"),
    KILNOR_ROW(Tile, "TQTileRentHotel", m_TQTileRentHotel, "S32"),
    KILNOR_ROW(Tile, "TQTileUpgradeCost", m_TQTileUpgradeCost, "S32"),
    TILE_MARKER_ROWS(TokenPlacementMarker, m_TokenPlacementMarker),
    TILE_MARKER_ROWS(TokenJailMarker, m_TokenJailMarker),
    TILE_MARKER_ROWS(TokenJailOrientMarker, m_TokenJailOrientMarker),
    KILNOR_ROW(Tile, "TileLookFromMarker", m_TileLookFromMarker, "EntityID"),
    KILNOR_END_ROW,
};
#undef TILE_MARKER_ROWS

// HideDice is the one attribute added to the base rows. Scripts do not reach this blueprint field:
// kScriptDice binds the same name to a field of ModuleDice, so the attribute and the value a
// script works on are two separate variables.
MetaBlueprintModuleVar s_VarsDice[] = {
    KILNOR_BASE_ROWS(Dice),
    KILNOR_ROW(Dice, "HideDice", m_HideDice, "bool"),
    KILNOR_END_ROW,
};

// The type texts of the three enumerations write the name twice, as in DeckType::DeckType: the
// scope, then the enum inside it. Value and SecondaryValue are plain S32 fields, and the table
// does not tie their meaning to a CardType. The six rows stand in the same order as in
// kScriptCard, so a new attribute should be added to both.
MetaBlueprintModuleVar s_VarsCard[] = {
    KILNOR_BASE_ROWS(Card),
    KILNOR_ROW(Card, "DeckType", m_DeckType, "DeckType::DeckType"),
    KILNOR_ROW(Card, "CardType", m_CardType, "CardType::CardType"),
    KILNOR_ROW(Card, "DialogCardType", m_DialogCardType, "DialogCardType::DialogCardType"),
    KILNOR_ROW(Card, "DescriptionString", m_DescriptionString, "jxstl::string"),
    KILNOR_ROW(Card, "Value", m_Value, "S32"),
    KILNOR_ROW(Card, "SecondaryValue", m_SecondaryValue, "S32"),
    KILNOR_END_ROW,
};

// The cursor is given as a texture name, not as an id, so the table cannot tell whether such a
// texture exists. PlayerIndex is U32 and has no negative value that could stand for no player.
MetaBlueprintModuleVar s_VarsPlayer[] = {
    KILNOR_BASE_ROWS(Player),
    KILNOR_ROW(Player, "PlayerIndex", m_PlayerIndex, "U32"),
    KILNOR_ROW(Player, "CursorTextureName", m_CursorTextureName, "jxstl::string"),
    KILNOR_END_ROW,
};

// BlueprintIdArray holds a whole list under one attribute name, and kScriptMoney gives it no
// field. StartPayment comes last here but first in kScriptMoney, so a position in an attribute
// table must not be taken for a script index.
MetaBlueprintModuleVar s_VarsMoney[] = {
    KILNOR_BASE_ROWS(Money),
    KILNOR_ROW(Money, "NumberOfDenominations", m_NumberOfDenominations, "S32"),
    KILNOR_ROW(Money, "NumberOfBillsPerDenomination", m_NumberOfBillsPerDenomination, "S32"),
    KILNOR_ROW(Money, "BlueprintIdArray", m_BlueprintIdArray, "KilnorArray<BlueprintID>"),
    KILNOR_ROW(Money, "StartPayment", m_StartPayment, "bool"),
    KILNOR_END_ROW,
};

// MonitorProperty is a plain S32 and not a named enumeration, so the table gives its values no
// names and no range. The output channel is given by name, as are the filter's two channels in
// s_VarsFilter.
MetaBlueprintModuleVar s_VarsMonitor[] = {
    KILNOR_BASE_ROWS(Monitor),
    KILNOR_ROW(Monitor, "MonitorProperty", m_MonitorProperty, "S32"),
    KILNOR_ROW(Monitor, "OutputDataChannel", m_OutputDataChannel, "jxstl::string"),
    KILNOR_END_ROW,
};

// Two channel names come first, then seven FP32 settings. No row states a range or an order
// between the settings: a RampInComplete smaller than RampInStart is not ruled out here, so that
// relation has to be kept by the blueprint's data or handled by the module.
MetaBlueprintModuleVar s_VarsFilter[] = {
    KILNOR_BASE_ROWS(Filter),
    KILNOR_ROW(Filter, "InputDataChannel", m_InputDataChannel, "jxstl::string"),
    KILNOR_ROW(Filter, "OutputDataChannel", m_OutputDataChannel, "jxstl::string"),
    KILNOR_ROW(Filter, "RampInStart", m_RampInStart, "FP32"),
    KILNOR_ROW(Filter, "RampInComplete", m_RampInComplete, "FP32"),
    KILNOR_ROW(Filter, "RampOutStart", m_RampOutStart, "FP32"),
    KILNOR_ROW(Filter, "RampOutComplete", m_RampOutComplete, "FP32"),
    KILNOR_ROW(Filter, "MaxChangeSpeed", m_MaxChangeSpeed, "FP32"),
    KILNOR_ROW(Filter, "RampOuterValue", m_RampOuterValue, "FP32"),
    KILNOR_ROW(Filter, "RampInnerValue", m_RampInnerValue, "FP32"),
    KILNOR_END_ROW,
};

// Turns one entry of AI_PERSONALITY_ATTRIBUTES into an attribute row: an entry named Foo gives the
// attribute "Foo" over the field m_Foo, with the entry's type text. The third parameter is the
// script value kind, which is ignored here and used by PERSONALITY_SCRIPT. The body ends in a
// comma so that the list can expand its entries one after another without separators.
#define PERSONALITY_VAR(Name, type, value) KILNOR_ROW(Personality, #Name, m_##Name, type),
// The personality's attributes are written once in AI_PERSONALITY_ATTRIBUTES and expanded twice,
// here and in kScriptPersonality, so both tables hold the same names in the same order. An entry
// put in the middle of the list therefore also moves the script index of each entry behind it. No
// comma stands before KILNOR_END_ROW because the last expanded row brings its own.
MetaBlueprintModuleVar s_VarsPersonality[] = {
    KILNOR_BASE_ROWS(Personality),
    AI_PERSONALITY_ATTRIBUTES(PERSONALITY_VAR) KILNOR_END_ROW,
};
#undef PERSONALITY_VAR

// A record type takes no KILNOR_BASE_ROWS. Its first row is written out: the type name at both
// ends, kNoOffset where a field would have its offset, and the size of the whole record in bytes.
// The name has to stay the same as in the record's row of kBoardTypes. No script table is declared
// for this record.
MetaBlueprintModuleVar s_VarsLoveHate[] = {
    {"AIPersonalityLoveHatePropGroup", 0, kNoOffset, static_cast<u32>(sizeof(LoveHate)),
     "AIPersonalityLoveHatePropGroup"},
    KILNOR_ROW(LoveHate, "PropertyGroup", m_PropertyGroup, "TenuraPropertyGroups::TenuraPropertyGroups"),
    KILNOR_ROW(LoveHate, "ValuationMultiplier", m_ValuationMultiplier, "FP32"),
    KILNOR_END_ROW,
};

// A locomotor takes KILNOR_LOCOMOTOR_GENERIC_ROWS after the base rows, the same group that the die
// and money locomotors use. The eleven attributes of its own stand in the order of kScriptFollow.
// FollowOffset is a cVector and can be set as an attribute, but it has no field in the script
// table.
MetaBlueprintModuleVar s_VarsFollow[] = {
    KILNOR_BASE_ROWS(Follow),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(Follow),
    KILNOR_ROW(Follow, "FollowEntity", m_FollowEntity, "EntityID"),
    KILNOR_ROW(Follow, "FollowOffset", m_FollowOffset, "cVector"),
    KILNOR_ROW(Follow, "MinDistance", m_MinDistance, "FP32"),
    KILNOR_ROW(Follow, "FollowDistance", m_FollowDistance, "FP32"),
    KILNOR_ROW(Follow, "Acceleration", m_Acceleration, "FP32"),
    KILNOR_ROW(Follow, "FollowMinSpeed", m_FollowMinSpeed, "FP32"),
    KILNOR_ROW(Follow, "FollowMaxSpeed", m_FollowMaxSpeed, "FP32"),
    KILNOR_ROW(Follow, "UseEaseIn", m_UseEaseIn, "bool"),
    KILNOR_ROW(Follow, "BeginEasingInDistance", m_BeginEasingInDistance, "FP32"),
    KILNOR_ROW(Follow, "AtRestMaxSpeed", m_AtRestMaxSpeed, "FP32"),
    KILNOR_ROW(Follow, "JumpToFollowPosition", m_JumpToFollowPosition, "bool"),
    KILNOR_END_ROW,
};

// The improver's 27 entity attributes, each with its slot in m_EntityIds, 0 to 26. The caller
// passes a macro as ROW, which receives the name and the slot, so the attribute table and the
// script table are made from one list and cannot drift apart. The slots are written by hand and do
// not follow the digits in the names: ImprovedEntity0 is slot 3. Two entries with the same number
// would share one id, and a new number needs room in the arrays of both the blueprint and the
// module.
#define IMPROVER_ENTITY_ROWS(ROW)                                                                            \
    ROW("UnimprovedEntity", 0)                                                                               \
    ROW("ForSaleSignEntity", 1)                                                                              \
    ROW("ForSaleSignEntity_Console", 2)                                                                      \
    ROW("ImprovedEntity0", 3)                                                                                \
    ROW("ImprovedEntity1", 4)                                                                                \
    ROW("ImprovedEntity2", 5)                                                                                \
    ROW("ImprovedEntity3", 6)                                                                                \
    ROW("ImprovedEntity4", 7)                                                                                \
    ROW("AccessoryEntity1", 8)                                                                               \
    ROW("AccessoryEntity2", 9)                                                                               \
    ROW("TenurizedEntity", 10)                                                                               \
    ROW("OneHouseEntity", 11)                                                                                \
    ROW("TwoHouseEntity", 12)                                                                                \
    ROW("ThreeHouseEntity", 13)                                                                              \
    ROW("FourHouseEntity", 14)                                                                               \
    ROW("HotelEntity", 15)                                                                                   \
    ROW("MortgagedShackEntity", 16)                                                                          \
    ROW("MortgagedShackEntity_Console", 17)                                                                  \
    ROW("LookFromMarkerEntity", 18)                                                                          \
    ROW("OneHouseSignEntity", 19)                                                                            \
    ROW("TwoHouseSignEntity", 20)                                                                            \
    ROW("ThreeHouseSignEntity", 21)                                                                          \
    ROW("FourHouseSignEntity", 22)                                                                           \
    ROW("HotelSignEntity", 23)                                                                               \
    ROW("HotelAccessoryEntity", 24)                                                                          \
    ROW("HotelAccessoryEntity1", 25)                                                                         \
    ROW("HotelAccessoryEntity2", 26)
// For ("HotelEntity", 15) this gives the attribute HotelEntity over m_EntityIds[15] of the
// blueprint, typed EntityID. The comma at the end separates the row from the next one in the list.
#define IMPROVER_ENTITY_VAR(name, i) KILNOR_ROW(Improver, name, m_EntityIds[i], "EntityID"),
// BuyHouseFX follows the entity list without a comma because the last entity row already ends in
// one. The four effects are BlueprintID, things to be created, while the 27 entities are EntityID,
// things that exist. PropertyIndex opens this table but closes kScriptImprover, so the two orders
// differ and have to be looked up separately.
MetaBlueprintModuleVar s_VarsImprover[] = {
    KILNOR_BASE_ROWS(Improver),
    KILNOR_ROW(Improver, "PropertyIndex", m_PropertyIndex, "S32"),
    KILNOR_ROW(Improver, "PropertyCondition", m_PropertyCondition, "S32"),
    IMPROVER_ENTITY_ROWS(IMPROVER_ENTITY_VAR) KILNOR_ROW(Improver, "BuyHouseFX", m_BuyHouseFX, "BlueprintID"),
    KILNOR_ROW(Improver, "BuyHotelFX", m_BuyHotelFX, "BlueprintID"),
    KILNOR_ROW(Improver, "BuyMortgageFX", m_BuyMortgageFX, "BlueprintID"),
    KILNOR_ROW(Improver, "BuyPropertyFX", m_BuyPropertyFX, "BlueprintID"),
    KILNOR_ROW(Improver, "ConstructionTime", m_ConstructionTime, "S32"),
    KILNOR_ROW(Improver, "HotelViewHeight", m_HotelViewHeight, "FP32"),
    KILNOR_ROW(Improver, "BuyPropertySound", m_BuyPropertySound, "jxstl::string"),
    KILNOR_ROW(Improver, "MortgageSound", m_MortgageSound, "jxstl::string"),
    KILNOR_END_ROW,
};
#undef IMPROVER_ENTITY_VAR

// The die locomotor adds no attribute of its own to the base and shared locomotor rows. It still
// needs a table, since the row macros are expanded for one named blueprint class and another
// locomotor's rows cannot be borrowed. Its script table is empty to match.
MetaBlueprintModuleVar s_VarsDieLocomotor[] = {
    KILNOR_BASE_ROWS(DieLocomotor),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(DieLocomotor),
    KILNOR_END_ROW,
};

// The four durations are FP32 with MS in their names, unlike the MoveDurationMS of the
// headquarters tables, which is U32. No row sets a lower bound, so zero or a negative duration is
// not excluded here. The three cVector positions can be set as attributes, while
// kScriptMoneyLocomotor only reserves their places.
MetaBlueprintModuleVar s_VarsMoneyLocomotor[] = {
    KILNOR_BASE_ROWS(MoneyLocomotor),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(MoneyLocomotor),
    KILNOR_ROW(MoneyLocomotor, "StartPosition", m_StartPosition, "cVector"),
    KILNOR_ROW(MoneyLocomotor, "EndPosition", m_EndPosition, "cVector"),
    KILNOR_ROW(MoneyLocomotor, "StartScale", m_StartScale, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "EndScale", m_EndScale, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "DurationMS", m_DurationMS, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "HangTimeMS", m_HangTimeMS, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "StartDurationMS", m_StartDurationMS, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "FinalDurationMS", m_FinalDurationMS, "FP32"),
    KILNOR_ROW(MoneyLocomotor, "FinalPosition", m_FinalPosition, "cVector"),
    KILNOR_ROW(MoneyLocomotor, "FinalScale", m_FinalScale, "FP32"),
    KILNOR_END_ROW,
};

// State-machine blueprints take KILNOR_HFSM_ROWS where the plain ones have KILNOR_BASE_ROWS.
// SubMachineOwnerState is typed with eTQCState here, while s_VarsTurnSub uses the same attribute
// name with a different enumeration.
MetaBlueprintModuleVar s_VarsGameSub[] = {
    KILNOR_HFSM_ROWS(GameSub),
    KILNOR_ROW(GameSub, "SubMachineOwnerState", m_SubMachineOwnerState, "eTQCState::eTQCState"),
    KILNOR_END_ROW,
};

// SubMachineOwnerState is a value of eTQPlayerTurnState, so the same number names a different
// state here than in s_VarsGameSub. When reading or writing it, first settle which of the two
// sub-machines is meant. RegisterForSkipping exists only on the turn's sub-machine.
MetaBlueprintModuleVar s_VarsTurnSub[] = {
    KILNOR_HFSM_ROWS(TurnSub),
    KILNOR_ROW(TurnSub, "SubMachineOwnerState", m_SubMachineOwnerState,
               "eTQPlayerTurnState::eTQPlayerTurnState"),
    KILNOR_ROW(TurnSub, "RegisterForSkipping", m_RegisterForSkipping, "bool"),
    KILNOR_END_ROW,
};

// The marker is an entity id and the threshold a signed amount. These fields belong to the
// blueprint; kScriptDangerZone binds the same two names to fields of ModuleTileDangerZone, so a
// script changes one tile's module and not the attribute.
MetaBlueprintModuleVar s_VarsDangerZone[] = {
    KILNOR_BASE_ROWS(DangerZone),
    KILNOR_ROW(DangerZone, "MarkerEntity", m_MarkerEntity, "EntityID"),
    KILNOR_ROW(DangerZone, "MinDangerPayment", m_MinDangerPayment, "S32"),
    KILNOR_END_ROW,
};

// The classic ownership tags are strings for four players, spelled One to Four over array slots 0
// to 3, once plain and once Tenurized: OwnershipTagClassicPlayerThreeTenurized is
// m_OwnershipTagClassicPlayerTenurized[2]. The tags without a player in their name are single
// BlueprintID fields instead. A fifth player would need larger arrays and new rows both here and
// in kScriptToken.
MetaBlueprintModuleVar s_VarsToken[] = {
    KILNOR_BASE_ROWS(Token),
    KILNOR_ROW(Token, "TokenIndex", m_TokenIndex, "U32"),
    KILNOR_ROW(Token, "TokenName", m_TokenName, "jxstl::string"),
    KILNOR_ROW(Token, "TokenIsFemale", m_TokenIsFemale, "bool"),
    KILNOR_ROW(Token, "AvatarEntityID", m_AvatarEntityID, "EntityID"),
    KILNOR_ROW(Token, "AvatarEntityIDPersona", m_AvatarEntityIDPersona, "EntityID"),
    KILNOR_ROW(Token, "MoveStartSoundEvent", m_MoveStartSoundEvent, "jxstl::string"),
    KILNOR_ROW(Token, "MoveStopSoundEvent", m_MoveStopSoundEvent, "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagBlueprint", m_OwnershipTagBlueprint, "BlueprintID"),
    KILNOR_ROW(Token, "TenuraOwnershipTagBlueprint", m_TenuraOwnershipTagBlueprint, "BlueprintID"),
    KILNOR_ROW(Token, "OwnershipTagClassicBlueprint", m_OwnershipTagClassicBlueprint, "BlueprintID"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerOne", m_OwnershipTagClassicPlayer[0], "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerTwo", m_OwnershipTagClassicPlayer[1], "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerThree", m_OwnershipTagClassicPlayer[2], "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerFour", m_OwnershipTagClassicPlayer[3], "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerOneTenurized", m_OwnershipTagClassicPlayerTenurized[0],
               "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerTwoTenurized", m_OwnershipTagClassicPlayerTenurized[1],
               "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerThreeTenurized", m_OwnershipTagClassicPlayerTenurized[2],
               "jxstl::string"),
    KILNOR_ROW(Token, "OwnershipTagClassicPlayerFourTenurized", m_OwnershipTagClassicPlayerTenurized[3],
               "jxstl::string"),
    KILNOR_ROW(Token, "TenuraOwnershipTagClassicBlueprint", m_TenuraOwnershipTagClassicBlueprint,
               "BlueprintID"),
    KILNOR_ROW(Token, "HQTopEntityID", m_HQTopEntityID, "EntityID"),
    KILNOR_ROW(Token, "MapIconTextureName", m_MapIconTextureName, "jxstl::string"),
    KILNOR_ROW(Token, "PlayerIconTextureName", m_PlayerIconTextureName, "jxstl::string"),
    KILNOR_ROW(Token, "UndefinedMapIconTextureName", m_UndefinedMapIconTextureName, "jxstl::string"),
    KILNOR_ROW(Token, "UndefinedPlayerIconTextureName", m_UndefinedPlayerIconTextureName, "jxstl::string"),
    KILNOR_END_ROW,
};

// Streams, the board and the texture are referred to by name; only the preview object is an
// EntityID. The two costs are independent S32 fields, so setting one says nothing about the other.
// SortBias is signed and can therefore move a board either way. IsClassicBoard has no counterpart
// in the token's table.
MetaBlueprintModuleVar s_VarsRegisterBoard[] = {
    KILNOR_BASE_ROWS(RegisterBoard),
    KILNOR_ROW(RegisterBoard, "DisplayName", m_DisplayName, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "DisplayDescription", m_DisplayDescription, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "StreamName", m_StreamName, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "BoardName", m_BoardName, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "PreviewStreamName", m_PreviewStreamName, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "PreviewTextureName", m_PreviewTextureName, "jxstl::string"),
    KILNOR_ROW(RegisterBoard, "PreviewEntity", m_PreviewEntity, "EntityID"),
    KILNOR_ROW(RegisterBoard, "TenuraCost", m_TenuraCost, "S32"),
    KILNOR_ROW(RegisterBoard, "PlatformPointsCost", m_PlatformPointsCost, "S32"),
    KILNOR_ROW(RegisterBoard, "SortBias", m_SortBias, "S32"),
    KILNOR_ROW(RegisterBoard, "IsClassicBoard", m_IsClassicBoard, "bool"),
    KILNOR_END_ROW,
};

// The token and its avatar are given here by entity name, while s_VarsToken refers to its avatars
// by EntityID. Names are not checked by the table, so a misspelt one only shows when it is looked
// up. The costs and SortBias have the same names and types as for boards, but stand at other
// script indices.
MetaBlueprintModuleVar s_VarsRegisterToken[] = {
    KILNOR_BASE_ROWS(RegisterToken),
    KILNOR_ROW(RegisterToken, "TokenEntityName", m_TokenEntityName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "DisplayName", m_DisplayName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "DisplayDescription", m_DisplayDescription, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "StreamName", m_StreamName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "PreviewStreamName", m_PreviewStreamName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "AvatarEntityName", m_AvatarEntityName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "PreviewTextureName", m_PreviewTextureName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "PreviewCharacterTextureName", m_PreviewCharacterTextureName, "jxstl::string"),
    KILNOR_ROW(RegisterToken, "PreviewEntity", m_PreviewEntity, "EntityID"),
    KILNOR_ROW(RegisterToken, "TenuraCost", m_TenuraCost, "S32"),
    KILNOR_ROW(RegisterToken, "PlatformPointsCost", m_PlatformPointsCost, "S32"),
    KILNOR_ROW(RegisterToken, "SortBias", m_SortBias, "S32"),
    KILNOR_END_ROW,
};

// IsLocked is spelled without the m_ prefix that the other fields carry. It can be set as an
// attribute but has no row in kScriptUnlockBoard, so index 0 of that table is BoardId and not this
// first attribute.
MetaBlueprintModuleVar s_VarsUnlockBoard[] = {
    KILNOR_BASE_ROWS(UnlockBoard),
    KILNOR_ROW(UnlockBoard, "IsLocked", IsLocked, "bool"),
    KILNOR_ROW(UnlockBoard, "BoardId", m_BoardId, "S32"),
    KILNOR_END_ROW,
};

// The same shape as s_VarsUnlockBoard, with TokenId in place of BoardId. Both ids are plain S32,
// so the compiler will not notice a board id used where a token id belongs.
MetaBlueprintModuleVar s_VarsUnlockToken[] = {
    KILNOR_BASE_ROWS(UnlockToken),
    KILNOR_ROW(UnlockToken, "IsLocked", IsLocked, "bool"),
    KILNOR_ROW(UnlockToken, "TokenId", m_TokenId, "S32"),
    KILNOR_END_ROW,
};

// ---- the characters

#define KILNOR_AI_CHARACTER_ROWS(T)                                                                          \
    KILNOR_HFSM_ROWS(T), KILNOR_ROW(T, "DebugDrawGenericInfo", m_DebugDrawGenericInfo, "bool"),              \
        KILNOR_ROW(T, "DebugDrawAIStateInfo", m_DebugDrawAIStateInfo, "bool"),                               \
        KILNOR_ROW(T, "HeadTrackingBoneName", m_HeadTrackingBoneName, "jxstl::string"),                      \
        KILNOR_ROW(T, "LookAtBoneName", m_LookAtBoneName, "jxstl::string"),                                  \
        KILNOR_ROW(T, "MaxLookDist", m_MaxLookDist, "FP32")
// KILNOR_AI_CHARACTER_ROWS starts with the state-machine rows and adds five attributes. It is a
// macro and not a shared array because each row has to name the blueprint class it belongs to. A
// row added to it appears in all three character tables at once, but kScriptCharacterBase is
// written by hand and has to be extended separately.
MetaBlueprintModuleVar s_VarsCharacterBase[] = {
    KILNOR_AI_CHARACTER_ROWS(CharacterBase),
    KILNOR_END_ROW,
};
// Emotion is a plain S32, so its values have no names in this table. BoredDecisionTimers is a list
// of entity ids and not of times; TimeLeftForBored is the number. Emotion, TokenEntity, IsPaying
// and IsCollecting also exist as fields of the module, and those are the ones that scripts reach.
MetaBlueprintModuleVar s_VarsCharacterAvatar[] = {
    KILNOR_AI_CHARACTER_ROWS(CharacterAvatar),
    KILNOR_ROW(CharacterAvatar, "BoredAnimationName", m_BoredAnimationName, "jxstl::string"),
    KILNOR_ROW(CharacterAvatar, "BoredDecisionTimers", m_BoredDecisionTimers, "KilnorArray<EntityID>"),
    KILNOR_ROW(CharacterAvatar, "TimeLeftForBored", m_TimeLeftForBored, "S32"),
    KILNOR_ROW(CharacterAvatar, "Emotion", m_Emotion, "S32"),
    KILNOR_ROW(CharacterAvatar, "TokenEntity", m_TokenEntity, "EntityID"),
    KILNOR_ROW(CharacterAvatar, "IsPaying", m_IsPaying, "bool"),
    KILNOR_ROW(CharacterAvatar, "IsCollecting", m_IsCollecting, "bool"),
    KILNOR_END_ROW,
};
// This character has the shared rows and nothing more, which is why kCharacterHostTable is given
// an empty span. An attribute of its own would go before the end row, and a script row for it
// would need a real array in place of that span. The shared macro is undefined right after this,
// its last use.
MetaBlueprintModuleVar s_VarsCharacterHost[] = {
    KILNOR_AI_CHARACTER_ROWS(CharacterHost),
    KILNOR_END_ROW,
};
#undef KILNOR_AI_CHARACTER_ROWS

// Although it is registered through s_InfoCharacters, the demo game takes the plain base rows and
// so has none of the character attributes such as bone names. Its one setting is a script's name,
// kept as text.
MetaBlueprintModuleVar s_VarsDemoGame[] = {
    KILNOR_BASE_ROWS(DemoGame),
    KILNOR_ROW(DemoGame, "DemoScriptName", m_DemoScriptName, "jxstl::string"),
    KILNOR_END_ROW,
};
// Base rows only, so a pedestrian has no state-machine, head-tracking or look-at attributes.
// Scripts reach this same blueprint field, since kScriptPedestrian names the blueprint and not the
// module.
MetaBlueprintModuleVar s_VarsPedestrian[] = {
    KILNOR_BASE_ROWS(Pedestrian),
    KILNOR_ROW(Pedestrian, "ReactionRange", m_ReactionRange, "F32"),
    KILNOR_END_ROW,
};

// Rows shared by the three animate blueprints: the generic animate rows, the idle animation and 28
// numbered pairs of a variable and its data channel. The names count from 1 and the arrays from 0,
// so pair 5 is m_KzvVariable[4] with m_KzvVariableDataChannel[4]. Raising the number of pairs
// means larger arrays, two more rows here and two more in kScriptAnimateTenura for each pair.
// There is no comma at the end, so the user of the macro writes one.
#define KILNOR_ANIMATE_TENURA_ROWS(T)                                                                        \
    KILNOR_ANIMATE_GENERIC_ROWS(T), KILNOR_ROW(T, "IdleAnimName", m_IdleAnimName, "jxstl::string"),          \
        KILNOR_ROW(T, "KzvVariable1", m_KzvVariable[0], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel1", m_KzvVariableDataChannel[0], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable2", m_KzvVariable[1], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel2", m_KzvVariableDataChannel[1], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable3", m_KzvVariable[2], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel3", m_KzvVariableDataChannel[2], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable4", m_KzvVariable[3], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel4", m_KzvVariableDataChannel[3], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable5", m_KzvVariable[4], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel5", m_KzvVariableDataChannel[4], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable6", m_KzvVariable[5], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel6", m_KzvVariableDataChannel[5], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable7", m_KzvVariable[6], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel7", m_KzvVariableDataChannel[6], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable8", m_KzvVariable[7], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel8", m_KzvVariableDataChannel[7], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable9", m_KzvVariable[8], "S32"),                                              \
        KILNOR_ROW(T, "KzvVariableDataChannel9", m_KzvVariableDataChannel[8], "jxstl::string"),              \
        KILNOR_ROW(T, "KzvVariable10", m_KzvVariable[9], "S32"),                                             \
        KILNOR_ROW(T, "KzvVariableDataChannel10", m_KzvVariableDataChannel[9], "jxstl::string"),             \
        KILNOR_ROW(T, "KzvVariable11", m_KzvVariable[10], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel11", m_KzvVariableDataChannel[10], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable12", m_KzvVariable[11], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel12", m_KzvVariableDataChannel[11], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable13", m_KzvVariable[12], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel13", m_KzvVariableDataChannel[12], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable14", m_KzvVariable[13], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel14", m_KzvVariableDataChannel[13], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable15", m_KzvVariable[14], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel15", m_KzvVariableDataChannel[14], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable16", m_KzvVariable[15], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel16", m_KzvVariableDataChannel[15], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable17", m_KzvVariable[16], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel17", m_KzvVariableDataChannel[16], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable18", m_KzvVariable[17], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel18", m_KzvVariableDataChannel[17], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable19", m_KzvVariable[18], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel19", m_KzvVariableDataChannel[18], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable20", m_KzvVariable[19], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel20", m_KzvVariableDataChannel[19], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable21", m_KzvVariable[20], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel21", m_KzvVariableDataChannel[20], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable22", m_KzvVariable[21], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel22", m_KzvVariableDataChannel[21], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable23", m_KzvVariable[22], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel23", m_KzvVariableDataChannel[22], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable24", m_KzvVariable[23], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel24", m_KzvVariableDataChannel[23], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable25", m_KzvVariable[24], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel25", m_KzvVariableDataChannel[24], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable26", m_KzvVariable[25], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel26", m_KzvVariableDataChannel[25], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable27", m_KzvVariable[26], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel27", m_KzvVariableDataChannel[26], "jxstl::string"),            \
        KILNOR_ROW(T, "KzvVariable28", m_KzvVariable[27], "S32"),                                            \
        KILNOR_ROW(T, "KzvVariableDataChannel28", m_KzvVariableDataChannel[27], "jxstl::string")
// The plain user of the shared rows, with nothing added. Its script table covers the idle
// animation and the 28 pairs; the tables of the two more specialised animate modules leave those
// out.
MetaBlueprintModuleVar s_VarsAnimateTenura[] = {
    KILNOR_ANIMATE_TENURA_ROWS(AnimateTenura),
    KILNOR_END_ROW,
};
// The attribute CharacterMonitorInfo is an array of the record type of the same name, whose fields
// are described in s_VarsMonitorInfo. The record's name inside the type text must stay the one the
// record is registered under. CreatePersona and AvatarIsSetup are ordinary attributes, so a
// blueprint can set them from the start.
MetaBlueprintModuleVar s_VarsAnimateCharacter[] = {
    KILNOR_ANIMATE_TENURA_ROWS(AnimateCharacter),
    KILNOR_ROW(AnimateCharacter, "CharacterMonitorInfo", m_CharacterMonitorInfo,
               "KilnorArray< CharacterMonitorInfo >"),
    KILNOR_ROW(AnimateCharacter, "CreatePersona", m_CreatePersona, "bool"),
    KILNOR_ROW(AnimateCharacter, "AvatarName", m_AvatarName, "jxstl::string"),
    KILNOR_ROW(AnimateCharacter, "AvatarIsSetup", m_AvatarIsSetup, "bool"),
    KILNOR_ROW(AnimateCharacter, "DiceBoneName", m_DiceBoneName, "jxstl::string"),
    KILNOR_END_ROW,
};
// The two audio events are numbers while AudioRTPC is a name. StartMove, IsMoving and
// MoveDurationMS are found again in ModuleAnimateTenuraHeadquarters, and scripts work on those
// fields. The shared animate macro is undefined after this third use.
MetaBlueprintModuleVar s_VarsTowerAnimate[] = {
    KILNOR_ANIMATE_TENURA_ROWS(TowerAnimate),
    KILNOR_ROW(TowerAnimate, "AudioEventEnum", m_AudioEventEnum, "S32"),
    KILNOR_ROW(TowerAnimate, "AudioStopEventEnum", m_AudioStopEventEnum, "S32"),
    KILNOR_ROW(TowerAnimate, "AudioRTPC", m_AudioRTPC, "jxstl::string"),
    KILNOR_ROW(TowerAnimate, "StartMove", m_StartMove, "bool"),
    KILNOR_ROW(TowerAnimate, "IsMoving", m_IsMoving, "bool"),
    KILNOR_ROW(TowerAnimate, "MoveDurationMS", m_MoveDurationMS, "U32"),
    KILNOR_END_ROW,
};
#undef KILNOR_ANIMATE_TENURA_ROWS

// The rail rows take the place of the generic locomotor rows here. Neither preview locomotor has
// an entry in kScriptTables, so KillScript and the rail settings are offered as attributes without
// a script index.
MetaBlueprintModuleVar s_VarsPreview[] = {
    KILNOR_BASE_ROWS(Preview),
    KILNOR_LOCOMOTOR_RAIL_ROWS(Preview),
    KILNOR_ROW(Preview, "KillScript", m_KillScript, "jxstl::string"),
    KILNOR_END_ROW,
};
// KillScript is listed again because each table is complete in itself and its rows name their own
// class. The three valid tiles are separate fields and not an array, so a fourth choice would need
// a new field as well as a new row.
MetaBlueprintModuleVar s_VarsBusChoice[] = {
    KILNOR_BASE_ROWS(BusChoice),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BusChoice),
    KILNOR_ROW(BusChoice, "KillScript", m_KillScript, "jxstl::string"),
    KILNOR_ROW(BusChoice, "ValidTile1", m_ValidTile1, "EntityID"),
    KILNOR_ROW(BusChoice, "ValidTile2", m_ValidTile2, "EntityID"),
    KILNOR_ROW(BusChoice, "ValidTile3", m_ValidTile3, "EntityID"),
    KILNOR_END_ROW,
};
// StateLevels and VranerLevels are arrays of the two record types described in the next two
// tables, and their type texts use the registered names TowerInfo and VranerInfo, not the C++
// names with Record at the end. The height limits are U32 while HeightLevel in the record is S32,
// which matters to code that compares them. The two debug switches are written out here, since the
// tower does not use the character macro.
MetaBlueprintModuleVar s_VarsTower[] = {
    KILNOR_HFSM_ROWS(Tower),
    KILNOR_ROW(Tower, "DebugDrawGenericInfo", m_DebugDrawGenericInfo, "bool"),
    KILNOR_ROW(Tower, "DebugDrawAIStateInfo", m_DebugDrawAIStateInfo, "bool"),
    KILNOR_ROW(Tower, "MinimumHQHeight", m_MinimumHQHeight, "U32"),
    KILNOR_ROW(Tower, "MaximumHQHeight", m_MaximumHQHeight, "U32"),
    KILNOR_ROW(Tower, "PipDisplay", m_PipDisplay, "EntityID"),
    KILNOR_ROW(Tower, "StateLevels", m_StateLevels, "KilnorArray< TowerInfo >"),
    KILNOR_ROW(Tower, "VranerLevels", m_VranerLevels, "KilnorArray< VranerInfo >"),
    KILNOR_ROW(Tower, "CashCompareValue", m_CashCompareValue, "S32"),
    KILNOR_ROW(Tower, "MoveDurationMS", m_MoveDurationMS, "U32"),
    KILNOR_END_ROW,
};
// Describes one element of the tower's StateLevels. The record's size comes from sizeof and
// follows the struct when a field is added, but the new field can be set only after it has been
// given a row here.
MetaBlueprintModuleVar s_VarsTowerLevel[] = {
    {"TowerInfo", 0, kNoOffset, static_cast<u32>(sizeof(TowerLevel)), "TowerInfo"},
    KILNOR_ROW(TowerLevel, "HeightLevel", m_HeightLevel, "S32"),
    KILNOR_ROW(TowerLevel, "HeightValue", m_HeightValue, "S32"),
    KILNOR_END_ROW,
};
// Describes one element of VranerLevels. The record holds a string, so raw memory is not a valid
// element until ConstructTowerVraner has run on it. The height is signed here too.
MetaBlueprintModuleVar s_VarsTowerVraner[] = {
    {"VranerInfo", 0, kNoOffset, static_cast<u32>(sizeof(TowerVraner)), "VranerInfo"},
    KILNOR_ROW(TowerVraner, "VranerHeight", m_VranerHeight, "S32"),
    KILNOR_ROW(TowerVraner, "VranerName", m_VranerName, "jxstl::string"),
    KILNOR_END_ROW,
};
// Describes one element of the animate character's monitor list. Four of its six fields are
// strings, which is why it is registered with an in-place factory. The main animation and the
// transitions in and out are separate names, so any of them can be given without the others.
MetaBlueprintModuleVar s_VarsMonitorInfo[] = {
    {"CharacterMonitorInfo", 0, kNoOffset, static_cast<u32>(sizeof(MonitorInfo)), "CharacterMonitorInfo"},
    KILNOR_ROW(MonitorInfo, "Name", m_Name, "jxstl::string"),
    KILNOR_ROW(MonitorInfo, "AvatarAnimationName", m_AvatarAnimationName, "jxstl::string"),
    KILNOR_ROW(MonitorInfo, "AvatarTransitionInAnimationName", m_AvatarTransitionInAnimationName,
               "jxstl::string"),
    KILNOR_ROW(MonitorInfo, "AvatarTransitionOutAnimationName", m_AvatarTransitionOutAnimationName,
               "jxstl::string"),
    KILNOR_ROW(MonitorInfo, "AnimationState", m_AnimationState, "S32"),
    KILNOR_ROW(MonitorInfo, "Index", m_Index, "U32"),
    KILNOR_END_ROW,
};

// The cameo is a state machine but not an AI character: it takes the state-machine rows without
// the character rows and refers to the figure it shows by the entity id in CameoMrTenz. The place
// comes from a marker entity, and the sound to stop is given by event name.
MetaBlueprintModuleVar s_VarsCameo[] = {
    KILNOR_HFSM_ROWS(Cameo),
    KILNOR_ROW(Cameo, "CameoMrTenz", m_CameoMrTenz, "EntityID"),
    KILNOR_ROW(Cameo, "CameoPlacementMarker", m_CameoPlacementMarker, "EntityID"),
    KILNOR_ROW(Cameo, "Skippable", m_Skippable, "bool"),
    KILNOR_ROW(Cameo, "CameraFacing", m_CameraFacing, "bool"),
    KILNOR_ROW(Cameo, "StopVOAudioEvent", m_StopVOAudioEvent, "jxstl::string"),
    KILNOR_END_ROW,
};

// The points have a type text of their own, SplatterPoints, and not the KilnorArray form used by
// the other lists. They have no script field either, so of the three attributes scripts reach only
// the two debug settings.
MetaBlueprintModuleVar s_VarsSplatter[] = {
    KILNOR_BASE_ROWS(Splatter),
    KILNOR_ROW(Splatter, "SplatterPoints", m_SplatterPoints, "SplatterPoints"),
    KILNOR_ROW(Splatter, "DebugDraw", m_DebugDraw, "bool"),
    KILNOR_ROW(Splatter, "DebugColor", m_DebugColor, "U32"),
    KILNOR_END_ROW,
};

// ---- script tables

#define TILE_MARKER_SCRIPT_ROWS(Name, field)                                                                 \
    SCRIPT_ROW(Tile, #Name "1", field[0], WORD), SCRIPT_ROW(Tile, #Name "2", field[1], WORD),                \
        SCRIPT_ROW(Tile, #Name "3", field[2], WORD), SCRIPT_ROW(Tile, #Name "4", field[3], WORD)
// A row's position is the index that scripts use, so a row inserted in the middle moves each index
// behind it. The fifteen single fields take 0 to 14, the three marker groups 15 to 26 and
// TileLookFromMarker 27. TokenJailMarker3, for example, is 19 + 2 = 21. The last argument is the
// value's kind: WORD serves integers, enumerations and ids, TEXT serves strings.
constexpr ScriptDataRow kScriptTile[] = {
    SCRIPT_ROW(Tile, "TQTileIndex", m_TQTileIndex, WORD),
    SCRIPT_ROW(Tile, "TQTileType", m_TQTileType, WORD),
    SCRIPT_ROW(Tile, "TQTilePropertyTypes", m_TQTilePropertyTypes, WORD),
    SCRIPT_ROW(Tile, "TQTileValue", m_TQTileValue, WORD),
    SCRIPT_ROW(Tile, "TQTileGroup", m_TQTileGroup, WORD),
    SCRIPT_ROW(Tile, "TQTileAlternateExit", m_TQTileAlternateExit, WORD),
    SCRIPT_ROW(Tile, "TQTileDisplayName", m_TQTileDisplayName, TEXT),
    SCRIPT_ROW(Tile, "TQTileMortgageValue", m_TQTileMortgageValue, WORD),
    SCRIPT_ROW(Tile, "TQTileRentNoHouse", m_TQTileRentNoHouse, WORD),
    SCRIPT_ROW(Tile, "TQTileRent1House", m_TQTileRent1House, WORD),
    SCRIPT_ROW(Tile, "TQTileRent2Houses", m_TQTileRent2Houses, WORD),
    SCRIPT_ROW(Tile, "TQTileRent3Houses", m_TQTileRent3Houses, WORD),
    SCRIPT_ROW(Tile, "TQTileRent4Houses", m_TQTileRent4Houses, WORD),
    SCRIPT_ROW(Tile, "TQTileRentHotel", m_TQTileRentHotel, WORD),
    SCRIPT_ROW(Tile, "TQTileUpgradeCost", m_TQTileUpgradeCost, WORD),
    TILE_MARKER_SCRIPT_ROWS(TokenPlacementMarker, m_TokenPlacementMarker),
    TILE_MARKER_SCRIPT_ROWS(TokenJailMarker, m_TokenJailMarker),
    TILE_MARKER_SCRIPT_ROWS(TokenJailOrientMarker, m_TokenJailOrientMarker),
    SCRIPT_ROW(Tile, "TileLookFromMarker", m_TileLookFromMarker, WORD),
};
#undef TILE_MARKER_SCRIPT_ROWS

// SCRIPT_COPY_ROW names the module class where SCRIPT_ROW names the blueprint class. The script's
// value is therefore m_HideDice in one ModuleDice, and changing it leaves the blueprint and the
// dice made from it alone.
constexpr ScriptDataRow kScriptDice[] = {
    SCRIPT_COPY_ROW(ModuleDice, "HideDice", m_HideDice, BOOL, true),
};

// All six rows name the blueprint's fields, so a card module has no value of its own behind these
// indices. InstantiateModule hands each module its blueprint, and modules made from the same one
// share what these rows refer to.
constexpr ScriptDataRow kScriptCard[] = {
    SCRIPT_ROW(Card, "DeckType", m_DeckType, WORD),
    SCRIPT_ROW(Card, "CardType", m_CardType, WORD),
    SCRIPT_ROW(Card, "DialogCardType", m_DialogCardType, WORD),
    SCRIPT_ROW(Card, "DescriptionString", m_DescriptionString, TEXT),
    SCRIPT_ROW(Card, "Value", m_Value, WORD),
    SCRIPT_ROW(Card, "SecondaryValue", m_SecondaryValue, WORD),
};

// PlayerIndex is U32 in the blueprint and passes as WORD, the kind also used for signed values. A
// caller that treats the word as signed would see a very large index as negative.
constexpr ScriptDataRow kScriptPlayer[] = {
    SCRIPT_ROW(Player, "PlayerIndex", m_PlayerIndex, WORD),
    SCRIPT_ROW(Player, "CursorTextureName", m_CursorTextureName, TEXT),
};

// The module's own field comes first and the blueprint's fields after it, so the indices are
// StartPayment 0, NumberOfDenominations 1 and NumberOfBillsPerDenomination 2. Index 3 belongs to
// BlueprintIdArray, which is named but bound to no field, since a list does not fit a single
// script value.
constexpr ScriptDataRow kScriptMoney[] = {
    SCRIPT_COPY_ROW(ModuleMoney, "StartPayment", m_StartPayment, BOOL, true),
    SCRIPT_ROW(Money, "NumberOfDenominations", m_NumberOfDenominations, WORD),
    SCRIPT_ROW(Money, "NumberOfBillsPerDenomination", m_NumberOfBillsPerDenomination, WORD),
    SCRIPT_NO_ROW("BlueprintIdArray"),
};

// Index 0 is the monitored property and index 1 the channel name. Both refer to the blueprint, so
// they are shared by the monitors made from it.
constexpr ScriptDataRow kScriptMonitor[] = {
    SCRIPT_ROW(Monitor, "MonitorProperty", m_MonitorProperty, WORD),
    SCRIPT_ROW(Monitor, "OutputDataChannel", m_OutputDataChannel, TEXT),
};

// The order is that of s_VarsFilter: the channels at 0 and 1, the four ramp limits at 2 to 5,
// MaxChangeSpeed at 6, then RampOuterValue and RampInnerValue at 7 and 8. The outer value comes
// before the inner one, which is easily swapped when counting by hand.
constexpr ScriptDataRow kScriptFilter[] = {
    SCRIPT_ROW(Filter, "InputDataChannel", m_InputDataChannel, TEXT),
    SCRIPT_ROW(Filter, "OutputDataChannel", m_OutputDataChannel, TEXT),
    SCRIPT_ROW(Filter, "RampInStart", m_RampInStart, FLOAT),
    SCRIPT_ROW(Filter, "RampInComplete", m_RampInComplete, FLOAT),
    SCRIPT_ROW(Filter, "RampOutStart", m_RampOutStart, FLOAT),
    SCRIPT_ROW(Filter, "RampOutComplete", m_RampOutComplete, FLOAT),
    SCRIPT_ROW(Filter, "MaxChangeSpeed", m_MaxChangeSpeed, FLOAT),
    SCRIPT_ROW(Filter, "RampOuterValue", m_RampOuterValue, FLOAT),
    SCRIPT_ROW(Filter, "RampInnerValue", m_RampInnerValue, FLOAT),
};

// The script counterpart of PERSONALITY_VAR: it uses the entry's name and value kind and ignores
// the type text. The kind has to suit the type given in the same entry, because nothing in this
// macro compares the two.
#define PERSONALITY_SCRIPT(Name, type, value) SCRIPT_ROW(Personality, #Name, m_##Name, value),
// A personality's script indices are the positions in AI_PERSONALITY_ATTRIBUTES, counted from 0.
// The comma left after the last row is allowed in a braced list.
constexpr ScriptDataRow kScriptPersonality[] = {AI_PERSONALITY_ATTRIBUTES(PERSONALITY_SCRIPT)};
#undef PERSONALITY_SCRIPT

// Index 1 is reserved for FollowOffset without a field, since a vector is not one of the four
// value kinds used here. Without that row MinDistance would slide from 2 to 1 and each later index
// with it. The other ten rows name ModuleLocomotorFollow, so a script can adjust one follower
// without touching the blueprint.
constexpr ScriptDataRow kScriptFollow[] = {
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "FollowEntity", m_FollowEntity, WORD, true),
    SCRIPT_NO_ROW("FollowOffset"),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "MinDistance", m_MinDistance, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "FollowDistance", m_FollowDistance, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "Acceleration", m_Acceleration, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "FollowMinSpeed", m_FollowMinSpeed, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "FollowMaxSpeed", m_FollowMaxSpeed, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "UseEaseIn", m_UseEaseIn, BOOL, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "BeginEasingInDistance", m_BeginEasingInDistance, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "AtRestMaxSpeed", m_AtRestMaxSpeed, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorFollow, "JumpToFollowPosition", m_JumpToFollowPosition, BOOL, true),
};

// For ("HotelEntity", 15) this names m_EntityIds[15] of the module, the counterpart of the
// blueprint's slot 15. The id passes as WORD, and the comma at the end again serves as the
// separator.
#define IMPROVER_ENTITY_SCRIPT(name, i) SCRIPT_COPY_ROW(ModuleTileImprover, name, m_EntityIds[i], WORD, true),
// PropertyCondition is index 0 and the 27 entities take 1 to 27, so an entity's script index is
// its slot plus one: HotelEntity, slot 15, is index 16. The four effects follow at 28 to 31, then
// ConstructionTime 32, HotelViewHeight 33, the sounds 34 and 35, and PropertyIndex 36. Adding an
// entity to the list shifts everything from BuyHouseFX on. PropertyIndex is the only row read from
// the blueprint; the others are the module's own fields.
constexpr ScriptDataRow kScriptImprover[] = {
    SCRIPT_COPY_ROW(ModuleTileImprover, "PropertyCondition", m_PropertyCondition, WORD, true),
    IMPROVER_ENTITY_ROWS(IMPROVER_ENTITY_SCRIPT)
        SCRIPT_COPY_ROW(ModuleTileImprover, "BuyHouseFX", m_BuyHouseFX, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "BuyHotelFX", m_BuyHotelFX, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "BuyMortgageFX", m_BuyMortgageFX, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "BuyPropertyFX", m_BuyPropertyFX, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "ConstructionTime", m_ConstructionTime, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "HotelViewHeight", m_HotelViewHeight, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "BuyPropertySound", m_BuyPropertySound, TEXT, true),
    SCRIPT_COPY_ROW(ModuleTileImprover, "MortgageSound", m_MortgageSound, TEXT, true),
    SCRIPT_ROW(Improver, "PropertyIndex", m_PropertyIndex, WORD),
};
#undef IMPROVER_ENTITY_SCRIPT
#undef IMPROVER_ENTITY_ROWS

// The positions at 0, 1 and 8 are named without a field, so StartScale is index 2, DurationMS 4
// and FinalScale 9. These places have to stay even though they bind nothing, or the scales and
// durations would answer to other numbers.
constexpr ScriptDataRow kScriptMoneyLocomotor[] = {
    SCRIPT_NO_ROW("StartPosition"),
    SCRIPT_NO_ROW("EndPosition"),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "StartScale", m_StartScale, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "EndScale", m_EndScale, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "DurationMS", m_DurationMS, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "HangTimeMS", m_HangTimeMS, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "StartDurationMS", m_StartDurationMS, FLOAT, true),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "FinalDurationMS", m_FinalDurationMS, FLOAT, true),
    SCRIPT_NO_ROW("FinalPosition"),
    SCRIPT_COPY_ROW(ModuleLocomotorMoney, "FinalScale", m_FinalScale, FLOAT, true),
};

// Both values belong to the module, so each danger zone has its own marker and threshold once it
// is running. Index 0 is the marker and index 1 the payment.
constexpr ScriptDataRow kScriptDangerZone[] = {
    SCRIPT_COPY_ROW(ModuleTileDangerZone, "MarkerEntity", m_MarkerEntity, WORD, true),
    SCRIPT_COPY_ROW(ModuleTileDangerZone, "MinDangerPayment", m_MinDangerPayment, WORD, true),
};

// The 24 rows follow s_VarsToken one for one. The classic tags take 10 to 13 for players one to
// four and 14 to 17 for their Tenurized forms, so the tag for player p, counted from 0, is 10 + p,
// or 14 + p when Tenurized. Player three's Tenurized tag is 14 + 2 = 16. All rows refer to the
// blueprint.
constexpr ScriptDataRow kScriptToken[] = {
    SCRIPT_ROW(Token, "TokenIndex", m_TokenIndex, WORD),
    SCRIPT_ROW(Token, "TokenName", m_TokenName, TEXT),
    SCRIPT_ROW(Token, "TokenIsFemale", m_TokenIsFemale, BOOL),
    SCRIPT_ROW(Token, "AvatarEntityID", m_AvatarEntityID, WORD),
    SCRIPT_ROW(Token, "AvatarEntityIDPersona", m_AvatarEntityIDPersona, WORD),
    SCRIPT_ROW(Token, "MoveStartSoundEvent", m_MoveStartSoundEvent, TEXT),
    SCRIPT_ROW(Token, "MoveStopSoundEvent", m_MoveStopSoundEvent, TEXT),
    SCRIPT_ROW(Token, "OwnershipTagBlueprint", m_OwnershipTagBlueprint, WORD),
    SCRIPT_ROW(Token, "TenuraOwnershipTagBlueprint", m_TenuraOwnershipTagBlueprint, WORD),
    SCRIPT_ROW(Token, "OwnershipTagClassicBlueprint", m_OwnershipTagClassicBlueprint, WORD),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerOne", m_OwnershipTagClassicPlayer[0], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerTwo", m_OwnershipTagClassicPlayer[1], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerThree", m_OwnershipTagClassicPlayer[2], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerFour", m_OwnershipTagClassicPlayer[3], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerOneTenurized", m_OwnershipTagClassicPlayerTenurized[0], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerTwoTenurized", m_OwnershipTagClassicPlayerTenurized[1], TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerThreeTenurized", m_OwnershipTagClassicPlayerTenurized[2],
               TEXT),
    SCRIPT_ROW(Token, "OwnershipTagClassicPlayerFourTenurized", m_OwnershipTagClassicPlayerTenurized[3],
               TEXT),
    SCRIPT_ROW(Token, "TenuraOwnershipTagClassicBlueprint", m_TenuraOwnershipTagClassicBlueprint, WORD),
    SCRIPT_ROW(Token, "HQTopEntityID", m_HQTopEntityID, WORD),
    SCRIPT_ROW(Token, "MapIconTextureName", m_MapIconTextureName, TEXT),
    SCRIPT_ROW(Token, "PlayerIconTextureName", m_PlayerIconTextureName, TEXT),
    SCRIPT_ROW(Token, "UndefinedMapIconTextureName", m_UndefinedMapIconTextureName, TEXT),
    SCRIPT_ROW(Token, "UndefinedPlayerIconTextureName", m_UndefinedPlayerIconTextureName, TEXT),
};

// Eleven rows in the order of s_VarsRegisterBoard. TenuraCost is 7, PlatformPointsCost 8, SortBias
// 9 and IsClassicBoard 10; the token's table has its costs at other places, so an index must not
// be carried over from one to the other.
constexpr ScriptDataRow kScriptRegisterBoard[] = {
    SCRIPT_ROW(RegisterBoard, "DisplayName", m_DisplayName, TEXT),
    SCRIPT_ROW(RegisterBoard, "DisplayDescription", m_DisplayDescription, TEXT),
    SCRIPT_ROW(RegisterBoard, "StreamName", m_StreamName, TEXT),
    SCRIPT_ROW(RegisterBoard, "BoardName", m_BoardName, TEXT),
    SCRIPT_ROW(RegisterBoard, "PreviewStreamName", m_PreviewStreamName, TEXT),
    SCRIPT_ROW(RegisterBoard, "PreviewTextureName", m_PreviewTextureName, TEXT),
    SCRIPT_ROW(RegisterBoard, "PreviewEntity", m_PreviewEntity, WORD),
    SCRIPT_ROW(RegisterBoard, "TenuraCost", m_TenuraCost, WORD),
    SCRIPT_ROW(RegisterBoard, "PlatformPointsCost", m_PlatformPointsCost, WORD),
    SCRIPT_ROW(RegisterBoard, "SortBias", m_SortBias, WORD),
    SCRIPT_ROW(RegisterBoard, "IsClassicBoard", m_IsClassicBoard, BOOL),
};

// Twelve rows in the order of s_VarsRegisterToken. TenuraCost is 9 here against 7 for boards,
// PlatformPointsCost 10 against 8 and SortBias 11 against 9, because the token has more names in
// front of them.
constexpr ScriptDataRow kScriptRegisterToken[] = {
    SCRIPT_ROW(RegisterToken, "TokenEntityName", m_TokenEntityName, TEXT),
    SCRIPT_ROW(RegisterToken, "DisplayName", m_DisplayName, TEXT),
    SCRIPT_ROW(RegisterToken, "DisplayDescription", m_DisplayDescription, TEXT),
    SCRIPT_ROW(RegisterToken, "StreamName", m_StreamName, TEXT),
    SCRIPT_ROW(RegisterToken, "PreviewStreamName", m_PreviewStreamName, TEXT),
    SCRIPT_ROW(RegisterToken, "AvatarEntityName", m_AvatarEntityName, TEXT),
    SCRIPT_ROW(RegisterToken, "PreviewTextureName", m_PreviewTextureName, TEXT),
    SCRIPT_ROW(RegisterToken, "PreviewCharacterTextureName", m_PreviewCharacterTextureName, TEXT),
    SCRIPT_ROW(RegisterToken, "PreviewEntity", m_PreviewEntity, WORD),
    SCRIPT_ROW(RegisterToken, "TenuraCost", m_TenuraCost, WORD),
    SCRIPT_ROW(RegisterToken, "PlatformPointsCost", m_PlatformPointsCost, WORD),
    SCRIPT_ROW(RegisterToken, "SortBias", m_SortBias, WORD),
};

// Only the id is offered. IsLocked is an attribute but has no place in this table, and the access
// entry below names ModuleUnlockExplicit as the module's parent.
constexpr ScriptDataRow kScriptUnlockBoard[] = {
    SCRIPT_ROW(UnlockBoard, "BoardId", m_BoardId, WORD),
};

// Only the attribute that this class adds is listed, not the ones from KILNOR_HFSM_ROWS. The
// enumeration passes as a WORD, so scripts see a bare number of eTQCState.
constexpr ScriptDataRow kScriptGameSub[] = {
    SCRIPT_ROW(GameSub, "SubMachineOwnerState", m_SubMachineOwnerState, WORD),
};

// Index 0 has the same name as in kScriptGameSub but counts states of the player's turn. Index 1
// exists only here.
constexpr ScriptDataRow kScriptTurnSub[] = {
    SCRIPT_ROW(TurnSub, "SubMachineOwnerState", m_SubMachineOwnerState, WORD),
    SCRIPT_ROW(TurnSub, "RegisterForSkipping", m_RegisterForSkipping, BOOL),
};

// The same layout as the board's table, with the token's id at index 0.
constexpr ScriptDataRow kScriptUnlockToken[] = {
    SCRIPT_ROW(UnlockToken, "TokenId", m_TokenId, WORD),
};

// MaxLookDist comes first because it is the module's own field, although it is the last of the
// shared attributes. The bone names at 1 and 2 come from the blueprint. The two debug switches are
// attributes only and have no script index.
constexpr ScriptDataRow kScriptCharacterBase[] = {
    SCRIPT_COPY_ROW(ModuleAICharacterBase, "MaxLookDist", m_MaxLookDist, FLOAT, true),
    SCRIPT_ROW(CharacterBase, "HeadTrackingBoneName", m_HeadTrackingBoneName, TEXT),
    SCRIPT_ROW(CharacterBase, "LookAtBoneName", m_LookAtBoneName, TEXT),
};

// The four values that belong to the avatar's module stand at 0 to 3, the blueprint's at 4 to 6.
// Index 5 is reserved for BoredDecisionTimers, a list without a script field, which keeps
// TimeLeftForBored at 6. The distance and bone names are not repeated: they are in the base
// character's table, and the access entry names ModuleAICharacterBase as parent.
constexpr ScriptDataRow kScriptCharacterAvatar[] = {
    SCRIPT_COPY_ROW(ModuleAICharacterAvatar, "Emotion", m_Emotion, WORD, true),
    SCRIPT_COPY_ROW(ModuleAICharacterAvatar, "TokenEntity", m_TokenEntity, WORD, true),
    SCRIPT_COPY_ROW(ModuleAICharacterAvatar, "IsPaying", m_IsPaying, BOOL, true),
    SCRIPT_COPY_ROW(ModuleAICharacterAvatar, "IsCollecting", m_IsCollecting, BOOL, true),
    SCRIPT_ROW(CharacterAvatar, "BoredAnimationName", m_BoredAnimationName, TEXT),
    SCRIPT_NO_ROW("BoredDecisionTimers"),
    SCRIPT_ROW(CharacterAvatar, "TimeLeftForBored", m_TimeLeftForBored, WORD),
};

// The script's name is the blueprint's text, so it is shared by the modules made from that
// blueprint.
constexpr ScriptDataRow kScriptDemoGame[] = {
    SCRIPT_ROW(DemoGame, "DemoScriptName", m_DemoScriptName, TEXT),
};

// FLOAT is the kind for the range, and the value is the blueprint's, so changing it concerns all
// pedestrians made from the same blueprint and not just one.
constexpr ScriptDataRow kScriptPedestrian[] = {
    SCRIPT_ROW(Pedestrian, "ReactionRange", m_ReactionRange, FLOAT),
};

// IdleAnimName is index 0 and pair n, counted from 1, stands at 2n - 1 for the variable and 2n for
// its channel. Pair 5 is therefore at 9 and 10, with its values in array slot 4, and pair 28 ends
// the table at 55 and 56. Variable and channel alternate, so a new pair goes at the end as two
// rows; inserting a single row would break the formula for the pairs after it.
constexpr ScriptDataRow kScriptAnimateTenura[] = {
    SCRIPT_ROW(AnimateTenura, "IdleAnimName", m_IdleAnimName, TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable1", m_KzvVariable[0], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel1", m_KzvVariableDataChannel[0], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable2", m_KzvVariable[1], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel2", m_KzvVariableDataChannel[1], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable3", m_KzvVariable[2], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel3", m_KzvVariableDataChannel[2], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable4", m_KzvVariable[3], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel4", m_KzvVariableDataChannel[3], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable5", m_KzvVariable[4], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel5", m_KzvVariableDataChannel[4], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable6", m_KzvVariable[5], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel6", m_KzvVariableDataChannel[5], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable7", m_KzvVariable[6], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel7", m_KzvVariableDataChannel[6], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable8", m_KzvVariable[7], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel8", m_KzvVariableDataChannel[7], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable9", m_KzvVariable[8], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel9", m_KzvVariableDataChannel[8], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable10", m_KzvVariable[9], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel10", m_KzvVariableDataChannel[9], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable11", m_KzvVariable[10], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel11", m_KzvVariableDataChannel[10], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable12", m_KzvVariable[11], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel12", m_KzvVariableDataChannel[11], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable13", m_KzvVariable[12], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel13", m_KzvVariableDataChannel[12], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable14", m_KzvVariable[13], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel14", m_KzvVariableDataChannel[13], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable15", m_KzvVariable[14], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel15", m_KzvVariableDataChannel[14], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable16", m_KzvVariable[15], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel16", m_KzvVariableDataChannel[15], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable17", m_KzvVariable[16], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel17", m_KzvVariableDataChannel[16], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable18", m_KzvVariable[17], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel18", m_KzvVariableDataChannel[17], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable19", m_KzvVariable[18], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel19", m_KzvVariableDataChannel[18], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable20", m_KzvVariable[19], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel20", m_KzvVariableDataChannel[19], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable21", m_KzvVariable[20], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel21", m_KzvVariableDataChannel[20], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable22", m_KzvVariable[21], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel22", m_KzvVariableDataChannel[21], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable23", m_KzvVariable[22], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel23", m_KzvVariableDataChannel[22], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable24", m_KzvVariable[23], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel24", m_KzvVariableDataChannel[23], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable25", m_KzvVariable[24], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel25", m_KzvVariableDataChannel[24], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable26", m_KzvVariable[25], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel26", m_KzvVariableDataChannel[25], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable27", m_KzvVariable[26], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel27", m_KzvVariableDataChannel[26], TEXT),
    SCRIPT_ROW(AnimateTenura, "KzvVariable28", m_KzvVariable[27], WORD),
    SCRIPT_ROW(AnimateTenura, "KzvVariableDataChannel28", m_KzvVariableDataChannel[27], TEXT),
};

// The monitor list keeps index 0 without a field, so CreatePersona is 1, AvatarName 2,
// AvatarIsSetup 3 and DiceBoneName 4. The 28 pairs are left to the table of
// ModuleAnimateGenericTenura, which the access entry names as this module's parent.
constexpr ScriptDataRow kScriptAnimateCharacter[] = {
    SCRIPT_NO_ROW("CharacterMonitorInfo"),
    SCRIPT_ROW(AnimateCharacter, "CreatePersona", m_CreatePersona, BOOL),
    SCRIPT_ROW(AnimateCharacter, "AvatarName", m_AvatarName, TEXT),
    SCRIPT_ROW(AnimateCharacter, "AvatarIsSetup", m_AvatarIsSetup, BOOL),
    SCRIPT_ROW(AnimateCharacter, "DiceBoneName", m_DiceBoneName, TEXT),
};

// MoveDurationMS stands at 0 because it is the module's own field, while s_VarsTower lists it
// last. The blueprint's limits and display follow at 1 to 3. The two record lists reserve 4 and 5
// without a field, which leaves CashCompareValue at 6.
constexpr ScriptDataRow kScriptTower[] = {
    SCRIPT_COPY_ROW(ModuleHQTower, "MoveDurationMS", m_MoveDurationMS, WORD, true),
    SCRIPT_ROW(Tower, "MinimumHQHeight", m_MinimumHQHeight, WORD),
    SCRIPT_ROW(Tower, "MaximumHQHeight", m_MaximumHQHeight, WORD),
    SCRIPT_ROW(Tower, "PipDisplay", m_PipDisplay, WORD),
    SCRIPT_NO_ROW("StateLevels"),
    SCRIPT_NO_ROW("VranerLevels"),
    SCRIPT_ROW(Tower, "CashCompareValue", m_CashCompareValue, WORD),
};

// The three movement values at 0 to 2 belong to the module, so one headquarters can move without
// affecting another. The audio settings at 3 to 5 are the blueprint's. As with the animate
// character, the shared idle and variable rows are not repeated.
constexpr ScriptDataRow kScriptTowerAnimate[] = {
    SCRIPT_COPY_ROW(ModuleAnimateTenuraHeadquarters, "StartMove", m_StartMove, BOOL, true),
    SCRIPT_COPY_ROW(ModuleAnimateTenuraHeadquarters, "IsMoving", m_IsMoving, BOOL, true),
    SCRIPT_COPY_ROW(ModuleAnimateTenuraHeadquarters, "MoveDurationMS", m_MoveDurationMS, WORD, true),
    SCRIPT_ROW(TowerAnimate, "AudioEventEnum", m_AudioEventEnum, WORD),
    SCRIPT_ROW(TowerAnimate, "AudioStopEventEnum", m_AudioStopEventEnum, WORD),
    SCRIPT_ROW(TowerAnimate, "AudioRTPC", m_AudioRTPC, TEXT),
};

// The rows keep the attribute order and all name the blueprint. A script that changes Skippable or
// CameraFacing through them therefore changes a value shared by the cameos of that blueprint.
constexpr ScriptDataRow kScriptCameo[] = {
    SCRIPT_ROW(Cameo, "CameoMrTenz", m_CameoMrTenz, WORD),
    SCRIPT_ROW(Cameo, "CameoPlacementMarker", m_CameoPlacementMarker, WORD),
    SCRIPT_ROW(Cameo, "Skippable", m_Skippable, BOOL),
    SCRIPT_ROW(Cameo, "CameraFacing", m_CameraFacing, BOOL),
    SCRIPT_ROW(Cameo, "StopVOAudioEvent", m_StopVOAudioEvent, TEXT),
};

// Index 0 is reserved for the points, which no script value can hold, so DebugDraw is 1 and
// DebugColor 2.
constexpr ScriptDataRow kScriptSplatter[] = {
    SCRIPT_NO_ROW("SplatterPoints"),
    SCRIPT_ROW(Splatter, "DebugDraw", m_DebugDraw, BOOL),
    SCRIPT_ROW(Splatter, "DebugColor", m_DebugColor, WORD),
};

// Ends the stretch of row tables opened by KILNOR_ROWS_BEGIN. What follows refers to the tables by
// name and describes no further fields.
KILNOR_ROWS_END

constexpr ScriptDataTable kFollowTable("ModuleLocomotorFollowGet", "ModuleLocomotorFollowSet", kScriptFollow);
// Each of these objects joins a pair of function names, one to get and one to set, with the rows
// that both work on. The names are typed by hand, so they have to be kept in step with the
// module's class name. The objects are constexpr, and their addresses are used in kScriptTables
// below.
constexpr ScriptDataTable kDangerZoneTable("ModuleTileDangerZoneGet", "ModuleTileDangerZoneSet",
                                           kScriptDangerZone);
constexpr ScriptDataTable kTokenTable("ModuleTokenGet", "ModuleTokenSet", kScriptToken);
constexpr ScriptDataTable kRegisterBoardTable("ModuleRegisterBoardGet", "ModuleRegisterBoardSet",
                                              kScriptRegisterBoard);
constexpr ScriptDataTable kRegisterTokenTable("ModuleRegisterTokenGet", "ModuleRegisterTokenSet",
                                              kScriptRegisterToken);
// The table and its rows are separate objects: a new script value needs a row in
// kScriptUnlockBoard, and this line stays as it is because the row array is passed whole.
constexpr ScriptDataTable kUnlockBoardTable("ModuleUnlockBoardGet", "ModuleUnlockBoardSet",
                                            kScriptUnlockBoard);
constexpr ScriptDataTable kUnlockTokenTable("ModuleUnlockTokenGet", "ModuleUnlockTokenSet",
                                            kScriptUnlockToken);

constexpr ScriptDataTable kImproverTable("ModuleTileImproverGet", "ModuleTileImproverSet", kScriptImprover);
// The die locomotor has no script values of its own. C++ allows no array of length zero, so the
// table is given an empty span in place of a row array. Both function names are still supplied,
// and no index is valid in this table itself.
constexpr ScriptDataTable kDieLocomotorTable("ModuleLocomotorDieGet", "ModuleLocomotorDieSet",
                                             std::span<const ScriptDataRow>{});
constexpr ScriptDataTable kMoneyLocomotorTable("ModuleLocomotorMoneyGet", "ModuleLocomotorMoneySet",
                                               kScriptMoneyLocomotor);
// The name is built on the module class, ModuleHFStateMachineTenzSub, while the rows use the short
// alias GameSub. The aliases exist only in this file and do not appear in the strings.
constexpr ScriptDataTable kGameSubTable("ModuleHFStateMachineTenzSubGet", "ModuleHFStateMachineTenzSubSet",
                                        kScriptGameSub);
constexpr ScriptDataTable kTurnSubTable("ModuleHFStateMachinePlayerSubGet",
                                        "ModuleHFStateMachinePlayerSubSet", kScriptTurnSub);

constexpr ScriptDataTable kTileTable("ModuleTileGet", "ModuleTileSet", kScriptTile);
constexpr ScriptDataTable kDiceTable("ModuleDiceGet", "ModuleDiceSet", kScriptDice);
constexpr ScriptDataTable kCardTable("ModuleCardGet", "ModuleCardSet", kScriptCard);
constexpr ScriptDataTable kPlayerTable("ModulePlayerGet", "ModulePlayerSet", kScriptPlayer);
constexpr ScriptDataTable kMoneyTable("ModuleMoneyGet", "ModuleMoneySet", kScriptMoney);
constexpr ScriptDataTable kMonitorTable("ModulePropertyMonitorGet", "ModulePropertyMonitorSet",
                                        kScriptMonitor);
constexpr ScriptDataTable kFilterTable("ModulePropertyMonitorFilterGet", "ModulePropertyMonitorFilterSet",
                                       kScriptFilter);
// The rows behind this table are generated, so their number is set by the personality list and not
// by anything written here.
constexpr ScriptDataTable kPersonalityTable("ModuleAIPersonalityGet", "ModuleAIPersonalitySet",
                                            kScriptPersonality);

constexpr ScriptDataTable kCharacterBaseTable("ModuleAICharacterBaseGet", "ModuleAICharacterBaseSet",
                                              kScriptCharacterBase);
constexpr ScriptDataTable kCharacterAvatarTable("ModuleAICharacterAvatarGet", "ModuleAICharacterAvatarSet",
                                                kScriptCharacterAvatar);
// Empty like the die locomotor's table, because s_VarsCharacterHost adds nothing to the shared
// character rows. What the character shares with the others is in kCharacterBaseTable.
constexpr ScriptDataTable kCharacterHostTable("ModuleAICharacterMrTenuraGet", "ModuleAICharacterMrTenuraSet",
                                              std::span<const ScriptDataRow>{});
constexpr ScriptDataTable kDemoGameTable("ModuleAIDemoGameGet", "ModuleAIDemoGameSet", kScriptDemoGame);
constexpr ScriptDataTable kPedestrianTable("ModuleAIPedestrianGet", "ModuleAIPedestrianSet",
                                           kScriptPedestrian);
// The only one of the three animate tables that holds the idle animation and the numbered pairs.
// The character's and the headquarters' tables after it contain just their additions, so index 0
// means something different in each.
constexpr ScriptDataTable kAnimateTenuraTable("ModuleAnimateGenericTenuraGet",
                                              "ModuleAnimateGenericTenuraSet", kScriptAnimateTenura);
constexpr ScriptDataTable kAnimateCharacterTable("ModuleAnimateTenuraCharacterGet",
                                                 "ModuleAnimateTenuraCharacterSet", kScriptAnimateCharacter);
constexpr ScriptDataTable kCameoTable("ModuleHFStateMachineMrTenzCameoGet",
                                      "ModuleHFStateMachineMrTenzCameoSet", kScriptCameo);

constexpr ScriptDataTable kTowerTable("ModuleHQTowerGet", "ModuleHQTowerSet", kScriptTower);
constexpr ScriptDataTable kTowerAnimateTable("ModuleAnimateTenuraHeadquartersGet",
                                             "ModuleAnimateTenuraHeadquartersSet", kScriptTowerAnimate);
// The last of the 31 tables. A table declared here has no effect on its own: it also needs its
// entry in kScriptTables and its SCRIPT_MODULE_ACCESS line.
constexpr ScriptDataTable kSplatterTable("ModuleDataSplatterGet", "ModuleDataSplatterSet", kScriptSplatter);

// Finds a script table by the blueprint class's name, not by the module's. The 31 entries cover
// the blueprints that have a factory above except the two rail previews, and the record types are
// absent since they are not modules. The names are typed by hand and must match the class names,
// because a wrong string still compiles. The table pointers refer to static objects and stay valid
// for the whole run.
constexpr BoardScriptTable kScriptTables[] = {
    {"BlueprintModuleTile", &kTileTable},
    {"BlueprintModuleDice", &kDiceTable},
    {"BlueprintModuleCard", &kCardTable},
    {"BlueprintModulePlayer", &kPlayerTable},
    {"BlueprintModuleMoney", &kMoneyTable},
    {"BlueprintModulePropertyMonitor", &kMonitorTable},
    {"BlueprintModulePropertyMonitorFilter", &kFilterTable},
    {"BlueprintModuleAIPersonality", &kPersonalityTable},
    {"BlueprintModuleRegisterBoard", &kRegisterBoardTable},
    {"BlueprintModuleRegisterToken", &kRegisterTokenTable},
    {"BlueprintModuleUnlockBoard", &kUnlockBoardTable},
    {"BlueprintModuleUnlockToken", &kUnlockTokenTable},
    {"BlueprintModuleLocomotorFollow", &kFollowTable},
    {"BlueprintModuleTileDangerZone", &kDangerZoneTable},
    {"BlueprintModuleToken", &kTokenTable},
    {"BlueprintModuleTileImprover", &kImproverTable},
    {"BlueprintModuleLocomotorDie", &kDieLocomotorTable},
    {"BlueprintModuleLocomotorMoney", &kMoneyLocomotorTable},
    {"BlueprintModuleHFStateMachineTenzSub", &kGameSubTable},
    {"BlueprintModuleHFStateMachinePlayerSub", &kTurnSubTable},
    {"BlueprintModuleAICharacterBase", &kCharacterBaseTable},
    {"BlueprintModuleAICharacterAvatar", &kCharacterAvatarTable},
    {"BlueprintModuleAICharacterMrTenura", &kCharacterHostTable},
    {"BlueprintModuleAIDemoGame", &kDemoGameTable},
    {"BlueprintModuleAIPedestrian", &kPedestrianTable},
    {"BlueprintModuleAnimateGenericTenura", &kAnimateTenuraTable},
    {"BlueprintModuleAnimateTenuraCharacter", &kAnimateCharacterTable},
    {"BlueprintModuleHFStateMachineMrTenzCameo", &kCameoTable},
    {"BlueprintModuleHQTower", &kTowerTable},
    {"BlueprintModuleAnimateTenuraHeadquarters", &kTowerAnimateTable},
    {"BlueprintModuleDataSplatter", &kSplatterTable},
};

// One information object for each row of kBoardTypes. They are neither const nor constexpr, unlike
// the script tables, and the rows hand them over by address. They have static storage, so those
// addresses stay valid, and no two rows may be given the same object.
InfoBlueprintModule s_InfoTile;
InfoBlueprintModule s_InfoDice;
InfoBlueprintModule s_InfoCard;
InfoBlueprintModule s_InfoPlayer;
InfoBlueprintModule s_InfoMoney;
InfoBlueprintModule s_InfoMonitor;
InfoBlueprintModule s_InfoFilter;
InfoBlueprintModule s_InfoPersonality;
// Belongs to a record type and not to a module, which is why its row in kBoardTypes is written out
// in full instead of with KILNOR_TYPE_ROW.
InfoBlueprintModule s_InfoLoveHate;
InfoBlueprintModule s_InfoFollow;
InfoBlueprintModule s_InfoDangerZone;
InfoBlueprintModule s_InfoToken;
InfoBlueprintModule s_InfoRegisterBoard;
InfoBlueprintModule s_InfoRegisterToken;
InfoBlueprintModule s_InfoUnlockBoard;
InfoBlueprintModule s_InfoUnlockToken;
InfoBlueprintModule s_InfoImprover;
InfoBlueprintModule s_InfoDieLocomotor;
InfoBlueprintModule s_InfoMoneyLocomotor;
InfoBlueprintModule s_InfoGameSub;
InfoBlueprintModule s_InfoTurnSub;
// Shared out by position in kBoardTypes: 0 to 2 are the base, avatar and MrTenura characters, 3
// the demo game, 4 the pedestrian, 5 and 6 the generic and character animate modules, 7 the cameo
// and 8 the CharacterMonitorInfo record. The slots are plain numbers in the rows, so a new type
// needs a larger array and an unused slot; reusing one would give two types the same object.
InfoBlueprintModule s_InfoCharacters[9];
// Slot 0 is the headquarters' animate module, 1 the tower itself, 2 the TowerInfo record and 3 the
// VranerInfo record.
InfoBlueprintModule s_InfoTowers[4];
// Slot 0 is the plain rail preview and slot 1 the one with the bus choice.
InfoBlueprintModule s_InfoPreviews[2];
// With this one there are 37 information objects, as many as kBoardTypes has rows: 33 modules and
// 4 record types.
InfoBlueprintModule s_InfoSplatter;

// The record type's in-place factory as the registry calls it.
void ConstructMonitorInfo(void* place)
{
    (void)MonitorInfo::Construct(place);
}

// Gives the registration row a function that takes a place and returns nothing, the form in which
// LoveHate::Construct is passed without a wrapper. The row for TowerInfo points here.
void ConstructTowerLevel(void* place)
{
    // The record is built in the given memory and nothing is allocated in this wrapper. The place
    // has to offer the size stated in the first row of s_VarsTowerLevel, and the pointer is passed
    // on unchecked.
    TowerInfoRecord::Construct(place);
}
// The same for the tower's second record type. Each record needs its own function, because the
// pointer in the row receives only the place and no word of which type to build.
void ConstructTowerVraner(void* place)
{
    // This is what brings the record's string to life, so it has to run before any attribute is
    // written to the element.
    VranerInfoRecord::Construct(place);
}

// At their places in the registration units (the unit's list counted from 0;
// the record type after the unit's module types).
const Registration::ModuleTypeRow kBoardTypes[] = {
    KILNOR_TYPE_ROW(1, 18, BlueprintModuleTile, s_InfoTile, s_VarsTile),
    KILNOR_TYPE_ROW(1, 19, BlueprintModuleDice, s_InfoDice, s_VarsDice),
    KILNOR_TYPE_ROW(1, 20, BlueprintModuleCard, s_InfoCard, s_VarsCard),
    KILNOR_TYPE_ROW(5, 17, BlueprintModuleMoney, s_InfoMoney, s_VarsMoney),
    KILNOR_TYPE_ROW(7, 16, BlueprintModulePropertyMonitor, s_InfoMonitor, s_VarsMonitor),
    KILNOR_TYPE_ROW(8, 16, BlueprintModuleAIPersonality, s_InfoPersonality, s_VarsPersonality),
    KILNOR_TYPE_ROW(8, 17, BlueprintModulePropertyMonitorFilter, s_InfoFilter, s_VarsFilter),
    {8, 19, "AIPersonalityLoveHatePropGroup", &s_InfoLoveHate, nullptr, &LoveHate::Construct, s_VarsLoveHate},
    KILNOR_TYPE_ROW(9, 17, BlueprintModulePlayer, s_InfoPlayer, s_VarsPlayer),
    KILNOR_TYPE_ROW(2, 17, BlueprintModuleTileDangerZone, s_InfoDangerZone, s_VarsDangerZone),
    KILNOR_TYPE_ROW(5, 11, BlueprintModuleLocomotorFollow, s_InfoFollow, s_VarsFollow),
    KILNOR_TYPE_ROW(6, 17, BlueprintModuleToken, s_InfoToken, s_VarsToken),
    KILNOR_TYPE_ROW(6, 20, BlueprintModuleRegisterBoard, s_InfoRegisterBoard, s_VarsRegisterBoard),
    KILNOR_TYPE_ROW(7, 17, BlueprintModuleRegisterToken, s_InfoRegisterToken, s_VarsRegisterToken),
    KILNOR_TYPE_ROW(8, 18, BlueprintModuleUnlockBoard, s_InfoUnlockBoard, s_VarsUnlockBoard),
    KILNOR_TYPE_ROW(9, 19, BlueprintModuleUnlockToken, s_InfoUnlockToken, s_VarsUnlockToken),
    KILNOR_TYPE_ROW(3, 17, BlueprintModuleTileImprover, s_InfoImprover, s_VarsImprover),
    KILNOR_TYPE_ROW(4, 13, BlueprintModuleLocomotorDie, s_InfoDieLocomotor, s_VarsDieLocomotor),
    KILNOR_TYPE_ROW(6, 13, BlueprintModuleLocomotorMoney, s_InfoMoneyLocomotor, s_VarsMoneyLocomotor),
    KILNOR_TYPE_ROW(2, 18, BlueprintModuleHFStateMachineTenzSub, s_InfoGameSub, s_VarsGameSub),
    KILNOR_TYPE_ROW(4, 20, BlueprintModuleHFStateMachinePlayerSub, s_InfoTurnSub, s_VarsTurnSub),
    KILNOR_TYPE_ROW(4, 18, BlueprintModuleAICharacterBase, s_InfoCharacters[0], s_VarsCharacterBase),
    KILNOR_TYPE_ROW(3, 16, BlueprintModuleAICharacterAvatar, s_InfoCharacters[1], s_VarsCharacterAvatar),
    KILNOR_TYPE_ROW(5, 15, BlueprintModuleAICharacterMrTenura, s_InfoCharacters[2], s_VarsCharacterHost),
    KILNOR_TYPE_ROW(6, 18, BlueprintModuleAIDemoGame, s_InfoCharacters[3], s_VarsDemoGame),
    KILNOR_TYPE_ROW(7, 15, BlueprintModuleAIPedestrian, s_InfoCharacters[4], s_VarsPedestrian),
    KILNOR_TYPE_ROW(4, 19, BlueprintModuleAnimateGenericTenura, s_InfoCharacters[5], s_VarsAnimateTenura),
    KILNOR_TYPE_ROW(5, 16, BlueprintModuleAnimateTenuraCharacter, s_InfoCharacters[6],
                    s_VarsAnimateCharacter),
    KILNOR_TYPE_ROW(3, 18, BlueprintModuleHFStateMachineMrTenzCameo, s_InfoCharacters[7], s_VarsCameo),
    {5, 18, "CharacterMonitorInfo", &s_InfoCharacters[8], nullptr, &ConstructMonitorInfo, s_VarsMonitorInfo},
    KILNOR_TYPE_ROW(6, 19, BlueprintModuleAnimateTenuraHeadquarters, s_InfoTowers[0], s_VarsTowerAnimate),
    KILNOR_TYPE_ROW(9, 18, BlueprintModuleHQTower, s_InfoTowers[1], s_VarsTower),
    {9, 20, "TowerInfo", &s_InfoTowers[2], nullptr, &ConstructTowerLevel, s_VarsTowerLevel},
    {9, 21, "VranerInfo", &s_InfoTowers[3], nullptr, &ConstructTowerVraner, s_VarsTowerVraner},
    KILNOR_TYPE_ROW(7, 10, BlueprintModuleLocomotorRailMatrixPreview, s_InfoPreviews[0], s_VarsPreview),
    KILNOR_TYPE_ROW(8, 11, BlueprintModuleLocomotorRailMatrixPreviewBusChoice, s_InfoPreviews[1],
                    s_VarsBusChoice),
    KILNOR_TYPE_ROW(9, 13, BlueprintModuleDataSplatter, s_InfoSplatter, s_VarsSplatter),
};

} // namespace

// Each line ties a module class to its parent, its blueprint class and its script table. The
// second argument has to be the real parent in the module hierarchy: ModuleAICharacterAvatar names
// ModuleAICharacterBase, and the character and headquarters animate modules name
// ModuleAnimateGenericTenura, whose tables hold the rows that theirs leave out. Modules without a
// more specific parent here name ModuleBase. There are 31 lines, the same modules as in
// kScriptTables; the two rail previews have none. The lines stand outside the unnamed namespace
// because the module classes belong to Entities.
SCRIPT_MODULE_ACCESS(ModuleTile, ModuleBase, BlueprintModuleTile, kTileTable)
SCRIPT_MODULE_ACCESS(ModuleDice, ModuleBase, BlueprintModuleDice, kDiceTable)
SCRIPT_MODULE_ACCESS(ModuleCard, ModuleBase, BlueprintModuleCard, kCardTable)
SCRIPT_MODULE_ACCESS(ModulePlayer, ModuleBase, BlueprintModulePlayer, kPlayerTable)
SCRIPT_MODULE_ACCESS(ModuleMoney, ModuleBase, BlueprintModuleMoney, kMoneyTable)
SCRIPT_MODULE_ACCESS(ModulePropertyMonitor, ModuleBase, BlueprintModulePropertyMonitor, kMonitorTable)
SCRIPT_MODULE_ACCESS(ModulePropertyMonitorFilter, ModuleBase, BlueprintModulePropertyMonitorFilter,
                     kFilterTable)
SCRIPT_MODULE_ACCESS(ModuleAIPersonality, ModuleBase, BlueprintModuleAIPersonality, kPersonalityTable)
SCRIPT_MODULE_ACCESS(ModuleLocomotorFollow, ModuleLocomotorGeneric, BlueprintModuleLocomotorFollow,
                     kFollowTable)
SCRIPT_MODULE_ACCESS(ModuleTileDangerZone, ModuleBase, BlueprintModuleTileDangerZone, kDangerZoneTable)
SCRIPT_MODULE_ACCESS(ModuleToken, ModuleBase, BlueprintModuleToken, kTokenTable)
SCRIPT_MODULE_ACCESS(ModuleRegisterBoard, ModuleBase, BlueprintModuleRegisterBoard, kRegisterBoardTable)
SCRIPT_MODULE_ACCESS(ModuleRegisterToken, ModuleBase, BlueprintModuleRegisterToken, kRegisterTokenTable)
SCRIPT_MODULE_ACCESS(ModuleUnlockBoard, ModuleUnlockExplicit, BlueprintModuleUnlockBoard, kUnlockBoardTable)
SCRIPT_MODULE_ACCESS(ModuleHFStateMachineTenzSub, ModuleHFStateMachineGeneric,
                     BlueprintModuleHFStateMachineTenzSub, kGameSubTable)
SCRIPT_MODULE_ACCESS(ModuleHFStateMachinePlayerSub, ModuleHFStateMachineGeneric,
                     BlueprintModuleHFStateMachinePlayerSub, kTurnSubTable)
SCRIPT_MODULE_ACCESS(ModuleUnlockToken, ModuleUnlockExplicit, BlueprintModuleUnlockToken, kUnlockTokenTable)
SCRIPT_MODULE_ACCESS(ModuleTileImprover, ModuleBase, BlueprintModuleTileImprover, kImproverTable)
SCRIPT_MODULE_ACCESS(ModuleLocomotorDie, ModuleLocomotorGeneric, BlueprintModuleLocomotorDie,
                     kDieLocomotorTable)
SCRIPT_MODULE_ACCESS(ModuleLocomotorMoney, ModuleLocomotorGeneric, BlueprintModuleLocomotorMoney,
                     kMoneyLocomotorTable)
SCRIPT_MODULE_ACCESS(ModuleAICharacterBase, ModuleHFStateMachineAI, BlueprintModuleAICharacterBase,
                     kCharacterBaseTable)
SCRIPT_MODULE_ACCESS(ModuleAICharacterAvatar, ModuleAICharacterBase, BlueprintModuleAICharacterAvatar,
                     kCharacterAvatarTable)
SCRIPT_MODULE_ACCESS(ModuleAICharacterMrTenura, ModuleAICharacterBase, BlueprintModuleAICharacterMrTenura,
                     kCharacterHostTable)
SCRIPT_MODULE_ACCESS(ModuleAIDemoGame, ModuleBase, BlueprintModuleAIDemoGame, kDemoGameTable)
SCRIPT_MODULE_ACCESS(ModuleAIPedestrian, ModuleBase, BlueprintModuleAIPedestrian, kPedestrianTable)
SCRIPT_MODULE_ACCESS(ModuleAnimateGenericTenura, ModuleAnimateGeneric, BlueprintModuleAnimateGenericTenura,
                     kAnimateTenuraTable)
SCRIPT_MODULE_ACCESS(ModuleAnimateTenuraCharacter, ModuleAnimateGenericTenura,
                     BlueprintModuleAnimateTenuraCharacter, kAnimateCharacterTable)
SCRIPT_MODULE_ACCESS(ModuleHFStateMachineMrTenzCameo, ModuleHFStateMachineGeneric,
                     BlueprintModuleHFStateMachineMrTenzCameo, kCameoTable)
SCRIPT_MODULE_ACCESS(ModuleHQTower, ModuleHFStateMachineAI, BlueprintModuleHQTower, kTowerTable)
SCRIPT_MODULE_ACCESS(ModuleAnimateTenuraHeadquarters, ModuleAnimateGenericTenura,
                     BlueprintModuleAnimateTenuraHeadquarters, kTowerAnimateTable)
SCRIPT_MODULE_ACCESS(ModuleDataSplatter, ModuleBase, BlueprintModuleDataSplatter, kSplatterTable)

std::span<const Registration::ModuleTypeRow> BoardModuleTypes()
{
    // A view of the static array and not a copy: it stays valid for the whole run and its length
    // follows the number of rows. The rows are const, but the information objects they point to
    // are not.
    return kBoardTypes;
}

// Gives the pairs of blueprint name and script table in the order they are written above, with no
// sorting by name, so a caller that wants one entry has to compare the names itself. A blueprint
// without script access simply does not occur.
std::span<const BoardScriptTable> BoardScriptTables()
{
    // The array is constexpr with static storage, so the returned view can be kept and involves no
    // allocation.
    return kScriptTables;
}

// Passes all 37 rows to the registry in one call and discards its result, so a caller learns
// nothing from here about how the registration went. The places are written in the rows
// themselves, so the order in which kBoardTypes lists them is not the order within a unit: unit 3,
// for instance, has place 17 listed before 16. A new type needs a unit and place that no other row
// uses.
void InstallBoardModuleTypes()
{
    (void)Registration::AddModuleTypes(kBoardTypes);
}

} // namespace Entities

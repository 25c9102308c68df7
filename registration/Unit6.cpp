// Start-up registration of game unit 6: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Supplies the static tables that describe unit 6's enumerations and module properties, and hands
// them to the registration calls at start-up. An enumeration has a writable name list closed by an
// empty string, a MetaEnum array of the same length and one InfoEnums. A module type has a
// constant list of property names, one MetaEnum array with a spare slot, and two InfoEnums, for
// its Get and its Set enumeration. The two row tables near the end tie these pieces together by
// pointer and count, and RegisterUnit6 walks them front to back, enumerations first and property
// tables last.
MetaEnumName s_NameCardType[] = {
    {"NONE"},
    {"FINE"},
    {"COLLECT"},
    {"MOVE"},
    {"MOVENEARESTRAIL"},
    {"MOVENEARESTUTILITY"},
    {"MOVEBACK"},
    {"REPAIR"},
    {"GAMBLE"},
    {"GETOUTOFJAILFREE"},
    {"PAYOTHERPLAYERS"},
    {"COLLECTOTHERPLAYERS"},
    {"ENDGAME"},
    {"LOWESTPLAYERTAKEONETENURA"},
    {"LANDSLIDE"},
    {"LOWESTPLAYERTAKETHREE"},
    {"EARTHQUAKE"},
    {"PROPERTYBOOM"},
    {"NUMCARDTYPES"},
    {"KILNOR_ENUM_TOTAL( CardType )"},
    {""},
};
// Sized from the name list with its empty last row included, so it has 21 slots while the count
// passed for CardType is 20. Taking the size from the list keeps both in step when a row is added.
MetaEnum s_MetaCardType[std::size(s_NameCardType)];
InfoEnums s_InfoCardType;

// Read the two columns left to right, then down: NONE is 0, ADVANCE 1, BIRTHDAY 2, and TWIZZLER
// 11. COUNT then lands on 12, the number of rows before it, so a new card belongs ahead of COUNT
// for that to stay true.
MetaEnumName s_NameDialogCardType[] = {
    {"NONE"},       {"ADVANCE"},
    {"BIRTHDAY"},   {"CRIKEY"},
    {"FREE"},       {"GOBACK"},
    {"GREAT"},      {"JAIL"},
    {"JAIL_SMALL"}, {"PAYUP"},
    {"REPAIRS"},    {"TWIZZLER"},
    {"COUNT"},      {"KILNOR_ENUM_TOTAL( DialogCardType )"},
    {""},
};
MetaEnum s_MetaDialogCardType[std::size(s_NameDialogCardType)];
InfoEnums s_InfoDialogCardType;

// INVALID is an ordinary row with value 5, after the five directions, so a zero value here means
// UP and not "no direction". The total row follows at 6, which makes the registered count 7.
MetaEnumName s_NameAuctionSliderDirection[] = {
    {"UP"},
    {"DOWN"},
    {"STOP"},
    {"JUMP_UP"},
    {"JUMP_DOWN"},
    {"INVALID"},
    {"KILNOR_ENUM_TOTAL( AuctionSliderDirection )"},
    {""},
};
MetaEnum s_MetaAuctionSliderDirection[std::size(s_NameAuctionSliderDirection)];
InfoEnums s_InfoAuctionSliderDirection;

// Rows run left to right across the two lines, so AttachedToBone is 5 and CylinderFatness is 9.
// Unlike the enumeration lists, a property list has no total row and no empty last row: its full
// size, 10, is the count that gets registered.
constexpr const char* kPropModuleCollideAggregate[] = {
    "Origin",         "CubeArray", "SphereArray",      "CapsuleArray",         "CylinderArray",
    "AttachedToBone", "BoneName",  "BoneLinearOffset", "BoneRotationalOffset", "CylinderFatness",
};
// The + 1 gives one slot more than there are properties, here 11 for 10. The enumeration arrays
// get the same spare slot from the empty string in their name lists, which property lists lack.
MetaEnum s_MetaModuleCollideAggregate[std::size(kPropModuleCollideAggregate) + 1];
// Get and Set have separate InfoEnums but share the name list and the MetaEnum array, so a
// property has the same position in both enumerations. Reordering the list therefore moves both at
// once.
InfoEnums s_InfoModuleCollideAggregateGet;
InfoEnums s_InfoModuleCollideAggregateSet;

// OverrideCenterOfMass (9) and OverriddenCenterOfMass (10) are two separate properties with nearly
// the same name. Swapping them would still compile and would exchange their positions.
constexpr const char* kPropModuleCollidePrimitive[] = {
    "CollisionOffset",
    "Mass",
    "Friction",
    "Restitution",
    "LinDamping",
    "AngDamping",
    "RestrictXRotation",
    "RestrictYRotation",
    "RestrictZRotation",
    "OverrideCenterOfMass",
    "OverriddenCenterOfMass",
};
MetaEnum s_MetaModuleCollidePrimitive[std::size(kPropModuleCollidePrimitive) + 1];
InfoEnums s_InfoModuleCollidePrimitiveGet;
InfoEnums s_InfoModuleCollidePrimitiveSet;

// A single property still goes through an array, so that std::size gives the count 1 and the
// MetaEnum array below gets two slots.
constexpr const char* kPropModuleKYVScreen[] = {
    "ScreenID",
};
MetaEnum s_MetaModuleKYVScreen[std::size(kPropModuleKYVScreen) + 1];
InfoEnums s_InfoModuleKYVScreenGet;
InfoEnums s_InfoModuleKYVScreenSet;

// Six properties on one line, numbered 0 for PivotEntity to 5 for StartDegrees. A name added at
// the end leaves these positions alone, while one put in the middle shifts each name after it.
constexpr const char* kPropModuleLocomotorOrbit[] = {
    "PivotEntity", "OrbitAxis", "LocomotorSpeed", "Radius", "FacePivot", "StartDegrees",
};
MetaEnum s_MetaModuleLocomotorOrbit[std::size(kPropModuleLocomotorOrbit) + 1];
InfoEnums s_InfoModuleLocomotorOrbitGet;
InfoEnums s_InfoModuleLocomotorOrbitSet;

// Positions belong to this list alone. Unit 7 has a similar list for
// ModuleLocomotorPostProcessOrientGround without TargetOffset, so OrientType is 2 here and 1
// there.
constexpr const char* kPropModuleLocomotorPostProcessOrient[] = {
    "Target",
    "TargetOffset",
    "OrientType",
    "DefaultTransitionTime",
};
MetaEnum s_MetaModuleLocomotorPostProcessOrient[std::size(kPropModuleLocomotorPostProcessOrient) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessOrientGet;
InfoEnums s_InfoModuleLocomotorPostProcessOrientSet;

constexpr const char* kPropModuleNavigationMesh[] = {
    "MeshID",
};
MetaEnum s_MetaModuleNavigationMesh[std::size(kPropModuleNavigationMesh) + 1];
InfoEnums s_InfoModuleNavigationMeshGet;
InfoEnums s_InfoModuleNavigationMeshSet;

// FrustrumClippingEnabled (5), FrustrumClippingRange (6) and ClippingDistance (7) are three
// separate rows. The texts are what gets registered, so a changed spelling changes the registered
// name even though the position stays the same.
constexpr const char* kPropModuleRender3DNonSkinned[] = {
    "ModelId",
    "SpecularLevel",
    "FogEnabled",
    "CullingEnabled",
    "ReceiveShadows",
    "FrustrumClippingEnabled",
    "FrustrumClippingRange",
    "ClippingDistance",
};
MetaEnum s_MetaModuleRender3DNonSkinned[std::size(kPropModuleRender3DNonSkinned) + 1];
InfoEnums s_InfoModuleRender3DNonSkinnedGet;
InfoEnums s_InfoModuleRender3DNonSkinnedSet;

constexpr const char* kPropModuleSpawner[] = {
    "SpawnCount",
    "Phases",
};
MetaEnum s_MetaModuleSpawner[std::size(kPropModuleSpawner) + 1];
InfoEnums s_InfoModuleSpawnerGet;
InfoEnums s_InfoModuleSpawnerSet;

// The five names give positions 0 to 4, with KindOfToChange at 1 and SeedToChange at 3. The
// MetaEnum array below has six slots.
constexpr const char* kPropModuleTriggerActivation[] = {
    "EntityToActivate", "KindOfToChange", "ActivationType", "SeedToChange", "UseSeed",
};
MetaEnum s_MetaModuleTriggerActivation[std::size(kPropModuleTriggerActivation) + 1];
InfoEnums s_InfoModuleTriggerActivationGet;
InfoEnums s_InfoModuleTriggerActivationSet;

constexpr const char* kPropModuleGUICursor[] = {
    "PlayerIndex",
    "ActivatedByController",
    "Backup",
};
MetaEnum s_MetaModuleGUICursor[std::size(kPropModuleGUICursor) + 1];
InfoEnums s_InfoModuleGUICursorGet;
InfoEnums s_InfoModuleGUICursorSet;

constexpr const char* kPropModuleUnlockExplicit[] = {
    "IsLocked",
};
MetaEnum s_MetaModuleUnlockExplicit[std::size(kPropModuleUnlockExplicit) + 1];
InfoEnums s_InfoModuleUnlockExplicitGet;
InfoEnums s_InfoModuleUnlockExplicitSet;

// Two rows of five, read across: DurationMS is 4, HangTimeMS 5 and FinalScale 9. The Final entries
// are not grouped by kind, since FinalDurationMS (7) comes before FinalPosition (8).
constexpr const char* kPropModuleLocomotorMoney[] = {
    "StartPosition", "EndPosition",     "StartScale",      "EndScale",      "DurationMS",
    "HangTimeMS",    "StartDurationMS", "FinalDurationMS", "FinalPosition", "FinalScale",
};
MetaEnum s_MetaModuleLocomotorMoney[std::size(kPropModuleLocomotorMoney) + 1];
InfoEnums s_InfoModuleLocomotorMoneyGet;
InfoEnums s_InfoModuleLocomotorMoneySet;

// Holds 21 thresholds, from MoneyPayoutThreshold at 0 to NumberTimesPassedGoThreshold at 20.
// Several names differ by a word or two, such as AmountCollectedInRentThreshold (10) and
// HighestAmountCollectedInRentFromPlayerThreshold (11), so check the position and not just the
// wording when editing.
constexpr const char* kPropModuleGameSummary[] = {
    "MoneyPayoutThreshold",
    "TotalWorthThreshold",
    "TimesInJailThreshold",
    "AmountRentPaidThreshold",
    "AmountTaxesPaidThreshold",
    "LossesFromPropertyRepairsThreshold",
    "LossesFromSellingAndUnmortgagingThreshold",
    "NumberHousesSoldThreshold",
    "HighestAmountOverpaidInAuctonThreshold",
    "HighestAmountEarnedFromAPropertyThreshold",
    "AmountCollectedInRentThreshold",
    "HighestAmountCollectedInRentFromPlayerThreshold",
    "NumberAuctionsWonThreshold",
    "NumberDoublesRolledThreshold",
    "BestBargainInAuctionThreshold",
    "NumberHotelsBuiltThreshold",
    "NumberHousesBuiltThreshold",
    "HighestCashOnHandThreshold",
    "HighestTotalWorthThreshold",
    "NumberMedalsWonThreshold",
    "NumberTimesPassedGoThreshold",
};
MetaEnum s_MetaModuleGameSummary[std::size(kPropModuleGameSummary) + 1];
InfoEnums s_InfoModuleGameSummaryGet;
InfoEnums s_InfoModuleGameSummarySet;

// This module type has no properties, so there is no name list: C++ does not allow an array of
// zero length. The array keeps the usual size of count plus one, which is 1, and the row in
// g_Unit6PropertyTables passes nullptr with a count of 0.
MetaEnum s_MetaModuleMenuLanguage[1];
InfoEnums s_InfoModuleMenuLanguageGet;
InfoEnums s_InfoModuleMenuLanguageSet;

MetaEnum s_MetaModuleOnlineLobby[1];
InfoEnums s_InfoModuleOnlineLobbyGet;
InfoEnums s_InfoModuleOnlineLobbySet;

// The four classic player tags sit at 10 to 13 and their Tenurized forms at 14 to 17 in the same
// player order, so each pair is four apart: OwnershipTagClassicPlayerTwo is 11 and its Tenurized
// form 15. A row inserted between the two groups would break that spacing.
constexpr const char* kPropModuleToken[] = {
    "TokenIndex",
    "TokenName",
    "TokenIsFemale",
    "AvatarEntityID",
    "AvatarEntityIDPersona",
    "MoveStartSoundEvent",
    "MoveStopSoundEvent",
    "OwnershipTagBlueprint",
    "TenuraOwnershipTagBlueprint",
    "OwnershipTagClassicBlueprint",
    "OwnershipTagClassicPlayerOne",
    "OwnershipTagClassicPlayerTwo",
    "OwnershipTagClassicPlayerThree",
    "OwnershipTagClassicPlayerFour",
    "OwnershipTagClassicPlayerOneTenurized",
    "OwnershipTagClassicPlayerTwoTenurized",
    "OwnershipTagClassicPlayerThreeTenurized",
    "OwnershipTagClassicPlayerFourTenurized",
    "TenuraOwnershipTagClassicBlueprint",
    "HQTopEntityID",
    "MapIconTextureName",
    "PlayerIconTextureName",
    "UndefinedMapIconTextureName",
    "UndefinedPlayerIconTextureName",
};
MetaEnum s_MetaModuleToken[std::size(kPropModuleToken) + 1];
InfoEnums s_InfoModuleTokenGet;
InfoEnums s_InfoModuleTokenSet;

constexpr const char* kPropModuleAIDemoGame[] = {
    "DemoScriptName",
};
MetaEnum s_MetaModuleAIDemoGame[std::size(kPropModuleAIDemoGame) + 1];
InfoEnums s_InfoModuleAIDemoGameGet;
InfoEnums s_InfoModuleAIDemoGameSet;

// AudioEventEnum (3) and AudioStopEventEnum (4) are adjacent but separate properties, followed by
// AudioRTPC at 5.
constexpr const char* kPropModuleAnimateTenuraHeadquarters[] = {
    "StartMove", "IsMoving", "MoveDurationMS", "AudioEventEnum", "AudioStopEventEnum", "AudioRTPC",
};
MetaEnum s_MetaModuleAnimateTenuraHeadquarters[std::size(kPropModuleAnimateTenuraHeadquarters) + 1];
InfoEnums s_InfoModuleAnimateTenuraHeadquartersGet;
InfoEnums s_InfoModuleAnimateTenuraHeadquartersSet;

// Four names to a line, read across, give DisplayName 0, TenuraCost 7 and IsClassicBoard 10. Unit
// 7's ModuleRegisterToken uses many of the same names at other positions, with TenuraCost at 9, so
// a position from one list cannot be used with the other.
constexpr const char* kPropModuleRegisterBoard[] = {
    "DisplayName",        "DisplayDescription", "StreamName",     "BoardName",
    "PreviewStreamName",  "PreviewTextureName", "PreviewEntity",  "TenuraCost",
    "PlatformPointsCost", "SortBias",           "IsClassicBoard",
};
MetaEnum s_MetaModuleRegisterBoard[std::size(kPropModuleRegisterBoard) + 1];
InfoEnums s_InfoModuleRegisterBoardGet;
InfoEnums s_InfoModuleRegisterBoardSet;

} // namespace

// clang-format off
const EnumTable g_Unit6Enums[] = {
    {"CardType", s_NameCardType, std::size(s_NameCardType) - 1, s_MetaCardType, false, &s_InfoCardType},
    {"DialogCardType", s_NameDialogCardType, std::size(s_NameDialogCardType) - 1, s_MetaDialogCardType, false, &s_InfoDialogCardType},
    {"AuctionSliderDirection", s_NameAuctionSliderDirection, std::size(s_NameAuctionSliderDirection) - 1, s_MetaAuctionSliderDirection, false, &s_InfoAuctionSliderDirection},
};

// Each of the 19 rows repeats one module name in its texts, list, count, array and two InfoEnums.
// The compiler does not check that they agree, so a copied row needs every field changed: a count
// taken from a longer list would reach past the end of the shorter one. The rows hold pointers to
// file-level arrays, which last as long as the program.
const PropertyTable g_Unit6PropertyTables[] = {
    {"ModuleCollideAggregateGet", "ModuleCollideAggregateSet", kPropModuleCollideAggregate, std::size(kPropModuleCollideAggregate), s_MetaModuleCollideAggregate, &s_InfoModuleCollideAggregateGet, &s_InfoModuleCollideAggregateSet},
    {"ModuleCollidePrimitiveGet", "ModuleCollidePrimitiveSet", kPropModuleCollidePrimitive, std::size(kPropModuleCollidePrimitive), s_MetaModuleCollidePrimitive, &s_InfoModuleCollidePrimitiveGet, &s_InfoModuleCollidePrimitiveSet},
    {"ModuleKYVScreenGet", "ModuleKYVScreenSet", kPropModuleKYVScreen, std::size(kPropModuleKYVScreen), s_MetaModuleKYVScreen, &s_InfoModuleKYVScreenGet, &s_InfoModuleKYVScreenSet},
    {"ModuleLocomotorOrbitGet", "ModuleLocomotorOrbitSet", kPropModuleLocomotorOrbit, std::size(kPropModuleLocomotorOrbit), s_MetaModuleLocomotorOrbit, &s_InfoModuleLocomotorOrbitGet, &s_InfoModuleLocomotorOrbitSet},
    {"ModuleLocomotorPostProcessOrientGet", "ModuleLocomotorPostProcessOrientSet", kPropModuleLocomotorPostProcessOrient, std::size(kPropModuleLocomotorPostProcessOrient), s_MetaModuleLocomotorPostProcessOrient, &s_InfoModuleLocomotorPostProcessOrientGet, &s_InfoModuleLocomotorPostProcessOrientSet},
    {"ModuleNavigationMeshGet", "ModuleNavigationMeshSet", kPropModuleNavigationMesh, std::size(kPropModuleNavigationMesh), s_MetaModuleNavigationMesh, &s_InfoModuleNavigationMeshGet, &s_InfoModuleNavigationMeshSet},
    {"ModuleRender3DNonSkinnedGet", "ModuleRender3DNonSkinnedSet", kPropModuleRender3DNonSkinned, std::size(kPropModuleRender3DNonSkinned), s_MetaModuleRender3DNonSkinned, &s_InfoModuleRender3DNonSkinnedGet, &s_InfoModuleRender3DNonSkinnedSet},
    {"ModuleSpawnerGet", "ModuleSpawnerSet", kPropModuleSpawner, std::size(kPropModuleSpawner), s_MetaModuleSpawner, &s_InfoModuleSpawnerGet, &s_InfoModuleSpawnerSet},
    {"ModuleTriggerActivationGet", "ModuleTriggerActivationSet", kPropModuleTriggerActivation, std::size(kPropModuleTriggerActivation), s_MetaModuleTriggerActivation, &s_InfoModuleTriggerActivationGet, &s_InfoModuleTriggerActivationSet},
    {"ModuleGUICursorGet", "ModuleGUICursorSet", kPropModuleGUICursor, std::size(kPropModuleGUICursor), s_MetaModuleGUICursor, &s_InfoModuleGUICursorGet, &s_InfoModuleGUICursorSet},
    {"ModuleUnlockExplicitGet", "ModuleUnlockExplicitSet", kPropModuleUnlockExplicit, std::size(kPropModuleUnlockExplicit), s_MetaModuleUnlockExplicit, &s_InfoModuleUnlockExplicitGet, &s_InfoModuleUnlockExplicitSet},
    {"ModuleLocomotorMoneyGet", "ModuleLocomotorMoneySet", kPropModuleLocomotorMoney, std::size(kPropModuleLocomotorMoney), s_MetaModuleLocomotorMoney, &s_InfoModuleLocomotorMoneyGet, &s_InfoModuleLocomotorMoneySet},
    {"ModuleGameSummaryGet", "ModuleGameSummarySet", kPropModuleGameSummary, std::size(kPropModuleGameSummary), s_MetaModuleGameSummary, &s_InfoModuleGameSummaryGet, &s_InfoModuleGameSummarySet},
    {"ModuleMenuLanguageGet", "ModuleMenuLanguageSet", nullptr, 0, s_MetaModuleMenuLanguage, &s_InfoModuleMenuLanguageGet, &s_InfoModuleMenuLanguageSet},
    {"ModuleOnlineLobbyGet", "ModuleOnlineLobbySet", nullptr, 0, s_MetaModuleOnlineLobby, &s_InfoModuleOnlineLobbyGet, &s_InfoModuleOnlineLobbySet},
    {"ModuleTokenGet", "ModuleTokenSet", kPropModuleToken, std::size(kPropModuleToken), s_MetaModuleToken, &s_InfoModuleTokenGet, &s_InfoModuleTokenSet},
    {"ModuleAIDemoGameGet", "ModuleAIDemoGameSet", kPropModuleAIDemoGame, std::size(kPropModuleAIDemoGame), s_MetaModuleAIDemoGame, &s_InfoModuleAIDemoGameGet, &s_InfoModuleAIDemoGameSet},
    {"ModuleAnimateTenuraHeadquartersGet", "ModuleAnimateTenuraHeadquartersSet", kPropModuleAnimateTenuraHeadquarters, std::size(kPropModuleAnimateTenuraHeadquarters), s_MetaModuleAnimateTenuraHeadquarters, &s_InfoModuleAnimateTenuraHeadquartersGet, &s_InfoModuleAnimateTenuraHeadquartersSet},
    {"ModuleRegisterBoardGet", "ModuleRegisterBoardSet", kPropModuleRegisterBoard, std::size(kPropModuleRegisterBoard), s_MetaModuleRegisterBoard, &s_InfoModuleRegisterBoardGet, &s_InfoModuleRegisterBoardSet},
};
// clang-format on

const UnitTables g_Unit6Tables = {g_Unit6Enums, g_Unit6PropertyTables};

// Takes its input from the two tables above, so a new enumeration or property table is registered
// once it has a row there, with no change to this function.
void RegisterUnit6()
{
    // The loop follows array order, so CardType goes first, then DialogCardType, then
    // AuctionSliderDirection.
    for (const EnumTable& table : g_Unit6Enums)
        RegisterEnum(table);
    // The literal 6 is the link between these two calls and this file's tables. Nothing derives it
    // from them, so it has to be changed by hand if the code is copied for another unit.
    RegisterModuleTypesOfUnit(6);
    RegisterHybridTypesOfUnit(6);
    // Runs after the module and hybrid types of the unit have been registered, and includes the
    // rows with no properties, such as ModuleMenuLanguage.
    for (const PropertyTable& table : g_Unit6PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

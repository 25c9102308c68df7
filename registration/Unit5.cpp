// Start-up registration of game unit 5: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Each names table in this group has the same shape: the real values first, then a
// KILNOR_ENUM_TOTAL row, then an empty string. Because the total row comes straight after the last
// real value, its position equals the number of real values. Here MIXER_SET is 0,
// MIXER_HOLD_RELEASE is 3 and the total is 4. Put a new value directly before the total row;
// inserting it higher up renumbers every value below it and changes the meaning of stored data.
MetaEnumName s_NameMixerEffectOp[] = {
    {"MIXER_SET"},
    {"MIXER_HOLD"},
    {"MIXER_RELEASE"},
    {"MIXER_HOLD_RELEASE"},
    {"KILNOR_ENUM_TOTAL( MixerEffectOp )"},
    {""},
};
// Sized from the names table, so it grows along with it. The enum row passes std::size minus 1 as
// its count, which leaves out the empty string but keeps the total: 6 rows here give a count of 5
// and 6 MetaEnum entries, one more than the count. The property tables further down keep the same
// one-entry surplus.
MetaEnum s_MetaMixerEffectOp[std::size(s_NameMixerEffectOp)];
// One InfoEnums object per enumeration, handed over by address in its g_Unit5Enums row. It has
// static storage, so that address stays valid until the program ends. Two rows must not share one
// object.
InfoEnums s_InfoMixerEffectOp;

// The rows run left to right, so OFFSET_RELATIVE is 0, OFFSET_ABSOLUTE is 1, MOVE_TO_XYZ is 2 and
// the total is 3. Rewrapping the lines is harmless, but reordering the entries is not.
MetaEnumName s_NameOffsetType[] = {
    {"OFFSET_RELATIVE"}, {"OFFSET_ABSOLUTE"}, {"MOVE_TO_XYZ"}, {"KILNOR_ENUM_TOTAL( OffsetType )"}, {""},
};
MetaEnum s_MetaOffsetType[std::size(s_NameOffsetType)];
InfoEnums s_InfoOffsetType;

MetaEnumName s_NameStopwatchType[] = {
    {"COUNT_UP"},
    {"COUNT_DOWN"},
    {"KILNOR_ENUM_TOTAL( StopwatchType )"},
    {""},
};
MetaEnum s_MetaStopwatchType[std::size(s_NameStopwatchType)];
InfoEnums s_InfoStopwatchType;

// The lower-case e belongs to the enumeration's name and appears again in the total row and in the
// registered string "eAvatarEmotion". The three strings must keep the same spelling.
MetaEnumName s_NameeAvatarEmotion[] = {
    {"NEUTRAL"}, {"HAPPY"}, {"SAD"}, {"KILNOR_ENUM_TOTAL( eAvatarEmotion )"}, {""},
};
MetaEnum s_MetaeAvatarEmotion[std::size(s_NameeAvatarEmotion)];
InfoEnums s_InfoeAvatarEmotion;

// MODAL_SCREEN is 0 and NONMODAL_SCREEN is 1, so the value cannot be read as a flag meaning "is
// modal": zero is the modal case.
MetaEnumName s_NameScreenModal[] = {
    {"MODAL_SCREEN"},
    {"NONMODAL_SCREEN"},
    {"KILNOR_ENUM_TOTAL( ScreenModal )"},
    {""},
};
MetaEnum s_MetaScreenModal[std::size(s_NameScreenModal)];
InfoEnums s_InfoScreenModal;

// TENURAGAMEMESSAGEBOXTYPE_NOSCREEN is an ordinary value at position 4 and is included in the
// total of 5. Zero means POPUP, not the absence of a screen.
MetaEnumName s_NameTenuraGameMessageBoxType[] = {
    {"TENURAGAMEMESSAGEBOXTYPE_POPUP"},
    {"TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE"},
    {"TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD"},
    {"TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP"},
    {"TENURAGAMEMESSAGEBOXTYPE_NOSCREEN"},
    {"KILNOR_ENUM_TOTAL( TenuraGameMessageBoxType )"},
    {""},
};
MetaEnum s_MetaTenuraGameMessageBoxType[std::size(s_NameTenuraGameMessageBoxType)];
InfoEnums s_InfoTenuraGameMessageBoxType;

// Read across the three columns, not down: PROPERTY is 0, SKELLAN 1, TOLVANE_CHEST 2, GO 3, and so
// on to GOTO_JAIL at 10 and the total at 11. These are kinds of space, and their order is
// unrelated to the order of TenuraSpace below.
MetaEnumName s_NameTenuraSpaceType[] = {
    {"PROPERTY"},   {"SKELLAN"},      {"TOLVANE_CHEST"},
    {"GO"},         {"FREE_PARKING"}, {"INCOME_TAX"},
    {"LUXURY_TAX"}, {"UTILITY"},      {"RAILROAD"},
    {"JAIL"},       {"GOTO_JAIL"},    {"KILNOR_ENUM_TOTAL( TenuraSpaceType )"},
    {""},
};
MetaEnum s_MetaTenuraSpaceType[std::size(s_NameTenuraSpaceType)];
InfoEnums s_InfoTenuraSpaceType;

// One row per individual space, 40 in all, with the total at position 40. The number at the end of
// each UNNAMED row is its own position, which gives a quick check after an edit:
// UNNAMED_TENURASPACE_11 must directly follow Jail at 10. Spaces of one kind get separate rows,
// such as TolvaneChest1 to TolvaneChest3 at 2, 17 and 33. Values are not interchangeable with
// TenuraSpaceType: Go is 0 here, while GO is 3 there.
MetaEnumName s_NameTenuraSpace[] = {
    {"Go"},
    {"UNNAMED_TENURASPACE_01"},
    {"TolvaneChest1"},
    {"UNNAMED_TENURASPACE_03"},
    {"IncomeTax"},
    {"UNNAMED_TENURASPACE_05"},
    {"UNNAMED_TENURASPACE_06"},
    {"Skellan1"},
    {"UNNAMED_TENURASPACE_08"},
    {"UNNAMED_TENURASPACE_09"},
    {"Jail"},
    {"UNNAMED_TENURASPACE_11"},
    {"UNNAMED_TENURASPACE_12"},
    {"UNNAMED_TENURASPACE_13"},
    {"UNNAMED_TENURASPACE_14"},
    {"UNNAMED_TENURASPACE_15"},
    {"UNNAMED_TENURASPACE_16"},
    {"TolvaneChest2"},
    {"UNNAMED_TENURASPACE_18"},
    {"UNNAMED_TENURASPACE_19"},
    {"FreeParking"},
    {"UNNAMED_TENURASPACE_21"},
    {"Skellan2"},
    {"UNNAMED_TENURASPACE_23"},
    {"UNNAMED_TENURASPACE_24"},
    {"UNNAMED_TENURASPACE_25"},
    {"UNNAMED_TENURASPACE_26"},
    {"UNNAMED_TENURASPACE_27"},
    {"UNNAMED_TENURASPACE_28"},
    {"UNNAMED_TENURASPACE_29"},
    {"GoToJail"},
    {"UNNAMED_TENURASPACE_31"},
    {"UNNAMED_TENURASPACE_32"},
    {"TolvaneChest3"},
    {"UNNAMED_TENURASPACE_34"},
    {"UNNAMED_TENURASPACE_35"},
    {"Skellan3"},
    {"UNNAMED_TENURASPACE_37"},
    {"LuxuryTax"},
    {"UNNAMED_TENURASPACE_39"},
    {"KILNOR_ENUM_TOTAL( TenuraSpace )"},
    {""},
};
MetaEnum s_MetaTenuraSpace[std::size(s_NameTenuraSpace)];
InfoEnums s_InfoTenuraSpace;

// OKBUTTON takes position 0, so the number in each of the other names equals its value: BUTTON1 is
// 1 and BUTTON4 is 4. The total is 5.
MetaEnumName s_NameDialogResult[] = {
    {"OKBUTTON"}, {"BUTTON1"}, {"BUTTON2"}, {"BUTTON3"}, {"BUTTON4"}, {"KILNOR_ENUM_TOTAL( DialogResult )"},
    {""},
};
MetaEnum s_MetaDialogResult[std::size(s_NameDialogResult)];
InfoEnums s_InfoDialogResult;

// Two entries to a line, numbered 00 to 27 without gaps, with the total at 28. This is a separate
// numbering from TenuraSpace, which also has 28 UNNAMED rows but spreads them over positions 1 to
// 39. A value from one table therefore cannot serve as a position in the other.
MetaEnumName s_NameTenuraProperties[] = {
    {"UNNAMED_TENURAPROPERTIES_00"},           {"UNNAMED_TENURAPROPERTIES_01"},
    {"UNNAMED_TENURAPROPERTIES_02"},           {"UNNAMED_TENURAPROPERTIES_03"},
    {"UNNAMED_TENURAPROPERTIES_04"},           {"UNNAMED_TENURAPROPERTIES_05"},
    {"UNNAMED_TENURAPROPERTIES_06"},           {"UNNAMED_TENURAPROPERTIES_07"},
    {"UNNAMED_TENURAPROPERTIES_08"},           {"UNNAMED_TENURAPROPERTIES_09"},
    {"UNNAMED_TENURAPROPERTIES_10"},           {"UNNAMED_TENURAPROPERTIES_11"},
    {"UNNAMED_TENURAPROPERTIES_12"},           {"UNNAMED_TENURAPROPERTIES_13"},
    {"UNNAMED_TENURAPROPERTIES_14"},           {"UNNAMED_TENURAPROPERTIES_15"},
    {"UNNAMED_TENURAPROPERTIES_16"},           {"UNNAMED_TENURAPROPERTIES_17"},
    {"UNNAMED_TENURAPROPERTIES_18"},           {"UNNAMED_TENURAPROPERTIES_19"},
    {"UNNAMED_TENURAPROPERTIES_20"},           {"UNNAMED_TENURAPROPERTIES_21"},
    {"UNNAMED_TENURAPROPERTIES_22"},           {"UNNAMED_TENURAPROPERTIES_23"},
    {"UNNAMED_TENURAPROPERTIES_24"},           {"UNNAMED_TENURAPROPERTIES_25"},
    {"UNNAMED_TENURAPROPERTIES_26"},           {"UNNAMED_TENURAPROPERTIES_27"},
    {"KILNOR_ENUM_TOTAL( TenuraProperties )"}, {""},
};
MetaEnum s_MetaTenuraProperties[std::size(s_NameTenuraProperties)];
InfoEnums s_InfoTenuraProperties;

// The eight colours hold positions 0 to 7, followed by STATIONS at 8 and UTILITIES at 9, so a
// value below 8 denotes a colour group. The total is 10.
MetaEnumName s_NameTenuraPropertyGroups[] = {
    {"BROWN"},
    {"CYAN"},
    {"MAGENTA"},
    {"ORANGE"},
    {"RED"},
    {"YELLOW"},
    {"GREEN"},
    {"BLUE"},
    {"STATIONS"},
    {"UTILITIES"},
    {"KILNOR_ENUM_TOTAL( TenuraPropertyGroups )"},
    {""},
};
MetaEnum s_MetaTenuraPropertyGroups[std::size(s_NameTenuraPropertyGroups)];
InfoEnums s_InfoTenuraPropertyGroups;

// From NOHOUSES to FOURHOUSES the value equals the number of houses, 0 to 4. HOTEL continues the
// scale at 5, where it stands for a hotel and not for a fifth house. Reordering would break both
// the equality and the rising order.
MetaEnumName s_NameHouseStatus[] = {
    {"NOHOUSES"},
    {"ONEHOUSE"},
    {"TWOHOUSES"},
    {"THREEHOUSES"},
    {"FOURHOUSES"},
    {"HOTEL"},
    {"KILNOR_ENUM_TOTAL( HouseStatus )"},
    {""},
};
MetaEnum s_MetaHouseStatus[std::size(s_NameHouseStatus)];
InfoEnums s_InfoHouseStatus;

// NOTMORTGAGED is 0 and ISMORTGAGED is 1, so the value agrees with a false or true reading of "is
// mortgaged".
MetaEnumName s_NameMortgageStatus[] = {
    {"NOTMORTGAGED"},
    {"ISMORTGAGED"},
    {"KILNOR_ENUM_TOTAL( MortgageStatus )"},
    {""},
};
MetaEnum s_MetaMortgageStatus[std::size(s_NameMortgageStatus)];
InfoEnums s_InfoMortgageStatus;

MetaEnumName s_NameAIDifficultyLevel[] = {
    {"AILEVELEASY"}, {"AILEVELMEDIUM"}, {"AILEVELHARD"}, {"KILNOR_ENUM_TOTAL( AIDifficultyLevel )"}, {""},
};
MetaEnum s_MetaAIDifficultyLevel[std::size(s_NameAIDifficultyLevel)];
InfoEnums s_InfoAIDifficultyLevel;

// The numbered results start at position 0, so their value is one less than the number in the
// name: SPEEDDIERESULT_1 is 0 and SPEEDDIERESULT_3 is 2. BUS is 3 and MR_TENURA is 4. INVALID is a
// regular row at 5 and is counted in the total of 6, so a loop up to the total also visits it.
MetaEnumName s_NameSpeedDieResult[] = {
    {"SPEEDDIERESULT_1"},
    {"SPEEDDIERESULT_2"},
    {"SPEEDDIERESULT_3"},
    {"SPEEDDIERESULT_BUS"},
    {"SPEEDDIERESULT_MR_TENURA"},
    {"SPEEDDIERESULT_INVALID"},
    {"KILNOR_ENUM_TOTAL( SpeedDieResult )"},
    {""},
};
MetaEnum s_MetaSpeedDieResult[std::size(s_NameSpeedDieResult)];
InfoEnums s_InfoSpeedDieResult;

// FOLLOW_FACE_NONE is 0, and each of the two modes after it is directly followed by its _XZ
// variant: TARGET at 1 and 2, SAME_AS_TARGET at 3 and 4. The total is 5.
MetaEnumName s_NameFollowFaceType[] = {
    {"FOLLOW_FACE_NONE"},
    {"FOLLOW_FACE_TARGET"},
    {"FOLLOW_FACE_TARGET_XZ"},
    {"FOLLOW_FACE_SAME_AS_TARGET"},
    {"FOLLOW_FACE_SAME_AS_TARGET_XZ"},
    {"KILNOR_ENUM_TOTAL( FollowFaceType )"},
    {""},
};
MetaEnum s_MetaFollowFaceType[std::size(s_NameFollowFaceType)];
InfoEnums s_InfoFollowFaceType;

// ANIMATIONSTATE_NONE comes last, at position 2, so a zero value means IDLE and not "no state".
MetaEnumName s_NameAnimationState[] = {
    {"ANIMATIONSTATE_IDLE"},
    {"ANIMATIONSTATE_FORWARD"},
    {"ANIMATIONSTATE_NONE"},
    {"KILNOR_ENUM_TOTAL( AnimationState )"},
    {""},
};
MetaEnum s_MetaAnimationState[std::size(s_NameAnimationState)];
InfoEnums s_InfoAnimationState;

// From here on the tables hold property names of module types. Unlike the enumeration tables they
// have neither a total row nor an empty string at the end, so the property row passes the full
// std::size as its count. MeshID is property 0 and IsWorld is property 1.
constexpr const char* kPropModuleCollideMesh[] = {
    "MeshID",
    "IsWorld",
};
// The extra entry is added by hand because the names array has no closing row to supply it. Two
// properties give 3 MetaEnum entries, one more than the count of 2 in the property row, the same
// surplus as for the enumerations.
MetaEnum s_MetaModuleCollideMesh[std::size(kPropModuleCollideMesh) + 1];
// Each module type is registered under a Get name and a Set name. Both share one names array and
// one MetaEnum array, so a property has the same position for reading and writing; only the
// InfoEnums objects are separate.
InfoEnums s_InfoModuleCollideMeshGet;
InfoEnums s_InfoModuleCollideMeshSet;

constexpr const char* kPropModuleDeathGeneric[] = {
    "DeathFX",
    "DeathFX_1",
};
MetaEnum s_MetaModuleDeathGeneric[std::size(kPropModuleDeathGeneric) + 1];
InfoEnums s_InfoModuleDeathGenericGet;
InfoEnums s_InfoModuleDeathGenericSet;

// Six properties on one line, from ModelId at 0 to UseRGBATint at 5. BindToModelUsingSeed sits
// between Value and the tint pair, so RGBATint is 4.
constexpr const char* kPropModuleVraner[] = {
    "ModelId", "VarName", "Value", "BindToModelUsingSeed", "RGBATint", "UseRGBATint",
};
MetaEnum s_MetaModuleVraner[std::size(kPropModuleVraner) + 1];
InfoEnums s_InfoModuleVranerGet;
InfoEnums s_InfoModuleVranerSet;

constexpr const char* kPropModuleLocomotorHop[] = {
    "HopHeight",
    "HopHeightMax",
    "DebugDrawHopInfo",
    "DebugDrawSpline",
};
MetaEnum s_MetaModuleLocomotorHop[std::size(kPropModuleLocomotorHop) + 1];
InfoEnums s_InfoModuleLocomotorHopGet;
InfoEnums s_InfoModuleLocomotorHopSet;

// The first property has the same spelling as the OffsetType enumeration, but here it is a plain
// string. Nothing in these tables ties the two together, so renaming one leaves the other
// unchanged.
constexpr const char* kPropModuleLocomotorPostProcessOffset[] = {
    "OffsetType",
    "Offset",
};
MetaEnum s_MetaModuleLocomotorPostProcessOffset[std::size(kPropModuleLocomotorPostProcessOffset) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessOffsetGet;
InfoEnums s_InfoModuleLocomotorPostProcessOffsetSet;

constexpr const char* kPropModuleLocomotorRailRolling[] = {
    "BallRadius",
};
MetaEnum s_MetaModuleLocomotorRailRolling[std::size(kPropModuleLocomotorRailRolling) + 1];
InfoEnums s_InfoModuleLocomotorRailRollingGet;
InfoEnums s_InfoModuleLocomotorRailRollingSet;

constexpr const char* kPropModuleRender3DMovie[] = {
    "MovieName",
    "PlayNow",
    "Repeat",
};
MetaEnum s_MetaModuleRender3DMovie[std::size(kPropModuleRender3DMovie) + 1];
InfoEnums s_InfoModuleRender3DMovieGet;
InfoEnums s_InfoModuleRender3DMovieSet;

// This module type has no properties. C++ allows no array of length zero, so there is no kProp
// array and its row passes nullptr and 0. The length 1 is the usual count plus one with a count of
// 0. Giving the type its first property means adding the names array, sizing this one with
// std::size plus 1, and replacing nullptr and 0 in the row.
MetaEnum s_MetaModuleSpawned[1];
InfoEnums s_InfoModuleSpawnedGet;
InfoEnums s_InfoModuleSpawnedSet;

constexpr const char* kPropModuleTimeStopwatch[] = {
    "StartTime_Seconds",
    "CountDirection",
    "TimerStartFX",
};
MetaEnum s_MetaModuleTimeStopwatch[std::size(kPropModuleTimeStopwatch) + 1];
InfoEnums s_InfoModuleTimeStopwatchGet;
InfoEnums s_InfoModuleTimeStopwatchSet;

constexpr const char* kPropModuleScaler[] = {
    "Scale",
    "UseOverride",
};
MetaEnum s_MetaModuleScaler[std::size(kPropModuleScaler) + 1];
InfoEnums s_InfoModuleScalerGet;
InfoEnums s_InfoModuleScalerSet;

// Eleven names in four columns, numbered along the lines: Acceleration opens the second line at 4,
// BeginEasingInDistance the third at 8, and JumpToFollowPosition is last at 10. The column padding
// carries no meaning.
constexpr const char* kPropModuleLocomotorFollow[] = {
    "FollowEntity",          "FollowOffset",   "MinDistance",          "FollowDistance",
    "Acceleration",          "FollowMinSpeed", "FollowMaxSpeed",       "UseEaseIn",
    "BeginEasingInDistance", "AtRestMaxSpeed", "JumpToFollowPosition",
};
MetaEnum s_MetaModuleLocomotorFollow[std::size(kPropModuleLocomotorFollow) + 1];
InfoEnums s_InfoModuleLocomotorFollowGet;
InfoEnums s_InfoModuleLocomotorFollowSet;

// The second line continues the numbering, so DefaultButtonPressed is 3 and
// ChoiceDialogButtonPress is 4.
constexpr const char* kPropModuleDecisionTimer[] = {
    "TimeToDecision",       "DefaultPlayerInput",      "TransactionNeedingInput",
    "DefaultButtonPressed", "ChoiceDialogButtonPress",
};
MetaEnum s_MetaModuleDecisionTimer[std::size(kPropModuleDecisionTimer) + 1];
InfoEnums s_InfoModuleDecisionTimerGet;
InfoEnums s_InfoModuleDecisionTimerSet;

// Another type without properties, as are the two that follow; each keeps the single MetaEnum
// entry and its own Get and Set objects.
MetaEnum s_MetaModuleMenuKeyboard[1];
InfoEnums s_InfoModuleMenuKeyboardGet;
InfoEnums s_InfoModuleMenuKeyboardSet;

MetaEnum s_MetaModuleOnlineLeaderboard[1];
InfoEnums s_InfoModuleOnlineLeaderboardGet;
InfoEnums s_InfoModuleOnlineLeaderboardSet;

MetaEnum s_MetaModuleAICharacterMrTenura[1];
InfoEnums s_InfoModuleAICharacterMrTenuraGet;
InfoEnums s_InfoModuleAICharacterMrTenuraSet;

// Five properties, so the MetaEnum array below has 6 entries. AvatarName at 2 and AvatarIsSetup at
// 3 are neighbours, and swapping them would exchange their meaning in existing data without any
// compile error.
constexpr const char* kPropModuleAnimateTenuraCharacter[] = {
    "CharacterMonitorInfo", "CreatePersona", "AvatarName", "AvatarIsSetup", "DiceBoneName",
};
MetaEnum s_MetaModuleAnimateTenuraCharacter[std::size(kPropModuleAnimateTenuraCharacter) + 1];
InfoEnums s_InfoModuleAnimateTenuraCharacterGet;
InfoEnums s_InfoModuleAnimateTenuraCharacterSet;

constexpr const char* kPropModuleMoney[] = {
    "StartPayment",
    "NumberOfDenominations",
    "NumberOfBillsPerDenomination",
    "BlueprintIdArray",
};
MetaEnum s_MetaModuleMoney[std::size(kPropModuleMoney) + 1];
InfoEnums s_InfoModuleMoneyGet;
InfoEnums s_InfoModuleMoneySet;

} // namespace

// clang-format off
const EnumTable g_Unit5Enums[] = {
    {"MixerEffectOp", s_NameMixerEffectOp, std::size(s_NameMixerEffectOp) - 1, s_MetaMixerEffectOp, false, &s_InfoMixerEffectOp},
    {"OffsetType", s_NameOffsetType, std::size(s_NameOffsetType) - 1, s_MetaOffsetType, false, &s_InfoOffsetType},
    {"StopwatchType", s_NameStopwatchType, std::size(s_NameStopwatchType) - 1, s_MetaStopwatchType, false, &s_InfoStopwatchType},
    {"eAvatarEmotion", s_NameeAvatarEmotion, std::size(s_NameeAvatarEmotion) - 1, s_MetaeAvatarEmotion, false, &s_InfoeAvatarEmotion},
    {"ScreenModal", s_NameScreenModal, std::size(s_NameScreenModal) - 1, s_MetaScreenModal, false, &s_InfoScreenModal},
    {"TenuraGameMessageBoxType", s_NameTenuraGameMessageBoxType, std::size(s_NameTenuraGameMessageBoxType) - 1, s_MetaTenuraGameMessageBoxType, false, &s_InfoTenuraGameMessageBoxType},
    {"TenuraSpaceType", s_NameTenuraSpaceType, std::size(s_NameTenuraSpaceType) - 1, s_MetaTenuraSpaceType, false, &s_InfoTenuraSpaceType},
    {"TenuraSpace", s_NameTenuraSpace, std::size(s_NameTenuraSpace) - 1, s_MetaTenuraSpace, false, &s_InfoTenuraSpace},
    {"DialogResult", s_NameDialogResult, std::size(s_NameDialogResult) - 1, s_MetaDialogResult, false, &s_InfoDialogResult},
    {"TenuraProperties", s_NameTenuraProperties, std::size(s_NameTenuraProperties) - 1, s_MetaTenuraProperties, false, &s_InfoTenuraProperties},
    {"TenuraPropertyGroups", s_NameTenuraPropertyGroups, std::size(s_NameTenuraPropertyGroups) - 1, s_MetaTenuraPropertyGroups, false, &s_InfoTenuraPropertyGroups},
    {"HouseStatus", s_NameHouseStatus, std::size(s_NameHouseStatus) - 1, s_MetaHouseStatus, false, &s_InfoHouseStatus},
    {"MortgageStatus", s_NameMortgageStatus, std::size(s_NameMortgageStatus) - 1, s_MetaMortgageStatus, false, &s_InfoMortgageStatus},
    {"AIDifficultyLevel", s_NameAIDifficultyLevel, std::size(s_NameAIDifficultyLevel) - 1, s_MetaAIDifficultyLevel, false, &s_InfoAIDifficultyLevel},
    {"SpeedDieResult", s_NameSpeedDieResult, std::size(s_NameSpeedDieResult) - 1, s_MetaSpeedDieResult, false, &s_InfoSpeedDieResult},
    {"FollowFaceType", s_NameFollowFaceType, std::size(s_NameFollowFaceType) - 1, s_MetaFollowFaceType, false, &s_InfoFollowFaceType},
    {"AnimationState", s_NameAnimationState, std::size(s_NameAnimationState) - 1, s_MetaAnimationState, false, &s_InfoAnimationState},
};

// Each row repeats its module's name in seven places, and the compiler cannot tell a wrong pairing
// from a right one when the types match. Names, count and MetaEnum array must come from the same
// module: a larger module's count with a smaller module's array would describe entries that do not
// exist. The Get object comes before the Set object, in the same order as the two strings.
const PropertyTable g_Unit5PropertyTables[] = {
    {"ModuleCollideMeshGet", "ModuleCollideMeshSet", kPropModuleCollideMesh, std::size(kPropModuleCollideMesh), s_MetaModuleCollideMesh, &s_InfoModuleCollideMeshGet, &s_InfoModuleCollideMeshSet},
    {"ModuleDeathGenericGet", "ModuleDeathGenericSet", kPropModuleDeathGeneric, std::size(kPropModuleDeathGeneric), s_MetaModuleDeathGeneric, &s_InfoModuleDeathGenericGet, &s_InfoModuleDeathGenericSet},
    {"ModuleVranerGet", "ModuleVranerSet", kPropModuleVraner, std::size(kPropModuleVraner), s_MetaModuleVraner, &s_InfoModuleVranerGet, &s_InfoModuleVranerSet},
    {"ModuleLocomotorHopGet", "ModuleLocomotorHopSet", kPropModuleLocomotorHop, std::size(kPropModuleLocomotorHop), s_MetaModuleLocomotorHop, &s_InfoModuleLocomotorHopGet, &s_InfoModuleLocomotorHopSet},
    {"ModuleLocomotorPostProcessOffsetGet", "ModuleLocomotorPostProcessOffsetSet", kPropModuleLocomotorPostProcessOffset, std::size(kPropModuleLocomotorPostProcessOffset), s_MetaModuleLocomotorPostProcessOffset, &s_InfoModuleLocomotorPostProcessOffsetGet, &s_InfoModuleLocomotorPostProcessOffsetSet},
    {"ModuleLocomotorRailRollingGet", "ModuleLocomotorRailRollingSet", kPropModuleLocomotorRailRolling, std::size(kPropModuleLocomotorRailRolling), s_MetaModuleLocomotorRailRolling, &s_InfoModuleLocomotorRailRollingGet, &s_InfoModuleLocomotorRailRollingSet},
    {"ModuleRender3DMovieGet", "ModuleRender3DMovieSet", kPropModuleRender3DMovie, std::size(kPropModuleRender3DMovie), s_MetaModuleRender3DMovie, &s_InfoModuleRender3DMovieGet, &s_InfoModuleRender3DMovieSet},
    {"ModuleSpawnedGet", "ModuleSpawnedSet", nullptr, 0, s_MetaModuleSpawned, &s_InfoModuleSpawnedGet, &s_InfoModuleSpawnedSet},
    {"ModuleTimeStopwatchGet", "ModuleTimeStopwatchSet", kPropModuleTimeStopwatch, std::size(kPropModuleTimeStopwatch), s_MetaModuleTimeStopwatch, &s_InfoModuleTimeStopwatchGet, &s_InfoModuleTimeStopwatchSet},
    {"ModuleScalerGet", "ModuleScalerSet", kPropModuleScaler, std::size(kPropModuleScaler), s_MetaModuleScaler, &s_InfoModuleScalerGet, &s_InfoModuleScalerSet},
    {"ModuleLocomotorFollowGet", "ModuleLocomotorFollowSet", kPropModuleLocomotorFollow, std::size(kPropModuleLocomotorFollow), s_MetaModuleLocomotorFollow, &s_InfoModuleLocomotorFollowGet, &s_InfoModuleLocomotorFollowSet},
    {"ModuleDecisionTimerGet", "ModuleDecisionTimerSet", kPropModuleDecisionTimer, std::size(kPropModuleDecisionTimer), s_MetaModuleDecisionTimer, &s_InfoModuleDecisionTimerGet, &s_InfoModuleDecisionTimerSet},
    {"ModuleMenuKeyboardGet", "ModuleMenuKeyboardSet", nullptr, 0, s_MetaModuleMenuKeyboard, &s_InfoModuleMenuKeyboardGet, &s_InfoModuleMenuKeyboardSet},
    {"ModuleOnlineLeaderboardGet", "ModuleOnlineLeaderboardSet", nullptr, 0, s_MetaModuleOnlineLeaderboard, &s_InfoModuleOnlineLeaderboardGet, &s_InfoModuleOnlineLeaderboardSet},
    {"ModuleAICharacterMrTenuraGet", "ModuleAICharacterMrTenuraSet", nullptr, 0, s_MetaModuleAICharacterMrTenura, &s_InfoModuleAICharacterMrTenuraGet, &s_InfoModuleAICharacterMrTenuraSet},
    {"ModuleAnimateTenuraCharacterGet", "ModuleAnimateTenuraCharacterSet", kPropModuleAnimateTenuraCharacter, std::size(kPropModuleAnimateTenuraCharacter), s_MetaModuleAnimateTenuraCharacter, &s_InfoModuleAnimateTenuraCharacterGet, &s_InfoModuleAnimateTenuraCharacterSet},
    {"ModuleMoneyGet", "ModuleMoneySet", kPropModuleMoney, std::size(kPropModuleMoney), s_MetaModuleMoney, &s_InfoModuleMoneyGet, &s_InfoModuleMoneySet},
};
// clang-format on

const UnitTables g_Unit5Tables = {g_Unit5Enums, g_Unit5PropertyTables};

// Runs the whole registration of the unit in four steps: enumerations, module types, hybrid types,
// property tables. The order is fixed by the sequence of calls alone, so moving a line changes the
// start-up order.
void RegisterUnit5()
{
    // Walks the array from its first row to its last, so the row order in g_Unit5Enums is the
    // registration order. The reference avoids copying the rows, and a newly added row is picked
    // up without a change here.
    for (const EnumTable& table : g_Unit5Enums)
        RegisterEnum(table);
    // The module and hybrid types are not listed in this unit's tables; they are selected by unit
    // number alone. The 5 must be the same in both calls.
    RegisterModuleTypesOfUnit(5);
    RegisterHybridTypesOfUnit(5);
    // Property tables come last, after both type registrations. Types without properties go
    // through the same call with a null names pointer and a count of 0, so the count has to be
    // respected before a name is read.
    for (const PropertyTable& table : g_Unit5PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

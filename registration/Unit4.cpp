// Start-up registration of game unit 4: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

MetaEnumName s_NameRibbonSpline[] = {
    {"RIBBON_SPLINE_A"},
    {"RIBBON_SPLINE_B"},
    {"KILNOR_ENUM_TOTAL( RibbonSpline )"},
    {""},
};
MetaEnum s_MetaRibbonSpline[std::size(s_NameRibbonSpline)];
InfoEnums s_InfoRibbonSpline;

MetaEnumName s_NameMoveCurve[] = {
    {"MOVE_TYPE_LINEAR"}, {"MOVE_TYPE_ROOT"}, {"MOVE_TYPE_SQUARED"}, {"KILNOR_ENUM_TOTAL( MoveCurve )"}, {""},
};
MetaEnum s_MetaMoveCurve[std::size(s_NameMoveCurve)];
InfoEnums s_InfoMoveCurve;

MetaEnumName s_NameLocomotorFlags[] = {
    {"HASMOVED"},
    {"LOCOMOTORONLYMOVEDLASTTICK"},
    {"DRIVECONTROLLED"},
    {"ORIENTTOVELOCITY"},
    {"DRIVEADDED"},
    {"REMOVEDRIVENEXTFRAME"},
    {"NEEDLERPING"},
    {"USECONTAINORIENTATION"},
    {"USECONTAINOFFSETLOCK"},
    {"KILNOR_ENUM_TOTAL( LocomotorFlags )"},
    {""},
};
MetaEnum s_MetaLocomotorFlags[std::size(s_NameLocomotorFlags)];
InfoEnums s_InfoLocomotorFlags;

MetaEnumName s_NameDifficulty[] = {
    {"EASY"}, {"MEDIUM"}, {"HARD"}, {"KILNOR_ENUM_TOTAL( Difficulty )"}, {""},
};
MetaEnum s_MetaDifficulty[std::size(s_NameDifficulty)];
InfoEnums s_InfoDifficulty;

MetaEnumName s_NameColorTints_Project[] = {
    {"COLOR_01"}, {"COLOR_02"}, {"COLOR_03"},
    {"COLOR_04"}, {"COLOR_05"}, {"COLOR_06"},
    {"COLOR_07"}, {"COLOR_08"}, {"COLOR_09"},
    {"COLOR_10"}, {"COLOR_11"}, {"COLOR_12"},
    {"COLOR_13"}, {"COLOR_14"}, {"COLOR_15"},
    {"COLOR_16"}, {"COLOR_17"}, {"COLOR_18"},
    {"COLOR_19"}, {"COLOR_20"}, {"COLOR_21"},
    {"COLOR_22"}, {"COLOR_23"}, {"COLOR_24"},
    {"COLOR_25"}, {"COLOR_26"}, {"COLOR_27"},
    {"COLOR_28"}, {"COLOR_29"}, {"COLOR_30"},
    {"COLOR_31"}, {"COLOR_32"}, {"KILNOR_ENUM_TOTAL( ColorTints_Project )"},
    {""},
};
MetaEnum s_MetaColorTints_Project[std::size(s_NameColorTints_Project)];
InfoEnums s_InfoColorTints_Project;

MetaEnumName s_NameKyvReplacement[] = {
    {"KYVREPLACEMENT_PLAYER1_TOKEN"},        {"KYVREPLACEMENT_PLAYER2_TOKEN"},
    {"KYVREPLACEMENT_PLAYER3_TOKEN"},        {"KYVREPLACEMENT_PLAYER4_TOKEN"},
    {"KYVREPLACEMENT_PLAYER1_MAP_TOKEN"},    {"KYVREPLACEMENT_PLAYER2_MAP_TOKEN"},
    {"KYVREPLACEMENT_PLAYER3_MAP_TOKEN"},    {"KYVREPLACEMENT_PLAYER4_MAP_TOKEN"},
    {"KYVREPLACEMENT_BOARD0_SELECT"},        {"KYVREPLACEMENT_BOARD1_SELECT"},
    {"KYVREPLACEMENT_BOARD2_SELECT"},        {"KYVREPLACEMENT_BOARD3_SELECT"},
    {"KYVREPLACEMENT_BOARD4_SELECT"},        {"KYVREPLACEMENT_STORE_PREVIEW"},
    {"KYVREPLACEMENT_STORE0_SELECT"},        {"KYVREPLACEMENT_STORE1_SELECT"},
    {"KYVREPLACEMENT_STORE2_SELECT"},        {"KYVREPLACEMENT_STORE3_SELECT"},
    {"KYVREPLACEMENT_TOKEN0_SELECT"},        {"KYVREPLACEMENT_TOKEN1_SELECT"},
    {"KYVREPLACEMENT_TOKEN2_SELECT"},        {"KYVREPLACEMENT_TOKEN3_SELECT"},
    {"KYVREPLACEMENT_TOKEN_CHAR_0_SELECT"},  {"KYVREPLACEMENT_TOKEN_CHAR_1_SELECT"},
    {"KYVREPLACEMENT_TOKEN_CHAR_2_SELECT"},  {"KYVREPLACEMENT_TOKEN_CHAR_3_SELECT"},
    {"KYVREPLACEMENT_DEED_RAILROAD_0"},      {"KYVREPLACEMENT_DEED_RAILROAD_1"},
    {"KYVREPLACEMENT_DEED_RAILROAD_2"},      {"KYVREPLACEMENT_DEED_RAILROAD_3"},
    {"KYVREPLACEMENT_DEED_UTILITY_0"},       {"KYVREPLACEMENT_DEED_UTILITY_1"},
    {"KYVREPLACEMENT_DEED_LUXURY_TAX"},      {"KYVREPLACEMENT_HUD_MAP"},
    {"KYVREPLACEMENT_HUD_GO_CORNER"},        {"KYVREPLACEMENT_DEED_GO_CORNER"},
    {"KILNOR_ENUM_TOTAL( KyvReplacement )"}, {""},
};
MetaEnum s_MetaKyvReplacement[std::size(s_NameKyvReplacement)];
InfoEnums s_InfoKyvReplacement;

MetaEnumName s_NameTokenAbilityTriggerEvent[] = {
    {"TATE_NONE"},
    {"TATE_GAME_START"},
    {"TATE_BUYS_PROPERTY"},
    {"TATE_PAY_BAIL"},
    {"TATE_PAY_TAX"},
    {"TATE_PAY_RENT"},
    {"TATE_MORTGAGE"},
    {"TATE_UNMORTGAGE"},
    {"TATE_BUILDS"},
    {"TATE_UNBUILDS"},
    {"TATE_LANDS_ON"},
    {"TATE_RECEIVE_CARD"},
    {"TATE_RECEIVE_SALARY"},
    {"TATE_ROLL_NUMBER"},
    {"TATE_ROLL_DOUBLES"},
    {"TATE_AUCTION"},
    {"KILNOR_ENUM_TOTAL( TokenAbilityTriggerEvent )"},
    {""},
};
MetaEnum s_MetaTokenAbilityTriggerEvent[std::size(s_NameTokenAbilityTriggerEvent)];
InfoEnums s_InfoTokenAbilityTriggerEvent;

MetaEnumName s_NameTokenAbilityEffect[] = {
    {"TAE_NONE"},
    {"TAE_PAY"},
    {"KILNOR_ENUM_TOTAL( TokenAbilityEffect )"},
    {""},
};
MetaEnum s_MetaTokenAbilityEffect[std::size(s_NameTokenAbilityEffect)];
InfoEnums s_InfoTokenAbilityEffect;

MetaEnumName s_NameTokenAbilityTriggeringPlayer[] = {
    {"TATP_NONE"},
    {"TATP_SELF"},
    {"TATP_OTHER"},
    {"TATP_ANY"},
    {"KILNOR_ENUM_TOTAL( TokenAbilityTriggeringPlayer )"},
    {""},
};
MetaEnum s_MetaTokenAbilityTriggeringPlayer[std::size(s_NameTokenAbilityTriggeringPlayer)];
InfoEnums s_InfoTokenAbilityTriggeringPlayer;

MetaEnumName s_NameTokenAbilitySpace[] = {
    {"TAS_ANY"},
    {"TAS_FREE_PARKING"},
    {"TAS_GO"},
    {"TAS_JAIL"},
    {"TAS_RAILROAD"},
    {"TAS_UTILITY"},
    {"TAS_PARK"},
    {"TAS_HOUSE"},
    {"TAS_HOTEL"},
    {"TAS_MORTGAGED"},
    {"TAS_OCCUPIED_SELF"},
    {"TAS_OCCUPIED_OTHER"},
    {"KILNOR_ENUM_TOTAL( TokenAbilitySpace )"},
    {""},
};
MetaEnum s_MetaTokenAbilitySpace[std::size(s_NameTokenAbilitySpace)];
InfoEnums s_InfoTokenAbilitySpace;

MetaEnumName s_NameTokenAbilityEffectedPlayer[] = {
    {"TAEP_NONE"},
    {"TAEP_BANK"},
    {"TAEP_SELF"},
    {"TAEP_SELF_TILE"},
    {"TAEP_TRIGGER"},
    {"TAEP_TRIGGER_TILE"},
    {"TAEP_ALLPLAYERS"},
    {"KILNOR_ENUM_TOTAL( TokenAbilityEffectedPlayer )"},
    {""},
};
MetaEnum s_MetaTokenAbilityEffectedPlayer[std::size(s_NameTokenAbilityEffectedPlayer)];
InfoEnums s_InfoTokenAbilityEffectedPlayer;

MetaEnumName s_NameTokenAbilityScalerReference[] = {
    {"TASR_ONE"},
    {"TASR_START_CASH"},
    {"TASR_RENT"},
    {"TASR_SALARY"},
    {"TASR_PERCENT"},
    {"TASR_TAX"},
    {"TASR_PROPERTIES"},
    {"TASR_JAIL_FREE_CARDS"},
    {"TASR_HOUSES"},
    {"TASR_HOTELS"},
    {"TASR_DICE_ROLL"},
    {"TASR_BUILD_COST"},
    {"TASR_AUCTION_AMOUNT"},
    {"TASR_SALE_PRICE"},
    {"KILNOR_ENUM_TOTAL( TokenAbilityScalerReference )"},
    {""},
};
MetaEnum s_MetaTokenAbilityScalerReference[std::size(s_NameTokenAbilityScalerReference)];
InfoEnums s_InfoTokenAbilityScalerReference;

MetaEnumName s_NameKzvVariables[] = {
    {"KZV_VAR_NONE"},
    {"KZV_VAR_BOOL_TRUE"},
    {"KZV_VAR_BOOL_FALSE"},
    {"KZV_VAR_FP32_FRAME_NUMBER"},
    {"KZV_VAR_BOOL_HAPPY"},
    {"KZV_VAR_BOOL_SAD"},
    {"KZV_VAR_BOOL_SURPRISE"},
    {"KZV_VAR_BOOL_PAY"},
    {"KZV_VAR_BOOL_THINKING"},
    {"KZV_VAR_BOOL_DICEROLL"},
    {"KZV_VAR_BOOL_FORWARD"},
    {"KZV_VAR_BOOL_AIMPITCH"},
    {"KZV_VAR_BOOL_AIMYAW"},
    {"KZV_VAR_FP32_HQ_STATE"},
    {"KZV_VAR_FP32_HQ_SPEED"},
    {"KZV_VAR_BOOL_INFORM"},
    {"KZV_VAR_BOOL_ACTIVATE"},
    {"KZV_VAR_BOOL_GIVE"},
    {"KZV_VAR_BOOL_RECIEVE"},
    {"KZV_VAR_BOOL_SKELLAN"},
    {"KZV_VAR_BOOL_ENDTALKING"},
    {"KZV_VAR_BOOL_EXIT"},
    {"KZV_VAR_BOOL_BACKWARD"},
    {"KZV_VAR_BOOL_BORED"},
    {"KZV_VAR_BOOL_INJAIL"},
    {"KZV_VAR_BOOL_ANGRY"},
    {"KZV_VAR_BOOL_DICESTOP"},
    {"KZV_VAR_BOOL_LINEUP"},
    {"KILNOR_ENUM_TOTAL( KzvVariables )"},
    {""},
};
MetaEnum s_MetaKzvVariables[std::size(s_NameKzvVariables)];
InfoEnums s_InfoKzvVariables;

constexpr const char* kPropModuleBodyGeneric[] = {
    "HitDamageFX",
};
MetaEnum s_MetaModuleBodyGeneric[std::size(kPropModuleBodyGeneric) + 1];
InfoEnums s_InfoModuleBodyGenericGet;
InfoEnums s_InfoModuleBodyGenericSet;

constexpr const char* kPropModuleCollideFX[] = {
    "CollideFX",
    "KindOfFlag",
    "IgnoreKindOfFlag",
    "UseImpactPoint",
    "UseImpactPointAttached",
    "PlayAtCollideCenterOfMass",
    "NumTimesToTrigger",
    "VelocityThreshold",
    "MinFXForce",
    "MaxFXForce",
    "MaxCollisionsOnTriggerer",
    "UseSeed",
};
MetaEnum s_MetaModuleCollideFX[std::size(kPropModuleCollideFX) + 1];
InfoEnums s_InfoModuleCollideFXGet;
InfoEnums s_InfoModuleCollideFXSet;

constexpr const char* kPropModuleDataSpline[] = {
    "Spline",
    "MatrixSpline",
    "DebugDraw",
    "DebugColor",
};
MetaEnum s_MetaModuleDataSpline[std::size(kPropModuleDataSpline) + 1];
InfoEnums s_InfoModuleDataSplineGet;
InfoEnums s_InfoModuleDataSplineSet;

constexpr const char* kPropModuleEmitterTarsk[] = {
    "InstanceCount", "LifeDuration", "AttachedToEntity", "DestroyWithEntity", "UsesAttachmentRotation",
    "TintColor",     "LefId",
};
MetaEnum s_MetaModuleEmitterTarsk[std::size(kPropModuleEmitterTarsk) + 1];
InfoEnums s_InfoModuleEmitterTarskGet;
InfoEnums s_InfoModuleEmitterTarskSet;

constexpr const char* kPropModuleLocomotorGeneric[] = {
    "UseContainOrientation",
    "UseContainOffsetLock",
    "DriveType",
    "DriveLinearForce",
    "DriveAngularForce",
    "DriveLinearVelocity",
    "DriveAngularVelocity",
    "SpringConstant",
    "Damping",
    "OrientToVelocity",
    "UpdateRigidBodyUsingApplyHardKeyFrame",
    "DebugDrawDrive",
};
MetaEnum s_MetaModuleLocomotorGeneric[std::size(kPropModuleLocomotorGeneric) + 1];
InfoEnums s_InfoModuleLocomotorGenericGet;
InfoEnums s_InfoModuleLocomotorGenericSet;

constexpr const char* kPropModuleLocomotorPostProcessHuman[] = {
    "PunchA",      "DecayA",      "PunchB",    "DecayB",    "DecayC",      "PitchScale",
    "MinVelocity", "MaxVelocity", "MinPeriod", "MaxPeriod", "SurfaceType", "MaxVerticalPercent",
    "StepFX",
};
MetaEnum s_MetaModuleLocomotorPostProcessHuman[std::size(kPropModuleLocomotorPostProcessHuman) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessHumanGet;
InfoEnums s_InfoModuleLocomotorPostProcessHumanSet;

MetaEnum s_MetaModuleLocomotorRailMatrix[1];
InfoEnums s_InfoModuleLocomotorRailMatrixGet;
InfoEnums s_InfoModuleLocomotorRailMatrixSet;

constexpr const char* kPropModuleRender3DBase[] = {
    "ShadowScale",
    "ShadowsType",
    "ShadowHeightOffset",
    "ShadowUsesRayCast",
    "ShadowRayCastTopOffset",
    "ShadowRayCastBottomOffset",
    "ShadowModifyOpacity",
    "TintTextureIdx",
    "TintMaxColors",
    "TintColors",
    "UseLightModulationMap",
};
MetaEnum s_MetaModuleRender3DBase[std::size(kPropModuleRender3DBase) + 1];
InfoEnums s_InfoModuleRender3DBaseGet;
InfoEnums s_InfoModuleRender3DBaseSet;

constexpr const char* kPropModuleScore[] = {
    "ScoreEffect",
    "MultiplierMax",
};
MetaEnum s_MetaModuleScore[std::size(kPropModuleScore) + 1];
InfoEnums s_InfoModuleScoreGet;
InfoEnums s_InfoModuleScoreSet;

constexpr const char* kPropModuleTimer[] = {
    "DurationMS",           "Loop",
    "StartOnActivate",      "RunWhenPaused",
    "StartScript",          "StartEntityParam",
    "StartBlueprintParam",  "Alert1TriggerMS",
    "Alert1Script",         "Alert1EntityParam",
    "Alert1BlueprintParam", "Alert2TriggerMS",
    "Alert2Script",         "Alert2EntityParam",
    "Alert2BlueprintParam", "Alert3TriggerMS",
    "Alert3Script",         "Alert3EntityParam",
    "Alert3BlueprintParam", "Alert4TriggerMS",
    "Alert4Script",         "Alert4EntityParam",
    "Alert4BlueprintParam", "Alert5TriggerMS",
    "Alert5Script",         "Alert5EntityParam",
    "Alert5BlueprintParam", "EndScript",
    "EndEntityParam",       "EndBlueprintParam",
};
MetaEnum s_MetaModuleTimer[std::size(kPropModuleTimer) + 1];
InfoEnums s_InfoModuleTimerGet;
InfoEnums s_InfoModuleTimerSet;

constexpr const char* kPropModuleCamera[] = {
    "NearPlane", "FarPlane", "BlurFactor", "FOV", "AllowStreamAtTarget", "FocusDistance", "FocusRange",
};
MetaEnum s_MetaModuleCamera[std::size(kPropModuleCamera) + 1];
InfoEnums s_InfoModuleCameraGet;
InfoEnums s_InfoModuleCameraSet;

constexpr const char* kPropModuleSoundObject[] = {
    "UpdateFrequency",
    "InitSoundEventName",
    "DeInitSoundEventName",
    "MaxDelayUntilSoundTrigger",
};
MetaEnum s_MetaModuleSoundObject[std::size(kPropModuleSoundObject) + 1];
InfoEnums s_InfoModuleSoundObjectGet;
InfoEnums s_InfoModuleSoundObjectSet;

MetaEnum s_MetaModuleLocomotorDie[1];
InfoEnums s_InfoModuleLocomotorDieGet;
InfoEnums s_InfoModuleLocomotorDieSet;

MetaEnum s_MetaModuleControllerChangedPopup[1];
InfoEnums s_InfoModuleControllerChangedPopupGet;
InfoEnums s_InfoModuleControllerChangedPopupSet;

MetaEnum s_MetaModuleMenuHouseRules[1];
InfoEnums s_InfoModuleMenuHouseRulesGet;
InfoEnums s_InfoModuleMenuHouseRulesSet;

MetaEnum s_MetaModuleOnlineBrowser[1];
InfoEnums s_InfoModuleOnlineBrowserGet;
InfoEnums s_InfoModuleOnlineBrowserSet;

MetaEnum s_MetaModuleTRCPopup[1];
InfoEnums s_InfoModuleTRCPopupGet;
InfoEnums s_InfoModuleTRCPopupSet;

constexpr const char* kPropModuleAICharacterBase[] = {
    "MaxLookDist",
    "HeadTrackingBoneName",
    "LookAtBoneName",
};
MetaEnum s_MetaModuleAICharacterBase[std::size(kPropModuleAICharacterBase) + 1];
InfoEnums s_InfoModuleAICharacterBaseGet;
InfoEnums s_InfoModuleAICharacterBaseSet;

constexpr const char* kPropModuleAnimateGenericTenura[] = {
    "IdleAnimName",
    "KzvVariable1",
    "KzvVariableDataChannel1",
    "KzvVariable2",
    "KzvVariableDataChannel2",
    "KzvVariable3",
    "KzvVariableDataChannel3",
    "KzvVariable4",
    "KzvVariableDataChannel4",
    "KzvVariable5",
    "KzvVariableDataChannel5",
    "KzvVariable6",
    "KzvVariableDataChannel6",
    "KzvVariable7",
    "KzvVariableDataChannel7",
    "KzvVariable8",
    "KzvVariableDataChannel8",
    "KzvVariable9",
    "KzvVariableDataChannel9",
    "KzvVariable10",
    "KzvVariableDataChannel10",
    "KzvVariable11",
    "KzvVariableDataChannel11",
    "KzvVariable12",
    "KzvVariableDataChannel12",
    "KzvVariable13",
    "KzvVariableDataChannel13",
    "KzvVariable14",
    "KzvVariableDataChannel14",
    "KzvVariable15",
    "KzvVariableDataChannel15",
    "KzvVariable16",
    "KzvVariableDataChannel16",
    "KzvVariable17",
    "KzvVariableDataChannel17",
    "KzvVariable18",
    "KzvVariableDataChannel18",
    "KzvVariable19",
    "KzvVariableDataChannel19",
    "KzvVariable20",
    "KzvVariableDataChannel20",
    "KzvVariable21",
    "KzvVariableDataChannel21",
    "KzvVariable22",
    "KzvVariableDataChannel22",
    "KzvVariable23",
    "KzvVariableDataChannel23",
    "KzvVariable24",
    "KzvVariableDataChannel24",
    "KzvVariable25",
    "KzvVariableDataChannel25",
    "KzvVariable26",
    "KzvVariableDataChannel26",
    "KzvVariable27",
    "KzvVariableDataChannel27",
    "KzvVariable28",
    "KzvVariableDataChannel28",
};
MetaEnum s_MetaModuleAnimateGenericTenura[std::size(kPropModuleAnimateGenericTenura) + 1];
InfoEnums s_InfoModuleAnimateGenericTenuraGet;
InfoEnums s_InfoModuleAnimateGenericTenuraSet;

constexpr const char* kPropModuleHFStateMachinePlayerSub[] = {
    "SubMachineOwnerState",
    "RegisterForSkipping",
};
MetaEnum s_MetaModuleHFStateMachinePlayerSub[std::size(kPropModuleHFStateMachinePlayerSub) + 1];
InfoEnums s_InfoModuleHFStateMachinePlayerSubGet;
InfoEnums s_InfoModuleHFStateMachinePlayerSubSet;

} // namespace

// clang-format off
const EnumTable g_Unit4Enums[] = {
    {"RibbonSpline", s_NameRibbonSpline, std::size(s_NameRibbonSpline) - 1, s_MetaRibbonSpline, false, &s_InfoRibbonSpline},
    {"MoveCurve", s_NameMoveCurve, std::size(s_NameMoveCurve) - 1, s_MetaMoveCurve, false, &s_InfoMoveCurve},
    {"LocomotorFlags", s_NameLocomotorFlags, std::size(s_NameLocomotorFlags) - 1, s_MetaLocomotorFlags, false, &s_InfoLocomotorFlags},
    {"Difficulty", s_NameDifficulty, std::size(s_NameDifficulty) - 1, s_MetaDifficulty, false, &s_InfoDifficulty},
    {"ColorTints_Project", s_NameColorTints_Project, std::size(s_NameColorTints_Project) - 1, s_MetaColorTints_Project, false, &s_InfoColorTints_Project},
    {"KyvReplacement", s_NameKyvReplacement, std::size(s_NameKyvReplacement) - 1, s_MetaKyvReplacement, false, &s_InfoKyvReplacement},
    {"TokenAbilityTriggerEvent", s_NameTokenAbilityTriggerEvent, std::size(s_NameTokenAbilityTriggerEvent) - 1, s_MetaTokenAbilityTriggerEvent, false, &s_InfoTokenAbilityTriggerEvent},
    {"TokenAbilityEffect", s_NameTokenAbilityEffect, std::size(s_NameTokenAbilityEffect) - 1, s_MetaTokenAbilityEffect, false, &s_InfoTokenAbilityEffect},
    {"TokenAbilityTriggeringPlayer", s_NameTokenAbilityTriggeringPlayer, std::size(s_NameTokenAbilityTriggeringPlayer) - 1, s_MetaTokenAbilityTriggeringPlayer, false, &s_InfoTokenAbilityTriggeringPlayer},
    {"TokenAbilitySpace", s_NameTokenAbilitySpace, std::size(s_NameTokenAbilitySpace) - 1, s_MetaTokenAbilitySpace, false, &s_InfoTokenAbilitySpace},
    {"TokenAbilityEffectedPlayer", s_NameTokenAbilityEffectedPlayer, std::size(s_NameTokenAbilityEffectedPlayer) - 1, s_MetaTokenAbilityEffectedPlayer, false, &s_InfoTokenAbilityEffectedPlayer},
    {"TokenAbilityScalerReference", s_NameTokenAbilityScalerReference, std::size(s_NameTokenAbilityScalerReference) - 1, s_MetaTokenAbilityScalerReference, false, &s_InfoTokenAbilityScalerReference},
    {"KzvVariables", s_NameKzvVariables, std::size(s_NameKzvVariables) - 1, s_MetaKzvVariables, false, &s_InfoKzvVariables},
};

const PropertyTable g_Unit4PropertyTables[] = {
    {"ModuleBodyGenericGet", "ModuleBodyGenericSet", kPropModuleBodyGeneric, std::size(kPropModuleBodyGeneric), s_MetaModuleBodyGeneric, &s_InfoModuleBodyGenericGet, &s_InfoModuleBodyGenericSet},
    {"ModuleCollideFXGet", "ModuleCollideFXSet", kPropModuleCollideFX, std::size(kPropModuleCollideFX), s_MetaModuleCollideFX, &s_InfoModuleCollideFXGet, &s_InfoModuleCollideFXSet},
    {"ModuleDataSplineGet", "ModuleDataSplineSet", kPropModuleDataSpline, std::size(kPropModuleDataSpline), s_MetaModuleDataSpline, &s_InfoModuleDataSplineGet, &s_InfoModuleDataSplineSet},
    {"ModuleEmitterTarskGet", "ModuleEmitterTarskSet", kPropModuleEmitterTarsk, std::size(kPropModuleEmitterTarsk), s_MetaModuleEmitterTarsk, &s_InfoModuleEmitterTarskGet, &s_InfoModuleEmitterTarskSet},
    {"ModuleLocomotorGenericGet", "ModuleLocomotorGenericSet", kPropModuleLocomotorGeneric, std::size(kPropModuleLocomotorGeneric), s_MetaModuleLocomotorGeneric, &s_InfoModuleLocomotorGenericGet, &s_InfoModuleLocomotorGenericSet},
    {"ModuleLocomotorPostProcessHumanGet", "ModuleLocomotorPostProcessHumanSet", kPropModuleLocomotorPostProcessHuman, std::size(kPropModuleLocomotorPostProcessHuman), s_MetaModuleLocomotorPostProcessHuman, &s_InfoModuleLocomotorPostProcessHumanGet, &s_InfoModuleLocomotorPostProcessHumanSet},
    {"ModuleLocomotorRailMatrixGet", "ModuleLocomotorRailMatrixSet", nullptr, 0, s_MetaModuleLocomotorRailMatrix, &s_InfoModuleLocomotorRailMatrixGet, &s_InfoModuleLocomotorRailMatrixSet},
    {"ModuleRender3DBaseGet", "ModuleRender3DBaseSet", kPropModuleRender3DBase, std::size(kPropModuleRender3DBase), s_MetaModuleRender3DBase, &s_InfoModuleRender3DBaseGet, &s_InfoModuleRender3DBaseSet},
    {"ModuleScoreGet", "ModuleScoreSet", kPropModuleScore, std::size(kPropModuleScore), s_MetaModuleScore, &s_InfoModuleScoreGet, &s_InfoModuleScoreSet},
    {"ModuleTimerGet", "ModuleTimerSet", kPropModuleTimer, std::size(kPropModuleTimer), s_MetaModuleTimer, &s_InfoModuleTimerGet, &s_InfoModuleTimerSet},
    {"ModuleCameraGet", "ModuleCameraSet", kPropModuleCamera, std::size(kPropModuleCamera), s_MetaModuleCamera, &s_InfoModuleCameraGet, &s_InfoModuleCameraSet},
    {"ModuleSoundObjectGet", "ModuleSoundObjectSet", kPropModuleSoundObject, std::size(kPropModuleSoundObject), s_MetaModuleSoundObject, &s_InfoModuleSoundObjectGet, &s_InfoModuleSoundObjectSet},
    {"ModuleLocomotorDieGet", "ModuleLocomotorDieSet", nullptr, 0, s_MetaModuleLocomotorDie, &s_InfoModuleLocomotorDieGet, &s_InfoModuleLocomotorDieSet},
    {"ModuleControllerChangedPopupGet", "ModuleControllerChangedPopupSet", nullptr, 0, s_MetaModuleControllerChangedPopup, &s_InfoModuleControllerChangedPopupGet, &s_InfoModuleControllerChangedPopupSet},
    {"ModuleMenuHouseRulesGet", "ModuleMenuHouseRulesSet", nullptr, 0, s_MetaModuleMenuHouseRules, &s_InfoModuleMenuHouseRulesGet, &s_InfoModuleMenuHouseRulesSet},
    {"ModuleOnlineBrowserGet", "ModuleOnlineBrowserSet", nullptr, 0, s_MetaModuleOnlineBrowser, &s_InfoModuleOnlineBrowserGet, &s_InfoModuleOnlineBrowserSet},
    {"ModuleTRCPopupGet", "ModuleTRCPopupSet", nullptr, 0, s_MetaModuleTRCPopup, &s_InfoModuleTRCPopupGet, &s_InfoModuleTRCPopupSet},
    {"ModuleAICharacterBaseGet", "ModuleAICharacterBaseSet", kPropModuleAICharacterBase, std::size(kPropModuleAICharacterBase), s_MetaModuleAICharacterBase, &s_InfoModuleAICharacterBaseGet, &s_InfoModuleAICharacterBaseSet},
    {"ModuleAnimateGenericTenuraGet", "ModuleAnimateGenericTenuraSet", kPropModuleAnimateGenericTenura, std::size(kPropModuleAnimateGenericTenura), s_MetaModuleAnimateGenericTenura, &s_InfoModuleAnimateGenericTenuraGet, &s_InfoModuleAnimateGenericTenuraSet},
    {"ModuleHFStateMachinePlayerSubGet", "ModuleHFStateMachinePlayerSubSet", kPropModuleHFStateMachinePlayerSub, std::size(kPropModuleHFStateMachinePlayerSub), s_MetaModuleHFStateMachinePlayerSub, &s_InfoModuleHFStateMachinePlayerSubGet, &s_InfoModuleHFStateMachinePlayerSubSet},
};
// clang-format on

const UnitTables g_Unit4Tables = {g_Unit4Enums, g_Unit4PropertyTables};

void RegisterUnit4()
{
    for (const EnumTable& table : g_Unit4Enums)
        RegisterEnum(table);
    RegisterModuleTypesOfUnit(4);
    RegisterHybridTypesOfUnit(4);
    for (const PropertyTable& table : g_Unit4PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

// Start-up registration of game unit 7: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Builds unit 7's static description tables and feeds them to the registration calls at start-up.
// Enumeration name lists end in a total row and an empty string, while property lists hold nothing
// but property names, so the first kind is registered with its size minus one and the second with
// its full size. In both cases the MetaEnum array is one slot longer than the registered count.
// The row tables at the end gather the lists, arrays and InfoEnums, and RegisterUnit7 goes through
// enumerations, module types, hybrid types and property tables in that order.
MetaEnumName s_NameContainType[] = {
    {"NOT_CONTAINED"},
    {"CONTAINED_BY_ENTITY"},
    {"CONTAINED_BY_BONE"},
    {"KILNOR_ENUM_TOTAL( ContainType )"},
    {""},
};
// Five slots: three containment states, the total row and the empty last row. The registered count
// is 4, because the row in g_Unit7Enums subtracts the empty one.
MetaEnum s_MetaContainType[std::size(s_NameContainType)];
InfoEnums s_InfoContainType;

// Despite the name, these rows give consecutive values and not bit masks: DO_UPDATES is 3, not 8.
// Combining them with a bitwise OR would mix them up, since 1 | 2 is also 3.
MetaEnumName s_NameEntityFlags[] = {
    {"ADDED_TO_WORLD"},
    {"FLAGGED_FOR_DELETION"},
    {"STREAM_LOADED"},
    {"DO_UPDATES"},
    {"DO_RENDER_UPDATES"},
    {"KILNOR_ENUM_TOTAL( EntityFlags )"},
    {""},
};
MetaEnum s_MetaEntityFlags[std::size(s_NameEntityFlags)];
InfoEnums s_InfoEntityFlags;

// INPUT_NONE is 16, in the middle of the list, so a zeroed value means INPUT_TURN_LEFT and not "no
// input". Code that needs the neutral value must name it. The real inputs continue after it up to
// INPUT_FASTFORWARD at 24.
MetaEnumName s_NameInputType[] = {
    {"INPUT_TURN_LEFT"},
    {"INPUT_TURN_RIGHT"},
    {"INPUT_MOVE_FORWARD"},
    {"INPUT_MOVE_REVERSE"},
    {"INPUT_SPECIAL_ABILITY_1"},
    {"INPUT_SPECIAL_ABILITY_2"},
    {"INPUT_EZJOIN"},
    {"INPUT_VEHICLE_ATTACK"},
    {"INPUT_GRID_UP"},
    {"INPUT_GRID_DOWN"},
    {"INPUT_GRID_LEFT"},
    {"INPUT_GRID_RIGHT"},
    {"INPUT_INCREASE_ROULETTE_SPIN"},
    {"INPUT_DECREASE_ROULETTE_SPIN"},
    {"INPUT_ROULETTE_PLACETOKEN"},
    {"INPUT_ROULETTE_CANCELPURCHASE"},
    {"INPUT_NONE"},
    {"INPUT_PAUSEGAME"},
    {"INPUT_GESTURE_FLICK"},
    {"INPUT_SCRIPTCONTINUE"},
    {"INPUT_SCRIPTSTEP"},
    {"INPUT_SCROLLDEBUGTEXT_UP"},
    {"INPUT_SCROLLDEBUGTEXT_DOWN"},
    {"INPUT_TOGGLESCRIPTTEXT"},
    {"INPUT_FASTFORWARD"},
    {"KILNOR_ENUM_TOTAL( InputType )"},
    {""},
};
// Has 27 slots for 25 inputs, the total row and the empty last row.
MetaEnum s_MetaInputType[std::size(s_NameInputType)];
InfoEnums s_InfoInputType;

// COLLIDE_FX_PRIORITY (7) and USE_COLLIDE_FX_PRIORITY (8) are two separate parameters next to each
// other. The total row sits at 11, the number of parameters before it.
MetaEnumName s_NameFXParamType[] = {
    {"PIP_SCORE"},
    {"PIP_SCORE_SIGN"},
    {"FORCE_PERCENT"},
    {"PLAYER_INDEX"},
    {"DELAY"},
    {"MAT_TYPE"},
    {"CALLING_SEED"},
    {"COLLIDE_FX_PRIORITY"},
    {"USE_COLLIDE_FX_PRIORITY"},
    {"TINT_COLOR"},
    {"AUDIO_SURFACE"},
    {"KILNOR_ENUM_TOTAL( FXParamType )"},
    {""},
};
MetaEnum s_MetaFXParamType[std::size(s_NameFXParamType)];
InfoEnums s_InfoFXParamType;

// The doubled "e" in the variable name comes from joining s_Name to the registered name
// eImprovementState. ONEHOUSE to FOURHOUSES take 5 to 8, so the value minus 4 gives the number of
// houses, for example 7 - 4 = 3 for THREEHOUSES. That holds for those four rows alone: HOTEL is 9,
// and TENURIZED at 4 comes before the houses.
MetaEnumName s_NameeImprovementState[] = {
    {"BUILDINGIDLE"},
    {"NOTIMPROVED"},
    {"MORTGAGEDSHACK"},
    {"IMPROVED"},
    {"TENURIZED"},
    {"ONEHOUSE"},
    {"TWOHOUSES"},
    {"THREEHOUSES"},
    {"FOURHOUSES"},
    {"HOTEL"},
    {"KILNOR_ENUM_TOTAL( eImprovementState )"},
    {""},
};
MetaEnum s_MetaeImprovementState[std::size(s_NameeImprovementState)];
InfoEnums s_InfoeImprovementState;

// Events run from 0 to 145, with the total row at 146. The UNNAMED rows carry their own position
// in their text, 22 to 24 and 90 to 91, which gives a quick check that nothing above them was
// added or dropped. Removing one would shift each later event down by one. Start and stop events
// are not paired by a fixed distance: HQ_TOWER_1 (43) and HQ_TOWER_1_STOP (47) are 4 apart, but
// HQ_BREAK_THRU_GROUND is 42 and its stop event 145.
MetaEnumName s_NameTenuraAudioEvent[] = {
    {"UI_AUCTION_JUMP_PLAYER1"},
    {"UI_AUCTION_JUMP_PLAYER2"},
    {"UI_AUCTION_JUMP_PLAYER3"},
    {"UI_AUCTION_JUMP_PLAYER4"},
    {"UI_MAP_OPEN"},
    {"UI_MOUSE_OVER"},
    {"UI_POPUP_WINDOW_OPEN"},
    {"UI_POPUP_WINDOW_CLOSE"},
    {"UI_SELECTION_CONFIRM"},
    {"UI_SELECTION_CANCEL"},
    {"UI_TRADE_TAB_DOWN"},
    {"UI_TRADE_TAB_UP"},
    {"UI_TRADE_TAB_RIGHT"},
    {"UI_TRADE_TAB_LEFT"},
    {"UI_TRADE_PROPOSE"},
    {"UI_TRADE_ACCEPT"},
    {"UI_TRADE_REJECT"},
    {"UI_TOKEN_SELECT_CAR"},
    {"UI_TOKEN_SELECT_DOG"},
    {"UI_TOKEN_SELECT_JOIN_GAME"},
    {"UI_TOKEN_SELECT_SHOE"},
    {"UI_TOKEN_SELECT_SWITCH_AVATAR"},
    {"UNNAMED_TENURAAUDIOEVENT_22"},
    {"UNNAMED_TENURAAUDIOEVENT_23"},
    {"UNNAMED_TENURAAUDIOEVENT_24"},
    {"UI_BEGINGAMECOUNTDOWN_THREE"},
    {"UI_BEGINGAMECOUNTDOWN_TWO"},
    {"UI_BEGINGAMECOUNTDOWN_ONE"},
    {"BANKRUPTCY"},
    {"BANKRUPTCY_DECLARE"},
    {"BUILD_HOTEL"},
    {"BUILD_HOUSE"},
    {"CARD_PULL_SKELLAN"},
    {"CARD_PULL_TOLCHEST"},
    {"DICE_SHAKE"},
    {"DICE_SPIN"},
    {"DICE_STOP"},
    {"DICE_THROW"},
    {"DICE_THROW_DOUBLES"},
    {"DRAW_SKELLAN_CARD"},
    {"DRAW_TOLVANE_CHEST_CARD"},
    {"FREE_PARKING"},
    {"HQ_BREAK_THRU_GROUND"},
    {"HQ_TOWER_1"},
    {"HQ_TOWER_2"},
    {"HQ_TOWER_3"},
    {"HQ_TOWER_4"},
    {"HQ_TOWER_1_STOP"},
    {"HQ_TOWER_2_STOP"},
    {"HQ_TOWER_3_STOP"},
    {"HQ_TOWER_4_STOP"},
    {"HQ_METAL_TO_GOLD"},
    {"HQ_GOLD_TO_METAL"},
    {"HQ_BANKRUPTCYDEMOLITION"},
    {"IDLE_REMINDER"},
    {"JAIL_GOTO"},
    {"JAIL_LANDIN"},
    {"JAIL_MADEBAIL"},
    {"TENURA_COMPLETE"},
    {"MR_TENURA_AUCTION_OVER"},
    {"MR_TENURA_OUT_OF_JAIL_FREE"},
    {"MR_TENURA_PAID_BAIL"},
    {"MR_TENURA_T_CASH_SHORT"},
    {"MR_TENURA_T_BANKRUPTCY"},
    {"MR_TENURA_BANKRUPTCY"},
    {"MR_TENURA_TRANSFER_H"},
    {"MR_TENURA_T_ENDGAME_BR"},
    {"MR_TENURA_T_ENDGAME_LAST"},
    {"MR_TENURA_T_ENDGAME_WORTH"},
    {"MR_TENURA_T_ENDGAME_TURNS"},
    {"PASS_GO"},
    {"PAY_HIGH_RENT"},
    {"PAY_LOW_RENT"},
    {"PAYTAX_INCOME"},
    {"PAYTAX_LUXURY"},
    {"PROPERTY_PURCHASE"},
    {"PROPERTY_SELL"},
    {"RESULT_BAD"},
    {"RESULT_GOOD"},
    {"ROLL_ANTICIPATE_NEUTRAL"},
    {"SCREEN_TRANSITION"},
    {"SPEEDDIE_TRIPLES"},
    {"SPEEDDIE_BUS"},
    {"SPEEDDIE_MRTENZ"},
    {"TURN_START"},
    {"HOUSE_EMERGING"},
    {"TURNPROMPT_CAR"},
    {"TURNPROMPT_DOG"},
    {"TURNPROMPT_HAT"},
    {"TURNPROMPT_SHOE"},
    {"UNNAMED_TENURAAUDIOEVENT_90"},
    {"UNNAMED_TENURAAUDIOEVENT_91"},
    {"VO_AVATAR_ANGRY"},
    {"VO_AVATAR_ACTION"},
    {"VO_AVATAR_BORED"},
    {"VO_AVATAR_EXCITED"},
    {"VO_AVATAR_EFFORT"},
    {"VO_AVATAR_HAPPY"},
    {"VO_AVATAR_MOVE"},
    {"VO_AVATAR_SAD"},
    {"VO_AVATAR_THINKING"},
    {"VO_AVATAR_MUTE"},
    {"VO_AVATAR_UNMUTE"},
    {"VO_STOP_ALL"},
    {"ON_ENTER_HOME_MENU"},
    {"ON_LEAVE_HOME_MENU"},
    {"WISE_PAUSE_ALL"},
    {"WISE_RESUME_ALL"},
    {"UI_EMOTICON_HAPPY"},
    {"UI_EMOTICON_ANGRY"},
    {"UI_EMOTICON_SAD"},
    {"UI_EMOTICON_BORED"},
    {"UI_EMOTICON_CONFUSED"},
    {"UI_EMOTICON_ACTIVATE"},
    {"UI_EMOTICON_SCROLL"},
    {"UI_MUSIC"},
    {"UI_MUSICFADEOUTALL"},
    {"PASS_GO_FIREWORKS"},
    {"AUCTIONMETER_PLAYER1"},
    {"AUCTIONMETER_PLAYER2"},
    {"AUCTIONMETER_PLAYER3"},
    {"AUCTIONMETER_PLAYER4"},
    {"AUCTIONMETER_PLAYER1_STOP"},
    {"AUCTIONMETER_PLAYER2_STOP"},
    {"AUCTIONMETER_PLAYER3_STOP"},
    {"AUCTIONMETER_PLAYER4_STOP"},
    {"AUCTION_START"},
    {"AUCTION_COUNTFIVE"},
    {"AUCTION_COUNTFOUR"},
    {"AUCTION_COUNTTHREE"},
    {"AUCTION_COUNTTWO"},
    {"AUCTION_COUNTONE"},
    {"MUSIC_AUCTION_10SEC"},
    {"MUSIC_AUCTION_15SEC"},
    {"MUSIC_AUCTION_20SEC"},
    {"MUSIC_AUCTION_25SEC"},
    {"MUSIC_AUCTION_30SEC"},
    {"MUSIC_AUCTIONMODE_10SEC"},
    {"MUSIC_AUCTIONMODE_15SEC"},
    {"MUSIC_AUCTIONMODE_20SEC"},
    {"MUSIC_AUCTIONMODE_25SEC"},
    {"MUSIC_AUCTIONMODE_30SEC"},
    {"UISFX_POPUP_WINDOW_OPEN"},
    {"UISFX_POPUP_WINDOW_CLOSE"},
    {"HQ_BANKRUPTCYDEMOLITION_STOP"},
    {"HQ_BREAK_THRU_GROUND_STOP"},
    {"KILNOR_ENUM_TOTAL( TenuraAudioEvent )"},
    {""},
};
// Has 148 slots: 146 events, the total row and the empty last row. The count registered for this
// enumeration is 147.
MetaEnum s_MetaTenuraAudioEvent[std::size(s_NameTenuraAudioEvent)];
InfoEnums s_InfoTenuraAudioEvent;

// The five DELTA rows (1 to 5) and the five ACCEL rows (6 to 10) list position, forward, yaw,
// pitch and roll in the same order, so an ACCEL value is its DELTA value plus 5: yaw is 3 and 8.
// An addition to one group needs a match in the other to keep this.
MetaEnumName s_NameMonitorProperty[] = {
    {"MONITOR_NONE"},
    {"MONITOR_DELTA_POSITION"},
    {"MONITOR_DELTA_FORWARD"},
    {"MONITOR_DELTA_YAW"},
    {"MONITOR_DELTA_PITCH"},
    {"MONITOR_DELTA_ROLL"},
    {"MONITOR_ACCEL_POSITION"},
    {"MONITOR_ACCEL_FORWARD"},
    {"MONITOR_ACCEL_YAW"},
    {"MONITOR_ACCEL_PITCH"},
    {"MONITOR_ACCEL_ROLL"},
    {"MONITOR_EXPLICIT"},
    {"KILNOR_ENUM_TOTAL( MonitorProperty )"},
    {""},
};
MetaEnum s_MetaMonitorProperty[std::size(s_NameMonitorProperty)];
InfoEnums s_InfoMonitorProperty;

// Thirteen properties, from BreakingForce at 0 to InheriteLocomotorVelocity at 12. TimeToDelete
// (3) and RandomTimeToDelete (4) are separate entries, as are DeleteFX (5) and TriggerFX (8).
constexpr const char* kPropModuleCollideAggregateSeparable[] = {
    "BreakingForce",
    "ActivatingForce",
    "RequireDeathToBreak",
    "TimeToDelete",
    "RandomTimeToDelete",
    "DeleteFX",
    "CubeTriggerArray",
    "TriggerSplitsAggregate",
    "TriggerFX",
    "RandomLinearForce",
    "RandomAngularForce",
    "BiasExplosionUpward",
    "InheriteLocomotorVelocity",
};
// The extra slot makes 14 for 13 properties. The bound must be a constant expression, which works
// because the name list is constexpr.
MetaEnum s_MetaModuleCollideAggregateSeparable[std::size(kPropModuleCollideAggregateSeparable) + 1];
// One InfoEnums for the Get enumeration and, below it, one for Set. Both go into the same row of
// g_Unit7PropertyTables, Get first; as they have the same type, swapping them there would compile
// without complaint.
InfoEnums s_InfoModuleCollideAggregateSeparableGet;
InfoEnums s_InfoModuleCollideAggregateSeparableSet;

// The fifth name stands alone on the second line but is simply the next position:
// RollingSoundRetriggerTime is 4, after RollingMaxVelocity at 3.
constexpr const char* kPropModuleCollideSphere[] = {
    "CollisionRadius",           "RollingSound", "RollingMinVelocity", "RollingMaxVelocity",
    "RollingSoundRetriggerTime",
};
MetaEnum s_MetaModuleCollideSphere[std::size(kPropModuleCollideSphere) + 1];
InfoEnums s_InfoModuleCollideSphereGet;
InfoEnums s_InfoModuleCollideSphereSet;

// No properties and so no name list; the one slot is the usual spare on top of a count of 0. If a
// property is ever added, the list, this size and the nullptr and 0 in the table row all have to
// change together.
MetaEnum s_MetaModuleLocomotorPhysics[1];
InfoEnums s_InfoModuleLocomotorPhysicsGet;
InfoEnums s_InfoModuleLocomotorPhysicsSet;

// Shares three names with unit 6's ModuleLocomotorPostProcessOrient but has no TargetOffset, so
// DefaultTransitionTime is 2 here and 3 there. RayCastFrames takes position 3 in this list.
constexpr const char* kPropModuleLocomotorPostProcessOrientGround[] = {
    "Target",
    "OrientType",
    "DefaultTransitionTime",
    "RayCastFrames",
};
MetaEnum
    s_MetaModuleLocomotorPostProcessOrientGround[std::size(kPropModuleLocomotorPostProcessOrientGround) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessOrientGroundGet;
InfoEnums s_InfoModuleLocomotorPostProcessOrientGroundSet;

// Lists just two names, CollideRegion (0) and RemoveRenderWithRigidBody (1). Names such as ModelId
// belong to unit 6's ModuleRender3DNonSkinned, which is a separate table with its own positions
// starting at 0.
constexpr const char* kPropModuleRender3DNonSkinnedSeparable[] = {
    "CollideRegion",
    "RemoveRenderWithRigidBody",
};
MetaEnum s_MetaModuleRender3DNonSkinnedSeparable[std::size(kPropModuleRender3DNonSkinnedSeparable) + 1];
InfoEnums s_InfoModuleRender3DNonSkinnedSeparableGet;
InfoEnums s_InfoModuleRender3DNonSkinnedSeparableSet;

// Numbered from 0 on its own, as is unit 6's ModuleSpawner list: position 0 is NumIterations here
// and SpawnCount there. A position says nothing without the module type it belongs to.
constexpr const char* kPropModuleSpawnerBase[] = {
    "NumIterations",
    "WaitForTrigger",
    "InitialDelay",
};
MetaEnum s_MetaModuleSpawnerBase[std::size(kPropModuleSpawnerBase) + 1];
InfoEnums s_InfoModuleSpawnerBaseGet;
InfoEnums s_InfoModuleSpawnerBaseSet;

// Four properties at 0 to 3. The list shares no names with unit 6's ModuleTriggerActivation, whose
// position 0 is EntityToActivate and not KindOfTrigger.
constexpr const char* kPropModuleTriggerBase[] = {
    "KindOfTrigger",
    "ExtraEntityTriggers",
    "ExtraRegions",
    "TriggerRange",
};
MetaEnum s_MetaModuleTriggerBase[std::size(kPropModuleTriggerBase) + 1];
InfoEnums s_InfoModuleTriggerBaseGet;
InfoEnums s_InfoModuleTriggerBaseSet;

constexpr const char* kPropModuleHFStateMachineAI[] = {
    "DebugDrawGenericInfo",
    "DebugDrawAIStateInfo",
};
MetaEnum s_MetaModuleHFStateMachineAI[std::size(kPropModuleHFStateMachineAI) + 1];
InfoEnums s_InfoModuleHFStateMachineAIGet;
InfoEnums s_InfoModuleHFStateMachineAISet;

constexpr const char* kPropModuleLocomotorRailMatrixPreview[] = {
    "KillScript",
};
MetaEnum s_MetaModuleLocomotorRailMatrixPreview[std::size(kPropModuleLocomotorRailMatrixPreview) + 1];
InfoEnums s_InfoModuleLocomotorRailMatrixPreviewGet;
InfoEnums s_InfoModuleLocomotorRailMatrixPreviewSet;

// The first of three module types in a row without properties, with ModuleMenuMain and
// ModulePauseScreen after it. Each still has its own array and its own pair of InfoEnums, so no
// two rows share storage.
MetaEnum s_MetaModuleHud[1];
InfoEnums s_InfoModuleHudGet;
InfoEnums s_InfoModuleHudSet;

MetaEnum s_MetaModuleMenuMain[1];
InfoEnums s_InfoModuleMenuMainGet;
InfoEnums s_InfoModuleMenuMainSet;

MetaEnum s_MetaModulePauseScreen[1];
InfoEnums s_InfoModulePauseScreenGet;
InfoEnums s_InfoModulePauseScreenSet;

// ScreenId is at position 1 and spelled with a small "d", while unit 6's ModuleKYVScreen has
// ScreenID at position 0. The two differ in a comparison that respects case.
constexpr const char* kPropModuleKyvTrigger[] = {
    "TenuraUIScreenType",
    "ScreenId",
};
MetaEnum s_MetaModuleKyvTrigger[std::size(kPropModuleKyvTrigger) + 1];
InfoEnums s_InfoModuleKyvTriggerGet;
InfoEnums s_InfoModuleKyvTriggerSet;

constexpr const char* kPropModuleAIPedestrian[] = {
    "ReactionRange",
};
MetaEnum s_MetaModuleAIPedestrian[std::size(kPropModuleAIPedestrian) + 1];
InfoEnums s_InfoModuleAIPedestrianGet;
InfoEnums s_InfoModuleAIPedestrianSet;

// The text MonitorProperty is also the name of an enumeration registered by this unit. Here it is
// a property at position 0, so a search for the name finds both uses.
constexpr const char* kPropModulePropertyMonitor[] = {
    "MonitorProperty",
    "OutputDataChannel",
};
MetaEnum s_MetaModulePropertyMonitor[std::size(kPropModulePropertyMonitor) + 1];
InfoEnums s_InfoModulePropertyMonitorGet;
InfoEnums s_InfoModulePropertyMonitorSet;

// Three lines of four, read across: TokenEntityName is 0, PreviewStreamName 4, PreviewEntity 8 and
// SortBias 11. The extra first name already puts DisplayName at 1, where unit 6's
// ModuleRegisterBoard has it at 0.
constexpr const char* kPropModuleRegisterToken[] = {
    "TokenEntityName",   "DisplayName",      "DisplayDescription", "StreamName",
    "PreviewStreamName", "AvatarEntityName", "PreviewTextureName", "PreviewCharacterTextureName",
    "PreviewEntity",     "TenuraCost",       "PlatformPointsCost", "SortBias",
};
MetaEnum s_MetaModuleRegisterToken[std::size(kPropModuleRegisterToken) + 1];
InfoEnums s_InfoModuleRegisterTokenGet;
InfoEnums s_InfoModuleRegisterTokenSet;

} // namespace

// clang-format off
const EnumTable g_Unit7Enums[] = {
    {"ContainType", s_NameContainType, std::size(s_NameContainType) - 1, s_MetaContainType, false, &s_InfoContainType},
    {"EntityFlags", s_NameEntityFlags, std::size(s_NameEntityFlags) - 1, s_MetaEntityFlags, false, &s_InfoEntityFlags},
    {"InputType", s_NameInputType, std::size(s_NameInputType) - 1, s_MetaInputType, false, &s_InfoInputType},
    {"FXParamType", s_NameFXParamType, std::size(s_NameFXParamType) - 1, s_MetaFXParamType, false, &s_InfoFXParamType},
    {"eImprovementState", s_NameeImprovementState, std::size(s_NameeImprovementState) - 1, s_MetaeImprovementState, false, &s_InfoeImprovementState},
    {"TenuraAudioEvent", s_NameTenuraAudioEvent, std::size(s_NameTenuraAudioEvent) - 1, s_MetaTenuraAudioEvent, false, &s_InfoTenuraAudioEvent},
    {"MonitorProperty", s_NameMonitorProperty, std::size(s_NameMonitorProperty) - 1, s_MetaMonitorProperty, false, &s_InfoMonitorProperty},
};

// Holds 16 rows in the order in which they are registered. Four of them, for
// ModuleLocomotorPhysics, ModuleHud, ModuleMenuMain and ModulePauseScreen, pass nullptr and 0 in
// place of a list and its size; the two must go together, since any other count would have code
// read names through a null pointer.
const PropertyTable g_Unit7PropertyTables[] = {
    {"ModuleCollideAggregateSeparableGet", "ModuleCollideAggregateSeparableSet", kPropModuleCollideAggregateSeparable, std::size(kPropModuleCollideAggregateSeparable), s_MetaModuleCollideAggregateSeparable, &s_InfoModuleCollideAggregateSeparableGet, &s_InfoModuleCollideAggregateSeparableSet},
    {"ModuleCollideSphereGet", "ModuleCollideSphereSet", kPropModuleCollideSphere, std::size(kPropModuleCollideSphere), s_MetaModuleCollideSphere, &s_InfoModuleCollideSphereGet, &s_InfoModuleCollideSphereSet},
    {"ModuleLocomotorPhysicsGet", "ModuleLocomotorPhysicsSet", nullptr, 0, s_MetaModuleLocomotorPhysics, &s_InfoModuleLocomotorPhysicsGet, &s_InfoModuleLocomotorPhysicsSet},
    {"ModuleLocomotorPostProcessOrientGroundGet", "ModuleLocomotorPostProcessOrientGroundSet", kPropModuleLocomotorPostProcessOrientGround, std::size(kPropModuleLocomotorPostProcessOrientGround), s_MetaModuleLocomotorPostProcessOrientGround, &s_InfoModuleLocomotorPostProcessOrientGroundGet, &s_InfoModuleLocomotorPostProcessOrientGroundSet},
    {"ModuleRender3DNonSkinnedSeparableGet", "ModuleRender3DNonSkinnedSeparableSet", kPropModuleRender3DNonSkinnedSeparable, std::size(kPropModuleRender3DNonSkinnedSeparable), s_MetaModuleRender3DNonSkinnedSeparable, &s_InfoModuleRender3DNonSkinnedSeparableGet, &s_InfoModuleRender3DNonSkinnedSeparableSet},
    {"ModuleSpawnerBaseGet", "ModuleSpawnerBaseSet", kPropModuleSpawnerBase, std::size(kPropModuleSpawnerBase), s_MetaModuleSpawnerBase, &s_InfoModuleSpawnerBaseGet, &s_InfoModuleSpawnerBaseSet},
    {"ModuleTriggerBaseGet", "ModuleTriggerBaseSet", kPropModuleTriggerBase, std::size(kPropModuleTriggerBase), s_MetaModuleTriggerBase, &s_InfoModuleTriggerBaseGet, &s_InfoModuleTriggerBaseSet},
    {"ModuleHFStateMachineAIGet", "ModuleHFStateMachineAISet", kPropModuleHFStateMachineAI, std::size(kPropModuleHFStateMachineAI), s_MetaModuleHFStateMachineAI, &s_InfoModuleHFStateMachineAIGet, &s_InfoModuleHFStateMachineAISet},
    {"ModuleLocomotorRailMatrixPreviewGet", "ModuleLocomotorRailMatrixPreviewSet", kPropModuleLocomotorRailMatrixPreview, std::size(kPropModuleLocomotorRailMatrixPreview), s_MetaModuleLocomotorRailMatrixPreview, &s_InfoModuleLocomotorRailMatrixPreviewGet, &s_InfoModuleLocomotorRailMatrixPreviewSet},
    {"ModuleHudGet", "ModuleHudSet", nullptr, 0, s_MetaModuleHud, &s_InfoModuleHudGet, &s_InfoModuleHudSet},
    {"ModuleMenuMainGet", "ModuleMenuMainSet", nullptr, 0, s_MetaModuleMenuMain, &s_InfoModuleMenuMainGet, &s_InfoModuleMenuMainSet},
    {"ModulePauseScreenGet", "ModulePauseScreenSet", nullptr, 0, s_MetaModulePauseScreen, &s_InfoModulePauseScreenGet, &s_InfoModulePauseScreenSet},
    {"ModuleKyvTriggerGet", "ModuleKyvTriggerSet", kPropModuleKyvTrigger, std::size(kPropModuleKyvTrigger), s_MetaModuleKyvTrigger, &s_InfoModuleKyvTriggerGet, &s_InfoModuleKyvTriggerSet},
    {"ModuleAIPedestrianGet", "ModuleAIPedestrianSet", kPropModuleAIPedestrian, std::size(kPropModuleAIPedestrian), s_MetaModuleAIPedestrian, &s_InfoModuleAIPedestrianGet, &s_InfoModuleAIPedestrianSet},
    {"ModulePropertyMonitorGet", "ModulePropertyMonitorSet", kPropModulePropertyMonitor, std::size(kPropModulePropertyMonitor), s_MetaModulePropertyMonitor, &s_InfoModulePropertyMonitorGet, &s_InfoModulePropertyMonitorSet},
    {"ModuleRegisterTokenGet", "ModuleRegisterTokenSet", kPropModuleRegisterToken, std::size(kPropModuleRegisterToken), s_MetaModuleRegisterToken, &s_InfoModuleRegisterTokenGet, &s_InfoModuleRegisterTokenSet},
};
// clang-format on

const UnitTables g_Unit7Tables = {g_Unit7Enums, g_Unit7PropertyTables};

// Has the same steps in the same order as RegisterUnit6, with this unit's tables and number.
void RegisterUnit7()
{
    // Passes the seven enumerations by reference, from ContainType to MonitorProperty, before any
    // of the unit's module types are registered.
    for (const EnumTable& table : g_Unit7Enums)
        RegisterEnum(table);
    // Both calls take the unit number by hand, so it must agree with the g_Unit7 tables used
    // before and after them.
    RegisterModuleTypesOfUnit(7);
    RegisterHybridTypesOfUnit(7);
    // The last step, after module and hybrid types. Rows with a count of 0 are passed on too, so
    // RegisterPropertyTable has to accept a null name list.
    for (const PropertyTable& table : g_Unit7PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

// Start-up registration of game unit 3: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// As in the other units' enumerations, values come from row order: IMMORTAL is 0 and MORTAL is 1.
// The total row stands at 2, the number of real values, and is part of the count passed in
// g_Unit3Enums. The closing row at index 3 is not, since that table passes std::size minus 1. New
// values belong directly before the total row.
MetaEnumName s_NameEmitterType[] = {
    {"IMMORTAL"},
    {"MORTAL"},
    {"KILNOR_ENUM_TOTAL( EmitterType )"},
    {""},
};
// Takes its length from the name table, closing row included: 4 elements for a count of 3. Adding
// a name resizes it without a second edit.
MetaEnum s_MetaEmitterType[std::size(s_NameEmitterType)];
// Registered by address through g_Unit3Enums, one object per enumeration, so two enumerations must
// not share one.
InfoEnums s_InfoEmitterType;

// WITH_TARGET (1) and TO_TARGET (2) differ by one word but are separate values; take care not to
// swap them when matching this list to code.
MetaEnumName s_NameOffsetOrientType[] = {
    {"ORIENT_WITH_ATTACHMENT"},
    {"ORIENT_WITH_TARGET"},
    {"ORIENT_TO_TARGET"},
    {"KILNOR_ENUM_TOTAL( OffsetOrientType )"},
    {""},
};
MetaEnum s_MetaOffsetOrientType[std::size(s_NameOffsetOrientType)];
InfoEnums s_InfoOffsetOrientType;

// The zero value is IGNORE, so extra input has no effect unless another option is chosen. The left
// and right picks are 2 and 3, and the total row is 4.
MetaEnumName s_NameAdditionalInputOption[] = {
    {"ADDITIONALINPUT_IGNORE"},
    {"ADDITIONALINPUT_AVERAGE"},
    {"ADDITIONALINPUT_PICKEXTREMELEFT"},
    {"ADDITIONALINPUT_PICKEXTREMERIGHT"},
    {"KILNOR_ENUM_TOTAL( AdditionalInputOption )"},
    {""},
};
MetaEnum s_MetaAdditionalInputOption[std::size(s_NameAdditionalInputOption)];
InfoEnums s_InfoAdditionalInputOption;

// The exponential rows happen to sit at the position named by their suffix: X2 is 2, X3 is 3 and
// X4 is 4. That holds only while LINEAR and LINEAR_SMOOTH are the two rows before them. STICKY
// follows at 5, so an X5 row would have to go after it and would break the pattern.
MetaEnumName s_NameMovementRateOption[] = {
    {"MOVEMENTRATE_LINEAR"},
    {"MOVEMENTRATE_LINEAR_SMOOTH"},
    {"MOVEMENTRATE_EXPONENTIAL_X2"},
    {"MOVEMENTRATE_EXPONENTIAL_X3"},
    {"MOVEMENTRATE_EXPONENTIAL_X4"},
    {"MOVEMENTRATE_STICKY"},
    {"KILNOR_ENUM_TOTAL( MovementRateOption )"},
    {""},
};
MetaEnum s_MetaMovementRateOption[std::size(s_NameMovementRateOption)];
InfoEnums s_InfoMovementRateOption;

// Rows are read left to right, then down, so the values are FRONT 0, SIDE 1, BACK 2 and VERT 3.
// The column layout has no meaning of its own.
MetaEnumName s_NameRibbonType[] = {
    {"RIBBON_HORZ_FRONT_FACING"},        {"RIBBON_HORZ_SIDE_FACING"},
    {"RIBBON_HORZ_BACK_FACING"},         {"RIBBON_VERT"},
    {"KILNOR_ENUM_TOTAL( RibbonType )"}, {""},
};
MetaEnum s_MetaRibbonType[std::size(s_NameRibbonType)];
InfoEnums s_InfoRibbonType;

// WITH_SPLINE_XZ_ONLY comes first, so the restricted form is the zero value and full alignment is
// 1.
MetaEnumName s_NameSplineOrientType[] = {
    {"WITH_SPLINE_XZ_ONLY"},
    {"WITH_SPLINE"},
    {"AWAY_FROM_CENTER"},
    {"KILNOR_ENUM_TOTAL( SplineOrientType )"},
    {""},
};
MetaEnum s_MetaSplineOrientType[std::size(s_NameSplineOrientType)];
InfoEnums s_InfoSplineOrientType;

// The inverse forms repeat the order of the two exponential forms two places later: EXPONENTIAL is
// 1 and its inverse 3, the squared form is 2 and its inverse 4. LINEAR at 0 has no inverse.
MetaEnumName s_NameFogFallOffType[] = {
    {"LINEAR"},
    {"EXPONENTIAL"},
    {"EXPONENTIAL_SQUARED"},
    {"INVERSE_EXPONENTIAL"},
    {"INVERSE_EXPONENTIAL_SQUARED"},
    {"KILNOR_ENUM_TOTAL( FogFallOffType )"},
    {""},
};
MetaEnum s_MetaFogFallOffType[std::size(s_NameFogFallOffType)];
InfoEnums s_InfoFogFallOffType;

MetaEnumName s_NameFogProjectionType[] = {
    {"CAMERA_Z"},
    {"CAMERA_Z_WORLD_Y"},
    {"KILNOR_ENUM_TOTAL( FogProjectionType )"},
    {""},
};
MetaEnum s_MetaFogProjectionType[std::size(s_NameFogProjectionType)];
InfoEnums s_InfoFogProjectionType;

// The order matches the initial-value properties of ModuleVariable below. For INT (0) to SCRIPT
// (5), the property index is the type's value plus 2, so BOOL (2) goes with BoolInitialVal (4).
// ENUM (6) has no initial-value property of its own. Keep both lists in step when adding a type,
// or the pairing is lost.
MetaEnumName s_NameVarDataType[] = {
    {"VARDATATYPE_INT"},
    {"VARDATATYPE_FLOAT"},
    {"VARDATATYPE_BOOL"},
    {"VARDATATYPE_ENTITY"},
    {"VARDATATYPE_BLUEPRINT"},
    {"VARDATATYPE_SCRIPT"},
    {"VARDATATYPE_ENUM"},
    {"KILNOR_ENUM_TOTAL( VarDataType )"},
    {""},
};
MetaEnum s_MetaVarDataType[std::size(s_NameVarDataType)];
InfoEnums s_InfoVarDataType;

// Four levels from TOPLEVEL (0) down to LOWLEVEL (3). A larger number means a lower level, so a
// comparison with less-than selects the levels above.
MetaEnumName s_NameMachineLevel[] = {
    {"TOPLEVEL"}, {"GAMELEVEL"}, {"MINIGAMELEVEL"}, {"LOWLEVEL"}, {"KILNOR_ENUM_TOTAL( MachineLevel )"}, {""},
};
MetaEnum s_MetaMachineLevel[std::size(s_NameMachineLevel)];
InfoEnums s_InfoMachineLevel;

// The rows run from start-up through loading to the end of a chapter, but numeric order is not a
// strict sequence: WAITING_LOADCHAPTER is 3 and LOADCHAPTER is 4, while LOAD_STARTUPCHAPTER stands
// before both at 2. Test for particular states instead of relying on ranges.
MetaEnumName s_NameMGSGameState[] = {
    {"GAMESTATE_INITIAL"},
    {"GAMESTATE_WAITING_GAMESTREAM"},
    {"GAMESTATE_LOAD_STARTUPCHAPTER"},
    {"GAMESTATE_WAITING_LOADCHAPTER"},
    {"GAMESTATE_LOADCHAPTER"},
    {"GAMESTATE_WAITING_FOR_LEVELMANAGER"},
    {"GAMESTATE_LEVELMANAGER_CONTROL"},
    {"GAMESTATE_ENDINGCHAPTER"},
    {"GAMESTATE_ENDEDCHAPTER"},
    {"KILNOR_ENUM_TOTAL( MGSGameState )"},
    {""},
};
MetaEnum s_MetaMGSGameState[std::size(s_NameMGSGameState)];
InfoEnums s_InfoMGSGameState;

// Two families share one numbering: CHANNEL_UPDATE_ rows take 0 to 9 and CHANNEL_RENDERUPDATE_
// rows 10 to 15. POSTCONTAIN is 5 and CONTAIN is 8, so the names do not tell which value is lower.
// NO_UPDATE_NEEDED is 16 and counts as a value, which makes the total 17 although sixteen rows
// name an update channel.
MetaEnumName s_NameUpdateChannelId[] = {
    {"CHANNEL_UPDATE_BEGIN"},
    {"CHANNEL_UPDATE_AI"},
    {"CHANNEL_UPDATE_PRELOCOMOTOR"},
    {"CHANNEL_UPDATE_PHYSICS"},
    {"CHANNEL_UPDATE_LOCOMOTOR"},
    {"CHANNEL_UPDATE_POSTCONTAIN"},
    {"CHANNEL_UPDATE_ANIMATE"},
    {"CHANNEL_UPDATE_PRERENDER"},
    {"CHANNEL_UPDATE_CONTAIN"},
    {"CHANNEL_UPDATE_RENDER"},
    {"CHANNEL_RENDERUPDATE_BEGIN"},
    {"CHANNEL_RENDERUPDATE_PREINPUT"},
    {"CHANNEL_RENDERUPDATE_INPUT"},
    {"CHANNEL_RENDERUPDATE_POSTINPUT"},
    {"CHANNEL_RENDERUPDATE_HUD"},
    {"CHANNEL_RENDERUPDATE_POSTHUD"},
    {"CHANNEL_NO_UPDATE_NEEDED"},
    {"KILNOR_ENUM_TOTAL( UpdateChannelId )"},
    {""},
};
// Nineteen elements for a count of 18: seventeen channel ids, the total row and one extra.
MetaEnum s_MetaUpdateChannelId[std::size(s_NameUpdateChannelId)];
InfoEnums s_InfoUpdateChannelId;

// The zero value is the flat XZ offset, not the full 3D one, which is 1.
MetaEnumName s_NameAttachOffsetType[] = {
    {"OFFSET_XZ"}, {"OFFSET_3D"}, {"OFFSET_NO_ROTATION"}, {"KILNOR_ENUM_TOTAL( AttachOffsetType )"}, {""},
};
MetaEnum s_MetaAttachOffsetType[std::size(s_NameAttachOffsetType)];
InfoEnums s_InfoAttachOffsetType;

// AS_DEFAULT at 0 gives an unset surface a usable meaning. The four materials are 1 to 4, so the
// total of 5 includes the default.
MetaEnumName s_NameAudioSurface[] = {
    {"AS_DEFAULT"}, {"AS_METAL"}, {"AS_DIRT"},
    {"AS_STONE"},   {"AS_WATER"}, {"KILNOR_ENUM_TOTAL( AudioSurface )"},
    {""},
};
MetaEnum s_MetaAudioSurface[std::size(s_NameAudioSurface)];
InfoEnums s_InfoAudioSurface;

// X, Y and Z are 0, 1 and 2, which is also the usual component index of a vector. There is no
// value for "no axis".
MetaEnumName s_NameAxisType[] = {
    {"AXIS_X"}, {"AXIS_Y"}, {"AXIS_Z"}, {"KILNOR_ENUM_TOTAL( AxisType )"}, {""},
};
MetaEnum s_MetaAxisType[std::size(s_NameAxisType)];
InfoEnums s_InfoAxisType;

// The first six rows hold positions 0 to 5 and put CHARACTER_INDEX_BOB at 6 and SPEAKER at 7.
// Removing one of them would move all later characters. MAX is 8, the number of rows before it,
// and NONE is 9; both are counted rows, so the total row is 10 and is not the number of
// characters.
MetaEnumName s_NameCharacterIndex[] = {
    {"UNNAMED_CHARACTERINDEX_00"},
    {"UNNAMED_CHARACTERINDEX_01"},
    {"UNNAMED_CHARACTERINDEX_02"},
    {"UNNAMED_CHARACTERINDEX_03"},
    {"UNNAMED_CHARACTERINDEX_04"},
    {"UNNAMED_CHARACTERINDEX_05"},
    {"CHARACTER_INDEX_BOB"},
    {"CHARACTER_INDEX_SPEAKER"},
    {"CHARACTER_INDEX_MAX"},
    {"CHARACTER_INDEX_NONE"},
    {"KILNOR_ENUM_TOTAL( CharacterIndex )"},
    {""},
};
MetaEnum s_MetaCharacterIndex[std::size(s_NameCharacterIndex)];
InfoEnums s_InfoCharacterIndex;

// The twelve groups run from 0 to 11. The rows are plain positions and not bits: PLAYER_SHIELD is
// 4 and PROJECTILE is 6, which overlap as bit patterns. A mask of groups therefore needs a shift
// by the value, such as 1 << 6 for PROJECTILE.
MetaEnumName s_NameCollisionGroup[] = {
    {"COLLISION_DUMMY"},
    {"COLLISION_SOLID"},
    {"COLLISION_WORLD_ONLY"},
    {"COLLISION_VEHICLE"},
    {"COLLISION_PLAYER_SHIELD"},
    {"COLLISION_DART_STICK_TEST"},
    {"COLLISION_PROJECTILE"},
    {"COLLISION_AIENEMY"},
    {"COLLISION_HIVE"},
    {"COLLISION_PLAYER_DART"},
    {"COLLISION_CHARACTER_CAMEO"},
    {"COLLISION_CHARACTER_IGC"},
    {"KILNOR_ENUM_TOTAL( CollisionGroup )"},
    {""},
};
MetaEnum s_MetaCollisionGroup[std::size(s_NameCollisionGroup)];
InfoEnums s_InfoCollisionGroup;

// Cube, sphere and capsule are 0 to 2. A cylinder has no value here, although this unit registers
// properties for ModuleCollideCylinder.
MetaEnumName s_NameCollisionVolumeType[] = {
    {"COLLISION_VOLUME_CUBE"},
    {"COLLISION_VOLUME_SPHERE"},
    {"COLLISION_VOLUME_CAPSULE"},
    {"KILNOR_ENUM_TOTAL( CollisionVolumeType )"},
    {""},
};
MetaEnum s_MetaCollisionVolumeType[std::size(s_NameCollisionVolumeType)];
InfoEnums s_InfoCollisionVolumeType;

// COLOR_nn has the value nn minus 1, so COLOR_01 is 0 and COLOR_32 is 31. MESSAGE_ONLY (32) and
// SKIP (33) are not colours but share the numbering, and the total row at 34 counts them too. A
// bound for indexing a palette of colours is 32, not the total.
MetaEnumName s_NameColorTints[] = {
    {"COLOR_01"}, {"COLOR_02"}, {"COLOR_03"},     {"COLOR_04"}, {"COLOR_05"},
    {"COLOR_06"}, {"COLOR_07"}, {"COLOR_08"},     {"COLOR_09"}, {"COLOR_10"},
    {"COLOR_11"}, {"COLOR_12"}, {"COLOR_13"},     {"COLOR_14"}, {"COLOR_15"},
    {"COLOR_16"}, {"COLOR_17"}, {"COLOR_18"},     {"COLOR_19"}, {"COLOR_20"},
    {"COLOR_21"}, {"COLOR_22"}, {"COLOR_23"},     {"COLOR_24"}, {"COLOR_25"},
    {"COLOR_26"}, {"COLOR_27"}, {"COLOR_28"},     {"COLOR_29"}, {"COLOR_30"},
    {"COLOR_31"}, {"COLOR_32"}, {"MESSAGE_ONLY"}, {"SKIP"},     {"KILNOR_ENUM_TOTAL( ColorTints )"},
    {""},
};
MetaEnum s_MetaColorTints[std::size(s_NameColorTints)];
InfoEnums s_InfoColorTints;

// CONTROLLER_1 is 0, so the number in a name is one above its value. MAX is 4 and serves as the
// bound for real controllers. NONE (5) and ALL (6) lie beyond it and must be handled before a
// value is used as an index. The total row is 7.
MetaEnumName s_NameControllerNum[] = {
    {"CONTROLLER_1"},
    {"CONTROLLER_2"},
    {"CONTROLLER_3"},
    {"CONTROLLER_4"},
    {"CONTROLLER_MAX"},
    {"CONTROLLER_NONE"},
    {"CONTROLLER_ALL"},
    {"KILNOR_ENUM_TOTAL( ControllerNum )"},
    {""},
};
MetaEnum s_MetaControllerNum[std::size(s_NameControllerNum)];
InfoEnums s_InfoControllerNum;

// DRIVE_NONE is the last value, 2, and not 0. A zeroed value therefore means DRIVE_HARD.
MetaEnumName s_NameLocomotorDriveType[] = {
    {"DRIVE_HARD"}, {"DRIVE_SOFT"}, {"DRIVE_NONE"}, {"KILNOR_ENUM_TOTAL( LocomotorDriveType )"}, {""},
};
MetaEnum s_MetaLocomotorDriveType[std::size(s_NameLocomotorDriveType)];
InfoEnums s_InfoLocomotorDriveType;

// EFADE_METHOD_TOTAL is a counted row at 5, the number of methods from NONE to FADING_FROM_COLOR.
// The KILNOR_ENUM_TOTAL row after it is 6, one higher. Loops over the methods should stop at the
// former. A new method goes before EFADE_METHOD_TOTAL so that both move together.
MetaEnumName s_NameEntityFaderMethod[] = {
    {"EFADE_METHOD_NONE"},
    {"EFADE_METHOD_ALPHAFADING_IN"},
    {"EFADE_METHOD_ALPHAFADING_OUT"},
    {"EFADE_METHOD_FADING_TO_COLOR"},
    {"EFADE_METHOD_FADING_FROM_COLOR"},
    {"EFADE_METHOD_TOTAL"},
    {"KILNOR_ENUM_TOTAL( EntityFaderMethod )"},
    {""},
};
MetaEnum s_MetaEntityFaderMethod[std::size(s_NameEntityFaderMethod)];
InfoEnums s_InfoEntityFaderMethod;

// There is no NONE row, so 0 already selects the entity group.
MetaEnumName s_NameEntityFadeType[] = {
    {"EFADE_TYPE_ENTITY_GROUP"},
    {"EFADE_TYPE_SCENE"},
    {"KILNOR_ENUM_TOTAL( EntityFadeType )"},
    {""},
};
MetaEnum s_MetaEntityFadeType[std::size(s_NameEntityFadeType)];
InfoEnums s_InfoEntityFadeType;

// This list has no total row of its own, unlike EntityFaderMethod; the single KILNOR_ENUM_TOTAL
// row at 5 equals the number of states. PAUSED (2) comes before RUNNING (3), so "at least RUNNING"
// leaves out a paused fade and includes a finished one.
MetaEnumName s_NameEntityFaderState[] = {
    {"EFADE_STATE_NONE"},
    {"EFADE_STATE_WAITING"},
    {"EFADE_STATE_PAUSED"},
    {"EFADE_STATE_RUNNING"},
    {"EFADE_STATE_FINISHED"},
    {"KILNOR_ENUM_TOTAL( EntityFaderState )"},
    {""},
};
MetaEnum s_MetaEntityFaderState[std::size(s_NameEntityFaderState)];
InfoEnums s_InfoEntityFaderState;

// The list runs from front-end and debug layers down to the backdrop: GROUPLAYER_FE is 4, WORLD is
// 19 and BACKDROP is 20. Numbered names do not follow the values: POSTPRO3 is 5 and POSTPRO1 is 7,
// and FX2 at 9 comes before FX at 12. A new layer inserted between two existing ones moves all
// layers after it, which changes stored values.
MetaEnumName s_NameGroupLayer[] = {
    {"GROUPLAYER_NONE"},
    {"GROUPLAYER_FEDEBUG"},
    {"GROUPLAYER_DEBUG"},
    {"GROUPLAYER_MISC"},
    {"GROUPLAYER_FE"},
    {"GROUPLAYER_POSTPRO3"},
    {"GROUPLAYER_POSTPRO2"},
    {"GROUPLAYER_POSTPRO1"},
    {"GROUPLAYER_BLOOM"},
    {"GROUPLAYER_FX2"},
    {"GROUPLAYER_FSFX"},
    {"GROUPLAYER_FADE"},
    {"GROUPLAYER_FX"},
    {"GROUPLAYER_DISTORTALPHA"},
    {"GROUPLAYER_GLASS"},
    {"GROUPLAYER_FOG"},
    {"GROUPLAYER_CHARS"},
    {"GROUPLAYER_PROPS"},
    {"GROUPLAYER_SHADOW"},
    {"GROUPLAYER_WORLD"},
    {"GROUPLAYER_BACKDROP"},
    {"KILNOR_ENUM_TOTAL( GroupLayer )"},
    {""},
};
// 23 elements: twenty-one layers including NONE, the total row and one extra.
MetaEnum s_MetaGroupLayer[std::size(s_NameGroupLayer)];
InfoEnums s_InfoGroupLayer;

// Same shape as ControllerNum: four real results at 0 to 3, then MAX 4, NONE 5 and ALL 6. OK is 0,
// so a zeroed result reads as accepted; "no answer yet" has to be stored as RESULT_NONE.
MetaEnumName s_NameGUIDialogResult[] = {
    {"OK"},         {"CANCEL"},      {"YES"},        {"NO"},
    {"RESULT_MAX"}, {"RESULT_NONE"}, {"RESULT_ALL"}, {"KILNOR_ENUM_TOTAL( GUIDialogResult )"},
    {""},
};
MetaEnum s_MetaGUIDialogResult[std::size(s_NameGUIDialogResult)];
InfoEnums s_InfoGUIDialogResult;

// The four numbered bonuses are stored by field, not by bonus. RECEIVED starts at 24, NAME at 28,
// TYPE at 32 and DESCRIPTION at 36, so bonus n is at the start of its field plus n minus 1:
// BONUS_3_TYPE is 32 + 2 = 34. A fifth bonus would not fit without moving later rows. MAX is 70,
// the number of attributes before it, and NONE is 71; the total row is 72 because it counts both.
// A new attribute placed before MAX leaves the other attributes alone but moves MAX and NONE.
MetaEnumName s_NameGUIPlayerAttribute[] = {
    {"PLAYER_ATTRIBUTE_GAME_TYPE"},
    {"PLAYER_ATTRIBUTE_PLAYER_NAME"},
    {"PLAYER_ATTRIBUTE_CHARACTER_NAME"},
    {"PLAYER_ATTRIBUTE_SCORE"},
    {"PLAYER_ATTRIBUTE_SHIELD_STRENGTH"},
    {"PLAYER_ATTRIBUTE_DIALOG_TEXT"},
    {"PLAYER_ATTRIBUTE_AMMO"},
    {"PLAYER_ATTRIBUTE_CANNISTER_COLLECTED"},
    {"PLAYER_ATTRIBUTE_CANNISTERS"},
    {"PLAYER_ATTRIBUTE_MAX_CANNISTERS"},
    {"PLAYER_ATTRIBUTE_DIALOG_CHARACTER_INDEX"},
    {"PLAYER_ATTRIBUTE_PLAYER_ACTIVE"},
    {"PLAYER_ATTRIBUTE_LEVEL_COMPLETED"},
    {"PLAYER_ATTRIBUTE_LEVEL"},
    {"PLAYER_ATTRIBUTE_LEVEL_NAME"},
    {"PLAYER_ATTRIBUTE_SECRETS"},
    {"PLAYER_ATTRIBUTE_MAX_SECRETS"},
    {"PLAYER_ATTRIBUTE_LEVEL_HIGH_SCORE"},
    {"PLAYER_ATTRIBUTE_TOTAL_AMMO"},
    {"PLAYER_ATTRIBUTE_MAX_AMMO"},
    {"PLAYER_ATTRIBUTE_BONUS_RECEIVED"},
    {"PLAYER_ATTRIBUTE_BONUS_NAME"},
    {"PLAYER_ATTRIBUTE_BONUS_TYPE"},
    {"PLAYER_ATTRIBUTE_BONUS_VALUE"},
    {"PLAYER_ATTRIBUTE_BONUS_1_RECEIVED"},
    {"PLAYER_ATTRIBUTE_BONUS_2_RECEIVED"},
    {"PLAYER_ATTRIBUTE_BONUS_3_RECEIVED"},
    {"PLAYER_ATTRIBUTE_BONUS_4_RECEIVED"},
    {"PLAYER_ATTRIBUTE_BONUS_1_NAME"},
    {"PLAYER_ATTRIBUTE_BONUS_2_NAME"},
    {"PLAYER_ATTRIBUTE_BONUS_3_NAME"},
    {"PLAYER_ATTRIBUTE_BONUS_4_NAME"},
    {"PLAYER_ATTRIBUTE_BONUS_1_TYPE"},
    {"PLAYER_ATTRIBUTE_BONUS_2_TYPE"},
    {"PLAYER_ATTRIBUTE_BONUS_3_TYPE"},
    {"PLAYER_ATTRIBUTE_BONUS_4_TYPE"},
    {"PLAYER_ATTRIBUTE_BONUS_1_DESCRIPTION"},
    {"PLAYER_ATTRIBUTE_BONUS_2_DESCRIPTION"},
    {"PLAYER_ATTRIBUTE_BONUS_3_DESCRIPTION"},
    {"PLAYER_ATTRIBUTE_BONUS_4_DESCRIPTION"},
    {"PLAYER_ATTRIBUTE_BONUS_INDEX_INCREMENT"},
    {"PLAYER_ATTRIBUTE_BONUS_INDEX_DECREMENT"},
    {"PLAYER_ATTRIBUTE_ANY_CONTROLLER_DISCONNECTED"},
    {"PLAYER_ATTRIBUTE_CONTROLLER_DISCONNECTED"},
    {"PLAYER_ATTRIBUTE_BATTERY_LEVEL"},
    {"PLAYER_ATTRIBUTE_ELITE_MOMENT"},
    {"PLAYER_ATTRIBUTE_END_LEVEL_BONUS_TYPE"},
    {"PLAYER_ATTRIBUTE_END_LEVEL_BONUS_COUNT"},
    {"PLAYER_ATTRIBUTE_START_END_LEVEL_BONUS_TIMER"},
    {"PLAYER_ATTRIBUTE_END_LEVEL_BONUS_TIMER"},
    {"PLAYER_ATTRIBUTE_STOP_END_LEVEL_BONUS_TIMER"},
    {"PLAYER_ATTRIBUTE_CHARACTER_INDEX"},
    {"PLAYER_ATTRIBUTE_TIME_REMAINING"},
    {"PLAYER_ATTRIBUTE_AMMO_CHANGED"},
    {"PLAYER_ATTRIBUTE_SNIPER_INVITE"},
    {"PLAYER_ATTRIBUTE_CHECKPOINT_REACHED"},
    {"PLAYER_ATTRIBUTE_BONUS_INDEX_PERCENT"},
    {"PLAYER_ATTRIBUTE_ACCURACY"},
    {"PLAYER_ATTRIBUTE_DART_TYPE"},
    {"PLAYER_ATTRIBUTE_DART_UPGRADE_LEVEL"},
    {"PLAYER_ATTRIBUTE_ELITE_MOMENT_TRIGGER"},
    {"PLAYER_ATTRIBUTE_SHIELD_CHANGED"},
    {"PLAYER_ATTRIBUTE_RED_REVEAL_MOMENT"},
    {"PLAYER_ATTRIBUTE_IN_IGC"},
    {"PLAYER_ATTRIBUTE_MEDAL_RECEIVED"},
    {"PLAYER_ATTRIBUTE_MEDAL_TYPE"},
    {"PLAYER_ATTRIBUTE_SHIELD_INCREASE"},
    {"PLAYER_ATTRIBUTE_SHIELD_DECREASE"},
    {"PLAYER_ATTRIBUTE_MEDAL_TARGETSCORE"},
    {"PLAYER_ATTRIBUTE_PAST_CHECKPOINT"},
    {"PLAYER_ATTRIBUTE_MAX"},
    {"PLAYER_ATTRIBUTE_NONE"},
    {"KILNOR_ENUM_TOTAL( GUIPlayerAttribute )"},
    {""},
};
// 74 elements for a count of 73. With a table this long, deriving the size from the rows avoids a
// number that has to be corrected by hand after each change.
MetaEnum s_MetaGUIPlayerAttribute[std::size(s_NameGUIPlayerAttribute)];
InfoEnums s_InfoGUIPlayerAttribute;

// The number in each of the five unnamed rows is its own position, 1 to 5, after META at 0. They
// keep GAME_TYPE_MAX at 6 and GAME_TYPE_NONE at 7. The total row is 8, two more than the number of
// game types.
MetaEnumName s_NameGUIGameType[] = {
    {"GAME_TYPE_META"},
    {"UNNAMED_GUIGAMETYPE_01"},
    {"UNNAMED_GUIGAMETYPE_02"},
    {"UNNAMED_GUIGAMETYPE_03"},
    {"UNNAMED_GUIGAMETYPE_04"},
    {"UNNAMED_GUIGAMETYPE_05"},
    {"GAME_TYPE_MAX"},
    {"GAME_TYPE_NONE"},
    {"KILNOR_ENUM_TOTAL( GUIGameType )"},
    {""},
};
MetaEnum s_MetaGUIGameType[std::size(s_NameGUIGameType)];
InfoEnums s_InfoGUIGameType;

// The three rows follow the life of a state: enter is 0, update is 1 and exit is 2.
MetaEnumName s_NameHFSMInnerState[] = {
    {"HFSM_ONENTER"}, {"HFSM_UPDATE"}, {"HFSM_ONEXIT"}, {"KILNOR_ENUM_TOTAL( HFSMInnerState )"}, {""},
};
MetaEnum s_MetaHFSMInnerState[std::size(s_NameHFSMInnerState)];
InfoEnums s_InfoHFSMInnerState;

// Activate rows are 0 to 3, deactivate rows 4 to 6 and toggle rows 7 and 8. The order inside the
// groups differs: ALL comes before FIRST for activate and deactivate, but TOGGLE_FIRST (7) comes
// before TOGGLE_ALL (8). Adding a fixed offset to get from one group to another therefore gives a
// wrong result for toggles, which also lack a SPECIFIC form.
MetaEnumName s_NameModuleActivationType[] = {
    {"ACTIVATE_ALL"},
    {"ACTIVATE_FIRST"},
    {"ACTIVATE_SPECIFIC"},
    {"ACTIVATE_FIRST_DEACTIVATE_OTHERS"},
    {"DEACTIVATE_ALL"},
    {"DEACTIVATE_FIRST"},
    {"DEACTIVATE_SPECIFIC"},
    {"TOGGLE_FIRST"},
    {"TOGGLE_ALL"},
    {"KILNOR_ENUM_TOTAL( ModuleActivationType )"},
    {""},
};
MetaEnum s_MetaModuleActivationType[std::size(s_NameModuleActivationType)];
InfoEnums s_InfoModuleActivationType;

// The eight rows are the combinations of three criteria: active, kind and seed. The values are not
// a bit mask, however. ACTIVE_ONLY is 1 and KINDOFSPECIFIC is 2, but their combination is 4, while
// 3 is FIRST_WITH_SEED. Compare against whole values and do not combine them with bitwise or.
MetaEnumName s_NameModuleSearchType[] = {
    {"MS_FIRST_OF_TYPE"},
    {"MS_ACTIVE_ONLY"},
    {"MS_KINDOFSPECIFIC"},
    {"MS_FIRST_WITH_SEED"},
    {"MS_ACTIVE_KINDOFSPECIFIC"},
    {"MS_ACTIVE_AND_SEED"},
    {"MS_KINDOFSPECIFIC_SEED"},
    {"MS_ACTIVE_KINDOFSPECIFIC_SEED"},
    {"KILNOR_ENUM_TOTAL( ModuleSearchType )"},
    {""},
};
MetaEnum s_MetaModuleSearchType[std::size(s_NameModuleSearchType)];
InfoEnums s_InfoModuleSearchType;

// Zero means no restriction; the three planes follow as XY 1, XZ 2 and YZ 3.
MetaEnumName s_NameOrientType[] = {
    {"RESTRICT_NONE"},
    {"RESTRICT_XY"},
    {"RESTRICT_XZ"},
    {"RESTRICT_YZ"},
    {"KILNOR_ENUM_TOTAL( OrientType )"},
    {""},
};
MetaEnum s_MetaOrientType[std::size(s_NameOrientType)];
InfoEnums s_InfoOrientType;

// Uses the same positions as ControllerNum: PLAYER_1 is 0, PLAYER_MAX is 4, PLAYER_NONE is 5 and
// PLAYER_ALL is 6. A change to one list that is not made to the other would end that match.
MetaEnumName s_NamePlayerNum[] = {
    {"PLAYER_1"},   {"PLAYER_2"},    {"PLAYER_3"},   {"PLAYER_4"},
    {"PLAYER_MAX"}, {"PLAYER_NONE"}, {"PLAYER_ALL"}, {"KILNOR_ENUM_TOTAL( PlayerNum )"},
    {""},
};
MetaEnum s_MetaPlayerNum[std::size(s_NamePlayerNum)];
InfoEnums s_InfoPlayerNum;

// The spelling FOREWARD is part of the registered name, so changing it alters what the name table
// publishes even though the value stays 4. The three midpoint rows are 4 to 6, with the
// direction-free ANYTIME last.
MetaEnumName s_NamePathPatrolType[] = {
    {"PATH_RETURN"},
    {"PATH_STAYON"},
    {"PATH_LEAVESTART"},
    {"PATH_LEAVEEND"},
    {"PATH_LEAVEMIDPOINT_FOREWARD"},
    {"PATH_LEAVEMIDPOINT_REVERSE"},
    {"PATH_LEAVEMIDPOINT_ANYTIME"},
    {"KILNOR_ENUM_TOTAL( PathPatrolType )"},
    {""},
};
MetaEnum s_MetaPathPatrolType[std::size(s_NamePathPatrolType)];
InfoEnums s_InfoPathPatrolType;

// LONGEST is 0, so a rotation whose path type is left at zero takes the long way round. The
// shorter path has to be chosen explicitly with 1.
MetaEnumName s_NameRotatePathType[] = {
    {"ROTATE_LONGEST"},
    {"ROTATE_SHORTEST"},
    {"KILNOR_ENUM_TOTAL( RotatePathType )"},
    {""},
};
MetaEnum s_MetaRotatePathType[std::size(s_NameRotatePathType)];
InfoEnums s_InfoRotatePathType;

// Zero is RELATIVE and 1 is ABSOLUTE; with two values and no unset row, a zeroed setting counts as
// relative.
MetaEnumName s_NameRotationType[] = {
    {"ROTATION_RELATIVE"},
    {"ROTATION_ABSOLUTE"},
    {"KILNOR_ENUM_TOTAL( RotationType )"},
    {""},
};
MetaEnum s_MetaRotationType[std::size(s_NameRotationType)];
InfoEnums s_InfoRotationType;

// The fast form stands before the full one in both pairs: FAST_BLOB 1 and BLOB 2, FAST_SQUARE 4
// and SQUARE 5. PROJECTED at 3 separates the pairs and has no fast form, so the values do not rank
// shadows by cost.
MetaEnumName s_NameShadowsType[] = {
    {"SHADOW_NONE"},
    {"SHADOW_FAST_BLOB"},
    {"SHADOW_BLOB"},
    {"SHADOW_PROJECTED"},
    {"SHADOW_FAST_SQUARE"},
    {"SHADOW_SQUARE"},
    {"KILNOR_ENUM_TOTAL( ShadowsType )"},
    {""},
};
MetaEnum s_MetaShadowsType[std::size(s_NameShadowsType)];
InfoEnums s_InfoShadowsType;

MetaEnumName s_NameSplineEndType[] = {
    {"SPLINE_START"},
    {"SPLINE_END"},
    {"KILNOR_ENUM_TOTAL( SplineEndType )"},
    {""},
};
MetaEnum s_MetaSplineEndType[std::size(s_NameSplineEndType)];
InfoEnums s_InfoSplineEndType;

// UNKNOWN at 0 keeps a zeroed entry apart from the three real kinds of unlock, which are 1 to 3.
MetaEnumName s_NameUnlockableType[] = {
    {"UNKNOWN"},
    {"EXPLICIT_UNLOCK"},
    {"CODE_UNLOCK"},
    {"TIME_UNLOCK"},
    {"KILNOR_ENUM_TOTAL( UnlockableType )"},
    {""},
};
MetaEnum s_MetaUnlockableType[std::size(s_NameUnlockableType)];
InfoEnums s_InfoUnlockableType;

// OE_ANY is an ordinary value at 3, after the three concrete events, and is included in the total
// of 4. A loop over concrete events has to stop before it.
MetaEnumName s_NameOnlineEventType[] = {
    {"OE_DISCONNECT"},
    {"OE_JOIN_INVITE"},
    {"OE_HOST_GAME"},
    {"OE_ANY"},
    {"KILNOR_ENUM_TOTAL( OnlineEventType )"},
    {""},
};
MetaEnum s_MetaOnlineEventType[std::size(s_NameOnlineEventType)];
InfoEnums s_InfoOnlineEventType;

// Lists the same five settings in the same order as the pause menu's enumeration below, so a
// setting has one position in both, such as MAINVOL at 2.
MetaEnumName s_NameKyvMenuEnum_FE_Options[] = {
    {"MENU_FE_OPTIONS_MUSICVOL"},
    {"MENU_FE_OPTIONS_SFXVOL"},
    {"MENU_FE_OPTIONS_MAINVOL"},
    {"MENU_FE_OPTIONS_TUTORIALMODE"},
    {"MENU_FE_OPTIONS_SKIPMOVEMENT"},
    {"KILNOR_ENUM_TOTAL( KyvMenuEnum_FE_Options )"},
    {""},
};
MetaEnum s_MetaKyvMenuEnum_FE_Options[std::size(s_NameKyvMenuEnum_FE_Options)];
InfoEnums s_InfoKyvMenuEnum_FE_Options;

// The last two names are shorter than in the front-end list (TUTORIAL for TUTORIALMODE, SKIPMOVE
// for SKIPMOVEMENT). The two lists can be matched by position but not by comparing the text after
// the prefix.
MetaEnumName s_NameKyvMenuEnum_Pause_Options[] = {
    {"MENU_PAUSE_OPTIONS_MUSICVOL"},
    {"MENU_PAUSE_OPTIONS_SFXVOL"},
    {"MENU_PAUSE_OPTIONS_MAINVOL"},
    {"MENU_PAUSE_OPTIONS_TUTORIAL"},
    {"MENU_PAUSE_OPTIONS_SKIPMOVE"},
    {"KILNOR_ENUM_TOTAL( KyvMenuEnum_Pause_Options )"},
    {""},
};
MetaEnum s_MetaKyvMenuEnum_Pause_Options[std::size(s_NameKyvMenuEnum_Pause_Options)];
InfoEnums s_InfoKyvMenuEnum_Pause_Options;

// The AI levels are 1 to 3 between EMPTY_SLOT (0) and CLOSED_SLOT (4), so a range test from 1 to 3
// finds an AI slot. HUMAN is 5, which means "greater than 0" does not mean "occupied": CLOSED_SLOT
// and INVALID_SLOT (7) also pass it.
MetaEnumName s_NameTokenSlotState[] = {
    {"EMPTY_SLOT"},
    {"EASY_AI"},
    {"MEDIUM_AI"},
    {"HARD_AI"},
    {"CLOSED_SLOT"},
    {"HUMAN"},
    {"RESERVED_SLOT"},
    {"INVALID_SLOT"},
    {"KILNOR_ENUM_TOTAL( TokenSlotState )"},
    {""},
};
MetaEnum s_MetaTokenSlotState[std::size(s_NameTokenSlotState)];
InfoEnums s_InfoTokenSlotState;

// Property lists have no total or closing row; the index is the identity and the whole std::size
// is the count. The damage stages come as threes: health, FX and render seed at 2 to 4 for damaged
// and 5 to 7 for really damaged. Destroyed has only FX (8) and seed (9), with no health property.
// The point awards at 11 to 14 follow the order pristine, damaged, really damaged, dead.
constexpr const char* kPropModuleBodyBase[] = {
    "MaxHealth",
    "InitialHealth",
    "DamagedHealth",
    "DamagedFX",
    "DamagedRenderModuleSeed",
    "ReallyDamagedHealth",
    "ReallyDamagedFX",
    "ReallyDamagedRenderModuleSeed",
    "DestroyedFX",
    "DestroyedRenderModuleSeed",
    "AwardPointsOnHit",
    "PointsPristineAward",
    "PointsDamagedAward",
    "PointsReallyDamagedAward",
    "PointsDeadAward",
    "IgnoreKindOfDamageFlag",
};
// One element more than the number of properties, 17 for 16, which needs the explicit + 1 because
// the list has no closing row.
MetaEnum s_MetaModuleBodyBase[std::size(kPropModuleBodyBase) + 1];
// The Get and Set tables are registered under different names and fill separate InfoEnums objects,
// while sharing the name list and the MetaEnum array above.
InfoEnums s_InfoModuleBodyBaseGet;
InfoEnums s_InfoModuleBodyBaseSet;

// Has two radii where ModuleCollideCapsule has one, so the axis is at 3 here and at 2 there.
constexpr const char* kPropModuleCollideCylinder[] = {
    "CylinderHeight",
    "InnerRadius",
    "OuterRadius",
    "CylinderAxis",
};
MetaEnum s_MetaModuleCollideCylinder[std::size(kPropModuleCollideCylinder) + 1];
InfoEnums s_InfoModuleCollideCylinderGet;
InfoEnums s_InfoModuleCollideCylinderSet;

constexpr const char* kPropModuleDataRibbon[] = {
    "Ribbon",
    "DebugDraw",
    "DebugColor",
};
MetaEnum s_MetaModuleDataRibbon[std::size(kPropModuleDataRibbon) + 1];
InfoEnums s_InfoModuleDataRibbonGet;
InfoEnums s_InfoModuleDataRibbonSet;

constexpr const char* kPropModuleEmitterBase[] = {
    "EmitterType", "BoneName", "InitialWait", "Interval", "RepeatCount",
};
MetaEnum s_MetaModuleEmitterBase[std::size(kPropModuleEmitterBase) + 1];
InfoEnums s_InfoModuleEmitterBaseGet;
InfoEnums s_InfoModuleEmitterBaseSet;

// Attach and target settings alternate, but not in a fixed order: the identifiers, orients and
// bones list attach first (1, 3 and 9), while the offset and its radius list target first (5 and
// 7). Check the index of each name instead of assuming the next entry is its partner.
constexpr const char* kPropModuleLocomotorCameraGeneric[] = {
    "AttachOffsetType",   "AttachIdentifier", "TargetIdentifier", "AttachOffsetOrient",
    "TargetOffsetOrient", "TargetOffset",     "AttachOffset",     "TargetOffsetRadius",
    "AttachOffsetRadius", "AttachBone",       "TargetBone",
};
MetaEnum s_MetaModuleLocomotorCameraGeneric[std::size(kPropModuleLocomotorCameraGeneric) + 1];
InfoEnums s_InfoModuleLocomotorCameraGenericGet;
InfoEnums s_InfoModuleLocomotorCameraGenericSet;

constexpr const char* kPropModuleLocomotorPostProcessCameraFaceDPD[] = {
    "DeadSpacePercent", "MovementScale", "TwoPlayerMovementScale", "MaxDegreesX",
    "MaxDegreesY",      "InputOption",   "MovementOption",         "FovScale",
};
// Eight properties give nine elements; the declaration is split over several lines because of its
// length and has the same form as the others.
MetaEnum
    s_MetaModuleLocomotorPostProcessCameraFaceDPD[std::size(kPropModuleLocomotorPostProcessCameraFaceDPD) +
                                                  1];
InfoEnums s_InfoModuleLocomotorPostProcessCameraFaceDPDGet;
InfoEnums s_InfoModuleLocomotorPostProcessCameraFaceDPDSet;

// Settings that depend on each other sit in runs: tether settings are 6 to 10, and side movement
// is 15 to 18 with DuckDistance after it at 19. RibbonType (12) and SplineOrientType (13) share
// their names with enumerations registered by this unit. Append new settings at the end, since an
// insertion in one run renumbers the runs after it.
constexpr const char* kPropModuleLocomotorRail[] = {
    "LocomotorSpeed",
    "LoopingSpline",
    "ReversingSpline",
    "RailIdentifier",
    "UseConstantVelocity",
    "MaxConstantVelocityAttempts",
    "Tethered",
    "TetheredToObject",
    "TetheredOffsetAngles",
    "TetheredOffsetRadius",
    "TetherFilter",
    "GuideSpline",
    "RibbonType",
    "SplineOrientType",
    "BankFactor",
    "UseSideToSide",
    "UseEightWayMovement",
    "SideToSideSpeed",
    "SideToSideDistance",
    "DuckDistance",
};
MetaEnum s_MetaModuleLocomotorRail[std::size(kPropModuleLocomotorRail) + 1];
InfoEnums s_InfoModuleLocomotorRailGet;
InfoEnums s_InfoModuleLocomotorRailSet;

// FallOffType and FalloffStart differ in the case of one letter, and ModuleLight in unit 2 writes
// FallOffStart. Copy the names exactly as listed, because C++ string comparison is case-sensitive.
// The limits come in pairs: Znear and Zfar at 4 and 5, Ybottom and Ytop at 6 and 7.
constexpr const char* kPropModuleRenderFog[] = {
    "Texture", "Color",   "FallOffType", "ProjectionType", "Znear",
    "Zfar",    "Ybottom", "Ytop",        "Radius",         "FalloffStart",
};
MetaEnum s_MetaModuleRenderFog[std::size(kPropModuleRenderFog) + 1];
InfoEnums s_InfoModuleRenderFogGet;
InfoEnums s_InfoModuleRenderFogSet;

constexpr const char* kPropModuleTimeAlarm[] = {
    "Alarm_Seconds",
    "TimerEndFX",
    "ResetStartTime",
};
MetaEnum s_MetaModuleTimeAlarm[std::size(kPropModuleTimeAlarm) + 1];
InfoEnums s_InfoModuleTimeAlarmGet;
InfoEnums s_InfoModuleTimeAlarmSet;

// Name and DataType come first, followed by one initial value per type in VarDataType order. That
// makes the index of an initial value its type plus 2: FLOAT (1) leads to FloatInitialVal (3),
// SCRIPT (5) to ScriptInitialVal (7).
constexpr const char* kPropModuleVariable[] = {
    "Name",           "DataType",         "IntInitialVal",       "FloatInitialVal",
    "BoolInitialVal", "EntityInitialVal", "BlueprintInitialVal", "ScriptInitialVal",
};
MetaEnum s_MetaModuleVariable[std::size(kPropModuleVariable) + 1];
InfoEnums s_InfoModuleVariableGet;
InfoEnums s_InfoModuleVariableSet;

// After Value at 0 come five alerts of four properties each: trigger value, script, entity and
// blueprint. Field f of alert a is at 1 + 4 * (a - 1) + f, so Alert3Script is 1 + 8 + 1 = 10 and
// Alert5BlueprintParam is 20. A sixth alert can be appended with the same rule, but a fifth field
// per alert would move all alerts after the first.
constexpr const char* kPropModuleCounter[] = {
    "Value",
    "Alert1TriggerValue",
    "Alert1Script",
    "Alert1EntityParam",
    "Alert1BlueprintParam",
    "Alert2TriggerValue",
    "Alert2Script",
    "Alert2EntityParam",
    "Alert2BlueprintParam",
    "Alert3TriggerValue",
    "Alert3Script",
    "Alert3EntityParam",
    "Alert3BlueprintParam",
    "Alert4TriggerValue",
    "Alert4Script",
    "Alert4EntityParam",
    "Alert4BlueprintParam",
    "Alert5TriggerValue",
    "Alert5Script",
    "Alert5EntityParam",
    "Alert5BlueprintParam",
};
MetaEnum s_MetaModuleCounter[std::size(kPropModuleCounter) + 1];
InfoEnums s_InfoModuleCounterGet;
InfoEnums s_InfoModuleCounterSet;

// No name list exists for a module without properties, as an array cannot have zero elements. Its
// row in g_Unit3PropertyTables passes nullptr and 0, and this one element is the usual extra one.
// If the module gains a property, add a list, size this array from it and replace both arguments
// in the row.
MetaEnum s_MetaModuleSkellanCard[1];
InfoEnums s_InfoModuleSkellanCardGet;
InfoEnums s_InfoModuleSkellanCardSet;

MetaEnum s_MetaModuleMenuGameSetup[1];
InfoEnums s_InfoModuleMenuGameSetupGet;
InfoEnums s_InfoModuleMenuGameSetupSet;

constexpr const char* kPropModuleMenuStore[] = {
    "PersonaCost",
};
MetaEnum s_MetaModuleMenuStore[std::size(kPropModuleMenuStore) + 1];
InfoEnums s_InfoModuleMenuStoreGet;
InfoEnums s_InfoModuleMenuStoreSet;

MetaEnum s_MetaModuleTestOnline[1];
InfoEnums s_InfoModuleTestOnlineGet;
InfoEnums s_InfoModuleTestOnlineSet;

// The source lines hold three, three and one names, but the index runs straight through:
// IsCollecting is 3 and TimeLeftForBored is 6.
constexpr const char* kPropModuleAICharacterAvatar[] = {
    "Emotion",          "TokenEntity",        "IsPaying",
    "IsCollecting",     "BoredAnimationName", "BoredDecisionTimers",
    "TimeLeftForBored",
};
MetaEnum s_MetaModuleAICharacterAvatar[std::size(kPropModuleAICharacterAvatar) + 1];
InfoEnums s_InfoModuleAICharacterAvatarGet;
InfoEnums s_InfoModuleAICharacterAvatarSet;

// Building entities and their signs run in parallel, eight places apart: OneHouseEntity is 12 and
// OneHouseSignEntity 20, HotelEntity is 16 and HotelSignEntity 24. ImprovedEntityN is at 4 + N.
// The two _Console names directly follow the ones they vary, at 3 and 18. PropertyIndex is last at
// 36, and new entries belong after it so that these offsets stay valid.
constexpr const char* kPropModuleTileImprover[] = {
    "PropertyCondition",
    "UnimprovedEntity",
    "ForSaleSignEntity",
    "ForSaleSignEntity_Console",
    "ImprovedEntity0",
    "ImprovedEntity1",
    "ImprovedEntity2",
    "ImprovedEntity3",
    "ImprovedEntity4",
    "AccessoryEntity1",
    "AccessoryEntity2",
    "TenurizedEntity",
    "OneHouseEntity",
    "TwoHouseEntity",
    "ThreeHouseEntity",
    "FourHouseEntity",
    "HotelEntity",
    "MortgagedShackEntity",
    "MortgagedShackEntity_Console",
    "LookFromMarkerEntity",
    "OneHouseSignEntity",
    "TwoHouseSignEntity",
    "ThreeHouseSignEntity",
    "FourHouseSignEntity",
    "HotelSignEntity",
    "HotelAccessoryEntity",
    "HotelAccessoryEntity1",
    "HotelAccessoryEntity2",
    "BuyHouseFX",
    "BuyHotelFX",
    "BuyMortgageFX",
    "BuyPropertyFX",
    "ConstructionTime",
    "HotelViewHeight",
    "BuyPropertySound",
    "MortgageSound",
    "PropertyIndex",
};
// 38 elements for 37 properties, the largest property table of this unit.
MetaEnum s_MetaModuleTileImprover[std::size(kPropModuleTileImprover) + 1];
InfoEnums s_InfoModuleTileImproverGet;
InfoEnums s_InfoModuleTileImproverSet;

constexpr const char* kPropModuleHFStateMachineMrTenzCameo[] = {
    "CameoMrTenz", "CameoPlacementMarker", "Skippable", "CameraFacing", "StopVOAudioEvent",
};
MetaEnum s_MetaModuleHFStateMachineMrTenzCameo[std::size(kPropModuleHFStateMachineMrTenzCameo) + 1];
InfoEnums s_InfoModuleHFStateMachineMrTenzCameoGet;
InfoEnums s_InfoModuleHFStateMachineMrTenzCameoSet;

} // namespace

// clang-format off
const EnumTable g_Unit3Enums[] = {
    {"EmitterType", s_NameEmitterType, std::size(s_NameEmitterType) - 1, s_MetaEmitterType, false, &s_InfoEmitterType},
    {"OffsetOrientType", s_NameOffsetOrientType, std::size(s_NameOffsetOrientType) - 1, s_MetaOffsetOrientType, false, &s_InfoOffsetOrientType},
    {"AdditionalInputOption", s_NameAdditionalInputOption, std::size(s_NameAdditionalInputOption) - 1, s_MetaAdditionalInputOption, false, &s_InfoAdditionalInputOption},
    {"MovementRateOption", s_NameMovementRateOption, std::size(s_NameMovementRateOption) - 1, s_MetaMovementRateOption, false, &s_InfoMovementRateOption},
    {"RibbonType", s_NameRibbonType, std::size(s_NameRibbonType) - 1, s_MetaRibbonType, false, &s_InfoRibbonType},
    {"SplineOrientType", s_NameSplineOrientType, std::size(s_NameSplineOrientType) - 1, s_MetaSplineOrientType, false, &s_InfoSplineOrientType},
    {"FogFallOffType", s_NameFogFallOffType, std::size(s_NameFogFallOffType) - 1, s_MetaFogFallOffType, false, &s_InfoFogFallOffType},
    {"FogProjectionType", s_NameFogProjectionType, std::size(s_NameFogProjectionType) - 1, s_MetaFogProjectionType, false, &s_InfoFogProjectionType},
    {"VarDataType", s_NameVarDataType, std::size(s_NameVarDataType) - 1, s_MetaVarDataType, false, &s_InfoVarDataType},
    {"MachineLevel", s_NameMachineLevel, std::size(s_NameMachineLevel) - 1, s_MetaMachineLevel, false, &s_InfoMachineLevel},
    {"MGSGameState", s_NameMGSGameState, std::size(s_NameMGSGameState) - 1, s_MetaMGSGameState, false, &s_InfoMGSGameState},
    {"UpdateChannelId", s_NameUpdateChannelId, std::size(s_NameUpdateChannelId) - 1, s_MetaUpdateChannelId, false, &s_InfoUpdateChannelId},
    {"AttachOffsetType", s_NameAttachOffsetType, std::size(s_NameAttachOffsetType) - 1, s_MetaAttachOffsetType, false, &s_InfoAttachOffsetType},
    {"AudioSurface", s_NameAudioSurface, std::size(s_NameAudioSurface) - 1, s_MetaAudioSurface, false, &s_InfoAudioSurface},
    {"AxisType", s_NameAxisType, std::size(s_NameAxisType) - 1, s_MetaAxisType, false, &s_InfoAxisType},
    {"CharacterIndex", s_NameCharacterIndex, std::size(s_NameCharacterIndex) - 1, s_MetaCharacterIndex, false, &s_InfoCharacterIndex},
    {"CollisionGroup", s_NameCollisionGroup, std::size(s_NameCollisionGroup) - 1, s_MetaCollisionGroup, false, &s_InfoCollisionGroup},
    {"CollisionVolumeType", s_NameCollisionVolumeType, std::size(s_NameCollisionVolumeType) - 1, s_MetaCollisionVolumeType, false, &s_InfoCollisionVolumeType},
    {"ColorTints", s_NameColorTints, std::size(s_NameColorTints) - 1, s_MetaColorTints, false, &s_InfoColorTints},
    {"ControllerNum", s_NameControllerNum, std::size(s_NameControllerNum) - 1, s_MetaControllerNum, false, &s_InfoControllerNum},
    {"LocomotorDriveType", s_NameLocomotorDriveType, std::size(s_NameLocomotorDriveType) - 1, s_MetaLocomotorDriveType, false, &s_InfoLocomotorDriveType},
    {"EntityFaderMethod", s_NameEntityFaderMethod, std::size(s_NameEntityFaderMethod) - 1, s_MetaEntityFaderMethod, false, &s_InfoEntityFaderMethod},
    {"EntityFadeType", s_NameEntityFadeType, std::size(s_NameEntityFadeType) - 1, s_MetaEntityFadeType, false, &s_InfoEntityFadeType},
    {"EntityFaderState", s_NameEntityFaderState, std::size(s_NameEntityFaderState) - 1, s_MetaEntityFaderState, false, &s_InfoEntityFaderState},
    {"GroupLayer", s_NameGroupLayer, std::size(s_NameGroupLayer) - 1, s_MetaGroupLayer, false, &s_InfoGroupLayer},
    {"GUIDialogResult", s_NameGUIDialogResult, std::size(s_NameGUIDialogResult) - 1, s_MetaGUIDialogResult, false, &s_InfoGUIDialogResult},
    {"GUIPlayerAttribute", s_NameGUIPlayerAttribute, std::size(s_NameGUIPlayerAttribute) - 1, s_MetaGUIPlayerAttribute, false, &s_InfoGUIPlayerAttribute},
    {"GUIGameType", s_NameGUIGameType, std::size(s_NameGUIGameType) - 1, s_MetaGUIGameType, false, &s_InfoGUIGameType},
    {"HFSMInnerState", s_NameHFSMInnerState, std::size(s_NameHFSMInnerState) - 1, s_MetaHFSMInnerState, false, &s_InfoHFSMInnerState},
    {"ModuleActivationType", s_NameModuleActivationType, std::size(s_NameModuleActivationType) - 1, s_MetaModuleActivationType, false, &s_InfoModuleActivationType},
    {"ModuleSearchType", s_NameModuleSearchType, std::size(s_NameModuleSearchType) - 1, s_MetaModuleSearchType, false, &s_InfoModuleSearchType},
    {"OrientType", s_NameOrientType, std::size(s_NameOrientType) - 1, s_MetaOrientType, false, &s_InfoOrientType},
    {"PlayerNum", s_NamePlayerNum, std::size(s_NamePlayerNum) - 1, s_MetaPlayerNum, false, &s_InfoPlayerNum},
    {"PathPatrolType", s_NamePathPatrolType, std::size(s_NamePathPatrolType) - 1, s_MetaPathPatrolType, false, &s_InfoPathPatrolType},
    {"RotatePathType", s_NameRotatePathType, std::size(s_NameRotatePathType) - 1, s_MetaRotatePathType, false, &s_InfoRotatePathType},
    {"RotationType", s_NameRotationType, std::size(s_NameRotationType) - 1, s_MetaRotationType, false, &s_InfoRotationType},
    {"ShadowsType", s_NameShadowsType, std::size(s_NameShadowsType) - 1, s_MetaShadowsType, false, &s_InfoShadowsType},
    {"SplineEndType", s_NameSplineEndType, std::size(s_NameSplineEndType) - 1, s_MetaSplineEndType, false, &s_InfoSplineEndType},
    {"UnlockableType", s_NameUnlockableType, std::size(s_NameUnlockableType) - 1, s_MetaUnlockableType, false, &s_InfoUnlockableType},
    {"OnlineEventType", s_NameOnlineEventType, std::size(s_NameOnlineEventType) - 1, s_MetaOnlineEventType, false, &s_InfoOnlineEventType},
    {"KyvMenuEnum_FE_Options", s_NameKyvMenuEnum_FE_Options, std::size(s_NameKyvMenuEnum_FE_Options) - 1, s_MetaKyvMenuEnum_FE_Options, false, &s_InfoKyvMenuEnum_FE_Options},
    {"KyvMenuEnum_Pause_Options", s_NameKyvMenuEnum_Pause_Options, std::size(s_NameKyvMenuEnum_Pause_Options) - 1, s_MetaKyvMenuEnum_Pause_Options, false, &s_InfoKyvMenuEnum_Pause_Options},
    {"TokenSlotState", s_NameTokenSlotState, std::size(s_NameTokenSlotState) - 1, s_MetaTokenSlotState, false, &s_InfoTokenSlotState},
};

// Each row names the same module seven times over: two table names, list, count, MetaEnum array
// and two InfoEnums. A mismatch still compiles, because the pieces have the same types in all
// rows; a list paired with a shorter module's MetaEnum array would leave too little room. Four
// rows describe modules without properties and carry nullptr and 0.
const PropertyTable g_Unit3PropertyTables[] = {
    {"ModuleBodyBaseGet", "ModuleBodyBaseSet", kPropModuleBodyBase, std::size(kPropModuleBodyBase), s_MetaModuleBodyBase, &s_InfoModuleBodyBaseGet, &s_InfoModuleBodyBaseSet},
    {"ModuleCollideCylinderGet", "ModuleCollideCylinderSet", kPropModuleCollideCylinder, std::size(kPropModuleCollideCylinder), s_MetaModuleCollideCylinder, &s_InfoModuleCollideCylinderGet, &s_InfoModuleCollideCylinderSet},
    {"ModuleDataRibbonGet", "ModuleDataRibbonSet", kPropModuleDataRibbon, std::size(kPropModuleDataRibbon), s_MetaModuleDataRibbon, &s_InfoModuleDataRibbonGet, &s_InfoModuleDataRibbonSet},
    {"ModuleEmitterBaseGet", "ModuleEmitterBaseSet", kPropModuleEmitterBase, std::size(kPropModuleEmitterBase), s_MetaModuleEmitterBase, &s_InfoModuleEmitterBaseGet, &s_InfoModuleEmitterBaseSet},
    {"ModuleLocomotorCameraGenericGet", "ModuleLocomotorCameraGenericSet", kPropModuleLocomotorCameraGeneric, std::size(kPropModuleLocomotorCameraGeneric), s_MetaModuleLocomotorCameraGeneric, &s_InfoModuleLocomotorCameraGenericGet, &s_InfoModuleLocomotorCameraGenericSet},
    {"ModuleLocomotorPostProcessCameraFaceDPDGet", "ModuleLocomotorPostProcessCameraFaceDPDSet", kPropModuleLocomotorPostProcessCameraFaceDPD, std::size(kPropModuleLocomotorPostProcessCameraFaceDPD), s_MetaModuleLocomotorPostProcessCameraFaceDPD, &s_InfoModuleLocomotorPostProcessCameraFaceDPDGet, &s_InfoModuleLocomotorPostProcessCameraFaceDPDSet},
    {"ModuleLocomotorRailGet", "ModuleLocomotorRailSet", kPropModuleLocomotorRail, std::size(kPropModuleLocomotorRail), s_MetaModuleLocomotorRail, &s_InfoModuleLocomotorRailGet, &s_InfoModuleLocomotorRailSet},
    {"ModuleRenderFogGet", "ModuleRenderFogSet", kPropModuleRenderFog, std::size(kPropModuleRenderFog), s_MetaModuleRenderFog, &s_InfoModuleRenderFogGet, &s_InfoModuleRenderFogSet},
    {"ModuleTimeAlarmGet", "ModuleTimeAlarmSet", kPropModuleTimeAlarm, std::size(kPropModuleTimeAlarm), s_MetaModuleTimeAlarm, &s_InfoModuleTimeAlarmGet, &s_InfoModuleTimeAlarmSet},
    {"ModuleVariableGet", "ModuleVariableSet", kPropModuleVariable, std::size(kPropModuleVariable), s_MetaModuleVariable, &s_InfoModuleVariableGet, &s_InfoModuleVariableSet},
    {"ModuleCounterGet", "ModuleCounterSet", kPropModuleCounter, std::size(kPropModuleCounter), s_MetaModuleCounter, &s_InfoModuleCounterGet, &s_InfoModuleCounterSet},
    {"ModuleSkellanCardGet", "ModuleSkellanCardSet", nullptr, 0, s_MetaModuleSkellanCard, &s_InfoModuleSkellanCardGet, &s_InfoModuleSkellanCardSet},
    {"ModuleMenuGameSetupGet", "ModuleMenuGameSetupSet", nullptr, 0, s_MetaModuleMenuGameSetup, &s_InfoModuleMenuGameSetupGet, &s_InfoModuleMenuGameSetupSet},
    {"ModuleMenuStoreGet", "ModuleMenuStoreSet", kPropModuleMenuStore, std::size(kPropModuleMenuStore), s_MetaModuleMenuStore, &s_InfoModuleMenuStoreGet, &s_InfoModuleMenuStoreSet},
    {"ModuleTestOnlineGet", "ModuleTestOnlineSet", nullptr, 0, s_MetaModuleTestOnline, &s_InfoModuleTestOnlineGet, &s_InfoModuleTestOnlineSet},
    {"ModuleAICharacterAvatarGet", "ModuleAICharacterAvatarSet", kPropModuleAICharacterAvatar, std::size(kPropModuleAICharacterAvatar), s_MetaModuleAICharacterAvatar, &s_InfoModuleAICharacterAvatarGet, &s_InfoModuleAICharacterAvatarSet},
    {"ModuleTileImproverGet", "ModuleTileImproverSet", kPropModuleTileImprover, std::size(kPropModuleTileImprover), s_MetaModuleTileImprover, &s_InfoModuleTileImproverGet, &s_InfoModuleTileImproverSet},
    {"ModuleHFStateMachineMrTenzCameoGet", "ModuleHFStateMachineMrTenzCameoSet", kPropModuleHFStateMachineMrTenzCameo, std::size(kPropModuleHFStateMachineMrTenzCameo), s_MetaModuleHFStateMachineMrTenzCameo, &s_InfoModuleHFStateMachineMrTenzCameoGet, &s_InfoModuleHFStateMachineMrTenzCameoSet},
};
// clang-format on

const UnitTables g_Unit3Tables = {g_Unit3Enums, g_Unit3PropertyTables};

// Follows the same four steps as RegisterUnit2, with its own tables and unit number 3. All 43
// enumerations go first, then the types of the unit, and the 18 property tables last. The tables
// are constant, but the storage they point to is not, and it is shared by any repeated call.
void RegisterUnit3()
{
    for (const EnumTable& table : g_Unit3Enums)
        RegisterEnum(table);
    // Module types, then hybrid types, both for unit 3. They stay between the two loops so that
    // the types are registered before the property tables that carry their names.
    RegisterModuleTypesOfUnit(3);
    RegisterHybridTypesOfUnit(3);
    // The array bound drives the loop, so a row added to g_Unit3PropertyTables is registered
    // without a change here.
    for (const PropertyTable& table : g_Unit3PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

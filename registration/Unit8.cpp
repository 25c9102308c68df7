// Start-up registration of game unit 8: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Describes the scripting-visible data of one game unit as static tables and hands them to the
// registration functions. Each enumeration or property list has a names array, a MetaEnum array
// sized from it, and one or two InfoEnums objects, and a row in g_Unit8Enums or
// g_Unit8PropertyTables ties these together by address. RegisterUnit8 walks the enum rows,
// registers the unit's module and hybrid types by number, then walks the property rows.
// Throughout, the MetaEnum array holds exactly one element more than the count stored in its row.
// Data files depend on row positions, so inserting, removing or reordering a name changes what
// existing data means.
MetaEnumName s_NameAreaEntitiesEffected[] = {
    {"EFFECT_ALL"},
    {"USE_TARGETS_OR"},
    {"USE_TARGETS_AND"},
    {"USE_IGNORE"},
    {"KILNOR_ENUM_TOTAL( AreaEntitiesEffected )"},
    {""},
};
// Sized from the names array, so a new row enlarges it without a second edit. There are 6 rows
// above, counting the total and the empty one, so this has 6 elements, while the row in
// g_Unit8Enums passes std::size minus 1, which is 5: the four values plus the total row. The empty
// row takes up an element but is left out of the count.
MetaEnum s_MetaAreaEntitiesEffected[std::size(s_NameAreaEntitiesEffected)];
// One object per enumeration, passed by address in the last column of its g_Unit8Enums row. It has
// static storage duration, so that address stays valid for the whole run. The unnamed namespace
// gives it internal linkage, so another source file can use the same name without a clash at link
// time.
InfoEnums s_InfoAreaEntitiesEffected;

// The second row is plain text: the preprocessor does not expand macros inside a string literal,
// so the name, the brackets and the spaces within them are all part of the stored string. Its
// position equals the number of real values. Here SPHERE is 0 and the total row is 1. A new shape
// belongs directly before the total row, which then moves to 2 while SPHERE stays at 0.
MetaEnumName s_NameAreaForceShape[] = {
    {"SPHERE"},
    {"KILNOR_ENUM_TOTAL( AreaForceShape )"},
    {""},
};
MetaEnum s_MetaAreaForceShape[std::size(s_NameAreaForceShape)];
InfoEnums s_InfoAreaForceShape;

// CONSTANT is 0 and LINEAR_DECAY is 1, which puts the total row at 2. The empty row must stay
// last, because the count passed on is the array size minus 1: with a real name in the last place,
// that name would be the one dropped.
MetaEnumName s_NameAreaForceCalculationType[] = {
    {"CONSTANT"},
    {"LINEAR_DECAY"},
    {"KILNOR_ENUM_TOTAL( AreaForceCalculationType )"},
    {""},
};
MetaEnum s_MetaAreaForceCalculationType[std::size(s_NameAreaForceCalculationType)];
InfoEnums s_InfoAreaForceCalculationType;

// Holds 56 screens at positions 0 to 55, with the total row at 56. Several runs are contiguous, so
// a position can be worked out from the start of its run: UI_SCREEN_UILOADINGSCREEN0 is 39, so
// UI_SCREEN_UILOADINGSCREEN5 is 39 + 5 = 44. A screen inserted inside or before a run shifts
// everything after it. The strap screens end in language and region, while the remote screens use
// a different set of suffixes in a different order, so an offset into one run does not carry over
// to the other.
MetaEnumName s_NameeUIScreens[] = {
    {"UI_SCREEN_BASE"},
    {"UI_SCREEN_UITESTSCREEN"},
    {"UI_SCREEN_KEYBOARD"},
    {"UI_SCREEN_TESTONLINE"},
    {"UI_SCREEN_MENUPOPUP"},
    {"UI_SCREEN_HUD"},
    {"UI_SCREEN_SKELLAN_CARD"},
    {"UI_SCREEN_AUCTION"},
    {"UI_SCREEN_ONLINELOBBY"},
    {"UI_SCREEN_HUDTRADE"},
    {"UI_SCREEN_HUDMANAGEMENT"},
    {"UI_SCREEN_PREGAMELANDINGSCREEN"},
    {"UI_SCREEN_PAUSE"},
    {"UI_SCREEN_MENUMAIN"},
    {"UI_SCREEN_MENUBACKGROUND"},
    {"UI_SCREEN_MENUHOUSERULES"},
    {"UI_SCREEN_MENUGAMESETUP"},
    {"UI_SCREEN_MENUSTORE"},
    {"UI_SCREEN_SPEEDDIE"},
    {"UI_SCREEN_TRCPOPUP"},
    {"UI_SCREEN_SAVEDGAME"},
    {"UI_SCREEN_PROFILE"},
    {"UI_SCREEN_OPTIONS"},
    {"UI_SCREEN_BONUS"},
    {"UI_SCREEN_ONLINEBROWSER"},
    {"UI_SCREEN_ONLINELEADERBOARD"},
    {"UI_SCREEN_GAMESUMMARY"},
    {"UI_SCREEN_HUDDEEDS"},
    {"UI_SCREEN_HUDHQ"},
    {"UI_SCREEN_STRAP_EN_US"},
    {"UI_SCREEN_STRAP_SP_US"},
    {"UI_SCREEN_STRAP_FR_US"},
    {"UI_SCREEN_STRAP_EN_EU"},
    {"UI_SCREEN_STRAP_SP_EU"},
    {"UI_SCREEN_STRAP_FR_EU"},
    {"UI_SCREEN_STRAP_DU_EU"},
    {"UI_SCREEN_STRAP_GE_EU"},
    {"UI_SCREEN_STRAP_IT_EU"},
    {"UI_SCREEN_MENU_TITLE"},
    {"UI_SCREEN_UILOADINGSCREEN0"},
    {"UI_SCREEN_UILOADINGSCREEN1"},
    {"UI_SCREEN_UILOADINGSCREEN2"},
    {"UI_SCREEN_UILOADINGSCREEN3"},
    {"UI_SCREEN_UILOADINGSCREEN4"},
    {"UI_SCREEN_UILOADINGSCREEN5"},
    {"UI_SCREEN_UILOADINGSCREEN6"},
    {"UI_SCREEN_UILOADINGSCREEN7"},
    {"UI_SCREEN_MENU_LANGUAGE"},
    {"UI_SCREEN_MENU_REMOTE_EN_US"},
    {"UI_SCREEN_MENU_REMOTE_DE_DE"},
    {"UI_SCREEN_MENU_REMOTE_EN_GB"},
    {"UI_SCREEN_MENU_REMOTE_ES_ES"},
    {"UI_SCREEN_MENU_REMOTE_FR_FR"},
    {"UI_SCREEN_MENU_REMOTE_IT_IT"},
    {"UI_SCREEN_MENU_REMOTE_NL_NL"},
    {"UI_SCREEN_RETICLES"},
    {"KILNOR_ENUM_TOTAL( eUIScreens )"},
    {""},
};
// 58 elements: 56 screens, the total row and the empty row. The count in g_Unit8Enums is 57.
MetaEnum s_MetaeUIScreens[std::size(s_NameeUIScreens)];
InfoEnums s_InfoeUIScreens;

// These are positions and not bit masks. FLAG_LEVELPLAY_FINISHED is 0 and FLAG_LEVEL_OVER is 1, so
// combining the raw values with a bitwise OR would lose the first flag. A mask has to be made by
// shifting, for example 1 << 0 and 1 << 1.
MetaEnumName s_NameGameStateFlag[] = {
    {"FLAG_LEVELPLAY_FINISHED"},
    {"FLAG_LEVEL_OVER"},
    {"KILNOR_ENUM_TOTAL( GameStateFlag )"},
    {""},
};
MetaEnum s_MetaGameStateFlag[std::size(s_NameGameStateFlag)];
InfoEnums s_InfoGameStateFlag;

// Holds 266 messages at positions 0 to 265, with the total row at 266. MESSAGE_INVALID is neither
// the first nor the last: 87 names come before it, so its value is 87, and valid messages lie on
// both sides of it. A test such as "less than MESSAGE_INVALID" therefore does not separate valid
// from invalid, and a message number of zero means MESSAGE_SPECIAL_ABILITY_1. A message added
// among its relatives in the middle renumbers all later ones, MESSAGE_INVALID included if the new
// row comes before it. Adding it directly before the total row moves only the total.
MetaEnumName s_NameKilnorMessage[] = {
    {"MESSAGE_SPECIAL_ABILITY_1"},
    {"MESSAGE_SPECIAL_ABILITY_2"},
    {"MESSAGE_KYV_ONLINE_STARTSCREEN"},
    {"MESSAGE_KYV_KEYBOARD_STARTSCREEN"},
    {"MESSAGE_KYV_KEYBOARD_RETURN"},
    {"MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN"},
    {"MESSAGE_KYV_WIDEKEYBOARD_RETURN"},
    {"MESSAGE_KYV_ONLINE_RETURN"},
    {"MESSAGE_KYV_POPUP_RETURN"},
    {"MESSAGE_KYV_POPUP_STARTSCREEN"},
    {"MESSAGE_KYV_POPUP_UPDATESTRINGS"},
    {"MESSAGE_KYV_POPUP_CLOSESCREEN"},
    {"MESSAGE_TRC_POPUP_RETURN"},
    {"MESSAGE_TRC_POPUP_STARTSCREEN"},
    {"MESSAGE_TRC_POPUP_CLOSESCREEN"},
    {"MESSAGE_CONTROLLER_CHANGED_STARTSCREEN"},
    {"MESSAGE_KYV_ONLINELOBBY_STARTSCREEN"},
    {"MESSAGE_KYV_ONLINELOBBY_INITGAMELIST"},
    {"MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST"},
    {"MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES"},
    {"MESSAGE_KYV_LEADERBOARD_DATA"},
    {"MESSAGE_KYV_PLAYERLEADERBOARD_DATA"},
    {"MESSAGE_KYV_ONLINESTAT_DATA"},
    {"MESSAGE_KYV_ONLINELOBBY_RETURN"},
    {"MESSAGE_LAUNCH_SCREEN"},
    {"MESSAGE_UPDATE_HUD"},
    {"MESSAGE_INIT_HUD"},
    {"MESSAGE_SET_PROPERTY_MONITOR"},
    {"MESSAGE_AVATAR_COLLECT"},
    {"MESSAGE_SKIP_SEQUENCE"},
    {"MESSAGE_IMPROVER_RESTORESFX"},
    {"MESSAGE_IMPROVER_BUYPROPERTY"},
    {"MESSAGE_IMPROVER_BUYHOUSE"},
    {"MESSAGE_IMPROVER_SELLHOUSE"},
    {"MESSAGE_IMPROVER_MAPACCEPT_BUY"},
    {"MESSAGE_IMPROVER_MAPACCEPT_SELL"},
    {"MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE"},
    {"MESSAGE_IMPROVER_SETUPDEMO"},
    {"MESSAGE_IMPROVER_SETUPSAVED"},
    {"MESSAGE_IMPROVER_LOCOMOTOR"},
    {"MESSAGE_IMPROVER_PORTFOLIO_CONSTRUCT"},
    {"MESSAGE_IMPROVER_PORTFOLIO_DESTRUCT"},
    {"MESSAGE_IMPROVER_PORTFOLIO_MORTGAGE"},
    {"MESSAGE_IMPROVER_PORTFOLIO_UNMORTGAGE"},
    {"MESSAGE_IMPROVER_MORTGAGEPROPERTY"},
    {"MESSAGE_IMPROVER_TRANSFEROWNERSHIP"},
    {"MESSAGE_IMPROVER_TRANSFERTENURA"},
    {"MESSAGE_LAUNCH_HUD_POPUP"},
    {"MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS"},
    {"MESSAGE_HIDE_BUTTON_CALLOUTS"},
    {"MESSAGE_LAUNCH_SKELLAN_CARD"},
    {"MESSAGE_START_AUCTION"},
    {"MESSAGE_NEW_BID"},
    {"MESSAGE_START_AUCTION_TIMER"},
    {"MESSAGE_UPDATE_AUCTION_TIMER"},
    {"MESSAGE_AUCTION_WINNING_BID"},
    {"MESSAGE_CANCEL_AUCTION"},
    {"MESSAGE_DANGERZONE_SHOW"},
    {"MESSAGE_DANGERZONE_HIDE"},
    {"MESSAGE_KYV_TRADE_PROPOSAL"},
    {"MESSAGE_LAUNCH_PREGAMELANDINGSCREEN"},
    {"MESSAGE_PEDESTRIAN_HAPPY"},
    {"MESSAGE_PEDESTRIAN_SAD"},
    {"MESSAGE_PEDESTRIAN_START"},
    {"MESSAGE_PEDESTRIAN_STOP"},
    {"MESSAGE_LAUNCH_MENUHOUSERULES"},
    {"MESSAGE_SHOW_DECISION_TIMER"},
    {"MESSAGE_HIDE_DECISION_TIMER"},
    {"MESSAGE_LAUNCH_SPEEDDIESELECTION"},
    {"MESSAGE_CLOSE_SPEEDDIESELECTION"},
    {"MESSAGE_UPDATE_SPEEDDIESELECTION"},
    {"MESSAGE_ONLINETOKENSELECT_OPENSCREEN"},
    {"MESSAGE_ONLINETOKENSELECT_CHANGETOKEN"},
    {"MESSAGE_ONLINETOKENSELECT_ACCEPT"},
    {"MESSAGE_ONLINETOKENSELECT_DECLINE"},
    {"MESSAGE_ONLINETOKENSELECT_TOGGLEPLAYERTYPE"},
    {"MESSAGE_ONLINETOKENSELECT_ASSIGNSLOTTOJOINER"},
    {"MESSAGE_ONLINETOKENSELECT_JOINERLEAVES"},
    {"MESSAGE_ONLINETOKENSELECT_HOSTLEAVES"},
    {"MESSAGE_ONLINETOKENSELECT_SAVERULESET"},
    {"MESSAGE_ONLINETOKENSELECT_SAVEMAP"},
    {"MESSAGE_LANGUAGESELECT_SCREENISREADY"},
    {"MESSAGE_STARTLOADINGSCREEN"},
    {"MESSAGE_STOPLOADINGSCREEN"},
    {"MESSAGE_PAUSESIMULATION"},
    {"MESSAGE_BEGINSIMULATION"},
    {"MESSAGE_FORCE_TO_END_RAILSPLINE"},
    {"MESSAGE_INVALID"},
    {"MESSAGE_RENDER"},
    {"MESSAGE_RENDER_CHANGECOLOR"},
    {"MESSAGE_ENTITY_BIRTH"},
    {"MESSAGE_ENTITY_DEATH"},
    {"MESSAGE_ENTITY_LOAD_FINISHED"},
    {"MESSAGE_ENTITY_UNLOCK"},
    {"MESSAGE_MODULE_CHANGE_ACTIVATION"},
    {"MESSAGE_MODULE_WAKE_FROM_SLEEP"},
    {"MESSAGE_ANALOG"},
    {"MESSAGE_POINTER"},
    {"MESSAGE_REMOTE_ACCEL"},
    {"MESSAGE_NUNCHUCK_ACCEL"},
    {"MESSAGE_BUTTONPRESS_PAUSEGAME"},
    {"MESSAGE_GESTURE_REMOTE_ANYFLICK"},
    {"MESSAGE_GESTURE_REMOTE_FORWARDBACK"},
    {"MESSAGE_GESTURE_REMOTE_DOWN"},
    {"MESSAGE_GESTURE_FLICK_SET_THRESHOLD"},
    {"MESSAGE_GESTURE_NUNCHUCK_ANYFLICK"},
    {"MESSAGE_GROUP_WATCHER_ADD_ENTITY"},
    {"MESSAGE_GROUP_WATCHER_CLEAR_GROUP"},
    {"MESSAGE_GROUP_WATCHER_CREATE_GROUP"},
    {"MESSAGE_CAMERA_ACTIVATE"},
    {"MESSAGE_CAMERA_ATTACH"},
    {"MESSAGE_CAMERA_TARGET"},
    {"MESSAGE_CAMERA_ZOOM"},
    {"MESSAGE_CAMERA_LOCK_FOV"},
    {"MESSAGE_CAMERA_RELEASE_FOV"},
    {"MESSAGE_CAMERA_SETFOCUSDISTANCE"},
    {"MESSAGE_CAMERA_RELEASEFOCUSDISTANCE"},
    {"MESSAGE_CAMERA_SETFOCUSRANGE"},
    {"MESSAGE_CAMERA_RELEASEFOCUSRANGE"},
    {"MESSAGE_CAMERA_SETNEARPLANE"},
    {"MESSAGE_CAMERA_SETFARPLANE"},
    {"MESSAGE_CAMERA_SETBLURFACTOR"},
    {"MESSAGE_CAMERA_ATTACH_OFFSET"},
    {"MESSAGE_CAMERA_TARGET_OFFSET"},
    {"MESSAGE_CAMERA_ATTACH_BONE"},
    {"MESSAGE_CAMERA_TARGET_BONE"},
    {"MESSAGE_CAMERA_CHANGE_ATTACHBONE"},
    {"MESSAGE_CAMERA_CHANGE_TARGETBONE"},
    {"MESSAGE_CAMERA_CHANGE_OFFSET_TYPE"},
    {"MESSAGE_CAMERA_SET_RAILSPLINE"},
    {"MESSAGE_CAMERA_END_RAILSPLINE"},
    {"MESSAGE_CAMERA_SWITCHTO"},
    {"MESSAGE_ORIENT_TO_TARGET"},
    {"MESSAGE_ORIENT_OFFSET"},
    {"MESSAGE_BODY_DEATH"},
    {"MESSAGE_BODY_DAMAGE"},
    {"MESSAGE_LOCOMOTION_JUMP"},
    {"MESSAGE_LOCOMOTION_CROUCH"},
    {"MESSAGE_LOCOMOTION_DODGE"},
    {"MESSAGE_LOCOMOTION_OFFSETRELATIVE"},
    {"MESSAGE_LOCOMOTION_OFFSETABSOLUTE"},
    {"MESSAGE_LOCOMOTION_MOVEABSOLUTE"},
    {"MESSAGE_LOCOMOTION_ROTATE"},
    {"MESSAGE_LOCOMOTION_CHANGEACTIVE"},
    {"MESSAGE_LOCO_POSTPRO_BOILCHANGERADIUS"},
    {"MESSAGE_LOCO_POSTPRO_BOILCHANGESECONDS"},
    {"MESSAGE_LOCO_POSTPRO_RIDE_START"},
    {"MESSAGE_LOCO_POSTPRO_RIDE_END"},
    {"MESSAGE_LOCO_POSTPRO_DPD_YAW"},
    {"MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET"},
    {"MESSAGE_LOCO_POSTPRO_DPD_PITCH"},
    {"MESSAGE_LOCO_POSTPRO_DPD_PITCH_RESET"},
    {"MESSAGE_LOCO_POSTPRO_DPD_SPEED_SET"},
    {"MESSAGE_LOCO_POSTPRO_DPD_SPEED_RESET"},
    {"MESSAGE_LOCOMOTION_RAILCHANGESPLINE"},
    {"MESSAGE_LOCOMOTION_RAILCHANGESPEED"},
    {"MESSAGE_LOCOMOTION_RAILRESTART"},
    {"MESSAGE_LOCOMOTION_RAILSETTETHERED"},
    {"MESSAGE_LOCOMOTION_RAILSTOPMOTION"},
    {"MESSAGE_LOCOMOTION_RAILCONTINUEMOTION"},
    {"MESSAGE_LOCOMOTION_RAILDOBRANCH"},
    {"MESSAGE_LOCOMOTION_RESETORIENTATION"},
    {"MESSAGE_PLAYER_SIGNIN"},
    {"MESSAGE_MU_PULLED"},
    {"MESSAGE_CONTAIN_RELEASE"},
    {"MESSAGE_CONTAIN_RELEASE_ENTITY"},
    {"MESSAGE_JUST_RELEASED_FROM_CONTAINER"},
    {"MESSAGE_CONTAIN_ENTITY_CURRENT_OFFSET"},
    {"MESSAGE_CONTAIN_ENTITY"},
    {"MESSAGE_CONTAIN_ENTITY_OBJECT_SPACE"},
    {"MESSAGE_DESTROY_CONTAINED_ENTITIES"},
    {"MESSAGE_CONTAIN_ATBONE_ENTITY"},
    {"MESSAGE_SCORE_ADD"},
    {"MESSAGE_SCORE_MUX_RESET"},
    {"MESSAGE_SCORE_MUX_INCREMENT"},
    {"MESSAGE_SCORE_MUX_DECREMENT"},
    {"MESSAGE_SCORE_MUX_SET"},
    {"MESSAGE_TRIGGER_CLEAR_ALLENTITIES"},
    {"MESSAGE_ENTITY_ASSOCIATE"},
    {"MESSAGE_SPAWN_ENTITY"},
    {"MESSAGE_RESET_SPAWNER"},
    {"MESSAGE_TRIGGER_SPAWNER"},
    {"MESSAGE_PAUSE_SPAWNER"},
    {"MESSAGE_DESPAWN_ENTITY"},
    {"MESSAGE_SCALER_CHANGE"},
    {"MESSAGE_SPAWNER_TRIGGERED"},
    {"MESSAGE_SPAWNER_ENTITY_SPAWNED"},
    {"MESSAGE_SPAWNER_ENTITY_ALL_SPAWNED"},
    {"MESSAGE_SPAWNER_PHASE_COMPLETE"},
    {"MESSAGE_SPAWNER_COMPLETE"},
    {"MESSAGE_SPAWNER_ENTITY_DEATH"},
    {"MESSAGE_SPAWNER_ENTITY_DESTROYED"},
    {"MESSAGE_TIME_STOPWATCH_START"},
    {"MESSAGE_TIME_STOPWATCH_RESET"},
    {"MESSAGE_TIME_STOPWATCH_PAUSE"},
    {"MESSAGE_TIME_STOPWATCH_UNPAUSE"},
    {"MESSAGE_ENTITY_PUSHSTATE"},
    {"MESSAGE_ENTITY_POPSTATE"},
    {"MESSAGE_FXEMITTER_RESTART"},
    {"MESSAGE_FXEMITTER_STOP"},
    {"MESSAGE_EMITTER_RESTART"},
    {"MESSAGE_EMITTER_STOP"},
    {"MESSAGE_EMITTER_SET_PARTICLE_TINT_RGBA"},
    {"MESSAGE_SFXEMITTER_RESTART"},
    {"MESSAGE_SFXEMITTER_STOP"},
    {"MESSAGE_SFXEMITTER_PAUSE"},
    {"MESSAGE_SFXEMITTER_UNPAUSE"},
    {"MESSAGE_VRANER_STATE_CHANGE"},
    {"MESSAGE_VRANER_RGBATINT"},
    {"MESSAGE_VRANER_RGBATINT_SEED"},
    {"MESSAGE_CONTROLLER_DISCONNECTED"},
    {"MESSAGE_CONTROLLER_RECONNECTED"},
    {"MESSAGE_LOW_BATTERY"},
    {"MESSAGE_CRITICAL_BATTERY"},
    {"MESSAGE_VARIABLE_SET"},
    {"MESSAGE_PAUSE_MENU_OPTION_PRESSED"},
    {"MESSAGE_PAUSE_MENU_RULES_SCREEN_CLICKED"},
    {"MESSAGE_UNPAUSE_MENU"},
    {"MESSAGE_SOUND_FINISHED"},
    {"MESSAGE_MESSAGE_INFO_BOX_BUTTON_PRESSED"},
    {"MESSAGE_MESSAGE_INFO_BOX_RELEASED"},
    {"MESSAGE_MESSAGE_INFO_BOX_DESTROY"},
    {"MESSAGE_COLLIDE_FX_ON_IMPACT"},
    {"MESSAGE_ON_ENTITY_IMPACT"},
    {"MESSAGE_ON_ENTITY_SCENERY_IMPACT"},
    {"MESSAGE_RENDER_MODIFIER"},
    {"MESSAGE_MINIGAME_GAMEPIECE_TRIGGER"},
    {"MESSAGE_ANTGAMESTATE_SIGNALBOOL_SET"},
    {"MESSAGE_ANIMATION_SETSTATE"},
    {"MESSAGE_GAMESTATE_RAISEFLAG"},
    {"MESSAGE_GAMESTATE_LOWERFLAG"},
    {"MESSAGE_PLAYER_DEATH"},
    {"MESSAGE_DAMAGER_REPORT"},
    {"MESSAGE_KILLER_REPORT"},
    {"MESSAGE_USER_UNPAUSEGAME"},
    {"MESSAGE_PAUSEGAME"},
    {"MESSAGE_PAUSE_UPDATE"},
    {"MESSAGE_PLAY_MOVIE"},
    {"MESSAGE_PAUSE_MOVIE"},
    {"MESSAGE_UNPAUSE_MOVIE"},
    {"MESSAGE_LETTERBOX_ON"},
    {"MESSAGE_LETTERBOX_OFF"},
    {"MESSAGE_LETTERBOX_STARTED"},
    {"MESSAGE_LETTERBOX_ENDED"},
    {"MESSAGE_ALERT_START"},
    {"MESSAGE_ALERT_1"},
    {"MESSAGE_ALERT_2"},
    {"MESSAGE_ALERT_3"},
    {"MESSAGE_ALERT_4"},
    {"MESSAGE_ALERT_5"},
    {"MESSAGE_ALERT_STOP"},
    {"MESSAGE_DELAYED_DEACTIVATE_COLLIDE"},
    {"MESSAGE_DELAYED_DEACTIVATE_COLLIDE_SEED"},
    {"MESSAGE_FIREWEAPON"},
    {"MESSAGE_FIREWEAPON_ENABLE"},
    {"MESSAGE_FIREWEAPON_DISABLE"},
    {"MESSAGE_FIREWEAPON_DISABLE_ONEFRAME"},
    {"MESSAGE_LOADWEAPON"},
    {"MESSAGE_CHANGEWEAPONTYPE_NEXT"},
    {"MESSAGE_CHANGEWEAPONTYPE_PREV"},
    {"MESSAGE_EZJOIN"},
    {"MESSAGE_FASTFORWARD"},
    {"MESSAGE_AUDIO_EVENT_COMPLETE"},
    {"MESSAGE_FOG_CHANGE_NEAR"},
    {"MESSAGE_FOG_CHANGE_FAR"},
    {"MESSAGE_ONLINE_INVITE"},
    {"KILNOR_ENUM_TOTAL( KilnorMessage )"},
    {""},
};
// The largest MetaEnum array among the enumerations here, with 268 elements for 266 messages, the
// total row and the empty row. The element at index i belongs to the name at index i only as long
// as both arrays take their size from the same table.
MetaEnum s_MetaKilnorMessage[std::size(s_NameKilnorMessage)];
InfoEnums s_InfoKilnorMessage;

// Holds 20 states, from BEGIN_GAME at 0 to NO_NEXT_STATE at 19, with the total row at 20. The last
// two real rows, TRANSITIONING_TO_NEXT_STATE and NO_NEXT_STATE, count towards that total like the
// others, so a loop up to the total also visits them. This is the only enumeration whose row in
// g_Unit8Enums has true in the boolean column; the other seven have false. Keep that difference
// when copying a row.
MetaEnumName s_NameeTQCState[] = {
    {"BEGIN_GAME"},
    {"INTRO_INTRO"},
    {"INTRO_START"},
    {"INTRO_ROLLDICE_PROMPT"},
    {"INTRO_ROLLDICE"},
    {"INTRO_DECIDEFIRSTPLAYER"},
    {"INITIAL_AUCTION"},
    {"BEGIN_ROUND"},
    {"PREVIEW_CAM_FLYBY"},
    {"CHECK_JAIL_OPTIONS"},
    {"ROLL_DICE"},
    {"PROCESS_BOARD"},
    {"TRADING"},
    {"AUCTION"},
    {"END_ROUND"},
    {"END_GAME"},
    {"EXIT_GAME_TO_FE"},
    {"DEMOMODE_ENDGAME_WAIT"},
    {"TRANSITIONING_TO_NEXT_STATE"},
    {"NO_NEXT_STATE"},
    {"KILNOR_ENUM_TOTAL( eTQCState )"},
    {""},
};
MetaEnum s_MetaeTQCState[std::size(s_NameeTQCState)];
InfoEnums s_InfoeTQCState;

// BUTTONPRESS_INVALID is 10 and comes after the ten real buttons, 0 to 9, so here, unlike in the
// message table, comparing with the invalid value does bound the real ones. It still counts as a
// value, which makes the total 11 and not 10. A button added after BUTTONPRESS_INVALID would end
// that property.
MetaEnumName s_NameButtonPress[] = {
    {"BUTTONPRESS_UP"},
    {"BUTTONPRESS_DOWN"},
    {"BUTTONPRESS_LEFT"},
    {"BUTTONPRESS_RIGHT"},
    {"BUTTONPRESS_ACCEPT"},
    {"BUTTONPRESS_BACK"},
    {"BUTTONPRESS_START"},
    {"BUTTONPRESS_MAP"},
    {"BUTTONPRESS_L1"},
    {"BUTTONPRESS_R1"},
    {"BUTTONPRESS_INVALID"},
    {"KILNOR_ENUM_TOTAL( ButtonPress )"},
    {""},
};
MetaEnum s_MetaButtonPress[std::size(s_NameButtonPress)];
InfoEnums s_InfoButtonPress;

// Property tables use bare strings and carry neither a total row nor an empty row, so std::size
// gives the number of properties directly, 1 in this case, with nothing to subtract.
constexpr const char* kPropModuleCollideAssembly[] = {
    "MayaBinaryID",
};
// The + 1 makes up for the missing empty row, so the array again has one element more than the
// count passed on: 2 elements for a count of 1. Without it, property tables would break the size
// relation that the enum tables keep.
MetaEnum s_MetaModuleCollideAssembly[std::size(kPropModuleCollideAssembly) + 1];
// Each module type has two of these, one for the Get list and one for the Set list. The names and
// the MetaEnum array are shared between the two, so a property has the same position whether it is
// read or written.
InfoEnums s_InfoModuleCollideAssemblyGet;
InfoEnums s_InfoModuleCollideAssemblySet;

// Elements are plain string literals, and C++ joins neighbouring literals. Leaving out the comma
// after "BoneName" would still compile, but would give a single property called
// BoneNameEntityToContainOnBone and shorten the table by one. The same slip in a braced enum row
// is a compile error, so property tables need the closer look when edited.
constexpr const char* kPropModuleContainAtBone[] = {
    "BoneName",
    "EntityToContainOnBone",
};
MetaEnum s_MetaModuleContainAtBone[std::size(kPropModuleContainAtBone) + 1];
InfoEnums s_InfoModuleContainAtBoneGet;
InfoEnums s_InfoModuleContainAtBoneSet;

// This module type has no properties. C++ does not allow an array of length zero, so there is no
// names array to measure, and the size is written out as 0 + 1. When the first property is added,
// create the names array, size this from it like the others, and replace nullptr and 0 in the
// matching row of g_Unit8PropertyTables.
MetaEnum s_MetaModuleLocomotorPhysicsSeparable[1];
InfoEnums s_InfoModuleLocomotorPhysicsSeparableGet;
InfoEnums s_InfoModuleLocomotorPhysicsSeparableSet;

// FakeVehicle is 0 and RealVehicle is 1. Both are property names, not the two values of one
// setting.
constexpr const char* kPropModuleLocomotorPostProcessRide[] = {
    "FakeVehicle",
    "RealVehicle",
};
MetaEnum s_MetaModuleLocomotorPostProcessRide[std::size(kPropModuleLocomotorPostProcessRide) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessRideGet;
InfoEnums s_InfoModuleLocomotorPostProcessRideSet;

// Three properties at positions 0 to 2, so the array below has 4 elements and the row passes 3.
constexpr const char* kPropModulePooledGeneric[] = {
    "PooledNumber",
    "PooledMin",
    "ForceCreationOfInitialEntities",
};
MetaEnum s_MetaModulePooledGeneric[std::size(kPropModulePooledGeneric) + 1];
InfoEnums s_InfoModulePooledGenericGet;
InfoEnums s_InfoModulePooledGenericSet;

// The names are laid out in columns, but positions run left to right and then down: RigidFlag ends
// the first line at 3 and SpecularLevel starts the second at 4. Reflowing the lines is harmless;
// changing the sequence is not.
constexpr const char* kPropModuleRender3DSkinned[] = {
    "ShadowFromBone", "ShadowFromBoneName", "ModelId",   "RigidFlag",
    "SpecularLevel",  "FogEnabled",         "ClipScale",
};
MetaEnum s_MetaModuleRender3DSkinned[std::size(kPropModuleRender3DSkinned) + 1];
InfoEnums s_InfoModuleRender3DSkinnedGet;
InfoEnums s_InfoModuleRender3DSkinnedSet;

// A regular grid written out flat: NumPhases, then four phases of 34 names each, made of 4 phase
// settings and 5 spawns of 6 fields. That gives 1 + 4 * 34 = 137 names. With phase p, spawn s and
// field f counted from 0, a spawn field is at 1 + 34p + 4 + 6s + f. PhaseThreeSpawn2Points has p =
// 2, s = 1 and f = 3, so it is at 1 + 68 + 4 + 6 + 3 = 82. A seventh field per spawn would move
// almost every later name, and a fifth phase added at the end would move none.
constexpr const char* kPropModuleSpawnerMulti[] = {
    "NumPhases",
    "PhaseOneDelay",
    "PhaseOneEntityLimit",
    "PhaseOneEntityLimitKind",
    "PhaseOneNumSpawns",
    "PhaseOneSpawn1Delay",
    "PhaseOneSpawn1Blueprint",
    "PhaseOneSpawn1Entity",
    "PhaseOneSpawn1Points",
    "PhaseOneSpawn1Offsets",
    "PhaseOneSpawn1Markers",
    "PhaseOneSpawn2Delay",
    "PhaseOneSpawn2Blueprint",
    "PhaseOneSpawn2Entity",
    "PhaseOneSpawn2Points",
    "PhaseOneSpawn2Offsets",
    "PhaseOneSpawn2Markers",
    "PhaseOneSpawn3Delay",
    "PhaseOneSpawn3Blueprint",
    "PhaseOneSpawn3Entity",
    "PhaseOneSpawn3Points",
    "PhaseOneSpawn3Offsets",
    "PhaseOneSpawn3Markers",
    "PhaseOneSpawn4Delay",
    "PhaseOneSpawn4Blueprint",
    "PhaseOneSpawn4Entity",
    "PhaseOneSpawn4Points",
    "PhaseOneSpawn4Offsets",
    "PhaseOneSpawn4Markers",
    "PhaseOneSpawn5Delay",
    "PhaseOneSpawn5Blueprint",
    "PhaseOneSpawn5Entity",
    "PhaseOneSpawn5Points",
    "PhaseOneSpawn5Offsets",
    "PhaseOneSpawn5Markers",
    "PhaseTwoDelay",
    "PhaseTwoEntityLimit",
    "PhaseTwoEntityLimitKind",
    "PhaseTwoNumSpawns",
    "PhaseTwoSpawn1Delay",
    "PhaseTwoSpawn1Blueprint",
    "PhaseTwoSpawn1Entity",
    "PhaseTwoSpawn1Points",
    "PhaseTwoSpawn1Offsets",
    "PhaseTwoSpawn1Markers",
    "PhaseTwoSpawn2Delay",
    "PhaseTwoSpawn2Blueprint",
    "PhaseTwoSpawn2Entity",
    "PhaseTwoSpawn2Points",
    "PhaseTwoSpawn2Offsets",
    "PhaseTwoSpawn2Markers",
    "PhaseTwoSpawn3Delay",
    "PhaseTwoSpawn3Blueprint",
    "PhaseTwoSpawn3Entity",
    "PhaseTwoSpawn3Points",
    "PhaseTwoSpawn3Offsets",
    "PhaseTwoSpawn3Markers",
    "PhaseTwoSpawn4Delay",
    "PhaseTwoSpawn4Blueprint",
    "PhaseTwoSpawn4Entity",
    "PhaseTwoSpawn4Points",
    "PhaseTwoSpawn4Offsets",
    "PhaseTwoSpawn4Markers",
    "PhaseTwoSpawn5Delay",
    "PhaseTwoSpawn5Blueprint",
    "PhaseTwoSpawn5Entity",
    "PhaseTwoSpawn5Points",
    "PhaseTwoSpawn5Offsets",
    "PhaseTwoSpawn5Markers",
    "PhaseThreeDelay",
    "PhaseThreeEntityLimit",
    "PhaseThreeEntityLimitKind",
    "PhaseThreeNumSpawns",
    "PhaseThreeSpawn1Delay",
    "PhaseThreeSpawn1Blueprint",
    "PhaseThreeSpawn1Entity",
    "PhaseThreeSpawn1Points",
    "PhaseThreeSpawn1Offsets",
    "PhaseThreeSpawn1Markers",
    "PhaseThreeSpawn2Delay",
    "PhaseThreeSpawn2Blueprint",
    "PhaseThreeSpawn2Entity",
    "PhaseThreeSpawn2Points",
    "PhaseThreeSpawn2Offsets",
    "PhaseThreeSpawn2Markers",
    "PhaseThreeSpawn3Delay",
    "PhaseThreeSpawn3Blueprint",
    "PhaseThreeSpawn3Entity",
    "PhaseThreeSpawn3Points",
    "PhaseThreeSpawn3Offsets",
    "PhaseThreeSpawn3Markers",
    "PhaseThreeSpawn4Delay",
    "PhaseThreeSpawn4Blueprint",
    "PhaseThreeSpawn4Entity",
    "PhaseThreeSpawn4Points",
    "PhaseThreeSpawn4Offsets",
    "PhaseThreeSpawn4Markers",
    "PhaseThreeSpawn5Delay",
    "PhaseThreeSpawn5Blueprint",
    "PhaseThreeSpawn5Entity",
    "PhaseThreeSpawn5Points",
    "PhaseThreeSpawn5Offsets",
    "PhaseThreeSpawn5Markers",
    "PhaseFourDelay",
    "PhaseFourEntityLimit",
    "PhaseFourEntityLimitKind",
    "PhaseFourNumSpawns",
    "PhaseFourSpawn1Delay",
    "PhaseFourSpawn1Blueprint",
    "PhaseFourSpawn1Entity",
    "PhaseFourSpawn1Points",
    "PhaseFourSpawn1Offsets",
    "PhaseFourSpawn1Markers",
    "PhaseFourSpawn2Delay",
    "PhaseFourSpawn2Blueprint",
    "PhaseFourSpawn2Entity",
    "PhaseFourSpawn2Points",
    "PhaseFourSpawn2Offsets",
    "PhaseFourSpawn2Markers",
    "PhaseFourSpawn3Delay",
    "PhaseFourSpawn3Blueprint",
    "PhaseFourSpawn3Entity",
    "PhaseFourSpawn3Points",
    "PhaseFourSpawn3Offsets",
    "PhaseFourSpawn3Markers",
    "PhaseFourSpawn4Delay",
    "PhaseFourSpawn4Blueprint",
    "PhaseFourSpawn4Entity",
    "PhaseFourSpawn4Points",
    "PhaseFourSpawn4Offsets",
    "PhaseFourSpawn4Markers",
    "PhaseFourSpawn5Delay",
    "PhaseFourSpawn5Blueprint",
    "PhaseFourSpawn5Entity",
    "PhaseFourSpawn5Points",
    "PhaseFourSpawn5Offsets",
    "PhaseFourSpawn5Markers",
};
// 138 elements for the 137 names.
MetaEnum s_MetaModuleSpawnerMulti[std::size(kPropModuleSpawnerMulti) + 1];
InfoEnums s_InfoModuleSpawnerMultiGet;
InfoEnums s_InfoModuleSpawnerMultiSet;

// The order within pairs is not uniform. AttachEntity (1) comes before TargetEntity (2) and
// AttachBone (8) before TargetBone (9), but TargetOffset (4) comes before AttachOffset (5) and
// TargetOffsetRadius (6) before AttachOffsetRadius (7). Look positions up instead of assuming that
// attach comes first. The angles and their switches do line up: Pitch, Pan and Tilt are at 10 to
// 12, and DoPitch, DoPan and DoTilt follow at 13 to 15, each three places after its angle.
constexpr const char* kPropModuleTriggerCamera[] = {
    "CameraEntity",
    "AttachEntity",
    "TargetEntity",
    "FOV",
    "TargetOffset",
    "AttachOffset",
    "TargetOffsetRadius",
    "AttachOffsetRadius",
    "AttachBone",
    "TargetBone",
    "Pitch",
    "Pan",
    "Tilt",
    "DoPitch",
    "DoPan",
    "DoTilt",
    "TransitionTime",
};
MetaEnum s_MetaModuleTriggerCamera[std::size(kPropModuleTriggerCamera) + 1];
InfoEnums s_InfoModuleTriggerCameraGet;
InfoEnums s_InfoModuleTriggerCameraSet;

// A single name still gets an array of its own, so that the size below and the count in its row
// can be derived in the same way as for longer lists.
constexpr const char* kPropModuleHFStateMachineGame[] = {
    "MachineLevel",
};
MetaEnum s_MetaModuleHFStateMachineGame[std::size(kPropModuleHFStateMachineGame) + 1];
InfoEnums s_InfoModuleHFStateMachineGameGet;
InfoEnums s_InfoModuleHFStateMachineGameSet;

// Because KillScript takes position 0, each tile's number equals its position: ValidTile3 is at 3.
// A name inserted before the tiles would break that match.
constexpr const char* kPropModuleLocomotorRailMatrixPreviewBusChoice[] = {
    "KillScript",
    "ValidTile1",
    "ValidTile2",
    "ValidTile3",
};
// The same size as for the other property tables, names plus 1, only wrapped over several lines
// because of the long identifier: 5 elements for 4 names.
MetaEnum s_MetaModuleLocomotorRailMatrixPreviewBusChoice[std::size(
                                                             kPropModuleLocomotorRailMatrixPreviewBusChoice) +
                                                         1];
InfoEnums s_InfoModuleLocomotorRailMatrixPreviewBusChoiceGet;
InfoEnums s_InfoModuleLocomotorRailMatrixPreviewBusChoiceSet;

// Railroad texture n is at position n, and utility texture n is at 4 + n, so UtilityTexture1Name
// is at 5. The four single textures follow at 6 to 9. A fifth railroad texture placed next to its
// relatives would shift both utility textures and all four singles.
constexpr const char* kPropModuleHudDeeds[] = {
    "RailRoadTexture0Name", "RailRoadTexture1Name",    "RailRoadTexture2Name", "RailRoadTexture3Name",
    "UtilityTexture0Name",  "UtilityTexture1Name",     "LuxuryTaxTextureName", "HudMapTextureName",
    "HudMapGOTextureName",  "DeedGoCornerTextureName",
};
MetaEnum s_MetaModuleHudDeeds[std::size(kPropModuleHudDeeds) + 1];
InfoEnums s_InfoModuleHudDeedsGet;
InfoEnums s_InfoModuleHudDeedsSet;

// The five defaults take positions 0 to 4, with the three volumes together at 2, 3 and 4 in the
// order effects, music, voice.
constexpr const char* kPropModuleMenuOptions[] = {
    "DefaultTutorialMode", "DefaultSkipMovement", "DefaultSFXVolume", "DefaultMusicVolume", "DefaultVoVolume",
};
MetaEnum s_MetaModuleMenuOptions[std::size(kPropModuleMenuOptions) + 1];
InfoEnums s_InfoModuleMenuOptionsGet;
InfoEnums s_InfoModuleMenuOptionsSet;

// As with ModuleLocomotorPhysicsSeparable, there are no properties, so the single element is the
// one extra element over a count of 0.
MetaEnum s_MetaModulePreGameLandingScreen[1];
InfoEnums s_InfoModulePreGameLandingScreenGet;
InfoEnums s_InfoModulePreGameLandingScreenSet;

// Building numbers start at 1 while positions start at 0, and two other offsets come first, so
// building n is at n + 1: Building1Offset is at 2 and Building4Offset at 5, followed by
// MortgageOffset at 6.
constexpr const char* kPropModuleTenuraBoard[] = {
    "RimOffset",       "TagOffset",       "Building1Offset", "Building2Offset",
    "Building3Offset", "Building4Offset", "MortgageOffset",
};
MetaEnum s_MetaModuleTenuraBoard[std::size(kPropModuleTenuraBoard) + 1];
InfoEnums s_InfoModuleTenuraBoardGet;
InfoEnums s_InfoModuleTenuraBoardSet;

// Holds 50 properties at positions 0 to 49. Settings that vary by difficulty come as three
// neighbours in the order Easy, Medium, Hard: the mistake sizes start at 1, the trade profit
// margins at 20 and the trade balance multiples at 23. The hard trade margin is therefore at 20 +
// 2 = 22. The names ending in Difficulty are single properties and not part of such triples. The
// numbers inside names, as in MaturityBoost11to20, are just text and say nothing about the
// position, which is 36 for that one.
constexpr const char* kPropModuleAIPersonality[] = {
    "PersonalityName",
    "MistakeSizeEasy",
    "MistakeSizeMedium",
    "MistakeSizeHard",
    "CashReserveFactor",
    "CashReserveDollars",
    "MortgageReserveFactor",
    "MortgageReserveDollars",
    "SellHousesReserveFactor",
    "SellHousesReserveDollars",
    "SingleColorTenurist",
    "ProfitMultipleToUseMortgagingMoney",
    "ProfitMultipleToUseSellHousesMoney",
    "HouseBuildingBudgetPercent",
    "HouseBuildingProximity",
    "UnmortgagingBudgetPercent",
    "PropertyCountGoal",
    "OpinionatedPropertyGroups",
    "TradePercentage",
    "TradeCounterPercentage",
    "TradeProfitMarginPercentageEasy",
    "TradeProfitMarginPercentageMedium",
    "TradeProfitMarginPercentageHard",
    "TradeBalanceProfitMultipleEasy",
    "TradeBalanceProfitMultipleMedium",
    "TradeBalanceProfitMultipleHard",
    "TradePropertyMagnatePremium",
    "ExpectedRentToStayInJail",
    "ProfitMultipleToAlwaysAuction",
    "ProfitMultipleToAvoidAuction",
    "AuctionInitialBluffSize",
    "AuctionBidJump10Delay",
    "AuctionBidUpWorthless",
    "AuctionBidUpDifficulty",
    "PaceBatchAuctionDifficulty",
    "ExpectedProfitabilityFactorDifficulty",
    "MaturityBoost11to20",
    "MaturityBoost21to28",
    "MaturityBoostDifficulty",
    "TenuraUnowned1Boost",
    "TenuraUnowned2Boost",
    "TenuraUnowned3Boost",
    "TenuraUnownedBoostDifficulty",
    "TenuraOwnAllBoost",
    "TenuraOwnAllBut1Boost",
    "TenuraOwnAllBut2Boost",
    "TenuraOwnAllBoostDifficulty",
    "TenuraBreakingEffort",
    "TenuraBreakingDifficulty",
    "PlayBalanceMultiplier",
};
// 51 elements for the 50 names. It serves both the Get and the Set list, as in the other tables.
MetaEnum s_MetaModuleAIPersonality[std::size(kPropModuleAIPersonality) + 1];
InfoEnums s_InfoModuleAIPersonalityGet;
InfoEnums s_InfoModuleAIPersonalitySet;

// The four ramp points run in the order in start, in complete, out start, out complete at
// positions 2 to 5. The two ramp values come later, with the outer one (7) before the inner one
// (8) and MaxChangeSpeed between the two groups at 6.
constexpr const char* kPropModulePropertyMonitorFilter[] = {
    "InputDataChannel", "OutputDataChannel", "RampInStart",    "RampInComplete", "RampOutStart",
    "RampOutComplete",  "MaxChangeSpeed",    "RampOuterValue", "RampInnerValue",
};
MetaEnum s_MetaModulePropertyMonitorFilter[std::size(kPropModulePropertyMonitorFilter) + 1];
InfoEnums s_InfoModulePropertyMonitorFilterGet;
InfoEnums s_InfoModulePropertyMonitorFilterSet;

// One property at position 0, so the array below has 2 elements and its row passes a count of 1.
constexpr const char* kPropModuleUnlockBoard[] = {
    "BoardId",
};
MetaEnum s_MetaModuleUnlockBoard[std::size(kPropModuleUnlockBoard) + 1];
InfoEnums s_InfoModuleUnlockBoardGet;
InfoEnums s_InfoModuleUnlockBoardSet;

} // namespace

// clang-format off
const EnumTable g_Unit8Enums[] = {
    {"AreaEntitiesEffected", s_NameAreaEntitiesEffected, std::size(s_NameAreaEntitiesEffected) - 1, s_MetaAreaEntitiesEffected, false, &s_InfoAreaEntitiesEffected},
    {"AreaForceShape", s_NameAreaForceShape, std::size(s_NameAreaForceShape) - 1, s_MetaAreaForceShape, false, &s_InfoAreaForceShape},
    {"AreaForceCalculationType", s_NameAreaForceCalculationType, std::size(s_NameAreaForceCalculationType) - 1, s_MetaAreaForceCalculationType, false, &s_InfoAreaForceCalculationType},
    {"eUIScreens", s_NameeUIScreens, std::size(s_NameeUIScreens) - 1, s_MetaeUIScreens, false, &s_InfoeUIScreens},
    {"GameStateFlag", s_NameGameStateFlag, std::size(s_NameGameStateFlag) - 1, s_MetaGameStateFlag, false, &s_InfoGameStateFlag},
    {"KilnorMessage", s_NameKilnorMessage, std::size(s_NameKilnorMessage) - 1, s_MetaKilnorMessage, false, &s_InfoKilnorMessage},
    {"eTQCState", s_NameeTQCState, std::size(s_NameeTQCState) - 1, s_MetaeTQCState, true, &s_InfoeTQCState},
    {"ButtonPress", s_NameButtonPress, std::size(s_NameButtonPress) - 1, s_MetaButtonPress, false, &s_InfoButtonPress},
};

// One row per module type, 17 in all, including the two without properties, which pass nullptr and
// 0. Columns are matched by order alone: Get name, Set name, property names, count, MetaEnum
// array, Get info, Set info. The two names have the same type, and so do the two info pointers, so
// swapping either pair would compile and cross the lists. The count must come from the same names
// array as the third column, since a larger count taken from another table would reach past the
// end of this one.
const PropertyTable g_Unit8PropertyTables[] = {
    {"ModuleCollideAssemblyGet", "ModuleCollideAssemblySet", kPropModuleCollideAssembly, std::size(kPropModuleCollideAssembly), s_MetaModuleCollideAssembly, &s_InfoModuleCollideAssemblyGet, &s_InfoModuleCollideAssemblySet},
    {"ModuleContainAtBoneGet", "ModuleContainAtBoneSet", kPropModuleContainAtBone, std::size(kPropModuleContainAtBone), s_MetaModuleContainAtBone, &s_InfoModuleContainAtBoneGet, &s_InfoModuleContainAtBoneSet},
    {"ModuleLocomotorPhysicsSeparableGet", "ModuleLocomotorPhysicsSeparableSet", nullptr, 0, s_MetaModuleLocomotorPhysicsSeparable, &s_InfoModuleLocomotorPhysicsSeparableGet, &s_InfoModuleLocomotorPhysicsSeparableSet},
    {"ModuleLocomotorPostProcessRideGet", "ModuleLocomotorPostProcessRideSet", kPropModuleLocomotorPostProcessRide, std::size(kPropModuleLocomotorPostProcessRide), s_MetaModuleLocomotorPostProcessRide, &s_InfoModuleLocomotorPostProcessRideGet, &s_InfoModuleLocomotorPostProcessRideSet},
    {"ModulePooledGenericGet", "ModulePooledGenericSet", kPropModulePooledGeneric, std::size(kPropModulePooledGeneric), s_MetaModulePooledGeneric, &s_InfoModulePooledGenericGet, &s_InfoModulePooledGenericSet},
    {"ModuleRender3DSkinnedGet", "ModuleRender3DSkinnedSet", kPropModuleRender3DSkinned, std::size(kPropModuleRender3DSkinned), s_MetaModuleRender3DSkinned, &s_InfoModuleRender3DSkinnedGet, &s_InfoModuleRender3DSkinnedSet},
    {"ModuleSpawnerMultiGet", "ModuleSpawnerMultiSet", kPropModuleSpawnerMulti, std::size(kPropModuleSpawnerMulti), s_MetaModuleSpawnerMulti, &s_InfoModuleSpawnerMultiGet, &s_InfoModuleSpawnerMultiSet},
    {"ModuleTriggerCameraGet", "ModuleTriggerCameraSet", kPropModuleTriggerCamera, std::size(kPropModuleTriggerCamera), s_MetaModuleTriggerCamera, &s_InfoModuleTriggerCameraGet, &s_InfoModuleTriggerCameraSet},
    {"ModuleHFStateMachineGameGet", "ModuleHFStateMachineGameSet", kPropModuleHFStateMachineGame, std::size(kPropModuleHFStateMachineGame), s_MetaModuleHFStateMachineGame, &s_InfoModuleHFStateMachineGameGet, &s_InfoModuleHFStateMachineGameSet},
    {"ModuleLocomotorRailMatrixPreviewBusChoiceGet", "ModuleLocomotorRailMatrixPreviewBusChoiceSet", kPropModuleLocomotorRailMatrixPreviewBusChoice, std::size(kPropModuleLocomotorRailMatrixPreviewBusChoice), s_MetaModuleLocomotorRailMatrixPreviewBusChoice, &s_InfoModuleLocomotorRailMatrixPreviewBusChoiceGet, &s_InfoModuleLocomotorRailMatrixPreviewBusChoiceSet},
    {"ModuleHudDeedsGet", "ModuleHudDeedsSet", kPropModuleHudDeeds, std::size(kPropModuleHudDeeds), s_MetaModuleHudDeeds, &s_InfoModuleHudDeedsGet, &s_InfoModuleHudDeedsSet},
    {"ModuleMenuOptionsGet", "ModuleMenuOptionsSet", kPropModuleMenuOptions, std::size(kPropModuleMenuOptions), s_MetaModuleMenuOptions, &s_InfoModuleMenuOptionsGet, &s_InfoModuleMenuOptionsSet},
    {"ModulePreGameLandingScreenGet", "ModulePreGameLandingScreenSet", nullptr, 0, s_MetaModulePreGameLandingScreen, &s_InfoModulePreGameLandingScreenGet, &s_InfoModulePreGameLandingScreenSet},
    {"ModuleTenuraBoardGet", "ModuleTenuraBoardSet", kPropModuleTenuraBoard, std::size(kPropModuleTenuraBoard), s_MetaModuleTenuraBoard, &s_InfoModuleTenuraBoardGet, &s_InfoModuleTenuraBoardSet},
    {"ModuleAIPersonalityGet", "ModuleAIPersonalitySet", kPropModuleAIPersonality, std::size(kPropModuleAIPersonality), s_MetaModuleAIPersonality, &s_InfoModuleAIPersonalityGet, &s_InfoModuleAIPersonalitySet},
    {"ModulePropertyMonitorFilterGet", "ModulePropertyMonitorFilterSet", kPropModulePropertyMonitorFilter, std::size(kPropModulePropertyMonitorFilter), s_MetaModulePropertyMonitorFilter, &s_InfoModulePropertyMonitorFilterGet, &s_InfoModulePropertyMonitorFilterSet},
    {"ModuleUnlockBoardGet", "ModuleUnlockBoardSet", kPropModuleUnlockBoard, std::size(kPropModuleUnlockBoard), s_MetaModuleUnlockBoard, &s_InfoModuleUnlockBoardGet, &s_InfoModuleUnlockBoardSet},
};
// clang-format on

const UnitTables g_Unit8Tables = {g_Unit8Enums, g_Unit8PropertyTables};

// Runs the whole unit in a fixed sequence: 8 enumerations, the module types, the hybrid types,
// then 17 property tables. It walks the two arrays directly; g_Unit8Tables offers the same arrays
// as one object, so a row added to either array shows up in both places.
void RegisterUnit8()
{
    // Goes through the rows by const reference, so no row is copied and the callee sees the
    // element in the static array itself. The array length is known to the loop, so adding a row
    // to g_Unit8Enums is enough to have it registered.
    for (const EnumTable& table : g_Unit8Enums)
        RegisterEnum(table);
    // Only the unit number is passed here. The types are not listed in this table data, whereas
    // their property names are supplied row by row in the last loop. The same number goes to the
    // hybrid call, so the two must be changed together if this function serves as a pattern for
    // another unit.
    RegisterModuleTypesOfUnit(8);
    RegisterHybridTypesOfUnit(8);
    // Comes after both type calls, so the types of the unit have been through registration before
    // any of their property lists is handed over. Each pass supplies a Get and a Set list from one
    // row.
    for (const PropertyTable& table : g_Unit8PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

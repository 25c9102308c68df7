// Start-up registration of game unit 2: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// An enumeration is kept as three objects: this name table, a MetaEnum array and an InfoEnums. The
// row order gives the values, so AMBIENT is 0, POINT is 3 and RIM is 4. The KILNOR_ENUM_TOTAL row
// comes after the last value, and its position, 5 here, equals the number of names before it. The
// row after it is left out of the count: g_Unit2Enums passes std::size minus 1, which is 6 of
// these 7 rows. Add a new value just before the total row; inserting it higher up renumbers the
// values below it.
MetaEnumName s_NameLightType[] = {
    {"AMBIENT"}, {"DIRECTIONAL"}, {"EMISSIVE"}, {"POINT"}, {"RIM"}, {"KILNOR_ENUM_TOTAL( LightType )"}, {""},
};
// Sized from the name table, so it grows with it. It has 7 elements against a passed count of 6,
// one more than the counted rows. Keep that ratio, because the EnumTable row carries the count but
// not the size of this array.
MetaEnum s_MetaLightType[std::size(s_NameLightType)];
// The EnumTable row stores the address of this object, not a copy, so it has to live as long as
// the table does. Static storage at namespace scope gives it that lifetime.
InfoEnums s_InfoLightType;

// OFF and ON take 0 and 1, so they line up with false and true; ON_WITH_RADIUS adds a third state
// at 2. Code that treats the value as a plain flag would not tell 1 from 2.
MetaEnumName s_NameLocalMaskType[] = {
    {"OFF"}, {"ON"}, {"ON_WITH_RADIUS"}, {"KILNOR_ENUM_TOTAL( LocalMaskType )"}, {""},
};
MetaEnum s_MetaLocalMaskType[std::size(s_NameLocalMaskType)];
InfoEnums s_InfoLocalMaskType;

// LIGHTSET_NONE holds position 0, so a zeroed value means no set and the real sets run from 1
// (GLOBAL) to 5 (TARGET). The property table of ModuleLight has LS entries for GLOBAL, PEOPLE,
// CREATURE and PROP, but none for TARGET.
MetaEnumName s_NameLightSet[] = {
    {"LIGHTSET_NONE"},
    {"LIGHTSET_GLOBAL"},
    {"LIGHTSET_PEOPLE"},
    {"LIGHTSET_CREATURE"},
    {"LIGHTSET_PROP"},
    {"LIGHTSET_TARGET"},
    {"KILNOR_ENUM_TOTAL( LightSet )"},
    {""},
};
MetaEnum s_MetaLightSet[std::size(s_NameLightSet)];
InfoEnums s_InfoLightSet;

// This list has no NONE row, unlike LightSet above. Position 0 is LIGHTMIXGROUP_KEY, so a value
// left at zero reads as the key group and not as unset. FX, the last group, is 3 and the total row
// is 4.
MetaEnumName s_NameLightMixGroup[] = {
    {"LIGHTMIXGROUP_KEY"},
    {"LIGHTMIXGROUP_FILL"},
    {"LIGHTMIXGROUP_LOW"},
    {"LIGHTMIXGROUP_FX"},
    {"KILNOR_ENUM_TOTAL( LightMixGroup )"},
    {""},
};
MetaEnum s_MetaLightMixGroup[std::size(s_NameLightMixGroup)];
InfoEnums s_InfoLightMixGroup;

// The two ABS variants follow their plain forms at a distance of two: SIN is 1 and ABS_SIN is 3,
// COS is 2 and ABS_COS is 4. Zero selects no wave.
MetaEnumName s_NameWaveFunc[] = {
    {"WAVEFUNC_NONE"},
    {"WAVEFUNC_SIN"},
    {"WAVEFUNC_COS"},
    {"WAVEFUNC_ABS_SIN"},
    {"WAVEFUNC_ABS_COS"},
    {"KILNOR_ENUM_TOTAL( WaveFunc )"},
    {""},
};
MetaEnum s_MetaWaveFunc[std::size(s_NameWaveFunc)];
InfoEnums s_InfoWaveFunc;

// One list serves popups, menus, lobby, store and start-up screens, so values are not grouped
// strictly by screen. MENUMAIN_ rows, for example, appear at 13 to 17, again at 32 to 41, and
// again from 54. Keep such late rows where they are: sorting them next to their relatives would
// change stored values. The last button, STARTUP_EXIT_TO_MENU, is 63 and the total row is 64.
MetaEnumName s_NameKyvTenuraButton[] = {
    {"NO_BUTTON_ON_STACK"},
    {"POPUP_BUTTON_0"},
    {"POPUP_BUTTON_1"},
    {"POPUP_BUTTON_2"},
    {"POPUP_STANDARD_GAME"},
    {"POPUP_NETWORK_GAME"},
    {"CONNECT_ONLINE_TEST"},
    {"ABORT_ONLINE_TEST"},
    {"LOBBY_CONNECT_GAME"},
    {"LOBBY_CREATE_GAME"},
    {"PREGAME_LANDINGSCREEN_ACCEPTBUTTON"},
    {"PREGAME_LANDINGSCREEN_BACKBUTTON"},
    {"PREGAME_LANDINGSCREEN_LEAVEBUTTON"},
    {"MENUMAIN_BONUS_BUTTON"},
    {"MENUMAIN_STORE_BUTTON"},
    {"MENUMAIN_PLAY_BUTTON"},
    {"MENUMAIN_ONLINE_SELECTED_BUTTON"},
    {"MENUMAIN_OPTIONS_BUTTON"},
    {"MENUHOUSERULES_ACCEPTBUTTON"},
    {"MENUHOUSERULES_BACKBUTTON"},
    {"POPUP_AUTOSAVE_ENABLE"},
    {"POPUP_AUTOSAVE_DISABLE"},
    {"POPUP_TRC_NO"},
    {"POPUP_TRC_YES"},
    {"POPUP_TRC_INVALID"},
    {"MENUGAMESETUP_CANCEL_PRESSED"},
    {"MENUGAMESETUP_CONTINUE_PRESSED"},
    {"MENUGAMESETUP_MAP_CANCEL_PRESSED"},
    {"MENUGAMESETUP_MAP_CONTINUE_PRESSED"},
    {"MENUGAMESETUP_CUSTOMBUTTON"},
    {"MENUSTORE_ITEM_SELECTED"},
    {"MENUSTORE_EXIT_STORE"},
    {"MENUMAIN_SAVEGAME_BUTTON"},
    {"MENUMAIN_CREATE_ONLINE_BUTTON"},
    {"MENUMAIN_JOIN_CASUAL_BUTTON"},
    {"MENUMAIN_JOIN_RANKED_BUTTON"},
    {"MENUMAIN_JOIN_RANKED_SHORT_BUTTON"},
    {"MENUMAIN_JOIN_RANKED_SPEED_DIE_BUTTON"},
    {"MENUMAIN_JOIN_RANKED_FAST_DEAL_BUTTON"},
    {"MENUMAIN_JOIN_RANKED_BULL_MARKET_BUTTON"},
    {"MENUMAIN_LEADERBOARD_SELECTED_BUTTON"},
    {"MENUMAIN_ONLINE_BACK_BUTTON"},
    {"SAVEDGAME_CANCEL_BUTTON"},
    {"SAVEDGAME_SAVESLOT_SELECTED_BUTTON"},
    {"OPTIONS_CANCEL_PRESSED"},
    {"OPTIONS_CHANGE_PROFILE"},
    {"PROFILE_PROFILE_SELECTED"},
    {"PROFILE_POPUP_BUTTON0_SELECTED"},
    {"PROFILE_POPUP_BUTTON1_SELECTED"},
    {"PROFILE_CANCEL_SELECTED"},
    {"BONUS_CANCEL_PRESSED"},
    {"ONLINE_BROWSER_CANCEL_PRESSED"},
    {"ONLINE_BROWSER_GAME_SELECTED"},
    {"ONLINE_LEADERBOARD_CANCEL_SELECTED"},
    {"MENUMAIN_QUICKMATCH_BUTTON"},
    {"MENUMAIN_CREATE_CASUAL_BUTTON"},
    {"MENUMAIN_CREATE_RANKED_BUTTON"},
    {"MENUMAIN_PROFILE_SELECTED_BUTTON"},
    {"MENUMAIN_PROFILE_EDIT_ACCOUNT_BUTTON"},
    {"MENU_LANGUAGE_SELECTED_BUTTON"},
    {"MENUMAIN_JOIN_LIVE_PARTY"},
    {"STARTUP_SHOW_CORRUPT_PERSONA_POPUP"},
    {"STARTUP_CONTINUE_GAME"},
    {"STARTUP_EXIT_TO_MENU"},
    {"KILNOR_ENUM_TOTAL( KyvTenuraButton )"},
    {""},
};
MetaEnum s_MetaKyvTenuraButton[std::size(s_NameKyvTenuraButton)];
InfoEnums s_InfoKyvTenuraButton;

// The list holds two count-like rows. NUM_TURN_STATES is an ordinary counted row at 59, equal to
// the number of states from NONE (0) to END_GAME (58). The total row follows at 60, so it also
// counts NUM_TURN_STATES and is one too high as a number of real states. A new state placed
// directly before NUM_TURN_STATES keeps all existing states at their values and moves both counts
// up by one.
MetaEnumName s_NameeTQPlayerTurnState[] = {
    {"NONE"},
    {"WAIT_FOR_PLAYER_SUB_STATE_HFSM"},
    {"BEGIN_TURN"},
    {"BUY_HOUSE"},
    {"SELL_HOUSE"},
    {"ENTER_DICE_ROLL"},
    {"DICE_ROLL"},
    {"DICE_ROLL_END"},
    {"WAIT_TO_MOVE"},
    {"MOVE"},
    {"MOVE_END"},
    {"DO_GOTO_BACKWARDS_MOVE"},
    {"DO_GOTO_MOVE"},
    {"ENTER_BUY_PROPERTY"},
    {"BUY_PROPERTY"},
    {"BUY_PROPERTY_TRANSACTION"},
    {"POST_BUY_PROPERTY"},
    {"FAILED_TO_BUY"},
    {"AUCTION"},
    {"AUCTION_WAIT"},
    {"PAY_RENT"},
    {"PAY_TAX"},
    {"ROLL_DICE_FOR_RENT_PROMPT"},
    {"ROLL_DICE_FOR_RENT_START"},
    {"ROLL_DICE_FOR_RENT"},
    {"DRAW_CARD"},
    {"DRAW_CARD_END"},
    {"CARD_DISMISSED"},
    {"CARD_EFFECT"},
    {"GOTO"},
    {"MORTGAGE"},
    {"UNMORTGAGE"},
    {"JAIL"},
    {"POST_JAIL"},
    {"PAID_JAIL"},
    {"START_ACCOUNTS"},
    {"ACCOUNTS"},
    {"ACCOUNTS_NON_LOCAL_PLAYER_WAIT"},
    {"ACCOUNTS_SHOWING_OVERLAY"},
    {"ACCOUNTS_TRADING"},
    {"AI_ACCOUNTS_BUILD_HOUSES"},
    {"AI_ACCOUNTS_TRADE_CHECK"},
    {"AI_ACCOUNTS_UNMORTGAGE"},
    {"WAIT_FOR_TRADE"},
    {"BANKRUPTCY_DANGER"},
    {"GENERATE_CASH"},
    {"GENERATE_CASH_MANUAL"},
    {"SETTLE_DEBT"},
    {"BANKRUPT"},
    {"POST_BANKRUPT"},
    {"CARD_PAY_EVERYONE"},
    {"CARD_COLLECT_EVERYONE"},
    {"WAIT"},
    {"SPEED_DIE_MR_TENURA_MOVE"},
    {"SPEED_DIE_BUS_CHOICE"},
    {"SPEED_DIE_SELECT_TILE"},
    {"INCOME_TAX_SELECT"},
    {"END_TURN"},
    {"END_GAME"},
    {"NUM_TURN_STATES"},
    {"KILNOR_ENUM_TOTAL( eTQPlayerTurnState )"},
    {""},
};
MetaEnum s_MetaeTQPlayerTurnState[std::size(s_NameeTQPlayerTurnState)];
InfoEnums s_InfoeTQPlayerTurnState;

// Property tables hold names alone, with neither a total row nor a closing row, so their full
// std::size is passed as the count. A property is identified by its index: CapsuleHeight is 0 and
// CapsuleAxis is 2.
constexpr const char* kPropModuleCollideCapsule[] = {
    "CapsuleHeight",
    "CapsuleRadius",
    "CapsuleAxis",
};
// The + 1 has to be written out because the name list has no closing row to supply the extra
// element. Three properties give four elements, the same one-over-count ratio that the
// enumerations reach through their last row.
MetaEnum s_MetaModuleCollideCapsule[std::size(kPropModuleCollideCapsule) + 1];
// Reading and writing are registered as two separate names, ModuleCollideCapsuleGet and
// ModuleCollideCapsuleSet, each with its own InfoEnums. Both share one name list and one MetaEnum
// array, so a property has the same index in either direction.
InfoEnums s_InfoModuleCollideCapsuleGet;
InfoEnums s_InfoModuleCollideCapsuleSet;

// The four KindOf entries are separate properties at 2 to 5, so KindOfN sits at N + 1. A fifth one
// appended at the end would keep that rule.
constexpr const char* kPropModuleDataRegion[] = {
    "Size", "Type", "KindOf1", "KindOf2", "KindOf3", "KindOf4",
};
MetaEnum s_MetaModuleDataRegion[std::size(kPropModuleDataRegion) + 1];
InfoEnums s_InfoModuleDataRegionGet;
InfoEnums s_InfoModuleDataRegionSet;

constexpr const char* kPropModuleEmitter[] = {
    "ParticleColor",
    "FXList",
};
MetaEnum s_MetaModuleEmitter[std::size(kPropModuleEmitter) + 1];
InfoEnums s_InfoModuleEmitterGet;
InfoEnums s_InfoModuleEmitterSet;

// Index 0 is Type and the four LS switches take 6 to 9 in the same order as LightSet's GLOBAL to
// PROP, five places above their LightSet values. MixGroup closes the list at 16. The several names
// per source line are layout; the index runs on across lines.
constexpr const char* kPropModuleLight[] = {
    "Type",     "ShadowCast", "ShadowLevel", "Modulation", "Radius",   "FallOffStart",
    "LSGlobal", "LSPeople",   "LSCreature",  "LSProp",     "OffsetH",  "OffsetV",
    "RimAsKey", "Colour",     "Intensity",   "LocalLight", "MixGroup",
};
MetaEnum s_MetaModuleLight[std::size(kPropModuleLight) + 1];
InfoEnums s_InfoModuleLightGet;
InfoEnums s_InfoModuleLightSet;

// The first fifteen names form three runs of five in the order X, Y, Z, Pan, Pitch. Waves are 0 to
// 4, amplitudes 5 to 9 (radii for the axes, MaxDegrees for Pan and Pitch) and durations 10 to 14.
// PanWave at 3 therefore pairs with PanMaxDegrees at 8 and PanSeconds at 13. The three randomness
// settings follow at 15 to 17.
constexpr const char* kPropModuleLocomotorPostProcessBoil[] = {
    "XAxisWave",    "YAxisWave",   "ZAxisWave",     "PanWave",         "PitchWave",        "XAxisRadius",
    "YAxisRadius",  "ZAxisRadius", "PanMaxDegrees", "PitchMaxDegrees", "XAxisSeconds",     "YAxisSeconds",
    "ZAxisSeconds", "PanSeconds",  "PitchSeconds",  "InitialRandom",   "RadiusRandomness", "TimeRandomness",
};
MetaEnum s_MetaModuleLocomotorPostProcessBoil[std::size(kPropModuleLocomotorPostProcessBoil) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessBoilGet;
InfoEnums s_InfoModuleLocomotorPostProcessBoilSet;

constexpr const char* kPropModuleLocomotorPath[] = {
    "LinearSpeed", "DefaultPointListId", "SnapToStart", "AngularSpeed", "OrientUpright",
};
MetaEnum s_MetaModuleLocomotorPath[std::size(kPropModuleLocomotorPath) + 1];
InfoEnums s_InfoModuleLocomotorPathGet;
InfoEnums s_InfoModuleLocomotorPathSet;

// Texture slots follow seven layout properties. The unnumbered TextureName is slot 0 at index 7
// and TextureNameN is at 7 + N, so TextureName39 is at 46. A new layout property inserted before
// TextureName would shift all forty slots, whereas one appended at the end leaves them in place.
constexpr const char* kPropModuleRender2DSprite[] = {
    "X",
    "Y",
    "Width",
    "Height",
    "OriginX",
    "OriginY",
    "Size",
    "TextureName",
    "TextureName1",
    "TextureName2",
    "TextureName3",
    "TextureName4",
    "TextureName5",
    "TextureName6",
    "TextureName7",
    "TextureName8",
    "TextureName9",
    "TextureName10",
    "TextureName11",
    "TextureName12",
    "TextureName13",
    "TextureName14",
    "TextureName15",
    "TextureName16",
    "TextureName17",
    "TextureName18",
    "TextureName19",
    "TextureName20",
    "TextureName21",
    "TextureName22",
    "TextureName23",
    "TextureName24",
    "TextureName25",
    "TextureName26",
    "TextureName27",
    "TextureName28",
    "TextureName29",
    "TextureName30",
    "TextureName31",
    "TextureName32",
    "TextureName33",
    "TextureName34",
    "TextureName35",
    "TextureName36",
    "TextureName37",
    "TextureName38",
    "TextureName39",
};
// Forty-seven properties give 48 elements.
MetaEnum s_MetaModuleRender2DSprite[std::size(kPropModuleRender2DSprite) + 1];
InfoEnums s_InfoModuleRender2DSpriteGet;
InfoEnums s_InfoModuleRender2DSpriteSet;

constexpr const char* kPropModuleRenderDistanceScale[] = {
    "MaxScale",
    "StartDist",
    "StepDist",
};
MetaEnum s_MetaModuleRenderDistanceScale[std::size(kPropModuleRenderDistanceScale) + 1];
InfoEnums s_InfoModuleRenderDistanceScaleGet;
InfoEnums s_InfoModuleRenderDistanceScaleSet;

constexpr const char* kPropModuleSpawnLayer[] = {
    "SpawnList",
};
MetaEnum s_MetaModuleSpawnLayer[std::size(kPropModuleSpawnLayer) + 1];
InfoEnums s_InfoModuleSpawnLayerGet;
InfoEnums s_InfoModuleSpawnLayerSet;

// The three scripts come first, then the parameters at 3 to 6: two entities followed by two
// blueprints. The parameters are listed once, not once per script.
constexpr const char* kPropModuleTriggerScript[] = {
    "EnterScript",  "ExitScript",      "InsideScript",    "EntityParam1",
    "EntityParam2", "BlueprintParam1", "BlueprintParam2",
};
MetaEnum s_MetaModuleTriggerScript[std::size(kPropModuleTriggerScript) + 1];
InfoEnums s_InfoModuleTriggerScriptGet;
InfoEnums s_InfoModuleTriggerScriptSet;

// EntityParam1 has index 3 here and in ModuleTriggerScript, but BlueprintParam1 is 4 here and 5
// there. An index taken from one module's table must not be used with another's.
constexpr const char* kPropModuleHandleMessage[] = {
    "MessageId", "MessageScript", "Sender", "EntityParam1", "BlueprintParam1",
};
MetaEnum s_MetaModuleHandleMessage[std::size(kPropModuleHandleMessage) + 1];
InfoEnums s_InfoModuleHandleMessageGet;
InfoEnums s_InfoModuleHandleMessageSet;

constexpr const char* kPropModuleAuction[] = {
    "MusicStartupScript",
};
MetaEnum s_MetaModuleAuction[std::size(kPropModuleAuction) + 1];
InfoEnums s_InfoModuleAuctionGet;
InfoEnums s_InfoModuleAuctionSet;

constexpr const char* kPropModuleMenuBonus[] = {
    "CreditMusicName",
    "MainMenuMusicName",
};
MetaEnum s_MetaModuleMenuBonus[std::size(kPropModuleMenuBonus) + 1];
InfoEnums s_InfoModuleMenuBonusGet;
InfoEnums s_InfoModuleMenuBonusSet;

// This module type has no properties. C++ does not allow an array of length zero, so there is no
// name list; g_Unit2PropertyTables passes nullptr with a count of 0. The single element keeps the
// size at count plus one.
MetaEnum s_MetaModuleMenuSavedGame[1];
InfoEnums s_InfoModuleMenuSavedGameGet;
InfoEnums s_InfoModuleMenuSavedGameSet;

MetaEnum s_MetaModuleSpeedDie[1];
InfoEnums s_InfoModuleSpeedDieGet;
InfoEnums s_InfoModuleSpeedDieSet;

MetaEnum s_MetaModuleTenuraSimulator[1];
InfoEnums s_InfoModuleTenuraSimulatorGet;
InfoEnums s_InfoModuleTenuraSimulatorSet;

constexpr const char* kPropModuleTileDangerZone[] = {
    "MarkerEntity",
    "MinDangerPayment",
};
MetaEnum s_MetaModuleTileDangerZone[std::size(kPropModuleTileDangerZone) + 1];
InfoEnums s_InfoModuleTileDangerZoneGet;
InfoEnums s_InfoModuleTileDangerZoneSet;

constexpr const char* kPropModuleHFStateMachineTenzSub[] = {
    "SubMachineOwnerState",
};
MetaEnum s_MetaModuleHFStateMachineTenzSub[std::size(kPropModuleHFStateMachineTenzSub) + 1];
InfoEnums s_InfoModuleHFStateMachineTenzSubGet;
InfoEnums s_InfoModuleHFStateMachineTenzSubSet;

} // namespace

// clang-format off
const EnumTable g_Unit2Enums[] = {
    {"LightType", s_NameLightType, std::size(s_NameLightType) - 1, s_MetaLightType, false, &s_InfoLightType},
    {"LocalMaskType", s_NameLocalMaskType, std::size(s_NameLocalMaskType) - 1, s_MetaLocalMaskType, false, &s_InfoLocalMaskType},
    {"LightSet", s_NameLightSet, std::size(s_NameLightSet) - 1, s_MetaLightSet, false, &s_InfoLightSet},
    {"LightMixGroup", s_NameLightMixGroup, std::size(s_NameLightMixGroup) - 1, s_MetaLightMixGroup, false, &s_InfoLightMixGroup},
    {"WaveFunc", s_NameWaveFunc, std::size(s_NameWaveFunc) - 1, s_MetaWaveFunc, false, &s_InfoWaveFunc},
    {"KyvTenuraButton", s_NameKyvTenuraButton, std::size(s_NameKyvTenuraButton) - 1, s_MetaKyvTenuraButton, false, &s_InfoKyvTenuraButton},
    {"eTQPlayerTurnState", s_NameeTQPlayerTurnState, std::size(s_NameeTQPlayerTurnState) - 1, s_MetaeTQPlayerTurnState, false, &s_InfoeTQPlayerTurnState},
};

// Each row ties together the Get and Set names, the property names with their count, and the
// storage for both directions. The compiler does not check that the pieces of a row belong to the
// same module, so a copied row must have all its names changed. Modules without properties still
// get a row, which keeps their Get and Set names registered.
const PropertyTable g_Unit2PropertyTables[] = {
    {"ModuleCollideCapsuleGet", "ModuleCollideCapsuleSet", kPropModuleCollideCapsule, std::size(kPropModuleCollideCapsule), s_MetaModuleCollideCapsule, &s_InfoModuleCollideCapsuleGet, &s_InfoModuleCollideCapsuleSet},
    {"ModuleDataRegionGet", "ModuleDataRegionSet", kPropModuleDataRegion, std::size(kPropModuleDataRegion), s_MetaModuleDataRegion, &s_InfoModuleDataRegionGet, &s_InfoModuleDataRegionSet},
    {"ModuleEmitterGet", "ModuleEmitterSet", kPropModuleEmitter, std::size(kPropModuleEmitter), s_MetaModuleEmitter, &s_InfoModuleEmitterGet, &s_InfoModuleEmitterSet},
    {"ModuleLightGet", "ModuleLightSet", kPropModuleLight, std::size(kPropModuleLight), s_MetaModuleLight, &s_InfoModuleLightGet, &s_InfoModuleLightSet},
    {"ModuleLocomotorPostProcessBoilGet", "ModuleLocomotorPostProcessBoilSet", kPropModuleLocomotorPostProcessBoil, std::size(kPropModuleLocomotorPostProcessBoil), s_MetaModuleLocomotorPostProcessBoil, &s_InfoModuleLocomotorPostProcessBoilGet, &s_InfoModuleLocomotorPostProcessBoilSet},
    {"ModuleLocomotorPathGet", "ModuleLocomotorPathSet", kPropModuleLocomotorPath, std::size(kPropModuleLocomotorPath), s_MetaModuleLocomotorPath, &s_InfoModuleLocomotorPathGet, &s_InfoModuleLocomotorPathSet},
    {"ModuleRender2DSpriteGet", "ModuleRender2DSpriteSet", kPropModuleRender2DSprite, std::size(kPropModuleRender2DSprite), s_MetaModuleRender2DSprite, &s_InfoModuleRender2DSpriteGet, &s_InfoModuleRender2DSpriteSet},
    {"ModuleRenderDistanceScaleGet", "ModuleRenderDistanceScaleSet", kPropModuleRenderDistanceScale, std::size(kPropModuleRenderDistanceScale), s_MetaModuleRenderDistanceScale, &s_InfoModuleRenderDistanceScaleGet, &s_InfoModuleRenderDistanceScaleSet},
    {"ModuleSpawnLayerGet", "ModuleSpawnLayerSet", kPropModuleSpawnLayer, std::size(kPropModuleSpawnLayer), s_MetaModuleSpawnLayer, &s_InfoModuleSpawnLayerGet, &s_InfoModuleSpawnLayerSet},
    {"ModuleTriggerScriptGet", "ModuleTriggerScriptSet", kPropModuleTriggerScript, std::size(kPropModuleTriggerScript), s_MetaModuleTriggerScript, &s_InfoModuleTriggerScriptGet, &s_InfoModuleTriggerScriptSet},
    {"ModuleHandleMessageGet", "ModuleHandleMessageSet", kPropModuleHandleMessage, std::size(kPropModuleHandleMessage), s_MetaModuleHandleMessage, &s_InfoModuleHandleMessageGet, &s_InfoModuleHandleMessageSet},
    {"ModuleAuctionGet", "ModuleAuctionSet", kPropModuleAuction, std::size(kPropModuleAuction), s_MetaModuleAuction, &s_InfoModuleAuctionGet, &s_InfoModuleAuctionSet},
    {"ModuleMenuBonusGet", "ModuleMenuBonusSet", kPropModuleMenuBonus, std::size(kPropModuleMenuBonus), s_MetaModuleMenuBonus, &s_InfoModuleMenuBonusGet, &s_InfoModuleMenuBonusSet},
    {"ModuleMenuSavedGameGet", "ModuleMenuSavedGameSet", nullptr, 0, s_MetaModuleMenuSavedGame, &s_InfoModuleMenuSavedGameGet, &s_InfoModuleMenuSavedGameSet},
    {"ModuleSpeedDieGet", "ModuleSpeedDieSet", nullptr, 0, s_MetaModuleSpeedDie, &s_InfoModuleSpeedDieGet, &s_InfoModuleSpeedDieSet},
    {"ModuleTenuraSimulatorGet", "ModuleTenuraSimulatorSet", nullptr, 0, s_MetaModuleTenuraSimulator, &s_InfoModuleTenuraSimulatorGet, &s_InfoModuleTenuraSimulatorSet},
    {"ModuleTileDangerZoneGet", "ModuleTileDangerZoneSet", kPropModuleTileDangerZone, std::size(kPropModuleTileDangerZone), s_MetaModuleTileDangerZone, &s_InfoModuleTileDangerZoneGet, &s_InfoModuleTileDangerZoneSet},
    {"ModuleHFStateMachineTenzSubGet", "ModuleHFStateMachineTenzSubSet", kPropModuleHFStateMachineTenzSub, std::size(kPropModuleHFStateMachineTenzSub), s_MetaModuleHFStateMachineTenzSub, &s_InfoModuleHFStateMachineTenzSubGet, &s_InfoModuleHFStateMachineTenzSubSet},
};
// clang-format on

const UnitTables g_Unit2Tables = {g_Unit2Enums, g_Unit2PropertyTables};

// Runs the unit's registration in four steps: enumerations, module types, hybrid types, property
// tables. The loops follow array order, so moving a row in either table also changes the order of
// registration. Calling it again would pass the same tables and the same storage a second time.
void RegisterUnit2()
{
    for (const EnumTable& table : g_Unit2Enums)
        RegisterEnum(table);
    // Both type registrations come before the property tables, so the module types have been
    // handled by the time their Get and Set names are registered. The argument 2 is the unit
    // number and must be the same in both calls.
    RegisterModuleTypesOfUnit(2);
    RegisterHybridTypesOfUnit(2);
    // Eighteen tables, including the three with a null name list and a count of 0; whatever takes
    // these rows has to go by the count before it reads a name.
    for (const PropertyTable& table : g_Unit2PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

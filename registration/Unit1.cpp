// Start-up registration of game unit 1: its enumerations, then its module types
// with their property tables, in declaration order. Values are positions: a
// row's place in its table is part of the data format of blueprints and scripts.
#include <iterator>

#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{

// Each enumeration here has three parts: the texts, a value array for their hashes, and the record
// that RegisterEnum builds from them. A text's index is its value: ALWAYS_ON is 0,
// ON_WHEN_CAMERA_ACTIVE is 1, and the closing text lands on 2, which is the number of real
// enumerators. The texts are not const because a replacement name may be written into them before
// hashing.
MetaEnumName s_NameLetterBoxStyle[] = {
    {"ALWAYS_ON"},
    {"ON_WHEN_CAMERA_ACTIVE"},
    {"KILNOR_ENUM_TOTAL( LetterBoxStyle )"},
    {""},
};
// Sized from the text array, so a new row grows both. For 4 texts RegisterEnum writes hashes to
// elements 0 to 2; element 3, opposite the empty text, is left as the closing 0.
MetaEnum s_MetaLetterBoxStyle[std::size(s_NameLetterBoxStyle)];
// Starts default-constructed. RegisterEnum constructs it again at the same address once the hashes
// exist, so the pointer stored in g_Unit1Enums stays valid.
InfoEnums s_InfoLetterBoxStyle;

// The eight states take 0 to 7 and the closing text 8. Combined states are rows of their own, not
// bit masks: ONENTER is 1 and TRIGGERING is 3, while ONENTER_TRIGGERING_ONEXIT is 7. Joining two
// values with a bitwise or therefore does not give their combined state; 1 | 3 is just 3,
// TRIGGERING again.
MetaEnumName s_NameTriggerMessageState[] = {
    {"TRIGGERMESSAGEEVENT_STATE_NONE"},
    {"TRIGGERMESSAGEEVENT_STATE_ONENTER"},
    {"TRIGGERMESSAGEEVENT_STATE_ONENTER_AND_TRIGGER"},
    {"TRIGGERMESSAGEEVENT_STATE_TRIGGERING"},
    {"TRIGGERMESSAGEEVENT_STATE_TRIGGERING_AND_ONEXIT"},
    {"TRIGGERMESSAGEEVENT_STATE_ONEXIT"},
    {"TRIGGERMESSAGEEVENT_STATE_ONENTER_AND_ONEXIT"},
    {"TRIGGERMESSAGEEVENT_STATE_ONENTER_TRIGGERING_ONEXIT"},
    {"KILNOR_ENUM_TOTAL( TriggerMessageState )"},
    {""},
};
// Ten elements: nine hashes, counting that of the closing text, then the 0.
MetaEnum s_MetaTriggerMessageState[std::size(s_NameTriggerMessageState)];
InfoEnums s_InfoTriggerMessageState;

// Values 0 to 4, closing text 5. A row put in before BROADCAST would move it from 4 to 5 and
// change the meaning of stored values. A row added between BROADCAST and the closing text leaves
// the existing values alone and only raises the total.
MetaEnumName s_NameTriggerMessageSendMethod[] = {
    {"TRIGGERMESSAGEEVENT_SENDMETHOD_NONE"},
    {"TRIGGERMESSAGEEVENT_SENDMETHOD_PARTICULARENTITY"},
    {"TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY"},
    {"TRIGGERMESSAGEEVENT_SENDMETHOD_MULTICAST"},
    {"TRIGGERMESSAGEEVENT_SENDMETHOD_BROADCAST"},
    {"KILNOR_ENUM_TOTAL( TriggerMessageSendMethod )"},
    {""},
};
MetaEnum s_MetaTriggerMessageSendMethod[std::size(s_NameTriggerMessageSendMethod)];
InfoEnums s_InfoTriggerMessageSendMethod;

// The 233 kinds take 0 to 232 and the closing text 233. Value 0 is KINDOF_AI_CHARACTERBASE, a real
// kind; KINDOF_NONE is 86 and KINDOF_ANY 87, so a zeroed value does not mean "none". The invented
// names at 39, 44 and 45 hold their places, which keeps KINDOF_MRTENURA_ENTITY_DOG at 40 and
// KINDOF_MRTENURA_ENTITY_CAMEO at 46. A replacement entry for KindOf can take effect only at those
// three positions.
MetaEnumName s_NameKindOf[] = {
    {"KINDOF_AI_CHARACTERBASE"},
    {"KINDOF_AI_CHARACTERAVATAR"},
    {"KINDOF_AI_CHARACTERMRTENURA"},
    {"KINDOF_AI_DEMOGAME"},
    {"KINDOF_AI_PEDESTRIAN"},
    {"KINDOF_AI_PERSONALITY"},
    {"KINDOF_ANIMATE_TENURA"},
    {"KINDOF_ANIMATETENURAHEADQUARTERS"},
    {"KINDOF_ANIMATETENURACHARACTER"},
    {"KINDOF_KYVSCREENBASE"},
    {"KINDOF_KYVTRIGGER"},
    {"KINDOF_AUCTION"},
    {"KINDOF_CARD"},
    {"KINDOF_SKELLAN_CARD"},
    {"KINDOF_MENUMAIN"},
    {"KINDOF_DICE"},
    {"KINDOF_ENEMY"},
    {"KINDOF_HQTOWER"},
    {"KINDOF_AIENTITY_HQTOWER"},
    {"KINDOF_HFSTATEMACHINETENZSUB"},
    {"KINDOF_HFSTATEMACHINEMRTENZCAMEO"},
    {"KINDOF_HFSTATEMACHINEPLAYERSUB"},
    {"KINDOF_HUDTRADE"},
    {"KINDOF_LOCOMOTORDIE"},
    {"KINDOF_LOCOMOTORMONEY"},
    {"KINDOF_LOCOMOTORFOLLOW"},
    {"KINDOF_LOCOMOTORRAILMATRIXPREVIEW"},
    {"KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE"},
    {"KINDOF_MENUHOUSERULES"},
    {"KINDOF_MENUKEYBOARD"},
    {"KINDOF_MENUPOPUP"},
    {"KINDOF_MONEY"},
    {"KINDOF_TENURABOARD"},
    {"KINDOF_TENURACLIENT"},
    {"KINDOF_TENURADEALER"},
    {"KINDOF_TENURADEMO_ENTITY"},
    {"KINDOF_TENURASIMULATOR"},
    {"KINDOF_MRTENURA_ENTITY_BOOT"},
    {"KINDOF_MRTENURA_ENTITY_CAR"},
    {"UNNAMED_KINDOF_39"},
    {"KINDOF_MRTENURA_ENTITY_DOG"},
    {"KINDOF_MRTENURA_ENTITY_HAT"},
    {"KINDOF_MRTENURA_ENTITY_IRON"},
    {"KINDOF_MRTENURA_ENTITY_SHIP"},
    {"UNNAMED_KINDOF_44"},
    {"UNNAMED_KINDOF_45"},
    {"KINDOF_MRTENURA_ENTITY_CAMEO"},
    {"KINDOF_ONLINELOBBY"},
    {"KINDOF_PLAYER"},
    {"KINDOF_PREGAMELANDINGSCREEN"},
    {"KINDOF_PREGAMELANDINGSCREENONLINE"},
    {"KINDOF_PROPERTYMANAGEMENT"},
    {"KINDOF_MENUOPTIONS"},
    {"KINDOF_MENUPROFILE"},
    {"KINDOF_MENUSAVEDGAME"},
    {"KINDOF_ONLINEBROWSER"},
    {"KINDOF_ONLINELEADERBOARD"},
    {"KINDOF_PROPERTYMONITOR"},
    {"KINDOF_PROPERTYMONITORFILTER"},
    {"KINDOF_REGISTERBOARD"},
    {"KINDOF_REGISTERTOKEN"},
    {"KINDOF_SEQUENCESKIP"},
    {"KINDOF_SPLATTER"},
    {"KINDOF_TESTONLINE"},
    {"KINDOF_TILE"},
    {"KINDOF_TILE_DANGERZONE"},
    {"KINDOF_TILE_IMPROVER"},
    {"KINDOF_TOKEN"},
    {"KINDOF_TRAFFIC"},
    {"KINDOF_TRAIN"},
    {"KINDOF_UNLOCK_BOARD"},
    {"KINDOF_UNLOCK_TOKEN"},
    {"KINDOF_PAUSESCREEN"},
    {"KINDOF_DECISIONTIMER"},
    {"KINDOF_MENUGAMESETUP"},
    {"KINDOF_MENUSTORE"},
    {"KINDOF_SPEEDDIE"},
    {"KINDOF_MENUBONUS"},
    {"KINDOF_TRCPOPUP"},
    {"KINDOF_CONTROLLERCHANGEDPOPUP"},
    {"KINDOF_GAMESUMMARY"},
    {"KINDOF_HUDDEEDS"},
    {"KINDOF_HUDHQ"},
    {"KINDOF_TOKENABILITY"},
    {"KINDOF_MENULANGUAGE"},
    {"KINDOF_ORDNANCE"},
    {"KINDOF_NONE"},
    {"KINDOF_ANY"},
    {"KINDOF_ALIGNED_EVIL"},
    {"KINDOF_ALIGNED_GOOD"},
    {"KINDOF_ANIMATE"},
    {"KINDOF_ASSOCIATE"},
    {"KINDOF_BODY"},
    {"KINDOF_BODY_GENERIC"},
    {"KINDOF_BLOOM"},
    {"KINDOF_CAMERA"},
    {"KINDOF_CAMERA_TRIPOD"},
    {"KINDOF_CAMERA_SCREEN"},
    {"KINDOF_CAMERA_TARGET"},
    {"KINDOF_COLLIDE"},
    {"KINDOF_COLLIDE_MPULSE"},
    {"KINDOF_COLLIDEFX"},
    {"KINDOF_COLLIDE_ASSEMBLY"},
    {"KINDOF_COLLIDE_ASSEMBLY_MPULSE"},
    {"KINDOF_COLLIDE_AGGREGATE"},
    {"KINDOF_COLLIDE_AGGREGATE_MPULSE"},
    {"KINDOF_COLLIDE_AGGREGATE_SEPARABLE"},
    {"KINDOF_COLLIDE_AGGREGATE_SEPARABLE_MPULSE"},
    {"KINDOF_COLLIDE_BOX_MPULSE"},
    {"KINDOF_COLLIDE_BOX"},
    {"KINDOF_COLLIDE_DART"},
    {"KINDOF_COLLIDE_CAPSULE"},
    {"KINDOF_COLLIDE_CAPSULE_MPULSE"},
    {"KINDOF_COLLIDE_CYLINDER"},
    {"KINDOF_COLLIDE_CYLINDER_MPULSE"},
    {"KINDOF_COLLIDE_MESH"},
    {"KINDOF_COLLIDE_PRIMITIVE"},
    {"KINDOF_COLLIDE_PRIMITIVE_MPULSE"},
    {"KINDOF_COLLIDE_RAGDOLL"},
    {"KINDOF_COLLIDE_SPHERE"},
    {"KINDOF_COLLIDE_SPHERE_MPULSE"},
    {"KINDOF_CONTAIN"},
    {"KINDOF_CONTAIN_AT_BONE"},
    {"KINDOF_DAMAGER"},
    {"KINDOF_DATABLOB_REGION"},
    {"KINDOF_DEATH"},
    {"KINDOF_EXPLODE_SHRAPNEL"},
    {"KINDOF_EMITTER"},
    {"KINDOF_EMITTER_FXLIST"},
    {"KINDOF_EMITTERTARSK"},
    {"KINDOF_FX_ANIMATION"},
    {"KINDOF_FX_AREA_FORCE"},
    {"KINDOF_FX_CAMERASHAKE"},
    {"KINDOF_FX_CHAPTERLOADER"},
    {"KINDOF_FX_TARSK"},
    {"KINDOF_FX_MESSAGE"},
    {"KINDOF_FX_PIP"},
    {"KINDOF_FX_RUMBLE"},
    {"KINDOF_FX_SCRIPT"},
    {"KINDOF_FX_SOUND"},
    {"KINDOF_FX_SOUND_REMOTE"},
    {"KINDOF_FX_SOUND_AMBIENT"},
    {"KINDOF_FX_REVERB"},
    {"KINDOF_FX_MIXERSNAPSHOT"},
    {"KINDOF_VRANER"},
    {"KINDOF_GUI_CONTROL"},
    {"KINDOF_GUI_CURSOR"},
    {"KINDOF_HFSTATEMACHINE"},
    {"KINDOF_HFSTATEMACHINE_GAME"},
    {"KINDOF_HFSTATEMACHINE_AI"},
    {"KINDOF_HUD"},
    {"KINDOF_HUD_KYVSCREEN"},
    {"KINDOF_INPUT"},
    {"KINDOF_INPUTREMAP"},
    {"KINDOF_INVENTORY"},
    {"KINDOF_LIGHT"},
    {"KINDOF_LOCOMOTOR"},
    {"KINDOF_LOCOMOTOR_CAMERA"},
    {"KINDOF_LOCOMOTOR_CONTAINED"},
    {"KINDOF_LOCOMOTOR_HOP"},
    {"KINDOF_LOCOMOTOR_ORBIT"},
    {"KINDOF_LOCOMOTOR_PATH"},
    {"KINDOF_LOCOMOTOR_PHYSICS"},
    {"KINDOF_LOCOMOTOR_PHYSICS_SEPARABLE"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_BOIL"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_CAMERAFACEDPD"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_HUMAN"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_ORIENTGROUND"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT_BONE"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_RIDE"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_ROTATE"},
    {"KINDOF_LOCOMOTOR_POSTPROCESS_SMOOTHER"},
    {"KINDOF_LOCOMOTOR_PROJECTILE"},
    {"KINDOF_LOCOMOTOR_RAIL"},
    {"KINDOF_LOCOMOTOR_RAIL_MATRIX"},
    {"KINDOF_LOCOMOTOR_RAIL_ROLLING"},
    {"KINDOF_MARKER_AVOID"},
    {"KINDOF_MARKER_HIDE"},
    {"KINDOF_MARKER_PATROL"},
    {"KINDOF_MARKER_WAYPOINT"},
    {"KINDOF_MINIGAME"},
    {"KINDOF_NAVIGATION_MESH"},
    {"KINDOF_POINTLIST"},
    {"KINDOF_POOLED_ENTITY"},
    {"KINDOF_PROJECTILE"},
    {"KINDOF_RENDER"},
    {"KINDOF_RENDER_FOG"},
    {"KINDOF_RENDER_2D"},
    {"KINDOF_RENDER_2D_LETTTERBOX"},
    {"KINDOF_RENDER_2D_SPRITE"},
    {"KINDOF_RENDER_3D"},
    {"KINDOF_RENDER_3D_MOVIE"},
    {"KINDOF_RENDER_3D_NONSKINNED"},
    {"KINDOF_RENDER_3D_NONSKINNED_SEPARABLE"},
    {"KINDOF_RENDER_3D_SKINNED"},
    {"KINDOF_RENDER_3D_SPRITE"},
    {"KINDOF_RENDER_DISTANCE_SCALE"},
    {"KINDOF_RIBBON"},
    {"KINDOF_SELECTION"},
    {"KINDOF_SCALER"},
    {"KINDOF_SCORE"},
    {"KINDOF_SCREEN_REF"},
    {"KINDOF_SOUNDOBJECT"},
    {"KINDOF_SPAWN"},
    {"KINDOF_SPAWN_LAYER"},
    {"KINDOF_SPAWNED"},
    {"KINDOF_SPAWNER_BASE"},
    {"KINDOF_SPAWNER_SINGLE"},
    {"KINDOF_SPAWNER_MULTI"},
    {"KINDOF_SPAWNER"},
    {"KINDOF_SPLINE"},
    {"KINDOF_STATEMACHINE"},
    {"KINDOF_TARGETABLE"},
    {"KINDOF_TIMESTOPWATCH"},
    {"KINDOF_TIMEALARM"},
    {"KINDOF_TRIGGER"},
    {"KINDOF_TRIGGER_ACTIVATION"},
    {"KINDOF_TRIGGER_CAMERA"},
    {"KINDOF_TRIGGER_LOCOMOTOR"},
    {"KINDOF_TRIGGER_SCRIPT"},
    {"KINDOF_TRIGGER_MESSAGE"},
    {"KINDOF_UNLOCK"},
    {"KINDOF_VARIABLE"},
    {"KINDOF_WORLD"},
    {"KINDOF_RENDER_2D_SPRITE_GUI"},
    {"KINDOF_GUI_CONTROL_GAME"},
    {"KINDOF_STREAMENTITY_NOADDTOWORLD"},
    {"KINDOF_HANDLE_MESSAGE"},
    {"KINDOF_TIMER"},
    {"KINDOF_COUNTER"},
    {"KILNOR_ENUM_TOTAL( KindOf )"},
    {""},
};
// 235 elements: 234 hashes and the closing 0.
MetaEnum s_MetaKindOf[std::size(s_NameKindOf)];
// The one enumeration record of this unit whose row sets m_KeepNames, so it points at s_NameKindOf
// itself. The texts must stay in place for as long as the record is used, and a replaced name
// shows up through the record as well as in the hashes.
InfoEnums s_InfoKindOf;

// Twelve types, 0 to 11, closing text 12. Several texts also occur in other enumerations: JAIL is
// 10 here but 5 in TQTileTypes. Equal texts have equal hashes, so a hash gives the right value
// only when it is looked up in the record of the right enumeration.
MetaEnumName s_NameTenuraWorldSpaceType[] = {
    {"PROPERTY"},
    {"SKELLAN"},
    {"TOLVANE_CHEST"},
    {"GO"},
    {"FREE_PARKING"},
    {"INCOME_TAX"},
    {"LUXURY_TAX"},
    {"UTILITY_WATER"},
    {"UTILITY_ELECTRIC"},
    {"RAILROAD"},
    {"JAIL"},
    {"GOTO_JAIL"},
    {"KILNOR_ENUM_TOTAL( TenuraWorldSpaceType )"},
    {""},
};
// The shared texts do no harm here, since each enumeration has its own value array and a position
// counts within that array only.
MetaEnum s_MetaTenuraWorldSpaceType[std::size(s_NameTenuraWorldSpaceType)];
InfoEnums s_InfoTenuraWorldSpaceType;

// 38 spaces, 0 to 37, closing text 38. Of these, 28 carry invented names whose two digits equal
// the row's index: UNNAMED_TENURAWORLDSPACE_17 follows SkellanNorth, which is 16. Moving or
// deleting such a row would break that match and shift every space after it. NOSPACE is 37, so a
// zeroed value names the first space rather than no space.
MetaEnumName s_NameTenuraWorldSpace[] = {
    {"UNNAMED_TENURAWORLDSPACE_00"},
    {"IncomeTax"},
    {"UNNAMED_TENURAWORLDSPACE_02"},
    {"Jail"},
    {"UNNAMED_TENURAWORLDSPACE_04"},
    {"UNNAMED_TENURAWORLDSPACE_05"},
    {"UNNAMED_TENURAWORLDSPACE_06"},
    {"UNNAMED_TENURAWORLDSPACE_07"},
    {"UNNAMED_TENURAWORLDSPACE_08"},
    {"UNNAMED_TENURAWORLDSPACE_09"},
    {"TolvaneChestNorth"},
    {"UNNAMED_TENURAWORLDSPACE_11"},
    {"UNNAMED_TENURAWORLDSPACE_12"},
    {"UNNAMED_TENURAWORLDSPACE_13"},
    {"UNNAMED_TENURAWORLDSPACE_14"},
    {"UNNAMED_TENURAWORLDSPACE_15"},
    {"SkellanNorth"},
    {"UNNAMED_TENURAWORLDSPACE_17"},
    {"UNNAMED_TENURAWORLDSPACE_18"},
    {"UNNAMED_TENURAWORLDSPACE_19"},
    {"UNNAMED_TENURAWORLDSPACE_20"},
    {"UNNAMED_TENURAWORLDSPACE_21"},
    {"SkellanSouth"},
    {"UNNAMED_TENURAWORLDSPACE_23"},
    {"UNNAMED_TENURAWORLDSPACE_24"},
    {"TolvaneChestSouth"},
    {"UNNAMED_TENURAWORLDSPACE_26"},
    {"UNNAMED_TENURAWORLDSPACE_27"},
    {"UNNAMED_TENURAWORLDSPACE_28"},
    {"UNNAMED_TENURAWORLDSPACE_29"},
    {"LuxuryTax"},
    {"TolvaneChestEast"},
    {"UNNAMED_TENURAWORLDSPACE_32"},
    {"UNNAMED_TENURAWORLDSPACE_33"},
    {"UNNAMED_TENURAWORLDSPACE_34"},
    {"UNNAMED_TENURAWORLDSPACE_35"},
    {"SkellanEast"},
    {"NOSPACE"},
    {"KILNOR_ENUM_TOTAL( TenuraWorldSpace )"},
    {""},
};
// Invented names are hashed like the others, so elements 0 to 38 are all filled and a search that
// stops at 0 gets past them to SkellanEast at 36. Element 39 is the closing 0.
MetaEnum s_MetaTenuraWorldSpace[std::size(s_NameTenuraWorldSpace)];
InfoEnums s_InfoTenuraWorldSpace;

// Several rows share a line here; they count from left to right, line by line. RED is 4, YELLOW
// starts the second line at 5, BLUE is 7 and NONE is 8, with the closing text at 9. NONE is not 0:
// a zeroed colour reads as PURPLE.
MetaEnumName s_NameTenuraWorldColor[] = {
    {"PURPLE"}, {"LIGHT_BLUE"}, {"MAGENTA"}, {"ORANGE"}, {"RED"},
    {"YELLOW"}, {"GREEN"},      {"BLUE"},    {"NONE"},   {"KILNOR_ENUM_TOTAL( TenuraWorldColor )"},
    {""},
};
// Eleven elements for nine colours: the closing text adds a hash and the empty text adds room for
// the 0.
MetaEnum s_MetaTenuraWorldColor[std::size(s_NameTenuraWorldColor)];
InfoEnums s_InfoTenuraWorldColor;

// NORTH is 0 and WEST is 3. UNDEFINED follows at 4, so a loop over the real areas has to stop
// before it and not at the closing text, which is 5.
MetaEnumName s_NameTenuraWorldGeoArea[] = {
    {"NORTH"}, {"SOUTH"}, {"EAST"}, {"WEST"}, {"UNDEFINED"}, {"KILNOR_ENUM_TOTAL( TenuraWorldGeoArea )"},
    {""},
};
MetaEnum s_MetaTenuraWorldGeoArea[std::size(s_NameTenuraWorldGeoArea)];
InfoEnums s_InfoTenuraWorldGeoArea;

// 49 messages, 0 to 48, closing text 49. The value for no message,
// TENURACLASSICGAMEMESSAGE_NOMESSAGE, is the last one, 48, while 0 is
// TENURACLASSICGAMEMESSAGE_TURNBEGINS. A message inserted in front of NOMESSAGE would therefore
// change the number that stands for silence.
MetaEnumName s_NameTenuraClassicGameMessage[] = {
    {"TENURACLASSICGAMEMESSAGE_TURNBEGINS"},
    {"TENURACLASSICGAMEMESSAGE_PRESSATOROLLDICE"},
    {"TENURACLASSICGAMEMESSAGE_ROLLINGDICE"},
    {"TENURACLASSICGAMEMESSAGE_BUYPROPERTY"},
    {"TENURACLASSICGAMEMESSAGE_SELECTPROPERTYTOBUY"},
    {"TENURACLASSICGAMEMESSAGE_PROPERTYBOUGHT"},
    {"TENURACLASSICGAMEMESSAGE_BUYHOUSE"},
    {"TENURACLASSICGAMEMESSAGE_BOUGHTHOUSE"},
    {"TENURACLASSICGAMEMESSAGE_BOUGHTHOTEL"},
    {"TENURACLASSICGAMEMESSAGE_SELECTPROPERTYTOSELL"},
    {"TENURACLASSICGAMEMESSAGE_SELLHOUSE"},
    {"TENURACLASSICGAMEMESSAGE_SOLDHOUSE"},
    {"TENURACLASSICGAMEMESSAGE_THREEDOUBLEINAROWROLLGOTOJAIL"},
    {"TENURACLASSICGAMEMESSAGE_MAKEABID"},
    {"TENURACLASSICGAMEMESSAGE_TRADEACCEPTED"},
    {"TENURACLASSICGAMEMESSAGE_TRADEREJECTED"},
    {"TENURACLASSICGAMEMESSAGE_MOVEDTO"},
    {"TENURACLASSICGAMEMESSAGE_PASSEDGO"},
    {"TENURACLASSICGAMEMESSAGE_PAYRENT"},
    {"TENURACLASSICGAMEMESSAGE_PAYTAX"},
    {"TENURACLASSICGAMEMESSAGE_PAYOUTOFJAIL"},
    {"TENURACLASSICGAMEMESSAGE_CARDOUTOFJAIL"},
    {"TENURACLASSICGAMEMESSAGE_GETOUTOFJAILOPTIONS"},
    {"TENURACLASSICGAMEMESSAGE_FREEPARKINGPAYOUT"},
    {"TENURACLASSICGAMEMESSAGE_PROPERTYWON"},
    {"TENURACLASSICGAMEMESSAGE_CONTINUE"},
    {"TENURACLASSICGAMEMESSAGE_GOOJFFCARDUSED"},
    {"TENURACLASSICGAMEMESSAGE_GOOJFINEPAID"},
    {"TENURACLASSICGAMEMESSAGE_PLAYERBANKRUPT"},
    {"TENURACLASSICGAMEMESSAGE_MORTGAGECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_UNMORTGAGECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_BUY1HOUSECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_BUYSETHOUSECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_SELLHOUSECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_SELLSETHOUSECONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_BUY1HOTELCONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_BUYSETHOTELCONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_SELLHOTELCONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_SELLSETHOTELCONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_BANKRUPTCYCONFIRMATION"},
    {"TENURACLASSICGAMEMESSAGE_GETOUTOFJAILOPTIONSTIMEUP"},
    {"TENURACLASSICGAMEMESSAGE_GETOUTOFJAILPAYTIMEUP"},
    {"TENURACLASSICGAMEMESSAGE_ACCOUNTSINSTRUCTION"},
    {"TENURACLASSICGAMEMESSAGE_TRADINGINSTRUCTION"},
    {"TENURACLASSICGAMEMESSAGE_PLAYERORDERINSTRUCTION"},
    {"TENURACLASSICGAMEMESSAGE_PLAYERORDERTIE"},
    {"TENURACLASSICGAMEMESSAGE_PLAYERORDER"},
    {"TENURACLASSICGAMEMESSAGE_BANKRUPT"},
    {"TENURACLASSICGAMEMESSAGE_NOMESSAGE"},
    {"KILNOR_ENUM_TOTAL( TenuraClassicGameMessage )"},
    {""},
};
// 51 elements, of which RegisterEnum fills the first 50.
MetaEnum s_MetaTenuraClassicGameMessage[std::size(s_NameTenuraClassicGameMessage)];
InfoEnums s_InfoTenuraClassicGameMessage;

// 29 states, 0 to 28, closing text 29. Online and offline states are mixed, so a range test cannot
// tell them apart: OFFLINE_PREGAME_LANDING_MENU is 6, ONLINE_LOBBY 11, SAVED_GAME_MENU 12,
// ONLINE_PREGAME_LANDING_MENU 17 and OFFLINE_SELECT_TOKENS 24. The texts are hashed just as they
// are spelt, so respelling one changes the name by which data can reach it.
MetaEnumName s_NameTenuraMainMenuState[] = {
    {"INITIAL_MAIN_MENU"},
    {"ONLINE_MAIN_MENU"},
    {"STORE_MENU"},
    {"GAME_SETUP_MENU"},
    {"GAME_SETUP_RULES_MENU"},
    {"HOUSE_RULES_MENU"},
    {"OFFLINE_PREGAME_LANDING_MENU"},
    {"CREATE_GAME_LOBBY"},
    {"CONNECT_GAME_LOBBY"},
    {"CONECT_GAME"},
    {"CREATE_GAME"},
    {"ONLINE_LOBBY"},
    {"SAVED_GAME_MENU"},
    {"PROFILE_MENU"},
    {"OPTIONS_MENU"},
    {"BONUS_MENU"},
    {"ONLINE_BROWSER_MENU"},
    {"ONLINE_PREGAME_LANDING_MENU"},
    {"ONLINE_GAME_SETUP_MENU"},
    {"ONLINE_GAME_SETUP_RULES_MENU"},
    {"CONNECT_PREPARE_BROWSER"},
    {"ONLINE_LEADERBOARD_MENU"},
    {"ONLINE_QUICKMATCH_MENU"},
    {"ONLINE_INVITE_MENU"},
    {"OFFLINE_SELECT_TOKENS"},
    {"OFFLINE_SETUP_PLAYERS"},
    {"ONLINE_SELECT_TOKENS"},
    {"ONLINE_SETUP_PLAYERS"},
    {"ENTER_RULESET_NAME"},
    {"KILNOR_ENUM_TOTAL( TenuraMainMenuState )"},
    {""},
};
MetaEnum s_MetaTenuraMainMenuState[std::size(s_NameTenuraMainMenuState)];
InfoEnums s_InfoTenuraMainMenuState;

// Eight types, 0 to 7, closing text 8. This is a different numbering from TenuraWorldSpaceType: GO
// is 7 here and 3 there, SKELLAN is 1 in both. A value of one enumeration must not be used as a
// value of the other, even where the names agree.
MetaEnumName s_NameTQTileTypes[] = {
    {"PROPERTY"}, {"SKELLAN"}, {"TOLVANECHEST"},
    {"FREE"},     {"GOTO"},    {"JAIL"},
    {"TAX"},      {"GO"},      {"KILNOR_ENUM_TOTAL( TQTileTypes )"},
    {""},
};
MetaEnum s_MetaTQTileTypes[std::size(s_NameTQTileTypes)];
InfoEnums s_InfoTQTileTypes;

// SITE is 0, UTILITY 1 and STATION 2, with the closing text at 3. Even this short list needs the
// empty text at its end, because g_Unit1Enums subtracts one from the array's size to get m_Count:
// 5 - 1 = 4.
MetaEnumName s_NameTQTilePropertyTypes[] = {
    {"SITE"}, {"UTILITY"}, {"STATION"}, {"KILNOR_ENUM_TOTAL( TQTilePropertyTypes )"}, {""},
};
MetaEnum s_MetaTQTilePropertyTypes[std::size(s_NameTQTilePropertyTypes)];
InfoEnums s_InfoTQTilePropertyTypes;

// TOLVANE_CHEST is 0 and SKELLAN is 1. TenuraWorldSpaceType and TQTileTypes place SKELLAN before
// the chest, at 1 and 2, so a deck cannot be derived from a space or tile type by subtracting a
// constant.
MetaEnumName s_NameDeckType[] = {
    {"TOLVANE_CHEST"},
    {"SKELLAN"},
    {"KILNOR_ENUM_TOTAL( DeckType )"},
    {""},
};
MetaEnum s_MetaDeckType[std::size(s_NameDeckType)];
InfoEnums s_InfoDeckType;

// Property lists differ from the enumerations: they have no closing text and no empty text, and
// they are const because replacements are not applied to them. The position is the property's
// number, from RcbFileId at 0 to ClippingDistance at 10.
constexpr const char* kPropModuleAnimateGeneric[] = {
    "RcbFileId",
    "EnableMotion",
    "EnablePhysicsMotion",
    "EnableViewCull",
    "LogKZV",
    "KZVLogChannels",
    "InitialAnimationName",
    "UseTransitions",
    "FrustrumClippingEnabled",
    "FrustrumClippingRange",
    "ClippingDistance",
};
// The extra element is the closing 0. It has to be added by hand because the list has no empty
// text to make room for it: 11 names give 12 elements.
MetaEnum s_MetaModuleAnimateGeneric[std::size(kPropModuleAnimateGeneric) + 1];
// This record and the Set record below point at the same value array. They differ in the name that
// is hashed for them, "ModuleAnimateGenericGet" or "ModuleAnimateGenericSet", so a look-up chooses
// the direction by name and gets the same property positions either way.
InfoEnums s_InfoModuleAnimateGenericGet;
InfoEnums s_InfoModuleAnimateGenericSet;

// A single property, at position 0; its value array still needs two elements, the hash and the
// closing 0.
constexpr const char* kPropModuleCollideBox[] = {
    "CollisionSize",
};
MetaEnum s_MetaModuleCollideBox[std::size(kPropModuleCollideBox) + 1];
InfoEnums s_InfoModuleCollideBoxGet;
InfoEnums s_InfoModuleCollideBoxSet;

// Four properties, 0 to 3. The list's address and its size are separate fields at the front of the
// table, and DebugDraw and DebugColor follow at 2 and 3.
constexpr const char* kPropModuleDataPointList[] = {
    "PointList",
    "PointListSizeInBytes",
    "DebugDraw",
    "DebugColor",
};
MetaEnum s_MetaModuleDataPointList[std::size(kPropModuleDataPointList) + 1];
InfoEnums s_InfoModuleDataPointListGet;
InfoEnums s_InfoModuleDataPointListSet;

// 37 properties, counted left to right, three to a line. The numbers within the names are not
// positions: Button10 is at 21 and Gesture1 at 24. The switches, the gestures and their thresholds
// form separate runs, so UseGesture1 is 4, Gesture1 is 24 and Gesture1Threshold is 33; for gesture
// n add n - 1 to each.
constexpr const char* kPropModuleInputRemap[] = {
    "UsePointer",        "UseAnalog",         "UseAccelerometer1",
    "UseAccelerometer2", "UseGesture1",       "UseGesture2",
    "UseGesture3",       "UseGesture4",       "ButtonUp",
    "ButtonLeft",        "ButtonDown",        "ButtonRight",
    "ButtonA",           "ButtonB",           "ButtonPlus",
    "ButtonMinus",       "ButtonHome",        "ButtonOne",
    "ButtonTwo",         "ButtonC",           "ButtonZ",
    "Button10",          "Button11",          "Button12",
    "Gesture1",          "Gesture2",          "Gesture3",
    "Gesture4",          "Player1HasInput",   "Player2HasInput",
    "Player3HasInput",   "Player4HasInput",   "AccelerometerSmoothing",
    "Gesture1Threshold", "Gesture2Threshold", "Gesture3Threshold",
    "Gesture4Threshold",
};
// 38 elements for the 37 properties; the last hash, for Gesture4Threshold, is at 36.
MetaEnum s_MetaModuleInputRemap[std::size(kPropModuleInputRemap) + 1];
InfoEnums s_InfoModuleInputRemapGet;
InfoEnums s_InfoModuleInputRemapSet;

// InitialOn is also a property of ModuleRender2DLetterBox. The hash is the same in both tables but
// the position is not: 0 here and 1 there. A position found through one module's record is thus of
// no use with another's.
constexpr const char* kPropModuleLocomotorPostProcessBase[] = {
    "InitialOn",
};
MetaEnum s_MetaModuleLocomotorPostProcessBase[std::size(kPropModuleLocomotorPostProcessBase) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessBaseGet;
InfoEnums s_InfoModuleLocomotorPostProcessBaseSet;

// The maximum comes before the minimum: MaximumDistanceThreshold is 1 and MinimumDistanceThreshold
// is 2. Swapping them into the more usual order would swap the two settings for anything that goes
// by position.
constexpr const char* kPropModuleLocomotorPostProcessSmoother[] = {
    "PercentToBlend",
    "MaximumDistanceThreshold",
    "MinimumDistanceThreshold",
};
MetaEnum s_MetaModuleLocomotorPostProcessSmoother[std::size(kPropModuleLocomotorPostProcessSmoother) + 1];
InfoEnums s_InfoModuleLocomotorPostProcessSmootherGet;
InfoEnums s_InfoModuleLocomotorPostProcessSmootherSet;

// Style is 0 and InitialOn is 1. The value array takes three elements.
constexpr const char* kPropModuleRender2DLetterBox[] = {
    "Style",
    "InitialOn",
};
MetaEnum s_MetaModuleRender2DLetterBox[std::size(kPropModuleRender2DLetterBox) + 1];
InfoEnums s_InfoModuleRender2DLetterBoxGet;
InfoEnums s_InfoModuleRender2DLetterBoxSet;

// GroupLayer is 0 and Pivot is 1. A further property belongs after Pivot, where it takes position
// 2 and leaves these two as they are.
constexpr const char* kPropModuleRenderBase[] = {
    "GroupLayer",
    "Pivot",
};
MetaEnum s_MetaModuleRenderBase[std::size(kPropModuleRenderBase) + 1];
InfoEnums s_InfoModuleRenderBaseGet;
InfoEnums s_InfoModuleRenderBaseSet;

// One property at position 0, so the value array holds its hash and the closing 0.
constexpr const char* kPropModuleSpawnGeneric[] = {
    "BlueprintIdentifier",
};
MetaEnum s_MetaModuleSpawnGeneric[std::size(kPropModuleSpawnGeneric) + 1];
InfoEnums s_InfoModuleSpawnGenericGet;
InfoEnums s_InfoModuleSpawnGenericSet;

// Five properties across one line: MessageToPump 0, TriggerState 1, SendMethod 2, NotifyEntity 3
// and MulticastKindOf 4.
constexpr const char* kPropModuleTriggerMessage[] = {
    "MessageToPump", "TriggerState", "SendMethod", "NotifyEntity", "MulticastKindOf",
};
MetaEnum s_MetaModuleTriggerMessage[std::size(kPropModuleTriggerMessage) + 1];
InfoEnums s_InfoModuleTriggerMessageGet;
InfoEnums s_InfoModuleTriggerMessageSet;

// DamageAmount is 0, MinVelocityToDamage 1 and NumTimesToCauseDamage 2; element 3 of the value
// array closes the list.
constexpr const char* kPropModuleDamager[] = {
    "DamageAmount",
    "MinVelocityToDamage",
    "NumTimesToCauseDamage",
};
MetaEnum s_MetaModuleDamager[std::size(kPropModuleDamager) + 1];
InfoEnums s_InfoModuleDamagerGet;
InfoEnums s_InfoModuleDamagerSet;

// A module without properties. The array holds the closing 0 alone, which a walk over the hashes
// meets at once; C++ allows no array of length 0, and the records need a valid address. Its row
// passes a null name list with count 0. Both records are still registered, so a look-up by name
// finds a record with an empty list instead of nothing.
MetaEnum s_MetaModuleKyvScreenBase[1];
InfoEnums s_InfoModuleKyvScreenBaseGet;
InfoEnums s_InfoModuleKyvScreenBaseSet;

MetaEnum s_MetaModuleHudTrade[1];
InfoEnums s_InfoModuleHudTradeGet;
InfoEnums s_InfoModuleHudTradeSet;

// To give such a module a property, add a name list, size this array from it plus one, and replace
// the nullptr and 0 in its row. Changing the row alone would make RegisterPropertyTable write over
// the closing 0 and past the end.
MetaEnum s_MetaModuleMenuProfile[1];
InfoEnums s_InfoModuleMenuProfileGet;
InfoEnums s_InfoModuleMenuProfileSet;

MetaEnum s_MetaModulePropertyManagement[1];
InfoEnums s_InfoModulePropertyManagementGet;
InfoEnums s_InfoModulePropertyManagementSet;

MetaEnum s_MetaModuleTenuraDealer[1];
InfoEnums s_InfoModuleTenuraDealerGet;
InfoEnums s_InfoModuleTenuraDealerSet;

// 28 properties, 0 to 27. The rents form a run: with h houses, 0 to 4, the position is 8 + h, and
// TQTileRentHotel follows at 13. The markers come in groups of four, placement from 15, jail from
// 19 and jail orientation from 23, so the markers numbered 3 are at 17, 21 and 25.
// TQTilePropertyTypes, at 2, is spelt like an enumeration; here its hash is an entry in the list,
// there it is the hash of the record's own name.
constexpr const char* kPropModuleTile[] = {
    "TQTileIndex",
    "TQTileType",
    "TQTilePropertyTypes",
    "TQTileValue",
    "TQTileGroup",
    "TQTileAlternateExit",
    "TQTileDisplayName",
    "TQTileMortgageValue",
    "TQTileRentNoHouse",
    "TQTileRent1House",
    "TQTileRent2Houses",
    "TQTileRent3Houses",
    "TQTileRent4Houses",
    "TQTileRentHotel",
    "TQTileUpgradeCost",
    "TokenPlacementMarker1",
    "TokenPlacementMarker2",
    "TokenPlacementMarker3",
    "TokenPlacementMarker4",
    "TokenJailMarker1",
    "TokenJailMarker2",
    "TokenJailMarker3",
    "TokenJailMarker4",
    "TokenJailOrientMarker1",
    "TokenJailOrientMarker2",
    "TokenJailOrientMarker3",
    "TokenJailOrientMarker4",
    "TileLookFromMarker",
};
// 29 elements; TileLookFromMarker's hash is at 27 and the closing 0 at 28.
MetaEnum s_MetaModuleTile[std::size(kPropModuleTile) + 1];
InfoEnums s_InfoModuleTileGet;
InfoEnums s_InfoModuleTileSet;

// HideDice is at position 0, and the closing 0 follows it in the value array.
constexpr const char* kPropModuleDice[] = {
    "HideDice",
};
MetaEnum s_MetaModuleDice[std::size(kPropModuleDice) + 1];
InfoEnums s_InfoModuleDiceGet;
InfoEnums s_InfoModuleDiceSet;

// Six properties, DeckType 0 to SecondaryValue 5. DeckType is a property's name here as well as
// the name of an enumeration above; the two hashes are equal but are kept in different places, one
// in this list and one as a record's name.
constexpr const char* kPropModuleCard[] = {
    "DeckType", "CardType", "DialogCardType", "DescriptionString", "Value", "SecondaryValue",
};
MetaEnum s_MetaModuleCard[std::size(kPropModuleCard) + 1];
InfoEnums s_InfoModuleCardGet;
InfoEnums s_InfoModuleCardSet;

} // namespace

// clang-format off
const EnumTable g_Unit1Enums[] = {
    {"LetterBoxStyle", s_NameLetterBoxStyle, std::size(s_NameLetterBoxStyle) - 1, s_MetaLetterBoxStyle, false, &s_InfoLetterBoxStyle},
    {"TriggerMessageState", s_NameTriggerMessageState, std::size(s_NameTriggerMessageState) - 1, s_MetaTriggerMessageState, false, &s_InfoTriggerMessageState},
    {"TriggerMessageSendMethod", s_NameTriggerMessageSendMethod, std::size(s_NameTriggerMessageSendMethod) - 1, s_MetaTriggerMessageSendMethod, false, &s_InfoTriggerMessageSendMethod},
    {"KindOf", s_NameKindOf, std::size(s_NameKindOf) - 1, s_MetaKindOf, true, &s_InfoKindOf},
    {"TenuraWorldSpaceType", s_NameTenuraWorldSpaceType, std::size(s_NameTenuraWorldSpaceType) - 1, s_MetaTenuraWorldSpaceType, false, &s_InfoTenuraWorldSpaceType},
    {"TenuraWorldSpace", s_NameTenuraWorldSpace, std::size(s_NameTenuraWorldSpace) - 1, s_MetaTenuraWorldSpace, false, &s_InfoTenuraWorldSpace},
    {"TenuraWorldColor", s_NameTenuraWorldColor, std::size(s_NameTenuraWorldColor) - 1, s_MetaTenuraWorldColor, false, &s_InfoTenuraWorldColor},
    {"TenuraWorldGeoArea", s_NameTenuraWorldGeoArea, std::size(s_NameTenuraWorldGeoArea) - 1, s_MetaTenuraWorldGeoArea, false, &s_InfoTenuraWorldGeoArea},
    {"TenuraClassicGameMessage", s_NameTenuraClassicGameMessage, std::size(s_NameTenuraClassicGameMessage) - 1, s_MetaTenuraClassicGameMessage, false, &s_InfoTenuraClassicGameMessage},
    {"TenuraMainMenuState", s_NameTenuraMainMenuState, std::size(s_NameTenuraMainMenuState) - 1, s_MetaTenuraMainMenuState, false, &s_InfoTenuraMainMenuState},
    {"TQTileTypes", s_NameTQTileTypes, std::size(s_NameTQTileTypes) - 1, s_MetaTQTileTypes, false, &s_InfoTQTileTypes},
    {"TQTilePropertyTypes", s_NameTQTilePropertyTypes, std::size(s_NameTQTilePropertyTypes) - 1, s_MetaTQTilePropertyTypes, false, &s_InfoTQTilePropertyTypes},
    {"DeckType", s_NameDeckType, std::size(s_NameDeckType) - 1, s_MetaDeckType, false, &s_InfoDeckType},
};

// 19 rows make 38 records, registered in row order with Get before Set. Moving a row changes the
// order in which the records link, so new rows must respect the declaration order. The count is
// the full std::size, without the - 1 used for enumerations, because these lists hold nothing but
// names. Each row must pair a list with its own value array: a longer list would write past the
// end.
const PropertyTable g_Unit1PropertyTables[] = {
    {"ModuleAnimateGenericGet", "ModuleAnimateGenericSet", kPropModuleAnimateGeneric, std::size(kPropModuleAnimateGeneric), s_MetaModuleAnimateGeneric, &s_InfoModuleAnimateGenericGet, &s_InfoModuleAnimateGenericSet},
    {"ModuleCollideBoxGet", "ModuleCollideBoxSet", kPropModuleCollideBox, std::size(kPropModuleCollideBox), s_MetaModuleCollideBox, &s_InfoModuleCollideBoxGet, &s_InfoModuleCollideBoxSet},
    {"ModuleDataPointListGet", "ModuleDataPointListSet", kPropModuleDataPointList, std::size(kPropModuleDataPointList), s_MetaModuleDataPointList, &s_InfoModuleDataPointListGet, &s_InfoModuleDataPointListSet},
    {"ModuleInputRemapGet", "ModuleInputRemapSet", kPropModuleInputRemap, std::size(kPropModuleInputRemap), s_MetaModuleInputRemap, &s_InfoModuleInputRemapGet, &s_InfoModuleInputRemapSet},
    {"ModuleLocomotorPostProcessBaseGet", "ModuleLocomotorPostProcessBaseSet", kPropModuleLocomotorPostProcessBase, std::size(kPropModuleLocomotorPostProcessBase), s_MetaModuleLocomotorPostProcessBase, &s_InfoModuleLocomotorPostProcessBaseGet, &s_InfoModuleLocomotorPostProcessBaseSet},
    {"ModuleLocomotorPostProcessSmootherGet", "ModuleLocomotorPostProcessSmootherSet", kPropModuleLocomotorPostProcessSmoother, std::size(kPropModuleLocomotorPostProcessSmoother), s_MetaModuleLocomotorPostProcessSmoother, &s_InfoModuleLocomotorPostProcessSmootherGet, &s_InfoModuleLocomotorPostProcessSmootherSet},
    {"ModuleRender2DLetterBoxGet", "ModuleRender2DLetterBoxSet", kPropModuleRender2DLetterBox, std::size(kPropModuleRender2DLetterBox), s_MetaModuleRender2DLetterBox, &s_InfoModuleRender2DLetterBoxGet, &s_InfoModuleRender2DLetterBoxSet},
    {"ModuleRenderBaseGet", "ModuleRenderBaseSet", kPropModuleRenderBase, std::size(kPropModuleRenderBase), s_MetaModuleRenderBase, &s_InfoModuleRenderBaseGet, &s_InfoModuleRenderBaseSet},
    {"ModuleSpawnGenericGet", "ModuleSpawnGenericSet", kPropModuleSpawnGeneric, std::size(kPropModuleSpawnGeneric), s_MetaModuleSpawnGeneric, &s_InfoModuleSpawnGenericGet, &s_InfoModuleSpawnGenericSet},
    {"ModuleTriggerMessageGet", "ModuleTriggerMessageSet", kPropModuleTriggerMessage, std::size(kPropModuleTriggerMessage), s_MetaModuleTriggerMessage, &s_InfoModuleTriggerMessageGet, &s_InfoModuleTriggerMessageSet},
    {"ModuleDamagerGet", "ModuleDamagerSet", kPropModuleDamager, std::size(kPropModuleDamager), s_MetaModuleDamager, &s_InfoModuleDamagerGet, &s_InfoModuleDamagerSet},
    {"ModuleKyvScreenBaseGet", "ModuleKyvScreenBaseSet", nullptr, 0, s_MetaModuleKyvScreenBase, &s_InfoModuleKyvScreenBaseGet, &s_InfoModuleKyvScreenBaseSet},
    {"ModuleHudTradeGet", "ModuleHudTradeSet", nullptr, 0, s_MetaModuleHudTrade, &s_InfoModuleHudTradeGet, &s_InfoModuleHudTradeSet},
    {"ModuleMenuProfileGet", "ModuleMenuProfileSet", nullptr, 0, s_MetaModuleMenuProfile, &s_InfoModuleMenuProfileGet, &s_InfoModuleMenuProfileSet},
    {"ModulePropertyManagementGet", "ModulePropertyManagementSet", nullptr, 0, s_MetaModulePropertyManagement, &s_InfoModulePropertyManagementGet, &s_InfoModulePropertyManagementSet},
    {"ModuleTenuraDealerGet", "ModuleTenuraDealerSet", nullptr, 0, s_MetaModuleTenuraDealer, &s_InfoModuleTenuraDealerGet, &s_InfoModuleTenuraDealerSet},
    {"ModuleTileGet", "ModuleTileSet", kPropModuleTile, std::size(kPropModuleTile), s_MetaModuleTile, &s_InfoModuleTileGet, &s_InfoModuleTileSet},
    {"ModuleDiceGet", "ModuleDiceSet", kPropModuleDice, std::size(kPropModuleDice), s_MetaModuleDice, &s_InfoModuleDiceGet, &s_InfoModuleDiceSet},
    {"ModuleCardGet", "ModuleCardSet", kPropModuleCard, std::size(kPropModuleCard), s_MetaModuleCard, &s_InfoModuleCardGet, &s_InfoModuleCardSet},
};
// clang-format on

const UnitTables g_Unit1Tables = {g_Unit1Enums, g_Unit1PropertyTables};

// Called by RegisterAll ahead of the other units, so its first enumeration, LetterBoxStyle, is the
// first record to be linked. It has no guard of its own against a second call; that is left to
// RegisterAll.
void RegisterUnit1()
{
    for (const EnumTable& table : g_Unit1Enums)
        RegisterEnum(table);
    // The 1 is compared with m_Unit in the rows that libraries have added. When no row carries
    // that unit, this call and the next register nothing and the property tables follow directly.
    RegisterModuleTypesOfUnit(1);
    RegisterHybridTypesOfUnit(1);
    for (const PropertyTable& table : g_Unit1PropertyTables)
        RegisterPropertyTable(table);
}

} // namespace Registration

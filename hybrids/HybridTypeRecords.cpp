// The type records of this library's hybrid and plugin classes, in the game
// units' order (the game's board types interleave from game/): for each type its
// attribute entries, attribute table, plugin offset table and type record, then
// the rows that hand them to the start-up registration. The attribute keys and
// widths, the plugin enums and the orders are part of the "Entity" format; the
// offsets are the host seed records' and classes'.
#include "hybrids/HybridTypeRecords.h"

#include <cstddef>

#include "hybrids/HybridManager.h"
#include "hybrids/HybridScript.h"
#include "hybrids/HybridStandIn.h"
#include "hybrids/HybridWorld.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginBaseCamera.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/PluginLight.h"
#include "hybrids/PluginNavigationMesh.h"
#include "hybrids/PluginRegion.h"
#include "hybrids/PluginRender.h"
#include "hybrids/PluginRenderSkinned.h"
#include "hybrids/PluginTarsk.h"
#include "registration/RegistrationTables.h"

// The plugin offset tables take offsetof of the hybrid classes, which have a
// table of virtual functions: conditionally supported, and supported here.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

u32 PluginInteractable::mBaseID = HybridManager::kNoTypeId;
// Storage for a class's type id, defined once per class. The class's type record further down
// takes the address of this variable and not its value, so the id can change after the record is
// built without the record going stale.
u32 PluginRenderSkinnedSubordinate::mBaseID = HybridManager::kNoTypeId;
u32 PluginRenderSkinnedSubordinateSimple::mBaseID = HybridManager::kNoTypeId;
u32 PluginTarsk::mBaseID = HybridManager::kNoTypeId;
u32 PluginMusic::mBaseID = HybridManager::kNoTypeId;
u32 PluginNonCombat::mBaseID = HybridManager::kNoTypeId;
u32 cPluginAnimModel::mBaseID = HybridManager::kNoTypeId;
u32 PluginRegion::mBaseID = HybridManager::kNoTypeId;
u32 PluginReverb::mBaseID = HybridManager::kNoTypeId;
u32 PluginPhysics::mBaseID = HybridManager::kNoTypeId;
u32 cPluginBloom::mBaseID = HybridManager::kNoTypeId;
u32 PluginTrigger::mBaseID = HybridManager::kNoTypeId;
u32 PluginSfx::mBaseID = HybridManager::kNoTypeId;
// Despite its seed being called HybridPluginSeedAnimate, this is a plugin class like its
// neighbours, and its record is a HybridPluginInfo.
u32 PluginAnimate::mBaseID = HybridManager::kNoTypeId;
u32 cPluginBloomRay::mBaseID = HybridManager::kNoTypeId;
u32 PluginBaseCamera::mBaseID = HybridManager::kNoTypeId;
u32 PluginInformation::mBaseID = HybridManager::kNoTypeId;
u32 PluginFade::mBaseID = HybridManager::kNoTypeId;
u32 cPluginFogMap::mBaseID = HybridManager::kNoTypeId;
u32 PluginNavigationMesh::mBaseID = HybridManager::kNoTypeId;
u32 PluginNavLock::mBaseID = HybridManager::kNoTypeId;
u32 PluginVraner::mBaseID = HybridManager::kNoTypeId;
u32 cPluginLight::mBaseID = HybridManager::kNoTypeId;
u32 PluginMultiRender::mBaseID = HybridManager::kNoTypeId;
u32 cPluginLightModulator::mBaseID = HybridManager::kNoTypeId;
u32 PluginAudio::mBaseID = HybridManager::kNoTypeId;
u32 PluginRender::mBaseID = HybridManager::kNoTypeId;
u32 cPluginModel::mBaseID = HybridManager::kNoTypeId;
u32 PluginCollisionAudio::mBaseID = HybridManager::kNoTypeId;
u32 PluginRenderSkinned::mBaseID = HybridManager::kNoTypeId;
u32 PluginCollisionMesh::mBaseID = HybridManager::kNoTypeId;
u32 PluginMixer::mBaseID = HybridManager::kNoTypeId;
// From here on the ids belong to hybrid classes. ConstructHybrid copies this variable into mTypeID
// of each object it makes, so an object constructed while the variable is still kNoTypeId carries
// that value and is not corrected by ConstructHybrid later.
u32 cHybridBloom::mBaseID = HybridManager::kNoTypeId;
u32 cHybridAudioTrigger::mBaseID = HybridManager::kNoTypeId;
u32 cHybridBloomRay::mBaseID = HybridManager::kNoTypeId;
u32 cHybridMixerPlayer::mBaseID = HybridManager::kNoTypeId;
u32 cHybridFogMap::mBaseID = HybridManager::kNoTypeId;
u32 cHybridMusicPlayer::mBaseID = HybridManager::kNoTypeId;
u32 cHybridLight::mBaseID = HybridManager::kNoTypeId;
u32 cHybridReverbPlayer::mBaseID = HybridManager::kNoTypeId;
u32 cHybridLightModulator::mBaseID = HybridManager::kNoTypeId;
u32 cHybridSoundFXPlayer::mBaseID = HybridManager::kNoTypeId;
u32 cHybridRender::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTarskEffect::mBaseID = HybridManager::kNoTypeId;
u32 cHybridWorld::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTarskEffectBlender::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTarskEffectTimerTrigger::mBaseID = HybridManager::kNoTypeId;
u32 cHybridScriptGlobal::mBaseID = HybridManager::kNoTypeId;
// Last of the 17 hybrid ids; with the 32 plugin ids above them they match the 49 rows of kRows. A
// new class needs its id here, its tables and record below, and a row.
u32 cHybridTarskEffectTrigger::mBaseID = HybridManager::kNoTypeId;

namespace
{

// ---- unit 1 ----------------------------------------------------------------------

HybridAttributeEntry gHybridBloomMetaTags[] = {
    kHybridAttributeEnd,
};
// Wraps the entry array above. Globals in one source file are initialised in the order of their
// definitions, so the entries have to stay above the table that is built from them. The array
// holds just the end entry, because this hybrid has no attributes of its own: the bloom settings
// are keyed in cPluginBloom's table.
HybridAttributeTable gHybridBloomAttributeTable(gHybridBloomMetaTags);
// Says where the plugins sit inside the hybrid object: each entry pairs the byte offset of a
// member with the enum of that member's class, and End() closes the list. The offset follows the
// class by itself when members move, but a plugin member that is added or removed, or that changes
// class, needs its entry changed by hand.
HybridPluginOffset gHybridBloomOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridBloom, mBloom), cPluginBloom::kEnum),
    HybridPluginOffset::End(),
};
// The arguments are the name, construct function, plugin offsets, address of the type id, object
// size, seed size, attribute table and seed initialiser. ConstructHybrid builds the object in
// memory it is given, so the object size must be that of the same class the template is
// instantiated with. The seed size is that of the plain HybridSeed since this class adds no
// fields, and no initialiser is named.
HybridInfo gHybridBloomInfo("HybridBloom", &ConstructHybrid<cHybridBloom>, gHybridBloomOffsets,
                            &cHybridBloom::mBaseID, sizeof(cHybridBloom), sizeof(HybridSeed),
                            &gHybridBloomAttributeTable, nullptr);

// Each entry names a seed record, a field of it and the key for that field. The macro has to suit
// the field: text, a word or a quad. These three lines are text fields of the hybrid's own seed,
// separate from the settings of its trigger plugin.
HybridAttributeEntry gHybridAudioTriggerMetaTags[] = {
    HYBRID_TEXT(HybridSeedAudioTrigger, mLineOnEnter, "LineOnEnter"),
    HYBRID_TEXT(HybridSeedAudioTrigger, mLineOnExit, "LineOnExit"),
    HYBRID_TEXT(HybridSeedAudioTrigger, mLineOnInside, "LineOnInside"),
    kHybridAttributeEnd,
};
// The table is handed out twice, in the type record below and in this type's row of kRows; both
// must point to the same one.
HybridAttributeTable gHybridAudioTriggerAttributeTable(gHybridAudioTriggerMetaTags);
// The member is called mTriggerBox but its class is PluginTrigger, so the enum has to come from
// PluginTrigger. cHybridTarskEffectTrigger embeds the same plugin under the same member name.
HybridPluginOffset gHybridAudioTriggerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridAudioTrigger, mTriggerBox), PluginTrigger::kEnum),
    HybridPluginOffset::End(),
};
// Here the seed size is that of HybridSeedAudioTrigger. A hybrid built on HybridStandIn copies
// sizeof(Seed) bytes out of the seed in Init, so a size too small for the class's record would let
// that copy run past the end.
HybridInfo gHybridAudioTriggerInfo("HybridAudioTrigger", &ConstructHybrid<cHybridAudioTrigger>,
                                   gHybridAudioTriggerOffsets, &cHybridAudioTrigger::mBaseID,
                                   sizeof(cHybridAudioTrigger), sizeof(HybridSeedAudioTrigger),
                                   &gHybridAudioTriggerAttributeTable, nullptr);

// The quads here are offset vectors, while the mesh names in other tables are quads as well: the
// macro tells how wide the field is and not what it means.
HybridAttributeEntry gPluginInteractableMetaTags[] = {
    HYBRID_WORD(PluginSeedInteractable, mInteractionTargetable, "InteractionTargetable"),
    HYBRID_QUAD(PluginSeedInteractable, mTargetOffset, "TargetOffset"),
    HYBRID_QUAD(PluginSeedInteractable, mTargetMoveOffset, "TargetMoveOffset"),
    HYBRID_QUAD(PluginSeedInteractable, mCameraOffset, "CameraOffset"),
    HYBRID_QUAD(PluginSeedInteractable, mCameraMoveOffset, "CameraMoveOffset"),
    HYBRID_WORD(PluginSeedInteractable, mFieldOfView, "FieldOfView"),
    HYBRID_WORD(PluginSeedInteractable, mTimer, "Timer"),
    HYBRID_WORD(PluginSeedInteractable, mOnlyTargetableFromInFront, "OnlyTargetableFromInFront"),
    kHybridAttributeEnd,
};
// Keys are matched to fields by the entries alone, so a field added to the seed record stays
// without a key until it gets a line above.
HybridAttributeTable gPluginInteractableAttributeTable(gPluginInteractableMetaTags);
// A plugin record has no construct function and no offsets: plugins are members of the hybrid
// classes and are constructed along with them. What ties the two kinds of record together is the
// enum, which appears here and in the offset tables of the hybrids that embed the plugin.
HybridPluginInfo gPluginInteractableInfo("PluginInteractable", &PluginInteractable::mBaseID,
                                         PluginInteractable::kEnum, sizeof(PluginInteractable),
                                         sizeof(PluginSeedInteractable), &gPluginInteractableAttributeTable,
                                         &PluginSeedInteractable_Init);

// Describes the seed record that the Simple variant below also uses. The same two keys are listed
// twice, so a field added to the record has to be added to both arrays.
HybridAttributeEntry gPluginRenderSkinnedSubordinateMetaTags[] = {
    HYBRID_QUAD(PluginSeedRenderSkinnedSubordinate, mMeshName, "MeshName"),
    HYBRID_WORD(PluginSeedRenderSkinnedSubordinate, mHidden, "Hidden"),
    kHybridAttributeEnd,
};
// Kept apart from the Simple variant's table although the contents are equal, because each type
// has its own table in its record and its row.
HybridAttributeTable gPluginRenderSkinnedSubordinateAttributeTable(gPluginRenderSkinnedSubordinateMetaTags);
// Differs from the Simple record in name, id, enum, class size, table and initialiser; the seed
// size is the same, as both take PluginSeedRenderSkinnedSubordinate.
HybridPluginInfo gPluginRenderSkinnedSubordinateInfo("PluginRenderSkinnedSubordinate",
                                                     &PluginRenderSkinnedSubordinate::mBaseID,
                                                     PluginRenderSkinnedSubordinate::kEnum,
                                                     sizeof(PluginRenderSkinnedSubordinate),
                                                     sizeof(PluginSeedRenderSkinnedSubordinate),
                                                     &gPluginRenderSkinnedSubordinateAttributeTable,
                                                     &HybridPluginSeedRenderSkinnedSubordinate_Init);

// Same record, fields and keys as the array above. Keep the seed type as it is here: there is no
// separate seed record for the Simple class in these tables.
HybridAttributeEntry gPluginRenderSkinnedSubordinateSimpleMetaTags[] = {
    HYBRID_QUAD(PluginSeedRenderSkinnedSubordinate, mMeshName, "MeshName"),
    HYBRID_WORD(PluginSeedRenderSkinnedSubordinate, mHidden, "Hidden"),
    kHybridAttributeEnd,
};
// Must be built from the Simple array and not from its near namesake above; with equal contents a
// mix-up would not show until the two differ.
HybridAttributeTable
    gPluginRenderSkinnedSubordinateSimpleAttributeTable(gPluginRenderSkinnedSubordinateSimpleMetaTags);
// The seed size comes from the shared record, while the object size and enum come from
// PluginRenderSkinnedSubordinateSimple itself.
HybridPluginInfo gPluginRenderSkinnedSubordinateSimpleInfo(
    "PluginRenderSkinnedSubordinateSimple", &PluginRenderSkinnedSubordinateSimple::mBaseID,
    PluginRenderSkinnedSubordinateSimple::kEnum, sizeof(PluginRenderSkinnedSubordinateSimple),
    sizeof(PluginSeedRenderSkinnedSubordinate), &gPluginRenderSkinnedSubordinateSimpleAttributeTable,
    &HybridPluginSeedRenderSkinnedSubordinateSimple_Init);

// StartOn is the one field the initialiser sets, to 1; OffInDebug and WorldIndex get no class
// default.
HybridAttributeEntry gPluginTarskMetaTags[] = {
    HYBRID_QUAD(PluginSeedTarsk, mLefName, "LefName"),
    HYBRID_WORD(PluginSeedTarsk, mStartOn, "StartOn"),
    HYBRID_WORD(PluginSeedTarsk, mOffInDebug, "OffInDebug"),
    HYBRID_WORD(PluginSeedTarsk, mWorldIndex, "WorldIndex"),
    kHybridAttributeEnd,
};
// Shared by the hybrids that embed the plugin: the effect and the effect blender both have an
// mTarsk member, and neither repeats these keys in its own table.
HybridAttributeTable gPluginTarskAttributeTable(gPluginTarskMetaTags);
// Object size and seed size stand next to each other and have the same type, so swapping them
// would still compile. The class comes first, then its seed record.
HybridPluginInfo gPluginTarskInfo("PluginTarsk", &PluginTarsk::mBaseID, PluginTarsk::kEnum,
                                  sizeof(PluginTarsk), sizeof(PluginSeedTarsk), &gPluginTarskAttributeTable,
                                  &HybridPluginSeedTarsk_Init);

// Both fields are text, so both entries use HYBRID_TEXT; a word entry would describe the wrong
// kind of field.
HybridAttributeEntry gPluginMusicMetaTags[] = {
    HYBRID_TEXT(PluginSeedMusic, mMpfName, "MpfName"),
    HYBRID_TEXT(PluginSeedMusic, mEventName, "EventName"),
    kHybridAttributeEnd,
};
HybridAttributeTable gPluginMusicAttributeTable(gPluginMusicMetaTags);
// No initialiser of its own is named, since this seed has no defaults beyond the base ones.
HybridPluginInfo gPluginMusicInfo("PluginMusic", &PluginMusic::mBaseID, PluginMusic::kEnum,
                                  sizeof(PluginMusic), sizeof(PluginSeedMusic), &gPluginMusicAttributeTable,
                                  nullptr);

// ---- unit 2 ----------------------------------------------------------------------

HybridAttributeEntry gHybridBloomRayMetaTags[] = {
    kHybridAttributeEnd,
};
// Empty but for the end entry: the ray settings belong to the plugin, whose table stands in unit
// 4.
HybridAttributeTable gHybridBloomRayAttributeTable(gHybridBloomRayMetaTags);
// One plugin member. cPluginBloomRay's record is defined further down, but just its enum is needed
// here, and that comes from the class declaration.
HybridPluginOffset gHybridBloomRayOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridBloomRay, mBloomRay), cPluginBloomRay::kEnum),
    HybridPluginOffset::End(),
};
// Adds no seed fields, so the seed size is the base one. Should the class ever get a seed record
// of its own, this size, the entries and perhaps an initialiser have to change together.
HybridInfo gHybridBloomRayInfo("HybridBloomRay", &ConstructHybrid<cHybridBloomRay>, gHybridBloomRayOffsets,
                               &cHybridBloomRay::mBaseID, sizeof(cHybridBloomRay), sizeof(HybridSeed),
                               &gHybridBloomRayAttributeTable, nullptr);

// ApplyMsg belongs to the hybrid's own seed; the fader name, time and volume are keys of
// PluginMixer, the plugin it embeds.
HybridAttributeEntry gHybridMixerPlayerMetaTags[] = {
    HYBRID_TEXT(HybridSeedMixerPlayer, mApplyMsg, "ApplyMsg"),
    kHybridAttributeEnd,
};
HybridAttributeTable gHybridMixerPlayerAttributeTable(gHybridMixerPlayerMetaTags);
// PluginMixer's own record is in unit 9. The units give the order of registration and need not put
// a plugin beside the hybrid that embeds it.
HybridPluginOffset gHybridMixerPlayerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridMixerPlayer, mMixer), PluginMixer::kEnum),
    HybridPluginOffset::End(),
};
// The seed size is that of HybridSeedMixerPlayer, which holds the text field keyed above, and not
// the base size used by hybrids without entries.
HybridInfo gHybridMixerPlayerInfo("HybridMixerPlayer", &ConstructHybrid<cHybridMixerPlayer>,
                                  gHybridMixerPlayerOffsets, &cHybridMixerPlayer::mBaseID,
                                  sizeof(cHybridMixerPlayer), sizeof(HybridSeedMixerPlayer),
                                  &gHybridMixerPlayerAttributeTable, nullptr);

// Some keys have spaces and some do not, such as "Snap To Radius" beside "TargetRangeOverride".
// They are format data and have to stay exactly as written, even where a more regular spelling
// would look better.
HybridAttributeEntry gPluginNonCombatMetaTags[] = {
    HYBRID_WORD(PluginSeedNonCombat, mSpellsToReactWith, "Spells To React With"),
    HYBRID_WORD(PluginSeedNonCombat, mCastersRequired, "Casters Required"),
    HYBRID_WORD(PluginSeedNonCombat, mTargetable, "Targetable"),
    HYBRID_WORD(PluginSeedNonCombat, mTargetRangeOverride, "TargetRangeOverride"),
    HYBRID_WORD(PluginSeedNonCombat, mQuendalHeight, "QuendalHeight"),
    HYBRID_WORD(PluginSeedNonCombat, mUseAbsoluteHeight, "UseAbsoluteHeight"),
    HYBRID_WORD(PluginSeedNonCombat, mPharrowelLandReorientForce, "PharrowelLandReorientForce"),
    HYBRID_WORD(PluginSeedNonCombat, mUsePharrowelSnapto, "UsePharrowelSnapto"),
    HYBRID_WORD(PluginSeedNonCombat, mSnapToRadius, "Snap To Radius"),
    HYBRID_WORD(PluginSeedNonCombat, mEnableVerticalSnapping, "EnableVerticalSnapping"),
    HYBRID_WORD(PluginSeedNonCombat, mEnablePharrowelVertical, "EnablePharrowelVertical"),
    HYBRID_WORD(PluginSeedNonCombat, mMaximumVerticalHeightSnap, "MaximumVerticalHeightSnap"),
    HYBRID_WORD(PluginSeedNonCombat, mPharrowelSnapToType, "PharrowelSnapToType"),
    HYBRID_WORD(PluginSeedNonCombat, mUsePharrowelGravityWell, "UsePharrowelGravityWell"),
    HYBRID_WORD(PluginSeedNonCombat, mOnlyTargetableFromInFront, "OnlyTargetableFromInFront"),
    kHybridAttributeEnd,
};
// Covers 15 fields, of which the initialiser sets six; the other nine have no class default.
HybridAttributeTable gPluginNonCombatAttributeTable(gPluginNonCombatMetaTags);
// Names HybridPluginSeedNonCombat_Init, so a change to a starting value such as the snap radius of
// 2.5 is made there and not in the entries, which hold no values.
HybridPluginInfo gPluginNonCombatInfo("PluginNonCombat", &PluginNonCombat::mBaseID, PluginNonCombat::kEnum,
                                      sizeof(PluginNonCombat), sizeof(PluginSeedNonCombat),
                                      &gPluginNonCombatAttributeTable, &HybridPluginSeedNonCombat_Init);

// Names are not all of one kind: mesh, rcb and bnk names are quads, the animation state names and
// four of the node names are text, and ParentNode is a word. Check the field's type before copying
// a line.
HybridAttributeEntry gcPluginAnimModelMetaTags[] = {
    HYBRID_QUAD(cPluginSeedAnimModel, mMeshName, "MeshName"),
    HYBRID_QUAD(cPluginSeedAnimModel, mRcbName, "RcbName"),
    HYBRID_QUAD(cPluginSeedAnimModel, mBnkName, "BnkName"),
    HYBRID_TEXT(cPluginSeedAnimModel, mpAnimStateName, "AnimState"),
    HYBRID_TEXT(cPluginSeedAnimModel, mpSecondaryAnimStateName, "SecondaryAnimState"),
    HYBRID_WORD(cPluginSeedAnimModel, mEnableAnimation, "EnableAnimation"),
    HYBRID_WORD(cPluginSeedAnimModel, mApplyGameMovement, "ApplyGameMovement"),
    HYBRID_WORD(cPluginSeedAnimModel, mHidden, "Hidden"),
    HYBRID_WORD(cPluginSeedAnimModel, mLighting, "Lighting"),
    HYBRID_WORD(cPluginSeedAnimModel, mShadow, "Shadow"),
    HYBRID_WORD(cPluginSeedAnimModel, mColour, "Colour"),
    HYBRID_TEXT(cPluginSeedAnimModel, mPruvoNode, "PruvoNode"),
    HYBRID_TEXT(cPluginSeedAnimModel, mClipNode, "ClipNode"),
    HYBRID_TEXT(cPluginSeedAnimModel, mLightNode, "LightNode"),
    HYBRID_TEXT(cPluginSeedAnimModel, mShadowNode, "ShadowNode"),
    HYBRID_WORD(cPluginSeedAnimModel, mClipScale, "ClipScale"),
    HYBRID_WORD(cPluginSeedAnimModel, mParentNode, "ParentNode"),
    HYBRID_WORD(cPluginSeedAnimModel, mParentLocator, "ParentLocator"),
    HYBRID_WORD(cPluginSeedAnimModel, mRenderLayer, "RenderLayer"),
    HYBRID_WORD(cPluginSeedAnimModel, mRigidAnimation, "RigidAnimation"),
    HYBRID_WORD(cPluginSeedAnimModel, mWorldIndex, "WorldIndex"),
    HYBRID_WORD(cPluginSeedAnimModel, mFadeEnable, "FadeEnable"),
    HYBRID_WORD(cPluginSeedAnimModel, mFadeLevel, "FadeLevel"),
    HYBRID_WORD(cPluginSeedAnimModel, mLitByPeopleLightSet, "LitByPeopleLightSet"),
    HYBRID_WORD(cPluginSeedAnimModel, mLitByCreatureLightSet, "LitByCreatureLightSet"),
    HYBRID_WORD(cPluginSeedAnimModel, mLitByPropLightSet, "LitByPropLightSet"),
    kHybridAttributeEnd,
};
// Its keys overlap with cPluginModel's, for example "Colour" and "RenderLayer", but the fields
// belong to another seed record and have their own offsets.
HybridAttributeTable gcPluginAnimModelAttributeTable(gcPluginAnimModelMetaTags);
// Has no initialiser, unlike cPluginModel, so the grey colour and the lighting type of 2 that the
// model seed starts with are not set for this one. The name keeps the leading "c" of the class, as
// for the other cPlugin classes; hybrid names drop it.
HybridPluginInfo gcPluginAnimModelInfo("cPluginAnimModel", &cPluginAnimModel::mBaseID,
                                       cPluginAnimModel::kEnum, sizeof(cPluginAnimModel),
                                       sizeof(cPluginSeedAnimModel), &gcPluginAnimModelAttributeTable,
                                       nullptr);

// PluginTrigger has a "RegionType" key too. The two are separate fields in separate seed records,
// so changing one does not change the other.
HybridAttributeEntry gPluginRegionMetaTags[] = {
    HYBRID_WORD(PluginSeedRegion, mRegionType, "RegionType"),
    kHybridAttributeEnd,
};
// One key, yet the type still gets a full table, as each record and row here takes the address of
// one.
HybridAttributeTable gPluginRegionAttributeTable(gPluginRegionMetaTags);
// The initialiser is named although it adds nothing to the base defaults; it is the place for a
// first class default of this seed.
HybridPluginInfo gPluginRegionInfo("PluginRegion", &PluginRegion::mBaseID, PluginRegion::kEnum,
                                   sizeof(PluginRegion), sizeof(PluginSeedRegion),
                                   &gPluginRegionAttributeTable, &HybridPluginSeedRegion_Init);

// "NG Decay", "NG Room Size" and "NG Brightness" have a space that their field names lack.
// SoftwareName is text, while HardwareType is a word.
HybridAttributeEntry gPluginReverbMetaTags[] = {
    HYBRID_TEXT(PluginSeedReverb, mSoftwareName, "SoftwareName"),
    HYBRID_WORD(PluginSeedReverb, mHardwareType, "HardwareType"),
    HYBRID_WORD(PluginSeedReverb, mNGDecay, "NG Decay"),
    HYBRID_WORD(PluginSeedReverb, mNGRoomSize, "NG Room Size"),
    HYBRID_WORD(PluginSeedReverb, mNGBrightness, "NG Brightness"),
    kHybridAttributeEnd,
};
// Used through cHybridReverbPlayer, which embeds the plugin and has keys of its own, "Level" and
// "Type", in a different record.
HybridAttributeTable gPluginReverbAttributeTable(gPluginReverbMetaTags);
// No seed initialiser: the decay, room size and brightness have no class defaults in this library.
HybridPluginInfo gPluginReverbInfo("PluginReverb", &PluginReverb::mBaseID, PluginReverb::kEnum,
                                   sizeof(PluginReverb), sizeof(PluginSeedReverb),
                                   &gPluginReverbAttributeTable, nullptr);

// ---- unit 3 ----------------------------------------------------------------------

HybridAttributeEntry gHybridFogMapMetaTags[] = {
    kHybridAttributeEnd,
};
// No entries of its own; colour, distances and heights are keyed in cPluginFogMap's table.
HybridAttributeTable gHybridFogMapAttributeTable(gHybridFogMapMetaTags);
// Both halves of the entry have to name the same plugin: the member gives the place, and the enum
// says which plugin record describes it. Nothing in Entry's two arguments links them at compile
// time.
HybridPluginOffset gHybridFogMapOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridFogMap, mFogMap), cPluginFogMap::kEnum),
    HybridPluginOffset::End(),
};
// No initialiser for the hybrid, while the plugin it embeds has one; the fog defaults are written
// into the plugin's seed and not into this one.
HybridInfo gHybridFogMapInfo("HybridFogMap", &ConstructHybrid<cHybridFogMap>, gHybridFogMapOffsets,
                             &cHybridFogMap::mBaseID, sizeof(cHybridFogMap), sizeof(HybridSeed),
                             &gHybridFogMapAttributeTable, nullptr);

// The play message is stored in the hybrid's seed, the file and event names in that of its
// PluginMusic.
HybridAttributeEntry gHybridMusicPlayerMetaTags[] = {
    HYBRID_TEXT(HybridSeedMusicPlayer, mPlayMsg, "PlayMsg"),
    kHybridAttributeEnd,
};
// Built from the music player's array. The sound player further down has a "PlayMsg" key as well,
// but over its own seed record.
HybridAttributeTable gHybridMusicPlayerAttributeTable(gHybridMusicPlayerMetaTags);
// Refers to PluginMusic, whose record is in unit 1, before the hybrid that uses it.
HybridPluginOffset gHybridMusicPlayerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridMusicPlayer, mMusic), PluginMusic::kEnum),
    HybridPluginOffset::End(),
};
// Object size and id belong to cHybridMusicPlayer, and the seed size to HybridSeedMusicPlayer. The
// four uses of the class name must agree, as the construct function writes a whole object of that
// class.
HybridInfo gHybridMusicPlayerInfo("HybridMusicPlayer", &ConstructHybrid<cHybridMusicPlayer>,
                                  gHybridMusicPlayerOffsets, &cHybridMusicPlayer::mBaseID,
                                  sizeof(cHybridMusicPlayer), sizeof(HybridSeedMusicPlayer),
                                  &gHybridMusicPlayerAttributeTable, nullptr);

// CollisionMesh is a quad and so is Size, while the flags and the numbers such as mass are words.
// There is no text field in this record.
HybridAttributeEntry gPluginPhysicsMetaTags[] = {
    HYBRID_WORD(PluginSeedPhysics, mPrimitiveType, "PrimitiveType"),
    HYBRID_WORD(PluginSeedPhysics, mPhysicType, "PhysicType"),
    HYBRID_QUAD(PluginSeedPhysics, mCollisionMesh, "CollisionMesh"),
    HYBRID_WORD(PluginSeedPhysics, mOriginAtBase, "OriginAtBase"),
    HYBRID_WORD(PluginSeedPhysics, mForceUpright, "ForceUpright"),
    HYBRID_WORD(PluginSeedPhysics, mWorldCollisionGroup, "WorldCollisionGroup"),
    HYBRID_WORD(PluginSeedPhysics, mDontCollideId, "DontCollideId"),
    HYBRID_QUAD(PluginSeedPhysics, mSize, "Size"),
    HYBRID_WORD(PluginSeedPhysics, mMass, "Mass"),
    HYBRID_WORD(PluginSeedPhysics, mFriction, "Friction"),
    HYBRID_WORD(PluginSeedPhysics, mRestitution, "Restitution"),
    HYBRID_WORD(PluginSeedPhysics, mLinearDamping, "LinearDamping"),
    HYBRID_WORD(PluginSeedPhysics, mAngularDamping, "AngularDamping"),
    HYBRID_WORD(PluginSeedPhysics, mEnableAntiGravity, "EnableAntiGravity"),
    HYBRID_WORD(PluginSeedPhysics, mKeyframed, "Keyframed"),
    HYBRID_WORD(PluginSeedPhysics, mUseFloatyCapsule, "UseFloatyCapsule"),
    HYBRID_WORD(PluginSeedPhysics, mUseStiction, "UseStiction"),
    HYBRID_WORD(PluginSeedPhysics, mPutOnFloor, "PutOnFloor"),
    kHybridAttributeEnd,
};
// Covers 18 keys. None of them has a class default, so mass, friction and the damping values start
// with whatever the base step leaves, 0 going by the defaults file.
HybridAttributeTable gPluginPhysicsAttributeTable(gPluginPhysicsMetaTags);
// Its initialiser runs just the base step, in contrast to the trigger's below, which also fills
// three fields.
HybridPluginInfo gPluginPhysicsInfo("PluginPhysics", &PluginPhysics::mBaseID, PluginPhysics::kEnum,
                                    sizeof(PluginPhysics), sizeof(PluginSeedPhysics),
                                    &gPluginPhysicsAttributeTable, &HybridPluginSeedPhysics_Init);

// Two entries to a line, read from left to right: the overall switch first, then colour and switch
// for each of four layers. The order of the entries is part of the format, so the pairs must not
// be regrouped into all colours and then all switches.
HybridAttributeEntry gcPluginBloomMetaTags[] = {
    HYBRID_WORD(cPluginSeedBloom, mActive, "Active"),   HYBRID_WORD(cPluginSeedBloom, mColour0, "Colour0"),
    HYBRID_WORD(cPluginSeedBloom, mActive0, "Active0"), HYBRID_WORD(cPluginSeedBloom, mColour1, "Colour1"),
    HYBRID_WORD(cPluginSeedBloom, mActive1, "Active1"), HYBRID_WORD(cPluginSeedBloom, mColour2, "Colour2"),
    HYBRID_WORD(cPluginSeedBloom, mActive2, "Active2"), HYBRID_WORD(cPluginSeedBloom, mColour3, "Colour3"),
    HYBRID_WORD(cPluginSeedBloom, mActive3, "Active3"), kHybridAttributeEnd,
};
// Nine keys over one record: "Active" switches the plugin as a whole and is a different field from
// "Active0" to "Active3".
HybridAttributeTable gcPluginBloomAttributeTable(gcPluginBloomMetaTags);
// With the named initialiser the overall switch and layers 0 and 1 start on, while layers 2 and 3
// have a colour but start off.
HybridPluginInfo gcPluginBloomInfo("cPluginBloom", &cPluginBloom::mBaseID, cPluginBloom::kEnum,
                                   sizeof(cPluginBloom), sizeof(cPluginSeedBloom),
                                   &gcPluginBloomAttributeTable, &HybridPluginSeedBloom_Init);

// "One-Shot" and "Max Objects" are spelled differently from their fields; the hyphen and the space
// are part of the keys.
HybridAttributeEntry gPluginTriggerMetaTags[] = {
    HYBRID_WORD(PluginSeedTrigger, mRegionType, "RegionType"),
    HYBRID_WORD(PluginSeedTrigger, mActive, "Active"),
    HYBRID_WORD(PluginSeedTrigger, mDisableTime, "DisableTime"),
    HYBRID_WORD(PluginSeedTrigger, mEnableTime, "EnableTime"),
    HYBRID_WORD(PluginSeedTrigger, mOneShot, "One-Shot"),
    HYBRID_WORD(PluginSeedTrigger, mFilterFlags, "FilterFlags"),
    HYBRID_WORD(PluginSeedTrigger, mCharacterId, "CharacterId"),
    HYBRID_WORD(PluginSeedTrigger, mMaxObjects, "Max Objects"),
    kHybridAttributeEnd,
};
// These keys describe the trigger box for both hybrids that embed it, the audio trigger and the
// effect trigger. A change here affects both.
HybridAttributeTable gPluginTriggerAttributeTable(gPluginTriggerMetaTags);
// The initialiser makes the trigger active and allows 16 objects; both can be found under their
// keys in the table above.
HybridPluginInfo gPluginTriggerInfo("PluginTrigger", &PluginTrigger::mBaseID, PluginTrigger::kEnum,
                                    sizeof(PluginTrigger), sizeof(PluginSeedTrigger),
                                    &gPluginTriggerAttributeTable, &HybridPluginSeedTrigger_Init);

// "CategoryName" and "EventName" resemble PluginAudio's "CatName" and "EventName", but the two
// plugins have separate seeds and keys.
HybridAttributeEntry gPluginSfxMetaTags[] = {
    HYBRID_TEXT(PluginSeedSfx, mPlayMessage, "PlayMessage"),
    HYBRID_TEXT(PluginSeedSfx, mStopMessage, "StopMessage"),
    HYBRID_TEXT(PluginSeedSfx, mCategoryName, "CategoryName"),
    HYBRID_TEXT(PluginSeedSfx, mEventName, "EventName"),
    kHybridAttributeEnd,
};
HybridAttributeTable gPluginSfxAttributeTable(gPluginSfxMetaTags);
// No hybrid in this file lists this plugin in its offsets; the sound effect player embeds
// PluginAudio.
HybridPluginInfo gPluginSfxInfo("PluginSfx", &PluginSfx::mBaseID, PluginSfx::kEnum, sizeof(PluginSfx),
                                sizeof(PluginSeedSfx), &gPluginSfxAttributeTable, nullptr);

// ---- unit 4 ----------------------------------------------------------------------

HybridAttributeEntry gHybridLightMetaTags[] = {
    kHybridAttributeEnd,
};
// Empty, since the light's 16 settings belong to the plugin.
HybridAttributeTable gHybridLightAttributeTable(gHybridLightMetaTags);
// The enum must be cPluginLight's. cPluginLightModulator has a similar name but is embedded by
// another hybrid, under mLightModulator.
HybridPluginOffset gHybridLightOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridLight, mLight), cPluginLight::kEnum),
    HybridPluginOffset::End(),
};
// The base seed is enough here, because type, radius, colour and the rest live in the plugin's
// seed record.
HybridInfo gHybridLightInfo("HybridLight", &ConstructHybrid<cHybridLight>, gHybridLightOffsets,
                            &cHybridLight::mBaseID, sizeof(cHybridLight), sizeof(HybridSeed),
                            &gHybridLightAttributeTable, nullptr);

// Level and Type are words beside the text message. They are fields of the player, not of
// PluginReverb, which has "HardwareType" and the NG values.
HybridAttributeEntry gHybridReverbPlayerMetaTags[] = {
    HYBRID_TEXT(HybridSeedReverbPlayer, mSetReverbMsg, "SetReverbMsg"),
    HYBRID_WORD(HybridSeedReverbPlayer, mLevel, "Level"),
    HYBRID_WORD(HybridSeedReverbPlayer, mType, "Type"),
    kHybridAttributeEnd,
};
// Takes the array by name; the end entry closes it, so a new key has to go above that entry.
HybridAttributeTable gHybridReverbPlayerAttributeTable(gHybridReverbPlayerMetaTags);
// One entry for mReverb and the closing End(). Entries placed after End() would lie beyond the
// mark that closes the list.
HybridPluginOffset gHybridReverbPlayerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridReverbPlayer, mReverb), PluginReverb::kEnum),
    HybridPluginOffset::End(),
};
// No initialiser, so Level has no class default and starts as the base step leaves it.
HybridInfo gHybridReverbPlayerInfo("HybridReverbPlayer", &ConstructHybrid<cHybridReverbPlayer>,
                                   gHybridReverbPlayerOffsets, &cHybridReverbPlayer::mBaseID,
                                   sizeof(cHybridReverbPlayer), sizeof(HybridSeedReverbPlayer),
                                   &gHybridReverbPlayerAttributeTable, nullptr);

// The animation file name is a quad, whereas the puppet event and state names are text. Two of the
// words concern the log: LogKZV and KZVLogChannels are separate fields.
HybridAttributeEntry gPluginAnimateMetaTags[] = {
    HYBRID_QUAD(HybridPluginSeedAnimate, mRcbFileName, "RcbFileName"),
    HYBRID_WORD(HybridPluginSeedAnimate, mAdditionalBlends, "AdditionalBlends"),
    HYBRID_TEXT(HybridPluginSeedAnimate, mPuppetEventName, "PuppetEventName"),
    HYBRID_WORD(HybridPluginSeedAnimate, mAccurateMotion, "AccurateMotion"),
    HYBRID_WORD(HybridPluginSeedAnimate, mEnableMotion, "EnableMotion"),
    HYBRID_WORD(HybridPluginSeedAnimate, mPhysicsMotion, "PhysicsMotion"),
    HYBRID_WORD(HybridPluginSeedAnimate, mEnableViewCull, "EnableViewCull"),
    HYBRID_WORD(HybridPluginSeedAnimate, mDebuggingOutput, "DebuggingOutput"),
    HYBRID_WORD(HybridPluginSeedAnimate, mLogKZV, "LogKZV"),
    HYBRID_WORD(HybridPluginSeedAnimate, mUseFootIK, "UseFootIK"),
    HYBRID_WORD(HybridPluginSeedAnimate, mDisableAnimTranslations, "DisableAnimTranslations"),
    HYBRID_TEXT(HybridPluginSeedAnimate, mPuppetAnimState, "PuppetAnimState"),
    HYBRID_WORD(HybridPluginSeedAnimate, mScale, "Scale"),
    HYBRID_WORD(HybridPluginSeedAnimate, mKZVLogChannels, "KZVLogChannels"),
    kHybridAttributeEnd,
};
// Covers 14 keys; the initialiser gives two of the fields a value other than 0, EnableViewCull and
// Scale.
HybridAttributeTable gPluginAnimateAttributeTable(gPluginAnimateMetaTags);
// The seed record is HybridPluginSeedAnimate, the one plugin seed here with that prefix. Its size
// must come from that type, which is also the type the initialiser casts to.
HybridPluginInfo gPluginAnimateInfo("PluginAnimate", &PluginAnimate::mBaseID, PluginAnimate::kEnum,
                                    sizeof(PluginAnimate), sizeof(HybridPluginSeedAnimate),
                                    &gPluginAnimateAttributeTable, &HybridPluginSeedAnimate_Init);

// Two colours, two scales and two radii, numbered from 0, around a single layer count. Key and
// field numbers agree here, which is not so in the timer trigger's table.
HybridAttributeEntry gcPluginBloomRayMetaTags[] = {
    HYBRID_WORD(cPluginSeedBloomRay, mActive, "Active"),
    HYBRID_WORD(cPluginSeedBloomRay, mColour0, "Colour0"),
    HYBRID_WORD(cPluginSeedBloomRay, mColour1, "Colour1"),
    HYBRID_WORD(cPluginSeedBloomRay, mScale0, "Scale0"),
    HYBRID_WORD(cPluginSeedBloomRay, mScale1, "Scale1"),
    HYBRID_WORD(cPluginSeedBloomRay, mLayerCount, "LayerCount"),
    HYBRID_WORD(cPluginSeedBloomRay, mRadius0, "Radius0"),
    HYBRID_WORD(cPluginSeedBloomRay, mRadius1, "Radius1"),
    kHybridAttributeEnd,
};
// Not to be confused with the bloom table of unit 3: "Active" and "Colour0" occur in both, over
// different seed records.
HybridAttributeTable gcPluginBloomRayAttributeTable(gcPluginBloomRayMetaTags);
// The initialiser adds no class defaults, so the plugin's Active field is not turned on as it is
// in the bloom seed.
HybridPluginInfo gcPluginBloomRayInfo("cPluginBloomRay", &cPluginBloomRay::mBaseID, cPluginBloomRay::kEnum,
                                      sizeof(cPluginBloomRay), sizeof(cPluginSeedBloomRay),
                                      &gcPluginBloomRayAttributeTable, &HybridPluginSeedBloomRay_Init);

// The camera is identified by text, so the entry is HYBRID_TEXT and not a quad as for mesh names.
HybridAttributeEntry gPluginBaseCameraMetaTags[] = {
    HYBRID_TEXT(PluginSeedBaseCamera, mCameraName, "CameraName"),
    kHybridAttributeEnd,
};
HybridAttributeTable gPluginBaseCameraAttributeTable(gPluginBaseCameraMetaTags);
// Embedded by none of the hybrids in this file's offset tables. The record still has to be
// registered through its row.
HybridPluginInfo gPluginBaseCameraInfo("PluginBaseCamera", &PluginBaseCamera::mBaseID,
                                       PluginBaseCamera::kEnum, sizeof(PluginBaseCamera),
                                       sizeof(PluginSeedBaseCamera), &gPluginBaseCameraAttributeTable,
                                       nullptr);

// "CharId" is also a key of the effect trigger hybrid; the trigger plugin spells its field's key
// "CharacterId".
HybridAttributeEntry gPluginInformationMetaTags[] = {
    HYBRID_WORD(PluginSeedInformation, mCharId, "CharId"),
    kHybridAttributeEnd,
};
HybridAttributeTable gPluginInformationAttributeTable(gPluginInformationMetaTags);
// No initialiser is given, so the id starts without a class default, unlike mCharacterId of the
// trigger, which starts at 1.
HybridPluginInfo gPluginInformationInfo("PluginInformation", &PluginInformation::mBaseID,
                                        PluginInformation::kEnum, sizeof(PluginInformation),
                                        sizeof(PluginSeedInformation), &gPluginInformationAttributeTable,
                                        nullptr);

// ---- unit 5 ----------------------------------------------------------------------

HybridAttributeEntry gHybridLightModulatorMetaTags[] = {
    kHybridAttributeEnd,
};
// Built from an array with no keys; texture and range are found in the plugin's table in unit 7.
HybridAttributeTable gHybridLightModulatorAttributeTable(gHybridLightModulatorMetaTags);
// One entry: offset of mLightModulator and the enum of its class. Were the member to change class,
// the enum would have to follow.
HybridPluginOffset gHybridLightModulatorOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridLightModulator, mLightModulator), cPluginLightModulator::kEnum),
    HybridPluginOffset::End(),
};
// Object size and seed size differ in kind here: the object contains the plugin, but the seed is
// the bare HybridSeed and does not count the plugin's seed.
HybridInfo gHybridLightModulatorInfo("HybridLightModulator", &ConstructHybrid<cHybridLightModulator>,
                                     gHybridLightModulatorOffsets, &cHybridLightModulator::mBaseID,
                                     sizeof(cHybridLightModulator), sizeof(HybridSeed),
                                     &gHybridLightModulatorAttributeTable, nullptr);

// Messages that belong to the player; which sound is meant is set by the category and event names
// of its PluginAudio.
HybridAttributeEntry gHybridSoundFXPlayerMetaTags[] = {
    HYBRID_TEXT(HybridSeedSoundFXPlayer, mPlayMsg, "PlayMsg"),
    HYBRID_TEXT(HybridSeedSoundFXPlayer, mStopMsg, "StopMsg"),
    kHybridAttributeEnd,
};
HybridAttributeTable gHybridSoundFXPlayerAttributeTable(gHybridSoundFXPlayerMetaTags);
// The member is a PluginAudio, not a PluginSfx, in spite of the hybrid's name. Using PluginSfx's
// enum would pair this offset with the record of another class.
HybridPluginOffset gHybridSoundFXPlayerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridSoundFXPlayer, mAudio), PluginAudio::kEnum),
    HybridPluginOffset::End(),
};
// The type name keeps the capitals of the class, "SoundFX", while the plugin in unit 3 is spelled
// "Sfx".
HybridInfo gHybridSoundFXPlayerInfo("HybridSoundFXPlayer", &ConstructHybrid<cHybridSoundFXPlayer>,
                                    gHybridSoundFXPlayerOffsets, &cHybridSoundFXPlayer::mBaseID,
                                    sizeof(cHybridSoundFXPlayer), sizeof(HybridSeedSoundFXPlayer),
                                    &gHybridSoundFXPlayerAttributeTable, nullptr);

// The two time fields end in MS but their keys do not: "FadeInTime" is stored in mFadeInTimeMS.
// The values are milliseconds all the same, as the default of 1000 for one second shows.
HybridAttributeEntry gPluginFadeMetaTags[] = {
    HYBRID_WORD(PluginSeedFade, mEnableFade, "EnableFade"),
    HYBRID_WORD(PluginSeedFade, mFadeInTimeMS, "FadeInTime"),
    HYBRID_WORD(PluginSeedFade, mFadeOutTimeMS, "FadeOutTime"),
    HYBRID_WORD(PluginSeedFade, mFadeRangeUpper, "FadeRangeUpper"),
    HYBRID_WORD(PluginSeedFade, mFadeRangeLower, "FadeRangeLower"),
    kHybridAttributeEnd,
};
// Upper comes before lower in the entries; the order is kept as the format has it.
HybridAttributeTable gPluginFadeAttributeTable(gPluginFadeMetaTags);
// The initialiser sets both times and the upper range to 1.0, but not EnableFade, so the fade has
// its numbers ready without being switched on.
HybridPluginInfo gPluginFadeInfo("PluginFade", &PluginFade::mBaseID, PluginFade::kEnum, sizeof(PluginFade),
                                 sizeof(PluginSeedFade), &gPluginFadeAttributeTable,
                                 &HybridPluginSeedFade_Init);

// The keys are shorter than the field names: mZnear is "Near", mYbottom is "Bottom",
// mProjectionType is "Projection". The texture is text here, whereas the light modulator's
// "Texture" is a quad, so entries cannot be copied between the two by key.
HybridAttributeEntry gcPluginFogMapMetaTags[] = {
    HYBRID_TEXT(cPluginSeedFogMap, mTexture, "Texture"),
    HYBRID_WORD(cPluginSeedFogMap, mColour, "Colour"),
    HYBRID_WORD(cPluginSeedFogMap, mProjectionType, "Projection"),
    HYBRID_WORD(cPluginSeedFogMap, mZnear, "Near"),
    HYBRID_WORD(cPluginSeedFogMap, mZfar, "Far"),
    HYBRID_WORD(cPluginSeedFogMap, mYbottom, "Bottom"),
    HYBRID_WORD(cPluginSeedFogMap, mYtop, "Top"),
    HYBRID_WORD(cPluginSeedFogMap, mRadius, "Radius"),
    HYBRID_WORD(cPluginSeedFogMap, mFalloffStart, "Falloff start"),
    kHybridAttributeEnd,
};
// Near and far, bottom and top, and radius with falloff start are words in one record; which of
// them matter for a given projection is not recorded in the table.
HybridAttributeTable gcPluginFogMapAttributeTable(gcPluginFogMapMetaTags);
// The defaults give a near distance of 50 and a far distance of 100, and a falloff that starts at
// 50 within a radius of 100.
HybridPluginInfo gcPluginFogMapInfo("cPluginFogMap", &cPluginFogMap::mBaseID, cPluginFogMap::kEnum,
                                    sizeof(cPluginFogMap), sizeof(cPluginSeedFogMap),
                                    &gcPluginFogMapAttributeTable, &HybridPluginSeedFogMap_Init);

// The key is "Navigation Mesh" while the field is mNavigationResource. The spaces in these keys
// count, as in "Up Height Distance".
HybridAttributeEntry gPluginNavigationMeshMetaTags[] = {
    HYBRID_QUAD(PluginSeedNavigationMesh, mNavigationResource, "Navigation Mesh"),
    HYBRID_WORD(PluginSeedNavigationMesh, mDynamic, "Dynamic"),
    HYBRID_WORD(PluginSeedNavigationMesh, mUpHeightDistance, "Up Height Distance"),
    HYBRID_WORD(PluginSeedNavigationMesh, mHeightCheck, "Height Check"),
    HYBRID_WORD(PluginSeedNavigationMesh, mAdvancedHeightCheck, "Advanced Height Check"),
    kHybridAttributeEnd,
};
// Five keys, three of which get a class default: the up distance of 0.5 and the two height checks
// of 1.0.
HybridAttributeTable gPluginNavigationMeshAttributeTable(gPluginNavigationMeshMetaTags);
// Takes HybridPluginNavMesh_Init, whose name does not follow the pattern of its neighbours.
// cHybridWorld embeds this plugin as mNavigation.
HybridPluginInfo gPluginNavigationMeshInfo("PluginNavigationMesh", &PluginNavigationMesh::mBaseID,
                                           PluginNavigationMesh::kEnum, sizeof(PluginNavigationMesh),
                                           sizeof(PluginSeedNavigationMesh),
                                           &gPluginNavigationMeshAttributeTable, &HybridPluginNavMesh_Init);

// Active and ZoneLocked are separate switches: the initialiser turns on the second and leaves the
// first alone.
HybridAttributeEntry gPluginNavLockMetaTags[] = {
    HYBRID_WORD(PluginSeedNavLock, mActive, "Active"),
    HYBRID_WORD(PluginSeedNavLock, mAdvancedLocking, "AdvancedLocking"),
    HYBRID_WORD(PluginSeedNavLock, mZoneLocked, "ZoneLocked"),
    kHybridAttributeEnd,
};
// Its "Active" key is one of several in this file. A key has meaning within its own type's table,
// so the repetition does no harm.
HybridAttributeTable gPluginNavLockAttributeTable(gPluginNavLockMetaTags);
// The last plugin of unit 5, and row 5 of that unit in kRows; the row number has to agree with the
// place in the order.
HybridPluginInfo gPluginNavLockInfo("PluginNavLock", &PluginNavLock::mBaseID, PluginNavLock::kEnum,
                                    sizeof(PluginNavLock), sizeof(PluginSeedNavLock),
                                    &gPluginNavLockAttributeTable, &HybridPluginSeedNavLock_Init);

// ---- unit 6 ----------------------------------------------------------------------

HybridAttributeEntry gHybridRenderMetaTags[] = {
    kHybridAttributeEnd,
};
// No keys of its own: the mesh, colour and shadow settings are in PluginRender's table.
HybridAttributeTable gHybridRenderAttributeTable(gHybridRenderMetaTags);
// Two array elements: the entry for mRender and the End() that closes the list, hence the 2 in the
// check below.
HybridPluginOffset gHybridRenderOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridRender, mRender), PluginRender::kEnum),
    HybridPluginOffset::End(),
};
// cHybridRender::SimUpdate steps its one plugin directly: a second plugin here
// would need that step widened.
static_assert(sizeof(gHybridRenderOffsets) / sizeof(gHybridRenderOffsets[0]) == 2);
// The record points to the offsets that the check above has just counted, so a change to them
// stops the build before this record can be used with a second plugin.
HybridInfo gHybridRenderInfo("HybridRender", &ConstructHybrid<cHybridRender>, gHybridRenderOffsets,
                             &cHybridRender::mBaseID, sizeof(cHybridRender), sizeof(HybridSeed),
                             &gHybridRenderAttributeTable, nullptr);

HybridAttributeEntry gHybridTarskEffectMetaTags[] = {
    kHybridAttributeEnd,
};
// Empty although the hybrid has two plugins; their keys stay in the tables of PluginTarsk and
// PluginAudio.
HybridAttributeTable gHybridTarskEffectAttributeTable(gHybridTarskEffectMetaTags);
// Two plugins in one hybrid. Each has its own offset and enum, and the order of the entries
// belongs to the format, so it should not be sorted or made to follow a new member order.
HybridPluginOffset gHybridTarskEffectOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridTarskEffect, mTarsk), PluginTarsk::kEnum),
    HybridPluginOffset::Entry(offsetof(cHybridTarskEffect, mAudio), PluginAudio::kEnum),
    HybridPluginOffset::End(),
};
// One object size covers both embedded plugins, as they are members of the class. No pointer to a
// plugin record is needed here, since the offsets carry the enums.
HybridInfo gHybridTarskEffectInfo("HybridTarskEffect", &ConstructHybrid<cHybridTarskEffect>,
                                  gHybridTarskEffectOffsets, &cHybridTarskEffect::mBaseID,
                                  sizeof(cHybridTarskEffect), sizeof(HybridSeed),
                                  &gHybridTarskEffectAttributeTable, nullptr);

// A name in text and a value in one word. The field prefix differs, mpVarName beside mValue, but
// the key carries no prefix.
HybridAttributeEntry gPluginVranerMetaTags[] = {
    HYBRID_TEXT(PluginSeedVraner, mpVarName, "VarName"),
    HYBRID_WORD(PluginSeedVraner, mValue, "Value"),
    kHybridAttributeEnd,
};
// Two keys and the end entry; neither field has a class default.
HybridAttributeTable gPluginVranerAttributeTable(gPluginVranerMetaTags);
// Listed by none of the hybrids in this file, so the enum given here is this file's one link from
// the class to its record.
HybridPluginInfo gPluginVranerInfo("PluginVraner", &PluginVraner::mBaseID, PluginVraner::kEnum,
                                   sizeof(PluginVraner), sizeof(PluginSeedVraner),
                                   &gPluginVranerAttributeTable, nullptr);

// Several keys depart from the fields: mLSGlobal is "LightAll", mLSPeople is "LightPeople",
// mOffsetH is "HorizontalOffset" and mLocalLight is "Local". Renaming a field leaves the format
// alone; renaming a key changes it.
HybridAttributeEntry gcPluginLightMetaTags[] = {
    HYBRID_WORD(cPluginSeedLight, mType, "Type"),
    HYBRID_WORD(cPluginSeedLight, mShadowCast, "ShadowCast"),
    HYBRID_WORD(cPluginSeedLight, mShadowLevel, "ShadowLevel"),
    HYBRID_WORD(cPluginSeedLight, mModulation, "Modulation"),
    HYBRID_WORD(cPluginSeedLight, mRadius, "Radius"),
    HYBRID_WORD(cPluginSeedLight, mFallOffStart, "FallOffStart"),
    HYBRID_WORD(cPluginSeedLight, mLSGlobal, "LightAll"),
    HYBRID_WORD(cPluginSeedLight, mLSPeople, "LightPeople"),
    HYBRID_WORD(cPluginSeedLight, mLSCreature, "LightCreature"),
    HYBRID_WORD(cPluginSeedLight, mLSProp, "LightProp"),
    HYBRID_WORD(cPluginSeedLight, mOffsetH, "HorizontalOffset"),
    HYBRID_WORD(cPluginSeedLight, mOffsetV, "VerticalOffset"),
    HYBRID_WORD(cPluginSeedLight, mRimAsKey, "RimAsKey"),
    HYBRID_WORD(cPluginSeedLight, mColour, "Colour"),
    HYBRID_WORD(cPluginSeedLight, mIntensity, "Intensity"),
    HYBRID_WORD(cPluginSeedLight, mLocalLight, "Local"),
    kHybridAttributeEnd,
};
// Covers 16 keys. LightAll is the light-set flag that starts on, while people, creature and prop
// have no default of their own.
HybridAttributeTable gcPluginLightAttributeTable(gcPluginLightMetaTags);
// The initialiser sets nine fields, among them an all-ones colour in place of the usual grey and
// both offsets at 45.
HybridPluginInfo gcPluginLightInfo("cPluginLight", &cPluginLight::mBaseID, cPluginLight::kEnum,
                                   sizeof(cPluginLight), sizeof(cPluginSeedLight),
                                   &gcPluginLightAttributeTable, &HybridPluginSeedLight_Init);

// ---- unit 7 ----------------------------------------------------------------------

HybridAttributeEntry gHybridWorldMetaTags[] = {
    HYBRID_WORD(HybridSeedWorld, mLoadingScreenDisable, "LoadingScreenDisable"),
    kHybridAttributeEnd,
};
// The world's one key of its own. Everything about its geometry is reached through the three
// plugins below.
HybridAttributeTable gHybridWorldAttributeTable(gHybridWorldMetaTags);
// Collision, mesh and navigation, in that order. The mesh is a cPluginModel, not a PluginRender,
// and the collision is a PluginCollisionMesh, not a PluginPhysics, so take the enums from the
// members' classes and not from their names.
HybridPluginOffset gHybridWorldOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridWorld, mCollision), PluginCollisionMesh::kEnum),
    HybridPluginOffset::Entry(offsetof(cHybridWorld, mMesh), cPluginModel::kEnum),
    HybridPluginOffset::Entry(offsetof(cHybridWorld, mNavigation), PluginNavigationMesh::kEnum),
    HybridPluginOffset::End(),
};
// One of three hybrid records with a seed initialiser; the others are the effect blender and the
// effect timer trigger. Its function takes a HybridSeed, where the plugin ones take a
// HybridPluginSeed.
HybridInfo gHybridWorldInfo("HybridWorld", &ConstructHybrid<cHybridWorld>, gHybridWorldOffsets,
                            &cHybridWorld::mBaseID, sizeof(cHybridWorld), sizeof(HybridSeedWorld),
                            &gHybridWorldAttributeTable, &HybridSeedWorld_Init);

// Six values followed by six variances in the same order, with Type in front and without a
// variance: 13 keys. A value added here would need its partner in the second half. mBaseValue has
// the short key "Base".
HybridAttributeEntry gHybridTarskEffectBlenderMetaTags[] = {
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mType, "Type"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mBaseValue, "Base"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mPhase, "Phase"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mFreq, "Freq"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mAmp, "Amp"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mClampMin, "ClampMin"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mClampMax, "ClampMax"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mBaseVariance, "BaseVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mPhaseVariance, "PhaseVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mFreqVariance, "FreqVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mAmpVariance, "AmpVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mClampMinVariance, "ClampMinVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectBlender, mClampMaxVariance, "ClampMaxVariance"),
    kHybridAttributeEnd,
};
// The variances have no class defaults, so with fields at 0 a new blender starts with frequency 1,
// amplitude 1, clamp range 0 to 1 and no variation.
HybridAttributeTable gHybridTarskEffectBlenderAttributeTable(gHybridTarskEffectBlenderMetaTags);
// Embeds the same plugin class as the effect hybrid but has no audio member, so there is a single
// entry.
HybridPluginOffset gHybridTarskEffectBlenderOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridTarskEffectBlender, mTarsk), PluginTarsk::kEnum),
    HybridPluginOffset::End(),
};
// Its seed record and initialiser follow another naming pattern, cHybridSeed... and ..._SeedInit,
// than the world's. The size must be that of the type the initialiser casts to, since that
// function writes fields past the base seed.
HybridInfo
    gHybridTarskEffectBlenderInfo("HybridTarskEffectBlender", &ConstructHybrid<cHybridTarskEffectBlender>,
                                  gHybridTarskEffectBlenderOffsets, &cHybridTarskEffectBlender::mBaseID,
                                  sizeof(cHybridTarskEffectBlender), sizeof(cHybridSeedTarskEffectBlender),
                                  &gHybridTarskEffectBlenderAttributeTable,
                                  &HybridTarskEffectBlender_SeedInit);

// "LightType::LightType" is the whole key, colons included, and mRGBA goes under "Colour". This
// list lacks the shadow texture, shadow offset and shadow scale that PluginRender has.
HybridAttributeEntry gPluginMultiRenderMetaTags[] = {
    HYBRID_QUAD(PluginSeedMultiRender, mMeshName, "MeshName"),
    HYBRID_WORD(PluginSeedMultiRender, mLightType, "LightType::LightType"),
    HYBRID_WORD(PluginSeedMultiRender, mRGBA, "Colour"),
    HYBRID_WORD(PluginSeedMultiRender, mHidden, "Hidden"),
    HYBRID_WORD(PluginSeedMultiRender, mShadow, "Shadow"),
    HYBRID_WORD(PluginSeedMultiRender, mAttachType, "AttachType"),
    HYBRID_WORD(PluginSeedMultiRender, mWorldIndex, "WorldIndex"),
    HYBRID_WORD(PluginSeedMultiRender, mThisIndex, "ThisIndex"),
    HYBRID_WORD(PluginSeedMultiRender, mSpecularLevel, "Specular Level"),
    kHybridAttributeEnd,
};
// Nine keys; AttachType and ThisIndex are words like the flags, and just the mesh name is a quad.
HybridAttributeTable gPluginMultiRenderAttributeTable(gPluginMultiRenderMetaTags);
// Its initialiser sets the light type to 2 and the grey colour, the same two values that the
// render seed gets.
HybridPluginInfo gPluginMultiRenderInfo("PluginMultiRender", &PluginMultiRender::mBaseID,
                                        PluginMultiRender::kEnum, sizeof(PluginMultiRender),
                                        sizeof(PluginSeedMultiRender), &gPluginMultiRenderAttributeTable,
                                        &HybridPluginSeedMultiRender_Init);

// The texture is a quad here, unlike the text texture of the fog map and of PluginRender.
HybridAttributeEntry gcPluginLightModulatorMetaTags[] = {
    HYBRID_QUAD(cPluginSeedLightModulator, mTexture, "Texture"),
    HYBRID_WORD(cPluginSeedLightModulator, mMin, "Min"),
    HYBRID_WORD(cPluginSeedLightModulator, mMax, "Max"),
    kHybridAttributeEnd,
};
// Min and Max form a range; Max starts at 2.0 and Min has no class default.
HybridAttributeTable gcPluginLightModulatorAttributeTable(gcPluginLightModulatorMetaTags);
// Without the initialiser both ends of the range would be left at the base value, since it is the
// one place here that sets Max.
HybridPluginInfo gcPluginLightModulatorInfo("cPluginLightModulator", &cPluginLightModulator::mBaseID,
                                            cPluginLightModulator::kEnum, sizeof(cPluginLightModulator),
                                            sizeof(cPluginSeedLightModulator),
                                            &gcPluginLightModulatorAttributeTable,
                                            &HybridPluginSeedLightModulator_Init);

// The short key "CatName" matches its field; PluginSfx uses "CategoryName" for its own.
HybridAttributeEntry gPluginAudioMetaTags[] = {
    HYBRID_TEXT(PluginSeedAudio, mCatName, "CatName"),
    HYBRID_TEXT(PluginSeedAudio, mEventName, "EventName"),
    kHybridAttributeEnd,
};
// Serves two hybrids, the effect and the sound effect player, which both embed the plugin as
// mAudio.
HybridAttributeTable gPluginAudioAttributeTable(gPluginAudioMetaTags);
// No initialiser: two text fields with no class defaults.
HybridPluginInfo gPluginAudioInfo("PluginAudio", &PluginAudio::mBaseID, PluginAudio::kEnum,
                                  sizeof(PluginAudio), sizeof(PluginSeedAudio), &gPluginAudioAttributeTable,
                                  nullptr);

// ---- unit 8 ----------------------------------------------------------------------

HybridAttributeEntry gHybridTarskEffectTimerTriggerMetaTags[] = {
    HYBRID_WORD(cHybridSeedTarskEffectTimerTrigger, mRepeatBase, "RepeatBase"),
    HYBRID_WORD(cHybridSeedTarskEffectTimerTrigger, mRepeatVariance, "RepeatVariance"),
    HYBRID_WORD(cHybridSeedTarskEffectTimerTrigger, mDurationBase, "DurationBase"),
    HYBRID_WORD(cHybridSeedTarskEffectTimerTrigger, mDurationVariance, "DurationVariance"),
    HYBRID_QUAD(cHybridSeedTarskEffectTimerTrigger, mEffect0, "Effect1"),
    HYBRID_QUAD(cHybridSeedTarskEffectTimerTrigger, mEffect1, "Effect2"),
    HYBRID_QUAD(cHybridSeedTarskEffectTimerTrigger, mEffect2, "Effect3"),
    HYBRID_QUAD(cHybridSeedTarskEffectTimerTrigger, mEffect3, "Effect4"),
    HYBRID_QUAD(cHybridSeedTarskEffectTimerTrigger, mEffect4, "Effect5"),
    kHybridAttributeEnd,
};
// The effect keys count from 1 and the fields from 0: "Effect1" is mEffect0 and "Effect5" is
// mEffect4. Lining up equal numbers would shift the effects by one. These five are quads, while
// the four times above them are words.
HybridAttributeTable gHybridTarskEffectTimerTriggerAttributeTable(gHybridTarskEffectTimerTriggerMetaTags);
// No plugins, so the list is just End(). The array still has to exist, both because C++ has no
// zero-length arrays and because the record takes its address.
HybridPluginOffset gHybridTarskEffectTimerTriggerOffsets[] = {
    HybridPluginOffset::End(),
};
// With the initialiser, the repeat and duration bases and their variances all start at 1.0; the
// five effects have no class default.
HybridInfo gHybridTarskEffectTimerTriggerInfo(
    "HybridTarskEffectTimerTrigger", &ConstructHybrid<cHybridTarskEffectTimerTrigger>,
    gHybridTarskEffectTimerTriggerOffsets, &cHybridTarskEffectTimerTrigger::mBaseID,
    sizeof(cHybridTarskEffectTimerTrigger), sizeof(cHybridSeedTarskEffectTimerTrigger),
    &gHybridTarskEffectTimerTriggerAttributeTable, &HybridTarskEffectTimerTrigger_SeedInit);

// "Recieve Shadow" has to keep its spelling, as a key is compared as it stands in the format.
// "ShadowTexture" is the key of the field named just mTexture, and "UV ShadowOffset" is a quad for
// the vector that starts at 0.5, 0.5, 0.5, 0.
HybridAttributeEntry gPluginRenderMetaTags[] = {
    HYBRID_QUAD(PluginSeedRender, mMeshName, "MeshName"),
    HYBRID_TEXT(PluginSeedRender, mTexture, "ShadowTexture"),
    HYBRID_WORD(PluginSeedRender, mLightType, "LightType::LightType"),
    HYBRID_WORD(PluginSeedRender, mRGBA, "Colour"),
    HYBRID_WORD(PluginSeedRender, mHidden, "Hidden"),
    HYBRID_WORD(PluginSeedRender, mShadow, "Shadow"),
    HYBRID_WORD(PluginSeedRender, mAttachType, "AttachType"),
    HYBRID_WORD(PluginSeedRender, mWorldIndex, "WorldIndex"),
    HYBRID_WORD(PluginSeedRender, mRecieveShadows, "Recieve Shadow"),
    HYBRID_WORD(PluginSeedRender, mSpecularLevel, "Specular Level"),
    HYBRID_QUAD(PluginSeedRender, mShadowOffset, "UV ShadowOffset"),
    HYBRID_WORD(PluginSeedRender, mShadowScale, "ShadowScale"),
    kHybridAttributeEnd,
};
// Covers 12 keys, the fullest of the three render seeds here; the multi-render and skinned ones
// have lists of their own.
HybridAttributeTable gPluginRenderAttributeTable(gPluginRenderMetaTags);
// The initialiser sets shadow receiving, offset and scale, but not Shadow itself, which has no
// class default.
HybridPluginInfo gPluginRenderInfo("PluginRender", &PluginRender::mBaseID, PluginRender::kEnum,
                                   sizeof(PluginRender), sizeof(PluginSeedRender),
                                   &gPluginRenderAttributeTable, &HybridPluginSeedRender_Init);

// Similar settings to PluginRender's under other keys: "HiddenFlag" for "Hidden", "Lighting" for
// "LightType::LightType", "ShadowReceive" for "Recieve Shadow". The two lists are not
// interchangeable. VizCellName is the one text field.
HybridAttributeEntry gcPluginModelMetaTags[] = {
    HYBRID_QUAD(cPluginSeedModel, mMeshName, "MeshName"),
    HYBRID_WORD(cPluginSeedModel, mHiddenFlag, "HiddenFlag"),
    HYBRID_WORD(cPluginSeedModel, mLightingType, "Lighting"),
    HYBRID_WORD(cPluginSeedModel, mShadowType, "Shadow"),
    HYBRID_WORD(cPluginSeedModel, mColour, "Colour"),
    HYBRID_WORD(cPluginSeedModel, mRenderLayer, "RenderLayer"),
    HYBRID_WORD(cPluginSeedModel, mShadowReceive, "ShadowReceive"),
    HYBRID_WORD(cPluginSeedModel, mWorldIndex, "WorldIndex"),
    HYBRID_WORD(cPluginSeedModel, mCameraAttach, "CameraAttach"),
    HYBRID_WORD(cPluginSeedModel, mFadeFlag, "FadeFlag"),
    HYBRID_WORD(cPluginSeedModel, mFadeLevel, "FadeLevel"),
    HYBRID_WORD(cPluginSeedModel, mLightPeople, "LightPeople"),
    HYBRID_WORD(cPluginSeedModel, mLightCreature, "LightCreature"),
    HYBRID_WORD(cPluginSeedModel, mLightProp, "LightProp"),
    HYBRID_TEXT(cPluginSeedModel, mVizCellName, "VizCellName"),
    HYBRID_WORD(cPluginSeedModel, mSpecularLevel, "Specular Level"),
    kHybridAttributeEnd,
};
// Covers 16 keys. People, creature and prop lighting are three separate words with no class
// defaults.
HybridAttributeTable gcPluginModelAttributeTable(gcPluginModelMetaTags);
// Embedded by cHybridWorld as mMesh. The grey colour, the lighting type of 2 and the shadow flag
// come from its initialiser.
HybridPluginInfo gcPluginModelInfo("cPluginModel", &cPluginModel::mBaseID, cPluginModel::kEnum,
                                   sizeof(cPluginModel), sizeof(cPluginSeedModel),
                                   &gcPluginModelAttributeTable, &HybridPluginSeedModel_Init);

// Material, size and type are all text: even ObjectSize is not a number here.
HybridAttributeEntry gPluginCollisionAudioMetaTags[] = {
    HYBRID_TEXT(PluginSeedCollisionAudio, mObjectMaterial, "ObjectMaterial"),
    HYBRID_TEXT(PluginSeedCollisionAudio, mObjectSize, "ObjectSize"),
    HYBRID_TEXT(PluginSeedCollisionAudio, mObjectType, "ObjectType"),
    kHybridAttributeEnd,
};
HybridAttributeTable gPluginCollisionAudioAttributeTable(gPluginCollisionAudioMetaTags);
// No hybrid of this file embeds it and it has no initialiser; it is registered through its row
// like the rest.
HybridPluginInfo gPluginCollisionAudioInfo("PluginCollisionAudio", &PluginCollisionAudio::mBaseID,
                                           PluginCollisionAudio::kEnum, sizeof(PluginCollisionAudio),
                                           sizeof(PluginSeedCollisionAudio),
                                           &gPluginCollisionAudioAttributeTable, nullptr);

// ---- unit 9 ----------------------------------------------------------------------

HybridAttributeEntry gHybridScriptGlobalMetaTags[] = {
    kHybridAttributeEnd,
};
// Has neither keys nor plugins, yet takes the same four definitions as other hybrids, because
// record and row expect them.
HybridAttributeTable gHybridScriptGlobalAttributeTable(gHybridScriptGlobalMetaTags);
// The closing End() alone marks the hybrid as having no plugins.
HybridPluginOffset gHybridScriptGlobalOffsets[] = {
    HybridPluginOffset::End(),
};
// Uses the base seed size and no initialiser; what sets this type apart is its class, which
// ConstructHybrid builds.
HybridInfo gHybridScriptGlobalInfo("HybridScriptGlobal", &ConstructHybrid<cHybridScriptGlobal>,
                                   gHybridScriptGlobalOffsets, &cHybridScriptGlobal::mBaseID,
                                   sizeof(cHybridScriptGlobal), sizeof(HybridSeed),
                                   &gHybridScriptGlobalAttributeTable, nullptr);

// "FilterFlags" appears here and again in the trigger plugin that this hybrid embeds. They are two
// fields in two seed records, and setting one leaves the other as it was. The effect is given as a
// quad, as in the timer trigger.
HybridAttributeEntry gHybridTarskEffectTriggerMetaTags[] = {
    HYBRID_WORD(HybridSeedTarskEffectTrigger, mFilterFlags, "FilterFlags"),
    HYBRID_WORD(HybridSeedTarskEffectTrigger, mCharId, "CharId"),
    HYBRID_WORD(HybridSeedTarskEffectTrigger, mTriggerState, "TriggerState"),
    HYBRID_WORD(HybridSeedTarskEffectTrigger, mAction, "Action"),
    HYBRID_QUAD(HybridSeedTarskEffectTrigger, mTarskEffect, "TarskEffect"),
    kHybridAttributeEnd,
};
// Holds what the hybrid adds to the trigger: whom it concerns, the state, the action and the
// effect. The box itself is described by PluginTrigger's table.
HybridAttributeTable gHybridTarskEffectTriggerAttributeTable(gHybridTarskEffectTriggerMetaTags);
// Has a trigger box but no PluginTarsk member in its list: the effect is named in the seed by
// mTarskEffect and is not embedded.
HybridPluginOffset gHybridTarskEffectTriggerOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridTarskEffectTrigger, mTriggerBox), PluginTrigger::kEnum),
    HybridPluginOffset::End(),
};
// No seed initialiser, so Action and TriggerState start without class defaults; the embedded
// trigger's seed has its own initialiser.
HybridInfo
    gHybridTarskEffectTriggerInfo("HybridTarskEffectTrigger", &ConstructHybrid<cHybridTarskEffectTrigger>,
                                  gHybridTarskEffectTriggerOffsets, &cHybridTarskEffectTrigger::mBaseID,
                                  sizeof(cHybridTarskEffectTrigger), sizeof(HybridSeedTarskEffectTrigger),
                                  &gHybridTarskEffectTriggerAttributeTable, nullptr);

// Clip and light nodes are text, the mesh name a quad. "LightType::LightType" and "Specular Level"
// are spelled as in the other render tables.
HybridAttributeEntry gPluginRenderSkinnedMetaTags[] = {
    HYBRID_QUAD(PluginSeedRenderSkinned, mMeshName, "MeshName"),
    HYBRID_WORD(PluginSeedRenderSkinned, mRigidFlag, "RigidFlag"),
    HYBRID_TEXT(PluginSeedRenderSkinned, mClipNode, "ClipNode"),
    HYBRID_TEXT(PluginSeedRenderSkinned, mLightNode, "LightNode"),
    HYBRID_WORD(PluginSeedRenderSkinned, mLightType, "LightType::LightType"),
    HYBRID_WORD(PluginSeedRenderSkinned, mRGBA, "Colour"),
    HYBRID_WORD(PluginSeedRenderSkinned, mHidden, "Hidden"),
    HYBRID_WORD(PluginSeedRenderSkinned, mShadow, "Shadow"),
    HYBRID_WORD(PluginSeedRenderSkinned, mWorldIndex, "WorldIndex"),
    HYBRID_WORD(PluginSeedRenderSkinned, mSpecularLevel, "Specular Level"),
    kHybridAttributeEnd,
};
// Covers ten keys. The light type has the same key as in PluginRender but not the same starting
// value, as the skinned initialiser sets the colour alone.
HybridAttributeTable gPluginRenderSkinnedAttributeTable(gPluginRenderSkinnedMetaTags);
// The seed is PluginSeedRenderSkinned and not the shorter subordinate record of unit 1, so the
// size and initialiser must not be exchanged with those.
HybridPluginInfo gPluginRenderSkinnedInfo("PluginRenderSkinned", &PluginRenderSkinned::mBaseID,
                                          PluginRenderSkinned::kEnum, sizeof(PluginRenderSkinned),
                                          sizeof(PluginSeedRenderSkinned),
                                          &gPluginRenderSkinnedAttributeTable,
                                          &HybridPluginSeedRenderSkinned_Init);

// PluginPhysics has a "CollisionMesh" key of its own, also a quad, in a different seed record.
HybridAttributeEntry gPluginCollisionMeshMetaTags[] = {
    HYBRID_QUAD(PluginSeedCollisionMesh, mCollisionMesh, "CollisionMesh"),
    kHybridAttributeEnd,
};
// A single key; the world hybrid reaches it through its mCollision member.
HybridAttributeTable gPluginCollisionMeshAttributeTable(gPluginCollisionMeshMetaTags);
// No initialiser: the mesh has no class default and has to come from the asset.
HybridPluginInfo gPluginCollisionMeshInfo("PluginCollisionMesh", &PluginCollisionMesh::mBaseID,
                                          PluginCollisionMesh::kEnum, sizeof(PluginCollisionMesh),
                                          sizeof(PluginSeedCollisionMesh),
                                          &gPluginCollisionMeshAttributeTable, nullptr);

// The slash in "Fader/Snapshot Name" is part of the key: one text field serves for both.
HybridAttributeEntry gPluginMixerMetaTags[] = {
    HYBRID_TEXT(PluginSeedMixer, mFaderSnapshotName, "Fader/Snapshot Name"),
    HYBRID_WORD(PluginSeedMixer, mEventType, "EventType"),
    HYBRID_WORD(PluginSeedMixer, mTime, "Time"),
    HYBRID_WORD(PluginSeedMixer, mVolume, "Volume"),
    HYBRID_WORD(PluginSeedMixer, mEnable, "Enable"),
    kHybridAttributeEnd,
};
// Enable is the last of five keys and the one with a class default, 1.
HybridAttributeTable gPluginMixerAttributeTable(gPluginMixerMetaTags);
// Embedded by the mixer player of unit 2, whose ApplyMsg is in that hybrid's seed and not here.
HybridPluginInfo gPluginMixerInfo("PluginMixer", &PluginMixer::mBaseID, PluginMixer::kEnum,
                                  sizeof(PluginMixer), sizeof(PluginSeedMixer), &gPluginMixerAttributeTable,
                                  &HybridPluginSeedMixer_Init);

// One row per type: unit, place within the unit, attribute table, then a hybrid or a plugin record
// with the other pointer null. The table must be the same one the record names. Places may skip a
// number, as in unit 2 from 1 to 3, because the game's own types fall between these; closing such
// a gap would change the order. The rows follow the definitions above, so a new type needs its row
// at the matching place.
const Registration::HybridTypeRow kRows[] = {
    {1, 0, &gHybridBloomAttributeTable, &gHybridBloomInfo, nullptr},
    {1, 1, &gHybridAudioTriggerAttributeTable, &gHybridAudioTriggerInfo, nullptr},
    {1, 2, &gPluginInteractableAttributeTable, nullptr, &gPluginInteractableInfo},
    {1, 3, &gPluginRenderSkinnedSubordinateAttributeTable, nullptr, &gPluginRenderSkinnedSubordinateInfo},
    {1, 4, &gPluginRenderSkinnedSubordinateSimpleAttributeTable, nullptr,
     &gPluginRenderSkinnedSubordinateSimpleInfo},
    {1, 5, &gPluginTarskAttributeTable, nullptr, &gPluginTarskInfo},
    {1, 6, &gPluginMusicAttributeTable, nullptr, &gPluginMusicInfo},
    {2, 0, &gHybridBloomRayAttributeTable, &gHybridBloomRayInfo, nullptr},
    {2, 1, &gHybridMixerPlayerAttributeTable, &gHybridMixerPlayerInfo, nullptr},
    {2, 3, &gPluginNonCombatAttributeTable, nullptr, &gPluginNonCombatInfo},
    {2, 4, &gcPluginAnimModelAttributeTable, nullptr, &gcPluginAnimModelInfo},
    {2, 5, &gPluginRegionAttributeTable, nullptr, &gPluginRegionInfo},
    {2, 6, &gPluginReverbAttributeTable, nullptr, &gPluginReverbInfo},
    {3, 0, &gHybridFogMapAttributeTable, &gHybridFogMapInfo, nullptr},
    {3, 1, &gHybridMusicPlayerAttributeTable, &gHybridMusicPlayerInfo, nullptr},
    {3, 3, &gPluginPhysicsAttributeTable, nullptr, &gPluginPhysicsInfo},
    {3, 4, &gcPluginBloomAttributeTable, nullptr, &gcPluginBloomInfo},
    {3, 5, &gPluginTriggerAttributeTable, nullptr, &gPluginTriggerInfo},
    {3, 6, &gPluginSfxAttributeTable, nullptr, &gPluginSfxInfo},
    {4, 0, &gHybridLightAttributeTable, &gHybridLightInfo, nullptr},
    {4, 1, &gHybridReverbPlayerAttributeTable, &gHybridReverbPlayerInfo, nullptr},
    {4, 3, &gPluginAnimateAttributeTable, nullptr, &gPluginAnimateInfo},
    {4, 4, &gcPluginBloomRayAttributeTable, nullptr, &gcPluginBloomRayInfo},
    {4, 5, &gPluginBaseCameraAttributeTable, nullptr, &gPluginBaseCameraInfo},
    {4, 6, &gPluginInformationAttributeTable, nullptr, &gPluginInformationInfo},
    {5, 0, &gHybridLightModulatorAttributeTable, &gHybridLightModulatorInfo, nullptr},
    {5, 1, &gHybridSoundFXPlayerAttributeTable, &gHybridSoundFXPlayerInfo, nullptr},
    {5, 2, &gPluginFadeAttributeTable, nullptr, &gPluginFadeInfo},
    {5, 3, &gcPluginFogMapAttributeTable, nullptr, &gcPluginFogMapInfo},
    {5, 4, &gPluginNavigationMeshAttributeTable, nullptr, &gPluginNavigationMeshInfo},
    {5, 5, &gPluginNavLockAttributeTable, nullptr, &gPluginNavLockInfo},
    {6, 0, &gHybridRenderAttributeTable, &gHybridRenderInfo, nullptr},
    {6, 1, &gHybridTarskEffectAttributeTable, &gHybridTarskEffectInfo, nullptr},
    {6, 3, &gPluginVranerAttributeTable, nullptr, &gPluginVranerInfo},
    {6, 4, &gcPluginLightAttributeTable, nullptr, &gcPluginLightInfo},
    {7, 0, &gHybridWorldAttributeTable, &gHybridWorldInfo, nullptr},
    {7, 1, &gHybridTarskEffectBlenderAttributeTable, &gHybridTarskEffectBlenderInfo, nullptr},
    {7, 3, &gPluginMultiRenderAttributeTable, nullptr, &gPluginMultiRenderInfo},
    {7, 4, &gcPluginLightModulatorAttributeTable, nullptr, &gcPluginLightModulatorInfo},
    {7, 5, &gPluginAudioAttributeTable, nullptr, &gPluginAudioInfo},
    {8, 0, &gHybridTarskEffectTimerTriggerAttributeTable, &gHybridTarskEffectTimerTriggerInfo, nullptr},
    {8, 2, &gPluginRenderAttributeTable, nullptr, &gPluginRenderInfo},
    {8, 3, &gcPluginModelAttributeTable, nullptr, &gcPluginModelInfo},
    {8, 4, &gPluginCollisionAudioAttributeTable, nullptr, &gPluginCollisionAudioInfo},
    {9, 0, &gHybridScriptGlobalAttributeTable, &gHybridScriptGlobalInfo, nullptr},
    {9, 1, &gHybridTarskEffectTriggerAttributeTable, &gHybridTarskEffectTriggerInfo, nullptr},
    {9, 3, &gPluginRenderSkinnedAttributeTable, nullptr, &gPluginRenderSkinnedInfo},
    {9, 4, &gPluginCollisionMeshAttributeTable, nullptr, &gPluginCollisionMeshInfo},
    {9, 5, &gPluginMixerAttributeTable, nullptr, &gPluginMixerInfo},
};

} // namespace

// Passes the whole array of 49 rows on; the result is not used. The rows hold pointers to the
// globals above, which live until the program ends, so the pointers stay valid after the call.
// Call it when this file's globals have been initialised: C++ does not fix the order between
// source files, so a call from another file's static initialiser could come too early.
void InstallHybridTypes()
{
    (void)Registration::AddHybridTypes(kRows);
}

// The registration records of the entity action, animation and online
// natives, in the order the registry takes them.
#include "script/Intrinsic/ActionIntrinsics.h"

namespace Script
{

// Each record pairs a name, given as a string, with the address of the function registered under
// it. The compiler checks the address but not the string, so a misspelt name still builds. A new
// native takes two edits: a record here and a pointer in one of the arrays below. With the record
// alone the code compiles, but the native is absent from the span its unit hands out.
IntrinsicInfo intrinsicDebugEntity{"DebugEntity", &DebugEntity};
// The records are neither const nor inside the unnamed namespace, so their variable names have
// external linkage and must be unique in namespace Script across the whole program. The prefix
// also matters to the initialiser: a variable called plain AddToScore would hide the function
// whose address is wanted.
IntrinsicInfo intrinsicAddToScore{"AddToScore", &AddToScore};
IntrinsicInfo intrinsicGetScore{"GetScore", &GetScore};
IntrinsicInfo intrinsicScoreResetMultiplier{"ScoreResetMultiplier", &ScoreResetMultiplier};
IntrinsicInfo intrinsicScoreSetMultiplier{"ScoreSetMultiplier", &ScoreSetMultiplier};
IntrinsicInfo intrinsicScoreGetMultiplier{"ScoreGetMultiplier", &ScoreGetMultiplier};
// The relative and absolute forms have a function each. A record is initialised from a name and an
// address only, with no flag to select a variant, so the name alone decides which behaviour is
// reached.
IntrinsicInfo intrinsicOffsetRelativeXYZ{"OffsetRelativeXYZ", &OffsetRelativeXYZ};
IntrinsicInfo intrinsicOffsetAbsoluteXYZ{"OffsetAbsoluteXYZ", &OffsetAbsoluteXYZ};
IntrinsicInfo intrinsicMoveToXYZ{"MoveToXYZ", &MoveToXYZ};
// MoveToEntity is also the beginning of the next name, MoveToEntityWithOffset. Code that looks a
// native up must compare whole names, because a prefix match could settle on the wrong one of the
// two.
IntrinsicInfo intrinsicMoveToEntity{"MoveToEntity", &MoveToEntity};
IntrinsicInfo intrinsicMoveToEntityWithOffset{"MoveToEntityWithOffset", &MoveToEntityWithOffset};
IntrinsicInfo intrinsicRotateRelative{"RotateRelative", &RotateRelative};
IntrinsicInfo intrinsicRotate{"Rotate", &Rotate};
IntrinsicInfo intrinsicGetPosition{"GetPosition", &GetPosition};
IntrinsicInfo intrinsicGetDistanceBetweenEntities{"GetDistanceBetweenEntities", &GetDistanceBetweenEntities};
IntrinsicInfo intrinsicSetPosition{"SetPosition", &SetPosition};
IntrinsicInfo intrinsicSetAtEntityWorld{"SetAtEntityWorld", &SetAtEntityWorld};
IntrinsicInfo intrinsicSetRotation{"SetRotation", &SetRotation};
IntrinsicInfo intrinsicGetVelocity{"GetVelocity", &GetVelocity};
// The two ChangeLocomotor records point at different functions, so a change meant for both has to
// be made in both functions.
IntrinsicInfo intrinsicChangeLocomotor{"ChangeLocomotor", &ChangeLocomotor};
IntrinsicInfo intrinsicChangeLocomotorMaintainMatrix{"ChangeLocomotorMaintainMatrix",
                                                     &ChangeLocomotorMaintainMatrix};
// Two prefixes are in use: the three orient records say LocoPostProcess, and the records after
// them, up to the DPD ones, say LocoPostPro. Searching for the shorter form finds both sets, while
// the longer form finds just these three.
IntrinsicInfo intrinsicLocoPostProcessOrientChangeTarget{"LocoPostProcessOrientChangeTarget",
                                                         &LocoPostProcessOrientChangeTarget};
IntrinsicInfo intrinsicLocoPostProcessOrientReleaseTarget{"LocoPostProcessOrientReleaseTarget",
                                                          &LocoPostProcessOrientReleaseTarget};
// This is a separate native from LocoPostProcessOrientChangeTarget, two entries earlier. The
// release record between them serves as the one release name in the group.
IntrinsicInfo intrinsicLocoPostProcessOrientChangeTargetWithOffset{
    "LocoPostProcessOrientChangeTargetWithOffset", &LocoPostProcessOrientChangeTargetWithOffset};
IntrinsicInfo intrinsicLocoPostProBoilChangeRadius{"LocoPostProBoilChangeRadius",
                                                   &LocoPostProBoilChangeRadius};
IntrinsicInfo intrinsicLocoPostProBoilChangeSeconds{"LocoPostProBoilChangeSeconds",
                                                    &LocoPostProBoilChangeSeconds};
IntrinsicInfo intrinsicLocoPostProBoilCycleRandomness{"LocoPostProBoilCycleRandomness",
                                                      &LocoPostProBoilCycleRandomness};
IntrinsicInfo intrinsicLocoPostProTurnOn{"LocoPostProTurnOn", &LocoPostProTurnOn};
IntrinsicInfo intrinsicLocoPostProTurnOff{"LocoPostProTurnOff", &LocoPostProTurnOff};
// Yaw, pitch and speed each have a setter followed by a reset. The reset is a function of its own,
// not the setter registered twice, so a fourth limit built the same way would need two functions
// and two records.
IntrinsicInfo intrinsicLocoPostProDPDSetMaxYaw{"LocoPostProDPDSetMaxYaw", &LocoPostProDPDSetMaxYaw};
IntrinsicInfo intrinsicLocoPostProDPDResetYaw{"LocoPostProDPDResetYaw", &LocoPostProDPDResetYaw};
IntrinsicInfo intrinsicLocoPostProDPDSetMaxPitch{"LocoPostProDPDSetMaxPitch", &LocoPostProDPDSetMaxPitch};
IntrinsicInfo intrinsicLocoPostProDPDResetPitch{"LocoPostProDPDResetPitch", &LocoPostProDPDResetPitch};
IntrinsicInfo intrinsicLocoPostProDPDSetMaxSpeed{"LocoPostProDPDSetMaxSpeed", &LocoPostProDPDSetMaxSpeed};
IntrinsicInfo intrinsicLocoPostProDPDResetSpeed{"LocoPostProDPDResetSpeed", &LocoPostProDPDResetSpeed};
IntrinsicInfo intrinsicLetterBoxOn{"LetterBoxOn", &LetterBoxOn};
IntrinsicInfo intrinsicLetterBoxOff{"LetterBoxOff", &LetterBoxOff};
// Enabling and disabling are two names with two functions instead of one native with a switch. The
// four setters that follow cover force and velocity, each in a linear and an angular form.
IntrinsicInfo intrinsicEnableLocomotorDrive{"EnableLocomotorDrive", &EnableLocomotorDrive};
IntrinsicInfo intrinsicDisableLocomotorDrive{"DisableLocomotorDrive", &DisableLocomotorDrive};
IntrinsicInfo intrinsicSetDriveLinearForce{"SetDriveLinearForce", &SetDriveLinearForce};
IntrinsicInfo intrinsicSetDriveAngularForce{"SetDriveAngularForce", &SetDriveAngularForce};
IntrinsicInfo intrinsicSetDriveLinearVelocity{"SetDriveLinearVelocity", &SetDriveLinearVelocity};
IntrinsicInfo intrinsicSetDriveAngularVelocity{"SetDriveAngularVelocity", &SetDriveAngularVelocity};
// LocomotorRailChangeSpeed, two entries later, is a prefix of this name. They are registered
// independently, so renaming or removing one leaves the other untouched.
IntrinsicInfo intrinsicLocomotorRailChangeSpeedOverTime{"LocomotorRailChangeSpeedOverTime",
                                                        &LocomotorRailChangeSpeedOverTime};
IntrinsicInfo intrinsicLocomotorRailChangeSpline{"LocomotorRailChangeSpline", &LocomotorRailChangeSpline};
IntrinsicInfo intrinsicLocomotorRailChangeSpeed{"LocomotorRailChangeSpeed", &LocomotorRailChangeSpeed};
IntrinsicInfo intrinsicLocomotorRailRestart{"LocomotorRailRestart", &LocomotorRailRestart};
IntrinsicInfo intrinsicLocomotorRailSetTethered{"LocomotorRailSetTethered", &LocomotorRailSetTethered};
IntrinsicInfo intrinsicLocomotorRailStopMotion{"LocomotorRailStopMotion", &LocomotorRailStopMotion};
IntrinsicInfo intrinsicLocomotorRailContinueMotion{"LocomotorRailContinueMotion",
                                                   &LocomotorRailContinueMotion};
IntrinsicInfo intrinsicLocomotorRailDoBranch{"LocomotorRailDoBranch", &LocomotorRailDoBranch};
IntrinsicInfo intrinsicLocomotorRailGetTargetSpeed{"LocomotorRailGetTargetSpeed",
                                                   &LocomotorRailGetTargetSpeed};
IntrinsicInfo intrinsicSetLocomotorLooping{"SetLocomotorLooping", &SetLocomotorLooping};
IntrinsicInfo intrinsicSetLocomotorReversing{"SetLocomotorReversing", &SetLocomotorReversing};
IntrinsicInfo intrinsicGetSplinePosition{"GetSplinePosition", &GetSplinePosition};
IntrinsicInfo intrinsicSetScale{"SetScale", &SetScale};
IntrinsicInfo intrinsicGetScale{"GetScale", &GetScale};
IntrinsicInfo intrinsicAddToWorld{"AddToWorld", &AddToWorld};
IntrinsicInfo intrinsicRemoveFromWorld{"RemoveFromWorld", &RemoveFromWorld};
IntrinsicInfo intrinsicDestroy{"Destroy", &Destroy};
IntrinsicInfo intrinsicDelayedDestroy{"DelayedDestroy", &DelayedDestroy};
IntrinsicInfo intrinsicFindEntityByName{"FindEntityByName", &FindEntityByName};
// The first and next steps of a search are independent records. Nothing given to either record
// links them, so any position kept between the two calls has to live outside this table.
IntrinsicInfo intrinsicFindFirstEntity{"FindFirstEntity", &FindFirstEntity};
IntrinsicInfo intrinsicFindNextEntity{"FindNextEntity", &FindNextEntity};
IntrinsicInfo intrinsicGetBlueprintFromEntity{"GetBlueprintFromEntity", &GetBlueprintFromEntity};
// The spawn natives take their variant from the name. The bare Spawn comes sixth, at index 70 of
// the unit, after five longer names that start with the same word, from SpawnFromEntity at 65 to
// SpawnFromSpline at 69.
IntrinsicInfo intrinsicSpawnFromEntity{"SpawnFromEntity", &SpawnFromEntity};
IntrinsicInfo intrinsicSpawnFromBone{"SpawnFromBone", &SpawnFromBone};
IntrinsicInfo intrinsicSpawnXYZ{"SpawnXYZ", &SpawnXYZ};
IntrinsicInfo intrinsicSpawnInScreenSpace{"SpawnInScreenSpace", &SpawnInScreenSpace};
IntrinsicInfo intrinsicSpawnFromSpline{"SpawnFromSpline", &SpawnFromSpline};
IntrinsicInfo intrinsicSpawn{"Spawn", &Spawn};
IntrinsicInfo intrinsicLayerSpawn{"LayerSpawn", &LayerSpawn};
IntrinsicInfo intrinsicGetSpawnedLayer{"GetSpawnedLayer", &GetSpawnedLayer};
IntrinsicInfo intrinsicActivate{"Activate", &Activate};
IntrinsicInfo intrinsicDeactivate{"Deactivate", &Deactivate};
IntrinsicInfo intrinsicHaltScriptExecution{"HaltScriptExecution", &HaltScriptExecution};
// The underscore belongs to the registered name in IGC_Start and IGC_End, whereas IsInIGC has
// none. Tidying the spelling on one side only would separate the string from its function.
IntrinsicInfo intrinsicIGC_Start{"IGC_Start", &IGC_Start};
IntrinsicInfo intrinsicIGC_End{"IGC_End", &IGC_End};
IntrinsicInfo intrinsicIsInIGC{"IsInIGC", &IsInIGC};
// Four natives contain an entity, told apart by suffix: none, WithContainerOrientation, Relative
// and AtBone. Releasing is split as well, with ContainRelease, ReleaseMeFromContainer and
// ContainReleaseEntity as three separate functions.
IntrinsicInfo intrinsicContainEntity{"ContainEntity", &ContainEntity};
IntrinsicInfo intrinsicContainEntityWithContainerOrientation{"ContainEntityWithContainerOrientation",
                                                             &ContainEntityWithContainerOrientation};
IntrinsicInfo intrinsicContainEntityRelative{"ContainEntityRelative", &ContainEntityRelative};
IntrinsicInfo intrinsicContainEntityAtBone{"ContainEntityAtBone", &ContainEntityAtBone};
IntrinsicInfo intrinsicContainRelease{"ContainRelease", &ContainRelease};
IntrinsicInfo intrinsicReleaseMeFromContainer{"ReleaseMeFromContainer", &ReleaseMeFromContainer};
IntrinsicInfo intrinsicGetFirstContainedEntityWithKindOf{"GetFirstContainedEntityWithKindOf",
                                                         &GetFirstContainedEntityWithKindOf};
IntrinsicInfo intrinsicContainReleaseEntity{"ContainReleaseEntity", &ContainReleaseEntity};
IntrinsicInfo intrinsicDestroyContainedEntities{"DestroyContainedEntities", &DestroyContainedEntities};
IntrinsicInfo intrinsicSetUseContainOffsetLock{"SetUseContainOffsetLock", &SetUseContainOffsetLock};
IntrinsicInfo intrinsicStartSelectedScreen{"StartSelectedScreen", &StartSelectedScreen};
// One record per argument count, in ascending order from index 90 of the unit, so the record for n
// arguments sits at 90 + n: KYVCallThreeArg is at 93 and KYVCallTenArg at 100. The count is spelt
// out in the name, so an eleventh argument would need a new function, a new record and a new array
// entry.
IntrinsicInfo intrinsicKYVCallNoArg{"KYVCallNoArg", &KYVCallNoArg};
IntrinsicInfo intrinsicKYVCallOneArg{"KYVCallOneArg", &KYVCallOneArg};
IntrinsicInfo intrinsicKYVCallTwoArg{"KYVCallTwoArg", &KYVCallTwoArg};
IntrinsicInfo intrinsicKYVCallThreeArg{"KYVCallThreeArg", &KYVCallThreeArg};
IntrinsicInfo intrinsicKYVCallFourArg{"KYVCallFourArg", &KYVCallFourArg};
IntrinsicInfo intrinsicKYVCallFiveArg{"KYVCallFiveArg", &KYVCallFiveArg};
IntrinsicInfo intrinsicKYVCallSixArg{"KYVCallSixArg", &KYVCallSixArg};
IntrinsicInfo intrinsicKYVCallSevenArg{"KYVCallSevenArg", &KYVCallSevenArg};
IntrinsicInfo intrinsicKYVCallEightArg{"KYVCallEightArg", &KYVCallEightArg};
IntrinsicInfo intrinsicKYVCallNineArg{"KYVCallNineArg", &KYVCallNineArg};
IntrinsicInfo intrinsicKYVCallTenArg{"KYVCallTenArg", &KYVCallTenArg};
IntrinsicInfo intrinsicApplyImpulse{"ApplyImpulse", &ApplyImpulse};
IntrinsicInfo intrinsicSetLinearVelocity{"SetLinearVelocity", &SetLinearVelocity};
IntrinsicInfo intrinsicSetAngularVelocity{"SetAngularVelocity", &SetAngularVelocity};
IntrinsicInfo intrinsicSetStaticState{"SetStaticState", &SetStaticState};
IntrinsicInfo intrinsicSplitAggregateCollision{"SplitAggregateCollision", &SplitAggregateCollision};
// Not every record with Camera in its name starts with it: NonCircularCameraTriggerShake,
// ResetCameraShake and SwitchToCamera carry it further in. A search by prefix therefore misses
// some of them.
IntrinsicInfo intrinsicCameraTriggerShake{"CameraTriggerShake", &CameraTriggerShake};
IntrinsicInfo intrinsicNonCircularCameraTriggerShake{"NonCircularCameraTriggerShake",
                                                     &NonCircularCameraTriggerShake};
IntrinsicInfo intrinsicResetCameraShake{"ResetCameraShake", &ResetCameraShake};
// CameraAttachToEntity and CameraAttachToEntityWithOffset are separate natives with four entries
// between them counted from one to the other. The target has the same split, CameraSetTarget and
// CameraSetTargetWithOffset.
IntrinsicInfo intrinsicCameraAttachToEntity{"CameraAttachToEntity", &CameraAttachToEntity};
IntrinsicInfo intrinsicCameraDetach{"CameraDetach", &CameraDetach};
IntrinsicInfo intrinsicCameraSetTarget{"CameraSetTarget", &CameraSetTarget};
IntrinsicInfo intrinsicCameraGetTarget{"CameraGetTarget", &CameraGetTarget};
IntrinsicInfo intrinsicCameraAttachToEntityWithOffset{"CameraAttachToEntityWithOffset",
                                                      &CameraAttachToEntityWithOffset};
IntrinsicInfo intrinsicCameraSetAttachmentOffset{"CameraSetAttachmentOffset", &CameraSetAttachmentOffset};
// CameraGetAttachmentOffset, the next record, is a prefix of this name. The longer one being
// listed first makes no difference as long as names are compared whole.
IntrinsicInfo intrinsicCameraGetAttachmentOffsetAngles{"CameraGetAttachmentOffsetAngles",
                                                       &CameraGetAttachmentOffsetAngles};
IntrinsicInfo intrinsicCameraGetAttachmentOffset{"CameraGetAttachmentOffset", &CameraGetAttachmentOffset};
IntrinsicInfo intrinsicCameraGetAttachEntity{"CameraGetAttachEntity", &CameraGetAttachEntity};
IntrinsicInfo intrinsicCameraSetTargetOffset{"CameraSetTargetOffset", &CameraSetTargetOffset};
IntrinsicInfo intrinsicCameraSetTargetWithOffset{"CameraSetTargetWithOffset", &CameraSetTargetWithOffset};
IntrinsicInfo intrinsicCameraSetAttachBone{"CameraSetAttachBone", &CameraSetAttachBone};
IntrinsicInfo intrinsicCameraSetTargetBone{"CameraSetTargetBone", &CameraSetTargetBone};
IntrinsicInfo intrinsicCameraZoom{"CameraZoom", &CameraZoom};
IntrinsicInfo intrinsicLockZoom{"LockZoom", &LockZoom};
IntrinsicInfo intrinsicReleaseZoom{"ReleaseZoom", &ReleaseZoom};
IntrinsicInfo intrinsicGetCurrentActive{"GetCurrentActive", &GetCurrentActive};
IntrinsicInfo intrinsicSwitchToCamera{"SwitchToCamera", &SwitchToCamera};
IntrinsicInfo intrinsicGetLookAt{"GetLookAt", &GetLookAt};
IntrinsicInfo intrinsicShake{"Shake", &Shake};
// Focus distance and focus range follow one pattern of three: a setter, a ToEntity setter and a
// release. Each distance record has its range counterpart three entries later, which helps when a
// change has to reach both.
IntrinsicInfo intrinsicSetFocusDistance{"SetFocusDistance", &SetFocusDistance};
IntrinsicInfo intrinsicSetFocusDistanceToEntity{"SetFocusDistanceToEntity", &SetFocusDistanceToEntity};
IntrinsicInfo intrinsicReleaseFocusDistance{"ReleaseFocusDistance", &ReleaseFocusDistance};
IntrinsicInfo intrinsicSetFocusRange{"SetFocusRange", &SetFocusRange};
IntrinsicInfo intrinsicSetFocusRangeToEntity{"SetFocusRangeToEntity", &SetFocusRangeToEntity};
IntrinsicInfo intrinsicReleaseFocusRange{"ReleaseFocusRange", &ReleaseFocusRange};
IntrinsicInfo intrinsicSetNearPlane{"SetNearPlane", &SetNearPlane};
IntrinsicInfo intrinsicSetFarPlane{"SetFarPlane", &SetFarPlane};
IntrinsicInfo intrinsicSetBlurFactor{"SetBlurFactor", &SetBlurFactor};
// The first three records of this group end in FaderExclusionList, while
// EntityFadeAllButExclusionList drops the word Fader. Searching for the longer ending does not
// turn up the fourth.
IntrinsicInfo intrinsicEntityAddToFaderExclusionList{"EntityAddToFaderExclusionList",
                                                     &EntityAddToFaderExclusionList};
IntrinsicInfo intrinsicEntityRemoveFromFaderExclusionList{"EntityRemoveFromFaderExclusionList",
                                                          &EntityRemoveFromFaderExclusionList};
IntrinsicInfo intrinsicEntityRemoveAllFromFaderExclusionList{"EntityRemoveAllFromFaderExclusionList",
                                                             &EntityRemoveAllFromFaderExclusionList};
IntrinsicInfo intrinsicEntityFadeAllButExclusionList{"EntityFadeAllButExclusionList",
                                                     &EntityFadeAllButExclusionList};
IntrinsicInfo intrinsicEntityFadeIndividual{"EntityFadeIndividual", &EntityFadeIndividual};
IntrinsicInfo intrinsicSetBackgroundColorRGB{"SetBackgroundColorRGB", &SetBackgroundColorRGB};
IntrinsicInfo intrinsicFadeToColor{"FadeToColor", &FadeToColor};
IntrinsicInfo intrinsicFadeFromColor{"FadeFromColor", &FadeFromColor};
// In Wwise an event and a switch are different kinds of object: an event is posted, a switch is
// set. The switch record is therefore not another form of the two event records before it.
IntrinsicInfo intrinsicTriggerWwiseEvent{"TriggerWwiseEvent", &TriggerWwiseEvent};
IntrinsicInfo intrinsicTrigger2dWwiseEvent{"Trigger2dWwiseEvent", &Trigger2dWwiseEvent};
IntrinsicInfo intrinsicTriggerWwiseSwitch{"TriggerWwiseSwitch", &TriggerWwiseSwitch};
// The number type is part of the name. One record carries one address, so a float and an integer
// version cannot share a record and each needs its own.
IntrinsicInfo intrinsicAbsF{"AbsF", &AbsF};
IntrinsicInfo intrinsicAbsI{"AbsI", &AbsI};
IntrinsicInfo intrinsicIntToFloat{"IntToFloat", &IntToFloat};
IntrinsicInfo intrinsicEnumToInt{"EnumToInt", &EnumToInt};
IntrinsicInfo intrinsicIntToEnum{"IntToEnum", &IntToEnum};
// Rounding, floor and ceiling are three natives, so the direction is chosen by name and not by an
// argument.
IntrinsicInfo intrinsicRoundFloatToInt{"RoundFloatToInt", &RoundFloatToInt};
IntrinsicInfo intrinsicFloorFloatToInt{"FloorFloatToInt", &FloorFloatToInt};
IntrinsicInfo intrinsicCeilFloatToInt{"CeilFloatToInt", &CeilFloatToInt};
// Each random native is followed directly by a counterpart with True in front, for integers and
// then for floats. All four point at different functions, so the paired names are not aliases.
IntrinsicInfo intrinsicRandomInt{"RandomInt", &RandomInt};
IntrinsicInfo intrinsicTrueRandomInt{"TrueRandomInt", &TrueRandomInt};
IntrinsicInfo intrinsicRandomFloat{"RandomFloat", &RandomFloat};
IntrinsicInfo intrinsicTrueRandomFloat{"TrueRandomFloat", &TrueRandomFloat};
// This name and dot are the two in the table that begin with a lower-case letter, and this one has
// the British spelling. Both string and identifier keep that form; a case-sensitive lookup for Dot
// or Normalise would find nothing here.
IntrinsicInfo intrinsicnormalise{"normalise", &normalise};
IntrinsicInfo intrinsicdot{"dot", &dot};
// The capital initials keep these apart from the C library's cos, sin and their relatives. Writing
// &cos in an initialiser would name the library function instead of the one meant here.
IntrinsicInfo intrinsicCos{"Cos", &Cos};
IntrinsicInfo intrinsicSin{"Sin", &Sin};
IntrinsicInfo intrinsicTan{"Tan", &Tan};
IntrinsicInfo intrinsicAcos{"Acos", &Acos};
IntrinsicInfo intrinsicAsin{"Asin", &Asin};
IntrinsicInfo intrinsicAtan{"Atan", &Atan};
IntrinsicInfo intrinsicAtan2{"Atan2", &Atan2};
IntrinsicInfo intrinsicGetRandomPointInRegion{"GetRandomPointInRegion", &GetRandomPointInRegion};
// These two extend the names FindFirstEntity and FindNextEntity, which are registered earlier in
// the same unit with other functions. The InRegion ending is the only difference in the names.
IntrinsicInfo intrinsicFindFirstEntityInRegion{"FindFirstEntityInRegion", &FindFirstEntityInRegion};
IntrinsicInfo intrinsicFindNextEntityInRegion{"FindNextEntityInRegion", &FindNextEntityInRegion};
// StopExecuteFX stands between the WithTint and WithSeed forms, and the array below has it in the
// same place. The order of these definitions does not affect what is handed out, since the span
// follows the array; keeping both alike makes it easy to spot a record that was left out.
IntrinsicInfo intrinsicExecuteFX{"ExecuteFX", &ExecuteFX};
IntrinsicInfo intrinsicExecutePIPScore{"ExecutePIPScore", &ExecutePIPScore};
IntrinsicInfo intrinsicExecuteFXAtOffset{"ExecuteFXAtOffset", &ExecuteFXAtOffset};
IntrinsicInfo intrinsicExecuteFXWithTint{"ExecuteFXWithTint", &ExecuteFXWithTint};
IntrinsicInfo intrinsicStopExecuteFX{"StopExecuteFX", &StopExecuteFX};
IntrinsicInfo intrinsicExecuteFXWithSeed{"ExecuteFXWithSeed", &ExecuteFXWithSeed};
IntrinsicInfo intrinsicStopFXEmitters{"StopFXEmitters", &StopFXEmitters};
IntrinsicInfo intrinsicSetEmitterTintColor{"SetEmitterTintColor", &SetEmitterTintColor};
// The capitals look like macros, but these are plain function names whose address is taken. If a
// header defined one of them as an object-like macro, the preprocessor would replace the
// identifier and leave the quoted string alone, so name and function could drift apart.
IntrinsicInfo intrinsicTRACE{"TRACE", &TRACE};
IntrinsicInfo intrinsicWARNING{"WARNING", &WARNING};
IntrinsicInfo intrinsicSPAM{"SPAM", &SPAM};
IntrinsicInfo intrinsicDEBUGTRACE{"DEBUGTRACE", &DEBUGTRACE};
IntrinsicInfo intrinsicTRACEINT{"TRACEINT", &TRACEINT};
IntrinsicInfo intrinsicTRACEFLOAT{"TRACEFLOAT", &TRACEFLOAT};
IntrinsicInfo intrinsicTRACEBOOL{"TRACEBOOL", &TRACEBOOL};
IntrinsicInfo intrinsicTRACEBLUEPRINT{"TRACEBLUEPRINT", &TRACEBLUEPRINT};
// TRACEXY and its INT and FLOAT forms are each followed by a _SCALED partner, while TRACEXYBOOL
// stands alone. The value type and the scaling are both chosen by name, which gives seven records
// here.
IntrinsicInfo intrinsicTRACEXY{"TRACEXY", &TRACEXY};
IntrinsicInfo intrinsicTRACEXY_SCALED{"TRACEXY_SCALED", &TRACEXY_SCALED};
IntrinsicInfo intrinsicTRACEXYINT{"TRACEXYINT", &TRACEXYINT};
IntrinsicInfo intrinsicTRACEXYINT_SCALED{"TRACEXYINT_SCALED", &TRACEXYINT_SCALED};
IntrinsicInfo intrinsicTRACEXYFLOAT{"TRACEXYFLOAT", &TRACEXYFLOAT};
IntrinsicInfo intrinsicTRACEXYFLOAT_SCALED{"TRACEXYFLOAT_SCALED", &TRACEXYFLOAT_SCALED};
IntrinsicInfo intrinsicTRACEXYBOOL{"TRACEXYBOOL", &TRACEXYBOOL};
IntrinsicInfo intrinsicAssert{"Assert", &Assert};
IntrinsicInfo intrinsicGetPlayerID{"GetPlayerID", &GetPlayerID};
// The Windows headers define SendMessage as a macro for SendMessageA or SendMessageW. With those
// headers included, the function name in this initialiser would be replaced but the string would
// not. It then links only if the function was declared and defined under the same macro.
IntrinsicInfo intrinsicSendMessage{"SendMessage", &SendMessage};
IntrinsicInfo intrinsicGetAnalogInput{"GetAnalogInput", &GetAnalogInput};
IntrinsicInfo intrinsicGetTimeInSeconds{"GetTimeInSeconds", &GetTimeInSeconds};
// The registered spelling has a capital S inside MilliSeconds. Seconds and milliseconds are
// separate natives, so the unit is fixed by the name that is called.
IntrinsicInfo intrinsicGetTimeInMilliSeconds{"GetTimeInMilliSeconds", &GetTimeInMilliSeconds};
// The four stopwatch natives share the TimeStopwatch prefix. The alarm pair after them does not
// match in that way: one name starts with TimeAlarm, and the other has it in the middle.
IntrinsicInfo intrinsicTimeStopwatchTakeTimeStamp{"TimeStopwatchTakeTimeStamp", &TimeStopwatchTakeTimeStamp};
IntrinsicInfo intrinsicTimeStopwatchGetTimeStamp{"TimeStopwatchGetTimeStamp", &TimeStopwatchGetTimeStamp};
IntrinsicInfo intrinsicTimeStopwatchPause{"TimeStopwatchPause", &TimeStopwatchPause};
IntrinsicInfo intrinsicTimeStopwatchGetTime{"TimeStopwatchGetTime", &TimeStopwatchGetTime};
IntrinsicInfo intrinsicTimeAlarmStartTimer{"TimeAlarmStartTimer", &TimeAlarmStartTimer};
IntrinsicInfo intrinsicHasTimeAlarmTriggered{"HasTimeAlarmTriggered", &HasTimeAlarmTriggered};
IntrinsicInfo intrinsicPreLoadZoneEntityIsIn{"PreLoadZoneEntityIsIn", &PreLoadZoneEntityIsIn};
IntrinsicInfo intrinsicIsZoneEntityIsInLoaded{"IsZoneEntityIsInLoaded", &IsZoneEntityIsInLoaded};
// Movie natives come in a plain set and a set that starts with Entity. Play, pause and unpause
// exist in both, each with its own function, while StopMovie and IsMoviePlaying are registered in
// the plain form.
IntrinsicInfo intrinsicPlayMovie{"PlayMovie", &PlayMovie};
IntrinsicInfo intrinsicPlayMovieScalableWidthHeight{"PlayMovieScalableWidthHeight",
                                                    &PlayMovieScalableWidthHeight};
IntrinsicInfo intrinsicEntityPlayMovie{"EntityPlayMovie", &EntityPlayMovie};
IntrinsicInfo intrinsicEntityPauseMovie{"EntityPauseMovie", &EntityPauseMovie};
IntrinsicInfo intrinsicEntityUnpauseMovie{"EntityUnpauseMovie", &EntityUnpauseMovie};
IntrinsicInfo intrinsicGetCurrentlyPlayingFrameNumber{"GetCurrentlyPlayingFrameNumber",
                                                      &GetCurrentlyPlayingFrameNumber};
IntrinsicInfo intrinsicIsMoviePlaying{"IsMoviePlaying", &IsMoviePlaying};
IntrinsicInfo intrinsicStopMovie{"StopMovie", &StopMovie};
IntrinsicInfo intrinsicPauseMovie{"PauseMovie", &PauseMovie};
IntrinsicInfo intrinsicUnpauseMovie{"UnpauseMovie", &UnpauseMovie};
// The unit uses two endings for seeds: BySeed here and on the variable natives, WithSeed on the
// state, FX and module natives. Neither can be assumed from the other when looking for a record.
IntrinsicInfo intrinsicVranerSetTintBySeed{"VranerSetTintBySeed", &VranerSetTintBySeed};
IntrinsicInfo intrinsicVranerSetTint{"VranerSetTint", &VranerSetTint};
IntrinsicInfo intrinsicVranerSetState{"VranerSetState", &VranerSetState};
IntrinsicInfo intrinsicVranerGetState{"VranerGetState", &VranerGetState};
IntrinsicInfo intrinsicVranerSetStateWithSeed{"VranerSetStateWithSeed", &VranerSetStateWithSeed};
IntrinsicInfo intrinsicVranerGetStateWithSeed{"VranerGetStateWithSeed", &VranerGetStateWithSeed};
IntrinsicInfo intrinsicAddGlobalVariable{"AddGlobalVariable", &AddGlobalVariable};
IntrinsicInfo intrinsicSetGlobalVariable{"SetGlobalVariable", &SetGlobalVariable};
IntrinsicInfo intrinsicGetGlobalVariable{"GetGlobalVariable", &GetGlobalVariable};
// The digit is part of the registered name, and the record points at a function other than
// GetGlobalVariable. GetVariable and GetVariable2 below are split in the same way.
IntrinsicInfo intrinsicGetGlobalVariable2{"GetGlobalVariable2", &GetGlobalVariable2};
IntrinsicInfo intrinsicSetVariable{"SetVariable", &SetVariable};
IntrinsicInfo intrinsicGetVariable{"GetVariable", &GetVariable};
IntrinsicInfo intrinsicGetVariable2{"GetVariable2", &GetVariable2};
IntrinsicInfo intrinsicGetVariableBySeed{"GetVariableBySeed", &GetVariableBySeed};
IntrinsicInfo intrinsicSetVariableBySeed{"SetVariableBySeed", &SetVariableBySeed};
IntrinsicInfo intrinsicGetPointListCount{"GetPointListCount", &GetPointListCount};
IntrinsicInfo intrinsicGetPointListPoint{"GetPointListPoint", &GetPointListPoint};
IntrinsicInfo intrinsicSetActivationAllModules{"SetActivationAllModules", &SetActivationAllModules};
// Changing a module's activation and waking a module each have a plain form and a WithSeed form
// directly after it. SetActivationAllModules has one form.
IntrinsicInfo intrinsicChangeModuleActivation{"ChangeModuleActivation", &ChangeModuleActivation};
IntrinsicInfo intrinsicChangeModuleActivationWithSeed{"ChangeModuleActivationWithSeed",
                                                      &ChangeModuleActivationWithSeed};
IntrinsicInfo intrinsicWakeModuleFromSleep{"WakeModuleFromSleep", &WakeModuleFromSleep};
IntrinsicInfo intrinsicWakeModuleFromSleepWithSeed{"WakeModuleFromSleepWithSeed",
                                                   &WakeModuleFromSleepWithSeed};
IntrinsicInfo intrinsicKill{"Kill", &Kill};
IntrinsicInfo intrinsicSetANTGameStateSignalBoolean{"SetANTGameStateSignalBoolean",
                                                    &SetANTGameStateSignalBoolean};
IntrinsicInfo intrinsicGetANTGameStateSignalBoolean{"GetANTGameStateSignalBoolean",
                                                    &GetANTGameStateSignalBoolean};
IntrinsicInfo intrinsicIsEntityInView{"IsEntityInView", &IsEntityInView};
// The hide flag has both a setter and a getter. The shadow records after it, up to SetShadowType,
// are setters, so the table offers no name for reading those values back.
IntrinsicInfo intrinsicSetHideShadowsFlag{"SetHideShadowsFlag", &SetHideShadowsFlag};
IntrinsicInfo intrinsicGetHideShadowsFlag{"GetHideShadowsFlag", &GetHideShadowsFlag};
IntrinsicInfo intrinsicSetShadowUsesRayCast{"SetShadowUsesRayCast", &SetShadowUsesRayCast};
IntrinsicInfo intrinsicSetShadowBoneName{"SetShadowBoneName", &SetShadowBoneName};
IntrinsicInfo intrinsicSetShadowScale{"SetShadowScale", &SetShadowScale};
IntrinsicInfo intrinsicSetShadowHeightOffset{"SetShadowHeightOffset", &SetShadowHeightOffset};
IntrinsicInfo intrinsicSetShadowModifyOpacity{"SetShadowModifyOpacity", &SetShadowModifyOpacity};
IntrinsicInfo intrinsicSetShadowRayCastTopOffset{"SetShadowRayCastTopOffset", &SetShadowRayCastTopOffset};
IntrinsicInfo intrinsicSetShadowRayCastBottomOffset{"SetShadowRayCastBottomOffset",
                                                    &SetShadowRayCastBottomOffset};
IntrinsicInfo intrinsicSetShadowType{"SetShadowType", &SetShadowType};
// The getter comes first here, the reverse of SetScale and GetScale. Entries should be matched by
// name and not by an assumed order of set before get.
IntrinsicInfo intrinsicGetModuleAttribute{"GetModuleAttribute", &GetModuleAttribute};
IntrinsicInfo intrinsicSetModuleAttribute{"SetModuleAttribute", &SetModuleAttribute};
// TimerStart and TimerStop have their own functions, distinct from the TimeStopwatch and TimeAlarm
// natives registered earlier despite the similar names.
IntrinsicInfo intrinsicTimerStart{"TimerStart", &TimerStart};
IntrinsicInfo intrinsicTimerStop{"TimerStop", &TimerStop};
IntrinsicInfo intrinsicCounterIncrement{"CounterIncrement", &CounterIncrement};
IntrinsicInfo intrinsicCounterDecrement{"CounterDecrement", &CounterDecrement};
IntrinsicInfo intrinsicCounterSetNewValue{"CounterSetNewValue", &CounterSetNewValue};
IntrinsicInfo intrinsicLoadChapter{"LoadChapter", &LoadChapter};
IntrinsicInfo intrinsicLoadCommandLineStartUpChapter{"LoadCommandLineStartUpChapter",
                                                     &LoadCommandLineStartUpChapter};
IntrinsicInfo intrinsicSetFogNearPlane{"SetFogNearPlane", &SetFogNearPlane};
IntrinsicInfo intrinsicSetFogFarPlane{"SetFogFarPlane", &SetFogFarPlane};
IntrinsicInfo intrinsicFixUpUnlocks{"FixUpUnlocks", &FixUpUnlocks};
IntrinsicInfo intrinsicSkipIntro{"SkipIntro", &SkipIntro};
// The word is spelt Tenura in the singular and Tenuries in the plural, and both forms occur among
// these four names. A search for Tenur finds all of them.
IntrinsicInfo intrinsicDoNewTenuriesExist{"DoNewTenuriesExist", &DoNewTenuriesExist};
IntrinsicInfo intrinsicGetTenuraColorGroup{"GetTenuraColorGroup", &GetTenuraColorGroup};
IntrinsicInfo intrinsicRemoveFirstTenura{"RemoveFirstTenura", &RemoveFirstTenura};
IntrinsicInfo intrinsicRemoveAllTenuries{"RemoveAllTenuries", &RemoveAllTenuries};
// The last record of the first unit, at index 273. A native added after it leaves the positions of
// the others unchanged, whereas one inserted further up moves every later entry by one.
IntrinsicInfo intrinsicSetXMPBackgroundMusicDisabled{"SetXMPBackgroundMusicDisabled",
                                                     &SetXMPBackgroundMusicDisabled};

// From here to IsCurrentAnimationNamed the records belong to s_Unit7. Nothing in a record says
// which unit it is in; that is settled only by the array that points at it.
IntrinsicInfo intrinsicSetAnimationState{"SetAnimationState", &SetAnimationState};
IntrinsicInfo intrinsicRestartAnimation{"RestartAnimation", &RestartAnimation};
// The speed, scale and frame natives shorten the word to Anim, while those for state, restart,
// pause and completion write Animation in full. Both forms are literal parts of the registered
// names.
IntrinsicInfo intrinsicSetAnimSpeed{"SetAnimSpeed", &SetAnimSpeed};
IntrinsicInfo intrinsicGetAnimSpeed{"GetAnimSpeed", &GetAnimSpeed};
IntrinsicInfo intrinsicResetAnimSpeed{"ResetAnimSpeed", &ResetAnimSpeed};
IntrinsicInfo intrinsicGetNumAnimFrames{"GetNumAnimFrames", &GetNumAnimFrames};
IntrinsicInfo intrinsicGetCurrentAnimFrameNumber{"GetCurrentAnimFrameNumber", &GetCurrentAnimFrameNumber};
IntrinsicInfo intrinsicGetAnimFPS{"GetAnimFPS", &GetAnimFPS};
IntrinsicInfo intrinsicSetAnimScale{"SetAnimScale", &SetAnimScale};
IntrinsicInfo intrinsicGetAnimScale{"GetAnimScale", &GetAnimScale};
IntrinsicInfo intrinsicPauseAnimation{"PauseAnimation", &PauseAnimation};
IntrinsicInfo intrinsicUnpauseAnimation{"UnpauseAnimation", &UnpauseAnimation};
IntrinsicInfo intrinsicIsAnimationComplete{"IsAnimationComplete", &IsAnimationComplete};
// Completion of an animation, completion of a transition and the last frame of a transition are
// three natives with three functions, so none of these answers is derived from another inside this
// table.
IntrinsicInfo intrinsicIsTransitionComplete{"IsTransitionComplete", &IsTransitionComplete};
IntrinsicInfo intrinsicIsTransitionLastFrame{"IsTransitionLastFrame", &IsTransitionLastFrame};
IntrinsicInfo intrinsicIsCurrentAnimationNamed{"IsCurrentAnimationNamed", &IsCurrentAnimationNamed};

// The start of the records that s_Unit8 points at. Startup is also the first word of
// StartupAccountRegistration and sits inside IsStartupComplete, so a plain text search for it
// returns all three.
IntrinsicInfo intrinsicStartup{"Startup", &Startup};
IntrinsicInfo intrinsicIsStartupComplete{"IsStartupComplete", &IsStartupComplete};
IntrinsicInfo intrinsicIsMonitorError{"IsMonitorError", &IsMonitorError};
IntrinsicInfo intrinsicIsConnectError{"IsConnectError", &IsConnectError};
IntrinsicInfo intrinsicIsAccountRegistration{"IsAccountRegistration", &IsAccountRegistration};
IntrinsicInfo intrinsicStartupAccountRegistration{"StartupAccountRegistration", &StartupAccountRegistration};
// IsOnlineGame is the beginning of IsOnlineGameStarted, three entries later. They point at
// different functions, which again calls for whole names when looking one up.
IntrinsicInfo intrinsicIsOnlineGame{"IsOnlineGame", &IsOnlineGame};
IntrinsicInfo intrinsicIsDisconnected{"IsDisconnected", &IsDisconnected};
IntrinsicInfo intrinsicIsLoggedIn{"IsLoggedIn", &IsLoggedIn};
IntrinsicInfo intrinsicIsOnlineGameStarted{"IsOnlineGameStarted", &IsOnlineGameStarted};
IntrinsicInfo intrinsicOnlineGameFound{"OnlineGameFound", &OnlineGameFound};
IntrinsicInfo intrinsicCensusSubscribe{"CensusSubscribe", &CensusSubscribe};
IntrinsicInfo intrinsicGameListSubscribe{"GameListSubscribe", &GameListSubscribe};
// Ui has no fixed place in these names: it follows the verb in SetUiMultiplayerMode and
// CreateUiGame, but leads in UiIsAuthenticated and UiIsGameConnected.
IntrinsicInfo intrinsicSetUiMultiplayerMode{"SetUiMultiplayerMode", &SetUiMultiplayerMode};
IntrinsicInfo intrinsicVundraConnect{"VundraConnect", &VundraConnect};
IntrinsicInfo intrinsicVundraDisconnect{"VundraDisconnect", &VundraDisconnect};
IntrinsicInfo intrinsicSetUiNumClients{"SetUiNumClients", &SetUiNumClients};
IntrinsicInfo intrinsicUiIsAuthenticated{"UiIsAuthenticated", &UiIsAuthenticated};
IntrinsicInfo intrinsicConnectToUiSelectedGame{"ConnectToUiSelectedGame", &ConnectToUiSelectedGame};
IntrinsicInfo intrinsicCreateUiGame{"CreateUiGame", &CreateUiGame};
IntrinsicInfo intrinsicJoinGame{"JoinGame", &JoinGame};
IntrinsicInfo intrinsicAllPlayersReady{"AllPlayersReady", &AllPlayersReady};
IntrinsicInfo intrinsicIsGameHost{"IsGameHost", &IsGameHost};
IntrinsicInfo intrinsicUiIsGameConnected{"UiIsGameConnected", &UiIsGameConnected};
IntrinsicInfo intrinsicUiIsGameConnectFailed{"UiIsGameConnectFailed", &UiIsGameConnectFailed};
IntrinsicInfo intrinsicStartQuickMatch{"StartQuickMatch", &StartQuickMatch};
IntrinsicInfo intrinsicCancelMatchmaking{"CancelMatchmaking", &CancelMatchmaking};
// Written MatchMaking with a second capital M, unlike CancelMatchmaking before it and the two
// UiIsMatchmaking records after it. With case-sensitive names the difference counts.
IntrinsicInfo intrinsicIsMatchMaking{"IsMatchMaking", &IsMatchMaking};
IntrinsicInfo intrinsicUiIsMatchmakingSuccess{"UiIsMatchmakingSuccess", &UiIsMatchmakingSuccess};
IntrinsicInfo intrinsicUiIsMatchmakingInProgress{"UiIsMatchmakingInProgress", &UiIsMatchmakingInProgress};
IntrinsicInfo intrinsicCreateNewGame{"CreateNewGame", &CreateNewGame};
IntrinsicInfo intrinsicSetAsOnlineGame{"SetAsOnlineGame", &SetAsOnlineGame};
// The casual and ranked setters have matching queries two entries after each of them. The query
// that corresponds to the plain SetAsOnlineGame is IsOnlineGame, near the start of this unit.
IntrinsicInfo intrinsicSetAsOnlineCasualGame{"SetAsOnlineCasualGame", &SetAsOnlineCasualGame};
IntrinsicInfo intrinsicSetAsOnlineRankedGame{"SetAsOnlineRankedGame", &SetAsOnlineRankedGame};
IntrinsicInfo intrinsicIsOnlineCasualGame{"IsOnlineCasualGame", &IsOnlineCasualGame};
IntrinsicInfo intrinsicIsOnlineRankedGame{"IsOnlineRankedGame", &IsOnlineRankedGame};
// Asking whether to join an invited game and joining it are separate natives. JoinInvitedGame is
// likewise distinct from JoinGame, registered earlier in the unit.
IntrinsicInfo intrinsicShouldJoinInvitedGame{"ShouldJoinInvitedGame", &ShouldJoinInvitedGame};
IntrinsicInfo intrinsicJoinInvitedGame{"JoinInvitedGame", &JoinInvitedGame};
IntrinsicInfo intrinsicIsPendingEvent{"IsPendingEvent", &IsPendingEvent};
IntrinsicInfo intrinsicGetEventMask{"GetEventMask", &GetEventMask};

namespace
{

// Holds the 274 records of the first unit in the order of their definitions. The pointers are
// const but the records are not, so a holder of the span can modify a record and cannot replace an
// entry. Addresses of static objects are constants, so the array is filled before any run-time
// initialisation starts. The compiler does not notice a pointer that is left out or listed twice.
IntrinsicInfo* const s_Unit5[] = {
    &intrinsicDebugEntity,
    &intrinsicAddToScore,
    &intrinsicGetScore,
    &intrinsicScoreResetMultiplier,
    &intrinsicScoreSetMultiplier,
    &intrinsicScoreGetMultiplier,
    &intrinsicOffsetRelativeXYZ,
    &intrinsicOffsetAbsoluteXYZ,
    &intrinsicMoveToXYZ,
    &intrinsicMoveToEntity,
    &intrinsicMoveToEntityWithOffset,
    &intrinsicRotateRelative,
    &intrinsicRotate,
    &intrinsicGetPosition,
    &intrinsicGetDistanceBetweenEntities,
    &intrinsicSetPosition,
    &intrinsicSetAtEntityWorld,
    &intrinsicSetRotation,
    &intrinsicGetVelocity,
    &intrinsicChangeLocomotor,
    &intrinsicChangeLocomotorMaintainMatrix,
    &intrinsicLocoPostProcessOrientChangeTarget,
    &intrinsicLocoPostProcessOrientReleaseTarget,
    &intrinsicLocoPostProcessOrientChangeTargetWithOffset,
    &intrinsicLocoPostProBoilChangeRadius,
    &intrinsicLocoPostProBoilChangeSeconds,
    &intrinsicLocoPostProBoilCycleRandomness,
    &intrinsicLocoPostProTurnOn,
    &intrinsicLocoPostProTurnOff,
    &intrinsicLocoPostProDPDSetMaxYaw,
    &intrinsicLocoPostProDPDResetYaw,
    &intrinsicLocoPostProDPDSetMaxPitch,
    &intrinsicLocoPostProDPDResetPitch,
    &intrinsicLocoPostProDPDSetMaxSpeed,
    &intrinsicLocoPostProDPDResetSpeed,
    &intrinsicLetterBoxOn,
    &intrinsicLetterBoxOff,
    &intrinsicEnableLocomotorDrive,
    &intrinsicDisableLocomotorDrive,
    &intrinsicSetDriveLinearForce,
    &intrinsicSetDriveAngularForce,
    &intrinsicSetDriveLinearVelocity,
    &intrinsicSetDriveAngularVelocity,
    &intrinsicLocomotorRailChangeSpeedOverTime,
    &intrinsicLocomotorRailChangeSpline,
    &intrinsicLocomotorRailChangeSpeed,
    &intrinsicLocomotorRailRestart,
    &intrinsicLocomotorRailSetTethered,
    &intrinsicLocomotorRailStopMotion,
    &intrinsicLocomotorRailContinueMotion,
    &intrinsicLocomotorRailDoBranch,
    &intrinsicLocomotorRailGetTargetSpeed,
    &intrinsicSetLocomotorLooping,
    &intrinsicSetLocomotorReversing,
    &intrinsicGetSplinePosition,
    &intrinsicSetScale,
    &intrinsicGetScale,
    &intrinsicAddToWorld,
    &intrinsicRemoveFromWorld,
    &intrinsicDestroy,
    &intrinsicDelayedDestroy,
    &intrinsicFindEntityByName,
    &intrinsicFindFirstEntity,
    &intrinsicFindNextEntity,
    &intrinsicGetBlueprintFromEntity,
    &intrinsicSpawnFromEntity,
    &intrinsicSpawnFromBone,
    &intrinsicSpawnXYZ,
    &intrinsicSpawnInScreenSpace,
    &intrinsicSpawnFromSpline,
    &intrinsicSpawn,
    &intrinsicLayerSpawn,
    &intrinsicGetSpawnedLayer,
    &intrinsicActivate,
    &intrinsicDeactivate,
    &intrinsicHaltScriptExecution,
    &intrinsicIGC_Start,
    &intrinsicIGC_End,
    &intrinsicIsInIGC,
    &intrinsicContainEntity,
    &intrinsicContainEntityWithContainerOrientation,
    &intrinsicContainEntityRelative,
    &intrinsicContainEntityAtBone,
    &intrinsicContainRelease,
    &intrinsicReleaseMeFromContainer,
    &intrinsicGetFirstContainedEntityWithKindOf,
    &intrinsicContainReleaseEntity,
    &intrinsicDestroyContainedEntities,
    &intrinsicSetUseContainOffsetLock,
    &intrinsicStartSelectedScreen,
    &intrinsicKYVCallNoArg,
    &intrinsicKYVCallOneArg,
    &intrinsicKYVCallTwoArg,
    &intrinsicKYVCallThreeArg,
    &intrinsicKYVCallFourArg,
    &intrinsicKYVCallFiveArg,
    &intrinsicKYVCallSixArg,
    &intrinsicKYVCallSevenArg,
    &intrinsicKYVCallEightArg,
    &intrinsicKYVCallNineArg,
    &intrinsicKYVCallTenArg,
    &intrinsicApplyImpulse,
    &intrinsicSetLinearVelocity,
    &intrinsicSetAngularVelocity,
    &intrinsicSetStaticState,
    &intrinsicSplitAggregateCollision,
    &intrinsicCameraTriggerShake,
    &intrinsicNonCircularCameraTriggerShake,
    &intrinsicResetCameraShake,
    &intrinsicCameraAttachToEntity,
    &intrinsicCameraDetach,
    &intrinsicCameraSetTarget,
    &intrinsicCameraGetTarget,
    &intrinsicCameraAttachToEntityWithOffset,
    &intrinsicCameraSetAttachmentOffset,
    &intrinsicCameraGetAttachmentOffsetAngles,
    &intrinsicCameraGetAttachmentOffset,
    &intrinsicCameraGetAttachEntity,
    &intrinsicCameraSetTargetOffset,
    &intrinsicCameraSetTargetWithOffset,
    &intrinsicCameraSetAttachBone,
    &intrinsicCameraSetTargetBone,
    &intrinsicCameraZoom,
    &intrinsicLockZoom,
    &intrinsicReleaseZoom,
    &intrinsicGetCurrentActive,
    &intrinsicSwitchToCamera,
    &intrinsicGetLookAt,
    &intrinsicShake,
    &intrinsicSetFocusDistance,
    &intrinsicSetFocusDistanceToEntity,
    &intrinsicReleaseFocusDistance,
    &intrinsicSetFocusRange,
    &intrinsicSetFocusRangeToEntity,
    &intrinsicReleaseFocusRange,
    &intrinsicSetNearPlane,
    &intrinsicSetFarPlane,
    &intrinsicSetBlurFactor,
    &intrinsicEntityAddToFaderExclusionList,
    &intrinsicEntityRemoveFromFaderExclusionList,
    &intrinsicEntityRemoveAllFromFaderExclusionList,
    &intrinsicEntityFadeAllButExclusionList,
    &intrinsicEntityFadeIndividual,
    &intrinsicSetBackgroundColorRGB,
    &intrinsicFadeToColor,
    &intrinsicFadeFromColor,
    &intrinsicTriggerWwiseEvent,
    &intrinsicTrigger2dWwiseEvent,
    &intrinsicTriggerWwiseSwitch,
    &intrinsicAbsF,
    &intrinsicAbsI,
    &intrinsicIntToFloat,
    &intrinsicEnumToInt,
    &intrinsicIntToEnum,
    &intrinsicRoundFloatToInt,
    &intrinsicFloorFloatToInt,
    &intrinsicCeilFloatToInt,
    &intrinsicRandomInt,
    &intrinsicTrueRandomInt,
    &intrinsicRandomFloat,
    &intrinsicTrueRandomFloat,
    &intrinsicnormalise,
    &intrinsicdot,
    &intrinsicCos,
    &intrinsicSin,
    &intrinsicTan,
    &intrinsicAcos,
    &intrinsicAsin,
    &intrinsicAtan,
    &intrinsicAtan2,
    &intrinsicGetRandomPointInRegion,
    &intrinsicFindFirstEntityInRegion,
    &intrinsicFindNextEntityInRegion,
    &intrinsicExecuteFX,
    &intrinsicExecutePIPScore,
    &intrinsicExecuteFXAtOffset,
    &intrinsicExecuteFXWithTint,
    &intrinsicStopExecuteFX,
    &intrinsicExecuteFXWithSeed,
    &intrinsicStopFXEmitters,
    &intrinsicSetEmitterTintColor,
    &intrinsicTRACE,
    &intrinsicWARNING,
    &intrinsicSPAM,
    &intrinsicDEBUGTRACE,
    &intrinsicTRACEINT,
    &intrinsicTRACEFLOAT,
    &intrinsicTRACEBOOL,
    &intrinsicTRACEBLUEPRINT,
    &intrinsicTRACEXY,
    &intrinsicTRACEXY_SCALED,
    &intrinsicTRACEXYINT,
    &intrinsicTRACEXYINT_SCALED,
    &intrinsicTRACEXYFLOAT,
    &intrinsicTRACEXYFLOAT_SCALED,
    &intrinsicTRACEXYBOOL,
    &intrinsicAssert,
    &intrinsicGetPlayerID,
    &intrinsicSendMessage,
    &intrinsicGetAnalogInput,
    &intrinsicGetTimeInSeconds,
    &intrinsicGetTimeInMilliSeconds,
    &intrinsicTimeStopwatchTakeTimeStamp,
    &intrinsicTimeStopwatchGetTimeStamp,
    &intrinsicTimeStopwatchPause,
    &intrinsicTimeStopwatchGetTime,
    &intrinsicTimeAlarmStartTimer,
    &intrinsicHasTimeAlarmTriggered,
    &intrinsicPreLoadZoneEntityIsIn,
    &intrinsicIsZoneEntityIsInLoaded,
    &intrinsicPlayMovie,
    &intrinsicPlayMovieScalableWidthHeight,
    &intrinsicEntityPlayMovie,
    &intrinsicEntityPauseMovie,
    &intrinsicEntityUnpauseMovie,
    &intrinsicGetCurrentlyPlayingFrameNumber,
    &intrinsicIsMoviePlaying,
    &intrinsicStopMovie,
    &intrinsicPauseMovie,
    &intrinsicUnpauseMovie,
    &intrinsicVranerSetTintBySeed,
    &intrinsicVranerSetTint,
    &intrinsicVranerSetState,
    &intrinsicVranerGetState,
    &intrinsicVranerSetStateWithSeed,
    &intrinsicVranerGetStateWithSeed,
    &intrinsicAddGlobalVariable,
    &intrinsicSetGlobalVariable,
    &intrinsicGetGlobalVariable,
    &intrinsicGetGlobalVariable2,
    &intrinsicSetVariable,
    &intrinsicGetVariable,
    &intrinsicGetVariable2,
    &intrinsicGetVariableBySeed,
    &intrinsicSetVariableBySeed,
    &intrinsicGetPointListCount,
    &intrinsicGetPointListPoint,
    &intrinsicSetActivationAllModules,
    &intrinsicChangeModuleActivation,
    &intrinsicChangeModuleActivationWithSeed,
    &intrinsicWakeModuleFromSleep,
    &intrinsicWakeModuleFromSleepWithSeed,
    &intrinsicKill,
    &intrinsicSetANTGameStateSignalBoolean,
    &intrinsicGetANTGameStateSignalBoolean,
    &intrinsicIsEntityInView,
    &intrinsicSetHideShadowsFlag,
    &intrinsicGetHideShadowsFlag,
    &intrinsicSetShadowUsesRayCast,
    &intrinsicSetShadowBoneName,
    &intrinsicSetShadowScale,
    &intrinsicSetShadowHeightOffset,
    &intrinsicSetShadowModifyOpacity,
    &intrinsicSetShadowRayCastTopOffset,
    &intrinsicSetShadowRayCastBottomOffset,
    &intrinsicSetShadowType,
    &intrinsicGetModuleAttribute,
    &intrinsicSetModuleAttribute,
    &intrinsicTimerStart,
    &intrinsicTimerStop,
    &intrinsicCounterIncrement,
    &intrinsicCounterDecrement,
    &intrinsicCounterSetNewValue,
    &intrinsicLoadChapter,
    &intrinsicLoadCommandLineStartUpChapter,
    &intrinsicSetFogNearPlane,
    &intrinsicSetFogFarPlane,
    &intrinsicFixUpUnlocks,
    &intrinsicSkipIntro,
    &intrinsicDoNewTenuriesExist,
    &intrinsicGetTenuraColorGroup,
    &intrinsicRemoveFirstTenura,
    &intrinsicRemoveAllTenuries,
    &intrinsicSetXMPBackgroundMusicDisabled,
};

// The animation records: 16 entries, indexed from 0 for SetAnimationState to 15 for
// IsCurrentAnimationNamed. Indices start again in each unit, so a position means something only
// together with its unit.
IntrinsicInfo* const s_Unit7[] = {
    &intrinsicSetAnimationState,
    &intrinsicRestartAnimation,
    &intrinsicSetAnimSpeed,
    &intrinsicGetAnimSpeed,
    &intrinsicResetAnimSpeed,
    &intrinsicGetNumAnimFrames,
    &intrinsicGetCurrentAnimFrameNumber,
    &intrinsicGetAnimFPS,
    &intrinsicSetAnimScale,
    &intrinsicGetAnimScale,
    &intrinsicPauseAnimation,
    &intrinsicUnpauseAnimation,
    &intrinsicIsAnimationComplete,
    &intrinsicIsTransitionComplete,
    &intrinsicIsTransitionLastFrame,
    &intrinsicIsCurrentAnimationNamed,
};

// The online records: 40 entries, from Startup at index 0 to GetEventMask at 39. With the 274 and
// 16 of the other two arrays, the table holds 330 records in all.
IntrinsicInfo* const s_Unit8[] = {
    &intrinsicStartup,
    &intrinsicIsStartupComplete,
    &intrinsicIsMonitorError,
    &intrinsicIsConnectError,
    &intrinsicIsAccountRegistration,
    &intrinsicStartupAccountRegistration,
    &intrinsicIsOnlineGame,
    &intrinsicIsDisconnected,
    &intrinsicIsLoggedIn,
    &intrinsicIsOnlineGameStarted,
    &intrinsicOnlineGameFound,
    &intrinsicCensusSubscribe,
    &intrinsicGameListSubscribe,
    &intrinsicSetUiMultiplayerMode,
    &intrinsicVundraConnect,
    &intrinsicVundraDisconnect,
    &intrinsicSetUiNumClients,
    &intrinsicUiIsAuthenticated,
    &intrinsicConnectToUiSelectedGame,
    &intrinsicCreateUiGame,
    &intrinsicJoinGame,
    &intrinsicAllPlayersReady,
    &intrinsicIsGameHost,
    &intrinsicUiIsGameConnected,
    &intrinsicUiIsGameConnectFailed,
    &intrinsicStartQuickMatch,
    &intrinsicCancelMatchmaking,
    &intrinsicIsMatchMaking,
    &intrinsicUiIsMatchmakingSuccess,
    &intrinsicUiIsMatchmakingInProgress,
    &intrinsicCreateNewGame,
    &intrinsicSetAsOnlineGame,
    &intrinsicSetAsOnlineCasualGame,
    &intrinsicSetAsOnlineRankedGame,
    &intrinsicIsOnlineCasualGame,
    &intrinsicIsOnlineRankedGame,
    &intrinsicShouldJoinInvitedGame,
    &intrinsicJoinInvitedGame,
    &intrinsicIsPendingEvent,
    &intrinsicGetEventMask,
};

} // namespace

// The array lives in the unnamed namespace, so other source files can reach the list as a whole
// only through this function. The individual records remain reachable by name, since they have
// external linkage.
std::span<IntrinsicInfo* const> ActionIntrinsicsUnit5()
{
    // The array converts to a span that takes its length from the array type, 274 at present, so
    // adding an entry needs no count to be updated. The span owns nothing, and it stays valid
    // because the array has static storage.
    return s_Unit5;
}

// Each call builds a new span over the same array, so repeated calls give the same record pointers
// and not copies of the records. Registering the result twice would present the same 16 records
// twice.
std::span<IntrinsicInfo* const> AnimationIntrinsicsUnit7()
{
    return s_Unit7;
}

// The three functions do not call one another and share no state, so each can be called on its
// own. The order in which units are registered is therefore decided by the caller, while the order
// inside a unit is fixed by its array.
std::span<IntrinsicInfo* const> OnlineIntrinsicsUnit8()
{
    return s_Unit8;
}

} // namespace Script

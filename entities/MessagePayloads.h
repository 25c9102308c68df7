// The payload records of the framework's entity messages, and of the few game
// messages the framework's message classes copy.
//
// Ids and the type each carries: the id list in KilnorMessage.h, the pairing is
// the senders' and receivers' agreement (see Message.h for how a receiver
// checks it). Pointer members (varName, the const char* payloads) are owned by
// the sender until the send returns.
#pragma once

#include <string>

#include "entities/Enums/InfoEnums.h"
#include "entities/Enums/KindOf.h"
#include "foundation/math/Vector.h"
#include "input/InputMan/Device.h"
#include "platform/os/OSTypes.h"

enum PlayerNum : s32
{
    PLAYER_1 = 0,
    PLAYER_2 = 1,
    PLAYER_3 = 2,
    PLAYER_4 = 3,
    PLAYER_MAX = 4,
    PLAYER_NONE = 5,
    PLAYER_ALL = 6,
};

namespace Entities
{

enum EventState : s32
{
    EVENTSTATE_UNKNOWN = 0,
    EVENTSTATE_START = 1,
    EVENTSTATE_CONTINUE = 2,
    EVENTSTATE_STOP = 3,
};

struct InputEventData
{
    EventState state = EVENTSTATE_UNKNOWN;
    PlayerNum playerIndex = PLAYER_NONE;
    bool gameIsPaused = false;
};

struct AnalogData
{
    float xd = 0, yd = 0;
    bool xChanged = false, yChanged = false;
    InputEventData mEventData;
};

struct PointerData
{
    float x = 0, y = 0, rotation = 0;
    bool visible = false;
    InputEventData mEventData;
};

struct AccelData
{
    cVector vec{0, 0, 0, 0};
    InputEventData mEventData;
};

struct CameraEntityData
{
    u32 entityId = 0xFFFFFFFFu;
    u32 msecs = 0;
};

struct ChangeFloat
{
    float newVal = 0;
    s32 time = 0;
};

enum RotatePathType : s32
{
    ROTATE_LONGEST = 0,
    ROTATE_SHORTEST = 1,
};

struct CameraOffsetData
{
    cVector offset{0, 0, 0, 0};
    float distance = 0;
    u32 msecs = 0;
    RotatePathType rotType = ROTATE_LONGEST;
};

struct BodyDamageData
{
    u32 projectileEntityId = 0xFFFFFFFFu;
    u32 attackerEntityId = 0xFFFFFFFFu;
    float damage = 0;
};

struct MoveXYZData
{
    cVector location{0, 0, 0, 0};
    u32 msecs = 0;
};

enum RotationType : s32
{
    ROTATION_RELATIVE = 0,
    ROTATION_ABSOLUTE = 1,
};

struct RotateXYZData
{
    RotateXYZData() = default;
    RotateXYZData(float x, float y, float z, s32 t, RotationType type)
        : newAngleX(x), newAngleY(y), newAngleZ(z), time(t), rotationType(type)
    {
    }
    float newAngleX = 0, newAngleY = 0, newAngleZ = 0;
    s32 time = 0;
    RotationType rotationType = ROTATION_RELATIVE;
};

enum AxisType : s32
{
    AXIS_X = 0,
    AXIS_Y = 1,
    AXIS_Z = 2,
};

struct ChangeBoilData
{
    AxisType axis = AXIS_X;
    float val = 0;
};

struct ChangeSplineData
{
    u32 splineEntityId = 0xFFFFFFFFu;
    bool bRestart = false;
    bool bPrecate = false;
};

struct RailTetherData
{
    bool bSet = false;
    u32 tetheredEntity = 0xFFFFFFFFu;
};

struct ContainOffsetData
{
    cVector offset{0, 0, 0, 0};
    u32 entityId = 0xFFFFFFFFu;
};

struct ContainAtBoneData
{
    s32 boneId = 0;
    u32 entityId = 0xFFFFFFFFu;
};

enum ScoreAddType : s32
{
    sat_Target = 0,
    sat_Death = 1,
};

struct ScoreData
{
    s32 score = 0;
    ScoreAddType type = sat_Target;
};

struct VariableData
{
    const char* varName = nullptr; // the sender's text, alive until the send returns
    u32 varState = 0;
};

struct DamagerReportData
{
    u32 projectileEntityId = 0xFFFFFFFFu;
    u32 damagedEntityId = 0xFFFFFFFFu;
};

struct UnlockMessageData
{
    bool isLocked = false;
};

// Id 103: nothing sends it; the record carries nothing.
struct GestureRemoteDownData
{
};

// The entity's own ids. 94: change the activation of the modules of the kinds.
struct ChangeActivationData
{
    KindOfBits kindOf;
    s32 activationType = 0; // a ModuleActivationType
    s32 seed = 0x7FFFFFFF;
};

// 95: wake the module that the search finds.
struct WakeFromSleepData
{
    KindOf::KindOf kindOf = KindOf::KINDOF_NONE;
    s32 searchType = 0; // a ModuleSearchType
    s32 seed = 0;
};

// 178 carries a PlayerNum: the entity's associated player.

// Game records that the framework's message classes copy (ids 13 and 15).
struct KyvStartPopupData
{
    u32 mParentEntityId = 0xFFFFFFFFu;
    u32 mNumButtons = 0;
    std::string mMessage, mButton0Text, mButton1Text, mButton2Text;
    s32 mButton0ReturnValue = 0, mButton1ReturnValue = 0, mButton2ReturnValue = 0;
};

struct ControllerChangedData
{
    Jx::Input::DeviceInfo m_DeviceInfo;
    bool m_Available = false;
};

} // namespace Entities

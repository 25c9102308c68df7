/*
 * Changes a movement matrix in six ways: smoothing, wave jitter, turning a camera after the
 * pointers, a walking bob, an offset and an extra rotation. Each kind's step first runs the base,
 * which brings the on factor up to date, and then returns early or edits the matrix in place.
 * Messages and script writes only store values or start transitions; a later step that gets past
 * its checks turns them into movement. Script calls are matched against the kind's own table
 * hashes, and foreign tables go down to the base. The source of connected players is one pointer
 * shared by every camera-facing module, and without it the pointers turn nothing.
 */
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/Utilities/MatrixSLerp.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/math/FastMath.h"
#include "foundation/services/RandomNumberManager.h"
#include "shadercore/RenderRegionManager.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessSmoother, ModuleLocomotorPostProcessSmoother)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessBoil, ModuleLocomotorPostProcessBoil)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessCameraFaceDPD,
                      ModuleLocomotorPostProcessCameraFaceDPD)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessHuman, ModuleLocomotorPostProcessHuman)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessOffset, ModuleLocomotorPostProcessOffset)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessRotate, ModuleLocomotorPostProcessRotate)

namespace
{

// Null until SetPointerPlayers is called; GetNumCurrentPlayers then counts no one.
IPointerPlayers* s_PointerPlayers = nullptr;

// The script table of a kind: its own hashes, the rest go to the base.
struct Tables
{
    u32 get;
    u32 set;
};

// Callers keep the result in a function-local static, so the two names are hashed on the first
// call only.
Tables TablesOf(const char* get, const char* set)
{
    return {ELFHASH::BuildHash(get), ELFHASH::BuildHash(set)};
}

// Reads or writes a float field as its bits.
bool ReadFloat(f32 value, s32& out)
{
    // A script cell is an s32, so 1.0 travels as 1065353216, not as 1; the set side turns it back
    // with BitsFloat.
    out = FloatBits(value);
    return true;
}

// A table of one row (0), a field of the module read and written as it is.
bool ReadRowZero(s32 id, s32 field, s32& out)
{
    // Any other row is refused with out left untouched, so the caller must look at the result
    // before using it.
    if (id != 0)
        return false;
    out = field;
    return true;
}

bool WriteRowZero(s32 id, s32& field, s32 value)
{
    if (id != 0)
        return false;
    field = value;
    return true;
}

f32 NonCriticalRandom(f32 range)
{
    // Without a random manager the result is the low end, -range, and not 0: a range of 0.25 on a
    // radius of 1 then gives 0.75.
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    return random != nullptr ? random->NonCriticalFRand(-range, range) : -range;
}

// x over a period, or nothing (0 at the wave) where the period leaves no number.
f32 WaveOver(s32 kind, f32 theta, f32 seconds)
{
    // A period of 0 makes x infinite, or not a number when theta is 0 too. The sine of either is
    // not a number and would spread through the whole world matrix, so the wave is left out
    // instead.
    const f32 x = theta / seconds;
    return std::isfinite(x) ? ModuleLocomotorPostProcessBoil::Wave(kind, x) : 0.0f;
}

} // namespace

void SetPointerPlayers(IPointerPlayers* players)
{
    // Only the address is kept, so the object has to outlive its use here or be replaced, by null
    // if need be.
    s_PointerPlayers = players;
}

IPointerPlayers* GetPointerPlayers()
{
    return s_PointerPlayers;
}

void BlendTowards(cMatrix& m, const cMatrix& n, f32 f)
{
    // At full strength the target is copied as it is, which spares the interpolation and its
    // rounding.
    if (f >= 1.0f)
    {
        m = n;
        return;
    }
    // Blended into a local first, since m is also an input of the interpolation. With f at 0.25
    // the result lies a quarter of the way from m to n.
    cMatrix blended;
    MatrixSLerp(blended, m, n, f);
    m = blended;
}

// ---- smoother

ModuleLocomotorPostProcessSmoother::ModuleLocomotorPostProcessSmoother(
    BlueprintModuleLocomotorPostProcessSmoother* blueprint, Entity& entity)
    : ModuleLocomotorPostProcessBase(blueprint, entity),
      m_MaximumDistanceThresholdSqr(blueprint->m_MaximumDistanceThreshold *
                                    blueprint->m_MaximumDistanceThreshold),
      m_MinimumDistanceThresholdSqr(blueprint->m_MinimumDistanceThreshold *
                                    blueprint->m_MinimumDistanceThreshold),
      m_PercentToBlend(blueprint->m_PercentToBlend)
{
    m_History.BuildIdentity();
    // There is no history yet, so it is put far out of reach. The squared distance on the first
    // step is about 3e20, which still fits an f32 and lies beyond any ordinary maximum threshold,
    // so that step takes the new matrix whole instead of sliding in from the origin.
    m_History.SetTrans(1.0e10f, 1.0e10f, 1.0e10f);
}

void ModuleLocomotorPostProcessSmoother::OnPostProcess(cMatrix& world, const cTime& now)
{
    // Keeps the base's switches running; how much is smoothed here depends on m_PercentToBlend,
    // not on the on factor.
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    if (!IsActivated())
    {
        // While inactive the history follows the matrix, so that smoothing resumes from the
        // present place and not from where it was last active.
        m_History = world;
        return;
    }
    // A share that is not a number keeps nothing of the history.
    const f32 p = m_PercentToBlend >= 0.0f ? std::min(m_PercentToBlend, 0.999f) : 0.0f;
    // The share of history used here is at most 0.999, so a little of the new matrix comes through
    // and the result cannot freeze on the old one.
    const cVector d = world.wa - m_History.wa;
    // The % operator is the dot product, so this is a squared length and is held against squared
    // thresholds without a root. With thresholds of 0.1 and 10 the bounds are 0.01 and 100: a move
    // of 2 gives 4 and is smoothed, a move of 20 gives 400 and passes as a jump.
    const f32 dd = d % d;
    if (m_MinimumDistanceThresholdSqr < dd && dd < m_MaximumDistanceThresholdSqr)
    {
        cMatrix kept;
        // With p at 0.9, the history at x = 0 and the matrix held at x = 1, the results run 0.1,
        // 0.19 and so on while the gap is above the minimum. The share applies per step and not
        // per second, so more steps a second close the gap sooner.
        MatrixSLerp(kept, world, m_History, p);
        m_History = kept;
        world = m_History;
        return;
    }
    // Reached for a move too small or too large to smooth, and for a distance that is not a
    // number: the matrix passes unchanged and becomes the new history.
    m_History = world;
}

bool ModuleLocomotorPostProcessSmoother::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                              s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessSmootherGet", "ModuleLocomotorPostProcessSmootherSet");
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // The share is read from the module, where a script may have changed it. The thresholds come
    // from the blueprint, because the module holds only their squares.
    const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessSmoother*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        return ReadFloat(m_PercentToBlend, kilnishParam);
    case 1:
        return ReadFloat(b.m_MaximumDistanceThreshold, kilnishParam);
    case 2:
        return ReadFloat(b.m_MinimumDistanceThreshold, kilnishParam);
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessSmoother::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                              s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessSmootherGet", "ModuleLocomotorPostProcessSmootherSet");
    if (!IsTable(variableEnumTypeHash, kTables.set))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Only the share can be written; the thresholds were squared at construction and stay fixed.
    if (variableEnumAttributeId != 0)
        return false;
    // Stored without a range check, as OnPostProcess limits the share each time it uses it.
    m_PercentToBlend = BitsFloat(kilnishParam);
    return true;
}

// ---- boil

ModuleLocomotorPostProcessBoil::ModuleLocomotorPostProcessBoil(BlueprintModuleLocomotorPostProcessBoil* b,
                                                               Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_XAxisWave(b->m_XAxisWave), m_YAxisWave(b->m_YAxisWave),
      m_ZAxisWave(b->m_ZAxisWave), m_PanWave(b->m_PanWave), m_PitchWave(b->m_PitchWave),
      m_XAxisRadius(b->m_XAxisRadius), m_YAxisRadius(b->m_YAxisRadius), m_ZAxisRadius(b->m_ZAxisRadius),
      m_PanMaxDegrees(b->m_PanMaxDegrees), m_PitchMaxDegrees(b->m_PitchMaxDegrees),
      m_XAxisSeconds(b->m_XAxisSeconds), m_YAxisSeconds(b->m_YAxisSeconds), m_ZAxisSeconds(b->m_ZAxisSeconds),
      m_PanSeconds(b->m_PanSeconds), m_PitchSeconds(b->m_PitchSeconds),
      m_X_TimeRandomness(NonCriticalRandom(b->m_TimeRandomness)),
      m_Y_TimeRandomness(NonCriticalRandom(b->m_TimeRandomness)),
      m_Z_TimeRandomness(NonCriticalRandom(b->m_TimeRandomness)),
      m_X_RadiusRandomness(NonCriticalRandom(b->m_RadiusRandomness)),
      m_Y_RadiusRandomness(NonCriticalRandom(b->m_RadiusRandomness)),
      m_Z_RadiusRandomness(NonCriticalRandom(b->m_RadiusRandomness)), m_Cycle_Randomness(0.0f)
{
    // The phase is one value added to all five waves, so it shifts them together and keeps their
    // relation to each other. It stops modules with the same blueprint from moving in step.
    // Without the flag, or without a random manager, it stays 0.
    if (b->m_InitialRandom)
    {
        RandomNumberManager* random = RandomNumberManager::GetSingleton();
        m_Cycle_Randomness = random != nullptr ? random->NonCriticalFRand(0.0f, kMath2Pi) : 0.0f;
    }
}

f32 ModuleLocomotorPostProcessBoil::Wave(s32 kind, f32 x)
{
    switch (kind)
    {
    case WAVEFUNC_SIN:
        return std::sin(x);
    case WAVEFUNC_COS:
        return std::cos(x);
    case WAVEFUNC_ABS_SIN:
        return std::fabs(std::sin(x));
    case WAVEFUNC_ABS_COS:
        return std::fabs(std::cos(x));
    // Scripts can store any number as a wave kind, so an unknown one has to end here: it gives 0
    // and that axis stays still.
    default:
        return 0.0f;
    }
}

void ModuleLocomotorPostProcessBoil::LoadPostProcess()
{
    // The two messages reach the radii and periods of the three movement axes; the pan and pitch
    // values can be changed only through the script table.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCO_POSTPRO_BOILCHANGERADIUS, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCO_POSTPRO_BOILCHANGESECONDS, this);
}

bool ModuleLocomotorPostProcessBoil::HandleMessage(const Message& message, u32)
{
    // A change that arrives while the module is inactive is dropped, not kept for later, yet it
    // still counts as handled.
    if (!IsActivated())
        return true;
    const auto* data = GetPayload<ChangeBoilData>(message);
    if (data == nullptr)
        return true;
    // One flag picks the field group for both messages, so each axis below needs a single case. An
    // axis outside the three changes nothing.
    const bool radius = message.GetId() == KilnorMessage::MESSAGE_LOCO_POSTPRO_BOILCHANGERADIUS;
    if (!radius && message.GetId() != KilnorMessage::MESSAGE_LOCO_POSTPRO_BOILCHANGESECONDS)
        return true;
    switch (data->axis)
    {
    case AXIS_X:
        (radius ? m_XAxisRadius : m_XAxisSeconds) = data->val;
        break;
    case AXIS_Y:
        (radius ? m_YAxisRadius : m_YAxisSeconds) = data->val;
        break;
    case AXIS_Z:
        (radius ? m_ZAxisRadius : m_ZAxisSeconds) = data->val;
        break;
    }
    return true;
}

void ModuleLocomotorPostProcessBoil::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    const f32 f = GetOnFactor();
    // Written as a negated comparison so that a factor that is not a number stops here too. The
    // stored linear offset then keeps its last value.
    if (!IsActivated() || !(f > 0.001f))
        return;
    // Theta grows by a full turn each second, and dividing it by a period gives one cycle per
    // period. It counts from the clock's zero, so a new period makes the wave jump: at 101
    // seconds, with no phase or random part, going from 2 to 4 seconds takes x from 101 pi to 50.5
    // pi and its sine from 0 to 1.
    const f32 theta = kMath2Pi * now.GetTimeSeconds() + m_Cycle_Randomness;
    // The random parts drawn at construction are added to the present fields, so a period or
    // radius set later by message or script keeps its own deviation. The result is not yet scaled
    // by the on factor.
    const cVector local(WaveOver(m_XAxisWave, theta, m_X_TimeRandomness + m_XAxisSeconds) *
                            (m_X_RadiusRandomness + m_XAxisRadius),
                        WaveOver(m_YAxisWave, theta, m_Y_TimeRandomness + m_YAxisSeconds) *
                            (m_Y_RadiusRandomness + m_YAxisRadius),
                        WaveOver(m_ZAxisWave, theta, m_Z_TimeRandomness + m_ZAxisSeconds) *
                            (m_Z_RadiusRandomness + m_ZAxisRadius));
    // Pitch turns about x and pan about y; the third angle stays 0, so there is no roll. The two
    // periods have no random part.
    const cVector angles(m_PitchMaxDegrees * kDegreesToRadians * WaveOver(m_PitchWave, theta, m_PitchSeconds),
                         m_PanMaxDegrees * kDegreesToRadians * WaveOver(m_PanWave, theta, m_PanSeconds),
                         0.0f);
    // Stored already scaled, whereas local itself stays unscaled, because the offset made from it
    // is multiplied by f at the end.
    m_LastLinearOffsetLocalSpace = local * f;
    // Carries the movement from the entity's own axes into the world. It is taken before the tilt
    // below changes those axes, so the tilt does not bend the path.
    const cVector offset = world.xa * local.x + world.ya * local.y + world.za * local.z;
    const cVector position = world.wa;
    // quirk: the tilt is not scaled by the on factor, only the movement.
    if (angles % angles > 0.000001f)
    {
        // The limit is a squared length: tilts under 0.001 radians, about 0.06 degrees, are not
        // worth a matrix product.
        cMatrix turn;
        turn.BuildRotate(WrapAngles(angles));
        // The turn stands on the left, so it acts in the entity's own axes. The translation is
        // left out here, and the saved position is put back with the offset below.
        world = turn * WithoutTranslation(world);
    }
    world.SetTrans(position + offset * f);
}

bool ModuleLocomotorPostProcessBoil::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                          s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessBoilGet", "ModuleLocomotorPostProcessBoilSet");
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // The order of these two arrays is the row numbering scripts rely on: rows 0 to 4 are the
    // waves and 5 to 14 the floats. Row 9, for example, is floats[4], the pitch limit. Moving an
    // entry silently changes what a script reads.
    const s32* waves[] = {&m_XAxisWave, &m_YAxisWave, &m_ZAxisWave, &m_PanWave, &m_PitchWave};
    const f32* floats[] = {&m_XAxisRadius,     &m_YAxisRadius,  &m_ZAxisRadius,  &m_PanMaxDegrees,
                           &m_PitchMaxDegrees, &m_XAxisSeconds, &m_YAxisSeconds, &m_ZAxisSeconds,
                           &m_PanSeconds,      &m_PitchSeconds};
    const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessBoil*>(m_pBlueprint);
    const s32 id = variableEnumAttributeId;
    if (id >= 0 && id < 5)
    {
        kilnishParam = *waves[id];
        return true;
    }
    if (id >= 5 && id < 15)
        return ReadFloat(*floats[id - 5], kilnishParam);
    // The last three rows come from the blueprint, since the module keeps only the numbers drawn
    // from them.
    switch (id)
    {
    case 15:
        kilnishParam = b.m_InitialRandom ? 1 : 0;
        return true;
    case 16:
        return ReadFloat(b.m_RadiusRandomness, kilnishParam);
    case 17:
        return ReadFloat(b.m_TimeRandomness, kilnishParam);
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessBoil::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                          s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessBoilGet", "ModuleLocomotorPostProcessBoilSet");
    if (!IsTable(variableEnumTypeHash, kTables.set))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Must list the fields in the same order as the get side, or a script would read one field and
    // write another. Rows 15 to 17 are refused, as their values were used up at construction.
    s32* waves[] = {&m_XAxisWave, &m_YAxisWave, &m_ZAxisWave, &m_PanWave, &m_PitchWave};
    f32* floats[] = {&m_XAxisRadius,  &m_YAxisRadius,  &m_ZAxisRadius,  &m_PanMaxDegrees, &m_PitchMaxDegrees,
                     &m_XAxisSeconds, &m_YAxisSeconds, &m_ZAxisSeconds, &m_PanSeconds,    &m_PitchSeconds};
    const s32 id = variableEnumAttributeId;
    if (id >= 0 && id < 5)
    {
        *waves[id] = kilnishParam;
        return true;
    }
    if (id >= 5 && id < 15)
    {
        *floats[id - 5] = BitsFloat(kilnishParam);
        return true;
    }
    return false;
}

// ---- camera facing by the pointers

ModuleLocomotorPostProcessCameraFaceDPD::ModuleLocomotorPostProcessCameraFaceDPD(
    BlueprintModuleLocomotorPostProcessCameraFaceDPD* blueprint, Entity& entity)
    : ModuleLocomotorPostProcessBase(blueprint, entity), m_MaxYawAngle(blueprint->m_MaxDegreesX),
      m_MaxPitchAngle(blueprint->m_MaxDegreesY), m_MovementOption(blueprint->m_MovementOption),
      m_PreviousFrame(0u)
{
    // The step copies these transitions over the two limits, so they must start at the blueprint's
    // degrees; otherwise the first step would wipe out the limits set above.
    SetTransitionValue(m_YawAngleTransition, blueprint->m_MaxDegreesX);
    SetTransitionValue(m_PitchAngleTransition, blueprint->m_MaxDegreesY);
}

void ModuleLocomotorPostProcessCameraFaceDPD::LoadPostProcess()
{
    // These are the seven messages HandleMessage answers; a case added there needs its id here as
    // well.
    for (s32 id :
         {KilnorMessage::MESSAGE_POINTER, KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW,
          KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET, KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_PITCH,
          KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_PITCH_RESET,
          KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_SPEED_SET,
          KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_SPEED_RESET})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleLocomotorPostProcessCameraFaceDPD::HandleMessage(const Message& message, u32)
{
    if (!IsActivated())
        return false;
    const BlueprintModuleLocomotorPostProcessCameraFaceDPD& b = Data();
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_POINTER:
    {
        const auto* pointer = GetPayload<PointerData>(message);
        if (pointer == nullptr)
            return false;
        // As an unsigned number a negative index becomes huge, -1 for instance 4294967295, so the
        // single comparison below refuses both ends. A pointer of an unknown player is still
        // reported as handled.
        const auto player = static_cast<u32>(pointer->mEventData.playerIndex);
        if (player < kPlayers)
        {
            m_XPosition[player] = pointer->x;
            m_YPosition[player] = pointer->y;
        }
        return true;
    }
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW:
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET:
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_PITCH:
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_PITCH_RESET:
    {
        const auto* change = GetPayload<ChangeFloat>(message);
        if (change == nullptr)
            return false;
        const s32 id = message.GetId();
        const bool yaw = id == KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW ||
                         id == KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET;
        // The resets use the payload only for its time; their target is replaced by the
        // blueprint's limit, whatever newVal holds.
        f32 target = change->newVal;
        if (id == KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET)
            target = b.m_MaxDegreesX;
        else if (id == KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_PITCH_RESET)
            target = b.m_MaxDegreesY;
        // The limit glides to its target in degrees and the step picks it up from the transition,
        // so writing m_MaxYawAngle directly would last only until the next step.
        SwitchTransition(yaw ? m_YawAngleTransition : m_PitchAngleTransition, GameNow(), change->time,
                         target);
        return true;
    }
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_SPEED_SET:
    {
        const auto* scale = GetPayload<f32>(message);
        if (scale == nullptr)
            return false;
        // The scale means different things to the two modes that use it: in the smooth mode it is
        // a time, so a larger one is slower, while in the sticky mode it multiplies the speed, so
        // a larger one is faster.
        m_MovementScale = *scale;
        return true;
    }
    case KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_SPEED_RESET:
        m_MovementScale = b.m_MovementScale;
        return true;
    default:
        return false;
    }
}

s32 ModuleLocomotorPostProcessCameraFaceDPD::GetNumCurrentPlayers()
{
    const IPointerPlayers* players = GetPointerPlayers();
    s32 count = 0;
    // The index is unsigned, so it is tested before it is lowered; a loop that waited for it to
    // drop below 0 would not end.
    for (u32 i = kPlayers; i-- > 0;)
    {
        // Besides counting, this refreshes the flags that the loops in OnPostProcess read, so it
        // has to run before them on every step.
        m_ActivePlayer[i] = players != nullptr && players->IsPlayerConnected(i);
        if (m_ActivePlayer[i])
            ++count;
    }
    return count;
}

void ModuleLocomotorPostProcessCameraFaceDPD::Angles(f32 nx, f32 ny, f32 dt, f32 f, f32 k, f32& yaw,
                                                     f32& pitch)
{
    // Here y and p are the yaw and pitch limits in degrees, already scaled by the on factor, not
    // coordinates. Scaling the limit makes the turn fade in and out with the switches.
    const f32 y = m_MaxYawAngle * f;
    const f32 p = m_MaxPitchAngle * f;
    // Both modes with a memory keep a position from -1 to 1 and turn it into angles here, so a
    // changed limit acts at once on the remembered position.
    auto sticky = [&]
    {
        yaw = m_StickyXPos * y * kDegreesToRadians;
        pitch = m_StickyYPos * p * kDegreesToRadians;
    };
    switch (m_MovementOption)
    {
    // The pointer's place, 0 at the centre and 1 at the edge, is used directly as a share of the
    // limit. It is not clamped in this and the three power modes, so a pointer outside the region
    // turns past the limit.
    case MOVEMENTRATE_LINEAR:
        yaw = nx * y * kDegreesToRadians;
        pitch = ny * p * kDegreesToRadians;
        return;
    // The absolute value in the even powers keeps the sign, so that left stays left. At nx = -0.5
    // the shares are -0.25 here, -0.125 for the third power and -0.0625 for the fourth: the higher
    // the power, the calmer the centre.
    case MOVEMENTRATE_EXPONENTIAL_X2:
        yaw = nx * std::fabs(nx) * y * kDegreesToRadians;
        pitch = ny * std::fabs(ny) * p * kDegreesToRadians;
        return;
    case MOVEMENTRATE_EXPONENTIAL_X3:
        yaw = nx * nx * nx * y * kDegreesToRadians;
        pitch = ny * ny * ny * p * kDegreesToRadians;
        return;
    case MOVEMENTRATE_EXPONENTIAL_X4:
        yaw = nx * std::fabs(nx * nx * nx) * y * kDegreesToRadians;
        pitch = ny * std::fabs(ny * ny * ny) * p * kDegreesToRadians;
        return;
    case MOVEMENTRATE_LINEAR_SMOOTH:
    {
        // c is the share of the old position that is kept. With dt at 0.1 and a scale of 0.5 it is
        // 0.8, so a fifth of the way is covered; once dt reaches the scale it is 0 and the
        // position lands on the target. Without the floor at 0 a long step would overshoot.
        const f32 c = std::max(0.0f, 1.0f - dt / m_MovementScale);
        const f32 cx = std::clamp(nx, -1.0f, 1.0f);
        const f32 cy = std::clamp(ny, -1.0f, 1.0f);
        m_StickyXPos = cx + (m_StickyXPos - cx) * c;
        m_StickyYPos = cy + (m_StickyYPos - cy) * c;
        sticky();
        return;
    }
    case MOVEMENTRATE_STICKY:
    {
        const f32 z = GetMovePos();
        // A dead zone around the centre. With z at 0.2 a pointer at 0.5 gives 0.3, one at -0.5
        // gives -0.3 and one at 0.1 gives 0. Taking z away lets the speed start from 0 at the
        // zone's edge instead of jumping.
        auto velocity = [z](f32 n) { return n > z ? n - z : (n < -z ? n + z : 0.0f); };
        // Divided by the limit because the position is multiplied by it again later, which keeps
        // the speed in degrees independent of the limit. With k at 1, a velocity of 0.3 and a
        // scale of 0.5 the view turns 3 degrees a step: 0.1 of a 30 degree limit. A limit of 0 is
        // skipped to avoid the division, and dt plays no part.
        if (m_MaxYawAngle != 0.0f)
            m_StickyXPos += 20.0f * k * velocity(nx) * m_MovementScale / m_MaxYawAngle;
        if (m_MaxPitchAngle != 0.0f)
            m_StickyYPos += 20.0f * k * velocity(ny) * m_MovementScale / m_MaxPitchAngle;
        // Keeps the position from running on past the limit while the pointer rests at an edge; it
        // would otherwise have to come all the way back before the view turned again.
        m_StickyXPos = std::clamp(m_StickyXPos, -1.0f, 1.0f);
        m_StickyYPos = std::clamp(m_StickyYPos, -1.0f, 1.0f);
        sticky();
        return;
    }
    // A mode outside the list turns nothing, but both outputs must still be set.
    default:
        yaw = pitch = 0.0f;
        return;
    }
}

void ModuleLocomotorPostProcessCameraFaceDPD::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    // Stepped even while the module is inactive, unlike the base's switches, so a change of limit
    // that is under way still finishes.
    m_YawAngleTransition.Update(now);
    m_PitchAngleTransition.Update(now);
    m_MaxYawAngle = m_YawAngleTransition.GetCurrentValue();
    m_MaxPitchAngle = m_PitchAngleTransition.GetCurrentValue();
    // Comes ahead of the factor, region and player checks, so it runs on each activated step
    // whatever they decide.
    if (IsActivated())
        ModifyWorldMatrix(world);
    // Once the effect has faded out the remembered position goes back to the centre, so the next
    // TurnOn starts from a straight view and not from the last angle.
    const f32 f = GetOnFactor();
    if (!(f > 0.00001f))
        m_StickyXPos = m_StickyYPos = 0.0f;
    if (!IsActivated() || !(f > 0.00001f))
        return;
    // The index is checked against the list's size before use; with no valid region there is
    // nothing to measure the pointers against.
    const long region = RenderRegionManager::active_RenderRegion;
    if (region < 0 || region >= static_cast<long>(std::size(RenderRegionManager::RenderRegionList)))
        return;
    // Half the size serves twice below, as the centre of the region and as the distance from it to
    // an edge.
    const f32 w = 0.5f * static_cast<f32>(RenderRegionManager::RenderRegionList[region].VirtualWidth);
    const f32 h = 0.5f * static_cast<f32>(RenderRegionManager::RenderRegionList[region].VirtualHeight);
    // A region of no size has no centre to turn from.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    // Also fills m_ActivePlayer for the loops below. With no one connected the matrix is left as
    // it is, and the division by n further down cannot meet 0.
    const s32 n = GetNumCurrentPlayers();
    if (n <= 0)
        return;
    // Only the sticky mode uses k, to change its speed when several pointers share the view.
    const f32 k = n > 1 ? m_TwoPlayerMovementScale : 1.0f;
    const BlueprintModuleLocomotorPostProcessCameraFaceDPD& b = Data();
    // The average of option 1 is summed from 0, since the loop adds every connected player, the
    // first included. The other options start from player 0: 2 moves to the smallest x, 3 to the
    // largest, and both leave y as it is.
    f32 x = b.m_InputOption == 1 ? 0.0f : m_XPosition[0];
    f32 y = b.m_InputOption == 1 ? 0.0f : m_YPosition[0];
    f32 dx2 = 0.0f;
    f32 dy2 = 0.0f;
    for (u32 i = 0; i < kPlayers; ++i)
    {
        if (!m_ActivePlayer[i])
            continue;
        switch (b.m_InputOption)
        {
        case 1:
            x += m_XPosition[i];
            y += m_YPosition[i];
            break;
        case 2:
            x = std::min(x, m_XPosition[i]);
            break;
        case 3:
            x = std::max(x, m_XPosition[i]);
            break;
        default:
            break;
        }
        if (b.m_FovScale)
        {
            // Stopping at j < i visits each pair of connected players once. The widest gaps in x
            // and y are kept apart and may come from different pairs; they stay squared until the
            // root is needed.
            for (u32 j = 0; j < i; ++j)
            {
                if (!m_ActivePlayer[j])
                    continue;
                const f32 ddx = m_XPosition[i] - m_XPosition[j];
                const f32 ddy = m_YPosition[i] - m_YPosition[j];
                dx2 = std::max(dx2, ddx * ddx);
                dy2 = std::max(dy2, ddy * ddy);
            }
        }
    }
    if (b.m_InputOption == 1)
    {
        x /= static_cast<f32>(n);
        y /= static_cast<f32>(n);
    }
    // Maps the region to -1 to 1. In a region 640 wide w is 320, so a pointer at 480 gives 0.5 and
    // one at 0 gives -1.
    const f32 nx = (x - w) / w;
    const f32 ny = (y - h) / h;
    // Steps that returned earlier did not store their time, so after a pause dt covers the whole
    // gap, and on the first step it counts from time 0. The smooth mode then goes straight to its
    // target.
    const f32 dt = now.GetTimeDiffSeconds(m_PreviousFrame);
    m_PreviousFrame = now;
    f32 yaw = 0.0f;
    f32 pitch = 0.0f;
    Angles(nx, ny, dt, f, k, yaw, pitch);
    // Only an active camera module of the same entity is widened. The result is null when the
    // option is off, no camera is found or the cast fails, and the turn then goes on without the
    // zoom.
    auto* camera = b.m_FovScale ? dynamic_cast<ModuleCamera*>(m_Entity.FindModuleOfType(
                                      KindOf::KINDOF_CAMERA, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed))
                                : nullptr;
    if (camera != nullptr)
    {
        // The widening in degrees may reach twice the smaller of the two limits, as they stand
        // now.
        const f32 budget = 2.0f * std::min(m_MaxPitchAngle, m_MaxYawAngle);
        const f32 unscaled = camera->GetUnscaledFOV();
        f32 scale = 1.0f;
        if (budget > 0.0f && (dx2 > 0.0f || dy2 > 0.0f))
        {
            // The view widens only when two pointers are more than half the region apart. With w
            // at 320 and a gap of 480 the share is 0.5; limits of 20 and 15 give a budget of 30,
            // so e is 15 degrees, and an unscaled view of 60 gets the scale 75 / 60 = 1.25.
            const f32 e = budget * std::max(std::clamp((std::sqrt(dx2) - w) / w, 0.0f, 1.0f),
                                            std::clamp((std::sqrt(dy2) - h) / h, 0.0f, 1.0f));
            if (e > 0.0f)
                scale = unscaled < 1.0e-6f ? 1.0f : (e + unscaled) / unscaled;
        }
        // Called on each step that gets here, with scale 1 as well, so that the view narrows again
        // when the pointers come together.
        camera->SetFOVScale(scale, 150);
        // Measured on the present view, not on the scale just asked for, so the limits tighten as
        // the view really widens. At 70 degrees against 60 unscaled, half is 5 and a limit of 20
        // leaves 15 to each side.
        const f32 half = 0.5f * (camera->GetCurrentFOV() - unscaled);
        if (half > 0.0f)
        {
            // quirk: the yaw is kept within the pitch's limits and the pitch
            // within the yaw's.
            f32 yawDegrees = yaw / kDegreesToRadians;
            f32 pitchDegrees = pitch / kDegreesToRadians;
            // Written as a minimum over a maximum because std::clamp requires the low bound not to
            // exceed the high one, which no longer holds once half is larger than the limit. The
            // upper bound then decides.
            yawDegrees = std::min(std::max(yawDegrees, -m_MaxPitchAngle + half), m_MaxPitchAngle - half);
            pitchDegrees = std::min(std::max(pitchDegrees, -m_MaxYawAngle + half), m_MaxYawAngle - half);
            yaw = yawDegrees * kDegreesToRadians;
            pitch = pitchDegrees * kDegreesToRadians;
        }
    }
    cMatrix turnX;
    cMatrix turnY;
    // Positive pitch becomes a negative turn about x, while yaw keeps its sign.
    turnX.BuildRotateX(WrapAngle(-pitch));
    turnY.BuildRotateY(WrapAngle(yaw));
    // Multiplied from the left, the turn acts in the entity's own axes and, having no translation,
    // leaves the position alone.
    world = (turnX * turnY) * world;
}

bool ModuleLocomotorPostProcessCameraFaceDPD::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                                   s32 variableEnumAttributeId,
                                                                   s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessCameraFaceDPDGet", "ModuleLocomotorPostProcessCameraFaceDPDSet");
    if (IsTable(variableEnumTypeHash, kTables.set))
        return false;
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // The rows report the blueprint's settings. Limits and scale changed by message are not seen
    // here.
    const BlueprintModuleLocomotorPostProcessCameraFaceDPD& b = Data();
    switch (variableEnumAttributeId)
    {
    case 0:
        return ReadFloat(b.m_DeadSpacePercent, kilnishParam);
    case 1:
        return ReadFloat(b.m_MovementScale, kilnishParam);
    case 2:
        return ReadFloat(b.m_TwoPlayerMovementScale, kilnishParam);
    case 3:
        return ReadFloat(b.m_MaxDegreesX, kilnishParam);
    case 4:
        return ReadFloat(b.m_MaxDegreesY, kilnishParam);
    case 5:
        kilnishParam = b.m_InputOption;
        return true;
    case 6:
        kilnishParam = b.m_MovementOption;
        return true;
    case 7:
        kilnishParam = b.m_FovScale ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessCameraFaceDPD::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                                   s32 variableEnumAttributeId,
                                                                   s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessCameraFaceDPDGet", "ModuleLocomotorPostProcessCameraFaceDPDSet");
    // No row can be written by script: both tables are refused here, and only foreign ones go on
    // to the base.
    if (IsTable(variableEnumTypeHash, kTables.set) || IsTable(variableEnumTypeHash, kTables.get))
        return false;
    return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                                kilnishParam);
}

// ---- walking bob

ModuleLocomotorPostProcessHuman::ModuleLocomotorPostProcessHuman(BlueprintModuleLocomotorPostProcessHuman* b,
                                                                 Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_lastStepTime(0u), m_PunchA(b->m_PunchA),
      m_DecayA(b->m_DecayA), m_PunchB(b->m_PunchB), m_DecayB(b->m_DecayB), m_DecayC(b->m_DecayC),
      m_PitchScale(b->m_PitchScale), m_MinVelocity(b->m_MinVelocity), m_MaxVelocity(b->m_MaxVelocity),
      m_MinPeriod(b->m_MinPeriod), m_MaxPeriod(b->m_MaxPeriod), m_SurfaceType(b->m_SurfaceType),
      m_MaxVerticalPercent(b->m_MaxVerticalPercent)
{
}

void ModuleLocomotorPostProcessHuman::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    // The time since the last counted footstep, not since the last call. A clock standing still or
    // gone back gives no positive dt and ends here, before the division below.
    const f32 dt = now.GetTimeDiffSeconds(m_lastStepTime);
    if (!IsActivated() || !(dt > 0.0f))
        return;
    // A mean speed since the last footstep, pauses and vertical movement included.
    const f32 v = (world.wa - m_lastPosition).Length() / dt;
    // Where the speeds leave no range, a walk is at the full or the least rate.
    f32 a = (v - m_MinVelocity) / (m_MaxVelocity - m_MinVelocity);
    // Equal speed limits make the division infinite or not a number, and std::clamp could not
    // repair the latter.
    if (!std::isfinite(a))
        a = v >= m_MinVelocity ? 1.0f : 0.1f;
    // With speeds from 1 to 5, walking at 3 gives 0.5. Standing still gives -0.25, raised to 0.1,
    // so a bob already begun dies away faintly instead of reversing.
    a = std::clamp(a, 0.1f, 1.0f);
    const f32 pitch = a * (m_currentPunchA + m_currentPunchB + m_currentPunchC) / m_PitchScale;
    // Faded after the pitch was taken, so a new footstep's punches first show at full size. The
    // decay is a factor per call, not per second.
    m_currentPunchA *= m_DecayA;
    m_currentPunchB *= m_DecayB;
    m_currentPunchC *= m_DecayC;
    // A pitch scale of 0 leaves no finite pitch, which must not get into the matrix; tiny angles
    // are skipped as not worth the product.
    if (std::isfinite(pitch) && std::fabs(pitch) > 0.001f)
    {
        const cVector position = world.wa;
        cMatrix turn;
        turn.BuildRotateX(WrapAngle(pitch));
        world = turn * WithoutTranslation(world);
        world.SetTrans(position);
    }
    // The faster the walk, the shorter the time between footsteps. With speeds from 1 to 5 and
    // periods from 0.8 down to 0.4, a speed of 3 gives 0.8 - 2 * 0.4 / 4 = 0.6 seconds.
    f32 period =
        m_MaxPeriod + (v - m_MinVelocity) * (m_MinPeriod - m_MaxPeriod) / (m_MaxVelocity - m_MinVelocity);
    if (!std::isfinite(period))
        period = v >= m_MaxVelocity ? m_MinPeriod : m_MaxPeriod;
    // Speeds outside the range would carry the line past its ends, so the period is held between
    // the two.
    period = std::max(m_MinPeriod, std::min(period, m_MaxPeriod));
    // Too slow or too soon: time and place of the last footstep stay as they are, so the distance
    // goes on adding up until a step is due.
    if (!(v >= m_MinVelocity) || !(dt >= period))
        return;
    // Taken before the stored position is replaced, as it would be zero afterwards.
    const cVector d = world.wa - m_lastPosition;
    m_lastPosition = world.wa;
    m_lastStepTime = now;
    // A mostly vertical move, such as a fall, makes no footstep. With a percentage of 0.5 a move
    // of (3, 4, 0) has the length 5, and 2.5 is less than 4. Time and place were already stored,
    // so the next footstep is measured from here.
    if (!(d.Length() * m_MaxVerticalPercent >= std::fabs(d.y)))
        return;
    // The three punches add up to 0, so the bob begins without a jerk and grows from their
    // different decays. With punches 4 and 2 the third is -6; decays of 0.5, 0.8 and 0.9 give the
    // sums 0, -1.8 and -2.58 on the first three calls.
    m_currentPunchA = m_PunchA;
    m_currentPunchB = m_PunchB;
    m_currentPunchC = -(m_PunchA + m_PunchB);
    const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessHuman*>(m_pBlueprint);
    const Blueprint* step = FindBlueprint(b.m_StepFX);
    // Without an effect the bob still plays, as its punches are already set.
    if (step == nullptr)
        return;
    FXParams params;
    params.SetParam(FXParamType::CALLING_SEED, b.m_Seed);
    // The strength as a whole percentage: a lies between 0.1 and 1, so the effect gets about 10 to
    // 100.
    params.SetParam(FXParamType::FORCE_PERCENT, FloatToS32(100.0f * a));
    params.SetParam(FXParamType::AUDIO_SURFACE, m_SurfaceType);
    step->Execute(m_Entity, kNoEntity, &params);
}

bool ModuleLocomotorPostProcessHuman::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                           s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessHumanGet", "ModuleLocomotorPostProcessHumanSet");
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // The array order is the row numbering for rows 0 to 9, and the set side repeats it; the two
    // must change together.
    const f32* floats[] = {&m_PunchA,     &m_DecayA,      &m_PunchB,      &m_DecayB,    &m_DecayC,
                           &m_PitchScale, &m_MinVelocity, &m_MaxVelocity, &m_MinPeriod, &m_MaxPeriod};
    const s32 id = variableEnumAttributeId;
    if (id >= 0 && id < 10)
        return ReadFloat(*floats[id], kilnishParam);
    switch (id)
    {
    case 10:
        kilnishParam = m_SurfaceType;
        return true;
    case 11:
        return ReadFloat(m_MaxVerticalPercent, kilnishParam);
    case 12:
        // The step effect is read from the blueprint and has no counterpart on the set side.
        kilnishParam = static_cast<s32>(
            static_cast<const BlueprintModuleLocomotorPostProcessHuman*>(m_pBlueprint)->m_StepFX);
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessHuman::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                           s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessHumanGet", "ModuleLocomotorPostProcessHumanSet");
    if (!IsTable(variableEnumTypeHash, kTables.set))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Values are stored unchecked, which is why the step tests its quotients for finite results.
    f32* floats[] = {&m_PunchA,     &m_DecayA,      &m_PunchB,      &m_DecayB,    &m_DecayC,
                     &m_PitchScale, &m_MinVelocity, &m_MaxVelocity, &m_MinPeriod, &m_MaxPeriod};
    const s32 id = variableEnumAttributeId;
    if (id >= 0 && id < 10)
    {
        *floats[id] = BitsFloat(kilnishParam);
        return true;
    }
    if (id == 10)
    {
        m_SurfaceType = kilnishParam;
        return true;
    }
    if (id == 11)
    {
        m_MaxVerticalPercent = BitsFloat(kilnishParam);
        return true;
    }
    return false;
}

// ---- offset

ModuleLocomotorPostProcessOffset::ModuleLocomotorPostProcessOffset(
    BlueprintModuleLocomotorPostProcessOffset* b, Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_OffsetType(b->m_OffsetType)
{
    // A transition of no length from time 0, so the blueprint's offset does not slide in at the
    // start.
    m_OffsetTransition.StartTransition(cTime(0u), 0, m_OffsetTransition.GetCurrentPoint(), b->m_Offset);
}

void ModuleLocomotorPostProcessOffset::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE, this);
}

bool ModuleLocomotorPostProcessOffset::HandleMessage(const Message& message, u32)
{
    // There is no test for activation, so an offset sent to an inactive module is kept and its
    // time runs from now on.
    OffsetType type = OFFSET_RELATIVE;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE:
        break;
    case KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE:
        type = OFFSET_ABSOLUTE;
        break;
    case KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE:
        type = MOVE_TO_XYZ;
        break;
    default:
        return false;
    }
    // A message without its payload changes nothing but still counts as handled.
    if (const auto* move = GetPayload<MoveXYZData>(message))
        OnOffset(move->location, static_cast<s32>(move->msecs), type);
    return true;
}

void ModuleLocomotorPostProcessOffset::OnOffset(const cVector& offset, s32 msecs, OffsetType type)
{
    // The type changes at once while the vector glides from its present value, which is then read
    // in the new sense. A relative offset of (0, 2, 0) followed by a move to a place starts that
    // move at the world point (0, 2, 0).
    m_OffsetType = type;
    m_OffsetTransition.StartTransition(GameNow(), msecs, m_OffsetTransition.GetCurrentPoint(), offset);
}

void ModuleLocomotorPostProcessOffset::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    const f32 f = GetOnFactor();
    if (!IsActivated() || !(f > 0.0001f))
        return;
    // Reached only while the effect is on. Time is passed in absolute form, so steps skipped
    // before do not lengthen the glide.
    m_OffsetTransition.Update(now);
    const cVector o = m_OffsetTransition.GetCurrentPoint();
    // A copy, so that rotation and scale carry over and the original matrix remains for the blend
    // below.
    cMatrix moved = world;
    switch (m_OffsetType)
    {
    case OFFSET_RELATIVE:
        // Apply carries the offset through the entity's own axes, so it turns with the entity; the
        // absolute case below adds it along the world's axes.
        moved.SetTrans(world.Apply(o));
        break;
    case OFFSET_ABSOLUTE:
        moved.SetTrans(world.wa + o);
        break;
    // Covers MOVE_TO_XYZ and any other number a script has stored: the vector itself becomes the
    // position.
    default:
        moved.SetTrans(o);
        break;
    }
    BlendTowards(world, moved, f);
}

bool ModuleLocomotorPostProcessOffset::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessOffsetGet", "ModuleLocomotorPostProcessOffsetSet");
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Only the type has a row; the offset vector cannot be read here.
    return ReadRowZero(variableEnumAttributeId, m_OffsetType, kilnishParam);
}

bool ModuleLocomotorPostProcessOffset::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessOffsetGet", "ModuleLocomotorPostProcessOffsetSet");
    if (!IsTable(variableEnumTypeHash, kTables.set))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Takes effect on the next step without restarting the transition, and the number is not
    // checked.
    return WriteRowZero(variableEnumAttributeId, m_OffsetType, kilnishParam);
}

// ---- rotate

ModuleLocomotorPostProcessRotate::ModuleLocomotorPostProcessRotate(
    BlueprintModuleLocomotorPostProcessRotate* b, Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_RotationType(b->m_RotationType)
{
    // The angles move without the smooth curve. Set before the transition starts, and it stays in
    // force for the later ones.
    m_AnglesTransition.SetFlags(Transition::SMOOTH_CURVE, false);
    // The blueprint gives degrees, while the transition holds radians from here on.
    m_AnglesTransition.StartTransition(cTime(0u), 0, m_AnglesTransition.GetCurrentPoint(),
                                       b->m_Angles * kDegreesToRadians);
}

void ModuleLocomotorPostProcessRotate::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_ROTATE, this);
}

bool ModuleLocomotorPostProcessRotate::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_LOCOMOTION_ROTATE)
        return false;
    const auto* rotate = GetPayload<RotateXYZData>(message);
    if (rotate == nullptr)
        return false;
    // The angles are passed on without conversion, so the sender has to give radians, unlike the
    // blueprint.
    OnRotate(cVector(rotate->newAngleX, rotate->newAngleY, rotate->newAngleZ), rotate->time,
             rotate->rotationType);
    return true;
}

void ModuleLocomotorPostProcessRotate::OnRotate(const cVector& angles, s32 msecs, s32 type)
{
    m_RotationType = type;
    const cVector current = m_AnglesTransition.GetCurrentPoint();
    // A relative turn adds to the angles reached so far, not to the earlier target: half way from
    // 0 to 1, a further 1 ends at 1.5 and not at 2. With any other type the new angles are the
    // target themselves.
    const cVector from = type == ROTATION_RELATIVE ? current : cVector(0.0f, 0.0f, 0.0f);
    m_AnglesTransition.StartTransition(GameNow(), msecs, current, from + angles);
    // quirk: once rotated, the module reports rotating for good.
    m_IsRotating = true;
}

void ModuleLocomotorPostProcessRotate::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    const f32 f = GetOnFactor();
    if (!IsActivated() || !(f > 0.0001f))
        return;
    m_AnglesTransition.Update(now);
    cMatrix turn;
    // Relative turns add up without limit in the transition, so the angles are wrapped only for
    // building the matrix.
    turn.BuildRotate(WrapAngles(m_AnglesTransition.GetCurrentPoint()));
    const cVector pivot = RenderPivotOf(m_Entity);
    if (pivot != cVector(0.0f, 0.0f, 0.0f))
    {
        cMatrix to;
        cMatrix back;
        to.BuildTranslation(-pivot);
        back.BuildTranslation(pivot);
        // The leftmost matrix acts first: the pivot is moved to the origin, the turn is made there
        // and the pivot is moved back. A pivot at (1, 0, 0) therefore stays where it is while the
        // rest swings around it.
        turn = to * turn * back;
    }
    // A relative turn goes on top of the matrix in the entity's own axes. Any other type replaces
    // the orientation by the turn and keeps only the position; as that overwrites the translation,
    // the pivot has no influence there.
    cMatrix turned = turn;
    if (m_RotationType == ROTATION_RELATIVE)
        turned = turn * world;
    else
        turned.SetTrans(world.wa);
    // A factor below 1 gives a part of the turn, so switching the module on or off eases the
    // rotation in or out.
    BlendTowards(world, turned, f);
}

bool ModuleLocomotorPostProcessRotate::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessRotateGet", "ModuleLocomotorPostProcessRotateSet");
    if (!IsTable(variableEnumTypeHash, kTables.get))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    return ReadRowZero(variableEnumAttributeId, m_RotationType, kilnishParam);
}

bool ModuleLocomotorPostProcessRotate::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const Tables kTables =
        TablesOf("ModuleLocomotorPostProcessRotateGet", "ModuleLocomotorPostProcessRotateSet");
    if (!IsTable(variableEnumTypeHash, kTables.set))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    // Changes how the present angles are read from the next step on; unlike OnRotate it starts no
    // transition and does not mark the module as rotating.
    return WriteRowZero(variableEnumAttributeId, m_RotationType, kilnishParam);
}

} // namespace Entities

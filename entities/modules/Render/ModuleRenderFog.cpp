/*
 * Holds two scene modules that act through the render state and not by drawing. The fog module
 * keeps its near and far distances as timed transitions, which messages redirect and each active
 * update advances and writes to the active render region. The distance-scale module measures how
 * far its entity is from the current camera, turns that into a growing, optionally capped scale,
 * and sends it to its own entity as a render modifier, which the entity's render modules pick up.
 * Scripts can read settings of both but write none.
 */
#include "entities/modules/Render/ModuleRenderFog.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/CameraManager.h"
#include "shadercore/RenderRegionManager.h"

namespace Entities
{
namespace
{

using BF = BlueprintModuleRenderFog;
using BD = BlueprintModuleRenderDistanceScale;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsFog[] = {
    KILNOR_BASE_ROWS(BF),
    KILNOR_ROW(BF, "Texture", m_Texture, "jxstl::string"),
    KILNOR_ROW(BF, "Color", m_Color, "U32"),
    KILNOR_ROW(BF, "FallOffType", m_FallOffType, "FogFallOffType::FogFallOffType"),
    KILNOR_ROW(BF, "ProjectionType", m_ProjectionType, "FogProjectionType::FogProjectionType"),
    KILNOR_ROW(BF, "Znear", m_Znear, "FP32"),
    KILNOR_ROW(BF, "Zfar", m_Zfar, "FP32"),
    KILNOR_ROW(BF, "Ybottom", m_Ybottom, "FP32"),
    KILNOR_ROW(BF, "Ytop", m_Ytop, "FP32"),
    KILNOR_ROW(BF, "Radius", m_Radius, "FP32"),
    KILNOR_ROW(BF, "FalloffStart", m_FalloffStart, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsDistanceScale[] = {
    KILNOR_BASE_ROWS(BD),
    KILNOR_ROW(BD, "MaxScale", m_MaxScale, "cVector"),
    KILNOR_ROW(BD, "StartDist", m_StartDist, "FP32"),
    KILNOR_ROW(BD, "StepDist", m_StepDist, "FP32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoFog;
InfoBlueprintModule s_InfoDistanceScale;

const Registration::ModuleTypeRow kSceneTypes[] = {
    KILNOR_TYPE_ROW(2, 8, BlueprintModuleRenderDistanceScale, s_InfoDistanceScale, s_VarsDistanceScale),
    KILNOR_TYPE_ROW(3, 8, BlueprintModuleRenderFog, s_InfoFog, s_VarsFog),
};

// The transitions are started and advanced on this one clock, not on the time handed to Update, so
// the two ends of a transition are measured alike.
const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// The colour with its four bytes in reverse order.
u32 Reversed(u32 c)
{
    // 0x11223344 becomes 0x44332211. Applying it twice gives the original colour back.
    return (c >> 24) | ((c >> 8) & 0xFF00u) | ((c << 8) & 0xFF0000u) | (c << 24);
}

cVector ViewPosition()
{
    // With no camera manager the world origin stands in for the viewer.
    if (CameraManager* cameras = CameraManager::GetSingleton())
        return *cameras->GetViewPosition(false);
    return cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

const ModuleCamera* ActiveCamera(const Entity& entity)
{
    // Null when the entity has no camera module or only inactive ones, so callers have to test the
    // result.
    return dynamic_cast<const ModuleCamera*>(
        entity.FindModuleOfType(KindOf::KINDOF_CAMERA, ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

} // namespace

std::span<const Registration::ModuleTypeRow> RenderSceneModuleTypes()
{
    return kSceneTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRenderFog, ModuleRenderFog)
KILNOR_MODULE_FACTORY(BlueprintModuleRenderDistanceScale, ModuleRenderDistanceScale)

// ---- ModuleRenderFog -------------------------------------------------------------------------

ModuleRenderFog::ModuleRenderFog(BlueprintModuleRenderFog* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // A zero-length transition from the distance to itself, followed by an update, gives
    // GetCurrentValue the blueprint's distance even if a change message comes before the first
    // module update.
    m_NearPlane.StartTransition(Now(), 0, blueprint->m_Znear, blueprint->m_Znear);
    m_NearPlane.Update(Now());
    m_FarPlane.StartTransition(Now(), 0, blueprint->m_Zfar, blueprint->m_Zfar);
    m_FarPlane.Update(Now());
}

void ModuleRenderFog::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FOG_CHANGE_NEAR, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FOG_CHANGE_FAR, this);
}

void ModuleRenderFog::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    // Runs at the start of the render update, with no frames slept between calls.
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_RENDERUPDATE_BEGIN;
}

bool ModuleRenderFog::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    // Both messages share the code below; the id only picks the plane.
    if (id != KilnorMessage::MESSAGE_FOG_CHANGE_NEAR && id != KilnorMessage::MESSAGE_FOG_CHANGE_FAR)
        return false;
    if (const ChangeFloat* change = GetPayload<ChangeFloat>(message))
    {
        Transition& plane = id == KilnorMessage::MESSAGE_FOG_CHANGE_NEAR ? m_NearPlane : m_FarPlane;
        // Starts from where the plane is now, not from its old target, so a change in mid-course
        // does not jump: a near plane at 30 on its way from 10 to 50 moves on from 30. The message
        // counts as handled even without a payload.
        plane.StartTransition(Now(), change->time, plane.GetCurrentValue(), change->newVal);
    }
    return true;
}

s32 ModuleRenderFog::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // While inactive the distances stand still and the region's fog is left alone; switching it
    // off is the job of Deactivate.
    if (!IsActivated())
        return 0;
    m_NearPlane.Update(Now());
    m_FarPlane.Update(Now());
    // A curve from data that names none is the linear one.
    const u32 type = Data().m_FallOffType <= FogFallOffType::INVERSE_EXPONENTIAL_SQUARED
                         ? Data().m_FallOffType
                         : FogFallOffType::LINEAR;
    // Written again on every active update, because the planes may have moved and the active
    // region may be another one. The blueprint stores the colour in the opposite byte order, hence
    // Reversed.
    RenderRegionManager::SetFogEnable(RenderRegionManager::active_RenderRegion, true);
    RenderRegionManager::SetFogParams(0, static_cast<FogType>(type), m_NearPlane.GetCurrentValue(),
                                      m_FarPlane.GetCurrentValue(), 0.0f, 1.0f, Reversed(Data().m_Color));
    return 0;
}

void ModuleRenderFog::Deactivate()
{
    ModuleBase::Deactivate();
    // Needed because Update returns early once the module is inactive and would leave the fog on.
    RenderRegionManager::SetFogEnable(RenderRegionManager::active_RenderRegion, false);
}

bool ModuleRenderFog::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRenderFogGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BF& b = Data();
    switch (variableEnumAttributeId)
    {
    // The s32 parameter cannot carry text, so the texture is given as the value RegisterScriptName
    // returns for it.
    case 0:
        kilnishParam = RegisterScriptName(b.m_Texture);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(b.m_Color);
        return true;
    case 2:
        kilnishParam = static_cast<s32>(b.m_FallOffType);
        return true;
    case 3:
        kilnishParam = static_cast<s32>(b.m_ProjectionType);
        return true;
    default:
        break;
    }
    // Attributes 4 to 9 index this array after subtracting 4, so 6 reads m_Ybottom; the order is
    // part of the script interface. These are the blueprint's distances, not the current position
    // of a moving plane.
    const f32 floats[6] = {b.m_Znear, b.m_Zfar, b.m_Ybottom, b.m_Ytop, b.m_Radius, b.m_FalloffStart};
    const s32 at = variableEnumAttributeId - 4;
    if (at < 0 || at >= 6)
        return false;
    kilnishParam = FloatBits(floats[at]);
    return true;
}

bool ModuleRenderFog::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRenderFogSet");
    // Scripts cannot write fog values here; the distances change through the two messages instead.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// ---- ModuleRenderDistanceScale ---------------------------------------------------------------

cVector DistanceScale(f32 d, f32 start, f32 step, const cVector& max)
{
    // The scale is 1 up to the start distance and then grows by 1 for each step: with start 10 and
    // step 5, a distance of 20 gives (20 - 10) / 5 + 1 = 3.
    cVector s(1.0f, 1.0f, 1.0f, 0.0f);
    if (d > start)
        s.Mul(s, (d - start) / step + 1.0f); // the fourth component stays 0
    // An all-zero max means no cap. One nonzero component switches the cap on for all three axes,
    // so an axis left at 0 is then capped to 0. With a cap, a step of 0 past the start jumps
    // straight to the cap, since the minimum of infinity and max is max.
    if (max.x != 0.0f || max.y != 0.0f || max.z != 0.0f || max.w != 0.0f)
        s.Set(std::min(s.x, max.x), std::min(s.y, max.y), std::min(s.z, max.z), 0.0f);
    // A step of 0 from data grows without end: an unbounded scale stays 1.
    if (!s.IsFinite())
        s.Set(1.0f, 1.0f, 1.0f, 0.0f);
    return s;
}

void ModuleRenderDistanceScale::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    // Runs on the pre-render channel without sleeping, so the scale follows camera movement from
    // frame to frame.
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_PRERENDER;
}

cVector ModuleRenderDistanceScale::GetCurrentCamLocation()
{
    // The camera found last time is remembered by entity id, not by pointer, and looked up afresh
    // on each call, so the full search below is skipped while it stays current.
    if (const Entity* known = FindEntity(m_CurrentCameraEntity))
    {
        const ModuleCamera* camera = ActiveCamera(*known);
        // The id is kept in this case, so the view position serves until that entity has an active
        // camera again.
        if (camera == nullptr)
            return ViewPosition();
        if (camera->IsCurrentCam())
            return known->GetPosition();
        // The remembered camera is active but no longer the current one; forget it and search for
        // its successor.
        m_CurrentCameraEntity = kNoEntity;
    }
    // Takes the first entity whose active camera is the current one and remembers it. If none is
    // found the id stays unset and the next call searches again.
    for (ManagerEntity::iterator it(MakeKindOfBits({KindOf::KINDOF_CAMERA}), MatchAnyBits); !it.end(); ++it)
    {
        const ModuleCamera* camera = ActiveCamera(**it);
        if (camera != nullptr && camera->IsCurrentCam())
        {
            m_CurrentCameraEntity = it.GetId();
            return (*it)->GetPosition();
        }
    }
    return ViewPosition();
}

s32 ModuleRenderDistanceScale::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // An inactive module sends nothing, so the render modules keep the last modifier they were
    // given.
    if (!IsActivated())
        return 0;
    const BD& b = Data();
    const cVector d = m_Entity.GetPosition() - GetCurrentCamLocation();
    const cVector s = DistanceScale(d.Length(), b.m_StartDist, b.m_StepDist, b.m_MaxScale);
    cMatrix modifier;
    // Zeroed first because only the diagonal is filled in: the matrix scales along the axes
    // without turning or moving the model. ModuleRenderBase stores it in place of the previous
    // one, so the scales of successive frames do not multiply.
    modifier.BuildZero();
    modifier.xa.x = s.x;
    modifier.ya.y = s.y;
    modifier.za.z = s.z;
    modifier.wa.w = s.w;
    (void)m_Entity.HandleMessage(MessageGeneric<cMatrix, KilnorMessage::MESSAGE_RENDER_MODIFIER>(modifier),
                                 m_Entity.GetId());
    return 0;
}

bool ModuleRenderDistanceScale::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRenderDistanceScaleGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    // Only the two distances can be read. MaxScale, a vector, has no case, so attribute 0 answers
    // false.
    switch (variableEnumAttributeId)
    {
    case 1:
        kilnishParam = FloatBits(Data().m_StartDist);
        return true;
    case 2:
        kilnishParam = FloatBits(Data().m_StepDist);
        return true;
    default:
        return false;
    }
}

bool ModuleRenderDistanceScale::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRenderDistanceScaleSet");
    // No attribute of this table is writable; other tables still go to the base class.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities

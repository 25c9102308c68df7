/*
 * Moves an entity's scale along a single transition. LoadPostProcess has to run first: it gives
 * the transition a start point and registers for the change message. A message or a direct call
 * then reaches OnScale, which aims the transition at the new scale and sets m_Changing. Update
 * advances the transition and, while that flag stands, copies the point reached into m_Scale and
 * on to the entity.
 */
#include "entities/modules/Render/ModuleScaler.h"

#include <limits>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/loop/Clocks.h"

namespace Entities
{

namespace
{

using B = BlueprintModuleScaler;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsScaler[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "Scale", m_Scale, "cVector"),
    KILNOR_ROW(B, "UseOverride", m_UseOverride, "bool"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoScaler;

const Registration::ModuleTypeRow kScalerTypes[] = {
    KILNOR_TYPE_ROW(5, 10, BlueprintModuleScaler, s_InfoScaler, s_VarsScaler),
};

} // namespace

std::span<const Registration::ModuleTypeRow> ScalerModuleTypes()
{
    return kScalerTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleScaler, ModuleScaler)

void ModuleScaler::LoadPostProcess()
{
    const BlueprintModuleScaler& b = Data();
    // A Scale with a NaN or infinite component falls through to the entity blueprint's scale;
    // without a blueprint m_Scale keeps its default (1, 1, 1, 0).
    if (b.m_UseOverride && b.m_Scale.IsFinite())
        m_Scale = b.m_Scale;
    else if (const Blueprint* blueprint = m_Entity.GetBlueprint())
        m_Scale = blueprint->GetScale();
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    m_ScaleTransition.StartTransition(now, 0, m_Scale, m_Scale);
    // A request before the first update starts from this scale.
    m_ScaleTransition.Update(now);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SCALER_CHANGE, this);
}

bool ModuleScaler::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_SCALER_CHANGE)
    {
        if (const auto* data = GetPayload<MoveXYZData>(message))
            OnScale(data->location, data->msecs);
    }
    return true;
}

void ModuleScaler::OnScale(const cVector& newScale, u32 msecs)
{
    if (!newScale.IsFinite())
        return;
    // Durations past the transition's range run as long as it can hold.
    const s32 duration = msecs > static_cast<u32>(std::numeric_limits<s32>::max())
                             ? std::numeric_limits<s32>::max()
                             : static_cast<s32>(msecs);
    // Starting from the point reached lets a request interrupt a running one without a jump: if a
    // change from 1 to 3 stands at 2, the new one goes on from 2.
    m_ScaleTransition.StartTransition(KESTRA::Clocks::GetActiveGameClock(), duration,
                                      m_ScaleTransition.GetCurrentPoint(), newScale);
    m_Changing = true;
}

s32 ModuleScaler::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // A change requested while the module is not activated stays pending, because m_Changing is
    // left set.
    if (!IsActivated())
        return 0;
    m_ScaleTransition.Update(time);
    if (m_Changing)
    {
        m_Scale = m_ScaleTransition.GetCurrentPoint();
        m_Entity.SetScale(m_Scale);
        // Worked out after the write, so the update that ends the transition still hands the
        // entity its final scale.
        m_Changing = m_ScaleTransition.IsTransitioning();
    }
    return 0;
}

bool ModuleScaler::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                        s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleScalerGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 1)
        return false;
    kilnishParam = Data().m_UseOverride ? 1 : 0;
    return true;
}

} // namespace Entities

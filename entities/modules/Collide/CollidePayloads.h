// The payloads of the two impact messages, which the entity messages give no
// fixed class: they travel as MessageGeneric records under their ids, and a
// receiver checks the payload tag before it reads them (a data-driven 222 or
// 223 carries nothing and is ignored).
#pragma once

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// MESSAGE_COLLIDE_FX_ON_IMPACT (222). The impact point is a copy, so the
// message is self-contained.
struct CollideFXData
{
    u32 entityId = 0xFFFFFFFFu; // the entity that caused the impact
    f32 force = 0.0f;
    cVector impactPoint{0.0f, 0.0f, 0.0f, 0.0f};
    f32 velocity = 0.0f;
    s32 seed = 0;
    s32 priority = 0;
};

// MESSAGE_ON_ENTITY_IMPACT (223): the other entity and the impact data of
// PhysicsListener::OnEntityImpact (the parts stay with the absent physics
// layer).
struct EntityImpactData
{
    u32 otherEntityId = 0xFFFFFFFFu;
    cVector point{0.0f, 0.0f, 0.0f, 0.0f};
    cVector normal{0.0f, 0.0f, 0.0f, 0.0f};
    cVector velocity{0.0f, 0.0f, 0.0f, 0.0f};
};

using MessageCollideFXOnImpact = MessageGeneric<CollideFXData, KilnorMessage::MESSAGE_COLLIDE_FX_ON_IMPACT>;
using MessageOnEntityImpact = MessageGeneric<EntityImpactData, KilnorMessage::MESSAGE_ON_ENTITY_IMPACT>;

} // namespace Entities

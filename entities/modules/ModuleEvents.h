// What the timer, counter, alarm and score modules share: the parameter block
// and script of an event, the data-driven alert broadcast and the running of
// an effect blueprint on a module's entity.
//
// A parameter block is six s32 handed to the event's script: [0] the module's
// entity, [1] the event's entity parameter and [2] its blueprint parameter,
// both looked up the first time the event runs a script; [3] to [5] start at 0
// and hold what earlier runs of the script wrote back. A script id is -2 until
// looked up, -1 for none, else the script host's id. Main thread only.
#pragma once

#include <bit>
#include <string>

#include "entities/Entity.h"
#include "foundation/core/cTime.h"
#include "foundation/services/ResourceIdentifier.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

inline constexpr s32 kScriptNotLookedUp = -2;
inline constexpr s32 kNoScript = -1;

struct EventParams
{
    s32 m_Values[6] = {};
    bool m_Resolved = false; // [1] and [2] looked up
};

// Writes the entity id into [0] and resolves [1] and [2] once.
s32* FillEventParams(EventParams& params, u32 entityId, const ResourceIdentifier& entityParam,
                     const ResourceIdentifier& blueprintParam);

// The event's broadcast and script, in the order the modules share: the name
// taken while the id is -2, the message (a data-driven id without payload, to
// every entity, sent by the module's entity), the look-up (kept for good), the
// run with the six values.
void TriggerEvent(Entity& entity, s32 messageId, s32& scriptId, const std::string& scriptName,
                  const cTime& now, EventParams& params, const ResourceIdentifier& entityParam,
                  const ResourceIdentifier& blueprintParam);

// Runs blueprint fxId on entity with default parameters whose calling seed is
// seed (the module's); an unknown id runs nothing.
void RunEffectBlueprint(Entity& entity, u32 fxId, s32 seed);

// Script access to a string attribute: the literal's id, and the text of an id.
s32 RegisterScriptName(const std::string& name);
void TakeScriptName(std::string& name, s32 literalId);

// The raw bits of a float and back, as scripts pass them.
[[nodiscard]] inline s32 FloatBits(f32 value)
{
    return std::bit_cast<s32>(value);
}
[[nodiscard]] inline f32 BitsFloat(s32 bits)
{
    return std::bit_cast<f32>(bits);
}

} // namespace Entities

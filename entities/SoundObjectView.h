// What the game's audio layer asks of an entity's sound-object module (kind
// KINDOF_SOUNDOBJECT): play a sound event at the entity, by id or by name, and
// set a switch on the entity's sound object (its entity id). Answers are the
// sound glue's: a playing id (0: nothing plays), whether the switch was set.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities
{

class ISoundObjectView
{
public:
    virtual u32 PlaySoundEvent(u32 eventId) = 0;
    virtual u32 PlaySoundEvent(const char* name) = 0;
    virtual bool TriggerSwitch(const char* group, const char* state) = 0;

protected:
    ~ISoundObjectView() = default;
};

} // namespace Entities

/*
 * Writes the trace line for a payload that GetPayload could not match.
 */
#include "entities/Message.h"

namespace Entities
{

void TraceIgnoredPayload(s32 id)
{
    Trace::Line(Trace::kEntities, "message %d carries no payload of the type its receiver reads; ignored",
                id);
}

} // namespace Entities

// The UI tick, "iMsgKyvTick": sent once a UI frame (by the movie manager while
// the UI is off, by the base movie through the system object's "Tick" while it
// is on). Listeners take their queued input and screen sequences advance on
// it. This is the manager's iMsgKyvTick, registered by name on first use when
// no manager has registered it yet. Main thread only.
#pragma once

#include "foundation/events/EventHandler.h"

namespace Mirel::Kyv
{

QXS::CEventId& KyvTickMessage();

} // namespace Mirel::Kyv

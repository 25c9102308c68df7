#include "foundation/loop/Clocks.h"

namespace KESTRA::Clocks
{

cTime m_Clocks[2];
cTime m_GameClock[2];
Timeline m_ActiveTimeline = eTIMELINE_INGAME;

} // namespace KESTRA::Clocks

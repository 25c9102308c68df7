/*
 * Gives the debug switches their starting values; they have no initialisers of their own, so the
 * constructor must call SetDefaults.
 */
#include "foundation/services/DebugGlobals.h"

namespace Debug
{

DebugGlobals::DebugGlobals() : Singleton<DebugGlobals>(this)
{
    SetDefaults();
}

void DebugGlobals::SetDefaults()
{
    m_bEnableDebugSpline = false;
    m_bEnableDebugBox = false;
    m_bEnableDebugPC4Controllers = false;
    m_bEnableDebugWeapons = false;
    m_bEnableDebugDarts = false;
    m_bEnableInvincible = false;
    m_bDebugPCWidescreen = false;
    m_bEnableDebugLockCursor = false;
    m_InStartupSequence = false;
}

} // namespace Debug

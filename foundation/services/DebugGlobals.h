// The program's debug switches, set once at start-up from the command line.
//
// Every switch starts false. The setters store their switch, but the queries
// answer false whatever is stored, so no debug feature is ever switched on.
#pragma once

#include "foundation/core/Singleton.h"

namespace Debug
{

class DebugGlobals : public Singleton<DebugGlobals>
{
public:
    DebugGlobals();
    ~DebugGlobals() = default;

    void SetDefaults();

    void EnableDebugSpline(bool enable) { m_bEnableDebugSpline = enable; }
    void EnableDebugBox(bool enable) { m_bEnableDebugBox = enable; }
    void EnableDebugControllersPC(bool enable) { m_bEnableDebugPC4Controllers = enable; }
    void EnableDebugInvincible(bool enable) { m_bEnableInvincible = enable; }
    void SetDebugPCWidescreen(bool enable) { m_bDebugPCWidescreen = enable; }
    void EnableDebugLockCursorPC(bool enable) { m_bEnableDebugLockCursor = enable; }

    // quirk: the shipped queries report every debug feature as off.
    bool IsDebugSplineEnabled() const { return false; }
    bool IsDebugControllersPCEnabled() const { return false; }
    bool IsDebugPCWidescreen() const { return false; }

    // The stored switches, in this order.
    bool m_bEnableDebugSpline;
    bool m_bEnableDebugBox;
    bool m_bEnableDebugPC4Controllers;
    bool m_bEnableDebugWeapons;
    bool m_bEnableDebugDarts;
    bool m_bEnableInvincible;
    bool m_bDebugPCWidescreen;
    bool m_bEnableDebugLockCursor;
    bool m_InStartupSequence;
};

} // namespace Debug

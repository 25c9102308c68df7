// The interrupt lock for a scope, when the manager asks for it (the package's
// own use; re-entrant for its holder).
#pragma once

#include "platform/os/OSInterrupt.h"

namespace Jx::Input
{
class InterruptGuard
{
public:
    explicit InterruptGuard(bool take) : m_bTaken(take)
    {
        if (m_bTaken)
            m_bLevel = OSDisableInterrupts();
    }
    ~InterruptGuard()
    {
        if (m_bTaken)
            OSRestoreInterrupts(m_bLevel);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    bool m_bTaken;
    bool m_bLevel = false;
};
} // namespace Jx::Input

// Waiting for the window's own thread in the tests that open a window: look
// again after each of its rounds of events, at most 200, however long the
// machine takes over one; never a measure of time.
#pragma once

#include <gtest/gtest.h>

#include "platform/os/OSTypes.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIHostInput.h"

template <typename F> bool Eventually(F done)
{
    for (u32 round = 0; round < 200 && !done(); ++round)
    {
        VIHostSyncInput();
    }
    if (done())
    {
        return true;
    }
    if (VIHostWindowFailed())
    {
        ADD_FAILURE() << "the window thread failed: it gives no more rounds of events";
    }
    return false;
}

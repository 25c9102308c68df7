// sProfilerCounter: accumulates measured intervals of one piece of work.
//
// Times are in the caller's units and unsigned, so a counter that wraps between
// Start and Stop still gives the right interval. Not locked: one thread owns it.
#pragma once

#include "platform/os/OSTypes.h"

struct sProfilerCounter
{
    u32 mBudget;
    u32 mHighTide; // largest interval measured
    u32 mHits;     // number of intervals
    u32 mStamp;    // start of the running measurement
    u32 mPauseStamp;
    u64 mTotal; // sum of the intervals
    u32 mValue; // last interval

    // Clears the measurements; the budget and the pause stamp are kept.
    void Init()
    {
        mHighTide = 0;
        mHits = 0;
        mStamp = 0;
        mTotal = 0;
        mValue = 0;
    }
    void Start(u32 now) { mStamp = now; }
    void Stop(u32 now)
    {
        const u32 d = now - mStamp;
        mValue = d;
        mTotal += d;
        mHits += 1;
        if (d > mHighTide)
            mHighTide = d;
    }
    // Records an interval measured elsewhere.
    void Update(u32 elapsed)
    {
        mStamp = 0;
        Stop(elapsed);
    }
};

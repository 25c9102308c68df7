/*
 * Counts hits per limit and traces only the first, until a reset clears the counts and lets each
 * limit report again.
 */
#include "uiruntime/KyvHostLimitsReport.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/core/Trace.h"

namespace
{
u32 s_Hits[KyvLimit_Count] = {};
} // namespace

void KyvReportLimitOnce(KyvLimitId id, const char* fmt, ...)
{
    if (id >= KyvLimit_Count)
        return;
    // The count rises before the return, so quiet hits are counted too.
    if (s_Hits[id]++ != 0)
        return;
    char text[256];
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(text, sizeof text, fmt, list);
    va_end(list);
    Trace::Line(Trace::kUiRuntime, "%s", text);
}

u32 KyvLimitHits(KyvLimitId id)
{
    return id < KyvLimit_Count ? s_Hits[id] : 0;
}

void KyvResetLimitReports()
{
    for (u32& h : s_Hits)
        h = 0;
}

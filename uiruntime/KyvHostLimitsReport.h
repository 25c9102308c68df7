// One report per host limit: the first time a limit of KyvHostLimits (or a
// host-side repair) is reached, one line goes to the "uiruntime" trace
// channel; later hits stay quiet. Tests read the counts.
#pragma once

#include "platform/os/OSTypes.h"

enum KyvLimitId : u32
{
    KyvLimit_DeferredVectorGrown,
    KyvLimit_StringCut,
    KyvLimit_HashOverflowList,
    KyvLimit_FramesDropped,
    KyvLimit_FrameTimeZero,
    KyvLimit_ProtoChain,
    KyvLimit_ArrayLength,
    KyvLimit_MarkStackFallback,
    KyvLimit_FileCap,
    KyvLimit_MovieRefused,
    KyvLimit_ClassNotBuilt,
    KyvLimit_LinkerList,
    KyvLimit_ClipNesting,
    KyvLimit_DepthRange,
    KyvLimit_ZombieRefused,
    KyvLimit_DisplayInstances,
    KyvLimit_Count,
};

void KyvReportLimitOnce(KyvLimitId id, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Times the limit was hit since the last reset.
u32 KyvLimitHits(KyvLimitId id);
void KyvResetLimitReports();

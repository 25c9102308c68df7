#include "uiruntime/KyvActionInterpreter.h"

#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"

KyvActionInterpreter gKyvActionInterpreter;

bool KyvActionInterpreter::initialize(const KyvInitParmsT& parms)
{
    using M = KyvHighwaterMemoryMetrics;
    M* data = KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_DATASTACK_DEPTH);
    M* calls = KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_CALLSTACK_DEPTH);
    const bool ok = stack.Init(parms.iStackSize, data) && withStack.init(parms.iCallStackDepth, calls) &&
                    setTargetStack.init(parms.iCallStackDepth, calls) &&
                    thisStack.init(parms.iCallStackDepth, calls) &&
                    createdObjectsStack.init(parms.iCallStackDepth, calls);
    bShutDown = false;
    mnStackFrameBase = 0;
    mbSkipTraceBytecodes = parms.bSkipTraceBytecodes;
    gKyvInterpreterView.stack = &stack;
    gKyvInterpreterView.thisStack = &thisStack;
    gKyvInterpreterView.withStack = &withStack;
    gKyvInterpreterView.nNativeParams = 0;
    return ok;
}

void KyvActionInterpreter::shutdown()
{
    stack.Shutdown();
    withStack.shutdown();
    setTargetStack.shutdown();
    thisStack.shutdown();
    createdObjectsStack.shutdown();
    gKyvInterpreterView.stack = nullptr;
    gKyvInterpreterView.thisStack = nullptr;
    gKyvInterpreterView.withStack = nullptr;
    gKyvInterpreterView.nNativeParams = 0;
}

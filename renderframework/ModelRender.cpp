/*
 * Counts Update calls in a file-local counter that GetUpdateCount reads.
 */
#include "renderframework/ModelRender.h"

namespace
{
u32 s_UpdateCount = 0;
}

void cModelRender::Update()
{
    ++s_UpdateCount;
}

u32 cModelRender::GetUpdateCount()
{
    return s_UpdateCount;
}

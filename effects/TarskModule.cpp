#include "effects/TarskModule.h"

cTarskModule cTarskModule::s_Singleton;

eCallResult cTarskModule::Render(sRenderView& view, const cTime&)
{
    mpView = &view;
    return eCALL_SUCCESS;
}

// A font of the font data manager's resources, loaded into a font object.
#pragma once

#include "platform/os/OSTypes.h"
#include "text/fonts/VrelFont.h"

namespace KESTRA::RFW
{

// Loads resource index (0 to below the registered count) into font for the
// material group; false, with font unloaded, when there is no such resource or
// its file does not load.
bool LoadFontResource(cVrelFont& font, s32 index, const char* group);

} // namespace KESTRA::RFW

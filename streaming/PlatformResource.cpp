/*
 * Starts the context number at zero, before any code runs.
 */
#include "streaming/PlatformResource.h"

u32 PlatformResource::s_CurrentContext = 0;

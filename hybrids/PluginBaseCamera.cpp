/*
 * Initialises the camera shot under the seed's camera name, or with a null name when there is no
 * seed.
 */
#include "hybrids/PluginBaseCamera.h"

void PluginBaseCamera::Init(HybridPluginSeed* seed)
{
    const char* name = seed != nullptr ? reinterpret_cast<PluginSeedBaseCamera*>(seed)->mCameraName : nullptr;
    CameraShotBase::Init(name, true);
}

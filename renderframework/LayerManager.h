// The layer groups of the render framework: named groups of layers that the
// scene draws in order, mapped onto the active render regions.
//
// Registering a material on a group and layer registers the group on first use
// (kMaxGroups groups) and asks the shader core for the material. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"

class LayerManager
{
public:
    enum LayerType : s32
    {
        LT_NONE = -1,
        LT_OPAQUE = 0,
        LT_PRIORITY = 1,
        LT_TRANSPARENT = 2,
        LT_LIMIT = 3,
    };

    static constexpr s32 kMaxGroups = 32;
    static const char* const GROUP_DEFAULT_FE;
    static const char* const GROUP_DEFAULT_MSAA_DOWNSAMPLE;

    // The material handle, or the shader core's invalid handle when the group
    // table or the material table is full or the group name is empty.
    static short _Register_Material(long texture, const char* group, short layer, unsigned long uniqueId,
                                    unsigned long flags, LayerType type, const char* shaderName);
    static void UnRegister_Material(short& handle);
    static void UpdateLayerMapping();

    // The group's index, or -1 when it is not registered.
    static s32 FindGroup(const char* group);
    static u32 GetMappingCount();
};

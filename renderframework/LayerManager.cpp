#include "renderframework/LayerManager.h"

#include <cstring>

#include "shadercore/EngineMaterialManager.h"

const char* const LayerManager::GROUP_DEFAULT_FE = "GROUP_DEFAULT_FE";
const char* const LayerManager::GROUP_DEFAULT_MSAA_DOWNSAMPLE = "GROUP_DEFAULT_MSAA_DOWNSAMPLE";

namespace
{
constexpr u32 kGroupNameSize = 48;
char s_Groups[LayerManager::kMaxGroups][kGroupNameSize] = {};
u32 s_MappingCount = 0;

s32 AddGroup(const char* group)
{
    const s32 found = LayerManager::FindGroup(group);
    if (found >= 0)
    {
        return found;
    }
    for (s32 i = 0; i < LayerManager::kMaxGroups; ++i)
    {
        if (s_Groups[i][0] == '\0')
        {
            std::strncpy(s_Groups[i], group, kGroupNameSize - 1);
            return i;
        }
    }
    return -1;
}
} // namespace

s32 LayerManager::FindGroup(const char* group)
{
    if (group == nullptr || *group == '\0')
    {
        return -1;
    }
    for (s32 i = 0; i < kMaxGroups; ++i)
    {
        if (s_Groups[i][0] != '\0' && std::strncmp(s_Groups[i], group, kGroupNameSize - 1) == 0)
        {
            return i;
        }
    }
    return -1;
}

short LayerManager::_Register_Material(long texture, const char* group, short layer, unsigned long uniqueId,
                                       unsigned long flags, LayerType, const char*)
{
    if (group == nullptr || *group == '\0')
    {
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    const s32 index = AddGroup(group);
    if (index < 0)
    {
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    const u32 layerKey = (static_cast<u32>(index) << 16) | static_cast<u16>(layer);
    return EngineMaterialManager::Register(texture, layerKey, static_cast<u32>(uniqueId),
                                           static_cast<u32>(flags));
}

void LayerManager::UnRegister_Material(short& handle)
{
    EngineMaterialManager::UnRegister(handle);
}

void LayerManager::UpdateLayerMapping()
{
    ++s_MappingCount;
}

u32 LayerManager::GetMappingCount()
{
    return s_MappingCount;
}

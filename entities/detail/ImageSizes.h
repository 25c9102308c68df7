// The sizes of the loaded images a handler accepted, by address: unload calls
// carry size 0, so a handler re-reads an image within the size it was given
// at load. Main thread only.
#pragma once

#include <unordered_map>

#include "platform/os/OSTypes.h"

namespace Entities::detail
{

class ImageSizes
{
public:
    void Remember(const void* data, u32 size) { m_Sizes[data] = size; }
    // The size remembered for data, forgotten now; false when none is known.
    bool Take(const void* data, u32& size)
    {
        const auto found = m_Sizes.find(data);
        if (found == m_Sizes.end())
            return false;
        size = found->second;
        m_Sizes.erase(found);
        return true;
    }
    void Clear() { m_Sizes.clear(); }

private:
    std::unordered_map<const void*, u32> m_Sizes;
};

} // namespace Entities::detail

// The native records of several units' lists taken as one list, as the
// natives' fuzz targets pick them.
#pragma once

#include <span>

#include "script/IntrinsicInfo.h"

// The record at index across the lists in order, or null past their end.
inline Script::IntrinsicInfo* NativeAt(std::span<const std::span<Script::IntrinsicInfo* const>> units,
                                       u32 index)
{
    for (const auto& unit : units)
    {
        if (index < unit.size())
            return unit[index];
        index -= static_cast<u32>(unit.size());
    }
    return nullptr;
}

// The order the property screens list a board's squares in: the colour
// groups' streets in board order, the stations, the utilities.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities
{

inline constexpr s32 kPropertyDisplayOrder[] = {1,  3,  6,  8,  9,  11, 13, 14, 16, 18, 19, 21, 23, 24,
                                                26, 27, 29, 31, 32, 34, 37, 39, 5,  15, 25, 35, 12, 28};

} // namespace Entities

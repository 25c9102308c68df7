// The character-animation helpers of the hybrid objects' animation plugin.
#pragma once

namespace KZVUtils
{
// Does nothing: the helpers need no set-up.
inline void Init() {}
} // namespace KZVUtils

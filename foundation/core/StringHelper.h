// Helpers over zero-terminated byte strings.
#pragma once

namespace StringHelper
{

// True when a and b are equal byte for byte up to and including the
// terminating zero (case-sensitive). Both must be valid strings.
[[nodiscard]] bool Equal(const char* a, const char* b);

} // namespace StringHelper

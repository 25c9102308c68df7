/*
 * Walks both strings in step and stops at the first difference or shared terminator.
 */
#include "foundation/core/StringHelper.h"

namespace StringHelper
{

bool Equal(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b)
        {
            return false;
        }
        if (*a == '\0')
        {
            return true;
        }
    }
}

} // namespace StringHelper

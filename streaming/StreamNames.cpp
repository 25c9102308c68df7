/*
 * Reduces paths to one normal form and hashes it, so the queue can compare files by number.
 */
#include "streaming/StreamNames.h"

namespace VOQ
{

u32 HashName(const char* text)
{
    if (text == nullptr || *text == '\0')
    {
        return 0;
    }
    u32 hash = 5381;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // The arithmetic wraps: byte 0xE9 counts as -23 and lowers the product by 23. The text "a"
        // gives 5381 x 33 + 97 = 177670.
        hash = hash * 33u + static_cast<u32>(static_cast<s32>(static_cast<s8>(*p)));
    }
    return hash;
}

FileName::FileName(const char* path)
{
    if (path == nullptr)
    {
        return;
    }
    while (*path == '/' || *path == '\\')
    {
        ++path;
    }
    u32 length = 0;
    bool lastWasSeparator = false;
    for (const char* p = path; *p != '\0' && length < kSize - 1; ++p)
    {
        char c = *p;
        if (c == '/' || c == '\\')
        {
            // Drops the repeats of a run: "\Data//A" is stored as "data/a".
            if (lastWasSeparator)
            {
                continue;
            }
            lastWasSeparator = true;
            c = '/';
        }
        else
        {
            lastWasSeparator = false;
            if (c >= 'A' && c <= 'Z')
            {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        mFileName[length++] = c;
    }
    mFileName[length] = '\0';
    mHashCode = HashName(mFileName);
}

} // namespace VOQ

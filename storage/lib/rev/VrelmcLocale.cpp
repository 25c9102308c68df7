/*
 * Turns a message id into finished text: the host callback supplies the pattern, and numbered
 * placeholders are filled from the arguments. The variadic entry only unpacks its list into an
 * array, and the array form does all the formatting. Both share one callback pointer and one ring
 * of static buffers, so a result is overwritten once the ring comes round again.
 */
#include "storage/lib/rev/VrelmcLocale.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Vrelmc::Locale
{

namespace
{

GetStrCallback gLocaleCallback = nullptr;
char16_t gTrcMsgBuffer[kBuffers][kBufferLength];
u32 gTrcMsgBufferIndex = 0;
constexpr u32 kMaxArguments = 9;

} // namespace

void SetLocaleGetStrCallback(GetStrCallback callback)
{
    gLocaleCallback = callback;
}

u32 GetWstrLength(const char16_t* text)
{
    u32 length = 0;
    while (text != nullptr && text[length] != 0)
    {
        ++length;
    }
    return length;
}

const char16_t* GetString(int strID, const char* parameterTypes, ...)
{
    Argument arguments[kMaxArguments];
    u32 count = 0;
    va_list list;
    va_start(list, parameterTypes);
    // Stops after nine letters, since a placeholder carries one digit from 1 to 9.
    for (const char* kind = parameterTypes; kind != nullptr && *kind != 0 && count < kMaxArguments; ++kind)
    {
        Argument& argument = arguments[count++];
        switch (*kind)
        {
        case 's':
            argument.text = va_arg(list, const char16_t*);
            break;
        // The pointer is discarded but must still be taken from the list, or each later argument
        // would be read from the wrong place.
        case 'p':
            (void)va_arg(list, const void*);
            break;
        default:
            argument.number = va_arg(list, int);
            break;
        }
    }
    va_end(list);
    return GetStringArgs(strID, parameterTypes, arguments, count);
}

const char16_t* GetStringArgs(int strID, const char* parameterTypes, const Argument* arguments, u32 count)
{
    const char16_t* text = gLocaleCallback != nullptr ? gLocaleCallback(strID) : nullptr;
    // Leaves before the ring index moves, so a missing text does not use up a buffer.
    if (text == nullptr)
    {
        return nullptr;
    }
    const u32 kinds =
        parameterTypes != nullptr ? static_cast<u32>(strnlen(parameterTypes, kMaxArguments)) : 0;
    // The smaller of letters and arguments counts: with "sd" and count 1, given is 1, so %1 is
    // replaced and %2 is copied.
    const u32 given = arguments != nullptr ? (count < kinds ? count : kinds) : 0;
    char16_t* out = gTrcMsgBuffer[gTrcMsgBufferIndex];
    u32 used = 0;
    auto put = [&](char16_t c)
    {
        if (used < kBufferLength - 1)
            out[used++] = c;
    };
    for (const char16_t* p = text; *p != 0 && used < kBufferLength - 1; ++p)
    {
        if (*p == u'"')
        {
            continue;
        }
        if (*p == u'%' && p[1] >= u'1' && p[1] <= u'9' && static_cast<u32>(p[1] - u'0') <= given)
        {
            const u32 n = static_cast<u32>(p[1] - u'1');
            const Argument& argument = arguments[n];
            switch (parameterTypes[n])
            {
            case 's':
                for (const char16_t* t = argument.text; t != nullptr && *t != 0 && used < kBufferLength - 1;
                     ++t)
                    put(*t);
                break;
            case 'd':
            {
                // Sixteen is enough for a 32-bit int: -2147483648 takes 11 characters and the
                // terminator.
                char digits[16];
                std::snprintf(digits, sizeof digits, "%d", argument.number);
                for (const char* d = digits; *d != 0; ++d)
                    put(static_cast<char16_t>(*d));
                break;
            }
            default: // "c" and "p" write nothing
                break;
            }
            ++p;
            continue;
        }
        put(*p);
    }
    out[used] = 0;
    gTrcMsgBufferIndex = (gTrcMsgBufferIndex + 1) % kBuffers;
    return out;
}

} // namespace Vrelmc::Locale

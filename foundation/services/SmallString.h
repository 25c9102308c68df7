// A compact text: a pointer and one word holding the owned-copy bit, the length
// (28 bits) and 3 low bits that belong to the string's owner.
//
// A static string refers to the caller's text, which must outlive it; a dynamic
// one owns a copy from the global heap. Every operation keeps the owner bits.
// An empty string points at a shared empty text, so c_str() never answers null.
#pragma once

#include <string>

#include "platform/os/OSTypes.h"

class SmallString
{
public:
    enum StringType
    {
        STRING_STATIC = 0,
        STRING_DYNAMIC = 1,
    };

    SmallString();
    SmallString(const char* text, StringType type);
    // Copies an owned text, refers to the same text as a static one.
    SmallString(const SmallString& other);
    explicit SmallString(const std::string& text);
    // Like the copy constructor; the owner bits of this string stay.
    SmallString& operator=(const SmallString& other);
    ~SmallString() { Release(); }

    // Holds text as given; nothing happens when text is the current text. A
    // null text empties the string.
    void assign(const char* text, StringType type);
    // Frees an owned copy and empties the string.
    void Release();

    const char* c_str() const { return m_Begin; }
    u32 size() const { return m_Size; }
    bool IsDynamic() const { return m_IsDynamic != 0; }

    u32 GetOwnerBits() const { return m_OwnerBits; }
    void SetOwnerBits(u32 bits) { m_OwnerBits = bits & 7u; }

private:
    static const char ms_EmptyText[1];

    const char* m_Begin;
    // Allocated from the low bit up: owner bits 0-2, size 3-30, dynamic bit 31.
    u32 m_OwnerBits : 3;
    u32 m_Size : 28;
    u32 m_IsDynamic : 1;
};

/*
 * Implements a string that either points at the caller's text or owns a heap copy. The
 * constructors and the assignment operator go through assign, which uses Release to drop the old
 * text before taking the new one. The dynamic bit alone decides whether Release frees memory, so
 * it must change together with m_Begin.
 */
#include "foundation/services/SmallString.h"

#include <cstdint>
#include <cstring>

const char SmallString::ms_EmptyText[1] = {'\0'};

SmallString::SmallString() : m_Begin(ms_EmptyText), m_OwnerBits(0), m_Size(0), m_IsDynamic(0) {}

SmallString::SmallString(const char* text, StringType type) : SmallString()
{
    assign(text, type);
}

// Starts from the empty state because assign reads m_Begin and the dynamic bit. The other string's
// owner bits are not taken over; they start at 0.
SmallString::SmallString(const SmallString& other) : SmallString()
{
    assign(other.m_Begin, other.IsDynamic() ? STRING_DYNAMIC : STRING_STATIC);
}

SmallString::SmallString(const std::string& text) : SmallString()
{
    assign(text.c_str(), STRING_DYNAMIC);
}

SmallString& SmallString::operator=(const SmallString& other)
{
    if (&other != this)
    {
        assign(other.m_Begin, other.IsDynamic() ? STRING_DYNAMIC : STRING_STATIC);
    }
    return *this;
}

void SmallString::assign(const char* text, StringType type)
{
    if (text == m_Begin)
    {
        return;
    }
    if (text == nullptr)
    {
        Release();
        return;
    }
    const std::size_t length = std::strlen(text);
    // A text inside the owned copy (a tail of it) would be freed by Release:
    // it is copied first and held as an owned copy whatever the type asked.
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_Begin);
    // With an owned "hello" at address 100, texts at 101 to 105 count as inside, 105 being the
    // terminator.
    const bool insideOwnCopy = IsDynamic() && at > begin && at <= begin + m_Size;
    if (type == STRING_DYNAMIC || insideOwnCopy)
    {
        char* copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
        Release();
        m_Begin = copy;
        m_IsDynamic = 1;
    }
    else
    {
        Release();
        m_Begin = text;
        m_IsDynamic = 0;
    }
    m_Size = static_cast<u32>(length) & 0x0FFFFFFFu;
}

void SmallString::Release()
{
    if (IsDynamic())
    {
        delete[] m_Begin;
        m_IsDynamic = 0;
    }
    // Pointing back at the shared empty text makes a second Release, such as the destructor's,
    // harmless.
    m_Begin = ms_EmptyText;
    m_Size = 0;
}

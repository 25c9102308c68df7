#include "foundation/core/ConstantString.h"

#include <cstring>

#include "foundation/memory/GlobalOperators.h"

char ConstantStringBase::ms_NullString[1] = {'\0'};

ConstantStringBase::ConstantStringBase() : m_pData(ms_NullString) {}

void ConstantStringBase::Assign(const char* text)
{
    // The new copy is made before the old one is freed, so that a text that
    // lies inside the old copy is still readable while it is copied.
    char* copy = ms_NullString;
    if (text != nullptr && text[0] != '\0')
    {
        const std::size_t size = std::strlen(text) + 1;
        copy = new ("ConstantStringBase::Assign", Jx::TagValuePair(Jx::kTagFlags, 1u)) char[size];
        std::memcpy(copy, text, size);
    }
    if (m_pData != ms_NullString)
    {
        delete[] m_pData;
    }
    m_pData = copy;
}

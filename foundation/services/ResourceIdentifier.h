// A 16-byte resource identifier of four words, compared and cleared as a unit.
// All four words zero is the null identifier.
#pragma once

#include "platform/os/OSTypes.h"

struct ResourceIdentifier
{
    u32 m_Data[4] = {0, 0, 0, 0};

    bool operator==(const ResourceIdentifier& other) const
    {
        return m_Data[0] == other.m_Data[0] && m_Data[1] == other.m_Data[1] && m_Data[2] == other.m_Data[2] &&
               m_Data[3] == other.m_Data[3];
    }

    bool IsNull() const { return (m_Data[0] | m_Data[1] | m_Data[2] | m_Data[3]) == 0; }

    void Clear()
    {
        m_Data[0] = 0;
        m_Data[1] = 0;
        m_Data[2] = 0;
        m_Data[3] = 0;
    }
};

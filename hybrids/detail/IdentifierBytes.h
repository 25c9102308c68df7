// A model's resource identifier as the model managers take it: the four words
// as stored in data, big-endian.
#pragma once

#include "foundation/core/ByteReader.h"
#include "foundation/services/ResourceIdentifier.h"

namespace HybridDetail
{

struct IdentifierBytes
{
    explicit IdentifierBytes(const ResourceIdentifier& id)
    {
        for (u32 i = 0; i < 4; ++i)
            Bytes::StoreBE32(mBytes + 4 * i, id.m_Data[i]);
    }
    [[nodiscard]] const char* Get() const { return reinterpret_cast<const char*>(mBytes); }
    u8 mBytes[16];
};

} // namespace HybridDetail

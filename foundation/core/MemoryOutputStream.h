// An output stream into a caller's buffer of fixed capacity (not owned).
//
// Write copies every byte of a request and answers 0, or copies nothing and
// answers -1 when the request would pass the capacity or its length is
// negative. Length() is the number of bytes written so far; Reset starts over
// at the beginning of the buffer.
#pragma once

#include "foundation/core/IOutputStream.h"

class MemoryOutputStream : public IOutputStream
{
public:
    MemoryOutputStream(u8* buffer, s32 capacity);

    [[nodiscard]] s32 Write(const unsigned char* source, s32 length) override;
    bool IsValid() const override { return m_pBuffer != nullptr; }
    s32 Length() const override { return static_cast<s32>(m_pWriteHead - m_pBuffer); }
    u8* GetData() const override { return m_pBuffer; }
    void Reset() override { m_pWriteHead = m_pBuffer; }
    ~MemoryOutputStream() override = default;

private:
    u8* m_pBuffer;
    u8* m_pWriteHead;
    s32 m_Length;
};

// An input stream over a caller's buffer (not owned, not copied).
//
// Read copies exactly the bytes asked for and answers their number, or copies
// nothing and answers 0 when the request would pass the end of the buffer or
// its length is negative; the read head then stays where it was. The buffer's
// bytes may be untrusted: no read ever leaves [buffer, buffer + length).
#pragma once

#include "foundation/core/IInputStream.h"

class MemoryInputStream : public IInputStream
{
public:
    MemoryInputStream(u8* buffer, s32 length);

    [[nodiscard]] s32 Read(unsigned char* destination, s32 length) override;
    [[nodiscard]] s32 Read(void* destination, s32 length) override;
    s32 Length() const override { return m_Length; }
    u8* GetData() const override { return m_pBuffer; }
    u8* GetReadHead() const override { return m_pReadHead; }
    bool IsValid() const override { return m_pBuffer != nullptr; }
    ~MemoryInputStream() override = default;

private:
    u8* m_pBuffer;
    u8* m_pReadHead;
    s32 m_Length;
};

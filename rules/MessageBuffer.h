// A participant's scratch area for building payloads before they are copied
// into a packet. The dealer and the simulator own one of 1024 bytes each, each
// client three.
//
// The bytes come from the global heap ("MessageBuffer", 16-byte aligned) and
// are freed by Deinit or by the destructor.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class cMessageBuffer
{
public:
    static constexpr s32 kDefaultSize = 1024;

    cMessageBuffer() = default;
    ~cMessageBuffer() { Deinit(); }
    cMessageBuffer(const cMessageBuffer&) = delete;
    cMessageBuffer& operator=(const cMessageBuffer&) = delete;

    // Allocates size bytes (freeing any earlier area). False, with no area, for
    // a size that is not positive.
    bool Init(s32 size);
    void Deinit();
    // Copies this buffer's size in bytes from the other buffer. False, and
    // nothing copied, unless both have areas and the other holds at least as many.
    [[nodiscard]] bool Copy(const cMessageBuffer& other);

    u8* m_pBuffer = nullptr;
    s32 m_Size = 0;
};

} // namespace Tenz

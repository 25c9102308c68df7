// Writes effect definition images for the tests: records placed at multiples
// of 16 bytes, big-endian fields, offsets relative to the record holding them,
// and a copy into console memory for loading.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "effects/TarskEffectImage.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/cTime.h"
#include "platform/os/OSMemory.h"

namespace TarskTest
{

// The bits of a float, as an image stores them.
inline u32 FloatBits(f32 f)
{
    u32 u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The clock time of that many seconds.
inline cTime Ticks(f32 seconds)
{
    return cTime(static_cast<u32>(seconds * static_cast<f32>(cTime::kTicksPerSecond) + 0.5f));
}

class ImageWriter
{
public:
    ImageWriter() : m_Bytes(TarskImage::Header::kSize, 0) { Word(0, TarskImage::kVersion); }

    // A zeroed record of size bytes; its offset. (Kept out of line: inlined
    // into a constructor, the compiler warns about the vector's growth.)
    [[gnu::noinline]] u32 Add(u32 size)
    {
        const u32 at = static_cast<u32>((m_Bytes.size() + 15) & ~std::size_t{15});
        m_Bytes.resize(at + size, 0);
        return at;
    }
    u32 String(const char* text)
    {
        const u32 at = static_cast<u32>(m_Bytes.size());
        m_Bytes.insert(m_Bytes.end(), text, text + std::strlen(text) + 1);
        return at;
    }
    void Word(u32 at, u32 value) { Bytes::StoreBE32(m_Bytes.data() + at, value); }
    // The offset field at record + field leads to target (relative to base).
    void Link(u32 record, u32 field, u32 target, u32 base)
    {
        Word(record + field, static_cast<u32>(static_cast<s32>(target) - static_cast<s32>(base)));
    }
    void Link(u32 record, u32 field, u32 target) { Link(record, field, target, record); }

    std::vector<u8>& Data() { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
};

// A window of console memory the images are loaded into, one at a time.
class ConsoleWindow
{
public:
    static constexpr u32 kSize = 1u << 17;

    // The image copied to the window's start (everything else cleared); its
    // image view.
    Bytes::ConsoleImage Place(const std::vector<u8>& bytes)
    {
        std::memset(Window(), 0, kSize);
        return PlaceAt(bytes, 0);
    }
    // The image copied to offset at (16-aligned) of the window, the rest kept.
    Bytes::ConsoleImage PlaceAt(const std::vector<u8>& bytes, u32 at)
    {
        std::memcpy(Window() + at, bytes.data(), bytes.size());
        return Bytes::ConsoleImage(Window() + at, static_cast<u32>(bytes.size()));
    }
    static u8* Window()
    {
        static u8* const s_pWindow = static_cast<u8*>(OSAllocStaticData(kSize, 16));
        return s_pWindow;
    }
    static u32 WordAt(u32 at) { return Bytes::LoadBE32(Window() + at); }
    static u32 Address(u32 at) { return OSHostToConsole(Window() + at); }
};

} // namespace TarskTest

/*
 * Walks a container's chunks once, front to back, and hands out spans that point into the caller's
 * buffer, so the buffer must outlive the result. ParseUix drives the scan and uses ReadTitle for
 * the title nested in the first chunk; the end offset ReadTitle returns is where the scan resumes.
 * Sizes are compared with the bytes left before a span is made. Whether the required chunks were
 * found is decided after the scan, so a scan that stops early can still succeed.
 */
#include "ui/UixLoader.h"

#include <cctype>
#include <cstring>

#include "foundation/core/ByteReader.h"

namespace Mirel::Kyv
{

namespace
{
// Packs a four-letter literal, most significant byte first, to match LoadBE32: "uixf" becomes
// 0x75697866. The array of 5 counts the closing NUL, so a literal of another length does not
// compile.
constexpr u32 Tag(const char (&name)[5])
{
    return (u32{static_cast<u8>(name[0])} << 24) | (u32{static_cast<u8>(name[1])} << 16) |
           (u32{static_cast<u8>(name[2])} << 8) | u32{static_cast<u8>(name[3])};
}
constexpr u32 kHeader = 8;
constexpr u32 kTagContainer = Tag("uixf");
constexpr u32 kTagTitle = Tag("titl");
constexpr u32 kTagMovie = Tag("apti");
constexpr u32 kTagConstants = Tag("cons");
constexpr u32 kTagUnits = Tag("rubi");

// Reads the title sub-chunk at at: lower-cases it in place and copies it;
// next becomes its end (where the scan goes on), 0 for a sub-chunk under its
// header.
UixStatus ReadTitle(std::span<u8> file, size_t at, UixContents& out, size_t& next)
{
    Bytes::ByteReader reader(file);
    reader.seek(at + 4);
    const u32 size = reader.be32();
    if (!reader.ok())
        return UixStatus::ChunkPastEnd;
    next = 0;
    if (size < kHeader)
        return UixStatus::Ok;
    // Written as a subtraction because at + size could wrap where size_t is 32 bits.
    if (size > file.size() - at)
        return UixStatus::ChunkPastEnd;
    const std::span<u8> text = file.subspan(at + kHeader, size - kHeader);
    const void* end = std::memchr(text.data(), 0, text.size());
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const u8*>(end) - text.data()) : text.size();
    // The NUL must lie inside the sub-chunk, so one of exactly 8 bytes, with no text, is refused
    // here too. The longest title accepted is 63 characters, which leaves room for the terminator
    // in out.title.
    if (end == nullptr || length >= UixContents::kMaxTitle)
        return UixStatus::TitleTooLong;
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<u8>(std::tolower(text[i]));
    std::memcpy(out.title, text.data(), length);
    out.title[length] = 0;
    next = at + size;
    return UixStatus::Ok;
}
} // namespace

const char* UixStatusText(UixStatus status)
{
    switch (status)
    {
    case UixStatus::Ok:
        return "ok";
    case UixStatus::NotContainer:
        return "not a UI container";
    case UixStatus::ChunkPastEnd:
        return "a chunk runs past the file";
    case UixStatus::TitleTooLong:
        return "the title is too long or unterminated";
    case UixStatus::NoMovieImage:
        return "no movie image";
    case UixStatus::NoConstants:
        return "no constant table";
    }
    return "unknown";
}

// On a refusal out keeps what was found before it, so callers must go by the status and not by
// filled spans.
UixStatus ParseUix(std::span<u8> file, UixContents& out)
{
    out = UixContents{};
    if (file.size() < 4 || Bytes::LoadBE32(file.data()) != kTagContainer)
        return UixStatus::NotContainer;
    bool titleRead = false;
    bool haveMovie = false;
    bool haveConstants = false;
    size_t at = 0;
    // The first test keeps the subtraction from wrapping on short files. In a 40-byte file the
    // scan ends at offset 32, because a chunk with only a header left is not read.
    while (file.size() > kHeader && at < file.size() - kHeader)
    {
        const u32 tag = Bytes::LoadBE32(file.data() + at);
        const u32 size = Bytes::LoadBE32(file.data() + at + 4);
        if (size < kHeader)
        {
            out.stoppedAt = static_cast<u32>(at);
            break;
        }
        // Two headers must fit before the inner tag is read. titleRead lets this branch run once,
        // so a later "uixf" is skipped by its size like an unknown chunk.
        if (tag == kTagContainer && !titleRead && file.size() - at >= 2 * kHeader &&
            Bytes::LoadBE32(file.data() + at + kHeader) == kTagTitle)
        {
            titleRead = true;
            size_t next = 0;
            if (const UixStatus status = ReadTitle(file, at + kHeader, out, next); status != UixStatus::Ok)
                return status;
            if (next == 0)
            {
                out.stoppedAt = static_cast<u32>(at + kHeader);
                break;
            }
            at = next;
            continue;
        }
        if (size > file.size() - at)
            return UixStatus::ChunkPastEnd;
        const std::span<const u8> contents(file.data() + at + kHeader, size - kHeader);
        if (tag == kTagMovie)
        {
            // A repeated chunk replaces the earlier one; the last of its kind wins.
            out.image = contents;
            haveMovie = true;
        }
        else if (tag == kTagConstants)
        {
            out.constants = contents;
            haveConstants = true;
        }
        else if (tag == kTagUnits)
        {
            out.units = contents;
            // Tells a "rubi" chunk with no contents from a missing one, since the span is empty in
            // both cases.
            out.hasUnits = true;
        }
        at += size;
    }
    if (!haveMovie)
        return UixStatus::NoMovieImage;
    return haveConstants ? UixStatus::Ok : UixStatus::NoConstants;
}

} // namespace Mirel::Kyv

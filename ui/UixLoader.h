// The UI container file ("uix"): one UI movie with its constants, its title
// and the rendering units of its shapes, in chunks {tag: 4 ASCII bytes,
// size u32 counted from the tag; big-endian}.
//
// The file starts with a "uixf" chunk whose first sub-chunk, at its byte 8,
// may be "titl" {tag, size, NUL-terminated title}; the other chunks follow in
// any order: "apti" the movie image, "cons" its constant table, "rubi" the
// unit set (KyvRenderingUnits' layout), each from chunk start + 8 to the
// chunk's end; others are skipped. The scan goes from the file's start while
// more than 8 bytes are left; after the title it carries on inside "uixf" at
// the title's end, and a "uixf" without a title (or met again) is skipped
// whole.
//
// ParseUix checks the file as it goes and points into it: nothing is copied,
// and the title is lower-cased in place (titles are matched without case). A
// file not starting with "uixf", a chunk (or the title) reaching past the
// file, a title of kMaxTitle characters or more, or a missing movie image or
// constant table refuses the file with its status; a chunk or title whose
// size is under its 8-byte header ends the scan there.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

enum class UixStatus : u8
{
    Ok,
    NotContainer, // too short, or the first chunk is not "uixf"
    ChunkPastEnd, // a chunk or the title sub-chunk reaching past the file
    TitleTooLong, // kMaxTitle characters or more, or no NUL before the sub-chunk's end
    NoMovieImage, // no "apti" chunk
    NoConstants,  // no "cons" chunk
};

const char* UixStatusText(UixStatus status);

struct UixContents
{
    static constexpr u32 kMaxTitle = 64;

    char title[kMaxTitle] = {}; // lower-cased; empty when the file has none
    std::span<const u8> image;
    std::span<const u8> constants;
    std::span<const u8> units; // empty when there is no "rubi" chunk
    bool hasUnits = false;
    u32 stoppedAt = 0; // where a short chunk ended the scan (0: it did not)
};

// Parses file in place (its title is lower-cased) into out.
[[nodiscard]] UixStatus ParseUix(std::span<u8> file, UixContents& out);

} // namespace Mirel::Kyv

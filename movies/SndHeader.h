// The stream sound library's tagged headers: the sample format, description
// and attributes read from an audio stream's "SCHl" chunk.
//
// A header starts with its kind: "GSTR" and four unread bytes (a generic
// header), anything else two kind bytes and two unread bytes (a patch header).
// Then comes a tagged list: a tag byte, for most tags a length byte (0xFF: a
// four-byte most-significant-first length follows) and that many value bytes.
// 0xFC is padding, 0xFF ends the list, 0xFD and 0xFE are markers without a
// length. Values of 1 to 4 bytes are read most significant byte first and
// sign-extended. The header bytes are untrusted: every read is bounded by the
// chunk, and a list that runs past it, or a format this library cannot play
// (no rate, no channels, more channels than a packet carries), is refused.
// Attribute data blocks and data pairs are recorded as spans of the header
// bytes, not copied.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kSndMaxChannels = 2; // data pointers a packet carries
inline constexpr s32 kSndDescWords = 6;
inline constexpr s32 kSndAttrBlocks = 6;
inline constexpr s32 kSndDataPairs = 4;
inline constexpr s32 kSndGenericFirstTag = 128;
inline constexpr s32 kSndGenericLastTag = 173;

struct SNDSAMPLEFORMAT
{
    s32 rate = 0;
    s32 channels = 0;
    s32 codec = 0;
    friend bool operator==(const SNDSAMPLEFORMAT&, const SNDSAMPLEFORMAT&) = default;
};

struct SNDSPAN
{
    u32 offset = 0; // from the start of the header bytes
    u32 size = 0;
};

struct SNDATTR
{
    s32 word = 0x200;
    s32 bytes[4] = {};                   // tags 0x80, 0x06, 0x0A, 0x13
    s32 values16[6] = {};                // tags 0x9C, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7
    SNDSPAN blocks[kSndAttrBlocks] = {}; // tags 0x98, 0x99, 0x9A, 0x9B, 0xA4, 0xA5
};

struct SNDHDR
{
    bool generic = false;
    SNDSAMPLEFORMAT format;
    u32 numsamples = 0;
    s32 desc[kSndDescWords] = {};
    s32 chanoffsets[kSndMaxChannels] = {};
    s32 numchanoffsets = 0;
    SNDATTR attr;
    SNDSPAN pairs[kSndDataPairs] = {};
    s32 numpairs = 0;
    s32 genvalues[kSndGenericLastTag - kSndGenericFirstTag + 1] = {};
};

// A bounded reader over header bytes.
struct SNDTAGCURSOR
{
    const u8* begin = nullptr;
    const u8* at = nullptr;
    const u8* end = nullptr;
};

void SND_attrsetdef(SNDATTR* attr);
// The next byte; false at the end.
[[nodiscard]] bool SNDI_getb(SNDTAGCURSOR* cursor, u8* byte);
// The next entry: its tag and, for tags with a length, its value bytes. 0xFF
// (the end) is answered as a tag. False when the entry runs past the end.
[[nodiscard]] bool SNDI_gettag(SNDTAGCURSOR* cursor, u8* tag, const u8** value, u32* size);
// Value of 1 to 4 bytes, most significant first, sign-extended; 0 otherwise.
[[nodiscard]] s32 SNDI_tagvalue(const u8* value, u32 size);
// Patch and generic headers after their kind bytes; false when refused.
[[nodiscard]] bool SNDI_patchtohdr(SNDTAGCURSOR* cursor, SNDHDR* header);
[[nodiscard]] bool SNDI_patchtohdrgen(SNDTAGCURSOR* cursor, SNDHDR* header);
// A whole header: the kind, then the list.
[[nodiscard]] bool SNDI_readheader(const u8* bytes, u32 size, SNDHDR* header);

// Bytes per second of a format (0 for codecs without a known rate).
[[nodiscard]] s32 SNDSTRMI_calcdatarate(const SNDSAMPLEFORMAT& format);

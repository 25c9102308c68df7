/*
 * Turns the bytes of a stream header into an SNDHDR and works out the byte rate of a format.
 * SNDI_readheader picks the header kind and sets up one cursor, which the matching parser drains
 * through SNDI_gettag until the end tag. SNDI_tagvalue decodes the numbers, while block data is
 * kept as offsets into the caller's bytes, so those bytes must outlive any use of the spans. Each
 * parser starts from its own default format, so a list needs to carry only what differs. A false
 * result can leave the SNDHDR partly filled.
 */
#include "movies/SndHeader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr u8 kTagPad = 0xFC;
constexpr u8 kTagMarkerA = 0xFD;
constexpr u8 kTagMarkerB = 0xFE;
constexpr u8 kTagEnd = 0xFF;

// The position of a tag in these tables is the index of its value in the SNDHDR or SNDATTR array,
// so reordering a table moves values to other slots. No tag appears in two of them.
constexpr u8 kDescTags[kSndDescWords] = {0x88, 0x89, 0x94, 0x95, 0xA2, 0xA3};
constexpr u8 kAttrByteTags[4] = {0x80, 0x06, 0x0A, 0x13};
constexpr u8 kAttr16Tags[6] = {0x9C, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7};
constexpr u8 kAttrBlockTags[kSndAttrBlocks] = {0x98, 0x99, 0x9A, 0x9B, 0xA4, 0xA5};

template <std::size_t N> int IndexOf(const u8 (&tags)[N], u8 tag)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (tags[i] == tag)
            return static_cast<int>(i);
    }
    return -1;
}

// The value must point into the cursor's bytes. Offsets count from the first header byte, kind
// bytes included: in a patch header whose first entry has a one-byte length, the value sits at
// offset 6.
SNDSPAN SpanOf(const SNDTAGCURSOR& c, const u8* value, u32 size)
{
    return SNDSPAN{static_cast<u32>(value - c.begin), size};
}

// The codec is not checked here, so a header with an unlisted codec still passes.
bool Playable(const SNDSAMPLEFORMAT& f)
{
    return f.rate > 0 && f.channels >= 1 && f.channels <= kSndMaxChannels;
}
} // namespace

void SND_attrsetdef(SNDATTR* attr)
{
    *attr = SNDATTR{};
}

bool SNDI_getb(SNDTAGCURSOR* c, u8* byte)
{
    if (c->at >= c->end)
        return false;
    *byte = *c->at++;
    return true;
}

bool SNDI_gettag(SNDTAGCURSOR* c, u8* tag, const u8** value, u32* size)
{
    *value = nullptr;
    *size = 0;
    // Padding has no length byte, so it is dropped one byte at a time. Bytes that run out here
    // fail the read, which is why a list without an end tag is refused.
    for (;;)
    {
        if (!SNDI_getb(c, tag))
            return false;
        if (*tag != kTagPad)
            break;
    }
    // These tags carry no length. Reading one would swallow the next entry's tag; they return with
    // a null value and size 0.
    if (*tag == kTagEnd || *tag == kTagMarkerA || *tag == kTagMarkerB)
        return true;
    u8 length = 0;
    if (!SNDI_getb(c, &length))
        return false;
    u32 n = length;
    // A length byte of 0xFF switches to the long form, so the short form reaches 254. The bytes FF
    // 00 00 01 00 give a length of 256.
    if (length == 0xFF)
    {
        n = 0;
        for (int i = 0; i < 4; ++i)
        {
            u8 b = 0;
            if (!SNDI_getb(c, &b))
                return false;
            n = (n << 8) | b;
        }
    }
    // Compares with the bytes left instead of adding n to the pointer, which a huge length could
    // push out of range. A length of 0 passes and gives a non-null value with size 0.
    if (n > static_cast<u32>(c->end - c->at))
        return false;
    *value = c->at;
    *size = n;
    c->at += n;
    return true;
}

// Sign extension depends on the stored width: FF 38 reads as -200. A rate of 48000 therefore needs
// three bytes, 00 BB 80, because BB 80 alone reads as -17536 and Playable refuses it.
s32 SNDI_tagvalue(const u8* value, u32 size)
{
    if (value == nullptr || size == 0 || size > 4)
        return 0;
    u32 v = 0;
    for (u32 i = 0; i < size; ++i)
        v = (v << 8) | value[i];
    // Four bytes already fill the result, and shifting a 32-bit value by 32 would be undefined, so
    // only shorter values are extended.
    if (size < 4 && (value[0] & 0x80) != 0)
        v |= ~0u << (8 * size);
    return static_cast<s32>(v);
}

// Repeated single-value tags overwrite, so the last one wins, while data pairs accumulate. The
// format is judged only after the end tag, since rate and channels may come in any order.
bool SNDI_patchtohdr(SNDTAGCURSOR* c, SNDHDR* h)
{
    *h = SNDHDR{};
    h->format = SNDSAMPLEFORMAT{24000, 1, 7};
    SND_attrsetdef(&h->attr);
    for (;;)
    {
        u8 tag = 0;
        const u8* value = nullptr;
        u32 size = 0;
        if (!SNDI_gettag(c, &tag, &value, &size))
            return false;
        if (tag == kTagEnd)
            break;
        const s32 v = SNDI_tagvalue(value, size);
        int i = -1;
        switch (tag)
        {
        case 0x82:
            h->format.channels = v;
            break;
        case 0x84:
            h->format.rate = v;
            break;
        case 0xA0:
            h->format.codec = v;
            break;
        case 0x85:
            h->numsamples = static_cast<u32>(v);
            break;
        case 0x8A:
            // A repeated tag starts the offsets afresh. Whole groups of four bytes are taken up to
            // kSndMaxChannels and leftovers are dropped: 10 bytes give two offsets.
            h->numchanoffsets = 0;
            for (u32 at = 0; at + 4 <= size && h->numchanoffsets < kSndMaxChannels; at += 4)
                h->chanoffsets[h->numchanoffsets++] = SNDI_tagvalue(value + at, 4);
            break;
        case 0x8C:
            h->attr.word = v;
            break;
        case 0x14:
            // Pairs past kSndDataPairs are skipped without refusing the header.
            if (h->numpairs < kSndDataPairs)
                h->pairs[h->numpairs++] = SpanOf(*c, value, size);
            break;
        default:
            // A tag found in no table, markers included, falls through all four lookups and is
            // ignored.
            if ((i = IndexOf(kDescTags, tag)) >= 0)
                h->desc[i] = v;
            else if ((i = IndexOf(kAttrByteTags, tag)) >= 0)
                h->attr.bytes[i] = v;
            else if ((i = IndexOf(kAttr16Tags, tag)) >= 0)
                h->attr.values16[i] = v;
            else if ((i = IndexOf(kAttrBlockTags, tag)) >= 0 && value != nullptr)
                h->attr.blocks[i] = SpanOf(*c, value, size);
            break;
        }
    }
    return Playable(h->format);
}

// Keeps each numeric tag from 128 to 173 in genvalues and copies four of them into the format and
// sample count as well. The attributes stay at their defaults and desc stays zero.
bool SNDI_patchtohdrgen(SNDTAGCURSOR* c, SNDHDR* h)
{
    *h = SNDHDR{};
    h->generic = true;
    h->format = SNDSAMPLEFORMAT{48000, 1, 10};
    SND_attrsetdef(&h->attr);
    for (;;)
    {
        u8 tag = 0;
        const u8* value = nullptr;
        u32 size = 0;
        if (!SNDI_gettag(c, &tag, &value, &size))
            return false;
        if (tag == kTagEnd)
            break;
        if (tag >= kSndGenericFirstTag && tag <= kSndGenericLastTag)
        {
            const s32 v = SNDI_tagvalue(value, size);
            // The range test above keeps this index inside the array; tag 0x85 lands in slot 5. A
            // tag that never came reads 0, the same as one stored with the value 0.
            h->genvalues[tag - kSndGenericFirstTag] = v;
            if (tag == 0x82)
                h->format.channels = v;
            else if (tag == 0x84)
                h->format.rate = v;
            else if (tag == 0xA0)
                h->format.codec = v;
            else if (tag == 0x85)
                h->numsamples = static_cast<u32>(v);
        }
        else if (tag == 20 && h->numpairs < kSndDataPairs && value != nullptr)
        {
            h->pairs[h->numpairs++] = SpanOf(*c, value, size);
        }
    }
    return Playable(h->format);
}

bool SNDI_readheader(const u8* bytes, u32 size, SNDHDR* header)
{
    const bool generic = size >= 4 && std::memcmp(bytes, "GSTR", 4) == 0;
    const u32 kind = generic ? 8u : 4u;
    if (bytes == nullptr || size < kind)
        return false;
    // The cursor starts past the kind bytes, but begin stays at the first byte so that spans are
    // measured from there.
    SNDTAGCURSOR c{bytes, bytes + kind, bytes + size};
    return generic ? SNDI_patchtohdrgen(&c, header) : SNDI_patchtohdr(&c, header);
}

// For most codecs k is the bytes per sample times 256, which keeps fractions in whole numbers.
// Codec 10 at 48000 with two channels gives 48000 * 2 * 136 / 256 = 51000.
s32 SNDSTRMI_calcdatarate(const SNDSAMPLEFORMAT& f)
{
    s64 k = 0;
    switch (f.codec)
    {
    case 4:
        k = 51;
        break;
    case 7:
        k = 512;
        break;
    case 10:
        k = 136;
        break;
    case 22:
        k = 102;
        break;
    case 16:
    case 23:
        // These two codecs ignore the sample rate and give 8 for each channel, so two channels
        // give 16.
        return static_cast<s32>(std::min<s64>(static_cast<s64>(f.channels) * 8, 0x7FFFFFFF));
    default:
        return 0;
    }
    const s64 rate = static_cast<s64>(f.rate) * f.channels * k / 256;
    return rate > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(rate);
}

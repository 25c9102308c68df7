// Writers of SKA images for the tests and the fuzz target's seeds: the header,
// the bone records and the sections in the order the loader lays them out, from
// section contents the test writes itself.
#pragma once

#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace SkaTest
{

using Image = std::vector<u8>;

// An axis mask of codes of `bits` bits: 8 bytes for every 32-bit word, the
// words big-endian in the first half.
inline Image Mask(const std::vector<u32>& codes, int bits)
{
    // A word holds 8 four-bit codes or 16 two-bit codes.
    const size_t perWord = 32 / bits;
    // Rounds up: 9 four-bit codes need (9 - 1) / 8 + 1 = 2 words. The empty list is handled apart
    // because size() - 1 would wrap around.
    const size_t words = codes.empty() ? 0 : (codes.size() - 1) / perWord + 1;
    std::vector<u32> w(words, 0);
    for (size_t k = 0; k < codes.size(); ++k)
    {
        // The first code takes the lowest bits. Four-bit codes {0, 1, 0, 9} give 0x9010. Codes are
        // not masked, so one wider than `bits` would spill into its neighbour.
        w[k / perWord] |= codes[k] << (bits * (k % perWord));
    }
    ::Bytes::ByteWriter out;
    for (u32 word : w)
    {
        out.be32(word);
    }
    out.zeros(words * 4);
    return out.take();
}

inline Image U16s(std::initializer_list<u16> values)
{
    ::Bytes::ByteWriter out;
    for (u16 v : values)
        out.be16(v);
    return out.take();
}
inline Image S16s(std::initializer_list<s16> values)
{
    ::Bytes::ByteWriter out;
    for (s16 v : values)
        out.be16(u16(v));
    // The cast keeps the two's complement bits: -4096 is written as 0xF000.
    return out.take();
}
inline Image Floats(std::initializer_list<f32> values)
{
    ::Bytes::ByteWriter out;
    for (f32 v : values)
        out.befloat(v);
    return out.take();
}
inline Image Cat(std::initializer_list<Image> parts)
{
    Image out;
    for (const Image& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Section sizes are taken from the contents, but the class counts and pitches are written just as
// the test sets them. Nothing checks that they agree with the bones, so a test can also build an
// image whose records and counts disagree.
struct EulerImage
{
    struct Bone
    {
        u32 flags;
        // With 0 an animated bone (0x20) has no rotation data and expands to the identity.
        s16 numAxis = 3;
    };
    s16 numFrames = 1;
    std::vector<Bone> bones;
    s16 num16BitBones = 0, num8BitBones = 0, numStaticBones = 0;
    s16 numFloatTBones = 0, num16BitTBones = 0, num8BitTBones = 0, num16BitSBones = 0;
    // Values per frame over all bones of the class, not bytes: with rot16Frames {0, 16384} and
    // pitch 1, frame 1 starts at 16384.
    s16 rot16Pitch = 0, rot8Pitch = 0, trans16Pitch = 0, trans8Pitch = 0;
    u8 scale16Pitch = 0;
    std::vector<u32> rot16Codes, rot8Codes, trans16Codes, trans8Codes, scale16Codes;
    // Bytes of zeros between the masks and the first section. Build converts it to size_t, so it
    // must not be negative here.
    s32 maskPad = 0;
    Image staticRot, rot8Base, rot16Base, rot16Frames, rot8Deltas, floatTrans, trans16Frames, trans8Frames,
        staticTrans, trans16Base, trans8Base, scale16Frames /* a multiple of 16 */, scale16Base;

    Image Build() const
    {
        ::Bytes::ByteWriter w;
        auto at32 = [&](size_t off, u32 v)
        {
            w.seek(off);
            w.be32(v);
        };
        auto at16 = [&](size_t off, u16 v)
        {
            w.seek(off);
            w.be16(v);
        };
        // The whole header is zeroed first and fields are then set by offset, so a field that is
        // not set below reads as 0.
        w.zeros(240);
        at32(4, u32(rot8Deltas.size()));
        at16(8, u16(bones.size()));
        at16(10, u16(num16BitBones));
        at16(12, u16(numFrames));
        at32(28, u32(bones.size()));
        // A bone record is 8 bytes: flags, axis count and two zero bytes.
        at32(36, u32(bones.size() * 8));
        at16(44, u16(numStaticBones));
        at16(46, u16(num8BitBones));
        at32(48, u32(rot16Frames.size()));
        at32(52, u32(rot8Base.size()));
        at32(56, u32(staticRot.size()));
        at32(64, u32(floatTrans.size()));
        at32(68, u32(staticTrans.size()));
        at16(88, u16(rot16Pitch));
        at16(90, u16(rot8Pitch));
        at32(92, u32(rot16Base.size()));
        at32(96, u32(trans16Base.size()));
        at32(100, u32(trans8Base.size()));
        at32(104, u32(trans16Frames.size()));
        at32(108, u32(trans8Frames.size()));
        at16(114, u16(numFloatTBones));
        at16(116, u16(num16BitTBones));
        at16(118, u16(num8BitTBones));
        at16(120, u16(trans16Pitch));
        at16(122, u16(trans8Pitch));
        at32(124, u32(maskPad));
        w.seek(137);
        w.u8v(scale16Pitch);
        at16(138, u16(num16BitSBones));
        // This field is 0 or 1, not a size: the 12 bytes in FourBones give 1. The next one counts
        // 16-byte units, and a remainder would be lost from the count.
        at16(140, u16(scale16Base.empty() ? 0 : 1));
        at16(142, u16(scale16Frames.size() / 16));
        // The last header write left the position inside the header; the records must start right
        // after its 240 bytes.
        w.seek(240);
        for (const Bone& b : bones)
        {
            w.be32(b.flags);
            w.be16(u16(b.numAxis));
            w.be16(0);
        }
        w.pad(16);
        auto put = [&](const Image& b) { w.bytes(b.data(), b.size()); };
        // A mask is written only if its class has bones; codes given for a class with a count of 0
        // are left out.
        if (num16BitBones > 0)
            put(Mask(rot16Codes, 4));
        if (num8BitBones > 0)
            put(Mask(rot8Codes, 2));
        if (num16BitTBones > 0)
            put(Mask(trans16Codes, 2));
        if (num8BitTBones > 0)
            put(Mask(trans8Codes, 2));
        if (num16BitSBones > 0)
            put(Mask(scale16Codes, 2));
        w.zeros(size_t(maskPad));
        // The header written above holds sizes but no offsets, so the place of a section follows
        // from the sizes before it, and this order must not change.
        for (const Image* b :
             {&staticRot, &rot8Base, &rot16Base, &rot16Frames, &rot8Deltas, &floatTrans, &trans16Frames,
              &trans8Frames, &staticTrans, &trans16Base, &trans8Base, &scale16Frames, &scale16Base})
            put(*b);
        Image image = w.take();
        const size_t total = image.size();
        // The total is known only once every section is appended, so it is put into the header
        // afterwards, big-endian by hand.
        image[40] = u8(total >> 24), image[41] = u8(total >> 16), image[42] = u8(total >> 8),
        image[43] = u8(total);
        return image;
    }
};

// Four bones, one of each rotation class and translation class, over two frames:
//  0: constant rotation (0, 0, 16384), constant translation (1, 2, 3)
//  1: 16-bit rotation, code 1 (c0) over base (0, 0, 0); 16-bit translation, code 2 (Y) over base (1, 2, 3)
//  2: 8-bit rotation, code 0 over base (4080, 0, 16384); 8-bit translation, code 0 over base (0, 0, 0), with
//  scale 3: animated but no axes (identity); float translation
inline EulerImage FourBones()
{
    EulerImage e;
    e.numFrames = 2;
    e.bones = {{0x10}, {0x20 | 0x80}, {0x20 | 0x200 | 0x100 | 0x800}, {0x20 | 0x40, 0}};
    // The counts must match the flags above. Bone 3 has no axes and counts in no rotation class,
    // only as a float translation.
    e.numStaticBones = 1, e.num16BitBones = 1, e.num8BitBones = 1;
    e.num16BitTBones = 1, e.num8BitTBones = 1, e.numFloatTBones = 1, e.num16BitSBones = 1;
    e.rot16Codes = {1}, e.rot8Codes = {0}, e.trans16Codes = {2}, e.trans8Codes = {0}, e.scale16Codes = {0};
    e.maskPad = 8;
    e.staticRot = U16s({0, 0, 16384});
    e.rot16Base = U16s({0, 0, 0});
    e.rot16Frames = U16s({0, 16384}), e.rot16Pitch = 1;
    e.rot8Base = U16s({4080, 0, 16384});
    // Three deltas per frame. In frame 1 the first is 255, in steps of 16: 4080 - 255 * 16 = 0.
    e.rot8Deltas = {0, 0, 0, 255, 0, 0}, e.rot8Pitch = 3;
    e.staticTrans = Floats({1, 2, 3});
    e.trans16Base = Floats({1, 2, 3});
    // Translation steps are 1/1024, so 512 in frame 1 moves Y from 2 to 2.5.
    e.trans16Frames = U16s({0, 512}), e.trans16Pitch = 1;
    e.trans8Base = Floats({0, 0, 0});
    e.trans8Frames = {0, 0, 0, 4, 8, 12}, e.trans8Pitch = 3;
    e.floatTrans = Floats({0, 0, 0, 7, 8, 9});
    e.scale16Base = Floats({1, 1, 1});
    // Two frames of three values take 12 bytes; four zeros fill them up to one 16-byte unit.
    e.scale16Frames = Cat({U16s({1, 2, 3, 4, 5, 6}), Image(4, 0)}), e.scale16Pitch = 3;
    return e;
}

struct QuatImage
{
    u32 flags = 1;
    u16 numFrames = 1;
    std::vector<u16> bones; // F of each bone
    s16 num16BitBones = 0, numStaticBones = 0, numFloatTBones = 0, num16BitTBones = 0, num8BitTBones = 0;
    s16 quatPitch = 0, trans16Pitch = 0, trans8Pitch = 0;
    std::vector<u32> rotCodes, trans16Codes, trans8Codes;
    Image staticRot, rotBase, floatTrans, trans16Frames, trans8Frames, staticTrans, trans16Base, trans8Base,
        rotBitsOffsets, rotBits /* a multiple of 4 */, quatFrames;
    u16 numBlendShapes = 0;
    // The offsets have one entry more than there are channels, the last being the end of the data:
    // channels of 5, 6 and 11 bytes give {0, 5, 11, 22}.
    Image blendShapes, blendShapeOffsets;

    Image Build() const
    {
        ::Bytes::ByteWriter w;
        // Fields are written one after another here, so the order and width of these calls fix the
        // header layout. Many sizes are stored in 16 bits, which limits those sections to 65535
        // bytes.
        w.be32(flags);
        w.be32(u32(staticRot.size()));
        w.be32(u32(floatTrans.size()));
        w.be32(u32(staticTrans.size()));
        w.be32(0); // static scales
        w.be16(u16(quatPitch));
        w.be16(0);
        w.be32(u32(rotBase.size()));
        w.be16(u16(bones.size()));
        w.be16(u16(bones.size() * 2));
        w.be16(u16(trans16Base.size()));
        w.be16(u16(trans8Base.size()));
        w.be16(u16(trans16Frames.size()));
        w.be16(u16(trans8Frames.size()));
        w.be16(numFrames);
        w.be16(u16(rotBitsOffsets.size()));
        // Counted in 32-bit words, hence the multiple of 4 that BitWriter::Words provides.
        w.be16(u16(rotBits.size() / 4));
        w.be16(u16(num16BitBones));
        w.be16(u16(numStaticBones));
        // A byte count with flags of 1. Setting the flag bit of value 2 makes the loader take the
        // same number as 16-byte units.
        w.be16(u16(quatFrames.size()));
        w.be16(u16(numFloatTBones));
        w.be16(u16(num16BitTBones));
        w.be16(u16(num8BitTBones));
        w.be16(u16(trans16Pitch));
        w.be16(u16(trans8Pitch));
        w.zeros(14); // scale pitch .. static scale bones
        w.be16(0);   // UV channels
        w.be16(0);
        w.be16(numBlendShapes);
        w.be16(u16(blendShapes.size()));
        w.be16(0); // mask padding
        // Fills the header up to 208 bytes. The fields above take 86, so 122 zeros follow; fields
        // beyond 208 would make the subtraction wrap.
        w.zeros(208 - w.tell());
        // The bone words are little-endian, unlike the header fields: 0x0100 is stored as 00 01.
        for (u16 f : bones)
            w.le16(f);
        w.pad(16);
        auto put = [&](const Image& b) { w.bytes(b.data(), b.size()); };
        if (num16BitBones > 0)
            put(Mask(rotCodes, 4));
        if (num16BitTBones > 0)
            put(Mask(trans16Codes, 2));
        if (num8BitTBones > 0)
            put(Mask(trans8Codes, 2));
        for (const Image* b :
             {&staticRot, &rotBase, &floatTrans, &trans16Frames, &trans8Frames, &staticTrans, &trans16Base,
              &trans8Base, &rotBitsOffsets, &rotBits, &quatFrames, &blendShapes, &blendShapeOffsets})
            put(*b);
        return w.take();
    }
};

// A most-significant-bit-first bit stream of prefix codes, padded to words.
class BitWriter
{
public:
    void Bits(u32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            // At 0 the last byte is full, or there is none yet, so a new one is started.
            if (m_bit == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= u8(((value >> i) & 1u) << (7 - m_bit));
            m_bit = (m_bit + 1) % 8;
        }
    }
    // The shortest prefix code for value (at most 4095).
    void Delta(u32 value)
    {
        // The two-bit prefix gives the payload width: 3 for none, 2 for 4 bits, 1 for 8 and 0 for
        // 12. So 256 takes 14 bits, and above 4095 the high bits would be dropped.
        if (value == 0)
            Bits(3, 2);
        else if (value < 16)
            Bits(2, 2), Bits(value, 4);
        else if (value < 256)
            Bits(1, 2), Bits(value, 8);
        else
            Bits(0, 2), Bits(value, 12);
    }
    Image Words() const
    {
        Image out = m_bytes;
        // Rounds up to a multiple of 4: 3 bytes become 4, 4 stay 4 and none stay none. Only the
        // copy is padded, so more bits can still be added to the writer.
        out.resize((out.size() + 3) & ~size_t(3), 0);
        return out;
    }

private:
    Image m_bytes;
    // Bits already used in the last byte, from 0 to 7.
    int m_bit = 0;
};

} // namespace SkaTest

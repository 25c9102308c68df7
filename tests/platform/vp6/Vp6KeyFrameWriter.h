// A writer of small VP6 key frames for tests, built from the bitstream's
// public description: one intra frame whose 8 x 8 blocks each hold one flat
// value (a DC coefficient and nothing else), coded top macroblock row first.
//
// Layout of a key frame as written here:
//   byte 0      0 (key frame) | quantizer << 1 | 1 (coefficients in a partition of their own)
//   byte 1      sub-version 6 << 3, no filter header, not interlaced
//   bytes 2-3   big-endian offset of the coefficient partition from the frame start
//   bytes 4-7   coded macroblock rows and columns, shown rows and columns
//   then        the first partition (header bits and model updates), then the
//               coefficient partition, each a boolean-coded bit string.
//
// The first partition holds nothing but zero bits: no header option is set
// and no probability is updated, so every probability keeps its key-frame
// default. An all-zero string reads as zero bits whatever their probabilities,
// so the writer needs none of the update probabilities.
//
// The coefficient partition codes, for every block in the bitstream's order
// (macroblocks left to right, top to bottom; in each the four luma blocks, then
// U, then V), the DC difference from the block's prediction (the DC of the left
// and the above block of the same plane, their mean when both exist, else the
// plane's last DC) and the end of the block. Differences of -4 to 4 are
// written; the DC tokens' probabilities are those of a key frame that updates
// no model, by the number of neighbouring blocks (left and above) whose own
// difference was not zero. Chroma blocks code no difference at all.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/os/OSTypes.h"

namespace Vp6Test
{

// The boolean entropy coder of the VP6 family: bits coded against 8-bit
// probabilities of a zero.
class BoolEncoder
{
public:
    void Put(u32 probability, bool bit)
    {
        const u32 split = 1 + (((m_Range - 1) * probability) >> 8);
        if (bit)
        {
            m_Bottom += split;
            m_Range -= split;
        }
        else
        {
            m_Range = split;
        }
        while (m_Range < 128)
        {
            m_Range <<= 1;
            if ((m_Bottom & (1u << 31)) != 0)
                Carry();
            m_Bottom <<= 1;
            if (--m_BitCount == 0)
            {
                m_Out.push_back(static_cast<u8>(m_Bottom >> 24));
                m_Bottom &= (1u << 24) - 1;
                m_BitCount = 8;
            }
        }
    }

    std::vector<u8> Finish()
    {
        int c = m_BitCount;
        u32 v = m_Bottom;
        if ((v & (1u << (32 - c))) != 0)
            Carry();
        v <<= c & 7;
        for (c >>= 3; --c >= 0;)
            v <<= 8;
        for (int i = 0; i < 4; ++i)
        {
            m_Out.push_back(static_cast<u8>(v >> 24));
            v <<= 8;
        }
        return m_Out;
    }

private:
    void Carry()
    {
        std::size_t i = m_Out.size();
        while (i > 0 && m_Out[i - 1] == 0xFF)
            m_Out[--i] = 0;
        if (i > 0)
            ++m_Out[i - 1];
    }

    std::vector<u8> m_Out;
    u32 m_Range = 255;
    u32 m_Bottom = 0;
    int m_BitCount = 24;
};

struct KeyFrame
{
    int m_MbColumns = 1;
    int m_MbRows = 1;
    int m_ShownColumns = 0; // 0: all
    int m_ShownRows = 0;
    int m_Quantizer = 56;
    // The DC of every luma block of each row of 8 x 8 blocks, top row first
    // (2 x m_MbRows values).
    std::vector<int> m_RowDc;
};

// The frame's bytes; empty when a block's difference from its prediction is
// beyond what the writer codes.
inline std::vector<u8> WriteKeyFrame(const KeyFrame& k)
{
    // DC token probabilities of an unchanged key frame, by context (0, 1 or 2
    // neighbours with a non-zero difference): nodes 0 (zero or not), 2 (one or
    // more), 3 (two or more), 4 (three or more).
    constexpr u32 kDc[3][5] = {{194, 0, 210, 187, 163}, {118, 0, 156, 151, 143}, {55, 0, 81, 120, 119}};
    constexpr u32 kHalf = 128; // signs, extra bits and every further token of a key frame

    struct Ref
    {
        bool m_Set = false;
        int m_Dc = 0;
        bool m_NotNull = false;
    };
    const int columns = k.m_MbColumns;
    std::vector<Ref> above(std::size_t(4 * columns + 6));
    int previous[3] = {0, 128, 128};
    BoolEncoder coder;

    // Block b of a macroblock: its plane, its entry in the left and the above
    // lists (for the macroblock in column 0; above entries move on by 2 per
    // macroblock for luma, 1 for chroma).
    constexpr int kPlane[6] = {0, 0, 0, 0, 1, 2};
    constexpr int kLeft[6] = {0, 0, 1, 1, 2, 3};
    for (int row = 0; row < k.m_MbRows; ++row)
    {
        Ref left[4];
        for (int column = 0; column < columns; ++column)
        {
            const int aboveAt[6] = {1 + 2 * column, 2 + 2 * column,           1 + 2 * column,
                                    2 + 2 * column, 2 * columns + 3 + column, 3 * columns + 5 + column};
            for (int b = 0; b < 6; ++b)
            {
                Ref& l = left[kLeft[b]];
                Ref& a = above[std::size_t(aboveAt[b])];
                const int plane = kPlane[b];
                int count = 0;
                int prediction = 0;
                if (l.m_Set)
                {
                    prediction += l.m_Dc;
                    ++count;
                }
                if (a.m_Set)
                {
                    prediction += a.m_Dc;
                    ++count;
                }
                prediction = count == 0 ? previous[plane] : count == 2 ? prediction / 2 : prediction;
                const int wanted =
                    plane == 0 ? k.m_RowDc[std::size_t(2 * row + (b >= 2 ? 1 : 0))] : prediction;
                const int difference = wanted - prediction;
                if (std::abs(difference) > 4)
                    return {};
                const u32* p = kDc[(l.m_NotNull ? 1 : 0) + (a.m_NotNull ? 1 : 0)];
                const int size = std::abs(difference);
                coder.Put(p[0], size != 0);
                if (size != 0)
                {
                    coder.Put(p[2], size >= 2);
                    if (size >= 2)
                    {
                        coder.Put(p[3], false);
                        coder.Put(p[4], size >= 3);
                        if (size >= 3)
                            coder.Put(kHalf, size == 4);
                    }
                    coder.Put(kHalf, difference < 0);
                }
                // The next coefficient: none, and the block ends.
                coder.Put(kHalf, false);
                coder.Put(kHalf, false);

                l.m_NotNull = a.m_NotNull = difference != 0;
                previous[plane] = wanted;
                l.m_Set = a.m_Set = true;
                l.m_Dc = a.m_Dc = wanted;
            }
        }
    }
    std::vector<u8> coefficients = coder.Finish();

    constexpr std::size_t kFirstPartition = 128;
    const std::size_t offset = 8 + kFirstPartition;
    std::vector<u8> frame(offset, 0);
    frame[0] = static_cast<u8>((k.m_Quantizer & 0x3F) << 1 | 1);
    frame[1] = 6 << 3;
    frame[2] = static_cast<u8>(offset >> 8);
    frame[3] = static_cast<u8>(offset);
    frame[4] = static_cast<u8>(k.m_MbRows);
    frame[5] = static_cast<u8>(k.m_MbColumns);
    frame[6] = static_cast<u8>(k.m_ShownRows != 0 ? k.m_ShownRows : k.m_MbRows);
    frame[7] = static_cast<u8>(k.m_ShownColumns != 0 ? k.m_ShownColumns : k.m_MbColumns);
    frame.insert(frame.end(), coefficients.begin(), coefficients.end());
    frame.resize(frame.size() + 16, 0);
    return frame;
}

// A top-to-bottom gradient: block row r holds DC r.
inline KeyFrame Gradient(int mbColumns, int mbRows)
{
    KeyFrame k;
    k.m_MbColumns = mbColumns;
    k.m_MbRows = mbRows;
    for (int r = 0; r < 2 * mbRows; ++r)
        k.m_RowDc.push_back(r);
    return k;
}

} // namespace Vp6Test

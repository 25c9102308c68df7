// Transform-register loads read from the ring wherever they lie in it: a load
// that starts at each byte short of the ring's end (its header or its words
// running round it, or ending just at it) does what a load in the ring's middle
// does. A position-matrix load moves its square; a load ending in a material
// colour gives its square every byte of that colour, alpha included.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gx/GXCommands.h"
#include "tests/platform/gx/GXTestScene.h"

namespace
{
// The ring's write place, from its start.
u32 WriteOffset()
{
    GXFifoObj cpu;
    GXGetCPUFifo(&cpu);
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(&cpu, &read, &write);
    return static_cast<u32>(static_cast<u8*>(write) - static_cast<u8*>(GXGetFifoBase(&cpu)));
}

// No-operation bytes until the write place is at offset, each stretch run
// before the next is written so that the ring never fills; false if the place
// is not reached.
bool PadTo(u32 offset, u32 ring)
{
    static const u8 kNops[512] = {};
    for (u32 stretch = 0; stretch <= ring / sizeof kNops; ++stretch)
    {
        const u32 gap = (offset + ring - WriteOffset()) % ring;
        if (gap == 0)
        {
            return true;
        }
        GXHostWriteFifo(kNops, gap < sizeof kNops ? gap : u32{sizeof kNops});
        GXFlush();
    }
    return WriteOffset() == offset;
}

u32 SquareColour(u32 k)
{
    return 0x204060FFu + k * 0x03050700u;
}

constexpr u32 kRing = 4096;

// A ring of kRing bytes followed by 64 guard bytes of 0x7F, so that a read
// past the ring's end shows: a whole matrix word of them is a float that moves
// a square off the picture, and any byte of them in a colour word is a value
// no square's colour has. (A matrix word's low bytes alone would not show.)
u8* GuardedRing()
{
    static u8* s_pRing = static_cast<u8*>(GXTestAlloc(kRing + 64));
    std::memset(s_pRing + kRing, 0x7F, 64);
    return s_pRing;
}

// Where a load starts: kBytes short of the ring's end (ending at it) to the
// ring's start for the first kBytes + 1 squares, then two in the ring's middle.
u32 LoadStart(u32 k, u32 kBytes)
{
    return k <= kBytes ? (kRing - kBytes + k) % kRing : kRing / 2 + k;
}

class GXRegisterLoads : public GXScene
{
protected:
    // The guarded ring started and the picture cleared to black.
    void StartOnGuardedRing()
    {
        mFifo = Start(GuardedRing(), kRing);
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetDither(false);
        Quad(0, 0, 640, 528, 0x000000FFu);
    }

    // Square k moved by (k % 16, k / 16) × 20: inside it its colour; in the
    // gap before it, nothing drawn.
    void ExpectSquaresMoved(u32 squares)
    {
        for (u32 k = 0; k < squares; ++k)
        {
            const u32 x = (k % 16) * 20, y = (k / 16) * 20;
            EXPECT_EQ(Rgb(x + 10, y + 10), SquareColour(k) | 0xFF) << "square " << k;
            EXPECT_EQ(Rgb(x + 1, y + 10), 0x000000FFu) << "square " << k << " moved left";
        }
    }
};
} // namespace

TEST_F(GXRegisterLoads, RunRoundTheRingsEndIntact)
{
    constexpr u32 kLoadBytes = 5 + 12 * 4; // header and a 3 × 4 matrix
    StartOnGuardedRing();
    constexpr u32 kSquares = kLoadBytes + 1 + 2;
    for (u32 k = 0; k < kSquares; ++k)
    {
        ASSERT_TRUE(PadTo(LoadStart(k, kLoadBytes), kRing)) << "square " << k;
        const GXMtx34 move = {
            {1, 0, 0, float(k % 16) * 20.0f}, {0, 1, 0, float(k / 16) * 20.0f}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(move, GX_PNMTX0);
        Quad(2, 2, 18, 18, SquareColour(k));
        GXFlush();
    }
    ExpectSquaresMoved(kSquares);
}

// An indexed load's five bytes (command, index, count and address) written
// at each byte short of the ring's end: each square is moved by the matrix its
// index names in the array, and by no other.
TEST_F(GXRegisterLoads, IndexedLoadsWrittenRoundTheRingsEndLoadTheirEntry)
{
    constexpr u32 kLoadBytes = 5;
    constexpr u32 kSquares = kLoadBytes + 1 + 2;
    constexpr u32 kStride = 12 * 4;
    u8* const matrices = static_cast<u8*>(GXTestAlloc(kSquares * kStride));
    for (u32 k = 0; k < kSquares; ++k)
    {
        const float m[12] = {1, 0, 0, float(k % 16) * 20.0f, 0, 1, 0, float(k / 16) * 20.0f, 0, 0, 1, 0};
        for (u32 i = 0; i < 12; ++i)
        {
            u32 bits = 0;
            std::memcpy(&bits, &m[i], 4);
            const u8 be[4] = {u8(bits >> 24), u8(bits >> 16), u8(bits >> 8), u8(bits)};
            std::memcpy(matrices + k * kStride + 4 * i, be, 4);
        }
    }
    StartOnGuardedRing();
    GXSetArray(GX_POS_MTX_ARRAY, matrices, kStride);
    // The squares in reverse order of their entries: an index read short
    // names another square's place.
    for (u32 n = 0; n < kSquares; ++n)
    {
        const u32 k = kSquares - 1 - n;
        ASSERT_TRUE(PadTo(LoadStart(n, kLoadBytes), kRing)) << "square " << k;
        GXLoadPosMtxIndx(static_cast<u16>(k), GX_PNMTX0);
        Quad(2, 2, 18, 18, SquareColour(k));
        GXFlush();
    }
    ExpectSquaresMoved(kSquares);
}

TEST_F(GXRegisterLoads, ColourLoadRunRoundTheRingsEndIntact)
{
    // Channel 0's ambient colours and then its material colour, the last word
    // the one that runs round the end for the loads starting 1-3 bytes short
    // of it.
    constexpr u32 kWords = 3;
    constexpr u32 kLoadBytes = 5 + kWords * 4;
    static_assert(GXXF::kMaterial == GXXF::kAmbient + kWords - 1);
    // Every byte differs from square to square and from the guard bytes.
    const auto material = [](u32 k) { return 0x10305020u + k * 0x01010101u; };
    StartOnGuardedRing();
    // The square's colour and alpha from the material register; the alpha
    // compare lets a pixel through only with the alpha the load gave.
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    constexpr u32 kSquares = kLoadBytes + 1 + 2;
    for (u32 k = 0; k < kSquares; ++k)
    {
        ASSERT_TRUE(PadTo(LoadStart(k, kLoadBytes), kRing)) << "square " << k;
        const u32 words[kWords] = {0x01020304u, 0x05060708u, material(k)};
        GXHostWriteXF(static_cast<u16>(GXXF::kAmbient), words, kWords);
        GXSetAlphaCompare(GX_EQUAL, static_cast<u8>(material(k)), GX_AOP_AND, GX_ALWAYS, 0);
        const float x = float(k % 16) * 20.0f, y = float(k / 16) * 20.0f;
        Quad(x + 2, y + 2, x + 18, y + 18, 0xFFFFFFFFu);
        GXFlush();
    }
    for (u32 k = 0; k < kSquares; ++k)
    {
        EXPECT_EQ(Rgb((k % 16) * 20 + 10, (k / 16) * 20 + 10), material(k) | 0xFF) << "square " << k;
    }
}

// Transform-register loads read from the ring wherever they lie in it: a
// position-matrix load that starts at each byte short of the ring's end (its
// header or its words running round it, or ending just at it) moves its square
// as a load in the ring's middle does.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
class GXRegisterLoads : public GXScene
{
};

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
} // namespace

TEST_F(GXRegisterLoads, RunRoundTheRingsEndIntact)
{
    constexpr u32 kRing = 4096;
    constexpr u32 kLoadBytes = 5 + 12 * 4; // header and a 3 × 4 matrix
    // Past the ring's end, words no matrix could take (a read there shows).
    static u8* s_pRing = static_cast<u8*>(GXTestAlloc(kRing + 64));
    std::memset(s_pRing + kRing, 0x7F, 64);
    mFifo = Start(s_pRing, kRing);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetDither(false);
    Quad(0, 0, 640, 528, 0x000000FFu);
    // Starting kLoadBytes short of the end (ending at it) to starting at the
    // ring's start; the last two are loads in the middle.
    constexpr u32 kSquares = kLoadBytes + 1 + 2;
    for (u32 k = 0; k < kSquares; ++k)
    {
        const u32 at = k <= kLoadBytes ? (kRing - kLoadBytes + k) % kRing : kRing / 2 + k;
        ASSERT_TRUE(PadTo(at, kRing)) << "square " << k;
        const GXMtx34 move = {
            {1, 0, 0, float(k % 16) * 20.0f}, {0, 1, 0, float(k / 16) * 20.0f}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(move, GX_PNMTX0);
        Quad(2, 2, 18, 18, SquareColour(k));
        GXFlush();
    }
    for (u32 k = 0; k < kSquares; ++k)
    {
        const u32 x = (k % 16) * 20, y = (k / 16) * 20;
        // Inside the square its colour; in the gap before it, nothing drawn.
        EXPECT_EQ(Rgb(x + 10, y + 10), SquareColour(k) | 0xFF) << "square " << k;
        EXPECT_EQ(Rgb(x + 1, y + 10), 0x000000FFu) << "square " << k << " moved left";
    }
}

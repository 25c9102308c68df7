// Goldens of whole frames: a hash of the command bytes the processor executes
// (with the addresses of buffers left out) and each golden run in a process of
// its own.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "platform/gx/GXCommands.h"
#include "platform/os/OSTypes.h"

namespace FrameGolden
{

struct Fnv
{
    u64 mHash = 0xCBF29CE484222325ull;
    u64 mBytes = 0;
};

// Where the buffers lie depends on what the program allocated before: the
// register writes that carry an address (copy destinations, texture images,
// palettes, vertex arrays) are hashed with the address left out.
inline bool CarriesAddress(const u8* bytes, u32 size)
{
    if (size == 6 && bytes[0] == GXCmd::kLoadCP)
    {
        return bytes[1] >= GXCP::kArrayBase && bytes[1] < GXCP::kArrayBase + 16;
    }
    if (size != 5 || bytes[0] != GXCmd::kLoadBP)
    {
        return false;
    }
    const u8 reg = bytes[1];
    return reg == GXBP::kCopyDst || reg == GXBP::kTlutSource ||
           (reg >= GXBP::kTexMap && reg < GXBP::kTlutSource && (reg & 7) == GXBP::kTexImage3);
}

// A recorder for GXHostSetRecorder; the context is a Fnv.
inline void Record(const u8* bytes, u32 size, void* context)
{
    Fnv& fnv = *static_cast<Fnv*>(context);
    const u32 kept = CarriesAddress(bytes, size) ? 2 : size;
    for (u32 i = 0; i < kept; ++i)
    {
        fnv.mHash = (fnv.mHash ^ bytes[i]) * 0x100000001B3ull;
    }
    fnv.mBytes += size;
}

// Each golden runs in a process of its own: the frame's commands carry state
// the walk and the material and texture tables keep from earlier frames, so
// the bytes are pinned where no other test has drawn. The child reports
// through its exit status.
template <typename Fn> void InOwnProcess(Fn fn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fn();
            std::fflush(stdout);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace FrameGolden

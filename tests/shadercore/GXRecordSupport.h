// What the graphics processor executed, for the shader core's tests: the
// commands one by one (pixel-unit and transform-unit register writes, list
// calls, indexed loads, draws), their bytes' hash as a golden, and a FIFO of
// the test's own for state calls made outside a frame.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"

namespace GXRecord
{
struct Command
{
    std::vector<u8> bytes;
    u8 op() const { return bytes.empty() ? 0 : bytes[0]; }
    // Pixel-unit write: register and 24-bit value.
    u8 bpReg() const { return bytes.size() >= 5 ? bytes[1] : 0; }
    u32 bpValue() const
    {
        return bytes.size() >= 5 ? u32(bytes[2]) << 16 | u32(bytes[3]) << 8 | bytes[4] : 0;
    }
    // Transform-unit write: first address and the words.
    u16 xfAddress() const { return bytes.size() >= 5 ? static_cast<u16>(bytes[3] << 8 | bytes[4]) : 0; }
    u32 xfWord(u32 i) const
    {
        const size_t at = 5 + 4 * size_t{i};
        return at + 4 <= bytes.size()
                   ? u32(bytes[at]) << 24 | u32(bytes[at + 1]) << 16 | u32(bytes[at + 2]) << 8 | bytes[at + 3]
                   : 0;
    }
    u32 xfCount() const { return bytes.size() >= 5 ? (bytes.size() - 5) / 4 : 0; }
    // Indexed load: the array index and the destination address.
    u16 loadIndex() const { return bytes.size() >= 5 ? static_cast<u16>(bytes[1] << 8 | bytes[2]) : 0; }
    u16 loadAddress() const
    {
        return bytes.size() >= 5 ? static_cast<u16>((bytes[3] << 8 | bytes[4]) & 0xFFF) : 0;
    }
    // List call: the address and size.
    u32 callAddress() const
    {
        return bytes.size() >= 9 ? u32(bytes[1]) << 24 | u32(bytes[2]) << 16 | u32(bytes[3]) << 8 | bytes[4]
                                 : 0;
    }
};

class Recording
{
public:
    Recording() { Start(); }
    void Start() { GXHostSetRecorder(&Recording::Take, this); }
    ~Recording() { GXHostSetRecorder(nullptr, nullptr); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void Clear()
    {
        mBytes.clear();
        mCommands.clear();
        mPending = 0;
    }

    const std::vector<Command>& Commands() const { return mCommands; }
    const std::vector<u8>& Bytes() const { return mBytes; }

    u64 Hash() const
    {
        u64 h = 1469598103934665603ull;
        for (u8 b : mBytes)
        {
            h = (h ^ b) * 1099511628211ull;
        }
        return h;
    }

    // Pixel-unit writes of a register.
    std::vector<u32> BP(u8 reg) const
    {
        std::vector<u32> out;
        for (const Command& c : mCommands)
        {
            if (c.op() == GXCmd::kLoadBP && c.bpReg() == reg)
            {
                out.push_back(c.bpValue());
            }
        }
        return out;
    }
    bool LastBP(u8 reg, u32* value) const
    {
        const std::vector<u32> all = BP(reg);
        if (all.empty())
        {
            return false;
        }
        *value = all.back();
        return true;
    }
    // Transform-unit writes that start at an address.
    std::vector<const Command*> XF(u16 address) const
    {
        std::vector<const Command*> out;
        for (const Command& c : mCommands)
        {
            if (c.op() == GXCmd::kLoadXF && c.xfAddress() == address)
            {
                out.push_back(&c);
            }
        }
        return out;
    }
    u32 Count(u8 op) const
    {
        u32 n = 0;
        for (const Command& c : mCommands)
        {
            n += c.op() == op ? 1u : 0u;
        }
        return n;
    }
    std::vector<const Command*> Of(u8 op) const
    {
        std::vector<const Command*> out;
        for (const Command& c : mCommands)
        {
            if (c.op() == op)
            {
                out.push_back(&c);
            }
        }
        return out;
    }

private:
    static void Take(const u8* bytes, u32 size, void* context)
    {
        static_cast<Recording*>(context)->Add(bytes, size);
    }
    void Add(const u8* bytes, u32 size)
    {
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        if (mPending > 0 && !mCommands.empty())
        {
            // The rest of a long command, in chunks of at most 64 bytes.
            mCommands.back().bytes.insert(mCommands.back().bytes.end(), bytes, bytes + size);
            mPending = mPending > size ? mPending - size : 0;
            if (mbDrawPending && size < 64)
            {
                mPending = 0;
            }
            return;
        }
        mCommands.push_back(Command{std::vector<u8>(bytes, bytes + size)});
        mbDrawPending = false;
        if (bytes[0] == GXCmd::kLoadXF && size >= 3)
        {
            const u32 want = 5 + 4 * (u32(bytes[1] << 8 | bytes[2]) + 1);
            mPending = want > size ? want - size : 0;
        }
        else if (bytes[0] >= GXCmd::kDrawFirst && size == 64)
        {
            mbDrawPending = true;
            mPending = 0xFFFFFFFFu;
        }
    }

    std::vector<u8> mBytes;
    std::vector<Command> mCommands;
    u32 mPending = 0;
    bool mbDrawPending = false;
};

// A FIFO of the test's own that the processor reads as it is written: state
// calls made while it lives execute at the next GXFlush.
class ImmediateFifo
{
public:
    static constexpr u32 kSize = 256 * 1024;
    ImmediateFifo()
    {
        mpMem = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(kSize, "test fifo", 0, 32, 0));
        GXInitFifoBase(&mFifo, mpMem, kSize);
        GXInitFifoPtrs(&mFifo, mpMem, mpMem);
        GXInitFifoLimits(&mFifo, kSize - 4096, kSize / 2);
        GXSetCPUFifo(&mFifo);
        GXSetGPFifo(&mFifo);
    }
    ~ImmediateFifo()
    {
        GXFlush();
        GXSetCPUFifo(nullptr);
        GXSetGPFifo(nullptr);
        KESTRA::GlobalAllocator::GetSingleton().Free(mpMem, kSize);
    }
    ImmediateFifo(const ImmediateFifo&) = delete;
    ImmediateFifo& operator=(const ImmediateFifo&) = delete;

private:
    GXFifoObj mFifo{};
    u8* mpMem = nullptr;
};
} // namespace GXRecord

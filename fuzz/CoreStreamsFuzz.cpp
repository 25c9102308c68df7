// Drives the memory streams and the bit packer with arbitrary buffers, lengths
// (negative ones included) and read/write sequences. Every buffer is a heap
// block of exactly its size, so AddressSanitizer sees any access past it; the
// results are checked against a plain model of each stream.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/BitPacker.h"
#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"

namespace
{

// Aborts instead of using assert, so a mismatch still stops the run in builds that define NDEBUG,
// and libFuzzer keeps the input that caused it.
void Check(bool ok)
{
    if (!ok)
    {
        std::abort();
    }
}

// Mixes lengths close to the limit, where off-by-one mistakes show, with the whole s32 range, the
// exact fit, and zero or negative values.
s32 PickLength(FuzzedDataProvider& in, s32 around)
{
    switch (in.ConsumeIntegralInRange<int>(0, 3))
    {
    case 0:
        // The range needs its minimum no larger than its maximum. The callers' limits start at
        // -16, so the lowest upper end is -16 + 8 = -8, which still equals the minimum.
        return in.ConsumeIntegralInRange<s32>(-8, around + 8);
    case 1:
        return in.ConsumeIntegral<s32>();
    case 2:
        return around;
    default:
        return -in.ConsumeIntegralInRange<s32>(0, 64);
    }
}

void FuzzInputStream(FuzzedDataProvider& in)
{
    const std::vector<u8> payload = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 512));
    const s32 size = static_cast<s32>(payload.size());
    // An empty payload gives a null buffer, not a zero-sized block, so the stream is also tried on
    // null.
    u8* buffer = size > 0 ? new u8[payload.size()] : nullptr;
    if (buffer != nullptr)
    {
        std::memcpy(buffer, payload.data(), payload.size());
    }
    // A stream may be told less than the buffer holds, or a negative length.
    const s32 length = in.ConsumeIntegralInRange<s32>(-16, size);
    MemoryInputStream stream(buffer, length);
    s32 position = 0;
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op)
    {
        const s32 request = PickLength(in, length - position);
        // The sum is widened because request can be as large as 2147483647; added to a position of
        // 10 in s32 it would overflow, while in s64 it is simply greater than length.
        const bool fits = buffer != nullptr && request >= 0 && static_cast<s64>(position) + request <= length;
        // An accepted read gets a destination of exactly the requested size. A refused one gets a
        // single 0xEE byte, which must still be there afterwards.
        std::vector<u8> destination(fits ? static_cast<std::size_t>(request) : 1, 0xEE);
        const s32 got = in.ConsumeBool() ? stream.Read(destination.data(), request)
                                         : stream.Read(static_cast<void*>(destination.data()), request);
        if (fits)
        {
            Check(got == request);
            // A zero request leaves the vector empty and its data pointer possibly null, so memcmp
            // is skipped.
            Check(request == 0 || std::memcmp(destination.data(), buffer + position, request) == 0);
            position += request;
        }
        else
        {
            // A read is all or nothing: with length 10 and position 8, a request for 4 must return
            // 0, not the 2 bytes left.
            Check(got == 0 && destination[0] == 0xEE);
        }
        Check(stream.GetReadHead() == buffer + position);
    }
    delete[] buffer;
}

void FuzzOutputStream(FuzzedDataProvider& in)
{
    const s32 size = in.ConsumeIntegralInRange<s32>(0, 512);
    u8* buffer = size > 0 ? new u8[size] : nullptr;
    // A stream may be told less room than the buffer has, or a negative one.
    const s32 capacity = in.ConsumeBool() ? size : in.ConsumeIntegralInRange<s32>(-16, size);
    MemoryOutputStream stream(buffer, capacity);
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op)
    {
        const s32 written = stream.Length();
        const s32 request = PickLength(in, capacity - written);
        // Comparing against the remaining room, rather than adding request to written, keeps a
        // huge request from overflowing.
        const bool fits = buffer != nullptr && request >= 0 && request <= capacity - written;
        // A refused request gets a one-byte source: the stream must not read it.
        std::vector<u8> source(fits ? static_cast<std::size_t>(request) + 1 : 1, 0x42);
        const s32 result = stream.Write(source.data(), request);
        // Write answers a status, 0 or -1, unlike Read, which answers the number of bytes.
        Check(result == (fits ? 0 : -1));
        Check(stream.Length() == (fits ? written + request : written));
        // Roughly one round in sixteen rewinds the stream. The next round reads Length again, so
        // the model then expects the full capacity to be free.
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
        {
            stream.Reset();
            Check(stream.Length() == 0);
        }
    }
    delete[] buffer;
}

// Reads an arbitrary buffer and compares every bit with the model.
void FuzzBitReader(FuzzedDataProvider& in)
{
    const std::vector<u8> bytes = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 256));
    BitPacker packer;
    packer.SetBuffer(bytes);
    u64 position = 0;
    // Bits run from the lowest of each byte: position 10 is bit 2 of byte 1. Past the end the
    // model yields zeros but still advances, which the overrun check relies on.
    auto modelBit = [&]() -> bool
    {
        const bool bit = position / 8 < bytes.size() && ((bytes[position / 8] >> (position % 8)) & 1u) != 0;
        ++position;
        return bit;
    };
    for (int op = 0; op < 128 && in.remaining_bytes() > 0; ++op)
    {
        // Widths above 32 are deliberate: the surplus bits must be consumed and dropped.
        const u32 bits = in.ConsumeIntegralInRange<u32>(0, 40);
        switch (in.ConsumeIntegralInRange<int>(0, 2))
        {
        case 0:
            Check(packer.ReadBool() == modelBit());
            break;
        case 1:
        {
            u32 expected = 0;
            for (u32 i = 0; i < bits; ++i)
            {
                // modelBit has to come first in the condition. With the operands swapped, bits 32
                // and up would not advance the position, and the model would fall behind the
                // packer.
                if (modelBit() && i < 32)
                {
                    expected |= 1u << i;
                }
            }
            Check(packer.ReadU32(bits) == expected);
            break;
        }
        default:
        {
            // The sign is a separate bit ahead of the magnitude, so a signed read of 5 bits
            // consumes 6.
            const bool negative = modelBit();
            u32 magnitude = 0;
            for (u32 i = 0; i < bits; ++i)
            {
                if (modelBit() && i < 32)
                {
                    magnitude |= 1u << i;
                }
            }
            Check(packer.ReadS32(bits) == static_cast<s32>(negative ? 0u - magnitude : magnitude));
            break;
        }
        }
        // Reaching the end exactly is no overrun: with 2 bytes, position 16 is still fine and 17
        // is not.
        Check(packer.IsOverrun() == (position > bytes.size() * 8));
    }
}

// Writes a record of fields and reads it back through SetBuffer.
void FuzzBitRoundTrip(FuzzedDataProvider& in)
{
    struct Field
    {
        int kind;
        u32 value;
        u32 bits;
    };
    std::vector<Field> fields;
    BitPacker writer;
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op)
    {
        // Braced initialisers are evaluated left to right, so the same input gives the same field.
        // The value keeps all 32 bits even when the width is smaller, which exercises truncation
        // on writing.
        Field f{in.ConsumeIntegralInRange<int>(0, 2), in.ConsumeIntegral<u32>(),
                in.ConsumeIntegralInRange<u32>(0, 32)};
        switch (f.kind)
        {
        case 0:
            writer.WriteBool((f.value & 1u) != 0);
            break;
        case 1:
            writer.WriteU32(f.value, f.bits);
            break;
        default:
            writer.WriteS32(static_cast<s32>(f.value), f.bits);
            break;
        }
        fields.push_back(f);
    }
    const std::vector<u8> bytes = writer.GetBuffer();
    Check(bytes.size() == writer.GetBufferSize());
    BitPacker reader;
    reader.SetBuffer(bytes);
    for (const Field& f : fields)
    {
        // Shifting a 32-bit value by 32 is undefined, hence the separate case. A width of 5 gives
        // 31, a width of 0 gives 0.
        const u32 mask = f.bits >= 32 ? 0xFFFFFFFFu : (1u << f.bits) - 1u;
        switch (f.kind)
        {
        case 0:
            Check(reader.ReadBool() == ((f.value & 1u) != 0));
            break;
        case 1:
            Check(reader.ReadU32(f.bits) == (f.value & mask));
            break;
        default:
        {
            const s32 v = static_cast<s32>(f.value);
            // The sign is split off before masking: -5 in 2 bits keeps 5 & 3 = 1 and reads back as
            // -1. Negating in unsigned arithmetic also covers the smallest s32.
            const u32 magnitude = (v < 0 ? 0u - f.value : f.value) & mask;
            Check(reader.ReadS32(f.bits) == static_cast<s32>(v < 0 ? 0u - magnitude : magnitude));
            break;
        }
        }
    }
    Check(!reader.IsOverrun());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // On an exhausted input the provider returns the minimum of the range, so empty data runs the
    // input stream case.
    switch (in.ConsumeIntegralInRange<int>(0, 3))
    {
    case 0:
        FuzzInputStream(in);
        break;
    case 1:
        FuzzOutputStream(in);
        break;
    case 2:
        FuzzBitReader(in);
        break;
    default:
        FuzzBitRoundTrip(in);
        break;
    }
    return 0;
}

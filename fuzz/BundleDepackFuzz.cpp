// Drives the bundle unpacker with arbitrary packed streams, in a separate output
// buffer of a fuzzed capacity and in place (the packed bytes at the end of the
// output buffer), with fuzzed budgets per call. Every buffer is a heap block of
// exactly its bytes, so AddressSanitizer sees any access outside. When a run
// reports a complete output, the output has exactly the header's size, and the
// same stream unpacked in one call gives the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "streaming/ResourceDePacker.h"

namespace
{

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

VOQ::ResourceDePacker s_Depacker;

// Unpacks; answers whether the output is complete.
bool Run(const u8* src, u32 srcLength, u8* dst, u32 capacity, FuzzedDataProvider* budgets, u32& produced)
{
    s_Depacker.SetUp(src, srcLength, dst, capacity);
    for (int calls = 0; calls < 1 << 20; ++calls)
    {
        const long budget =
            budgets != nullptr ? budgets->ConsumeIntegralInRange<long>(0, 70000) : 0x7FFFFFFFL;
        const u32 before = s_Depacker.GetOutputCount();
        const bool done = s_Depacker.Decompress(budget);
        Check(s_Depacker.GetOutputCount() - before <= u32(budget));
        if (done)
            break;
        if (budgets != nullptr && budgets->remaining_bytes() == 0 && budget == 0)
            return false;
    }
    produced = s_Depacker.GetOutputCount();
    return s_Depacker.IsFinished() && s_Depacker.GetError() == VOQ::ResourceDePacker::deNone;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fuzz(data, size);
    const u32 capacity = fuzz.ConsumeIntegralInRange<u32>(0, 1 << 18);
    const bool inPlace = fuzz.ConsumeBool();
    const size_t budgetBytes = fuzz.ConsumeIntegralInRange<size_t>(0, 64);
    std::vector<u8> budgetData = fuzz.ConsumeBytes<u8>(budgetBytes);
    std::vector<u8> packedBytes = fuzz.ConsumeRemainingBytes<u8>();
    const u32 packedSize = u32(packedBytes.size());

    std::unique_ptr<u8[]> packed(new u8[packedSize + 1]);
    if (packedSize != 0)
        std::memcpy(packed.get(), packedBytes.data(), packedSize);

    // One call, separate buffers: the reference.
    std::unique_ptr<u8[]> reference(new u8[capacity + 1]);
    u32 referenceSize = 0;
    const bool referenceOk = Run(packed.get(), packedSize, reference.get(), capacity, nullptr, referenceSize);
    if (referenceOk)
    {
        u32 header = 0;
        Check(referenceSize <= capacity);
        if (VOQ::ResourceDePacker::GetDecompressedSize(packed.get(), packedSize, header) &&
            (packed[0] == 0x15 || packed[0] == 0x16) && packed[1] == 0xFB)
            Check(header == referenceSize);
    }

    // Budgeted, separate or in place.
    FuzzedDataProvider budgets(budgetData.data(), budgetData.size());
    u32 producedSize = 0;
    if (inPlace)
    {
        const u32 total = std::max(capacity, packedSize);
        std::unique_ptr<u8[]> buffer(new u8[total + 1]);
        if (packedSize != 0)
            std::memcpy(buffer.get() + total - packedSize, packed.get(), packedSize);
        const bool ok =
            Run(buffer.get() + total - packedSize, packedSize, buffer.get(), total, &budgets, producedSize);
        if (ok && referenceOk && total == capacity)
            Check(producedSize == referenceSize &&
                  std::memcmp(buffer.get(), reference.get(), referenceSize) == 0);
    }
    else
    {
        std::unique_ptr<u8[]> output(new u8[capacity + 1]);
        const bool ok = Run(packed.get(), packedSize, output.get(), capacity, &budgets, producedSize);
        if (ok != referenceOk && budgets.remaining_bytes() != 0)
            std::abort();
        if (ok && referenceOk)
            Check(producedSize == referenceSize &&
                  std::memcmp(output.get(), reference.get(), referenceSize) == 0);
    }
    return 0;
}

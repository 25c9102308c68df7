// The unlock profile record from arbitrary bytes: read into a fresh unlock
// manager, written back and, when the read took the record, read once more; a
// record taken must give the same state the second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "entities/ManagerEntityUnlock.h"
#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<u8> input(data, data + size);
    ManagerEntityUnlock first;
    MemoryInputStream in(input.data(), static_cast<s32>(input.size()));
    if (first.Deserialise(in) == 0)
        return 0;
    if (first.GetSavedUnlockInfo().size() > ManagerEntityUnlock::kRecordEntries)
        std::abort();
    std::vector<u8> record(ManagerEntityUnlock::kRecordSize);
    MemoryOutputStream out(record.data(), static_cast<s32>(record.size()));
    (void)first.Serialise(out);
    ManagerEntityUnlock second;
    MemoryInputStream again(record.data(), static_cast<s32>(record.size()));
    if (second.Deserialise(again) != 1 || second.GetPendingUnlocks() != first.GetPendingUnlocks() ||
        second.GetSavedUnlockInfo().size() != first.GetSavedUnlockInfo().size())
        std::abort();
    return 0;
}

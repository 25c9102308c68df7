// Reads arbitrary bytes as a texture-information file: every line answered
// has a terminated name of the allowed length that is not the end marker,
// there are no more lines than the bytes could hold, and the bytes (a heap
// block of exactly their size) are never read past their end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/world/TextureInfoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<u8> bytes(data, data + size);
    bytes.shrink_to_fit();
    u32 lines = 0;
    const u32 skipped = Mirel::Kyv::ForEachTfoLine(bytes,
                                                   [&lines](const Mirel::Kyv::TfoLine& line)
                                                   {
                                                       const std::size_t n =
                                                           strnlen(line.name, sizeof line.name);
                                                       FUZZ_CHECK(n > 0 && n <= Mirel::Kyv::kMaxTfoName);
                                                       FUZZ_CHECK(line.name[0] != '~');
                                                       ++lines;
                                                   });
    // Each line, read or skipped, takes at least one byte.
    FUZZ_CHECK(static_cast<std::size_t>(lines) + skipped <= size);
    return 0;
}

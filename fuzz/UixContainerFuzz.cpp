// The UI container reader over untrusted bytes: whatever the file, the parts
// it answers lie inside the file, the title is terminated, short and lower
// case, and a second parse of the file gives the same answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "ui/UixLoader.h"

namespace
{
bool Inside(std::span<const u8> part, const std::vector<u8>& file)
{
    return part.empty() ||
           (part.data() >= file.data() && part.data() + part.size() <= file.data() + file.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    // A copy of exactly the input, so a read past it is caught.
    std::vector<u8> file(data, data + size);
    Mirel::Kyv::UixContents contents;
    const Mirel::Kyv::UixStatus status = Mirel::Kyv::ParseUix(file, contents);
    FUZZ_CHECK(std::memchr(contents.title, 0, sizeof contents.title) != nullptr);
    for (const char* c = contents.title; *c != 0; ++c)
        FUZZ_CHECK(*c < 'A' || *c > 'Z');
    // The title is lower-cased in place: the file parses again the same way.
    Mirel::Kyv::UixContents again;
    FUZZ_CHECK(Mirel::Kyv::ParseUix(file, again) == status);
    FUZZ_CHECK(std::strcmp(again.title, contents.title) == 0);
    FUZZ_CHECK(Inside(contents.image, file) && Inside(contents.constants, file) &&
               Inside(contents.units, file));
    FUZZ_CHECK(contents.stoppedAt <= size);
    FUZZ_CHECK(Mirel::Kyv::UixStatusText(status) != nullptr);
    return 0;
}

// Parses arbitrary bytes as a movie subtitle table and looks frames up in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "movies/AvSubtitle.h"
#include "movies/MovieDecoder.h"

namespace
{
void* FuzzAlloc(const char*, u32 size, u32, s32, s32)
{
    return std::malloc(size);
}
void FuzzFree(void* block)
{
    std::free(block);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QVLT::qvlt_sys.AllocMemFunc = &FuzzAlloc;
    QVLT::qvlt_sys.FreeMemFunc = &FuzzFree;
    QVLT::AV_SUBTITLE_ARRAY table;
    table.Init(reinterpret_cast<const char*>(data), static_cast<u32>(size));
    for (u32 frame : {0u, 1u, 40u, 0xFFFFFFFFu})
        (void)table.FindSubtitle(frame);
    return 0;
}

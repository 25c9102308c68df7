// The primitive modifier over untrusted primitives: the bytes after the first
// four are a primitive (header, then command data) copied into console memory
// and walked vertex by vertex, within its block and then against the console
// arenas, after a relocation by a base the input picks.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/os/OSMemory.h"
#include "shadercore/PrimitiveModifier.h"

namespace
{

void Walk(PRIMITIVE_DESCRIPTION& desc, u32 getformat)
{
    PRIMITIVE_MODIFIER m;
    u32 visited = 0;
    for (bool more = m.Begin(&desc, getformat, 0); more; more = m.NextVertex())
    {
        PRIM_VERTEX v{};
        (void)m.GetCurrentVertex(v);
        // Counted vertices plus one command's worth at most.
        if (++visited > 2u * 65536u)
        {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr u32 kBlockSize = 64 * 1024;
    static u8* s_pBlock = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kBlockSize, 32));
    if (s_pBlock == nullptr || size < 4 || size - 4 > kBlockSize)
    {
        return 0;
    }
    const u32 control = (u32{data[0]} << 24) | (u32{data[1]} << 16) | (u32{data[2]} << 8) | data[3];
    const u32 bytes = static_cast<u32>(size - 4);
    std::memset(s_pBlock, 0, kBlockSize);
    std::memcpy(s_pBlock, data + 4, bytes);
    auto* prim = reinterpret_cast<PRIMITIVE_HEADER*>(s_pBlock);

    PRIMITIVE_DESCRIPTION desc;
    PRIMITIVE_DESCRIPTION_BUILDER builder;
    // Arrays relative to the block, as a model loader leaves them.
    if (bytes >= PRIMITIVE_HEADER::kBytes && (control & 0x80000000u) != 0)
    {
        Primitive_Relocate(prim, OSHostToConsole(s_pBlock));
    }
    builder.Build(&desc, prim, nullptr, s_pBlock, bytes);
    Walk(desc, control | 0x2000u);
    // Against the arenas alone: index fetches may reach past the block. (A
    // data size past the block would only make the walk scan the arena.)
    if (bytes >= PRIMITIVE_HEADER::kBytes && prim->DataSize() <= kBlockSize - PRIMITIVE_HEADER::kBytes)
    {
        builder.Build(&desc, prim, nullptr);
        Walk(desc, ~0u);
    }
    return 0;
}

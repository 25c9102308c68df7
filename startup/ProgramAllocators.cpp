/*
 * Supplies memory through three front ends over different sources. DebugAllocator and
 * ShapeAlignedAllocator ask for more than the caller wants, round the address up as a 32-bit
 * console address and store bookkeeping words just below the result. Their Free ignores the size
 * argument and relies on those words, so a block must go back to the allocator that made it, with
 * its preceding words intact.
 */
#include "startup/ProgramAllocators.h"

#include <cstring>

#include "foundation/memory/GraphicsAllocator.h"
#include "foundation/memory/ProgramMalloc.h"
#include "movies/MovieMemory.h"
#include "platform/os/OSMemory.h"

SMemory gSmem;
DebugAllocator gDebugAllocator;

namespace KESTRA::Framework
{
ShapeAlignedAllocator SAA;
}

namespace
{
// Index 1 is the word four bytes below result. The cast comes before the minus because negating a
// u32 1 would give 4294967295, not -1.
u32& WordBefore(void* result, u32 index)
{
    return reinterpret_cast<u32*>(result)[-static_cast<std::ptrdiff_t>(index)];
}
} // namespace

void* SMemory::Alloc(u32 size, const char* name, u32 flags)
{
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, name, flags);
}
void* SMemory::Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset)
{
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, name, flags, align, alignOffset);
}
void* SMemory::Alloc(u32 size, const Jx::TagValuePair& options)
{
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, options);
}
void SMemory::Free(void* block, u32 size)
{
    KESTRA::GraphicsAllocator::GetSingleton().Free(block, size);
}

void* DebugAllocator::Alloc(u32 size, const char* /*name*/, u32 /*flags*/, u32 align, u32 /*alignOffset*/)
{
    // At least 16 bytes, so the three words (12 bytes) written below the result fit.
    const u32 header = align > 16 ? align : 16;
    // Subtracting from the limit avoids the wrap that adding to a huge size could cause.
    if (size > 0x7FFFFFFFu - header - align)
    {
        return nullptr;
    }
    u8* block = static_cast<u8*>(KESTRA_malloc(header + align + size));
    if (!block)
    {
        return nullptr;
    }
    m_CurrentBytes += static_cast<s32>(size);
    if (m_CurrentBytes > m_PeakBytes)
    {
        m_PeakBytes = m_CurrentBytes;
    }
    ++m_Count;
    // This fill covers the header too, so it must precede the WordBefore writes.
    std::memset(block, 0xCD, header + align + size);
    u32 result = OSHostToConsole(block) + header;
    if (align != 0)
    {
        // With align 128, a block at 0x1010 gives 0x1090 after the header and rounds up to 0x1100.
        // The step is at most align - 1, which the extra align bytes cover.
        result = (result + align - 1) / align * align;
    }
    void* p = OSConsoleToHost(result);
    WordBefore(p, 1) = size;
    WordBefore(p, 2) = header;
    WordBefore(p, 3) = OSHostToConsole(block);
    return p;
}
void* DebugAllocator::Alloc(u32 size, const char* name, u32 flags)
{
    return Alloc(size, name, flags, 128, 0);
}
void* DebugAllocator::Alloc(u32 size, const Jx::TagValuePair& /*options*/)
{
    return Alloc(size, nullptr, 0, 128, 0);
}
void DebugAllocator::Free(void* p, u32 /*size*/)
{
    // quirk: a null pointer still counts as one block freed, as the counters always did.
    const u32 size = p ? WordBefore(p, 1) : 0;
    const u32 block = p ? WordBefore(p, 3) : 0;
    m_CurrentBytes -= static_cast<s32>(size);
    --m_Count;
    if (block)
    {
        // The fill starts at the block's beginning and can overwrite the stored words, which is
        // why both were read first.
        std::memset(OSConsoleToHost(block), 0xCD, size);
        KESTRA_free(OSConsoleToHost(block));
    }
}

namespace KESTRA::Framework
{

void* ShapeAlignedAllocator::Alloc(u32 size, const Jx::TagValuePair& options)
{
    u32 alignment = 128;
    u32 offset = 0;
    // If a tag occurs twice, the later value wins.
    for (const Jx::TagValuePair* p = &options; p && p->mTag != Jx::kTagNone; p = p->mNext)
    {
        if (p->mTag == Jx::kTagAlignment)
            alignment = p->mValue.mInt;
        else if (p->mTag == Jx::kTagAlignOffset)
            offset = p->mValue.mInt;
    }
    // The caps keep the subtraction from wrapping: with both at 0x10000000, sizes up to 0x5FFFFFFB
    // still pass.
    if (size > 0x7FFFFFFFu - alignment - offset - 4 || alignment > 0x10000000u || offset > 0x10000000u)
    {
        return nullptr;
    }
    u8* block = static_cast<u8*>(
        KESTRA::FMV::AllocMemFunc("QVLT::ShapeAlignedAllocator", size + alignment + offset + 4, 0, 0, 0));
    if (!block)
    {
        return nullptr;
    }
    const u32 start = OSHostToConsole(block) + offset + 4;
    u32 result = start;
    // An alignment of 0 means none: the offset alone is then honoured as given.
    if (alignment + offset != 0 && alignment != 0)
    {
        // With alignment 128 and offset 16, a block at 0x1000 has start 0x1014, rounded to 0x1080,
        // giving 0x1070. As start already includes offset + 4, the result stays at least four
        // bytes past the block, leaving room for its word.
        result = (start + alignment - 1) / alignment * alignment - offset;
    }
    else if (alignment == 0)
    {
        result = start - offset;
    }
    void* p = OSConsoleToHost(result);
    WordBefore(p, 1) = OSHostToConsole(block);
    return p;
}

void ShapeAlignedAllocator::Free(void* p, u32 /*size*/)
{
    if (p)
    {
        KESTRA::FMV::FreeMemFunc(OSConsoleToHost(WordBefore(p, 1)));
    }
}

} // namespace KESTRA::Framework

// The request options a tagged allocator reads from an option list.
#pragma once

#include "foundation/memory/Allocator.h"

namespace KESTRA
{

struct AllocOptions
{
    const char* mpName;
    u32 mAlign;
    u32 mAlignOffset;
    u32 mFlags;
};

// Applies every node of the list in order over the defaults (later nodes win,
// unknown tags are ignored). A first node with tag 0 is an empty list.
inline AllocOptions ReadAllocOptions(const Jx::TagValuePair& options, const char* name, u32 align)
{
    AllocOptions o{name, align, 0, 0};
    if (options.mTag == Jx::kTagNone)
    {
        return o;
    }
    for (const Jx::TagValuePair* p = &options; p; p = p->mNext)
    {
        switch (p->mTag)
        {
        case Jx::kTagName:
            o.mpName = static_cast<const char*>(p->mValue.mPtr);
            break;
        case Jx::kTagAlignment:
            o.mAlign = p->mValue.mInt;
            break;
        case Jx::kTagAlignOffset:
            o.mAlignOffset = p->mValue.mInt;
            break;
        case Jx::kTagFlags:
            o.mFlags = p->mValue.mInt;
            break;
        default:
            break;
        }
    }
    return o;
}

// quirk: the global and local heaps drop an alignment offset whose low four bits
// are set; blocks sit 16 bytes into 16-aligned chunks, so such an offset could
// not be met anyway.
inline u32 SanitiseAlignOffset(u32 alignOffset)
{
    return (alignOffset & 15u) != 0 ? 0u : alignOffset;
}

} // namespace KESTRA

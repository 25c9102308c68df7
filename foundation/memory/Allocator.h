// Allocator interfaces and option lists shared by every heap of the program.
//
// ICoreAllocator is the named, flag-taking interface; IAllocator the minimal one
// that takes a list of options; ITaggedAllocator is both. Sizes, flags,
// alignments and offsets are 32-bit unsigned. No allocator throws: failure is a
// null result (and, for the heaps that must not fail, the heap's failure hook).
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx
{

// One node of a singly linked option list passed with a request. A first node
// whose tag is 0 is an empty list. Later nodes win over earlier ones.
struct TagValuePair
{
    union Value
    {
        u32 mInt;
        const void* mPtr;
    };

    u32 mTag = 0;
    Value mValue{};
    const TagValuePair* mNext = nullptr;

    TagValuePair() { mValue.mPtr = nullptr; }
    TagValuePair(u32 tag, u32 value) : mTag(tag) { mValue.mPtr = nullptr, mValue.mInt = value; }
    TagValuePair(u32 tag, const void* value) : mTag(tag) { mValue.mPtr = value; }
    TagValuePair(u32 tag, u32 value, const TagValuePair* next) : TagValuePair(tag, value) { mNext = next; }
    TagValuePair(u32 tag, const void* value, const TagValuePair* next) : TagValuePair(tag, value)
    {
        mNext = next;
    }
    TagValuePair(const TagValuePair&) = default;
    TagValuePair& operator=(const TagValuePair&) = default;

    bool operator==(const TagValuePair& o) const { return mTag == o.mTag && mValue.mPtr == o.mValue.mPtr; }
};

// Option numbers understood by the allocators.
enum eAllocatorTag : u32
{
    kTagNone = 0,
    kTagName = 1,        // const char*
    kTagAlignment = 2,   // bytes, 0 = none
    kTagAlignOffset = 3, // bytes
    kTagFlags = 4,       // the heap's allocation flags
};

namespace Allocator
{

// Debug parameters of AllocDebug; the first field is the allocation name.
struct DebugParams
{
    const char* mpName = nullptr;
    const char* mpFile = nullptr;
    int mLine = 0;
};

class ICoreAllocator
{
public:
    virtual ~ICoreAllocator() = default;
    virtual void* Alloc(u32 size, const char* name, u32 flags) = 0;
    virtual void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) = 0;
    virtual void Free(void* block, u32 size) = 0;
    virtual void* AllocDebug(u32 size, const DebugParams& params, u32 flags)
    {
        return Alloc(size, params.mpName, flags);
    }
    virtual void* AllocDebug(u32 size, const DebugParams& params, u32 flags, u32 align, u32 alignOffset)
    {
        return Alloc(size, params.mpName, flags, align, alignOffset);
    }

    // The global allocator.
    static ICoreAllocator* GetDefaultAllocator();
};

class IAllocator
{
public:
    virtual void* Alloc(u32 size, const TagValuePair& options) = 0;
    virtual void Free(void* block, u32 size) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual ~IAllocator() = default;
};

// Base of the heaps, pools and slot allocators: a named allocator that also
// answers option lists. It has no state of its own.
class ITaggedAllocator : public ICoreAllocator, public IAllocator
{
public:
    using IAllocator::Alloc;
    using ICoreAllocator::Alloc;
    void Free(void* block, u32 size) override = 0;
    ~ITaggedAllocator() override = default;

    IAllocator* GetIAllocator() { return this; }
};

} // namespace Allocator
} // namespace Jx

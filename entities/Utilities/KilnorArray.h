// The typed arrays through which blueprint data gives a module a list of values
// (entity ids, blueprint ids, vectors, records).
//
// KilnorArrayBase holds the element count, the element buffer (null when empty)
// and the element size. KilnorArray<T> fixes the element type: its element size
// is sizeof(T), and it owns its elements. Elements are copy-constructed when an
// array is cloned or copied and destroyed with the array, so records that hold
// arrays themselves (spawn records inside phases) each own their inner buffers:
// a clone and its source are destroyed independently, in either order. Buffers
// come from the global allocator ("KilnorPlosk_ArrayData" when filled,
// "Clone'ed:KilnorArray" when cloned); a failed allocation leaves the target
// empty and answers false. Main thread only.
#pragma once

#include <new>
#include <type_traits>

#include "platform/os/OSTypes.h"

namespace Entities
{

// How the elements of one array type are copied and destroyed; null in an array
// of plain bytes.
struct KilnorArrayElementOps
{
    void (*m_fpCopy)(void* destination, const void* source); // copy-construct one element
    void (*m_fpDestroy)(void* element);                      // destroy one element
    void (*m_fpConstruct)(void* element);                    // default-construct one element
};

class KilnorArrayBase
{
public:
    KilnorArrayBase(u32 count, void* data, u32 elementSize);
    KilnorArrayBase(const KilnorArrayBase&) = delete;
    KilnorArrayBase& operator=(const KilnorArrayBase&) = delete;
    // Destroys the elements and frees the buffer.
    virtual ~KilnorArrayBase();

    // Gives destination its own copy of this array's elements and this array's
    // count; its old elements are destroyed first. An empty array clones empty.
    // False (destination left empty) when the element types differ or the buffer
    // cannot be allocated.
    bool Clone(KilnorArrayBase* destination) const;

    // Drops every element and the buffer.
    void Clear();
    // Replaces the elements by count new ones ("KilnorPlosk_ArrayData"), each
    // made by construct when given (a record type's own constructor, for records
    // of this array's element size), else by the element type's constructor
    // (plain bytes: zeros). False (array left empty) when the buffer cannot be
    // allocated; a count of 0 leaves the array empty.
    [[nodiscard]] bool AllocateForLoad(u32 count, void (*construct)(void* element));

    u32 GetCount() const { return mCount; }
    u32 GetElementSize() const { return mDataSize; }
    void* GetData() { return mData; }
    const void* GetData() const { return mData; }

protected:
    KilnorArrayBase(u32 elementSize, const KilnorArrayElementOps* ops) : mDataSize(elementSize), mpOps(ops) {}

    // A zero-filled buffer of count elements, not yet constructed; null on failure.
    static void* AllocateBuffer(u32 count, u32 elementSize, const char* name);
    void Adopt(void* data, u32 count)
    {
        mData = data;
        mCount = count;
    }

    u32 mCount = 0;
    void* mData = nullptr;
    u32 mDataSize = 0;
    const KilnorArrayElementOps* mpOps = nullptr;
};

namespace detail
{
template <typename T>
inline constexpr KilnorArrayElementOps kElementOps = {
    [](void* destination, const void* source) { ::new (destination) T(*static_cast<const T*>(source)); },
    [](void* element) { static_cast<T*>(element)->~T(); },
    [](void* element) { ::new (element) T(); },
};
} // namespace detail

template <typename T> class KilnorArray final : public KilnorArrayBase
{
public:
    KilnorArray() : KilnorArrayBase(sizeof(T), &detail::kElementOps<T>) {}
    KilnorArray(const KilnorArray& other) : KilnorArray() { (void)other.Clone(this); }
    KilnorArray& operator=(const KilnorArray& other)
    {
        if (this != &other)
            (void)other.Clone(this);
        return *this;
    }
    ~KilnorArray() override = default;

    // Replaces the elements by copies of values[0..count); false (array left
    // empty) when the buffer cannot be allocated.
    [[nodiscard]] bool Assign(const T* values, u32 count)
    {
        Clear();
        if (count == 0)
            return true;
        void* data = AllocateBuffer(count, sizeof(T), "KilnorPlosk_ArrayData");
        if (data == nullptr)
            return false;
        for (u32 i = 0; i < count; ++i)
            ::new (static_cast<T*>(data) + i) T(values[i]);
        Adopt(data, count);
        return true;
    }

    T* begin() { return static_cast<T*>(mData); }
    T* end() { return begin() + mCount; }
    const T* begin() const { return static_cast<const T*>(mData); }
    const T* end() const { return begin() + mCount; }
    T& operator[](u32 i) { return begin()[i]; }
    const T& operator[](u32 i) const { return begin()[i]; }
};

} // namespace Entities

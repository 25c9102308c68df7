// A module's own buffer of vectors, the storage of a "cVector*" attribute.
//
// The count of vectors is kept beside the pointer, so a copy knows how much to
// copy. The buffer comes from the global allocator and is freed with the object;
// an empty object holds no buffer. Clone gives the destination its own copy
// ("Clone'ed:KilnorPlosk_Pointer"). Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class VectorPointer
{
public:
    VectorPointer() = default;
    VectorPointer(const VectorPointer&) = delete;
    VectorPointer& operator=(const VectorPointer&) = delete;
    ~VectorPointer() { Clear(); }

    // Replaces the buffer by a copy of values[0..count); false (left empty) when
    // the buffer cannot be allocated.
    [[nodiscard]] bool Assign(const cVector* values, u32 count);
    // destination's own copy of this buffer (empty when this one is empty); false
    // (destination left empty) when the buffer cannot be allocated.
    [[nodiscard]] bool Clone(VectorPointer& destination) const;
    void Clear();

    const cVector* GetData() const { return mpData; }
    u32 GetCount() const { return mCount; }

private:
    [[nodiscard]] bool CopyFrom(const cVector* values, u32 count, const char* name);

    cVector* mpData = nullptr;
    u32 mCount = 0;
};

} // namespace Entities

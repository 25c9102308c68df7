// A big-endian block being written: records allocated at aligned offsets and
// filled field by field, for the writers of the relocatable blocks.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"

class BlockOut
{
public:
    u32 Alloc(u64 size, u32 align)
    {
        const u32 at = static_cast<u32>((mBytes.size() + align - 1) & ~static_cast<size_t>(align - 1));
        mBytes.resize(at + size, 0);
        return at;
    }
    void W8(u32 at, u8 v) { mBytes[at] = v; }
    void W16(u32 at, u16 v) { Bytes::StoreBE16(mBytes.data() + at, v); }
    void W32(u32 at, u32 v) { Bytes::StoreBE32(mBytes.data() + at, v); }
    void WF(u32 at, f32 v) { W32(at, Bytes::FloatToBits(v)); }
    void WVec(u32 at, const cVector& v)
    {
        WF(at, v.x);
        WF(at + 4, v.y);
        WF(at + 8, v.z);
        WF(at + 12, v.w);
    }
    void WBound(u32 at, const cBound& b)
    {
        WVec(at, b.min);
        WVec(at + 16, b.max);
    }
    void WMat(u32 at, const cMatrix& m)
    {
        for (int r = 0; r < 4; ++r)
        {
            WVec(at + 16 * r, m[r]);
        }
    }
    // The text and its terminator; its offset.
    u32 Text(const std::string& s)
    {
        const u32 at = Alloc(s.size() + 1, 1);
        std::memcpy(mBytes.data() + at, s.data(), s.size());
        return at;
    }
    std::vector<u8>& Bytes() { return mBytes; }

private:
    std::vector<u8> mBytes;
};

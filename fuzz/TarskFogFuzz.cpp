// The effects fog table filled as a fog map fills it, from settings of any
// value (a level's fog comes from the disc: near and far depths, plane count
// and colours, not-a-number and infinities included), then read at any depth
// with any colour, rebuilt from its own entries as the next frame does and
// read again. Checks: no undefined conversion (the sanitizers), a depth that
// is not beyond the near depth leaves the colour as it was, and the same
// reading twice gives the same answer.
#include <cstdint>
#include <cstdlib>

#include "effects/TarskFog.h"
#include "fuzz/FuzzInput.h"

namespace
{
void Read(const cTarskFog& fog, FuzzInput& in)
{
    for (int i = 0; i < 16 && in.More(); ++i)
    {
        const f32 z = in.Raw();
        const u32 rgba = in.Word();
        const u32 out = fog.GetFoggedRGBA(z, rgba);
        if (!(z - fog.mNearZ >= 0.0f) && out != rgba)
        {
            std::abort();
        }
        if (fog.GetFoggedRGBA(z, rgba) != out)
        {
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    static cTarskFog fog;
    fog = cTarskFog{};
    fog.mPlaneCount = in.Byte() | (static_cast<u32>(in.Byte()) << 8);
    fog.mNearZ = in.Raw();
    fog.mFarZ = in.Raw();
    const u32 planes = in.Byte();
    for (u32 i = 0; i < planes; ++i)
    {
        // The last few land past the arrays, which ignore them.
        const u32 index = i < 250 ? i : 2 * i;
        fog.SetPlaneZ(index, in.Raw());
        fog.SetPlaneRGBA(index, in.Word());
    }
    fog.BuildTable();
    Read(fog, in);
    fog.BuildTable();
    Read(fog, in);
    return 0;
}

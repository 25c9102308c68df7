// Camera animations from arbitrary keys (times, values and tangents, any
// count up to eight a curve, weighted or not), offered as loaded animations
// and played by the camera animation player with arbitrary start and
// destination matrices, speeds and times. An animation the handler refuses is
// not played; the player never writes a value that is not finite and reads no
// key past a curve's count.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/core/ElfHash.h"
#include "fuzz/FuzzInput.h"
#include "game/VarnetAnimPlayer.h"
#include "hybrids/AnimCurves.h"

namespace
{

cMatrix ReadMatrix(FuzzInput& in)
{
    cMatrix m;
    cVector* rows[4] = {&m.xa, &m.ya, &m.za, &m.wa};
    for (cVector* r : rows)
        r->Set(in.Raw(), in.Raw(), in.Raw(), in.Raw());
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::string names[6];
    animKey keys[6][8];
    animCurve curves[6];
    animChannel channels[6];
    for (u32 c = 0; c < 6; ++c)
    {
        names[c] = std::string("fuzzcam") + kAnimTransformSuffixes[c];
        const u32 n = in.Byte() % 9;
        f32 time = 0.0f;
        for (u32 k = 0; k < n; ++k)
        {
            // Times increase by what the input gives (a step that is not
            // finite or negative stays a step as given).
            time += in.Raw();
            keys[c][k] = animKey{time, in.Raw(), in.Raw(), in.Raw(), in.Raw(), in.Raw()};
        }
        curves[c].numKeys = static_cast<s32>(n);
        curves[c].keyList = keys[c];
        // The pre-infinity byte's top bit makes the curve weighted.
        const u8 pre = in.Byte();
        curves[c].preInfinity = pre % 5;
        curves[c].isWeighted = (pre & 0x80) != 0 ? 1 : 0;
        curves[c].postInfinity = in.Byte() % 5;
        channels[c] = animChannel{names[c].c_str(), ELFHASH::BuildHash(names[c].c_str(), 0, 0), &curves[c]};
    }
    animDataHeader header;
    header.numChannels = 6;
    header.channels = channels;
    AnimAssetClient client(&header);
    AnimAssetHandler::Clear();
    (void)AnimAssetHandler::Add(ELFHASH::BuildHash("fuzzcam"), &client);
    AnimAssetClient* anim = AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("fuzzcam"));
    AnimAssetHandler::Clear();
    if (anim == nullptr)
        return 0;

    VarnetAnimPlayer player;
    const cMatrix from = ReadMatrix(in);
    const u8 flags = in.Byte();
    player.SetAnim(anim, (flags & 1) != 0 ? &from : nullptr, (flags & 2) != 0, in.Raw(), in.Raw());
    if ((flags & 4) != 0)
        player.SetDestination(ReadMatrix(in), in.Raw());
    (void)player.GetAnimDuration();
    while (in.More())
    {
        player.Evaluate(in.Raw());
        if (!player.GetAnimatedMatrix().IsFinite())
            std::abort();
    }
    return 0;
}

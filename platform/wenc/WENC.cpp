/*
 * Codes 16-bit samples as 4-bit multiples of an adaptive step and decodes them again. Encoder and
 * decoder move their State through the same Apply, so the decoder repeats the encoder's
 * predictions as long as both start from the same state.
 */
#include "platform/wenc/WENC.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr s32 kMinStep = 16;
constexpr s32 kMaxStep = 4096;
constexpr s32 kFirstStep = 64;

struct State
{
    s32 predicted;
    s32 step;
};

State Load(const WENCInfo& info)
{
    State s{};
    std::memcpy(&s, info.data, sizeof(s));
    return s;
}

void Store(WENCInfo& info, const State& s)
{
    std::memcpy(info.data, &s, sizeof(s));
}

// Moves the state on by one code.
void Apply(State& s, s32 code)
{
    // From prediction 0 and step 64, code 7 gives 448 and step 96, code 1 gives 64 and step 51. At
    // the lower end 16 * 4 / 5 would be 12, so the clamp holds 16.
    s.predicted = std::clamp<s32>(s.predicted + code * s.step, -32768, 32767);
    const s32 size = code < 0 ? -code : code;
    if (size >= 6)
        s.step = std::clamp<s32>(s.step * 3 / 2, kMinStep, kMaxStep);
    else if (size <= 1)
        s.step = std::clamp<s32>(s.step * 4 / 5, kMinStep, kMaxStep);
}

s32 CodeFor(const State& s, s32 sample)
{
    const s32 difference = sample - s.predicted;
    const s32 half = s.step / 2;
    // Rounds to the nearest step alike on both sides of zero: with step 64 a difference of 100
    // gives 132 / 64 = 2, and -100 gives -2.
    const s32 code = difference >= 0 ? (difference + half) / s.step : -((-difference + half) / s.step);
    return std::clamp<s32>(code, -8, 7);
}
} // namespace

s32 WENCGetEncodeData(WENCInfo* info, u32 flag, const s16* pcm, s32 samples, u8* out)
{
    if (info == nullptr || pcm == nullptr || out == nullptr || samples <= 0)
        return 0;
    State s = flag == WENC_FLAG_FIRST ? State{0, kFirstStep} : Load(*info);
    // The input may share the output's buffer ahead of it: read each pair
    // before its byte is written.
    for (s32 i = 0; i < samples; i += 2)
    {
        const s32 first = pcm[i];
        // An odd count repeats its last sample to fill the low nibble.
        const s32 second = i + 1 < samples ? pcm[i + 1] : first;
        const s32 high = CodeFor(s, first);
        Apply(s, high);
        const s32 low = CodeFor(s, second);
        Apply(s, low);
        out[i / 2] = static_cast<u8>(((high & 0xF) << 4) | (low & 0xF));
    }
    Store(*info, s);
    return (samples + 1) / 2;
}

void WENCDecodeForHost(const u8* in, s32 bytes, s16* out)
{
    State s{0, kFirstStep};
    for (s32 i = 0; in != nullptr && out != nullptr && i < bytes; ++i)
    {
        for (s32 half = 0; half < 2; ++half)
        {
            const s32 nibble = half == 0 ? in[i] >> 4 : in[i] & 0xF;
            const s32 code = nibble >= 8 ? nibble - 16 : nibble;
            Apply(s, code);
            out[2 * i + half] = static_cast<s16>(s.predicted);
        }
    }
}

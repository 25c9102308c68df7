// The remote speaker's encoder: 16-bit PCM to the speaker's 4-bit ADPCM, two
// samples a byte (the earlier in the high nibble).
//
// The encoder keeps its prediction and step in the caller's WENCInfo, so a
// sound can be encoded packet by packet: WENC_FLAG_FIRST starts afresh,
// WENC_FLAG_CONT goes on from the last call. Each sample's code is the
// difference to the prediction in steps (-8..7); the step grows after large
// codes and shrinks after small ones. This host's coding is its own: decoded
// it follows the input closely enough for the speaker. Any thread.
#pragma once

#include "platform/os/OSTypes.h"

struct WENCInfo
{
    u8 data[32];
};

inline constexpr u32 WENC_FLAG_FIRST = 0;
inline constexpr u32 WENC_FLAG_CONT = 1;

// Encodes samples values of pcm into (samples + 1) / 2 bytes of out and
// answers that count; 0 (nothing written) for a null pointer or no samples.
s32 WENCGetEncodeData(WENCInfo* info, u32 flag, const s16* pcm, s32 samples, u8* out);

// The samples one encoded byte stream stands for, decoded from a fresh state
// into out (two a byte); for tests and tools.
void WENCDecodeForHost(const u8* in, s32 bytes, s16* out);

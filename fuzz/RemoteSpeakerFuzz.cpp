// Speaker samples of any bytes and sizes added, moved and removed, and
// triggers of any channel and slot: the in-place encoding stays inside each
// sample's whole packets and leaves its tail as it was, and no channel keeps
// sending once its remote is gone.
//
// The input is a list of operations, each a byte and what it takes:
//   0 add: a name byte, a size (2 bytes, at most the bytes left), the bytes
//   1 remove: a name byte
//   2 trigger: channel and slot bytes (any values), then an update
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "input/RemoteSpeaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    RemoteSpeaker& speaker = gRemoteSpeaker;
    (void)speaker.Init();
    std::vector<std::vector<uint8_t>> samples;
    samples.reserve(64);
    for (u32 i = 0; i < RemoteSpeaker::kSlots; ++i)
        (void)speaker.RemoveSample(RemoteSpeaker::SFXType_default, RemoteSpeaker::Slot(i).hName);
    for (int op = 0; op < 64 && in.More(); ++op)
    {
        switch (in.Byte() % 3)
        {
        case 0:
        {
            const u32 name = in.Byte();
            const u32 bytes = (static_cast<u32>(in.Byte()) << 8) | in.Byte();
            samples.emplace_back(bytes);
            std::vector<uint8_t>& sample = samples.back();
            for (uint8_t& b : sample)
                b = in.Byte();
            const std::vector<uint8_t> original = sample;
            speaker.AddSample(RemoteSpeaker::SFXType_default, name, sample.empty() ? nullptr : sample.data(),
                              static_cast<s32>(bytes));
            const size_t whole = bytes / RemoteSpeaker::kPacketPcmBytes * RemoteSpeaker::kPacketPcmBytes;
            if (bytes > whole)
                FUZZ_CHECK(std::memcmp(sample.data() + whole, original.data() + whole, bytes - whole) == 0);
            break;
        }
        case 1:
            (void)speaker.RemoveSample(RemoteSpeaker::SFXType_default, in.Byte());
            break;
        default:
        {
            const s32 channel = static_cast<int8_t>(in.Byte());
            const s32 slot = static_cast<int8_t>(in.Byte());
            speaker.TriggerSFX(channel, RemoteSpeaker::SFXType_default, slot);
            speaker.Update(in.Word());
            // The remote library is not started: no remote takes a sample.
            for (s32 c = 0; c < static_cast<s32>(RemoteSpeaker::kChannels); ++c)
                FUZZ_CHECK(!speaker.IsSending(c));
            break;
        }
        }
    }
    // The table must not outlive the samples.
    for (u32 i = 0; i < RemoteSpeaker::kSlots; ++i)
        (void)speaker.RemoveSample(RemoteSpeaker::SFXType_default, RemoteSpeaker::Slot(i).hName);
    return 0;
}

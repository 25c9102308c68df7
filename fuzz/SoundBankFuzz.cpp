// Arbitrary bytes as a sound bank and a sound file package: the input is a
// 4-byte big-endian bank size, the bank, and the package. Each event the bank
// holds is then posted and mixed for a bounded number of steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"

namespace
{
void* Alloc(u32 size)
{
    return std::malloc(size);
}
void Free(void* block)
{
    std::free(block);
}
void Ignore(const char*, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Time moves only as the input says, from the first run on.
    [[maybe_unused]] static const bool s_Stepped = (OSUseSteppedClock(true), true);
    if (size < 4 || size > (1u << 20))
        return 0;
    const u32 bankSize = (u32{data[0]} << 24) | (u32{data[1]} << 16) | (u32{data[2]} << 8) | u32{data[3]};
    if (bankSize > size - 4)
        return 0;
    // The bank is read in place: its own copy stays put while it is loaded.
    const std::vector<u8> bank(data + 4, data + 4 + bankSize);
    const std::vector<u8> package(data + 4 + bankSize, data + size);

    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    SNDTestCaptureMix(true);
    SNDTestSetTraceSink(&Ignore, nullptr);
    SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
    (void)SNDMemoryInit(hooks, 20);
    (void)SNDStreamInit();
    (void)SNDDeviceInit(512000, 2, false);
    (void)SNDEngineInit(655360, 393216);
    (void)SNDSetBasePath("GeneratedSoundBanks/");
    (void)SNDSetLanguageFolder("English(US)/");
    u32 packageId = 0;
    (void)SNDTestAddPackage("Fuzz.pck", package.data(), static_cast<u32>(package.size()), &packageId);
    if (SNDLoadBank(bank.data(), static_cast<u32>(bank.size()), nullptr) == SND_SUCCESS)
    {
        (void)SNDRegisterObject(5, nullptr);
        (void)SNDSetPosition(5, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        for (SNDId event : SNDTestGetEventIds())
        {
            (void)SNDPostEvent(event, 5, 0, nullptr, nullptr);
            for (int step = 0; step < 8 && SNDTestGetStats().voices > 0; ++step)
            {
                OSAdvanceClock(OSMillisecondsToTicks(40));
                (void)SNDRenderAudio();
            }
            SNDStopAll(kSNDAllObjects);
            (void)SNDTestTakeMix();
        }
    }
    SNDTestReset();
    return 0;
}

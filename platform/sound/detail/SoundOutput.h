// Where the mix goes: the host's audio device through a ring of a few steps,
// and the WAV dump. 48,000 Hz, 16-bit, stereo.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

namespace SoundDetail
{

class DeviceOutput
{
public:
    // Steps of 40 ms the ring holds.
    static constexpr u32 kRingSteps = 4;
    static constexpr u32 kRingFrames = kRingSteps * 1920;

    // Opens the default device; false with the reason.
    [[nodiscard]] bool Open(std::string* why);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_Device != 0; }
    // Queues frames for the device; frames that do not fit are dropped.
    void Push(const s16* frames, u32 count);
    [[nodiscard]] u32 Underruns();
    [[nodiscard]] u32 DeviceFrames();
    [[nodiscard]] u64 FedFrames();

private:
    static void Pull(void* self, u8* out, int bytes);

    u32 m_Device = 0;
    std::mutex m_Lock;
    std::vector<s16> m_Ring = std::vector<s16>(kRingFrames * 2);
    u32 m_Read = 0;  // frame index
    u32 m_Count = 0; // frames queued
    u32 m_Underruns = 0;
    u32 m_DeviceFrames = 0;
    u64 m_FedFrames = 0;
    bool m_bStarted = false;
};

class WavDump
{
public:
    ~WavDump() { Close(); }
    [[nodiscard]] bool Open(const char* path);
    void Write(const s16* frames, u32 count);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_pFile != nullptr; }

private:
    void WriteHeader();

    std::FILE* m_pFile = nullptr;
    u32 m_Frames = 0;
};

} // namespace SoundDetail

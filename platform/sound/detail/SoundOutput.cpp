/*
 * Carries the mixed frames to the host's audio device and to a WAV file. Push puts frames into a
 * ring and SDL's audio thread takes them out through Pull; the mutex guards the ring and its
 * counters between the two. WavDump appends the frames to a file and rewrites the header after
 * each write.
 */
#include "platform/sound/detail/SoundOutput.h"

#include <cerrno>
#include <cstring>

#if TENURA_HAVE_SDL
#include <SDL.h>
#endif

namespace SoundDetail
{

bool DeviceOutput::Open(std::string* why)
{
#if TENURA_HAVE_SDL
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceOutput::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no change of format, so SDL converts where needed and Pull can count on
    // 16-bit stereo.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
    {
        *why = SDL_GetError();
        // Balances the SDL_InitSubSystem above; Close does the same for a device that did open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        // A device opens paused, so the ring and counters are reset before the first Pull can see
        // them.
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Read = m_Count = m_Underruns = m_DeviceFrames = 0;
        m_FedFrames = 0;
        m_bStarted = false;
    }
    m_Device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
#else
    *why = "built without SDL";
    return false;
#endif
}

void DeviceOutput::Close()
{
#if TENURA_HAVE_SDL
    if (m_Device != 0)
    {
        // SDL makes no more calls to Pull once this returns.
        SDL_CloseAudioDevice(m_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#endif
    m_Device = 0;
}

// With 7,000 of 7,680 frames queued, a push of 1,920 stores the first 680 and drops the rest.
void DeviceOutput::Push(const s16* frames, u32 count)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    const u32 space = kRingFrames - m_Count;
    const u32 n = count < space ? count : space;
    for (u32 i = 0; i < n; ++i)
    {
        // The write position follows from the read index and the count: read 7,000 with 1,000
        // queued wraps to 320.
        const u32 at = (m_Read + m_Count + i) % kRingFrames;
        m_Ring[at * 2] = frames[i * 2];
        m_Ring[at * 2 + 1] = frames[i * 2 + 1];
    }
    m_Count += n;
    // Counts the dropped frames too.
    m_FedFrames += count;
    m_bStarted = true;
}

// Runs on SDL's thread and must fill the whole buffer, so what the ring lacks is written as
// silence.
void DeviceOutput::Pull(void* self, u8* out, int bytes)
{
    auto* device = static_cast<DeviceOutput*>(self);
    std::lock_guard<std::mutex> hold(device->m_Lock);
    const u32 want = static_cast<u32>(bytes) / 4;
    const u32 n = want < device->m_Count ? want : device->m_Count;
    auto* samples = reinterpret_cast<s16*>(out);
    for (u32 i = 0; i < n; ++i)
    {
        const u32 at = (device->m_Read + i) % kRingFrames;
        samples[i * 2] = device->m_Ring[at * 2];
        samples[i * 2 + 1] = device->m_Ring[at * 2 + 1];
    }
    std::memset(samples + n * 2, 0, (want - n) * 4);
    device->m_Read = (device->m_Read + n) % kRingFrames;
    device->m_Count -= n;
    // Only frames taken from the ring count, not the silence.
    device->m_DeviceFrames += n;
    // Before the first step is fed, silence is not a shortfall.
    if (n < want && device->m_bStarted)
        ++device->m_Underruns;
}

u32 DeviceOutput::Underruns()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Underruns;
}

u64 DeviceOutput::FedFrames()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_FedFrames;
}

u32 DeviceOutput::DeviceFrames()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_DeviceFrames;
}

namespace
{
void Le32(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8), p[2] = static_cast<u8>(v >> 16),
    p[3] = static_cast<u8>(v >> 24);
}
void Le16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8);
}
} // namespace

bool WavDump::Open(const char* path)
{
    Close();
    m_pFile = std::fopen(path, "wb");
    // Must be zero before WriteHeader, which computes its sizes from it.
    m_Frames = 0;
    if (m_pFile == nullptr)
        return false;
    // A file that takes no header (a full disc) is no dump either.
    WriteHeader();
    if (std::fflush(m_pFile) != 0 || std::ferror(m_pFile) != 0)
    {
        // Close may change errno, and the caller needs the error of the failed write.
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
    return true;
}

void WavDump::WriteHeader()
{
    u8 h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1,920 frames make 7,680 data bytes and 7,716
    // here.
    Le32(h + 4, 36 + m_Frames * 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Le32(h + 16, 16);
    Le16(h + 20, 1);
    Le16(h + 22, 2);
    Le32(h + 24, 48000);
    Le32(h + 28, 48000 * 4);
    Le16(h + 32, 4);
    Le16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Le32(h + 40, m_Frames * 4);
    std::fseek(m_pFile, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, m_pFile);
    // Back to the end, so that the next Write appends.
    std::fseek(m_pFile, 0, SEEK_END);
}

void WavDump::Write(const s16* frames, u32 count)
{
    if (m_pFile == nullptr || count == 0)
        return;
    // Written byte by byte because WAV samples are little-endian whatever the host.
    std::vector<u8> bytes(count * 4);
    for (u32 i = 0; i < count * 2; ++i)
        Le16(&bytes[i * 2], static_cast<u16>(frames[i]));
    std::fwrite(bytes.data(), 1, bytes.size(), m_pFile);
    m_Frames += count;
    // The sizes stay right after every step: the program may end at any time.
    WriteHeader();
    std::fflush(m_pFile);
}

void WavDump::Close()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    // Cleared so that a second Close, such as the destructor's, does nothing.
    m_pFile = nullptr;
}

} // namespace SoundDetail

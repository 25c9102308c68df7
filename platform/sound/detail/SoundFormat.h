// The sound engine's bank and package images read into host tables (the
// layouts are in SoundEngine.h). The engine sits below the foundation's
// readers, so it keeps its own small bounds-checked big-endian cursor.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

namespace SoundDetail
{

class Cursor
{
public:
    Cursor(const u8* data, u32 size) : m_pData(data), m_Size(size) {}

    u32 Be32()
    {
        if (!Need(4))
            return 0;
        const u8* p = m_pData + m_Pos;
        m_Pos += 4;
        return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
    }
    u16 Be16()
    {
        if (!Need(2))
            return 0;
        const u8* p = m_pData + m_Pos;
        m_Pos += 2;
        return static_cast<u16>((p[0] << 8) | p[1]);
    }
    u8 U8()
    {
        if (!Need(1))
            return 0;
        return m_pData[m_Pos++];
    }
    f32 BeFloat()
    {
        const u32 bits = Be32();
        f32 value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Moves to an offset from the start; fails past the end.
    void Seek(u32 pos)
    {
        if (pos > m_Size)
            m_bFailed = true;
        else
            m_Pos = pos;
    }
    [[nodiscard]] bool Failed() const { return m_bFailed; }
    [[nodiscard]] u32 Pos() const { return m_Pos; }
    [[nodiscard]] u32 Size() const { return m_Size; }

private:
    bool Need(u32 n)
    {
        if (m_bFailed || m_Size - m_Pos < n)
        {
            m_bFailed = true;
            return false;
        }
        return true;
    }

    const u8* m_pData;
    u32 m_Size;
    u32 m_Pos = 0;
    bool m_bFailed = false;
};

enum SoundSource : u8
{
    kSourceSilence = 0,
    kSourceBank = 1,
    kSourcePackage = 2,
};

enum ActionKind : u8
{
    kActionPlay = 1,
    kActionStop = 2,
    kActionStopAll = 3,
    kActionSetSwitch = 4,
    kActionSetParameter = 5,
};

struct SoundRecord
{
    u32 id = 0;
    u8 source = 0;
    u8 channels = 1;
    bool loop = false;
    u32 rate = 0;
    u32 length = 0; // frames at rate
    f32 volume = 1.0f;
    u32 bus = 0;
    f32 radius = 0.0f;
    u32 dataOffset = 0; // bank data offset, or package file id
    u32 dataSize = 0;
    // Decoded at load (sounds up to the decode threshold): interleaved, from
    // the allocation hooks.
    s16* pcm = nullptr;
};

struct EventRecord
{
    u32 id = 0;
    u32 firstAction = 0;
    u32 actionCount = 0;
};

struct ActionRecord
{
    u8 kind = 0;
    u32 delayMs = 0;
    u32 target = 0;
    u32 state = 0;
    f32 value = 0.0f;
};

struct SwitchRecord
{
    u32 id = 0;
    u32 group = 0;
    u32 defaultSound = 0;
    u32 firstEntry = 0;
    u32 entryCount = 0;
};

struct SwitchEntry
{
    u32 state = 0;
    u32 sound = 0;
};

struct ParameterRecord
{
    u32 id = 0;
    u32 bus = 0;
    f32 defaultValue = 0.0f;
    u32 firstPoint = 0;
    u32 pointCount = 0;
};

struct CurvePoint
{
    f32 value = 0.0f;
    f32 gain = 1.0f;
};

struct BusRecord
{
    u32 id = 0;
    u32 parent = 0;
    f32 volume = 1.0f;
};

struct Bank
{
    u32 id = 0;
    const u8* data = nullptr; // the whole image, in place
    u32 size = 0;
    u32 dataStart = 0; // offset of the data block
    u32 dataSize = 0;
    std::vector<SoundRecord> sounds;
    std::vector<EventRecord> events;
    std::vector<ActionRecord> actions;
    std::vector<SwitchRecord> switches;
    std::vector<SwitchEntry> entries;
    std::vector<ParameterRecord> parameters;
    std::vector<CurvePoint> points;
    std::vector<BusRecord> buses;

    [[nodiscard]] const SoundRecord* FindSound(u32 recordId) const;
    [[nodiscard]] const EventRecord* FindEvent(u32 recordId) const;
    [[nodiscard]] const SwitchRecord* FindSwitch(u32 recordId) const;
    [[nodiscard]] const ParameterRecord* FindParameter(u32 recordId) const;
    [[nodiscard]] const BusRecord* FindBus(u32 recordId) const;
};

inline constexpr u32 kBankHeaderSize = 48;
inline constexpr u32 kBankVersion = 1;
inline constexpr u32 kPackageVersion = 1;
inline constexpr u32 kMaxCurvePoints = 32;
inline constexpr f32 kMaxGain = 4.0f;

// Reads the tables and checks every count, offset and value. Decoding is the
// engine's. False with a reason in *why.
[[nodiscard]] bool ParseBank(const u8* data, u32 size, Bank* bank, std::string* why);

struct PackageFile
{
    u32 id = 0;
    u32 offset = 0;
    u32 size = 0;
};

// Reads a package's file table; every file lies inside the image.
[[nodiscard]] bool ParsePackage(const u8* data, u32 size, std::vector<PackageFile>* files, std::string* why);

} // namespace SoundDetail

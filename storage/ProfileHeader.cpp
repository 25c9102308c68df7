/*
 * Fills the profile save's header and lays it out as the fixed big-endian image stored in front of
 * the profile; one shared instance serves the game's saves.
 */
#include "storage/ProfileHeader.h"

#include <cstring>

#include "foundation/core/ByteReader.h"

namespace NStorage
{

SProfileHeader profileHeader;

// The version index and the clock keep their values here, as does the damaged flag in Set.
void SProfileHeader::Flush()
{
    m_bDamaged = false;
    m_LocationStringId = 0;
    m_ChapterId = 0;
    m_GameCompletionPercentage = 0;
}

void SProfileHeader::Set(const KESTRA::System::ETime& time, int locationStringId, int chapterId,
                         long gameCompletionPercentage)
{
    m_Clock = time;
    m_LocationStringId = locationStringId;
    m_ChapterId = chapterId;
    m_GameCompletionPercentage = static_cast<s32>(gameCompletionPercentage);
    m_VersionIndex = 1;
}

void SProfileHeader::Write(u8 (&out)[kBytes]) const
{
    // Zeroing first gives bytes 41 to 43, which no store below touches, a fixed value.
    std::memset(out, 0, sizeof(out));
    const KESTRA::System::ETime& c = m_Clock;
    const s32 clock[9] = {c.Year,   c.Month,  c.DayOfWeek,    c.Day,         c.Hour,
                          c.Minute, c.Second, c.Milliseconds, c.Microseconds};
    Bytes::StoreBE32(out, static_cast<u32>(m_VersionIndex));
    for (int i = 0; i < 9; ++i)
    {
        // The nine words fill bytes 4 to 39 (the last, i = 8, starts at 36), so the flag follows
        // at 40.
        Bytes::StoreBE32(out + 4 + 4 * i, static_cast<u32>(clock[i]));
    }
    out[40] = m_bDamaged ? 1 : 0;
    Bytes::StoreBE32(out + 44, static_cast<u32>(m_LocationStringId));
    Bytes::StoreBE32(out + 48, static_cast<u32>(m_ChapterId));
    Bytes::StoreBE32(out + 52, static_cast<u32>(m_GameCompletionPercentage));
}

} // namespace NStorage

// The profile save's user header: 56 bytes written before the profile image in
// the save container. The game fills it at each save and reads nothing back.
// Its image is big-endian 32-bit words: version index (1 once filled), the
// save's time as nine words (year, month 1-12, day of week 0-6, day of month,
// hour, minute, second, milliseconds, microseconds), the damaged flag byte and
// three zero bytes, the location text id, the chapter id (0 none, 1 front end,
// 2 game front end, 3 standard game) and the completion percentage.
#pragma once

#include "foundation/language/SystemLanguage.h"
#include "platform/os/OSTypes.h"

namespace NStorage
{

struct SProfileHeader
{
    static constexpr u32 kBytes = 56;

    s32 m_VersionIndex = 0;
    KESTRA::System::ETime m_Clock{};
    bool m_bDamaged = false;
    s32 m_LocationStringId = 0;
    s32 m_ChapterId = 0;
    s32 m_GameCompletionPercentage = 0;

    SProfileHeader() { Flush(); }

    // The damaged flag, location, chapter and completion back to 0.
    void Flush();
    // Fills the header for a save: the time and the three values, version 1.
    void Set(const KESTRA::System::ETime& time, int locationStringId, int chapterId,
             long gameCompletionPercentage);
    // The 56-byte image written to the save.
    void Write(u8 (&out)[kBytes]) const;
};

// The header of the game's saves.
extern SProfileHeader profileHeader;

} // namespace NStorage

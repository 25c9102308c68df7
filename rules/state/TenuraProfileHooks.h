// What the player profile asks of the layers above it: the game shell's
// multiplayer mode and classic board, the save manager's state, the console
// language, texts by id, dates and times in the customs of the language, and
// the unlock record stored with the profile.
//
// One record that start-up fills; an entry left unset answers as a game at one
// console that saves its data with no profile game to load, on the "Classic"
// board, with no language service, no texts, no date or time and an unlock
// record of zeros (written as 1,608 zero bytes, skipped when read). Main
// thread only.
#pragma once

#include "foundation/core/IInputStream.h"
#include "foundation/core/IOutputStream.h"
#include "platform/os/OSTypes.h"

struct sTenuraProfileHooks
{
    bool (*m_IsOnlineGame)() = nullptr;
    bool (*m_IsSavingGameData)() = nullptr;
    // The saved game being resumed, -1 for none.
    s32 (*m_GetLoadProfileGame)() = nullptr;
    const char* (*m_GetClassicBoardName)() = nullptr;
    // The console language's name ("FI-FI"); null when there is no language
    // service.
    const char* (*m_GetLanguage)() = nullptr;
    // A text by id. The program's hook (over the string manager) answers the
    // id itself when the tables have no text for it; another may answer null.
    const char16_t* (*m_GetString)(const char* id) = nullptr;
    // The current date and time, at most numChars units with the terminator.
    void (*m_PrintDate)(char16_t* out, u32 numChars) = nullptr;
    void (*m_PrintTime)(char16_t* out, u32 numChars) = nullptr;
    // The unlock record (kUnlockRecordSize bytes); the reader is handed exactly
    // those bytes, and its answer is not used.
    s32 (*m_SerialiseUnlocks)(IOutputStream& out) = nullptr;
    s32 (*m_DeserialiseUnlocks)(IInputStream& in) = nullptr;

    static constexpr u32 kUnlockRecordSize = 1608;

    [[nodiscard]] bool IsOnlineGame() const { return m_IsOnlineGame != nullptr && m_IsOnlineGame(); }
    [[nodiscard]] bool IsSavingGameData() const
    {
        return m_IsSavingGameData == nullptr || m_IsSavingGameData();
    }
    [[nodiscard]] s32 GetLoadProfileGame() const
    {
        return m_GetLoadProfileGame != nullptr ? m_GetLoadProfileGame() : -1;
    }
    [[nodiscard]] const char* GetClassicBoardName() const
    {
        const char* name = m_GetClassicBoardName != nullptr ? m_GetClassicBoardName() : nullptr;
        return name != nullptr ? name : "Classic";
    }
    [[nodiscard]] const char16_t* GetString(const char* id) const
    {
        return m_GetString != nullptr ? m_GetString(id) : nullptr;
    }
};

// The one record (start-up's to fill; tests set entries and restore them).
[[nodiscard]] sTenuraProfileHooks& TenuraProfileHooks();

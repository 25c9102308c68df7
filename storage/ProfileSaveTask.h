// The save/load task of the profile, until the save library's own boot and
// save/load tasks take its place: the profile body kept as the flash file
// "profile.tqsd".
//
// ActivateNoCB(mode) runs at once on the caller's thread: the saves (auto,
// new profile, manual) write the body through one flash transaction (the old
// file or the new one survives a failure, never a mix); the manual load reads
// it back. A save the flash has no room for writes nothing and switches saving
// off for the profile, with one line. BootRead, once the game services exist, reads the file: a body
// taken sets the profile-valid flag; a missing file is a new profile (the flag
// set, nothing read); a body refused keeps the defaults, writes one line with
// the reason, sets the flag as the corrupt-save message's "continue" does and
// leaves the file as it is until the first save, which keeps its bytes as
// "profile.bad" before writing the new body (a copy that cannot be written
// gets one line and the new body goes over the refused one all the same). The
// body itself comes through the hooks start-up installs; with none the task
// does nothing and answers false.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace StorageTasks
{

struct sProfileBodyHooks
{
    static constexpr u32 kBodySize = 24576;
    // Writes the current profile's body (kBodySize bytes).
    void (*m_Serialise)(u8* body) = nullptr;
    // Reads a body into the current profile; false when it is refused.
    bool (*m_Deserialise)(const u8* body, u32 size) = nullptr;
    // The profile-valid flag of the current profile.
    void (*m_SetProfileValid)() = nullptr;
    // Saving off for the current profile (no room on the flash): its
    // profile-valid flag and its autosave option cleared.
    void (*m_StopSaving)() = nullptr;
};

class Task_SaveLoad
{
public:
    enum eMode : s32
    {
        MODE_AUTO_SAVE = 0,
        MODE_NEW_PROFILE = 1,
        MODE_MANUAL_LOAD = 2,
        MODE_MANUAL_SAVE = 3,
    };
    static constexpr const char* kFileName = "profile.tqsd";
    static constexpr const char* kBadFileName = "profile.bad";

    static void SetHooks(const sProfileBodyHooks& hooks);
    // Storage tasks run only while enabled (the tests and the program enable
    // them; tools keep their profile in memory).
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool IsEnabled();

    // False when the task is disabled, has no hooks, or the flash refused.
    static bool ActivateNoCB(s32 mode);
    static bool BootRead();

    // Tasks run, and saves written, since start (for tests).
    [[nodiscard]] static u32 GetActivations();
    [[nodiscard]] static u32 GetSavesWritten();
    // Forgets the hooks, the counts and a kept bad file (tests).
    static void Reset();
};

} // namespace StorageTasks

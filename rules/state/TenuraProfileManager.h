// The player profiles and the save body the current profile is stored in.
//
// Four profiles, one flag word each, and the current profile, which is always
// profile 0: it is the one used, saved and loaded; profiles 1-3 keep their
// defaults. The save storage writes the body to flash and never looks inside.
//
// The body is 24,576 big-endian bytes: a checksum (MakeCheckSum of bytes 8 to
// the end), the length, the profile record ("TQSD", version 30, the purse,
// statistics and switches, the option and slot flags, set-ups 0-2, rule sets
// 0-19, saved games 0-2), the unlock record, and 0xBD up to the end. The
// working set-up and saved game (entry 3) and the slot's three selection
// indices are not stored.
//
// A body is untrusted: the checksum only guards against damage. Deserialise
// reads into a copy and checks every inner value (seat types, indices,
// enumerations, hotel levels, controllers, tokens, the purse's wrap counter,
// texts, and each saved game as its record checks it); a body that fails
// answers false, changes nothing and writes one "profile" trace line naming
// the field and its offset. Main thread only.
#pragma once

#include <memory>
#include <span>

#include "foundation/core/IInputStream.h"
#include "foundation/core/IOutputStream.h"
#include "foundation/core/Singleton.h"
#include "rules/state/TenuraProfile.h"

class TenuraProfileManager : public BasicSingleton<TenuraProfileManager>
{
public:
    enum Flags : s32
    {
        PROFILE_VALID = 2, // backed by a save on flash; may be saved
    };
    static constexpr u32 kNumProfiles = 4;
    static constexpr u32 kBodySize = 24576;
    static constexpr u32 kUnlockRecordOffset = 13921;
    static constexpr u8 kPadding = 0xBD;

    TenuraProfileManager();
    virtual ~TenuraProfileManager();

    // The current profile (profile 0 for an index above 3).
    [[nodiscard]] cTenuraProfile* GetSlot() { return GetSlotIndexed(m_CurrentProfile); }
    [[nodiscard]] const cTenuraProfile* GetSlot() const;
    // Profile i, profile 0 for i above 3.
    [[nodiscard]] cTenuraProfile* GetSlotIndexed(u32 i);
    [[nodiscard]] u32 GetCurrentSlotIndex() const { return m_CurrentProfile; }

    // Flag words by profile; indices above 3 are ignored (GetFlag: false).
    void SetFlag(Flags flag, u32 i);
    void ClearFlag(Flags flag, u32 i);
    [[nodiscard]] bool GetFlag(Flags flag, u32 i) const;

    void SetDefaults() { GetSlot()->SetDefaults(); }
    // The first saved game of 0-2 not in use becomes both the slot's saved
    // game and its set-up; -1 in both when all three are in use.
    void FindSaveSlot();

    // Writes the body of the current profile (kBodySize bytes; nothing when
    // the stream cannot take them).
    void Serialise(IOutputStream& out) const;
    void Serialise(std::span<u8, kBodySize> body) const;
    // Reads a body into the current profile (see the header comment). The
    // stream must hold kBodySize bytes from its read head.
    [[nodiscard]] bool Deserialise(IInputStream& in);
    [[nodiscard]] bool Deserialise(std::span<const u8> body);

    [[nodiscard]] u32 GetCheckSum() const { return mCheckSum; }

private:
    mutable u32 mCheckSum = 0;
    std::unique_ptr<cTenuraProfile[]> mProfileSlot;
    s32 mFlags[kNumProfiles] = {};
    u32 m_CurrentProfile = 0;
};

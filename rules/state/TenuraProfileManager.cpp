/*
 * Holds the profiles and converts the current one to and from the fixed-size save body. Writing
 * goes from the stream form to the span form, which lays down the profile record, the unlock
 * record and the padding before it takes the checksum over them. Reading runs the other way
 * through ever finer checks: size, checksum, record header, then single values. Only a copy that
 * passes them all replaces the current profile, and the unlock record is handed on last.
 */
#include "rules/state/TenuraProfileManager.h"

#include <cstring>
#include <vector>

#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"
#include "foundation/core/Trace.h"
#include "rules/state/TenuraProfileHooks.h"

namespace
{

// The checksum and the length, four bytes each, come first. The checksum covers what follows them,
// and FindInvalidField counts its offsets from here.
constexpr u32 kRecordOffset = 8;

void WriteUnlockRecord(Bytes::ByteWriter& out)
{
    const sTenuraProfileHooks& hooks = TenuraProfileHooks();
    if (hooks.m_SerialiseUnlocks != nullptr)
    {
        // Zeroed first, so a hook that writes less than the full record still leaves defined
        // bytes. Both branches put out exactly 1,608 bytes, which keeps the body's layout the same
        // with or without the hook.
        u8 record[sTenuraProfileHooks::kUnlockRecordSize] = {};
        MemoryOutputStream stream(record, sizeof record);
        (void)hooks.m_SerialiseUnlocks(stream);
        (void)out.bytes(record, sizeof record);
    }
    else
    {
        (void)out.zeros(sTenuraProfileHooks::kUnlockRecordSize);
    }
}

} // namespace

TenuraProfileManager::TenuraProfileManager()
    : BasicSingleton<TenuraProfileManager>(this),
      mProfileSlot(std::make_unique<cTenuraProfile[]>(kNumProfiles))
{
}

TenuraProfileManager::~TenuraProfileManager() = default;

const cTenuraProfile* TenuraProfileManager::GetSlot() const
{
    return &mProfileSlot[m_CurrentProfile < kNumProfiles ? m_CurrentProfile : 0];
}

cTenuraProfile* TenuraProfileManager::GetSlotIndexed(u32 i)
{
    return &mProfileSlot[i < kNumProfiles ? i : 0];
}

void TenuraProfileManager::SetFlag(Flags flag, u32 i)
{
    // Indices out of range are dropped here, not mapped to profile 0 as in GetSlotIndexed, so a
    // bad index cannot change the flags of profile 0.
    if (i < kNumProfiles)
        mFlags[i] |= flag;
}

void TenuraProfileManager::ClearFlag(Flags flag, u32 i)
{
    if (i < kNumProfiles)
        mFlags[i] &= ~flag;
}

bool TenuraProfileManager::GetFlag(Flags flag, u32 i) const
{
    return i < kNumProfiles && (mFlags[i] & flag) != 0;
}

void TenuraProfileManager::FindSaveSlot()
{
    if (m_CurrentProfile >= kNumProfiles)
        return;
    cTenuraProfile::ClassicGameSlot& slot = GetSlot()->mClassicGameSlot;
    s32 found = -1;
    // Only the stored entries are searched, never the working one. With games 0 and 2 in use the
    // answer is 1.
    for (s32 i = 0; i < static_cast<s32>(cTenuraProfile::kNumStored) && found == -1; ++i)
        if (!slot.mSaveData[i].m_InUse)
            found = i;
    slot.mSaveGameIdx = found;
    slot.mLoadGameIdx = found;
}

void TenuraProfileManager::Serialise(std::span<u8, kBodySize> body) const
{
    // The first two words only hold the place; both are overwritten once the rest of the body is
    // complete.
    Bytes::ByteWriter out{std::span<u8>(body)};
    (void)out.be32(mCheckSum);
    (void)out.be32(0);
    (void)GetSlot()->Serialise(out);
    // This lands wherever the profile record ended, while reading expects it at
    // kUnlockRecordOffset. The profile record must therefore fill exactly 13921 - 8 = 13913 bytes,
    // and a change to its size has to change that constant too.
    WriteUnlockRecord(out);
    const std::size_t used = out.tell();
    // The padding is part of the checksummed range, so it must be in place before the next line.
    std::memset(body.data() + used, kPadding, kBodySize - used);
    mCheckSum = GetSlot()->MakeCheckSum(body.data() + kRecordOffset, kBodySize - kRecordOffset);
    Bytes::StoreBE32(body.data(), mCheckSum);
    Bytes::StoreBE32(body.data() + 4, kBodySize);
}

void TenuraProfileManager::Serialise(IOutputStream& out) const
{
    std::vector<u8> body(kBodySize);
    Serialise(std::span<u8, kBodySize>(body.data(), kBodySize));
    (void)out.Write(body.data(), static_cast<s32>(kBodySize));
}

bool TenuraProfileManager::Deserialise(IInputStream& in)
{
    std::vector<u8> body(kBodySize);
    if (in.Read(body.data(), static_cast<s32>(kBodySize)) != static_cast<s32>(kBodySize))
    {
        Trace::Line(Trace::kProfile, "profile: refused: the body is shorter than %u bytes", kBodySize);
        return false;
    }
    return Deserialise(std::span<const u8>(body));
}

bool TenuraProfileManager::Deserialise(std::span<const u8> body)
{
    u32 checkSum = 0;
    u32 length = 0;
    if (!Bytes::be32(body, 0, checkSum) || !Bytes::be32(body, 4, length))
    {
        Trace::Line(Trace::kProfile, "profile: refused: the body is shorter than its 8-byte header");
        return false;
    }
    // Kept before the checks below, so GetCheckSum answers the stored value even when the body is
    // then refused.
    mCheckSum = checkSum;
    // The length must match exactly, though the span may be longer. This bounds the fixed offsets
    // used below: the unlock record ends at 13921 + 1608 = 15529.
    if (length != kBodySize || body.size() < kBodySize)
    {
        Trace::Line(Trace::kProfile, "profile: refused: length %u at offset 4 (a body is %u bytes)", length,
                    kBodySize);
        return false;
    }
    const u32 actual = GetSlot()->MakeCheckSum(body.data() + kRecordOffset, length - kRecordOffset);
    if (actual != checkSum)
    {
        Trace::Line(Trace::kProfile, "profile: refused: checksum 0x%08X at offset 0, the body gives 0x%08X",
                    checkSum, actual);
        return false;
    }
    // The reader ends where the unlock record starts, so a profile record cannot run on into it.
    Bytes::ByteReader in(body.subspan(kRecordOffset, kUnlockRecordOffset - kRecordOffset));
    // Starting from a copy of the current profile carries over what the body does not store: the
    // working set-up, the working saved game and the selection indices.
    auto profile = std::make_unique<cTenuraProfile>(*GetSlot());
    if (!profile->Deserialise(in))
    {
        // The record's reader answers only true or false, so the two words are fetched again from
        // the body for the trace line.
        u32 magic = 0, version = 0;
        (void)Bytes::be32(body, kRecordOffset, magic);
        (void)Bytes::be32(body, kRecordOffset + 4, version);
        Trace::Line(Trace::kProfile, "profile: refused: magic 0x%08X at offset 8 or version %d at offset 12",
                    magic, static_cast<s32>(version));
        return false;
    }
    u32 offset = 0;
    if (const char* field = profile->FindInvalidField(&offset))
    {
        // The offset is within the record; adding 8 makes it an offset in the body, like those in
        // the other trace lines.
        Trace::Line(Trace::kProfile, "profile: refused: %s at offset %u is out of range", field,
                    offset + kRecordOffset);
        return false;
    }
    *GetSlot() = *profile;
    // quirk: the unlock record is always read and its answer not used.
    if (const auto read = TenuraProfileHooks().m_DeserialiseUnlocks)
    {
        // The hook gets a stream over a local copy of just its own bytes, and it runs only after
        // the profile has been accepted.
        u8 record[sTenuraProfileHooks::kUnlockRecordSize];
        std::memcpy(record, body.data() + kUnlockRecordOffset, sizeof record);
        MemoryInputStream stream(record, sizeof record);
        (void)read(stream);
    }
    return true;
}

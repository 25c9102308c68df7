/*
 * Keeps one player's options, purse and game slot, and turns them with the statistics into a
 * fixed-layout big-endian record and back. SetDefaults fills the options and the slot, the slot's
 * getters replace an index out of range by 0, and whatever depends on the running game or the
 * language is asked of the hook record at the time of the call. Serialise and Deserialise walk the
 * same fields in the same order, so a field added to one must be added to the other and to the
 * offsets in FindInvalidField. A load runs Deserialise first and FindInvalidField second, because
 * the range checks are left to the latter.
 */
#include "rules/state/TenuraProfile.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "rules/state/TQTextHooks.h"
#include "rules/state/TenuraProfileHooks.h"

// The record is built on the first call, so code that runs during static initialisation can
// already use it. Every caller gets the same object, and an entry set later is seen by the next
// call.
sTenuraProfileHooks& TenuraProfileHooks()
{
    static sTenuraProfileHooks s_Hooks;
    return s_Hooks;
}

namespace
{

// Eight tables, so that the checksum takes eight bytes a step; table 0 is the
// classic byte-wise table.
struct CrcTables
{
    std::array<std::array<u32, 256>, 8> t{};
    constexpr CrcTables()
    {
        // Entry i is the register after the eight bits of i are shifted out. For i = 128 seven
        // shifts bring the set bit down to bit 0 and the eighth gives 0xEDB88320.
        for (u32 i = 0; i < 256; ++i)
        {
            u32 r = i;
            for (u32 k = 0; k < 8; ++k)
                r = (r >> 1) ^ ((r & 1u) != 0 ? 0xEDB88320u : 0u);
            t[0][i] = r;
        }
        // Table k holds the effect of byte i followed by k zero bytes. Each entry needs the one in
        // table k - 1 and the whole of table 0, so this loop has to come after the first.
        for (u32 i = 0; i < 256; ++i)
            for (u32 k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};
constexpr CrcTables s_Crc;

// Only the first two letters count and case matters, so "FI-FI" matches and "fi" does not. A null
// name, as without a language service, is neither.
bool IsFinnishOrSwedish(const char* language)
{
    return language != nullptr &&
           (std::strncmp(language, "FI", 2) == 0 || std::strncmp(language, "SV", 2) == 0);
}

} // namespace

// Only the member initialisers run here; the language bits and the default seat names come from
// SetDefaults.
cTenuraProfile::cTenuraProfile() = default;

u32 cTenuraProfile::MakeCheckSum(const void* data, u32 length) const
{
    const u8* p = static_cast<const u8*>(data);
    u32 r = 0xFFFFFFFFu;
    for (; length >= 8; length -= 8, p += 8)
    {
        // The four bytes are joined lowest first by shifts, so the result does not depend on the
        // byte order of the machine or on the alignment of the data.
        const u32 lo = r ^ (static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
                            static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24);
        // A byte goes through the table numbered by how many bytes of the step follow it: p[0] has
        // seven after it and uses table 7, p[7] has none and uses table 0.
        r = s_Crc.t[7][lo & 0xFF] ^ s_Crc.t[6][(lo >> 8) & 0xFF] ^ s_Crc.t[5][(lo >> 16) & 0xFF] ^
            s_Crc.t[4][lo >> 24] ^ s_Crc.t[3][p[4]] ^ s_Crc.t[2][p[5]] ^ s_Crc.t[1][p[6]] ^ s_Crc.t[0][p[7]];
    }
    // The last 0 to 7 bytes go one at a time: a length of 19 takes two steps of eight and then
    // three here. A length of 0 returns the start value 0xFFFFFFFF.
    for (; length > 0; --length, ++p)
        r = s_Crc.t[0][(r ^ *p) & 0xFF] ^ (r >> 8);
    return r;
}

void cTenuraProfile::SetDefaults()
{
    const sTenuraProfileHooks& hooks = TenuraProfileHooks();
    // Without a language hook the option flags stay exactly as they were, kAutoSave included.
    if (hooks.m_GetLanguage != nullptr)
    {
        mOptions.mFlags &= ~Options::kAutoSave;
        mOptions.mFlags |= Options::kDefault;
        if (IsFinnishOrSwedish(hooks.m_GetLanguage()))
            mOptions.mFlags |= Options::kFinnishOrSwedish;
        mOptions.RefreshGameState();
    }
    ClassicGameSlot& slot = mClassicGameSlot;
    // With false the selected set-up is reset even while game data is not being saved; the working
    // entry is touched only if it is the selected one.
    SetDefaults(*slot.GetLoadData(false));
    for (u32 i = 0; i < kNumStored; ++i)
        slot.mSaveData[i].ClearTurn();
    slot.mHouseRulesIdx = 0;
    for (u32 i = 0; i < kNumRuleSets; ++i)
        slot.mHouseRules[i].SetDefaults(i);
    slot.mFlags &= ~(ClassicGameSlot::kUnfinishedGame | ClassicGameSlot::kFlag2);
    // This must follow the rule set loop, since the start cash is read from set 0 after its reset.
    // The working saved game, entry 3, is left alone.
    for (u32 i = 0; i < kNumStored; ++i)
        for (auto& player : slot.mSaveData[i].m_pPlayers)
            player.m_Money = slot.mHouseRules[0].mStartCash;
}

void cTenuraProfile::SetDefaults(LoadData& setup)
{
    for (u32 seat = 0; seat < LoadData::kNumSeats; ++seat)
    {
        // Type -1 marks the seat as empty.
        setup.mPlayerTypes[seat] = -1;
        SetDefaultPlayerName(setup, static_cast<s32>(seat));
    }
    const s32 tokens[LoadData::kNumSeats] = {0, 2, 3, 5};
    for (u32 seat = 0; seat < LoadData::kNumSeats; ++seat)
        setup.mPlayerTokenID[seat] = tokens[seat];
    setup.mControllerMode = 1;
}

void cTenuraProfile::SetDefaultPlayerName(LoadData& setup, s32 seat)
{
    // Id and text are used within one expression, so a temporary returned by PlayerTextId lives
    // until the name is set. The text is null when no string hook is set.
    setup.SetPlayerName(static_cast<u32>(seat),
                        TenuraProfileHooks().GetString(Tenz::PlayerTextId(seat).data()));
}

void cTenuraProfile::GetTenuraMoney(u32* wraps, u32* money) const
{
    if (wraps != nullptr)
        *wraps = mTenuraMoneyMux;
    if (money != nullptr)
        *money = mTenuraMoney;
}

// The unsigned sum wraps at 2^32, and a wrapped sum is always smaller than the amount added. With
// 0xFFFFFFFF in the purse, a deposit of 2 leaves 1; 2 > 1, so the counter goes up by one.
bool cTenuraProfile::DepositTenuraMoney(u32 n)
{
    mTenuraMoney += n;
    if (n > mTenuraMoney)
        ++mTenuraMoneyMux;
    return true;
}

bool cTenuraProfile::WithdrawTenuraMoney(u32 n)
{
    if (n <= mTenuraMoney)
    {
        mTenuraMoney -= n;
        return true;
    }
    // The counter starts at 1, so 1 means there is no further 2^32 to borrow from.
    if (mTenuraMoneyMux <= 1)
        return false;
    // The subtraction wraps on purpose and the counter pays for it: with counter 2 and money 5,
    // taking 10 leaves counter 1 and money 2^32 - 5.
    mTenuraMoney -= n;
    --mTenuraMoneyMux;
    return true;
}

bool cTenuraProfile::IsTutorialEnabled() const
{
    // The stored switch is only masked, not cleared, so the player's choice applies again after
    // the online game.
    return !TenuraProfileHooks().IsOnlineGame() && mTutorialModeEnabled;
}

bool cTenuraProfile::IsSkipMovementEnabled() const
{
    return !TenuraProfileHooks().IsOnlineGame() && mSkipMovementEnabled;
}

s32 cTenuraProfile::ComputeExperienceLevel(s32 points)
{
    // The cast selects the unsigned overload; without it this function would call itself without
    // end.
    return points < 0 ? 0 : ComputeExperienceLevel(static_cast<u32>(points));
}

s32 cTenuraProfile::ComputeExperienceLevel(u32 total)
{
    static constexpr u32 kThresholds[] = {8000, 24000, 48000, 80000, 120000, 176000, 240000, 320000, 480000};
    s32 level = 0;
    // The level is the number of thresholds reached, each one inclusive: 48000 points reach three
    // and give level 3, 47999 give level 2. Nine thresholds make 9 the top level.
    for (u32 threshold : kThresholds)
        level += total >= threshold ? 1 : 0;
    return level;
}

const char* cTenuraProfile::GetNamesStreamNameFromTheme()
{
    return TenuraProfileHooks().GetClassicBoardName();
}

// The game slot.

cTenuraProfile::ClassicRuleSet* cTenuraProfile::ClassicGameSlot::GetRuleSet(s32 i)
{
    return &mHouseRules[i >= 0 && i < static_cast<s32>(kNumRuleSets) ? i : 0];
}

const cTenuraProfile::ClassicRuleSet* cTenuraProfile::ClassicGameSlot::GetRuleSet(s32 i) const
{
    return &mHouseRules[i >= 0 && i < static_cast<s32>(kNumRuleSets) ? i : 0];
}

s32 cTenuraProfile::ClassicGameSlot::GetNextEmptyRulesSet() const
{
    // Set 19 is left out because it holds the rules of a resumed game, and sets 0-5 because they
    // are not custom ones.
    for (s32 i = kFirstCustomRuleSet; i <= kLastCustomRuleSet; ++i)
        if (mHouseRules[i].mRulesName[0] == '\0')
            return i;
    return -1;
}

cTenuraProfile::LoadData* cTenuraProfile::ClassicGameSlot::GetLoadData(bool workingWhenNotSaving)
{
    if (workingWhenNotSaving && !TenuraProfileHooks().IsSavingGameData())
        return &mLoadData[kWorkingEntry];
    return GetLoadDataIndexed(mLoadGameIdx);
}

cTenuraProfile::LoadData* cTenuraProfile::ClassicGameSlot::GetLoadDataIndexed(s32 i)
{
    return &mLoadData[IsLoadIndexValid(i) ? i : 0];
}

const cTenuraProfile::LoadData* cTenuraProfile::ClassicGameSlot::GetLoadDataIndexed(s32 i) const
{
    return &mLoadData[IsLoadIndexValid(i) ? i : 0];
}

Tenz::cTQBoardSaveData* cTenuraProfile::ClassicGameSlot::GetSaveData()
{
    if (!TenuraProfileHooks().IsSavingGameData())
        return &mSaveData[kWorkingEntry];
    return GetSaveDataIndexed(mSaveGameIdx);
}

Tenz::cTQBoardSaveData* cTenuraProfile::ClassicGameSlot::GetSaveDataIndexed(s32 i)
{
    return &mSaveData[IsSaveIndexValid(i) ? i : 0];
}

const Tenz::cTQBoardSaveData* cTenuraProfile::ClassicGameSlot::GetSaveDataIndexed(s32 i) const
{
    return &mSaveData[IsSaveIndexValid(i) ? i : 0];
}

s32 cTenuraProfile::ClassicGameSlot::GetNumberTotalPlayers(const LoadData& setup, s32 saveIndex)
{
    // Any index but -1 is taken as a saved game, so one out of range, such as 7, gives the count
    // of saved game 0.
    if (saveIndex != -1)
        return GetSaveDataIndexed(saveIndex)->m_NumberPlayers;
    if (TenuraProfileHooks().GetLoadProfileGame() != -1)
        return GetSaveData()->m_NumberPlayers;
    return static_cast<s32>(setup.GetNumberSeatedPlayers());
}

bool cTenuraProfile::ClassicGameSlot::Serialise(Bytes::ByteWriter& out) const
{
    (void)out.be32(static_cast<u32>(mFlags));
    // The working entry 3 and the three selection indices are not written. Results of the single
    // writes are dropped, and the writer's state is asked once at the end.
    for (u32 i = 0; i < kNumStored; ++i)
        (void)mLoadData[i].Serialise(out);
    for (const ClassicRuleSet& rules : mHouseRules)
        (void)rules.Serialise(out);
    for (u32 i = 0; i < kNumStored; ++i)
        (void)mSaveData[i].Serialise(out);
    return out.ok();
}

bool cTenuraProfile::ClassicGameSlot::Deserialise(Bytes::ByteReader& in)
{
    mFlags = in.bes32();
    bool ok = in.ok();
    // Once a record fails, the && keeps the later ones from being read at all, so they hold their
    // previous values.
    for (u32 i = 0; i < kNumStored; ++i)
        ok = ok && mLoadData[i].Deserialise(in);
    for (ClassicRuleSet& rules : mHouseRules)
        ok = ok && rules.Deserialise(in);
    for (u32 i = 0; i < kNumStored; ++i)
        ok = ok && mSaveData[i].ReadStored(in);
    return ok;
}

// The profile record.

namespace
{

// The statistics words in their stored order.
template <class Profile, class Visit> void ForEachStatistic(Profile& p, Visit visit)
{
    // Writing and reading share this one list, so their order cannot drift apart. Its 29 words
    // take 116 bytes of the record; moving or adding an entry changes the stored layout.
    for (auto* v :
         {&p.mTotalWins,        &p.mTotalWinByBankrupt, &p.mTotalLosses,        &p.mTotalGames,
          &p.mTotalTenuraMoney, &p.mTotalHotels,        &p.mTotalHouses,        &p.mTotalProperties,
          &p.mTotalTenuries,    &p.mTotalJailStays,     &p.mTotalPassedGo,      &p.mTotalTaxesPaid,
          &p.mTotalWealth,      &p.mTotalTime,          &p.mTotalDoublesRolled, &p.mRank,
          &p.mLargestWinWealth, &p.mLargestWinCash,     &p.mMostHotels,         &p.mMostHouses,
          &p.mMostProperties,   &p.mMostTenuries,       &p.mMostJailStays,      &p.mMostPassedGo,
          &p.mMostTaxesPaid,    &p.mLongestTime,        &p.mMostDoublesRolled,  &p.mOnlineAuctionWins,
          &p.mOnlineWins})
        visit(*v);
}

constexpr u32 kMagic = 0x54515344; // "TQSD"

} // namespace

bool cTenuraProfile::Serialise(Bytes::ByteWriter& out) const
{
    (void)out.be32(kMagic);
    (void)out.be32(static_cast<u32>(kVersion));
    (void)out.be32(mTenuraMoney);
    (void)out.be32(mTenuraMoneyMux);
    ForEachStatistic(*this, [&](u32 v) { (void)out.be32(v); });
    (void)out.be32(mPersonaPurchased ? 1 : 0);
    (void)out.be32(mJxAccountRegistration);
    (void)out.be32(mJxAccountOptIn);
    (void)out.be32(mTutorialModeEnabled ? 1 : 0);
    (void)out.be32(mSkipMovementEnabled ? 1 : 0);
    (void)out.be32(mMusicVolume);
    (void)out.be32(mSFXVolume);
    (void)out.be32(mVoVolume);
    (void)out.be32(mInUse ? 1 : 0);
    (void)out.be32(static_cast<u32>(mOptions.mFlags));
    return mClassicGameSlot.Serialise(out);
}

bool cTenuraProfile::Deserialise(Bytes::ByteReader& in)
{
    const u32 magic = in.be32();
    // Both are tested before the first member is assigned, so a foreign record leaves the profile
    // untouched.
    if (magic != kMagic || in.bes32() != kVersion || !in.ok())
        return false;
    mMagic[0] = 'T', mMagic[1] = 'Q', mMagic[2] = 'S', mMagic[3] = 'D';
    mVersion = kVersion;
    mTenuraMoney = in.be32();
    mTenuraMoneyMux = in.be32();
    ForEachStatistic(*this, [&](u32& v) { v = in.be32(); });
    // quirk: a stored boolean is true only when its word is 1.
    mPersonaPurchased = in.be32() == 1;
    mJxAccountRegistration = in.be32();
    mJxAccountOptIn = in.be32();
    mTutorialModeEnabled = in.be32() == 1;
    mSkipMovementEnabled = in.be32() == 1;
    mMusicVolume = in.be32();
    mSFXVolume = in.be32();
    mVoVolume = in.be32();
    mInUse = in.be32() == 1;
    mOptions.mFlags = in.bes32();
    mOptions.RefreshGameState();
    // The reader is asked only after the fields are assigned, so a short record can leave them
    // partly overwritten; the profile manager therefore reads into a copy.
    return in.ok() && mClassicGameSlot.Deserialise(in);
}

const char* cTenuraProfile::FindInvalidField(u32* offset) const
{
    // Offsets in the profile record, which starts at body offset 8.
    constexpr u32 kMuxOffset = 12;
    // 16 bytes of magic, version and purse, 116 of statistics, 40 for the ten words from
    // mPersonaPurchased to the option flags, and 4 of slot flags make 176.
    constexpr u32 kSetUps = 176;
    constexpr u32 kRuleSets = kSetUps + kNumStored * LoadData::kStoredSize;
    constexpr u32 kSavedGames = kRuleSets + kNumRuleSets * ClassicRuleSet::kStoredSize;
    u32 at = 0;
    const char* field = nullptr;
    // A counter of 0 would make the purse's (mTenuraMoneyMux - 1) * 2^32 negative.
    if (mTenuraMoneyMux < 1)
    {
        field = "mTenuraMoneyMux";
        at = kMuxOffset;
    }
    for (u32 i = 0; i < kNumStored && field == nullptr; ++i)
    {
        field = mClassicGameSlot.mLoadData[i].FindInvalidField(&at);
        // The entry reports an offset within itself, and its start is added: offset 4 in set-up 1
        // becomes 176 + LoadData::kStoredSize + 4. The loop conditions stop at the first bad
        // field, so no later entry disturbs the sum.
        at += kSetUps + i * LoadData::kStoredSize;
    }
    for (u32 i = 0; i < kNumRuleSets && field == nullptr; ++i)
    {
        field = mClassicGameSlot.mHouseRules[i].FindInvalidField(&at);
        at += kRuleSets + i * ClassicRuleSet::kStoredSize;
    }
    for (u32 i = 0; i < kNumStored && field == nullptr; ++i)
    {
        field = mClassicGameSlot.mSaveData[i].FindInvalidField(&at);
        at += kSavedGames + i * Tenz::cTQBoardSaveData::kStoredSize;
    }
    // When nothing is wrong the caller's offset is not written, as the running sum then means
    // nothing.
    if (field != nullptr && offset != nullptr)
        *offset = at;
    return field;
}

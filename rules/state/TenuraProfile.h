// One player profile: the option flags, the game slot (four game set-ups,
// twenty house-rule sets and four saved board games), the lifetime statistics
// the rules engine adds to at the end of a game, the purse of in-game money,
// the audio volumes and the tutorial and skip-movement switches.
//
// The profile manager (TenuraProfileManager.h) holds four profiles and stores
// the current one in the save body. Statistics only grow through their setters
// (all unsigned, wrapping at 2^32), except the rank, which is overwritten. The
// purse is (mTenuraMoneyMux - 1) * 2^32 + mTenuraMoney. What the profile needs
// of the layers above comes through TenuraProfileHooks(). Main thread only.
#pragma once

#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TenuraProfileRecords.h"

class cTenuraProfile : public cTenuraProfileRecords
{
public:
    static constexpr u32 kNumRuleSets = 20;
    static constexpr u32 kNumLoadData = 4;
    static constexpr u32 kNumSaveData = 4;
    static constexpr u32 kNumStored = 3; // set-ups and saved games 0-2 are stored; 3 is the working entry
    static constexpr s32 kWorkingEntry = 3;
    static constexpr s32 kFirstCustomRuleSet = 6;
    static constexpr s32 kLastCustomRuleSet = 18;
    static constexpr s32 kLoadedGameRuleSet = 19; // the rules of a saved game being resumed
    static constexpr s32 kVersion = 30;
    static constexpr u32 kDefaultVolume = 50;
    static constexpr u32 kDefaultRank = 1500;

    struct Options
    {
        enum : s32
        {
            kFinnishOrSwedish = 1,
            kAutoSave = 2,
            kDefault = 4,
        };
        s32 mFlags = 0;
        // Called after every change of the flags; nothing depends on them yet.
        void RefreshGameState() {}
    };

    struct ClassicGameSlot
    {
        enum : s32
        {
            kUnfinishedGame = 1, // the selected saved game is a game still being played
            kFlag2 = 2,
        };
        s32 mFlags = 0;
        LoadData mLoadData[kNumLoadData];
        s32 mLoadGameIdx = 0;
        ClassicRuleSet mHouseRules[kNumRuleSets];
        s32 mHouseRulesIdx = 0;
        Tenz::cTQBoardSaveData mSaveData[kNumSaveData];
        s32 mSaveGameIdx = 0;

        [[nodiscard]] s32 GetRuleSetIdx() const { return mHouseRulesIdx; }
        void SetRuleSetIdx(s32 i) { mHouseRulesIdx = i; }
        // Rule set 0 for an index outside 0-19.
        [[nodiscard]] ClassicRuleSet* GetRuleSet() { return GetRuleSet(mHouseRulesIdx); }
        [[nodiscard]] ClassicRuleSet* GetRuleSet(s32 i);
        [[nodiscard]] const ClassicRuleSet* GetRuleSet(s32 i) const;
        // The first of the custom sets 6-18 with an empty name; -1 when all are named.
        [[nodiscard]] s32 GetNextEmptyRulesSet() const;
        [[nodiscard]] static bool IsSaveIndexValid(s32 i)
        {
            return i >= 0 && i < static_cast<s32>(kNumSaveData);
        }
        [[nodiscard]] static bool IsLoadIndexValid(s32 i)
        {
            return i >= 0 && i < static_cast<s32>(kNumLoadData);
        }
        // The selected set-up; the working set-up 3 when workingWhenNotSaving
        // and game data is not being saved; set-up 0 for an invalid index.
        [[nodiscard]] LoadData* GetLoadData(bool workingWhenNotSaving);
        [[nodiscard]] LoadData* GetLoadDataIndexed(s32 i);
        [[nodiscard]] const LoadData* GetLoadDataIndexed(s32 i) const;
        // The selected saved game; the working one (3) when game data is not
        // being saved; saved game 0 for an invalid index (-1 included).
        [[nodiscard]] Tenz::cTQBoardSaveData* GetSaveData();
        [[nodiscard]] Tenz::cTQBoardSaveData* GetSaveDataIndexed(s32 i);
        [[nodiscard]] const Tenz::cTQBoardSaveData* GetSaveDataIndexed(s32 i) const;
        // With a save index other than -1 that saved game's player count; else,
        // while a profile game is being loaded, that of GetSaveData(); else the
        // seated players of the set-up.
        [[nodiscard]] s32 GetNumberTotalPlayers(const LoadData& setup, s32 saveIndex);

        // The flags, set-ups 0-2, rule sets 0-19 and saved games 0-2.
        [[nodiscard]] bool Serialise(Bytes::ByteWriter& out) const;
        // False when the data runs short or a record does not read; the slot
        // may then be partly read (the profile reads into a copy).
        [[nodiscard]] bool Deserialise(Bytes::ByteReader& in);
    };

    cTenuraProfile();

    // Options and game slot back to their defaults (the language's option
    // bits, the default set-up, cleared saved games, the template rule sets
    // with set 0 selected, the slot flags 1 and 2 cleared, the players' money
    // the start cash of set 0); statistics, purse and volumes are kept.
    void SetDefaults();
    // The default set-up: empty seats named after their numbers ("T_Player1"
    // ...), tokens 0, 2, 3, 5, controller mode 1.
    static void SetDefaults(LoadData& setup);
    // The seat's name from the text "T_Player<seat + 1>" (empty when there is
    // no such text).
    static void SetDefaultPlayerName(LoadData& setup, s32 seat);

    // Statistics, each from one game: add, raise the best then add, raise the
    // best, or (SetRank) overwrite.
    void SetWins(u32 n) { mTotalWins += n; }
    void SetWinByBankrupt(u32 n) { mTotalWinByBankrupt += n; }
    void SetLosses(u32 n) { mTotalLosses += n; }
    void SetGames(u32 n) { mTotalGames += n; }
    void SetTotalTenuraMoney(u32 n) { mTotalTenuraMoney += n; }
    void SetOnlineAuctionWins(u32 n) { mOnlineAuctionWins += n; }
    void SetOnlineWins(u32 n) { mOnlineWins += n; }
    void SetHotels(u32 n) { RaiseThenAdd(mMostHotels, mTotalHotels, n); }
    void SetHouses(u32 n) { RaiseThenAdd(mMostHouses, mTotalHouses, n); }
    void SetProperties(u32 n) { RaiseThenAdd(mMostProperties, mTotalProperties, n); }
    void SetTenuries(u32 n) { RaiseThenAdd(mMostTenuries, mTotalTenuries, n); }
    void SetJailStays(u32 n) { RaiseThenAdd(mMostJailStays, mTotalJailStays, n); }
    void SetPassedGo(u32 n) { RaiseThenAdd(mMostPassedGo, mTotalPassedGo, n); }
    void SetTaxesPaid(u32 n) { RaiseThenAdd(mMostTaxesPaid, mTotalTaxesPaid, n); }
    void SetDoublesRolled(u32 n) { RaiseThenAdd(mMostDoublesRolled, mTotalDoublesRolled, n); }
    void SetWealth(u32 n) { RaiseThenAdd(mLargestWinWealth, mTotalWealth, n); }
    void SetTime(u32 n) { RaiseThenAdd(mLongestTime, mTotalTime, n); }
    void SetMostHotels(u32 n) { Raise(mMostHotels, n); }
    void SetMostHouses(u32 n) { Raise(mMostHouses, n); }
    void SetMostProperties(u32 n) { Raise(mMostProperties, n); }
    void SetMostTenuries(u32 n) { Raise(mMostTenuries, n); }
    void SetMostJailStays(u32 n) { Raise(mMostJailStays, n); }
    void SetMostPassedGo(u32 n) { Raise(mMostPassedGo, n); }
    void SetMostTaxesPaid(u32 n) { Raise(mMostTaxesPaid, n); }
    void SetMostDoublesRolled(u32 n) { Raise(mMostDoublesRolled, n); }
    void SetLargestWinCash(u32 n) { Raise(mLargestWinCash, n); }
    void SetRank(u32 n) { mRank = n; }

    // The purse.
    void GetTenuraMoney(u32* wraps, u32* money) const;
    bool DepositTenuraMoney(u32 n);
    // False, nothing changed, when the purse holds less than n.
    [[nodiscard]] bool WithdrawTenuraMoney(u32 n);

    [[nodiscard]] bool IsJxAccountRegistered() const { return mJxAccountRegistration != 0; }
    // False in an online game, whatever is stored.
    [[nodiscard]] bool IsTutorialEnabled() const;
    [[nodiscard]] bool IsSkipMovementEnabled() const;
    void SetTutorialEnabled(bool on) { mTutorialModeEnabled = on; }
    void SetSkipMovementEnabled(bool on) { mSkipMovementEnabled = on; }

    // Level 0-9 of the points; negative points are level 0. The lifetime
    // totals are unsigned and go through the second form, so that a total of
    // 2^31 or more is the top level rather than a negative number.
    [[nodiscard]] static s32 ComputeExperienceLevel(s32 points);
    [[nodiscard]] static s32 ComputeExperienceLevel(u32 total);
    [[nodiscard]] static const char* GetBoardStreamNameFromTheme() { return "Classic"; }
    // The game shell's classic board name.
    [[nodiscard]] static const char* GetNamesStreamNameFromTheme();

    // The save checksum: CRC-32 (reflected polynomial 0xEDB88320, register
    // from 0xFFFFFFFF, no final inversion).
    [[nodiscard]] u32 MakeCheckSum(const void* data, u32 length) const;
    // The profile record: magic, version, the words of the layout, the option
    // flags and the game slot.
    [[nodiscard]] bool Serialise(Bytes::ByteWriter& out) const;
    // False, nothing changed, when the magic or version is not this game's
    // (and when the data runs short); booleans read true only when their word
    // is 1. The slot's inner values are checked by FindInvalidField.
    [[nodiscard]] bool Deserialise(Bytes::ByteReader& in);
    // The first value outside its range in the record and its offset in the
    // record; null when every value is one.
    [[nodiscard]] const char* FindInvalidField(u32* offset) const;

    char mMagic[4] = {'T', 'Q', 'S', 'D'};
    s32 mVersion = kVersion;
    Options mOptions;
    ClassicGameSlot mClassicGameSlot;
    u32 mTenuraMoney = 0;
    u32 mTenuraMoneyMux = 1;
    u32 mJxAccountRegistration = 0;
    u32 mJxAccountOptIn = 0;
    u32 mTotalWins = 0;
    u32 mTotalWinByBankrupt = 0;
    u32 mTotalLosses = 0;
    u32 mTotalGames = 0;
    u32 mTotalTenuraMoney = 0;
    u32 mTotalHotels = 0;
    u32 mTotalHouses = 0;
    u32 mTotalProperties = 0;
    u32 mTotalTenuries = 0;
    u32 mTotalJailStays = 0;
    u32 mTotalPassedGo = 0;
    u32 mTotalTaxesPaid = 0;
    u32 mTotalWealth = 0;
    u32 mTotalTime = 0;
    u32 mTotalDoublesRolled = 0;
    u32 mRank = kDefaultRank;
    u32 mLargestWinWealth = 0;
    u32 mLargestWinCash = 0;
    u32 mMostHotels = 0;
    u32 mMostHouses = 0;
    u32 mMostProperties = 0;
    u32 mMostTenuries = 0;
    u32 mMostJailStays = 0;
    u32 mMostPassedGo = 0;
    u32 mMostTaxesPaid = 0;
    u32 mLongestTime = 0;
    u32 mMostDoublesRolled = 0;
    u32 mOnlineAuctionWins = 0;
    u32 mOnlineWins = 0;
    bool mPersonaPurchased = false;
    bool mTutorialModeEnabled = false;
    bool mSkipMovementEnabled = false;
    u32 mMusicVolume = kDefaultVolume;
    u32 mSFXVolume = kDefaultVolume;
    u32 mVoVolume = kDefaultVolume;
    bool mInUse = false;

private:
    static void Raise(u32& best, u32 n)
    {
        if (n > best)
            best = n;
    }
    static void RaiseThenAdd(u32& best, u32& total, u32 n)
    {
        Raise(best, n);
        total += n;
    }
};

// The records a game is started from, which the player profile
// (TenuraProfile.h) keeps in its game slot: the house rules (ClassicRuleSet)
// and the game set-up (LoadData), with their stored forms.
//
// The rules engine keeps a pointer to the rule set of the running game and
// reads the set-up once when a game starts. The stored forms are big-endian:
// a rule set is 189 bytes (a 61-byte bit block, the name and the creator), a
// set-up 1,720 bytes. Stored records are untrusted: reading answers false when
// the data runs short, and FindInvalidField names the first value outside its
// range. Every fixed text array is zero-filled when it is constructed and when
// a text is set, so stored records hold no leftovers. Main thread only.
#pragma once

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"
#include "rules/state/Money.h"

enum eSpeedDieOptions : s32
{
    SPEEDDIE_GO = 0, // used once the player has passed the start square
    SPEEDDIE_ON = 1,
    SPEEDDIE_OFF = 2,
};

enum eBuildRules : s32
{
    EVEN_BUILD = 0,
    FREE_BUILD = 1,
    CITIES_BUILD = 2,
};

enum ePropertiesOnBankrupt : s32
{
    PROPBANKRUPT_PLAYER = 0,
    PROPBANKRUPT_RANDOM = 1,
    PROPBANKRUPT_BANK = 2,
};

enum eWinConditions : s32
{
    WIN_RICHESTPLAYER = 0,
    WIN_ONLYPLAYERLEFT = 1,
    WIN_MOSTTENURIES = 2,
};

class cTenuraProfileRecords
{
public:
    // The house rules of one game. Limits of -1 mean none.
    struct ClassicRuleSet
    {
        static constexpr u32 kNumTemplates = 6;
        static constexpr u32 kNameLength = 64;

        char mRulesName[kNameLength] = {}; // name text id
        char mCreator[kNameLength] = {};   // creator text id
        s32 mStartCash = 0;
        s32 mSalary = 0;
        s32 mIncomeTaxAmount = 0;
        s32 mIncomeTaxPercent = 0;
        s32 mLuxuryTaxAmount = 0;
        s32 mFreeParkingPayout = 0; // -1: the pot
        s32 mBailAmount = 0;
        s32 mNumTotalWorth = -1; // worth that wins
        eSpeedDieOptions mUseSpeedDie = SPEEDDIE_OFF;
        eBuildRules mEvenlyBuildHouses = EVEN_BUILD;
        ePropertiesOnBankrupt mPropertiesOnBankrupt = PROPBANKRUPT_PLAYER;
        eWinConditions mWinCondition = WIN_RICHESTPLAYER;
        s16 mTemplateSet = 0;
        s16 mIncomeTaxRule = 0;
        s16 mPropertiesDealtAtStart = 0; // -1: all
        s16 mAuctionTimer = 0;
        u16 mSellHouseRate = 0; // percent of the upgrade cost refunded for a building
        s16 mMortgageRate = 0;  // interest percent to lift a mortgage
        s16 mNumBankrupt = -1;  // bankruptcies that end the game
        s16 mMaxNumTurns = -1;  // rounds in the game
        s16 mNumTenuries = -1;  // colour groups that win
        s16 mNumJailElimination = -1;
        u8 mTotalNumHouses = 0; // houses in the bank
        u8 mTotalNumHotels = 0; // hotels in the bank
        u8 mHotelLockLevel = 0; // the building level that is a hotel
        u8 mSalaryMultiplierOnGo = 0;
        u8 mMaxNumTurnsInJail = 0;
        bool mPropertiesDistribution = false;
        bool mTradeImproved = false;
        bool mForceAuctions = false;
        bool mCollectRentInJail = false;

        // Fills the rule template of that index (0 to 5); any other index gives the
        // blank set: the classic template's amounts with an empty name, template
        // number 0 and the richest player winning. The creator is always
        // "T_Standard".
        void SetDefaults(u32 templateIndex);

        // The salary for landing on the start square: the salary times its
        // multiplier, held to the 32-bit range (a stored set may hold any salary).
        [[nodiscard]] s32 SalaryOnGo() const
        {
            return Tenz::SaturateS32(static_cast<s64>(mSalary) * mSalaryMultiplierOnGo);
        }

        // Copy a text (null: empty) with every backslash written twice, at
        // most 63 bytes and a terminator; a backslash whose second copy would
        // not fit is left out with the rest.
        // quirk: the doubling is applied on every set (the UI movies read a
        // backslash as an escape), so setting a name read back doubles again.
        void SetRulesName(const char* name);
        void SetCreator(const char* creator);

        static constexpr u32 kBitBlockSize = 61; // 485 bits
        static constexpr u32 kStoredSize = kBitBlockSize + 2 * kNameLength;
        [[nodiscard]] bool Serialise(Bytes::ByteWriter& out) const;
        // False, the set unchanged, when fewer than kStoredSize bytes remain.
        // The texts are read as stored; FindInvalidField refuses one without
        // a terminator.
        [[nodiscard]] bool Deserialise(Bytes::ByteReader& in);
        // The first value outside its range (an enumeration above its three
        // values, a hotel level outside 1-5, a negative charge, a text without
        // its terminator) and its byte offset in the stored form; null when
        // every value is one.
        [[nodiscard]] const char* FindInvalidField(u32* offset) const;
    };

    // The first charge of a set of rule values (the income tax as an amount
    // or as a percentage, the luxury tax, the jail fine) that is negative, by
    // its field's name; null when none. No player pays a negative charge (the
    // payment would wait for ever), so a stored set holding one is refused.
    template <class Rules> [[nodiscard]] static const char* FindNegativeCharge(const Rules& r)
    {
        if (r.mIncomeTaxAmount < 0)
            return "mIncomeTaxAmount";
        if (r.mIncomeTaxPercent < 0)
            return "mIncomeTaxPercent";
        if (r.mLuxuryTaxAmount < 0)
            return "mLuxuryTaxAmount";
        if (r.mBailAmount < 0)
            return "mBailAmount";
        return nullptr;
    }

    // One game set-up: the seats.
    struct LoadData
    {
        static constexpr u32 kNumSeats = 4;
        static constexpr u32 kNameLength = 128;

        static constexpr u32 kStoredSize = 1720;
        static constexpr s32 kLastPlayerType = 3;
        // Token ids index the launcher's token catalogue, which holds fewer.
        static constexpr s32 kMaxTokenIds = 64;

        // Stored only: nothing reads the theme or the controller mode.
        s32 mTenzThemeID = 0;
        s32 mPlayerTypes[kNumSeats] = {-1, -1, -1, -1}; // -1 empty, 0 human, 1 easy, 2 medium, 3 hard
        char16_t mPlayerNames[kNumSeats][kNameLength] = {};
        s32 mPlayerTokenID[kNumSeats] = {0, 2, 3, 5};
        char mTokenNames[kNumSeats][kNameLength] = {};
        char mBoardNamesStream[kNameLength] = {};
        s32 mControllerIndex[kNumSeats] = {};
        s32 mControllerMode = 1;

        // Copies like ClassicRuleSet::SetRulesName in 16-bit units: at most 127
        // and a terminating zero, backslashes doubled; the rest of the name
        // stays zero. A seat above 3 is ignored.
        void SetPlayerName(u32 seat, const char16_t* name);
        // Seats outside 0-3 are ignored (the getters answer null and -1).
        void SetTokenID(s32 seat, s32 id);
        // At most 127 bytes and a terminator.
        void SetTokenName(s32 seat, const char* name);
        [[nodiscard]] const char* GetTokenName(s32 seat) const;
        void SetControllerIndex(u32 seat, s32 controller);
        [[nodiscard]] s32 GetControllerIndex(u32 seat) const;
        // At most 127 bytes and a terminator.
        void SetBoardName(const char* name);
        [[nodiscard]] u32 GetNumberHumanPlayers() const;
        // The seats whose type is not -1.
        [[nodiscard]] u32 GetNumberSeatedPlayers() const;

        [[nodiscard]] bool Serialise(Bytes::ByteWriter& out) const;
        // False, the set-up unchanged, when fewer than kStoredSize bytes remain.
        [[nodiscard]] bool Deserialise(Bytes::ByteReader& in);
        // The first value outside its range (a seat type outside -1 to 3, a
        // token id outside the catalogue, a controller outside 0-3, a text
        // without its terminator) and its byte offset; null when none.
        [[nodiscard]] const char* FindInvalidField(u32* offset) const;
    };
};

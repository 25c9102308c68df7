// The player profile's records that a game is started from: the house rules
// (ClassicRuleSet) and the game set-up (LoadData).
//
// The profile owns both; the rules engine keeps a pointer to the rule set of the
// running game and reads the set-up once when a game starts. The profile's own
// storage, menus and saving build on these records.
#pragma once

#include "platform/os/OSTypes.h"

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

class cTenuraProfile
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
    };

    // One game set-up: the seats.
    struct LoadData
    {
        static constexpr u32 kNumSeats = 4;
        static constexpr u32 kNameLength = 128;

        s32 mTenzThemeID = 0;
        s32 mPlayerTypes[kNumSeats] = {-1, -1, -1, -1}; // -1 empty, 0 human, 1 easy, 2 medium, 3 hard
        char16_t mPlayerNames[kNumSeats][kNameLength] = {};
        s32 mPlayerTokenID[kNumSeats] = {0, 2, 3, 5};

        // Copies at most 127 characters and a terminating zero; the rest of the
        // name stays zero. A seat above 3 is ignored.
        void SetPlayerName(u32 seat, const char16_t* name);
    };
};

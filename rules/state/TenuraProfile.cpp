#include "rules/state/TenuraProfile.h"

namespace
{

struct sTemplate
{
    const char* name;
    s32 startCash, salary, luxuryTax, freeParking, totalWorth;
    eSpeedDieOptions speedDie;
    eBuildRules build;
    ePropertiesOnBankrupt onBankrupt;
    eWinConditions win;
    s16 incomeTaxRule, dealtAtStart, auctionTimer;
    u16 sellRate;
    s16 mortgageRate, numBankrupt, maxTurns, numTenuries;
    u8 houses, hotels, hotelLevel, goMultiplier, turnsInJail;
    bool distribution, tradeImproved, forceAuctions, rentInJail;
};

// One template a row, then the blank set that every other index gives; the
// columns are sTemplate's members in order (it: income tax rule, dl: properties
// dealt at start, auc: auction timer, mor: mortgage rate, bk: bankruptcies that
// end the game, max: rounds, grp: colour groups that win, hs/ht: houses and
// hotels in the bank, lv: hotel level, go: salary multiple on the start square,
// j: turns in jail).
// clang-format off
constexpr sTemplate s_Templates[] = {
    // name           cash  pay  lux  park worth speed die     build         on bankrupt          win                 it dl  auc sell mor bk  max grp hs  ht  lv go j  dist   trade  force  rent in jail
    {"T_TenzClassic", 1500, 200, 100, 0,   -1,   SPEEDDIE_OFF, EVEN_BUILD,   PROPBANKRUPT_PLAYER, WIN_ONLYPLAYERLEFT, 0, 0,  20, 50,  10, -1, -1, -1, 32, 12, 5, 1, 3, false, false, false, true},
    {"T_SpeedDie",    2500, 200, 100, 0,   -1,   SPEEDDIE_GO,  EVEN_BUILD,   PROPBANKRUPT_PLAYER, WIN_ONLYPLAYERLEFT, 0, 0,  20, 50,  10, -1, -1, -1, 32, 12, 5, 1, 3, false, false, false, true},
    {"T_FastGame",    1500, 200, 100, 0,   -1,   SPEEDDIE_OFF, EVEN_BUILD,   PROPBANKRUPT_PLAYER, WIN_RICHESTPLAYER,  0, 3,  20, 50,  10, 1,  -1, -1, 32, 12, 4, 1, 1, false, false, false, true},
    {"T_BullMarket",  2500, 200, 100, 0,   -1,   SPEEDDIE_OFF, EVEN_BUILD,   PROPBANKRUPT_PLAYER, WIN_RICHESTPLAYER,  0, -1, 10, 50,  10, -1, 20, -1, 32, 12, 5, 1, 1, true,  false, false, true},
    {"T_Jackpot",     2500, 200, 75,  -1,  5000, SPEEDDIE_OFF, CITIES_BUILD, PROPBANKRUPT_PLAYER, WIN_RICHESTPLAYER,  2, 0,  20, 0,   0,  -1, -1, -1, 48, 20, 5, 2, 3, false, true,  false, false},
    {"T_FastDeal",    1000, 400, 100, 200, -1,   SPEEDDIE_ON,  EVEN_BUILD,   PROPBANKRUPT_RANDOM, WIN_MOSTTENURIES,   0, 0,  10, 100, 25, -1, -1, 2,  32, 12, 5, 1, 3, false, false, true,  true},
    {"",              1500, 200, 100, 0,   -1,   SPEEDDIE_OFF, EVEN_BUILD,   PROPBANKRUPT_PLAYER, WIN_RICHESTPLAYER,  0, 0,  20, 50,  10, -1, -1, -1, 32, 12, 5, 1, 3, false, false, false, true},
};
// clang-format on

void CopyText(char (&dest)[cTenuraProfile::ClassicRuleSet::kNameLength], const char* text)
{
    u32 i = 0;
    for (; text[i] != '\0' && i < sizeof(dest) - 1; ++i)
        dest[i] = text[i];
    for (; i < sizeof(dest); ++i)
        dest[i] = '\0';
}

} // namespace

void cTenuraProfile::ClassicRuleSet::SetDefaults(u32 templateIndex)
{
    const bool known = templateIndex < kNumTemplates;
    const sTemplate& t = s_Templates[known ? templateIndex : kNumTemplates];
    CopyText(mRulesName, t.name);
    CopyText(mCreator, "T_Standard");
    mStartCash = t.startCash;
    mSalary = t.salary;
    mIncomeTaxAmount = 200;
    mIncomeTaxPercent = 10;
    mLuxuryTaxAmount = t.luxuryTax;
    mFreeParkingPayout = t.freeParking;
    mBailAmount = 50;
    mNumTotalWorth = t.totalWorth;
    mUseSpeedDie = t.speedDie;
    mEvenlyBuildHouses = t.build;
    mPropertiesOnBankrupt = t.onBankrupt;
    mWinCondition = t.win;
    mTemplateSet = static_cast<s16>(known ? templateIndex : 0);
    mIncomeTaxRule = t.incomeTaxRule;
    mPropertiesDealtAtStart = t.dealtAtStart;
    mAuctionTimer = t.auctionTimer;
    mSellHouseRate = t.sellRate;
    mMortgageRate = t.mortgageRate;
    mNumBankrupt = t.numBankrupt;
    mMaxNumTurns = t.maxTurns;
    mNumTenuries = t.numTenuries;
    mNumJailElimination = -1;
    mTotalNumHouses = t.houses;
    mTotalNumHotels = t.hotels;
    mHotelLockLevel = t.hotelLevel;
    mSalaryMultiplierOnGo = t.goMultiplier;
    mMaxNumTurnsInJail = t.turnsInJail;
    mPropertiesDistribution = t.distribution;
    mTradeImproved = t.tradeImproved;
    mForceAuctions = t.forceAuctions;
    mCollectRentInJail = t.rentInJail;
}

void cTenuraProfile::LoadData::SetPlayerName(u32 seat, const char16_t* name)
{
    if (seat >= kNumSeats)
        return;
    char16_t* dest = mPlayerNames[seat];
    u32 i = 0;
    for (; name && name[i] != 0 && i < kNameLength - 1; ++i)
        dest[i] = name[i];
    for (; i < kNameLength; ++i)
        dest[i] = 0;
}

/*
 * Fills, edits, stores and checks the two records a game starts from. SetDefaults copies a row of
 * a constant table into a rule set, and the text setters go through CopyText, which bounds and
 * zero-pads. Serialise and Deserialise must agree on the field order: the rule set's pair shares
 * ForEachStoredField, while the set-up's pair spells the order out twice. Reading checks length,
 * not values, so FindInvalidField has to follow it; the setters check seats but not ids or
 * controllers.
 */
#include "rules/state/TenuraProfileRecords.h"

#include <type_traits>

#include "foundation/core/BitPacker.h"

namespace
{

// Rows are filled by position: a new member needs its value at the same place in each row, and two
// swapped members of one type would still compile.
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

// Copies text (null: empty) into dest of capacity units: every backslash
// twice when doubled, at most capacity - 1 units and a zero, the rest zero.
template <class Char> void CopyText(Char* dest, u32 capacity, const Char* text, bool doubleBackslashes)
{
    // The text may be the array itself (a name read back and set again): take
    // what can be kept first.
    Char source[cTenuraProfileRecords::LoadData::kNameLength] = {};
    // Stops after capacity units, so an array without a zero is not read past that length. source
    // holds 128 units, enough for both capacities used here (64 and 128); a larger one would need
    // a larger source.
    for (u32 i = 0; text != nullptr && i < capacity && text[i] != 0; ++i)
        source[i] = text[i];
    u32 n = 0;
    for (u32 i = 0; i < capacity && source[i] != 0; ++i)
    {
        const u32 units = doubleBackslashes && source[i] == '\\' ? 2 : 1;
        // A doubled backslash goes in whole or not at all. With capacity 64 and 62 units written,
        // 62 + 2 = 64 > 63, so copying ends there and the text behind it is dropped too.
        if (n + units > capacity - 1)
            break;
        for (u32 k = 0; k < units; ++k)
            dest[n++] = source[i];
    }
    // n is at most capacity - 1 here, so at least one zero is written. Clearing to the end removes
    // the tail of a longer earlier text, which Serialise would store, as it writes the arrays
    // whole.
    for (; n < capacity; ++n)
        dest[n] = 0;
}

// Deserialise takes texts as they come, so an array may hold no zero and strlen would run on into
// the next member. A zero in the last place still counts.
template <class Char> bool Terminated(const Char* text, u32 capacity)
{
    for (u32 i = 0; i < capacity; ++i)
        if (text[i] == 0)
            return true;
    return false;
}

} // namespace

void cTenuraProfileRecords::ClassicRuleSet::SetDefaults(u32 templateIndex)
{
    const bool known = templateIndex < kNumTemplates;
    // The blank row sits at index kNumTemplates, so that constant must equal the number of named
    // rows: index 9 gives row 6. A row added ahead of the blank one without raising it would
    // become the fallback.
    const sTemplate& t = s_Templates[known ? templateIndex : kNumTemplates];
    SetRulesName(t.name);
    SetCreator("T_Standard");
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
    // The blank set stores 0 like the first row, so mTemplateSet alone does not tell it from
    // T_TenzClassic; the name and the win condition do.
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
    // SalaryOnGo multiplies mSalary by this: the T_Jackpot row gives 200 * 2 = 400, the other rows
    // the plain salary.
    mSalaryMultiplierOnGo = t.goMultiplier;
    mMaxNumTurnsInJail = t.turnsInJail;
    mPropertiesDistribution = t.distribution;
    mTradeImproved = t.tradeImproved;
    mForceAuctions = t.forceAuctions;
    mCollectRentInJail = t.rentInJail;
}

void cTenuraProfileRecords::ClassicRuleSet::SetRulesName(const char* name)
{
    CopyText(mRulesName, kNameLength, name, true);
}

void cTenuraProfileRecords::ClassicRuleSet::SetCreator(const char* creator)
{
    CopyText(mCreator, kNameLength, creator, true);
}

namespace
{

using RuleSet = cTenuraProfileRecords::ClassicRuleSet;

constexpr u32 kByte = 8, kShort = 16, kWord = 32, kEnum = 2;

// The rule set's fields in their stored order, one visit per field: the
// visitor gets the field, its kind and its width.
enum class eBits : u8
{
    UNSIGNED,
    SIGNED,
    BOOL,
};

// This order and these widths are the stored form: moving, adding or resizing a visit shifts the
// fields behind it, and sets already stored would read wrongly. Set is const when writing and
// mutable when reading. The widths add up to 468 bits; the 485 behind kBitBlockSize leave one more
// for each of the 17 signed visits.
template <class Set, class Visit> void ForEachStoredField(Set& r, Visit visit)
{
    visit(r.mHotelLockLevel, eBits::UNSIGNED, kByte);
    visit(r.mTotalNumHouses, eBits::UNSIGNED, kByte);
    visit(r.mTotalNumHotels, eBits::UNSIGNED, kByte);
    visit(r.mFreeParkingPayout, eBits::SIGNED, kWord);
    visit(r.mStartCash, eBits::SIGNED, kWord);
    visit(r.mSalary, eBits::SIGNED, kWord);
    visit(r.mIncomeTaxRule, eBits::SIGNED, kShort);
    visit(r.mIncomeTaxAmount, eBits::SIGNED, kWord);
    visit(r.mIncomeTaxPercent, eBits::SIGNED, kWord);
    visit(r.mLuxuryTaxAmount, eBits::SIGNED, kWord);
    visit(r.mMaxNumTurnsInJail, eBits::UNSIGNED, kByte);
    visit(r.mBailAmount, eBits::SIGNED, kWord);
    visit(r.mMortgageRate, eBits::SIGNED, kShort);
    visit(r.mPropertiesDealtAtStart, eBits::SIGNED, kShort);
    visit(r.mSalaryMultiplierOnGo, eBits::UNSIGNED, kByte);
    visit(r.mForceAuctions, eBits::BOOL, 1);
    visit(r.mMaxNumTurns, eBits::SIGNED, kShort);
    visit(r.mEvenlyBuildHouses, eBits::UNSIGNED, kEnum);
    visit(r.mUseSpeedDie, eBits::UNSIGNED, kEnum);
    visit(r.mPropertiesDistribution, eBits::BOOL, 1);
    visit(r.mAuctionTimer, eBits::SIGNED, kShort);
    visit(r.mTradeImproved, eBits::BOOL, 1);
    visit(r.mPropertiesOnBankrupt, eBits::UNSIGNED, kEnum);
    visit(r.mCollectRentInJail, eBits::BOOL, 1);
    visit(r.mWinCondition, eBits::UNSIGNED, kEnum);
    visit(r.mNumBankrupt, eBits::SIGNED, kShort);
    visit(r.mNumTenuries, eBits::SIGNED, kShort);
    visit(r.mNumTotalWorth, eBits::SIGNED, kWord);
    visit(r.mNumJailElimination, eBits::SIGNED, kShort);
    visit(r.mSellHouseRate, eBits::UNSIGNED, kShort);
    visit(r.mTemplateSet, eBits::SIGNED, kShort);
}

template <class T> void Assign(T& field, u32 bits)
{
    // Any nonzero value becomes true. Otherwise the cast narrows: -1 arrives as 0xFFFFFFFF and is
    // -1 again in an s16. A two-bit enumeration can arrive as 3, which is kept for
    // FindInvalidField to refuse.
    if constexpr (std::is_same_v<T, bool>)
        field = bits != 0;
    else
        field = static_cast<T>(bits);
}

} // namespace

// Packs the fields into bits, then appends block, name and creator: 61 + 64 + 64 = 189 bytes.
// Single write results are dropped because out.ok() answers for them all at the end.
bool cTenuraProfileRecords::ClassicRuleSet::Serialise(Bytes::ByteWriter& out) const
{
    BitPacker bits;
    ForEachStoredField(*this,
                       [&](const auto& field, eBits kind, u32 width)
                       {
                           if (kind == eBits::SIGNED)
                               bits.WriteS32(static_cast<s32>(field), width);
                           else
                               bits.WriteU32(static_cast<u32>(field), width);
                       });
    // The length written is what the packer holds, while Deserialise takes exactly kBitBlockSize
    // bytes. That constant must follow a changed field width, or the names would be read from the
    // wrong place.
    const std::vector<u8> block = bits.GetBuffer();
    (void)out.bytes(block.data(), bits.GetBufferSize());
    (void)out.bytes(mRulesName, kNameLength);
    (void)out.bytes(mCreator, kNameLength);
    return out.ok();
}

bool cTenuraProfileRecords::ClassicRuleSet::Deserialise(Bytes::ByteReader& in)
{
    if (!in.ok() || in.remaining() < kStoredSize)
        return false;
    const std::span<const u8> block = in.bytes(kBitBlockSize);
    BitPacker bits;
    bits.SetBuffer(std::vector<u8>(block.begin(), block.end()));
    // Fields are read into a copy that is assigned in one go at the end, so a failure midway can't
    // leave half a rule set in *this.
    ClassicRuleSet r = *this;
    ForEachStoredField(r,
                       [&](auto& field, eBits kind, u32 width)
                       {
                           if (kind == eBits::SIGNED)
                               Assign(field, static_cast<u32>(bits.ReadS32(width)));
                           else
                               Assign(field, bits.ReadU32(width));
                       });
    const std::span<const u8> name = in.bytes(kNameLength);
    const std::span<const u8> creator = in.bytes(kNameLength);
    if (!in.ok() || bits.IsOverrun())
        return false;
    for (u32 i = 0; i < kNameLength; ++i)
    {
        r.mRulesName[i] = static_cast<char>(name[i]);
        r.mCreator[i] = static_cast<char>(creator[i]);
    }
    *this = r;
    return true;
}

// Stops at the first hit in a fixed order. Start cash, salary and the -1 limits are not tested, so
// a negative salary passes. offset may be null and is written only when a field is found.
const char* cTenuraProfileRecords::ClassicRuleSet::FindInvalidField(u32* offset) const
{
    // The bit block is refused as a whole: its fields have no byte offsets.
    const auto option = [](s32 v) { return v >= 0 && v <= 2; };
    const char* field = nullptr;
    u32 at = 0;
    if (!option(mUseSpeedDie))
        field = "mUseSpeedDie";
    else if (!option(mEvenlyBuildHouses))
        field = "mEvenlyBuildHouses";
    else if (!option(mPropertiesOnBankrupt))
        field = "mPropertiesOnBankrupt";
    else if (!option(mWinCondition))
        field = "mWinCondition";
    else if (mHotelLockLevel < 1 || mHotelLockLevel > 5)
        field = "mHotelLockLevel";
    else if (const char* charge = FindNegativeCharge(*this))
        field = charge;
    else if (!Terminated(mRulesName, kNameLength))
    {
        field = "mRulesName";
        at = kBitBlockSize;
    }
    else if (!Terminated(mCreator, kNameLength))
    {
        field = "mCreator";
        at = kBitBlockSize + kNameLength;
    }
    if (field != nullptr && offset != nullptr)
        *offset = at;
    return field;
}

void cTenuraProfileRecords::LoadData::SetPlayerName(u32 seat, const char16_t* name)
{
    if (seat < kNumSeats)
        CopyText(mPlayerNames[seat], kNameLength, name, true);
}

// Stores the id unchecked; FindInvalidField later refuses one outside 0 to 63.
void cTenuraProfileRecords::LoadData::SetTokenID(s32 seat, s32 id)
{
    if (seat >= 0 && seat < static_cast<s32>(kNumSeats))
        mPlayerTokenID[seat] = id;
}

// Token names, like the board name, keep their backslashes single, while player names get them
// doubled.
void cTenuraProfileRecords::LoadData::SetTokenName(s32 seat, const char* name)
{
    if (seat >= 0 && seat < static_cast<s32>(kNumSeats))
        CopyText(mTokenNames[seat], kNameLength, name, false);
}

const char* cTenuraProfileRecords::LoadData::GetTokenName(s32 seat) const
{
    return seat >= 0 && seat < static_cast<s32>(kNumSeats) ? mTokenNames[seat] : nullptr;
}

void cTenuraProfileRecords::LoadData::SetControllerIndex(u32 seat, s32 controller)
{
    if (seat < kNumSeats)
        mControllerIndex[seat] = controller;
}

s32 cTenuraProfileRecords::LoadData::GetControllerIndex(u32 seat) const
{
    return seat < kNumSeats ? mControllerIndex[seat] : -1;
}

void cTenuraProfileRecords::LoadData::SetBoardName(const char* name)
{
    CopyText(mBoardNamesStream, kNameLength, name, false);
}

// Types {0, 0, 1, -1} give 2 here and 3 in GetNumberSeatedPlayers.
u32 cTenuraProfileRecords::LoadData::GetNumberHumanPlayers() const
{
    u32 n = 0;
    for (s32 type : mPlayerTypes)
        n += type == 0 ? 1 : 0;
    return n;
}

u32 cTenuraProfileRecords::LoadData::GetNumberSeatedPlayers() const
{
    u32 n = 0;
    for (s32 type : mPlayerTypes)
        n += type != -1 ? 1 : 0;
    return n;
}

// Writes all four seats of one array before the next array. The parts start at 0 (theme), 4
// (types), 20 (player names), 1044 (token ids), 1060 (token names), 1572 (board), 1700
// (controllers) and 1716 (mode). FindInvalidField has most of these numbers written in, so a
// changed layout must be carried there, to Deserialise and to kStoredSize.
bool cTenuraProfileRecords::LoadData::Serialise(Bytes::ByteWriter& out) const
{
    (void)out.be32(static_cast<u32>(mTenzThemeID));
    for (s32 type : mPlayerTypes)
        (void)out.be32(static_cast<u32>(type));
    for (const auto& name : mPlayerNames)
        for (char16_t c : name)
            (void)out.be16(c);
    for (s32 id : mPlayerTokenID)
        (void)out.be32(static_cast<u32>(id));
    for (const auto& name : mTokenNames)
        (void)out.bytes(name, kNameLength);
    (void)out.bytes(mBoardNamesStream, kNameLength);
    for (s32 controller : mControllerIndex)
        (void)out.be32(static_cast<u32>(controller));
    (void)out.be32(static_cast<u32>(mControllerMode));
    return out.ok();
}

bool cTenuraProfileRecords::LoadData::Deserialise(Bytes::ByteReader& in)
{
    if (!in.ok() || in.remaining() < kStoredSize)
        return false;
    // Starts from a fresh record, not a copy, as every member is read below; *this changes only
    // after the last check.
    LoadData r;
    r.mTenzThemeID = in.bes32();
    for (s32& type : r.mPlayerTypes)
        type = in.bes32();
    for (auto& name : r.mPlayerNames)
        for (char16_t& c : name)
            c = in.be16();
    for (s32& id : r.mPlayerTokenID)
        id = in.bes32();
    const auto bytes = [&](char* dest)
    {
        const std::span<const u8> text = in.bytes(kNameLength);
        for (u32 i = 0; i < text.size(); ++i)
            dest[i] = static_cast<char>(text[i]);
    };
    for (auto& name : r.mTokenNames)
        bytes(name);
    bytes(r.mBoardNamesStream);
    for (s32& controller : r.mControllerIndex)
        controller = in.bes32();
    r.mControllerMode = in.bes32();
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

// Goes seat by seat, so the field named is not always the one with the lowest offset: a bad
// controller on seat 0 (1700) comes before a bad type on seat 1 (8). Empty seats are held to the
// same ranges; theme and controller mode are not tested.
const char* cTenuraProfileRecords::LoadData::FindInvalidField(u32* offset) const
{
    const char* field = nullptr;
    u32 at = 0;
    for (u32 i = 0; i < kNumSeats && field == nullptr; ++i)
    {
        // The comma keeps both assignments under one unbraced branch. An offset is the array's
        // start plus seat times entry size: a player name takes 2 * 128 = 256 bytes, so seat 2
        // gives 20 + 512 = 532.
        if (mPlayerTypes[i] < -1 || mPlayerTypes[i] > kLastPlayerType)
            field = "mPlayerTypes", at = 4 + 4 * i;
        else if (!Terminated(mPlayerNames[i], kNameLength))
            field = "mPlayerNames", at = 20 + 2 * kNameLength * i;
        else if (mPlayerTokenID[i] < 0 || mPlayerTokenID[i] >= kMaxTokenIds)
            field = "mPlayerTokenID", at = 1044 + 4 * i;
        else if (!Terminated(mTokenNames[i], kNameLength))
            field = "mTokenNames", at = 1060 + kNameLength * i;
        else if (mControllerIndex[i] < 0 || mControllerIndex[i] > 3)
            field = "mControllerIndex", at = 1700 + 4 * i;
    }
    if (field == nullptr && !Terminated(mBoardNamesStream, kNameLength))
        field = "mBoardNamesStream", at = 1572;
    if (field != nullptr && offset != nullptr)
        *offset = at;
    return field;
}

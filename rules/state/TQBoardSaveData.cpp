#include "rules/state/TQBoardSaveData.h"

#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTile.h"

namespace Tenz
{

namespace
{

void StorePlayer(cTQBoardSaveData::cPlayerInfo& info, const cTQPlayerState& player)
{
    info.m_Money = player.GetMoney();
    info.m_BoardStatus = static_cast<s32>(player.m_CurrentPlayerStatus);
    info.m_CurrentTileIdx =
        player.GetCurrentTile() ? static_cast<s32>(player.GetCurrentTile()->GetTileID()) : -1;
    info.m_NumDoublesRolled = player.GetNumDoublesRolled();
    info.m_NumGetOutOfJailCards = player.GetNumGetOutOfJailCards();
    info.m_TurnsInJail = player.m_TurnsInJail;
    info.m_TimesSentToJail = player.m_TimesSentToJail;
    info.m_RankLastRound = player.m_iLastRoundRank;
    info.m_HasPassedGo = player.m_bHasPassedGo ? 1 : 0;
    info.m_AIWasRandom = player.m_bPersonalityWasRandom ? 1 : 0;
    info.m_BankruptcyOrder = player.m_MetricBankruptcyOrder;
    info.m_BankruptcyRound = player.m_BankruptcyRound;
    info.m_MetricHighestTotalWorth = player.m_MetricHighestTotalWorth;
    info.m_MetricNumTenuries = player.m_MetricsNumberTenuries[0];
    info.m_MetricNumHousesBuilt = player.m_MetricsNumberHousesBuilt[0];
    info.m_MetricAmountCollectedInRent = player.m_MetricsTotalRentCollected;
    info.m_MetricNumAuctionsWon = player.m_MetricsNumberAuctionsWon;
    info.m_MetricNumDoublesRolled = player.m_MetricsNumberTimesRolledDoubles[0];
    info.m_MetricNumTimesInJail = player.m_MetricsNumberTimesInJail[0];
    info.m_MetricAmountPaidInTaxes = player.m_MetricsAmountPaidInTaxes[0];
    info.m_MetricAmountPaidInRent = player.m_MetricsAmountPaidInRent;
    // The console avatars come with the game launcher: no token is an avatar.
    info.m_PlayerWasAvatar = 0;
    info.m_MiiID = -1;
    for (u8& b : info.m_MiiCreateID)
        b = 0;
    const char* name = player.GetPlayerPersonalityName();
    u32 n = 0;
    for (; name && name[n] != '\0' && n + 1 < cTQBoardSaveData::kPersonalityNameLength; ++n)
        info.m_AIPersonalityName[n] = name[n];
    for (; n < cTQBoardSaveData::kPersonalityNameLength; ++n)
        info.m_AIPersonalityName[n] = '\0';
}

void StoreDeck(cTQBoardSaveData::sCardDeck& out, const cTQCCardDeck* deck)
{
    out = cTQBoardSaveData::sCardDeck{};
    if (!deck)
        return;
    out.m_Seed = deck->m_ShuffleSeed;
    out.m_Head = deck->m_Head;
    out.m_GOOJFCardInUse = deck->m_GOOJFInUse ? 1 : 0;
}

} // namespace

void cTQBoardSaveData::Create(const cTQPlayerState* players, s16 currentPlayer, const cTQPlayerState* banker,
                              cTQTile* const* tiles, u16 numTiles, s32 turn, u32 gameStarted)
{
    m_CurrentPlayerIdx = currentPlayer;
    m_CurrentTurnIdx = static_cast<s16>(turn);
    for (u32 i = 0; i < kNumPlayers; ++i)
    {
        if (players)
            StorePlayer(m_pPlayers[i], players[i]);
        else
            m_pPlayers[i] = cPlayerInfo{};
    }

    u32 next = 0;
    for (u32 square = 0; tiles && square < numTiles && next < kNumProperties; ++square)
    {
        const cTQTile* tile = tiles[square];
        if (!tile || tile->GetType() != eTT_Property)
            continue;
        const auto* property = static_cast<const cTQPropertyTile*>(tile);
        const cTQPlayerState* owner = property->GetOwner();
        cPropertyTileInfo& info = m_pPropertyTiles[next++];
        info.m_PlayerOwnerIdx = owner && owner != banker ? owner->GetPlayerID() : -1;
        info.m_PropertyCondition = static_cast<s16>(property->m_PropertyCondition);
        info.m_MortgageValue = property->m_Mortgaged ? 1 : 0;
    }
    for (; next < kNumProperties; ++next)
        m_pPropertyTiles[next] = cPropertyTileInfo{};
    m_GameStarted = gameStarted;
}

void cTQBoardSaveData::CreateCards(const cTQCCardDeck* first, const cTQCCardDeck* second)
{
    StoreDeck(m_SkellanCardDeck, first);
    StoreDeck(m_TolvaneChestCardDeck, second);
}

namespace
{

using Record = cTQBoardSaveData;

void Put16(Bytes::ByteWriter& out, s32 v)
{
    (void)out.be16(static_cast<u16>(v));
}
void Put32(Bytes::ByteWriter& out, s32 v)
{
    (void)out.be32(static_cast<u32>(v));
}
void PutFlag(Bytes::ByteWriter& out, bool v)
{
    (void)out.be16(v ? 1 : 0);
}

void PutPlayer(Bytes::ByteWriter& out, const Record::cPlayerInfo& p, s32 originalType)
{
    for (s32 v : {p.m_Money, p.m_BoardStatus, p.m_CurrentTileIdx, p.m_NumDoublesRolled,
                  p.m_NumGetOutOfJailCards, p.m_TurnsInJail, p.m_TimesSentToJail, p.m_RankLastRound})
        Put32(out, v);
    Put16(out, p.m_HasPassedGo);
    Put16(out, p.m_AIWasRandom);
    (void)out.bytes(p.m_AIPersonalityName, Record::kPersonalityNameLength);
    Put16(out, p.m_PlayerWasAvatar);
    for (s32 v : {p.m_BankruptcyOrder, p.m_BankruptcyRound, p.m_MetricHighestTotalWorth,
                  p.m_MetricNumTenuries, p.m_MetricNumHousesBuilt, p.m_MetricAmountCollectedInRent,
                  p.m_MetricNumAuctionsWon, p.m_MetricNumDoublesRolled, p.m_MetricNumTimesInJail,
                  p.m_MetricAmountPaidInTaxes, p.m_MetricAmountPaidInRent, originalType, p.m_MiiID})
        Put32(out, v);
    (void)out.bytes(p.m_MiiCreateID, Record::kCreateIdLength);
}

void GetPlayer(Bytes::ByteReader& in, Record::cPlayerInfo& p, s32& originalType)
{
    for (s32* v : {&p.m_Money, &p.m_BoardStatus, &p.m_CurrentTileIdx, &p.m_NumDoublesRolled,
                   &p.m_NumGetOutOfJailCards, &p.m_TurnsInJail, &p.m_TimesSentToJail, &p.m_RankLastRound})
        *v = in.bes32();
    p.m_HasPassedGo = in.bes16();
    p.m_AIWasRandom = in.bes16();
    const std::span<const u8> name = in.bytes(Record::kPersonalityNameLength);
    for (u32 i = 0; i < Record::kPersonalityNameLength; ++i)
        p.m_AIPersonalityName[i] = i < name.size() ? static_cast<char>(name[i]) : '\0';
    p.m_AIPersonalityName[Record::kPersonalityNameLength - 1] = '\0';
    p.m_PlayerWasAvatar = in.bes16();
    for (s32* v : {&p.m_BankruptcyOrder, &p.m_BankruptcyRound, &p.m_MetricHighestTotalWorth,
                   &p.m_MetricNumTenuries, &p.m_MetricNumHousesBuilt, &p.m_MetricAmountCollectedInRent,
                   &p.m_MetricNumAuctionsWon, &p.m_MetricNumDoublesRolled, &p.m_MetricNumTimesInJail,
                   &p.m_MetricAmountPaidInTaxes, &p.m_MetricAmountPaidInRent, &originalType, &p.m_MiiID})
        *v = in.bes32();
    const std::span<const u8> id = in.bytes(Record::kCreateIdLength);
    for (u32 i = 0; i < Record::kCreateIdLength; ++i)
        p.m_MiiCreateID[i] = i < id.size() ? id[i] : 0;
}

void PutDeck(Bytes::ByteWriter& out, const Record::sCardDeck& d)
{
    Put32(out, d.m_Seed);
    Put32(out, d.m_Head);
    Put32(out, d.m_GOOJFCardInUse);
}
void GetDeck(Bytes::ByteReader& in, Record::sCardDeck& d)
{
    d.m_Seed = in.bes32();
    d.m_Head = in.bes32();
    d.m_GOOJFCardInUse = in.bes32();
}

bool InRange(s32 v, s32 lo, s32 hi)
{
    return v >= lo && v <= hi;
}

// Whether every value that names a place, a seat or a count is one.
bool IsPlausible(const Record& r)
{
    constexpr s32 kLastSeat = static_cast<s32>(Record::kNumPlayers) - 1;
    constexpr s32 kLastSquare = 39;
    constexpr s32 kLastDeckPosition = 15;
    if (!InRange(r.m_NumberPlayers, 0, static_cast<s32>(Record::kNumPlayers)) ||
        !InRange(r.m_CurrentPlayerIdx, 0, kLastSeat))
        return false;
    for (const Record::cPlayerInfo& p : r.m_pPlayers)
    {
        if (!InRange(p.m_BoardStatus, ePS_OnBoard, ePS_Inactive) ||
            !InRange(p.m_CurrentTileIdx, -1, kLastSquare) || p.m_NumGetOutOfJailCards < 0)
            return false;
    }
    for (const Record::cPropertyTileInfo& t : r.m_pPropertyTiles)
    {
        if (!InRange(t.m_PlayerOwnerIdx, -1, kLastSeat) ||
            !InRange(t.m_PropertyCondition, 0, cTQPropertyTile::kTopLevel))
            return false;
    }
    for (const Record::sCardDeck* d : {&r.m_SkellanCardDeck, &r.m_TolvaneChestCardDeck})
        if (!InRange(d->m_Head, -1, kLastDeckPosition))
            return false;
    return true;
}

} // namespace

bool cTQBoardSaveData::Serialise(Bytes::ByteWriter& out) const
{
    Put16(out, m_CurrentPlayerIdx);
    Put16(out, m_CurrentTurnIdx);
    Put16(out, m_NumberPlayers);
    Put16(out, m_StartingPlayer);
    Put32(out, m_GameTime);
    Put32(out, m_FreeParkingCash);
    for (u32 i = 0; i < kNumPlayers; ++i)
        PutPlayer(out, m_pPlayers[i], m_OriginalPlayerTypes[i]);
    for (const cPropertyTileInfo& t : m_pPropertyTiles)
    {
        Put32(out, t.m_PlayerOwnerIdx);
        Put16(out, t.m_PropertyCondition);
        Put16(out, t.m_MortgageValue);
    }
    PutDeck(out, m_SkellanCardDeck);
    PutDeck(out, m_TolvaneChestCardDeck);
    Put32(out, static_cast<s32>(m_GameStarted));
    Put32(out, m_InUse ? 1 : 0);
    const sRuleSet& r = m_CurrentRuleSet;
    for (s32 v : {r.mStartCash, r.mSalary, r.mIncomeTaxAmount, r.mIncomeTaxPercent, r.mLuxuryTaxAmount,
                  r.mFreeParkingPayout, r.mBailAmount, r.mNumTotalWorth})
        Put32(out, v);
    for (s16 v : {r.mUseSpeedDie, r.mEvenlyBuildHouses, r.mPropertiesOnBankrupt, r.mWinCondition,
                  r.mIncomeTaxRule, r.mPropertiesDealtAtStart, r.mAuctionTimer, r.mSellHouseRate,
                  r.mMortgageRate, r.mNumBankrupt, r.mMaxNumTurns, r.mNumTenuries, r.mNumJailElimination})
        Put16(out, v);
    for (s8 v : {r.mTotalNumHouses, r.mTotalNumHotels, r.mHotelLockLevel, r.mSalaryMultiplierOnGo,
                 r.mMaxNumTurnsInJail})
        (void)out.u8v(static_cast<u8>(v));
    for (bool v : {r.mPropertiesDistribution, r.mTradeImproved, r.mForceAuctions, r.mCollectRentInJail})
        PutFlag(out, v);
    for (char16_t c : m_SaveTimeStr)
        (void)out.be16(static_cast<u16>(c));
    (void)out.bytes(mBoardNamesStream, kBoardNameLength);
    (void)out.bytes(mRulesName, kRulesNameLength);
    return out.ok();
}

bool cTQBoardSaveData::Deserialise(Bytes::ByteReader& in)
{
    if (!in.ok() || in.remaining() < kStoredSize)
        return false;
    cTQBoardSaveData r = *this;
    r.m_CurrentPlayerIdx = in.bes16();
    r.m_CurrentTurnIdx = in.bes16();
    r.m_NumberPlayers = in.bes16();
    r.m_StartingPlayer = in.bes16();
    r.m_GameTime = in.bes32();
    r.m_FreeParkingCash = in.bes32();
    for (u32 i = 0; i < kNumPlayers; ++i)
        GetPlayer(in, r.m_pPlayers[i], r.m_OriginalPlayerTypes[i]);
    for (cPropertyTileInfo& t : r.m_pPropertyTiles)
    {
        t.m_PlayerOwnerIdx = in.bes32();
        t.m_PropertyCondition = in.bes16();
        t.m_MortgageValue = in.bes16();
    }
    GetDeck(in, r.m_SkellanCardDeck);
    GetDeck(in, r.m_TolvaneChestCardDeck);
    r.m_GameStarted = in.be32();
    r.m_InUse = in.be32() == 1;
    sRuleSet& s = r.m_CurrentRuleSet;
    for (s32* v : {&s.mStartCash, &s.mSalary, &s.mIncomeTaxAmount, &s.mIncomeTaxPercent, &s.mLuxuryTaxAmount,
                   &s.mFreeParkingPayout, &s.mBailAmount, &s.mNumTotalWorth})
        *v = in.bes32();
    for (s16* v :
         {&s.mUseSpeedDie, &s.mEvenlyBuildHouses, &s.mPropertiesOnBankrupt, &s.mWinCondition,
          &s.mIncomeTaxRule, &s.mPropertiesDealtAtStart, &s.mAuctionTimer, &s.mSellHouseRate,
          &s.mMortgageRate, &s.mNumBankrupt, &s.mMaxNumTurns, &s.mNumTenuries, &s.mNumJailElimination})
        *v = in.bes16();
    for (s8* v : {&s.mTotalNumHouses, &s.mTotalNumHotels, &s.mHotelLockLevel, &s.mSalaryMultiplierOnGo,
                  &s.mMaxNumTurnsInJail})
        *v = static_cast<s8>(in.u8v());
    for (bool* v : {&s.mPropertiesDistribution, &s.mTradeImproved, &s.mForceAuctions, &s.mCollectRentInJail})
        *v = in.be16() == 1;
    for (char16_t& c : r.m_SaveTimeStr)
        c = static_cast<char16_t>(in.be16());
    r.m_SaveTimeStr[kSaveTimeLength - 1] = u'\0';
    const std::span<const u8> board = in.bytes(kBoardNameLength);
    for (u32 i = 0; i < kBoardNameLength; ++i)
        r.mBoardNamesStream[i] = i < board.size() ? static_cast<char>(board[i]) : '\0';
    r.mBoardNamesStream[kBoardNameLength - 1] = '\0';
    // quirk: a rules name that fills its 64 bytes is kept without a terminator.
    const std::span<const u8> rules = in.bytes(kRulesNameLength);
    for (u32 i = 0; i < kRulesNameLength; ++i)
        r.mRulesName[i] = i < rules.size() ? static_cast<char>(rules[i]) : '\0';
    if (!in.ok() || !IsPlausible(r))
        return false;
    *this = r;
    return true;
}

} // namespace Tenz

/*
 * Copies a running game into a flat record and back, and turns that record into big-endian bytes
 * and back. Create and CreateCards take the state from the live players, tiles and decks;
 * RestoreTurn, RestoreCards and RestorePlayer put it back, and FitsGame tells beforehand whether
 * the record suits the game. Serialise and ReadStored must visit the same fields in the same
 * order, and FindInvalidField repeats that layout as byte offsets. Properties are kept by their
 * order on the board, not by square number, so saving and loading need the same board.
 */
#include "rules/state/TQBoardSaveData.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "rules/state/Money.h"
#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTile.h"
#include "rules/state/TenuraProfile.h"

namespace Tenz
{

namespace
{

void StorePlayer(cTQBoardSaveData::cPlayerInfo& info, const cTQPlayerState& player,
                 const iTQSaveAvatars* avatars)
{
    info.m_Money = player.GetMoney();
    info.m_BoardStatus = static_cast<s32>(player.m_CurrentPlayerStatus);
    // A player on no tile is stored as -1, which the range checks accept.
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
    // Of the metrics kept as pairs only the first entry is stored; RestorePlayer writes it to
    // both.
    info.m_MetricNumTenuries = player.m_MetricsNumberTenuries[0];
    info.m_MetricNumHousesBuilt = player.m_MetricsNumberHousesBuilt[0];
    info.m_MetricAmountCollectedInRent = player.m_MetricsTotalRentCollected;
    info.m_MetricNumAuctionsWon = player.m_MetricsNumberAuctionsWon;
    info.m_MetricNumDoublesRolled = player.m_MetricsNumberTimesRolledDoubles[0];
    info.m_MetricNumTimesInJail = player.m_MetricsNumberTimesInJail[0];
    info.m_MetricAmountPaidInTaxes = player.m_MetricsAmountPaidInTaxes[0];
    info.m_MetricAmountPaidInRent = player.m_MetricsAmountPaidInRent;
    const s32 token = player.GetTokenID();
    // Without an avatar provider the player is stored as no avatar, with persona -1.
    const bool avatar = avatars != nullptr && avatars->IsTokenAvatar(token);
    info.m_PlayerWasAvatar = avatar ? 1 : 0;
    info.m_PersonaID = avatars != nullptr ? avatars->GetTokenPersonaIndex(token) : -1;
    // Cleared first, because the record may be reused and the id is fetched only for an avatar
    // with a persona.
    for (u8& b : info.m_PersonaCreateID)
        b = 0;
    if (avatar && info.m_PersonaID != -1)
        (void)avatars->GetCreateId(info.m_PersonaID, info.m_PersonaCreateID);
    const char* name = player.GetPlayerPersonalityName();
    u32 n = 0;
    // Copies at most one character less than the field holds; the loop after it zeros the rest,
    // which ends the name and wipes a longer one from an earlier save.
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
    // The order of the cards is not stored. RestoreDeck shuffles again with this seed to get it
    // back, so a change to the shuffle changes the decks of stored games.
    out.m_Seed = deck->m_ShuffleSeed;
    out.m_Head = deck->m_Head;
    out.m_GOOJFCardInUse = deck->m_GOOJFInUse ? 1 : 0;
}

} // namespace

// Non-null players must point at kNumPlayers entries, as all of them are read. The player count,
// starting player, game time, decks, rules and m_InUse are left as they are.
void cTQBoardSaveData::Create(const cTQPlayerState* players, s16 currentPlayer, const cTQPlayerState* banker,
                              cTQTile* const* tiles, u16 numTiles, s32 turn, u32 gameStarted)
{
    m_CurrentPlayerIdx = currentPlayer;
    m_CurrentTurnIdx = static_cast<s16>(turn);
    for (u32 i = 0; i < kNumPlayers; ++i)
    {
        if (players)
            StorePlayer(m_pPlayers[i], players[i], s_pAvatars);
        else
            m_pPlayers[i] = cPlayerInfo{};
    }

    // Counts properties, not squares: if squares 1 and 3 are the first two properties, they fill
    // entries 0 and 1.
    u32 next = 0;
    for (u32 square = 0; tiles && square < numTiles && next < kNumProperties; ++square)
    {
        const cTQTile* tile = tiles[square];
        if (!tile || tile->GetType() != eTT_Property)
            continue;
        const auto* property = static_cast<const cTQPropertyTile*>(tile);
        const cTQPlayerState* owner = property->GetOwner();
        cPropertyTileInfo& info = m_pPropertyTiles[next++];
        // The banker and no owner are both stored as -1, so the two cannot be told apart on
        // loading.
        info.m_PlayerOwnerIdx = owner && owner != banker ? owner->GetPlayerID() : -1;
        info.m_PropertyCondition = static_cast<s16>(property->m_PropertyCondition);
        info.m_MortgageValue = property->m_Mortgaged ? 1 : 0;
    }
    // A board with fewer properties leaves entries over; they are reset so that nothing of an
    // earlier save remains.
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

constexpr s32 kLastSquare = static_cast<s32>(kBoardSquares) - 1;

// The properties met in board order among the first numTiles squares, at most
// kNumProperties of them.
template <typename Visit> void ForEachProperty(cTQTile* const* tiles, u16 numTiles, Visit visit)
{
    // This must count as Create does, or entry i would be applied to another property than the one
    // it was saved from.
    u32 next = 0;
    for (u32 square = 0; tiles && square < numTiles && next < cTQBoardSaveData::kNumProperties; ++square)
    {
        cTQTile* tile = tiles[square];
        if (tile && tile->GetType() == eTT_Property)
            visit(next++, static_cast<cTQPropertyTile*>(tile));
    }
}

bool DeckPositionFits(const cTQBoardSaveData::sCardDeck& stored, const cTQCCardDeck* deck)
{
    // Without a seed the deck is not restored, so its position does not matter.
    if (stored.m_Seed == cTQBoardSaveData::kNoSeed)
        return true;
    // A missing deck counts as having no cards, so only the position -1 fits. With 16 cards, -1 to
    // 15 fit.
    const s32 cards = deck ? deck->m_NumCards : 0;
    // -1: nothing drawn yet from an empty deck; the next draw takes entry 0.
    return stored.m_Head >= -1 && stored.m_Head < cards;
}

void RestoreDeck(const cTQBoardSaveData::sCardDeck& stored, cTQCCardDeck* deck)
{
    if (!deck || stored.m_Seed == cTQBoardSaveData::kNoSeed)
        return;
    // The shuffle comes before the position and the in-use flag, so the stored values are the ones
    // that stand afterwards.
    deck->ShuffleDeck(stored.m_Seed);
    deck->m_Head = stored.m_Head;
    deck->m_GOOJFInUse = stored.m_GOOJFCardInUse == 1;
}

} // namespace

// Expects a freshly set-up player: jail cards are added to the present count, so a second call
// would add them again. The stored tile index is not applied here.
void cTQBoardSaveData::cPlayerInfo::RestorePlayer(cTQPlayerState* player) const
{
    if (!player)
        return;
    player->SetMoney(m_Money);
    // The cast checks nothing; FitsGame and FindInvalidField are what keep the number within the
    // enum.
    player->m_CurrentPlayerStatus = static_cast<ePlayerStatus>(m_BoardStatus);
    player->m_iDoubleCount = m_NumDoublesRolled;
    player->m_iLastRoundRank = m_RankLastRound;
    player->m_TurnsInJail = m_TurnsInJail;
    player->m_TimesSentToJail = m_TimesSentToJail;
    // The flag is only ever raised here; a stored 0 leaves the player's own value.
    if (m_HasPassedGo != 0)
        player->SetHasPassedGo(true);
    player->m_bPersonalityWasRandom = m_AIWasRandom != 0;
    // A local copy, because this method is const and the last byte must be a terminator even if
    // the record's name fills its field.
    char name[kPersonalityNameLength];
    for (u32 i = 0; i < kPersonalityNameLength; ++i)
        name[i] = m_AIPersonalityName[i];
    name[kPersonalityNameLength - 1] = '\0';
    (void)player->SetPlayerPersonalityName(name);
    player->m_MetricBankruptcyOrder = m_BankruptcyOrder;
    // One card per stored card, added at once (the count is not trusted to be small).
    if (m_NumGetOutOfJailCards > 0)
        player->m_NumGetOutOfJailCards =
            SaturatingAdd(player->m_NumGetOutOfJailCards, m_NumGetOutOfJailCards);
    player->m_MetricHighestTotalWorth = m_MetricHighestTotalWorth;
    player->m_MetricsTotalRentCollected = m_MetricAmountCollectedInRent;
    player->m_MetricsNumberAuctionsWon = m_MetricNumAuctionsWon;
    player->m_MetricsAmountPaidInRent = m_MetricAmountPaidInRent;
    // Each pointer leads to the first of two entries, and both take the one stored value.
    const std::pair<s32*, s32> pairs[] = {
        {player->m_MetricsNumberTenuries, m_MetricNumTenuries},
        {player->m_MetricsNumberHousesBuilt, m_MetricNumHousesBuilt},
        {player->m_MetricsNumberTimesRolledDoubles, m_MetricNumDoublesRolled},
        {player->m_MetricsNumberTimesInJail, m_MetricNumTimesInJail},
        {player->m_MetricsAmountPaidInTaxes, m_MetricAmountPaidInTaxes}};
    for (const auto& [pair, value] : pairs)
        pair[0] = pair[1] = value;
    player->m_bTileCheckedAtLoad = false;
}

// Resets the turn, players, properties, decks and rules, but not the names, the save time or
// m_InUse; ClearSavedGame goes on to the last two.
void cTQBoardSaveData::ClearTurn()
{
    m_CurrentPlayerIdx = 0;
    m_CurrentTurnIdx = 0;
    m_GameTime = 0;
    m_FreeParkingCash = 0;
    for (cPlayerInfo& p : m_pPlayers)
    {
        // The order and round of bankruptcy are carried over the reset, so they outlive a cleared
        // turn.
        const s32 order = p.m_BankruptcyOrder;
        const s32 round = p.m_BankruptcyRound;
        p = cPlayerInfo{};
        p.m_Money = 1500;
        p.m_BankruptcyOrder = order;
        p.m_BankruptcyRound = round;
    }
    for (cPropertyTileInfo& t : m_pPropertyTiles)
        t = cPropertyTileInfo{};
    m_GameStarted = 0;
    m_SkellanCardDeck = sCardDeck{};
    m_TolvaneChestCardDeck = sCardDeck{};
    cTenuraProfile::ClassicRuleSet classic;
    classic.SetDefaults(0);
    CreateCurrentRuleSet(classic);
}

// Changes nothing, so it can be asked before any restoring starts. RestorePlayer and RestoreTurn
// do not repeat its checks of status, tile and building level.
bool cTQBoardSaveData::FitsGame(u32 numPlayers, const cTQCCardDeck* first, const cTQCCardDeck* second) const
{
    // The record has room for kNumPlayers, so a larger count is held to that. With three seats the
    // current player must be 0 to 2 and an owner -1 to 2.
    const s32 seats = static_cast<s32>(numPlayers < kNumPlayers ? numPlayers : kNumPlayers);
    if (m_CurrentPlayerIdx < 0 || m_CurrentPlayerIdx >= seats || m_CurrentTurnIdx < 0)
        return false;
    // Every stored player is checked, including those beyond the seats in use.
    for (const cPlayerInfo& p : m_pPlayers)
    {
        if (p.m_BoardStatus < ePS_OnBoard || p.m_BoardStatus > ePS_Inactive || p.m_CurrentTileIdx < -1 ||
            p.m_CurrentTileIdx > kLastSquare || p.m_NumGetOutOfJailCards < 0)
            return false;
    }
    for (const cPropertyTileInfo& t : m_pPropertyTiles)
    {
        if (t.m_PlayerOwnerIdx < -1 || t.m_PlayerOwnerIdx >= seats || t.m_PropertyCondition < 0 ||
            t.m_PropertyCondition > cTQPropertyTile::kTopLevel)
            return false;
    }
    return DeckPositionFits(m_SkellanCardDeck, first) && DeckPositionFits(m_TolvaneChestCardDeck, second);
}

// Works in two passes over the properties: the first only checks the owners, the second changes
// the game. A false result therefore means that no player, tile or output was touched. The outputs
// may be null when a caller does not need them.
bool cTQBoardSaveData::RestoreTurn(cTQPlayerState* players, u16 numPlayers, const cTQPlayerState* banker,
                                   cTQTile* const* tiles, u16 numTiles, s32* currentPlayer, s32* turn,
                                   u32* gameStarted) const
{
    (void)banker; // the bank keeps what no player owns
    // Without players there are no seats, so a record with any owned property on this board is
    // refused and the second pass never indexes a null array.
    const s32 seats = players ? static_cast<s32>(numPlayers) : 0;
    bool fits = true;
    ForEachProperty(tiles, numTiles,
                    [&](u32 i, cTQPropertyTile*)
                    {
                        const s32 owner = m_pPropertyTiles[i].m_PlayerOwnerIdx;
                        fits = fits && owner >= -1 && owner < seats;
                    });
    if (!fits)
        return false;
    if (currentPlayer)
        *currentPlayer = m_CurrentPlayerIdx;
    if (turn)
        *turn = m_CurrentTurnIdx;
    ForEachProperty(tiles, numTiles,
                    [&](u32 i, cTQPropertyTile* property)
                    {
                        const cPropertyTileInfo& info = m_pPropertyTiles[i];
                        // An entry of -1 buys nothing. The purchase is marked as dealt and loaded,
                        // not traded, and its result is ignored.
                        if (info.m_PlayerOwnerIdx != -1)
                            (void)players[info.m_PlayerOwnerIdx].BuyProperty(property, false, true, true);
                        property->m_Mortgaged = info.m_MortgageValue != 0;
                        // The level is built up from 0 with one AddBuilding per stored step, so a
                        // stored 3 makes three calls, instead of being written directly.
                        property->m_PropertyCondition = 0;
                        // The two fields above are set without a method of the tile, so the change
                        // of holdings is announced here.
                        sBoardVersion::BumpHoldings();
                        for (s32 level = 0; level < info.m_PropertyCondition; ++level)
                            (void)property->AddBuilding();
                    });
    if (gameStarted)
        *gameStarted = m_GameStarted;
    return true;
}

// Both decks are checked before either is shuffled, so a bad position in the second leaves the
// first alone. A null deck is skipped here, while FitsGame treats it as a deck without cards.
bool cTQBoardSaveData::RestoreCards(cTQCCardDeck* first, cTQCCardDeck* second) const
{
    if ((first && !DeckPositionFits(m_SkellanCardDeck, first)) ||
        (second && !DeckPositionFits(m_TolvaneChestCardDeck, second)))
        return false;
    RestoreDeck(m_SkellanCardDeck, first);
    RestoreDeck(m_TolvaneChestCardDeck, second);
    return true;
}

// Builds "date - time" in at most 30 units and a terminator. A date of 15 units and the separator
// take 18, which leaves 12 for the time, though its own limit is 15. A null part adds nothing, but
// the separator is still written.
void cTQBoardSaveData::SetSaveTimeString(const char16_t* date, const char16_t* time)
{
    constexpr u32 kPartLength = 15;
    constexpr u32 kLength = 31; // with the terminator
    u32 n = 0;
    const auto append = [&](const char16_t* text, u32 limit)
    {
        for (u32 i = 0; text && i < limit && text[i] != u'\0' && n + 1 < kLength; ++i)
            m_SaveTimeStr[n++] = text[i];
    };
    append(date, kPartLength);
    append(u" - ", 3);
    append(time, kPartLength);
    for (u32 i = n; i < kSaveTimeLength; ++i)
        m_SaveTimeStr[i] = u'\0';
}

void cTQBoardSaveData::ClearSaveTimeString()
{
    for (char16_t& c : m_SaveTimeStr)
        c = u'\0';
}

void cTQBoardSaveData::ClearSavedGame()
{
    ClearTurn();
    m_InUse = false;
    ClearSaveTimeString();
    m_GameStarted = 0;
}

void cTQBoardSaveData::SetRulesName(const char* name)
{
    u32 n = 0;
    for (; name && n < kRulesNameLength && name[n] != '\0'; ++n)
        mRulesName[n] = name[n];
    // quirk: a name that fills all 64 bytes is kept without a terminator.
    for (; n < kRulesNameLength; ++n)
        mRulesName[n] = '\0';
}

// Unlike SetRulesName, this keeps the last byte for a terminator, so a longer name loses its end.
void cTQBoardSaveData::SetBoardName(const char* name)
{
    u32 n = 0;
    for (; name && n + 1 < kBoardNameLength && name[n] != '\0'; ++n)
        mBoardNamesStream[n] = name[n];
    for (; n < kBoardNameLength; ++n)
        mBoardNamesStream[n] = '\0';
}

namespace
{
// The explicit cast lets one list of fields serve both directions where the two sides differ in
// type. It does not check that the value fits.
template <class To, class From> void Put(To& to, const From& from)
{
    to = static_cast<To>(from);
}

// The rule set's fields one by one, between the profile's rule set and the
// record's copy, either way.
template <class To, class From> void CopyRuleFields(To& t, const From& f)
{
    // A field missing from this list would be lost both when saving and when loading.
    Put(t.mStartCash, f.mStartCash);
    Put(t.mSalary, f.mSalary);
    Put(t.mIncomeTaxAmount, f.mIncomeTaxAmount);
    Put(t.mIncomeTaxPercent, f.mIncomeTaxPercent);
    Put(t.mLuxuryTaxAmount, f.mLuxuryTaxAmount);
    Put(t.mFreeParkingPayout, f.mFreeParkingPayout);
    Put(t.mBailAmount, f.mBailAmount);
    Put(t.mNumTotalWorth, f.mNumTotalWorth);
    Put(t.mUseSpeedDie, f.mUseSpeedDie);
    Put(t.mEvenlyBuildHouses, f.mEvenlyBuildHouses);
    Put(t.mPropertiesOnBankrupt, f.mPropertiesOnBankrupt);
    Put(t.mWinCondition, f.mWinCondition);
    Put(t.mIncomeTaxRule, f.mIncomeTaxRule);
    Put(t.mPropertiesDealtAtStart, f.mPropertiesDealtAtStart);
    Put(t.mAuctionTimer, f.mAuctionTimer);
    Put(t.mSellHouseRate, f.mSellHouseRate);
    Put(t.mMortgageRate, f.mMortgageRate);
    Put(t.mNumBankrupt, f.mNumBankrupt);
    Put(t.mMaxNumTurns, f.mMaxNumTurns);
    Put(t.mNumTenuries, f.mNumTenuries);
    Put(t.mNumJailElimination, f.mNumJailElimination);
    Put(t.mTotalNumHouses, f.mTotalNumHouses);
    Put(t.mTotalNumHotels, f.mTotalNumHotels);
    Put(t.mHotelLockLevel, f.mHotelLockLevel);
    Put(t.mSalaryMultiplierOnGo, f.mSalaryMultiplierOnGo);
    Put(t.mMaxNumTurnsInJail, f.mMaxNumTurnsInJail);
    Put(t.mPropertiesDistribution, f.mPropertiesDistribution);
    Put(t.mTradeImproved, f.mTradeImproved);
    Put(t.mForceAuctions, f.mForceAuctions);
    Put(t.mCollectRentInJail, f.mCollectRentInJail);
}
} // namespace

void cTQBoardSaveData::CreateCurrentRuleSet(const cTenuraProfile::ClassicRuleSet& r)
{
    CopyRuleFields(m_CurrentRuleSet, r);
}

// Checks the record before copying, so r is unchanged when the result is false. FindNegativeCharge
// answers null when it finds none.
bool cTQBoardSaveData::RestoreCurrentRuleSet(cTenuraProfile::ClassicRuleSet& r) const
{
    const sRuleSet& s = m_CurrentRuleSet;
    // The choices count from 0, so the last enumerator of each is its upper limit.
    const auto option = [](s16 v, s32 last) { return v >= 0 && v <= last; };
    if (!option(s.mUseSpeedDie, SPEEDDIE_OFF) || !option(s.mEvenlyBuildHouses, CITIES_BUILD) ||
        !option(s.mPropertiesOnBankrupt, PROPBANKRUPT_BANK) || !option(s.mWinCondition, WIN_MOSTTENURIES) ||
        s.mHotelLockLevel < 1 || s.mHotelLockLevel > cTQPropertyTile::kTopLevel ||
        cTenuraProfileRecords::FindNegativeCharge(s) != nullptr)
        return false;
    CopyRuleFields(r, s);
    return true;
}

namespace
{

using Record = cTQBoardSaveData;

// Keeps the low 16 bits: -1 is written as 0xFFFF and read back as -1 by bes16. The result of each
// write is dropped here and in the helpers below, because Serialise asks the writer once at the
// end.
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

// The original player type sits in an array of its own in the record but is stored among the
// player's bytes, just before the persona, so it is passed in separately.
void PutPlayer(Bytes::ByteWriter& out, const Record::cPlayerInfo& p, s32 originalType)
{
    // The order of these lists is the stored format. GetPlayer must list the same fields in the
    // same order, and a change moves every later offset in FindInvalidField.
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
                  p.m_MetricAmountPaidInTaxes, p.m_MetricAmountPaidInRent, originalType, p.m_PersonaID})
        Put32(out, v);
    (void)out.bytes(p.m_PersonaCreateID, Record::kCreateIdLength);
}

void GetPlayer(Bytes::ByteReader& in, Record::cPlayerInfo& p, s32& originalType)
{
    for (s32* v : {&p.m_Money, &p.m_BoardStatus, &p.m_CurrentTileIdx, &p.m_NumDoublesRolled,
                   &p.m_NumGetOutOfJailCards, &p.m_TurnsInJail, &p.m_TimesSentToJail, &p.m_RankLastRound})
        *v = in.bes32();
    p.m_HasPassedGo = in.bes16();
    p.m_AIWasRandom = in.bes16();
    // The span may hold fewer bytes than asked for, so its size is tested for each character and
    // the rest becomes zeros.
    const std::span<const u8> name = in.bytes(Record::kPersonalityNameLength);
    for (u32 i = 0; i < Record::kPersonalityNameLength; ++i)
        p.m_AIPersonalityName[i] = i < name.size() ? static_cast<char>(name[i]) : '\0';
    // Stored bytes need not contain a terminator; this one lets the name be read as a string.
    p.m_AIPersonalityName[Record::kPersonalityNameLength - 1] = '\0';
    p.m_PlayerWasAvatar = in.bes16();
    for (s32* v : {&p.m_BankruptcyOrder, &p.m_BankruptcyRound, &p.m_MetricHighestTotalWorth,
                   &p.m_MetricNumTenuries, &p.m_MetricNumHousesBuilt, &p.m_MetricAmountCollectedInRent,
                   &p.m_MetricNumAuctionsWon, &p.m_MetricNumDoublesRolled, &p.m_MetricNumTimesInJail,
                   &p.m_MetricAmountPaidInTaxes, &p.m_MetricAmountPaidInRent, &originalType, &p.m_PersonaID})
        *v = in.bes32();
    const std::span<const u8> id = in.bytes(Record::kCreateIdLength);
    for (u32 i = 0; i < Record::kCreateIdLength; ++i)
        p.m_PersonaCreateID[i] = i < id.size() ? id[i] : 0;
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

// Both ends are included.
bool InRange(s32 v, s32 lo, s32 hi)
{
    return v >= lo && v <= hi;
}

} // namespace

// Writes a record of fixed size without checking its values. When it fails, part of the record may
// already be in out.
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
    // Each property takes 8 bytes: the owner in 4, then the condition and the mortgage flag in 2
    // each.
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
    // These five take one byte each, while the flags after them take two.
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

namespace
{
// The rules' eight words as the record stores them, first to last.
constexpr std::string_view kRuleWords[] = {"mStartCash",        "mSalary",          "mIncomeTaxAmount",
                                           "mIncomeTaxPercent", "mLuxuryTaxAmount", "mFreeParkingPayout",
                                           "mBailAmount",       "mNumTotalWorth"};

// Position of a word in the stored rules, which works because kRuleWords follows the order in
// Serialise. "mBailAmount" gives 6, so its offset is 824 + 24 = 848. The search stops at the last
// entry without comparing it, so a name not in the table gives 7.
u32 RuleWordIndex(std::string_view field)
{
    u32 i = 0;
    while (i + 1 < std::size(kRuleWords) && kRuleWords[i] != field)
        ++i;
    return i;
}
} // namespace

// Answers the name of the first field out of range, in the order of the checks, or null when all
// fit. The offset counts from the start of the stored record and is written only when a field is
// found; it may be null.
const char* cTQBoardSaveData::FindInvalidField(u32* offset) const
{
    constexpr s32 kLastSeat = static_cast<s32>(kNumPlayers) - 1;
    constexpr s32 kLastDeckPosition = 15;
    constexpr s32 kMaxJailCards = 2; // one in each deck
    // The players start after four halves and two words: 8 + 8 = 16. The rules start after two
    // decks of 12 bytes and two words: 792 + 24 + 8 = 824. These must follow any change to
    // Serialise.
    constexpr u32 kPlayers = 16, kProperties = kPlayers + kNumPlayers * kStoredPlayerSize, kDecks = 792,
                  kRules = 824;
    const char* field = nullptr;
    u32 at = 0;
    // Only the first failure is kept; the later checks still run but cannot replace it.
    const auto check = [&](bool fits, const char* name, u32 where)
    {
        if (field == nullptr && !fits)
            field = name, at = where;
    };
    check(InRange(m_CurrentPlayerIdx, 0, kLastSeat), "m_CurrentPlayerIdx", 0);
    check(m_CurrentTurnIdx >= 0, "m_CurrentTurnIdx", 2);
    check(InRange(m_NumberPlayers, 0, static_cast<s32>(kNumPlayers)), "m_NumberPlayers", 4);
    check(InRange(m_StartingPlayer, 0, kLastSeat), "m_StartingPlayer", 6);
    for (u32 i = 0; i < kNumPlayers; ++i)
    {
        const cPlayerInfo& p = m_pPlayers[i];
        const u32 base = kPlayers + i * kStoredPlayerSize;
        // The status is the player's second word, hence 4; the tile is the third, hence 8, and the
        // jail cards the fifth, hence 16.
        check(InRange(p.m_BoardStatus, ePS_OnBoard, ePS_Inactive), "m_BoardStatus", base + 4);
        check(InRange(p.m_CurrentTileIdx, -1, kLastSquare), "m_CurrentTileIdx", base + 8);
        check(InRange(p.m_NumGetOutOfJailCards, 0, kMaxJailCards), "m_NumGetOutOfJailCards", base + 16);
        // The 122 bytes before the type are eight words (32), two halves (4), the name (40), the
        // avatar flag (2) and eleven words (44).
        check(InRange(m_OriginalPlayerTypes[i], -1, cTenuraProfileRecords::LoadData::kLastPlayerType),
              "m_OriginalPlayerTypes", base + 122);
    }
    // A record of a game names its seats; a cleared one (no players) none.
    const s32 lastOwner = m_NumberPlayers > 0 ? m_NumberPlayers - 1 : kLastSeat;
    for (u32 i = 0; i < kNumProperties; ++i)
    {
        const cPropertyTileInfo& t = m_pPropertyTiles[i];
        // With three players an owner may be -1 to 2. The condition follows the 4 bytes of the
        // owner.
        check(InRange(t.m_PlayerOwnerIdx, -1, lastOwner), "m_PlayerOwnerIdx", kProperties + 8 * i);
        check(InRange(t.m_PropertyCondition, 0, cTQPropertyTile::kTopLevel), "m_PropertyCondition",
              kProperties + 8 * i + 4);
    }
    // The position follows the 4-byte seed; the second deck lies 12 bytes further on, so its
    // position is at 16.
    check(InRange(m_SkellanCardDeck.m_Head, -1, kLastDeckPosition), "m_Head", kDecks + 4);
    check(InRange(m_TolvaneChestCardDeck.m_Head, -1, kLastDeckPosition), "m_Head", kDecks + 16);
    // The rules of a record in use are the rules a resumed game plays by.
    if (m_InUse)
    {
        const sRuleSet& r = m_CurrentRuleSet;
        // The eight words of the rules take 32 bytes, so the first half is at 32. Thirteen halves
        // end at 58, and the lock level is the third byte after them, at 60.
        check(InRange(r.mUseSpeedDie, 0, SPEEDDIE_OFF), "mUseSpeedDie", kRules + 32);
        check(InRange(r.mEvenlyBuildHouses, 0, CITIES_BUILD), "mEvenlyBuildHouses", kRules + 34);
        check(InRange(r.mPropertiesOnBankrupt, 0, PROPBANKRUPT_BANK), "mPropertiesOnBankrupt", kRules + 36);
        check(InRange(r.mWinCondition, 0, WIN_MOSTTENURIES), "mWinCondition", kRules + 38);
        check(InRange(r.mHotelLockLevel, 1, cTQPropertyTile::kTopLevel), "mHotelLockLevel", kRules + 60);
        // A non-null answer is the failure itself, so the check is given false and the name only
        // serves to find the offset.
        if (const char* charge = cTenuraProfileRecords::FindNegativeCharge(r))
            check(false, charge, kRules + 4 * RuleWordIndex(charge));
    }
    if (field != nullptr && offset != nullptr)
        *offset = at;
    return field;
}

// Reads into a copy and assigns it only when it is complete and in range, so a failure leaves this
// record as it was. The reader may still have moved on.
bool cTQBoardSaveData::Deserialise(Bytes::ByteReader& in)
{
    cTQBoardSaveData r = *this;
    if (!r.ReadStored(in) || r.FindInvalidField(nullptr) != nullptr)
        return false;
    *this = r;
    return true;
}

// Reads straight into this record and checks no ranges. Called directly, it lets FindInvalidField
// then name the field at fault; Deserialise is the way that keeps the old contents on failure.
bool cTQBoardSaveData::ReadStored(Bytes::ByteReader& in)
{
    // The full length is asked for before the first read, so input that is too short changes
    // neither the record nor the reader.
    if (!in.ok() || in.remaining() < kStoredSize)
        return false;
    cTQBoardSaveData& r = *this;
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
    // Only the value 1 counts as in use; any other number reads as false. The rule flags below
    // follow the same test.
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
    // The last unit is forced to zero, so the save time ends even when the stored text fills the
    // field.
    r.m_SaveTimeStr[kSaveTimeLength - 1] = u'\0';
    const std::span<const u8> board = in.bytes(kBoardNameLength);
    for (u32 i = 0; i < kBoardNameLength; ++i)
        r.mBoardNamesStream[i] = i < board.size() ? static_cast<char>(board[i]) : '\0';
    r.mBoardNamesStream[kBoardNameLength - 1] = '\0';
    // quirk: a rules name that fills its 64 bytes is kept without a terminator.
    const std::span<const u8> rules = in.bytes(kRulesNameLength);
    for (u32 i = 0; i < kRulesNameLength; ++i)
        r.mRulesName[i] = i < rules.size() ? static_cast<char>(rules[i]) : '\0';
    // The single reads above are not tested one by one; the reader's state is asked for here.
    return in.ok();
}

} // namespace Tenz

/*
 * Builds a playable board from plain records and answers questions about the seats, squares,
 * colour groups and building supply on it. Load first checks the whole board, then hands every
 * property to the bank, fills one array per kind of square with m_pTiles as the common index,
 * forms the groups and registers the cards. The queries read what Load left behind, and the seat
 * queries skip a seat without a player. Changes of layout and ownership are announced through the
 * counters of sBoardVersion, which tell GetTenura when its cached slots are out of date. At the
 * end of a game AdjustPlayersOnlineRank rewrites the ranks, once per state.
 */
#include "rules/state/TQGameState.h"

#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "rules/state/Money.h"

namespace Tenz
{

namespace
{

// The board data's kinds are the squares' kinds.
static_assert(static_cast<s32>(TQTileTypes::PROPERTY) == eTT_Property &&
              static_cast<s32>(TQTileTypes::GO) == eTT_Go);
// Load casts the property kind straight to ePropertyType, so changing the numbers of either enum
// must stop the build instead of turning, say, stations into utilities.
static_assert(static_cast<s32>(TQTilePropertyTypes::SITE) == ePT_Site &&
              static_cast<s32>(TQTilePropertyTypes::UTILITY) == ePT_Utility &&
              static_cast<s32>(TQTilePropertyTypes::STATION) == ePT_Station);

// How many squares of each kind the typed arrays hold.
constexpr u32 s_Capacity[eTT_NumTileTypes] = {
    cTQGameState::kNumProperties,
    cTQGameState::kNumSkellanTiles,
    cTQGameState::kNumTolvaneChestTiles,
    1,
    1,
    1,
    cTQGameState::kNumTaxTiles,
    1,
};

// Zero is a valid amount: stations and utilities have an upgrade cost of 0.
bool IsAmount(s32 v)
{
    return v >= 0;
}

// The kind is checked here because Load later casts it without another test. The group number is
// not, since Load accepts any number as a label.
bool PropertyDataFits(const sTQTileData& t)
{
    if (t.m_TQTilePropertyTypes < TQTilePropertyTypes::SITE ||
        t.m_TQTilePropertyTypes > TQTilePropertyTypes::STATION)
        return false;
    const s32 amounts[] = {t.m_TQTileValue,       t.m_TQTileMortgageValue, t.m_TQTileRentNoHouse,
                           t.m_TQTileRent1House,  t.m_TQTileRent2Houses,   t.m_TQTileRent3Houses,
                           t.m_TQTileRent4Houses, t.m_TQTileRentHotel,     t.m_TQTileUpgradeCost};
    for (s32 a : amounts)
        if (!IsAmount(a))
            return false;
    return true;
}

// A personality the computer player can use: every factor finite, every
// difficulty gate a difficulty, a name.
bool PersonalityFits(const sTQPersonalityData& p)
{
    // Only finiteness is asked of these; sign and size are not. The list is kept by hand, so a new
    // f32 field in the personality record is checked only once it is added here.
    const f32 factors[] = {p.m_MistakeSizeEasy,
                           p.m_MistakeSizeMedium,
                           p.m_MistakeSizeHard,
                           p.m_CashReserveFactor,
                           p.m_CashReserveDollars,
                           p.m_MortgageReserveFactor,
                           p.m_MortgageReserveDollars,
                           p.m_SellHousesReserveFactor,
                           p.m_SellHousesReserveDollars,
                           p.m_ProfitMultipleToUseMortgagingMoney,
                           p.m_ProfitMultipleToUseSellHousesMoney,
                           p.m_HouseBuildingBudgetPercent,
                           p.m_HouseBuildingProximity,
                           p.m_UnmortgagingBudgetPercent,
                           p.m_TradePercentage,
                           p.m_TradeCounterPercentage,
                           p.m_TradeProfitMarginPercentageEasy,
                           p.m_TradeProfitMarginPercentageMedium,
                           p.m_TradeProfitMarginPercentageHard,
                           p.m_TradeBalanceProfitMultipleEasy,
                           p.m_TradeBalanceProfitMultipleMedium,
                           p.m_TradeBalanceProfitMultipleHard,
                           p.m_TradePropertyMagnatePremium,
                           p.m_ExpectedRentToStayInJail,
                           p.m_ProfitMultipleToAlwaysAuction,
                           p.m_ProfitMultipleToAvoidAuction,
                           p.m_AuctionInitialBluffSize,
                           p.m_AuctionBidJump10Delay,
                           p.m_AuctionBidUpWorthless,
                           p.m_MaturityBoost11to20,
                           p.m_MaturityBoost21to28,
                           p.m_TenuraUnowned1Boost,
                           p.m_TenuraUnowned2Boost,
                           p.m_TenuraUnowned3Boost,
                           p.m_TenuraOwnAllBoost,
                           p.m_TenuraOwnAllBut1Boost,
                           p.m_TenuraOwnAllBut2Boost,
                           p.m_TenuraBreakingEffort,
                           p.m_PlayBalanceMultiplier};
    for (f32 f : factors)
        if (!std::isfinite(f))
            return false;
    for (const AIPersonalityLoveHatePropGroup& g : p.m_OpinionatedPropertyGroups)
        if (!std::isfinite(g.m_ValuationMultiplier))
            return false;
    // Both ends are allowed, so a gate may be easy or hard itself.
    const AIDifficultyLevel::AIDifficultyLevel gates[] = {p.m_AuctionBidUpDifficulty,
                                                          p.m_PaceBatchAuctionDifficulty,
                                                          p.m_ExpectedProfitabilityFactorDifficulty,
                                                          p.m_MaturityBoostDifficulty,
                                                          p.m_TenuraUnownedBoostDifficulty,
                                                          p.m_TenuraOwnAllBoostDifficulty,
                                                          p.m_TenuraBreakingDifficulty};
    for (auto g : gates)
        if (g < AIDifficultyLevel::AILEVELEASY || g > AIDifficultyLevel::AILEVELHARD)
            return false;
    return p.m_PersonalityName != nullptr;
}

// A square's name: its text in the string tables, else its text id.
void SetNameFromTextId(cTQTile& tile, const char* textId, cTQGameState::TextLookup lookup)
{
    // A missing lookup, a null id and an id without text all fall through to the copy below.
    if (lookup != nullptr && textId != nullptr)
        if (const char16_t* text = lookup(textId))
        {
            tile.SetName(text);
            return;
        }
    // The array starts as zeros and the loop stops one short of its length, so the name always
    // ends in a zero and a long id is cut. The cast to unsigned char keeps bytes above 127 from
    // being sign-extended into other characters. A null id gives an empty name.
    char16_t name[cTQTile::kNameLength] = {};
    for (u32 i = 0; textId && textId[i] != '\0' && i + 1 < cTQTile::kNameLength; ++i)
        name[i] = static_cast<unsigned char>(textId[i]);
    tile.SetName(name);
}

} // namespace

// Each seat and the banker get this object's address, so those pointers hold only while the state
// stays where it was built.
cTQGameState::cTQGameState()
{
    for (cTQPlayerState& player : m_Players)
        player.m_pGameState = this;
    m_Banker.m_pGameState = this;
    // A new game is a new board, even where an old one stood.
    sBoardVersion::BumpLayout();
}

// A bankrupt human still counts as a human here. With no players the answer is true.
bool cTQGameState::AreAllPlayersAI() const
{
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
        if (GetPlayer(i) && GetPlayer(i)->GetPlayerType() == ePT_Human)
            return false;
    return true;
}

// Differs from AreAllPlayersAI once people drop out: with one bankrupt human and two computer
// players this is true and the other is false.
bool cTQGameState::AreAllPlayersAIOrBankrupt() const
{
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
    {
        const cTQPlayerState* p = GetPlayer(i);
        if (p && p->GetPlayerType() == ePT_Human && p->GetPlayerStatus() != ePS_Bankrupt)
            return false;
    }
    return true;
}

// True only for a seat that is itself still standing; a bankrupt or absent one gets false. Empty
// seats do not stand in the way, so a lone player gets true.
bool cTQGameState::AllOtherPlayersBankrupt(s32 index) const
{
    const cTQPlayerState* self = GetPlayer(index);
    if (!self || self->GetPlayerStatus() == ePS_Bankrupt)
        return false;
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
        if (i != index && GetPlayer(i) && GetPlayer(i)->GetPlayerStatus() != ePS_Bankrupt)
            return false;
    return true;
}

// True when at least one other seat went bankrupt without forfeiting, however many did. The seat's
// own status plays no part.
bool cTQGameState::OneOtherPlayersBankrupt(s32 index) const
{
    if (!GetPlayer(index))
        return false;
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
    {
        const cTQPlayerState* p = GetPlayer(i);
        if (i != index && p && p->GetPlayerStatus() == ePS_Bankrupt && !p->m_forfeit)
            return true;
    }
    return false;
}

// As OneOtherPlayersBankrupt, but the other seat's rank must be strictly higher; an equal rank
// does not count. The ranks are read as stored, so the answer can change after
// AdjustPlayersOnlineRank has written new ones.
bool cTQGameState::OneOtherHigerRankPlayerBankrupt(s32 index) const
{
    const cTQPlayerState* self = GetPlayer(index);
    if (!self)
        return false;
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
    {
        const cTQPlayerState* p = GetPlayer(i);
        if (i != index && p && p->GetPlayerStatus() == ePS_Bankrupt && !p->m_forfeit &&
            p->m_onlineRank > self->m_onlineRank)
            return true;
    }
    return false;
}

// Also true when nobody is left standing, or when there are no players.
bool cTQGameState::AllExceptOnePlayerBankrupt() const
{
    s32 remaining = 0;
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
        if (GetPlayer(i) && GetPlayer(i)->GetPlayerStatus() != ePS_Bankrupt)
            ++remaining;
    return remaining <= 1;
}

s32 cTQGameState::GetTotalGOJCardsInPlay() const
{
    s32 total = 0;
    for (s32 i = 0; i < static_cast<s32>(m_uiNumPlayers); ++i)
    {
        const cTQPlayerState* p = GetPlayer(i);
        if (p && p->IsInPlay())
            total = SaturatingAdd(total, p->GetNumGetOutOfJailCards());
    }
    return total;
}

// Walks the seats in order after the given one and wraps at the end, testing the given seat last.
// With four seats and from = 2 the order is 3, 0, 1, 2. If nobody is in play it returns from
// unchanged, so the caller cannot take the result as proof of a seat in play.
u32 cTQGameState::GetNextPlayerInPlay(u32 from) const
{
    u32 index = from;
    for (u32 step = 0; step < m_uiNumPlayers; ++step)
    {
        index = index + 1 >= m_uiNumPlayers ? 0 : index + 1;
        const cTQPlayerState* p = GetPlayer(static_cast<s32>(index));
        if (p != nullptr && p->IsInPlay())
            return index;
    }
    return from;
}

// Works in two phases: up to the clearing of m_LoadRefusal it only reads, and after that it
// rebuilds everything and can no longer refuse. New checks belong in the first phase.
bool cTQGameState::Load(const iTQBoardData& world)
{
    // Check everything first, so that a board that does not fit changes nothing.
    const auto refuse = [this](const char* why)
    {
        m_LoadRefusal = why;
        return false;
    };
    if (world.GetTileCount() != kNumTiles)
        return refuse(world.GetTileCount() < kNumTiles ? "fewer than forty squares"
                                                       : "more than forty squares");
    // Indexed by square number, not by record order, so the records may come in any order and the
    // rest of Load still walks the board from 0 to 39.
    const sTQTileData* bySquare[kNumTiles] = {};
    u32 counts[eTT_NumTileTypes] = {};
    for (u32 k = 0; k < kNumTiles; ++k)
    {
        const sTQTileData& t = world.GetTile(k);
        // Must come before the next test, which uses the index to read the array.
        if (t.m_TQTileIndex < 0 || t.m_TQTileIndex >= static_cast<s32>(kNumTiles))
            return refuse("a square index outside 0-39");
        // Forty records with forty different indices fill every entry, which is why the later
        // loops read bySquare without a null check.
        if (bySquare[t.m_TQTileIndex])
            return refuse("a square given twice (so another is missing)");
        // The kind indexes counts and s_Capacity below, so it has to be in range first.
        if (static_cast<s32>(t.m_TQTileType) < 0 || static_cast<s32>(t.m_TQTileType) >= eTT_NumTileTypes)
            return refuse("a square kind outside 0-7");
        if (t.m_TQTileType == TQTileTypes::PROPERTY && !PropertyDataFits(t))
            return refuse("a property's kind or amounts out of range");
        if (t.m_TQTileType == TQTileTypes::TAX && !IsAmount(t.m_TQTileValue))
            return refuse("a negative tax");
        // This bound keeps the slots handed out in the second phase inside the typed arrays. Only
        // too many squares are refused; a kind may be missing altogether.
        if (++counts[t.m_TQTileType] > s_Capacity[t.m_TQTileType])
            return refuse("more squares of one kind than the board holds");
        bySquare[t.m_TQTileIndex] = &t;
    }
    {
        // Counts members per distinct group number. Numbers may have any value, and only the first
        // numGroups entries are compared, so the zeros in the unused ones are not mistaken for
        // group 0.
        s32 groupNumbers[kNumTenuries] = {};
        s32 groupSizes[kNumTenuries] = {};
        u32 numGroups = 0;
        for (const sTQTileData* square : bySquare)
        {
            const sTQTileData& t = *square;
            if (t.m_TQTileType != TQTileTypes::PROPERTY)
                continue;
            u32 g = 0;
            while (g < numGroups && groupNumbers[g] != t.m_TQTileGroup)
                ++g;
            if (g == numGroups)
            {
                if (numGroups == kNumTenuries)
                    return refuse("more colour groups than the board holds");
                groupNumbers[numGroups++] = t.m_TQTileGroup;
            }
            // Keeps the members array below within its bounds when the groups are formed.
            if (++groupSizes[g] > cTQTenura::kMaxProperties)
                return refuse("a colour group of more than four properties");
        }
    }
    if (world.GetPersonalityCount() == 0)
        return refuse("no computer personality");
    for (u32 k = 0; k < world.GetPersonalityCount(); ++k)
        if (!PersonalityFits(world.GetPersonality(k)))
            return refuse("a personality value out of range");
    m_LoadRefusal = "";

    // Every property goes back to the bank: it leaves any list it is on.
    for (cTQPropertyTile& p : m_PropertyTiles)
        cTQPlayerState::DisownProperty(&p);
    // Empties whatever a seat's list still holds. It takes the first entry each time because the
    // list shrinks as it goes.
    for (cTQPlayerState& player : m_Players)
        while (player.GetNumOwnedProperties() > 0)
            (void)player.RemoveProperty(player.GetOwnedProperties()[0]);

    // All property tiles are created here and not in the switch below, so those a smaller board
    // leaves unused are included.
    for (cTQPropertyTile& p : m_PropertyTiles)
    {
        p.Create();
        p.m_pGameState = this;
    }
    // Taken before the walk because the GoTo square may have a lower number than the jail. The
    // first jail always gets slot 0, so its address is already known; without a jail the pointer
    // is null.
    cTQTile* const jail = counts[eTT_Jail] > 0 ? &m_JailTiles[0] : nullptr;
    u32 used[eTT_NumTileTypes] = {};
    // Counts properties in square order and so runs level with their slot: squares 1, 3, 5 and 6
    // become properties 0, 1, 2 and 3, and square 39 becomes 27. GetPropertyIDFromTileID depends
    // on this order.
    s32 nextProperty = 0;
    for (u32 i = 0; i < kNumTiles; ++i)
    {
        const sTQTileData* module = bySquare[i];
        const sTQTileData& t = *module;
        // The next free place in the array for this kind. On the classic board the SKELLAN squares
        // 7, 22 and 36 get slots 0, 1 and 2.
        const u32 slot = used[t.m_TQTileType]++;
        cTQTile* tile = nullptr;
        switch (static_cast<eTileType>(t.m_TQTileType))
        {
        case eTT_Property:
            tile = &m_PropertyTiles[slot];
            break;
        case eTT_Skellan:
            m_SkellanTiles[slot].Create();
            tile = &m_SkellanTiles[slot];
            break;
        case eTT_TolvaneChest:
            m_TolvaneChestTiles[slot].Create();
            tile = &m_TolvaneChestTiles[slot];
            break;
        case eTT_Free:
            m_FreeTiles[slot].m_TileType = eTT_Free;
            tile = &m_FreeTiles[slot];
            break;
        case eTT_GoTo:
            m_GoToTiles[slot].Create(jail);
            tile = &m_GoToTiles[slot];
            break;
        case eTT_Jail:
            m_JailTiles[slot].Create();
            tile = &m_JailTiles[slot];
            break;
        case eTT_Tax:
            m_TaxTiles[slot].Create(t.m_TQTileValue);
            // The tax kind comes from the order on the board, not from the data: the
            // lower-numbered tax square (4 on the classic board) is the income tax and the other
            // (38) the super tax.
            m_TaxTiles[slot].m_eTaxType = slot == 0 ? eTT_Income : eTT_Super;
            tile = &m_TaxTiles[slot];
            break;
        case eTT_Go:
            m_GoTiles[slot].Create(cTQGoTile::kAward);
            tile = &m_GoTiles[slot];
            break;
        // Cannot be reached, because the kinds were checked above; otherwise tile would be null
        // and the lines below would fail.
        case eTT_NumTileTypes:
            break;
        }
        m_pTiles[i] = tile;
        // Points into the board's own record, without a copy, so the board has to stay alive as
        // long as this state uses it.
        tile->m_pSceneTile = module;
        tile->m_TileID = i;
        tile->m_OccupiedPlayer = -1;
        SetNameFromTextId(*tile, t.m_TQTileDisplayName, s_pTextLookup);
        if (t.m_TQTileType == TQTileTypes::PROPERTY)
        {
            cTQPropertyTile& p = m_PropertyTiles[slot];
            p.m_pSceneTile = module;
            p.SetMortgageValue(t.m_TQTileMortgageValue);
            // Indexed by building level: 0 is the bare property, 1 to 4 the houses and 5 the
            // hotel.
            const s32 rents[cTQPropertyTile::kNumLevels] = {t.m_TQTileRentNoHouse, t.m_TQTileRent1House,
                                                            t.m_TQTileRent2Houses, t.m_TQTileRent3Houses,
                                                            t.m_TQTileRent4Houses, t.m_TQTileRentHotel};
            p.SetRentLevels(rents);
            p.SetUpgradeCost(t.m_TQTileUpgradeCost);
            (void)p.Init(static_cast<ePropertyType>(t.m_TQTilePropertyTypes), t.m_TQTileValue,
                         nextProperty++);
        }
    }

    for (cTQTenura& group : m_Tenuries)
        group.Destroy();
    m_iNumTenuries = 0;
    for (s32 p = 0; p < nextProperty; ++p)
    {
        // A property already tied to a group was gathered together with an earlier member.
        if (m_PropertyTiles[p].m_pTenura)
            continue;
        const s32 number = m_PropertyTiles[p].m_pSceneTile->m_TQTileGroup;
        cTQPropertyTile* members[cTQTenura::kMaxProperties] = {};
        s32 n = 0;
        // Starting at p is enough, since an earlier member would have gathered p too. On the
        // classic board property 2 (square 5) collects 2, 10, 17 and 25, the four stations, so
        // groups are stored in the order of their first square and not by group number.
        for (s32 q = p; q < nextProperty; ++q)
            if (m_PropertyTiles[q].m_pSceneTile->m_TQTileGroup == number)
                members[n++] = &m_PropertyTiles[q];
        cTQTenura& group = m_Tenuries[m_iNumTenuries++];
        group.Create(&m_Banker);
        (void)group.Init(n);
        for (s32 k = 0; k < n; ++k)
            (void)group.SetProperty(k, members[k]);
    }

    m_Banker.Create(this);
    m_Banker.Init(u"Banker", 0, -1);
    // Money and type are set after Init, so that its arguments cannot replace them.
    m_Banker.m_Money = kBankerMoney;
    m_Banker.m_ePlayerType = ePT_Banker;
    for (cTQPropertyTile& p : m_PropertyTiles)
    {
        // Ownership is kept twice, as the tile's pointer and in the owner's list, and both must
        // change together. The bank has to be set up before this loop.
        p.m_pOwnedPlayer = &m_Banker;
        (void)m_Banker.AddProperty(&p);
    }
    sBoardVersion::BumpHoldings();

    m_pWorldData = &world;
    for (u32 k = 0; k < world.GetCardCount(); ++k)
        (void)RegisterCard(world.GetCard(k));
    CreateSkellanCards();
    CreateChestCards();
    (void)CustomLoad();
    // Comes last on purpose. If GetTenura were called while the board was half built, its cached
    // slots would otherwise still count as current afterwards.
    sBoardVersion::BumpLayout();
    return true;
}

cTQTenura* cTQGameState::GetTenura(u32 groupIndex)
{
    // Holds the count between 0 and kNumTenuries, so the loops below stay inside the array
    // whatever m_iNumTenuries says.
    const s32 count = m_iNumTenuries < 0                                ? 0
                      : m_iNumTenuries > static_cast<s32>(kNumTenuries) ? static_cast<s32>(kNumTenuries)
                                                                        : m_iNumTenuries;
    // The slot cache covers only indices below kNumTenuries; a larger one is searched for
    // directly.
    if (groupIndex >= kNumTenuries)
    {
        for (s32 i = 0; i < count; ++i)
            if (m_Tenuries[i].GetTenuraIndex() == groupIndex)
                return &m_Tenuries[i];
        return nullptr;
    }
    // A group's index comes from its first member's square: both move only
    // with the layout.
    if (m_TenuraSlotsLayout != sBoardVersion::GetLayout())
    {
        for (s8& slot : m_TenuraSlot)
            slot = kNoSlot;
        // Runs backwards so that, if two groups report the same index, the first one is written
        // last and wins, as in the direct search above.
        for (s32 i = count - 1; i >= 0; --i)
            if (const u32 index = m_Tenuries[i].GetTenuraIndex(); index < kNumTenuries)
                m_TenuraSlot[index] = static_cast<s8>(i);
        m_TenuraSlotsLayout = sBoardVersion::GetLayout();
    }
    const s8 slot = m_TenuraSlot[groupIndex];
    return slot == kNoSlot ? nullptr : &m_Tenuries[slot];
}

// Gives -1 for a square that is not there as well as for one that is not a property.
s32 cTQGameState::GetPropertyID(s32 tileIndex) const
{
    const cTQTile* tile = GetTile(tileIndex);
    if (!tile || tile->GetType() != eTT_Property)
        return -1;
    return static_cast<const cTQPropertyTile*>(tile)->m_PropertyIndex;
}

s32 cTQGameState::GetPropertyIDFromTileID(s32 tileIndex) const
{
    if (tileIndex < 0)
        return -1;
    // A property's number is never above its square's, so the search can start at the square
    // number, or at 27, the last property. Square 5 tries 5, 4 and 3, then matches property 2. The
    // test of m_PropertyIndex skips tiles without a number.
    for (s32 p = tileIndex < 27 ? tileIndex : 27; p >= 0; --p)
        if (m_PropertyTiles[p].m_PropertyIndex >= 0 &&
            m_PropertyTiles[p].GetTileID() == static_cast<u32>(tileIndex))
            return p;
    return -1;
}

// A property without an owner is reported as the banker's, so no entry is null.
void cTQGameState::GetPropertyOwnership(cTQPlayerState* (&owners)[kNumProperties])
{
    for (u32 p = 0; p < kNumProperties; ++p)
        owners[p] = m_PropertyTiles[p].m_pOwnedPlayer ? m_PropertyTiles[p].m_pOwnedPlayer : &m_Banker;
}

// Each property counts once per seat: a second landing leaves the count alone but still returns
// true. False means a missing player or a square that is not a property.
bool cTQGameState::PlayerLandsOnProperty(s32 playerIndex, s32 tileIndex)
{
    const s32 property = GetPropertyID(tileIndex);
    if (!GetPlayer(playerIndex) || property < 0 || property >= static_cast<s32>(kNumProperties))
        return false;
    sLandedProperties& landed = m_LandedProperties[playerIndex];
    if (!landed.bProps[property])
    {
        landed.bProps[property] = true;
        ++landed.numLandedProperties;
    }
    return true;
}

s32 cTQGameState::GetNumHousesLeft() const
{
    const cTenuraProfile::ClassicRuleSet* rules = GetRuleSet();
    if (!rules)
        return 0;
    s32 left = rules->mTotalNumHouses;
    // Below the hotel level the condition is the number of houses, while a hotel uses none. With
    // 32 houses and a hotel level of 5, properties at 3, 4 and 5 leave 32 - 3 - 4 = 25.
    for (const cTQPropertyTile& p : m_PropertyTiles)
        if (p.m_PropertyCondition != rules->mHotelLockLevel)
            left -= p.m_PropertyCondition;
    return left;
}

s32 cTQGameState::GetNumHotelsLeft() const
{
    const cTenuraProfile::ClassicRuleSet* rules = GetRuleSet();
    if (!rules)
        return 0;
    s32 left = rules->mTotalNumHotels;
    for (const cTQPropertyTile& p : m_PropertyTiles)
        if (p.m_PropertyCondition == rules->mHotelLockLevel)
            --left;
    return left;
}

void cTQGameState::AdjustPlayersOnlineRank()
{
    if (m_RankCalculated)
        return;
    const s32 seats = static_cast<s32>(m_uiNumPlayers < kNumSeats ? m_uiNumPlayers : kNumSeats);
    s32 winner = -1;
    // A snapshot of the ranks before any change, so that seats updated early do not alter the sums
    // of later ones. A stored rank of 0 counts as none and is replaced by the default.
    s32 rank[kNumSeats] = {};
    for (s32 i = 0; i < seats; ++i)
    {
        rank[i] =
            m_Players[i].m_onlineRank != 0 ? m_Players[i].m_onlineRank : cTQPlayerState::kDefaultOnlineRank;
        // The winner is a seat that is not bankrupt; if several still stand, the one with the
        // highest number is taken.
        if (m_Players[i].GetPlayerStatus() != ePS_Bankrupt)
            winner = i;
    }
    if (winner < 0)
        return;
    // Set only once a winner is known, so a call with everybody bankrupt changes nothing and does
    // not use up the single run.
    m_RankCalculated = true;
    for (s32 a = 0; a < seats; ++a)
    {
        const cTQPlayerState& pa = m_Players[a];
        // The step size: 30 for a seat with fewer than 20 online games, then 15 up to rank 2500
        // and 10 above it.
        const f32 k = pa.m_numOnlineGames < 20 ? 30.0f : rank[a] <= 2500 ? 15.0f : 10.0f;
        const f32 s = a == winner ? 1.0f : 0.0f;
        f32 change = 0.0f;
        for (s32 b = 0; b < seats; ++b)
        {
            if (b == a)
                continue;
            // Subtracts in 64 bits so that extreme ranks cannot overflow, then limits the gap to
            // 100 either way, which keeps the expected score e between 0.36 and 0.64. With step
            // 15, a winner at 1600 against 1500 gains 15 * (1 - 0.64) = 5.4 and the loser's change
            // is 15 * (0 - 0.36) = -5.4, before conversion to whole numbers.
            s64 diff = static_cast<s64>(rank[a]) - rank[b];
            diff = diff < -100 ? -100 : diff > 100 ? 100 : diff;
            const f32 e = 0.5f + 0.14f * static_cast<f32>(diff) / 100.0f;
            change += k * (s - e);
        }
        m_Players[a].m_onlineRank = SaturatingAdd(rank[a], FloatToS32(change));
    }
}

} // namespace Tenz

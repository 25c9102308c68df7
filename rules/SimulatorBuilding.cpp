// Building, selling and mortgaging: the simulator applies the property
// changes its clients ask for.
//
// Every change is judged before anything moves: the change is tried on the
// board, the end state is checked against the house rules (owner, lock level,
// even building, mortgages, the bank's houses and hotels) and the owner's cash is
// checked against the balance of the whole change; the board is then put back
// and, when the change passed, applied once more for real with its statistics
// and the money moving once. A change that fails moves nothing and changes
// nothing, but its follow-up still runs so that the owner's flow goes on.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/Money.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace
{

constexpr u32 kNumProperties = cTQGameState::kNumProperties;

// Word bits of a batch entry.
constexpr u32 kWordSell = 0x40;
constexpr u32 kWordBuy = 0x20;
constexpr u32 kWordUnmortgage = 0x10;
constexpr u32 kWordMortgage = 0x08;
constexpr u32 kWordCountMask = 0x07;

// The building levels and mortgages of the whole board, kept while a change is
// tried.
struct sBoardSnapshot
{
    s32 level[kNumProperties] = {};
    bool mortgaged[kNumProperties] = {};

    void Take(const cTQGameState& game)
    {
        for (u32 i = 0; i < kNumProperties; ++i)
        {
            const cTQPropertyTile* p = game.GetProperty(static_cast<s32>(i));
            level[i] = p ? p->m_PropertyCondition : 0;
            mortgaged[i] = p ? p->m_Mortgaged : false;
        }
    }
    void Restore(cTQGameState& game) const
    {
        for (u32 i = 0; i < kNumProperties; ++i)
        {
            if (cTQPropertyTile* p = game.GetProperty(static_cast<s32>(i)))
            {
                p->m_PropertyCondition = level[i];
                p->m_Mortgaged = mortgaged[i];
            }
        }
        sBoardVersion::BumpHoldings();
    }
};

// Whether one group (or a property without a group) obeys the house rules for
// its owner as the board stands.
// The group of the property after a change, against the board before it
// (before). Buildings may stand on a group split by a trade that moved them
// with their square (traded buildings under the rule set); only a building the
// change raises needs the whole group in one hand.
bool GroupIsValid(const cTQPropertyTile& property, const cTenuraProfile::ClassicRuleSet& rules,
                  const sBoardSnapshot& before)
{
    const cTQTenura* group = property.GetTenura();
    const cTQPropertyTile* single[1] = {&property};
    const s32 count = group ? group->GetNumProperties() : 1;
    const bool even = rules.mEvenlyBuildHouses == EVEN_BUILD;
    bool anyBuilt = false;
    bool anyMortgaged = false;
    s32 lowest = cTQPropertyTile::kTopLevel;
    s32 highest = 0;
    for (s32 i = 0; i < count; ++i)
    {
        const cTQPropertyTile* m = group ? group->GetProperty(i) : single[0];
        if (!m)
            continue;
        const s32 level = m->m_PropertyCondition;
        const s32 lock = static_cast<s32>(rules.mHotelLockLevel);
        if (level < 0 || level > lock)
            return false;
        if (level > 0)
        {
            if (m->GetPropertyType() != ePT_Site || m->m_Mortgaged)
                return false;
            if (!m->GetOwner() || m->GetOwner()->IsBanker())
                return false;
            // A building raised here needs the group held whole by one seat,
            // except under cities building (a site of one's own is enough).
            const u32 index =
                m->GetPropertyIndex() >= 0 ? static_cast<u32>(m->GetPropertyIndex()) : kNumProperties;
            const bool raised = index >= kNumProperties || level > before.level[index];
            const bool wholeGroup = rules.mEvenlyBuildHouses != CITIES_BUILD;
            if (raised && wholeGroup && (!group || !group->PlayerHoldsTenura(m->GetOwner())))
                return false;
            anyBuilt = true;
        }
        anyMortgaged = anyMortgaged || m->m_Mortgaged;
        if (m->GetPropertyType() == ePT_Site)
        {
            lowest = level < lowest ? level : lowest;
            highest = level > highest ? level : highest;
        }
    }
    if (even && anyBuilt && anyMortgaged)
        return false;
    if (even && highest - lowest > 1)
        return false;
    return true;
}

// Whether every touched property is the owner's and every touched group obeys
// the rules, with the bank's supply not overdrawn.
bool BoardIsValid(const cTQGameState& game, const bool (&touched)[kNumProperties],
                  const cTQPlayerState* owner, const sBoardSnapshot& before)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    if (!rules || !owner || owner->IsBanker())
        return false;
    for (u32 i = 0; i < kNumProperties; ++i)
    {
        if (!touched[i])
            continue;
        const cTQPropertyTile* p = game.GetProperty(static_cast<s32>(i));
        if (!p || p->GetOwner() != owner || !GroupIsValid(*p, *rules, before))
            return false;
    }
    return game.GetNumHousesLeft() >= 0 && game.GetNumHotelsLeft() >= 0;
}

// A seat that may manage property: in the game, not the banker.
cTQPlayerState* ManagingSeat(cTQCGameState* game, u32 playerId)
{
    if (!game || playerId >= game->GetNumPlayers())
        return nullptr;
    cTQPlayerState* player = game->GetPlayer(static_cast<s32>(playerId));
    if (!player || player->IsBanker())
        return nullptr;
    if (!player->IsInPlay())
        return nullptr;
    return player;
}

// Moves a balance between the owner and the bank: positive, the owner pays.
bool SettleWithBank(cTQCGameState& game, cTQPlayerState& owner, s64 balance)
{
    if (balance > 0)
        return owner.Pay(game.GetBanker(), static_cast<s32>(balance), false);
    if (balance < 0)
        return game.GetBanker()->Pay(&owner, static_cast<s32>(-balance), false);
    return true;
}

// Whether the owner's cash covers a balance (positive: the owner pays).
bool Affordable(const cTQPlayerState& owner, s64 balance)
{
    return balance <= 0 || balance <= static_cast<s64>(owner.GetMoney());
}

// Lifetime house counts that earn the builder's achievements 4 and 5.
constexpr s32 kHousesAchievement = 99;
constexpr s32 kManyHousesAchievement = 499;
// The profile slot that holds every seat's lifetime counts (see the statistics).
constexpr u32 kLifetimeProfileSlot = 0;

enum class ePropertyChange
{
    BoughtHouse,
    BoughtHotel,
    SoldHouse,
    SoldHotel,
    Mortgaged,
    UnMortgaged,
};

// Tells the turn summary and, for a person, the property-management screen;
// a computer owner's board shows the change through the square's entity
// (toSquare: not for a batch, which only the screen shows).
void ReportChange(const sTQPresenter& presenter, const cTQPlayerState& owner, const cTQPropertyTile& property,
                  ePropertyChange change, bool toSquare)
{
    const s32 index = property.m_PropertyIndex;
    if (iTQPresenterTurnSummary* summary = cTQCSimulator::GetTurnSummary())
    {
        switch (change)
        {
        case ePropertyChange::BoughtHouse:
            summary->PlayerBoughtHouse(&owner, index);
            break;
        case ePropertyChange::BoughtHotel:
            summary->PlayerBoughtHotel(&owner, index);
            break;
        case ePropertyChange::SoldHouse:
            summary->PlayerSoldHouse(&owner, index);
            break;
        case ePropertyChange::SoldHotel:
            summary->PlayerSoldHotel(&owner, index);
            break;
        case ePropertyChange::Mortgaged:
            summary->PlayerMortgagedProperty(&owner, index);
            break;
        case ePropertyChange::UnMortgaged:
            summary->PlayerUnMortgagedProperty(&owner, index);
            break;
        }
    }
    if (toSquare && owner.GetPlayerType() == ePT_AI && presenter.m_pScene)
    {
        eTQEntityMessage message = MESSAGE_IMPROVER_MORTGAGEPROPERTY;
        if (change == ePropertyChange::BoughtHouse || change == ePropertyChange::BoughtHotel)
            message = MESSAGE_IMPROVER_BUYHOUSE;
        else if (change == ePropertyChange::SoldHouse || change == ePropertyChange::SoldHotel)
            message = MESSAGE_IMPROVER_SELLHOUSE;
        presenter.m_pScene->SendSquareEntityMessage(static_cast<s32>(property.GetTileID()), message);
    }
    iTQPresenterPropertyManagement* screen = presenter.m_pPropertyManagement;
    if (!screen || owner.GetPlayerType() != ePT_Human)
        return;
    switch (change)
    {
    case ePropertyChange::BoughtHouse:
    case ePropertyChange::BoughtHotel:
        screen->PlayerPortfolioAddBuy(index);
        break;
    case ePropertyChange::SoldHouse:
    case ePropertyChange::SoldHotel:
        screen->PlayerPortfolioAddSell(index);
        break;
    case ePropertyChange::Mortgaged:
        screen->PlayerPortfolioAddMortgage(index);
        break;
    case ePropertyChange::UnMortgaged:
        screen->PlayerPortfolioAddUnMortgage(index);
        break;
    }
}

// Counts a building bought (a report tells the turn summary and the screen).
void CountBuildingBought(const sTQPresenter& presenter, const cTenuraProfile::ClassicRuleSet& rules,
                         cTQPlayerState& owner, const cTQPropertyTile& property, bool local, bool report,
                         bool toSquare)
{
    const bool human = owner.GetPlayerType() == ePT_Human;
    if (property.m_PropertyCondition == static_cast<s32>(rules.mHotelLockLevel))
    {
        ++owner.m_MetricsNumberHotelsBuilt[0];
        ++owner.m_MetricsNumberHotelsBuilt[1];
        if (human && presenter.m_pScene)
            presenter.m_pScene->TriggerAchievement(static_cast<u32>(owner.GetPlayerID()), 7);
        if (report)
            ReportChange(presenter, owner, property, ePropertyChange::BoughtHotel, toSquare);
    }
    else
    {
        ++owner.m_MetricsNumberHousesBuilt[0];
        ++owner.m_MetricsNumberHousesBuilt[1];
        // The lifetime count is the profile's total plus what this game has not
        // yet handed to the profile.
        sTQProfileTotals totals;
        if (local && presenter.m_pScene && presenter.m_pGameShell &&
            presenter.m_pGameShell->GetProfileTotals(kLifetimeProfileSlot, totals))
        {
            const s64 houses = static_cast<s64>(totals.m_Houses) + owner.m_MetricsNumberHousesBuilt[1];
            const u32 id = static_cast<u32>(owner.GetPlayerID());
            if (houses > kHousesAchievement)
                presenter.m_pScene->TriggerAchievement(id, 4);
            if (houses > kManyHousesAchievement)
                presenter.m_pScene->TriggerAchievement(id, 5);
        }
        if (report)
            ReportChange(presenter, owner, property, ePropertyChange::BoughtHouse, toSquare);
    }
}

// Sells one building; counted, the statistics, the turn summary and the screen
// take it.
s32 SellOneBuilding(const sTQPresenter& presenter, cTQPlayerState& owner, cTQPropertyTile& property,
                    bool counted, bool toSquare)
{
    const s32 before = property.m_PropertyCondition;
    if (before <= 0)
        return 0;
    const s32 refund = property.SellBuilding();
    if (counted)
    {
        const bool hotel = before >= property.m_LockLevel;
        const s32 cost = hotel ? property.GetHotelCost() : property.GetHouseCost();
        ++owner.m_MetricsNumberHousesSold;
        owner.m_MetricsLossesFromSellingAndMortgaging =
            SaturatingAdd(owner.m_MetricsLossesFromSellingAndMortgaging, static_cast<s64>(cost) - refund);
        ReportChange(presenter, owner, property,
                     hotel ? ePropertyChange::SoldHotel : ePropertyChange::SoldHouse, toSquare);
    }
    return refund;
}

// Sets the mortgage; false when it is already so. Applied, a lift counts its
// interest as a loss, and the change is reported.
bool ApplyMortgageChange(const sTQPresenter& presenter, const cTenuraProfile::ClassicRuleSet& rules,
                         cTQPlayerState& owner, cTQPropertyTile& property, bool mortgage, bool apply,
                         bool toSquare)
{
    if (property.m_Mortgaged == mortgage)
        return false;
    property.m_Mortgaged = mortgage;
    sBoardVersion::BumpHoldings();
    if (apply && !mortgage)
        owner.m_MetricsLossesFromSellingAndMortgaging = SaturatingAdd(
            owner.m_MetricsLossesFromSellingAndMortgaging,
            static_cast<s64>(property.GetUnMortgageValue(rules.mMortgageRate)) - property.m_MortgageValue);
    if (apply)
        ReportChange(presenter, owner, property,
                     mortgage ? ePropertyChange::Mortgaged : ePropertyChange::UnMortgaged, toSquare);
    return true;
}

// Runs the words of a batch on the board and answers the owner's balance
// (positive: he pays); wellFormed false for a word that cannot be carried out.
s64 RunMultiTransaction(const sTQPresenter& presenter, cTQCGameState& game, cTQPlayerState& owner, bool local,
                        const TransactionHelper::sMultiTransaction& batch, bool apply, bool& wellFormed,
                        bool (&touched)[kNumProperties])
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    s64 balance = 0;
    wellFormed = rules != nullptr;
    for (u32 w = 0;
         w < batch.numTransactions && w < TransactionHelper::kMaxPropertyTransactions && wellFormed; ++w)
    {
        const u32 word = batch.propertyTransactions[w];
        const u32 index = word >> 16;
        cTQPropertyTile* p = index < kNumProperties ? game.GetProperty(static_cast<s32>(index)) : nullptr;
        if (!p)
        {
            wellFormed = false;
            break;
        }
        touched[index] = true;
        if ((word & kWordMortgage) != 0)
        {
            wellFormed = ApplyMortgageChange(presenter, *rules, owner, *p, true, apply, false);
            balance -= p->m_MortgageValue;
        }
        else if ((word & kWordUnmortgage) != 0)
        {
            wellFormed = ApplyMortgageChange(presenter, *rules, owner, *p, false, apply, false);
            balance += p->GetUnMortgageValue(rules->mMortgageRate);
        }
        const u32 count = word & kWordCountMask;
        for (u32 n = 0; n < count && wellFormed; ++n)
        {
            if ((word & kWordSell) != 0)
            {
                wellFormed = p->m_PropertyCondition > 0;
                balance -= SellOneBuilding(presenter, owner, *p, apply, false);
            }
            else if ((word & kWordBuy) != 0)
            {
                const s32 cost = p->GetCostOfNextUpgrade();
                wellFormed = cost >= 0 && p->AddBuilding();
                if (wellFormed && apply)
                    CountBuildingBought(presenter, *rules, owner, *p, local, true, false);
                balance += cost;
            }
        }
    }
    return balance;
}

void RefreshTags(const sTQPresenter& presenter, const bool (&touched)[kNumProperties])
{
    if (!presenter.m_pPropertyTag)
        return;
    for (u32 i = 0; i < kNumProperties; ++i)
        if (touched[i])
            presenter.m_pPropertyTag->Refresh(static_cast<s32>(i));
}

} // namespace

void cTQCSimulator::PlayerBuyHouse(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    SendAccountsMessage(playerId, -1, 0, true);
    (void)player->SetTurnState(eTQPlayerTurnState::ACCOUNTS);
    SetAllPlayerReady(false);
}

void cTQCSimulator::ProcessMortgageProperty(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sMortgageProperty request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    SendPropertyMortgagedMessage(request.TileID, request.bMortgage != 0);
}

void cTQCSimulator::SendPropertyMortgagedMessage(u32 square, bool mortgage)
{
    if (!m_pGameState || square >= cTQGameState::kNumTiles)
        return;
    const s32 index = m_pGameState->GetPropertyID(static_cast<s32>(square));
    const cTQPropertyTile* property = m_pGameState->GetProperty(index);
    if (!property || !property->GetOwner() || property->GetOwner()->IsBanker())
        return;
    if (!IsPlayerLocal(static_cast<u32>(property->GetOwner()->GetPlayerID())))
        return;
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::PROPERTY_MORTGAGED,
               TH::sMortgageProperty{static_cast<u32>(index), mortgage});
}

void cTQCSimulator::ProcessPropertyMortgaged(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sMortgageProperty request;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    cTQPropertyTile* property = m_pGameState->GetProperty(static_cast<s32>(request.TileID));
    if (!property || !property->GetOwner() || property->GetOwner()->IsBanker())
        return;
    cTQPlayerState* owner = ManagingSeat(m_pGameState, static_cast<u32>(property->GetOwner()->GetPlayerID()));
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (!owner || !rules)
        return;
    const bool mortgage = request.bMortgage != 0;
    const s64 balance = mortgage ? -static_cast<s64>(property->m_MortgageValue)
                                 : static_cast<s64>(property->GetUnMortgageValue(rules->mMortgageRate));

    sBoardSnapshot snapshot;
    snapshot.Take(*m_pGameState);
    bool touched[kNumProperties] = {};
    touched[request.TileID] = true;
    const bool valid = ApplyMortgageChange(m_Presenter, *rules, *owner, *property, mortgage, false, false) &&
                       BoardIsValid(*m_pGameState, touched, owner, snapshot) && Affordable(*owner, balance);
    snapshot.Restore(*m_pGameState);
    if (valid)
    {
        (void)ApplyMortgageChange(m_Presenter, *rules, *owner, *property, mortgage, true, true);
        (void)SettleWithBank(*m_pGameState, *owner, balance);
        RefreshTags(m_Presenter, touched);
        if (m_Presenter.m_pScene)
            m_Presenter.m_pScene->PlayAvatarAnimation(owner->GetPlayerID(), "Sad");
    }
    PropertyChangeFollowUp(*owner, true, !valid);
}

void cTQCSimulator::ProcessBuySellHouse(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sBuySellHouse request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    SendHouseBoughtSoldMessage(request.playerID, request.tile, request.number, request.bBuy != 0);
}

void cTQCSimulator::SendHouseBoughtSoldMessage(u32 playerId, u32 property, u32 number, bool buy)
{
    if (!IsPlayerLocal(playerId))
        return;
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::HOUSE_BOUGHT_SOLD,
               TH::sBuySellHouse{playerId, property, number, buy});
}

void cTQCSimulator::ProcessHouseBoughtSold(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sBuySellHouse request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    cTQPlayerState* owner = ManagingSeat(m_pGameState, request.playerID);
    cTQPropertyTile* property =
        m_pGameState ? m_pGameState->GetProperty(static_cast<s32>(request.tile)) : nullptr;
    if (!owner || !property)
        return;
    const bool buy = request.bBuy != 0;

    sBoardSnapshot snapshot;
    snapshot.Take(*m_pGameState);
    bool touched[kNumProperties] = {};
    touched[request.tile] = true;
    s64 balance = 0;
    bool valid = true;
    if (buy)
    {
        balance = property->GetCostOfNextUpgrade();
        valid = balance >= 0 && property->AddBuilding();
    }
    else
    {
        valid = property->m_PropertyCondition > 0;
        balance = -static_cast<s64>(property->SellBuilding());
    }
    valid = valid && BoardIsValid(*m_pGameState, touched, owner, snapshot) && Affordable(*owner, balance);
    snapshot.Restore(*m_pGameState);

    if (valid)
    {
        if (buy)
        {
            (void)property->AddBuilding();
            CountBuildingBought(m_Presenter, *m_pGameState->GetRuleSet(), *owner, *property,
                                IsPlayerLocal(static_cast<u32>(owner->GetPlayerID())), true, true);
        }
        else
        {
            balance = -static_cast<s64>(SellOneBuilding(m_Presenter, *owner, *property, true, true));
        }
        (void)SettleWithBank(*m_pGameState, *owner, balance);
        RefreshTags(m_Presenter, touched);
        if (m_Presenter.m_pScene)
            m_Presenter.m_pScene->TriggerAudioEvent(buy ? kAudioPropertyPurchase : kAudioPropertySell);
    }
    PropertyChangeFollowUp(*owner, false, !valid);
}

void cTQCSimulator::ProcessBuySellHouseSet(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sBuySellHouse request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    cTQPlayerState* owner = ManagingSeat(m_pGameState, request.playerID);
    cTQPropertyTile* property =
        m_pGameState ? m_pGameState->GetProperty(static_cast<s32>(request.tile)) : nullptr;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!owner || !property || !rules)
        return;
    cTQTenura* group = property->GetTenura();
    const bool buy = request.bBuy != 0;
    const bool wholeGroup = buy || rules->mEvenlyBuildHouses == EVEN_BUILD;
    const s32 members = group && wholeGroup ? group->GetNumProperties() : 1;
    auto member = [&](s32 i) { return group && wholeGroup ? group->GetProperty(i) : property; };

    // One pass tries the change (apply false), the second makes it.
    auto run = [&](bool apply, bool(&touched)[kNumProperties]) -> s64
    {
        s64 balance = 0;
        for (s32 i = 0; i < members; ++i)
        {
            cTQPropertyTile* m = member(i);
            if (!m || m->m_PropertyIndex < 0 || m->m_PropertyIndex >= static_cast<s32>(kNumProperties))
                continue;
            touched[m->m_PropertyIndex] = true;
            if (buy)
            {
                const s32 cost = m->GetCostOfNextUpgrade();
                if (cost >= 0 && m->AddBuilding())
                {
                    if (apply)
                        CountBuildingBought(m_Presenter, *rules, *owner, *m,
                                            IsPlayerLocal(static_cast<u32>(owner->GetPlayerID())), false,
                                            false);
                    balance += cost;
                }
            }
            else
            {
                while (m->m_PropertyCondition > 0)
                    balance -= SellOneBuilding(m_Presenter, *owner, *m, apply, true);
            }
        }
        return balance;
    };

    sBoardSnapshot snapshot;
    snapshot.Take(*m_pGameState);
    bool touched[kNumProperties] = {};
    const s64 tried = run(false, touched);
    const bool valid = BoardIsValid(*m_pGameState, touched, owner, snapshot) && Affordable(*owner, tried);
    snapshot.Restore(*m_pGameState);
    if (valid)
    {
        bool applied[kNumProperties] = {};
        (void)SettleWithBank(*m_pGameState, *owner, run(true, applied));
        RefreshTags(m_Presenter, applied);
    }
    PropertyChangeFollowUp(*owner, false, !valid);
}

void cTQCSimulator::ProcessMultiTransaction(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sMultiTransaction batch;
    if (TransactionHelper::Get(packet.mData, batch) != ePayloadResult::Ok)
        return;
    cTQPlayerState* owner = ManagingSeat(m_pGameState, batch.playerID);
    if (!owner)
        return;
    const bool local = IsPlayerLocal(static_cast<u32>(owner->GetPlayerID()));

    sBoardSnapshot snapshot;
    snapshot.Take(*m_pGameState);
    bool touched[kNumProperties] = {};
    bool wellFormed = false;
    const s64 tried =
        RunMultiTransaction(m_Presenter, *m_pGameState, *owner, local, batch, false, wellFormed, touched);
    const bool valid =
        wellFormed && BoardIsValid(*m_pGameState, touched, owner, snapshot) && Affordable(*owner, tried);
    snapshot.Restore(*m_pGameState);
    if (valid)
    {
        bool applied[kNumProperties] = {};
        const s64 balance =
            RunMultiTransaction(m_Presenter, *m_pGameState, *owner, local, batch, true, wellFormed, applied);
        (void)SettleWithBank(*m_pGameState, *owner, balance);
        RefreshTags(m_Presenter, applied);
    }
    if (owner->GetPlayerType() == ePT_Human)
        (void)owner->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
}

void cTQCSimulator::ProcessBuildHouses(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sHouseBuilt built;
    if (TransactionHelper::Get(packet.mData, built) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = GetPlayerByGlobalID(built.playerID);
    if (!player || !m_pGameState || built.tile >= cTQGameState::kNumTiles)
        return;
    const s32 square = static_cast<s32>(built.tile);
    const cTQTile* tile = m_pGameState->GetTile(square);
    const cTQPropertyTile* property = m_pGameState->GetProperty(m_pGameState->GetPropertyID(square));
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (iTQPresenterGameScene* scene = m_Presenter.m_pScene)
    {
        const bool hotel =
            property && rules && property->m_PropertyCondition >= static_cast<s32>(rules->mHotelLockLevel);
        scene->PlayAvatarAnimation(player->GetPlayerID(), hotel ? "Surprise" : "Happy");
        scene->ShowGameMessage(hotel ? 8 : 7, hotel ? "T_BoughtHotel" : "T_BoughtHouse", player->GetName(),
                               tile ? tile->GetName() : nullptr, nullptr);
        if (player->GetPlayerType() == ePT_AI)
            scene->SendSquareEntityMessage(square, MESSAGE_IMPROVER_BUYHOUSE);
    }
    (void)player->SetTurnState(eTQPlayerTurnState::BUY_HOUSE);
}

void cTQCSimulator::PropertyChangeFollowUp(cTQPlayerState& owner, bool mortgageChange, bool refused)
{
    // A seat raising a debt automatically whose change is refused would only
    // ask for the same again (its choice is the same on the same board): the
    // raising ends there and the settlement decides (a person whose raising
    // the screens show raises the rest by hand).
    if (refused && owner.m_ePlayerState == eTQPlayerTurnState::GENERATE_CASH)
    {
        SetPlayerReady(static_cast<u32>(owner.GetPlayerID()), true);
        return;
    }
    if (owner.GetPlayerType() == ePT_Human)
    {
        (void)owner.SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    const u32 id = static_cast<u32>(owner.GetPlayerID());
    if (!IsPlayerLocal(id))
        return;
    // A computer seat whose change is refused would only ask for the same again:
    // its check ends there, as if it had nothing more to do.
    const bool accountsCheck = owner.m_ePlayerState == eTQPlayerTurnState::AI_ACCOUNTS_BUILD_HOUSES ||
                               owner.m_ePlayerState == eTQPlayerTurnState::AI_ACCOUNTS_UNMORTGAGE;
    if (refused && accountsCheck)
    {
        SetPlayerReady(id, true);
        return;
    }
    switch (owner.m_ePlayerState)
    {
    case eTQPlayerTurnState::AI_ACCOUNTS_BUILD_HOUSES:
        SendAIBuildHousesCheckMessage(id);
        break;
    case eTQPlayerTurnState::AI_ACCOUNTS_UNMORTGAGE:
        if (mortgageChange)
            SendAIUnmortgageCheckMessage(id);
        break;
    case eTQPlayerTurnState::GENERATE_CASH:
        if (m_MoneyTransaction.m_pPayer)
            SendGenerateCashMessage(static_cast<u32>(m_MoneyTransaction.m_pPayer->GetPlayerID()),
                                    static_cast<u32>(m_MoneyTransaction.m_Amount));
        break;
    default:
        break;
    }
}

} // namespace Tenz

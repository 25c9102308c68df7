// Trading: an offer travels from the proposer's client through its simulator to
// every simulator and the receiver's client, and the answer travels back the
// same road. An accepted trade is carried out on every simulator, only when
// each side owns what it gives and holds the cards it gives (and, while a debt
// waits to be raised, pays the trade's money in cash); a refused or
// impossible trade still runs the answer's turn-state steps, so that neither
// trader waits for ever.
//
// The record's signs: Money > 0 is paid by the receiver to the proposer,
// Money < 0 by the proposer to the receiver; NumGOJ > 0 cards pass from the
// receiver to the proposer, NumGOJ < 0 the other way. An answer may come back
// with the two sides swapped (lists swapped, signs negated); the exchange is
// the same either way. Every record an offer or answer brings is first handed
// to the installed trade recorder, which keeps it for the trade screens.
#include "rules/Simulator.h"

#include "rules/PresenterTradeRecorder.h"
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

constexpr u32 kTradableMask = (1u << cTQGameState::kNumProperties) - 1u;
constexpr s32 kMessageRejectTrade = 15;
constexpr s32 kTradeListPopup = -1; // a HUD popup has no message id
constexpr s32 kAchievementTradeGainedGroup = 19;
constexpr s32 kAchievementTradeGaveGroup = 11;
constexpr s32 kAchievementOneOfEveryColour = 23;
constexpr s32 kAchievementAllStations = 22;
constexpr s32 kAchievementOnlyOneGroup = 31;
constexpr s32 kAchievementThreeGroups = 17;

bool InGame(const cTQPlayerState* player)
{
    return player && !player->IsBanker() && player->IsInPlay();
}

bool OwnsAll(cTQCGameState& game, const cTQPlayerState& player, u32 list)
{
    if ((list & ~kTradableMask) != 0)
        return false;
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        if ((list >> i & 1u) == 0)
            continue;
        const cTQPropertyTile* p = game.GetProperty(static_cast<s32>(i));
        if (!p || p->GetOwner() != &player)
            return false;
    }
    return true;
}

s32 Magnitude(s32 value)
{
    return SaturateS32(value < 0 ? -static_cast<s64>(value) : value);
}

// Both traders are playing, each owns what it gives, no property is in both
// lists and the side giving cards holds them. While a debt waits to be raised
// (debtPending), the trade's money must be payable in cash: the one pending
// payment can hold only one debt, and the trade's would take the other's place.
// The cash is the payer's before the trade: the refunds of buildings the trade
// sells are not counted, so a trade they alone would pay for is refused.
bool TradeIsPossible(cTQCGameState& game, const cTQPlayerState* proposer, const cTQPlayerState* receiver,
                     const TransactionHelper::sCTradeOffer& offer, bool debtPending)
{
    if (!InGame(proposer) || !InGame(receiver) || proposer == receiver)
        return false;
    const cTQPlayerState* cardGiver = offer.NumGOJ > 0 ? receiver : proposer;
    const cTQPlayerState* payer = offer.Money > 0 ? receiver : proposer;
    return OwnsAll(game, *proposer, offer.GivePropertyList) &&
           OwnsAll(game, *receiver, offer.WantPropertyList) &&
           (offer.GivePropertyList & offer.WantPropertyList) == 0 &&
           cardGiver->GetNumGetOutOfJailCards() >= Magnitude(offer.NumGOJ) &&
           (!debtPending || payer->GetMoney() >= Magnitude(offer.Money));
}

// Unless the rule set lets buildings move with a traded property, they go
// back to the bank first: under city building the property's own, otherwise
// every building of its colour group. The bank refunds each to the owner of
// the building (who still owns it: nothing has moved yet).
void SellBuildingsBeforeTrade(cTQCGameState& game, cTQPropertyTile& property)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    if (!rules || rules->mTradeImproved)
        return;
    if (rules->mEvenlyBuildHouses == CITIES_BUILD || !property.GetTenura())
    {
        cTQPlayerState* banker = game.GetBanker();
        while (property.m_PropertyCondition > 0)
        {
            const s32 refund = property.SellBuilding();
            (void)banker->Pay(property.GetOwner(), refund, false);
        }
        return;
    }
    property.SellHousesOnTenura();
}

// Appends text (at most what fits) to a zero-terminated buffer of n units.
template <u32 N> void Append(char16_t (&out)[N], u32& length, const char16_t* text)
{
    for (; text && *text && length + 1 < N; ++text)
        out[length++] = *text;
    out[length] = 0;
}

template <u32 N> void AppendAscii(char16_t (&out)[N], u32& length, const char* text)
{
    for (; text && *text && length + 1 < N; ++text)
        out[length++] = static_cast<char16_t>(*text);
    out[length] = 0;
}

template <u32 N> void AppendNumber(char16_t (&out)[N], u32& length, s32 value)
{
    char digits[12];
    s32 n = 0;
    u32 v = static_cast<u32>(value);
    do
    {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 11);
    char text[12];
    for (s32 i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    AppendAscii(out, length, text);
}

// One accepted-trade popup: what the player receives, in the order
// properties, money, cards. The rules engine has no string table, so the
// list's text ids stand in the list as themselves and the money as digits;
// the screen that shows the popup looks them up.
void ShowReceivedItems(iTQPresenterGameScene& scene, cTQCGameState& game, const cTQPlayerState& player,
                       u32 list, s32 money, s32 cards)
{
    static constexpr const char* kSeparator = "T_TradeListSeparator";
    char16_t items[512];
    u32 length = 0;
    items[0] = 0;
    bool first = true;
    const auto separate = [&]
    {
        if (!first)
            AppendAscii(items, length, kSeparator);
        first = false;
    };
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        const cTQPropertyTile* property = game.GetProperty(static_cast<s32>(i));
        if ((list >> i & 1u) == 0 || !property)
            continue;
        separate();
        Append(items, length, property->GetName());
    }
    if (money > 0)
    {
        separate();
        AppendNumber(items, length, money);
    }
    for (s32 c = 0; c < cards; ++c)
    {
        separate();
        AppendAscii(items, length, "T_TradeListJailCard");
    }
    char16_t text[640];
    u32 textLength = 0;
    text[0] = 0;
    Append(text, textLength, player.GetName());
    if (length > 0)
    {
        AppendAscii(text, textLength, kSeparator);
        Append(text, textLength, items);
    }
    scene.ShowGamePopup(kTradeListPopup, "T_TradeListPlayerStart", text);
}

// The two accepted-trade popups, first for the receiver, then for the
// proposer; only with a HUD.
void ShowTradeOfferPopUp(const sTQPresenter& presenter, cTQCGameState& game, const cTQPlayerState* proposer,
                         const cTQPlayerState* receiver, const TransactionHelper::sCTradeOffer& offer)
{
    iTQPresenterGameScene* scene = presenter.m_pScene;
    if (!scene || !scene->HasHud() || !receiver)
        return;
    ShowReceivedItems(*scene, game, *receiver, offer.GivePropertyList, SaturatingNegate(offer.Money),
                      SaturatingNegate(offer.NumGOJ));
    if (!proposer)
        return;
    ShowReceivedItems(*scene, game, *proposer, offer.WantPropertyList, offer.Money, offer.NumGOJ);
}

// A person on this console (not a computer seat) sees the trade's messages.
bool IsLocallyProcessedHuman(const cTQCSimulator& sim, const cTQPlayerState& player)
{
    return player.GetPlayerType() == ePT_Human && sim.IsPlayerLocal(static_cast<u32>(player.GetPlayerID()));
}

void TriggerTradeAchievements(iTQPresenterGameScene& scene, cTQCGameState& game,
                              const cTQPlayerState* (&previousOwners)[cTQGameState::kNumProperties],
                              const TransactionHelper::sCTradeOffer& offer, const cTQPlayerState& proposer,
                              const cTQPlayerState& receiver)
{
    const u32 traded = offer.GivePropertyList | offer.WantPropertyList;
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        const cTQPropertyTile* property = game.GetProperty(static_cast<s32>(i));
        if ((traded >> i & 1u) == 0 || !property || property->GetPropertyType() == ePT_Station)
            continue;
        const cTQPlayerState* owner = property->GetOwner();
        const cTQTenura* group = property->GetTenura();
        if (!owner || !group || !group->PlayerHoldsTenura(owner))
            continue;
        if (owner->GetPlayerType() == ePT_Human)
            scene.TriggerAchievement(static_cast<u32>(owner->GetPlayerID()), kAchievementTradeGainedGroup);
        const cTQPlayerState* previous = previousOwners[i];
        if (previous && previous->GetPlayerType() == ePT_Human)
            scene.TriggerAchievement(static_cast<u32>(previous->GetPlayerID()), kAchievementTradeGaveGroup);
    }
    for (const cTQPlayerState* trader : {&receiver, &proposer})
    {
        if (trader->GetPlayerType() != ePT_Human)
            continue;
        const u32 id = static_cast<u32>(trader->GetPlayerID());
        if (trader->OwnsOneOfEveryColor())
            scene.TriggerAchievement(id, kAchievementOneOfEveryColour);
        if (trader->OwnsAllRailroads())
            scene.TriggerAchievement(id, kAchievementAllStations);
        if (trader->OwnsOnlyOneTenura())
            scene.TriggerAchievement(id, kAchievementOnlyOneGroup);
        else if (trader->OwnsNumTenuries(3))
            scene.TriggerAchievement(id, kAchievementThreeGroups);
    }
}

} // namespace

void cTQCSimulator::PlayerWaitForTrade(u32) {}

void cTQCSimulator::ProcessProposeTradeOffer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCTradeOffer offer;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, offer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* proposer = GetPlayerByGlobalID(offer.FromPlayerID);
    cTQPlayerState* receiver = GetPlayerByGlobalID(offer.ToPlayerID);
    if (!proposer || !receiver || proposer == receiver)
        return;
    const cTQPlayerState* inform = IsLocallyProcessedHuman(*this, *receiver)   ? receiver
                                   : IsLocallyProcessedHuman(*this, *proposer) ? proposer
                                                                               : nullptr;
    m_InactiveTradingPlayer =
        static_cast<s32>(GetPlayerActive(offer.FromPlayerID) ? offer.ToPlayerID : offer.FromPlayerID);
    if (!offer.bOffer && offer.bAccept)
    {
        // The popups announce only a trade that will be carried out.
        if (TradeIsPossible(*m_pGameState, proposer, receiver, offer, IsDebtPending()))
            ShowTradeOfferPopUp(m_Presenter, *m_pGameState, proposer, receiver, offer);
    }
    else if (!offer.bOffer && inform && m_Presenter.m_pScene)
    {
        m_Presenter.m_pScene->ShowGameMessage(kMessageRejectTrade, "T_Reject_Trade", nullptr, nullptr,
                                              nullptr);
    }
    if (!IsPlayerLocal(offer.FromPlayerID))
        return;
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::SEND_TRADE_OFFER, offer);
}

void cTQCSimulator::ProcessTradeOffer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCTradeOffer offer;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, offer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* proposer = GetPlayerByGlobalID(offer.FromPlayerID);
    cTQPlayerState* receiver = GetPlayerByGlobalID(offer.ToPlayerID);
    if (!proposer || !receiver || proposer == receiver)
        return;
    const s32 from = static_cast<s32>(offer.FromPlayerID);
    const s32 to = static_cast<s32>(offer.ToPlayerID);
    if (iTQPresenterTradeRecorder* recorder = iTQPresenterTradeRecorder::GetInstalled())
        recorder->RecordTradeOffer(offer);

    if (offer.bOffer)
    {
        SetPlayerWithOnScreenControl(to);
        if (from != m_InactiveTradingPlayer)
            (void)proposer->SetTurnState(eTQPlayerTurnState::WAIT_FOR_TRADE);
        SendToPlayerClient(offer.ToPlayerID, TenuraTransactionType::SEND_TRADE_OFFER, offer);
        return;
    }

    if (m_InactiveAccountsPlayer != -1)
    {
        cTQPlayerState* inactive = m_InactiveAccountsPlayer == from ? proposer : receiver;
        SetPlayerWithOnScreenControl(inactive->GetPlayerID());
        (void)inactive->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
    }
    else
    {
        cTQPlayerState* back = from == m_InactiveTradingPlayer ? receiver : proposer;
        (void)back->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        SetPlayerWithOnScreenControl(static_cast<s32>(GetActivePlayerID()));
    }
    m_InactiveTradingPlayer = -1;

    // Each side must own what it gives and hold the cards it gives; a trade
    // that is not possible counts as refused.
    if (!offer.bAccept || !TradeIsPossible(*m_pGameState, proposer, receiver, offer, IsDebtPending()))
    {
        ++m_NumTradesRefused;
        return;
    }
    ++m_NumTradesAccepted;

    const cTQPlayerState* previousOwners[cTQGameState::kNumProperties] = {};
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
        if (const cTQPropertyTile* property = m_pGameState->GetProperty(static_cast<s32>(i)))
            previousOwners[i] = property->GetOwner();
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        cTQPropertyTile* property = m_pGameState->GetProperty(static_cast<s32>(i));
        if (!property)
            continue;
        cTQPlayerState* newOwner = (offer.GivePropertyList >> i & 1u) != 0   ? receiver
                                   : (offer.WantPropertyList >> i & 1u) != 0 ? proposer
                                                                             : nullptr;
        if (!newOwner)
            continue;
        SellBuildingsBeforeTrade(*m_pGameState, *property);
        (void)newOwner->BuyProperty(property, true, false, false);
        // The tag shows the new owner (with the buildings, when they moved).
        if (m_Presenter.m_pPropertyTag)
            m_Presenter.m_pPropertyTag->Refresh(static_cast<s32>(i));
        if (m_Presenter.m_pScene)
            m_Presenter.m_pScene->SendSquareEntityMessage(static_cast<s32>(property->GetTileID()),
                                                          MESSAGE_IMPROVER_TRANSFERTENURA);
    }
    if (m_Presenter.m_pScene)
        TriggerTradeAchievements(*m_Presenter.m_pScene, *m_pGameState, previousOwners, offer, *proposer,
                                 *receiver);
    for (s32 square : {1, 11, 21, 31})
    {
        CheckTakingSides(offer.ToPlayerID, m_pGameState->GetTile(square));
        CheckTakingSides(offer.FromPlayerID, m_pGameState->GetTile(square));
    }
    cTQPlayerState* cardGiver = offer.NumGOJ > 0 ? receiver : proposer;
    cTQPlayerState* cardTaker = offer.NumGOJ > 0 ? proposer : receiver;
    const s32 cards = Magnitude(offer.NumGOJ);
    for (s32 c = 0; c < cards; ++c)
    {
        if (cardGiver->UseGetOutOfJailCard())
            cardTaker->AddGetOutOfJailCard();
    }
    if (offer.Money != 0)
    {
        cTQPlayerState* payer = offer.Money > 0 ? receiver : proposer;
        cTQPlayerState* payee = offer.Money > 0 ? proposer : receiver;
        if (!Pay(payer, payee, Magnitude(offer.Money), eTQPlayerTurnState::START_ACCOUNTS,
                 eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::START_ACCOUNTS, true, true, true))
        {
            if (payer->GetPlayerID() != m_pGameState->GetCurrentPlayerIdx())
                SetInactivePlayer(payer->GetPlayerID());
            (void)m_pGameState->SetState(eTQCState::PROCESS_BOARD);
        }
    }
}

} // namespace Tenz

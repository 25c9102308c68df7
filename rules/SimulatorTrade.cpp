// Trading: an offer travels from the proposer's client through its simulator to
// every simulator and the receiver's client, and the answer travels back the
// same road. An accepted trade is carried out on every simulator, only when
// each side owns what it gives and holds the cards it gives; a refused or
// impossible trade still runs the answer's turn-state steps, so that neither
// trader waits for ever.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace
{

constexpr u32 kTradableMask = (1u << cTQGameState::kNumProperties) - 1u;

bool InGame(const cTQPlayerState* player)
{
    if (!player || player->IsBanker())
        return false;
    const ePlayerStatus status = player->GetPlayerStatus();
    return status != ePS_Bankrupt && status != ePS_Inactive;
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
    const s64 m = value < 0 ? -static_cast<s64>(value) : value;
    return m > 0x7fffffff ? 0x7fffffff : static_cast<s32>(m);
}

void MoveProperty(cTQCGameState& game, cTQPlayerState& to, cTQPropertyTile& property)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    cTQPlayerState* banker = game.GetBanker();
    if (rules && !rules->mTradeImproved)
    {
        if (rules->mEvenlyBuildHouses == CITIES_BUILD || !property.GetTenura())
        {
            while (property.m_PropertyCondition > 0)
            {
                const s32 refund = property.SellBuilding();
                (void)banker->Pay(property.GetOwner(), refund, false);
            }
        }
        else
        {
            property.SellHousesOnTenura();
        }
    }
    (void)to.BuyProperty(&property, true, false, false);
}

} // namespace

void cTQCSimulator::PlayerWaitForTrade(u32) {}

void cTQCSimulator::ProcessProposeTradeOffer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCTradeOffer offer;
    if (!m_pGameState || TransactionHelper::GetCTradeOfferMessage(packet.mData, offer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* proposer = GetPlayerByGlobalID(offer.FromPlayerID);
    cTQPlayerState* receiver = GetPlayerByGlobalID(offer.ToPlayerID);
    if (!proposer || !receiver || proposer == receiver)
        return;
    m_InactiveTradingPlayer =
        static_cast<s32>(GetPlayerActive(offer.FromPlayerID) ? offer.ToPlayerID : offer.FromPlayerID);
    if (!offer.bOffer && !offer.bAccept && m_Presenter.m_pScene)
    {
        const bool informReceiver = receiver->GetPlayerType() == ePT_Human && IsPlayerLocal(offer.ToPlayerID);
        const bool informProposer =
            proposer->GetPlayerType() == ePT_Human && IsPlayerLocal(offer.FromPlayerID);
        if (informReceiver || informProposer)
            m_Presenter.m_pScene->ShowGameMessage(15, "T_Reject_Trade", nullptr, nullptr, nullptr);
    }
    if (!IsPlayerLocal(offer.FromPlayerID))
        return;
    u8 buffer[TransactionHelper::kCTradeOfferSize];
    const u32 size = TransactionHelper::SetCTradeOfferMessage(offer, buffer, sizeof(buffer));
    if (size != 0)
        (void)SendPacket(kAllSimulatorsAddress, TenuraTransactionType::SEND_TRADE_OFFER, buffer, size);
}

void cTQCSimulator::ProcessTradeOffer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sCTradeOffer offer;
    if (!m_pGameState || TransactionHelper::GetCTradeOfferMessage(packet.mData, offer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* proposer = GetPlayerByGlobalID(offer.FromPlayerID);
    cTQPlayerState* receiver = GetPlayerByGlobalID(offer.ToPlayerID);
    if (!proposer || !receiver || proposer == receiver)
        return;
    const s32 from = static_cast<s32>(offer.FromPlayerID);
    const s32 to = static_cast<s32>(offer.ToPlayerID);

    if (offer.bOffer)
    {
        SetPlayerWithOnScreenControl(to);
        if (from != m_InactiveTradingPlayer)
            (void)proposer->SetTurnState(eTQPlayerTurnState::WAIT_FOR_TRADE);
        u8 buffer[TransactionHelper::kCTradeOfferSize];
        const u32 size = TransactionHelper::SetCTradeOfferMessage(offer, buffer, sizeof(buffer));
        SendToPlayerClient(offer.ToPlayerID, TenuraTransactionType::SEND_TRADE_OFFER, buffer, size);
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

    if (!offer.bAccept || !InGame(proposer) || !InGame(receiver))
        return;
    // Each side must own what it gives and hold the cards it gives.
    const s32 cards = Magnitude(offer.NumGOJ);
    cTQPlayerState* cardGiver = offer.NumGOJ > 0 ? receiver : proposer;
    if (!OwnsAll(*m_pGameState, *proposer, offer.GivePropertyList) ||
        !OwnsAll(*m_pGameState, *receiver, offer.WantPropertyList) ||
        (offer.GivePropertyList & offer.WantPropertyList) != 0 ||
        cardGiver->GetNumGetOutOfJailCards() < cards)
        return;

    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        cTQPropertyTile* property = m_pGameState->GetProperty(static_cast<s32>(i));
        if (!property)
            continue;
        if ((offer.GivePropertyList >> i & 1u) != 0)
            MoveProperty(*m_pGameState, *receiver, *property);
        else if ((offer.WantPropertyList >> i & 1u) != 0)
            MoveProperty(*m_pGameState, *proposer, *property);
        else
            continue;
        if (m_Presenter.m_pPropertyTag)
            m_Presenter.m_pPropertyTag->Refresh(static_cast<s32>(i));
    }
    for (s32 square : {1, 11, 21, 31})
    {
        CheckTakingSides(offer.ToPlayerID, m_pGameState->GetTile(square));
        CheckTakingSides(offer.FromPlayerID, m_pGameState->GetTile(square));
    }
    cTQPlayerState* cardTaker = cardGiver == receiver ? proposer : receiver;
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

/*
 * Carries a trade between the rules engine and the player who answers it. The engine hands each
 * offer to RecordTradeOffer, which fills mTradeData and keeps an untouched copy; accepting or
 * rejecting then swaps the sides, finds the answering player's client and sends the reply through
 * it. ProposeTrade sends mTradeData as it stands, so its client must be set beforehand. The free
 * functions at the end build and broadcast the messages that show or hide the decision timer.
 */
#include "game/world/ManagerTenuraAccount.h"

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "game/Tenura.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/Money.h"
#include "rules/state/TQPlayerState.h"

void TenzAccountsData::Clear()
{
    mpClient = nullptr;
    // -1 and not 0, because 0 is a valid player. Trading mode is not reset here, which is why
    // ClearForGameEnd does that itself.
    mPlayerOwedID = -1;
    mAmountOwed = 0;
    mbInitialised = false;
    mbActive = false;
    mbGoingTrading = false;
    mbRestart = false;
}

namespace Entities
{

ManagerTenuraAccount::~ManagerTenuraAccount()
{
    // Uninstalls only itself, so a recorder installed later by someone else stays in place.
    if (Tenz::iTQPresenterTradeRecorder::GetInstalled() == this)
        Tenz::iTQPresenterTradeRecorder::Install(nullptr);
}

void ManagerTenuraAccount::Initialize()
{
    mTradeData.Clear();
    Tenz::iTQPresenterTradeRecorder::Install(this);
}

void ManagerTenuraAccount::SetSeatClient(u32 seat, Tenz::cTQClient* client)
{
    if (seat < kNumSeats)
        m_pSeatClients[seat] = client;
}

void ManagerTenuraAccount::RecordTradeOffer(const Tenz::TransactionHelper::sCTradeOffer& offer)
{
    mTradeData.Initialise(static_cast<s32>(offer.FromPlayerID), static_cast<s32>(offer.ToPlayerID),
                          offer.GivePropertyList, offer.WantPropertyList, offer.Money, offer.NumGOJ, nullptr,
                          offer.bOffer, offer.bAccept, false);
    // Turning the trade round changes mTradeData alone; this copy keeps the direction in which the
    // offer came.
    mTradeDataAsReceived = mTradeData;
}

void ManagerTenuraAccount::ProposeTrade()
{
    // The hand-over flags change even when no client is set and nothing is sent.
    mAccountsData.mbGoingTrading = false;
    mAccountsData.mbLeavingTrading = true;
    if (mTradeData.mpClient == nullptr)
        return;
    mTradeData.mbProposalOffer = true;
    mTradeData.SetAcceptOffer(false);
    static_cast<void>(mTradeData.mpClient->SendProposeTradeMessage(mTradeData));
    // A counter-offer is its proposer's answer to the offer made to him.
    mTradeData.mpClient->EndAnsweredTradeOffer();
}

void ManagerTenuraAccount::ReverseToFromData()
{
    // quirk: the money-from-player flag and the side bit sets stay as they were;
    // only the players, lists, money and cards change sides.
    const TenzTradeData received = mTradeData;
    // The copy above must come first, as the new record is built from the old one's fields. A
    // trade from player 0 to player 2 with money 500 becomes one from 2 to 0 with money -500.
    // Negating the lowest s32 would overflow, hence the saturating helper.
    mTradeData.Clear();
    mTradeData.Initialise(received.mToPlayerID, received.mFromPlayerID,
                          received.mToPropertyList.m_PropertyList, received.mFromPropertyList.m_PropertyList,
                          Tenz::SaturatingNegate(received.mMoney), Tenz::SaturatingNegate(received.mNumGOJ),
                          nullptr, false, false, false);
    // The receiver's ready client: a seat client the program gave (the table
    // seats its own), else the game's client of that player.
    const auto answers = [this](Tenz::cTQClient* client)
    {
        if (client == nullptr || !client->Ready())
            return false;
        const Tenz::cTQPlayerState* player = client->GetPlayer();
        // mFromPlayerID is already the swapped value here, so it names the player who received the
        // offer.
        return player != nullptr && player->GetPlayerID() == mTradeData.mFromPlayerID;
    };
    // Seats are tried from 0 upwards and the first match wins, before the shell's own clients are
    // considered.
    for (Tenz::cTQClient* client : m_pSeatClients)
    {
        if (answers(client))
        {
            mTradeData.mpClient = client;
            return;
        }
    }
    const Tenura* game = Tenura::GetSingleton();
    for (s32 index = 0; game != nullptr && index < kGameClients; ++index)
    {
        if (answers(game->GetClient(index)))
        {
            mTradeData.mpClient = game->GetClient(index);
            return;
        }
    }
}

void ManagerTenuraAccount::AcceptTrade()
{
    AnswerTrade(true);
}

void ManagerTenuraAccount::RejectTrade()
{
    AnswerTrade(false);
}

void ManagerTenuraAccount::AnswerTrade(bool accept)
{
    // Swaps the sides on every call, even if no client is found, so a received trade should be
    // answered once. The flags have to be set after this, because it rebuilds the record with them
    // false.
    ReverseToFromData();
    if (mTradeData.mpClient == nullptr)
        return;
    mTradeData.SetAcceptOffer(accept);
    mTradeData.mbProposalOffer = false;
    mTradeData.SetDeclineOffer(!accept);
    // Either answer takes down the countdown shown to the player who answers.
    HideDecisionTimer(mTradeData.mFromPlayerID);
    static_cast<void>(mTradeData.mpClient->SendProposeTradeMessage(mTradeData));
    // The answer is that player's reply to the offer.
    mTradeData.mpClient->EndAnsweredTradeOffer();
}

void ManagerTenuraAccount::HideDecisionTimer(s32 player) const
{
    const u32 type = TenuraTransactionType::SEND_TRADE_OFFER;
    SceneLog::Write("entities decision-timer %u request %u player %d sender %u",
                    static_cast<unsigned>(kMessageHideDecisionTimer), static_cast<unsigned>(type),
                    static_cast<int>(player), static_cast<unsigned>(kSenderNone));
    // The listener is optional and is called before the entities hear of it.
    if (s_DecisionTimerListener != nullptr)
        s_DecisionTimerListener(kMessageHideDecisionTimer, HideDecisionTimerData(type, player));
    BroadcastHideDecisionTimer(type, player);
}

DecisionTimerData HideDecisionTimerData(u32 type, s32 player)
{
    DecisionTimerData data;
    data.m_TransactionType = type;
    data.m_PlayerId = player;
    data.m_pClient = nullptr;
    return data;
}

void BroadcastHideDecisionTimer(u32 type, s32 player)
{
    // Breaks the build if the constant in the header and the message enum drift apart.
    static_assert(ManagerTenuraAccount::kMessageHideDecisionTimer ==
                  KilnorMessage::MESSAGE_HIDE_DECISION_TIMER);
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
    {
        const MessageGeneric<DecisionTimerData, KilnorMessage::MESSAGE_HIDE_DECISION_TIMER> hide(
            HideDecisionTimerData(type, player));
        static_cast<void>(entities->BroadcastMessage(hide, ManagerTenuraAccount::kSenderNone));
    }
}

void BroadcastShowDecisionTimer(u32 type, s32 player, Tenz::cTQCClient* client)
{
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
    {
        // Reuses the hide message's data, whose client is null, and then fills in the client.
        DecisionTimerData data = HideDecisionTimerData(type, player);
        data.m_pClient = client;
        const MessageGeneric<DecisionTimerData, KilnorMessage::MESSAGE_SHOW_DECISION_TIMER> show(data);
        static_cast<void>(entities->BroadcastMessage(show, ManagerTenuraAccount::kSenderNone));
    }
}

} // namespace Entities

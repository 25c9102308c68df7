// The accounts and trades of the board game, between the accounts and trade
// screens and the rules engine: the accounts visit of the player managing his
// properties or raising cash, the trade being composed or answered, the last
// trade record as the rules engine processed it, and the screens' flags.
// Created with the game's own services; Initialize clears the current trade
// and makes this manager the rules engine's trade recorder.
//
// A trade goes out through the rules client of its record: ProposeTrade sends
// the composed trade, AcceptTrade and RejectTrade turn the received one round
// and answer it through the client of the receiving player: a seat client the
// program gave (SetSeatClient: the table seats its own), else the game's
// client of that player; without a ready one nothing is sent. The decision
// timer's hide message (67) goes to the scene log, to the listener set here and
// to every entity. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "rules/PresenterTradeRecorder.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TenzTradeData.h"

// The accounts visit of one player.
struct TenzAccountsData
{
    Tenz::cTQClient* mpClient = nullptr;
    s32 mTradingPlayerID = 0;
    s32 mPlayerOwedID = -1; // creditor, -1 none
    s32 mAmountOwed = 0;
    Tenz::cTQC_PropertyList mPropertyList;
    bool mbInitialised = false;
    bool mbActive = false;
    bool mbDataDirty = false;
    bool mbTradingMode = false;
    bool mbGoingTrading = false;
    bool mbLeavingTrading = false;
    bool mbRestart = false;
    bool mbCanBankrupt = false;

    // No client, no creditor, nothing owed; not initialised, active, going to
    // trade or restarting. The trading player, the property list and the
    // other flags keep their values.
    void Clear();
};

namespace Entities
{

// The decision timer's hide message (67): the player decided on a request of
// the type given; no client rides along.
DecisionTimerData HideDecisionTimerData(u32 type, s32 player);
// Broadcasts that message to every entity from no sender; nothing without an
// entity manager.
void BroadcastHideDecisionTimer(u32 type, s32 player);
// The same for the show message (66), which may name the client waiting for
// the decision.
void BroadcastShowDecisionTimer(u32 type, s32 player, Tenz::cTQCClient* client);

class ManagerTenuraAccount final : public BasicSingleton<ManagerTenuraAccount>,
                                   public Tenz::iTQPresenterTradeRecorder
{
public:
    static constexpr u32 kNumSeats = 4;
    static constexpr u32 kNumAccountsSlots = 5;
    static constexpr u32 kMessageHideDecisionTimer = 67; // MESSAGE_HIDE_DECISION_TIMER
    static constexpr s32 kGameClients = 6;               // the game shell's client slots
    static constexpr u32 kSenderNone = 0xffffffffu;

    enum EPlayer : s32
    {
        EPlayer_From = 0,
        EPlayer_To = 1,
    };
    enum EAccountsScreenState : s32
    {
        EAccountsScreenState_None = 0,
    };
    enum EButtonTypes : s32
    {
        EButtonTypes_None = 0,
    };
    struct TradeCardStatus
    {
        u32 mPropertyList = 0;
        s32 m_Card[4] = {};
    };
    // A popup box or player-info panel of the screens; the screens give it
    // meaning.
    struct sScreenMarker
    {
        s32 m_Handle = -1;
    };

    using DecisionTimerListener = Tenz::cTQCPlayerClient::DecisionTimerListener;

    ManagerTenuraAccount() : BasicSingleton<ManagerTenuraAccount>(this) {}
    ~ManagerTenuraAccount() override;
    ManagerTenuraAccount(const ManagerTenuraAccount&) = delete;
    ManagerTenuraAccount& operator=(const ManagerTenuraAccount&) = delete;

    void Initialize();
    void LoadPostProcess() {}

    // Ends the hand-over to the trade screen and sends the composed trade as a
    // proposal through its client (none: nothing is sent); a counter-offer
    // ends that client's request of the offer it answers.
    void ProposeTrade();
    // Answer the received trade: turned round (ReverseToFromData) and, when
    // the receiving player has a ready client, flagged, that player's decision
    // timer hidden, the answer sent and the client's trade offer request ended.
    void AcceptTrade();
    void RejectTrade();
    // mTradeData becomes the same trade seen from the other side, with the
    // client of the player who received it (or none).
    void ReverseToFromData();

    // The trade recorder of the rules engine: the record becomes mTradeData
    // (no client) and is copied into mTradeDataAsReceived.
    void RecordTradeOffer(const Tenz::TransactionHelper::sCTradeOffer& offer) override;

    // The client playing a seat (not owned; none: the seat has none). Unknown
    // seats are ignored.
    void SetSeatClient(u32 seat, Tenz::cTQClient* client);
    static void SetDecisionTimerListener(DecisionTimerListener listener)
    {
        s_DecisionTimerListener = listener;
    }

    // The accounts data of the player raising cash, cleared at a round's start.
    void ClearAccountsData() { mAccountsData.Clear(); }
    // Cleared and marked for a trade offer received.
    void SetupForTrade()
    {
        mAccountsData.Clear();
        mAccountsData.mbTradingMode = true;
    }
    // A game's end: the accounts data cleared and out of trading (no trading
    // player, no properties), both trade records cleared.
    void ClearForGameEnd()
    {
        mAccountsData.Clear();
        mAccountsData.mbTradingMode = false;
        mAccountsData.mTradingPlayerID = -1;
        mAccountsData.mPropertyList = Tenz::cTQC_PropertyList();
        mTradeData.Clear();
        mTradeDataAsReceived.Clear();
    }
    [[nodiscard]] bool IsForTrade() const { return mAccountsData.mbTradingMode; }
    [[nodiscard]] s32 GetPlayerOwedID() const { return mAccountsData.mPlayerOwedID; }
    [[nodiscard]] s32 GetAmountOwed() const { return mAccountsData.mAmountOwed; }

    bool bOpenProperties = false;
    TenzAccountsData mAccountsData;
    TenzTradeData mTradeData;           // the trade being composed or answered
    TenzTradeData mTradeDataAsReceived; // the last record the rules engine processed
    s32 mInvalidMoneyAmount = 2000000000;
    cVector mvPopupPosition{0.0f, 0.0f, 0.0f, 0.0f};
    s32 mTileID = 0;
    bool mExternalEnabled = false;
    bool mExitPending = false;
    bool mExternalExit = false;
    bool mExternalButtonsEnabled = true;
    bool mButtonsEnabledChanged = false;
    bool mZoomedIn = false;
    bool mbPopupUp = false;
    bool mResignShutdown = false;
    bool mbInternalButtonsEnabled = true;
    sScreenMarker m_TradeSummaryBox;
    sScreenMarker m_ControlsBox;
    sScreenMarker* m_pPlayerTradingInfo = &m_TopPlayerInfo;
    sScreenMarker* m_pPlayerTradingWithInfo = &m_BottomPlayerInfo;
    sScreenMarker m_TopPlayerInfo;
    sScreenMarker m_BottomPlayerInfo;
    EPlayer m_eFromPlayer = EPlayer_From;
    EPlayer m_eToPlayer = EPlayer_To;
    TradeCardStatus m_CardStatus[2];
    EAccountsScreenState m_AccountsScreenState = EAccountsScreenState_None;
    EButtonTypes m_CurrentButton = EButtonTypes_None;
    s32 mCost[kNumAccountsSlots] = {};
    s32 mTradeMoney = 0;
    bool mbAlternate[kNumAccountsSlots] = {};
    bool mbInternalEnabled = false;
    bool mbDataDirty = false;
    bool mbShutdown = false;
    bool mbTrading = false;
    bool mbProposeTrade = false;
    bool mbBankruptConfirmation = false;
    bool mbShowBankruptcyDialog = false;
    bool mbCancelTrade = false;
    bool mbDisableTradeButton = false;

private:
    // The answer's common part: data turned round and, with a client, the
    // flags set, the timer of the named player hidden and the answer sent.
    void AnswerTrade(bool accept);
    void HideDecisionTimer(s32 player) const;

    Tenz::cTQClient* m_pSeatClients[kNumSeats] = {};
    static inline DecisionTimerListener s_DecisionTimerListener = nullptr;
};

} // namespace Entities

/*
 * Lets a person decide the requests of one seat, using a controller and the screens of the
 * installed presenter. A request arrives in ProcessTransaction, which announces it to the decision
 * timer's listener and has the base class store it. On later steps InternalUpdate puts up the
 * request's prompt once, and GetPlayerInput polls buttons, popup results and finally the timer's
 * callback until something other than -1 comes back. That decision is announced and the prompt
 * taken down before the caller gets the value to send. m_iDialogBoxHandle ties the two halves
 * together: -1 means no prompt is up, and a prompt is shown only from that state.
 */
#include "rules/clients/TQCPlayerClient.h"

#include <bit>
#include <string>

#include "foundation/core/SceneLog.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TenzTradeData.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

namespace TT = TenuraTransactionType;

// While this is null, Broadcast still updates m_bDecisionTimerShown and writes its log line, but
// no message goes out.
cTQCPlayerClient::DecisionTimerListener cTQCPlayerClient::s_DecisionTimerListener = nullptr;
// Points at a flag kept elsewhere. Null counts as not playing; while the flag is true, the
// begin-round prompt is held back.
const bool* cTQCPlayerClient::s_pPlayingTenurizeSeq = nullptr;

namespace
{
constexpr u32 kMessageDecisionTimerShow = 66;
constexpr u32 kMessageDecisionTimerDecided = 67;

// Looked up afresh at each use and may answer null, so callers test the result and fall back to no
// input, no prompt or a default.
iTQPresenterClients* Presenter()
{
    return iTQPresenterClients::GetInstalled();
}

bool ShowsModalMessage()
{
    const iTQPresenterClients* view = Presenter();
    return view != nullptr && view->IsShowingModalMessage();
}

// Widens byte by byte, which suits plain ASCII text. The step through unsigned char stops sign
// extension where char is signed: byte 0xE9 becomes 0x00E9, not 0xFFE9. The text must not be null.
void AppendNarrow(std::u16string& out, const char* text)
{
    for (; *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}
} // namespace

bool cTQCPlayerClient::Init()
{
    const bool ok = cTQCClient::Init();
    m_iDialogBoxHandle = -1;
    m_uNumNumberDigits = 0;
    m_fTimeInStateCounter = 0.0f;
    m_WaitingForTimer = false;
    m_DecisionTimerPtr = nullptr;
    PtrReturnAvailableInput = nullptr;
    m_bDecisionTimerShown = true;
    return ok;
}

// The person takes over whatever seat the other client held, so the player's type is set to human
// here. The timer and its callback carry over only from another client of this class; after any
// other kind, this client keeps what it had. No prompt counts as shown, so a request still open is
// prompted again.
bool cTQCPlayerClient::Init(cTQCClient* other)
{
    const bool ok = cTQCClient::Init(other);
    m_iDialogBoxHandle = -1;
    m_bDecisionTimerShown = true;
    if (m_pPlayer != nullptr)
        m_pPlayer->SetPlayerType(Tenz::ePT_Human);
    auto* human = dynamic_cast<cTQCPlayerClient*>(other);
    if (human != nullptr)
    {
        m_DecisionTimerPtr = human->m_DecisionTimerPtr;
        PtrReturnAvailableInput = human->PtrReturnAvailableInput;
    }
    return ok;
}

void cTQCPlayerClient::Deinit()
{
    cTQCClient::Deinit();
    // A negative index makes GetPlayerButtonPress answer none without asking the presenter.
    m_iControllerIndex = -1;
}

bool cTQCPlayerClient::Setup(s32 playerIndex, cTQCSimulator* simulator)
{
    return SetupPlayerSeat(playerIndex, simulator, SimulatorGameState(simulator));
}

bool cTQCPlayerClient::SetupPlayerSeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState)
{
    const bool ok = SetupSeat(playerIndex, simulator, gameState);
    // An inactive seat gets no controller, no achievement entry and no change of player type,
    // though the result of SetupSeat is still returned.
    if (m_pPlayer != nullptr && m_pPlayer->GetPlayerStatus() != ePS_Inactive)
    {
        iTQPresenterClients* view = Presenter();
        // Without a presenter the seat number doubles as the controller index, so seat 2 reads
        // controller 2.
        m_iControllerIndex =
            view != nullptr ? view->GetControllerIndexFromPlayerIndex(playerIndex) : playerIndex;
        if (view != nullptr)
            view->AddAchievementPlayer(m_iControllerIndex);
        m_pPlayer->SetPlayerType(Tenz::ePT_Human);
    }
    return ok;
}

void cTQCPlayerClient::PromptPlayer(f32 strength)
{
    if (iTQPresenterClients* view = Presenter(); view != nullptr)
        view->DoRumble(m_iControllerIndex, kRumbleSeconds, strength);
}

bool cTQCPlayerClient::ProcessHudEndOfTurn()
{
    CloseAccounts(true);
    return true;
}

void cTQCPlayerClient::StoreDecisionTimer(Entities::ModuleDecisionTimer* timer,
                                          DecisionTimerCallback callback)
{
    m_DecisionTimerPtr = timer;
    PtrReturnAvailableInput = callback;
}

namespace
{
// The same constant is passed to the Wants test and to the write, so both concern the same log
// line.
constexpr const char* kDecisionTimerLine = "entities decision-timer %u request %u player %d";

// Formats the wanted decision-timer line away from the steps that ask for it.
[[gnu::noinline]] void WriteDecisionTimerLine(u32 message, u32 type, s32 player)
{
    SceneLog::WriteWanted(kDecisionTimerLine, static_cast<unsigned>(message), static_cast<unsigned>(type),
                          static_cast<int>(player));
}
} // namespace

// The shown flag follows the message: 66 sets it and any other message clears it. It is set before
// the listener test, so it holds even when nobody listens. The player id sent is -1 while no
// player is bound.
void cTQCPlayerClient::Broadcast(u32 message, u32 type)
{
    m_bDecisionTimerShown = message == kMessageDecisionTimerShow;
    if (SceneLog::Wants(kDecisionTimerLine))
        WriteDecisionTimerLine(message, type, PlayerId());
    if (s_DecisionTimerListener == nullptr)
        return;
    Entities::DecisionTimerData data;
    data.m_TransactionType = type;
    data.m_PlayerId = PlayerId();
    data.m_pClient = this;
    s_DecisionTimerListener(message, data);
}

ePlayerInput cTQCPlayerClient::GetPlayerButtonPress() const
{
    const iTQPresenterClients* view = Presenter();
    if (view == nullptr || m_iControllerIndex < 0)
        return ePInput_None;
    const sTQControllerReading state = view->ReadController(m_iControllerIndex);
    if (state.mpValues == nullptr)
        return ePInput_None;
    // Most frames nothing read here is held: every slot at zero (of either
    // sign) answers none at once.
    const auto bits = [&state](u32 slot) { return std::bit_cast<u32>(state.mpValues[slot]); };
    // Each slot read further down must be part of this OR. A slot left out would go unnoticed
    // whenever it was the only one held, because the test below returns first.
    const u32 any = bits(kSlotAccept) | bits(kSlotDecline) | bits(kSlotFinish) | bits(kSlotUp) |
                    bits(kSlotDown) | bits(kSlotFlyby) | bits(kSlotStickAxis);
    // The mask drops the sign bit, so a stick resting at -0.0 (bits 0x80000000) counts as zero
    // just as 0.0 does.
    if ((any & 0x7fffffffu) == 0)
        return ePInput_None;
    // Accept, decline, finish and fly-by need the turned-on flag as well as a value, while up and
    // down answer as long as they are held. The tests run in order of priority: accept wins over a
    // direction held at the same time, and the stick is looked at last.
    const auto pressed = [&state](u32 slot)
    { return state.mpValues[slot] != 0.0f && state.mpTurnedOn[slot]; };
    const auto held = [&state](u32 slot) { return state.mpValues[slot] != 0.0f; };
    if (pressed(kSlotAccept))
        return ePInput_Accept;
    if (pressed(kSlotDecline))
        return ePInput_Decline;
    if (pressed(kSlotFinish))
        return ePInput_Finish;
    if (held(kSlotUp))
        return ePInput_Up;
    if (held(kSlotDown))
        return ePInput_Down;
    if (pressed(kSlotFlyby))
        return epInput_Flyby;
    const f32 axis = state.mpValues[kSlotStickAxis];
    if (axis >= kStickThreshold)
        return ePInput_Up;
    if (axis <= -kStickThreshold)
        return ePInput_Down;
    return ePInput_None;
}

// Answers 2 when no bidding button is active, which is a decided input and not the undecided -1.
// The base class sends an input only when it differs from the last one sent, so holding up for
// three steps and letting go yields 1, 1, 1, 2 and sends just 1 and 2. Without the 2, the release
// would not reach the simulator.
s32 cTQCPlayerClient::BidInput() const
{
    const iTQPresenterClients* view = Presenter();
    if (m_pPlayer == nullptr || view == nullptr || view->IsShowingDialog() || !view->IsAuctionScreenActive())
        return -1;
    switch (GetPlayerButtonPress())
    {
    case ePInput_Up:
        return 1;
    case ePInput_Down:
        return 0;
    case ePInput_Accept:
        return kBidAccept;
    case ePInput_Decline:
        return kBidDecline;
    default:
        return 2;
    }
}

// A plain bidding step is answered here directly: input first, then this client's own update, the
// order the base step keeps. Anything with a record waiting or an update owed must take the base
// path, which drains the queue.
void cTQCPlayerClient::Update()
{
    if (!IsPlainBidStep())
    {
        cTQCClient::Update();
        return;
    }
    AnswerBidStep(GetPlayerInput());
    InternalUpdate();
}

bool cTQCPlayerClient::ProcessTransaction(u32 sender, const cPacketHandler::sPacket& packet)
{
    const u32 type = packet.uiMessageID;
    // These four types are stored without starting the decision timer's display. For
    // BANKRUPTCY_DANGER the message follows from ShowPrompt, once its popup is up.
    if (type != TT::BANKRUPTCY_DANGER && type != TT::SPEED_DIE_BUS_CHOICE &&
        type != TT::SPEED_DIE_ANY_TILE_CHOICE && type != TT::END_GAME_CONDITION_MET)
        Broadcast(kMessageDecisionTimerShow, type);
    iTQPresenterClients* view = Presenter();
    if (type == TT::ACCOUNTS)
    {
        if (view != nullptr)
            view->RegisterPlayerClient(this);
    }
    TransactionHelper::sCTradeOffer offer;
    bool decline = false;
    if (type == TT::SEND_TRADE_OFFER)
    {
        const std::span<const u8> payload(packet.mData.data(), packet.mData.size());
        // The offer's fields count only after the payload has read as a record. Offers to another
        // seat, and trade records that are not offers, leave the screens alone and are passed on
        // to the base class like any other packet.
        if (TransactionHelper::Get(payload, offer) == ePayloadResult::Ok &&
            static_cast<s32>(offer.ToPlayerID) == PlayerId() && offer.bOffer)
        {
            if (view != nullptr)
            {
                view->SetupAccountsForTrade();
                view->ClearGameMessage();
                // The trade screen shows the offer and sends the person's
                // answer; a game whose screens show no offers declines it at
                // once (nobody could answer it).
                decline = !view->ShowsTradeOffers();
                if (!decline)
                    view->ShowTradeOffer();
            }
        }
    }
    const bool result = cTQCClient::ProcessTransaction(sender, packet);
    // The refusal waits until the base class has stored the request. Sent earlier, the request
    // would be stored after its own answer and remain current. The answer repeats the offer's
    // players, lists, money and cards, with its three flags false.
    if (decline)
    {
        TenzTradeData answer;
        answer.Initialise(static_cast<s32>(offer.FromPlayerID), static_cast<s32>(offer.ToPlayerID),
                          offer.GivePropertyList, offer.WantPropertyList, offer.Money, offer.NumGOJ, nullptr,
                          false, false, false);
        static_cast<void>(SendProposeTradeMessage(answer));
        CloseTrading(false);
    }
    return result;
}

// Polled each step, and not a pure query: it clears screen data, may send cash-raising packets and
// takes the prompt down on a decision. While a dialog is up it answers -1 before anything else, so
// the timer's callback cannot decide either.
s32 cTQCPlayerClient::GetPlayerInput()
{
    iTQPresenterClients* view = Presenter();
    if (m_pPlayer == nullptr || (view != nullptr && view->IsShowingDialog()))
        return -1;
    const ePlayerInput b = GetPlayerButtonPress();
    s32 d = -1;
    const auto choice = [view]() { return view != nullptr ? view->GetChoicePopupResult() : -1; };
    switch (m_CurrentTransaction)
    {
    case TT::ROLL_DICE_FOR_INTRO_PROMPT:
    case TT::ROLL_DICE_FOR_FINE_PROMPT:
    case TT::END_GAME_CONDITION_MET:
        d = 1;
        break;
    case TT::C_BEGIN_ROUND:
        if (view != nullptr)
            view->ClearAccountsData();
        // A jailed player has no roll to confirm, so the round begins at once. ShowPrompt likewise
        // shows nothing for this case.
        if (m_pPlayer->m_bInJail)
        {
            d = 1;
        }
        else if (b == ePInput_Accept)
        {
            d = 1;
            if (view != nullptr)
                view->HideHudCallouts();
        }
        else if (b == ePInput_Decline)
        {
            // The fly-by over the board: nothing of the round stays up.
            d = 0;
            if (view != nullptr)
            {
                view->HideHudCallouts();
                view->HideHudPropertyDeed();
            }
        }
        break;
    case TT::CONTINUE:
        // Any reading counts here, including a direction or the stick merely held.
        if (b != ePInput_None)
            d = 1;
        break;
    case TT::CHECK_JAIL_OPTIONS:
    case TT::BUY_PROPERTY:
    case TT::DEMO_MODE_CHOOSEENDGAME:
    {
        const s32 c = choice();
        if (c == 1)
            d = 1;
        else if (c == 2)
            d = 0;
        break;
    }
    case TT::USE_GET_OUT_OF_JAIL_FREE:
    case TT::PAY_FINE:
    {
        const s32 c = choice();
        // Result 3 exists for the popup with three labels, the one offering the card; PAY_FINE
        // shares the case but lists only two.
        if (c == 1)
            d = 1;
        else if (c == 2)
            d = 0;
        else if (c == 3)
            d = 2;
        break;
    }
    case TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
    case TT::PAY_FINE_TIME_UP:
    {
        const s32 c = choice();
        if (c == 1)
            d = 1;
        else if (c == 2)
            d = 0;
        else if (c == 0)
            d = 2;
        break;
    }
    case TT::AUCTION_UPDATE_BIDS:
    case TT::AUCTION_PROPAGATE_BIDS:
    case TT::AUCTION_UPDATE_TIMER:
    case TT::AUCTION_PROPAGATE_STATE:
        d = BidInput();
        // BidInput reads the buttons only when a presenter is installed, which is why view is used
        // here without a null test.
        if (d == kBidAccept || d == kBidDecline)
            view->TriggerAudioEvent(PlayerId());
        break;
    case TT::ACCOUNTS:
        // The accounts screen answers through CloseAccounts; no timer decides.
        return -1;
    case TT::SEND_TRADE_OFFER:
    {
        TransactionHelper::sCTradeOffer offer;
        const std::span<const u8> payload(m_CurrentPacket.mData.data(), m_CurrentPacket.mData.size());
        // A trade record from another player that is not an open offer leaves the person nothing
        // to choose, so it is confirmed with 1. A real offer stays undecided here, because its
        // answer is sent by the trade screen.
        if (TransactionHelper::Get(payload, offer) == ePayloadResult::Ok &&
            static_cast<s32>(offer.FromPlayerID) != PlayerId() && !offer.bOffer)
            d = 1;
        break;
    }
    case TT::BANKRUPTCY_DANGER:
    {
        const s32 c = choice();
        // The mapping is the reverse of the other two-way popups: the first label, manual, gives 0
        // and the second, automatic, gives 1.
        if (c == 1)
            d = 0;
        else if (c == 2)
            d = 1;
        break;
    }
    case TT::SPEED_DIE_BUS_CHOICE:
        // The player's field is passed through as it stands, so -1 there keeps the request open.
        d = m_pPlayer->m_SpeedDieBusChoice;
        break;
    case TT::SPEED_DIE_ANY_TILE_CHOICE:
        d = m_pPlayer->m_SpeedDieAnyTileChoice;
        break;
    case TT::PAY_INCOMETAX:
    {
        const s32 c = choice();
        if (c == 1)
            d = 8;
        else if (c == 2)
            d = 9;
        break;
    }
    case TT::GENERATE_CASH:
    {
        TransactionHelper::sGenerateCash request;
        const std::span<const u8> payload(m_CurrentPacket.mData.data(), m_CurrentPacket.mData.size());
        // GenerateCash takes one step per call and answers true when it sent a packet. Two steps
        // that send leave d at -1 twice, and the third call, sending nothing, gives 1 and ends the
        // request. A payload that does not read also leaves d at -1. The -1 argument excludes no
        // colour group.
        if (TransactionHelper::Get(payload, request) == ePayloadResult::Ok &&
            !GenerateCash(-1, static_cast<s32>(request.amount)))
            d = 1;
        break;
    }
    default:
        break;
    }
    // The timer decides only what the person has not: any input found above wins, even on the step
    // in which time runs out.
    if (d == -1 && m_DecisionTimerPtr != nullptr && PtrReturnAvailableInput != nullptr)
        d = PtrReturnAvailableInput(m_DecisionTimerPtr);
    if (d != -1)
    {
        // The decided message goes out while m_CurrentTransaction still names the request. During
        // bidding this block runs on each step with a decided input, the idle 2 included.
        Broadcast(kMessageDecisionTimerDecided, m_CurrentTransaction);
        InternalEndCurrentTask();
    }
    return d;
}

void cTQCPlayerClient::InternalUpdate()
{
    // A stopped timer's step changes nothing.
    if (m_Timer.IsRunning())
        m_Timer.Update();
    // Tested on each step, so a prompt held back by a modal message appears on the first step
    // after the message is gone.
    if (m_iDialogBoxHandle == -1 && HasPrompt(m_CurrentTransaction) && !ShowsModalMessage())
        ShowPrompt();
}

// A return leaves the handle at -1 and the prompt is tried again on the next step; a break marks
// it as shown. A new case must therefore return when it displayed nothing and break when it did.
void cTQCPlayerClient::ShowPrompt()
{
    iTQPresenterClients* view = Presenter();
    if (m_pPlayer == nullptr || view == nullptr)
        return;
    // Read by the prompts that show them only: most steps of a request without
    // a prompt (an auction's) come here.
    const auto rules = [this] { return m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr; };
    const auto bail = [&rules]
    {
        const cTenuraProfile::ClassicRuleSet* set = rules();
        return set != nullptr ? set->mBailAmount : 0;
    };
    const cTQPlayerState& player = *m_pPlayer;
    // Every request named here is one HasPrompt answers true for.
    switch (m_CurrentTransaction)
    {
    case TT::ROLL_DICE_FOR_INTRO_PROMPT:
    case TT::ROLL_DICE_FOR_FINE_PROMPT:
        view->DisplayGameMessage(eTQGMPos_DICE_ROLL_SCREEN, player.m_PlayerID, 1,
                                 {Locale::StringParam(player.GetName())});
        view->EnableDiceShaking(player.m_PlayerID);
        break;
    case TT::C_BEGIN_ROUND:
    {
        const bool textsLoaded = view->IsChapterLocalisationLoaded();
        const bool tenurizing = s_pPlayingTenurizeSeq != nullptr && *s_pPlayingTenurizeSeq;
        // Returning keeps the prompt pending, so the callouts appear once the texts are loaded and
        // the sequence has ended.
        if (m_pPlayer->m_bInJail || !textsLoaded || tenurizing)
            return;
        view->RegisterPlayerClient(this);
        view->SetHudAwaitingRoll(true);
        view->ShowHudRollCallouts();
        view->EnableDiceShaking(player.m_PlayerID);
        break;
    }
    case TT::CHECK_JAIL_OPTIONS:
        view->DisplayChoicePopup(20, {"Yes", "No"}, {Locale::IntParam(bail())});
        break;
    case TT::BUY_PROPERTY:
    {
        const s32 square = GetRequestedSquare();
        const cTQTile* tile = m_pGameState != nullptr ? m_pGameState->GetTile(square) : nullptr;
        const cTQPropertyTile* property = m_pGameState != nullptr
                                              ? m_pGameState->GetProperty(m_pGameState->GetPropertyID(square))
                                              : nullptr;
        const s32 price = property != nullptr ? property->m_Value : 0;
        view->DisplayChoicePopup(
            3, {"T_Buy", "T_Auction"},
            {Locale::StringParam(tile != nullptr ? tile->GetName() : u""), Locale::IntParam(price)});
        break;
    }
    case TT::USE_GET_OUT_OF_JAIL_FREE:
        view->DisplayChoicePopup(22, {"CLA_Pay_Bail", "CLA_Roll_Dice", "CLA_Use_Card"},
                                 {Locale::IntParam(bail())});
        break;
    case TT::PAY_FINE:
        view->DisplayChoicePopup(22, {"CLA_Pay_Bail", "CLA_Roll_Dice"}, {Locale::IntParam(bail())});
        break;
    case TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
        view->DisplayChoicePopup(40, {"CLA_Use_Card", "CLA_Pay_Bail"}, {Locale::IntParam(bail())});
        break;
    case TT::PAY_FINE_TIME_UP:
        view->DisplayChoicePopup(41, {"CLA_Pay_Bail"}, {Locale::IntParam(bail())});
        break;
    case TT::BANKRUPTCY_DANGER:
        view->DisplayChoicePopup(45, {"T_ManualCashGenerate", "T_AutoCashGenerate"},
                                 {Locale::StringParam(player.GetName())});
        Broadcast(kMessageDecisionTimerShow, TT::BANKRUPTCY_DANGER);
        break;
    case TT::DEMO_MODE_CHOOSEENDGAME:
    {
        const cTQPlayerState* richest = nullptr;
        for (s32 seat = 0; m_pGameState != nullptr && seat < cTQCClient::kNumSeats; ++seat)
        {
            const cTQPlayerState* p = m_pGameState->GetPlayer(seat);
            // The strict comparison gives a tie to the lower seat: with 1500 in seats 0 and 2,
            // seat 0 is named. Without a game state or players, the text shows an empty name and a
            // worth of 0.
            if (p != nullptr && (richest == nullptr || p->GetTotalWorth() > richest->GetTotalWorth()))
                richest = p;
        }
        std::u16string text;
        AppendNarrow(text, "End of the Demo Mode. The Winner is ");
        text += richest != nullptr ? richest->GetName() : u"";
        AppendNarrow(text, " with a net worth of ");
        AppendNarrow(text, std::to_string(richest != nullptr ? richest->GetTotalWorth() : 0).c_str());
        view->ShowDialog(text.c_str());
        break;
    }
    case TT::PAY_INCOMETAX:
    {
        const cTenuraProfile::ClassicRuleSet* set = rules();
        const s32 fixed = set != nullptr ? set->mIncomeTaxAmount : 0;
        const s32 percent = set != nullptr ? set->mIncomeTaxPercent : 0;
        const s64 share = static_cast<s64>(percent) * m_pPlayer->GetTotalWorth();
        // Rounds to the nearest unit with halves away from zero, since integer division alone
        // would cut off the fraction. At 10 percent, a worth of 1234 gives (12340 + 50) / 100 =
        // 123, and 1235 gives 124. A negative share subtracts 50 instead, so -1235 gives -124. The
        // product is formed in 64 bits so that a large worth does not overflow.
        const s32 byWorth = static_cast<s32>((share + (share >= 0 ? 50 : -50)) / 100);
        view->DisplayChoicePopup(49, {"T_IncomeTaxDefaultValue", "T_IncomeTaxPlayerWorth"},
                                 {Locale::IntParam(fixed), Locale::IntParam(byWorth)});
        break;
    }
    case TT::CONTINUE:
        view->DisplayGameMessage(eTQGMPos_DICE_ROLL_SCREEN, player.m_PlayerID, 25,
                                 {Locale::StringParam(player.GetName())});
        break;
    default:
        return;
    }
    // Only a marker that a prompt is up; the value is not a handle from the presenter.
    m_iDialogBoxHandle = 1;
}

void cTQCPlayerClient::InternalEndCurrentTask()
{
    // With no prompt up there is nothing to take down, so repeated calls, as in bidding, leave the
    // screen's messages alone. The handle is reset even without a presenter, so that the next
    // request can prompt.
    if (m_iDialogBoxHandle == -1)
        return;
    m_iDialogBoxHandle = -1;
    if (iTQPresenterClients* view = Presenter(); view != nullptr)
    {
        view->ClearGameMessage();
        view->DisableDiceShaking();
    }
}

void cTQCPlayerClient::AbortCurrentActions()
{
    iTQPresenterClients* view = Presenter();
    // Popups and messages are shared by the seats on the screen, so only the seat whose turn it is
    // clears them. Leaving the auction and ending the task below are done for any seat.
    if (view != nullptr && m_pPlayer != nullptr && m_pGameState != nullptr &&
        m_pGameState->GetCurrentPlayerIdx() == m_pPlayer->m_PlayerID)
    {
        view->ClearChoicePopup();
        view->ClearGameMessage();
        view->ClearGamePopup();
        view->ClearReminder();
    }
    // Every seat of a local game is processed on this console.
    if (view != nullptr)
        view->LeaveAuction(PlayerId());
    EndCurrentTask();
}

} // namespace Tenz

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"
#include "tests/game/KyvTriggerStandIn.h"
#include "tests/platform/wpad/RemotePresses.h"
#include "tests/rules/clients/ClientTestSupport.h"
#include "ui/ModuleAuction.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

// Member order matters here: remotes is built from input, so input has to be declared first. The
// box is handed the address of trigger, and TearDown replaces the box before trigger is destroyed.
class PlayerClient : public TransportTest
{
protected:
    // The base goes first because it creates the queues and resets the client ids, and client.Init
    // comes after both. The ASSERTs stop the set-up at the first failure, so no seat is bound to a
    // client that did not initialise.
    void SetUp() override
    {
        TransportTest::SetUp();
        ResetBox();
        ASSERT_TRUE(client.Init());
        // The front end puts the seat on its own controller.
        ASSERT_TRUE(input.SetPlayerToControllerMapProfileGame(1, 1));
        // Binds the client to seat 1 of the test's own game. Tests can therefore change
        // game.Player(1) between steps and the client sees it at its next update.
        ASSERT_TRUE(client.SetupPlayerSeat(1, nullptr, &game.state));
    }
    // The client shuts down while the queues still exist; the base destroys them last. Closing the
    // auction screen and stopping the dice shaking keep a test that ended halfway from leaking
    // into the next one.
    void TearDown() override
    {
        client.Deinit();
        Entities::ModuleAuction::CloseAuctionScreen();
        cTQGameSceneBoard::GetSingleton()->DisableDiceShaking();
        Box() = cTQGameSceneMessageBox();
        TransportTest::TearDown();
    }

    // This frame's controller, pressed on the seat's remote: the slots pressed
    // (turned on now) and held.
    void Controller(std::initializer_list<u32> pressed, std::initializer_list<u32> held = {})
    {
        remotes.Buttons(1, WPADTest::RemotePresses::ButtonsOfSlots(pressed),
                        WPADTest::RemotePresses::ButtonsOfSlots(held));
    }

    // Sends one message and runs exactly one update, so the replies are those of the step that
    // took the request. A failed send is reported but does not stop the test.
    std::vector<Reply> Request(u32 type, const std::vector<u8>& payload = {})
    {
        EXPECT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), type, payload));
        client.Update();
        return sim.Drain();
    }

    // One more update with no new message: the request already taken goes on with whatever input,
    // popup answer or game state the test has changed since.
    std::vector<Reply> Step()
    {
        client.Update();
        return sim.Drain();
    }

    static cTQGameSceneMessageBox& Box() { return gTQGameSceneMessageBox; }
    // The box as a game's set-up leaves it, with the UI's trigger entity and a
    // text for every text id.
    void ResetBox()
    {
        // Assigning a new box drops a popup left from before along with its lookup and trigger, so
        // both are set again below.
        Box() = cTQGameSceneMessageBox();
        static_cast<void>(Box().Init(eTQGM_Classic));
        Box().SetTextLookup([](const char*) -> const char16_t* { return u"Choose"; });
        Box().SetKyvTrigger(&trigger);
    }

    Jx::Input::InputManManager input;
    WPADTest::RemotePresses remotes{input, 2};
    StateTest::Game game;
    cTQCPlayerClient client;
    SimulatorEnd sim;
    GameTest::KyvTriggerStandIn trigger;
};

// Each row gives one frame of input and the single answer expected from it. Accept beats decline
// when both are pressed. Accept counts only in the frame it goes down, while up and down also
// count when held. The stick acts from 0.3 inclusive, so 0.29 gives nothing.
TEST_F(PlayerClient, ButtonsAreReadInOrderOfPriority)
{
    using S = cTQCPlayerClient;
    struct Case
    {
        const char* what;
        std::vector<u32> pressed;
        std::vector<u32> held;
        f32 stick;
        ePlayerInput expected;
    };
    const Case cases[] = {
        {"accept and decline in one frame", {S::kSlotAccept, S::kSlotDecline}, {}, 0.0f, ePInput_Accept},
        {"decline", {S::kSlotDecline}, {}, 0.0f, ePInput_Decline},
        {"finish", {S::kSlotFinish}, {}, 0.0f, ePInput_Finish},
        {"accept held from an earlier frame", {}, {S::kSlotAccept}, 0.0f, ePInput_None},
        {"up held repeats", {}, {S::kSlotUp}, 0.0f, ePInput_Up},
        {"down held", {}, {S::kSlotDown}, 0.0f, ePInput_Down},
        {"fly-by", {S::kSlotFlyby}, {}, 0.0f, epInput_Flyby},
        {"stick at the threshold", {}, {}, 0.3f, ePInput_Up},
        {"stick just below", {}, {}, 0.29f, ePInput_None},
        {"stick down", {}, {}, -0.3f, ePInput_Down},
        {"nothing", {}, {}, 0.0f, ePInput_None},
        {"stick at minus zero", {}, {}, -0.0f, ePInput_None},
        {"stick only just off zero", {}, {}, 1e-30f, ePInput_None},
    };
    for (const Case& c : cases)
    {
        u16 pressed = 0, held = 0;
        for (u32 slot : c.pressed)
            pressed = static_cast<u16>(pressed | WPADTest::RemotePresses::ButtonOfSlot(slot));
        for (u32 slot : c.held)
            held = static_cast<u16>(held | WPADTest::RemotePresses::ButtonOfSlot(slot));
        remotes.Buttons(1, pressed, held);
        // Minus zero compares equal to 0.0f, so signbit is needed for that row to be written at
        // all. Rows with plain zero leave the record alone; "nothing" follows a row at -0.3 and
        // still expects no input, so a written value must not outlast its step.
        if (c.stick != 0.0f || std::signbit(c.stick))
        {
            // The stick is the nunchuk's, which the game reads as a plain
            // remote in play: its slot keeps what it last read. The case
            // writes the value into this step's record.
            Jx::Input::ControllerState s = input.GetControllerState(1);
            s.mState[S::kSlotStickAxis] = c.stick;
            input.SetControllerState(1, s);
        }
        EXPECT_EQ(client.GetPlayerButtonPress(), c.expected) << c.what;
    }
}

TEST_F(PlayerClient, RoundStartsOnAcceptAndAtOnceForAJailedPlayer)
{
    // Accept is already held when the request arrives, as if left over from an earlier prompt.
    // That must not start the round: the client waits, with the dice shaking for seat 1 and its
    // remote rumbling at 0.2.
    Controller({}, {cTQCPlayerClient::kSlotAccept});
    EXPECT_TRUE(Request(TT::C_BEGIN_ROUND).empty());
    EXPECT_EQ(cTQGameSceneBoard::GetSingleton()->GetDiceShakingPlayer(), 1);
    EXPECT_FLOAT_EQ(input.GetRumbleStrength(1), 0.2f);
    Controller({cTQCPlayerClient::kSlotAccept});
    std::vector<Reply> r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
    EXPECT_EQ(cTQGameSceneBoard::GetSingleton()->GetDiceShakingPlayer(), -1);

    // Releasing the button first proves that the jailed player's READY comes from the jail flag
    // and not from an accept.
    Controller({});
    game.Player(1).m_bInJail = true;
    r = Request(TT::C_BEGIN_ROUND);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
}

// Follows one prompt from request to reply. The request and five idle steps must log a single
// popup, since the client keeps the dialog handle while it waits.
TEST_F(PlayerClient, BuyPromptIsShownOnceAndTheChoiceDecides)
{
    SceneRecorder log;
    TransactionHelper::sSelectedProperty offer;
    offer.playerID = 1;
    // The popup's last log line is expected to carry this tile's price, 400.
    offer.tile = 39;
    EXPECT_TRUE(Request(TT::BUY_PROPERTY, Payload(offer)).empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Step().empty());
    EXPECT_EQ(log.Count("choice-popup 3 "), 1);
    EXPECT_TRUE(trigger.IsUp());
    EXPECT_EQ(trigger.NumButtons(), 2);
    EXPECT_NE(log.lines.back().find(",400]"), std::string::npos) << log.lines.back(); // the price

    // The second button turns the offer down. The reply keeps the request's type and says so in
    // word 1. Word gives 0xdeadbeef for a payload under eight bytes, so a short reply cannot pass
    // as 0.
    ASSERT_TRUE(trigger.Press(1));
    const std::vector<Reply> r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::BUY_PROPERTY);
    EXPECT_EQ(r[0].Word(1), 0u); // auction instead
    EXPECT_EQ(client.m_iDialogBoxHandle, -1);
    // The timer is shown once and stopped once over all seven updates, not once per step.
    EXPECT_EQ(log.Count("decision-timer 66 request 37"), 1);
    EXPECT_EQ(log.Count("decision-timer 67 request 37"), 1);
}

// The same button means different things for different requests. Button 0 pays bail on the jail
// popup but plays the card once time is up. Bail and roll both answer with PAY_FINE and differ
// only in word 1, which is 1 for bail and 0 for roll.
TEST_F(PlayerClient, PopupChoicesMapToDecisions)
{
    struct Case
    {
        const char* what;
        u32 request;
        s32 press; // the popup's button; -1: a one-button popup's OK answer, which sticks
        u32 replyType;
        u32 accepted;
    };
    const Case cases[] = {
        {"jail: bail", TT::USE_GET_OUT_OF_JAIL_FREE, 0, TT::PAY_FINE, 1},
        {"jail: roll", TT::USE_GET_OUT_OF_JAIL_FREE, 1, TT::PAY_FINE, 0},
        {"jail: card", TT::USE_GET_OUT_OF_JAIL_FREE, 2, TT::USE_GET_OUT_OF_JAIL_FREE, 1},
        {"time up: card", TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 0, TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 1},
        {"bail at time up", TT::PAY_FINE_TIME_UP, 0, TT::PAY_FINE_TIME_UP, 1},
        {"danger: automatic", TT::BANKRUPTCY_DANGER, 1, TT::GENERATE_CASH_METHOD, 1},
        {"danger: by hand", TT::BANKRUPTCY_DANGER, 0, TT::GENERATE_CASH_METHOD, 0},
        // Last: the OK answer is read again until the next popup.
        {"time up: an OK answer", TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, -1, TT::PAY_FINE_TIME_UP, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Request(c.request, ReadyPayload(1)).empty()) << c.what;
        EXPECT_TRUE(trigger.IsUp()) << c.what;
        if (c.press >= 0)
            EXPECT_TRUE(trigger.Press(c.press)) << c.what;
        else
        {
            // The OK answer is put into the box by hand. The dialog is marked as gone before the
            // result is set, because the client takes no decision while a dialog is up.
            EXPECT_TRUE(trigger.Press(-1)) << c.what;
            Box().ShowingDialog(false);
            Box().SetChoiceResult(0, 1);
        }
        const std::vector<Reply> r = Step();
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].type, c.replyType) << c.what;
        EXPECT_EQ(r[0].Word(1), c.accepted) << c.what;
        // The request must be finished after its reply, so that the next row starts from an idle
        // client.
        EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction) << c.what;
    }

    // Income tax: the second button takes the share of the worth.
    EXPECT_TRUE(Request(TT::PAY_INCOMETAX, ReadyPayload(1)).empty());
    // Unlike the rows above, this choice is stored in the player's state and the step sends no
    // reply.
    EXPECT_TRUE(trigger.Press(1));
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(game.Player(1).m_bIncomeTaxChoice, 9);
}

TEST_F(PlayerClient, NoDecisionWhileADialogIsUpOrWithoutAPlayer)
{
    // This message is not the client's own prompt, yet it holds the decision back over two
    // updates. Once it is pressed away, the next step answers without a new request.
    Box().DisplayMessagePopup(u"up");
    EXPECT_TRUE(Request(TT::END_GAME_CONDITION_MET, ReadyPayload(1)).empty());
    EXPECT_TRUE(Step().empty());
    EXPECT_TRUE(trigger.Press(0));
    const std::vector<Reply> r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::END_GAME_CONDITION_MET);

    // Initialised but given no seat, so there is no player to read input for, and the result is
    // -1.
    cTQCPlayerClient unbound;
    ASSERT_TRUE(unbound.Init());
    EXPECT_EQ(unbound.GetPlayerInput(), -1);
    unbound.Deinit();
}

// Bids follow changes of direction: word 1 is 0 for up and 1 for down, and a direction that stays
// held is sent once.
TEST_F(PlayerClient, AuctionInputCountsOnlyWhileTheScreenIsActive)
{
    Controller({}, {cTQCPlayerClient::kSlotUp});
    EXPECT_TRUE(Request(TT::AUCTION_UPDATE_BIDS).empty());
    Entities::ModuleAuction::OpenAuctionScreen();
    // Taken after the request, so the check below covers one step alone. Sending a bid must add
    // one simulation tick to the time in state and not restart it.
    const f32 before = client.m_fTimeInState;
    std::vector<Reply> r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 0u); // raising
    EXPECT_FLOAT_EQ(client.m_fTimeInState, before + KESTRA::Clocks::Dispatcher::GetSimRate());
    EXPECT_TRUE(Step().empty()); // still up: unchanged
    Controller({}, {cTQCPlayerClient::kSlotDown});
    r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 1u); // lowering
    // A record waiting in a bidding step is taken first.
    TransactionHelper::sReady timer;
    // The record's id field carries the time left, so 7 arrives in the game state as 7. Down is
    // still held but was already sent, so no reply comes with it.
    timer.id = 7;
    EXPECT_TRUE(Request(TT::AUCTION_UPDATE_TIMER, Payload(timer)).empty());
    EXPECT_EQ(game.state.m_AuctionTimeLeft, 7u);
    EXPECT_EQ(client.m_CurrentTransaction, TT::AUCTION_UPDATE_TIMER);

    // Aborting in the middle of an auction must also close the screen, not just drop the request.
    client.AbortCurrentActions();
    EXPECT_EQ(Entities::ModuleAuction::GetModule(), nullptr);
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);
}

// The decision-timer messages the seat broadcast (66 shown, 67 stopped).
std::vector<u32> g_TimerMessages;

// NextWork must agree with what a step would really do: if it reports no work when a step would
// act, that step could be skipped and the input lost. Each claim of work is therefore checked
// before the step that uses it up.
TEST_F(PlayerClient, ABiddingStepHasWorkOnlyWhenItWouldActOnTheSeatsInput)
{
    // The listener is static and outlives the client, so the test removes it at the end. The
    // lambda captures nothing, which is why the messages collect in a global.
    cTQCPlayerClient::SetDecisionTimerListener([](u32 message, const Entities::DecisionTimerData&)
                                               { g_TimerMessages.push_back(message); });
    g_TimerMessages.clear();
    // Asked at 40, an answer of 40 means there is work right now.
    const auto work = [this] { return client.NextWork(40) == 40u; };
    Controller({}, {cTQCPlayerClient::kSlotUp});
    EXPECT_TRUE(Request(TT::AUCTION_UPDATE_BIDS).empty());
    EXPECT_FALSE(work()) << "no auction screen: the input is not read";
    Entities::ModuleAuction::OpenAuctionScreen();
    EXPECT_TRUE(work()) << "a new input";
    EXPECT_EQ(Step().size(), 1u);
    EXPECT_FALSE(work()) << "the same input, the timer stopped";
    EXPECT_EQ(g_TimerMessages, (std::vector<u32>{66, 67}));
    // Set by hand to look like a prompt left over from before. The next step clears it to -1
    // without sending anything.
    client.m_iDialogBoxHandle = 1;
    EXPECT_TRUE(work()) << "a prompt still up";
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(client.m_iDialogBoxHandle, -1);
    EXPECT_FALSE(work()) << "the prompt cleared";
    g_TimerMessages.clear();

    // A record shown while the screen is down leaves its timer shown: the
    // step that stops it has work though the input is the one sent.
    Entities::ModuleAuction::CloseAuctionScreen();
    TransactionHelper::sReady timer;
    timer.id = 7;
    EXPECT_TRUE(Request(TT::AUCTION_UPDATE_TIMER, Payload(timer)).empty());
    Entities::ModuleAuction::OpenAuctionScreen();
    EXPECT_TRUE(work()) << "a timer shown and not stopped";
    EXPECT_TRUE(Step().empty());
    EXPECT_FALSE(work());
    EXPECT_EQ(g_TimerMessages, (std::vector<u32>{66, 67}));

    // An accept sounds at every step; a new direction is sent.
    Controller({cTQCPlayerClient::kSlotAccept});
    EXPECT_TRUE(work()) << "accept";
    Controller({}, {cTQCPlayerClient::kSlotDown});
    // Up was the last direction sent, so down counts as new. No step runs after the accept or
    // after this, as only the question is tested.
    EXPECT_TRUE(work()) << "lowering";
    cTQCPlayerClient::SetDecisionTimerListener(nullptr);
}

// The player has no money, owes 100 and holds property 28, so the first step asks for a mortgage.
// Nothing applies that mortgage here; the test sets the money to 100 itself, and the next step
// finds the sum covered and reports READY.
TEST_F(PlayerClient, RaisingCashAnswersOnceNothingMoreCanBeSent)
{
    TransactionHelper::sGenerateCash request;
    request.playerID = 1;
    request.amount = 100;
    game.Give(1, 28);
    game.Player(1).SetMoney(0);
    std::vector<Reply> r = Request(TT::GENERATE_CASH, Payload(request));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::MORTGAGE_PROPERTY);
    game.Player(1).SetMoney(100);
    r = Step();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
}

TEST_F(PlayerClient, TradeAnswersFromOthersAreAcknowledged)
{
    TransactionHelper::sCTradeOffer answer;
    answer.FromPlayerID = 2;
    answer.ToPlayerID = 1;
    answer.bOffer = false;
    std::vector<Reply> r = Request(TT::SEND_TRADE_OFFER, Payload(answer));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);

    // Differs from the answer above only in bOffer, so that flag alone decides between an
    // immediate READY and silence.
    TransactionHelper::sCTradeOffer offer = answer;
    offer.bOffer = true;
    EXPECT_TRUE(Request(TT::SEND_TRADE_OFFER, Payload(offer)).empty());
    EXPECT_TRUE(Step().empty()); // the trade screen answers an offer
}

// HasPrompt and InternalUpdate must name the same requests. A request that gains a prompt has to
// be added to HasPrompt and to this list, or its pass through the loop fails.
TEST_F(PlayerClient, EveryRequestWithAPromptShowsItAndNoOtherAsksForOne)
{
    const u32 prompted[] = {TT::ROLL_DICE_FOR_INTRO_PROMPT,
                            TT::ROLL_DICE_FOR_FINE_PROMPT,
                            TT::C_BEGIN_ROUND,
                            TT::CHECK_JAIL_OPTIONS,
                            TT::BUY_PROPERTY,
                            TT::USE_GET_OUT_OF_JAIL_FREE,
                            TT::PAY_FINE,
                            TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP,
                            TT::PAY_FINE_TIME_UP,
                            TT::BANKRUPTCY_DANGER,
                            TT::DEMO_MODE_CHOOSEENDGAME,
                            TT::PAY_INCOMETAX,
                            TT::CONTINUE};
    // The bound is inclusive, so the end value itself is also checked to have no prompt.
    for (u32 type = 0; type <= TT::TenuraTransactionType_TOTAL; ++type)
    {
        const auto request = static_cast<cTQCClient::eTransaction>(type);
        const bool expected = std::find(std::begin(prompted), std::end(prompted), type) != std::end(prompted);
        EXPECT_EQ(cTQCPlayerClient::HasPrompt(request), expected) << type;
        // Without a fresh box, the popup of the previous pass would still be up and could hold
        // back this one.
        ResetBox();
        // The request is set directly, so no payload is needed; the handle goes back to -1, which
        // means no prompt is up yet.
        client.m_CurrentTransaction = request;
        client.m_iDialogBoxHandle = -1;
        client.InternalUpdate();
        EXPECT_EQ(client.m_iDialogBoxHandle, expected ? 1 : -1) << type;
    }
    // A modal message holds the prompt back until it ends.
    ResetBox();
    Box().DisplayMessagePopup("T_Key", {}, false);
    client.m_CurrentTransaction = TT::CONTINUE;
    client.m_iDialogBoxHandle = -1;
    client.InternalUpdate();
    EXPECT_EQ(client.m_iDialogBoxHandle, -1);
    // With the message gone, the same pending request brings up its prompt; no new request is
    // needed.
    EXPECT_TRUE(trigger.Press(0));
    Box().Update();
    client.InternalUpdate();
    EXPECT_EQ(client.m_iDialogBoxHandle, 1);
}

} // namespace

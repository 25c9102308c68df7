// The client of a seat played by a person. For each request of the simulator it
// shows one prompt on the board scene's message box, reads the seat's
// controller through the input manager's per-frame controller state, and turns
// a button press or a popup choice into a decision. A decision timer, when one
// is stored, decides in the player's place once it runs out.
//
// The heads-up display (the round's roll prompt is its call-outs), the trade
// screen (an offer to the person opens it) and the decision timers are the
// game UI's; a missing one is skipped. No decision is taken while the message box
// shows a dialog or the seat has no player. Main thread only.
#pragma once

#include "foundation/services/BasicGameTimer.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/TQBoardSize.h"

class cTQTile;

namespace Entities
{
class ModuleDecisionTimer;

// What the decision-timer messages carry: 66 shows or starts the timer for a
// request, 67 tells that a decision was taken.
struct DecisionTimerData
{
    u32 m_TransactionType = 0;
    s32 m_PlayerId = 0;
    Tenz::cTQCClient* m_pClient = nullptr;
};
} // namespace Entities

namespace Tenz
{

enum ePlayerInput : s32
{
    ePInput_Accept = 0,
    ePInput_Decline = 1,
    ePInput_Finish = 2,
    ePInput_Ignore = 3,
    ePInput_Up = 4,
    ePInput_Down = 5,
    ePInput_None = 6,
    epInput_Flyby = 7,
};

class cTQCPlayerClient final : public cTQCClient
{
public:
    // Asks a decision timer for the input to use (-1 none).
    using DecisionTimerCallback = s32 (*)(Entities::ModuleDecisionTimer* timer);
    // Where the decision-timer messages go (the entities listening for them);
    // none: they are only written to the scene log.
    using DecisionTimerListener = void (*)(u32 message, const Entities::DecisionTimerData& data);

    static constexpr s32 kMaxSelectableProperties = static_cast<s32>(kBoardProperties);
    // Controller-state slots read for the prompts.
    static constexpr u32 kSlotStickAxis = 1;
    static constexpr u32 kSlotDown = 8;
    static constexpr u32 kSlotUp = 10;
    static constexpr u32 kSlotFinish = 12;
    static constexpr u32 kSlotAccept = 14;
    static constexpr u32 kSlotDecline = 15;
    static constexpr u32 kSlotFlyby = 17;
    static constexpr f32 kStickThreshold = 0.3f;
    static constexpr f32 kRumbleSeconds = 0.25f;

    s32 m_iDialogBoxHandle = -1; // 1 once the prompt of the current request is shown
    BasicGameTimer m_Timer;
    s32 m_aNumberDigits[4] = {};
    u32 m_uNumNumberDigits = 0;
    cTQTile* m_pProperties[kMaxSelectableProperties] = {};
    f32 m_fTimeInStateCounter = 0.0f;
    bool m_WaitingForTimer = false;
    Entities::ModuleDecisionTimer* m_DecisionTimerPtr = nullptr;
    DecisionTimerCallback PtrReturnAvailableInput = nullptr;

    cTQCPlayerClient() = default;

    // nowMs while a record waits, an update is owed, or a request other than
    // bidding stands (its step reads the seat's input); while bidding, nowMs
    // when the seat's input is read (the auction screen is up and no dialog)
    // and its step would act on it: send a new slider input, sound an accept
    // or a decline, clear a prompt, or stop a decision timer shown since this
    // seat's last stop (a hide broadcast by the popup or the trade answer
    // is not seen here: the seat's next bidding step stops it once more). A bidding step that would only
    // repeat the last one's answer has no work. Else the run-out of a timer still counting down, or kNoWork.
    // The screens' state is as the last pass left it: it changes only in a pass, and the answer is asked
    // after each. The controller's changes at a frame's input step, before the pass: the answer holds because
    // the seats' module asks the seat again inside each pass, after that step, and the remotes answer for the
    // frames their input comes in.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        if (m_SkipUpdate || HasRecordWaiting() ||
            (m_CurrentTransaction != kNoTransaction &&
             (!IsBidRequest(m_CurrentTransaction) || BidStepActs())))
            return nowMs;
        return m_Timer.IsRunning() ? m_Timer.RunsOutAt(BasicGameTimer::StepMs()) : kNoWork;
    }

    bool Init() override;
    bool Init(cTQCClient* other) override;
    void Deinit() override;
    // A bidding step with nothing waiting and no update owed goes straight to
    // the seat's slider; every other step is the client's own.
    void Update() override;
    bool ProcessTransaction(u32 sender, const cPacketHandler::sPacket& packet) override;
    bool Setup(s32 playerIndex, cTQCSimulator* simulator) override;
    void AbortCurrentActions() override;
    void ResetAccounts() override {}
    void PromptPlayer(f32 strength) override;
    [[nodiscard]] s32 GetPlayerInput() override;
    void InternalUpdate() override;
    void InternalEndCurrentTask() override;

    // A bidding step's input from the seat's controller: -1 without the
    // auction screen or with a dialog up, else a slider input (kBidAccept and
    // kBidDecline sound).
    static constexpr s32 kBidAccept = 3;
    static constexpr s32 kBidDecline = 4;
    [[nodiscard]] s32 BidInput() const;
    // Whether a bidding step would act on the seat's input (see NextWork).
    [[nodiscard]] bool BidStepActs() const
    {
        const s32 input = BidInput();
        if (input == -1)
            return false;
        return input == kBidAccept || input == kBidDecline || BidInputIsNew(input) ||
               m_iDialogBoxHandle != -1 || m_bDecisionTimerShown;
    }
    // The seat part of Setup, with the game state given.
    bool SetupPlayerSeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState);
    // Ends property management from the heads-up display's end-of-turn button.
    bool ProcessHudEndOfTurn();
    void StoreDecisionTimer(Entities::ModuleDecisionTimer* timer, DecisionTimerCallback callback);
    [[nodiscard]] ePlayerInput GetPlayerButtonPress() const;

    static void SetDecisionTimerListener(DecisionTimerListener listener)
    {
        s_DecisionTimerListener = listener;
    }
    // Whether the simulator is playing its group-completion sequence (no round
    // prompt meanwhile); the game shell points it at the simulator's
    // m_IsPlayingTenurizeSeq.
    static void SetTenurizeSequenceFlag(const bool* flag) { s_pPlayingTenurizeSeq = flag; }

    // Whether a request shows a prompt on the message box (its steps before the
    // prompt is shown try to show it).
    [[nodiscard]] static bool HasPrompt(eTransaction request)
    {
        switch (request)
        {
        case TenuraTransactionType::ROLL_DICE_FOR_INTRO_PROMPT:
        case TenuraTransactionType::ROLL_DICE_FOR_FINE_PROMPT:
        case TenuraTransactionType::C_BEGIN_ROUND:
        case TenuraTransactionType::CHECK_JAIL_OPTIONS:
        case TenuraTransactionType::BUY_PROPERTY:
        case TenuraTransactionType::USE_GET_OUT_OF_JAIL_FREE:
        case TenuraTransactionType::PAY_FINE:
        case TenuraTransactionType::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
        case TenuraTransactionType::PAY_FINE_TIME_UP:
        case TenuraTransactionType::BANKRUPTCY_DANGER:
        case TenuraTransactionType::DEMO_MODE_CHOOSEENDGAME:
        case TenuraTransactionType::PAY_INCOMETAX:
        case TenuraTransactionType::CONTINUE:
            return true;
        default:
            return false;
        }
    }

private:
    void Broadcast(u32 message, u32 type);

    // A decision timer shown and not stopped since (not known: shown).
    bool m_bDecisionTimerShown = true;
    void ShowPrompt();

    static DecisionTimerListener s_DecisionTimerListener;
    static const bool* s_pPlayingTenurizeSeq;
};

} // namespace Tenz

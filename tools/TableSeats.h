// The seats of the table program: a scripted human is the real human client,
// fed through its controller state and the message box's choice.
//
// Its policy: accept the round; stop the dice; buy when cash >= price + 200,
// else auction; never bid; always leave jail at once (a held card, else bail);
// decline every trade offer; build through the building packets when it holds a
// full group, owes nothing (no payment of its own waits in the simulator, no
// cash is being raised for it) and cash >= cost + 300; raise cash
// automatically (never building while it does); pay the lower
// income tax; with the bonus die move by the sum, or to the start square when
// any square may be chosen.
#pragma once

#include "game/TQGameScene.h"
#include "game/TQHeadlessMessageBox.h"
#include "game/TenuraSession.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"

namespace Tenz
{
class cTQCGameState;
class cTQCSimulator;
} // namespace Tenz

namespace TableSim
{

class GameTrace;

class ScriptedHuman
{
public:
    static constexpr s32 kBuyReserve = 200;
    static constexpr s32 kBuildReserve = 300;
    static constexpr s32 kBusChoiceSum = 7;
    static constexpr s32 kAnyTileChoice = 0;

    void Bind(Tenz::cTQCPlayerClient* client, Tenz::cTQCGameState* gameState,
              const Tenz::cTQCSimulator* simulator, s32 seat);
    // Before the clients' step: this frame's controller (accept is tapped, one
    // frame pressed and one released, while the round waits or the seat's dice
    // tumble). A controller that already reads as this frame's is left as it is.
    void FeedController(u32 frame, const Tenz::cTQGameScene& scene, s32 activePlayer)
    {
        if (m_pClient == nullptr || m_bOnRemote)
            return;
        Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        const bool wantsAccept = m_pClient->m_CurrentTransaction == TenuraTransactionType::C_BEGIN_ROUND ||
                                 (scene.IsRolling() && activePlayer == m_Seat);
        // While no prompt of this seat is up, a controller it found or left
        // released stays so until a seat writes a controller again (a person's
        // controller is given at the game's set-up; the rules hand only the
        // computer seats' on). The manager it was fed through is never null.
        if (!wantsAccept && m_ReleasedAtFeed == s_Feeds && input == m_pFedInput)
            return;
        if (input == nullptr)
            return;
        const bool press = wantsAccept && frame % 2 == 0;
        if (m_pFed != nullptr && input == m_pFedInput &&
            input->GetControllerIndexFromPlayerIndex(m_Seat) == m_FedController && ReadsAs(*m_pFed, press))
        {
            m_ReleasedAtFeed = press ? kNotReleased : s_Feeds;
            return;
        }
        Feed(*input, press);
    }
    // After the clients' step: the popup's choice, trade answers and building.
    // Nothing is to be done while the seat's packet is the one seen last (and
    // no trade offer), no bonus-die choice is asked and no choice of this
    // seat's prompt is up.
    void Decide()
    {
        namespace TT = TenuraTransactionType;
        if (m_pClient != nullptr && m_pClient->m_CurrentPacket.uiMessageID == m_QuietPacketType &&
            m_pClient->m_CurrentTransaction != TT::SPEED_DIE_BUS_CHOICE &&
            m_pClient->m_CurrentTransaction != TT::SPEED_DIE_ANY_TILE_CHOICE &&
            (m_pClient->m_iDialogBoxHandle != 1 ||
             Tenz::cTQHeadlessMessageBox::GetSingleton()->GetChoicePopup() < 0))
            return;
        DecideNow();
    }

    [[nodiscard]] s32 GetSeat() const { return m_Seat; }
    // A seat on a remote: its buttons are the remote's only (the choices stay
    // the policy's).
    void SetOnRemote(bool onRemote) { m_bOnRemote = onRemote; }

private:
    static constexpr u32 kAccept = Tenz::cTQCPlayerClient::kSlotAccept;
    // Whether a controller's state is the one fed for press.
    static bool ReadsAs(const Jx::Input::ControllerState& state, bool press)
    {
        return state.mState[kAccept] == (press ? 1.0f : 0.0f) && state.mChangedOn[kAccept] == press &&
               !state.mChangedOff[kAccept];
    }
    void Feed(Jx::Input::InputManManager& input, bool press);
    void DecideNow();
    // Whether the seat owes money: a payment of its own waits to be settled, or
    // cash is being raised for it.
    [[nodiscard]] bool InDebt() const;
    void Build();

    Tenz::cTQCPlayerClient* m_pClient = nullptr;
    Tenz::cTQCGameState* m_pGameState = nullptr;
    const Tenz::cTQCSimulator* m_pSimulator = nullptr;
    s32 m_Seat = -1;
    bool m_bOnRemote = false;
    u32 m_LastPacketType = 0xffffffffu;
    // The packet type that leaves nothing to do when it is the seat's packet
    // again: the last one seen, but never after a trade offer (a type is 32 bits).
    u64 m_QuietPacketType = 0xffffffffu;
    // The controller's state record as last fed or found fed, its manager and
    // its index; the count of the seats' writes to the controllers at the time
    // it was left or found released (kNotReleased while it was pressed).
    static constexpr u64 kNotReleased = ~u64{0};
    const Jx::Input::ControllerState* m_pFed = nullptr;
    const Jx::Input::InputManManager* m_pFedInput = nullptr;
    s32 m_FedController = -1;
    u64 m_ReleasedAtFeed = kNotReleased;
    // The scripted seats are the only writers of the controllers' states.
    static inline u64 s_Feeds = 0;
};

// A person's seat on remote 0, fed by the input script (TENURA_INPUT): the
// input module runs on the remote library with the platform clock following
// the table's, steps before the clients' step of each frame stepped, and gives
// the seat remote 0 once it is connected (the front end's job). As a
// participant of the session it answers its next due time: now while its last
// step changed a value or a connection window or rumble runs, else the
// remotes' next event.
class RemoteSeat final : public iTenuraSessionParticipant
{
public:
    RemoteSeat() = default;
    ~RemoteSeat() { Stop(); }
    RemoteSeat(const RemoteSeat&) = delete;
    RemoteSeat& operator=(const RemoteSeat&) = delete;

    // Gives the seat remote 0 (and the player that had it the seat's own
    // controller) before the game is set up, as the front end does: the
    // seat's client reads its controller once, at set-up.
    static void TakeRemoteForSetUp(s32 seat);
    // Starts the module with the table's clock at nowMs; false (and a line)
    // when the remote library does not come up.
    bool Start(s32 seat, u32 nowMs);
    void Stop();
    void Step(u32 nowMs);
    [[nodiscard]] u32 NextWork(u32 nowMs) const override;
    [[nodiscard]] bool IsStarted() const { return m_pInput != nullptr; }
    // With a trace, each step that turns on slots of the seat's controller
    // writes them: "F input remote 0 seat S on SLOT...". Not owned.
    void SetTrace(GameTrace* trace) { m_pTrace = trace; }

private:
    void TraceTurnedOn() const;

    Jx::Input::InputManManager* m_pInput = nullptr;
    GameTrace* m_pTrace = nullptr;
    s32 m_Seat = -1;
    bool m_bMapped = false;
    u32 m_StartMs = 0;    // the table's clock when the module started
    u32 m_PlatformMs = 0; // the table's clock the platform's has reached
    s64 m_PlatformStart = 0;
};

} // namespace TableSim

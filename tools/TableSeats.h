// The seats of the table program: a scripted human is the real human client,
// fed through its remote's button and the buttons of the UI's menu popup, and
// the viewer, who closes every other popup.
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
#include "game/TQGameSceneMessageBox.h"
#include "game/TenuraSession.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"
#include "ui/KyvScreenModules.h"

namespace Tenz
{
class cTQCGameState;
class cTQCSimulator;
} // namespace Tenz

namespace TableSim
{

class GameTrace;
class TableRemotes;

class ScriptedHuman
{
public:
    static constexpr s32 kBuyReserve = 200;
    static constexpr s32 kBuildReserve = 300;
    static constexpr s32 kBusChoiceSum = 7;
    static constexpr s32 kAnyTileChoice = 0;

    void Bind(Tenz::cTQCPlayerClient* client, Tenz::cTQCGameState* gameState,
              const Tenz::cTQCSimulator* simulator, s32 seat);
    // Before the clients' step: this frame's taps. While the round waits or
    // the seat's dice tumble for its press, accept (button 1) is tapped on the
    // seat's remote on even frames: pressed a sample before this frame and
    // released a sample before the next. The rest of a roll reads no press.
    void FeedController(u32 frame, const Tenz::cTQGameScene& scene, s32 activePlayer, TableRemotes& remotes);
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
            (m_pClient->m_iDialogBoxHandle != 1 || !ChoiceUp()))
            return;
        DecideNow();
    }
    // A choice's popup is up on the UI's menu popup, not answered yet.
    [[nodiscard]] static bool ChoiceUp()
    {
        const Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule();
        return popup != nullptr && popup->IsActive() && popup->m_NumButtons > 0 &&
               Tenz::gTQGameSceneMessageBox.IsChoiceAwaited();
    }

    [[nodiscard]] s32 GetSeat() const { return m_Seat; }
    // A seat on a remote: its buttons are the remote's only (the choices stay
    // the policy's).
    void SetOnRemote(bool onRemote) { m_bOnRemote = onRemote; }

private:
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
};

// The people watching the table: a popup the seats do not answer (every
// popup but a scripted seat's choice, which its seat answers in the pass that
// shows it) is closed at the next frame, as a viewer pressing its first button
// (a popup without buttons closed). As a participant of the session it asks
// for that frame.
class TableViewer final : public iTenuraSessionParticipant
{
public:
    // Before a frame's pass: presses the first button of a popup still up, a
    // choice awaiting its answer left to its seat.
    void Step();
    [[nodiscard]] u32 NextWork(u32 nowMs) const override;
};

// The table's remotes: a remote per person seat, read by the input module on
// the remote library from the game's first frame to its end. A scripted
// seat's remote is connected at the start and its taps are posted to it; a
// remote seat (TENURA_INPUT) is on remote 0, which the input script connects
// and presses. With a remote seat the platform clock follows the table's (the
// script's times are the table's) and taps are posted for the samples a
// sample before their frames; without one it moves a sample at a time, only
// when the module is to take what was posted (a game's hour of table time
// would otherwise run every periodic alarm of the platform), and a tap's
// release, posted for the sample after its press, is taken by the next
// frame's step.
// The module steps before the clients' step of a frame stepped when it has
// work due (an event the remotes took, a notice, the end of a window or of a
// rumble, the step after a change), and as a participant of the session it
// answers its next due time (the remotes' next event, a notice, the end of a
// window or a rumble): the step after a change only clears edge flags, so it
// waits for the next frame stepped.
class TableRemotes final : public iTenuraSessionParticipant
{
public:
    TableRemotes() = default;
    ~TableRemotes() { Stop(); }
    TableRemotes(const TableRemotes&) = delete;
    TableRemotes& operator=(const TableRemotes&) = delete;

    // Gives the seat remote 0 (and the player that had it the seat's own
    // controller) before the game is set up, as the front end does: the
    // seat's client reads its controller once, at set-up.
    static void TakeRemoteForSetUp(s32 seat);
    // Starts the module with the table's clock at nowMs and connects the
    // remotes of the person seats in the mask (bit per seat) other than
    // remoteSeat (-1 for none), whose remote 0 the input script feeds; a tap
    // lasts frameMs. False (and a line) when the remote library does not come
    // up.
    bool Start(u32 personSeats, s32 remoteSeat, u32 nowMs, u32 frameMs);
    void Stop();
    // The seat's tap of accept for the frame at the clock last stepped to or
    // set (SetNow): button 1 down for this frame's step, up for the next
    // frame's. Nothing before Start or for a seat without a controller.
    void TapAccept(s32 seat);
    // The frame's clock, before the seats tap.
    void SetNow(u32 nowMs) { m_NowMs = nowMs; }
    // Lets the remotes take what is due by the frame and steps the module
    // when it has work due.
    void Step(u32 nowMs);
    [[nodiscard]] u32 NextWork(u32 nowMs) const override;
    [[nodiscard]] bool IsStarted() const { return m_pInput != nullptr; }
    // With a trace, each step that turns on slots of the remote seat's
    // controller writes them: "F input remote 0 seat S on SLOT...". Not owned.
    void SetTrace(GameTrace* trace) { m_pTrace = trace; }

    // The platform clock starts this far behind the table's: the remotes
    // connect and the module takes them half-way, and the first frame's taps
    // fall on samples before it.
    static constexpr u32 kLeadMs = 100;

private:
    void TraceTurnedOn() const;
    // Lets the remotes take what is due by the frame; true when the clock
    // moved for it.
    bool TakeEvents(u32 nowMs);
    // The sample a sample before the table's time ms.
    [[nodiscard]] s64 SampleBefore(u32 ms) const;

    Jx::Input::InputManManager* m_pInput = nullptr;
    GameTrace* m_pTrace = nullptr;
    s32 m_RemoteSeat = -1;
    bool m_bMapped = false;
    u32 m_FrameMs = 0;
    u32 m_NowMs = 0;
    u32 m_StartMs = 0;           // the table's clock at the platform's start
    u32 m_PlatformMs = 0;        // the table's clock the platform's has reached
    bool m_bEventsTaken = false; // since the last step
    bool m_bFollow = false;      // the platform clock follows the table's
    bool m_bPosted = false;      // a tap posted since the last step (no follow)
    // The table's time of each controller's owed release (no follow).
    u32 m_ReleaseAt[Jx::Input::InputManManager::kControllerCount] = {};
    s64 m_PlatformStart = 0;
};

} // namespace TableSim

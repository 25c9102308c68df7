// One running game's frame: the engine's modules, the board scene and its
// screens, and the game module's in-game step, in the module manager's order,
// paced by the deadlines the participants report.
//
// The top-level game module (Tenura) owns one session for the program and
// starts it when a game's simulator is set up, with the services its world
// gives (start-up assembles the complete set: the program's world and the
// table's take them from the same code); the session stops when the engine is
// destroyed. While it runs:
// - The board scene module's pass (StepBoardScene) steps the engine's three
//   modules on the session's own entity (no level places them: the entity
//   manager's step of them falls here, before the scene), then the session's
//   scene, then, in play, the screens in the order given (auction, card,
//   towers). The game module's pass follows with the time of play, the
//   message box and the router. A program without a module manager (the
//   table, tests) runs both with Pass.
// - The scene calls back into the simulator through the session's one set of
//   scene callbacks; the session tells an observer of each finished roll.
// - NextWork answers the earliest game time at which any participant's step
//   could change anything: the dealer, the simulator, each seated client,
//   the scene, the screens, the message box, the game module and any
//   participant a program adds (rules/NextWork.h); a scene callback's
//   change to the simulator is the simulator's to answer for. A pass after
//   which a record waits in any queue is followed by a pass. A driver that
//   steps the clock itself may then pass over the frames before that time
//   (PassOver), whole passes, never a participant inside one; the scene and
//   the screens keep the clock of the last frame passed over, as if they had
//   been stepped with nothing to do or with only their own work (IdleFrames).
// Main thread only.
#pragma once

#include <memory>

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"
#include "rules/NextWork.h"
#include "rules/Presenter.h"
#include "rules/TQSceneCallbacks.h"

class Tenura;

namespace Tenz
{
class cTQCGameState;
class cTQCSimulator;
class cTQGameScene;
} // namespace Tenz

namespace Entities
{
struct TenuraEngineModules;
}

// A participant of a running game that waits on time, in the session's words:
// NextWork is the earliest game time (whole milliseconds) at which its step
// could change anything, for a step at nowMs or later (Tenz::kNoWork: never
// by itself).
class iTenuraSessionParticipant
{
public:
    [[nodiscard]] virtual u32 NextWork(u32 nowMs) const = 0;

protected:
    ~iTenuraSessionParticipant() = default;
};

// A screen the board scene steps after the scene, once a pass of play, at the
// pass's game time; Close takes it down when the game's session stops.
class iTenuraSessionScreen : public iTenuraSessionParticipant
{
public:
    virtual void Step(u32 nowMs) = 0;
    virtual void Close() {}
    // The earliest game time at which a Step changes only what the screen
    // answers the rules at their later steps, nothing a participant acts on
    // in that frame's pass: a frame passed over as the last one, whose Step
    // the screens then take, does it as well (NextWork leaves it out).
    // kNoWork by default: none.
    [[nodiscard]] virtual u32 NextOwnWork(u32 nowMs) const
    {
        static_cast<void>(nowMs);
        return Tenz::kNoWork;
    }

protected:
    ~iTenuraSessionScreen() = default;
};

// What a program around the session watches (the table's seats, trace and
// statistics); the program has none. Every call has a default that does
// nothing.
class iTenuraSessionObserver
{
public:
    enum class eStep : u8
    {
        Dealer,     // before the dealer's module
        Simulator,  // before the simulator's module
        Clients,    // before the clients' module, whether or not the clients step
        Presenter,  // before the scene and the screens
        GameModule, // before the game module's in-game step
    };
    // The steps an observer is told of: a bit per step.
    [[nodiscard]] static constexpr u32 StepBit(eStep step) { return 1u << static_cast<u32>(step); }
    static constexpr u32 kAllSteps = 0x1f;
    virtual void OnStep(eStep step) { static_cast<void>(step); }
    // Around the clients' step, only in a pass in which the clients step.
    virtual void BeforeClients() {}
    virtual void AfterClients() {}
    // A roll the scene reports, before the simulator is told.
    virtual void OnDiceRollFinished(s32 player, s32 numDice, const s32* faces)
    {
        static_cast<void>(player);
        static_cast<void>(numDice);
        static_cast<void>(faces);
    }

protected:
    ~iTenuraSessionObserver() = default;
};

class TenuraSession
{
public:
    static constexpr u32 kMaxScreens = 4;
    static constexpr u32 kMaxParticipants = 4;

    // The services the game is shown through: the presenter (its scene entry
    // is the session's own), the screens stepped after the scene, and what
    // lets go of the game when the session stops (none: nothing). Not owned.
    struct sServices
    {
        Tenz::sTQPresenter presenter;
        iTenuraSessionScreen* screens[kMaxScreens] = {};
        u32 numScreens = 0;
        void (*releaseGame)() = nullptr;
    };

    TenuraSession();
    ~TenuraSession();
    TenuraSession(const TenuraSession&) = delete;
    TenuraSession& operator=(const TenuraSession&) = delete;

    // Starts the session on the game's simulator and state: builds the scene,
    // gives the simulator the presenter, binds the scene and its callbacks and
    // hands the board scene module its pass. A running session is stopped
    // first.
    void Start(Tenz::cTQCSimulator& simulator, Tenz::cTQCGameState& gameState, const sServices& services);
    // Closes the screens, drops the scene and lets go of the simulator.
    void Stop();
    [[nodiscard]] bool IsRunning() const { return m_pSimulator != nullptr; }

    // The board scene module's pass at the pass's game time.
    void StepBoardScene(const cTime& time);
    // One whole pass for a program without the module manager: the board
    // scene module's, then the game module's.
    void Pass(const cTime& time);

    // The earliest work of every participant (see the header).
    [[nodiscard]] u32 NextWork(u32 nowMs) const;
    // The whole frames of stepMs before the pass at which the earliest work
    // falls, after a pass whose next one would be at nowMs: 0 when that next
    // pass has work (a record waits, an answer is due); kNoFrames when no
    // participant will ever have work by itself. Work that changes only the
    // scene's or a screen's own state (their NextOwnWork) is no pass's: its
    // frame is passed over too, as the last one, whose scene Update and
    // screen steps do it; ownWorkLast (when given) tells whether the frames
    // end so, after which a driver asks again rather than stepping the next
    // frame in full.
    static constexpr u32 kNoFrames = 0xffffffffu;
    [[nodiscard]] u32 IdleFrames(u32 nowMs, u32 stepMs, bool* ownWorkLast = nullptr) const;
    // Passes over frames frames of the in-game clock (frames * stepMs): the
    // clock moves on, and the scene and the screens note the game time of the
    // last one.
    void PassOver(u32 frames, u32 stepMs);

    // A participant a program adds for the game (not owned; at most
    // kMaxParticipants). A stopped session keeps them.
    void AddParticipant(const iTenuraSessionParticipant* participant);
    void RemoveParticipant(const iTenuraSessionParticipant* participant);
    // The observer (none: null) and the steps it is told of (StepBit).
    void SetObserver(iTenuraSessionObserver* observer, u32 steps = iTenuraSessionObserver::kAllSteps)
    {
        m_pObserver = observer;
        m_TellSteps = observer != nullptr ? steps : 0;
    }

    // The scene of the running game (none outside one) and the callbacks the
    // screens call the rules engine through (valid as long as the session).
    [[nodiscard]] Tenz::cTQGameScene* GetScene() const { return m_pScene.get(); }
    [[nodiscard]] Tenz::iTQSceneCallbacks& GetSceneCallbacks() { return m_Callbacks; }

    // Whether a record waits in any queue of the packet transport.
    [[nodiscard]] static bool AnyRecordWaiting();

private:
    // The scene's and the screens' calls into the simulator of the running
    // game.
    class SceneCallbacks final : public Tenz::iTQSceneCallbacks
    {
    public:
        explicit SceneCallbacks(TenuraSession& session) : m_Session(session) {}
        void DiceRollFinished(s32 player, s32 numDice, s32* faces) override;
        void SendDiceStopMessage(s32 player) override;
        s32 GetActivePlayerID() override;
        void EndRound() override;
        void EndAuction() override;
        void BankruptPlayer(s32 payer, s32 payee) override;

    private:
        TenuraSession& m_Session;
    };

    void Tell(iTenuraSessionObserver::eStep step)
    {
        if ((m_TellSteps & iTenuraSessionObserver::StepBit(step)) != 0)
            m_pObserver->OnStep(step);
    }
    void StepEngine(const cTime& time);
    // The earliest work of the running game's own participants.
    [[nodiscard]] u32 NextGameWork(const Tenura& game, u32 nowMs) const;

    SceneCallbacks m_Callbacks{*this};
    Tenz::cTQCSimulator* m_pSimulator = nullptr;
    std::unique_ptr<Tenz::cTQGameScene> m_pScene;
    std::unique_ptr<Entities::TenuraEngineModules> m_pEngine;
    sServices m_Services;
    const iTenuraSessionParticipant* m_Participants[kMaxParticipants] = {};
    iTenuraSessionObserver* m_pObserver = nullptr;
    u32 m_TellSteps = 0;
};

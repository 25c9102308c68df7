/*
 * Steps one game's rules engine, scene and screens in a fixed order, and works out how many frames
 * a driver can leave out between steps. Start ties the simulator, scene, callbacks and board
 * module together and Stop undoes it; m_pSimulator doubles as the running flag, which the scene
 * callbacks test before each call. NextWork gathers deadlines as game times, IdleFrames turns the
 * earliest into a frame count, and PassOver applies such a count to the in-game clock.
 */
#include "game/TenuraSession.h"

#include "foundation/loop/Clocks.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "rules/Dealer.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"

using namespace Tenz;

void TenuraSession::SceneCallbacks::DiceRollFinished(s32 player, s32 numDice, s32* faces)
{
    // The observer is told before the running check, so it hears of a roll even when no simulator
    // is set.
    if (m_Session.m_pObserver != nullptr)
        m_Session.m_pObserver->OnDiceRollFinished(player, numDice, faces);
    if (m_Session.m_pSimulator == nullptr)
        return;
    // The simulator takes its faces as long, so they are copied into a wider array of three.
    // Entries without a die stay 0: faces 4 and 6 become 4, 6, 0.
    long wide[3] = {};
    for (s32 i = 0; i < numDice && i < 3; ++i)
        wide[i] = faces[i];
    m_Session.m_pSimulator->DiceRollFinished(player, numDice, wide);
}

void TenuraSession::SceneCallbacks::SendDiceStopMessage(s32 player)
{
    if (m_Session.m_pSimulator == nullptr)
        return;
    m_Session.m_pSimulator->SendDiceStopMessage(static_cast<unsigned long>(player));
}

s32 TenuraSession::SceneCallbacks::GetActivePlayerID()
{
    // -1 stands for no running game.
    return m_Session.m_pSimulator != nullptr ? static_cast<s32>(m_Session.m_pSimulator->GetActivePlayerID())
                                             : -1;
}

void TenuraSession::SceneCallbacks::EndRound()
{
    if (m_Session.m_pSimulator == nullptr)
        return;
    m_Session.m_pSimulator->EndRound();
}

void TenuraSession::SceneCallbacks::EndAuction()
{
    if (m_Session.m_pSimulator == nullptr)
        return;
    m_Session.m_pSimulator->EndAuction();
}

void TenuraSession::SceneCallbacks::BankruptPlayer(s32 payer, s32 payee)
{
    if (m_Session.m_pSimulator == nullptr)
        return;
    m_Session.m_pSimulator->BankruptPlayer(payer, payee);
}

TenuraSession::TenuraSession() = default;

TenuraSession::~TenuraSession()
{
    Stop();
}

void TenuraSession::Start(cTQCSimulator& simulator, cTQCGameState& gameState, const sServices& services)
{
    // Must come first: Stop clears the simulator and the services that the next lines set.
    Stop();
    m_pSimulator = &simulator;
    m_Services = services;
    m_pScene = std::make_unique<cTQGameScene>();
    m_pScene->Bind(&m_Callbacks, &gameState);
    // Built by the first start and kept by Stop, so later games step the same modules.
    if (m_pEngine == nullptr)
        m_pEngine = std::make_unique<Entities::TenuraEngineModules>();
    // Replaces any scene entry the caller filled in, and has to happen before the simulator is
    // given the presenter.
    m_Services.presenter.m_pScene = m_pScene.get();
    simulator.SetPresenter(m_Services.presenter);
    // This hands out the address of a member of the simulator; Stop sets it back to null.
    cTQCPlayerClient::SetTenurizeSequenceFlag(&simulator.m_IsPlayingTenurizeSeq);
    cTQGameSceneBoard::GetSingleton()->SetSession(this);
}

void TenuraSession::Stop()
{
    // Makes a repeated Stop harmless, including the destructor's after an explicit one.
    if (!IsRunning())
        return;
    cTQGameSceneBoard::GetSingleton()->SetSession(nullptr);
    // The screens close while the simulator and the scene are still set, so a callback made from
    // Close still gets through.
    for (u32 i = 0; i < m_Services.numScreens; ++i)
        m_Services.screens[i]->Close();
    if (m_Services.releaseGame != nullptr)
        m_Services.releaseGame();
    cTQCPlayerClient::SetTenurizeSequenceFlag(nullptr);
    m_pScene.reset();
    m_Services = sServices();
    m_pSimulator = nullptr;
}

// Needs the modules that Start builds, so it is called only after StepBoardScene's running check.
void TenuraSession::StepEngine(const cTime& time)
{
    Entities::TenuraEngineModules& engine = *m_pEngine;
    Tell(iTenuraSessionObserver::eStep::Dealer);
    static_cast<void>(engine.dealer.Update(time));
    Tell(iTenuraSessionObserver::eStep::Simulator);
    static_cast<void>(engine.simulator.Update(time));
    Tell(iTenuraSessionObserver::eStep::Clients);
    // Asked after the dealer and the simulator have stepped, so the answer reflects the state they
    // left in this pass.
    if (!Tenura::GetSingleton()->ClientsMayStep())
        return;
    if (m_pObserver != nullptr)
        m_pObserver->BeforeClients();
    static_cast<void>(engine.clients.Update(time));
    if (m_pObserver != nullptr)
        m_pObserver->AfterClients();
}

void TenuraSession::StepBoardScene(const cTime& time)
{
    if (!IsRunning())
        return;
    StepEngine(time);
    Tell(iTenuraSessionObserver::eStep::Presenter);
    const u32 nowMs = static_cast<u32>(cTime::TicksToMs(time.m_Ticks));
    // The scene is checked again because an engine step may end the game: Stop drops the scene and
    // sets numScreens to 0, which also empties the loop below.
    if (m_pScene != nullptr)
        m_pScene->Update(nowMs);
    // The state is read after the scene's update, so a change made earlier in this pass already
    // decides whether the screens step.
    if (Tenura::GetSingleton()->GetState() != Tenura::IN_GAME)
        return;
    for (u32 i = 0; i < m_Services.numScreens; ++i)
        m_Services.screens[i]->Step(nowMs);
}

void TenuraSession::Pass(const cTime& time)
{
    static_cast<void>(cTQGameSceneBoard::GetSingleton()->SimUpdate(time));
    Tell(iTenuraSessionObserver::eStep::GameModule);
    static_cast<void>(Tenura::GetSingleton()->SimUpdate(time));
}

u32 TenuraSession::NextWork(u32 nowMs) const
{
    // The earliest answer is the same in any order: those most often due at
    // once are asked first, the participants a program adds last.
    const Tenura& game = *Tenura::GetSingleton();
    // Asking ends as soon as an answer is at or before nowMs: IdleFrames then returns 0, however
    // early the work is.
    u32 next = game.NextWork(nowMs);
    if (next > nowMs && IsRunning())
        next = EarlierWork(next, NextGameWork(game, nowMs));
    for (const iTenuraSessionParticipant* participant : m_Participants)
        if (participant != nullptr && next > nowMs)
            next = EarlierWork(next, participant->NextWork(nowMs));
    return next;
}

u32 TenuraSession::NextGameWork(const Tenura& game, u32 nowMs) const
{
    u32 next = kNoWork;
    if (const cTQCSimulator* simulator = game.GetSimulator())
        next = EarlierWork(next, simulator->NextWork(nowMs));
    if (const cTQCDealer* dealer = game.GetDealer(); dealer != nullptr && next > nowMs)
        next = EarlierWork(next, dealer->NextWork(nowMs));
    // Each seat is asked by its kind. A seat of kind NONE is skipped before its client is
    // dereferenced.
    const s32 seats = game.GetSteppingSeats();
    for (s32 i = 0; i < seats && next > nowMs; ++i)
    {
        const Tenura::eSeatKind kind = game.GetSteppingSeatKind(i);
        if (kind != Tenura::eSeatKind::NONE)
            next = EarlierWork(
                next, Entities::ModuleTenuraClient::SeatNextWork(*game.GetSteppingClient(i), kind, nowMs));
    }
    if (m_pScene != nullptr && next > nowMs)
        next = EarlierWork(next, m_pScene->NextWork(nowMs));
    // The screens count only in play, matching StepBoardScene, which steps them in no other state.
    if (game.GetState() == Tenura::IN_GAME)
        for (u32 i = 0; i < m_Services.numScreens && next > nowMs; ++i)
            next = EarlierWork(next, m_Services.screens[i]->NextWork(nowMs));
    if (next > nowMs)
        next = EarlierWork(next, gTQGameSceneMessageBox.NextWork(nowMs));
    return next;
}

bool TenuraSession::AnyRecordWaiting()
{
    u32 waiting = 0;
    // The counts are combined with OR, so the result is nonzero exactly when some queue has a
    // message waiting.
    for (const sPacketBuffer& queue : cSharedMemoryPacketHandler::m_MessageBuffers)
        waiting |= queue.m_uiNumMessagesWaiting;
    return waiting != 0;
}

u32 TenuraSession::IdleFrames(u32 nowMs, u32 stepMs, bool* ownWorkLast) const
{
    if (ownWorkLast != nullptr)
        *ownWorkLast = false;
    // A zero step would divide by zero below. A waiting record needs the very next pass, whatever
    // the deadlines say.
    if (stepMs == 0 || AnyRecordWaiting())
        return 0;
    const u32 next = NextWork(nowMs);
    if (next <= nowMs)
        return 0;
    // Rounds up, so the next full pass falls at or after the deadline. With nowMs 1000, next 1050
    // and stepMs 16 this is 65 / 16 = 4: the frames at 1000, 1016, 1032 and 1048 are passed over
    // and the pass runs at 1064.
    u32 frames = next == kNoWork ? kNoFrames : (next - nowMs + stepMs - 1) / stepMs;
    // The scene's and the screens' own work falls in a frame passed over, the
    // last one (PassOver steps them there).
    u32 own = kNoWork;
    if (IsRunning() && m_pScene != nullptr)
        own = m_pScene->NextOwnWork(nowMs);
    if (IsRunning() && Tenura::GetSingleton()->GetState() == Tenura::IN_GAME)
        for (u32 i = 0; i < m_Services.numScreens; ++i)
            own = EarlierWork(own, m_Services.screens[i]->NextOwnWork(nowMs));
    if (own != kNoWork && own < next)
    {
        // One more than the rounded-up count, because the frame that does this work is itself
        // passed over. With own at 1020 in the same example, 35 / 16 + 1 = 3 frames, the last at
        // 1032. That is fewer than 4, so it wins.
        const u32 ownFrames = (own - nowMs + stepMs - 1) / stepMs + 1;
        if (ownFrames < frames)
        {
            frames = ownFrames;
            if (ownWorkLast != nullptr)
                *ownWorkLast = true;
        }
    }
    return frames;
}

void TenuraSession::PassOver(u32 frames, u32 stepMs)
{
    if (frames == 0)
        return;
    // The frames passed over had nothing to do: the scene and the screens keep
    // the game time of the last one, which their next step sees, as if they
    // had been stepped then at that frame's clock.
    cTime& clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME];
    const s32 step = static_cast<s32>(cTime::MsToTicks(stepMs));
    // The clock already stands at the first frame passed over, so the last one is frames - 1 steps
    // on. The remaining step is added at the end, after the scene and screens have seen lastMs.
    clock.m_Ticks += static_cast<s32>(frames - 1) * step;
    const u32 lastMs = static_cast<u32>(cTime::TicksToMs(clock.m_Ticks));
    if (IsRunning())
    {
        if (m_pScene != nullptr)
            m_pScene->Update(lastMs);
        if (Tenura::GetSingleton()->GetState() == Tenura::IN_GAME)
            for (u32 i = 0; i < m_Services.numScreens; ++i)
                m_Services.screens[i]->Step(lastMs);
    }
    clock.m_Ticks += step;
}

void TenuraSession::AddParticipant(const iTenuraSessionParticipant* participant)
{
    // Takes the first slot that is empty or already holds this participant. When others fill every
    // slot, nothing is added.
    for (const iTenuraSessionParticipant*& slot : m_Participants)
        if (slot == nullptr || slot == participant)
        {
            slot = participant;
            return;
        }
}

void TenuraSession::RemoveParticipant(const iTenuraSessionParticipant* participant)
{
    // Clears every slot holding it and leaves a gap, which NextWork skips and a later add can
    // fill.
    for (const iTenuraSessionParticipant*& slot : m_Participants)
        if (slot == participant)
            slot = nullptr;
}

/*
 * Runs one table game by calling the rules engine's objects directly, one Step method for each
 * part of a frame. Open builds the game state, dealer, simulator and router and loads the board;
 * Start then ties them together and seats the clients; the Step methods rely on both having run.
 * The choice of a person's or a computer's client is made once in Start, and m_Person and
 * m_pClients carry it to the later steps. Close can follow any stage, because m_Started and
 * m_Buffers record how far set-up got, and Open itself uses it to undo a failed start.
 */
#include "bench/table/TableBaseline.h"

#include <chrono>
#include <cstdio>

#include "game/TQGameSceneManager.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "rules/Dealer.h"
#include "rules/Simulator.h"
#include "rules/board/WorldData.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQGameHost.h"
#include "ui/TQClientsPresenter.h"

namespace TableBench
{

using namespace Tenz;

// The game around the rules engine: the seats' difficulties; no scripts.
struct TableBaseline::Host final : public iTQGameHost
{
    s32 difficulty[TableSim::kNumSeats] = {kNoClient, kNoClient, kNoClient, kNoClient};

    // An id outside 0 to kNumSeats - 1 gets kNoClient instead of a read past the array.
    [[nodiscard]] s32 GetClientDifficulty(s32 playerId) const override
    {
        return playerId >= 0 && playerId < TableSim::kNumSeats ? difficulty[playerId] : kNoClient;
    }
    [[nodiscard]] s32 FindScript(const char*) override { return kNoScript; }
    void RunScript(s32, s32) override {}
};

TableBaseline::TableBaseline() : m_pHost(std::make_unique<Host>()) {}

TableBaseline::~TableBaseline()
{
    static_cast<void>(Close());
}

// On failure the objects built so far are already released, so the caller has nothing to close.
bool TableBaseline::Open(const TableSim::TableGameSetUp& g)
{
    m_NumSeats = g.numSeats;
    m_SkipIdle = g.options.skipIdle;
    cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
    // Set as soon as the buffers exist, so that Close destroys them once, on the failure paths
    // below too.
    m_Buffers = true;
    m_pGameState = std::make_unique<cTQCGameState>();
    m_pDealer = std::make_unique<cTQCDealer>();
    m_pSimulator = std::make_unique<cTQCSimulator>();
    m_pRouter = std::make_unique<cNetworkRouter>();
    cTQCGameState& state = *m_pGameState;
    if (!state.Load(Entities::GetClassicWorldData()))
    {
        std::fprintf(stderr, "TableBench: the board data does not load\n");
        static_cast<void>(Close());
        return false;
    }
    state.m_uiNumPlayers = static_cast<u32>(m_NumSeats);
    if (!state.Initialise(g.setup, &g.rules))
    {
        std::fprintf(stderr, "TableBench: the game state does not start\n");
        static_cast<void>(Close());
        return false;
    }
    for (s32 i = 0; i < m_NumSeats; ++i)
        m_pHost->difficulty[i] = g.setup.mPlayerTypes[i];
    // The difficulties are filled in before the state can ask for them. The state gets a raw
    // pointer: the host stays owned here, and Close detaches it before the state is destroyed.
    state.SetHost(m_pHost.get());
    if (!g.holdPersonalities(state))
    {
        static_cast<void>(Close());
        return false;
    }
    Tenura::GetSingleton()->ResetForGame();
    return true;
}

// Needs a successful Open. The pointers written to clients point into this object's own arrays, so
// the caller must not delete them or use them after this object is gone.
bool TableBaseline::Start(const TableSim::TableGameSetUp& g, const sTQPresenter& presenter,
                          cTQGameSceneManager& scene, cTQCClient** clients)
{
    m_pScene = &scene;
    m_Started = true;
    cTQCGameState& state = *m_pGameState;
    cTQCDealer& dealer = *m_pDealer;
    cTQCSimulator& sim = *m_pSimulator;
    cTQCClient::SetGameSetup(&g.setup, false);
    static_cast<void>(dealer.Init(&state));
    dealer.SetSimulator(&sim);
    dealer.SetLocalHost(true);
    cTQCSimulator::SetClientBinder(&cTQCClient::BindSeat);
    sim.SetPresenter(presenter);
    static_cast<void>(sim.Init(&state, kFirstSimulatorID));
    sim.SetIsUserInputRequired(Tenz_CLI::IsUserInputRequired());
    cTQCPlayerClient::SetTenurizeSequenceFlag(&sim.m_IsPlayingTenurizeSeq);
    iTQPresenterClients::Install(cTQClientsPresenter::GetSingleton());
    cPacketHandler::ResetClientUIDs(kFirstSimulatorID);
    for (s32 i = 0; i < m_NumSeats; ++i)
    {
        m_Person[i] = g.setup.mPlayerTypes[i] == cTQCClient::ePT_Human;
        // Each seat number has an entry in both arrays, and the player type picks one. With a
        // person in seat 0 and a computer in seat 1, m_People[0] and m_Computers[1] play. The cast
        // gives both branches of the conditional one pointer type.
        m_pClients[i] = m_Person[i] ? static_cast<cTQCClient*>(&m_People[i]) : &m_Computers[i];
        static_cast<void>(m_pClients[i]->Init());
        sim.AddClient(m_pClients[i], i);
        clients[i] = m_pClients[i];
    }
    sim.SetNumPlayersInStartRoll(static_cast<u32>(m_NumSeats));
    static_cast<void>(m_pRouter->Init(true, kFirstSimulatorID));
    return true;
}

void TableBaseline::StepDealer(const cTime&, TableSim::TableTap& tap)
{
    tap.SetStep("dealer");
    static_cast<void>(m_pDealer->Update());
}

void TableBaseline::StepSimulator(const cTime&)
{
    static_cast<void>(m_pSimulator->Update());
}

bool TableBaseline::ClientsStep(cTQCClient* const* clients, s32 numSeats) const
{
    for (s32 i = 0; i < numSeats; ++i)
        if (!clients[i]->Ready())
            return false;
    return true;
}

void TableBaseline::StepClients(const cTime&, TableSim::TableTap& tap)
{
    for (s32 i = 0; i < m_NumSeats; ++i)
    {
        cTQCClient& client = *m_pClients[i];
        // For a person's seat the test stops at m_Person, so TakeTrade is not called and the step
        // is not timed.
        const bool trading =
            !m_Person[i] && (tap.TakeTrade(client.m_PacketHandler.GetUID()) ||
                             client.m_CurrentTransaction == TenuraTransactionType::SEND_TRADE_OFFER);
        // A trading seat is updated even if it would count as idle. Only a person's timer has a
        // say here: for a computer the second argument is false.
        if (!trading && m_SkipIdle &&
            client.IsIdle(!m_Person[i], m_Person[i] && m_People[i].m_Timer.IsRunning()))
            continue;
        if (!trading)
        {
            client.Update();
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        client.Update();
        m_TradeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

void TableBaseline::StepScene(const cTime&, u32 nowMs)
{
    m_pScene->Update(nowMs);
}

void TableBaseline::StepLast(const cTime&, TableSim::TableTap& tap)
{
    cTQGameSceneMessageBox::GetSingleton()->Update();
    tap.SetStep("router");
    static_cast<void>(m_pRouter->Update());
}

void TableBaseline::StepQuietDealer(const cTime&)
{
    static_cast<void>(m_pDealer->Update());
}

// A person's seat with work is stepped, and so is a computer bidder whose jump
// pause runs (it counts down frame by frame).
void TableBaseline::StepQuietClients(const cTime&)
{
    for (s32 i = 0; i < m_NumSeats; ++i)
    {
        // m_SkipIdle is not consulted here, so idle seats are passed over even when it is off.
        const bool work = m_Person[i]
                              ? !m_People[i].IsIdle(false, m_People[i].m_Timer.IsRunning())
                              : !m_Computers[i].IsIdle(true, false) && m_Computers[i].m_Timer.IsRunning();
        if (work)
            m_pClients[i]->Update();
    }
}

void TableBaseline::CountPlayTime(u32 ms)
{
    Tenura::GetSingleton()->m_TotalGameElapseTime += ms;
}

// A repeated call finds null pointers and cleared flags and does nothing more. A game that was
// opened but not started skips the Deinit calls and only has its host detached.
bool TableBaseline::Close()
{
    if (m_Started)
    {
        for (s32 i = 0; i < m_NumSeats; ++i)
            m_pClients[i]->Deinit();
        m_pGameState->SetHost(nullptr);
        m_pRouter->Deinit();
        m_pSimulator->Deinit();
        m_pDealer->Deinit();
        m_pGameState->Deinit();
    }
    else if (m_pGameState != nullptr)
    {
        m_pGameState->SetHost(nullptr);
    }
    m_Started = false;
    // The state goes after the simulator and dealer, which were given its address in Start. The
    // message buffers, created before all of these objects, go last.
    m_pRouter.reset();
    m_pSimulator.reset();
    m_pDealer.reset();
    m_pGameState.reset();
    if (m_Buffers)
        cSharedMemoryPacketHandler::DestroyMessageBuffers();
    m_Buffers = false;
    m_pScene = nullptr;
    return true;
}

} // namespace TableBench

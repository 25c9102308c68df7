// The benchmark's baseline wiring of the table: the loop calls the router,
// dealer, simulator and clients itself, as the table did before it played
// through the game module. It builds the game state, dealer, simulator, router
// and one client per seat of its own, steps them in the game module's order
// (dealer, simulator, clients, board scene and screens, message box, router)
// and counts the time of play itself. It skips the same idle frames and plays
// the same quiet auction frames as the game module's path (a seat with nothing
// to do is passed over; its time in state, which nothing reads, is not
// counted), so both play the same games, packet for packet. It also times the
// computer seats' client steps that receive a trade check or answer a trade
// offer.
#pragma once

#include <memory>

#include "rules/NetworkRouter.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "tools/TableEngine.h"
#include "tools/TableGame.h"

namespace Tenz
{
class cTQCDealer;
class cTQCGameState;
class cTQCSimulator;
} // namespace Tenz

namespace TableBench
{

class TableBaseline final : public TableSim::TableEngine
{
public:
    TableBaseline();
    ~TableBaseline() override;
    TableBaseline(const TableBaseline&) = delete;
    TableBaseline& operator=(const TableBaseline&) = delete;

    bool Open(const TableSim::TableGameSetUp& game) override;
    Tenz::cTQCGameState& GetGameState() override { return *m_pGameState; }
    Tenz::cTQCDealer& GetDealer() override { return *m_pDealer; }
    Tenz::cTQCSimulator& GetSimulator() override { return *m_pSimulator; }
    bool Start(const TableSim::TableGameSetUp& game, const Tenz::sTQPresenter& presenter,
               Tenz::cTQGameSceneManager& scene, Tenz::cTQCClient** clients) override;

    void StepDealer(const cTime& time, TableSim::TableTap& tap) override;
    void StepSimulator(const cTime& time) override;
    bool ClientsStep(Tenz::cTQCClient* const* clients, s32 numSeats) const override;
    void StepClients(const cTime& time, TableSim::TableTap& tap) override;
    void StepScene(const cTime& time, u32 nowMs) override;
    void StepLast(const cTime& time, TableSim::TableTap& tap) override;
    void StepQuietDealer(const cTime& time) override;
    void StepQuietClients(const cTime& time) override;
    void CountPlayTime(u32 ms) override;
    bool Close() override;

    // Seconds the computer seats' trading steps took, over every game played.
    [[nodiscard]] double GetTradeSeconds() const { return m_TradeSeconds; }

private:
    struct Host;

    std::unique_ptr<Host> m_pHost;
    std::unique_ptr<Tenz::cTQCGameState> m_pGameState;
    std::unique_ptr<Tenz::cTQCDealer> m_pDealer;
    std::unique_ptr<Tenz::cTQCSimulator> m_pSimulator;
    std::unique_ptr<Tenz::cNetworkRouter> m_pRouter;
    Tenz::cTQCPlayerClient m_People[TableSim::kNumSeats];
    Tenz::cTQCAIClient m_Computers[TableSim::kNumSeats];
    Tenz::cTQCClient* m_pClients[TableSim::kNumSeats] = {};
    bool m_Person[TableSim::kNumSeats] = {};
    s32 m_NumSeats = 0;
    bool m_Started = false;
    Tenz::cTQGameSceneManager* m_pScene = nullptr;
    bool m_SkipIdle = true;
    bool m_Buffers = false;
    double m_TradeSeconds = 0.0;
};

} // namespace TableBench

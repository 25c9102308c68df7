#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules/state/BoardVersion.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tools/TableChecks.h"

using namespace Tenz;

namespace
{

// The checks' trace lines written since the last call.
class TraceLines
{
public:
    TraceLines()
    {
        trace.file = std::tmpfile();
        EXPECT_NE(trace.file, nullptr);
    }

    std::string Take()
    {
        std::string out;
        if (trace.file == nullptr)
            return out;
        std::fflush(trace.file);
        std::fseek(trace.file, m_Read, SEEK_SET);
        for (int c = std::fgetc(trace.file); c != EOF; c = std::fgetc(trace.file))
            out += static_cast<char>(c);
        m_Read = std::ftell(trace.file);
        return out;
    }

    TableSim::GameTrace trace;

private:
    long m_Read = 0;
};

// A broken holding is told at every check while it lasts, with the same line,
// also when only money moved since the check that found it; a seat's status
// turning bankrupt is seen though no holding moved with it.
TEST(TableChecks, ABrokenHoldingIsToldAtEveryCheckWhileItLasts)
{
    StateTest::Game game;
    ASSERT_TRUE(game.loaded && game.initialised);
    constexpr u32 kSeats = 2;
    game.Give(0, 1);
    game.Player(0).m_CurrentPlayerStatus = ePS_OnBoard;
    game.Player(1).m_CurrentPlayerStatus = ePS_OnBoard;
    TableSim::MoneyWatch money;
    money.Start(game.state, kSeats);
    TableSim::HoldingsCheck held;
    TraceLines lines;
    const auto check = [&](u32 frame)
    {
        lines.trace.frame = frame;
        return TableSim::CheckInvariants(game.state, kSeats, money, held, lines.trace);
    };
    EXPECT_EQ(check(1), 0u);
    EXPECT_EQ(lines.Take(), "");

    cTQPropertyTile& site = game.OnSquare(1);
    const s32 k = game.state.GetPropertyID(1);
    // Building levels are written in place, the holdings count moved with them.
    site.SetLevel(site.m_LockLevel + 1);
    sBoardVersion::BumpHoldings();
    EXPECT_EQ(check(2), 1u);
    EXPECT_EQ(lines.Take(), "2 invariant level " + std::to_string(k) + "\n");
    sBoardVersion::Bump();
    EXPECT_EQ(check(3), 1u);
    EXPECT_EQ(lines.Take(), "3 invariant level " + std::to_string(k) + "\n");

    game.Player(0).m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_EQ(check(4), 2u);
    EXPECT_EQ(lines.Take(), "4 invariant bankrupt-owns 0\n4 invariant level " + std::to_string(k) + "\n");

    site.SetLevel(0);
    game.Player(0).m_CurrentPlayerStatus = ePS_OnBoard;
    sBoardVersion::BumpHoldings();
    EXPECT_EQ(check(5), 0u);
    EXPECT_EQ(lines.Take(), "");
}

} // namespace

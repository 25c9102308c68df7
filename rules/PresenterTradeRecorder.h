// Where the simulator records each trade record it processes (an offer or an
// answer, as every simulator receives it) for the trade screens. The game
// installs one recorder for all simulators; none installed: nothing is
// recorded. Not owned. Main thread only.
#pragma once

#include "rules/TransactionHelper.h"

namespace Tenz
{

class iTQPresenterTradeRecorder
{
public:
    virtual ~iTQPresenterTradeRecorder() = default;
    virtual void RecordTradeOffer(const TransactionHelper::sCTradeOffer& offer) = 0;

    static void Install(iTQPresenterTradeRecorder* recorder) { s_pInstalled = recorder; }
    [[nodiscard]] static iTQPresenterTradeRecorder* GetInstalled() { return s_pInstalled; }

private:
    static inline iTQPresenterTradeRecorder* s_pInstalled = nullptr;
};

} // namespace Tenz

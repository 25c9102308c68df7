// The table's checks over a game's money and holdings, made after the
// simulator's step of each frame in which what they read moved: the money the
// seats hold against what the bank paid and took, the free-parking pot, and
// the owners, lists, building levels and bank's buildings. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "tools/TableGame.h"

namespace TableSim
{

// The money that Pay and SetMoney move, as the player state's money observer
// reports it, between two checks. Money only enters or leaves the seats through
// the bank: payments to or from the banker (or to nobody), and SetMoney (start
// cash and the rules that set a balance outright). A payment between two seats
// moves nothing in total.
struct MoneyWatch
{
    s64 bankFlow = 0;   // the seats' cash gained from the bank, less what they paid it
    s64 paidToBank = 0; // what the seats paid the bank
    s64 lastCash = 0;   // the seats' cash at the last check
    s32 lastPot = 0;    // the free-parking pot at the last check
    Tenz::cTQPlayerState::sMoneyObserver observer;

    MoneyWatch()
    {
        observer.m_pContext = this;
        observer.m_pOnPay = &OnPay;
        observer.m_pOnSetMoney = &OnSetMoney;
    }

    static bool IsBank(const Tenz::cTQPlayerState* p) { return p == nullptr || p->IsBanker(); }

    static void OnPay(void* context, const Tenz::cTQPlayerState* payer, const Tenz::cTQPlayerState* payee,
                      s32 amount)
    {
        MoneyWatch& w = *static_cast<MoneyWatch*>(context);
        if (IsBank(payer) == IsBank(payee))
            return;
        if (IsBank(payee))
        {
            w.bankFlow -= amount;
            w.paidToBank += amount;
        }
        else
        {
            w.bankFlow += amount;
        }
    }

    static void OnSetMoney(void* context, const Tenz::cTQPlayerState* player, s32 before, s32 after)
    {
        if (!IsBank(player))
            static_cast<MoneyWatch*>(context)->bankFlow += static_cast<s64>(after) - before;
    }

    static s64 SeatCash(Tenz::cTQCGameState& gs, u32 numSeats)
    {
        s64 sum = 0;
        for (u32 i = 0; i < numSeats; ++i)
            sum += gs.GetPlayer(static_cast<s32>(i))->GetMoney();
        return sum;
    }

    void Start(Tenz::cTQCGameState& gs, u32 numSeats)
    {
        bankFlow = paidToBank = 0;
        lastCash = SeatCash(gs, numSeats);
        lastPot = gs.m_TaxBucket;
    }
};

// What the checks over the holdings found, and what they read: the owners,
// the seats' lists, the building levels, the bank's buildings and the seats'
// status. The board's holdings count moves with every owner, building level
// and mortgage, so while it, the layout and the statuses stand the checks
// would find the same again and their findings are told once more as they were.
struct HoldingsCheck
{
    static constexpr u32 kProps = Tenz::cTQGameState::kNumProperties;
    struct Failure
    {
        const char* what = nullptr;
        s32 at = 0;
    };

    bool known = false;
    u64 holdings = 0;
    u64 layout = 0;
    const cTenuraProfile::ClassicRuleSet* rules = nullptr;
    ePlayerStatus status[kNumSeats] = {};
    // Per seat, in the order told: bankrupt-owns, then each owner-list failure.
    bool bankruptOwns[kNumSeats] = {};
    u32 ownerList[kNumSeats] = {};
    // The board's failures (level, owner-link) in property order, then the
    // bank's buildings.
    Failure board[2 * kProps + 1] = {};
    u32 numBoard = 0;
};

// Checks that hold after every simulator step; answers the number broken.
// Money: the seats' cash changes by exactly the bank flows reported since the
// last check. The pot: never below 0; it grows only by what the seats have just
// paid the bank (a credit for a payment that did not happen shows here) and
// shrinks only to 0 when paid out (then it may take a new credit the same way).
// The holdings: every owned property on its owner's list and the other way
// round, levels within the hotel's, a bankrupt seat owning nothing, the bank's
// buildings not below 0 (worked out again only once the holdings moved).
u32 CheckInvariants(Tenz::cTQCGameState& gs, u32 numSeats, MoneyWatch& money, HoldingsCheck& held,
                    GameTrace& trace);

} // namespace TableSim

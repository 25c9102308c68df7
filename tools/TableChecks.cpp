/*
 * Tests a running game's state for contradictions, such as cash that changed without a matching
 * bank flow or a property missing from its owner's list. Findings of the board scan are kept in
 * the HoldingsCheck and reused until a version number, the rule set or a seat's status changes.
 * Cash and pot are tested on each call against the MoneyWatch, which is then reset for the next
 * interval, so a caller passes the same two objects every time.
 */
#include "tools/TableChecks.h"

#include <cstdint>
#include <cstdio>

#include "rules/state/BoardVersion.h"
#include "rules/state/TQPropertyTile.h"

namespace TableSim
{

using namespace Tenz;

// Returns the number of failures, counted even when the trace has no file to write them to. Kept
// board failures count again on each call while they last; a money mismatch counts once, because
// the baselines move on at the end.
u32 CheckInvariants(cTQCGameState& gs, u32 numSeats, MoneyWatch& money, HoldingsCheck& held, GameTrace& trace)
{
    u32 broken = 0;
    const auto fail = [&](const char* what, s32 a)
    {
        ++broken;
        if (trace.file != nullptr)
            std::fprintf(trace.file, "%u invariant %s %d\n", static_cast<unsigned>(trace.frame), what,
                         static_cast<int>(a));
    };
    constexpr u32 kProps = HoldingsCheck::kProps;
    const u32 seats = numSeats < static_cast<u32>(kNumSeats) ? numSeats : static_cast<u32>(kNumSeats);
    const cTenuraProfile::ClassicRuleSet* rules = gs.GetRuleSet();
    // These values decide whether the scan runs, so a change to anything it reads is noticed only
    // once one of them differs.
    bool same = held.known && held.holdings == sBoardVersion::GetHoldings() &&
                held.layout == sBoardVersion::GetLayout() && held.rules == rules;
    for (u32 i = 0; i < seats && same; ++i)
        same = held.status[i] == gs.GetPlayer(static_cast<s32>(i))->GetPlayerStatus();
    if (!same)
    {
        // The board's failures are written from the first again; the rest
        // starts afresh.
        for (u32 i = 0; i < static_cast<u32>(kNumSeats); ++i)
        {
            held.status[i] = ePlayerStatus{};
            held.bankruptOwns[i] = false;
            held.ownerList[i] = 0;
        }
        held.numBoard = 0;
        held.known = true;
        held.holdings = sBoardVersion::GetHoldings();
        held.layout = sBoardVersion::GetLayout();
        held.rules = rules;
        // The board's properties lie in one array: listed[k] has bit i when
        // seat i's list holds property k (what OwnsProperty would find).
        const cTQPropertyTile* const board = gs.GetProperty(0);
        // Works on integer addresses because t may point outside the board array, where pointer
        // subtraction is undefined. A tile three sizes past the first gives 3; null, a misaligned
        // address or one past the end gives kProps, meaning not on the board.
        const auto boardIndex = [board](const cTQPropertyTile* t) -> u32
        {
            const auto at = reinterpret_cast<std::uintptr_t>(t);
            const auto first = reinterpret_cast<std::uintptr_t>(board);
            if (board == nullptr || at < first || (at - first) % sizeof(cTQPropertyTile) != 0)
                return kProps;
            const std::uintptr_t k = (at - first) / sizeof(cTQPropertyTile);
            return k < kProps ? static_cast<u32>(k) : kProps;
        };
        // One bit per seat in a u8 leaves room for eight seats. If seats 0 and 2 both list
        // property 5, listed[5] is 5.
        u8 listed[kProps] = {};
        const cTQPlayerState* seat[kNumSeats] = {};
        for (u32 i = 0; i < seats; ++i)
        {
            const cTQPlayerState& p = *gs.GetPlayer(static_cast<s32>(i));
            seat[i] = &p;
            held.status[i] = p.GetPlayerStatus();
            held.bankruptOwns[i] = p.GetPlayerStatus() == ePS_Bankrupt && p.GetNumOwnedProperties() != 0;
            for (s32 k = 0; k < p.GetNumOwnedProperties(); ++k)
            {
                const cTQPropertyTile* t = p.GetOwnedProperties()[k];
                // Checks the link from list to tile; the loop over the board checks the way back,
                // from tile to list.
                if (t == nullptr || t->GetOwner() != &p)
                    ++held.ownerList[i];
                const u32 at = boardIndex(t);
                if (at < kProps)
                    listed[at] = static_cast<u8>(listed[at] | 1u << i);
            }
        }
        // Nothing here checks the bound: the scan adds at most two entries per property and one
        // for the bank, so board needs room for 2 * kProps + 1.
        const auto boardFail = [&held](const char* what, s32 a) { held.board[held.numBoard++] = {what, a}; };
        const cTQPlayerState* banker = gs.GetBanker();
        for (u32 k = 0; board != nullptr && k < kProps; ++k)
        {
            const cTQPropertyTile* t = board + k;
            if (t->GetLevel() < 0 || t->GetLevel() > t->m_LockLevel)
                boardFail("level", static_cast<s32>(k));
            const cTQPlayerState* owner = t->GetOwner();
            if (owner == nullptr || owner == banker)
                continue;
            s32 at = 0;
            while (at < kNumSeats && seat[at] != owner)
                ++at;
            // An owner that is none of the scanned seats has no bits in listed and is asked
            // directly.
            const bool owns = at < kNumSeats ? (listed[k] >> at & 1u) != 0 : owner->OwnsProperty(t);
            if (!owns)
                boardFail("owner-link", static_cast<s32>(k));
        }
        if (gs.GetNumHousesLeft() < 0 || gs.GetNumHotelsLeft() < 0)
            boardFail("bank-buildings", gs.GetNumHousesLeft());
    }
    for (u32 i = 0; i < seats; ++i)
    {
        if (gs.GetPlayer(static_cast<s32>(i))->GetMoney() < 0)
            fail("negative-cash", static_cast<s32>(i));
        if (held.bankruptOwns[i])
            fail("bankrupt-owns", static_cast<s32>(i));
        for (u32 n = 0; n < held.ownerList[i]; ++n)
            fail("owner-list", static_cast<s32>(i));
    }
    for (u32 n = 0; n < held.numBoard; ++n)
        fail(held.board[n].what, held.board[n].at);

    const s64 cash = MoneyWatch::SeatCash(gs, numSeats);
    // With lastCash 6000, a bankFlow of 200 and cash now 6150, the failure reports -50.
    if (cash - money.lastCash != money.bankFlow)
        fail("money", static_cast<s32>(cash - money.lastCash - money.bankFlow));
    const s32 pot = gs.m_TaxBucket;
    // A pot that shrank is taken as emptied and refilled from 0: going from 300 to 50 counts as 50
    // added, just as 300 to 350 does. The amount added may be less than paidToBank but not more.
    const s32 potBase = pot < money.lastPot ? 0 : money.lastPot;
    if (pot < 0)
        fail("pot-negative", pot);
    else if (pot - potBase > money.paidToBank)
        fail("pot-credit", pot - potBase);
    // Runs after failures as well, so the next call measures only what happens from here on.
    money.bankFlow = money.paidToBank = 0;
    money.lastCash = cash;
    money.lastPot = pot;
    return broken;
}

} // namespace TableSim

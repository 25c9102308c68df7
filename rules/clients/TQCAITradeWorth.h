// What a trade is worth to one computer seat: its values for the seat and for
// the other side, and the parts of those values the seat keeps.
//
// The valuation: every property in a group the trade touches is taken off at
// what it is worth to its owner now (its buildings sold back when a member of
// the group changes hands and the rules do not let buildings travel) and
// added at what it is worth to its owner after the trade; the personalities'
// premium is added per property got and taken off per property given; cash
// and cards move value from one side to the other. ValueInFull works that out
// from the squares; every other answer here is the same figure from kept
// parts (the differential tests compare the two).
//
// What is kept, and when it is dropped:
//  - For one check (a trade check or the answer to an offer; cCheck opens and
//    closes it): each seat's worth factor of each property as it stands,
//    which properties can be traded, and per opponent the two premiums.
//    Nothing on the board changes while a check runs.
//  - From check to check: per opponent, group and choice of the group's listed
//    members, what the group adds to each side; per seat and property what the
//    property adds alone, what its group is worth as it stands and the seat's
//    standing worth factor; whole trades (lists and opponent) without their
//    cash and cards; the ranking of one-property trades.
//    Everything goes (a new generation) when the game, the board's layout
//    count, this seat, a seat's personality or difficulty, the rules the values
//    read or the card's worth changes. Within a generation the group parts are
//    keyed by the group's holdings code (owners, levels, mortgages), and the
//    board is read again only when the board's holdings count has moved since
//    the last check: then whole trades go, and the groups whose squares moved
//    are coded again. Every change to an owner, a level or a mortgage moves
//    that count (the squares are written through the game state only).
//
// Main thread only; one per computer seat.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rules/clients/TQCAIClient.h"

namespace Tenz
{

class cTQCAITradeWorth
{
public:
    using cTradeFleshedOut = cTQCAIClient::cTradeFleshedOut;
    using sNetValues = cTQCAIClient::sNetValues;
    using sTradeSums = cTQCAIClient::sTradeSums;
    static constexpr s32 kNumSeats = cTQCAIClient::kNumSeats;
    static constexpr s32 kNumProperties = cTQCAIClient::kNumProperties;

    explicit cTQCAITradeWorth(cTQCAIClient& me);
    ~cTQCAITradeWorth();
    cTQCAITradeWorth(const cTQCAITradeWorth&) = delete;
    cTQCAITradeWorth& operator=(const cTQCAITradeWorth&) = delete;

    // One check, while it lives: the kept values are used only inside one.
    class cCheck
    {
    public:
        explicit cCheck(cTQCAITradeWorth& worth);
        ~cCheck();
        cCheck(const cCheck&) = delete;
        cCheck& operator=(const cCheck&) = delete;

    private:
        cTQCAITradeWorth& m_Worth;
    };
    [[nodiscard]] bool InCheck() const { return m_InCheck; }
    // Drops everything kept from check to check.
    void Forget();

    // The trade's values (its offered properties already on its lists): from
    // kept parts inside a check, else in full.
    void Value(cTradeFleshedOut& trade);
    // The same worked out from the squares, whether a check runs or not.
    void ValueInFull(cTradeFleshedOut& trade);

    // Whether the trade's values are kept in the running check.
    [[nodiscard]] bool Keeps(const cTradeFleshedOut& trade);
    // A kept trade's sums (without cash and cards).
    [[nodiscard]] sTradeSums Sums(const cTradeFleshedOut& trade);
    // Keeps sums as the trade's, for a later valuation of the same lists.
    void KeepSums(const cTradeFleshedOut& trade, const sTradeSums& sums);
    // The sums of the kept trade whose sums are given with the property at
    // index added (mine: to my give list, else to my get list; on neither
    // list yet).
    [[nodiscard]] sTradeSums SumsWithProperty(const cTradeFleshedOut& trade, const sTradeSums& sums,
                                              s32 index);
    // That longer trade, valued, into out.
    void ValueWithProperty(const cTradeFleshedOut& trade, const sTradeSums& sums, s32 index,
                           cTradeFleshedOut& out);
    // Which properties can change hands (bit per index).
    [[nodiscard]] u32 Tradable();
    // The properties the trade's two sides hold, as this check read them; every
    // property when not known.
    [[nodiscard]] u32 HeldBySides(const cTradeFleshedOut& trade) const;
    // Whether the trade of the property at index alone from its owner is
    // valued from kept values in the running check; its values when so.
    [[nodiscard]] bool ValuesAlone(cTQPlayerState& owner, s32 index, sNetValues& values);
    // The trade of one property alone from a seat still playing that is worth
    // the most to me among the eligible ones (eligible(index, valueForMe));
    // false when none is. The best first, equals by index.
    [[nodiscard]] bool BestAlone(cTradeFleshedOut& best, const std::function<bool(s32, s32)>& eligible);

    // What a trade with these sums and this cash and cards is worth.
    [[nodiscard]] static sNetValues Finish(const sTradeSums& sums, s64 goods);
    // What the trade's cash and cards move from me to the other.
    [[nodiscard]] static s64 Goods(const cTradeFleshedOut& trade);
    static void SetValues(cTradeFleshedOut& trade, const sNetValues& values);
    // The offer's properties on the trade's lists, and the lists held to the board.
    static void ListOfferedProperties(cTradeFleshedOut& trade);
    // The personality's premium per property, in whole units.
    [[nodiscard]] static s32 Premium(const sTQPersonalityData& p);
    // A seat's player still in the game (not the bank, bankrupt or inactive).
    [[nodiscard]] static bool InGame(const cTQPlayerState* player);
    // A property's worth in a trade: its price, less what lifting its mortgage costs.
    [[nodiscard]] static s64 TradeValue(const cTQPropertyTile& property, s32 mortgageRate);
    // The game's mortgage rate (0 without rules).
    [[nodiscard]] static s32 MortgageRate(const cTQCGameState* game);

    // For tests: the generation of the kept values, whether this check read
    // the kept values with the seat's player, and the kept ranking of
    // one-property trades (index and values; empty when none is kept).
    [[nodiscard]] u64 Generation() const;
    [[nodiscard]] bool ReadWith(s32 seat) const;
    [[nodiscard]] std::vector<s32> KeptRanking() const;

private:
    struct sKept;
    struct sCheckState;
    struct sValuation;
    struct sSeats;

    // The full valuation, with the check's standing worth factors when one runs.
    void FullValuation(cTradeFleshedOut& trade);
    // Checks the kept values against the board, once a check.
    void Refresh();
    // A seat's worth factor of a property (board index) as the board stands.
    [[nodiscard]] f32 StandingWorth(cTQPlayerState& who, const cTQPropertyTile& property, s32 index);
    [[nodiscard]] bool CanTrade(const cTQPropertyTile& property, s32 index);
    // What the listed properties' count adds through the premiums (read once
    // a check per opponent).
    void AddPremiums(const cTQPlayerState& other, s64 count, s64& forMe, s64& forOpponent) const;
    // Adds what the property at index adds to a kept trade with other (at
    // seat) in which it is its group's only listed member, on my give list or
    // my get list: kept by seat and property while its group's holdings stand.
    void AddAlonePart(cTQPlayerState* other, s32 seat, s32 index, bool gives, sTradeSums& sums);
    // The kept ranking of one-property trades with the trades of the groups in
    // redo (their members' bits) valued again; false, the ranking as it was,
    // when one of them cannot be valued from kept values.
    [[nodiscard]] bool Rerank(u32 redo, u32 tradable, const sSeats& seats);

    cTQCAIClient& m_Me;
    std::unique_ptr<sKept> m_pKept;
    std::unique_ptr<sCheckState> m_pCheck;
    bool m_InCheck = false;
};

} // namespace Tenz

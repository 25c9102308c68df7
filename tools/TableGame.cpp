#include "tools/TableGame.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/TenuraSession.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "platform/os/OSThread.h"
#include "rules/Dealer.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TenuraProfileManager.h"
#include "startup/GameSessionServices.h"
#include "tools/TableChecks.h"
#include "tools/TableNames.h"
#include "tools/TableSeats.h"
#include "tools/TableWorld.h"
#include "ui/ModuleSkellanCard.h"

namespace TableSim
{

namespace
{

using namespace Tenz;

constexpr u32 kMsPerFrame = 40; // 25 simulation steps a second
constexpr u32 kTicksPerFrame = cTime::FromMs(kMsPerFrame).m_Ticks;
constexpr u32 kStallFrames = 25 * 600; // ten minutes of game time without a change
// An hour of game time in which packets flow but nothing in the game moves
// (no state, cash, square, property, jail or status change) is a stall too:
// participants asking each other the same thing for ever.
constexpr u32 kLivelockFrames = 25 * 3600;

// The in-game clock in whole milliseconds.
u32 InGameMs()
{
    return static_cast<u32>(
        cTime::TicksToMs(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks));
}

static_assert(kNumSquareActions == eTT_NumTileTypes + 1);

// The seat type of the game set-up for a seat name.
s32 SeatType(const std::string& seat)
{
    if (seat == "easy")
        return cTQCClient::ePT_EasyAI;
    if (seat == "medium")
        return cTQCClient::ePT_MediumAI;
    if (seat == "hard")
        return cTQCClient::ePT_HardAI;
    return cTQCClient::ePT_Human;
}

// The packets the queues have accepted (a difference of two counts is the
// packets sent between them).
u64 PacketCount()
{
    return cSharedMemoryPacketHandler::GetRecordsAccepted();
}

// Told of every packet as a queue accepts it (the transport's send observer),
// while there is a trace or a story: writes each to the trace in the order
// sent, labelled with the step that sent it, also those a participant sends to
// itself and reads back in the same update (a simulator's packets to every
// simulator), and notes the seats of the last trade answer for the story.
class PacketTap
{
public:
    // answers: whether the trade answers are read (the story tells them).
    PacketTap(GameTrace& trace, bool answers) : m_Trace(trace), m_ReadAnswers(answers)
    {
        if (trace.file == nullptr && !answers)
            return;
        m_Observer.m_pContext = this;
        m_Observer.m_pOnSend = &OnSend;
        if (trace.file == nullptr)
        {
            m_Observer.WantOnly(TenuraTransactionType::SEND_TRADE_OFFER);
            m_Observer.Want(TenuraTransactionType::PROPOSE_TRADE_OFFER);
        }
        cSharedMemoryPacketHandler::SetSendObserver(&m_Observer);
        m_bObserving = true;
    }
    ~PacketTap()
    {
        if (m_bObserving)
            cSharedMemoryPacketHandler::SetSendObserver(nullptr);
    }
    PacketTap(const PacketTap&) = delete;
    PacketTap& operator=(const PacketTap&) = delete;

    // The label of the step whose packets follow.
    void SetStep(const char* step) { m_Step = step; }
    // The seats of the last trade answer seen (-1: none).
    [[nodiscard]] s32 GetAnswerFrom() const { return m_AnswerFrom; }
    [[nodiscard]] s32 GetAnswerTo() const { return m_AnswerTo; }

private:
    static void OnSend(void* context, u32 queue, u32 sender, u32 destination, u32 type,
                       std::span<const u8> payload)
    {
        static_cast<PacketTap*>(context)->Record(queue, sender, destination, type, payload);
    }

    void Record(u32 queue, u32 sender, u32 destination, u32 type, std::span<const u8> payload)
    {
        if (m_Trace.file != nullptr)
        {
            std::fprintf(m_Trace.file, "%u packet %s q%u %u->%u type %u [",
                         static_cast<unsigned>(m_Trace.frame), m_Step, static_cast<unsigned>(queue),
                         static_cast<unsigned>(sender), static_cast<unsigned>(destination),
                         static_cast<unsigned>(type));
            for (const u8 byte : payload)
                std::fprintf(m_Trace.file, "%02x", byte);
            std::fprintf(m_Trace.file, "]\n");
        }
        if (!m_ReadAnswers)
            return;
        TransactionHelper::sCTradeOffer answer;
        if ((type == TenuraTransactionType::SEND_TRADE_OFFER ||
             type == TenuraTransactionType::PROPOSE_TRADE_OFFER) &&
            TransactionHelper::Get(payload, answer) == ePayloadResult::Ok && !answer.bOffer)
        {
            m_AnswerFrom = static_cast<s32>(answer.FromPlayerID);
            m_AnswerTo = static_cast<s32>(answer.ToPlayerID);
        }
    }

    GameTrace& m_Trace;
    bool m_ReadAnswers = false;
    bool m_bObserving = false;
    const char* m_Step = "setup";
    cSharedMemoryPacketHandler::sSendObserver m_Observer;
    s32 m_AnswerFrom = -1;
    s32 m_AnswerTo = -1;
};

// The presenter's call log: written to the trace and counted (without a trace
// no line is formatted), and the square actions: the squares the rules began to
// act on (the scene's tile-processing event), by square kind.
struct SceneTap
{
    GameTrace* trace = nullptr;
    const cTQCGameState* state = nullptr;
    u64 lines = 0;
    u64 squareActions[eTT_NumTileTypes] = {};
    u64 actions = 0;
    // Telling the game, the game's messages are read for the one that says
    // which condition ended it: "scene message 58 T_WinXWorth [name,5000,]".
    bool narrate = false;
    std::string endMessage;

    static constexpr char kMessage[] = "scene message ";

    static bool Filter(void* self, const char* format)
    {
        auto* t = static_cast<SceneTap*>(self);
        ++t->lines;
        return t->trace->file != nullptr ||
               (t->narrate && std::strncmp(format, kMessage, sizeof(kMessage) - 1) == 0);
    }

    static void Sink(void* self, const char* line)
    {
        auto* t = static_cast<SceneTap*>(self);
        if (t->narrate && std::strncmp(line, kMessage, sizeof(kMessage) - 1) == 0 &&
            std::strstr(line, " T_WinX") != nullptr)
            t->endMessage = line;
        if (t->trace->file != nullptr)
            std::fprintf(t->trace->file, "%u scene %s\n", static_cast<unsigned>(t->trace->frame), line);
    }

    // A scene event, as the scene is told of it.
    static void Event(void* self, eTQEvent event, s32 tile)
    {
        auto* t = static_cast<SceneTap*>(self);
        if (t->state == nullptr || event != eTQE_BeginTileProcessing || t->state->GetTile(tile) == nullptr)
            return;
        const s32 kind = t->state->GetTile(tile)->GetType();
        if (kind >= 0 && kind < eTT_NumTileTypes)
        {
            ++t->squareActions[kind];
            ++t->actions;
        }
    }
};

struct Snapshot
{
    // A seat has moved when any of these differ (Moved compares them as bytes).
    s32 money = 0;
    s32 tile = -1;
    u32 ownedSet = 0; // bit i: property i
    ePlayerStatus status = ePS_Inactive;
    bool jail = false;
    u8 unused[3] = {};
    // The count of what it owns, which ownedSet follows.
    s32 owned = 0;
};
static_assert(std::has_unique_object_representations_v<Snapshot>);

// Whether a seat's money, square, properties, jail or status differ.
inline bool Moved(const Snapshot& a, const Snapshot& b)
{
    return std::memcmp(&a, &b, offsetof(Snapshot, owned)) != 0;
}

// The seat as it stands; the money and what it owns are read again only when
// the board has changed since the snapshot was (the board version says).
inline Snapshot Take(const cTQPlayerState& p, const Snapshot* unchangedBoard = nullptr)
{
    Snapshot s;
    if (unchangedBoard != nullptr)
    {
        s.money = unchangedBoard->money;
        s.owned = unchangedBoard->owned;
        s.ownedSet = unchangedBoard->ownedSet;
    }
    else
    {
        s.money = p.GetMoney();
        s.owned = p.GetNumOwnedProperties();
        for (s32 i = 0; i < p.GetNumOwnedProperties(); ++i)
        {
            const cTQPropertyTile* t = p.GetOwnedProperties()[i];
            if (t != nullptr && t->GetPropertyIndex() >= 0 && t->GetPropertyIndex() < 32)
                s.ownedSet |= 1u << t->GetPropertyIndex();
        }
    }
    s.tile = p.GetCurrentTile() != nullptr ? static_cast<s32>(p.GetCurrentTile()->GetTileID()) : -1;
    s.jail = p.m_bInJail || p.GetPlayerStatus() == ePS_InJail;
    s.status = p.GetPlayerStatus();
    return s;
}

// Each seat's square, status and own jail flag, read from its state; a seat
// past the game's reads the first seat's state and counts for nothing.
struct SeatPlaces
{
    const cTQPlayerState* player[kNumSeats] = {};
    u32 inGame = 0; // bit i: seat i plays

    void Bind(const cTQPlayerState* const* players, s32 numSeats)
    {
        for (s32 i = 0; i < kNumSeats; ++i)
            player[i] = players[i < numSeats ? i : 0];
        inGame = numSeats >= kNumSeats ? (1u << kNumSeats) - 1 : (1u << numSeats) - 1;
    }
    // Whether a seat's status differs from the one seen; seen takes them all
    // (a seat past the game's sees the first seat's, which that seat tells).
    bool StatusMoved(ePlayerStatus (&seen)[kNumSeats]) const
    {
        bool moved = false;
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
            moved |= player[i]->m_CurrentPlayerStatus != seen[i];
        // Most frames move none: seen is written only when one moved.
        if (!moved)
            return false;
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
            seen[i] = player[i]->m_CurrentPlayerStatus;
        return true;
    }
    // The seats (bit i for seat i) whose square, status or jail flag differ
    // from those of their snapshot.
    u32 Moved(const cTQTile* const (&tiles)[kNumSeats], const Snapshot (&last)[kNumSeats],
              const bool (&jails)[kNumSeats]) const
    {
        u32 moved = 0;
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
        {
            const cTQPlayerState& p = *player[i];
            const bool differs = (p.m_pCurrentTile != tiles[i]) |
                                 (p.m_CurrentPlayerStatus != last[i].status) | (p.m_bInJail != jails[i]);
            moved |= static_cast<u32>(differs) << i;
        }
        return moved & inGame;
    }
};

// A seat made bankrupt must not have been able to pay: the money it could raise
// from its assets before the update that made it bankrupt was short of its last
// debt (the last amount it was seen owing). Answers the number broken.
struct DebtWatch
{
    s32 owed[kNumSeats] = {};
    s32 raisable[kNumSeats] = {};
    bool bankrupt[kNumSeats] = {};
    // The board version the raisable amounts were taken at (they depend on the
    // money and the properties only).
    u64 raisableVersion = 0;
    bool raisableKnown = false;
    // What a seat's properties add to its money in the raisable amount, at the
    // holdings and layout counts it was worked out at; known only while the
    // amount was inside the 32-bit range (it is cut to that range).
    s64 assets[kNumSeats] = {};
    bool assetsKnown[kNumSeats] = {};
    u64 assetsHoldings = 0;
    u64 assetsLayout = 0;

    // The money the seat could raise from its assets, its cash with them.
    s32 Raisable(const cTQPlayerState& p, u32 seat)
    {
        const s64 money = p.GetMoney();
        if (assetsKnown[seat])
        {
            const s64 sum = money + assets[seat];
            return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<s32>(sum);
        }
        const s32 amount = p.CalcMoneyFromAssets();
        if (amount > INT32_MIN && amount < INT32_MAX)
        {
            assets[seat] = amount - money;
            assetsKnown[seat] = true;
        }
        return amount;
    }
};

u32 CheckBankruptcies(cTQCGameState& gs, const cTQCSimulator& sim, u32 numSeats, DebtWatch& watch,
                      GameTrace& trace)
{
    u32 broken = 0;
    const u64 version = sBoardVersion::Get();
    const bool boardChanged = !watch.raisableKnown || version != watch.raisableVersion;
    watch.raisableVersion = version;
    watch.raisableKnown = true;
    if (boardChanged && (sBoardVersion::GetHoldings() != watch.assetsHoldings ||
                         sBoardVersion::GetLayout() != watch.assetsLayout))
    {
        watch.assetsHoldings = sBoardVersion::GetHoldings();
        watch.assetsLayout = sBoardVersion::GetLayout();
        for (bool& known : watch.assetsKnown)
            known = false;
    }
    for (u32 i = 0; i < numSeats && i < static_cast<u32>(kNumSeats); ++i)
    {
        const cTQPlayerState& p = *gs.GetPlayer(static_cast<s32>(i));
        if (watch.bankrupt[i])
            continue;
        if (sim.m_MoneyTransaction.m_pPayer == &p && sim.m_MoneyTransaction.m_Amount > 0)
            watch.owed[i] = sim.m_MoneyTransaction.m_Amount;
        if (p.GetPlayerStatus() != ePS_Bankrupt)
        {
            if (boardChanged)
                watch.raisable[i] = watch.Raisable(p, i);
            continue;
        }
        watch.bankrupt[i] = true;
        if (watch.owed[i] > 0 && watch.raisable[i] >= watch.owed[i])
        {
            ++broken;
            if (trace.file != nullptr)
                std::fprintf(trace.file, "%u invariant bankrupt-could-pay %u owed %d raisable %d\n",
                             static_cast<unsigned>(trace.frame), i, static_cast<int>(watch.owed[i]),
                             static_cast<int>(watch.raisable[i]));
        }
    }
    return broken;
}
// What the presenter showed in a frame that the story tells.
struct FrameNews
{
    bool tradeAccepted = false;
    bool tradeRefused = false;
    s32 tradeFrom = -1; // the seats of the trade answered
    s32 tradeTo = -1;
    bool cardShown = false; // a card screen opened
};

// Tells the game on standard output as a person reads it: each turn, then one
// line per event the frame brought (dice, moves, cards, purchases, auctions,
// trades, building, mortgages, payments, jail, bankruptcies), read from what
// changed on the board and in the seats.
class Story
{
public:
    BoardNames names;
    std::vector<std::string> labels;
    s32 salary = 0; // the salary for passing the start square

    void Begin(const cTQCGameState& gs, s32 numSeats)
    {
        names.Build(gs);
        m_NumSeats = numSeats;
        TakeBoard(gs, m_Owner, m_Level, m_Mortgaged);
    }

    void Frame(const cTQCGameState& gs, const Snapshot* was, const Snapshot* now, const FrameNews& news)
    {
        s32 owner[kProps];
        s32 level[kProps];
        bool mortgaged[kProps];
        TakeBoard(gs, owner, level, mortgaged);
        const bool auction = gs.m_State == eTQCState::AUCTION || gs.m_State == eTQCState::INITIAL_AUCTION;
        bool told[kProps] = {};
        s32 delta[kNumSeats] = {};
        bool moneyTold[kNumSeats] = {};
        for (s32 i = 0; i < m_NumSeats; ++i)
            delta[i] = now[i].money - was[i].money;

        if (news.cardShown && gs.GetActiveCard() != nullptr)
        {
            const cTQPlayerState* p = gs.GetPlayer(gs.m_CurrentPlayer);
            const cTQTile* tile = p != nullptr ? p->GetCurrentTile() : nullptr;
            const char* deck =
                tile != nullptr && tile->GetType() == eTT_TolvaneChest ? "Tolvane Chest" : "Skellan";
            std::printf("  %s draws %s: %s\n", Who(gs.m_CurrentPlayer).c_str(), deck,
                        names.Card(*gs.GetActiveCard()).c_str());
        }
        if (news.tradeAccepted && Seat(news.tradeFrom) && Seat(news.tradeTo))
        {
            const s32 a = news.tradeFrom;
            const s32 b = news.tradeTo;
            const std::string gives = Gives(gs, a, b, owner, told, delta[a] < 0 ? -delta[a] : 0);
            const std::string takes = Gives(gs, b, a, owner, told, delta[b] < 0 ? -delta[b] : 0);
            std::printf("  %s and %s trade: %s gives %s; %s gives %s\n", Who(a).c_str(), Who(b).c_str(),
                        Who(a).c_str(), gives.c_str(), Who(b).c_str(), takes.c_str());
            moneyTold[a] = moneyTold[b] = true;
        }
        else if (news.tradeAccepted)
            std::printf("  A trade is carried out\n");
        if (news.tradeRefused)
        {
            if (Seat(news.tradeFrom) && Seat(news.tradeTo))
                std::printf("  %s turns down a trade offered by %s\n", Who(news.tradeTo).c_str(),
                            Who(news.tradeFrom).c_str());
            else
                std::printf("  A trade offer is turned down\n");
        }
        for (s32 i = 0; i < m_NumSeats; ++i)
        {
            if (now[i].status != ePS_Bankrupt || was[i].status == ePS_Bankrupt)
                continue;
            s32 moved = 0;
            s32 to = -2;
            for (s32 k = 0; k < kProps; ++k)
            {
                if (m_Owner[k] != i || owner[k] == i)
                    continue;
                told[k] = true;
                ++moved;
                to = to == -2 || to == owner[k] ? owner[k] : -3;
            }
            const std::string heir = to == -1 ? "the bank" : to >= 0 ? Who(to) : "the other seats";
            if (moved > 0)
                std::printf("  %s is bankrupt: %d propert%s go%s to %s\n", Who(i).c_str(),
                            static_cast<int>(moved), moved == 1 ? "y" : "ies", moved == 1 ? "es" : "",
                            heir.c_str());
            else
                std::printf("  %s is bankrupt\n", Who(i).c_str());
            moneyTold[i] = true;
        }
        for (s32 k = 0; k < kProps; ++k)
        {
            if (told[k] || owner[k] == m_Owner[k])
                continue;
            const std::string name = names.Property(gs, k);
            const s32 to = owner[k];
            const s32 from = m_Owner[k];
            if (from < 0 && Seat(to) && m_Dealing && !auction && !m_Auction && delta[to] == 0)
                Hold("  " + Who(to) + " is dealt " + name);
            else if (from < 0 && Seat(to))
            {
                const bool won = auction || m_Auction;
                const std::string price = delta[to] < 0 ? " for " + std::to_string(-delta[to]) : "";
                std::printf("  %s %s %s%s (cash %d)\n", Who(to).c_str(), won ? "wins the auction of" : "buys",
                            name.c_str(), price.c_str(), static_cast<int>(now[to].money));
                moneyTold[to] = true;
                m_AuctionWon = m_AuctionWon || won;
            }
            else if (Seat(from) && to < 0)
                std::printf("  %s gives %s back to the bank\n", Who(from).c_str(), name.c_str());
            else if (Seat(from) && Seat(to))
                std::printf("  %s takes %s from %s\n", Who(to).c_str(), name.c_str(), Who(from).c_str());
        }
        for (s32 k = 0; k < kProps; ++k)
        {
            const s32 seat = owner[k];
            if (!Seat(seat) || owner[k] != m_Owner[k])
                continue;
            const std::string name = names.Property(gs, k);
            if (level[k] != m_Level[k])
            {
                std::printf("  %s %s %s: %s (cash %d)\n", Who(seat).c_str(),
                            level[k] > m_Level[k] ? "builds on" : "sells a building on", name.c_str(),
                            Buildings(level[k]).c_str(), static_cast<int>(now[seat].money));
                moneyTold[seat] = true;
            }
            if (mortgaged[k] != m_Mortgaged[k])
            {
                std::printf("  %s %s %s (cash %d)\n", Who(seat).c_str(),
                            mortgaged[k] ? "mortgages" : "lifts the mortgage on", name.c_str(),
                            static_cast<int>(now[seat].money));
                moneyTold[seat] = true;
            }
        }
        if (m_Auction && !auction && !m_AuctionWon)
            std::printf("  The auction ends without a bid\n");
        if (auction && !m_Auction)
            m_AuctionWon = false;
        m_Auction = auction;

        // Payments: one seat paying exactly what one other receives is a payment
        // between them (rent, a card, a fine to a player).
        s32 payer = -1;
        s32 payee = -1;
        s32 moving = 0;
        for (s32 i = 0; i < m_NumSeats; ++i)
        {
            if (moneyTold[i] || delta[i] == 0)
                continue;
            ++moving;
            (delta[i] < 0 ? payer : payee) = i;
        }
        const bool between = moving == 2 && payer >= 0 && payee >= 0 && delta[payer] == -delta[payee];
        for (s32 i = 0; i < m_NumSeats; ++i)
        {
            const std::string who = Who(i);
            // A seat sent to jail is put on the jail square before it is in jail:
            // that is no move of its own.
            const bool toJail =
                (now[i].jail && !was[i].jail) || gs.GetPlayer(i)->m_ePlayerState == eTQPlayerTurnState::JAIL;
            if (now[i].tile != was[i].tile && now[i].tile >= 0 && !toJail && was[i].tile >= 0 &&
                now[i].tile < was[i].tile)
                m_PassedStart[i] = true;
            if (now[i].tile != was[i].tile && now[i].tile >= 0 && !toJail)
                std::printf("  %s moves to %s\n", who.c_str(), names.Square(now[i].tile).c_str());
            if (now[i].jail && !was[i].jail)
                std::printf("  %s is sent to jail\n", who.c_str());
            if (!now[i].jail && was[i].jail && now[i].status != ePS_Bankrupt)
                std::printf("  %s leaves jail\n", who.c_str());
            if (moneyTold[i] || delta[i] == 0)
                continue;
            if (between && i == payer)
                std::printf("  %s pays %s %d (cash %d)\n", who.c_str(), Who(payee).c_str(),
                            static_cast<int>(-delta[i]), static_cast<int>(now[i].money));
            else if (between)
                continue;
            else if (delta[i] > 0 && delta[i] == salary && m_PassedStart[i])
            {
                m_PassedStart[i] = false;
                std::printf("  %s passes Start and collects %d (cash %d)\n", who.c_str(),
                            static_cast<int>(delta[i]), static_cast<int>(now[i].money));
            }
            else if (delta[i] > 0)
                std::printf("  %s receives %d (cash %d)\n", who.c_str(), static_cast<int>(delta[i]),
                            static_cast<int>(now[i].money));
            else
                std::printf("  %s pays %d (cash %d)\n", who.c_str(), static_cast<int>(-delta[i]),
                            static_cast<int>(now[i].money));
        }
        std::copy(owner, owner + kProps, m_Owner);
        std::copy(level, level + kProps, m_Level);
        std::copy(mortgaged, mortgaged + kProps, m_Mortgaged);
    }

    // A turn begins: what the last one did is told; the properties dealt
    // before the first turn are all dealt.
    void NewTurn()
    {
        for (bool& passed : m_PassedStart)
            passed = false;
        m_Dealing = false;
        SeatsTold();
    }

    // The seats have been introduced: what was held for after them is told.
    void SeatsTold()
    {
        for (const std::string& line : m_Held)
            std::printf("%s\n", line.c_str());
        m_Held.clear();
        m_Holding = false;
    }

    [[nodiscard]] std::string Who(s32 seat) const
    {
        return seat >= 0 && static_cast<size_t>(seat) < labels.size() ? labels[static_cast<size_t>(seat)]
                                                                      : "Seat " + std::to_string(seat + 1);
    }

private:
    static constexpr s32 kProps = static_cast<s32>(cTQGameState::kNumProperties);

    [[nodiscard]] bool Seat(s32 seat) const { return seat >= 0 && seat < m_NumSeats; }

    // A line told once the seats are introduced.
    void Hold(std::string line)
    {
        if (m_Holding)
            m_Held.push_back(std::move(line));
        else
            std::printf("%s\n", line.c_str());
    }

    static void TakeBoard(const cTQCGameState& gs, s32* owner, s32* level, bool* mortgaged)
    {
        for (s32 k = 0; k < kProps; ++k)
        {
            const cTQPropertyTile* p = gs.GetProperty(k);
            const cTQPlayerState* o = p != nullptr ? p->GetOwner() : nullptr;
            owner[k] = o != nullptr && !o->IsBanker() ? o->GetPlayerID() : -1;
            level[k] = p != nullptr ? p->GetLevel() : 0;
            mortgaged[k] = p != nullptr && p->IsMortgaged();
        }
    }

    static std::string Buildings(s32 level)
    {
        if (level >= cTQPropertyTile::kTopLevel)
            return "a hotel";
        if (level <= 0)
            return "no buildings";
        return std::to_string(level) + (level == 1 ? " house" : " houses");
    }

    // What seat from hands seat to in a trade: the properties that changed
    // hands between them this frame, and cash.
    std::string Gives(const cTQCGameState& gs, s32 from, s32 to, const s32* owner, bool* told, s32 cash) const
    {
        std::string out;
        for (s32 k = 0; k < kProps; ++k)
        {
            if (m_Owner[k] != from || owner[k] != to)
                continue;
            told[k] = true;
            out += (out.empty() ? "" : ", ") + names.Property(gs, k);
        }
        if (cash > 0)
            out += (out.empty() ? "" : " and ") + std::to_string(cash);
        return out.empty() ? "nothing" : out;
    }

    s32 m_NumSeats = 0;
    s32 m_Owner[kProps] = {};
    s32 m_Level[kProps] = {};
    bool m_Mortgaged[kProps] = {};
    bool m_Auction = false;
    bool m_AuctionWon = false;
    bool m_PassedStart[kNumSeats] = {}; // moved past the start square this turn
    bool m_Dealing = true;              // no turn has begun: properties are dealt
    bool m_Holding = true;              // the seats are not introduced yet
    std::vector<std::string> m_Held;
};
// The rolls as the scene reports them: the move rolls by the square they end
// on (or in jail), told as the story reads them.
struct RollStatistics
{
    const cTQCSimulator* sim = nullptr;
    const cTQCGameState* state = nullptr;
    bool narrate = false;
    const std::vector<std::string>* seatLabels = nullptr;
    u64 rollsEnd[kJailIndex + 1] = {};
    u64 inJail = 0;                         // move rolls that left the player in jail, no square acting
    const u64* squareActionCount = nullptr; // the square actions seen so far
    u64 actionsAtRoll = 0;
    s32 pendingRoller = -1;
    u64 rolls = 0;

    void FinishPendingRoll()
    {
        if (pendingRoller < 0 || state == nullptr)
            return;
        const cTQPlayerState* p = state->GetPlayer(pendingRoller);
        pendingRoller = -1;
        if (p == nullptr)
            return;
        if (p->m_bInJail || p->GetPlayerStatus() == ePS_InJail || p->GetCurrentTile() == nullptr)
        {
            ++rollsEnd[kJailIndex];
            if (squareActionCount == nullptr || *squareActionCount == actionsAtRoll)
                ++inJail;
            return;
        }
        const u32 square = p->GetCurrentTile()->GetTileID();
        if (square < static_cast<u32>(kJailIndex))
            ++rollsEnd[square];
    }

    void Roll(s32 player, s32 numDice, const s32* faces)
    {
        const bool startRoll = state != nullptr && (state->m_State == eTQCState::INTRO_ROLLDICE ||
                                                    state->m_State == eTQCState::INTRO_ROLLDICE_PROMPT);
        const bool rentRoll = !startRoll && IsRentRoll(player);
        if (!startRoll && !rentRoll)
        {
            FinishPendingRoll();
            pendingRoller = player;
            ++rolls;
            actionsAtRoll = squareActionCount != nullptr ? *squareActionCount : 0;
        }
        if (narrate && state != nullptr && state->GetPlayer(player) != nullptr)
        {
            std::printf("  %s rolls %d+%d%s%s%s\n", Narrate(player).c_str(), static_cast<int>(faces[0]),
                        static_cast<int>(numDice > 1 ? faces[1] : 0),
                        numDice > 2 ? " with the bonus die " : "",
                        numDice > 2 ? std::to_string(faces[2]).c_str() : "",
                        startRoll ? " to see who starts" : (rentRoll ? " for the utility's rent" : ""));
        }
    }

    std::string Narrate(s32 player) const
    {
        if (seatLabels != nullptr && player >= 0 && static_cast<size_t>(player) < seatLabels->size())
            return (*seatLabels)[static_cast<size_t>(player)];
        return Narrow(state->GetPlayer(player)->GetName());
    }

    // The throw for a utility's rent (the nearest-utility card): no move.
    [[nodiscard]] bool IsRentRoll(s32 player) const
    {
        const cTQPlayerState* p = state != nullptr ? state->GetPlayer(player) : nullptr;
        const cTQTile* tile = p != nullptr ? p->GetCurrentTile() : nullptr;
        return state->m_State == eTQCState::PROCESS_BOARD && sim->m_bAdvanceSpecialRent && tile != nullptr &&
               tile->GetType() == eTT_Property &&
               static_cast<const cTQPropertyTile*>(tile)->GetPropertyType() == ePT_Utility;
    }
};

// The invariants read only the board and the seats' status: checked after a
// change to either, between the simulator's and the clients' steps. The
// bankruptcy check reads the board, the seats' status and the debt the
// simulator holds: run after a change to any of them (it sees every board
// version the invariants see). The first check is made in any case.
struct InvariantWatch
{
    cTQCGameState* gs = nullptr;
    const cTQCSimulator* sim = nullptr;
    u32 numSeats = 0;
    MoneyWatch money;
    HoldingsCheck holdings;
    DebtWatch debts;
    SeatPlaces places;
    GameTrace* trace = nullptr;
    u32* failures = nullptr;
    // What the checks last read.
    u64 checkedVersion = ~u64{0};
    ePlayerStatus checkedStatus[kNumSeats] = {};
    const cTQPlayerState* debtsPayer = nullptr;
    s32 debtsAmount = 0;

    void Check()
    {
        const bool statusChanged = places.StatusMoved(checkedStatus);
        const u64 boardVersion = sBoardVersion::Get();
        const bool boardOrStatus = statusChanged || boardVersion != checkedVersion;
        if (boardOrStatus)
            *failures += CheckInvariants(*gs, numSeats, money, holdings, *trace);
        checkedVersion = boardVersion;
        const sMoneyTransaction& owing = sim->m_MoneyTransaction;
        if (boardOrStatus || owing.m_pPayer != debtsPayer || owing.m_Amount != debtsAmount)
        {
            *failures += CheckBankruptcies(*gs, *sim, numSeats, debts, *trace);
            debtsPayer = owing.m_pPayer;
            debtsAmount = owing.m_Amount;
        }
    }
};

// The table around the session's pass: the packet trace's step labels (told
// of every step only while there is a trace), the invariants after the
// simulator's step, the scripted seats' controllers before the clients' step
// and their choices after it, and the rolls.
class TableWatch final : public iTenuraSessionObserver
{
public:
    PacketTap* tap = nullptr;
    RollStatistics* rolls = nullptr;
    InvariantWatch* invariants = nullptr;
    ScriptedHuman* scripted[kNumSeats] = {};
    s32 numScripted = 0;
    bool decide = true; // the scripted seats choose (the world shows the screens)
    TableRemotes* remotes = nullptr;
    const cTQCSimulator* sim = nullptr;
    const cTQGameScene* scene = nullptr;
    u32 frame = 0;

    void OnStep(eStep step) override
    {
        // The trace's labels, in the order of eStep.
        static constexpr const char* kLabels[] = {"dealer", "simulator", "clients", "presenter", "router"};
        tap->SetStep(kLabels[static_cast<u32>(step)]);
        if (step == eStep::Clients && invariants != nullptr)
            invariants->Check();
    }
    void BeforeClients() override
    {
        // The scripted seats tap their remotes, then the input module steps
        // at the pass's time, before the seats read their controllers.
        if (remotes == nullptr)
            return;
        const u32 nowMs = InGameMs();
        remotes->SetNow(nowMs);
        const s32 active = static_cast<s32>(sim->GetActivePlayerID());
        for (s32 k = 0; k < numScripted; ++k)
            scripted[k]->FeedController(frame, *scene, active, *remotes);
        remotes->Step(nowMs);
    }
    void AfterClients() override
    {
        for (s32 k = 0; k < numScripted && decide; ++k)
            scripted[k]->Decide();
    }
    void OnDiceRollFinished(s32 player, s32 numDice, const s32* faces) override
    {
        rolls->Roll(player, numDice, faces);
    }
};

// The stall report as a participant of the session: the frame at which ten
// minutes without a change, or an hour without progress, would be reported is
// stepped, whatever else waits.
class StallWatch final : public iTenuraSessionParticipant
{
public:
    u32 frame = 0;      // the frame last stepped
    u32 quiet = 0;      // frames without a change, that frame included
    u32 noProgress = 0; // frames without progress, that frame included

    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        const u32 stallIn = kStallFrames - quiet;
        const u32 livelockIn = kLivelockFrames - noProgress;
        const u32 frames = stallIn < livelockIn ? stallIn : livelockIn;
        // nowMs is the clock of the frame after the last one stepped.
        return nowMs + (frames > 0 ? frames - 1 : 0) * kMsPerFrame;
    }
};

// The game module on the table's world: the module sets the game up as the
// front end asks and builds, seeds and starts the engine once its stream and
// zone are in; its session steps the engine, the board scene and the screens,
// and the module's in-game step the message box and the router; after the game
// it tears the engine down on its way back to the front end. The game module
// counts the time of play from the game clock itself.
class TableGameModule
{
public:
    explicit TableGameModule(TableWorld& world) : m_World(world), m_Game(*Tenura::GetSingleton()) {}

    // The module starts afresh, takes its first pass and sets the game up as
    // the front end would: the set-up and the rules into the profile's game
    // slot (rules index: a template's own rules select that template; rules
    // the table changed go into the first custom set, which is selected).
    // False when the game cannot start (Close follows).
    bool Open(const cTenuraProfile::LoadData& setup, const cTenuraProfile::ClassicRuleSet& rules,
              s32 rulesIndex, s32 numSeats)
    {
        // The table's profile lives in memory for the whole run: its lifetime
        // totals carry from game to game, and nothing is stored.
        if (TenuraProfileManager::GetSingleton() == nullptr)
        {
            static TenuraProfileManager s_Profiles;
            s_Profiles.SetDefaults();
            // The table's people play with the host's tutorial, as a new
            // player would.
            s_Profiles.GetSlot()->SetTutorialEnabled(true);
        }
        cTenuraProfile::ClassicGameSlot& slot =
            TenuraProfileManager::GetSingleton()->GetSlot()->mClassicGameSlot;
        *slot.GetLoadData(true) = setup;
        *slot.GetRuleSet(rulesIndex) = rules;
        slot.SetRuleSetIdx(rulesIndex);
        static_cast<void>(m_Game.Init());
        m_Game.SetWorld(&m_World);
        m_Game.SetUiNumClients(numSeats);
        m_Game.ResetForGame();
        return RunSetUpPasses(Tenura::LANGUAGESELECT) && m_Game.InitGameUpdate();
    }
    // Requests the game's stream and passes until play begins.
    bool Start(s32 gameIndex)
    {
        m_World.RequestGameStream(gameIndex);
        if (!RunSetUpPasses(Tenura::IN_GAME))
            return false;
        m_Game.GetEngineSimulator()->SetIsUserInputRequired(Tenz_CLI::IsUserInputRequired());
        return true;
    }
    // One frame of play: the stream layer, the session's pass, the front end.
    void Frame(const cTime& time)
    {
        m_World.LoadUpdate();
        m_Game.GetSession().Pass(time);
        m_World.FrontEndStep(m_Game.GetState());
    }
    // Quits a game still in play and steps the game module back to the front
    // end, where it has destroyed the engine.
    bool Close()
    {
        if (m_Game.GetState() == Tenura::IN_GAME)
            m_Game.QuitGame();
        const bool back = m_Game.GetState() == Tenura::FRONTEND || RunSetUpPasses(Tenura::FRONTEND);
        // A game that never reached play is released.
        static_cast<void>(m_Game.Init());
        m_Game.SetWorld(nullptr);
        return back;
    }

private:
    // The passes of the game module outside play; the game clock stands. False
    // (with the state) when the state is not reached within the cap. The disc
    // works on threads of its own: a pass that finds a file operation in their
    // hands gives them the processor and is not counted, so however long a
    // loaded machine keeps them waiting the cap bounds only the module's own
    // passes.
    bool RunSetUpPasses(Tenura::State target)
    {
        constexpr s32 kPassCap = 200000;
        for (s32 i = 0; i < kPassCap;)
        {
            if (m_Game.GetState() == target)
                return true;
            Frame(cTime(
                static_cast<s64>(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks)));
            if (FILESYS_busy())
                OSYieldThread();
            else if (++i > 100)
                OSYieldThread(); // other threads may still be finishing what the disc gave them
        }
        std::fprintf(stderr, "tenura-sim: the game module is still in state %d, waiting for state %d\n",
                     static_cast<int>(m_Game.GetState()), static_cast<int>(target));
        return false;
    }

    TableWorld& m_World;
    Tenura& m_Game;
};

// A debug line of the rules engine: into the trace, never onto the screen.
void DebugLine(const char* text, void* context)
{
    const GameTrace& trace = *static_cast<const GameTrace*>(context);
    if (trace.file == nullptr)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        --n;
    std::fprintf(trace.file, "%u debug %.*s\n", static_cast<unsigned>(trace.frame), static_cast<int>(n),
                 text);
}

// The condition that ended a game, in words, from the game's own message of
// it ("scene message 58 T_WinXWorth [name,5000,]"): who met it names the seat.
std::string ConditionMet(const std::string& message, const cTQCGameState& gs, const Story& story)
{
    const size_t open = message.find('[');
    const size_t close = message.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return "a condition of the rules";
    std::vector<std::string> params;
    size_t from = open + 1;
    for (size_t comma; (comma = message.find(',', from)) != std::string::npos && comma < close;
         from = comma + 1)
        params.push_back(message.substr(from, comma - from));
    params.push_back(message.substr(from, close - from));
    params.resize(3);
    std::string who = params[0];
    for (s32 i = 0; i < static_cast<s32>(gs.GetNumPlayers()); ++i)
        if (gs.GetPlayer(i) != nullptr && Narrow(gs.GetPlayer(i)->GetName()) == params[0])
            who = story.Who(i);
    const auto has = [&message](const char* key) { return message.find(key) != std::string::npos; };
    if (has(" T_WinXWorth "))
        return who + " reaches a worth of " + params[1];
    if (has(" T_WinXTenuriesSingle "))
        return who + " owns a whole colour group";
    if (has(" T_WinXTenuries "))
        return who + " owns " + params[1] + " colour groups";
    if (has(" T_WinXBankruptSingle "))
        return "a seat is bankrupt";
    if (has(" T_WinXBankrupt "))
        return params[0] + " seats are bankrupt";
    if (has(" T_WinXTurns "))
        return "the limit of " + params[0] + " rounds is reached";
    return "a condition of the rules";
}

bool PlayOneGame(const GameOptions& o, s32 gameIndex, GameTrace& trace, SceneTap& sceneTap, TableWorld& world,
                 GameResult& result)
{
    const s64 wideSeed = static_cast<s64>(o.seed) + gameIndex;
    if (wideSeed < INT32_MIN || wideSeed > INT32_MAX)
    {
        std::fprintf(stderr, "tenura-sim: game %d: seed %lld is past the 32-bit seeds\n",
                     static_cast<int>(gameIndex + 1), static_cast<long long>(wideSeed));
        return false;
    }
    const s32 seed = static_cast<s32>(wideSeed);
    result.seed = seed;
    const s32 numSeats = static_cast<s32>(o.seats.size());

    cTenuraProfile::ClassicRuleSet rules;
    rules.SetDefaults(static_cast<u32>(o.rules));
    if (o.startCash >= 0)
        rules.mStartCash = o.startCash;
    cTenuraProfile::LoadData setup;
    for (s32 i = 0; i < numSeats; ++i)
    {
        setup.mPlayerTypes[i] = SeatType(o.seats[static_cast<size_t>(i)]);
        const std::string name = "Player " + std::to_string(i + 1);
        std::u16string wide(name.begin(), name.end());
        setup.SetPlayerName(static_cast<u32>(i), wide.c_str());
        if (static_cast<size_t>(i) < o.tokens.size())
            setup.SetTokenID(i, o.tokens[static_cast<size_t>(i)]);
    }

    KESTRA::Clocks::PreOpen();
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
    PacketTap tap(trace, o.narrate);
    // The game's seed enters as the game module's fixed seed.
    Tenura::sbRandomNumberSeedRandom = false;
    Tenura::sRandomNumberSeed = seed;
    static_cast<void>(Tenura::SeedRandomNumbers());
    RandomNumberManager* nonCritical = RandomNumberManager::GetSingleton();
    if (nonCritical != nullptr)
        nonCritical->SetNonCriticalSeed(seed);

    // Pinned personalities are taken before the seats are set up (a computer
    // seat draws one only when it has none; the people hold theirs first, as
    // the game module sets them up).
    bool personalitiesHeld = true;
    const auto holdPersonalities = [&](cTQCGameState& state)
    {
        for (size_t i = 0; i < o.personalities.size(); ++i)
        {
            const std::string& name = o.personalities[i];
            if (name.empty() || name == "random" || SeatType(o.seats[i]) == cTQCClient::ePT_Human)
                continue;
            if (!state.GetPlayer(static_cast<s32>(i))->ChooseNamedPersonality(name.c_str()))
            {
                std::fprintf(stderr, "tenura-sim: no personality is named %s\n", name.c_str());
                personalitiesHeld = false;
                return;
            }
        }
    };

    // Every game starts from fresh participants, which the game module builds.
    cTQPlayerState::s_BankruptcyCounter = 0;
    TableGameModule module(world);
    Tenura& game = *Tenura::GetSingleton();
    TenuraSession& session = game.GetSession();
    world.SetGame(holdPersonalities, o.screens);
    // Once the game module has set the game up, and when it cannot: it tears
    // the engine down and the seats let go of the game.
    // The table watches the frames of play only: the set-up's and the
    // tear-down's packets keep the label they had.
    const auto finish = [&]()
    {
        session.SetObserver(nullptr);
        const bool tornDown = module.Close();
        cTQCClient::SetGameSetup(nullptr, false);
        return tornDown;
    };
    for (s32 i = 0; i < numSeats; ++i)
        if (o.seats[static_cast<size_t>(i)] == "remote")
            TableRemotes::TakeRemoteForSetUp(i);
    const s32 rulesIndex = o.startCash >= 0 ? cTenuraProfile::kFirstCustomRuleSet : o.rules;
    if (!module.Open(setup, rules, rulesIndex, numSeats))
    {
        static_cast<void>(finish());
        return false;
    }
    cTQCGameState& gs = *game.GetGameState();

    Story story;
    for (s32 i = 0; i < numSeats; ++i)
        story.labels.push_back(SeatLabel(i, o.seats[static_cast<size_t>(i)]));
    story.salary = rules.mSalary;
    RollStatistics rolls;
    rolls.state = &gs;
    rolls.narrate = o.narrate;
    rolls.seatLabels = &story.labels;
    rolls.squareActionCount = &sceneTap.actions;
    sceneTap.state = &gs;
    TableWatch watch;
    watch.tap = &tap;
    watch.decide = o.screens;
    watch.rolls = &rolls;
    // The trade record of the accounts and trade screens, as the game has it
    // without a picture.
    Entities::ManagerTenuraAccount* accounts = Entities::ManagerTenuraAccount::GetSingleton();
    if (accounts != nullptr)
        accounts->Initialize();

    if (!module.Start(gameIndex) || !personalitiesHeld)
    {
        static_cast<void>(finish());
        return false;
    }
    // The step labels are for the trace's packet lines; the invariants are
    // checked at the clients' step.
    session.SetObserver(&watch, trace.file != nullptr ? iTenuraSessionObserver::kAllSteps
                                                      : iTenuraSessionObserver::StepBit(
                                                            iTenuraSessionObserver::eStep::Clients));
    cTQCSimulator& sim = *game.GetEngineSimulator();
    cTQGameScene& scene = *session.GetScene();
    scene.WatchEvents(&SceneTap::Event, &sceneTap);
    rolls.sim = &sim;
    watch.sim = &sim;
    watch.scene = &scene;
    const Entities::CardScreenPresenter& cardScreen = *Entities::CardScreenPresenter::GetSingleton();

    cTQCClient* clients[kNumSeats] = {};
    TableSim::ScriptedHuman scripts[kNumSeats];
    bool scripted[kNumSeats] = {};
    for (s32 i = 0; i < numSeats && i < kNumSeats; ++i)
        clients[i] = game.GetSeatClient(i);
    story.Begin(gs, numSeats);
    for (s32 i = 0; i < numSeats; ++i)
    {
        scripted[i] = setup.mPlayerTypes[i] == cTQCClient::ePT_Human;
        if (scripted[i])
        {
            scripts[i].Bind(static_cast<cTQCPlayerClient*>(clients[i]), &gs, &sim, i);
            scripts[i].SetOnRemote(o.seats[static_cast<size_t>(i)] == "remote");
            watch.scripted[watch.numScripted++] = &scripts[i];
        }
        if (accounts != nullptr)
            accounts->SetSeatClient(static_cast<u32>(i), clients[i]);
    }
    if (o.narrate)
        std::printf("Game %d (seed %d), rule template %d, start cash %d\n", static_cast<int>(gameIndex + 1),
                    static_cast<int>(seed), static_cast<int>(o.rules), static_cast<int>(rules.mStartCash));
    // The computer seats draw their personalities as the game begins; the seats
    // are told once every one has its own (at the latest when the first turn
    // begins).
    bool seatsTold = !o.narrate;
    const auto tellSeats = [&](bool anyway)
    {
        if (seatsTold)
            return;
        for (s32 i = 0; i < numSeats && !anyway; ++i)
            if (!scripted[i] && gs.GetPlayer(i)->m_pPersonalitySettings == nullptr)
                return;
        seatsTold = true;
        for (s32 i = 0; i < numSeats; ++i)
        {
            const cTQPlayerState& p = *gs.GetPlayer(i);
            if (scripted[i] && !o.screens)
                std::printf("  %s: no screens (every choice reads as its second button, declines trades)\n",
                            story.Who(i).c_str());
            else if (scripted[i])
                std::printf("  %s: scripted (buys with %d to spare, never bids, declines trades)\n",
                            story.Who(i).c_str(), static_cast<int>(ScriptedHuman::kBuyReserve));
            else
                std::printf("  %s: personality %s\n", story.Who(i).c_str(),
                            PersonalityLabel(p.GetPlayerPersonalityName()).c_str());
        }
        story.SeatsTold();
    };
    tellSeats(false);

    // The seats' states stay where the game state keeps them for the whole game.
    const cTQPlayerState* players[kNumSeats] = {};
    for (s32 i = 0; i < numSeats; ++i)
        players[i] = gs.GetPlayer(i);
    Snapshot before[kNumSeats];
    Snapshot was[kNumSeats]; // a frame's start, for the story
    // The square each seat stood on at its snapshot: on an unchanged board a
    // seat that stands on the same square has the same square number.
    const cTQTile* tileAt[kNumSeats] = {};
    // The seat's own jail flag at its snapshot: with the status and the square
    // standing, the snapshot stands too.
    bool jailFlagAt[kNumSeats] = {};
    for (s32 i = 0; i < numSeats; ++i)
    {
        before[i] = Take(*players[i]);
        tileAt[i] = players[i]->GetCurrentTile();
        jailFlagAt[i] = players[i]->m_bInJail;
    }
    eTQCState::eTQCState lastState = gs.m_State;
    s32 lastPlayer = -1;
    u64 lastPackets = 0;
    bool capped = false;
    InvariantWatch invariants;
    invariants.gs = &gs;
    invariants.sim = &sim;
    invariants.numSeats = static_cast<u32>(numSeats);
    invariants.trace = &trace;
    invariants.failures = &result.invariantFailures;
    invariants.money.Start(gs, static_cast<u32>(numSeats));
    SeatPlaces& places = invariants.places;
    places.Bind(players, numSeats);
    static_cast<void>(places.StatusMoved(invariants.checkedStatus));
    u64 snapshotVersion = sBoardVersion::Get();
    cTQPlayerState::s_pMoneyObserver = &invariants.money.observer;
    watch.invariants = &invariants;
    StallWatch stall;
    session.AddParticipant(&stall);
    TableViewer viewer;
    session.AddParticipant(&viewer);
    // The people's remotes: the input module runs from here to the game's end
    // (a game of computers alone has none).
    TableRemotes remotes;
    u32 people = 0;
    s32 remoteSeat = -1;
    for (s32 i = 0; i < numSeats; ++i)
    {
        people |= scripted[i] ? 1u << i : 0u;
        if (o.seats[static_cast<size_t>(i)] == "remote")
            remoteSeat = i;
    }
    if ((people != 0 || remoteSeat >= 0) &&
        !remotes.Start(people, remoteSeat,
                       static_cast<u32>(cTime::TicksToMs(
                           KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks)),
                       kMsPerFrame))
    {
        session.RemoveParticipant(&stall);
        session.RemoveParticipant(&viewer);
        cTQPlayerState::s_pMoneyObserver = nullptr;
        return false;
    }
    session.AddParticipant(&remotes);
    remotes.SetTrace(&trace);
    watch.remotes = &remotes;

    s32 lastAccepted = 0;
    s32 lastRefused = 0;
    bool lastCardShown = false;
    // Stepping every frame: the frames after predictedFrom up to predictedUntil,
    // which skipping would pass over.
    const bool checkWaits = !o.skipIdle && o.checkWaits;
    u32 predictedFrom = 0;
    u32 predictedUntil = 0;
    u32 frame = 0;
    for (;; ++frame)
    {
        trace.frame = frame;
        watch.frame = frame;
        ++result.framesStepped;
        const u64 linesAtStart = sceneTap.lines;
        const u64 packetsAtStart = PacketCount();
        const u64 boardAtStart = sBoardVersion::Get();
        const eTQCState::eTQCState stateAtStart = gs.m_State;
        if (!seatsTold)
            tellSeats(false);
        // What the last frame left up the viewer closes before this one.
        viewer.Step();
        module.Frame(
            cTime(static_cast<s64>(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks)));
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks +=
            static_cast<s32>(kTicksPerFrame);
        if (o.afterFrame)
            o.afterFrame();

        // Turns begin where the game state enters BEGIN_ROUND; at the turn cap
        // the game stops before the next turn begins.
        const eTQCState::eTQCState state = gs.m_State;
        const bool turnBegins = state == eTQCState::BEGIN_ROUND && lastState != eTQCState::BEGIN_ROUND;
        if (turnBegins && result.turns >= static_cast<u32>(o.maxTurns))
        {
            capped = true;
            break;
        }
        if (turnBegins)
        {
            tellSeats(true);
            story.NewTurn();
            ++result.turns;
            result.lastRound = gs.m_CurrentTurnIndex + 1;
            if (o.narrate)
                std::printf("Turn %u (round %d): %s%s\n", static_cast<unsigned>(result.turns),
                            static_cast<int>(gs.m_CurrentTurnIndex + 1),
                            story.Who(gs.m_CurrentPlayer).c_str(),
                            gs.m_CurrentPlayer == lastPlayer ? " again" : "");
            lastPlayer = gs.m_CurrentPlayer;
        }
        const bool stateChanged = state != lastState;
        bool changed = stateChanged || PacketCount() != lastPackets;
        bool progressed = stateChanged;
        lastState = state;
        lastPackets = PacketCount();
        // The seats are taken in place; the story reads them as they were too.
        if (o.narrate)
            std::copy(before, before + numSeats, was);
        const bool boardSame = sBoardVersion::Get() == snapshotVersion;
        bool anyMoved = false;
        // On an unchanged board only the seats whose square, status or jail
        // flag moved are read again.
        const u32 seatsToRead = boardSame ? places.Moved(tileAt, before, jailFlagAt) : ~0u;
        for (s32 i = 0; i < numSeats && seatsToRead != 0; ++i)
        {
            if ((seatsToRead >> i & 1u) == 0)
                continue;
            Snapshot& last = before[i];
            const cTQPlayerState& p = *players[i];
            const cTQTile* tile = p.GetCurrentTile();
            const bool jailFlag = p.m_bInJail;
            if (boardSame)
            {
                // The money and the properties stand: only the square, jail
                // and status are read, the square's number only once it moved.
                const ePlayerStatus status = p.GetPlayerStatus();
                if (status == last.status && jailFlag == jailFlagAt[i] && tile == tileAt[i])
                    continue;
                jailFlagAt[i] = jailFlag;
                const bool inJail = jailFlag || status == ePS_InJail;
                anyMoved |= (inJail != last.jail) | (status != last.status);
                if (tile != tileAt[i])
                {
                    const s32 number = tile != nullptr ? static_cast<s32>(tile->GetTileID()) : -1;
                    anyMoved |= number != last.tile;
                    tileAt[i] = tile;
                    last.tile = number;
                }
                last.jail = inJail;
                last.status = status;
                continue;
            }
            tileAt[i] = tile;
            jailFlagAt[i] = jailFlag;
            const Snapshot now = Take(p);
            anyMoved = anyMoved || Moved(now, last);
            last = now;
        }
        changed = changed || anyMoved;
        progressed = progressed || anyMoved;
        if (o.narrate)
        {
            FrameNews news;
            news.tradeAccepted = sim.m_NumTradesAccepted != lastAccepted;
            news.tradeRefused = sim.m_NumTradesRefused != lastRefused;
            news.tradeFrom = tap.GetAnswerFrom();
            news.tradeTo = tap.GetAnswerTo();
            news.cardShown = cardScreen.IsShowing() && !lastCardShown;
            story.Frame(gs, was, before, news);
            lastCardShown = cardScreen.IsShowing();
            lastAccepted = sim.m_NumTradesAccepted;
            lastRefused = sim.m_NumTradesRefused;
        }
        snapshotVersion = sBoardVersion::Get();
        stall.quiet = changed ? 0 : stall.quiet + 1;
        stall.noProgress = progressed ? 0 : stall.noProgress + 1;
        stall.frame = frame;

        if (state == eTQCState::EXIT_GAME_TO_FE || game.IsQuitRequested())
            break;
        if (stall.quiet >= kStallFrames || stall.noProgress >= kLivelockFrames)
        {
            result.stalled = true;
            std::fprintf(
                stderr,
                "tenura-sim: game %d (seed %d) stalled at frame %u: state %d (last %d), current player %d, "
                "round %d, local seats %u, dice state %d\n",
                static_cast<int>(gameIndex + 1), static_cast<int>(seed), static_cast<unsigned>(frame),
                static_cast<int>(gs.m_State), static_cast<int>(gs.m_LastState),
                static_cast<int>(gs.m_CurrentPlayer), static_cast<int>(gs.m_CurrentTurnIndex),
                static_cast<unsigned>(sim.m_NumLocalPlayers), static_cast<int>(sim.m_eDiceState));
            for (s32 i = 0; i < numSeats; ++i)
            {
                const cTQPlayerState& p = *gs.GetPlayer(i);
                const cTQCSimulator::sSimulatorPlayer& seat = sim.m_SimPlayers[i];
                std::fprintf(
                    stderr,
                    "  seat %d: turn state %d, request %u, cash %d, square %d, status %d, client %d, "
                    "active %d, ready %d\n",
                    static_cast<int>(i), static_cast<int>(p.m_ePlayerState),
                    static_cast<unsigned>(clients[i]->m_CurrentTransaction), static_cast<int>(p.GetMoney()),
                    static_cast<int>(before[i].tile), static_cast<int>(p.GetPlayerStatus()),
                    static_cast<int>(seat.m_ClientID), seat.m_bActive ? 1 : 0, seat.m_bReady ? 1 : 0);
            }
            break;
        }

        const u32 nowMs = InGameMs();
        if (!o.skipIdle)
        {
            // Stepping every frame checks that the frames skipping would pass
            // over find nothing to do: no packet, no scene line, no change to
            // the board or the game's state.
            const bool idle = PacketCount() == packetsAtStart && sceneTap.lines == linesAtStart &&
                              sBoardVersion::Get() == boardAtStart && gs.m_State == stateAtStart;
            if (!checkWaits)
                continue;
            if (!idle && frame > predictedFrom && frame <= predictedUntil)
                std::fprintf(
                    stderr,
                    "tenura-sim: game %d: frame %u did something inside a predicted wait (frames %u to "
                    "%u)\n",
                    static_cast<int>(gameIndex + 1), static_cast<unsigned>(frame),
                    static_cast<unsigned>(predictedFrom + 1), static_cast<unsigned>(predictedUntil));
            if (frame >= predictedUntil)
            {
                const u32 idleFrames = session.IdleFrames(nowMs, kMsPerFrame);
                if (idleFrames != 0 && idleFrames != TenuraSession::kNoFrames)
                {
                    predictedFrom = frame;
                    predictedUntil = frame + idleFrames;
                }
            }
            continue;
        }
        // Skipping idle frames: the clock moves on to the earliest work any
        // participant reports, in whole frames; after frames passed over for
        // the scene's or a screen's own work the participants are asked again.
        for (u32 at = nowMs;;)
        {
            bool ownWorkLast = false;
            const u32 idleFrames = session.IdleFrames(at, kMsPerFrame, &ownWorkLast);
            if (idleFrames == 0 || idleFrames == TenuraSession::kNoFrames)
                break;
            trace.frame = frame + idleFrames;
            const u64 linesBeforeSkip = sceneTap.lines;
            session.PassOver(idleFrames, kMsPerFrame);
            if (sceneTap.lines != linesBeforeSkip)
                std::fprintf(stderr, "tenura-sim: game %d: the scene acted in a skipped frame %u\n",
                             static_cast<int>(gameIndex + 1), static_cast<unsigned>(frame + idleFrames));
            stall.quiet += idleFrames;
            stall.noProgress += idleFrames;
            frame += idleFrames;
            if (!ownWorkLast)
                break;
            at = InGameMs();
        }
    }
    session.RemoveParticipant(&stall);
    session.RemoveParticipant(&viewer);
    session.RemoveParticipant(&remotes);
    watch.remotes = nullptr;
    remotes.Stop();
    result.frames = static_cast<u64>(frame) + 1;
    result.tradesAccepted = sim.m_NumTradesAccepted;
    result.tradesRefused = sim.m_NumTradesRefused;
    cTQPlayerState::s_pMoneyObserver = nullptr;
    rolls.FinishPendingRoll();

    result.rounds = gs.m_CurrentTurnIndex;
    s32 left = 0;
    s32 humansLeft = 0;
    for (s32 i = 0; i < numSeats; ++i)
    {
        const cTQPlayerState& p = *gs.GetPlayer(i);
        result.cash[i] = p.GetMoney();
        result.worth[i] = p.GetTotalWorth();
        result.properties[i] = p.GetNumOwnedProperties();
        if (p.GetPlayerStatus() != ePS_Bankrupt && p.GetPlayerStatus() != ePS_Inactive)
        {
            ++left;
            humansLeft += p.GetPlayerType() == ePT_Human ? 1 : 0;
        }
    }
    for (const WinnersPlacement& w : sim.GetWinningPlayers())
        result.ranking.push_back(w.playerID);
    if ((capped || result.stalled) && result.ranking.empty())
    {
        // A game stopped at the turn cap or by a stall is ranked as it stands,
        // by the rules' own order of players.
        std::vector<WinnersPlacement> standing;
        for (s32 i = 0; i < numSeats; ++i)
        {
            const cTQPlayerState& p = *gs.GetPlayer(i);
            WinnersPlacement w;
            w.playerID = i;
            w.totalWorth = p.GetTotalWorth();
            w.numTenuriesOwned = p.NumTenuriesOwned();
            w.bankruptcyOrder = p.m_MetricBankruptcyOrder;
            standing.push_back(w);
        }
        std::stable_sort(standing.begin(), standing.end(),
                         [&sim](const WinnersPlacement& a, const WinnersPlacement& b)
                         { return sim.ComparePlayers(a, b) > 0; });
        for (const WinnersPlacement& w : standing)
            result.ranking.push_back(w.playerID);
    }
    if (result.stalled)
        result.ending = "stall";
    else if (capped)
        result.ending = "turn-cap";
    else if (left == 1)
        result.ending = "winner";
    else if (humansLeft == 0)
        result.ending = "all-humans-out";
    else
    {
        result.ending = "condition";
        result.condition = ConditionMet(sceneTap.endMessage, gs, story);
    }
    for (s32 k = 0; k <= kJailIndex; ++k)
        result.rollsEnd[k] = rolls.rollsEnd[k];
    for (s32 k = 0; k < eTT_NumTileTypes; ++k)
        result.squareActions[k] = sceneTap.squareActions[k];
    result.squareActions[eTT_NumTileTypes] = rolls.inJail;

    return finish();
}
} // namespace

bool GameTrace::Open(const std::string& path)
{
    Close();
    file = std::fopen(path.c_str(), "w");
    return file != nullptr;
}

bool GameTrace::Healthy() const
{
    return file == nullptr || std::ferror(file) == 0;
}

bool GameTrace::Close()
{
    if (file == nullptr)
        return true;
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return written && closed;
}

// The program's services the game needs that the table has no start-up for:
// input, the non-critical random stream and the game's own services that its
// presenter reaches (the towers, the UI manager, the host's cameos, the
// sequence skipper, the accounts and trades).
struct TableServices::Impl
{
    Jx::Input::InputManManager input;
    RandomNumberManager randomNumbers;
    Entities::ManagerHQTowers towers;
    Entities::ManagerTenuraKyv uiManager;
    Entities::ManagerMrTenzCameo cameo;
    Entities::ManagerSequenceSkipper skipper;
    Entities::ManagerTenuraAccount accounts;
};

TableServices::TableServices() : m_pImpl(new Impl)
{
    Tenz_CLI::InitCommonCLICommands();
    // Every seat raises cash by itself: a scripted human short of cash raises it
    // automatically or goes bankrupt.
    Tenz_CLI::SetUserInputRequireDefault(false);
    Tenz_CLI::ResetCLIState();
    m_pImpl->towers.Initialize();
    m_pImpl->cameo.Initialize();
    m_pImpl->skipper.Initialize();
    m_pImpl->accounts.Initialize();
    // The front end's job: each seat plays on its own controller.
    for (s32 seat = 0; seat < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++seat)
        static_cast<void>(m_pImpl->input.SetPlayerToControllerMapProfileGame(seat, seat));
    QXS::StartUp::InstallGamePresenters();
}

TableServices::~TableServices()
{
    TableWorld::Close();
    delete m_pImpl;
}

bool IsSeatName(const std::string& seat)
{
    return seat == "human" || seat == "remote" || seat == "easy" || seat == "medium" || seat == "hard";
}

namespace
{
bool SameLetters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

std::string PersonalityTextId(const std::string& name)
{
    for (const Tenz::sTQPersonalityData& m : Tenz::GetClassicBoard().GetPersonalities())
    {
        const char* known = m.m_PersonalityName;
        if (known == nullptr || *known == 0)
            continue;
        if (SameLetters(known, name) || SameLetters(PersonalityLabel(known), name))
            return known;
    }
    return {};
}

std::vector<std::string> PersonalityNames()
{
    std::vector<std::string> names;
    for (const Tenz::sTQPersonalityData& m : Tenz::GetClassicBoard().GetPersonalities())
    {
        // The person's personality and the one that stands for a random draw
        // are not a computer's to be given.
        const char* known = m.m_PersonalityName;
        if (known != nullptr && *known != 0 && std::strcmp(known, "T_AIPER_HUMANPLAYER") != 0 &&
            std::strcmp(known, "T_AIPER_RANDOM") != 0)
            names.emplace_back(known);
    }
    return names;
}

bool PlayGame(const GameOptions& o, s32 gameIndex, GameTrace& trace, GameResult& result)
{
    TableWorld* world = TableWorld::GetSingleton();
    if (world == nullptr)
        return false;
    // The call log goes to the trace and counts its lines; the rules engine's
    // debug lines go to the trace.
    SceneTap sceneTap;
    sceneTap.trace = &trace;
    sceneTap.narrate = o.narrate;
    SceneLog::SetSink(&SceneTap::Sink, &sceneTap, &SceneTap::Filter);
    SetTenzPrintSink(&DebugLine, &trace);
    const bool ok = PlayOneGame(o, gameIndex, trace, sceneTap, *world, result);
    SetTenzPrintSink(nullptr, nullptr);
    SceneLog::SetSink(nullptr, nullptr);
    return ok;
}

} // namespace TableSim

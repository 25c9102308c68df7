#include "tools/TableGame.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "entities/Entity.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/GotoJainAnim.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneManager.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQGameSceneTile.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "platform/os/OSThread.h"
#include "rules/Dealer.h"
#include "rules/DealerAuctionHandler.h"
#include "rules/Simulator.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/board/WorldData.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "tools/TableChecks.h"
#include "tools/TableNames.h"
#include "tools/TableSeats.h"
#include "tools/TableWorld.h"
#include "ui/ModuleAuction.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/TQClientsPresenter.h"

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

// Told of every packet as a queue accepts it (the transport's send observer):
// writes each to the trace in the order sent, labelled with the step that sent
// it, also those a participant sends to itself and reads back in the same
// update (a simulator's packets to every simulator). It notes the addresses
// that were sent a trade check or a trade offer. The packets are counted by
// the queues themselves.
class PacketTap final : public TableTap
{
public:
    // answers: whether the trade answers are read (the story tells them).
    PacketTap(GameTrace& trace, bool answers) : m_Trace(trace), m_ReadAnswers(answers)
    {
        m_Observer.m_pContext = this;
        m_Observer.m_pOnSend = &OnSend;
        // Without a trace or a story only the dice stops and the trade
        // packets are looked at.
        if (trace.file == nullptr && !answers)
        {
            m_Observer.WantOnly(TenuraTransactionType::DICE_STOPPED);
            m_Observer.Want(TenuraTransactionType::AI_TRADE_CHECK);
            m_Observer.Want(TenuraTransactionType::SEND_TRADE_OFFER);
        }
        cSharedMemoryPacketHandler::SetSendObserver(&m_Observer);
    }
    ~PacketTap() override { cSharedMemoryPacketHandler::SetSendObserver(nullptr); }
    PacketTap(const PacketTap&) = delete;
    PacketTap& operator=(const PacketTap&) = delete;

    // The packets the queues have accepted (a difference of two counts is the
    // packets sent between them).
    [[nodiscard]] static u64 GetCount() { return cSharedMemoryPacketHandler::GetRecordsAccepted(); }
    // The dice stops sent (a die that saw its thrower's press sends one).
    [[nodiscard]] u64 GetDiceStops() const { return m_DiceStops; }
    // Whether a trade packet went to the address since the last Take.
    [[nodiscard]] bool TakeTrade(u32 address) override
    {
        if (address >= 32 || (m_TradeTo >> address & 1u) == 0)
            return false;
        m_TradeTo &= ~(1u << address);
        return true;
    }
    // The seats of the last trade answer seen (-1: none).
    [[nodiscard]] s32 GetAnswerFrom() const { return m_AnswerFrom; }
    [[nodiscard]] s32 GetAnswerTo() const { return m_AnswerTo; }
    // Whether a record waits unread in any queue.
    [[nodiscard]] static bool AnyUnread()
    {
        u32 waiting = 0;
#pragma GCC unroll 8
        for (u32 q = 0; q < cSharedMemoryPacketHandler::kNumMessageBuffers; ++q)
            waiting |= cSharedMemoryPacketHandler::m_MessageBuffers[q].m_uiNumMessagesWaiting;
        return waiting != 0;
    }

private:
    static void OnSend(void* context, u32 queue, u32 sender, u32 destination, u32 type,
                       std::span<const u8> payload)
    {
        static_cast<PacketTap*>(context)->Record(queue, sender, destination, type, payload);
    }

    // The dice stops and the trade packets' addresses.
    void Note(u32 type, u32 destination)
    {
        switch (type)
        {
        case TenuraTransactionType::DICE_STOPPED:
            ++m_DiceStops;
            break;
        case TenuraTransactionType::AI_TRADE_CHECK:
        case TenuraTransactionType::SEND_TRADE_OFFER:
            if (destination < 32)
                m_TradeTo |= 1u << destination;
            break;
        default:
            break;
        }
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
        Note(type, destination);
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
    cSharedMemoryPacketHandler::sSendObserver m_Observer;
    u32 m_TradeTo = 0;
    u64 m_DiceStops = 0;
    s32 m_AnswerFrom = -1;
    s32 m_AnswerTo = -1;
};

// The presenter's call-backs into the simulator, and the roll statistics.
class RulesBinding final : public iTQSceneCallbacks
{
public:
    cTQCSimulator* sim = nullptr;
    cTQCGameState* state = nullptr;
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

    void DiceRollFinished(s32 player, s32 numDice, s32* faces) override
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
        long wide[3] = {};
        for (s32 i = 0; i < numDice && i < 3; ++i)
            wide[i] = faces[i];
        sim->DiceRollFinished(player, numDice, wide);
    }
    void SendDiceStopMessage(s32 player) override
    {
        sim->SendDiceStopMessage(static_cast<unsigned long>(player));
    }
    s32 GetActivePlayerID() override { return static_cast<s32>(sim->GetActivePlayerID()); }
    void EndRound() override { sim->EndRound(); }
    void EndAuction() override { sim->EndAuction(); }
    void BankruptPlayer(s32 payer, s32 payee) override { sim->BankruptPlayer(payer, payee); }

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

// The presenter's call log: written to the trace and counted; the dice's
// throws, zooms and flights are noted for the idle-frame planner. A die thrown
// by StartDiceRoll waits for its throw until the fail-safe (the scene time of
// the call plus kThrowFailSafeMs); a zoom or a flight ends kZoomDurationMs after
// the call. Nothing changes a die before then but a packet. The dice's lines
// are read from their formats, before (and without a trace instead of) being
// formatted; the square actions are counted by TableScene as the events come.
struct SceneTap
{
    GameTrace* trace = nullptr;
    const cTQGameSceneManager* scene = nullptr;
    const cTQCGameState* state = nullptr;
    u64 lines = 0;
    // The squares the rules began to act on (the scene's tile-processing event),
    // by square kind.
    u64 squareActions[eTT_NumTileTypes] = {};
    u64 actions = 0;
    u32 throwAtMs = 0;         // the earliest pending throw
    bool throwUnknown = false; // a roll started over dice already thrown
    u32 moveEndMs = 0;         // the earliest end of a pending zoom or flight
    u32 winnerFrame = 0;       // the frame the auction screen was last told its winner
    // A person's tumbling dice froze at this scene time, in the presenter step
    // that saw the thrower's press (and sent the stop); cleared by a new roll.
    bool pressed = false;
    u32 pressedAtMs = 0;

    static constexpr char kRoll[] = "scene dice-roll player ";
    static constexpr char kZoom[] = "scene dice-zoom player ";
    static constexpr char kCorner[] = "scene dice-corner player ";
    static constexpr char kWinner[] = "auction-screen winner ";
    static constexpr char kDice[] = "scene dice-";

    // Read up to the first difference (a shorter text differs at its end).
    template <size_t N> static bool Starts(const char* text, const char (&prefix)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i)
            if (text[i] != prefix[i])
                return false;
        return true;
    }

    // What a line's format is to the tap.
    enum class Kind : u8
    {
        Other,
        Roll,   // a roll started
        Move,   // a zoom or a flight to the corner began
        Dice,   // another dice line
        Winner, // the auction screen was told its winner
    };
    static Kind Classify(const char* format)
    {
        // Every dice line begins "scene dice-" (most lines differ at the start
        // or at the "d").
        if (Starts(format, kDice))
        {
            if (Starts(format, kRoll))
                return Kind::Roll;
            if (Starts(format, kZoom) || Starts(format, kCorner))
                return Kind::Move;
            return Kind::Dice;
        }
        return Starts(format, kWinner) ? Kind::Winner : Kind::Other;
    }
    // The kinds of the formats seen, by the format's address: every line's
    // format is a literal of the code that writes it, so an address keeps its
    // text for the whole program.
    struct KnownFormat
    {
        const char* format = nullptr;
        Kind kind = Kind::Other;
    };
    static constexpr size_t kKnownFormats = 256; // the hash's top eight bits
    KnownFormat known[kKnownFormats] = {};

    Kind KindOf(const char* format)
    {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(format);
        // The formats lie close together among the code's literals: a
        // multiplicative hash spreads them over the slots.
        KnownFormat& slot = known[static_cast<u64>(at) * 0x9E3779B97F4A7C15ull >> 56];
        if (slot.format != format)
        {
            slot.format = format;
            slot.kind = Classify(format);
        }
        return slot.kind;
    }

    // Every line is counted; without a trace none is formatted.
    static bool Filter(void* self, const char* format)
    {
        auto* t = static_cast<SceneTap*>(self);
        ++t->lines;
        const Kind kind = t->KindOf(format);
        switch (kind)
        {
        case Kind::Roll:
        case Kind::Move:
            if (t->scene != nullptr)
                t->Dice(kind);
            break;
        case Kind::Winner:
            t->winnerFrame = t->trace->frame;
            break;
        case Kind::Dice:
        case Kind::Other:
            break;
        }
        return t->trace->file != nullptr;
    }

    void Dice(Kind kind)
    {
        const u32 now = static_cast<u32>(cTime::TicksToMs(scene->GetGameTicks()));
        if (kind == Kind::Roll)
        {
            const u32 at = now + cTQGameSceneManager::kThrowFailSafeMs;
            const bool waiting = scene->IsRolling() && now < throwAtMs;
            if (scene->IsRolling() && !waiting)
                throwUnknown = true;
            throwAtMs = waiting && throwAtMs < at ? throwAtMs : at;
            pressed = false;
        }
        else
        {
            const u32 end = now + cTQGameSceneManager::kZoomDurationMs;
            moveEndMs = now < moveEndMs && moveEndMs < end ? moveEndMs : end;
        }
    }

    // A scene event: the square actions count the squares whose processing
    // begins.
    void Event(eTQSceneEvent event, s32 tile)
    {
        if (state == nullptr || event != eSE_BeginTileProcessing || state->GetTile(tile) == nullptr)
            return;
        const s32 kind = state->GetTile(tile)->GetType();
        if (kind >= 0 && kind < eTT_NumTileTypes)
        {
            ++squareActions[kind];
            ++actions;
        }
    }

    static void Sink(void* self, const char* line)
    {
        auto* t = static_cast<SceneTap*>(self);
        if (t->trace->file != nullptr)
            std::fprintf(t->trace->file, "%u scene %s\n", static_cast<unsigned>(t->trace->frame), line);
    }
};

// The board scene as the rules see it through the presenter: every call goes to
// the scene; the events are told to the call log's tap first.
class TableScene final : public iTQPresenterGameScene
{
public:
    TableScene(cTQGameSceneManager& scene, SceneTap& tap) : m_Scene(scene), m_Tap(tap) {}

    void StartDiceRoll(u32 player, s32 firstDie, s32 numDice) override
    {
        m_Scene.StartDiceRoll(player, firstDie, numDice);
    }
    void SetDiceStopped(bool stopped) override { m_Scene.SetDiceStopped(stopped); }
    [[nodiscard]] eTQDieState GetDieState(s32 die) const override { return m_Scene.GetDieState(die); }
    void ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice) override
    {
        m_Scene.ZoomDiceToCentre(player, firstDie, numDice);
    }
    void FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice) override
    {
        m_Scene.FlyDiceToCorner(player, firstDie, numDice);
    }
    void HideDice(s32 firstDie, s32 numDice) override { m_Scene.HideDice(firstDie, numDice); }
    void ClearAllDice() override { m_Scene.ClearAllDice(); }
    void TriggerEvent(eTQSceneEvent event, u32 player, s32 tile, bool flag) override
    {
        m_Tap.Event(event, tile);
        m_Scene.TriggerEvent(event, player, tile, flag);
    }
    [[nodiscard]] bool IsPausedForEvent() const override { return m_Scene.IsPausedForEvent(); }
    void PlaceToken(u32 player, s32 tile, bool inJailCell) override
    {
        m_Scene.PlaceToken(player, tile, inJailCell);
    }
    void HideToken(u32 player) override { m_Scene.HideToken(player); }
    void SetOverheadCamera() override { m_Scene.SetOverheadCamera(); }
    void PlayAvatarAnimation(s32 player, const char* animation) override
    {
        m_Scene.PlayAvatarAnimation(player, animation);
    }
    void SetAvatarEmotion(u32 player, s32 emotion) override { m_Scene.SetAvatarEmotion(player, emotion); }
    void TriggerAudioEvent(s32 event) override { m_Scene.TriggerAudioEvent(event); }
    void TriggerAchievement(u32 player, s32 achievement) override
    {
        m_Scene.TriggerAchievement(player, achievement);
    }
    void StopPlayingAll(s32 soundObject) override { m_Scene.StopPlayingAll(soundObject); }
    void CloseHudForGameEnd() override { m_Scene.CloseHudForGameEnd(); }
    void ShowGameMessage(s32 id, const char* textKey, const char16_t* param0, const char16_t* param1,
                         const char16_t* param2) override
    {
        m_Scene.ShowGameMessage(id, textKey, param0, param1, param2);
    }
    void ClearGameMessage() override { m_Scene.ClearGameMessage(); }
    void ShowGamePopup(s32 id, const char* textKey, const char16_t* param) override
    {
        m_Scene.ShowGamePopup(id, textKey, param);
    }
    [[nodiscard]] bool HasHud() const override { return m_Scene.HasHud(); }
    void UpdateHud(u32 player, s32 cash, s32 totalWorth) override
    {
        m_Scene.UpdateHud(player, cash, totalWorth);
    }
    void ShowDoubles(u32 player, s32 count) override { m_Scene.ShowDoubles(player, count); }
    void ShowStopDiceCallout(u32 player) override { m_Scene.ShowStopDiceCallout(player); }
    void ShowBonusDieDisplay(u32 player, s32 display) override
    {
        m_Scene.ShowBonusDieDisplay(player, display);
    }
    void ShowDecisionTimer(u32 player, u32 type, bool show) override
    {
        m_Scene.ShowDecisionTimer(player, type, show);
    }
    void SendSquareEntityMessage(s32 square, eTQEntityMessage message) override
    {
        m_Scene.SendSquareEntityMessage(square, message);
    }
    void BroadcastEntityMessage(eTQEntityMessage message) override
    {
        m_Scene.BroadcastEntityMessage(message);
    }
    [[nodiscard]] s64 GetGameTicks() const override { return m_Scene.GetGameTicks(); }

private:
    cTQGameSceneManager& m_Scene;
    SceneTap& m_Tap;
};

// What the participants show of their state between steps; a frame that leaves
// it, the packets and the call log unchanged did nothing. Laid out without
// padding, so two are compared byte for byte. The fields that move only in a
// frame that sends a packet or writes a scene line (SentFields) are left out:
// such a frame did something whatever the print says. The ones here move in
// frames that send nothing (the dice's clock and state, the seats' turns, the
// money owed) or are what the check for a wait that began reads of a frame's
// start. The game's state is left out too: a frame that moves it has changed
// whatever the print says.
struct Fingerprint
{
    s64 diceTime = 0;
    s64 cardStart = 0;
    s32 turnState[kNumSeats] = {};
    s32 diceState = 0;
    s32 money = 0;
    eTQDieState dieState[iTQPresenterGameScene::kNumDice] = {};
    // The seats' timer flags, a byte each (seat i in bits 8i to 8i + 7). The
    // other flags are kept a word each: a print is written field by field
    // into its place, and a byte's store could be taken for a change to the
    // pointers the print is read through, which would then be read again.
    u32 waitingOnTimer = 0;
    u32 card = 0;

    bool operator==(const Fingerprint& o) const { return std::memcmp(this, &o, sizeof(Fingerprint)) == 0; }
};
static_assert(std::has_unique_object_representations_v<Fingerprint>);

// The participants' fields that move only in a frame that sends a packet or
// writes a scene line: the game's turn bookkeeping, the seats' requests, the
// dealer's state, the simulator's seat flags, the scene's roll and event, the
// message box's modal message and choice, the auction screen. Stepping every
// frame checks that a frame that did neither left them as they were.
struct SentFields
{
    s32 lastState = 0;
    s32 currentPlayer = 0;
    s32 turnIndex = 0;
    s32 endGame = 0;
    u32 transaction[kNumSeats] = {};
    s32 dealerState = 0;
    u32 dealerActive = 0;
    u32 auctionSeconds = 0;
    u32 simReady[kNumSeats] = {};
    u32 simActive[kNumSeats] = {};
    u32 rolling = 0;
    u32 event = 0;
    u32 modal = 0;
    s32 choicePopup = -1;
    u32 auction = 0;
    u32 auctionEnd = 0;

    bool operator==(const SentFields& o) const { return std::memcmp(this, &o, sizeof(SentFields)) == 0; }
};
static_assert(std::has_unique_object_representations_v<SentFields>);

// What stands for a seat past the game's in a print: zeros, as a print is made.
constexpr eTQPlayerTurnState::eTQPlayerTurnState kNoSeatTurnState{};
constexpr cTQCClient::eTransaction kNoSeatTransaction{};
constexpr bool kNoSeatFlag = false;
const cTQCSimulator::sSimulatorPlayer kNoSimSeat{};

// Where a frame's fingerprint is read. Each seat's fields are reached through
// pointers bound once the game has its seats; a seat past the game's points at
// zeros, so every print reads the same fields without a seat count.
struct PrintSources
{
    const cTQCGameState* gs = nullptr;
    const cTQCSimulator* sim = nullptr;
    const cTQCDealer* dealer = nullptr;
    const cTQGameSceneManager* scene = nullptr;
    const cTQGameSceneMessageBox* box = nullptr;
    const Entities::ModuleSkellanCard* card = nullptr;
    const Entities::ModuleAuction* auction = nullptr;
    const eTQPlayerTurnState::eTQPlayerTurnState* turnState[kNumSeats] = {
        &kNoSeatTurnState, &kNoSeatTurnState, &kNoSeatTurnState, &kNoSeatTurnState};
    const cTQCClient::eTransaction* transaction[kNumSeats] = {&kNoSeatTransaction, &kNoSeatTransaction,
                                                              &kNoSeatTransaction, &kNoSeatTransaction};
    const bool* waitingOnTimer[kNumSeats] = {&kNoSeatFlag, &kNoSeatFlag, &kNoSeatFlag, &kNoSeatFlag};
    const cTQCSimulator::sSimulatorPlayer* simSeat[kNumSeats] = {&kNoSimSeat, &kNoSimSeat, &kNoSimSeat,
                                                                 &kNoSimSeat};

    // Only the fields the board scene and the card screen keep.
    void TakeScreens(Fingerprint& f) const
    {
        scene->GetDieStates(f.dieState);
        f.card = card->m_IsActive;
    }

    void Take(Fingerprint& f) const
    {
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
            f.turnState[i] = *turnState[i];
        static_assert(kNumSeats * 8 <= 32);
        u32 waiting = 0;
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
            waiting |= static_cast<u32>(*waitingOnTimer[i]) << (8 * i);
        f.waitingOnTimer = waiting;
        f.diceState = sim->m_eDiceState;
        f.diceTime = sim->m_DiceTime;
        f.cardStart = sim->m_CardDisplayStartTicks;
        f.money = sim->m_MoneyTransaction.m_Amount;
        TakeScreens(f);
    }

    void TakeSent(SentFields& f) const
    {
        f.lastState = gs->m_LastState;
        f.currentPlayer = gs->m_CurrentPlayer;
        f.turnIndex = gs->m_CurrentTurnIndex;
        for (s32 i = 0; i < kNumSeats; ++i)
        {
            f.transaction[i] = *transaction[i];
            f.simReady[i] = simSeat[i]->m_bReady;
            f.simActive[i] = simSeat[i]->m_bActive;
        }
        f.endGame = sim->m_EndGameStateStatus;
        f.dealerState = dealer->m_eState;
        f.dealerActive = dealer->m_ActivePlayer;
        f.auctionSeconds = dealer->m_AuctionTimeLeftSeconds;
        f.rolling = scene->IsRolling();
        f.event = scene->IsPausedForEvent();
        f.modal = box->IsPausedForModalMessage();
        f.choicePopup = box->GetChoicePopup();
        f.auction = auction->IsActive();
        f.auctionEnd = auction->m_IsAuctionEnd;
    }
};

// Whether a die of these states zooms to the centre of the screen or flies to
// a corner.
bool AnyDieMoving(const eTQDieState (&states)[iTQPresenterGameScene::kNumDice])
{
    // Counted as words without a branch, so that the dice are compared a few
    // at a time.
    u32 moving = 0;
    for (const eTQDieState state : states)
        moving |= static_cast<u32>(state == DIESTATE_ZOOMING) | static_cast<u32>(state == DIESTATE_FLYING);
    return moving != 0;
}
bool AnyDieMoving(const cTQGameSceneManager& scene)
{
    eTQDieState states[iTQPresenterGameScene::kNumDice];
    scene.GetDieStates(states);
    return AnyDieMoving(states);
}

// Whether the fields a wait begins with differ between two prints.
inline bool WaitFieldsMoved(const Fingerprint& before, const Fingerprint& after)
{
    return (static_cast<u32>(after.diceState ^ before.diceState) |
            (after.waitingOnTimer ^ before.waitingOnTimer) | (after.card ^ before.card)) != 0;
}

// Whether a frame began a wait whose end the idle-frame planner knows: the
// simulator's dice began waiting for the throw, the zoom or the pause at the
// centre of the screen, a computer seat began waiting on its thinking timer, or
// a card screen opened (the card's minimum display time runs), and no seat's
// turn moved on but to the card. Such a wait ends the chain of steps that a
// packet or a deadline set off, so the planner is asked at once instead of
// after a frame stepped to see that nothing changed. Stepping every frame
// reports any frame inside a wait so predicted that does something (the CTests
// compare its traces with skipping's).
bool BeganWait(const Fingerprint& before, const Fingerprint& after)
{
    // A card screen that opened began a wait whatever the turns did.
    if (before.card == 0 && after.card != 0 && after.cardStart != before.cardStart)
        return true;
    const bool diceWait = after.diceState != before.diceState &&
                          (after.diceState == cTQCSimulator::eDiceState_Rolling ||
                           after.diceState == cTQCSimulator::eDiceState_Zooming ||
                           after.diceState == cTQCSimulator::eDiceState_StallCentreScreen);
    // The timer flags are 0 or 1, a byte each: a flag that rose is set after
    // and clear before.
    const u32 began = after.waitingOnTimer & ~before.waitingOnTimer;
    if (!diceWait && began == 0)
        return false;
    // A seat's turn moving on is worked on in the next frame.
    return std::memcmp(before.turnState, after.turnState, sizeof(before.turnState)) == 0;
}

// The frame of the first client step at which a computer seat's thinking timer,
// updated every frame after frame, runs out, within limit frames; true only when
// a single update at that frame (the clock having jumped) runs it out too.
bool TimerRunsOutExactly(const BasicGameTimer& timer, u32 frame, u32 limit, u32& fire)
{
    const s64 nextTicks = KESTRA::Clocks::GetActiveGameClock().m_Ticks; // the clock of frame + 1
    // A frame is a whole number of milliseconds: each update after the first
    // counts the same kMsPerFrame down.
    static_assert(kTicksPerFrame % cTime::kTicksPerMs == 0);
    constexpr f32 kFrameSeconds = 0.001f * static_cast<f32>(kMsPerFrame);
    const u32 first = static_cast<u32>(cTime::TicksToMs(nextTicks));
    const f32 firstElapsed = 0.001f * static_cast<f32>(first - timer.m_LastTickTime);
    if (limit == 0)
        return false;
    if (timer.m_Time <= firstElapsed)
    {
        fire = frame + 1;
        return true;
    }
    // The steps after the first, k frames after it, each counting kMsPerFrame.
    f32 left = timer.m_Time - firstElapsed;
    for (u32 k = 1; k < limit; ++k)
    {
        if (left <= kFrameSeconds)
        {
            fire = frame + 1 + k;
            const u32 now = first + k * kMsPerFrame;
            return timer.m_Time <= 0.001f * static_cast<f32>(now - timer.m_LastTickTime);
        }
        left -= kFrameSeconds;
    }
    return false;
}

// A computer seat's request whose every frame only waits on its timer.
bool IsTimedWait(u32 transaction)
{
    namespace TT = TenuraTransactionType;
    return transaction == TT::ROLL_DICE_FOR_INTRO_PROMPT || transaction == TT::ROLL_DICE_FOR_FINE_PROMPT ||
           transaction == TT::C_BEGIN_ROUND || transaction == TT::SEND_TRADE_OFFER;
}

// Whether a computer seat's step waits on its thinking timer.
bool IsTimed(const cTQCAIClient& c)
{
    return c.m_CurrentTransaction != cTQCClient::kNoTransaction &&
           !cTQCClient::IsRecordWait(c.m_CurrentTransaction);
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
            if (from < 0 && Seat(to))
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

    // A turn begins: what the last one did is told.
    void NewTurn()
    {
        for (bool& passed : m_PassedStart)
            passed = false;
    }

    [[nodiscard]] std::string Who(s32 seat) const
    {
        return seat >= 0 && static_cast<size_t>(seat) < labels.size() ? labels[static_cast<size_t>(seat)]
                                                                      : "Seat " + std::to_string(seat + 1);
    }

private:
    static constexpr s32 kProps = static_cast<s32>(cTQGameState::kNumProperties);

    [[nodiscard]] bool Seat(s32 seat) const { return seat >= 0 && seat < m_NumSeats; }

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
};

// What the table gives the game module as it starts the engine: the presenter
// and the seats' personalities, on the simulator before its Init.
struct ModulePathSetup
{
    const sTQPresenter* presenter = nullptr;
    const std::function<bool(cTQCGameState&)>* holdPersonalities = nullptr;
    cTQCGameState* state = nullptr;
    bool personalitiesHeld = true;
    static void Configure(void* context, cTQCSimulator& simulator)
    {
        ModulePathSetup& self = *static_cast<ModulePathSetup*>(context);
        self.personalitiesHeld = (*self.holdPersonalities)(*self.state);
        simulator.SetPresenter(*self.presenter);
        cTQCPlayerClient::SetTenurizeSequenceFlag(&simulator.m_IsPlayingTenurizeSeq);
        iTQPresenterClients::Install(cTQClientsPresenter::GetSingleton());
    }
};

// The game module's wiring on the table's world: the module sets the game up
// as the front end asks and builds, seeds and starts the engine once its stream
// and zone are in; its three engine modules step the dealer, simulator and
// clients (passing over the idle seats), the board scene steps the scene
// manager and the game module's in-game step the message box and the router;
// after the game it tears the engine down on its way back to the front end.
// The game module counts the time of play from the game clock itself.
class ModulePath final : public TableEngine
{
public:
    explicit ModulePath(TableWorld& world) : m_World(world), m_Game(*Tenura::GetSingleton()) {}

    bool Open(const TableGameSetUp& g) override
    {
        // The game module starts afresh, takes its first pass and sets the game
        // up as the front end would.
        static_cast<void>(m_Game.Init());
        m_Game.SetWorld(&m_World);
        m_Game.SetProfileLoadOptions(&g.setup);
        m_Game.SetUiNumClients(g.numSeats);
        m_Game.ResetForGame();
        if (!RunSetUpPasses(Tenura::LANGUAGESELECT) || !m_Game.InitGameUpdate())
        {
            static_cast<void>(Close());
            return false;
        }
        return true;
    }
    cTQCGameState& GetGameState() override { return *m_Game.GetGameState(); }
    cTQCDealer& GetDealer() override { return *m_Game.GetEngineDealer(); }
    cTQCSimulator& GetSimulator() override { return *m_Game.GetEngineSimulator(); }

    bool Start(const TableGameSetUp& g, const sTQPresenter& presenter, cTQGameSceneManager& scene,
               cTQCClient** clients) override
    {
        cTQGameSceneBoard::GetSingleton()->SetSceneManager(&scene);
        m_Hook.presenter = &presenter;
        m_Hook.holdPersonalities = &g.holdPersonalities;
        m_Hook.state = &GetGameState();
        m_World.SetGame(g.rules, &ModulePathSetup::Configure, &m_Hook);
        m_World.RequestGameStream(g.gameIndex);
        if (!RunSetUpPasses(Tenura::IN_GAME) || !m_Hook.personalitiesHeld)
            return false;
        GetSimulator().SetIsUserInputRequired(Tenz_CLI::IsUserInputRequired());
        for (s32 i = 0; i < g.numSeats && i < kNumSeats; ++i)
            clients[i] = m_Game.GetSeatClient(i);
        return true;
    }

    void StepDealer(const cTime& time, TableTap& tap) override
    {
        m_World.LoadUpdate();
        tap.SetStep("dealer");
        static_cast<void>(m_Modules.dealer.Update(time));
    }
    void StepSimulator(const cTime& time) override { static_cast<void>(m_Modules.simulator.Update(time)); }
    // The game module lets the clients step once it has seen every one ready.
    bool ClientsStep(cTQCClient* const*, s32) const override { return m_Game.GetClient(0) != nullptr; }
    void StepClients(const cTime& time, TableTap&) override
    {
        static_cast<void>(m_Modules.clients.Update(time));
    }
    void StepScene(const cTime& time, u32) override
    {
        static_cast<void>(cTQGameSceneBoard::GetSingleton()->SimUpdate(time));
    }
    // The game module's in-game step: the message box, then the router.
    void StepLast(const cTime& time, TableTap& tap) override
    {
        tap.SetStep("router");
        static_cast<void>(m_Game.SimUpdate(time));
        m_World.FrontEndStep(m_Game.GetState());
    }
    void StepQuietDealer(const cTime& time) override { static_cast<void>(m_Modules.dealer.Update(time)); }
    void StepQuietClients(const cTime& time) override { m_Modules.clients.UpdateQuietAuction(time); }

    // Quits a game still in play and steps the game module back to the front
    // end, where it has destroyed the engine.
    bool Close() override
    {
        if (m_Game.GetState() == Tenura::IN_GAME)
            m_Game.QuitGame();
        const bool back = m_Game.GetState() == Tenura::FRONTEND || RunSetUpPasses(Tenura::FRONTEND);
        // A game that never reached play is released.
        static_cast<void>(m_Game.Init());
        m_Game.SetWorld(nullptr);
        m_Game.SetProfileLoadOptions(nullptr);
        cTQGameSceneBoard::GetSingleton()->SetSceneManager(nullptr);
        return back;
    }

private:
    // The passes of the game module outside play: the stream layer, the
    // engine's modules, the board scene, the game module, the front end; the
    // game clock stands. False (with the state) when the state is not reached
    // within the cap.
    bool RunSetUpPasses(Tenura::State target)
    {
        constexpr s32 kPassCap = 200000;
        for (s32 i = 0; i < kPassCap; ++i)
        {
            if (m_Game.GetState() == target)
                return true;
            const cTime time(
                static_cast<s64>(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks));
            m_World.LoadUpdate();
            m_Modules.Update(time);
            static_cast<void>(cTQGameSceneBoard::GetSingleton()->SimUpdate(time));
            static_cast<void>(m_Game.SimUpdate(time));
            m_World.FrontEndStep(m_Game.GetState());
            // The disc works on threads of its own.
            if (i > 100)
                OSYieldThread();
        }
        std::fprintf(stderr, "tenura-sim: the game module is still in state %d, waiting for state %d\n",
                     static_cast<int>(m_Game.GetState()), static_cast<int>(target));
        return false;
    }

    TableWorld& m_World;
    Tenura& m_Game;
    Entities::TenuraEngineModules m_Modules;
    ModulePathSetup m_Hook;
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

// Engine is the wiring's own type where it is known, so that its steps are
// called directly.
template <class Engine>
bool PlayOneGame(const GameOptions& o, s32 gameIndex, GameTrace& trace, SceneTap& sceneTap, Engine& engine,
                 GameResult& result)
{
    const s64 wideSeed = static_cast<s64>(o.seed) + gameIndex;
    if (wideSeed < INT32_MIN || wideSeed > INT32_MAX)
    {
        std::fprintf(stderr, "tenura-sim: game %d: seed %lld is past the 32-bit seeds\n",
                     static_cast<int>(gameIndex), static_cast<long long>(wideSeed));
        return false;
    }
    const s32 seed = static_cast<s32>(wideSeed);
    result.seed = seed;
    const s32 numSeats = static_cast<s32>(o.seats.size());
    const bool skipIdle = o.skipIdle;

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

    // The people at the table hold their personality before the computer seats
    // draw theirs (so that no computer draws the person's), and pinned
    // personalities are taken before the seats are set up (a computer seat
    // draws one only when it has none).
    const auto holdPersonalities = [&](cTQCGameState& state)
    {
        for (s32 i = 0; i < numSeats; ++i)
            if (setup.mPlayerTypes[i] == cTQCClient::ePT_Human)
                state.GetPlayer(i)->SetPlayerType(Tenz::ePT_Human);
        for (size_t i = 0; i < o.personalities.size(); ++i)
        {
            const std::string& name = o.personalities[i];
            if (name.empty() || name == "random" || SeatType(o.seats[i]) == cTQCClient::ePT_Human)
                continue;
            if (!state.GetPlayer(static_cast<s32>(i))->ChooseNamedPersonality(name.c_str()))
            {
                std::fprintf(stderr, "tenura-sim: no personality is named %s\n", name.c_str());
                return false;
            }
        }
        return true;
    };

    // Every game starts from fresh participants, which the wiring builds.
    cTQPlayerState::s_BankruptcyCounter = 0;
    const TableGameSetUp table{o, gameIndex, numSeats, setup, rules, holdPersonalities};
    if (!engine.Open(table))
        return false;
    cTQCGameState& gs = engine.GetGameState();
    cTQCDealer& dealer = engine.GetDealer();
    cTQCSimulator& sim = engine.GetSimulator();
    cTQGameSceneMessageBox::GetSingleton()->Reset();
    TurnSummary::Instance().Reset();
    cTQGameSceneManager scene;
    GotoJainAnim jail;
    cTQGameSceneTile tags;
    Entities::ManagerHQTowers towers;
    // The trade record of the accounts and trade screens, the property
    // portfolio and the move notices, as the game has them without a picture.
    Entities::ManagerTenuraAccount accounts;
    accounts.Initialize();
    Entities::ManagerTenuraKyv moveNotices;
    Entities::ModuleAuction& auctionScreen = *Entities::ModuleAuction::GetSingleton();
    Entities::ModuleSkellanCard& cardScreen = *Entities::ModuleSkellanCard::GetSingleton();
    RulesBinding binding;
    binding.sim = &sim;
    binding.state = &gs;
    binding.narrate = o.narrate;
    Story story;
    for (s32 i = 0; i < numSeats; ++i)
        story.labels.push_back(SeatLabel(i, o.seats[static_cast<size_t>(i)]));
    story.salary = rules.mSalary;
    binding.seatLabels = &story.labels;
    binding.squareActionCount = &sceneTap.actions;
    sceneTap.state = &gs;

    scene.Bind(&binding, &gs);
    auctionScreen.Bind(&binding);
    towers.Bind(&binding);
    towers.Initialize();

    sTQPresenter presenter;
    TableScene tableScene(scene, sceneTap);
    presenter.m_pScene = &tableScene;
    presenter.m_pMessageBox = cTQGameSceneMessageBox::GetSingleton();
    presenter.m_pCardScreen = &cardScreen;
    presenter.m_pAuctionScreen = &auctionScreen;
    presenter.m_pJailAnimation = &jail;
    presenter.m_pPropertyTag = &tags;
    presenter.m_pTowerManager = &towers;
    presenter.m_pGameShell = Tenura::GetSingleton();
    presenter.m_pPropertyManagement = Entities::ModulePropertyManagement::GetSingleton();
    presenter.m_pUIManager = &moveNotices;

    cTQCPlayerClient* humans[kNumSeats] = {};
    cTQCAIClient* computers[kNumSeats] = {};
    cTQCClient* clients[kNumSeats] = {};
    TableSim::ScriptedHuman scripts[kNumSeats];
    bool scripted[kNumSeats] = {};
    // Once the engine is started, and when it cannot be: the wiring tears it
    // down and the screens let go of the game.
    const auto finish = [&]()
    {
        const bool tornDown = engine.Close();
        cTQCClient::SetGameSetup(nullptr, false);
        cTQCPlayerClient::SetTenurizeSequenceFlag(nullptr);
        auctionScreen.Bind(nullptr);
        Entities::ModuleAuction::CloseAuctionScreen();
        cardScreen.HideCard();
        return tornDown;
    };
    if (!engine.Start(table, presenter, scene, clients))
    {
        static_cast<void>(finish());
        return false;
    }
    story.Begin(gs, numSeats);
    for (s32 i = 0; i < numSeats; ++i)
    {
        scripted[i] = setup.mPlayerTypes[i] == cTQCClient::ePT_Human;
        if (scripted[i])
        {
            humans[i] = static_cast<cTQCPlayerClient*>(clients[i]);
            scripts[i].Bind(humans[i], &gs, &sim, i);
        }
        else
        {
            computers[i] = static_cast<cTQCAIClient*>(clients[i]);
        }
        accounts.SetSeatClient(static_cast<u32>(i), clients[i]);
    }
    // The scripted seats in seat order, which their controllers and choices
    // are fed in.
    s32 scriptedSeats[kNumSeats] = {};
    ScriptedHuman* scriptedList[kNumSeats] = {};
    s32 numScripted = 0;
    for (s32 i = 0; i < numSeats; ++i)
        if (scripted[i])
        {
            scriptedSeats[numScripted] = i;
            scriptedList[numScripted++] = &scripts[i];
        }
    // The computer seats in seat order.
    s32 computerSeats[kNumSeats] = {};
    s32 numComputers = 0;
    for (s32 i = 0; i < numSeats; ++i)
        if (!scripted[i])
            computerSeats[numComputers++] = i;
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
            if (scripted[i])
                std::printf("  %s: scripted (buys with %d to spare, never bids, declines trades)\n",
                            story.Who(i).c_str(), static_cast<int>(ScriptedHuman::kBuyReserve));
            else
                std::printf("  %s: personality %s\n", story.Who(i).c_str(),
                            PersonalityLabel(p.GetPlayerPersonalityName()).c_str());
        }
    };
    tellSeats(false);

    // The seats' states stay where the game state keeps them for the whole game.
    const cTQPlayerState* players[kNumSeats] = {};
    // Whether a seat waits on its thinking timer: a computer's flag; a person
    // never does.
    static constexpr bool kNeverWaits = false;
    const bool* waitingOnTimer[kNumSeats] = {};
    for (s32 i = 0; i < numSeats; ++i)
        waitingOnTimer[i] = scripted[i] ? &kNeverWaits : &computers[i]->m_WaitingOnTimer;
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
    u32 quietFrames = 0;
    u32 framesWithoutProgress = 0;
    bool capped = false;
    MoneyWatch money;
    money.Start(gs, static_cast<u32>(numSeats));
    HoldingsCheck holdings;
    DebtWatch debts;
    // What the bankruptcy check last read besides the board version and the
    // statuses (the first frame is checked in any case).
    const cTQPlayerState* debtsPayer = nullptr;
    s32 debtsAmount = 0;
    // The board version and the seats' status at the last invariant check (the
    // first frame is checked in any case).
    u64 checkedVersion = ~u64{0};
    SeatPlaces places;
    places.Bind(players, numSeats);
    ePlayerStatus checkedStatus[kNumSeats] = {};
    static_cast<void>(places.StatusMoved(checkedStatus));
    u64 snapshotVersion = sBoardVersion::Get();
    cTQPlayerState::s_pMoneyObserver = &money.observer;

    sceneTap.scene = &scene;
    cTQGameSceneMessageBox& box = *cTQGameSceneMessageBox::GetSingleton();
    // Every print reads the same fields; those of seats past numSeats read
    // zeros (as a print is made), so that two prints compare as wholes.
    PrintSources printSources;
    printSources.gs = &gs;
    printSources.sim = &sim;
    printSources.dealer = &dealer;
    printSources.scene = &scene;
    printSources.box = &box;
    printSources.card = &cardScreen;
    printSources.auction = &auctionScreen;
    for (s32 i = 0; i < numSeats && i < kNumSeats; ++i)
    {
        printSources.turnState[i] = &players[i]->m_ePlayerState;
        printSources.transaction[i] = &clients[i]->m_CurrentTransaction;
        printSources.waitingOnTimer[i] = waitingOnTimer[i];
        printSources.simSeat[i] = &sim.m_SimPlayers[i];
    }
    const auto fingerprint = [&printSources](Fingerprint& f) { printSources.Take(f); };

    // After a frame in which nothing happened: the first frame at which a
    // participant may have work (frame + 1 when one has work now or its next
    // deadline is not known). now is the frame's print, taken at its end.
    const auto nextBusyFrame = [&](u32 frame, u32 quiet, const Fingerprint& now) -> u32
    {
        const u32 busyNow = frame + 1;
        // The state, the screens and the message box as they stand (as at the
        // print: nothing runs between).
        if (gs.m_State == eTQCState::AUCTION || gs.m_State == eTQCState::INITIAL_AUCTION ||
            auctionScreen.IsActive() || auctionScreen.m_IsAuctionEnd || scene.IsPausedForEvent() ||
            box.IsPausedForModalMessage() || box.GetChoicePopup() >= 0 || PacketTap::AnyUnread())
            return busyNow;
        // The stall detector counts the frames skipped: the frame that would
        // report a stall is stepped.
        u32 next = frame + (kStallFrames - quiet);
        if (framesWithoutProgress < kLivelockFrames &&
            frame + (kLivelockFrames - framesWithoutProgress) < next)
            next = frame + (kLivelockFrames - framesWithoutProgress);
        const auto due = [&next](u32 at) { next = at < next ? at : next; };
        // The scene acts in the presenter step of the first frame whose time
        // reaches a die's end time.
        const u32 sceneNow = static_cast<u32>(cTime::TicksToMs(scene.GetGameTicks()));
        const auto sceneStep = [](u32 ms) { return (ms + kMsPerFrame - 1) / kMsPerFrame; };
        if (AnyDieMoving(now.dieState))
        {
            if (sceneNow >= sceneTap.moveEndMs)
                return busyNow;
            due(sceneStep(sceneTap.moveEndMs));
        }
        const s32 active = static_cast<s32>(sim.GetActivePlayerID());
        if (scene.IsRolling())
        {
            // Thrown at the first step past the fail-safe, the dice fly, then
            // tumble (a computer thrower's for kMaxAITumbleMs; a person's until the
            // press, which is stepped), then stay frozen, each phase ending at
            // the first step past its end time.
            if (sceneTap.throwUnknown)
                return busyNow;
            const cTQPlayerState* thrower = gs.GetPlayer(active);
            const bool computer = thrower != nullptr && thrower->GetPlayerType() == ePT_AI;
            const u32 thrown = sceneStep(sceneTap.throwAtMs) * kMsPerFrame;
            const u32 tumbling = sceneStep(thrown + cTQGameSceneManager::kThrowDurationMs) * kMsPerFrame;
            const u32 frozen = sceneStep(tumbling + cTQGameSceneManager::kMaxAITumbleMs) * kMsPerFrame;
            const u32 resting = sceneStep(frozen + cTQGameSceneManager::kFrozenOnScreenMs) * kMsPerFrame;
            if (sceneNow < thrown)
                due(thrown / kMsPerFrame);
            else if (sceneNow < tumbling)
                due(tumbling / kMsPerFrame);
            else if (computer && sceneNow < frozen)
                due(frozen / kMsPerFrame);
            else if (computer && sceneNow < resting)
                due(resting / kMsPerFrame);
            else if (!computer && sceneTap.pressed && sceneNow >= tumbling &&
                     sceneNow < sceneStep(sceneTap.pressedAtMs + cTQGameSceneManager::kFrozenOnScreenMs) *
                                    kMsPerFrame)
                // A person's dice froze at the press and stay frozen for
                // kFrozenOnScreenMs.
                due(sceneStep(sceneTap.pressedAtMs + cTQGameSceneManager::kFrozenOnScreenMs));
            else
                return busyNow;
        }
        for (s32 k = 0; k < numScripted; ++k)
        {
            const cTQCPlayerClient& h = *humans[scriptedSeats[k]];
            // The seat's controller presses accept while its dice roll; only
            // tumbling dice read it, and those are stepped.
            if (h.m_CurrentTransaction != cTQCClient::kNoTransaction || h.m_Timer.IsRunning() ||
                h.m_SkipUpdate)
                return busyNow;
        }
        // The computer seats waiting on their thinking timers (bit i for seat i).
        u32 timedSeats = 0;
        for (s32 k = 0; k < numComputers; ++k)
        {
            const s32 i = computerSeats[k];
            const cTQCAIClient& c = *computers[i];
            if (c.m_SkipUpdate)
                return busyNow;
            if (!IsTimed(c))
                continue;
            if (!IsTimedWait(c.m_CurrentTransaction) || !c.m_WaitingOnTimer || !c.m_Timer.IsRunning())
                return busyNow;
            timedSeats |= 1u << i;
        }
        // A seat past the game's has no turn (zero) in the print.
        static_assert(eTQPlayerTurnState::CARD_DISMISSED != 0 && eTQPlayerTurnState::CARD_EFFECT != 0);
        bool onCard = false;
#pragma GCC unroll 4
        for (s32 i = 0; i < kNumSeats; ++i)
            onCard |= (now.turnState[i] == eTQPlayerTurnState::CARD_DISMISSED) |
                      (now.turnState[i] == eTQPlayerTurnState::CARD_EFFECT);
        if (onCard)
        {
            // The simulator step of frame j sees the scene time of frame j - 1.
            const s64 end = now.cardStart + cTime::MsToTicks(cTQCSimulator::kCardMinimumDisplayMs);
            const s64 j = (end + kTicksPerFrame - 1) / kTicksPerFrame + 1;
            due(j > static_cast<s64>(frame) ? static_cast<u32>(j) : busyNow);
        }
        if (now.diceState == cTQCSimulator::eDiceState_StallCentreScreen)
        {
            const s64 j = (now.diceTime >= 0 ? now.diceTime / kTicksPerFrame : -1) + 2;
            due(j > static_cast<s64>(frame) ? static_cast<u32>(j) : busyNow);
        }
        if (timedSeats == 0)
            return next > frame ? next : busyNow;
        // A thinking timer is stepped exactly only when it runs out at the frame
        // landed on: every timed seat's must run out at the earliest one (a
        // timer running out later would be passed over). The frame a timer runs
        // out at does not depend on the limit it is looked for within, as long
        // as it is inside it.
        u32 fires[kNumSeats] = {};
        for (u32 left = timedSeats; left != 0; left &= left - 1)
        {
            const s32 i = std::countr_zero(left);
            if (!TimerRunsOutExactly(computers[i]->m_Timer, frame, next - frame, fires[i]) || fires[i] > next)
                return busyNow;
            due(fires[i]);
        }
        for (u32 left = timedSeats; left != 0; left &= left - 1)
            if (fires[std::countr_zero(left)] != next)
                return busyNow;
        return next > frame ? next : busyNow;
    };

    // Auction frames in which only the clock runs: after a frame stepped in full
    // in a running auction, with no packet waiting, the frames whose steps would
    // send nothing are played by the participants that act in them alone: the
    // dealer (its high bidder follows the sliding bids) and the people's seats
    // (they read their controllers and write their decision lines). The
    // computer bidders, whose choice at that frame's clock is their slider and
    // their last input, the simulator (nothing to read, nothing to do in an
    // auction, paused while the winner is shown) and the screens (idle until a
    // packet or the winner's close) are not stepped (but a bidder's running
    // jump pause is stepped with its seat); the screens are given the time of
    // the last frame played. Answers the last frame played (frame when none).
    const bool replayAuctions = skipIdle && !o.narrate;
    // Whether the screens and the queues leave the frames after this one to
    // the auction's participants alone.
    const auto auctionAlone = [&]()
    {
        return gs.m_State == eTQCState::AUCTION && auctionScreen.IsActive() && !cardScreen.m_IsActive &&
               !scene.IsRolling() && !scene.IsPausedForEvent() && !box.IsPausedForModalMessage() &&
               box.GetChoicePopup() < 0 && !PacketTap::AnyUnread() && !AnyDieMoving(scene);
    };
    // Called only when auctionAlone().
    const auto replayAuctionFrames = [&](u32 frame) -> u32
    {
        for (s32 i = 0; i < numSeats; ++i)
        {
            if (!clients[i]->Ready())
                return frame;
            if (!scripted[i])
                continue;
            // A person's seat sends nothing while it holds its slider still.
            const cTQCPlayerClient& h = *humans[i];
            const s32 id = h.GetPlayer() != nullptr ? h.GetPlayer()->m_PlayerID : -1;
            const bool holding = cTQCClient::IsBidRequest(h.m_CurrentTransaction);
            if (h.m_SkipUpdate || (holding ? id < 0 || id >= kNumSeats ||
                                                 h.m_PrevAuctionInput[id] != cTQCAIClient::kAuctionInputStop
                                           : !h.IsIdle(false, h.m_Timer.IsRunning())))
                return frame;
        }
        // Once told its winner (in the simulator's step of the winner's frame,
        // having last been updated at the frame before), the screen shows it
        // for kWinnerShownMs and closes in the first presenter step that finds
        // less than kCloseBelowMs of that left: that frame is stepped in full.
        const bool ended = auctionScreen.m_IsAuctionEnd;
        const u32 shownUntil =
            sceneTap.winnerFrame * kMsPerFrame - kMsPerFrame + Entities::ModuleAuction::kWinnerShownMs;
        const auto closes = [&](u32 f)
        {
            const u32 ms = f * kMsPerFrame;
            return ended && (shownUntil > ms ? shownUntil - ms : 0) < Entities::ModuleAuction::kCloseBelowMs;
        };
        const s32 active = static_cast<s32>(sim.GetActivePlayerID());
        const u64 packets = tap.GetCount();
        u32 last = frame;
        auto& clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME];
        // The stall detector counts these frames: the frame that would report a
        // stall is stepped in full.
        // Once no bid moves with time and every bidder holds its choice, the
        // bidders and the dealer (its bids and high bidder stand) stay as they
        // are until the dealer's clock shows the next second.
        bool standing = false;
        while (quietFrames + 1 < kStallFrames && framesWithoutProgress + 1 < kLivelockFrames)
        {
            const u32 nowMs = KESTRA::Clocks::GetActiveGameClockMs();
            if (closes(last + 1) || !dealer.AuctionStepIsQuiet(nowMs))
                break;
            if (!standing)
            {
                bool quiet = true;
                bool stand = dealer.AuctionBidsStand();
                for (s32 i = 0; i < numSeats && quiet; ++i)
                {
                    if (scripted[i] || computers[i]->IsIdle(true, false))
                        continue;
                    quiet = computers[i]->AuctionStepIsQuiet(nowMs);
                    stand = stand && computers[i]->AuctionBidsStand();
                }
                if (!quiet)
                    break;
                standing = stand;
            }
            const u32 f = last + 1;
            trace.frame = f;
            ++result.framesStepped;
            // The wiring's dealer and clients play the pass.
            const cTime passTime(static_cast<s64>(clock.m_Ticks));
            tap.SetStep("dealer");
            if (!standing)
                engine.StepQuietDealer(passTime);
            tap.SetStep("clients");
            for (s32 k = 0; k < numScripted; ++k)
                scriptedList[k]->FeedController(f, scene, active);
            // A computer bidder whose jump pause runs is stepped: the pause counts
            // down frame by frame.
            engine.StepQuietClients(passTime);
            for (s32 k = 0; k < numScripted; ++k)
                scriptedList[k]->Decide();
            clock.m_Ticks += static_cast<s32>(kTicksPerFrame);
            engine.CountPlayTime(kMsPerFrame);
            ++quietFrames;
            ++framesWithoutProgress;
            last = f;
            if (tap.GetCount() != packets)
            {
                std::fprintf(
                    stderr, "tenura-sim: game %d: a participant sent a packet in a played auction frame %u\n",
                    static_cast<int>(gameIndex), static_cast<unsigned>(f));
                break;
            }
        }
        if (last == frame)
            return frame;
        const u32 lastMs = last * kMsPerFrame;
        tap.SetStep("presenter");
        scene.Update(lastMs);
        auctionScreen.Update(lastMs);
        cardScreen.Update(lastMs);
        if (ended && !auctionScreen.m_IsAuctionEnd)
            std::fprintf(stderr,
                         "tenura-sim: game %d: the auction screen closed in a played auction frame %u\n",
                         static_cast<int>(gameIndex), static_cast<unsigned>(last));
        return last;
    };

    s32 lastAccepted = 0;
    s32 lastRefused = 0;
    bool lastCardShown = false;
    // Stepping every frame: the frames after predictedFrom, before predictedUntil,
    // which skipping would pass over after the wait that frame began.
    u32 predictedFrom = 0;
    u32 predictedUntil = 0;
    // The fingerprint a frame ended with is the next one's start, unless the
    // clock jumped or auction frames were played between.
    // startPrint holds the current frame's start, endPrint its end.
    Fingerprint prints[2];
    Fingerprint* startPrint = &prints[0];
    Fingerprint* endPrint = &prints[1];
    // Stepping every frame, the fields left out of the print are read at each
    // frame's start and, after a frame that sent nothing and wrote no line,
    // compared.
    const bool checkSent = !skipIdle && o.checkWaits;
    SentFields sentAtStart;
    bool haveCarried = false;
    const bool fingerprints = skipIdle || o.checkWaits;
    u32 frame = 0;
    for (;; ++frame)
    {
        trace.frame = frame;
        ++result.framesStepped;
        if (fingerprints && !haveCarried)
            fingerprint(*startPrint);
        const Fingerprint& atStart = *startPrint;
        haveCarried = false;
        if (checkSent)
            printSources.TakeSent(sentAtStart);
        const u64 linesAtStart = sceneTap.lines;
        const u64 packetsAtStart = tap.GetCount();
        if (!seatsTold)
            tellSeats(false);
        const cTime passTime(
            static_cast<s64>(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks));
        engine.StepDealer(passTime, tap);
        tap.SetStep("simulator");
        engine.StepSimulator(passTime);
        tap.SetStep("clients");
        // The invariants read only the board and the seats' status: checked
        // after a change to either.
        const bool statusChanged = places.StatusMoved(checkedStatus);
        const u64 boardVersion = sBoardVersion::Get();
        const bool boardOrStatus = statusChanged || boardVersion != checkedVersion;
        if (boardOrStatus)
            result.invariantFailures +=
                CheckInvariants(gs, static_cast<u32>(numSeats), money, holdings, trace);
        // The bankruptcy check reads the board, the seats' status and the debt
        // the simulator holds: run after a change to any of them (it sees
        // every board version the invariants see).
        checkedVersion = boardVersion;
        const sMoneyTransaction& owing = sim.m_MoneyTransaction;
        if (boardOrStatus || owing.m_pPayer != debtsPayer || owing.m_Amount != debtsAmount)
        {
            result.invariantFailures += CheckBankruptcies(gs, sim, static_cast<u32>(numSeats), debts, trace);
            debtsPayer = owing.m_pPayer;
            debtsAmount = owing.m_Amount;
        }
        if (engine.ClientsStep(clients, numSeats))
        {
            const s32 active = static_cast<s32>(sim.GetActivePlayerID());
            for (s32 k = 0; k < numScripted; ++k)
                scriptedList[k]->FeedController(frame, scene, active);
            engine.StepClients(passTime, tap);
            for (s32 k = 0; k < numScripted; ++k)
                scriptedList[k]->Decide();
        }
        tap.SetStep("presenter");
        const u32 nowMs = frame * kMsPerFrame;
        const u64 diceStops = tap.GetDiceStops();
        engine.StepScene(passTime, nowMs);
        if (tap.GetDiceStops() != diceStops && scene.IsRolling())
        {
            sceneTap.pressed = true;
            sceneTap.pressedAtMs = static_cast<u32>(cTime::TicksToMs(scene.GetGameTicks()));
        }
        auctionScreen.Update(nowMs);
        cardScreen.Update(nowMs);
        towers.UpdateScene();
        engine.StepLast(passTime, tap);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks +=
            static_cast<s32>(kTicksPerFrame);
        engine.CountPlayTime(kMsPerFrame);
        if (!scene.IsRolling())
            sceneTap.throwUnknown = false;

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
            if (o.narrate)
                std::printf("Turn %u (round %d): %s%s\n", static_cast<unsigned>(result.turns),
                            static_cast<int>(gs.m_CurrentTurnIndex + 1),
                            story.Who(gs.m_CurrentPlayer).c_str(),
                            gs.m_CurrentPlayer == lastPlayer ? " again" : "");
            lastPlayer = gs.m_CurrentPlayer;
        }
        const bool stateChanged = state != lastState;
        bool changed = stateChanged || tap.GetCount() != lastPackets;
        bool progressed = stateChanged;
        lastState = state;
        lastPackets = tap.GetCount();
        // The seats are taken in place; the story reads them as they were too.
        if (o.narrate)
            std::copy(before, before + numSeats, was);
        const bool boardSame = sBoardVersion::Get() == snapshotVersion;
        bool anyMoved = false;
        // On an unchanged board only the seats whose square, status or jail
        // flag moved are read again; those move only in a frame that sends a
        // packet or writes a scene line (stepping every frame checks that).
        const bool sentSomething = tap.GetCount() != packetsAtStart || sceneTap.lines != linesAtStart;
        u32 seatsToRead = ~0u;
        if (boardSame)
            seatsToRead = sentSomething || checkSent ? places.Moved(tileAt, before, jailFlagAt) : 0u;
        if (checkSent && !sentSomething && boardSame && seatsToRead != 0)
            std::fprintf(
                stderr,
                "tenura-sim: game %d: frame %u moved a seat's square, status or jail flag without a packet "
                "or a scene line\n",
                static_cast<int>(gameIndex), static_cast<unsigned>(frame));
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
            news.cardShown = cardScreen.m_IsActive && !lastCardShown;
            story.Frame(gs, was, before, news);
            lastCardShown = cardScreen.m_IsActive;
            lastAccepted = sim.m_NumTradesAccepted;
            lastRefused = sim.m_NumTradesRefused;
        }
        snapshotVersion = sBoardVersion::Get();
        quietFrames = changed ? 0 : quietFrames + 1;
        framesWithoutProgress = progressed ? 0 : framesWithoutProgress + 1;

        if (state == eTQCState::EXIT_GAME_TO_FE || Tenura::GetSingleton()->IsQuitRequested())
            break;
        if (quietFrames >= kStallFrames || framesWithoutProgress >= kLivelockFrames)
        {
            result.stalled = true;
            std::fprintf(
                stderr,
                "tenura-sim: game %d (seed %d) stalled at frame %u: state %d (last %d), current player %d, "
                "round %d, local seats %u, dice state %d\n",
                static_cast<int>(gameIndex), static_cast<int>(seed), static_cast<unsigned>(frame),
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

        // Only a running auction has such frames.
        if (replayAuctions && auctionAlone())
        {
            const u32 played = replayAuctionFrames(frame);
            if (played != frame)
            {
                frame = played;
                continue;
            }
        }

        // Skipping idle frames: jump to the frame before the next busy one, as if
        // every frame between had been stepped and found nothing to do; after a
        // frame that did something, only when it began a wait the planner knows.
        if (!fingerprints)
            continue;
        Fingerprint& atEnd = *endPrint;
        fingerprint(atEnd);
        std::swap(startPrint, endPrint);
        haveCarried = true;
        const bool idle = !changed && tap.GetCount() == packetsAtStart && sceneTap.lines == linesAtStart &&
                          atEnd == atStart;
        if (!skipIdle)
        {
            SentFields sentAtEnd;
            if (checkSent && tap.GetCount() == packetsAtStart && sceneTap.lines == linesAtStart)
                printSources.TakeSent(sentAtEnd);
            else
                sentAtEnd = sentAtStart;
            if (!(sentAtEnd == sentAtStart))
                std::fprintf(
                    stderr,
                    "tenura-sim: game %d: frame %u moved a request, a turn, the dealer or a screen without a "
                    "packet or a scene line\n",
                    static_cast<int>(gameIndex), static_cast<unsigned>(frame));
            // Stepping every frame checks that the frames inside a wait so
            // predicted find nothing to do.
            if (!idle && frame < predictedUntil)
                std::fprintf(
                    stderr,
                    "tenura-sim: game %d: frame %u did something inside a predicted wait (from frame "
                    "%u to %u)\n",
                    static_cast<int>(gameIndex), static_cast<unsigned>(frame),
                    static_cast<unsigned>(predictedFrom), static_cast<unsigned>(predictedUntil));
            if (!idle && BeganWait(atStart, atEnd))
            {
                predictedFrom = frame;
                predictedUntil = nextBusyFrame(frame, quietFrames, atEnd);
            }
            continue;
        }
        // A wait begins only where the dice's state, a timer flag or the card
        // screen moved.
        if (!idle && (!WaitFieldsMoved(atStart, atEnd) || !BeganWait(atStart, atEnd)))
            continue;
        const u32 next = nextBusyFrame(frame, quietFrames, atEnd);
        if (next <= frame + 1)
            continue;
        const u32 skipped = next - frame - 1;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks +=
            static_cast<s32>(skipped * kTicksPerFrame);
        engine.CountPlayTime(skipped * kMsPerFrame);
        quietFrames += skipped;
        framesWithoutProgress += skipped;
        // The screens keep the time of their last update: the last skipped one.
        const u32 lastMs = (next - 1) * kMsPerFrame;
        trace.frame = next - 1;
        const u64 linesBeforeSkip = sceneTap.lines;
        const u64 packetsBeforeSkip = tap.GetCount();
        scene.Update(lastMs);
        auctionScreen.Update(lastMs);
        cardScreen.Update(lastMs);
        if (sceneTap.lines != linesBeforeSkip)
            std::fprintf(stderr, "tenura-sim: game %d: the scene acted in a skipped frame %u\n",
                         static_cast<int>(gameIndex), static_cast<unsigned>(next - 1));
        // The screens reach the participants only with a line or a packet
        // (a roll's end, an event's end, a press's stop): without either, the
        // print carried on differs from the frame's start only in the
        // screens' own fields.
        haveCarried = sceneTap.lines == linesBeforeSkip && tap.GetCount() == packetsBeforeSkip;
        if (haveCarried)
            printSources.TakeScreens(*startPrint);
        frame = next - 1;
    }
    result.frames = static_cast<u64>(frame) + 1;
    result.tradesAccepted = sim.m_NumTradesAccepted;
    result.tradesRefused = sim.m_NumTradesRefused;
    cTQPlayerState::s_pMoneyObserver = nullptr;
    binding.FinishPendingRoll();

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
    if (capped && result.ranking.empty())
    {
        // A game stopped at the turn cap is ranked as it stands, by the rules'
        // own order of players.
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
        result.ending = "condition";
    for (s32 k = 0; k <= kJailIndex; ++k)
        result.rollsEnd[k] = binding.rollsEnd[k];
    for (s32 k = 0; k < eTT_NumTileTypes; ++k)
        result.squareActions[k] = sceneTap.squareActions[k];
    result.squareActions[eTT_NumTileTypes] = binding.inJail;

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

struct TableServices::Impl
{
    Jx::Input::InputManManager input;
    RandomNumberManager randomNumbers;
};

TableServices::TableServices() : m_pImpl(new Impl)
{
    Tenz_CLI::InitCommonCLICommands();
    // Every seat raises cash by itself: a scripted human short of cash raises it
    // automatically or goes bankrupt.
    Tenz_CLI::SetUserInputRequireDefault(false);
    Tenz_CLI::ResetCLIState();
}

TableServices::~TableServices()
{
    TableWorld::Close();
    delete m_pImpl;
}

bool IsSeatName(const std::string& seat)
{
    return seat == "human" || seat == "easy" || seat == "medium" || seat == "hard";
}

bool IsPersonalityName(const std::string& name)
{
    for (const Entities::ModuleAIPersonality& m : Entities::GetClassicWorldData().GetPersonalityModules())
    {
        const char* known = m.GetBlueprint().m_PersonalityName;
        if (known == nullptr || std::strlen(known) != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(known[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return true;
    }
    return false;
}

std::vector<std::string> PersonalityNames()
{
    std::vector<std::string> names;
    for (const Entities::ModuleAIPersonality& m : Entities::GetClassicWorldData().GetPersonalityModules())
    {
        // The person's personality and the one that stands for a random draw
        // are not a computer's to be given.
        const char* known = m.GetBlueprint().m_PersonalityName;
        if (known != nullptr && *known != 0 && std::strcmp(known, "T_AIPER_HUMANPLAYER") != 0 &&
            std::strcmp(known, "T_AIPER_RANDOM") != 0)
            names.emplace_back(known);
    }
    return names;
}

namespace
{

template <class Engine>
bool PlayWith(const GameOptions& o, s32 gameIndex, GameTrace& trace, GameResult& result, Engine& engine)
{
    // The call log goes to the trace; the idle-frame planner and the square
    // actions' count read it too. The rules engine's debug lines go to the trace.
    SceneTap sceneTap;
    sceneTap.trace = &trace;
    SceneLog::SetSink(&SceneTap::Sink, &sceneTap, &SceneTap::Filter);
    SetTenzPrintSink(&DebugLine, &trace);
    const bool ok = PlayOneGame(o, gameIndex, trace, sceneTap, engine, result);
    SetTenzPrintSink(nullptr, nullptr);
    SceneLog::SetSink(nullptr, nullptr);
    return ok;
}

} // namespace

bool PlayGame(const GameOptions& o, s32 gameIndex, GameTrace& trace, GameResult& result)
{
    TableWorld* world = TableWorld::GetSingleton();
    if (world == nullptr)
        return false;
    ModulePath engine(*world);
    return PlayWith(o, gameIndex, trace, result, engine);
}

bool PlayGame(const GameOptions& o, s32 gameIndex, GameTrace& trace, GameResult& result, TableEngine& engine)
{
    return PlayWith(o, gameIndex, trace, result, engine);
}

} // namespace TableSim

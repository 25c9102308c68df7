// tenura-sim: plays complete games of the board game with the real dealer,
// simulator and clients exchanging packets, on the board scene and screens
// without a picture.
//
// Frame loop, in this fixed order, one simulation step (1/25 s) per frame:
//   1. router Update, 2. dealer Update, 3. simulator Update,
//   4. the scripted humans' controllers, then every client's Update in seat order
//      (only once every seated client is Ready), then the scripted humans' choices,
//   5. the presenter: scene (dice, then events), message box, auction screen,
//      card screen, bankruptcy scene,
//   6. the game clock advances 160 ticks.
// Seats are scripted humans (the human client driven by TableSeats) or
// computer opponents of the seat's difficulty; a computer seat's personality is
// drawn on the client channel unless pinned by name (--personalities).
// A game stops when the game state reaches EXIT_GAME_TO_FE or the shell is
// asked to quit; at the turn cap (a capped game is reported, not a failure);
// or when nothing changes for a long stretch (a stall: reported with a dump).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/GotoJainAnim.h"
#include "game/TQGameSceneManager.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQGameSceneTile.h"
#include "game/TQSceneCallbacks.h"
#include "game/TQSceneLog.h"
#include "game/Tenura.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/Modules/Shared/WorldData.h"
#include "input/InputManManager.h"
#include "rules/Dealer.h"
#include "rules/DealerAuctionHandler.h"
#include "rules/NetworkRouter.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/clients/TurnSummary.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "tools/TableSeats.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleSkellanCard.h"

namespace
{

using namespace Tenz;

constexpr u32 kTicksPerFrame = 160;
constexpr u32 kMsPerFrame = kTicksPerFrame / 4;
constexpr u32 kStallFrames = 25 * 600; // ten minutes of game time without a change
constexpr s32 kNumSeats = 4;
constexpr s32 kJailIndex = 40;

struct Options
{
    s32 games = 1;
    s32 seed = 1;
    std::vector<std::string> seats = {"human", "human", "human", "human"};
    std::vector<std::string> personalities; // per seat; empty or "random": drawn
    s32 rules = 0;
    s32 startCash = -1;
    s32 maxTurns = 1000;
    std::string trace;
    bool json = false;
};

void Usage()
{
    std::fprintf(stderr, "usage: tenura-sim [--games N] [--seed S] [--seats human,easy,medium,hard,...]\n"
                         "                  [--personalities NAME|random,...] [--rules T] [--start-cash N]\n"
                         "                  [--max-turns N] [--trace FILE] [--json]\n");
}

bool ParseInt(const char* text, s32& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    out = static_cast<s32>(v);
    return true;
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size())
    {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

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

// A personality of the board data by that name (compared without case).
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

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--json")
            o.json = true;
        else if (a == "--games" && hasValue)
        {
            if (!ParseInt(argv[++i], o.games) || o.games < 1)
                return false;
        }
        else if (a == "--seed" && hasValue)
        {
            if (!ParseInt(argv[++i], o.seed))
                return false;
        }
        else if (a == "--rules" && hasValue)
        {
            if (!ParseInt(argv[++i], o.rules) || o.rules < 0 || o.rules > 5)
                return false;
        }
        else if (a == "--start-cash" && hasValue)
        {
            if (!ParseInt(argv[++i], o.startCash) || o.startCash < 0)
                return false;
        }
        else if (a == "--max-turns" && hasValue)
        {
            if (!ParseInt(argv[++i], o.maxTurns) || o.maxTurns < 1)
                return false;
        }
        else if (a == "--personalities" && hasValue)
        {
            o.personalities = SplitList(argv[++i]);
            if (o.personalities.size() > static_cast<size_t>(kNumSeats))
                return false;
            for (const std::string& name : o.personalities)
            {
                if (!name.empty() && name != "random" && !IsPersonalityName(name))
                {
                    std::fprintf(stderr, "tenura-sim: no personality is named %s\n", name.c_str());
                    return false;
                }
            }
        }
        else if (a == "--trace" && hasValue)
            o.trace = argv[++i];
        else if (a == "--seats" && hasValue)
        {
            o.seats = SplitList(argv[++i]);
            if (o.seats.size() < 2 || o.seats.size() > static_cast<size_t>(kNumSeats))
                return false;
            for (const std::string& s : o.seats)
                if (s != "human" && s != "easy" && s != "medium" && s != "hard")
                    return false;
        }
        else
            return false;
    }
    return o.personalities.size() <= o.seats.size();
}

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

// The trace file: every packet and every presenter call, one line each.
struct Trace
{
    FILE* file = nullptr;
    u32 frame = 0;

    static void Sink(void* self, const char* line)
    {
        auto* t = static_cast<Trace*>(self);
        if (t->file != nullptr)
            std::fprintf(t->file, "%u scene %s\n", static_cast<unsigned>(t->frame), line);
    }
};

// Watches the packet queues between the participants' steps and writes each
// record once. A record sent and taken inside one participant's own step (a
// simulator packet to every simulator, read back in the same Update) is not
// seen.
class PacketTap
{
public:
    void Reset()
    {
        for (u32 q = 0; q < cSharedMemoryPacketHandler::kNumMessageBuffers; ++q)
            m_Logged[q] = 0;
    }
    void Scan(Trace& trace, const char* step)
    {
        for (u32 q = 0; q < cSharedMemoryPacketHandler::kNumMessageBuffers; ++q)
        {
            const sPacketBuffer& b = cSharedMemoryPacketHandler::m_MessageBuffers[q];
            if (b.m_pBuffer == nullptr || b.m_pWriteHead == nullptr)
                continue;
            const u32 end = static_cast<u32>(b.m_pWriteHead - b.m_pBuffer);
            const u32 readFrom = b.m_pReadHead != nullptr ? static_cast<u32>(b.m_pReadHead - b.m_pBuffer) : end;
            if (end < m_Logged[q] || readFrom > m_Logged[q])
                m_Logged[q] = readFrom < end ? readFrom : end;
            while (m_Logged[q] + cPacketHandler::kRecordHeaderSize <= end)
            {
                Bytes::ByteReader in(std::span<const u8>(b.m_pBuffer + m_Logged[q], end - m_Logged[q]));
                u32 sender = 0;
                cPacketHandler::sPacket p;
                if (!cPacketHandler::ReadRecord(in, sender, p))
                {
                    m_Logged[q] = end;
                    break;
                }
                if (trace.file != nullptr)
                {
                    std::fprintf(trace.file, "%u packet %s q%u %u->%u type %u [", static_cast<unsigned>(trace.frame),
                                 step, static_cast<unsigned>(q), static_cast<unsigned>(sender),
                                 static_cast<unsigned>(p.uiDestinationID), static_cast<unsigned>(p.uiMessageID));
                    for (size_t k = 0; k < p.mData.size(); ++k)
                        std::fprintf(trace.file, "%02x", p.mData[k]);
                    std::fprintf(trace.file, "]\n");
                }
                m_Logged[q] += cPacketHandler::kRecordHeaderSize + static_cast<u32>(p.mData.size());
                ++m_Count;
            }
        }
    }
    [[nodiscard]] u64 GetCount() const { return m_Count; }

private:
    u32 m_Logged[cSharedMemoryPacketHandler::kNumMessageBuffers] = {};
    u64 m_Count = 0;
};

// The presenter's call-backs into the simulator, and the roll statistics.
class RulesBinding final : public iTQSceneCallbacks
{
public:
    cTQCSimulator* sim = nullptr;
    cTQCGameState* state = nullptr;
    bool narrate = false;
    u64 rollsEnd[kJailIndex + 1] = {};
    u64 landedByKind[eTT_NumTileTypes + 1] = {};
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
            ++landedByKind[eTT_NumTileTypes];
            return;
        }
        const u32 square = p->GetCurrentTile()->GetTileID();
        if (square < static_cast<u32>(kJailIndex))
        {
            ++rollsEnd[square];
            ++landedByKind[p->GetCurrentTile()->GetType()];
        }
    }

    void DiceRollFinished(s32 player, s32 numDice, s32* faces) override
    {
        const bool startRoll = state != nullptr && (state->m_State == eTQCState::INTRO_ROLLDICE ||
                                                    state->m_State == eTQCState::INTRO_ROLLDICE_PROMPT);
        if (!startRoll)
        {
            FinishPendingRoll();
            pendingRoller = player;
            ++rolls;
        }
        if (narrate && state != nullptr && state->GetPlayer(player) != nullptr)
        {
            std::printf("  %s rolls %d+%d%s%s\n", Narrate(player).c_str(), static_cast<int>(faces[0]),
                        static_cast<int>(numDice > 1 ? faces[1] : 0), numDice > 2 ? " with the bonus die " : "",
                        numDice > 2 ? std::to_string(faces[2]).c_str() : "");
        }
        long wide[3] = {};
        for (s32 i = 0; i < numDice && i < 3; ++i)
            wide[i] = faces[i];
        sim->DiceRollFinished(player, numDice, wide);
    }
    void SendDiceStopMessage(s32 player) override { sim->SendDiceStopMessage(static_cast<unsigned long>(player)); }
    s32 GetActivePlayerID() override { return static_cast<s32>(sim->GetActivePlayerID()); }
    void EndRound() override { sim->EndRound(); }
    void EndAuction() override { sim->EndAuction(); }
    void BankruptPlayer(s32 payer, s32 payee) override { sim->BankruptPlayer(payer, payee); }

    std::string Narrate(s32 player) const { return Narrow(state->GetPlayer(player)->GetName()); }
};

// The game around the rules engine: the seats' difficulties; no scripts.
class SeatHost final : public iTQGameHost
{
public:
    s32 difficulty[kNumSeats] = {kNoClient, kNoClient, kNoClient, kNoClient};

    [[nodiscard]] s32 GetClientDifficulty(s32 playerId) const override
    {
        return playerId >= 0 && playerId < kNumSeats ? difficulty[playerId] : kNoClient;
    }
    [[nodiscard]] s32 FindScript(const char*) override { return kNoScript; }
    void RunScript(s32, s32) override {}
};

struct Snapshot
{
    s32 money = 0;
    s32 tile = -1;
    s32 owned = 0;
    u32 ownedSet = 0; // bit i: property i
    bool jail = false;
    ePlayerStatus status = ePS_Inactive;
};

Snapshot Take(const cTQPlayerState& p)
{
    Snapshot s;
    s.money = p.GetMoney();
    s.tile = p.GetCurrentTile() != nullptr ? static_cast<s32>(p.GetCurrentTile()->GetTileID()) : -1;
    s.owned = p.GetNumOwnedProperties();
    for (s32 i = 0; i < p.GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* t = p.GetOwnedProperties()[i];
        if (t != nullptr && t->GetPropertyIndex() >= 0 && t->GetPropertyIndex() < 32)
            s.ownedSet |= 1u << t->GetPropertyIndex();
    }
    s.jail = p.m_bInJail || p.GetPlayerStatus() == ePS_InJail;
    s.status = p.GetPlayerStatus();
    return s;
}

struct GameResult
{
    s32 seed = 0;
    u32 turns = 0;
    s32 rounds = 0;
    std::string ending;
    bool stalled = false;
    std::vector<s32> ranking;
    s32 cash[kNumSeats] = {};
    s32 worth[kNumSeats] = {};
    s32 properties[kNumSeats] = {};
    u64 rollsEnd[kJailIndex + 1] = {};
    u64 landedByKind[eTT_NumTileTypes + 1] = {};
    u32 invariantFailures = 0;
};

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
    cTQPlayerState::sMoneyObserver observer;

    MoneyWatch()
    {
        observer.m_pContext = this;
        observer.m_pOnPay = &OnPay;
        observer.m_pOnSetMoney = &OnSetMoney;
    }

    static bool IsBank(const cTQPlayerState* p) { return p == nullptr || p->IsBanker(); }

    static void OnPay(void* context, const cTQPlayerState* payer, const cTQPlayerState* payee, s32 amount)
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

    static void OnSetMoney(void* context, const cTQPlayerState* player, s32 before, s32 after)
    {
        if (!IsBank(player))
            static_cast<MoneyWatch*>(context)->bankFlow += static_cast<s64>(after) - before;
    }

    static s64 SeatCash(cTQCGameState& gs, u32 numSeats)
    {
        s64 sum = 0;
        for (u32 i = 0; i < numSeats; ++i)
            sum += gs.GetPlayer(static_cast<s32>(i))->GetMoney();
        return sum;
    }

    void Start(cTQCGameState& gs, u32 numSeats)
    {
        bankFlow = paidToBank = 0;
        lastCash = SeatCash(gs, numSeats);
        lastPot = gs.m_TaxBucket;
    }
};

// Checks that hold after every simulator step; answers the number broken.
// Money: the seats' cash changes by exactly the bank flows reported since the
// last check. The pot: never below 0; it grows only by what the seats have just
// paid the bank (a credit for a payment that did not happen shows here) and
// shrinks only to 0 when paid out (then it may take a new credit the same way).
u32 CheckInvariants(cTQCGameState& gs, u32 numSeats, MoneyWatch& money, Trace& trace)
{
    u32 broken = 0;
    const auto fail = [&](const char* what, s32 a) {
        ++broken;
        if (trace.file != nullptr)
            std::fprintf(trace.file, "%u invariant %s %d\n", static_cast<unsigned>(trace.frame), what, static_cast<int>(a));
    };
    for (u32 i = 0; i < numSeats; ++i)
    {
        const cTQPlayerState& p = *gs.GetPlayer(static_cast<s32>(i));
        if (p.GetMoney() < 0)
            fail("negative-cash", static_cast<s32>(i));
        if (p.GetPlayerStatus() == ePS_Bankrupt && p.GetNumOwnedProperties() != 0)
            fail("bankrupt-owns", static_cast<s32>(i));
        for (s32 k = 0; k < p.GetNumOwnedProperties(); ++k)
        {
            const cTQPropertyTile* t = p.GetOwnedProperties()[k];
            if (t == nullptr || t->GetOwner() != &p)
                fail("owner-list", static_cast<s32>(i));
        }
    }
    for (u32 k = 0; k < cTQGameState::kNumProperties; ++k)
    {
        const cTQPropertyTile* t = gs.GetProperty(static_cast<s32>(k));
        if (t == nullptr)
            continue;
        if (t->GetLevel() < 0 || t->GetLevel() > t->m_LockLevel)
            fail("level", static_cast<s32>(k));
        const cTQPlayerState* owner = t->GetOwner();
        if (owner != nullptr && owner != gs.GetBanker() && !owner->OwnsProperty(t))
            fail("owner-link", static_cast<s32>(k));
    }
    if (gs.GetNumHousesLeft() < 0 || gs.GetNumHotelsLeft() < 0)
        fail("bank-buildings", gs.GetNumHousesLeft());

    const s64 cash = MoneyWatch::SeatCash(gs, numSeats);
    if (cash - money.lastCash != money.bankFlow)
        fail("money", static_cast<s32>(cash - money.lastCash - money.bankFlow));
    const s32 pot = gs.m_TaxBucket;
    const s32 potBase = pot < money.lastPot ? 0 : money.lastPot;
    if (pot < 0)
        fail("pot-negative", pot);
    else if (pot - potBase > money.paidToBank)
        fail("pot-credit", pot - potBase);
    money.bankFlow = money.paidToBank = 0;
    money.lastCash = cash;
    money.lastPot = pot;
    return broken;
}

bool PlayGame(const Options& o, s32 gameIndex, Trace& trace, GameResult& result)
{
    const s32 seed = o.seed + gameIndex;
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
    }

    KESTRA::Clocks::PreOpen();
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
    cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
    g_RandomNumberChannelManager.SeedForGameStart(seed);
    static_cast<void>(g_RandomNumberChannelManager.FRand(RAND_CLIENT));
    RandomNumberManager* nonCritical = RandomNumberManager::GetSingleton();
    if (nonCritical != nullptr)
        nonCritical->SetNonCriticalSeed(seed);

    // Every game starts from fresh participants.
    const auto gameState = std::make_unique<cTQCGameState>();
    cTQCGameState& gs = *gameState;
    cTQPlayerState::s_BankruptcyCounter = 0;
    if (!gs.Load(Entities::GetClassicWorldData()))
    {
        std::fprintf(stderr, "tenura-sim: the board data does not load\n");
        return false;
    }
    gs.m_uiNumPlayers = static_cast<u32>(numSeats);
    if (!gs.Initialise(setup, &rules))
    {
        std::fprintf(stderr, "tenura-sim: the game state does not start\n");
        return false;
    }
    SeatHost host;
    for (s32 i = 0; i < numSeats; ++i)
        host.difficulty[i] = setup.mPlayerTypes[i];
    gs.SetHost(&host);
    // The people at the table hold their personality before the computer seats
    // draw theirs (so that no computer draws the person's), and pinned
    // personalities are taken before the seats are set up (a computer seat
    // draws one only when it has none).
    for (s32 i = 0; i < numSeats; ++i)
        if (setup.mPlayerTypes[i] == cTQCClient::ePT_Human)
            gs.GetPlayer(i)->SetPlayerType(Tenz::ePT_Human);
    for (size_t i = 0; i < o.personalities.size(); ++i)
    {
        const std::string& name = o.personalities[i];
        if (name.empty() || name == "random" || SeatType(o.seats[i]) == cTQCClient::ePT_Human)
            continue;
        if (!gs.GetPlayer(static_cast<s32>(i))->ChooseNamedPersonality(name.c_str()))
        {
            std::fprintf(stderr, "tenura-sim: no personality is named %s\n", name.c_str());
            gs.SetHost(nullptr);
            return false;
        }
    }
    Tenura::GetSingleton()->ResetForGame();
    cTQGameSceneMessageBox::GetSingleton()->Reset();
    TurnSummary::Instance().Reset();

    const auto dealerObject = std::make_unique<cTQCDealer>();
    const auto simObject = std::make_unique<cTQCSimulator>();
    cTQCDealer& dealer = *dealerObject;
    cTQCSimulator& sim = *simObject;
    cTQGameSceneManager scene;
    GotoJainAnim jail;
    cTQGameSceneTile tags;
    Entities::ManagerHQTowers towers;
    Entities::ModuleAuction& auctionScreen = Entities::ModuleAuction::Instance();
    Entities::ModuleSkellanCard& cardScreen = Entities::ModuleSkellanCard::Instance();
    cNetworkRouter router;
    RulesBinding binding;
    binding.sim = &sim;
    binding.state = &gs;
    binding.narrate = !o.json;

    scene.Bind(&binding, &gs);
    auctionScreen.Bind(&binding);
    towers.Bind(&binding);
    towers.Initialize();

    sTQPresenter presenter;
    presenter.m_pScene = &scene;
    presenter.m_pMessageBox = cTQGameSceneMessageBox::GetSingleton();
    presenter.m_pCardScreen = &cardScreen;
    presenter.m_pAuctionScreen = &auctionScreen;
    presenter.m_pJailAnimation = &jail;
    presenter.m_pPropertyTag = &tags;
    presenter.m_pTowerManager = &towers;
    presenter.m_pGameShell = Tenura::GetSingleton();

    cTQCClient::SetGameSetup(&setup, false);
    static_cast<void>(dealer.Init(&gs));
    dealer.SetSimulator(&sim);
    dealer.SetLocalHost(true);
    cTQCSimulator::SetClientBinder(&cTQCClient::BindSeat);
    sim.SetPresenter(presenter);
    static_cast<void>(sim.Init(&gs, kFirstSimulatorID));
    sim.SetIsUserInputRequired(Tenz_CLI::IsUserInputRequired());
    cTQCPlayerClient::SetTenurizeSequenceFlag(&sim.m_IsPlayingTenurizeSeq);
    cPacketHandler::ResetClientUIDs(kFirstSimulatorID);

    cTQCPlayerClient humans[kNumSeats];
    cTQCAIClient computers[kNumSeats];
    cTQCClient* clients[kNumSeats] = {};
    TableSim::ScriptedHuman scripts[kNumSeats];
    bool scripted[kNumSeats] = {};
    for (s32 i = 0; i < numSeats; ++i)
    {
        scripted[i] = setup.mPlayerTypes[i] == cTQCClient::ePT_Human;
        if (scripted[i])
        {
            static_cast<void>(humans[i].Init());
            scripts[i].Bind(&humans[i], &gs, i);
            clients[i] = &humans[i];
        }
        else
        {
            static_cast<void>(computers[i].Init());
            clients[i] = &computers[i];
        }
        sim.AddClient(clients[i], i);
    }
    sim.SetNumPlayersInStartRoll(static_cast<u32>(numSeats));
    static_cast<void>(router.Init(true, kFirstSimulatorID));

    PacketTap tap;
    Snapshot before[kNumSeats];
    for (s32 i = 0; i < numSeats; ++i)
        before[i] = Take(*gs.GetPlayer(i));
    eTQCState::eTQCState lastState = gs.m_State;
    s32 lastPlayer = -1;
    u64 lastPackets = 0;
    u32 quietFrames = 0;
    bool capped = false;
    MoneyWatch money;
    money.Start(gs, static_cast<u32>(numSeats));
    cTQPlayerState::s_pMoneyObserver = &money.observer;

    for (u32 frame = 0;; ++frame)
    {
        trace.frame = frame;
        static_cast<void>(router.Update());
        tap.Scan(trace, "router");
        static_cast<void>(dealer.Update());
        tap.Scan(trace, "dealer");
        static_cast<void>(sim.Update());
        tap.Scan(trace, "simulator");
        result.invariantFailures += CheckInvariants(gs, static_cast<u32>(numSeats), money, trace);
        bool allReady = true;
        for (s32 i = 0; i < numSeats; ++i)
            allReady = allReady && clients[i]->Ready();
        if (allReady)
        {
            const s32 active = static_cast<s32>(sim.GetActivePlayerID());
            for (s32 i = 0; i < numSeats; ++i)
                if (scripted[i])
                    scripts[i].FeedController(frame, scene, active);
            for (s32 i = 0; i < numSeats; ++i)
                clients[i]->Update();
            for (s32 i = 0; i < numSeats; ++i)
                if (scripted[i])
                    scripts[i].Decide();
            tap.Scan(trace, "clients");
        }
        const u32 nowMs = frame * kMsPerFrame;
        scene.Update(nowMs);
        cTQGameSceneMessageBox::GetSingleton()->Update();
        auctionScreen.Update(nowMs);
        cardScreen.Update(nowMs);
        towers.UpdateScene();
        tap.Scan(trace, "presenter");
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks += static_cast<s32>(kTicksPerFrame);
        Tenura::GetSingleton()->m_TotalGameElapseTime += kMsPerFrame;

        // Turns begin where the game state enters BEGIN_ROUND.
        const eTQCState::eTQCState state = gs.m_State;
        if (state == eTQCState::BEGIN_ROUND && lastState != eTQCState::BEGIN_ROUND)
        {
            ++result.turns;
            if (!o.json)
                std::printf("Turn %u (round %d): %s%s\n", static_cast<unsigned>(result.turns),
                            static_cast<int>(gs.m_CurrentTurnIndex + 1),
                            Narrow(gs.GetPlayer(gs.m_CurrentPlayer)->GetName()).c_str(),
                            gs.m_CurrentPlayer == lastPlayer ? " again" : "");
            lastPlayer = gs.m_CurrentPlayer;
        }
        bool changed = state != lastState || tap.GetCount() != lastPackets;
        lastState = state;
        lastPackets = tap.GetCount();
        for (s32 i = 0; i < numSeats; ++i)
        {
            const cTQPlayerState& p = *gs.GetPlayer(i);
            const Snapshot now = Take(p);
            const Snapshot& was = before[i];
            const std::string name = Narrow(p.GetName());
            if (!o.json)
            {
                if (now.tile != was.tile && now.tile >= 0)
                    std::printf("  %s moves to %d (%s)\n", name.c_str(), static_cast<int>(now.tile),
                                Narrow(p.GetCurrentTile()->GetName()).c_str());
                if (now.jail && !was.jail)
                    std::printf("  %s is sent to jail\n", name.c_str());
                if (!now.jail && was.jail)
                    std::printf("  %s leaves jail\n", name.c_str());
                for (s32 k = 0; k < static_cast<s32>(cTQGameState::kNumProperties); ++k)
                {
                    const bool has = (now.ownedSet >> k & 1u) != 0;
                    const bool had = (was.ownedSet >> k & 1u) != 0;
                    if (has != had)
                        std::printf("  %s %s %s\n", name.c_str(), has ? "takes" : "gives up",
                                    Narrow(gs.GetProperty(k)->GetName()).c_str());
                }
                if (now.money > was.money)
                    std::printf("  %s receives %d (cash %d)\n", name.c_str(), static_cast<int>(now.money - was.money),
                                static_cast<int>(now.money));
                if (now.money < was.money)
                    std::printf("  %s pays %d (cash %d)\n", name.c_str(), static_cast<int>(was.money - now.money),
                                static_cast<int>(now.money));
                if (now.status == ePS_Bankrupt && was.status != ePS_Bankrupt)
                    std::printf("  %s is bankrupt\n", name.c_str());
            }
            changed = changed || now.money != was.money || now.tile != was.tile || now.ownedSet != was.ownedSet ||
                      now.jail != was.jail || now.status != was.status;
            before[i] = now;
        }
        quietFrames = changed ? 0 : quietFrames + 1;

        if (state == eTQCState::EXIT_GAME_TO_FE || Tenura::GetSingleton()->IsQuitRequested())
            break;
        if (result.turns > static_cast<u32>(o.maxTurns))
        {
            capped = true;
            break;
        }
        if (quietFrames >= kStallFrames)
        {
            result.stalled = true;
            std::fprintf(stderr,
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
                std::fprintf(stderr,
                             "  seat %d: turn state %d, request %u, cash %d, square %d, status %d, client %d, "
                             "active %d, ready %d\n",
                             static_cast<int>(i), static_cast<int>(p.m_ePlayerState),
                             static_cast<unsigned>(clients[i]->m_CurrentTransaction), static_cast<int>(p.GetMoney()),
                             static_cast<int>(before[i].tile), static_cast<int>(p.GetPlayerStatus()),
                             static_cast<int>(seat.m_ClientID), seat.m_bActive ? 1 : 0, seat.m_bReady ? 1 : 0);
            }
            break;
        }
    }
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
    for (s32 k = 0; k <= eTT_NumTileTypes; ++k)
        result.landedByKind[k] = binding.landedByKind[k];

    for (s32 i = 0; i < numSeats; ++i)
        clients[i]->Deinit();
    cTQCClient::SetGameSetup(nullptr, false);
    gs.SetHost(nullptr);
    cTQCPlayerClient::SetTenurizeSequenceFlag(nullptr);
    router.Deinit();
    sim.Deinit();
    dealer.Deinit();
    gs.Deinit();
    auctionScreen.Bind(nullptr);
    Entities::ModuleAuction::CloseAuctionScreen();
    cardScreen.HideCard();
    cSharedMemoryPacketHandler::DestroyMessageBuffers();
    return true;
}

void PrintJson(const GameResult& r, s32 numSeats)
{
    static const char* const kKinds[] = {"property", "skellan", "tolvane_chest", "free", "go_to", "jail", "tax", "go",
                                         "in_jail"};
    std::printf("{\"seed\":%d,\"turns\":%u,\"rounds\":%d,\"ending\":\"%s\",\"ranking\":[", static_cast<int>(r.seed),
                static_cast<unsigned>(r.turns), static_cast<int>(r.rounds), r.ending.c_str());
    for (size_t i = 0; i < r.ranking.size(); ++i)
        std::printf("%s%d", i != 0 ? "," : "", static_cast<int>(r.ranking[i]));
    const auto array = [numSeats](const char* key, const s32* values) {
        std::printf("],\"%s\":[", key);
        for (s32 i = 0; i < numSeats; ++i)
            std::printf("%s%d", i != 0 ? "," : "", static_cast<int>(values[i]));
    };
    array("cash", r.cash);
    array("worth", r.worth);
    array("properties", r.properties);
    std::printf("],\"square_actions\":{");
    for (s32 k = 0; k <= eTT_NumTileTypes; ++k)
        std::printf("%s\"%s\":%llu", k != 0 ? "," : "", kKinds[k], static_cast<unsigned long long>(r.landedByKind[k]));
    std::printf("},\"rolls_end\":[");
    for (s32 k = 0; k <= kJailIndex; ++k)
        std::printf("%s%llu", k != 0 ? "," : "", static_cast<unsigned long long>(r.rollsEnd[k]));
    std::printf("],\"invariant_failures\":%u}\n", static_cast<unsigned>(r.invariantFailures));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o))
    {
        Usage();
        return 2;
    }
    Trace trace;
    if (!o.trace.empty())
    {
        trace.file = std::fopen(o.trace.c_str(), "w");
        if (trace.file == nullptr)
        {
            std::fprintf(stderr, "tenura-sim: cannot write the trace file %s\n", o.trace.c_str());
            return 2;
        }
        SceneLog::SetSink(&Trace::Sink, &trace);
    }
    Jx::Input::InputManManager input;
    RandomNumberManager randomNumbers;
    Tenz_CLI::InitCommonCLICommands();
    // Every seat raises cash by itself: a scripted human short of cash raises it
    // automatically or goes bankrupt.
    Tenz_CLI::SetUserInputRequireDefault(false);
    Tenz_CLI::ResetCLIState();

    int failures = 0;
    for (s32 g = 0; g < o.games; ++g)
    {
        GameResult result;
        if (!PlayGame(o, g, trace, result))
            return 1;
        if (o.json)
            PrintJson(result, static_cast<s32>(o.seats.size()));
        else
        {
            std::printf("Game %d (seed %d) ended: %s after %u turns, %d rounds\nRanking:", static_cast<int>(g),
                        static_cast<int>(result.seed), result.ending.c_str(), static_cast<unsigned>(result.turns),
                        static_cast<int>(result.rounds));
            for (size_t i = 0; i < result.ranking.size(); ++i)
                std::printf(" %zu. Player %d", i + 1, static_cast<int>(result.ranking[i]) + 1);
            std::printf("\n");
            for (size_t i = 0; i < o.seats.size(); ++i)
                std::printf("  Player %zu: cash %d, worth %d, properties %d\n", i + 1, static_cast<int>(result.cash[i]),
                            static_cast<int>(result.worth[i]), static_cast<int>(result.properties[i]));
        }
        if (result.stalled || result.invariantFailures != 0)
            ++failures;
    }
    SceneLog::SetSink(nullptr, nullptr);
    if (trace.file != nullptr)
        std::fclose(trace.file);
    return failures == 0 ? 0 : 1;
}

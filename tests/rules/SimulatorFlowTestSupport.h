// Shared pieces of the dealer and turn-flow tests: a scene that records what it
// is asked and finishes rolls with faces the test chooses, a game shell that
// records profile deposits, and a table of a game, a simulator and a dealer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/Dealer.h"
#include "rules/PresenterCardScreen.h"
#include "rules/PresenterMessageBox.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/state/TQBoardSaveData.h"
#include "tests/rules/state/StateTestSupport.h"

namespace FlowTest
{

using TT = TenuraTransactionType::TenuraTransactionType;
using TurnState = eTQPlayerTurnState::eTQPlayerTurnState;

// Most calls append their arguments to a public list that a test compares afterwards. Calls with
// an empty body leave no trace, so a test cannot tell whether they were made.
class RecordingScene final : public Tenz::iTQPresenterGameScene
{
public:
    // Public because the test ends a roll itself: it overwrites a die left in DIESTATE_ROLLING
    // with the face it wants the simulator to read. The methods here write only rolling,
    // selection, corner and none, so no face appears unless a test sets one.
    Tenz::eTQDieState dice[kNumDice] = {};
    std::vector<std::string> messages; // text keys of game messages and popups
    std::vector<s32> audio;
    // Filled by the same call as awards and in the same order, so entry n of both lists is the
    // same award, here without its player.
    std::vector<s32> achievements;
    std::vector<std::pair<u32, s32>> awards; // (player, achievement), as raised
    std::vector<std::pair<s32, std::string>> animations;
    std::vector<s32> events;
    // This clock stands still until a test changes it, so a timeout has to be brought about by
    // raising the value.
    s64 ticks = 0;
    bool hud = true;

    void StartDiceRoll(u32, s32 firstDie, s32 numDice) override
    {
        // The upper end is clipped to kNumDice, and dice outside the range keep their state:
        // firstDie 1 with numDice 2 marks at most dice 1 and 2.
        for (s32 d = firstDie; d < firstDie + numDice && d < kNumDice; ++d)
            dice[d] = Tenz::DIESTATE_ROLLING;
    }
    void SetDiceStopped(bool) override {}
    Tenz::eTQDieState GetDieState(s32 die) const override
    {
        return die >= 0 && die < kNumDice ? dice[die] : Tenz::DIESTATE_NONE;
    }
    void ZoomDiceToCentre(u32, s32 firstDie, s32 numDice) override
    {
        // A die has one slot for both face and stage, so this overwrites the rolled face. Code
        // that needs the face must read it through GetDieState before the zoom.
        for (s32 d = firstDie; d < firstDie + numDice && d < kNumDice; ++d)
            dice[d] = Tenz::DIESTATE_SELECTION;
    }
    void FlyDiceToCorner(u32, s32 firstDie, s32 numDice) override
    {
        for (s32 d = firstDie; d < firstDie + numDice && d < kNumDice; ++d)
            dice[d] = Tenz::DIESTATE_AT_CORNER;
    }
    void HideDice(s32, s32) override {}
    void ClearAllDice() override
    {
        for (auto& d : dice)
            d = Tenz::DIESTATE_NONE;
    }
    // Only the event itself is kept; two events for different players look the same in the list.
    void TriggerEvent(Tenz::eTQEvent event, u32, s32, bool) override { events.push_back(event); }
    // Called each time the simulator asks whether the scene holds the game.
    std::function<void()> onPauseAsked;
    bool paused = false; // an event holds the game
    bool IsPausedForEvent() const override
    {
        // The hook runs before paused is read, so a hook that changes paused already affects the
        // answer to this very call.
        if (onPauseAsked)
            onPauseAsked();
        return paused;
    }
    void PlaceToken(u32, s32, bool) override {}
    std::vector<u32> hiddenTokens; // the players whose tokens were hidden, in order
    void HideToken(u32 player) override { hiddenTokens.push_back(player); }
    void SetOverheadCamera() override {}
    // Token t's entity is 0x700 + t, except the tokens listed without one.
    std::vector<s32> tokensWithoutEntity;
    u32 GetTokenEntity(s32 tokenId) const override
    {
        for (s32 t : tokensWithoutEntity)
            if (t == tokenId)
                return kNoTokenEntity;
        // Token 3 answers 0x703, which keeps an entity distinguishable from the token id it came
        // from.
        return 0x700u + static_cast<u32>(tokenId);
    }
    void PlayAvatarAnimation(s32 player, const char* animation) override
    {
        // Building a std::string from a null pointer is undefined, so a missing name is stored as
        // an empty one.
        animations.emplace_back(player, animation != nullptr ? animation : "");
    }
    void SetAvatarEmotion(u32, s32) override {}
    void TriggerAudioEvent(s32 event) override { audio.push_back(event); }
    void StopPlayingAll(s32 soundObject) override { stoppedSounds.push_back(soundObject); }
    void CloseHudForGameEnd() override { ++hudClosed; }
    void TriggerAchievement(u32 player, s32 achievement) override
    {
        achievements.push_back(achievement);
        awards.emplace_back(player, achievement);
    }
    void ShowGameMessage(s32, const char* textKey, const char16_t* a, const char16_t* b,
                         const char16_t* c) override
    {
        messages.emplace_back(textKey);
        // A game message adds one entry here and one to messages, but a popup adds to messages
        // only. Once a popup has been shown, the same index no longer names the same message in
        // both lists.
        messageParams.push_back({a != nullptr ? a : u"", b != nullptr ? b : u"", c != nullptr ? c : u""});
    }
    void ClearGameMessage() override {}
    void ShowGamePopup(s32, const char* textKey, const char16_t*) override { messages.emplace_back(textKey); }
    bool HasHud() const override { return hud; }
    void UpdateHud(u32, s32, s32) override {}
    void ShowDoubles(u32, s32) override {}
    void ShowStopDiceCallout(u32) override {}
    void ShowDecisionTimer(u32, u32 type, bool show) override
    {
        // Hiding a timer is not recorded, so the list shows how many times timers were shown and
        // not whether one is still running.
        if (show)
            timers.push_back(type);
    }
    void SendSquareEntityMessage(s32 square, Tenz::eTQEntityMessage message) override
    {
        entityMessages.emplace_back(square, message);
    }
    void BroadcastEntityMessage(Tenz::eTQEntityMessage message) override
    {
        entityMessages.emplace_back(-1, message);
    }
    s64 GetGameTicks() const override { return ticks; }

    std::vector<std::pair<s32, s32>> entityMessages;        // (square, message); square -1: every entity
    std::vector<std::vector<std::u16string>> messageParams; // per game message, its three texts
    std::vector<u32> timers;                                // decision timers started
    std::vector<s32> stoppedSounds;                         // sound objects silenced
    int hudClosed = 0;
};

// The message box's popups: text key and parameters (numbers as decimal text).
class RecordingMessageBox final : public Tenz::iTQPresenterMessageBox
{
public:
    // Each popup adds one entry to keys and one to params, so the same index describes the same
    // popup in both.
    std::vector<std::string> keys;
    std::vector<std::vector<std::u16string>> params;
    void DisplayMessagePopup(const char* textKey, std::initializer_list<Tenz::Locale::Param> parameters,
                             bool) override
    {
        keys.emplace_back(textKey);
        std::vector<std::u16string> out;
        for (const Tenz::Locale::Param& p : parameters)
        {
            if (p.m_Kind == Tenz::Locale::Param::eKind::STRING)
                out.emplace_back(p.m_Text != nullptr ? p.m_Text : u"");
            else
            {
                const std::string n = std::to_string(p.m_Value);
                // The decimal text is plain ASCII, so widening it character by character is
                // enough: the value -150 becomes the five characters of u"-150".
                out.emplace_back(n.begin(), n.end());
            }
        }
        // Pushed even when the popup had no parameters; the empty entry keeps params in step with
        // keys.
        params.push_back(out);
    }
    bool IsPausedForModalMessage() const override { return false; }
};

// The bonus-die marks as "triples 0", "host 1", "hide-host 1", "bus 2", "hide-all 3".
class RecordingBonusDie final : public Tenz::iTQPresenterBonusDie
{
public:
    // One list for all kinds of mark, so a test can check their order across kinds, such as a host
    // mark hidden before another is shown.
    std::vector<std::string> marks;
    void ShowTriples(u32 player) override { Mark("triples", player); }
    void ShowHost(u32 player) override { Mark("host", player); }
    void HideHost(u32 player) override { Mark("hide-host", player); }
    void ShowBus(u32 player) override { Mark("bus", player); }
    void HideAll(u32 player) override { Mark("hide-all", player); }

private:
    void Mark(const char* what, u32 player)
    {
        marks.push_back(std::string(what) + " " + std::to_string(player));
    }
};

// Questions are answered from public fields the test sets beforehand, and requests are counted or
// listed. The defaults describe an offline game with no save record, no loaded profile and storage
// switched off.
class RecordingShell final : public Tenz::iTQPresenterGameShell
{
public:
    bool payWinners = true;
    int quits = 0;
    std::vector<std::pair<u32, s32>> deposits; // (slot, amount)
    std::vector<u32> statsSlots;

    bool PayWinners() const override { return payWinners; }
    bool ShowGameSummary() const override { return false; }
    void EnableGameSummary() override {}
    void QuitGame() override { ++quits; }
    bool IsProfileGameLoaded() const override { return profileGameLoaded; }
    bool IsOnlineGame() const override { return online; }
    s64 GetElapsedGameMilliseconds() const override { return elapsedMs; }
    void AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats) override
    {
        statsSlots.push_back(slot);
        // The sums of all slots run together in one record and only these three figures are kept;
        // statsSlots tells which slots contributed.
        totals.m_Houses += stats.m_Total[Tenz::sTQProfileGameStats::eHouses];
        totals.m_Wins += stats.m_Wins;
        totals.m_OnlineWins += stats.m_OnlineWins;
    }
    void DepositTenuraMoney(u32 slot, s32 amount) override { deposits.emplace_back(slot, amount); }
    void ClearSaveSlot(s32 index) override { cleared.push_back(index); }
    bool GetProfileTotals(u32 slot, Tenz::sTQProfileTotals& out) const override
    {
        // The totals are copied out for any slot, but only slot 0 reports success, so a caller has
        // to go by the return value.
        out = totals;
        return slot == 0;
    }
    bool IsSavingGameData() const override { return savingGameData; }
    void SaveGameData() override { ++gameDataSaves; }
    bool IsStorageOperationsEnabled() const override { return storage; }
    void SaveProfile(bool endGame) override { profileSaves.push_back(endGame); }
    void ActivateIfSaving() override { ++activations; }
    s32 GetSaveGameIndex() const override { return saveIndex; }
    bool GetSavedStartingPlayer(s32& player) const override
    {
        // Written even without a save record, in which case the caller gets false together with
        // the current value, -1 by default.
        player = savedStartingPlayer;
        return hasSaveRecord;
    }
    void SetSavedStartingPlayer(s32 player) override
    {
        // Without a save record the new value is dropped, so a test can see that nothing was
        // stored.
        if (hasSaveRecord)
            savedStartingPlayer = player;
    }
    const Tenz::cTQBoardSaveData* GetProfileSaveData() const override { return saveData; }
    void SetProfilePlayerType(u32 seat, s32 type) override { playerTypes.emplace_back(seat, type); }
    // Seat 2 answers controller 12; the offset exposes code that passes a seat number where a
    // controller index belongs.
    s32 GetControllerIndexFromPlayerIndex(s32 player) const override { return 10 + player; }
    void SetPlayerToControllerMap(s32 player, s32 controller) override
    {
        controllers.emplace_back(player, controller);
    }
    void ReplaceWithAiPlayer(u32 player, bool) override
    {
        // Recorded before the callback runs, so onReplace already finds its own seat at the end of
        // the list.
        replaced.push_back(player);
        if (onReplace)
            onReplace(player);
    }
    bool AllOtherPlayersHardAI(u32) const override { return allOthersHard; }

    bool profileGameLoaded = false;
    bool online = false;
    bool savingGameData = false;
    bool storage = false;
    bool hasSaveRecord = false;
    bool allOthersHard = false;
    s32 savedStartingPlayer = -1;
    s32 saveIndex = -1;
    s64 elapsedMs = 0;
    // Not owned: the test must keep the data alive for as long as the simulator may ask for it.
    const Tenz::cTQBoardSaveData* saveData = nullptr;
    int gameDataSaves = 0;
    int activations = 0;
    Tenz::sTQProfileTotals totals;
    std::vector<bool> profileSaves;
    std::vector<s32> cleared;
    std::vector<std::pair<u32, s32>> playerTypes; // (seat, type)
    std::vector<std::pair<s32, s32>> controllers; // (player, controller)
    std::vector<u32> replaced;
    std::function<void(u32)> onReplace; // the seat's new client, when the test has one
};

// Appends the word with its highest byte first, the order Word reads back: 0x01020304 becomes the
// bytes 01, 02, 03, 04.
inline void PutWord(std::vector<u8>& out, u32 word)
{
    out.push_back(static_cast<u8>(word >> 24));
    out.push_back(static_cast<u8>(word >> 16));
    out.push_back(static_cast<u8>(word >> 8));
    out.push_back(static_cast<u8>(word));
}

// The payload is the words back to back, four bytes each with no count in front, so the eight
// words of a trade record make 32 bytes. Signed values are passed as their u32 bit pattern.
inline Tenz::cPacketHandler::sPacket Packet(TT type, std::vector<u32> words)
{
    Tenz::cPacketHandler::sPacket packet;
    packet.uiDestinationID = Tenz::kAllSimulatorsAddress;
    packet.uiMessageID = type;
    for (u32 w : words)
        PutWord(packet.mData, w);
    return packet;
}

// The index counts words, not bytes: i = 2 reads bytes 8 to 11. Nothing checks the length, so data
// must hold at least 4 * i + 4 bytes. The casts come before the shifts because a u8 would
// otherwise be promoted to a signed int.
inline u32 Word(const std::vector<u8>& data, size_t i)
{
    return static_cast<u32>(data[4 * i]) << 24 | static_cast<u32>(data[4 * i + 1]) << 16 |
           static_cast<u32>(data[4 * i + 2]) << 8 | data[4 * i + 3];
}

// A game of four seats with a simulator and a dealer over it; the queues exist
// for the table's life.
struct Table : ::testing::Test
{
    // Declared before the simulator and the dealer, which are handed a pointer to its state, so it
    // is built before them and destroyed after them.
    StateTest::Game game{0};
    Tenz::cTQCSimulator sim;
    Tenz::cTQCDealer dealer;
    RecordingScene scene;
    RecordingShell shell;
    RecordingBonusDie bonusDie;

    Table()
    {
        // The members are already constructed here, so their constructors run without queues; the
        // Init calls below are the first to have them. The destructor body likewise removes the
        // queues before the members are destroyed.
        Tenz::cSharedMemoryPacketHandler::CreateMessageBuffers(8192);
        (void)sim.Init(&game.state, Tenz::kFirstSimulatorID);
        // No message box is set. A fixture that needs other parts calls SetPresenter again from
        // its own constructor, which runs after this one.
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        presenter.m_pGameShell = &shell;
        presenter.m_pBonusDie = &bonusDie;
        sim.SetPresenter(presenter);
        (void)dealer.Init(&game.state);
        dealer.SetSimulator(&sim);
        for (s32 i = 0; i < 4; ++i)
        {
            // Tests compute their expected balances from this sum, as in 1500 - 150 = 1350 for the
            // payer of 150.
            game.Player(i).SetMoney(1500);
            game.Player(i).m_CurrentPlayerStatus = ePS_OnBoard;
        }
    }
    ~Table() override { Tenz::cSharedMemoryPacketHandler::DestroyMessageBuffers(); }

    void MakeLocal(u32 i)
    {
        // The client ID is also the queue to read: after MakeLocal(1), Drain(kFirstClientUID + 1)
        // returns what seat 1's client was sent.
        sim.m_SimPlayers[i].m_ClientID = static_cast<s32>(Tenz::kFirstClientUID + i);
        // Local slots fill in call order, whatever the seat number. Call it once per seat, since a
        // second call would list the same seat twice.
        sim.m_pLocalPlayers[sim.m_NumLocalPlayers++] = &sim.m_SimPlayers[i];
    }
    Tenz::cTQPlayerState& P(s32 i) { return game.Player(i); }

    static std::vector<Tenz::cPacketHandler::sPacket> Drain(u32 uid)
    {
        std::vector<Tenz::cPacketHandler::sPacket> out;
        Tenz::cSharedMemoryPacketHandler reader;
        (void)reader.Init(true, uid);
        u32 sender = 0;
        Tenz::cPacketHandler::sPacket packet;
        // Receiving takes the packets off the queue, so a later Drain returns only what was sent
        // since. Tests with several steps drain between them to keep each step's packets apart.
        while (reader.ReceiveMsg(sender, packet))
            out.push_back(packet);
        return out;
    }
    static std::vector<u32> Types(const std::vector<Tenz::cPacketHandler::sPacket>& packets)
    {
        std::vector<u32> out;
        // Order and repeats are kept, so comparing with a list of types checks both the sequence
        // and that nothing else was sent.
        for (const auto& p : packets)
            out.push_back(p.uiMessageID);
        return out;
    }
    // Sends a packet into the dealer's queue as if from sender.
    static void ToDealer(u32 sender, const Tenz::cPacketHandler::sPacket& packet)
    {
        Tenz::cSharedMemoryPacketHandler writer;
        (void)writer.Init(true, Tenz::kDealerUID);
        (void)writer.SendMsg(Tenz::kDealerAddress, packet, sender);
    }
    // Moves the game state now (the transition completes on the next read).
    void Enter(eTQCState::eTQCState state)
    {
        (void)game.state.SetState(state);
        (void)game.state.GetCurrentState();
    }
};

} // namespace FlowTest

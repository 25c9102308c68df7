// The rules engine of one console: the authoritative view of the game, one
// record per seat, the game-state machine driven by the dealer's step packets
// and, inside the board state, each player's turn-state machine.
//
// Every step waits for the answers of the active players' clients (READY), acts,
// and reports SIM_READY to the dealer; the dealer waits for every simulator and
// sends the next step. What the players see is asked of the presenter services
// (Presenter.h); the simulator is paused while the scene shows an event or a
// modal message. Main thread only.
#pragma once

#include <bit>
#include <vector>

#include "rules/MessageBuffer.h"
#include "rules/NextWork.h"
#include "rules/Presenter.h"
#include "rules/PresenterTurnSummary.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/TenuraTransactionType.h"
#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

class cTQClient;
struct cTQBoardSaveData;

// The bonus die's results.
enum SpeedDieResult : s32
{
    SPEEDDIERESULT_1 = 0,
    SPEEDDIERESULT_2 = 1,
    SPEEDDIERESULT_3 = 2,
    SPEEDDIERESULT_BUS = 3,
    SPEEDDIERESULT_MR_TENURA = 4, // the host
    SPEEDDIERESULT_INVALID = 5,
};

// A seat's final placement, ranked at the end of the game.
struct WinnersPlacement
{
    s32 playerID = 0;
    s32 totalWorth = 0;
    s32 numTenuriesOwned = 0;
    s32 bankruptcyOrder = cTQPlayerState::kNotBankrupt;
};

// Store money by number of players (row) and place (column).
struct WinnerPrizes
{
    static constexpr s32 kTable[5][4] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {4000, 0, 0, 0}, {6000, 3000, 0, 0}, {9000, 5000, 2000, 0},
    };
};

// How far the end of the game has come.
enum EndGameState : s32
{
    eEGS_None = 0,
    eEGS_ConditionSent = 1,      // an end condition was announced, waiting for a player to confirm
    eEGS_Finished = 2,           // the game was finished and ranked
    ENDGAMESTATE_BANKRUPTCY = 4, // a player went bankrupt
};

// The pending payment of the current step.
struct sMoneyTransaction
{
    cTQPlayerState* m_pPayer = nullptr;
    cTQPlayerState* m_pPayee = nullptr;
    s32 m_Amount = 0;
    eTQPlayerTurnState::eTQPlayerTurnState m_NextState = eTQPlayerTurnState::NONE;
    eTQPlayerTurnState::eTQPlayerTurnState m_NextStateIfBankrupt = eTQPlayerTurnState::BANKRUPT;
    eTQPlayerTurnState::eTQPlayerTurnState m_NextStateIfInactivePlayerBankrupt = eTQPlayerTurnState::ACCOUNTS;
    s32 m_TileId = -1;
    // The amount goes into the free-parking pot once it is paid (taxes, fines,
    // bail, repairs): whoever completes the payment later (the settlement)
    // credits the pot; a payment that never happens credits nothing.
    bool m_bCreditsFreeParking = false;

    void Reset() { *this = sMoneyTransaction{}; }
};

class cTQSimulator
{
public:
    virtual s32 GetType() { return 0; }
    virtual bool Init(cTQGameState* gameState, long simUID) = 0;
    virtual void Deinit() = 0;
    virtual void SetGameMode(unsigned long) {}
    virtual void AddClient(cTQClient* client, long index) = 0;
    virtual void ChangeClientToAI(cTQClient* client, long index, bool keepSimulator) = 0;
    virtual cTQClient* GetClient(long index) = 0;
    virtual bool Update() = 0;
    virtual bool ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet) = 0;
    virtual void QueryGameState(void** state, unsigned long& size) = 0;
    virtual cTQGameState* GetGameState() = 0;
    virtual void DiceRollFinished(long player, long numDice, long* faces) = 0;
    virtual void DealCountersFinished(long) {}
    virtual void TokenMoveFinished(long) {}
    virtual void ContinueFromFrontEnd() {}
    virtual void SaveGame(cTQBoardSaveData* record) = 0;
    virtual bool RegisterSubMachineForState(eTQCState::eTQCState state, iTQSubStateMachine* machine) = 0;
    virtual void RegisterSubMachineForPlayerTurnState(eTQPlayerTurnState::eTQPlayerTurnState state,
                                                      iTQSubStateMachine* machine) = 0;
    // A machine going away is dropped from every state it is bound to.
    virtual void UnregisterSubMachine(const iTQSubStateMachine* machine) = 0;
    virtual void SendSkipSequenceMessage(unsigned long player) = 0;
    virtual void SendPlayerDropReadyMessage() = 0;
    virtual void SendProfileTutorialMessage(unsigned long player) = 0;
    virtual bool IsInitialAuction() = 0;
    virtual s32 GetInactiveAccountsPlayer() = 0;
    virtual ~cTQSimulator() = default;
    virtual void SendDiceStopMessage(unsigned long player) = 0;
};

class cTQCSimulator final : public cTQSimulator
{
public:
    using TT = TenuraTransactionType::TenuraTransactionType;
    using ePTS = eTQPlayerTurnState::eTQPlayerTurnState;

    static constexpr u32 kMaxPlayers = cTQGameState::kNumSeats;
    static constexpr s64 kStallCentreScreenDuration = 800; // game-clock ticks
    static constexpr s32 kCardMinimumDisplayMs = 3000;

    struct sSimulatorPlayer
    {
        s32 m_ClientID = -1;
        u32 m_GlobalPlayerID = 0;
        cTQPlayerState* m_pPlayer = nullptr;
        bool m_bActive = false;
        bool m_bReady = false;
    };

    enum eDiceState : s32
    {
        eDiceState_None = 0,
        eDiceState_Rolling = 1,
        eDiceState_Zooming = 2,
        eDiceState_StallCentreScreen = 3,
    };

    struct sGoToMoveData
    {
        s32 movingPlayer = -1;
        s32 tileIndex = 0;
        bool backwards = false;
    };

    cTQCSimulator() = default;
    ~cTQCSimulator() override = default;
    cTQCSimulator(const cTQCSimulator&) = delete;
    cTQCSimulator& operator=(const cTQCSimulator&) = delete;

    // The services that show the game (not owned); set before Init's first Update.
    void SetPresenter(const sTQPresenter& presenter) { m_Presenter = presenter; }
    [[nodiscard]] const sTQPresenter& GetPresenter() const { return m_Presenter; }
    // Whether a person must answer by hand (a human short of cash raises it by
    // hand); false makes every seat raise cash automatically.
    void SetIsUserInputRequired(bool required) { m_IsUserInputRequired = required; }
    [[nodiscard]] bool IsUserInputRequired() const { return m_IsUserInputRequired; }

    // Binding a waiting client to its seat belongs to the client library, which
    // knows the client's class: the binder runs the client's Setup and answers
    // its packet address (-1 when it has none). Set once by the program.
    using ClientBinder = s32 (*)(cTQClient* client, s32 playerIndex, cTQCSimulator* simulator);
    static void SetClientBinder(ClientBinder binder) { s_ClientBinder = binder; }
    // The turn summary, which lives with the clients: start-up installs it
    // (none: nothing is summed up).
    static void SetTurnSummary(iTQPresenterTurnSummary* summary) { s_pTurnSummary = summary; }
    [[nodiscard]] static iTQPresenterTurnSummary* GetTurnSummary() { return s_pTurnSummary; }

    // ---- Core and game-state machine
    bool Init(cTQGameState* gameState, long simUID) override;
    void Deinit() override;
    void AddClient(cTQClient* client, long index) override;
    void ChangeClientToAI(cTQClient* client, long index, bool keepSimulator) override;
    cTQClient* GetClient(long index) override;
    // One step: unless the scene holds the game, the waiting records are
    // processed and the game state's step runs. A step that would change
    // nothing (HasNothingToDo) ends at once. NextWork looks at what the last
    // step changed, however many steps went by without a look.
    bool Update() override
    {
        m_bChangeSeen = false;
        if (m_bStepUnseen)
        {
            m_LastProgress = TakeProgress();
            m_bStepUnseen = false;
        }
        if (m_pGameState == nullptr)
            return true;
        const bool heldBefore = IsHeldByScene();
        if (!HasNothingToDo())
        {
            RunUpdate();
            m_bStepUnseen = true;
        }
        m_bHeldByScene = heldBefore || IsHeldByScene();
        return true;
    }
    // The earliest game time (whole milliseconds) at which the simulator's
    // step could change anything, for a step at nowMs or later (see
    // rules/NextWork.h): kNoWork while a step would end at once
    // (HasNothingToDo); otherwise nowMs while a record waits, a state change
    // is pending or the last step changed anything (against what that step
    // started from, whether or not a look came between; a change made after
    // it, a scene's call back, counts too); at once, too, for what it reads
    // of the scene, which asks for no step when that changes: the first step
    // after the scene's hold of the game ends, the dice come to the centre of
    // the screen in their zoom, and the opening roll's two dice both on the
    // board or both at the corner; kNoWork while it waits for a record, while
    // the scene holds the game, for a screen (which answers for itself) or
    // has nothing to do; otherwise the step whose view of the scene's clock
    // ends the dice's pause at the centre of the screen or a card's minimum
    // time.
    [[nodiscard]] u32 NextWork(u32 nowMs) const;
    // No record waits for this simulator, no state change is pending, and the
    // state's step only waits: in an auction or at the end of the game, while
    // the dice roll or have not been rolled yet, and in the round's start or the
    // jail options until every active player has answered.
    [[nodiscard]] bool HasNothingToDo() const
    {
        if (m_PacketHandler.HasRecordWaiting())
            return false;
        switch (m_pGameState->m_State)
        {
        case eTQCState::AUCTION:
        case eTQCState::END_GAME:
            return true;
        case eTQCState::ROLL_DICE:
            return m_Presenter.m_pScene == nullptr || m_eDiceState == eDiceState_None ||
                   m_eDiceState == eDiceState_Rolling;
        case eTQCState::BEGIN_ROUND:
        case eTQCState::CHECK_JAIL_OPTIONS:
            return !AllActivePlayersReady();
        default:
            return false;
        }
    }
    bool ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet) override;
    void QueryGameState(void** state, unsigned long& size) override;
    cTQGameState* GetGameState() override { return m_pGameState; }
    void SaveGame(cTQBoardSaveData* record) override;
    bool RegisterSubMachineForState(eTQCState::eTQCState state, iTQSubStateMachine* machine) override;
    void RegisterSubMachineForPlayerTurnState(ePTS state, iTQSubStateMachine* machine) override;
    void UnregisterSubMachine(const iTQSubStateMachine* machine) override;
    void SendSkipSequenceMessage(unsigned long player) override;
    void SendPlayerDropReadyMessage() override { SendReadyMessage(); }
    void SendProfileTutorialMessage(unsigned long player) override;
    bool IsInitialAuction() override { return m_InitialAuction; }
    s32 GetInactiveAccountsPlayer() override { return m_InactiveAccountsPlayer; }
    void SendDiceStopMessage(unsigned long player) override;

    void ProcessSetPlayer(u32 sender, const cPacketHandler::sPacket& packet);
    [[nodiscard]] cTQPlayerState* GetPlayerByGlobalID(u32 id)
    {
        if (m_pGameState == nullptr || id >= m_pGameState->GetNumPlayers())
            return nullptr;
        return m_pGameState->GetPlayer(static_cast<s32>(id));
    }
    [[nodiscard]] sSimulatorPlayer* GetGlobalSimPlayerByGlobalID(u32 id);
    [[nodiscard]] sSimulatorPlayer* GetLocalSimPlayerByGlobalID(u32 id);
    [[nodiscard]] bool IsPlayerLocal(u32 id) const
    {
        for (u32 i = 0; i < m_NumLocalPlayers; ++i)
            if (m_pLocalPlayers[i] != nullptr && m_pLocalPlayers[i]->m_GlobalPlayerID == id)
                return true;
        return false;
    }
    // The first active seat (0 when none is).
    // The first active seat of the game's seats, 0 when none is active.
    [[nodiscard]] u32 GetActivePlayerID() const
    {
        if (m_ActiveSeats == 0 || m_pGameState == nullptr)
            return 0;
        const u32 first = static_cast<u32>(std::countr_zero(m_ActiveSeats));
        return first < m_pGameState->GetNumPlayers() ? first : 0;
    }
    void SetPlayerReady(u32 id, bool ready);
    void SetAllPlayerReady(bool ready);
    void SetPlayerActive(u32 id, bool active);
    void SetAllPlayerActive(bool active);
    [[nodiscard]] bool GetPlayerActive(u32 id) const;
    [[nodiscard]] bool AllActivePlayersReady() const
    {
        const u32 n = m_pGameState != nullptr ? m_pGameState->GetNumPlayers() : 0;
        const u32 seats = n < kMaxPlayers ? (1u << n) - 1 : (1u << kMaxPlayers) - 1;
        return (m_ActiveSeats & ~m_ReadySeats & seats) == 0;
    }
    // Also tells the UI's screen manager, when there is one.
    void SetPlayerWithOnScreenControl(s32 player)
    {
        m_PlayerWithOnScreenControl = player;
        if (m_Presenter.m_pScreenManager != nullptr)
            m_Presenter.m_pScreenManager->SetCurrentPlayer(player);
    }
    void SetInactivePlayer(s32 player);
    void SendReadyMessage();
    void SendBeginRoundMessage(u32 player);
    void EndRound();
    // The scene, the message box or the auction screen holds the game of a
    // seat played here. A seat played on another console never holds it;
    // that is asked only when something would hold it. Outside an auction
    // and a pending state change nothing but the scene and the message box can.
    [[nodiscard]] bool IsUpdatePaused()
    {
        if (IsSceneBusy())
            return !IsActivePlayerRemote();
        if (m_pGameState == nullptr || (m_pGameState->m_State != eTQCState::AUCTION &&
                                        m_pGameState->m_State != eTQCState::TRANSITIONING_TO_NEXT_STATE))
            return false;
        return IsAuctionScreenHolding();
    }
    // In an auction or a pending state change: the auction screen holds the
    // game of a seat played here.
    [[nodiscard]] bool IsAuctionScreenHolding();
    // The first active seat (seat 0 when none is) is active and played on
    // another console.
    [[nodiscard]] bool IsActivePlayerRemote() const
    {
        const u32 active = GetActivePlayerID();
        return active < kMaxPlayers && m_SimPlayers[active].m_bActive && !IsPlayerLocal(active);
    }
    // The step of Update that does something.
    void RunUpdate();

    void StateBeginGame();
    void StateIntroIntro();
    void StateIntroStart();
    void StateIntroRollDicePrompt();
    void StateIntroRollDice();
    void StateIntroDecideFirstPlayer();
    void StateBeginRound();
    void StatePreviewCamFlyby();
    void StateCheckJailOptions();
    void StateTrading() { EndRound(); }
    void StateEndRound() { SendReadyMessage(); }

    void ProcessIntroIntro();
    void ProcessIntroStart();
    void ProcessIntroRollDicePrompt();
    void ProcessIntroRollDice();
    void ProcessIntroDecideFirstPlayer();
    void ProcessBeginRound(const cPacketHandler::sPacket& packet);
    // Points the camera at the first active player's token that has an entity
    // in the scene through the game's "SetCameraOnToken" script, which gets
    // the entity's id.
    void RunCameraOnTokenScript();
    void ProcessBeginReroll(const cPacketHandler::sPacket& packet);
    void ProcessBeginPreviewFlyby();
    void ProcessRollDice();
    void ProcessProcessBoard();
    void ProcessEndRound();
    void ProcessSkipSequence();
    void ProcessProfileTutorialChange(const cPacketHandler::sPacket& packet);
    void ProcessDiceStop();
    void ProcessReady(const cPacketHandler::sPacket& packet);

    // ---- Turn-state machine and end of turn
    void StateProcessBoard();
    void RunTurnStateStep(u32 player);
    void PlayerEndTurn(u32 player);
    [[nodiscard]] u32 GetNextPlayer(u32 from) const;

    // ---- Start roll, dice and bonus die
    [[nodiscard]] bool IsSpeedDieRoll(u32 player) const;
    // The dice are zooming and the player's dice (three with the speed die)
    // have all come to the centre of the screen, which ends their zoom.
    [[nodiscard]] bool ZoomEnds(const iTQPresenterGameScene& scene, u32 player) const;
    // What the opening roll's step does with the active player's two dice as
    // they stand: nothing yet, send them to the corner (both lie on the
    // board), or hand the roll on (both are at the corner).
    enum class eIntroDice : u8
    {
        Wait,
        FlyToCorner,
        Done,
    };
    [[nodiscard]] eIntroDice IntroDiceStep() const;
    [[nodiscard]] SpeedDieResult GetSpeedDieResult(u32 player) const;
    [[nodiscard]] static SpeedDieResult ResultToSpeedDieResult(s32 face);
    void DiceRollFinished(long player, long numDice, long* faces) override;
    void DiceRollFinishedIntro(u32 player);
    void DiceRollFinishedToDiceZoom(u32 player);
    void DiceZoomFinishedToMove(u32 player);
    void ProcessDiceRolled(u32 sender, const cPacketHandler::sPacket& packet);
    void StartClassicDiceRoll();
    void ShowStopDiceRollCallout(u32 player);
    void StateRollDice();
    [[nodiscard]] u32 CalculateStartPlayer();
    [[nodiscard]] u32 GetFirstPlayer() const;
    [[nodiscard]] bool IsStartTied() const;
    [[nodiscard]] s32 GetNextInStartPlayer(s32 from) const;
    void SetPlayersInStartRoll(u32 player);
    void SetNumPlayersInStartRoll(u32 n) { m_PlayersInStartRoll = n; }
    void PlayerRollDiceForRentPrompt(u32 player);
    void PlayerRollDiceForRentStart(u32 player);
    void PlayerRollDiceForRent(u32) {}

    // ---- Movement, salary and square actions
    void PlayerMoveStarted(u32 player);
    void PlayerBeginMove(u32 player);
    void PlayerEndMove(u32 player);
    void PlayerDoGoToMove(u32 player);
    void PlayerGoTo(u32 player);
    void PlayerDoSpeedDieMrTenuraMove(u32 player);
    void PlayerDoSpeedDieBusChoice(u32 player);
    void PlayerDoSpeedDieSelectTile(u32 player);
    void MoveToTile(u32 player, s32 index, bool backwards);
    void DoGotoMove(u32 player, s32 index, bool backwards);
    s32 AdvanceToPropertyType(u32 player, ePropertyType type);
    [[nodiscard]] s32 GetSpeedDieDestinationTile(u32 player, s32 from) const;
    void PlayerPaySalary(u32 player);
    void PlayerFreeParking(u32 player);
    void ProcessSpeedDieBusChoiceFinished(const cPacketHandler::sPacket& packet);
    void ProcessSpeedDieAnyTileChoiceFinished(const cPacketHandler::sPacket& packet);

    // ---- Taxes
    void PlayerPayTax(u32 player);
    void PlayerDoIncomeTaxSelect(u32 player);
    [[nodiscard]] s32 GetIncomeTaxPercentAmount(u32 player) const;
    // Pays a tax, fine, bail or card charge to the bank and credits the
    // free-parking pot when (and only when) the money is paid.
    bool PayToFreeParking(cTQPlayerState* payer, s32 amount, ePTS nextState, ePTS nextStateIfBankrupt,
                          ePTS nextStateIfInactivePlayerBankrupt);
    // Adds a paid charge to the free-parking pot, held at the largest sum it
    // can hold (a resumed game's pot and a house rule's charges may be large).
    void CreditFreeParking(s32 amount);

    // ---- Jail
    void PlayerJail(u32 player);
    void PlayerPostJail(u32 player);
    void PlayerPaidJail(u32 player);
    void MovePlayerOutOfJail(u32 player);
    void UpdateJail(u32 player, bool released);
    void ProcessCheckJailOptions();
    void ProcessUseGetOutOfJailFreeCard(const cPacketHandler::sPacket& packet);
    void ProcessPayFine(const cPacketHandler::sPacket& packet);
    // A seat's answer to the jail offer, passed to every simulator as type.
    void RelayJailAnswer(const cPacketHandler::sPacket& packet, TT type);
    void ProcessUseGetOutOfJailFreeCardTimeUp(const cPacketHandler::sPacket& packet);
    void ProcessPayFineTimeUp(const cPacketHandler::sPacket& packet);
    void ProcessGetOutOfJailFreeCardUsed(const cPacketHandler::sPacket& packet);
    void ProcessFinePaid(const cPacketHandler::sPacket& packet);

    // ---- Drawing and applying cards
    void PlayerDrawCard(u32 player);
    void PlayerCardDismissed(u32 player);
    void PlayerCardEffect(u32 player);
    void PlayerCardPayEveryone(u32 player);
    void PlayerCardCollectEveryone(u32 player);
    void ProcessDrawCard(const cPacketHandler::sPacket& packet);
    void ProcessCardDismissedMessage(const cPacketHandler::sPacket& packet);
    void SendDrawCardMessage(u32 player);
    void SendCardDismissedMessageToAllSimulators(u32 player);

    // ---- HUD, profile statistics, reactions, decision timers
    void UpdateCurrentPlayerHud(u32 player);
    void UpdatePlayerProfileStats(u32 player, s32 place, s32 totalMoney);
    void DetermineGoodBadAnimation(s32 square, u32 player);
    void StartDecisionTimer(u32 player, u32 type);
    void StopDecisionTimer(u32 player, u32 type);

    // ---- End of game and winners
    void SendEndGameConditionMessage(u32 player, u32 kind, s32 value);
    void ProcessEndGameCondition(const cPacketHandler::sPacket& packet);
    void ProcessFinishGame();
    void ProcessChooseEndGame(const cPacketHandler::sPacket& packet);
    void FindGameWinners();
    void SortAndPayWinners();
    [[nodiscard]] s32 ComparePlayers(const WinnersPlacement& lhs, const WinnersPlacement& rhs) const;
    // The same order under those rules (none: the classic win): above 0 when
    // lhs ranks above rhs, below 0 otherwise.
    [[nodiscard]] static s32 ComparePlayers(const cTenuraProfile::ClassicRuleSet* rules,
                                            const WinnersPlacement& lhs, const WinnersPlacement& rhs);
    // What the ranking weighs of the player of that index.
    [[nodiscard]] static WinnersPlacement PlacementOf(s32 index, const cTQPlayerState& player);
    void ClearSaveSlot(s32 index);
    void EndGame();
    void ProcessRestoreGameMessage() {}
    void StateEndGame() {}
    [[nodiscard]] const std::vector<WinnersPlacement>& GetWinningPlayers() const { return m_WinningPlayers; }
    [[nodiscard]] cTQPlayerState* GetWinnerPlayer() const { return m_pWinnerPlayer; }

    // ---- Sending helpers
    using TH = TransactionHelper;
    // Sends a packet of type carrying record (one of TransactionHelper's), or
    // none; false when it was not queued.
    template <class R> bool Send(u32 destination, TT type, const R& record)
    {
        return m_PacketHandler.Send(destination, type, record);
    }
    bool Send(u32 destination, TT type) { return m_PacketHandler.Send(destination, type); }
    // The packet address of the player's client when it is local, else kNoUID.
    [[nodiscard]] u32 GetClientAddress(u32 player) const
    {
        for (u32 i = 0; i < m_NumLocalPlayers; ++i)
        {
            const sSimulatorPlayer* local = m_pLocalPlayers[i];
            if (local != nullptr && local->m_GlobalPlayerID == player && local->m_ClientID >= 0)
                return static_cast<u32>(local->m_ClientID);
        }
        return kNoUID;
    }

    // Buying, rent, auctions, building, accounts, bankruptcy
    //
    // Every property change (building, selling, mortgaging, a batch) is judged
    // by its end state before anything moves: the owner must own every property
    // it touches, the touched groups must obey the house rules (lock level, even
    // building, mortgages, the bank's houses and hotels) and the owner's cash must
    // cover the balance, which then moves once. A change that fails changes
    // nothing; its turn-state follow-up still runs. A settlement is accepted
    // only for the pending debt, for its amount.
    static constexpr s32 kHighRent = 50;
    static constexpr u32 kLastSquare = cTQGameState::kNumTiles - 1;
    static constexpr u32 kBankerWireId = 0xffffffffu; // the banker in a settlement
    static constexpr s32 kAudioBankruptcyDeclare = 29;
    static constexpr s32 kAudioTutorialBankruptcy = 63;
    static constexpr s32 kAudioBankruptcy = 64;
    static constexpr s32 kAudioTransferHoldings = 65;
    static constexpr s32 kAudioPayHighRent = 71;
    static constexpr s32 kAudioPayLowRent = 72;
    static constexpr s32 kAudioPropertyPurchase = 75;
    static constexpr s32 kAudioPropertySell = 76;
    static constexpr s32 kAudioStopAllVoices = 103;
    static constexpr s32 kSoundObjectGame = 22; // the sound game object of the board game
    static constexpr s32 kAudioAuctionStart = 126;
    static constexpr s32 kAudioAuctionCountFive = 127; // down to one second: 131

    // Answers true when the money was paid at once.
    bool Pay(cTQPlayerState* lPayer, cTQPlayerState* lPayee, s32 lAmount, ePTS lNextState,
             ePTS lNextStateIfBankrupt, ePTS lNextStateIfInactivePlayerBankrupt, bool flag,
             bool lbUseAccounts, bool lbPayingForTrade);
    void PayRent(u32 payer, cTQTile* tile, s32 amount);
    void DiceRollFinishedToPayRent(u32 player);
    void DealOutProperties(s32 count);
    void CheckTakingSides(u32 player, cTQTile* tile);
    void PlayerBuyProperty(u32 player);
    void PlayerBoughtPropertyTransaction(u32 player);
    void PlayerPostBuyProperty(u32 player);
    void PlayerFailedToBuy(u32 player);
    void PlayerPayRent(u32 player);
    void ProcessBuyProperty(const cPacketHandler::sPacket& packet);
    void ProcessPropertyBought(const cPacketHandler::sPacket& packet);
    void SendBuyPropertyMessage(u32 player, u32 tile);
    void SendPropertyBoughtMessage(u32 player, bool accepted);
    void PlayerAuction(u32 player);
    void ProcessInitialAuction();
    void ProcessStartAuction(const cPacketHandler::sPacket& packet);
    void ProcessBidDirection(const cPacketHandler::sPacket& packet);
    void ProcessPropagateBids(const cPacketHandler::sPacket& packet);
    void ProcessAuctionState(const cPacketHandler::sPacket& packet);
    void ProcessUpdateAuctionTimer(const cPacketHandler::sPacket& packet);
    void ProcessStartTimer(const cPacketHandler::sPacket& packet);
    void ProcessAuctionWinningBid(const cPacketHandler::sPacket& packet);
    void EndAuction();
    void StateAuction() {}
    void SendStartAuctionMessageToDealer(u32 player, u32 numPlayers, u32 tile);
    void SendStartAuctionMessageToClient(u32 player, u32 numPlayers, u32 start, u32 tile, bool mortgaging,
                                         u32 remaining);
    void SendAuctionTimerToClient(u32 player, u32 seconds);
    void SendIntroAuctionMessageToDealer(u32 tile);
    void SendCancelMessage(u32 player);
    void PlayerBuyHouse(u32 player);
    void PlayerMortgage(u32) {}
    void PlayerUnMortgage(u32) {}
    void ProcessMortgageProperty(const cPacketHandler::sPacket& packet);
    void ProcessPropertyMortgaged(const cPacketHandler::sPacket& packet);
    void ProcessBuySellHouse(const cPacketHandler::sPacket& packet);
    void ProcessHouseBoughtSold(const cPacketHandler::sPacket& packet);
    void ProcessBuySellHouseSet(const cPacketHandler::sPacket& packet);
    void ProcessMultiTransaction(const cPacketHandler::sPacket& packet);
    void ProcessBuildHouses(const cPacketHandler::sPacket& packet);
    void SendPropertyMortgagedMessage(u32 tile, bool mortgage);
    void SendHouseBoughtSoldMessage(u32 player, u32 property, u32 number, bool buy);
    void PlayerStartAccounts(u32 player);
    void PlayerAccounts(u32 player);
    void PlayerAccountsNonLocalPlayerWait(u32 player);
    void PlayerAccountsShowingOverlay(u32 player);
    void PlayerAccountsTrading(u32 player);
    void PlayerAIAccountsBuildHouses(u32 player);
    void PlayerAIAccountsTrade(u32 player);
    void PlayerAIAccountsUnmortgage(u32 player);
    void PlayerWaitForTrade(u32 player);
    void PlayerGenerateCash(u32 player);
    void PlayerGenerateCashManually(u32 player);
    void PlayerSettleDebt(u32) {}
    void PlayerWait(u32) {}
    void ProcessAccountsFinished(const cPacketHandler::sPacket& packet);
    void ProcessGenerateCashMethod(const cPacketHandler::sPacket& packet);
    void ProcessSettleDebt(const cPacketHandler::sPacket& packet);
    void ProcessTradeOffer(const cPacketHandler::sPacket& packet);
    void ProcessProposeTradeOffer(const cPacketHandler::sPacket& packet);
    void SendAccountsMessage(u32 player, s32 playerOwed, s32 amountOwed, bool canBankrupt);
    void SendBankruptcyDangerMessage(u32 player);
    void SendGenerateCashMessage(u32 player, u32 amount);
    void SendAIBuildHousesCheckMessage(u32 player);
    void SendAITradeCheckMessage(u32 player);
    void SendAIUnmortgageCheckMessage(u32 player);
    void SendAccountsFinishedMessage(u32 player);
    void SendSettleDebtMessage(u32 payer, u32 payee, u32 amount);
    [[nodiscard]] bool InactiveAccountsPlayerReady() const;
    void SetupHudButtons();
    void PlayerBankrupt(u32 player, bool flag);
    void PlayerPostBankrupt(u32 player);
    // Hands the payer's assets over (payee -1: none, the bank).
    void BankruptPlayer(s32 payer, s32 payee);
    // Starts the towers' scene, which hands over when it ends; without the
    // tower manager the hand-over happens at once.
    void SetBankruptPlayer(s32 player, s32 creditor);
    void JailEliminationPlayerRemoval(u32 player);
    void ProcessForfeit(const cPacketHandler::sPacket& packet);
    void ProcessDropPlayer(const cPacketHandler::sPacket& packet);
    void SendForfeitPlayerMessage(u32 player);
    void SendDropPlayerMessage(u32 player, bool keepSimulator);
    void SendReplacePlayerWithAiMessage(u32 clientIndex, bool keep);
    void SendNewPlayerMessage();
    // The first person still in the game other than the one leaving takes over
    // the controller of every computer player still in the game.
    void HandComputerControllersToFirstHuman(const cTQPlayerState* leaving);

    // Helpers of the money rules.
    // The property on a square, or none.
    [[nodiscard]] cTQPropertyTile* PropertyOnSquare(const cTQTile* tile);
    // The buyer takes an unowned property and the scene is told.
    void CompletePurchase(cTQPlayerState& buyer, cTQPropertyTile& property);
    // A request of one player id to the player's client, when it is local.
    void SendPlayerRequest(u32 player, TT type);
    // Sends record to the player's client, when it is local.
    template <class R> void SendToPlayerClient(u32 player, TT type, const R& record)
    {
        const u32 address = GetClientAddress(player);
        if (address != kNoUID)
            (void)Send(address, type, record);
    }
    // The scene holds the game of a seat played here (see IsUpdatePaused).
    [[nodiscard]] bool IsHeldByScene() const { return IsSceneBusy() && !IsActivePlayerRemote(); }
    // The scene shows an event or a modal message.
    [[nodiscard]] bool IsSceneBusy() const
    {
        return (m_Presenter.m_pScene != nullptr && m_Presenter.m_pScene->IsPausedForEvent()) ||
               (m_Presenter.m_pMessageBox != nullptr && m_Presenter.m_pMessageBox->IsPausedForModalMessage());
    }
    // A human can raise cash and manage property by hand: the HUD's overlay
    // exists and user input is required.
    [[nodiscard]] bool CanShowAccountsOverlay() const;
    // The pending debt is the player's and still owed.
    [[nodiscard]] bool HasPendingDebt(const cTQPlayerState& player) const;
    // A debt, anyone's, is still owed.
    [[nodiscard]] bool IsDebtPending() const { return m_MoneyTransaction.m_Amount > 0; }
    // After a mortgage, building or group change (refused: not carried out):
    // the owner's next step.
    void PropertyChangeFollowUp(cTQPlayerState& owner, bool mortgageChange, bool refused);
    // End of the money section.

    // The game, the seats on this console, the packet link and the turn in
    // progress (dice, cards, auctions, trades, the end of the game).
    cTQCGameState* m_pGameState = nullptr;
    sSimulatorPlayer m_SimPlayers[kMaxPlayers];
    // Bit i set while m_SimPlayers[i].m_bActive (m_bReady) is; both are
    // written only by Init and SetPlayerActive, SetAllPlayerActive
    // (SetPlayerReady, SetAllPlayerReady).
    u32 m_ActiveSeats = 0;
    u32 m_ReadySeats = 0;
    sSimulatorPlayer* m_pLocalPlayers[kMaxPlayers] = {};
    u32 m_NumLocalPlayers = 0;
    cSharedMemoryPacketHandler m_PacketHandler;
    // The packet an update reads into, kept from one to the next so that its
    // payload storage is reused, not allocated per packet. Sends write their
    // records straight into the queues.
    cPacketHandler::sPacket m_ReceivePacket;
    cMessageBuffer m_MessageBuffer;
    u32 m_SimUID = kFirstSimulatorID;
    cTQClient* m_pClientsWaitingToConnect[kMaxPlayers] = {};
    s32 m_NumClientsWaitingToConnect = 0;
    sMoneyTransaction m_MoneyTransaction;
    s32 m_InactiveTradingPlayer = -1;
    s32 m_InactiveAccountsPlayer = -1;
    s32 m_iOldDice[3] = {};
    s32 m_CardPlayer = -1;
    s32 m_CardValue = 0;
    s32 m_StartDiceRoll[kMaxPlayers] = {};
    u32 m_PlayersInStartRoll = 0;
    eDiceState m_eDiceState = eDiceState_None;
    s64 m_DiceTime = 0;
    bool m_bAdvanceSpecialRent = false;
    s32 m_iCurrentBiddingPlayer = -1;
    s32 m_PlayerWithOnScreenControl = 0;
    s32 m_MinDangerPayment = 50;
    s32 m_ConciergeId = -1;
    EndGameState m_EndGameStateStatus = eEGS_None;
    bool m_IsAuctionScreenTriggered = false;
    bool m_NeedToResendBeginRoundToPlayer = false;
    bool m_IntroIntroBegin = true;
    bool m_IntroStartBegin = true;
    bool m_InitialAuction = false;
    TransactionHelper::sDiceRoll m_DiceRollTransaction;
    sGoToMoveData m_GoToMoveData;
    bool m_CurrentPlayerAccountsFinished = false;
    bool m_IsDealingProperties = false;
    bool m_IsPlayingTenurizeSeq = false;
    std::vector<WinnersPlacement> m_WinningPlayers;
    cTQPlayerState* m_pWinnerPlayer = nullptr;
    TransactionHelper::AuctionEndMessage m_AuctionEndData;

    // The presenter the game is shown through, whether people take part, how
    // far the opening has gone, when the card on show appeared, and the trades
    // answered.
    sTQPresenter m_Presenter;
    bool m_IsUserInputRequired = true;
    bool m_bStartRollStarted = false; // INTRO_INTRO has shown the intro once
    bool m_bBeginGameDone = false;
    s64 m_CardDisplayStartTicks = 0;
    // Trades answered in this game: carried out, and refused (declined, or not
    // possible because a side did not own what it gave).
    s32 m_NumTradesAccepted = 0;
    s32 m_NumTradesRefused = 0;

private:
    // What a step can change that a later step, or another participant,
    // reads, packed into words compared as wholes: the board's change count,
    // the game's and the seats' turn, the dice, the money, the seats'
    // readiness, the flags of the opening, the auction, the cards and the end.
    // A step after which none of it differs from what the step before left
    // leaves a step after it with nothing to do until a record, the
    // presentation or the scene's clock moves (a record it sent waits in a
    // queue, which is followed by a pass of its own).
    struct sProgress
    {
        static constexpr u32 kWords = 20;
        u64 words[kWords];
        bool operator==(const sProgress&) const = default;
    };
    [[nodiscard]] sProgress TakeProgress() const;
    // The first step at or after nowMs whose view of the scene's clock (the
    // clock of the pass before it) passes ticks.
    [[nodiscard]] static u32 StepSeeingSceneTicks(s64 ticks, u32 nowMs);

    // NextWork's look: a step ran since, whether the look found a change
    // (until the next step), and what the last step started from.
    mutable bool m_bStepUnseen = false;
    mutable bool m_bChangeSeen = false;
    mutable sProgress m_LastProgress = {};
    // The scene held the last step, or held the game when it ended: the
    // step after the hold ends has work.
    bool m_bHeldByScene = false;
    static inline ClientBinder s_ClientBinder = nullptr;
    static inline iTQPresenterTurnSummary* s_pTurnSummary = nullptr;
};

} // namespace Tenz

// Everything about one seat of the board game: name, token, money, owned
// properties, the last roll, jail and turn state, the computer personality and
// difficulty, the game's statistics (metrics) and the online rank.
//
// The game state holds four of these plus the banker. The simulator's rules change
// them through the operations below; clients, the heads-up display and the
// profile statistics read them.
//
// Money is a signed 32-bit whole number that never goes below zero: Pay moves
// nothing when the payer is short (the debt waits, or the payer goes bankrupt as
// the caller chooses), a negative amount is refused, a payee's money stops at the
// top of the range, and SetMoney ignores a negative amount. The banker's balance
// never changes through Pay. Out-of-range seat and property indices of the metric
// operations are ignored (getters answer 0). Main thread only; the bankruptcy
// counter is shared by every player and assumes one game at a time.
#pragma once

#include "rules/state/BoardVersion.h"
#include "rules/state/TQBasePlayer.h"
#include "rules/state/TQBoardSize.h"
#include "rules/state/TQPersonalityData.h"
#include "rules/state/TQPlayerTurnState.h"
#include "rules/state/TQSubStateMachine.h"

struct cTQCard;
class cTQTenura;

namespace Tenz
{

// A set of property indices as bits (bit i = property i; only indices below 32
// can be held).
struct cTQC_PropertyList
{
    u32 m_PropertyList = 0;

    [[nodiscard]] bool Contains(s32 property) const
    {
        return property >= 0 && property < 32 && (m_PropertyList >> property & 1u) != 0;
    }
    void Add(s32 property)
    {
        if (property >= 0 && property < 32)
            m_PropertyList |= 1u << property;
    }
    [[nodiscard]] s32 GetCount() const;
};

class cTQPlayerState final : public cTQBasePlayer
{
public:
    static constexpr s32 kMaxOwnedProperties = static_cast<s32>(kBoardProperties);
    static constexpr s32 kNumSeats = 4;
    static constexpr s32 kNumTiles = static_cast<s32>(kBoardSquares);
    static constexpr u32 kNameLength = 64;
    static constexpr u32 kPersonalityNameLength = 40;
    static constexpr s32 kNotBankrupt = 4; // bankruptcy order of a player still in the game
    static constexpr s32 kUnresolvedDifficulty = 3;
    static constexpr s32 kDefaultOnlineRank = 1500;

    // Properties to be treated as owned by another player when valuing.
    struct sWhatIf
    {
        const cTQPlayerState* mWhatIfOwner = nullptr;
        cTQC_PropertyList mWhatIfProperties;
    };

    s32 m_iDice[3] = {}; // the last roll: two dice and the speed die (0 when none)
    s32 m_iDieValue = 0; // total of the two dice
    cTQCard* m_pCurrentCard = nullptr;
    s32 m_iTradePlayer = -1;
    cTQPropertyTile* m_pOfferedProperty = nullptr;
    cTQPropertyTile* m_pTradeProperty = nullptr;
    eJailState m_eJailState = eJS_Enter;
    s32 m_aiCounterPositions[kNumTiles];
    s32 m_iCurrentCounter = 0;
    s32 m_iLastRoundRank = -1;
    cTQPlayerState* m_TargetPlayers[kNumSeats] = {};
    cTQGameState* m_pGameState = nullptr;
    s32 m_PlayerID = 0; // seat index 0-3, -1 for the banker
    s32 m_NumGetOutOfJailCards = 0;
    char16_t m_szDisplayName[kNameLength] = {};
    eTQPlayerTurnState::eTQPlayerTurnState m_ePlayerState = eTQPlayerTurnState::NONE;
    eTQPlayerTurnState::eTQPlayerTurnState m_ePendingPlayerState = eTQPlayerTurnState::NONE;
    eTQPlayerType m_ePlayerType = ePT_Human;
    const sTQPersonalityData* m_pPersonalitySettings = nullptr;
    bool m_bPersonalityWasRandom = false;
    s32 m_eAIDifficultyLevel = kUnresolvedDifficulty; // an AIDifficultyLevel, 3 = not yet resolved
    s32 m_NumOwnedProperties = 0;
    cTQPropertyTile* m_apOwnedProperties[kMaxOwnedProperties] = {}; // unordered
    cTQTile* m_pCurrentTile = nullptr;
    ePlayerStatus m_CurrentPlayerStatus = ePS_Inactive;
    s32 m_TurnsInJail = -1;
    s32 m_TimesSentToJail = -1;
    s32 m_TokenID = 0;
    bool m_bJailEscape = false;
    bool m_forfeit = false;
    bool m_bPayingHighRent = false;
    bool m_bPayingLowRent = false;
    bool m_bCollectingFreeParking = false;
    bool m_bExpectsSalary = false;
    bool m_bDoubleSalary = false;
    sPropertyChoiceInfo m_PropertyChoiceInfo;
    bool m_bWasInJail = false;
    bool m_bHasPassedGo = false;
    s32 m_SpeedDieBusChoice = -1;
    s32 m_SpeedDieAnyTileChoice = -1;
    bool m_bWasMrTenuraRolled = false;
    bool m_bDeferMrTenuraMove = false;
    s32 m_BankruptcyRound = -1;
    s32 m_bIncomeTaxChoice = 1;
    iTQSubStateMachine* m_SubStateMachines[eTQPlayerTurnState::NUM_TURN_STATES + 1] = {};
    bool m_bSubStateMachineProcessingEnabled = true;
    s32 m_onlineRank = kDefaultOnlineRank;
    s32 m_numOnlineGames = 0;
    s32 m_iDoubleCount = 0;
    s32 m_Money = 0;
    bool m_bInJail = false;
    bool m_bTileCheckedAtLoad = false;
    bool m_bGOCheckedAtLoad = false;
    s32 m_MetricBankruptcyOrder = kNotBankrupt;
    s32 m_MetricTenuraMoneyPayout = 0;
    s32 m_MetricHighestTotalWorth = 0;
    s32 m_MetricsHighestCashOnHand = 0;
    // Entry 0 counts the whole game, entry 1 since the profile last took the
    // statistics (ClearSavedMetrics).
    s32 m_MetricsTimesPassedGo[2] = {};
    s32 m_MetricsNumberTimesInJail[2] = {};
    s32 m_MetricsNumberTimesRolledDoubles[2] = {};
    s32 m_MetricsNumberHousesBuilt[2] = {};
    s32 m_MetricsNumberHotelsBuilt[2] = {};
    s32 m_MetricsNumberProperties[2] = {};
    s32 m_MetricsNumberTenuries[2] = {};
    s32 m_MetricsAmountPaidInTaxes[2] = {};
    s32 m_MetricsOnlineAuctionWins[2] = {};
    s32 m_MetricsNumberMedalsEarned = 0;
    s32 m_MetricsNumberAuctionsWon = 0;
    s32 m_MetricsAmountPaidInRent = 0;
    s32 m_MetricsNumberHousesSold = 0;
    s32 m_MetricsLossesFromSellingAndMortgaging = 0;
    s32 m_MetricsPropertyRepairFees = 0;
    s32 m_MetricsHighestAmountOverpaidInAuction[kMaxOwnedProperties] = {};
    s32 m_MetricsBestBargainInAuction[kMaxOwnedProperties] = {};
    s32 m_MetricsRentCollectedFromPlayer[kNumSeats] = {};
    s32 m_MetricsTotalRentCollected = 0;
    s32 m_MetricsAmountCollectedInRent[kMaxOwnedProperties] = {};

    cTQPlayerState();

    // cTQBasePlayer
    [[nodiscard]] const char16_t* GetName() const override { return m_szDisplayName; }
    [[nodiscard]] s32 GetPlayerID() const override { return m_PlayerID; }
    [[nodiscard]] cTQTile* GetCurrentTile() const override { return m_pCurrentTile; }
    [[nodiscard]] s32 GetMoney() const override { return m_Money; }
    [[nodiscard]] sPropertyChoiceInfo& GetPropertyChoiceInfo() override { return m_PropertyChoiceInfo; }
    [[nodiscard]] ePlayerStatus GetPlayerStatus() const override { return m_CurrentPlayerStatus; }
    // Still playing: neither bankrupt nor out of the game.
    [[nodiscard]] bool IsInPlay() const
    {
        return m_CurrentPlayerStatus != ePS_Bankrupt && m_CurrentPlayerStatus != ePS_Inactive;
    }
    [[nodiscard]] s32 GetTurnsInJail() const override { return m_TurnsInJail; }
    [[nodiscard]] s32 GetTimesSentToJail() const override { return m_TimesSentToJail; }
    [[nodiscard]] s32 GetNumGetOutOfJailCards() const override { return m_NumGetOutOfJailCards; }
    [[nodiscard]] s32 GetNumOwnedProperties() const override { return m_NumOwnedProperties; }
    [[nodiscard]] cTQPropertyTile* const* GetOwnedProperties() const override { return m_apOwnedProperties; }
    [[nodiscard]] s32 GetTokenID() const override { return m_TokenID; }
    // Money, plus each owned property's price (less its mortgage value when
    // mortgaged) and its buildings' cost.
    [[nodiscard]] s32 GetTotalWorth() const override;
    [[nodiscard]] bool OwnsProperty(const cTQPropertyTile* property) const override;
    [[nodiscard]] eTQPlayerType GetPlayerType() const override { return m_ePlayerType; }
    [[nodiscard]] bool IsBanker() const override { return m_ePlayerType == ePT_Banker; }
    void SetCurrentTile(cTQTile* tile) override { m_pCurrentTile = tile; }
    // Sets the money and raises the highest cash and the highest worth when
    // passed; a negative amount is ignored.
    void SetMoney(s32 amount) override;
    // This player becomes the owner (the property leaves its previous owner's
    // list); unless loaded, the property and group statistics count it. True.
    bool BuyProperty(cTQPropertyTile* property, bool traded, bool dealt, bool loaded) override;
    // A person's purchase achievements, told to the game host.
    void TriggerPurchaseAchievements(const cTQPropertyTile& property, bool traded, bool dealt);
    // Stores the type and chooses a personality: a person's, a random one for a
    // computer player that has none yet, none for the banker.
    void SetPlayerType(eTQPlayerType type) override;
    // Binds the game state and resets the player (empty name, token 0, id 0).
    void Create(cTQGameState* gameState) override;
    // Resets the player for a new game.
    void Init(const char16_t* name, s32 tokenIndex, s32 playerId) override;
    // Releases the sub-machine bindings.
    void Deinit() override;

    // Copies at most 63 characters and a terminating zero.
    void SetName(const char16_t* name);
    [[nodiscard]] s32 GetNumDoublesRolled() const { return m_iDoubleCount; }
    void SetPlayerSpeedDieBusChoice(s32 choice) { m_SpeedDieBusChoice = choice; }
    void SetPlayerSpeedDieAnyTileChoice(s32 choice) { m_SpeedDieAnyTileChoice = choice; }
    void SetIncomeTaxChoice(s32 choice) { m_bIncomeTaxChoice = choice; }

    // Pays amount to payee (none: to nobody) when this player has it and answers
    // true; the banker's balance never changes. When short, nothing is paid, the
    // player goes bankrupt when mayBankrupt is set, and the answer is false. A
    // negative amount is refused: nothing happens and the answer is false.
    bool Pay(cTQPlayerState* payee, s32 amount, bool mayBankrupt);
    // Takes the property out of its owner's list and clears its owner.
    static void DisownProperty(cTQPropertyTile* property);
    // Appends to the owned list (not the owner link); false when the list is full
    // or holds it already.
    bool AddProperty(cTQPropertyTile* property);
    // Takes it out of the list, the last entry taking its place; false when absent.
    bool RemoveProperty(const cTQPropertyTile* property);

    // Money plus the mortgage value of every unmortgaged property and the refund of
    // its buildings.
    [[nodiscard]] s32 CalcMoneyFromAssets() const;
    // Money plus the mortgage values of the unmortgaged properties without
    // buildings.
    [[nodiscard]] s32 CalcMoneyFromMortgaging() const;
    [[nodiscard]] s32 GetNumHouses() const;
    [[nodiscard]] s32 GetNumHotels() const;
    [[nodiscard]] s32 CalcNumUnlockedOwnedProperties() const;

    [[nodiscard]] bool OwnsATenura() const;
    [[nodiscard]] s32 NumTenuriesOwned() const;
    [[nodiscard]] bool OwnsNumTenuries(s32 count) const;
    [[nodiscard]] bool OwnsOnlyOneTenura() const;
    [[nodiscard]] bool OwnsOneOfEveryColor() const;
    [[nodiscard]] bool OwnsAllRailroads() const;
    [[nodiscard]] bool OwnsAllUtilities() const;

    void AddGetOutOfJailCard() { ++m_NumGetOutOfJailCards; }
    // Uses a held card: true and one fewer; false when none is held.
    bool UseGetOutOfJailCard();

    void ResetDice();
    void ResetSpeedDie() { m_iDice[2] = 0; }
    [[nodiscard]] bool WasDoubleRolled() const;
    // The speed die shows 1-3 and equals both dice.
    [[nodiscard]] bool WasTripleRolled() const;
    [[nodiscard]] bool Was15Rolled() const;
    void IncrementDoubleCount();
    void SetHasPassedGo(bool passed);

    // Marks the player bankrupt with the next bankruptcy order and the current
    // round, and says so on the debug output.
    void BankruptPlayer();

    // Moves to a turn state, through the state's sub-machine when one is bound
    // and this is the current player; out-of-range states are refused (false).
    bool SetTurnState(eTQPlayerTurnState::eTQPlayerTurnState state);
    // Enters the pending turn state once its sub-machine (if any) is done.
    void CheckForTurnStateTransition();
    // Binds a sub-machine to a turn state (0-59) whose binding is empty; false
    // otherwise, an existing binding being kept.
    bool RegisterSubMachineForState(s32 state, iTQSubStateMachine* machine);
    // Drops every binding of the machine (one that is going away).
    void UnregisterSubMachine(const iTQSubStateMachine* machine);

    // Each answers whether a personality was taken.
    // A free computer personality (any but the person's) drawn on the client
    // channel; without a free one, the person's personality.
    bool ChooseRandomPersonality();
    // The personality named "T_AIPER_HUMANPLAYER".
    bool ChooseHumanPersonality();
    // Takes the personality of that name (compared without case, at most 40
    // characters); an empty name leaves none.
    bool ChooseNamedPersonality(const char* name);
    // The personality's name, or "UNKNOWN" when none.
    [[nodiscard]] const char* GetPlayerPersonalityName() const;
    bool SetPlayerPersonalityName(const char* name) { return ChooseNamedPersonality(name); }
    [[nodiscard]] bool IsPersonalityInUse(const sTQPersonalityData* personality) const;

    // The multiplier a computer player applies to a property's price; 1 without a
    // personality or a group. Never below 0.45 for an unmortgaged property.
    [[nodiscard]] f32 WorthFactorOfProperty(const cTQPropertyTile* property, bool explain,
                                            const sWhatIf* whatIfs, s32 whatIfCount);
    // How a group's members stand for a player, the what-ifs applied: the
    // bank's or no one's, the player's and the others', and the first of the
    // player's in the group's order.
    struct sGroupStanding
    {
        s32 m_Unowned = 0;
        s32 m_Mine = 0;
        s32 m_Theirs = 0;
        const cTQPropertyTile* m_pFirstMine = nullptr;

        // Counts member, owned by owner, for player.
        void Count(const cTQPropertyTile* member, const cTQPlayerState* owner, const cTQPlayerState* player,
                   const cTQPlayerState* banker)
        {
            if (owner == banker || !owner)
                ++m_Unowned;
            else if (owner == player)
            {
                ++m_Mine;
                if (!m_pFirstMine)
                    m_pFirstMine = member;
            }
            else
                ++m_Theirs;
        }
    };
    // WorthFactorOfProperty from the standing of the property's group and the
    // property's owner, both as the what-ifs make them: one group's standing
    // serves every member's factor.
    [[nodiscard]] f32 WorthFactorInGroup(const cTQPropertyTile* property, const cTQPlayerState* ownerOfThis,
                                         const sGroupStanding& standing);
    // The difficulty used for valuation, resolved on first use.
    [[nodiscard]] s32 GetAIDifficultyLevel();

    void MetricsUpdateAmountCollectedInRentFromPlayer(s32 seat, s32 amount);
    void MetricsUpdateAmountCollectedInRentForProperty(s32 property, s32 amount);
    void MetricsUpdateAmountOverpaidInAuction(s32 property, s32 amount);
    void MetricsUpdateBestBargainInAuction(s32 property, s32 amount);
    [[nodiscard]] s32 GetMetricsAmountOverpaidInAuction(s32 property) const;
    void SetMetricsAmountOverpaidInAuction(s32 property, s32 amount);
    [[nodiscard]] s32 GetMetricsBestBargainInAuction(s32 property) const;
    void SetMetricsBestBargainInAuction(s32 property, s32 amount);
    // The index with the largest positive value (first on ties), -1 when none;
    // the value goes to outAmount when given.
    [[nodiscard]] s32 GetMetricsPlayerIdCollectedMostRentFrom(s32* outAmount) const;
    [[nodiscard]] s32 GetMetricsPropertyIdThatCollectedMostInRent(s32* outAmount) const;
    [[nodiscard]] s32 GetMetricsPropertyIdOfLargestAuctionLoss(s32* outAmount) const;
    [[nodiscard]] s32 GetMetricsPropertyIdOfBestAuctionBargain(s32* outAmount) const;
    // Raises the highest worth to the current worth when passed.
    void MetricsRecomputeTotalWorth();
    // Zeroes entry 1 of every two-entry metric.
    void ClearSavedMetrics();

    // Tests and the save restore: the bankruptcy counter shared by every player.
    static s32 s_BankruptcyCounter;

    // Watches money for checking tools and tests; off (null) by default. When set,
    // it is told of every payment Pay completes and every change SetMoney makes,
    // after the money has moved (a payee's money that stops at the top of the
    // range is reported at the full amount). Main thread only.
    struct sMoneyObserver
    {
        void* m_pContext = nullptr;
        void (*m_pOnPay)(void* context, const cTQPlayerState* payer, const cTQPlayerState* payee,
                         s32 amount) = nullptr;
        void (*m_pOnSetMoney)(void* context, const cTQPlayerState* player, s32 before, s32 after) = nullptr;
    };
    static const sMoneyObserver* s_pMoneyObserver;

private:
    // WorthFactorInGroup's work, inlined into both ways in.
    [[gnu::always_inline]] inline f32 FactorInGroup(const cTQPropertyTile* property,
                                                    const cTQPlayerState* ownerOfThis,
                                                    const sGroupStanding& standing);
    [[nodiscard]] const cTQPlayerState* EffectiveOwner(const cTQPropertyTile* member, const sWhatIf* whatIfs,
                                                       s32 whatIfCount) const;
    [[nodiscard]] bool IsCurrentPlayer() const;
    [[nodiscard]] const sTQPersonalityData* FindPersonality(const char* name) const;
};

} // namespace Tenz

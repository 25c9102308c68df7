// The record of one game of the board game: the four seats and the banker, the
// forty squares in typed arrays, the twenty-eight properties, the colour groups
// and the landed statistics, with the queries over them.
//
// The live game state (TQCGameState.h) derives from it and adds the game state
// machine, the rule set and the decks; the operations the live state overrides
// are virtual here with neutral answers. Load builds the squares from the board
// data once the data is there; the data is checked first, and a board that does
// not fit (a square index outside 0-39 or given twice, a square missing, more
// squares of a kind than the arrays hold, a group of more than four properties or
// more than ten groups, an unknown kind, a negative amount) is refused with the
// state left as it was.
//
// Index look-ups refuse what is out of range: GetPlayer, GetTile, GetProperty and
// GetTenura answer none, GetPropertyID -1, and the operations taking a seat or a
// square change nothing for a bad one. The banker owns every property no seat
// owns; its balance never changes. Main thread only.
#pragma once

#include "rules/state/TQBoardData.h"
#include "rules/state/TQBoardSize.h"
#include "rules/state/TQCState.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "rules/state/TenuraProfile.h"

struct cTQCard;

namespace Tenz
{

struct cTQBoardSaveData;

enum eTQCGameMode : s32
{
    eTQC_Classic = 0,
    eTQC_Custom = 1,
};

// Per player: which properties the player has landed on at least once.
struct sLandedProperties
{
    bool bProps[kBoardProperties] = {};
    s32 numLandedProperties = 0;
};

class cTQGameState
{
public:
    static constexpr u32 kNumSeats = 4;
    static constexpr u32 kNumTiles = kBoardSquares;
    static constexpr u32 kNumProperties = kBoardProperties;
    static constexpr u32 kNumTenuries = 10;
    static constexpr s32 kBankerMoney = 1000000000;
    static constexpr u32 kNumSkellanTiles = 3;
    static constexpr u32 kNumTolvaneChestTiles = 3;
    static constexpr u32 kNumTaxTiles = 2;

    cTQPlayerState m_Players[kNumSeats];
    u32 m_uiNumPlayers = kNumSeats;
    cTQTile* m_pTiles[kNumTiles] = {};
    cTQPropertyTile m_PropertyTiles[kNumProperties];
    cTQSkellanTile m_SkellanTiles[kNumSkellanTiles];
    cTQTolvaneChestTile m_TolvaneChestTiles[kNumTolvaneChestTiles];
    cTQTile m_FreeTiles[1];
    cTQGoToTile m_GoToTiles[1];
    cTQJailTile m_JailTiles[1];
    cTQTaxTile m_TaxTiles[kNumTaxTiles];
    cTQGoTile m_GoTiles[1];
    cTQTenura m_Tenuries[kNumTenuries];
    s32 m_iNumTenuries = 0;
    sLandedProperties m_LandedProperties[kNumSeats];
    bool m_bGameStarted = false;
    bool m_AuctionClientInitialRun[kNumSeats] = {};
    bool m_RankCalculated = false;
    u32 m_AuctionCurrentBidAmounts[kNumSeats] = {};
    u32 m_AuctionTimeLeft = 0;

    cTQGameState();
    virtual ~cTQGameState() = default;
    cTQGameState(const cTQGameState&) = delete;
    cTQGameState& operator=(const cTQGameState&) = delete;

    // Operations the live state overrides.
    [[nodiscard]] virtual s32 GetType() const { return 0; }
    virtual void Deinit() {}
    [[nodiscard]] virtual eTQCState::eTQCState GetCurrentState() { return eTQCState::BEGIN_GAME; }
    [[nodiscard]] virtual eTQCState::eTQCState GetPreviousState() const { return eTQCState::BEGIN_GAME; }
    [[nodiscard]] virtual eTQCState::eTQCState GetNextState() const { return eTQCState::NO_NEXT_STATE; }
    virtual bool SetState(s32) { return false; }
    virtual void SetGameMode(eTQCGameMode) {}
    [[nodiscard]] virtual eTQCGameMode GetGameMode() const { return eTQC_Classic; }
    virtual bool RegisterCard(const sTQCardData&) { return false; }
    [[nodiscard]] virtual bool UseWealthForScore() const { return false; }
    virtual bool SetPlayerDice(s32, s32, s32) { return false; }
    virtual bool SetPlayerDice(s32, s32, s32, s32) { return false; }
    virtual bool SetPlayerDice(s32, s32, s32, s32, s32) { return false; }
    virtual void SetSynchronousPlay(bool) {}
    [[nodiscard]] virtual bool IsInTradeState() const { return false; }
    [[nodiscard]] virtual const cTQCard* GetActiveCard() const { return nullptr; }
    [[nodiscard]] virtual s32 GetNumRoundsInGame() const { return -1; }
    [[nodiscard]] virtual s32 GetCurrentTurnIndex() const { return 0; }
    [[nodiscard]] virtual cTQTile* GetCurrentlyProcessingTile() const { return nullptr; }
    [[nodiscard]] virtual s32 GetCurrentPlayerIdx() const { return 0; }
    [[nodiscard]] virtual s32 GetTolvaneChestPlayerIdx() const { return 0; }
    [[nodiscard]] virtual const cTenuraProfile::ClassicRuleSet* GetRuleSet() const { return nullptr; }
    virtual void CreateSkellanCards() {}
    virtual void CreateChestCards() {}
    virtual bool CustomLoad() { return true; }
    // Fills a saved-game record (none: nothing); the state model saves nothing.
    virtual void SaveGame(cTQBoardSaveData*) {}
    [[nodiscard]] virtual bool IsTransitioning() const { return false; }
    [[nodiscard]] virtual s32 GetPropertyIDFromTileID(s32 tileIndex) const;

    [[nodiscard]] u32 GetNumPlayers() const { return m_uiNumPlayers; }
    // The seat 0-3, or none.
    [[nodiscard]] cTQPlayerState* GetPlayer(s32 index)
    {
        return index >= 0 && static_cast<u32>(index) < m_uiNumPlayers && index < static_cast<s32>(kNumSeats)
                   ? &m_Players[index]
                   : nullptr;
    }
    [[nodiscard]] const cTQPlayerState* GetPlayer(s32 index) const
    {
        return const_cast<cTQGameState*>(this)->GetPlayer(index);
    }
    [[nodiscard]] bool AreAllPlayersAI() const;
    [[nodiscard]] bool AreAllPlayersAIOrBankrupt() const;
    // False for a bankrupt or unknown player; else whether every other seat is
    // bankrupt.
    [[nodiscard]] bool AllOtherPlayersBankrupt(s32 index) const;
    // Some other seat went bankrupt without forfeiting (false for an unknown player).
    [[nodiscard]] bool OneOtherPlayersBankrupt(s32 index) const;
    // The same, for a seat of higher online rank than this player.
    [[nodiscard]] bool OneOtherHigerRankPlayerBankrupt(s32 index) const;
    // At most one seat is not bankrupt.
    [[nodiscard]] bool AllExceptOnePlayerBankrupt() const;
    // Get-out-of-jail cards held by seats neither bankrupt nor inactive.
    [[nodiscard]] s32 GetTotalGOJCardsInPlay() const;
    // The first seat after `from`, going round, that is still in play; `from`
    // itself when no other seat is.
    [[nodiscard]] u32 GetNextPlayerInPlay(u32 from) const;
    // The square of the board's jail, where a player sent to jail stands.
    [[nodiscard]] s32 GetJailSquare() const { return static_cast<s32>(m_JailTiles[0].GetTileID()); }
    [[nodiscard]] cTQPlayerState* GetBanker() { return &m_Banker; }
    [[nodiscard]] const cTQPlayerState* GetBanker() const { return &m_Banker; }

    // Builds the board from the data (see the header comment); false, nothing
    // changed, when the data does not fit, and GetLoadRefusal then says why in
    // a few words ("" after a board that loaded).
    [[nodiscard]] bool Load(const iTQBoardData& world);
    [[nodiscard]] const char* GetLoadRefusal() const { return m_LoadRefusal; }
    // The data the board was built from (none before Load).
    [[nodiscard]] const iTQBoardData* GetWorldData() const { return m_pWorldData; }

    [[nodiscard]] s32 GetNumTenuries() const { return m_iNumTenuries; }
    // The colour group whose group index is groupIndex, or none (the first in
    // the list when two share one). The list's slot of each index is looked up
    // again once the board's layout count moves.
    [[nodiscard]] cTQTenura* GetTenura(u32 groupIndex);
    [[nodiscard]] u32 GetNumTiles() const { return kNumTiles; }
    // Square 0-39, or none (also before Load).
    [[nodiscard]] cTQTile* GetTile(s32 index) const
    {
        return index >= 0 && index < static_cast<s32>(kNumTiles) ? m_pTiles[index] : nullptr;
    }
    [[nodiscard]] u32 GetNumProperties() const { return kNumProperties; }
    // Property 0-27, or none.
    [[nodiscard]] cTQPropertyTile* GetProperty(s32 index)
    {
        return index >= 0 && index < static_cast<s32>(kNumProperties) ? &m_PropertyTiles[index] : nullptr;
    }
    [[nodiscard]] const cTQPropertyTile* GetProperty(s32 index) const
    {
        return index >= 0 && index < static_cast<s32>(kNumProperties) ? &m_PropertyTiles[index] : nullptr;
    }
    // The property index of a property square, -1 for any other square.
    [[nodiscard]] s32 GetPropertyID(s32 tileIndex) const;
    // The owner of each property, in property order (the banker for unowned ones).
    void GetPropertyOwnership(cTQPlayerState* (&owners)[kNumProperties]);
    // Marks the square's property as landed on by the player (counted the first
    // time only); false for an unknown player or a square that is no property.
    bool PlayerLandsOnProperty(s32 playerIndex, s32 tileIndex);

    // Houses and hotels the bank still holds under the rule set (0 without one): a
    // property at the hotel level holds one hotel and no houses.
    [[nodiscard]] s32 GetNumHousesLeft() const;
    [[nodiscard]] s32 GetNumHotelsLeft() const;

    // Adjusts every seat's online rank for the finished game, once per game.
    void AdjustPlayersOnlineRank();

    // The display text of a text id (the string tables), or null for an id no
    // table holds. Squares are named through it when a board loads; without
    // one, or for an id it does not know, a square's name is its text id.
    using TextLookup = const char16_t* (*)(const char* textId);
    static void SetTextLookup(TextLookup lookup) { s_pTextLookup = lookup; }

    // The game around the state (none: no clients, no scripts).
    void SetHost(iTQGameHost* host) { m_pHost = host; }
    [[nodiscard]] iTQGameHost* GetHost() const { return m_pHost; }

protected:
    static inline TextLookup s_pTextLookup = nullptr;

    cTQPlayerState m_Banker;
    const iTQBoardData* m_pWorldData = nullptr;
    iTQGameHost* m_pHost = nullptr;
    const char* m_LoadRefusal = "";

private:
    static constexpr s8 kNoSlot = -1;
    // Per group index below kNumTenuries: its slot in m_Tenuries, for the
    // layout count m_TenuraSlotsLayout (0: none looked up yet).
    s8 m_TenuraSlot[kNumTenuries] = {};
    u64 m_TenuraSlotsLayout = 0;
};

} // namespace Tenz

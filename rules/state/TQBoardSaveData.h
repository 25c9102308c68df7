// One saved board game: the turn position, the four players, the owner,
// buildings and mortgage of each of the 28 properties, both card decks (by
// their shuffle seed) and the texts of the saved-game menu.
//
// The game state fills it when the game is saved (Create, CreateCards) and
// starts a game from it (RestorePlayer, RestoreTurn, RestoreCards). The house
// rules in force and the menu texts are set by the game shell, which owns the
// profile's game slot, through the copies and setters below.
//
// Restoring takes the record as untrusted as well: FitsGame checks it against
// the seats and decks of the game it goes into, and each restore refuses (false,
// nothing changed) what does not fit.
//
// The stored record (Serialise, Deserialise) is 1,599 big-endian bytes. A
// stored record is untrusted: Deserialise answers false and leaves the record
// as it was when the data is short or a value is outside its range (a status,
// a square, an owner, a building level, a seat count, a deck position); texts
// read back always end within their arrays, except the rules name, which may
// fill its 64 bytes. Main thread only.
#pragma once

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardSize.h"
#include "rules/state/TenuraProfileRecords.h"

class cTQTile;

namespace Tenz
{

class cTQCCardDeck;
class cTQPlayerState;

class iTQSaveAvatars;

struct cTQBoardSaveData
{
    static constexpr u32 kNumPlayers = 4;
    static constexpr u32 kNumProperties = kBoardProperties;
    static constexpr u32 kPersonalityNameLength = 40;
    static constexpr u32 kSaveTimeLength = 256;
    static constexpr u32 kRulesNameLength = 64;
    static constexpr u32 kBoardNameLength = 128;
    static constexpr u32 kCreateIdLength = 8;
    static constexpr s32 kNotBankrupt = 4;
    static constexpr s32 kNoSeed = -1;
    static constexpr u32 kStoredSize = 1599;
    static constexpr u32 kStoredPlayerSize = 138;

    struct cPlayerInfo
    {
        s32 m_Money = 0;
        s32 m_BoardStatus = 0; // ePlayerStatus
        s32 m_CurrentTileIdx = 0;
        s32 m_NumDoublesRolled = 0;
        s32 m_NumGetOutOfJailCards = 0;
        s32 m_TurnsInJail = 0;
        s32 m_TimesSentToJail = 0;
        s32 m_RankLastRound = 0;
        s16 m_HasPassedGo = 0;
        s16 m_AIWasRandom = 0;
        char m_AIPersonalityName[kPersonalityNameLength] = {};
        s16 m_PlayerWasAvatar = 0;
        s32 m_BankruptcyOrder = kNotBankrupt;
        s32 m_BankruptcyRound = -1;
        s32 m_MetricHighestTotalWorth = 0;
        s32 m_MetricNumTenuries = 0;
        s32 m_MetricNumHousesBuilt = 0;
        s32 m_MetricAmountCollectedInRent = 0;
        s32 m_MetricNumAuctionsWon = 0;
        s32 m_MetricNumDoublesRolled = 0;
        s32 m_MetricNumTimesInJail = 0;
        s32 m_MetricAmountPaidInTaxes = 0;
        s32 m_MetricAmountPaidInRent = 0;
        s32 m_PersonaID = -1;
        u8 m_PersonaCreateID[kCreateIdLength] = {};

        // Copies the player back: money, status, doubles, rank, jail counts, the
        // passed-start flag (when set), the personality, the bankruptcy order, the
        // get-out-of-jail cards (added to those held) and the metrics; the square
        // is marked not yet checked after loading. The square, the bankruptcy
        // round and the avatar are not restored here. None: nothing.
        void RestorePlayer(cTQPlayerState* player) const;
    };

    struct cPropertyTileInfo
    {
        s32 m_PlayerOwnerIdx = -1;
        s16 m_PropertyCondition = 0;
        s16 m_MortgageValue = 0; // 1 when mortgaged
    };

    struct sCardDeck
    {
        s32 m_Seed = kNoSeed;
        s32 m_Head = 0;
        s32 m_GOOJFCardInUse = 0;
    };

    // The values of a house-rule set without its names and template; a new
    // record holds the classic rules.
    struct sRuleSet
    {
        s32 mStartCash = 1500, mSalary = 200, mIncomeTaxAmount = 200, mIncomeTaxPercent = 10,
            mLuxuryTaxAmount = 100, mFreeParkingPayout = 0, mBailAmount = 50, mNumTotalWorth = -1;
        s16 mUseSpeedDie = SPEEDDIE_OFF, mEvenlyBuildHouses = EVEN_BUILD,
            mPropertiesOnBankrupt = PROPBANKRUPT_PLAYER, mWinCondition = WIN_ONLYPLAYERLEFT,
            mIncomeTaxRule = 0, mPropertiesDealtAtStart = 0, mAuctionTimer = 20, mSellHouseRate = 50,
            mMortgageRate = 10, mNumBankrupt = -1, mMaxNumTurns = -1, mNumTenuries = -1,
            mNumJailElimination = -1;
        s8 mTotalNumHouses = 32, mTotalNumHotels = 12, mHotelLockLevel = 5, mSalaryMultiplierOnGo = 1,
           mMaxNumTurnsInJail = 3;
        bool mPropertiesDistribution = false, mTradeImproved = false, mForceAuctions = false,
             mCollectRentInJail = true;
    };

    s16 m_CurrentPlayerIdx = 0;
    s16 m_CurrentTurnIdx = 0;
    s16 m_StartingPlayer = 0;
    s32 m_GameTime = 0;
    cPlayerInfo m_pPlayers[kNumPlayers];
    s32 m_OriginalPlayerTypes[kNumPlayers] = {-1, -1, -1, -1};
    cPropertyTileInfo m_pPropertyTiles[kNumProperties];
    u32 m_GameStarted = 0;
    bool m_InUse = false;
    char16_t m_SaveTimeStr[kSaveTimeLength] = {};
    char mRulesName[kRulesNameLength] = {};
    char mBoardNamesStream[kBoardNameLength] = {};
    s16 m_NumberPlayers = 0;
    s32 m_FreeParkingCash = 0;
    sCardDeck m_SkellanCardDeck;
    sCardDeck m_TolvaneChestCardDeck;
    sRuleSet m_CurrentRuleSet;

    // Fills the turn, the four players of the array and the properties, met in
    // board order among the first numTiles squares (the banker owns none). The
    // game time and the free-parking cash are the caller's: the record does not
    // reach the game shell. A player's avatar fields come from the installed
    // avatars (none: no token is an avatar and no index is known).
    void Create(const cTQPlayerState* players, s16 currentPlayer, const cTQPlayerState* banker,
                cTQTile* const* tiles, u16 numTiles, s32 turn, u32 gameStarted);
    // Each deck's shuffle seed, head and get-out-of-jail flag; a missing deck
    // is stored as never shuffled.
    void CreateCards(const cTQCCardDeck* first, const cTQCCardDeck* second);
    static void SetAvatars(const iTQSaveAvatars* avatars) { s_pAvatars = avatars; }

    // Turn values of a new classic game: no turn, each player with 1500 and
    // nothing else, no property owned, decks never shuffled, the classic rules.
    // The starting player, the seat count and types, the in-use flag, the
    // bankruptcy order and round and the texts are kept.
    void ClearTurn();

    // Whether the record can go into a game of numPlayers seats with these decks
    // (none: a deck of no cards): the current player a seat, the turn not
    // negative, each player's status, square and card count in range, each owner
    // a seat and each building level one a property has, and the position of
    // each deck that is restored (seed not kNoSeed) inside its cards.
    [[nodiscard]] bool FitsGame(u32 numPlayers, const cTQCCardDeck* first, const cTQCCardDeck* second) const;

    // Restores the board: the properties met in board order among the first
    // numTiles squares get their owner (bought without payment or
    // announcements), mortgage and buildings; the current player, the turn and
    // the started flag go back through the pointers that are not null. False,
    // nothing changed, when an owner is not one of the numPlayers players. The
    // game time stays in m_GameTime for the game shell.
    [[nodiscard]] bool RestoreTurn(cTQPlayerState* players, u16 numPlayers, const cTQPlayerState* banker,
                                   cTQTile* const* tiles, u16 numTiles, s32* currentPlayer, s32* turn,
                                   u32* gameStarted) const;
    // Each deck whose stored seed is not kNoSeed is shuffled with it and takes
    // its position and get-out-of-jail flag; a deck with kNoSeed is left as it
    // is. False, nothing changed, when a position is outside its deck's cards.
    [[nodiscard]] bool RestoreCards(cTQCCardDeck* first, cTQCCardDeck* second) const;

    // The save time shown in the saved-game menu: "<date> - <time>", each cut
    // to 15 characters, the whole to 31 with the terminator. The game shell
    // prints both in the customs of the current language.
    void SetSaveTimeString(const char16_t* date, const char16_t* time);
    void ClearSaveTimeString();
    // The saved game gone: its turn cleared, no longer in use, no save time,
    // not started.
    void ClearSavedGame();
    // At most 64 bytes; a name that fills them has no terminator.
    void SetRulesName(const char* name);
    // Bounded by kRulesNameLength, not always terminated.
    [[nodiscard]] const char* GetRulesName() const { return mRulesName; }
    // Cut to 127 bytes and a terminator.
    void SetBoardName(const char* name);
    [[nodiscard]] const char* GetBoardName() const { return mBoardNamesStream; }

    // Copies the values of a house-rule set (not its names or template) in and
    // out. The copy out refuses (false, the set unchanged) a choice outside its
    // options, a hotel level no property has or a negative charge.
    void CreateCurrentRuleSet(const cTenuraProfileRecords::ClassicRuleSet& rules);
    [[nodiscard]] bool RestoreCurrentRuleSet(cTenuraProfileRecords::ClassicRuleSet& rules) const;

    // Writes the stored record; false when the writer could not take it.
    [[nodiscard]] bool Serialise(Bytes::ByteWriter& out) const;
    // Reads a stored record (see the header comment).
    [[nodiscard]] bool Deserialise(Bytes::ByteReader& in);
    // Reads a stored record without checking its values (false, the record
    // partly read, when the data runs short); for a reader that checks them
    // with FindInvalidField before the record is used.
    [[nodiscard]] bool ReadStored(Bytes::ByteReader& in);
    // The first value outside its range and its offset in the stored form:
    // the turn's seats, the seat count, each player's status, square, jail
    // cards and original type, each owner (a seat of the game, or any seat
    // while the record names no players) and building level, each deck
    // position, and for a record in use its rules' options, hotel level and
    // charges.
    // Null when every value is one.
    [[nodiscard]] const char* FindInvalidField(u32* offset) const;

private:
    static inline const iTQSaveAvatars* s_pAvatars = nullptr;
};

// What a saved game records of the console avatars the players' tokens are
// played as, as the game's token choice and the avatar library answer it.
class iTQSaveAvatars
{
public:
    virtual ~iTQSaveAvatars() = default;
    // Whether the token (its entity id) is played as a console avatar.
    [[nodiscard]] virtual bool IsTokenAvatar(s32 tokenId) const = 0;
    // The token's index in the console's avatar database.
    [[nodiscard]] virtual s32 GetTokenPersonaIndex(s32 tokenId) const = 0;
    // The creation id of the avatar at that index; false, writing nothing, when
    // there is none.
    virtual bool GetCreateId(s32 index, u8 (&id)[cTQBoardSaveData::kCreateIdLength]) const = 0;
};

} // namespace Tenz

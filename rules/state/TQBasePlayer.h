// The interface of a player of the board game (virtual accessors only); the
// player state (TQPlayerState.h) is the one implementation.
#pragma once

#include "platform/os/OSTypes.h"

class cTQTile;
class cTQPropertyTile;

// The save record stores these numbers and its checks use ePS_OnBoard and ePS_Inactive as the ends
// of the valid range, so renumbering them changes what a stored game means.
enum ePlayerStatus : s32
{
    ePS_OnBoard = 0,
    ePS_InJail = 1,
    ePS_Bankrupt = 2,
    ePS_Inactive = 3,
};

enum eJailState : s32
{
    eJS_Enter = 0,
    eJS_WaitForInput = 1,
    eJS_Process = 2,
};

// The properties offered to a player for a choice.
struct sPropertyChoiceInfo
{
    // A fresh record has no target player and an empty list.
    s32 m_TargetPlayer = -1;
    s32 m_NumProperties = 0;
    cTQTile** m_ppProperties = nullptr;
};

namespace Tenz
{

class cTQGameState;

enum eTQPlayerType : s32
{
    ePT_Human = 0,
    ePT_AI = 1,
    ePT_Banker = 2,
};

class cTQBasePlayer
{
public:
    [[nodiscard]] virtual const char16_t* GetName() const = 0;
    [[nodiscard]] virtual s32 GetPlayerID() const = 0;
    // Can be null: the save code tests for it and stores tile -1.
    [[nodiscard]] virtual cTQTile* GetCurrentTile() const = 0;
    [[nodiscard]] virtual s32 GetMoney() const = 0;
    // Gives the record itself, so a caller can change the choice in place.
    [[nodiscard]] virtual sPropertyChoiceInfo& GetPropertyChoiceInfo() = 0;
    [[nodiscard]] virtual ePlayerStatus GetPlayerStatus() const = 0;
    [[nodiscard]] virtual s32 GetTurnsInJail() const = 0;
    [[nodiscard]] virtual s32 GetTimesSentToJail() const = 0;
    [[nodiscard]] virtual s32 GetNumGetOutOfJailCards() const = 0;
    [[nodiscard]] virtual s32 GetNumOwnedProperties() const = 0;
    // The list cannot be changed through this pointer but the tiles can; GetNumOwnedProperties
    // gives its length.
    [[nodiscard]] virtual cTQPropertyTile* const* GetOwnedProperties() const = 0;
    [[nodiscard]] virtual s32 GetTokenID() const = 0;
    // This and GetNumberDigit have bodies, so an implementation may leave them out.
    [[nodiscard]] virtual s32 GetNumNumberDigits() const { return 0; }
    [[nodiscard]] virtual s32 GetNumberDigit(s32) const { return 0; }
    [[nodiscard]] virtual s32 GetTotalWorth() const = 0;
    [[nodiscard]] virtual bool OwnsProperty(const cTQPropertyTile* property) const = 0;
    [[nodiscard]] virtual eTQPlayerType GetPlayerType() const = 0;
    [[nodiscard]] virtual bool IsBanker() const = 0;
    virtual void SetCurrentTile(cTQTile* tile) = 0;
    virtual void SetMoney(s32 amount) = 0;
    // Restoring a saved game calls this with dealt and loaded true for each property a player
    // owned.
    virtual bool BuyProperty(cTQPropertyTile* property, bool traded, bool dealt, bool loaded) = 0;
    virtual void SetPlayerType(eTQPlayerType type) = 0;
    virtual ~cTQBasePlayer() = default;
    virtual void Create(cTQGameState* gameState) = 0;
    virtual void Init(const char16_t* name, s32 tokenIndex, s32 playerId) = 0;
    virtual void Deinit() = 0;
};

} // namespace Tenz

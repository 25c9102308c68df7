// The board scene: a static module at priority -1, so it runs after the
// engine's streaming and visibility modules and before every other static
// module. The board, its tiles, tokens and the twelve dice (three a player)
// come with the game shell. Without them the board keeps what the rules engine
// asks of it that needs no picture (which player's dice shake) and writes each
// call to the scene log.
#pragma once

#include "foundation/modules/Module.h"
#include "game/TenuraSession.h"

namespace Tenz
{
class cTQPlayerState;
}

namespace Entities
{
class Entity;
class ModuleTenuraBoard;
} // namespace Entities

// A player's token in the board scene: the rules' token id and the token's
// entity.
class cTQGameSceneToken
{
public:
    s32 m_TokenId = -1;
    u32 m_EntityId = 0xFFFFFFFF;

    // The token's entity, or null when it is gone.
    [[nodiscard]] Entities::Entity* GetTokenEntity() const;
};

class cTQGameSceneBoard final : public iModule
{
public:
    static constexpr u32 kDiceCount = 12;

    static cTQGameSceneBoard* GetSingleton() { return &s_Singleton; }

    // The player's dice shake while the player is asked to roll; one player at
    // a time (-1 none).
    void EnableDiceShaking(s32 player);
    void DisableDiceShaking();
    [[nodiscard]] s32 GetDiceShakingPlayer() const { return m_DiceShakingPlayer; }

    // Sets (value true) or lowers a named animation input of a player's avatar
    // (-1: the player on turn). Without avatars the board keeps the last
    // request and counts them.
    struct sAvatarAnimationRequest
    {
        s32 m_Player = -1;
        char m_Name[32] = {}; // cut to fit
        bool m_bValue = false;
    };
    void SetAvatarAnimation(s32 player, const char* name, bool value);
    [[nodiscard]] const sAvatarAnimationRequest& GetLastAvatarAnimation() const
    {
        return m_LastAvatarAnimation;
    }
    [[nodiscard]] u32 GetAvatarAnimationCount() const { return m_AvatarAnimationCount; }

    // Shows the player's (0-3) token on a square. Without tokens the board
    // keeps the square each token was last shown on (-1: not shown yet).
    void ActivateToken(s32 player, u32 square);
    [[nodiscard]] s32 GetTokenSquare(s32 player) const;

    // The scene's token of a token id, or null. The tokens are placed with the
    // board's entities (the game shell's); until then the scene has none.
    [[nodiscard]] cTQGameSceneToken* GetToken(s32 tokenId);
    // Places (entity id 0xFFFFFFFF: removes) the token of a player slot 0-3.
    void SetToken(s32 slot, s32 tokenId, u32 entityId);

    // The board's entities as the board world's modules register them: each
    // square's tile entity (forty at most, an entity registered again kept
    // once) and each seat's player entity (four at most), kept by id. The scene
    // tiles and seats they link to come with the game shell; until then the
    // board keeps the ids and writes each registration to the scene log.
    static constexpr u32 kMaxTiles = 40;
    void AddTile(const Entities::Entity* tile);
    void AddPlayer(const Entities::Entity* player);
    [[nodiscard]] u32 GetTileEntityCount() const { return m_TileCount; }
    [[nodiscard]] u32 GetTileEntityId(u32 i) const { return i < m_TileCount ? m_TileIds[i] : 0xFFFFFFFFu; }
    [[nodiscard]] u32 GetPlayerEntityCount() const { return m_PlayerEntityCount; }
    // Forgets the registered entities (a board that goes).
    void ClearBoardEntities();

    // The seat (0-3) whose token the entity is, -1 for none and for the token
    // of a player who is bankrupt or out of the game; GetTokenOwner answers
    // that seat's player (null for none). The tokens come with the game shell;
    // until then SetPlayerToken names a seat's token (null: none) and the
    // seat's player: the running game's, unless a player record is given.
    void SetPlayerToken(s32 player, const Entities::Entity* token,
                        const Tenz::cTQPlayerState* state = nullptr);
    [[nodiscard]] s32 GetPlayerIDFromTokenEntity(const Entities::Entity* token) const;
    // A token entity as it loads: the first seat without a token takes it (a
    // token already seated keeps its seat); -1 when all four are taken.
    s32 AddPlayerToken(const Entities::Entity* token);
    [[nodiscard]] const Tenz::cTQPlayerState* GetTokenOwner(const Entities::Entity* token) const;

    // Hides the first count of the twelve dice. Without dice the board counts
    // the requests.
    void HideDice(u32 count);
    [[nodiscard]] u32 GetDiceHideCount() const { return m_DiceHideCount; }

    // The board entity's module with the building offsets (the last one built;
    // cleared when it goes).
    Entities::ModuleTenuraBoard* mpModuleTenuraBoard = nullptr;

    // The running game's session, whose board scene pass (the engine's
    // modules, the scene, the screens) this module's simulation update runs at
    // the game time (none: nothing is stepped). Not owned.
    void SetSession(TenuraSession* session) { m_pSession = session; }
    eCallResult SimUpdate(const cTime& time) override
    {
        if (m_pSession != nullptr)
            m_pSession->StepBoardScene(time);
        return eCALL_SUCCESS;
    }

    const char* GetpModuleName() const override { return "TQGameSceneBoard"; }
    s32 GetPriority() const override { return -1; }

private:
    cTQGameSceneBoard() = default;
    TenuraSession* m_pSession = nullptr;
    s32 m_DiceShakingPlayer = -1;
    sAvatarAnimationRequest m_LastAvatarAnimation;
    u32 m_AvatarAnimationCount = 0;
    static constexpr s32 kPlayers = 4;
    s32 m_TokenSquares[kPlayers] = {-1, -1, -1, -1};
    cTQGameSceneToken m_Tokens[kPlayers];

    u32 m_TileIds[kMaxTiles] = {};
    u32 m_TileCount = 0;
    u32 m_PlayerEntityIds[kPlayers] = {};
    u32 m_PlayerEntityCount = 0;
    u32 m_TokenIds[kPlayers] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const Tenz::cTQPlayerState* m_pTokenPlayers[kPlayers] = {};
    u32 m_DiceHideCount = 0;
    static cTQGameSceneBoard s_Singleton;
};

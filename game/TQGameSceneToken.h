// A player's token in the board scene. The token's entity carries it from
// square to square along its rail by its own script: the scene token hands
// the entity its destination ("TargetTile", the destination tile entity's id,
// and "Backwards"), raises "Moving" and waits until the entity's script
// lowers it; then it places the token on the destination's scene tile, which
// arranges the tokens standing on it. The rules' token id, the entity and,
// where a caller gives one, the seat's player record are kept in one record.
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{
class Entity;
}

namespace Tenz
{
class cTQPlayerState;
class iTQSceneEntity;
} // namespace Tenz

class cTQGameSceneTile;

// The token entity's token module as the scene token asks it: the entity of
// the character that stands for the token now.
class iTQTokenAvatar
{
public:
    [[nodiscard]] virtual u32 GetAvatar() = 0;

protected:
    ~iTQTokenAvatar() = default;
};

// A character's animation module as the board scene asks it: its boolean
// animation inputs all lowered, or one set by name.
class iTQCharacterAnimation
{
public:
    virtual void SetCharacterAnimation(const char* name, bool on) = 0;
    virtual void ClearKZVBooleanVariable() = 0;

protected:
    ~iTQCharacterAnimation() = default;
};

// A player's avatar character module as the board scene asks it: its mood
// (0 neutral, 1 happy, 2 sad).
class iTQAvatarEmotion
{
public:
    virtual void SetEmotion(s32 emotion) = 0;

protected:
    ~iTQAvatarEmotion() = default;
};

class cTQGameSceneToken
{
public:
    static constexpr u32 kNoEntity = 0xFFFFFFFFu;

    s32 m_TokenId = -1;
    u32 m_EntityId = kNoEntity;
    const Tenz::cTQPlayerState* m_pPlayer = nullptr;

    cTQGameSceneToken* mpNext = nullptr;
    cMatrix mPosition;
    u32 mTargetTile = 0;
    f32 mMoveSpeed = 0.0f;
    cTQGameSceneTile* mpCurrentTile = nullptr;
    cVector mTargetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector mCurrentPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector mDirection{0.0f, 0.0f, 0.0f, 0.0f};
    bool mInsideBoard = false;
    bool mMovingToTile = false;
    u32 mTileSubIndex = 0;
    cTime mLastMoveTime;
    bool mbBackwards = false;
    bool mbTeleport = false;
    bool mbSpecialOutJail = false;

    cTQGameSceneToken() { mPosition.BuildIdentity(); }

    // The token's entity in the entity manager, or null when it is gone.
    [[nodiscard]] Entities::Entity* GetTokenEntity() const;
    // The token's entity as the scene draws it (the board world's view), or
    // null.
    [[nodiscard]] Tenz::iTQSceneEntity* GetSceneEntity() const;
    // The entity of the character standing for the token (through the token
    // entity's token module), or null.
    [[nodiscard]] Entities::Entity* GetAvatarEntity() const;

    // Binds the token to its entity, hidden with its avatar off.
    void Init(u32 entityId);
    void SwitchOff();
    // Takes the token off the board, hidden with its avatar off and the
    // skinned models of both deactivated; a ride it is on ends where it is,
    // so that its end does not put the token back.
    void Hide();
    // Deactivates the skinned models of the token's entity and of its avatar's
    // (found through the entity's token module).
    void DeactivateSkinnedModels();
    void Deinit() {}
    void ActivateAvatar(bool on);
    // Starts a move to the square; the entity's script carries the token.
    void Move(u32 targetSquare, bool backwards);
    // Places the token on its destination once its entity lowered "Moving".
    void Update(const cTime& time);
    [[nodiscard]] bool IsAtTarget() const { return !mMovingToTile; }
    void AddToTile(cTQGameSceneTile* tile, bool teleport, bool inJail);
    void RemoveFromTile();
    [[nodiscard]] f32 GetYPos() const { return mCurrentPosition.y; }
    // Raises the token to height over its tile (the jail animation).
    void SetYPos(f32 height);
};

/*
 * Keeps a token's place on a scene tile, its entity's modules and the script's variables in step.
 * Move takes the token off its tile and starts the ride; Update polls until the ride has ended and
 * hands the token to AddToTile, which registers it with the tile and shows it. The entity is held
 * by id and looked up again at each use, so one that has gone is met as null instead of a stale
 * pointer.
 */
#include "game/TQGameSceneToken.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/Enums/KindOf.h"
#include "entities/ManagerEntity.h"
#include "entities/ModuleBase.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneTile.h"
#include "game/TQSceneViews.h"

namespace
{
Tenz::iTQBoardEntities* World()
{
    // The board singleton is used unchecked, so it must exist by now; the entities it returns may
    // be null, which callers test.
    return cTQGameSceneBoard::GetSingleton()->GetEntities();
}
} // namespace

Entities::Entity* cTQGameSceneToken::GetTokenEntity() const
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return entities != nullptr && m_EntityId != kNoEntity ? entities->FindEntity(m_EntityId) : nullptr;
}

Tenz::iTQSceneEntity* cTQGameSceneToken::GetSceneEntity() const
{
    Tenz::iTQBoardEntities* world = World();
    return world != nullptr && m_EntityId != kNoEntity ? world->FindEntityById(m_EntityId) : nullptr;
}

Entities::Entity* cTQGameSceneToken::GetAvatarEntity() const
{
    Entities::Entity* entity = GetTokenEntity();
    // Goes from the entity to its first token module, then to the avatar's id, then to that
    // entity; a break anywhere in the chain gives null.
    auto* token = entity != nullptr ? dynamic_cast<iTQTokenAvatar*>(entity->FindModuleOfType(
                                          Entities::KindOf::KINDOF_TOKEN,
                                          Entities::ModuleSearchType::MS_FIRST_OF_TYPE, Entities::kAnySeed))
                                    : nullptr;
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return token != nullptr && entities != nullptr ? entities->FindEntity(token->GetAvatar()) : nullptr;
}

void cTQGameSceneToken::Init(u32 entityId)
{
    // The id must be stored first, because SwitchOff finds the entity through it.
    m_EntityId = entityId;
    SwitchOff();
}

void cTQGameSceneToken::Hide()
{
    mMovingToTile = false;
    RemoveFromTile();
    SwitchOff();
    DeactivateSkinnedModels();
}

void cTQGameSceneToken::DeactivateSkinnedModels()
{
    Entities::Entity* entity = GetTokenEntity();
    if (entity == nullptr)
        return;
    const Entities::KindOfBits skinned =
        Entities::MakeKindOfBits({Entities::KindOf::KINDOF_RENDER_3D_SKINNED});
    static_cast<void>(entity->ChangeModuleActivation(skinned, Entities::ModuleActivationType::DEACTIVATE_ALL,
                                                     Entities::kAnySeed));
    if (Entities::Entity* avatar = GetAvatarEntity())
        static_cast<void>(avatar->ChangeModuleActivation(
            skinned, Entities::ModuleActivationType::DEACTIVATE_ALL, Entities::kAnySeed));
}

void cTQGameSceneToken::SwitchOff()
{
    if (Tenz::iTQSceneEntity* entity = GetSceneEntity())
    {
        entity->SetModuleActive(Tenz::eTQSceneModule::Render, false);
        ActivateAvatar(false);
    }
}

void cTQGameSceneToken::ActivateAvatar(bool on)
{
    if (Tenz::iTQSceneEntity* entity = GetSceneEntity())
        entity->SetModuleActive(Tenz::eTQSceneModule::Avatar, on);
}

void cTQGameSceneToken::Move(u32 targetSquare, bool backwards)
{
    mMoveSpeed = 0.0006f;
    mbBackwards = backwards;
    mTargetTile = targetSquare;
    mDirection = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    mMovingToTile = true;
    mbTeleport = false;
    mbSpecialOutJail = false;
    // Uses the tile being left, so the token stands on no tile during the ride.
    RemoveFromTile();
    Tenz::iTQSceneEntity* entity = GetSceneEntity();
    if (entity == nullptr)
        return;
    const cTQGameSceneTile* tile = cTQGameSceneBoard::GetSingleton()->GetTile(static_cast<s32>(targetSquare));
    const Tenz::iTQSceneEntity* tileEntity = tile != nullptr ? tile->GetEntity() : nullptr;
    // A destination without a tile or tile entity is passed as -1. "Moving" is raised last, when
    // the destination and direction are already set.
    entity->SetVariable("TargetTile", tileEntity != nullptr ? static_cast<s32>(tileEntity->GetId()) : -1);
    entity->SetVariable("Backwards", backwards ? 1 : 0);
    entity->SetVariable("Moving", 1);
}

void cTQGameSceneToken::Update(const cTime& time)
{
    (void)time;
    if (!mMovingToTile)
        return;
    const Tenz::iTQSceneEntity* entity = GetSceneEntity();
    if (entity == nullptr || entity->GetVariable("Moving") != 0)
        return;
    // Lowered before placing, so one ride places the token once.
    mMovingToTile = false;
    AddToTile(cTQGameSceneBoard::GetSingleton()->GetTile(static_cast<s32>(mTargetTile)), false, false);
}

void cTQGameSceneToken::AddToTile(cTQGameSceneTile* tile, bool teleport, bool inJail)
{
    if (tile == nullptr)
        return;
    const s32 seat = cTQGameSceneBoard::GetSingleton()->GetPlayerIDFromToken(this);
    // True for seats 2 and 3 on square 10 when not in jail: seat 2 with inJail false gives true,
    // seat 0 or inJail true gives false. It is set before the tile receives the token.
    mbSpecialOutJail = !inJail && (seat == 2 || seat == 3) && tile->GetIndex() == 10;
    // Must come before mpCurrentTile is overwritten, or the former tile would keep the token.
    RemoveFromTile();
    mpCurrentTile = tile;
    tile->AddToken(this, teleport, inJail);
    mbTeleport = teleport;
    // Without a scene entity the token still counts as standing on the tile; just the display
    // steps are skipped.
    if (GetSceneEntity() == nullptr)
        return;
    // A teleported token did not ride its rail here, so its rail node is set to the one closest to
    // the tile.
    if (teleport)
        if (Tenz::iTQBoardEntities* world = World())
            world->SetRailNodeClosestTo(m_EntityId, tile->GetPosition());
    GetSceneEntity()->SetModuleActive(Tenz::eTQSceneModule::Render, true);
    ActivateAvatar(true);
}

void cTQGameSceneToken::RemoveFromTile()
{
    if (mpCurrentTile != nullptr)
        mpCurrentTile->RemoveToken(this);
    mpCurrentTile = nullptr;
}

void cTQGameSceneToken::SetYPos(f32 height)
{
    // The height is kept even off a tile. On an upright tile 1 high, height 2 puts the piece at
    // 2.5, since StandingMatrix adds half the tile's height.
    mCurrentPosition.y = height;
    if (mpCurrentTile == nullptr || GetSceneEntity() == nullptr)
        return;
    if (Tenz::iTQBoardEntities* world = World())
        world->SetLocomotorMatrix(m_EntityId, mpCurrentTile->StandingMatrix(mCurrentPosition));
}

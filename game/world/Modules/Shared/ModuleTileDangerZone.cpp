/*
 * Lights or clears one square's danger marker when a message asks for it. Showing starts from the
 * active player's square and runs the dice range test, which leaves the emitter index in
 * m_DiceIndex; ownership and cost tests then choose the colour, and Show activates one emitter on
 * the marker entity. Show relies on the index from the range test just before it. The marker is
 * bound when the stream has loaded; without it nothing is lit or stopped.
 */
#include "game/world/Modules/Shared/ModuleTileDangerZone.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "game/Tenura.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQSquareTests.h"
#include "rules/state/TQTile.h"

namespace Entities
{

bool ModuleTileDangerZone::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_DANGERZONE_SHOW:
        SetDangerZoneStatus();
        return true;
    case KilnorMessage::MESSAGE_DANGERZONE_HIDE:
        ClearDangerZoneStatus();
        return true;
    default:
        return false;
    }
}

void ModuleTileDangerZone::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_DANGERZONE_SHOW, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_DANGERZONE_HIDE, this);
}

void ModuleTileDangerZone::OnStreamLoadFinished()
{
    // A marker not found at this point stays unbound, as no later step here tries again.
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager != nullptr && manager->FindEntity(m_MarkerEntity) != nullptr)
        m_DangerZoneEntityRef.Register(m_MarkerEntity);
    m_DangerState = TDS_NOT_SET;
    m_DiceIndex = -1;
    const Tenura* game = Tenura::GetSingleton();
    // The simulator holds one shared value, while ShowFor keeps judging rents by this module's own
    // m_MinDangerPayment.
    if (cTQCSimulator* simulator = game != nullptr ? game->GetEngineSimulator() : nullptr)
        simulator->m_MinDangerPayment = m_MinDangerPayment;
}

bool ModuleTileDangerZone::IsThisTileInRangeOfTheDice(s32 from, s32 to)
{
    m_DiceIndex = -1;
    // Stays -1 while the whole range ends by square 39; otherwise the second test leaves the far
    // end past the start square. From 35 the far end is 47 - 40 = 7, so square 3 is in range.
    s32 wrapEnd = -1;
    if (from + lowThreshold > 39)
        wrapEnd = from + lowThreshold - 40;
    if (from + highThreshold > 39)
        wrapEnd = from + highThreshold - 40;
    const bool inRange = wrapEnd < 0 ? (to >= from + lowThreshold && to <= from + highThreshold)
                                     : ((to >= from + lowThreshold && to < 40) || to <= wrapEnd);
    // Adding 40 keeps the difference from going negative across the wrap: from 35 to 3 gives 8
    // squares, so index 7.
    if (inRange)
        m_DiceIndex = (to - from + 40) % 40 - 1;
    return inRange;
}

void ModuleTileDangerZone::SetDangerZoneStatus()
{
    const Tenura* game = Tenura::GetSingleton();
    const cTQCSimulator* simulator = game != nullptr ? game->GetSimulator() : nullptr;
    ShowFor(game != nullptr ? game->GetGameState() : nullptr,
            simulator != nullptr ? static_cast<s32>(simulator->GetActivePlayerID()) : -1);
}

void ModuleTileDangerZone::ShowFor(const Tenz::cTQGameState* state, s32 active)
{
    const auto* tile = static_cast<const ModuleTile*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_TILE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    if (tile == nullptr || state == nullptr)
        return;
    const Tenz::cTQPlayerState* player = state->GetPlayer(active);
    const cTQTile* square = player != nullptr ? player->GetCurrentTile() : nullptr;
    if (square == nullptr)
        return;
    const s32 here = static_cast<const BlueprintModuleTile*>(tile->m_pBlueprint)->m_TQTileIndex;
    if (!IsThisTileInRangeOfTheDice(static_cast<s32>(square->GetTileID()), here))
        return;
    // The first match decides, so the rent test is reached only for squares that passed none of
    // the safe tests.
    if (IsThisTileOwnedByPlayer(*state, here, active) || IsThisTileGoingToPay(here) ||
        IsThisTileUnOwned(*state, here) || IsThisTileSafe(here))
        Show(false);
    else if (IsThisTileOwnedBySomeoneElse(*state, here, active))
        Show(IsThisTileRentDangerous(*state, here, active, m_MinDangerPayment));
    else if (IsThisTileCostDangerous(here))
        Show(true);
}

void ModuleTileDangerZone::Show(bool dangerous)
{
    Entity* marker = m_DangerZoneEntityRef.GetEntity();
    if (marker == nullptr || m_DiceIndex < 0)
        return;
    // For a distance of 7 the index is 6: the safe emitter has seed 6, the dangerous one 18.
    // m_DangerState changes only if that emitter exists.
    ModuleBase* emitter =
        marker->FindModuleOfType(KindOf::KINDOF_EMITTER_FXLIST, ModuleSearchType::MS_FIRST_WITH_SEED,
                                 m_DiceIndex + (dangerous ? kDangerousSeedOffset : 0));
    if (emitter == nullptr)
        return;
    emitter->Activate(false);
    m_DangerState = dangerous ? TDS_DANGEROUS : TDS_SAFE;
}

void ModuleTileDangerZone::ClearDangerZoneStatus()
{
    if (m_DangerZoneEntityRef.GetEntity() == nullptr)
        return;
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
    {
        // The stop goes to the marker entity as a whole, so hiding needs neither the distance nor
        // the colour that was lit.
        const MessageGenericNoData<KilnorMessage::MESSAGE_FXEMITTER_STOP> stop;
        static_cast<void>(
            manager->SendMessageToEntity(m_DangerZoneEntityRef.GetId(), stop, m_Entity.GetId()));
    }
    m_DangerState = TDS_NOT_SET;
}

} // namespace Entities

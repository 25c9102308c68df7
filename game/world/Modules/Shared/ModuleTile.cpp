/*
 * Parks tokens that wait on a square and releases them again. Marker ids are looked up once the
 * stream has loaded; until then they are kNoEntity and no spot takes a token. Adding first calls
 * the removal, then searches the spots in order, moves the token through its offset module and
 * records it in m_InactiveToken. That one array serves jail and ordinary parking alike, so a
 * jailed token in spot 1 also blocks ordinary spot 1.
 */
#include "game/world/Modules/Shared/ModuleTile.h"

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/TokenMovement.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{
namespace
{

Entity* FindById(u32 id)
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    return id != kNoEntity && manager != nullptr ? manager->FindEntity(id) : nullptr;
}

// An id that finds no entity now is stored as kNoEntity, so a marker that appears later is not
// picked up.
u32 Resolve(u32 markerId)
{
    return FindById(markerId) != nullptr ? markerId : kNoEntity;
}

// The player state of the token's owner, or null.
const Tenz::cTQPlayerState* OwnerOf(const Entity& token)
{
    return cTQGameSceneBoard::GetSingleton()->GetTokenOwner(&token);
}

struct PostProcesses
{
    ModuleBase* offset;
    ModuleBase* orient;
};

// The seed picks among several modules of one kind, so a token must be removed with the seed it
// was added with. Either pointer may be null.
PostProcesses PostProcessesOf(const Entity& token, u32 seed)
{
    const s32 s = static_cast<s32>(seed);
    return {token.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET,
                                   ModuleSearchType::MS_FIRST_WITH_SEED, s),
            token.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT,
                                   ModuleSearchType::MS_FIRST_WITH_SEED, s)};
}

// Without an offset module the token is still recorded in its spot but is not moved.
void MoveTo(ModuleBase* offset, const Entity& marker)
{
    if (offset != nullptr)
        RequestTokenOffset(*offset, marker.GetPosition(), OffsetType::MOVE_TO_XYZ);
}

} // namespace

void ModuleTile::OnStreamLoadFinished()
{
    cTQGameSceneBoard::GetSingleton()->AddTile(&m_Entity, Data().m_TQTileIndex);
    const BlueprintModuleTile& data = Data();
    for (u32 i = 0; i + 1 < kSpots; ++i)
        m_TokenPosition[i] = Resolve(data.m_TokenPlacementMarker[i]);
    // quirk: spot 3 stands on the first placement marker; the fourth marker is not used.
    m_TokenPosition[kSpots - 1] = m_TokenPosition[0];
    for (u32 i = 0; i < kSpots; ++i)
    {
        m_InJailTokenPosition[i] = Resolve(data.m_TokenJailMarker[i]);
        m_InJailLookatPosition[i] = Resolve(data.m_TokenJailOrientMarker[i]);
        m_InactiveToken[i] = nullptr;
    }
}

u32 ModuleTile::AddInactiveToken(Entity* token, u32 postProcessSeed, bool forceJail)
{
    u32 spot = 0;
    return TryAddInactiveToken(token, postProcessSeed, forceJail, spot) ? spot : 0;
}

bool ModuleTile::TryAddInactiveToken(Entity* token, u32 postProcessSeed, bool forceJail, u32& spot)
{
    if (token == nullptr)
        return false;
    // Unless removal's saved-game exception applies, this frees the token's old spot before the
    // search, so a token alone in spot 0 gets spot 0 again.
    RemoveInactiveToken(token, postProcessSeed);
    const PostProcesses modules = PostProcessesOf(*token, postProcessSeed);
    // The first free spot whose marker still exists wins: with spot 0 taken and spot 1's marker
    // gone, the token gets spot 2. The output spot is written only on success.
    for (u32 i = 0; i < kSpots; ++i)
    {
        const Tenz::cTQPlayerState* player = OwnerOf(*token);
        if (player == nullptr)
            continue;
        const bool inJail = player->GetPlayerStatus() == ePS_InJail;
        if (m_InactiveToken[i] != nullptr)
            continue;
        if (inJail || forceJail)
        {
            const Entity* marker = FindById(m_InJailTokenPosition[i]);
            if (marker == nullptr)
                continue;
            MoveTo(modules.offset, *marker);
            m_InactiveToken[i] = token;
            // The look-at marker is optional: without it the jail spot is still taken, only the
            // turning is left out.
            Entity* lookAt = FindById(m_InJailLookatPosition[i]);
            if (modules.orient != nullptr && lookAt != nullptr)
            {
                modules.orient->Activate(false);
                RequestTokenTarget(*modules.orient, *lookAt);
            }
            spot = i;
            return true;
        }
        const Entity* marker = FindById(m_TokenPosition[i]);
        if (marker == nullptr)
            continue;
        MoveTo(modules.offset, *marker);
        m_InactiveToken[i] = token;
        spot = i;
        return true;
    }
    return false;
}

void ModuleTile::RemoveInactiveToken(Entity* token, u32 postProcessSeed)
{
    if (token == nullptr)
        return;
    const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    // Returns before anything is touched, so record, offset and orientation all stay.
    if (memCard != nullptr && memCard->m_LoadProfileGame != -1)
    {
        const Tenz::cTQPlayerState* player = OwnerOf(*token);
        if (player != nullptr && player->GetPlayerStatus() == ePS_InJail && player->m_bTileCheckedAtLoad)
            return;
    }
    const PostProcesses modules = PostProcessesOf(*token, postProcessSeed);
    if (modules.offset != nullptr)
        RequestTokenOffset(*modules.offset, cVector(0.0f, 0.0f, 0.0f, 0.0f), OffsetType::OFFSET_ABSOLUTE);
    // With A, B, C, D parked, removing B leaves A, D, C and spot 3 free.
    for (u32 i = 0; i < kSpots; ++i)
    {
        if (m_InactiveToken[i] != token)
            continue;
        m_InactiveToken[i] = nullptr;
        // quirk: a token in spot 3 moves into the freed spot by its record only;
        // the token itself stays where it stands.
        if (i != kSpots - 1 && m_InactiveToken[kSpots - 1] != nullptr)
        {
            m_InactiveToken[i] = m_InactiveToken[kSpots - 1];
            m_InactiveToken[kSpots - 1] = nullptr;
        }
        break;
    }
    // Ends the orientation that jail parking switched on; it runs for ordinary spots too.
    if (modules.orient != nullptr)
        modules.orient->Deactivate();
}

} // namespace Entities

#include "game/world/ManagerTenuraKyv.h"

#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"

namespace Entities
{

void ManagerTenuraKyv::ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    Tenz::gTQGameSceneMessageBox.DisplayMessagePopup(
        "T_CurrentPlayerMovingTo",
        {Tenz::Locale::StringParam(current->GetName()), Tenz::Locale::StringParam(tile->GetName())}, true);
}

void ManagerTenuraKyv::ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    m_DeedShown = static_cast<s32>(tile->GetTileID());
    SceneLog::Write("hud deed %d", static_cast<int>(m_DeedShown));
}

} // namespace Entities

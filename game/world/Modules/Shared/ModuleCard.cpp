/*
 * Hands a player module's entity to the board scene at load.
 */
#include "game/world/Modules/Shared/ModuleCard.h"

#include "game/TQGameSceneBoard.h"

namespace Entities
{

void ModulePlayer::LoadPostProcess()
{
    cTQGameSceneBoard::GetSingleton()->AddPlayer(&m_Entity);
}

} // namespace Entities

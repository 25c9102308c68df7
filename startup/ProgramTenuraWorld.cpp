#include "startup/ProgramTenuraWorld.h"

#include "entities/ManagerGameState.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "game/Tenura.h"
#include "game/TenuraHeadlessWorld.h"
#include "game/TenuraModules.h"
#include "rules/board/WorldData.h"
#include "rules/state/TQCGameState.h"
#include "startup/TenuraGameShell.h"

namespace QXS::StartUp
{

namespace
{

bool LoadClassicBoard(Tenz::cTQCGameState& gameState)
{
    return gameState.Load(Entities::GetClassicWorldData());
}

s32 GameStateManagerState()
{
    const ManagerGameState* manager = ManagerGameState::GetSingleton();
    return manager != nullptr ? static_cast<s32>(manager->GetState()) : 0;
}

} // namespace

void InstallTenuraWorld()
{
    static TenuraHeadlessWorld s_World(&LoadClassicBoard, &GameStateManagerState);
    Tenura::GetSingleton()->SetWorld(&s_World);
    Entities::RegisterTenuraModuleTypes();
    static TenuraGameShell s_Shell;
    static Entities::FrameworkIntrinsicWorld s_IntrinsicWorld;
    Script::SetGameShell(&s_Shell);
    Script::SetIntrinsicWorld(&s_IntrinsicWorld);
}

} // namespace QXS::StartUp

/*
 * Offers each register module to the launcher once, after loading; if no launcher exists at that
 * moment the item is skipped, and Update does not try again, since it only runs the base update
 * and returns -1.
 */
#include "game/world/Modules/Shared/ModuleRegister.h"

#include "entities/Entity.h"
#include "game/world/ManagerTenuraGameLauncher.h"

namespace Entities
{

s32 ModuleRegisterBoard::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

void ModuleRegisterBoard::LoadPostProcess()
{
    if (ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton())
        launcher->RegisterBoardInformation(this);
}

s32 ModuleRegisterToken::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

void ModuleRegisterToken::LoadPostProcess()
{
    if (ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton())
        launcher->RegisterTokenInformation(this);
}

} // namespace Entities

/*
 * Creates the services one by one and, where one has a start-up call, runs it on the pointer
 * CreateService returns before the next service is created.
 */
#include "game/world/ProjectGameServicesCreate.h"

#include "foundation/core/ServiceCreation.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/ManagerTenuriesGained.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/StorageSystem.h"

namespace Entities
{

void CreateCategoryRemapping() {}

void ProjectGameServicesCreate()
{
    CreateCategoryRemapping();
    CreateService<ManagerAvatarRendererConsole>("GOF::GameServicesCreate::ManagerAvatarRenderConsole")
        ->Init();
    // The profile manager is given its defaults before the account service and the others below
    // start up.
    CreateService<TenuraProfileManager>("TenuraProfileManager")->SetDefaults();
    CreateService<ManagerTenuraAccount>("Entities::ManagerTenuraAccount")->Initialize();
    CreateService<ManagerTenuraAudio>("Entities::ManagerTenuraAudio")->Init();
    CreateService<ManagerMrTenzCameo>("Entities::ManagerMrTenzCameo")->Initialize();
    CreateService<ManagerSequenceSkipper>("Entities::ManagerSequenceSkipper")->Initialize();
    CreateService<ManagerTenuriesGained>("Entities::ManagerTenuriesGained")->Initialize();
    // No start-up call follows for this service or for the game launcher next to it; creating them
    // is all that happens here.
    CreateService<ManagerTenuraKyv>("Entities::ManagerTenuraKyv");
    CreateService<ManagerTenuraGameLauncher>("Entities::ManagerTenuraGameLauncher");
    CreateService<ManagerTenuraVrelMemCard>("Entities::ManagerTenuraVrelMemCard")->Initialize();
    CreateService<NStorage::System>("NStorage::System")->Initialize();
    // Runs its start-up after the services above have been created, so a service it needed would
    // have to stay above this line.
    CreateService<ManagerHQTowers>("Entities::ManagerHQTowers")->Initialize();
}

} // namespace Entities

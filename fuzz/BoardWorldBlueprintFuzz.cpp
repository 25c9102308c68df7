// Board blueprints and placed entities from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length) over the board module types; whatever loads is
// created, every module takes a step, and the board entities are read into
// the rules' records and offered to the rules' board load.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "registration/Registration.h"
#include "rules/state/TQGameState.h"

namespace
{

Entities::ManagerEntity* Manager()
{
    static Entities::ManagerEntity* s_Manager = []
    {
        Entities::InstallModuleTypes();
        Entities::InstallBoardModuleTypes();
        Registration::RegisterAll();
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        auto* manager = new Entities::ManagerEntity();
        manager->Init();
        return manager;
    }();
    return s_Manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Entities::ManagerEntity* manager = Manager();
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, size_t{data[0]} << 8 | data[1]);
    std::vector<uint8_t> blueprint(data + 2, data + 2 + split);
    std::vector<uint8_t> placed(data + 2 + split, data + size);
    const bool blueprintTaken =
        Entities::g_HandlerBlueprintAsset.Init(blueprint.data(), static_cast<u32>(blueprint.size()), nullptr);
    const bool placedTaken =
        Entities::g_HandlerConstructAsset.Init(placed.data(), static_cast<u32>(placed.size()), nullptr);
    static u32 s_Ticks = 4;
    s_Ticks += 160;
    static_cast<void>(manager->SimUpdate(cTime(s_Ticks)));
    Entities::BoardWorldData board;
    if (board.Load(*manager))
    {
        static Tenz::cTQGameState s_State;
        static_cast<void>(s_State.Load(board));
    }
    if (placedTaken)
        Entities::g_HandlerConstructAsset.DeInit(placed.data(), 0, nullptr);
    if (blueprintTaken)
        Entities::g_HandlerBlueprintAsset.DeInit(blueprint.data(), 0, nullptr);
    manager->ClearAllEntities();
    manager->GetBlueprintManager()->ClearAllBlueprints();
    return 0;
}

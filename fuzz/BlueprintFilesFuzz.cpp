// Blueprint and placed-entity files from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length), each handed to its handler's Init and, when taken,
// to DeInit, over test module types with one attribute per data-file type and
// the input, remap and cursor modules.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "input/game/InputModules.h"
#include "registration/Registration.h"
#include "tests/entities/BlueprintTestTypes.h"

namespace
{

Entities::ManagerEntity* Manager()
{
    static Entities::ManagerEntity* s_Manager = []
    {
        Entities::InstallInputModuleTypes();
        Registration::RegisterAll();
        BlueprintTestTypes::LinkBlueprintTestTypes();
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
    // Own copies, as a stream buffer holds them.
    std::vector<uint8_t> blueprint(data + 2, data + 2 + split);
    std::vector<uint8_t> placed(data + 2 + split, data + size);
    const bool blueprintTaken =
        Entities::g_HandlerBlueprintAsset.Init(blueprint.data(), static_cast<u32>(blueprint.size()), nullptr);
    const bool placedTaken =
        Entities::g_HandlerConstructAsset.Init(placed.data(), static_cast<u32>(placed.size()), nullptr);
    if (placedTaken)
        Entities::g_HandlerConstructAsset.DeInit(placed.data(), 0, nullptr);
    if (blueprintTaken)
        Entities::g_HandlerBlueprintAsset.DeInit(blueprint.data(), 0, nullptr);
    // Whatever a refused unload kept goes before the next input.
    manager->ClearAllEntities();
    manager->GetBlueprintManager()->ClearAllBlueprints();
    return 0;
}

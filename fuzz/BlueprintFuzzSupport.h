// What the blueprint fuzz targets share: the entity manager made once (after
// the target installed its module types), and one input split into a
// blueprint image and a placed-entity image (the first two bytes give the
// first one's length), each handed to its handler's Init and, when taken, to
// DeInit once the target has looked at what loaded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"

namespace BlueprintFuzz
{

// Opens the event handler and the main loop and makes the manager; called
// once, from the target's own set-up.
inline Entities::ManagerEntity* OpenManager()
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    auto* manager = new Entities::ManagerEntity();
    manager->Init();
    return manager;
}

// Loads both images of one input, runs whileLoaded() while they are in, then
// unloads them and clears whatever a refused unload kept before the next input.
template <typename WhileLoaded>
void LoadSplitInput(Entities::ManagerEntity& manager, const uint8_t* data, size_t size,
                    WhileLoaded&& whileLoaded)
{
    if (size < 2)
        return;
    const size_t split = std::min<size_t>(size - 2, size_t{data[0]} << 8 | data[1]);
    // Own copies, as a stream buffer holds them.
    std::vector<uint8_t> blueprint(data + 2, data + 2 + split);
    std::vector<uint8_t> placed(data + 2 + split, data + size);
    const bool blueprintTaken =
        Entities::g_HandlerBlueprintAsset.Init(blueprint.data(), static_cast<u32>(blueprint.size()), nullptr);
    const bool placedTaken =
        Entities::g_HandlerConstructAsset.Init(placed.data(), static_cast<u32>(placed.size()), nullptr);
    whileLoaded();
    if (placedTaken)
        Entities::g_HandlerConstructAsset.DeInit(placed.data(), 0, nullptr);
    if (blueprintTaken)
        Entities::g_HandlerBlueprintAsset.DeInit(blueprint.data(), 0, nullptr);
    manager.ClearAllEntities();
    manager.GetBlueprintManager()->ClearAllBlueprints();
}

} // namespace BlueprintFuzz

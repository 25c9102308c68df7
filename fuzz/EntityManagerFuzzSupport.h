// The entity manager a screen's fuzz target builds its world on: the event
// handler and the main loop opened, the manager made and started. A manager
// that does not start stops the target.
#pragma once

#include <cstdlib>
#include <memory>

#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"

inline std::unique_ptr<Entities::ManagerEntity> StartEntityManager()
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    auto manager = std::make_unique<Entities::ManagerEntity>();
    if (manager->Init() != eCALL_SUCCESS)
        std::abort();
    return manager;
}

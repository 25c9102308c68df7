// The queue of colour groups completed during play, for their presentation.
// Created with the game's own services; Initialize empties the queue. Main
// thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ManagerTenuriesGained final : public BasicSingleton<ManagerTenuriesGained>
{
public:
    ManagerTenuriesGained() : BasicSingleton<ManagerTenuriesGained>(this) {}

    void Initialize() { m_QueueCount = 0; }
    u32 GetQueueCount() const { return m_QueueCount; }

private:
    u32 m_QueueCount = 0;
};

} // namespace Entities

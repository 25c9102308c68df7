// The entity manager: the module that owns every entity and updates them by
// dependency level and update channel.
//
// Created with the game services; Init links it to iMsgPausedTick (0x8000),
// which gives it its place among that message's handlers, and answers 0.
// Entities, blueprints and their asset handlers come with the entity
// framework: until then there is no entity and every look-up finds none.
// Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerEntity final : public iModule, public QXS::CEventHandler, public BasicSingleton<ManagerEntity>
{
public:
    static constexpr u32 kReferenceCacheCount = 1024;
    static constexpr u32 kEntityListCount = 1024;

    ManagerEntity();
    ~ManagerEntity() override;

    const char* GetpModuleName() const override { return "Entities::ManagerEntity"; }
    eCallResult Init() override;
    void HandleEvents(QXS::CMsg& msg) override;

    bool IsRenderingEnabled() const { return m_bRenderingEnabled; }
    bool IsPaused() const { return m_bPaused; }

private:
    bool m_bRenderingEnabled = true;
    bool m_bPaused = false;
    bool m_bLinked = false;
};

} // namespace Entities

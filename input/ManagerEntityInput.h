// The entity input layer: turns the controllers' states into input messages for
// the entities. The game's own version, ManagerEntityInputProject, is a static
// module; its initialisation (the module initialisation pass of the render
// framework's game start-up) links it to iMsgPausedTick (0x8000), which puts it
// behind the render-framework bridge on that message. The input messages come
// with the input package. Main thread only.
// The project module's name is a sort key: the static modules' names sort them
// into the framework's call order at pre-initialisation.
#pragma once

#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerEntityInput : public iModule, public QXS::CEventHandler
{
public:
    ~ManagerEntityInput() override;

    eCallResult Init() override;
    void HandleEvents(QXS::CMsg& msg) override;
    // Drops every entity's input registration; no entity registers yet.
    void UnRegisterAllEntities() {}

protected:
    ManagerEntityInput() = default;

private:
    bool m_bLinked = false;
};

class ManagerEntityInputProject final : public ManagerEntityInput
{
public:
    static ManagerEntityInputProject* GetSingleton();

    const char* GetpModuleName() const override { return "ManagerEntityInput"; }

private:
    ManagerEntityInputProject() = default;
    static ManagerEntityInputProject s_Singleton;
};

} // namespace Entities

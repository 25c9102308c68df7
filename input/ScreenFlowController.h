// The front end's screen flow: the screens of the boot and system screens and
// the flows between them, built from the game's three tables.
//
// Initialise builds the screens from the tables and then links the controller
// to iMsgGSCRunningTick and iMsgDoRender (0x8000). The screens themselves come
// with the screen framework: until then the tables are kept and the ticks show
// nothing. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

namespace FE
{

// One row of each of the game's tables; each table ends with a row whose name
// is null.
struct ScreenImplementation
{
    const char* mpName;
};

struct ScreenImplementationAssignment
{
    const char* mpScreenName;
    const char* mpImplementationName;
};

struct ScreenFlowData
{
    const char* mpName;
};

// The game's tables (empty until the screens exist).
extern const ScreenImplementation gGameScreenImplementations[];
extern const ScreenImplementationAssignment gGameScreenAssignments[];
extern const ScreenFlowData gGameScreenFlows[];

class ScreenFlowController final : public QXS::CEventHandler, public BasicSingleton<ScreenFlowController>
{
public:
    ScreenFlowController() : BasicSingleton<ScreenFlowController>(this) {}
    ~ScreenFlowController() override;

    void Initialise(const ScreenImplementation* implementations,
                    const ScreenImplementationAssignment* assignments, const ScreenFlowData* flows);
    void LinkEvents();
    void HandleEvents(QXS::CMsg& msg) override;

    u32 GetScreenCount() const { return m_ScreenCount; }
    u32 GetFlowCount() const { return m_FlowCount; }

private:
    const ScreenImplementation* m_pImplementations = nullptr;
    const ScreenImplementationAssignment* m_pAssignments = nullptr;
    const ScreenFlowData* m_pFlows = nullptr;
    u32 m_ScreenCount = 0;
    u32 m_FlowCount = 0;
    bool m_bLinked = false;
};

} // namespace FE

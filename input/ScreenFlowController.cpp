/*
 * Counts the rows of the game's null-terminated tables and ties the controller to two framework
 * messages. Initialise keeps only the table pointers, so the tables must outlive the controller,
 * and the link flag pairs one linking with one unlinking in the destructor.
 */
#include "input/ScreenFlowController.h"

#include "foundation/events/FrameworkMessages.h"

namespace FE
{

const ScreenImplementation gGameScreenImplementations[] = {{nullptr}};
const ScreenImplementationAssignment gGameScreenAssignments[] = {{nullptr, nullptr}};
const ScreenFlowData gGameScreenFlows[] = {{nullptr}};

namespace
{
// Rows before the terminating one; at most limit rows are looked at.
template <typename Row, typename NameOf> u32 CountRows(const Row* rows, NameOf name)
{
    constexpr u32 kLimit = 1024;
    u32 count = 0;
    // The tests run in this order so that a null table counts as empty and row 1024 is never read,
    // even when the terminating row is missing.
    while (rows != nullptr && count < kLimit && name(rows[count]) != nullptr)
    {
        ++count;
    }
    return count;
}
} // namespace

ScreenFlowController::~ScreenFlowController()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgGSCRunningTick);
        UnLinkMsg(QXS::iMsgDoRender);
    }
}

void ScreenFlowController::Initialise(const ScreenImplementation* implementations,
                                      const ScreenImplementationAssignment* assignments,
                                      const ScreenFlowData* flows)
{
    m_pImplementations = implementations;
    m_pAssignments = assignments;
    m_pFlows = flows;
    m_ScreenCount =
        CountRows(assignments, [](const ScreenImplementationAssignment& r) { return r.mpScreenName; });
    m_FlowCount = CountRows(flows, [](const ScreenFlowData& r) { return r.mpName; });
    LinkEvents();
}

void ScreenFlowController::LinkEvents()
{
    // Initialise may run again with other tables; the counts are then taken afresh but the
    // messages stay linked just once.
    if (m_bLinked)
    {
        return;
    }
    LinkMsg(QXS::iMsgGSCRunningTick, nullptr, 0x8000);
    LinkMsg(QXS::iMsgDoRender, nullptr, 0x8000);
    m_bLinked = true;
}

void ScreenFlowController::HandleEvents(QXS::CMsg&) {}

} // namespace FE

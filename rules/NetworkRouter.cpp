/*
 * Empties the router's own queue into the dealer's or the simulator's, using one local handler for
 * both receiving and sending.
 */
#include "rules/NetworkRouter.h"

namespace Tenz
{

bool cNetworkRouter::Init(bool hosting, u32 simUID)
{
    m_bHosting = hosting;
    m_uiSimUID = simUID;
    return m_LocalHandler.Init(false, kRouterUID);
}

void cNetworkRouter::ForwardWaiting()
{
    u32 sender = 0;
    sPacket& packet = m_Packet;
    while (m_LocalHandler.ReceiveMsg(sender, packet))
    {
        // The address only selects a queue; the packet keeps its destination, and the original
        // sender is passed along so that the receiver does not see the router's id.
        const u32 destination = packet.uiDestinationID;
        if (destination == kDealerAddress)
        {
            if (m_bHosting)
                (void)m_LocalHandler.SendMsg(kDealerUID, packet, sender);
        }
        else if (destination == kAllSimulatorsAddress || destination == m_uiSimUID || destination == kNoUID)
        {
            (void)m_LocalHandler.SendMsg(kSimulatorBufferUID, packet, sender);
        }
    }
}

void cNetworkRouter::SetHostingDealer(bool hosting)
{
    m_bHosting = hosting;
    m_LocalHandler.SetHostingDealer(hosting);
}

} // namespace Tenz

// The router of one console: it drains the router's queue (6) and hands each
// packet to the dealer's queue or this console's simulator queue.
//
// In local play nothing is addressed to queue 6, so the router finds it empty on
// every update. In online play every packet to an address above 7 lands there:
// packets to the dealer (8) are passed on only while this console hosts the
// dealer, packets to every simulator (13), to this console's simulator or with
// no destination go to the simulator queue, and the rest are dropped. No
// transport to another console exists.
#pragma once

#include "rules/SharedMemoryPacketHandler.h"

namespace Tenz
{

class cNetworkRouter final : public cPacketHandler
{
public:
    // Stores whether this console hosts the dealer and its simulator id, and
    // starts the local handler with id 6. Answers the local handler's Init.
    bool Init(bool hosting, u32 simUID) override;
    using cPacketHandler::Init;
    void Deinit() override { m_LocalHandler.Deinit(); }
    // Forwards every waiting packet of queue 6 (in local play it is always
    // empty, and the update ends at once).
    bool Update() override
    {
        if (m_LocalHandler.HasRecordWaiting())
            ForwardWaiting();
        return true;
    }
    void SetHostingDealer(bool hosting) override;
    u32 GetUID() const override { return m_LocalHandler.GetUID(); }

    cSharedMemoryPacketHandler m_LocalHandler;
    // The packet an update reads into, kept so that its payload storage is
    // reused, not allocated per packet.
    sPacket m_Packet;
    bool m_bHosting = false;
    u32 m_uiSimUID = kFirstSimulatorID;

private:
    void ForwardWaiting();
};

} // namespace Tenz

// The queue of colour groups completed during play, waiting to be presented
// one by one: at most ten groups in arrival order, each at most once (a
// negative group, a group already waiting and an eleventh group are ignored).
// The squares' tile improvers fill it, scripts drain it and a game's tear-down
// empties it, both through the game shell.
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
    static constexpr s32 kMaxTenuries = 10;

    ManagerTenuriesGained() : BasicSingleton<ManagerTenuriesGained>(this) { RemoveAll(); }

    void Initialize() { RemoveAll(); }
    void RemoveAll()
    {
        for (s32& slot : m_aTenuriesGained)
            slot = -1;
        m_index = 0;
    }
    void AddNewTenura(s32 group)
    {
        if (group < 0 || m_index >= kMaxTenuries)
            return;
        for (const s32 slot : m_aTenuriesGained)
        {
            if (slot == group)
                return;
        }
        m_aTenuriesGained[m_index++] = group;
    }
    [[nodiscard]] bool DoNewTenuriesExist() const { return m_aTenuriesGained[0] != -1; }
    [[nodiscard]] s32 GetFirst() const { return m_aTenuriesGained[0]; }
    void RemoveFirst()
    {
        if (m_index == 0)
            return;
        for (s32 k = 0; k + 1 < kMaxTenuries; ++k)
            m_aTenuriesGained[k] = m_aTenuriesGained[k + 1];
        m_aTenuriesGained[kMaxTenuries - 1] = -1;
        --m_index;
    }
    [[nodiscard]] u32 GetQueueCount() const { return static_cast<u32>(m_index); }

private:
    s32 m_index = 0;
    s32 m_aTenuriesGained[kMaxTenuries];
};

} // namespace Entities

// The controller manager: a module with four controller slots (numbered 0-3)
// that maps players to controllers. Created with the game services; its Init
// does nothing. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerController final : public iModule, public BasicSingleton<ManagerController>
{
public:
    static constexpr u32 kSlotCount = 4;

    ManagerController() : BasicSingleton<ManagerController>(this)
    {
        for (u32 i = 0; i < kSlotCount; ++i)
        {
            m_Slots[i] = i;
        }
    }

    const char* GetpModuleName() const override { return "Entities::ManagerController"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    u32 GetSlot(u32 index) const { return m_Slots[index < kSlotCount ? index : 0]; }

private:
    u32 m_Slots[kSlotCount];
};

} // namespace Entities

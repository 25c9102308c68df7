// The player profiles: the profile slots and the current profile. Created with
// the game's own services and set to its defaults; the profiles themselves come
// with the game shell. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

class TenuraProfileManager : public BasicSingleton<TenuraProfileManager>
{
public:
    TenuraProfileManager() : BasicSingleton<TenuraProfileManager>(this) {}

    void SetDefaults() { m_CurrentSlot = 0; }
    s32 GetCurrentSlotIndex() const { return m_CurrentSlot; }

private:
    s32 m_CurrentSlot = -1;
};

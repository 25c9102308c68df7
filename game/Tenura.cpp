#include "game/Tenura.h"

Tenura Tenura::s_Singleton;

Tenura* Tenura::GetSingleton()
{
    return &s_Singleton;
}

void Tenura::AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats)
{
    if (slot >= kNumProfileSlots)
        return;
    ++m_Slots[slot].m_NumStats;
    m_Slots[slot].m_Last = stats;
}

void Tenura::DepositTenuraMoney(u32 slot, s32 amount)
{
    if (slot < kNumProfileSlots)
        m_Slots[slot].m_Deposited += amount;
}

void Tenura::ResetForGame()
{
    for (sSlotRecord& record : m_Slots)
        record = sSlotRecord();
    m_bQuitRequested = false;
    m_PayWinners = true;
    m_ShowGameSummary = false;
    m_TotalGameElapseTime = 0;
}

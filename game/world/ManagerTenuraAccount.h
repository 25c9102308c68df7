// The accounts and trades of the board game: the accounts data of the player
// raising cash and the trade records. Created with the game's own services;
// Initialize clears the current trade. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ManagerTenuraAccount final : public BasicSingleton<ManagerTenuraAccount>
{
public:
    ManagerTenuraAccount() : BasicSingleton<ManagerTenuraAccount>(this) {}

    void Initialize() { m_bTradeActive = false; }
    bool IsTradeActive() const { return m_bTradeActive; }

    // The accounts data of the player raising cash: creditor (-1 none) and the
    // amount owed.
    void ClearAccountsData()
    {
        m_PlayerOwedID = -1;
        m_AmountOwed = 0;
        m_bForTrade = false;
    }
    // Cleared and marked for a trade offer received.
    void SetupForTrade()
    {
        ClearAccountsData();
        m_bForTrade = true;
    }
    [[nodiscard]] bool IsForTrade() const { return m_bForTrade; }
    [[nodiscard]] s32 GetPlayerOwedID() const { return m_PlayerOwedID; }
    [[nodiscard]] s32 GetAmountOwed() const { return m_AmountOwed; }

private:
    bool m_bTradeActive = false;
    bool m_bForTrade = false;
    s32 m_PlayerOwedID = -1;
    s32 m_AmountOwed = 0;
};

} // namespace Entities

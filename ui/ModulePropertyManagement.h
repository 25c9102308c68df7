// The property-management screen: a person's buildings, sales and mortgages,
// with the portfolio of this turn's changes. Without its movie the screen only
// keeps the portfolio and writes each change reported to the scene log; the
// end of the turn clears it. One screen; main thread only.
//
// The portfolio is four lists of property ids, each id at most once a list: a
// buy takes the id out of the sells and a sale out of the buys; a mortgage and
// an unmortgage of one id cancel each other (the second takes the first out
// and is not listed).
#pragma once

#include <vector>

#include "rules/PresenterPropertyManagement.h"

namespace Entities
{

class ModulePropertyManagement final : public Tenz::iTQPresenterPropertyManagement
{
public:
    static constexpr size_t kMaxEntries = 64; // ids past this many in one list are dropped

    [[nodiscard]] static ModulePropertyManagement* GetSingleton();
    // The screen the person builds, sells and mortgages on, while one is up:
    // none yet, its movie's module is still to come.
    [[nodiscard]] static ModulePropertyManagement* GetModule() { return nullptr; }
    void StartPropertyManagementScreen();
    void ExitScreen();

    void PlayerPortfolioAddBuy(s32 property) override;
    void PlayerPortfolioAddSell(s32 property) override;
    void PlayerPortfolioAddMortgage(s32 property) override;
    void PlayerPortfolioAddUnMortgage(s32 property) override;
    void ClearPortfolio() override;

    [[nodiscard]] const std::vector<s32>& GetBuys() const { return m_Buys; }
    [[nodiscard]] const std::vector<s32>& GetSells() const { return m_Sells; }
    [[nodiscard]] const std::vector<s32>& GetMortgages() const { return m_Mortgages; }
    [[nodiscard]] const std::vector<s32>& GetUnMortgages() const { return m_UnMortgages; }
    // Whether there are changes to show on the board: on the classic board
    // buildings bought, on others buildings bought or mortgages changed; sales
    // never count.
    [[nodiscard]] bool HasChangesToShow(bool classicBoard) const;

private:
    std::vector<s32> m_Buys;
    std::vector<s32> m_Sells;
    std::vector<s32> m_Mortgages;
    std::vector<s32> m_UnMortgages;
};

} // namespace Entities

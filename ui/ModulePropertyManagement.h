// The property-management screen: a person's buildings, sales and mortgages,
// with the portfolio of this turn's changes. Without its movie the screen only
// keeps the portfolio (in the order the changes came) and writes each entry
// to the scene log; the end of the turn clears it. One screen; main thread only.
#pragma once

#include <vector>

#include "rules/PresenterPropertyManagement.h"

namespace Entities
{

class ModulePropertyManagement final : public Tenz::iTQPresenterPropertyManagement
{
public:
    enum class eEntry : s32
    {
        Buy,
        Sell,
        Mortgage,
        UnMortgage,
    };
    struct sPortfolioEntry
    {
        eEntry m_Kind = eEntry::Buy;
        s32 m_Property = 0;
        bool operator==(const sPortfolioEntry&) const = default;
    };
    static constexpr size_t kMaxEntries = 64; // later changes of a turn are dropped

    [[nodiscard]] static ModulePropertyManagement* GetSingleton();

    void PlayerPortfolioAddBuy(s32 property) override { Add(eEntry::Buy, property); }
    void PlayerPortfolioAddSell(s32 property) override { Add(eEntry::Sell, property); }
    void PlayerPortfolioAddMortgage(s32 property) override { Add(eEntry::Mortgage, property); }
    void PlayerPortfolioAddUnMortgage(s32 property) override { Add(eEntry::UnMortgage, property); }
    void ClearPortfolio() override { m_Portfolio.clear(); }

    [[nodiscard]] const std::vector<sPortfolioEntry>& GetPortfolio() const { return m_Portfolio; }

private:
    void Add(eEntry kind, s32 property);

    std::vector<sPortfolioEntry> m_Portfolio;
};

} // namespace Entities

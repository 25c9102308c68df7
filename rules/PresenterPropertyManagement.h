// The property-management screen of the people at the console: its portfolio
// lists what a person changed this turn (buildings bought and sold, mortgages
// placed and lifted). Computer players' changes are shown on the board instead.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterPropertyManagement
{
public:
    virtual ~iTQPresenterPropertyManagement() = default;

    virtual void PlayerPortfolioAddBuy(s32 property) = 0;
    virtual void PlayerPortfolioAddSell(s32 property) = 0;
    virtual void PlayerPortfolioAddMortgage(s32 property) = 0;
    virtual void PlayerPortfolioAddUnMortgage(s32 property) = 0;
    virtual void ClearPortfolio() = 0;
};

} // namespace Tenz

// The accounts overlay of a person at this console, on the headless display:
// the menu buttons, the overlay, the trade screen over it and the menu popup
// that the end of the accounts answers.
#include <gtest/gtest.h>

#include <memory>

#include "entities/ManagerEntity.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/rules/SimulatorFlowTestSupport.h"
#include "ui/ModuleHud.h"

namespace
{

using namespace FlowTest;
namespace S = eTQPlayerTurnState;
namespace T = TenuraTransactionType;

struct HudTable : Table
{
    std::unique_ptr<Entities::ManagerEntity> entities = StartEntities();
    Entities::ModuleHud& hud = *Entities::ModuleHud::GetModule();
    HudTable()
    {
        Tenz::sTQPresenter presenter = sim.GetPresenter();
        presenter.m_pHud = Entities::ModuleHud::GetPresenter();
        sim.SetPresenter(presenter);
        game.state.m_CurrentPlayer = 0;
        sim.SetPlayerActive(0, true);
        MakeLocal(0);
    }
    // An entity manager holding the display.
    static std::unique_ptr<Entities::ManagerEntity> StartEntities()
    {
        auto manager = std::make_unique<Entities::ManagerEntity>();
        EXPECT_EQ(manager->Init(), eCALL_SUCCESS);
        BoardEntities::PlaceOne(*manager, "Hud", new Entities::BlueprintModuleHud());
        return manager;
    }
    ~HudTable() override { static_cast<void>(entities->DeInit()); }
    void Step() { sim.RunTurnStateStep(0); }
};

TEST_F(HudTable, TheOverlayWaitsForTheTradeScreenAndEndsWhenTheAccountsFinish)
{
    (void)P(0).SetTurnState(S::ACCOUNTS);
    sim.SetPlayerReady(0, false);
    Step();
    EXPECT_EQ(P(0).m_ePlayerState, S::ACCOUNTS_SHOWING_OVERLAY);
    EXPECT_TRUE(hud.m_OverlayActive);
    EXPECT_EQ(hud.m_NeedAuctionButton, Tenz::eTQAuctionButton_None);

    hud.ShowTradeScreen(true);
    Step();
    EXPECT_EQ(P(0).m_ePlayerState, S::ACCOUNTS_TRADING);
    EXPECT_EQ(scene.timers, std::vector<u32>{T::DUMMYTRANSACTION_DISMISS_TRADESCREENS});
    Step();
    EXPECT_EQ(P(0).m_ePlayerState, S::ACCOUNTS_TRADING); // still trading
    hud.ShowTradeScreen(false);
    Step();
    EXPECT_EQ(P(0).m_ePlayerState, S::ACCOUNTS_SHOWING_OVERLAY);

    // The accounts finish: the open menu popup is answered with button 0 and
    // the turn ends.
    hud.ShowMenuPopup();
    Tenz::cPacketHandler::sPacket finished = Packet(T::ACCOUNTS_FINISHED, {0});
    (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &finished);
    EXPECT_EQ(hud.m_LastPopupButton, 0);
    EXPECT_FALSE(hud.m_MenuPopupActive);
    Step();
    EXPECT_EQ(P(0).m_ePlayerState, S::END_TURN);
}

TEST_F(HudTable, TheAuctionButtonFollowsAPendingPurchase)
{
    const struct
    {
        TurnState ifBankrupt;
        s32 amount;
        s32 cash;
        Tenz::eTQAuctionButton button;
    } cases[] = {
        {S::FAILED_TO_BUY, 300, 100, Tenz::eTQAuctionButton_Active},
        {S::FAILED_TO_BUY, 300, 500, Tenz::eTQAuctionButton_PayOffDebt},
        {S::FAILED_TO_BUY, 0, 100, Tenz::eTQAuctionButton_None},
        {S::BANKRUPT, 300, 100, Tenz::eTQAuctionButton_None},
    };
    for (const auto& c : cases)
    {
        P(0).SetMoney(c.cash);
        sim.m_MoneyTransaction.m_pPayer = &P(0);
        sim.m_MoneyTransaction.m_Amount = c.amount;
        sim.m_MoneyTransaction.m_NextStateIfBankrupt = c.ifBankrupt;
        sim.SetupHudButtons();
        EXPECT_EQ(hud.m_NeedAuctionButton, c.button) << c.amount << " " << c.cash;
        EXPECT_EQ(hud.m_RaiseMoneyAmount, c.amount);
    }
    // Without user input the buttons are left alone.
    sim.SetIsUserInputRequired(false);
    sim.m_MoneyTransaction.m_Amount = 77;
    sim.SetupHudButtons();
    EXPECT_EQ(hud.m_RaiseMoneyAmount, 300);
}

} // namespace

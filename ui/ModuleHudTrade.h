// The trade screen (screen 9): a person puts together a trade with one other
// player, or answers a proposal received (accept, reject or counter-offer). A
// trade exchanges properties, get-out-of-jail cards and cash between two
// players. The screen keeps both sides' selection in a table of 44 slots
// (0-39 the board's squares, 40 and 41 the two cards, 42 and 43 the cash of
// side 0 and side 1), works out the values, limits and the trade button its
// movie shows, and turns the selection into the accounts manager's trade
// record, which the rules engine judges and carries out.
//
// One movie, three views: the partner selection (0), the trade list (1) and
// the confirmation of a proposal received (2). The movie's natives
// (UIHudTrade) reach the one module through GetModule and do nothing when
// there is none. The movie is data: a slot, side, list position or digit it
// passes outside what the screen gave it does nothing, and an asset the
// screen marked unselectable stays so. Money is shown as the locale's money
// text. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "rules/clients/TenzTradeData.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Tenz
{
class cTQCGameState;
}

namespace Entities
{

class ModuleHudTrade final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 9; // UI_SCREEN_HUDTRADE
    static constexpr s32 kNumSlots = 44;
    static constexpr s32 kNumSquares = 40;
    static constexpr s32 kFirstCardSlot = 40;
    static constexpr s32 kNumCardSlots = 2;
    static constexpr s32 kFirstCashSlot = 42; // + side
    static constexpr s32 kMaxCash = 9999;
    static constexpr s32 kNumDigits = 4;
    // UI sounds.
    static constexpr s32 kSoundRefused = 14;
    static constexpr s32 kSoundDigitDown = 8;
    static constexpr s32 kSoundDigitUp = 9;

    enum TenuraTradeStatus : s32
    {
        TENURA_TRADE_INACTIVE = 0,
        TENURA_TRADE_SELECT_TRADE_PARTNER = 1,
        TENURA_TRADE_INITIALPROPOSAL = 2,
        TENURA_TRADE_PROPOSAL_RECEIVED = 3,
    };
    enum TenuraTrader : s32
    {
        TENURA_TRADER_PROPOSER = 0,
        TENURA_TRADER_RECEIVER = 1,
        NUM_TENURA_TRADERS = 2,
    };
    enum TenuraTradeScreen : s32
    {
        TENURA_TRADE_SCREEN_PLAYER_SELECT = 0,
        TENURA_TRADE_SCREEN_TRADE_LIST = 1,
        TENURA_TRADE_SCREEN_TRADE_CONFIRMATION = 2,
        NUM_TENURA_TRADE_SCREENS = 3,
    };
    enum TenuraTradePropertySelection : s32
    {
        TENURA_TRADE_PROPERTY_NOT_SELECTED = 0,
        TENURA_TRADE_PROPERTY_SELECTED = 1,
        TENURA_TRADE_PROPERTY_UNSELECTABLE = 2,
    };
    enum TenuraTradePropertyState : s32
    {
        TENURA_TRADE_PROPERTYSTATE_UNIMPROVED = 0,
        TENURA_TRADE_PROPERTYSTATE_ONE_HOUSE = 1,
        TENURA_TRADE_PROPERTYSTATE_FOUR_HOUSES = 4,
        TENURA_TRADE_PROPERTYSTATE_HOTEL = 5,
        TENURA_TRADE_PROPERTYSTATE_MORTGAGED = 6,
    };
    // One slot of the table.
    struct TenuraTradeData
    {
        TenuraTrader owner = NUM_TENURA_TRADERS;
        TenuraTradePropertySelection selectedStatus = TENURA_TRADE_PROPERTY_NOT_SELECTED;
        u32 cost = 0;
        TenuraTradePropertyState propertyState = TENURA_TRADE_PROPERTYSTATE_UNIMPROVED;
    };

    ModuleHudTrade(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleHudTrade() override;
    [[nodiscard]] static ModuleHudTrade* GetModule() { return m_CurrentModuleHudTrade; }

    // MESSAGE_KYV_TRADE_PROPOSAL shows the accounts manager's trade record in
    // the confirmation view.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // The game's calls.
    // Opens the screen for the UI's current player as the proposer.
    void StartInitialTrade();
    // Shows a proposal (null: nothing) from the receiver's side.
    void TradeProposalReceived(const TenzTradeData* record);
    // Closes whatever view is open; a received proposal is rejected.
    void CloseAllTradeScreens();
    [[nodiscard]] bool IsShowing() const { return m_CurrentStatus != TENURA_TRADE_INACTIVE; }
    // Whether player a could trade anything with player b (both seats of the
    // game, b in play, each with something the other could take).
    [[nodiscard]] static bool CanPotentiallyTradeWithPlayer(s32 a, s32 b);

    // The movie's calls.
    void TradingPartnerSelected(s32 position);
    void AssetSelected(TenuraTrader side, s32 slot, bool selected);
    void NonTradableAsset();
    void AddCashPressed(s32 side);
    // direction 1 steps the digit down, any other value up.
    void CashValueAdjustedButton(s32 position, s32 direction);
    void ResetCash();
    void CashAdded();
    void CashCancelled();
    void TradeProposed();
    void TradeAccepted();
    void TradeRejected();
    void TradeCountered();
    void BackButtonPressed(s32 view);

    [[nodiscard]] const TenuraTradeData& Slot(s32 slot) const { return m_PropertyList[slot]; }
    // The value of what a side gives, as its trade value shows it.
    [[nodiscard]] s64 ComputeTradeValue(TenuraTrader side) const;
    // The cash a side's player could raise: money, the mortgage value of the
    // unselected unmortgaged properties and the sale value of buildings.
    [[nodiscard]] s64 RecalculateCashAvailable(TenuraTrader side) const;
    // Whether the trade button shows.
    [[nodiscard]] bool TradeButtonShown() const;

    TenuraTradeStatus m_CurrentStatus = TENURA_TRADE_INACTIVE;
    s32 m_Proposer = -1;
    s32 m_Receiver = -1;
    TenuraTrader m_CashEntryOwner = NUM_TENURA_TRADERS;
    bool m_ValidTransaction = false;
    bool m_PrevMouseState = false;
    bool m_CashPopupShowing = false;
    bool m_CancellingCashEntry = false;
    bool m_AddingCashEntry = false;
    TenuraTradeScreen m_OriginalScreen = NUM_TENURA_TRADE_SCREENS;
    s32 m_TokenId[4] = {-1, -1, -1, -1};
    s32 m_PlayerIndex[2] = {-1, -1};
    s32 m_TradingPartners[4] = {-1, -1, -1, -1};
    TenuraTradeData m_PropertyList[kNumSlots];
    u32 m_CashOnHand[2] = {};
    u32 m_CashAvailable[2] = {};
    s32 m_CashDigits[kNumDigits] = {};
    s32 m_CashDigitsChanger[kNumDigits] = {};
    TenzTradeData m_TenzTradeData;

private:
    static Tenz::cTQCGameState* Game();
    // The partner list for proposer; the number of partners.
    s32 SetupTradePlayers(s32 proposer);
    void ResetTable();
    // No cash entry under way: no owner, the digits 0, no popup.
    void ResetCashEntry();
    void AddPlayerAssetsToTradeScreen(s32 player, TenuraTrader side,
                                      const Tenz::cTQC_PropertyList* selection);
    // Assets a side may not give, as the rules for improved property say.
    void ApplyImprovedPropertyRule(TenuraTrader side);
    void SetCashOnHand(TenuraTrader side);
    void ShowSlot(s32 slot);
    void ShowCashSlots();
    // Every square slot owned by either side, in the display order.
    void ShowSquares();
    void ShowCardSlots();
    void SetPlayerData(const char* function, TenuraTrader side);
    void SetTradeButton();
    void SetTradeValues();
    void RefreshButtonAndValues();
    // Accept or reject the proposal received.
    void Answer(bool accept);
    void PopulateDataFromTenzTradeData(const TenzTradeData& record, s32 viewer);
    // The confirmation view of the record (as received or as built).
    void ShowReceived(const TenzTradeData& record);
    void OpenTradeScreen(TenuraTradeScreen view);
    void RestorePointer();
    void CloseScreenAsset(TenuraTradeScreen view);
    void SetupHudButtonsAndOverlay();
    // The amount of the digits; in the scratch copy with scratch.
    [[nodiscard]] s32 DigitsAmount(const s32 (&digits)[kNumDigits]) const;
    [[nodiscard]] s32 SelectedCards(TenuraTrader side) const;

    bool m_PointerSaved = false;
    static inline ModuleHudTrade* m_CurrentModuleHudTrade = nullptr;
};

class BlueprintModuleHudTrade final : public BlueprintModuleBase
{
public:
    BlueprintModuleHudTrade() { SetKindOf(KindOf::KINDOF_HUDTRADE); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleHudTrade(this, entity); }
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The trade movie's object, "UIHudTrade": its natives (each reads integer
// arguments and answers undefined) forward to the module.
class UIHudTrade final : public KyvExtObject
{
public:
    UIHudTrade() : KyvExtObject(32) {}
    const char* GetName() override { return "UIHudTrade"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

// The property-management screen (screen 10): the person whose turn it is
// plans buildings bought and sold and mortgages placed and lifted on the
// properties he owns. The screen keeps each owned square's state as the game
// has it and as the person wants it, holds the edits to the building rules
// (whole groups, even building, the bank's houses and hotels, no building on a
// mortgage), shows the cash and buildings left after the changes, and on
// confirmation sends every change to the rules engine as one batch through the
// person's client. The build button of the display's turn menu opens it; the
// decision timer closes it.
//
// The movie is data: a square it names outside the board or not owned, an
// option it has no button for, or any call once the screen closed changes
// nothing.
//
// The portfolio is kept apart (one record for the whole program): the
// buildings and mortgages a person changed this turn, as the rules engine
// reports them; each id at most once a list; a buy takes the id out of the
// sells and a sale out of the buys; a mortgage and an unmortgage of one id
// cancel each other. Main thread only.
#pragma once

#include <vector>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "rules/PresenterPropertyManagement.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

class cTQPropertyTile;

namespace Entities
{

class TurnPortfolio final : public Tenz::iTQPresenterPropertyManagement
{
public:
    static constexpr size_t kMaxEntries = 64; // ids past this many in one list are dropped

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

class ModulePropertyManagement final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 10; // UI_SCREEN_HUDMANAGEMENT
    static constexpr s32 kNumSquares = 40;
    static constexpr s32 kNoSquare = 40;
    static constexpr s32 kHotelSlot = 5;
    static constexpr s32 kMaxPartners = 3;
    static constexpr s32 kPopUpSeconds = 3;

    enum TenuraMortgagePropertyState : s32
    {
        TENURA_MORTGAGESTATE_UNMORTGAGED = 0,
        TENURA_MORTGAGESTATE_MORTGAGED = 1,
        TENURA_MORTGAGESTATE_TO_BE_MORTGAGED = 2,
        TENURA_MORTGAGESTATE_TO_BE_UNMORTGAGED = 3,
    };
    enum TenuraManagementHouseState : s32
    {
        TENURA_MANAGEMENT_HOUSE_STATE_UNBUILT_HOUSE = 0,
        TENURA_MANAGEMENT_HOUSE_STATE_EXISTING_HOUSE = 1,
        TENURA_MANAGEMENT_HOUSE_STATE_BUILD_HOUSE = 2,
        TENURA_MANAGEMENT_HOUSE_STATE_SELL_HOUSE = 3,
        TENURA_MANAGEMENT_HOUSE_STATE_NO_HOUSE_OPTION = 4,
    };
    enum TenuraManagementOption : s32
    {
        TENURA_MANAGEMENT_BUY_HOUSE = 0,
        TENURA_MANAGEMENT_SELL_HOUSE = 1,
        TENURA_MANAGEMENT_MORTGAGE = 2,
        TENURA_MANAGEMENT_UNMORTGAGE = 3,
    };
    // The options value the movie gets for a square.
    static constexpr s32 kOptionsUnmortgageOnly = 1;
    static constexpr s32 kOptionsAll = 4;
    // The bits of one change in the batch sent to the rules engine.
    static constexpr u32 kWordSell = 0x40;
    static constexpr u32 kWordBuild = 0x20;
    static constexpr u32 kWordUnmortgage = 0x10;
    static constexpr u32 kWordMortgage = 0x08;

    // One square of the board.
    struct TenuraPropertyManagementData
    {
        bool isOwned = false;
        TenuraMortgagePropertyState mortgageStateOriginal = TENURA_MORTGAGESTATE_UNMORTGAGED;
        TenuraMortgagePropertyState mortgageStateDesired = TENURA_MORTGAGESTATE_UNMORTGAGED;
        s32 numHousesOriginal = -1;
        s32 numHousesDesired = -1;
        bool isTenura = false;
        s32 tenuraPartners[kMaxPartners] = {kNoSquare, kNoSquare, kNoSquare};
        s32 options = kOptionsAll;
    };

    ModulePropertyManagement(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModulePropertyManagement() override;
    [[nodiscard]] static ModulePropertyManagement* GetModule() { return m_Module; }
    // The portfolio the rules engine fills (there is one, screen or not).
    [[nodiscard]] static TurnPortfolio& GetPortfolio();

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // Opens the screen for the UI's current player.
    void StartPropertyManagementScreen();
    // Closes without changes and gives the turn menu back.
    void ExitScreen();
    // Sends the planned changes (none: as ExitScreen) unless the bank or the
    // cash cannot cover them.
    void EnterButtonPressed();
    void SetPropertySelected(s32 square);
    // One edit of a square (option: TenuraManagementOption; the unmortgage
    // option is no edit: lifting goes through the mortgage toggle).
    void UpdateSelectedProperty(s32 square, s32 option);
    void WarningContinuePressed();

    [[nodiscard]] const TenuraPropertyManagementData& Record(s32 square) const
    {
        return m_PropertyManagementData[square];
    }
    // The houses and hotels in use once the changes are made.
    void ComputeTotalHousesAndHotelsUsed(s32& houses, s32& hotels) const;
    // The player's money after the changes.
    [[nodiscard]] s64 ComputeCashAfterTransactions() const;
    [[nodiscard]] bool IsActive() const { return m_IsActive; }

    // The board's entity of a square (null for none); the scripts' side
    // knows the board.
    using SquareEntityLookup = Entity* (*)(u32 square);
    // The turn's changes accepted on the board: each listed property's
    // square hears of its purchase, sale, mortgage or unmortgage; then the
    // property to view is chosen.
    void PlayerPortfolioExecute(SquareEntityLookup squareOf);
    // The portfolio view: each listed property's square builds, demolishes,
    // mortgages or unmortgages its models.
    void DevelopPortfolioBuildings(SquareEntityLookup squareOf);
    // The listed property whose square stands highest (the one entry at
    // that level, else the highest id there), its owner's avatar reacting;
    // -1 for none.
    s32 DeterminPortfolioPropertyToView(SquareEntityLookup squareOf);

    s32 m_CurrentPlayer = -1;
    s32 m_CurrentPropertySelected = kNoSquare;
    bool m_PrevMouseState = false;
    bool m_IsInPortfolioView = false;
    s32 m_PropertyIndexToView = -1;
    bool m_ExitScreenEnabled = true; // closed until the screen opens
    TenuraPropertyManagementData m_PropertyManagementData[kNumSquares];

private:
    void ResetRecords();
    void PopulatePropertyManagementScreen();
    void ShowProperty(s32 square, const cTQPropertyTile& tile);
    void UpdateIndividualProperty(s32 square);
    void RefreshScreenData();
    void Refuse(const char* textId);
    void Build(s32 square);
    void Sell(s32 square);
    void ToggleMortgage(s32 square);
    // The square's owned property of the player, or null.
    [[nodiscard]] cTQPropertyTile* OwnedProperty(s32 square) const;
    [[nodiscard]] bool HasChanges() const;
    void SendTransactions();
    void OpenScreen();
    void CloseScreen();

    static inline ModulePropertyManagement* m_Module = nullptr;
};

class BlueprintModulePropertyManagement final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModulePropertyManagement() { SetKindOf(KindOf::KINDOF_PROPERTYMANAGEMENT); }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ModulePropertyManagement(this, entity);
    }
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The property-management movie's object, "UIPropertyManagement": its natives
// forward to the module.
class UIPropertyManagement final : public KyvExtObject
{
public:
    UIPropertyManagement() : KyvExtObject(16) {}
    const char* GetName() override { return "UIPropertyManagement"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI

/*
 * Runs the property management screen, where the player plans building, selling and mortgaging,
 * and keeps the lists of property changes that the board then acts out. Opening the screen takes a
 * record per owned square with an original and a desired state; edits from the movie change only
 * the desired one and redraw it. The bank's buildings and the player's cash are worked out from
 * those records, and confirming sends the differences to the rules client as one multi-transaction
 * message. So the records must be filled before any edit, total or send. The portfolio lists are
 * separate: they hold property ids, not squares, and outlive the screen module.
 */
#include "ui/ModulePropertyManagement.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/Locale.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "text/StringManager.h"
#include "ui/DeedText.h"
#include "ui/KyvManager.h"
#include "ui/ModuleHud.h"
#include "ui/MoneyText.h"
#include "ui/PropertyDisplayOrder.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;
using M = ModulePropertyManagement;

// Takes the id's first entry out of the list; whether there was one.
bool Remove(std::vector<s32>& list, s32 property)
{
    // AddOnce keeps an id at most once per list, so taking out the first match removes the
    // property altogether.
    const auto at = std::find(list.begin(), list.end(), property);
    if (at == list.end())
        return false;
    list.erase(at);
    return true;
}

// A property already listed, or one that comes when the list holds kMaxEntries, is left out
// without a word to the caller.
void AddOnce(std::vector<s32>& list, s32 property)
{
    if (list.size() < TurnPortfolio::kMaxEntries &&
        std::find(list.begin(), list.end(), property) == list.end())
        list.push_back(property);
}

void Log(const char* kind, s32 property)
{
    SceneLog::Write("property-management portfolio %s %d", kind, static_cast<int>(property));
}

// Null while there is no shell or no game. Callers ask again each time instead of keeping the
// pointer, so each of them has its own null check.
Tenz::cTQCGameState* Game()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

Tenz::cTQCSimulator* Simulator()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetSimulator() : nullptr;
}

// Null without a game. Callers then count with totals and rates of 0, so a missing rule set means
// a bank with no houses or hotels.
const cTenuraProfile::ClassicRuleSet* Rules()
{
    const Tenz::cTQCGameState* game = Game();
    return game != nullptr ? game->GetRuleSet() : nullptr;
}

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(M::kScreenId, function);
}

bool IsStreet(const cTQPropertyTile& tile)
{
    return tile.GetPropertyType() == ePT_Site;
}

// Without rules building is not even, so edits then touch only the chosen street.
bool EvenBuilding()
{
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    return rules != nullptr && rules->mEvenlyBuildHouses == EVEN_BUILD;
}

// The streets that build in step with this one: the rest of its group while
// building is even, none otherwise.
std::span<const s32> StepPartners(const M::TenuraPropertyManagementData& record, bool even)
{
    if (!even)
        return {};
    // Partners are stored from the front of the array and the rest stays kNoSquare, so the first
    // kNoSquare ends the span. A group the player does not hold in full has no partners stored and
    // gives an empty span even when building is even.
    const s32* end =
        std::find(std::begin(record.tenuraPartners), std::end(record.tenuraPartners), M::kNoSquare);
    return {std::begin(record.tenuraPartners), end};
}

// How one building slot shows: slot 1-4 a house, 5 the hotel; o the level
// the game has, d the one wanted, h the hotel level.
M::TenuraManagementHouseState SlotState(s32 slot, s32 o, s32 d, s32 h)
{
    if (slot == M::kHotelSlot)
    {
        // The hotel is compared with h, not with slot number 5, because the rules can put the
        // hotel at a lower level. With h 5, o 5 and d 4 this slot shows as being sold, while slots
        // 1 to 4 show as existing houses.
        if (d < h)
            return o < h ? M::TENURA_MANAGEMENT_HOUSE_STATE_UNBUILT_HOUSE
                         : M::TENURA_MANAGEMENT_HOUSE_STATE_SELL_HOUSE;
        return o < d ? M::TENURA_MANAGEMENT_HOUSE_STATE_BUILD_HOUSE
                     : M::TENURA_MANAGEMENT_HOUSE_STATE_EXISTING_HOUSE;
    }
    // House slots from the hotel level up do not exist: with h 4 only slots 1 to 3 can hold a
    // house and slot 4 shows no option.
    if (slot >= h)
        return M::TENURA_MANAGEMENT_HOUSE_STATE_NO_HOUSE_OPTION;
    // Slots above the wanted level are empty or being sold, the others are standing or being
    // built. With o 1 and d 3, slot 1 exists, slots 2 and 3 are to be built and slot 4 is unbuilt.
    if (d < slot)
        return o < slot ? M::TENURA_MANAGEMENT_HOUSE_STATE_UNBUILT_HOUSE
                        : M::TENURA_MANAGEMENT_HOUSE_STATE_SELL_HOUSE;
    return o < slot ? M::TENURA_MANAGEMENT_HOUSE_STATE_BUILD_HOUSE
                    : M::TENURA_MANAGEMENT_HOUSE_STATE_EXISTING_HOUSE;
}

} // namespace

// Buying and selling the same property replace each other: the later call wins, and the property
// is never in both lists. This differs from the mortgage pair, where opposite calls cancel out.
void TurnPortfolio::PlayerPortfolioAddBuy(s32 property)
{
    Log("buy", property);
    static_cast<void>(Remove(m_Sells, property));
    AddOnce(m_Buys, property);
}

void TurnPortfolio::PlayerPortfolioAddSell(s32 property)
{
    Log("sell", property);
    static_cast<void>(Remove(m_Buys, property));
    AddOnce(m_Sells, property);
}

// A mortgage that follows a listed unmortgage brings the property back to where it began, so the
// pair cancels and neither list keeps it. Only without such an entry is the mortgage listed.
void TurnPortfolio::PlayerPortfolioAddMortgage(s32 property)
{
    Log("mortgage", property);
    if (!Remove(m_UnMortgages, property))
        AddOnce(m_Mortgages, property);
}

// The mirror of the mortgage case: property 12 mortgaged and then unmortgaged ends in neither
// list.
void TurnPortfolio::PlayerPortfolioAddUnMortgage(s32 property)
{
    Log("unmortgage", property);
    if (!Remove(m_Mortgages, property))
        AddOnce(m_UnMortgages, property);
}

// Also ends the portfolio view that DevelopPortfolioBuildings turned on, if a screen module is
// alive. The lists are emptied either way.
void TurnPortfolio::ClearPortfolio()
{
    m_Buys.clear();
    m_Sells.clear();
    m_Mortgages.clear();
    m_UnMortgages.clear();
    if (ModulePropertyManagement* screen = ModulePropertyManagement::GetModule())
        screen->m_IsInPortfolioView = false;
}

// Sales alone never count as something to show. On the classic board mortgages do not count
// either, only buys.
bool TurnPortfolio::HasChangesToShow(bool classicBoard) const
{
    if (classicBoard)
        return !m_Buys.empty();
    return !m_Buys.empty() || !m_Mortgages.empty() || !m_UnMortgages.empty();
}

ModulePropertyManagement::ModulePropertyManagement(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
    ResetRecords();
    // The newest instance becomes the one GetModule hands out.
    m_Module = this;
}

ModulePropertyManagement::~ModulePropertyManagement()
{
    // Only the registered instance clears the pointer, so destroying an older module does not
    // unhook a newer one.
    if (m_Module == this)
        m_Module = nullptr;
}

// The portfolio is a function-local static, so it is made at first use and can be filled, read and
// cleared when no screen module exists.
TurnPortfolio& ModulePropertyManagement::GetPortfolio()
{
    static TurnPortfolio s_Portfolio;
    return s_Portfolio;
}

BlueprintModuleBase* BlueprintModulePropertyManagement::Construct()
{
    return ConstructBlueprintModule<BlueprintModulePropertyManagement>(
        "GeneratedBlueprintModulePropertyManagement");
}

// Messages have no effect here; each is reported as handled. The screen is driven by direct calls
// and by the movie's natives instead.
bool ModulePropertyManagement::HandleMessage(const Message& message, u32 sender)
{
    (void)message, (void)sender;
    return true;
}

// While open the management emoticon stays up for the player managing.
s32 ModulePropertyManagement::Update(const cTime& time)
{
    // The base update runs even while the screen is closed; only the emoticon depends on the
    // screen being open.
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!m_IsActive || !IsActivated())
        return 0;
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->UpdateEmoticonStatus(m_CurrentPlayer, TENURA_HUD_EMOTICON_TYPE_MANAGEMENT, time);
    return 0;
}

bool ModulePropertyManagement::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModulePropertyManagementGet",
                                                                 typeHash, attribute, out);
}

bool ModulePropertyManagement::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModulePropertyManagementSet",
                                                                 typeHash, attribute, value);
}

// Puts back default records, with no owner, no partners and no changes, so that nothing wanted in
// an earlier visit can leak into the next one.
void ModulePropertyManagement::ResetRecords()
{
    std::fill(std::begin(m_PropertyManagementData), std::end(m_PropertyManagementData),
              TenuraPropertyManagementData());
}

// The gate for the screen's work on squares: it gives the tile only if the square is on the board
// and the managing player owns it at this moment, null otherwise. Ownership is read from the live
// game, not from the record, so a square lost while the screen is open drops out of the totals and
// of the message sent.
cTQPropertyTile* ModulePropertyManagement::OwnedProperty(s32 square) const
{
    Tenz::cTQCGameState* game = Game();
    if (game == nullptr || square < 0 || square >= kNumSquares)
        return nullptr;
    cTQPropertyTile* tile = game->GetProperty(game->GetPropertyID(square));
    const Tenz::cTQPlayerState* player = game->GetPlayer(m_CurrentPlayer);
    return tile != nullptr && player != nullptr && tile->GetOwner() == player ? tile : nullptr;
}

// The order matters. The exit flag is cleared first because edits are refused while it is set, the
// records come next, and the refresh is last because its totals are computed from the records.
void ModulePropertyManagement::StartPropertyManagementScreen()
{
    m_ExitScreenEnabled = false;
    PopulatePropertyManagementScreen();
    OpenScreen();
    RefreshScreenData();
}

void ModulePropertyManagement::PopulatePropertyManagementScreen()
{
    // Cleared before the player is looked up, so that with no game or no player the screen is left
    // with empty records.
    ResetRecords();
    Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* player =
        game != nullptr ? game->GetPlayer(UIScreenManager::m_CurrentPlayerIndex) : nullptr;
    // Ownership tests and totals use this player from here on, even if the UI manager's current
    // player index changes later.
    m_CurrentPlayer = player != nullptr ? player->GetPlayerID() : -1;
    if (player == nullptr)
        return;
    // The same amount goes out twice, as money now and money after the changes, since nothing has
    // been changed yet. RefreshScreenData later sends the two apart.
    const MoneyText money = FormatMoney(player->GetMoney());
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerData", "%d%L%L",
                                                   static_cast<int>(m_CurrentPlayer), money.text, money.text);
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = OwnedProperty(square);
        if (tile == nullptr)
            continue;
        TenuraPropertyManagementData& record = m_PropertyManagementData[square];
        record.isOwned = true;
        const cTQTenura* group = tile->GetTenura();
        // True only if the player holds the whole group. Partners are stored only then, so even
        // building never reaches a street of another player.
        record.isTenura = group != nullptr && group->PlayerHoldsTenura(player);
        s32 partner = 0;
        // Collects the other tiles of the group by their square, skipping this tile itself.
        // Squares off the board are left out because the stored values are later used directly as
        // indexes into the records.
        for (s32 i = 0; record.isTenura && i < group->GetNumProperties() && partner < kMaxPartners; ++i)
            if (const cTQPropertyTile* other = group->GetProperty(i);
                other != nullptr && other != tile && other->GetTileID() < static_cast<u32>(kNumSquares))
                record.tenuraPartners[partner++] = static_cast<s32>(other->GetTileID());
        const bool mortgaged = tile->IsMortgaged();
        record.mortgageStateOriginal =
            mortgaged ? TENURA_MORTGAGESTATE_MORTGAGED : TENURA_MORTGAGESTATE_UNMORTGAGED;
        record.options = mortgaged ? kOptionsUnmortgageOnly : kOptionsAll;
        // A mortgaged property starts at level 0, as does anything that is not a street. The clamp
        // keeps the level between 0 and the hotel level, which the slot states, the totals and the
        // step counts rely on.
        record.numHousesOriginal =
            IsStreet(*tile) && !mortgaged ? std::clamp(tile->GetLevel(), 0, HotelLevel(*tile)) : 0;
        // Desired starts equal to original. The difference between the two is what counts as a
        // change, so an untouched record sends nothing.
        record.mortgageStateDesired = record.mortgageStateOriginal;
        record.numHousesDesired = record.numHousesOriginal;
    }
    // A second pass, because the movie gets the properties in display order while the records were
    // filled in board order.
    for (const s32 square : kPropertyDisplayOrder)
        if (const cTQPropertyTile* tile = OwnedProperty(square))
            ShowProperty(square, *tile);
}

void ModulePropertyManagement::ShowProperty(s32 square, const cTQPropertyTile& tile)
{
    const TenuraPropertyManagementData& record = m_PropertyManagementData[square];
    const s32 hotel = HotelLevel(tile);
    const bool street = IsStreet(tile);

    // The deed's building costs.
    char16_t deed[kDeedChars] = {};
    FormatDeedBuildingCosts(tile, deed);
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    const MoneyText value = FormatMoney(tile.m_Value);
    const MoneyText mortgage = FormatMoney(tile.m_MortgageValue);
    const MoneyText unmortgage =
        FormatMoney(tile.GetUnMortgageValue(rules != nullptr ? rules->mMortgageRate : 0));
    // The format letters must match the arguments one for one: %d takes an int, hence the casts,
    // and %L a wide text.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetPropertyData", "%d%d%L%L%L%L%L%d", static_cast<int>(square),
        static_cast<int>(record.mortgageStateOriginal), tile.GetName(), value.text, mortgage.text,
        unmortgage.text, deed, static_cast<int>(record.options));

    MoneyText rents[cTQPropertyTile::kNumLevels];
    // Utilities show 0 on all levels, as their rent is not asked for by number of houses.
    for (s32 level = 0; level < cTQPropertyTile::kNumLevels; ++level)
        rents[level] = FormatMoney(tile.GetPropertyType() == ePT_Utility ? 0 : tile.GetRentFromHouses(level));
    // A street's base rent is headed as a rent.
    char16_t base[MoneyText::kChars * 2] = {};
    FormatBaseRent(tile, rents[0].text, base);
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetPropertyRent", "%d%L%L%L%L%L%L", static_cast<int>(square), base, rents[1].text,
        rents[2].text, rents[3].text, rents[4].text, rents[5].text);
    // Only streets have building slots, so other properties end with their rent.
    if (!street)
        return;
    // Index 0 is unused so that indexes match the slot numbers 1 to 5.
    s32 states[kHotelSlot + 1] = {};
    const s32 level = record.numHousesOriginal;
    for (s32 slot = 1; slot <= kHotelSlot; ++slot)
        states[slot] = slot >= hotel && slot < kHotelSlot ? TENURA_MANAGEMENT_HOUSE_STATE_NO_HOUSE_OPTION
                       : slot <= level                    ? TENURA_MANAGEMENT_HOUSE_STATE_EXISTING_HOUSE
                                                          : TENURA_MANAGEMENT_HOUSE_STATE_UNBUILT_HOUSE;
    // The hotel slot is set apart from the loop because the hotel may come at a level below 5.
    // With the hotel at level 4 and the street at 4, the loop's test of 5 against 4 would show an
    // empty slot, while this line shows the hotel as standing.
    states[kHotelSlot] = level >= hotel ? TENURA_MANAGEMENT_HOUSE_STATE_EXISTING_HOUSE
                                        : TENURA_MANAGEMENT_HOUSE_STATE_UNBUILT_HOUSE;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetImprovementData", "%d%d%d%d%d%d",
                                                   static_cast<int>(square), states[1], states[2], states[3],
                                                   states[4], states[5]);
}

// Redraws the five slots of one street from its original and desired levels. Whoever changes a
// desired level must call it for that square, partners included, or the movie keeps showing the
// old plan.
void ModulePropertyManagement::UpdateIndividualProperty(s32 square)
{
    const cTQPropertyTile* tile = OwnedProperty(square);
    if (tile == nullptr || !IsStreet(*tile))
        return;
    const TenuraPropertyManagementData& record = m_PropertyManagementData[square];
    const s32 hotel = HotelLevel(*tile);
    // The movie counts the slots from 0 here, so slot 1 goes out as 0 and the hotel as 4.
    for (s32 slot = 1; slot <= kHotelSlot; ++slot)
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "UpdateImprovementData", "%d%d%d", static_cast<int>(square),
            static_cast<int>(slot - 1),
            static_cast<int>(SlotState(slot, record.numHousesOriginal, record.numHousesDesired, hotel)));
}

// Counts the buildings in use as if the plan were carried out: other players by what they have in
// the game, the managing player by the desired levels. The bank's stock less these numbers is what
// is left for further building.
void ModulePropertyManagement::ComputeTotalHousesAndHotelsUsed(s32& houses, s32& hotels) const
{
    houses = 0;
    hotels = 0;
    const Tenz::cTQCGameState* game = Game();
    if (game == nullptr)
        return;
    for (s32 other = 0; other < 4; ++other)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(other);
        // The managing player is skipped here, as the loop over the squares below counts those
        // buildings from the records; otherwise they would count twice.
        if (other == m_CurrentPlayer || player == nullptr || !player->IsInPlay())
            continue;
        houses += player->GetNumHouses();
        hotels += player->GetNumHotels();
    }
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = OwnedProperty(square);
        if (tile == nullptr || !IsStreet(*tile))
            continue;
        const s32 desired = m_PropertyManagementData[square].numHousesDesired;
        // A street at the hotel level uses one hotel and no houses. With the hotel at level 5,
        // streets wanted at 5, 4 and 3 add one hotel and seven houses.
        if (desired == HotelLevel(*tile))
            ++hotels;
        else
            houses += std::max(desired, 0);
    }
}

// Starts from the player's present money and adds or takes off what each difference between
// original and desired costs. The result may be negative; edits do not stop at that, only
// confirming does. Returns 0 without a player.
s64 ModulePropertyManagement::ComputeCashAfterTransactions() const
{
    const Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(m_CurrentPlayer) : nullptr;
    if (player == nullptr)
        return 0;
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    const s32 mortgageRate = rules != nullptr ? rules->mMortgageRate : 0;
    const s32 sellRate = rules != nullptr ? rules->mSellHouseRate : 0;
    s64 cash = player->GetMoney();
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = OwnedProperty(square);
        if (tile == nullptr)
            continue;
        const TenuraPropertyManagementData& record = m_PropertyManagementData[square];
        // Mortgaging brings in the mortgage value, lifting one costs the unmortgage value at the
        // rules' rate.
        if (record.mortgageStateDesired != record.mortgageStateOriginal)
            cash += record.mortgageStateDesired == TENURA_MORTGAGESTATE_MORTGAGED
                        ? tile->m_MortgageValue
                        : -static_cast<s64>(tile->GetUnMortgageValue(mortgageRate));
        if (!IsStreet(*tile) || record.numHousesDesired == record.numHousesOriginal)
            continue;
        const s32 hotel = HotelLevel(*tile);
        s64 steps = record.numHousesOriginal - record.numHousesDesired;
        // Going to or from the hotel is one step priced as a hotel, the remaining steps are priced
        // as houses. From level 5 to 3 with the hotel at 5 there are two steps: one hotel refund
        // and one house refund.
        const bool hotelInvolved = record.numHousesOriginal >= hotel || record.numHousesDesired >= hotel;
        if (steps > 0)
        {
            if (hotelInvolved)
            {
                cash += cTQPropertyTile::RefundFor(sellRate, tile->GetHotelCost());
                --steps;
            }
            cash += steps * cTQPropertyTile::RefundFor(sellRate, tile->GetHouseCost());
        }
        else
        {
            // Building counts steps the other way round, so the negative difference is turned
            // positive. From 3 to 5 with the hotel at 5 this pays for one hotel and one house.
            steps = -steps;
            if (hotelInvolved)
            {
                cash -= tile->GetHotelCost();
                --steps;
            }
            cash -= steps * tile->GetHouseCost();
        }
    }
    return cash;
}

// Shows the money before and after the plan and the buildings left in the bank. Build, Sell and
// the mortgage branch of UpdateSelectedProperty each end with it, since any edit can move these
// figures.
void ModulePropertyManagement::RefreshScreenData()
{
    const Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(m_CurrentPlayer) : nullptr;
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    if (player == nullptr)
        return;
    const MoneyText money = FormatMoney(player->GetMoney());
    const MoneyText left = FormatMoney(ComputeCashAfterTransactions());
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdatePlayerData", "%L%L", money.text,
                                                   left.text);
    s32 houses = 0;
    s32 hotels = 0;
    ComputeTotalHousesAndHotelsUsed(houses, hotels);
    char text[16];
    std::snprintf(text, sizeof text, "%d", (rules != nullptr ? rules->mTotalNumHouses : 0) - houses);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetTotalHouses", "%s", text);
    std::snprintf(text, sizeof text, "%d", (rules != nullptr ? rules->mTotalNumHotels : 0) - hotels);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetTotalHotels", "%s", text);
}

// The text and its time are set before the pop-up is shown. This only informs the player: it does
// not stop the caller, who has to return where the edit must not go on.
void ModulePropertyManagement::Refuse(const char* textId)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPopUpMessage", "%s%d", textId,
                                                   static_cast<int>(kPopUpSeconds));
    Call("ShowPopUpMessage");
}

// A square off the board, or a selection that comes after the screen closed, leaves the former
// selection in place.
void ModulePropertyManagement::SetPropertySelected(s32 square)
{
    if (square >= 0 && square < kNumSquares && !m_ExitScreenEnabled)
        m_CurrentPropertySelected = square;
}

void ModulePropertyManagement::WarningContinuePressed()
{
    Call("HidePopUpMessage");
}

// The single entry for edits from the movie. Build, Sell and ToggleMortgage dereference
// OwnedProperty without a test of their own, so they may be called only after the checks made
// here.
void ModulePropertyManagement::UpdateSelectedProperty(s32 square, s32 option)
{
    if (m_ExitScreenEnabled || !m_IsActive || option < TENURA_MANAGEMENT_BUY_HOUSE ||
        option > TENURA_MANAGEMENT_MORTGAGE)
        return;
    const cTQPropertyTile* tile = OwnedProperty(square);
    if (tile == nullptr || !m_PropertyManagementData[square].isOwned)
        return;
    // Mortgages are handled before the street test because properties that cannot be built on can
    // be mortgaged too.
    if (option == TENURA_MANAGEMENT_MORTGAGE)
    {
        ToggleMortgage(square);
        RefreshScreenData();
        return;
    }
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    if (!IsStreet(*tile))
    {
        Refuse("T_UnimprovableProperty");
        return;
    }
    // Building and selling need the whole group, unless the rules allow building on single cities.
    // Without rules the whole group is required.
    if (!m_PropertyManagementData[square].isTenura &&
        (rules == nullptr || rules->mEvenlyBuildHouses != CITIES_BUILD))
    {
        Refuse("T_NotATenura");
        return;
    }
    if (option == TENURA_MANAGEMENT_BUY_HOUSE)
        Build(square);
    else
        Sell(square);
}

void ModulePropertyManagement::Build(s32 square)
{
    const cTQPropertyTile& tile = *OwnedProperty(square);
    TenuraPropertyManagementData& record = m_PropertyManagementData[square];
    const s32 hotel = HotelLevel(tile);
    if (record.numHousesDesired >= hotel)
    {
        Refuse("T_PropertyAlreadyBuiltUp");
        return;
    }
    // With even building one press may lift several streets. The needs of all of them are added up
    // before anything is changed, so a refusal leaves every record as it was.
    const bool even = EvenBuilding();
    // The step onto the hotel gives its houses back to the bank.
    s32 houses = record.numHousesDesired + 1 == hotel ? 1 - hotel : 1;
    const s32 hotels = record.numHousesDesired + 1 == hotel ? 1 : 0;
    bool partnerMortgaged = false;
    for (const s32 partner : StepPartners(record, even))
    {
        // A partner behind this street rises with it and needs one house more. Street at 2,
        // partners at 1 and 2: one house for the street and one for the first partner. Such a
        // partner ends at or below this street's old level, so it takes a house and never the
        // hotel.
        if (m_PropertyManagementData[partner].numHousesDesired < record.numHousesDesired)
            ++houses;
        partnerMortgaged = partnerMortgaged || m_PropertyManagementData[partner].mortgageStateDesired ==
                                                   TENURA_MORTGAGESTATE_MORTGAGED;
    }
    s32 housesUsed = 0;
    s32 hotelsUsed = 0;
    ComputeTotalHousesAndHotelsUsed(housesUsed, hotelsUsed);
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    const s32 bankHouses = rules != nullptr ? rules->mTotalNumHouses : 0;
    const s32 bankHotels = rules != nullptr ? rules->mTotalNumHotels : 0;
    // The house need can be negative. Going from 4 to a hotel at level 5 gives 1 - 5 = -4, so four
    // houses return to the bank and only a hotel is required.
    if (bankHouses - housesUsed - houses < 0 || bankHotels - hotelsUsed - hotels < 0)
    {
        Refuse("T_NotEnoughHousesNorHotelsForTransaction");
        return;
    }
    if (record.mortgageStateDesired == TENURA_MORTGAGESTATE_MORTGAGED || partnerMortgaged)
    {
        Refuse("T_MustUnmortgagePropertyToBuild");
        return;
    }
    // From here on nothing is refused. The street goes up first, as the partners are compared with
    // its new level.
    ++record.numHousesDesired;
    UpdateIndividualProperty(square);
    for (const s32 partner : StepPartners(record, even))
    {
        // Compares with the new level less one, which is the same test as the count above made
        // before the step. Each partner that lags rises by one, not all the way up.
        if (m_PropertyManagementData[partner].numHousesDesired < record.numHousesDesired - 1)
        {
            ++m_PropertyManagementData[partner].numHousesDesired;
            UpdateIndividualProperty(partner);
        }
    }
    RefreshScreenData();
}

void ModulePropertyManagement::Sell(s32 square)
{
    const cTQPropertyTile& tile = *OwnedProperty(square);
    TenuraPropertyManagementData& record = m_PropertyManagementData[square];
    if (record.numHousesDesired <= 0)
    {
        Refuse("T_NoMoreHousesToRemove");
        return;
    }
    const s32 hotel = HotelLevel(tile);
    const bool even = EvenBuilding();
    // Breaking a hotel takes its houses back from the bank.
    s32 houses = record.numHousesDesired == hotel ? hotel - 1 : 0;
    for (const s32 partner : StepPartners(record, even))
    {
        const s32 level = m_PropertyManagementData[partner].numHousesDesired;
        // A partner that stands on the hotel while this street is lower has to step down as well,
        // so the houses for breaking its hotel are needed too.
        if (level > record.numHousesDesired && level == hotel)
            houses += hotel - 1;
    }
    s32 housesUsed = 0;
    s32 hotelsUsed = 0;
    ComputeTotalHousesAndHotelsUsed(housesUsed, hotelsUsed);
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    // If the bank cannot supply the houses for the broken hotels, the street goes straight to 0
    // instead of down one level. With the hotel at level 5 and three houses left, 3 < 4 clears it;
    // with four left it goes to level 4.
    const bool clear = (rules != nullptr ? rules->mTotalNumHouses : 0) - housesUsed < houses;
    record.numHousesDesired = clear ? 0 : record.numHousesDesired - 1;
    UpdateIndividualProperty(square);
    for (const s32 partner : StepPartners(record, even))
    {
        s32& level = m_PropertyManagementData[partner].numHousesDesired;
        // Partners may stay at most one level above this street. When it goes from 3 to 2, a
        // partner at 4 goes down to 3 and one at 3 stays. When the street is cleared, its partners
        // are cleared with it.
        if (clear || level > record.numHousesDesired + 1)
        {
            level = clear ? 0 : level - 1;
            UpdateIndividualProperty(partner);
        }
    }
    RefreshScreenData();
}

// Flips the desired mortgage state; the original stays untouched. The movie gets one of four
// states, which tells a settled mortgage from one that is only planned: flipping an unmortgaged
// property twice shows it as plainly unmortgaged again.
void ModulePropertyManagement::ToggleMortgage(s32 square)
{
    const cTQPropertyTile& tile = *OwnedProperty(square);
    TenuraPropertyManagementData& record = m_PropertyManagementData[square];
    const bool even = EvenBuilding();
    if (record.mortgageStateDesired == TENURA_MORTGAGESTATE_UNMORTGAGED)
    {
        record.mortgageStateDesired = TENURA_MORTGAGESTATE_MORTGAGED;
        if (IsStreet(tile) && record.numHousesOriginal > 0 && record.numHousesDesired > 0)
        {
            // The buildings go before the mortgage.
            Refuse(even && record.isTenura ? "T_MustSellAllHousesOnTenura" : "T_MustSellAllHousesOnProperty");
            // The pop-up tells the player, and the buildings are taken off the plan here. Under
            // even building the partners lose theirs too.
            record.numHousesDesired = 0;
            for (const s32 partner : StepPartners(record, even))
            {
                m_PropertyManagementData[partner].numHousesDesired = 0;
                UpdateIndividualProperty(partner);
            }
        }
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "UpdateMortgage", "%d%d", static_cast<int>(square),
            static_cast<int>(record.mortgageStateOriginal == TENURA_MORTGAGESTATE_MORTGAGED
                                 ? TENURA_MORTGAGESTATE_MORTGAGED
                                 : TENURA_MORTGAGESTATE_TO_BE_MORTGAGED));
    }
    else
    {
        // Only the mortgage is flipped back; building levels cleared when it was set stay at 0.
        record.mortgageStateDesired = TENURA_MORTGAGESTATE_UNMORTGAGED;
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "UpdateMortgage", "%d%d", static_cast<int>(square),
            static_cast<int>(record.mortgageStateOriginal == TENURA_MORTGAGESTATE_UNMORTGAGED
                                 ? TENURA_MORTGAGESTATE_UNMORTGAGED
                                 : TENURA_MORTGAGESTATE_TO_BE_UNMORTGAGED));
    }
    // The partners were redrawn as they were cleared; this redraws the chosen street. For
    // properties that are not streets it does nothing.
    UpdateIndividualProperty(square);
}

// Compares states, not button presses: a house built and then sold again leaves desired equal to
// original and counts as no change.
bool ModulePropertyManagement::HasChanges() const
{
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = OwnedProperty(square);
        const TenuraPropertyManagementData& record = m_PropertyManagementData[square];
        if (tile != nullptr && (record.mortgageStateDesired != record.mortgageStateOriginal ||
                                (IsStreet(*tile) && record.numHousesDesired != record.numHousesOriginal)))
            return true;
    }
    return false;
}

void ModulePropertyManagement::EnterButtonPressed()
{
    if (m_ExitScreenEnabled)
        return;
    // With nothing to send, confirming is the same as leaving, so the HUD buttons and overlay come
    // back through ExitScreen.
    if (!HasChanges())
    {
        ExitScreen();
        return;
    }
    s32 houses = 0;
    s32 hotels = 0;
    ComputeTotalHousesAndHotelsUsed(houses, hotels);
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    // The plan is checked as a whole, first houses, then hotels, then cash. After a refusal the
    // screen stays open with the records kept, so the player can go on editing.
    if ((rules != nullptr ? rules->mTotalNumHouses : 0) - houses < 0)
        Refuse("T_NotEnoughHousesNorHotelsForTransaction");
    else if ((rules != nullptr ? rules->mTotalNumHotels : 0) - hotels < 0)
        Refuse("T_NotEnoughHotelsForTransaction");
    else if (ComputeCashAfterTransactions() < 0)
        Refuse("T_NotEnoughCashForTransaction");
    else
    {
        // Sent before closing. This path does not go through ExitScreen, so the HUD buttons and
        // the overlay are not set up again here.
        SendTransactions();
        CloseScreen();
    }
}

void ModulePropertyManagement::SendTransactions()
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    Tenz::cTQCPlayerClient* client = kyv != nullptr ? kyv->GetRegisteredTQCPlayerClient() : nullptr;
    Tenz::cTQCGameState* game = Game();
    if (client == nullptr || game == nullptr)
        return;
    // The message is begun, filled with one word per changed property and then sent, in that
    // order.
    client->InitialiseMultiTransactionMessage();
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = OwnedProperty(square);
        if (tile == nullptr)
            continue;
        const TenuraPropertyManagementData& record = m_PropertyManagementData[square];
        u32 word = 0;
        // The direction follows from the original state, as the desired one is known to differ.
        if (record.mortgageStateDesired != record.mortgageStateOriginal)
            word |= record.mortgageStateOriginal == TENURA_MORTGAGESTATE_MORTGAGED ? kWordUnmortgage
                                                                                   : kWordMortgage;
        if (IsStreet(*tile) && record.numHousesDesired != record.numHousesOriginal)
        {
            word |= record.numHousesOriginal > record.numHousesDesired ? kWordSell : kWordBuild;
            // The low three bits hold the number of steps and the flags beside them tell the
            // direction. From level 1 to 4 the word gets the build flag and 3. A property lifted
            // from its mortgage and built on in one visit carries both flags.
            word |= static_cast<u32>(std::abs(record.numHousesOriginal - record.numHousesDesired)) & 7u;
        }
        if (word == 0)
            continue;
        // The upper half names the property by its id, not by its square as the records do. It is
        // added after the test for 0, since an id alone would make an unchanged property look
        // changed.
        word |= static_cast<u32>(game->GetPropertyID(square)) << 16;
        static_cast<void>(client->AddSingleMultiTransaction(word));
    }
    static_cast<void>(client->SendMultiTransactionMessage());
}

void ModulePropertyManagement::OpenScreen()
{
    Mirel::Kyv::KyvManager* kyv = Mirel::Kyv::KyvManager::GetSingleton();
    // The pointer's state is read before it is switched off; the other way round CloseScreen would
    // always restore it as off.
    m_PrevMouseState = kyv != nullptr && kyv->UseMousePointer();
    if (kyv != nullptr)
        kyv->EnableMousePointer(false);
    m_IsActive = true;
    Call("OpenScreen");
}

void ModulePropertyManagement::CloseScreen()
{
    if (const Tenz::cTQCSimulator* simulator = Simulator())
        BroadcastHideDecisionTimer(TenuraTransactionType::DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN,
                                   static_cast<s32>(simulator->GetActivePlayerID()));
    m_IsActive = false;
    if (Mirel::Kyv::KyvManager* kyv = Mirel::Kyv::KyvManager::GetSingleton())
        kyv->EnableMousePointer(m_PrevMouseState);
    Call("CloseScreen");
    // Marks the screen as finished: edits, selections, Enter and another exit are ignored until
    // StartPropertyManagementScreen clears the flag.
    m_ExitScreenEnabled = true;
}

// Leaves without sending anything, so the plan is dropped, and gives the HUD its buttons and
// overlay back. A second call does nothing.
void ModulePropertyManagement::ExitScreen()
{
    if (m_ExitScreenEnabled)
        return;
    CloseScreen();
    if (Tenz::cTQCSimulator* simulator = Simulator())
        simulator->SetupHudButtons();
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->ActivateOverlay();
}

namespace
{

// The four lists in their order, with the message each one's squares hear.
struct PortfolioList
{
    const std::vector<s32>& (TurnPortfolio::*ids)() const;
    u32 accept;
    u32 develop;
};
// The two mortgage lists share one accept message but have separate messages for the development
// step.
constexpr PortfolioList kPortfolioLists[] = {
    {&TurnPortfolio::GetBuys, KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_BUY,
     KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_CONSTRUCT},
    {&TurnPortfolio::GetSells, KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_SELL,
     KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_DESTRUCT},
    {&TurnPortfolio::GetMortgages, KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE,
     KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_MORTGAGE},
    {&TurnPortfolio::GetUnMortgages, KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE,
     KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_UNMORTGAGE},
};

// The board entity of a property's square, or null.
Entity* PropertySquare(s32 property, ModulePropertyManagement::SquareEntityLookup squareOf)
{
    const Tenz::cTQCGameState* game = Game();
    const cTQPropertyTile* tile = game != nullptr ? game->GetProperty(property) : nullptr;
    return tile != nullptr && squareOf != nullptr ? squareOf(tile->GetTileID()) : nullptr;
}

// Every listed property's square hears its list's message.
void SendToListedSquares(u32 PortfolioList::*message, ModulePropertyManagement::SquareEntityLookup squareOf)
{
    // The member pointer picks which of a list's two messages goes out, so accepting and
    // developing share this walk. Properties whose square has no entity are skipped.
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (entities == nullptr)
        return;
    const TurnPortfolio& portfolio = ModulePropertyManagement::GetPortfolio();
    for (const PortfolioList& list : kPortfolioLists)
        for (const s32 property : (portfolio.*list.ids)())
            if (const Entity* square = PropertySquare(property, squareOf))
                static_cast<void>(entities->SendMessageToEntity(
                    square->GetId(), MessageDataDrivenNoData(list.*message), kNoEntity));
}

} // namespace

// The squares hear of the accepted changes first, then the property for the view is chosen from
// the levels their improvers have at that point; -1 is kept if there is none.
void ModulePropertyManagement::PlayerPortfolioExecute(SquareEntityLookup squareOf)
{
    SendToListedSquares(&PortfolioList::accept, squareOf);
    m_PropertyIndexToView = DeterminPortfolioPropertyToView(squareOf);
}

void ModulePropertyManagement::DevelopPortfolioBuildings(SquareEntityLookup squareOf)
{
    m_IsInPortfolioView = true;
    SendToListedSquares(&PortfolioList::develop, squareOf);
}

s32 ModulePropertyManagement::DeterminPortfolioPropertyToView(SquareEntityLookup squareOf)
{
    // Each entry with the level its square's improver shows.
    struct Entry
    {
        s32 property;
        s32 level;
    };
    std::vector<Entry> entries;
    const TurnPortfolio& portfolio = GetPortfolio();
    for (const PortfolioList& list : kPortfolioLists)
        for (const s32 property : (portfolio.*list.ids)())
        {
            Entity* square = PropertySquare(property, squareOf);
            const auto* improver =
                square != nullptr ? static_cast<const ModuleTileImprover*>(square->FindModuleOfType(
                                        KindOf::KINDOF_TILE_IMPROVER, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                                  : nullptr;
            // A square without an improver gets a level below NOTIMPROVED. The search below starts
            // at NOTIMPROVED, so such an entry can never be chosen.
            entries.push_back(
                {property, improver != nullptr ? improver->m_PropertyCondition : NOTIMPROVED - 1});
        }
    if (entries.empty())
        return -1;
    s32 level = NOTIMPROVED;
    for (const Entry& entry : entries)
        level = std::max(level, entry.level);
    s32 chosen = -1;
    u32 atLevel = 0;
    // Among the entries at the highest level the highest property id wins. With property 7 at
    // level 1, and 9 and 12 at level 3, it is 12.
    for (const Entry& entry : entries)
        if (entry.level == level)
        {
            ++atLevel;
            chosen = std::max(chosen, entry.property);
        }
    // Reached when no entry is at NOTIMPROVED or above, for instance when none of the squares has
    // an improver.
    if (atLevel == 0)
        return -1;
    // The owner's avatar reacts to the property shown.
    const Tenz::cTQCGameState* game = Game();
    const cTQPropertyTile* tile = game != nullptr ? game->GetProperty(chosen) : nullptr;
    const Tenz::cTQPlayerState* owner = tile != nullptr ? tile->GetOwner() : nullptr;
    const cTenuraProfile::ClassicRuleSet* rules = Rules();
    if (owner != nullptr && rules != nullptr)
    {
        // A mortgage makes the owner sad whatever the level. Below the hotel lock level the avatar
        // is happy, exactly at it surprised; above it no animation is set and the seat search is
        // skipped.
        const char* animation = tile->IsMortgaged()                          ? "Sad"
                                : tile->GetLevel() < rules->mHotelLockLevel  ? "Happy"
                                : tile->GetLevel() == rules->mHotelLockLevel ? "Surprise"
                                                                             : nullptr;
        // The avatar of the owner's seat.
        for (u32 seat = 0; animation != nullptr && seat < game->GetNumPlayers(); ++seat)
            if (game->GetPlayer(static_cast<s32>(seat)) == owner)
                cTQGameSceneBoard::GetSingleton()->SetAvatarAnimation(static_cast<s32>(seat), animation,
                                                                      true);
    }
    return chosen;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModulePropertyManagement;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// The option is a template argument, so each button gets its own plain function and the movie
// passes only the square. The movie gets undefined back whether or not the edit was accepted.
template <ModulePropertyManagement::TenuraManagementOption Option> KyvValue* Edit(KyvValue*, int)
{
    if (ModulePropertyManagement* module = ModulePropertyManagement::GetModule())
        module->UpdateSelectedProperty(IntArgument(0), Option);
    return Undefined();
}

// Lifting a mortgage goes through the toggle: this button names no square and
// changes nothing.
KyvValue* Unmortgage(KyvValue*, int)
{
    if (ModulePropertyManagement* module = ModulePropertyManagement::GetModule())
        module->UpdateSelectedProperty(ModulePropertyManagement::kNoSquare,
                                       ModulePropertyManagement::TENURA_MANAGEMENT_UNMORTGAGE);
    return Undefined();
}

} // namespace

void UIPropertyManagement::Initialize()
{
    using M = ModulePropertyManagement;
    // The names are those the movie calls. The number given to Forward matches the arguments of
    // the method: one square for a selection, none for the buttons.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"AssetSelected", &ScreenNatives::Forward<M, &M::SetPropertySelected, 1>},
        {"BuyHouse", &Edit<M::TENURA_MANAGEMENT_BUY_HOUSE>},
        {"SellHouse", &Edit<M::TENURA_MANAGEMENT_SELL_HOUSE>},
        {"MortgageProperty", &Edit<M::TENURA_MANAGEMENT_MORTGAGE>},
        {"UnmortgageProperty", &Unmortgage},
        {"WarningContinuePressed", &ScreenNatives::Forward<M, &M::WarningContinuePressed, 0>},
        {"ExitScreen", &ScreenNatives::Forward<M, &M::ExitScreen, 0>},
        {"EnterButtonPressed", &ScreenNatives::Forward<M, &M::EnterButtonPressed, 0>},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIPropertyManagement::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIPropertyManagement>();
}

} // namespace Mirel::UI

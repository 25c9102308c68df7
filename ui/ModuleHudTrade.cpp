/*
 * Runs the trade screen from choosing a partner, through building an offer, to answering one. The
 * movie's native calls at the end of the file reach the current module. It changes m_PropertyList,
 * one table with a slot for each board square, then the card slots, then one cash slot per side,
 * and sends the changes back to the movie. m_CurrentStatus decides which calls count, and
 * m_OriginalScreen remembers how the trade list was reached, so that going back or closing does
 * the right thing. A finished offer is packed into the accounts manager's mTradeData. An incoming
 * one arrives as a message and is unpacked into the same table, with the viewing player as side 0.
 */
#include "ui/ModuleHudTrade.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/Locale.h"
#include "rules/state/Money.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "text/StringManager.h"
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

// Null without a game, so callers test the result and fall back to their own defaults.
const cTenuraProfile::ClassicRuleSet* Rules(const Tenz::cTQCGameState* game)
{
    return game != nullptr ? game->GetRuleSet() : nullptr;
}

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModuleHudTrade::kScreenId, function);
}

// The view's number is the movie's only argument, so the enumerators must keep the numbering the
// movie expects.
void CallView(const char* function, ModuleHudTrade::TenuraTradeScreen view)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHudTrade::kScreenId, function, "%d",
                                                   static_cast<int>(view));
}

ManagerTenuraAccount* Accounts()
{
    return ManagerTenuraAccount::GetSingleton();
}

// Null without a game. The loops over the board take a null result as a square with no property on
// it and skip it.
cTQPropertyTile* PropertyOnSquare(Tenz::cTQCGameState* game, s32 square)
{
    return game != nullptr ? game->GetProperty(game->GetPropertyID(square)) : nullptr;
}

// The state a square's property shows.
ModuleHudTrade::TenuraTradePropertyState PropertyState(const cTQPropertyTile* tile)
{
    // The tests run in order of precedence. A mortgage hides whatever the level says, and a
    // missing tile or a negative level shows as unimproved.
    if (tile == nullptr)
        return ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_UNIMPROVED;
    if (tile->IsMortgaged())
        return ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_MORTGAGED;
    const s32 level = tile->GetLevel();
    if (level < 0)
        return ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_UNIMPROVED;
    // The tile's own lock level marks the hotel, so this test must come before the cap at four
    // houses. With a lock level of 5, level 5 shows a hotel and level 3 goes on to the cast below.
    if (level >= tile->m_LockLevel)
        return ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_HOTEL;
    // The cast relies on the enumerators up to FOUR_HOUSES being numbered like the building
    // levels, so a new state must not be inserted among them. The cap covers a tile whose lock
    // level lies above five: level 5 is then shown as four houses.
    return static_cast<ModuleHudTrade::TenuraTradePropertyState>(
        std::min<s32>(level, ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_FOUR_HOUSES));
}

// What a player has to trade.
struct Assets
{
    bool cards = false;
    bool properties = false;
    bool money = false;

    [[nodiscard]] bool Any() const { return cards || properties || money; }
};

// Only what is above zero counts, so a player in debt has no money to trade.
Assets AssetsOf(const Tenz::cTQPlayerState& player)
{
    return {player.GetNumGetOutOfJailCards() > 0, player.GetNumOwnedProperties() > 0, player.GetMoney() > 0};
}

} // namespace

// The newest instance becomes the current module, the one the movie's native calls are sent to.
ModuleHudTrade::ModuleHudTrade(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
{
    m_CurrentModuleHudTrade = this;
}

// Clears the pointer only while it still names this instance. If a newer module has taken over,
// destroying the older one must not unhook it.
ModuleHudTrade::~ModuleHudTrade()
{
    if (m_CurrentModuleHudTrade == this)
        m_CurrentModuleHudTrade = nullptr;
}

BlueprintModuleBase* BlueprintModuleHudTrade::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleHudTrade>("GeneratedBlueprintModuleHudTrade");
}

// Subscribes to trade proposals; HandleMessage acts on no other message.
void ModuleHudTrade::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_TRADE_PROPOSAL, this);
}

// The message serves only as a signal. The offer itself is read from the accounts manager's
// mTradeData, which must therefore be filled before the message is handled. Without a manager
// nothing is shown, and the result is true either way.
bool ModuleHudTrade::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    if (message.GetId() == KilnorMessage::MESSAGE_KYV_TRADE_PROPOSAL)
        if (const ManagerTenuraAccount* accounts = Accounts())
            TradeProposalReceived(&accounts->mTradeData);
    return true;
}

// The trade emoticon stays up for the players the screen is with: the one
// choosing a partner, the proposer building an offer, both while a proposal
// is answered.
s32 ModuleHudTrade::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    if (kyv == nullptr || !IsActivated())
        return 0;
    constexpr s32 kTrade = TENURA_HUD_EMOTICON_TYPE_TRADE;
    switch (m_CurrentStatus)
    {
    case TENURA_TRADE_SELECT_TRADE_PARTNER:
        kyv->UpdateEmoticonStatus(UIScreenManager::m_CurrentPlayerIndex, kTrade, time);
        break;
    case TENURA_TRADE_INITIALPROPOSAL:
        kyv->UpdateEmoticonStatus(m_Proposer, kTrade, time);
        break;
    case TENURA_TRADE_PROPOSAL_RECEIVED:
        kyv->UpdateEmoticonStatus(m_Proposer, kTrade, time);
        kyv->UpdateEmoticonStatus(m_Receiver, kTrade, time);
        break;
    default:
        break;
    }
    return 0;
}

bool ModuleHudTrade::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleHudTradeGet", typeHash, attribute, out);
}

bool ModuleHudTrade::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleHudTradeSet", typeHash, attribute,
                                                        value);
}

// Null until the shell exists and has a game, so every use in this file tests the result or passes
// it to a helper that does.
Tenz::cTQCGameState* ModuleHudTrade::Game()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

// Tells whether some exchange between the two is possible, not whether it would be fair. Only b
// has to be in play. The rule refuses pairs that could merely swap like for like, which the trade
// button would not accept either.
bool ModuleHudTrade::CanPotentiallyTradeWithPlayer(s32 a, s32 b)
{
    Tenz::cTQCGameState* game = Game();
    if (game == nullptr || a == b)
        return false;
    const Tenz::cTQPlayerState* from = game->GetPlayer(a);
    const Tenz::cTQPlayerState* to = game->GetPlayer(b);
    if (from == nullptr || to == nullptr || !to->IsInPlay())
        return false;
    const Assets mine = AssetsOf(*from);
    const Assets theirs = AssetsOf(*to);
    // A player with nothing to give has no trade to offer, whatever the other holds.
    if (!mine.Any())
        return false;
    // Money against money is no trade. If a has only 500 in cash and b only 300, the answer is no;
    // if b also owns one property, it is yes.
    if (mine.money && !mine.cards && !mine.properties)
        return theirs.properties || theirs.cards;
    // The same rule for jail cards: a player holding nothing else needs money or a property on the
    // other side.
    if (mine.cards && !mine.money && !mine.properties)
        return theirs.money || theirs.properties;
    return theirs.Any();
}

// Fills the four seats of the partner list, with the proposer in entry 0 and possible partners
// from entry 1 on, and returns the number of partners. Unused entries end as -1. The movie
// receives all four.
s32 ModuleHudTrade::SetupTradePlayers(s32 proposer)
{
    const Tenz::cTQCGameState* game = Game();
    std::fill(std::begin(m_TradingPartners), std::end(m_TradingPartners), -1);
    std::fill(std::begin(m_TokenId), std::end(m_TokenId), -1);
    s32 next = 1;
    const s32 players = game != nullptr ? static_cast<s32>(std::min<u32>(game->GetNumPlayers(), 4)) : 0;
    for (s32 j = 0; j < players; ++j)
    {
        // The proposer goes to entry 0 without taking a partner's place, wherever the player
        // stands in the game's order.
        if (j == proposer)
        {
            m_TradingPartners[0] = j;
            continue;
        }
        if (next > 3)
            continue;
        // The player is written first and kept only if next advances; otherwise the following
        // player overwrites the entry. With proposer 1 and player 0 refused, entry 1 holds 0, then
        // 2, and entry 2 holds 3. The result is 1, 2, 3, -1, and 2 is returned.
        m_TradingPartners[next] = j;
        if (CanPotentiallyTradeWithPlayer(proposer, j))
            ++next;
    }
    // An entry left behind a refused player is no partner.
    if (next <= 3)
        m_TradingPartners[next] = -1;
    for (s32 i = 0; i < 4; ++i)
        if (const Tenz::cTQPlayerState* player =
                game != nullptr ? game->GetPlayer(m_TradingPartners[i]) : nullptr)
            m_TokenId[i] = player->GetTokenID();
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayers", "%d%d%d%d", m_TradingPartners[0],
                                                   m_TradingPartners[1], m_TradingPartners[2],
                                                   m_TradingPartners[3]);
    return next - 1;
}

// Empties every slot. This has to come before the assets are added, because
// AddPlayerAssetsToTradeScreen skips squares a player doesn't own and leaves their old contents in
// place.
void ModuleHudTrade::ResetTable()
{
    std::fill(std::begin(m_PropertyList), std::end(m_PropertyList), TenuraTradeData());
}

// Hides the mouse pointer, tells the movie how to group thousands, then opens the given view.
// RestorePointer undoes the pointer part.
void ModuleHudTrade::OpenTradeScreen(TenuraTradeScreen view)
{
    Mirel::Kyv::KyvManager* kyv = Mirel::Kyv::KyvManager::GetSingleton();
    // The pointer state is saved once per visit. Moving from the partner list to the trade list
    // opens a second view with the pointer already off, and saving again would lose the state to
    // return to.
    if (!m_PointerSaved)
    {
        m_PrevMouseState = kyv != nullptr && kyv->UseMousePointer();
        m_PointerSaved = true;
    }
    if (kyv != nullptr)
        kyv->EnableMousePointer(false);
    // The movie groups thousands with the language's separator, or not at all
    // where that is a space.
    char16_t separator[2] = {};
    char16_t grouped[16] = {};
    // The separator is found by formatting 1000 and reading the second character: "1,000" gives a
    // comma, while "1000" gives 0 and so no separator. The second element of the array stays zero
    // and ends the text.
    if (Tenz::Locale::g_pDefaultNumberFormat != nullptr &&
        Tenz::Locale::g_pDefaultNumberFormat->Format(grouped, 16, 1000) && grouped[1] != u'0' &&
        grouped[1] != u' ')
        separator[0] = grouped[1];
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCashType", "%L", separator);
    CallView("OpenScreenAsset", view);
}

// Does nothing when no state is saved, so a path may call it more than once. The flag is cleared
// even without a movie manager, so the next opening saves afresh.
void ModuleHudTrade::RestorePointer()
{
    if (!m_PointerSaved)
        return;
    if (Mirel::Kyv::KyvManager* kyv = Mirel::Kyv::KyvManager::GetSingleton())
        kyv->EnableMousePointer(m_PrevMouseState);
    m_PointerSaved = false;
}

void ModuleHudTrade::CloseScreenAsset(TenuraTradeScreen view)
{
    CallView("CloseScreenAsset", view);
}

void ModuleHudTrade::SetupHudButtonsAndOverlay()
{
    if (const Tenura* shell = Tenura::GetSingleton())
        if (Tenz::cTQCSimulator* simulator = shell->GetSimulator())
            simulator->SetupHudButtons();
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->ActivateOverlay();
}

// Starts a new trade for the current player, who becomes the proposer. With exactly one possible
// partner the choice is skipped and the trade list opens at once.
void ModuleHudTrade::StartInitialTrade()
{
    m_ValidTransaction = true;
    m_CurrentStatus = TENURA_TRADE_SELECT_TRADE_PARTNER;
    ResetTable();
    m_Proposer = UIScreenManager::m_CurrentPlayerIndex;
    cTQGameSceneBoard::GetSingleton()->SetAvatarAnimation(m_Proposer, "Thinking", true);
    const s32 partners = SetupTradePlayers(m_Proposer);
    if (partners == 1)
    {
        // The count of screens stands for "no earlier screen": the trade list was entered
        // directly, so its back button ends the trade. It has to be set before the partner is
        // selected, since that call opens the list.
        m_OriginalScreen = NUM_TENURA_TRADE_SCREENS;
        TradingPartnerSelected(1);
        return;
    }
    // The count includes the proposer. Two partners send 3, followed by a status of 0 for entries
    // 0, 1 and 2.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetNumPlayers", "%d",
                                                   static_cast<int>(partners + 1));
    for (s32 i = 0; i <= partners; ++i)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerStatus", "%d%d",
                                                       static_cast<int>(i), 0);
    m_OriginalScreen = TENURA_TRADE_SCREEN_PLAYER_SELECT;
    OpenTradeScreen(TENURA_TRADE_SCREEN_PLAYER_SELECT);
}

// Takes the position in the partner list, not a player number: positions 1 to 3, since 0 is the
// proposer. The status test makes a second press harmless, because the first has already moved on
// to INITIALPROPOSAL.
void ModuleHudTrade::TradingPartnerSelected(s32 position)
{
    if (m_CurrentStatus != TENURA_TRADE_SELECT_TRADE_PARTNER || position < 1 || position > 3 ||
        m_TradingPartners[position] < 0)
        return;
    Tenz::cTQCGameState* game = Game();
    m_Receiver = m_TradingPartners[position];
    m_CurrentStatus = TENURA_TRADE_INITIALPROPOSAL;
    ResetTable();
    ResetCashEntry();
    Call("ResetProperties");
    // Null selections: a new trade starts with nothing chosen on either side. These calls also set
    // m_PlayerIndex, which the card loop and the icons below read.
    AddPlayerAssetsToTradeScreen(m_Proposer, TENURA_TRADER_PROPOSER, nullptr);
    AddPlayerAssetsToTradeScreen(m_Receiver, TENURA_TRADER_RECEIVER, nullptr);
    ShowCashSlots();
    ShowSquares();
    // The cards of side 0 and then side 1 take the two card slots.
    const auto* rules = Rules(game);
    // The slot counter runs on from one side to the next, so both share the same card slots. With
    // one card each, the proposer's takes the first slot and the receiver's the second. A card's
    // cost is the bail amount, or 0 without rules.
    s32 slot = kFirstCardSlot;
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(m_PlayerIndex[side]) : nullptr;
        for (s32 card = 0; player != nullptr && card < player->GetNumGetOutOfJailCards() &&
                           slot < kFirstCardSlot + kNumCardSlots;
             ++card, ++slot)
            m_PropertyList[slot] = {side, TENURA_TRADE_PROPERTY_NOT_SELECTED,
                                    rules != nullptr ? static_cast<u32>(std::max(rules->mBailAmount, 0)) : 0u,
                                    TENURA_TRADE_PROPERTYSTATE_UNIMPROVED};
    }
    ShowCardSlots();
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerIcons", "%d%d", m_PlayerIndex[0],
                                                   m_PlayerIndex[1]);
    RefreshButtonAndValues();
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->DeactivateOverlay();
    OpenTradeScreen(TENURA_TRADE_SCREEN_TRADE_LIST);
}

// Enters every property of the player on one side of the table, marking as selected those in the
// given list; null selects none. The table must have been reset before. The side's cash slot is
// cleared as well, so an offered amount has to be filled in after this call.
void ModuleHudTrade::AddPlayerAssetsToTradeScreen(s32 player, TenuraTrader side,
                                                  const Tenz::cTQC_PropertyList* selection)
{
    Tenz::cTQCGameState* game = Game();
    m_PlayerIndex[side] = player;
    m_PropertyList[kFirstCashSlot + side] = TenuraTradeData();
    const Tenz::cTQPlayerState* owner = game != nullptr ? game->GetPlayer(player) : nullptr;
    for (s32 square = 0; owner != nullptr && square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = PropertyOnSquare(game, square);
        if (tile == nullptr || tile->GetOwner() != owner)
            continue;
        const bool selected = selection != nullptr && selection->Contains(game->GetPropertyID(square));
        // The cost is unsigned, so a negative value is raised to 0 before the cast.
        m_PropertyList[square] = {
            side, selected ? TENURA_TRADE_PROPERTY_SELECTED : TENURA_TRADE_PROPERTY_NOT_SELECTED,
            static_cast<u32>(std::max(tile->m_Value, 0)), PropertyState(tile)};
    }
    // The rule runs after the whole side is entered, since it changes neighbouring squares too and
    // may overrule a selection just made. The cash follows last, because the available amount
    // depends on what is selected.
    ApplyImprovedPropertyRule(side);
    SetCashOnHand(side);
}

// Locks properties with buildings where the rules don't let them be traded. Without a rule set the
// stricter reading applies: improved sites can't be traded and the whole group is locked.
void ModuleHudTrade::ApplyImprovedPropertyRule(TenuraTrader side)
{
    Tenz::cTQCGameState* game = Game();
    const auto* rules = Rules(game);
    const Tenz::cTQPlayerState* owner = game != nullptr ? game->GetPlayer(m_PlayerIndex[side]) : nullptr;
    if (owner == nullptr || (rules != nullptr && rules->mTradeImproved))
        return;
    // Under CITIES_BUILD only the built-on site itself is locked. Otherwise one building locks the
    // group: with a house on one of three sites the player holds, all three become unselectable.
    const bool wholeGroup = rules == nullptr || rules->mEvenlyBuildHouses != CITIES_BUILD;
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = PropertyOnSquare(game, square);
        if (tile == nullptr || tile->GetOwner() != owner || tile->GetPropertyType() != ePT_Site ||
            tile->GetLevel() == 0)
            continue;
        m_PropertyList[square].selectedStatus = TENURA_TRADE_PROPERTY_UNSELECTABLE;
        const cTQTenura* group = tile->GetTenura();
        if (!wholeGroup || group == nullptr || !group->PlayerHoldsTenura(owner))
            continue;
        for (s32 other = 0; other < kNumSquares; ++other)
        {
            const cTQPropertyTile* member = PropertyOnSquare(game, other);
            // Reads the owner from the table, so only squares already entered for this side are
            // touched.
            if (member != nullptr && member->GetTenura() == group && member->GetPropertyType() == ePT_Site &&
                m_PropertyList[other].owner == side)
                m_PropertyList[other].selectedStatus = TENURA_TRADE_PROPERTY_UNSELECTABLE;
        }
    }
}

// Refreshes both cash figures of a side and sends them. Debt shows as 0 on hand but still counts
// in the available amount: with money at -50 and a mortgage value of 60, the side has 0 on hand
// and 10 available.
void ModuleHudTrade::SetCashOnHand(TenuraTrader side)
{
    Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(m_PlayerIndex[side]) : nullptr;
    m_CashOnHand[side] = player != nullptr ? static_cast<u32>(std::max(player->GetMoney(), 0)) : 0u;
    m_CashAvailable[side] = static_cast<u32>(std::clamp<s64>(RecalculateCashAvailable(side), 0, 0x7FFFFFFF));
    SetPlayerData("SetPlayerData", side);
}

// Both figures go to the movie as formatted text. The function name lets callers choose between
// first setting the data and updating it.
void ModuleHudTrade::SetPlayerData(const char* function, TenuraTrader side)
{
    const MoneyText onHand = FormatMoney(m_CashOnHand[side]);
    const MoneyText available = FormatMoney(m_CashAvailable[side]);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, function, "%d%L%L", static_cast<int>(side),
                                                   onHand.text, available.text);
}

// What the side could raise: its money, the mortgage value of each unmortgaged property it isn't
// giving away, and the value of houses on its sites. With 500 in money and one property of
// mortgage value 60, the result is 560; selecting that property brings it down to 500. Cash
// offered in the trade is not taken off.
s64 ModuleHudTrade::RecalculateCashAvailable(TenuraTrader side) const
{
    Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(m_PlayerIndex[side]) : nullptr;
    s64 cash = player != nullptr ? player->GetMoney() : 0;
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const cTQPropertyTile* tile = PropertyOnSquare(game, square);
        if (tile == nullptr || m_PropertyList[square].owner != side || tile->IsMortgaged())
            continue;
        if (m_PropertyList[square].selectedStatus != TENURA_TRADE_PROPERTY_SELECTED)
            cash += tile->m_MortgageValue;
        if (tile->GetPropertyType() == ePT_Site)
            cash += tile->GetHousesValue();
    }
    return cash;
}

// Worth of what the side is giving: selected properties, offered cash and selected cards at the
// bail amount each. The result is signed and may fall below zero.
s64 ModuleHudTrade::ComputeTradeValue(TenuraTrader side) const
{
    Tenz::cTQCGameState* game = Game();
    const auto* rules = Rules(game);
    s64 value = 0;
    for (s32 square = 0; square < kNumSquares; ++square)
    {
        const TenuraTradeData& slot = m_PropertyList[square];
        const cTQPropertyTile* tile = PropertyOnSquare(game, square);
        if (tile == nullptr || slot.owner != side || slot.selectedStatus != TENURA_TRADE_PROPERTY_SELECTED)
            continue;
        value += tile->m_Value;
        // A mortgaged property counts less the cost of lifting the mortgage. At a value of 200 and
        // a cost of 110 it adds 90.
        if (tile->IsMortgaged())
            value -= tile->GetUnMortgageValue(rules != nullptr ? rules->mMortgageRate : 0);
        // Buildings add to the value only where the rules let improved property change hands.
        if (rules != nullptr && rules->mTradeImproved)
            value += tile->GetBuildingWorth();
    }
    // The cash counts without a look at its selected status, since an empty offer has a cost of 0.
    value += m_PropertyList[kFirstCashSlot + side].cost;
    value += static_cast<s64>(SelectedCards(side)) * (rules != nullptr ? rules->mBailAmount : 0);
    return value;
}

s32 ModuleHudTrade::SelectedCards(TenuraTrader side) const
{
    s32 cards = 0;
    for (s32 slot = kFirstCardSlot; slot < kFirstCardSlot + kNumCardSlots; ++slot)
        if (m_PropertyList[slot].owner == side &&
            m_PropertyList[slot].selectedStatus == TENURA_TRADE_PROPERTY_SELECTED)
            ++cards;
    return cards;
}

// The button shows when each side still gives something after equal things are cancelled out. Each
// selected property, each card and a non-zero cash amount counts as one item.
bool ModuleHudTrade::TradeButtonShown() const
{
    s32 count[2] = {};
    s32 cards[2] = {};
    u32 cash[2] = {};
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        for (s32 square = 0; square < kNumSquares; ++square)
            if (m_PropertyList[square].owner == side &&
                m_PropertyList[square].selectedStatus == TENURA_TRADE_PROPERTY_SELECTED)
                ++count[side];
        cash[side] = m_PropertyList[kFirstCashSlot + side].cost;
        cards[side] = SelectedCards(side);
        count[side] += (cash[side] != 0 ? 1 : 0) + cards[side];
    }
    // Swapping like for like is no trade.
    if (cards[0] == cards[1])
    {
        count[0] -= cards[0];
        count[1] -= cards[1];
    }
    // Only the difference in cash really moves, so the smaller amount counts for nothing and equal
    // amounts both drop out. A property and 100 against 200 counts 2 and 1, then 1 and 1, so the
    // button shows. Without the property it is 0 and 1, and it doesn't.
    if (cash[0] != 0 && cash[1] != 0)
    {
        if (cash[0] == cash[1])
        {
            --count[0];
            --count[1];
        }
        else
            --count[cash[0] < cash[1] ? 0 : 1];
    }
    return count[0] > 0 && count[1] > 0;
}

void ModuleHudTrade::SetTradeButton()
{
    Call(TradeButtonShown() ? "ShowTradeButton" : "HideTradeButton");
}

void ModuleHudTrade::SetTradeValues()
{
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        const MoneyText value = FormatMoney(ComputeTradeValue(side));
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetTradeValue", "%d%L",
                                                       static_cast<int>(side), value.text);
    }
}

void ModuleHudTrade::RefreshButtonAndValues()
{
    SetTradeButton();
    SetTradeValues();
}

// Sends one slot of the table to the movie. The index decides the kind: below kNumSquares a
// square, then up to kFirstCashSlot a card, and beyond that cash. Cards and cash carry a fixed
// text id where a square has its property's name.
void ModuleHudTrade::ShowSlot(s32 slot)
{
    const TenuraTradeData& data = m_PropertyList[slot];
    const char16_t* name = u"";
    if (slot < kNumSquares)
    {
        const cTQPropertyTile* tile = PropertyOnSquare(Game(), slot);
        name = tile != nullptr && tile->GetName() != nullptr ? tile->GetName() : u"";
    }
    else if (slot < kFirstCashSlot)
        name = u"T_GETOUTOFJAIL_CARD";
    else
        name = u"T_CashOffer";
    const MoneyText value = FormatMoney(data.cost);
    // The movie numbers the sides 1 and 2 in this call, hence the owner plus one; calls such as
    // SetPlayerData and SetTradeValue pass 0 and 1.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetProperty", "%d%d%L%L%d%d", static_cast<int>(slot), static_cast<int>(data.owner + 1),
        name, value.text, static_cast<int>(data.propertyState), static_cast<int>(data.selectedStatus));
}

// Also gives each cash slot its owner, which AddPlayerAssetsToTradeScreen has cleared. The slots
// are shown even with nothing offered.
void ModuleHudTrade::ShowCashSlots()
{
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        TenuraTradeData& cash = m_PropertyList[kFirstCashSlot + side];
        cash.owner = side;
        ShowSlot(kFirstCashSlot + side);
    }
}

// Squares go out in display order rather than board order, and those on neither side are left out.
void ModuleHudTrade::ShowSquares()
{
    for (const s32 square : kPropertyDisplayOrder)
        if (m_PropertyList[square].owner != NUM_TENURA_TRADERS)
            ShowSlot(square);
}

void ModuleHudTrade::ShowCardSlots()
{
    for (s32 slot = kFirstCardSlot; slot < kFirstCardSlot + kNumCardSlots; ++slot)
        if (m_PropertyList[slot].owner != NUM_TENURA_TRADERS)
            ShowSlot(slot);
}

void ModuleHudTrade::AssetSelected(TenuraTrader side, s32 slot, bool selected)
{
    // Only what the screen put on the side's list; the cash slots change
    // through the cash entry.
    if (m_CurrentStatus != TENURA_TRADE_INITIALPROPOSAL || slot < 0 || slot >= kFirstCashSlot ||
        m_PropertyList[slot].owner != side ||
        m_PropertyList[slot].selectedStatus == TENURA_TRADE_PROPERTY_UNSELECTABLE)
        return;
    // The new status must be in the table before the sums below, since all of them are worked out
    // from it.
    m_PropertyList[slot].selectedStatus =
        selected ? TENURA_TRADE_PROPERTY_SELECTED : TENURA_TRADE_PROPERTY_NOT_SELECTED;
    m_CashAvailable[side] = static_cast<u32>(std::clamp<s64>(RecalculateCashAvailable(side), 0, 0x7FFFFFFF));
    SetPlayerData("UpdatePlayerData", side);
    RefreshButtonAndValues();
}

// Only explains the refusal; neither the table nor the button changes.
void ModuleHudTrade::NonTradableAsset()
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetMessagePopText", "%s",
                                                   "T_UnableToTradeProperty");
    Call("ShowMessagePop");
}

// The digits run from the lowest up: 0, 5, 2, 1 stands for 1250.
s32 ModuleHudTrade::DigitsAmount(const s32 (&digits)[kNumDigits]) const
{
    return digits[0] + 10 * digits[1] + 100 * digits[2] + 1000 * digits[3];
}

// Opens the cash entry for one side, starting from the amount already offered. Clearing the cancel
// flag here lets CashAdded work again after an earlier entry was cancelled.
void ModuleHudTrade::AddCashPressed(s32 side)
{
    if (m_CurrentStatus != TENURA_TRADE_INITIALPROPOSAL ||
        (side != TENURA_TRADER_PROPOSER && side != TENURA_TRADER_RECEIVER))
        return;
    m_CashEntryOwner = static_cast<TenuraTrader>(side);
    // The amount is capped first, since a received proposal can carry more than the entry holds.
    // It is then split with the lowest digit first: 1250 becomes 0, 5, 2, 1.
    s32 amount = static_cast<s32>(std::min<u32>(m_PropertyList[kFirstCashSlot + side].cost, kMaxCash));
    for (s32& digit : m_CashDigits)
    {
        digit = amount % 10;
        amount /= 10;
    }
    Call("InitCashPopup");
    m_CashPopupShowing = true;
    m_CancellingCashEntry = false;
    m_AddingCashEntry = false;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCashArray", "%d%d%d%d", m_CashDigits[0],
                                                   m_CashDigits[1], m_CashDigits[2], m_CashDigits[3]);
}

// Turns one digit of the entry up or down; position 1 is the ones. The change is tried on a copy
// first, so an amount beyond the owner's money leaves the entry as it was and shows a warning.
void ModuleHudTrade::CashValueAdjustedButton(s32 position, s32 direction)
{
    const bool inRange = position >= 1 && position <= kNumDigits;
    // Direction 1 counts down and any other value up. A digit wraps without carrying, 0 to 9 or 9
    // to 0, and adding 9 instead of subtracting 1 keeps the remainder from going negative.
    const auto step = [direction](s32 digit) { return direction == 1 ? (digit + 9) % 10 : (digit + 1) % 10; };
    std::copy(std::begin(m_CashDigits), std::end(m_CashDigits), std::begin(m_CashDigitsChanger));
    if (inRange)
        m_CashDigitsChanger[position - 1] = step(m_CashDigitsChanger[position - 1]);
    const s32 candidate = DigitsAmount(m_CashDigitsChanger);
    Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* owner = game != nullptr && m_CashEntryOwner != NUM_TENURA_TRADERS
                                            ? game->GetPlayer(m_PlayerIndex[m_CashEntryOwner])
                                            : nullptr;
    // With 55 in money and 50 entered, turning the ones down wraps 0 to 9, and the candidate of 59
    // is refused. Without a game or an entry owner there is no limit to check against.
    if (owner != nullptr && (candidate < 0 || candidate > owner->GetMoney()))
    {
        UIScreenManager::PlaySound(kSoundRefused);
        char playerId[24];
        // The text ids count players from 1, so player 0 is named by T_Player1.
        std::snprintf(playerId, sizeof playerId, "T_Player%d", static_cast<int>(owner->GetPlayerID() + 1));
        StringManager::Manager& strings = *StringManager::Manager::GetMe();
        const std::u16string name = strings.GetString(playerId);
        const MoneyText money = FormatMoney(owner->GetMoney());
        char16_t warning[256] = {};
        // If the text can't be formatted, the warning is still shown, but empty.
        if (!Tenz::Locale::Format(
                warning, 256, strings.GetString("T_TradeToBig"),
                {Tenz::Locale::StringParam(name.c_str()), Tenz::Locale::StringParam(money.text)}))
            warning[0] = 0;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ShowCashWarning", "%L", warning);
        return;
    }
    if (!inRange)
        return;
    m_CashDigits[position - 1] = step(m_CashDigits[position - 1]);
    UIScreenManager::PlaySound(direction == 1 ? kSoundDigitDown : kSoundDigitUp);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateCashValue", "%d%d",
                                                   static_cast<int>(position),
                                                   static_cast<int>(m_CashDigits[position - 1]));
}

void ModuleHudTrade::ResetCash()
{
    std::fill(std::begin(m_CashDigits), std::end(m_CashDigits), 0);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCashArray", "%d%d%d%d", 0, 0, 0, 0);
    if (m_CashEntryOwner == NUM_TENURA_TRADERS)
        return;
    // Shown as 0; the amount kept changes only when the entry is confirmed.
    const TenuraTradeData kept = m_PropertyList[kFirstCashSlot + m_CashEntryOwner];
    m_PropertyList[kFirstCashSlot + m_CashEntryOwner].cost = 0;
    ShowSlot(kFirstCashSlot + m_CashEntryOwner);
    m_PropertyList[kFirstCashSlot + m_CashEntryOwner] = kept;
}

// Confirms the entry and stores it as the side's offer. An amount of 0 is stored as not selected,
// which withdraws the offer. A cancelled entry, or one without an owner, is ignored.
void ModuleHudTrade::CashAdded()
{
    if (m_CancellingCashEntry || m_CashEntryOwner == NUM_TENURA_TRADERS)
        return;
    const TenuraTrader owner = m_CashEntryOwner;
    const s32 amount = DigitsAmount(m_CashDigits);
    m_PropertyList[kFirstCashSlot + owner] = {
        owner, amount > 0 ? TENURA_TRADE_PROPERTY_SELECTED : TENURA_TRADE_PROPERTY_NOT_SELECTED,
        static_cast<u32>(amount), TENURA_TRADE_PROPERTYSTATE_UNIMPROVED};
    ShowSlot(kFirstCashSlot + owner);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateCashButton", "%d",
                                                   static_cast<int>(owner));
    m_CashPopupShowing = false;
    m_AddingCashEntry = true;
    SetPlayerData("UpdatePlayerData", owner);
    RefreshButtonAndValues();
    // Emptying the entry and its owner makes a repeated confirmation do nothing until
    // AddCashPressed starts a new entry.
    std::fill(std::begin(m_CashDigits), std::end(m_CashDigits), 0);
    m_CashEntryOwner = NUM_TENURA_TRADERS;
}

void ModuleHudTrade::ResetCashEntry()
{
    m_CashEntryOwner = NUM_TENURA_TRADERS;
    std::fill(std::begin(m_CashDigits), std::end(m_CashDigits), 0);
    m_CashPopupShowing = false;
    m_CancellingCashEntry = false;
    m_AddingCashEntry = false;
}

// The offer in the table stays as it was. The flag makes a CashAdded that still arrives from the
// movie do nothing.
void ModuleHudTrade::CashCancelled()
{
    m_CancellingCashEntry = true;
    m_CashPopupShowing = false;
}

// Packs the table into the accounts manager's trade record, closes the list and proposes the
// trade. Without an accounts manager the screen closes all the same and nothing is proposed.
void ModuleHudTrade::TradeProposed()
{
    // Only a trade being put together is sent: a second press, or one while
    // the partner list or a received proposal shows, sends nothing.
    if (m_CurrentStatus != TENURA_TRADE_INITIALPROPOSAL)
        return;
    ManagerTenuraAccount* accounts = Accounts();
    Tenz::cTQCGameState* game = Game();
    if (accounts != nullptr)
    {
        Tenz::cTQC_PropertyList lists[2];
        for (s32 square = 0; square < kNumSquares; ++square)
        {
            const TenuraTradeData& slot = m_PropertyList[square];
            if (slot.owner != NUM_TENURA_TRADERS && slot.selectedStatus == TENURA_TRADE_PROPERTY_SELECTED &&
                game != nullptr)
                lists[slot.owner].Add(game->GetPropertyID(square));
        }
        // Finds the client that plays for the proposer by comparing player ids, since the seat
        // number need not match. It stays null if none of the four seats does.
        Tenz::cTQClient* client = nullptr;
        if (const Tenura* shell = Tenura::GetSingleton())
            for (s32 seat = 0; seat < 4 && client == nullptr; ++seat)
            {
                Tenz::cTQCClient* candidate = shell->GetClient(seat);
                const Tenz::cTQPlayerState* player = candidate != nullptr ? candidate->GetPlayer() : nullptr;
                if (player != nullptr && player->GetPlayerID() == m_Proposer)
                    client = candidate;
            }
        // The two offers are netted into one signed amount, positive when the receiver pays. If
        // the proposer offers 300 and the receiver 100, the record holds -200. The cards below are
        // netted in the same direction.
        const s64 money = static_cast<s64>(m_PropertyList[kFirstCashSlot + 1].cost) -
                          m_PropertyList[kFirstCashSlot + 0].cost;
        accounts->mTradeData.Initialise(m_Proposer, m_Receiver, lists[0].m_PropertyList,
                                        lists[1].m_PropertyList, Tenz::SaturateS32(money),
                                        SelectedCards(TENURA_TRADER_RECEIVER) -
                                            SelectedCards(TENURA_TRADER_PROPOSER),
                                        client, false, false, false);
        accounts->mTradeData.mbMoneyFromPlayer = true;
    }
    RestorePointer();
    CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_LIST);
    if (accounts != nullptr)
        accounts->ProposeTrade();
    m_CurrentStatus = TENURA_TRADE_INACTIVE;
}

// Rebuilds the table from a trade record with the viewer as side 0, whichever end of the trade
// that player is on. If the viewer is neither party, the table is left empty and the method
// returns early.
void ModuleHudTrade::PopulateDataFromTenzTradeData(const TenzTradeData& record, s32 viewer)
{
    Call("ResetProperties");
    ResetTable();
    ResetCashEntry();
    s32 players[2] = {};
    const Tenz::cTQC_PropertyList* lists[2] = {};
    if (viewer == record.mFromPlayerID)
    {
        players[0] = record.mFromPlayerID;
        players[1] = record.mToPlayerID;
        lists[0] = &record.mFromPropertyList;
        lists[1] = &record.mToPropertyList;
    }
    else if (viewer == record.mToPlayerID)
    {
        players[0] = record.mToPlayerID;
        players[1] = record.mFromPlayerID;
        lists[0] = &record.mToPropertyList;
        lists[1] = &record.mFromPropertyList;
    }
    else
        return;
    const bool viewerGives = viewer == record.mFromPlayerID;
    // What each side pays and the cards it gives: positive amounts pass from
    // the to-player to the from-player.
    const s64 toPays = record.mMoney;
    const s64 toGivesCards = record.mNumGOJ;
    // A record of -200 means the from-player pays 200. Seen by the to-player, side 0 pays 0 and
    // side 1 pays 200; seen by the from-player, the two change places. At most one side pays. The
    // amounts are 64-bit, so negating the lowest 32-bit number can't overflow.
    const s64 pays[2] = {viewerGives ? std::max<s64>(-toPays, 0) : std::max<s64>(toPays, 0),
                         viewerGives ? std::max<s64>(toPays, 0) : std::max<s64>(-toPays, 0)};
    const s64 gives[2] = {viewerGives ? std::max<s64>(-toGivesCards, 0) : std::max<s64>(toGivesCards, 0),
                          viewerGives ? std::max<s64>(toGivesCards, 0) : std::max<s64>(-toGivesCards, 0)};
    // Must come before the cash is filled in, because it clears each side's cash slot.
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
        AddPlayerAssetsToTradeScreen(players[side], side, lists[side]);
    Tenz::cTQCGameState* game = Game();
    const auto* rules = Rules(game);
    s32 slot = kFirstCardSlot;
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        const u32 amount = static_cast<u32>(std::min<s64>(pays[side], 0x7FFFFFFF));
        m_PropertyList[kFirstCashSlot + side] = {
            side, amount > 0 ? TENURA_TRADE_PROPERTY_SELECTED : TENURA_TRADE_PROPERTY_NOT_SELECTED, amount,
            TENURA_TRADE_PROPERTYSTATE_UNIMPROVED};
        const Tenz::cTQPlayerState* player = game != nullptr ? game->GetPlayer(players[side]) : nullptr;
        // The record holds only a number of cards, so the first ones of the side are marked. A
        // player who holds two and gives one has the first selected and the second not.
        for (s32 card = 0; player != nullptr && card < player->GetNumGetOutOfJailCards() &&
                           slot < kFirstCardSlot + kNumCardSlots;
             ++card, ++slot)
            m_PropertyList[slot] = {side,
                                    card < gives[side] ? TENURA_TRADE_PROPERTY_SELECTED
                                                       : TENURA_TRADE_PROPERTY_NOT_SELECTED,
                                    rules != nullptr ? static_cast<u32>(std::max(rules->mBailAmount, 0)) : 0u,
                                    TENURA_TRADE_PROPERTYSTATE_UNIMPROVED};
    }
    ShowCashSlots();
    ShowSquares();
    ShowCardSlots();
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
        SetCashOnHand(side);
    RefreshButtonAndValues();
}

void ModuleHudTrade::TradeProposalReceived(const TenzTradeData* record)
{
    if (record == nullptr)
        return;
    // The record may be the accounts manager's own, which the screen reads
    // while it fills.
    const TenzTradeData received = *record;
    m_ValidTransaction = true;
    m_CurrentStatus = TENURA_TRADE_PROPOSAL_RECEIVED;
    m_Proposer = received.mFromPlayerID;
    m_Receiver = received.mToPlayerID;
    ShowReceived(received);
}

// Shows a proposal to the player who has to answer it. That player is side 0 and the one who made
// the offer side 1, the reverse of the list it was built in.
void ModuleHudTrade::ShowReceived(const TenzTradeData& record)
{
    static_cast<void>(SetupTradePlayers(record.mToPlayerID));
    PopulateDataFromTenzTradeData(record, record.mToPlayerID);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetProposedPlayers", "%d%d", m_PlayerIndex[0],
                                                   m_PlayerIndex[1]);
    static constexpr const char* kValueIds[2] = {"T_TradeProposerValueString", "T_TradeReceiverValueString"};
    for (const TenuraTrader side : {TENURA_TRADER_PROPOSER, TENURA_TRADER_RECEIVER})
    {
        // A side worth less than nothing is shown as 0 here, while the trade list shows the sum as
        // it comes out.
        const MoneyText value = FormatMoney(std::max<s64>(ComputeTradeValue(side), 0));
        // The value is stored as a dynamic string, and the movie is given the id rather than the
        // text.
        static_cast<void>(
            StringManager::Manager::GetMe()->AddOrUpdateDynamicString(kValueIds[side], value.text));
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetProposedTradeValue", "%d%s",
                                                       static_cast<int>(side), kValueIds[side]);
    }
    // Sends one slot to the confirmation view if it is part of the trade; unselected assets are
    // left out.
    const auto propose = [this](s32 slot)
    {
        const TenuraTradeData& data = m_PropertyList[slot];
        if (data.owner == NUM_TENURA_TRADERS || data.selectedStatus != TENURA_TRADE_PROPERTY_SELECTED)
            return;
        // Declared outside the branches because text may point into it, and it has to live until
        // the call below is made.
        MoneyText name;
        const char16_t* text = u"T_GETOUTOFJAIL_CARD";
        if (slot < kNumSquares)
        {
            const cTQPropertyTile* tile = PropertyOnSquare(Game(), slot);
            text = tile != nullptr && tile->GetName() != nullptr ? tile->GetName() : u"";
        }
        else if (slot >= kFirstCashSlot)
        {
            name = FormatMoney(data.cost);
            text = name.text;
        }
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetProposedProperty", "%d%d%L",
                                                       static_cast<int>(data.owner), static_cast<int>(slot),
                                                       text);
    };
    for (const s32 square : kPropertyDisplayOrder)
        propose(square);
    for (s32 slot = kFirstCardSlot; slot < kNumSlots; ++slot)
        propose(slot);
    // Remembers that this trade began with a received proposal. After a counter-offer, the back
    // button then returns to the proposal, and closing refuses it.
    m_OriginalScreen = TENURA_TRADE_SCREEN_TRADE_CONFIRMATION;
    OpenTradeScreen(TENURA_TRADE_SCREEN_TRADE_CONFIRMATION);
}

void ModuleHudTrade::TradeAccepted()
{
    Answer(true);
}

void ModuleHudTrade::TradeRejected()
{
    Answer(false);
}

// Shared end of accepting and refusing. The status becomes inactive before the manager is told, so
// a second press finds nothing to answer.
void ModuleHudTrade::Answer(bool accept)
{
    if (m_CurrentStatus != TENURA_TRADE_PROPOSAL_RECEIVED)
        return;
    RestorePointer();
    CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_CONFIRMATION);
    m_CurrentStatus = TENURA_TRADE_INACTIVE;
    ManagerTenuraAccount* accounts = Accounts();
    if (accounts != nullptr && accept)
        accounts->AcceptTrade();
    else if (accounts != nullptr)
        accounts->RejectTrade();
}

// Turns the received proposal into an offer the other way round and opens it for editing.
// m_OriginalScreen keeps its confirmation value, which marks the list as a counter-offer for
// BackButtonPressed and CloseAllTradeScreens.
void ModuleHudTrade::TradeCountered()
{
    ManagerTenuraAccount* accounts = Accounts();
    if (m_CurrentStatus != TENURA_TRADE_PROPOSAL_RECEIVED || accounts == nullptr)
        return;
    RestorePointer();
    CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_CONFIRMATION);
    // The counter-offer: the same trade from the other side, to be changed.
    TenzTradeData& record = accounts->mTradeData;
    m_CurrentStatus = TENURA_TRADE_INITIALPROPOSAL;
    m_Proposer = record.mToPlayerID;
    m_Receiver = record.mFromPlayerID;
    // With from and to exchanged, the signed amounts must change sign to mean the same payment:
    // -200, paid by the old from-player, becomes 200, paid by the same player as the new
    // to-player. The negation saturates, since the lowest number has no positive counterpart.
    record.Initialise(m_Proposer, m_Receiver, record.mToPropertyList.m_PropertyList,
                      record.mFromPropertyList.m_PropertyList, Tenz::SaturatingNegate(record.mMoney),
                      Tenz::SaturatingNegate(record.mNumGOJ), nullptr, true, false, false);
    PopulateDataFromTenzTradeData(record, m_Proposer);
    OpenTradeScreen(TENURA_TRADE_SCREEN_TRADE_LIST);
    RefreshButtonAndValues();
}

// The view says which screen the button was pressed on. From the partner list the trade ends; from
// the trade list the way back depends on m_OriginalScreen.
void ModuleHudTrade::BackButtonPressed(s32 view)
{
    ManagerTenuraAccount* accounts = Accounts();
    if (view == TENURA_TRADE_SCREEN_PLAYER_SELECT)
    {
        if (m_CurrentStatus != TENURA_TRADE_SELECT_TRADE_PARTNER)
            return;
        m_CurrentStatus = TENURA_TRADE_INACTIVE;
        if (accounts != nullptr)
            accounts->mTradeData.Clear();
        m_ValidTransaction = false;
        RestorePointer();
        SetupHudButtonsAndOverlay();
        return;
    }
    if (view != TENURA_TRADE_SCREEN_TRADE_LIST || m_CurrentStatus == TENURA_TRADE_INACTIVE)
        return;
    switch (m_OriginalScreen)
    {
    case TENURA_TRADE_SCREEN_PLAYER_SELECT:
        // Starting over empties the table and opens the partner list again. It also sets
        // m_ValidTransaction to true, so clearing the flag has to come after it.
        StartInitialTrade();
        m_ValidTransaction = false;
        SetupHudButtonsAndOverlay();
        if (ModuleHud* hud = ModuleHud::GetModule())
            hud->HideMenu();
        break;
    case NUM_TENURA_TRADE_SCREENS:
        m_CurrentStatus = TENURA_TRADE_INACTIVE;
        if (accounts != nullptr)
            accounts->mTradeData.Clear();
        m_ValidTransaction = false;
        ResetTable();
        RestorePointer();
        CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_LIST);
        if (const Tenura* shell = Tenura::GetSingleton();
            shell != nullptr && shell->GetSimulator() != nullptr)
        {
            // The list entered directly closes the screen: the trading player's
            // decision on it is over.
            BroadcastHideDecisionTimer(TenuraTransactionType::DUMMYTRANSACTION_DISMISS_TRADESCREENS,
                                       m_Proposer);
            shell->GetSimulator()->SetupHudButtons();
        }
        if (ModuleHud* hud = ModuleHud::GetModule())
            hud->ActivateOverlay();
        break;
    case TENURA_TRADE_SCREEN_TRADE_CONFIRMATION:
        if (accounts != nullptr)
        {
            // Drops the edits of the counter-offer by restoring the record as it was received.
            // Showing it again sets the status back to PROPOSAL_RECEIVED, so it can be answered
            // once more.
            accounts->mTradeData = accounts->mTradeDataAsReceived;
            TradeProposalReceived(&accounts->mTradeDataAsReceived);
        }
        break;
    default:
        break;
    }
}

// Ends whatever stage the trade is in, from outside the movie's own buttons. A proposal waiting
// for an answer counts as refused, while an offer still being built is simply dropped.
void ModuleHudTrade::CloseAllTradeScreens()
{
    ManagerTenuraAccount* accounts = Accounts();
    switch (m_CurrentStatus)
    {
    case TENURA_TRADE_SELECT_TRADE_PARTNER:
        m_CurrentStatus = TENURA_TRADE_INACTIVE;
        if (accounts != nullptr)
        {
            accounts->mTradeData.mFromPlayerID = -1;
            accounts->mTradeData.mToPlayerID = -1;
        }
        m_ValidTransaction = false;
        RestorePointer();
        CloseScreenAsset(TENURA_TRADE_SCREEN_PLAYER_SELECT);
        SetupHudButtonsAndOverlay();
        break;
    case TENURA_TRADE_INITIALPROPOSAL:
        if (m_OriginalScreen == TENURA_TRADE_SCREEN_TRADE_CONFIRMATION)
        {
            // An unfinished counter-offer answers the proposal with a refusal:
            // the receiver's answer to the proposal as received.
            RestorePointer();
            CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_LIST);
            if (accounts != nullptr)
            {
                // The record holds the counter-offer by now, so the received one is put back
                // before the refusal, and the record is cleared only afterwards.
                accounts->mTradeData = accounts->mTradeDataAsReceived;
                accounts->RejectTrade();
            }
            m_CurrentStatus = TENURA_TRADE_INACTIVE;
            if (accounts != nullptr)
                accounts->mTradeData.Clear();
            break;
        }
        m_CurrentStatus = TENURA_TRADE_INACTIVE;
        m_ValidTransaction = false;
        SetupHudButtonsAndOverlay();
        if (accounts != nullptr)
            accounts->mTradeData.Clear();
        ResetTable();
        RestorePointer();
        CloseScreenAsset(TENURA_TRADE_SCREEN_TRADE_LIST);
        break;
    case TENURA_TRADE_PROPOSAL_RECEIVED:
        TradeRejected();
        break;
    default:
        break;
    }
    // A cash popup may still be up over the list, so the movie is told to cancel it. This stands
    // after the switch and so applies to every status.
    if (m_CashPopupShowing)
    {
        Call("CashCancelled");
        m_CashPopupShowing = false;
    }
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleHudTrade;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// Binds a module method and its argument count at compile time, which gives every table entry
// below the same plain function type.
template <auto Member, int Arguments> KyvValue* Forward(KyvValue* self, int count)
{
    return ScreenNatives::Forward<ModuleHudTrade, Member, Arguments>(self, count);
}

// One template serves the four asset calls: side and selection are fixed by the movie's function
// name, and only the slot comes as an argument. Without a module the call does nothing.
template <ModuleHudTrade::TenuraTrader Side, bool Selected> KyvValue* Asset(KyvValue*, int)
{
    if (ModuleHudTrade* module = ModuleHudTrade::GetModule())
        module->AssetSelected(Side, IntArgument(0), Selected);
    return Undefined();
}

} // namespace

void UIHudTrade::Initialize()
{
    using M = ModuleHudTrade;
    // The names are the ones the movie calls, so they must match it exactly. P1 is side 0 and P2
    // side 1, meaning the viewer and the other player when a record was unpacked. The counts must
    // agree with the methods' parameters.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"TradeProposed", &Forward<&M::TradeProposed, 0>},
        {"TradingPartnerSelected", &Forward<&M::TradingPartnerSelected, 1>},
        {"P1AssetSelected", &Asset<M::TENURA_TRADER_PROPOSER, true>},
        {"P2AssetSelected", &Asset<M::TENURA_TRADER_RECEIVER, true>},
        {"P1AssetDeselected", &Asset<M::TENURA_TRADER_PROPOSER, false>},
        {"P2AssetDeselected", &Asset<M::TENURA_TRADER_RECEIVER, false>},
        {"NonTradableAssetP1", &Forward<&M::NonTradableAsset, 0>},
        {"NonTradableAssetP2", &Forward<&M::NonTradableAsset, 0>},
        {"TradeAccepted", &Forward<&M::TradeAccepted, 0>},
        {"TradeRejected", &Forward<&M::TradeRejected, 0>},
        {"TradeCountered", &Forward<&M::TradeCountered, 0>},
        {"AddCashPressed", &Forward<&M::AddCashPressed, 1>},
        {"ResetCash", &Forward<&M::ResetCash, 0>},
        {"CashAdded", &Forward<&M::CashAdded, 0>},
        {"CashCancelled", &Forward<&M::CashCancelled, 0>},
        {"CashValueAdjusted", &Forward<&M::CashValueAdjustedButton, 2>},
        {"BackButtonPressed", &Forward<&M::BackButtonPressed, 1>},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<ModuleHudTrade::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIHudTrade::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIHudTrade>();
}

} // namespace Mirel::UI

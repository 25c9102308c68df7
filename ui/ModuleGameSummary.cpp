/*
 * Runs the end-of-game statistics screen from set-up to dismissal. InitialSetup reads the players'
 * figures through the kMetrics table into m_MetricData and picks the rows; PopulateData then ranks
 * the players and pushes names, row titles and cell texts to the movie, so the cache has to be
 * filled before anything is sent. Update waits out the delay, shows the call-out and polls the
 * local controllers until an accept press reaches Dismiss, which ends the game. An online
 * invitation ends it from HandleMessage instead. The natives at the bottom let the movie report
 * that it has closed and play the exit sounds.
 */
#include "ui/ModuleGameSummary.h"

#include <bit>
#include <cstdio>
#include <utility>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/loop/Clocks.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/MoneyText.h"
#include "ui/ScreenInput.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;
using Player = Tenz::cTQPlayerState;

// How CreateMetricString turns a cached entry into cell text. Its switch has no default, so a new
// kind needs a case of its own there, or its cells stay empty.
enum class Cell
{
    Money,       // the money text of the amount
    ForcedMoney, // the same in the game's own sign
    Count,       // the number
    Stored,      // the stored name or text id
    Named,       // the stored name and the amount's money text
};

// What a metric names besides its amount.
enum class Subject
{
    None,
    Property,
    Seat,
};

// One line of kMetrics. The table is indexed by TenuraKyvGameSummaryMetrics, so its lines must
// stand in the order of that enum: a swapped pair would show each statistic under the other's
// title. The array size comes from the enum, so a line missing at the end still compiles and
// leaves null pointers there.
struct Metric
{
    const char* title;
    Cell cell;
    // With None the result of read is the amount itself. With Property or Seat it is an id, which
    // GetMetricValues looks up to get a name, and the amount comes back through the pointer.
    Subject subject;
    // The amount (a plain metric), or the getter's subject id with the amount
    // into its argument.
    s32 (*read)(const Player& p, s32* amount);
    // Null for the plain metrics, which return before it is used. A metric with a subject needs
    // one.
    const char* noSubject; // the text when the getter names nothing
};

// clang-format off
constexpr Metric kMetrics[NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES] = {
    {"T_GAME_SUMMARY_MONEY_PAYOUT", Cell::ForcedMoney, Subject::None, [](const Player& p, s32*) { return p.m_MetricTenuraMoneyPayout; }, nullptr},
    {"T_GAME_SUMMARY_TOTAL_WORTH", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.GetTotalWorth(); }, nullptr},
    {"T_GAME_SUMMARY_COLOR_GROUPS", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.NumTenuriesOwned(); }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_HOUSES_BUILT", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberHousesBuilt[0]; }, nullptr},
    {"T_GAME_SUMMARY_AMOUNT_COLLECTED_IN_RENT", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsTotalRentCollected; }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_AUCTIONS_WON", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberAuctionsWon; }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_ROLLED_DOUBLES", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberTimesRolledDoubles[0]; }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_TIMES_IN_JAIL", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberTimesInJail[0]; }, nullptr},
    {"T_GAME_SUMMARY_AMOUNT_PAID_IN_TAXES", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsAmountPaidInTaxes[0]; }, nullptr},
    {"T_GAME_SUMMARY_AMOUNT_PAID_IN_RENT", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsAmountPaidInRent; }, nullptr},
    {"T_GAME_SUMMARY_PROPERTY_REPAIR_FEES", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsPropertyRepairFees; }, nullptr},
    {"T_GAME_SUMMARY_LOSSES_FROM_SELLING_AND_MORTGAGING", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsLossesFromSellingAndMortgaging; }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_HOUSES_SOLD", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberHousesSold; }, nullptr},
    {"T_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION", Cell::Named, Subject::Property, [](const Player& p, s32* a) { return p.GetMetricsPropertyIdOfLargestAuctionLoss(a); }, "T_NO_OVERPAID_AUCTION"},
    {"T_GAME_SUMMARY_PROPERTY_THAT_EARNED_MOST_MONEY", Cell::Stored, Subject::Property, [](const Player& p, s32* a) { return p.GetMetricsPropertyIdThatCollectedMostInRent(a); }, "T_NO_RENT_COLLECTED"},
    {"T_GAME_SUMMARY_HIGHEST_TOTAL_WORTH", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricHighestTotalWorth; }, nullptr},
    {"T_GAME_SUMMARY_BEST_BARGAIN_IN_AUCTIONS", Cell::Named, Subject::Property, [](const Player& p, s32* a) { return p.GetMetricsPropertyIdOfBestAuctionBargain(a); }, "T_NO_AUCTION_BARGAIN"},
    {"T_GAME_SUMMARY_NUMBER_HOTELS_BUILT", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberHotelsBuilt[0]; }, nullptr},
    {"T_GAME_SUMMARY_HIGHEST_CASH_ON_HAND", Cell::Money, Subject::None, [](const Player& p, s32*) { return p.m_MetricsHighestCashOnHand; }, nullptr},
    {"T_GAME_SUMMARY_NUMBER_MEDALS_EARNED", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsNumberMedalsEarned; }, nullptr},
    {"T_GAME_SUMMARY_PLAYER_COLLECTED_MOST_RENT_FROM", Cell::Stored, Subject::Seat, [](const Player& p, s32* a) { return p.GetMetricsPlayerIdCollectedMostRentFrom(a); }, "T_NO_RENT_COLLECTED"},
    {"T_GAME_SUMMARY_TIMES_PASSED_GO", Cell::Count, Subject::None, [](const Player& p, s32*) { return p.m_MetricsTimesPassedGo[0]; }, nullptr},
};
// clang-format on

using Thresholds = BlueprintModuleGameSummary;
// Maps a script attribute to a blueprint field by position, so the order here is what scripts
// depend on. Attribute 2, for example, reads m_TimesInJailThreshold. Inserting a field in the
// middle would shift the numbers of those after it.
constexpr f32 Thresholds::*kThresholds[ModuleGameSummary::kNumThresholds] = {
    &Thresholds::m_MoneyPayoutThreshold,
    &Thresholds::m_TotalWorthThreshold,
    &Thresholds::m_TimesInJailThreshold,
    &Thresholds::m_AmountRentPaidThreshold,
    &Thresholds::m_AmountTaxesPaidThreshold,
    &Thresholds::m_LossesFromPropertyRepairsThreshold,
    &Thresholds::m_LossesFromSellingAndUnmortgagingThreshold,
    &Thresholds::m_NumberHousesSoldThreshold,
    &Thresholds::m_HighestAmountOverpaidInAuctonThreshold,
    &Thresholds::m_HighestAmountEarnedFromAPropertyThreshold,
    &Thresholds::m_AmountCollectedInRentThreshold,
    &Thresholds::m_HighestAmountCollectedInRentFromPlayerThreshold,
    &Thresholds::m_NumberAuctionsWonThreshold,
    &Thresholds::m_NumberDoublesRolledThreshold,
    &Thresholds::m_BestBargainInAuctionThreshold,
    &Thresholds::m_NumberHotelsBuiltThreshold,
    &Thresholds::m_NumberHousesBuiltThreshold,
    &Thresholds::m_HighestCashOnHandThreshold,
    &Thresholds::m_HighestTotalWorthThreshold,
    &Thresholds::m_NumberMedalsWonThreshold,
    &Thresholds::m_NumberTimesPassedGoThreshold,
};

Tenz::cTQCGameState* Game()
{
    // The result may be null, and the callers test it before asking for a player or a property.
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

// The players of the game, at most the screen's four.
u32 NumPlayers()
{
    const Tenura* shell = Tenura::GetSingleton();
    const s32 players = shell != nullptr ? shell->GetNumPlayers() : 0;
    // Zero and negative counts are answered before the cast, because -1 as a u32 would be a huge
    // number and come out of the clamp as 4. The upper bound keeps the loops inside m_MetricData
    // and winnerArray.
    return players <= 0 ? 0 : std::min<u32>(static_cast<u32>(players), ModuleGameSummary::kMaxPlayers);
}

// Widens byte by byte, which suits the text ids and digits it is given here; it does not decode
// UTF-8. Null gives an empty string.
std::u16string Wide(const char* text)
{
    std::u16string out;
    // The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

// Building a u16string from a null pointer is undefined, so null becomes the empty string here.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Does nothing when there is no shell or no simulator, so Dismiss and the invitation branch can
// call it without a check.
void EndGame()
{
    const Tenura* shell = Tenura::GetSingleton();
    if (Tenz::cTQCSimulator* simulator = shell != nullptr ? shell->GetSimulator() : nullptr)
        simulator->EndGame();
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleGameSummary, ModuleGameSummary)

ModuleGameSummary::ModuleGameSummary(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleGameSummary* ModuleGameSummary::GetModule()
{
    // Null when no module is registered for the screen or when it is of another type, since
    // dynamic_cast answers null in both cases. Callers have to test the result.
    return dynamic_cast<ModuleGameSummary*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleGameSummary::LoadPostProcess()
{
    ModuleKyvScreenBase::LoadPostProcess();
    // The invitation branch of HandleMessage relies on this registration.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ONLINE_INVITE, this);
}

bool ModuleGameSummary::HandleMessage(const Message& message, u32 sender)
{
    // The base class sees the message first, and its answer is dropped: this module reports true
    // for whatever message it gets.
    static_cast<void>(ModuleKyvScreenBase::HandleMessage(message, sender));
    // The m_IsActive test matters because the registration lasts beyond the screen: an invitation
    // that arrives while no summary has been set up must not end a running game.
    if (message.GetId() == KilnorMessage::MESSAGE_ONLINE_INVITE && m_IsActive)
    {
        m_ScreenDismissed = true;
        EndGame();
    }
    return true;
}

bool ModuleGameSummary::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    // A type hash that is not this module's own belongs to the base class, which has script data
    // of its own.
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleGameSummaryGet"))
        return ModuleKyvScreenBase::GetKilnishModuleData(typeHash, attribute, out);
    // The sign is tested before the cast to unsigned. An attribute outside 0 to 20 fails and
    // leaves out as it was.
    if (attribute < 0 || static_cast<u32>(attribute) >= kNumThresholds)
        return false;
    // The cast is unchecked. It holds because this module is built from a
    // BlueprintModuleGameSummary, although the constructor accepts the base type.
    const auto& data = *static_cast<const BlueprintModuleGameSummary*>(m_pBlueprint);
    // The bits travel unchanged in an s32, so the script has to read them back as a float. A
    // threshold of 5.0f arrives as 0x40A00000, which is 1084227584 as an integer.
    out = std::bit_cast<s32>(data.*kThresholds[static_cast<u32>(attribute)]);
    return true;
}

bool ModuleGameSummary::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleGameSummarySet", typeHash,
                                                                 attribute, value);
}

// Plays the two closing sounds and changes no state. The movie calls it through ExitScreen; the
// dismissal itself comes from Update or from an invitation.
void ModuleGameSummary::ExitButtonPressed() const
{
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
    {
        static_cast<void>(audio->TriggerTenuraAudioEvent(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE, -1));
        static_cast<void>(audio->TriggerTenuraAudioEvent(TenuraAudioEvent::UI_SELECTION_CONFIRM, -1));
    }
}

const char* ModuleGameSummary::GetMetricTitle(u32 metric)
{
    return metric < NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES ? kMetrics[metric].title : nullptr;
}

// Reads one statistic live from the game state. A plain metric gives value1 only. One with a
// subject gives the amount in value1, the id in value2 and a name in text: a getter that answers
// property 12 with amount 150 yields 150, 12 and that property's name. If it answers -1, the
// result is 0, -1 and the metric's noSubject id, and the call still succeeds.
bool ModuleGameSummary::GetMetricValues(u32 player, u32 metric, s32& value1, s32& value2,
                                        std::u16string& text) const
{
    // Set before the checks, so a false return leaves these defined values and no leftovers of an
    // earlier call.
    value1 = value2 = -1;
    text.clear();
    const Tenz::cTQCGameState* game = Game();
    const Player* state =
        game != nullptr && player < kMaxPlayers ? game->GetPlayer(static_cast<s32>(player)) : nullptr;
    if (state == nullptr || metric >= NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES)
        return false;
    const Metric& m = kMetrics[metric];
    // The getters of plain metrics ignore their second argument, so null is passed and value2
    // keeps its -1.
    if (m.subject == Subject::None)
    {
        value1 = m.read(*state, nullptr);
        return true;
    }
    // Starts at 0 so that value1 is defined even if the getter names nothing and leaves the amount
    // alone.
    s32 amount = 0;
    value2 = m.read(*state, &amount);
    value1 = amount;
    const char16_t* name = nullptr;
    if (m.subject == Subject::Property && value2 >= 0)
    {
        const cTQPropertyTile* property = game->GetProperty(value2);
        name = property != nullptr ? property->GetName() : nullptr;
    }
    else if (m.subject == Subject::Seat && value2 >= 0)
    {
        // The id is checked against the screen's four seats before it is used; one beyond them is
        // treated as nobody.
        const Player* other = value2 < static_cast<s32>(kMaxPlayers) ? game->GetPlayer(value2) : nullptr;
        name = other != nullptr ? other->GetName() : nullptr;
    }
    // Nothing named (or nothing there of that id): no amount, the text id.
    if (name == nullptr)
    {
        value1 = 0;
        text = Wide(m.noSubject);
        return true;
    }
    text = name;
    return true;
}

// Fills the cache that CreateMetricString reads, then chooses the rows. It must run before
// PopulateData, which sends only what is stored here. Entries of seats beyond the current player
// count are left as they were, and PopulateData does not send them.
void ModuleGameSummary::CalculateMetricRatings()
{
    const u32 players = NumPlayers();
    for (u32 metric = 0; metric < NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES; ++metric)
    {
        for (u32 player = 0; player < players; ++player)
        {
            GameSummaryMetricData& entry = m_MetricData[player][metric];
            // Cleared first, so a metric that cannot be read shows zero and no text instead of the
            // figures of an earlier game.
            entry = GameSummaryMetricData{};
            s32 value1 = 0;
            s32 value2 = 0;
            std::u16string text;
            if (!GetMetricValues(player, metric, value1, value2, text))
                continue;
            entry.value1 = value1;
            entry.value2 = value2;
            // A name is cut to 127 characters to leave room for the terminator, which
            // std::u16string::copy does not write.
            const std::size_t length = std::min<std::size_t>(text.size(), GameSummaryMetricData::kChars - 1);
            text.copy(entry.wideStringDesc, length);
            entry.wideStringDesc[length] = 0;
        }
    }
    m_NumRowsToDisplay = 0;
    // Takes the metrics in enum order until the ten rows are full, which is money payout to amount
    // paid in rent. None of these ten names a property or a player, so the Stored and Named cells
    // come into play only if the choice of rows changes.
    for (u32 metric = 0; metric < NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES && m_NumRowsToDisplay < kMaxRows;
         ++metric)
        m_RowList[m_NumRowsToDisplay++] = static_cast<TenuraKyvGameSummaryMetrics>(metric);
}

// Formats from the cache and not from the game, so its text is as old as the last
// CalculateMetricRatings.
bool ModuleGameSummary::CreateMetricString(u32 player, u32 metric, std::u16string& text) const
{
    text.clear();
    if (metric >= NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES || player >= kMaxPlayers)
        return false;
    const GameSummaryMetricData& entry = m_MetricData[player][metric];
    switch (kMetrics[metric].cell)
    {
    case Cell::Money:
        text = FormatMoney(entry.value1).text;
        break;
    case Cell::ForcedMoney:
        text = FormatGameMoney(entry.value1).text;
        break;
    case Cell::Count:
        text = Wide(std::to_string(entry.value1).c_str());
        break;
    case Cell::Stored:
        text = entry.wideStringDesc;
        break;
    case Cell::Named:
        text = entry.wideStringDesc;
        // The amount was set to 0 where nothing was named, so the text id goes out alone. A blank
        // and a sum behind it would no longer match the id.
        if (entry.value1 > 0)
            text += u" " + Text(FormatMoney(entry.value1).text);
        break;
    }
    return true;
}

// Ranks the players into winnerArray and sends the whole screen to the movie. Columns follow the
// ranking while m_MetricData stays in seat order, so the lookups below go through
// winnerArray[place].
void ModuleGameSummary::PopulateData()
{
    const u32 players = NumPlayers();
    // Starts in seat order. Places without a player hold kNoPlayer, which is no valid index; the
    // loops below stop at players and do not reach them.
    for (u32 place = 0; place < kMaxPlayers; ++place)
        winnerArray[place] = place < players ? place : kNoPlayer;
    const Tenz::cTQCGameState* game = Game();
    if (game != nullptr)
    {
        // A later player ranking above the earlier one moves up.
        bool swapped = true;
        // A bubble sort that ends after a pass without a swap. If seat 2 beats seats 0 and 1, and
        // 0 beats 1, then {0,1,2} becomes {0,2,1}, then {2,0,1}, and the third pass changes
        // nothing.
        for (u32 pass = 0; swapped && pass < players; ++pass)
        {
            swapped = false;
            for (u32 j = 0; j + 1 < players; ++j)
            {
                const Player* earlier = game->GetPlayer(static_cast<s32>(winnerArray[j]));
                const Player* later = game->GetPlayer(static_cast<s32>(winnerArray[j + 1]));
                // Only a strictly better later player moves up. Equal players keep their seat
                // order, and not swapping them is also what lets the loop settle.
                if (earlier == nullptr || later == nullptr ||
                    Tenz::cTQCSimulator::ComparePlayers(
                        game->GetRuleSet(),
                        Tenz::cTQCSimulator::PlacementOf(static_cast<s32>(winnerArray[j + 1]), *later),
                        Tenz::cTQCSimulator::PlacementOf(static_cast<s32>(winnerArray[j]), *earlier)) <= 0)
                    continue;
                std::swap(winnerArray[j], winnerArray[j + 1]);
                swapped = true;
            }
        }
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerNumbers", "%d",
                                                   static_cast<int>(players));
    for (u32 place = 0; place < players; ++place)
    {
        const Player* player =
            game != nullptr ? game->GetPlayer(static_cast<s32>(winnerArray[place])) : nullptr;
        if (player != nullptr)
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayer", "%L%d", player->GetName(),
                                                           static_cast<int>(winnerArray[place]));
    }
    // Titles and cells carry no row number, so the movie can match them only by order. This loop
    // and the column loop below must walk m_RowList in the same way.
    for (u32 row = 0; row < m_NumRowsToDisplay; ++row)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetMetricData", "%s",
                                                       GetMetricTitle(m_RowList[row]));
    for (u32 place = 0; place < players; ++place)
    {
        char function[32];
        // The number in the name is the place, not the seat: the best player's column goes to
        // SetPlayer0Data whichever seat that is.
        std::snprintf(function, sizeof function, "SetPlayer%uData", static_cast<unsigned>(place));
        for (u32 row = 0; row < m_NumRowsToDisplay; ++row)
        {
            std::u16string text;
            // The result is ignored on purpose: a cell without text is still sent, otherwise the
            // cells below it would move up a row.
            static_cast<void>(CreateMetricString(winnerArray[place], m_RowList[row], text));
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, function, "%L", text.c_str());
        }
    }
}

// Opens the screen's cycle. The figures are computed before they are sent, and m_IsActive comes
// last because it lets Update start the delay from m_StartTime.
void ModuleGameSummary::InitialSetup()
{
    m_ScreenDismissed = false;
    CalculateMetricRatings();
    PopulateData();
    m_StartTime = KESTRA::Clocks::GetActiveGameClock();
    m_IsActive = true;
}

// Looks through the client seats for a player with a controller here and reports the first accept
// press. Without a shell or an input manager the answer is no.
bool ModuleGameSummary::LocalAcceptPressed()
{
    const Tenura* shell = Tenura::GetSingleton();
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (shell == nullptr || input == nullptr)
        return false;
    for (s32 client = 0; client < static_cast<s32>(kMaxPlayers); ++client)
    {
        const Tenz::cTQCClient* seat = shell->GetClient(client);
        const Player* player = seat != nullptr ? seat->GetPlayer() : nullptr;
        if (player == nullptr || player->GetPlayerID() < 0 ||
            player->GetPlayerID() >= static_cast<s32>(kMaxPlayers) ||
            !shell->IsLocallyProcessedPlayer(client))
            continue;
        // The controller is found by player ID, not by the client index of the loop. A negative
        // answer means there is none to read.
        const s32 controller = shell->GetControllerIndexFromPlayerIndex(player->GetPlayerID());
        if (controller >= 0 &&
            ScreenInput::ButtonPressed(input->GetControllerState(static_cast<u32>(controller)), kAcceptInput))
            return true;
    }
    return false;
}

// The flags are settled before EndGame, so anything that looks at this module while the game ends
// already finds it dismissed. Clearing m_TimeHasElapsed makes the next summary wait for its delay
// again.
void ModuleGameSummary::Dismiss()
{
    UIScreenManager::PlaySound(kAcceptSound);
    m_ScreenDismissed = true;
    m_TimeHasElapsed = false;
    m_IsActive = false;
    EndGame();
}

s32 ModuleGameSummary::Update(const cTime& time)
{
    // Returns before the base update and the accept check, so a press meant for the popup cannot
    // dismiss the summary behind it.
    if (ModuleTRCPopup::IsHighPriorityPopupVisible())
        return 0;
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!m_IsActive)
        return 0;
    // The division by 4 turns ticks into milliseconds. It drops the remainder, so 5003 ticks still
    // count as 1250 and the delay is over from 5004 on. The flag makes the call-out appear once.
    if (!m_TimeHasElapsed && static_cast<u32>((time - m_StartTime).m_Ticks) / 4 > kDismissDelayMs)
    {
        m_TimeHasElapsed = true;
        CallKyvFunctionNoArg("ShowCallout");
    }
    // Accept counts only after the call-out has been sent, which keeps a press left over from the
    // game from closing the screen at once.
    if (IsActivated() && m_TimeHasElapsed && LocalAcceptPressed())
        Dismiss();
    return 0;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleGameSummary;

// Called by the movie when it has closed. It only records that state with the screen manager and
// leaves the module's own flags alone.
KyvValue* ScreenIsClosed(KyvValue*, int)
{
    if (Entities::ManagerTenuraKyv* kyv = Entities::ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetUiScreenState(ModuleGameSummary::kScreenId,
                                                Entities::ManagerTenuraKyv::UISCREENSTATE_CLOSED));
    return ScreenNatives::Undefined();
}

KyvValue* ExitScreen(KyvValue*, int)
{
    // The movie can call this when no summary module exists, and then nothing happens.
    if (const ModuleGameSummary* summary = ModuleGameSummary::GetModule())
        summary->ExitButtonPressed();
    return ScreenNatives::Undefined();
}

} // namespace

void UIGameSummary::Initialize()
{
    // The strings are the names the movie calls, so renaming one here breaks the movie's call.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenIsClosed},
        {"ExitScreen", &ExitScreen},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIGameSummary::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIGameSummary>();
}

} // namespace Mirel::UI

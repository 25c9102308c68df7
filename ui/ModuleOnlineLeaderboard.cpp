/*
 * Turns messages from the online service into calls on the leaderboard movie. GetNewLeaderboard
 * empties the table and raises two waiting flags; while they are up, HandleMessage lets rows and
 * the player's line through, and Update lowers them once the matching data flags are set. The
 * player's line has to arrive before the tenth row to take that row, because RowReceived decides
 * on the spot what to show there. Statistics take a path of their own, through StatReceived to
 * ShowProfilePage. The movie's choices come back in through the natives at the end, which look the
 * module up by its screen.
 */
#include "ui/ModuleOnlineLeaderboard.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TenuraProfile.h"
#include "ui/MoneyText.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;
using Board = ModuleOnlineLeaderboard;

constexpr s32 kScreen = Board::kScreenId;
// The profile page's first row shows two statistics in this many wide
// characters, its terminator included.
constexpr size_t kRangeChars = 32;

// A decimal text's value; 0 for a text that is no number, the nearest end of
// the range for one past it.
s64 DecimalValue(const std::string& text)
{
    s64 value = 0;
    // from_chars takes a leading minus but no plus sign or blank, and stops at the first character
    // that is no digit: "-42" gives -42, "12ab" gives 12 and "+5" gives 0. The end pointer is
    // dropped, so trailing characters are not an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    static_cast<void>(end);
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<s64>::min() : std::numeric_limits<s64>::max();
    return error == std::errc() ? value : 0;
}

std::u16string Text(const MoneyText& formatted)
{
    return formatted.text;
}

std::u16string NumberText(s64 value)
{
    return Text(FormatNumber(value));
}

// The profile page's rows 2 to 11: the two statistics' indices and how both
// are shown.
struct ProfileRow
{
    s32 first, second;
    Board::ValueType type;
};
// A row's number is its place here plus 2, so {20, 6} fills row 2 and {26, 13} fills row 11;
// moving an entry moves it on the page. ShowProfilePage uses the indices unchecked, so they must
// stay below kStats.
constexpr ProfileRow kProfileRows[] = {
    {20, 6, Board::NOT_MONEY},  {19, 5, Board::NOT_MONEY},       {21, 7, Board::NOT_MONEY},
    {22, 8, Board::NOT_MONEY},  {23, 9, Board::NOT_MONEY},       {24, 10, Board::NOT_MONEY},
    {27, 14, Board::NOT_MONEY}, {25, 11, Board::CURRENCY_MONEY}, {17, 12, Board::CURRENCY_MONEY},
    {26, 13, Board::NOT_MONEY},
};
constexpr s32 kGamesPlayedStat = 0;
constexpr s32 kGamesWonStat = 2;
constexpr s32 kWorthStat = 15;

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleOnlineLeaderboard, ModuleOnlineLeaderboard)

ModuleOnlineLeaderboard::ModuleOnlineLeaderboard(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleOnlineLeaderboard* ModuleOnlineLeaderboard::GetModule()
{
    return dynamic_cast<ModuleOnlineLeaderboard*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleOnlineLeaderboard::LoadPostProcess()
{
    for (const KilnorMessage::KilnorMessage id :
         {KilnorMessage::MESSAGE_KYV_LEADERBOARD_DATA, KilnorMessage::MESSAGE_KYV_PLAYERLEADERBOARD_DATA,
          KilnorMessage::MESSAGE_KYV_ONLINESTAT_DATA})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleOnlineLeaderboard::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleOnlineLeaderboardGet",
                                                                 typeHash, attribute, out);
}

bool ModuleOnlineLeaderboard::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleOnlineLeaderboardSet",
                                                                 typeHash, attribute, value);
}

std::u16string ModuleOnlineLeaderboard::FormatValue(const std::string& text, ValueType type)
{
    const s64 value = DecimalValue(text);
    switch (type)
    {
    case TENURA_MONEY:
        return Text(FormatGameMoney(value));
    case CURRENCY_MONEY:
        return Text(FormatMoney(value));
    default:
        return NumberText(value);
    }
}

// Has to agree with the order of the values table in PlayerReceived, where entry 1 is the game
// money and entry 5 the win wealth.
Board::ValueType ModuleOnlineLeaderboard::CategoryType() const
{
    if (m_board == kMoneyCategory)
        return TENURA_MONEY;
    return m_board == kWealthCategory ? CURRENCY_MONEY : NOT_MONEY;
}

// Rows and the player's line count while their waiting flag is up; once Update has lowered it,
// late ones are dropped. Statistics have no such gate. A null payload is skipped, and the answer
// is true whatever came in.
bool ModuleOnlineLeaderboard::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_KYV_LEADERBOARD_DATA:
        if (const KyvOnlineLeaderboardData* row = GetPayload<KyvOnlineLeaderboardData>(message))
            if (m_waitingForRowData)
                RowReceived(*row);
        break;
    case KilnorMessage::MESSAGE_KYV_PLAYERLEADERBOARD_DATA:
        if (const KyvOnlineLeaderboardPlayerData* player =
                GetPayload<KyvOnlineLeaderboardPlayerData>(message))
            if (m_waitingForPlayerData)
                PlayerReceived(*player);
        break;
    case KilnorMessage::MESSAGE_KYV_ONLINESTAT_DATA:
        if (const KyvOnlineStatData* stat = GetPayload<KyvOnlineStatData>(message))
            StatReceived(*stat);
        break;
    default:
        break;
    }
    return true;
}

void ModuleOnlineLeaderboard::InitialOnlineLeaderboardSetup()
{
    m_visible = true;
    // Clearing this makes the next Update ask for a table, provided no earlier request is still
    // waiting.
    m_dataInitialized = false;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetPlayerStats", "%s%d%d%s%d%d%d%d%d",
                                                   "T_UnrankedPlayer", 0, 0, "T_Unranked", 0, 0, 0, 0, 0);
    WakeFromSleep();
}

// Starts over even if a request is already running, so a quick change of category begins again
// with no entries. The position goes back to kNoPosition so that RowReceived cannot put the
// previous request's player line into the tenth row of the new table.
void ModuleOnlineLeaderboard::GetNewLeaderboard()
{
    CallKyvFunctionNoArg("ResetCategory");
    m_rowDataSet = false;
    m_playerDataSet = false;
    m_waitingForRowData = true;
    m_waitingForPlayerData = true;
    m_numEntries = 0;
    m_playerPosition = kNoPosition;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "UpdatePlayerArrow", "%s", "-1");
}

s32 ModuleOnlineLeaderboard::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!IsActivated() || !m_visible)
        return -1;
    if (!m_dataInitialized && !m_waitingForRowData && !m_waitingForPlayerData)
        GetNewLeaderboard();
    if (m_waitingForRowData && m_rowDataSet && (m_playerDataSet || m_playerPosition == kNoPosition))
    {
        m_dataInitialized = true;
        m_waitingForRowData = false;
        CallKyvFunctionNoArg("RemoveAssets");
        CallKyvFunctionNoArg("InitAssetList");
    }
    // Handled apart from the rows, so a player line that arrives after the table is complete still
    // reaches the movie.
    if (m_waitingForPlayerData && m_playerDataSet)
    {
        m_waitingForPlayerData = false;
        CallKyvFunctionNoArg("InitPlayerStats");
    }
    return 0;
}

void ModuleOnlineLeaderboard::RowReceived(const KyvOnlineLeaderboardData& row)
{
    // Rows go to the movie in the order they arrive. A row past the tenth is not shown, yet its
    // end mark is still read below, so a longer table completes as well.
    if (m_numEntries < kRows)
    {
        // A player ranked below the table takes its tenth row.
        const bool player = m_numEntries == kRows - 1 && m_playerPosition > kRows - 1;
        // m_playerPosition counts from 0: rank 10 is position 9 and keeps the row received, while
        // rank 11 is position 10 and replaces it. The id follows the same choice, so m_ids matches
        // what is shown.
        const u32 rank = player ? m_playerRank : row.mRank;
        const std::string name = player ? m_playerName : OnlineText(row.mName);
        const std::u16string value = FormatValue(player ? m_playerWinnings : row.mWinnings, CategoryType());
        m_ids[m_numEntries] = player ? m_playerId : row.mId;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetAssetData", "%L%s%L",
                                                       NumberText(rank).c_str(), name.c_str(), value.c_str());
        ++m_numEntries;
    }
    if (row.mType == 1)
        m_rowDataSet = true;
}

void ModuleOnlineLeaderboard::PlayerReceived(const KyvOnlineLeaderboardPlayerData& player)
{
    // Worked out in 64 bits, so rank 0 gives -1, the value of kNoPosition, and a rank too large
    // for s32 is held at its maximum.
    const s64 position = static_cast<s64>(player.mRank) - 1;
    m_playerPosition = static_cast<s32>(std::min<s64>(position, std::numeric_limits<s32>::max()));
    const s32 level =
        cTenuraProfile::ComputeExperienceLevel(Tenz::SaturateS32(DecimalValue(player.mTenuraMoney)));
    m_playerName = OnlineText(player.mName);
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetPlayerStats", "%s%d%L%L%L%L%L%L%L", m_playerName.c_str(), static_cast<int>(level),
        NumberText(player.mRank).c_str(), FormatValue(player.mRankValue, NOT_MONEY).c_str(),
        FormatValue(player.mTenuraMoney, TENURA_MONEY).c_str(),
        FormatValue(player.mHotels, NOT_MONEY).c_str(), FormatValue(player.mTenuries, NOT_MONEY).c_str(),
        FormatValue(player.mJailStays, NOT_MONEY).c_str(),
        FormatValue(player.mWinWealth, CURRENCY_MONEY).c_str());
    m_playerRank = player.mRank;
    m_playerId = player.mId;
    const std::string* values[] = {&player.mRankValue, &player.mTenuraMoney, &player.mHotels,
                                   &player.mTenuries,  &player.mJailStays,   &player.mWinWealth};
    // Categories 0 to 4 index the table as they stand; anything else, a negative number included,
    // reads entry 5. RowReceived needs the result when the player takes the tenth row.
    const size_t category = m_board >= 0 && m_board < 5 ? static_cast<size_t>(m_board) : 5;
    m_playerWinnings = OnlineText(*values[category]);
    // A rank of 0 is no place: the arrow stays.
    const s64 arrow = std::min<s64>(position, kRows - 1);
    if (arrow >= 0)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "UpdatePlayerArrow", "%L",
                                                       NumberText(arrow).c_str());
    m_playerDataSet = true;
}

void ModuleOnlineLeaderboard::StatReceived(const KyvOnlineStatData& stat)
{
    if (stat.mStat < 0 || stat.mStat >= kStats)
        return;
    // Statistics may come in any order, but index 27 is what shows the page. One still missing by
    // then appears with its earlier value, or as 0 if none ever came, since an empty text counts
    // as 0.
    m_stats[stat.mStat] = OnlineText(stat.mValue);
    if (stat.mStat == kStats - 1)
        ShowProfilePage();
}

void ModuleOnlineLeaderboard::ShowProfilePage() const
{
    // Row 0 joins two statistics, so 12 and 5 read "12 - 5", cut to 31 characters at most. Rows 0
    // and 1 have no second column and send 0 in its place.
    std::u16string range = FormatValue(m_stats[kGamesPlayedStat], NOT_MONEY) + u" - " +
                           FormatValue(m_stats[kGamesWonStat], NOT_MONEY);
    range.resize(std::min(range.size(), kRangeChars - 1));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetProfileStats", "%d%L%d", 0, range.c_str(), 0);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetProfileStats", "%d%L%d", 1,
                                                   FormatValue(m_stats[kWorthStat], TENURA_MONEY).c_str(), 0);
    int row = 2;
    for (const ProfileRow& r : kProfileRows)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetProfileStats", "%d%L%L", row++,
                                                       FormatValue(m_stats[r.first], r.type).c_str(),
                                                       FormatValue(m_stats[r.second], r.type).c_str());
    CallKyvFunctionNoArg("ShowProfileStats");
}

void ModuleOnlineLeaderboard::ItemSelected(s32 row)
{
    // A choice outside the filled rows leaves the former one in place: with four entries, row 4 is
    // ignored.
    if (row >= 0 && row < kRows && row < m_numEntries)
        m_currentIndex = row;
}

void ModuleOnlineLeaderboard::UpdateCategory(s32 category)
{
    m_board = category;
    GetNewLeaderboard();
}

void ModuleOnlineLeaderboard::ChangeTimeFrame(s32 timeFrame)
{
    m_timeFrame = timeFrame;
    GetNewLeaderboard();
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using M = Entities::ModuleOnlineLeaderboard;

KyvValue* ExitScreen(KyvValue*, int)
{
    if (M* module = M::GetModule())
    {
        module->ExitScreen();
        if (Entities::ManagerTenuraKyv* kyv = Entities::ManagerTenuraKyv::GetSingleton())
            static_cast<void>(kyv->SetLastButtonPressed(M::kCancelSelected));
    }
    return ScreenNatives::Undefined();
}

} // namespace

void UIOnlineLeaderboard::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
        {"ExitScreen", &ExitScreen},
        {"ItemSelected", &ScreenNatives::Forward<M, &M::ItemSelected, 1>},
        {"UpdateCategory", &ScreenNatives::Forward<M, &M::UpdateCategory, 1>},
        {"ChangeTimeFrame", &ScreenNatives::Forward<M, &M::ChangeTimeFrame, 1>},
        {"ExitScreenPopup", &ScreenNatives::Nothing},
        {"GamerCardSelected", &ScreenNatives::Nothing},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIOnlineLeaderboard::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIOnlineLeaderboard>();
}

} // namespace Mirel::UI

// The online leaderboard (screen 25): a top-ten table of online players for a
// category and a time frame, the local player's own line with its rank arrow,
// and a page of the player's profile statistics.
//
// The set-up (InitialOnlineLeaderboardSetup) shows the unranked player; the
// first update then asks for a table, and every change of category or time
// frame asks again. A request empties the table and waits for the table's
// rows (MESSAGE_KYV_LEADERBOARD_DATA, the last one marked) and the player's
// line (MESSAGE_KYV_PLAYERLEADERBOARD_DATA); the table is shown once its
// last row is in and the player's line too, unless the player's rank is
// still unknown. When the player ranks below the tenth place, the tenth row
// shows the player instead of the table's own. Profile statistics
// (MESSAGE_KYV_ONLINESTAT_DATA) may come at any time; the last of them
// (index 27) fills the profile page. The online service that would answer is
// not part of this program: without it the unranked player and an empty
// table stay. Everything received is outside data: rows past the tenth and
// statistics outside 0 to 27 are dropped, texts are kept to kOnlineTextBytes
// and numbers read from texts are held to the 32-bit range (0 for a text that
// is no number). The movie's object, UIOnlineLeaderboard, reaches the module
// registered for the screen (nothing happens when there is none). Main
// thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/KyvOnlineMessages.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleOnlineLeaderboard final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 25; // UI_SCREEN_ONLINELEADERBOARD
    static constexpr s32 kRows = 10;
    static constexpr s32 kStats = 28;
    static constexpr s32 kNoPosition = -1;
    static constexpr s32 kCancelSelected = 53; // ONLINE_LEADERBOARD_CANCEL_SELECTED
    // The categories whose values are money; the others are plain numbers.
    static constexpr s32 kMoneyCategory = 1;
    static constexpr s32 kWealthCategory = 5;

    // How a value is shown.
    enum ValueType : s32
    {
        TENURA_MONEY = 0,   // game money, in the game's sign
        CURRENCY_MONEY = 1, // money in the country's sign
        NOT_MONEY = 2,      // a plain number
    };

    ModuleOnlineLeaderboard(BlueprintModuleBase* blueprint, Entity& entity);
    // The module registered for the leaderboard's screen, or null.
    [[nodiscard]] static ModuleOnlineLeaderboard* GetModule();

    bool HandleMessage(const Message& message, u32 sender) override;
    // Every frame while the screen is up; asleep otherwise.
    s32 Update(const cTime& time) override;
    // Registers for the table rows, the player line and the statistics.
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void InitialOnlineLeaderboardSetup();
    // Asks for the table of m_board and m_timeFrame and waits for it.
    void GetNewLeaderboard();
    // The movie's choices.
    void ExitScreen() { m_visible = false; }
    void ItemSelected(s32 row);
    void UpdateCategory(s32 category);
    void ChangeTimeFrame(s32 timeFrame);

    // The value of text (a decimal number) shown as type says.
    [[nodiscard]] static std::u16string FormatValue(const std::string& text, ValueType type);

    s32 m_timeFrame = 2;
    s32 m_board = 0;
    s32 m_numEntries = 0;
    s32 m_currentIndex = 0;
    s32 m_playerPosition = kNoPosition;
    u32 m_playerRank = 0;
    u32 m_playerId = 0;
    u32 m_ids[kRows] = {};
    std::string m_playerName;
    std::string m_playerWinnings;
    std::string m_stats[kStats];
    bool m_rowDataSet = false;
    bool m_playerDataSet = false;
    bool m_waitingForRowData = false;
    bool m_waitingForPlayerData = false;
    bool m_dataInitialized = false;
    bool m_visible = false;

private:
    void RowReceived(const KyvOnlineLeaderboardData& row);
    void PlayerReceived(const KyvOnlineLeaderboardPlayerData& player);
    void StatReceived(const KyvOnlineStatData& stat);
    void ShowProfilePage() const;
    // How the current category's values are shown.
    [[nodiscard]] ValueType CategoryType() const;
};

class BlueprintModuleOnlineLeaderboard final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleOnlineLeaderboard() { SetKindOf(KindOf::KINDOF_ONLINELEADERBOARD); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The leaderboard movie's object, "UIOnlineLeaderboard": "PlaySound",
// "ScreenIsClosed", "ExitScreen" (leaves and queues
// ONLINE_LEADERBOARD_CANCEL_SELECTED), "ItemSelected"(row),
// "UpdateCategory"(category), "ChangeTimeFrame"(time frame),
// "ExitScreenPopup" and "GamerCardSelected" (both do nothing); each answers
// undefined.
class UIOnlineLeaderboard final : public KyvExtObject
{
public:
    UIOnlineLeaderboard() : KyvExtObject(10) {}
    const char* GetName() override { return "UIOnlineLeaderboard"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

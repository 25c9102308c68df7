// The online game browser (screen 24): a list of open games, each row with its
// name, board, rules and four seat pictures.
//
// The set-up (InitialOnlineBrowserSetup, from the front end's scripts) opens
// the browser and empties its list. While it is open the list messages fill
// it: MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST empties it, _SETAVAILABLEGAMES
// appends a game and sends its row, _INITGAMELIST has the movie build the
// list; a closed browser ignores them. A new category re-sends the games in
// the order they came. Choosing a row or leaving empties the list, closes the
// browser and queues ONLINE_BROWSER_GAME_SELECTED or
// ONLINE_BROWSER_CANCEL_PRESSED. The list is bounded (kMaxGames; later games
// are dropped) and its texts are kept to kOnlineTextBytes, as they come from
// outside. The online service that would send the games is not part of this
// program, so the list stays empty. The movie's object, UIOnlineBrowser,
// reaches the module registered for the screen (nothing happens when there is
// none). Main thread only.
#pragma once

#include <vector>

#include "entities/Entity.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/KyvOnlineMessages.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

// The seat picture of a browser row.
enum TenuraKyvBrowserSeatData : s32
{
    TENURA_KYV_BROWSER_SEATDATA_EMPTY = 0,
    TENURA_KYV_BROWSER_SEATDATA_PLAYER_LEVEL1 = 1,
    TENURA_KYV_BROWSER_SEATDATA_PLAYER_LEVEL10 = 10,
    TENURA_KYV_BROWSER_SEATDATA_COMPUTER_EASY = 11,
    TENURA_KYV_BROWSER_SEATDATA_COMPUTER_MEDIUM = 12,
    TENURA_KYV_BROWSER_SEATDATA_COMPUTER_HARD = 13,
    TENURA_KYV_BROWSER_SEATDATA_COMPUTER_LOCKED = 14,
    NUM_TENURA_KYV_BROWSER_SEATDATA_ENTRIES = 15,
};

// The movie's sort categories (the browser keeps the games' arrival order
// whatever the category).
enum TenuraKyvBrowserSortCategory : s32
{
    TENURURA_KYV_BROWSER_SORT_CATEGORY_HOSTNAME = 0,
    TENURURA_KYV_BROWSER_SORT_CATEGORY_BOARDNAME = 1,
    TENURURA_KYV_BROWSER_SORT_CATEGORY_RULENAME = 2,
    TENURURA_KYV_BROWSER_SORT_CATEGORY_SEATCOUNT = 3,
    NUM_TENURURA_KYV_BROWSER_SORT_CATEGORIES = 4,
};

class ModuleOnlineBrowser final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 24; // UI_SCREEN_ONLINEBROWSER
    static constexpr u32 kSeats = 4;
    static constexpr size_t kMaxGames = 256;
    // The front end's button ids the browser queues.
    static constexpr s32 kCancelPressed = 51; // ONLINE_BROWSER_CANCEL_PRESSED
    static constexpr s32 kGameSelected = 52;  // ONLINE_BROWSER_GAME_SELECTED

    ModuleOnlineBrowser(BlueprintModuleBase* blueprint, Entity& entity);
    // The module registered for the browser's screen, or null.
    [[nodiscard]] static ModuleOnlineBrowser* GetModule();

    bool HandleMessage(const Message& message, u32 sender) override;
    // Registers for the three list messages.
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void InitialOnlineBrowserSetup();
    // The movie's sort category changed: the rows are sent again.
    void UpdateCategory(s32 category);
    void ItemSelected(s32 row);
    void ExitScreen();

    std::vector<KyvOnlineLobbyGameData> m_LobbyData;

private:
    void SendRow(const KyvOnlineLobbyGameData& game) const;
    void Close();
};

class BlueprintModuleOnlineBrowser final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleOnlineBrowser() { SetKindOf(KindOf::KINDOF_ONLINEBROWSER); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The browser movie's object, "UIOnlineBrowser": "ScreenIsClosed",
// "PlaySound", "ItemSelected"(row), "UpdateCategory"(category),
// "ViewGameStats"(row) and "ViewGamerCard"(row) (both do nothing) and
// "ExitScreen" (each answers undefined).
class UIOnlineBrowser final : public KyvExtObject
{
public:
    UIOnlineBrowser() : KyvExtObject(8) {}
    const char* GetName() override { return "UIOnlineBrowser"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI

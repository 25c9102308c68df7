/*
 * Turns the calls of the main menu and menu background movies into state in the UI manager. The
 * tables in the Initialize methods bind each name a movie calls to a function, mostly an instance
 * of one template whose list and button are fixed at compile time. Such a call goes straight to
 * the ManagerTenuraKyv singleton, storing the position before it queues the button. The module's
 * destructor shares that state and resets it, while the module's messages and updates go on to its
 * base class.
 */
#include "ui/ModuleMenuMain.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleMenuMain, ModuleMenuMain)

ModuleMenuMain::ModuleMenuMain(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

// Resets the whole array of last button positions, not just the two entries this menu writes, so a
// position kept in another entry is lost as well. Without a manager there is nothing to reset.
ModuleMenuMain::~ModuleMenuMain()
{
    if (ManagerTenuraKyv* manager = ManagerTenuraKyv::GetSingleton())
        for (u32 index = 0; index < ManagerTenuraKyv::kLastButtonIndexes; ++index)
            manager->SetLastButtonIndex(index, 0);
}

// The dynamic_cast answers null both when the screen has no module and when its module is of
// another type, so callers test the result.
ModuleMenuMain* ModuleMenuMain::GetModule()
{
    return dynamic_cast<ModuleMenuMain*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

// The base class sees the message first, but its answer is dropped: the result is true even for a
// message that nothing acted on.
bool ModuleMenuMain::HandleMessage(const Message& message, u32 sender)
{
    static_cast<void>(ModuleKyvScreenBase::HandleMessage(message, sender));
    return true;
}

// The interval the base class answers is replaced, so its work for this screen also runs only once
// per kUpdateInterval.
s32 ModuleMenuMain::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    return kUpdateInterval;
}

bool ModuleMenuMain::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuMainGet", typeHash,
                                                                 attribute, out);
}

bool ModuleMenuMain::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuMainSet", typeHash,
                                                                 attribute, value);
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ManagerTenuraKyv;

// Both values index the manager's last button positions, so they have to stay below
// kLastButtonIndexes for the destructor to reset them.
constexpr u32 kMainList = 0;
constexpr u32 kOnlineList = 1;
constexpr s32 kNoButton = Tenz::NO_BUTTON_ON_STACK;

// A choice: with exactly one argument its position in the list is stored;
// then its button is queued.
template <u32 List, s32 Button> KyvValue* Choice(KyvValue*, int count)
{
    ManagerTenuraKyv* manager = ManagerTenuraKyv::GetSingleton();
    if (manager == nullptr)
        return ScreenNatives::Undefined();
    // The position goes in before the button, so whoever reads the button finds the matching
    // position. OnlineSelected called with 3 stores 3 in entry 0; called with no argument it
    // leaves entry 0 as it was and still queues its button.
    if (count == 1)
        manager->SetLastButtonIndex(List, static_cast<u32>(ScreenNatives::IntArgument(0)));
    // Decided at compile time: the kNoButton instance contains no queueing call and leaves the
    // last queued button untouched.
    if constexpr (Button != kNoButton)
        static_cast<void>(manager->SetLastButtonPressed(Button));
    return ScreenNatives::Undefined();
}

// Gives the module its hook first, then takes the common path, so position and button are handled
// even when no module is found.
KyvValue* JoinLiveParty(KyvValue* self, int count)
{
    if (count == 1)
        if (Entities::ModuleMenuMain* menu = Entities::ModuleMenuMain::GetModule())
            menu->JoinLiveParty();
    return Choice<kOnlineList, Tenz::MENUMAIN_JOIN_LIVE_PARTY>(self, count);
}

} // namespace

void UIMenuMain::Initialize()
{
    using namespace Tenz;
    // Names may share a button: JoinRankedStandardGame and JoinRankedGame both queue
    // MENUMAIN_JOIN_RANKED_BUTTON, so a reader of the button cannot tell them apart.
    static constexpr ScreenNatives::Native kMenuNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<Entities::ModuleMenuMain::kScreenId>},
        {"BonusSelected", &Choice<kMainList, MENUMAIN_BONUS_BUTTON>},
        {"StoreSelected", &Choice<kMainList, MENUMAIN_STORE_BUTTON>},
        {"PlaySelected", &Choice<kMainList, MENUMAIN_PLAY_BUTTON>},
        {"OnlineSelected", &Choice<kMainList, MENUMAIN_ONLINE_SELECTED_BUTTON>},
        {"OptionsSelected", &Choice<kMainList, MENUMAIN_OPTIONS_BUTTON>},
        {"SaveGameSelected", &Choice<kMainList, MENUMAIN_SAVEGAME_BUTTON>},
        {"CreateOnlineGame", &Choice<kMainList, MENUMAIN_CREATE_ONLINE_BUTTON>},
        {"ProfileSelected", &Choice<kMainList, MENUMAIN_PROFILE_SELECTED_BUTTON>},
        {"JoinRankedStandardGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_BUTTON>},
        {"JoinRankedShortGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_SHORT_BUTTON>},
        {"JoinRankedSpeedDieGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_SPEED_DIE_BUTTON>},
        {"JoinRankedFastDealGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_FAST_DEAL_BUTTON>},
        {"JoinRankedBullMarketGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_BULL_MARKET_BUTTON>},
        {"SubMenuBackPressed", &Choice<kOnlineList, MENUMAIN_ONLINE_BACK_BUTTON>},
        {"Quickmatch", &Choice<kOnlineList, MENUMAIN_QUICKMATCH_BUTTON>},
        {"CreateCasualGame", &Choice<kOnlineList, MENUMAIN_CREATE_CASUAL_BUTTON>},
        {"JoinCasualGame", &Choice<kOnlineList, MENUMAIN_JOIN_CASUAL_BUTTON>},
        {"CreateRankedGame", &Choice<kOnlineList, MENUMAIN_CREATE_RANKED_BUTTON>},
        {"JoinRankedGame", &Choice<kOnlineList, MENUMAIN_JOIN_RANKED_BUTTON>},
        {"LeaderboardsSelected", &Choice<kOnlineList, MENUMAIN_LEADERBOARD_SELECTED_BUTTON>},
        {"JoinLiveParty", &JoinLiveParty},
        {"ViewFriendInvites", &Choice<kOnlineList, kNoButton>},
    };
    // The constructor hands kNatives to the base object before this table is used, so a name added
    // here without raising the constant stops the build.
    static_assert(std::size(kMenuNatives) == kNatives);
    ScreenNatives::SetFunctions(*this, kMenuNatives);
}

bool UIMenuMain::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuMain>();
}

void UIMenuBackground::Initialize()
{
    // The header's constructor passes the literal 2 for these two entries, so that number changes
    // together with the table.
    static constexpr ScreenNatives::Native kBackgroundNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kBackgroundNatives);
}

// Addressed by screen number, so callers need no pointer to the movie's object.
void UIMenuBackground::ShowAvatar(s32 seat)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ShowAvatar", "%d", static_cast<int>(seat));
}

void UIMenuBackground::HideAvatar(s32 seat)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "HideAvatar", "%d", static_cast<int>(seat));
}

bool UIMenuBackground::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuBackground>();
}

} // namespace Mirel::UI

// The UI's popups, the screens the front end's flow scripts open and close,
// the loading screens with their tips, the strap-reminder screen and the
// menus' set-ups.
//
// A popup goes out as a broadcast only while an entity of its screen's kind is
// in the level (the menu popup, the system popup, the heads-up display), and
// the native answers whether it went; a button count outside 0 to 3 is
// refused the same way. Screen ids from a script are checked by the screen
// layer and the UI manager: an id outside their tables changes nothing. A set-up
// finds its menu's module and does nothing without one. A screen's stream is
// loaded and unloaded through its streaming module on the front end's screen
// entity; without that module a load does nothing and both queries answer 0.
// Main thread only.
#include <cstdio>

#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/KyvOnlineMessages.h"
#include "game/ModuleKyvTrigger.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraKyv.h"
#include "text/StringManager.h"
#include "ui/KyvScreenModules.h"
#include "ui/KyvSystem.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleMenuBonus.h"
#include "ui/ModuleMenuGameSetup.h"
#include "ui/ModuleMenuLanguage.h"
#include "ui/ModuleMenuOptions.h"
#include "ui/ModuleMenuStore.h"
#include "ui/ModuleOnlineBrowser.h"
#include "ui/ModuleOnlineLeaderboard.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/UIScreenManager.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraKyv;
using Entities::KilnorMessage::KilnorMessage;
using Entities::KindOf::KindOf;
using Mirel::UI::UIScreenManager;
namespace Msg = Entities::KilnorMessage;

namespace
{

bool Broadcast(const Entities::Message& message)
{
    Entities::ManagerEntity* entities = Manager();
    return entities != nullptr && entities->BroadcastMessage(message, kNoSender);
}
template <s32 N, typename T> void BroadcastData(const T& data)
{
    static_cast<void>(Broadcast(Entities::MessageGeneric<T, N>(data)));
}
template <s32 N> void BroadcastNoData()
{
    static_cast<void>(Broadcast(Entities::MessageGenericNoData<N>()));
}

bool KindExists(KindOf kind)
{
    return Entities::FindFirstEntityOfKind(kind) != nullptr;
}

// The popup's start message to every entity while one of its screen's kind is
// in the level; whether it went.
template <s32 N> s32 StartPopup(KindOf kind, const Entities::KyvStartPopupData& popup)
{
    if (popup.mNumButtons > Entities::ModuleMenuPopup::kMaxButtons || !KindExists(kind))
        return 0;
    BroadcastData<N>(popup);
    return 1;
}
template <s32 N> s32 ClosePopupOfKind(KindOf kind)
{
    if (!KindExists(kind))
        return 0;
    BroadcastNoData<N>();
    return 1;
}

// A message alone: no buttons, empty button texts, no return values.
Entities::KyvStartPopupData Informational(RegisterSlot* const* args)
{
    Entities::KyvStartPopupData popup;
    popup.mMessage = Text(args, 0);
    popup.mButton0ReturnValue = popup.mButton1ReturnValue = popup.mButton2ReturnValue =
        Entities::kKyvTenuraButtonNone;
    return popup;
}
// count, message, three button texts, three return values.
Entities::KyvStartPopupData WithButtons(RegisterSlot* const* args)
{
    Entities::KyvStartPopupData popup;
    popup.mNumButtons = Id(args, 0);
    popup.mMessage = Text(args, 1);
    popup.mButton0Text = Text(args, 2);
    popup.mButton1Text = Text(args, 3);
    popup.mButton2Text = Text(args, 4);
    popup.mButton0ReturnValue = Int(args, 5);
    popup.mButton1ReturnValue = Int(args, 6);
    popup.mButton2ReturnValue = Int(args, 7);
    return popup;
}

template <s32 N> s32 StartModalScreen()
{
    BroadcastData<N>(Entities::KyvStartScreenData{});
    return 1;
}

// Loading-screen tips 0 to kTips - 1, by their text ids.
constexpr s32 kTips = 44;
// The tip's text under the run-time text id, when the string tables hold it.
void StoreTip(s32 tip, const char* runtimeId)
{
    char id[24];
    std::snprintf(id, sizeof(id), "T_LoadingScreen_%02d", static_cast<int>(tip));
    if (const char16_t* text = StringManager::Manager::GetStringFromDatabase(id))
        static_cast<void>(StringManager::Manager::GetMe()->AddOrUpdateDynamicString(runtimeId, text));
}

// The loading screens 39 to 46; 41 exists only in English.
constexpr s32 kFirstLoadScreen = 39;
constexpr s32 kLastLoadScreen = 46;
constexpr s32 kEnglishOnlyLoadScreen = 41;
constexpr s32 kNoLoadScreen = -1;
// The random loading screen and tips of the last start, and the screen
// being shown (none until the first start).
s32 gCurrentLoadScreen = kNoLoadScreen;
s32 gPreviousLoadScreen = kNoLoadScreen;
s32 gPreviousTips[2] = {-1, -1};

bool IsLoadScreen(s32 screen)
{
    return screen >= kFirstLoadScreen && screen <= kLastLoadScreen;
}

// A value of [min, max) that allowed accepts, drawn from the critical stream
// until one is. A generator stuck on one value (a seed that puts it in its
// zero state) would draw forever, so after kDraws tries the first allowed
// value in order is taken. Every caller allows some value of its range.
template <typename Allowed> s32 DrawAllowed(RandomNumberManager& random, s32 min, s32 max, Allowed allowed)
{
    constexpr int kDraws = 256;
    for (int draw = 0; draw < kDraws; ++draw)
        if (const s32 value = random.Rand(min, max); allowed(value))
            return value;
    s32 value = min;
    while (value + 1 < max && !allowed(value))
        ++value;
    return value;
}

} // namespace

s32 GenerateInformationalPopup(RegisterSlot** args)
{
    return StartPopup<Msg::MESSAGE_KYV_POPUP_STARTSCREEN>(Entities::KindOf::KINDOF_MENUPOPUP,
                                                          Informational(args));
}

s32 GeneratePopup(RegisterSlot** args)
{
    return StartPopup<Msg::MESSAGE_KYV_POPUP_STARTSCREEN>(Entities::KindOf::KINDOF_MENUPOPUP,
                                                          WithButtons(args));
}

s32 GenerateWaitingPopup(RegisterSlot** args)
{
    Entities::KyvStartPopupData popup;
    popup.mNumButtons = Id(args, 0);
    popup.mMessage = Text(args, 1);
    popup.mButton0Text = Text(args, 2);
    popup.mButton0ReturnValue = popup.mButton1ReturnValue = popup.mButton2ReturnValue = Int(args, 3);
    if (popup.mNumButtons <= Entities::ModuleMenuPopup::kMaxButtons)
        if (Entities::ModuleMenuPopup* menuPopup = Entities::ModuleMenuPopup::GetModule())
            menuPopup->m_IsWaitingType = true;
    return StartPopup<Msg::MESSAGE_KYV_POPUP_STARTSCREEN>(Entities::KindOf::KINDOF_MENUPOPUP, popup);
}

s32 ClosePopup(RegisterSlot**)
{
    return ClosePopupOfKind<Msg::MESSAGE_KYV_POPUP_CLOSESCREEN>(Entities::KindOf::KINDOF_MENUPOPUP);
}

s32 GenerateTRCInformationalPopup(RegisterSlot** args)
{
    return StartPopup<Msg::MESSAGE_TRC_POPUP_STARTSCREEN>(Entities::KindOf::KINDOF_TRCPOPUP,
                                                          Informational(args));
}

s32 GenerateTRCPopup(RegisterSlot** args)
{
    return StartPopup<Msg::MESSAGE_TRC_POPUP_STARTSCREEN>(Entities::KindOf::KINDOF_TRCPOPUP,
                                                          WithButtons(args));
}

s32 CloseTRCPopup(RegisterSlot**)
{
    return ClosePopupOfKind<Msg::MESSAGE_TRC_POPUP_CLOSESCREEN>(Entities::KindOf::KINDOF_TRCPOPUP);
}

s32 GenerateAutoDismissPopup(RegisterSlot** args)
{
    constexpr u32 kDismissSeconds = 5;
    if (!KindExists(Entities::KindOf::KINDOF_HUD))
        return 0;
    BroadcastData<Msg::MESSAGE_LAUNCH_HUD_POPUP>(Entities::KyvHudPopup{Text(args, 0), kDismissSeconds});
    return 1;
}

s32 IsPopupActive(RegisterSlot**)
{
    const Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule();
    return Answer(popup != nullptr && popup->IsActive());
}

s32 StartTestOnline(RegisterSlot**)
{
    return StartModalScreen<Msg::MESSAGE_KYV_ONLINE_STARTSCREEN>();
}

s32 StartOnlineLobby(RegisterSlot**)
{
    return StartModalScreen<Msg::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>();
}

s32 LaunchPreGameLandingScreen_Offline(RegisterSlot** args)
{
    // The count rides along as given: the landing screen seats its players
    // itself and does not read it.
    if (!KindExists(Entities::KindOf::KINDOF_PREGAMELANDINGSCREEN))
        return 0;
    BroadcastData<Msg::MESSAGE_LAUNCH_PREGAMELANDINGSCREEN>(Entities::TokenSelectLaunchData{Id(args, 0)});
    return 1;
}

s32 IsPreGameLandingScreenDisplaying_Offline(RegisterSlot**)
{
    const Entities::ModulePreGameLandingScreen* landing = Entities::ModulePreGameLandingScreen::GetModule();
    return Answer(landing != nullptr && landing->m_IsActive);
}

s32 LaunchPreGameLandingScreen_Online(RegisterSlot**)
{
    const Entities::MessageGeneric<Entities::OnlineTokenSelectLaunchData,
                                   Msg::MESSAGE_ONLINETOKENSELECT_OPENSCREEN>
        open(Entities::OnlineTokenSelectLaunchData{0});
    if (const Entity* landing =
            Entities::FindFirstEntityOfKind(Entities::KindOf::KINDOF_PREGAMELANDINGSCREENONLINE))
        static_cast<void>(Send(landing->GetId(), open));
    else
        static_cast<void>(Broadcast(open));
    return 1;
}

s32 IsSkipPreGameLaunchScreen(RegisterSlot**)
{
    // The option that would skip it is never given.
    return 0;
}

s32 LaunchHouseRulesMenu(RegisterSlot** args)
{
    if (!KindExists(Entities::KindOf::KINDOF_MENUHOUSERULES))
        return 0;
    BroadcastData<Msg::MESSAGE_LAUNCH_MENUHOUSERULES>(Entities::KyvPopupData{Int(args, 0)});
    return 1;
}

s32 LaunchSpeedDiePropertySelectionScreen(RegisterSlot**)
{
    BroadcastNoData<Msg::MESSAGE_LAUNCH_SPEEDDIESELECTION>();
    return 1;
}

s32 CloseSpeedDiePropertySelectionScreen(RegisterSlot**)
{
    BroadcastNoData<Msg::MESSAGE_CLOSE_SPEEDDIESELECTION>();
    return 1;
}

s32 IsKyvScreenClosed(RegisterSlot** args)
{
    // Without the UI manager only an id past its table counts as closed.
    const s32 screen = Int(args, 0);
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return Answer(kyv != nullptr ? kyv->HasUiScreenClosed(screen)
                                 : screen >= ManagerTenuraKyv::kStatedScreens);
}

s32 SetUiScreenStateOpen(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetUiScreenStateOpen(Int(args, 0)));
    return 1;
}

s32 CallOpenScreen(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->CallOpenScreen(Int(args, 0)));
    return 1;
}

s32 CallCloseScreen(RegisterSlot** args)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->CallCloseScreen(Int(args, 0)));
    return 1;
}

s32 IsScreenOpenedAndShowing(RegisterSlot** args)
{
    return Answer(UIScreenManager::IsScreenShowing(Int(args, 0)));
}

s32 IsScreenClosed(RegisterSlot** args)
{
    return Answer(!UIScreenManager::IsScreenShowing(Int(args, 0)));
}

s32 CloseAllScreens(RegisterSlot**)
{
    UIScreenManager::CloseAllScreens(false);
    return 1;
}

s32 LoadKyvScreenEvent(RegisterSlot** args)
{
    static_cast<void>(ManagerTenuraKyv::LoadKyvScreenEvent(Int(args, 0)));
    return 0;
}

s32 UnloadKyvScreenEvent(RegisterSlot** args)
{
    static_cast<void>(ManagerTenuraKyv::UnloadKyvScreenEvent(Int(args, 0)));
    return 0;
}

s32 IsKyvScreenEventLoaded(RegisterSlot** args)
{
    return Answer(ManagerTenuraKyv::IsKyvScreenEventLoaded(Int(args, 0)));
}

s32 IsKyvScreenEventUnloaded(RegisterSlot** args)
{
    return Answer(ManagerTenuraKyv::IsKyvScreenEventUnloaded(Int(args, 0)));
}

s32 GetStrapScreenID(RegisterSlot**)
{
    return UIScreenManager::GetStrapID();
}

s32 LoadKyvStrapScreenEvent(RegisterSlot**)
{
    // The disc keeps spinning until the reminder is unloaded.
    static_cast<void>(ManagerTenuraKyv::LoadKyvStrapScreenEvent());
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->StartKeepDiscActive(0);
    return 0;
}

s32 UnloadKyvStrapScreenEvent(RegisterSlot**)
{
    static_cast<void>(ManagerTenuraKyv::UnloadKyvStrapScreenEvent());
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->EndKeepDiscActive();
    return 0;
}

s32 IsKyvStrapScreenEventLoaded2(RegisterSlot**)
{
    return Answer(ManagerTenuraKyv::IsKyvStrapScreenEventLoaded() &&
                  UIScreenManager::IsScreenShowing(ManagerTenuraKyv::GetStrapScreen()));
}

s32 IsKyvStrapScreenEventUnloaded(RegisterSlot**)
{
    return Answer(ManagerTenuraKyv::IsKyvStrapScreenEventUnloaded());
}

s32 StartRandomKyvLoadScreenEvent(RegisterSlot**)
{
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    if (random == nullptr)
        return 0;
    random->SetCriticalSeed(static_cast<s32>(KESTRA::Clocks::GetActiveGameClockMs()));
    // Two different tips, neither shown last time.
    const auto notPrevious = [](s32 tip) { return tip != gPreviousTips[0] && tip != gPreviousTips[1]; };
    const s32 tipA = DrawAllowed(*random, 0, kTips, notPrevious);
    const s32 tipB = DrawAllowed(*random, 0, kTips, [&](s32 tip) { return tip != tipA && notPrevious(tip); });
    StoreTip(tipA, "T_LoadingText_00");
    StoreTip(tipB, "T_LoadingText_01");
    // Another screen than last time, and 41 only in English.
    const bool english = Mirel::Kyv::KyvSystem::IsEnglish(Mirel::Kyv::KyvSystem::LanguageCode());
    const s32 screen = DrawAllowed(*random, kFirstLoadScreen, kLastLoadScreen + 1,
                                   [&](s32 candidate) {
                                       return candidate != gPreviousLoadScreen &&
                                              (candidate != kEnglishOnlyLoadScreen || english);
                                   });
    gCurrentLoadScreen = screen;
    static_cast<void>(ManagerTenuraKyv::LoadKyvScreenEvent(screen));
    BroadcastNoData<Msg::MESSAGE_STARTLOADINGSCREEN>();
    gPreviousTips[0] = tipA;
    gPreviousTips[1] = tipB;
    gPreviousLoadScreen = screen;
    return 0;
}

s32 IsRandomKyvLoadScreenEventLoaded(RegisterSlot**)
{
    return Answer(IsLoadScreen(gCurrentLoadScreen) &&
                  ManagerTenuraKyv::IsKyvScreenEventLoaded(gCurrentLoadScreen));
}

s32 IsRandomKyvLoadScreenEventUnloaded(RegisterSlot**)
{
    return Answer(IsLoadScreen(gCurrentLoadScreen) &&
                  ManagerTenuraKyv::IsKyvScreenEventUnloaded(gCurrentLoadScreen));
}

s32 CloseRandomKyvLoadScreenEvent(RegisterSlot**)
{
    if (IsLoadScreen(gCurrentLoadScreen))
    {
        static_cast<void>(ManagerTenuraKyv::UnloadKyvScreenEvent(gCurrentLoadScreen));
        BroadcastNoData<Msg::MESSAGE_STOPLOADINGSCREEN>();
    }
    return 0;
}

s32 ShouldDisplayStrapScreens(RegisterSlot**)
{
    // The option that would hide them is never given.
    return 1;
}

s32 SetLoadScreenTip(RegisterSlot**)
{
    if (RandomNumberManager* random = RandomNumberManager::GetSingleton())
        StoreTip(random->Rand(0, kTips), "T_LoadingText_00");
    return 1;
}

s32 InitialMenuGameSetupMap(RegisterSlot**)
{
    if (Entities::ModuleMenuGameSetup* menu = Entities::ModuleMenuGameSetup::GetModule())
        static_cast<void>(menu->InitialMapSetup());
    return 1;
}

s32 InitialMenuGameSetupRules(RegisterSlot**)
{
    if (Entities::ModuleMenuGameSetup* menu = Entities::ModuleMenuGameSetup::GetModule())
        static_cast<void>(menu->InitialRulesSetup());
    return 1;
}

s32 InitialMenuProfileSetup(RegisterSlot**)
{
    if (Entities::ModuleMenuOptions* menu = Entities::ModuleMenuOptions::GetModule())
        menu->InitialSetupProfile();
    return 1;
}

s32 InitialMenuLanguageSetup(RegisterSlot**)
{
    if (Entities::ModuleMenuLanguage* menu = Entities::ModuleMenuLanguage::GetModule())
        menu->InitialSetup();
    return 1;
}

s32 InitialGameSummarySetup(RegisterSlot**)
{
    if (Entities::ModuleGameSummary* summary = Entities::ModuleGameSummary::GetModule())
        summary->InitialSetup();
    return 1;
}

s32 InitialMenuStoreSetup(RegisterSlot**)
{
    if (Entities::ModuleMenuStore* menu = Entities::ModuleMenuStore::GetModule())
        static_cast<void>(menu->InitialMenuStoreSetup(true));
    return 1;
}

s32 InitialMenuOptionsSetup(RegisterSlot**)
{
    if (Entities::ModuleMenuOptions* menu = Entities::ModuleMenuOptions::GetModule())
        menu->InitialSetupOptions();
    return 1;
}

s32 InitialMenuBonusSetup(RegisterSlot**)
{
    if (Entities::ModuleMenuBonus* menu = Entities::ModuleMenuBonus::GetModule())
        menu->InitialSetup();
    return 1;
}

s32 InitialOnlineBrowserSetup(RegisterSlot**)
{
    if (Entities::ModuleOnlineBrowser* browser = Entities::ModuleOnlineBrowser::GetModule())
        browser->InitialOnlineBrowserSetup();
    return 1;
}

s32 InitialOnlineLeaderboardSetup(RegisterSlot**)
{
    if (Entities::ModuleOnlineLeaderboard* leaderboard = Entities::ModuleOnlineLeaderboard::GetModule())
        leaderboard->InitialOnlineLeaderboardSetup();
    return 1;
}

s32 IsMapScreenClosed(RegisterSlot**)
{
    const Entities::ModuleMenuGameSetup* menu = Entities::ModuleMenuGameSetup::GetModule();
    return Answer(menu != nullptr && menu->IsMapScreenClosed());
}

s32 IsGameSummaryScreenDone(RegisterSlot**)
{
    const Entities::ModuleGameSummary* summary = Entities::ModuleGameSummary::GetModule();
    return Answer(summary != nullptr && summary->IsScreenDismissed());
}

} // namespace Script

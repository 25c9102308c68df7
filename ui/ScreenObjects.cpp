/*
 * Pairs the name of each movie-side screen object with the function that creates and registers it.
 * The table is constant data and nothing is registered here: the movie service walks the list and
 * calls the functions when its runtime starts.
 */
#include "ui/ScreenObjects.h"

#include "ui/KyvScreenModules.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModuleMenuBonus.h"
#include "ui/ModuleMenuGameSetup.h"
#include "ui/ModuleMenuHouseRules.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/ModuleMenuLanguage.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleMenuOptions.h"
#include "ui/ModuleMenuSavedGame.h"
#include "ui/ModuleMenuStore.h"
#include "ui/ModuleOnlineBrowser.h"
#include "ui/ModuleOnlineLeaderboard.h"
#include "ui/ModuleOnlineLobby.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/ModuleSpeedDie.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/ModuleTestOnline.h"

namespace Mirel::UI
{

namespace
{

// Builds one entry for a class. The class must have a static RegisterExtension of the type the
// entry expects, otherwise the table does not compile.
template <class Object> constexpr Kyv::KyvObjectRegistration Registration(const char* name)
{
    // Only the function's address is stored, so no object is made until the service calls it.
    return {name, &Object::RegisterExtension};
}

// The text in each entry equals the class name, and the entries are in alphabetical order. As the
// list's order is also the order of registration, moving an entry changes when its object is
// registered. A screen left out here gets no object from this list.
constexpr Kyv::KyvObjectRegistration kScreenObjects[] = {
    Registration<UIAuction>("UIAuction"),
    Registration<UIGameSummary>("UIGameSummary"),
    Registration<UIHud>("UIHud"),
    Registration<UIHudDeeds>("UIHudDeeds"),
    Registration<UIHudHQ>("UIHudHQ"),
    Registration<UIHudTrade>("UIHudTrade"),
    Registration<UIMenuBackground>("UIMenuBackground"),
    Registration<UIMenuBonus>("UIMenuBonus"),
    Registration<UIMenuGameSetup>("UIMenuGameSetup"),
    Registration<UIMenuHouseRules>("UIMenuHouseRules"),
    Registration<UIMenuKeyboard>("UIMenuKeyboard"),
    Registration<UIMenuLanguage>("UIMenuLanguage"),
    Registration<UIMenuMain>("UIMenuMain"),
    Registration<UIMenuOptions>("UIMenuOptions"),
    Registration<UIMenuPopup>("UIMenuPopup"),
    Registration<UIMenuSavedGame>("UIMenuSavedGame"),
    Registration<UIMenuStore>("UIMenuStore"),
    Registration<UIOnlineBrowser>("UIOnlineBrowser"),
    Registration<UIOnlineLeaderboard>("UIOnlineLeaderboard"),
    Registration<UIOnlineLobby>("UIOnlineLobby"),
    Registration<UIPauseScreen>("UIPauseScreen"),
    Registration<UIPreGameLandingScreen>("UIPreGameLandingScreen"),
    Registration<UIPropertyManagement>("UIPropertyManagement"),
    Registration<UISkellanCard>("UISkellanCard"),
    Registration<UISpeedDie>("UISpeedDie"),
    Registration<UITestOnline>("UITestOnline"),
    Registration<UITrcPopup>("UITrcPopup"),
};

} // namespace

// The span refers to the constant table above, so callers may keep it.
std::span<const Kyv::KyvObjectRegistration> ScreenObjectRegistrations()
{
    return kScreenObjects;
}

} // namespace Mirel::UI

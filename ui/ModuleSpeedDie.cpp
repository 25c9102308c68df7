/*
 * Turns messages and rules-engine calls into script calls on the movie of one screen. The open,
 * close and text messages reach the module through HandleMessage, while the player marks come in
 * through a shared presenter that looks the module up on each call. Both paths end in
 * UIScreenManager with the same screen id. In the other direction, the movie's natives report
 * ready or closed, and that report is stored in the module's m_IsActive. The constructor and
 * destructor maintain the static pointer that the presenter and the natives look up.
 */
#include "ui/ModuleSpeedDie.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

// "%d" reads an int from the variable arguments, so the unsigned player is cast to match it.
void CallForPlayer(const char* function, u32 player)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleSpeedDie::kScreenId, function, "%d",
                                                   static_cast<int>(player));
}

// Holds no state and no module pointer, so one instance can serve modules that come and go.
class BonusDiePresenter final : public Tenz::iTQPresenterBonusDie
{
public:
    void ShowTriples(u32 player) override { Forward(&ModuleSpeedDie::ShowTriples, player); }
    void ShowHost(u32 player) override { Forward(&ModuleSpeedDie::ShowMrTenz, player); }
    void HideHost(u32 player) override { Forward(&ModuleSpeedDie::HideMrTenz, player); }
    void ShowBus(u32 player) override { Forward(&ModuleSpeedDie::ShowTheBus, player); }
    void HideAll(u32 player) override { Forward(&ModuleSpeedDie::HideAll, player); }

private:
    // The pointer type takes const methods only, so a mark forwarded here has to stay const in the
    // module. Looking the module up anew each time means a module destroyed between two calls
    // leaves no stale pointer behind.
    static void Forward(void (ModuleSpeedDie::*mark)(u32) const, u32 player)
    {
        if (const ModuleSpeedDie* screen = ModuleSpeedDie::GetModule())
            (screen->*mark)(player);
    }
};

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleSpeedDie, ModuleSpeedDie)

Tenz::iTQPresenterBonusDie* ModuleSpeedDie::GetPresenter()
{
    // Built on the first call and kept until the program ends, so the returned address stays the
    // same whichever module exists.
    static BonusDiePresenter s_Presenter;
    return &s_Presenter;
}

ModuleSpeedDie::ModuleSpeedDie(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
{
    // The newest module takes the place over: with A built and then B, GetModule gives B.
    m_SpeedDieModule = this;
}

ModuleSpeedDie::~ModuleSpeedDie()
{
    // A later module of the screen keeps its place.
    if (m_SpeedDieModule == this)
        m_SpeedDieModule = nullptr;
}

void ModuleSpeedDie::LoadPostProcess()
{
    // An id registered here needs its case in HandleMessage, which otherwise accepts the message
    // and does nothing.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_SPEEDDIESELECTION, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_CLOSE_SPEEDDIESELECTION, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_UPDATE_SPEEDDIESELECTION, this);
}

bool ModuleSpeedDie::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LAUNCH_SPEEDDIESELECTION:
        OpenSpeedDieScreen();
        break;
    case KilnorMessage::MESSAGE_CLOSE_SPEEDDIESELECTION:
        CloseSpeedDieScreen();
        break;
    case KilnorMessage::MESSAGE_UPDATE_SPEEDDIESELECTION:
        // The payload is itself a pointer, so GetPayload gives a pointer to that pointer. A
        // message without such a payload leaves the text as it was.
        if (const char* const* text = GetPayload<const char*>(message))
            UpdateSpeedDieScreen(*text);
        break;
    default:
        break;
    }
    return true;
}

s32 ModuleSpeedDie::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

bool ModuleSpeedDie::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleSpeedDieGet", typeHash, attribute, out);
}

bool ModuleSpeedDie::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleSpeedDieSet", typeHash, attribute,
                                                        value);
}

void ModuleSpeedDie::OpenSpeedDieScreen() const
{
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "OpenScreen");
}

void ModuleSpeedDie::CloseSpeedDieScreen() const
{
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "CloseScreen");
}

void ModuleSpeedDie::UpdateSpeedDieScreen(const char* text) const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateHUDSpeedDie", "%s", text);
}

void ModuleSpeedDie::ShowTriples(u32 player) const
{
    CallForPlayer("ShowTriples", player);
}

void ModuleSpeedDie::ShowMrTenz(u32 player) const
{
    CallForPlayer("ShowMrTenz", player);
}

void ModuleSpeedDie::HideMrTenz(u32 player) const
{
    CallForPlayer("HideMrTenz", player);
}

void ModuleSpeedDie::ShowTheBus(u32 player) const
{
    CallForPlayer("ShowTheBus", player);
}

void ModuleSpeedDie::HideAll(u32 player) const
{
    // One hide call goes out for each of the three marks, whether or not it is up.
    CallForPlayer("HideTriples", player);
    CallForPlayer("HideMrTenz", player);
    CallForPlayer("HideTheBus", player);
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleSpeedDie;

// Ready is a template argument because the native table holds plain function pointers, which
// cannot carry a value of their own.
template <bool Ready> KyvValue* ReportScreen(KyvValue*, int)
{
    if (ModuleSpeedDie* screen = ModuleSpeedDie::GetModule())
        screen->m_IsActive = Ready;
    return ScreenNatives::Undefined();
}

} // namespace

void UISpeedDie::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"ScreenIsClosed", &ReportScreen<false>},
        {"ScreenIsReady", &ReportScreen<true>},
        {"PlaySound", &ScreenNatives::PlaySound},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UISpeedDie::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UISpeedDie>();
}

} // namespace Mirel::UI

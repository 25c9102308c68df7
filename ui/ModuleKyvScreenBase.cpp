/*
 * Binds a module to one UI screen id and routes screen queries and movie calls through it.
 * SetUiScreen comes first: it stores the id and registers the module with ManagerTenuraKyv, and
 * the other calls use that id. The destructor gives the registration back if it is still this
 * module's.
 */
#include "ui/ModuleKyvScreenBase.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleKyvScreenBase, ModuleKyvScreenBase)

ModuleKyvScreenBase::~ModuleKyvScreenBase()
{
    // Another module registered since for the screen keeps its slot.
    if (m_UIScreenID != kNoScreen && ManagerTenuraKyv::GetScreenModule(m_UIScreenID) == this)
        static_cast<void>(ManagerTenuraKyv::DeregisterScreenModule(m_UIScreenID));
}

bool ModuleKyvScreenBase::HandleMessage(const Message&, u32)
{
    return true;
}

s32 ModuleKyvScreenBase::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

bool ModuleKyvScreenBase::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleKyvScreenBaseGet", typeHash, attribute,
                                                        out);
}

bool ModuleKyvScreenBase::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    // The module's own data is accepted with its value dropped; other types go on to ModuleBase.
    if (ScreenModules::IsOwnScriptData(typeHash, "ModuleKyvScreenBaseSet"))
        return true;
    return ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
}

void ModuleKyvScreenBase::SetUiScreen(s32 screen)
{
    // The id is kept even if registration fails, which is why the destructor checks who holds the
    // slot.
    m_UIScreenID = screen;
    static_cast<void>(ManagerTenuraKyv::RegisterScreenModule(screen, this));
}

bool ModuleKyvScreenBase::IsScreenShowing() const
{
    // Both managers must agree: without a ManagerTenuraKyv, or in a state other than opened, the
    // answer is false before the UI manager is asked.
    const ManagerTenuraKyv* manager = ManagerTenuraKyv::GetSingleton();
    if (manager == nullptr ||
        manager->GetUiScreenState(m_UIScreenID) != ManagerTenuraKyv::UISCREENSTATE_OPENED)
        return false;
    return Mirel::UI::UIScreenManager::IsScreenShowing(m_UIScreenID);
}

void ModuleKyvScreenBase::CallKyvFunctionNoArg(const char* function) const
{
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(m_UIScreenID, function);
}

} // namespace Entities

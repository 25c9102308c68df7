/*
 * Runs the game side of the bonus menu: it starts one piece of music when the screen is set up and
 * another when the player backs out, and hands both music names to scripts. The constructor ties
 * the module to its screen number, and GetModule finds it again by that number for the movie's
 * natives. A back press arrives from the movie, changes the music through the module and is then
 * queued with the UI manager. The credits, image and movie selections are bound to
 * ScreenNatives::Nothing.
 */
#include "ui/ModuleMenuBonus.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ScriptHost.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

void PlayMusic(const std::string& name)
{
    // Without an audio manager the request is dropped, so callers need no check of their own.
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        audio->TriggerTenuraMusicEvent(name.c_str());
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuBonus, ModuleMenuBonus)

ModuleMenuBonus::ModuleMenuBonus(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuBonus* ModuleMenuBonus::GetModule()
{
    // The cast gives null both when the lookup finds no module and when the module found is of
    // another type, so callers must test the result.
    return dynamic_cast<ModuleMenuBonus*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

const BlueprintModuleMenuBonus& ModuleMenuBonus::Blueprint() const
{
    return *static_cast<const BlueprintModuleMenuBonus*>(m_pBlueprint);
}

bool ModuleMenuBonus::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleMenuBonusGet"))
        return ModuleKyvScreenBase::GetKilnishModuleData(typeHash, attribute, out);
    // A refused attribute leaves out untouched; the base class is not asked, as the type hash was
    // already this module's own.
    if (attribute != 0 && attribute != 1)
        return false;
    const std::string& name =
        attribute == 0 ? Blueprint().m_CreditMusicName : Blueprint().m_MainMenuMusicName;
    out = GetScriptHost().RegisterStringLiteral(name.c_str());
    return true;
}

bool ModuleMenuBonus::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuBonusSet", typeHash,
                                                                 attribute, value);
}

void ModuleMenuBonus::InitialSetup()
{
    PlayMusic(Blueprint().m_CreditMusicName);
}

void ModuleMenuBonus::BackButtonPressed()
{
    PlayMusic(Blueprint().m_MainMenuMusicName);
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ManagerTenuraKyv;
using Entities::ModuleMenuBonus;
using ScreenNatives::Undefined;

KyvValue* BackButtonPressed(KyvValue*, int)
{
    if (ModuleMenuBonus* bonus = ModuleMenuBonus::GetModule())
        bonus->BackButtonPressed();
    // The button is queued even when there is no module, so leaving the screen does not depend on
    // the music change.
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(ModuleMenuBonus::kBackButton));
    return Undefined();
}

} // namespace

void UIMenuBonus::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<ModuleMenuBonus::kScreenId>},
        {"CreditsSelected", &ScreenNatives::Nothing},
        {"CreditsCanceled", &ScreenNatives::Nothing},
        {"ImagesSelected", &ScreenNatives::Nothing},
        {"ImagesCanceled", &ScreenNatives::Nothing},
        {"ViewImage", &ScreenNatives::Nothing},
        {"MoviesSelected", &ScreenNatives::Nothing},
        {"MoviesCanceled", &ScreenNatives::Nothing},
        {"ViewMovie", &ScreenNatives::Nothing},
        {"BackButtonPressed", &BackButtonPressed},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuBonus::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuBonus>();
}

} // namespace Mirel::UI

/*
 * Gives screen implementations their base behaviour and runs the start-up step that readies the
 * debug font and the shared overlays. Screen::Activate calls Activate and marks the screen active
 * only on a true result; Process and the render layers then merely report that flag.
 */
#include "input/frontend_screen_implementation/IScreenImplementation.h"

#include "input/frontend_screen_implementation/ScreenDraw.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "text/fonts/Font.h"

namespace FE
{

namespace
{
constexpr char kDebugFontName[] = "ConsoleFont";
} // namespace

u32 IScreenImplementation::ms_ScreenActivationIndex = 0;

bool IScreenImplementation::Activate(Screen*)
{
    // The base never clears this, so after a first activation RenderLetterbox returns early while
    // the screen is current.
    m_RequiresFullscreen = true;
    ++ms_ScreenActivationIndex;
    return true;
}

bool IScreenImplementation::Process(Screen* screen)
{
    return screen != nullptr && screen->IsActive();
}

bool IScreenImplementation::RenderLayer0(Screen* screen)
{
    return screen != nullptr && screen->IsActive();
}

bool IScreenImplementation::RenderLayer1(Screen* screen)
{
    return screen != nullptr && screen->IsActive();
}

void IScreenImplementation::PostInitialise()
{
    // The debug font is made once: a font's texture and materials stay
    // registered for the run.
    if (gDebugFontImage == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        // The handle variable's own address serves as the key, which no other live object shares.
        gDebugFontImage = RegisterFlatMaterial(LayerManager::GROUP_DEFAULT_FEDEBUG, 0, &gDebugFontImage);
        if (gDebugFontImage != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        {
            EngineMaterialManager::SetTexturingEnable(gDebugFontImage, false);
            EngineMaterialManager::SetZCompareEnable(gDebugFontImage, true);
        }
    }
    // Tested apart from the material, so a later call can try the font again without registering a
    // second material.
    if (!gDebugFont.loaded)
        (void)gDebugFont.Load(kDebugFontName, nullptr, 0, LayerManager::GROUP_DEFAULT_FEDEBUG, 0);
    gSharedObjects.Initialise();
}

bool DefaultScreenImplementation::Activate(Screen* screen)
{
    m_bLeftJoystickReleased = true;
    return IScreenImplementation::Activate(screen);
}

} // namespace FE

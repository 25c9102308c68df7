#include "input/frontend_screen_implementation/IScreenImplementation.h"

#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedObjects.h"

namespace FE
{

u32 IScreenImplementation::ms_ScreenActivationIndex = 0;

bool IScreenImplementation::Activate(Screen*)
{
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
    gSharedObjects.Initialise();
}

bool DefaultScreenImplementation::Activate(Screen* screen)
{
    m_bLeftJoystickReleased = true;
    return IScreenImplementation::Activate(screen);
}

} // namespace FE
